// The Bic layout (the program's 320, bank 237 on its slips): the shared CNAB
// 400 reason table it answers with (Nordeste and HSBC use the same), the
// slip's nosso-número digit and boxes, the barcode, the occurrence codes, the
// base CNAB 400 reader with its codes, the remittance against its golden file
// and a printed slip read back from the PDF.
#include "radubancobic.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboleto_motivos400.h"
#include "raduboletofcfortesfr.h"

#include "bancobic.h"
#include "bancobradesco.h"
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

namespace {

// Gives the active layout as the Bic class, so that tests can call its own members directly, such
// as DigitoNossoNumeroRemessa and LerRetorno400. The static_cast checks nothing: the boleto must
// have been through PrepararBic and still have that bank chosen, or the reference would stand for
// an object of another type.
TRADuBancoBic &bic(TRADuBoleto &boleto)
{
    return static_cast<TRADuBancoBic &>(boleto.Banco().BancoClass());
}

// Adds a title to the boleto's list and returns a reference to that same object, so what a test
// changes later is what the barcode, the remittance or the slip reads. The bank must be chosen
// first, because the setters work to the layout's sizes: a number given as "45" is stored as
// "000045". The value of 150.00 is the 15000 cents that the barcode check expects.
TRADuTitulo &tituloBic(TRADuBoleto &boleto, const QString &nossoNumero)
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QStringLiteral("09"));
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2026, 5, 10));
    t.setValorDocumento(rtl::Currency(150.0));
    return t;
}

