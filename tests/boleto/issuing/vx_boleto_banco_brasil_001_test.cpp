// The remittance writer of Banco do Brasil: required settings, field
// routines, the nosso número of each convênio length, the golden CNAB 240
// and CNAB 400 files of the standard configuration and the same file through
// the dispatch from a configuration row.
#include "vx_boleto_banco_brasil_001.h"
#include "vx_boleto_layout.h"

#include "boletofixture.h"
#include "remessateste.h"
#include "vx_boleto_remessa.h"

#include "bancoteste.h"
#include "tabelas.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace bb = vx_boleto_banco_brasil_001;

namespace {

// The field routines take the layout as "240" or "400", while BolConfig.Layout and PadraoBB use
// "CNAB240" and "CNAB400". The two forms are not interchangeable.
const QString k240 = QStringLiteral("240");
const QString k400 = QStringLiteral("400");

// The standard configuration of bank 001 and the harness's first `titulos`
// fixed titles; the clock of the file headers fixed.
void PadraoBB(const QString &layout, int titulos)
{
    // Must come first, since the lines after it adjust the configuration it prepares. Tests call
    // PadraoBB again before a new case, because the settings and titles are global and keep the
    // changes of the previous one.
    remessateste::PrepararBanco(QStringLiteral("001"), layout);
    BolConfig.Conta.Modalidade = QStringLiteral("019");
    BolConfig.Conta.TipoDoc = QStringLiteral("0");
    BolConfig.Titulo.DataJuros = 1;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorJuros = 2;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.ValorDesconto = 0;
    BolConfig.Titulo.DataProtesto = 30;
    BolConfig.Titulo.Instrucao1.clear();
    remessateste::SlotsDosTitulosFixos();
    // A title is left out by blanking its document number; its slot stays in the list and the
    // writer passes over it. With titulos at 0 the files hold just their headers and trailers.
    for (int i = titulos + 1; i <= BolTitulos.Count(); ++i)
        BolTitulos[i].NumeroDocumento.clear();
}

QStringList Linhas(const QByteArray &arquivo)
{
    QStringList l = rtl::fromCp1252(arquivo).split(QStringLiteral("\r\n"));
    // The break after the last record leaves an empty piece at the end of the split. It is removed
    // so that the list size equals the number of records.
    if (!l.isEmpty() && l.back().isEmpty())
        l.removeLast();
    return l;
}

QString Pos(const QString &linha, int inicio, int fim)
{
    // Positions count from 1 and include both ends, as in the layout tables: 157 to 158 becomes
    // mid(156, 2).
    return linha.mid(inicio - 1, fim - inicio + 1);
}

// Runs f and returns the messages it showed, joined by line breaks. An EAbort ends f quietly here
// and is reported through abortou; other exceptions pass on to the test.
QString Mensagem(const std::function<void()> &f, bool *abortou = nullptr)
{
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    try {
        f();
    } catch (const rtl::EAbort &) {
        // The flag is set but never cleared, so a caller that uses it again must put it back to
        // false first.
        if (abortou)
            *abortou = true;
    }
    return mensagens.join(QLatin1Char('\n'));
}

// Holds just the clock. The configuration is not prepared here, so each test has to call PadraoBB
// before it uses BolConfig or BolTitulos.
class RemessaBB : public ::testing::Test
{
  protected:
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15))};
};

// ------------------------------------------------------------ settings

