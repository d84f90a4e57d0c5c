// The shared CNAB toolkit and the bank harness: record tables (generated
// test over every registered table), return walkers, code tables, check
// digits, the occurrence enumeration, the beneficiary check of a return, the
// final barcode check against the FEBRABAN checker, and the test clock.
#include "raduboleto_codigos.h"
#include "raduboleto_registro.h"
#include "support/bancos.h"
#include "support/bancoteste.h"
#include "esperados.h"
#include "support/febraban.h"
#include "support/fixturas.h"
#include "support/pdf.h"
#include "support/tabelas.h"
#include "support/titulos.h"

#include "testutil.h"

#include "platform/rtl/dateutils.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <set>

using namespace teste;

namespace {

// ------------------------------------------------------------ record tables

TEST(CamposCNAB, NumerosDatasEDigitos)
{
    using cnab::NumeroEmDigitos;
    // Short numbers get zeros on the left up to the width given as second argument. The last case
    // above a full 64-bit value shows that 19 digits need no wider type.
    EXPECT_EQ(NumeroEmDigitos(42, 5), QStringLiteral("00042"));
    EXPECT_EQ(NumeroEmDigitos(0, 3), QStringLiteral("000"));
    EXPECT_EQ(NumeroEmDigitos(123456, 4), QStringLiteral("1234")); // a wider number keeps its first digits
    EXPECT_EQ(NumeroEmDigitos(9223372036854775807LL, 19), QStringLiteral("9223372036854775807"));
    // The sign is part of the text being padded, so -5 in three places gives a zero before the
    // minus and not a negative number a bank could read.
    EXPECT_EQ(NumeroEmDigitos(-5, 3), QStringLiteral("0-5"));
    // Width zero yields an empty text. QString compares null and empty as equal, so these checks
    // don't tell the two apart.
    EXPECT_EQ(NumeroEmDigitos(7, 0), QString());

    // The digits around dots, dashes, letters and blanks are joined in their order, and a text
    // without digits gives an empty result, not zero.
    EXPECT_EQ(cnab::SomenteDigitos(QStringLiteral("12.345-6/x 7")), QStringLiteral("1234567"));
    EXPECT_EQ(cnab::SomenteDigitos(QStringLiteral("abc")), QString());
    EXPECT_EQ(cnab::ZerosAEsquerda(QStringLiteral("12"), 5), QStringLiteral("00012"));
    EXPECT_EQ(cnab::BrancosADireita(QStringLiteral("ab"), 4), QStringLiteral("ab  "));
    // Padding also cuts: a text longer than its field loses its end, so it can't push the
    // following fields of a record to the right.
    EXPECT_EQ(cnab::BrancosADireita(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));

    // The order is day, month, year, and the optional second argument is the number of year
    // digits, four unless stated.
    EXPECT_EQ(cnab::DataEmDigitos(QDate(2024, 2, 29)), QStringLiteral("29022024"));
    EXPECT_EQ(cnab::DataEmDigitos(QDate(2024, 2, 29), 2), QStringLiteral("290224"));
    EXPECT_EQ(cnab::DataEmDigitos(QDate(2005, 1, 9), 2), QStringLiteral("090105"));
    // A year below 1000 is padded to four digits, so the result keeps its eight positions.
    EXPECT_EQ(cnab::DataEmDigitos(QDate(987, 12, 31)), QStringLiteral("31120987"));
    EXPECT_EQ(cnab::DataEmDigitos(QDate()), QString());
    // Year 10000 would need a fifth year digit. It gives an empty text, as an invalid date does,
    // rather than nine positions.
    EXPECT_EQ(cnab::DataEmDigitos(QDate(10000, 1, 1)), QString());
}

TEST(TabelaCNAB, TesteGeradoPassaEmTodasAsTabelasRegistradas)
{
    // Three sources are gathered into one list before checking: the shared remittance tables, the
    // shared return tables and the tables of each registered bank.
    std::vector<cnab::TTabelaCNAB> tabelas;
    for (const auto &t : cnab::TabelasRemessaBase())
        tabelas.push_back(t);
    for (const auto &t : cnab::TabelasRetornoBase())
        tabelas.push_back(t);
    for (const TBancoRegistrado &b : BancosRegistrados())
        for (const auto &t : b.Tabelas())
            tabelas.push_back(t);
    // Without this lower bound an empty registry would let the loop below pass without having
    // checked anything.
    ASSERT_GE(tabelas.size(), 13u);
    // ConferirTabela returns a list of faults. Joining them by line breaks makes the failure
    // output show all faults of a table at once, and an empty text means the table passed.
    for (const cnab::TTabelaCNAB &t : tabelas)
        EXPECT_EQ(ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

TEST(TabelaCNAB, TesteGeradoApontaFonteTrocadaEConstanteErrada)
{
    // Sound at compile time (contiguous, 400 long) but two faults a table
    // check cannot see by positions alone: a constant of the wrong width is
    // refused at compile time, so the test aims at the values.
    constexpr TCampoCNAB campos[] = {cnab::Fixo(1, 1, "1"), cnab::Num(2, 5, 0), cnab::Txt(7, 4, 1),
                                     cnab::Brancos(11, 384), cnab::Num(395, 6, 2)};
    // The fields cover 1, 2-6, 7-10, 11-394 and 395-400 with no gap, which adds up to 1+5+4+384+6
    // = 400. The last argument is the number of values the record takes, here indexes 0 to 2.
    static_assert(cnab::RegistroValido(campos, 400, 3));
    // The same fields pass first with their true length, so the failure that follows can come only
    // from the wrong length.
    EXPECT_TRUE(ConferirTabela({"ok", campos, 400, 3}).isEmpty());
    // A table that says 240 while its fields reach 400.
    EXPECT_FALSE(ConferirTabela({"tamanho", campos, 240, 3}).isEmpty());
}

// A record of its own length, declared where it is written (a 39-position
// remittance header): accepted by the declared-length check only.
constexpr TCampoCNAB kHeader39[] = {cnab::Fixo(1, 9, "DCB001075"), cnab::Num(10, 3, 0), cnab::Num(13, 14, 1),
                                    cnab::Num(27, 8, 2), cnab::Num(35, 5, 3)};
// The fields end at 9, 12, 26, 34 and 39. The three assertions together show that 39 must be
// declared on purpose: the general check refuses that length, and the declared one refuses 40
// because the fields stop one position short.
static_assert(cnab::RegistroValidoDeTamanho(kHeader39, 39, 4));
static_assert(!cnab::RegistroValido(kHeader39, 39, 4));
static_assert(!cnab::RegistroValidoDeTamanho(kHeader39, 40, 4));

// The shared prefix fills positions 1 to 14 and the fields added here go on from 15: one blank,
// two digits at 16-17 and 223 blanks from 18 to 240. The three numbers given to Segmento240 are
// value indexes, so the fields added by this record start at index 3.
constexpr auto kSegmentoY =
    cnab::Juntar(cnab::Segmento240("Y", 0, 1, 2),
                 std::array{cnab::Brancos(15, 1), cnab::Num(16, 2, 3), cnab::Brancos(18, 223)});
static_assert(cnab::RegistroValido(kSegmentoY, 240, 4));

TEST(TabelaCNAB, PrefixoDoSegmento240ESequencia400)
{
    // Values are matched by index, not by position in the record. Value 0 is the bank at 1-3,
    // value 1 the sequence at 9-13 and value 2 the batch at 4-7, so "7" becomes 00007 and "12"
    // becomes 0012. With the fixed 3 at position 8, the Y, a blank and 04, the first 17 positions
    // read as below.
    const QString y = LinhaDeTabela(kSegmentoY, {{0, "341"}, {1, "7"}, {2, "12"}, {3, "4"}});
    EXPECT_EQ(y.left(17), QStringLiteral("3410012300007Y 04"));
    // One fixed position and 393 blanks end at 394, which leaves 395 to 400 for the sequence
    // number that Sequencia400 adds.
    constexpr auto detalhe =
        cnab::Juntar(std::array{cnab::Fixo(1, 1, "1"), cnab::Brancos(2, 393)}, cnab::Sequencia400(0));
    static_assert(cnab::RegistroValido(detalhe, 400, 1));
    EXPECT_EQ(LinhaDeTabela(detalhe, {{0, "12"}}).right(6), QStringLiteral("000012"));
}

// ------------------------------------------- remittance frame: header and trailer

class TBancoHeader39 : public TBancoTeste
{
  public:
    // The declared header length is set in the constructor, so it is in place before a file is
    // written with this layout.
    explicit TBancoHeader39(TRADuBanco *b) : TBancoTeste(b) { TamanhoRegistroHeader = 39; }
    // When set, a record as short as the header is added after each detail, to show that the
    // shorter length isn't accepted there.
    bool HeaderCurtoNoMeio = false;
    void GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa) override
    {
        // The array order must follow the value indexes of kHeader39. Numbers are passed unpadded
        // and the table widens them: "1" becomes 001 at 10-12 and remittance 5 becomes 00005 at
        // 35-39.
        const std::array<QString, 4> v{QStringLiteral("1"), QStringLiteral("11222333000181"),
                                       QStringLiteral("16032026"), QString::number(NumeroRemessa)};
        Remessa.append(cnab::MontarRegistro(kHeader39, v));
    }
    void GerarRegistroTransacao400(TRADuTitulo &t, QStringList &Remessa) override
    {
        // The base writes the regular detail first, so the short record comes right after it and
        // becomes record 3 of a file with one title.
        TBancoTeste::GerarRegistroTransacao400(t, Remessa);
        if (HeaderCurtoNoMeio)
            Remessa.append(QString(39, QLatin1Char('X')));
    }
};

TEST(RemessaCNAB, HeaderDeTamanhoDeclaradoSoNoPrimeiroRegistro)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    auto layout = std::make_unique<TBancoHeader39>(&boleto.Banco());
    // The reference is taken before the unique_ptr is moved away, so the test can still switch
    // HeaderCurtoNoMeio on the object that writes the file.
    TBancoHeader39 &banco = *layout;
    boleto.Banco().DefinirLayout(std::move(layout));
    NovoTitulo(boleto, QStringLiteral("1"), QDate(2026, 4, 30), rtl::Currency(10.0));
    boleto.NomeArqRemessa = QStringLiteral("r.rem");
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    boleto.GerarRemessaStream(5, b);
    // Splitting at the line feed leaves the carriage return on each line, so the sizes below are
    // one more than the record lengths.
    const QList<QByteArray> linhas = b.data().split('\n');
    EXPECT_EQ(linhas[0].size(), 40); // 39 and the CR
    EXPECT_EQ(linhas[1].size(), 401);

    banco.HeaderCurtoNoMeio = true;
    QBuffer c;
    c.open(QIODevice::ReadWrite);
    // The records are numbered from 1: the header, the detail, then the short one. Its 39
    // characters are refused although the first record has the same length.
    EXPECT_EQ(
        mensagemDe([&] { boleto.GerarRemessaStream(5, c); }),
        QStringLiteral("O registro 3 do arquivo de remessa tem 39 caracteres; o layout CNAB400 exige 400."));
}

// A CNAB 240 detail writer that keeps no batch counter: the trailers still
// count the records in the file.
class TBancoSemContador : public TBancoTeste
{
  public:
    using TBancoTeste::TBancoTeste;
    // The base returns two records of 240 joined by a line break. Repeating the first 240
    // characters adds a third, and resetting QtdRegsLote throws away the count the base kept, so a
    // trailer relying on it would come out wrong.
    QString GerarRegistroTransacao240(TRADuTitulo &t) override
    {
        const QString registros = TBancoTeste::GerarRegistroTransacao240(t);
        QtdRegsLote = 0;
        return registros + QStringLiteral("\r\n") + registros.left(240); // three records
    }
};

TEST(RemessaCNAB, TrailerContaOsRegistrosGravados)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    boleto.Banco().DefinirLayout(std::make_unique<TBancoSemContador>(&boleto.Banco()));
    boleto.LayoutRemessa = c240;
    boleto.NomeArqRemessa = QStringLiteral("r.rem");
    for (int i = 1; i <= 2; ++i)
        NovoTitulo(boleto, QString::number(i), QDate(2026, 4, 30), rtl::Currency(10.0));
    // Both rounds use the same boleto object, so a count carried over from the first file would
    // show up in the trailers of the second.
    for (int vez = 0; vez < 2; ++vez) { // the counter starts over with each file
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        boleto.GerarRemessaStream(1, b);
        const QList<QByteArray> linhas = b.data().split('\n');
        // Two headers, six details (two titles of three records), two trailers, and the empty
        // piece that the split leaves after the last line break.
        ASSERT_EQ(linhas.size(), 2 + 6 + 2 + 1);
        // Index 8 is the batch trailer, after the file header, the batch header and the details at
        // 2 to 7. Its count sits at positions 18-23, since mid counts from zero.
        EXPECT_EQ(linhas[8].mid(17, 6), QByteArray("000008")); // batch header, 6 details, batch trailer
        // The file trailer counts the whole file at positions 24-29: the 8 records of the batch,
        // the file header and itself.
        EXPECT_EQ(linhas[9].mid(23, 6), QByteArray("000010"));
    }
}

