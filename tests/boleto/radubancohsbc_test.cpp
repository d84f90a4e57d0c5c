// The HSBC layout (bank 399): the two collection forms (CSB registered, CNR
// unregistered) with their check digits, Julian due date and barcodes, the
// occurrence codes, both return readers, the CNAB 400 remittance against its
// golden file and printed slips read back from the PDF.
#include "radubancohsbc.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancobradesco.h"
#include "bancohsbc.h"
#include "bancoteste.h"
#include "esperados.h"
#include "pdf.h"
#include "testutil.h"

#include "platform/report/output.h"
#include "platform/rtl/dateutils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace teste;
using cnab::SomenteDigitos;

namespace {

// The cast is unchecked, so call this only after PrepararHSBC has made HSBC the boleto's bank. It
// gives the tests the members that the base class reference does not offer, such as Numero,
// GetLocalPagamento and the two return readers.
TRADuBancoHSBC &hsbc(TRADuBoleto &boleto)
{
    return static_cast<TRADuBancoHSBC &>(boleto.Banco().BancoClass());
}

// Adds a title to the boleto's own list and returns a reference to it. The due date and the value
// are fixed because the barcode tests depend on them: 10/05/2024 becomes the factor 9712 and
// 150.00 becomes 0000015000.
TRADuTitulo &tituloHSBC(TRADuBoleto &boleto, const QString &carteira, const QString &nossoNumero)
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    // The carteira has to come before the number: the HSBC layout refuses a Nosso Número while the
    // carteira is empty, and the carteira decides the length the number is padded to.
    t.setCarteira(carteira);
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2024, 5, 10));
    t.setValorDocumento(rtl::Currency(150.0));
    return t;
}

// Feeds the lines to the component's own LerRetorno, so its checks on the file run before the
// bank's reader. It serves both the 400 and the 240 column tests.
void lerRetornoHSBC(TRADuBoleto &boleto, const QStringList &linhas)
{
    QBuffer b;
    // The data is set before the open because QBuffer ignores setData while it is open.
    b.setData(ArquivoRetorno(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// Takes columns as a layout manual counts them, from 1 and with both ends included: 63 to 73
// becomes mid(62, 11). The replace calls in these tests use offsets from 0 instead, so column 63
// is offset 62 there.
QString campoHSBC(const QString &registro, int inicio, int fim)
{
    return registro.mid(inicio - 1, fim - inicio + 1);
}

// ------------------------------------------------------------ slip

TEST(HSBC, ExemplosCNRECSBEDataJuliana)
{
    TRADuBoleto boleto;
    // The expected texts below rest on this set-up: agency 0123, account 45678 with digit 9,
    // agreement 12345 and beneficiary code 1234567. A change there alters nearly every literal in
    // these tests.
    PrepararHSBC(boleto);
    TRADuBancoHSBC &l = hsbc(boleto);
    EXPECT_EQ(l.Numero, 399);
    EXPECT_EQ(l.Digito, 9);
    EXPECT_EQ(l.GetLocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do HSBC"));

    // This CNR title comes before the CSB one on purpose. Once a CSB title has been met, the
    // layout's maximum falls to 5 and these 13 digits would be refused.
    TRADuTitulo &cnr = tituloHSBC(boleto, QStringLiteral("CNR"), QStringLiteral("0000000012345"));
    EXPECT_EQ(l.CalcularDigitoVerificador(cnr), QStringLiteral("549"));
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(cnr), QStringLiteral("0000000012345-549"));
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(cnr), QStringLiteral("1234567"));
    // The pieces are 399, currency 9, check digit 2, factor 9712, value 0000015000, beneficiary
    // code 1234567, the 13 digits of the number, the Julian date 1314 and a closing 2, which makes
    // 44 digits.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(cnr),
              QStringLiteral("39992971200000150001234567000000001234513142"));

    TRADuTitulo &csb = tituloHSBC(boleto, QStringLiteral("CSB"), QStringLiteral("42"));
    EXPECT_EQ(csb.NossoNumero(), QStringLiteral("00042"));
    // A CSB number is the agreement 12345, then the title number padded to 00042, then the check
    // digit 7.
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(csb), QStringLiteral("12345000427"));
    // For CSB the agency goes in front of the beneficiary code, while the CNR title above shows
    // the code alone.
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(csb), QStringLiteral("0123-1234567"));
    // The first 19 positions differ from the CNR barcode just in the check digit, 1 instead of 2.
    // The free part then starts with the whole printed number, 12345000427, followed by agency
    // 0123 and account 45678.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(csb),
              QStringLiteral("39991971200000150001234500042701234567809001"));
    // A CSB title without a number: the agreement alone and its digit.
    TRADuTitulo &semNumero = *boleto.CriarTituloNaLista();
    semNumero.setCarteira(QStringLiteral("CSB"));
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(semNumero), QStringLiteral("123455"));

    // The result is the day of the year in three digits and then the last digit of the year.
    // 10/05/2024 is 31+29+31+30+10 = 131 and the year gives 4. The next dates cover day 366 of a
    // leap year and the zero padding of day 1, and a null date gives four zeros.
    EXPECT_EQ(TRADuBancoHSBC::CalcularDataJuliana(QDate(2024, 5, 10)), QStringLiteral("1314"));
    EXPECT_EQ(TRADuBancoHSBC::CalcularDataJuliana(QDate(2024, 12, 31)), QStringLiteral("3664"));
    EXPECT_EQ(TRADuBancoHSBC::CalcularDataJuliana(QDate(2025, 1, 1)), QStringLiteral("0015"));
    EXPECT_EQ(TRADuBancoHSBC::CalcularDataJuliana(QDate()), QStringLiteral("0000"));
}

