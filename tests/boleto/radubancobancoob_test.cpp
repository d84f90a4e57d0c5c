// The SICOOB layout (bank 756): the "nosso número" digit, the printed boxes
// and the barcode, the code tables, both return readers (with the checks of
// the beneficiary), the CNAB 400 and CNAB 240 remittance records (golden
// files) and a printed slip read back from the PDF.
#include "radubancobancoob.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancobancoob.h"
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
using namespace radubancobancoob;

namespace {

// The cast is unchecked: static_cast trusts that the active bank class really is a TRADuBancoob.
// Call PrepararBancoob on the boleto first, as the tests here do; with another bank selected,
// using the result is undefined behaviour.
TRADuBancoob &bancoob(TRADuBoleto &boleto)
{
    return static_cast<TRADuBancoob &>(boleto.Banco().BancoClass());
}

// The worked example: carteira 1, nosso número 1, due 10/03/2025, 123.45.
TRADuTitulo &tituloBancoob(TRADuBoleto &boleto, const QString &nossoNumero)
{
    // The title is created inside the boleto's own list, and callers keep a reference to that
    // entry. Reading a return file replaces the list, so don't go on using the reference after a
    // successful LerRetorno on the same boleto.
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QStringLiteral("1"));
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2025, 3, 10));
    t.setValorDocumento(rtl::Currency(123.45));
    return t;
}

// Reads through the general LerRetorno entry point and sets no layout. The same helper serves the
// CNAB 400 and CNAB 240 tests, so the reader is chosen from the lines themselves. Tests that call
// LerRetorno400 or LerRetorno240 directly bypass that choice.
void lerRetornoBancoob(TRADuBoleto &boleto, const QStringList &linhas)
{
    QBuffer b;
    // The data goes in before open because QBuffer ignores setData on a device that is already
    // open; swapping these two lines would hand LerRetorno an empty stream.
    b.setData(ArquivoRetornoBancoob(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// ------------------------------------------------------------ identity and barcode

TEST(Bancoob, IdentidadeEExemploDoCodigoDeBarras)
{
    TRADuBoleto boleto;
    PrepararBancoob(boleto);
    const TRADuBancoClass &l = bancoob(boleto);
    EXPECT_EQ(l.Numero, 756);
    EXPECT_EQ(l.Digito, 0);
    EXPECT_EQ(l.Nome, QStringLiteral("SICOOB"));
    EXPECT_EQ(l.TamanhoMaximoNossoNum, 7);
    EXPECT_EQ(l.TamanhoCarteira, 1);
    EXPECT_EQ(l.TamanhoConta, 12);
    EXPECT_EQ(l.CodigosMoraAceitos, QStringLiteral("0123"));
    EXPECT_EQ(l.LayoutVersaoArquivo, 81);
    EXPECT_EQ(l.LayoutVersaoLote, 40);
    EXPECT_EQ(l.GetLocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do SICOOB"));

    TRADuTitulo &t = tituloBancoob(boleto, QStringLiteral("1"));
    // Seven digits of number, a hyphen and the check digit: "1" is padded to 0000001 and its digit
    // is 8, worked out in DigitoDoNossoNumero below.
    EXPECT_EQ(boleto.Banco().BancoClass().MontarCampoNossoNumero(t), QStringLiteral("0000001-8"));
    EXPECT_EQ(boleto.Banco().BancoClass().MontarCampoCodigoCedente(t), QStringLiteral("0001/12345-6"));
    // The 25 digits read as carteira 1, agency 0001, then 01, the code 123456 padded to seven
    // digits as 0123456, the number with its digit in eight positions 00000018, and the parcela
    // 001. The sizes 1+4+2+7+8+3 must add up to 25, or everything after a changed part shifts.
    EXPECT_EQ(bancoob(boleto).MontarCampoLivre(t), QStringLiteral("1000101012345600000018001"));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // The parts are bank 756, currency 9, check digit 3, due factor 1016, the amount 0000012345 in
    // cents, then the 25 digits of the free field. The factor restarted at 1000 on 22/02/2025, and
    // 10/03/2025 is 16 days later, hence 1016.
    EXPECT_EQ(codigo, QStringLiteral("75693101600000123451000101012345600000018001"));
    const QString linha = boleto.Banco().MontarLinhaDigitavel(codigo, t);
    // The expected values above are literals; these two calls check the same strings again under
    // the general FEBRABAN rules. An empty string means no difference was found. The amount is
    // passed in cents.
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 756, t.Vencimento(), 12345), QString());
    EXPECT_EQ(febraban::ConferirLinhaDigitavel(linha, codigo), QString());
}

// The digit is a modulus 11 over 21 digits: 4 of agency, 10 of code and 7 of number, with weights
// 3, 1, 9, 7 repeated from the left. For the worked example the agency gives 7, the code 81 and
// the number 3, so 91. The remainder is 3 and the digit is 11 - 3 = 8. Remainders 0 and 1 give
// digit 0.
TEST(Bancoob, DigitoDoNossoNumero)
{
    struct Caso
    {
        const char *Agencia;
        const char *Codigo;
        const char *Numero;
        int Digito;
    };
    // The rows cover both remainders that give 0, and both ways of fitting an input to its width:
    // short ones get zeros on the left, long ones keep their first digits. With agency 12345 cut
    // to 1234 the sum is 60 + 81 + 3 = 144, remainder 1, digit 0.
    const Caso casos[] = {
        {"0001", "123456", "0000001", 8},      // the worked example: sum 91, remainder 3
        {"0000", "0000000000", "0000000", 0},  // sum 0
        {"0001", "123456", "0000004", 0},      // sum 100, remainder 1
        {"0001", "123456", "0000015", 0},      // sum 110, remainder 0
        {"0001", "123456", "0000002", 5},      // sum 94
        {"12345", "123456", "0000001", 0},     // the agency enters as 1234...
        {"1234", "123456", "0000001", 0},      // ...as here
        {"0001", "12345678901", "0000002", 2}, // a longer code enters as its first 10...
        {"0001", "1234567890", "0000002", 2},  // ...as here
        {"3069", "12345678", "1", 5},          // the program's example: 3069 0012345678 0000001, sum 281
        {"0001", "123456", " 1 ", 8},          // blanks around the number are dropped
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TRADuBancoob::DigitoNossoNumero(QLatin1String(c.Agencia), QLatin1String(c.Codigo),
                                                  QLatin1String(c.Numero)),
                  c.Digito)
            << c.Agencia << " " << c.Codigo << " " << c.Numero;

    // A hyphen in the code names the part instead of a bare conversion error.
    EXPECT_EQ(
        mensagemDe([] {
            // The code is padded to its ten positions before its characters are checked, which is
            // why the message quotes "00012345-6" and not the "12345-6" passed in.
            TRADuBancoob::DigitoNossoNumero(QStringLiteral("0001"), QStringLiteral("12345-6"),
                                            QStringLiteral("1"));
        }),
        u8("Dígito do nosso número do SICOOB: o código do beneficiário \"00012345-6\" tem caracteres que "
           "não são dígitos!"));
}

// Follows the parcela and the carteira into the barcode, and shows that the printed boxes do not
// apply the checks the barcode does.
TEST(Bancoob, ParcelaCarteiraECodigoVazio)
{
    TRADuBoleto boleto;
    PrepararBancoob(boleto);
    TRADuTitulo &t = tituloBancoob(boleto, QStringLiteral("1"));
    // The parcela fills the last three digits of the barcode. Values below 1 count as the first
    // parcela, so 0 and -3 print as 001, while 12 prints as 012.
    for (const auto &[parcela, texto] : {std::pair{0, "001"}, {-3, "001"}, {1, "001"}, {12, "012"}}) {
        t.setParcela(parcela);
        const QString codigo = boleto.Banco().MontarCodigoBarras(t);
        EXPECT_EQ(codigo.right(3), QLatin1String(texto)) << parcela;
        // The parcela is part of the free field, so a change to it also changes the general check
        // digit; the whole code is checked again for each value.
        EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 756, t.Vencimento(), 12345), QString());
    }
    t.setCarteira(QStringLiteral("3"));
    // Index 19 is position 20, the first digit of the free field, where the carteira stands.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(19, 1), QStringLiteral("3"));
    t.setCarteira(QStringLiteral("2"));
    // Carteira 2 is refused while the barcode is built, not in setCarteira, so a title can hold it
    // until then.
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }),
              u8("Carteira Inválida.\r\nUtilize \"1\" ou \"3\"."));
    // The title still has carteira 2 here. The box for the number is built without checking the
    // carteira, and the digit is still 8 because the carteira does not enter its sum.
    EXPECT_EQ(boleto.Banco().BancoClass().MontarCampoNossoNumero(t), QStringLiteral("0000001-8"));
    boleto.Cedente().CodigoCedente.clear();
    // The last digit of the code is split off behind the hyphen, as 123456 became 12345-6. An
    // empty code leaves both sides of the hyphen blank and raises no error.
    EXPECT_EQ(boleto.Banco().BancoClass().MontarCampoCodigoCedente(t), QStringLiteral("0001/-"));
}

