// The Banrisul layout (bank 041): the two control digits, the printed boxes,
// the barcode, the code tables by file format, both return readers, both
// remittances against golden files and a printed slip read back from the PDF.
#include "radubancobanrisul.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancobanrisul.h"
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

// The cast is unchecked, so the slip must already hold the Banrisul class; the tests run
// PrepararBanrisul before calling this. With another bank selected, reading members such as
// LayoutVersaoArquivo through the result would be undefined behaviour.
TRADuBanrisul &banrisul(TRADuBoleto &boleto)
{
    return static_cast<TRADuBanrisul &>(boleto.Banco().BancoClass());
}

// The title belongs to the slip's own list and the caller gets a reference to it. The due date and
// the amount are part of the expected results: 10 May 2024 is factor 9712 in the barcode, and
// 150.00 is 0000015000 there.
TRADuTitulo &tituloBanrisul(TRADuBoleto &boleto, const QString &nossoNumero)
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2024, 5, 10));
    t.setValorDocumento(rtl::Currency(150.0));
    return t;
}

// Goes through the public reader, so the checks made before the layout's own reader run too. Tests
// that want the answer of LerRetorno400 or LerRetorno240 alone call those directly with the list
// of lines.
void lerRetornoBanrisul(TRADuBoleto &boleto, const QStringList &linhas)
{
    QBuffer b;
    b.setData(ArquivoDeRetorno(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// Records count from 1, as the layouts number them. Latin-1 turns one byte into one character, so
// a column stays in place even after an accented letter. A record past the end comes back empty
// through value(), and the comparison then fails without an index error.
QString registro(const QByteArray &arquivo, int linha)
{
    return QString::fromLatin1(arquivo).split(QStringLiteral("\r\n")).value(linha - 1);
}
// Both columns count from 1 and both are included: 18 to 45 becomes mid(17, 28). This lets the
// expectations use the column numbers of the layout as they stand.
QString campo(const QString &registro, int inicio, int fim)
{
    return registro.mid(inicio - 1, fim - inicio + 1);
}

// The layout is set on the slip before the file is built, because the same titles give different
// records in each format. The default number 7 is what the CNAB 240 header shows as 000007.
QByteArray remessaBanrisul(TRADuBoleto &boleto, TRADuLayoutRemessa layout, int numero = 7)
{
    boleto.LayoutRemessa = layout;
    boleto.NomeArqRemessa = QStringLiteral("banrisul.rem");
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    boleto.GerarRemessaStream(numero, b);
    return b.data();
}

// The document and the postal code go in with their punctuation on purpose: the files are expected
// to carry digits alone, 90020-006 coming out as 90020006 and 11.222.333/0001-81 as
// 11222333000181.
void pagadorBanrisul(TRADuTitulo &t, TRADuPessoa pessoa, const char *nome, const char *documento)
{
    t.Sacado->Pessoa = pessoa;
    t.Sacado->NomeSacado = u8(nome);
    t.Sacado->CNPJCPF = QString::fromLatin1(documento);
    t.Sacado->Endereco->Logradouro = QStringLiteral("Rua dos Andradas");
    t.Sacado->Endereco->Numero = QStringLiteral("1000");
    t.Sacado->Endereco->Complemento = QStringLiteral("Sala 2");
    t.Sacado->Endereco->Bairro = QStringLiteral("Centro");
    t.Sacado->Endereco->CEP = QStringLiteral("90020-006");
    t.Sacado->Endereco->Cidade = QStringLiteral("Porto Alegre");
    t.Sacado->Endereco->UF = QStringLiteral("RS");
}

// ------------------------------------------------------------ identity, digits, boxes

TEST(Banrisul, IdentidadeEDigitosDeControle)
{
    TRADuBoleto boleto;
    PrepararBanrisul(boleto);
    TRADuBanrisul &l = banrisul(boleto);
    EXPECT_EQ(l.Numero, 41);
    EXPECT_EQ(l.Digito, 8);
    EXPECT_EQ(l.Nome, QStringLiteral("Banrisul"));
    EXPECT_EQ(l.TamanhoMaximoNossoNum, 8);
    EXPECT_EQ(l.TamanhoConta, 12);
    // Version 40 is the starting point of these tests. Setting it to 103 changes the printed
    // beneficiary, the digits taken for the barcode and several columns of the CNAB 240 file.
    EXPECT_EQ(l.LayoutVersaoArquivo, 40);
    EXPECT_EQ(l.LayoutVersaoLote, 20);
    EXPECT_EQ(l.GetLocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do Banrisul"));
    ASSERT_EQ(l.OrientacoesBanco.size(), 1);
    EXPECT_EQ(l.OrientacoesBanco.first(),
              QStringLiteral("SAC       BANRISUL - 0800 646 1515\r\nOUVIDORIA BANRISUL - 0800 644 2200"));
    EXPECT_NO_THROW(l.ValidarAgenciaDigito());

    // 00000001: first digit 8 (1 x 2), then 000000018 weighs 8 x 2 + 1 x 3 =
    // 19, remainder 8, second digit 3. 00000016 and 00000265 meet a
    // remainder of 1: the first digit is raised (9 becoming 0) and the
    // second computed again.
    struct
    {
        // 00000016 in numbers: 6 x 2 = 12 counts as 3, plus 1 makes 4, so the first digit is 6.
        // Then 6 x 2 + 6 x 3 + 1 x 4 = 34 leaves 1, which has no second digit. The first becomes
        // 7, the sum 36 leaves 3, and the second is 8. In 00000265 the first digit 9 turns to 0
        // and the sum 49 leaves 5, giving 06.
        const char *numero, *controle;
    } casos[] = {
        {"00000001", "83"}, {"00012345", "52"}, {"00009274", "22"}, {"00000016", "78"}, {"00000265", "06"}};
    for (const auto &c : casos)
        EXPECT_EQ(TRADuBanrisul::CalcularNumeroControle(QString::fromLatin1(c.numero)),
                  QString::fromLatin1(c.controle))
            << c.numero;

    TRADuTitulo &t = tituloBanrisul(boleto, QStringLiteral("12345"));
    // The setter pads with zeros on the left up to TamanhoMaximoNossoNum, and the printed box adds
    // the two control digits after a dot.
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("00012345"));
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QStringLiteral("00012345.52"));
    // A number longer than the maximum is refused by an exception rather than cut; mensagemDe
    // hands back its text. The 8 in the message is the current maximum, which a CNAB 400 return
    // raises to 10.
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("123456789")); }),
              u8("Tamanho Máximo do Nosso Número é: 8"));
}

