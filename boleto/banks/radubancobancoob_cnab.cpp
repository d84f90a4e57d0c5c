// Bank 756: the CNAB 400 and CNAB 240 remittance records and both return
// readers, each record a table of raduboleto_registro.h.
#include "radubancobancoob.h"
#include "raduboleto_retorno_campos.h"

#include "raduboleto.h"
#include "raduboleto_comandos.h"
#include "raduboleto_febraban.h"
#include "raduutil.h"

#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"

#include <array>
#include <cmath>

using namespace cnab;
using namespace radubancobancoob;

namespace {

// ------------------------------------------------------------ CNAB 400 remittance

enum Header400Bancoob {
    // Each enumerator is an index into the array of texts that GerarRegistroHeader400 fills. The
    // last one, h4bFontes, is the size of that array and the count given to the check below, so a
    // new source goes before it.
    h4bCobranca,
    h4bAgencia,
    h4bAgenciaDigito,
    h4bCodigo,
    h4bNome,
    h4bData,
    h4bRemessa,
    h4bFontes
};

// A row gives the first position (counted from 1), the width and the text or source that fills it.
// Each row starts where the previous one ends: 12 plus 8 gives 20, 20 plus 7 gives 27, and the
// last one ends at 395 + 6 - 1 = 400. A changed width therefore moves all the rows after it.
constexpr std::array kHeader400Bancoob = {
    Fixo(1, 11, "01REMESSA01"),
    Exato(12, 8, h4bCobranca),
    Brancos(20, 7),
    NumBrancos(27, 4, h4bAgencia),
    NumBrancos(31, 1, h4bAgenciaDigito),
    Num(32, 9, h4bCodigo),
    Brancos(41, 6),
    NumBrancos(47, 30, h4bNome),
    Fixo(77, 18, "756BANCOOBCED     "),
    Exato(95, 6, h4bData),
    Num(101, 7, h4bRemessa),
    Brancos(108, 287),
    Fixo(395, 6, "000001"),
};
// The table is checked at compile time against the record length and the number of sources, so a
// table refused here stops the build instead of producing a bad remittance.
static_assert(RegistroValido(kHeader400Bancoob, 400, h4bFontes));

// Sources of the title record, filled by GerarRegistroTransacao400. The order here is free,
// because the table names each index. The position in the record comes from the table alone.
enum Detalhe400Bancoob {
    d4bTipoInscricao,
    d4bCNPJCPF,
    d4bAgencia,
    d4bAgenciaDigito,
    d4bConta,
    d4bContaDigito,
    d4bSeuNumero,
    d4bNossoNumero,
    d4bParcela,
    d4bEmissor,
    d4bModalidade,
    d4bComando,
    d4bNumeroDocumento,
    d4bVencimento,
    d4bValor,
    d4bEspecie,
    d4bAceite,
    d4bEmissao,
    d4bInstrucao1,
    d4bInstrucao2,
    d4bJuros,
    d4bMulta,
    d4bDistribuicao,
    d4bDataDesconto,
    d4bDesconto,
    d4bTipoSacado,
    d4bDocumentoSacado,
    d4bNomeSacado,
    d4bEndereco,
    d4bBairro,
    d4bCEP,
    d4bCidade,
    d4bUF,
    d4bMensagem,
    d4bDiasProtesto,
    d4bSequencia,
    d4bFontes
};

// The agency and its digit are each placed twice, at 18-22 and again at 143-147 after the bank
// number, from the same two sources. Position 147 uses NumBrancos where position 22 uses Num, so
// an edit to one pair does not carry over to the other.
constexpr std::array kDetalhe400Bancoob = {
    Fixo(1, 1, "1"),
    Exato(2, 2, d4bTipoInscricao),
    NumBrancos(4, 14, d4bCNPJCPF),
    Num(18, 4, d4bAgencia),
    Num(22, 1, d4bAgenciaDigito),
    Num(23, 8, d4bConta),
    NumBrancos(31, 1, d4bContaDigito),
    Fixo(32, 6, "000000"),
    Txt(38, 25, d4bSeuNumero),
    Num(63, 12, d4bNossoNumero),
    Num(75, 2, d4bParcela),
    Fixo(77, 2, "00"),
    Brancos(79, 7),
    Zeros(86, 16),
    Brancos(102, 4),
    Exato(106, 1, d4bEmissor),
    Num(107, 2, d4bModalidade),
    Exato(109, 2, d4bComando),
    Txt(111, 10, d4bNumeroDocumento),
    Exato(121, 6, d4bVencimento),
    Num(127, 13, d4bValor),
    Fixo(140, 3, "756"),
    Num(143, 4, d4bAgencia),
    NumBrancos(147, 1, d4bAgenciaDigito),
    Txt(148, 2, d4bEspecie),
    Exato(150, 1, d4bAceite),
    Exato(151, 6, d4bEmissao),
    Num(157, 2, d4bInstrucao1),
    Num(159, 2, d4bInstrucao2),
    Num(161, 6, d4bJuros),
    Num(167, 6, d4bMulta),
    Exato(173, 1, d4bDistribuicao),
    Exato(174, 6, d4bDataDesconto),
    Num(180, 13, d4bDesconto),
    Fixo(193, 1, "9"),
    Zeros(194, 25),
    Exato(219, 2, d4bTipoSacado),
    Num(221, 14, d4bDocumentoSacado),
    Txt(235, 40, d4bNomeSacado),
    Txt(275, 37, d4bEndereco),
    Txt(312, 15, d4bBairro),
    Txt(327, 8, d4bCEP),
    Txt(335, 15, d4bCidade),
    Txt(350, 2, d4bUF),
    Txt(352, 40, d4bMensagem),
    Exato(392, 2, d4bDiasProtesto),
    Brancos(394, 1),
    Num(395, 6, d4bSequencia),
};
static_assert(RegistroValido(kDetalhe400Bancoob, 400, d4bFontes));

// The bank has no trailer layout of its own: the shared simple one is used, with a single source,
// the sequence number of the line.
constexpr auto kTrailer400Bancoob = kTrailer400Simples;
static_assert(RegistroValido(kTrailer400Bancoob, 400, 1));

// ------------------------------------------------------------ CNAB 240 remittance

enum Header240Bancoob {
    // One enumeration serves both header tables, because GerarRegistroHeader240 fills one array
    // and builds both records from it. Some sources appear in only one table: the agreement, the
    // time and the file version in the file header, the batch version in the batch header.
    h2bTipoInscricao,
    h2bCNPJCPF,
    h2bConvenio,
    h2bAgencia,
    h2bAgenciaDigito,
    h2bConta,
    h2bContaDigito,
    h2bDigitoAgenciaConta,
    h2bNome,
    h2bData,
    h2bHora,
    h2bRemessa,
    h2bVersaoArquivo,
    h2bVersaoLote,
    h2bFontes
};

// The agency starts at position 54 here but at 55 in the batch header, and the fields after it are
// shifted by one in the same way. Positions cannot be copied from one table to the other.
constexpr auto kHeaderArquivo240Bancoob =
    Juntar(std::array{Fixo(1, 3, "756")}, InicioHeaderArquivo240(h2bTipoInscricao, h2bCNPJCPF),
           std::array{Txt(33, 20, h2bConvenio), Fixo(53, 1, "0"), Num(54, 4, h2bAgencia),
                      Num(58, 1, h2bAgenciaDigito), Num(59, 12, h2bConta), Num(71, 1, h2bContaDigito),
                      Num(72, 1, h2bDigitoAgenciaConta), Txt(73, 30, h2bNome),
                      Fixo(103, 30, "SICOOB                        "), Brancos(133, 10), Fixo(143, 1, "1"),
                      Exato(144, 8, h2bData), Exato(152, 6, h2bHora), Num(158, 6, h2bRemessa),
                      Num(164, 3, h2bVersaoArquivo), Fixo(167, 5, "00000"), Brancos(172, 69)});
static_assert(RegistroValido(kHeaderArquivo240Bancoob, 240, h2bFontes));

// The remittance number takes eight positions here against six in the file header, though both
// read h2bRemessa. Positions 200-207, sent as zeros, are where the bank's return file brings the
// credit date.
constexpr auto kHeaderLote240Bancoob =
    Juntar(std::array{Fixo(1, 3, "756")}, kInicioHeaderLote240,
           std::array{Brancos(12, 2), Num(14, 3, h2bVersaoLote)},
           InscricaoHeaderLote240(h2bTipoInscricao, h2bCNPJCPF),
           std::array{Brancos(34, 20), Fixo(54, 1, "0"), Num(55, 4, h2bAgencia), Num(59, 1, h2bAgenciaDigito),
                      Num(60, 12, h2bConta), Num(72, 1, h2bContaDigito), Brancos(73, 1), Txt(74, 30, h2bNome),
                      Brancos(104, 80), Num(184, 8, h2bRemessa), Exato(192, 8, h2bData),
                      Fixo(200, 8, "00000000"), Brancos(208, 33)});
static_assert(RegistroValido(kHeaderLote240Bancoob, 240, h2bFontes));

// Sources of positions 1-17, shared by every segment.
enum Segmento240Bancoob { s2bSequencia, s2bComando, s2bComum };

// Builds the seven opening fields with the bank number and the segment letter already fixed,
// leaving the sequence and the command as sources. Being constexpr, it can take part in the tables
// that are checked at compile time.
constexpr std::array<TCampoCNAB, 7> inicioSegmentoBancoob(const char *segmento)
{
    return InicioSegmento240("756", segmento, s2bSequencia, s2bComando);
}

// Counting starts at s2bComum so that slots 0 and 1 stay free for the sequence and the command,
// which the lambda in GerarRegistroTransacao240 writes for every segment. Starting at zero would
// let a field of the segment overwrite them.
enum SegmentoPBancoob {
    spbAgencia = s2bComum,
    spbAgenciaDigito,
    spbConta,
    spbContaDigito,
    spbNossoNumero,
    spbParcela,
    spbModalidade,
    spbCarteira,
    spbEmissor,
    spbDistribuicao,
    spbNumeroDocumento,
    spbVencimento,
    spbValor,
    spbEspecie,
    spbAceite,
    spbEmissao,
    spbCodigoMora,
    spbDataJuros,
    spbJuros,
    spbTipoDesconto,
    spbDataDesconto,
    spbDesconto,
    spbIOF,
    spbAbatimento,
    spbSeuNumero,
    spbCodigoProtesto,
    spbDiasProtesto,
    spbOperacao,
    spbFontes
};

// AceiteJurosSegmentoP240 receives only the first index and covers positions 109-141 with the
// acceptance, issue date, interest code, interest date and interest value (1 + 8 + 1 + 8 + 15 =
// 33). The enumerators from spbAceite to spbJuros must therefore stay consecutive and in that
// order.
constexpr auto kSegmentoPBancoob =
    Juntar(inicioSegmentoBancoob("P"),
           std::array{Fixo(18, 1, "0"),
                      Num(19, 4, spbAgencia),
                      Num(23, 1, spbAgenciaDigito),
                      Num(24, 12, spbConta),
                      Num(36, 1, spbContaDigito),
                      Brancos(37, 1),
                      Num(38, 10, spbNossoNumero),
                      Num(48, 2, spbParcela),
                      Num(50, 2, spbModalidade),
                      Fixo(52, 1, "4"),
                      Brancos(53, 5),
                      Txt(58, 1, spbCarteira),
                      Fixo(59, 1, "0"),
                      Brancos(60, 1),
                      Exato(61, 1, spbEmissor),
                      Exato(62, 1, spbDistribuicao),
                      Txt(63, 15, spbNumeroDocumento),
                      Exato(78, 8, spbVencimento),
                      Num(86, 15, spbValor),
                      Fixo(101, 5, "00000"),
                      Brancos(106, 1),
                      Txt(107, 2, spbEspecie)},
           AceiteJurosSegmentoP240(spbAceite),
           std::array{Txt(142, 1, spbTipoDesconto), Exato(143, 8, spbDataDesconto), Num(151, 15, spbDesconto),
                      Num(166, 15, spbIOF), Num(181, 15, spbAbatimento), Txt(196, 25, spbSeuNumero),
                      Exato(221, 1, spbCodigoProtesto), Exato(222, 2, spbDiasProtesto), Fixo(224, 1, "0"),
                      Brancos(225, 3), Fixo(228, 2, "09"), Num(230, 10, spbOperacao), Brancos(240, 1)});
static_assert(RegistroValido(kSegmentoPBancoob, 240, spbFontes));

// The payer helper gets just sqbTipoSacado and fills positions 18-153 from it, so the enumerators
// up to sqbUF must keep their order. Those of the guarantor are named one by one in the table.
enum SegmentoQBancoob {
    sqbTipoSacado = s2bComum,
    sqbDocumento,
    sqbNome,
    sqbEndereco,
    sqbBairro,
    sqbCEP,
    sqbCidade,
    sqbUF,
    sqbTipoAvalista,
    sqbDocumentoAvalista,
    sqbNomeAvalista,
    sqbFontes
};

constexpr auto kSegmentoQBancoob = Juntar(
    inicioSegmentoBancoob("Q"), PagadorSegmentoQ240(sqbTipoSacado),
    std::array{Exato(154, 1, sqbTipoAvalista), Num(155, 15, sqbDocumentoAvalista),
               Txt(170, 30, sqbNomeAvalista), Brancos(200, 10), Fixo(210, 3, "000"), Brancos(213, 28)});
static_assert(RegistroValido(kSegmentoQBancoob, 240, sqbFontes));

// From srbDataDesconto2 to srbLinha2 the order is fixed by the shared helper, which receives only
// the first index. The discount type before them and the limit date after them are placed by the
// table itself.
enum SegmentoRBancoob {
    srbTipoDesconto2 = s2bComum,
    srbDataDesconto2,
    srbDesconto2,
    srbCodigoMulta,
    srbDataMulta,
    srbMulta,
    srbLinha1,
    srbLinha2,
    srbDataLimite,
    srbFontes
};

constexpr auto kSegmentoRBancoob =
    Juntar(inicioSegmentoBancoob("R"), std::array{Txt(18, 1, srbTipoDesconto2)},
           DescontoMultaMensagensSegmentoR240(srbDataDesconto2),
           std::array{Exato(200, 8, srbDataLimite), Zeros(208, 3), Zeros(211, 5), Brancos(216, 1),
                      Zeros(217, 12), Brancos(229, 2), Fixo(231, 1, "0"), Brancos(232, 9)});
static_assert(RegistroValido(kSegmentoRBancoob, 240, srbFontes));

enum SegmentoSBancoob { ssbMensagens = s2bComum, ssbFontes };

// The 200 positions of the message are one field here. Its division into five lines of 40 exists
// only in the text that GerarRegistroTransacao240 prepares, which must already be padded line by
// line.
constexpr auto kSegmentoSBancoob = Juntar(
    inicioSegmentoBancoob("S"), std::array{Fixo(18, 1, "3"), Txt(19, 200, ssbMensagens), Brancos(219, 22)});
static_assert(RegistroValido(kSegmentoSBancoob, 240, ssbFontes));

// Sources of both trailers, filled together. The first three go to the batch trailer through a
// helper that gets only the first index, so their order matters, and the fourth goes to the file
// trailer.
enum Trailer240Bancoob { t2bRegistrosLote, t2bTitulos, t2bValor, t2bRegistrosArquivo, t2bFontes };

constexpr auto kTrailerLote240Bancoob =
    Juntar(std::array{Fixo(1, 3, "756")}, kInicioTrailerLote240, TotaisTrailerLote240(t2bRegistrosLote),
           std::array{Zeros(47, 69), Brancos(116, 125)});
static_assert(RegistroValido(kTrailerLote240Bancoob, 240, t2bFontes));

constexpr auto kTrailerArquivo240Bancoob =
    Juntar(std::array{Fixo(1, 3, "756")}, TrailerArquivo240(t2bRegistrosArquivo),
           std::array{Zeros(30, 6), Brancos(36, 205)});
static_assert(RegistroValido(kTrailerArquivo240Bancoob, 240, t2bFontes));

// ---------------------------------------------------------------- return files

constexpr std::array kHeaderRetorno400Bancoob = {
    Txt(1, 9, hr4Identificacao), Brancos(10, 22),           Txt(32, 8, hr4Codigo), Brancos(40, 7),
    Txt(47, 30, hr4Nome),        Brancos(77, 18),           Num(95, 6, hr4Data),   Num(101, 7, hr4Numero),
    Brancos(108, 287),           Num(395, 6, hr4Sequencia),
};
static_assert(RegistroValido(kHeaderRetorno400Bancoob, 400, hr4Fontes));

// The remittance puts the title's number and its check digit together in 63-74. Here the number is
// taken from the seven positions 67-73, so the digit at 74 falls in the stretch without a source
// and does not become part of the number.
constexpr auto kDetalheRetorno400Bancoob = Juntar(
    Juntar(std::array{Txt(1, 1, dr4Tipo), Num(2, 2, dr4TipoInscricao), Txt(4, 14, dr4CNPJCPF),
                      Txt(18, 4, dr4Agencia), Txt(22, 1, dr4AgenciaDigito), Txt(23, 8, dr4Conta),
                      Txt(31, 1, dr4ContaDigito), Brancos(32, 6), Txt(38, 25, dr4SeuNumero),
                      Txt(63, 4, dr4InicioNossoNumero), Num(67, 7, dr4NossoNumero), Brancos(74, 12),
                      Txt(86, 3, dr4Carteira), Brancos(89, 20)},
           TituloDetalhe400({dr4Ocorrencia, dr4DataOcorrencia, dr4NumeroDocumento, dr4Vencimento, dr4Valor}),
           std::array{Brancos(166, 10), Num(176, 6, dr4DataCredito), Num(182, 7, dr4Despesa),
                      Num(189, 13, dr4OutrasDespesas), Brancos(202, 13)}),
    ValoresDetalhe400({dr4IOF, dr4Abatimento, dr4Desconto, dr4Recebido, dr4Juros, dr4OutrosCreditos}),
    std::array{Brancos(293, 102), Num(395, 6, dr4Sequencia)});
static_assert(RegistroValido(kDetalheRetorno400Bancoob, 400, dr4Fontes));

// Where the detail keeps the title's dates and amounts.
constexpr TLeituraTitulo400 kTitulo400Bancoob = {dr4DataOcorrencia, dr4Vencimento,  dr4Valor,    dr4IOF,
                                                 dr4Abatimento,     dr4Desconto,    dr4Recebido, dr4Juros,
                                                 dr4OutrosCreditos, dr4NossoNumero, dr4Carteira, dr4Despesa,
                                                 dr4OutrasDespesas};

// The file header gives the bank number, by which the file is recognised, and the agency, account
// and name of the beneficiary. The agency's digit at position 58 has no source, which is why the
// reader sets it to "0".
constexpr auto kHeaderRetorno240Bancoob =
    Juntar(std::array{Txt(1, 3, hr2Banco), Brancos(4, 49), Txt(53, 5, hr2Agencia), Brancos(58, 1),
                      Txt(59, 12, hr2Conta), Txt(71, 1, hr2ContaDigito), Brancos(72, 1)},
           NomeDataNumeroHeader240(hr2Nome, hr2Data, hr2Numero));
static_assert(RegistroValido(kHeaderRetorno240Bancoob, 240, hr2Fontes));

// The batch header is read only for what the file header's table does not supply: the
// beneficiary's registration type and number, and the credit date of the whole file.
constexpr std::array kLoteRetorno240Bancoob = {
    Brancos(1, 17),   Txt(18, 1, lr2TipoInscricao), Txt(19, 15, lr2CNPJCPF),
    Brancos(34, 166), Num(200, 8, lr2DataCredito),  Brancos(208, 33),
};
static_assert(RegistroValido(kLoteRetorno240Bancoob, 240, lr2Fontes));

// The first record of a title. The number is read as the seven positions 40-46 and the reasons as
// one text of two-digit codes, which the reader cuts up itself.
constexpr auto kSegmentoTRetorno240Bancoob = Juntar(
    Juntar(std::array{Brancos(1, 13), Txt(14, 1, tr2Segmento), Brancos(15, 1), Txt(16, 2, tr2Movimento),
                      Brancos(18, 22), Num(40, 7, tr2NossoNumero), Brancos(47, 11)},
           TituloSegmentoT240({tr2Carteira, tr2NumeroDocumento, tr2Vencimento, tr2Valor}),
           std::array{Brancos(97, 9), Txt(106, 25, tr2SeuNumero), Brancos(131, 2), Txt(133, 1, tr2Pessoa),
                      Brancos(134, 1), Txt(135, 14, tr2Documento), Txt(149, 40, tr2NomeSacado),
                      Brancos(189, 10)}),
    TarifaSegmentoT240(tr2Despesa, tr2Motivos));
static_assert(RegistroValido(kSegmentoTRetorno240Bancoob, 240, tr2Fontes));

// The amounts and dates that complete the title opened by the preceding segment T. No title number
// is read here, so the link between the two is their order in the file.
constexpr auto kSegmentoURetorno240Bancoob =
    Juntar(std::array{Brancos(1, 13), Txt(14, 1, ur2Segmento), Brancos(15, 3)},
           ValoresSegmentoU240({ur2Juros, ur2Desconto, ur2Abatimento, ur2IOF, ur2Pago, ur2Recebido,
                                ur2OutrasDespesas, ur2OutrosCreditos, ur2DataOcorrencia, ur2DataCredito}));
static_assert(RegistroValido(kSegmentoURetorno240Bancoob, 240, ur2Fontes));

// Only the movement and one reason code are read. The movement is needed because the description
// of a reason depends on it.
constexpr std::array kSegmentoWRetorno240Bancoob = {
    Brancos(1, 13),  Txt(14, 1, wr2Segmento), Brancos(15, 1),   Txt(16, 2, wr2Movimento),
    Brancos(18, 11), Txt(29, 2, wr2Motivo),   Brancos(31, 210),
};
static_assert(RegistroValido(kSegmentoWRetorno240Bancoob, 240, wr2Fontes));

// Each row repeats the width and source count given to the static_assert of the same table, and
// the two must be changed together. A table left out of this list still works for its generator or
// reader, but Tabelas and Tabela do not show it.
constexpr TTabelaCNAB kTabelasBancoob[] = {
    {"header de remessa 400 do SICOOB", kHeader400Bancoob, 400, h4bFontes},
    {"detalhe de remessa 400 do SICOOB", kDetalhe400Bancoob, 400, d4bFontes},
    {"trailer de remessa 400 do SICOOB", kTrailer400Bancoob, 400, 1},
    {"header de arquivo de remessa 240 do SICOOB", kHeaderArquivo240Bancoob, 240, h2bFontes},
    {"header de lote de remessa 240 do SICOOB", kHeaderLote240Bancoob, 240, h2bFontes},
    {"segmento P de remessa 240 do SICOOB", kSegmentoPBancoob, 240, spbFontes},
    {"segmento Q de remessa 240 do SICOOB", kSegmentoQBancoob, 240, sqbFontes},
    {"segmento R de remessa 240 do SICOOB", kSegmentoRBancoob, 240, srbFontes},
    {"segmento S de remessa 240 do SICOOB", kSegmentoSBancoob, 240, ssbFontes},
    {"trailer de lote de remessa 240 do SICOOB", kTrailerLote240Bancoob, 240, t2bFontes},
    {"trailer de arquivo de remessa 240 do SICOOB", kTrailerArquivo240Bancoob, 240, t2bFontes},
    {"header de retorno 400 do SICOOB", kHeaderRetorno400Bancoob, 400, hr4Fontes},
    {"detalhe de retorno 400 do SICOOB", kDetalheRetorno400Bancoob, 400, dr4Fontes},
    {"header de arquivo de retorno 240 do SICOOB", kHeaderRetorno240Bancoob, 240, hr2Fontes},
    {"header de lote de retorno 240 do SICOOB", kLoteRetorno240Bancoob, 240, lr2Fontes},
    {"segmento T de retorno 240 do SICOOB", kSegmentoTRetorno240Bancoob, 240, tr2Fontes},
    {"segmento U de retorno 240 do SICOOB", kSegmentoURetorno240Bancoob, 240, ur2Fontes},
    {"segmento W de retorno 240 do SICOOB", kSegmentoWRetorno240Bancoob, 240, wr2Fontes},
};

// ------------------------------------------------------------------- helpers

// A CNAB 400 record in capitals (a to z only), changed in place.
QString maiusculasBancoob(QString registro)
{
    // The parameter is a copy, so the caller's text keeps its case. Accented small letters stay as
    // they are: "São João" becomes "SãO JOãO". The record's length does not change, which a full
    // case conversion could not promise for every character.
    for (QChar &c : registro) {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z')
            c = QChar(static_cast<char16_t>(u - ('a' - 'A')));
    }
    return registro;
}

// ddmmyy or ddmmyyyy of a date; zeros for the empty date.
QString dataBancoob(const QDate &data, int largura)
{
    // The zeros fill the width asked for, so an absent date still occupies its whole field and the
    // positions after it do not move.
    if (!DataPositiva(data))
        return QString(largura, QLatin1Char('0'));
    QString r;
    r.reserve(largura);
    r += NumeroEmDigitos(data.day(), 2);
    r += NumeroEmDigitos(data.month(), 2);
    // For 5 March 2024 a width of 6 gives "050324" and a width of 8 gives "05032024". Any width
    // other than 6 yields the four-digit year, so 6 and 8 are the only widths that match the
    // result.
    r += NumeroEmDigitos(largura == 6 ? data.year() % 100 : data.year(), largura == 6 ? 2 : 4);
    return r;
}

QString centavosBancoob(rtl::Currency valor)
{
    // Digits only, with no separator and no padding: 150.25 becomes "15025". The width is the
    // business of the table's field.
    return QString::number(Centavos(valor));
}

QString centavosBancoob(double valor)
{
    // The same conversion for values held as double: the interest, the fine and the running total
    // of the batch. The result is whole cents, so a fine of 2 percent becomes "200".
    return QString::number(Centavos(valor));
}

// A day count of a two-position field: a longer count would be cut to
// another number of days, so it stops the remittance instead.
QString diasBancoob(int dias, const TRADuTitulo &t)
{
    // The check comes before the conversion because the limit belongs to the field, not to the
    // title: 99 is the last count that fits, 0 is accepted and becomes "00", and 100 or a negative
    // count raises the exception with the document number in it.
    if (dias > 99 || dias < 0)
        throw ERADuBoletoException(
            QString::fromUtf8("Título %1: %2 dias de protesto não cabem nas 2 posições da remessa do SICOOB. "
                              "Informe de 0 a 99 dias.")
                .arg(t.NumeroDocumento)
                .arg(dias));
    return NumeroEmDigitos(dias, 2);
}

QString especie400Bancoob(const QString &especie)
{
    // The trimmed text is looked up in the table. When it is not there, the first two characters
    // as typed are used, padded to two, so a bank code entered directly, such as "01", can go
    // through as it is.
    return CodigoDaEspecie(kEspeciesModelo400, rtl::Trim(especie), BrancosADireita(especie.left(2), 2));
}

QString especie240Bancoob(const QString &especie)
{
    static constexpr TEspecieCNAB kBoletoProposta[] = {{"BDP", "32"}};
    // The bank's own table comes first and the FEBRABAN one serves as its fallback, with "99" when
    // neither knows the text. "BDP" thus gives "32" whatever the shared table says about it.
    return CodigoDaEspecie(kBoletoProposta, especie,
                           CodigoDaEspecie(kEspeciesFebraban240, especie, QStringLiteral("99")));
}

// The bank's movement codes besides FEBRABAN's; any other type is "01".
constexpr TCodigoOcorrenciaCNAB kComandos240Bancoob[] = {
    {31, toRemessaOutrasOcorrencias},
    {31, toRemessaAlterarOutrosDados},
    {14, toRemessaAlterarValorPercentualMulta},
    {15, toRemessaDispensarMulta},
    {19, toRemessaAlterarPrazoLimiteRecebimento},
    {20, toRemessaDispensarPrazoLimiteRecebimento},
    {23, toRemessaAlterarDadosPagador},
};

QString tipoPessoaBancoob(TRADuPessoa pessoa)
{
    switch (pessoa) {
    case pFisica:
        return QStringLiteral("1");
    case pJuridica:
        return QStringLiteral("2");
    case pOutras:
        return QStringLiteral("9");
    // A blank keeps the one-position field filled when the kind of person is not set. An empty
    // text would leave the field without its character.
    default:
        return QStringLiteral(" ");
    }
}

QString inscricaoBancoob(const TRADuCedente &c)
{
    // A choice of two: whatever is not a natural person is sent as a company. It differs from
    // tipoPessoaBancoob, which also has a code for other kinds and a blank for none.
    return c.TipoInscricao() == pFisica ? QStringLiteral("1") : QStringLiteral("2");
}

// A digit of the beneficiary's settings, "0" when it is empty.
QString digitoOuZeroBancoob(const QString &digito)
{
    // Only a truly empty text is replaced. A letter used as a check digit, or a blank, is returned
    // unchanged.
    return digito.isEmpty() ? QStringLiteral("0") : digito;
}

void registrarMotivoBancoob(TRADuTitulo &t, const QString &codigo, const QString &texto)
{
    // The two lists run in parallel: the description at an index belongs to the code at the same
    // index. Whatever adds to one must add to the other.
    t.MotivoRejeicaoComando.append(codigo);
    t.DescricaoMotivoRejeicaoComando.append(texto);
}

// A return file needs its line 2 (the first detail, or the batch header):
// a file of one line is not a return file of this bank.
void conferirLinhasBancoob(const QStringList &Retorno, const TRADuBancoob &banco, bool doBanco)
{
    if (!doBanco || Retorno.size() < 2)
        throw ERADuBoletoException(banco.Boleto()->NomeArqRetorno +
                                   QStringLiteral("não é um arquivo de retorno do ") + banco.Nome);
}

} // namespace