// ------------------------------------------------------------------- code tables

TEST(Bancoob, TabelasDeCodigos)
{
    TRADuBoleto boleto;
    PrepararBancoob(boleto);
    const TRADuBancoClass &l = bancoob(boleto);
    // Codes with no type of their own, such as 0 and 16, become toRetornoOutrasOcorrencias, so a
    // file with an unfamiliar code can still be read.
    EXPECT_EQ(l.CodOcorrenciaToTipo(16), toRetornoOutrasOcorrencias);
    EXPECT_EQ(l.CodOcorrenciaToTipo(0), toRetornoOutrasOcorrencias);
    EXPECT_EQ(l.CodOcorrenciaToTipo(99), toRetornoRegistroRecusado);
    EXPECT_EQ(l.CodOcorrenciaToTipo(21), toRetornoRecebimentoInstrucaoProtestar);
    EXPECT_EQ(l.CodOcorrenciaToTipo(43), toRetornoRecebimentoInstrucaoAlterarTipoCobranca);
    EXPECT_EQ(l.CodOcorrenciaToTipo(98), toRetornoProtestado);

    // The two directions are not inverses. Code 98 reads as toRetornoProtestado, but that type
    // goes back to "02", while "98" is what toRetornoDebitoCustasAntecipadas gives. Don't test one
    // table by passing its result through the other.
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoRegistroConfirmado), QStringLiteral("02"));
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoDebitoCustasAntecipadas), QStringLiteral("98"));
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoProtestado), QStringLiteral("02"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoRegistroConfirmado), u8("02-CONFIRMAÇÃO ENTRADA TÍTULO"));
    // The description follows the code the type maps to, so this type shows the text of 02. The
    // two types checked next give an empty description instead, which a caller has to be ready to
    // show.
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoRecebimentoInstrucaoConcederDesconto),
              u8("02-CONFIRMAÇÃO ENTRADA TÍTULO"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoBaixaTransferenciaParaDesconto), QString());
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoLiquidadoAposBaixaOuNaoRegistro), QString());
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoConfInstrucaoTransferenciaCarteira),
              u8("48-CONFIRMAÇÃO INSTR. TRANSFERENCIA DE CARTEIRA"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoDespesasSustacaoProtesto),
              u8("97-DESPESAS DE SUSTAÇÃO DE PROTESTO"));

    // Remittance commands have a separate table from return occurrences: 2 means a write-off here,
    // but a confirmed entry in a return file.
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(1), toRemessaRegistrar);
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(2), toRemessaBaixar);
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(31), toRemessaOutrasOcorrencias);
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(34), toRemessaBaixaPagtoDiretoCedente);

    // A reason code has a meaning only together with the occurrence type, so each row carries
    // both. Code 37, for instance, is about the protest code for a confirmed entry and about
    // payment by telephone for a simple write-off.
    struct Motivo
    {
        TRADuTipoOcorrencia Tipo;
        int Codigo;
        const char *Texto;
    };
    // A code absent from the list of its type gives its number and "Outros Motivos", as with 90;
    // code 0 gives the words without a number. The last two types have no list of reasons, so
    // their text is empty even for code 1.
    const Motivo motivos[] = {
        {toRetornoRegistroConfirmado, 0, "Outros Motivos"},
        {toRetornoRegistroConfirmado, 90, "90 - Outros Motivos"},
        {toRetornoRegistroConfirmado, 37, "ódigo para Protesto Inválido"},
        {toRetornoRegistroRecusado, 105, "Registro Rejeitado – Título já Liquidado"},
        {toRetornoInstrucaoRejeitada, 205, "Valor Mínimo/Percentual Inválido"},
        {toRetornoAlteracaoDadosRejeitados, 150, "150 - Outros Motivos"},
        {toRetornoLiquidado, 16, "16 - Outros Motivos"},
        {toRetornoLiquidado, 1, "Por Saldo"},
        {toRetornoBaixaSimples, 37, "Liquidado por meio de Central de Atendimento (Telefone)"},
        {toRetornoTransferenciaCarteira, 15, "Título Excluído"},
        {toRetornoDebitoTarifas, 20, "Tarifa Sobre Emissão de Boleto de Pagamento Pré-Emitido pelo Banco"},
        {toRetornoDebitoTarifas, 21, "21 - Outros Motivos"},
        {toRetornoOutrasOcorrencias, 1, ""},
        {toRetornoTituloEmSer, 1, ""},
    };
    for (const Motivo &m : motivos)
        EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(m.Tipo, m.Codigo), u8(m.Texto)) << m.Codigo;
}

