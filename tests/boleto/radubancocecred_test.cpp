// The AILOS layout (bank 085): identity, the 17-digit "nosso número" and the
// barcode's free field (with the limits of each part), the printed boxes,
// the code tables of both formats, both return readers (with the checks of
// the beneficiary) and a printed slip read back from the PDF.
#include "radubancocecred.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancocecred.h"
#include "bancoteste.h"
#include "febraban.h"
#include "pdf.h"
#include "testutil.h"

#include "platform/report/output.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace teste;
using namespace radubancocecred;

namespace {

// Hands out the bank object held by the boleto, so its answers follow later changes to that
// boleto, such as a new LayoutRemessa or an emptied account. The tests here call it after
// PrepararCecred.
TRADuBancoClass &cecred(TRADuBoleto &boleto)
{
    return boleto.Banco().BancoClass();
}

// The worked example: 1,234.56 due 21/02/2025 (factor 9999), carteira "1".
TRADuTitulo &tituloCecred(TRADuBoleto &boleto, const QString &nossoNumero)
{
    // The title is created in the boleto's own list and returned by reference, so it should not be
    // used after a return file has been read into the same boleto, which replaces the list.
    // PrepararCecred has to come first: setNossoNumero throws when the beneficiary has no account.
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QStringLiteral("1"));
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2025, 2, 21));
    t.setValorDocumento(rtl::Currency(1234.56));
    return t;
}

// Feeds the lines through the component's LerRetorno, as a file would be. Exceptions pass through
// to the caller, which is how the failing cases get their messages. Tests that need the bank's own
// header check call LerRetorno400 or LerRetorno240 directly instead.
void lerRetornoCecred(TRADuBoleto &boleto, const QStringList &linhas)
{
    // The data has to be set before the buffer is opened, because QBuffer ignores setData on an
    // open device.
    QBuffer b;
    b.setData(ArquivoRetornoCecred(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// ------------------------------------------------------------ identity and barcode

TEST(Cecred, IdentidadeEExemploDoCodigoDeBarras)
{
    // The expected values below rest on the beneficiary set by PrepararCecred: agency 0101-5,
    // account 01234567-8 and convênio digits starting with 123456.
    TRADuBoleto boleto;
    PrepararCecred(boleto);
    const TRADuBancoClass &l = cecred(boleto);
    EXPECT_EQ(l.Numero, 85);
    EXPECT_EQ(l.Digito, 1);
    EXPECT_EQ(l.Nome, QStringLiteral("AILOS"));
    EXPECT_EQ(l.TamanhoMaximoNossoNum, 17);
    EXPECT_EQ(l.TamanhoAgencia, 4);
    EXPECT_EQ(l.TamanhoConta, 8);
    EXPECT_EQ(l.TamanhoCarteira, 2);
    EXPECT_EQ(l.NumeroCorrespondente, 0);
    EXPECT_EQ(l.GetLocalPagamento(), u8("Pagar preferencialmente nas cooperativas do Sistema Ailos."));
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("01234567"));

    TRADuTitulo &t = tituloCecred(boleto, QStringLiteral("124"));
    // The setters pad with zeros on the left: "124" grows to 17 digits and carteira "1" to "01".
    // Comparisons elsewhere have to use the padded form.
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("00000000000000124"));
    EXPECT_EQ(t.Carteira(), QStringLiteral("01"));
    EXPECT_EQ(t.LocalPagamento, u8("Pagar preferencialmente nas cooperativas do Sistema Ailos."));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // Reads as 085 (bank), 9 (currency), 7 (check digit), 9999 (due factor), 0000123456 (cents),
    // then the free field: 123456 (convênio), 12345678 (account with its digit), 000000124
    // (sequence) and 01 (carteira). The check digit is modulo 11 with weights 2 to 9 from the
    // right: the weighted sum is 829, which leaves 4, and 11 - 4 = 7.
    EXPECT_EQ(codigo, QStringLiteral("08597999900001234561234561234567800000012401"));
    // The printed box joins the account with its digit (8 positions) and the sequence (9
    // positions), the same two parts that stand in the middle of the free field. It is not the
    // zero-padded number stored in the title.
    EXPECT_EQ(cecred(boleto).MontarCampoNossoNumero(t), QStringLiteral("12345678000000124"));
    EXPECT_EQ(cecred(boleto).MontarCampoCodigoCedente(t), QStringLiteral("0101-5/1234567-8"));
    const QString linha = boleto.Banco().MontarLinhaDigitavel(codigo, t);
    // The free field is cut into 5, 10 and 10 digits: 12345, 6123456780 and 0000012401. The first
    // block has 0859 in front, and each block ends with its own modulo 10 digit: 7, 0 and 6. Then
    // come the barcode's check digit, the factor and the amount.
    EXPECT_EQ(linha, QStringLiteral("08591.23457 61234.567800 00000.124016 7 99990000123456"));
    // The febraban helpers check the code and the typed line apart from the bank class; an empty
    // string means that nothing was found to differ.
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 85, t.Vencimento(), 123456), QString());
    EXPECT_EQ(febraban::ConferirLinhaDigitavel(linha, codigo), QString());

    // Nosso número 123: remainder 0, so the check digit is 1.
    TRADuTitulo &u = tituloCecred(boleto, QStringLiteral("123"));
    // One less in the sequence, at weight 4, lowers the sum from 829 to 825 = 11 * 75. The
    // remainder 0 would give 11, which does not fit in one position, so 1 is used.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(u),
              QStringLiteral("08591999900001234561234561234567800000012301"));
    // An empty account digit passes the checks before printing.
    boleto.Cedente().ContaDigito.clear();
    EXPECT_NO_THROW(cecred(boleto).ValidarContaDigito());
}

