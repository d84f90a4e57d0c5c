// The Cecred (085) remittance writer in both layouts: required settings, the
// "nosso número" without check digit (the 9-character limit of CNAB 240),
// species by layout, the portfolio complement, protest, fine and discount
// fields, the settings that stop a run, files without titles, golden files
// of the standard configuration, the record tables and both files through
// the dispatch.
#include "boletofixture.h"
#include "remessateste.h"
#include "tabelas.h"
#include "vx_boleto_banco_cecred_085.h"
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

namespace cecred = vx_boleto_banco_cecred_085;

// Fixture for the record tests, which build the records in memory from the global BolConfig and
// BolTitulos. Each test starts on the CNAB 400 settings, and the titles are cleared afterwards so
// that none reaches the next test's record counts.
class RemessaCecredTest : public ::testing::Test
{
  protected:
    void SetUp() override { preparar(QStringLiteral("CNAB400")); }
    void TearDown() override { BolTitulos.Clear(); }

    // The standard configuration with account 0001234-5.
    static void preparar(const QString &layout)
    {
        // PrepararBanco fills the settings first and the account is then replaced, because the
        // expected values below are derived from 0001234 and 5. A test changes its own settings
        // after this call.
        remessateste::PrepararBanco(QStringLiteral("085"), layout);
        BolConfig.Conta.Conta = QStringLiteral("0001234");
        BolConfig.Conta.ContaDV = QStringLiteral("5");
    }

    // Fills title n in the global list and returns the entry itself, so a caller can go on
    // changing it. The expected dates and amounts come from here: issue on 1 March, due on 10
    // March, 200.00.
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

    static QStringList separar(const QByteArray &bytes)
    {
        // The file ends with a line break, so the split leaves one empty last piece. It is checked
        // and removed here, so that the size of the result is the number of records.
        QStringList r = rtl::fromCp1252(bytes).split(QStringLiteral("\r\n"));
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }
    // The 7 is the sequence number of the file. It shows up as 0000007 at the end of positions 77
    // to 107 of the 400 header, and as 000007 in the 240 file header.
    static QStringList linhas400() { return separar(vxremessa::MontarRemessa400(cecred::Partes400(7))); }
    static QStringList linhas240() { return separar(vxremessa::MontarRemessa240(cecred::Partes240(7))); }

