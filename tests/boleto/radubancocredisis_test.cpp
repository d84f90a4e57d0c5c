// The CrediSIS layout (bank 097): the nosso-número digit and field, the
// barcode and boxes, the code tables of both formats, both return readers,
// the CNAB 240 and CNAB 400 remittances (golden files) and a printed slip
// read back from the PDF.
#include "radubancobrasil.h"
#include "radubancocredisis.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancocredisis.h"
#include "bancoteste.h"
#include "esperados.h"
#include "pdf.h"
#include "testutil.h"

#include "platform/report/output.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/strutils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace teste;
using namespace bancobrasil;

namespace {

// Checks the bank layout from the outside: a TRADuBoleto is set up by PrepararCredisis, given
// titles or return lines, and the resulting text, bytes or error message are compared with fixed
// values. Remittance tests run tituloRemessa, remessa, linhasDe and pos in that order, from a
// title down to a range of columns. Return tests feed lines through lerRetornoCredisis, or call
// one reader directly to look at its refusal. credisis casts without a check, so PrepararCredisis
// must have run on the boleto before. LayoutRemessa is state shared by the whole boleto: it picks
// the code tables as well as the file format.
TRADuBancoCredisis &credisis(TRADuBoleto &boleto)
{
    return static_cast<TRADuBancoCredisis &>(boleto.Banco().BancoClass());
}

// The worked example: nosso número 123, due 10/05/2024, 150.00.
TRADuTitulo &tituloCredisis(TRADuBoleto &boleto, const QString &nossoNumero = QStringLiteral("123"))
{
    // The title belongs to the boleto's list and the caller gets a reference into it, so later
    // changes through that reference reach the barcode and slip built from the same boleto.
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QStringLiteral("17"));
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2024, 5, 10));
    t.setValorDocumento(rtl::Currency(150.0));
    return t;
}

void lerRetornoCredisis(TRADuBoleto &boleto, const QStringList &linhas)
{
    // LerRetorno reads from a device, so the lines become bytes in a buffer that has to be open
    // for reading before the call. The file's first lines decide which reader handles it.
    QBuffer b;
    b.setData(ArquivoRetornoCredisis(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// ------------------------------------------------------------ identity and barcode

TEST(Credisis, DigitoCampoECodigoDeBarras)
{
    TRADuBoleto boleto;
    PrepararCredisis(boleto);
    EXPECT_EQ(boleto.Banco().Numero(), 97);
    EXPECT_EQ(boleto.Banco().Nome(), QStringLiteral("CrediSIS"));
    // The six positions are what pads 123 to 000123 in the fields below.
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 6);

    TRADuTitulo &t = tituloCredisis(boleto);
    // Remainders 0 and 10 give 1, remainder 1 gives 0.
    const struct
    {
        // The values follow a modulus 11 with weights 2, 3, 4 from the right and 11 minus the
        // remainder as the digit. For 000123: 3x2 + 2x3 + 1x4 = 16, remainder 5, digit 6. For
        // 000005 the sum is 10, so 11 - 10 = 1; for 000006 it is 12, remainder 1, and the digit is
        // 0 instead of 10.
        const char *numero;
        const char *digito;
    } digitos[] = {{"000123", "6"}, {"000000", "1"}, {"000005", "1"},
                   {"000001", "9"}, {"000010", "8"}, {"000006", "0"}};
    for (const auto &d : digitos) {
        t.setNossoNumero(QString::fromLatin1(d.numero));
        EXPECT_EQ(credisis(boleto).CalcularDigitoVerificador(t), QString::fromLatin1(d.digito)) << d.numero;
    }

    t.setNossoNumero(QStringLiteral("123"));
    // Twenty digits in fixed widths: 097, a 6, the agency 0101, the convênio padded to 012345 and
    // the number padded to 000123.
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QStringLiteral("09760101012345000123"));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // Traced by parts: bank 097, currency 9, check digit 8, due factor 9712 (days from 07/10/1997
    // to 10/05/2024), amount 0000015000, five zeros and the 20-digit field above. A change in any
    // part also moves the check digit in the fifth position.
    EXPECT_EQ(codigo, QStringLiteral("09798971200000150000000009760101012345000123"));
    // The typed line repeats the 44 digits of the barcode and adds one check digit to each of its
    // first three groups, which gives 47 once dots and blanks are taken out.
    EXPECT_EQ(cnab::SomenteDigitos(boleto.Banco().MontarLinhaDigitavel(codigo, t)).size(), 47);

    // A convênio of 8 digits enters with its first 6.
    boleto.Cedente().Convenio = QStringLiteral("12345678");
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QStringLiteral("09760101123456000123"));

    // The boxes: the account as a number, the carteira with the modality.
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("0101-5/12345-6"));
    t.setCarteira(QStringLiteral("01"));
    EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), QStringLiteral("01"));
    // The modality joins the box after a slash when it is filled; with it empty, the line above
    // expects the carteira alone.
    boleto.Cedente().Modalidade = QStringLiteral("02");
    EXPECT_EQ(boleto.Banco().MontarCampoCarteira(t), QStringLiteral("01/02"));
}

// ------------------------------------------------------------ code tables