// Turns the lines into file bytes with ArquivoRetorno and reads them from memory through the
// boleto's public LerRetorno, so the general reader's checks of bank and beneficiary run as they
// would for a file on disk. A refusal passes through this function to the caller.
void lerRetornoBic(TRADuBoleto &boleto, const QStringList &linhas)
{
    QBuffer b;
    // QBuffer takes setData only while it is closed, so the bytes go in before open.
    b.setData(ArquivoRetorno(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// Cuts a field by its CNAB columns, counted from 1 with both ends included, where QString counts
// from 0: columns 77 to 115 become mid(76, 39). The record must already be decoded to one
// character per byte, or an accented letter would shift the columns after it.
QString campoBic(const QString &registro, int inicio, int fim)
{
    return registro.mid(inicio - 1, fim - inicio + 1);
}

// ------------------------------------------------------------ shared reason table

TEST(MotivosCNAB400, TabelaCompartilhadaPorTipoDeOcorrencia)
{
    // The rows are summed over the groups, so one dropped from or repeated in a group shows in the
    // total even when the number of groups stays the same.
    int linhas = 0;
    for (const TGrupoMotivosCNAB &g : cnab400::GruposMotivos())
        linhas += static_cast<int>(g.Motivos.size());
    // 266 listed rows and the write-off refusal's code 77.
    EXPECT_EQ(cnab400::GruposMotivos().size(), 14u);
    EXPECT_EQ(linhas, 267);

    // Texts are compared exactly as the table answers them: many begin with the code and a hyphen,
    // one with "10=", and some refusals carry no code. A code without a row for its type gets the
    // fallback with the number in two digits, so payment code 7 gives "07 - Outros Motivos". Code
    // 77 of a refused write-off answers with a text that starts with 70, while code 70 itself gets
    // the fallback.
    const struct
    {
        TRADuTipoOcorrencia tipo;
        int codigo;
        const char *texto;
    } casos[] = {
        {toRetornoRegistroConfirmado, 0, "00-Ocorrencia aceita"},
        {toRetornoRegistroConfirmado, 2, "02 - Outros Motivos"},
        {toRetornoBaixadoViaArquivo, 10, "10=Baixa comandada pelo cliente"},
        {toRetornoRegistroRecusado, 9, "Nosso numero duplicado"},
        {toRetornoRegistroRecusado, 7, "Agencia\\Conta\\Digito invalido"},
        {toRetornoOcorrenciasDoSacado, 116, "116-Sacado aceita/reconhece o faturamento"},
        {toRetornoDebitoTarifas, 108, "10 - Outros Motivos"},
        {toRetornoDebitoTarifas, 110, "110-Tarifa reg/pagto Bradesco Expresso"},
        {toRetornoOutrasOcorrencias, 5, "05 - Outros Motivos"},
        {toRetornoOutrasOcorrencias, 0, "00 - Outros Motivos"},
        {toRetornoLiquidado, 0, "00-Titulo pago com dinheiro"},
        {toRetornoLiquidado, 15, "15-Titulo pago com cheque"},
        {toRetornoLiquidado, 7, "07 - Outros Motivos"},
        {toRetornoLiquidadoEmCartorio, 0, "00-Pago com dinheiro"},
        {toRetornoLiquidadoEmCartorio, 15, "15-Pago com cheque"},
        {toRetornoLiquidadoAposBaixaOuNaoRegistro, 0, "00-Pago com dinheiro"},
        {toRetornoLiquidadoAposBaixaOuNaoRegistro, 15, "15-Pago com cheque"},
        {toRetornoBaixaRejeitada, 77, "70-Transferencia para desconto nao permitido para a carteira"},
        {toRetornoBaixaRejeitada, 70, "70 - Outros Motivos"},
        {toRetornoComandoRecusado, 94, "94-Título Penhorado – Instrução Não Liberada pela Agência"},
        {toRetornoAlteracaoOutrosDadosRejeitada, 91, "91-E-mail sacado não recebido"},
    };
    // Type and code both go into the failure message, since the same code stands under several
    // types: 0 and 15 each appear for three kinds of payment.
    for (const auto &c : casos)
        EXPECT_EQ(cnab400::MotivoRejeicao(c.tipo, c.codigo), u8(c.texto)) << c.tipo << " " << c.codigo;

    // Every layout that shares the table answers with it.
    TRADuBoleto boleto;
    PrepararBic(boleto);
    EXPECT_EQ(boleto.Banco().BancoClass().CodMotivoRejeicaoToDescricao(toRetornoBaixadoViaArquivo, 10),
              QStringLiteral("10=Baixa comandada pelo cliente"));
    // The layout is asked for again through BancoClass after the switch. A reference taken before
    // it would still belong to the earlier choice.
    boleto.Banco().setTipoCobranca(cobBancoDoNordeste);
    EXPECT_EQ(boleto.Banco().BancoClass().CodMotivoRejeicaoToDescricao(toRetornoRegistroConfirmado, 0),
              QStringLiteral("00-Ocorrencia aceita"));
}

// ------------------------------------------------------------ identity, digit, boxes

TEST(Bic, IdentidadeDigitoDoNossoNumeroECampos)
{
    TRADuBoleto boleto;
    PrepararBic(boleto);
    TRADuBancoBic &l = bic(boleto);
    EXPECT_EQ(l.Numero, 237);
    EXPECT_EQ(l.Digito, 2);
    EXPECT_EQ(l.Nome, QStringLiteral("Bradesco"));
    EXPECT_EQ(l.GetLocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do Bradesco"));

    TRADuTitulo &t = tituloBic(boleto, QStringLiteral("45"));
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("000045"));
    // The box holds the carteira, characters 2 and 3 of the modality "019", the beneficiary code
    // 123, the six-digit number and the digit. The digit runs over 0919123000045 from the right:
    // the sum is 152, which leaves 9 when divided by 11, and 11 - 9 = 2.
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QStringLiteral("09/19123000045-2"));
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("1234-5/0012345-6"));
    EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), QStringLiteral("09"));
    // The layout has six places for the number, and a seventh digit is refused rather than cut
    // off.
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("1234567")); }),
              u8("Tamanho Máximo do Nosso Número é: 6"));

    // 0919123000007 leaves the remainder 1 (weights 2 to 7): "P"; 000001
    // leaves 0.
    t.setNossoNumero(QStringLiteral("7"));
    EXPECT_EQ(l.CalcularDigitoVerificador(t), QStringLiteral("P"));
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QStringLiteral("09/19123000007-P"));
    t.setNossoNumero(QStringLiteral("1"));
    EXPECT_EQ(l.CalcularDigitoVerificador(t), QStringLiteral("0"));
    // The remittance's digit of the same numbers follows its own rule.
    t.setNossoNumero(QStringLiteral("9"));
    EXPECT_EQ(l.DigitoNossoNumeroRemessa(t), QStringLiteral("1")); // remainder 0
    t.setNossoNumero(QStringLiteral("4"));
    EXPECT_EQ(l.DigitoNossoNumeroRemessa(t), QStringLiteral("0")); // remainder 1
    t.setNossoNumero(QStringLiteral("3"));
    EXPECT_EQ(l.DigitoNossoNumeroRemessa(t), QStringLiteral("1")); // remainder 10
    t.setNossoNumero(QStringLiteral("45"));
    EXPECT_EQ(l.DigitoNossoNumeroRemessa(t), QStringLiteral("7"));
}

