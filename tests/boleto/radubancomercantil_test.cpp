// The Mercantil layout (bank 389): the nosso número with its agency,
// modality and digit, the barcode with the discount flag, the code tables,
// what the base readers make of this bank's returns, the CNAB 400
// remittance records (golden file) and a printed slip read back from the PDF.
#include "radubancomercantil.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancomercantil.h"
#include "bancoteste.h"
#include "esperados.h"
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

// The cast is not checked at run time, so it is only valid for a boleto that went through
// PrepararMercantil.
TRADuBancoMercantil &mercantil(TRADuBoleto &boleto)
{
    return static_cast<TRADuBancoMercantil &>(boleto.Banco().BancoClass());
}

// Adds a title to the boleto's list with the values behind the barcode example. The due date 10
// March 2025 gives the factor 1016, because the count restarted at 1000 on 22 February 2025.
// Changing the date or the amount changes the expected 44 digits.
TRADuTitulo &tituloMercantil(TRADuBoleto &boleto, const QString &nossoNumero)
{
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QStringLiteral("01"));
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2025, 3, 10));
    t.setValorDocumento(rtl::Currency(123.45));
    return t;
}

QByteArray arquivoMercantil(const QStringList &linhas)
{
    return ArquivoDeRetorno(linhas);
}

// Takes finished bytes instead of lines, so the very file that was compared with the stored one is
// also the file that gets parsed.
void lerRetornoMercantil(TRADuBoleto &boleto, const QByteArray &bytes)
{
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// The fuzz seed of a return: the options byte of the registered bank's row
// (Mercantil is the sixteenth: 15 << 3) followed by the file.
QByteArray sementeMercantil(const QByteArray &arquivo)
{
    // The options byte exists only in the stored seed. The reader is given the file without it,
    // since the extra byte would move every column of the header.
    return QByteArray(1, char(0x78)) + arquivo;
}

// ------------------------------------------------------------ identity, nosso número, barcode

TEST(Mercantil, IdentidadeEExemploDoCodigoDeBarras)
{
    TRADuBoleto boleto;
    PrepararMercantil(boleto);
    const TRADuBancoMercantil &l = mercantil(boleto);
    EXPECT_EQ(l.Numero, 389);
    EXPECT_EQ(l.Digito, 1);
    EXPECT_EQ(l.Nome, QStringLiteral("Banco Mercantil"));
    EXPECT_EQ(l.TamanhoMaximoNossoNum, 6);
    EXPECT_EQ(l.TamanhoCarteira, 2);
    EXPECT_EQ(l.TamanhoAgencia, 4);
    EXPECT_EQ(l.TamanhoConta, 10);
    EXPECT_EQ(l.GetLocalPagamento(),
              QStringLiteral("Pagar preferencialmente nas agencias do Banco Mercantil"));

    // Agency 0001, no modality (so 22), carteira 01, number 000123, code
    // 12345, no discount: the digit document 00012201000123 sums 38, remainder 5.
    TRADuCedente &c = boleto.Cedente();
    c.setAgencia(QStringLiteral("0001"));
    c.Modalidade.clear();
    TRADuTitulo &t = tituloMercantil(boleto, QStringLiteral("123"));
    // The sum 38 comes from weights 2 to 9 applied from the right and then repeated: 3x2 + 2x3 +
    // 1x4 for the number, 1x8 for the carteira, 2x2 + 2x3 for the modality and 1x4 for the agency.
    // The remainder by 11 is 5, and 11 - 5 gives the digit 6.
    EXPECT_EQ(mercantil(boleto).CalcularDigitoVerificador(t), QStringLiteral("6"));
    EXPECT_EQ(mercantil(boleto).MontarNossoNumeroComAgencia(t), QStringLiteral("000122010001236"));
    // The printed box is the same number without its first four digits, the agency.
    EXPECT_EQ(boleto.Banco().MontarCampoNossoNumero(t), QStringLiteral("22010001236"));
    // Read in pieces: 389, 9, check digit 1, factor 1016, amount 0000012345, then the 15
    // characters of the number with agency, the code 12345 filled with zeros on the right to nine,
    // and the flag 2. The last three pieces form the free field of 15 + 9 + 1 = 25.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t),
              QStringLiteral("38991101600000123450001220100012361234500002"));
    EXPECT_EQ(boleto.Banco().MontarCampoCodigoCedente(t), QStringLiteral("0001-5/12345"));
    EXPECT_EQ(mensagemDe([&] { t.setNossoNumero(QStringLiteral("1234567")); }),
              u8("Tamanho Máximo do Nosso Número é: 6"));
}

