// The Sicredi layout (bank 748): identity, the "nosso número" digit and the
// barcode, the remittance file names of a day, the occurrence, data-change
// and reason tables, both return readers (PIX records and segment Y), both
// remittance writers against golden files, and a printed slip read back.
#include "radubancosicredi.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancosicredi.h"
#include "bancoteste.h"
#include "esperados.h"
#include "febraban.h"
#include "pdf.h"
#include "testutil.h"

#include "platform/report/output.h"
#include "platform/rtl/dateutils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace teste;

namespace {

// The digit calculation is reached through the Sicredi type, not the general bank class. The cast
// is not checked at run time, so the boleto must already have gone through PrepararSicredi(),
// which selects bank 748; with another layout in place the reference would be to the wrong type.
TRADuBancoSicredi &sicredi(TRADuBoleto &boleto)
{
    return static_cast<TRADuBancoSicredi &>(boleto.Banco().BancoClass());
}

// Builds the common test title on top of the prepared boleto. The title sits in the boleto's own
// list, so the reference is good for the boleto's lifetime. The document date matters: its year
// goes into the "nosso número" (2026 gives 26), so changing the default changes digits and
// barcodes below. The due date and the value of 123.45 are the ones written into the expected
// barcodes.
TRADuTitulo &tituloSicredi(TRADuBoleto &boleto, const QString &nossoNumero, const QDate &documento = QDate(2026, 3, 16))
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setNossoNumero(nossoNumero);
    t.DataDocumento = documento;
    t.setVencimento(QDate(2026, 4, 30));
    t.setValorDocumento(rtl::Currency(123.45));
    return t;
}

// Feeds the lines to the component as one stream, the way a real return file comes in, so the
// component's own checks run before the layout's reader. The data has to be set before the buffer
// is opened, because QBuffer ignores setData() while it is open.
void lerSicredi(TRADuBoleto &boleto, const QStringList &linhas)
{
    QBuffer b;
    b.setData(ArquivoRetornoSicredi(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// ------------------------------------------------------------ identity and barcode

TEST(Sicredi, IdentidadeTamanhosELocalDePagamento)
{
    TRADuBoleto boleto;
    PrepararSicredi(boleto);
    const TRADuBancoClass &l = boleto.Banco().BancoClass();
    EXPECT_EQ(l.Numero, 748);
    EXPECT_EQ(l.Digito, 10);
    EXPECT_EQ(l.Nome, QStringLiteral("Sicredi"));
    // Five is the length of the running number alone. The readers work with nine, which also takes
    // in the year, the digit before the number and the check digit, and set it back to five after
    // a complete reading.
    EXPECT_EQ(l.TamanhoMaximoNossoNum, 5);
    EXPECT_EQ(l.TamanhoAgencia, 4);
    EXPECT_EQ(l.TamanhoConta, 5);
    EXPECT_EQ(l.TamanhoCarteira, 1);
    EXPECT_EQ(l.LayoutVersaoArquivo, 81);
    EXPECT_EQ(l.LayoutVersaoLote, 40);
    EXPECT_EQ(l.GetLocalPagamento(), u8("Pagável preferencialmente nas cooperativas de crédito do Sicredi"));
    // The setter pads on the left to the layout's length, so "3" is kept as "00003". A text over
    // the limit is refused with an exception, not cut: six characters against five.
    TRADuTitulo &t = tituloSicredi(boleto, QStringLiteral("3"));
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("00003"));
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("123456")); }),
              u8("Tamanho Máximo do Nosso Número é: 5"));
}

TEST(Sicredi, DigitoDoNossoNumeroCampoDoBeneficiarioERestos)
{
    TRADuBoleto boleto;
    PrepararSicredi(boleto);
    // Three digits on purpose: the calculation and both printed fields pad the code to five, so
    // 623 has to behave as 00623.
    boleto.Cedente().CodigoCedente = QStringLiteral("623");
    // The worked example: 0165 02 00623 07 2 00003 weigh 186, remainder 10, digit 1.
    TRADuTitulo &t = tituloSicredi(boleto, QStringLiteral("00003"), QDate(2007, 5, 2));
    // The weights run 2 to 9 from the right and start again. 186 is 16 times 11 plus 10, and 11
    // minus 10 gives the digit 1. The 07 is the year of the document date handed to the helper,
    // not of the due date.
    EXPECT_EQ(sicredi(boleto).CalcularDigitoVerificador(t), QStringLiteral("1"));
    // The printed form is year, slash, the digit 2 with the five-digit number, dash, check digit.
    // It shares the calculation with the line above, so a change in the weighting shows up in
    // both.
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QStringLiteral("07/200003-1"));
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("0165.02.00623"));
    // Remainders 0 (number 4) and 1 (number 13) both give the digit 0.
    for (const char *numero : {"4", "13"}) {
        // These titles take the default date, so the year weighed is 26. Number 4 weighs 198,
        // which is 18 times 11, and number 13 weighs 199, which leaves 1. Subtracting from 11
        // would give 11 and 10, neither of them a single digit, so both become 0.
        TRADuTitulo &r = tituloSicredi(boleto, QString::fromLatin1(numero));
        EXPECT_TRUE(boleto.Banco().MontarCampoNossoNumero(r).endsWith(QStringLiteral("-0"))) << numero;
    }
    // A one-character post is padded: "2" weighs like "02".
    boleto.Cedente().AgenciaDigito = QStringLiteral("2");
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QStringLiteral("07/200003-1"));
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("0165.02.00623"));
}

TEST(Sicredi, CodigoDeBarrasModalidadeRestosEConferidorFebraban)
{
    // One title per row: its number, the beneficiary's Modalidade and the complete 44-digit code.
    // The numbers are picked for the remainders they leave, so replacing one by an ordinary number
    // would lose an edge case.
    struct Caso
    {
        const char *Numero;
        const char *Modalidade;
        const char *Codigo;
    };
    // 57: free-field remainder 0 and general remainder 0; 58: both 1; 39 with kind 3.
    const Caso casos[] = {
        {"57", "", "74891143200000123451126200057101650200623100"},
        {"58", "", "74891143200000123451126200058001650200623100"},
        {"47", " ", "74891143200000123451126200047401650200623100"},
    };
    // A fresh boleto for each row keeps Modalidade and the title list from carrying over. An empty
    // Modalidade and a blank one must both lead to the same free field start, "11".
    for (const Caso &c : casos) {
        TRADuBoleto boleto;
        PrepararSicredi(boleto);
        boleto.Cedente().Modalidade = QString::fromLatin1(c.Modalidade);
        TRADuTitulo &t = tituloSicredi(boleto, QString::fromLatin1(c.Numero));
        const QString codigo = boleto.Banco().MontarCodigoBarras(t);
        EXPECT_EQ(codigo, QString::fromLatin1(c.Codigo)) << c.Numero;
        // The literal above pins the exact digits, while this check works from the bank number,
        // the due date and the value in cents. An empty string means that no difference was found,
        // so a failure prints the difference itself.
        EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 748, t.Vencimento(), 12345), QString());
        EXPECT_EQ(febraban::ConferirLinhaDigitavel(boleto.Banco().MontarLinhaDigitavel(codigo, t), codigo), QString());
    }
    TRADuBoleto boleto;
    PrepararSicredi(boleto);
    boleto.Cedente().Modalidade = QStringLiteral("3");
    TRADuTitulo &t = tituloSicredi(boleto, QStringLiteral("39"));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // The free field starts at offset 19. Modalidade 3 changes its first figure from 1 to 3 and
    // leaves the second as it is, and the digits calculated over it have to follow.
    EXPECT_EQ(codigo.mid(19, 2), QStringLiteral("31"));
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 748, t.Vencimento(), 12345), QString());
}

