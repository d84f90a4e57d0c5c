// The Santander layout (bank 033): identity, the "nosso número" digit by
// format and the free field, the printed boxes, the code tables of both
// formats, the remittance field rules, the CNAB 400 and CNAB 240 remittance
// records (golden files) and both return readers with the PIX segment; a
// printed slip read back from the PDF.
#include "radubancosantander.h"
#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduboletofcfortesfr.h"

#include "bancosantander.h"
#include "bancoteste.h"
#include "esperados.h"
#include "febraban.h"
#include "pdf.h"
#include "tabelas.h"
#include "testutil.h"
#include "titulos.h"

#include "platform/report/output.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace teste;
using namespace radubancosantander;

namespace {

// PrepararSantander must have run on the boleto before this, as the cast does not check the class.
// The tests use the reference both to reach methods of this bank and to watch
// TamanhoMaximoNossoNum change during a read.
TRADuBancoSantander &santander(TRADuBoleto &boleto)
{
    return static_cast<TRADuBancoSantander &>(boleto.Banco().BancoClass());
}

TRADuTitulo &tituloSantander(TRADuBoleto &boleto, const QString &nossoNumero)
{
    // The title goes into the boleto's list and stays there, so a test that calls this in a loop
    // collects titles. The due date 10/03/2025 gives the factor 1016, counted from 1000 on
    // 22/02/2025, and the value gives 12345 cents.
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QStringLiteral("101"));
    t.setNossoNumero(nossoNumero);
    t.setVencimento(QDate(2025, 3, 10));
    t.setValorDocumento(rtl::Currency(123.45));
    return t;
}

void lerRetornoSantander(TRADuBoleto &boleto, const QStringList &linhas)
{
    // The data goes in before open, as QBuffer ignores setData afterwards. This route lets
    // LerRetorno choose the format and set LayoutRemessa from the file; tests that call a reader
    // directly set LayoutRemessa themselves.
    QBuffer b;
    b.setData(ArquivoRetornoSantander(linhas));
    b.open(QIODevice::ReadOnly);
    boleto.LerRetorno(&b);
}

// ------------------------------------------------------------ identity and barcode

TEST(Santander, IdentidadeEExemploDoCodigoDeBarras)
{
    TRADuBoleto boleto;
    PrepararSantander(boleto);
    const TRADuBancoClass &l = santander(boleto);
    EXPECT_EQ(l.Numero, 33);
    EXPECT_EQ(l.Digito, 7);
    EXPECT_EQ(l.Nome, QStringLiteral("BANCO SANTANDER"));
    EXPECT_EQ(l.TamanhoMaximoNossoNum, 12);
    EXPECT_EQ(l.TamanhoConta, 11);
    EXPECT_EQ(l.CodigosMoraAceitos, QStringLiteral("123456"));
    // Three bank codes lead to the same layout. The barcode still starts with 033, the number of
    // the class.
    for (const int codigo : {8, 33, 353})
        EXPECT_EQ(TRADuBoleto::CodigoBancoToTipoCobranca(codigo), cobSantander) << codigo;

    TRADuTitulo &t = tituloSantander(boleto, QStringLiteral("1234567"));
    // The digit is modulus 11 with weights 2 to 8 from the right over 1234567: the sum is 112, the
    // remainder 2, and 11 - 2 = 9. The box shows the number filled to 12 digits, a blank and the
    // digit.
    EXPECT_EQ(boleto.Banco().BancoClass().MontarCampoNossoNumero(t), QStringLiteral("000001234567 9"));
    // The free field in parts: a fixed 9, the beneficiary code 1234567, the number with its digit
    // 0000012345679, a fixed 0 and the carteira 101, which make 25 positions.
    EXPECT_EQ(santander(boleto).MontarCampoLivre(t), QStringLiteral("9123456700000123456790101"));
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    EXPECT_EQ(codigo, QStringLiteral("03391101600000123459123456700000123456790101"));
    // The typed line cuts the free field into 91234, 5670000012 and 3456790101, puts 0339 before
    // the first, and gives each part its own check digit (7, 0 and 1). The lone 1 is the barcode's
    // check digit, and the last block is factor 1016 with the value 0000012345.
    EXPECT_EQ(boleto.Banco().MontarLinhaDigitavel(codigo, t),
              QStringLiteral("03399.12347 56700.000120 34567.901011 1 10160000012345"));
    // The checker works from the bank, the due date and the value in cents, apart from the code
    // under test, and answers with an empty string when it agrees.
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 33, t.Vencimento(), 12345), QString());
}

TEST(Santander, DigitoDoNossoNumeroPorFormatoEVersaoV1)
{
    TRADuBoleto boleto;
    PrepararSantander(boleto);
    TRADuBancoSantander &l = santander(boleto);
    // livre13 is the number with its digit as it stands in the barcode, 13 positions from index
    // 27; impresso is the same number as printed. Both come from one digit rule, and the pair
    // shows that slip and barcode do not drift apart.
    struct Caso
    {
        const char *nossoNumero;
        TRADuLayoutRemessa layout;
        const char *impresso;
        const char *livre13;
    };
    // CNAB 400 weighs just the last 7 digits and CNAB 240 the whole 12, which is why the formats
    // part ways as soon as a number has more than 7 significant digits. With remainder 10 the
    // digit is 11 - 10 = 1, and with remainder 8 it is 3.
    const Caso casos[] = {
        // Empty under CNAB 400: digits 0000000, digit 0.
        {"", c400, "000000000000 0", "0000000000000"},
        // 6789012 (sum 197, remainder 10) and the whole 12 (sum 272, remainder 8).
        {"123456789012", c400, "123456789012 1", "1234567890121"},
        {"123456789012", c240, "123456789012 3", "1234567890123"},
        // Up to 7 significant digits both formats agree.
        {"1234567", c240, "000001234567 9", "0000012345679"},
    };
    for (const Caso &c : casos) {
        // The format has to be set before the number is printed or coded, since the digit is
        // worked out on each call from LayoutRemessa and is not stored in the title.
        boleto.LayoutRemessa = c.layout;
        TRADuTitulo &t = tituloSantander(boleto, QString::fromLatin1(c.nossoNumero));
        EXPECT_EQ(l.MontarCampoNossoNumero(t), QLatin1String(c.impresso)) << c.nossoNumero;
        const QString codigo = l.MontarCodigoBarras(t);
        EXPECT_EQ(codigo.mid(27, 13), QLatin1String(c.livre13)) << c.nossoNumero;
        EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 33, t.Vencimento(), 12345), QString());
        // The typed line is checked against the barcode it was made from, so a wrong cut of the
        // free field would show even where the barcode itself is right.
        EXPECT_EQ(febraban::ConferirLinhaDigitavel(l.MontarLinhaDigitavel(codigo, t), codigo), QString());
    }
    // The same title has two barcodes, one by format.
    TRADuTitulo &t = tituloSantander(boleto, QStringLiteral("123456789012"));
    boleto.LayoutRemessa = c400;
    const QString em400 = l.MontarCodigoBarras(t);
    boleto.LayoutRemessa = c240;
    // The title and its number have not changed between the two calls. A slip printed under one
    // format and a remittance made under the other would therefore show different digits for this
    // number.
    EXPECT_NE(l.MontarCodigoBarras(t), em400);

    // "V1": the 12 digits alone, a "0" in front of them in the barcode.
    boleto.Configuracoes().WebService.VersaoDF = QStringLiteral("V1");
    // The boleto is still on CNAB 240, which gave the digit 3 a moment ago; "V1" overrides the
    // format and drops the digit. The "0" in front keeps the 13 positions filled, so the carteira
    // after them does not move.
    EXPECT_EQ(l.MontarCampoNossoNumero(t), QStringLiteral("123456789012"));
    EXPECT_EQ(l.MontarCodigoBarras(t).mid(27, 13), QStringLiteral("0123456789012"));
}

