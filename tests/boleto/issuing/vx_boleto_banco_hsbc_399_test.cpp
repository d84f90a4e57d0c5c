// The HSBC (399) CNAB 400 remittance writer: required settings, the CSB
// "nosso número", the instruction and protest helpers, header, detail and
// trailer, the refusal of any carteira but CSB, the golden file of the
// standard configuration, the record tables, and the file written through
// the dispatch.
#include "boletofixture.h"
#include "remessateste.h"
#include "tabelas.h"
#include "testutil.h"
#include "vx_boleto_banco_hsbc_399.h"
#include "vx_boleto_layout.h"
#include "vx_boleto_remessa.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <functional>

#include <gtest/gtest.h>

namespace {

namespace hsbc = vx_boleto_banco_hsbc_399;

// Builds HSBC remittances in memory from the global BolConfig and BolTitulos and checks them
// column by column. SetUp writes a full configuration, a test changes what it needs and fills
// titles with slot, then linhas turns the built bytes into one string per record and campo cuts
// columns out of it. Both globals outlive a test, so the configuration is rewritten before each
// one and the titles are cleared after it. The last test takes the longer path: settings stored
// through the database fixture, then bol_remessa, an answered file dialog, and the file read back
// from disk.
class RemessaHSBC399Test : public ::testing::Test
{
  protected:
    void SetUp() override { prepararHSBC399(); }
    void TearDown() override { BolTitulos.Clear(); }

    // Kept apart from SetUp so that a test can call it again to undo its own changes. Later
    // expectations depend on these values: 123 opens the nosso número as 00123, and 9 closes the
    // account in the header.
    static void prepararHSBC399()
    {
        remessateste::PrepararBanco(QStringLiteral("399"));
        BolConfig.Titulo.Carteira = QStringLiteral("CSB");
        BolConfig.Conta.Convenio = QStringLiteral("123");
        BolConfig.Conta.ContaDV = QStringLiteral("9");
    }

    // Fills title n in the global list and returns a reference to it, so a caller can still change
    // a field before the remittance is built. The dates and the number come back in the expected
    // columns, so changing them here breaks those tests.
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
        d.Pagador.EndCidade = QStringLiteral("Fortaleza");
        d.Pagador.EndUF = QStringLiteral("CE");
        d.Pagador.EndCEP = QStringLiteral("60150-160");
        return d;
    }

    // Decoding from CP1252 gives one character per byte, so string positions equal file columns
    // even after accented letters. The file must end with a line break, which leaves an empty last
    // piece after the split; it is checked and dropped, so the size of the result is the number of
    // records.
    static QStringList linhas()
    {
        QStringList r = rtl::fromCp1252(vxremessa::MontarRemessa400(hsbc::Partes400(7))).split("\r\n");
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }

    // Takes layout positions, counted from 1 with both ends included: 63 to 73 becomes mid(62,
    // 11).
    static QString campo(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

    // Freezes the clock for the whole test. The header writes the current day, seen below as
    // 160326, so the golden file also depends on this date.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

TEST_F(RemessaHSBC399Test, CamposObrigatoriosNaOrdem)
{
    const struct
    {
        std::function<void(TVXBolConfig &)> limpar;
        const char *mensagem;
    } casos[] = {
        {[](TVXBolConfig &c) { c.Cedente.CPFCNPJ = QStringLiteral("  "); },
         "Erro: Preencha o CPF/CNPJ do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Cedente.Nome.clear(); }, "Erro: Preencha o nome do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Agencia.clear(); },
         "Erro: Preencha a agência do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Conta.clear(); },
         "Erro: Preencha o número da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.ContaDV.clear(); },
         "Erro: Preencha o dígito verificador da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira = QStringLiteral(" "); },
         "Erro: Preencha a carteira da conta do beneficiário nas configurações!"},
    };
    // Each case spoils the global configuration, so the full one is restored at the start of every
    // turn.
    for (const auto &c : casos) {
        prepararHSBC399();
        // With the carteira also missing, the first five cases have two empty settings, and the
        // single expected message proves both the order of the checks and the stop at the first
        // failure. The last case then writes a blank over it, which counts as empty.
        BolConfig.Titulo.Carteira.clear(); // checked last: only the first message shows
        c.limpar(BolConfig);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_FALSE(hsbc::CamposObrigatorios());
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
    }
}

TEST_F(RemessaHSBC399Test, NossoNumeroCSBEFormaDe16Digitos)
{
    // 0012300045, weights 2 to 7: sum 50, remainder 6, digit 5.
    EXPECT_EQ(hsbc::GetNossoNumero(QStringLiteral("45"), QDate(2026, 4, 10)), QStringLiteral("00123000455"));
    // Carteira "1" becomes "001", not CSB: the 16-digit form of the library's CNR example.
    BolConfig.Titulo.Carteira = QStringLiteral("1");
    // These two settings go into the longer form. Its 16 digits are the number padded to 13,
    // 0000000012345, followed by the three digits 549.
    BolConfig.Conta.Codigo = QStringLiteral("123456");
    BolConfig.Conta.CodigoDV = QStringLiteral("7");
    EXPECT_EQ(hsbc::GetNossoNumero(QStringLiteral("12345"), QDate(2024, 5, 10)), QStringLiteral("0000000012345549"));
}

TEST_F(RemessaHSBC399Test, MultaProtestoEEmissao)
{
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataJuros = 1;
    BolConfig.Titulo.DataProtesto = 5;
    BolConfig.Titulo.TipoDiasProtesto = QStringLiteral("0");
    slot(1, QStringLiteral("45"));
    QStringList l = linhas();
    // Header, one detail and the trailer. An assertion that ends the test is needed here, because
    // the lines below index the list.
    ASSERT_EQ(l.size(), 3);
    // The first 27 columns are constant text; after them come agency 1234, 55, the agency again
    // and the account 012345 with its digit 9.
    EXPECT_EQ(campo(l[0], 1, 46), QStringLiteral("01REMESSA01COBRANCA       0"
                                                 "1234"
                                                 "55"
                                                 "1234"
                                                 "0123459"
                                                 "  "));
    EXPECT_EQ(campo(l[0], 77, 117), QStringLiteral("399HSBC           16032601600BPI  LANCV08"));
    EXPECT_EQ(campo(l[1], 63, 73), QStringLiteral("00123000455"));
    // Species 01, N, the document date 01/03/26, then the two instructions. With a fine and
    // protest days set they are 15 and 84; the second half of the test clears both settings.
    EXPECT_EQ(campo(l[1], 148, 160), QStringLiteral("01N0103261584"));
    // The due date 10/04/26 plus the one day in DataJuros gives 110426; the 2 % fine follows as
    // 0200, with two decimals, and three blanks fill the field.
    EXPECT_EQ(campo(l[1], 206, 218), QStringLiteral("1104260200   "));
    // A blank while the bank does not issue the slip, 05 protest days, a 9 and the record's
    // sequence number 000002.
    EXPECT_EQ(campo(l[1], 391, 400), QStringLiteral(" 059000002"));
    EXPECT_EQ(l[2], QStringLiteral("9") + QString(393, QLatin1Char(' ')) + QStringLiteral("000003"));

    // Instruction 76 typed by the user, no protest days; the bank issues.
    BolConfig.Titulo.ValorMulta = 0;
    BolConfig.Titulo.DataProtesto = 0;
    BolConfig.Titulo.Instrucao2 = QStringLiteral("76");
    BolConfig.Conta.BancoEmite = true;
    // The configuration is read again on each build, so the same title now yields other columns
    // without being refilled.
    l = linhas();
    EXPECT_EQ(campo(l[1], 157, 160), QStringLiteral("0076"));
    // Without a fine the whole 13-column field is zeros, including the last three columns that
    // were blank above.
    EXPECT_EQ(campo(l[1], 206, 218), QString(13, QLatin1Char('0')));
    // BancoEmite puts S in column 391, and zero protest days are written as 00, not as blanks.
    EXPECT_EQ(campo(l[1], 391, 393), QStringLiteral("S00"));
}

TEST_F(RemessaHSBC399Test, CarteiraCNRRecusadaSemArquivo)
{
    BolConfig.Titulo.Carteira = QStringLiteral("CNR");
    slot(1, QStringLiteral("45"));
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    // The refusal shows its message and then raises EAbort while the records are being built, so
    // no bytes are returned.
    EXPECT_THROW(linhas(), rtl::EAbort);
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("Erro: Carteira \"CNR\" não é remetida ao HSBC")))
        << mensagens[0].toStdString();

    auto pasta = testutil::tempDir();
    const QString arquivo = pasta->filePath(QStringLiteral("hsbc.rem"));
    // The same refusal has to come before the target is created; otherwise an empty or partial
    // file would be left behind.
    EXPECT_THROW(hsbc::GeraRemessa400(arquivo, 7), rtl::EAbort);
    EXPECT_FALSE(QFile::exists(arquivo));
}

