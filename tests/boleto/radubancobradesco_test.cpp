// The Bradesco layout (bank 237): identity and sizes, the free field and the
// "nosso número" digit, the refusal of a beneficiary the barcode cannot hold,
// the occurrence and reason tables, and its CNAB 400 (with PIX records) and
// CNAB 240 returns read through the generic readers; a printed slip read
// back from the PDF.
#include "radubancobradesco.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancobradesco.h"
#include "bancoteste.h"
#include "febraban.h"
#include "pdf.h"
#include "testutil.h"

#include "platform/report/output.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <map>

#include <gtest/gtest.h>

using namespace teste;

namespace {

// Answers with the layout the boleto holds at that moment. The tests call it again after each
// setTipoCobranca, because a reference kept from before the switch would not follow it. The base
// type is enough here, since Bradesco's behaviour comes through its overrides.
TRADuBancoClass &layoutDe(TRADuBoleto &boleto)
{
    return boleto.Banco().BancoClass();
}

// Adds a title to the boleto's list and returns that same object. Carteira and number go through
// the setters, so the bank must be chosen first: "9" is then stored as "09" and "1234" as
// "00000001234". The value of 123.45 is the 12345 cents that the barcode checks are given.
TRADuTitulo &tituloBradesco(TRADuBoleto &boleto, const QString &carteira, const QString &nossoNumero)
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(carteira);
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2026, 4, 30));
    t.setValorDocumento(rtl::Currency(123.45));
    return t;
}

// Serves CNAB 400 and CNAB 240 alike. The format is not passed in: LerRetorno tells it from the
// lines and leaves it in LayoutRemessa, which the tests look at afterwards. Refusals pass through
// to the caller.
void lerRetornoBradesco(TRADuBoleto &boleto, const QStringList &linhas)
{
    // The bytes are set while the buffer is closed, as QBuffer demands, and it is opened for
    // reading only afterwards.
    QBuffer b;
    b.setData(ArquivoRetorno(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// ------------------------------------------------------------ identity

TEST(Bradesco, IdentidadeETamanhosDoLayout)
{
    TRADuBoleto boleto;
    // Only the bank is chosen, without PrepararBradesco, so the values below are the layout's own
    // and not those of a configured beneficiary.
    boleto.Banco().setTipoCobranca(cobBradesco);
    const TRADuBancoClass &l = layoutDe(boleto);
    // The cast gives null when cobBradesco leads to another class, and the assertion then stops
    // the test before it compares the sizes of the wrong layout.
    ASSERT_NE(dynamic_cast<const TRADuBancoBradesco *>(&l), nullptr);
    EXPECT_EQ(l.Numero, 237);
    EXPECT_EQ(l.Digito, 2);
    EXPECT_EQ(l.Nome, QStringLiteral("BRADESCO"));
    // The sizes depend on one another: agency 4, carteira 2, number 11, account 7 and a closing 0
    // fill the 25 places of the free field.
    EXPECT_EQ(l.TamanhoMaximoNossoNum, 11);
    EXPECT_EQ(l.TamanhoAgencia, 4);
    EXPECT_EQ(l.TamanhoConta, 7);
    EXPECT_EQ(l.TamanhoCarteira, 2);
    EXPECT_EQ(boleto.Banco().LocalPagamento(),
              QStringLiteral("Pagar preferencialmente nas agencias do BRADESCO"));

    // The setters pad to the layout's sizes and refuse a 12-digit number.
    boleto.Cedente().setAgencia(QStringLiteral("12"));
    boleto.Cedente().setConta(QStringLiteral("345"));
    EXPECT_EQ(boleto.Cedente().Agencia(), QStringLiteral("0012"));
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("0000345"));
    TRADuTitulo &t = tituloBradesco(boleto, QStringLiteral("9"), QStringLiteral("1234"));
    EXPECT_EQ(t.Carteira(), QStringLiteral("09"));
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("00000001234"));
    // A refused number must leave the stored one as it was, which the check after this one
    // confirms.
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("123456789012")); }),
              u8("Tamanho Máximo do Nosso Número é: 11"));
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("00000001234"));
}

// ----------------------------------------------- "nosso número" and free field