std::span<const TTabelaCNAB> radubancobancoob::Tabelas()
{
    // The span points at a constant array with static lifetime, so the caller may keep it and owns
    // nothing.
    return kTabelasBancoob;
}

std::span<const TCampoCNAB> radubancobancoob::Tabela(const char *nome)
{
    return TabelaPeloNome(kTabelasBancoob, nome);
}

// ------------------------------------------------------------ CNAB 400 remittance

void TRADuBancoob::GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa)
{
    // Appends one line to Remessa. It has to be the first, because its sequence number is the
    // literal "000001" in the table, while the other records number themselves by the size of the
    // list.
    const TRADuCedente &c = Cedente();
    std::array<QString, h4bFontes> v;
    // The word has exactly the eight characters of its field. Its Ç is written as a capital
    // because maiusculasBancoob leaves a small one as it is, and fromUtf8 turns its two bytes into
    // one character, without which the text would have nine.
    v[h4bCobranca] = QString::fromUtf8("COBRANÇA");
    v[h4bAgencia] = SomenteDigitos(c.Agencia());
    v[h4bAgenciaDigito] = c.AgenciaDigito;
    v[h4bCodigo] = rtl::Trim(c.CodigoCedente);
    v[h4bNome] = c.Nome;
    v[h4bData] = dataBancoob(Agora().date(), 6);
    v[h4bRemessa] = QString::number(NumeroRemessa);
    // Capitals are applied to the finished record, so the beneficiary's name is covered without
    // treating each source.
    Remessa.append(maiusculasBancoob(MontarRegistro(kHeader400Bancoob, v)));
}

