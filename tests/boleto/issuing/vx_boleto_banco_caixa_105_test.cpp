// The Caixa SICOB (105) remittance writer in both layouts: required settings,
// the prefixed nosso número and its digit, the composed beneficiary code, the
// CNAB 240 segments and the CNAB 400 detail with its message record, golden
// files of the standard configuration, the record tables, and both files
// written through the remittance dispatch.
#include "boletofixture.h"
#include "remessateste.h"
#include "tabelas.h"
#include "vx_boleto_banco_caixa_105.h"
#include "vx_boleto_layout.h"
#include "vx_boleto_remessa.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/modal.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <functional>

#include <gtest/gtest.h>

namespace {

namespace caixa = vx_boleto_banco_caixa_105;

// Works on the globals BolConfig and BolTitulos like the code it tests. SetUp leaves the CNAB 400
// settings in place, so a test of the other layout calls preparar again before it builds the file.
class RemessaCaixa105Test : public ::testing::Test
{
  protected:
    void SetUp() override { preparar(QStringLiteral("CNAB400")); }
    void TearDown() override { BolTitulos.Clear(); }

    // Static and separate from SetUp because tests call it midway, either to change layout or to
    // undo settings they have blanked.
    static void preparar(const QString &layout)
    {
        remessateste::PrepararBanco(QStringLiteral("105"), layout);
        BolConfig.Titulo.Carteira = QStringLiteral("SR");
        BolConfig.Conta.Convenio = QStringLiteral("123456");
    }

    static TVXBolDados &slot(int n, const QString &numero)
    {
        TVXBolDados &d = BolTitulos[n];
        d.NumeroDocumento = numero;
        d.DataDocumento = QDate(2026, 3, 1);
        d.Vencimento = QDate(2026, 4, 10);
        d.Valor = rtl::Currency(150.0);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("123.456.789-09");
        d.Pagador.EndRua = QStringLiteral("Rua das Flores");
        d.Pagador.EndNumero = QStringLiteral("100");
        d.Pagador.EndBairro = QStringLiteral("Centro");
        d.Pagador.EndCidade = QString::fromUtf8("São Paulo");
        d.Pagador.EndUF = QStringLiteral("SP");
        d.Pagador.EndCEP = QStringLiteral("01001-000");
        return d;
    }

    // Splits the decoded file into records and checks that it ends in a line break, which shows as
    // an empty last piece. takeLast also removes that piece, so the size is the record count.
    static QStringList separar(const QByteArray &bytes)
    {
        QStringList r = rtl::fromCp1252(bytes).split(QStringLiteral("\r\n"));
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }
    static QStringList linhas400() { return separar(vxremessa::MontarRemessa400(caixa::Partes400(7))); }
    static QStringList linhas240() { return separar(vxremessa::MontarRemessa240(caixa::Partes240(7))); }

