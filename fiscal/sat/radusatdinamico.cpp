/*
 * Passes each SAT command to a function looked up by name in the shared library. LoadDLLFunctions
 * fills one untyped pointer per function; a command then checks its pointer through vinculada,
 * casts it to the matching signature, turns its texts into UTF-8 bytes and copies the answer.
 * Loading has to come before the commands, and freeing puts every pointer back to null, so
 * commands raise an error until the next load. Commands with the same arguments share comCodigo
 * and comCodigoETexto; the others make their call themselves.
 */
#include "radusatdinamico.h"

#include "radusat.h"

namespace {

using FnSessaoSAT = const char *(*)(int);
using FnCodigoSAT = const char *(*)(int, const char *);
using FnTextoSAT = const char *(*)(int, const char *, const char *);
using FnDoisTextosSAT = const char *(*)(int, const char *, const char *, const char *);
using FnAtivarSAT = const char *(*)(int, int, const char *, const char *, int);
using FnNumeroSAT = const char *(*)(int, const char *, int);
using FnTrocarSAT = const char *(*)(int, const char *, int, const char *, const char *);

// The library's text, copied before it can change; none: empty.
QByteArray copiaSAT(const char *texto)
{
    // The copy stops at the first zero byte, so an answer is read as plain C text.
    return texto ? QByteArray(texto) : QByteArray();
}

// The result has to be kept in a named variable while the library runs, because constData points
// into it. An empty text still gives a valid pointer to a zero-terminated empty string.
QByteArray bytesSAT(const QString &texto)
{
    return texto.toUtf8();
}

// Nothing checks that F fits the function behind the pointer. A wrong signature compiles and
// passes wrong arguments at run time, so each command must pick the type that matches its own
// function.
template <typename F> F comoFuncaoSAT(void *p)
{
    return reinterpret_cast<F>(p);
}

} // namespace

TRADuSATDinamico::~TRADuSATDinamico()
{
    // Clears this class's pointers while they still exist. The base destructor runs its own
    // release afterwards, finds no library open and does nothing.
    TRADuSATDinamico::FreeDLLFunctions();
}

void TRADuSATDinamico::LoadDLLFunctions()
{
    // The first bind opens the library and the later ones reuse its handle. Pointers already set
    // are skipped, so a second load only looks up what is still null. When one is missing, the
    // earlier ones stay bound and the library stays open: without BloquearSAT, the three before it
    // remain usable and everything after it stays null.
    BindDLLFunction(QStringLiteral("AssociarAssinatura"), m_associarAssinatura);
    BindDLLFunction(QStringLiteral("AtivarSAT"), m_ativarSAT);
    BindDLLFunction(QStringLiteral("AtualizarSoftwareSAT"), m_atualizarSoftwareSAT);
    BindDLLFunction(QStringLiteral("BloquearSAT"), m_bloquearSAT);
    BindDLLFunction(QStringLiteral("CancelarUltimaVenda"), m_cancelarUltimaVenda);
    BindDLLFunction(QStringLiteral("ComunicarCertificadoICPBRASIL"), m_comunicarCertificadoICPBRASIL);
    BindDLLFunction(QStringLiteral("ConfigurarInterfaceDeRede"), m_configurarInterfaceDeRede);
    BindDLLFunction(QStringLiteral("ConsultarNumeroSessao"), m_consultarNumeroSessao);
    BindDLLFunction(QStringLiteral("ConsultarSAT"), m_consultarSAT);
    BindDLLFunction(QStringLiteral("ConsultarStatusOperacional"), m_consultarStatusOperacional);
    BindDLLFunction(QStringLiteral("DesbloquearSAT"), m_desbloquearSAT);
    BindDLLFunction(QStringLiteral("EnviarDadosVenda"), m_enviarDadosVenda);
    BindDLLFunction(QStringLiteral("ExtrairLogs"), m_extrairLogs);
    BindDLLFunction(QStringLiteral("TesteFimAFim"), m_testeFimAFim);
    BindDLLFunction(QStringLiteral("TrocarCodigoDeAtivacao"), m_trocarCodigoDeAtivacao);
    // The library is already open at this point, so the error caught here can only be the missing
    // function, not a failure to open the file.
    try {
        BindDLLFunction(QStringLiteral("ConsultarUltimaSessaoFiscal"), m_consultarUltimaSessaoFiscal);
    } catch (const ERADuSATErro &) {
        m_consultarUltimaSessaoFiscal = nullptr;
    }
}