TEST_F(RemessaBB, CamposObrigatoriosNaOrdemECarteiraDeAteDoisCaracteres)
{
    // Each row points at a single setting, either of the account or of the beneficiary, and leaves
    // the other pointer null. The loop blanks the one that is set.
    struct Caso
    {
        QString TVXBolConta::*CampoConta = nullptr;
        QString TVXBolPessoa::*CampoCedente = nullptr;
        const char *Mensagem;
    };
    const Caso casos[] = {
        {nullptr, &TVXBolPessoa::CPFCNPJ, "Preencha o CPF/CNPJ do beneficiário nas configurações!"},
        {nullptr, &TVXBolPessoa::Nome, "Preencha o nome do beneficiário nas configurações!"},
        {&TVXBolConta::Agencia, nullptr, "Preencha a agência do beneficiário nas configurações!"},
        {&TVXBolConta::AgenciaDV, nullptr,
         "Preencha o DV (dígito verificador) da agência do beneficiário nas configurações!"},
        {&TVXBolConta::Conta, nullptr, "Preencha o número da conta do beneficiário nas configurações!"},
        {&TVXBolConta::ContaDV, nullptr,
         "Preencha o DV (dígito verificador) da conta do beneficiário nas configurações!"},
        {&TVXBolConta::Convenio, nullptr, "Preencha o convênio da conta do beneficiário nas configurações!"},
        {&TVXBolConta::Modalidade, nullptr,
         "Preencha a modalidade da conta do beneficiário nas configurações!"},
    };
    for (const Caso &c : casos) {
        PadraoBB(QStringLiteral("CNAB400"), 1);
        // The carteira, checked last, blank too: the first blank setting is named.
        if (c.CampoConta)
            BolConfig.Conta.*c.CampoConta = QStringLiteral("  ");
        if (c.CampoCedente)
            BolConfig.Cedente.*c.CampoCedente = QString();
        BolConfig.Titulo.Carteira.clear();
        bool ok = true;
        // The returned text is compared whole, so a second message, such as the one for the
        // carteira, would make the case fail.
        EXPECT_EQ(Mensagem([&] { ok = bb::CamposObrigatorios(); }), QStringLiteral("Erro: ") + c.Mensagem);
        EXPECT_FALSE(ok);
    }
    // Three refusals: empty, three digits, and three characters with a blank in the middle, which
    // counts towards the length. The text only has to mention the carteira.
    for (const char *carteira : {"", "123", "1 7"}) {
        PadraoBB(QStringLiteral("CNAB400"), 1);
        BolConfig.Titulo.Carteira = QString::fromLatin1(carteira);
        bool ok = true;
        EXPECT_TRUE(Mensagem([&] { ok = bb::CamposObrigatorios(); }).contains(QStringLiteral("carteira")))
            << carteira;
        EXPECT_FALSE(ok);
    }
    // Any one or two characters: the carteira is written as typed.
    for (const char *carteira : {"7", "1A"}) {
        PadraoBB(QStringLiteral("CNAB400"), 1);
        BolConfig.Titulo.Carteira = QString::fromLatin1(carteira);
        EXPECT_TRUE(bb::CamposObrigatorios()) << carteira;
    }
}

// ------------------------------------------------------------ fields

TEST_F(RemessaBB, NossoNumeroDeCadaConvenio)
{
    // Maximo is the longest document number accepted, Completo the number without its check digit.
    // Campo240 is given at its full twenty positions when no digit is written, and without the
    // digit otherwise. A null Campo400 skips that layout.
    struct Caso
    {
        const char *Convenio, *Carteira, *Documento;
        int Maximo;
        const char *Completo, *Campo240, *Campo400;
    };
    // The convênio length decides how the number is built. Seven digits are followed by ten of
    // document: 1234567 and 0000000123. Five digits are first padded to six and leave five for the
    // document, 012345 and 00042; four digits leave seven, 1234 and 0000042.
    const Caso casos[] = {
        {"1234567", "17", "123", 10, "12345670000000123", "12345670000000123   ", "12345670000000123"},
        {"123456", "18", "12345678901", 17, "00000012345678901", "00000012345678901   ", "00000012345X"},
        {"12345", "17", "42", 5, "01234500042", "01234500042", nullptr},
        {"1234", "17", "42", 7, "12340000042", "12340000042", nullptr},
        // A 6-digit convênio outside 12, 15, 17 and 18: the number in its five digits.
        {"123456", "16", "12345", 11, "12345612345", "12345612345", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Convenio);
        PadraoBB(QStringLiteral("CNAB240"), 1);
        BolConfig.Conta.Convenio = QString::fromLatin1(c.Convenio);
        BolConfig.Titulo.Carteira = QString::fromLatin1(c.Carteira);
        BolTitulos[1].NumeroDocumento = QString::fromLatin1(c.Documento);
        const QString documento = QString::fromLatin1(c.Documento);
        EXPECT_EQ(bb::calcula_tamanhomax_nossonumero(documento), c.Maximo);
        const QString completo = QString::fromLatin1(c.Completo);
        // The expected digits fit modulus 11 with weights 9 down to 2 repeating from the right,
        // where remainder 10 is written as X. In the second row the seventeen digits sum to 252,
        // which leaves 10. The digit covers all seventeen, although CNAB 400 writes the first
        // eleven.
        const QString digito = bb::calcula_dv_nossonumero(completo);
        const QString campo240 = QString::fromLatin1(c.Campo240);
        // A twenty-character entry is already the final field, as the convênio of seven digits
        // carries no check digit. The others get theirs appended and are then filled with blanks
        // to twenty.
        EXPECT_EQ(bb::GetNossoNumero(k240, 1),
                  (campo240.size() == 20 ? campo240 : campo240 + digito).leftJustified(20));
        if (c.Campo400) {
            EXPECT_EQ(bb::GetNossoNumero(k400, 1), QString::fromLatin1(c.Campo400));
        }
    }
    // Two edge values of the check digit. The first number sums to 142, remainder 10, written as
    // X; the second sums to 143, which is 13 times 11, so its digit is 0.
    EXPECT_EQ(bb::calcula_dv_nossonumero(QStringLiteral("12345600005")), QStringLiteral("X"));
    EXPECT_EQ(bb::calcula_dv_nossonumero(QStringLiteral("12340000055")), QStringLiteral("0"));

    // The bank issues: "0" and blanks, whatever the title.
    PadraoBB(QStringLiteral("CNAB240"), 1);
    BolConfig.Conta.BancoEmite = true;
    EXPECT_EQ(bb::GetNossoNumero(k240, 1), QStringLiteral("0").leftJustified(20));
    EXPECT_EQ(bb::GetResponsavelEmissao(), QStringLiteral("1"));
}