// Each case alters one input of the worked example and states the whole free field, the printed
// box and the factor, so a change that shifts a neighbouring part is caught as well.
TEST(Cecred, PartesDoCodigoDeBarrasNosLimites)
{
    struct Caso
    {
        const char *Nome;
        // Receives both objects because the convênio and the account belong to the beneficiary,
        // while number, carteira and due date belong to the title. It runs after the title has
        // been filled with "124".
        std::function<void(TRADuBoleto &, TRADuTitulo &)> Mudar;
        const char *CampoLivre;  // positions 20-44
        const char *NossoNumero; // the printed box
        const char *Fator;       // positions 6-9
    };
    // The free field is convênio (6), account with digit (8), sequence (9) and carteira (2), 25
    // digits in all. Parts that are too long keep their first digits, short ones are filled with
    // zeros on the left, and an empty carteira or a convênio without digits becomes zeros.
    const Caso casos[] = {
        {"exemplo", [](TRADuBoleto &, TRADuTitulo &) {}, "1234561234567800000012401", "12345678000000124",
         "9999"},
        {"convênio de 8 dígitos mantém os 6 primeiros",
         [](TRADuBoleto &b, TRADuTitulo &) { b.Cedente().Convenio = QStringLiteral("00-98765432"); },
         "9876541234567800000012401", "12345678000000124", "9999"},
        {"conta com dígito de 9 dígitos perde o dígito",
         [](TRADuBoleto &b, TRADuTitulo &) {
             // Account and digit are joined and taken as a number. 87654321 and 9 give 876543219,
             // nine digits, of which the first eight stay. In the example 01234567 and 8 give
             // 012345678, whose leading zero drops out, so the digit 8 survives.
             b.Cedente().setConta(QStringLiteral("87654321"));
             b.Cedente().ContaDigito = QStringLiteral("9");
         },
         "1234568765432100000012401", "87654321000000124", "9999"},
        {"conta sem dígito", [](TRADuBoleto &b, TRADuTitulo &) { b.Cedente().ContaDigito.clear(); },
         "1234560123456700000012401", "01234567000000124", "9999"},
        {"sequência de 10 dígitos mantém os 9 primeiros",
         [](TRADuBoleto &, TRADuTitulo &t) { t.setNossoNumero(QStringLiteral("1234567890")); },
         "1234561234567812345678901", "12345678123456789", "9999"},
        // Above 2147483647: the barcode carries what the box shows.
        {"sequência acima de 2147483647",
         [](TRADuBoleto &, TRADuTitulo &t) { t.setNossoNumero(QStringLiteral("2147483648")); },
         "1234561234567821474836401", "12345678214748364", "9999"},
        {"sequência de 17 noves",
         [](TRADuBoleto &, TRADuTitulo &t) { t.setNossoNumero(QStringLiteral("99999999999999999")); },
         "1234561234567899999999901", "12345678999999999", "9999"},
        {"carteira vazia", [](TRADuBoleto &, TRADuTitulo &t) { t.setCarteira(QString()); },
         "1234561234567800000012400", "12345678000000124", "9999"},
        {"sem vencimento", [](TRADuBoleto &, TRADuTitulo &t) { t.setVencimento(QDate()); },
         "1234561234567800000012401", "12345678000000124", "0000"},
        {"convênio sem dígitos",
         [](TRADuBoleto &b, TRADuTitulo &) { b.Cedente().Convenio = QStringLiteral("AB"); },
         "0000001234567800000012401", "12345678000000124", "9999"},
    };
    // A fresh boleto for each case keeps a changed account or convênio from leaking into the next
    // one.
    for (const Caso &c : casos) {
        TRADuBoleto boleto;
        PrepararCecred(boleto);
        TRADuTitulo &t = tituloCecred(boleto, QStringLiteral("124"));
        c.Mudar(boleto, t);
        const QString codigo = boleto.Banco().MontarCodigoBarras(t);
        // QString counts from 0, so index 19 is position 20, the start of the free field, and
        // index 5 below is position 6, the start of the factor.
        EXPECT_EQ(codigo.mid(19), QLatin1String(c.CampoLivre)) << c.Nome;
        EXPECT_EQ(codigo.mid(5, 4), QLatin1String(c.Fator)) << c.Nome;
        EXPECT_EQ(cecred(boleto).MontarCampoNossoNumero(t), QLatin1String(c.NossoNumero)) << c.Nome;
        // The general check digit has to hold for the altered cases too, including the one without
        // a due date, whose factor is 0000. The amount stays at 123456 cents throughout.
        EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 85, t.Vencimento(), 123456), QString()) << c.Nome;
    }

    // An amount whose cents need 11 digits is refused, never cut.
    TRADuBoleto boleto;
    PrepararCecred(boleto);
    TRADuTitulo &t = tituloCecred(boleto, QStringLiteral("124"));
    // 100,000,000.00 is 10,000,000,000 cents, one digit more than the ten positions of the amount.
    // 99,999,999.99 is the largest value that fits.
    t.setValorDocumento(rtl::Currency(100000000.0));
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }),
              u8("Valor do documento 100.000.000,00 acima do máximo do código de barras (99.999.999,99)"));
}