// The steps share one boleto and their order matters: the first CSB title lowers the maximum
// length for the titles after it, and the last step spoils the beneficiary code.
TEST(HSBC, CarteirasMaximoPorTituloERecusas)
{
    TRADuBoleto boleto;
    PrepararHSBC(boleto);

    // CNR takes 13 digits until the layout meets a CSB title; from then on
    // every title is held to the CSB maximum of 5, and keeps its number when
    // a longer one is refused.
    TRADuTitulo &cnr = tituloHSBC(boleto, QStringLiteral("CNR"), QStringLiteral("1234567890123"));
    EXPECT_EQ(cnr.NossoNumero(), QStringLiteral("1234567890123"));
    // A CSB number with more than 5 characters (set under another carteira)
    // uses its last 10 characters and no agreement.
    TRADuTitulo &longo = tituloHSBC(boleto, QStringLiteral("CNR"), QStringLiteral("9876543210"));
    // The number was accepted with its 10 digits under CNR, and changing the carteira afterwards
    // does not check it again. That is how a CSB title comes to hold more than 5 characters.
    longo.setCarteira(QStringLiteral("CSB"));
    EXPECT_TRUE(boleto.Banco().MontarCampoNossoNumero(longo).startsWith(QStringLiteral("9876543210")));

    // From this title on the maximum is 5, so the six digits tried next are one too many.
    TRADuTitulo &csb = tituloHSBC(boleto, QStringLiteral("CSB"), QStringLiteral("42"));
    EXPECT_EQ(mensagemDe([&] { csb.setNossoNumero(QStringLiteral("123456")); }),
              u8("Tamanho Máximo do Nosso Número é: 5"));
    // The refused value differs from the stored one in its last digit, 4 against 3, so the check
    // that follows would notice if the setter had stored it before raising the error.
    EXPECT_EQ(mensagemDe([&] { cnr.setNossoNumero(QStringLiteral("1234567890124")); }),
              u8("Tamanho Máximo do Nosso Número é: 5"));
    EXPECT_EQ(cnr.NossoNumero(), QStringLiteral("1234567890123"));
    // The new maximum also sets the padding: a CNR title created now gets 00007, where the first
    // test's CNR number has 13 digits.
    EXPECT_EQ(tituloHSBC(boleto, QStringLiteral("CNR"), QStringLiteral("7")).NossoNumero(),
              QStringLiteral("00007"));

    // Created without the helper, because the helper would fill in the carteira whose absence is
    // tested here.
    TRADuTitulo &vazia = *boleto.CriarTituloNaLista();
    EXPECT_EQ(mensagemDe([&] { vazia.setNossoNumero(QStringLiteral("1")); }),
              u8("Banco HSBC requer que a carteira seja informada antes do Nosso Número."));

    // "1" is stored as "001": neither CSB nor a barcode carteira.
    TRADuTitulo &t001 = tituloHSBC(boleto, QStringLiteral("1"), QStringLiteral("12345"));
    EXPECT_EQ(t001.Carteira(), QStringLiteral("001"));
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t001), QStringLiteral("1234567"));
    EXPECT_TRUE(boleto.Banco().MontarCampoNossoNumero(t001).startsWith(QStringLiteral("12345-")));
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t001); }),
              u8("Carteira Inválida.\r\nUtilize \"CSB\", \"CNR\", \"1\" ou \"2\""));

    // This comes last because the code belongs to the Cedente shared by the titles of this boleto.
    // The CNR title is used since its carteira passes the check that stopped the 001 title, so the
    // code gets as far as being parsed as a number.
    boleto.Cedente().CodigoCedente = QStringLiteral("12A4");
    // The number parser's own conversion error.
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(cnr); }),
              QStringLiteral("'12A4' is not a valid integer value"));
    // The CNR check digits are worked out from the beneficiary code too, so the printed number
    // fails along with the barcode.
    EXPECT_TRUE(mensagemDe([&] { boleto.Banco().MontarCampoNossoNumero(cnr); }).contains(QStringLiteral("12A4")));
}