void TRADuBancoob::GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa)
{
    // The wallet has no field in this record, yet a title without one is refused here, before
    // anything is computed or appended.
    if (Titulo.Carteira().isEmpty())
        throw ERADuBoletoException(QString::fromUtf8("Carteira Inválida.\r\n"));
    const TRADuCedente &c = Cedente();
    const TRADuSacado &s = *Titulo.Sacado;
    const QString digito = CalcularDigitoVerificador(Titulo);

    // The message lines, each trimmed, joined without separator.
    QString mensagem;
    // Lines follow one another with no space between them: "Multa de 2%" and "Juros ao dia" give
    // "Multa de 2%Juros ao dia". The cut at 40 comes afterwards and the last trim removes a blank
    // left at the cut.
    for (const QString &linha : Titulo.Mensagem)
        mensagem += rtl::Trim(linha);
    mensagem = rtl::Trim(mensagem.left(40));

    std::array<QString, d4bFontes> v;
    v[d4bTipoInscricao] = c.TipoInscricao() == pFisica ? QStringLiteral("01") : QStringLiteral("02");
    v[d4bCNPJCPF] = SomenteDigitos(c.CNPJCPF());
    v[d4bAgencia] = SomenteDigitos(c.Agencia());
    v[d4bAgenciaDigito] = c.AgenciaDigito;
    // The field has eight positions. Of a longer account the last eight digits are kept, so
    // "0012345678" goes as "12345678" and the leading zeros are what is lost.
    v[d4bConta] = SomenteDigitos(c.Conta()).right(8);
    v[d4bContaDigito] = c.ContaDigito;
    v[d4bSeuNumero] = rtl::Trim(Titulo.SeuNumero);
    // Number and digit share one field of twelve positions, which leaves eleven for the number
    // itself.
    v[d4bNossoNumero] = Titulo.NossoNumero() + digito;
    // A title without instalments counts as the first of one: 0 becomes 1, and so would a negative
    // value.
    v[d4bParcela] = QString::number(std::max(Titulo.Parcela(), 1));
    // Only issue by the beneficiary has its own code; every other choice is sent as "1". The CNAB
    // 240 record tells these choices apart and refuses the one that has no code.
    v[d4bEmissor] = c.ResponEmissao == tbCliEmite ? QStringLiteral("2") : QStringLiteral("1");
    v[d4bModalidade] = rtl::Trim(c.Modalidade);
    v[d4bComando] = ComandoDoTipo(Comandos400(), Titulo.OcorrenciaOriginal.Tipo);
    v[d4bNumeroDocumento] = rtl::Trim(Titulo.NumeroDocumento);
    v[d4bVencimento] = dataBancoob(Titulo.Vencimento(), 6);
    v[d4bValor] = centavosBancoob(Titulo.ValorDocumento());
    v[d4bEspecie] = especie400Bancoob(Titulo.EspecieDoc);
    v[d4bAceite] = Titulo.Aceite == atSim ? QStringLiteral("1") : QStringLiteral("0");
    v[d4bEmissao] = dataBancoob(Titulo.DataDocumento, 6);
    v[d4bInstrucao1] = rtl::Trim(Titulo.Instrucao1);
    v[d4bInstrucao2] = rtl::Trim(Titulo.Instrucao2);
    // Four decimals are implied: 2.5 becomes 25000, and the six positions hold up to 99.9999.
    // Rounding is needed because a product of doubles can fall just under the whole number, and a
    // plain cast would then lose one unit.
    v[d4bJuros] = QString::number(std::llround(Titulo.ValorMoraJuros * 10000));
    // The fine has four implied decimals as well, so 2 percent is 20000 here, while segment R of
    // the CNAB 240 sends the same percentage with two decimals, as 200.
    v[d4bMulta] = QString::number(std::llround(Titulo.PercentualMulta * 10000));
    v[d4bDistribuicao] = Titulo.EmissaoBanco ? QStringLiteral("1") : QStringLiteral("2");
    v[d4bDataDesconto] = dataBancoob(Titulo.DataDesconto, 6);
    v[d4bDesconto] = centavosBancoob(Titulo.ValorDesconto);
    // The type follows the payer's Pessoa as it stands, with "99" for anything but the first two.
    // The CNAB 240 path instead derives it from the length of the document.
    v[d4bTipoSacado] = s.Pessoa == pFisica     ? QStringLiteral("01")
                       : s.Pessoa == pJuridica ? QStringLiteral("02")
                                               : QStringLiteral("99");
    v[d4bDocumentoSacado] = SomenteDigitos(s.CNPJCPF);
    v[d4bNomeSacado] = s.NomeSacado;
    v[d4bEndereco] = s.Endereco->Logradouro + QLatin1Char(' ') + s.Endereco->Numero;
    v[d4bBairro] = s.Endereco->Bairro;
    v[d4bCEP] = SomenteDigitos(s.Endereco->CEP);
    v[d4bCidade] = s.Endereco->Cidade;
    v[d4bUF] = s.Endereco->UF;
    v[d4bMensagem] = mensagem;
    // An excess of days raises the exception here, before the append at the end, so a refused
    // title leaves no line in Remessa.
    v[d4bDiasProtesto] = diasBancoob(Titulo.DiasDeProtesto(), Titulo);
    // The header is already in the list, so the first title sees a size of 1 and gets number 2.
    // This holds only while each record is one entry of the list.
    v[d4bSequencia] = QString::number(Remessa.size() + 1);
    Remessa.append(maiusculasBancoob(MontarRegistro(kDetalhe400Bancoob, v)));
}