// When the bank issues the slip, a number made up of zeros means that none has been given yet. The
// field is then blank instead of showing zeros with a digit, and no barcode can be put together.
TEST(Sicredi, TituloDoBancoSemNumeroTemCampoVazioECodigoRecusado)
{
    TRADuBoleto boleto;
    PrepararSicredi(boleto);
    boleto.Cedente().ResponEmissao = tbBancoEmite;
    TRADuTitulo &t = tituloSicredi(boleto, QStringLiteral("00000"));
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QString());
    // The 35 comes from 44 minus the nine positions of the empty "nosso número": two for the year,
    // one for the digit 2, five for the number and one for the check digit. The length check stops
    // such a code from being printed.
    EXPECT_TRUE(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); })
                    .startsWith(u8("Código de barras inválido (35 caracteres")));
    t.setNossoNumero(QStringLiteral("7"));
    // The same title with a number of its own gives a full code again, although the bank still
    // issues it. The refusal depends on the number and not on the issuer alone.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).size(), 44);
}

TEST(Sicredi, DescontoEDataDoDescontoPorFormato)
{
    TRADuBoleto boleto;
    PrepararSicredi(boleto);
    const TRADuBancoClass &l = boleto.Banco().BancoClass();
    TRADuTitulo &t = tituloSicredi(boleto, QStringLiteral("1"));
    // No discount is written as zeros in the width of the requested format, eight here and six for
    // "ddmmyy" further down, so that the fixed columns of the file keep their place.
    EXPECT_EQ(l.DefinirDataDesconto(t, QStringLiteral("ddmmyyyy")), QStringLiteral("00000000"));
    t.ValorDesconto = rtl::Currency(5.0);
    t.DataDesconto = QDate(2026, 4, 20);
    t.TipoDesconto = 1;
    EXPECT_EQ(l.DefinirDataDesconto(t, QStringLiteral("ddmmyyyy")), QStringLiteral("20042026"));
    t.TipoDesconto = 3;
    // The date and the value are still set from before, so it is kind 3 by itself that turns the
    // date into zeros.
    EXPECT_EQ(l.DefinirDataDesconto(t, QStringLiteral("ddmmyy")), QStringLiteral("000000"));
    // The layout is read from the boleto at the time of the call, so the same bank object answers
    // differently from here on. CNAB 400 folds the kinds into two letters, with A also serving for
    // an unknown kind such as 9; CNAB 240 keeps the figure and turns an unknown kind into "0".
    boleto.LayoutRemessa = c400;
    for (int tipo : {0, 1, 3, 4, 7, 9})
        EXPECT_EQ(l.TipoDescontoToString(tipo), QStringLiteral("A")) << tipo;
    for (int tipo : {2, 5, 6})
        EXPECT_EQ(l.TipoDescontoToString(tipo), QStringLiteral("B")) << tipo;
    boleto.LayoutRemessa = c240;
    EXPECT_EQ(l.TipoDescontoToString(5), QStringLiteral("5"));
    EXPECT_EQ(l.TipoDescontoToString(9), QStringLiteral("0"));
}

// ------------------------------------------------------------ file names

TEST(Sicredi, NomeDoArquivoDeRemessaDoDia)
{
    // The name depends on which files are already in the folder, so the test needs an empty one of
    // its own.
    auto pasta = testutil::tempDir();
    TRADuBoleto boleto;
    PrepararSicredi(boleto);
    boleto.DirArqRemessa = pasta->path();
    const TRADuBancoClass &l = boleto.Banco().BancoClass();
    // Only the file name is compared, as the folder part changes from run to run.
    auto nome = [&] { return QFileInfo(l.CalcularNomeArquivoRemessa()).fileName(); };
    {
        // The name is made of the five-digit code, one character for the month and two for the
        // day: 5 March gives 00623, 3 and 05. The block ends this clock before the next one is
        // set.
        rtl::TestClock relogio(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        EXPECT_EQ(nome(), QStringLiteral("00623305.crm"));
    }
    // The month has a single position, so October, November and December take the letters O, N and
    // D while the others take their figure.
    const std::pair<int, const char *> meses[] = {{10, "00623O14.crm"}, {11, "00623N14.crm"}, {12, "00623D14.crm"}};
    for (const auto &[mes, esperado] : meses) {
        rtl::TestClock relogio(QDateTime(QDate(2026, mes, 14), QTime(9, 0)));
        EXPECT_EQ(nome(), QString::fromLatin1(esperado));
    }
    rtl::TestClock relogio(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    const QStringList seguintes = {QStringLiteral(".rm2"), QStringLiteral(".rm3"), QStringLiteral(".rm4"),
                                   QStringLiteral(".rm5"), QStringLiteral(".rm6"), QStringLiteral(".rm7"),
                                   QStringLiteral(".rm8"), QStringLiteral(".rm9"), QStringLiteral(".rm0")};
    // The calculation creates nothing itself, so the test has to leave an empty file behind before
    // it can ask for the next name. The temporary QFile closes the file at the end of the
    // statement.
    QFile(pasta->filePath(QStringLiteral("00623D14.crm"))).open(QIODevice::WriteOnly);
    // After .crm the extension counts from .rm2 to .rm9, and the tenth file is .rm0 because only
    // one figure fits. Each name is taken right after it is checked; without that the next turn
    // would get the same name again.
    for (const QString &extensao : seguintes) {
        EXPECT_EQ(nome(), QStringLiteral("00623D14") + extensao);
        QFile(pasta->filePath(QStringLiteral("00623D14") + extensao)).open(QIODevice::WriteOnly);
    }
    // The eleventh file of the day.
    EXPECT_EQ(mensagemDe([&] { l.CalcularNomeArquivoRemessa(); }),
              u8("Número máximo de 10 arquivos de remessa alcançado"));
    // A name given is used as it is, even when such a file exists.
    boleto.NomeArqRemessa = QStringLiteral("00623D14.crm");
    // All ten names are in use at this point, so this also shows that a given name skips the daily
    // limit.
    EXPECT_EQ(l.CalcularNomeArquivoRemessa(), pasta->filePath(QStringLiteral("00623D14.crm")));
}

// ------------------------------------------------------------ code tables

TEST(SicrediCodigos, OcorrenciasPorFormatoEInversas)
{
    TRADuBoleto boleto;
    PrepararSicredi(boleto);
    const TRADuBancoClass &l = boleto.Banco().BancoClass();
    // Each row goes from a code to the occurrence type and from the type back to a code and a
    // text. Volta is separate from Codigo because the way back is not a true inverse: in CNAB 240
    // code 10 is recognised, but its type has no code of its own there and falls to "02".
    struct Caso
    {
        TRADuLayoutRemessa Layout;
        int Codigo;
        TRADuTipoOcorrencia Tipo;
        const char *Volta;
        const char *Descricao;
    };
    // The formats give different meanings to the same figures. Code 7 is the payment intention in
    // CNAB 400 and a discount confirmation in CNAB 240, where the intention is 91; its text says
    // 07 in both. Codes that a format does not know, such as 91 or 26 in CNAB 400, become
    // toRetornoOutrasOcorrencias and go back as "02".
    const Caso casos[] = {
        {c240, 10, toRetornoBaixadoInstAgencia, "02", "02-Entrada Confirmada"},
        {c400, 10, toRetornoBaixadoInstAgencia, "10", "10-Baixado Conforme Instruções da Cooperativa de Crédito"},
        {c240, 91, toRetornoIntencaoPagamento, "91", "07-Intenção de pagamento"},
        {c400, 7, toRetornoIntencaoPagamento, "07", "07-Intenção de pagamento"},
        {c240, 7, toRetornoRecebimentoInstrucaoConcederDesconto, "07",
         "07-Confirmação do Recebimento da Instrução de desconto"},
        {c400, 91, toRetornoOutrasOcorrencias, "02", "02-Entrada Confirmada"},
        {c240, 26, toRetornoInstrucaoRejeitada, "26", "26-Instrução Rejeitada"},
        {c400, 32, toRetornoInstrucaoRejeitada, "32", "32-Instrução Rejeitada"},
        {c400, 26, toRetornoOutrasOcorrencias, "02", "02-Entrada Confirmada"},
        {c240, 24, toRetornoRetiradoDeCartorio, "24", "24-Retirada de Cartório e Manutenção em Carteira"},
        {c400, 34, toRetornoRetiradoDeCartorio, "34", "34-Retirado de Cartório e Manutenção em Carteira"},
        {c240, 36, toRetornoBaixaRejeitada, "36", "36-Baixa Rejeitada"},
        {c400, 27, toRetornoBaixaRejeitada, "27", "27-Baixa Rejeitada"},
        {c400, 6, toRetornoLiquidado, "06", "06-Liquidação"},
        {c240, 85, toRetornoOcorrenciaInfOutrosMotivos, "85", "85-Ocorrência Informacional por Outros Motivos"},
        {c240, 99, toRetornoOutrasOcorrencias, "02", "02-Entrada Confirmada"},
    };
    for (const Caso &c : casos) {
        // The format has to be set before the three calls, as each of them looks it up in the
        // boleto.
        boleto.LayoutRemessa = c.Layout;
        EXPECT_EQ(l.CodOcorrenciaToTipo(c.Codigo), c.Tipo) << c.Codigo;
        EXPECT_EQ(l.TipoOcorrenciaToCod(c.Tipo), QString::fromLatin1(c.Volta)) << c.Codigo;
        EXPECT_EQ(l.TipoOcorrenciaToDescricao(c.Tipo), u8(c.Descricao)) << c.Codigo;
    }
    // The last row leaves the boleto in CNAB 240, so this call and the ones after it run under
    // that format.
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoBaixado), QStringLiteral("09"));
    // Remittance codes have a table of their own, and the same figure means something else in a
    // return: 10 is a write-off there, and 31 here is a change of other data.
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(31), toRemessaOutrasOcorrencias);
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(18), toRemessaCancelarInstrucaoProtestoBaixa);
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(1), toRemessaRegistrar);
    EXPECT_EQ(TRADuBancoSicredi::AlteracaoDadosToCodigo(3), QStringLiteral("D"));
    EXPECT_EQ(TRADuBancoSicredi::AlteracaoDadosToDescricao(2), u8("Desconto por dia de antecipação "));
    EXPECT_EQ(TRADuBancoSicredi::AlteracaoDadosToDescricao(4), u8("Cancelamento de protesto automático "));
    // An index outside the table gives one blank for the code, which keeps the position in the
    // record filled, but an empty text for the description.
    EXPECT_EQ(TRADuBancoSicredi::AlteracaoDadosToCodigo(7), QStringLiteral(" "));
    EXPECT_EQ(TRADuBancoSicredi::AlteracaoDadosToDescricao(7), QString());
}