    // Positions count from 1 and both ends are included, as in a record layout: campo(l, 143, 171)
    // reads 29 characters from index 142.
    static QString campo(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

    // Holds the time still, so the headers can be compared literally: 160326 in CNAB 400, 16032026
    // and 140509 in CNAB 240.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

TEST_F(RemessaCecredTest, CamposObrigatoriosNaOrdem)
{
    // Each row damages complete settings in one way. A null message marks the row that must pass.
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
        {[](TVXBolConfig &c) { c.Conta.Conta.clear(); },
         "Erro: Preencha o número da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.ContaDV = QStringLiteral(" "); },
         "Erro: Preencha o DV (dígito verificador) da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Convenio.clear(); },
         "Erro: Preencha o convênio da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Modalidade.clear(); },
         "Erro: Preencha a modalidade da conta do beneficiário nas configurações!"},
        // Two missing: the first in the order is named.
        {[](TVXBolConfig &c) {
             c.Conta.Modalidade.clear();
             c.Cedente.Nome.clear();
         },
         "Erro: Preencha o nome do beneficiário nas configurações!"},
        {[](TVXBolConfig &) {}, nullptr},
    };
    for (const auto &c : casos) {
        // The change acts on the global settings, so each row needs them complete again; otherwise
        // the field cleared by the row before would still be missing and be named instead.
        preparar(QStringLiteral("CNAB400"));
        c.mudar(BolConfig);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        // Success and silence go together: the check returns true only in the untouched row, and a
        // failing row shows exactly one message, even with two fields missing.
        EXPECT_EQ(cecred::CamposObrigatorios(), c.mensagem == nullptr);
        EXPECT_EQ(mensagens, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList());
    }
}

TEST_F(RemessaCecredTest, NossoNumeroEspecieECarteira)
{
    // Account 0001234 with digit 5: 12345 padded back to eight.
    slot(1, QStringLiteral("77"));
    // Eight digits of account with its check digit, then the title number padded to nine. CNAB 240
    // adds three blanks to fill its 20 positions; CNAB 400 takes the 17 characters as they are.
    EXPECT_EQ(cecred::GetNossoNumero(1, QStringLiteral("240")), QStringLiteral("00012345000000077   "));
    EXPECT_EQ(cecred::GetNossoNumero(1, QStringLiteral("400")), QStringLiteral("00012345000000077"));
    // Nine characters pass in CNAB 240; the 400 field has no limit.
    slot(2, QStringLiteral("123456789"));
    EXPECT_EQ(cecred::GetNossoNumero(2, QStringLiteral("240")), QStringLiteral("00012345123456789   "));
    slot(3, QStringLiteral("1234567890"));
    // Ten digits raise no message in this layout, and the field holds the first nine: 1234567890
    // gives 123456789 after the account part.
    EXPECT_EQ(cecred::GetNossoNumero(3, QStringLiteral("400")), QStringLiteral("00012345123456789"));

    // The species must match as a whole and in capitals: "dm" and "M" fall to 01 like the unlisted
    // NR. An empty setting is treated as DM, giving 02 and 01. Only the first row names
    // std::tuple; the others take their type from it.
    for (const auto &[especie, e240, e400] : {std::tuple{"DM", "02", "01"},
                                              {"DMI", "03", "01"},
                                              {"CPR", "25", "01"},
                                              {"DS", "04", "12"},
                                              {"ND", "19", "13"},
                                              {"RC", "17", "05"},
                                              {"NR", "01", "01"},
                                              {"dm", "01", "01"},
                                              {"M", "01", "01"},
                                              {"", "02", "01"}}) {
        BolConfig.Titulo.EspecieDoc = QLatin1String(especie);
        EXPECT_EQ(cecred::GetEspecieDoc(QStringLiteral("240")), QLatin1String(e240)) << especie;
        EXPECT_EQ(cecred::GetEspecieDoc(QStringLiteral("400")), QLatin1String(e400)) << especie;
    }

    // The complement needs a listed portfolio, here 11 or 17, and a known first character of
    // CaracTitulo: "31" counts as 3. In the other rows the result is five blanks, so the width of
    // the field never changes.
    for (const auto &[carteira, carac, tipo] : {std::tuple{"11", "3", "04DSC"},
                                                {"17", "1", "02VIN"},
                                                {"17", "4", "08VDR"},
                                                {"11", "31", "04DSC"},
                                                {"11", "0", "     "},
                                                {"11", "", "     "},
                                                {"01", "3", "     "},
                                                {"1", "1", "     "}}) {
        BolConfig.Titulo.Carteira = QLatin1String(carteira);
        BolConfig.Conta.CaracTitulo = QLatin1String(carac);
        EXPECT_EQ(cecred::GetTipoCarteira(), QLatin1String(tipo)) << carteira << " " << carac;
    }
}

TEST_F(RemessaCecredTest, ConfiguracaoOuNumeroInvalidoNaoGravaArquivo)
{
    QTemporaryDir pasta;
    // The cases share one path, so a file left behind by one of them would also make the following
    // ones fail.
    const QString arquivo = pasta.filePath(QStringLiteral("cecred.rem"));
    struct Caso
    {
        const char *layout;
        // Runs after the standard settings of the layout are in place, so the case differs from a
        // valid run by this change alone.
        std::function<void()> mudar;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"CNAB240", [] { slot(1, QStringLiteral("1234567890")); },
         "Erro: O tamanho do nosso número deve ser de no máximo 9!"},
        {"CNAB240",
         [] {
             slot(1, QStringLiteral("1"));
             // The CNAB 240 writer needs a number here because it writes the setting plus one (1
             // becomes 2 in position 60 of segment P). A letter stops the run, and the message
             // gives the setting's name and value.
             BolConfig.Conta.TipoDoc = QStringLiteral("A");
         },
         "Erro: Valor inválido em CFB_CONTA_TIPODOC: \"A\". Corrija-o nas configurações!"},
        {"CNAB240",
         [] {
             slot(1, QStringLiteral("1"));
             BolConfig.Conta.Conta = QStringLiteral("ABC");
         },
         "Erro: Valor inválido em CFB_CONTA_CONTA: \"ABC\". Corrija-o nas configurações!"},
        {"CNAB400",
         [] {
             slot(1, QStringLiteral("1"));
             // A hyphen inside the account is accepted, as 123-456789 is in the CNAB 400 record
             // test, but alone it leaves no digits for the account part of the "nosso número".
             BolConfig.Conta.Conta = QStringLiteral("-");
         },
         "Erro: Valor inválido em CFB_CONTA_CONTA: \"-\". Corrija-o nas configurações!"},
        // 120 days would be written as 12.
        {"CNAB400",
         [] {
             slot(1, QStringLiteral("1"));
             BolConfig.Titulo.DataProtesto = 120;
         },
         "Erro: CFB_TITULO_DATAPROTESTO: 120 dias não cabem nas 2 posições do arquivo de remessa. Corrija-o "
         "nas "
         "configurações!"},
    };
    for (const Caso &c : casos) {
        const QString layout = QLatin1String(c.layout);
        preparar(layout);
        c.mudar();
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        // The layout picks both the settings prepared above and the writer called here; the two
        // must agree.
        if (layout == QLatin1String("CNAB240"))
            EXPECT_ANY_THROW(cecred::GeraRemessa240(arquivo, 7));
        else
            EXPECT_ANY_THROW(cecred::GeraRemessa400(arquivo, 7));
        // A stopped run has three visible effects: an exception, one message and no file at the
        // chosen path.
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_FALSE(QFile::exists(arquivo)) << c.mensagem;
    }
}

