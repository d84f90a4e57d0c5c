// Block 9 closes a file with the count of every register type, of its own
// lines and of the whole file; the test counts the written file again with a
// parser of its own. Also the layout table the block writers walk.
#include "efdblocos_teste.h"
#include "raduefdbloco_9.h"
#include "raduefdleiaute.h"
#include "testutil.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

namespace {

using efdteste::comoComponente;

// The lines of one file, read back as another program would.
using ArquivoLido = efdteste::EfdLido;

ArquivoLido lerArquivo(const QString &caminho)
{
    return efdteste::lerEfd(caminho);
}

// A file whose blocks before 9 have the given lines, closed by block 9 the way
// the component closes it: one 9900 entry per register type in the order met,
// the four of block 9 last, and the file total in 9999.
QString gerarArquivo(const QString &pasta, const QStringList &linhasAntes, TBloco_9 &b9)
{
    const QString caminho = pasta + "/efd.txt";
    TRADuTXTClass outros;
    comoComponente(outros);
    outros.setNomeArquivo(caminho);
    QStringList ordem;
    QMap<QString, int> contagem;
    for (const QString &l : linhasAntes) {
        outros.AdicionarLinha(l);
        const QString reg = l.section('|', 1, 1);
        if (!contagem.contains(reg))
            ordem << reg;
        contagem[reg] += 1;
    }
    outros.GravarBuffer();

    comoComponente(b9);
    b9.setNomeArquivo(caminho);
    for (const QString &reg : ordem) {
        TRegistro9900 *r = b9.Registro9900New();
        r->REG_BLC = reg;
        r->QTD_REG_BLC = contagem[reg];
    }
    TRegistro9900 *r9001 = b9.Registro9900New();
    r9001->REG_BLC = "9001";
    r9001->QTD_REG_BLC = 1;
    TRegistro9900 *r9900 = b9.Registro9900New();
    r9900->REG_BLC = "9900";
    TRegistro9900 *r9990 = b9.Registro9900New();
    r9990->REG_BLC = "9990";
    r9990->QTD_REG_BLC = 1;
    TRegistro9900 *r9999 = b9.Registro9900New();
    r9999->REG_BLC = "9999";
    r9999->QTD_REG_BLC = 1;
    r9900->QTD_REG_BLC = b9.Registro9900()->Count();
    b9.Registro9999()->QTD_LIN = linhasAntes.size() + 1 + b9.Registro9900()->Count() + 2;

    b9.WriteRegistro9001();
    b9.WriteRegistro9900();
    b9.WriteRegistro9990();
    b9.WriteRegistro9999();
    b9.GravarBuffer();
    return caminho;
}

// Block 9's own counts against the file read back.
void conferirBloco9(const ArquivoLido &a, int n)
{
    const int total = static_cast<int>(a.linhas.size());
    ASSERT_GE(total, n + 3);
    // 9001, N lines 9900, 9990 with N + 3, 9999 with the total.
    const int inicio = total - (n + 3);
    EXPECT_EQ(a.linhas[inicio], QStringList({"9001", "0"}));
    QMap<QString, int> listadas;
    for (int i = inicio + 1; i <= inicio + n; ++i) {
        ASSERT_EQ(a.linhas[i].value(0), "9900");
        const QString reg = a.linhas[i].value(1);
        EXPECT_FALSE(listadas.contains(reg)) << reg.toStdString();
        listadas[reg] = a.linhas[i].value(2).toInt();
        EXPECT_GT(listadas[reg], 0) << reg.toStdString();
    }
    EXPECT_EQ(listadas, a.porRegistro);
    EXPECT_EQ(a.linhas[total - 2], QStringList({"9990", QString::number(n + 3)}));
    EXPECT_EQ(a.linhas[total - 1], QStringList({"9999", QString::number(total)}));
    int linhasDo9 = 0;
    for (const QStringList &l : a.linhas)
        linhasDo9 += l.value(0).startsWith('9') ? 1 : 0;
    EXPECT_EQ(linhasDo9, n + 3);
    // Every line has the fields its layout gives.
    for (const QStringList &l : a.linhas) {
        if (const TRegistroEFD *r = RegistroEFD(l.value(0))) {
            EXPECT_EQ(l.size(), QuantidadeCamposEFD(*r, vlVersao014, QDate(2020, 1, 1)))
                << l.join('|').toStdString();
        }
    }
}

QStringList blocosVazios()
{
    QStringList l = {"|0000|014|0|01012020|31012020|LOJA|||||3550308|||A|0", "|0001|0", "|0002|00"};
    l << "|0990|4";
    for (const char *b : {"B", "C", "D", "E", "G", "H", "K", "1"})
        l << QStringLiteral("|%1001|1").arg(b) << QStringLiteral("|%1990|2").arg(b);
    return l;
}

} // namespace

