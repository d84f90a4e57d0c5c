// The Sicoob (756) remittance writer in both layouts: required settings, the
// "nosso número" digit and fields with the 7-character limit of CNAB 240,
// acceptance, species, the discount date after the due date, the trailer's
// instruction lines, a non-digit in the digit's parts, files without titles,
// golden files of the standard configuration, the record tables and both
// files through the dispatch.
#include "boletofixture.h"
#include "remessateste.h"
#include "tabelas.h"
#include "vx_boleto_banco_sicoob_756.h"
#include "vx_boleto_layout.h"
#include "vx_boleto_remessa.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/modal.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

namespace sicoob = vx_boleto_banco_sicoob_756;

// Tests set the globals BolConfig and BolTitulos, build a file in memory and compare it by
// position. The clock stands at 16 March 2026, after the due date that slot gives its titles, so
// an overdue title is the normal case here and must still be written.
class RemessaSicoobTest : public ::testing::Test
{
  protected:
    void SetUp() override { preparar(QStringLiteral("CNAB400")); }
    // The title list is shared by the tests of the program. Without the clearing,
    // SemTitulosEDiasDeProtestoAcimaDe99 could find titles of an earlier test.
    void TearDown() override { BolTitulos.Clear(); }

    // The program's example: agency 3069, code 1234567-8, carteira 1.
    static void preparar(const QString &layout)
    {
        remessateste::PrepararBanco(QStringLiteral("756"), layout);
        // The agency takes part in the check digit of the "nosso número", so the digits expected
        // below hold for 3069 and would differ with another agency.
        BolConfig.Conta.Agencia = QStringLiteral("3069");
        BolConfig.Titulo.Carteira = QStringLiteral("01");
    }

    // Returns a reference into the global list, so a caller may go on changing title n. The
    // derived values start from this data: 10 March plus 1 day for interest and fine, plus 5 days
    // for the discount, and 2 % of 200.00.
    static TVXBolDados &slot(int n, const QString &numero)
    {
        TVXBolDados &d = BolTitulos[n];
        d.NumeroDocumento = numero;
        d.DataDocumento = QDate(2026, 3, 1);
        d.Vencimento = QDate(2026, 3, 10);
        d.Valor = rtl::Currency(200.0);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("123.456.789-09");
        d.Pagador.EndRua = QStringLiteral("Rua das Flores");
        d.Pagador.EndNumero = QStringLiteral("100");
        d.Pagador.EndBairro = QStringLiteral("Centro");
        d.Pagador.EndCidade = QString::fromUtf8("São Paulo");
        d.Pagador.EndUF = QStringLiteral("SP");
        d.Pagador.EndCEP = QStringLiteral("01310-100");
        return d;
    }

    // Cuts the file at CR LF and takes off the empty item behind the last one. The check fails for
    // a file whose last record lacks its line end.
    static QStringList separar(const QByteArray &bytes)
    {
        QStringList r = rtl::fromCp1252(bytes).split(QStringLiteral("\r\n"));
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }
    // The file number 7 shows up in 101-107 of the CNAB 400 header. In CNAB 240 it stands in the
    // lot header (184-191), while the file header holds 000001 in 158-163.
    static QStringList linhas400() { return separar(vxremessa::MontarRemessa400(sicoob::Partes400(7))); }
    static QStringList linhas240() { return separar(vxremessa::MontarRemessa240(sicoob::Partes240(7))); }