TEST(SicrediCodigos, TextosDosMotivosPorFormato)
{
    TRADuBoleto boleto;
    PrepararSicredi(boleto);
    const TRADuBancoClass &l = boleto.Banco().BancoClass();
    // A reason code means nothing by itself: the format and the type of occurrence choose the
    // table, so the same Codigo comes back below with several texts. Texto is compared to the last
    // blank, trailing ones included.
    struct Caso
    {
        TRADuLayoutRemessa Layout;
        TRADuTipoOcorrencia Tipo;
        const char *Codigo;
        const char *Texto;
    };
    // The rows fix three rules. Codes are brought to two characters, "7" to "07" and "123" to
    // "12", but "D" stays as it is for a protest instruction. An unknown code gets a fallback
    // text, whose wording depends on format and occurrence. Only for the registration types of
    // CNAB 240 is that fallback an empty string, as with "ZZ".
    const Caso casos[] = {
        {c240, toRetornoRegistroRecusado, "00", "00 - Outros motivos"},
        {c240, toRetornoRegistroRecusado, "ZZ", ""},
        {c240, toRetornoRegistroRecusado, "A5", "A5 - Registro Rejeitado – Título já Liquidado"},
        {c240, toRetornoRegistroConfirmado, "P1", "P1 -  Confirmado COM QrCode"},
        {c240, toRetornoRegistroRecusado, "48", "48 - CEP inválido"},
        {c240, toRetornoRegistroRecusado, "90", "90 - e-mail devolvido - caixa postal cheia "},
        {c240, toRetornoInstrucaoRejeitada, "93", "93 - Código para emissão de bloqueto não permite envio de e-mail "},
        {c240, toRetornoBaixado, "09", "09 - Comandada banco"},
        {c240, toRetornoBaixado, "61", "61 - Liquidação PIX "},
        {c240, toRetornoLiquidado, "61", "61 - Liquidação PIX "},
        {c240, toRetornoLiquidado, "09", "09 - Outros motivos"},
        {c240, toRetornoLiquidado, "ZZ", "ZZ - Outros motivos"},
        {c240, toRetornoDebitoTarifas, "S5", "S5 - Tarifa de Exclusão Negativação"},
        {c240, toRetornoDebitoTarifas, "X1", "X1 - Outros motivos"},
        {c240, toRetornoDebitoTarifas, "7", "07 - Outros motivos"},
        {c240, toRetornoEntradaEmCartorio, "123", "12 - Outros motivos"},
        {c400, toRetornoRegistroConfirmado, "00", "00-Ocorrência aceita, entrada confirmada"},
        {c400, toRetornoRegistroConfirmado, "05", "05 - Outros Motivos"},
        {c400, toRetornoEntradaNegativacaoRejeitada, "X", "0X - Motivos não identificados"},
        {c400, toRetornoExclusaoNegativacaoRejeitada, "S1", "S1 – Rejeitado pela empresa de negativação parceira."},
        {c400, toRetornoLiquidado, "C6", "C6-Título já Liquidado"},
        {c400, toRetornoLiquidadoAposBaixaOuNaoRegistro, "C6", "C6-Título já liquidado"},
        {c400, toRetornoInstrucaoRejeitada, "A7", "A7 - Outros Motivos"},
        {c400, toRetornoInstrucaoRejeitada, "5", "05-Código de ocorrência não numérico"},
        {c400, toRetornoRecebimentoInstrucaoProtestar, "D", "D-Desprezado"},
        {c400, toRetornoRegistroRecusado, "C3",
         "C3-Campo alterado na instrução “31 – alteração de outros dados” inválido"},
        {c400, toRetornoLiquidado, "ZZ", "ZZ - Outros Motivos"},
        {c400, toRetornoBaixado, "01", "01 - Motivos não identificados"},
    };
    for (const Caso &c : casos) {
        boleto.LayoutRemessa = c.Layout;
        EXPECT_EQ(l.CodMotivoRejeicaoToDescricaoStr(c.Tipo, QString::fromLatin1(c.Codigo)), u8(c.Texto))
            << c.Codigo << " " << (c.Layout == c240 ? 240 : 400);
    }
    // The tables are checked as a whole too, since the rows above touch only part of them. The
    // totals catch a line lost or entered twice; adding a reason on purpose means changing the
    // number here.
    const radubancosicredi::TTabelasCodigos tabelas = radubancosicredi::TabelasCodigos();
    EXPECT_EQ(tabelas.Motivos240.size(), 94u);
    size_t textos400 = 0;
    for (const auto &g : tabelas.Grupos400)
        textos400 += g.Motivos.size();
    EXPECT_EQ(tabelas.Grupos400.size(), 24u);
    EXPECT_EQ(textos400, 236u);
    // Every text begins with its own code.
    for (const auto &g : tabelas.Grupos400)
        for (const TMotivoCNAB &m : g.Motivos)
            EXPECT_TRUE(QString::fromUtf8(m.Texto).startsWith(QLatin1String(m.Codigo))) << m.Texto;
}