TEST(Santander, TitulosFixosPassamNoConferidorNosDoisFormatos)
{
    // The check digit, and so the barcode, follows LayoutRemessa: each
    // format's barcodes of the harness's fixed titles must pass.
    for (const TRADuLayoutRemessa layout : {c400, c240}) {
        TRADuBoleto boleto;
        PrepararSantander(boleto);
        boleto.LayoutRemessa = layout;
        for (const TTituloFixo &f : TitulosFixos()) {
            // The number is the one whose digit differs between the formats, 1 in CNAB 400 and 3
            // in CNAB 240. With a short number both formats would agree and the outer loop would
            // prove nothing.
            TRADuTitulo &t = CriarTitulo(boleto, f, QStringLiteral("123456789012"));
            const QString codigo = boleto.Banco().MontarCodigoBarras(t);
            EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 33, f.Vencimento, f.Centavos), QString())
                << f.Caso << " " << int(layout);
            // Index 39 is the last of the 13 positions that begin at 27, so it holds the digit of
            // the number.
            EXPECT_EQ(codigo.mid(39, 1), layout == c400 ? QStringLiteral("1") : QStringLiteral("3"))
                << f.Caso;
            EXPECT_EQ(
                febraban::ConferirLinhaDigitavel(boleto.Banco().MontarLinhaDigitavel(codigo, t), codigo),
                QString());
        }
    }
}

TEST(Santander, CarteiraCedenteEPosicoesDoRetorno)
{
    TRADuBoleto boleto;
    PrepararSantander(boleto);
    TRADuBancoSantander &l = santander(boleto);
    TRADuTitulo &t = tituloSantander(boleto, QStringLiteral("1"));
    // Printing the number names the carteira the bank knows by one digit.
    for (const auto &[de, para] :
         {std::pair{"4", "102"}, {"004", "102"}, {"5", "101"}, {"6", "201"}, {"7", "007"}}) {
        t.setCarteira(QLatin1String(de));
        // Called for its effect on the title and not for its answer: printing the number rewrites
        // the carteira. "4" becomes "102", "5" becomes "101" and "6" becomes "201", while "7" has
        // no such name and is just filled to "007". The barcode ends with these three characters,
        // so the rewriting matters there too.
        l.MontarCampoNossoNumero(t);
        EXPECT_EQ(t.Carteira(), QLatin1String(para)) << de;
    }
    // A code of 9 characters enters the free field as its first 7.
    boleto.Cedente().CodigoCedente = QStringLiteral("987654321");
    // Index 0 of the free field is the fixed 9, so the code begins at 1. Without the cut to 7
    // characters the field would be longer than 25.
    EXPECT_EQ(l.MontarCampoLivre(t).mid(1, 7), QStringLiteral("9876543"));
    boleto.Cedente().CodigoCedente = QStringLiteral("1234567");
    EXPECT_EQ(l.MontarCampoCodigoCedente(t), QStringLiteral("0001-2/1234567"));
    boleto.Cedente().AgenciaDigito.clear();
    // The hyphen belongs to the fixed shape of the box and stays even when the agency has no
    // digit.
    EXPECT_EQ(l.MontarCampoCodigoCedente(t), QStringLiteral("0001-/1234567"));

    boleto.LayoutRemessa = c240;
    // The segment carries 13 digits, the number and its digit. The normal reading leaves out the
    // last one; LerNossoNumeroCompleto keeps it.
    const QString linha = SegmentoTSantander240(1, QStringLiteral("1234567890123"), QStringLiteral("06"));
    EXPECT_EQ(l.PosicaoNossoNumeroRetorno(), 41);
    EXPECT_EQ(l.ExtrairNossoNumeroRetorno(linha), QStringLiteral("123456789012"));
    boleto.LerNossoNumeroCompleto = true;
    EXPECT_EQ(l.ExtrairNossoNumeroRetorno(linha), QStringLiteral("1234567890123"));
    // The limit had to rise from 12 to 13, or the setter of the title would refuse the number with
    // its digit. The readers put it back to 12 at the end, as the return tests check.
    EXPECT_EQ(l.TamanhoMaximoNossoNum, 13);
    boleto.LayoutRemessa = c400;
    // The same method gives column 41 in CNAB 240 and 63 in CNAB 400, so LayoutRemessa must match
    // the file before a line is cut.
    EXPECT_EQ(l.PosicaoNossoNumeroRetorno(), 63);
}

// ------------------------------------------------------------ code tables