TEST(Banrisul, CampoDoBeneficiarioPorVersao)
{
    TRADuBoleto boleto;
    PrepararBanrisul(boleto);
    TRADuTitulo &t = tituloBanrisul(boleto, QStringLiteral("12345"));
    TRADuCedente &c = boleto.Cedente();
    // Under version 40 the box is the agency, a slash and the code cut into groups of 6, 1 and 2
    // characters.
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("0100/123456.7.89"));
    c.AgenciaDigito = QStringLiteral("5");
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("0100-5/123456.7.89"));
    c.AgenciaDigito.clear();
    c.CodigoCedente = QStringLiteral("1234567");
    // A code of 7 characters leaves the last group empty, yet its dot is still printed.
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("0100/123456.7."));

    // Version 103: a 13-character code is printed as it is and its last 9
    // give the barcode its 7 digits; under 40 the same code gives its first 7.
    c.CodigoCedente = QStringLiteral("0100123456789");
    const QString codigo40 = boleto.Banco().MontarCodigoBarras(t);
    // The free field starts after the 19 fixed positions of the barcode, and the beneficiary's 7
    // digits sit 6 places into it, after two single digits and the 4 of the agency.
    EXPECT_EQ(codigo40.mid(19 + 6, 7), QStringLiteral("0100123"));
    banrisul(boleto).LayoutVersaoArquivo = 103;
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("0100123456789"));
    const QString codigo103 = boleto.Banco().MontarCodigoBarras(t);
    EXPECT_EQ(codigo103.mid(19 + 6, 7), QStringLiteral("1234567"));
    // The checker takes the amount in cents and returns an empty text when the bank, the due date,
    // the amount and the digits agree.
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo103, 41, t.Vencimento(), 15000), QString());
    // A code of 9 characters lacks the agency, so under version 103 it is printed with 0100 in
    // front and gives the same 13 characters as the full code above.
    c.CodigoCedente = QStringLiteral("123456789");
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("0100123456789"));
}

TEST(Banrisul, CodigoDeBarrasDoExemploDigitoGeralEAgencia)
{
    TRADuBoleto boleto;
    PrepararBanrisul(boleto);
    TRADuTitulo &t = tituloBanrisul(boleto, QStringLiteral("12345"));
    // The 25 positions split as 2, 1, agency 0100, code 1234567, number 00012345, 40 and two
    // control digits. Those come from the same two steps as the number's: over the first 23 digits
    // the sum 51 gives 9, then the weighted sum 261 leaves 8 and gives 3.
    EXPECT_EQ(banrisul(boleto).MontarCampoLivre(t), QStringLiteral("2101001234567000123454093"));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // Bank 041, currency 9, general digit 7, due date factor 9712, ten digits of cents and then
    // the free field.
    EXPECT_EQ(codigo, QStringLiteral("04197971200000150002101001234567000123454093"));
    const QString linha = boleto.Banco().MontarLinhaDigitavel(codigo, t);
    // The typed line cuts the free field into 5, 10 and 10 digits, each block closed by a digit of
    // its own: 21010 with 9, 0123456700 with 4 and 0123454093 with 6. The general digit, the
    // factor and the amount follow.
    EXPECT_EQ(linha, QStringLiteral("04192.10109 01234.567004 01234.540936 7 97120000015000"));
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 41, t.Vencimento(), 15000), QString());
    EXPECT_EQ(febraban::ConferirLinhaDigitavel(linha, codigo), QString());

    // The bank issuing the slip: "1" first.
    boleto.Cedente().ResponEmissao = tbBancoEmite;
    EXPECT_TRUE(banrisul(boleto).MontarCampoLivre(t).startsWith(QStringLiteral("11")));
    // Put back so that the codes built below are again those of a slip issued by the beneficiary,
    // with 2 in the first place.
    boleto.Cedente().ResponEmissao = tbCliEmite;

    // A general digit of 0, 10 or 11 is printed "1": some amount meets it,
    // and every code still passes the checker.
    int comUm = 0;
    for (int centavos = 1; centavos <= 60; ++centavos) {
        // Currency keeps four decimals, so one cent is 100 raw units. Building the amount from
        // whole units keeps binary rounding out of the comparison with centavos.
        t.setValorDocumento(rtl::Currency::fromRaw(centavos * 100));
        const QString c = boleto.Banco().MontarCodigoBarras(t);
        EXPECT_EQ(febraban::ConferirCodigoBarras(c, 41, t.Vencimento(), centavos), QString()) << centavos;
        // Index 4 is the fifth position of the barcode, where the general digit stands.
        comUm += c.at(4) == QLatin1Char('1');
    }
    EXPECT_GT(comUm, 0);

    // A 10-digit number (after a CNAB 400 return) enters with its first 8.
    banrisul(boleto).TamanhoMaximoNossoNum = 10;
    t.setNossoNumero(QStringLiteral("1234567890"));
    // The last two digits, 90, are dropped and the control digits are computed again from the
    // first 8; they are not taken over as if they were the control digits.
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t),
              QStringLiteral("12345678.") +
                  TRADuBanrisul::CalcularNumeroControle(QStringLiteral("12345678")));
    // Offset 13 is 1 + 1 + 4 + 7: the two leading digits, the agency and the beneficiary's code.
    EXPECT_EQ(banrisul(boleto).MontarCampoLivre(t).mid(13, 8), QStringLiteral("12345678"));

    // An agency that is not digits gives no barcode.
    boleto.Cedente().setAgencia(QStringLiteral("01A0"));
    // The refusal is an exception that quotes the offending agency, so a letter never reaches the
    // digit calculations.
    EXPECT_TRUE(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }).contains(QStringLiteral("01A0")));
}