void TRADuSATDinamico::FreeDLLFunctions()
{
    // The functions are forgotten before the library is freed: a later call
    // is refused, never made into code no longer loaded.
    for (void **p : {&m_associarAssinatura, &m_ativarSAT, &m_atualizarSoftwareSAT, &m_bloquearSAT,
                     &m_cancelarUltimaVenda, &m_comunicarCertificadoICPBRASIL, &m_configurarInterfaceDeRede,
                     &m_consultarNumeroSessao, &m_consultarSAT, &m_consultarStatusOperacional,
                     &m_desbloquearSAT, &m_enviarDadosVenda, &m_extrairLogs, &m_testeFimAFim,
                     &m_trocarCodigoDeAtivacao, &m_consultarUltimaSessaoFiscal})
        *p = nullptr;
    // The base closes the handle only when there is one, so freeing twice, or before any load, is
    // harmless.
    TRADuSATClass::FreeDLLFunctions();
}

// A call before the functions were bound is refused like a missing one,
// never made through a null pointer.
void *TRADuSATDinamico::vinculada(void *funcao, const char *nome) const
{
    // erroFuncao throws and does not return, so the line after it is reached only with a usable
    // pointer. The name serves the error text alone; it does not choose the function.
    if (!funcao)
        erroFuncao(QLatin1String(nome));
    return funcao;
}

// For functions that take just the session number and the activation code. The pointer is checked
// first, so an unbound function raises before the code is read.
QByteArray TRADuSATDinamico::comCodigo(void *funcao, const char *nome)
{
    auto f = comoFuncaoSAT<FnCodigoSAT>(vinculada(funcao, nome));
    const QByteArray codigo = bytesSAT(codigoDeAtivacao());
    // The answer is copied inside the return expression, while the code's bytes are still alive.
    return copiaSAT(f(numeroSessao(), codigo.constData()));
}

// Same path as comCodigo with one more text, passed after the activation code.
QByteArray TRADuSATDinamico::comCodigoETexto(void *funcao, const char *nome, const QString &texto)
{
    auto f = comoFuncaoSAT<FnTextoSAT>(vinculada(funcao, nome));
    const QByteArray codigo = bytesSAT(codigoDeAtivacao());
    const QByteArray t = bytesSAT(texto);
    return copiaSAT(f(numeroSessao(), codigo.constData(), t.constData()));
}

QByteArray TRADuSATDinamico::AssociarAssinatura(const QString &CNPJvalue, const QString &assinaturaCNPJs)
{
    // This signature also serves CancelarUltimaVenda. Its three texts have the same type, so
    // swapping the CNPJ and the signature would compile without complaint.
    auto f = comoFuncaoSAT<FnDoisTextosSAT>(vinculada(m_associarAssinatura, "AssociarAssinatura"));
    const QByteArray codigo = bytesSAT(codigoDeAtivacao());
    const QByteArray cnpj = bytesSAT(CNPJvalue);
    const QByteArray assinatura = bytesSAT(assinaturaCNPJs);
    return copiaSAT(f(numeroSessao(), codigo.constData(), cnpj.constData(), assinatura.constData()));
}

QByteArray TRADuSATDinamico::AtivarSAT(int subComando, const QString &CNPJ, int cUF)
{
    auto f = comoFuncaoSAT<FnAtivarSAT>(vinculada(m_ativarSAT, "AtivarSAT"));
    const QByteArray codigo = bytesSAT(codigoDeAtivacao());
    const QByteArray cnpj = bytesSAT(CNPJ);
    // Here the subcommand goes before the activation code and the state code goes last, unlike the
    // other calls, where the code directly follows the session number.
    return copiaSAT(f(numeroSessao(), subComando, codigo.constData(), cnpj.constData(), cUF));
}

QByteArray TRADuSATDinamico::AtualizarSoftwareSAT()
{
    return comCodigo(m_atualizarSoftwareSAT, "AtualizarSoftwareSAT");
}

QByteArray TRADuSATDinamico::BloquearSAT()
{
    return comCodigo(m_bloquearSAT, "BloquearSAT");
}