// The two directions are not inverses of each other, so a code cannot be recovered from its type.
// 16 reads as toRetornoLiquidado, which is described as 06, while toRetornoTituloPagoEmCheque
// writes 16. In the same way 33 comes back as 22, and 34 as 02.
TEST(HSBC, CodigosDeOcorrencia)
{
    TRADuBoleto boleto;
    PrepararHSBC(boleto);
    TRADuBancoClass &l = boleto.Banco().BancoClass();
    EXPECT_EQ(l.CodOcorrenciaToTipo(7), toRetornoOutrasOcorrencias);
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoOutrasOcorrencias), QStringLiteral("02-Entrada Confirmada"));
    EXPECT_EQ(l.CodOcorrenciaToTipo(99), toRetornoRegistroRecusado);
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoRegistroRecusado), QStringLiteral("03-Entrada Rejeitada"));
    EXPECT_EQ(l.CodOcorrenciaToTipo(16), toRetornoLiquidado);
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoLiquidado), u8("06-Liquidação normal"));
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoTituloPagoEmCheque), QStringLiteral("16"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoTituloPagoEmCheque),
              QStringLiteral("16-Titulo Pago em Cheque - Vinculado"));
    EXPECT_EQ(l.CodOcorrenciaToTipo(33), toRetornoRecebimentoInstrucaoAlterarDados);
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoRecebimentoInstrucaoAlterarDados), QStringLiteral("22"));
    EXPECT_EQ(l.CodOcorrenciaToTipo(34), toRetornoRetiradoDeCartorio);
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoRetiradoDeCartorio), QStringLiteral("02"));
    // Remittance codes have a table of their own: 7 means toRemessaRegistrar here, but
    // toRetornoOutrasOcorrencias when it is read from a return.
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(18), toRemessaCancelarInstrucaoProtestoBaixa);
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(7), toRemessaRegistrar);
}

// ------------------------------------------------------------ returns