TEST(Bradesco, DigitoDoNossoNumeroComPesosDoisASete)
{
    // The digit runs over carteira and number together, 13 digits weighted from the right. For
    // 1234 the sum is 4*2 + 3*3 + 2*4 + 1*5 = 30, plus 9*7 = 63 for the carteira, in all 93. That
    // leaves 5 when divided by 11, and 11 - 5 = 6. Remainder 0 gives 0, and remainder 1 gives P,
    // because 11 - 1 would need two digits.
    const struct
    {
        const char *nossoNumero;
        int soma;
        const char *caixa;
    } casos[] = {
        {"00000001234", 93, "09/00000001234-6"}, // remainder 5
        {"00000000002", 67, "09/00000000002-P"}, // remainder 1
        {"00000000007", 77, "09/00000000007-0"}, // remainder 0
        {"00000000001", 65, "09/00000000001-1"}, // remainder 10
        // Weights 2..7 then 2 again: the 7th digit from the right weighs 2
        // and the carteira's 9 weighs 7 (with weights to 9: 8 and 5, digit 2).
        {"00001000000", 65, "09/00001000000-1"},
    };
    TRADuBoleto boleto;
    PrepararBradesco(boleto);
    for (const auto &c : casos) {
        TRADuTitulo &t = tituloBradesco(boleto, QStringLiteral("09"), QString::fromLatin1(c.nossoNumero));
        EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QString::fromLatin1(c.caixa)) << c.nossoNumero;
        // Sum and document are what the last calculation left in the layout's calculator. They
        // must be read straight after MontarCampoNossoNumero for the same title, since another
        // digit worked out in between would replace them.
        EXPECT_EQ(layoutDe(boleto).RADuCalcDigito.SomaDigitos(), c.soma) << c.nossoNumero;
        EXPECT_EQ(layoutDe(boleto).RADuCalcDigito.Documento(), QStringLiteral("09") + c.nossoNumero);
    }
}

TEST(Bradesco, CampoLivreAgenciaCarteiraNossoNumeroConta)
{
    // Agency and account are cut from opposite ends: the agency keeps its first four digits, so
    // 12345 gives 1234, and the account its last seven characters, so 0123456789 gives 3456789.
    // The fixed 0 closes the field.
    const struct
    {
        const char *agencia;
        const char *conta;
        const char *campoLivre;
    } casos[] = {
        {"1234", "12345",
         "1234"
         "09"
         "00000001234"
         "0012345"
         "0"},
        {"12345", "12345",
         "1234"
         "09"
         "00000001234"
         "0012345"
         "0"}, // first four digits
        {"0012", "1234567",
         "0012"
         "09"
         "00000001234"
         "1234567"
         "0"},
        {"1234", "0123456789",
         "1234"
         "09"
         "00000001234"
         "3456789"
         "0"}, // last seven, as stored
    };
    for (const auto &c : casos) {
        TRADuBoleto boleto;
        PrepararBradesco(boleto);
        // The account as stored before the bank was chosen (the base pads to 10).
        boleto.Banco().setTipoCobranca(cobNenhum);
        boleto.Cedente().setConta(QString::fromLatin1(c.conta));
        boleto.Banco().setTipoCobranca(cobBradesco);
        // The agency is set after the switch back, so Bradesco's size of four applies to it.
        boleto.Cedente().setAgencia(QString::fromLatin1(c.agencia));
        TRADuTitulo &t = tituloBradesco(boleto, QStringLiteral("09"), QStringLiteral("1234"));
        const QString campo = layoutDe(boleto).MontarCampoLivre(t);
        EXPECT_EQ(campo, QString::fromLatin1(c.campoLivre)) << c.agencia << " " << c.conta;
        EXPECT_EQ(campo.size(), 25);
        EXPECT_TRUE(campo.endsWith(QLatin1Char('0')));
    }
}

TEST(Bradesco, CodigoDeBarrasELinhaPassamNoConferidor)
{
    TRADuBoleto boleto;
    PrepararBradesco(boleto);
    // The second number has the letter P as its digit, and the third is the largest with eleven
    // digits. Neither disturbs the barcode, because the free field carries the number without its
    // digit.
    for (const char *nossoNumero : {"00000001234", "00000000002", "99999999999"}) {
        TRADuTitulo &t = tituloBradesco(boleto, QStringLiteral("09"), QString::fromLatin1(nossoNumero));
        const QString codigo = boleto.Banco().MontarCodigoBarras(t);
        EXPECT_EQ(codigo.left(4), QStringLiteral("2379"));
        // Place 19 is where the free field begins, and it must reach the barcode unchanged from
        // MontarCampoLivre.
        EXPECT_EQ(codigo.mid(19), layoutDe(boleto).MontarCampoLivre(t));
        EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 237, t.Vencimento(), 12345), QString());
        EXPECT_EQ(febraban::ConferirLinhaDigitavel(boleto.Banco().MontarLinhaDigitavel(codigo, t), codigo),
                  QString());
    }
}