TEST(TBloco_9, FileOfEmptyBlocksIsClosedWithItsCounts)
{
    auto dir = testutil::tempDir();
    TBloco_9 b9;
    const ArquivoLido a = lerArquivo(gerarArquivo(dir->path(), blocosVazios(), b9));
    EXPECT_EQ(b9.Registro9900()->Count(), 24);
    conferirBloco9(a, 24);
    EXPECT_EQ(a.porRegistro.value("9900"), 24);
    EXPECT_EQ(a.linhas.last(), QStringList({"9999", "47"}));
    EXPECT_EQ(b9.Registro9990()->QTD_LIN_9, 27);
}

TEST(TBloco_9, ListsOfAnySizeCloseWithNPlusThree)
{
    // A line of a register with a layout gets the rest of its fields empty.
    auto completa = [](QString linha) {
        const QStringList campos = linha.split('|');
        if (const TRegistroEFD *r = RegistroEFD(campos.value(1)))
            linha +=
                QString(QuantidadeCamposEFD(*r, vlVersao014, QDate(2020, 1, 1)) - (campos.size() - 1), '|');
        return linha;
    };
    for (int extras : {1, 7, 40}) {
        auto dir = testutil::tempDir();
        QStringList linhas = blocosVazios();
        for (int i = 0; i < extras; ++i) {
            linhas << completa(QStringLiteral("|C100|0|1|P%1").arg(i));
            for (int j = 0; j <= i % 3; ++j)
                linhas << completa(QStringLiteral("|C170|%1|ITEM").arg(j + 1));
            linhas << QStringLiteral("|X%1|1").arg(i); // a register type of its own
        }
        TBloco_9 b9;
        const ArquivoLido a = lerArquivo(gerarArquivo(dir->path(), linhas, b9));
        conferirBloco9(a, 24 + 2 + extras);
    }
}

TEST(TBloco_9, FreshBlockAfterLimparRegistros)
{
    auto dir = testutil::tempDir();
    TBloco_9 b9;
    gerarArquivo(dir->path(), blocosVazios(), b9);
    b9.setBlocoGravado(true);
    b9.AdicionarLinha("|9999|1");

    b9.LimparRegistros();
    EXPECT_TRUE(b9.Linhas().isEmpty());
    EXPECT_EQ(b9.Registro9900()->Count(), 0);
    EXPECT_EQ(b9.Registro9990()->QTD_LIN_9, 0);
    EXPECT_EQ(b9.Registro9999()->QTD_LIN, 0);
    EXPECT_EQ(b9.Registro9001()->IND_MOV, imComDados);

    b9.WriteRegistro9001();
    b9.WriteRegistro9900();
    b9.WriteRegistro9990();
    b9.WriteRegistro9999();
    EXPECT_EQ(b9.Linhas(), QStringList({"|9001|0|", "|9990|3|", "|9999|0|"}));

    // Without its registers the block writes nothing.
    b9.LiberarRegistros();
    b9.Linhas().clear();
    b9.WriteRegistro9001();
    b9.WriteRegistro9900();
    b9.WriteRegistro9990();
    b9.WriteRegistro9999();
    EXPECT_TRUE(b9.Linhas().isEmpty());
}