TEST_F(RemessaCecredTest, RegistrosDe240CampoACampo)
{
    preparar(QStringLiteral("CNAB240"));
    BolConfig.Titulo.ValorDesconto = 2;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorJuros = 1;
    BolConfig.Titulo.DataJuros = 1;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataProtesto = 10;
    BolConfig.Titulo.Aceite = QStringLiteral("0");
    BolConfig.Titulo.EspecieDoc = QStringLiteral("NR");
    BolConfig.Conta.BancoEmite = true;
    BolConfig.Titulo.Mensagem = QStringLiteral("Linha um\r\nLinha dois");
    slot(1, QStringLiteral("77"));
    const QStringList l = linhas240();
    // One title gives seven records: file header, lot header, segments P, Q and R, lot trailer and
    // file trailer. The indexes 0 to 6 below follow that order.
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(campo(l[0], 1, 17), QStringLiteral("08500000") + QString(9, QLatin1Char(' ')));
    // Document type 2 and the 14 digits of the CNPJ, the agreement number right-aligned in 20,
    // then agency 01234 with digit 5, the account padded to twelve, its digit 5 and a final 0.
    EXPECT_EQ(campo(l[0], 18, 72), QStringLiteral("211222333000181") +
                                       QStringLiteral("1234567").rightJustified(20) +
                                       QStringLiteral("01234500000000123450"));
    EXPECT_EQ(campo(l[0], 103, 132), QStringLiteral("CECRED").leftJustified(30));
    // Within these positions, after the leading 1, come the date 16032026, the time 140509 and the
    // sequence number 000007.
    EXPECT_EQ(campo(l[0], 143, 171), QStringLiteral("11603202614050900000708700000"));
    EXPECT_EQ(campo(l[1], 1, 17), QStringLiteral("08500011R01  045 "));
    EXPECT_EQ(campo(l[1], 18, 33), QStringLiteral("2011222333000181"));
    EXPECT_EQ(campo(l[1], 34, 73),
              QStringLiteral("1234567").rightJustified(20) + QStringLiteral("01234500000000123450"));
    // The sequence number has eight digits here, against six in the file header, and is followed
    // by the recording date and an empty date of zeros.
    EXPECT_EQ(campo(l[1], 184, 207), QStringLiteral("000000071603202600000000"));
    const QString &p = l[2];
    EXPECT_EQ(campo(p, 1, 17), QStringLiteral("0850001300001P 01"));
    EXPECT_EQ(campo(p, 18, 37), QStringLiteral("01234500000000123450"));
    // Nosso número, "1", "0", TIPODOC 1 + 1, the bank issues (1 and 1), the number.
    EXPECT_EQ(campo(p, 38, 77),
              QStringLiteral("00012345000000077   10211") + QStringLiteral("77").leftJustified(15));
    // Due date 10032026, then the amount in cents over 15 digits: 200.00 becomes 20000.
    EXPECT_EQ(campo(p, 78, 100), QStringLiteral("10032026000000000020000"));
    // NR is not in the table: 01; accepted; issue date.
    EXPECT_EQ(campo(p, 101, 117), QStringLiteral("00000001A01032026"));
    // Interest is switched on by its value, and its date is the due date plus DataJuros: 10 March
    // plus 1 day gives 11032026.
    EXPECT_EQ(campo(p, 118, 126), QStringLiteral("211032026"));
    // Discount: the due date (10 March) less the 5 days; 2 % written as 200.
    EXPECT_EQ(campo(p, 142, 165), QStringLiteral("205032026000000000000200"));
    // After the 25 characters of the title number comes the protest: 1 and the days in two digits,
    // so 10 days read 110. Without protest days the same three positions read 300.
    EXPECT_EQ(campo(p, 196, 240),
              QStringLiteral("77").leftJustified(25) + QStringLiteral("1100000090000000000 "));
    // Segment Q is the second record of the title. Document type 1 stands for a CPF, whose
    // punctuation is dropped and whose 11 digits are padded to 15.
    EXPECT_EQ(campo(l[3], 9, 33), QStringLiteral("00002Q 011000012345678909"));
    EXPECT_EQ(campo(l[3], 74, 113), QStringLiteral("Rua das Flores 100").leftJustified(40));
    EXPECT_EQ(campo(l[3], 129, 136), QStringLiteral("01310100"));
    EXPECT_EQ(campo(l[4], 9, 17), QStringLiteral("00003R 01"));
    // The fine starts on the same day as the interest, 11 March, and the 2 % is written with two
    // decimals as 200.
    EXPECT_EQ(campo(l[4], 66, 89), QStringLiteral("211032026000000000000200"));
    // The line break in the message splits it into two fields of 40 characters, each padded on its
    // own.
    EXPECT_EQ(campo(l[4], 100, 179),
              QStringLiteral("Linha um").leftJustified(40) + QStringLiteral("Linha dois").leftJustified(40));
    // The lot counts its own header and trailer: 1 + 3 segments + 1 = 5 records, followed by 1
    // title.
    EXPECT_EQ(campo(l[5], 1, 29),
              QStringLiteral("08500015") + QString(9, QLatin1Char(' ')) + QStringLiteral("000005000001"));
    // One lot and seven records in the whole file, both file records included.
    EXPECT_EQ(campo(l[6], 1, 35), QStringLiteral("08599999") + QString(9, QLatin1Char(' ')) +
                                      QStringLiteral("000001000007000000"));

    // The other choices: the beneficiary issues, no interest, no protest, no fine.
    BolConfig.Conta.BancoEmite = false;
    // The title stays in its slot and only the settings change; the records are built again from
    // the globals. A zero switches each charge off, and its date must then be zeros as well, even
    // though DataJuros and DataDesconto are still set.
    BolConfig.Titulo.ValorJuros = 0;
    BolConfig.Titulo.DataProtesto = 0;
    BolConfig.Titulo.ValorMulta = 0;
    BolConfig.Titulo.ValorDesconto = 0;
    const QStringList m = linhas240();
    EXPECT_EQ(campo(m[2], 61, 62), QStringLiteral("22"));
    EXPECT_EQ(campo(m[2], 118, 126), QStringLiteral("300000000"));
    EXPECT_EQ(campo(m[2], 142, 150), QStringLiteral("000000000"));
    EXPECT_EQ(campo(m[2], 221, 223), QStringLiteral("300"));
    EXPECT_EQ(campo(m[4], 66, 89), QStringLiteral("0000000000") + QString(14, QLatin1Char('0')));
}

