// The Itaú layout (bank 341): identity and sizes, the DAC and the free field,
// the printed boxes, the occurrence and reason tables, its own CNAB 400
// return reader (PIX records, four-digit reasons, liquidation channel) and
// the CNAB 240 return through the generic reader; a printed slip read back.
#include "radubancoitau.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancoitau.h"
#include "bancoteste.h"
#include "febraban.h"
#include "pdf.h"
#include "testutil.h"

#include "platform/report/output.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace teste;

namespace {

// The layout belongs to the boleto's bank, so take the reference after PrepararItau has selected
// the bank, and do not use it once that boleto is gone.
TRADuBancoClass &layoutItau(TRADuBoleto &boleto)
{
    return boleto.Banco().BancoClass();
}

// Builds a title inside the boleto's own list and returns a reference to that entry, so one call
// adds one title that later counts will see. The due date and the amount are fixed here: tests
// that hand 12345 to the barcode checker mean this 123.45 in cents, so changing the amount breaks
// them.
TRADuTitulo &tituloItau(TRADuBoleto &boleto, const QString &carteira, const QString &nossoNumero)
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(carteira);
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2026, 4, 30));
    t.setValorDocumento(rtl::Currency(123.45));
    return t;
}

// Feeds the lines to the public LerRetorno entry point from memory. The reader works out the file
// format by itself, which is why callers check LayoutRemessa afterwards (c400 or c240) instead of
// setting it first.
void lerRetornoItau(TRADuBoleto &boleto, const QStringList &linhas)
{
    QBuffer b;
    // QBuffer ignores setData while it is open, so the bytes have to go in before open is called.
    b.setData(ArquivoRetornoItau(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

} // namespace

TEST(Itau, IdentidadeTamanhosEDigitoDaAgenciaDispensado)
{
    TRADuBoleto boleto;
    PrepararItau(boleto);
    const TRADuBancoClass &l = layoutItau(boleto);
    EXPECT_EQ(l.Numero, 341);
    EXPECT_EQ(l.Digito, 7);
    EXPECT_EQ(l.Nome, QStringLiteral("BANCO ITAU SA"));
    EXPECT_EQ(l.TamanhoMaximoNossoNum, 8);
    EXPECT_EQ(l.TamanhoConta, 5);
    EXPECT_EQ(l.TamanhoCarteira, 3);
    EXPECT_EQ(l.TamanhoNumeroDocumento, 10);
    // mensagemDe gives the text of the error raised by the call, and an empty string when nothing
    // was raised. An empty result therefore means that the agency digit is not demanded for this
    // bank.
    EXPECT_EQ(mensagemDe([&] { l.ValidarAgenciaDigito(); }), QString());
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    // Nine digits against a limit of eight: the length is enforced by the setter itself, at the
    // moment of assignment, and not later when the barcode is built.
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("123456789")); }),
              u8("Tamanho Máximo do Nosso Número é: 8"));
}