    static QString campo(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

// Each case starts from a full configuration, breaks one setting and expects a single message
// about it. A null message marks a configuration that must pass silently.
TEST_F(RemessaSicoobTest, CamposObrigatoriosNaOrdem)
{
    const struct
    {
        std::function<void(TVXBolConfig &)> mudar;
        const char *mensagem;
    } casos[] = {
        {[](TVXBolConfig &c) { c.Cedente.CPFCNPJ = QStringLiteral("  "); },
         "Erro: Preencha o CPF/CNPJ do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Cedente.Nome.clear(); },
         "Erro: Preencha o nome do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Agencia.clear(); },
         "Erro: Preencha a agência do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.AgenciaDV.clear(); },
         "Erro: Preencha o DV (dígito verificador) da agência do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) {
             // Code and digit are emptied together here, since a missing digit alone is accepted
             // further down.
             c.Conta.Codigo.clear();
             c.Conta.CodigoDV.clear();
         },
         "Erro: Preencha código do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Conta.clear(); },
         "Erro: Preencha o número da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.ContaDV.clear(); },
         "Erro: Preencha o DV (dígito verificador) da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Modalidade = QStringLiteral(" "); },
         "Erro: Preencha a modalidade da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira.clear(); },
         "Erro: Preencha a carteira da conta do beneficiário nas configurações!"},
        // The code alone (without its digit) is enough.
        {[](TVXBolConfig &c) { c.Conta.CodigoDV.clear(); }, nullptr},
        {[](TVXBolConfig &) {}, nullptr},
    };
    for (const auto &c : casos) {
        // Restores what the case before took away, so that missing fields do not add up from case
        // to case.
        preparar(QStringLiteral("CNAB400"));
        c.mudar(BolConfig);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        // The collector has to be in place before the check runs, because the error comes out as a
        // modal message whose text it adds to mensagens.
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_EQ(sicoob::CamposObrigatorios(), c.mensagem == nullptr);
        EXPECT_EQ(mensagens, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList());
    }
}

TEST_F(RemessaSicoobTest, DigitoENossoNumeroDeCadaLayout)
{
    // 3069, 0012345678, 0000001 weighed 3, 1, 9, 7 from the left: 281, remainder 6, digit 5.
    EXPECT_EQ(sicoob::GetCodigoCedente(), QStringLiteral("12345678"));
    // The sum runs over 4 + 10 + 7 digits, so the code is filled to ten places and the number to
    // seven. Agency and code therefore change the digit as much as the number does.
    EXPECT_EQ(sicoob::calcula_dv_nossonumero(QStringLiteral("1")), QStringLiteral("5"));
    slot(1, QStringLiteral("1"));
    // Number and digit in ten places, 01, the modality 01, a 4 and five blanks: 20 characters.
    // CNAB 400 below has just number and digit, filled to twelve places.
    EXPECT_EQ(sicoob::GetNossoNumero(1, QStringLiteral("240")),
              QStringLiteral("00000000150101") + QStringLiteral("4     "));
    EXPECT_EQ(sicoob::GetNossoNumero(1, QStringLiteral("400")), QStringLiteral("000000000015"));
    BolConfig.Conta.Modalidade = QStringLiteral("  ");
    // A modality made of blanks gives 02 in the last two of these four digits.
    EXPECT_EQ(sicoob::GetNossoNumero(1, QStringLiteral("240")).mid(10, 4), QStringLiteral("0102"));
    // Seven characters pass in CNAB 240; the 400 field has no limit.
    slot(2, QStringLiteral("1234567"));
    // At the limit the field must keep its width of 20, because a longer one would shift the
    // columns after it.
    EXPECT_EQ(sicoob::GetNossoNumero(2, QStringLiteral("240")).size(), 20);

    // Acceptance by layout.
    for (const auto &[aceite, a240, a400] : {std::tuple{"0", "A", "1"}, {"1", "N", "0"}, {"S", "N", "0"}}) {
        // Of the values tried, 0 is the one that means accepted, while 1 and even S mean not
        // accepted. CNAB 240 writes the answer as A or N, CNAB 400 as 1 or 0.
        BolConfig.Titulo.Aceite = QLatin1String(aceite);
        EXPECT_EQ(sicoob::GetAceite(QStringLiteral("240")), QLatin1String(a240));
        EXPECT_EQ(sicoob::GetAceite(QStringLiteral("400")), QLatin1String(a400));
    }
    // Species: both lists, unknown → first code, empty → default.
    for (const auto &[especie, e240, e400] : {std::tuple{"DM", "02", "01"},
                                              {"DMI", "03", "01"},
                                              {"CPR", "25", "01"},
                                              {"CH", "01", "10"},
                                              {"FAT", "18", "18"},
                                              {"XX", "01", "01"},
                                              {"M", "01", "01"}, // a part of DM is no code
                                              {"PR", "01", "01"},
                                              {"", "02", "01"},
                                              {"DS", "04", "12"}}) {
        // The same species can have different codes in the two layouts: CH is 01 and 10, DS is 04
        // and 12. An unknown abbreviation gives 01 in both, while an empty one gives the codes of
        // DM.
        BolConfig.Titulo.EspecieDoc = QLatin1String(especie);
        EXPECT_EQ(sicoob::GetEspecieDoc(QStringLiteral("240")), QLatin1String(e240)) << especie;
        EXPECT_EQ(sicoob::GetEspecieDoc(QStringLiteral("400")), QLatin1String(e400)) << especie;
    }
}

TEST_F(RemessaSicoobTest, NumeroDeOitoCaracteresOuNaoNumericoNaoGravaArquivo)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("sicoob.rem"));
    struct Caso
    {
        std::function<void()> mudar;
        const char *mensagem;
    };
    // In the second case the message quotes 000012A and not 12A, because the number is filled to
    // seven characters before its digits are checked.
    const Caso casos[] = {
        {[] { slot(1, QStringLiteral("12345678")); },
         "Erro: O tamanho do nosso número deve ser de no máximo 7!"},
        {[] { slot(1, QStringLiteral("12A")); }, "Erro: Dígito do nosso número do SICOOB: o nosso número "
                                                 "\"000012A\" tem caracteres que não são dígitos!"},
        {[] {
             // The number is valid in this case. The agency goes into the same sum, so a hyphen in
             // it stops the file as well.
             slot(1, QStringLiteral("1"));
             BolConfig.Conta.Agencia = QStringLiteral("30-9");
         },
         "Erro: Dígito do nosso número do SICOOB: a agência \"30-9\" tem caracteres que não são dígitos!"},
    };
    for (const Caso &c : casos) {
        // Settings and titles are reset before mudar runs. In the other order the reset would undo
        // the very change under test.
        preparar(QStringLiteral("CNAB240"));
        BolTitulos.Clear();
        c.mudar();
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        // The type of the exception is left open. What counts is the single message and, below it,
        // that no file was created.
        EXPECT_ANY_THROW(sicoob::GeraRemessa240(arquivo, 7));
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_FALSE(QFile::exists(arquivo));
    }
    // Eight characters are written in CNAB 400 (no limit there).
    preparar(QStringLiteral("CNAB400"));
    slot(1, QStringLiteral("12345678"));
    // Eight digits and the check digit take nine of the twelve places, so three zeros lead. The
    // comparison covers the first nine characters, without the check digit.
    EXPECT_EQ(campo(linhas400()[1], 63, 74).left(9), QStringLiteral("000123456"));
}