// ------------------------------------------------------------------ return files

TEST(BancoobRetorno, Cnab400TitulosEDataDeCredito)
{
    TRADuBoleto boleto;
    PrepararBancoob(boleto);
    // A title put in the list before reading. The count of 2 below, for a file with two details,
    // shows that the reader replaces the list and does not append to it.
    boleto.CriarTituloNaLista();
    lerRetornoBancoob(boleto,
                      {HeaderBancoob400(), DetalheBancoob400(QStringLiteral("0000123"), QStringLiteral("06")),
                       DetalheBancoob400(QStringLiteral("0000124"), QStringLiteral("02"),
                                         {{dr4DataCredito, QStringLiteral("000000")},
                                          {dr4Carteira, QStringLiteral("003")}}),
                       TrailerBancoob400()});
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    // The credit date of the whole file and that of a title are separate fields: the 16th here,
    // the 17th in the first title.
    EXPECT_EQ(boleto.DataCreditoLanc.date(), QDate(2026, 3, 16));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TRADuTitulo &a = boleto.ListadeBoletos()[0];
    // 63-66 ("9999") are not part of the number.
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("0000123"));
    // SeuNumero keeps the blanks that fill its 25 positions, so trim it before comparing. The CNAB
    // 240 reader does the reverse: it trims SeuNumero and leaves NumeroDocumento padded to 15.
    EXPECT_EQ(a.SeuNumero, QStringLiteral("NF-0000123").leftJustified(25));
    EXPECT_EQ(a.NumeroDocumento, QStringLiteral("DOC0000123"));
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(a.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(a.ValorDocumento(), rtl::Currency(123.45));
    // The amount received includes the interest: 123.45 + 2.10 = 125.55. The charge of 2.50 is
    // kept apart and not subtracted.
    EXPECT_EQ(a.ValorRecebido, rtl::Currency(125.55));
    EXPECT_DOUBLE_EQ(a.ValorMoraJuros, 2.10);
    EXPECT_EQ(a.ValorDespesaCobranca, rtl::Currency(2.5));
    EXPECT_EQ(a.Carteira(), QStringLiteral("1"));
    EXPECT_EQ(a.DataCredito, QDate(2026, 3, 17));
    EXPECT_TRUE(a.MotivoRejeicaoComando.isEmpty());
    const TRADuTitulo &b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, toRetornoRegistroConfirmado);
    // A credit date of six zeros gives an invalid QDate, which is how a title without a credit is
    // told apart. The carteira "003" of the same record is reduced to "3".
    EXPECT_FALSE(b.DataCredito.isValid());
    EXPECT_EQ(b.Carteira(), QStringLiteral("3"));
    // The beneficiary stays as configured.
    EXPECT_EQ(boleto.Cedente().CodigoCedente, QStringLiteral("123456"));

    // Header and trailer alone: no title.
    lerRetornoBancoob(boleto, {HeaderBancoob400(), TrailerBancoob400()});
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

