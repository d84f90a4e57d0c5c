// Return files of every bank layout, CNAB 400 and CNAB 240, with letters put
// into each value and each date field of a detail line in turn, and into the
// date and number fields of the headers: the reading is refused with the
// line, the file and the field named, and no title of the file is left (the
// titles read before the line included). Banestes, BRB and Nordeste read a
// header date or number with letters as an invalid one. A detail line longer than its
// layout is refused the same way unless what passes the width is blank; so
// are a file without its header, a record whose type or segment letter is
// damaged, a CNAB 240 T without its U and a detail cut short. A record of a
// type no reader knows is passed over, and trailers whose counts disagree
// with the file are read. A file that ends without its trailer is read to
// its last line, which the reading tells, for the settlement to ask.
#include "raduboleto.h"

#include "bancobancoob.h"
#include "bancobanestes.h"
#include "bancobanrisul.h"
#include "bancobic.h"
#include "bancobradesco.h"
#include "bancobrasil.h"
#include "bancobrb.h"
#include "bancocaixa.h"
#include "bancocaixasicob.h"
#include "bancocecred.h"
#include "bancocredisis.h"
#include "bancohsbc.h"
#include "bancoitau.h"
#include "bancomercantil.h"
#include "banconordeste.h"
#include "bancos.h"
#include "bancosafra.h"
#include "bancosantander.h"
#include "bancosicredi.h"
#include "bancoteste.h"
#include "esperados.h"
#include "fixturas.h"

#include "platform/rtl/cp1252.h"
#include "raduboleto_registro.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace teste;

