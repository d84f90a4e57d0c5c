// Caixa (104) remittance files written by the layout: CNAB 240 (file and
// batch headers, segments P, Q, R and S for messages, trailers with the
// batch's counters) and CNAB 400 (header, type 1 detail, type 2 messages,
// trailer).
#include "radubancocaixa.h"

#include "raduboleto.h"
#include "raduboleto_comandos.h"
#include "raduboleto_febraban.h"

#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"

#include <array>
#include <cmath>

using namespace cnab;

namespace {

// ---------------------------------------------------------------- CNAB 240

enum Header240C104 {
    // These enumerators index the array of texts that GerarRegistroHeader240 fills. The file
    // header and the batch header read the same array, so a value set once serves both. rh2Fontes
    // sizes the array and must stay last.
    rh2TipoInscricao,
    rh2CNPJCPF,
    rh2Agencia,
    rh2AgenciaDigito,
    rh2Codigo7,
    rh2Codigo6,
    rh2Nome,
    rh2Data,
    rh2Hora,
    rh2Remessa,
    rh2VersaoArquivo,
    rh2VersaoLote,
    rh2Literal,
    rh2Fontes
};

// Each entry gives a first column counted from 1, a width and, where the content varies, its
// source. The ranges must meet: Num(53, 5) ends at column 57 and the next entry starts at 58, and
// the last one, Brancos(212, 29), ends at 240.
constexpr auto kHeaderArquivo240C104 =
    Juntar(std::array{Fixo(1, 3, "104")}, InicioHeaderArquivo240(rh2TipoInscricao, rh2CNPJCPF),
           std::array{Zeros(33, 20), Num(53, 5, rh2Agencia), Exato(58, 1, rh2AgenciaDigito),
                      Exato(59, 7, rh2Codigo7), Zeros(66, 6), Fixo(72, 1, "0"), Txt(73, 30, rh2Nome),
                      Fixo(103, 30, "CAIXA ECONOMICA FEDERAL       "), Brancos(133, 10), Fixo(143, 1, "1"),
                      Num(144, 8, rh2Data), Num(152, 6, rh2Hora), Num(158, 6, rh2Remessa),
                      Num(164, 3, rh2VersaoArquivo), Zeros(167, 5), Brancos(172, 20),
                      Txt(192, 20, rh2Literal), Brancos(212, 29)});
// The check runs at compile time on the record's width and its count of sources, so a layout that
// fails it stops the build.
static_assert(RegistroValido(kHeaderArquivo240C104, 240, rh2Fontes));

// The beneficiary's code appears twice here, in seven columns from 34 and in six columns from 60,
// fed by separate sources. The remittance number takes eight columns against six in the file
// header, from the same source.
constexpr auto kHeaderLote240C104 =
    Juntar(std::array{Fixo(1, 3, "104")}, kInicioHeaderLote240,
           std::array{Fixo(12, 2, "00"), Num(14, 3, rh2VersaoLote)},
           InscricaoHeaderLote240(rh2TipoInscricao, rh2CNPJCPF),
           std::array{Exato(34, 7, rh2Codigo7), Zeros(41, 13), Num(54, 5, rh2Agencia),
                      Exato(59, 1, rh2AgenciaDigito), Exato(60, 6, rh2Codigo6), Zeros(66, 7),
                      Fixo(73, 1, "0"), Txt(74, 30, rh2Nome), Brancos(104, 80), Num(184, 8, rh2Remessa),
                      Num(192, 8, rh2Data), Zeros(200, 8), Brancos(208, 33)});
static_assert(RegistroValido(kHeaderLote240C104, 240, rh2Fontes));

// One array indexed by these names feeds segments P, Q, R and S of a title. PagadorSegmentoQ240
// and AvalistaSegmentoQ240 are given just the first index of their group, so the payer and
// guarantor enumerators must stay together and in this order.
enum Segmento240C104 {
    rs2Sequencia,
    rs2Movimento,
    rs2Agencia,
    rs2AgenciaDigito,
    rs2Codigo7,
    rs2Modalidade,
    rs2NossoNumero,
    rs2Emissao,
    rs2NumeroDocumento,
    rs2Vencimento,
    rs2Valor,
    rs2Especie,
    rs2Aceite,
    rs2DataDocumento,
    rs2CodigoJuros,
    rs2DataJuros,
    rs2Juros,
    rs2CodigoDesconto,
    rs2DataDesconto,
    rs2Desconto,
    rs2IOF,
    rs2Abatimento,
    rs2SeuNumero,
    rs2CodigoProtesto,
    rs2DiasProtesto,
    rs2CodigoBaixa,
    rs2DiasBaixa,
    // Q
    rs2TipoPagador,
    rs2DocumentoPagador,
    rs2NomePagador,
    rs2Endereco,
    rs2Bairro,
    rs2CEP,
    rs2Cidade,
    rs2UF,
    rs2TipoAvalista,
    rs2DocumentoAvalista,
    rs2NomeAvalista,
    rs2Reservado,
    // R
    rs2CodigoMulta,
    rs2DataMulta,
    rs2Multa,
    rs2Email,
    // S
    rs2TipoMensagem,
    rs2Mensagem,
    rs2Fontes
};

// Positions 1-17 of every segment, from the segments' shared sources.
constexpr std::array<TCampoCNAB, 7> inicioSegmentoC104(const char *segmento)
{
    // The sequence number is a source rather than a fixed text, so the same array can be used for
    // every segment as long as rs2Sequencia is renewed before a record is built.
    return InicioSegmento240("104", segmento, rs2Sequencia, rs2Movimento);
}

// The bank's number is split here: the two digits of the modality at columns 41-42 and the other
// fifteen at 43-57. GerarRegistroTransacao240 therefore removes the first two digits before it
// fills rs2NossoNumero.
constexpr auto kSegmentoP240C104 = Juntar(
    inicioSegmentoC104("P"),
    std::array{Num(18, 5, rs2Agencia), Exato(23, 1, rs2AgenciaDigito), Exato(24, 7, rs2Codigo7),
               Zeros(31, 10), Exato(41, 2, rs2Modalidade), Num(43, 15, rs2NossoNumero), Fixo(58, 3, "112"),
               Exato(61, 2, rs2Emissao), Txt(63, 11, rs2NumeroDocumento), Brancos(74, 4),
               Num(78, 8, rs2Vencimento), Num(86, 15, rs2Valor), Zeros(101, 5), Fixo(106, 1, "0")},
    std::array{Txt(107, 2, rs2Especie), Exato(109, 1, rs2Aceite), Num(110, 8, rs2DataDocumento),
               Exato(118, 1, rs2CodigoJuros), Num(119, 8, rs2DataJuros), Num(127, 15, rs2Juros),
               Exato(142, 1, rs2CodigoDesconto), Num(143, 8, rs2DataDesconto), Num(151, 15, rs2Desconto),
               Num(166, 15, rs2IOF), Num(181, 15, rs2Abatimento), Txt(196, 25, rs2SeuNumero),
               Exato(221, 1, rs2CodigoProtesto), Num(222, 2, rs2DiasProtesto), Exato(224, 1, rs2CodigoBaixa),
               Num(225, 3, rs2DiasBaixa), Fixo(228, 2, "09"), Zeros(230, 10), Brancos(240, 1)});
static_assert(RegistroValido(kSegmentoP240C104, 240, rs2Fontes));

// Columns 210-212 are a source and not a fixed text because their content depends on the layout
// version: blanks for version 50, zeros for the others.
constexpr auto kSegmentoQ240C104 =
    Juntar(inicioSegmentoC104("Q"), PagadorSegmentoQ240(rs2TipoPagador),
           AvalistaSegmentoQ240(rs2TipoAvalista), std::array{Exato(210, 3, rs2Reservado), Brancos(213, 28)});
static_assert(RegistroValido(kSegmentoQ240C104, 240, rs2Fontes));

// The shared block fills the columns from 18 to 65, between the common start and the fine. The
// fine's amount field holds either money or a percentage; rs2CodigoMulta tells which.
constexpr auto kSegmentoR240C104 = Juntar(inicioSegmentoC104("R"), kSemDescontos23SegmentoR240,
                                          std::array{
                                              Exato(66, 1, rs2CodigoMulta),
                                              Num(67, 8, rs2DataMulta),
                                              Num(75, 15, rs2Multa),
                                              Brancos(90, 90),
                                              Txt(180, 50, rs2Email),
                                              Brancos(230, 11),
                                          });
static_assert(RegistroValido(kSegmentoR240C104, 240, rs2Fontes));

// Segment S: up to two lines in 140 characters, or lines 3 to 7 in 200.
constexpr auto kSegmentoS2Linhas240C104 = Juntar(inicioSegmentoC104("S"), std::array{
                                                                              Exato(18, 1, rs2TipoMensagem),
                                                                              Fixo(19, 2, "00"),
                                                                              Txt(21, 140, rs2Mensagem),
                                                                              Fixo(161, 2, "00"),
                                                                              Brancos(163, 78),
                                                                          });
static_assert(RegistroValido(kSegmentoS2Linhas240C104, 240, rs2Fontes));

// The 200 columns from 19 to 218 hold five cells of 40 characters, which is how
// MontarMensagensSegmentoS lays out the text for this form.
constexpr auto kSegmentoS3Linhas240C104 = Juntar(inicioSegmentoC104("S"), std::array{
                                                                              Exato(18, 1, rs2TipoMensagem),
                                                                              Txt(19, 200, rs2Mensagem),
                                                                              Brancos(219, 22),
                                                                          });
static_assert(RegistroValido(kSegmentoS3Linhas240C104, 240, rs2Fontes));

// Both trailers read one array with these indexes. TotaisTrailerLote240 receives just
// rt2RegistrosLote, so the number of titles and the value must follow it in this order.
enum Trailer240C104 { rt2RegistrosLote, rt2Titulos, rt2Valor, rt2RegistrosArquivo, rt2Fontes };

constexpr auto kTrailerLote240C104 =
    Juntar(std::array{Fixo(1, 3, "104")}, kInicioTrailerLote240, TotaisTrailerLote240(rt2RegistrosLote),
           std::array{Zeros(47, 46), Brancos(93, 148)});
static_assert(RegistroValido(kTrailerLote240C104, 240, rt2Fontes));

constexpr auto kTrailerArquivo240C104 = Juntar(
    std::array{Fixo(1, 3, "104")}, TrailerArquivo240(rt2RegistrosArquivo), std::array{Brancos(30, 211)});
static_assert(RegistroValido(kTrailerArquivo240C104, 240, rt2Fontes));

// ---------------------------------------------------------------- CNAB 400

enum Header400C104 { rh4Agencia, rh4Codigo, rh4Nome, rh4Data, rh4Versao, rh4Remessa, rh4Fontes };

// The last six columns are fixed at 000001 because the header is the first line of the file. The
// details number themselves from the length of the list, which gives 2 for the first of them.
constexpr auto kHeader400C104 = Juntar(
    kInicioHeader400,
    std::array{Txt(27, 4, rh4Agencia), Txt(31, 7, rh4Codigo), Brancos(38, 9), Txt(47, 30, rh4Nome),
               Fixo(77, 3, "104"), Fixo(80, 15, "C ECON FEDERAL "), Exato(95, 6, rh4Data),
               Txt(101, 3, rh4Versao), Brancos(104, 286), Num(390, 5, rh4Remessa), Fixo(395, 6, "000001")});
static_assert(RegistroValido(kHeader400C104, 400, rh4Fontes));

// The type 1 detail and the type 2 messages share these indexes, but each record is built from an
// array of its own. The helpers for interest and discounts and for the payer get just their first
// index, so the enumerators from rd4Juros to rd4Abatimento and from rd4TipoPagador to rd4UF must
// keep their order.
enum Detalhe400C104 {
    rd4TipoCedente,
    rd4CNPJCPF,
    rd4Identificacao,
    rd4Emissao,
    rd4SeuNumero,
    rd4Modalidade,
    rd4NossoNumero,
    rd4DataJuros,
    rd4CodigoDesconto,
    rd4Comando,
    rd4NumeroDocumento,
    rd4Vencimento,
    rd4Valor,
    rd4Especie,
    rd4Aceite,
    rd4DataDocumento,
    rd4Instrucao1,
    rd4Instrucao2,
    rd4Juros,
    rd4DataDesconto,
    rd4Desconto,
    rd4IOF,
    rd4Abatimento,
    rd4TipoPagador,
    rd4DocumentoPagador,
    rd4NomePagador,
    rd4Endereco,
    rd4Bairro,
    rd4CEP,
    rd4Cidade,
    rd4UF,
    rd4DataMulta,
    rd4Multa,
    rd4Avalista,
    rd4Instrucao3,
    rd4Dias,
    rd4Sequencia,
    // type 2
    rd4Agencia4,
    rd4Codigo,
    // The six lines must stay consecutive: MontarRegistroMensagens reaches them as rd4Linha1 plus
    // 0 to 5.
    rd4Linha1,
    rd4Linha2,
    rd4Linha3,
    rd4Linha4,
    rd4Linha5,
    rd4Linha6,
    rd4Fontes
};

// JurosDescontosDetalhe400 and PagadorDetalhe400 together cover columns 161 to 351, between the
// second instruction and the date of the fine. They take Exato and Num as arguments, which choose
// the kind of some of their fields.
constexpr auto kDetalhe400C104 =
    Juntar(std::array{Fixo(1, 1, "1"),
                      Exato(2, 2, rd4TipoCedente),
                      Num(4, 14, rd4CNPJCPF),
                      Exato(18, 10, rd4Identificacao),
                      Exato(28, 2, rd4Emissao),
                      Fixo(30, 2, "00"),
                      Txt(32, 25, rd4SeuNumero),
                      Exato(57, 2, rd4Modalidade),
                      Num(59, 15, rd4NossoNumero),
                      Brancos(74, 4),
                      Exato(78, 6, rd4DataJuros),
                      Exato(84, 1, rd4CodigoDesconto),
                      Brancos(85, 22),
                      Fixo(107, 2, "01"),
                      Exato(109, 2, rd4Comando),
                      Txt(111, 10, rd4NumeroDocumento),
                      Num(121, 6, rd4Vencimento),
                      Num(127, 13, rd4Valor),
                      Fixo(140, 3, "104"),
                      Zeros(143, 5),
                      Num(148, 2, rd4Especie),
                      Exato(150, 1, rd4Aceite),
                      Num(151, 6, rd4DataDocumento),
                      Num(157, 2, rd4Instrucao1),
                      Num(159, 2, rd4Instrucao2)},
           JurosDescontosDetalhe400(rd4Juros, Exato), PagadorDetalhe400(rd4TipoPagador, Exato, Num),
           std::array{Exato(352, 6, rd4DataMulta), Num(358, 10, rd4Multa), Txt(368, 22, rd4Avalista),
                      Num(390, 2, rd4Instrucao3), Num(392, 2, rd4Dias), Fixo(394, 1, "1"),
                      Num(395, 6, rd4Sequencia)});
static_assert(RegistroValido(kDetalhe400C104, 400, rd4Fontes));

// The message record repeats the identification of its detail: holder, modality, bank's number and
// command. The six lines of 40 characters then run from column 143 to 382.
constexpr TCampoCNAB kMensagem400C104[] = {
    Fixo(1, 1, "2"),
    Exato(2, 2, rd4TipoCedente),
    Num(4, 14, rd4CNPJCPF),
    Txt(18, 4, rd4Agencia4),
    Txt(22, 7, rd4Codigo),
    Brancos(29, 28),
    Exato(57, 2, rd4Modalidade),
    Num(59, 15, rd4NossoNumero),
    Brancos(74, 33),
    Fixo(107, 2, "01"),
    Exato(109, 2, rd4Comando),
    Brancos(111, 29),
    Fixo(140, 3, "104"),
    Txt(143, 40, rd4Linha1),
    Txt(183, 40, rd4Linha2),
    Txt(223, 40, rd4Linha3),
    Txt(263, 40, rd4Linha4),
    Txt(303, 40, rd4Linha5),
    Txt(343, 40, rd4Linha6),
    Brancos(383, 12),
    Num(395, 6, rd4Sequencia),
};
static_assert(RegistroValido(kMensagem400C104, 400, rd4Fontes));

// The single source of this trailer is its own line number.
constexpr auto kTrailer400C104 = kTrailer400Simples;
static_assert(RegistroValido(kTrailer400C104, 400, 1));

// The returns' tables live in radubancocaixa_retorno.cpp; the list walks both.
constexpr cnab::TTabelaCNAB kTabelasRemessaC104[] = {
    {"header de arquivo de remessa 240 da Caixa", kHeaderArquivo240C104, 240, rh2Fontes},
    {"header de lote de remessa 240 da Caixa", kHeaderLote240C104, 240, rh2Fontes},
    {"segmento P de remessa 240 da Caixa", kSegmentoP240C104, 240, rs2Fontes},
    {"segmento Q de remessa 240 da Caixa", kSegmentoQ240C104, 240, rs2Fontes},
    {"segmento R de remessa 240 da Caixa", kSegmentoR240C104, 240, rs2Fontes},
    {"segmento S (até 2 linhas) de remessa 240 da Caixa", kSegmentoS2Linhas240C104, 240, rs2Fontes},
    {"segmento S (3 linhas ou mais) de remessa 240 da Caixa", kSegmentoS3Linhas240C104, 240, rs2Fontes},
    {"trailer de lote de remessa 240 da Caixa", kTrailerLote240C104, 240, rt2Fontes},
    {"trailer de arquivo de remessa 240 da Caixa", kTrailerArquivo240C104, 240, rt2Fontes},
    {"header de remessa 400 da Caixa", kHeader400C104, 400, rh4Fontes},
    {"detalhe 1 de remessa 400 da Caixa", kDetalhe400C104, 400, rd4Fontes},
    {"mensagens (tipo 2) de remessa 400 da Caixa", kMensagem400C104, 400, rd4Fontes},
    {"trailer de remessa 400 da Caixa", kTrailer400C104, 400, 1},
};

// An invalid date gives an empty text here, leaving the filling to the field that receives it;
// data6C104 writes the zeros itself.
QString data8C104(const QDate &d)
{
    return d.isValid() ? DataEmDigitos(d) : QString();
}

QString data6C104(const QDate &d)
{
    // The zeros are spelled out because some six-digit dates go to Exato fields, such as the date
    // of the header and of the interest, which need a text of the full width.
    return d.isValid() ? DataEmDigitos(d, 2) : QStringLiteral("000000");
}

QString centavosC104(rtl::Currency v)
{
    return QString::number(Centavos(v));
}

// This overload serves the amounts kept as double, which include interest and the fine. A
// percentage fine passes through it too in segment R.
QString centavosC104(double v)
{
    return QString::number(Centavos(v));
}

// "0" when empty; a longer text keeps its first character.
QString primeiroOuZeroC104(const QString &texto)
{
    return texto.isEmpty() ? QStringLiteral("0") : texto.left(1);
}

// The kind as typed, whatever its case; a blank around it makes it unknown.
QString especie240C104(const QString &especie)
{
    // CPR is looked up first; a kind not found there goes on to the FEBRABAN list, and one unknown
    // to both becomes 99. The inner lookup is the fallback value of the outer one.
    static constexpr TEspecieCNAB kCedulaProdutoRural[] = {{"CPR", "25"}};
    const QString e = rtl::UpperCase(especie);
    return cnab::CodigoDaEspecie(kCedulaProdutoRural, e,
                                 cnab::CodigoDaEspecie(cnab::kEspeciesFebraban240, e, QStringLiteral("99")));
}

QString especie400C104(const QString &especie)
{
    // CNAB 400 has its own short list with codes of its own. Unlike the 240 lookup, the kind is
    // passed on without being upper-cased, and the fallback is an empty text instead of 99.
    static constexpr TEspecieCNAB kEspecies[] = {{"DM", "01"}, {"NP", "02"}, {"DS", "03"},
                                                 {"NS", "05"}, {"LC", "06"}, {"OU", "09"}};
    return cnab::CodigoDaEspecie(kEspecies, especie, QString());
}

// The command of a CNAB 400 detail: its own list, not the movement codes.
constexpr TCodigoOcorrenciaCNAB kComandos400C104[] = {
    {2, toRemessaBaixar},
    {3, toRemessaConcederAbatimento},
    {4, toRemessaCancelarAbatimento},
    {5, toRemessaAlterarVencimento},
    {6, toRemessaAlterarUsoEmpresa},
    {7, toRemessaAlterarPrazoProtesto},
    {8, toRemessaAlterarPrazoDevolucao},
    {9, toRemessaAlterarOutrosDados},
    {10, toRemessaAlterarDadosEmissaoBloqueto},
    {11, toRemessaAlterarProtestoDevolucao},
    {12, toRemessaAlterarDevolucaoProtesto},
    {13, toRemessaAlterarValorTitulo},
};

} // namespace

