// The Banestes layout (bank 021): the nosso número digits, the barcode key
// and barcode, the printed boxes, the code tables, both return readers (with
// the fixtures of tests/fixtures/boleto/fuzz), both remittances against
// golden files and a printed slip read back from the PDF.
#include "radubancobanestes.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancobanestes.h"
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

#include <functional>

#include <gtest/gtest.h>

using namespace teste;

namespace {

// The cast is unchecked, so PrepararBanestes must already have made Banestes the bank of this
// boleto; with another bank's class behind BancoClass the reference would be of the wrong type.
TRADuBancoBanestes &banestes(TRADuBoleto &boleto)
{
    return static_cast<TRADuBancoBanestes &>(boleto.Banco().BancoClass());
}

// The title is created inside the boleto's own list, so the reference belongs to that list and is
// not to be freed. Due date and amount are fixed at 15 January 2026 and 150.00; the expected
// barcodes, the protest day counts and the batch totals below all depend on these two values.
TRADuTitulo &tituloBanestes(TRADuBoleto &boleto, const QString &nossoNumero)
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2026, 1, 15));
    t.setValorDocumento(rtl::Currency(150.0));
    return t;
}

// Goes through LerRetorno and a device, so the choice of reader is exercised too. The tests that
// call LerRetorno400 or LerRetorno240 directly skip that step.
void lerRetornoBanestes(TRADuBoleto &boleto, const QStringList &linhas)
{
    QBuffer b;
    b.setData(ArquivoDeRetorno(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// A fuzz seed is the options byte followed by a return file.
void lerFixturaBanestes(TRADuBoleto &boleto, const char *nome)
{
    QFile f(testutil::fixture(QStringLiteral("boleto/fuzz/")) + QLatin1String(nome));
    // A fatal assertion leaves just this helper, not the test that called it. The callers
    // therefore assert the number of titles before they index the list.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    const QByteArray dados = f.readAll();
    // The options byte is checked before it is cut off by mid(1); if it stayed, each column of the
    // first record would be shifted by one.
    ASSERT_EQ(dados.at(0), 0x50) << nome;
    QBuffer b;
    b.setData(dados.mid(1));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// Records count from 1, as in the layout. Latin-1 turns each byte into one character, so an
// accented letter still takes one column and the positions hold. A record past the end gives an
// empty string, which then fails the comparison instead of crashing.
QString registro(const QByteArray &arquivo, int linha)
{
    return QString::fromLatin1(arquivo).split(QStringLiteral("\r\n")).value(linha - 1);
}
// Both ends are inclusive and count from 1, as layouts are written: campo(r, 108, 110) becomes
// mid(107, 3).
QString campo(const QString &registro, int inicio, int fim)
{
    return registro.mid(inicio - 1, fim - inicio + 1);
}

// The layout stays set on the boleto after the call. The same boleto can be generated again after
// a change, as the CPF case of the 400 test does. The default file number 7 shows up as 000007 in
// the CNAB 240 header and 00000007 in the batch header.
QByteArray remessaBanestes(TRADuBoleto &boleto, TRADuLayoutRemessa layout, int numero = 7)
{
    boleto.LayoutRemessa = layout;
    boleto.NomeArqRemessa = QStringLiteral("banestes.rem");
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    boleto.GerarRemessaStream(numero, b);
    return b.data();
}

// The document is stored as given, with or without punctuation; the remittance checks below expect
// bare digits in the file. The accented city and the CEP with its hyphen are part of the golden
// files, so a change here changes those.
void pagadorBanestes(TRADuTitulo &t, TRADuPessoa pessoa, const char *nome, const char *documento)
{
    t.Sacado->Pessoa = pessoa;
    t.Sacado->NomeSacado = u8(nome);
    t.Sacado->CNPJCPF = QString::fromLatin1(documento);
    t.Sacado->Endereco->Logradouro = QStringLiteral("RUA A");
    t.Sacado->Endereco->Numero = QStringLiteral("100");
    t.Sacado->Endereco->Bairro = QStringLiteral("Centro");
    t.Sacado->Endereco->CEP = QStringLiteral("29010-000");
    t.Sacado->Endereco->Cidade = QStringLiteral("Vitória");
    t.Sacado->Endereco->UF = QStringLiteral("ES");
}

// ------------------------------------------------------------ identity, digits, boxes

TEST(Banestes, IdentidadeDigitosECampos)
{
    TRADuBoleto boleto;
    PrepararBanestes(boleto);
    TRADuBancoBanestes &l = banestes(boleto);
    EXPECT_EQ(l.Numero, 21);
    EXPECT_EQ(l.Digito, 3);
    EXPECT_EQ(l.Nome, QStringLiteral("Banestes"));
    EXPECT_EQ(l.TamanhoMaximoNossoNum, 8);
    EXPECT_EQ(l.TamanhoAgencia, 3);
    EXPECT_EQ(l.TamanhoConta, 11);
    EXPECT_EQ(l.TamanhoCarteira, 2);
    EXPECT_EQ(l.LayoutVersaoArquivo, 40);
    EXPECT_EQ(l.LayoutVersaoLote, 40);
    // The codes are single characters in one string; the second standard title uses 3 from this
    // set.
    EXPECT_EQ(l.CodigosMoraAceitos, QStringLiteral("01239"));
    EXPECT_EQ(l.GetLocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do Banestes"));
    EXPECT_NO_THROW(l.ValidarAgenciaDigito());
    EXPECT_NO_THROW(l.ValidarContaDigito());

    // 12345678: sum 156, remainder 2, 9; 123456789: sum 210, remainder 1, 0.
    // 00000012 weighs 2 x 2 + 1 x 3 = 7, 4; 000000124: 4 x 2 + 2 x 3 + 1 x 4 = 18, 4.
    // A remainder of 10 gives 1: 00000005 weighs 10, remainder 10.
    struct
    {
        // The second digit is computed over the eight digits plus the first one, so an error in
        // the first also moves the second. For 00000005 the first is 1, then 5 x 3 + 1 x 2 = 17,
        // remainder 6, 5: "15".
        const char *numero, *digitos;
    } casos[] = {{"12345678", "90"}, {"00000012", "44"}, {"00000005", "15"}, {"00000000", "00"}};
    for (const auto &c : casos)
        EXPECT_EQ(TRADuBancoBanestes::DigitosNossoNumero(QString::fromLatin1(c.numero)),
                  QString::fromLatin1(c.digitos))
            << c.numero;

    // The same number as the first case, so its digits 90 must appear after the hyphen in the
    // printed box.
    TRADuTitulo &t = tituloBanestes(boleto, QStringLiteral("12345678"));
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QStringLiteral("12345678-90"));
    // A short number is filled with zeros on the left up to the eight digits; one digit too many
    // is refused rather than cut.
    t.setNossoNumero(QStringLiteral("12"));
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("00000012"));
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("123456789")); }),
              u8("Tamanho Máximo do Nosso Número é: 8"));

    // An eight-digit account is printed with eleven, the TamanhoConta checked above: 12345678
    // becomes 00012345678 after the agency.
    boleto.Cedente().setConta(QStringLiteral("12345678"));
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("123/00012345678"));
}

