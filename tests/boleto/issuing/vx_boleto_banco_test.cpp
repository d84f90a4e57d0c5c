// The frame of the bank remittance writers, through the test writer: the two
// loops, the slots, the minimum due date, the field formats, the helpers and
// the file's bytes.
#include "bancoteste.h"
#include "remessateste.h"
#include "vx_boleto_banco.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace vxremessa;

// Checks the code shared by the bank writers with the parts of a small test writer, so that a
// failure points to the frame and not to one bank's fields. Tests fill slots of the global
// BolTitulos, pass the parts to MontarRemessa400 or MontarRemessa240 and read positions of the
// resulting lines. Chamadas is state shared with the test writer and tells it at which slot to
// refuse or raise. It is reset before and after each test, since a value left behind would make a
// later one fail.
class FrameRemessaTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        remessateste::PrepararBanco(QStringLiteral("999"));
        remessateste::Chamadas() = {};
    }
    void TearDown() override
    {
        BolTitulos.Clear();
        remessateste::Chamadas() = {};
    }

    // The document date lies before the clock's 16 March, so a date counted from the document
    // differs from one counted from today. The returned reference lets a test override single
    // fields.
    static TVXBolDados &slot(int n, const QString &numero)
    {
        TVXBolDados &d = BolTitulos[n];
        d.NumeroDocumento = numero;
        d.DataDocumento = QDate(2026, 3, 1);
        d.Vencimento = QDate(2026, 4, 10);
        d.Valor = rtl::Currency(123.45);
        d.Pagador.Nome = QStringLiteral("Ana Souza");
        d.Pagador.CPFCNPJ = QStringLiteral("123.456.789-09");
        return d;
    }

    // The lines of the file, without their CR LF.
    static QStringList linhas(const QByteArray &bytes)
    {
        QStringList r = rtl::fromCp1252(bytes).split(QStringLiteral("\r\n"));
        EXPECT_EQ(r.takeLast(), QString()); // the last line ends with CR LF too
        return r;
    }

    // Fixes date and time for the fixture's life; the expected 140509 and 16 March come from here.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

TEST_F(FrameRemessaTest, SemTituloEmUsoSoCabecalhosERodapes)
{
    // Indexing alone creates the slot, and without data it must add no line.
    BolTitulos[5]; // slots that exist but are not in use
    const QStringList l400 = linhas(MontarRemessa400(remessateste::PartesTeste400(7)));
    ASSERT_EQ(l400.size(), 2);
    // The last six positions of each CNAB 400 line hold its sequence, which counts header and
    // trailer too.
    EXPECT_EQ(l400[0].mid(394, 6), "000001");
    EXPECT_EQ(l400[0].mid(1, 7), "0000007");
    EXPECT_EQ(l400[1].mid(394, 6), "000002");

    const QStringList l240 = linhas(MontarRemessa240(remessateste::PartesTeste240(7)));
    ASSERT_EQ(l240.size(), 4);
    // The 5 at position 8 marks the lot trailer. Its count of 2 is the lot's header and itself;
    // the file trailer then counts one lot and four lines.
    EXPECT_EQ(l240[2].mid(7, 1), "5");
    EXPECT_EQ(l240[2].mid(17, 6), "000002");
    EXPECT_EQ(l240[3].mid(17, 6), "000001");
    EXPECT_EQ(l240[3].mid(23, 6), "000004");
}