// ---------------------------------------------------------------- checks

QString TRADuCaixaEconomica::TipoInscricaoCaixa(bool cnab400) const
{
    // The same holder type takes two digits in CNAB 400 and one in CNAB 240, to fit Exato fields
    // of those widths. A type with no code stops the generation instead of producing a record.
    switch (Cedente().TipoInscricao()) {
    case pFisica:
        return cnab400 ? QStringLiteral("01") : QStringLiteral("1");
    case pJuridica:
        return cnab400 ? QStringLiteral("02") : QStringLiteral("2");
    default:
        throw ERADuBoletoException(QString::fromUtf8(
            "Tipo de inscrição do beneficiário sem código na remessa da Caixa: informe CPF ou CNPJ!"));
    }
}

QString TRADuCaixaEconomica::CodigoEmissaoCaixa(bool cnab400) const
{
    // Codes 41 and 50 exist for CNAB 240 alone. In CNAB 400 those two cases leave the switch and
    // reach the exception below, like a value that has no case.
    switch (Cedente().ResponEmissao) {
    case tbCliEmite:
        return QStringLiteral("20");
    case tbBancoEmite:
        return QStringLiteral("11");
    case tbBancoReemite:
        if (!cnab400)
            return QStringLiteral("41");
        break;
    case tbBancoNaoReemite:
        if (!cnab400)
            return QStringLiteral("50");
        break;
    default:
        break;
    }
    // Reached by any choice that returned no code. Both transaction methods call this before they
    // add to a total, change the title or append a line.
    throw ERADuBoletoException(QString::fromUtf8("Responsável pela emissão do boleto sem código na remessa "
                                                 "CNAB %1 da Caixa: escolha a emissão pelo beneficiário ou "
                                                 "pelo banco!")
                                   .arg(cnab400 ? 400 : 240));
}