TEST_F(RemessaCecredTest, RegistrosDe400TiposSeteECinco)
{
    BolConfig.Titulo.Carteira = QStringLiteral("11");
    BolConfig.Conta.CaracTitulo = QStringLiteral("3");
    BolConfig.Titulo.DataProtesto = 5;
    BolConfig.Titulo.ValorMulta = 2.5;
    BolConfig.Titulo.DataJuros = 2;
    BolConfig.Titulo.ValorDesconto = 2;
    BolConfig.Titulo.Mensagem = QStringLiteral("Não receber após o vencimento");
    // An account with a hyphen and more than eight digits shows that the two uses differ. The
    // header keeps the last eight characters, 3-456789, hyphen included; the "nosso número" uses
    // digits only, the first eight of 1234567895.
    BolConfig.Conta.Conta = QStringLiteral("123-456789");
    slot(1, QStringLiteral("77"));
    // The blanks around the number must not reach the file: position 39 of this title's record
    // starts directly with 78.
    slot(2, QStringLiteral(" 78 "));
    const QStringList l = linhas400();
    // Two records per title.
    ASSERT_EQ(l.size(), 2 * 2 + 2);
    EXPECT_EQ(campo(l[0], 1, 46),
              QStringLiteral("01REMESSA01COBRANCA       12345") + QStringLiteral("3-4567895000000"));
    EXPECT_EQ(campo(l[0], 47, 76), QString::fromUtf8("INFORMÁTICA EXEMPLO LTDA").rightJustified(30));
    EXPECT_EQ(campo(l[0], 77, 107), QStringLiteral("085CECRED         1603260000007"));
    EXPECT_EQ(campo(l[0], 130, 136), QStringLiteral("1234567"));
    const QString &d = l[1];
    // Record type 7, document type 02 with the CNPJ, then agency, account and their digits as in
    // the file header, and the agreement number.
    EXPECT_EQ(campo(d, 1, 38), QStringLiteral("70211222333000181") + QStringLiteral("123453-4567895") +
                                   QStringLiteral("1234567"));
    EXPECT_EQ(campo(d, 39, 80), QStringLiteral("77").leftJustified(25) + QStringLiteral("12345678000000077"));
    // The last nine characters join the complement 04DSC, which portfolio 11 and CaracTitulo 3
    // select, to the portfolio 11 and a 01.
    EXPECT_EQ(campo(d, 81, 110), QStringLiteral("0000       0010000000") + QStringLiteral("04DSC1101"));
    EXPECT_EQ(campo(d, 111, 146),
              QStringLiteral("77        1003260000000020000") + QStringLiteral("0850000"));
    // The 06 after the issue date is there because protest days are set; without them it is 00.
    // The days themselves stand far from it, in positions 392 and 393.
    EXPECT_EQ(campo(d, 147, 173),
              QStringLiteral(" 01N010326") + QStringLiteral("0600") + QString(13, QLatin1Char('0')));
    // 2 % of 200.00 as the discount.
    EXPECT_EQ(campo(d, 180, 192), QStringLiteral("0000000000400"));
    EXPECT_EQ(campo(d, 219, 234), QStringLiteral("0100012345678909"));
    EXPECT_EQ(campo(d, 235, 274), QString::fromUtf8("JOSÉ DA SILVA").leftJustified(40));
    // The message is written in capitals and padded to 40, followed by the protest days 05, a
    // blank and the record number. Numbering runs over all the records, so the first title has 2
    // and 3.
    EXPECT_EQ(campo(d, 352, 400), QString::fromUtf8("NÃO RECEBER APÓS O VENCIMENTO").leftJustified(40) +
                                      QStringLiteral("05 000002"));
    // Type 5: fine from the interest date (due + 2 days), 2.5 % as 250.
    EXPECT_EQ(campo(l[2], 1, 22), QStringLiteral("5992120326000000000250"));
    EXPECT_EQ(campo(l[2], 395, 400), QStringLiteral("000003"));
    EXPECT_EQ(campo(l[3], 39, 48), QStringLiteral("78        "));
    EXPECT_EQ(campo(l[3], 395, 400), QStringLiteral("000004"));
    // The trailer is a 9, blanks and the last record number: 1 + 393 + 6 = 400 characters.
    EXPECT_EQ(l[5], QStringLiteral("9") + QString(393, QLatin1Char(' ')) + QStringLiteral("000006"));

    // Without protest days or fine: 00 and blanks, "9" and zeros.
    BolConfig.Titulo.DataProtesto = 0;
    BolConfig.Titulo.ValorMulta = 0;
    // CaracTitulo is still 3, so the blank complement below comes from the portfolio alone.
    BolConfig.Titulo.Carteira = QStringLiteral("01");
    const QStringList m = linhas400();
    EXPECT_EQ(campo(m[1], 102, 106), QStringLiteral("     "));
    EXPECT_EQ(campo(m[1], 157, 158), QStringLiteral("00"));
    EXPECT_EQ(campo(m[1], 392, 393), QStringLiteral("  "));
    // A title without a fine still gets its type 5 record, with 9 in place of 2 and zeros for date
    // and value. The two records per title hold either way.
    EXPECT_EQ(campo(m[2], 1, 22),
              QStringLiteral("599") + QStringLiteral("9") + QString(18, QLatin1Char('0')));
}