// ------------------------------------------------------------ CNAB 400 return

TEST(SicrediRetorno400, TitulosPixMotivosECarteira3)
{
    TRADuBoleto boleto;
    PrepararSicredi(boleto);
    boleto.LayoutRemessa = c400;
    // Order carries meaning in this file. A PIX record belongs to the title record before it, so
    // the one straight after the header has no title to go to and must neither stop the reading
    // nor add an entry. The numbers in braces are positions counted from 1 whose contents are
    // replaced: 319 holds the reasons, 295 the answer to a protest instruction and 329 the credit
    // date.
    lerSicredi(boleto,
               {HeaderSicredi400(),
                PixSicredi400(QStringLiteral("antes"), QStringLiteral("x"), QStringLiteral("y")),
                DetalheSicredi400(QStringLiteral("A"), QStringLiteral("262000031"), QStringLiteral("06"),
                                  {{319, QStringLiteral("00        ")}}),
                PixSicredi400(QStringLiteral("TxIdMisto123"), QStringLiteral("pix.exemplo.com/qr/v2/abc"),
                              QStringLiteral("00020101021226")),
                DetalheSicredi400(QStringLiteral("3"), QStringLiteral("262000049"), QStringLiteral("03"),
                                  {{319, QStringLiteral("0910")}, {175, QStringLiteral("C")}}),
                DetalheSicredi400(QStringLiteral("A"), QStringLiteral("262000057"), QStringLiteral("19"),
                                  {{295, QStringLiteral("A")}}),
                DetalheSicredi400(QStringLiteral("A"), QStringLiteral("262000065"), QStringLiteral("19")),
                DetalheSicredi400(QStringLiteral("1"), QStringLiteral("262000073"), QStringLiteral("03"),
                                  {{319, QStringLiteral("A101  0948")}, {329, QStringLiteral("00000000")}}),
                TrailerSicredi400()});
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    // The reading itself works with nine positions, and a title created afterwards must again be
    // limited to five.
    EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 5);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 5);

    const TRADuTitulo &pago = boleto.ListadeBoletos()[0];
    EXPECT_EQ(pago.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    // Without LerNossoNumeroCompleto the digit is left out and the rest padded.
    EXPECT_EQ(pago.NossoNumero(), QStringLiteral("026200003"));
    EXPECT_EQ(pago.SeuNumero, QStringLiteral("DOC0000001"));
    EXPECT_EQ(pago.NumeroDocumento, QStringLiteral("DOC0000001"));
    EXPECT_EQ(pago.Vencimento(), QDate(2026, 3, 20));
    EXPECT_EQ(pago.ValorDocumento(), rtl::Currency(150.5));
    EXPECT_EQ(pago.EspecieDoc, QStringLiteral("DMI"));
    EXPECT_EQ(pago.ValorDespesaCobranca, rtl::Currency(1.5));
    EXPECT_EQ(pago.ValorOutrasDespesas, rtl::Currency(0.2));
    EXPECT_EQ(pago.ValorRecebido, rtl::Currency(150.5));
    EXPECT_EQ(pago.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(pago.DataCredito, QDate(2026, 3, 17));
    // The field has room for five pairs, and the four blank ones are skipped instead of becoming
    // empty reasons.
    EXPECT_EQ(pago.MotivoRejeicaoComando, QStringList{QStringLiteral("00")});
    EXPECT_EQ(pago.DescricaoMotivoRejeicaoComando, QStringList{u8("00-Ocorrência aceita, liquidação normal")});
    TRADuTitulo &comPix = boleto.ListadeBoletos()[0];
    // The values are those of the record that follows the title, with the TXID in its original
    // mixture of capitals and small letters; nothing of the record placed before the title may
    // appear.
    EXPECT_EQ(comPix.QrCode().TxId.trimmed(), QStringLiteral("TxIdMisto123"));
    EXPECT_EQ(comPix.QrCode().Url.trimmed(), QStringLiteral("pix.exemplo.com/qr/v2/abc"));
    EXPECT_EQ(comPix.QrCode().Emv.trimmed(), QStringLiteral("00020101021226"));

    // Carteira 3: the whole nosso número, one reason, no due date, kind or charges.
    const TRADuTitulo &c3 = boleto.ListadeBoletos()[1];
    EXPECT_EQ(c3.Carteira(), QStringLiteral("3"));
    EXPECT_EQ(c3.NossoNumero(), QStringLiteral("262000049"));
    EXPECT_FALSE(c3.Vencimento().isValid());
    EXPECT_EQ(c3.EspecieDoc, QStringLiteral("DM"));
    EXPECT_EQ(c3.ValorDespesaCobranca, rtl::Currency());
    EXPECT_EQ(c3.ValorDocumento(), rtl::Currency(150.5));
    // The field holds "0910", but for this kind of title only the first pair is read, so 10 must
    // not turn up as a second reason.
    EXPECT_EQ(c3.MotivoRejeicaoComando, QStringList{QStringLiteral("09")});
    EXPECT_EQ(c3.DescricaoMotivoRejeicaoComando, QStringList{u8("09-Nosso número duplicado")});

    // Occurrence 19 takes its reason from position 295 and not from the pairs. "A" stands for
    // accepted; the next title has a blank there, which is kept as a reason of one blank and
    // described as "D - Desprezado".
    EXPECT_EQ(boleto.ListadeBoletos()[2].MotivoRejeicaoComando, QStringList{QStringLiteral("A")});
    EXPECT_EQ(boleto.ListadeBoletos()[2].DescricaoMotivoRejeicaoComando, QStringList{QStringLiteral("A - Aceito")});
    EXPECT_EQ(boleto.ListadeBoletos()[3].MotivoRejeicaoComando, QStringList{QStringLiteral(" ")});
    EXPECT_EQ(boleto.ListadeBoletos()[3].DescricaoMotivoRejeicaoComando,
              QStringList{QStringLiteral("D - Desprezado")});

    const TRADuTitulo &recusado = boleto.ListadeBoletos()[4];
    // "A101  0948" splits into A1, 01, a blank pair, 09 and 48. The blank pair in the middle is
    // skipped without ending the list, and the descriptions keep the order of the codes.
    EXPECT_EQ(recusado.MotivoRejeicaoComando, (QStringList{"A1", "01", "09", "48"}));
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando,
              (QStringList{u8("A1-Praça do sacado não cadastrada"), u8("01 - Outros Motivos"),
                           u8("09-Nosso número duplicado"), u8("48-CEP inválido")}));
    // Eight zeros in the file mean no credit date, which becomes an invalid QDate and not an
    // error.
    EXPECT_FALSE(recusado.DataCredito.isValid());
    // The beneficiary checked against the file is the header's all the same:
    // its CNPJ and code, and no name, agency or account (the header has none).
    EXPECT_TRUE(boleto.Cedente().Nome.isEmpty());
    EXPECT_TRUE(boleto.Cedente().Agencia().isEmpty());
    EXPECT_TRUE(boleto.Cedente().AgenciaDigito.isEmpty());
    EXPECT_TRUE(boleto.Cedente().Conta().isEmpty());
    EXPECT_TRUE(boleto.Cedente().ContaDigito.isEmpty());
    EXPECT_EQ(boleto.Cedente().TipoInscricao(), pJuridica);
    EXPECT_EQ(cnab::SomenteDigitos(boleto.Cedente().CNPJCPF()), QStringLiteral("11222333000181"));
    EXPECT_EQ(boleto.Cedente().CodigoCedente, QStringLiteral("00623"));
}