// --------------------------------------------------------------- return walkers

QStringList linhas240(std::initializer_list<const char *> tipos)
{
    // The list begins with a file header, so the segments given by the caller start at the second
    // line.
    QStringList r{LinhaDePosicoes(240, {{1, "999"}, {8, "0"}, {143, "2"}})};
    // The sequence number rises only for details. The elements of a braced list are evaluated from
    // left to right, so the increment for position 9 takes effect before position 46 reads the
    // same number: the first detail has 00001 in one and 00000000001 in the other.
    int n = 0;
    for (const char *t : tipos) {
        const QString tipo = QString::fromLatin1(t);
        // A "9" in the list stands for the file trailer, not for a segment, and gets a line of its
        // own shape with no sequence number.
        if (tipo == QLatin1String("9"))
            r << LinhaDePosicoes(240, {{1, "99999999"}});
        else
            r << LinhaDePosicoes(240, {{1, "9990001"},
                                       {8, "3"},
                                       {9, QString::number(++n).rightJustified(5, '0')},
                                       {14, tipo},
                                       {16, "06"},
                                       {46, QString::number(n).rightJustified(11, '0')}});
    }
    return r;
}

TEST(PercursoRetorno, Cnab240SegmentosEmQualquerOrdemNuncaQuebram)
{
    // Each case gives the segment letters in file order, then how many titles must be created and
    // how many other segments must reach one.
    struct Caso
    {
        const char *nome;
        std::initializer_list<const char *> tipos;
        int titulos;
        int preenchidos; // segments handed to an open title
    } casos[] = {
        {"completo", {"T", "U", "T", "U", "9"}, 2, 2},
        {"sem trailer guarda o último", {"T", "U", "T", "U"}, 2, 2},
        {"T por último", {"T", "U", "T"}, 2, 1},
        {"U antes de T", {"U", "Y", "T", "W"}, 1, 1},
        {"só o header", {}, 0, 0},
        {"depois do trailer nada conta", {"T", "9", "T", "U"}, 1, 0},
    };
    // Take U, Y, T, W: U and Y come before a title is open and are dropped, T opens one, and W
    // goes to it, so one title and one filled segment. In T, 9, T, U the trailer ends the reading
    // after the first T.
    for (const Caso &c : casos) {
        const QStringList linhas = linhas240(c.tipos);
        int titulos = 0;
        int preenchidos = 0;
        TRADuBoleto boleto;
        cnab::TPercurso240 p;
        // The title returned here becomes the open one, which the walker passes to the segments
        // that follow until the next T replaces it.
        p.SegmentoT = [&](const QString &l, int) {
            EXPECT_EQ(l.mid(13, 1), QStringLiteral("T")) << c.nome;
            ++titulos;
            return boleto.CriarTituloNaLista();
        };
        // The title arrives by reference, so a segment with no open title can't be passed on and
        // is left out of the count.
        p.Segmento = [&](QChar, const QString &, int, TRADuTitulo &) { ++preenchidos; };
        cnab::PercorrerRetorno240(linhas, p);
        EXPECT_EQ(titulos, c.titulos) << c.nome;
        EXPECT_EQ(preenchidos, c.preenchidos) << c.nome;
    }
}

