// The Safra layout (bank 422): the worked barcode and the printed boxes,
// account, agency and number widths, the occurrence and rejection tables,
// both return readers on fixtures made from their own tables (with the
// checks of the beneficiary), and a printed slip read back from the PDF.
#include "radubancosafra.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancosafra.h"
#include "bancoteste.h"
#include "esperados.h"
#include "pdf.h"
#include "testutil.h"

#include "platform/report/output.h"
#include "platform/rtl/cp1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace teste;

namespace {

// The cast is unchecked, so the boleto must already have gone through PrepararSafra; with another
// bank registered the reference would name the wrong class and its use would be undefined. It
// points at the object held by the boleto, so it must not outlive it.
TRADuBancoSafra &safra(TRADuBoleto &boleto)
{
    return static_cast<TRADuBancoSafra &>(boleto.Banco().BancoClass());
}

// The worked example: 1,234.56 due on 21/02/2025 (factor 9999), number 123.
TRADuTitulo &tituloSafra(TRADuBoleto &boleto, const QString &nossoNumero = QStringLiteral("123"))
{
    // The title is created inside the boleto's own list, so a call also raises
    // ListadeBoletos().Count() by one, and the reference is good for as long as the list keeps
    // that title. The number goes through the setter, which fills it with zeros to nine digits:
    // "123" is stored as "000000123".
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QStringLiteral("1"));
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2025, 2, 21));
    t.setValorDocumento(rtl::Currency(1234.56));
    return t;
}

QByteArray arquivoSafra(const QStringList &linhas)
{
    return ArquivoDeRetorno(linhas);
}

void lerRetornoSafra(TRADuBoleto &boleto, const QByteArray &bytes)
{
    // QBuffer ignores setData once it is open, so the bytes go in first. LerRetorno then finds out
    // the format from the file and calls the matching reader; the tests that call LerRetorno400 or
    // LerRetorno240 directly skip that choice and pass the lines themselves.
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// The fuzz seed of a return: the options byte of the registered bank's row
// (Safra is the fifteenth: 14 << 3) followed by the file.
QByteArray sementeSafra(const QByteArray &arquivo)
{
    // The extra byte belongs to the seed alone. The tests compare the seed with the stored file
    // and then read the same return without the byte, since with it every column of the first line
    // would move by one.
    return QByteArray(1, char(0x70)) + arquivo;
}

// ------------------------------------------------------------ identity, boxes and barcode

TEST(Safra, IdentidadeExemploECaixas)
{
    TRADuBoleto boleto;
    PrepararSafra(boleto);
    const TRADuBancoSafra &l = safra(boleto);
    EXPECT_EQ(l.Numero, 422);
    EXPECT_EQ(l.Digito, 7);
    EXPECT_EQ(l.Nome, QStringLiteral("Banco Safra"));
    // The widths add up to the free field of the barcode: a fixed "7", 5 of agency, 8 of account
    // and 1 for its digit, 9 of number and a fixed "2" make the 25 positions. Changing one of them
    // moves what comes after it.
    EXPECT_EQ(l.TamanhoAgencia, 5);
    EXPECT_EQ(l.TamanhoConta, 8);
    EXPECT_EQ(l.TamanhoCarteira, 1);
    EXPECT_EQ(l.TamanhoMaximoNossoNum, 9);
    EXPECT_EQ(l.GetLocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do Banco Safra"));

    TRADuTitulo &t = tituloSafra(boleto);
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("000000123"));
    // Read in parts: bank 422, currency 9, check digit 7, factor 9999, value 0000123456, then 7,
    // agency 01234, account 00056789 with digit 0, number 000000123 and 2. The check digit is
    // modulus 11 over the other 43 digits: the weighted sum is 774, the remainder 4, and 11 - 4 =
    // 7.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t),
              QStringLiteral("42297999900001234567012340005678900000001232"));
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QStringLiteral("000000123"));
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("01234 / 000567890"));

    // An empty account digit is printed and coded as "0"; a longer one keeps its first.
    TRADuCedente &c = boleto.Cedente();
    c.ContaDigito.clear();
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("01234 / 000567890"));
    // Account and digit fill indexes 25 to 33 of the barcode, so index 33 is the account digit by
    // itself.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(33, 1), QStringLiteral("0"));
    // The letter is tried in the printed box alone; the barcode is built again further down, after
    // the digit has gone back to a figure.
    c.ContaDigito = QStringLiteral("X7");
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("01234 / 00056789X"));

    // The setters keep the first 8 digits of an account and 5 of an agency;
    // the boxes and the barcode take them as stored.
    c.ContaDigito = QStringLiteral("3");
    c.setConta(QStringLiteral("1234567890"));
    c.setAgencia(QStringLiteral("9876543"));
    EXPECT_EQ(c.Conta(), QStringLiteral("12345678"));
    // The agency is taken from the stored field and not from a literal, so this line checks that
    // the box shows what the setter kept, whatever that was, next to the account 12345678 and its
    // digit 3.
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t),
              c.Agencia().right(5) + QStringLiteral(" / 123456783"));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    EXPECT_EQ(codigo.size(), 44);
    // The 25 positions of the free field: "7", the stored agency, account 12345678 with digit 3,
    // number 000000123 and "2". An account filling its 8 positions leaves no room for padding, so
    // one digit more would push the number out of place; the total of 44 above guards the same
    // rule.
    EXPECT_EQ(codigo.mid(19, 25), QStringLiteral("7") + c.Agencia().right(5) +
                                      QStringLiteral("123456783000000123") + QStringLiteral("2"));

    // Nine digits at most; a title without a due date has the factor 0000.
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("1234567890")); }),
              u8("Tamanho Máximo do Nosso Número é: 9"));
    t.setNossoNumero(QStringLiteral("987654321"));
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QStringLiteral("987654321"));
    t.setVencimento(QDate());
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(5, 4), QStringLiteral("0000"));
    // 100,000,000.00 has 11 digits in cents: the toolkit's last check refuses it.
    t.setValorDocumento(rtl::Currency(100000000.0));
    // The value is refused when the barcode is built and not when it is set: the title takes
    // 100,000,000.00 without complaint, but the value field has 10 positions and the amount needs
    // 10000000000 cents. The message carries the amount and the limit in Brazilian notation.
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }),
              u8("Valor do documento 100.000.000,00 acima do máximo do código de barras (99.999.999,99)"));
}