TEST(BancoobRetorno, Cnab400OutroBeneficiarioOuArquivoIncompleto)
{
    struct Caso
    {
        int Fonte;
        const char *Valor;
    };
    // Each pass changes one field of an otherwise matching detail, so the refusal can come from
    // that field alone: the document, the agency or the account.
    for (const Caso &c :
         {Caso{dr4CNPJCPF, "11444777000161"}, Caso{dr4Agencia, "0002"}, Caso{dr4Conta, "00054321"}}) {
        TRADuBoleto boleto;
        PrepararBancoob(boleto);
        boleto.CriarTituloNaLista();
        const QString erro = mensagemDe([&] {
            // Called directly on the bank class, with no stream, so the exception comes from the
            // SICOOB reader itself.
            bancoob(boleto).LerRetorno400({HeaderBancoob400(),
                                           DetalheBancoob400(QStringLiteral("0000123"), QStringLiteral("06"),
                                                             {{c.Fonte, QLatin1String(c.Valor)}}),
                                           TrailerBancoob400()});
        });
        EXPECT_TRUE(erro.contains(QString::fromUtf8("do arquivo não corresponde")))
            << c.Valor << " " << erro.toStdString();
        // Nothing settled: the list is as it was.
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 1) << c.Valor;
    }

    TRADuBoleto boleto;
    PrepararBancoob(boleto);
    boleto.NomeArqRetorno = QStringLiteral("ret.txt");
    // A header with nothing after it is too short to be a return file. It gets the same message as
    // the next case, whose literal at the start of the header is altered.
    EXPECT_EQ(mensagemDe([&] { bancoob(boleto).LerRetorno400({HeaderBancoob400()}); }),
              u8("ret.txtnão é um arquivo de retorno do SICOOB"));
    EXPECT_EQ(mensagemDe([&] {
                  bancoob(boleto).LerRetorno400(
                      {HeaderBancoob400(QStringLiteral("02RETORNX")),
                       DetalheBancoob400(QStringLiteral("1"), QStringLiteral("06"))});
              }),
              u8("ret.txtnão é um arquivo de retorno do SICOOB"));

    // With LeCedenteRetorno the beneficiary comes from the file.
    TRADuBoleto outro;
    PrepararBancoob(outro);
    // The flag turns the comparison into a copy: agency, document and name that would be refused
    // above now overwrite the configured beneficiary.
    outro.LeCedenteRetorno = true;
    lerRetornoBancoob(outro, {HeaderBancoob400(),
                              DetalheBancoob400(QStringLiteral("0000123"), QStringLiteral("06"),
                                                {{dr4TipoInscricao, QStringLiteral("11")},
                                                 {dr4CNPJCPF, QStringLiteral("   12345678909")},
                                                 {dr4Agencia, QStringLiteral("3069")},
                                                 {dr4Conta, QStringLiteral("00098765")}}),
                              TrailerBancoob400()});
    const TRADuCedente &c = outro.Cedente();
    // In this format the code does not come from the account, which was set to 00098765 above. In
    // CNAB 240 it is built from the account and its digit, so the two readers fill CodigoCedente
    // differently.
    EXPECT_EQ(c.CodigoCedente, QStringLiteral("00123456"));
    EXPECT_EQ(c.Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
    EXPECT_EQ(c.Agencia(), QStringLiteral("3069"));
    // Type 11 in the detail gives a person; the CPF comes with three blanks in front to fill its
    // 14 positions, and they are dropped.
    EXPECT_EQ(c.TipoInscricao(), pFisica);
    EXPECT_EQ(cnab::SomenteDigitos(c.CNPJCPF()), QStringLiteral("12345678909"));
    EXPECT_EQ(outro.ListadeBoletos().Count(), 1);
}

// Each T segment opens a title, and the U and W segments after it complete that same title, so
// their order in the file matters. Three T segments give three titles, although seven segments are
// read.
TEST(BancoobRetorno, Cnab240SegmentosMotivosELiquidacao)
{
    TRADuBoleto boleto;
    PrepararBancoob(boleto);
    lerRetornoBancoob(
        boleto, {HeaderBancoob240(), LoteBancoob240(),
                 SegmentoTBancoob240(1, QStringLiteral("0000123"), QStringLiteral("06"),
                                     QStringLiteral("0102030000")),
                 SegmentoUBancoob240(2),
                 SegmentoTBancoob240(
                     3, QStringLiteral("0000124"), QStringLiteral("03"), QStringLiteral("0000000000"),
                     {{tr2Pessoa, QStringLiteral("2")}, {tr2Documento, QStringLiteral("11222333000181")}}),
                 // No credit date (146-153) for the refusal.
                 QString(SegmentoUBancoob240(4)).replace(145, 8, QStringLiteral("00000000")),
                 SegmentoWBancoob240(5, QStringLiteral("03"), QStringLiteral("37")),
                 SegmentoTBancoob240(6, QStringLiteral("0000125"), QStringLiteral("02"), QString(),
                                     {{tr2Pessoa, QStringLiteral("X")}}),
                 SegmentoUBancoob240(7), LinhaDePosicoes(240, {{1, QStringLiteral("75600015")}}),
                 TrailerBancoob240()});
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    // In this layout the file's credit date is the 17th, the same day as the first title's, unlike
    // the 16th in the CNAB 400 test. The title without a credit date does not blank it.
    EXPECT_EQ(boleto.DataCreditoLanc.date(), QDate(2026, 3, 17));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

    const TRADuTitulo &a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("0000123"));
    EXPECT_EQ(a.SeuNumero, QStringLiteral("NF-0000123"));
    EXPECT_EQ(a.NumeroDocumento, QStringLiteral("DOC0000123").leftJustified(15));
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(a.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(a.Carteira(), QStringLiteral("1"));
    EXPECT_EQ(a.CodigoLiquidacao, QStringLiteral("01"));
    // The reasons arrive as ten digits read in pairs: 0102030000 gives 01, 02 and 03, and the two
    // pairs of zeros are dropped. CodigoLiquidacao above equals the first pair and is empty when
    // the digits are all zeros. The descriptions stay in step with the codes, index by index.
    EXPECT_EQ(a.MotivoRejeicaoComando, (QStringList{"01", "02", "03"}));
    EXPECT_EQ(
        a.DescricaoMotivoRejeicaoComando,
        (QStringList{u8("Por Saldo"), u8("Por Conta"), u8("Liquidação no Guichê de Caixa em Dinheiro")}));
    EXPECT_EQ(a.Sacado->Pessoa, pFisica);
    EXPECT_EQ(a.Sacado->CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(a.Sacado->NomeSacado, QStringLiteral("JOSE DA SILVA"));
    EXPECT_EQ(a.ValorDespesaCobranca, rtl::Currency(2.5));
    // From the U after it.
    EXPECT_EQ(a.ValorPago, rtl::Currency(125.55));
    EXPECT_EQ(a.ValorRecebido, rtl::Currency(125.55));
    EXPECT_DOUBLE_EQ(a.ValorMoraJuros, 2.10);
    EXPECT_EQ(a.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(a.DataCredito, QDate(2026, 3, 17));

    const TRADuTitulo &b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    EXPECT_EQ(b.CodigoLiquidacao, QString());
    EXPECT_EQ(b.Sacado->Pessoa, pJuridica);
    EXPECT_EQ(b.Sacado->CNPJCPF, QStringLiteral("11222333000181"));
    // Ten zeros: no reason from T; the W's reason as read, with its text.
    EXPECT_EQ(b.MotivoRejeicaoComando, QStringList{QStringLiteral("37")});
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, QStringList{u8("ódigo para Protesto Inválido")});
    EXPECT_FALSE(b.DataCredito.isValid());

    // A payer type of "X" is not an error; it falls to pOutras and the reading goes on.
    EXPECT_EQ(boleto.ListadeBoletos()[2].Sacado->Pessoa, pOutras);
    // Without LeCedenteRetorno a numeric account keeps its value (its leading
    // zeros come back through the setter).
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("000000012345"));

    // An account the setter keeps as typed (not a number) loses its leading
    // zeros all the same.
    TRADuBoleto hifen;
    PrepararBancoob(hifen);
    hifen.Cedente().setConta(QStringLiteral("0012-345"));
    lerRetornoBancoob(hifen, {HeaderBancoob240(), LoteBancoob240(), TrailerBancoob240()});
    EXPECT_EQ(hifen.Cedente().Conta(), QStringLiteral("12-345"));
}