TEST(Santander, OcorrenciasEDescricoesPorFormato)
{
    TRADuBoleto boleto;
    PrepararSantander(boleto);
    TRADuBancoSantander &l = santander(boleto);
    struct Caso
    {
        TRADuLayoutRemessa layout;
        int codigo;
        TRADuTipoOcorrencia tipo;
    };
    // One code can mean different things in the two formats: 17 is a payment after write-off in
    // CNAB 240 and a payment at the notary's office in CNAB 400. One meaning can also have two
    // codes, such as 91 and 62 for the minimum value. A code of the other format, such as 62 in
    // CNAB 240, falls into the other occurrences.
    const Caso casos[] = {
        {c240, 17, toRetornoLiquidadoAposBaixaOuNaoRegistro},
        {c400, 17, toRetornoLiquidadoEmCartorio},
        {c240, 22, toRetornoRetiradoDeCartorio},
        {c400, 22, toRetornoRetiradoDeCartorio},
        {c400, 19, toRetornoRecebimentoInstrucaoProtestar},
        {c400, 20, toRetornoRecebimentoInstrucaoSustarProtesto},
        {c400, 24, toRetornoCustasCartorio},
        {c240, 91, toRetornoConfirmacaoAlteracaoValorMinimo},
        {c400, 62, toRetornoConfirmacaoAlteracaoValorMinimo},
        {c240, 62, toRetornoOutrasOcorrencias},
        {c400, 0, toRetornoOutrasOcorrencias},
        {c240, 99, toRetornoOutrasOcorrencias},
        // The DDA acknowledgements: 35-37 in CNAB 240, 51-53 in CNAB 400.
        {c240, 35, toRetornoTituloDDAReconhecidoPagador},
        {c240, 36, toRetornoTituloDDANaoReconhecidoPagador},
        {c240, 37, toRetornoTituloDDARecusadoCIP},
        {c400, 51, toRetornoTituloDDAReconhecidoPagador},
        {c400, 52, toRetornoTituloDDANaoReconhecidoPagador},
        {c400, 53, toRetornoTituloDDARecusadoCIP},
        {c240, 51, toRetornoOutrasOcorrencias},
        {c240, 53, toRetornoOutrasOcorrencias},
        {c400, 35, toRetornoOutrasOcorrencias},
        {c400, 37, toRetornoOutrasOcorrencias},
    };
    for (const Caso &c : casos) {
        boleto.LayoutRemessa = c.layout;
        EXPECT_EQ(l.CodOcorrenciaToTipo(c.codigo), c.tipo) << c.codigo << " " << int(c.layout);
    }

    struct Texto
    {
        TRADuLayoutRemessa layout;
        TRADuTipoOcorrencia tipo;
        const char *codigo;
        const char *descricao;
    };
    // The way back from a type is not the inverse of the table above. In CNAB 240 the code 22 is
    // read as a withdrawal from the notary's office, but that type is written as "24"; in CNAB
    // 400, 19 is read as a protest instruction that is written as "25". Types without a text, such
    // as the change of nominal value, still give a code.
    const Texto textos[] = {
        {c240, toRetornoRetiradoDeCartorio, "24", "24-Retirada de Cartório/Manutenção em Carteira"},
        {c400, toRetornoRetiradoDeCartorio, "22", "22-Tít. Retirado de Cartório"},
        {c240, toRetornoLiquidadoAposBaixaOuNaoRegistro, "17", "17-Liq. Após Baixa/Liq.Tít. não Registrado"},
        {c400, toRetornoLiquidadoEmCartorio, "17", "17-Liquidado em Cartório"},
        {c400, toRetornoRecebimentoInstrucaoProtestar, "25", "25-Protestar Título"},
        {c400, toRetornoRecebimentoInstrucaoSustarProtesto, "26", "26-Sustar Protesto"},
        {c240, toRetornoRecebimentoInstrucaoProtestar, "19", "19-Recebimento da Instrução Protesto"},
        {c400, toRetornoOutrasOcorrencias, "02", "02-Entrada Tít.Confirmada"},
        {c240, toRetornoRegistroConfirmado, "02", "02-Entrada Tít.Confirmada"},
        {c240, toRetornoConfirmacaoAlteracaoValorNominal, "61", ""},
        {c400, toRetornoConfirmacaoAlteracaoValorNominal, "61", ""},
        {c240, toRetornoConfirmacaoAlteracaoValorMinimo, "91", ""},
        {c400, toRetornoConfirmacaoAlteracaoValorMaximo, "63", ""},
        // The DDA acknowledgements' codes have no description in their own format.
        {c240, toRetornoTituloDDAReconhecidoPagador, "35", ""},
        {c240, toRetornoTituloDDANaoReconhecidoPagador, "36", ""},
        {c240, toRetornoTituloDDARecusadoCIP, "37", ""},
        {c400, toRetornoTituloDDAReconhecidoPagador, "51", ""},
        {c400, toRetornoTituloDDANaoReconhecidoPagador, "52", ""},
        {c400, toRetornoTituloDDARecusadoCIP, "53", ""},
    };
    for (const Texto &t : textos) {
        boleto.LayoutRemessa = t.layout;
        EXPECT_EQ(l.TipoOcorrenciaToCod(t.tipo), QLatin1String(t.codigo)) << t.codigo;
        EXPECT_EQ(l.TipoOcorrenciaToDescricao(t.tipo), QString::fromUtf8(t.descricao)) << t.codigo;
        // Each DDA code reads back to its type in its own format.
        const int codigo = QByteArray(t.codigo).toInt();
        // The range picks out the rows of the DDA codes, 35 to 37 and 51 to 53; the other codes in
        // this table lie outside it. For these codes reading and writing must be inverses, which
        // does not hold for the rest.
        if (codigo >= 35 && codigo <= 53) {
            EXPECT_EQ(l.CodOcorrenciaToTipo(codigo), t.tipo) << t.codigo;
        }
    }
}

TEST(Santander, ComandosDeRemessaNosDoisSentidos)
{
    TRADuBoleto boleto;
    PrepararSantander(boleto);
    TRADuBancoSantander &l = santander(boleto);
    // The column volta is the code given to the way back, and 77 stands for an unknown one.
    // Commands that have no code of their own in CNAB 400, such as granting a discount, are sent
    // as "01" there; a type that is no command at all gives "01" in both formats.
    const struct
    {
        TRADuTipoOcorrencia tipo;
        const char *c240;
        const char *c400;
        int volta;
    } casos[] = {
        {toRemessaBaixar, "02", "02", 2},
        {toRemessaConcederDesconto, "10", "01", 10},
        {toRemessaCancelarDesconto, "11", "01", 11},
        {toRemessaAlterarOutrosDados, "31", "01", 31},
        {toRemessaNaoProtestar, "98", "98", 98},
        {toRemessaAlterarValorMaximo, "49", "49", 49},
        {toRemessaRegistrar, "01", "01", 1},
        {toRetornoLiquidado, "01", "01", 77},
    };
    for (const auto &c : casos) {
        boleto.LayoutRemessa = c240;
        EXPECT_EQ(l.TipoOcorrenciaToCodRemessa(c.tipo), QLatin1String(c.c240));
        boleto.LayoutRemessa = c400;
        EXPECT_EQ(l.TipoOcorrenciaToCodRemessa(c.tipo), QLatin1String(c.c400));
        // The way back is asked while the boleto is on CNAB 400, yet 10, 11 and 31 return the
        // types whose CNAB 400 code is "01": it reads the longer list whatever the format. An
        // unknown code becomes a registration.
        EXPECT_EQ(l.CodOcorrenciaToTipoRemessa(c.volta), c.volta == 77 ? toRemessaRegistrar : c.tipo);
    }
}

TEST(Santander, TextosDosMotivosEFallbacks)
{
    TRADuBoleto boleto;
    PrepararSantander(boleto);
    TRADuBancoSantander &l = santander(boleto);
    // CNAB 400 has one list for the types tried here, with three digits in the text. CNAB 240
    // picks the list by type: refusals have bare texts and an empty answer for an unknown code,
    // while payments and write-offs have two-digit texts. The general text cuts the code to the
    // format's width, so 1234 gives "123" and 123 gives "12".
    const struct
    {
        TRADuLayoutRemessa layout;
        TRADuTipoOcorrencia tipo;
        int codigo;
        const char *texto;
    } casos[] = {
        {c400, toRetornoRegistroRecusado, 1, "001-NOSSO NUMERO NAO NUMERICO"},
        {c400, toRetornoLiquidado, 99, "099-REGISTRO DUPLICADO NO MOVIMENTO DIÁRIO"},
        {c400, toRetornoLiquidado, 261, "261-VL.OUTROS INV.P.COD.MORA = 1(D3P)"},
        {c400, toRetornoRegistroRecusado, 23, "023 - Outros Motivos"},
        {c400, toRetornoRegistroRecusado, 1234, "123 - Outros Motivos"},
        {c240, toRetornoRegistroRecusado, 8, "Nosso numero invalido"},
        {c240, toRetornoComandoRecusado, 29, "Valor do desconto maior ou igual ao valor do titulo "},
        {c240, toRetornoRegistroRecusado, 92, "Data de Desconto Inválida"},
        {c240, toRetornoRegistroRecusado, 66, ""},
        {c240, toRetornoLiquidado, 3, "03-No próprio banco"},
        {c240, toRetornoLiquidadoSemRegistro, 9, "09-Pagamento Parcial"},
        {c240, toRetornoLiquidado, 0, ""},
        {c240, toRetornoLiquidadoAposBaixaOuNaoRegistro, 5, "05 - Outros Motivos"},
        {c240, toRetornoBaixaAutomatica, 123, "12 - Outros Motivos"},
    };
    for (const auto &c : casos) {
        boleto.LayoutRemessa = c.layout;
        EXPECT_EQ(l.CodMotivoRejeicaoToDescricao(c.tipo, c.codigo), QString::fromUtf8(c.texto)) << c.codigo;
    }
}

