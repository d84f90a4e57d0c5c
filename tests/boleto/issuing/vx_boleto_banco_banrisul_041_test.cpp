// The Banrisul (041) remittance writer in both layouts: required settings,
// the two control digits of the nosso número, the 13-digit beneficiary code,
// the CNAB 240 segments and trailers with the sum of the values, the CNAB 400
// instructions and trailer, golden files of the standard configuration, the
// record tables, and both files written through the remittance dispatch.
#include "boletofixture.h"
#include "remessateste.h"
#include "tabelas.h"
#include "vx_boleto_banco_banrisul_041.h"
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

namespace banrisul = vx_boleto_banco_banrisul_041;

// Tests that compare fixed-position remittance lines with literal text. The writers take their
// input from two globals, BolConfig for the settings and BolTitulos for the titles, so a test
// first calls preparar, then slot, then changes single settings, and only then builds the lines
// with linhas240 or linhas400. The lines come back decoded and split, and campo cuts a field out
// by its positions. The clock is held at a fixed moment because the headers carry the current
// date. The last test goes another way: it stores a configuration in the database, runs
// bol_remessa and reads the written file back from disk.
class RemessaBanrisul041Test : public ::testing::Test
{
  protected:
    void SetUp() override { preparar(QStringLiteral("CNAB400")); }
    void TearDown() override { BolTitulos.Clear(); }

    // Also called in the middle of a test, to bring BolConfig back to a known state after changes.
    // The two instructions are cleared because a filled one replaces the code the CNAB 400 writer
    // would derive itself, as the 0607 check shows.
    static void preparar(const QString &layout)
    {
        remessateste::PrepararBanco(QStringLiteral("041"), layout);
        BolConfig.Titulo.Instrucao1.clear();
        BolConfig.Titulo.Instrucao2.clear();
    }

    // Fills title n and returns a reference to the stored entry, so a caller can go on changing
    // it. The CPF and the CEP carry punctuation, while the expected fields hold digits only:
    // 12345678909 and 90020006.
    static TVXBolDados &slot(int n, const QString &numero, double valor = 150.0)
    {
        TVXBolDados &d = BolTitulos[n];
        d.NumeroDocumento = numero;
        d.DataDocumento = QDate(2026, 3, 1);
        d.Vencimento = QDate(2026, 4, 10);
        d.Valor = rtl::Currency(valor);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("123.456.789-09");
        d.Pagador.EndRua = QStringLiteral("Rua dos Andradas");
        d.Pagador.EndNumero = QStringLiteral("1000");
        d.Pagador.EndBairro = QStringLiteral("Centro");
        d.Pagador.EndCidade = QStringLiteral("Porto Alegre");
        d.Pagador.EndUF = QStringLiteral("RS");
        d.Pagador.EndCEP = QStringLiteral("90020-006");
        return d;
    }

    // The file ends with a line break, so the split leaves an empty last item. Taking it off makes
    // the list size equal to the number of records, and a file without the closing break fails
    // here.
    static QStringList separar(const QByteArray &bytes)
    {
        QStringList r = rtl::fromCp1252(bytes).split(QStringLiteral("\r\n"));
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }
    static QStringList linhas400() { return separar(vxremessa::MontarRemessa400(banrisul::Partes400())); }
    // The 7 is the remittance number that the header checks look for as 000007 and 00000007.
    static QStringList linhas240() { return separar(vxremessa::MontarRemessa240(banrisul::Partes240(7))); }

    // Positions are counted from 1 with both ends included, as in a CNAB layout table: 18 to 30
    // reads 13 characters from index 17. A line that is too short gives a shorter text, so the
    // comparison fails.
    static QString campo(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

    // Holds the current time at 16/03/2026 14:05:09 while the fixture lives, which is where
    // 16032026, 140509 and 160326 in the headers come from.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

// Each row spoils the settings in one way and names the message expected; the row with a null
// message leaves them intact and must pass without one.
TEST_F(RemessaBanrisul041Test, CamposObrigatoriosNaOrdem)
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
        {[](TVXBolConfig &c) { c.Conta.AgenciaDV = QStringLiteral(" "); },
         "Erro: Preencha o DV (dígito verificador) da agência do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) {
             c.Conta.Codigo.clear();
             c.Conta.CodigoDV.clear();
         },
         "Erro: Preencha código do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Conta.clear(); },
         "Erro: Preencha o número da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.ContaDV.clear(); },
         "Erro: Preencha o DV (dígito verificador) da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira.clear(); },
         "Erro: Preencha a carteira da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) {
             // Two settings are missing at once. The account is checked before the carteira, so
             // its message is the only one.
             c.Conta.Conta.clear();
             c.Titulo.Carteira.clear();
         },
         "Erro: Preencha o número da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &) {}, nullptr},
    };
    for (const auto &c : casos) {
        // Starts again from complete settings, otherwise the gap made by the previous row would
        // still be there and its message would come first.
        preparar(QStringLiteral("CNAB400"));
        c.mudar(BolConfig);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_EQ(banrisul::CamposObrigatorios(), c.mensagem == nullptr);
        EXPECT_EQ(mensagens, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList());
    }
}