TEST(Banestes, ChaveECodigoDeBarrasDoExemplo)
{
    TRADuBoleto boleto;
    PrepararBanestes(boleto);
    TRADuBancoBanestes &l = banestes(boleto);
    TRADuTitulo &t = tituloBanestes(boleto, QStringLiteral("12345678"));
    // The 23-digit base is the number 12345678, the account 00123456789, "4" and the bank 021. D1:
    // the products by 2 and 1, with their digits added, sum 85, so 5. D2: weights 2 to 7 from the
    // right, D1 included, sum 420, remainder 2, so 9.
    EXPECT_EQ(l.MontarChaveCodigoBarras(t), QStringLiteral("1234567800123456789402159"));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // Bank 021, currency 9, check digit 9, due date factor 1327, amount 0000015000, then the 25
    // digits of the key. The factor restarted at 1000 on 22 February 2025, and 15 January 2026 is
    // 327 days later.
    EXPECT_EQ(codigo, QStringLiteral("02199132700000150001234567800123456789402159"));
    EXPECT_EQ(l.ChaveCodigoBarras, QStringLiteral("1234567800123456789402159"));
    const QString linha = boleto.Banco().MontarLinhaDigitavel(codigo, t);
    // The barcode and the typed line are also checked by the helpers in febraban.h, apart from the
    // bank class, so an expected string copied from wrong output would not be enough to pass.
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 21, t.Vencimento(), 15000), QString());
    EXPECT_EQ(febraban::ConferirLinhaDigitavel(linha, codigo), QString());

    // The first D1 is 5 and the second sum leaves 1: D1 becomes 6, D2 is 8.
    TRADuTitulo &d1 = tituloBanestes(boleto, QStringLiteral("12"));
    // With D1 = 5 the second sum is 265, remainder 1, for which no D2 is accepted. Raising D1 to 6
    // adds 2 to the sum: 267, remainder 3, so D2 is 8.
    EXPECT_EQ(l.MontarChaveCodigoBarras(d1), QStringLiteral("0000001200123456789402168"));
    // A modality of its own takes the "4"'s place.
    boleto.Cedente().Modalidade = QStringLiteral("2");
    // Just the base is compared, because the two digits at the end change with the modality.
    // Position 20 holds the 2 where the 4 was.
    EXPECT_EQ(l.MontarChaveCodigoBarras(t).left(23), QStringLiteral("12345678001234567892021"));

    // A key base that is not 23 digits, a letter in it (the conversion error
    // of the digit it is not) or an amount the barcode cannot hold gives no
    // barcode and keeps the last key.
    const struct
    {
        // Each case changes one thing in a boleto that was good until then. A modality of "12"
        // makes the base 24 digits long, and 100,000,000.00 needs eleven digits in cents where the
        // barcode has ten.
        std::function<void(TRADuBoleto &, TRADuTitulo &)> mudar;
        const char *trecho;
    } recusas[] = {
        {[](TRADuBoleto &b, TRADuTitulo &) { b.Cedente().Modalidade = QStringLiteral("12"); }, "23 dígitos"},
        {[](TRADuBoleto &b, TRADuTitulo &) { b.Cedente().Modalidade = QStringLiteral("A"); },
         "'A' is not a valid integer value"},
        {[](TRADuBoleto &b, TRADuTitulo &) { b.Cedente().setConta(QStringLiteral("12-345")); },
         "'-' is not a valid integer value"},
        {[](TRADuBoleto &, TRADuTitulo &x) { x.setValorDocumento(rtl::Currency(100000000.0)); },
         "99.999.999,99"},
    };
    for (const auto &r : recusas) {
        // A fresh boleto for each case keeps one refusal's change from causing the next one.
        TRADuBoleto b;
        PrepararBanestes(b);
        TRADuTitulo &x = tituloBanestes(b, QStringLiteral("12345678"));
        // This first, valid call fills ChaveCodigoBarras. Without it there would be no last key
        // for the refused call to keep.
        b.Banco().MontarCodigoBarras(x);
        r.mudar(b, x);
        EXPECT_TRUE(mensagemDe([&] { b.Banco().MontarCodigoBarras(x); }).contains(u8(r.trecho))) << r.trecho;
        EXPECT_EQ(banestes(b).ChaveCodigoBarras, QStringLiteral("1234567800123456789402159")) << r.trecho;
    }
}