// Places in the 44-digit code, counted from 0: bank and currency at 0 to 3, check digit at 4, due
// date factor at 5 to 8, value at 9 to 18 and free field from 19. The cuts below rest on this; the
// account, for one, starts at 19 + 4 + 2 + 2 + 3 + 6 = 36.
TEST(Bic, CodigoDeBarrasNoModelo237)
{
    TRADuBoleto boleto;
    PrepararBic(boleto);
    TRADuTitulo &t = tituloBic(boleto, QStringLiteral("45"));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    EXPECT_TRUE(codigo.startsWith(QStringLiteral("2379")));
    // Agency, carteira, two characters of the modality, beneficiary code, number without its
    // digit, account and a closing 0 make 4 + 2 + 2 + 3 + 6 + 7 + 1 = 25 places. A part of another
    // width would move everything behind it.
    EXPECT_EQ(codigo.mid(19), QStringLiteral("1234"
                                             "09"
                                             "19"
                                             "123"
                                             "000045"
                                             "0012345"
                                             "0"));
    // The checkers answer with an empty text when they find no mismatch, and otherwise the text in
    // the failure says what differs. The amount is given in cents.
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 237, t.Vencimento(), 15000), QString());
    EXPECT_EQ(febraban::ConferirLinhaDigitavel(boleto.Banco().MontarLinhaDigitavel(codigo, t), codigo),
              QString());

    // A title of value 0 without due date: zero factor and amount.
    TRADuTitulo &zero = *boleto.CriarTituloNaLista();
    zero.setCarteira(QStringLiteral("09"));
    zero.setNossoNumero(QStringLiteral("45"));
    const QString semValor = boleto.Banco().MontarCodigoBarras(zero);
    EXPECT_EQ(semValor.mid(5, 14), QStringLiteral("0000"
                                                  "0000000000"));
    EXPECT_EQ(febraban::ConferirCodigoBarras(semValor, 237, QDate(), 0), QString());

    // The account's last 7 characters, zero-padded.
    boleto.Cedente().setConta(QStringLiteral("123"));
    // The account is read when the code is built, not when the title is created, so t picks up the
    // new one. t also dates from before the second title was added, so the list must keep its
    // titles in place as it grows.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(36, 7), QStringLiteral("0000123"));
    // An 8-digit account (the setter keeps 7 of the layout): its last 7.
    bic(boleto).TamanhoConta = 8;
    boleto.Cedente().setConta(QStringLiteral("12345678"));
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("12345678"));
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(36, 7), QStringLiteral("2345678"));

    // A longer modality gives its characters 2 and 3 as well.
    boleto.Cedente().setConta(QStringLiteral("12345"));
    boleto.Cedente().Modalidade = QStringLiteral("0194");
    // Eleven characters from place 19 take in agency, carteira, modality pair and beneficiary
    // code. The final "4" of the modality must not get in, or 123 would move one place.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(19, 11), QStringLiteral("1234"
                                                                             "09"
                                                                             "19"
                                                                             "123"));
    // A modality of fewer than 3 characters, or a beneficiary code of other
    // than 3, gives no barcode.
    boleto.Cedente().Modalidade = QStringLiteral("19");
    EXPECT_EQ(
        mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }),
        u8("Modalidade \"19\" inválida no código de barras do Bic: informe os 3 caracteres da modalidade "
           "nas configurações!"));
    // The modality is put right before the code is spoilt, so the next refusal can only concern
    // the four-character code.
    boleto.Cedente().Modalidade = QStringLiteral("019");
    boleto.Cedente().CodigoCedente = QStringLiteral("1234");
    EXPECT_TRUE(mensagemDe([&] {
                    boleto.Banco().MontarCodigoBarras(t);
                }).startsWith(u8("Código do cedente \"1234\" inválido")));
}

