// The Caixa (104) CNAB 240 remittance writer: required settings, the
// "nosso número" of carteiras RG and SR and the refusal of any other, every
// record field by field, the batch trailer's title count and total, the
// golden file of the standard configuration, the record tables, and the file
// written through the remittance dispatch (which refuses CNAB 400).
#include "boletofixture.h"
#include "remessateste.h"
#include "tabelas.h"
#include "vx_boleto_banco_caixa_104.h"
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
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

namespace caixa = vx_boleto_banco_caixa_104;

// Takes the settings that PrepararBanco lays down for bank 104 and overrides what this bank's
// tests depend on. Code and digit are kept apart (123456 and 7), because the records carry the
// code without its digit.
void prepararCaixa104()
{
    remessateste::PrepararBanco(QStringLiteral("104"), QStringLiteral("CNAB240"));
    BolConfig.Titulo.Carteira = QStringLiteral("RG");
    BolConfig.Conta.Codigo = QStringLiteral("123456");
    BolConfig.Conta.CodigoDV = QStringLiteral("7");
}

// The writer reads its input from the globals BolConfig and BolTitulos, so the fixture rebuilds
// the first before a test and empties the second after it. Titles left behind would add records to
// the next test's file.
class RemessaCaixa104Test : public ::testing::Test
{
  protected:
    void SetUp() override { prepararCaixa104(); }
    void TearDown() override { BolTitulos.Clear(); }