TEST(Credisis, TabelasDeCodigosPorFormato)
{
    TRADuBoleto boleto;
    PrepararCredisis(boleto);
    TRADuBancoCredisis &b = credisis(boleto);
    // Each row goes from the file's code to the type and back to a code and a text. The way back
    // need not return the same code: CNAB 400 code 97 becomes toRetornoProtestoSustado, which is
    // written as 24. A code the format does not know, such as 17 in CNAB 400 or 99 in CNAB 240,
    // becomes toRetornoOutrasOcorrencias and is written as the entry code 02.
    const struct
    {
        TRADuLayoutRemessa layout;
        int codigo;
        TRADuTipoOcorrencia tipo;
        const char *escrito;
        const char *descricao;
    } casos[] = {
        {c240, 2, toRetornoRegistroConfirmado, "02", "02 – Entrada confirmada"},
        {c400, 2, toRetornoRegistroConfirmado, "02", "02-Confirmação de Entrada de Título"},
        {c240, 3, toRetornoRegistroRecusado, "03", "03 – Entrada Rejeitada"},
        {c400, 3, toRetornoComandoRecusado, "03", "03-Comando recusado"},
        {c240, 17, toRetornoLiquidadoSemRegistro, "17",
         "17 – Liquidação Após Baixa ou Liquidação Título Não Registrado"},
        {c400, 17, toRetornoOutrasOcorrencias, "02", "02-Confirmação de Entrada de Título"},
        {c240, 6, toRetornoLiquidado, "06", "06 – Liquidação"},
        {c400, 6, toRetornoLiquidado, "06", "06-Liquidação Normal"},
        {c400, 7, toRetornoLiquidadoPorConta, "07", "07-Liquidação por Conta"},
        {c400, 8, toRetornoLiquidadoSaldoRestante, "08", "08-Liquidação por Saldo"},
        {c400, 97, toRetornoProtestoSustado, "24", "24-Sustar Protesto"},
        {c400, 5, toRetornoLiquidadoSemRegistro, "05", "05-Liquidado sem registro"},
        {c240, 50, toRetornoChequePendenteCompensacao, "50",
         "50 – Título pago com cheque pendente de compensação"},
        {c240, 99, toRetornoOutrasOcorrencias, "02", "02 – Entrada confirmada"},
    };
    for (const auto &c : casos) {
        // The three conversions look at the boleto's layout at the moment of the call, so it has
        // to be set before them; the same code 3 gives a different type in each format.
        boleto.LayoutRemessa = c.layout;
        EXPECT_EQ(b.CodOcorrenciaToTipo(c.codigo), c.tipo) << c.codigo << " " << int(c.layout);
        EXPECT_EQ(b.TipoOcorrenciaToCod(c.tipo), QString::fromLatin1(c.escrito)) << c.codigo;
        // The descriptions hold accents and a long dash, so they are decoded as UTF-8 and not as
        // Latin-1 like the digits above. CNAB 240 texts use the long dash between blanks, CNAB 400
        // texts a plain hyphen.
        EXPECT_EQ(b.TipoOcorrenciaToDescricao(c.tipo), QString::fromUtf8(c.descricao)) << c.codigo;
    }
    // The loop leaves the layout of its last row, CNAB 240, so it is set again for the two checks
    // that follow.
    boleto.LayoutRemessa = c400;
    // The two directions are separate tables: this type is written as 97, while reading 97 gives
    // toRetornoProtestoSustado.
    EXPECT_EQ(b.TipoOcorrenciaToCod(toRetornoDespesasSustacaoProtesto), QStringLiteral("97"));
    // A type with no CNAB 400 code of its own falls back to 02.
    EXPECT_EQ(b.TipoOcorrenciaToCod(toRetornoProtestado), QStringLiteral("02"));

    // A reason number means nothing without its occurrence type and format: 15 on a requested
    // write-off is a protest in CNAB 400 and an excluded title in CNAB 240. A number missing from
    // the chosen list gives an empty text, not an error. The texts are compared to the last
    // character, trailing blank included.
    const struct
    {
        TRADuLayoutRemessa layout;
        TRADuTipoOcorrencia tipo;
        int motivo;
        const char *texto;
    } motivos[] = {
        {c400, toRetornoBaixaSolicitada, 15, "15-Protestado"},
        {c240, toRetornoBaixaSolicitada, 15, "15-Título Excluído"},
        {c240, toRetornoRegistroRecusado, 29, "Valor do desconto maior ou igual ao valor do titulo "},
        {c240, toRetornoComandoRecusado, 5, ""},
        {c400, toRetornoComandoRecusado, 67, "66-Título/carne rejeitado"},
        {c400, toRetornoComandoRecusado, 5, "05-Espécie de título inválida para carteira"},
        // CNAB 240 write-offs know both lists: how the title left, and why.
        {c240, toRetornoBaixaAutomatica, 2, "Parcial"},
        {c240, toRetornoBaixaAutomatica, 90, "90-Baixa automática"},
        {c400, toRetornoBaixaAutomatica, 2, ""},
        {c240, toRetornoDebitoTarifas, 4, "04-Tarifa de Protesto"},
        {c400, toRetornoLiquidadoPorConta, 9, "09-Liquidação em cartório"},
        {c400, toRetornoTituloPagoEmCheque, 52, "52-Reembolso de título vendor ou descontado"},
        {c240, toRetornoRegistroConfirmado, 11, "11-Por via convencional"},
        {c400, toRetornoLiquidado, 6, ""},
        {c400, toRetornoProtestado, 1, ""},
    };
    for (const auto &m : motivos) {
        boleto.LayoutRemessa = m.layout;
        EXPECT_EQ(b.CodMotivoRejeicaoToDescricao(m.tipo, m.motivo), QString::fromUtf8(m.texto)) << m.motivo;
    }
}

// ------------------------------------------------------------ CNAB 240 return