// ------------------------------------------------------------ code tables

TEST(Banestes, OcorrenciasComandosEMotivos)
{
    TRADuBoleto boleto;
    PrepararBanestes(boleto);
    // The bank class is held by reference while LayoutRemessa changes on the boleto below; the
    // same object must answer by the layout current at each call.
    const TRADuBancoClass &l = boleto.Banco().BancoClass();
    // Codes without a type of their own fall into toRetornoOutrasOcorrencias. The scan below
    // relies on that to tell known codes from unknown ones.
    for (const int codigo : {10, 15, 0})
        EXPECT_EQ(l.CodOcorrenciaToTipo(codigo), toRetornoOutrasOcorrencias) << codigo;
    // The type for unmatched codes still gets a description of its own, and here that is the text
    // of code 02.
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoOutrasOcorrencias), u8("02-Entrada Confirmada"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoTituloEmSer), u8("11-Título em Carteira(Em Ser)"));
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoLiquidado), QStringLiteral("06"));
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRemessaBaixar), QStringLiteral("02"));

    // The 36 codes come back unchanged in both formats.
    for (const TRADuLayoutRemessa formato : {c400, c240}) {
        boleto.LayoutRemessa = formato;
        int comTipo = 0;
        // Scans from 0 to 100 instead of listing the codes, so a code added to or lost from the
        // table shows in the count. Converting back to the same two digits also proves that no two
        // codes share a type, as one of them would come back changed.
        for (int codigo = 0; codigo <= 100; ++codigo) {
            const TRADuTipoOcorrencia tipo = l.CodOcorrenciaToTipo(codigo);
            if (tipo == toRetornoOutrasOcorrencias)
                continue;
            ++comTipo;
            EXPECT_EQ(l.TipoOcorrenciaToCod(tipo),
                      QString::number(codigo).rightJustified(2, QLatin1Char('0')));
            EXPECT_TRUE(l.TipoOcorrenciaToDescricao(tipo).startsWith(l.TipoOcorrenciaToCod(tipo) + u'-'));
        }
        EXPECT_EQ(comTipo, 36);
    }

    // The same command can have another code in each layout, so both are checked for each type:
    // granting a discount is 07 in CNAB 240 and 12 in CNAB 400, while changing the payer's data is
    // 23 in both.
    const struct
    {
        TRADuTipoOcorrencia tipo;
        const char *c240, *c400;
    } comandos[] = {
        {toRemessaConcederDesconto, "07", "12"},    {toRemessaAlterarOutrosDados, "31", "01"},
        {toRemessaAlterarSeuNumero, "01", "08"},    {toRemessaCancelarInstrucaoProtestoBaixa, "10", "20"},
        {toRemessaAlterarDadosPagador, "23", "23"}, {toRemessaRegistrar, "01", "01"},
    };
    for (const auto &c : comandos) {
        boleto.LayoutRemessa = c240;
        EXPECT_EQ(l.TipoOcorrenciaToCodRemessa(c.tipo), QLatin1String(c.c240)) << c.c240;
        boleto.LayoutRemessa = c400;
        EXPECT_EQ(l.TipoOcorrenciaToCodRemessa(c.tipo), QLatin1String(c.c400)) << c.c400;
    }

    // The reason text depends on the occurrence as well as on the number. An unlisted reason gives
    // "NN - Outros Motivos" for some occurrences and an empty text for others: 16 under a
    // settlement gives the first, 20 under toRetornoOutrasOcorrencias the second. The number is
    // held to two characters, so 116 is shown as 11.
    const struct
    {
        TRADuTipoOcorrencia tipo;
        int codigo;
        const char *texto;
    } motivos[] = {
        {toRetornoLiquidado, 3, "NO PROPRIO BANCO"},
        {toRetornoLiquidado, 16, "16 - Outros Motivos"},
        {toRetornoOutrasOcorrencias, 20, ""},
        {toRetornoOutrasOcorrencias, 99, "OUTROS MOTIVOS"},
        {toRetornoTransferenciaCarteiraEntrada, 1, ""},
        {toRetornoRegistroRecusado, 0, "00 - Outros Motivos"},
        {toRetornoRegistroConfirmado, 87, "87 - Outros Motivos"},
        {toRetornoRegistroRecusado, 98, "ERRO NA FORMAÇÃO DO CARNÊ"},
        {toRetornoTarifaOcorrencias, 2, "TAFIFA DE MANUTENÇÃO DE TITULO VENCIDA"},
        {toRetornoDebitoTarifas, 116, "11 - Outros Motivos"},
    };
    for (const auto &m : motivos)
        EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(m.tipo, m.codigo), u8(m.texto)) << m.codigo;
}

// ------------------------------------------------------------ return files