// The steps build on each other: the title gets its number while the account is present, and the
// account is then spoiled and emptied, which leaves a title with a number but a beneficiary
// without an account.
TEST(Cecred, ContaENossoNumeroExigidos)
{
    TRADuBoleto boleto;
    PrepararCecred(boleto);
    TRADuTitulo &t = tituloCecred(boleto, QStringLiteral("124"));

    // 18 digits are more than the layout's maximum; the title keeps its number.
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("123456789012345678")); }),
              u8("Tamanho Máximo do Nosso Número é: 17"));
    // A refused number must leave the earlier one whole, so the check comes before the assignment.
    // The same holds further down, when the refusal is due to the empty account.
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("00000000000000124"));

    // The beneficiary code shows the account as a whole number, 0 when it is none.
    boleto.Cedente().setConta(QStringLiteral("12.345"));
    // "12.345" is not a whole number because of the dot, so the account part prints as 0, while
    // its digit 8 is still appended. In the worked example the same conversion turned 01234567
    // into 1234567.
    EXPECT_EQ(cecred(boleto).MontarCampoCodigoCedente(t), QStringLiteral("0101-5/0-8"));
    boleto.Cedente().setConta(QString());
    boleto.Cedente().ContaDigito.clear();
    // With the digit empty as well, the hyphen stays at the end.
    EXPECT_EQ(cecred(boleto).MontarCampoCodigoCedente(t), QStringLiteral("0101-5/0-"));
    // Without an account no number can be set...
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("125")); }),
              u8("Banco Cecred requer que a Conta seja informada."));
    EXPECT_EQ(t.NossoNumero(), QStringLiteral("00000000000000124"));
    // ...and the printed box names what has no digits; the barcode counts zeros.
    EXPECT_EQ(mensagemDe([&] { cecred(boleto).MontarCampoNossoNumero(t); }),
              u8("'' não é um número inteiro válido (conta e dígito do beneficiário)"));
    // Index 25 is where the account starts: 19 for the free field plus the 6 convênio digits. The
    // same empty account that makes the printed box throw gives eight zeros here, so a barcode
    // that can be built does not prove that the account is filled in.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(25, 8), QStringLiteral("00000000"));
}

// ------------------------------------------------------------------- code tables