TEST(CredisisRetorno, Cnab240SegmentosMotivosEDocumentoEmBranco)
{
    TRADuBoleto boleto;
    PrepararCredisis(boleto);
    // Each title is a T segment followed by its U segment, so four detail lines make two titles.
    // The reasons field "01  03" is read in pairs as 01, blank, 03, and the blank pair is dropped.
    // The second T replaces two fields of the usual line, to show what empty and zero values do.
    lerRetornoCredisis(
        boleto,
        QStringList{
            HeaderCredisis240(),
            SegmentoTCredisis240(1, QStringLiteral("123"), QStringLiteral("03"), QStringLiteral("01  03")),
            SegmentoUCredisis240(2),
            SegmentoTCredisis240(3, QStringLiteral("7"), QStringLiteral("06"), QString(),
                                 {{bbs2NumeroDocumento, QString()}, {bbs2Vencimento, "00000000"}}),
            SegmentoUCredisis240(4)}
            << TrailersCredisis240());
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    EXPECT_EQ(boleto.Cedente().TipoInscricao(), pJuridica);
    // A fatal check, because the lines below index the list and would read past its end if a title
    // were missing.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TRADuTitulo &a = boleto.ListadeBoletos()[0];
    // No test of a return file sets LayoutRemessa, yet code 03 is a refused entry here and a
    // refused command in the CNAB 400 test after the same preparation. The reading therefore
    // settles the format from the file before it decodes the codes.
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    // The file's 123 is padded to the six positions of the layout.
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("000123"));
    EXPECT_EQ(rtl::Trim(a.NumeroDocumento), QStringLiteral("DOC-1"));
    EXPECT_EQ(a.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(a.ValorDocumento(), rtl::Currency(123.45));
    EXPECT_EQ(a.ValorDespesaCobranca, rtl::Currency(2.5));
    // The codes and their descriptions are parallel lists: entry i of one explains entry i of the
    // other, so a skipped blank pair must be skipped in both.
    EXPECT_EQ(a.MotivoRejeicaoComando, (QStringList{"01", "03"}));
    EXPECT_EQ(a.DescricaoMotivoRejeicaoComando,
              (QStringList{"Codigo do banco invalido", "Codigo do segmento invalido"}));
    // The U after the T: 78-92 is what was received; a zero credit date is no date.
    EXPECT_DOUBLE_EQ(a.ValorMoraJuros, 1.0);
    EXPECT_EQ(a.ValorDesconto, rtl::Currency(0.5));
    EXPECT_EQ(a.ValorAbatimento, rtl::Currency(0.25));
    EXPECT_EQ(a.ValorIOF, rtl::Currency(0.1));
    // The amount comes from its own field in the file. 123.45 plus 1.00 of interest less 0.50 and
    // 0.25 would be 123.70, not 124.45.
    EXPECT_EQ(a.ValorRecebido, rtl::Currency(124.45));
    EXPECT_EQ(a.ValorOutrasDespesas, rtl::Currency(0.05));
    EXPECT_EQ(a.ValorOutrosCreditos, rtl::Currency(0.07));
    EXPECT_EQ(a.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_FALSE(a.DataCredito.isValid());
    // A blank document number takes the nosso número; a due date of zeros is none.
    const TRADuTitulo &b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.NumeroDocumento, QStringLiteral("000007"));
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_FALSE(b.Vencimento().isValid());
    // An empty reasons field gives an empty list, not a list of blank codes.
    EXPECT_TRUE(b.MotivoRejeicaoComando.isEmpty());

    // Only a header and trailers: no title.
    lerRetornoCredisis(boleto, QStringList{HeaderCredisis240()} << TrailersCredisis240());
    // The same boleto held two titles from the reading before, so a new reading also drops the old
    // ones. The references taken above must not be used after this point.
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

TEST(CredisisRetorno, Cnab240OutroBancoOutroCnpjELeCedente)
{
    TRADuBoleto boleto;
    PrepararCredisis(boleto);
    // The file name opens the refusal message, which is why it is given a value here although
    // nothing is read from disk.
    boleto.NomeArqRetorno = QStringLiteral("ret.txt");
    // mensagemDe gives back the text of the error raised inside the lambda, or an empty string
    // when nothing is raised. The reader is called with a header alone because the bank and
    // document checks need no more than that line.
    EXPECT_EQ(mensagemDe([&] { credisis(boleto).LerRetorno240({HeaderCredisis240(QStringLiteral("341"))}); }),
              u8("ret.txtnão é um arquivo de retorno do CrediSIS"));
    EXPECT_EQ(mensagemDe([&] {
                  credisis(boleto).LerRetorno240(
                      {HeaderCredisis240(QStringLiteral("097"), {{bbh2CNPJCPF, "11222333000262"}})});
              }),
              u8("CNPJ\\CPF do arquivo inválido"));

    // A CPF beneficiary: the file writes it in 14 positions, the same CPF.
    boleto.Cedente().setTipoInscricao(pFisica);
    boleto.Cedente().setCNPJCPF(QStringLiteral("12345678909"));
    EXPECT_EQ(mensagemDe([&] {
                  credisis(boleto).LerRetorno240({HeaderCredisis240(
                      QStringLiteral("097"), {{bbh2TipoInscricao, "1"}, {bbh2CNPJCPF, "00012345678909"}})});
              }),
              QString());
    // Type 1 in the header is a person; the reading sets the type from the file, as the company of
    // the earlier test came out as pJuridica.
    EXPECT_EQ(boleto.Cedente().TipoInscricao(), pFisica);

    TRADuBoleto outro;
    PrepararCredisis(outro);
    // With this flag the header fills in the beneficiary instead of being compared with it, so
    // agency 0202 and another account pass without a refusal.
    outro.LeCedenteRetorno = true;
    credisis(outro).LerRetorno240({HeaderCredisis240(QStringLiteral("097"), {{bbh2Convenio, "000000777"},
                                                                             {bbh2Agencia, "00202"},
                                                                             {bbh2Conta, "000000054321"},
                                                                             {bbh2ContaDigito, "9"}})});
    const TRADuCedente &c = outro.Cedente();
    // Each field has its own treatment: the convênio 000000777 loses its zeros, the agency 00202
    // is brought to four digits as 0202, and the account keeps its twelve digits as written.
    EXPECT_EQ(c.Convenio, QStringLiteral("777"));
    EXPECT_EQ(c.Agencia(), QStringLiteral("0202"));
    EXPECT_EQ(c.Conta(), QStringLiteral("000000054321"));
    EXPECT_EQ(c.ContaDigito, QStringLiteral("9"));
    EXPECT_EQ(c.Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
}

// ------------------------------------------------------------ CNAB 400 return

TEST(CredisisRetorno, Cnab400VariantesLiquidacaoEMotivos)
{
    TRADuBoleto boleto;
    PrepararCredisis(boleto);
    // Three details of a short convênio, whose number field carries the convênio 12345 followed by
    // the six digits of the title. Each one tries a different occurrence: paid, entered and
    // refused.
    lerRetornoCredisis(
        boleto,
        {HeaderCredisis400(), DetalheCredisis400(false, QStringLiteral("12345000123"), QStringLiteral("06")),
         DetalheCredisis400(false, QStringLiteral("12345000124"), QStringLiteral("02"), QStringLiteral("00"),
                            {{bbd4DataCredito, "000000"}}),
         DetalheCredisis400(false, QStringLiteral("12345000125"), QStringLiteral("03"), QStringLiteral("29")),
         TrailerCredisis400()});
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
    const TRADuTitulo &a = boleto.ListadeBoletos()[0];
    // In this record type the code is kept as a number, so 06 loses its zero; the 7-digit convênio
    // case further down keeps "06". Code that compares this field has to accept both forms.
    EXPECT_EQ(a.CodigoLiquidacao, QStringLiteral("6"));
    EXPECT_EQ(a.DescricaoLiquidacao, u8("06-Liquidação Normal"));
    // Eleven digits survive although the layout's maximum is six, so the reader has to widen that
    // maximum while it stores the number and put it back afterwards.
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("12345000123"));
    EXPECT_EQ(a.Carteira(), QStringLiteral("17"));
    EXPECT_EQ(a.DataCredito, QDate(2026, 3, 17));
    EXPECT_EQ(a.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(a.ValorRecebido, rtl::Currency(123.45));
    // Reason 00 of an entry says how it came; a credit date of zeros is none.
    const TRADuTitulo &b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.MotivoRejeicaoComando, QStringList{"00"});
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, QStringList{u8("00-Por meio magnético")});
    EXPECT_FALSE(b.DataCredito.isValid());
    const TRADuTitulo &c = boleto.ListadeBoletos()[2];
    // Code 03 is a refused command in this format, and that type is what sends reason 29 to the
    // list with the address text.
    EXPECT_EQ(c.OcorrenciaOriginal.Tipo, toRetornoComandoRecusado);
    EXPECT_EQ(c.MotivoRejeicaoComando, QStringList{"29"});
    EXPECT_EQ(c.DescricaoMotivoRejeicaoComando, QStringList{u8("29-Endereco não informado")});
    // The layout's maximum is its own again: a later number is padded to 6.
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 6);

    // A reason that is not a number, two blanks too, stops the reading,
    // naming the line.
    for (const char *motivo : {"A7", "  "}) {
        EXPECT_EQ(mensagemDe([&] {
                      credisis(boleto).LerRetorno400({HeaderCredisis400(),
                                                      DetalheCredisis400(false, QStringLiteral("1"),
                                                                         QStringLiteral("03"), QString::fromLatin1(motivo)),
                                                      TrailerCredisis400()});
                  }),
                  QStringLiteral("'%1' não é um número inteiro válido (linha 2 do arquivo de retorno)").arg(QLatin1String(motivo)));
        // The maximum has to come back on the error path too. If it stayed widened after a failed
        // reading, the next number typed on this boleto would be padded to the wrong length.
        EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 6);
    }

    // A 7-digit convênio: record type 7, the code as the file has it, a
    // reason that is not a number counts as 0.
    boleto.Cedente().Convenio = QStringLiteral("1234567");
    // The new convênio has to agree with the one in the header, so both are changed. The true
    // argument asks for the other detail record, which holds the number in ten digits.
    lerRetornoCredisis(boleto, {HeaderCredisis400(QStringLiteral("1234567")),
                                DetalheCredisis400(true, QStringLiteral("0000000123"), QStringLiteral("06")),
                                DetalheCredisis400(true, QStringLiteral("0000000124"), QStringLiteral("02"),
                                                   QStringLiteral("XX")),
                                TrailerCredisis400()});
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    EXPECT_EQ(boleto.ListadeBoletos()[0].CodigoLiquidacao, QStringLiteral("06"));
    // The ten digits of the file are padded with zeros on the left, to a maximum wider than the
    // layout's own six.
    EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), QStringLiteral("00000000000000000123"));
    // The raw text stays on the title while the description is looked up as reason 0, so the
    // unreadable code is not lost.
    EXPECT_EQ(boleto.ListadeBoletos()[1].MotivoRejeicaoComando, QStringList{"XX"});
    EXPECT_EQ(boleto.ListadeBoletos()[1].DescricaoMotivoRejeicaoComando,
              QStringList{u8("00-Por meio magnético")});

    // Another agency in the header.
    boleto.NomeArqRetorno = QStringLiteral("r.ret");
    QString outraAgencia = HeaderCredisis400();
    // QString counts from 0, so index 26 is column 27, where the header's four agency digits
    // begin. The rest of the line stays valid, which leaves the agency as the sole difference to
    // be refused.
    outraAgencia.replace(26, 4, QStringLiteral("0999"));
    EXPECT_EQ(mensagemDe([&] {
                  credisis(boleto).LerRetorno400({outraAgencia, TrailerCredisis400()});
              }),
              u8("Agencia: 0999 \\ Conta: 00012345 do arquivo não correspondem aos dados do Cedente!"));
}