QByteArray TRADuSATDinamico::CancelarUltimaVenda(const QString &chave, const QString &dadosCancelamento)
{
    auto f = comoFuncaoSAT<FnDoisTextosSAT>(vinculada(m_cancelarUltimaVenda, "CancelarUltimaVenda"));
    const QByteArray codigo = bytesSAT(codigoDeAtivacao());
    const QByteArray c = bytesSAT(chave);
    const QByteArray dados = bytesSAT(dadosCancelamento);
    // The sale's key goes before the cancellation data; the compiler cannot tell the two apart.
    return copiaSAT(f(numeroSessao(), codigo.constData(), c.constData(), dados.constData()));
}

QByteArray TRADuSATDinamico::ComunicarCertificadoICPBRASIL(const QString &certificado)
{
    return comCodigoETexto(m_comunicarCertificadoICPBRASIL, "ComunicarCertificadoICPBRASIL", certificado);
}

QByteArray TRADuSATDinamico::ConfigurarInterfaceDeRede(const QString &dadosConfiguracao)
{
    return comCodigoETexto(m_configurarInterfaceDeRede, "ConfigurarInterfaceDeRede", dadosConfiguracao);
}

QByteArray TRADuSATDinamico::ConsultarNumeroSessao(int cNumeroDeSessao)
{
    auto f = comoFuncaoSAT<FnNumeroSAT>(vinculada(m_consultarNumeroSessao, "ConsultarNumeroSessao"));
    const QByteArray codigo = bytesSAT(codigoDeAtivacao());
    // Two session numbers travel in this call: the current one first and the one being asked about
    // last. With current session 1234 and a query for 1200, the library receives 1234, the code,
    // 1200.
    return copiaSAT(f(numeroSessao(), codigo.constData(), cNumeroDeSessao));
}

QByteArray TRADuSATDinamico::ConsultarSAT()
{
    // The one command sent without the activation code: the library gets only the session number.
    auto f = comoFuncaoSAT<FnSessaoSAT>(vinculada(m_consultarSAT, "ConsultarSAT"));
    return copiaSAT(f(numeroSessao()));
}

QByteArray TRADuSATDinamico::ConsultarStatusOperacional()
{
    return comCodigo(m_consultarStatusOperacional, "ConsultarStatusOperacional");
}

QByteArray TRADuSATDinamico::DesbloquearSAT()
{
    return comCodigo(m_desbloquearSAT, "DesbloquearSAT");
}

QByteArray TRADuSATDinamico::EnviarDadosVenda(const QString &dadosVenda)
{
    return comCodigoETexto(m_enviarDadosVenda, "EnviarDadosVenda", dadosVenda);
}

QByteArray TRADuSATDinamico::ExtrairLogs()
{
    return comCodigo(m_extrairLogs, "ExtrairLogs");
}

QByteArray TRADuSATDinamico::TesteFimAFim(const QString &dadosVenda)
{
    return comCodigoETexto(m_testeFimAFim, "TesteFimAFim", dadosVenda);
}

QByteArray TRADuSATDinamico::TrocarCodigoDeAtivacao(const QString &codigoDeAtivacao, int opcao,
                                                    const QString &novoCodigo)
{
    auto f = comoFuncaoSAT<FnTrocarSAT>(vinculada(m_trocarCodigoDeAtivacao, "TrocarCodigoDeAtivacao"));
    // The parameter hides the inherited method of the same name, so the configured code has to be
    // reached through the base class's name.
    const QByteArray codigo =
        bytesSAT(codigoDeAtivacao.isEmpty() ? TRADuSATClass::codigoDeAtivacao() : codigoDeAtivacao);
    const QByteArray novo = bytesSAT(novoCodigo);
    // The new code fills both the new and the confirmation argument, so the library cannot see
    // them differ; a typing check belongs to the caller.
    return copiaSAT(f(numeroSessao(), codigo.constData(), opcao, novo.constData(), novo.constData()));
}

QByteArray TRADuSATDinamico::ConsultarUltimaSessaoFiscal()
{
    // The pointer may be null even after a successful load; vinculada then raises the error naming
    // this function.
    return comCodigo(m_consultarUltimaSessaoFiscal, "ConsultarUltimaSessaoFiscal");
}