TEST_F(RemessaBB, NossoNumeroLongoDemaisRecusado)
{
    PadraoBB(QStringLiteral("CNAB240"), 1);
    // Eleven digits against the ten that a seven-digit convênio leaves free.
    BolTitulos[1].NumeroDocumento = QStringLiteral("12345678901");
    bool abortou = false;
    EXPECT_EQ(Mensagem([] { bb::GetNossoNumero(k240, 1); }, &abortou),
              QStringLiteral("Erro: O tamanho do nosso número deve ser de no máximo 10!"));
    EXPECT_TRUE(abortou);
    // CNAB 400 cuts it instead.
    EXPECT_EQ(bb::GetNossoNumero(k400, 1), QStringLiteral("12345671234567890"));

    // Six digits with a 6-digit convênio outside carteiras 12, 15, 17 and 18.
    BolConfig.Conta.Convenio = QStringLiteral("123456");
    BolConfig.Titulo.Carteira = QStringLiteral("16");
    BolTitulos[1].NumeroDocumento = QStringLiteral("123456");
    // In this combination both layouts refuse the number, where CNAB 400 shortened it in the case
    // above.
    for (const QString &layout : {k240, k400}) {
        abortou = false;
        EXPECT_EQ(Mensagem([&] { bb::GetNossoNumero(layout, 1); }, &abortou),
                  QStringLiteral("Erro: O tamanho do nosso número deve ser de no máximo 5!"));
        EXPECT_TRUE(abortou);
    }
}