TEST(BanestesRetorno, Cnab400DaFixturaMotivosDatasZeradasEValores)
{
    TRADuBoleto boleto;
    PrepararBanestes(boleto);
    lerFixturaBanestes(boleto, "banestes_cnab400.ret");
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

    const TRADuTitulo &r = boleto.ListadeBoletos()[0];
    EXPECT_EQ(r.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    // The five two-digit reasons are kept as they came, zeros included, but 00 adds no
    // description. The two lists therefore differ in length and can't be matched by index.
    EXPECT_EQ(r.MotivoRejeicaoComando,
              (QStringList{QStringLiteral("03"), QStringLiteral("00"), QStringLiteral("00"),
                           QStringLiteral("00"), QStringLiteral("00")}));
    EXPECT_EQ(r.DescricaoMotivoRejeicaoComando, QStringList{QStringLiteral("CODIGO DE SEGMENTO INVALIDO")});
    EXPECT_EQ(r.EspecieDoc, QStringLiteral("99"));
    // 000000: no date anywhere.
    EXPECT_FALSE(r.DataOcorrencia.isValid());
    EXPECT_FALSE(r.DataCredito.isValid());
    EXPECT_FALSE(r.DataBaixa.isValid());

    const TRADuTitulo &p = boleto.ListadeBoletos()[1];
    EXPECT_EQ(p.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(p.NossoNumero(), QStringLiteral("12345678"));
    EXPECT_EQ(p.Carteira(), QStringLiteral("01"));
    // The amount paid is independent of the document's 123.45. The amount received is what is left
    // after the collection expense: 100.00 - 2.50 = 97.50.
    EXPECT_EQ(p.ValorPago, rtl::Currency(100.0));
    EXPECT_EQ(p.ValorDespesaCobranca, rtl::Currency(2.5));
    EXPECT_EQ(p.ValorRecebido, rtl::Currency(97.5));
    EXPECT_EQ(p.ValorDocumento(), rtl::Currency(123.45));
    EXPECT_DOUBLE_EQ(p.ValorMoraJuros, 1.0);
    EXPECT_EQ(p.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(p.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(p.DataCredito, QDate(2026, 3, 16));
    EXPECT_EQ(p.DataBaixa, QDate(2026, 3, 16));
    EXPECT_EQ(p.EspecieDoc, QStringLiteral("DM"));
    // Text fields keep the blanks of their full column width; code that compares them has to trim
    // or pad first.
    EXPECT_EQ(p.SeuNumero, QStringLiteral("SEU-1").leftJustified(25));
    EXPECT_EQ(p.NumeroDocumento, QStringLiteral("DOC-1").leftJustified(10));
    EXPECT_EQ(p.CodigoLiquidacao, QStringLiteral("AB"));
    // A settlement keeps its five reason slots too, though none of them gives a description.
    EXPECT_EQ(p.MotivoRejeicaoComando.size(), 5);
    EXPECT_TRUE(p.DescricaoMotivoRejeicaoComando.isEmpty());
    EXPECT_EQ(boleto.ListadeBoletos()[2].EspecieDoc, QStringLiteral("DV"));
    // The beneficiary as the file has it.
    EXPECT_EQ(boleto.Cedente().Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
    EXPECT_EQ(boleto.Cedente().TipoInscricao(), pJuridica);
}

TEST(BanestesRetorno, Cnab400ErrosEBeneficiarioDoArquivo)
{
    // One boleto serves all the refusals, so the account is checked after each: a refused file
    // must leave the beneficiary as it was.
    TRADuBoleto boleto;
    PrepararBanestes(boleto);
    boleto.NomeArqRetorno = QStringLiteral("ret.ret");
    const QString detalhe = DetalheBanestes400(QStringLiteral("00000001"), QStringLiteral("02"));
    QString outroBanco = HeaderBanestes400();
    // QString::replace counts from 0: offset 76 is position 77, where the header holds the bank
    // code. In the detail, offset 3 is position 4, the start of the 14 document digits.
    outroBanco.replace(76, 3, QStringLiteral("237"));
    QString outroCnpj = detalhe;
    outroCnpj.replace(3, 14, QStringLiteral("99888777000100"));
    const struct
    {
        QStringList linhas;
        const char *mensagem;
    } erros[] = {
        {{outroBanco, detalhe, TrailerBanestes400()}, "ret.retnão é um arquivo de retorno do Banestes"},
        {{HeaderBanestes400(), outroCnpj, TrailerBanestes400()}, "CNPJ\\CPF do arquivo inválido"},
        {{HeaderBanestes400(QStringLiteral("00123456780")), detalhe, TrailerBanestes400()},
         "Agencia\\Conta do arquivo inválido"},
    };
    for (const auto &e : erros) {
        EXPECT_EQ(mensagemDe([&] { banestes(boleto).LerRetorno400(e.linhas); }), u8(e.mensagem));
        EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("00123456789"));
    }
    // The account compares with the end of the beneficiary's.
    lerRetornoBanestes(boleto, {HeaderBanestes400(QStringLiteral("3456789")), detalhe, TrailerBanestes400()});
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);

    // Taking the beneficiary from the file: another's file is read, the
    // beneficiary becomes the file's; a CPF is read at 7-17.
    TRADuBoleto outro;
    PrepararBanestes(outro);
    outro.LeCedenteRetorno = true;
    QString cpf = detalhe;
    // Type 01 for a CPF, then the document in 14 columns: three zeros and the 11 digits.
    cpf.replace(1, 16, QStringLiteral("0100012345678909"));
    lerRetornoBanestes(outro, {HeaderBanestes400(QStringLiteral("00098765432")), cpf, TrailerBanestes400()});
    EXPECT_EQ(outro.Cedente().TipoInscricao(), pFisica);
    EXPECT_EQ(cnab::SomenteDigitos(outro.Cedente().CNPJCPF()), QStringLiteral("12345678909"));
    EXPECT_EQ(outro.Cedente().Conta(), QStringLiteral("00098765432"));
    EXPECT_EQ(outro.ListadeBoletos().Count(), 1);
}

TEST(BanestesRetorno, Cnab240DaFixturaDoisLotesLinhaCurtaEDatas)
{
    // Today is set four days after the date of the file. A date that falls back to the file's, 16
    // March, can then be told from one that falls back to today, 20 March.
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
    TRADuBoleto boleto;
    PrepararBanestes(boleto);
    lerFixturaBanestes(boleto, "banestes_cnab240.ret");
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

    const TRADuTitulo &a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("12345678"));
    EXPECT_EQ(a.Carteira(), QStringLiteral("01"));
    EXPECT_EQ(a.NumeroDocumento, QStringLiteral("DOC-1").leftJustified(15));
    EXPECT_EQ(a.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(a.ValorDocumento(), rtl::Currency(123.45));
    EXPECT_EQ(a.ValorDespesaCobranca, rtl::Currency(2.5));
    EXPECT_EQ(a.Sacado->Pessoa, pFisica);
    EXPECT_EQ(a.Sacado->CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(a.Sacado->NomeSacado, QStringLiteral("JOSE DA SILVA").leftJustified(40));
    EXPECT_EQ(a.EspecieDoc, QStringLiteral("DM"));
    // Blank reasons: both lists stay empty.
    EXPECT_TRUE(a.MotivoRejeicaoComando.isEmpty());
    EXPECT_TRUE(a.DescricaoMotivoRejeicaoComando.isEmpty());
    // The figures agree with each other: 123.45 plus 1.00 of interest is 124.45 paid, and less the
    // 2.50 expense 121.95 is received.
    EXPECT_EQ(a.ValorPago, rtl::Currency(124.45));
    EXPECT_EQ(a.ValorRecebido, rtl::Currency(121.95));
    EXPECT_DOUBLE_EQ(a.ValorMoraJuros, 1.0);
    EXPECT_EQ(a.DataOcorrencia, QDate(2026, 3, 16));

    // Its U lost its last blank (239 characters): read as padded.
    const TRADuTitulo &b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    // Unlike the CNAB 400 reader, which keeps its empty 00 slots, this list holds just the two
    // reasons present, one description for each.
    EXPECT_EQ(b.MotivoRejeicaoComando, (QStringList{QStringLiteral("08"), QStringLiteral("16")}));
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, (QStringList{QStringLiteral("NOSSO NUMERO INVALIDO"),
                                                             QStringLiteral("DATA DE VENCIMENTO INVALIDA")}));
    EXPECT_EQ(b.ValorPago, rtl::Currency(124.45));
    EXPECT_DOUBLE_EQ(b.ValorMoraJuros, 1.0);
    EXPECT_EQ(b.EspecieDoc, QStringLiteral("BDP"));

    // The second batch: an invalid due date stands for the file's date, and
    // so does an invalid occurrence date.
    const TRADuTitulo &c = boleto.ListadeBoletos()[2];
    EXPECT_EQ(c.Vencimento(), QDate(2026, 3, 16));
    EXPECT_EQ(c.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(c.EspecieDoc, QString());
    EXPECT_EQ(c.ValorPago, rtl::Currency(124.45));
}

TEST(BanestesRetorno, Cnab240MensagensContaPorNumeroEBeneficiarioDoArquivo)
{
    TRADuBoleto boleto;
    PrepararBanestes(boleto);
    boleto.NomeArqRetorno = QStringLiteral("r.ret");
    const QString t = SegmentoTBanestes240(QStringLiteral("00000001"), QStringLiteral("06"));
    QString outroBanco = HeaderArquivoBanestes240();
    // These offsets count from 0 as well: 0 is the bank at position 1, 18 the document at 19 and
    // 58 the twelve-digit account at 59. Each altered header is wrong in one field, so that the
    // message can be tied to one check.
    outroBanco.replace(0, 3, QStringLiteral("237"));
    QString outroCnpj = HeaderArquivoBanestes240();
    outroCnpj.replace(18, 14, QStringLiteral("99888777000100"));
    QString outraConta = HeaderArquivoBanestes240();
    outraConta.replace(58, 12, QStringLiteral("000123456780"));
    const struct
    {
        QStringList linhas;
        const char *mensagem;
    } erros[] = {
        {{}, "r.ret está vazio."},
        {{outroBanco, HeaderLoteBanestes240(), t}, "r.ret não é um arquivo do Banestes"},
        {{outroCnpj, HeaderLoteBanestes240(), t}, "CNPJ\\CPF do arquivo inválido."},
        {{outraConta, HeaderLoteBanestes240(), t}, "Conta do arquivo inválida."},
        {{HeaderArquivoBanestes240(), HeaderLoteBanestes240(QStringLiteral("R")), t},
         "r.ret não é um arquivo de retorno."},
    };
    // The lines go straight to the CNAB 240 reader. An empty list or a file of another bank could
    // not be relied on to reach it through LerRetorno, which has to choose a reader first.
    for (const auto &e : erros)
        EXPECT_EQ(mensagemDe([&] { banestes(boleto).LerRetorno240(e.linhas); }), u8(e.mensagem))
            << e.mensagem;

    // The account compares as a number.
    for (const char *conta : {"12345", "00012345"}) {
        // Both spellings of the beneficiary's account must match 000000012345 in the file; a
        // comparison of texts would fail on the number of leading zeros.
        TRADuBoleto b;
        PrepararBanestes(b);
        b.Cedente().setConta(QLatin1String(conta));
        QString h = HeaderArquivoBanestes240();
        h.replace(58, 12, QStringLiteral("000000012345"));
        banestes(b).LerRetorno240({h, HeaderLoteBanestes240(), t});
        EXPECT_EQ(b.ListadeBoletos().Count(), 1) << conta;
    }

    // A file date that is no valid date is today's.
    {
        rtl::TestClock relogio(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
        TRADuBoleto b;
        PrepararBanestes(b);
        QString h = HeaderArquivoBanestes240();
        // 31 February: eight good digits that form no real date, so the fallback can't depend on
        // blanks or zeros alone.
        h.replace(143, 8, QStringLiteral("31022026"));
        banestes(b).LerRetorno240({h, HeaderLoteBanestes240(), t});
        EXPECT_EQ(b.DataArquivo.date(), QDate(2026, 3, 20));
    }

    // Details before any file header are not read.
    banestes(boleto).LerRetorno240({t, SegmentoUBanestes240()});
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

    // Taking the beneficiary from the file.
    boleto.LeCedenteRetorno = true;
    QString cpf = HeaderArquivoBanestes240();
    // One digit for the type, 1 for a CPF, and 14 for the document, so the CPF has three zeros
    // before it. The account below has twelve digits in the file and is stored with eleven.
    cpf.replace(17, 15, QStringLiteral("100012345678909"));
    cpf.replace(58, 12, QStringLiteral("000098765432"));
    banestes(boleto).LerRetorno240({cpf, HeaderLoteBanestes240(), t});
    EXPECT_EQ(boleto.Cedente().TipoInscricao(), pFisica);
    EXPECT_EQ(cnab::SomenteDigitos(boleto.Cedente().CNPJCPF()), QStringLiteral("12345678909"));
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("00098765432"));
    // This reader keeps the name with its 30 columns, while the CNAB 400 one gives it without the
    // trailing blanks.
    EXPECT_EQ(boleto.Cedente().Nome, QStringLiteral("LOJA DE INFORMATICA LTDA").leftJustified(30));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);
}

// ------------------------------------------------------------ remittances

// The standard titles: a protest ten days after the due date, instruction 1
// without protest, carteira 13, a payer in lower case.
void tresTitulosBanestes(TRADuBoleto &boleto)
{
    PrepararBanestes(boleto);
    TRADuTitulo &a = tituloBanestes(boleto, QStringLiteral("12345678"));
    a.NumeroDocumento = QStringLiteral("NF 1001");
    a.SeuNumero = QStringLiteral("PEDIDO 1");
    a.DataDocumento = QDate(2026, 1, 5);
    a.setCarteira(QStringLiteral("13"));
    // Ten days after the due date of 15 January. CNAB 400 writes this count in two digits, P610.
    a.setDataProtesto(QDate(2026, 1, 25));
    a.PercentualMulta = 2;
    a.Mensagem << QStringLiteral("Não receber após 30 dias") << QStringLiteral("Segunda linha")
               << QStringLiteral("Terceira linha");
    pagadorBanestes(a, pFisica, "josé da silva", "123.456.789-09");

    TRADuTitulo &b = tituloBanestes(boleto, QStringLiteral("12"));
    b.NumeroDocumento = QStringLiteral("NF 1002");
    b.DataDocumento = QDate(2026, 1, 6);
    b.setCarteira(QStringLiteral("01"));
    b.Instrucao1 = QStringLiteral("1");
    b.Aceite = atSim;
    b.setValorDocumento(rtl::Currency(50.25));
    b.CodigoMoraJuros = 1;
    b.ValorMoraJuros = 0.5;
    b.setCodigoMora(QStringLiteral("3"));
    b.DataMoraJuros = QDate(2026, 1, 16);
    // Thirty days after the due date, which segment P shows as 1030 at 224-227. The first title
    // has no such date and gets 2000 there.
    b.DataBaixa = QDate(2026, 2, 14);
    b.EspecieDoc = QStringLiteral("dm");
    pagadorBanestes(b, pJuridica, "Comércio de Peças Ltda", "11.222.333/0001-81");
}

TEST(BanestesRemessa, Cnab400ArquivoEsperadoEPosicoes)
{
    // Both layouts write the generation date, and CNAB 240 also the time, so the golden files
    // match only with the clock held at this instant.
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15)));
    TRADuBoleto boleto;
    tresTitulosBanestes(boleto);
    const QByteArray arquivo = remessaBanestes(boleto, c400);
    // The golden file covers each byte. The field checks after it repeat the places where a rule
    // applies, so that a failure names the field and not just a difference.
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/021_biblioteca_CNAB400.rem"), arquivo),
              QString());

    const QString header = registro(arquivo, 1);
    EXPECT_EQ(campo(header, 1, 46), QStringLiteral("01REMESSA01COBRANCA       00123456789         "));
    EXPECT_EQ(campo(header, 77, 100), QStringLiteral("021BANESTES       160326"));
    const QString d1 = registro(arquivo, 2);
    EXPECT_EQ(campo(d1, 1, 28), QStringLiteral("10211222333000181") + QStringLiteral("00123456789"));
    // The number with its two digits, 12345678 and 90, then the fine: its last nine digits are 2
    // percent with two decimals, 000000200.
    EXPECT_EQ(campo(d1, 63, 82), QStringLiteral("12345678901000000200"));
    EXPECT_EQ(campo(d1, 108, 110), QStringLiteral("101"));
    EXPECT_EQ(campo(d1, 140, 150), QStringLiteral("02100501"
                                                  "01N"));
    EXPECT_EQ(campo(d1, 157, 160), QStringLiteral("P610"));
    EXPECT_EQ(campo(d1, 174, 179), QStringLiteral("000000"));
    EXPECT_EQ(campo(d1, 219, 234), QStringLiteral("0100012345678909"));
    // CNAB 400 puts the name and the messages in upper case, accented letters included; CNAB 240
    // keeps the messages as they were typed.
    EXPECT_EQ(campo(d1, 235, 274), u8("JOSÉ DA SILVA").leftJustified(40));
    EXPECT_EQ(campo(d1, 275, 314), QStringLiteral("RUA A100").leftJustified(40));
    EXPECT_EQ(campo(d1, 352, 391), u8("NÃO RECEBER APÓS 30 DIAS").leftJustified(40));
    const QString d2 = registro(arquivo, 3);
    EXPECT_EQ(campo(d2, 63, 72), QStringLiteral("0000001244"));
    // Carteira 01 gives the same 101 here as carteira 13 in the first title.
    EXPECT_EQ(campo(d2, 108, 110), QStringLiteral("101"));
    EXPECT_EQ(campo(d2, 130, 139), QStringLiteral("0000005025"));
    // Accepted title, document date 6 January, instruction 1 written as 01 and followed by 00, and
    // the daily interest of 0.50 in cents at the end.
    EXPECT_EQ(campo(d2, 150, 173), QStringLiteral("A060126"
                                                  "0100"
                                                  "1000000000050"));
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(campo(registro(arquivo, i), 395, 400),
                  QString::number(i).rightJustified(6, QLatin1Char('0')));

    // A CPF beneficiary: its 11 digits filled with zeros on the right, while
    // the payer's CPF has them on the left.
    boleto.Cedente().setTipoInscricao(pFisica);
    boleto.Cedente().setCNPJCPF(QStringLiteral("12345678909"));
    boleto.Cedente().ResponEmissao = tbBancoEmite;
    const QString cpf = registro(remessaBanestes(boleto, c400), 2);
    EXPECT_EQ(campo(cpf, 2, 17), QStringLiteral("0112345678909000"));
    EXPECT_EQ(campo(cpf, 219, 234), QStringLiteral("0100012345678909"));
    // The same columns read 0050101 before: with the bank issuing the slip, the five digits at
    // 143-147 become zeros and the 01 after them becomes 21.
    EXPECT_EQ(campo(cpf, 143, 149), QStringLiteral("0000021"));

    const struct
    {
        // Values that the fixed columns cannot hold must stop the remittance instead of being cut.
        // From 15 January to 1 May are 106 days, three digits where there are two, and
        // 100,000,000.00 needs eleven digits in a ten-digit amount.
        std::function<void(TRADuBoleto &)> mudar;
        const char *trecho;
    } recusas[] = {
        {[](TRADuBoleto &x) { x.Cedente().ResponEmissao = tbBancoPreEmite; }, "pré-emitidos"},
        {[](TRADuBoleto &x) { x.ListadeBoletos()[0].setDataProtesto(QDate(2026, 5, 1)); },
         "106 dias de protesto"},
        {[](TRADuBoleto &x) { x.ListadeBoletos()[1].setValorDocumento(rtl::Currency(100000000.0)); },
         "99.999.999,99"},
    };
    for (const auto &r : recusas) {
        TRADuBoleto x;
        tresTitulosBanestes(x);
        r.mudar(x);
        EXPECT_TRUE(mensagemDe([&] { remessaBanestes(x, c400); }).contains(u8(r.trecho))) << r.trecho;
    }
}