void TRADuCaixaEconomica::LimparLoteCaixa()
{
    // These two members carry state between calls: the header clears them,
    // GerarRegistroTransacao240 adds to them title by title, and the trailer reads them and clears
    // them again.
    QtdRegistrosLote = 0;
    ValorTotalTitulos = 0;
}

// ---------------------------------------------------------------- CNAB 240

QString TRADuCaixaEconomica::GerarRegistroHeader240(int NumeroRemessa)
{
    // A run stopped between header and trailer leaves the counters partly
    // filled: every file starts them over.
    LimparLoteCaixa();
    const TRADuCedente &cedente = Cedente();
    const QString codigo = FormatarCodigoCedente();
    // The clock is read once, so the date and the time come from the same instant and both headers
    // bear the same date.
    const QDateTime agora = Agora();
    std::array<QString, rh2Fontes> v;
    v[rh2TipoInscricao] = TipoInscricaoCaixa(false);
    v[rh2CNPJCPF] = SomenteDigitos(cedente.CNPJCPF());
    v[rh2Agencia] = SomenteDigitos(cedente.Agencia());
    v[rh2AgenciaDigito] = primeiroOuZeroC104(cedente.AgenciaDigito);
    // A six-digit code gets a zero on its right: 123456 becomes 1234560, while 1234567 stays as it
    // is.
    v[rh2Codigo7] = (codigo + QStringLiteral("0000000")).left(7);
    // The six-column field carries the code when it has exactly six characters. A seven-digit code
    // leaves it as zeros and is found just in the seven-column field.
    v[rh2Codigo6] = codigo.size() == 6 ? codigo : QStringLiteral("000000");
    v[rh2Nome] = cedente.Nome;
    v[rh2Data] = data8C104(agora.date());
    v[rh2Hora] = agora.time().toString(QStringLiteral("hhmmss"));
    v[rh2Remessa] = QString::number(NumeroRemessa);
    v[rh2VersaoArquivo] = QString::number(LayoutVersaoArquivo);
    v[rh2VersaoLote] = QString::number(LayoutVersaoLote);
    v[rh2Literal] =
        Boleto()->Homologacao ? QStringLiteral("REMESSA-TESTE") : QStringLiteral("REMESSA-PRODUCAO");
    // Both headers are returned as one text, joined by the record break, with none after the
    // second.
    return MontarRegistro(kHeaderArquivo240C104, v) + QuebraRegistro() +
           MontarRegistro(kHeaderLote240C104, v);
}