// ------------------------------------------------------------ code tables

TEST(Safra, OcorrenciasEMotivos)
{
    TRADuBoleto boleto;
    PrepararSafra(boleto);
    const TRADuBancoSafra &l = safra(boleto);
    // The first five rows are codes with a type of their own; the rest are codes without one,
    // together with 0 and a negative number. These end as toRetornoOutrasOcorrencias instead of
    // raising an error, so one unknown code does not stop the reading of a return.
    const struct
    {
        int codigo;
        TRADuTipoOcorrencia tipo;
    } ocorrencias[] = {
        {2, toRetornoRegistroConfirmado},
        {3, toRetornoRegistroRecusado},
        {6, toRetornoLiquidado},
        {23, toRetornoEncaminhadoACartorio},
        {77, toRetornoRecebimentoInstrucaoAlterarJuros},
        {8, toRetornoOutrasOcorrencias},
        {22, toRetornoOutrasOcorrencias},
        {39, toRetornoOutrasOcorrencias},
        {46, toRetornoOutrasOcorrencias},
        {55, toRetornoOutrasOcorrencias},
        {61, toRetornoOutrasOcorrencias},
        {78, toRetornoOutrasOcorrencias},
        {0, toRetornoOutrasOcorrencias},
        {-1, toRetornoOutrasOcorrencias},
    };
    for (const auto &o : ocorrencias)
        EXPECT_EQ(l.CodOcorrenciaToTipo(o.codigo), o.tipo) << o.codigo;

    // The refusal texts are compared literally, with their uneven separators ("001-" beside "013 -
    // "). A code without a row, such as 100, which lies between the known 99 and 115, gets the
    // general text behind its three digits, and 1234 is cut to "123". For a type other than a
    // refusal the answer is empty, without that general text.
    const struct
    {
        TRADuTipoOcorrencia tipo;
        int motivo;
        const char *texto;
    } motivos[] = {
        {toRetornoRegistroRecusado, 1, "001-MOEDA INVÁLIDA"},
        {toRetornoRegistroRecusado, 12, "012-CEP DE CIDADE INEXISTENTE"},
        {toRetornoRegistroRecusado, 13, "013 - CEP FORA DE FAIXA DA CIDADE"},
        {toRetornoRegistroRecusado, 50,
         "050 - ABATIMENTO COM VALOR PARA OPERAÇÃO \"01\" (Entrada de Título)"},
        {toRetornoRegistroRecusado, 99, "099 - INCLUSÃO DE TERCEIRA MOEDA INVÁLIDA"},
        {toRetornoRegistroRecusado, 115,
         "115 - ESPÉCIE DOC INVÁLIDO PARA MODAL/RAMO DE ATIVIDADE (RESERVADO CTO)"},
        {toRetornoRegistroRecusado, 100, "100 - Outros Motivos"},
        {toRetornoRegistroRecusado, 0, "000 - Outros Motivos"},
        {toRetornoRegistroRecusado, 1234, "123 - Outros Motivos"},
        {toRetornoLiquidado, 7, ""},
        {toRetornoRegistroConfirmado, 1, ""},
    };
    // The rows written in the source are UTF-8, so u8 has to turn them into a QString before the
    // accents can be compared.
    for (const auto &m : motivos)
        EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(m.tipo, m.motivo), u8(m.texto)) << m.motivo;
    // Every code from 1 to 99 has its row, written with its three digits.
    for (int codigo = 1; codigo <= 99; ++codigo)
        EXPECT_TRUE(l.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, codigo)
                        .startsWith(QString::number(codigo).rightJustified(3, QLatin1Char('0'))) &&
                    !l.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, codigo).contains(u8("Outros")))
            << codigo;
}