TEST(SicrediRetorno400, CedenteDoArquivoCodigoComoTextoEOutroBanco)
{
    {
        // The file's 00623 is not a configured 623: the code compares as text.
        TRADuBoleto boleto;
        PrepararSicredi(boleto);
        boleto.Cedente().CodigoCedente = QStringLiteral("623");
        boleto.LayoutRemessa = c400;
        EXPECT_EQ(mensagemDe([&] {
                      lerSicredi(boleto, {HeaderSicredi400(),
                                          DetalheSicredi400(QStringLiteral("A"), QStringLiteral("262000031"),
                                                            QStringLiteral("06")),
                                          TrailerSicredi400()});
                  }),
                  u8("Agencia\\Conta do arquivo inválido"));
        // The refusal comes before the header's data is copied, so the configured name is still
        // there. After an accepted file it would be empty, as the test above shows.
        EXPECT_EQ(boleto.Cedente().Nome, u8("Loja de Informática Ltda"));
    }
    {
        TRADuBoleto boleto;
        PrepararSicredi(boleto);
        boleto.LayoutRemessa = c400;
        boleto.NomeArqRetorno = QStringLiteral("ret.crt");
        const QStringList outro = {HeaderSicredi400(QStringLiteral("00623"), QStringLiteral("11222333000181"),
                                                    QStringLiteral("341")),
                                   TrailerSicredi400()};
        // The component stops a file of another bank first; the layout says so too.
        EXPECT_EQ(mensagemDe([&] { lerSicredi(boleto, outro); }),
                  u8("Arquivo de retorno de banco diferente do Cedente"));
        // Calling the layout directly goes round the component's own check, which is the only way
        // to reach this second message.
        EXPECT_EQ(mensagemDe([&] { boleto.Banco().LerRetorno400(outro); }),
                  u8("ret.crtnão é um arquivo de retorno do Sicredi"));
    }
    {
        // Read from the file: the CPF right-aligned in 14 positions, name,
        // agency and account emptied, the code of the file.
        TRADuBoleto boleto;
        PrepararSicredi(boleto);
        boleto.LayoutRemessa = c400;
        boleto.LeCedenteRetorno = true;
        // Three zeros are in front of the eleven figures of the CPF. The reader has to tell from
        // the contents that this is a person and drop the zeros, because the field has the same
        // width for both kinds of document.
        lerSicredi(boleto, {HeaderSicredi400(QStringLiteral("00999"), QStringLiteral("00012345678909")),
                            DetalheSicredi400(QStringLiteral("A"), QStringLiteral("262000031"), QStringLiteral("06")),
                            TrailerSicredi400()});
        const TRADuCedente &c = boleto.Cedente();
        EXPECT_EQ(c.TipoInscricao(), pFisica);
        EXPECT_EQ(cnab::SomenteDigitos(c.CNPJCPF()), QStringLiteral("12345678909"));
        EXPECT_EQ(c.CodigoCedente, QStringLiteral("00999"));
        EXPECT_TRUE(c.Nome.isEmpty());
        EXPECT_TRUE(c.Agencia().isEmpty());
        EXPECT_TRUE(c.Conta().isEmpty());
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
    }
}

// ------------------------------------------------------------ CNAB 240 return

