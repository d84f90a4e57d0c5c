// The Bradesco (237) CNAB 400 remittance writer: required settings, the
// "nosso número" with its digit, header, detail and message records field by
// field, the golden file of the standard configuration, the record tables,
// and the file written through the remittance dispatch.
#include "boletofixture.h"
#include "remessateste.h"
#include "tabelas.h"
#include "vx_boleto_banco_bradesco_237.h"
#include "vx_boleto_layout.h"
#include "vx_boleto_remessa.h"

#include "bancoteste.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <functional>

#include <gtest/gtest.h>

namespace {

namespace bradesco = vx_boleto_banco_bradesco_237;

// The tests share the globals BolConfig and BolTitulos, so each one starts from a freshly prepared
// configuration and leaves no titles behind for the next. A test changes a setting directly and
// then calls linhas() to build the file.
class RemessaBradescoTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The carteira must be set after PrepararBanco, which leaves a carteira of its own. The
        // check digits expected below are computed with 09 in front of the number.
        remessateste::PrepararBanco(QStringLiteral("237"));
        BolConfig.Titulo.Carteira = QStringLiteral("09");
    }
    void TearDown() override { BolTitulos.Clear(); }

    // Fills slot n of the global list and returns it by reference, so a test can still change the
    // title. Slots need not be consecutive: a test below fills 3 and 7 alone and gets exactly two
    // detail records.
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

    // Builds the file from the current globals and cuts it into records without their line breaks.
    // The bytes are decoded from cp1252 first, so that an accented letter counts as one character
    // and the column positions hold.
    static QStringList linhas(int numeroRemessa = 7)
    {
        QStringList r =
            rtl::fromCp1252(vxremessa::MontarRemessa400(bradesco::Partes400(numeroRemessa))).split("\r\n");
        // The last record ends with a break too, so the split leaves an empty piece after it.
        // Taking it off here also checks that the final break exists.
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }

    // Positions inclusive, from 1.
    static QString campo(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

    // Fixes the date that the header writes: 16 March 2026 comes out as 160326.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

TEST_F(RemessaBradescoTest, CamposObrigatoriosNaOrdemComAPrimeiraMensagem)
{
    const struct
    {
        // Blanks one setting. Some rows clear the string and others leave blanks in it, because a
        // setting made of spaces must count as missing as well.
        std::function<void(TVXBolConfig &)> limpar;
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
        {[](TVXBolConfig &c) { c.Conta.ContaDV = QStringLiteral(" "); },
         "Erro: Preencha o dígito verificador da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira.clear(); },
         "Erro: Preencha a carteira da conta do beneficiário nas configurações!"},
    };
    for (const auto &c : casos) {
        // Restores what the previous round blanked. Without it the missing settings would pile up
        // and an earlier message would appear in place of the expected one.
        remessateste::PrepararBanco(QStringLiteral("237"));
        // The carteira, checked last, is missing too: only the first message shows.
        BolConfig.Titulo.Carteira.clear();
        c.limpar(BolConfig);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_FALSE(bradesco::CamposObrigatorios());
        // Comparing the whole list, not just its first entry, proves that the check stops at the
        // first missing setting instead of reporting the carteira as well.
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
    }
    // With nothing blanked the same configuration passes silently, so the refusals above come from
    // the cleared settings and not from the preparation.
    remessateste::PrepararBanco(QStringLiteral("237"));
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_TRUE(bradesco::CamposObrigatorios());
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(RemessaBradescoTest, NossoNumeroComDigitoSobreCarteiraENumero)
{
    // The expected digits follow modulus 11 over the carteira and the eleven digits, with weights
    // 2 to 7 repeating from the right. For 09 and 1234 the number gives 8+9+8+5=30 and the 9 gives
    // 63; 93 leaves remainder 5, so the digit is 11-5=6. Remainder 0 gives 0 and remainder 1 gives
    // P: number 7 sums to 77, number 2 to 67.
    const struct
    {
        const char *carteira;
        const char *numero;
        const char *nossoNumero;
    } casos[] = {
        {"09", "1234", "000000012346"},
        {"09", "2", "00000000002P"},
        {"09", "7", "000000000070"},
        {"09", "1", "000000000011"},
        {"9", "1", "000000000011"}, // the carteira unpadded: same sum
        {"19", " 1 ", "00000000001P"},
        {"09", "99999999999",
         "99999999999"
         "9"},
    };
    for (const auto &c : casos) {
        BolConfig.Titulo.Carteira = QString::fromLatin1(c.carteira);
        // The row with blanks around the 1 shows that the number is trimmed before it is padded
        // with zeros to eleven positions.
        EXPECT_EQ(bradesco::GetNossoNumero(QString::fromLatin1(c.numero)), QString::fromLatin1(c.nossoNumero))
            << c.carteira << " " << c.numero;
    }
    // A longer number keeps its first eleven digits, with no message.
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    BolConfig.Titulo.Carteira = QStringLiteral("09");
    // The twelfth digit is dropped before the check digit is worked out: 12345678901 gives 212,
    // plus 63 for the carteira makes 275, a multiple of 11, so the digit is 0.
    EXPECT_EQ(bradesco::GetNossoNumero(QStringLiteral("123456789012")), QStringLiteral("123456789010"));
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(RemessaBradescoTest, HeaderDetalheETrailerCampoACampo)
{
    // The bank issuing shows as "1" in position 93. The nosso número is still written in positions
    // 71 to 82.
    BolConfig.Conta.BancoEmite = true;
    BolConfig.Titulo.ValorMulta = 2.5;
    BolConfig.Titulo.DataProtesto = 5;
    // Goes out as an amount: 0.15 becomes 15 cents in positions 161 to 173. Taken as a percentage
    // of 123.45 it would be about 18 cents.
    BolConfig.Titulo.ValorJuros = 0.15;
    BolConfig.Titulo.DataDesconto = 3;
    BolConfig.Titulo.ValorDesconto = 10; // a percentage of the value in CNAB 400
    BolConfig.Titulo.EspecieDoc = QStringLiteral("NP");
    BolConfig.Cedente.Nome = QString::fromUtf8("Informática São João Ltda");
    slot(1, QStringLiteral("1"));
    const QStringList l = linhas(7);
    ASSERT_EQ(l.size(), 3);
    const QString &h = l[0];
    EXPECT_EQ(campo(h, 1, 26), QStringLiteral("01REMESSA01COBRANCA       "));
    EXPECT_EQ(campo(h, 27, 46), QStringLiteral("00000000000012345678"));
    // The name is aligned to the right of its thirty positions: 25 characters after five blanks.
    // It also loses its accents, unlike the message text of the detail record.
    EXPECT_EQ(campo(h, 47, 76), QStringLiteral("     INFORMATICA SAO JOAO LTDA"));
    EXPECT_EQ(campo(h, 77, 100), QStringLiteral("237BRADESCO       160326"));
    EXPECT_EQ(campo(h, 109, 117), QStringLiteral("MX0000007"));
    EXPECT_EQ(campo(h, 395, 400), QStringLiteral("000001"));

    const QString &d = l[1];
    // Carteira, agency and account are padded with zeros to 3, 5 and 7 positions, followed by the
    // account digit.
    EXPECT_EQ(campo(d, 1, 37), QStringLiteral("1"
                                              "0000000000000000000"
                                              "0"
                                              "009"
                                              "01234"
                                              "0012345"
                                              "6"));
    EXPECT_EQ(campo(d, 38, 62), QStringLiteral("1").leftJustified(25));
    // The "2" announces a fine, and the rate follows with two implied decimals, so 2.5 is written
    // as 0250.
    EXPECT_EQ(campo(d, 63, 70), QStringLiteral("000"
                                               "2"
                                               "0250"));
    // 09 followed by 00000000001: remainder 10, digit 1.
    EXPECT_EQ(campo(d, 71, 82), QStringLiteral("000000000011"));
    EXPECT_EQ(campo(d, 83, 93), QStringLiteral("0000000000"
                                               "1"));
    EXPECT_EQ(campo(d, 94, 110), QStringLiteral("            2  01"));
    EXPECT_EQ(campo(d, 111, 126), QStringLiteral("1         100426"));
    // The value has thirteen positions with two implied decimals, so 123.45 is 12345. The species
    // NP becomes code 02, and N is the aceite.
    EXPECT_EQ(campo(d, 127, 150), QStringLiteral("0000000012345"
                                                 "000"
                                                 "00000"
                                                 "02"
                                                 "N"));
    // After the issue date come the two instruction codes. A protest term fills both: 06 asks for
    // the protest and 05 is the number of days.
    EXPECT_EQ(campo(d, 151, 160), QStringLiteral("010326"
                                                 "06"
                                                 "05"));
    EXPECT_EQ(campo(d, 161, 173), QStringLiteral("0000000000015"));
    // The discount date counts back from the due date, 10 April less 3 days. Ten percent of 123.45
    // is 12.345, which rounds to 12.34.
    EXPECT_EQ(campo(d, 174, 192), QStringLiteral("070426"
                                                 "0000000001234")); // 10 % of 123,45, halves to even
    EXPECT_EQ(campo(d, 193, 218), QString(26, QLatin1Char('0')));
    // An eleven-digit CPF is marked 01 and filled with zeros to fourteen positions, after its
    // punctuation is removed.
    EXPECT_EQ(campo(d, 219, 234), QStringLiteral("01"
                                                 "00012345678909"));
    EXPECT_EQ(campo(d, 235, 274), QStringLiteral("JOSE DA SILVA").leftJustified(40));
    // Street, number, district, city and state are joined by single blanks into one field of forty
    // positions; this address takes 38 of them.
    EXPECT_EQ(campo(d, 275, 314), QStringLiteral("RUA DAS FLORES 100 CENTRO SAO PAULO SP").leftJustified(40));
    EXPECT_EQ(campo(d, 315, 334), QStringLiteral("            01001000"));
    // The message keeps its accents (in capitals).
    EXPECT_EQ(campo(d, 335, 394),
              QString::fromUtf8("NÃO RECEBER APÓS 30 DIAS DO VENCIMENTO").leftJustified(60));
    EXPECT_EQ(campo(d, 395, 400), QStringLiteral("000002"));

    EXPECT_EQ(l[2], QStringLiteral("9") + QString(393, QLatin1Char(' ')) + QStringLiteral("000003"));
}

TEST_F(RemessaBradescoTest, PadroesSemProtestoSemDescontoEAgenciaComoDigitada)
{
    // With no protest term set, the two instructions are taken from the settings and padded to two
    // digits each, which gives 0804 in positions 157 to 160.
    BolConfig.Titulo.Instrucao1 = QStringLiteral("8");
    BolConfig.Titulo.Instrucao2 = QStringLiteral("4");
    BolConfig.Titulo.EspecieDoc = QStringLiteral("XX");
    BolConfig.Conta.Agencia = QStringLiteral("1234-5");
    BolConfig.Conta.Conta = QStringLiteral("12345678");
    slot(1, QStringLiteral("2"));
    const QString d = linhas()[1];
    // Values that are too long are cut on the right: "1234-5" keeps its hyphen and loses the 5,
    // and the eight-digit account loses its last digit.
    EXPECT_EQ(campo(d, 22, 37), QStringLiteral("009"
                                               "1234-"
                                               "1234567"
                                               "6"));
    EXPECT_EQ(campo(d, 66, 70), QStringLiteral("00000"));        // no fine
    EXPECT_EQ(campo(d, 71, 82), QStringLiteral("00000000002P")); // remainder 1
    EXPECT_EQ(campo(d, 93, 93), QStringLiteral("2"));            // the client issues
    EXPECT_EQ(campo(d, 148, 149), QStringLiteral("01"));         // an unknown species: the first code
    EXPECT_EQ(campo(d, 157, 160), QStringLiteral("0804"));
    // Without a discount both the date and the amount are zeros: six positions and thirteen.
    EXPECT_EQ(campo(d, 174, 192), QString(19, QLatin1Char('0')));

    // A protest term the two positions cannot hold stops the run: cut to
    // "12" it would tell the bank to protest on another day.
    BolConfig.Titulo.DataProtesto = 120;
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_THROW(linhas(), rtl::EAbort);
    EXPECT_EQ(mensagens.size(), 1);
}

TEST_F(RemessaBradescoTest, MensagemDeUmaLinhaSemRegistroDeVariasComRegistro)
{
    // The empty slots around 3 and 7 produce no record and do not disturb the sequence numbers.
    slot(3, QStringLiteral("3"));
    slot(7, QStringLiteral("7"));
    QStringList l = linhas();
    ASSERT_EQ(l.size(), 4); // one line: header, two details, trailer
    EXPECT_EQ(l[1].left(1), QStringLiteral("1"));
    EXPECT_EQ(l[2].left(1), QStringLiteral("1"));

    // Mixes the three kinds of line break, since each of them must end a line. The extra message
    // continues after the fourth line as lines five and six.
    BolConfig.Titulo.Mensagem = QString::fromUtf8("Linha um\r\nLinha dois\nLinha três\rLinha quatro");
    BolConfig.MensagemExtra = QStringLiteral("Linha cinco\nLinha seis");
    l = linhas();
    // Header, a detail and a message record for each of the two titles, and the trailer. The
    // message record follows its own detail.
    ASSERT_EQ(l.size(), 6);
    QStringList sequencias;
    for (const QString &r : l)
        sequencias << campo(r, 395, 400);
    EXPECT_EQ(sequencias, (QStringList{"000001", "000002", "000003", "000004", "000005", "000006"}));
    // The first line stays in the detail record. The message record takes lines two to five,
    // eighty positions each, and the sixth is not written: the positions after the fifth are
    // blank.
    EXPECT_EQ(campo(l[1], 335, 394), QStringLiteral("LINHA UM").leftJustified(60));
    const QString &m = l[2];
    EXPECT_EQ(campo(m, 1, 1), QStringLiteral("2"));
    EXPECT_EQ(campo(m, 2, 81), QStringLiteral("LINHA DOIS").leftJustified(80));
    EXPECT_EQ(campo(m, 82, 161), QString::fromUtf8("LINHA TRÊS").leftJustified(80));
    EXPECT_EQ(campo(m, 162, 241), QStringLiteral("LINHA QUATRO").leftJustified(80));
    EXPECT_EQ(campo(m, 242, 321), QStringLiteral("LINHA CINCO").leftJustified(80));
    EXPECT_EQ(campo(m, 322, 366), QString(45, QLatin1Char(' ')));
    // The message record closes with the same carteira, agency, account and nosso número as its
    // detail, which ties the two together.
    EXPECT_EQ(campo(m, 367, 394), QStringLiteral("009"
                                                 "01234"
                                                 "0012345"
                                                 "6") +
                                      bradesco::GetNossoNumero("3"));
    EXPECT_EQ(l[4].left(1), QStringLiteral("2"));
    EXPECT_EQ(campo(l[4], 383, 394), QStringLiteral("00000000007") + bradesco::GetNossoNumero("7").right(1));

    // Only the fifth line: still a message record.
    BolConfig.Titulo.Mensagem = QStringLiteral("Um\n\n\n\nCinco");
    BolConfig.MensagemExtra.clear();
    l = linhas();
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(campo(l[2], 242, 321), QStringLiteral("CINCO").leftJustified(80));
}

TEST_F(RemessaBradescoTest, ArquivoDaConfiguracaoPadraoIgualAoEsperado)
{
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.Carteira = QStringLiteral("09");
    const QByteArray bytes = vxremessa::MontarRemessa400(bradesco::Partes400(7));
    // ConferirRemessa returns an empty string when the bytes match the stored file. The remittance
    // number 7 and the fixed clock are part of what is compared.
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("237"), QStringLiteral("CNAB400"), bytes),
              QString());
    // Every record has 400 characters; accents gone where the writer removes
    // them, capitals everywhere.
    const QString texto = rtl::fromCp1252(bytes);
    EXPECT_TRUE(texto.contains(QStringLiteral("COMERCIO DE PECAS SAO JOAO LTDA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("SAO PAULO SP")));
    // Thirteen records between header and trailer, each of 400 characters plus the two of its line
    // break: 15 times 402 is 6030 bytes.
    EXPECT_EQ(bytes.size(), (13 + 2) * 402);
}

TEST_F(RemessaBradescoTest, TabelasDosRegistrosConferidas)
{
    // The count is asserted first, because a lookup that found no table would let the loop below
    // pass without checking anything.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"bradesco_237"}).size(), 4u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"bradesco_237"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ---- through the dispatch

class RemessaBradescoDespachoTest : public boletoteste::BoletoDbTest
{
};

TEST_F(RemessaBradescoDespachoTest, DespachoGravaOArquivoDoBradesco)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 10, 5), QTime(9, 30)));
    // The last remittance number stored in the row is 6, so the file must carry 7, which the
    // header check below reads as MX0000007.
    const int codigo =
        configPadrao(QStringLiteral("BRADESCO"),
                     {{QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("237")},
                      {QStringLiteral("CFB_OPT_LAYOUT"), QStringLiteral("CNAB400")},
                      {QStringLiteral("CFB_TITULO_CARTEIRA"), QStringLiteral("09")},
                      {QStringLiteral("CFB_FORMATONOMEREMESSA"), QStringLiteral("[SM]NNN.REM")},
                      {QStringLiteral("CFB_TITULO_ULTIMAREM"), 6}});
    // This fixture does not derive from the one above, so titles left in the global list have to
    // be cleared here.
    BolTitulos.Clear();
    TVXBolDados &d = BolTitulos[1];
    d.NumeroDocumento = QStringLiteral("1001");
    d.DataDocumento = QDate(2026, 10, 1);
    d.Vencimento = QDate(2026, 10, 30);
    d.Valor = rtl::Currency(150.0);
    d.Pagador.Nome = QString::fromUtf8("José da Silva");
    d.Pagador.CPFCNPJ = QStringLiteral("12345678909");

    const QString arquivo = dir->filePath(QStringLiteral("bradesco.rem"));
    ui::ModalAnswers respostas;
    // The answer runs while bol_remessa has its file dialog open. The path goes straight into the
    // name field when the dialog has one, and through selectFile otherwise.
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
    // mid() counts from 0, so 76 here is position 77 of the layout. The other offsets below are
    // one less than their positions too.
    EXPECT_EQ(l[0].mid(76, 11), QStringLiteral("237BRADESCO"));
    EXPECT_EQ(l[0].mid(108, 9), QStringLiteral("MX0000007"));
    EXPECT_EQ(l[1].mid(234, 13), QStringLiteral("JOSE DA SILVA"));
    // Eleven positions take in the number without its check digit.
    EXPECT_EQ(l[1].mid(70, 11), QStringLiteral("00000001001"));
}

} // namespace