TEST_F(RemessaBB, CodigosDosCampos)
{
    PadraoBB(QStringLiteral("CNAB400"), 1);
    // Both sources of a discount start at zero, the configuration and the title, so that the codes
    // below change only when a test line sets one of them.
    BolConfig.Titulo.ValorDesconto = 0;
    BolTitulos[1].ValorDesconto = rtl::Currency();
    BolTitulos[1].Vencimento = QDate(2026, 4, 10);
    const struct
    {
        // A species can have a code of its own in one layout and none in the other. CPR is 25 in
        // CNAB 240 but gets 01, the code of DM, in CNAB 400. An empty species gives the codes of
        // DM in both.
        const char *Especie, *Cod240, *Cod400;
    } especies[] = {
        {"DM", "02", "01"}, {"NP", "12", "02"}, {"CPR", "25", "01"}, {"AS", "01", "15"}, {"", "02", "01"}};
    for (const auto &e : especies) {
        BolConfig.Titulo.EspecieDoc = QString::fromLatin1(e.Especie);
        EXPECT_EQ(bb::GetEspecieDoc(k240), e.Cod240) << e.Especie;
        EXPECT_EQ(bb::GetEspecieDoc(k400), e.Cod400) << e.Especie;
    }
    EXPECT_EQ(bb::GetAceite(), QStringLiteral("N"));
    BolConfig.Titulo.Aceite = QStringLiteral("0");
    EXPECT_EQ(bb::GetAceite(), QStringLiteral("A"));
    EXPECT_EQ(bb::GetCodigoJuros(true), QStringLiteral("2"));
    EXPECT_EQ(bb::GetCodigoJuros(false), QStringLiteral("3"));
    // One day after the due date of 10 April. When the argument is false the date is eight zeros.
    EXPECT_EQ(bb::GetDataJuros(true, 1), QStringLiteral("11042026"));
    EXPECT_EQ(bb::GetDataJuros(false, 1), QStringLiteral("00000000"));
    EXPECT_EQ(bb::GetCodigoDesconto(1), QStringLiteral("0"));
    // The empty date follows the width of the layout: six zeros in CNAB 400, eight in CNAB 240.
    EXPECT_EQ(bb::GetDataDesconto(k400, 1), QStringLiteral("000000"));
    BolConfig.Titulo.ValorDesconto = 2.5;
    EXPECT_EQ(bb::GetCodigoDesconto(1), QStringLiteral("2"));
    // The discount date counts back from the due date: 10 April less 5 days is 5 April.
    EXPECT_EQ(bb::GetDataDesconto(k240, 1), QStringLiteral("05042026"));
    EXPECT_EQ(bb::GetDataDesconto(k400, 1), QStringLiteral("050426"));
    BolTitulos[1].ValorDesconto = rtl::Currency(1.0);
    // The title's own discount takes precedence over the configured 2.5, and the code changes from
    // 2 to 1.
    EXPECT_EQ(bb::GetCodigoDesconto(1), QStringLiteral("1"));
    // A title without a fine is not coded alike in the two layouts: "0" in CNAB 240 and "9" in
    // CNAB 400.
    EXPECT_EQ(bb::GetCodigoMulta(false, k240), QStringLiteral("0"));
    EXPECT_EQ(bb::GetCodigoMulta(false, k400), QStringLiteral("9"));
    EXPECT_EQ(bb::GetCodigoMulta(true, k400), QStringLiteral("2"));
    EXPECT_EQ(bb::GetDataMulta(true, k400, 1), QStringLiteral("110426"));
    EXPECT_EQ(bb::GetDataMulta(false, k240, 1), QStringLiteral("00000000"));

    const struct
    {
        // The code depends on the pair of carteira and characterisation, not on either alone.
        // Carteira 17 gives 2 with "1" but 7 with "0", and carteira 11 gives 1 with "0" but 4 with
        // "3". The type is five characters wide and blank for pairs that have none.
        const char *Carteira, *Carac, *Codigo, *Tipo;
    } carteiras[] = {{"11", "0", "1", "     "},
                     {"12", "0", "1", "     "},
                     {"17", "1", "2", "02VIN"},
                     {"11", "3", "4", "04DSC"},
                     {"17", "4", "7", "08VDR"},
                     {"31", "4", "5", "     "},
                     {"51", "0", "1", "     "},
                     {"18", "1", "7", "     "},
                     {"17", "0", "7", "     "},
                     // Compared as typed: a blank makes another carteira or characterisation.
                     {"11 ", "1", "7", "     "},
                     {"17", " 1", "7", "     "}};
    for (const auto &c : carteiras) {
        BolConfig.Titulo.Carteira = QString::fromLatin1(c.Carteira);
        BolConfig.Conta.CaracTitulo = QString::fromLatin1(c.Carac);
        EXPECT_EQ(bb::GetCarteira(), c.Codigo) << c.Carteira << "/" << c.Carac;
        EXPECT_EQ(bb::GetTipoCarteira(), c.Tipo) << c.Carteira << "/" << c.Carac;
    }
    BolConfig.Titulo.Carteira = QStringLiteral("31");
    // A characterisation that cannot be resolved stops the run, and the message names the
    // configuration column to correct.
    BolConfig.Conta.CaracTitulo = QStringLiteral("x");
    bool abortou = false;
    EXPECT_TRUE(
        Mensagem([] { bb::GetCarteira(); }, &abortou).contains(QStringLiteral("CFB_CONTA_CARACTITULO")));
    EXPECT_TRUE(abortou);
}