TEST_F(RemessaBanrisul041Test, DigitosDoNossoNumeroECodigoDoBeneficiario)
{
    // 00000001: 1 x 2 gives D1 = 8; 000000018 weighs 8 x 2 + 1 x 3 = 19,
    // remainder 8, D2 = 3.
    EXPECT_EQ(banrisul::CalcularDigito1(QStringLiteral("00000001")), 8);
    // With true the function returns the remainder itself, 19 mod 11 = 8, not the digit made from
    // it. The 7 is the highest weight: weights run from 2 to 7 from the right and then start over.
    EXPECT_EQ(banrisul::Modulo11(QStringLiteral("000000018"), 7, true), QStringLiteral("8"));
    int d1 = 8;
    // d1 is passed by reference because the second digit may change the first. Here it stays 8,
    // which the next check confirms.
    EXPECT_EQ(banrisul::CalcularDigito2(QStringLiteral("00000001"), d1), 3);
    EXPECT_EQ(d1, 8);
    EXPECT_EQ(banrisul::CalculaDigitosChaveASBACE(QStringLiteral("00000001")), QStringLiteral("83"));
    // A remainder of 1 raises D1: 9 becomes 0 and D2 is computed again.
    d1 = banrisul::CalcularDigito1(QStringLiteral("00000265"));
    // Digits 5, 6 and 2 weigh 2, 1 and 2 from the right: 10 counts as 1 + 0, then 6 and 4, total
    // 11, and 10 - 1 = 9.
    EXPECT_EQ(d1, 9);
    // With D1 = 9 the sum is 18 + 15 + 24 + 10 = 67, remainder 1, which has no valid digit. With
    // D1 = 0 it is 49, remainder 5, and 11 - 5 = 6.
    EXPECT_EQ(banrisul::CalcularDigito2(QStringLiteral("00000265"), d1), 6);
    EXPECT_EQ(d1, 0);
    // The same correction without the wrap to 0: D1 starts as 6, the sum 12 + 18 + 4 = 34 leaves
    // 1, so D1 becomes 7. Then 36 leaves 3 and D2 = 8.
    EXPECT_EQ(banrisul::calcula_dv_nossonumero(QStringLiteral("00000016")), QStringLiteral("78"));
    EXPECT_EQ(banrisul::Modulo11(QStringLiteral("0"), 7, false), QStringLiteral("0"));

    // Agency digits, code and its digit, 13 digits.
    EXPECT_EQ(banrisul::GetCodigoCedente(), QStringLiteral("0123412345678"));
    BolConfig.Conta.Agencia = QStringLiteral("1234-X");
    BolConfig.Conta.Codigo = QStringLiteral("123456789");
    // The X of the agency does not reach the code, and 1234 followed by 123456789 already fills
    // the 13 digits.
    EXPECT_EQ(banrisul::GetCodigoCedente(), QStringLiteral("1234123456789"));

    slot(1, QStringLiteral("1"));
    slot(2, QStringLiteral("12345678"));
    EXPECT_EQ(banrisul::GetNossoNumero(QStringLiteral("400"), 1), QStringLiteral("0000000183"));
    // CNAB 240 holds the same ten digits in a field of 20, filled with blanks on the right.
    EXPECT_EQ(banrisul::GetNossoNumero(QStringLiteral("240"), 1), QStringLiteral("0000000183          "));
    // A number of full length, where the weights wrap after 7: D1 = 2, the weighted sum of
    // 123456782 is 160, remainder 6, D2 = 5.
    EXPECT_EQ(banrisul::GetNossoNumero(QStringLiteral("400"), 2), QStringLiteral("1234567825"));

    EXPECT_EQ(banrisul::GetResponsavelEmissao(QStringLiteral("400")), QStringLiteral("08"));
    EXPECT_EQ(banrisul::GetResponsavelEmissao(QStringLiteral("240")), QStringLiteral("2"));
    BolConfig.Conta.BancoEmite = true;
    EXPECT_EQ(banrisul::GetResponsavelEmissao(QStringLiteral("400")), QStringLiteral("06"));
    EXPECT_EQ(banrisul::GetResponsavelEmissao(QStringLiteral("240")), QStringLiteral("1"));
    // An empty setting gives 1, the same as 0 and 2; 1 and 4 turn into letters. This code is what
    // the CNAB 400 detail shows at position 108.
    for (const auto &[carac, codigo] : std::initializer_list<std::pair<const char *, const char *>>{
             {"0", "1"}, {"1", "C"}, {"2", "1"}, {"4", "F"}, {"", "1"}}) {
        BolConfig.Conta.CaracTitulo = QString::fromLatin1(carac);
        EXPECT_EQ(banrisul::GetTipoCarteira(), QLatin1String(codigo)) << carac;
    }
}