// Lines of type 4 are tried before and after the first title, and a detail is placed behind the
// trailer to show that it isn't read.
TEST(PercursoRetorno, Cnab400TipoQuatroAntesDoPrimeiroTituloETrailer)
{
    const QString header = LinhaDePosicoes(400, {{1, "02RETORNO"}});
    const QStringList linhas{header,
                             LinhaDePosicoes(400, {{1, "4PIX"}}),
                             LinhaDePosicoes(400, {{1, "1A"}}),
                             LinhaDePosicoes(400, {{1, "4PIX"}}),
                             LinhaDePosicoes(400, {{1, "7B"}}),
                             LinhaDePosicoes(400, {{1, "9"}}),
                             LinhaDePosicoes(400, {{1, "1C"}})};
    TRADuBoleto boleto;
    QStringList vistos;
    QList<bool> comTitulo;
    cnab::TPercurso400 p;
    // Each character of this text is a record type that opens a title, so lines beginning with 1
    // or 7 go to Detalhe and the type 4 lines go to Outro.
    p.TiposDetalhe = QStringLiteral("17");
    p.Detalhe = [&](const QString &l, int) {
        vistos << l.mid(1, 1);
        return boleto.CriarTituloNaLista();
    };
    // Here the title is a pointer that may be null: the first type 4 line comes before a title
    // exists, the second follows 1A. A handler for a bank must check it before use. The trailer
    // isn't handed over, or a third entry would appear.
    p.Outro = [&](const QString &, int, TRADuTitulo *t) { comTitulo << (t != nullptr); };
    cnab::PercorrerRetorno400(linhas, p);
    EXPECT_EQ(vistos, QStringList({"A", "B"}));
    EXPECT_EQ(comTitulo, QList<bool>({false, true}));

    // One line, or nothing: no title and no crash.
    cnab::PercorrerRetorno400({header}, p);
    cnab::PercorrerRetorno400({}, p);
    // The 240 walker gets no lines and no callbacks at all, so it must return before calling one
    // of them.
    cnab::PercorrerRetorno240({}, cnab::TPercurso240{});
    // Still the two details of the first run, which shows that a lone header or an empty list
    // called nothing.
    EXPECT_EQ(vistos.size(), 2);
}

