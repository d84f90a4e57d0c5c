// The Itaú (341) remittance writer in both layouts: required settings, the
// DAC and the "nosso número" fields, the type 6 records of the carteiras the
// bank registers that way, the fine record, the message of instruction 93,
// the protest instruction, golden files of the standard configuration, the
// record tables, and both files written through the remittance dispatch.
#include "boletofixture.h"
#include "remessateste.h"
#include "tabelas.h"
#include "vx_boleto_banco_itau_341.h"
#include "vx_boleto_layout.h"
#include "vx_boleto.h"
#include "vx_boleto_remessa.h"

#include "raduboleto.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

namespace itau = vx_boleto_banco_itau_341;

// Checks the Itaú remittance in its 400 and 240 column layouts, mostly by building it in memory
// from the global BolConfig and BolTitulos. A test starts from preparar, which sets the layout and
// a known account, adds titles with slot, and reads records through linhas400 or linhas240 and
// campo. SetUp prepares CNAB400, so a test for the other layout must call preparar again before
// changing settings. Titles are global as well and are cleared after each test. The final test
// goes through bol_remessa, with settings from the database and an answered file dialog, and reads
// both files from disk.
class RemessaItauTest : public ::testing::Test
{
  protected:
    void SetUp() override { preparar(QStringLiteral("CNAB400")); }
    void TearDown() override { BolTitulos.Clear(); }

    // Agency, account and carteira are the input of the DAC examples below, so changing one of
    // them changes the expected digits. The account digit 6 differs on purpose from the calculated
    // 7, which makes it visible that the configured digit is the one written.
    static void preparar(const QString &layout)
    {
        remessateste::PrepararBanco(QStringLiteral("341"), layout);
        BolConfig.Titulo.Carteira = QStringLiteral("109");
        BolConfig.Conta.Agencia = QStringLiteral("0057");
        BolConfig.Conta.Conta = QStringLiteral("12345");
        BolConfig.Conta.ContaDV = QStringLiteral("6");
    }