TEST_F(RemessaSicoobTest, RegistrosDe240CampoACampo)
{
    preparar(QStringLiteral("CNAB240"));
    BolConfig.Titulo.ValorDesconto = 2;
    // DataDesconto and DataJuros are numbers of days, not dates. The writer adds them to the due
    // date, the discount included, so 5 gives 15 March.
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorJuros = 1;
    BolConfig.Titulo.DataJuros = 1;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataProtesto = 10;
    BolConfig.Titulo.Aceite = QStringLiteral("0");
    BolConfig.Conta.BancoEmite = true;
    BolConfig.Titulo.Mensagem = QStringLiteral("Linha um\r\nLinha dois");
    slot(1, QStringLiteral("1"));
    const QStringList l = linhas240();
    // File header, lot header, three records of the title, lot trailer and file trailer. The
    // message lines add no records, as they go into the title's third one.
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(campo(l[0], 18, 32), QStringLiteral("211222333000181"));
    // Agency 03069 with digit 5, account 000000012345 with digit 6, and a closing 0. The P record
    // below repeats the account but ends in a blank instead of the 0.
    EXPECT_EQ(campo(l[0], 53, 72), QStringLiteral("03069500000001234560"));
    // A 1, then the frozen clock as 16032026 and 140509, then 000001, 081 and five zeros.
    EXPECT_EQ(campo(l[0], 143, 171), QStringLiteral("11603202614050900000108100000"));
    EXPECT_EQ(campo(l[1], 18, 33), QStringLiteral("2011222333000181"));
    EXPECT_EQ(campo(l[1], 184, 207), QStringLiteral("000000071603202600000000"));
    const QString &p = l[2];
    EXPECT_EQ(campo(p, 9, 17), QStringLiteral("00001P 01"));
    EXPECT_EQ(campo(p, 18, 37), QStringLiteral("0306950000000123456 "));
    // The first 20 characters are the field from GetNossoNumero, with its trailing blanks. They
    // must be kept, or the codes behind them would move to the left.
    EXPECT_EQ(campo(p, 38, 62), QStringLiteral("000000001501014     10 11"));
    EXPECT_EQ(campo(p, 78, 85), QStringLiteral("10032026"));
    EXPECT_EQ(campo(p, 86, 100), QStringLiteral("000000000020000"));
    // Species 02, an A because Aceite is 0, and the issue date 1 March.
    EXPECT_EQ(campo(p, 107, 117), QStringLiteral("02A01032026"));
    EXPECT_EQ(campo(p, 118, 126), QStringLiteral("211032026"));
    // Discount date: the due date (10 March) plus the 5 days.
    EXPECT_EQ(campo(p, 142, 150), QStringLiteral("215032026"));
    // The percentage 2.00 itself, where CNAB 400 writes the amount of 4.00 for the same setting.
    EXPECT_EQ(campo(p, 151, 165), QStringLiteral("000000000000200"));
    // The document number in 25 positions, then a 1 and the 10 days from DataProtesto.
    EXPECT_EQ(campo(p, 196, 240),
              QStringLiteral("1").leftJustified(25) + QStringLiteral("1100   090000000000 "));
    // The 1 in front of the payer's number marks a CPF, filled to 15 digits. The 2 in the headers
    // marks a CNPJ.
    EXPECT_EQ(campo(l[3], 9, 33), QStringLiteral("00002Q 011000012345678909"));
    EXPECT_EQ(campo(l[3], 129, 136), QStringLiteral("01310100"));
    EXPECT_EQ(campo(l[4], 66, 89), QStringLiteral("211032026000000000000200"));
    // Message lines get 40 positions each, with capitals and small letters as typed.
    EXPECT_EQ(campo(l[4], 100, 179),
              QStringLiteral("Linha um").leftJustified(40) + QStringLiteral("Linha dois").leftJustified(40));
    // Five records in the lot, from its header to its trailer, and one title. The file trailer
    // below counts one lot and all seven lines.
    EXPECT_EQ(campo(l[5], 18, 29), QStringLiteral("000005000001"));
    EXPECT_EQ(campo(l[6], 18, 29), QStringLiteral("000001000007"));
}