void TRADuBancoob::GerarRegistroTrailler400(QStringList &Remessa)
{
    // Counted like the details: after a header and three titles the list has four lines and the
    // trailer is number 5. It must be called once the last title has been added.
    const std::array<QString, 1> v{QString::number(Remessa.size() + 1)};
    Remessa.append(MontarRegistro(kTrailer400Bancoob, v));
}

// ------------------------------------------------------------ CNAB 240 remittance

QString TRADuBancoob::GerarRegistroHeader240(int NumeroRemessa)
{
    // The counter numbers the segments inside the batch and is raised before each use, so
    // resetting it here makes the first segment of the file number 1. Titles generated without
    // this call would continue the numbering of the previous remittance.
    QtdRegistrosLote = 0;
    const TRADuCedente &c = Cedente();
    // The clock is read once, so that the date and the time of the header agree even when the file
    // is made at midnight.
    const QDateTime agora = Agora();
    std::array<QString, h2bFontes> v;
    v[h2bTipoInscricao] = inscricaoBancoob(c);
    v[h2bCNPJCPF] = SomenteDigitos(c.CNPJCPF());
    v[h2bConvenio] = c.Convenio;
    v[h2bAgencia] = SomenteDigitos(c.Agencia());
    v[h2bAgenciaDigito] = digitoOuZeroBancoob(c.AgenciaDigito);
    v[h2bConta] = SomenteDigitos(c.Conta());
    v[h2bContaDigito] = digitoOuZeroBancoob(c.ContaDigito);
    v[h2bDigitoAgenciaConta] = digitoOuZeroBancoob(c.DigitoVerificadorAgenciaConta);
    v[h2bNome] = c.Nome;
    v[h2bData] = dataBancoob(agora.date(), 8);
    // In this format style "nn" stands for minutes, since "mm" is the month: 14:05:09 becomes
    // "140509".
    v[h2bHora] = rtl::FormatDateTime(QStringLiteral("hhnnss"), agora);
    v[h2bRemessa] = QString::number(NumeroRemessa);
    v[h2bVersaoArquivo] = QString::number(LayoutVersaoArquivo);
    v[h2bVersaoLote] = QString::number(LayoutVersaoLote);
    QString texto;
    // Two records of 240 and the line break between them, 482 characters. Both lines are returned
    // as one text, which counts as a single entry when GerarRegistroTrailler240 works out the
    // number of titles.
    texto.reserve(2 * 240 + 2);
    AcrescentarRegistro(texto, kHeaderArquivo240Bancoob, v);
    texto += QLatin1String("\r\n");
    AcrescentarRegistro(texto, kHeaderLote240Bancoob, v);
    return texto;
}