TEST(BanestesRemessa, Cnab240ArquivoEsperadoSegmentosEGrupos)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 3, 16), QTime(8, 30, 15)));
    TRADuBoleto boleto;
    tresTitulosBanestes(boleto);
    const QByteArray arquivo = remessaBanestes(boleto, c240);
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/021_biblioteca_CNAB240.rem"), arquivo),
              QString());

    const QString header = registro(arquivo, 1);
    EXPECT_EQ(campo(header, 18, 32), QStringLiteral("211222333000181"));
    // Zeros for the agency, a blank, then the account in twelve digits followed by two zeros.
    EXPECT_EQ(campo(header, 53, 72), QStringLiteral("00000 00012345678900"));
    // The 1 that marks a remittance, the date 16032026, the time 083015, the file number 000007
    // and the layout version 040, which is LayoutVersaoArquivo.
    EXPECT_EQ(campo(header, 143, 178),
              QStringLiteral("116032026083015000007040") + QStringLiteral("00000REMESSA"));
    EXPECT_EQ(campo(registro(arquivo, 2), 184, 207), QStringLiteral("000000071603202600000000"));
    // Four segments a title, numbered through the batch.
    const QString letras = QStringLiteral("PQRSPQRS");
    // Records 3 to 10, after the file and batch headers. The sequence number does not restart at
    // the second title: its P is 00005.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(campo(registro(arquivo, 3 + i), 9, 17),
                  QString::number(i + 1).rightJustified(5, QLatin1Char('0')) + letras.at(i) +
                      QStringLiteral(" 01"));
    const QString p1 = registro(arquivo, 3);
    EXPECT_EQ(campo(p1, 24, 47), QStringLiteral("0001234567890 1234567890"));
    // The first character comes from the carteira: 3 for the 13 of this title and 1 for the 01 of
    // the next.
    EXPECT_EQ(campo(p1, 58, 62), QStringLiteral("31 22"));
    EXPECT_EQ(campo(p1, 224, 229), QStringLiteral("200009"));
    // Lines 1 and 2 in R, 1 to 3 in S, the rest blank.
    EXPECT_EQ(campo(registro(arquivo, 5), 100, 179), u8("Não receber após 30 dias").leftJustified(40) +
                                                         QStringLiteral("Segunda linha").leftJustified(40));
    EXPECT_EQ(campo(registro(arquivo, 6), 18, 138), QStringLiteral("3") +
                                                        u8("Não receber após 30 dias").leftJustified(40) +
                                                        QStringLiteral("Segunda linha").leftJustified(40) +
                                                        QStringLiteral("Terceira linha").leftJustified(40));
    EXPECT_EQ(campo(registro(arquivo, 6), 139, 218), QString(80, QLatin1Char(' ')));
    const QString p2 = registro(arquivo, 7);
    EXPECT_EQ(campo(p2, 38, 47), QStringLiteral("0000001244"));
    EXPECT_EQ(campo(p2, 58, 58), QStringLiteral("1"));
    // With mora code 3 the date that follows it is zeros, although the title has 16 January in
    // DataMoraJuros.
    EXPECT_EQ(campo(p2, 107, 126), QStringLiteral("99A06012026300000000"));
    EXPECT_EQ(campo(p2, 224, 227), QStringLiteral("1030"));
    // Carteira 13 and 01 in their blocks; the file trailer holds zeros.
    const QString lote = registro(arquivo, 11);
    // Ten records in the batch: eight segments plus its header and trailer. The zeros after it are
    // the count of a group with no titles in this file.
    EXPECT_EQ(campo(lote, 18, 29), QStringLiteral("000010000000"));
    EXPECT_EQ(campo(lote, 76, 98), QStringLiteral("000001") + QStringLiteral("00000000000015000"));
    EXPECT_EQ(campo(lote, 102, 124), QStringLiteral("000001") + QStringLiteral("00000000000005025"));
    EXPECT_EQ(campo(registro(arquivo, 12), 1, 36), QStringLiteral("02199999") + QString(9, QLatin1Char(' ')) +
                                                       QString(18, QLatin1Char('0')) + QLatin1Char(' '));

    // Carteiras 01, 13, 3 and 02: one, two and one.
    TRADuBoleto grupos;
    PrepararBanestes(grupos);
    for (const char *carteira : {"01", "13", "3", "02"})
        tituloBanestes(grupos, QStringLiteral("1")).setCarteira(QLatin1String(carteira));
    // Four titles of four segments make records 3 to 18, so the batch trailer is record 19. It
    // counts 18, the segments plus header and trailer, while QtdRegistrosLote stays at the 16
    // segments.
    const QString trailer = registro(remessaBanestes(grupos, c240), 19);
    // The group at 24-29 holds carteira 02, the one at 76-81 both 13 and 3, and the one at 102-107
    // carteira 01.
    EXPECT_EQ(campo(trailer, 18, 29), QStringLiteral("000018000001"));
    EXPECT_EQ(campo(trailer, 76, 81), QStringLiteral("000002"));
    EXPECT_EQ(campo(trailer, 102, 107), QStringLiteral("000001"));
    EXPECT_EQ(banestes(grupos).QtdRegistrosLote, 16);
}

