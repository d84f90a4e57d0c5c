#pragma once
// The manifest component: the fiscal-document base with the manifest
// settings, the manifest list and the event batch, and the manifest rules
// that need no tax service: service and schema names, the service-table
// lookups of the configured state and environment, the schema file of a
// manifest's modal and the QR-code text.
#include "mdfeconversao.h"
#include "radudfecomponente.h"
#include "radudfeexception.h"
#include "radumdfeconfiguracoes.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

namespace mdfe {

class TManifestos;
class TEventoMDFe;
class TRADuMDFeDAMDFeClass;
class TWebServices;

// The refusals of the manifest list; it adds nothing but the class.
class ERADuMDFeException : public VOVUrURaZazerurar
{
  public:
    using VOVUrURaZazerurar::VOVUrURaZazerurar;
};

// What the component is busy with. The ordinals are fixed: the web-service
// operations set them around each call.
enum TStatusMDFe : uint8_t {
    stIdle,
    stStatusServico,
    stRecepcao,
    stRetRecepcao,
    stConsulta,
    stRecibo,
    stEmail,
    stEvento,
    stDistDFe,
    stEnvioWebService
};

class TRADuMDFe : public TRADuDFeComponente<TConfiguracoesMDFe, TStatusMDFe, stIdle, stEmail>
{
  public:
    explicit TRADuMDFe(QObject *AOwner = nullptr);
    ~TRADuMDFe() override;

    TManifestos &Manifestos() { return *m_manifestos; }
    // The events the event operation sends.
    TEventoMDFe &EventoMDFe() { return *m_eventoMDFe; }
    // One object per tax-service call.
    TWebServices &WebServices() { return *m_webServices; }

    // The linked DAMDFE printer, or none.
    TRADuMDFeDAMDFeClass *DAMDFE() const;
    // Links the printer both ways; the previous printer loses its component.
    // Linking the printer already linked changes nothing.
    void SetDAMDFE(TRADuMDFeDAMDFeClass *AValue);
    void setDAMDFE(TRADuMDFeDAMDFeClass *AValue) { SetDAMDFE(AValue); }
    // The print step of a send: with AImprimir on and a printer linked, each
    // confirmed manifest (status 100 or 150), in order, is printed; otherwise
    // nothing happens and nothing is raised.
    void ImprimirConfirmados(bool AImprimir);

    // ---- Overrides of the base ------------------------------------------------
    // The schema of the service's layout ("MDFe", "consSitMDFe", ...); a
    // service nobody knows counts as the reception.
    QString NomeServicoToNomeSchema(const QString &NomeServico) override;
    QString GetNomeModeloDFe() override;
    QString GetNameSpaceURI() override;

    // ---- Service table ----------------------------------------------------------
    using TRADuDFe::LerServicoDeParams;
    using TRADuDFe::LerVersaoDeParams;
    // Version and address of the layout's service for the configured state
    // and environment, starting from the configured layout version.
    void LerServicoDeParams(TLayOutMDFe LayOutServico, double &Versao, QString &URL);
    // Version of the layout's service in the table, as "3.00".
    QString LerVersaoDeParams(TLayOutMDFe LayOutServico);

    // ---- Schema files -------------------------------------------------------------
    // Schema file of the layout's service for the version, or empty.
    QString GerarNomeArqSchema(TLayOutMDFe LayOutServico, double Versao);
    // Schema file of the modal the manifest text carries; empty for version 0.
    QString GerarNomeArqSchemaModal(const QString &AXML, double Versao);
    // Schema file of a schema of the standard ("evCancMDFe_v3.00.xsd" in
    // PathSchemas); empty for version 0.
    QString GerarNomeArqSchemaEvento(TSchemaMDFe ASchema, double Versao);
    // The modal schema of the group inside infModal; schErro without one.
    static TSchemaMDFe IdentificaSchemaModal(const QString &AXML);

    static bool CstatConfirmada(int AValue);
    static bool CstatProcessado(int AValue);
    static bool CstatCancelada(int AValue);

    // The QR-code text of a manifest: the state's "URL-QRCode" of the
    // service table with the key and the environment; a contingency
    // manifest adds "&sign=", the Base64 RSA-SHA1 signature of the key's
    // digits with the certificate's key.
    QString GetURLQRCode(int CUF, TdfeTipoAmbiente TipoAmbiente, const QString &AChaveMDFe,
                         TdfeTipoEmissao TipoEmissao);

    // ---- Transmission ---------------------------------------------------------------
    // Signs, validates and sends the one manifest of the list, synchronously
    // or as a batch with its result polled; refuses an empty list and more
    // than one manifest before anything is signed or sent. The manifests
    // keep the protocol data written into them, also after a failure.
    bool Enviar(const QString &ALote, bool Imprimir = true, bool ASincrono = false);
    bool Enviar(int64_t ALote, bool Imprimir = true, bool ASincrono = false);

    // Sends the one event of EventoMDFe under the batch number. Each event
    // gets sequence 1 when it has none and the configured environment; with
    // manifests loaded it must name one of them by key (or takes the first
    // when it names none), whose issuer is the author when the event gives
    // none; a cancellation without protocol takes the manifest's, or asks
    // the service for it by key first. Refusals and a failed send raise
    // through GerarException.
    bool EnviarEvento(int64_t ALote);
    // The manifests of the CNPJ or CPF not yet closed, in
    // WebServices().ConsultaMDFeNaoEnc(); true or an exception.
    bool ConsultarMDFeNaoEnc(const QString &ACNPJCPF);

  private:
    friend class TRADuMDFeDAMDFeClass;
    // The printer side of the link, without calling back.
    void limparLigacaoDAMDFE() { m_damdfe.clear(); }

    std::unique_ptr<TManifestos> m_manifestos;
    std::unique_ptr<TEventoMDFe> m_eventoMDFe;
    std::unique_ptr<TWebServices> m_webServices;
    QPointer<TRADuMDFeDAMDFeClass> m_damdfe;
};

} // namespace mdfe