TEST_F(RemessaCecredTest, SemTitulos)
{
    // SetUp has already prepared CNAB 400 and no slot is filled, so the file is just header and
    // trailer, numbered 1 and 2.
    const QStringList l400 = linhas400();
    ASSERT_EQ(l400.size(), 2);
    EXPECT_EQ(campo(l400[1], 395, 400), QStringLiteral("000002"));
    preparar(QStringLiteral("CNAB240"));
    const QStringList l240 = linhas240();
    ASSERT_EQ(l240.size(), 4);
    // The empty lot is still written: its header and trailer make 2 records with 0 titles, and the
    // file trailer counts 1 lot and 4 records.
    EXPECT_EQ(campo(l240[2], 18, 29), QStringLiteral("000002000000"));
    EXPECT_EQ(campo(l240[3], 18, 29), QStringLiteral("000001000004"));
}

TEST_F(RemessaCecredTest, ArquivosDaConfiguracaoPadraoIguaisAosEsperados)
{
    for (const QString &layout : {QStringLiteral("CNAB400"), QStringLiteral("CNAB240")}) {
        preparar(layout);
        remessateste::SlotsDosTitulosFixos();
        // These values belong to the golden files: changing one of them, or the clock or the
        // sequence number, changes the expected bytes.
        BolConfig.Titulo.ValorMulta = 2;
        BolConfig.Titulo.ValorDesconto = 1.5;
        BolConfig.Titulo.DataDesconto = 5;
        BolConfig.Titulo.DataProtesto = 5;
        BolConfig.Titulo.Mensagem = QStringLiteral("Mensagem do boleto\r\nSegunda linha");
        const QByteArray bytes = layout == QLatin1String("CNAB400")
                                     ? vxremessa::MontarRemessa400(cecred::Partes400(7))
                                     : vxremessa::MontarRemessa240(cecred::Partes240(7));
        // An empty result means no difference; otherwise the returned text appears in the failure.
        EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("085"), layout, bytes), QString());
        // The fixed titles number 13, giving 2 * 13 + 2 = 28 records in CNAB 400 and 3 * 13 + 4 =
        // 43 in CNAB 240.
        const qsizetype titulos = 13;
        EXPECT_EQ(separar(bytes).size(),
                  layout == QLatin1String("CNAB400") ? 2 * titulos + 2 : 3 * titulos + 4);
    }
}