TEST_F(RemessaSicoobTest, RegistrosDe400ETrailerComAsLinhas)
{
    BolConfig.Titulo.ValorDesconto = 2;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorMulta = 2;
    // Both instructions have to be 01 for the message lines to reach the trailer. The end of the
    // test changes one of them to show it.
    BolConfig.Titulo.Instrucao1 = QStringLiteral("01");
    BolConfig.Titulo.Instrucao2 = QStringLiteral("01");
    // Seven lines for six places: the title record takes L1 and the trailer L2 to L6, so L7 is not
    // written.
    BolConfig.Titulo.Mensagem = QStringLiteral("L1\r\nL2\r\nL3\r\nL4\r\nL5\r\nL6\r\nL7");
    slot(1, QStringLiteral("1"));
    const QStringList l = linhas400();
    ASSERT_EQ(l.size(), 3);
    // In code page 1252 the Ç is a single byte, so it takes one position. As UTF-8 it would take
    // two and shift the columns behind it.
    EXPECT_EQ(campo(l[0], 1, 19), QString::fromUtf8("01REMESSA01COBRANÇA"));
    EXPECT_EQ(campo(l[0], 27, 40), QStringLiteral("30695012345678"));
    EXPECT_EQ(campo(l[0], 95, 107), QStringLiteral("1603260000007"));
    EXPECT_EQ(campo(l[1], 2, 31), QStringLiteral("021122233300018130695000123456"));
    EXPECT_EQ(campo(l[1], 63, 78), QStringLiteral("0000000000150100"));
    EXPECT_EQ(campo(l[1], 106, 110), QStringLiteral("20101"));
    // Species 01, acceptance 0, issue date 010326, instructions 01 and 01, six zeros, the fine of
    // 2 % with four decimals as 020000, and a final 2. The split of the literal does not follow
    // the fields.
    EXPECT_EQ(campo(l[1], 148, 173), QStringLiteral("010010326010100000002000") + QStringLiteral("02"));
    // Discount date: 10 March plus 5 days; 2 % of 200.00.
    EXPECT_EQ(campo(l[1], 174, 192), QStringLiteral("1503260000000000400"));
    // L1 in 40 positions, 00 days of protest, a blank, and the sequence number of the second
    // record.
    EXPECT_EQ(campo(l[1], 352, 400), QStringLiteral("L1").leftJustified(40) + QStringLiteral("00 000002"));
    EXPECT_EQ(campo(l[2], 195, 394),
              QStringLiteral("L2").leftJustified(40) + QStringLiteral("L3").leftJustified(40) +
                  QStringLiteral("L4").leftJustified(40) + QStringLiteral("L5").leftJustified(40) +
                  QStringLiteral("L6").leftJustified(40));
    EXPECT_EQ(campo(l[2], 395, 400), QStringLiteral("000003"));
    // Either instruction other than 01: blanks.
    BolConfig.Titulo.Instrucao2 = QStringLiteral("02");
    // With one instruction changed, L2 to L6 disappear, and blanks fill the trailer from its type
    // to its sequence number.
    EXPECT_EQ(campo(linhas400()[2], 2, 394), QString(393, QLatin1Char(' ')));
}