namespace {

// A register made up for the walker: a field from version 016, one that
// exists only for periods before July 2012, and one whose decimals changed
// in version 013.
constexpr TCampoEFD kCamposTeste[] = {
    {"TEXTO", TTipoCampoEFD::Texto, 3},
    {"CODIGO", TTipoCampoEFD::Texto, 0, 0, false, nullptr, {vlVersao016}},
    {"ANTIGO",
     TTipoCampoEFD::Inteiro,
     0,
     0,
     false,
     nullptr,
     {vlVersao001, kUltimaVersaoLeiaute, 0, 20120701}},
    {"QTD", TTipoCampoEFD::Decimal, 0, 3, false, nullptr, {vlVersao001, vlVersao012}},
    {"QTD", TTipoCampoEFD::Decimal, 0, 6, false, nullptr, {vlVersao013}},
    {"VALOR", TTipoCampoEFD::Numero, 0, 2, true},
    {"DATA", TTipoCampoEFD::Data, 0, 0, true},
};
constexpr TRegistroEFD kRegistroTeste = {"Z100", kCamposTeste, {vlVersao002}};

QString linhaTeste(TRADuVersaoLeiaute versao, const QDate &inicio)
{
    TRADuTXTClass w;
    comoComponente(w);
    return TLinhaEFD(w, kRegistroTeste, versao, inicio)
        .Texto("7")
        .Texto("789")
        .Inteiro(5)
        .Decimal(1.5)
        .Numero(0)
        .Data(QDate(2020, 1, 31))
        .Linha();
}

} // namespace

TEST(LeiauteEFD, LinesFollowTheWindowsOfTheirFields)
{
    const struct
    {
        TRADuVersaoLeiaute versao;
        QDate inicio;
        const char *linha;
    } casos[] = {
        {vlVersao005, {2012, 6, 1}, "|Z100|007|5|1,500||31012020"},
        {vlVersao006, {2012, 7, 1}, "|Z100|007|1,500||31012020"},
        {vlVersao013, {2019, 1, 1}, "|Z100|007|1,500000||31012020"},
        {vlVersao016, {2022, 1, 1}, "|Z100|007|789|1,500000||31012020"},
    };
    for (const auto &c : casos) {
        const QString linha = linhaTeste(c.versao, c.inicio);
        EXPECT_EQ(linha, c.linha) << TextoVersaoLeiaute(c.versao).toStdString();
        // The table's count is the line's.
        EXPECT_EQ(linha.count('|'), QuantidadeCamposEFD(kRegistroTeste, c.versao, c.inicio));
    }
    EXPECT_FALSE(ExisteRegistroEFD(kRegistroTeste, vlVersao001, QDate(2008, 1, 1)));
    EXPECT_EQ(QuantidadeCamposEFD(kRegistroTeste, vlVersao001, QDate(2008, 1, 1)), 0);
    EXPECT_TRUE(ExisteRegistroEFD(kRegistroTeste, vlVersao002, QDate(2009, 1, 1)));
}

TEST(LeiauteEFD, AWriterThatStraysFromItsLayoutIsStopped)
{
    TRADuTXTClass w;
    comoComponente(w);
    const QDate inicio(2020, 1, 1);
    // A value of another kind.
    EXPECT_THROW(TLinhaEFD(w, kRegistroTeste, vlVersao014, inicio).Inteiro(1), ERADuSPEDException);
    // A field missing.
    EXPECT_THROW(TLinhaEFD(w, kRegistroTeste, vlVersao014, inicio).Texto("1").Linha(), ERADuSPEDException);
    // A field too many.
    const TRegistroEFD *r9990 = RegistroEFD(u"9990");
    ASSERT_NE(r9990, nullptr);
    EXPECT_THROW(TLinhaEFD(w, *r9990, vlVersao014, inicio).Inteiro(1).Inteiro(2), ERADuSPEDException);
    EXPECT_EQ(RegistroEFD(u"Z999"), nullptr);
}