    // Fills slot n of the global list and returns it by reference, so a test can change one field
    // in the same statement. The CPF and CEP carry punctuation on purpose: the Q record is
    // expected to hold digits alone.
    static TVXBolDados &slot(int n, const QString &numero, double valor = 123.45)
    {
        TVXBolDados &d = BolTitulos[n];
        d.NumeroDocumento = numero;
        d.DataDocumento = QDate(2026, 3, 1);
        d.Vencimento = QDate(2026, 4, 10);
        d.Valor = rtl::Currency(valor);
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

    // Builds the remittance in memory from the current globals, without touching the disk.
    // Decoding from cp1252 before splitting makes an accented letter one character, so string
    // indexes match record columns.
    static QStringList linhas(int numeroRemessa = 7)
    {
        QStringList r =
            rtl::fromCp1252(vxremessa::MontarRemessa240(caixa::Partes240(numeroRemessa))).split("\r\n");
        // The file ends in a line break, so split leaves an empty last piece; dropping it makes
        // the list size equal the number of records.
        r.removeLast();
        return r;
    }

    // Cuts a field by its layout columns, counted from 1 with both ends included. pos(h, 18, 52)
    // becomes mid(17, 35).
    static QString pos(const QString &linha, int inicio, int fim)
    {
        return linha.mid(inicio - 1, fim - inicio + 1);
    }
};

TEST_F(RemessaCaixa104Test, CamposObrigatoriosNaOrdemComAPrimeiraMensagem)
{
    // The cases follow the order in which the settings are checked. Some use blanks instead of an
    // empty text, so a setting made of spaces has to count as missing too.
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
        {[](TVXBolConfig &c) { c.Conta.AgenciaDV = QStringLiteral(" "); },
         "Erro: Preencha o DV (dígito verificador) da agência do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) {
             // Both parts go, since a digit left alone would satisfy the check.
             c.Conta.Codigo.clear();
             c.Conta.CodigoDV.clear();
         },
         "Erro: Preencha código do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira.clear(); },
         "Erro: Preencha a carteira da conta do beneficiário nas configurações!"},
    };
    for (const auto &c : casos) {
        // The previous case left a setting blank in the global configuration; without this reset
        // its message would come up again in place of the expected one.
        prepararCaixa104();
        // The carteira, checked last, is missing too: only the first message shows.
        BolConfig.Titulo.Carteira.clear();
        c.limpar(BolConfig);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        // The collector has to be in place before the call that shows the message; the list is
        // compared afterwards.
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_FALSE(caixa::CamposObrigatorios());
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
    }
    // The code alone or its digit alone is enough.
    prepararCaixa104();
    BolConfig.Conta.Codigo.clear();
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_TRUE(caixa::CamposObrigatorios());
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(RemessaCaixa104Test, NossoNumeroDasCarteirasECarteiraInvalidaSemArquivo)
{
    // The result has 17 digits: 14 for RG or 24 for SR, then the number's digits padded with zeros
    // to 15. So "123" under RG gives 14 followed by 000000000000123, and an empty number gives
    // fifteen zeros.
    const struct
    {
        const char *numero;
        const char *carteira;
        const char *esperado;
    } casos[] = {
        {"123", "RG", "14000000000000123"},
        {"123", "SR", "24000000000000123"},
        {"NF-12A3", "RG", "14000000000000123"},          // only the digits count
        {"1234567890123456", "SR", "24123456789012345"}, // 16 digits keep the first 15
        {"", "RG", "14000000000000000"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(caixa::formata_nossonumero(QString::fromLatin1(c.numero), QString::fromLatin1(c.carteira)),
                  QString::fromLatin1(c.esperado))
            << c.numero;
    slot(1, QStringLiteral("123"));
    // Three zeros in front of the 17 digits fill the 20 columns of the P record's field.
    EXPECT_EQ(caixa::GetNossoNumero(1), QStringLiteral("00014000000000000123"));
    // Title 1 stays as it is: the prefix moves from 14 to 24 because the carteira is read from
    // BolConfig at the time of the call.
    BolConfig.Titulo.Carteira = QStringLiteral("SR");
    EXPECT_EQ(caixa::GetNossoNumero(1), QStringLiteral("00024000000000000123"));

    // "CS" (or "rg", compared as stored) stops the run with the message and no file.
    for (const char *carteira : {"CS", "rg"}) {
        // Title 1 is still in the list here, and that matters: the refusal comes while its number
        // is being formatted.
        BolConfig.Titulo.Carteira = QString::fromLatin1(carteira);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        // A fresh folder for each carteira, so the check that no file exists cannot be misled by
        // the other pass.
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("caixa.rem"));
        EXPECT_THROW(caixa::GeraRemessa240(arquivo, 1), rtl::EAbort);
        EXPECT_EQ(mensagens,
                  QStringList{QString::fromUtf8("Erro: Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\"")});
        EXPECT_FALSE(QFile::exists(arquivo));
    }
    // An empty list writes the file without formatting any number.
    BolTitulos.Clear();
    // BolConfig still holds the refused "rg" from the loop, yet the build goes through because no
    // title asks for a number.
    const QStringList vazio = linhas();
    // What remains without titles is the file header, batch header, batch trailer and file
    // trailer.
    ASSERT_EQ(vazio.size(), 4);
    // Columns 18 to 23 count the batch's records, its header and trailer included, hence 000002.
    // The title count (6 digits) and the total (17 digits) follow, both zero.
    EXPECT_EQ(pos(vazio[2], 18, 46), QStringLiteral("00000200000000000000000000000"));
    EXPECT_EQ(pos(vazio[3], 24, 29), QStringLiteral("000004"));
}

TEST_F(RemessaCaixa104Test, RegistrosCampoACampoETotaisDoLote)
{
    // The header and the batch header carry the current date, so the clock is fixed while the file
    // is built.
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15)));
    slot(1, QStringLiteral("123"), 100.0);
    // Slot 2 is skipped deliberately: a gap in the list must produce no records. The CNPJ
    // exercises the other document type in this title's Q record.
    slot(3, QStringLiteral("124"), 50.5).Pagador.CPFCNPJ = QStringLiteral("11.222.333/0001-81");
    const QStringList l = linhas(7);
    // Two titles of three records (P, Q and R) plus two headers and two trailers.
    ASSERT_EQ(l.size(), 10);
    for (const QString &r : l)
        EXPECT_EQ(r.size(), 240);

    const QString &h = l[0];
    EXPECT_EQ(pos(h, 1, 17), QStringLiteral("10400000         "));
    // Type 2 marks a CNPJ, followed here by its 14 digits. Twenty zeros complete the columns up to
    // 52.
    EXPECT_EQ(pos(h, 18, 52), QStringLiteral("211222333000181") + QString(20, QLatin1Char('0')));
    // The agency takes five digits and its check digit one (01234 and 5), then comes the code
    // 123456. Zeros follow it, not the configured digit 7.
    EXPECT_EQ(pos(h, 53, 72), QStringLiteral("01234512345600000000"));
    EXPECT_EQ(pos(h, 73, 102), QString::fromUtf8("Informática Exemplo Ltda").leftJustified(30));
    EXPECT_EQ(pos(h, 103, 132), QStringLiteral("CAIXA ECONOMICA FEDERAL").leftJustified(30));
    // After the leading 1 come the date 16032026, the time 083015 and the remittance number in six
    // digits, 000007.
    EXPECT_EQ(pos(h, 143, 171), QStringLiteral("11603202608301500000705000000"));
    EXPECT_EQ(pos(h, 192, 211), QStringLiteral("REMESSA-PRODUCAO").leftJustified(20));

    const QString &lote = l[1];
    // The document has 15 digits in this record against 14 in the file header, so the slice ends
    // on its padding zero and the next one starts at column 20 with the CNPJ itself.
    EXPECT_EQ(pos(lote, 1, 19), QStringLiteral("10400011R0100030 20"));
    EXPECT_EQ(pos(lote, 20, 73), QStringLiteral("11222333000181123456") + QString(14, QLatin1Char('0')) +
                                     QStringLiteral("012345123456") + QString(8, QLatin1Char('0')));
    // The remittance number is wider here than in the file header: eight digits, then the date.
    EXPECT_EQ(pos(lote, 184, 207), QStringLiteral("000000071603202600000000"));

    const QString &p = l[2];
    EXPECT_EQ(pos(p, 1, 37), QStringLiteral("1040001300001P 0101234512345600000000"));
    // Columns 38 to 57 hold the 20-digit nosso número and the last five hold one-digit codes. The
    // final "20" is the pair that changes to "11" when BancoEmite is on.
    EXPECT_EQ(pos(p, 38, 62), QStringLiteral("0001400000000000012311220"));
    EXPECT_EQ(pos(p, 63, 77), QStringLiteral("123").leftJustified(15));
    // Due date, then the value in cents over 15 digits: 100.00 becomes 000000000010000. Six zeros
    // close the slice.
    EXPECT_EQ(pos(p, 78, 106), QStringLiteral("10042026000000000010000000000"));
    EXPECT_EQ(pos(p, 107, 117), QStringLiteral("02N01032026"));
    // Code 3 with a zero date and value is how a title without interest comes out; the discount
    // fields after it are zero as well.
    EXPECT_EQ(pos(p, 118, 165),
              QStringLiteral("3000000000000000000000000000") + QString(20, QLatin1Char('0')));
    EXPECT_EQ(pos(p, 196, 220), QStringLiteral("123").leftJustified(25));
    // No protest and no write-off.
    EXPECT_EQ(pos(p, 221, 240), QStringLiteral("3002000090000000000 "));

    const QString &q = l[3];
    // The record number runs on from the P record. The CPF is type 1 and loses its punctuation,
    // then is padded to 15 digits.
    EXPECT_EQ(pos(q, 9, 33), QStringLiteral("00002Q 011000012345678909"));
    EXPECT_EQ(pos(q, 34, 73), QString::fromUtf8("José da Silva").leftJustified(40));
    EXPECT_EQ(pos(q, 74, 113), QStringLiteral("Rua das Flores 100").leftJustified(40));
    // Bairro and city are padded to 15 columns each, with the eight digits of the CEP between them
    // and the UF at the end.
    EXPECT_EQ(pos(q, 114, 153),
              QStringLiteral("Centro         01001000") + QString::fromUtf8("São Paulo      SP"));
    EXPECT_EQ(pos(q, 154, 212), QStringLiteral("0") + QString(15, QLatin1Char('0')) +
                                    QString(40, QLatin1Char(' ')) + QStringLiteral("000"));
    // l[6] is the Q record of the second title. The 2 is the CNPJ type and the 0 the padding
    // before its 14 digits.
    EXPECT_EQ(pos(l[6], 18, 19), QStringLiteral("20"));

    const QString &r = l[4];
    EXPECT_EQ(pos(r, 9, 18), QStringLiteral("00003R 010"));
    // Without a fine the code, date and value are all zeros: 1 + 8 + 15 columns.
    EXPECT_EQ(pos(r, 66, 89), QString(24, QLatin1Char('0')));

    // Two titles of 100.00 and 50.50.
    EXPECT_EQ(pos(l[8], 1, 46), QStringLiteral("10400015         00000800000200000000000015050"));
    EXPECT_EQ(pos(l[8], 47, 92), QString(46, QLatin1Char('0')));
    // One batch and ten records, the two file records counted along with the batch's eight.
    EXPECT_EQ(pos(l[9], 1, 29), QStringLiteral("10499999         000001000010"));
}