// One bad title stops the whole remittance, even though the title before it is good. 123456789 is
// one digit over the limit, while 12A45 is short enough and fails only for its letter.
TEST_F(RemessaBanrisul041Test, NumeroLongoOuComLetraParaARemessa)
{
    for (const QString &layout : {QStringLiteral("240"), QStringLiteral("400")}) {
        for (const auto &[numero, mensagem] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"123456789", "Erro: O tamanho do nosso número deve ser de no máximo 8!"},
                 {"12A45",
                  "Erro: O número do título \"12A45\" tem caractere que não é dígito: o nosso número "
                  "do Banrisul só aceita dígitos!"}}) {
            // Removes the titles of the previous round, so that the message can come only from
            // this round's number.
            BolTitulos.Clear();
            slot(1, QStringLiteral("12345678"));
            slot(2, QString::fromLatin1(numero));
            // The answers have to be in place before the writer runs, since the error is shown in
            // a dialog before the exception leaves the call.
            ui::ModalAnswers respostas;
            QStringList mensagens;
            remessateste::ColetarMensagens(respostas, mensagens);
            EXPECT_ANY_THROW(layout == QLatin1String("240") ? linhas240() : linhas400());
            EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(mensagem)}) << numero;
        }
    }
}

TEST_F(RemessaBanrisul041Test, Cnab240SegmentosETotais)
{
    preparar(QStringLiteral("CNAB240"));
    slot(1, QStringLiteral("1"), 10.0);
    slot(2, QStringLiteral("265"), 0.5);
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataJuros = 1;
    BolConfig.Titulo.DataProtesto = 5;
    BolConfig.Titulo.DataBaixa = 30;
    BolConfig.Titulo.Mensagem = QStringLiteral("Linha um\nLinha dois");
    BolConfig.Conta.ContaDV = QStringLiteral("6-X");
    QStringList l = linhas240();
    // Two headers, segments P, Q and R for each of the two titles, and two trailers: 2 + 2 x 3 + 2
    // = 10. So l[2] to l[4] belong to the first title and l[5] to l[7] to the second.
    ASSERT_EQ(l.size(), 10);
    // The account digit was set to 6-X and only the 6 is written, at position 71 here and at 36 in
    // segment P.
    EXPECT_EQ(campo(l[0], 18, 72),
              QStringLiteral("2112223330001810000000000000       01234500000001234") + QStringLiteral("56 "));
    // Date 16032026, time 140509 and remittance number 000007, followed by constant text.
    EXPECT_EQ(campo(l[0], 144, 171), QStringLiteral("1603202614050900000704000000"));
    // The batch header gives the CNPJ 15 digits, so it has a leading zero that the 14-digit field
    // of the file header lacks.
    EXPECT_EQ(campo(l[1], 18, 33), QStringLiteral("2011222333000181"));
    EXPECT_EQ(campo(l[1], 184, 207), QStringLiteral("000000071603202600000000"));
    const QString p = l[2];
    EXPECT_EQ(campo(p, 9, 17), QStringLiteral("00001P 01"));
    EXPECT_EQ(campo(p, 36, 36), QStringLiteral("6"));
    // The nosso número fills 38 to 57. The last digits before 62 include the issuer code 2 at
    // position 61, from GetResponsavelEmissao.
    EXPECT_EQ(campo(p, 38, 62), QStringLiteral("0000000183          71020"));
    EXPECT_EQ(campo(p, 86, 100), QStringLiteral("000000000001000"));
    EXPECT_EQ(campo(p, 107, 117), QStringLiteral("02N01032026"));
    // Protest code 1 with 05 days, write-off code 1 with 030 days, then 09 and the zeros.
    EXPECT_EQ(campo(p, 221, 240), QStringLiteral("1051030090000000000 "));
    EXPECT_EQ(campo(l[3], 14, 18), QStringLiteral("Q 011"));
    EXPECT_EQ(campo(l[3], 129, 154), QStringLiteral("90020006Porto Alegre   RS0"));
    const QString r = l[4];
    // Code 2, the date 11042026, which is the due date of 10/04 plus the one day of DataJuros, and
    // the fine of 2 with two decimals in 15 digits.
    EXPECT_EQ(campo(r, 66, 89), QStringLiteral("211042026000000000000200"));
    // The line break in the message splits it into two fields of 40 characters.
    EXPECT_EQ(campo(r, 100, 179),
              QStringLiteral("Linha um").leftJustified(40) + QStringLiteral("Linha dois").leftJustified(40));
    // The number 265 makes D1 go from 9 to 0, so the file must carry 06, not the first D1.
    EXPECT_EQ(campo(l[5], 38, 47), QStringLiteral("0000026506"));
    // 10.00 + 0.50: two titles and 1050 in the batch trailer.
    EXPECT_EQ(campo(l[8], 18, 46), QStringLiteral("00000800000200000000000001050"));
    // One batch and ten records, the two file records included.
    EXPECT_EQ(campo(l[9], 18, 29), QStringLiteral("000001000010"));

    BolConfig.Conta.BancoEmite = true;
    BolConfig.Titulo.ValorMulta = 0;
    BolConfig.Titulo.DataProtesto = 0;
    BolConfig.Titulo.Carteira.clear();
    l = linhas240();
    // With no carteira position 58 falls to 0, and with the bank issuing position 61 changes from
    // 2 to 1.
    EXPECT_EQ(campo(l[2], 58, 61), QStringLiteral("0101"));
    EXPECT_EQ(campo(l[2], 221, 223), QStringLiteral("300"));
    // Without a fine the code is 3 and the date is all zeros, although DataJuros is still 1.
    EXPECT_EQ(campo(l[4], 66, 89), QStringLiteral("300000000000000000000000"));
}