    // Fills title n and returns a reference for further changes. The value 123.45 shows up as
    // 12345 cents, and the due date 10/04/2026 is the base of the dates one day later in the fine
    // and interest fields.
    static TVXBolDados &slot(int n, const QString &numero)
    {
        TVXBolDados &d = BolTitulos[n];
        d.NumeroDocumento = numero;
        d.DataDocumento = QDate(2026, 3, 1);
        d.Vencimento = QDate(2026, 4, 10);
        d.Valor = rtl::Currency(123.45);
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

    // Shared by both layouts. CP1252 has one byte per character, so columns stay aligned after an
    // accent. The empty piece left by the final line break is checked and removed, and the size of
    // the result is then the number of records.
    static QStringList separar(const QByteArray &bytes)
    {
        QStringList r = rtl::fromCp1252(bytes).split(QStringLiteral("\r\n"));
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }
    static QStringList linhas400() { return separar(vxremessa::MontarRemessa400(itau::Partes400())); }
    static QStringList linhas240() { return separar(vxremessa::MontarRemessa240(itau::Partes240())); }

    // Positions inclusive, from 1.
    static QString campo(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

    // Frozen because the headers carry the current moment: 160326 in CNAB400, and 16032026
    // followed by 140509 in CNAB240.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

TEST_F(RemessaItauTest, CamposObrigatoriosNaOrdemECarteiraDeTresCaracteres)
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
        {[](TVXBolConfig &c) { c.Conta.Conta.clear(); },
         "Erro: Preencha o número da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.ContaDV.clear(); },
         "Erro: Preencha o DV (dígito verificador) da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira = QStringLiteral("09"); },
         "Erro: Preencha a carteira da conta do beneficiário nas configurações, com 3 dígitos!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira = QStringLiteral("0109"); },
         "Erro: Preencha a carteira da conta do beneficiário nas configurações, com 3 dígitos!"},
        // The account's digit is taken as configured: 6 where 0057 12345 gives 7.
        {[](TVXBolConfig &c) { c.Conta.ContaDV = QStringLiteral("6"); }, nullptr},
        {[](TVXBolConfig &c) { c.Titulo.Carteira = QStringLiteral(" 109 "); }, nullptr},
    };
    // A case with a null message is one that must be accepted. It expects true and no message,
    // while the others expect false and exactly one message.
    for (const auto &c : casos) {
        preparar(QStringLiteral("CNAB400"));
        // preparar already sets 6, so without this line the case that types 6 would change
        // nothing. The cases before it also start from the calculated digit.
        BolConfig.Conta.ContaDV = QStringLiteral("7");
        c.mudar(BolConfig);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_EQ(itau::CamposObrigatorios(), c.mensagem == nullptr);
        EXPECT_EQ(mensagens, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList());
    }
}

TEST_F(RemessaItauTest, ODigitoDaContaEUsadoComoConfigurado)
{
    TVXBolConta conta;
    conta.Banco = QStringLiteral("341");
    conta.Agencia = QStringLiteral("0057");
    conta.Conta = QStringLiteral("12345");
    // 7 is the bank's digit for this account; 6 is taken as typed all the same.
    for (const char *digito : {"7", "6"}) {
        SCOPED_TRACE(digito);
        conta.ContaDV = QLatin1String(digito);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        TRADuBoleto boleto;
        // The account is passed in directly, so this path does not depend on BolConfig. Neither an
        // exception nor a message may come from a digit that differs from the calculated one.
        EXPECT_NO_THROW(PreencheRADUConta(boleto, conta));
        EXPECT_TRUE(mensagens.isEmpty());
        EXPECT_EQ(boleto.Cedente().ContaDigito, QLatin1String(digito));
    }
}

TEST_F(RemessaItauTest, DacENossoNumeroNosDoisLayouts)
{
    // 0057 12345 109 00000123, weights 2, 1 from the right: sum 52, DAC 8.
    EXPECT_EQ(itau::calcula_dv_nossonumero(QStringLiteral("123")), QStringLiteral("8"));
    // The 400 form is the number padded to eight digits plus the DAC, and the third argument drops
    // the DAC. The 240 form puts the carteira in front, 109 + 00000123 + 8, and fills up to 20
    // columns with blanks.
    slot(1, QStringLiteral("123"));
    EXPECT_EQ(itau::GetNossoNumero(1, QStringLiteral("400")), QStringLiteral("000001238"));
    EXPECT_EQ(itau::GetNossoNumero(1, QStringLiteral("400"), true), QStringLiteral("00000123"));
    EXPECT_EQ(itau::GetNossoNumero(1, QStringLiteral("240")), QStringLiteral("109000001238        "));
    // A listed carteira: 126 00000123 only (sum 17, DAC 3).
    BolConfig.Titulo.Carteira = QStringLiteral("126");
    EXPECT_EQ(itau::calcula_dv_nossonumero(QStringLiteral("123")), QStringLiteral("3"));
    // The list compares the exact text: "0126" takes agency and account
    // (0057 12345 0126 00000123: sum 40, DAC 0).
    BolConfig.Titulo.Carteira = QStringLiteral("0126");
    // A sum that is a multiple of ten gives 0, not 10, so the digit stays one character wide.
    EXPECT_EQ(itau::calcula_dv_nossonumero(QStringLiteral("123")), QStringLiteral("0"));
    // The layout's own DAC agrees with the example of the slip.
    BolConfig.Titulo.Carteira = QStringLiteral("109");
    BolConfig.Conta.Conta = QStringLiteral("72192");
    // The sum is 82: 38 from the number, 11 from the carteira, 23 from the account and 10 from the
    // agency. The next multiple of ten is 90, hence 8.
    EXPECT_EQ(itau::calcula_dv_nossonumero(QStringLiteral("98712345")), QStringLiteral("8"));
}

TEST_F(RemessaItauTest, NumeroDeNoveCaracteresParaSemArquivo)
{
    for (const QString &layout : {QStringLiteral("CNAB400"), QStringLiteral("CNAB240")}) {
        preparar(layout);
        // The first title is valid and the second is one character too long, so the error appears
        // after a good title was available. A writer that opened the file early would leave it
        // behind.
        slot(1, QStringLiteral("1"));
        slot(2, QStringLiteral("123456789"));
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("itau.rem"));
        // The type of the exception does not matter here; any one counts as the stop. ADD_FAILURE
        // records the case where the call returns normally, and the checks after the block still
        // run.
        try {
            if (layout == QLatin1String("CNAB400"))
                itau::GeraRemessa400(arquivo, 1);
            else
                itau::GeraRemessa240(arquivo, 1);
            ADD_FAILURE() << "not stopped";
        } catch (...) {
        }
        EXPECT_EQ(mensagens,
                  QStringList{QString::fromUtf8("Erro: O tamanho do nosso número deve ser de no máximo 8!")});
        EXPECT_FALSE(QFile::exists(arquivo));
    }
}