// ------------------------------------------------------------ code tables

TEST(Bic, CodigosDeOcorrenciaEComandos)
{
    TRADuBoleto boleto;
    PrepararBic(boleto);
    const TRADuBancoClass &l = boleto.Banco().BancoClass();
    // Codes and types do not match one to one: 3 and 99 both become the refused entry, and that
    // type goes back to "03", so a 99 read from a file cannot be recovered from the type. Code 25
    // ends in the general type, whose code is "01" and whose description is empty.
    EXPECT_EQ(l.CodOcorrenciaToTipo(3), toRetornoRegistroRecusado);
    EXPECT_EQ(l.CodOcorrenciaToTipo(99), toRetornoRegistroRecusado);
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoRegistroRecusado), QStringLiteral("03"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoRegistroRecusado), QStringLiteral("03-Entrada Rejeitada"));
    EXPECT_EQ(l.CodOcorrenciaToTipo(25), toRetornoOutrasOcorrencias);
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoOutrasOcorrencias), QStringLiteral("01"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoOutrasOcorrencias), QString());
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoLiquidado), QStringLiteral("06"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoLiquidado), u8("06-Liquidação normal"));
    EXPECT_EQ(l.CodOcorrenciaToTipo(35), toRetornoDesagendamentoDebitoAutomatico);
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoComandoRecusado), u8("32-Instrução Rejeitada"));

    // Remittance commands are looked up apart from return occurrences: here 1 is the command to
    // register, while "01" above belongs to the return's general type.
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(31), toRemessaOutrasOcorrencias);
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(1), toRemessaRegistrar);
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(18), toRemessaCancelarInstrucaoProtestoBaixa);
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(8), toRemessaAlterarNumeroControle);
}

// ------------------------------------------------------------ return through the base reader