// ------------------------------------------------------------ code tables

TEST(Banrisul, OcorrenciasPorFormatoIdaEVolta)
{
    TRADuBoleto boleto;
    PrepararBanrisul(boleto);
    // One reference serves both formats, because the tables look at the slip's LayoutRemessa on
    // each call. A change of layout therefore changes the answers of an object obtained earlier.
    const TRADuBancoClass &l = boleto.Banco().BancoClass();

    boleto.LayoutRemessa = c400;
    EXPECT_EQ(l.CodOcorrenciaToTipo(4), toRetornoBaixaLiquidadoEdital);
    EXPECT_EQ(l.CodOcorrenciaToTipo(30), toRetornoCobrancaCreditar);
    // Code 9 has no entry in this format and falls to the general type. The way back is not
    // symmetrical: that type gives 02, not 09.
    EXPECT_EQ(l.CodOcorrenciaToTipo(9), toRetornoOutrasOcorrencias);
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoOutrasOcorrencias), QStringLiteral("02"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoOutrasOcorrencias), u8("02–Confirmação de entrada"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoBaixaLiquidadoEdital),
              u8("04-Baixa de Título Liquidado por Edital"));
    // A type that belongs to the other format gives 999 and a general text here, while under CNAB
    // 240 a type without an entry takes the text of code 02.
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoCobrancaEmTransito), QStringLiteral("999"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoCobrancaEmTransito), u8("Outras ocorrências"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoLiquidadoParcialmente), u8("07-Liquidação Parcial"));

    boleto.LayoutRemessa = c240;
    EXPECT_EQ(l.CodOcorrenciaToTipo(4), toRetornoTransferenciaCarteira);
    EXPECT_EQ(l.CodOcorrenciaToTipo(30), toRetornoAlteracaoDadosRejeitados);
    // This occurrence is written AB in the file and has no number, so the integer lookup uses 999
    // for it.
    EXPECT_EQ(l.CodOcorrenciaToTipo(999), toRetornoCobrancaEmTransito);
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoOutrasOcorrencias), u8("02–Entrada Confirmada"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoCobrancaEmTransito),
              u8("AB – Cobrança a Creditar (em trânsito)*"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoBaixaLiquidadoEdital), u8("02–Entrada Confirmada"));
    // The ruling: code 7 and the partial liquidation pair both ways here too.
    EXPECT_EQ(l.CodOcorrenciaToTipo(7), toRetornoLiquidadoParcialmente);
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoLiquidadoParcialmente), QStringLiteral("07"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoLiquidadoParcialmente), u8("07-Liquidação Parcial"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoPagadorDDA), u8("02–Entrada Confirmada"));

    // Every code with a type of its own comes back unchanged in its format.
    for (const TRADuLayoutRemessa formato : {c400, c240}) {
        boleto.LayoutRemessa = formato;
        int comTipo = 0;
        for (int codigo = 0; codigo <= 100; ++codigo) {
            // The general type is what unknown codes give, and it always comes back as 02, so it
            // is left out of the round trip.
            const TRADuTipoOcorrencia tipo = l.CodOcorrenciaToTipo(codigo);
            if (tipo == toRetornoOutrasOcorrencias)
                continue;
            ++comTipo;
            EXPECT_EQ(l.TipoOcorrenciaToCod(tipo),
                      QString::number(codigo).rightJustified(2, QLatin1Char('0')))
                << codigo;
        }
        // The counts hold the size of the two tables. Without them an entry lost from a table
        // would give the general type, be skipped by the loop above and go unnoticed.
        EXPECT_EQ(comTipo, formato == c400 ? 35 : 22);
    }

    struct
    {
        int codigo;
        TRADuTipoOcorrencia tipo;
    } remessa[] = {{1, toRemessaRegistrar},          {2, toRemessaBaixar},
                   {4, toRemessaConcederAbatimento}, {5, toRemessaCancelarAbatimento},
                   {6, toRemessaAlterarVencimento},  {9, toRemessaProtestar},
                   {10, toRemessaSustarProtesto},    {16, toRemessaAlterarNumeroDiasProtesto},
                   {31, toRemessaRegistrar}};
    // Codes 1 and 31 both mean registering, so this lookup cannot be inverted into a single code
    // for that type.
    for (const auto &r : remessa)
        EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(r.codigo), r.tipo) << r.codigo;
}