// ------------------------------------------------------------ CNAB 400 return

TEST(SafraRetorno, Cnab400DoFixtureComDatasZeradasEMotivos)
{
    // 06 with zero dates, 03 with reason 029, 06 with 029 in the reason field.
    QString zerado = DetalheSafra400(QStringLiteral("000000001"), QStringLiteral("06"));
    // The offsets of replace count from 0, so 110 is column 111 of the record. Six characters give
    // way to six, which keeps the later fields in their columns.
    zerado.replace(110, 6, QStringLiteral("000000")); // occurrence date
    zerado.replace(146, 6, QStringLiteral("000000")); // due date
    zerado.replace(295, 6, QStringLiteral("000000")); // credit date
    const QByteArray arquivo = arquivoSafra(
        {HeaderSafra400(), zerado,
         DetalheSafra400(QStringLiteral("000000002"), QStringLiteral("03"), QStringLiteral("029")),
         DetalheSafra400(QStringLiteral("000000003"), QStringLiteral("06"), QStringLiteral("029")),
         TrailerSafra400()});
    // ConferirEsperado answers with an empty string when the bytes equal the stored file, so a
    // failure prints its explanation. A change in the fixture builders shows up here before any
    // field is looked at.
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/fuzz/safra_cnab400.ret"), sementeSafra(arquivo)),
              QString());

    TRADuBoleto boleto;
    PrepararSafra(boleto);
    // With LeCedenteRetorno off the beneficiary keeps its data but takes the
    // first detail's inscription type (02, a company); 00000000012345 is the
    // code 12345.
    boleto.Cedente().setTipoInscricao(pFisica);
    // The type was set to a person just before so that the change to pJuridica can be seen; had it
    // started as a company, the next check would pass even if the reader left the type alone.
    lerRetornoSafra(boleto, arquivo);
    EXPECT_EQ(boleto.Cedente().TipoInscricao(), pJuridica);
    EXPECT_EQ(boleto.Cedente().CodigoCedente, QStringLiteral("12345"));
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    // ASSERT and not EXPECT: the lines below index the list, and with fewer than three titles they
    // would reach outside it.
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

    const TRADuTitulo &a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    // Six zeros stand for "no date" and become an invalid QDate, not an error, so a caller must
    // test isValid() before using one of these dates.
    EXPECT_FALSE(a.Vencimento().isValid());
    EXPECT_FALSE(a.DataCredito.isValid());
    EXPECT_FALSE(a.DataOcorrencia.isValid());
    EXPECT_TRUE(a.MotivoRejeicaoComando.isEmpty());
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("000000001"));
    EXPECT_EQ(a.Carteira(), QStringLiteral("1"));
    // The texts keep the blanks that fill their columns: "SEU-1" comes back with 25 characters and
    // "DOC-1" with 10. Code that compares them with stored values has to trim them first.
    EXPECT_EQ(a.SeuNumero, QStringLiteral("SEU-1").leftJustified(25));
    EXPECT_EQ(a.NumeroDocumento, QStringLiteral("DOC-1").leftJustified(10));
    EXPECT_EQ(a.EspecieDoc, QStringLiteral("01"));
    EXPECT_EQ(a.ValorDocumento(), rtl::Currency(123.45));
    EXPECT_EQ(a.ValorDespesaCobranca, rtl::Currency(2.5));
    EXPECT_EQ(a.ValorRecebido, rtl::Currency(123.45));
    EXPECT_DOUBLE_EQ(a.ValorMoraJuros, 1.0);
    // A CNAB 400 title never gets the amount paid.
    EXPECT_EQ(a.ValorPago, rtl::Currency());

    const TRADuTitulo &b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    // The reason keeps its three characters as text, and its description stands at the same index
    // of the second list, so the two lists must grow together.
    EXPECT_EQ(b.MotivoRejeicaoComando, QStringList{QStringLiteral("029")});
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando,
              QStringList{u8("029 - NOSSO NÚMERO COM DÍGITO DE CONTROLE ERRADO")});
    EXPECT_EQ(b.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(b.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(b.DataCredito, QDate(2026, 3, 17));

    const TRADuTitulo &c = boleto.ListadeBoletos()[2];
    EXPECT_EQ(c.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    // This line carries 029 in the reason field just like the one before, but its occurrence is
    // 06, a liquidation. The CNAB 400 reader takes reasons for a refusal and leaves both lists
    // empty here.
    EXPECT_TRUE(c.MotivoRejeicaoComando.isEmpty());
    EXPECT_TRUE(c.DescricaoMotivoRejeicaoComando.isEmpty());
}

TEST(SafraRetorno, Cnab400RecusasEBeneficiarioDoArquivo)
{
    TRADuBoleto boleto;
    PrepararSafra(boleto);
    boleto.NomeArqRetorno = QStringLiteral("ret.txt");
    const QString detalhe = DetalheSafra400(QStringLiteral("000000001"), QStringLiteral("06"));
    // Another bank, and a file of the header alone: nothing read, nothing changed.
    const QString outroBanco = u8("ret.txtnão é um arquivo de retorno do Banco Safra");
    EXPECT_EQ(mensagemDe([&] {
                  safra(boleto).LerRetorno400(
                      {HeaderSafra400(QStringLiteral("00000000012345"), QStringLiteral("237")), detalhe,
                       TrailerSafra400()});
              }),
              outroBanco);
    EXPECT_EQ(mensagemDe([&] { safra(boleto).LerRetorno400({HeaderSafra400()}); }), outroBanco);
    // The bank and the number of lines are checked before the header is used: NumeroArquivo is
    // still 0 after two refusals.
    EXPECT_EQ(boleto.NumeroArquivo, 0);

    // Another company code; the list is not touched.
    tituloSafra(boleto);
    // Here the header has the right bank, so its number is taken (15 below) before the company
    // code is compared. A refusal at this stage leaves the header data in the boleto but not the
    // titles: the one created above is still the only one in the list.
    EXPECT_EQ(mensagemDe([&] {
                  safra(boleto).LerRetorno400(
                      {HeaderSafra400(QStringLiteral("00000000054321")), detalhe, TrailerSafra400()});
              }),
              u8("Código da Empresa do arquivo inválido"));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    // Another account.
    QString outraConta = detalhe;
    // Index 22 is where the eight digits of the account begin, right after the five of the agency
    // at 17. The company code in the header matches, so the file passes that check and stops at
    // this one.
    outraConta.replace(22, 8, QStringLiteral("00099999"));
    EXPECT_EQ(mensagemDe([&] {
                  safra(boleto).LerRetorno400({HeaderSafra400(), outraConta, TrailerSafra400()});
              }),
              u8("Agencia: 01234 \\ Conta: 00099999 do arquivo não correspondem aos dados do Cedente!"));

    // Taking the beneficiary from the file: code, name, agency and digit,
    // account and digit, a person by its type 01; a wrong CPF is ignored.
    TRADuBoleto outro;
    PrepararSafra(outro);
    outro.LeCedenteRetorno = true;
    QString pessoa = detalhe;
    // Two digits of type and fourteen of document: "01" for a person, then 00012345678900. The CPF
    // 12345678900 fails its check digits (12345678909 would pass), so the type changes while the
    // document stays the CNPJ set by PrepararSafra.
    pessoa.replace(1, 16, QStringLiteral("0100012345678900"));
    // Five digits of agency, eight of account and one character for its digit: 04321, 00098765 and
    // X.
    pessoa.replace(17, 14, QStringLiteral("0432100098765X"));
    safra(outro).LerRetorno400({HeaderSafra400(QStringLiteral("00000000054321")), pessoa, TrailerSafra400()});
    const TRADuCedente &c = outro.Cedente();
    EXPECT_EQ(c.TipoInscricao(), pFisica);
    EXPECT_EQ(cnab::SomenteDigitos(c.CNPJCPF()), QStringLiteral("11222333000181"));
    // Taken from the file, the code keeps the 14 characters of its field, zeros included; in the
    // test above, where the beneficiary keeps its own data, it stays "12345".
    EXPECT_EQ(c.CodigoCedente, QStringLiteral("00000000054321"));
    EXPECT_EQ(c.Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
    EXPECT_EQ(c.Agencia(), QStringLiteral("04321"));
    // The digit equals the last of the five characters of the agency, which itself keeps all five.
    EXPECT_EQ(c.AgenciaDigito, QStringLiteral("1"));
    EXPECT_EQ(c.Conta(), QStringLiteral("00098765"));
    EXPECT_EQ(c.ContaDigito, QStringLiteral("X"));
    EXPECT_EQ(outro.ListadeBoletos().Count(), 1);
}

// ------------------------------------------------------------ CNAB 240 return

TEST(SafraRetorno, Cnab240DoFixtureSegmentosMotivosEConvenio)
{
    // A refusal with reason 01 and eight blanks, then a liquidation with the
    // same reasons.
    const QByteArray arquivo = arquivoSafra(
        QStringList{
            HeaderSafra240(),
            SegmentoTSafra240(QStringLiteral("000000007"), QStringLiteral("03"), QStringLiteral("01")),
            SegmentoUSafra240(),
            SegmentoTSafra240(QStringLiteral("000000008"), QStringLiteral("06"), QStringLiteral("01")),
            SegmentoUSafra240()} +
        TrailersSafra240());
    // The title of each T is completed by the U that follows it, so the order of the lines is part
    // of the fixture.
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/fuzz/safra_cnab240.ret"), sementeSafra(arquivo)),
              QString());

    TRADuBoleto boleto;
    PrepararSafra(boleto);
    lerRetornoSafra(boleto, arquivo);
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TRADuTitulo &a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("000000007"));
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    EXPECT_EQ(a.MotivoRejeicaoComando, QStringList{QStringLiteral("01")});
    // CNAB 240 gives the reason in two digits, and the same table answers for both formats: "01"
    // is looked up as 1 and found under "001". The eight blanks after it add nothing to the list.
    EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, QStringList{u8("001-MOEDA INVÁLIDA")});
    EXPECT_EQ(a.ValorDocumento(), rtl::Currency(123.45));
    EXPECT_EQ(a.Vencimento(), QDate(2026, 4, 30));
    // The amount paid includes the interest: 123.45 + 1.00 = 124.45, while ValorRecebido stays at
    // 123.45. The CNAB 240 reader fills ValorPago, unlike the CNAB 400 one.
    EXPECT_EQ(a.ValorPago, rtl::Currency(124.45));
    EXPECT_EQ(a.ValorRecebido, rtl::Currency(123.45));
    EXPECT_DOUBLE_EQ(a.ValorMoraJuros, 1.0);
    EXPECT_EQ(a.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_FALSE(a.DataCredito.isValid());
    const TRADuTitulo &b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    // Unlike CNAB 400, the reason is kept for a liquidation too. It has no text for this type, so
    // an empty description is stored, and both lists still have one item.
    EXPECT_EQ(b.MotivoRejeicaoComando, QStringList{QStringLiteral("01")});
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, QStringList{QString()});

    // A single line that passes the checks leaves an empty list.
    safra(boleto).LerRetorno240({HeaderSafra240()});
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

    // The convênio loses its leading zeros (one character always stays),
    // only when the beneficiary comes from the file.
    TRADuBoleto outro;
    PrepararSafra(outro);
    outro.LeCedenteRetorno = true;
    outro.Cedente().Convenio = QStringLiteral("999");
    safra(outro).LerRetorno240({HeaderSafra240(QStringLiteral("000012345"))});
    EXPECT_EQ(outro.Cedente().Convenio, QStringLiteral("12345"));
    // A second read on the same boleto overwrites what the first one took. Stripping stops before
    // the last character, so nine zeros become "0" and not an empty convênio.
    safra(outro).LerRetorno240({HeaderSafra240(QStringLiteral("000000000"))});
    EXPECT_EQ(outro.Cedente().Convenio, QStringLiteral("0"));
    EXPECT_EQ(outro.Cedente().Agencia(), QStringLiteral("01234"));
    EXPECT_EQ(outro.Cedente().Conta(), QStringLiteral("00056789"));

    // A person's CPF comes in the 14 positions with zeros in front: it is the
    // beneficiary's CPF for the check, and is taken as such from the file.
    TRADuBoleto pessoa;
    PrepararSafra(pessoa);
    pessoa.Cedente().setTipoInscricao(pFisica);
    pessoa.Cedente().setCNPJCPF(QStringLiteral("12345678909"));
    QString headerPessoa = HeaderSafra240();
    // One digit of type and fourteen of document: "1", then 00012345678909, the CPF with three
    // zeros in front.
    headerPessoa.replace(17, 15, QStringLiteral("100012345678909"));
    EXPECT_EQ(mensagemDe([&] { safra(pessoa).LerRetorno240({headerPessoa}); }), QString());
    pessoa.LeCedenteRetorno = true;
    // The type is set wrong on purpose: the read must bring back pFisica from the file, and the
    // CPF must come out with 11 digits, without the filling zeros.
    pessoa.Cedente().setTipoInscricao(pJuridica);
    EXPECT_EQ(mensagemDe([&] { safra(pessoa).LerRetorno240({headerPessoa}); }), QString());
    EXPECT_EQ(pessoa.Cedente().TipoInscricao(), pFisica);
    EXPECT_EQ(cnab::SomenteDigitos(pessoa.Cedente().CNPJCPF()), QStringLiteral("12345678909"));

    // Another CNPJ without LeCedenteRetorno: refused, nothing read.
    boleto.Cedente().setCNPJCPF(QStringLiteral("12345678909"));
    EXPECT_EQ(mensagemDe([&] { safra(boleto).LerRetorno240({HeaderSafra240()}); }),
              u8("CNPJ\\CPF: 11222333000181 do arquivo não corresponde aos dados do Cedente!"));
    boleto.NomeArqRetorno = QStringLiteral("r.ret");
    QString outroBanco = HeaderSafra240();
    outroBanco.replace(0, 3, QStringLiteral("237"));
    // The boleto still has the document that was refused above, yet the message is about the bank:
    // the bank code is checked before the beneficiary.
    EXPECT_EQ(mensagemDe([&] { safra(boleto).LerRetorno240({outroBanco}); }),
              u8("r.retnão é um arquivo de retorno do Banco Safra"));
}