TEST_F(RemessaItauTest, Cnab400Tipo1MultaMensagemEProtesto)
{
    slot(1, QStringLiteral("123"));
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataJuros = 1;
    BolConfig.Titulo.ValorJuros = 1;
    BolConfig.Titulo.Instrucao2 = QStringLiteral("93");
    BolConfig.Titulo.Mensagem = QStringLiteral("Nao receber apos o vencimento");
    BolConfig.Titulo.DataProtesto = 5;
    BolConfig.Titulo.TipoDiasProtesto = QStringLiteral("0");
    QStringList l = linhas400();
    // Header, the type 1 detail, the type 2 fine record and the trailer.
    ASSERT_EQ(l.size(), 4);
    for (const QString &r : l)
        EXPECT_EQ(r.size(), 400);
    // Agency 0057, two zeros, account 12345 and digit 6 as configured, then eight blanks. The
    // detail repeats the same twelve characters in columns 18 to 29.
    EXPECT_EQ(campo(l[0], 1, 46), QStringLiteral("01REMESSA01COBRANCA       005700123456        "));
    EXPECT_EQ(campo(l[0], 77, 100), QStringLiteral("341BANCO ITAU SA  160326"));
    const QString &d = l[1];
    EXPECT_EQ(campo(d, 1, 1), QStringLiteral("1"));
    EXPECT_EQ(campo(d, 18, 29), QStringLiteral("005700123456"));
    EXPECT_EQ(campo(d, 38, 62), QStringLiteral("123").leftJustified(25));
    // Eight digits without the DAC, unlike the text that GetNossoNumero returns by default for
    // this layout.
    EXPECT_EQ(campo(d, 63, 70), QStringLiteral("00000123"));
    EXPECT_EQ(campo(d, 84, 86), QStringLiteral("109"));
    EXPECT_EQ(campo(d, 108, 110), QStringLiteral("I01"));
    // Due date 100426, then the value in cents over 13 digits, then the bank's number: 6 + 13 + 3
    // = 22 columns.
    EXPECT_EQ(campo(d, 121, 142), QStringLiteral("1004260000000012345341"));
    // Five protest days with type 0 put 34 in the first instruction, ahead of Instrucao1; the
    // second is the 93 typed by the user, which also lets the message through to column 352.
    EXPECT_EQ(campo(d, 157, 160), QStringLiteral("3493"));
    EXPECT_EQ(campo(d, 219, 234), QStringLiteral("0100012345678909"));
    // Text is written in capitals, accented letters included: é becomes É and still takes one
    // column.
    EXPECT_EQ(campo(d, 235, 264), QString::fromUtf8("JOSÉ DA SILVA").leftJustified(30));
    EXPECT_EQ(campo(d, 352, 381), QStringLiteral("NAO RECEBER APOS O VENCIMENTO").leftJustified(30));
    // The due date plus the one day in DataJuros, followed by the protest days on two digits.
    EXPECT_EQ(campo(d, 386, 393), QStringLiteral("11042605"));
    EXPECT_EQ(campo(d, 395, 400), QStringLiteral("000002"));
    const QString &m = l[2];
    // The record type 2, another 2, the date 11042026 with a four-digit year and the fine of 2 %
    // as 200 over 13 digits.
    EXPECT_EQ(campo(m, 1, 23), QStringLiteral("22110420260000000000200"));
    EXPECT_EQ(campo(m, 395, 400), QStringLiteral("000003"));
    EXPECT_EQ(campo(l[3], 395, 400), QStringLiteral("000004"));

    // Another instruction 2 leaves the message out; protest in business days is 35.
    BolConfig.Titulo.Instrucao2 = QStringLiteral("10");
    BolConfig.Titulo.TipoDiasProtesto = QStringLiteral("1");
    l = linhas400();
    EXPECT_EQ(campo(l[1], 352, 381), QString(30, QLatin1Char(' ')));
    EXPECT_EQ(campo(l[1], 157, 160), QStringLiteral("3510"));
    // Without protest days, instruction 1 padded to two digits.
    BolConfig.Titulo.DataProtesto = 0;
    BolConfig.Titulo.Instrucao1 = QStringLiteral("5");
    l = linhas400();
    EXPECT_EQ(campo(l[1], 157, 158), QStringLiteral("05"));
}