TEST(SicrediRetorno240, SegmentosTUYMotivosECredito)
{
    TRADuBoleto boleto;
    PrepararSicredi(boleto);
    boleto.LayoutRemessa = c240;
    boleto.Cedente().CodigoCedente = QStringLiteral("623");
    // A title is a T with the U after it, and a Y adds the PIX data to the title just read. The
    // first group has a blank credit date and a Y; the second has a credit date, several reasons
    // and no Y, so the two show that nothing carries over from one title to the next.
    lerSicredi(boleto, {HeaderSicredi240(), LoteSicredi240(QStringLiteral("17032026")),
                        SegmentoTSicredi240(QStringLiteral("262000031"), QStringLiteral("06"), QStringLiteral("61")),
                        SegmentoUSicredi240(QStringLiteral("16032026"), QString()),
                        SegmentoYSicredi240(QStringLiteral("pix.exemplo.com/qr/v2/abc"), QStringLiteral("TxId1")),
                        SegmentoTSicredi240(QStringLiteral("262000049"), QStringLiteral("03"),
                                            QStringLiteral("  00A5ZZ  ")),
                        SegmentoUSicredi240(QStringLiteral("16032026"), QStringLiteral("18032026")),
                        TrailerSicredi240()});
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    // This date comes from the batch header and belongs to the file as a whole. It stays apart
    // from the credit date of each title, checked below.
    EXPECT_EQ(boleto.DataCreditoLanc.date(), QDate(2026, 3, 17));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    TRADuTitulo &pago = boleto.ListadeBoletos()[0];
    EXPECT_EQ(pago.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(pago.NossoNumero(), QStringLiteral("026200003"));
    EXPECT_EQ(pago.Carteira(), QStringLiteral("1"));
    EXPECT_EQ(pago.NumeroDocumento, QStringLiteral("DOC0000001"));
    EXPECT_EQ(pago.SeuNumero, QStringLiteral("SEU0000001"));
    EXPECT_EQ(pago.Vencimento(), QDate(2026, 3, 20));
    EXPECT_EQ(pago.ValorDocumento(), rtl::Currency(150.5));
    EXPECT_EQ(pago.Sacado->Pessoa, pFisica);
    EXPECT_EQ(pago.Sacado->CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(pago.Sacado->NomeSacado, QStringLiteral("JOSE DA SILVA"));
    EXPECT_DOUBLE_EQ(pago.ValorMoraJuros, 1.1);
    // The amount paid is the document value with the interest added, 150.50 plus 1.10. The amount
    // received is a field of its own and is lower.
    EXPECT_EQ(pago.ValorPago, rtl::Currency(151.6));
    EXPECT_EQ(pago.ValorRecebido, rtl::Currency(150.1));
    EXPECT_EQ(pago.DataOcorrencia, QDate(2026, 3, 16));
    // No credit date: the occurrence date.
    EXPECT_EQ(pago.DataCredito, QDate(2026, 3, 16));
    EXPECT_EQ(pago.MotivoRejeicaoComando, QStringList{QStringLiteral("61")});
    EXPECT_EQ(pago.DescricaoMotivoRejeicaoComando, QStringList{u8("61 - Liquidação PIX ")});
    EXPECT_EQ(pago.QrCode().Url, QStringLiteral("pix.exemplo.com/qr/v2/abc"));
    EXPECT_EQ(pago.QrCode().TxId, QStringLiteral("TxId1"));
    // The segment is given only a URL and a TXID, so the EMV text has to be put together from
    // them.
    EXPECT_FALSE(pago.QrCode().Emv.isEmpty());

    TRADuTitulo &recusado = boleto.ListadeBoletos()[1];
    EXPECT_EQ(recusado.DataCredito, QDate(2026, 3, 18));
    // Blank pairs at both ends are skipped. "ZZ" has no text in this table, but its empty
    // description is still added, so that the two lists stay the same length and can be read by
    // the same index.
    EXPECT_EQ(recusado.MotivoRejeicaoComando, (QStringList{"00", "A5", "ZZ"}));
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando,
              (QStringList{u8("00 - Outros motivos"), u8("A5 - Registro Rejeitado – Título já Liquidado"), QString()}));
    EXPECT_TRUE(recusado.QrCode().Url.isEmpty());
    // The beneficiary checked against the file takes the header's data all the
    // same, the configured 623 becoming the file's 00623.
    const TRADuCedente &c = boleto.Cedente();
    EXPECT_EQ(c.Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
    EXPECT_EQ(c.CodigoCedente, QStringLiteral("00623"));
    EXPECT_EQ(c.Agencia(), QStringLiteral("0165"));
    EXPECT_EQ(c.TipoInscricao(), pJuridica);
}

TEST(SicrediRetorno240, CedenteBancoYSemTxIdELinhasFinais)
{
    {
        // Numbers: a configured 623 matches the file's 00623; another agency does not.
        TRADuBoleto boleto;
        PrepararSicredi(boleto);
        boleto.LayoutRemessa = c240;
        EXPECT_EQ(mensagemDe([&] {
                      // Only the code differs from the configured one, 00777 against 00623; the
                      // agency 0165 in the message is the right one.
                      lerSicredi(boleto, {HeaderSicredi240(QStringLiteral("11222333000181"), QStringLiteral("00777")),
                                          LoteSicredi240(), TrailerSicredi240()});
                  }),
                  u8("Agencia: 0165 \\ Conta: 00777 do arquivo não correspondem aos dados do Cedente!"));
        boleto.NomeArqRetorno = QStringLiteral("ret.crt");
        QString outro = HeaderSicredi240();
        // The bank number takes the first three positions of the line. Replacing three characters
        // by three keeps every other column in place, so nothing but the bank can be the reason
        // for the refusal.
        outro.replace(0, 3, QStringLiteral("341"));
        EXPECT_EQ(mensagemDe([&] { boleto.Banco().LerRetorno240({outro, LoteSicredi240(), TrailerSicredi240()}); }),
                  u8("\"ret.crt\" não é um arquivo de retorno do(a) SICREDI"));
    }
    {
        // A segment Y with a URL and no TXID stops the reading; the titles before it stay.
        TRADuBoleto boleto;
        PrepararSicredi(boleto);
        boleto.LayoutRemessa = c240;
        EXPECT_EQ(mensagemDe([&] {
                      lerSicredi(boleto,
                                 {HeaderSicredi240(), LoteSicredi240(),
                                  SegmentoTSicredi240(QStringLiteral("262000031"), QStringLiteral("06"), QString()),
                                  SegmentoUSicredi240(QStringLiteral("16032026"), QString()),
                                  SegmentoTSicredi240(QStringLiteral("262000049"), QStringLiteral("06"), QString()),
                                  SegmentoUSicredi240(QStringLiteral("16032026"), QString()),
                                  SegmentoYSicredi240(QStringLiteral("pix.exemplo.com/qr"), QString()),
                                  TrailerSicredi240()});
                  }),
                  u8("URL e TXID é obrigatório!"));
        // Both titles were complete before the segment Y was reached, and the exception does not
        // take them out of the list.
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 2);
        // The error skips the reset: the reading's nine stay.
        EXPECT_EQ(boleto.Banco().TamanhoMaximoNossoNum(), 9);
    }
    {
        // The beneficiary from the file; a T among the last two lines
        // without its U refuses the file, never read past the list.
        TRADuBoleto boleto;
        PrepararSicredi(boleto);
        boleto.LayoutRemessa = c240;
        boleto.LeCedenteRetorno = true;
        QStringList linhas{HeaderSicredi240(QStringLiteral("11444777000161"), QStringLiteral("00999"),
                                            QStringLiteral("0200")),
                           LoteSicredi240(),
                           SegmentoTSicredi240(QStringLiteral("262000031"), QStringLiteral("02"), QString()),
                           SegmentoUSicredi240(QStringLiteral("16032026"), QString()),
                           SegmentoTSicredi240(QStringLiteral("262000049"), QStringLiteral("02"), QString()),
                           TrailerSicredi240()};
        EXPECT_TRUE(mensagemDe([&] {
                        lerSicredi(boleto, linhas);
                    }).startsWith(u8("Linha 5 do arquivo de retorno: o segmento T não é seguido")));
        // Here even the first title, which has its U, is not kept, unlike the segment Y case
        // above, where the titles already read remain.
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
        // Index 5 is the place right after the lone T and before the trailer, which completes the
        // pair. The zeros in its date also show that an occurrence without a date is accepted and
        // leaves the date invalid.
        linhas.insert(5, SegmentoUSicredi240(QStringLiteral("00000000"), QString()));
        lerSicredi(boleto, linhas);
        ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
        EXPECT_FALSE(boleto.ListadeBoletos()[1].DataOcorrencia.isValid());
        const TRADuCedente &c = boleto.Cedente();
        EXPECT_EQ(c.Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
        EXPECT_EQ(c.CodigoCedente, QStringLiteral("00999"));
        EXPECT_EQ(c.Agencia(), QStringLiteral("0200"));
        EXPECT_EQ(c.AgenciaDigito, QStringLiteral("2"));
        EXPECT_EQ(c.ContaDigito, QStringLiteral("6"));
    }
}

// ------------------------------------------------------------ remittance

TRADuTitulo &tituloRemessa(TRADuBoleto &boleto, int numero, const char *sacado)
{
    TRADuTitulo &t = tituloSicredi(boleto, QString::number(numero));
    t.NumeroDocumento = QStringLiteral("NF%1").arg(numero, 6, 10, QLatin1Char('0'));
    t.Sacado->Pessoa = pFisica;
    t.Sacado->NomeSacado = u8(sacado);
    t.Sacado->CNPJCPF = QStringLiteral("123.456.789-09");
    t.Sacado->Endereco->Logradouro = u8("Rua Ó");
    t.Sacado->Endereco->Numero = QStringLiteral("10");
    t.Sacado->Endereco->Bairro = QStringLiteral("Centro");
    t.Sacado->Endereco->Cidade = u8("Guaíba");
    t.Sacado->Endereco->UF = QStringLiteral("RS");
    t.Sacado->Endereco->CEP = QStringLiteral("92500-000");
    return t;
}

// Sets the layout before generating, since the writer is chosen by it. The fixed file name keeps
// the daily name count out of the test. Each byte becomes one character through Latin-1, so
// offsets in the returned string are the columns of the file, less one.
QString remessa(TRADuBoleto &boleto, TRADuLayoutRemessa layout)
{
    boleto.LayoutRemessa = layout;
    boleto.NomeArqRemessa = QStringLiteral("x.crm");
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    boleto.GerarRemessaStream(7, b);
    return QString::fromLatin1(b.data());
}

TEST(SicrediRemessa400, ArquivoPadraoComRegistrosOpcionais)
{
    // The golden file holds the date of generation, so the clock has to stand still for the
    // comparison.
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15)));
    TRADuBoleto boleto;
    PrepararSicredi(boleto);
    boleto.Cedente().PIX.Chave = QStringLiteral("chave@exemplo.com");
    TRADuTitulo &a = tituloRemessa(boleto, 1, "José da Silva");
    // Two days after the due date is one short of what this layout accepts for a protest; the
    // second title, with three, is on the other side of that limit.
    a.setDataProtesto(a.Vencimento().addDays(2));
    a.setCodigoMora(QStringLiteral("1"));
    a.RetornoWeb->DadosRet.TituloRet.TxId = QStringLiteral("TxIdMisto0001");
    // Two more than the record holds. It has four places of 80 characters, from offset 21 to
    // offset 261, and the next line of the file is already the PIX record.
    a.Mensagem = QStringList{"um", "dois", "tres", "quatro", "cinco", "seis"};
    TRADuTitulo &b = tituloRemessa(boleto, 2, "Maria");
    b.setDataProtesto(b.Vencimento().addDays(3));
    b.TipoImpressao = 0;
    b.setParcela(2);
    b.setTotalParcelas(10);
    // Five texts need two records of four places, which tests the change from one record to the
    // next.
    b.Informativo = QStringList{"i1", "i2", "i3", "i4", "i5"};
    b.OcorrenciaOriginal.Tipo = toRemessaOutrasOcorrencias;
    b.OcorrenciaOriginal.TipoAlteracao = 3;
    b.Emissao->ValorDesconto2 = rtl::Currency(2.0);
    b.Emissao->DataDesconto2 = QDate(2026, 4, 25);
    TRADuSacadoAvalista &avalista = *b.Sacado->SacadoAvalista;
    avalista.Pessoa = pJuridica;
    avalista.NomeAvalista = QStringLiteral("Avalista SA");
    avalista.CNPJCPF = QStringLiteral("11444777000161");
    avalista.Logradouro = QStringLiteral("Rua B");
    avalista.Numero = QStringLiteral("5");
    avalista.Bairro = QStringLiteral("Centro");
    avalista.Cidade = QStringLiteral("Canoas");
    avalista.UF = QStringLiteral("RS");
    avalista.CEP = QStringLiteral("92000000");
    const QString texto = remessa(boleto, c400);
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/748_biblioteca_CNAB400.rem"), texto.toLatin1()),
              QString());
    // The last record also ends with a line break, which would leave an empty piece at the end of
    // the list.
    const QStringList l = texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Header, three lines for the first title (detail, messages, PIX), six for the second (detail,
    // two of type 5, then 6, 7 and 8) and the trailer make eleven.
    ASSERT_EQ(l.size(), 11);
    EXPECT_EQ(l[1].mid(156, 4), QStringLiteral("0000")); // two days: no protest
    EXPECT_EQ(l[1].at(18), QLatin1Char('A'));            // mora "1" written as "A"
    // Writing the file changes the title itself: the letter put in the record is also stored back,
    // so the title no longer has the "1" it was given.
    EXPECT_EQ(a.CodigoMora(), QStringLiteral("A"));
    EXPECT_EQ(l[2].left(1), QStringLiteral("2"));
    EXPECT_EQ(l[2].mid(21, 80).trimmed(), QStringLiteral("UM"));
    EXPECT_EQ(l[2].mid(261, 80).trimmed(), QStringLiteral("QUATRO"));
    // The PIX record keeps the TXID's case; the rest is in capitals.
    EXPECT_EQ(l[3].left(1), QStringLiteral("8"));
    EXPECT_EQ(l[3].mid(40, 35), QStringLiteral("TxIdMisto0001").rightJustified(35));
    // 06 asks for the protest and 03 is the number of days between the due date and the protest
    // date.
    EXPECT_EQ(l[4].mid(156, 4), QStringLiteral("0603"));
    EXPECT_EQ(l[4].mid(3, 1), QStringLiteral("B"));
    // Instalment 2 of 10, two figures each.
    EXPECT_EQ(l[4].mid(74, 4), QStringLiteral("0210"));
    // The same letter that AlteracaoDadosToCodigo(3) returns, written because this title's
    // occurrence is a change of other data.
    EXPECT_EQ(l[4].mid(70, 1), QStringLiteral("D"));
    EXPECT_EQ(l[4].mid(274, 40).trimmed(), QStringLiteral("RUA O,10,CENTRO,GUAIBA,RS"));
    EXPECT_EQ(l[5].left(2), QStringLiteral("5E"));
    EXPECT_EQ(l[6].left(2), QStringLiteral("5E"));
    // The second record goes on counting where the first one stopped at 04, so its places are
    // numbered 05 and 06, although only five texts were given.
    EXPECT_EQ(l[6].mid(19, 2), QStringLiteral("05"));
    EXPECT_EQ(l[6].mid(101, 2), QStringLiteral("06"));
    EXPECT_EQ(l[7].left(1), QStringLiteral("6"));
    EXPECT_EQ(l[8].left(1), QStringLiteral("7"));
    EXPECT_EQ(l[9].left(1), QStringLiteral("8"));
    EXPECT_EQ(l[10].left(10), QStringLiteral("9174800623"));
    // The last six positions number the lines of the whole file from 1, optional records, header
    // and trailer included. A record added without taking a number would break the sequence for
    // all that follow.
    for (int i = 0; i < l.size(); ++i)
        EXPECT_EQ(l[i].right(6).toInt(), i + 1);
}