TEST(Mercantil, ModalidadeAgenciaRestosEDesconto)
{
    TRADuBoleto boleto;
    PrepararMercantil(boleto);
    TRADuCedente &c = boleto.Cedente();
    TRADuTitulo &t = tituloMercantil(boleto, QStringLiteral("123"));
    // A modality of one or three characters is replaced by 22 everywhere.
    for (const char *m : {"7", "123", ""}) {
        c.Modalidade = QLatin1String(m);
        EXPECT_EQ(mercantil(boleto).Modalidade(), QStringLiteral("22")) << m;
        EXPECT_EQ(mercantil(boleto).MontarNossoNumeroComAgencia(t).mid(4, 2), QStringLiteral("22")) << m;
        // The free field starts at index 19 and opens with four digits of agency, so the modality
        // sits at index 23. The three checks make sure that the replacement reaches the stored
        // number and the barcode alike.
        EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(23, 2), QStringLiteral("22")) << m;
    }
    // " 12" passes the two-character test trimmed but goes in with its
    // blank: a free field of 26 characters is refused, never a 45-digit barcode.
    c.Modalidade = QStringLiteral(" 12");
    // The number with agency is still built with three characters of modality and is one longer
    // than usual. The refusal comes only when the barcode is put together.
    EXPECT_EQ(mercantil(boleto).MontarNossoNumeroComAgencia(t).mid(4, 3), QStringLiteral(" 12"));
    EXPECT_EQ(mensagemDe([&] { boleto.Banco().MontarCodigoBarras(t); }),
              u8("Campo livre do código de barras do Banco Mercantil com 26 caracteres (são exigidos 25): "
                 "confira a modalidade \" 12\" e a carteira \"01\"!"));
    // A valid modality is put back, because the barcodes built further down would otherwise be
    // refused.
    c.Modalidade = QStringLiteral("01");

    // The agency as stored enters the digit; the nosso número fills it with
    // zeros on the right. The setter stores "12" as 0012.
    c.setAgencia(QStringLiteral("12"));
    EXPECT_EQ(c.Agencia(), QStringLiteral("0012"));
    EXPECT_EQ(mercantil(boleto).MontarNossoNumeroComAgencia(t).left(4), QStringLiteral("0012"));
    // The digit is computed on 122217001001 as given: the sum is 95, the remainder 7 and the digit
    // 4. Filling the agency on the right to 1200 would give the sum 101 and the digit 9, so this
    // value shows that no such filling happens inside the function.
    EXPECT_EQ(TRADuBancoMercantil::DigitoNossoNumero(QStringLiteral("12"), QStringLiteral("22"),
                                                     QStringLiteral("17"), QStringLiteral("001001")),
              QStringLiteral("4"));
    c.setAgencia(QStringLiteral("1234"));

    // Remainders 0 (number 3) and 1 (number 9) give the digit 0.
    for (const char *n : {"3", "9"}) {
        // With agency 1234, modality 01 and carteira 01 the sum is 66 for number 3 and 78 for
        // number 9, leaving the remainders 0 and 1. Subtracting from 11 would give 11 and 10,
        // which do not fit in one digit.
        t.setNossoNumero(QLatin1String(n));
        EXPECT_EQ(mercantil(boleto).CalcularDigitoVerificador(t), QStringLiteral("0")) << n;
    }
    // The flag: "0" with any discount, "2" without; the code's first 9 characters.
    c.CodigoCedente = QStringLiteral("123456789012");
    // Index 34 follows the 19 fixed digits and the 15 characters of the number. Of the twelve
    // characters in the code only 123456789 is used, and the last 2 is the flag for a title
    // without discount.
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).mid(34, 10), QStringLiteral("1234567892"));
    // One cent is the smallest discount there is, and it already switches the flag.
    t.ValorDesconto = rtl::Currency(0.01);
    EXPECT_EQ(boleto.Banco().MontarCodigoBarras(t).right(1), QStringLiteral("0"));
}

// ------------------------------------------------------------ code tables