TEST_F(RemessaBB, ProtestoDoCnab400)
{
    const struct
    {
        // Tipo "0" counts calendar days and "1" business days, which CNAB 240 writes as codes 1
        // and 2; a term of 0 gives 3. In CNAB 400 the terms 30, 45 and 4 business days go out as
        // the instruction itself and the day field stays blank. Terms of 7 and of 10 business days
        // use instruction 06 with the count in the day field, and so does 30 when 06 is
        // configured.
        int Dias;
        const char *Tipo, *Instrucao1, *Codigo, *DiasCampo, *Codigo240;
    } casos[] = {
        {30, "0", "", "30", "  ", "1"}, {7, "0", "", "06", "07", "1"},   {4, "1", "", "04", "  ", "2"},
        {0, "0", "", "07", "  ", "3"},  {30, "0", "6", "06", "30", "1"}, {10, "1", "", "06", "10", "2"},
        {45, "0", "", "45", "  ", "1"},
    };
    for (const auto &c : casos) {
        PadraoBB(QStringLiteral("CNAB400"), 1);
        BolConfig.Titulo.DataProtesto = c.Dias;
        BolConfig.Titulo.TipoDiasProtesto = QString::fromLatin1(c.Tipo);
        BolConfig.Titulo.Instrucao1 = QString::fromLatin1(c.Instrucao1);
        EXPECT_EQ(bb::GetCodigoProtesto(k400), c.Codigo) << c.Dias;
        EXPECT_EQ(bb::GetDiasProtesto(), c.DiasCampo) << c.Dias;
        EXPECT_EQ(bb::GetCodigoProtesto(k240), c.Codigo240) << c.Dias;
        // The same values are read back from the finished file, which proves that the routines
        // feed positions 157 and 392 of the detail record.
        const QStringList l = Linhas(vxremessa::MontarRemessa400(bb::Partes400(1)));
        // Header, two detail records for the single title, and trailer.
        ASSERT_EQ(l.size(), 4);
        EXPECT_EQ(Pos(l[1], 157, 158), c.Codigo);
        EXPECT_EQ(Pos(l[1], 392, 393), c.DiasCampo);
    }
    // A day count that does not fit its two positions is refused, not cut.
    PadraoBB(QStringLiteral("CNAB400"), 1);
    // Three digits do not fit the field. The run aborts, and the message names the column that
    // holds the term.
    BolConfig.Titulo.DataProtesto = 120;
    bool abortou = false;
    EXPECT_TRUE(Mensagem([] { bb::GetDiasProtesto(); }, &abortou)
                    .contains(QStringLiteral("CFB_TITULO_DATAPROTESTO")));
    EXPECT_TRUE(abortou);
}

// ------------------------------------------------------------ files