TEST(BancoobRetorno, Cnab240OutroBeneficiarioWInvalidoELeCedente)
{
    struct Caso
    {
        QString Header;
        QString Lote;
        const char *Mensagem;
    };
    // Each row spoils one field. The agency has five positions in the file and four in the
    // configuration, yet 00001 matches 0001. An agency with a letter is reported as a mismatch,
    // not as a failed conversion.
    const Caso casos[] = {
        {HeaderBancoob240(), LoteBancoob240({{lr2CNPJCPF, QStringLiteral("011444777000161")}}),
         "CNPJ\\CPF do arquivo inválido"},
        {HeaderBancoob240(QStringLiteral("756"), {{hr2Agencia, QStringLiteral("00002")}}), LoteBancoob240(),
         "Agencia do arquivo 00002 inválida, config 0001"},
        {HeaderBancoob240(QStringLiteral("756"), {{hr2Agencia, QStringLiteral("0A001")}}), LoteBancoob240(),
         "Agencia do arquivo 0A001 inválida, config 0001"},
        {HeaderBancoob240(QStringLiteral("756"), {{hr2Conta, QStringLiteral("000000054321")}}),
         LoteBancoob240(), "Conta do arquivo 000000054321 inválida, config 0000000123456"},
        {HeaderBancoob240(QStringLiteral("756"), {{hr2ContaDigito, QStringLiteral("7")}}), LoteBancoob240(),
         "Conta do arquivo 000000012345 inválida, config 0000000123456"},
        {HeaderBancoob240(QStringLiteral("341")), LoteBancoob240(),
         "ret.txtnão é um arquivo de retorno do SICOOB"},
    };
    for (const Caso &c : casos) {
        TRADuBoleto boleto;
        PrepararBancoob(boleto);
        boleto.NomeArqRetorno = QStringLiteral("ret.txt");
        boleto.CriarTituloNaLista();
        EXPECT_EQ(mensagemDe([&] {
                      bancoob(boleto).LerRetorno240(
                          {c.Header, c.Lote,
                           SegmentoTBancoob240(1, QStringLiteral("0000123"), QStringLiteral("06")),
                           TrailerBancoob240()});
                  }),
                  u8(c.Mensagem));
        // As in CNAB 400, a refused file leaves the title that was in the list before the call.
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 1) << c.Mensagem;
    }

    // One line: the wrong-file message, never an index error.
    TRADuBoleto boleto;
    PrepararBancoob(boleto);
    boleto.NomeArqRetorno = QStringLiteral("ret.txt");
    EXPECT_EQ(mensagemDe([&] { bancoob(boleto).LerRetorno240({HeaderBancoob240()}); }),
              u8("ret.txtnão é um arquivo de retorno do SICOOB"));

    // A W reason that is not a number stops, naming the line; the first title stays.
    const QString erro = mensagemDe([&] {
        bancoob(boleto).LerRetorno240(
            {HeaderBancoob240(), LoteBancoob240(),
             SegmentoTBancoob240(1, QStringLiteral("0000123"), QStringLiteral("03")),
             SegmentoWBancoob240(2, QStringLiteral("03"), QStringLiteral("A7")), TrailerBancoob240()});
    });
    EXPECT_EQ(erro, u8("'A7' não é um número inteiro válido (linha 4 do arquivo de retorno)"));
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 1);

    // With LeCedenteRetorno: the beneficiary from the file; agency 01234 as 1234,
    // the code is the account with its digit, the account without leading zeros.
    TRADuBoleto outro;
    PrepararBancoob(outro);
    outro.LeCedenteRetorno = true;
    bancoob(outro).LerRetorno240(
        {HeaderBancoob240(QStringLiteral("756"), {{hr2Agencia, QStringLiteral("01234")},
                                                  {hr2Conta, QStringLiteral("000000098765")},
                                                  {hr2ContaDigito, QStringLiteral("4")}}),
         LoteBancoob240(
             {{lr2TipoInscricao, QStringLiteral("1")}, {lr2CNPJCPF, QStringLiteral("000012345678909")}}),
         TrailerBancoob240()});
    const TRADuCedente &c = outro.Cedente();
    EXPECT_EQ(c.TipoInscricao(), pFisica);
    EXPECT_EQ(cnab::SomenteDigitos(c.CNPJCPF()), QStringLiteral("12345678909"));
    EXPECT_EQ(c.Agencia(), QStringLiteral("1234"));
    EXPECT_EQ(c.AgenciaDigito, QStringLiteral("0"));
    // The 12 digits of the account followed by its digit: 000000098765 and 4. The leading zeros
    // stay in the code.
    EXPECT_EQ(c.CodigoCedente, QStringLiteral("0000000987654"));
    // The reader strips the leading zeros to 98765 and the setter pads the number back to 12
    // positions.
    EXPECT_EQ(c.Conta(), QStringLiteral("000000098765"));
    EXPECT_EQ(c.ContaDigito, QStringLiteral("4"));
    EXPECT_EQ(c.Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
}

// ------------------------------------------------------------ remittance records