TEST_F(RemessaHSBC399Test, ArquivoDaConfiguracaoPadraoIgualAoEsperado)
{
    BolConfig.Titulo.DataProtesto = 10;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.ValorDesconto = 1.5;
    BolConfig.Titulo.DataDesconto = 5;
    remessateste::SlotsDosTitulosFixos();
    // The raw bytes are compared, not the decoded lines, so the encoding and the line breaks count
    // too. The comparison returns an empty text on a match, and anything else is printed by the
    // failed expectation.
    const QByteArray bytes = vxremessa::MontarRemessa400(hsbc::Partes400(7));
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("399"), QStringLiteral("CNAB400"), bytes), QString());
}

TEST_F(RemessaHSBC399Test, TabelasDosRegistrosConferidas)
{
    // The count is asserted first because the loop below would pass without checking anything if
    // the name matched no table.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"hsbc_399"}).size(), 3u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"hsbc_399"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ---- through the dispatch

class RemessaHSBC399DespachoTest : public boletoteste::BoletoDbTest
{
};

TEST_F(RemessaHSBC399DespachoTest, DespachoGravaOArquivoDoHSBC)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 10, 5), QTime(9, 30)));
    // Stores a configuration with these fields and returns the code that bol_remessa is given, so
    // the settings travel through the database and are not written to BolConfig here.
    const int codigo = configPadrao(QStringLiteral("HSBC"),
                                    {{QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("399")},
                                     {QStringLiteral("CFB_OPT_LAYOUT"), QStringLiteral("CNAB400")},
                                     {QStringLiteral("CFB_TITULO_CARTEIRA"), QStringLiteral("CSB")},
                                     {QStringLiteral("CFB_CONTA_CONVENIO"), QStringLiteral("123")},
                                     {QStringLiteral("CFB_CONTA_CONTADV"), QStringLiteral("9")},
                                     {QStringLiteral("CFB_FORMATONOMEREMESSA"), QStringLiteral("[SM]NNN.REM")},
                                     {QStringLiteral("CFB_TITULO_ULTIMAREM"), 6}});
    // The list is global; a leftover title would add a detail record and break the line count
    // below.
    BolTitulos.Clear();
    TVXBolDados &d = BolTitulos[1];
    d.NumeroDocumento = QStringLiteral("1001");
    d.DataDocumento = QDate(2026, 10, 1);
    d.Vencimento = QDate(2026, 10, 30);
    d.Valor = rtl::Currency(150.0);
    d.Pagador.Nome = QString::fromUtf8("José da Silva");
    d.Pagador.CPFCNPJ = QStringLiteral("12345678909");

    const QString arquivo = dir->filePath(QStringLiteral("hsbc.rem"));
    ui::ModalAnswers respostas;
    // Runs when the save dialog opens. The name is typed into the dialog's own edit box where that
    // widget exists, with selectFile as the other way, and Accepted stands for the user's
    // confirmation.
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
    EXPECT_TRUE(bol_remessa(codigo));
    EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"});
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList l = rtl::fromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 4); // header, detail, trailer and the final break
    EXPECT_EQ(l[0].mid(76, 7), QStringLiteral("399HSBC"));
    // mid counts from 0, so this is columns 63 to 72: 123 padded to 00123 and 1001 padded to
    // 01001. The check digit in column 73 is left out.
    EXPECT_EQ(l[1].mid(62, 10), QStringLiteral("0012301001"));
}

} // namespace