TEST(HSBCRetorno, Cnab400ServicoCSBEServicoCNR)
{
    TRADuBoleto boleto;
    PrepararHSBC(boleto);
    boleto.NomeArqRetorno = QStringLiteral("retorno.ret");
    QString d2 = DetalheHSBC400(QStringLiteral("12345000427"), QStringLiteral("02"));
    QString d3 = DetalheHSBC400(QStringLiteral("12345000435"), QStringLiteral("03"));
    QString d9 = DetalheHSBC400(QStringLiteral("12345000443"), QStringLiteral("09"));
    // Offset 318 is column 319. The reasons are read two digits at a time, so 1014 fills columns
    // 319 to 322 and gives 10 and then 14.
    d9.replace(318, 4, QStringLiteral("1014")); // reasons 10 and 14 of a write-off
    lerRetornoHSBC(boleto, {HeaderHSBC400(), d2, d3, d9, TrailerHSBC400()});
    // An ASSERT, because the indexing below must not run on a shorter list.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    EXPECT_EQ(boleto.DataCreditoLanc.date(), QDate(2026, 3, 17));
    EXPECT_EQ(SomenteDigitos(boleto.Cedente().CNPJCPF()), QStringLiteral("11222333000181"));
    const TRADuTitulo &a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, toRetornoRegistroConfirmado);
    EXPECT_EQ(a.MotivoRejeicaoComando, QStringList{QStringLiteral("00")});
    // The text for reason 00 depends on the occurrence: under 02 it is an acceptance, while the
    // title with occurrence 03 below gets "Sem Motivo" for the same reason.
    EXPECT_EQ(a.DescricaoMotivoRejeicaoComando.value(0), QStringLiteral("00-Ocorrencia aceita"));
    EXPECT_EQ(a.Carteira(), QStringLiteral("001"));
    // The file holds the 11 digits 12345000427. The title gets carteira 001, whose length is 13,
    // so two zeros are added in front.
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("0012345000427")); // "001" takes 13 digits
    // The reader keeps the blanks of the 25 column field, so code that compares SeuNumero with its
    // own value has to trim it.
    EXPECT_EQ(a.SeuNumero, QStringLiteral("SEU NUMERO").leftJustified(25));
    EXPECT_EQ(a.NumeroDocumento, QStringLiteral("DOC0000001"));
    EXPECT_EQ(a.Vencimento(), QDate(2026, 3, 20));
    EXPECT_EQ(a.DataOcorrencia, QDate(2026, 3, 15));
    EXPECT_EQ(a.ValorDocumento(), rtl::Currency(150.0));
    EXPECT_EQ(a.ValorDespesaCobranca, rtl::Currency(2.5));
    EXPECT_EQ(a.ValorRecebido, rtl::Currency(150.0));
    EXPECT_DOUBLE_EQ(a.ValorMoraJuros, 1.0);
    const TRADuTitulo &b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    EXPECT_EQ(b.MotivoRejeicaoComando, QStringList{QStringLiteral("00")});
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, QStringList{QStringLiteral("Sem Motivo")});
    const TRADuTitulo &c = boleto.ListadeBoletos()[2];
    EXPECT_EQ(c.MotivoRejeicaoComando, (QStringList{QStringLiteral("10"), QStringLiteral("14")}));
    EXPECT_EQ(c.DescricaoMotivoRejeicaoComando.size(), 2);

    // A CNR service: the document stays the beneficiary's, the number is
    // read at 63-75, the credit date per title and no file credit date.
    TRADuBoleto cnr;
    PrepararHSBC(cnr);
    // Another document than the one PrepararHSBC sets, with LeCedenteRetorno turned on, so that an
    // overwrite by the reader would show in the check below.
    cnr.Cedente().setCNPJCPF(QStringLiteral("11444777000161"));
    cnr.LeCedenteRetorno = true;
    // The 11 columns that hold the number in the CSB service are left blank, so the number checked
    // below can come from columns 63 to 75 alone.
    QString d = DetalheHSBC400(QString(11, u' '), QStringLiteral("06"));
    d.replace(62, 13, QStringLiteral("0000000012345"));
    // Columns 83 to 88 hold the credit date as ddMMyy, so 210326 is 21/03/2026. It lands in the
    // title, and DataCreditoLanc stays null.
    d.replace(82, 6, QStringLiteral("210326"));
    d.replace(116, 6, QStringLiteral("ABC123"));
    // The service name in the header is what tells the reader to use the CNR columns instead of
    // the CSB ones.
    lerRetornoHSBC(cnr, {HeaderHSBC400(QStringLiteral("COBRANCA CNR")), d, TrailerHSBC400()});
    ASSERT_EQ(cnr.ListadeBoletos().Count(), 1);
    EXPECT_EQ(SomenteDigitos(cnr.Cedente().CNPJCPF()), QStringLiteral("11444777000161"));
    EXPECT_FALSE(cnr.DataCreditoLanc.isValid());
    const TRADuTitulo &t = cnr.ListadeBoletos()[0];
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("0000000012345"));
    EXPECT_EQ(t.SeuNumero, QStringLiteral("ABC123"));
    EXPECT_EQ(t.DataCredito, QDate(2026, 3, 21));
    EXPECT_EQ(t.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
}

