// The Banestes (021) remittance writer in both layouts: required settings,
// the nosso número digits and the 8-character limit of CNAB 240, the field
// helpers, the CNAB 400 message record, a non-digit in a title number, golden
// files of the standard configuration, the record tables and both files
// through the dispatch.
#include "boletofixture.h"
#include "remessateste.h"
#include "tabelas.h"
#include "vx_boleto_banco_banestes_021.h"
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

namespace banestes = vx_boleto_banco_banestes_021;

// Each test starts from a fresh CNAB400 configuration with no titles and a fixed clock. The
// helpers build a file in memory from the current BolConfig and BolTitulos, so a test can change a
// setting and simply build again.
class RemessaBanestesTest : public ::testing::Test
{
  protected:
    void SetUp() override { preparar(QStringLiteral("CNAB400")); }
    // Empties the slots so that no title reaches a later test. BolConfig is left as it is, since
    // the next preparar overwrites it whole.
    void TearDown() override { BolTitulos.Clear(); }

    // Account 00012345678, carteira 13.
    static void preparar(const QString &layout)
    {
        // Has to come first: it resets the whole configuration and empties BolTitulos, so settings
        // and slots made before a call to preparar are gone.
        remessateste::PrepararBanco(QStringLiteral("021"), layout);
        BolConfig.Conta.Agencia = QStringLiteral("123");
        BolConfig.Conta.Conta = QStringLiteral("12345678");
        BolConfig.Titulo.Carteira = QStringLiteral("13");
    }

    // The values here are the ones the field tests expect: 200.00 appears as 20000 centavos, the
    // due date as 10032026. The reference returned lets a caller alter one field, as the overflow
    // case does with Valor.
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
        d.Pagador.EndCidade = QString::fromUtf8("Vitória");
        d.Pagador.EndUF = QStringLiteral("ES");
        d.Pagador.EndCEP = QStringLiteral("29010-000");
        return d;
    }

    // Each record ends in CR LF, so the split leaves an empty piece at the end: three records give
    // four pieces. Taking it off also checks that the last record is terminated. Code page 1252
    // has one byte per character, so string positions equal file positions even with accents.
    static QStringList separar(const QByteArray &bytes)
    {
        QStringList r = rtl::fromCp1252(bytes).split(QStringLiteral("\r\n"));
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }
    static QStringList linhas400() { return separar(vxremessa::MontarRemessa400(banestes::Partes400())); }
    // The 7 is the remittance number, found again as 000007 in the headers; Partes400 takes none.
    static QStringList linhas240() { return separar(vxremessa::MontarRemessa240(banestes::Partes240(7))); }

    // Takes positions as a record layout gives them, from 1 and with both ends included: 63 to 82
    // becomes mid(62, 20).
    static QString campo(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

    // Headers carry the current date and time, so they can be compared only under a fixed clock:
    // 16032026 and 140509 in CNAB 240, 160326 in CNAB 400.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

TEST_F(RemessaBanestesTest, CamposObrigatoriosNaOrdem)
{
    // Each case spoils one setting of an otherwise complete configuration; a null message means
    // the check must pass. Some cases use blanks instead of an empty string, so blanks must count
    // as not filled in.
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
        {[](TVXBolConfig &c) { c.Conta.Conta.clear(); },
         "Erro: Preencha o número da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira = QStringLiteral(" "); },
         "Erro: Preencha a carteira da conta do beneficiário nas configurações!"},
        // Neither digit nor code nor modality is asked for.
        {[](TVXBolConfig &c) {
             c.Conta.ContaDV.clear();
             c.Conta.Codigo.clear();
             c.Conta.Modalidade.clear();
         },
         nullptr},
    };
    for (const auto &c : casos) {
        // Undoes the change of the previous case, which would otherwise be reported again here.
        preparar(QStringLiteral("CNAB400"));
        c.mudar(BolConfig);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_EQ(banestes::CamposObrigatorios(), c.mensagem == nullptr);
        // Compares the whole list, so a second dialog for the same gap fails the test too.
        EXPECT_EQ(mensagens, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList());
    }
}