TEST(BicRetorno, LeitorBaseComCodigosEMotivosDoBic)
{
    TRADuBoleto boleto;
    PrepararBic(boleto);
    // No trailer: the last title is kept all the same.
    lerRetornoBic(boleto, {HeaderBic400(),
                           DetalheBradesco400(QStringLiteral("000045"), QStringLiteral("03"),
                                              {{319, QStringLiteral("0809  AA")}}),
                           DetalheBradesco400(QStringLiteral("000046"), QStringLiteral("99")),
                           DetalheBradesco400(QStringLiteral("000047"), QStringLiteral("25"),
                                              {{319, QStringLiteral("48")}}),
                           DetalheBradesco400(QStringLiteral("000048"), QStringLiteral("06"))});
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    // Titles are taken by position below, so a wrong count has to stop the test here.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);

    const TRADuTitulo &recusado = boleto.ListadeBoletos()[0];
    EXPECT_EQ(recusado.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    EXPECT_EQ(recusado.NossoNumero(), QStringLiteral("000045"));
    EXPECT_EQ(recusado.Carteira(), QStringLiteral("09"));
    // Codes and descriptions run side by side, entry by entry. That is why a code without a text
    // keeps an empty description instead of being left out.
    EXPECT_EQ(recusado.MotivoRejeicaoComando,
              (QStringList{QStringLiteral("08"), QStringLiteral("09"), QStringLiteral("AA")}));
    // "AA" is no number: the base answers no text for it.
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando,
              (QStringList{QStringLiteral("Nosso numero invalido"), QStringLiteral("Nosso numero duplicado"),
                           QString()}));

    // A refusal without a reason gets the single text "Sem Motivo". The payment further down has
    // its zero looked up in the table instead and becomes "00-Titulo pago com dinheiro".
    EXPECT_EQ(boleto.ListadeBoletos()[1].OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    EXPECT_EQ(boleto.ListadeBoletos()[1].DescricaoMotivoRejeicaoComando,
              QStringList{QStringLiteral("Sem Motivo")});
    const TRADuTitulo &outra = boleto.ListadeBoletos()[2];
    EXPECT_EQ(outra.OcorrenciaOriginal.Tipo, toRetornoOutrasOcorrencias);
    EXPECT_EQ(outra.DescricaoMotivoRejeicaoComando, QStringList{QStringLiteral("48 - Outros Motivos")});

    const TRADuTitulo &pago = boleto.ListadeBoletos()[3];
    EXPECT_EQ(pago.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(pago.DescricaoMotivoRejeicaoComando,
              QStringList{QStringLiteral("00-Titulo pago com dinheiro")});
    EXPECT_EQ(pago.ValorRecebido, rtl::Currency(123.45));
    EXPECT_EQ(pago.DataCredito, QDate(2026, 3, 17));
}

TEST(BicRetorno, OutroBancoEOutroBeneficiarioRecusados)
{
    TRADuBoleto boleto;
    PrepararBic(boleto);
    boleto.NomeArqRetorno = QStringLiteral("retorno.ret");
    QString outro = HeaderBic400();
    // Index 76 with three characters is the bank field, columns 77 to 79. The remittance header
    // writes 320 there, yet a return must bring 237, so the layout's own 320 is refused here.
    outro.replace(76, 3, QStringLiteral("320"));
    // LerRetorno400 is called directly to reach the layout's own bank check. Through LerRetorno,
    // as in the next case, the general reader refuses the same header first with a message of its
    // own.
    EXPECT_EQ(mensagemDe([&] {
                  bic(boleto).LerRetorno400({outro, DetalheBradesco400(QStringLiteral("000045"), "06")});
              }),
              QStringLiteral("retorno.retnão é um arquivo de retorno do Bradesco"));
    EXPECT_EQ(mensagemDe([&] {
                  lerRetornoBic(boleto, {outro, TrailerBradesco400()});
              }),
              QStringLiteral("Arquivo de retorno de banco diferente do Cedente"));

    // From here the file is good and the beneficiary is changed instead, so the bank check passes
    // and the file's code is compared with 124.
    boleto.Cedente().CodigoCedente = QStringLiteral("124");
    EXPECT_EQ(mensagemDe([&] {
                  lerRetornoBic(boleto, {HeaderBic400(), DetalheBradesco400(QStringLiteral("000045"), "06"),
                                         TrailerBradesco400()});
              }),
              u8("Código da Empresa do arquivo inválido"));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

// ------------------------------------------------------------ remittance

QByteArray remessaBic(TRADuBoleto &boleto, int numero = 7)
{
    // LayoutRemessa must be c400 before GerarRemessaStream is called, since it decides the format
    // written. The file number, 7 by default, comes back in the header as 0000007.
    boleto.LayoutRemessa = c400;
    boleto.NomeArqRemessa = QStringLiteral("bic.rem");
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    boleto.GerarRemessaStream(numero, b);
    return b.data();
}

TRADuTitulo &tituloRemessaBic(TRADuBoleto &boleto)
{
    // The values are chosen to be found again in fixed columns: a protest date ten days after the
    // due date, a penalty of 2 percent, and a guarantor's number whose punctuation must be gone.
    // The street already ends in a comma and a space, and the record must still read "RUA DAS
    // FLORES, 100".
    TRADuTitulo &t = tituloBic(boleto, QStringLiteral("45"));
    t.SeuNumero = QStringLiteral("NF-1001");
    t.NumeroDocumento = QStringLiteral("1001");
    t.DataDocumento = QDate(2026, 3, 16);
    t.ValorMoraJuros = 0.15;
    t.PercentualMulta = 2.0;
    t.setDataProtesto(QDate(2026, 5, 20));
    t.Sacado->Pessoa = pFisica;
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("123.456.789-09");
    t.Sacado->Endereco->Logradouro = QStringLiteral("Rua das Flores, ");
    t.Sacado->Endereco->Numero = QStringLiteral("100");
    t.Sacado->Endereco->Bairro = QStringLiteral("Centro");
    t.Sacado->Endereco->CEP = QStringLiteral("60150-16");
    t.Sacado->Endereco->Cidade = QStringLiteral("Fortaleza");
    t.Sacado->Endereco->UF = QStringLiteral("CE");
    t.Sacado->SacadoAvalista->NomeAvalista = QStringLiteral("Avalista Ltda");
    t.Sacado->SacadoAvalista->CNPJCPF = QStringLiteral("11.444.777/0001-61");
    return t;
}

TEST(BicRemessa, QuatroRegistrosParaUmTituloIgualAoEsperado)
{
    // Holds the clock at 16 March 2026 while the object lives. The header carries the current date
    // as 160326, so without this the file would stop matching the golden one the next day.
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9)));
    TRADuBoleto boleto;
    PrepararBic(boleto);
    tituloRemessaBic(boleto);
    const QByteArray arquivo = remessaBic(boleto);
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/320_biblioteca_CNAB400.rem"), arquivo),
              QString());

    // Latin-1 gives one character per byte, which the column cuts need for the accented name. The
    // break after the last record leaves an empty fifth part in the list.
    const QStringList l = QString::fromLatin1(arquivo).split(QStringLiteral("\r\n"));
    ASSERT_EQ(l.size(), 5); // four records and the final break
    EXPECT_EQ(campoBic(l[0], 1, 46), QStringLiteral("01REMESSA02COBRANCA       1234567890       019"));
    EXPECT_EQ(campoBic(l[0], 77, 115), QStringLiteral("320BICBANCO       16032601600BPI0000007"));
    // "02" goes before the beneficiary's 14-digit number, which is padded to 15 places. The
    // guarantor in the next record is written the same way.
    EXPECT_EQ(campoBic(l[1], 1, 28), QStringLiteral("1"
                                                    "02"
                                                    "011222333000181"
                                                    "1234567890"));
    // The number 000045 is followed by the remittance's digit 7, not by the slip's 2.
    EXPECT_EQ(campoBic(l[1], 63, 70), QStringLiteral("0"
                                                     "0000457"));
    EXPECT_EQ(campoBic(l[1], 108, 110), QStringLiteral("4"
                                                       "01"));
    // With a protest date set, the four instruction places hold "0700", and the days themselves go
    // to columns 392 and 393.
    EXPECT_EQ(campoBic(l[1], 148, 160), QStringLiteral("01"
                                                       "N"
                                                       "160326"
                                                       "0700"));
    EXPECT_EQ(campoBic(l[1], 276, 315), QStringLiteral("RUA DAS FLORES, 100").leftJustified(40));
    EXPECT_EQ(campoBic(l[1], 328, 335), QStringLiteral("60150-16"));
    // The penalty date is the day after the due date of 10 May, hence 110526. The 2 percent has
    // two implied decimals and is written as 200.
    EXPECT_EQ(campoBic(l[1], 353, 372), QStringLiteral("2"
                                                       "110526"
                                                       "0000000000200"));
    // From 10 May to 20 May are 10 days. The last six places number the records through the whole
    // file with the header as 1, so the title's first record is 2 and the trailer 4.
    EXPECT_EQ(campoBic(l[1], 392, 400), QStringLiteral("10"
                                                       "9"
                                                       "000002"));
    EXPECT_EQ(campoBic(l[2], 1, 1), QStringLiteral("2"));
    EXPECT_EQ(campoBic(l[2], 108, 164),
              u8("JOSÉ DA SILVA").leftJustified(40) + QStringLiteral("02"
                                                                     "011444777000161"));
    EXPECT_EQ(campoBic(l[2], 395, 400), QStringLiteral("000003"));
    EXPECT_EQ(l[3], QStringLiteral("9") + QString(393, QLatin1Char(' ')) + QStringLiteral("000004"));
}

