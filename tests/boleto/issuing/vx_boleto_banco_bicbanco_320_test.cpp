// The BICBANCO (320) CNAB 400 remittance writer: required settings, the
// "nosso número" with its digit, the carteira code, header, detail, second
// record and trailer field by field, the golden file of the standard
// configuration, the record tables, and the file written through the dispatch.
#include "boletofixture.h"
#include "remessateste.h"
#include "tabelas.h"
#include "vx_boleto_banco_bicbanco_320.h"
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

namespace bic = vx_boleto_banco_bicbanco_320;

// Tests that build a remittance from the globals BolConfig and BolTitulos and compare its fields
// with literal text. SetUp loads complete settings for the bank, slot adds titles, and a test then
// changes what it needs before linhas builds, decodes and splits the file. Since the writer reads
// the globals when it is called, a later change shows only after another call of linhas. The
// golden file test compares raw bytes instead, and the last test stores its settings in the
// database and reads back the file that bol_remessa wrote.
class RemessaBic320Test : public ::testing::Test
{
  protected:
    void SetUp() override { prepararBic320(); }
    void TearDown() override { BolTitulos.Clear(); }

    // Adds the three settings the other tests rely on. The modalidade 019 also enters the check
    // digit of the nosso número, so changing it changes the expected digits.
    static void prepararBic320()
    {
        remessateste::PrepararBanco(QStringLiteral("320"));
        BolConfig.Titulo.Carteira = QStringLiteral("09");
        BolConfig.Conta.Modalidade = QStringLiteral("019");
        BolConfig.Conta.CodTransmissao = QStringLiteral("1234567890");
    }

    // Fills title n and returns the stored entry by reference. The names are in mixed case and the
    // documents have punctuation; the expected lines show capitals and bare digits.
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
        d.Pagador.EndCompl = QStringLiteral("Sala 2");
        d.Pagador.EndBairro = QStringLiteral("Centro");
        d.Pagador.EndCidade = QStringLiteral("Fortaleza");
        d.Pagador.EndUF = QStringLiteral("CE");
        d.Pagador.EndCEP = QStringLiteral("60150-160");
        return d;
    }

    static QStringList linhas(int numeroRemessa = 7)
    {
        // Building, decoding and splitting happen in one step. Decoding from cp1252 gives one
        // character for each byte, so an accented letter does not move the fields after it.
        QStringList r =
            rtl::fromCp1252(vxremessa::MontarRemessa400(bic::Partes400(numeroRemessa))).split("\r\n");
        // Takes off the empty item after the last line break, so the size of the list is the
        // number of records.
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }

    // First and last position counted from 1, both included, so 395 to 400 is the six-digit
    // sequence.
    static QString campo(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

    // Fixes the date that the header writes as 160326.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

TEST_F(RemessaBic320Test, CamposObrigatoriosNaOrdemComAPrimeiraMensagem)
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
        {[](TVXBolConfig &c) { c.Conta.Conta.clear(); },
         "Erro: Preencha o número da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira = QStringLiteral(" "); },
         "Erro: Preencha a carteira da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Modalidade.clear(); },
         "Erro: Preencha a modalidade da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.CodTransmissao.clear(); },
         "Erro: Preencha o código de transmissão da conta do beneficiário nas configurações!"},
    };
    for (const auto &c : casos) {
        // Restores the settings that the previous row cleared; without it the earlier gap would be
        // reported again.
        prepararBic320();
        // The transmission code, checked last, is missing too: only the first message shows.
        BolConfig.Conta.CodTransmissao.clear();
        c.limpar(BolConfig);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_FALSE(bic::CamposObrigatorios());
        // Exactly one message: the check stops at the first gap, although the transmission code is
        // missing as well. In the last row that code is the only gap.
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
    }
    prepararBic320();
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_TRUE(bic::CamposObrigatorios());
    EXPECT_TRUE(mensagens.isEmpty());
}

// The digit covers the modalidade and the number in six digits, with weights 2 to 9 from the
// right. For 019000045: 5 x 2 + 4 x 3 + 9 x 8 + 1 x 9 = 103, remainder 4, digit 11 - 4 = 7.
// Remainders 0 and 1 have no such digit and give 1 and 0.
TEST_F(RemessaBic320Test, NossoNumeroComDigitoSobreModalidadeENumero)
{
    const struct
    {
        const char *numero;
        const char *nossoNumero;
    } casos[] = {
        {"45", "0000457"},   // 019000045: remainder 4
        {"9", "0000091"},    // remainder 0 gives 1
        {"3", "0000031"},    // remainder 10 gives 1
        {"4", "0000040"},    // remainder 1 gives 0
        {" 12 ", "0000121"}, // trimmed; remainder 0
    };
    for (const auto &c : casos)
        EXPECT_EQ(bic::GetNossoNumero(QString::fromLatin1(c.numero)), QString::fromLatin1(c.nossoNumero))
            << c.numero;
}

