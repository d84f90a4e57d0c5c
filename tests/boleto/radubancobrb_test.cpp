// The BRB layout (bank 070): the key with its two control digits, the boxes
// and the barcode, the return reader and the remittance (golden file), and a
// printed slip read back from the PDF.
#include "radubancobrb.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancobrb.h"
#include "bancoteste.h"
#include "esperados.h"
#include "febraban.h"
#include "pdf.h"
#include "testutil.h"

#include "platform/report/output.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace teste;
using namespace radubancobrb;

namespace {

// Bank-specific calls such as MontarCampoLivreBRB need the derived class. The static_cast is
// unchecked, so PrepararBRB must already have selected bank 70 on this boleto, as each caller here
// does.
TRADuBancoBRB &brb(TRADuBoleto &boleto)
{
    return static_cast<TRADuBancoBRB &>(boleto.Banco().BancoClass());
}

// The title stays in the boleto's own list, and the caller gets a reference to it, valid only
// while that list keeps the title. Due date and value are fixed because the barcode, return and
// remittance expectations depend on them.
TRADuTitulo &tituloBRB(TRADuBoleto &boleto, const QString &nossoNumero = QStringLiteral("10"))
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2026, 4, 30));
    t.setValorDocumento(rtl::Currency(123.45));
    return t;
}

// ------------------------------------------------------------ key and barcode

TEST(BRB, ChaveComDoisDigitosCampoEBeneficiario)
{
    TRADuBoleto boleto;
    PrepararBRB(boleto);
    EXPECT_EQ(boleto.Banco().Numero(), 70);
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 12);
    TRADuTitulo &t = tituloBRB(boleto);
    // d1 is 3, which leaves the remainder 1: d1 becomes 4 and the second is 8.
    EXPECT_EQ(brb(boleto).MontarCampoLivreBRB(t), QStringLiteral("0001234567890100001007048"));
    // The box is the last twelve digits of the key: modality 1, number 000010, bank 070 and
    // control digits 48.
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QStringLiteral("100001007048"));
    // The input is the key without its last two digits. With weights 2 to 7 from the right, the
    // sum including d1 = 3 is 221, remainder 1. Raising d1 to 4 makes it 223, remainder 3, and 11
    // - 3 gives 8.
    EXPECT_EQ(TRADuBancoBRB::CalcularNumeroControle(QStringLiteral("00012345678901000010070")),
              QStringLiteral("48"));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // A barcode has 44 digits and the bank's free field is the last 25, so it starts at index 19.
    EXPECT_EQ(codigo.mid(19), QStringLiteral("0001234567890100001007048"));
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 70, t.Vencimento(), 12345), QString());

    // Twelve positions of the title's nosso número give its last six.
    t.setNossoNumero(QStringLiteral("123"));
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("000000000123"));
    // Index 14 follows 000, agency 123, account 4567890 and modality 1, so the six digits there
    // are the title's number. The six leading zeros of the padded number are dropped.
    EXPECT_EQ(brb(boleto).MontarCampoLivreBRB(t).mid(14, 6), QStringLiteral("000123"));
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t).size(), 12);

    // The beneficiary box with "." between thousands, whatever the system says.
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("000-123.456.789-0"));
    // Only the account changes. It is padded to six digits, 000012, and the account's check digit
    // 0 stays as it was.
    boleto.Cedente().setConta(QStringLiteral("12"));
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("000-123.000.012-0"));

    // A modality made only of spaces counts as missing, and the barcode is refused instead of
    // being built with a gap.
    boleto.Cedente().Modalidade = QStringLiteral("  ");
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }),
              u8("Campo Modalidade não informado, impossivel continuar."));
    // A letter is not blank, so it passes the check above, but it must still raise an error. Only
    // the presence of a message is tested, not its wording.
    boleto.Cedente().Modalidade = QStringLiteral("A");
    EXPECT_NE(mensagemDe([&] { boleto.Banco().MontarCampoNossoNumero(t); }), QString());
}

// ------------------------------------------------------------ return

