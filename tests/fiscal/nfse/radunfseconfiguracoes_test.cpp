// The NFS-e settings tree and the loader of the municipality table and the
// provider files: defaults, the built-in service table, the folders of RPS
// and NFS-e files, the issuer copy, the rules of the file format (one table),
// the failures and what they leave, and every test template.
#include "parametros_nfse.h"
#include "radunfseconfiguracoes.h"
#include "testutil.h"
#include "vx_inidocument.h"
#include "vx_inifile.h"

#include "exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace nfseparametros;

namespace {

// Only part of the address texts here: the tests of this file compare addresses and open no
// connection.
constexpr quint16 kPorta = 8443;
constexpr int kCodigo = 9900001; // the ABRASF 2 municipality of the tests

std::string s(const QString &t)
{
    return t.toStdString();
}

// The message of the exception the call raises (empty when none).
QString mensagemDe(const std::function<void()> &f)
{
    // Only rtl::Exception is turned into text. Another exception type passes through and fails the
    // test, instead of looking like a call that did not raise.
    try {
        f();
    } catch (const rtl::Exception &e) {
        return e.message();
    }
    return {};
}

// Every homologation and production address, in the loader's order.
QStringList enderecos(const TConfigURL &u)
{
    // Twelve homologation addresses come first, then the twelve of production in the same order.
    // The provider file cases cut the list at position 12, so a new address must be added to both
    // halves and the cuts adjusted.
    return {u.HomRecepcaoLoteRPS, u.HomConsultaSitLoteRPS, u.HomConsultaLoteRPS, u.HomConsultaNFSeRPS,
            u.HomConsultaNFSe,    u.HomCancelaNFSe,        u.HomGerarNFSe,       u.HomRecepcaoSincrono,
            u.HomSubstituiNFSe,   u.HomAbrirSessao,        u.HomFecharSessao,    u.HomConsultaURL,
            u.ProRecepcaoLoteRPS, u.ProConsultaSitLoteRPS, u.ProConsultaLoteRPS, u.ProConsultaNFSeRPS,
            u.ProConsultaNFSe,    u.ProCancelaNFSe,        u.ProGerarNFSe,       u.ProRecepcaoSincrono,
            u.ProSubstituiNFSe,   u.ProAbrirSessao,        u.ProFecharSessao,    u.ProConsultaURL};
}

// A temporary folder with the program's folder inside it ("programa/"), empty.
class ConfNFSeTest : public ::testing::Test
{
  protected:
    // The folder has to exist before the program path points into it. The path names an executable
    // that is never created, since only its folder matters: the loader falls back to it when no
    // path is configured.
    void SetUp() override
    {
        m_dir = testutil::tempDir();
        QDir(m_dir->path()).mkpath(QStringLiteral("programa"));
        vxinifile::setProgramPath(m_dir->path() + QStringLiteral("/programa/tervalo"));
    }
    // The program path is global, so leaving it set would send later tests to a folder that is
    // deleted with this fixture.
    void TearDown() override { vxinifile::setProgramPath(QString()); }

    // Creates the folder as well as naming it, so callers can write into the result at once.
    // Without an argument it gives the temporary root.
    QString pasta(const QString &sub = QString()) const
    {
        const QString p = sub.isEmpty() ? m_dir->path() : m_dir->path() + QLatin1Char('/') + sub;
        QDir().mkpath(p);
        return p;
    }
    // The trailing slash is part of the expected value: the loader stores the folder with it, and
    // the error message appends the file name directly.
    QString pastaPrograma() const { return m_dir->path() + QStringLiteral("/programa/"); }

    // A configuration reading both kinds of file from one folder.
    static void apontar(TConfiguracoesNFSe &c, const QString &p)
    {
        // The municipality table and the provider files have separate paths. Setting both keeps a
        // test from falling back to the program's folder for one of them.
        c.Geral().PathIniCidades = p;
        c.Geral().PathIniProvedor = p;
    }