QString TRADuCaixaEconomica::MontarMensagensSegmentoS(const TRADuTitulo &Titulo)
{
    // One message fills the 140 characters, and two are joined by a slash. From three on, the loop
    // takes indexes 2 to 6, at 40 characters each: five cells make 200, and a list of three yields
    // one cell followed by 160 blanks. The caller must choose the table by the same limit of two.
    const QStringList &m = Titulo.Mensagem;
    if (m.size() == 1)
        return BrancosADireita(m.at(0), 140);
    if (m.size() == 2)
        return BrancosADireita(m.at(0) + QStringLiteral(" / ") + m.at(1), 140);
    QString texto;
    for (int i = 2; i < m.size() && i < 7; ++i)
        texto += BrancosADireita(m.at(i), 40);
    return BrancosADireita(texto, 200);
}

QString TRADuCaixaEconomica::GerarRegistroTransacao240(TRADuTitulo &Titulo)
{
    const QString modalidade = MontarCodigoModalidade(Titulo);
    const QString emissao = CodigoEmissaoCaixa(false);
    // A blank number stays empty instead of being composed, and mid(2) further down then also
    // gives an empty text.
    const QString nossoNumero =
        rtl::Trim(Titulo.NossoNumero()).isEmpty() ? QString() : MontarNossoNumeroComModalidade(Titulo);
    const QString movimento = TipoOcorrenciaToCodRemessa(Titulo.OcorrenciaOriginal.Tipo);
    // The total grows after the codes above have been obtained. CodigoEmissaoCaixa may throw, and
    // in that case this title has changed neither the total nor the record counter.
    ValorTotalTitulos += Titulo.ValorDocumento().toDouble();

    const TRADuCedente &cedente = Cedente();
    const TRADuSacado &sacado = *Titulo.Sacado;
    const TRADuSacadoAvalista &avalista = *sacado.SacadoAvalista;
    const QDate vencimento = Titulo.Vencimento();
    std::array<QString, rs2Fontes> v;
    v[rs2Movimento] = movimento;
    v[rs2Agencia] = SomenteDigitos(cedente.Agencia());
    v[rs2AgenciaDigito] = primeiroOuZeroC104(cedente.AgenciaDigito);
    v[rs2Codigo7] = (FormatarCodigoCedente() + QStringLiteral("0000000")).left(7);
    v[rs2Modalidade] = (modalidade + QStringLiteral("00")).left(2);
    // The first two digits are the modality, already written in its own field, so they are cut off
    // here.
    v[rs2NossoNumero] = nossoNumero.mid(2);
    v[rs2Emissao] = emissao;
    v[rs2NumeroDocumento] = Titulo.NumeroDocumento;
    v[rs2Vencimento] = data8C104(vencimento);
    v[rs2Valor] = centavosC104(Titulo.ValorDocumento());
    v[rs2Especie] = especie240C104(Titulo.EspecieDoc);
    v[rs2Aceite] = Titulo.Aceite == atSim ? QStringLiteral("A") : QStringLiteral("N");
    v[rs2DataDocumento] = data8C104(Titulo.DataDocumento);
    const bool juros = Titulo.ValorMoraJuros > 0;
    const QString codigoMora = Titulo.CodigoMora();
    // A code set on the title prevails, reduced to its first character. Without one, interest
    // above zero gives 1 and no interest gives 3. The date and amount depend on the interest
    // alone, so they stay empty when it is zero, even if the title has a code.
    v[rs2CodigoJuros] = juros && codigoMora.isEmpty() ? QStringLiteral("1")
                        : codigoMora.isEmpty()        ? QStringLiteral("3")
                                                      : codigoMora.left(1);
    v[rs2DataJuros] = juros ? data8C104(Titulo.DataMoraJuros) : QString();
    v[rs2Juros] = juros ? centavosC104(Titulo.ValorMoraJuros) : QString();
    // Any discount type other than 2 is written as 1. Without a discount the code is 0, and the
    // date and amount keep the empty texts the array starts with.
    if (Titulo.ValorDesconto.toDouble() > 0) {
        v[rs2CodigoDesconto] = Titulo.TipoDesconto == 2 ? QStringLiteral("2") : QStringLiteral("1");
        v[rs2DataDesconto] = data8C104(Titulo.DataDesconto);
        v[rs2Desconto] = centavosC104(Titulo.ValorDesconto);
    } else {
        v[rs2CodigoDesconto] = QStringLiteral("0");
    }
    v[rs2IOF] = centavosC104(Titulo.ValorIOF);
    v[rs2Abatimento] = centavosC104(Titulo.ValorAbatimento);
    // The title's own reference falls back on the document number, so the field is filled whenever
    // either one is.
    v[rs2SeuNumero] = Titulo.SeuNumero.isEmpty() ? Titulo.NumeroDocumento : Titulo.SeuNumero;
    const QDate protesto = Titulo.DataProtesto();
    // Both a valid protest date and a positive number of days are needed for code 1. Otherwise the
    // code is 3 and the days stay empty.
    if (protesto.isValid() && Titulo.DiasDeProtesto() > 0) {
        v[rs2CodigoProtesto] = QStringLiteral("1");
        v[rs2DiasProtesto] = QString::number(Titulo.DiasDeProtesto());
    } else {
        v[rs2CodigoProtesto] = QStringLiteral("3");
    }
    const QDate baixa = Titulo.DataBaixa;
    // A write-off date counts when it is later than the due date; one on or before it is treated
    // as absent.
    const bool baixaDepois = baixa.isValid() && baixa > vencimento;
    // Code 2 is left for a title with a protest after the due date and no later write-off date.
    // With a due date of 1 March and a protest on 6 March the code is 2 with no days; adding a
    // write-off on 31 March makes it 1 with 30 days.
    v[rs2CodigoBaixa] = !protesto.isValid() || protesto <= vencimento || baixaDepois ? QStringLiteral("1")
                                                                                     : QStringLiteral("2");
    v[rs2DiasBaixa] = baixaDepois ? QString::number(vencimento.daysTo(baixa)) : QString();

    v[rs2TipoPagador] = sacado.Pessoa == pJuridica ? QStringLiteral("2") : QStringLiteral("1");
    v[rs2DocumentoPagador] = SomenteDigitos(sacado.CNPJCPF);
    v[rs2NomePagador] = sacado.NomeSacado;
    v[rs2Endereco] =
        sacado.Endereco->Logradouro + QLatin1Char(' ') + sacado.Endereco->Numero + QLatin1Char(' ') + sacado.Endereco->Complemento;
    v[rs2Bairro] = sacado.Endereco->Bairro;
    v[rs2CEP] = SomenteDigitos(sacado.Endereco->CEP);
    v[rs2Cidade] = sacado.Endereco->Cidade;
    v[rs2UF] = sacado.Endereco->UF;
    // The guarantor's name decides whether there is one: without a name the type is 0, whatever
    // kind of person is recorded.
    v[rs2TipoAvalista] = avalista.NomeAvalista.isEmpty() ? QStringLiteral("0")
                         : avalista.Pessoa == pJuridica  ? QStringLiteral("2")
                                                         : QStringLiteral("1");
    v[rs2DocumentoAvalista] = SomenteDigitos(avalista.CNPJCPF);
    v[rs2NomeAvalista] = avalista.NomeAvalista;
    v[rs2Reservado] = LayoutVersaoArquivo == 50 ? QStringLiteral("   ") : QStringLiteral("000");

    if (Titulo.PercentualMulta > 0) {
        v[rs2CodigoMulta] = Titulo.MultaValorFixo ? QStringLiteral("1") : QStringLiteral("2");
        // A fine with no date of its own starts on the day after the due date. CNAB 400 falls back
        // on the date of the interest instead.
        v[rs2DataMulta] = data8C104(Titulo.DataMulta.isValid() ? Titulo.DataMulta : vencimento.addDays(1));
        v[rs2Multa] = centavosC104(Titulo.PercentualMulta);
    } else {
        v[rs2CodigoMulta] = QStringLiteral("0");
    }
    v[rs2Email] = sacado.Endereco->Email;

    // The lambda captures the array and the counter by reference. The counter rises before each
    // record and is both the sequence number and the batch's record count: a first title with
    // messages takes 1 to 4 and the next one starts at 5. A segment must be built once and in file
    // order, or the numbering and the trailer's totals go wrong.
    auto segmento = [&](std::span<const TCampoCNAB> tabela) {
        v[rs2Sequencia] = QString::number(++QtdRegistrosLote);
        return MontarRegistro(tabela, v);
    };
    QString registros = segmento(kSegmentoP240C104);
    registros += QuebraRegistro() + segmento(kSegmentoQ240C104);
    registros += QuebraRegistro() + segmento(kSegmentoR240C104);
    if (!Titulo.Mensagem.isEmpty()) {
        // The limit must match the one in MontarMensagensSegmentoS, which pads to 140 characters
        // up to two messages and to 200 beyond. The tables differ in length and so in type, which
        // is why both are turned into spans for the conditional below.
        const bool duas = Titulo.Mensagem.size() <= 2;
        v[rs2TipoMensagem] = duas ? QStringLiteral("2") : QStringLiteral("3");
        v[rs2Mensagem] = MontarMensagensSegmentoS(Titulo);
        registros +=
            QuebraRegistro() + segmento(duas ? std::span<const TCampoCNAB>(kSegmentoS2Linhas240C104)
                                             : std::span<const TCampoCNAB>(kSegmentoS3Linhas240C104));
    }
    return registros;
}