// The refusals come one at a time: each wrong value is put right before the next is tried, because
// the reader stops at the first one and would hide the others.
TEST(HSBCRetorno, Cnab400OutroBancoOutroBeneficiarioELeituraEstrita)
{
    TRADuBoleto boleto;
    PrepararHSBC(boleto);
    // The name is set because the bank reader quotes it at the start of its refusal.
    boleto.NomeArqRetorno = QStringLiteral("retorno.ret");
    const QString d = DetalheHSBC400(QStringLiteral("12345000427"), QStringLiteral("06"));
    QString outro = HeaderHSBC400();
    // Offset 76 is column 77, where the header carries the bank code.
    outro.replace(76, 3, QStringLiteral("237"));
    EXPECT_EQ(mensagemDe([&] { lerRetornoHSBC(boleto, {outro, d, TrailerHSBC400()}); }),
              QStringLiteral("Arquivo de retorno de banco diferente do Cedente"));
    // Calling LerRetorno400 directly skips the component's bank check, so the reader's own refusal
    // can be seen.
    EXPECT_EQ(mensagemDe([&] { hsbc(boleto).LerRetorno400({outro, d, TrailerHSBC400()}); }),
              u8("retorno.retnão é um arquivo de retorno do HSBC"));

    boleto.Cedente().CodigoCedente = QStringLiteral("7654321");
    EXPECT_EQ(mensagemDe([&] { lerRetornoHSBC(boleto, {HeaderHSBC400(), d, TrailerHSBC400()}); }),
              u8("Cedente do arquivo inválido\r\rInformado = 7654321\rEsperado = 00001234567"));
    boleto.Cedente().CodigoCedente = QStringLiteral("1234567");
    boleto.Cedente().setConta(QStringLiteral("45679"));
    EXPECT_EQ(mensagemDe([&] { lerRetornoHSBC(boleto, {HeaderHSBC400(), d, TrailerHSBC400()}); }),
              u8("Conta do arquivo inválido\r\rInformado = 45679\rEsperado = 45678"));
    // The bank, the code and the account are checked before the first detail line is turned into a
    // title, so a refused file leaves the list empty.
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
    boleto.Cedente().setConta(QStringLiteral("45678"));

    // A reason that is not digits stops the reading; the title before stays.
    QString ruim = d;
    // Offset 320 is the second reason, columns 321 and 322. The first reason of that line is still
    // valid.
    ruim.replace(320, 2, QStringLiteral("X1"));
    const QString erro = mensagemDe([&] { lerRetornoHSBC(boleto, {HeaderHSBC400(), d, ruim, TrailerHSBC400()}); });
    EXPECT_TRUE(erro.contains(QStringLiteral("X1"))) << erro.toStdString();
    // The list was empty before this call, so the 2 counts the good title and also the failing
    // one: it is already in the list when its reason is parsed. A caller that catches the error
    // has to expect a partly filled title at the end.
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 2);
    EXPECT_EQ(boleto.ListadeBoletos()[0].OcorrenciaOriginal.Tipo, toRetornoLiquidado);
}

// Each pair is a column counted from 1 and the text that starts there; the columns not named stay
// blank. The block at 143 is a 2, the date 16032026, the time 140509 and the file number 00007,
// which the test reads back as DataArquivo and NumeroArquivo 7.
QString headerHSBC240()
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("39900000")},
                                 {18, QStringLiteral("211222333000181")},
                                 {53, QStringLiteral("00123 000000045678")},
                                 {71, QStringLiteral("9 LOJA DE INFORMATICA LTDA")},
                                 {143, QStringLiteral("21603202614050900007")}});
}

// The document takes 15 digits here, with a zero in front, against 14 in the file header. The date
// at 200 is the one that ends up in DataCreditoLanc.
QString loteHSBC240()
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("39900011R01")},
                                 {18, QStringLiteral("2011222333000181")},
                                 {200, QStringLiteral("17032026")}});
}

// Opens a title; the U segment after it completes the same title. Column 74 holds the due date in
// 8 digits and then the value in 15 digits with two implied decimals, so 000000000015000 is
// 150.00. The reasons at 214 are pairs again: 0314 is 03 and 14.
QString segmentoT(const QString &nossoNumero, const QString &ocorrencia, const QString &banco)
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("3990001300001T ")},
                                 {16, ocorrencia},
                                 {38, nossoNumero},
                                 {58, QStringLiteral("1DOC-77")},
                                 {74, QStringLiteral("20032026000000000015000")},
                                 {97, banco + QStringLiteral("01234")},
                                 {199, QStringLiteral("000000000000250")},
                                 {214, QStringLiteral("0314      ")}});
}

