// The Banco do Nordeste (004) CNAB 400 remittance writer: required settings,
// the "nosso número" with its digit, the fine, the carteira, header, detail
// and trailer field by field, the golden file of the standard configuration,
// the record tables, and the file written through the dispatch.
#include "boletofixture.h"
#include "remessateste.h"
#include "tabelas.h"
#include "vx_boleto_banco_nordeste_004.h"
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

namespace nordeste = vx_boleto_banco_nordeste_004;

// Builds 004 remittances in memory and compares them column by column. SetUp fills the shared
// BolConfig, a test changes the settings it is about and puts titles in BolTitulos, and linhas()
// turns both into decoded lines that campo() cuts by position. Both globals outlive a test, so
// SetUp prepares the bank again and TearDown empties the titles; a slot left behind would add a
// detail line and shift the sequence numbers of the next test. The dispatch test at the end goes
// through a stored configuration and a real file instead.
class RemessaNordeste004Test : public ::testing::Test
{
  protected:
    void SetUp() override { remessateste::PrepararBanco(QStringLiteral("004")); }
    void TearDown() override { BolTitulos.Clear(); }

    // Fills title n with a complete payer and returns the live entry, so a test can still change
    // it before linhas() runs. The CPF and CEP carry punctuation and the texts are in mixed case
    // on purpose: the expected columns hold bare digits and capitals.
    static TVXBolDados &slot(int n, const QString &numero)
    {
        TVXBolDados &d = BolTitulos[n];
        d.NumeroDocumento = numero;
        d.DataDocumento = QDate(2026, 3, 1);
        d.Vencimento = QDate(2026, 4, 10);
        d.Valor = rtl::Currency(123.45);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("123.456.789-09");
        d.Pagador.EndRua = QStringLiteral("Avenida Santos Dumont");
        d.Pagador.EndNumero = QStringLiteral("1500");
        d.Pagador.EndCompl = QStringLiteral("Loja 3");
        d.Pagador.EndBairro = QStringLiteral("Aldeota");
        d.Pagador.EndCidade = QStringLiteral("Fortaleza");
        d.Pagador.EndUF = QStringLiteral("CE");
        d.Pagador.EndCEP = QStringLiteral("60150-160");
        return d;
    }

    // The bytes are decoded from cp1252 before the split, so one byte is one character and an
    // accented letter does not move the columns after it. The file ends in a line break, which
    // leaves an empty last element; it is checked and removed, so the size of the result is the
    // number of records.
    static QStringList linhas(int numeroRemessa = 7)
    {
        QStringList r =
            rtl::fromCp1252(vxremessa::MontarRemessa400(nordeste::Partes400(numeroRemessa))).split("\r\n");
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }

    // Positions count from 1 and both ends are included, as in a CNAB layout: campo(l, 32, 33) is
    // mid(31, 2).
    static QString campo(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

    // Holds the date still at 16 March 2026, which the header must show as 160326. As a member it
    // is in place before SetUp runs and lasts until the test is over.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

TEST_F(RemessaNordeste004Test, CamposObrigatoriosNaOrdemComAPrimeiraMensagem)
{
    const struct
    {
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
    };
    for (const auto &c : casos) {
        // Restores what the previous case blanked; without it the earlier gap would remain and its
        // message would come first again.
        remessateste::PrepararBanco(QStringLiteral("004"));
        // The account digit, checked last, is missing too: only the first message shows.
        BolConfig.Conta.ContaDV.clear();
        // Runs after the digit was cleared, so the last case replaces the empty digit with a blank
        // one and shows that blanks count as missing too.
        c.limpar(BolConfig);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_FALSE(nordeste::CamposObrigatorios());
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
    }
    // With nothing removed the check must return true and stay silent, which also proves that the
    // prepared settings are complete for this bank.
    remessateste::PrepararBanco(QStringLiteral("004"));
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_TRUE(nordeste::CamposObrigatorios());
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(RemessaNordeste004Test, NossoNumeroDeSeteCaracteresEDigito)
{
    // The number is padded or cut to seven characters, then weighted from the right starting at 2.
    // For 1234567 the sum is 14+18+20+20+18+14+8 = 112, remainder 2 by 11, digit 9. Remainders 0
    // and 1 both end in digit 0.
    const struct
    {
        const char *numero;
        const char *nossoNumero;
    } casos[] = {
        {"123", "00001236"},       // 3x2 + 2x3 + 1x4 = 16, remainder 5
        {"123456789", "12345679"}, // only 1234567: remainder 2
        {"6", "00000060"},         // remainder 1 gives 0
        {"14", "00000140"},        // remainder 0 gives 0
    };
    for (const auto &c : casos)
        EXPECT_EQ(nordeste::GetNossoNumero(QString::fromLatin1(c.numero)), QString::fromLatin1(c.nossoNumero))
            << c.numero;
}

TEST_F(RemessaNordeste004Test, HeaderDetalheETrailerCampoACampo)
{
    // These values are picked so that each leaves a visible trace: 2.5 tests the rounding of the
    // fine, 10 % of 123.45 falls on half a cent, and the cleared characteristic leads to carteira
    // I.
    BolConfig.Titulo.ValorMulta = 2.5;
    BolConfig.Titulo.DataProtesto = 5;
    BolConfig.Titulo.ValorJuros = 0.15;
    BolConfig.Titulo.ValorDesconto = 10;
    BolConfig.Titulo.DataDesconto = 3;
    BolConfig.Titulo.EspecieDoc = QStringLiteral("OU");
    BolConfig.Conta.CaracTitulo.clear();
    slot(1, QStringLiteral("123456789"));
    const QStringList l = linhas(7);
    ASSERT_EQ(l.size(), 3);
    const QString &h = l[0];
    // After the 26 fixed characters come agency 1234, two zeros, the account in seven digits and
    // its check digit, then six blanks.
    EXPECT_EQ(campo(h, 1, 46), QStringLiteral("01REMESSA01COBRANCA       12340000123456      "));
    // The beneficiary's name is aligned to the right, unlike the document number and address in
    // the detail, which are aligned to the left.
    EXPECT_EQ(campo(h, 47, 76), QStringLiteral("INFORMÁTICA EXEMPLO LTDA").rightJustified(30));
    EXPECT_EQ(campo(h, 77, 100), QStringLiteral("004B. DO NORDESTE 160326"));
    // No remittance number.
    EXPECT_EQ(campo(h, 101, 400), QString(294, QLatin1Char(' ')) + QStringLiteral("000001"));

    const QString &d = l[1];
    // Columns 18 to 31 repeat the header's agency and account. Columns 32 and 33 hold the fine as
    // a whole percentage, so 2.5 becomes 02.
    EXPECT_EQ(campo(d, 1, 37), QStringLiteral("1") + QString(16, QLatin1Char(' ')) +
                                   QStringLiteral("1234"
                                                  "00"
                                                  "0012345"
                                                  "6"
                                                  "02"
                                                  "    "));
    EXPECT_EQ(campo(d, 38, 70), QStringLiteral("123456789").leftJustified(25) + QStringLiteral("12345679"));
    EXPECT_EQ(campo(d, 71, 110), QString(29, QLatin1Char('0')) + QString(8, QLatin1Char(' ')) +
                                     QStringLiteral("I"
                                                    "01"));
    // In order: document number, due date, value in cents, fixed filling, document type (OU gives
    // 19), acceptance, issue date and two instructions. With a protest term of 5 days the
    // instructions become 06 and the days, 05.
    EXPECT_EQ(campo(d, 111, 160), QStringLiteral("123456789 "
                                                 "100426"
                                                 "0000000012345"
                                                 "000"
                                                 "0000 "
                                                 "19"
                                                 "N"
                                                 "010326"
                                                 "06"
                                                 "05"));
    // The discount limit is the due date less 3 days, 10 April to 7 April. The discount is 10 % of
    // 123.45 = 12.345, written as 12.34: the half cent does not go up.
    EXPECT_EQ(campo(d, 161, 192), QStringLiteral("0000000000015"
                                                 "070426"
                                                 "0000000001234"));
    EXPECT_EQ(campo(d, 193, 234), QString(26, QLatin1Char('0')) + QStringLiteral("01"
                                                                                 "00012345678909"));
    // Street and number share 40 columns, followed by the complement in 12, the CEP in 8, the city
    // in 15 and the state in 2. The bairro has no place in this range.
    EXPECT_EQ(campo(d, 275, 351), QStringLiteral("AVENIDA SANTOS DUMONT 1500").leftJustified(40) +
                                      QStringLiteral("LOJA 3      60150160FORTALEZA      CE"));
    EXPECT_EQ(campo(d, 352, 400),
              QString::fromUtf8("NÃO RECEBER APÓS 30 DIAS DO VENCIMENTO").leftJustified(40) +
                  QStringLiteral("99"
                                 "0"
                                 "000002"));
    EXPECT_EQ(l[2], QStringLiteral("9") + QString(393, QLatin1Char(' ')) + QStringLiteral("000003"));
}

TEST_F(RemessaNordeste004Test, MultaArredondadaECarteiraPelaCaracteristica)
{
    slot(1, QStringLiteral("1"));
    const struct
    {
        double multa;
        const char *texto;
    } multas[] = {{2.5, "02"}, {3.5, "04"}, {2.51, "03"}, {0, "00"}};
    // An exact half goes to the even neighbour: 2.5 gives 02 but 3.5 gives 04, while 2.51 is past
    // the half and gives 03. Ordinary rounding up would turn the first into 03.
    for (const auto &m : multas) {
        BolConfig.Titulo.ValorMulta = m.multa;
        EXPECT_EQ(campo(linhas()[1], 32, 33), QString::fromLatin1(m.texto)) << m.multa;
    }

    const struct
    {
        const char *carac;
        bool bancoEmite;
        const char *carteira;
    } carteiras[] = {{"0", true, "1"}, {"0", false, "4"}, {"1", true, "2"},  {"1", false, "5"},
                     {"", true, "I"},  {"2", false, "I"}, {"01", false, "4"}};
    for (const auto &c : carteiras) {
        BolConfig.Conta.CaracTitulo = QString::fromLatin1(c.carac);
        BolConfig.Conta.BancoEmite = c.bancoEmite;
        EXPECT_EQ(campo(linhas()[1], 108, 108), QString::fromLatin1(c.carteira)) << c.carac << c.bancoEmite;
    }

    // Instructions when there is no protest; a protest term of three digits stops the run.
    BolConfig.Titulo.Instrucao1 = QStringLiteral("9");
    BolConfig.Titulo.Instrucao2 = QStringLiteral("15");
    EXPECT_EQ(campo(linhas()[1], 157, 160), QStringLiteral("0915"));
    BolConfig.Titulo.DataProtesto = 120;
    // The collector has to be ready before linhas() is called, because the message appears while
    // the records are being built, ahead of the EAbort.
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_THROW(linhas(), rtl::EAbort);
    EXPECT_EQ(mensagens.size(), 1);
}

TEST_F(RemessaNordeste004Test, ArquivoDaConfiguracaoPadraoIgualAoEsperado)
{
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataProtesto = 5;
    BolConfig.Titulo.ValorDesconto = 1.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Conta.CaracTitulo = QStringLiteral("0");
    // Supplies the 13 titles behind the size checked below. The settings above must be in place
    // before the file is built, since they are read at that moment.
    remessateste::SlotsDosTitulosFixos();
    const QByteArray bytes = vxremessa::MontarRemessa400(nordeste::Partes400(7));
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("004"), QStringLiteral("CNAB400"), bytes),
              QString());
    // 13 details plus header and trailer, each 400 columns and the two bytes of CR LF.
    EXPECT_EQ(bytes.size(), (13 + 2) * 402);
}

TEST_F(RemessaNordeste004Test, TabelasDosRegistrosConferidas)
{
    // The count comes first because a lookup that found no table would let the loop below pass
    // without checking anything.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"nordeste_004"}).size(), 3u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"nordeste_004"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ---- through the dispatch

class RemessaNordeste004DespachoTest : public boletoteste::BoletoDbTest
{
};

TEST_F(RemessaNordeste004DespachoTest, DespachoGravaOArquivoDoNordeste)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 10, 5), QTime(9, 30)));
    // The dispatch is given only this code, so bank and layout have to come from the stored
    // configuration and not from values assigned to BolConfig.
    const int codigo =
        configPadrao(QStringLiteral("NORDESTE"),
                     {{QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("004")},
                      {QStringLiteral("CFB_OPT_LAYOUT"), QStringLiteral("CNAB400")},
                      {QStringLiteral("CFB_FORMATONOMEREMESSA"), QStringLiteral("[SM]NNN.REM")},
                      {QStringLiteral("CFB_TITULO_ULTIMAREM"), 6}});
    BolTitulos.Clear();
    TVXBolDados &d = BolTitulos[1];
    d.NumeroDocumento = QStringLiteral("1001");
    d.DataDocumento = QDate(2026, 10, 1);
    d.Vencimento = QDate(2026, 10, 30);
    d.Valor = rtl::Currency(150.0);
    d.Pagador.Nome = QString::fromUtf8("José da Silva");
    d.Pagador.CPFCNPJ = QStringLiteral("12345678909");

    const QString arquivo = dir->filePath(QStringLiteral("nordeste.rem"));
    ui::ModalAnswers respostas;
    // Stands in for the user at the save dialog. The captured path and directory must stay alive
    // until bol_remessa returns, as the answer is given during that call.
    respostas.add(QStringLiteral("QFileDialog"), [&](QDialog &dlg) {
        auto &fd = static_cast<QFileDialog &>(dlg);
        fd.setDirectory(dir->path());
        // Writes the full path straight into the name box when the dialog has one under this
        // object name; otherwise selectFile sets it.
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
    EXPECT_EQ(l[0].mid(76, 17), QStringLiteral("004B. DO NORDESTE"));
    // mid counts from 0, so this is columns 63 to 70. For 1001 the sum is 1x2 + 1x5 = 7, digit 4,
    // hence 00010014.
    EXPECT_EQ(l[1].mid(62, 8), nordeste::GetNossoNumero(QStringLiteral("1001")));
}

} // namespace