// ------------------------------------------------------------ remittance

TRADuTitulo &tituloRemessa(TRADuBoleto &boleto, const QString &numero, double valor)
{
    // The base title of the remittance tests. Their protest and negativation spans are counted
    // from its due date, 10/06/2024, so a change to that date changes expected values in many of
    // them. NF and SN before the number make the document and the payer's reference tell titles
    // apart in messages.
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QStringLiteral("17"));
    t.setNossoNumero(numero);
    t.NumeroDocumento = QStringLiteral("NF") + numero;
    t.SeuNumero = QStringLiteral("SN") + numero;
    t.setVencimento(QDate(2024, 6, 10));
    t.DataDocumento = QDate(2024, 5, 10);
    t.setValorDocumento(rtl::Currency(valor));
    t.Sacado->Pessoa = pFisica;
    t.Sacado->NomeSacado = u8("José da Silva");
    // The mask is there on purpose: the records are expected to hold digits alone, 00012345678909
    // here and 12345678 for the CEP below.
    t.Sacado->CNPJCPF = QStringLiteral("123.456.789-09");
    t.Sacado->Endereco->Logradouro = QStringLiteral("Rua das Flores");
    t.Sacado->Endereco->Numero = QStringLiteral("100");
    t.Sacado->Endereco->Complemento = QStringLiteral("Sala 2");
    t.Sacado->Endereco->Bairro = QStringLiteral("Centro");
    t.Sacado->Endereco->Cidade = u8("São Paulo");
    t.Sacado->Endereco->UF = QStringLiteral("SP");
    t.Sacado->Endereco->CEP = QStringLiteral("12345-678");
    return t;
}

// Writes the whole file to memory and returns its bytes, in code page 1252. It overwrites three
// settings of the boleto on each call, so a test that needs the accents kept cannot go through it.
// It can be called again on the same boleto, and a refusal comes out as an exception.
QByteArray remessa(TRADuBoleto &boleto, TRADuLayoutRemessa layout, int numero = 12)
{
    boleto.LayoutRemessa = layout;
    boleto.NomeArqRemessa = QStringLiteral("credisis.rem");
    // The removal works on the finished text, after the capitals. Those change plain letters
    // alone, so José turns into JOSé and then JOSe, which explains the small letters in the
    // expected records.
    boleto.RemoveAcentosArqRemessa = true;
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    boleto.GerarRemessaStream(numero, b);
    return b.data();
}