// Carries what was paid for the title of the T segment before it. The block at 78 is two amounts
// of 15 digits, 151.00 each, and the block at 138 is the occurrence date 19/03/2026 followed by
// the credit date 21/03/2026.
QString segmentoU()
{
    return LinhaDePosicoes(240, {{1, QStringLiteral("3990001300002U ")},
                                 {18, QStringLiteral("000000000000100")},
                                 {78, QStringLiteral("000000000015100000000000015100")},
                                 {138, QStringLiteral("1903202621032026")}});
}

TEST(HSBCRetorno, Cnab240SegmentosBancoRecebedorEBrancos)
{
    TRADuBoleto boleto;
    PrepararHSBC(boleto);
    boleto.NomeArqRetorno = QStringLiteral("retorno.ret");
    // In CNAB 240 the beneficiary's code is the account and its digit.
    boleto.Cedente().CodigoCedente = QStringLiteral("456789");
    const QString trailer = LinhaDePosicoes(240, {{1, QStringLiteral("39999999")}});
    // The second title's U has blanks for its amounts and dates.
    const QString uEmBranco = LinhaDePosicoes(240, {{1, QStringLiteral("3990001300004U ")}});
    // Two T and U pairs must give two titles, not four. The first has 000 as the receiving bank
    // and the second has blanks, which the reader treats differently.
    lerRetornoHSBC(boleto,
                   {headerHSBC240(), loteHSBC240(),
                    segmentoT(QStringLiteral("0000000012345"), QStringLiteral("06"), QStringLiteral("000")),
                    segmentoU(),
                    segmentoT(QStringLiteral("0000000012346"), QStringLiteral("03"), QStringLiteral("   ")),
                    uEmBranco, trailer});
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    EXPECT_EQ(boleto.NumeroArquivo, 7);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    EXPECT_EQ(boleto.DataCreditoLanc.date(), QDate(2026, 3, 17));
    const TRADuTitulo &a = boleto.ListadeBoletos()[0];
    // Receiving bank 000 is taken as HSBC itself and becomes 399, while the agency is kept as it
    // was read.
    EXPECT_EQ(a.Liquidacao.Banco, 399);
    EXPECT_EQ(a.Liquidacao.Agencia, QStringLiteral("01234"));
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("0000000012345"));
    // NumeroDocumento keeps the blanks of its 15 column field, but SeuNumero, filled from the same
    // text, is trimmed.
    EXPECT_EQ(a.NumeroDocumento, QStringLiteral("DOC-77").leftJustified(15));
    EXPECT_EQ(a.SeuNumero, QStringLiteral("DOC-77"));
    EXPECT_EQ(a.ValorPago, rtl::Currency(151.0));
    EXPECT_EQ(a.DataOcorrencia, QDate(2026, 3, 19));
    EXPECT_EQ(a.DataCredito, QDate(2026, 3, 21));
    EXPECT_EQ(a.MotivoRejeicaoComando, (QStringList{QStringLiteral("03"), QStringLiteral("14")}));
    const TRADuTitulo &b = boleto.ListadeBoletos()[1];
    // A blank bank gives -1, so it can be told apart from 000. Blank amounts become zero and blank
    // dates stay null, without an error.
    EXPECT_EQ(b.Liquidacao.Banco, -1);
    EXPECT_EQ(b.ValorPago, rtl::Currency(0));
    EXPECT_FALSE(b.DataCredito.isValid());
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);

    QString outro = headerHSBC240();
    outro.replace(0, 3, QStringLiteral("341"));
    // The component refuses it first; the reader on its own says why.
    EXPECT_EQ(mensagemDe([&] { lerRetornoHSBC(boleto, {outro, loteHSBC240(), trailer}); }),
              QStringLiteral("Arquivo de retorno de banco diferente do Cedente"));
    EXPECT_EQ(mensagemDe([&] { hsbc(boleto).LerRetorno240({outro, loteHSBC240(), trailer}); }),
              u8("retorno.retnão é um arquivo de retorno do HSBC"));
}

// ------------------------------------------------------------ remittance

QByteArray remessaHSBC(TRADuBoleto &boleto)
{
    boleto.LayoutRemessa = c400;
    boleto.NomeArqRemessa = QStringLiteral("hsbc.rem");
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    boleto.GerarRemessaStream(7, b);
    return b.data();
}

