#include "radusatclass.h"

#include "radusat.h"

#include <QFile>

#include <dlfcn.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/errors.h>

namespace {

// A path names a folder when it holds a separator; a bare name is left to
// the system's library search.
bool temPastaSAT(const QString &caminho)
{
    return caminho.contains(QLatin1Char('/')) || caminho.contains(QLatin1Char('\\'));
}

// xmlsec's errors are not the user's messages: kept quiet, as the program's
// signing keeps them.
void errosXmlSecCalados(const char *, int, const char *, const char *, const char *, int, const char *) {}

} // namespace

TRADuSATClass::TRADuSATClass(TRADuSAT *AOwner) : m_owner(AOwner)
{
    if (!AOwner)
        throw ERADuSATErro(QStringLiteral("Essa Classe deve ser instanciada por TRADuSAT"));
}

TRADuSATClass::~TRADuSATClass()
{
    TRADuSATClass::FreeDLLFunctions();
}

int TRADuSATClass::numeroSessao() const
{
    return m_owner->numeroSessao();
}

QString TRADuSATClass::NomeDLL() const
{
    return m_owner->NomeDLL();
}

QString TRADuSATClass::codigoDeAtivacao() const
{
    return m_owner->codigoDeAtivacao();
}

void TRADuSATClass::naoImplementada(const char *procedure) const
{
    throw ERADuSATErro(QStringLiteral("Procedure: %1 \r\n não implementada para o SAT: %2")
                           .arg(QLatin1String(procedure), ModeloStr()) +
                       QStringLiteral("\r\n\r\nConsulte o fabricante do equipamento SAT."));
}

void TRADuSATClass::erroFuncao(const QString &nome) const
{
    throw ERADuSATErro(
        QStringLiteral("Erro ao carregar a função: %1 na Biblioteca: %2").arg(nome, NomeDLL()));
}

void TRADuSATClass::LoadDLLFunctions()
{
    naoImplementada("LoadDLLFunctions");
}

void TRADuSATClass::FreeDLLFunctions()
{
    if (m_lib) {
        // Nothing may reach the library once it is freed. A device library
        // built on the same signing code points xmlsec's error callback, one
        // for the whole process, at a function of its own: the callback is
        // taken back first, or the program's next xmlsec error would run
        // code no longer loaded.
        xmlSecErrorsSetCallback(errosXmlSecCalados);
        dlclose(m_lib);
        m_lib = nullptr;
    }
}

void TRADuSATClass::BindDLLFunction(const QString &nome, void *&funcao)
{
    if (funcao)
        return;
    const QString caminho = NomeDLL();
    if (!m_lib) {
        if (temPastaSAT(caminho) && !QFile::exists(caminho))
            throw ERADuSATErro(QStringLiteral("Arquivo não encontrado: ") + caminho);
        m_lib = dlopen(QFile::encodeName(caminho).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_lib)
            erroFuncao(nome);
    }
    funcao = dlsym(m_lib, nome.toLatin1().constData());
    if (!funcao)
        erroFuncao(nome);
}

QByteArray TRADuSATClass::AssociarAssinatura(const QString &, const QString &)
{
    naoImplementada("AssociarAssinatura");
}

QByteArray TRADuSATClass::AtivarSAT(int, const QString &, int)
{
    naoImplementada("AtivarSAT");
}

QByteArray TRADuSATClass::AtualizarSoftwareSAT()
{
    naoImplementada("AtualizarSoftwareSAT");
}

QByteArray TRADuSATClass::BloquearSAT()
{
    naoImplementada("BloquearSAT");
}

QByteArray TRADuSATClass::CancelarUltimaVenda(const QString &, const QString &)
{
    naoImplementada("CancelarUltimaVenda");
}

QByteArray TRADuSATClass::ComunicarCertificadoICPBRASIL(const QString &)
{
    naoImplementada("ComunicarCertificadoICPBRASIL");
}

QByteArray TRADuSATClass::ConfigurarInterfaceDeRede(const QString &)
{
    naoImplementada("ConfigurarInterfaceDeRede");
}

QByteArray TRADuSATClass::ConsultarNumeroSessao(int)
{
    naoImplementada("ConsultarNumeroSessao");
}

QByteArray TRADuSATClass::ConsultarSAT()
{
    naoImplementada("ConsultarSAT");
}

QByteArray TRADuSATClass::ConsultarStatusOperacional()
{
    naoImplementada("ConsultarStatusOperacional");
}

QByteArray TRADuSATClass::DesbloquearSAT()
{
    naoImplementada("DesbloquearSAT");
}

QByteArray TRADuSATClass::EnviarDadosVenda(const QString &)
{
    naoImplementada("EnviarDadosVenda");
}

QByteArray TRADuSATClass::ExtrairLogs()
{
    naoImplementada("ExtrairLogs");
}

QByteArray TRADuSATClass::TesteFimAFim(const QString &)
{
    naoImplementada("TesteFimAFim");
}

QByteArray TRADuSATClass::TrocarCodigoDeAtivacao(const QString &, int, const QString &)
{
    naoImplementada("TrocarCodigoDeAtivacao");
}

QByteArray TRADuSATClass::ConsultarUltimaSessaoFiscal()
{
    naoImplementada("ConsultarUltimaSessaoFiscal");
}