QStringList linhasDe(const QByteArray &bytes)
{
    QStringList l = rtl::fromCp1252(bytes).split(QStringLiteral("\r\n"));
    // The file has to end with CR LF, so the last piece of the split is empty and is taken off.
    // Without that final break the last record would be the piece removed, and this check would
    // fail with its text.
    EXPECT_EQ(l.takeLast(), QString());
    return l;
}

// Columns count from 1 and both ends are included, as bank layouts give them: pos(l, 61, 62) is
// mid(60, 2). A range past the end of the line comes back shorter or empty, so a short record
// shows as a mismatch.
QString pos(const QString &linha, int de, int ate)
{
    return linha.mid(de - 1, ate - de + 1);
}

class CredisisRemessaTest : public ::testing::Test
{
  protected:
    // Headers carry the date and time of generation. With the clock held at 20/05/2024 14:05:09
    // during each test of this fixture, the bytes can be compared with a stored file.
    rtl::TestClock relogio{QDateTime(QDate(2024, 5, 20), QTime(14, 5, 9))};
};

// Interest 2.5 from 15/06/2024; a discount of 10.00 without date; DMI; a
// protest 10 calendar days after the due date. The second: NE, no protest,
// a fine without its date, a second discount, a write-off command.
void titulosPadrao240(TRADuBoleto &boleto)
{
    TRADuTitulo &a = tituloRemessa(boleto, QStringLiteral("123"), 150.0);
    a.ValorMoraJuros = 2.5;
    a.DataMoraJuros = QDate(2024, 6, 15);
    a.ValorDesconto = rtl::Currency(10.0);
    a.EspecieDoc = QStringLiteral("DMI");
    a.setDataProtesto(QDate(2024, 6, 20));
    // In CNAB 240 this is free text for the R segment. In CNAB 400 the same field holds a
    // two-digit protest code, so a title cannot be moved between the formats without looking at
    // it.
    a.Instrucao1 = QStringLiteral("Nao receber apos 30 dias");
    TRADuTitulo &b = tituloRemessa(boleto, QStringLiteral("124"), 50.25);
    b.EspecieDoc = QStringLiteral("NE");
    b.PercentualMulta = 2;
    b.Emissao->TipoDesconto2 = 1;
    b.Emissao->DataDesconto2 = QDate(2024, 6, 5);
    b.Emissao->ValorDesconto2 = rtl::Currency(1.5);
    b.Aceite = atSim;
    b.Sacado->Pessoa = pJuridica;
    b.Sacado->CNPJCPF = QStringLiteral("11222333000181");
    b.Sacado->NomeSacado = QStringLiteral("Comercio de Pecas e Acessorios Automotivos Ltda");
    b.OcorrenciaOriginal.Tipo = toRemessaBaixar;
}

TEST_F(CredisisRemessaTest, Cnab240ArquivoEsperadoSegmentosETrailers)
{
    TRADuBoleto boleto;
    PrepararCredisis(boleto);
    titulosPadrao240(boleto);
    const QByteArray bytes = remessa(boleto, c240, 7);
    // The stored file guards every byte, and an empty result means that it matched. The column
    // checks that follow say which field broke and why it has its value, which a byte comparison
    // cannot.
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/097_biblioteca_CNAB240.rem"), bytes),
              QString());
    const QStringList l = linhasDe(bytes);
    // Each title takes three records (P, Q and R), and four more open and close the file and the
    // lot: 3 x 2 + 4 = 10. The check is fatal because fixed indexes follow.
    ASSERT_EQ(l.size(), 3 * 2 + 4);
    for (const QString &r : l)
        EXPECT_EQ(r.size(), 240);
    EXPECT_EQ(pos(l[0], 1, 18), QStringLiteral("09700000         2"));
    // The CNPJ takes 14 columns and the convênio is padded with zeros to 20. The agency has five
    // digits and a blank where its own digit would be, while the account 12345 has twelve digits
    // followed by its digit 6.
    EXPECT_EQ(pos(l[0], 19, 72),
              QStringLiteral("1122233300018100000000000000012345") + QStringLiteral("00101 0000000123456 "));
    EXPECT_EQ(pos(l[0], 73, 132), QStringLiteral("LOJA DE INFORMaTICA LTDA").leftJustified(30) +
                                      QStringLiteral("097CENTRALCREDI").leftJustified(30));
    // Traced from column 143: 1, the date 20052024, the time 140509 from the fixed clock, the file
    // number 7 as 000007, then 101.
    EXPECT_EQ(pos(l[0], 143, 166), QStringLiteral("120052024140509000007101"));
    EXPECT_EQ(pos(l[0], 223, 225), QStringLiteral("CSP"));
    EXPECT_EQ(pos(l[1], 1, 19), QStringLiteral("09700011R01  060 20"));
    // The lot header keeps the name's own capitals, while the file header above has it in upper
    // case; accents are removed in both.
    EXPECT_EQ(pos(l[1], 74, 103), u8("Loja de Informatica Ltda").leftJustified(30));
    EXPECT_EQ(pos(l[1], 184, 199), QStringLiteral("0000000720052024"));

    const QString &p = l[2];
    EXPECT_EQ(pos(p, 1, 17), QStringLiteral("0970001300001P 01"));
    // Columns 38 to 57 hold the same 20-digit field that the slip prints for number 123, so the
    // bank can match a paid slip with its record. The 22 at the end comes from who issues the
    // slip.
    EXPECT_EQ(pos(p, 18, 62), QStringLiteral("00101 0000000123456 0976010101234500012311 22"));
    EXPECT_EQ(pos(p, 107, 117), QStringLiteral("03N10052024"));
    EXPECT_EQ(pos(p, 118, 141), QStringLiteral("115062024000000000025000"));
    // A title without a discount date gets type 3 and a date of zeros. This field does not receive
    // the first day of the date count, unlike the second discount and the fine.
    EXPECT_EQ(pos(p, 142, 165), QStringLiteral("300000000000000000100000"));
    // Code 1 asks for a protest, and 10 is the number of days from 10/06 to 20/06/2024.
    EXPECT_EQ(pos(p, 221, 229), QStringLiteral("110    09"));
    // Generating the file changes the title: the typed DMI is replaced by its code 03. The table
    // must therefore accept its own codes as input, or a second run would fail.
    EXPECT_EQ(boleto.ListadeBoletos()[0].EspecieDoc, QStringLiteral("03"));
    const QString &q = l[3];
    EXPECT_EQ(pos(q, 14, 33), QStringLiteral("Q 011000012345678909"));
    // Street, number and complement are joined with single blanks and then padded to the 40
    // columns.
    EXPECT_EQ(pos(q, 74, 113), QStringLiteral("Rua das Flores 100 Sala 2").leftJustified(40));
    EXPECT_EQ(pos(q, 129, 136), QStringLiteral("12345678"));
    EXPECT_EQ(pos(q, 210, 232), QStringLiteral("09709760101012345000123"));
    const QString &r = l[4];
    EXPECT_EQ(pos(r, 14, 42),
              QStringLiteral("R 01000000000") + QString(15, QLatin1Char(' ')) + QStringLiteral("0"));
    // With no fine the record still has type 1, but the date is blank rather than zeros and the
    // amount is zero.
    EXPECT_EQ(pos(r, 66, 89), QStringLiteral("1        000000000000000"));
    EXPECT_EQ(pos(r, 100, 139), QStringLiteral("Nao receber apos 30 dias").leftJustified(40));

    // The second title: written off, NE as 21, accepted, a company; no protest.
    EXPECT_EQ(pos(l[5], 9, 17), QStringLiteral("00004P 50"));
    EXPECT_EQ(pos(l[5], 107, 109), QStringLiteral("21A"));
    EXPECT_EQ(pos(l[5], 118, 165),
              QStringLiteral("300000000000000000000000") + QStringLiteral("000000000000000000000000"));
    // Code 3 with zero days means no protest at all.
    EXPECT_EQ(pos(l[5], 221, 223), QStringLiteral("300"));
    // Type 2 is a company, with the CNPJ padded to 15 digits. The name is cut at 40 characters, so
    // the payer's last words are lost in the file but stay on the title.
    EXPECT_EQ(pos(l[6], 18, 73), QStringLiteral("2011222333000181Comercio de Pecas e Acessorios Automotiv"));
    // A fine without date: the date count's first day; the second discount by its code.
    EXPECT_EQ(pos(l[7], 18, 41), QStringLiteral("105062024000000000000150"));
    EXPECT_EQ(pos(l[7], 66, 89), QStringLiteral("230121899000000000020000"));
    // 3N + 2 records in the lot, 3N + 4 in the file.
    EXPECT_EQ(pos(l[8], 1, 29), QStringLiteral("09700015         000008000000"));
    // One lot and ten records; this count includes the two file records, so it is two more than
    // the lot's own 000008.
    EXPECT_EQ(pos(l[9], 1, 29), QStringLiteral("09799999         000001000010"));
    EXPECT_EQ(boleto.ListadeBoletos()[1].EspecieDoc, QStringLiteral("21"));

    // A second run writes the same codes (the titles keep what was stored).
    EXPECT_EQ(remessa(boleto, c240, 7), bytes);
}