QString TRADuBancoob::GerarRegistroTransacao240(TRADuTitulo &Titulo)
{
    // Returns segments P, Q, R and S of one title as a single text. It also changes state: the
    // segment counter and the total of the batch grow, and the title's interest code and the
    // payer's Pessoa may be rewritten. A second call for the same title would count it twice.
    const TRADuCedente &c = Cedente();
    TRADuSacado &s = *Titulo.Sacado;

    // The issuer code has no value for a slip the bank pre-issues: the
    // segment would come out one position short.
    QString emissor;
    switch (c.ResponEmissao) {
    case tbCliEmite:
        emissor = QStringLiteral("2");
        break;
    case tbBancoEmite:
        emissor = QStringLiteral("1");
        break;
    case tbBancoReemite:
        emissor = QStringLiteral("3");
        break;
    case tbBancoNaoReemite:
        emissor = QStringLiteral("4");
        break;
    default:
        throw ERADuBoletoException(QString::fromUtf8(
            "Responsável pela emissão \"banco pré-emite\" sem código na remessa CNAB 240 do "
            "SICOOB: escolha a emissão pelo beneficiário ou pelo banco!"));
    }

    // 1. The number with its digit, or the zeros as they are.
    const QString &nossoNumero = Titulo.NossoNumero();
    // An empty number also counts as all zeros, because the loop never runs. In both cases no
    // check digit is added: "0000" stays "0000", while "0012" with digit 7 becomes "00127".
    bool soZeros = true;
    for (const QChar ch : nossoNumero)
        soZeros = soZeros && ch == QLatin1Char('0');
    const QString campoNossoNumero = soZeros ? nossoNumero : nossoNumero + CalcularDigitoVerificador(Titulo);

    // 2. The message without line breaks, in five pieces of 40.
    QString mensagem = Titulo.Mensagem.join(QString());
    // Line breaks are removed rather than replaced by blanks. One left inside the text would split
    // the 240-position record into two lines of the file.
    mensagem.remove(QLatin1Char('\r'));
    mensagem.remove(QLatin1Char('\n'));
    QString pedacos;
    pedacos.reserve(200);
    // Always five rounds, so the result has 200 characters whatever the message length. A message
    // of 90 gives two full pieces, one of 10 characters with 30 blanks, and two blank ones,
    // because mid past the end returns an empty text. Anything beyond 200 is not sent.
    for (int i = 0; i < 5; ++i)
        pedacos += BrancosADireita(mensagem.mid(i * 40, 40), 40);

    // One code for the whole title: the lambda below writes it in all four segments, so they
    // cannot disagree.
    const QString comando =
        ComandoDoTipo(kComandos240Bancoob, kMovimentos240Febraban, Titulo.OcorrenciaOriginal.Tipo);
    // The payer's type is derived from the document and stored in the payer: 14 digits make a
    // company, 11 or fewer, even none, a natural person. Segment Q reads this value, so the line
    // must come before it.
    s.Pessoa = SomenteDigitos(s.CNPJCPF).size() > 11 ? pJuridica : pFisica;

    // 9. Protest or credit-bureau instruction.
    QString codigoProtesto;
    switch (Titulo.CodigoNegativacao) {
    case 1:
        codigoProtesto = QStringLiteral("1");
        break;
    case 2:
        codigoProtesto = QStringLiteral("2");
        break;
    case 4:
        codigoProtesto = QStringLiteral("8");
        break;
    default:
        // Without one of the three explicit codes, the kind of day count decides: calendar days
        // give "1", working days "2", and anything else "3", which is also the value sent when
        // there is no instruction.
        codigoProtesto = Titulo.TipoDiasProtesto() == diCorridos ? QStringLiteral("1")
                         : Titulo.TipoDiasProtesto() == diUteis  ? QStringLiteral("2")
                                                                 : QStringLiteral("3");
    }
    QDate dataProtesto;
    int diasProtesto = 0;
    // Credit-bureau registration has its own date and days, and the protest codes use the others.
    // Code "3" reads neither, which leaves the date empty and the days at 0.
    if (codigoProtesto == QLatin1String("8")) {
        dataProtesto = Titulo.DataNegativacao();
        diasProtesto = Titulo.DiasDeNegativacao();
    } else if (codigoProtesto != QLatin1String("3")) {
        dataProtesto = Titulo.DataProtesto();
        diasProtesto = Titulo.DiasDeProtesto();
    }
    // Both a date and a positive count are required. Code "1" with a date and 5 days is sent as
    // "1" and "05"; the same code without a date is sent as "3" and "00".
    const bool protesta = DataPositiva(dataProtesto) && diasProtesto > 0;

    // 10. Interest: the code goes through the title's checked setter.
    const bool juros = Titulo.ValorMoraJuros > 0;
    // A code already on the title is kept at this point. An empty one starts at "0" and, when
    // there is interest, becomes "1" for a CodigoMoraJuros of 0 and "2" for the others.
    if (Titulo.CodigoMora().isEmpty()) {
        Titulo.setCodigoMora(QStringLiteral("0"));
        if (juros)
            Titulo.setCodigoMora(Titulo.CodigoMoraJuros == 0 ? QStringLiteral("1") : QStringLiteral("2"));
    }
    QString dataJuros = QStringLiteral("00000000");
    // Without interest the code is put back to "0", even if the title came with another, and the
    // date stays zeros. The value is left empty further down for the same code, so the three
    // interest fields agree.
    if (juros)
        dataJuros = dataBancoob(Titulo.DataMoraJuros, 8);
    else
        Titulo.setCodigoMora(QStringLiteral("0"));
    const QString codigoMora = Titulo.CodigoMora();

    // Added up across calls and written by GerarRegistroTrailler240, which then clears it. Every
    // title of the batch must pass through here before the trailer is made.
    ValorTotalTitulos += Titulo.ValorDocumento().toDouble();
    const QString modalidade = rtl::Trim(c.Modalidade).isEmpty() ? QStringLiteral("02") : c.Modalidade;

    // The four segments are built in place in one text of their exact size:
    // a text of its own for each would be one more allocation per segment.
    QString texto;
    // Four records of 240 and the three line breaks between them: 966 characters. There is no
    // break after the last one.
    texto.reserve(4 * 240 + 3 * 2);
    // The span refers to the caller's own array, so the two shared slots are filled in it just
    // before the record is built. The first title gets numbers 1 to 4 and the second 5 to 8. The
    // calls must follow the order P, Q, R, S, since each one appends to the same text.
    auto adicionar = [&](std::span<const TCampoCNAB> tabela, std::span<QString> v) {
        v[s2bSequencia] = QString::number(++QtdRegistrosLote);
        v[s2bComando] = comando;
        if (!texto.isEmpty())
            texto += QLatin1String("\r\n");
        AcrescentarRegistro(texto, tabela, v);
    };

    const QString agencia = SomenteDigitos(c.Agencia());
    std::array<QString, spbFontes> p;
    p[spbAgencia] = agencia;
    p[spbAgenciaDigito] = digitoOuZeroBancoob(c.AgenciaDigito);
    p[spbConta] = SomenteDigitos(c.Conta());
    p[spbContaDigito] = digitoOuZeroBancoob(c.ContaDigito);
    p[spbNossoNumero] = campoNossoNumero;
    // Only 0 is replaced by 1, for a title whose instalment was not set. Other values go as they
    // are.
    p[spbParcela] = QString::number(Titulo.Parcela() == 0 ? 1 : Titulo.Parcela());
    p[spbModalidade] = modalidade;
    p[spbCarteira] = Titulo.Carteira();
    p[spbEmissor] = emissor;
    p[spbDistribuicao] = Titulo.EmissaoBanco ? QStringLiteral("1") : QStringLiteral("2");
    p[spbNumeroDocumento] = Titulo.NumeroDocumento;
    p[spbVencimento] = dataBancoob(Titulo.Vencimento(), 8);
    p[spbValor] = centavosBancoob(Titulo.ValorDocumento());
    p[spbEspecie] = especie240Bancoob(Titulo.EspecieDoc);
    p[spbAceite] = Titulo.Aceite == atSim ? QStringLiteral("A") : QStringLiteral("N");
    p[spbEmissao] = dataBancoob(Titulo.DataDocumento, 8);
    p[spbCodigoMora] = codigoMora.isEmpty() ? QStringLiteral("0") : codigoMora.left(1);
    p[spbDataJuros] = dataJuros;
    p[spbJuros] = codigoMora == QLatin1String("0") ? QString() : centavosBancoob(Titulo.ValorMoraJuros);
    p[spbTipoDesconto] = TipoDescontoToString(Titulo.TipoDesconto);
    // The date needs both a discount and a date, while the value below needs only the discount.
    // Without a discount the date is zeros, so a date left on the title is not sent alone.
    p[spbDataDesconto] = Titulo.ValorDesconto > rtl::Currency() && DataPositiva(Titulo.DataDesconto)
                             ? dataBancoob(Titulo.DataDesconto, 8)
                             : QStringLiteral("00000000");
    p[spbDesconto] =
        Titulo.ValorDesconto > rtl::Currency() ? centavosBancoob(Titulo.ValorDesconto) : QString();
    p[spbIOF] = centavosBancoob(Titulo.ValorIOF);
    p[spbAbatimento] = centavosBancoob(Titulo.ValorAbatimento);
    p[spbSeuNumero] = Titulo.SeuNumero;
    // The code and the days depend on the same flag and change together. The two-position limit on
    // the days is therefore enforced only when there is an instruction to send.
    p[spbCodigoProtesto] = protesta ? codigoProtesto : QStringLiteral("3");
    p[spbDiasProtesto] = protesta ? diasBancoob(diasProtesto, Titulo) : QStringLiteral("00");
    p[spbOperacao] = SomenteDigitos(c.Operacao);
    adicionar(kSegmentoPBancoob, p);

    const TRADuSacadoAvalista &a = *s.SacadoAvalista;
    std::array<QString, sqbFontes> q;
    q[sqbTipoSacado] = tipoPessoaBancoob(s.Pessoa);
    q[sqbDocumento] = SomenteDigitos(s.CNPJCPF);
    q[sqbNome] = s.NomeSacado;
    q[sqbEndereco] = s.Endereco->Logradouro + QLatin1Char(' ') + s.Endereco->Numero + QLatin1Char(' ') + s.Endereco->Complemento;
    q[sqbBairro] = s.Endereco->Bairro;
    q[sqbCEP] = SomenteDigitos(s.Endereco->CEP);
    q[sqbCidade] = s.Endereco->Cidade;
    q[sqbUF] = s.Endereco->UF;
    // The absence of a document is what marks a title without guarantor: the type is then "0",
    // whatever Pessoa says. With a document the kind of person decides.
    q[sqbTipoAvalista] = a.CNPJCPF.isEmpty() ? QStringLiteral("0") : tipoPessoaBancoob(a.Pessoa);
    q[sqbDocumentoAvalista] = SomenteDigitos(a.CNPJCPF);
    q[sqbNomeAvalista] = a.NomeAvalista;
    adicionar(kSegmentoQBancoob, q);

    // One flag governs the fine's code, date and value, so a title without a fine sends "0", zeros
    // and an empty value together.
    const bool multa = Titulo.PercentualMulta > 0;
    std::array<QString, srbFontes> r;
    r[srbTipoDesconto2] = TipoDescontoToString(Titulo.Emissao->TipoDesconto2);
    r[srbDataDesconto2] = Titulo.Emissao->ValorDesconto2 > rtl::Currency() && DataPositiva(Titulo.Emissao->DataDesconto2)
                              ? dataBancoob(Titulo.Emissao->DataDesconto2, 8)
                              : QStringLiteral("00000000");
    r[srbDesconto2] =
        Titulo.Emissao->ValorDesconto2 > rtl::Currency() ? centavosBancoob(Titulo.Emissao->ValorDesconto2) : QString();
    // Fixed amount or percentage is told apart by this code alone. The number comes from
    // PercentualMulta either way: 2 becomes "200", read as 2.00 in currency under code "1" and as
    // 2.00 percent under code "2".
    r[srbCodigoMulta] = !multa                  ? QStringLiteral("0")
                        : Titulo.MultaValorFixo ? QStringLiteral("1")
                                                : QStringLiteral("2");
    r[srbDataMulta] = multa && DataPositiva(Titulo.DataMulta) ? dataBancoob(Titulo.DataMulta, 8)
                                                              : QStringLiteral("00000000");
    r[srbMulta] = multa ? centavosBancoob(Titulo.PercentualMulta) : QString();
    // value() gives an empty text when the line does not exist, so a title with one message or
    // none needs no test. These two lines are also part of the joined message in segment S.
    r[srbLinha1] = Titulo.Mensagem.value(0);
    r[srbLinha2] = Titulo.Mensagem.value(1);
    r[srbDataLimite] = DataPositiva(Titulo.DataLimitePagto) ? dataBancoob(Titulo.DataLimitePagto, 8)
                                                            : QStringLiteral("00000000");
    adicionar(kSegmentoRBancoob, r);

    std::array<QString, ssbFontes> s2;
    s2[ssbMensagens] = pedacos;
    adicionar(kSegmentoSBancoob, s2);
    return texto;
}

