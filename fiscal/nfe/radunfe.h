#pragma once
// The NF-e/NFC-e component: the fiscal-document base with the NF-e settings
// tree, the note collection and the NF-e rules that do not need a tax
// service: service and schema names, the service-table lookup of the
// configured state (or of the contingency service), the NFC-e QR-code text
// and consult address, and the contingency key of a printed DANFE.
#include "currency.h"
#include "dfeconversaonfe.h"
#include "dfeeventonfe.h"
#include "dfeinutnfe.h"
#include "radudfecomponente.h"
#include "radudfeexception.h"
#include "radunfeconfiguracoes.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <memory>

class TNFe;
class TNotasFiscais;
class TRADuDFeDANFeReport;
class TWebServices;

// Holder of a correction-letter request: one event batch of its own.
class TCartaCorrecao
{
  public:
    TEventoNFe CCe;
};

// The NF-e component's exception; it adds nothing but the class.
class ERADuNFeException : public VOVUrURaZazerurar
{
  public:
    using VOVUrURaZazerurar::VOVUrURaZazerurar;
};

// What the component is busy with. The ordinals are fixed: the web-service
// operations set them around each call.
enum TStatusNFe : uint8_t {
    stIdle,
    stNFeStatusServico,
    stNFeRecepcao,
    stNFeRetRecepcao,
    stNFeConsulta,
    stNFeCancelamento,
    stNFeInutilizacao,
    stNFeRecibo,
    stNFeCadastro,
    stNFeEmail,
    stNFeCCe,
    stNFeEvento,
    stConsNFeDest,
    stDownloadNFe,
    stAdmCSCNFCe,
    stDistDFeInt,
    stEnvioWebService
};

class TRADuNFe : public TRADuDFeComponente<TConfiguracoesNFe, TStatusNFe, stIdle, stNFeEmail>
{
  public:
    explicit TRADuNFe(QObject *AOwner = nullptr);
    ~TRADuNFe() override;

    // The setter copies another tree into the component's (Assign).
    void setConfiguracoes(TConfiguracoesNFe &valor);

    TNotasFiscais &NotasFiscais() { return *m_notasFiscais; }
    TCartaCorrecao &CartaCorrecao() { return *m_cartaCorrecao; }
    // The event batch the event operation sends; stored events are loaded into it.
    TEventoNFe &EventoNFe() { return *m_eventoNFe; }
    // The number-skipping request; stored ProcInutNFe files are loaded into it.
    TinutNFe &InutNFe() { return *m_inutNFe; }

    // One object per web-service operation, made with the component.
    TWebServices &WebServices() { return *m_webServices; }

    // The linked DANFE printer, or none.
    TRADuDFeDANFeReport *DANFE() const;
    // Links the printer both ways; the previous printer loses its component.
    void SetDANFE(TRADuDFeDANFeReport *AValue);
    void setDANFE(TRADuDFeDANFeReport *AValue) { SetDANFE(AValue); }