TEST(SicrediRemessa400, ModalidadeC)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15)));
    TRADuBoleto boleto;
    PrepararSicredi(boleto);
    boleto.Cedente().Modalidade = QStringLiteral("3");
    TRADuTitulo &a = tituloRemessa(boleto, 1, "José da Silva");
    // Five days would be enough for a protest in the other kind, where three already give "0603".
    // Here the positions have to stay blank all the same.
    a.setDataProtesto(a.Vencimento().addDays(5));
    const QString texto = remessa(boleto, c400);
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/748_biblioteca_CNAB400_C.rem"), texto.toLatin1()),
              QString());
    const QString d = texto.split(QStringLiteral("\r\n")).at(1);
    EXPECT_EQ(d.mid(1, 2), QStringLiteral("C "));
    EXPECT_EQ(d.mid(62, 8), QString(8, QLatin1Char(' ')));
    EXPECT_EQ(d.mid(156, 4), QString(4, QLatin1Char(' ')));
    EXPECT_EQ(d.mid(196, 22), QString(22, QLatin1Char('0')));
    // The address stops at the district, because this kind of record has its own field for city
    // and state: 25 positions for the city and two for the state, checked on the next line.
    EXPECT_EQ(d.mid(274, 40).trimmed(), QStringLiteral("RUA O,10,CENTRO"));
    EXPECT_EQ(d.mid(334, 27), QStringLiteral("GUAIBA                   RS"));
}