TRADuTitulo &tituloRemessa(TRADuBoleto &boleto, const QString &numero, double valor)
{
    // Base title for the remittance tests. The CPF and the CEP carry punctuation and the names
    // carry accents on purpose: the records below must show bare digits and one character per
    // position. "NF" plus the number is also how an error message names the title.
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QStringLiteral("1"));
    t.setNossoNumero(numero);
    t.NumeroDocumento = QStringLiteral("NF") + numero;
    t.SeuNumero = QStringLiteral("SN") + numero;
    t.setVencimento(QDate(2026, 4, 30));
    t.DataDocumento = QDate(2026, 3, 16);
    t.setValorDocumento(rtl::Currency(valor));
    t.Sacado->Pessoa = pFisica;
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("123.456.789-09");
    t.Sacado->Endereco->Logradouro = QStringLiteral("Rua das Flores");
    t.Sacado->Endereco->Numero = QStringLiteral("100");
    t.Sacado->Endereco->Complemento = QStringLiteral("Sala 2");
    t.Sacado->Endereco->Bairro = QStringLiteral("Centro");
    t.Sacado->Endereco->Cidade = u8("São Paulo");
    t.Sacado->Endereco->UF = QStringLiteral("SP");
    t.Sacado->Endereco->CEP = QStringLiteral("01310-100");
    return t;
}

// Writes the remittance to memory and returns its bytes. The layout field selects the format, and
// numero is the file number that ends up in the header. Calling it twice on the same boleto writes
// the file again from the same titles.
QByteArray remessa(TRADuBoleto &boleto, TRADuLayoutRemessa layout, int numero = 12)
{
    boleto.LayoutRemessa = layout;
    boleto.NomeArqRemessa = QStringLiteral("sicoob.rem");
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    boleto.GerarRemessaStream(numero, b);
    return b.data();
}

QStringList linhasDe(const QByteArray &bytes)
{
    // Windows-1252 has one byte per character, so an index in the decoded string is a position in
    // the record even where there are accents. UTF-8 would shift the positions after each accented
    // letter.
    QStringList l = rtl::fromCp1252(bytes).split(QStringLiteral("\r\n"));
    // The last record must end in a line break too: splitting then leaves one empty string at the
    // end, which is removed here so that the size is the number of records.
    EXPECT_EQ(l.takeLast(), QString());
    return l;
}

// Positions are 1-based and both ends are included, as in bank layouts: pos(l, 1, 19) becomes
// mid(0, 19).
QString pos(const QString &linha, int de, int ate)
{
    return linha.mid(de - 1, ate - de + 1);
}

class BancoobRemessaTest : public ::testing::Test
{
  protected:
    // Fixes the clock for the length of each test, since the headers carry the time of writing.
    // The golden files contain 16/03/2026 14:05:09 and would stop matching with the real time.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

TEST_F(BancoobRemessaTest, Cnab400ArquivoEsperadoEPosicoes)
{
    // A CPF beneficiary, three titles: DMI as itself, a two-line message,
    // interest and fine with four decimals, a write-off command.
    TRADuBoleto boleto;
    PrepararBancoob(boleto);
    boleto.Cedente().setTipoInscricao(pFisica);
    boleto.Cedente().setCNPJCPF(QStringLiteral("12345678909"));
    TRADuTitulo &a = tituloRemessa(boleto, QStringLiteral("1"), 100.0);
    // The blanks around each line test the trimming: the record holds the two lines joined as
    // "ABCDEF" in 40 positions.
    a.Mensagem = QStringList{QStringLiteral("ABC "), QStringLiteral(" DEF")};
    a.ValorMoraJuros = 2.5;
    a.PercentualMulta = 2;
    a.Aceite = atSim;
    a.Instrucao1 = QStringLiteral("1");
    TRADuTitulo &b = tituloRemessa(boleto, QStringLiteral("2"), 50.25);
    b.EspecieDoc = QStringLiteral("DMI");
    b.setParcela(3);
    b.setDataProtesto(QDate(2026, 5, 10));
    b.ValorDesconto = rtl::Currency(5.0);
    b.DataDesconto = QDate(2026, 4, 25);
    b.Sacado->Pessoa = pJuridica;
    b.Sacado->CNPJCPF = QStringLiteral("11222333000181");
    TRADuTitulo &c = tituloRemessa(boleto, QStringLiteral("3"), 10.0);
    c.OcorrenciaOriginal.Tipo = toRemessaBaixar;
    c.EspecieDoc = QStringLiteral("NP");

    const QByteArray bytes = remessa(boleto, c400);
    // The golden file compares every byte; the checks after it name single fields, so that a
    // difference can be traced to its position. An empty result means the bytes are equal.
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/756_biblioteca_CNAB400.rem"), bytes),
              QString());
    const QStringList l = linhasDe(bytes);
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(pos(l[0], 1, 19), u8("01REMESSA01COBRANÇA"));
    // Agency 0001, its digit 9 and the code in nine positions, 000123456. The details repeat the
    // same 14 characters in 18-31.
    EXPECT_EQ(pos(l[0], 27, 40), QStringLiteral("00019000123456"));
    EXPECT_EQ(pos(l[0], 77, 107), QStringLiteral("756BANCOOBCED     1603260000012"));
    EXPECT_EQ(pos(l[0], 395, 400), QStringLiteral("000001"));
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(pos(l[i], 395, 400).toInt(), i + 1);
    // The beneficiary's CPF is filled with blanks on the left to 14 positions, while the payer's
    // CPF in 221-234 is filled with zeros. The two fields can't share one padding routine.
    EXPECT_EQ(pos(l[1], 2, 17), QStringLiteral("01   12345678909"));
    EXPECT_EQ(pos(l[1], 18, 31), QStringLiteral("00019000123456"));
    // Twelve positions with the number and its digit, 000000000018, then two with the parcela, 01.
    // A title whose parcela was not set goes out as the first.
    EXPECT_EQ(pos(l[1], 63, 76), QStringLiteral("00000000001801"));
    EXPECT_EQ(pos(l[1], 106, 110), QStringLiteral("20101"));
    // Two positions of document type and one of acceptance: 01 and 1 for this title, DM and 0 for
    // the second.
    EXPECT_EQ(pos(l[1], 148, 150), QStringLiteral("011"));
    // Instruction 01, a second instruction 00, interest 025000 for 2.5 and fine 020000 for 2, each
    // with four decimals, then a 2. CNAB 240 writes the same fine with two decimals.
    EXPECT_EQ(pos(l[1], 157, 173), QStringLiteral("01000250000200002"));
    EXPECT_EQ(pos(l[1], 219, 234), QStringLiteral("0100012345678909"));
    // Only a to z are put in capitals.
    EXPECT_EQ(pos(l[1], 235, 274), u8("JOSé DA SILVA").leftJustified(40));
    EXPECT_EQ(pos(l[1], 352, 394), QStringLiteral("ABCDEF").leftJustified(40) + QStringLiteral("00 "));
    EXPECT_EQ(pos(l[2], 75, 76), QStringLiteral("03"));
    EXPECT_EQ(pos(l[2], 148, 150), QStringLiteral("DM0"));
    EXPECT_EQ(pos(l[2], 174, 192), QStringLiteral("2504260000000000500"));
    EXPECT_EQ(pos(l[2], 219, 220), QStringLiteral("02"));
    // The protest date is sent as days after the due date: from 30/04 to 10/05/2026 is 10. The
    // first title has no protest and carries 00.
    EXPECT_EQ(pos(l[2], 392, 393), QStringLiteral("10"));
    EXPECT_EQ(pos(l[3], 109, 110), QStringLiteral("02"));
    EXPECT_EQ(pos(l[3], 148, 149), QStringLiteral("02"));
    // The trailer takes part in the sequence: with a header and three details before it, it is
    // record 5.
    EXPECT_EQ(l[4], QStringLiteral("9") + QString(393, QLatin1Char(' ')) + QStringLiteral("000005"));