// Replaces the 2024 due date of tituloHSBC and keeps its value of 150.00. The address parts bring
// their own separators, a comma and blank after the street and a blank before the complement,
// because the record joins them as they are.
TRADuTitulo &tituloRemessaHSBC(TRADuBoleto &boleto, const QString &nossoNumero)
{
    TRADuTitulo &t = tituloHSBC(boleto, QStringLiteral("CSB"), nossoNumero);
    t.setVencimento(QDate(2026, 5, 10));
    t.SeuNumero = QStringLiteral("NF-1001");
    t.NumeroDocumento = QStringLiteral("1001");
    t.DataDocumento = QDate(2026, 3, 16);
    t.EspecieDoc = QStringLiteral("DP");
    t.ValorMoraJuros = 0.15;
    t.Sacado->Pessoa = pFisica;
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("123.456.789-09");
    t.Sacado->Endereco->Logradouro = QStringLiteral("Rua das Flores, ");
    t.Sacado->Endereco->Numero = QStringLiteral("100");
    t.Sacado->Endereco->Complemento = QStringLiteral(" sala 2");
    t.Sacado->Endereco->Bairro = QStringLiteral("Centro");
    t.Sacado->Endereco->CEP = QStringLiteral("60150-160");
    t.Sacado->Endereco->Cidade = QStringLiteral("Fortaleza");
    t.Sacado->Endereco->UF = QStringLiteral("CE");
    return t;
}

TEST(HSBCRemessa, DoisTitulosCSBIgualAoEsperado)
{
    // Fixes the current time for the whole test. The header carries the generation date, 160326,
    // so without this the golden file would match on one day only.
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9)));
    TRADuBoleto boleto;
    PrepararHSBC(boleto);
    TRADuTitulo &a = tituloRemessaHSBC(boleto, QStringLiteral("42"));
    a.OcorrenciaOriginal.Tipo = toRemessaConcederAbatimento;
    // The rebate and the fine compete for columns 206 to 218. This title has both, to show which
    // one is written; the second has a fine and no rebate.
    a.ValorAbatimento = rtl::Currency(12.34);
    a.Instrucao1 = QStringLiteral("15");
    a.PercentualMulta = 2.0;
    // Five days after the due date of 10/05/2026, which is the 05 in columns 392 and 393. The
    // second title has no protest date and gets blanks there.
    a.setDataProtesto(QDate(2026, 5, 15));
    TRADuTitulo &b = tituloRemessaHSBC(boleto, QStringLiteral("43"));
    b.Instrucao1 = QStringLiteral("15");
    b.PercentualMulta = 2.0;
    b.DataMoraJuros = QDate(2026, 5, 11);
    b.DataDesconto = QDate(2026, 5, 1);
    b.ValorDesconto = rtl::Currency(5.0);
    // With the date cleared, the record gets 301299, which is 30/12/1899 written as ddMMyy.
    b.DataDocumento = QDate();
    boleto.Cedente().ResponEmissao = tbBancoEmite;

    const QByteArray arquivo = remessaHSBC(boleto);
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/399_biblioteca_CNAB400.rem"), arquivo), QString());
    const QStringList l = QString::fromLatin1(arquivo).split(QStringLiteral("\r\n"));
    // Header, two details and trailer make four lines; the fifth piece is the empty text after the
    // last line break.
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(campoHSBC(l[0], 1, 46), QStringLiteral("01REMESSA01COBRANCA       0"
                                                     "0123"
                                                     "55"
                                                     "0123"
                                                     "0456789"
                                                     "  "));
    EXPECT_EQ(campoHSBC(l[0], 77, 117), QStringLiteral("399HSBC           16032601600BPI  LANCV08"));
    EXPECT_EQ(campoHSBC(l[1], 1, 37), QStringLiteral("10211222333000181001235501230456789  "));
    EXPECT_EQ(campoHSBC(l[1], 63, 73), QStringLiteral("12345000427"));
    // Columns 74 to 107 are zeros because this title has no discount. The 1 in column 108 is
    // followed by 04, the code for granting a rebate.
    EXPECT_EQ(campoHSBC(l[1], 74, 110), QString(34, u'0') + QStringLiteral("104"));
    EXPECT_EQ(campoHSBC(l[1], 148, 160), QStringLiteral("01N1603261500"));
    EXPECT_EQ(campoHSBC(l[1], 206, 218), QStringLiteral("0000000001234")); // the rebate wins
    EXPECT_EQ(campoHSBC(l[1], 275, 312), QStringLiteral("RUA DAS FLORES, 100 SALA 2").leftJustified(38));
    EXPECT_EQ(campoHSBC(l[1], 327, 334), QStringLiteral("60150160"));
    EXPECT_EQ(campoHSBC(l[1], 391, 400), QStringLiteral("S059000002"));
    EXPECT_EQ(campoHSBC(l[2], 74, 79), QStringLiteral("010526"));
    EXPECT_EQ(campoHSBC(l[2], 151, 156), QStringLiteral("301299")); // no document date: the zero date
    // With no rebate, the field holds the DataMoraJuros 11/05/26, then the 2% fine as 0200 and
    // three blanks.
    EXPECT_EQ(campoHSBC(l[2], 206, 218), QStringLiteral("1105260200   "));
    EXPECT_EQ(campoHSBC(l[2], 391, 400), QStringLiteral("S  9000003"));
    // The trailer is a 9, 393 blanks and the record's sequence number, 400 columns in total.
    EXPECT_EQ(l[3], QStringLiteral("9") + QString(393, QLatin1Char(' ')) + QStringLiteral("000004"));
}