TEST_F(RemessaCaixa104Test, JurosDescontoMultaProtestoBaixaEEmissaoPeloBanco)
{
    TVXBolConfig &c = BolConfig;
    c.Conta.BancoEmite = true;
    c.Titulo.ValorJuros = 2;
    c.Titulo.DataJuros = 1;
    c.Titulo.ValorMulta = 2.5;
    c.Titulo.ValorDesconto = 10;
    c.Titulo.DataDesconto = 5;
    c.Titulo.DataProtesto = 30;
    c.Titulo.DataBaixa = 120;
    c.Titulo.Aceite = QStringLiteral("0");
    c.Titulo.EspecieDoc = QStringLiteral("NP");
    slot(1, QStringLiteral("55"), 200.0);
    // This title's own discount must win over the 10 set in the configuration.
    slot(2, QStringLiteral("56"), 200.0).ValorDesconto = rtl::Currency(3.0);
    const QStringList l = linhas();
    const QString &p = l[2];
    EXPECT_EQ(pos(p, 61, 62), QStringLiteral("11"));
    // NP is the twelfth species of the list, and Aceite "0" turns the N of the standard
    // configuration into an A.
    EXPECT_EQ(pos(p, 107, 109), QStringLiteral("12A"));
    // Code 2, dated one day after the due date of 10/04/2026 because DataJuros is 1.
    EXPECT_EQ(pos(p, 118, 126), QStringLiteral("211042026"));
    // The discount date counts backwards: five days before 10/04/2026 is 05/04/2026.
    EXPECT_EQ(pos(p, 142, 150), QStringLiteral("205042026"));
    EXPECT_EQ(pos(p, 151, 165), QStringLiteral("000000000001000"));
    // Reads as protest 1 after 30 days, then write-off 1 after 120 days.
    EXPECT_EQ(pos(p, 221, 227), QStringLiteral("1301120"));
    // The title's discount changes the code from 2 to 1 and is written as the amount 3.00, while
    // the date still comes from the configuration.
    EXPECT_EQ(pos(l[5], 142, 165), QStringLiteral("105042026000000000000300"));
    EXPECT_EQ(pos(l[4], 66, 89), QStringLiteral("211042026000000000000250"));

    // Every species of the list at its code; an unknown one the list's first,
    // none the default.
    const char *especies[] = {"CH",  "DM",  "DMI", "DS",  "DSI", "DR", "LC", "NCC", "NCE",
                              "NCI", "NCR", "NP",  "NPR", "TM",  "TS", "NS", "RC",  "FAT",
                              "ND",  "AP",  "ME",  "PC",  "NF",  "DD", "CPR"};
    // The code is the position in the list counted from 1, so the order of the array is part of
    // the test. The file is rebuilt on each turn to pick up the changed species. The bound 25 is
    // the array's length and has to change with it.
    for (int i = 0; i < 25; ++i) {
        c.Titulo.EspecieDoc = QString::fromLatin1(especies[i]);
        EXPECT_EQ(pos(linhas()[2], 107, 108), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')))
            << especies[i];
    }
    c.Titulo.EspecieDoc = QStringLiteral("XYZ");
    EXPECT_EQ(pos(linhas()[2], 107, 108), QStringLiteral("01"));
    c.Titulo.EspecieDoc.clear();
    EXPECT_EQ(pos(linhas()[2], 107, 108), QStringLiteral("02"));

    // A day count that does not fit its field stops the run instead of being cut.
    c.Titulo.DataProtesto = 100;
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    // 100 needs three digits and the protest field has two, at columns 222 and 223.
    EXPECT_ANY_THROW(linhas());
    EXPECT_EQ(mensagens.size(), 1);
}

TEST_F(RemessaCaixa104Test, ArquivoDaConfiguracaoPadraoIgualAoEsperado)
{
    // Date and time are part of the bytes compared, so a running clock would break the match with
    // the golden file.
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15)));
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.ValorMulta = 2;
    const QByteArray bytes = vxremessa::MontarRemessa240(caixa::Partes240(7));
    // An empty text from ConferirRemessa means the bytes match; otherwise the text shows up in the
    // failure.
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("104"), QStringLiteral("CNAB240"), bytes),
              QString());
    // 13 titles of three records plus four others make 43 lines of 240 bytes and a two-byte break:
    // 10406 bytes. Counting bytes works because cp1252 uses one per character.
    EXPECT_EQ(bytes.size(), (13 * 3 + 4) * 242);
}