TEST(Itau, DacCampoLivreECaixasImpressas)
{
    // One row is one beneficiary and title with the texts expected from it. A null pointer in Dac,
    // CampoLivre or CaixaNossoNumero means that the row makes no statement about that value, and
    // the loop skips the check.
    struct Caso
    {
        const char *Carteira, *Agencia, *Conta, *NossoNumero;
        const char *TextoDac, *Dac, *CampoLivre, *CaixaNossoNumero;
    };
    // Worked example for the first row: agency 0057, account 72192, carteira 109 and number
    // 98712345 are joined. The digits are multiplied by 2 and 1 in turn from the right, and
    // two-digit products are reduced to the sum of their digits. The total is 82, so the DAC is 90
    // - 82 = 8. In the second row 11200000045 gives 12, and 20 - 12 is again 8.
    const Caso casos[] = {
        // Not listed: agency and account enter the DAC text.
        {"109", "0057", "72192", "98712345", "00577219210998712345", "8", "1099871234580057721923000",
         "109/98712345-8"},
        // Listed: carteira and number only.
        {"112", "0057", "72192", "45", "11200000045", "8", nullptr, "112/00000045-8"},
        // A hyphen counts 0 in the DAC text and leaves the free field.
        {"109", "00-57", "72192", "98712345", "00-577219210998712345", nullptr, "1099871234580057721923000",
         nullptr},
    };
    for (const Caso &c : casos) {
        // A fresh boleto per row keeps the agency set for one case from reaching the next.
        TRADuBoleto boleto;
        PrepararItau(boleto);
        boleto.Cedente().setAgencia(QString::fromLatin1(c.Agencia));
        TRADuTitulo &t = *boleto.CriarTituloNaLista();
        // The setter pads with zeros on the left up to eight digits, so the "45" of the second row
        // reaches the DAC text and the printed box as 00000045.
        t.setNossoNumero(QString::fromLatin1(c.NossoNumero));
        // Set as stored: the setter would zero-fill a numeric carteira.
        t.setCarteira(QString::fromLatin1(c.Carteira));
        TRADuBancoClass &l = layoutItau(boleto);
        const QString dac = l.CalcularDigitoVerificador(t);
        SCOPED_TRACE(c.TextoDac);
        EXPECT_EQ(l.MontarCampoCalculoDigito(t), QString::fromLatin1(c.TextoDac));
        if (c.Dac) {
            EXPECT_EQ(dac, QString::fromLatin1(c.Dac));
        }
        if (c.CampoLivre) {
            // Index 11 of the free field is the DAC, after three digits of carteira and eight of
            // number. These two comparisons step over it, so a row can state the layout around the
            // digit while the digit itself is checked through Dac.
            EXPECT_EQ(l.MontarCampoLivre(t).left(11), QString::fromLatin1(c.CampoLivre).left(11));
            EXPECT_EQ(l.MontarCampoLivre(t).mid(12), QString::fromLatin1(c.CampoLivre).mid(12));
        }
        if (c.CaixaNossoNumero) {
            EXPECT_EQ(l.MontarCampoNossoNumero(t), QString::fromLatin1(c.CaixaNossoNumero));
        }
    }
    TRADuBoleto boleto;
    PrepararItau(boleto);
    TRADuTitulo &t = tituloItau(boleto, QStringLiteral("109"), QStringLiteral("98712345"));
    // Here the whole free field is compared, DAC included: 109, 98712345, 8, 0057, 72192, 3 and
    // 000 make the 25 digits. The 3 after the account is the digit that the agency/account box on
    // the next line prints as well.
    EXPECT_EQ(layoutItau(boleto).MontarCampoLivre(t), QStringLiteral("1099871234580057721923000"));
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("0057/72192-3"));
}

TEST(Itau, CodigoDeBarrasPassaNoConferidorECarteiraCurtaERecusada)
{
    TRADuBoleto boleto;
    PrepararItau(boleto);
    // The list mixes carteiras whose DAC text includes agency and account (109) with one that
    // leaves them out (112), so both ways of forming the digit go through the full barcode.
    for (const char *carteira : {"109", "112", "175"}) {
        TRADuTitulo &t = tituloItau(boleto, QString::fromLatin1(carteira), QStringLiteral("98712345"));
        const QString codigo = boleto.Banco().MontarCodigoBarras(t);
        // Bank 341 followed by the currency digit 9.
        EXPECT_EQ(codigo.left(4), QStringLiteral("3419"));
        // The first 19 digits hold bank, currency, check digit, due date factor and amount (3 + 1
        // + 1 + 4 + 10). What follows must be exactly the layout's free field.
        EXPECT_EQ(codigo.mid(19), layoutItau(boleto).MontarCampoLivre(t));
        // The checker answers with an empty string when it finds nothing to object to, otherwise
        // with a text. It takes the expected bank, due date and amount in cents from the test, and
        // the next check ties the typed line back to the same barcode.
        EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 341, t.Vencimento(), 12345), QString());
        EXPECT_EQ(febraban::ConferirLinhaDigitavel(boleto.Banco().MontarLinhaDigitavel(codigo, t), codigo),
                  QString());
    }
    // A two-character carteira (as stored, not through the setter) would make
    // a 43-digit barcode: the final check refuses it.
    TRADuTitulo &t = tituloItau(boleto, QStringLiteral("109"), QStringLiteral("98712345"));
    // "A9" is not numeric, so it stays at two characters; a numeric carteira would be filled with
    // zeros to three.
    t.setCarteira(QStringLiteral("A9"));
    // The slash of the printed box still falls after the third character, which is why the box
    // starts with A99/. The box itself is built without an error; the refusal only comes from the
    // barcode, where 19 + 24 digits make 43.
    EXPECT_EQ(layoutItau(boleto).MontarCampoNossoNumero(t).left(4), QStringLiteral("A99/"));
    EXPECT_TRUE(mensagemDe([&] {
                    boleto.Banco().MontarCodigoBarras(t);
                }).startsWith(u8("Código de barras inválido (43 caracteres")));
}