TEST(PercursoRetorno, LeituraEstritaNomeiaTextoELinha)
{
    // Blanks around the number and leading zeros are accepted. The second argument is the line of
    // the file and serves the error message.
    EXPECT_EQ(cnab::InteiroEstrito(QStringLiteral(" 0042"), 3), 42);
    try {
        cnab::InteiroEstrito(QStringLiteral("A1"), 7);
        // Reached only if no exception came; without it the test would pass when a bad number is
        // silently accepted.
        FAIL() << "a non-number must stop the reading";
    } catch (const rtl::EConvertError &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("'A1' não é um número inteiro válido (linha 7 do arquivo de retorno)"));
    }
}

// -------------------------------------------------- beneficiary of a return file

TEST(ValidarDadosRetorno, BrancoEContaPorNumero)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto); // agency 1234, account 0098765, CNPJ 11.222.333/0001-81
    // The bank class is called directly, so the comparison rules are tested without building a
    // return file for each combination.
    TRADuBancoClass &b = boleto.Banco().BancoClass();
    const QString contaErrada =
        u8("Agencia: %1 \\ Conta: %2 do arquivo não correspondem aos dados do Cedente!");
    struct Caso
    {
        const char *agencia;
        const char *conta;
        const char *cnpj; // nullptr: not in this file kind
        QString erro;
    } casos[] = {
        {"1234", "98765", nullptr, QString()},
        {"01234", "0098765", nullptr, QString()},
        // The file's account is the last digits of the beneficiary's, as
        // many as it has: a wider one is not.
        {"01234", "000098765", nullptr, contaErrada.arg("01234", "000098765")},
        {"1234", "5", nullptr, QString()},
        {"1234", "8765", nullptr, QString()},
        {"1234", "8766", nullptr, contaErrada.arg("1234", "8766")},
        {"1234", "       ", nullptr, contaErrada.arg("1234", "       ")},
        {"1235", "", nullptr, QString()}, // no account: nothing compared
        {"    ", "98765", nullptr, contaErrada.arg("    ", "98765")},
        {"1234", "98765", "11222333000181", QString()},
        {"1234", "98765", "", QString()}, // no document: nothing compared
        {"1234", "98765", "              ",
         u8("CNPJ\\CPF:                do arquivo não corresponde aos dados do Cedente!")},
        {"1234", "98765", "11222333000182",
         u8("CNPJ\\CPF: 11222333000182 do arquivo não corresponde aos dados do Cedente!")},
    };
    for (const Caso &c : casos) {
        // A null pointer becomes a null QString, which leaves the document out of the comparison,
        // as an empty one does. Fourteen blanks are not empty: they are compared and refused.
        const QString cnpj = c.cnpj ? QString::fromLatin1(c.cnpj) : QString();
        // mensagemDe gives the text of the exception, or an empty one when nothing was thrown, so
        // accepted and refused cases fit in one comparison. For account 0098765, "8765" matches
        // its last four digits, while "8766" does not.
        EXPECT_EQ(mensagemDe([&] {
                      b.ValidarDadosRetorno(QString::fromLatin1(c.agencia), QString::fromLatin1(c.conta),
                                            false, cnpj);
                  }),
                  c.erro)
            << c.agencia << "/" << c.conta;
    }
    // The beneficiary's account is held in the bank's width.
    boleto.Cedente().setConta(QStringLiteral("12345"));
    EXPECT_TRUE(b.ValidarDadosRetorno(QStringLiteral("1234"), cnab::SomenteDigitos(boleto.Cedente().Conta())));
    // The last digit of the account is now 5, so a one-digit "4" fails where "5" passed with the
    // earlier account.
    EXPECT_NE(mensagemDe([&] { b.ValidarDadosRetorno(QStringLiteral("1234"), QStringLiteral("4")); }),
              QString());
    // With the code instead of the account, by number too.
    boleto.Cedente().CodigoCedente = QStringLiteral("0001234567");
    // The third argument chooses CodigoCedente instead of the account. The leading zeros of
    // 0001234567 don't count against the shorter number.
    EXPECT_TRUE(b.ValidarDadosRetorno(QStringLiteral("1234"), QStringLiteral("1234567"), true));
    // Taking the beneficiary from the file compares nothing.
    boleto.LeCedenteRetorno = true;
    // Blanks in all three fields would be refused in the cases above; with LeCedenteRetorno set
    // they pass.
    EXPECT_TRUE(b.ValidarDadosRetorno(QStringLiteral(" "), QStringLiteral(" "), false, QStringLiteral(" ")));
}

TEST(ValidarDadosRetorno, ArquivoComContaEmBrancoERecusado)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    const QByteArray texto =
        testutil::readFile(testutil::fixture(QStringLiteral("boleto/retorno_cnab400.ret")));
    // Stops here when the fixture can't be read, because the next step indexes the second line.
    ASSERT_FALSE(texto.isEmpty());
    QList<QByteArray> linhas = texto.split('\n');
    // Offset 29 is position 30 of the record. Seven bytes are replaced by seven blanks, so the
    // line keeps its length and the reading fails on the account and not on the record size.
    linhas[1].replace(29, 7, "       "); // the first detail's account
    QBuffer b;
    b.setData(linhas.join('\n'));
    b.open(QIODevice::ReadOnly);
    EXPECT_EQ(mensagemDe([&] { boleto.LerRetorno(&b); }),
              u8("Agencia: 1234 \\ Conta:         do arquivo não correspondem aos dados do Cedente!"));
}