TEST_F(RemessaBanestesTest, DigitosENossoNumeroDeCadaLayout)
{
    // 123456 with weights 2 to 7: 6x2 + 5x3 + 4x4 + 3x5 + 2x6 + 1x7 = 77,
    // remainder 0, digit 0; 1234560 with weights 2 to 8: 0 + 6x3 + ... + 1x8
    // = 98, remainder 10, digit 1.
    EXPECT_EQ(banestes::CalculaModulo11(2, QStringLiteral("123456")), 0);
    EXPECT_EQ(banestes::CalculaModulo11(2, QStringLiteral("1234560")), 1);
    // The second digit is taken over the number with the first one appended: 0 for 123456, then 1
    // for 1234560. For 12345678 the weighted sum is 156, remainder 2, digit 9; then 123456789 with
    // weights 2 to 10 gives 210, remainder 1, digit 0.
    EXPECT_EQ(banestes::calcula_dv_nossonumero(QStringLiteral("123456")), QStringLiteral("01"));
    // Eight digits: the library's 90 for 12345678.
    EXPECT_EQ(banestes::calcula_dv_nossonumero(QStringLiteral("12345678")), QStringLiteral("90"));

    slot(1, QStringLiteral("123456"));
    // Eight digits and two check digits, then blanks up to the 20 positions of the CNAB 240 field.
    // Padding with zeros on the left doesn't disturb the check digits, as a zero adds nothing to
    // the weighted sum.
    EXPECT_EQ(banestes::GetNossoNumero(QStringLiteral("240"), 1),
              QStringLiteral("0012345601") + QString(10, QLatin1Char(' ')));
    EXPECT_EQ(banestes::GetNossoNumero(QStringLiteral("400"), 1), QStringLiteral("0012345601"));
    // Ten digits in CNAB 400: the first 8 and their digits.
    slot(2, QStringLiteral("1234567899"));
    // The result resembles the number passed in but isn't a copy: the trailing 99 is dropped and
    // 90, the check digits of 12345678, takes its place.
    EXPECT_EQ(banestes::GetNossoNumero(QStringLiteral("400"), 2), QStringLiteral("1234567890"));
    // Seven digits: nine characters, written in CNAB 400 only.
    slot(3, QStringLiteral("1234567"));
    // The two check digits make nine characters, and a zero on the left fills the ten of the
    // field.
    EXPECT_EQ(banestes::GetNossoNumero(QStringLiteral("400"), 3).size(), 10);

    // The third case shows that the codes cross over between layouts: CH is 01 in CNAB 240 and 10
    // in CNAB 400. An unknown kind falls back to 01 in both, while an empty one gets the codes of
    // DM.
    for (const auto &[especie, e240, e400] : {std::tuple{"DM", "02", "01"},
                                              {"CPR", "25", "01"},
                                              {"CH", "01", "10"},
                                              {"XX", "01", "01"},
                                              {"", "02", "01"}}) {
        BolConfig.Titulo.EspecieDoc = QLatin1String(especie);
        EXPECT_EQ(banestes::GetEspecieDoc(QStringLiteral("240")), QLatin1String(e240)) << especie;
        EXPECT_EQ(banestes::GetEspecieDoc(QStringLiteral("400")), QLatin1String(e400)) << especie;
    }

    // Protest by layout: CNAB 240 codes 3, 1 and 2; CNAB 400 "P6" and the
    // days, or the two instructions.
    BolConfig.Titulo.Instrucao1 = QStringLiteral("1");
    // A blank instruction is written as 00, so "1" and "" give 0100. They are seen only while no
    // protest days are set; with 5 days the same four positions hold P605.
    BolConfig.Titulo.Instrucao2 = QStringLiteral("");
    EXPECT_EQ(banestes::GetCodigoProtesto(QStringLiteral("240")), QStringLiteral("3"));
    EXPECT_EQ(banestes::GetCodigoProtesto(QStringLiteral("400")) + banestes::GetDiasProtesto(),
              QStringLiteral("0100"));
    BolConfig.Titulo.DataProtesto = 5;
    EXPECT_EQ(banestes::GetCodigoProtesto(QStringLiteral("240")), QStringLiteral("1"));
    EXPECT_EQ(banestes::GetCodigoProtesto(QStringLiteral("400")) + banestes::GetDiasProtesto(),
              QStringLiteral("P605"));
    // TipoDiasProtesto matters just when there are protest days: the standard "0" gives code 1,
    // "1" gives code 2, and without days the code is 3.
    BolConfig.Titulo.TipoDiasProtesto = QStringLiteral("1");
    EXPECT_EQ(banestes::GetCodigoProtesto(QStringLiteral("240")), QStringLiteral("2"));

    // The discount date is the due date plus the days.
    BolConfig.Titulo.ValorDesconto = 1;
    // Due on 10/03 plus 5 days gives 15/03. With the discount back at zero the date must turn to
    // zeros although DataDesconto still holds 5.
    BolConfig.Titulo.DataDesconto = 5;
    EXPECT_EQ(banestes::GetDataDesconto(QStringLiteral("240"), 1), QStringLiteral("15032026"));
    EXPECT_EQ(banestes::GetDataDesconto(QStringLiteral("400"), 1), QStringLiteral("150326"));
    BolConfig.Titulo.ValorDesconto = 0;
    EXPECT_EQ(banestes::GetDataDesconto(QStringLiteral("400"), 1), QStringLiteral("000000"));
}