TEST_F(RemessaCaixa104Test, TabelasDosRegistrosConferidas)
{
    // The count comes first because the loop below would pass without checking anything if the
    // list were empty.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"caixa_104"}).size(), 7u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"caixa_104"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ---- through the dispatch

class RemessaCaixa104DespachoTest : public boletoteste::BoletoDbTest
{
  protected:
    // Runs a whole remittance from a configuration stored through configPadrao, answering the
    // dialogs on the way. An EAbort is turned into false, so the caller sees a refused run as an
    // ordinary result and can look at the messages.
    bool remeter(const QString &layout, const QString &arquivo, QStringList &mensagens)
    {
        const int codigo =
            configPadrao(QStringLiteral("CAIXA"),
                         {{QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("104")},
                          {QStringLiteral("CFB_OPT_LAYOUT"), layout},
                          {QStringLiteral("CFB_TITULO_CARTEIRA"), QStringLiteral("SR")},
                          {QStringLiteral("CFB_CONTA_CODIGO"), QStringLiteral("123456")},
                          {QStringLiteral("CFB_CONTA_CODIGODV"), QStringLiteral("7")},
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
        ui::ModalAnswers respostas;
        // Stands in for the user in the save dialog. The path is typed into the name field when
        // the dialog has one, with selectFile as the fallback.
        respostas.add(QStringLiteral("QFileDialog"), [&](QDialog &dlg) {
            auto &fd = static_cast<QFileDialog &>(dlg);
            fd.setDirectory(dir->path());
            if (auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(arquivo);
            else
                fd.selectFile(arquivo);
            return int(QDialog::Accepted);
        });
        remessateste::ColetarMensagens(respostas, mensagens);
        try {
            return bol_remessa(codigo);
        } catch (const rtl::EAbort &) {
            return false;
        }
    }
};

TEST_F(RemessaCaixa104DespachoTest, DespachoGravaOArquivoDaCaixaERecusa400)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 10, 5), QTime(9, 30)));
    const QString arquivo = dir->filePath(QStringLiteral("caixa.rem"));
    QStringList mensagens;
    EXPECT_TRUE(remeter(QStringLiteral("CNAB240"), arquivo, mensagens));
    EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"});
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList l = rtl::fromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 8); // two headers, P, Q, R, two trailers and the final break
    // mid counts from 0, so this is columns 158 to 163. The stored last remittance was 6 and the
    // new file takes 7.
    EXPECT_EQ(l[0].mid(157, 6), QStringLiteral("000007"));
    EXPECT_EQ(l[2].mid(37, 20), QStringLiteral("00024000000000001001"));
    // One title, then 150.00 in cents over 17 digits.
    EXPECT_EQ(l[5].mid(23, 23), QStringLiteral("00000100000000000015000"));
    f.close();

    // A different name from the first file, which is still in the folder, so the last check speaks
    // for this run alone.
    const QString outro = dir->filePath(QStringLiteral("caixa400.rem"));
    QStringList recusa;
    EXPECT_FALSE(remeter(QStringLiteral("CNAB400"), outro, recusa));
    ASSERT_EQ(recusa.size(), 1);
    EXPECT_TRUE(recusa.first().contains(QStringLiteral("CNAB 400"))) << recusa.first().toStdString();
    EXPECT_FALSE(QFile::exists(outro));
}

} // namespace
