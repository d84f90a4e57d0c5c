#include "cp1252.h"
#include "nfseservicos.h"
#include "testutil.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

TEST(NFSeServicos, TabelaEmbutida)
{
    struct
    {
        const char *codigo, *texto;
    } casos[] = {
        {"101", "Analise e desenvolvimento de sistemas."},
        {"102", "Programacao."},
        {"0105", "Licenciamento ou cessao de direito de uso de programas de computacao."},
        {"4001", "Obras de arte sob encomenda."},
        {"301", "(VETADO)"},
        {"714", "(VETADO)"},
        {"1707", "(VETADO)"},
        {"1102", "Vigilancia, seguranca ou monitoramento de bens, pessoas e semoventes"},
        {"418", "Inseminacao artificial, fertilizacao in vitro e congeneres."},
        {"504", "Inseminacao artificial, fertilizacao in vitro e congeneres."},
        {"420",
         "Coleta de sangue, leite, tecidos, semen, orgaos e materiais biologicos de qualquer especie."},
        {"506",
         "Coleta de sangue, leite, tecidos, semen, orgaos e materiais biologicos de qualquer especie."},
        {"2601",
         "Servicos de coleta remessa ou entrega de correspondencias, documentos, objetos, bens ou valores, "
         "inclusive pelos correios e suas agencias franqueadas; courrier e congeneres."},
        {"1520", "Engenharia, agronomia, arquitetura, urbanismo e congêneres."},
        {"4030", "Medicina e biomedicina"},
        {"14.01", ""},
        {"", ""},
        {"1519", ""},
        {"abc", ""},
        {"99999999999", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(DescricaoItemListaServico(s(c.codigo)), s(c.texto)) << c.codigo;
    EXPECT_EQ(DescricaoItemListaServico(s("1401")), DescricaoItemListaServico(s("01401")));
    EXPECT_TRUE(DescricaoItemListaServico(s("1401")).startsWith(s("Lubrificacao, limpeza")));
    EXPECT_TRUE(
        DescricaoItemListaServico(s("109")).endsWith(s("de 12 de setembro de 2011, sujeita ao ICMS).")));
    EXPECT_TRUE(DescricaoItemListaServico(s("6491")).startsWith(s("Fornecimento de mão-de-obra")));
}

TEST(NFSeServicos, ChavesDaTabela)
{
    // The key ranges of the table; every key has a text that the single-byte
    // code page can hold, and no other key in 0..9999 has one.
    const int faixas[][2] = {
        {101, 109},   {201, 201},   {301, 305},   {401, 423},   {501, 509},   {601, 606},   {701, 722},
        {801, 802},   {901, 903},   {1001, 1010}, {1101, 1104}, {1201, 1217}, {1301, 1305}, {1401, 1414},
        {1501, 1518}, {1520, 1520}, {1601, 1602}, {1701, 1725}, {1801, 1801}, {1901, 1901}, {2001, 2003},
        {2101, 2101}, {2201, 2201}, {2301, 2301}, {2401, 2401}, {2501, 2505}, {2601, 2601}, {2701, 2701},
        {2798, 2798}, {2801, 2801}, {2901, 2901}, {3001, 3001}, {3101, 3101}, {3201, 3201}, {3301, 3301},
        {3401, 3401}, {3501, 3501}, {3601, 3601}, {3701, 3701}, {3801, 3801}, {3901, 3901}, {4001, 4001},
        {4030, 4030}, {6491, 6491}};
    auto naTabela = [&](int k) {
        for (const auto &f : faixas)
            if (k >= f[0] && k <= f[1])
                return true;
        return false;
    };
    int total = 0;
    for (int k = 0; k <= 9999; ++k) {
        const QString texto = DescricaoItemListaServico(QString::number(k));
        EXPECT_EQ(!texto.isEmpty(), naTabela(k)) << k;
        if (texto.isEmpty())
            continue;
        ++total;
        EXPECT_EQ(rtl::fromCp1252(rtl::toCp1252(texto)), texto) << k;
    }
    EXPECT_EQ(total, 208);
}

// One field list of a line of an RFC 4180 file (quotes doubled inside quotes).
QStringList CamposCsv(const QString &linha)
{
    QStringList campos(1);
    bool aspas = false;
    for (qsizetype i = 0; i < linha.size(); ++i) {
        const QChar c = linha.at(i);
        if (aspas && c == u'"' && i + 1 < linha.size() && linha.at(i + 1) == u'"') {
            campos.last() += c;
            ++i;
        } else if (c == u'"') {
            aspas = !aspas;
        } else if (c == u',' && !aspas) {
            campos << QString();
        } else {
            campos.last() += c;
        }
    }
    return campos;
}

// The law's text as the table writes it: accents, ordinal signs and dashes
// folded to plain ASCII.
QString SemDiacriticos(const QString &texto)
{
    QString r;
    for (QChar c : texto.normalized(QString::NormalizationForm_KD)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        r += c == QChar(0x2013) || c == QChar(0x2014) ? QChar(u'-') : c;
    }
    return r;
}

// Every subitem of the service list in its current wording (data/lc116, the
// law with its amendments) has the law's text in the table, folded; only the
// rows whose own wording is fixed keep it.
TEST(NFSeServicos, TextosDaLei)
{
    QFile f(testutil::sourcePath(QStringLiteral("data/lc116/lc116.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(CamposCsv(linhas.first()), (QStringList{s("item"), s("codigo"), s("grupo"), s("descricao"), s("situacao")}));
    // Wording of these rows differs from the law on purpose: 11.02 has no full
    // stop and 26.01 no comma after "coleta" (checked in TabelaEmbutida).
    const QStringList proprios{s("1102"), s("2601")};
    // 11.05, added to the law in 2021, has no row: its code gives the empty text.
    const QString semLinha = s("1105");
    int comparados = 0;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QStringList c = CamposCsv(linhas.at(i));
        ASSERT_EQ(c.size(), 5) << i;
        if (proprios.contains(c.at(1)))
            continue;
        if (c.at(1) == semLinha) {
            EXPECT_EQ(DescricaoItemListaServico(c.at(1)), QString());
            continue;
        }
        EXPECT_EQ(DescricaoItemListaServico(c.at(1)), SemDiacriticos(c.at(3))) << c.at(0).toStdString();
        ++comparados;
    }
    EXPECT_EQ(comparados, 202);
}

class NFSeTabServicos : public ::testing::Test
{
  protected:
    QTemporaryDir pasta;
    void Grava(const QByteArray &conteudo)
    {
        QFile f(pasta.filePath(QStringLiteral("TabServicos.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
};

TEST_F(NFSeTabServicos, ArquivoPresente)
{
    Grava("1101 Guarda de veiculos\r\n101 Analise de sistemas\r\nProgramacao 102\r\n"
          "1401\r\n1401 Lubrificacao\r\n\xC3\xA9 777 Servi\xC3\xA7o\n");
    struct
    {
        const char *codigo, *texto;
    } casos[] = {
        {"101", "1 Guarda de veiculos"},
        {"102", "Programacao"},
        {"1401", "Lubrificacao"},
        {"777", "é  Serviço"},
        {"9", ""},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(BuscarTabServicos(s(c.codigo), pasta.path()), s(c.texto)) << c.codigo;
}

// Lines may end in a carriage return alone: each one is still a line of
// its own, and the description is only the rest of that line.
TEST_F(NFSeTabServicos, LinhasSoComRetorno)
{
    Grava("101 Analise de sistemas\r102 Programacao\r");
    EXPECT_EQ(BuscarTabServicos(s("102"), pasta.path()), s("Programacao"));
    EXPECT_EQ(BuscarTabServicos(s("101"), pasta.path()), s("Analise de sistemas"));
}

TEST_F(NFSeTabServicos, ArquivoNaPaginaDeCodigoAntiga)
{
    Grava("777 Servi\xE7o\r\n");
    EXPECT_EQ(BuscarTabServicos(s("777"), pasta.path()), s("Serviço"));
}

TEST_F(NFSeTabServicos, ArquivoAusente)
{
    EXPECT_EQ(BuscarTabServicos(s("101"), pasta.path()), QString());
    EXPECT_EQ(BuscarTabServicos(s("101"), pasta.filePath(QStringLiteral("nao-existe"))), QString());
    // Without the file there is no fallback to the built-in table.
    if (!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/TabServicos.txt"))) {
        EXPECT_EQ(BuscarTabServicos(s("101")), QString());
    }
}

} // namespace