// The same bank code can mean different things in the two file formats, and LayoutRemessa decides
// which meaning applies. Code 7 is a partial payment in CNAB 400 but falls to "other occurrences"
// in CNAB 240, while 94 behaves the other way round.
TEST(Itau, OcorrenciaPeloFormatoDoArquivo)
{
    TRADuBoleto boleto;
    PrepararItau(boleto);
    const TRADuBancoClass &l = layoutItau(boleto);
    struct Caso
    {
        int Codigo;
        TRADuTipoOcorrencia Cnab400, Cnab240;
    };
    // The rows cover codes with a meaning in both formats (6, 57, 93), in CNAB 400 only (7, 76),
    // in CNAB 240 only (94) and in neither (0, 22). An unknown code does not fail: it becomes
    // toRetornoOutrasOcorrencias.
    const Caso casos[] = {
        {6, toRetornoLiquidado, toRetornoLiquidado},
        {7, toRetornoLiquidadoParcialmente, toRetornoOutrasOcorrencias},
        {76, toRetornoChequeCompensado, toRetornoOutrasOcorrencias},
        {94, toRetornoOutrasOcorrencias, toRetornoConfirmaRecebimentoInstrucaoNaoNegativar},
        {0, toRetornoOutrasOcorrencias, toRetornoOutrasOcorrencias},
        {22, toRetornoOutrasOcorrencias, toRetornoOutrasOcorrencias},
        {57, toRetornoInstrucaoCancelada, toRetornoInstrucaoCancelada},
        {93, toRetornoTarifaMensalExclusaoNegativacaoExpressaPorLiquidacao,
         toRetornoTarifaMensalExclusaoNegativacaoExpressaPorLiquidacao},
    };
    for (const Caso &c : casos) {
        // The format has to be switched before the lookup, because the layout reads it from the
        // boleto at the time of the call.
        boleto.LayoutRemessa = c400;
        EXPECT_EQ(l.CodOcorrenciaToTipo(c.Codigo), c.Cnab400) << c.Codigo;
        boleto.LayoutRemessa = c240;
        EXPECT_EQ(l.CodOcorrenciaToTipo(c.Codigo), c.Cnab240) << c.Codigo;
    }
    const auto tabelas = radubancoitau::TabelasCodigos();
    int comuns = 0;
    for (const TOcorrenciaCNAB &o : tabelas.Ocorrencias)
        comuns += o.Formato == fcAmbos;
    // With 82 rows in total, 72 shared ones leave ten that belong to a single format. A row added
    // to the table, or one whose format changes, has to be reflected in these numbers.
    EXPECT_EQ(comuns, 72);
    EXPECT_EQ(tabelas.Ocorrencias.size(), 82u);
    size_t motivos = 0;
    for (const TGrupoMotivosCNAB &g : tabelas.Motivos)
        motivos += g.Motivos.size();
    // The terms add up to 298 reasons. The suffix on the first one makes the whole sum unsigned,
    // so it compares with size_t without mixing signs.
    EXPECT_EQ(motivos, 33u + 32 + 8 + 27 + 4 + 61 + 2 + 90 + 38 + 3);
}