// Posting by the bank (position 72) is the title's own flag, which a new title
// takes from the beneficiary's kind of issue; the issuer (74) is "A" when
// either says the bank issues.
TEST(SicrediRemessa400, PostagemEEmissorDoTitulo)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15)));
    struct Caso
    {
        TRADuResponEmissao emissao;
        bool mudarTitulo;
        bool postagemTitulo;
        const char *posicoes72a74;
    };
    // The first two rows leave the title alone and show what it takes over from the beneficiary.
    // The other two turn the flag against it. In the last one the bank still issues, so the issuer
    // stays "A" although the posting is "N".
    const Caso casos[] = {
        {tbCliEmite, false, false, "N B"},
        {tbBancoEmite, false, false, "S A"},
        {tbCliEmite, true, true, "S A"},
        {tbBancoEmite, true, false, "N A"},
    };
    for (const Caso &caso : casos) {
        TRADuBoleto boleto;
        PrepararSicredi(boleto);
        // This has to come before the title is created, as the flag is taken over at creation; set
        // later, it would reach the issuer but not the posting.
        boleto.Cedente().ResponEmissao = caso.emissao;
        TRADuTitulo &t = tituloRemessa(boleto, 1, "José da Silva");
        if (caso.mudarTitulo)
            t.EmissaoBanco = caso.postagemTitulo;
        const QString d = remessa(boleto, c400).split(QStringLiteral("\r\n")).at(1);
        EXPECT_EQ(d.mid(71, 3), QLatin1String(caso.posicoes72a74))
            << caso.emissao << ' ' << caso.mudarTitulo << ' ' << caso.postagemTitulo;
    }
}

TEST(SicrediRemessa240, NumerosDosRegistrosContagensEPix)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15)));
    for (const bool pix : {false, true}) {
        TRADuBoleto boleto;
        PrepararSicredi(boleto);
        if (pix)
            boleto.Cedente().PIX.Chave = QStringLiteral("chave@exemplo.com");
        // The three titles cover the three-position instruction field: protest after 1 day gives
        // "101", a negative listing after 5 days "805" and its removal "900". All of them have a
        // TXID in both runs, so that it is the beneficiary's key alone that decides whether the
        // PIX segment is written.
        TRADuTitulo &a = tituloRemessa(boleto, 1, "José da Silva");
        a.setDataProtesto(a.Vencimento().addDays(1));
        a.RetornoWeb->DadosRet.TituloRet.TxId = QStringLiteral("TxIdA");
        TRADuTitulo &b = tituloRemessa(boleto, 2, "Maria");
        b.setDataNegativacao(b.Vencimento().addDays(5));
        b.RetornoWeb->DadosRet.TituloRet.TxId = QStringLiteral("TxIdB");
        TRADuTitulo &c = tituloRemessa(boleto, 3, "Ana");
        c.OcorrenciaOriginal.Tipo = toRemessaExcluirNegativacaoSerasa;
        // A date with a zero value: the discount does not exist, so its date has to be written as
        // zeros.
        c.Emissao->ValorDesconto2 = rtl::Currency();
        c.Emissao->DataDesconto2 = QDate(2026, 4, 1);
        c.RetornoWeb->DadosRet.TituloRet.TxId = QStringLiteral("TxIdC");
        const QString texto = remessa(boleto, c240);
        EXPECT_EQ(ConferirEsperado(pix ? QStringLiteral("boleto/remessa/748_biblioteca_CNAB240_pix.rem")
                                       : QStringLiteral("boleto/remessa/748_biblioteca_CNAB240.rem"),
                                   texto.toLatin1()),
                  QString());
        const QStringList l = texto.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Segments per title: three, and a fourth for PIX when there is a key.
        const int s = pix ? 4 : 3;
        // Two headers, the titles and two trailers: 13 lines without the key and 16 with it.
        ASSERT_EQ(l.size(), 2 + 3 * s + 2);
        // The third title's segments.
        for (int k = 0; k < s; ++k)
            EXPECT_EQ(l[2 + 2 * s + k].mid(8, 5).toInt(), 2 * s + k + 1);
        EXPECT_EQ(l[2].mid(220, 3), QStringLiteral("101"));
        EXPECT_EQ(l[2 + s].mid(220, 3), QStringLiteral("805"));
        EXPECT_EQ(l[2 + 2 * s].mid(220, 3), QStringLiteral("900"));
        EXPECT_EQ(l[2 + 2 * s + 2].mid(18, 8), QStringLiteral("00000000"));
        // The batch trailer counts its own header and itself along with the segments, 11 or 14.
        // The file trailer adds the file header and itself, 13 or 16, the number of lines in the
        // file.
        EXPECT_EQ(l[l.size() - 2].mid(17, 6).toInt(), 3 * s + 2);
        EXPECT_EQ(l[l.size() - 1].mid(23, 6).toInt(), 3 * s + 4);
        if (pix) {
            EXPECT_EQ(l[5].mid(81, 77).trimmed(), QStringLiteral("chave@exemplo.com"));
            EXPECT_EQ(l[5].mid(158, 35).trimmed(), QStringLiteral("TxIdA"));
            // With a key nothing is upper-cased; the name is still folded.
            EXPECT_TRUE(l[3].contains(QStringLiteral("Jose da Silva")));
        } else {
            EXPECT_TRUE(l[3].contains(QStringLiteral("JOSE DA SILVA")));
        }
    }
    // Two titles: 8 and 10, or 10 and 12 with the key.
    for (const bool pix : {false, true}) {
        TRADuBoleto boleto;
        PrepararSicredi(boleto);
        if (pix)
            boleto.Cedente().PIX.Chave = QStringLiteral("chave");
        tituloRemessa(boleto, 1, "A");
        tituloRemessa(boleto, 2, "B");
        const QStringList l = remessa(boleto, c240).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        EXPECT_EQ(l[l.size() - 2].mid(17, 6), pix ? QStringLiteral("000010") : QStringLiteral("000008"));
        EXPECT_EQ(l[l.size() - 1].mid(23, 6), pix ? QStringLiteral("000012") : QStringLiteral("000010"));
    }
    // A slip the bank pre-issues has no code in segment P: 61-62 blank, the
    // file written with every line of 240 characters.
    TRADuBoleto boleto;
    PrepararSicredi(boleto);
    boleto.Cedente().ResponEmissao = tbBancoPreEmite;
    tituloRemessa(boleto, 1, "A");
    const QStringList l = remessa(boleto, c240).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The missing code neither drops a segment nor adds one. The length of each line is checked
    // next because a field left out, instead of written as blanks, would shift the columns after
    // it.
    ASSERT_EQ(l.size(), 2 + 3 + 2);
    for (const QString &linha : l)
        EXPECT_EQ(linha.size(), 240);
    EXPECT_EQ(l[2].mid(13, 1), QStringLiteral("P"));
    EXPECT_EQ(l[2].mid(60, 2), QStringLiteral("  "));
}

// ------------------------------------------------------------ printed slip

class TImpressoraSicredi : public TRADuBoletoFCClass
{
  public:
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

TEST(SicrediImpresso, BoletoDecodificadoPeloLeitor)
{
    TRADuBoleto boleto;
    PrepararSicredi(boleto);
    TRADuTitulo &t = tituloRemessa(boleto, 3, "José da Silva");
    auto pasta = testutil::tempDir();
    TImpressoraSicredi impressora;
    impressora.setRADuBoleto(&boleto);
    // An empty folder, so the slip is made without a logo file and does not depend on images
    // installed on the machine.
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("sicredi.pdf")));
    const QString pdf = impressora.GerarPDF();
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    // QFile::copy() does not overwrite, so a copy left by an earlier run would stay in place. The
    // copy is kept in the build folder for looking at, while the PDF itself is in the temporary
    // one.
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_sicredi.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_sicredi.pdf")));
    QString erro;
    // The code is worked out again from the title and compared with what the reader decodes from
    // the printed bars. The FEBRABAN check that follows does not rest on the layout's calculation,
    // so an error shared by the printed code and this one would still be noticed.
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    EXPECT_EQ(CodigosDoPdf(pdf, &erro), QStringList{codigo}) << erro.toStdString();
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 748, t.Vencimento(), 12345), QString());
}

} // namespace