TEST_F(FrameRemessaTest, SlotsEmUsoEmOrdemComSequenciasSeguidas)
{
    // Filled in reverse, 7 before 3, so that the result shows the order of the slot numbers and
    // not that of creation. The empty slot 10 must leave neither a line nor a gap in the sequence.
    slot(7, QStringLiteral("B7"));
    slot(3, QStringLiteral("A3"));
    BolTitulos[10];
    const QStringList l400 = linhas(MontarRemessa400(remessateste::PartesTeste400(1)));
    ASSERT_EQ(l400.size(), 4);
    EXPECT_EQ(l400[1].mid(17, 25).trimmed(), "A3");
    EXPECT_EQ(l400[1].mid(394, 6), "000002");
    EXPECT_EQ(l400[2].mid(17, 25).trimmed(), "B7");
    EXPECT_EQ(l400[2].mid(394, 6), "000003");
    EXPECT_EQ(l400[3].mid(394, 6), "000004");

    const QStringList l240 = linhas(MontarRemessa240(remessateste::PartesTeste240(1)));
    ASSERT_EQ(l240.size(), 10);
    // Five digits of sequence and the segment's letter. The sequence runs on from one title to the
    // next instead of starting again at 00001.
    const QStringList esperados = {"00001P", "00002Q", "00003R", "00004P", "00005Q", "00006R"};
    for (int i = 0; i < esperados.size(); ++i)
        EXPECT_EQ(l240[2 + i].mid(8, 6), esperados[i]) << i;
    EXPECT_EQ(l240[2].mid(14, 20).trimmed(), "A3");
    // Each title takes three lines, so the second title's P is at 2 + 3.
    EXPECT_EQ(l240[5].mid(14, 20).trimmed(), "B7");
    EXPECT_EQ(l240[8].mid(17, 6), "000008"); // 3 × 2 + 2
    EXPECT_EQ(l240[9].mid(23, 6), "000010"); // 3 × 2 + 4
}

TEST_F(FrameRemessaTest, VencimentoMinimoGravadoNoSlot)
{
    // The minimum is counted from the document's date: 1 March plus 5 days is 6 March. Counted
    // from the clock's 16 March it would be 21 March, and the title due on the 20th would move as
    // well.
    BolConfig.Titulo.VenctoMin = 5;
    slot(1, QStringLiteral("1")).Vencimento = QDate(2026, 3, 2);
    slot(2, QStringLiteral("2")).Vencimento = QDate(2026, 3, 6);  // exactly the minimum: kept
    slot(3, QStringLiteral("3")).Vencimento = QDate(2026, 3, 20); // later: kept
    const QStringList l = linhas(MontarRemessa400(remessateste::PartesTeste400(1)));
    EXPECT_EQ(l[1].mid(42, 6), "060326");
    // Building the file changes the slot itself, so whoever reads the title afterwards sees the
    // same date that went to the bank.
    EXPECT_EQ(BolTitulos.Item(1).Vencimento, QDate(2026, 3, 6));
    EXPECT_EQ(BolTitulos.Item(2).Vencimento, QDate(2026, 3, 6));
    EXPECT_EQ(BolTitulos.Item(3).Vencimento, QDate(2026, 3, 20));
    // The CNAB 240 loop moves it as well (ddmmyyyy).
    BolConfig.Titulo.VenctoMin = 30;
    const QStringList l240 = linhas(MontarRemessa240(remessateste::PartesTeste240(1)));
    EXPECT_EQ(l240[2].mid(34, 8), "31032026");
}

TEST_F(FrameRemessaTest, ValoresEmCentavosNaLarguraDeCadaFormato)
{
    slot(1, QStringLiteral("1"));
    // 123.45 becomes 12345 cents in both layouts; only the filling differs, 13 positions here and
    // 15 in CNAB 240.
    EXPECT_EQ(linhas(MontarRemessa400(remessateste::PartesTeste400(1)))[1].mid(48, 13), "0000000012345");
    EXPECT_EQ(linhas(MontarRemessa240(remessateste::PartesTeste240(1)))[2].mid(42, 15), "000000000012345");

    EXPECT_EQ(Dinheiro(rtl::Currency(0.01), 13), "0000000000001");
    EXPECT_EQ(Dinheiro(rtl::Currency(99999999.99), 15), "000009999999999");
    // 0.125 is 12.5 cents, exactly a half, since binary floating point holds this value without
    // error. Rounding goes to the even 12 and not to 13.
    EXPECT_EQ(Dinheiro(0.125, 13), "0000000000012"); // halves to even
}