QString TRADuCaixaEconomica::GerarRegistroTrailler240(int Entradas)
{
    std::array<QString, rt2Fontes> v;
    // QtdRegistrosLote counts just the segments. The batch adds its header and trailer, and the
    // file adds its own two: one title with P, Q and R gives 3 segments, 5 records in the batch
    // and 7 in the file.
    v[rt2RegistrosLote] = QString::number(QtdRegistrosLote + 2);
    // One is taken off the count received to reach the number of titles, and the result is held at
    // zero or above: 3 gives 2, and 0 gives 0.
    v[rt2Titulos] = QString::number(std::max(Entradas - 1, 0));
    v[rt2Valor] = centavosC104(ValorTotalTitulos);
    v[rt2RegistrosArquivo] = QString::number(QtdRegistrosLote + 4);
    const QString trailers =
        MontarRegistro(kTrailerLote240C104, v) + QuebraRegistro() + MontarRegistro(kTrailerArquivo240C104, v);
    // The counters are cleared after both trailers are built, since their texts come from them.
    LimparLoteCaixa();
    return trailers;
}

// ---------------------------------------------------------------- CNAB 400

void TRADuCaixaEconomica::GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa)
{
    const TRADuCedente &cedente = Cedente();
    // Layout 107 with batch version 67, or layout 7 alone, writes 007 in the version field. Any
    // other combination leaves it blank.
    const bool sete = (LayoutVersaoArquivo == 107 && LayoutVersaoLote == 67) || LayoutVersaoArquivo == 7;
    std::array<QString, rh4Fontes> v;
    v[rh4Agencia] = cedente.Agencia().right(4);
    v[rh4Codigo] = FormatarCodigoCedente();
    v[rh4Nome] = cedente.Nome;
    v[rh4Data] = data6C104(Agora().date());
    v[rh4Versao] = sete ? QStringLiteral("007") : QString();
    v[rh4Remessa] = QString::number(NumeroRemessa);
    // The list should be empty at this point: the header's number is fixed at 1, and the later
    // records take theirs from the list's length.
    Remessa.append(rtl::UpperCase(MontarRegistro(kHeader400C104, v)));
}