// The length limit counts the two check digits: 123456 makes 8 characters and passes, 1234567
// makes 9 and is refused. CNAB 400 has no such refusal, so its case fails on a character that
// isn't a digit.
TEST_F(RemessaBanestesTest, NumeroLongoOuNaoNumericoNaoGravaArquivo)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("banestes.rem"));
    const struct
    {
        const char *layout;
        const char *numero;
        const char *mensagem;
    } casos[] = {
        {"CNAB240", "1234567", "Erro: O tamanho do nosso número deve ser de no máximo 8!"},
        {"CNAB240", "12A",
         "Erro: Título 12A: o nosso número do Banestes é o número do título e deve ter só dígitos!"},
        {"CNAB400", "NF-12",
         "Erro: Título NF-12: o nosso número do Banestes é o número do título e deve ter só "
         "dígitos!"},
    };
    for (const auto &c : casos) {
        preparar(QLatin1String(c.layout));
        // A good title goes ahead of the bad one, so the refusal comes with records already built
        // and still must not leave a file behind.
        slot(1, QStringLiteral("1"));
        slot(2, QLatin1String(c.numero));
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        // The writer is called directly, not through bol_remessa, so the exception that ends the
        // run reaches the test. The message has been shown by then, which is why both are checked.
        if (QLatin1String(c.layout) == QLatin1String("CNAB240"))
            EXPECT_ANY_THROW(banestes::GeraRemessa240(arquivo, 7));
        else
            EXPECT_ANY_THROW(banestes::GeraRemessa400(arquivo, 7));
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_FALSE(QFile::exists(arquivo));
    }
}