TEST_F(FrameRemessaTest, MaiusculasSoNoCnab400EBytesWindows1252ComCrLf)
{
    TVXBolDados &d = slot(1, QStringLiteral("x1"));
    // Small letters with accents show both effects: CNAB 400 turns them into capitals and keeps
    // the accents, CNAB 240 leaves them alone.
    d.Pagador.Nome = QStringLiteral("joão da conceição");
    d.Pagador.EndCidade = QStringLiteral("são paulo");
    const QByteArray b400 = MontarRemessa400(remessateste::PartesTeste400(1));
    const QByteArray b240 = MontarRemessa240(remessateste::PartesTeste240(1));
    // One byte for each accented letter, as Windows-1252 has it: C3 is Ã and C7 is Ç. In UTF-8
    // each would take two bytes and push the fields after it out of place.
    EXPECT_TRUE(b400.contains("JO\xC3O DA CONCEI\xC7\xC3O"));
    EXPECT_TRUE(b400.contains("X1"));
    EXPECT_TRUE(b240.contains("jo\xE3o da concei\xE7\xE3o"));
    EXPECT_TRUE(b240.contains("x1"));
    for (const QByteArray &b : {b400, b240}) {
        // A UTF-8 byte order mark would put three bytes before the first record and shift its
        // positions.
        EXPECT_FALSE(b.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(b.endsWith("\r\n"));
        // Every line break is CR LF, and the lines have their layout's length.
        EXPECT_EQ(b.count("\n"), b.count("\r\n"));
    }
    // Header, one detail and trailer here; in CNAB 240 four header and trailer lines and three
    // segments.
    EXPECT_EQ(b400.size(), 3 * 402);
    EXPECT_EQ(b240.size(), 7 * 242);
}

TEST_F(FrameRemessaTest, FormatosDosCampos)
{
    // A longer value keeps its first characters.
    EXPECT_EQ(Numero(QStringLiteral("1234567890123456"), 15), "123456789012345");
    // Numbers are filled with zeros on the left, Texto with blanks on the right and TextoADireita
    // with blanks on the left.
    EXPECT_EQ(Numero(42, 5), "00042");
    const QString nome50 = QString(50, QLatin1Char('N'));
    EXPECT_EQ(Texto(nome50, 40), nome50.left(40));
    EXPECT_EQ(Texto(QStringLiteral("AB"), 4), "AB  ");
    EXPECT_EQ(TextoADireita(QStringLiteral("AB"), 4), "  AB");
    EXPECT_EQ(Data6(QDate(2026, 3, 6)), "060326");
    EXPECT_EQ(Data8(QDate(2026, 3, 6)), "06032026");
    // An invalid date gives zeros in the field's full width, so the fields after it keep their
    // positions.
    EXPECT_EQ(Data6(QDate()), "000000");
    EXPECT_EQ(Data8(QDate()), "00000000");
    EXPECT_EQ(Hora6(Agora()), "140509");
    EXPECT_EQ(Agora().date(), QDate(2026, 3, 16));

    TVXBolPessoa p;
    p.EndRua = QStringLiteral("Rua A");
    p.EndNumero = QStringLiteral("10");
    EXPECT_EQ(EnderecoPagador(p, 12), "Rua A 10    ");
    p.EndCompl = QStringLiteral("Fundos");
    // The whole address would be "Rua A 10 Fundos"; the cut at 12 falls inside the complement.
    EXPECT_EQ(EnderecoPagador(p, 12), "Rua A 10 Fun");
    // A fresh person without a street: the number must start the field, with no blank left over
    // from joining the parts.
    p = {};
    p.EndNumero = QStringLiteral("10");
    EXPECT_EQ(EnderecoPagador(p, 4), "10  ");
}

// The type follows from how many digits remain without the punctuation: 11 give 1, 14 give 2, and
// other lengths give 0, as the cases with none, 10 and 12 digits show.
TEST_F(FrameRemessaTest, TipoDeInscricao)
{
    const struct
    {
        const char *documento;
        const char *tipo;
    } casos[] = {{"123.456.789-09", "1"}, {"12345678909", "1"}, {"11.222.333/0001-81", "2"}, {"", "0"},
                 {"1234567890", "0"},     {"123456789012", "0"}};
    for (const auto &c : casos)
        EXPECT_EQ(GetTipoInsc(QString::fromLatin1(c.documento)), c.tipo) << c.documento;
}

TEST_F(FrameRemessaTest, EspecieDoDocumento)
{
    // The two lists correspond by offset: NP starts at character 3 of the first and its code 02 at
    // character 3 of the second, just as DS and 09 both start at 12.
    const QString siglas = QStringLiteral("DM|NP|NS|RC|DS|");
    const QString codigos = QStringLiteral("01|02|03|05|09");
    const struct
    {
        const char *especie;
        const char *padrao;
        const char *codigo;
    } casos[] = {
        {"NP", "01", "02"}, {"DS", "01", "09"}, {"XX", "01", "01"},
        {"", "01", "01"},   {"", "99", "99"}, // an empty setting gives the unit's default, not the first code
        {"XX", "99", "01"},                   // an unknown one the first code
    };
    for (const auto &c : casos)
        EXPECT_EQ(EspecieDoc(QString::fromLatin1(c.especie), siglas, codigos, QString::fromLatin1(c.padrao)),
                  c.codigo)
            << c.especie;
    // Codes shorter than their abbreviation are padded with blanks in the list.
    EXPECT_EQ(EspecieDoc(QStringLiteral("DPS"), QStringLiteral("DM|DPS|OU|"), QStringLiteral("01|6  |07"),
                         QStringLiteral("01")),
              "6");
}

TEST_F(FrameRemessaTest, ValorDoDescontoDiferenteEm240E400)
{
    TVXBolDados &d = slot(1, QStringLiteral("1"));
    d.Valor = rtl::Currency(200.0);
    // With no discount in the slot or the settings the field is all zeros, in the width of its
    // layout.
    EXPECT_EQ(GetValorDesconto(1, QStringLiteral("400")), "0000000000000");
    EXPECT_EQ(GetValorDesconto(1, QStringLiteral("240")), "000000000000000");
    // The setting: an amount in CNAB 240, a percentage of the value otherwise.
    BolConfig.Titulo.ValorDesconto = 2.5;
    // In CNAB 240 the 2.5 is money, 250 cents. In CNAB 400 it is 2.5% of 200.00, which is 5.00 or
    // 500 cents.
    EXPECT_EQ(GetValorDesconto(1, QStringLiteral("240")), "000000000000250");
    EXPECT_EQ(GetValorDesconto(1, QStringLiteral("400")), "0000000000500");
    // A percentage with more places than the money has is not cut first.
    BolConfig.Titulo.ValorDesconto = 2.345;
    // 2.345% of 200.00 is 4.69. Rounded to two places first, the rate would give 4.68 or 4.70.
    EXPECT_EQ(GetValorDesconto(1, QStringLiteral("400")), "0000000000469");
    BolConfig.Titulo.ValorDesconto = 2.5;
    // The slot's own discount wins in both.
    d.ValorDesconto = rtl::Currency(15.0);
    // The setting alone would still give 250 and 500 here, so 1500 in both layouts can come only
    // from the slot.
    EXPECT_EQ(GetValorDesconto(1, QStringLiteral("240")), "000000000001500");
    EXPECT_EQ(GetValorDesconto(1, QStringLiteral("400")), "0000000001500");
}

TEST_F(FrameRemessaTest, RecusaNaoDeixaArquivoNemParteDele)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("remessa.rem"));
    slot(1, QStringLiteral("1"));
    slot(2, QStringLiteral("2"));
    QStringList mensagens;
    ui::ModalAnswers respostas;
    remessateste::ColetarMensagens(respostas, mensagens);

    // The refusal comes at the second title, after the first has been accepted, which is where a
    // writer that saved line by line would leave half a file.
    remessateste::Chamadas().RecusarNoSlot = 2;
    // The user has already been shown the message when EAbort arrives; the list below must
    // therefore hold that one entry.
    EXPECT_THROW(remessateste::EscritorTeste().GeraRemessa400(arquivo, 1), rtl::EAbort);
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(mensagens, QStringList{"Erro: Nosso número inválido no título 2!"});

    // An earlier file of the name stays as it was, also when a part raises.
    {
        // The inner block closes this file before the writer runs, so its content is on disk by
        // then.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    remessateste::Chamadas().RecusarNoSlot = 0;
    // The other kind of failure: an exception raised at the first title, now with the CNAB 240
    // writer.
    remessateste::Chamadas().LancarNoSlot = 1;
    EXPECT_THROW(remessateste::EscritorTeste().GeraRemessa240(arquivo, 1), rtl::Exception);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "anterior");
    // The same object is opened again further down, and a QFile that is still open can't be opened
    // a second time.
    f.close();
    // The folder holds the old file and nothing else, so no temporary file stays behind either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"remessa.rem"});

    // Written when nothing fails.
    remessateste::Chamadas().LancarNoSlot = 0;
    remessateste::EscritorTeste().GeraRemessa400(arquivo, 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Header, two details and trailer: the new file has replaced the old content entirely.
    EXPECT_EQ(f.size(), 4 * 402);
}