void TRADuCaixaEconomica::GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa)
{
    const QString modalidade = MontarCodigoModalidade(Titulo);
    // This call and the next may throw. They come before the title's instructions are overwritten
    // and before anything is appended, so a refused title leaves the list as it was.
    const QString emissao = CodigoEmissaoCaixa(true);
    const QString tipoCedente = TipoInscricaoCaixa(true);
    // Modality 11 sends the bank's number as zeros, whatever the title holds. Twenty zeros are
    // enough for mid(2, 15) below to return a full fifteen.
    const QString nossoNumero = ObterModalidade(Titulo.Carteira(), Titulo) == 11
                                    ? QString(20, QLatin1Char('0'))
                                    : MontarNossoNumeroComModalidade(Titulo);
    const QDate vencimento = Titulo.Vencimento();
    const bool juros = Titulo.ValorMoraJuros > 0;
    const QString dataJuros =
        juros && Titulo.DataMoraJuros.isValid() ? data6C104(Titulo.DataMoraJuros) : QStringLiteral("000000");
    const bool multa = Titulo.PercentualMulta > 0;
    // A fine without a date takes that of the interest, which is itself 000000 when there is no
    // interest or its date is invalid.
    const QString dataMulta = multa ? (Titulo.DataMulta.isValid() ? data6C104(Titulo.DataMulta) : dataJuros)
                                    : QStringLiteral("000000");

    const QString comando = cnab::ComandoDoTipo(kComandos400C104, Titulo.OcorrenciaOriginal.Tipo);

    const QDate protesto = Titulo.DataProtesto();
    const bool protestoDepois = protesto.isValid() && protesto > vencimento;
    // The instructions are written back to the title, replacing what it had: 01 for a protest
    // after the due date, 02 otherwise, and 00 as the second.
    Titulo.Instrucao1 = protestoDepois ? QStringLiteral("01") : QStringLiteral("02");
    Titulo.Instrucao2 = QStringLiteral("00");

    const TRADuCedente &cedente = Cedente();
    const TRADuSacado &sacado = *Titulo.Sacado;
    const QString codigo = FormatarCodigoCedente();
    const QString agencia4 = SomenteDigitos(cedente.Agencia()).right(4);
    std::array<QString, rd4Fontes> v;
    v[rd4TipoCedente] = tipoCedente;
    v[rd4CNPJCPF] = SomenteDigitos(cedente.CNPJCPF());
    // Both forms fill the ten columns. A seven-digit code 1234567 becomes 0001234567; agency 12
    // with the six-digit code 123456 becomes 0012123456, the agency being padded to four digits.
    v[rd4Identificacao] = codigo.size() > 6
                              ? QStringLiteral("000") + (codigo + QStringLiteral("0000000")).left(7)
                              : ZerosAEsquerda(agencia4, 4) + codigo;
    v[rd4Emissao] = emissao;
    v[rd4SeuNumero] = Titulo.SeuNumero;
    v[rd4Modalidade] = (modalidade + QStringLiteral("00")).left(2);
    v[rd4NossoNumero] = nossoNumero.mid(2, 15);
    v[rd4DataJuros] = dataJuros;
    v[rd4Comando] = comando;
    v[rd4NumeroDocumento] = Titulo.NumeroDocumento;
    v[rd4Vencimento] = data6C104(vencimento);
    v[rd4Valor] = centavosC104(Titulo.ValorDocumento());
    v[rd4Especie] = especie400C104(Titulo.EspecieDoc);
    v[rd4Aceite] = Titulo.Aceite == atSim ? QStringLiteral("A") : QStringLiteral("N");
    v[rd4DataDocumento] = data6C104(Titulo.DataDocumento);
    v[rd4Instrucao1] = Titulo.Instrucao1;
    v[rd4Instrucao2] = Titulo.Instrucao2;
    v[rd4Juros] = centavosC104(Titulo.ValorMoraJuros);
    if (Titulo.ValorDesconto.toDouble() > 0) {
        const QDate d = Titulo.DataDesconto;
        // A discount without a real date is written with the bank's "no
        // date" mark.
        v[rd4DataDesconto] = !d.isValid() || d <= QDate(2000, 1, 1) ? QStringLiteral("777777") : data6C104(d);
        // Types 1 to 6 are written as they stand and any other becomes 1, whereas segment P knows
        // just 1 and 2.
        v[rd4CodigoDesconto] = Titulo.TipoDesconto >= 1 && Titulo.TipoDesconto <= 6
                                   ? QString::number(Titulo.TipoDesconto)
                                   : QStringLiteral("1");
    } else {
        v[rd4DataDesconto] = QStringLiteral("000000");
        v[rd4CodigoDesconto] = QStringLiteral("0");
    }
    v[rd4Desconto] = centavosC104(Titulo.ValorDesconto);
    v[rd4IOF] = centavosC104(Titulo.ValorIOF);
    v[rd4Abatimento] = centavosC104(Titulo.ValorAbatimento);
    // Anything other than pFisica is written as a company here, while segment Q writes anything
    // other than pJuridica as a person.
    v[rd4TipoPagador] = sacado.Pessoa == pFisica ? QStringLiteral("01") : QStringLiteral("02");
    v[rd4DocumentoPagador] = SomenteDigitos(sacado.CNPJCPF);
    v[rd4NomePagador] = sacado.NomeSacado;
    v[rd4Endereco] = rtl::Trim(sacado.Endereco->Logradouro) + QStringLiteral(", ") + rtl::Trim(sacado.Endereco->Numero) +
                     QLatin1Char(' ') + rtl::Trim(sacado.Endereco->Complemento);
    v[rd4Bairro] = sacado.Endereco->Bairro;
    v[rd4CEP] = SomenteDigitos(sacado.Endereco->CEP);
    v[rd4Cidade] = rtl::Trim(sacado.Endereco->Cidade);
    v[rd4UF] = sacado.Endereco->UF;
    // For a percentage fine, the percentage times the value in reais is already an amount in
    // centavos, as the two factors of 100 cancel out: 2% of 150.00 is 2 x 150 = 300, or 3.00.
    // Without a fine the amount's text stays empty.
    v[rd4DataMulta] = dataMulta;
    // A fixed fine is an amount in reais; otherwise a percentage of the value.
    if (multa)
        v[rd4Multa] = Titulo.MultaValorFixo
                          ? centavosC104(Titulo.PercentualMulta)
                          : QString::number(static_cast<qint64>(
                                std::nearbyint(Titulo.PercentualMulta * Titulo.ValorDocumento().toDouble())));
    v[rd4Avalista] = sacado.SacadoAvalista->NomeAvalista;
    v[rd4Instrucao3] = Titulo.Emissao->Instrucao3;
    const QDate baixa = Titulo.DataBaixa;
    // The days follow the first instruction: up to the protest if it comes after the due date,
    // else up to a later write-off, else 99. A due date of 1 March with a protest on 6 March gives
    // 5, even if a write-off date is also set.
    v[rd4Dias] = protestoDepois                          ? QString::number(vencimento.daysTo(protesto))
                 : baixa.isValid() && baixa > vencimento ? QString::number(vencimento.daysTo(baixa))
                                                         : QStringLiteral("99");
    // The number is the position the line will take in the list: with just the header there, the
    // first detail is 2.
    v[rd4Sequencia] = QString::number(Remessa.size() + 1);
    QString registros = MontarRegistro(kDetalhe400C104, v);
    registros += MontarRegistroMensagens(Titulo, static_cast<int>(Remessa.size() + 1));
    // The detail and its messages come as one text and are split at the record break, so each line
    // becomes an entry of its own. The sequence numbers of the next title and of the trailer
    // depend on that, as they come from the list's size.
    Remessa.append(rtl::UpperCase(registros).split(QuebraRegistro()));
}