TEST(Cecred, TabelasDeCodigosDosDoisFormatos)
{
    // One boleto serves the whole test. The bank object looks at LayoutRemessa at the moment of
    // each call, so the layout has to be set before each group of lookups.
    TRADuBoleto boleto;
    PrepararCecred(boleto);
    const TRADuBancoClass &l = cecred(boleto);
    struct Caso
    {
        int Codigo;
        TRADuTipoOcorrencia Tipo400;
        TRADuTipoOcorrencia Tipo240;
    };
    // The same code can mean different things in the two formats: 14 is an instruction received in
    // CNAB 400 and a changed due date in CNAB 240, and 8 is known in CNAB 240 only. Codes without
    // a row, zero and negative ones included, fall back to toRetornoOutrasOcorrencias instead of
    // failing.
    const Caso casos[] = {
        {14, toRetornoRecebimentoInstrucaoAlterarVencimento, toRetornoVencimentoAlterado},
        {3, toRetornoComandoRecusado, toRetornoRegistroRecusado},
        {8, toRetornoOutrasOcorrencias, toRetornoRecebimentoInstrucaoCancelarDesconto},
        {28, toRetornoDebitoTarifas, toRetornoDebitoTarifas},
        {0, toRetornoOutrasOcorrencias, toRetornoOutrasOcorrencias},
        {-6, toRetornoOutrasOcorrencias, toRetornoOutrasOcorrencias},
        {95, toRetornoOutrasOcorrencias, toRetornoOutrasOcorrencias},
        {99, toRetornoOutrasOcorrencias, toRetornoOutrasOcorrencias},
    };
    for (const Caso &c : casos) {
        boleto.LayoutRemessa = c400;
        EXPECT_EQ(l.CodOcorrenciaToTipo(c.Codigo), c.Tipo400) << c.Codigo;
        boleto.LayoutRemessa = c240;
        EXPECT_EQ(l.CodOcorrenciaToTipo(c.Codigo), c.Tipo240) << c.Codigo;
    }

    // Every row's type gives its code back in two digits and the row's text.
    for (const TOcorrenciaCNAB &o : Ocorrencias()) {
        // The row's own format selects the table. Since type and code must lead back to each
        // other, two rows of one format cannot share a code or a type.
        boleto.LayoutRemessa = o.Formato == fc240 ? c240 : c400;
        EXPECT_EQ(l.CodOcorrenciaToTipo(o.Codigo), o.Tipo) << o.Codigo;
        EXPECT_EQ(l.TipoOcorrenciaToCod(o.Tipo),
                  QString::number(o.Codigo).rightJustified(2, QLatin1Char('0')));
        EXPECT_EQ(l.TipoOcorrenciaToDescricao(o.Tipo), u8(o.Descricao));
    }
    // Guards against a row lost or added by accident; a deliberate change to the table has to
    // change this sum too.
    EXPECT_EQ(Ocorrencias().size(), 17u + 23u);

    for (const TRADuLayoutRemessa layout : {c400, c240}) {
        boleto.LayoutRemessa = layout;
        // The fallback type belongs to no row in either format, so it has neither code nor text.
        // Code that writes or displays it must cope with an empty string.
        EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoOutrasOcorrencias), QString());
        EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoOutrasOcorrencias), QString());
    }
    boleto.LayoutRemessa = c400;
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoLiquidado), u8("06-Liquidação Normal"));
    // The text has an en dash after the 28, unlike the plain hyphen of the other descriptions, and
    // the comparison is exact.
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoDebitoTarifas), u8("28–Débito de tarifas/custas"));
    // A type of the other format only has no code here.
    EXPECT_EQ(l.TipoOcorrenciaToCod(toRetornoVencimentoAlterado), QString());
    boleto.LayoutRemessa = c240;
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoLiquidado), u8("06-Liquidação"));

    struct Motivo
    {
        TRADuLayoutRemessa Layout;
        TRADuTipoOcorrencia Tipo;
        int Codigo;
        const char *Texto;
    };
    // Three outcomes are covered: a listed reason gives its text, an unlisted reason gives the
    // fallback text of its type, and a type without a reason table in that format gives an empty
    // string. Reason 0 shows the difference between formats: for a confirmed entry it is "Por meio
    // magnético" in CNAB 400 and unmapped in CNAB 240.
    const Motivo motivos[] = {
        {c240, toRetornoRegistroConfirmado, 0, "Ocorrencia(02,03,26)- retorno não mapeado"},
        {c240, toRetornoRegistroRecusado, 1, "01-Código do Banco Inválido"},
        {c240, toRetornoInstrucaoRejeitada, 95, "95-Contrato não permite o envio de e-mail"},
        {c240, toRetornoInstrucaoRejeitada, 96, "Ocorrencia(02,03,26)- retorno não mapeado"},
        {c240, toRetornoDebitoTarifas, 20, "20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco"},
        {c240, toRetornoDebitoTarifas, 21, "Tarifas, retorno não mapeado"},
        {c240, toRetornoLiquidado, 3, "03-Liquidação no Guichê de Caixa em Dinheiro"},
        {c240, toRetornoLiquidado, 16, "Liquidado, retorno não mapeado"},
        {c240, toRetornoBaixado, 37, "37-Liquidado por meio de Central de Atendimento (Telefone)"},
        {c240, toRetornoLiquidadoAposBaixaOuNaoRegistro, 15, "15-Título Excluído"},
        {c240, toRetornoComandoRecusado, 1, ""},
        {c240, toRetornoOutrasOcorrencias, 1, ""},
        {c400, toRetornoRecebimentoInstrucaoConcederDesconto, 1, ""},
        {c400, toRetornoRegistroConfirmado, 50, "50-Sacado DDA"},
        {c400, toRetornoRegistroConfirmado, 0, "00-Por meio magnético"},
        {c400, toRetornoRegistroConfirmado, 1, "Confirmado, retorno não mapeado"},
        {c400, toRetornoBaixado, 90, "90-Baixa automática"},
        {c400, toRetornoBaixado, 1, "Baixado, Motivo não mapeado"},
        {c400, toRetornoComandoRecusado, 9, "09-Data de vencimento inválida"},
        {c400, toRetornoComandoRecusado, 99, "99-Outros motivos"},
        {c400, toRetornoComandoRecusado, 2, "Recusado, Motivo não mapeado"},
        {c400, toRetornoLiquidadoEmCartorio, 9, "09-Liquidação em cartório"},
        {c400, toRetornoLiquidado, 0, "Liquidado, retorno não mapeado"},
        {c400, toRetornoRegistroRecusado, 1, ""},
    };
    // The layout is set anew for each row because the same type has different reason tables in the
    // two formats.
    for (const Motivo &m : motivos) {
        boleto.LayoutRemessa = m.Layout;
        EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(m.Tipo, m.Codigo), u8(m.Texto))
            << m.Codigo << " " << m.Texto;
    }
}

// ------------------------------------------------------------------ return files