TEST_F(RemessaBanrisul041Test, Cnab400InstrucoesMultaDescontoETotal)
{
    for (int i = 1; i <= 3; ++i)
        slot(i, QString::number(i), 1.0);
    QStringList l = linhas400();
    ASSERT_EQ(l.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(campo(l[i], 395, 400), QString::number(i + 1).rightJustified(6, QLatin1Char('0')));
    EXPECT_EQ(campo(l[0], 1, 46), QStringLiteral("01REMESSA                 0123412345678       "));
    // The name is aligned to the right in 30 characters. The accented letter counts as one
    // position because the bytes were decoded from cp1252.
    EXPECT_EQ(campo(l[0], 47, 100), QStringLiteral("      INFORMÁTICA EXEMPLO LTDA041BANRISUL       160326"));
    const QString d = l[1];
    EXPECT_EQ(campo(d, 18, 30), QStringLiteral("0123412345678"));
    EXPECT_EQ(campo(d, 63, 72), QStringLiteral("0000000183"));
    EXPECT_EQ(campo(d, 108, 126), QStringLiteral("C011         100426"));
    EXPECT_EQ(campo(d, 148, 161), QStringLiteral("08N01032623  0"));
    EXPECT_EQ(campo(d, 174, 192), QStringLiteral("      0000000000000"));
    EXPECT_EQ(campo(d, 219, 234), QStringLiteral("0100012345678909"));
    EXPECT_EQ(campo(d, 322, 334), QStringLiteral("0000090020006"));
    EXPECT_EQ(campo(d, 352, 371), QStringLiteral("0000 000000000000000"));
    // Three titles of 1.00 add up to 300 cents.
    EXPECT_EQ(campo(l[4], 28, 40), QStringLiteral("0000000000300"));

    BolConfig.Titulo.DataProtesto = 5;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataJuros = 2;
    BolConfig.Titulo.ValorDesconto = 10;
    BolConfig.Conta.CaracTitulo = QStringLiteral("2");
    l = linhas400();
    EXPECT_EQ(campo(l[1], 108, 108), QStringLiteral("1"));
    // With protest days and a fine set, codes 09 and 18 take the place of the 23 and the blanks
    // seen above.
    EXPECT_EQ(campo(l[1], 157, 160), QStringLiteral("0918"));
    // ValorDesconto is a percentage: 10% of 1.00 is 0.10, written as 10 cents after the date
    // 100426.
    EXPECT_EQ(campo(l[1], 174, 192), QStringLiteral("1004260000000000010"));
    EXPECT_EQ(campo(l[1], 322, 326), QStringLiteral("02002"));
    EXPECT_EQ(campo(l[1], 370, 371), QStringLiteral("05"));
    BolConfig.Titulo.Instrucao1 = QStringLiteral("6");
    BolConfig.Titulo.Instrucao2 = QStringLiteral("7");
    l = linhas400();
    // Filled instructions win over the derived 09 and 18 and are padded to two digits.
    EXPECT_EQ(campo(l[1], 157, 160), QStringLiteral("0607"));

    // 100 days do not fit the two positions at 370, so the writer must give up instead of cutting
    // the number.
    BolConfig.Titulo.DataProtesto = 100;
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_ANY_THROW(linhas400());
}

// Compares the bytes before any decoding, so encoding and line breaks count too. An empty result
// means equal; any other text appears in the test failure.
TEST_F(RemessaBanrisul041Test, ArquivosDaConfiguracaoPadraoIguaisAosEsperados)
{
    preparar(QStringLiteral("CNAB240"));
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.ValorMulta = 2;
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("041"), QStringLiteral("CNAB240"),
                                            vxremessa::MontarRemessa240(banrisul::Partes240(7))),
              QString());
    // Resets the settings changed for the first layout. The fixed titles are filled again after it
    // and before the second file is built.
    preparar(QStringLiteral("CNAB400"));
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataProtesto = 5;
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("041"), QStringLiteral("CNAB400"),
                                            vxremessa::MontarRemessa400(banrisul::Partes400())),
              QString());
}