TEST_F(RemessaBB, TabelasDosRegistros)
{
    // The count guards the loop below, which would pass without a single check if the lookup
    // returned no tables.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"brasil_001"}).size(), 12u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"brasil_001"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

TEST_F(RemessaBB, Cnab240DoArquivoEsperado)
{
    PadraoBB(QStringLiteral("CNAB240"), 10);
    const QByteArray arquivo = vxremessa::MontarRemessa240(bb::Partes240(7));
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("001"), QStringLiteral("CNAB240"), arquivo),
              QString());
    const QStringList l = Linhas(arquivo);
    // Two file records, two batch records and three segments for each of the ten titles: 2 + 2 +
    // 30 = 34.
    ASSERT_EQ(l.size(), 34);
    // The batch trailer counts the records of its batch, its own header and trailer included, but
    // not the two of the file: 34 - 2 = 32. The file trailer counts all 34.
    EXPECT_EQ(Pos(l[32], 18, 23), QStringLiteral("000032"));
    EXPECT_EQ(Pos(l[33], 24, 29), QStringLiteral("000034"));
    // Segment P of the first title: the nosso número without digit (convênio
    // of 7), carteira code 2 (17, linked), protest of 30 calendar days.
    const QString &p = l[2];
    EXPECT_EQ(Pos(p, 14, 14), QStringLiteral("P"));
    EXPECT_EQ(Pos(p, 38, 57), QStringLiteral("12345670000001001   "));
    EXPECT_EQ(Pos(p, 58, 60), QStringLiteral("211"));
    // Protest code 1 for calendar days, followed by the term of 30 in two positions.
    EXPECT_EQ(Pos(p, 221, 223), QStringLiteral("130"));
    // Carteira and modalidade share one stretch of the header: 17 and 019.
    EXPECT_EQ(Pos(l[0], 46, 50), QStringLiteral("17019"));

    // No title: four records, counts 2 and 4.
    PadraoBB(QStringLiteral("CNAB240"), 0);
    const QStringList vazio = Linhas(vxremessa::MontarRemessa240(bb::Partes240(7)));
    ASSERT_EQ(vazio.size(), 4);
    EXPECT_EQ(Pos(vazio[2], 18, 23), QStringLiteral("000002"));
    EXPECT_EQ(Pos(vazio[3], 24, 29), QStringLiteral("000004"));

    // The account digit as typed, "X" included; a one-digit carteira takes two positions.
    PadraoBB(QStringLiteral("CNAB240"), 1);
    BolConfig.Conta.ContaDV = QStringLiteral("X");
    BolConfig.Titulo.Carteira = QStringLiteral("7");
    const QStringList x = Linhas(vxremessa::MontarRemessa240(bb::Partes240(7)));
    // The account digit is written in the file header, the batch header and segment P, each with
    // its own offset, so the three records are checked separately.
    EXPECT_EQ(Pos(x[0], 71, 71), QStringLiteral("X"));
    EXPECT_EQ(Pos(x[1], 72, 72), QStringLiteral("X"));
    EXPECT_EQ(Pos(x[2], 36, 36), QStringLiteral("X"));
    EXPECT_EQ(Pos(x[0], 46, 47), QStringLiteral("07"));

    // Otherwise the account digit's last digit: what follows it is not written.
    for (const auto &[dv, escrito] : std::initializer_list<std::pair<const char *, const char *>>{
             {"5", "5"}, {" 4 ", "4"}, {"12", "2"}, {"3-", "3"}, {"1X", "1"}}) {
        // The value is searched for its last digit: "12" gives 2, and "1X" gives 1 because an X
        // counts only when it stands alone. Each round prepares the configuration again.
        PadraoBB(QStringLiteral("CNAB240"), 1);
        BolConfig.Conta.ContaDV = QString::fromLatin1(dv);
        const QStringList d = Linhas(vxremessa::MontarRemessa240(bb::Partes240(7)));
        // Two positions are compared so that a leftover character would show; the one after the
        // digit must be blank.
        EXPECT_EQ(Pos(d[0], 71, 72), QLatin1String(escrito) + QLatin1Char(' ')) << dv;
        EXPECT_EQ(Pos(d[1], 72, 73), QLatin1String(escrito) + QLatin1Char(' ')) << dv;
        EXPECT_EQ(Pos(d[2], 36, 37), QLatin1String(escrito) + QLatin1Char(' ')) << dv;
    }
}