TEST_F(RemessaBic320Test, QuatroRegistrosComProtestoDeDezDias)
{
    BolConfig.Titulo.DataProtesto = 10;
    BolConfig.Titulo.ValorMulta = 2.5;
    BolConfig.Titulo.ValorJuros = 0.15;
    BolConfig.Titulo.EspecieDoc = QStringLiteral("NP");
    slot(1, QStringLiteral("45"));
    const QStringList l = linhas(7);
    // One title gives four records: header, detail, second record and trailer.
    ASSERT_EQ(l.size(), 4);
    QStringList sequencias;
    for (const QString &r : l)
        sequencias << campo(r, 395, 400);
    // The sequence runs through all four records without starting again at the second record of
    // the title.
    EXPECT_EQ(sequencias, (QStringList{"000001", "000002", "000003", "000004"}));

    const QString &h = l[0];
    // The transmission code stands at 27 to 36 and the modalidade at 44 to 46.
    EXPECT_EQ(campo(h, 1, 46), QStringLiteral("01REMESSA02COBRANCA       1234567890       019"));
    EXPECT_EQ(campo(h, 47, 76), QStringLiteral("INFORMÁTICA EXEMPLO LTDA").rightJustified(30));
    // The run date is at 95 to 100, and the 7 passed to linhas closes the field as seven digits at
    // 109 to 115.
    EXPECT_EQ(campo(h, 77, 115), QStringLiteral("320BICBANCO       16032601600BPI0000007"));

    const QString &d = l[1];
    EXPECT_EQ(campo(d, 1, 28), QStringLiteral("1"
                                              "02"
                                              "011222333000181"
                                              "1234567890"));
    // A zero comes before the seven characters of the nosso número, so 45 is found as 00000457.
    EXPECT_EQ(campo(d, 63, 70), QStringLiteral("0"
                                               "0000457"));
    // The carteira 09 is written as 4 here, followed by 01, the document number in ten characters
    // and the due date.
    EXPECT_EQ(campo(d, 108, 126), QStringLiteral("4"
                                                 "01"
                                                 "45        "
                                                 "100426"));
    // The value 123.45 in cents, the bank, and 02 for the species NP; 0700 at the end are the two
    // instructions.
    EXPECT_EQ(campo(d, 127, 160), QStringLiteral("0000000012345"
                                                 "320"
                                                 "00900"
                                                 "02"
                                                 "N"
                                                 "010326"
                                                 "0700"));
    // The payer is a person, 01, and the CPF of 11 digits is filled with zeros to 15.
    EXPECT_EQ(campo(d, 219, 235), QStringLiteral("01"
                                                 "000012345678909"));
    // Street, number and complement are joined into 40 characters; the district has 12, the CEP 8,
    // the city 15 and the state 2.
    EXPECT_EQ(campo(d, 276, 352), QStringLiteral("RUA DAS FLORES 100 SALA 2").leftJustified(40) +
                                      QStringLiteral("CENTRO      60150160FORTALEZA      CE"));
    // DATAJUROS 0: the fine from the day after the due date.
    EXPECT_EQ(campo(d, 353, 372), QStringLiteral("2"
                                                 "110426"
                                                 "0000000000250"));
    // The ten days of DataProtesto take 392 and 393.
    EXPECT_EQ(campo(d, 392, 394), QStringLiteral("10"
                                                 "9"));

    const QString &s = l[2];
    EXPECT_EQ(campo(s, 1, 28), QStringLiteral("202011222333000181"
                                              "1234567890"));
    // Repeats the number of the detail, which ties the second record to its title.
    EXPECT_EQ(campo(s, 63, 70), QStringLiteral("00000457"));
    EXPECT_EQ(campo(s, 108, 164), QString::fromUtf8("JOSÉ DA SILVA").leftJustified(40) +
                                      QStringLiteral("  ") + QString(15, QLatin1Char('0')));
    EXPECT_EQ(campo(s, 165, 394), QString(230, QLatin1Char(' ')));
    // The trailer carries no total: a 9, blanks, and the sequence number, which is also the number
    // of records.
    EXPECT_EQ(l[3], QStringLiteral("9") + QString(393, QLatin1Char(' ')) + QStringLiteral("000004"));
}