    // Positions inclusive, from 1.
    static QString campo(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

    // As a member, the fixed clock covers SetUp, the test and TearDown. The one-digit minute and
    // second would show a time written without its zeros.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

TEST_F(RemessaCaixa105Test, CamposObrigatoriosNaOrdem)
{
    // A null mensagem marks a configuration that must pass. Account number and digit are required
    // here besides the agency and the code.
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
        {[](TVXBolConfig &c) { c.Conta.AgenciaDV = QStringLiteral(" "); },
         "Erro: Preencha o DV (dígito verificador) da agência do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) {
             // Clearing the code alone is accepted, as a later case shows, so the digit has to go
             // as well.
             c.Conta.Codigo.clear();
             c.Conta.CodigoDV.clear();
         },
         "Erro: Preencha código do beneficiário nas configurações!"},
        // The code and its digit count together: the digit alone is a code.
        {[](TVXBolConfig &c) { c.Conta.Codigo.clear(); }, nullptr},
        {[](TVXBolConfig &c) { c.Conta.Conta.clear(); },
         "Erro: Preencha o número da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.ContaDV.clear(); },
         "Erro: Preencha o DV (dígito verificador) da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira.clear(); },
         "Erro: Preencha a carteira da conta do beneficiário nas configurações!"},
        // The first missing setting is the one shown.
        {[](TVXBolConfig &c) {
             // Two settings are missing and the name is checked earlier, so the carteira must not
             // be mentioned.
             c.Cedente.Nome.clear();
             c.Titulo.Carteira.clear();
         },
         "Erro: Preencha o nome do beneficiário nas configurações!"},
        {[](TVXBolConfig &) {}, nullptr},
    };
    for (const auto &c : casos) {
        // Restores what the previous case changed; otherwise an earlier blank would be reported
        // first.
        preparar(QStringLiteral("CNAB400"));
        c.mudar(BolConfig);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        // Result and messages are tied together: false comes with exactly the expected message,
        // true with none.
        EXPECT_EQ(caixa::CamposObrigatorios(), c.mensagem == nullptr);
        EXPECT_EQ(mensagens, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList());
    }
}

TEST_F(RemessaCaixa105Test, NossoNumeroPorCarteiraECodigoMontado)
{
    // SR gives "82" and eight digits, CS ten digits, and the others "9" and nine digits. A number
    // too long for SR loses its first digits: 123456789 keeps 23456789. The unknown "XX" is
    // formatted like CR but coded 11 like CS.
    const struct
    {
        const char *carteira, *numero, *formatado, *carteiraCodigo;
    } casos[] = {
        {"SR", "12345678", "8212345678", "14"},
        // Zeros, not blanks, between "82" and a short number.
        {"SR", "12345", "8200012345", "14"},
        {"SR", "123456789", "8223456789", "14"},
        {"CS", "42", "0000000042", "11"},
        {"DE", "42", "9000000042", "41"},
        {"CR", "42", "9000000042", "12"},
        {"CR", "A-123", "9000000123", "12"},
        {"XX", "42", "9000000042", "11"},
    };
    for (const auto &c : casos) {
        // The carteira is not a parameter of the functions below; they take it from BolConfig, so
        // it is set before the calls.
        BolConfig.Titulo.Carteira = QString::fromLatin1(c.carteira);
        const QString formatado = QString::fromLatin1(c.formatado);
        EXPECT_EQ(caixa::formata_nossonumero(QString::fromLatin1(c.numero)), formatado)
            << c.carteira << c.numero;
        EXPECT_EQ(caixa::GetCarteira(), QString::fromLatin1(c.carteiraCodigo));
        // The digit comes from the tested function itself, so this loop proves how the pieces are
        // joined, not the digit's value. A literal result is checked after the loop.
        const QString dv = caixa::calcula_dv_nossonumero(QString::fromLatin1(c.numero));
        slot(1, QString::fromLatin1(c.numero));
        // Nine blanks, ten digits and the check digit fill the 20 columns of the CNAB 240 field.
        EXPECT_EQ(caixa::GetNossoNumero(QStringLiteral("240"), 1),
                  QString(9, QLatin1Char(' ')) + formatado + dv);
        // CNAB 400: "CS" (and any carteira coded 11) carries no number.
        EXPECT_EQ(caixa::GetNossoNumero(QStringLiteral("400"), 1),
                  QLatin1String(c.carteiraCodigo) == QLatin1String("11") ? QStringLiteral("0000000000 ")
                                                                         : formatado + dv);
    }
    // Remainder 10 gives "0" (8200012345: sum 197).
    BolConfig.Titulo.Carteira = QStringLiteral("SR");
    // 197 is 17 × 11 + 10. That sum is reached with weights falling from 9 from the right and
    // starting over at 9 after 2: 45 + 32 + 21 + 12 + 5 + 18 + 64.
    EXPECT_EQ(caixa::calcula_dv_nossonumero(QStringLiteral("12345")), QStringLiteral("0"));
    // The bank issues: no number in CNAB 400, the number in CNAB 240.
    BolConfig.Conta.BancoEmite = true;
    slot(1, QStringLiteral("12345"));
    // The carteira is still SR, so the zeros come from BancoEmite and not from a carteira coded
    // 11. The blank stands where the digit would be.
    EXPECT_EQ(caixa::GetNossoNumero(QStringLiteral("400"), 1), QStringLiteral("0000000000 "));
    EXPECT_EQ(caixa::GetNossoNumero(QStringLiteral("240"), 1), QStringLiteral("         82000123450"));

    // Code 1234567 and digit 8 make the beneficiary code 12345678.
    EXPECT_EQ(caixa::GetCodigoCedente(), QStringLiteral("12345678"));
    // The digit is worked out over the code and the agency 1234 together.
    const QString dv = caixa::calcula_dv_cedente(QStringLiteral("12345678"), QStringLiteral("1234"));
    // Agency 1234, then 123, then the eight-digit beneficiary code, closed by the digit.
    EXPECT_EQ(caixa::GetCodigoCedenteMontado(), QStringLiteral("123412312345678") + dv);
    EXPECT_EQ(caixa::GetInicioTransacao400(), QStringLiteral("1"));
    // The blanks around the number must not count: seven digits give "7", where the six-digit
    // 123456 gave "1".
    BolConfig.Conta.Convenio = QStringLiteral(" 1234567 ");
    EXPECT_EQ(caixa::GetInicioTransacao400(), QStringLiteral("7"));
}

TEST_F(RemessaCaixa105Test, Cnab240HeadersESegmentosPQR)
{
    // Replaces the CNAB 400 settings made by SetUp.
    preparar(QStringLiteral("CNAB240"));
    slot(1, QStringLiteral("12345678"));
    slot(2, QStringLiteral("42"));
    // Write-off and fine start at zero to check the empty form of their fields; both are switched
    // on further down for the same titles.
    BolConfig.Titulo.DataBaixa = 0;
    BolConfig.Titulo.ValorMulta = 0;
    QStringList l = linhas240();
    // Two titles of three records and the four headers and trailers.
    ASSERT_EQ(l.size(), 10);
    EXPECT_EQ(campo(l[0], 37, 47), QStringLiteral("12345678000"));
    EXPECT_EQ(campo(l[0], 103, 132), QStringLiteral("CAIXA ECONOMICA FEDERAL").leftJustified(30));
    // Date 16032026, time 140509 and the remittance number in six digits.
    EXPECT_EQ(campo(l[0], 144, 163), QStringLiteral("16032026140509000007"));
    // The same beneficiary code sits one column further right in the batch header than in the file
    // header.
    EXPECT_EQ(campo(l[1], 38, 48), QStringLiteral("12345678000"));
    EXPECT_EQ(campo(l[1], 184, 191), QStringLiteral("00000007"));
    const QString p = l[2];
    EXPECT_EQ(campo(p, 9, 17), QStringLiteral("00001P 01"));
    // The number is right-aligned behind nine blanks, where the writer for bank 104 puts zeros.
    EXPECT_EQ(campo(p, 38, 57), QStringLiteral("         8212345678") +
                                    caixa::calcula_dv_nossonumero(QStringLiteral("12345678")));
    EXPECT_EQ(campo(p, 58, 62), QStringLiteral("11222"));
    EXPECT_EQ(campo(p, 63, 77), QStringLiteral("12345678").leftJustified(15));
    // Code 2 with zero days is the form without a write-off; with 30 days it becomes 1030 below.
    EXPECT_EQ(campo(p, 224, 227), QStringLiteral("2000"));
    const QString r = l[4];
    EXPECT_EQ(campo(r, 9, 14), QStringLiteral("00003R"));
    EXPECT_EQ(campo(r, 66, 89), QStringLiteral("0") + QString(23, QLatin1Char('0')));
    // The record number does not start again with the second title: its P record follows the first
    // title's R as 00004.
    EXPECT_EQ(campo(l[5], 9, 14), QStringLiteral("00004P"));
    // The batch counts its own header and trailer, 2 × 3 + 2. The file trailer adds the two file
    // records and reaches 10.
    EXPECT_EQ(campo(l[8], 18, 23), QStringLiteral("000008"));
    EXPECT_EQ(campo(l[9], 24, 29), QStringLiteral("000010"));

    BolConfig.Titulo.DataBaixa = 30;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataJuros = 1;
    l = linhas240();
    EXPECT_EQ(campo(l[2], 224, 227), QStringLiteral("1030"));
    // Code 2, the day after the due date of 10/04/2026, and the 2 per cent written with two
    // decimals as 200.
    EXPECT_EQ(campo(l[4], 66, 89), QStringLiteral("211042026000000000000200"));
}

TEST_F(RemessaCaixa105Test, Cnab400DetalheMensagemEProtesto)
{
    slot(1, QStringLiteral("12345678"));
    slot(2, QStringLiteral("42"));
    // With Instrucao1 empty, columns 157 and 158 follow the protest days; a value there takes
    // their place, as checked further down.
    BolConfig.Titulo.Instrucao1.clear();
    // Asks for the message record after each detail.
    BolConfig.Titulo.Instrucao3 = QStringLiteral("1");
    BolConfig.Titulo.DataProtesto = 0;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.Mensagem = QStringLiteral("Linha um");
    QStringList l = linhas400();
    // Header, detail and message for each of the two titles, and the trailer.
    ASSERT_EQ(l.size(), 6);
    // The last six columns number the records from 1 through the whole file, message records and
    // trailer included.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(campo(l[i], 395, 400), QString::number(i + 1).rightJustified(6, QLatin1Char('0')));
    EXPECT_EQ(campo(l[0], 1, 26), QStringLiteral("01REMESSA01COBRANCA       "));
    EXPECT_EQ(campo(l[0], 390, 394), QStringLiteral("00007"));
    const QString d = l[1];
    EXPECT_EQ(campo(d, 1, 3), QStringLiteral("102"));
    EXPECT_EQ(campo(d, 63, 73),
              QStringLiteral("8212345678") + caixa::calcula_dv_nossonumero(QStringLiteral("12345678")));
    // The message is written in capitals and padded to 30 columns.
    EXPECT_EQ(campo(d, 77, 106), QStringLiteral("LINHA UM").leftJustified(30));
    // The carteira code 14 of SR, followed by 01.
    EXPECT_EQ(campo(d, 107, 110), QStringLiteral("1401"));
    // With zero protest days the instruction is 07.
    EXPECT_EQ(campo(d, 157, 158), QStringLiteral("07"));
    // This layout carries the fine as an amount, not a rate: 2 per cent of 150.00 is 3.00, written
    // as 300.
    EXPECT_EQ(campo(d, 358, 367), QStringLiteral("0000000300"));
    EXPECT_EQ(campo(d, 390, 394), QStringLiteral("01001"));
    // The message record: the number and carteira again, lines 2 to 7 blank.
    const QString m = l[2];
    EXPECT_EQ(campo(m, 1, 2), QStringLiteral("20"));
    // Number and digit must be the same in both records of a title.
    EXPECT_EQ(campo(m, 63, 73), campo(d, 63, 73));
    EXPECT_EQ(campo(m, 140, 142), QStringLiteral("104"));
    // Six unused lines of 40 columns each.
    EXPECT_EQ(campo(m, 143, 382), QString(240, QLatin1Char(' ')));
    EXPECT_EQ(l[5].left(1), QStringLiteral("9"));

    BolConfig.Titulo.Instrucao1 = QStringLiteral("9");
    // Mensagem keeps its text, so the drop from six records to four shows that "00" suppresses the
    // message record.
    BolConfig.Titulo.Instrucao3 = QStringLiteral("00");
    BolConfig.Titulo.DataProtesto = 5;
    l = linhas400();
    ASSERT_EQ(l.size(), 4);
    // Five days alone would give "05"; the configured 9 takes precedence and is padded to two
    // digits.
    EXPECT_EQ(campo(l[1], 157, 158), QStringLiteral("09"));
    EXPECT_EQ(campo(l[1], 392, 393), QStringLiteral("05"));
    // Empties the instruction again so the protest code is derived from the days.
    BolConfig.Titulo.Instrucao1.clear();
    // Three, four and five days have codes equal to their number, while ten days goes to 06. The
    // pairs therefore have to be listed and cannot be computed from the days.
    for (const auto &[dias, codigo] :
         std::initializer_list<std::pair<int, const char *>>{{3, "03"}, {4, "04"}, {5, "05"}, {10, "06"}}) {
        BolConfig.Titulo.DataProtesto = dias;
        EXPECT_EQ(caixa::GetCodigoProtesto(QStringLiteral("400")), QLatin1String(codigo));
    }
    // 120 days do not fit the two columns 392 and 393, so the build has to stop instead of writing
    // a shortened number.
    BolConfig.Titulo.DataProtesto = 120;
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_ANY_THROW(vxremessa::MontarRemessa400(caixa::Partes400(7)));
}

TEST_F(RemessaCaixa105Test, ArquivosDaConfiguracaoPadraoIguaisAosEsperados)
{
    // The fixed titles and the fixture's clock make the bytes repeatable. An empty result from
    // ConferirRemessa means they match the golden file.
    preparar(QStringLiteral("CNAB240"));
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.DataBaixa = 0;
    BolConfig.Titulo.ValorMulta = 0;
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("105"), QStringLiteral("CNAB240"),
                                            vxremessa::MontarRemessa240(caixa::Partes240(7))),
              QString());
    // Configuration and titles are laid out afresh for the second layout, so its file does not
    // depend on the first half of the test.
    preparar(QStringLiteral("CNAB400"));
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.Instrucao3 = QStringLiteral("1");
    BolConfig.Titulo.ValorMulta = 2;
    // Two lines separated by a break, to cover a message that fills more than the first line.
    BolConfig.Titulo.Mensagem = QStringLiteral("Mensagem do boleto\nSegunda linha");
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("105"), QStringLiteral("CNAB400"),
                                            vxremessa::MontarRemessa400(caixa::Partes400(7))),
              QString());
}