TEST(CecredRetorno, Cnab400TitulosCodigosEMotivos)
{
    TRADuBoleto boleto;
    PrepararCecred(boleto);
    // A title already in the list before reading: the count of 5 below holds only if the reader
    // empties the list first, since it would otherwise be 6.
    boleto.CriarTituloNaLista();
    const QString numero = QStringLiteral("12345678000000124");
    lerRetornoCecred(
        boleto, {HeaderCecred400(), DetalheCecred400(numero, QStringLiteral("06"), QStringLiteral("00")),
                 DetalheCecred400(numero, QStringLiteral("03"), QStringLiteral("09"),
                                  {{dr4DataCredito, QStringLiteral("000000")}}),
                 DetalheCecred400(numero, QStringLiteral("05"), QStringLiteral("07"),
                                  {{dr4DataCredito, QStringLiteral("      ")}}),
                 // A detail of type "1" is not this bank's: skipped.
                 QStringLiteral("1") + DetalheCecred400(numero, QStringLiteral("06")).mid(1),
                 DetalheCecred400(numero, QStringLiteral("15"), QStringLiteral("09")),
                 DetalheCecred400(numero, QStringLiteral("28"), QStringLiteral("  ")), TrailerCecred400()});
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    // Seven lines stand between header and trailer less one...
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 5);

    // The settled title. Its reason "00" is a valid number without an entry for this type, so the
    // code is kept and the fallback text stands beside it.
    const TRADuTitulo &a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(a.CodigoLiquidacao, QStringLiteral("06"));
    EXPECT_EQ(a.DescricaoLiquidacao, u8("06-Liquidação Normal"));
    EXPECT_EQ(a.MotivoRejeicaoComando, QStringList{QStringLiteral("00")});
    EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, QStringList{u8("Liquidado, retorno não mapeado")});
    EXPECT_EQ(a.NossoNumero(), numero);
    // Text fields keep the trailing blanks of their fixed width, 25 here and 10 for the document
    // number, so callers have to trim them before comparing.
    EXPECT_EQ(a.SeuNumero, QStringLiteral("NF-000124").leftJustified(25));
    EXPECT_EQ(a.NumeroDocumento, QStringLiteral("DOC000124 "));
    EXPECT_EQ(a.Carteira(), QStringLiteral("01"));
    EXPECT_EQ(a.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(a.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(a.ValorDocumento(), rtl::Currency(123.45));
    EXPECT_EQ(a.ValorRecebido, rtl::Currency(125.55));
    // Interest is compared as a double, hence the macro that allows for rounding in the last
    // places; the Currency amounts are compared exactly. The figures agree with each other: 123.45
    // + 2.10 = 125.55.
    EXPECT_DOUBLE_EQ(a.ValorMoraJuros, 2.10);
    EXPECT_EQ(a.ValorDespesaCobranca, rtl::Currency(2.5));
    EXPECT_EQ(a.DataCredito, QDate(2026, 3, 17));

    // A refused command carries no settlement code, and a credit date of zeros gives an invalid
    // date instead of an error.
    const TRADuTitulo &b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, toRetornoComandoRecusado);
    EXPECT_EQ(b.MotivoRejeicaoComando, QStringList{QStringLiteral("09")});
    EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, QStringList{u8("09-Data de vencimento inválida")});
    EXPECT_EQ(b.CodigoLiquidacao, QString());
    EXPECT_FALSE(b.DataCredito.isValid());

    // Occurrence 05 has no row in the CNAB 400 table, yet its raw code and the reason 07 are kept.
    // The descriptions stay empty, but the reason list still has one entry, so codes and
    // descriptions remain paired by index.
    const TRADuTitulo &c = boleto.ListadeBoletos()[2];
    EXPECT_EQ(c.OcorrenciaOriginal.Tipo, toRetornoOutrasOcorrencias);
    EXPECT_EQ(c.CodigoLiquidacao, QStringLiteral("05"));
    EXPECT_EQ(c.DescricaoLiquidacao, QString());
    EXPECT_EQ(c.MotivoRejeicaoComando, QStringList{QStringLiteral("07")});
    EXPECT_EQ(c.DescricaoMotivoRejeicaoComando, QStringList{QString()});
    EXPECT_FALSE(c.DataCredito.isValid());

    // The line carries reason 09, but for occurrence 15 the reader does not store it.
    const TRADuTitulo &d = boleto.ListadeBoletos()[3];
    EXPECT_EQ(d.CodigoLiquidacao, QStringLiteral("15"));
    EXPECT_EQ(d.DescricaoLiquidacao, u8("15-Liquidação em Cartório"));
    EXPECT_TRUE(d.MotivoRejeicaoComando.isEmpty());

    // Blank reason columns are accepted with occurrence 28 because they are not read as a number
    // there; with 06 the same blanks stop the reading, as the next test shows.
    const TRADuTitulo &e = boleto.ListadeBoletos()[4];
    EXPECT_EQ(e.OcorrenciaOriginal.Tipo, toRetornoDebitoTarifas);
    EXPECT_TRUE(e.MotivoRejeicaoComando.isEmpty());
    EXPECT_EQ(e.CodigoLiquidacao, QString());

    // Header and trailer alone: no title, the header's data kept.
    boleto.NumeroArquivo = 0;
    // The number was set to 0 just before, so the 42 must come from this second reading and not be
    // left over from the first.
    lerRetornoCecred(boleto, {HeaderCecred400(), TrailerCecred400()});
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
    EXPECT_EQ(boleto.NumeroArquivo, 42);
}