QString TRADuCaixaEconomica::MontarRegistroMensagens(const TRADuTitulo &Titulo, int Sequencia)
{
    // With no messages the text is empty and has no record break, so the split in the caller
    // yields the detail alone.
    if (Titulo.Mensagem.isEmpty())
        return QString();
    const QString modalidade = MontarCodigoModalidade(Titulo);
    // The same choice as in GerarRegistroTransacao400. The two must change together, or the
    // messages would carry a different number from their detail.
    const QString nossoNumero = ObterModalidade(Titulo.Carteira(), Titulo) == 11
                                    ? QString(20, QLatin1Char('0'))
                                    : MontarNossoNumeroComModalidade(Titulo);
    const QString comando = cnab::ComandoDoTipo(kComandos400C104, Titulo.OcorrenciaOriginal.Tipo);
    std::array<QString, rd4Fontes> v;
    v[rd4TipoCedente] = TipoInscricaoCaixa(true);
    v[rd4CNPJCPF] = SomenteDigitos(Cedente().CNPJCPF());
    v[rd4Agencia4] = SomenteDigitos(Cedente().Agencia()).right(4);
    v[rd4Codigo] = FormatarCodigoCedente();
    v[rd4Modalidade] = (modalidade + QStringLiteral("00")).left(2);
    v[rd4NossoNumero] = nossoNumero.mid(2, 15);
    v[rd4Comando] = comando;
    // value(i) gives an empty text past the end of the list, so fewer than six messages leave the
    // remaining lines blank. From the seventh on they are not written.
    for (int i = 0; i < 6; ++i)
        v[static_cast<size_t>(rd4Linha1 + i)] = Titulo.Mensagem.value(i);
    // Sequencia is the number of the detail, and the message record is the line after it: 2 for
    // the detail gives 3 here.
    v[rd4Sequencia] = QString::number(Sequencia + 1);
    // The break goes in front because the caller adds this text straight after the detail.
    return QuebraRegistro() + MontarRegistro(kMensagem400C104, v);
}

