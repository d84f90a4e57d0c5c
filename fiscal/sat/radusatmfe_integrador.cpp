/*
 * Turns each SAT operation into a named method call with "name=value" text parameters and passes
 * it to the integrator component, returning the reply as UTF-8 bytes. The public operations differ
 * only in the method name and parameter list they build; enviar does the sending for them all. XML
 * arguments are compacted and wrapped in CDATA on the way. While an object lives, it holds the
 * integrator's session-number and log handlers, pointing them at the owning SAT component; the
 * destructor puts the earlier ones back.
 */
#include "radusatmfe_integrador.h"

#include "radusat.h"

#include <QRegularExpression>

namespace {

QString paramMFe(const char *nome, const QString &valor)
{
    return QLatin1String(nome) + QLatin1Char('=') + valor;
}

// The closing text is a parameter so that a caller can put characters after the XML but still
// inside the section; it has to end with "]]>".
QString cdataMFe(const QString &xml, const QString &fim = QStringLiteral("]]>"))
{
    return QStringLiteral("<![CDATA[") + TRADuSATMFe_integrador_XML::CompactarXML(xml) + fim;
}

} // namespace

TRADuSATMFe_integrador_XML::TRADuSATMFe_integrador_XML(TRADuSAT *AOwner) : TRADuSATClass(AOwner)
{
    m_integrador = AOwner->Integrador();
    // Throwing here leaves the integrator's handlers untouched, since nothing has been replaced
    // yet and the destructor of a half-built object does not run.
    if (!m_integrador)
        throw ERADuSATErro(QStringLiteral("Componente RADuIntegrador não atribuido a RADuSAT"));
    // Saved before the assignments below overwrite them, for the destructor to restore.
    m_onGetNumeroSessaoAnterior = m_integrador->OnGetNumeroSessao;
    m_onGravarLogAnterior = m_integrador->OnGravarLog;
    TRADuSAT *sat = AOwner;
    // Both lambdas keep the bare owner pointer, so the owner must outlive their time on the
    // integrator.
    m_integrador->OnGetNumeroSessao = [sat](int &NumeroSessao) { NumeroSessao = sat->numeroSessao(); };
    m_integrador->OnGravarLog = [sat](const QString &ALogLine, bool &Tratado) {
        sat->RegistrarLog(ALogLine);
        Tratado = true;
    };
}

TRADuSATMFe_integrador_XML::~TRADuSATMFe_integrador_XML()
{
    if (m_integrador) {
        m_integrador->OnGetNumeroSessao = m_onGetNumeroSessaoAnterior;
        m_integrador->OnGravarLog = m_onGravarLogAnterior;
    }
}

// Puts the XML on one line without gaps between tags: "<a>", a line break, two spaces and "<b>"
// become "<a><b>". Space runs inside text values shrink to one space as well.
QString TRADuSATMFe_integrador_XML::CompactarXML(const QString &xml)
{
    QString r = xml;
    r.remove(QLatin1Char('\r'));
    r.remove(QLatin1Char('\n'));
    // One pass only halves a run (four spaces become two), so it repeats until no pair is left;
    // the "> <" replacement then needs to match just a single space.
    while (r.contains(QLatin1String("  ")))
        r.replace(QLatin1String("  "), QLatin1String(" "));
    r.replace(QLatin1String("> <"), QLatin1String("><"));
    return r;
}

QString TRADuSATMFe_integrador_XML::parametroCodigo() const
{
    return paramMFe("codigoDeAtivacao", codigoDeAtivacao());
}

// Parameters are appended to the integrator's list in the order given, so Limpar has to come
// before the name and parameters are set.
QByteArray TRADuSATMFe_integrador_XML::enviar(const QString &metodo, const QStringList &parametros)
{
    if (!m_integrador)
        throw ERADuSATErro(QStringLiteral("Componente RADuIntegrador não atribuido a RADuSAT"));
    m_integrador->Limpar();
    m_integrador->setNomeComponente(QStringLiteral("MF-e"));
    m_integrador->SetNomeMetodo(metodo, false);
    m_integrador->Parametros() << parametros;
    return m_integrador->Enviar(true).toUtf8();
}

QByteArray TRADuSATMFe_integrador_XML::AssociarAssinatura(const QString &CNPJvalue,
                                                          const QString &assinaturaCNPJs)
{
    return enviar(QStringLiteral("AssociarAssinatura"), {parametroCodigo(), paramMFe("cnpjValue", CNPJvalue),
                                                         paramMFe("assinaturaCNPJs", assinaturaCNPJs)});
}