TEST_F(CredisisRemessaTest, Cnab240Recusas)
{
    TRADuBoleto boleto;
    PrepararCredisis(boleto);
    TRADuTitulo &t = tituloRemessa(boleto, QStringLiteral("1"), 100.0);
    boleto.Cedente().ResponEmissao = tbBancoPreEmite;
    EXPECT_EQ(mensagemDe([&] { remessa(boleto, c240); }),
              u8("Responsável pela emissão \"banco pré-emite\" sem código na remessa CNAB 240 do CrediSIS: "
                 "escolha a emissão pelo beneficiário ou pelo banco!"));
    // The refusal concerns this one choice. Another issuer goes through and is written as 52 in
    // columns 61 and 62, where the default gave 22.
    boleto.Cedente().ResponEmissao = tbBancoNaoReemite;
    EXPECT_EQ(pos(linhasDe(remessa(boleto, c240))[2], 61, 62), QStringLiteral("52"));
    // 120 days would be cut to 12.
    t.setDataProtesto(QDate(2024, 10, 8));
    // From 10/06 to 08/10/2024 there are 20 + 31 + 31 + 30 + 8 = 120 days. The message names the
    // document number, so the user can find the title in a long list.
    EXPECT_EQ(mensagemDe([&] { remessa(boleto, c240); }),
              u8("Título NF1: 120 dias de protesto não cabem nas 2 posições da remessa do CrediSIS. "
                 "Informe de 0 a 99 dias."));
    // Without this the 120-day protest would stop the negativation cases below before they wrote a
    // record.
    t.setDataProtesto(QDate());
    // The file writes no negativation days: 120 days after the due date is
    // only the code, and the protest days stay "00".
    t.setDataNegativacao(QDate(2024, 10, 8));
    EXPECT_EQ(pos(linhasDe(remessa(boleto, c240))[2], 221, 223), QStringLiteral("400"));
    // Negativation in working days, 30 days after the due date.
    t.setDataNegativacao(QDate(2024, 7, 10));
    t.setTipoDiasNegativacao(diUteis);
    // The code tells the kind of days: 4 for calendar days in the case before, 5 for working days
    // here. The two columns after it stay 00 in both.
    EXPECT_EQ(pos(linhasDe(remessa(boleto, c240))[2], 221, 223), QStringLiteral("500"));
}

// A date the records always carry, left empty, is the first day of the date
// count; the interest and discount dates stay zeros without their amounts.
TEST_F(CredisisRemessaTest, DatasVaziasComoPrimeiroDiaDaContagem)
{
    TRADuBoleto boleto;
    PrepararCredisis(boleto);
    TRADuTitulo &t = tituloRemessa(boleto, QStringLiteral("1"), 100.0);
    t.DataDocumento = QDate();
    t.Emissao->TipoDesconto2 = 1;
    t.Emissao->ValorDesconto2 = rtl::Currency(1.5);
    const QStringList l240 = linhasDe(remessa(boleto, c240));
    // An empty date comes out as 30/12/1899, written 30121899. The 3 after it says there is no
    // interest, and its date is zeros because no interest amount goes with it.
    EXPECT_EQ(pos(l240[2], 110, 126), QStringLiteral("301218993") + QString(8, QLatin1Char('0')));
    EXPECT_EQ(pos(l240[4], 18, 26), QStringLiteral("130121899"));
    // The year has two digits in this format, so 30/12/1899 becomes 301299 and looks the same as a
    // date in 1999.
    EXPECT_EQ(pos(linhasDe(remessa(boleto, c400))[1], 151, 156), QStringLiteral("301299"));
}