void TRADuCaixaEconomica::GerarRegistroTrailler400(QStringList &Remessa)
{
    // Since every earlier record is one entry of the list, its size plus one is the trailer's own
    // line number: a header, a detail and a message record give 4.
    std::array<QString, 1> v{QString::number(Remessa.size() + 1)};
    Remessa.append(rtl::UpperCase(MontarRegistro(kTrailer400C104, v)));
}

namespace radubancocaixa {

std::span<const cnab::TTabelaCNAB> Tabelas()
{
    // The list is built by the lambda on the first call and kept for the rest of the program, so
    // the span returned stays valid and later calls share the same entries. The remittance tables
    // come first, then those of the returns.
    static const std::vector<cnab::TTabelaCNAB> tabelas = [] {
        std::vector<cnab::TTabelaCNAB> t(std::begin(kTabelasRemessaC104), std::end(kTabelasRemessaC104));
        t.push_back({"header de retorno 240 da Caixa", RegistrosRetorno().HeaderArquivo240, 240, ch2Fontes});
        t.push_back(
            {"header de lote de retorno 240 da Caixa", RegistrosRetorno().HeaderLote240, 240, cl2Fontes});
        t.push_back({"segmento T de retorno 240 da Caixa", RegistrosRetorno().SegmentoT240, 240, cs2Fontes});
        t.push_back({"segmento U de retorno 240 da Caixa", RegistrosRetorno().SegmentoU240, 240, cs2Fontes});
        t.push_back({"segmento W de retorno 240 da Caixa", SegmentoWRetorno240(), 240, cs2Fontes});
        t.push_back({"header de retorno 400 da Caixa", RegistrosRetorno().Header400, 400, ch4Fontes});
        t.push_back({"detalhe de retorno 400 da Caixa", RegistrosRetorno().Detalhe400, 400, cd4Fontes});
        return t;
    }();
    return tabelas;
}

} // namespace radubancocaixa