TEST(CecredRetorno, Cnab400BeneficiarioOutroBancoEMotivoInvalido)
{
    // Without LeCedenteRetorno the agency and account are compared; a file
    // that matches still gives the beneficiary its header's name, digits
    // and code.
    TRADuBoleto boleto;
    PrepararCecred(boleto);
    lerRetornoCecred(boleto, {HeaderCecred400(QStringLiteral("085"), {{hr4Nome, QStringLiteral("OUTRO NOME")},
                                                                      {hr4AgenciaDigito, QStringLiteral("9")},
                                                                      {hr4ContaDigito, QStringLiteral("3")},
                                                                      {hr4Codigo, QStringLiteral("999999")}}),
                              TrailerCecred400()});
    // Agency digit and account digit differ from those set by PrepararCecred, 5 and 8, and still
    // the file is accepted: they take no part in the comparison and are overwritten from the
    // header.
    EXPECT_EQ(boleto.Cedente().Nome, QStringLiteral("OUTRO NOME"));
    EXPECT_EQ(boleto.Cedente().Agencia(), QStringLiteral("0101"));
    EXPECT_EQ(boleto.Cedente().AgenciaDigito, QStringLiteral("9"));
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("01234567"));
    EXPECT_EQ(boleto.Cedente().ContaDigito, QStringLiteral("3"));
    EXPECT_EQ(boleto.Cedente().CodigoCedente, QStringLiteral("999999"));

    struct Caso
    {
        QString Header;
        const char *Mensagem;
    };
    const Caso casos[] = {
        {HeaderCecred400(QStringLiteral("085"), {{hr4Conta, QStringLiteral("07654321")}}),
         "Agencia: 0101 \\ Conta: 07654321 do arquivo não correspondem aos dados do Cedente!"},
        {HeaderCecred400(QStringLiteral("085"), {{hr4Agencia, QStringLiteral("0102")}}),
         "Agencia: 0102 \\ Conta: 01234567 do arquivo não correspondem aos dados do Cedente!"},
        {HeaderCecred400(QStringLiteral("756")), "RET085.TXTnão é um arquivo de retorno do AILOS"},
    };
    // The bank's reader is called directly because the component refuses a foreign bank earlier,
    // with another message. The file name is set since that message starts with it.
    for (const Caso &c : casos) {
        TRADuBoleto outro;
        PrepararCecred(outro);
        outro.NomeArqRetorno = QStringLiteral("RET085.TXT");
        outro.CriarTituloNaLista();
        EXPECT_EQ(mensagemDe([&] {
                      cecred(outro).LerRetorno400(
                          {c.Header, DetalheCecred400(QStringLiteral("124"), QStringLiteral("06")),
                           TrailerCecred400()});
                  }),
                  u8(c.Mensagem));
        // The title created beforehand is still there, so the header is checked before the list is
        // emptied. A refused file costs the user nothing already loaded.
        EXPECT_EQ(outro.ListadeBoletos().Count(), 1) << c.Mensagem;
    }
    // Through the component the bank is checked first.
    boleto.NomeArqRetorno = QStringLiteral("RET085.TXT");
    EXPECT_EQ(mensagemDe([&] { lerRetornoCecred(boleto, {HeaderCecred400(QStringLiteral("756"))}); }),
              u8("Arquivo de retorno de banco diferente do Cedente"));

    // A reason that is not a number, blanks too, stops, naming the line; the
    // titles before stay.
    struct MotivoInvalido
    {
        const char *Ocorrencia;
        const char *Motivo;
        const char *Mensagem;
    };
    const MotivoInvalido motivos[] = {
        {"03", "A7", "'A7' não é um número inteiro válido (linha 3 do arquivo de retorno)"},
        {"06", "  ", "'  ' não é um número inteiro válido (linha 3 do arquivo de retorno)"},
    };
    for (const MotivoInvalido &m : motivos) {
        const QString erro = mensagemDe([&] {
            lerRetornoCecred(
                boleto,
                {HeaderCecred400(),
                 DetalheCecred400(QStringLiteral("1"), QStringLiteral("02"), QStringLiteral("00")),
                 DetalheCecred400(QStringLiteral("2"), QLatin1String(m.Ocorrencia), QLatin1String(m.Motivo)),
                 TrailerCecred400()});
        });
        EXPECT_EQ(erro, u8(m.Mensagem));
        // Two titles, not one: the title of the failing line is already in the list when its
        // reason is converted, so it stays there partly filled. Code that catches the exception
        // should not take the last title as complete.
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 2) << m.Mensagem;
    }

    // With LeCedenteRetorno the header's data become the beneficiary.
    TRADuBoleto leitor;
    PrepararCecred(leitor);
    leitor.LeCedenteRetorno = true;
    lerRetornoCecred(leitor,
                     {HeaderCecred400(QStringLiteral("085"), {{hr4Agencia, QStringLiteral("0202")},
                                                              {hr4AgenciaDigito, QStringLiteral("7")},
                                                              {hr4Conta, QStringLiteral("00098765")},
                                                              {hr4ContaDigito, QStringLiteral("4")}}),
                      DetalheCecred400(QStringLiteral("124"), QStringLiteral("02"), QStringLiteral("50")),
                      TrailerCecred400()});
    // These values differ from those of PrepararCecred and would be refused without
    // LeCedenteRetorno. With it, agency and account are taken over instead of compared.
    const TRADuCedente &c = leitor.Cedente();
    EXPECT_EQ(c.Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
    EXPECT_EQ(c.Agencia(), QStringLiteral("0202"));
    EXPECT_EQ(c.AgenciaDigito, QStringLiteral("7"));
    EXPECT_EQ(c.Conta(), QStringLiteral("00098765"));
    EXPECT_EQ(c.ContaDigito, QStringLiteral("4"));
    EXPECT_EQ(c.CodigoCedente, QStringLiteral("000042"));
    ASSERT_EQ(leitor.ListadeBoletos().Count(), 1);
    EXPECT_EQ(leitor.ListadeBoletos()[0].DescricaoMotivoRejeicaoComando, QStringList{u8("50-Sacado DDA")});
}