// A reader that needs a longer "nosso número" while it reads, and leaves it.
class TBancoNossoNumeroLongo : public TBancoTeste
{
  public:
    using TBancoTeste::TBancoTeste;
    // Makes the reader throw after the records have been read, to compare a failed reading with a
    // finished one.
    bool Falhar = false;
    void LerRetorno400(const QStringList &Retorno) override
    {
        // The maximum must be raised before the base reads, because the titles created on the way
        // have their number checked against it.
        TamanhoMaximoNossoNum = 20;
        TBancoTeste::LerRetorno400(Retorno);
        if (Falhar)
            throw ERADuBoletoException(QStringLiteral("falha no meio da leitura"));
    }
};

TEST(LerRetorno, TamanhoMaximoDoNossoNumeroFicaComoOLeitorDeixou)
{
    // The same expectations hold for both runs, so a maximum restored on just one of the two paths
    // would be noticed.
    for (const bool falhar : {false, true}) {
        TRADuBoleto boleto;
        PrepararBoleto(boleto);
        auto layout = std::make_unique<TBancoNossoNumeroLongo>(&boleto.Banco());
        // Set while the test still owns the layout; after the move below, the local pointer is
        // empty.
        layout->Falhar = falhar;
        boleto.Banco().DefinirLayout(std::move(layout));
        boleto.LerNossoNumeroCompleto = true;
        boleto.NomeArqRetorno = testutil::fixture(QStringLiteral("boleto/retorno_cnab400.ret"));
        const QString erro = mensagemDe([&] { boleto.LerRetorno(); });
        // An error is expected exactly when the reader was told to fail.
        EXPECT_EQ(erro.isEmpty(), !falhar);
        // The component puts nothing back: the maximum is the reader's.
        EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 20) << falhar;
        if (!falhar) {
            EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero().size(), 20);
        }
        // One digit over the new limit is refused, and the message names 20, so the setter works
        // with the value the reader left and not with the bank's initial one.
        EXPECT_EQ(mensagemDe([&] { boleto.CriarTituloNaLista()->setNossoNumero(QString(21, '1')); }),
                  u8("Tamanho Máximo do Nosso Número é: 20"));
    }
}

// ------------------------------------------------------------------ code tables

constexpr TOcorrenciaCNAB kOcorrencias[] = {
    {fc240, 6, toRetornoLiquidado, "06 - Liquidação"},
    {fc400, 6, toRetornoLiquidadoParcialmente, "06-Liquidação parcial"},
    {fcAmbos, 2, toRetornoRegistroConfirmado, "02-Entrada confirmada"},
    {fcAmbos, 6, toRetornoBaixado},
    {fc400, 9, toRetornoBaixado, "09-Baixa"},
};

// A group ties a list of occurrence types to a list of reasons, so the same reason code can have
// different texts depending on the occurrence.
constexpr TRADuTipoOcorrencia kRejeicoes[] = {toRetornoRegistroRecusado, toRetornoInstrucaoRejeitada};
constexpr TMotivoCNAB kMotivosRejeicao[] = {{"03", "03-CEP inválido"}, {"A1", "A1-Praça não atendida"}};
constexpr TRADuTipoOcorrencia kBaixas[] = {toRetornoBaixado};
constexpr TMotivoCNAB kMotivosBaixa[] = {{"03", "03-Baixa por decurso de prazo"}};
// Code 03 appears in both groups, as an invalid postal code for refusals and as an expired term
// for write-offs. The second group is limited to CNAB 400, so a write-off in a CNAB 240 file finds
// no reason in it.
constexpr TGrupoMotivosCNAB kGrupos[] = {{kRejeicoes, kMotivosRejeicao}, {kBaixas, kMotivosBaixa, fc400}};

TEST(TabelaCodigos, OcorrenciaPeloFormatoDoArquivoEDepoisComum)
{
    // Code 6 has a row for each format and a common one. The row of the file's own format wins, so
    // the common one isn't reached by this code; code 2 has only the common row and is found
    // through it.
    EXPECT_EQ(cnab::TipoDoCodigo(kOcorrencias, c240, 6), toRetornoLiquidado);
    EXPECT_EQ(cnab::TipoDoCodigo(kOcorrencias, c400, 6), toRetornoLiquidadoParcialmente);
    EXPECT_EQ(cnab::TipoDoCodigo(kOcorrencias, c240, 2), toRetornoRegistroConfirmado);
    EXPECT_EQ(cnab::TipoDoCodigo(kOcorrencias, c240, 77), toRetornoOutrasOcorrencias);
    // The last argument replaces the default answer for an unknown code, which lets a caller tell
    // "not in the table" from "other occurrences".
    EXPECT_EQ(cnab::TipoDoCodigo(kOcorrencias, c240, 77, toTipoOcorrenciaNenhum), toTipoOcorrenciaNenhum);
    // The format comes first in this direction too. The common row with 6 stands earlier in the
    // table, yet CNAB 400 answers 09 from its own row, and CNAB 240 falls back to 06.
    EXPECT_EQ(cnab::CodigoDoTipo(kOcorrencias, c400, toRetornoBaixado), QStringLiteral("09"));
    EXPECT_EQ(cnab::CodigoDoTipo(kOcorrencias, c240, toRetornoBaixado), QStringLiteral("06"));
    // This type has no row, so the text given as default comes back as it is.
    EXPECT_EQ(cnab::CodigoDoTipo(kOcorrencias, c240, toRetornoProtestado, 2, QStringLiteral("02")),
              QStringLiteral("02"));
    EXPECT_EQ(cnab::DescricaoDoTipo(kOcorrencias, c400, toRetornoLiquidadoParcialmente),
              u8("06-Liquidação parcial"));
    EXPECT_EQ(cnab::DescricaoDoCodigo(kOcorrencias, c240, 6), u8("06 - Liquidação"));
    EXPECT_EQ(cnab::DescricaoDoTipo(kOcorrencias, c240, toRetornoBaixado), QString()); // its row has none
}