// ------------------------------------------------------------ printed slip

class TImpressoraSafra : public TRADuBoletoFCClass
{
  public:
    // The slip goes to a file and not to a printer: after the base class has done its part, the
    // report is prepared from this same object and saved under NomeArquivo, which must therefore
    // be set before GerarPDF.
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

TEST(SafraImpresso, BoletoDecodificadoPeloZbar)
{
    TRADuBoleto boleto;
    PrepararSafra(boleto);
    TRADuTitulo &t = tituloSafra(boleto);
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("12345678909");
    t.Sacado->Pessoa = pFisica;
    auto pasta = testutil::tempDir();
    TImpressoraSafra impressora;
    // The printing object works on the boleto through a pointer, so the boleto must live until the
    // PDF is made. The logo folder is set to the temporary folder.
    impressora.setRADuBoleto(&boleto);
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("safra.pdf")));
    const QString pdf = impressora.GerarPDF();
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    // QFile::copy does not replace an existing file, so a slip left by an earlier run has to go
    // first, or the folder would keep showing the old one.
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_safra.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_safra.pdf")));
    QString erro;
    // The barcode is read back from the drawn page and compared with the literal of the worked
    // example, so the test covers the drawing of the bars as well as the digits. One code is
    // expected; a second one on the page would fail too.
    EXPECT_EQ(CodigosDoPdf(pdf, &erro),
              QStringList{QStringLiteral("42297999900001234567012340005678900000001232")})
        << erro.toStdString();
}

} // namespace