TEST(Mercantil, TabelasDeCodigos)
{
    TRADuBoleto boleto;
    PrepararMercantil(boleto);
    const TRADuBancoMercantil &l = mercantil(boleto);
    // A code without a row gives toTipoOcorrenciaNenhum, not an error. That type has no code of
    // its own, and its description is reduced to "00-".
    EXPECT_EQ(l.CodOcorrenciaToTipo(5), toTipoOcorrenciaNenhum);
    EXPECT_EQ(l.TipoOcorrenciaToCod(toTipoOcorrenciaNenhum), QString());
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toTipoOcorrenciaNenhum), QStringLiteral("00-"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoLiquidado), QStringLiteral("06-Liquidado"));
    EXPECT_EQ(l.TipoOcorrenciaToDescricao(toRetornoLiquidadoPorConta),
              QStringLiteral("24-Liquidado pelo Banco Correspondente"));
    // Every listed code goes to its type and back.
    for (const int codigo : {2, 3, 4, 6, 9, 10, 12, 13, 14, 15, 16, 19, 22, 23, 24, 31, 55, 56, 65, 83, 85}) {
        // Going there and back also proves that no two of these codes share a type, since the way
        // back could return only one of them. Codes below ten come back with a leading zero.
        const TRADuTipoOcorrencia tipo = l.CodOcorrenciaToTipo(codigo);
        EXPECT_NE(tipo, toTipoOcorrenciaNenhum) << codigo;
        EXPECT_EQ(l.TipoOcorrenciaToCod(tipo), QString::number(codigo).rightJustified(2, QLatin1Char('0')));
    }
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(90), toRemessaOutrasAlteracoes);
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(1), toRemessaRegistrar);
    EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(34), toRemessaBaixaPagtoDiretoCedente);
    // This layout gives no description for the code and returns an empty text, so a caller must be
    // ready for a reason without words.
    EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(toRetornoRegistroRecusado, 5), QString());
}

// ------------------------------------------------------------ returns through the base readers

TEST(MercantilRetorno, Cnab400PelaLeituraDaBase)
{
    // The last two arguments of a detail record are the numeric reasons and the single letter that
    // occurrence 19 uses instead. The four records cover the two answers to the letter and the
    // code 00, once on a refused title and once on a paid one.
    const QByteArray arquivo = arquivoMercantil(
        {HeaderMercantil400(),
         DetalheMercantil400(QStringLiteral("000001"), QStringLiteral("19"), QString(), QStringLiteral("A")),
         DetalheMercantil400(QStringLiteral("000002"), QStringLiteral("19"), QString(), QStringLiteral("X")),
         DetalheMercantil400(QStringLiteral("000003"), QStringLiteral("03"), QStringLiteral("00")),
         DetalheMercantil400(QStringLiteral("000004"), QStringLiteral("06"), QStringLiteral("00")),
         TrailerMercantil400()});
    // Compares the bytes with the stored seed and returns an empty text when they agree. A change
    // to the record builders shows up here before any parsing is tried.
    EXPECT_EQ(
        ConferirEsperado(QStringLiteral("boleto/fuzz/mercantil_cnab400.ret"), sementeMercantil(arquivo)),
        QString());

    TRADuBoleto boleto;
    PrepararMercantil(boleto);
    lerRetornoMercantil(boleto, arquivo);
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);
    // One row for each detail record, in file order. For occurrence 19 the letter A reads as
    // accepted, while X keeps its own letter in the reason list but gets the text for D. The code
    // 00 has words only for the refused title.
    const struct
    {
        TRADuTipoOcorrencia tipo;
        const char *motivo;
        const char *texto;
    } esperados[] = {
        {toRetornoProtestado, "A", "A - Aceito"},
        {toRetornoProtestado, "X", "D - Desprezado"},
        {toRetornoRegistroRecusado, "00", "Sem Motivo"},
        {toRetornoLiquidado, "00", ""},
    };
    for (int i = 0; i < 4; ++i) {
        const TRADuTitulo &t = boleto.ListadeBoletos()[i];
        EXPECT_EQ(t.OcorrenciaOriginal.Tipo, esperados[i].tipo) << i;
        EXPECT_EQ(t.MotivoRejeicaoComando, QStringList{QLatin1String(esperados[i].motivo)}) << i;
        EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, QStringList{u8(esperados[i].texto)}) << i;
        // The numbers end in i + 1, so this also confirms that the titles keep the order of the
        // file. The fixed prefix works for single digits only.
        EXPECT_EQ(t.NossoNumero(), QStringLiteral("00000") + QString::number(i + 1));
        EXPECT_EQ(t.Carteira(), QStringLiteral("01"));
    }
    const TRADuTitulo &t = boleto.ListadeBoletos()[3];
    EXPECT_EQ(t.ValorDocumento(), rtl::Currency(123.45));
    EXPECT_EQ(t.ValorPago, rtl::Currency(123.45));
    EXPECT_EQ(t.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(t.DataCredito, QDate(2026, 3, 17));
    EXPECT_EQ(t.Liquidacao.Banco, 389);

    // A header of bank 237 given to the layout's reader.
    boleto.NomeArqRetorno = QStringLiteral("ret.txt");
    EXPECT_EQ(mensagemDe([&] {
                  mercantil(boleto).LerRetorno400(
                      {HeaderMercantil400(QStringLiteral("237")),
                       DetalheMercantil400(QStringLiteral("000001"), QStringLiteral("06")),
                       TrailerMercantil400()});
              }),
              u8("ret.txtnão é um arquivo de retorno do Banco Mercantil"));
    // Another company code.
    EXPECT_EQ(mensagemDe([&] {
                  // The bank is right this time, but the header's code ends in 54321 while the
                  // boleto holds 12345. The check stops a file of another company from being read
                  // into this beneficiary.
                  mercantil(boleto).LerRetorno400(
                      {HeaderMercantil400(QStringLiteral("389"), QStringLiteral("00000000000000054321")),
                       DetalheMercantil400(QStringLiteral("000001"), QStringLiteral("06")),
                       TrailerMercantil400()});
              }),
              u8("Código da Empresa do arquivo inválido"));
}