    // The owner of the temporary folder, which is removed when the fixture is destroyed, after
    // TearDown has run.
    std::unique_ptr<QTemporaryDir> m_dir;
};

TEST_F(ConfNFSeTest, NovaConfiguracaoNaoCarregaNadaEZeroNaoMudaNada)
{
    GravarTodos(pastaPrograma(), kPorta); // even with the files beside the program
    TConfiguracoesNFSe c;
    TGeralConfNFSe &g = c.Geral();
    EXPECT_EQ(c.WebServices().ResourceName, QStringLiteral("RADuNFSeServicos"));
    EXPECT_EQ(g.Provedor(), proNenhum);
    EXPECT_TRUE(g.PathIniCidades.isEmpty());
    EXPECT_TRUE(g.PathIniProvedor.isEmpty());
    EXPECT_TRUE(g.xProvedor().isEmpty());
    EXPECT_TRUE(g.Banco_H().isEmpty());
    EXPECT_EQ(g.CodigoMunicipio(), 0);
    EXPECT_EQ(g.Resposta, 0);
    EXPECT_FALSE(g.ConsultaLoteAposEnvio);
    EXPECT_EQ(g.Emitente.DadosSenhaParams->Count(), 0);
    EXPECT_TRUE(g.ConfigSoapAction().Teste.isEmpty());
    EXPECT_TRUE(g.ConfigURL().HomRecepcaoLoteRPS.isEmpty());
    const TArquivosConfNFSe &a = c.Arquivos();
    EXPECT_FALSE(a.EmissaoPathNFSe || a.SalvarApenasNFSeProcessadas || a.NomeLongoNFSe || a.TabServicosExt);
    EXPECT_TRUE(a.PathGer.isEmpty() && a.PathRPS.isEmpty() && a.PathNFSe.isEmpty() && a.PathCan.isEmpty());

    // 0 runs no load: the loader would have stored the program's folder.
    g.setCodigoMunicipio(0);
    EXPECT_TRUE(g.PathIniCidades.isEmpty());
    EXPECT_EQ(g.Provedor(), proNenhum);

    // After a load, 0 keeps everything that load gave.
    g.setCodigoMunicipio(kCodigo);
    // The two paths were still empty at this load, so the files beside the program were the ones
    // found.
    const QString recepcao = g.ConfigURL().HomRecepcaoLoteRPS;
    // Stops here if nothing was loaded, since comparing two empty addresses afterwards would prove
    // nothing.
    ASSERT_FALSE(recepcao.isEmpty());
    g.setCodigoMunicipio(0);
    // The code does become 0 while the provider and the addresses stay, so a code of 0 does not
    // mean that nothing is loaded.
    EXPECT_EQ(g.CodigoMunicipio(), 0);
    EXPECT_EQ(g.Provedor(), proABRASFv2);
    EXPECT_EQ(g.ConfigURL().HomRecepcaoLoteRPS, recepcao);
}

TEST_F(ConfNFSeTest, TabelaDeServicosEmbutida)
{
    TConfiguracoesNFSe c;
    // The built-in text is parsed in memory, so the test depends on no file of the installation.
    const TVXIniDocument tabela(c.WebServices().LerParamsInterno());
    const QStringList ufs = {QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"),
                             QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
                             QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MG"), QStringLiteral("MS"),
                             QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PE"),
                             QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
                             QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"),
                             QStringLiteral("SE"), QStringLiteral("SP"), QStringLiteral("TO")};
    QStringList esperadas;
    // 27 states with two environments give 54 sections, production before homologation for each.
    // The list built here is also the expected order of the whole table.
    for (const QString &uf : ufs)
        for (const char *amb : {"P", "H"}) {
            const QString secao = QStringLiteral("NFSe_") + uf + QLatin1Char('_') + QLatin1String(amb);
            esperadas << secao;
            // Comparing the whole section shows that it holds this single redirection and no
            // address of its own. The environment is kept by the redirection: SP in homologation
            // leads to NFSe_SVAN_H.
            EXPECT_EQ(tabela.sectionValues(secao), QStringList{QStringLiteral("Usar=NFSe_SVAN_") + QLatin1String(amb)})
                << s(secao);
        }
    const QStringList nove = {QStringLiteral("NFSeRecepcao_1.00="),    QStringLiteral("NFSeConsSit_1.00="),
                              QStringLiteral("NFSeConsLote_1.00="),    QStringLiteral("NFSeConsNFSeRps_1.00="),
                              QStringLiteral("NFSeConsNFSe_1.00="),    QStringLiteral("NFSeCancNFSe_1.00="),
                              QStringLiteral("NFSeGerar_1.00="),       QStringLiteral("NFSeRecSinc_1.00="),
                              QStringLiteral("NFSeSubNFSe_1.00=")};
    esperadas << QStringLiteral("NFSe_SVAN_P") << QStringLiteral("NFSe_SVAN_H");
    // The nine services carry a version and nothing after the equals sign, because the addresses
    // of the municipalities come from the provider files.
    EXPECT_EQ(tabela.sectionValues(QStringLiteral("NFSe_SVAN_P")), nove);
    EXPECT_EQ(tabela.sectionValues(QStringLiteral("NFSe_SVAN_H")), nove);
    // The exact list, 56 names in order, so an added section fails as surely as a missing one.
    EXPECT_EQ(tabela.sections(), esperadas);
}

// Nothing of the NFS-e group reaches an INI, the credentials least of all,
// even with a section and a scrambling key set.
TEST_F(ConfNFSeTest, GravarIniNaoLevaCredenciais)
{
    TConfiguracoesNFSe c;
    c.SessaoIni = QStringLiteral("NFSe");
    c.ChaveCryptINI = "chave";
    TGeralConfNFSe &g = c.Geral();
    // Each secret has its own recognizable text, so a failure tells which field got out.
    g.SenhaWeb = QStringLiteral("senha-web-1");
    g.Emitente.WebSenha = QStringLiteral("senha-web-2");
    g.Emitente.WebFraseSecr = QStringLiteral("frase-secreta-3");
    g.Emitente.WebChaveAcesso = QStringLiteral("chave-acesso-4");
    g.Key = QStringLiteral("chave-pedido-5");
    g.Auth = QStringLiteral("autorizacao-6");
    g.UserWeb = QStringLiteral("usuario-7");
    // The settings are written to a document in memory, whose whole text can then be searched.
    TVXIniDocument ini;
    c.GravarIni(ini);
    const QString texto = ini.text();
    // An empty document would pass all the checks below without having proved anything.
    EXPECT_FALSE(texto.isEmpty());
    for (const char *segredo : {"senha-web-1", "senha-web-2", "frase-secreta-3", "chave-acesso-4", "chave-pedido-5",
                                "autorizacao-6", "usuario-7"})
        EXPECT_FALSE(texto.contains(QLatin1String(segredo))) << segredo;
}

TEST_F(ConfNFSeTest, PastasDeRpsENotas)
{
    TConfiguracoesNFSe c;
    TArquivosConfNFSe &a = c.Arquivos();
    a.setSepararPorMes(true);
    a.AdicionarLiteral = true;
    a.PathGer = pasta(QStringLiteral("ger"));
    const QDateTime data(QDate(2026, 3, 5), QTime(10, 0));

    // The two empty texts add no level to the path. Only the date, the month switch and the
    // literal shape it.
    const QString notas = a.GetPathNFSe(QString(), QString(), data);
    // From the general folder come the month 202603, the document type and the literal, in this
    // order.
    EXPECT_EQ(notas, pasta() + QStringLiteral("/ger/202603/NFSe/Notas"));
    // Asking for the path also creates it, so callers can save a file there without further steps.
    EXPECT_TRUE(QFileInfo(notas).isDir());

    // No folder for RPS is set yet, so the general one is used and only the last level differs
    // from the notes.
    EXPECT_EQ(a.GetPathRPS(QString(), QString(), data), pasta() + QStringLiteral("/ger/202603/NFSe/Recibos"));

    // A folder of their own goes through the path builder with the literal.
    a.PathRPS = pasta(QStringLiteral("rps"));
    const QString recibos = a.GetPathRPS(QString(), QString(), data);
    // With a folder of its own the NFSe level disappears: the month and the literal follow the
    // configured folder directly.
    EXPECT_EQ(recibos, pasta() + QStringLiteral("/rps/202603/Recibos"));
    EXPECT_TRUE(QFileInfo(recibos).isDir());
}

TEST_F(ConfNFSeTest, CopiaDoEmitenteDeixaOsParametrosDeSenha)
{
    TEmitenteConfNFSe origem, destino;
    QStringList textosOrigem;
    int n = 0;
    // Numbered values, v1 to v19 over both loops, make a swap of two fields visible, which equal
    // texts would hide. The lambda returns a copy, so later growth of the list does not affect the
    // fields.
    const auto valor = [&] { return textosOrigem.emplace_back(QStringLiteral("v%1").arg(++n)); };
    for (QString *campo : {&origem.CNPJ, &origem.InscMun, &origem.RazSocial, &origem.WebUser, &origem.WebSenha,
                           &origem.WebFraseSecr, &origem.WebChaveAcesso})
        *campo = valor();
    TDadosEmitente &d = origem.DadosEmitente;
    for (QString *campo : {&d.NomeFantasia, &d.InscricaoEstadual, &d.Endereco, &d.Numero, &d.CEP, &d.Bairro,
                           &d.Complemento, &d.Municipio, &d.UF, &d.CodigoMunicipio, &d.Telefone, &d.Email})
        *campo = valor();
    // Both sides get one parameter. After the copy this tells apart the three possible outcomes:
    // replaced, appended or left alone.
    origem.DadosSenhaParams->New()->Param = QStringLiteral("da-origem");
    auto *meu = destino.DadosSenhaParams->New();
    meu->Param = QStringLiteral("Token");
    meu->Conteudo = QStringLiteral("do-destino");

    destino.Assign(origem);

    const TDadosEmitente &e = destino.DadosEmitente;
    // The same order as in the two loops that filled the source, since the lists are compared
    // position by position.
    const QStringList copiados = {destino.CNPJ,   destino.InscMun,      destino.RazSocial,      destino.WebUser,
                                  destino.WebSenha, destino.WebFraseSecr, destino.WebChaveAcesso, e.NomeFantasia,
                                  e.InscricaoEstadual, e.Endereco,       e.Numero,               e.CEP,
                                  e.Bairro,       e.Complemento,        e.Municipio,            e.UF,
                                  e.CodigoMunicipio, e.Telefone,        e.Email};
    EXPECT_EQ(copiados, textosOrigem);
    // Exactly one entry shows that nothing was appended. It also guards the access to item 0
    // below.
    ASSERT_EQ(destino.DadosSenhaParams->Count(), 1);
    EXPECT_EQ(destino.DadosSenhaParams->Items(0)->Param, QStringLiteral("Token"));
    EXPECT_EQ(destino.DadosSenhaParams->Items(0)->Conteudo, QStringLiteral("do-destino"));
}

// One municipality, one small provider file per case: the rules of the format.
TEST_F(ConfNFSeTest, RegrasDoArquivoDoProvedor)
{
    // The bare name goes where a file uses the placeholder without a scheme, as in the NameSpace
    // case; https is the full start of an address.
    const QString url = NomeURL(kPorta);
    const QString https = QStringLiteral("https://") + url;
    // One row of the table: the texts to write and a function that checks the loaded settings.
    // Each check gets the settings as const and so cannot disturb them.
    struct Caso
    {
        const char *nome;
        const char *provedor; // "Provedor" of the municipality; the file is <provedor>.ini
        const char *arquivo;  // the provider file's text (LF; written CR LF)
        std::function<void(const TGeralConfNFSe &)> confere;
        // Extra keys for the municipality's own row in the city table. Most rows leave it out and
        // get an empty list.
        QList<QPair<QString, QString>> cidade = {};
    };
    const Caso casos[] = {
        {"ISSFortaleza e o provedor Ginfes com arquivo proprio", "ISSFortaleza",
         "[XML]\nNameSpace=fortaleza\n",
         [](const TGeralConfNFSe &g) {
             // Two names are in play: the enum value selects the Ginfes provider, while the name
             // as written in the city table selects the file. The loop below also writes a
             // Ginfes.ini with another NameSpace, so reading the wrong file would show here.
             EXPECT_EQ(g.Provedor(), proGINFES);
             EXPECT_EQ(g.xProvedor(), QStringLiteral("ISSFortaleza"));
             EXPECT_EQ(g.ConfigXML().NameSpace, QStringLiteral("fortaleza"));
         }},
        {"ENTER entre brancos e CR LF", "ABRASFv2", "[Geral]\nQuebradeLinha=  ENTER \nPrefixo3= ns3 \n",
         [](const TGeralConfNFSe &g) {
             // The value is trimmed first, and then the exact word ENTER stands for a line break.
             // The next case shows that the comparison is case sensitive: enter stays a text.
             EXPECT_EQ(g.ConfigGeral().QuebradeLinha, QStringLiteral("\r\n"));
             EXPECT_EQ(g.ConfigGeral().Prefixo3, QStringLiteral("ns3"));
         }},
        {"outra quebra de linha fica aparada", "ABRASFv2", "[Geral]\nQuebradeLinha= enter \n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigGeral().QuebradeLinha, QStringLiteral("enter")); }},
        {"layout ausente com versao 1.00", "ABRASFv2", "[XML]\nVersaoXML=1.00\n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigXML().Layout, QStringLiteral("ABRASFv1")); }},
        {"layout ABRASF com outra versao", "ABRASFv2", "[XML]\nLayout=ABRASF\nVersaoXML=2.01\n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigXML().Layout, QStringLiteral("ABRASFv2")); }},
        {"layout em minusculas fica como escrito", "ABRASFv2", "[XML]\nLayout=abrasf\nVersaoXML=1.00\n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigXML().Layout, QStringLiteral("abrasf")); }},
        {"so o primeiro endereco de homologacao", "ABRASFv2", "[URL_H]\nRecepcaoLoteRPS=https://%NomeURL_H%/r\n",
         [https](const TGeralConfNFSe &g) {
             const QStringList e = enderecos(g.ConfigURL());
             // The first address serves as the default for the other eleven of its environment, so
             // one key fills all twelve.
             EXPECT_EQ(e.mid(0, 12), QStringList(12, https + QStringLiteral("/r")));
             // The default does not cross over: without a production section the production
             // addresses stay empty and do not borrow from homologation.
             EXPECT_EQ(e.mid(12), QStringList(12, QString()));
         }},
        {"ConsultaNFSe presente e vazia", "ABRASFv2",
         "[URL_P]\nRecepcaoLoteRPS=https://%NomeURL_P%/p\nConsultaNFSe=\nCancelaNFSe=https://x/%NomeURL_H%\n",
         [https](const TGeralConfNFSe &g) {
             // A key that is present and empty means that there is no such address, and it is
             // kept. Only an absent key, like ConsultaLoteRPS here, takes the first address.
             EXPECT_TRUE(g.ConfigURL().ProConsultaNFSe.isEmpty());
             EXPECT_EQ(g.ConfigURL().ProConsultaLoteRPS, https + QStringLiteral("/p"));
             // Production addresses take only the production name.
             EXPECT_EQ(g.ConfigURL().ProCancelaNFSe, QStringLiteral("https://x/%NomeURL_H%"));
         }},
        {"enderecos do municipio substituem o grupo todo", "ABRASFv2",
         "[URL_H]\nRecepcaoLoteRPS=https://comum/r\nConsultaNFSe=https://comum/c\n"
         "RecepcaoLoteRPS_9900001=https://proprio/r\nConsultaLoteRPS_9900001=https://proprio/l\n",
         [](const TGeralConfNFSe &g) {
             EXPECT_EQ(g.ConfigURL().HomRecepcaoLoteRPS, QStringLiteral("https://proprio/r"));
             EXPECT_EQ(g.ConfigURL().HomConsultaLoteRPS, QStringLiteral("https://proprio/l"));
             EXPECT_EQ(g.ConfigURL().HomConsultaNFSe, QStringLiteral("https://proprio/r"));
         }},
        {"modelos com as chaves 1, 2 e 4", "ABRASFv2", "[Recepcionar]\nTexto1=<a>\nTexto2=<b>\nTexto4=<d>\n",
         [](const TGeralConfNFSe &g) {
             // The numbered keys are read from 1 until one is missing. Texto3 does not exist, so
             // reading ends there and <d> is never reached.
             EXPECT_EQ(g.ConfigEnvelope().Recepcionar.Envelope, QStringLiteral("<a><b>"));
         }},
        {"FIM na primeira chave, fim minusculo faz parte", "ABRASFv2",
         "[CabecalhoMsg]\nTexto1=FIM\nTexto2=<x>\n[DadosSenha]\nTexto1=a\nTexto2=fim\nTexto3=FIM\nTexto4=b\n",
         [](const TGeralConfNFSe &g) {
             // The word FIM ends the reading even when it is the first value, which gives an empty
             // template.
             EXPECT_TRUE(g.ConfigEnvelope().CabecalhoMsg.isEmpty());
             // a and fim are joined without a separator, the upper-case FIM stops the reading, and
             // the b after it is left out.
             EXPECT_EQ(g.ConfigGeral().DadosSenha, QStringLiteral("afim"));
         }},
        {"valor de modelo com brancos na frente", "ABRASFv2", "[RetornoNFSe]\nTexto1=  <a>\nTexto2= <b> \n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigGeral().RetornoNFSe, QStringLiteral("  <a> <b> ")); }},
        {"NameSpace do municipio preenchido", "ABRASFv2",
         "[NameSpace]\nProducao=comum\nProducao_9900001=proprio/%NomeURL_P%\nHomologacao=h/%NomeURL_H%\n",
         [url](const TGeralConfNFSe &g) {
             // The municipality's key wins over the common one, and the placeholder is replaced in
             // it as it is in addresses. Here the name stands alone, without https.
             EXPECT_EQ(g.ConfigNameSpace().Producao, QStringLiteral("proprio/") + url);
             EXPECT_EQ(g.ConfigNameSpace().Homologacao, QStringLiteral("h/") + url);
         }},
        {"NameSpace do municipio vazio", "ABRASFv2", "[NameSpace]\nProducao_9900001=\nProducao=comum\n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigNameSpace().Producao, QStringLiteral("comum")); }},
        {"NameSpace do municipio ausente", "ABRASFv2", "[NameSpace]\nProducao=comum\n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigNameSpace().Producao, QStringLiteral("comum")); }},
        {"NameSpace do XML: o do municipio como escrito, o comum aparado", "ABRASFv2",
         "[XML]\nNameSpace=  comum  \nNameSpace_9900001= proprio \n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigXML().NameSpace, QStringLiteral(" proprio ")); }},
        {"NameSpace comum do XML aparado", "ABRASFv2", "[XML]\nNameSpace=  comum  \n",
         [](const TGeralConfNFSe &g) { EXPECT_EQ(g.ConfigXML().NameSpace, QStringLiteral("comum")); }},
        {"LinkNFSe com sete asteriscos le a chave do municipio", "ABRASFv2",
         "[LinkNFSe]\nProducao=*******\nProducao_9900001=https://%NomeURL_P%/ver\nHomologacao=\n"
         "Homologacao_9900001=nao\n",
         [https](const TGeralConfNFSe &g) {
             // Exactly the seven asterisks send the loader to the key that carries the
             // municipality's code, where the placeholder is then replaced.
             EXPECT_EQ(g.ConfigGeral().ProLinkNFSe, https + QStringLiteral("/ver"));
             // An empty common link is an answer of its own: it does not lead to the
             // municipality's key, so nao is never read.
             EXPECT_TRUE(g.ConfigGeral().HomLinkNFSe.isEmpty());
         }},
        {"booleanos True valem o padrao", "ABRASFv2",
         "[Geral]\nUseCertificado=True\n[Schemas]\nValidar=True\n[Assinar]\nRPS=-1\nLote=0\n"
         "[XML]\nCabecalho=1\n[Recepcionar]\nCabecalhoStr=True\nDadosStr=True\nIncluiEncodingCab=2\n",
         [](const TGeralConfNFSe &g) {
             // These values are read as numbers, and True is not one, so the default applies:
             // false for the certificate and true for the validation below.
             EXPECT_FALSE(g.ConfigGeral().UseCertificado);
             EXPECT_TRUE(g.ConfigSchemas().Validar);
             // A number other than 0 counts as true, here -1, and 2 further down. Only 0 switches
             // the flag off.
             EXPECT_TRUE(g.ConfigAssinar().RPS);
             EXPECT_FALSE(g.ConfigAssinar().Lote);
             EXPECT_TRUE(g.ConfigEnvelope().Recepcionar.CabecalhoStr); // default: XML Cabecalho
             EXPECT_FALSE(g.ConfigEnvelope().Recepcionar.DadosStr);    // default: XML Dados
             EXPECT_TRUE(g.ConfigEnvelope().Recepcionar.IncluiEncodingCab);
         }},
        {"ausente e vazio: padroes de cada operacao", "ABRASFv2",
         "[Schemas]\nValidar=0\n[Substituir]\nTagGrupo=\n[SoapAction]\nCancelar=\n",
         [](const TGeralConfNFSe &g) {
             const TConfigEnvelope &e = g.ConfigEnvelope();
             EXPECT_FALSE(g.ConfigSchemas().Validar);
             // The same rule as for addresses: a key present without a value stays empty, while an
             // absent one, as on the next line, gets the default of its operation.
             EXPECT_TRUE(e.Substituir.TagGrupo.isEmpty());
             EXPECT_EQ(e.Substituir.DocElemento, QStringLiteral("Pedido"));
             EXPECT_EQ(e.Substituir.InfElemento, QStringLiteral("InfPedidoCancelamento"));
             EXPECT_EQ(e.ConsURL.TagGrupo, QStringLiteral("ConsultarUrlVisualizacaoNfseEnvio"));
             EXPECT_EQ(e.Gerar.TagElemento, QStringLiteral("Rps"));
             // An absent action becomes an asterisk, which is not the same as the empty action of
             // the next check. Code that reads these has to tell the two apart.
             EXPECT_EQ(g.ConfigSoapAction().Gerar, QStringLiteral("*"));
             EXPECT_TRUE(g.ConfigSoapAction().Cancelar.isEmpty());
             EXPECT_EQ(g.Banco_H(), QStringLiteral("BANCO_DEMONSTRACAO"));
             EXPECT_TRUE(g.Banco_P().isEmpty());
         }},
        {"versoes da tabela de municipios antes das do provedor", "ABRASFv2",
         "[XML]\nVersaoDados=2.02\nVersaoAtrib=2.02\n",
         [](const TGeralConfNFSe &g) {
             // The city table has 9.99 and the provider file 2.02, and the table wins. VersaoAtrib
             // is missing from the table, so the provider file supplies it.
             EXPECT_EQ(g.ConfigXML().VersaoDados, QStringLiteral("9.99"));
             EXPECT_EQ(g.ConfigXML().VersaoAtrib, QStringLiteral("2.02"));
             // This value keeps its blanks, unlike the trimmed keys of the provider file.
             EXPECT_EQ(g.Banco_H(), QStringLiteral(" banco "));
         },
         {{QStringLiteral("VersaoDados"), QStringLiteral("9.99")}, {QStringLiteral("Banco_H"), QStringLiteral(" banco ")}}},
        {"esquemas do municipio pela chave Cabecalho", "ABRASFv2",
         "[Schemas]\nCabecalho=c.xsd\nServicoEnviar=e.xsd\nCabecalho_9900001=cm.xsd\nDefTipos=t.xsd\n",
         [](const TGeralConfNFSe &g) {
             EXPECT_EQ(g.ConfigSchemas().Cabecalho, QStringLiteral("cm.xsd"));
             // The presence of Cabecalho_9900001 switches the schema names to the municipality's
             // keys. ServicoEnviar has none and so ends up empty instead of using e.xsd, while
             // DefTipos on the next line still comes from the common key.
             EXPECT_TRUE(g.ConfigSchemas().ServicoEnviar.isEmpty());
             EXPECT_EQ(g.ConfigSchemas().DefTipos, QStringLiteral("t.xsd"));
         }},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A folder per case, since many cases write the same file name and would otherwise see
        // each other's files.
        const QString p = pasta(QStringLiteral("caso%1").arg(++n));
        TMunicipioTeste m{kCodigo, QLatin1String(c.provedor), QStringLiteral("Cidade"), QStringLiteral("SP"),
                          c.cidade};
        GravarCidades(p, {m}, kPorta);
        GravarTexto(p + QLatin1Char('/') + QLatin1String(c.provedor) + QStringLiteral(".ini"),
                    QString::fromUtf8(c.arquivo));
        // A file the exception's provider name must not lead to.
        GravarTexto(p + QStringLiteral("/Ginfes.ini"), QStringLiteral("[XML]\nNameSpace=ginfes\n"));
        // A new configuration per case, because a load can leave values of an earlier one in
        // place.
        TConfiguracoesNFSe conf;
        apontar(conf, p);
        // Setting the code is what runs the load, so the paths must already be in place at this
        // point.
        conf.Geral().setCodigoMunicipio(kCodigo);
        c.confere(conf.Geral());
    }
}

// Each failure, with what it leaves; the configuration had loaded another
// municipality before, whose provider parameters must stay.
TEST_F(ConfNFSeTest, FalhasEOQueFica)
{
    const QString p = pasta(QStringLiteral("parametros"));
    QList<TMunicipioTeste> municipios = MunicipiosPadrao();
    // Two rows that fail at different steps: the first names a provider that does not exist, the
    // second a known provider whose file is not written.
    municipios << TMunicipioTeste{9900011, QStringLiteral("Inexistente"), QStringLiteral("Sem Provedor"),
                                  QStringLiteral("PR"), {}}
               << TMunicipioTeste{9900012, QStringLiteral("Betha"), QStringLiteral("Sem Arquivo"),
                                  QStringLiteral("SC"), {}};
    GravarCidades(p, municipios, kPorta);
    // The only provider file in the folder, which is what makes the Betha row fail.
    GravarProvedor(p, QStringLiteral("ABRASFv2"));

    struct Caso
    {
        const char *nome;
        int codigo;
        // The path has to be emptied after the first load, which needs it, so this is a flag and
        // not a folder.
        bool semCidades; // PathIniCidades emptied: the program's folder has no table
        QString mensagem;
        TnfseProvedor provedor;
        QString municipio;
    };
    // The later the failure, the more of the new municipality is in place. Without the table,
    // provider and name remain those of the first load. A code not in the table clears both. An
    // unknown provider leaves the new name without a provider, with the same message as a missing
    // code. A missing provider file leaves both new.
    const Caso casos[] = {
        {"Cidades.ini ausente", 9900002, true,
         QStringLiteral("Arquivo de Parâmetro não encontrado: ") + pastaPrograma() + QStringLiteral("Cidades.ini"),
         proABRASFv2, QStringLiteral("Municipio Abrasf Dois")},
        {"codigo fora da tabela", 1234567, false,
         QStringLiteral("Código do Municipio [1234567] não Encontrado."), proNenhum, QString()},
        {"provedor desconhecido", 9900011, false,
         QStringLiteral("Código do Municipio [9900011] não Encontrado."), proNenhum, QStringLiteral("Sem Provedor")},
        {"arquivo do provedor ausente", 9900012, false,
         QStringLiteral("Arquivo de Parâmetro não encontrado: ") + p + QStringLiteral("/Betha.ini"), proBetha,
         QStringLiteral("Sem Arquivo")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TConfiguracoesNFSe conf;
        TGeralConfNFSe &g = conf.Geral();
        apontar(conf, p);
        g.setCodigoMunicipio(kCodigo);
        const QStringList antes = enderecos(g.ConfigURL());
        // A copy and not a reference, which would follow the settings and make the later
        // comparison pass whatever the second load did.
        const TConfigEnvelope envelopeAntes = g.ConfigEnvelope();
        // The first load must have given real addresses, otherwise finding them unchanged would
        // mean nothing.
        ASSERT_FALSE(antes.first().isEmpty());
        if (c.semCidades)
            g.PathIniCidades.clear();

        EXPECT_EQ(mensagemDe([&] { g.setCodigoMunicipio(c.codigo); }), c.mensagem);
        // The new code is stored before the load and stays after the failure. From then on it does
        // not match the addresses, which still belong to the first municipality.
        EXPECT_EQ(g.CodigoMunicipio(), c.codigo);
        EXPECT_EQ(g.Provedor(), c.provedor);
        EXPECT_EQ(g.xMunicipio(), c.municipio);
        // The provider parameters are untouched in all four cases, including the two that reset
        // the provider to none.
        EXPECT_EQ(enderecos(g.ConfigURL()), antes);
        EXPECT_EQ(g.ConfigEnvelope().Recepcionar.Envelope, envelopeAntes.Recepcionar.Envelope);
        // The loader replaces the empty path with the program's folder before it looks for the
        // table, so the change outlives the failure.
        if (c.semCidades)
            EXPECT_EQ(g.PathIniCidades, pastaPrograma());
        else
            EXPECT_EQ(g.Banco_H(), QStringLiteral("BANCO_DEMONSTRACAO"));
    }
}

// The test envelope and the test action belong to the loads that read them; a
// later load that skips them leaves them.
TEST_F(ConfNFSeTest, SegundaCargaGuardaOTesteQueNaoLe)
{
    const QString p = pasta(QStringLiteral("parametros"));
    GravarTodos(p, kPorta);
    // Written after GravarTodos so that it replaces the ABRASFv2 file that call produced. An
    // action key with the municipality's code is present, and Teste has only the common form.
    GravarTexto(p + QStringLiteral("/ABRASFv2.ini"),
                QStringLiteral("[SoapAction]\nTeste=nao-lido\nRecepcionar_9900001=proprio\n"
                               "[Teste]\nTexto1=<nao-lido/>\n"));
    TConfiguracoesNFSe conf;
    apontar(conf, p);
    TGeralConfNFSe &g = conf.Geral();
    // The SP template is the one with a test envelope, so it has to be loaded first to have
    // something that can stay behind.
    g.setCodigoMunicipio(MunicipioDoModelo(QStringLiteral("SP")).Codigo);
    // Both values are copied, since the second load works on the same configuration.
    const TParamEnvelope testeSP = g.ConfigEnvelope().Teste;
    const QString acaoSP = g.ConfigSoapAction().Teste;
    ASSERT_TRUE(testeSP.Envelope.contains(QLatin1String("TesteEnvioLoteRps")));
    ASSERT_EQ(testeSP.TagGrupo, QStringLiteral("PedidoEnvioLoteRPS"));
    ASSERT_FALSE(acaoSP.isEmpty());

    g.setCodigoMunicipio(kCodigo);
    EXPECT_EQ(g.ConfigSoapAction().Recepcionar, QStringLiteral("proprio"));
    // With an action of its own for the municipality, the group is read with the code in the key.
    // ConsSit has no such key and gets the asterisk.
    EXPECT_EQ(g.ConfigSoapAction().ConsSit, QStringLiteral("*"));
    // The text nao-lido was in the file, so finding the SP action again proves that the key was
    // skipped and not merely absent.
    EXPECT_EQ(g.ConfigSoapAction().Teste, acaoSP);
    EXPECT_EQ(g.ConfigEnvelope().Teste.Envelope, testeSP.Envelope);
    EXPECT_EQ(g.ConfigEnvelope().Teste.TagGrupo, testeSP.TagGrupo);
    // Only the test entries are kept. The other envelopes are loaded anew, and as the new file has
    // no Recepcionar section this one is empty, not the one of SP.
    EXPECT_TRUE(g.ConfigEnvelope().Recepcionar.Envelope.isEmpty());
}

// Files written where names ignore case are found; a missing one is reported
// by the name tried first.
TEST_F(ConfNFSeTest, NomesDeArquivoEmMinusculas)
{
    const QString p = pasta(QStringLiteral("minusculas"));
    // The last argument overrides the file name, so that the table exists only in lower case.
    GravarCidades(p, {MunicipioDoModelo(QStringLiteral("ABRASFv2"))}, kPorta, QStringLiteral("cidades.ini"));
    GravarProvedor(p, QStringLiteral("ABRASFv2"), QStringLiteral("abrasfv2.ini"));
    TConfiguracoesNFSe conf;
    apontar(conf, p);
    conf.Geral().setCodigoMunicipio(kCodigo);
    EXPECT_EQ(conf.Geral().Provedor(), proABRASFv2);
    // An address can only come from the provider file, so this shows that its lower-case name was
    // found too.
    EXPECT_FALSE(conf.Geral().ConfigURL().HomRecepcaoLoteRPS.isEmpty());

    QFile::remove(p + QStringLiteral("/abrasfv2.ini"));
    // Loads again with the code already set. The message has the spelling of the city table,
    // ABRASFv2.ini, and not the lower-case name that existed before.
    EXPECT_EQ(mensagemDe([&] { conf.Geral().CarregarParametrosMunicipio(); }),
              QStringLiteral("Arquivo de Parâmetro não encontrado: ") + p + QStringLiteral("/ABRASFv2.ini"));
}

// Every template loads and points every address at the loopback port.
TEST_F(ConfNFSeTest, TodosOsModelosCarregam)
{
    // The expected results for one template. The template's name also has to come back as the
    // provider's text name.
    struct Esperado
    {
        const char *modelo;
        TnfseProvedor provedor;
        const char *layout;
    };
    // Ginfes and ISSFortaleza share provider and layout and differ only in name and file, so the
    // name is needed to tell them apart.
    const Esperado esperados[] = {
        {"ABRASFv2", proABRASFv2, "ABRASFv2"}, {"Centi", proCenti, "ABRASFv2"}, {"EL", proEL, "EL"},
        {"Ginfes", proGINFES, "ABRASFv1"},     {"IPM", proIPM, "IPM"},          {"ISSFortaleza", proGINFES, "ABRASFv1"},
        {"SP", proSP, "SP"},
    };
    QStringList modelos;
    for (const Esperado &e : esperados)
        modelos << QLatin1String(e.modelo);
    ASSERT_EQ(Modelos(), modelos); // a new template gets its row here

    const QString p = pasta(QStringLiteral("modelos"));
    GravarTodos(p, kPorta);
    // The slash at the end keeps a port that merely begins with the same digits from matching.
    const QString base = QStringLiteral("https://") + NomeURL(kPorta) + QLatin1Char('/');
    for (const Esperado &e : esperados) {
        SCOPED_TRACE(e.modelo);
        // Checked on the template before any replacement: a plain http address would otherwise
        // show up only as a wrong beginning further down.
        EXPECT_FALSE(TextoModelo(QLatin1String(e.modelo)).contains(QLatin1String("http://%NomeURL")));
        TConfiguracoesNFSe conf;
        apontar(conf, p);
        TGeralConfNFSe &g = conf.Geral();
        g.setCodigoMunicipio(MunicipioDoModelo(QLatin1String(e.modelo)).Codigo);
        EXPECT_EQ(g.Provedor(), e.provedor);
        EXPECT_EQ(g.xProvedor(), QLatin1String(e.modelo));
        EXPECT_EQ(g.ConfigXML().Layout, QLatin1String(e.layout));
        // Covers all 24 addresses, so an address left empty or pointing elsewhere in either
        // environment is caught.
        for (const QString &endereco : enderecos(g.ConfigURL()))
            EXPECT_TRUE(endereco.startsWith(base)) << s(endereco);
        for (const QString &link : {g.ConfigGeral().ProLinkNFSe, g.ConfigGeral().HomLinkNFSe})
            EXPECT_TRUE(link.startsWith(base)) << s(link);
        const TConfigEnvelope &env = g.ConfigEnvelope();
        // A provider receives notes in batches or one by one, so one of the two envelopes is
        // enough. Only having neither is a failure.
        EXPECT_FALSE(env.Recepcionar.Envelope.isEmpty() && env.Gerar.Envelope.isEmpty());
        // Works in both directions: SP must have a test envelope and the other templates must not.
        EXPECT_EQ(env.Teste.Envelope.isEmpty(), e.provedor != proSP);
        EXPECT_FALSE(g.ConfigGrupoMsgRet().GrupoMsg.isEmpty());
    }
}

} // namespace