TEST_F(RemessaCecredTest, TabelasDosRegistrosConferidas)
{
    // The exact count guards the loop below, which would pass without checking anything if the
    // prefix matched no table.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"cecred_085"}).size(), 11u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"cecred_085"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ---- through the dispatch

class RemessaCecredDespachoTest : public boletoteste::BoletoDbTest
{
};

TEST_F(RemessaCecredDespachoTest, DespachoGravaOsDoisLayouts)
{
    // This class has a different base fixture from the tests above, so it sets its own clock.
    rtl::TestClock relogio(QDateTime(QDate(2026, 10, 5), QTime(9, 30)));
    for (const QString &layout : {QStringLiteral("CNAB400"), QStringLiteral("CNAB240")}) {
        // The settings are given by name and reached through the returned code. CFB_OPT_LAYOUT is
        // what makes the same bol_remessa call produce one layout or the other.
        const int codigo = configPadrao(QStringLiteral("AILOS ") + layout,
                                        {{QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("085")},
                                         {QStringLiteral("CFB_OPT_LAYOUT"), layout},
                                         {QStringLiteral("CFB_CONTA_MODALIDADE"), QStringLiteral("01")},
                                         {QStringLiteral("CFB_CONTA_TIPODOC"), QStringLiteral("1")},
                                         {QStringLiteral("CFB_TITULO_CARTEIRA"), QStringLiteral("1")}});
        // Removes the title of the previous layout, so each file holds exactly one.
        BolTitulos.Clear();
        TVXBolDados &d = BolTitulos[1];
        d.NumeroDocumento = QStringLiteral("1001");
        d.DataDocumento = QDate(2026, 10, 1);
        d.Vencimento = QDate(2026, 10, 30);
        d.Valor = rtl::Currency(150.0);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("12345678909");

        const QString arquivo = dir->filePath(QStringLiteral("ailos_") + layout + QStringLiteral(".rem"));
        ui::ModalAnswers respostas;
        // Answers the dialog that asks where to save. The cast relies on this handler being
        // registered for QFileDialog.
        respostas.add(QStringLiteral("QFileDialog"), [&](QDialog &dlg) {
            auto &fd = static_cast<QFileDialog &>(dlg);
            fd.setDirectory(dir->path());
            // The full path is typed into the name field when the dialog has one under this object
            // name; otherwise selectFile sets it.
            if (auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(arquivo);
            else
                fd.selectFile(arquivo);
            return int(QDialog::Accepted);
        });
        QStringList mensagens;
        // The messages go through the same answers object as the file dialog, so one run can meet
        // both.
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_TRUE(bol_remessa(codigo)) << layout.toStdString();
        EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"}) << layout.toStdString();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << layout.toStdString();
        // The empty piece after the last line break is kept here, so the sizes below are one above
        // the record count: 4 + 1 for CNAB 400 and 7 + 1 for CNAB 240.
        const QStringList l = rtl::fromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
        // The account 98765-0 of the fixture's configuration as the account part.
        if (layout == QLatin1String("CNAB400")) {
            ASSERT_EQ(l.size(), 5);
            EXPECT_EQ(l[0].mid(76, 9), QStringLiteral("085CECRED"));
            // mid counts from 0, so index 63 is position 64. Account 98765 with digit 0 becomes
            // 00987650, followed by 1001 padded to nine.
            EXPECT_EQ(l[1].mid(63, 17), QStringLiteral("00987650000001001"));
            EXPECT_TRUE(l[2].startsWith(QLatin1Char('5')));
        } else {
            ASSERT_EQ(l.size(), 8);
            EXPECT_EQ(l[2].mid(13, 1), QStringLiteral("P"));
            // The same 17 characters as in CNAB 400, at positions 38 to 57 and with the three
            // blanks that fill the field.
            EXPECT_EQ(l[2].mid(37, 20), QStringLiteral("00987650000001001   "));
        }
    }
}

} // namespace