// ------------------------------------------------------------ field rules

TEST(Santander, EspecieInstrucoesECarteira)
{
    TRADuBoleto boleto;
    PrepararSantander(boleto);
    TRADuBancoSantander &l = santander(boleto);
    TRADuTitulo &t = tituloSantander(boleto, QStringLiteral("1"));

    // The short name is trimmed and changed into the code of the format: " DM " gives "02" in CNAB
    // 240 and "01" in CNAB 400. "97" passes through as typed. CNAB 240 refuses two kinds that CNAB
    // 400 accepts, so a title may be good for one file and stop the other.
    const struct
    {
        const char *especie;
        const char *c240; // nullptr: refused
        const char *c400;
    } especies[] = {{" DM ", "02", "01"}, {"97", "97", "97"}, {"99", nullptr, "99"}, {"BCC", nullptr, "19"}};
    for (const auto &e : especies) {
        t.EspecieDoc = QLatin1String(e.especie);
        boleto.LayoutRemessa = c400;
        EXPECT_EQ(l.DefinirEspecieDoc(t), QLatin1String(e.c400));
        boleto.LayoutRemessa = c240;
        if (e.c240)
            EXPECT_EQ(l.DefinirEspecieDoc(t), QLatin1String(e.c240));
        else
            EXPECT_EQ(mensagemDe([&] { l.DefinirEspecieDoc(t); }),
                      u8("Espécie de documento informada incorretamente!"));
    }

    // CNAB 240: protest on 5 working days with "06" typed: code 2, write-off 2.
    boleto.LayoutRemessa = c240;
    t.setDataProtesto(QDate(2025, 3, 17));
    t.setDiasDeProtesto(5);
    t.setTipoDiasProtesto(diUteis);
    t.Instrucao1 = QStringLiteral("06");
    t.Instrucao2.clear();
    // Four digits in three parts: protest code 2, the days 05 and the write-off code 2.
    EXPECT_EQ(l.DefinirInstrucoesProtesto(t), QStringLiteral("2052"));
    EXPECT_EQ(t.Instrucao1, QStringLiteral("06")); // the plain answer leaves the title alone
    // Same answer, but this method also writes the codes into the title: "06" is replaced by "2",
    // and the empty second instruction is filled with "2". The next lines depend on that
    // difference between the two methods.
    EXPECT_EQ(l.AplicarInstrucoesProtesto(t), QStringLiteral("2052"));
    EXPECT_EQ(t.Instrucao1, QStringLiteral("2"));
    EXPECT_EQ(t.Instrucao2, QStringLiteral("2"));
    TRADuTitulo &sem = tituloSantander(boleto, QStringLiteral("2"));
    sem.Instrucao2 = QStringLiteral(" 3 ");
    // Without a protest date the code is 0 and the days are 00; the typed " 3 " is trimmed and
    // kept as the write-off code, giving "0003".
    EXPECT_EQ(l.AplicarInstrucoesProtesto(sem), QStringLiteral("0003"));
    sem.Instrucao2 = QStringLiteral("4");
    EXPECT_EQ(mensagemDe([&] { l.AplicarInstrucoesProtesto(sem); }),
              u8("Código de Baixa/Devolução informado incorretamente!"));
    // The refusal concerns the second instruction. The first still has the "0" written into the
    // title by the accepted call before it.
    EXPECT_EQ(sem.Instrucao1, QStringLiteral("0"));

    // CNAB 400: the days between due date and protest, "06" placed.
    boleto.LayoutRemessa = c400;
    TRADuTitulo &p = tituloSantander(boleto, QStringLiteral("3"));
    p.setDataProtesto(QDate(2025, 3, 15));
    p.Instrucao1 = QStringLiteral("01");
    p.Instrucao2.clear();
    // From the due date 10/03 to 15/03 there are 5 days. "06" goes into the second instruction
    // because the first already has "01", which must not be lost.
    EXPECT_EQ(l.AplicarInstrucoesProtesto(p), QStringLiteral("05"));
    EXPECT_EQ(p.Instrucao1, QStringLiteral("01"));
    EXPECT_EQ(p.Instrucao2, QStringLiteral("06"));
    p.setDataProtesto(p.Vencimento());
    // A protest date equal to the due date gives no days, so the answer is "00".
    EXPECT_EQ(l.AplicarInstrucoesProtesto(p), QStringLiteral("00"));

    // The CNAB 400 carteira code.
    for (const auto &[carteira, cliente, banco] : {std::tuple{"101", "5", "1"},
                                                   {"201", "6", "6"},
                                                   {"102", "4", "4"},
                                                   {"", "0", "0"},
                                                   {"X7", "X", "X"}}) {
        // Who issues the slip matters for carteira 101 alone among these: 5 when the beneficiary
        // prints it, 1 when the bank does. An unknown code gives its first character and an empty
        // one gives "0", so the column of the record is filled in every row here.
        t.setCarteira(QLatin1String(carteira));
        boleto.Cedente().ResponEmissao = tbCliEmite;
        EXPECT_EQ(l.DefinirCodigoCarteira400(t), QLatin1String(cliente)) << carteira;
        boleto.Cedente().ResponEmissao = tbBancoEmite;
        EXPECT_EQ(l.DefinirCodigoCarteira400(t), QLatin1String(banco)) << carteira;
    }
    boleto.Cedente().TipoCarteira = tctRegistrada;
    boleto.Cedente().TipoDocumento = 2;
    // Two fields of one digit are joined to be compared at once: "1" for a registered carteira and
    // "2" for the document type set above.
    EXPECT_EQ(l.DefinirFormaCadastramento(t) + l.DefinirTipoDocumento(t), QStringLiteral("12"));
    t.CaracTitulo = tcCaucionadaRapComReg;
    EXPECT_EQ(l.DefinirCaracTitulo(t), QStringLiteral("6"));
}

// ------------------------------------------------------------ remittance records