TEST(CecredRetorno, Cnab240SegmentosMotivosEDatas)
{
    TRADuBoleto boleto;
    PrepararCecred(boleto);
    // In CNAB 240 a title is spread over two lines: segment T creates it, and the segment U that
    // follows fills in the amounts received and the dates of the newest title. Their order in the
    // file is therefore what ties them together.
    lerRetornoCecred(
        boleto,
        {HeaderCecred240(), LoteCecred240(),
         SegmentoTCecred240(1, QStringLiteral("12345678000000124   "), QStringLiteral("06"),
                            QStringLiteral("03  00")),
         SegmentoUCecred240(2),
         SegmentoTCecred240(3, QStringLiteral("12345678000000125"), QStringLiteral("02"), QString(),
                            {{tr2Vencimento, QStringLiteral("00000000")}}),
         // It fills the second title only; a zero date leaves the date as it was, blanks give none.
         SegmentoUCecred240(4, {{ur2DataOcorrencia, QStringLiteral("00000000")},
                                {ur2DataCredito, QStringLiteral("        ")},
                                {ur2IOF, QStringLiteral("11")},
                                {ur2Abatimento, QStringLiteral("22")},
                                {ur2Desconto, QStringLiteral("33")},
                                {ur2OutrosCreditos, QStringLiteral("44")}}),
         SegmentoTCecred240(5, QStringLiteral("126"), QStringLiteral("28"), QStringLiteral("0120      ")),
         SegmentoUCecred240(6), TrailerLoteCecred240(), TrailerCecred240()});
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

    const TRADuTitulo &a = boleto.ListadeBoletos()[0];
    // The field has 20 characters; its trailing blanks are dropped before the number is stored,
    // since it could not otherwise pass the limit of 17.
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("12345678000000124"));
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(a.Carteira(), QStringLiteral("01"));
    EXPECT_EQ(a.SeuNumero, QStringLiteral("NF-000124").leftJustified(25));
    EXPECT_EQ(a.NumeroDocumento, QStringLiteral("DOC000124").leftJustified(15));
    EXPECT_EQ(a.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(a.ValorDocumento(), rtl::Currency(123.45));
    EXPECT_EQ(a.ValorDespesaCobranca, rtl::Currency(2.5));
    // The reasons are read in pairs of characters and blank pairs are skipped: "03  00" gives 03
    // and 00, with no empty entry between them. In the third title "0120" gives 01 and 20.
    EXPECT_EQ(a.MotivoRejeicaoComando, (QStringList{QStringLiteral("03"), QStringLiteral("00")}));
    EXPECT_EQ(a.DescricaoMotivoRejeicaoComando,
              (QStringList{u8("03-Liquidação no Guichê de Caixa em Dinheiro"),
                           u8("Liquidado, retorno não mapeado")}));

    const TRADuTitulo &b = boleto.ListadeBoletos()[1];
    EXPECT_EQ(b.OcorrenciaOriginal.Tipo, toRetornoRegistroConfirmado);
    EXPECT_FALSE(b.Vencimento().isValid());
    EXPECT_TRUE(b.MotivoRejeicaoComando.isEmpty());
    EXPECT_EQ(b.ValorRecebido, rtl::Currency(125.55));
    EXPECT_DOUBLE_EQ(b.ValorMoraJuros, 2.10);
    // Amounts arrive in cents without a separator, so "11" is 0.11. Four different values make a
    // swap between two of the fields visible.
    EXPECT_EQ(b.ValorIOF, rtl::Currency(0.11));
    EXPECT_EQ(b.ValorAbatimento, rtl::Currency(0.22));
    EXPECT_EQ(b.ValorDesconto, rtl::Currency(0.33));
    EXPECT_EQ(b.ValorOutrosCreditos, rtl::Currency(0.44));
    // The title is new and had no date yet, so keeping the old date on zeros leaves it invalid
    // here, the same result as for blanks.
    EXPECT_FALSE(b.DataOcorrencia.isValid());
    EXPECT_FALSE(b.DataCredito.isValid());

    const TRADuTitulo &c = boleto.ListadeBoletos()[2];
    // A short number is padded to 17 digits when read, just as when it is set by hand.
    EXPECT_EQ(c.NossoNumero(), QStringLiteral("00000000000000126"));
    EXPECT_EQ(c.DescricaoMotivoRejeicaoComando,
              (QStringList{u8("01-Tarifa de Extrato de Posição"),
                           u8("20-Tarifa Sobre Emissão de Bloqueto Pré-Emitido pelo Banco")}));
    EXPECT_EQ(c.DataOcorrencia, QDate(2026, 3, 16));
    EXPECT_EQ(c.DataCredito, QDate(2026, 3, 17));

    // 18 digits in the 20-character field stop the reading; the titles before stay.
    EXPECT_EQ(mensagemDe([&] {
                  lerRetornoCecred(
                      boleto,
                      {HeaderCecred240(), LoteCecred240(),
                       SegmentoTCecred240(1, QStringLiteral("124"), QStringLiteral("02")),
                       SegmentoUCecred240(2),
                       SegmentoTCecred240(3, QStringLiteral("123456789012345678"), QStringLiteral("02")),
                       SegmentoUCecred240(4), TrailerLoteCecred240(), TrailerCecred240()});
              }),
              u8("Tamanho Máximo do Nosso Número é: 17"));
    // The count includes the title whose number was refused: segment T creates the title before
    // setting its number, so the last entry has no usable number.
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 2);
}