// CNAB 400 capitals change a to z only: with the file's accent removal off,
// José da Silva goes out as JOSé DA SILVA.
TEST_F(CredisisRemessaTest, Cnab400AcentosFicamParaORemovedorDoArquivo)
{
    TRADuBoleto boleto;
    PrepararCredisis(boleto);
    TRADuTitulo &t = tituloRemessa(boleto, QStringLiteral("1"), 100.0);
    boleto.LayoutRemessa = c400;
    QStringList linhas;
    // The record is asked for directly, since remessa would switch the accent removal on and hide
    // what this step alone does. The layout has to be set by hand for the same reason.
    credisis(boleto).GerarRegistroTransacao400(t, linhas);
    // value(0) gives an empty string if no record was written, so the test fails with a message
    // instead of reading outside the list.
    EXPECT_EQ(pos(linhas.value(0), 235, 247), u8("JOSé DA SILVA"));
}

// Two titles per file: carteira 11 (no number, "07" written in place of a
// protest, a discount dated 1999) and carteira 17 of the beneficiary's
// numbering (a 3-day protest, a fine from the interest date, the
// characteristic "04DSC").
void titulosPadrao400(TRADuBoleto &boleto)
{
    boleto.Cedente().CaracTitulo = tcDescontada;
    TRADuTitulo &a = tituloRemessa(boleto, QStringLiteral("123"), 150.0);
    a.setCarteira(QStringLiteral("11"));
    a.ValorDesconto = rtl::Currency(5.0);
    a.DataDesconto = QDate(1999, 12, 31);
    a.Instrucao2 = QStringLiteral("1");
    a.EspecieDoc = QStringLiteral("ME");
    a.Mensagem = QStringList{QStringLiteral("Primeira linha"), QStringLiteral("Segunda")};
    TRADuTitulo &b = tituloRemessa(boleto, QStringLiteral("124"), 50.25);
    b.setDataProtesto(QDate(2024, 6, 13));
    b.Instrucao2 = QStringLiteral("1");
    b.PercentualMulta = 2;
    b.DataMoraJuros = QDate(2024, 5, 11);
    b.ValorMoraJuros = 0.05;
    b.Sacado->Pessoa = pJuridica;
    b.Sacado->CNPJCPF = QStringLiteral("11222333000181");
    // A third title has a ten-day protest, the protest command and a payer that is neither a
    // person nor a company.
    TRADuTitulo &c = tituloRemessa(boleto, QStringLiteral("125"), 10.0);
    c.setDataProtesto(QDate(2024, 6, 20));
    c.OcorrenciaOriginal.Tipo = toRemessaProtestar;
    c.Sacado->Pessoa = pOutras;
}

TEST_F(CredisisRemessaTest, Cnab400ConvenioCurtoArquivoEsperado)
{
    TRADuBoleto boleto;
    PrepararCredisis(boleto);
    titulosPadrao400(boleto);
    const QByteArray bytes = remessa(boleto, c400);
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/097_biblioteca_CNAB400.rem"), bytes),
              QString());
    const QStringList l = linhasDe(bytes);
    // Each title writes a transaction record and a fine record right after it, even with no fine:
    // 2 x 3 + 2 = 8. Title i, counted from 0, starts at l[1 + 2 * i].
    ASSERT_EQ(l.size(), 2 * 3 + 2);
    for (int i = 0; i < l.size(); ++i) {
        EXPECT_EQ(l[i].size(), 400);
        // The last six columns number the records of the whole file from 1, without starting over
        // at each title.
        EXPECT_EQ(pos(l[i], 395, 400).toInt(), i + 1);
    }
    // After the fixed words come agency 0101 with digit 5, account 00012345 with digit 6 and the
    // convênio padded with a zero to 012345.
    EXPECT_EQ(pos(l[0], 1, 46), QStringLiteral("01REMESSA01COBRANCA       01015000123456012345"));
    EXPECT_EQ(pos(l[0], 77, 107), QStringLiteral("097097CENTRALCRED 2005240000012"));
    EXPECT_EQ(pos(l[0], 108, 394), QString(287, QLatin1Char(' ')));

    // Carteira 11: no number, a blank digit; ME as 21; the discount of 1999.
    const QString &a = l[1];
    // The detail pads the convênio 12345 to six columns with a blank, where the header uses a
    // zero.
    EXPECT_EQ(pos(a, 1, 37), QStringLiteral("1021122233300018101015000123456 12345"));
    EXPECT_EQ(pos(a, 63, 101), QStringLiteral("00000000000 0000       000") + QString(13, QLatin1Char('0')));
    EXPECT_EQ(pos(a, 102, 110), QStringLiteral("04DSC1101"));
    // ME shares code 21 with NE. The 07 is put in by the generator in place of a protest, and the
    // second instruction 1 is written as 01.
    EXPECT_EQ(pos(a, 148, 160), QStringLiteral("21N1005240701"));
    // The discount date of 1999 is written as 777777 in place of its day, month and year, followed
    // by 5.00 as thirteen digits with two decimals.
    EXPECT_EQ(pos(a, 174, 192), QStringLiteral("7777770000000000500"));
    EXPECT_EQ(pos(a, 219, 271), QStringLiteral("0100012345678909JOSe DA SILVA").leftJustified(53));
    EXPECT_EQ(pos(a, 275, 351), QStringLiteral("RUA DAS FLORES, 100, SALA 2").leftJustified(40) +
                                    QStringLiteral("CENTRO      12345678SaO PAULO      SP"));
    // The first message line fills the 40 columns; the second one does not appear in this range.
    EXPECT_EQ(pos(a, 352, 394), QStringLiteral("PRIMEIRA LINHA").leftJustified(40) + QStringLiteral("   "));
    // The 07 is also stored on the title, so generating the file leaves a trace in the data.
    EXPECT_EQ(boleto.ListadeBoletos()[0].Instrucao1, QStringLiteral("07"));
    // A title without a fine still has its record, with type 9 and zeros in the date and amount.
    // Dropping it would shift every later index and sequence number.
    EXPECT_EQ(pos(l[2], 1, 22), QStringLiteral("5999000000000000000000"));

    // Carteira 17 of the beneficiary: convênio 12345 with the number, its
    // digit; a 3-day protest as 03 and the fine dated by the interest.
    const QString &b = l[3];
    EXPECT_EQ(pos(b, 63, 74), QStringLiteral("012345000124"));
    EXPECT_EQ(pos(b, 102, 110), QStringLiteral("04DSC1701"));
    EXPECT_EQ(pos(b, 157, 173), QStringLiteral("0301") + QStringLiteral("0000000000005"));
    EXPECT_EQ(pos(b, 219, 220), QStringLiteral("02"));
    // A three-day protest has a code of its own, 03, so the days columns stay blank. Ten days have
    // none and need both the general code 06 and the number 10.
    EXPECT_EQ(pos(b, 392, 393), QStringLiteral("  "));
    EXPECT_EQ(pos(l[4], 1, 22), QStringLiteral("5992110524000000000200"));
    // Ten days: "06" with the days; the protest command; a payer of no kind.
    EXPECT_EQ(pos(l[5], 109, 110), QStringLiteral("09"));
    EXPECT_EQ(pos(l[5], 157, 160), QStringLiteral("0600"));
    EXPECT_EQ(pos(l[5], 219, 220), QStringLiteral("00"));
    EXPECT_EQ(pos(l[5], 392, 393), QStringLiteral("10"));
    // The trailer carries no totals, just its type and its own sequence number, which is also the
    // count of records.
    EXPECT_EQ(l[7], QStringLiteral("9") + QString(393, QLatin1Char(' ')) + QStringLiteral("000008"));
}