TEST_F(RemessaBanrisul041Test, TabelasDosRegistrosConferidas)
{
    // Checked first, because the loop below would pass without testing anything if the list were
    // empty.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"banrisul_041"}).size(), 10u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"banrisul_041"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ---- through the dispatch

class RemessaBanrisul041DespachoTest : public boletoteste::BoletoDbTest
{
};

TEST_F(RemessaBanrisul041DespachoTest, DespachoGravaOsDoisLayouts)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 10, 5), QTime(9, 30)));
    for (const QString &layout : {QStringLiteral("CNAB400"), QStringLiteral("CNAB240")}) {
        const int codigo = configPadrao(QStringLiteral("BANRISUL ") + layout,
                                        {{QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("041")},
                                         {QStringLiteral("CFB_OPT_LAYOUT"), layout}});
        // Both layouts run in one test, so the title of the first round is removed before the
        // second.
        BolTitulos.Clear();
        TVXBolDados &d = BolTitulos[1];
        d.NumeroDocumento = QStringLiteral("1001");
        d.DataDocumento = QDate(2026, 10, 1);
        d.Vencimento = QDate(2026, 10, 30);
        d.Valor = rtl::Currency(150.0);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("12345678909");

        const QString arquivo = dir->filePath(QStringLiteral("banrisul_") + layout + QStringLiteral(".rem"));
        ui::ModalAnswers respostas;
        // Answers the save dialog from inside: the path is typed into the name field when that
        // child is found, otherwise selected through the dialog. Accepted lets the writing go on.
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
        // The empty item after the final break is kept here, so the sizes below are one more than
        // the number of records: 3 + 1 and 7 + 1.
        const QStringList l = rtl::fromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
        if (layout == QLatin1String("CNAB400")) {
            ASSERT_EQ(l.size(), 4);
            // mid counts from 0, so index 76 is position 77 of the layout.
            EXPECT_EQ(l[0].mid(76, 11), QStringLiteral("041BANRISUL"));
            EXPECT_EQ(l[1].mid(62, 8), QStringLiteral("00001001"));
            // 150.00 in cents, from the trailer total at positions 28 to 40.
            EXPECT_EQ(l[2].mid(27, 13), QStringLiteral("0000000015000"));
        } else {
            ASSERT_EQ(l.size(), 8);
            EXPECT_EQ(l[2].mid(37, 8), QStringLiteral("00001001"));
        }
    }
}

} // namespace