// A reason code has a meaning only together with the occurrence type: 16 has a text for one type
// and falls to the generic one for another. The test also pins the fallback texts, which users see
// whenever a code is not in the group's table.
TEST(Itau, MotivosPorGrupoEReservas)
{
    TRADuBoleto boleto;
    PrepararItau(boleto);
    const TRADuBancoClass &l = layoutItau(boleto);
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoCobrancaContratual, 16),
              u8("ABATIMENTO/ALTERAÇÃO DO VALOR DO TÍTULO OU SOLICITAÇÃO DE BAIXA BLOQUEADOS"));
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoLiquidado, 16), QStringLiteral("16 - Outros Motivos"));
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoInstrucaoCancelada, 5),
              QStringLiteral("05 - Outros Motivos"));
    // The generic text shows only two digits of the code. A single digit is padded, so 5 prints as
    // 05, while 3001 is cut to its first two digits and prints as 30.
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3001),
              QStringLiteral("30 - Outros Motivos"));
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3988),
              u8("VEDADA INTIMACAO POR EDITAL PARA PROTESTO FALIMENTAR"));
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoChequeDevolvido, 22),
              u8("DIVERGÊNCIA OU INSUFICIÊNCIA DE ASSINATURAb - PASSÍVEL DE REAPRESENTAÇÃO: SIM"));
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoAlegacaoDoSacado, 1321),
              u8("SOLICITA A DISPENSA DOS JUROS DE MORA"));
    // A code of the protest table without the bank's wording at hand: a neutral text.
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, 3103),
              QStringLiteral("Motivo 3103"));
    // Every other group speaks the bank's words, in upper case (one stray
    // lower-case letter is the bank's own).
    for (const TGrupoMotivosCNAB &g : radubancoitau::TabelasCodigos().Motivos) {
        // The first type of a group is enough to recognise the protest table, which is left out
        // because some of its codes carry the neutral wording checked above.
        if (g.Tipos.front() == toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente)
            continue;
        for (const TMotivoCNAB &m : g.Motivos) {
            // The one known lower-case letter is replaced before the comparison, so any other
            // lower-case letter that slips into a text still fails, and the failure names its
            // code.
            const QString texto = QString::fromUtf8(m.Texto).replace(u8("ASSINATURAb"), u8("ASSINATURA"));
            EXPECT_EQ(texto, texto.toUpper()) << m.Codigo;
        }
    }
    // Both types must answer alike for codes 0 to 99, those without a text included. Equality
    // alone would also hold if neither type had a table, so the check after the loop pins code 92
    // to its real wording.
    for (int codigo = 0; codigo < 100; ++codigo)
        EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoEntradaRejeitadaCarne, codigo),
                  l.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, codigo))
            << codigo;
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoEntradaRejeitadaCarne, 92),
              u8("DAC -DAC AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO INVÁLIDO"));
}

TEST(Itau, EspecieELiquidacao)
{
    EXPECT_EQ(TRADuBancoItau::CodEspecieToEspecieDoc(1), QStringLiteral("DM"));
    EXPECT_EQ(TRADuBancoItau::CodEspecieToEspecieDoc(0), QStringLiteral("99"));
    EXPECT_EQ(TRADuBancoItau::CodEspecieToEspecieDoc(12), QStringLiteral("DV"));
    EXPECT_EQ(TRADuBancoItau::CodEspecieToEspecieDoc(17), QStringLiteral("PS"));
    EXPECT_EQ(TRADuBancoItau::CodLiquidacaoToDescricao(QStringLiteral("bf")), u8("ITAÚ BANKFONE"));
    // Blanks around the channel code are dropped and lower-case letters are accepted. A code that
    // is not known gives an empty description instead of an error.
    EXPECT_EQ(TRADuBancoItau::CodLiquidacaoToDescricao(QStringLiteral(" b0 ")),
              u8("OUTROS BANCOS – RECEBIMENTO OFF-LINE"));
    EXPECT_EQ(TRADuBancoItau::CodLiquidacaoToDescricao(QStringLiteral("ZZ")), QString());
}