QString TRADuBancoob::GerarRegistroTrailler240(int Entradas)
{
    // The header's entry and one entry per title came before.
    const qint64 titulos = std::max<qint64>(Entradas - 1, 0);
    std::array<QString, t2bFontes> v;
    // Each title has four segments, and the batch has its header and trailer besides. With three
    // titles Entradas is 4, the batch has 3 * 4 + 2 = 14 records and the file, with its own header
    // and trailer, 16. Adding a segment to the titles means changing both factors.
    v[t2bRegistrosLote] = QString::number(titulos * 4 + 2);
    v[t2bTitulos] = QString::number(titulos);
    v[t2bValor] = centavosBancoob(ValorTotalTitulos);
    v[t2bRegistrosArquivo] = QString::number(titulos * 4 + 4);
    // Cleared after its value has been written to the trailer's source, so that the next
    // remittance of the same object starts from zero.
    ValorTotalTitulos = 0;
    QString texto;
    texto.reserve(2 * 240 + 2);
    AcrescentarRegistro(texto, kTrailerLote240Bancoob, v);
    texto += QLatin1String("\r\n");
    AcrescentarRegistro(texto, kTrailerArquivo240Bancoob, v);
    return texto;
}

// ---------------------------------------------------------------- return files

void TRADuBancoob::LerRetorno400(const QStringList &Retorno)
{
    TRADuBoleto *boleto = Boleto();
    std::array<QString, hr4Fontes> h;
    // value(0) returns an empty text for an empty list, so the record can be read before the
    // number of lines is checked. The check that follows then refuses the file.
    LerRegistro(kHeaderRetorno400Bancoob, Retorno.value(0), h);
    conferirLinhasBancoob(Retorno, *this, h[hr4Identificacao] == QLatin1String("02RETORNO"));

    const QString codigo = rtl::Trim(h[hr4Codigo]);
    const QString nome = rtl::Trim(h[hr4Nome]);
    cnab::LerDataNumeroArquivo(*boleto, Retorno, h[hr4Data], h[hr4Numero],
                               cnab::TOrdemDataNumero::DataPrimeiro);

    std::array<QString, dr4Fontes> d;
    LerRegistro(kDetalheRetorno400Bancoob, Retorno.at(1), d);
    // The date of the batch comes from the first detail's occurrence, since the header's table has
    // no credit date. The default QTime means midnight.
    boleto->DataCreditoLanc = QDateTime(Data(d[dr4DataOcorrencia]), QTime());
    QString cnpjCpf = rtl::Trim(d[dr4CNPJCPF]);
    // A null text is changed into an empty one, as is done for the account in the call below, so
    // ValidarDadosRetorno receives an actual empty value for a blank field.
    if (cnpjCpf.isNull())
        cnpjCpf = QLatin1String("");
    const QString agencia = rtl::Trim(d[dr4Agencia]);
    const QString conta = rtl::Trim(d[dr4Conta]);

    // Without the beneficiary taken from the file, the file must be the
    // configured beneficiary's: another customer's file would settle titles.
    // A file without details (header and trailer) settles nothing.
    if (Retorno.at(1).startsWith(QLatin1Char('1')))
        ValidarDadosRetorno(agencia, conta.isNull() ? QLatin1String("") : conta, false, cnpjCpf);

    if (boleto->LeCedenteRetorno) {
        TRADuCedente &cedente = boleto->Cedente();
        cedente.CodigoCedente = codigo;
        cedente.Nome = nome;
        cedente.setCNPJCPF(cnpjCpf);
        cedente.setAgencia(agencia);
        cedente.AgenciaDigito = rtl::Trim(d[dr4AgenciaDigito]);
        cedente.setConta(conta);
        cedente.ContaDigito = rtl::Trim(d[dr4ContaDigito]);
        cedente.setTipoInscricao(Inteiro(d[dr4TipoInscricao]) == 11 ? pFisica : pJuridica);
    }

    // The list is emptied only after the file has been recognised and the beneficiary checked, so
    // a file refused by those tests leaves the titles already loaded in place.
    boleto->ListadeBoletos().Clear();
    TPercurso400 percurso;
    // Called for each detail: it creates the title inside the list and returns a pointer to it,
    // without giving up the list's ownership. It refers to local variables, so the walk must end
    // before this method returns.
    percurso.Detalhe = [&](const QString &linha, int) -> TRADuTitulo * {
        LerRegistro(kDetalheRetorno400Bancoob, linha, d);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = d[dr4SeuNumero];
        t.NumeroDocumento = d[dr4NumeroDocumento];
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(Inteiro(d[dr4Ocorrencia])));
        // Dates, amounts and the title's number are filled through the index map
        // kTitulo400Bancoob. Only what that map does not contain is assigned here by hand.
        LerTitulo400(t, d, kTitulo400Bancoob);
        // Read before the zero test, so that a date that is no number is refused.
        const QDate credito = Data(d[dr4DataCredito]);
        if (Inteiro(d[dr4DataCredito]) != 0)
            t.DataCredito = credito;
        return &t;
    };
    PercorrerRetorno400(Retorno, percurso);
}