TEST(MercantilRetorno, Cnab240PelaLeituraDaBase)
{
    const QByteArray arquivo =
        arquivoMercantil(QStringList{HeaderMercantil240(),
                                     SegmentoTMercantil240(QStringLiteral("000007"), QStringLiteral("06")),
                                     SegmentoUMercantil240(),
                                     SegmentoTMercantil240(QStringLiteral("000008"), QStringLiteral("05")),
                                     SegmentoUMercantil240()} +
                         TrailersMercantil240());
    // The CNAB 240 file has a stored seed of its own, with the same options byte in front.
    EXPECT_EQ(
        ConferirEsperado(QStringLiteral("boleto/fuzz/mercantil_cnab240.ret"), sementeMercantil(arquivo)),
        QString());
    TRADuBoleto boleto;
    PrepararMercantil(boleto);
    lerRetornoMercantil(boleto, arquivo);
    EXPECT_EQ(boleto.NumeroArquivo, 15);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    const TRADuTitulo &a = boleto.ListadeBoletos()[0];
    EXPECT_EQ(a.NossoNumero(), QStringLiteral("000007"));
    EXPECT_EQ(a.Carteira(), QStringLiteral("01"));
    EXPECT_EQ(a.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(a.ValorDocumento(), rtl::Currency(123.45));
    // The amount received comes out 1.00 above the document's 123.45, so the two values cannot be
    // mixed up unnoticed.
    EXPECT_EQ(a.ValorRecebido, rtl::Currency(124.45));
    EXPECT_EQ(a.DataCredito, QDate(2026, 3, 17));
    // Code 05 has no row in the bank's table. The title is still added to the list and merely
    // carries no occurrence type.
    EXPECT_EQ(boleto.ListadeBoletos()[1].OcorrenciaOriginal.Tipo, toTipoOcorrenciaNenhum);

    boleto.NomeArqRetorno = QStringLiteral("r.ret");
    QString outro = HeaderMercantil240();
    // The bank number fills the first three columns of the header, and the rest of the line stays
    // valid, so only the bank can cause the refusal.
    outro.replace(0, 3, QStringLiteral("237"));
    EXPECT_EQ(mensagemDe([&] { mercantil(boleto).LerRetorno240({outro}); }),
              u8("r.retnão é um arquivo de retorno do Banco Mercantil"));
}

// ------------------------------------------------------------ CNAB 400 remittance

QStringList linhasMercantil(const QByteArray &bytes)
{
    QStringList l = rtl::fromCp1252(bytes).split(QStringLiteral("\r\n"));
    EXPECT_EQ(l.takeLast(), QString());
    return l;
}

// Columns are given as bank manuals count them, from 1 and with both ends included. Columns 47 to
// 100, for example, become index 46 and a length of 54.
QString posMercantil(const QString &linha, int de, int ate)
{
    return linha.mid(de - 1, ate - de + 1);
}

// Generates the file in memory and returns its bytes. Errors raised while generating pass through
// to the caller, which the last check of the remittance test relies on. The number 7 used by
// default appears in the header as 00007.
QByteArray remessaMercantil(TRADuBoleto &boleto, int numero = 7)
{
    boleto.LayoutRemessa = c400;
    boleto.NomeArqRemessa = QStringLiteral("mercantil.rem");
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    boleto.GerarRemessaStream(numero, b);
    return b.data();
}

// Starts from tituloMercantil and replaces its due date and amount. The CPF and the CEP are given
// with punctuation on purpose: the records must contain digits only, 12345678909 and 01310100.
TRADuTitulo &tituloRemessaMercantil(TRADuBoleto &boleto, const QString &numero, double valor)
{
    TRADuTitulo &t = tituloMercantil(boleto, numero);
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
    t.Sacado->Endereco->Bairro = QStringLiteral("Centro");
    t.Sacado->Endereco->Cidade = u8("São Paulo");
    t.Sacado->Endereco->UF = QStringLiteral("SP");
    t.Sacado->Endereco->CEP = QStringLiteral("01310-100");
    return t;
}

TEST(MercantilRemessa, Cnab400ArquivoEsperadoEPosicoes)
{
    // The clock is fixed before anything is generated, because the header carries the current
    // date. Without it, the comparison with the stored file would hold on one day only.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
    TRADuBoleto boleto;
    PrepararMercantil(boleto);
    // A title with fine, interest, discount, instructions and a guarantor;
    // one without fine, "ABC" as its own number, a CEP of four digits and a
    // command without a row.
    TRADuTitulo &a = tituloRemessaMercantil(boleto, QStringLiteral("1"), 100.0);
    a.PercentualMulta = 2;
    a.ValorMoraJuros = 0.33;
    a.ValorDesconto = rtl::Currency(5.0);
    a.DataDesconto = QDate(2026, 4, 25);
    a.Instrucao1 = QStringLiteral("5");
    a.Instrucao2 = QStringLiteral("10");
    a.Aceite = atSim;
    a.Sacado->SacadoAvalista->NomeAvalista = QStringLiteral("Maria Avalista");
    TRADuTitulo &b = tituloRemessaMercantil(boleto, QStringLiteral("2"), 50.25);
    b.SeuNumero = QStringLiteral("ABC");
    b.Sacado->Endereco->CEP = QStringLiteral("1234");
    b.Sacado->Pessoa = pJuridica;
    b.Sacado->CNPJCPF = QStringLiteral("11222333000181");
    b.OcorrenciaOriginal.Tipo = toRemessaConcederDesconto;
    TRADuTitulo &c = tituloRemessaMercantil(boleto, QStringLiteral("3"), 10.0);
    c.OcorrenciaOriginal.Tipo = toRemessaBaixar;

    const QByteArray bytes = remessaMercantil(boleto);
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/389_biblioteca_CNAB400.rem"), bytes),
              QString());
    const QStringList l = linhasMercantil(bytes);
    // A header, three titles and a trailer. ASSERT is used because the lines are indexed from here
    // on.
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(posMercantil(l[0], 1, 46), QStringLiteral("01REMESSA01COBRANCA       1234011222333000181 "));
    // Upper case is applied to plain letters only, so the accented one stays lower case in
    // INFORMáTICA, as it does in the payer's name further down.
    EXPECT_EQ(posMercantil(l[0], 47, 100),
              u8("LOJA DE INFORMáTICA LTDA").leftJustified(30) + QStringLiteral("389BANCO MERCANTIL160326"));
    EXPECT_EQ(posMercantil(l[0], 382, 400), QStringLiteral("01600   00007000001"));
    // The last six columns number the records from 1 for the header, so the line at index i must
    // carry i + 1.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(posMercantil(l[i], 395, 400).toInt(), i + 1);
    const QString &d = l[1];
    // Record type 1, then 092, the value 0000000000200 and the date 010526, the day after the due
    // date of 30 April.
    EXPECT_EQ(posMercantil(d, 1, 23), QStringLiteral("10920000000000200010526"));
    // The beneficiary code is filled with zeros on the left here, unlike in the barcode, where the
    // zeros come after it.
    EXPECT_EQ(posMercantil(d, 29, 37), QStringLiteral("000012345"));
    EXPECT_EQ(posMercantil(d, 63, 77), mercantil(boleto).MontarNossoNumeroComAgencia(a));
    EXPECT_EQ(posMercantil(d, 83, 110), QStringLiteral("011222333000181") + QStringLiteral("0000010000101"));
    EXPECT_EQ(posMercantil(d, 150, 160), QStringLiteral("S1603265010"));
    // Interest of 0.33 and a discount of 5.00 are written in cents over 13 digits, with the
    // discount date 25 April between them.
    EXPECT_EQ(posMercantil(d, 161, 192),
              QStringLiteral("0000000000033") + QStringLiteral("250426") + QStringLiteral("0000000000500"));
    // 01 marks a person, and the CPF is filled with zeros to the 14 digits that a CNPJ needs. The
    // second title shows 02 for a company.
    EXPECT_EQ(posMercantil(d, 219, 234), QStringLiteral("0100012345678909"));
    EXPECT_EQ(posMercantil(d, 235, 274), u8("JOSé DA SILVA").leftJustified(40));
    // Street and number are joined with nothing between them.
    EXPECT_EQ(posMercantil(d, 275, 314), QStringLiteral("RUA DAS FLORES100").leftJustified(40));
    EXPECT_EQ(posMercantil(d, 327, 334), QStringLiteral("01310100"));
    EXPECT_EQ(posMercantil(d, 352, 381), QStringLiteral("MARIA AVALISTA").leftJustified(30));
    EXPECT_EQ(posMercantil(d, 394, 394), QStringLiteral("1"));
    // Without a fine: "000", 13 zeros and still the day after the due date.
    EXPECT_EQ(posMercantil(l[2], 2, 23),
              QStringLiteral("000") + QString(13, QLatin1Char('0')) + QStringLiteral("010526"));
    // The title's own number is set against the right edge of 25 columns and filled with zeros,
    // even when it contains letters.
    EXPECT_EQ(posMercantil(l[2], 38, 62), QString(22, QLatin1Char('0')) + QStringLiteral("ABC"));
    // The discount command has no code in this layout and is sent as 01, the registration code,
    // while the third title shows that a write-off gets its own 02.
    EXPECT_EQ(posMercantil(l[2], 109, 110), QStringLiteral("01"));
    EXPECT_EQ(posMercantil(l[2], 219, 220), QStringLiteral("02"));
    // A short CEP is completed with zeros on the right, so the given digits keep their place at
    // the start.
    EXPECT_EQ(posMercantil(l[2], 327, 334), QStringLiteral("12340000"));
    EXPECT_EQ(posMercantil(l[3], 109, 110), QStringLiteral("02"));
    EXPECT_EQ(l[4], QStringLiteral("9") + QString(393, QLatin1Char(' ')) + QStringLiteral("000005"));

    // A carteira of one character would move every later field: refused.
    c.setCarteira(QStringLiteral("X"));
    EXPECT_EQ(mensagemDe([&] { remessaMercantil(boleto); }),
              u8("Título NF3: nosso número do Banco Mercantil com 14 caracteres (são exigidos 15): confira a "
                 "modalidade \"01\" e a carteira \"X\"!"));
}

// ------------------------------------------------------------ printed slip

class TImpressoraMercantil : public TRADuBoletoFCClass
{
  public:
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

TEST(MercantilImpresso, BoletoDecodificadoPeloZbar)
{
    TRADuBoleto boleto;
    PrepararMercantil(boleto);
    TRADuTitulo &t = tituloMercantil(boleto, QStringLiteral("123"));
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("12345678909");
    t.Sacado->Pessoa = pFisica;
    auto pasta = testutil::tempDir();
    TImpressoraMercantil impressora;
    impressora.setRADuBoleto(&boleto);
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("mercantil.pdf")));
    const QString pdf = impressora.GerarPDF();
    // The PDF is also kept in the build folder, outside the temporary one, so that it can be
    // looked at after the run. QFile::copy does not overwrite, so the copy from an earlier run has
    // to be removed first.
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_mercantil.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_mercantil.pdf")));
    QString erro;
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    // The expected code is built again from the title and compared with what the decoder reads
    // from the page. The list must hold this one code and nothing else.
    EXPECT_EQ(CodigosDoPdf(pdf, &erro), QStringList{codigo}) << erro.toStdString();
}

} // namespace