// One title gives seven records: file header, lot header, segments P, Q and R, lot trailer and
// file trailer. The settings differ from the standard ones, so that fields which would otherwise
// be zeros carry a value.
TEST_F(RemessaBanestesTest, RegistrosDe240CampoACampo)
{
    preparar(QStringLiteral("CNAB240"));
    BolConfig.Titulo.ValorDesconto = 2;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.ValorJuros = 1;
    BolConfig.Titulo.DataJuros = 1;
    BolConfig.Titulo.DataProtesto = 10;
    BolConfig.Titulo.Aceite = QStringLiteral("0");
    BolConfig.Titulo.EspecieDoc = QStringLiteral("CPR");
    BolConfig.Conta.BancoEmite = true;
    BolConfig.Titulo.Mensagem = QStringLiteral("Linha um\r\nLinha dois");
    slot(1, QStringLiteral("123456"));
    const QStringList l = linhas240();
    ASSERT_EQ(l.size(), 7);
    EXPECT_EQ(campo(l[0], 1, 32), QStringLiteral("02100000         211222333000181"));
    // The account is expected with zeros in front of it and after it: neither the agency 123 nor
    // the account digit 6 of the configuration is written here.
    EXPECT_EQ(campo(l[0], 53, 72), QStringLiteral("00000 00001234567800"));
    EXPECT_EQ(campo(l[0], 143, 178),
              QStringLiteral("116032026140509000007040") + QStringLiteral("00000REMESSA"));
    // The CNPJ takes 15 positions in the lot header against 14 in the file header, hence the extra
    // zero.
    EXPECT_EQ(campo(l[1], 1, 33), QStringLiteral("02100011R01  040 2011222333000181"));
    EXPECT_EQ(campo(l[1], 54, 73), QStringLiteral("00000 00001234567800"));
    EXPECT_EQ(campo(l[1], 184, 207), QStringLiteral("000000071603202600000000"));
    const QString &p = l[2];
    EXPECT_EQ(campo(p, 1, 37), QStringLiteral("0210001300001P 0100000 00001234567800"));
    EXPECT_EQ(campo(p, 38, 62),
              QStringLiteral("0012345601") + QString(10, QLatin1Char(' ')) + QStringLiteral("31 11"));
    EXPECT_EQ(campo(p, 78, 100), QStringLiteral("10032026000000000020000"));
    // CPR becomes 25 and Aceite "0" becomes A, followed by the issue date. Interest starts one day
    // after the due date because DataJuros is 1: code 2 and 11032026.
    EXPECT_EQ(campo(p, 101, 126), QStringLiteral("00000025A01032026") + QStringLiteral("211032026"));
    // The discount of 2 is written with two decimals, as 200, and its date is the due date plus 5
    // days.
    EXPECT_EQ(campo(p, 142, 165), QStringLiteral("215032026000000000000200"));
    EXPECT_EQ(campo(p, 196, 240),
              QStringLiteral("123456").leftJustified(25) + QStringLiteral("1100000090000000000 "));
    EXPECT_EQ(campo(l[3], 14, 33), QStringLiteral("Q 011000012345678909"));
    // City names keep their case here, unlike the CNAB 400 texts, which are expected in capitals.
    EXPECT_EQ(campo(l[3], 129, 154), QString::fromUtf8("29010000Vitória        ES0"));
    // The penalty date, 11032026, is the day after the due date, though the test sets no date for
    // it.
    EXPECT_EQ(campo(l[4], 14, 99), QStringLiteral("R 01") + QString(48, QLatin1Char('0')) +
                                       QStringLiteral("211032026000000000000200") +
                                       QString(10, QLatin1Char(' ')));
    EXPECT_EQ(campo(l[4], 100, 179),
              QStringLiteral("Linha um").leftJustified(40) + QStringLiteral("Linha dois").leftJustified(40));
    // The lot counts five records, its own header and trailer included, and one title.
    EXPECT_EQ(campo(l[5], 1, 29), QStringLiteral("02100015         000005000001"));
    EXPECT_EQ(campo(l[6], 1, 36), QStringLiteral("02199999         000001000000000000 "));

    // Without interest the code is "3" and the date zeros.
    BolConfig.Titulo.ValorJuros = 0;
    // linhas240 builds the file anew, so the changed setting is already in effect.
    EXPECT_EQ(campo(linhas240()[2], 118, 126), QStringLiteral("300000000"));
}

