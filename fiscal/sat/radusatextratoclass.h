#pragma once
// The base of the CF-e extract printers: the extract's settings, the link to
// the SAT component (both sides keep it: setting either end sets the other),
// the choice of the CF-e and cancellation to print, and the QR-code content
// of a CF-e. The six print operations only store what to print; a printer
// overrides them, calls these first and then prints.
#include "radudfereport.h"

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <cstddef>

class QIODevice;
class TRADuSAT;
namespace dfeCFe {
class TCFe;
}
namespace dfeCFeCanc {
class TCFeCanc;
}

// Where an extract goes: the printer (or the preview), a PDF file or
// stream, an HTML file. Scoped: the boleto's printout has members of the
// same names.
enum class TRADuSATExtratoFiltro : uint8_t { fiNenhum, fiPDF, fiHTML };

// The three extracts of a CF-e.
enum class TTipoExtratoSAT : uint8_t { Completo, Resumido, Cancelamento };

class TRADuSATExtratoClass : public TRADuDFeReport
{
  public:
    explicit TRADuSATExtratoClass(QObject *AOwner = nullptr);
    ~TRADuSATExtratoClass() override;

    TRADuSAT *RADuSAT() const;
    // Unlinks the previous component when it still points here and links
    // the new one back to this printer; the same component again changes
    // nothing.
    void setRADuSAT(TRADuSAT *valor);
    // A component given by its base: anything but a SAT component raises
    // "RADuSATExtrato.SAT deve ser do tipo TRADuSAT" and keeps the link.
    void setRADuSAT(QObject *valor);
    void setRADuSAT(std::nullptr_t) { setRADuSAT(static_cast<TRADuSAT *>(nullptr)); }

    // ---- Settings ----------------------------------------------------------
    bool ImprimeQRCode = true;
    // The tax-approximation box even without the contributor's observations.
    bool ImprimeMsgOlhoNoImposto = true;
    // "CONSUMIDOR NÃO IDENTIFICADO" when the CF-e has no CPF/CNPJ.
    bool ImprimeCPFNaoInformado = true;
    // The logo picture; assigning copies it.
    QImage PictureLogo;
    TRADuSATExtratoFiltro Filtro = TRADuSATExtratoFiltro::fiNenhum;
    // The text naming the consumer's app beside or under the QR code;
    // filled by state when printing leaves it empty.
    QString MsgAppQRCode;
    bool ImprimeEmUmaLinha = true;
    bool ImprimeDescAcrescItem = true;
    // The item's cEAN instead of cProd when it has one.
    bool ImprimeCodigoEan = false;
    bool ImprimeQRCodeLateral = true;
    bool ImprimeLogoLateral = true;

    // ---- What is being printed ---------------------------------------------
    // Owned by the caller or by the SAT component; never freed here.
    dfeCFe::TCFe *CFe = nullptr;
    dfeCFeCanc::TCFeCanc *CFeCanc = nullptr;
    TTipoExtratoSAT TipoExtrato() const { return m_tipo; }
    // The output stream of a stream operation; none outside them.
    QIODevice *StreamSaida() const { return m_stream; }

    // ---- Printing ------------------------------------------------------------
    virtual void ImprimirExtrato(dfeCFe::TCFe *ACFe = nullptr);
    virtual void ImprimirExtratoResumido(dfeCFe::TCFe *ACFe = nullptr);
    virtual void ImprimirExtratoCancelamento(dfeCFe::TCFe *ACFe = nullptr,
                                             dfeCFeCanc::TCFeCanc *ACFeCanc = nullptr);
    virtual void ImprimirExtratoStream(QIODevice *AStream, dfeCFe::TCFe *ACFe = nullptr);
    virtual void ImprimirExtratoResumidoStream(QIODevice *AStream, dfeCFe::TCFe *ACFe = nullptr);
    virtual void ImprimirExtratoCancelamentoStream(QIODevice *AStream, dfeCFe::TCFe *ACFe = nullptr,
                                                   dfeCFeCanc::TCFeCanc *ACFeCanc = nullptr);

    // The PDF folder with the "SAT" sub-folder.
    QString GetSeparadorPathPDF(const QString &aPath) override;

    // key|yyyymmddhhnnss|total with "." and two places|trimmed CPF/CNPJ|signature.
    static QString CalcularConteudoQRCode(const QString &AChave, const QString &ACPFCNPJ,
                                          const QString &AAssinaturaQRCode, double AValorTotal,
                                          const QDateTime &ADataHoraEmissao);
    // The default app message of a state's CF-e (cUF 35: São Paulo's app).
    static QString MensagemAppPadrao(int AcUF);

  protected:
    // The CF-e given, or else the SAT component's; then the default app
    // message when none is set.
    void SetInternalCFe(dfeCFe::TCFe *ACFe);
    void SetInternalCFeCanc(dfeCFeCanc::TCFeCanc *ACFeCanc);
    // Forgets the stream when a print operation ends.
    void LimparStream() { m_stream = nullptr; }

  private:
    QPointer<TRADuSAT> m_sat;
    TTipoExtratoSAT m_tipo = TTipoExtratoSAT::Completo;
    QIODevice *m_stream = nullptr;
};
