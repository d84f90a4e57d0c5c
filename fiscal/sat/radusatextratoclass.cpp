/*
 * Records which CF-e, cancellation, extract type and output stream a printer is to use, and keeps
 * the two-way link with the SAT component. A print operation takes the documents given or falls
 * back to the component's, then stores the type and the stream; nothing is drawn here. The stream
 * forms run the plain selection first and set their stream afterwards.
 */
#include "radusatextratoclass.h"

#include "dfecfe.h"
#include "dfecfecanc.h"
#include "dfeutil.h"
#include "radusat.h"

TRADuSATExtratoClass::TRADuSATExtratoClass(QObject *AOwner) : TRADuDFeReport(AOwner)
{
    FormularioContinuo = true;
}

TRADuSATExtratoClass::~TRADuSATExtratoClass()
{
    // The link is a QPointer, so it is already null if the component was destroyed first. A
    // component now linked to another printer is left alone.
    if (m_sat && m_sat->Extrato() == this)
        m_sat->setExtrato(nullptr);
}

void TRADuSATExtratoClass::setRADuSAT(TRADuSAT *valor)
{
    if (valor == m_sat.data())
        return;
    TRADuSAT *anterior = m_sat.data();
    // Stored before either component is called, so a call back with the same value ends at the
    // test above instead of recursing.
    m_sat = valor;
    if (anterior && anterior->Extrato() == this)
        anterior->setExtrato(nullptr);
    if (valor && valor->Extrato() != this)
        valor->setExtrato(this);
}

void TRADuSATExtratoClass::setRADuSAT(QObject *valor)
{
    // Null is handled apart because a failed cast also gives null, and that case must raise an
    // error rather than unlink.
    if (!valor) {
        setRADuSAT(static_cast<TRADuSAT *>(nullptr));
        return;
    }
    auto *sat = dynamic_cast<TRADuSAT *>(valor);
    if (!sat)
        throw ERADuSATErro(QStringLiteral("RADuSATExtrato.SAT deve ser do tipo TRADuSAT"));
    setRADuSAT(sat);
}

TRADuSAT *TRADuSATExtratoClass::RADuSAT() const
{
    return m_sat.data();
}

QString TRADuSATExtratoClass::GetSeparadorPathPDF(const QString &aPath)
{
    QString pasta = aPath;
    if (!pasta.isEmpty() && !pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    // "/pdf" and "/pdf/" both give "/pdf/SAT"; an empty path gives the relative "SAT".
    return pasta + QStringLiteral("SAT");
}

QString TRADuSATExtratoClass::MensagemAppPadrao(int AcUF)
{
    // Any code other than 35, zero included, gets the second name.
    const QString app = AcUF == 35 ? QStringLiteral("De olho na nota") : QStringLiteral("Sua Nota Tem Valor");
    return QStringLiteral("Consulte o QR Code pelo aplicativo  \"") + app +
           QStringLiteral("\", disponível na AppStore (Apple) e PlayStore (Android)");
}

QString TRADuSATExtratoClass::CalcularConteudoQRCode(const QString &AChave, const QString &ACPFCNPJ,
                                                     const QString &AAssinaturaQRCode, double AValorTotal,
                                                     const QDateTime &ADataHoraEmissao)
{
    // The separators are always written, so an empty CPF/CNPJ leaves an empty field and the
    // signature stays fifth. A total of 10.5 is written as 10.50.
    return AChave + QLatin1Char('|') + ADataHoraEmissao.toString(QStringLiteral("yyyyMMddHHmmss")) +
           QLatin1Char('|') + dfeutil::FormatarDecimal(AValorTotal, 2, QLatin1Char('.')) + QLatin1Char('|') +
           ACPFCNPJ.trimmed() + QLatin1Char('|') + AAssinaturaQRCode;
}

void TRADuSATExtratoClass::SetInternalCFe(dfeCFe::TCFe *ACFe)
{
    if (ACFe)
        CFe = ACFe;
    else {
        if (!m_sat)
            throw ERADuSATErro(QStringLiteral("Componente RADuSAT não atribuído"));
        // Points at the component's own CF-e, not a copy, so the component must outlive its use.
        CFe = &m_sat->CFe();
    }

    // The message belongs to the printer linked to the component; a CF-e
    // printed without a component keeps the message it has.
    if (!m_sat)
        return;
    TRADuSATExtratoClass *ligado = m_sat->Extrato() ? m_sat->Extrato() : this;
    // Only an empty message is filled, so a text set by the program is kept. The state comes from
    // the CF-e chosen above.
    if (ligado->MsgAppQRCode.isEmpty())
        MsgAppQRCode = MensagemAppPadrao(CFe->ide.cUF);
}

void TRADuSATExtratoClass::SetInternalCFeCanc(dfeCFeCanc::TCFeCanc *ACFeCanc)
{
    if (ACFeCanc)
        CFeCanc = ACFeCanc;
    else {
        if (!m_sat)
            throw ERADuSATErro(QStringLiteral("Componente RADuSAT não atribuído"));
        CFeCanc = &m_sat->CFeCanc();
    }
}

void TRADuSATExtratoClass::ImprimirExtrato(dfeCFe::TCFe *ACFe)
{
    SetInternalCFe(ACFe);
    m_tipo = TTipoExtratoSAT::Completo;
    // Drops the stream of an earlier operation, so this extract is not sent to it.
    m_stream = nullptr;
}

void TRADuSATExtratoClass::ImprimirExtratoResumido(dfeCFe::TCFe *ACFe)
{
    SetInternalCFe(ACFe);
    m_tipo = TTipoExtratoSAT::Resumido;
    m_stream = nullptr;
}

void TRADuSATExtratoClass::ImprimirExtratoCancelamento(dfeCFe::TCFe *ACFe, dfeCFeCanc::TCFeCanc *ACFeCanc)
{
    SetInternalCFe(ACFe);
    // If this raises, the CF-e has already been replaced, while the type and stream keep their
    // earlier values.
    SetInternalCFeCanc(ACFeCanc);
    m_tipo = TTipoExtratoSAT::Cancelamento;
    m_stream = nullptr;
}

// The stream forms select through this class's own operations: a printer's
// override would print a second time.
void TRADuSATExtratoClass::ImprimirExtratoStream(QIODevice *AStream, dfeCFe::TCFe *ACFe)
{
    TRADuSATExtratoClass::ImprimirExtrato(ACFe);
    // Set last because the selection above clears it. The stream stays the caller's and must live
    // until printing ends.
    m_stream = AStream;
}

void TRADuSATExtratoClass::ImprimirExtratoResumidoStream(QIODevice *AStream, dfeCFe::TCFe *ACFe)
{
    TRADuSATExtratoClass::ImprimirExtratoResumido(ACFe);
    m_stream = AStream;
}

void TRADuSATExtratoClass::ImprimirExtratoCancelamentoStream(QIODevice *AStream, dfeCFe::TCFe *ACFe,
                                                             dfeCFeCanc::TCFeCanc *ACFeCanc)
{
    TRADuSATExtratoClass::ImprimirExtratoCancelamento(ACFe, ACFeCanc);
    m_stream = AStream;
}
