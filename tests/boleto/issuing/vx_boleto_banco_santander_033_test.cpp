// The Santander (033) remittance writer in both layouts: required settings
// (the transmission code, a carteira of one position), the "nosso número" of
// each layout and the 12-digit limit of CNAB 240, species, protest and
// account codes, discount and interest fields, the type 2 records of the
// instruction lines, files without titles, golden files of the standard
// configuration, the record tables and both files through the dispatch.
#include "boletofixture.h"
#include "remessateste.h"
#include "tabelas.h"
#include "vx_boleto_banco_santander_033.h"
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

namespace santander = vx_boleto_banco_santander_033;

// Settings and titles live in the globals BolConfig and BolTitulos. A test fills them through
// preparar and slot, builds the file in memory with linhas400 or linhas240, and compares columns
// cut out by campo. The file is built afresh on each call, so a test may change a setting and
// build again.
class RemessaSantanderTest : public ::testing::Test
{
  protected:
    void SetUp() override { preparar(QStringLiteral("CNAB400")); }
    // BolTitulos outlives the fixture. A title left in it would end up in the next test's file,
    // and SemTitulosNosDoisLayouts counts on finding none.
    void TearDown() override { BolTitulos.Clear(); }

    // Sets the values that later expectations rest on: carteira 101 becomes the 5 at position 108
    // of CNAB 400, and account 12345678 with digit 9 ends the I89 of the instruction lines. Call
    // it before changing settings, since it writes over these three.
    static void preparar(const QString &layout)
    {
        remessateste::PrepararBanco(QStringLiteral("033"), layout);
        BolConfig.Titulo.Carteira = QStringLiteral("101");
        BolConfig.Conta.Conta = QStringLiteral("12345678");
        BolConfig.Conta.ContaDV = QStringLiteral("9");
    }