TEST(Banrisul, MotivosPorTipoDeOcorrencia)
{
    TRADuBoleto boleto;
    PrepararBanrisul(boleto);
    const TRADuBancoClass &l = boleto.Banco().BancoClass();
    // The same code reads differently by occurrence type: 08 is an invalid number in a refusal and
    // a notary's office in a liquidation. A code without an entry keeps its number before the
    // general text, as in 07, while one that is no number, such as XY, becomes 00. A single 5 is
    // read as 05.
    struct
    {
        TRADuTipoOcorrencia tipo;
        const char *codigo, *texto;
    } casos[] = {
        {toRetornoRegistroRecusado, "08", "08-Nosso Número inválido"},
        {toRetornoInstrucaoRejeitada, "5", "05-Código do movimento inválido"},
        {toRetornoAlteracaoDadosRejeitados, "86", "86-Seu número inválido (para retorno de alteração)"},
        {toRetornoRegistroRecusado, "07", "07 - Outros Motivos"},
        {toRetornoRegistroRecusado, "XY", "00 - Outros Motivos"},
        {toRetornoBaixado, "AA", "Baixa por pagamento"},
        {toRetornoBaixado, "00", "00 - Outros Motivos"},
        {toRetornoBaixado, "12", "Decurso prazo - cliente"},
        {toRetornoDebitoTarifas, "AA", "Tarifa de formulário Pré-Impresso"},
        {toRetornoDebitoTarifas, "00", "00 - Outros Motivos"},
        {toRetornoDebitoTarifas, "06", "Tarifa de outras ocorrências(Registro/Liquidação)"},
        {toRetornoLiquidado, "03", "No próprio banco"},
        {toRetornoLiquidadoAposBaixaOuNaoRegistro, "08", "Em Cartório"},
        {toRetornoRegistroConfirmado, "A4", "Sacado DDA"},
        {toRetornoRegistroConfirmado, "01", "01 - Outros Motivos"},
        {toRetornoTituloEmSer, "97", "Título em cartório"},
        {toRetornoVencimentoAlterado, "01", "01 - Outros Motivos"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(l.CodMotivoRejeicaoToDescricaoStr(c.tipo, QString::fromLatin1(c.codigo)), u8(c.texto))
            << c.codigo;
}

// ------------------------------------------------------------ return files

TEST(BanrisulRetorno, Cnab400AgenciaDeTresDigitosTiposIgnoradosEMotivos)
{
    TRADuBoleto boleto;
    PrepararBanrisul(boleto);
    // Kept from before the reading, to show further down that the CNPJ was there and that the
    // reading is what emptied it.
    const QString cnpj = boleto.Cedente().CNPJCPF();
    // Records of types 5 and 7 are made from a valid detail by changing the first character alone,
    // so if they were not passed over they would show up as extra titles.
    QString tipo5 = DetalheBanrisul400(QStringLiteral("0000000183"), QStringLiteral("06"));
    tipo5[0] = QLatin1Char('5');
    QString tipo7 = tipo5;
    tipo7[0] = QLatin1Char('7');
    // The header code has 12 characters here, the agency written with three digits: 100 and
    // 123456789. The reader must still take it for agency 0100, and it pads the code to the 12
    // digits of an account.
    lerRetornoBanrisul(
        boleto,
        {HeaderBanrisul400(QStringLiteral("100123456789")),
         DetalheBanrisul400(QStringLiteral("0000000183"), QStringLiteral("03"), QStringLiteral("08 5    AA")),
         tipo5, tipo7,
         DetalheBanrisul400(QStringLiteral("0001234552"), QStringLiteral("06"), QStringLiteral("0304")),
         DetalheBanrisul400(QStringLiteral("0001234552"), QStringLiteral("16"), QStringLiteral("  2600")),
         TrailerBanrisul400()});
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    // Checked against the file, the beneficiary is the header's all the same:
    // its agency and code (as the account), the rest of the header's none.
    EXPECT_FALSE(cnpj.isEmpty());
    EXPECT_TRUE(boleto.Cedente().CNPJCPF().isEmpty());
    EXPECT_EQ(boleto.Cedente().Agencia(), QStringLiteral("0100"));
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("000123456789"));
    EXPECT_TRUE(boleto.Cedente().Convenio.isEmpty());
    EXPECT_TRUE(boleto.Cedente().ContaDigito.isEmpty());
    EXPECT_EQ(boleto.Cedente().Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
    // Five detail records went in; the ones of types 5 and 7 give no title.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

    const TRADuTitulo &r = boleto.ListadeBoletos()[0];
    // All ten digits are kept: the 8 of the number and the control digits 83. This is why the
    // maximum length has to grow for this format.
    EXPECT_EQ(r.NossoNumero(), QStringLiteral("0000000183"));
    EXPECT_EQ(r.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    // The field holds five pairs: 08, blank 5, two blank pairs and AA. Blank pairs are skipped,
    // the half-blank one is stored as it stands and still described as 05, and AA, unknown to the
    // refusal table, gets the general text.
    EXPECT_EQ(r.MotivoRejeicaoComando,
              (QStringList{QStringLiteral("08"), QStringLiteral(" 5"), QStringLiteral("AA")}));
    EXPECT_EQ(r.DescricaoMotivoRejeicaoComando,
              (QStringList{u8("08-Nosso Número inválido"), u8("05-Código do movimento inválido"),
                           QStringLiteral("00 - Outros Motivos")}));
    EXPECT_EQ(r.ValorDocumento(), rtl::Currency(123.45));
    EXPECT_EQ(r.ValorRecebido, rtl::Currency(123.45));
    EXPECT_EQ(r.ValorDespesaCobranca, rtl::Currency(2.5));
    EXPECT_DOUBLE_EQ(r.ValorMoraJuros, 1.0);
    EXPECT_EQ(r.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(r.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(r.DataCredito, QDate(2026, 3, 17));
    // Texts keep their padding in this format, 25 and 10 characters. The CNAB 240 reader gives the
    // same document number trimmed.
    EXPECT_EQ(r.SeuNumero, QStringLiteral("SEU-1").leftJustified(25));
    EXPECT_EQ(r.NumeroDocumento, QStringLiteral("DOC-1").leftJustified(10));

    // A liquidation carries no reasons, whatever the fields hold.
    const TRADuTitulo &l = boleto.ListadeBoletos()[1];
    EXPECT_EQ(l.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_TRUE(l.MotivoRejeicaoComando.isEmpty());
    const TRADuTitulo &a = boleto.ListadeBoletos()[2];
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, toRetornoDadosAlterados);
    // Reasons are read for altered data too. The leading blank pair is skipped, but 00 counts as a
    // reason and is kept.
    EXPECT_EQ(a.MotivoRejeicaoComando, (QStringList{QStringLiteral("26"), QStringLiteral("00")}));

    // The reading leaves the maximum at 10: a later title takes ten digits.
    EXPECT_EQ(banrisul(boleto).TamanhoMaximoNossoNum, 10);
    TRADuTitulo &novo = *boleto.CriarTituloNaLista();
    EXPECT_TRUE(mensagemDe([&] { novo.setNossoNumero(QStringLiteral("1234567890")); }).isEmpty());
}

TEST(BanrisulRetorno, Cnab400BeneficiarioDoArquivoOuRecusado)
{
    {
        TRADuBoleto boleto;
        PrepararBanrisul(boleto);
        // With this flag the header's beneficiary replaces the one of the slip, so agency 0200 is
        // accepted although PrepararBanrisul set up 0100.
        boleto.LeCedenteRetorno = true;
        lerRetornoBanrisul(boleto, {HeaderBanrisul400(QStringLiteral("0200987654321")),
                                    DetalheBanrisul400(QStringLiteral("0000000183"), QStringLiteral("02")),
                                    TrailerBanrisul400()});
        const TRADuCedente &c = boleto.Cedente();
        EXPECT_EQ(c.Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
        EXPECT_EQ(c.Agencia(), QStringLiteral("0200"));
        EXPECT_EQ(c.Conta(), QStringLiteral("000987654321"));
        EXPECT_TRUE(c.CNPJCPF().isEmpty());
        EXPECT_TRUE(c.Convenio.isEmpty());
        EXPECT_TRUE(c.ContaDigito.isEmpty());
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
    }
    TRADuBoleto boleto;
    PrepararBanrisul(boleto);
    // Without the flag the header is compared with the slip's beneficiary. The code ends in 80
    // where the other tests have 89, and that alone refuses the file.
    EXPECT_EQ(mensagemDe([&] {
                  lerRetornoBanrisul(
                      boleto, {HeaderBanrisul400(QStringLiteral("0100123456780")), TrailerBanrisul400()});
              }),
              u8("Agência\\Conta do arquivo inválido"));
    // The refusal comes before the beneficiary is touched: the account is still the prepared one,
    // not the one of the header.
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("000012345678"));

    // Another bank, told by the layout itself.
    boleto.NomeArqRetorno = QStringLiteral("retorno.ret");
    QString outro = HeaderBanrisul400();
    // Offset 76 counts from 0, so these are columns 77 to 79, the bank code of the header.
    outro.replace(76, 3, QStringLiteral("237"));
    EXPECT_EQ(mensagemDe([&] {
                  banrisul(boleto).LerRetorno400({outro, TrailerBanrisul400()});
              }),
              u8("\"retorno.ret\" não é um arquivo de retorno do(a) BANRISUL"));
}

TEST(BanrisulRetorno, Cnab240CodigoABTituloComFalhaEUmaSoMensagem)
{
    TRADuBoleto boleto;
    PrepararBanrisul(boleto);
    boleto.NomeArqRetorno = QStringLiteral("retorno.ret");
    // The X in the amount makes the conversion fail in the middle of a title, after its number has
    // been read.
    const QString falha = SegmentoTBanrisul240(QStringLiteral("00000265"), QStringLiteral("06"), QString(),
                                               QStringLiteral("12X45"));
    QStringList linhas{
        HeaderArquivoBanrisul240(),
        HeaderLoteBanrisul240(),
        SegmentoTBanrisul240(QStringLiteral("00000183"), QStringLiteral("AB"), QStringLiteral("AA  09")),
        SegmentoUBanrisul240(),
        falha,
        SegmentoUBanrisul240(),
        SegmentoTBanrisul240(QStringLiteral("00012345"), QStringLiteral("03"), QStringLiteral("0810")),
        SegmentoUBanrisul240()};
    linhas << TrailersBanrisul240();
    // A title that fails does not stop the reading. The reader goes on to the last record and then
    // throws one message for the whole file, so the list has to be looked at after the exception.
    EXPECT_EQ(mensagemDe([&] { banrisul(boleto).LerRetorno240(linhas); }),
              u8("Não foi possível realizar a leitura do arquivo de retorno \"retorno.ret\" do(a) BANRISUL"));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

    const TRADuTitulo &ab = boleto.ListadeBoletos()[0];
    EXPECT_EQ(ab.OcorrenciaOriginal.Tipo, toRetornoCobrancaEmTransito);
    EXPECT_EQ(ab.NossoNumero(), QStringLiteral("00000183"));
    // Reasons are read for every T, blanks skipped.
    EXPECT_EQ(ab.MotivoRejeicaoComando, (QStringList{QStringLiteral("AA"), QStringLiteral("09")}));
    EXPECT_EQ(ab.Sacado->Pessoa, pFisica);
    EXPECT_EQ(ab.Sacado->CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(ab.Sacado->NomeSacado, QStringLiteral("JOSE DA SILVA"));
    EXPECT_EQ(ab.NumeroDocumento, QStringLiteral("DOC-1"));
    EXPECT_EQ(ab.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(ab.ValorDocumento(), rtl::Currency(123.45));
    // The paid amount is the 123.45 of the title plus 1.00 of interest; it comes from segment U,
    // as do the interest and the credit date, which is why the T and U records must stay in pairs.
    EXPECT_EQ(ab.ValorPago, rtl::Currency(124.45));
    EXPECT_DOUBLE_EQ(ab.ValorMoraJuros, 1.0);
    EXPECT_EQ(ab.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(ab.DataCredito, QDate(2026, 3, 17));

    // The failing title stays with what was read before its bad amount; the
    // title after it is read in full.
    EXPECT_EQ(boleto.ListadeBoletos()[1].NossoNumero(), QStringLiteral("00000265"));
    const TRADuTitulo &recusado = boleto.ListadeBoletos()[2];
    EXPECT_EQ(recusado.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando,
              (QStringList{u8("08-Nosso Número inválido"), u8("10-Carteira inválida")}));
    EXPECT_EQ(recusado.ValorDocumento(), rtl::Currency(123.45));

    // The beneficiary comes from the batch header.
    EXPECT_EQ(boleto.Cedente().Convenio, QStringLiteral("1234567"));
    EXPECT_EQ(boleto.DataCreditoLanc.date(), QDate(2026, 3, 17));
}

TEST(BanrisulRetorno, Cnab240CurtoTSeguidoDeTEOutroBeneficiario)
{
    TRADuBoleto boleto;
    PrepararBanrisul(boleto);
    // Cut after the batch trailer: the title is read all the same, the
    // trailer being known by its type.
    QStringList curto{HeaderArquivoBanrisul240(), HeaderLoteBanrisul240(),
                      SegmentoTBanrisul240(QStringLiteral("00000183"), QStringLiteral("06")),
                      SegmentoUBanrisul240(), TrailersBanrisul240().first()};
    // Called directly, without the public reader, so that the shortened list reaches the layout as
    // it is.
    banrisul(boleto).LerRetorno240(curto);
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);

    // A T followed by a T: the first has no U, and the file is refused
    // before the second's positions could be read as its values.
    QStringList tt{HeaderArquivoBanrisul240(), HeaderLoteBanrisul240(),
                   SegmentoTBanrisul240(QStringLiteral("00000183"), QStringLiteral("06")),
                   SegmentoTBanrisul240(QStringLiteral("00000265"), QStringLiteral("06")),
                   SegmentoUBanrisul240()};
    tt << TrailersBanrisul240();
    EXPECT_TRUE(mensagemDe([&] {
                    lerRetornoBanrisul(boleto, tt);
                }).startsWith(u8("Linha 3 do arquivo de retorno: o segmento T não é seguido")));
    // The list held one title from the reading above. It is empty now, so the public reader clears
    // it even when it goes on to refuse the file.
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

    // Another CNPJ in the batch header: the one message, nothing read.
    boleto.NomeArqRetorno = QStringLiteral("r.ret");
    QString lote = HeaderLoteBanrisul240();
    // Offset 19 from 0 is column 20, where the 14 digits of the CNPJ start in the batch header.
    lote.replace(19, 14, QStringLiteral("99888777000100"));
    EXPECT_EQ(mensagemDe([&] {
                  banrisul(boleto).LerRetorno240(
                      {HeaderArquivoBanrisul240(), lote, TrailersBanrisul240()[0], TrailersBanrisul240()[1]});
              }),
              u8("Não foi possível realizar a leitura do arquivo de retorno \"r.ret\" do(a) BANRISUL"));
    QString outro = HeaderArquivoBanrisul240();
    outro.replace(0, 3, QStringLiteral("237"));
    EXPECT_EQ(mensagemDe([&] {
                  // The batch still carries the other CNPJ, but the answer speaks of the bank: the
                  // file header is checked before the batch is looked at.
                  banrisul(boleto).LerRetorno240({outro, lote});
              }),
              u8("\"r.ret\" não é um arquivo de retorno do(a) BANRISUL"));
}

// ------------------------------------------------------------ remittances

void duasRemessaBanrisul(TRADuBoleto &boleto)
{
    // The two titles are opposites: the first is plain, the second has interest, a fine, a
    // protest, a write-off date and a message. The golden files depend on these values, so a
    // change here means changing both files and the columns checked below.
    PrepararBanrisul(boleto);
    TRADuTitulo &a = tituloBanrisul(boleto, QStringLiteral("1"));
    a.NumeroDocumento = QStringLiteral("NF 1001");
    a.DataDocumento = QDate(2024, 4, 10);
    a.DataProcessamento = QDate(2024, 4, 10);
    // A protest date on the due date itself: "000".
    a.setDataProtesto(a.Vencimento());
    pagadorBanrisul(a, pFisica, "José da Silva", "123.456.789-09");
    // Number 265 is one of those whose first control digit is raised, so the files also carry that
    // case, as 0000026506.
    TRADuTitulo &b = tituloBanrisul(boleto, QStringLiteral("265"));
    b.NumeroDocumento = QStringLiteral("NF 1002");
    b.SeuNumero = QStringLiteral("PEDIDO 77");
    b.DataDocumento = QDate(2024, 4, 11);
    b.DataProcessamento = QDate(2024, 4, 11);
    b.setValorDocumento(rtl::Currency(50.5));
    // With MultaValorFixo set this is an amount, not a rate: 12.34 is written as 1234 cents.
    b.PercentualMulta = 12.34;
    b.MultaValorFixo = true;
    b.DataMulta = QDate(2024, 5, 11);
    b.ValorMoraJuros = 0.5;
    b.DataMoraJuros = QDate(2024, 5, 11);
    // Days are counted from the due date of 10 May: 15 May gives 5 days of protest and 9 June,
    // below, gives 30 days to the write-off.
    b.setDataProtesto(QDate(2024, 5, 15));
    b.DataBaixa = QDate(2024, 6, 9);
    b.Mensagem << QStringLiteral("Não receber após 30 dias");
    pagadorBanrisul(b, pJuridica, "Comércio de Peças Ltda", "11.222.333/0001-81");
}

TEST(BanrisulRemessa, Cnab240DoisTitulosUmComMulta)
{
    // The header carries the date and the time of generation, so the clock is held still;
    // otherwise the golden file would differ on every run.
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15)));
    TRADuBoleto boleto;
    duasRemessaBanrisul(boleto);
    const QByteArray arquivo = remessaBanrisul(boleto, c240);
    // The golden file covers the whole output and an empty text means it is equal. The columns
    // checked after it tell which field moved when it is not.
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/041_biblioteca_CNAB240.rem"), arquivo),
              QString());

    const QString header = registro(arquivo, 1);
    EXPECT_EQ(campo(header, 18, 45), QStringLiteral("2112223330001810000001234567"));
    // Agency on 5 digits, a blank for its missing digit, the account on 12, its digit 9 and a
    // closing blank.
    EXPECT_EQ(campo(header, 53, 72), QStringLiteral("00100 0000123456789 "));
    EXPECT_EQ(campo(header, 103, 132), QStringLiteral("BANRISUL").leftJustified(30));
    EXPECT_EQ(campo(header, 144, 171), QStringLiteral("1603202608301500000704000000"));
    const QString lote = registro(arquivo, 2);
    EXPECT_EQ(campo(lote, 12, 16), QStringLiteral("00020"));
    EXPECT_EQ(campo(lote, 200, 207), QStringLiteral("00000000"));
    // Segments numbered 1 to 5 through the batch by the trailer.
    const QString letras = QStringLiteral("PQPQR");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(campo(registro(arquivo, 3 + i), 9, 14),
                  QString::number(i + 1).rightJustified(5, QLatin1Char('0')) + letras.at(i));
    const QString p1 = registro(arquivo, 3);
    EXPECT_EQ(campo(p1, 38, 47), QStringLiteral("0000000183"));
    EXPECT_EQ(campo(p1, 58, 62), QStringLiteral("11020"));
    EXPECT_EQ(campo(p1, 118, 141), QString(24, QLatin1Char('0')));
    EXPECT_EQ(campo(p1, 196, 220), QStringLiteral("NF 1001").leftJustified(25));
    // Protest code 0 with 00 days, then a blank write-off code and three blanks for its days, and
    // 09. The second title has 1, 05, 1 and 030 in the same places.
    EXPECT_EQ(campo(p1, 221, 229), QStringLiteral("000    09"));
    EXPECT_EQ(campo(registro(arquivo, 4), 18, 18), QStringLiteral("1"));
    EXPECT_EQ(campo(registro(arquivo, 4), 129, 153), QStringLiteral("90020006Porto Alegre   RS"));
    const QString p2 = registro(arquivo, 5);
    EXPECT_EQ(campo(p2, 38, 47), QStringLiteral("0000026506"));
    EXPECT_EQ(campo(p2, 86, 100), QStringLiteral("000000000005050"));
    EXPECT_EQ(campo(p2, 118, 141), QStringLiteral("111052024000000000000050"));
    // SeuNumero goes into this field when the title has one; the first title has none and its
    // NumeroDocumento is written instead.
    EXPECT_EQ(campo(p2, 196, 220), QStringLiteral("PEDIDO 77").leftJustified(25));
    EXPECT_EQ(campo(p2, 221, 227), QStringLiteral("1051030"));
    // Building the file writes the write-off code back to the title, so a remittance changes the
    // titles it sends.
    EXPECT_EQ(boleto.ListadeBoletos()[1].Instrucao2, QStringLiteral("1"));
    EXPECT_EQ(campo(registro(arquivo, 7), 66, 89), QStringLiteral("111052024000000000001234"));
    const QString trailerLote = registro(arquivo, 8);
    // Seven records, being the 5 segments plus the batch header and trailer; two titles; and
    // 150.00 + 50.50 = 200.50 on 17 digits.
    EXPECT_EQ(campo(trailerLote, 18, 46), QStringLiteral("00000700000200000000000020050"));
    EXPECT_EQ(campo(trailerLote, 47, 123), QString(77, QLatin1Char('0')));
    EXPECT_EQ(campo(registro(arquivo, 9), 18, 29), QStringLiteral("000001000009"));
    // One R segment was written, yet the counter is back at 0 when the file is done. A count left
    // over would enter the totals of the next file.
    EXPECT_EQ(banrisul(boleto).QtdSegmentosR, 0);
    // Without a write-off the blank code stays on the title, and the same
    // title sent again is refused as any code of blanks.
    EXPECT_EQ(boleto.ListadeBoletos()[0].Instrucao2, QStringLiteral(" "));
    EXPECT_EQ(mensagemDe([&] { remessaBanrisul(boleto, c240); }),
              u8("Código de Baixa/Devolução informado incorretamente!"));
}

TEST(BanrisulRemessa, Cnab240MultaPercentualVersaoNovaERecusas)
{
    TRADuBoleto boleto;
    duasRemessaBanrisul(boleto);
    TRADuTitulo &b = boleto.ListadeBoletos()[1];
    b.MultaValorFixo = false;
    b.PercentualMulta = 2.57;
    b.Sacado->Pessoa = pNenhum;
    // The payer's type becomes 9 for pOutras and 0 for pNenhum in the Q segment, checked below in
    // records 4 and 6.
    boleto.ListadeBoletos()[0].Sacado->Pessoa = pOutras;
    banrisul(boleto).LayoutVersaoArquivo = 103;
    QByteArray arquivo = remessaBanrisul(boleto, c240);
    // 2.57 % is written with one decimal, the second a "0".
    EXPECT_EQ(campo(registro(arquivo, 7), 66, 66), QStringLiteral("2"));
    // 2.57 is rounded to 2.6 and written as 260, behind code 2, which marks a rate where the fixed
    // amount had 1.
    EXPECT_EQ(campo(registro(arquivo, 7), 75, 89), QStringLiteral("000000000000260"));
    EXPECT_EQ(campo(registro(arquivo, 7), 200, 240),
              QStringLiteral("0000000000000000 000000000000  0         "));
    EXPECT_EQ(campo(registro(arquivo, 4), 18, 18), QStringLiteral("9"));
    EXPECT_EQ(campo(registro(arquivo, 6), 18, 18), QStringLiteral("0"));
    EXPECT_EQ(campo(registro(arquivo, 2), 12, 13), QStringLiteral("  "));
    EXPECT_EQ(campo(registro(arquivo, 3), 60, 62), QStringLiteral("122"));
    EXPECT_EQ(campo(registro(arquivo, 3), 230, 240), QStringLiteral("00008050761"));

    struct
    {
        // The changes are a write-off code of blanks, an unknown code 3, a protest 114 days after
        // the due date (10 May to 1 September), an account digit of two characters and a state of
        // three. They must be refused, as cutting them would alter the data or shift the columns.
        std::function<void(TRADuBoleto &)> mudar;
        const char *trecho;
    } recusas[] = {
        {[](TRADuBoleto &x) { x.ListadeBoletos()[1].Instrucao2 = QStringLiteral("   "); },
         "Código de Baixa/Devolução informado incorretamente!"},
        {[](TRADuBoleto &x) { x.ListadeBoletos()[1].Instrucao2 = QStringLiteral("3"); },
         "Código de Baixa/Devolução informado incorretamente!"},
        {[](TRADuBoleto &x) { x.ListadeBoletos()[1].setDataProtesto(QDate(2024, 9, 1)); },
         "114 dias de protesto"},
        {[](TRADuBoleto &x) { x.Cedente().ContaDigito = QStringLiteral("10"); }, "um só caractere"},
        {[](TRADuBoleto &x) { x.ListadeBoletos()[0].Sacado->Endereco->UF = QStringLiteral("RS "); }, "UF do pagador"},
    };
    for (const auto &r : recusas) {
        // A new slip for each case: building a file writes codes back to the titles, and what one
        // case left there could cause the refusal expected in the next.
        TRADuBoleto x;
        duasRemessaBanrisul(x);
        r.mudar(x);
        EXPECT_TRUE(mensagemDe([&] { remessaBanrisul(x, c240); }).contains(u8(r.trecho))) << r.trecho;
    }
}

TEST(BanrisulRemessa, Cnab400InstrucoesMultaCEPETotal)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15)));
    TRADuBoleto boleto;
    duasRemessaBanrisul(boleto);
    TRADuTitulo &a = boleto.ListadeBoletos()[0];
    a.Instrucao1 = QStringLiteral("15"); // replaced: neither protest nor write-off after the due date
    // Four digits are too few for a postal code. The file fills it with zeros on the right,
    // 90020000, so that the digits given keep their place.
    a.Sacado->Endereco->CEP = QStringLiteral("9002");
    TRADuTitulo &b = boleto.ListadeBoletos()[1];
    b.MultaValorFixo = false;
    b.PercentualMulta = 2.5;
    const QByteArray arquivo = remessaBanrisul(boleto, c400);
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/041_biblioteca_CNAB400.rem"), arquivo),
              QString());

    const QString header = registro(arquivo, 1);
    EXPECT_EQ(campo(header, 1, 39), QStringLiteral("01REMESSA                 0100123456789"));
    EXPECT_EQ(campo(header, 95, 100), QStringLiteral("160326"));
    const QString d1 = registro(arquivo, 2);
    EXPECT_EQ(campo(d1, 63, 72), QStringLiteral("0000000183"));
    EXPECT_EQ(campo(d1, 108, 110), QStringLiteral("101"));
    // Read in pieces: 08, N, the document date 100424, instruction 23, a blank second instruction
    // and the interest code 0.
    EXPECT_EQ(campo(d1, 148, 161), QStringLiteral("08N10042423  0"));
    EXPECT_EQ(a.Instrucao1, QStringLiteral("23"));
    EXPECT_EQ(a.CodigoMora(), QStringLiteral("0"));
    // Without interest the 12 columns of its amount are blank, not zeros; the second title has
    // 000000000050 there for 0.50.
    EXPECT_EQ(campo(d1, 162, 173), QString(12, QLatin1Char(' ')));
    EXPECT_EQ(campo(d1, 322, 334), QStringLiteral("   0090020000"));
    EXPECT_EQ(campo(d1, 370, 371), QStringLiteral("  "));
    EXPECT_EQ(campo(d1, 73, 104), QString(32, QLatin1Char(' ')));
    const QString d2 = registro(arquivo, 3);
    EXPECT_EQ(campo(d2, 63, 72), QStringLiteral("0000026506"));
    // The message goes out in capitals, accents included, and is padded to the 32 columns.
    EXPECT_EQ(campo(d2, 73, 104), u8("NÃO RECEBER APÓS 30 DIAS").leftJustified(32));
    // Instruction 09 for the protest, 18 for the fine, interest code 0 and 50 cents of interest.
    EXPECT_EQ(campo(d2, 157, 173), QStringLiteral("09180000000000050"));
    // The fine's default instruction is kept on the title; no fine, no default.
    EXPECT_EQ(b.Instrucao2, QStringLiteral("18"));
    EXPECT_TRUE(a.Instrucao2.isEmpty());
    EXPECT_EQ(campo(d1, 159, 160), QStringLiteral("  "));
    EXPECT_EQ(campo(d2, 219, 234), QStringLiteral("0211222333000181"));
    // The fine is 025, which is 2.5 % with one decimal, then 01 day from the due date to 11 May,
    // then the postal code. The first title has blanks for the rate and 00 for the days.
    EXPECT_EQ(campo(d2, 322, 334), QStringLiteral("0250190020006"));
    EXPECT_EQ(campo(d2, 370, 371), QStringLiteral("05"));
    const QString trailer = registro(arquivo, 4);
    EXPECT_EQ(campo(trailer, 28, 40), QStringLiteral("0000000020050"));
    // The last six columns number the records through the whole file, header and trailer included.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(campo(registro(arquivo, i), 395, 400),
                  QString::number(i).rightJustified(6, QLatin1Char('0')));

    // "18" is no write-off code of the CNAB 240 file: the same titles sent
    // that way now are refused.
    EXPECT_TRUE(mensagemDe([&] { remessaBanrisul(boleto, c240); })
                    .contains(u8("Código de Baixa/Devolução informado incorretamente!")));

    // Day counts above 99 are refused, not cut.
    TRADuBoleto x;
    duasRemessaBanrisul(x);
    x.ListadeBoletos()[1].setDataProtesto(QDate(2024, 9, 7)); // 120 days
    EXPECT_TRUE(
        mensagemDe([&] { remessaBanrisul(x, c400); }).contains(QStringLiteral("120 dias de protesto")));
}