TEST_F(RemessaSicoobTest, SemTitulosEDiasDeProtestoAcimaDe99)
{
    const QStringList l400 = linhas400();
    ASSERT_EQ(l400.size(), 2);
    EXPECT_EQ(campo(l400[1], 395, 400), QStringLiteral("000002"));
    preparar(QStringLiteral("CNAB240"));
    const QStringList l240 = linhas240();
    ASSERT_EQ(l240.size(), 4);
    // The lot trailer counts the lot's header and itself, and no title. The file trailer still
    // counts one lot, and all four lines.
    EXPECT_EQ(campo(l240[2], 18, 29), QStringLiteral("000002000000"));
    EXPECT_EQ(campo(l240[3], 18, 29), QStringLiteral("000001000004"));

    // 120 days would become "12": refused naming the column.
    slot(1, QStringLiteral("1"));
    BolConfig.Titulo.DataProtesto = 120;
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    // The refusal already comes while the records are built in memory, before there is a file to
    // write.
    EXPECT_ANY_THROW(linhas240());
    EXPECT_EQ(mensagens.size(), 1);
    // The message has to name the configuration column, so that the user can find the setting to
    // change.
    EXPECT_TRUE(mensagens.value(0).contains(QStringLiteral("CFB_TITULO_DATAPROTESTO")))
        << mensagens.value(0).toStdString();
}

TEST_F(RemessaSicoobTest, ArquivosDaConfiguracaoPadraoIguaisAosEsperados)
{
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.ValorMulta = 2;
    // Discount and fine come on top of the standard configuration, so that their columns carry
    // values in the stored files. Changing a number here, or in the repeated block for CNAB 240,
    // needs new expected files.
    BolConfig.Titulo.ValorDesconto = 1.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.Mensagem = QStringLiteral("Mensagem do boleto\r\nSegunda linha");
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("756"), QStringLiteral("CNAB400"),
                                            vxremessa::MontarRemessa400(sicoob::Partes400(7))),
              QString());
    preparar(QStringLiteral("CNAB240"));
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.ValorDesconto = 1.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.Mensagem = QStringLiteral("Mensagem do boleto\r\nSegunda linha");
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("756"), QStringLiteral("CNAB240"),
                                            vxremessa::MontarRemessa240(sicoob::Partes240(7))),
              QString());
}