    // Returns a reference into BolTitulos, so a caller can go on changing title n. The CEP is
    // given with its hyphen, which the writer has to drop: 01310-100 comes out as 01310100.
    static TVXBolDados &slot(int n, const QString &numero)
    {
        TVXBolDados &d = BolTitulos[n];
        d.NumeroDocumento = numero;
        d.DataDocumento = QDate(2026, 3, 1);
        d.Vencimento = QDate(2026, 4, 10);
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

    // The last record also ends in CR LF, so the split leaves an empty item at the end. It is
    // checked and taken off, which makes the size of the list the number of records.
    static QStringList separar(const QByteArray &bytes)
    {
        QStringList r = rtl::fromCp1252(bytes).split(QStringLiteral("\r\n"));
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }
    static QStringList linhas400() { return separar(vxremessa::MontarRemessa400(santander::Partes400())); }
    // The 7 is the file number that SemTitulosNosDoisLayouts looks for in the file header and the
    // lot header.
    static QStringList linhas240() { return separar(vxremessa::MontarRemessa240(santander::Partes240(7))); }

    // Positions inclusive, from 1.
    static QString campo(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

    // Freezes the clock for as long as the fixture lives, so that dates and times taken from it do
    // not change from run to run. The comparison with stored files needs that.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

// Breaks one setting per case and expects CamposObrigatorios to return false with exactly one
// message. Several cases use blanks instead of an empty string, so a value made of spaces counts
// as missing.
TEST_F(RemessaSantanderTest, CamposObrigatoriosNaOrdemECarteiraDeUmaPosicao)
{
    const struct
    {
        std::function<void(TVXBolConfig &)> mudar;
        // Null marks settings that must be accepted without a message.
        const char *mensagem;
    } casos[] = {
        {[](TVXBolConfig &c) { c.Cedente.CPFCNPJ = QStringLiteral("  "); },
         "Erro: Preencha o CPF/CNPJ do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Cedente.Nome.clear(); },
         "Erro: Preencha o nome do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.CodTransmissao = QStringLiteral(" "); },
         "Erro: Preencha o código de transmissão da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Agencia.clear(); },
         "Erro: Preencha a agência do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.AgenciaDV.clear(); },
         "Erro: Preencha o DV (dígito verificador) da agência do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Conta.clear(); },
         "Erro: Preencha o número da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.ContaDV.clear(); },
         "Erro: Preencha o DV (dígito verificador) da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira = QStringLiteral("  "); },
         "Erro: Preencha a carteira da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira = QStringLiteral("17"); },
         "Erro: Preencha a carteira da conta do beneficiário nas configurações com 101, 201, 102 ou um só "
         "caractere!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira = QStringLiteral(" 201 "); }, nullptr},
        {[](TVXBolConfig &c) { c.Titulo.Carteira = QStringLiteral("7"); }, nullptr},
        {[](TVXBolConfig &) {}, nullptr},
    };
    for (const auto &c : casos) {
        // Setting up again undoes the change of the case before. Otherwise its missing field could
        // be reported in place of the one under test.
        preparar(QStringLiteral("CNAB400"));
        c.mudar(BolConfig);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        // Has to run before the comparison below, as this call is what fills mensagens. Among the
        // carteiras, 17 is refused because it has two characters and is no listed code, while 7
        // passes as one character and 201 passes with blanks around it.
        EXPECT_EQ(santander::CamposObrigatorios(), c.mensagem == nullptr);
        EXPECT_EQ(mensagens, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList());
    }
}

TEST_F(RemessaSantanderTest, NossoNumeroDeCadaLayoutECarteira)
{
    // 000000000123, weights 2, 3, 4 from the right: 16, remainder 5, digit 6.
    EXPECT_EQ(santander::calcula_dv_nossonumero(QStringLiteral("000000000123")), QStringLiteral("6"));
    slot(1, QStringLiteral("123"));
    // Two blanks, twelve digits and the check digit make 15 characters. The 400 field below has
    // eight, and its digit is 6 again because leading zeros add nothing to the sum.
    EXPECT_EQ(santander::GetNossoNumero(1, QStringLiteral("240")), QStringLiteral("  0000000001236"));
    EXPECT_EQ(santander::GetNossoNumero(1, QStringLiteral("400")), QStringLiteral("00001236"));
    // CNAB 400 keeps the rightmost 7 digits and the check digit over those 7:
    // 6789012 (sum 197, remainder 10, digit 1); CNAB 240 weighs all 12.
    slot(2, QStringLiteral("123456789012"));
    EXPECT_EQ(santander::GetNossoNumero(2, QStringLiteral("400")), QStringLiteral("67890121"));
    slot(3, QStringLiteral("12345678"));
    // Cutting the leading 1 leaves 2345678: 16 + 21 + 24 + 25 + 24 + 21 + 16 = 147, remainder 4,
    // digit 7.
    EXPECT_EQ(santander::GetNossoNumero(3, QStringLiteral("400")), QStringLiteral("23456787"));
    // The weights run from 2 to 9 and start again at 2 with the ninth digit from the right: sum
    // 272, remainder 8, digit 3. The same title has digit 1 in CNAB 400, so the two layouts cannot
    // share a stored digit.
    EXPECT_EQ(santander::GetNossoNumero(2, QStringLiteral("240")), QStringLiteral("  1234567890123"));

    for (const auto &[de, para] :
         {std::pair{"101", "5"}, {"201", "6"}, {"102", "4"}, {"7", "7"}, {"", "0"}}) {
        // The three-position carteiras are translated to one-position codes, and a single
        // character passes unchanged. An empty setting gives 0 here, although CamposObrigatorios
        // refuses it.
        BolConfig.Titulo.Carteira = QLatin1String(de);
        EXPECT_EQ(santander::GetCarteira(), QLatin1String(para)) << de;
    }
}

TEST_F(RemessaSantanderTest, NumeroDeTrezeCaracteresParaO240)
{
    preparar(QStringLiteral("CNAB240"));
    // Without instruction lines a title takes one record in CNAB 400, so index 2 at the end of the
    // test is the second title. With a message it would be a type 2 record of the first.
    BolConfig.Titulo.Mensagem.clear();
    slot(1, QStringLiteral("1"));
    slot(2, QStringLiteral("1234567890123"));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("santander.rem"));
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    // The error reaches the user as one message and the caller as EAbort. Title 1 is valid, so the
    // missing file also shows that one bad title stops the whole file.
    EXPECT_THROW(santander::GeraRemessa240(arquivo, 1), rtl::EAbort);
    EXPECT_EQ(mensagens,
              QStringList{QString::fromUtf8("Erro: O tamanho do nosso número deve ser de no máximo 12!")});
    EXPECT_FALSE(QFile::exists(arquivo));
    // The same titles in CNAB 400 keep the rightmost 7, with the digit over
    // those 7 (7890123: sum 182, remainder 6, digit 5).
    mensagens.clear();
    // The settings still name CNAB240 here: the function called picks the layout, not the setting.
    // The list was emptied first because the same collector goes on filling it.
    santander::GeraRemessa400(arquivo, 1);
    EXPECT_TRUE(mensagens.isEmpty());
    QFile f(arquivo);
    // Stops the test if the file cannot be opened, since index 2 below would then be out of range.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(campo(separar(f.readAll())[2], 63, 70), QStringLiteral("78901235"));
}

TEST_F(RemessaSantanderTest, EspeciesProtestoECodigosDaConta)
{
    // An abbreviation must match as a whole and in capitals. An empty one gives the codes of DM.
    // An unknown one gives 97 in CNAB 240 but 01 in CNAB 400, where it cannot be told from DM.
    const struct
    {
        const char *especie;
        const char *c240;
        const char *c400;
    } especies[] = {{"DMI", "03", "01"}, {"NPR", "13", "01"}, {"DM", "02", "01"}, {"RC", "17", "05"},
                    {"CPR", "25", "01"}, {"", "02", "01"},    {"XX", "97", "01"}, {"dm", "97", "01"},
                    // a part of an abbreviation is no code
                    {"M", "97", "01"},   {"S", "97", "01"}};
    for (const auto &e : especies) {
        BolConfig.Titulo.EspecieDoc = QLatin1String(e.especie);
        EXPECT_EQ(santander::GetEspecieDoc(QStringLiteral("240")), QLatin1String(e.c240)) << e.especie;
        EXPECT_EQ(santander::GetEspecieDoc(QStringLiteral("400")), QLatin1String(e.c400)) << e.especie;
    }

    slot(1, QStringLiteral("1"));
    // Instrucao1 and the days of protest together give the code in 157-158. A code other than 00
    // is kept and padded: 6 becomes 06, and 10 stays 10 even with 5 days. An empty one with 5 days
    // gives 06, and 00 with no days gives 07.
    const struct
    {
        const char *instrucao1;
        int dias;
        const char *codigo;
    } protestos[] = {{"", 5, "06"}, {"00", 0, "07"}, {"6", 0, "06"}, {"10", 5, "10"}};
    for (const auto &p : protestos) {
        BolConfig.Titulo.Instrucao1 = QLatin1String(p.instrucao1);
        BolConfig.Titulo.DataProtesto = p.dias;
        EXPECT_EQ(campo(linhas400()[1], 157, 158), QLatin1String(p.codigo)) << p.instrucao1;
        // The days have two positions of their own whatever code was chosen, so code 10 with 5
        // days still writes 05.
        EXPECT_EQ(campo(linhas400()[1], 392, 393),
                  QString::number(p.dias).rightJustified(2, QLatin1Char('0')));
    }

    // Empty account settings: 1, 2 and 1; "2", "0", "1" give 3, 2 and 2.
    preparar(QStringLiteral("CNAB240"));
    slot(1, QStringLiteral("1"));
    BolConfig.Conta.CaracTitulo.clear();
    BolConfig.Conta.TipoCarteira.clear();
    BolConfig.Conta.TipoDoc.clear();
    // Index 2 is the title's first record, after the file header and the lot header.
    EXPECT_EQ(campo(linhas240()[2], 58, 60), QStringLiteral("121"));
    BolConfig.Conta.CaracTitulo = QStringLiteral("2");
    BolConfig.Conta.TipoCarteira = QStringLiteral("0");
    BolConfig.Conta.TipoDoc = QStringLiteral("1");
    EXPECT_EQ(campo(linhas240()[2], 58, 60), QStringLiteral("322"));
}

TEST_F(RemessaSantanderTest, DescontoJurosEMultaNosDoisLayouts)
{
    // 2.5 % of 200.00 without a discount of its own.
    BolConfig.Titulo.ValorDesconto = 2.5;
    // A number of days counted back from the due date: 10 April less 5 gives 5 April. DataJuros
    // below counts forward, so 1 gives 11 April.
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorJuros = 0.12345;
    BolConfig.Titulo.DataJuros = 1;
    BolConfig.Titulo.ValorMulta = 2;
    slot(1, QStringLiteral("1"));
    const QString d400 = linhas400()[1];
    // The percentage is turned into an amount here: 5.00, written in cents without a separator.
    EXPECT_EQ(campo(d400, 180, 192), QStringLiteral("0000000000500"));
    EXPECT_EQ(campo(d400, 174, 179), QStringLiteral("050426"));
    // Daily interest has two decimals in this field, so 0.12345 becomes 12 cents. The 240 record
    // further down keeps all five.
    EXPECT_EQ(campo(d400, 161, 173), QStringLiteral("0000000000012"));
    EXPECT_EQ(campo(d400, 102, 107), QStringLiteral("110426"));
    // A 4 followed by the fine as 0200, that is 2.00 %.
    EXPECT_EQ(campo(d400, 78, 82), QStringLiteral("40200"));
    // Carteira 101 as its one-position code 5, followed by 01.
    EXPECT_EQ(campo(d400, 108, 110), QStringLiteral("501"));
    EXPECT_EQ(campo(d400, 143, 147), QStringLiteral("12345"));

    preparar(QStringLiteral("CNAB240"));
    BolConfig.Titulo.ValorDesconto = 2.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorJuros = 0.12345;
    BolConfig.Titulo.DataJuros = 1;
    BolConfig.Titulo.ValorMulta = 2;
    slot(1, QStringLiteral("1"));
    const QStringList l = linhas240();
    const QString p = l[2];
    // Code 2, the date as ddmmyyyy and then the percentage 2.50, not the amount of 5.00 that CNAB
    // 400 carries.
    EXPECT_EQ(campo(p, 142, 165), QStringLiteral("205042026000000000000250"));
    // Interest per day with five decimals.
    EXPECT_EQ(campo(p, 118, 141), QStringLiteral("211042026000000000012345"));
    EXPECT_EQ(campo(p, 196, 220), QStringLiteral("000000000001").leftJustified(25));
    EXPECT_EQ(campo(p, 221, 227), QStringLiteral("0002000"));
    // The fine has the same shape in the title's third record: code 2, the day after the due date
    // and 2.00 %.
    EXPECT_EQ(campo(l[4], 66, 89), QStringLiteral("211042026000000000000200"));
    EXPECT_EQ(campo(l[3], 129, 136), QStringLiteral("01310100"));

    // A discount of the title's own: code 1.
    BolTitulos[1].ValorDesconto = rtl::Currency(7.0);
    EXPECT_EQ(campo(linhas240()[2], 142, 142), QStringLiteral("1"));
}

TEST_F(RemessaSantanderTest, LinhasDeInstrucaoAteAPrimeiraVazia)
{
    // The blank third line ends the text, so the fourth line is not written although it has
    // content.
    BolConfig.Titulo.Mensagem = QStringLiteral("Primeira linha\r\nSegunda linha\r\n\r\nQuarta linha");
    slot(1, QStringLiteral("1"));
    slot(2, QStringLiteral("2"));
    const QStringList l = linhas400();
    ASSERT_EQ(l.size(), 8);
    // The first character of a record is its type. The instruction lines stand directly behind
    // their own title and are repeated for the second one.
    EXPECT_EQ(QString(l[1][0]) + l[2][0] + l[3][0] + l[4][0] + l[5][0] + l[6][0], QStringLiteral("122122"));
    EXPECT_EQ(campo(l[2], 50, 99), QStringLiteral("PRIMEIRA LINHA").leftJustified(50));
    EXPECT_EQ(campo(l[3], 50, 99), QStringLiteral("SEGUNDA LINHA").leftJustified(50));
    EXPECT_EQ(campo(l[3], 18, 37), QStringLiteral("00000123456789012345"));
    // I, then the last digit of account 12345678 and its check digit 9.
    EXPECT_EQ(campo(l[3], 383, 385), QStringLiteral("I89"));
    // The sequence number counts the header and the type 2 records too, so it runs from 1 to 8
    // without gaps.
    for (int i = 0; i < l.size(); ++i)
        EXPECT_EQ(campo(l[i], 395, 400).toInt(), i + 1);
    // Six detail records, 400.00.
    EXPECT_EQ(campo(l[7], 1, 20), QStringLiteral("90000060000000040000"));
    EXPECT_EQ(campo(l[7], 21, 394), QString(374, QLatin1Char(' ')));
    // Names in capitals in CNAB 400, as typed in CNAB 240.
    EXPECT_EQ(campo(l[1], 235, 274), QString::fromUtf8("JOSÉ DA SILVA").leftJustified(40));
    preparar(QStringLiteral("CNAB240"));
    slot(1, QStringLiteral("1"));
    EXPECT_EQ(campo(linhas240()[3], 34, 73), QString::fromUtf8("José da Silva").leftJustified(40));
}

TEST_F(RemessaSantanderTest, SemTitulosNosDoisLayouts)
{
    const QStringList l400 = linhas400();
    // A header and a trailer must come out even without titles, with count and total at zero.
    ASSERT_EQ(l400.size(), 2);
    EXPECT_EQ(campo(l400[1], 1, 20), QStringLiteral("90000000000000000000"));
    EXPECT_EQ(campo(l400[1], 395, 400), QStringLiteral("000002"));
    preparar(QStringLiteral("CNAB240"));
    const QStringList l240 = linhas240();
    ASSERT_EQ(l240.size(), 4);
    // The lot trailer counts the lot's header and itself, hence 2, while the file trailer below
    // counts all four lines.
    EXPECT_EQ(campo(l240[2], 18, 23), QStringLiteral("000002"));
    EXPECT_EQ(campo(l240[3], 24, 29), QStringLiteral("000004"));
    EXPECT_EQ(campo(l240[0], 158, 163), QStringLiteral("000007"));
    EXPECT_EQ(campo(l240[1], 184, 191), QStringLiteral("00000007"));
}

TEST_F(RemessaSantanderTest, ArquivosDaConfiguracaoPadraoIguaisAosEsperados)
{
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.Mensagem = QStringLiteral("Mensagem do boleto\r\nSegunda linha");
    // ConferirRemessa returns an empty text on a match. Comparing with QString() puts its text
    // into the failure report otherwise.
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("033"), QStringLiteral("CNAB400"),
                                            vxremessa::MontarRemessa400(santander::Partes400())),
              QString());
    // The titles, the fine and the message are given a second time because preparar has just set
    // the bank up again for the other layout.
    preparar(QStringLiteral("CNAB240"));
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.Mensagem = QStringLiteral("Mensagem do boleto\r\nSegunda linha");
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("033"), QStringLiteral("CNAB240"),
                                            vxremessa::MontarRemessa240(santander::Partes240(7))),
              QString());
}