TEST_F(FrameRemessaTest, RegistroDeOutroTamanhoRecusado)
{
    TRemessa400 p = remessateste::PartesTeste400(1);
    // Replaces a single part with one that returns one character instead of 400. The frame must
    // raise rather than build a file whose positions don't fit the layout.
    p.Trailer = [](int) { return QStringLiteral("9"); };
    EXPECT_THROW(MontarRemessa400(p), ERADuBoletoException);
}

TEST_F(FrameRemessaTest, ConfiguracoesConferidas)
{
    QStringList mensagens;
    ui::ModalAnswers respostas;
    // One list gathers the messages of all the calls below, and the comparison at the end checks
    // their order and that the accepted values added none.
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_TRUE(Preenchido(QStringLiteral(" 1 "), QStringLiteral("Preencha X nas configurações!")));
    EXPECT_FALSE(Preenchido(QStringLiteral("  "), QStringLiteral("Preencha X nas configurações!")));
    // Blanks around a value aren't counted: "17 " has the required length 2. "117" has three
    // characters and fits neither 1 nor 2.
    EXPECT_TRUE(
        ComTamanho(QStringLiteral("17 "), {2}, QStringLiteral("Preencha a carteira nas configurações!")));
    EXPECT_FALSE(
        ComTamanho(QStringLiteral("117"), {1, 2}, QStringLiteral("Preencha a carteira nas configurações!")));
    EXPECT_EQ(NumeroDaConfig(QStringLiteral(" 42 "), QStringLiteral("CFB_CONTA_CONVENIO")), 42);
    // Preenchido and ComTamanho return false and leave the decision to the caller, while
    // NumeroDaConfig and Dias show their message and then raise EAbort.
    EXPECT_THROW(NumeroDaConfig(QStringLiteral("12A"), QStringLiteral("CFB_CONTA_CONVENIO")), rtl::EAbort);
    // 99 is the largest value for two positions. 100 needs a third and is refused rather than cut
    // to 10, and -1 is refused although its text has two characters.
    EXPECT_EQ(Dias(99, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO")), "99");
    EXPECT_THROW(Dias(100, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO")), rtl::EAbort);
    EXPECT_THROW(Dias(-1, 2, QStringLiteral("CFB_TITULO_DATAPROTESTO")), rtl::EAbort);
    EXPECT_EQ(
        mensagens,
        (QStringList{"Erro: Preencha X nas configurações!", "Erro: Preencha a carteira nas configurações!",
                     "Erro: Valor inválido em CFB_CONTA_CONVENIO: \"12A\". Corrija-o nas configurações!",
                     "Erro: CFB_TITULO_DATAPROTESTO: 100 dias não cabem nas 2 posições do arquivo de "
                     "remessa. Corrija-o nas configurações!",
                     "Erro: CFB_TITULO_DATAPROTESTO: -1 dias não cabem nas 2 posições do arquivo de "
                     "remessa. Corrija-o nas configurações!"}));
}

// Compares whole files, so a change in a field that no test above looks at is noticed too. Both
// layouts are built from the same titles, interest and remittance number 231.
TEST_F(FrameRemessaTest, ArquivosDoEscritorDeTesteComOsTitulosFixos)
{
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.ValorJuros = 0.33;
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("999"), QStringLiteral("CNAB400"),
                                            MontarRemessa400(remessateste::PartesTeste400(231))),
              QString());
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("999"), QStringLiteral("CNAB240"),
                                            MontarRemessa240(remessateste::PartesTeste240(231))),
              QString());
}

} // namespace