void lerRetornoBRB(TRADuBoleto &boleto, const QStringList &linhas)
{
    // The data is set before opening because QBuffer ignores setData while it is open. Going
    // through the component's LerRetorno also exercises its bank check, which a direct call to the
    // bank class would skip.
    QBuffer b;
    b.setData(ArquivoRetornoBRB(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

TEST(BRBRetorno, CodigosDatasEValores)
{
    TRADuBoleto boleto;
    PrepararBRB(boleto);
    lerRetornoBRB(
        boleto,
        {HeaderBRB(),
         DetalheBRB(QStringLiteral("100001007048"), QStringLiteral("09"), {{brbrd4DataBaixa, "17032026"}}),
         DetalheBRB(QStringLiteral("2"), QStringLiteral("06"), {{brbrd4Vencimento, "00000000"}}),
         DetalheBRB(QStringLiteral("3"), QStringLiteral("03"), {{brbrd4Vencimento, QString()}}),
         DetalheBRB(QStringLiteral("4"), QStringLiteral("00")), TrailerBRB()});
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);
    const TRADuTitulo &a = boleto.ListadeBoletos()[0];
    // Codes 09 and 06 both mean paid here. Further down, 03 falls into the other occurrences, 00
    // is a write-off by return and 02 a confirmed registration.
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("100001007048"));
    // Text fields keep the padding of their columns, 13 for this one and 12 for the next, so the
    // reader does not trim them.
    EXPECT_EQ(a.SeuNumero, QStringLiteral("SEU-1").leftJustified(13));
    EXPECT_EQ(a.NumeroDocumento, QStringLiteral("DOC-1").leftJustified(12));
    EXPECT_EQ(a.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(a.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(a.ValorDocumento(), rtl::Currency(123.45));
    EXPECT_EQ(a.ValorDespesaCobranca, rtl::Currency(2.5));
    EXPECT_DOUBLE_EQ(a.ValorMoraJuros, 1.0);
    // 124.45 is the face value 123.45 plus 1.00 of interest. The 2.50 collection charge is
    // reported apart and not deducted.
    EXPECT_EQ(a.ValorRecebido, rtl::Currency(124.45));
    EXPECT_EQ(a.DataBaixa, QDate(2026, 3, 17));
    EXPECT_TRUE(a.MotivoRejeicaoComando.isEmpty());
    const TRADuTitulo &b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(b.NossoNumero(), QStringLiteral("000000000002"));
    // A due date of eight zeros reads as an invalid QDate, not as an error. The third title checks
    // the same for an empty one.
    EXPECT_FALSE(b.Vencimento().isValid());
    EXPECT_FALSE(b.DataBaixa.isValid());
    EXPECT_EQ(boleto.ListadeBoletos()[2].OcorrenciaOriginal.Tipo, toRetornoOutrasOcorrencias);
    EXPECT_FALSE(boleto.ListadeBoletos()[2].Vencimento().isValid());
    EXPECT_EQ(boleto.ListadeBoletos()[3].OcorrenciaOriginal.Tipo, toRetornoBaixadoPorDevolucao);
    // No texts of its own.
    EXPECT_EQ(boleto.Banco().BancoClass().TipoOcorrenciaToDescricao(toRetornoLiquidado), QString());

    // Header and trailer only: no title, the file's date.
    lerRetornoBRB(boleto, {HeaderBRB(QStringLiteral("070"), QStringLiteral("01022026")), TrailerBRB()});
    // The count drops from 4 to 0, so each reading replaces the previous list. The references a
    // and b must not be used from here on.
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 2, 1));

    // The bank is the component's check: another bank's file is refused
    // before the reader, while "000", the layout's second number (none), is
    // read like "070".
    EXPECT_EQ(mensagemDe([&] { lerRetornoBRB(boleto, {HeaderBRB(QStringLiteral("341")), TrailerBRB()}); }),
              u8("Arquivo de retorno de banco diferente do Cedente"));
    lerRetornoBRB(boleto, {HeaderBRB(QStringLiteral("000")), DetalheBRB(QStringLiteral("5"), QStringLiteral("02")),
                           TrailerBRB()});
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    EXPECT_EQ(boleto.ListadeBoletos()[0].OcorrenciaOriginal.Tipo, toRetornoRegistroConfirmado);

    // Not a return.
    boleto.NomeArqRetorno = QStringLiteral("x.ret");
    // Replacing the seven characters at index 2 keeps the header's length and changes only the
    // word that marks the file as a return. LerRetorno400 is then called directly, so the refusal
    // comes from the bank class.
    QString remessa = HeaderBRB();
    remessa.replace(2, 7, QStringLiteral("REMESSA"));
    EXPECT_EQ(mensagemDe([&] {
                  brb(boleto).LerRetorno400({remessa, TrailerBRB()});
              }),
              u8("x.retnão é um arquivo de retorno do BRB"));
}

// ------------------------------------------------------------ remittance

TRADuTitulo &tituloRemessaBRB(TRADuBoleto &boleto, const QString &numero)
{
    TRADuTitulo &t = tituloBRB(boleto, numero);
    t.NumeroDocumento = QStringLiteral("NF") + numero;
    t.SeuNumero = QStringLiteral("SN") + numero;
    t.DataDocumento = QDate(2026, 3, 16);
    t.Sacado->Pessoa = pFisica;
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("123.456.789-09");
    t.Sacado->Endereco->Logradouro = QStringLiteral("Rua das Flores");
    t.Sacado->Endereco->Numero = QStringLiteral("100");
    t.Sacado->Endereco->Complemento = QStringLiteral("Sala 2");
    t.Sacado->Endereco->Cidade = QStringLiteral("Brasilia");
    t.Sacado->Endereco->UF = QStringLiteral("DF");
    // The postal code is deliberately short: its digits 700001 are filled with zeros on the right
    // and reach the file as 70000100.
    t.Sacado->Endereco->CEP = QStringLiteral("70000-1");
    return t;
}

// Sets the layout and options on every call, so a test can change the boleto and generate again.
// Accent removal is what turns José into JOSE in the expected lines.
QByteArray remessaBRB(TRADuBoleto &boleto)
{
    boleto.LayoutRemessa = c400;
    boleto.NomeArqRemessa = QStringLiteral("brb.rem");
    boleto.RemoveAcentosArqRemessa = true;
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    boleto.GerarRemessaStream(3, b);
    return b.data();
}

// Takes columns as a layout states them, counted from 1 with both ends included: 97 to 122 becomes
// mid(96, 26).
QString pos(const QString &linha, int de, int ate)
{
    return linha.mid(de - 1, ate - de + 1);
}

// The clock is a member, so the fixed time is in force before the test body starts and until it
// ends. The header carries it as 20260316140509, and without it the golden file would differ on
// each run.
class BRBRemessaTest : public ::testing::Test
{
  protected:
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

TEST_F(BRBRemessaTest, ArquivoEsperadoInstrucoesECodigos)
{
    TRADuBoleto boleto;
    PrepararBRB(boleto);
    // Interest, fine, a limit on the due date and a protest 5 days after it.
    TRADuTitulo &a = tituloRemessaBRB(boleto, QStringLiteral("10"));
    a.ValorMoraJuros = 0.5;
    a.PercentualMulta = 2.5;
    a.DataLimitePagto = a.Vencimento();
    a.setDataProtesto(QDate(2026, 5, 5));
    a.ValorDesconto = rtl::Currency(3.0);
    a.DataDesconto = QDate(2026, 4, 20);
    a.EspecieDoc = QStringLiteral("dm");
    // Nothing but a limit 10 days after the due date.
    TRADuTitulo &b = tituloRemessaBRB(boleto, QStringLiteral("11"));
    b.DataLimitePagto = QDate(2026, 5, 10);
    b.EspecieDoc = QStringLiteral("DS");
    b.Sacado->Pessoa = pOutras;

    const QByteArray bytes = remessaBRB(boleto);
    // The golden file guards every byte, while the column checks below show which field moved when
    // it fails.
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/070_biblioteca_CNAB400.rem"), bytes),
              QString());
    QStringList l = rtl::fromCp1252(bytes).split(QStringLiteral("\r\n"));
    // The last record also ends in CRLF, so the split leaves one empty string, removed here before
    // counting header, two titles and trailer.
    ASSERT_EQ(l.takeLast(), QString());
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0], QStringLiteral("DCB001075123456789020260316140509000003"));
    EXPECT_EQ(l[1].size(), 400);
    // 01, agency 123, account 4567890, then the payer's CPF with its punctuation removed, filled
    // with spaces to column 26.
    EXPECT_EQ(pos(l[1], 1, 26), QStringLiteral("01123456789012345678909").leftJustified(26));
    EXPECT_EQ(pos(l[1], 27, 61), QStringLiteral("JOSE DA SILVA").leftJustified(35));
    EXPECT_EQ(pos(l[1], 62, 96), QStringLiteral("RUA DAS FLORES, 100 SALA 2").leftJustified(35));
    EXPECT_EQ(pos(l[1], 97, 122), QStringLiteral("BRASILIA       DF700001001"));
    // The document kind sits in columns 145 and 146: "dm" gives 21 although it is in lower case,
    // and DS gives 39 in the second title.
    EXPECT_EQ(pos(l[1], 123, 157), QStringLiteral("SN10         1160320262100020700050"));
    EXPECT_EQ(pos(l[1], 188, 221), QStringLiteral("3004202600000000012345100001007048"));
    // Amounts take 14 digits in cents: interest 0.50 after the code 50, then a zero amount, then
    // code 53 with the discount date and 3.00.
    EXPECT_EQ(pos(l[1], 222, 275), QStringLiteral("5000000000000050") + QStringLiteral("00000000000000") +
                                       QStringLiteral("5320042026") + QStringLiteral("00000000000300"));
    // Two instructions, each followed by its days, then the fine: 09 with 05, 01 with 00, and
    // 00250 for 2.50%. The days count from the due date, so 30 April to 5 May is 5.
    EXPECT_EQ(pos(l[1], 276, 288), QStringLiteral("0905010000250"));
    EXPECT_EQ(pos(l[1], 289, 328), QStringLiteral("LOJA DE INFORMATICA LTDA").leftJustified(40));
    // The test did not set these codes: generating the remittance writes them back into the title,
    // and the later calls start with them filled in.
    EXPECT_EQ(a.Instrucao1, QStringLiteral("09"));
    EXPECT_EQ(a.Instrucao2, QStringLiteral("01"));
    EXPECT_EQ(pos(l[2], 122, 122), QStringLiteral("9"));
    EXPECT_EQ(pos(l[2], 145, 146), QStringLiteral("39"));
    // The limit of 10 May is 10 days after 30 April, written as 94 and 10. With no protest, the
    // second instruction and its days stay zero.
    EXPECT_EQ(pos(l[2], 276, 283), QStringLiteral("94100000"));
    EXPECT_EQ(l[3], QStringLiteral("9") + QString(393, QLatin1Char(' ')) + QStringLiteral("000004"));

    // Modality 3 writes no nosso número; more than 99 days are refused.
    boleto.Cedente().Modalidade = QStringLiteral("3");
    EXPECT_EQ(pos(rtl::fromCp1252(remessaBRB(boleto)).split(QStringLiteral("\r\n"))[1], 210, 221),
              QString(12, QLatin1Char('0')));
    // From 30 April to 1 September there are 124 days, which two digits cannot hold. The whole
    // generation stops with the title's document number in the message, rather than writing a
    // truncated 24.
    b.DataLimitePagto = QDate(2026, 9, 1);
    EXPECT_EQ(mensagemDe([&] { remessaBRB(boleto); }),
              u8("Título NF11: 124 dias de limite de pagamento não cabem nas 2 posições da remessa do BRB. "
                 "Informe de 0 a 99 dias."));
}

// ------------------------------------------------------------ printed slip

class TImpressoraBRB : public TRADuBoletoFCClass
{
  public:
    // The base class runs first, then the report is laid out from this object's settings and saved
    // under NomeArquivo, which must therefore be set before printing.
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

TEST(BRBImpresso, BoletoDecodificadoPeloZbar)
{
    TRADuBoleto boleto;
    PrepararBRB(boleto);
    TRADuTitulo &t = tituloBRB(boleto);
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("12345678909");
    auto pasta = testutil::tempDir();
    TImpressoraBRB impressora;
    impressora.setRADuBoleto(&boleto);
    // The logo folder is the new temporary one, so the slip does not depend on image files.
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("brb.pdf")));
    const QString pdf = impressora.GerarPDF();
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    // QFile::copy does not overwrite, so a slip left by an earlier run has to go first, or the old
    // one would stay.
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_brb.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_brb.pdf")));
    QString erro;
    // The comparison is with a one-item list, so an unreadable barcode and an extra one both fail.
    // The decoder's own error text is shown on failure.
    EXPECT_EQ(CodigosDoPdf(pdf, &erro), QStringList{boleto.Banco().MontarCodigoBarras(t)})
        << erro.toStdString();
}

} // namespace
