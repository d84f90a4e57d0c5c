// The manifest's settings: defaults, the INI section "MDFe" and its keys,
// copies that take the base settings only, and the folders of manifests and
// events.
#include "radumdfeconfiguracoes.h"
#include "testutil.h"
#include "vx_inidocument.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace mdfe;

namespace {

// Gives the version, three switches and three folders values that differ from the defaults checked
// in Padroes, so a reader that leaves a field untouched shows up as a failure.
void preencher(TConfiguracoesMDFe &c)
{
    c.Geral().VersaoDF = ve100;
    c.Arquivos().SalvarApenasMDFeProcessados = true;
    c.Arquivos().EmissaoPathMDFe = true;
    c.Arquivos().NormatizarMunicipios = true;
    c.Arquivos().PathMDFe = u("/dados/mdfe");
    c.Arquivos().PathEvento = u("/dados/eventos");
    // The accent makes the round trip through the INI text cover a value outside ASCII as well.
    c.Arquivos().PathArquivoMunicipios = u("/dados/municípios");
}

// A new object must stand on its own before any INI is read: LerIni leaves fields alone when their
// key is missing, so these defaults are what such a reader ends up with.
TEST(MDFeConfiguracoes, Padroes)
{
    TConfiguracoesMDFe c;
    EXPECT_EQ(c.SessaoIni, u("MDFe"));
    EXPECT_EQ(c.WebServices().ResourceName, u("RADuMDFeServicos"));
    EXPECT_EQ(c.Geral().VersaoDF, ve300);
    const TArquivosConfMDFe &a = c.Arquivos();
    EXPECT_FALSE(a.EmissaoPathMDFe);
    EXPECT_FALSE(a.SalvarApenasMDFeProcessados);
    EXPECT_FALSE(a.NormatizarMunicipios);
    EXPECT_TRUE(a.PathMDFe.isEmpty());
    EXPECT_TRUE(a.PathEvento.isEmpty());
    EXPECT_TRUE(a.PathArquivoMunicipios.isEmpty());
    // The groups are the manifest's own, reached through the base too.
    EXPECT_NE(dynamic_cast<TGeralConfMDFe *>(&static_cast<TConfiguracoes &>(c).Geral()), nullptr);
    EXPECT_NE(dynamic_cast<TArquivosConfMDFe *>(&static_cast<TConfiguracoes &>(c).Arquivos()), nullptr);
}

// Writes the settings of one object into an INI document and reads them into a second, checking
// the key order and the stored form on the way.
TEST(MDFeConfiguracoes, IniIdaEVolta)
{
    TConfiguracoesMDFe c;
    preencher(c);
    c.Arquivos().AdicionarLiteral = true; // a base key, in its own place
    TVXIniDocument ini;
    c.GravarIni(ini);

    // The manifest's file keys follow the base file keys, in order.
    QStringList chaves;
    // Each line has the form key=value. Taking the part before the first equals sign gives the
    // key, even if the value holds that sign too.
    for (const QString &linha : ini.sectionValues(u("MDFe")))
        chaves << linha.section(QLatin1Char('='), 0, 0);
    const QStringList proprias{u("SalvarApenasMDFeProcessados"),
                               u("EmissaoPathMDFe"),
                               u("NormatizarMunicipios"),
                               u("PathMDFe"),
                               u("PathEvento"),
                               u("PathArquivoMunicipios")};
    const qsizetype i = chaves.indexOf(proprias.first());
    // indexOf gives -1 for a missing key and 0 for the first one. Both must stop the test here,
    // because the key at i - 1 is read below.
    ASSERT_GT(i, 0);
    EXPECT_EQ(chaves.mid(i, proprias.size()), proprias);
    EXPECT_EQ(chaves.at(i - 1), u("Download.SepararPorNome"));
    // The version is stored as a number, not as its name: ve100 goes out as 0, and the table in
    // the next test reads 1 back as ve300.
    EXPECT_EQ(ini.readString(u("MDFe"), u("VersaoDF")).value_or(QString()), u("0"));
    EXPECT_LT(chaves.indexOf(u("VersaoDF")), i);

    // A fresh object starts from the defaults, so the values compared below can only have come
    // from the document.
    TConfiguracoesMDFe d;
    d.LerIni(ini);
    EXPECT_EQ(d.Geral().VersaoDF, ve100);
    EXPECT_TRUE(d.Arquivos().SalvarApenasMDFeProcessados);
    EXPECT_TRUE(d.Arquivos().EmissaoPathMDFe);
    EXPECT_TRUE(d.Arquivos().NormatizarMunicipios);
    EXPECT_EQ(d.Arquivos().PathMDFe, u("/dados/mdfe"));
    EXPECT_EQ(d.Arquivos().PathEvento, u("/dados/eventos"));
    EXPECT_EQ(d.Arquivos().PathArquivoMunicipios, u("/dados/municípios"));
    EXPECT_TRUE(d.Arquivos().AdicionarLiteral);
}

// Shows when LerIni changes the version and when it keeps the current one. The first loop starts
// from ve300, the second part from an object already filled in.
TEST(MDFeConfiguracoes, IniSemSecaoOuComVersaoZero)
{
    const struct
    {
        const char *texto;
        TVersaoMDFe versao;
    } casos[] = {
        {"[DFe]\nUF=MG\n[NFe]\nVersaoDF=0\nPathMDFe=/outro\n", ve300}, // another model's section is not read
        {"[MDFe]\nVersaoDF=0\n", ve100},
        {"[MDFe]\nVersaoDF=1\n", ve300},
        {"[MDFe]\nVersaoDF=7\n", ve300}, // no version: the current one stays
    };
    for (const auto &c : casos) {
        TConfiguracoesMDFe cfg;
        cfg.LerIni(TVXIniDocument(u(c.texto)));
        // The 0 in the first text sits under another section and leaves ve300, while the same 0
        // under MDFe selects ve100. The 7 matches no version and is ignored without an error.
        EXPECT_EQ(cfg.Geral().VersaoDF, c.versao) << c.texto;
        EXPECT_TRUE(cfg.Arquivos().PathMDFe.isEmpty()) << c.texto;
        EXPECT_FALSE(cfg.Arquivos().SalvarApenasMDFeProcessados) << c.texto;
    }
    // A missing key keeps what the object held.
    TConfiguracoesMDFe cfg;
    preencher(cfg);
    // Only one key is present, so PathMDFe changes to /novo while the event folder and ve100 stay
    // as preencher set them.
    cfg.LerIni(TVXIniDocument(u("[MDFe]\nPathMDFe=/novo\n")));
    EXPECT_EQ(cfg.Arquivos().PathMDFe, u("/novo"));
    EXPECT_EQ(cfg.Arquivos().PathEvento, u("/dados/eventos"));
    EXPECT_EQ(cfg.Geral().VersaoDF, ve100);
}

// Assign works at the level of the base settings: what the manifest adds, such as its version and
// folders, must survive in the target.
TEST(MDFeConfiguracoes, AssignCopiaSoABase)
{
    TConfiguracoesMDFe origem;
    origem.Arquivos().setSepararPorMes(true);
    origem.Geral().IdentarXML = true;
    origem.Geral().VersaoDF = ve100;
    origem.Arquivos().PathMDFe = u("/origem");

    TConfiguracoesMDFe destino;
    destino.Arquivos().PathMDFe = u("/destino");
    destino.Assign(origem);
    EXPECT_TRUE(destino.Arquivos().SepararPorMes());
    EXPECT_TRUE(destino.Geral().IdentarXML);
    // The source holds ve100, so ve300 here is the target's own default left in place.
    EXPECT_EQ(destino.Geral().VersaoDF, ve300);
    EXPECT_EQ(destino.Arquivos().PathMDFe, u("/destino"));
}

// Asking for a path also creates the folder, which is why the test works inside a temporary
// directory and checks that each result exists.
TEST(MDFeConfiguracoes, Pastas)
{
    auto pasta = testutil::tempDir();
    TConfiguracoesMDFe c;
    TArquivosConfMDFe &a = c.Arquivos();
    a.PathMDFe = pasta->filePath(u("mdfe"));
    a.PathEvento = pasta->filePath(u("eventos"));
    a.SepararPorModelo = true;
    a.AdicionarLiteral = true;

    const QString manifestos = a.GetPathMDFe();
    // The model's folder, then the literal, which the folder already ends in.
    EXPECT_EQ(QDir::cleanPath(manifestos), pasta->filePath(u("mdfe/MDFe")));
    EXPECT_TRUE(QDir(manifestos).exists());

    const QString cancelamento = a.GetPathEvento(teCancelamento);
    // With the literal on, the event path ends in a common Evento folder and then one named after
    // the event type.
    EXPECT_TRUE(cancelamento.endsWith(u("/Evento/Cancelamento"))) << cancelamento.toStdString();
    EXPECT_TRUE(cancelamento.startsWith(pasta->filePath(u("eventos"))));
    EXPECT_TRUE(QDir(cancelamento).exists());

    // Without the literal the event type adds no folder.
    a.AdicionarLiteral = false;
    a.OrdenacaoPath.clear();
    const QString semLiteral = a.GetPathEvento(teEncerramento);
    EXPECT_FALSE(semLiteral.contains(u("Encerramento"))) << semLiteral.toStdString();
    EXPECT_TRUE(QDir(semLiteral).exists());
}

} // namespace