TEST(TabelaCodigos, MotivosPorGrupoECodigoComRegraDeFalta)
{
    // A numeric code is written with leading zeros before the search, so 3 finds the row "03".
    EXPECT_EQ(cnab::MotivoDoCodigo(kGrupos, c400, toRetornoInstrucaoRejeitada, 3, QString()),
              u8("03-CEP inválido"));
    EXPECT_EQ(cnab::MotivoDoCodigo(kGrupos, c400, toRetornoBaixado, 3, QString()),
              QStringLiteral("03-Baixa por decurso de prazo"));
    // In the default text %1 is replaced by the padded code, 03 and not 3.
    EXPECT_EQ(cnab::MotivoDoCodigo(kGrupos, c240, toRetornoBaixado, 3, QStringLiteral("%1 - Outros Motivos")),
              QStringLiteral("03 - Outros Motivos"));
    // Codes with letters are passed as text and compared directly.
    EXPECT_EQ(cnab::MotivoDoCodigo(kGrupos, c400, toRetornoRegistroRecusado, QStringLiteral("A1"), QString()),
              u8("A1-Praça não atendida"));
    EXPECT_EQ(cnab::MotivoDoCodigo(kGrupos, c400, toRetornoRegistroRecusado, 7, QStringLiteral("Sem Motivo")),
              QStringLiteral("Sem Motivo"));
    // The occurrence belongs to no group, so the default applies whatever the code. The final 2 is
    // the width used to write 1 as 01.
    EXPECT_EQ(cnab::MotivoDoCodigo(kGrupos, c400, toRetornoLiquidado, 1,
                                   QStringLiteral("%1 - Motivos não identificados"), 2),
              u8("01 - Motivos não identificados"));
    EXPECT_EQ(cnab::MotivoDoCodigo(kGrupos, c400, toRetornoLiquidado, QStringLiteral("ZZ"), QString()),
              QString());
}

TEST(TipoOcorrencia, EnumeracaoCompletaComDescricoes)
{
    // Collects the ordinals already seen; insert reports false on a repeated one, which catches a
    // type listed twice.
    std::set<int> ordinais;
    for (const TRADuTipoOcorrencia t : TiposOcorrencia()) {
        EXPECT_LT(static_cast<int>(t), 345);
        EXPECT_TRUE(ordinais.insert(t).second);
        const QString d = TipoOcorrenciaDescricao(t);
        ASSERT_FALSE(d.isEmpty()) << static_cast<int>(t);
        // The description is turned back into a type. This works for all types only if no two
        // share a text, so a new type with a copied description fails here.
        TRADuTipoOcorrencia volta = toTipoOcorrenciaNenhum;
        EXPECT_TRUE(TipoOcorrenciaPorDescricao(d, volta));
        EXPECT_EQ(volta, t) << d.toStdString();
    }
    // The fixed ordinals and texts as the banks' tables name them.
    EXPECT_EQ(static_cast<int>(toRemessaDebitarEmConta), 2);
    EXPECT_EQ(static_cast<int>(toRetornoAlteracaoQuantidadeParcela), 344);
    EXPECT_EQ(static_cast<int>(toTipoOcorrenciaNenhum), 302);
    EXPECT_EQ(TipoOcorrenciaDescricao(toRetornoBaixadoFrancoPagamento),
              QStringLiteral("Retorno Baixado FrancoPagamento"));
    EXPECT_EQ(TipoOcorrenciaDescricao(toRetornoConfirmacaoInstrucaoProtesto),
              u8("Retorno Confirmação Instrucao Protesto"));
    // The enumeration has gaps. An ordinal without a type gives an empty text, which the loop
    // above forbids for the listed ones.
    EXPECT_EQ(TipoOcorrenciaDescricao(static_cast<TRADuTipoOcorrencia>(21)), QString());
}

// ----------------------------------------------------------------- check digits

TEST(DigitoVerificador, FuncoesDosBancos)
{
    // The double control digit, with a first digit moved on by remainder 1.
    for (const auto &[numero, nc] : std::initializer_list<std::pair<const char *, const char *>>{
             {"00012345", "52"}, {"00009274", "22"}, {"00000016", "78"}, {"00000265", "06"}})
        EXPECT_EQ(digitos::DuploDigitoControle(QString::fromLatin1(numero)), QString::fromLatin1(nc))
            << numero;

    // Modulo 11 with the remainders 0, 1 and 10 given by the bank.
    const digitos::TRegraModulo11 regra{2, 7, "0", "P", "1"};
    // Weights run from 2 to 7 from the right and then start again. The last digit gives 2*2 = 4
    // and the 9, twelfth from the right, gives 9*7 = 63; 67 leaves 1 when divided by 11.
    EXPECT_EQ(digitos::RestoModulo11(QStringLiteral("0900000000002"), 2, 7), 1);
    // Remainder 1 would make the digit 10, which has no single figure, so the rule's own character
    // for it is used.
    EXPECT_EQ(digitos::Modulo11(QStringLiteral("0900000000002"), regra), QStringLiteral("P"));
    // 1*2 = 2, and 11-2 = 9: an ordinary remainder is subtracted from 11 and none of the three
    // special answers applies.
    EXPECT_EQ(digitos::Modulo11(QStringLiteral("1"), {2, 9, "0", "0", "X"}), QStringLiteral("9"));
    EXPECT_EQ(digitos::Modulo11(QStringLiteral("5"), {2, 9, "0", "0", "X"}), QStringLiteral("X")); // 5*2 = 10
    EXPECT_EQ(digitos::Modulo11(QStringLiteral("0")), QStringLiteral("0"));

    // Modulo 10 with digit sums, and the field of a digitable line.
    EXPECT_EQ(digitos::Modulo10(QStringLiteral("001905009")), 5);
    // The sum is 31, so 9 is missing to 40.
    EXPECT_EQ(digitos::Modulo10(QStringLiteral("4014481606")), 9);
    // A sum that is already a multiple of ten gives 0, not 10.
    EXPECT_EQ(digitos::Modulo10(QStringLiteral("0")), 0);

    // A weight text, from the left.
    EXPECT_EQ(digitos::SomaComPesos(QStringLiteral("1111"), QStringLiteral("3197")), 20);
    // 2*3 + 1*1 = 7. The number may be shorter than the weight text, and the weights left over are
    // ignored.
    EXPECT_EQ(digitos::SomaComPesos(QStringLiteral("21"), QStringLiteral("319731973")), 7);
}