// ------------------------------------------------------------ printed slip

class TImpressoraBanestes : public TRADuBoletoFCClass
{
  public:
    // Runs the base class's step first, then has the Fortes layout draw from this same object and
    // saves the result under NomeArquivo, so the file name must be set before printing.
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

TEST(BanestesImpresso, BoletoDecodificadoDevolveOCodigo)
{
    TRADuBoleto boleto;
    PrepararBanestes(boleto);
    TRADuTitulo &t = tituloBanestes(boleto, QStringLiteral("12345678"));
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("12345678909");
    // Held until the end of the test, since the folder has the PDF that is copied and decoded
    // below.
    auto pasta = testutil::tempDir();
    TImpressoraBanestes impressora;
    impressora.setRADuBoleto(&boleto);
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("banestes.pdf")));
    const QString pdf = impressora.GerarPDF();
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    // QFile::copy does not overwrite, so a slip left by an earlier run would stay there in place
    // of the new one.
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_banestes.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_banestes.pdf")));
    QString erro;
    // The number, due date and amount are those of the barcode test, so the bars read from the
    // page must give the same 44 digits. The list also requires exactly one barcode in the PDF.
    EXPECT_EQ(CodigosDoPdf(pdf, &erro),
              QStringList{QStringLiteral("02199132700000150001234567800123456789402159")})
        << erro.toStdString();
}

} // namespace