QByteArray TRADuSATMFe_integrador_XML::AtivarSAT(int subComando, const QString &CNPJ, int cUF)
{
    return enviar(QStringLiteral("AtivarMFe"),
                  {paramMFe("subComando", QString::number(subComando)), parametroCodigo(),
                   paramMFe("CNPJ", CNPJ), paramMFe("cUF", QString::number(cUF))});
}

QByteArray TRADuSATMFe_integrador_XML::AtualizarSoftwareSAT()
{
    return enviar(QStringLiteral("AtualizarSoftwareMFe"), {parametroCodigo()});
}

QByteArray TRADuSATMFe_integrador_XML::BloquearSAT()
{
    return enviar(QStringLiteral("BloquearMFe"), {parametroCodigo()});
}

QByteArray TRADuSATMFe_integrador_XML::CancelarUltimaVenda(const QString &chave,
                                                           const QString &dadosCancelamento)
{
    // Keeps only the digits, so a key given as "CFe3512" is sent as "3512".
    QString digitos = chave;
    digitos.remove(QRegularExpression(QStringLiteral("\\D")));
    return enviar(QStringLiteral("CancelarUltimaVenda"),
                  {parametroCodigo(), paramMFe("chave", digitos),
                   paramMFe("dadosCancelamento", cdataMFe(dadosCancelamento))});
}

QByteArray TRADuSATMFe_integrador_XML::ComunicarCertificadoICPBRASIL(const QString &certificado)
{
    return enviar(QStringLiteral("ComunicarCertificadoICPBRASIL"),
                  {parametroCodigo(), paramMFe("certificado", certificado)});
}

QByteArray TRADuSATMFe_integrador_XML::ConfigurarInterfaceDeRede(const QString &dadosConfiguracao)
{
    // Three bars follow the XML inside the CDATA section, unlike in the other calls.
    return enviar(QStringLiteral("ConfigurarInterfaceDeRedeMFE"),
                  {parametroCodigo(),
                   paramMFe("dadosConfiguracao", cdataMFe(dadosConfiguracao, QStringLiteral("|||]]>")))});
}

QByteArray TRADuSATMFe_integrador_XML::ConsultarNumeroSessao(int cNumeroDeSessao)
{
    return enviar(QStringLiteral("ConsultarNumeroSessao"),
                  {parametroCodigo(), paramMFe("cNumeroDeSessao", QString::number(cNumeroDeSessao))});
}

// Sends no parameters, not even the activation code.
QByteArray TRADuSATMFe_integrador_XML::ConsultarSAT()
{
    return enviar(QStringLiteral("ConsultarMFe"), {});
}

QByteArray TRADuSATMFe_integrador_XML::ConsultarStatusOperacional()
{
    return enviar(QStringLiteral("ConsultarStatusOperacionalMFE"), {parametroCodigo()});
}

QByteArray TRADuSATMFe_integrador_XML::DesbloquearSAT()
{
    return enviar(QStringLiteral("DesbloquearMFe"), {parametroCodigo()});
}

QByteArray TRADuSATMFe_integrador_XML::EnviarDadosVenda(const QString &dadosVenda)
{
    // nrDocumento carries the current session number.
    return enviar(QStringLiteral("EnviarDadosVenda"),
                  {parametroCodigo(), paramMFe("dadosVenda", cdataMFe(dadosVenda)),
                   paramMFe("nrDocumento", QString::number(numeroSessao()))});
}

QByteArray TRADuSATMFe_integrador_XML::ExtrairLogs()
{
    return enviar(QStringLiteral("ExtrairLogs"), {parametroCodigo()});
}

QByteArray TRADuSATMFe_integrador_XML::TesteFimAFim(const QString &dadosVenda)
{
    return enviar(QStringLiteral("TesteFimAFim"),
                  {parametroCodigo(), paramMFe("dadosVenda", cdataMFe(dadosVenda))});
}

QByteArray TRADuSATMFe_integrador_XML::TrocarCodigoDeAtivacao(const QString &codigoDeAtivacao, int opcao,
                                                              const QString &novoCodigo)
{
    // The parameter hides the inherited getter of the same name, hence the qualified call. An
    // empty argument falls back to the component's own code.
    const QString atual = codigoDeAtivacao.isEmpty() ? TRADuSATClass::codigoDeAtivacao() : codigoDeAtivacao;
    // The new code is sent twice, as value and as confirmation, so the two cannot differ; callers
    // must check a user's retyped code beforehand.
    return enviar(QStringLiteral("TrocarCodigoDeAtivacao"),
                  {paramMFe("codigoDeAtivacao", atual), paramMFe("opcao", QString::number(opcao)),
                   paramMFe("novoCodigo", novoCodigo), paramMFe("confNovoCodigo", novoCodigo)});
}