// The titles of the standard configuration's files.
TRADuTitulo &tituloRemessa(TRADuBoleto &boleto, const QString &numero, double valor)
{
    // Document and postcode are typed with their punctuation, and the name and city with accents,
    // so the records show what the writer strips or converts: 01310-100 leaves as 01310100.
    TRADuTitulo &t = *boleto.CriarTituloNaLista();
    t.setCarteira(QStringLiteral("101"));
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

// The format is set before the file is made because the digit of the number, the codes and the
// records follow it. The number 7 is fixed, so the bytes can be compared with the stored files,
// and a new buffer on each call lets a test make the file again after changing a title.
QByteArray remessa(TRADuBoleto &boleto, TRADuLayoutRemessa layout)
{
    boleto.LayoutRemessa = layout;
    boleto.NomeArqRemessa = QStringLiteral("santander.rem");
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    boleto.GerarRemessaStream(7, b);
    return b.data();
}

QStringList linhasDe(const QByteArray &bytes)
{
    // One byte of CP1252 becomes one character, so columns of the record and indexes of the string
    // agree even with accents. The last line also ends with CR and LF, which leaves an empty piece
    // after the split: it is checked and dropped, and a file without that ending fails here.
    QStringList l = rtl::fromCp1252(bytes).split(QStringLiteral("\r\n"));
    EXPECT_EQ(l.takeLast(), QString());
    return l;
}

// Both ends count from 1 and are included, as in the bank's record tables: pos(l, 108, 110) is
// mid(107, 3). The return fixtures of the other file count from 0 in their replace calls, so
// offsets cannot be carried over as they are.
QString pos(const QString &linha, int de, int ate)
{
    return linha.mid(de - 1, ate - de + 1);
}

// The remittance tests share a fixed clock through this fixture. A test that writes a remittance
// outside it would put the date and hour of the run into the headers.
class SantanderRemessaTest : public ::testing::Test
{
  protected:
    // 16/03/2026 at 14:05:09. As a member it is set up before the body of each test and released
    // after it, so the stored files compare equal on any day.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

TEST_F(SantanderRemessaTest, Cnab400UmTituloQuatroLinhasECodigoDeTransmissao)
{
    TRADuBoleto boleto;
    PrepararSantander(boleto);
    TRADuTitulo &t = tituloRemessa(boleto, QStringLiteral("1234567"), 100.0);
    t.PercentualMulta = 2;
    t.DataMulta = QDate(2026, 5, 1);
    t.Mensagem = QStringList{QStringLiteral("Não receber após o vencimento")};
    // Four lines for one title: header, detail, the record of its messages and the trailer.
    const QStringList l = linhasDe(remessa(boleto, c400));
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(pos(l[0], 27, 46), QStringLiteral("00000123456789012345"));
    // The transmission code stands differently by record: filled with zeros on the left in the
    // header and the message record, on the right in the detail.
    EXPECT_EQ(pos(l[1], 18, 37), QStringLiteral("12345678901234500000"));
    EXPECT_EQ(pos(l[2], 18, 37), QStringLiteral("00000123456789012345"));
    // Eight columns hold the last 7 digits of the number and its digit: 1234567 and 9. The CNAB
    // 400 digit uses just those 7.
    EXPECT_EQ(pos(l[1], 63, 70), QStringLiteral("12345679"));
    // "4" says that there is a fine, and 0200 is 2.00 per cent.
    EXPECT_EQ(pos(l[1], 78, 82), QStringLiteral("40200"));
    // Carteira 5, for 101 printed by the beneficiary, then "01", the command to register.
    EXPECT_EQ(pos(l[1], 108, 110), QStringLiteral("501"));
    // The agency 0001 with its digit 2.
    EXPECT_EQ(pos(l[1], 143, 147), QStringLiteral("00012"));
    EXPECT_EQ(pos(l[1], 383, 385), QStringLiteral("I89"));
    // The accents are removed and the letters raised, which is why the expected text differs from
    // the one typed. With a single message, the second text of the record stays blank.
    EXPECT_EQ(pos(l[2], 50, 99), QStringLiteral("NAO RECEBER APOS O VENCIMENTO").leftJustified(50));
    EXPECT_EQ(pos(l[2], 102, 151), QString(50, QLatin1Char(' ')));
    EXPECT_EQ(pos(l[2], 152, 153), QStringLiteral("02"));
    EXPECT_EQ(pos(l[3], 2, 7), QStringLiteral("000004"));
    EXPECT_EQ(pos(l[3], 395, 400), QStringLiteral("000004"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pos(l[i], 395, 400).toInt(), i + 1);
    // The bank issues the slips: carteira 101 is "1" and no agency.
    boleto.Cedente().ResponEmissao = tbBancoEmite;
    const QStringList b = linhasDe(remessa(boleto, c400));
    EXPECT_EQ(pos(b[1], 108, 108) + pos(b[1], 143, 147), QStringLiteral("100000"));
    // No fine: "0" and 0000.
    t.PercentualMulta = 0;
    EXPECT_EQ(pos(linhasDe(remessa(boleto, c400))[1], 78, 82), QStringLiteral("00000"));
}

TEST_F(SantanderRemessaTest, ArquivosDaBibliotecaIguaisAosEsperados)
{
    // CNAB 400: two titles of 100.00 and 50.50 (trailer 0000000015050).
    TRADuBoleto b400;
    PrepararSantander(b400);
    tituloRemessa(b400, QStringLiteral("1234567"), 100.0).Mensagem =
        QStringList{QStringLiteral("Linha 1"), QStringLiteral("Linha 2"), QStringLiteral("Linha 3")};
    // The second title is given a protest but no code for it: the writer must find the free
    // instruction by itself. From 30/04 to 10/05 are 10 days, the "10" of columns 392-393, and
    // "0206" is the typed "02" followed by the "06" placed by the writer.
    TRADuTitulo &segundo = tituloRemessa(b400, QStringLiteral("7654321"), 50.5);
    segundo.setDataProtesto(QDate(2026, 5, 10));
    segundo.Instrucao1 = QStringLiteral("02");
    const QByteArray arquivo400 = remessa(b400, c400);
    const QStringList l4 = linhasDe(arquivo400);
    ASSERT_EQ(l4.size(), 6);
    // Six lines, then the total in cents in 13 digits: 10000 + 5050 = 15050.
    EXPECT_EQ(pos(l4[5], 2, 20), QStringLiteral("0000060000000015050"));
    // Line index 3 is the detail of the second title, as the first one takes two lines after the
    // header.
    EXPECT_EQ(pos(l4[3], 157, 160), QStringLiteral("0206"));
    EXPECT_EQ(pos(l4[3], 392, 393), QStringLiteral("10"));
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/033_biblioteca_CNAB400.rem"), arquivo400),
              QString());

    // CNAB 240: a write-off ("02": P only), a registration with a fine and
    // messages (P Q R S), one with neither (P Q S), then with a PIX key
    // every registration also has Y-03.
    TRADuBoleto b240;
    PrepararSantander(b240);
    // The type of the occurrence is what makes this a write-off: the title has a payer and an
    // address like the others, but just its segment P is written.
    TRADuTitulo &baixa = tituloRemessa(b240, QStringLiteral("1"), 10.0);
    baixa.OcorrenciaOriginal.Tipo = toRemessaBaixar;
    TRADuTitulo &multa = tituloRemessa(b240, QStringLiteral("2"), 20.0);
    multa.PercentualMulta = 2;
    multa.DataMulta = QDate(2026, 5, 1);
    multa.Mensagem =
        QStringList{QStringLiteral("Linha 1"), QStringLiteral("Linha 2"), QStringLiteral("Linha 3")};
    multa.Aceite = atNao;
    // No interest still needs an answer in segment P; it is checked below as code 3 with a date of
    // zeros.
    multa.ValorMoraJuros = 0;
    tituloRemessa(b240, QStringLiteral("3"), 30.0).Aceite = atSim;
    TRADuTitulo &desconto = tituloRemessa(b240, QStringLiteral("4"), 40.0);
    // A second discount is enough to bring in segment R, even without a fine. The third title has
    // neither and gets no R.
    desconto.Emissao->TipoDesconto2 = 1;
    desconto.Emissao->DataDesconto2 = QDate(2026, 4, 20);
    desconto.Emissao->ValorDesconto2 = rtl::Currency(1.5);
    // The key belongs to the beneficiary, not to a title, so setting it once before the file is
    // made adds the segment Y to the three registrations.
    b240.Cedente().PIX.TipoChavePIX = tchCNPJ;
    b240.Cedente().PIX.Chave = QStringLiteral("11222333000181");
    const QByteArray arquivo240 = remessa(b240, c240);
    // The sum keeps the order of the file: two headers, 1 line for the write-off, 5, 4 and 5 for
    // the registrations, two trailers, 19 in all. The indexes used below depend on it.
    const QStringList l2 = linhasDe(arquivo240);
    // Headers 2, P; P Q R Y S; P Q Y S; P Q R Y S; trailers 2.
    ASSERT_EQ(l2.size(), 2 + 1 + 5 + 4 + 5 + 2);
    QString segmentos;
    for (int i = 2; i < l2.size() - 2; ++i) {
        // The number inside the batch starts at 1 on the first P, which has index 2, and goes on
        // across titles without starting over; column 14 is the letter of the segment.
        EXPECT_EQ(pos(l2[i], 9, 13).toInt(), i - 1) << i;
        segmentos += l2[i].at(13);
    }
    EXPECT_EQ(segmentos, QStringLiteral("PPQRYSPQYSPQRYS"));
    // The batch counts its 15 segments with its own header and trailer, 17; the file adds its own
    // two and has 19.
    EXPECT_EQ(pos(l2[l2.size() - 2], 18, 23), QStringLiteral("000017"));
    EXPECT_EQ(pos(l2[l2.size() - 1], 24, 29), QStringLiteral("000019"));
    EXPECT_EQ(pos(l2[2], 16, 17), QStringLiteral("02"));
    EXPECT_EQ(pos(l2[3], 45, 57), QStringLiteral("0000000000027")); // 000000000002 and its digit
    EXPECT_EQ(pos(l2[3], 109, 109), QStringLiteral("N"));
    // Code 3 is followed by eight zeros where the date of the interest would be.
    EXPECT_EQ(pos(l2[3], 118, 126), QStringLiteral("300000000")); // no interest: code 3, no date
    EXPECT_EQ(pos(l2[4], 129, 136), QStringLiteral("01310100"));
    // "2" for a fine in per cent, the date 01052026 and 15 digits with two decimals: 200 is 2.00.
    EXPECT_EQ(pos(l2[5], 66, 89), QStringLiteral("201052026000000000000200"));
    // One digit, 2, for a CNPJ key, followed by its 14 digits.
    EXPECT_EQ(pos(l2[6], 81, 95), QStringLiteral("211222333000181"));
    // The third message goes to segment S, in the first of its texts of 40 characters. In CNAB 240
    // it keeps its lower case.
    EXPECT_EQ(pos(l2[7], 19, 58), QStringLiteral("Linha 3").leftJustified(40));
    EXPECT_EQ(pos(l2[8], 109, 109), QStringLiteral("A"));
    // Segment S is written even for a title without messages, with its 200 columns blank.
    EXPECT_EQ(pos(l2[11], 19, 218), QString(200, QLatin1Char(' ')));
    // The fourth title's R: second discount without fine or messages.
    EXPECT_EQ(pos(l2[14], 18, 41), QStringLiteral("120042026000000000000150"));
    EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/remessa/033_biblioteca_CNAB240.rem"), arquivo240),
              QString());

    // Registrations alone without PIX: P Q S each, counts 8 and 10 for two.
    TRADuBoleto simples;
    PrepararSantander(simples);
    tituloRemessa(simples, QStringLiteral("5"), 1.0);
    tituloRemessa(simples, QStringLiteral("6"), 2.0);
    const QStringList s = linhasDe(remessa(simples, c240));
    // Two headers, three segments for each of the two titles and two trailers.
    ASSERT_EQ(s.size(), 10);
    EXPECT_EQ(pos(s[8], 18, 23), QStringLiteral("000008"));
    EXPECT_EQ(pos(s[9], 24, 29), QStringLiteral("000010"));
    // Index 5 is the P of the second title, so its number is 4: the first title used 1 to 3.
    EXPECT_EQ(pos(s[5], 9, 14), QStringLiteral("00004P"));
}

TEST_F(SantanderRemessaTest, EspecieRecusadaNaoGravaNada)
{
    TRADuBoleto boleto;
    PrepararSantander(boleto);
    tituloRemessa(boleto, QStringLiteral("1"), 10.0).EspecieDoc = QStringLiteral("XX");
    boleto.LayoutRemessa = c240;
    boleto.NomeArqRemessa = QStringLiteral("santander.rem");
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    // The bad kind of document is found while the segment is being made, yet the buffer stays
    // empty: the caller gets the whole file or none of it, and no half-written file can reach the
    // bank.
    EXPECT_EQ(mensagemDe([&] { boleto.GerarRemessaStream(1, b); }),
              u8("Espécie de documento informada incorretamente!"));
    EXPECT_TRUE(b.data().isEmpty());
    // The counters start over: the next file numbers from 1.
    boleto.ListadeBoletos()[0].EspecieDoc = QStringLiteral("DM");
    // The same boleto is used again after the error, on purpose. If the counter kept its value
    // from the failed attempt, the first segment would not be 00001.
    const QStringList l = linhasDe(remessa(boleto, c240));
    EXPECT_EQ(pos(l[2], 9, 13), QStringLiteral("00001"));
}

// ------------------------------------------------------------ return files

TEST(SantanderRetorno, Cnab400Com353MotivosEJuros)
{
    TRADuBoleto boleto;
    PrepararSantander(boleto);
    boleto.NomeArqRetorno = QStringLiteral("ret.txt");
    // The bank code 353 is accepted in CNAB 400; the CNAB 240 reader refuses it, as the test of
    // refused files shows. The second detail has a count of 02 and blanks in the middle of its
    // three reasons.
    const QStringList linhas{HeaderSantander400(QStringLiteral("353")),
                             DetalheSantander400(QStringLiteral("0001234"), QStringLiteral("06"),
                                                 {{dr4Juros, QStringLiteral("150")},
                                                  {dr4JurosAdicional, QStringLiteral("50")},
                                                  {dr4Especie, QStringLiteral("19")},
                                                  {dr4Aceite, QStringLiteral("A")}}),
                             DetalheSantander400(QStringLiteral("0001235"), QStringLiteral("03"),
                                                 {{dr4QuantidadeMotivos, QStringLiteral("02")},
                                                  {dr4Motivos, QStringLiteral("001   023")},
                                                  {dr4DataCredito, QStringLiteral("000000")}}),
                             // Reasons present but 135-136 zero: not read.
                             DetalheSantander400(QStringLiteral("0001236"), QStringLiteral("00"),
                                                 {{dr4Motivos, QStringLiteral("001002003")}}),
                             TrailerSantander400()};
    // The reader is called directly, so the format must be set first: the tables for occurrences
    // and reasons follow LayoutRemessa.
    boleto.LayoutRemessa = c400;
    santander(boleto).LerRetorno400(linhas);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.DataArquivo.date(), QDate(2026, 3, 16));
    // The code now has the nine characters found in the file, zeros included.
    EXPECT_EQ(boleto.Cedente().CodigoCedente, QStringLiteral("001234567"));
    EXPECT_EQ(boleto.Cedente().Conta(), QStringLiteral("00012345678"));

    const TRADuTitulo &pago = boleto.ListadeBoletos()[0];
    EXPECT_EQ(pago.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(pago.NossoNumero(), QStringLiteral("000000001234"));
    EXPECT_EQ(pago.Carteira(), QStringLiteral("005"));
    // Two fields of the record are added up, 1.50 and 0.50, so a change that reads just one of
    // them would lose part of the interest.
    EXPECT_DOUBLE_EQ(pago.ValorMoraJuros, 2.0);
    EXPECT_EQ(pago.ValorDocumento(), rtl::Currency(123.45));
    EXPECT_EQ(pago.ValorRecebido, rtl::Currency(125.55));
    // The code 19 of the record goes back to its short name, the reverse of what DefinirEspecieDoc
    // does when a remittance is written.
    EXPECT_EQ(pago.EspecieDoc, QStringLiteral("BCC"));
    EXPECT_EQ(pago.Aceite, atSim);
    EXPECT_EQ(pago.Vencimento(), QDate(2026, 4, 30));
    EXPECT_EQ(pago.DataCredito, QDate(2026, 3, 17));
    EXPECT_TRUE(pago.MotivoRejeicaoComando.isEmpty());

    const TRADuTitulo &recusado = boleto.ListadeBoletos()[1];
    EXPECT_EQ(recusado.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    // The blank group is skipped without ending the search, and the third one is still read
    // although the count says 02: the count decides whether there are reasons, not how many groups
    // are looked at. 023 has no row and gets the general text.
    EXPECT_EQ(recusado.MotivoRejeicaoComando, (QStringList{"001", "023"}));
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando,
              (QStringList{"001-NOSSO NUMERO NAO NUMERICO", "023 - Outros Motivos"}));
    EXPECT_EQ(recusado.Aceite, atNao);
    EXPECT_FALSE(recusado.DataCredito.isValid());

    const TRADuTitulo &outra = boleto.ListadeBoletos()[2];
    // Code 00 is not in the table, so the title stays in the list under the other occurrences.
    EXPECT_EQ(outra.OcorrenciaOriginal.Tipo, toRetornoOutrasOcorrencias);
    EXPECT_TRUE(outra.MotivoRejeicaoComando.isEmpty());
}

TEST(SantanderRetorno, Cnab240ComMovimentosEPix)
{
    TRADuBoleto boleto;
    PrepararSantander(boleto);
    const QString url = QStringLiteral("pix.santander.com.br/qr/v2/cobv/abc123");
    const QString txId = QStringLiteral("TXID0001234567890");
    // A T opens a title, and the U and Y after it complete that same title, so their order
    // matters. The four groups cover a full PIX segment, one without its TXID, a Y of another kind
    // and none at all. Records of the batch have just their first columns filled.
    const QStringList linhas{HeaderSantander240(),
                             LinhaDePosicoes(240, {{1, QStringLiteral("03300011R01")}}),
                             SegmentoTSantander240(1, QStringLiteral("0000012345679"), QStringLiteral("06"),
                                                   QStringLiteral("0003")),
                             SegmentoUSantander240(2),
                             SegmentoYSantander240(3, QStringLiteral("03"), url, txId),
                             SegmentoTSantander240(4, QStringLiteral("0000012345680"), QStringLiteral("10"),
                                                   QStringLiteral("0102")),
                             SegmentoUSantander240(5),
                             SegmentoYSantander240(6, QStringLiteral("03"), url, QString()),
                             SegmentoTSantander240(7, QStringLiteral("0000012345691"), QStringLiteral("03"),
                                                   QStringLiteral("00  0866")),
                             SegmentoUSantander240(8),
                             SegmentoYSantander240(9, QStringLiteral("01"), url, txId),
                             SegmentoTSantander240(10, QStringLiteral("0000012345700"), QStringLiteral("52")),
                             SegmentoUSantander240(11),
                             LinhaDePosicoes(240, {{1, QStringLiteral("03300015")}}),
                             TrailerSantander240()};
    lerRetornoSantander(boleto, linhas);
    // LerRetorno found the format in the file; nothing set it in this test.
    EXPECT_EQ(boleto.LayoutRemessa, c240);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);
    EXPECT_EQ(boleto.NumeroArquivo, 42);
    EXPECT_EQ(boleto.Cedente().AgenciaDigito, QStringLiteral("2"));
    EXPECT_EQ(santander(boleto).TamanhoMaximoNossoNum, 12);

    const TRADuTitulo &pago = boleto.ListadeBoletos()[0];
    EXPECT_EQ(pago.OcorrenciaOriginal.Tipo, toRetornoLiquidado);
    EXPECT_EQ(pago.NossoNumero(), QStringLiteral("000001234567"));
    // The reasons come as pairs of digits: "0003" is "00", which means none and is skipped, and
    // "03".
    EXPECT_EQ(pago.MotivoRejeicaoComando, QStringList{"03"});
    EXPECT_EQ(pago.DescricaoMotivoRejeicaoComando, QStringList{u8("03-No próprio banco")});
    EXPECT_EQ(pago.Sacado->CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(pago.Sacado->NomeSacado, QStringLiteral("JOSE DA SILVA"));
    EXPECT_DOUBLE_EQ(pago.ValorMoraJuros, 2.10);
    // 123.45 of the title and 2.10 of interest make the 125.55 paid.
    EXPECT_EQ(pago.ValorPago, rtl::Currency(125.55));
    EXPECT_EQ(pago.DataCredito, QDate(2026, 3, 17));
    EXPECT_FALSE(boleto.ListadeBoletos()[0].QrCode().Emv.isEmpty());

    // Movement 10: the type as created, no reasons; Y "03" without TXID: no QR code.
    const TRADuTitulo &dez = boleto.ListadeBoletos()[1];
    // The type is compared with that of a newly made title, so the check holds whatever the
    // default is: this movement must leave the field untouched. Its pairs "01" and "02" are not
    // kept either.
    EXPECT_EQ(dez.OcorrenciaOriginal.Tipo, TRADuTitulo(&boleto).OcorrenciaOriginal.Tipo);
    EXPECT_TRUE(dez.MotivoRejeicaoComando.isEmpty());
    EXPECT_TRUE(boleto.ListadeBoletos()[1].QrCode().Emv.isEmpty());

    // Refusal: "00" and blanks skipped, the later codes still read; Y "01" ignored.
    const TRADuTitulo &recusado = boleto.ListadeBoletos()[2];
    EXPECT_EQ(recusado.OcorrenciaOriginal.Tipo, toRetornoRegistroRecusado);
    EXPECT_EQ(recusado.MotivoRejeicaoComando, (QStringList{"08", "66"}));
    // 66 has no text in this format, so an empty description is stored beside it and the two lists
    // keep matching by index.
    EXPECT_EQ(recusado.DescricaoMotivoRejeicaoComando, (QStringList{"Nosso numero invalido", ""}));
    EXPECT_TRUE(boleto.ListadeBoletos()[2].QrCode().Emv.isEmpty());
    // The reader takes movement 52 as a title the payer does not recognise, the type to which the
    // code table gives 36 in this format. The movements of segment T must not be replaced by a
    // plain call to CodOcorrenciaToTipo without checking this.
    EXPECT_EQ(boleto.ListadeBoletos()[3].OcorrenciaOriginal.Tipo, toRetornoTituloDDANaoReconhecidoPagador);

    // The whole number with its digit when asked.
    TRADuBoleto completo;
    PrepararSantander(completo);
    completo.LerNossoNumeroCompleto = true;
    lerRetornoSantander(completo, linhas);
    // The number keeps its 13 digits in the title even though the limit is back at 12 when the
    // read ends. Setting the same number again through the setter would meet the lower limit.
    EXPECT_EQ(completo.ListadeBoletos()[0].NossoNumero(), QStringLiteral("0000012345679"));
    EXPECT_EQ(santander(completo).TamanhoMaximoNossoNum, 12);

    // After the lines the maximum is 12, whatever it was before.
    TRADuBoleto outro;
    PrepararSantander(outro);
    // An odd value is set beforehand to show that the reader writes 12 at the end and does not
    // restore what it found.
    santander(outro).TamanhoMaximoNossoNum = 15;
    lerRetornoSantander(outro, linhas);
    EXPECT_EQ(santander(outro).TamanhoMaximoNossoNum, 12);
}

TEST(SantanderRetorno, ArquivoDeOutroBancoOuIncompleto)
{
    TRADuBoleto boleto;
    PrepararSantander(boleto);
    boleto.NomeArqRetorno = QStringLiteral("ret.txt");
    TRADuBancoSantander &l = santander(boleto);
    boleto.LayoutRemessa = c400;
    EXPECT_EQ(mensagemDe([&] {
                  l.LerRetorno400({HeaderSantander400(QStringLiteral("237")),
                                   DetalheSantander400(QStringLiteral("1"), QStringLiteral("06")),
                                   TrailerSantander400()});
              }),
              u8("ret.txtnão é um arquivo de retorno do BANCO SANTANDER"));
    // A file of one line: the same message, not an index error.
    EXPECT_EQ(mensagemDe([&] { l.LerRetorno400({HeaderSantander400()}); }),
              u8("ret.txtnão é um arquivo de retorno do BANCO SANTANDER"));
    boleto.LayoutRemessa = c240;
    // The message differs from the CNAB 400 one: "banco", a line break and then the name. Code
    // that looks for one of the texts will not find the other.
    EXPECT_EQ(mensagemDe([&] {
                  l.LerRetorno240({HeaderSantander240(QStringLiteral("353")), TrailerSantander240()});
              }),
              u8("ret.txtnão é um arquivo de retorno do banco\r\nBANCO SANTANDER"));

    // Another beneficiary's account is refused and nothing is read.
    boleto.LayoutRemessa = c400;
    boleto.Cedente().setConta(QStringLiteral("99999999"));
    // The account of the boleto is changed, not that of the file. The test asks just for a
    // message, so its wording may change freely, but the list must stay empty.
    EXPECT_FALSE(mensagemDe([&] {
                     l.LerRetorno400({HeaderSantander400(),
                                      DetalheSantander400(QStringLiteral("1"), QStringLiteral("06")),
                                      TrailerSantander400()});
                 }).isEmpty());
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

    // A Y before any T changes nothing.
    TRADuBoleto b240;
    PrepararSantander(b240);
    // With no T before it there is no title to complete, so the Y must be passed over without
    // reaching for the last item of an empty list.
    lerRetornoSantander(
        b240, {HeaderSantander240(),
               SegmentoYSantander240(1, QStringLiteral("03"), QStringLiteral("u"), QStringLiteral("t")),
               TrailerSantander240()});
    EXPECT_EQ(b240.ListadeBoletos().Count(), 0);
}

// ------------------------------------------------------------ the tables

TEST(Santander, TabelasDosRegistrosConferidas)
{
    // The count is fixed so that a table added or dropped is noticed here. The loop after it would
    // pass just as well with a table missing.
    ASSERT_EQ(Tabelas().size(), 19u);
    for (const cnab::TTabelaCNAB &t : Tabelas())
        EXPECT_EQ(ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ------------------------------------------------------------ printed slip

class TImpressoraSantander : public TRADuBoletoFCClass
{
  public:
    // Called in place of a real printing: the base class runs first, then the report is prepared
    // from this object and written to NomeArquivo.
    void Imprimir() override
    {
        TRADuBoletoFCClass::Imprimir();
        TRADuBoletoFCFortesFr fr(*this);
        vxreport::savePdf(fr.Preparar(), NomeArquivo());
    }
};

TEST(SantanderImpresso, BoletoDecodificadoPeloZbar)
{
    TRADuBoleto boleto;
    PrepararSantander(boleto);
    // The short number is used, so the digit, and with it the barcode, is the same in both formats
    // and the test does not depend on LayoutRemessa.
    TRADuTitulo &t = tituloSantander(boleto, QStringLiteral("1234567"));
    t.Sacado->NomeSacado = u8("José da Silva");
    t.Sacado->CNPJCPF = QStringLiteral("12345678909");
    t.Sacado->Pessoa = pFisica;
    auto pasta = testutil::tempDir();
    TImpressoraSantander impressora;
    impressora.setRADuBoleto(&boleto);
    impressora.setDirLogo(pasta->path());
    impressora.setNomeArquivo(pasta->filePath(QStringLiteral("santander.pdf")));
    const QString pdf = impressora.GerarPDF();
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    // The old copy is removed first because QFile::copy fails when the target exists, and its
    // result is not looked at here.
    QFile::remove(testutil::buildPath(QStringLiteral("screens/boleto_santander.pdf")));
    QFile::copy(pdf, testutil::buildPath(QStringLiteral("screens/boleto_santander.pdf")));

    QString erro;
    // The expected code is worked out again from the title after printing. Comparing it with the
    // bars shows that slip and calculation agree, and the last check compares it with the FEBRABAN
    // rules, so a fault common to both would still be found.
    const QString codigo = boleto.Banco().MontarCodigoBarras(t);
    EXPECT_EQ(CodigosDoPdf(pdf, &erro), QStringList{codigo}) << erro.toStdString();
    EXPECT_EQ(febraban::ConferirCodigoBarras(codigo, 33, t.Vencimento(), 12345), QString());
}

} // namespace