void TRADuBancoob::LerRetorno240(const QStringList &Retorno)
{
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    std::array<QString, hr2Fontes> h;
    LerRegistro(kHeaderRetorno240Bancoob, Retorno.value(0), h);
    conferirLinhasBancoob(Retorno, *this, h[hr2Banco] == QLatin1String("756"));

    std::array<QString, lr2Fontes> l;
    LerRegistro(kLoteRetorno240Bancoob, Retorno.at(1), l);
    if (boleto->LeCedenteRetorno)
        cedente.setTipoInscricao(l[lr2TipoInscricao] == QLatin1String("1") ? pFisica : pJuridica);

    const QString nome = rtl::Trim(h[hr2Nome]);
    const QString agencia = rtl::Trim(h[hr2Agencia]);
    const QString conta = rtl::Trim(h[hr2Conta]);
    const QString contaDigito = h[hr2ContaDigito];
    cnab::LerDataNumeroArquivo(*boleto, Retorno, h[hr2Data], h[hr2Numero],
                               cnab::TOrdemDataNumero::NumeroPrimeiro);
    {
        const cnab::TRegistroEmLeitura cabecalho(Retorno, 1);
        cnab::ConferirCampo(l[lr2DataCredito], cnab::kCampoDataCredito);
        // The first six of the eight positions are enough to tell an absent date: "00000000" gives
        // 0 and leaves DataCreditoLanc as it was, while "05032024" gives 50320. The field has been
        // checked as a whole before this.
        if (Inteiro(l[lr2DataCredito].left(6)) != 0)
            boleto->DataCreditoLanc =
                QDateTime(cnab::DataDoCampo(l[lr2DataCredito], cnab::kCampoDataCredito), QTime());
    }

    // The field has 15 positions and the number is at its right end: the last 14 for a company,
    // the last 11 for a natural person. The type is the one just read from the file, or the
    // configured one when the beneficiary is not taken from it.
    const QString cnpjCpf = cedente.TipoInscricao() == pJuridica ? rtl::Trim(l[lr2CNPJCPF].right(14))
                                                                 : rtl::Trim(l[lr2CNPJCPF].right(11));

    if (!boleto->LeCedenteRetorno) {
        // Only digits are compared, so a configured number with dots and dashes matches the plain
        // one of the file.
        if (SomenteDigitos(cnpjCpf) != SomenteDigitos(cedente.CNPJCPF()))
            throw ERADuBoletoException(QString::fromUtf8("CNPJ\\CPF do arquivo inválido"));
        const QString agenciaConfig = SomenteDigitos(cedente.Agencia());
        // Comparing as numbers ignores leading zeros: "00123" equals "123". The two defaults, -1
        // and -2, differ so that two texts that are not numbers do not pass as equal.
        const qint64 agenciaArquivo = Inteiro(agencia, -1);
        if (agenciaArquivo < 0 || agenciaArquivo != Inteiro(agenciaConfig, -2))
            throw ERADuBoletoException(
                QString::fromUtf8("Agencia do arquivo %1 inválida, config %2").arg(agencia, agenciaConfig));
        const QString contaConfig = SomenteDigitos(cedente.Conta() + cedente.ContaDigito);
        // Account and digit are compared as one number on both sides, so it does not matter how
        // many zeros fill the account: "000000012345" with digit 6 matches a configured 12345 and
        // 6, both being 123456.
        const qint64 contaArquivo = Inteiro(SomenteDigitos(conta + contaDigito), -1);
        if (contaArquivo < 0 || contaArquivo != Inteiro(contaConfig, -2))
            throw ERADuBoletoException(
                QString::fromUtf8("Conta do arquivo %1 inválida, config %2").arg(conta, contaConfig));
    } else {
        // Here the file is the authority and the settings are overwritten. The agency's digit
        // becomes "0" because the header's table does not read it, and the beneficiary's code is
        // formed from the account followed by its digit.
        cedente.Nome = nome;
        cedente.setCNPJCPF(cnpjCpf);
        cedente.setAgencia(agencia);
        cedente.AgenciaDigito = QStringLiteral("0");
        cedente.setConta(conta);
        cedente.ContaDigito = contaDigito;
        cedente.CodigoCedente = conta + contaDigito;
    }
    // Read or checked, the account goes without its leading zeros; the setter
    // pads a number again.
    QString semZeros = cedente.Conta();
    // The last digit is never removed, so an account of zeros ends as "0" and not as an empty
    // text.
    while (semZeros.size() > 1 && semZeros.startsWith(QLatin1Char('0')))
        semZeros.remove(0, 1);
    cedente.setConta(semZeros);

    boleto->ListadeBoletos().Clear();
    // The arrays live outside the lambdas so that each line reuses them. They hold one line at a
    // time, and what a title needs is assigned to it before the next line is read.
    std::array<QString, tr2Fontes> t2;
    std::array<QString, ur2Fontes> u2;
    std::array<QString, wr2Fontes> w2;
    TPercurso240 percurso;
    // Segment T opens a title: it creates it in the list and returns it, and the walk hands that
    // title to the other lambda for the segments that follow.
    percurso.SegmentoT = [&](const QString &linha, int) -> TRADuTitulo * {
        LerRegistro(kSegmentoTRetorno240Bancoob, linha, t2);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = rtl::Trim(t2[tr2SeuNumero]);
        t.NumeroDocumento = t2[tr2NumeroDocumento];
        const QString &movimento = t2[tr2Movimento];
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(Inteiro(movimento)));
        // Day, month and the year's last two digits (the century is not read,
        // but it is part of the date all the same).
        const QString &v = t2[tr2Vencimento];
        ConferirData(v);
        // The text "05032024" becomes "0503" plus "24", that is "050324", the six-digit form used
        // by the CNAB 400 reader too.
        t.setVencimento(Data(v.left(4) + v.mid(6, 2)));
        t.setValorDocumento(Valor(t2[tr2Valor]));
        t.ValorDespesaCobranca = Valor(t2[tr2Despesa]);
        t.setNossoNumero(t2[tr2NossoNumero]);
        t.setCarteira(t2[tr2Carteira]);
        // For these three movements the first two digits are also kept as the settlement code. The
        // loop below still runs over them, so the same code appears among the reasons as well.
        if (movimento == QLatin1String("06") || movimento == QLatin1String("09") ||
            movimento == QLatin1String("17"))
            t.CodigoLiquidacao = t2[tr2Motivos].left(2);
        const QString &pessoa = t2[tr2Pessoa];
        if (pessoa == QLatin1String("1")) {
            t.Sacado->Pessoa = pFisica;
            // The field has 14 positions, and the eleven digits of a natural person are at its
            // end, after three positions that are skipped.
            t.Sacado->CNPJCPF = t2[tr2Documento].mid(3);
        } else if (pessoa == QLatin1String("2")) {
            t.Sacado->Pessoa = pJuridica;
            t.Sacado->CNPJCPF = t2[tr2Documento];
        } else {
            t.Sacado->Pessoa = pOutras;
        }
        t.Sacado->NomeSacado = rtl::Trim(t2[tr2NomeSacado]);
        // Five codes of two digits, of which the zero ones are skipped wherever they stand:
        // "0300150000" registers "03" and "15". The description depends on the occurrence type, so
        // that must already be set on the title.
        for (int i = 0; i < 5; ++i) {
            const qint64 motivo = Inteiro(t2[tr2Motivos].mid(i * 2, 2));
            if (motivo == 0)
                continue;
            registrarMotivoBancoob(
                t, NumeroEmDigitos(motivo, 2),
                CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(motivo)));
        }
        return &t;
    };
    // Completes the title opened by the last segment T. Only U and W are handled; a line of
    // another segment changes nothing.
    percurso.Segmento = [&](QChar segmento, const QString &linha, int numeroLinha, TRADuTitulo &t) {
        if (segmento == QLatin1Char('U')) {
            LerRegistro(kSegmentoURetorno240Bancoob, linha, u2);
            // Dates are read before their zero test, so that one that is no
            // number is refused.
            const QDate ocorrencia = Data(u2[ur2DataOcorrencia]);
            // Day, month and century are tested; when they are zero, the title keeps the date it
            // had.
            if (Inteiro(u2[ur2DataOcorrencia].left(6)) != 0)
                t.DataOcorrencia = ocorrencia;
            const QDate credito = Data(u2[ur2DataCredito]);
            if (Inteiro(u2[ur2DataCredito].left(6)) != 0)
                t.DataCredito = credito;
            // These amounts complete the face value and the fee that segment T has already set on
            // the same title, and neither of those two is touched here.
            t.ValorPago = Valor(u2[ur2Pago]);
            t.ValorMoraJuros = Valor(u2[ur2Juros]).toDouble();
            t.ValorDesconto = Valor(u2[ur2Desconto]);
            t.ValorAbatimento = Valor(u2[ur2Abatimento]);
            t.ValorIOF = Valor(u2[ur2IOF]);
            t.ValorRecebido = Valor(u2[ur2Recebido]);
            t.ValorOutrasDespesas = Valor(u2[ur2OutrasDespesas]);
            t.ValorOutrosCreditos = Valor(u2[ur2OutrosCreditos]);
        } else if (segmento == QLatin1Char('W')) {
            LerRegistro(kSegmentoWRetorno240Bancoob, linha, w2);
            // A reason that is not a number stops the reading, naming the line.
            const qint64 motivo = InteiroEstrito(w2[wr2Motivo], numeroLinha);
            // The code is appended as it stands in the file, zero included, unlike in segment T.
            // The description uses the movement of this line and not the title's occurrence, which
            // may come from another movement.
            t.MotivoRejeicaoComando.append(w2[wr2Motivo]);
            t.DescricaoMotivoRejeicaoComando.append(CodMotivoRejeicaoToDescricao(
                CodOcorrenciaToTipo(static_cast<int>(Inteiro(w2[wr2Movimento]))), static_cast<int>(motivo)));
        }
    };
    // The walk starts only now, with both lambdas in place. They refer to local variables of this
    // method, which remain valid until it returns.
    PercorrerRetorno240(Retorno, percurso);
}