// --------------------------------------- barcodes against the FEBRABAN checker

TEST(CodigoBarras, BancosRegistradosPassamNoConferidorFebraban)
{
    // Most dates lie around 22 February 2025, when the due-date factor starts over; the others are
    // far from it on both sides.
    const QDate datas[] = {QDate(2000, 7, 3),  QDate(2024, 12, 31), QDate(2025, 2, 20), QDate(2025, 2, 21),
                           QDate(2025, 2, 22), QDate(2025, 2, 23),  QDate(2026, 3, 16), QDate(2049, 7, 1)};
    // Amounts in cents, from the smallest to the largest that fits the ten amount digits of the
    // barcode.
    const qint64 valores[] = {1, 99, 100, 12345, 99999999, 100000000, 9999999999};
    for (const TBancoRegistrado &banco : BancosRegistrados()) {
        TRADuBoleto boleto;
        banco.Preparar(boleto);
        for (const QDate &d : datas)
            for (const qint64 centavos : valores) {
                TRADuTitulo &t = *boleto.CriarTituloNaLista();
                t.setCarteira(QString::fromLatin1(banco.Carteira)); // a bank may measure the number by it
                t.setNossoNumero(QString::fromLatin1(banco.NossoNumero));
                t.setVencimento(d);
                // The raw value counts ten-thousandths, so cents are multiplied by 100: 12345
                // cents become 1234500, which is 123.45. Going through whole numbers avoids
                // rounding from a floating-point amount.
                t.setValorDocumento(rtl::Currency::fromRaw(centavos * 100));
                const QString codigo = boleto.Banco().MontarCodigoBarras(t);
                EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, banco.Numero, d, centavos), QString())
                    << banco.Numero << " " << d.toString().toStdString() << " " << centavos;
                EXPECT_EQ(
                    febraban::ConferirLinhaDigitavel(boleto.Banco().MontarLinhaDigitavel(codigo, t), codigo),
                    QString());
            }
    }
    // 9999 is the last factor of four digits; the next day goes back to 1000, so a factor alone
    // doesn't tell which of the two periods is meant.
    EXPECT_EQ(febraban::FatorVencimento(QDate(2025, 2, 21)), 9999);
    EXPECT_EQ(febraban::FatorVencimento(QDate(2025, 2, 22)), 1000);
}

TEST(CodigoBarras, ConferidorRecusaCodigosAdulterados)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setVencimento(QDate(2026, 3, 16));
    t.setValorDocumento(rtl::Currency(1234.56));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    const QString linha = boleto.Banco().MontarLinhaDigitavel(codigo, t);
    // The untouched code must pass first, or the refusals below would prove nothing.
    ASSERT_EQ(febraban::ConferirCodigoBarras(codigo, 999, t.Vencimento(), 123456), QString());

    // The text is taken by value, so the original stays intact for the next case. A digit goes up
    // by one and 9 turns to 0, so the result differs from the original.
    auto trocar = [](QString s, int posicao) {
        s[posicao] = QChar(u'0' + (s.at(posicao).digitValue() + 1) % 10);
        return s;
    };
    EXPECT_NE(febraban::ConferirCodigoBarras(trocar(codigo, 30)), QString()); // a free-field digit
    EXPECT_NE(febraban::ConferirCodigoBarras(trocar(codigo, 4)), QString());  // the general digit
    // The code is untouched, but the due date expected is one day later, so its factor is one
    // higher than the one in the code.
    EXPECT_NE(febraban::ConferirCodigoBarras(codigo, 999, QDate(2026, 3, 17)), QString()); // factor
    // The amount expected is one cent more than the 1234.56 in the code.
    EXPECT_NE(febraban::ConferirCodigoBarras(codigo, 999, QDate(), 123457), QString());    // amount
    EXPECT_NE(febraban::ConferirCodigoBarras(codigo.left(43)), QString());
    EXPECT_NE(febraban::ConferirLinhaDigitavel(trocar(linha, 11), codigo), QString()); // field 1 digit
    EXPECT_NE(febraban::ConferirLinhaDigitavel(trocar(linha, 22), codigo), QString()); // field 2 digit
    EXPECT_NE(febraban::ConferirLinhaDigitavel(trocar(linha, 36), codigo), QString()); // field 3 digit
    // Here the line itself is intact; it must be refused because it no longer belongs to the
    // barcode it is compared with.
    EXPECT_NE(febraban::ConferirLinhaDigitavel(linha, trocar(codigo, 40)), QString()); // another barcode
}

TEST(CodigoBarras, ConferenciaFinalRecusaValorGrandeECodigoIncompleto)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setVencimento(QDate(2026, 3, 16));
    // One cent above the maximum: 10000000000 cents have eleven digits and the barcode has room
    // for ten.
    t.setValorDocumento(rtl::Currency(100000000.0));
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }),
              u8("Valor do documento 100.000.000,00 acima do máximo do código de barras (99.999.999,99)"));
    // An amount that fits is put back so that the next call gets as far as the check of the
    // finished code.
    t.setValorDocumento(rtl::Currency(10.0));
    // The other parts of the code take 19 characters, so a free field of 5 instead of 25 gives the
    // 24 named in the message.
    Banco(boleto).CampoLivre = QStringLiteral("12345");
    // The expected code is taken from the bank class, which assembles it without this final check.
    // Its first three characters are cut because the text before already holds 999.
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }),
              u8("Código de barras inválido (24 caracteres; são exigidos 44 dígitos): \"999") +
                  boleto.Banco().BancoClass().MontarCodigoBarras(t).mid(3) + QStringLiteral("\""));
}