TEST_F(RemessaCaixa105Test, TabelasDosRegistrosConferidas)
{
    // Eleven matches seven kinds of record in CNAB 240 and four in CNAB 400. Checking the count
    // first keeps the loop from passing over an empty list.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"caixa_105"}).size(), 11u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"caixa_105"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ---- through the dispatch

class RemessaCaixa105DespachoTest : public boletoteste::BoletoDbTest
{
};

TEST_F(RemessaCaixa105DespachoTest, DespachoGravaOsDoisLayouts)
{
    // This class does not share the other fixture's clock, so the test fixes its own for both
    // passes.
    rtl::TestClock relogio(QDateTime(QDate(2026, 10, 5), QTime(9, 30)));
    // Both layouts go through the same steps in one database, so the configuration and the file
    // name carry the layout to stay distinct.
    for (const QString &layout : {QStringLiteral("CNAB400"), QStringLiteral("CNAB240")}) {
        const int codigo = configPadrao(QStringLiteral("CAIXA SICOB ") + layout,
                                        {{QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("105")},
                                         {QStringLiteral("CFB_OPT_LAYOUT"), layout},
                                         {QStringLiteral("CFB_TITULO_CARTEIRA"), QStringLiteral("SR")}});
        // Without this the title of the first pass would still be in the list during the second.
        BolTitulos.Clear();
        TVXBolDados &d = BolTitulos[1];
        d.NumeroDocumento = QStringLiteral("1001");
        d.DataDocumento = QDate(2026, 10, 1);
        d.Vencimento = QDate(2026, 10, 30);
        d.Valor = rtl::Currency(150.0);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("12345678909");

        const QString arquivo = dir->filePath(QStringLiteral("caixa105_") + layout + QStringLiteral(".rem"));
        ui::ModalAnswers respostas;
        // Answers the save dialog with the path of this pass, through the name field when it is
        // found and selectFile otherwise. The handler captures by reference, which works because
        // bol_remessa runs while the locals are alive.
        respostas.add(QStringLiteral("QFileDialog"), [&](QDialog &dlg) {
            auto &fd = static_cast<QFileDialog &>(dlg);
            fd.setDirectory(dir->path());
            if (auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(arquivo);
            else
                fd.selectFile(arquivo);
            return int(QDialog::Accepted);
        });
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_TRUE(bol_remessa(codigo)) << layout.toStdString();
        EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"}) << layout.toStdString();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << layout.toStdString();
        const QStringList l = rtl::fromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
        if (layout == QLatin1String("CNAB400")) {
            // Header, detail, trailer and the empty piece after the final break are the minimum;
            // message records would add to it.
            ASSERT_GE(l.size(), 4);
            // The configuration is stored under bank 105, but the file itself has to name bank
            // 104.
            EXPECT_EQ(l[0].mid(76, 17), QStringLiteral("104C ECON FEDERAL"));
            // Columns 63 to 72: "82" and the document number 1001 padded to eight digits.
            EXPECT_EQ(l[1].mid(62, 10), QStringLiteral("8200001001"));
        } else {
            ASSERT_EQ(l.size(), 8);
            // The field starts at column 38 with nine blanks, so the ten digits begin at column
            // 47, index 46.
            EXPECT_EQ(l[2].mid(46, 10), QStringLiteral("8200001001"));
        }
    }
}

} // namespace