TEST_F(RemessaSantanderTest, TabelasDosRegistrosConferidas)
{
    // The fixed count keeps the loop from passing without a single check if no table is found. It
    // has to follow when a record table is added or removed.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"santander_033"}).size(), 11u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"santander_033"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ---- through the dispatch

class RemessaSantanderDespachoTest : public boletoteste::BoletoDbTest
{
};

// Takes the user's path: a stored configuration, the titles in BolTitulos, bol_remessa with the
// configuration's code, the file dialog and the closing message. Bank and layout come from the
// configuration's columns, so the choice of the writer is tested too.
TEST_F(RemessaSantanderDespachoTest, DespachoGravaOsDoisLayouts)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 10, 5), QTime(9, 30)));
    for (const QString &layout : {QStringLiteral("CNAB400"), QStringLiteral("CNAB240")}) {
        const int codigo =
            configPadrao(QStringLiteral("SANTANDER ") + layout,
                         {{QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("033")},
                          {QStringLiteral("CFB_OPT_LAYOUT"), layout},
                          {QStringLiteral("CFB_CONTA_CODTRANSMISSAO"), QStringLiteral("123456789012345")},
                          {QStringLiteral("CFB_TITULO_CARTEIRA"), QStringLiteral("101")}});
        BolTitulos.Clear();
        TVXBolDados &d = BolTitulos[1];
        d.NumeroDocumento = QStringLiteral("1001");
        d.DataDocumento = QDate(2026, 10, 1);
        d.Vencimento = QDate(2026, 10, 30);
        d.Valor = rtl::Currency(150.0);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("12345678909");

        const QString arquivo = dir->filePath(QStringLiteral("santander_") + layout + QStringLiteral(".rem"));
        ui::ModalAnswers respostas;
        // Runs when the dialog opens inside bol_remessa. It holds arquivo by reference, which
        // works because both live until the end of the loop body.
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
        // Exactly one message: an error along the way would change the list.
        EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"}) << layout.toStdString();
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << layout.toStdString();
        // Unlike in separar, the empty item after the last CR LF stays in the list, so the sizes
        // below are one more than the number of records.
        const QStringList l = rtl::fromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
        if (layout == QLatin1String("CNAB400")) {
            // Header, the title, its instruction line, trailer.
            ASSERT_EQ(l.size(), 5);
            EXPECT_EQ(l[0].mid(76, 18), QStringLiteral("033SANTANDER      "));
            // mid counts from 0, so these are positions 63 to 70. For 1001 the sum is 1 x 2 + 1 x
            // 5 = 7, and 11 - 7 gives the check digit 4.
            EXPECT_EQ(l[1].mid(62, 8), QStringLiteral("00010014"));
            EXPECT_EQ(l[2].mid(49, 38), QStringLiteral("NÃO RECEBER APÓS 30 DIAS DO VENCIMENTO"));
        } else {
            // Four records open and close file and lot, three belong to the title, and the empty
            // item makes eight.
            ASSERT_EQ(l.size(), 8);
            EXPECT_EQ(l[2].mid(42, 15), QStringLiteral("  0000000010014"));
        }
    }
}

} // namespace