// A valid CSB title goes first, so the refusal of the second must stop the whole remittance and
// not leave a file with one title in it.
TEST(HSBCRemessa, TituloCNRRecusadoSemArquivo)
{
    TRADuBoleto boleto;
    PrepararHSBC(boleto);
    tituloRemessaHSBC(boleto, QStringLiteral("42"));
    // Five digits, because the CSB title above has already lowered the maximum; a longer number
    // would fail in the setter and never reach the remittance.
    TRADuTitulo &cnr = tituloHSBC(boleto, QStringLiteral("CNR"), QStringLiteral("12345"));
    cnr.NumeroDocumento = QStringLiteral("1002");
    auto pasta = testutil::tempDir();
    boleto.LayoutRemessa = c400;
    boleto.DirArqRemessa = pasta->path();
    boleto.NomeArqRemessa = QStringLiteral("hsbc.rem");
    const QString erro = mensagemDe([&] { boleto.GerarRemessa(1); });
    EXPECT_TRUE(erro.contains(QStringLiteral("CSB"))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("1002"))) << erro.toStdString();
    EXPECT_FALSE(QFile::exists(pasta->filePath(QStringLiteral("hsbc.rem"))));
}

// ------------------------------------------------------------ printed slips

class TImpressoraHSBC : public TRADuBoletoFCClass
{
  public:
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

// Compares the barcode text computed by the layout with the one decoded from the printed page,
// which also covers the drawing of the bars.
TEST(HSBCImpresso, BoletosCSBECNRDecodificadosDevolvemOCodigo)
{
    const char *carteiras[] = {"CSB", "CNR"};
    for (const char *carteira : carteiras) {
        // A new boleto for each carteira: with a shared one, the CSB round would leave the maximum
        // at 5 and the CNR number would no longer get its 13 digits.
        TRADuBoleto boleto;
        PrepararHSBC(boleto);
        TRADuTitulo &t = tituloHSBC(boleto, QLatin1String(carteira), QStringLiteral("12345"));
        t.Sacado->NomeSacado = u8("José da Silva");
        t.Sacado->CNPJCPF = QStringLiteral("12345678909");
        const QString codigo = boleto.Banco().MontarCodigoBarras(t);
        auto pasta = testutil::tempDir();
        TImpressoraHSBC impressora;
        impressora.setRADuBoleto(&boleto);
        impressora.setDirLogo(pasta->path());
        impressora.setNomeArquivo(pasta->filePath(QStringLiteral("hsbc.pdf")));
        const QString pdf = impressora.GerarPDF();
        const QString copia = testutil::buildPath(QStringLiteral("screens/boleto_hsbc_%1.pdf")).arg(carteira);
        QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
        // QFile::copy does not overwrite, so without this removal the copy from an earlier run
        // would stay in place.
        QFile::remove(copia);
        QFile::copy(pdf, copia);
        QString erro;
        // Comparing with a list of one also fails if the page yields no code or more than one.
        EXPECT_EQ(CodigosDoPdf(pdf, &erro), QStringList{codigo}) << carteira << erro.toStdString();
    }
}

} // namespace