    // An empty carteira stops the file.
    c.setCarteira(QString());
    EXPECT_EQ(mensagemDe([&] { remessa(boleto, c400); }), u8("Carteira Inválida.\r\n"));
}

TEST_F(BancoobRemessaTest, Cnab240ArquivoEsperadoSegmentosETrailers)
{
    TRADuBoleto boleto;
    PrepararBancoob(boleto);
    TRADuTitulo &a = tituloRemessa(boleto, QStringLiteral("1"), 100.0);
    a.ValorMoraJuros = 0.33;
    a.DataMoraJuros = QDate(2026, 5, 1);
    a.PercentualMulta = 2;
    a.DataMulta = QDate(2026, 5, 1);
    a.Mensagem =
        QStringList{QStringLiteral("Linha um"), QStringLiteral("Linha dois"), QStringLiteral("Linha tres")};
    a.setDataProtesto(QDate(2026, 5, 10));
    TRADuTitulo &b = tituloRemessa(boleto, QStringLiteral("2"), 50.25);
    b.Sacado->Pessoa = pJuridica; // an 11-digit document makes it a person
    b.CodigoNegativacao = 4;
    b.setDataNegativacao(QDate(2026, 5, 15));
    b.EspecieDoc = QStringLiteral("DMI");
    b.Aceite = atSim;

    const QByteArray bytes = remessa(boleto, c240, 7);
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/756_biblioteca_CNAB240.rem"), bytes),
              QString());
    const QStringList l = linhasDe(bytes);
    // A header for the file and one for the lot, four segments for each of the two titles, and the
    // two trailers: 2 + 8 + 2 = 12.
    ASSERT_EQ(l.size(), 12);
    EXPECT_EQ(pos(l[0], 18, 52), QStringLiteral("211222333000181123456").leftJustified(35));
    EXPECT_EQ(pos(l[0], 53, 72), QStringLiteral("00001900000001234560"));
    // Remittance code 1, date 16032026, time 140509, file number 000007 and layout version 081,
    // the version the bank class declares as 81.
    EXPECT_EQ(pos(l[0], 143, 166), QStringLiteral("116032026140509000007081"));
    EXPECT_EQ(pos(l[1], 14, 16), QStringLiteral("040"));
    EXPECT_EQ(pos(l[1], 184, 207), QStringLiteral("0000000716032026") + QStringLiteral("00000000"));
    for (int i = 0; i < 8; ++i) {
        // The record number runs on through the lot: the second title starts at 5, not at 1. The
        // segments go out in the fixed order P, Q, R, S for each title.
        EXPECT_EQ(pos(l[2 + i], 9, 13).toInt(), i + 1);
        EXPECT_EQ(pos(l[2 + i], 14, 14), QString(QLatin1Char("PQRS"[i % 4])));
        EXPECT_EQ(pos(l[2 + i], 16, 17), QStringLiteral("01"));
    }
    const QString &p = l[2];
    EXPECT_EQ(pos(p, 38, 62), QStringLiteral("000000001801014     10 22"));
    // Interest as code 1, its start date and 15 digits of value in cents: 0.33 becomes 33.
    EXPECT_EQ(pos(p, 118, 141), QStringLiteral("101052026000000000000033"));
    // Protest code 1 followed by the days, 10. The second title uses the same three positions for
    // the credit bureau, so a title sends one of the two here.
    EXPECT_EQ(pos(p, 221, 223), QStringLiteral("110"));
    EXPECT_EQ(pos(p, 228, 240), QStringLiteral("090000000001 "));
    EXPECT_EQ(pos(l[3], 18, 33), QStringLiteral("1000012345678909"));
    EXPECT_EQ(pos(l[3], 74, 113), QStringLiteral("Rua das Flores 100 Sala 2").leftJustified(40));
    EXPECT_EQ(pos(l[3], 129, 136), QStringLiteral("01310100"));
    EXPECT_EQ(pos(l[4], 66, 89), QStringLiteral("201052026000000000000200"));
    // Segment R has room for two message lines of 40 positions each, so the third line is absent
    // here. Segment S, checked next, carries the three lines joined without a separator.
    EXPECT_EQ(pos(l[4], 100, 179),
              QStringLiteral("Linha um").leftJustified(40) + QStringLiteral("Linha dois").leftJustified(40));
    EXPECT_EQ(pos(l[5], 18, 98), QStringLiteral("3Linha umLinha doisLinha tres").leftJustified(81));
    // The second title: a person by the length of its document, DMI 03 with
    // acceptance, the credit bureau in 15 days.
    EXPECT_EQ(b.Sacado->Pessoa, pFisica);
    EXPECT_EQ(pos(l[6], 107, 109), QStringLiteral("03A"));
    EXPECT_EQ(pos(l[6], 118, 141), QString(QLatin1Char('0')).repeated(24));
    // Code 8 and 15 days, from 30/04 to 15/05/2026. The 4 set in CodigoNegativacao is translated,
    // not copied.
    EXPECT_EQ(pos(l[6], 221, 223), QStringLiteral("815"));
    EXPECT_EQ(pos(l[7], 18, 18), QStringLiteral("1"));
    // Ten records in the lot, counting its header and trailer around the eight segments, then two
    // titles and their total in cents: 100.00 + 50.25 = 150.25, written as 15025. The file trailer
    // below counts one lot and twelve records.
    EXPECT_EQ(pos(l[10], 18, 46), QStringLiteral("00001000000200000000000015025"));
    EXPECT_EQ(pos(l[11], 18, 35), QStringLiteral("000001000012000000"));
    // The running total must be back at zero once the file is written, or the next remittance from
    // the same object would add this one's 150.25 to its trailer.
    EXPECT_EQ(bancoob(boleto).ValorTotalTitulos, 0.0);

    // No date for the credit bureau: "3" and "00"; a title of zeros without digit.
    b.setDataNegativacao(QDate());
    b.setNossoNumero(QStringLiteral("0"));
    const QStringList z = linhasDe(remessa(boleto, c240, 7));
    EXPECT_EQ(pos(z[6], 221, 223), QStringLiteral("300"));
    EXPECT_EQ(pos(z[6], 38, 47), QStringLiteral("0000000000"));
}