TEST_F(RemessaSicoobTest, TabelasDosRegistrosConferidas)
{
    // Without the fixed count, an empty list would let the loop below pass with nothing checked.
    // The count must follow when a record table is added or removed.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"sicoob_756"}).size(), 10u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"sicoob_756"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ---- through the dispatch

class RemessaSicoobDespachoTest : public boletoteste::BoletoDbTest
{
};

// Runs the path from a stored configuration to the file on disk: bol_remessa gets the
// configuration's code, asks for the file name in a dialog, writes the file and reports the end.
// The tests above call the writer directly and do not cover this.
TEST_F(RemessaSicoobDespachoTest, DespachoGravaOsDoisLayouts)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 10, 5), QTime(9, 30)));
    for (const QString &layout : {QStringLiteral("CNAB400"), QStringLiteral("CNAB240")}) {
        // Bank 756 and the layout are stored as columns of the configuration, and the code
        // returned here is what leads bol_remessa to them.
        const int codigo = configPadrao(QStringLiteral("SICOOB ") + layout,
                                        {{QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("756")},
                                         {QStringLiteral("CFB_OPT_LAYOUT"), layout},
                                         {QStringLiteral("CFB_CONTA_MODALIDADE"), QStringLiteral("01")},
                                         {QStringLiteral("CFB_TITULO_CARTEIRA"), QStringLiteral("1")}});
        BolTitulos.Clear();
        TVXBolDados &d = BolTitulos[1];
        d.NumeroDocumento = QStringLiteral("1001");
        d.DataDocumento = QDate(2026, 10, 1);
        d.Vencimento = QDate(2026, 10, 30);
        d.Valor = rtl::Currency(150.0);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("12345678909");

        const QString arquivo = dir->filePath(QStringLiteral("sicoob_") + layout + QStringLiteral(".rem"));
        ui::ModalAnswers respostas;
        // The answer is registered before bol_remessa runs, because the file dialog opens inside
        // that call and would otherwise have no one to fill it in.
        respostas.add(QStringLiteral("QFileDialog"), [&](QDialog &dlg) {
            auto &fd = static_cast<QFileDialog &>(dlg);
            fd.setDirectory(dir->path());
            // The line edit of Qt's own dialog takes the full path of a file that does not exist
            // yet. If there is no such edit, selectFile sets the name.
            if (auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(arquivo);
            else
                fd.selectFile(arquivo);
            return int(QDialog::Accepted);
        });
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_TRUE(bol_remessa(codigo)) << layout.toStdString();
        // The closing message must be the sole one, so a warning on the way fails the test even if
        // a file was written.
        EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"}) << layout.toStdString();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << layout.toStdString();
        // The empty item after the last CR LF is not taken off here, so the sizes checked below
        // are one more than the number of records.
        const QStringList l = rtl::fromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
        if (layout == QLatin1String("CNAB400")) {
            // Header, title, trailer and the empty item at the end.
            ASSERT_EQ(l.size(), 4);
            EXPECT_EQ(l[0].mid(76, 13), QStringLiteral("756BANCOOBCED"));
            // From position 63, the number 1001 filled to eleven digits. The twelfth place is the
            // check digit, left out here as it depends on agency and code.
            EXPECT_EQ(l[1].mid(62, 12).left(11), QStringLiteral("00000001001"));
        } else {
            ASSERT_EQ(l.size(), 8);
            EXPECT_EQ(l[2].mid(13, 1), QStringLiteral("P"));
            // Nine digits from position 38. The tenth place holds the check digit and is not
            // compared.
            EXPECT_EQ(l[2].mid(37, 9), QStringLiteral("000001001"));
        }
    }
}

} // namespace