TEST_F(RemessaItauTest, Cnab400Carteira102ComRegistrosTipo6)
{
    // This carteira is written as type 6 records in place of type 1. A fine is configured as well,
    // yet the four lines are header, subtype 1, subtype 2 and trailer, with no type 2 fine record.
    BolConfig.Titulo.Carteira = QStringLiteral("102");
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.Mensagem = QStringLiteral("Linha um\nLinha dois");
    slot(1, QStringLiteral("123"));
    QStringList l = linhas400();
    ASSERT_EQ(l.size(), 4);
    // After 61 come 0057, 00, 12345, 6, carteira 102, number 00000123 and DAC 3. Agency and
    // account enter the DAC here: the sum is 47, so 50 - 47 = 3. A 0 and the currency text end the
    // field.
    EXPECT_EQ(campo(l[1], 1, 31), QStringLiteral("610057001234561020000012330R$  "));
    EXPECT_EQ(campo(l[1], 395, 400), QStringLiteral("000002"));
    EXPECT_EQ(campo(l[2], 1, 2), QStringLiteral("62"));
    // Each line of the message gets its own 69-column field, cut at the line break and written in
    // capitals.
    EXPECT_EQ(campo(l[2], 3, 71), QStringLiteral("LINHA UM").leftJustified(69));
    EXPECT_EQ(campo(l[2], 72, 140), QStringLiteral("LINHA DOIS").leftJustified(69));
    EXPECT_EQ(campo(l[2], 395, 400), QStringLiteral("000003"));
    EXPECT_EQ(campo(l[3], 1, 1), QStringLiteral("9"));
    // No message: the subtype 1 record alone.
    BolConfig.Titulo.Mensagem = QStringLiteral("  ");
    // A message of blanks counts as none, so the trailer moves up to sequence 3.
    l = linhas400();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(campo(l[2], 395, 400), QStringLiteral("000003"));
}

TEST_F(RemessaItauTest, SemTitulosNosDoisLayouts)
{
    // An empty list is not an error: the header and the trailer are still written, and the trailer
    // is number 2.
    QStringList l = linhas400();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(campo(l[1], 395, 400), QStringLiteral("000002"));
    preparar(QStringLiteral("CNAB240"));
    l = linhas240();
    ASSERT_EQ(l.size(), 4);
    // The lot trailer counts its own header and itself, so an empty lot has 2 records. The file
    // trailer below gives 1 lot and 4 records, itself included.
    EXPECT_EQ(campo(l[2], 18, 23), QStringLiteral("000002"));
    EXPECT_EQ(campo(l[3], 18, 29), QStringLiteral("000001000004"));
}

TEST_F(RemessaItauTest, Cnab240SegmentosPQR)
{
    preparar(QStringLiteral("CNAB240"));
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataJuros = 1;
    BolConfig.Titulo.ValorJuros = 1;
    BolConfig.Titulo.Mensagem = QStringLiteral("Nao receber apos o vencimento");
    slot(1, QStringLiteral("123"));
    slot(2, QStringLiteral("124"));
    const QStringList l = linhas240();
    // Two titles with segments P, Q and R make 6 records; the headers and trailers of the file and
    // of the lot add 4.
    ASSERT_EQ(l.size(), 10);
    for (const QString &r : l)
        EXPECT_EQ(r.size(), 240);
    EXPECT_EQ(campo(l[0], 143, 157), QStringLiteral("116032026140509"));
    EXPECT_EQ(campo(l[0], 103, 132), QStringLiteral("BANCO ITAU SA").leftJustified(30));
    EXPECT_EQ(campo(l[1], 1, 17), QStringLiteral("34100011R0100030 "));
    const QString &p = l[2];
    // Bank 341, lot 0001, record type 3, sequence 00001 within the lot, segment P, a blank, then
    // 01 and 0.
    EXPECT_EQ(campo(p, 1, 18), QStringLiteral("3410001300001P 010"));
    // The account is padded to 12 digits here, with blanks around it, where CNAB400 joins agency,
    // account and digit.
    EXPECT_EQ(campo(p, 19, 37), QStringLiteral("0057 000000012345 6"));
    EXPECT_EQ(campo(p, 38, 57), QStringLiteral("109000001238        "));
    EXPECT_EQ(campo(p, 63, 72), QStringLiteral("123       "));
    // Dates have a four-digit year in this layout, and the value takes 15 digits instead of 13.
    EXPECT_EQ(campo(p, 78, 100), QStringLiteral("10042026000000000012345"));
    EXPECT_EQ(campo(p, 119, 126), QStringLiteral("11042026"));
    EXPECT_EQ(campo(l[3], 14, 14), QStringLiteral("Q"));
    // The sequence runs through the segments and does not restart for a new title: P, Q and R are
    // 1 to 3, so the P of the second title below is 4.
    EXPECT_EQ(campo(l[3], 9, 13), QStringLiteral("00002"));
    // One digit for the type of document and 15 for the CPF, against two and 14 in CNAB400.
    EXPECT_EQ(campo(l[3], 18, 33), QStringLiteral("1000012345678909"));
    const QString &r = l[4];
    EXPECT_EQ(campo(r, 14, 14), QStringLiteral("R"));
    EXPECT_EQ(campo(r, 66, 89), QStringLiteral("211042026000000000000200"));
    // The message keeps its small letters here, while the CNAB400 detail writes it in capitals.
    EXPECT_EQ(campo(r, 100, 139), QStringLiteral("Nao receber apos o vencimento").leftJustified(40));
    EXPECT_EQ(campo(l[5], 9, 13), QStringLiteral("00004"));
    // Six segments plus the lot's header and trailer give 8; with the file's own two records the
    // last line reaches 10.
    EXPECT_EQ(campo(l[8], 18, 23), QStringLiteral("000008"));
    EXPECT_EQ(campo(l[9], 18, 29), QStringLiteral("000001000010"));
}