TEST(BicRemessa, InstrucoesAlteracaoSemProtestoERecusasDeLargura)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9)));
    TRADuBoleto boleto;
    PrepararBic(boleto);
    TRADuTitulo &t = tituloRemessaBic(boleto);
    // Without a protest date the day columns stay blank and the instruction places take the
    // title's own two: "3" becomes 03, and " 4 " is trimmed and becomes 04.
    t.setDataProtesto(QDate());
    t.Instrucao1 = QStringLiteral("3");
    t.Instrucao2 = QStringLiteral(" 4 ");
    t.EspecieDoc = QStringLiteral("DS");
    // A guarantor without data still fills its 17 places, with a blank type and 15 zeros, so the
    // rest of the record does not move.
    t.Sacado->SacadoAvalista = TRADuSacadoAvalista();
    QStringList l = QString::fromLatin1(remessaBic(boleto)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(campoBic(l[1], 148, 149), QStringLiteral("12"));
    EXPECT_EQ(campoBic(l[1], 157, 160), QStringLiteral("0304"));
    EXPECT_EQ(campoBic(l[1], 392, 393), QStringLiteral("  "));
    EXPECT_EQ(campoBic(l[2], 148, 164), QStringLiteral("  ") + QString(15, QLatin1Char('0')));

    // A change of other data without protest.
    t.OcorrenciaOriginal.Tipo = toRemessaOutrasOcorrencias;
    l = QString::fromLatin1(remessaBic(boleto)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(campoBic(l[1], 109, 110), QStringLiteral("31"));
    EXPECT_EQ(campoBic(l[1], 157, 160), QStringLiteral("9999"));

    // Widths that would move the record are refused, naming the value.
    t.setCarteira(QStringLiteral("12"));
    EXPECT_TRUE(mensagemDe([&] { remessaBic(boleto); }).startsWith(u8("O código da carteira \"12\"")));
    t.setCarteira(QStringLiteral("9"));
    t.EspecieDoc = QStringLiteral("DMI");
    EXPECT_TRUE(mensagemDe([&] { remessaBic(boleto); }).startsWith(u8("A espécie do documento \"DMI\"")));
    t.EspecieDoc = QStringLiteral("DM");
    // Nine characters are one short of the ten places that the code fills, and the columns behind
    // it would move left by one.
    boleto.Cedente().CodigoTransmissao = QStringLiteral("123456789");
    EXPECT_TRUE(
        mensagemDe([&] { remessaBic(boleto); }).startsWith(u8("O código de transmissão \"123456789\"")));
    boleto.Cedente().CodigoTransmissao = QStringLiteral("1234567890");
    // From 10 May to 1 September are 21 + 30 + 31 + 31 + 1 = 114 days, and the field has two
    // digits.
    t.setDataProtesto(QDate(2026, 9, 1));
    EXPECT_EQ(mensagemDe([&] { remessaBic(boleto); }),
              u8("Título 1001: 114 dias de protesto não cabem na remessa do BICBANCO (máximo 99)"));
}

// ------------------------------------------------------------ printed slip

class TImpressoraBic : public TRADuBoletoFCClass
{
  public:
    // GerarPDF leads to this override. The base step runs first, then the Fortes report is built
    // on this same object and saved under NomeArquivo, so boleto, logo folder and file name must
    // be set before GerarPDF is called.
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

// The configured modality of 3 characters, and one of 4 whose characters 2
// and 3 are the same: both slips carry the same barcode.
TEST(BicImpresso, BoletoDecodificadoDevolveOCodigo)
{
    const struct
    {
        const char *modalidade, *arquivo;
    } casos[] = {{"019", "boleto_bic.pdf"}, {"0194", "boleto_bic_modalidade4.pdf"}};
    for (const auto &c : casos) {
        TRADuBoleto boleto;
        PrepararBic(boleto);
        boleto.Cedente().Modalidade = QString::fromLatin1(c.modalidade);
        TRADuTitulo &t = tituloBic(boleto, QStringLiteral("45"));
        t.Sacado->NomeSacado = u8("José da Silva");
        t.Sacado->CNPJCPF = QStringLiteral("12345678909");
        const QString codigo = boleto.Banco().MontarCodigoBarras(t);
        // Place 25 is 19 + 4 + 2, behind agency and carteira. Both "019" and "0194" must put 19
        // there.
        EXPECT_EQ(codigo.mid(25, 2), QStringLiteral("19")) << c.modalidade;
        auto pasta = testutil::tempDir();
        TImpressoraBic impressora;
        // The printer gets a pointer to the boleto, which therefore has to outlive the printing.
        impressora.setRADuBoleto(&boleto);
        impressora.setDirLogo(pasta->path());
        impressora.setNomeArquivo(pasta->filePath(QStringLiteral("bic.pdf")));
        const QString pdf = impressora.GerarPDF();
        const QString copia = testutil::buildPath(QStringLiteral("screens/") + QString::fromLatin1(c.arquivo));
        QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
        // QFile::copy does not overwrite an existing file. Without the removal, a page from an
        // earlier run would stay and be taken for the new one.
        QFile::remove(copia);
        QFile::copy(pdf, copia);
        QString erro;
        // Comparing whole lists asks for exactly one barcode on the page, so a missing or a second
        // one fails as well as a wrong one.
        EXPECT_EQ(CodigosDoPdf(pdf, &erro), QStringList{codigo}) << c.modalidade << erro.toStdString();
    }
}

} // namespace