TEST_F(CredisisRemessaTest, Cnab400ConvenioLongoArquivoEsperado)
{
    TRADuBoleto boleto;
    PrepararCredisis(boleto);
    // Seven digits, not a setting, are what turn the details into record type 7; the same titles
    // with a short convênio give type 1.
    boleto.Cedente().Convenio = QStringLiteral("1234567");
    titulosPadrao400(boleto);
    const QByteArray bytes = remessa(boleto, c400);
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/097_biblioteca_CNAB400_convenio7.rem"), bytes),
              QString());
    const QStringList l = linhasDe(bytes);
    ASSERT_EQ(l.size(), 8);
    // The header's usual six columns cannot hold seven digits, so they are zeros and the convênio
    // moves to columns 130 to 136.
    EXPECT_EQ(pos(l[0], 41, 46), QStringLiteral("000000"));
    EXPECT_EQ(pos(l[0], 130, 136), QStringLiteral("1234567"));
    EXPECT_EQ(pos(l[3], 1, 1), QStringLiteral("7"));
    EXPECT_EQ(pos(l[3], 32, 38), QStringLiteral("1234567"));
    // Seventeen digits hold the convênio 1234567 followed by the number 000124, with four zeros in
    // front to fill the width.
    EXPECT_EQ(pos(l[3], 64, 101), QStringLiteral("00001234567000124") + QStringLiteral("0000       000") +
                                      QString(7, QLatin1Char('0')));
}

TEST_F(CredisisRemessaTest, Cnab400CarteiraInvalidaEInstrucaoDivergente)
{
    TRADuBoleto boleto;
    PrepararCredisis(boleto);
    TRADuTitulo &a = tituloRemessa(boleto, QStringLiteral("1"), 100.0);
    TRADuTitulo &b = tituloRemessa(boleto, QStringLiteral("2"), 100.0);
    // Instrucao1 "04" against a 3-day span: the span's own code.
    a.setDataProtesto(QDate(2024, 6, 13));
    // The typed code says four days and the dates say three (10/06 to 13/06/2024), so the two
    // sources disagree and the record shows which one counts.
    a.Instrucao1 = QStringLiteral("04");
    // A fine's record takes the interest's start, even when the fine has its
    // own date; without an interest date, the date count's first day.
    a.PercentualMulta = 1;
    a.DataMulta = QDate(2024, 6, 11);
    a.DataMoraJuros = QDate(2024, 6, 12);
    b.PercentualMulta = 2;
    b.DataMulta = QDate(2024, 6, 11);
    const QStringList l = linhasDe(remessa(boleto, c400));
    EXPECT_EQ(pos(l[1], 157, 160), QStringLiteral("0300"));
    EXPECT_EQ(pos(l[2], 1, 10), QStringLiteral("5992120624"));
    // This title has a fine date but no interest date, and the fine date is not used as a
    // substitute: the field falls back to 30/12/1899, written 301299.
    EXPECT_EQ(pos(l[4], 1, 10), QStringLiteral("5992301299"));
    // An empty carteira in the last title stops the file before any record.
    b.setCarteira(QString());
    EXPECT_EQ(
        mensagemDe([&] { remessa(boleto, c400); }),
        u8("Carteira \"\" do título NF2 inválida na remessa CNAB 400 do CrediSIS: informe a carteira em "
           "números."));
    // The title still has the typed 04, although its record carried 03. The code worked out from
    // the span is not stored, unlike the 07 of carteira 11.
    EXPECT_EQ(a.Instrucao1, QStringLiteral("04"));
    b.setCarteira(QStringLiteral("1A"));
    // Letters in the carteira are refused as well; the wording is left open here, and any message
    // will do.
    EXPECT_NE(mensagemDe([&] { remessa(boleto, c400); }), QString());
}

// ------------------------------------------------------------ printed slip

class TImpressoraCredisis : public TRADuBoletoFCClass
{
  public:
    // The base step runs first, then a report built from this object is prepared and saved as a
    // PDF. The path comes from NomeArquivo, so it must be set before printing.
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

TEST(CredisisImpresso, BoletoDecodificadoPeloZbar)
{
    TRADuBoleto boleto;
    PrepararCredisis(boleto);
    TRADuTitulo &t = tituloCredisis(boleto);
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("12345678909");
    // The folder is deleted with this object, so it has to live until the PDF has been decoded at
    // the end of the test.
    auto pasta = testutil::tempDir();
    TImpressoraCredisis impressora;
    impressora.setRADuBoleto(&boleto);
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("credisis.pdf")));
    const QString pdf = impressora.GerarPDF();
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    // QFile::copy does not overwrite, so a copy left by an earlier run has to go first or the
    // folder would keep showing the old slip.
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_credisis.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_credisis.pdf")));
    QString erro;
    // The expected list has one entry, so a missing, doubled or misread barcode fails alike.
    // Comparing with the generated code ties the printed bars to the digits checked in the first
    // test, and the decoder's own error is shown when the lists differ.
    EXPECT_EQ(CodigosDoPdf(pdf, &erro), QStringList{boleto.Banco().MontarCodigoBarras(t)})
        << erro.toStdString();
}

} // namespace
