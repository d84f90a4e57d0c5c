/*
 * Connects the manifest component to a fake tax service over HTTPS and reads back what it was
 * sent. The shared environment is made on first use: a server certificate, a folder with the test
 * CA and the service itself. Every ComponenteWS writes a service table made from that fake and
 * trusts that folder; pedidos and conteudo then pick out requests and their fields.
 */
#include "mdfews_fixture.h"
#include "testutil.h"

#include "radudfewebservice.h" // SeparaDados

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace mdfewsteste {

using fiscalteste::ServicoFalso;

namespace {

struct AmbienteMDFeWS
{
    certteste::Certificado servidor =
        certificado().fabrica.emitir(u("servidor-mdfe"), certteste::pedidoServidor());
    QString pastaAC;
    std::unique_ptr<ServicoFalso> servico;

    AmbienteMDFeWS()
    {
        QDir(certificado().pasta->path()).mkdir(u("ac-mdfe"));
        pastaAC = certificado().pasta->filePath(u("ac-mdfe"));
        QFile::copy(certificado().fabrica.arquivoCA(), pastaAC + u("/icp-teste.pem"));
        servico = std::make_unique<ServicoFalso>(servidor.arquivoCertPEM, servidor.arquivoChavePEM,
                                                 certificado().fabrica.arquivoCA());
    }
};

AmbienteMDFeWS &ambiente()
{
    // Built at the first call and kept until the program ends, so references to the service stay
    // valid between tests.
    static AmbienteMDFeWS a;
    return a;
}

} // namespace

ServicoFalso &servico()
{
    return *ambiente().servico;
}

ComponenteWS::ComponenteWS()
{
    QFile ini(caminho(u("RADuMDFeServicos.ini")));
    ini.open(QIODevice::WriteOnly);
    ini.write(fiscalteste::tabelaServicosMDFe(servico()).toUtf8());
    // Closing flushes the table to disk before the component is given its path.
    ini.close();

    TConfiguracoesMDFe &c = mdfe.Configuracoes();
    c.Geral().setSSLLib(libOpenSSL);
    c.Geral().setSSLXmlSignLib(xsXmlSec);
    c.Certificados().setArquivoPFX(certificado().a1.arquivoPFX);
    c.Certificados().setSenha(certificado().a1.senha);
    c.Arquivos().setPathSchemas(testutil::sourcePath(u("schemas/mdfe")));
    c.Arquivos().setPathSalvar(caminho(u("salvar")));
    c.Arquivos().PathMDFe = caminho(u("mdfe"));
    c.Arquivos().setIniServicos(caminho(u("RADuMDFeServicos.ini")));
    c.WebServices().setUF(u("SP"));
    c.WebServices().Ambiente = taHomologacao;
    c.WebServices().TimeZoneConf.setModoDeteccao(tzManual);
    c.WebServices().TimeZoneConf.setTimeZoneStr(u("-03:00"));
    mdfe.SSL().setPastaCertificadosAC(ambiente().pastaAC);
    mdfe.Relogio.Agora = [] { return QDateTime(QDate(2026, 12, 14), QTime(8, 0)); };
    // This hook and the two below capture this, so the object must stay at the address where it
    // was made.
    mdfe.Relogio.Aguardar = [this](int ms) { esperas << ms; };
    mdfe.OnStatusChange = [this](TRADuDFe *) { status << mdfe.Status(); };
    mdfe.OnGerarLog = [this](const QString &linha, bool &) { log << linha; };
}

QString ComponenteWS::caminho(const QString &nome) const
{
    return QDir(pasta->path()).filePath(nome);
}

TManifesto &ComponenteWS::novo(int nMDF)
{
    TManifesto &m = mdfe.Manifestos().Add();
    // preencher sets nMDF to 123, so the number asked for has to be assigned after it.
    preencher(m.MDFe());
    m.MDFe().Ide.tpAmb = taHomologacao;
    m.MDFe().Ide.nMDF = nMDF;
    return m;
}

// The order is that of the directory walk, unlike arquivos, which sorts; a folder not yet created
// gives an empty list.
QStringList ComponenteWS::manifestosSalvos() const
{
    QStringList r;
    QDirIterator it(caminho(u("mdfe")), {u("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    return r;
}

QStringList ComponenteWS::arquivos(const QString &sufixo) const
{
    QStringList r;
    QDirIterator it(pasta->path(), {u("*") + sufixo}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next();
    r.sort();
    return r;
}

// One fake serves the whole program, so a test can note the request count before a call and pass
// it as desde to leave out earlier requests.
QList<fiscalteste::Requisicao> pedidos(const char *servicoMDFe, qsizetype desde)
{
    QList<fiscalteste::Requisicao> r;
    const QList<fiscalteste::Requisicao> todos = servico().requisicoes();
    for (qsizetype i = desde; i < todos.size(); ++i)
        if (todos.at(i).caminho == fiscalteste::caminhoMDFe(u(servicoMDFe)))
            r << todos.at(i);
    return r;
}

QString conteudo(const QByteArray &corpo, const QString &tag)
{
    return SeparaDados(QString::fromUtf8(corpo), tag);
}

} // namespace mdfewsteste
