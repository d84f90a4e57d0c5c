// The settings tree of a fiscal-document component: defaults, write rules,
// forwarding to the facade, copies, INI files and the output folders.
#include "radudfe.h"
#include "radudfeconfiguracoes.h"
#include "radudfeexception.h"
#include "testutil.h"
#include "vx_inidocument.h"
#include "vx_inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Gives the key names of a section in the order the document returns them. The cut is at the first
// "=", so a value that has that sign in it does no harm.
QStringList chaves(const TVXIniDocument &ini, const QString &secao)
{
    QStringList r;
    for (const QString &linha : ini.sectionValues(secao))
        r << linha.section(QLatin1Char('='), 0, 0);
    return r;
}

} // namespace

// Builds the tree without an owner and checks each group as it comes. The INI and copy tests lean
// on these values, since a setting that is not carried over shows up there as its default.
TEST(DFeConfiguracoes, PadroesDosGrupos)
{
    TConfiguracoes c;
    EXPECT_EQ(c.Owner(), nullptr);
    // Without an owner there is no facade to pass values to. The setters must cope with that,
    // because most tests here use a tree of this kind.
    EXPECT_EQ(c.SSL(), nullptr);
    EXPECT_TRUE(c.SessaoIni.isEmpty());
    EXPECT_TRUE(c.ChaveCryptINI.isEmpty());

    const TGeralConf &g = c.Geral();
    // libNone goes with "none" in all three parts below it; a mixed set would read as libCustom.
    EXPECT_EQ(g.SSLLib(), libNone);
    EXPECT_EQ(g.SSLCryptLib(), cryNone);
    EXPECT_EQ(g.SSLHttpLib(), httpNone);
    EXPECT_EQ(g.SSLXmlSignLib(), xsNone);
    EXPECT_EQ(g.FormaEmissao, teNormal);
    EXPECT_EQ(g.FormaEmissaoCodigo(), 1);
    EXPECT_TRUE(g.Salvar);
    EXPECT_TRUE(g.ExibirErroSchema);
    EXPECT_EQ(g.FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    EXPECT_TRUE(g.RetirarAcentos);
    EXPECT_TRUE(g.RetirarEspacos);
    EXPECT_FALSE(g.IdentarXML);
    EXPECT_TRUE(g.ValidarDigest);

    const TWebServicesConf &w = c.WebServices();
    EXPECT_FALSE(w.Visualizar);
    EXPECT_EQ(w.UF(), "SP");
    // The numeric code follows the state's letters: 35 belongs to SP. It is derived, so there is
    // no setter to check.
    EXPECT_EQ(w.UFCodigo(), 35);
    EXPECT_EQ(w.Ambiente, taHomologacao);
    EXPECT_EQ(w.AmbienteCodigo(), 2);
    EXPECT_EQ(w.AguardarConsultaRet, 0u);
    EXPECT_EQ(w.Tentativas(), 5);
    EXPECT_EQ(w.IntervaloTentativas(), 1000u);
    EXPECT_FALSE(w.AjustaAguardaConsultaRet);
    EXPECT_FALSE(w.Salvar);
    EXPECT_TRUE(w.Params().isEmpty());
    EXPECT_EQ(w.TimeOut(), 5000);
    EXPECT_FALSE(w.TimeOutPorThread());
    EXPECT_EQ(w.QuebradeLinha, "|");
    EXPECT_EQ(w.TimeZoneConf.ModoDeteccao(), tzSistema);
    EXPECT_EQ(w.SSLType(), LT_TLSv1_2);
    EXPECT_EQ(w.ResourceName, "RUVaReravudo");

    EXPECT_TRUE(c.Certificados().VerificarValidade);
    EXPECT_TRUE(c.Certificados().Senha().isEmpty());

    const TArquivosConf &a = c.Arquivos();
    // The folder settings end with a slash, which GetDirConfig does not add. IniServicos below is
    // a file name and has none.
    EXPECT_EQ(a.PathSalvar(), GetDirConfig("Docs") + "/");
    EXPECT_EQ(a.PathSchemas(), GetDirConfig("Schemas") + "/");
    // The default name is ResourceName plus ".ini", so it changes when that name does.
    EXPECT_EQ(a.IniServicos(), GetDirConfig("RUVaReravudo.ini"));
    EXPECT_TRUE(a.Salvar);
    // Joined in one check: any flag that starts as true makes the whole expression true and fails
    // it.
    EXPECT_FALSE(a.AdicionarLiteral || a.SepararPorCNPJ || a.SepararPorIE || a.SepararPorModelo ||
                 a.SepararPorAno || a.SepararPorMes() || a.SepararPorDia());
    EXPECT_TRUE(a.OrdenacaoPath.empty());

    EXPECT_EQ(c.RespTec().IdCSRT, 0);
    EXPECT_TRUE(c.RespTec().CSRT.isEmpty());
}

TEST(DFeConfiguracoes, RegrasDeEscrita)
{
    TConfiguracoes c;
    TWebServicesConf &w = c.WebServices();
    struct CasoUF
    {
        const char *valor;
        const char *uf;
        int codigo;
    };
    // The cases share one object and their order matters, because a refused value keeps the one
    // before it. "XX" and the empty text leave SP, and "EX" leaves DF. Case and outer blanks are
    // forgiven, so "rs " is taken as RS.
    for (const CasoUF &caso : {CasoUF{"sp", "SP", 35},
                               {"XX", "SP", 35},
                               {"", "SP", 35},
                               {"RS", "RS", 43},
                               {"rs ", "RS", 43},
                               {"DF", "DF", 53},
                               {"EX", "DF", 53}}) {
        w.setUF(caso.valor);
        EXPECT_EQ(w.UF(), caso.uf) << caso.valor;
        EXPECT_EQ(w.UFCodigo(), caso.codigo) << caso.valor;
    }

    // Zero and negative counts leave 5 in place, and 1 is the lowest value accepted here.
    w.setTentativas(0);
    EXPECT_EQ(w.Tentativas(), 5);
    w.setTentativas(-3);
    EXPECT_EQ(w.Tentativas(), 5);
    w.setTentativas(1);
    EXPECT_EQ(w.Tentativas(), 1);
    // 500 is under the minimum and the interval remains 1000. It goes up to 1500 before 1000 is
    // set again, so the last check shows that the limit itself is accepted and not just left over.
    w.setIntervaloTentativas(500);
    EXPECT_EQ(w.IntervaloTentativas(), 1000u);
    w.setIntervaloTentativas(1500);
    EXPECT_EQ(w.IntervaloTentativas(), 1500u);
    w.setIntervaloTentativas(1000);
    EXPECT_EQ(w.IntervaloTentativas(), 1000u);
    w.Ambiente = taProducao;
    EXPECT_EQ(w.AmbienteCodigo(), 1);

    TGeralConf &g = c.Geral();
    // The code is not the position in the enum but the number of the emission type: 6 here, and 1
    // for teNormal.
    g.FormaEmissao = teSVCAN;
    EXPECT_EQ(g.FormaEmissaoCodigo(), 6);
    // A format without a known marker would give alerts that say nothing, so the default is used.
    // One marker is enough, as "%MSG%" shows, and clearing the text brings the default back.
    g.setFormatoAlerta("sem marcador nenhum");
    EXPECT_EQ(g.FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    g.setFormatoAlerta("%MSG%");
    EXPECT_EQ(g.FormatoAlerta(), "%MSG%");
    g.setFormatoAlerta("");
    EXPECT_EQ(g.FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");

    // Blanks are removed wherever they are and letters become capitals, so a serial number pasted
    // in pairs compares equal to one typed without spaces.
    c.Certificados().setNumeroSerie(" 0a 1b  2c ");
    EXPECT_EQ(c.Certificados().NumeroSerie(), "0A1B2C");
    // The length is given because the password has a zero byte inside, where a plain C string
    // would end. The byte E9 alone is not valid UTF-8, so a detour through text would damage it
    // too.
    c.Certificados().setSenha(QByteArray("s\xe9nha\x00!", 7));
    EXPECT_EQ(c.Certificados().Senha(), QByteArray("s\xe9nha\x00!", 7));

    TArquivosConf &a = c.Arquivos();
    // A day folder needs its month: turning the day on turns the month on, and turning the month
    // off takes the day with it. Turning the month on again does not bring the day back.
    a.setSepararPorDia(true);
    EXPECT_TRUE(a.SepararPorMes());
    a.setSepararPorMes(false);
    EXPECT_FALSE(a.SepararPorDia());
    a.setSepararPorMes(true);
    EXPECT_FALSE(a.SepararPorDia());

    // Outer blanks are cut and the slash is added once. An empty path means the default folder,
    // not the current one.
    a.setPathSalvar("  /tmp/xml  ");
    EXPECT_EQ(a.PathSalvar(), "/tmp/xml/");
    a.setPathSalvar("");
    EXPECT_EQ(a.PathSalvar(), GetDirConfig("Docs") + "/");
    // The default is worked out when the empty value is set, so ResourceName must be changed
    // first.
    c.WebServices().ResourceName = "Outro";
    a.setIniServicos("");
    EXPECT_EQ(a.IniServicos(), GetDirConfig("Outro.ini"));
}

TEST(DFeConfiguracoes, PresetsDaBibliotecaSSL)
{
    struct Caso
    {
        TSSLLib lib;
        TSSLCryptLib crypt;
        TSSLHttpLib http;
        TSSLXmlSignLib xml;
    };
    TConfiguracoes c;
    TGeralConf &g = c.Geral();
    // One object goes through the presets in turn, so each row must overwrite all three parts of
    // the row before. The last row returns everything to "none", the starting point of the next
    // step.
    for (const Caso &caso : {Caso{libOpenSSL, cryOpenSSL, httpOpenSSL, xsXmlSec},
                             {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
                             {libCapicomDelphiSoap, cryCapicom, httpIndy, xsMsXmlCapicom},
                             {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
                             {libNone, cryNone, httpNone, xsNone}}) {
        g.setSSLLib(caso.lib);
        EXPECT_EQ(g.SSLLib(), caso.lib);
        EXPECT_EQ(g.SSLCryptLib(), caso.crypt);
        EXPECT_EQ(g.SSLHttpLib(), caso.http);
        EXPECT_EQ(g.SSLXmlSignLib(), caso.xml);
    }

    // Setting the three one by one finds the preset; a lone change is custom.
    g.setSSLCryptLib(cryWinCrypt);
    g.setSSLHttpLib(httpWinHttp);
    g.setSSLXmlSignLib(xsLibXml2);
    EXPECT_EQ(g.SSLLib(), libWinCrypt);
    // Signing and encryption still fit libWinCrypt but the HTTP part does not. No row has this
    // mix, so the library reads as libCustom.
    g.setSSLHttpLib(httpOpenSSL);
    EXPECT_EQ(g.SSLLib(), libCustom);

    // libCustom keeps the three as they are.
    g.setSSLLib(libCustom);
    EXPECT_EQ(g.SSLLib(), libCustom);
    EXPECT_EQ(g.SSLCryptLib(), cryWinCrypt);
    EXPECT_EQ(g.SSLHttpLib(), httpOpenSSL);
    EXPECT_EQ(g.SSLXmlSignLib(), xsLibXml2);
}

// With a component as owner, each setter must also write to the facade. The checks therefore read
// from dfe.SSL() and not from the settings.
TEST(DFeConfiguracoes, ValoresRepassadosAoComponente)
{
    TRADuDFe dfe;
    TConfiguracoes &c = dfe.Configuracoes();
    EXPECT_EQ(c.Owner(), &dfe);
    EXPECT_EQ(c.SSL(), &dfe.SSL());

    // One call on the settings changes three values on the facade, the same three the preset table
    // gives.
    c.Geral().setSSLLib(libOpenSSL);
    EXPECT_EQ(dfe.SSL().SSLCryptLib(), cryOpenSSL);
    EXPECT_EQ(dfe.SSL().SSLHttpLib(), httpOpenSSL);
    EXPECT_EQ(dfe.SSL().SSLXmlSignLib(), xsXmlSec);

    TWebServicesConf &w = c.WebServices();
    w.setProxyHost("proxy.local");
    w.setProxyPort("3128");
    w.setProxyUser("usuario");
    w.setProxyPass("segredo");
    w.setTimeOut(12000);
    w.setTimeOutPorThread(true);
    w.setSSLType(LT_TLSv1_3);
    EXPECT_EQ(dfe.SSL().ProxyHost, "proxy.local");
    EXPECT_EQ(dfe.SSL().ProxyPort, "3128");
    EXPECT_EQ(dfe.SSL().ProxyUser, "usuario");
    EXPECT_EQ(dfe.SSL().ProxyPass, "segredo");
    EXPECT_EQ(dfe.SSL().TimeOut, 12000);
    EXPECT_TRUE(dfe.SSL().TimeOutPorThread);
    EXPECT_EQ(dfe.SSL().SSLType, LT_TLSv1_3);

    TCertificadosConf &cert = c.Certificados();
    cert.setArquivoPFX("/tmp/empresa.pfx");
    EXPECT_EQ(dfe.SSL().ArquivoPFX(), "/tmp/empresa.pfx");
    // The facade gets the cleaned value, "ABCD", and not the text as typed, so both sides hold the
    // same serial number.
    cert.setNumeroSerie("ab cd");
    EXPECT_EQ(dfe.SSL().NumeroSerie(), "ABCD");
    cert.setSenha("1234");
    EXPECT_EQ(dfe.SSL().Senha(), "1234");
    cert.setDadosPFX("PFX");
    EXPECT_EQ(dfe.SSL().DadosPFX(), "PFX");
    cert.setURLPFX("https://127.0.0.1/cert.pfx");
    EXPECT_EQ(dfe.SSL().URLPFX(), "https://127.0.0.1/cert.pfx");
}

TEST(DFeConfiguracoes, DonoPrecisaSerComponenteFiscal)
{
    QObject outro;
    try {
        TConfiguracoes c(&outro);
        // Reached only if the constructor accepts a plain QObject as its owner. The exception
        // raised in its place must carry the exact text checked below.
        FAIL() << "aceitou um dono que não é TRADuDFe";
    } catch (const VOVUrURaZazerurar &e) {
        EXPECT_EQ(e.message(), "Owner de TConfiguracoes deve ser do tipo TRADuDFe");
    }
}

TEST(DFeConfiguracoes, AssignCopiaTudo)
{
    // The source is given values that differ from the defaults in each group. A field that Assign
    // forgets then keeps its default in the copy and is noticed.
    TConfiguracoes de;
    de.Geral().setSSLLib(libWinCrypt);
    de.Geral().FormaEmissao = teContingencia;
    de.Geral().IdentarXML = true;
    de.WebServices().setUF("MG");
    de.WebServices().Ambiente = taProducao;
    de.WebServices().setProxyPass("p");
    de.WebServices().setParams({"[NFe_MG_P]", "Usar=NFe_SVRS_P"});
    de.WebServices().ResourceName = "DIReVUdUvizeduz";
    de.WebServices().TimeZoneConf.setModoDeteccao(tzManual);
    de.WebServices().TimeZoneConf.setTimeZoneStr("-04:00");
    de.Certificados().setNumeroSerie("ff");
    de.Certificados().setSenha("senha");
    de.Arquivos().setPathSalvar("/tmp/a");
    // Turns the month on as well, so the copy is checked for both flags.
    de.Arquivos().setSepararPorDia(true);
    de.Arquivos().OrdenacaoPath = {{opLiteral}, {opCNPJ}};
    de.Arquivos().DownloadDFe = {"/tmp/down", true};
    de.RespTec().IdCSRT = 7;
    de.RespTec().CSRT = "csrt";

    TConfiguracoes para;
    para.Assign(de);
    EXPECT_EQ(para.Geral().SSLLib(), libWinCrypt);
    EXPECT_EQ(para.Geral().FormaEmissao, teContingencia);
    EXPECT_TRUE(para.Geral().IdentarXML);
    // 31 is the code of MG. Checking the code and not the letters shows that the derived value is
    // right in the copy too.
    EXPECT_EQ(para.WebServices().UFCodigo(), 31);
    EXPECT_EQ(para.WebServices().Ambiente, taProducao);
    EXPECT_EQ(para.WebServices().ProxyPass(), "p");
    EXPECT_EQ(para.WebServices().Params(), de.WebServices().Params());
    EXPECT_EQ(para.WebServices().ResourceName, "DIReVUdUvizeduz");
    EXPECT_EQ(para.WebServices().TimeZoneConf.TimeZoneStr(), "-04:00");
    EXPECT_EQ(para.Certificados().NumeroSerie(), "FF");
    EXPECT_EQ(para.Certificados().Senha(), "senha");
    EXPECT_EQ(para.Arquivos().PathSalvar(), "/tmp/a/");
    EXPECT_TRUE(para.Arquivos().SepararPorMes());
    EXPECT_TRUE(para.Arquivos().SepararPorDia());
    // A fatal check, since the next line reads the first element.
    ASSERT_EQ(para.Arquivos().OrdenacaoPath.size(), 2u);
    EXPECT_EQ(para.Arquivos().OrdenacaoPath[0].Item, opLiteral);
    EXPECT_EQ(para.Arquivos().DownloadDFe.PathDownload, "/tmp/down");
    EXPECT_EQ(para.RespTec().IdCSRT, 7);
    EXPECT_EQ(para.RespTec().CSRT, "csrt");
}

TEST(DFeConfiguracoes, GravarELerIni)
{
    auto pasta = testutil::tempDir();
    const QString arquivo = pasta->path() + "/config.ini";

    TConfiguracoes de;
    // SessaoIni names the section for this program's own settings, and ChaveCryptINI is the key
    // the secrets are encrypted with. Both are needed before writing and, with the same values,
    // before reading.
    de.SessaoIni = "NFe";
    de.ChaveCryptINI = "chave-do-programa";
    // The preset itself is not written. The file gets its three parts, and the reader finds
    // libOpenSSL again from them.
    de.Geral().setSSLLib(libOpenSSL);
    de.Geral().FormaEmissao = teOffLine;
    de.Geral().Salvar = false;
    de.Geral().setFormatoAlerta("%TAG% - %MSG%");
    de.Geral().ValidarDigest = false;
    TWebServicesConf &w = de.WebServices();
    w.Visualizar = true;
    w.setUF("RS");
    w.Ambiente = taProducao;
    w.setProxyHost("proxy.local");
    w.setProxyPort("8080");
    // An accent on purpose, to show that text outside ASCII survives the trip through the file.
    w.setProxyUser(u("joão"));
    w.setProxyPass("SenhaDoProxy");
    w.AguardarConsultaRet = 3000;
    w.setTentativas(9);
    w.setIntervaloTentativas(2500);
    w.AjustaAguardaConsultaRet = true;
    w.Salvar = true;
    w.setTimeOut(30000);
    w.setTimeOutPorThread(true);
    w.QuebradeLinha = ";";
    w.TimeZoneConf.setModoDeteccao(tzManual);
    w.TimeZoneConf.setTimeZoneStr("-05:00");
    w.setSSLType(LT_TLSv1_1);
    TCertificadosConf &cert = de.Certificados();
    cert.setArquivoPFX("/certs/empresa.pfx");
    cert.setNumeroSerie("12ab");
    cert.setSenha("SenhaDoCertificado");
    cert.VerificarValidade = false;
    TArquivosConf &a = de.Arquivos();
    a.setPathSalvar("/dados/xml");
    a.setPathSchemas("/dados/schemas");
    a.setIniServicos("/dados/servicos.ini");
    a.Salvar = false;
    a.AdicionarLiteral = true;
    a.SepararPorCNPJ = true;
    a.SepararPorModelo = true;
    a.setSepararPorDia(true);
    a.DownloadDFe = {"/dados/down", true};
    de.RespTec().IdCSRT = 2;
    de.RespTec().CSRT = "CodigoCSRTSecreto";

    TVXIniDocument ini;
    // GravarIni fills a document in memory and saveToFile puts it on disk. The checks then work on
    // the file read back, not on the document just filled.
    de.GravarIni(ini);
    ini.saveToFile(arquivo);

    const TVXIniDocument lido = TVXIniDocument::fromFile(arquivo);
    EXPECT_EQ(lido.sections(), QStringList({"DFe", "NFe", "Proxy"}));
    // The key lists fix the file format: a renamed or moved key would stop existing files from
    // being read. Settings without a value are written too, such as URLPFX and DadosPFX, which
    // this test leaves empty.
    EXPECT_EQ(chaves(lido, "DFe"), QStringList({"SSLCryptLib", "SSLHttpLib", "SSLXmlSignLib", "UF",
                                                "TimeZone.Modo", "TimeZone.Str", "URLPFX", "ArquivoPFX",
                                                "DadosPFX", "NumeroSerie", "Senha", "VerificarValidade"}));
    EXPECT_EQ(chaves(lido, "Proxy"), QStringList({"Servidor", "Porta", "Usuario", "Senha"}));
    // Three groups share this section and each has a setting called Salvar, so the keys carry a
    // suffix: SalvarGer, SalvarWS and SalvarArq. Without it they would overwrite one another.
    EXPECT_EQ(chaves(lido, "NFe"), QStringList({"FormaEmissao",
                                                "SalvarGer",
                                                "ExibirErroSchema",
                                                "FormatoAlerta",
                                                "RetirarAcentos",
                                                "RetirarEspacos",
                                                "IdentarXML",
                                                "ValidarDigest",
                                                "Visualizar",
                                                "Ambiente",
                                                "AguardarConsultaRet",
                                                "Tentativas",
                                                "IntervaloTentativas",
                                                "AjustaAguardaConsultaRet",
                                                "SalvarWS",
                                                "Timeout",
                                                "TimeoutPorThread",
                                                "QuebradeLinha",
                                                "SSLType",
                                                "PathSalvar",
                                                "PathSchemas",
                                                "IniServicos",
                                                "SalvarArq",
                                                "AdicionarLiteral",
                                                "SepararPorCNPJ",
                                                "SepararPorIE",
                                                "SepararPorModelo",
                                                "SepararPorAno",
                                                "SepararPorMes",
                                                "SepararPorDia",
                                                "Download.PathDownload",
                                                "Download.SepararPorNome",
                                                "IdCSRT",
                                                "CSRT"}));
    // Production is stored as 0, the position in the enum, while AmbienteCodigo gives 1 for the
    // same value. Mixing the two up would change the environment of a saved configuration.
    EXPECT_EQ(lido.readString("NFe", "Ambiente"), "0");
    EXPECT_EQ(lido.readString("NFe", "SSLType"), QString::number(LT_TLSv1_1));
    EXPECT_EQ(lido.readString("DFe", "SSLCryptLib"), QString::number(cryOpenSSL));
    EXPECT_EQ(lido.readString("DFe", "UF"), "RS");

    // No secret can be read in the file, in clear or as plain Base64.
    const QByteArray bytes = testutil::readFile(arquivo);
    // Base64 is searched for as well, since a secret that is merely encoded would pass the first
    // check and still be readable by anyone.
    for (const QByteArray &segredo :
         {QByteArray("SenhaDoProxy"), QByteArray("SenhaDoCertificado"), QByteArray("CodigoCSRTSecreto")}) {
        EXPECT_FALSE(bytes.contains(segredo)) << segredo.constData();
        EXPECT_FALSE(bytes.contains(segredo.toBase64())) << segredo.constData();
    }

    // A new tree with defaults, so the values checked below can only have come from the file.
    TConfiguracoes para;
    para.SessaoIni = "NFe";
    para.ChaveCryptINI = "chave-do-programa";
    para.LerIni(TVXIniDocument::fromFile(arquivo));
    // Found from the three stored parts, as the file has no key for the library.
    EXPECT_EQ(para.Geral().SSLLib(), libOpenSSL);
    EXPECT_EQ(para.Geral().FormaEmissao, teOffLine);
    EXPECT_FALSE(para.Geral().Salvar);
    EXPECT_EQ(para.Geral().FormatoAlerta(), "%TAG% - %MSG%");
    EXPECT_FALSE(para.Geral().ValidarDigest);
    const TWebServicesConf &pw = para.WebServices();
    EXPECT_TRUE(pw.Visualizar);
    // The file holds "RS"; the code 43 is worked out again on reading.
    EXPECT_EQ(pw.UFCodigo(), 43);
    EXPECT_EQ(pw.Ambiente, taProducao);
    EXPECT_EQ(pw.ProxyHost(), "proxy.local");
    EXPECT_EQ(pw.ProxyPort(), "8080");
    EXPECT_EQ(pw.ProxyUser(), u("joão"));
    EXPECT_EQ(pw.ProxyPass(), "SenhaDoProxy");
    EXPECT_EQ(pw.AguardarConsultaRet, 3000u);
    EXPECT_EQ(pw.Tentativas(), 9);
    EXPECT_EQ(pw.IntervaloTentativas(), 2500u);
    EXPECT_TRUE(pw.AjustaAguardaConsultaRet);
    EXPECT_TRUE(pw.Salvar);
    EXPECT_EQ(pw.TimeOut(), 30000);
    EXPECT_TRUE(pw.TimeOutPorThread());
    EXPECT_EQ(pw.QuebradeLinha, ";");
    EXPECT_EQ(pw.TimeZoneConf.ModoDeteccao(), tzManual);
    EXPECT_EQ(pw.TimeZoneConf.TimeZoneStr(), "-05:00");
    EXPECT_EQ(pw.SSLType(), LT_TLSv1_1);
    EXPECT_EQ(para.Certificados().ArquivoPFX(), "/certs/empresa.pfx");
    EXPECT_EQ(para.Certificados().NumeroSerie(), "12AB");
    EXPECT_EQ(para.Certificados().Senha(), "SenhaDoCertificado");
    EXPECT_FALSE(para.Certificados().VerificarValidade);
    const TArquivosConf &pa = para.Arquivos();
    EXPECT_EQ(pa.PathSalvar(), "/dados/xml/");
    EXPECT_EQ(pa.PathSchemas(), "/dados/schemas/");
    EXPECT_EQ(pa.IniServicos(), "/dados/servicos.ini");
    EXPECT_FALSE(pa.Salvar);
    // The month flag is not looked at here, but the file has a key of its own for it beside the
    // one for the day.
    EXPECT_TRUE(pa.AdicionarLiteral && pa.SepararPorCNPJ && pa.SepararPorModelo && pa.SepararPorDia());
    EXPECT_FALSE(pa.SepararPorIE || pa.SepararPorAno);
    EXPECT_EQ(pa.DownloadDFe.PathDownload, "/dados/down");
    EXPECT_TRUE(pa.DownloadDFe.SepararPorNome);
    EXPECT_EQ(para.RespTec().IdCSRT, 2);
    EXPECT_EQ(para.RespTec().CSRT, "CodigoCSRTSecreto");

    // Another key cannot read the secrets back.
    TConfiguracoes outra;
    outra.SessaoIni = "NFe";
    outra.ChaveCryptINI = "outra-chave";
    outra.LerIni(lido);
    // Only inequality is asked for, because what comes out under a wrong key is not fixed. The
    // document is the one read from disk earlier, so the key is the single difference.
    EXPECT_NE(outra.Certificados().Senha(), "SenhaDoCertificado");
    EXPECT_NE(outra.WebServices().ProxyPass(), "SenhaDoProxy");
}

TEST(DFeConfiguracoes, IniSemSessaoESemChave)
{
    // SessaoIni and ChaveCryptINI both stay empty, and this decides what may be written and read
    // in the rest of the test.
    TConfiguracoes c;
    c.Certificados().setSenha("SenhaDoCertificado");
    c.WebServices().setProxyPass("SenhaDoProxy");
    c.RespTec().CSRT = "CSRT";
    c.WebServices().setTentativas(8);

    TVXIniDocument ini;
    c.GravarIni(ini);
    // Without a section name only "DFe" and "Proxy" are written, and without
    // a key no secret at all.
    EXPECT_EQ(ini.sections(), QStringList({"DFe", "Proxy"}));
    // The key is left out altogether, not written with an empty value. The search in the whole
    // text then covers any other section.
    EXPECT_FALSE(chaves(ini, "DFe").contains("Senha"));
    EXPECT_FALSE(chaves(ini, "Proxy").contains("Senha"));
    EXPECT_FALSE(ini.text().contains("Senha="));

    // A file that holds a password is not read without a key either; missing
    // keys keep the current values.
    ini.writeString("DFe", "Senha", "qualquer");
    // The section and its key are there, but this reader has no section name. It keeps its own 3
    // and takes neither this 2 nor the 8 of the first tree.
    ini.writeString("NFe", "Tentativas", "2");
    TConfiguracoes para;
    para.WebServices().setTentativas(3);
    para.LerIni(ini);
    // The text in the file could only be decrypted with a key, so the password stays empty and the
    // raw value is not taken for it.
    EXPECT_TRUE(para.Certificados().Senha().isEmpty());
    EXPECT_EQ(para.WebServices().Tentativas(), 3);
    EXPECT_EQ(para.WebServices().UF(), "SP");
}

TEST(DFeConfiguracoes, PastasDosDocumentos)
{
    auto pasta = testutil::tempDir();
    const QString raiz = pasta->path() + "/docs";
    TRADuDFe dfe;
    TArquivosConf &a = dfe.Configuracoes().Arquivos();
    a.setPathSalvar(raiz);
    a.SepararPorCNPJ = true;
    a.setSepararPorMes(true);
    a.AdicionarLiteral = true;

    const QDateTime marco(QDate(2021, 3, 15), QTime(10, 0));
    // The levels are the base folder, the CNPJ, year with month, and the literal. The CNPJ is
    // passed with its punctuation and used as digits alone: "11.222.333/0001-81" gives
    // "11222333000181". March 2021 gives "202103".
    const QString esperado = raiz + "/11222333000181/202103/NFe";
    EXPECT_EQ(a.GetPath("", "NFe", "11.222.333/0001-81", "", marco), esperado);
    // GetPath also creates the folder it returns, so callers can save into it at once.
    EXPECT_TRUE(QFileInfo(esperado).isDir());
    // The literal is not repeated at the end of a folder that has it.
    EXPECT_EQ(a.GetPath(esperado, "NFe", "11222333000181", "", marco),
              esperado + "/11222333000181/202103/NFe");

    // The order is fixed the first time: later flag changes do nothing.
    a.SepararPorCNPJ = false;
    // The CNPJ level is still there although its flag is now off, because the first call filled
    // OrdenacaoPath and the later ones follow that list. Clearing the list makes the flags count
    // again.
    EXPECT_EQ(a.GetPath("", "NFe", "11222333000181", "", marco), esperado);

    // Year, month and day; IE and model; a date of 0 is the component's now.
    a.OrdenacaoPath.clear();
    a.SepararPorCNPJ = false;
    a.AdicionarLiteral = false;
    a.SepararPorIE = true;
    a.SepararPorModelo = true;
    a.SepararPorAno = true;
    a.setSepararPorDia(true);
    // The component's clock is replaced with a fixed time, so the path built from a missing date
    // is the same on any day the test runs.
    dfe.Relogio.Agora = [] { return QDateTime(QDate(2024, 1, 5), QTime(8, 0)); };
    // With the year as a level of its own the month is just "01", where it was "202103" together
    // with the year above. The IE keeps only its digits.
    EXPECT_EQ(a.GetPath("", "", "", "123.456.789", QDateTime(), "NFCe"), raiz + "/123456789/NFCe/2024/01/05");
    // No model given: the component's model name (empty in the base) is still a level.
    EXPECT_EQ(a.GetPath("", "", "", "", QDateTime()), raiz + "/2024/01/05");

    // Events: the download base, "Evento" and the event's own folder.
    a.OrdenacaoPath.clear();
    a.SepararPorIE = a.SepararPorModelo = a.SepararPorAno = false;
    // Also turns the day off, so no date level is left in the event path.
    a.setSepararPorMes(false);
    a.AdicionarLiteral = true;
    const QString evento = a.GetPathEvento(teCCe, "", "", "", marco);
    // Event folders come back with a slash at the end, unlike those of GetPath. "CCe" is the
    // folder for teCCe.
    EXPECT_EQ(evento, raiz + "/Evento/CCe/");
    EXPECT_TRUE(QFileInfo(evento).isDir());
    // The test has not set a download folder up to here, so this value was taken from PathSalvar.
    EXPECT_EQ(a.DownloadDFe.PathDownload, raiz + "/");

    a.DownloadDFe = {raiz + "/down", true};
    // The second field of DownloadDFe adds a level with the company name, from which blanks and
    // punctuation are removed: "Empresa Ltda. & Cia" becomes "EmpresaLtdaCia". The literal "Down"
    // closes the path because AdicionarLiteral is still on.
    EXPECT_EQ(a.GetPathDownload(u("Empresa Ltda. & Cia"), "", "", marco), raiz + "/down/EmpresaLtdaCia/Down");
}