// ------------------------------------------------------------ printed slip

class TImpressoraBanrisul : public TRADuBoletoFCClass
{
  public:
    // The base class runs first and the report is then built from this same object. The PDF goes
    // to the name set on it, which is where the test looks for the slip.
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

TEST(BanrisulImpresso, BoletoDecodificadoDevolveOCodigo)
{
    TRADuBoleto boleto;
    PrepararBanrisul(boleto);
    TRADuTitulo &t = tituloBanrisul(boleto, QStringLiteral("12345"));
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("12345678909");
    // Holds the temporary folder for the length of the test; the logos are looked up there and the
    // PDF is written there, so it has to outlive the decoding at the end.
    auto pasta = testutil::tempDir();
    TImpressoraBanrisul impressora;
    impressora.setRADuBoleto(&boleto);
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("banrisul.pdf")));
    const QString pdf = impressora.GerarPDF();
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    // QFile::copy does not overwrite, so without this a slip from an earlier run would stay in
    // place and be taken for the new one.
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_banrisul.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_banrisul.pdf")));
    QString erro;
    // The number, due date and amount are those of the barcode test above, so the same 44 digits
    // must come back from the drawn bars. The payer has no part in the code. The decoder's own
    // error is shown when the comparison fails.
    EXPECT_EQ(CodigosDoPdf(pdf, &erro),
              QStringList{QStringLiteral("04197971200000150002101001234567000123454093")})
        << erro.toStdString();
}

} // namespace