TEST_F(RemessaItauTest, ArquivosDaConfiguracaoPadraoIguaisAosEsperados)
{
    preparar(QStringLiteral("CNAB400"));
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.Mensagem = QStringLiteral("Mensagem do boleto");
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("341"), QStringLiteral("CNAB400"),
                                            vxremessa::MontarRemessa400(itau::Partes400())),
              QString());
    // Only the carteira changes between the two comparisons, so the second golden file shows the
    // same titles as type 6 records.
    BolConfig.Titulo.Carteira = QStringLiteral("102");
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("341"), QStringLiteral("CNAB400_102"),
                                            vxremessa::MontarRemessa400(itau::Partes400())),
              QString());
    preparar(QStringLiteral("CNAB240"));
    remessateste::SlotsDosTitulosFixos();
    // preparar rewrites the configuration, so the fine and the message have to be set again for
    // the third file.
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.Mensagem = QStringLiteral("Mensagem do boleto");
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("341"), QStringLiteral("CNAB240"),
                                            vxremessa::MontarRemessa240(itau::Partes240())),
              QString());
}

TEST_F(RemessaItauTest, TabelasDosRegistrosConferidas)
{
    // Guards the loop: with an empty list it would check nothing and still pass. Adding or
    // removing a record table means changing this count.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"itau_341"}).size(), 13u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"itau_341"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ---- through the dispatch

class RemessaItauDespachoTest : public boletoteste::BoletoDbTest
{
};

TEST_F(RemessaItauDespachoTest, DespachoGravaOsDoisLayouts)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 10, 5), QTime(9, 30)));
    for (const QString &layout : {QStringLiteral("CNAB400"), QStringLiteral("CNAB240")}) {
        // Each layout is stored as a configuration under its own name, and the returned code
        // selects it in bol_remessa.
        const int codigo = configPadrao(QStringLiteral("ITAU ") + layout,
                                        {{QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("341")},
                                         {QStringLiteral("CFB_OPT_LAYOUT"), layout},
                                         {QStringLiteral("CFB_TITULO_CARTEIRA"), QStringLiteral("109")},
                                         // agency 1234, account 98765: the bank's digit is 7
                                         {QStringLiteral("CFB_CONTA_CONTADV"), QStringLiteral("7")}});
        // Without this the title of the first turn, or of another test, could remain and change
        // the line counts.
        BolTitulos.Clear();
        TVXBolDados &d = BolTitulos[1];
        d.NumeroDocumento = QStringLiteral("1001");
        d.DataDocumento = QDate(2026, 10, 1);
        d.Vencimento = QDate(2026, 10, 30);
        d.Valor = rtl::Currency(150.0);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("12345678909");

        // The layout is part of the name, so the second turn cannot be satisfied by the file of
        // the first.
        const QString arquivo = dir->filePath(QStringLiteral("itau_") + layout + QStringLiteral(".rem"));
        ui::ModalAnswers respostas;
        // The answer is registered before bol_remessa because the dialog opens inside that call.
        // The lambda holds references to locals of this turn, which stay alive until the call
        // returns.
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
        // The empty piece after the final line break is kept here, unlike in separar, so each size
        // below is the number of records plus one.
        const QStringList l = rtl::fromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
        if (layout == QLatin1String("CNAB400")) {
            ASSERT_EQ(l.size(), 4);
            EXPECT_EQ(l[0].mid(76, 16), QStringLiteral("341BANCO ITAU SA"));
            EXPECT_EQ(l[1].mid(62, 8), QStringLiteral("00001001"));
        } else {
            // Two headers, segments P, Q and R, two trailers and the empty last piece.
            ASSERT_EQ(l.size(), 8);
            // Columns 38 to 48 of segment P: the carteira 109 and the number 00001001, without the
            // DAC that follows.
            EXPECT_EQ(l[2].mid(37, 11), QStringLiteral("10900001001"));
        }
    }
}

} // namespace