TEST_F(RemessaBanestesTest, RegistrosDe400EMensagemEmRegistroProprio)
{
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.Instrucao1 = QStringLiteral("1");
    BolConfig.Titulo.Instrucao2 = QStringLiteral("");
    BolConfig.Titulo.ValorJuros = 1;
    BolConfig.Titulo.Mensagem = QStringLiteral("Linha 1");
    slot(1, QStringLiteral("123456"));
    QStringList l = linhas400();
    // Instruction lines 2 to 4 blank: one record for the title.
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(campo(l[0], 1, 46), QStringLiteral("01REMESSA01COBRANCA       00012345678         "));
    // The name is expected in capitals and pushed to the right of its 30 positions, with the
    // blanks in front.
    EXPECT_EQ(campo(l[0], 47, 100), QString::fromUtf8("INFORMÁTICA EXEMPLO LTDA").rightJustified(30) +
                                        QStringLiteral("021BANESTES       160326"));
    const QString &d = l[1];
    EXPECT_EQ(campo(d, 1, 37), QStringLiteral("1021122233300018100012345678         "));
    EXPECT_EQ(campo(d, 63, 82), QStringLiteral("00123456011000000200"));
    EXPECT_EQ(campo(d, 89, 110), QStringLiteral("0000000000000000000101"));
    // Due date, 200.00 as 0000000020000 and the bank come first. Further on stand the kind 01, the
    // N that Aceite "1" gives, the issue date and the instructions 0100.
    EXPECT_EQ(campo(d, 121, 161), QStringLiteral("1003260000000020000021005010") +
                                      QStringLiteral("1N0103260100") + QStringLiteral("1"));
    EXPECT_EQ(campo(d, 219, 234), QStringLiteral("0100012345678909"));
    EXPECT_EQ(campo(d, 327, 334), QStringLiteral("29010000"));
    EXPECT_EQ(campo(d, 352, 400), QStringLiteral("LINHA 1").leftJustified(40) + QStringLiteral("000000002"));
    EXPECT_EQ(campo(l[2], 1, 1) + campo(l[2], 395, 400), QStringLiteral("9000003"));

    // Any of lines 2 to 4 filled: the message record follows, numbered too.
    BolConfig.Titulo.Mensagem = QStringLiteral("Linha 1\r\n\r\nLinha 3");
    BolConfig.Conta.BancoEmite = true;
    l = linhas400();
    ASSERT_EQ(l.size(), 4);
    // When the bank issues the slip, 143 to 147 turn from 00501 to zeros and the kind at 148 and
    // 149 goes from 01 to 21.
    EXPECT_EQ(campo(l[1], 143, 149), QStringLiteral("0000021"));
    const QString &m = l[2];
    // The message record repeats the title's identification, here and at 111 to 139, but has 76
    // instead of 01 at 109 and 110.
    EXPECT_EQ(campo(m, 1, 92), campo(l[1], 1, 92));
    EXPECT_EQ(campo(m, 93, 110), QString(15, QLatin1Char(' ')) + QStringLiteral("176"));
    EXPECT_EQ(campo(m, 111, 139), campo(l[1], 111, 139));
    EXPECT_EQ(campo(m, 140, 337), QString(66, QLatin1Char(' ')) +
                                      QStringLiteral("LINHA 3").leftJustified(66) +
                                      QString(66, QLatin1Char(' ')));
    EXPECT_EQ(campo(m, 338, 400), QString(57, QLatin1Char(' ')) + QStringLiteral("000003"));
    EXPECT_EQ(campo(l[3], 395, 400), QStringLiteral("000004"));

    // A value the 10 digits cannot hold stops the run.
    slot(1, QStringLiteral("123456")).Valor = rtl::Currency(100000000.0);
    // The answers must be in place before the file is built, because the refusal opens its dialog
    // during linhas400(). The amount is one centavo over the limit: 10000000000 centavos need 11
    // digits.
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_ANY_THROW(linhas400());
    // value(0) gives an empty string when no message came, so the test fails here instead of
    // reading past the end of the list.
    EXPECT_TRUE(mensagens.value(0).contains(QStringLiteral("99.999.999,99")))
        << mensagens.value(0).toStdString();
}