namespace {

// A field of the second title: in its CNAB 400 detail ('D'), or in its CNAB
// 240 segment T or the segment U that follows it.
struct TCampoRecusa
{
    char Registro;
    int Inicio;
    int Tamanho;
};

struct TLayoutRecusa
{
    const char *Nome;
    void (*Preparar)(TRADuBoleto &boleto);
    // A good file of the layout with two titles.
    QStringList (*Linhas)();
    std::vector<TCampoRecusa> Campos;
};

QStringList linhasDe(const QByteArray &arquivo)
{
    QStringList linhas = rtl::fromCp1252(arquivo).split(QStringLiteral("\r\n"));
    while (!linhas.isEmpty() && linhas.constLast().isEmpty())
        linhas.removeLast();
    return linhas;
}

const QString kArquivo = QStringLiteral("retorno-recusa.ret");

// Reads the lines as the settlement does (a file through the component) and
// answers the error, empty when none.
QString lerRecusa(TRADuBoleto &boleto, const QStringList &linhas)
{
    QBuffer b;
    b.setData(rtl::toCp1252(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    b.open(QIODevice::ReadOnly);
    boleto.NomeArqRetorno = kArquivo;
    return mensagemDe([&] { boleto.LerRetorno(&b); });
}

// Index of the second title's detail (CNAB 400) or segment T (CNAB 240).
qsizetype segundoTitulo(const QStringList &linhas)
{
    const bool cnab240 = linhas.constFirst().size() == 240;
    int achados = 0;
    for (qsizetype i = 1; i < linhas.size(); ++i) {
        const QString &l = linhas.at(i);
        const bool titulo = cnab240 ? l.mid(7, 1) == QLatin1String("3") && l.mid(13, 1) == QLatin1String("T")
                                    : !l.startsWith(QLatin1Char('9'));
        if (titulo && ++achados == 2)
            return i;
    }
    return -1;
}

// ----------------------------------------------------------- layouts' files

QStringList itau240()
{
    return {HeaderItau240(),    SegmentoTItau240(QStringLiteral("00000001"), QStringLiteral("06"), QString()),
            SegmentoUItau240(), SegmentoTItau240(QStringLiteral("00000002"), QStringLiteral("06"), QString()),
            SegmentoUItau240(), TrailerItau240()};
}

QStringList bradesco240()
{
    return {HeaderBradesco240(),
            SegmentoTBradesco240(QStringLiteral("00000000001"), QStringLiteral("06"), QString()),
            SegmentoUBradesco240(),
            SegmentoTBradesco240(QStringLiteral("00000000002"), QStringLiteral("06"), QString()),
            SegmentoUBradesco240(),
            TrailerBradesco240()};
}

void prepararSicredi240(TRADuBoleto &boleto)
{
    PrepararSicredi(boleto);
    boleto.Cedente().CodigoCedente = QStringLiteral("623");
}

QStringList sicredi240()
{
    return {HeaderSicredi240(),
            LoteSicredi240(),
            SegmentoTSicredi240(QStringLiteral("262000031"), QStringLiteral("06"), QString()),
            SegmentoUSicredi240(QStringLiteral("16032026"), QStringLiteral("17032026")),
            SegmentoTSicredi240(QStringLiteral("262000049"), QStringLiteral("06"), QString()),
            SegmentoUSicredi240(QStringLiteral("16032026"), QStringLiteral("17032026")),
            TrailerSicredi240()};
}

QStringList santander240()
{
    return {HeaderSantander240(),
            LinhaDePosicoes(240, {{1, QStringLiteral("03300011R01")}}),
            SegmentoTSantander240(1, QStringLiteral("0000012345679"), QStringLiteral("06")),
            SegmentoUSantander240(2),
            SegmentoTSantander240(3, QStringLiteral("0000012345680"), QStringLiteral("06")),
            SegmentoUSantander240(4),
            LinhaDePosicoes(240, {{1, QStringLiteral("03300015")}}),
            TrailerSantander240()};
}

void prepararHSBC240(TRADuBoleto &boleto)
{
    PrepararHSBC(boleto);
    // In CNAB 240 the beneficiary's code is the account and its digit.
    boleto.Cedente().CodigoCedente = QStringLiteral("456789");
}

QStringList hsbc240()
{
    const QString t = LinhaDePosicoes(240, {{1, QStringLiteral("3990001300001T ")},
                                            {16, QStringLiteral("06")},
                                            {38, QStringLiteral("0000000012345")},
                                            {58, QStringLiteral("1DOC-77")},
                                            {74, QStringLiteral("20032026000000000015000")},
                                            {97, QStringLiteral("00001234")},
                                            {199, QStringLiteral("000000000000250")}});
    const QString u = LinhaDePosicoes(240, {{1, QStringLiteral("3990001300002U ")},
                                            {18, QStringLiteral("000000000000100")},
                                            {78, QStringLiteral("000000000015100000000000015100")},
                                            {138, QStringLiteral("1903202621032026")}});
    return {LinhaDePosicoes(240, {{1, QStringLiteral("39900000")},
                                  {18, QStringLiteral("211222333000181")},
                                  {53, QStringLiteral("00123 000000045678")},
                                  {71, QStringLiteral("9 LOJA DE INFORMATICA LTDA")},
                                  {143, QStringLiteral("21603202614050900007")}}),
            LinhaDePosicoes(240, {{1, QStringLiteral("39900011R01")},
                                  {18, QStringLiteral("2011222333000181")},
                                  {200, QStringLiteral("17032026")}}),
            t,
            u,
            t,
            u,
            LinhaDePosicoes(240, {{1, QStringLiteral("39999999")}})};
}

// ----------------------------------------------------------- fields

// clang-format off

// The value and date fields each reader takes from a title's records.
std::vector<TCampoRecusa> base400()
{
    return {{'D', 111, 6}, {'D', 147, 6}, {'D', 296, 6}, {'D', 153, 13}, {'D', 176, 13}, {'D', 189, 13},
            {'D', 215, 13}, {'D', 228, 13}, {'D', 241, 13}, {'D', 254, 13}, {'D', 267, 13}, {'D', 280, 13}};
}

std::vector<TCampoRecusa> base240()
{
    return {{'T', 74, 8},  {'T', 82, 15},  {'T', 199, 15}, {'U', 18, 15},  {'U', 33, 15},
            {'U', 48, 15}, {'U', 63, 15},  {'U', 78, 15},  {'U', 108, 15}, {'U', 123, 15},
            {'U', 138, 8}, {'U', 146, 8}};
}

// Segment U with both amounts paid (78) and received (93).
std::vector<TCampoRecusa> completo240()
{
    std::vector<TCampoRecusa> c = base240();
    c.push_back({'U', 93, 15});
    return c;
}

// Banco do Brasil's detail, also read for CrediSIS.
std::vector<TCampoRecusa> brasil400()
{
    return {{'D', 111, 6}, {'D', 147, 6}, {'D', 176, 6}, {'D', 153, 13}, {'D', 182, 7},
            {'D', 189, 13}, {'D', 215, 13}, {'D', 228, 13}, {'D', 241, 13}, {'D', 254, 13},
            {'D', 267, 13}, {'D', 280, 13}};
}

const std::vector<TLayoutRecusa> &layouts()
{
    static const std::vector<TLayoutRecusa> r = {
        {"Banco do Brasil 400", &PrepararBancoBrasil, [] { return linhasDe(RetornoBancoBrasil400(2)); },
         brasil400()},
        {"Banco do Brasil 240", &PrepararBancoBrasil, [] { return linhasDe(RetornoBancoBrasil240(2)); },
         completo240()},
        {"Itaú 400", &PrepararItau, [] { return linhasDe(RetornoItau400(2)); },
         {{'D', 111, 6}, {'D', 147, 6}, {'D', 296, 6}, {'D', 153, 13}, {'D', 176, 13}, {'D', 215, 13},
          {'D', 228, 13}, {'D', 241, 13}, {'D', 254, 13}, {'D', 267, 13}, {'D', 280, 13}}},
        {"Itaú 240", &PrepararItau, &itau240, base240()},
        {"Bradesco 400", &PrepararBradesco, [] { return linhasDe(RetornoBradesco400(2)); }, base400()},
        {"Bradesco 240", &PrepararBradesco, &bradesco240, base240()},
        {"Caixa 400", &PrepararCaixa, [] { return linhasDe(RetornoCaixa400(2)); },
         {{'D', 111, 6}, {'D', 147, 6}, {'D', 294, 6}, {'D', 153, 13}, {'D', 176, 13}, {'D', 215, 13},
          {'D', 228, 13}, {'D', 241, 13}, {'D', 254, 13}, {'D', 267, 13}, {'D', 280, 13}}},
        {"Caixa 240", &PrepararCaixa, [] { return linhasDe(RetornoCaixa240(2)); }, completo240()},
        {"Sicredi 400", &PrepararSicredi, [] { return linhasDe(RetornoSicredi400(2)); },
         {{'D', 111, 6}, {'D', 147, 6}, {'D', 329, 8}, {'D', 153, 13}, {'D', 176, 13}, {'D', 189, 13},
          {'D', 228, 13}, {'D', 241, 13}, {'D', 254, 13}, {'D', 267, 13}, {'D', 280, 13}}},
        {"Sicredi 240", &prepararSicredi240, &sicredi240, completo240()},
        {"Santander 400", &PrepararSantander, [] { return linhasDe(RetornoSantander400(2)); },
         {{'D', 111, 6}, {'D', 147, 6}, {'D', 296, 6}, {'D', 153, 13}, {'D', 176, 13}, {'D', 189, 13},
          {'D', 202, 13}, {'D', 215, 13}, {'D', 228, 13}, {'D', 241, 13}, {'D', 254, 13}, {'D', 267, 13},
          {'D', 280, 13}}},
        {"Santander 240", &PrepararSantander, &santander240,
         {{'T', 70, 8},  {'T', 78, 15},  {'T', 194, 15}, {'U', 18, 15},  {'U', 33, 15},
          {'U', 48, 15}, {'U', 63, 15},  {'U', 78, 15},  {'U', 93, 15},  {'U', 108, 15},
          {'U', 123, 15}, {'U', 138, 8}, {'U', 146, 8}}},
        {"Caixa SICOB 400", &PrepararCaixaSicob, [] { return linhasDe(RetornoCaixaSicob400(2)); },
         {{'D', 111, 6}, {'D', 147, 6}, {'D', 176, 6}, {'D', 294, 6}, {'D', 153, 13}, {'D', 182, 7},
          {'D', 189, 13}, {'D', 215, 13}, {'D', 228, 13}, {'D', 241, 13}, {'D', 254, 13}, {'D', 267, 13},
          {'D', 280, 13}}},
        {"Caixa SICOB 240", &PrepararCaixaSicob, [] { return linhasDe(RetornoCaixaSicob240(2)); }, base240()},
        {"Banrisul 400", &PrepararBanrisul, [] { return linhasDe(RetornoBanrisul400(2)); },
         {{'D', 111, 6}, {'D', 147, 6}, {'D', 296, 6}, {'D', 153, 13}, {'D', 176, 13}, {'D', 189, 13},
          {'D', 228, 13}, {'D', 241, 13}, {'D', 254, 13}, {'D', 267, 13}, {'D', 280, 13}}},
        {"Banrisul 240", &PrepararBanrisul, [] { return linhasDe(RetornoBanrisul240(2)); }, completo240()},
        {"SICOOB 400", &PrepararBancoob, [] { return linhasDe(RetornoBancoob400(2)); }, brasil400()},
        {"SICOOB 240", &PrepararBancoob, [] { return linhasDe(RetornoBancoob240(2)); }, completo240()},
        {"Banestes 400", &PrepararBanestes, [] { return linhasDe(RetornoBanestes400(2)); },
         {{'D', 111, 6}, {'D', 147, 6}, {'D', 156, 10}, {'D', 176, 13}, {'D', 215, 13}, {'D', 228, 13},
          {'D', 241, 13}, {'D', 254, 13}, {'D', 267, 13}, {'D', 280, 13}}},
        {"Banestes 240", &PrepararBanestes, [] { return linhasDe(RetornoBanestes240(2)); },
         {{'T', 74, 8},  {'T', 82, 15},  {'T', 199, 15}, {'U', 18, 15},  {'U', 33, 15},
          {'U', 48, 15}, {'U', 63, 15},  {'U', 78, 15},  {'U', 93, 15},  {'U', 108, 15},
          {'U', 123, 15}, {'U', 138, 8}}},
        {"AILOS 400", &PrepararCecred, [] { return linhasDe(RetornoCecred400(2)); },
         {{'D', 111, 6}, {'D', 147, 6}, {'D', 176, 6}, {'D', 153, 13}, {'D', 182, 7}, {'D', 189, 13},
          {'D', 215, 13}, {'D', 228, 13}, {'D', 241, 13}, {'D', 267, 13}, {'D', 280, 13}, {'D', 306, 13}}},
        {"AILOS 240", &PrepararCecred, [] { return linhasDe(RetornoCecred240(2)); },
         {{'T', 74, 8},  {'T', 82, 15}, {'T', 199, 15}, {'U', 18, 15}, {'U', 33, 15}, {'U', 48, 15},
          {'U', 63, 15}, {'U', 78, 15}, {'U', 108, 15}, {'U', 138, 8}, {'U', 146, 8}}},
        {"CrediSIS 400", &PrepararCredisis, [] { return linhasDe(RetornoCredisis400(2)); }, brasil400()},
        {"CrediSIS 240", &PrepararCredisis, [] { return linhasDe(RetornoCredisis240(2)); }, base240()},
        {"BRB 400", &PrepararBRB, [] { return linhasDe(RetornoBRB400(2)); },
         {{'D', 111, 8}, {'D', 149, 8}, {'D', 300, 8}, {'D', 157, 13}, {'D', 180, 13}, {'D', 206, 13},
          {'D', 219, 13}, {'D', 232, 13}, {'D', 245, 13}, {'D', 258, 13}, {'D', 284, 13}}},
        {"Safra 400", &PrepararSafra, [] { return linhasDe(RetornoSafra400(2)); }, base400()},
        {"Safra 240", &PrepararSafra, [] { return linhasDe(RetornoSafra240(2)); }, completo240()},
        {"Mercantil 400", &PrepararMercantil, [] { return linhasDe(RetornoMercantil400(2)); }, base400()},
        {"Mercantil 240", &PrepararMercantil, [] { return linhasDe(RetornoMercantil240(2)); }, base240()},
        {"Bic 400", &PrepararBic, [] { return linhasDe(RetornoBic400(2)); }, base400()},
        {"Nordeste 400", &PrepararNordeste, [] { return linhasDe(RetornoNordeste400(2)); },
         {{'D', 111, 6}, {'D', 147, 6}, {'D', 296, 6}, {'D', 153, 13}, {'D', 176, 13}, {'D', 189, 13},
          {'D', 215, 13}, {'D', 228, 13}, {'D', 241, 13}, {'D', 254, 13}, {'D', 267, 13}}},
        {"HSBC 400", &PrepararHSBC, [] { return linhasDe(RetornoHSBC400(2)); },
         {{'D', 111, 6}, {'D', 147, 6}, {'D', 153, 13}, {'D', 176, 13}, {'D', 228, 13}, {'D', 241, 13},
          {'D', 254, 13}, {'D', 267, 13}}},
        {"HSBC 240", &prepararHSBC240, &hsbc240, completo240()},
    };
    return r;
}
// clang-format on

// Every bank registered for the shared tests has its CNAB 400 reader here.
TEST(RetornoRecusa, TodosOsBancosTemSeusLayouts)
{
    for (const TBancoRegistrado &b : BancosRegistrados()) {
        if (b.Numero == 999)
            continue; // the test layout: the base readers, here through Bradesco and Mercantil
        TRADuBoleto boleto;
        b.Preparar(boleto);
        bool achado = false;
        for (const TLayoutRecusa &l : layouts()) {
            TRADuBoleto outro;
            l.Preparar(outro);
            achado = achado || (outro.Banco().TipoCobranca() == boleto.Banco().TipoCobranca() &&
                                QString::fromUtf8(l.Nome).endsWith(QStringLiteral(" 400")));
        }
        EXPECT_TRUE(achado) << b.Nome;
    }
}

TEST(RetornoRecusa, LetrasEmValorOuDataRecusamOArquivoComLinhaENome)
{
    const QString letras = QStringLiteral("ABCDEFGHIJKLMNO");
    for (const TLayoutRecusa &layout : layouts()) {
        SCOPED_TRACE(layout.Nome);
        const QStringList bom = layout.Linhas();
        {
            TRADuBoleto boleto;
            layout.Preparar(boleto);
            ASSERT_EQ(lerRecusa(boleto, bom), QString()) << "the good file must read";
            ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
        }
        const qsizetype segundo = segundoTitulo(bom);
        ASSERT_GT(segundo, 0);
        for (const TCampoRecusa &c : layout.Campos) {
            const qsizetype indice = c.Registro == 'U' ? segundo + 1 : segundo;
            if (c.Registro == 'U') {
                ASSERT_EQ(bom.at(indice).mid(13, 1), QStringLiteral("U"));
            }
            // The whole field in letters, and the field as the file had it
            // with one letter in its middle (where a reader that skips a
            // date's century, or tests for zero first, would not look).
            QString umaLetra = bom.at(indice).mid(c.Inicio - 1, c.Tamanho);
            umaLetra[c.Tamanho / 2] = QLatin1Char('X');
            for (const QString &texto : {letras.left(c.Tamanho), umaLetra}) {
                SCOPED_TRACE(QStringLiteral("%1 %2-%3 \"%4\"")
                                 .arg(QLatin1Char(c.Registro))
                                 .arg(c.Inicio)
                                 .arg(c.Inicio + c.Tamanho - 1)
                                 .arg(texto)
                                 .toStdString());
                QStringList linhas = bom;
                linhas[indice].replace(c.Inicio - 1, c.Tamanho, texto);
                TRADuBoleto boleto;
                layout.Preparar(boleto);
                const QString erro = lerRecusa(boleto, linhas);
                EXPECT_TRUE(erro.startsWith(
                    QStringLiteral("Linha %1 do arquivo de retorno %2: ").arg(indice + 1).arg(kArquivo)))
                    << erro.toStdString();
                EXPECT_TRUE(erro.contains(texto)) << erro.toStdString();
                // The first title was read before the line: it is gone too.
                EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
            }
        }
    }
}

TEST(RetornoRecusa, DetalheMaisLongoQueOLayoutSoComBrancos)
{
    for (const TLayoutRecusa &layout : layouts()) {
        SCOPED_TRACE(layout.Nome);
        const QStringList bom = layout.Linhas();
        const qsizetype segundo = segundoTitulo(bom);
        ASSERT_GT(segundo, 0);
        const qsizetype largura = bom.at(segundo).size();

        // Blanks past the width are padding: the file reads as it is.
        QStringList brancos = bom;
        brancos[segundo] += QStringLiteral("   ");
        TRADuBoleto lido;
        layout.Preparar(lido);
        EXPECT_EQ(lerRecusa(lido, brancos), QString());
        EXPECT_EQ(lido.ListadeBoletos().Count(), 2);

        // Anything else there means the fields are not where the layout
        // reads them.
        QStringList longo = bom;
        longo[segundo] += QStringLiteral("  7");
        TRADuBoleto boleto;
        layout.Preparar(boleto);
        const QString erro = lerRecusa(boleto, longo);
        EXPECT_TRUE(erro.startsWith(
            QStringLiteral("Linha %1 do arquivo de retorno %2: ").arg(segundo + 1).arg(kArquivo)))
            << erro.toStdString();
        EXPECT_TRUE(erro.contains(QStringLiteral("%1 caracteres").arg(largura + 3))) << erro.toStdString();
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
    }
}

// Reads the layout's lines that must be refused: answers the message, and
// checks that no title of the file is left.
QString recusaSemTitulos(const TLayoutRecusa &layout, const QStringList &linhas)
{
    TRADuBoleto boleto;
    layout.Preparar(boleto);
    const QString erro = lerRecusa(boleto, linhas);
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
    return erro;
}

// --------------------------------------------------------------- headers

// A date or number field of the file header (line 0) or the batch header
// (line 1) that the layout's reader takes.
struct TCampoCabecalho
{
    int Linha;
    int Inicio;
    int Tamanho;
    const char *Nome;
};

const char *const kData = cnab::kCampoDataArquivo;
const char *const kNumero = cnab::kCampoNumeroArquivo;
const char *const kCredito = cnab::kCampoDataCredito;

// clang-format off
const std::map<std::string, std::vector<TCampoCabecalho>> &camposCabecalho()
{
    // The FEBRABAN file header: date 144-151, sequence 158-163; the batch
    // header's credit date at 200-207 where the reader takes it.
    const std::vector<TCampoCabecalho> febraban = {{0, 144, 8, kData}, {0, 158, 6, kNumero}};
    const std::vector<TCampoCabecalho> febrabanCredito = {{0, 144, 8, kData}, {0, 158, 6, kNumero},
                                                          {1, 200, 8, kCredito}};
    const std::vector<TCampoCabecalho> base400 = {{0, 95, 6, kData}, {0, 109, 5, kNumero}, {0, 380, 6, kCredito}};
    const std::vector<TCampoCabecalho> brasil400 = {{0, 95, 6, kData}, {0, 101, 7, kNumero}};
    static const std::map<std::string, std::vector<TCampoCabecalho>> r = {
        {"Banco do Brasil 400", brasil400},
        {"Banco do Brasil 240", febraban},
        {"Itaú 400", {{0, 95, 6, kData}, {0, 109, 5, kNumero}, {0, 114, 6, kCredito}}},
        {"Itaú 240", febraban},
        {"Bradesco 400", base400},
        {"Bradesco 240", febraban},
        // These read the header's date and number as no date and 0 (below).
        {"Caixa 400", {}},
        {"Caixa 240", {}},
        {"Sicredi 400", {}},
        {"Sicredi 240", {}},
        {"Santander 400", {{0, 95, 6, kData}, {0, 392, 3, kNumero}}},
        {"Santander 240", febraban},
        {"Caixa SICOB 400", brasil400},
        {"Caixa SICOB 240", febrabanCredito},
        {"Banrisul 400", {{0, 95, 6, kData}, {0, 386, 9, kNumero}}},
        {"Banrisul 240", febrabanCredito},
        {"SICOOB 400", brasil400},
        {"SICOOB 240", febrabanCredito},
        // Banestes, BRB and Nordeste read a header field with letters as an
        // invalid one (HeaderComLetrasLidoComoDataOuNumeroInvalido).
        {"Banestes 400", {}},
        {"Banestes 240", {}},
        {"AILOS 400", {{0, 95, 6, kData}, {0, 41, 6, kNumero}}},
        {"AILOS 240", febraban},
        {"CrediSIS 400", brasil400},
        {"CrediSIS 240", febraban},
        {"BRB 400", {}},
        {"Safra 400", {{0, 95, 6, kData}, {0, 392, 3, kNumero}}},
        {"Safra 240", febraban},
        {"Mercantil 400", base400},
        {"Mercantil 240", febraban},
        {"Bic 400", base400},
        {"Nordeste 400", {}},
        {"HSBC 400", {{0, 95, 6, kData}, {0, 389, 5, kNumero}, {0, 120, 6, kCredito}}},
        {"HSBC 240", febrabanCredito},
    };
    return r;
}

// The header fields of the layouts whose readers take letters there as no
// date or 0: the store uses none of them, and the titles are read as usual.
const std::map<std::string, std::vector<TCampoCabecalho>> &camposCabecalhoLidos()
{
    static const std::map<std::string, std::vector<TCampoCabecalho>> r = {
        {"Caixa 400", {{0, 95, 6, kData}, {0, 390, 5, kNumero}}},
        {"Caixa 240", {{0, 158, 6, kNumero}, {1, 192, 8, kData}, {1, 200, 8, kCredito}}},
        {"Sicredi 400", {{0, 95, 8, kData}, {0, 111, 7, kNumero}}},
        {"Sicredi 240", {{0, 144, 8, kData}, {0, 158, 6, kNumero}, {1, 200, 8, kCredito}}},
    };
    return r;
}
// clang-format on

// Layouts whose reader takes a header date or number that is no number as
// no date and 0 and goes on with the titles: the header's values are only
// kept on the component. Bradesco, Mercantil, Bic and the Itaú CNAB 240
// file are read by the layout base's own readers.
bool cabecalhoLidoSemRecusa(const TLayoutRecusa &layout)
{
    static const std::set<std::string> lidos = {"Santander 400", "Santander 240", "Bradesco 400",
                                                "Bradesco 240",  "Mercantil 400", "Mercantil 240",
                                                "Bic 400",       "Itaú 240"};
    return lidos.contains(layout.Nome);
}

// Reads the file whose header field `c` holds letters: every title is read,
// and the field is no date, or 0.
void conferirCabecalhoLido(const TLayoutRecusa &layout, const QStringList &bom, const QStringList &linhas,
                           const char *campo)
{
    TRADuBoleto lido;
    layout.Preparar(lido);
    ASSERT_EQ(lerRecusa(lido, bom), QString());
    const int titulos = lido.ListadeBoletos().Count();
    TRADuBoleto boleto;
    layout.Preparar(boleto);
    EXPECT_EQ(lerRecusa(boleto, linhas), QString());
    EXPECT_EQ(boleto.ListadeBoletos().Count(), titulos);
    if (campo == kData) {
        EXPECT_FALSE(boleto.DataArquivo.date().isValid());
    }
    if (campo == kNumero) {
        EXPECT_EQ(boleto.NumeroArquivo, 0);
    }
}

TEST(RetornoRecusa, LetrasNoHeaderLidasComoZeroOndeOLeitorAsAceita)
{
    for (const TLayoutRecusa &layout : layouts()) {
        const auto campos = camposCabecalhoLidos().find(layout.Nome);
        if (campos == camposCabecalhoLidos().end())
            continue;
        SCOPED_TRACE(layout.Nome);
        QStringList linhas = layout.Linhas();
        for (const TCampoCabecalho &c : campos->second)
            linhas[c.Linha].replace(c.Inicio - 1, c.Tamanho, QStringLiteral("ABCDEFGHIJ").left(c.Tamanho));
        TRADuBoleto boleto;
        layout.Preparar(boleto);
        EXPECT_EQ(lerRecusa(boleto, linhas), QString());
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 2);
        EXPECT_EQ(boleto.NumeroArquivo, 0);
        EXPECT_FALSE(boleto.DataArquivo.date().isValid());
        EXPECT_FALSE(boleto.DataCreditoLanc.date().isValid());
    }
}

// The header's date, number and credit date with letters: refused as a
// detail line's value is, naming the header's line, the file and the field
// (read as no date and 0 where the layout's reader says so).
TEST(RetornoRecusa, LetrasNoHeaderRecusamOArquivoComLinhaECampo)
{
    const QString letras = QStringLiteral("ABCDEFGHIJ");
    for (const TLayoutRecusa &layout : layouts()) {
        SCOPED_TRACE(layout.Nome);
        const auto campos = camposCabecalho().find(layout.Nome);
        ASSERT_NE(campos, camposCabecalho().end()) << "every layout has its header fields";
        const QStringList bom = layout.Linhas();
        const bool cnab240 = bom.constFirst().size() == 240;
        for (const TCampoCabecalho &c : campos->second) {
            if (cnab240) {
                // Line 0 is the file header, line 1 the batch header.
                ASSERT_EQ(bom.at(c.Linha).mid(7, 1), QString::number(c.Linha));
            }
            QString umaLetra = bom.at(c.Linha).mid(c.Inicio - 1, c.Tamanho);
            umaLetra[c.Tamanho / 2] = QLatin1Char('X');
            for (const QString &texto : {letras.left(c.Tamanho), umaLetra}) {
                SCOPED_TRACE(QStringLiteral("linha %1, %2-%3 \"%4\"")
                                 .arg(c.Linha + 1)
                                 .arg(c.Inicio)
                                 .arg(c.Inicio + c.Tamanho - 1)
                                 .arg(texto)
                                 .toStdString());
                QStringList linhas = bom;
                linhas[c.Linha].replace(c.Inicio - 1, c.Tamanho, texto);
                if (cabecalhoLidoSemRecusa(layout)) {
                    conferirCabecalhoLido(layout, bom, linhas, c.Nome);
                    continue;
                }
                const QString erro = recusaSemTitulos(layout, linhas);
                EXPECT_EQ(erro, QStringLiteral("Linha %1 do arquivo de retorno %2: %3 \"%4\" não é um número")
                                    .arg(c.Linha + 1)
                                    .arg(kArquivo, QString::fromUtf8(c.Nome), texto));
            }
        }
    }
}

// Banestes, BRB and Nordeste take a header date with letters for an invalid
// date (none; today's for the Banestes CNAB 240 file) and a file number with
// letters for 0, and read the file's titles.
TEST(RetornoRecusa, HeaderComLetrasLidoComoDataOuNumeroInvalido)
{
    const QDate hoje = QDate::currentDate();
    const struct
    {
        const char *layout;
        std::vector<TCampoCabecalho> campos;
        QDate data;
    } casos[] = {
        {"Banestes 400", {{0, 95, 6, kData}}, QDate()},
        {"Banestes 240", {{0, 144, 8, kData}}, hoje},
        {"BRB 400", {{0, 95, 8, kData}}, QDate()},
        {"Nordeste 400", {{0, 95, 6, kData}, {0, 109, 5, kNumero}, {0, 120, 6, kCredito}}, QDate()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.layout);
        const auto layout = std::find_if(layouts().begin(), layouts().end(),
                                         [&](const TLayoutRecusa &l) { return c.layout == std::string(l.Nome); });
        ASSERT_NE(layout, layouts().end());
        QStringList linhas = layout->Linhas();
        for (const TCampoCabecalho &campo : c.campos)
            linhas[campo.Linha].replace(campo.Inicio - 1, campo.Tamanho,
                                        QStringLiteral("ABCDEFGH").left(campo.Tamanho));
        TRADuBoleto boleto;
        layout->Preparar(boleto);
        boleto.NumeroArquivo = 7;
        boleto.DataCreditoLanc = QDateTime(QDate(2026, 3, 2), QTime());
        EXPECT_EQ(lerRecusa(boleto, linhas), QString());
        EXPECT_EQ(boleto.ListadeBoletos().Count(), 2);
        EXPECT_EQ(boleto.DataArquivo.date(), c.data);
        if (c.campos.size() > 1) {
            EXPECT_EQ(boleto.NumeroArquivo, 0);
            EXPECT_FALSE(boleto.DataCreditoLanc.date().isValid());
        }
    }
}

// A file header whose date and sequence number both have letters: each
// layout that refuses it names the field its reader reads first, always the
// same one; one that reads it reads the titles.
TEST(RetornoRecusa, HeaderComDataENumeroRuinsNomeiaOPrimeiroLido)
{
    // clang-format off
    static const std::map<std::string, const char *> primeiro = {
        {"Banco do Brasil 400", kNumero}, {"Banco do Brasil 240", kData},
        {"Itaú 400", kNumero},
        {"Caixa SICOB 400", kNumero},     {"Caixa SICOB 240", kData},
        {"Banrisul 400", kNumero},        {"Banrisul 240", kNumero},
        {"SICOOB 400", kData},            {"SICOOB 240", kNumero},
        {"AILOS 400", kNumero},           {"AILOS 240", kData},
        {"CrediSIS 400", kNumero},        {"CrediSIS 240", kData},
        {"Safra 400", kData},             {"Safra 240", kData},
        {"HSBC 400", kNumero},            {"HSBC 240", kNumero},
    };
    // clang-format on
    for (const TLayoutRecusa &layout : layouts()) {
        const auto campos = camposCabecalho().find(layout.Nome);
        ASSERT_NE(campos, camposCabecalho().end());
        const auto noHeader = [&](const char *nome) {
            const auto c =
                std::find_if(campos->second.begin(), campos->second.end(),
                             [nome](const TCampoCabecalho &c) { return c.Linha == 0 && c.Nome == nome; });
            return c == campos->second.end() ? nullptr : &*c;
        };
        const TCampoCabecalho *data = noHeader(kData);
        const TCampoCabecalho *numero = noHeader(kNumero);
        if (data == nullptr || numero == nullptr)
            continue; // the date or the number is not read from the file header
        SCOPED_TRACE(layout.Nome);
        const QString letras = QStringLiteral("ABCDEFGHIJ");
        QStringList linhas = layout.Linhas();
        linhas[0].replace(data->Inicio - 1, data->Tamanho, letras.left(data->Tamanho));
        linhas[0].replace(numero->Inicio - 1, numero->Tamanho, letras.left(numero->Tamanho));
        if (cabecalhoLidoSemRecusa(layout)) {
            conferirCabecalhoLido(layout, layout.Linhas(), linhas, kData);
            conferirCabecalhoLido(layout, layout.Linhas(), linhas, kNumero);
            continue;
        }
        const auto esperado = primeiro.find(layout.Nome);
        ASSERT_NE(esperado, primeiro.end()) << "every layout that reads both says which comes first";
        const TCampoCabecalho &c = esperado->second == kData ? *data : *numero;
        EXPECT_EQ(recusaSemTitulos(layout, linhas),
                  QStringLiteral("Linha 1 do arquivo de retorno %1: %2 \"%3\" não é um número")
                      .arg(kArquivo, QString::fromUtf8(c.Nome), letras.left(c.Tamanho)));
    }
}

// ------------------------------------------------- unrecognisable records

// A file whose header is missing is no return file: refused before any
// title, never read as an empty return. A CNAB 400 header is told by its
// "02RETORNO"; a CNAB 240 one only by the "2" at 143 and the bank at 1-3,
// so one whose batch or record type is damaged is read as the file header
// it still is, its titles and all.
TEST(RetornoRecusa, SemHeaderReconhecivelNaoEArquivoDeRetorno)
{
    for (const TLayoutRecusa &layout : layouts()) {
        SCOPED_TRACE(layout.Nome);
        const QStringList bom = layout.Linhas();
        const bool cnab240 = bom.constFirst().size() == 240;
        QStringList semHeader = bom;
        semHeader.removeFirst();
        QStringList tipoDanificado = bom;
        tipoDanificado[0][cnab240 ? 7 : 0] = QLatin1Char('X');
        QStringList loteDanificado = bom;
        loteDanificado[0][cnab240 ? 5 : 1] = QLatin1Char('7');
        const QString erro = recusaSemTitulos(layout, semHeader);
        EXPECT_TRUE(erro.contains(QStringLiteral("não é um arquivo de retorno"), Qt::CaseInsensitive))
            << erro.toStdString();
        for (const QStringList &linhas : {tipoDanificado, loteDanificado}) {
            if (!cnab240) {
                const QString erro = recusaSemTitulos(layout, linhas);
                EXPECT_TRUE(erro.contains(QStringLiteral("não é um arquivo de retorno"), Qt::CaseInsensitive))
                    << erro.toStdString();
                continue;
            }
            SCOPED_TRACE(linhas.constFirst().first(8).toStdString());
            TRADuBoleto lido;
            layout.Preparar(lido);
            EXPECT_EQ(lerRecusa(lido, linhas), QString());
            // Banestes's own reader takes titles only after a line of
            // record type "0".
            const bool semTipoZero = linhas.constFirst().at(7) != QLatin1Char('0');
            EXPECT_EQ(lido.ListadeBoletos().Count(),
                      semTipoZero && layout.Nome == std::string("Banestes 240") ? 0 : 2);
        }
    }
}

// The second title's record with its type or segment letter damaged: no
// reader can place it, so the file is refused naming the line, never read
// with one title less (or with the record's values in the first title).
TEST(RetornoRecusa, RegistroComPrefixoDanificadoRecusaOArquivo)
{
    for (const TLayoutRecusa &layout : layouts()) {
        SCOPED_TRACE(layout.Nome);
        const QStringList bom = layout.Linhas();
        const bool cnab240 = bom.constFirst().size() == 240;
        const qsizetype segundo = segundoTitulo(bom);
        ASSERT_GT(segundo, 0);
        // CNAB 240: the record type (8) and the segment (14) of the T and of
        // its U; CNAB 400: the record type (1).
        std::vector<std::pair<qsizetype, int>> posicoes;
        if (cnab240)
            posicoes = {{segundo, 8}, {segundo, 14}, {segundo + 1, 8}, {segundo + 1, 14}};
        else
            posicoes = {{segundo, 1}};
        for (const auto &[indice, posicao] : posicoes) {
            for (const QChar danificado : {QLatin1Char('X'), QLatin1Char('#'), QLatin1Char(' ')}) {
                SCOPED_TRACE(QStringLiteral("linha %1, posição %2 \"%3\"")
                                 .arg(indice + 1)
                                 .arg(posicao)
                                 .arg(danificado)
                                 .toStdString());
                QStringList linhas = bom;
                linhas[indice][posicao - 1] = danificado;
                const QString erro = recusaSemTitulos(layout, linhas);
                EXPECT_TRUE(erro.startsWith(
                    QStringLiteral("Linha %1 do arquivo de retorno %2: ").arg(indice + 1).arg(kArquivo)))
                    << erro.toStdString();
                EXPECT_TRUE(erro.contains(QStringLiteral("(posição %1)").arg(posicao))) << erro.toStdString();
            }
        }
    }
}

// A title record after the file's trailer would be left unread: refused.
TEST(RetornoRecusa, TituloDepoisDoTrailerRecusaOArquivo)
{
    for (const TLayoutRecusa &layout : layouts()) {
        const std::string nome = layout.Nome;
        const bool cnab240 = nome.ends_with(" 240");
        // The CNAB 400 readers that walk the file with the shared walker;
        // the others read past a "9" line by their own layouts.
        if (!cnab240 && nome != "Bradesco 400" && nome != "Mercantil 400" && nome != "Bic 400")
            continue;
        SCOPED_TRACE(nome);
        QStringList linhas = layout.Linhas();
        const qsizetype segundo = segundoTitulo(linhas);
        linhas.append(linhas.at(segundo));
        const QString erro = recusaSemTitulos(layout, linhas);
        EXPECT_TRUE(erro.startsWith(
            QStringLiteral("Linha %1 do arquivo de retorno %2: ").arg(linhas.size()).arg(kArquivo)))
            << erro.toStdString();
        EXPECT_TRUE(
            erro.contains(QStringLiteral("depois do trailer do arquivo (linha %1)").arg(linhas.size() - 1)))
            << erro.toStdString();
    }
}

// ------------------------------------------------- damaged and bank-shaped

// What a reading gave: the titles read, or the message it was refused with.
struct TLeitura
{
    int Titulos = -1;
    QString Erro;
    // The last line read of a file without its trailer; 0 with it.
    int SemTrailer = -1;
};

TLeitura ler(const TLayoutRecusa &layout, const QStringList &linhas)
{
    TRADuBoleto boleto;
    layout.Preparar(boleto);
    TLeitura r;
    r.Erro = lerRecusa(boleto, linhas);
    r.Titulos = boleto.ListadeBoletos().Count();
    r.SemTrailer = boleto.UltimaLinhaSemTrailer();
    return r;
}

bool trailer(const QString &linha, bool cnab240)
{
    return cnab240 ? linha.mid(7, 1) == QLatin1String("9") || linha.mid(7, 1) == QLatin1String("5")
                   : linha.startsWith(QLatin1Char('9'));
}

// The cases of a layout's good file of two titles: the file as it is; cut
// after the last title's records (its trailers lost) and after the first
// title's (the second title and the trailers lost), both read to the cut
// with the last line read told; the second title's U
// or its T gone (CNAB 240); the second title's detail (CNAB 400) or U cut
// to 100 characters; a record of a type no reader knows among the details
// (a bank's own record); every count of the trailers changed. A damaged
// file is refused naming its line; the others read whole.
struct TCasoRetorno
{
    const char *Nome;
    // Empty when the case does not apply to the layout.
    QStringList (*Fazer)(const QStringList &bom);
    // The line named and the start of the refusal; no line: the file reads.
    int (*Linha)(const QStringList &bom);
    const char *Erro;
    // A file that reads: its titles, and the last line told of a file
    // without its trailer (none: the trailer is there).
    int Titulos = 2;
    int (*SemTrailer)(const QStringList &linhas) = nullptr;
};

int ultimaLinha(const QStringList &linhas)
{
    return int(linhas.size());
}

qsizetype indiceSegundo(const QStringList &bom)
{
    return segundoTitulo(bom);
}

bool eh240(const QStringList &bom)
{
    return bom.constFirst().size() == 240;
}

const std::vector<TCasoRetorno> &casosRetorno()
{
    static const std::vector<TCasoRetorno> r = {
        {"arquivo bom", [](const QStringList &bom) { return bom; }, nullptr, nullptr},
        {"sem trailer",
         [](const QStringList &bom) {
             QStringList l = bom;
             while (trailer(l.constLast(), eh240(bom)))
                 l.removeLast();
             return l;
         },
         nullptr, nullptr, 2, &ultimaLinha},
        {"cortado depois de um título", [](const QStringList &bom) { return bom.first(indiceSegundo(bom)); },
         nullptr, nullptr, 1, &ultimaLinha},
        {"T sem U",
         [](const QStringList &bom) {
             if (!eh240(bom))
                 return QStringList();
             QStringList l = bom;
             l.removeAt(indiceSegundo(bom) + 1);
             return l;
         },
         [](const QStringList &bom) { return int(indiceSegundo(bom)) + 1; },
         "o segmento T não é seguido do segmento U do seu título"},
        {"U sem T",
         [](const QStringList &bom) {
             if (!eh240(bom))
                 return QStringList();
             QStringList l = bom;
             l.removeAt(indiceSegundo(bom));
             return l;
         },
         [](const QStringList &bom) { return int(indiceSegundo(bom)) + 1; },
         "o segmento U não vem logo depois do segmento T do seu título"},
        {"linha cortada",
         [](const QStringList &bom) {
             QStringList l = bom;
             l[indiceSegundo(bom) + (eh240(bom) ? 1 : 0)].truncate(100);
             return l;
         },
         [](const QStringList &bom) { return int(indiceSegundo(bom)) + (eh240(bom) ? 2 : 1); },
         "a linha tem 100 caracteres; o layout CNAB"},
        {"tipo desconhecido",
         [](const QStringList &bom) {
             QStringList l = bom;
             // CNAB 400: type 2, as Santander writes after its details;
             // CNAB 240: type 4, a record at the end of a batch's titles.
             const QString outro =
                 eh240(bom) ? LinhaDePosicoes(240, {{1, bom.constFirst().left(3) + QStringLiteral("00014")},
                                                    {9, QStringLiteral("00003")},
                                                    {18, QStringLiteral("000000000012345")}})
                            : LinhaDePosicoes(400, {{1, QStringLiteral("2")},
                                                    {2, QStringLiteral("PIX 00020101021226")},
                                                    {395, QStringLiteral("000003")}});
             l.insert(indiceSegundo(bom), outro);
             return l;
         },
         nullptr, nullptr},
        {"contagens do trailer",
         [](const QStringList &bom) {
             QStringList l = bom;
             for (QString &linha : l) {
                 if (!trailer(linha, eh240(bom)) || linha == bom.constFirst())
                     continue;
                 if (eh240(bom))
                     linha.replace(17, 12, QStringLiteral("000999000999"));
                 else
                     linha.replace(394, 6, QStringLiteral("000999"));
             }
             return l;
         },
         nullptr, nullptr},
    };
    return r;
}

// The result as the table shows it.
QString celula(const TLeitura &r)
{
    if (r.Erro.isEmpty())
        return r.SemTrailer > 0 ? QStringLiteral("lê %1, pergunta (última linha lida: %2)")
                                      .arg(r.Titulos)
                                      .arg(r.SemTrailer)
                                : QStringLiteral("lê %1").arg(r.Titulos);
    QString erro = r.Erro;
    erro.replace(QStringLiteral("do arquivo de retorno %1: ").arg(kArquivo), QString());
    return QStringLiteral("recusa: ") + erro;
}

// Every registered layout through every case. VX_TABELA_RETORNO=1 prints the
// table (the figures of each layout) as it is checked.
TEST(RetornoRecusa, ArquivosDanificadosRecusadosOsDosBancosLidosInteiros)
{
    const bool mostrar = qEnvironmentVariableIsSet("VX_TABELA_RETORNO");
    if (mostrar) {
        std::string cabecalho = "| layout |";
        for (const TCasoRetorno &c : casosRetorno())
            cabecalho += std::string(" ") + c.Nome + " |";
        std::printf("%s\n", cabecalho.c_str());
    }
    for (const TLayoutRecusa &layout : layouts()) {
        SCOPED_TRACE(layout.Nome);
        const QStringList bom = layout.Linhas();
        const qsizetype segundo = segundoTitulo(bom);
        ASSERT_GT(segundo, 0);
        if (eh240(bom)) {
            ASSERT_EQ(bom.at(segundo + 1).mid(13, 1), QStringLiteral("U"));
        }
        QString linhaDaTabela = QStringLiteral("| %1 |").arg(QString::fromUtf8(layout.Nome));
        for (const TCasoRetorno &c : casosRetorno()) {
            SCOPED_TRACE(c.Nome);
            const QStringList linhas = c.Fazer(bom);
            if (linhas.isEmpty()) {
                linhaDaTabela += QStringLiteral(" — |");
                continue;
            }
            const TLeitura r = ler(layout, linhas);
            linhaDaTabela += QLatin1Char(' ') + celula(r) + QStringLiteral(" |");
            if (c.Linha == nullptr) {
                EXPECT_EQ(r.Erro, QString());
                EXPECT_EQ(r.Titulos, c.Titulos);
                EXPECT_EQ(r.SemTrailer, c.SemTrailer ? c.SemTrailer(linhas) : 0);
                continue;
            }
            EXPECT_TRUE(r.Erro.startsWith(QStringLiteral("Linha %1 do arquivo de retorno %2: %3")
                                              .arg(c.Linha(bom))
                                              .arg(kArquivo, QString::fromUtf8(c.Erro))))
                << r.Erro.toStdString();
            EXPECT_EQ(r.Titulos, 0);
        }
        if (mostrar)
            std::printf("%s\n", linhaDaTabela.toStdString().c_str());
    }
}

// Files as the banks write them: Santander's CNAB 400 with a record of type
// 2 after its details, its CNAB 240 batch trailer counting the detail
// segments only (4) and a file trailer whose count is no count of lines.
TEST(RetornoRecusa, ArquivosComoOsBancosEnviamLidosInteiros)
{
    const auto layout = [](const char *nome) {
        return *std::find_if(layouts().begin(), layouts().end(),
                             [nome](const TLayoutRecusa &l) { return std::string(l.Nome) == nome; });
    };
    {
        const TLayoutRecusa santander400 = layout("Santander 400");
        QStringList linhas = santander400.Linhas();
        linhas.insert(linhas.size() - 1,
                      LinhaDePosicoes(400, {{1, QStringLiteral("2")},
                                            {2, QStringLiteral("00020101021226830014BR.GOV")},
                                            {395, QStringLiteral("000004")}}));
        const TLeitura r = ler(santander400, linhas);
        EXPECT_EQ(r.Erro, QString());
        EXPECT_EQ(r.Titulos, 2);
    }
    {
        const TLayoutRecusa santander240 = layout("Santander 240");
        QStringList linhas = santander240.Linhas();
        ASSERT_EQ(linhas.at(linhas.size() - 2).mid(7, 1), QStringLiteral("5"));
        linhas[linhas.size() - 2].replace(17, 6, QStringLiteral("000004"));
        linhas[linhas.size() - 1].replace(17, 12, QStringLiteral("000001000030"));
        const TLeitura r = ler(santander240, linhas);
        EXPECT_EQ(r.Erro, QString());
        EXPECT_EQ(r.Titulos, 2);
    }
    {
        // BRB's trailer: a figure at 395-400 that is not the file's lines.
        const TLayoutRecusa brb = layout("BRB 400");
        QStringList linhas = brb.Linhas();
        linhas.last().replace(394, 6, QStringLiteral("000030"));
        const TLeitura r = ler(brb, linhas);
        EXPECT_EQ(r.Erro, QString());
        EXPECT_EQ(r.Titulos, 2);
    }
}

// Seeds of the return readers' fuzz target in these shapes: the options
// byte of the layout's registered bank (its row << 3), then the file.
TEST(RetornoRecusa, SementesDoFuzzNasFormasDosBancosEDosDanos)
{
    const auto linhaDoBanco = [](const char *nome) {
        TRADuBoleto boleto;
        std::find_if(layouts().begin(), layouts().end(), [nome](const TLayoutRecusa &l) {
            return std::string(l.Nome) == nome;
        })->Preparar(boleto);
        const auto bancos = BancosRegistrados();
        for (size_t i = 0; i < bancos.size(); ++i) {
            TRADuBoleto registrado;
            bancos[i].Preparar(registrado);
            if (bancos[i].Numero != 999 && registrado.Banco().TipoCobranca() == boleto.Banco().TipoCobranca())
                return int(i);
        }
        return -1;
    };
    const auto caso = [](const char *nome) {
        return *std::find_if(casosRetorno().begin(), casosRetorno().end(),
                             [nome](const TCasoRetorno &c) { return std::string(c.Nome) == nome; });
    };
    struct TSemente
    {
        const char *Arquivo;
        const char *Layout;
        const char *Caso;
    };
    const TSemente sementes[] = {
        {"formas_santander_cnab400_tipo2.ret", "Santander 400", "tipo desconhecido"},
        {"formas_santander_cnab240_contagens.ret", "Santander 240", "contagens do trailer"},
        {"formas_sicredi_cnab400_sem_trailer.ret", "Sicredi 400", "sem trailer"},
        {"formas_banrisul_cnab240_sem_trailer.ret", "Banrisul 240", "sem trailer"},
        {"formas_bb_cnab240_t_sem_u.ret", "Banco do Brasil 240", "T sem U"},
        {"formas_bb_cnab240_u_cortado.ret", "Banco do Brasil 240", "linha cortada"},
        {"formas_brb_cnab400_tipo2.ret", "BRB 400", "tipo desconhecido"},
    };
    for (const TSemente &s : sementes) {
        SCOPED_TRACE(s.Arquivo);
        const int banco = linhaDoBanco(s.Layout);
        ASSERT_GE(banco, 0);
        const TLayoutRecusa &layout =
            *std::find_if(layouts().begin(), layouts().end(),
                          [&](const TLayoutRecusa &l) { return std::string(l.Nome) == s.Layout; });
        const QStringList linhas = caso(s.Caso).Fazer(layout.Linhas());
        const QByteArray semente =
            QByteArray(1, char(banco << 3)) +
            rtl::toCp1252(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        EXPECT_EQ(ConferirEsperado(QStringLiteral("boleto/fuzz/") + QLatin1String(s.Arquivo), semente),
                  QString());
    }
}

} // namespace