// ------------------------------------------------------------ CNAB 400 return

TEST(ItauRetorno, Cnab400LiquidacaoMotivosPixEDatas)
{
    // The braces list a column and the text written there, over a default record. Column 111 is
    // the occurrence date, 166 the collecting bank, 174 the document kind, 254 the amount
    // received, 296 the credit date, 302 the cancelled instruction, 378 the rejection reasons and
    // 393 the liquidation channel.
    const QStringList linhas{
        HeaderItau400(),
        DetalheItau400(QStringLiteral("00000001"), QStringLiteral("06"), {{393, QStringLiteral("bf")}}),
        PixItau400(QStringLiteral("00020101021226PRIMEIRO")),
        PixItau400(QStringLiteral("00020101021226SEGUNDO")),
        DetalheItau400(QStringLiteral("00000002"), QStringLiteral("07"),
                       {{111, QStringLiteral("000000")},
                        {166, QStringLiteral("   ")},
                        {174, QStringLiteral("00")},
                        {254, QStringLiteral("0000000015050")},
                        {296, QStringLiteral("000000")}}),
        DetalheItau400(QStringLiteral("00000003"), QStringLiteral("57"),
                       {{302, QStringLiteral("1156")}, {378, QStringLiteral("05070000")}}),
        DetalheItau400(QStringLiteral("00000004"), QStringLiteral("03"),
                       {{174, QStringLiteral("12")}, {378, QStringLiteral("00050007")}}),
        TrailerItau400()};
    TRADuBoleto boleto;
    PrepararItau(boleto);
    // Both digits start with values that differ from the file's, so the checks after reading prove
    // that the header replaced them.
    boleto.Cedente().AgenciaDigito = QStringLiteral("9");
    boleto.Cedente().ContaDigito = QStringLiteral("8");
    tituloItau(boleto, QStringLiteral("109"), QStringLiteral("99")); // gone after reading
    lerRetornoItau(boleto, linhas);
    EXPECT_EQ(boleto.LayoutRemessa, c400);
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    EXPECT_EQ(boleto.DataCreditoLanc.date(), QDate(2026, 3, 17));
    // Not asked to read the beneficiary, a matching file still gives it the
    // header's name and digits, and the agency digit "0".
    EXPECT_EQ(boleto.Cedente().AgenciaDigito, QStringLiteral("0"));
    EXPECT_EQ(boleto.Cedente().Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
    EXPECT_EQ(boleto.Cedente().ContaDigito, QStringLiteral("3"));
    // Two PIX records add no titles, and the title created before reading has been dropped, so
    // four detail records leave four titles. ASSERT stops the test here because the entries are
    // indexed below.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);

    const TRADuTitulo &pago = boleto.ListadeBoletos()[0];
    EXPECT_EQ(pago.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(pago.NossoNumero(), QStringLiteral("00000001"));
    EXPECT_EQ(pago.Carteira(), QStringLiteral("109"));
    EXPECT_EQ(pago.SeuNumero.trimmed(), QStringLiteral("CAIXA-00000001"));
    EXPECT_EQ(pago.NumeroDocumento, QStringLiteral("NF00000001"));
    EXPECT_EQ(pago.Sacado->NomeSacado.trimmed(), QStringLiteral("JOSE DA SILVA"));
    EXPECT_EQ(pago.ValorDocumento(), rtl::Currency(123.45));
    // The amount received is the 123.45 of the document plus 2.10 of interest. The collection cost
    // of 2.50 is reported separately and is not part of it.
    EXPECT_EQ(pago.ValorRecebido, rtl::Currency(125.55));
    EXPECT_EQ(pago.ValorDespesaCobranca, rtl::Currency(2.50));
    EXPECT_DOUBLE_EQ(pago.ValorMoraJuros, 2.10);
    EXPECT_EQ(pago.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(pago.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(pago.DataBaixa, QDate(2026, 3, 16));
    EXPECT_EQ(pago.DataCredito, QDate(2026, 3, 17));
    EXPECT_EQ(pago.EspecieDoc, QStringLiteral("DM"));
    EXPECT_EQ(pago.Liquidacao.Banco, 341);
    EXPECT_EQ(pago.Liquidacao.Agencia, QStringLiteral("0057"));
    EXPECT_EQ(pago.CodigoLiquidacao, QStringLiteral("bf"));
    EXPECT_EQ(pago.DescricaoLiquidacao, u8("ITAÚ BANKFONE"));
    EXPECT_TRUE(pago.MotivoRejeicaoComando.isEmpty());
    // The second PIX record replaces the first.
    EXPECT_EQ(const_cast<TRADuTitulo &>(pago).QrCode().Emv, QStringLiteral("00020101021226SEGUNDO"));

    const TRADuTitulo &parcial = boleto.ListadeBoletos()[1];
    EXPECT_EQ(parcial.OcorrenciaOriginal.Tipo, toRetornoLiquidadoParcialmente);
    // 0000000015050 is an amount in cents, which gives 150.50.
    EXPECT_EQ(parcial.ValorRecebido, rtl::Currency(150.50));
    // A date field of zeros must leave the date invalid, not turn into some default day. The
    // write-off date follows the occurrence date, so it is invalid too.
    EXPECT_FALSE(parcial.DataOcorrencia.isValid());
    EXPECT_FALSE(parcial.DataBaixa.isValid());
    EXPECT_FALSE(parcial.DataCredito.isValid());
    // A blank bank field is stored as -1, which keeps "not informed" apart from any real bank
    // number.
    EXPECT_EQ(parcial.Liquidacao.Banco, -1);
    EXPECT_EQ(parcial.EspecieDoc, QStringLiteral("99"));

    const TRADuTitulo &cancelada = boleto.ListadeBoletos()[2];
    EXPECT_EQ(cancelada.OcorrenciaOriginal.Tipo, toRetornoInstrucaoCancelada);
    // For a cancelled instruction the reason is the four-digit code at column 302. The record also
    // carries 05070000 at column 378, and nothing of it may show up in the list.
    EXPECT_EQ(cancelada.MotivoRejeicaoComando, QStringList{QStringLiteral("1156")});
    EXPECT_EQ(cancelada.DescricaoMotivoRejeicaoComando, QStringList{u8("NÃO PROTESTAR")});

    const TRADuTitulo &recusado = boleto.ListadeBoletos()[3];
    EXPECT_EQ(recusado.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    // The eight digits 00050007 are read as the pairs 00, 05, 00 and 07. Pairs of zeros are
    // skipped wherever they stand, so a gap does not end the list.
    EXPECT_EQ(recusado.MotivoRejeicaoComando, (QStringList{QStringLiteral("05"), QStringLiteral("07")}));
    EXPECT_EQ(
        recusado.DescricaoMotivoRejeicaoComando,
        (QStringList{u8("DATA VENCIMENTO -PRAZO DA OPERAÇÃO MENOR QUE PRAZO MÍNIMO OU MAIOR QUE O MÁXIMO"),
                     u8("VALOR DO TÍTULO -VALOR DO TÍTULO MAIOR QUE 10.000.000,00")}));
    EXPECT_EQ(recusado.EspecieDoc, QStringLiteral("DV"));
}

TEST(ItauRetorno, Cnab400BeneficiarioDoArquivoEOutraContaRecusada)
{
    const QStringList linhas{
        HeaderItau400(), DetalheItau400(QStringLiteral("00000001"), QStringLiteral("06")), TrailerItau400()};
    TRADuBoleto boleto;
    PrepararItau(boleto);
    boleto.LeCedenteRetorno = true;
    boleto.Cedente().AgenciaDigito = QStringLiteral("9");
    // The boleto starts with an account that is not the file's. With LeCedenteRetorno on, the file
    // wins and 72192 replaces it; with the option off, the same difference is an error and the
    // boleto keeps its own account.
    boleto.Cedente().setConta(QStringLiteral("11111"));
    lerRetornoItau(boleto, linhas);
    EXPECT_EQ(boleto.Cedente().AgenciaDigito, QStringLiteral("0"));
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("72192"));
    EXPECT_EQ(boleto.Cedente().ContaDigito, QStringLiteral("3"));
    EXPECT_EQ(boleto.Cedente().Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);

    // Off, another account in the file is refused and nothing is read.
    TRADuBoleto outro;
    PrepararItau(outro);
    outro.Cedente().setConta(QStringLiteral("11111"));
    EXPECT_FALSE(mensagemDe([&] { lerRetornoItau(outro, linhas); }).isEmpty());
    EXPECT_EQ(outro.ListadeBoletos().Count(), 0);
    EXPECT_EQ(outro.Cedente().Conta(), QStringLiteral("11111"));
}

TEST(ItauRetorno, Cnab400ArquivosIncompletosEDeOutroBanco)
{
    TRADuBoleto boleto;
    PrepararItau(boleto);
    // The file name opens the error message, so it has to be set before the reader is called
    // directly.
    boleto.NomeArqRetorno = QStringLiteral("RET.TXT");
    EXPECT_EQ(mensagemDe(
                  [&] { boleto.Banco().BancoClass().LerRetorno400({HeaderItau400(QStringLiteral("237"))}); }),
              u8("RET.TXTnão é um arquivo de retorno do BANCO ITAU SA"));
    // A header with no record after it gets the same message as a file from another bank, although
    // its bank number is right.
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().BancoClass().LerRetorno400({HeaderItau400()}); }),
              u8("RET.TXTnão é um arquivo de retorno do BANCO ITAU SA"));

    // Header and trailer only: the CNPJ is not taken from the trailer.
    tituloItau(boleto, QStringLiteral("109"), QStringLiteral("1"));
    EXPECT_EQ(mensagemDe([&] { lerRetornoItau(boleto, {HeaderItau400(), TrailerItau400()}); }), QString());
    // A file without titles is valid, but it still empties the list: the title created just before
    // is gone.
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

    // No trailer: the last title is kept. A PIX line before any title is ignored.
    lerRetornoItau(boleto, {HeaderItau400(), PixItau400(QStringLiteral("ORFAO")),
                            DetalheItau400(QStringLiteral("00000001"), QStringLiteral("06")),
                            DetalheItau400(QStringLiteral("00000002"), QStringLiteral("02"))});
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    EXPECT_EQ(boleto.ListadeBoletos()[0].NossoNumero(), QStringLiteral("00000001"));
    // The stray PIX text is dropped and not kept for the title that follows it.
    EXPECT_EQ(const_cast<TRADuTitulo &>(boleto.ListadeBoletos()[0]).QrCode().Emv, QString());
    EXPECT_EQ(boleto.ListadeBoletos()[1].OcorrenciaOriginal.Tipo, toRetornoRegistroConfirmado);

    // Another CNPJ in the first title record is refused.
    QString detalhe = DetalheItau400(QStringLiteral("00000001"), QStringLiteral("06"));
    // Index 3 counts from zero, so this overwrites columns 4 to 17, where the detail record holds
    // the beneficiary's CNPJ.
    detalhe.replace(3, 14, QStringLiteral("99888777000100"));
    EXPECT_TRUE(mensagemDe([&] {
                    lerRetornoItau(boleto, {HeaderItau400(), detalhe, TrailerItau400()});
                }).startsWith(QStringLiteral("CNPJ\\CPF: 99888777000100")));
}

// ------------------------------------------------------------ CNAB 240 return

TEST(ItauRetorno, Cnab240PeloLeitorGenerico)
{
    // A title takes two records here, segment T and then segment U. The seven records between
    // header and trailer positions would not pair up if one were left out, so keep the segments
    // together when adding cases.
    const QStringList linhas{
        HeaderItau240(),
        SegmentoTItau240(QStringLiteral("00000001"), QStringLiteral("06"), QString()),
        SegmentoUItau240(),
        SegmentoTItau240(QStringLiteral("00000002"), QStringLiteral("03"), QStringLiteral("0300920000")),
        SegmentoUItau240(),
        SegmentoTItau240(QStringLiteral("00000003"), QStringLiteral("07"), QString()),
        SegmentoUItau240(),
        TrailerItau240()};
    TRADuBoleto boleto;
    PrepararItau(boleto);
    lerRetornoItau(boleto, linhas);
    EXPECT_EQ(boleto.LayoutRemessa, c240);
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
    const TRADuTitulo &pago = boleto.ListadeBoletos()[0];
    EXPECT_EQ(pago.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(pago.Carteira(), QStringLiteral("109"));
    EXPECT_EQ(pago.NossoNumero(), QStringLiteral("00000001"));
    EXPECT_EQ(pago.NumeroDocumento, QStringLiteral("NF00000001"));
    EXPECT_EQ(pago.ValorRecebido, rtl::Currency(125.55));
    EXPECT_EQ(pago.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(pago.DataCredito, QDate(2026, 3, 17));
    const TRADuTitulo &recusado = boleto.ListadeBoletos()[1];
    EXPECT_EQ(recusado.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    // The ten digits 0300920000 are read in pairs, and the zero pairs are dropped, including the
    // one between 03 and 92.
    EXPECT_EQ(recusado.MotivoRejeicaoComando, (QStringList{QStringLiteral("03"), QStringLiteral("92")}));
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando,
              (QStringList{u8("AG. COBRADORA -NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA PELO CEP OU CEP INVÁLIDO"),
                           u8("DAC -DAC AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO INVÁLIDO")}));
    // Code 07 again, which the CNAB 400 test reads as a partial payment: the format found in the
    // file has already been stored when the occurrence is translated.
    EXPECT_EQ(boleto.ListadeBoletos()[2].OcorrenciaOriginal.Tipo, toRetornoOutrasOcorrencias);
}

// ------------------------------------------------------------ printed slip

namespace {

// Sends the slip to a PDF file without showing anything: after the base class has done its part,
// the Fortes report is prepared from this same object and saved under NomeArquivo. The file name
// must therefore be set before GerarPDF is called.
class TImpressoraItau : public TRADuBoletoFCClass
{
  public:
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

} // namespace

TEST(ItauImpresso, BoletoDecodificadoComAsCaixasDoBanco)
{
    TRADuBoleto boleto;
    PrepararItau(boleto);
    TRADuTitulo &t = tituloItau(boleto, QStringLiteral("109"), QStringLiteral("98712345"));
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("12345678909");
    t.Sacado->Pessoa = pFisica;
    auto pasta = testutil::tempDir();
    TImpressoraItau impressora;
    impressora.setRADuBoleto(&boleto);
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("itau.pdf")));
    const QString pdf = impressora.GerarPDF();
    QString erro;
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // The barcode is read back from the finished PDF and compared as a list, so a second code on
    // the page would fail just like a wrong one. The decoder's own message is printed when the
    // comparison fails.
    EXPECT_EQ(CodigosDoPdf(pdf, &erro), QStringList{codigo}) << erro.toStdString();
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 341, t.Vencimento(), 12345), QString());
}