TEST_F(RemessaBanestesTest, ArquivosDaConfiguracaoPadraoIguaisAosEsperados)
{
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.ValorDesconto = 1.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.Mensagem = QStringLiteral("Mensagem do boleto\r\nSegunda linha\r\nTerceira linha");
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("021"), QStringLiteral("CNAB400"),
                                            vxremessa::MontarRemessa400(banestes::Partes400())),
              QString());
    // Empties the slots and resets the configuration, so titles and rates have to be set again
    // below. CPR and issue by the bank are added for this layout.
    preparar(QStringLiteral("CNAB240"));
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.ValorDesconto = 1.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.EspecieDoc = QStringLiteral("CPR");
    BolConfig.Conta.BancoEmite = true;
    BolConfig.Titulo.Mensagem = QStringLiteral("Mensagem do boleto\r\nSegunda linha");
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("021"), QStringLiteral("CNAB240"),
                                            vxremessa::MontarRemessa240(banestes::Partes240(7))),
              QString());
}

TEST_F(RemessaBanestesTest, TabelasDosRegistrosConferidas)
{
    // Must stop the test, not just fail it: with an empty list the loop below would pass without
    // checking a table. Adding or dropping a table means changing the 11.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"banestes_021"}).size(), 11u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"banestes_021"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ---- through the dispatch

class RemessaBanestesDespachoTest : public boletoteste::BoletoDbTest
{
};

// Goes the whole way from a stored configuration through bol_remessa and the file dialog to the
// file on disk. The payer has no address, so a title without one must be accepted.
TEST_F(RemessaBanestesDespachoTest, DespachoGravaOsDoisLayouts)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 10, 5), QTime(9, 30)));
    for (const QString &layout : {QStringLiteral("CNAB400"), QStringLiteral("CNAB240")}) {
        // The settings are stored under their CFB_ field names and bol_remessa gets just the code,
        // so the bank and layout it uses come from there.
        const int codigo = configPadrao(QStringLiteral("BANESTES ") + layout,
                                        {{QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("021")},
                                         {QStringLiteral("CFB_OPT_LAYOUT"), layout},
                                         {QStringLiteral("CFB_TITULO_CARTEIRA"), QStringLiteral("13")}});
        BolTitulos.Clear();
        TVXBolDados &d = BolTitulos[1];
        d.NumeroDocumento = QStringLiteral("1001");
        d.DataDocumento = QDate(2026, 10, 1);
        d.Vencimento = QDate(2026, 10, 30);
        d.Valor = rtl::Currency(150.0);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("12345678909");

        const QString arquivo = dir->filePath(QStringLiteral("banestes_") + layout + QStringLiteral(".rem"));
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("QFileDialog"), [&](QDialog &dlg) {
            auto &fd = static_cast<QFileDialog &>(dlg);
            fd.setDirectory(dir->path());
            // Qt's own file dialog has a line edit named fileNameEdit, and its text is set
            // directly; selectFile serves when there is no such widget.
            if (auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(arquivo);
            else
                fd.selectFile(arquivo);
            return int(QDialog::Accepted);
        });
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_TRUE(bol_remessa(codigo)) << layout.toStdString();
        // A single message, the closing one, means that no error or warning came up on the way.
        EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"}) << layout.toStdString();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << layout.toStdString();
        const QStringList l = rtl::fromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
        if (layout == QLatin1String("CNAB400")) {
            // Header, title, trailer and the empty piece after the last line end make four. It's a
            // minimum because a configured message may add a record.
            ASSERT_GE(l.size(), 4);
            EXPECT_EQ(l[0].mid(76, 11), QStringLiteral("021BANESTES"));
            // mid counts from 0, so this is position 63 on: 1001 is padded to 00001001, whose
            // first six digits are 000010. CNAB 240 has the same digits from position 38.
            EXPECT_EQ(l[1].mid(62, 6), QStringLiteral("000010"));
        } else {
            // Seven records and the empty last piece. Segment R is there although this test sets
            // no penalty or message.
            ASSERT_EQ(l.size(), 8);
            EXPECT_EQ(l[2].mid(13, 1), QStringLiteral("P"));
            EXPECT_EQ(l[2].mid(37, 6), QStringLiteral("000010"));
        }
    }
}

} // namespace