TEST(CecredRetorno, Cnab240BeneficiarioEOutroBanco)
{
    struct Caso
    {
        QString Header;
        const char *Mensagem;
    };
    const Caso casos[] = {
        {HeaderCecred240(QStringLiteral("085"), {{hr2CNPJCPF, QStringLiteral("11444777000161")}}),
         "CNPJ\\CPF: 11444777000161 do arquivo não corresponde aos dados do Cedente!"},
        {HeaderCecred240(QStringLiteral("756")), "RET085.TXTnão é um arquivo de retorno do AILOS"},
    };
    // As in CNAB 400, the bank's reader is called directly to reach its own check of the bank, and
    // the title created beforehand shows that a refusal leaves the list alone.
    for (const Caso &c : casos) {
        TRADuBoleto boleto;
        PrepararCecred(boleto);
        boleto.NomeArqRetorno = QStringLiteral("RET085.TXT");
        boleto.CriarTituloNaLista();
        EXPECT_EQ(mensagemDe([&] {
                      cecred(boleto).LerRetorno240(
                          {c.Header, LoteCecred240(),
                           SegmentoTCecred240(1, QStringLiteral("124"), QStringLiteral("06")),
                           SegmentoUCecred240(2), TrailerCecred240()});
                  }),
                  u8(c.Mensagem));
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 1) << c.Mensagem;
    }

    // A person's CPF sits in the last 11 of the 14 digits and is compared as a CPF.
    TRADuBoleto pessoa;
    PrepararCecred(pessoa);
    // The type is set before the number so that the eleven digits are taken as a CPF.
    pessoa.Cedente().setTipoInscricao(pFisica);
    pessoa.Cedente().setCNPJCPF(QStringLiteral("12345678909"));
    lerRetornoCecred(
        pessoa, {HeaderCecred240(QStringLiteral("085"), {{hr2TipoInscricao, QStringLiteral("1")},
                                                         {hr2CNPJCPF, QStringLiteral("00012345678909")}}),
                 LoteCecred240(), SegmentoTCecred240(1, QStringLiteral("124"), QStringLiteral("06")),
                 SegmentoUCecred240(2), TrailerCecred240()});
    EXPECT_EQ(pessoa.ListadeBoletos().Count(), 1);
    // Without LeCedenteRetorno nothing of the beneficiary changes.
    EXPECT_EQ(pessoa.Cedente().Conta(), QStringLiteral("01234567"));

    // With it, the beneficiary comes from the file, an invalid document refused.
    TRADuBoleto leitor;
    PrepararCecred(leitor);
    leitor.LeCedenteRetorno = true;
    lerRetornoCecred(leitor,
                     {HeaderCecred240(QStringLiteral("085"), {{hr2TipoInscricao, QStringLiteral("1")},
                                                              {hr2CNPJCPF, QStringLiteral("00012345678909")},
                                                              {hr2Conta, QStringLiteral("00000098765")},
                                                              {hr2Agencia, QStringLiteral("00202")},
                                                              {hr2Convenio, QStringLiteral(" 654-321 ")}}),
                      TrailerCecred240()});
    const TRADuCedente &c = leitor.Cedente();
    EXPECT_EQ(c.TipoInscricao(), pFisica);
    EXPECT_EQ(cnab::SomenteDigitos(c.CNPJCPF()), QStringLiteral("12345678909"));
    // The header's fields are wider than the beneficiary's: the 11 digits 00000098765 become the 8
    // digits 00098765, and 00202 becomes 0202. The surplus comes off the left, where the zeros
    // are. The convênio keeps its digits alone, without blanks or hyphen.
    EXPECT_EQ(c.Conta(), QStringLiteral("00098765"));
    EXPECT_EQ(c.Agencia(), QStringLiteral("0202"));
    EXPECT_EQ(c.Convenio, QStringLiteral("654321"));
    EXPECT_EQ(c.Nome, QStringLiteral("LOJA DE INFORMATICA LTDA"));
    // The first twelve digits, 112223330001, call for the check digits 81, so 00 is invalid. The
    // test asks only for some error message and does not fix its wording.
    EXPECT_NE(mensagemDe([&] {
                  lerRetornoCecred(leitor, {HeaderCecred240(QStringLiteral("085"),
                                                            {{hr2CNPJCPF, QStringLiteral("11222333000100")}}),
                                            TrailerCecred240()});
              }),
              QString());
}

TEST(Cecred, TabelasDosRegistros)
{
    EXPECT_EQ(Tabelas().size(), 5u);
    EXPECT_FALSE(Tabela("segmento U de retorno 240 do AILOS").empty());
    // An unknown table name gives an empty table, not an exception, so a misspelt name has to be
    // noticed by the caller.
    EXPECT_TRUE(Tabela("segmento W").empty());
}

// ------------------------------------------------------------ printed slip

class TImpressoraCecred : public TRADuBoletoFCClass
{
  public:
    // The base class does its own work first; then the report is laid out from this same object
    // and saved as a PDF under NomeArquivo(), which must therefore be set before printing.
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

// Goes the whole way from title to paper: the slip is laid out, saved as a PDF, and its barcode is
// read back from the page, which also catches bars that are drawn too small or cut off.
TEST(CecredImpresso, BoletoDecodificadoPeloZbar)
{
    TRADuBoleto boleto;
    PrepararCecred(boleto);
    TRADuTitulo &t = tituloCecred(boleto, QStringLiteral("124"));
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("12345678909");
    t.Sacado->Pessoa = pFisica;
    auto pasta = testutil::tempDir();
    TImpressoraCecred impressora;
    // The printer receives the boleto's address, so the boleto has to outlive it; declaring it
    // earlier in the function ensures that.
    impressora.setRADuBoleto(&boleto);
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("ailos.pdf")));
    const QString pdf = impressora.GerarPDF();
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    // QFile::copy does not overwrite, so the copy of an earlier run is removed first. The copy is
    // for looking at the slip; its result is not checked and cannot fail the test.
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_ailos.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_ailos.pdf")));

    QString erro;
    // The list must hold exactly one code, the same 44 digits as in the worked example, so an
    // extra or unread barcode fails too. The reader's error text is added to the failure message.
    EXPECT_EQ(CodigosDoPdf(pdf, &erro),
              QStringList{QStringLiteral("08597999900001234561234561234567800000012401")})
        << erro.toStdString();
}

} // namespace