TEST(Bradesco, CodigoDeBarrasComAgenciaEContaComoOCampoLivreAsCorta)
{
    // The barcode carries the free field as it is: a longer agency gives its
    // first four digits, a longer account its last seven characters; only an
    // account that leaves a character other than a digit in the code is
    // refused, by the check every barcode passes.
    const struct
    {
        const char *agencia;
        const char *conta;      // stored under the base layout when longer than 7
        const char *campoLivre; // agency, carteira, number, account, 0; empty: refused
    } casos[] = {
        {"1234-5", "12345", "1234090000000123400123450"},
        {"12.345", "12345", "1234090000000123400123450"},
        {"1234", "0123456789", "1234090000000123434567890"},
        {"1234", "12345-6", ""},
        {"1234", "12A4567", ""},
    };
    // In "12.345" the dot is dropped before four digits are taken, which gives 1234. "12345-6" has
    // exactly seven characters, so nothing is cut from it and the hyphen stays among the last
    // seven; the letter in "12A4567" stays in the same way.
    for (const auto &c : casos) {
        TRADuBoleto boleto;
        PrepararBradesco(boleto);
        // The account goes in under the base layout and the agency under Bradesco, so the order of
        // these four calls decides what is stored.
        boleto.Banco().setTipoCobranca(cobNenhum);
        boleto.Cedente().setConta(QString::fromLatin1(c.conta));
        boleto.Banco().setTipoCobranca(cobBradesco);
        boleto.Cedente().setAgencia(QString::fromLatin1(c.agencia));
        TRADuTitulo &t = tituloBradesco(boleto, QStringLiteral("09"), QStringLiteral("1234"));
        // The first character decides the branch: an empty expected field marks a row whose
        // barcode must be refused.
        if (*c.campoLivre) {
            const QString codigo = boleto.Banco().MontarCodigoBarras(t);
            EXPECT_EQ(codigo.mid(19), QString::fromLatin1(c.campoLivre)) << c.agencia << " " << c.conta;
            EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 237, t.Vencimento(), 12345), QString());
        } else {
            // Only the beginning of the message is compared, so what it adds about the code may
            // vary.
            EXPECT_TRUE(mensagemDe([&] {
                            boleto.Banco().MontarCodigoBarras(t);
                        }).startsWith(u8("Código de barras inválido")))
                << c.conta;
        }
    }
    // An account stored with leading zeros beyond seven still fits.
    TRADuBoleto boleto;
    PrepararBradesco(boleto);
    boleto.Banco().setTipoCobranca(cobNenhum);
    boleto.Cedente().setConta(QStringLiteral("12345"));
    boleto.Banco().setTipoCobranca(cobBradesco);
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("0000012345"));
    TRADuTitulo &t = tituloBradesco(boleto, QStringLiteral("09"), QStringLiteral("1234"));
    // The account starts at 19 + 4 + 2 + 11 = 36. Of 0000012345 the last seven characters are
    // 0012345, so only zeros are lost.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(36, 7), QStringLiteral("0012345"));
}

// ------------------------------------------------------------- code tables

TEST(Bradesco, OcorrenciaPeloFormatoDoArquivo)
{
    // One code can mean different things by format: 24 is a withdrawal from the notary's office in
    // CNAB 240 and an entry refused for its postal code in CNAB 400. A code that only one format
    // has, such as 48 or 10, falls to the general type in the other. Codes 2, 20 and 73 mean the
    // same in both, and 0 and 1 stand in neither.
    const struct
    {
        int codigo;
        TRADuTipoOcorrencia em240;
        TRADuTipoOcorrencia em400;
    } casos[] = {
        {24, toRetornoRetiradoDeCartorio, toRetornoEntradaRejeitaCEPIrregular},
        {15, toRetornoBaixadoFrancoPagamento, toRetornoLiquidadoEmCartorio},
        {48, toRemessaTransferenciaCarteira, toRetornoOutrasOcorrencias},
        {46, toRetornoRecebimentoInstrucaoSustarProtesto, toRetornoOutrasOcorrencias},
        {20, toRetornoRecebimentoInstrucaoSustarProtesto, toRetornoRecebimentoInstrucaoSustarProtesto},
        {10, toRetornoOutrasOcorrencias, toRetornoBaixadoInstAgencia},
        {2, toRetornoRegistroConfirmado, toRetornoRegistroConfirmado},
        {73, toRetornoConfirmacaoRecebPedidoNegativacao, toRetornoConfirmacaoRecebPedidoNegativacao},
        {74, toRetornoOutrasOcorrencias, toRetornoConfirmacaoPedidoExclNegativacao},
        {1, toRetornoOutrasOcorrencias, toRetornoOutrasOcorrencias},
        {0, toRetornoOutrasOcorrencias, toRetornoOutrasOcorrencias},
    };
    TRADuBoleto boleto;
    PrepararBradesco(boleto);
    for (const auto &c : casos) {
        // The format is looked at when a code is translated, so setting LayoutRemessa is enough
        // and the bank need not be chosen again. It also means that a reader has to set the format
        // before it translates the first occurrence.
        boleto.LayoutRemessa = c240;
        EXPECT_EQ(layoutDe(boleto).CodOcorrenciaToTipo(c.codigo), c.em240) << c.codigo;
        boleto.LayoutRemessa = c400;
        EXPECT_EQ(layoutDe(boleto).CodOcorrenciaToTipo(c.codigo), c.em400) << c.codigo;
    }

    // Tables A (30 rows), B (17) and C (17); no code of C stands in A or B.
    const auto tabelas = radubancobradesco::TabelasCodigos();
    // The codes are gathered in one set per format, where insert reports false for a repeated
    // code. The same code in both CNAB 240 and CNAB 400 is allowed, as 24 and 15 show.
    std::map<TFormatoCNAB, std::set<int>> codigos;
    for (const TOcorrenciaCNAB &o : tabelas.Ocorrencias)
        EXPECT_TRUE(codigos[o.Formato].insert(o.Codigo).second) << o.Codigo;
    EXPECT_EQ(codigos[fc240].size(), 30u);
    EXPECT_EQ(codigos[fc400].size(), 17u);
    EXPECT_EQ(codigos[fcAmbos].size(), 17u);
    // With no common code in either format's own table, the order in which the tables are searched
    // cannot change an answer. A code added to the common table has to stay out of the other two.
    for (const int c : codigos[fcAmbos])
        EXPECT_FALSE(codigos[fc240].count(c) || codigos[fc400].count(c)) << c;
}