TEST_F(RemessaBB, Cnab400NosDoisTiposDeRegistro)
{
    PadraoBB(QStringLiteral("CNAB400"), 3);
    const QByteArray tipo7 = vxremessa::MontarRemessa400(bb::Partes400(7));
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("001"), QStringLiteral("CNAB400"), tipo7),
              QString());
    const QStringList l = Linhas(tipo7);
    // Header, two records for each of the three titles, and trailer: 1 + 6 + 1.
    ASSERT_EQ(l.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Pos(l[i], 395, 400), QString::number(i + 1).rightJustified(6, QLatin1Char('0')));
    // A convênio of seven digits goes in positions 130 to 136 and leaves zeros in 41 to 46. One of
    // six digits goes in 41 to 46 and leaves 130 to 136 blank, as the second file below shows.
    EXPECT_EQ(Pos(l[0], 41, 46), QStringLiteral("000000"));
    EXPECT_EQ(Pos(l[0], 130, 136), QStringLiteral("1234567"));
    EXPECT_EQ(Pos(l[1], 1, 1), QStringLiteral("7"));
    EXPECT_EQ(Pos(l[1], 64, 80), QStringLiteral("12345670000001001"));
    EXPECT_EQ(Pos(l[2], 1, 4), QStringLiteral("5992"));
    EXPECT_EQ(Pos(l[7], 1, 1), QStringLiteral("9"));

    PadraoBB(QStringLiteral("CNAB400"), 3);
    // The length of the convênio alone switches the detail record from type 7 to type 1; no other
    // setting changes between the two files.
    BolConfig.Conta.Convenio = QStringLiteral("123456");
    const QByteArray tipo1 = vxremessa::MontarRemessa400(bb::Partes400(7));
    EXPECT_EQ(
        remessateste::ConferirRemessa(QStringLiteral("001"), QStringLiteral("CNAB400_convenio6"), tipo1),
        QString());
    const QStringList u = Linhas(tipo1);
    ASSERT_EQ(u.size(), 8);
    EXPECT_EQ(Pos(u[0], 41, 46), QStringLiteral("123456"));
    EXPECT_EQ(Pos(u[0], 130, 136), QStringLiteral("       "));
    EXPECT_EQ(Pos(u[1], 1, 1), QStringLiteral("1"));
    // In record type 1 the number takes twelve positions: the convênio, five digits of document,
    // 1001 padded to 01001, and the check digit.
    EXPECT_EQ(Pos(u[1], 63, 74), QStringLiteral("12345601001") + bb::calcula_dv_nossonumero("12345601001"));

    // Carteiras 11, 31 and 51 carry no number; the bank issuing leaves a blank digit.
    for (const char *carteira : {"11", "31", "51"}) {
        // The number of zeros follows the record type: twelve for a convênio of six digits,
        // seventeen for one of seven. When the bank issues, the twelfth position is a blank
        // instead of a zero.
        BolConfig.Titulo.Carteira = QString::fromLatin1(carteira);
        BolConfig.Conta.BancoEmite = false;
        BolConfig.Conta.Convenio = QStringLiteral("123456");
        EXPECT_EQ(bb::GetNossoNumero(k400, 1), QString(12, u'0')) << carteira;
        BolConfig.Conta.Convenio = QStringLiteral("1234567");
        EXPECT_EQ(bb::GetNossoNumero(k400, 1), QString(17, u'0')) << carteira;
        BolConfig.Conta.Convenio = QStringLiteral("123456");
        BolConfig.Conta.BancoEmite = true;
        EXPECT_EQ(bb::GetNossoNumero(k400, 1), QString(11, u'0') + QLatin1Char(' ')) << carteira;
    }
    // "11" typed with a blank after it is no carteira 11: the number is written.
    BolConfig.Titulo.Carteira = QStringLiteral("11 ");
    BolConfig.Conta.BancoEmite = false;
    EXPECT_EQ(bb::GetNossoNumero(k400, 1),
              QStringLiteral("12345601001") + bb::calcula_dv_nossonumero("12345601001"));

    // Accented lower-case payer names go out in capitals; no title: 2 records.
    PadraoBB(QStringLiteral("CNAB400"), 1);
    BolTitulos[1].Pagador.Nome = QStringLiteral("José da Conceição");
    // The accents survive the change to capitals in this layout, so the seventeen letters and
    // blanks fill positions 235 to 251 exactly.
    EXPECT_EQ(Pos(Linhas(vxremessa::MontarRemessa400(bb::Partes400(7)))[1], 235, 251),
              QStringLiteral("JOSÉ DA CONCEIÇÃO"));
    PadraoBB(QStringLiteral("CNAB400"), 0);
    const QStringList vazio = Linhas(vxremessa::MontarRemessa400(bb::Partes400(7)));
    ASSERT_EQ(vazio.size(), 2);
    EXPECT_EQ(Pos(vazio[1], 395, 400), QStringLiteral("000002"));
}

// ------------------------------------------------------------ the dispatch

class DespachoBB : public boletoteste::BoletoDbTest
{
  protected:
    // The same instant as in RemessaBB, because the files written through the dispatch are
    // compared with the same stored files.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15))};
};