TEST_F(RemessaBic320Test, InstrucoesSemProtestoDataDaMultaECarteira)
{
    BolConfig.Titulo.Instrucao1 = QStringLiteral("3");
    BolConfig.Titulo.Instrucao2 = QStringLiteral("4");
    BolConfig.Titulo.DataJuros = 3;
    BolConfig.Titulo.Carteira = QStringLiteral("9");
    slot(1, QStringLiteral("1"));
    QString d = linhas()[1];
    // A carteira of one character is written as it is, unlike 09, which becomes 4.
    EXPECT_EQ(campo(d, 108, 108), QStringLiteral("9"));
    // Instructions given as single digits are padded to two.
    EXPECT_EQ(campo(d, 157, 160), QStringLiteral("0304"));
    // DataJuros 3 is counted from the due date, 10/04 + 3 = 13/04, where 0 gave the following day.
    EXPECT_EQ(campo(d, 353, 359), QStringLiteral("3"
                                                 "130426"));
    // Without protest days the field is blank, not 00.
    EXPECT_EQ(campo(d, 392, 393), QStringLiteral("  "));

    // A carteira that is not one character at 108 stops the run.
    BolConfig.Titulo.Carteira = QStringLiteral("17");
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    // The abort comes after the message, so both are checked: the exception type here and the
    // collected text below.
    EXPECT_THROW(linhas(), rtl::EAbort);
    // A fatal check, because the next line reads the first message and an empty list has none.
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(
        mensagens[0].startsWith(QStringLiteral("Erro: Carteira \"17\" não serve à remessa do BICBANCO")))
        << mensagens[0].toStdString();
}

// The settings and the fixed titles must be in place before the parts are built, as the writer
// reads them at that moment.
TEST_F(RemessaBic320Test, ArquivoDaConfiguracaoPadraoIgualAoEsperado)
{
    BolConfig.Titulo.DataProtesto = 10;
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.ValorDesconto = 1.5;
    BolConfig.Titulo.DataDesconto = 5;
    remessateste::SlotsDosTitulosFixos();
    const QByteArray bytes = vxremessa::MontarRemessa400(bic::Partes400(7));
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("320"), QStringLiteral("CNAB400"), bytes),
              QString());
    // Thirteen titles with two records each, plus header and trailer, are 28 records of 400 bytes
    // and a two-byte line break: 28 x 402 = 11256.
    EXPECT_EQ(bytes.size(), (2 * 13 + 2) * 402);
}

TEST_F(RemessaBic320Test, TabelasDosRegistrosConferidas)
{
    // Guards the loop below, which would succeed on an empty list without checking a table.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"bicbanco_320"}).size(), 4u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"bicbanco_320"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ---- through the dispatch

class RemessaBic320DespachoTest : public boletoteste::BoletoDbTest
{
};

TEST_F(RemessaBic320DespachoTest, DespachoGravaOArquivoDoBicERecusaCnab240)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 10, 5), QTime(9, 30)));
    // The settings go into the database instead of BolConfig, and bol_remessa receives only the
    // code of that configuration.
    const int codigo =
        configPadrao(QStringLiteral("BICBANCO"),
                     {{QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("320")},
                      {QStringLiteral("CFB_OPT_LAYOUT"), QStringLiteral("CNAB400")},
                      {QStringLiteral("CFB_TITULO_CARTEIRA"), QStringLiteral("09")},
                      {QStringLiteral("CFB_CONTA_MODALIDADE"), QStringLiteral("019")},
                      {QStringLiteral("CFB_CONTA_CODTRANSMISSAO"), QStringLiteral("1234567890")},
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

    const QString arquivo = dir->filePath(QStringLiteral("bic.rem"));
    ui::ModalAnswers respostas;
    // Stands in for the user in the save dialog: it puts the full path in the name field, or
    // selects the file when that field is not found, and accepts.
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
    // The closing notice is the only message allowed; a warning or error on the way would make the
    // list longer.
    EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"});
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList l = rtl::fromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 5); // header, detail, second record, trailer and the final break
    EXPECT_EQ(l[0].mid(76, 11), QStringLiteral("320BICBANCO"));
    // The last remittance stored is 6, so this one is number 7.
    EXPECT_EQ(l[0].mid(108, 7), QStringLiteral("0000007"));
    // Index 63 is position 64: the number in six digits, without the zero before it and the check
    // digit after it.
    EXPECT_EQ(l[1].mid(63, 6), QStringLiteral("001001"));
    EXPECT_EQ(l[2].left(1), QStringLiteral("2"));
}

} // namespace