TEST(Bradesco, MotivosPorTipoDeOcorrencia)
{
    // Codes are texts here, since some begin with a letter. "8" is found as "08", but case counts,
    // so "p8" does not find P8. The fallback repeats the code it was given, and an empty one
    // therefore gives " - Outros Motivos". The type matters as much as the code: P1 has a text for
    // a confirmed entry and gets the fallback for a refused one.
    const struct
    {
        TRADuTipoOcorrencia tipo;
        const char *codigo;
        const char *texto;
    } casos[] = {
        {toRetornoBaixaRejeitada, "77", "70-Transferencia para desconto nao permitido para a carteira"},
        {toRetornoBaixaRejeitada, "70", "70 - Outros Motivos"},
        {toRetornoBaixaRejeitada, "07", "07-Agencia\\Conta\\Digito invalidos"},
        {toRetornoBaixadoViaArquivo, "10", "10=Baixa comandada pelo cliente"},
        {toRetornoRegistroRecusado, "07", "Agencia\\Conta\\Digito invalido"},
        {toRetornoRegistroRecusado, "02", "02-Codigo do registro detalhe invalido"},
        {toRetornoRegistroRecusado, "P1", "P1 - Outros Motivos"},
        {toRetornoComandoRecusado, "08", "08-Nosso número inválido"},
        {toRetornoComandoRecusado, "8", "08-Nosso número inválido"},
        {toRetornoComandoRecusado, "94", "94-Título Penhorado – Instrução Não Liberada pela Agência"},
        {toRetornoRegistroConfirmado, "P1", "P1-Registrado com QR CODE PIX"},
        {toRetornoRegistroConfirmado, "P8",
         "P8-Alteração Não Permitida - QR CODE concluído, removido pelo PSP ou removido pelo usuário "
         "recebedor"},
        {toRetornoRegistroConfirmado, "P9", "P9 - Outros Motivos"},
        {toRetornoRegistroConfirmado, "00", "00-Ocorrencia aceita"},
        {toRetornoAbatimentoConcedido, "P8", "P8-Alteração não Permitida - QR CODE Pago ou Cancelado"},
        {toRetornoAbatimentoCancelado, "P8", "P8-Alteração não Permitida - QR CODE Pago ou Cancelado"},
        {toRetornoVencimentoAlterado, "P8", "P8-Alteração não Permitida - QR CODE Pago ou Cancelado"},
        {toRetornoVencimentoAlterado, "00", "00 - Outros Motivos"},
        {toRetornoVencimentoAlterado, "p8", "p8 - Outros Motivos"},
        {toRetornoLiquidado, "00", "00-Titulo pago com dinheiro"},
        {toRetornoLiquidado, "15", "15-Titulo pago com cheque"},
        {toRetornoLiquidadoEmCartorio, "00", "00-Pago com dinheiro"},
        {toRetornoEntradaRejeitaCEPIrregular, "48", "48-CEP invalido"},
        {toRetornoDebitoTarifas, "02", "02-Tarifa de permanência título cadastrado"},
        {toRetornoDebitoTarifas, "33", "33-Tarifa reg/pgto – guichê caixa"},
        {toRetornoOcorrenciasDoSacado, "78", "78-Pagador alega que faturamento e indevido"},
        {toRetornoAlteracaoOutrosDadosRejeitada, "85", "85-Título com Pagamento Vinculado."},
        {toRetornoDesagendamentoDebitoAutomatico, "84",
         "84-Cancelado pelo Pagador e baixado, conforme negociação"},
        {toRetornoTituloEmSer, "05", "05 - Outros Motivos"},
        {toRetornoLiquidado, "", " - Outros Motivos"},
    };
    TRADuBoleto boleto;
    PrepararBradesco(boleto);
    // These texts must not depend on the format, unlike the occurrence types, so the whole list is
    // run under both.
    for (const TRADuLayoutRemessa layout : {c400, c240}) {
        boleto.LayoutRemessa = layout;
        for (const auto &c : casos)
            EXPECT_EQ(layoutDe(boleto).CodMotivoRejeicaoToDescricaoStr(c.tipo, QString::fromLatin1(c.codigo)),
                      u8(c.texto))
                << c.codigo;
    }
    // The numeric form stays the base's (CNAB 240 reasons have no text).
    EXPECT_EQ(layoutDe(boleto).CodMotivoRejeicaoToDescricao(toRetornoComandoRecusado, 8), QString());

    // Seventeen sub-tables with the Part's row counts.
    std::vector<size_t> linhas;
    // Each group serves a single type. The counts are compared in the table's own order, so moving
    // a sub-table fails the test just as losing a row does; together they make 279 rows.
    for (const TGrupoMotivosCNAB &g : radubancobradesco::TabelasCodigos().Motivos) {
        EXPECT_EQ(g.Tipos.size(), 1u);
        linhas.push_back(g.Motivos.size());
    }
    EXPECT_EQ(linhas, (std::vector<size_t>{37, 34, 3, 2, 5, 1, 1, 1, 2, 2, 1, 37, 10, 103, 2, 34, 4}));
}