TEST(CodigoBarras, TitulosFixosDeCadaBancoRegistrado)
{
    for (const TBancoRegistrado &banco : BancosRegistrados()) {
        TRADuBoleto boleto;
        banco.Preparar(boleto);
        for (const TTituloFixo &f : TitulosFixos()) {
            // Titles come from the shared fixed cases, with the bank's own number, so a newly
            // registered bank is covered without changes here.
            TRADuTitulo &t = CriarTitulo(boleto, f, QString::fromLatin1(banco.NossoNumero));
            const QString codigo = boleto.Banco().MontarCodigoBarras(t);
            EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, banco.Numero, f.Vencimento, f.Centavos),
                      QString())
                << banco.Numero << " " << f.Caso;
        }
        // Each format from the titles as made: a writer may change a title
        // (Banrisul's CNAB 400 gives a fine the instruction "18", which its
        // CNAB 240 refuses as a write-off code).
        for (const TRADuLayoutRemessa layout : {c400, c240}) {
            // A bank may support just one of the two formats; the other is skipped, not counted as
            // a failure.
            if ((layout == c400 && !banco.Remessa400) || (layout == c240 && !banco.Remessa240))
                continue;
            TRADuBoleto remessa;
            banco.Preparar(remessa);
            for (const TTituloFixo &f : TitulosFixos())
                CriarTitulo(remessa, f, QString::fromLatin1(banco.NossoNumero));
            remessa.LayoutRemessa = layout;
            remessa.NomeArqRemessa = QStringLiteral("fixos.rem");
            QBuffer b;
            b.open(QIODevice::ReadWrite);
            // An empty message means the writer accepted all fixed titles in this format; the
            // content of the file isn't compared here.
            EXPECT_EQ(mensagemDe([&] { remessa.GerarRemessaStream(1, b); }), QString()) << banco.Numero;
        }
    }
}

TEST(CodigoBarras, PdfDecodificadoDevolveOCodigo)
{
    TRADuBoleto boleto;
    PrepararBoleto(boleto);
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    // The first day of the restarted factor, so the printed code contains 1000.
    t.setVencimento(QDate(2025, 2, 22));
    t.setValorDocumento(rtl::Currency(57.9));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // Keeps the temporary folder for as long as the PDF in it is needed.
    auto pasta = testutil::tempDir();
    const QString pdf = pasta->filePath(QStringLiteral("boleto.pdf"));
    ASSERT_TRUE(GravarPdfCodigoBarras(pdf, codigo));
    QString erro;
    // Reads the bars back from the PDF. Comparing whole lists also requires that exactly one code
    // is found.
    EXPECT_EQ(CodigosDoPdf(pdf, &erro), QStringList{codigo}) << erro.toStdString();
}

// ------------------------------------------------------------ harness helpers

TEST(Harness, EsperadoAusenteEFalhaNuncaCriado)
{
    // With this variable set, expected files are being rewritten, so a missing one isn't the error
    // this test looks for.
    if (qEnvironmentVariableIsSet("VX_REGRAVAR_ESPERADOS"))
        GTEST_SKIP() << "rewriting expected files";
    const QString relativo = QStringLiteral("boleto/nao_existe.rem");
    EXPECT_TRUE(ConferirEsperado(relativo, "x").startsWith(QStringLiteral("arquivo esperado ausente")));
    // A comparison that created the missing file would pass on the next run with whatever the code
    // had written.
    EXPECT_FALSE(QFile::exists(testutil::fixture(relativo)));
    // The opposite case: a fixture compared with its own bytes gives no difference.
    EXPECT_EQ(
        ConferirEsperado(QStringLiteral("boleto/remessa_cnab400.rem"),
                         testutil::readFile(testutil::fixture(QStringLiteral("boleto/remessa_cnab400.rem")))),
        QString());
}

// ------------------------------------------------------------------- test clock

TEST(RelogioDeTeste, AgoraEJanelaDeAnosDeDoisDigitos)
{
    {
        // The clock holds as long as this object lives, so the inner braces decide which time the
        // calls see.
        rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(8, 30)));
        EXPECT_EQ(rtl::Date(), QDate(2026, 3, 16));
        EXPECT_EQ(rtl::Now(), QDateTime(QDate(2026, 3, 16), QTime(8, 30)));
        // Two-digit years fall in a window of a hundred years beginning fifty before the current
        // one. In 2026 it runs from 1976 to 2075, so 76 is the first year of it and 75, in the
        // next check, the last.
        EXPECT_EQ(cnab::DataDeTexto(QStringLiteral("01/01/76")), QDate(1976, 1, 1));
        EXPECT_EQ(cnab::Data(QStringLiteral("010175")), QDate(2075, 1, 1));
        {
            // A second clock covers the first. In 2030 the window begins in 1980, so the same text
            // now means 2076.
            rtl::TestClock depois(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
            EXPECT_EQ(cnab::DataDeTexto(QStringLiteral("01/01/76")), QDate(2076, 1, 1));
        }
        // When the inner clock goes, the outer one is back in force, not the real time.
        EXPECT_EQ(rtl::Date(), QDate(2026, 3, 16));
    }
    // With the last clock gone none is left active, so this test doesn't change the time for those
    // that run after it.
    EXPECT_FALSE(rtl::testClockActive());
}

} // namespace

// A return line with megabytes past its layout's width is refused naming the
// excess by its first kilobyte only.
TEST(Retorno, ExcessoDeMegabytesNaMensagemPeloPrimeiroKilobyte)
{
    QStringList linhas{QString(400, QLatin1Char('0')),
                       QString(400, QLatin1Char('1')) + QString(2 * 1024 * 1024, QLatin1Char('x'))};
    const QString erro =
        mensagemDe([&] { cnab::PrepararLinhasRetorno(linhas, 400, QStringLiteral("retorno.ret")); });
    // Failure output is cut as well, so a wrong message doesn't fill the log with megabytes.
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Linha 2 "))) << erro.left(200).toStdString();
    // The full length is still stated: 400 + 2*1024*1024 = 2097552.
    EXPECT_TRUE(erro.contains(QStringLiteral("a linha tem 2097552 caracteres")))
        << erro.left(300).toStdString();
    // The quoted excess begins after position 400: 1024 characters, an ellipsis for the rest and
    // the closing quote.
    EXPECT_TRUE(erro.endsWith(QString(1024, QLatin1Char('x')) + QChar(0x2026) + QLatin1Char('"')))
        << erro.right(50).toStdString();
    // Leaves less than 400 characters for the words around the excerpt, so the size of the message
    // doesn't follow the size of the line.
    EXPECT_LT(erro.size(), 1400);
}