TEST_F(BancoobRemessaTest, RecusasDoCnab240)
{
    TRADuBoleto boleto;
    PrepararBancoob(boleto);
    TRADuTitulo &t = tituloRemessa(boleto, QStringLiteral("1"), 100.0);
    // A setting with no code in this layout stops the file with a message telling the user what to
    // choose, so no bank record is sent with a guessed code.
    boleto.Cedente().ResponEmissao = tbBancoPreEmite;
    EXPECT_EQ(
        mensagemDe([&] { remessa(boleto, c240); }),
        u8("Responsável pela emissão \"banco pré-emite\" sem código na remessa CNAB 240 do SICOOB: escolha "
           "a emissão pelo beneficiário ou pelo banco!"));
    boleto.Cedente().ResponEmissao = tbBancoNaoReemite;
    // The two positions depend on who issues the slip: 42 for this setting, against the 22 at the
    // end of the P segment field checked in the previous test.
    EXPECT_EQ(pos(linhasDe(remessa(boleto, c240))[2], 61, 62), QStringLiteral("42"));
    // 120 days would be cut to 12: refused in both formats.
    t.setDataProtesto(QDate(2026, 8, 28));
    // A precondition for the messages below: from 30/04 to 28/08/2026 is 120 days. If the day
    // count changed, the test should stop here and not blame the refusal.
    ASSERT_EQ(t.DiasDeProtesto(), 120);
    const QString esperado =
        u8("Título NF1: 120 dias de protesto não cabem nas 2 posições da remessa do SICOOB. "
           "Informe de 0 a 99 dias.");
    EXPECT_EQ(mensagemDe([&] { remessa(boleto, c240); }), esperado);
    EXPECT_EQ(mensagemDe([&] { remessa(boleto, c400); }), esperado);
    // The interest code goes through the title's setter: "2" for a monthly rate.
    TRADuBoleto outro;
    PrepararBancoob(outro);
    TRADuTitulo &j = tituloRemessa(outro, QStringLiteral("1"), 100.0);
    j.ValorMoraJuros = 1;
    j.CodigoMoraJuros = 1;
    // Code 2, a start date of eight zeros because the title has none, and the rate 1.00 as 100.
    // The code set was 1 in CodigoMoraJuros, but CodigoMora() reads "2" once the file is written.
    EXPECT_EQ(pos(linhasDe(remessa(outro, c240))[2], 118, 141), QStringLiteral("200000000000000000000100"));
    EXPECT_EQ(j.CodigoMora(), QStringLiteral("2"));
}

TEST(Bancoob, TabelasDosRegistros)
{
    // Adding or removing a record table means updating this count. A name that is not found gives
    // an empty table, not an error, so a misspelt name would show up only as missing fields.
    EXPECT_EQ(Tabelas().size(), 18u);
    EXPECT_FALSE(Tabela("segmento W de retorno 240 do SICOOB").empty());
    EXPECT_TRUE(Tabela("segmento Y").empty());
}

// ------------------------------------------------------------ printed slip

class TImpressoraBancoob : public TRADuBoletoFCClass
{
  public:
    void Imprimir() override
    {
        // The base step runs first, then the Fortes layout is prepared from this same object and
        // saved as PDF. NomeArquivo() must be set before printing, since it is the path written
        // to.
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

TEST(BancoobImpresso, BoletoDecodificadoPeloZbar)
{
    TRADuBoleto boleto;
    PrepararBancoob(boleto);
    TRADuTitulo &t = tituloBancoob(boleto, QStringLiteral("1"));
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("12345678909");
    t.Sacado->Pessoa = pFisica;
    // Keep this object alive to the end of the test: the PDF is written in its folder and decoded
    // from there in the last steps.
    auto pasta = testutil::tempDir();
    TImpressoraBancoob impressora;
    impressora.setRADuBoleto(&boleto);
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("sicoob.pdf")));
    const QString pdf = impressora.GerarPDF();
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    // QFile::copy does not overwrite an existing file, so the copy from an earlier run is removed
    // first; otherwise the screens folder would keep showing an old slip.
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_sicoob.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_sicoob.pdf")));

    QString erro;
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // The list must hold exactly one code, so an extra or unreadable barcode on the page fails
    // too. The text in erro is shown if the decoding goes wrong.
    EXPECT_EQ(CodigosDoPdf(pdf, &erro), QStringList{codigo}) << erro.toStdString();
    // Compares with the literal of the first test as well: the decoded code and MontarCodigoBarras
    // could agree with each other and still both be wrong.
    EXPECT_EQ(codigo, QStringLiteral("75693101600000123451000101012345600000018001"));
}

} // namespace