// ----------------------------------------------------------------- returns

TEST(BradescoRetorno, Cnab400ComPixMotivosEOcorrencia19)
{
    const QString url = QStringLiteral("pix.bradesco.example/qr/v2/cobv/9d36b84f");
    const QString txId = QStringLiteral("TX0000000000000000000000000000001");
    // Ten details make ten titles, and the three PIX lines add none: each belongs to the detail
    // before it, numbers 2, 5 and 6. The title at index i has number i + 1. The rows vary the
    // reason pairs at 319, the letter at 295 for occurrence 19, and blanks in the PIX fields.
    const QStringList linhas{
        HeaderBradesco400(),
        DetalheBradesco400(QStringLiteral("00000000001"), QStringLiteral("06")),
        DetalheBradesco400(QStringLiteral("00000000002"), QStringLiteral("02"),
                           {{319, QStringLiteral("P1")}}),
        PixBradesco400(QStringLiteral("  ") + url + QStringLiteral("  "), txId + QStringLiteral(" ")),
        DetalheBradesco400(QStringLiteral("00000000003"), QStringLiteral("03"),
                           {{319, QStringLiteral("0708480000")}}),
        DetalheBradesco400(QStringLiteral("00000000004"), QStringLiteral("19"), {{295, QStringLiteral("A")}}),
        DetalheBradesco400(QStringLiteral("00000000005"), QStringLiteral("19"), {{295, QStringLiteral("X")}}),
        PixBradesco400(QString(), txId),
        DetalheBradesco400(QStringLiteral("00000000006"), QStringLiteral("02"),
                           {{319, QStringLiteral("00P1  P80000")}}),
        PixBradesco400(url, QString()),
        DetalheBradesco400(QStringLiteral("00000000007"), QStringLiteral("03"),
                           {{319, QStringLiteral("P1")}}),
        DetalheBradesco400(QStringLiteral("00000000008"), QStringLiteral("24"),
                           {{319, QStringLiteral("48")}}),
        DetalheBradesco400(QStringLiteral("00000000009"), QStringLiteral("48")),
        DetalheBradesco400(QStringLiteral("00000000010"), QStringLiteral("03")),
        TrailerBradesco400()};
    TRADuBoleto boleto;
    PrepararBradesco(boleto);
    lerRetornoBradesco(boleto, linhas);
    EXPECT_EQ(boleto.LayoutRemessa, c400);
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    // The checks below index the list up to 9, so a wrong count has to stop the test.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 10);
    auto titulo = [&](int i) -> TRADuTitulo & { return boleto.ListadeBoletos()[i]; };

    TRADuTitulo &pago = titulo(0);
    EXPECT_EQ(pago.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(pago.NossoNumero(), QStringLiteral("00000000001"));
    EXPECT_EQ(pago.Carteira(), QStringLiteral("09")); // 009 in the file
    EXPECT_EQ(pago.ValorDocumento(), rtl::Currency(123.45));
    EXPECT_EQ(pago.ValorRecebido, rtl::Currency(123.45));
    EXPECT_EQ(pago.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(pago.DataCredito, QDate(2026, 3, 17));
    // The first pair is kept even when it is zero, and the zero pairs after it are dropped. A
    // payment thus has the single code 00, which the table reads as paid in cash.
    EXPECT_EQ(pago.MotivoRejeicaoComando, QStringList{QStringLiteral("00")});
    EXPECT_EQ(pago.DescricaoMotivoRejeicaoComando,
              QStringList{QStringLiteral("00-Titulo pago com dinheiro")});
    EXPECT_TRUE(pago.QrCode().Emv.isEmpty());

    TRADuTitulo &comPix = titulo(1);
    EXPECT_EQ(comPix.OcorrenciaOriginal.Tipo, toRetornoRegistroConfirmado);
    EXPECT_EQ(comPix.MotivoRejeicaoComando, QStringList{QStringLiteral("P1")});
    EXPECT_EQ(comPix.DescricaoMotivoRejeicaoComando,
              QStringList{QStringLiteral("P1-Registrado com QR CODE PIX")});
    // The record has blanks around both values, and they arrive trimmed. With both present the EMV
    // text is built and contains the URL; the titles at index 4 and 5 show that a blank URL or a
    // blank TXID leaves it empty.
    EXPECT_EQ(comPix.QrCode().Url, url);
    EXPECT_EQ(comPix.QrCode().TxId, txId);
    EXPECT_TRUE(comPix.QrCode().Emv.contains(url)) << comPix.QrCode().Emv.toStdString();

    EXPECT_EQ(titulo(2).OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    // "0708480000" is cut into 07, 08, 48, 00 and 00, and the zero pairs at the end add no entry.
    EXPECT_EQ(titulo(2).MotivoRejeicaoComando, (QStringList{"07", "08", "48"}));
    EXPECT_EQ(titulo(2).DescricaoMotivoRejeicaoComando,
              (QStringList{"Agencia\\Conta\\Digito invalido", "Nosso numero invalido", "CEP invalido"}));

    // Occurrence 19 takes its reason from the single letter at 295 and not from the pairs at 319.
    // "A" is described as accepted. The "X" of the next title is kept as its code, while the
    // description says discarded.
    EXPECT_EQ(titulo(3).OcorrenciaOriginal.Tipo, toRetornoRecebimentoInstrucaoProtestar);
    EXPECT_EQ(titulo(3).MotivoRejeicaoComando, QStringList{QStringLiteral("A")});
    EXPECT_EQ(titulo(3).DescricaoMotivoRejeicaoComando, QStringList{QStringLiteral("A - Aceito")});
    EXPECT_EQ(titulo(4).MotivoRejeicaoComando, QStringList{QStringLiteral("X")});
    EXPECT_EQ(titulo(4).DescricaoMotivoRejeicaoComando, QStringList{QStringLiteral("D - Desprezado")});
    // A blank URL changes nothing, whatever the TXID holds.
    EXPECT_TRUE(titulo(4).QrCode().Url.isEmpty());
    EXPECT_TRUE(titulo(4).QrCode().Emv.isEmpty());

    // Text codes in places 2 to 5 are read as text, never as a failed number.
    EXPECT_EQ(titulo(5).MotivoRejeicaoComando, (QStringList{"00", "P1", "P8"}));
    EXPECT_EQ(titulo(5).DescricaoMotivoRejeicaoComando,
              (QStringList{"00-Ocorrencia aceita", "P1-Registrado com QR CODE PIX",
                           u8("P8-Alteração Não Permitida - QR CODE concluído, removido pelo PSP ou removido "
                              "pelo usuário recebedor")}));
    EXPECT_TRUE(titulo(5).QrCode().Emv.isEmpty()); // blank TXID
    // ... and in place 1 under another occurrence.
    EXPECT_EQ(titulo(6).MotivoRejeicaoComando, QStringList{QStringLiteral("P1")});
    EXPECT_EQ(titulo(6).DescricaoMotivoRejeicaoComando, QStringList{QStringLiteral("P1 - Outros Motivos")});

    EXPECT_EQ(titulo(7).OcorrenciaOriginal.Tipo, toRetornoEntradaRejeitaCEPIrregular);
    EXPECT_EQ(titulo(7).DescricaoMotivoRejeicaoComando, QStringList{QStringLiteral("48-CEP invalido")});
    EXPECT_EQ(titulo(8).OcorrenciaOriginal.Tipo, toRetornoOutrasOcorrencias); // 48 is CNAB 240 only
    // A zero first reason of another occurrence: "00" with "Sem Motivo" and nothing else.
    EXPECT_EQ(titulo(9).MotivoRejeicaoComando, QStringList{QStringLiteral("00")});
    EXPECT_EQ(titulo(9).DescricaoMotivoRejeicaoComando, QStringList{QStringLiteral("Sem Motivo")});
}

TEST(BradescoRetorno, PixAntesDoPrimeiroTituloESemTrailer)
{
    // The first PIX line has no title before it and must be dropped, not kept for the next detail.
    // The last one closes the file and belongs to the second title.
    const QStringList linhas{
        HeaderBradesco400(),
        PixBradesco400(QStringLiteral("pix.example/qr/1"), QStringLiteral("TX1")),
        DetalheBradesco400(QStringLiteral("00000000001"), QStringLiteral("02")),
        DetalheBradesco400(QStringLiteral("00000000002"), QStringLiteral("06")),
        PixBradesco400(QStringLiteral("pix.example/qr/2"), QStringLiteral("TX2")),
    };
    TRADuBoleto boleto;
    PrepararBradesco(boleto);
    // The account check reads the second line: here the PIX one, so it is
    // taken from the file as the reader allows.
    boleto.LeCedenteRetorno = true;
    lerRetornoBradesco(boleto, linhas);
    // Neither PIX line counts as a title.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    EXPECT_TRUE(boleto.ListadeBoletos()[0].QrCode().Url.isEmpty());
    // Without a trailer the last line is still read.
    EXPECT_EQ(boleto.ListadeBoletos()[1].QrCode().TxId, QStringLiteral("TX2"));
}

TEST(BradescoRetorno, OutroBancoOuOutroBeneficiarioRecusado)
{
    // A good detail that the rows below alter. They work on copies made with QString(detalhe),
    // because replace changes the string it is called on.
    const QString detalhe = DetalheBradesco400(QStringLiteral("00000000001"), QStringLiteral("06"));
    // Each file is wrong in one field, which ties the message to one check. Positions count from
    // 0: bank at 76 and company code at 26 in the CNAB 400 header, agency at 25 and account at 29
    // in the detail, the beneficiary's registration number at 18 in the CNAB 240 header.
    // Replacements keep the length of what they replace, or the columns behind them would move.
    // The agency, account and registration messages quote the file's values.
    struct
    {
        QStringList linhas;
        const char *mensagem;
    } casos[] = {
        {{QString(HeaderBradesco400()).replace(76, 3, QStringLiteral("341")), detalhe, TrailerBradesco400()},
         "Arquivo de retorno de banco diferente do Cedente"},
        {{HeaderBradesco400(), QString(detalhe).replace(29, 7, QStringLiteral("0099999")),
          TrailerBradesco400()},
         "Agencia: 1234 \\ Conta: 0099999 do arquivo não correspondem aos dados do Cedente!"},
        {{HeaderBradesco400(), QString(detalhe).replace(25, 4, QStringLiteral("4321")), TrailerBradesco400()},
         "Agencia: 4321 \\ Conta: 0012345 do arquivo não correspondem aos dados do Cedente!"},
        {{QString(HeaderBradesco400()).replace(26, 20, QStringLiteral("00000000000007654321")), detalhe,
          TrailerBradesco400()},
         "Código da Empresa do arquivo inválido"},
        {{QString(HeaderBradesco240()).replace(18, 14, QStringLiteral("99888777000166")),
          SegmentoTBradesco240(QStringLiteral("00000000001"), QStringLiteral("06"), QString()),
          SegmentoUBradesco240(), TrailerBradesco240()},
         "CNPJ\\CPF: 99888777000166 do arquivo não corresponde aos dados do Cedente!"},
    };
    for (const auto &c : casos) {
        // A new boleto for each file, so that no title or format left by one reading reaches the
        // next.
        TRADuBoleto boleto;
        PrepararBradesco(boleto);
        EXPECT_EQ(mensagemDe([&] { lerRetornoBradesco(boleto, c.linhas); }), u8(c.mensagem));
        // A refused file must not leave titles behind, even though its detail lines are well
        // formed.
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
    }
}

TEST(BradescoRetorno, Cnab240TiposDoFormatoEMotivosSemTexto)
{
    // A title takes two lines here, segment T followed by segment U, so three pairs make three
    // titles. T brings the number, the occurrence and the reasons; U brings the amount paid and
    // the dates.
    const QStringList linhas{
        HeaderBradesco240(),
        SegmentoTBradesco240(QStringLiteral("00000000001"), QStringLiteral("06"),
                             QStringLiteral("0000000000")),
        SegmentoUBradesco240(),
        SegmentoTBradesco240(QStringLiteral("00000000002"), QStringLiteral("24"),
                             QStringLiteral("08  P100  ")),
        SegmentoUBradesco240(),
        SegmentoTBradesco240(QStringLiteral("00000000003"), QStringLiteral("48"), QString()),
        SegmentoUBradesco240(),
        TrailerBradesco240()};
    TRADuBoleto boleto;
    PrepararBradesco(boleto);
    lerRetornoBradesco(boleto, linhas);
    EXPECT_EQ(boleto.LayoutRemessa, c240);
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
    const TRADuTitulo &pago = boleto.ListadeBoletos()[0];
    EXPECT_EQ(pago.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(pago.Carteira(), QStringLiteral("09"));
    EXPECT_EQ(pago.NossoNumero(), QStringLiteral("00000000001"));
    EXPECT_EQ(pago.ValorDocumento(), rtl::Currency(123.45));
    // The amount received is the face value plus interest: 123.45 + 2.10 = 125.55.
    EXPECT_EQ(pago.ValorRecebido, rtl::Currency(125.55));
    EXPECT_DOUBLE_EQ(pago.ValorMoraJuros, 2.10);
    EXPECT_EQ(pago.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(pago.DataCredito, QDate(2026, 3, 17));
    // A field of zeros gives no reason at all in this format, whereas the CNAB 400 reader keeps
    // one "00" for a payment.
    EXPECT_TRUE(pago.MotivoRejeicaoComando.isEmpty());

    const TRADuTitulo &cartorio = boleto.ListadeBoletos()[1];
    EXPECT_EQ(cartorio.OcorrenciaOriginal.Tipo, toRetornoRetiradoDeCartorio);
    // "08  P100  " falls into 08, blank, P1, 00 and blank, and blanks and zeros are dropped. Both
    // codes keep an empty description, so the two lists stay the same length.
    EXPECT_EQ(cartorio.MotivoRejeicaoComando, (QStringList{"08", "P1"}));
    EXPECT_EQ(cartorio.DescricaoMotivoRejeicaoComando, (QStringList{QString(), QString()}));
    EXPECT_EQ(boleto.ListadeBoletos()[2].OcorrenciaOriginal.Tipo, toRemessaTransferenciaCarteira);
}

// ------------------------------------------------------------ printed slip

class TImpressoraBradesco : public TRADuBoletoFCClass
{
  public:
    // Runs the base step, lets the Fortes report lay out the slip from this object's settings, and
    // then writes the file. An error in either of the first two steps leaves before savePdf is
    // reached, so no PDF is written; ContaComHifenNaoImprimeNada rests on that order.
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

TEST(BradescoImpresso, BoletoDecodificadoComCaixaDoNossoNumeroECIP)
{
    TRADuBoleto boleto;
    PrepararBradesco(boleto);
    // The CIP is set before printing, and both its label and its value are searched for on the
    // page below.
    boleto.Banco().CIP = QStringLiteral("865");
    TRADuTitulo &t = tituloBradesco(boleto, QStringLiteral("09"), QStringLiteral("1234"));
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("12345678909");
    t.Sacado->Pessoa = pFisica;
    auto pasta = testutil::tempDir();
    TImpressoraBradesco impressora;
    impressora.setRADuBoleto(&boleto);
    // The logo folder is the new temporary one, so the page does not depend on pictures installed
    // on the machine.
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("bradesco.pdf")));
    const QString pdf = impressora.GerarPDF();
    // Kept under build/screens for a look at the page.
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    // The old copy is removed first because QFile::copy fails when the target exists, which would
    // leave an earlier page in place.
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_bradesco.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_bradesco.pdf")));

    QString erro;
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // The barcode is decoded from the finished page and must be the only one there, equal to the
    // code computed from the title.
    EXPECT_EQ(CodigosDoPdf(pdf, &erro), QStringList{codigo}) << erro.toStdString();
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 237, t.Vencimento(), 12345), QString());

    QProcess texto;
    // This needs the pdftotext program on the search path. The option -layout keeps the text
    // arranged as on the page, and the final "-" sends it to standard output, where it is read
    // below.
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The wait, of at most 60 seconds, also answers false when the program could not be started,
    // so a machine without it stops here instead of failing on each text searched for.
    ASSERT_TRUE(texto.waitForFinished(60000));
    const QString lido = QString::fromUtf8(texto.readAllStandardOutput());
    // The texts may stand anywhere on the page; their position is not checked. "237-2" is the bank
    // with its digit, and the 6 after the number is the digit worked out for carteira 09 and
    // number 1234.
    for (const QString &esperado : {QStringLiteral("09/00000001234-6"), QStringLiteral("237-2"),
                                    boleto.Banco().MontarLinhaDigitavel(codigo, t), QStringLiteral("CIP"),
                                    QStringLiteral("865"), QStringLiteral("1234-5/0012345-6")})
        EXPECT_TRUE(lido.contains(esperado)) << esperado.toStdString() << "\n" << lido.toStdString();
}

TEST(BradescoImpresso, AgenciaComDigitoImprimeOCodigoComAsQuatroPrimeiras)
{
    TRADuBoleto boleto;
    PrepararBradesco(boleto);
    // Typed with its digit: not a number, so stored as typed.
    boleto.Cedente().setAgencia(QStringLiteral("1234-5"));
    // Guards what the test starts from: if the setter dropped the digit itself, the rest would say
    // nothing about how the barcode cuts a longer agency.
    ASSERT_EQ(boleto.Cedente().Agencia(), QStringLiteral("1234-5"));
    TRADuTitulo &t = tituloBradesco(boleto, QStringLiteral("09"), QStringLiteral("1234"));
    auto pasta = testutil::tempDir();
    TImpressoraBradesco impressora;
    impressora.setRADuBoleto(&boleto);
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("bradesco.pdf")));
    const QString pdf = impressora.GerarPDF();
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_bradesco_agencia5.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_bradesco_agencia5.pdf")));

    QString erro;
    const QStringList codigos = CodigosDoPdf(pdf, &erro);
    // first() must not be called on an empty list, so the count is asserted before the code is
    // taken.
    ASSERT_EQ(codigos.size(), 1) << erro.toStdString();
    EXPECT_EQ(codigos.first(), boleto.Banco().MontarCodigoBarras(t));
    // The free field begins at place 19 with the agency. The stored text has six characters, and
    // its "-5" must not reach the code.
    EXPECT_EQ(codigos.first().mid(19, 4), QStringLiteral("1234"));
}

TEST(BradescoImpresso, ContaComHifenNaoImprimeNada)
{
    TRADuBoleto boleto;
    PrepararBradesco(boleto);
    // The seven characters of "12345-6" fill the account's places exactly, so the hyphen is not
    // cut off and ends up in the barcode text.
    boleto.Cedente().setConta(QStringLiteral("12345-6"));
    // The returned reference is not needed, as the title is already in the list that the printer
    // goes through.
    tituloBradesco(boleto, QStringLiteral("09"), QStringLiteral("1234"));
    auto pasta = testutil::tempDir();
    TImpressoraBradesco impressora;
    impressora.setRADuBoleto(&boleto);
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("bradesco.pdf")));
    // The barcode's refusal must come out through GerarPDF unchanged, and by then no file may
    // exist under the chosen name, not even an unfinished one.
    EXPECT_TRUE(mensagemDe([&] { impressora.GerarPDF(); }).startsWith(u8("Código de barras inválido")));
    EXPECT_FALSE(QFile::exists(pasta->filePath(QStringLiteral("bradesco.pdf"))));
}

} // namespace
