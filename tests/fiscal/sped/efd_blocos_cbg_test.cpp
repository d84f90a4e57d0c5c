// Whole files with block C's consumer, supply-bill and CF-e families and
// blocks B and G filled, written through the component so that blocks 0 and
// 9 agree with them: the files of 2013, 2019 and 2024 of an informant in the
// Federal District and of one in Bahia against their expected files, every
// line's field count against the layout table, and block 9 counted again by
// the test's reader. Also the periods before blocks B and G exist.
#include "efdarquivo_teste.h"
#include "efdcbg_teste.h"

#include <gtest/gtest.h>

namespace {

void preencherTudo(efdteste::ArquivoEFD &arquivo)
{
    TRADuSPEDFiscal &efd = arquivo.efd;
    for (const char *item : {"P100", "BEM01"})
        efd.Bloco_0()->Registro0200New()->COD_ITEM = item;
    const QDate dia = arquivo.ini.addDays(4);
    TRegistroC001 &c = *efd.Bloco_C()->GetRegistroC001();
    c.IND_MOV = imComDados;
    efdteste::preencherConsumidor(c, dia);
    efdteste::preencherContas(c, dia);
    TRegistroB001 &b = *efd.Bloco_B()->GetRegistroB001();
    b.IND_MOV = imComDados;
    efdteste::preencherB(b, dia);
    TRegistroG001 &g = *efd.Bloco_G()->GetRegistroG001();
    g.IND_MOV = imComDados;
    efdteste::preencherG(g, arquivo.ini);
}

} // namespace

TEST(EfdBlocosCBG, FilledFilesOfEachEraAndStateMatchTheirExpectedFiles)
{
    const struct
    {
        int ano;
        const char *uf;
        int camposC500;
        bool comB, comC855;
    } casos[] = {
        {2013, "DF", 27, false, false}, {2013, "BA", 27, false, false}, {2019, "DF", 27, true, false},
        {2019, "BA", 27, false, false}, {2024, "DF", 40, true, true},   {2024, "BA", 40, false, true},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::to_string(caso.ano) + caso.uf);
        efdteste::ArquivoEFD arquivo(caso.ano, 12, caso.uf);
        arquivo.efd.Bloco_0()->GetRegistro0000()->IND_PERFIL = pfPerfilC;
        preencherTudo(arquivo);
        const efdteste::EfdLido lido =
            arquivo.gerarEConferir(QStringLiteral("sped/efd_blocos_cbg_%1_%2.txt")
                                       .arg(caso.ano)
                                       .arg(QString::fromLatin1(caso.uf).toLower()));

        int camposC500 = 0;
        for (const QStringList &l : lido.linhas)
            if (l.value(0) == QLatin1String("C500"))
                camposC500 = static_cast<int>(l.size());
        EXPECT_EQ(camposC500, caso.camposC500);
        EXPECT_EQ(lido.porRegistro.value("B020"), caso.comB ? 1 : 0);
        EXPECT_EQ(lido.porRegistro.value("B001"), caso.ano >= 2019 ? 1 : 0);
        EXPECT_EQ(lido.porRegistro.value("C855"), caso.comC855 ? 1 : 0);
        EXPECT_EQ(lido.porRegistro.value("C815"), 1) << "one C815 a C810, in every version";
        EXPECT_EQ(lido.porRegistro.value("G140"), 1);
        for (const char *reg : {"C300", "C350", "C400", "C405", "C460", "C470", "C495", "C500", "C600",
                                "C700", "C800", "C860", "G110", "G125", "G126", "G130"})
            EXPECT_GT(lido.porRegistro.value(reg), 0) << reg;
        // Every item is in the 0200 list and the profile gives no list a
        // message; past block 0's own checks only the Bahia note from 2014
        // is left.
        const QStringList erros = arquivo.erros.filter(QRegularExpression("^(?!\\(0-)"));
        EXPECT_EQ(erros.size(), caso.ano >= 2014 && QLatin1String(caso.uf) == QLatin1String("BA") ? 1 : 0)
            << erros.join('\n').toStdString();
    }
}

TEST(EfdBlocosCBG, PeriodsBeforeBlocksBAndGHaveNoneOfTheirLines)
{
    const struct
    {
        int ano;
        QChar ausente;
    } casos[] = {{2018, 'B'}, {2010, 'G'}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.ano);
        efdteste::ArquivoEFD arquivo(caso.ano, 12, "DF");
        preencherTudo(arquivo);
        const efdteste::EfdLido lido = efdteste::lerEfd((arquivo.efd.GerarArquivoTXT(), arquivo.caminho()));
        efdteste::conferirTotais(lido);
        efdteste::conferirCampos(lido.brutas, arquivo.versao, arquivo.ini);
        EXPECT_FALSE(lido.blocos.contains(caso.ausente)) << lido.blocos.toStdString();
        for (const QStringList &l : lido.linhas)
            if (l.value(0) == QLatin1String("9900")) {
                EXPECT_FALSE(l.value(1).startsWith(caso.ausente)) << l.value(1).toStdString();
            }
    }
}

TEST(EfdBlocosCBG, BlockBOfAnInformantOutsideTheFederalDistrictListsOnlyItsFrame)
{
    efdteste::ArquivoEFD arquivo(2024, 5, "GO");
    preencherTudo(arquivo);
    const efdteste::EfdLido lido = efdteste::lerEfd((arquivo.efd.GerarArquivoTXT(), arquivo.caminho()));
    efdteste::conferirTotais(lido);
    QStringList entradasB;
    for (const QStringList &l : lido.linhas)
        if (l.value(0) == QLatin1String("9900") && l.value(1).startsWith('B'))
            entradasB << l.value(1);
    EXPECT_EQ(entradasB, QStringList({"B001", "B990"}));
    EXPECT_EQ(efdteste::valor(lido, "B001"), "1");
    EXPECT_EQ(efdteste::valor(lido, "B990"), "2");
}