// The configuration of PadraoBB as a row of CONFIGBOLETO.
QMap<QString, QVariant> ColunasDe(const TVXBolConfig &c)
{
    // The dispatch test empties BolConfig after storing this row, so a setting that PadraoBB
    // changes needs its column here to survive the reload. The file name format and the last
    // remittance number do not come from c; the 6 makes the next file number 7, as in the stored
    // files.
    return {{QStringLiteral("CFB_CONTA_BANCO"), c.Conta.Banco},
            {QStringLiteral("CFB_OPT_LAYOUT"), c.Layout},
            {QStringLiteral("CFB_FORMATONOMEREMESSA"), QStringLiteral("NNNNNN.REM")},
            {QStringLiteral("CFB_TITULO_ULTIMAREM"), 6},
            {QStringLiteral("CFB_CONTA_AGENCIA"), c.Conta.Agencia},
            {QStringLiteral("CFB_CONTA_AGENCIADV"), c.Conta.AgenciaDV},
            {QStringLiteral("CFB_CONTA_CONTA"), c.Conta.Conta},
            {QStringLiteral("CFB_CONTA_CONTADV"), c.Conta.ContaDV},
            {QStringLiteral("CFB_CONTA_CONVENIO"), c.Conta.Convenio},
            {QStringLiteral("CFB_CONTA_MODALIDADE"), c.Conta.Modalidade},
            {QStringLiteral("CFB_CONTA_TIPODOC"), c.Conta.TipoDoc},
            {QStringLiteral("CFB_CONTA_CARACTITULO"), c.Conta.CaracTitulo},
            {QStringLiteral("CFG_CONTA_BANCOEMITE"), c.Conta.BancoEmite ? 1 : 0},
            {QStringLiteral("CFB_CEDENTE_NOME"), c.Cedente.Nome},
            {QStringLiteral("CFB_CEDENTE_CPFCNPJ"), c.Cedente.CPFCNPJ},
            {QStringLiteral("CFB_TITULO_DATAJUROS"), c.Titulo.DataJuros},
            {QStringLiteral("CFB_TITULO_DATADESCONTO"), c.Titulo.DataDesconto},
            {QStringLiteral("CFB_TITULO_DATAPROTESTO"), c.Titulo.DataProtesto},
            {QStringLiteral("CFB_TITULO_TIPODIASPROTESTO"), c.Titulo.TipoDiasProtesto},
            {QStringLiteral("CFB_TITULO_VALORJUROS"), c.Titulo.ValorJuros},
            {QStringLiteral("CFB_TITULO_VALORMULTA"), c.Titulo.ValorMulta},
            {QStringLiteral("CFB_TITULO_VALORDESCONTO"), c.Titulo.ValorDesconto},
            {QStringLiteral("CFB_TITULO_ESPECIEDOC"), c.Titulo.EspecieDoc},
            {QStringLiteral("CFB_TITULO_ACEITE"), c.Titulo.Aceite},
            {QStringLiteral("CFB_TITULO_CARTEIRA"), c.Titulo.Carteira},
            {QStringLiteral("CFB_TITULO_MENSAGEM"), c.Titulo.Mensagem},
            {QStringLiteral("CFB_TITULO_INSTRUCAO1"), c.Titulo.Instrucao1},
            {QStringLiteral("CFB_TITULO_INSTRUCAO2"), c.Titulo.Instrucao2}};
}

TEST_F(DespachoBB, ArquivosIguaisAosEsperadosAPartirDaConfiguracao)
{
    for (const QString &layout : {QStringLiteral("CNAB400"), QStringLiteral("CNAB240")}) {
        SCOPED_TRACE(layout.toStdString());
        // The number of titles must match the stored file of each layout: three for CNAB 400 and
        // ten for CNAB 240.
        PadraoBB(layout, layout == QLatin1String("CNAB400") ? 3 : 10);
        const int codigo = configPadrao(QStringLiteral("BB ") + layout, ColunasDe(BolConfig));
        // Emptied once the row is stored, so that bol_remessa can succeed only with settings it
        // reads back from the database. The titles stay in BolTitulos, which the reset does not
        // touch.
        BolConfig = TVXBolConfig();
        const QString arquivo = dir->filePath(QStringLiteral("bb_%1.rem").arg(layout));
        ui::ModalAnswers respostas;
        // Answers the dialog that bol_remessa opens to ask for the file name. The path is captured
        // by reference, which holds because the call ends within the same round of the loop.
        respostas.add(QStringLiteral("QFileDialog"), [&arquivo](QDialog &d) {
            auto &fd = static_cast<QFileDialog &>(d);
            if (auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(arquivo);
            else
                fd.selectFile(arquivo);
            return int(QDialog::Accepted);
        });
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_TRUE(bol_remessa(codigo));
        EXPECT_EQ(mensagens, QStringList{QStringLiteral("Concluído: Processo concluído!")});
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The bytes on disk must equal the same stored file that the direct calls are compared
        // with, so loading the row and saving the file may not alter a single character.
        EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("001"), layout, f.readAll()), QString());
    }
}

} // namespace