    // ---- Operations that call the tax services ------------------------------
    // Signs, validates and sends NotasFiscais as batch ALote (at most 50
    // notes; an NFC-e batch holds one and goes synchronously), then fetches
    // the result when the service only received the batch. Refusals and
    // failures go through GerarException; false when the log handler
    // treated one. With AImprimir and a DANFE linked, every confirmed note
    // is printed afterwards.
    bool Enviar(const QString &ALote, bool AImprimir = true, bool ASincrono = false, bool AZipado = false);
    bool EnviarNumLote(qint64 ALote, bool AImprimir = true, bool ASincrono = false, bool AZipado = false);
    // Sends EventoNFe (1 to 20 events) as batch AidLote. With notes loaded,
    // each event is matched to its note by key (an event without key takes
    // the first note); an empty author takes the note's issuer, and a
    // cancellation without protocol takes the note's, or the one a
    // consultation of the key brings.
    bool EnviarEvento(qint64 AidLote);
    // Prints the events of EventoNFe on the linked DANFE printer.
    void ImprimirEvento();
    // Lists, asks for or revokes the NFC-e security codes.
    bool AdministrarCSC(const QString &ARaizCNPJ, TdfeIndOp AIndOP, int AIdCSC, const QString &ACodigoCSC);
    // The documents of interest to ACNPJCPF: by one NSU, else by one key,
    // else from the last NSU received. The packages and their files are in
    // WebServices().DistribuicaoDFe().
    bool DistribuicaoDFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU, const QString &ANSU,
                         const QString &AchDFe = QString());
    bool DistribuicaoDFePorUltNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &AultNSU);
    bool DistribuicaoDFePorNSU(int AcUFAutor, const QString &ACNPJCPF, const QString &ANSU);
    bool DistribuicaoDFePorChaveNFe(int AcUFAutor, const QString &ACNPJCPF, const QString &AchNFe);

    // ---- Overrides of the base ------------------------------------------------
    // The schema of the service's layout ("nfe", "envEvento", ...); empty
    // for an unknown service.
    QString NomeServicoToNomeSchema(const QString &NomeServico) override;
    QString GetNomeModeloDFe() override;
    QString GetNameSpaceURI() override;

    // ---- Service table --------------------------------------------------------
    using TRADuDFe::LerServicoDeParams;
    using TRADuDFe::LerVersaoDeParams;
    // The layout's service for the configured state, environment and layout
    // version; "SVC-AN"/"SVC-RS" in those contingency modes. Versao comes
    // back as the version found.
    void LerServicoDeParams(TLayOutNFe LayOutServico, double &Versao, QString &URL, QString &Servico,
                            QString &SoapAction);
    // Version of the layout's service in the table, as "4.00".
    QString LerVersaoServico(TLayOutNFe LayOutServico);
    QString LerVersaoDeParams(TLayOutNFe LayOutServico) { return LerVersaoServico(LayOutServico); }

    // ---- NF-e rules -----------------------------------------------------------
    // NfeAutorizacao/NfeRetAutorizacao rather than the old reception.
    static bool EhAutorizacao(TdfeVersaoDF AVersaoDF, TdfeModeloDF AModelo, int AcUF);
    static bool UsaAutorizacao(TdfeVersaoDF AVersaoDF, TdfeModeloDF AModelo, int AcUF)
    {
        return EhAutorizacao(AVersaoDF, AModelo, AcUF);
    }
    // Schema file of the layout's service for the version, or empty.
    QString GerarNomeArqSchema(TLayOutNFe LayOutServico, double VersaoServico);
    QString LerArquivoSchemaLayout(TLayOutNFe LayOutServico, double VersaoServico)
    {
        return GerarNomeArqSchema(LayOutServico, VersaoServico);
    }
    // Schema file of an event ("e110111_v1.00.xsd" in PathSchemas); empty
    // for version 0.
    QString GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico);
    QString LerArquivoSchema(TSchemaNFe ASchemaEventoNFe, double VersaoServico)
    {
        return GerarNomeArqSchemaEvento(ASchemaEventoNFe, VersaoServico);
    }

    static bool CstatConfirmada(int AValue);
    static bool CstatProcessado(int AValue);
    static bool CstatCancelada(int AValue);

    // Layout 4.00 and later: the configured version, at least veqr100;
    // earlier layouts: veqr000.
    static TdfeVersaoQrCode AjustarVersaoQRCode(TdfeVersaoQrCode AVersaoQRCode, TdfeVersaoDF AVersaoXML);
    // The NFC-e QR-code text. Raises ERADuNFeException when no CSC or CSC id
    // is configured.
    QString GetURLQRCode(int CUF, TdfeTipoAmbiente TipoAmbiente, const QString &AChaveNFe,
                         const QString &Destinatario, const QDateTime &DataHoraEmissao,
                         rtl::Currency ValorTotalNF, rtl::Currency ValorTotalICMS, const QString &DigestValue,
                         double VersaoNFe);
    QString GetURLConsultaNFCe(int CUF, TdfeTipoAmbiente TipoAmbiente, double VersaoNFe);

    // Modulo-11 check digit of a 35-digit contingency key; false unless the
    // text is exactly 35 digits.
    static bool CalcularDVChaveContingencia(const QString &ASemDV, int &Digito);
    // The 36-digit contingency key of a printed DANFE.
    static QString GerarChaveContingencia(const TNFe &FNFe);

  private:
    friend class TRADuDFeDANFeReport;
    // The printer side of the link, without calling back.
    void limparLigacaoDANFE() { m_danfe.clear(); }

    // The UF section of the service table for the configured emission form.
    QString UFServico();

    std::unique_ptr<TNotasFiscais> m_notasFiscais;
    std::unique_ptr<TCartaCorrecao> m_cartaCorrecao = std::make_unique<TCartaCorrecao>();
    std::unique_ptr<TEventoNFe> m_eventoNFe = std::make_unique<TEventoNFe>();
    std::unique_ptr<TinutNFe> m_inutNFe = std::make_unique<TinutNFe>();
    QPointer<TRADuDFeDANFeReport> m_danfe;
    // Last: its operations hold the notes and the event batch above.
    std::unique_ptr<TWebServices> m_webServices;
};
