// Banestes remittance records (CNAB 400 and CNAB 240 with segments P, Q, R
// and S) and its two return readers.
#include "radubancobanestes.h"
#include "raduboleto_retorno_campos.h"

#include "raduboleto.h"
#include "raduboleto_comandos.h"
#include "raduboleto_febraban.h"

#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"

#include <array>
#include <cmath>

using namespace cnab;

namespace {

// ------------------------------------------------------------ CNAB 400 remittance records

enum Header400Banestes { bnr4hConta, bnr4hNome, bnr4hData, bnr4hFontes };

// Entries read as start position, width and content, and each starts where the one before ends:
// 27+11=38, 38+9=47, up to 395+6=401. kInicioHeader400 supplies the positions before 27. Changing
// one width means moving every entry after it.
constexpr auto kHeader400Banestes =
    Juntar(kInicioHeader400, std::array{Num(27, 11, bnr4hConta), Brancos(38, 9), Txt(47, 30, bnr4hNome),
                                        Fixo(77, 11, "021BANESTES"), Brancos(88, 7), Exato(95, 6, bnr4hData),
                                        Brancos(101, 294), Fixo(395, 6, "000001")});
// The record width and the number of sources go to RegistroValido at compile time, so a table it
// rejects stops the build instead of reaching a file. The other tables below are checked in the
// same way.
static_assert(RegistroValido(kHeader400Banestes, 400, bnr4hFontes));

// Indexes into the array of texts that GerarRegistroTransacao400 fills; the table names the same
// indexes to say where a text lands. bnr4Fontes is last because it sizes that array, so a new
// source goes before it.
enum Detalhe400Banestes {
    bnr4TipoInscricao,
    bnr4Inscricao,
    bnr4Conta,
    bnr4SeuNumero,
    bnr4NossoNumero,
    bnr4CodigoMulta,
    bnr4Multa,
    bnr4TipoAvalista,
    bnr4Avalista,
    bnr4Carteira,
    bnr4Comando,
    bnr4NumeroDocumento,
    bnr4Vencimento,
    bnr4Valor,
    bnr4Praca,
    bnr4Emissao,
    bnr4Aceite,
    bnr4DataDocumento,
    bnr4Instrucoes,
    bnr4CodigoJuros,
    bnr4Juros,
    bnr4DataDesconto,
    bnr4Desconto,
    bnr4IOF,
    bnr4Abatimento,
    // PagadorDetalhe400 is given this index alone and works out the other payer sources from it.
    // The run from here to bnr4UF therefore has to stay together and in this order.
    bnr4TipoSacado,
    bnr4Documento,
    bnr4Nome,
    bnr4Endereco,
    bnr4Bairro,
    bnr4CEP,
    bnr4Cidade,
    bnr4UF,
    bnr4Mensagem,
    bnr4Sequencia,
    bnr4Fontes
};

// Own fields up to position 218, the shared payer block for 219 to 351, then own fields again from
// 352. The value takes 10 digits at 130 behind a fixed "000" at 127, which is why valor10Banestes
// sets a limit tighter than the 13-digit amounts further on.
constexpr auto kDetalhe400Banestes = Juntar(
    std::array{
        Fixo(1, 1, "1"),
        Exato(2, 2, bnr4TipoInscricao),
        Num(4, 14, bnr4Inscricao),
        Num(18, 11, bnr4Conta),
        Brancos(29, 9),
        Txt(38, 25, bnr4SeuNumero),
        Exato(63, 10, bnr4NossoNumero),
        Exato(73, 1, bnr4CodigoMulta),
        Num(74, 9, bnr4Multa),
        Brancos(83, 6),
        Fixo(89, 4, "0000"),
        Exato(93, 1, bnr4TipoAvalista),
        Num(94, 14, bnr4Avalista),
        Exato(108, 1, bnr4Carteira),
        Exato(109, 2, bnr4Comando),
        Txt(111, 10, bnr4NumeroDocumento),
        Exato(121, 6, bnr4Vencimento),
        Fixo(127, 3, "000"),
        Num(130, 10, bnr4Valor),
        Fixo(140, 3, "021"),
        Exato(143, 5, bnr4Praca),
        Exato(148, 2, bnr4Emissao),
        Exato(150, 1, bnr4Aceite),
        Exato(151, 6, bnr4DataDocumento),
        Exato(157, 4, bnr4Instrucoes),
        Exato(161, 1, bnr4CodigoJuros),
        Num(162, 12, bnr4Juros),
        Exato(174, 6, bnr4DataDesconto),
        Num(180, 13, bnr4Desconto),
        Num(193, 13, bnr4IOF),
        Num(206, 13, bnr4Abatimento),
    },
    PagadorDetalhe400(bnr4TipoSacado, Exato, Txt),
    std::array{
        Txt(352, 40, bnr4Mensagem),
        Fixo(392, 3, "000"),
        Num(395, 6, bnr4Sequencia),
    });
static_assert(RegistroValido(kDetalhe400Banestes, 400, bnr4Fontes));

// ------------------------------------------------------------ CNAB 240 remittance records

// File and batch headers share their sources.
enum Header240Banestes {
    bnr2hTipoInscricao,
    bnr2hInscricao,
    // In the file header the account starts at 59, in the batch header at 60. The same text serves
    // both because the tables, not the source, decide where it goes.
    bnr2hConta,
    bnr2hNome,
    bnr2hData,
    bnr2hHora,
    // One remittance number fills 6 positions in the file header and 8 in the batch header, so the
    // narrower field sets the practical range.
    bnr2hRemessa,
    bnr2hVersao,
    bnr2hVersaoLote,
    bnr2hFontes
};

// Fixed texts are spelled out to the full width of their field, as with the bank's name, followed
// by blanks up to 30 characters. Date and time take 8 and 6 positions, matching a four-digit year
// and "hhnnss".
constexpr TCampoCNAB kHeaderArquivo240Banestes[] = {
    Fixo(1, 8, "02100000"),
    Brancos(9, 9),
    Exato(18, 1, bnr2hTipoInscricao),
    Num(19, 14, bnr2hInscricao),
    Brancos(33, 20),
    Fixo(53, 5, "00000"),
    Brancos(58, 1),
    Num(59, 12, bnr2hConta),
    Fixo(71, 2, "00"),
    Txt(73, 30, bnr2hNome),
    Fixo(103, 30, "BANESTES                      "),
    Brancos(133, 10),
    Fixo(143, 1, "1"),
    Exato(144, 8, bnr2hData),
    Exato(152, 6, bnr2hHora),
    Num(158, 6, bnr2hRemessa),
    Num(164, 3, bnr2hVersao),
    Fixo(167, 5, "00000"),
    Fixo(172, 7, "REMESSA"),
    Brancos(179, 62),
};
static_assert(RegistroValido(kHeaderArquivo240Banestes, 240, bnr2hFontes));

// Close to the file header but not a copy: the registration number is 15 wide instead of 14, which
// pushes the fields after it one position to the right. The opening constant is bank 021, batch
// 0001 and record type 1, followed by "R01".
constexpr TCampoCNAB kHeaderLote240Banestes[] = {
    Fixo(1, 11, "02100011R01"),
    Brancos(12, 2),
    Num(14, 3, bnr2hVersaoLote),
    Brancos(17, 1),
    Exato(18, 1, bnr2hTipoInscricao),
    Num(19, 15, bnr2hInscricao),
    Brancos(34, 20),
    Fixo(54, 5, "00000"),
    Brancos(59, 1),
    Num(60, 12, bnr2hConta),
    Fixo(72, 1, "0"),
    Brancos(73, 1),
    Txt(74, 30, bnr2hNome),
    Brancos(104, 80),
    Num(184, 8, bnr2hRemessa),
    Exato(192, 8, bnr2hData),
    Zeros(200, 8),
    Brancos(208, 33),
};
static_assert(RegistroValido(kHeaderLote240Banestes, 240, bnr2hFontes));

// Positions 1-17 of the four segments: bank, batch, type "3", the record's
// number in the batch, the segment and the command.
constexpr std::array<TCampoCNAB, 5> segmento240Banestes(const char *segmento, int fonteSequencia,
                                                        int fonteComando)
{
    // The widths 8+5+1+1+2 add up to 17, so a segment's own fields begin at 18. The two sources
    // are parameters because each segment has its own enum and its own array of texts.
    return {Fixo(1, 8, "02100013"), Num(9, 5, fonteSequencia), Fixo(14, 1, segmento), Brancos(15, 1),
            Exato(16, 2, fonteComando)};
}

// Order matters in two runs, since the shared blocks receive just their first index: bnpAceite to
// bnpJuros for AceiteJurosSegmentoP240, and bnpDataDesconto to bnpNegativacao for
// DescontoProtestoSegmentoP240. A source moved into or out of a run would shift the texts that
// follow it.
enum SegmentoP240Banestes {
    bnpSequencia,
    bnpComando,
    bnpConta,
    bnpNossoNumero,
    bnpCarteira,
    bnpEmissao,
    bnpDistribuicao,
    bnpNumeroDocumento,
    bnpVencimento,
    bnpValor,
    bnpEspecie,
    bnpAceite,
    bnpDataDocumento,
    bnpCodigoMora,
    bnpDataMora,
    bnpJuros,
    bnpCodigoDesconto,
    bnpDataDesconto,
    bnpDesconto,
    bnpIOF,
    bnpAbatimento,
    bnpSeuNumero,
    bnpNegativacao,
    bnpDiasProtesto,
    bnpCodigoBaixa,
    bnpDiasBaixa,
    bnpFontes
};

// The shared blocks cover 109 to 141 and 143 to 221. The discount code at 142 sits between them as
// an entry of its own, and this is why bnpCodigoDesconto separates the two runs in the enum.
constexpr auto kSegmentoP240Banestes = Juntar(
    segmento240Banestes("P", bnpSequencia, bnpComando),
    std::array{Fixo(18, 5, "00000"), Brancos(23, 1), Num(24, 12, bnpConta), Fixo(36, 1, "0"), Brancos(37, 1),
               Num(38, 10, bnpNossoNumero), Brancos(48, 10), Exato(58, 1, bnpCarteira), Fixo(59, 1, "1"),
               Brancos(60, 1), Exato(61, 1, bnpEmissao), Exato(62, 1, bnpDistribuicao),
               Txt(63, 15, bnpNumeroDocumento), Exato(78, 8, bnpVencimento), Num(86, 15, bnpValor),
               Fixo(101, 6, "000000"), Exato(107, 2, bnpEspecie)},
    AceiteJurosSegmentoP240(bnpAceite), std::array{Exato(142, 1, bnpCodigoDesconto)},
    DescontoProtestoSegmentoP240(bnpDataDesconto),
    std::array{Num(222, 2, bnpDiasProtesto), Exato(224, 1, bnpCodigoBaixa), Exato(225, 3, bnpDiasBaixa),
               Fixo(228, 2, "09"), Zeros(230, 10), Brancos(240, 1)});
static_assert(RegistroValido(kSegmentoP240Banestes, 240, bnpFontes));

// The payer block counts on from bnqTipoSacado and the guarantor block from bnqTipoAvalista, so
// the two runs must keep their order.
enum SegmentoQ240Banestes {
    bnqSequencia,
    bnqComando,
    bnqTipoSacado,
    bnqDocumento,
    bnqNome,
    bnqLogradouro,
    bnqBairro,
    bnqCEP,
    bnqCidade,
    bnqUF,
    bnqTipoAvalista,
    bnqAvalista,
    bnqNomeAvalista,
    bnqFontes
};

// The payer and guarantor blocks together fill 18 to 209; the constants from 210 complete the 240
// positions.
constexpr auto kSegmentoQ240Banestes =
    Juntar(segmento240Banestes("Q", bnqSequencia, bnqComando),
           Juntar(PagadorSegmentoQ240(bnqTipoSacado), AvalistaSegmentoQ240(bnqTipoAvalista),
                  std::array{Fixo(210, 3, "000"), Brancos(213, 6), Fixo(219, 4, "0000"), Brancos(223, 18)}));
static_assert(RegistroValido(kSegmentoQ240Banestes, 240, bnqFontes));

// The sources from bnrDataDesconto2 to bnrLinha2 are reached from the first one alone, so they
// must stay consecutive.
enum SegmentoR240Banestes {
    bnrSequencia,
    bnrComando,
    bnrTipoDesconto2,
    bnrDataDesconto2,
    bnrDesconto2,
    bnrCodigoMulta,
    bnrDataMulta,
    bnrMulta,
    bnrLinha1,
    bnrLinha2,
    bnrFontes
};

// The type of the second discount has its own entry at 18. The shared block then covers 19 to 199
// with that discount's date and amount, the fine and two message lines.
constexpr auto kSegmentoR240Banestes =
    Juntar(segmento240Banestes("R", bnrSequencia, bnrComando), std::array{Exato(18, 1, bnrTipoDesconto2)},
           DescontoMultaMensagensSegmentoR240(bnrDataDesconto2),
           std::array{Zeros(200, 8), Zeros(208, 3), Zeros(211, 5), Brancos(216, 1), Zeros(217, 12),
                      Zeros(229, 3), Brancos(232, 9)});
static_assert(RegistroValido(kSegmentoR240Banestes, 240, bnrFontes));

// The five line indexes must be consecutive: GerarRegistroTransacao240 fills them in a loop as
// bnsLinha1 + i.
enum SegmentoS240Banestes {
    bnsSequencia,
    bnsComando,
    bnsLinha1,
    bnsLinha2,
    bnsLinha3,
    bnsLinha4,
    bnsLinha5,
    bnsFontes
};

// Five message lines of 40 characters run from 19 to 218, and 22 blanks close the record.
constexpr auto kSegmentoS240Banestes = Juntar(
    segmento240Banestes("S", bnsSequencia, bnsComando),
    std::array{Fixo(18, 1, "3"), Txt(19, 40, bnsLinha1), Txt(59, 40, bnsLinha2), Txt(99, 40, bnsLinha3),
               Txt(139, 40, bnsLinha4), Txt(179, 40, bnsLinha5), Brancos(219, 22)});
static_assert(RegistroValido(kSegmentoS240Banestes, 240, bnsFontes));

// Counts and totals come in pairs, one pair for each group kept by GerarRegistroTransacao240:
// wallet 01, wallet 13 and the others.
enum TrailerLote240Banestes {
    bntRegistros,
    bntQtdOutras,
    bntValorOutras,
    bntQtd13,
    bntValor13,
    bntQtd01,
    bntValor01,
    bntFontes
};

// A pair is a 6-digit count and a 17-digit total, with "000" between pairs. The second pair, at 50
// to 72, has no source and goes out as zeros, so the order in the record is others, zeros, 13, 01.
constexpr TCampoCNAB kTrailerLote240Banestes[] = {
    Fixo(1, 8, "02100015"),
    Brancos(9, 9),
    Num(18, 6, bntRegistros),
    Num(24, 6, bntQtdOutras),
    Num(30, 17, bntValorOutras),
    Fixo(47, 3, "000"),
    Zeros(50, 6),
    Zeros(56, 17),
    Fixo(73, 3, "000"),
    Num(76, 6, bntQtd13),
    Num(82, 17, bntValor13),
    Fixo(99, 3, "000"),
    Num(102, 6, bntQtd01),
    Num(108, 17, bntValor01),
    Fixo(125, 3, "000"),
    Brancos(128, 113),
};
static_assert(RegistroValido(kTrailerLote240Banestes, 240, bntFontes));

// No record count: the bank's file trailer carries zeros.
constexpr TCampoCNAB kTrailerArquivo240Banestes[] = {
    Fixo(1, 8, "02199999"), Brancos(9, 9), Zeros(18, 6), Zeros(24, 6), Zeros(30, 6), Brancos(36, 205),
};
// Zero sources: the record is made of constants, and GerarRegistroTrailler240 can pass an empty
// span for it.
static_assert(RegistroValido(kTrailerArquivo240Banestes, 240, 0));

} // namespace

// ------------------------------------------------------------ return records

namespace radubancobanestes {
namespace {

// The bank number at 77 is a field here, while the remittance header has a fixed text there,
// because LerRetorno400 must read it to tell whose file this is. The beneficiary's registration
// number is not among the fields and comes from the first detail.
constexpr TCampoCNAB kHeaderRetorno400Banestes[] = {
    Fixo(1, 9, "02RETORNO"), Brancos(10, 17),        Txt(27, 11, bnh4Conta), Brancos(38, 9),
    Txt(47, 30, bnh4Nome),   Num(77, 3, bnh4Banco),  Brancos(80, 15),        Num(95, 6, bnh4Data),
    Brancos(101, 294),       Fixo(395, 6, "000001"),
};
static_assert(RegistroValido(kHeaderRetorno400Banestes, 400, bnh4Fontes));

// ValoresDetalhe400 places six amounts of 13 digits from 215 to 292, in the order listed in the
// braces; swapping two names would swap two amounts without a build error. The 10 characters at
// 319 hold five reason codes of two characters.
constexpr auto kDetalheRetorno400Banestes = Juntar(
    std::array{Txt(1, 1, bnd4Tipo),
               Num(2, 2, bnd4TipoInscricao),
               Txt(4, 14, bnd4Inscricao),
               Brancos(18, 20),
               Txt(38, 25, bnd4SeuNumero),
               Txt(63, 8, bnd4NossoNumero),
               Brancos(71, 12),
               Txt(83, 2, bnd4CodigoLiquidacao),
               Brancos(85, 23),
               Txt(108, 1, bnd4Carteira),
               Num(109, 2, bnd4Ocorrencia),
               Num(111, 6, bnd4DataOcorrencia),
               Txt(117, 10, bnd4NumeroDocumento),
               Brancos(127, 20),
               Num(147, 6, bnd4Vencimento),
               Brancos(153, 3),
               Num(156, 10, bnd4Valor),
               Brancos(166, 8),
               Txt(174, 2, bnd4Especie),
               Num(176, 13, bnd4Despesa),
               Brancos(189, 26)},
    ValoresDetalhe400({bnd4IOF, bnd4Abatimento, bnd4Desconto, bnd4Pago, bnd4Juros, bnd4OutrosCreditos}),
    std::array{Brancos(293, 26), Txt(319, 10, bnd4Motivos), Brancos(329, 66), Num(395, 6, bnd4Sequencia)});
static_assert(RegistroValido(kDetalheRetorno400Banestes, 400, bnd4Fontes));

// Position 8, the last digit of the fixed "00000", is the record type that LerRetorno240 tests
// before it uses this table.
constexpr TCampoCNAB kHeaderArquivoRetorno240Banestes[] = {
    Num(1, 3, bnh2Banco),       Fixo(4, 5, "00000"), Brancos(9, 9),          Txt(18, 1, bnh2TipoInscricao),
    Txt(19, 14, bnh2Inscricao), Brancos(33, 26),     Txt(59, 12, bnh2Conta), Brancos(71, 2),
    Txt(73, 30, bnh2Nome),      Brancos(103, 40),    Fixo(143, 1, "2"),      Txt(144, 8, bnh2Data),
    Brancos(152, 89),
};
static_assert(RegistroValido(kHeaderArquivoRetorno240Banestes, 240, bnh2Fontes));

// LerRetorno240 looks at the operation in position 9 directly on the line; this table is handed
// out through RegistrosRetorno and Tabelas.
constexpr TCampoCNAB kHeaderLoteRetorno240Banestes[] = {
    Num(1, 3, bnl2Banco),
    Fixo(4, 5, "00011"),
    Txt(9, 1, bnl2Operacao),
    Brancos(10, 231),
};
static_assert(RegistroValido(kHeaderLoteRetorno240Banestes, 240, bnl2Fontes));

// The shared pieces cover 1 to 14 and 131 to 198, and the bank's own fields fill the rest. The 8
// characters at 214 hold four reason codes of two characters, against five in the CNAB 400 detail.
constexpr auto kSegmentoTRetorno240Banestes =
    Juntar(Juntar(Segmento240("T", bnt2Banco, bnt2Sequencia),
                  std::array{Brancos(15, 1), Txt(16, 2, bnt2Ocorrencia), Brancos(18, 20),
                             Txt(38, 8, bnt2NossoNumero), Brancos(46, 12), Txt(58, 1, bnt2Carteira),
                             Txt(59, 15, bnt2NumeroDocumento), Txt(74, 8, bnt2Vencimento),
                             Num(82, 15, bnt2Valor), Brancos(97, 9), Txt(106, 25, bnt2SeuNumero)}),
           PagadorSegmentoT240(bnt2TipoInscricao, bnt2Inscricao, bnt2Nome),
           std::array{Num(199, 15, bnt2Despesa), Txt(214, 8, bnt2Motivos), Txt(222, 2, bnt2Especie),
                      Brancos(224, 17)});
static_assert(RegistroValido(kSegmentoTRetorno240Banestes, 240, bnt2Fontes));

// The FEBRABAN amounts without the credit date.
constexpr auto kSegmentoURetorno240Banestes =
    Juntar(Segmento240("U", bnu2Banco, bnu2Sequencia), std::array{Brancos(15, 3)},
           ValoresSegmentoU240({bnu2Juros, bnu2Desconto, bnu2Abatimento, bnu2IOF, bnu2Pago, bnu2Recebido,
                                bnu2OutrasDespesas, bnu2OutrosCreditos, bnu2DataOcorrencia, -1}));
static_assert(RegistroValido(kSegmentoURetorno240Banestes, 240, bnu2Fontes));

// Each row repeats the width and source count of the matching static_assert, so the two have to
// change together. A new table is visible to callers of Tabelas once it has a row here.
constexpr TTabelaCNAB kTabelasBanestes[] = {
    {"header de remessa 400 do Banestes", kHeader400Banestes, 400, bnr4hFontes},
    {"detalhe de remessa 400 do Banestes", kDetalhe400Banestes, 400, bnr4Fontes},
    {"header de arquivo de remessa 240 do Banestes", kHeaderArquivo240Banestes, 240, bnr2hFontes},
    {"header de lote de remessa 240 do Banestes", kHeaderLote240Banestes, 240, bnr2hFontes},
    {"segmento P de remessa 240 do Banestes", kSegmentoP240Banestes, 240, bnpFontes},
    {"segmento Q de remessa 240 do Banestes", kSegmentoQ240Banestes, 240, bnqFontes},
    {"segmento R de remessa 240 do Banestes", kSegmentoR240Banestes, 240, bnrFontes},
    {"segmento S de remessa 240 do Banestes", kSegmentoS240Banestes, 240, bnsFontes},
    {"trailer de lote de remessa 240 do Banestes", kTrailerLote240Banestes, 240, bntFontes},
    {"trailer de arquivo de remessa 240 do Banestes", kTrailerArquivo240Banestes, 240, 0},
    {"header de retorno 400 do Banestes", kHeaderRetorno400Banestes, 400, bnh4Fontes},
    {"detalhe de retorno 400 do Banestes", kDetalheRetorno400Banestes, 400, bnd4Fontes},
    {"header de arquivo de retorno 240 do Banestes", kHeaderArquivoRetorno240Banestes, 240, bnh2Fontes},
    {"header de lote de retorno 240 do Banestes", kHeaderLoteRetorno240Banestes, 240, bnl2Fontes},
    {"segmento T de retorno 240 do Banestes", kSegmentoTRetorno240Banestes, 240, bnt2Fontes},
    {"segmento U de retorno 240 do Banestes", kSegmentoURetorno240Banestes, 240, bnu2Fontes},
};

} // namespace

// Gives other code the same six tables that describe the return files of this bank, so that record
// positions are written down in one place.
const TTabelasRetorno &RegistrosRetorno()
{
    // Static storage keeps the returned reference valid after the call. Designated initialisers
    // must follow the order in which TTabelasRetorno declares its members.
    static constexpr TTabelasRetorno kRetorno = {
        .Header400 = kHeaderRetorno400Banestes,
        .Detalhe400 = kDetalheRetorno400Banestes,
        .HeaderArquivo240 = kHeaderArquivoRetorno240Banestes,
        .HeaderLote240 = kHeaderLoteRetorno240Banestes,
        .SegmentoT240 = kSegmentoTRetorno240Banestes,
        .SegmentoU240 = kSegmentoURetorno240Banestes,
    };
    return kRetorno;
}
// The span looks at a static array, so the caller owns nothing and may keep it.
std::span<const TTabelaCNAB> Tabelas()
{
    return kTabelasBanestes;
}

// Turns the species code of a segment T into its abbreviation. Code 32 is answered before the
// FEBRABAN table is consulted; a code that table does not know gives an empty string, not a
// default species.
QString CodEspecieToEspecieDoc(const QString &Codigo)
{
    const qint64 numero = Inteiro(Codigo, -1);
    return numero == 32 ? QStringLiteral("BDP") : EspecieDoCodigo(kEspeciesFebraban240, numero, QString());
}

// Works on the character '1' or '2', not on a number. LerRetorno240 passes a null QChar for an
// empty field, which ends as pOutras like other unknown characters.
TRADuPessoa TipoInscricaoToPessoa(QChar Tipo)
{
    if (Tipo == QLatin1Char('1'))
        return pFisica;
    if (Tipo == QLatin1Char('2'))
        return pJuridica;
    return pOutras;
}

} // namespace radubancobanestes

namespace {

// The species of a CNAB 400 return detail: the bank writes each with two
// codes; any other code is "DV".
constexpr TEspecieCNAB kEspeciesRetorno400Banestes[] = {
    {"DM", "01"}, {"DM", "21"}, {"NP", "02"}, {"NP", "22"}, {"NS", "03"}, {"NS", "23"}, {"CS", "04"},
    {"CS", "24"}, {"RC", "05"}, {"RC", "25"}, {"LC", "10"}, {"LC", "30"}, {"DS", "11"}, {"DS", "31"},
};

// ------------------------------------------------------------ helpers

bool dataDefinidaBanestes(const QDate &data)
{
    // An invalid date and one up to and including 30 December 1899 both count as empty. The
    // comparison is strict, so that day itself is not a usable date.
    return data.isValid() && data > QDate(1899, 12, 30);
}

// A date in digits; an empty one writes zeros.
QString dataBanestes(const QDate &data, int digitosAno)
{
    // The run of zeros must be as long as the date it replaces: 8 digits with a four-digit year, 6
    // with a two-digit one. Otherwise the fields declared with Exato would get a text of the wrong
    // width.
    if (!dataDefinidaBanestes(data))
        return QString(digitosAno == 4 ? 8 : 6, QLatin1Char('0'));
    return DataEmDigitos(data, digitosAno);
}

// A day count the field can hold; a larger one is refused, never cut to its
// first digits (which would be another count).
QString diasBanestes(const TRADuTitulo &t, qint64 dias, int largura, const char *oque)
{
    // The limit is 10 to the power of the width: 2 positions give 100 and accept 0 to 99, 3
    // positions give 1000 and accept 0 to 999.
    qint64 limite = 1;
    for (int i = 0; i < largura; ++i)
        limite *= 10;
    // Negative counts are refused by the same test, so callers need not check the order of their
    // dates for that. The message shows limite - 1, the largest count that would pass.
    if (dias < 0 || dias >= limite)
        throw ERADuBoletoException(
            QString::fromUtf8("Título %1: %2 dias de %3 não cabem nas %4 posições da remessa do Banestes. "
                              "Informe no máximo %5 dias!")
                .arg(t.NumeroDocumento)
                .arg(dias)
                .arg(QString::fromUtf8(oque))
                .arg(largura)
                .arg(limite - 1));
    return NumeroEmDigitos(dias, largura);
}

// The title's value in the 10 digits of the CNAB 400 detail: a value that
// does not fit (or is negative) is refused, not cut.
QString valor10Banestes(const TRADuTitulo &t)
{
    // The test is made on whole centavos, so the edge is exact: 99,999,999.99 is 9999999999 and
    // passes, one centavo more is 10000000000 and is refused. The conversion to double serves the
    // text of the message and has no part in the decision.
    const qint64 centavos = Centavos(t.ValorDocumento());
    if (centavos < 0 || centavos >= 10000000000LL)
        throw ERADuBoletoException(
            QString::fromUtf8(
                "Título %1: valor %2 fora do campo de 10 dígitos da remessa CNAB 400 do Banestes "
                "(máximo 99.999.999,99)")
                .arg(t.NumeroDocumento)
                .arg(rtl::FormatFloat(QStringLiteral("#,##0.00"), t.ValorDocumento().toDouble())));
    return QString::number(centavos);
}

// Percentages and amounts given as doubles, two decimals as digits.
QString centesimosBanestes(double valor)
{
    // Rounding, not truncation, is what keeps the last digit right: 1.15 * 100.0 is slightly below
    // 115 in binary and a cast would give 114. A fine of 2.5 percent becomes "250".
    return QString::number(std::llround(valor * 100.0));
}

QString mensagemBanestes(const TRADuTitulo &t, int linha)
{
    // value() answers an index past the end with an empty string, so a title with fewer messages
    // than the record has lines needs no test in the callers.
    return t.Mensagem.value(linha);
}

// Beneficiary kind of the CNAB 240 headers.
QString tipoInscricao240Banestes(const TRADuCedente &c)
{
    // Two answers for three kinds: whatever is not pJuridica is written as "1".
    return c.TipoInscricao() == pJuridica ? QStringLiteral("2") : QStringLiteral("1");
}

// ---- the unit's codes of the CNAB 240 segments

QString IdentEmissaoToCod(TRADuResponEmissao emissao)
{
    // The two reissue kinds have no case of their own here and share "4" with the rest, while the
    // CNAB 400 detail pairs them with the plain kinds. The formats are mapped separately, so a
    // change in one does not carry over.
    switch (emissao) {
    case tbCliEmite:
        return QStringLiteral("2");
    case tbBancoEmite:
        return QStringLiteral("1");
    default:
        return QStringLiteral("4");
    }
}

QString IdentDistribuicaoToCod(bool postagemPeloBanco)
{
    // The caller passes the title's EmissaoBanco, not the beneficiary's ResponEmissao that decides
    // the emission code beside it.
    return postagemPeloBanco ? QStringLiteral("1") : QStringLiteral("2");
}

QString EspecieDocToCodEspecie(const QString &especie)
{
    // A species missing from the FEBRABAN table is written as "99" and does not stop the
    // remittance.
    return CodigoDaEspecie(kEspeciesFebraban240, especie, QStringLiteral("99"));
}

QString CodigoNegativacaoToCod(int codigo)
{
    // Codes 1 to 3 go out as they are, 6 is translated to "9", and another value becomes "0". The
    // result is one character in each case, as the field requires.
    switch (codigo) {
    case 1:
    case 2:
    case 3:
        return QString::number(codigo);
    case 6:
        return QStringLiteral("9");
    default:
        return QStringLiteral("0");
    }
}

QString PessoaAvalistaToCod(TRADuPessoa pessoa)
{
    // Decided by the kind of person alone. The CNAB 400 detail decides differently: there an empty
    // registration number gives "0" and an unlisted kind gives "9".
    switch (pessoa) {
    case pFisica:
        return QStringLiteral("1");
    case pJuridica:
        return QStringLiteral("2");
    default:
        return QStringLiteral("0");
    }
}

QString CarteiraToCod240(const QString &carteira)
{
    // Read as a number so that "01" and "1" match alike; "11" also becomes "1" and "13" becomes
    // "3". Other wallets come back unchanged and may be longer than one character, which is why
    // the caller passes the result through primeiroBanestes.
    const qint64 numero = Inteiro(carteira, -1);
    if (numero == 1 || numero == 11)
        return QStringLiteral("1");
    if (numero == 13)
        return QStringLiteral("3");
    return carteira;
}

// The first character, or a blank.
QString primeiroBanestes(const QString &texto)
{
    // Used for fields of one position: an empty text must still supply a character, and a longer
    // one must not push the record out of step.
    return texto.isEmpty() ? QStringLiteral(" ") : texto.left(1);
}

} // namespace

// ------------------------------------------------------------ CNAB 400 remittance

void TRADuBancoBanestes::GerarRegistroHeader400(int, QStringList &Remessa)
{
    // The record has the fixed sequence number 000001, so it has to be the first entry of Remessa;
    // the details count on from the size of that list.
    const TRADuCedente &c = Cedente();
    std::array<QString, bnr4hFontes> v;
    // The account is taken from its second character, 11 characters at most, before the check
    // digit is added and separators are dropped. With Conta "0123456" and digit "7" the field gets
    // "1234567". The detail builds the account in the same way, so header and details agree.
    v[bnr4hConta] = SomenteDigitos(rtl::Trim(c.Conta()).mid(1, 11) + rtl::Trim(c.ContaDigito));
    v[bnr4hNome] = c.Nome;
    v[bnr4hData] = dataBanestes(Agora().date(), 2);
    // Upper case is applied to the finished record, which covers names and constants in one step.
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kHeader400Banestes, v)));
}

// Builds one detail record for a title. The checks that refuse a title all come before the append
// at the end, so an exception leaves Remessa without a partial record and the numbering intact.
void TRADuBancoBanestes::GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    // The payer, its guarantor and its address are dereferenced without a test, so a title must
    // have these objects even when their texts are empty.
    const TRADuSacado &s = *Titulo.Sacado;
    const TRADuSacadoAvalista &a = *s.SacadoAvalista;

    QString praca;
    QString emissao;
    // Place and emission codes are chosen as a pair: "00501" goes with "01", "00000" with "21". A
    // kind outside the four cases has no pair in this format, and the title is refused instead of
    // being sent with a guess.
    switch (c.ResponEmissao) {
    case tbCliEmite:
    case tbBancoNaoReemite:
        praca = QStringLiteral("00501");
        emissao = QStringLiteral("01");
        break;
    case tbBancoEmite:
    case tbBancoReemite:
        praca = QStringLiteral("00000");
        emissao = QStringLiteral("21");
        break;
    default:
        throw ERADuBoletoException(
            QString::fromUtf8("A remessa CNAB 400 do Banestes não tem código para boletos pré-emitidos pelo "
                              "banco: escolha outra responsabilidade de emissão do beneficiário!"));
    }

    QString instrucoes;
    // A protest date strictly after the due date takes over the four instruction positions: due on
    // the 10th and protest on the 15th of the same month give "P6" plus "05". The title's own two
    // instructions are then not sent. In the other case they share the field, two digits each:
    // "05" and "06" give "0506".
    if (dataDefinidaBanestes(Titulo.DataProtesto()) && Titulo.DataProtesto() > Titulo.Vencimento())
        instrucoes = QStringLiteral("P6") +
                     diasBanestes(Titulo, Titulo.Vencimento().daysTo(Titulo.DataProtesto()), 2, "protesto");
    else
        instrucoes =
            ZerosAEsquerda(rtl::Trim(Titulo.Instrucao1), 2) + ZerosAEsquerda(rtl::Trim(Titulo.Instrucao2), 2);

    // The first 8 characters of the number are followed by the bank's check digits. The return
    // detail also reads 8 characters at position 63, so the two directions line up.
    const QString nossoNumero = Titulo.NossoNumero().left(8) + CalcularDigitoVerificador(Titulo);
    std::array<QString, bnr4Fontes> v;
    // Whatever is not pFisica is written as "02".
    v[bnr4TipoInscricao] = c.TipoInscricao() == pFisica ? QStringLiteral("01") : QStringLiteral("02");
    // The beneficiary's number is filled with zeros on the right (a CPF's
    // 11 digits come first); the payer's and the guarantor's on the left.
    v[bnr4Inscricao] = SomenteDigitos(c.CNPJCPF()).leftJustified(14, QLatin1Char('0'));
    v[bnr4Conta] = SomenteDigitos(rtl::Trim(c.Conta()).mid(1, 11) + rtl::Trim(c.ContaDigito));
    v[bnr4SeuNumero] = Titulo.SeuNumero;
    // The field needs exactly ten characters. Appending ten zeros and keeping the first ten fills
    // a short number on the right and cuts a long one; 9 characters get a single zero.
    v[bnr4NossoNumero] = (nossoNumero + QStringLiteral("0000000000")).left(10);
    v[bnr4CodigoMulta] = Titulo.PercentualMulta > 0 ? QStringLiteral("1") : QStringLiteral("0");
    // The percentage in hundredths: 2 percent is "200". The code above is "1" just for a
    // percentage greater than zero.
    v[bnr4Multa] = centesimosBanestes(Titulo.PercentualMulta);
    // The empty number is tested first, so a title without a guarantor gets "0" whatever kind its
    // empty guarantor object happens to have.
    v[bnr4TipoAvalista] = a.CNPJCPF.isEmpty()     ? QStringLiteral("0")
                          : a.Pessoa == pFisica   ? QStringLiteral("1")
                          : a.Pessoa == pJuridica ? QStringLiteral("2")
                                                  : QStringLiteral("9");
    v[bnr4Avalista] = SomenteDigitos(a.CNPJCPF);
    // Going through a number removes leading zeros before the first digit is taken: "01" gives
    // "1", where the first character of the text would be "0". A wallet that is not a number gives
    // "0".
    v[bnr4Carteira] = QString::number(Inteiro(rtl::Trim(Titulo.Carteira()), 0)).left(1);
    v[bnr4Comando] = TipoOcorrenciaToCodRemessa(Titulo.OcorrenciaOriginal.Tipo);
    v[bnr4NumeroDocumento] = Titulo.NumeroDocumento;
    v[bnr4Vencimento] = dataBanestes(Titulo.Vencimento(), 2);
    // May throw for a negative or too large value; Remessa is still untouched at this point.
    v[bnr4Valor] = valor10Banestes(Titulo);
    v[bnr4Praca] = praca;
    v[bnr4Emissao] = emissao;
    v[bnr4Aceite] = Titulo.Aceite == atSim ? QStringLiteral("A") : QStringLiteral("N");
    v[bnr4DataDocumento] = dataBanestes(Titulo.DataDocumento, 2);
    v[bnr4Instrucoes] = instrucoes;
    // The charge code is reduced to yes or no here: a value other than 0 is written as "1".
    v[bnr4CodigoJuros] = Titulo.CodigoMoraJuros == 0 ? QStringLiteral("0") : QStringLiteral("1");
    v[bnr4Juros] = centesimosBanestes(Titulo.ValorMoraJuros);
    // The threshold is later than in dataBanestes: a discount date before 1 January 2000 is
    // written as zeros even when it is valid.
    v[bnr4DataDesconto] = Titulo.DataDesconto.isValid() && Titulo.DataDesconto >= QDate(2000, 1, 1)
                              ? DataEmDigitos(Titulo.DataDesconto, 2)
                              : QStringLiteral("000000");
    // Discount, IOF and rebate pass through Centavos like the title's value; centesimosBanestes is
    // for the percentages and charges held as double.
    v[bnr4Desconto] = QString::number(Centavos(Titulo.ValorDesconto));
    v[bnr4IOF] = QString::number(Centavos(Titulo.ValorIOF));
    v[bnr4Abatimento] = QString::number(Centavos(Titulo.ValorAbatimento));
    v[bnr4TipoSacado] = s.Pessoa == pFisica     ? QStringLiteral("01")
                        : s.Pessoa == pJuridica ? QStringLiteral("02")
                                                : QStringLiteral("99");
    v[bnr4Documento] = SomenteDigitos(s.CNPJCPF);
    v[bnr4Nome] = s.NomeSacado;
    v[bnr4Endereco] = s.Endereco->Logradouro + s.Endereco->Numero;
    v[bnr4Bairro] = s.Endereco->Bairro;
    // The digits: a CEP stored with its hyphen would lose its last digit.
    v[bnr4CEP] = SomenteDigitos(s.Endereco->CEP);
    v[bnr4Cidade] = s.Endereco->Cidade;
    v[bnr4UF] = s.Endereco->UF;
    // The CNAB 400 detail has room for one message, so just the first line is sent; the CNAB 240
    // segments take up to five.
    v[bnr4Mensagem] = mensagemBanestes(Titulo, 0);
    // The list has one entry per record and this one is not yet in it. After the header the size
    // is 1, so the first title gets 2.
    v[bnr4Sequencia] = QString::number(Remessa.size() + 1);
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kDetalhe400Banestes, v)));
}

// ------------------------------------------------------------ CNAB 240 remittance

QString TRADuBancoBanestes::GerarRegistroHeader240(int NumeroRemessa)
{
    const TRADuCedente &c = Cedente();
    // The clock is read once and used for date and time, so the two cannot fall on different sides
    // of midnight.
    const QDateTime agora = Agora();
    std::array<QString, bnr2hFontes> v;
    v[bnr2hTipoInscricao] = tipoInscricao240Banestes(c);
    v[bnr2hInscricao] = SomenteDigitos(c.CNPJCPF());
    v[bnr2hConta] = SomenteDigitos(c.Conta());
    v[bnr2hNome] = c.Nome;
    v[bnr2hData] = dataBanestes(agora.date(), 4);
    v[bnr2hHora] = rtl::FormatDateTime(QStringLiteral("hhnnss"), agora);
    v[bnr2hRemessa] = QString::number(NumeroRemessa);
    v[bnr2hVersao] = QString::number(LayoutVersaoArquivo);
    v[bnr2hVersaoLote] = QString::number(LayoutVersaoLote);
    QString registros;
    registros.reserve(2 * 240 + 2);
    // Both headers draw on the same array of texts; a break separates them, and none follows the
    // second.
    AcrescentarRegistro(registros, kHeaderArquivo240Banestes, v);
    registros += QuebraRegistro();
    AcrescentarRegistro(registros, kHeaderLote240Banestes, v);

    // The counters belong to the object and outlive the call. Without this reset a second
    // remittance from the same object would continue the numbering and totals of the first, so the
    // header must be generated before its titles.
    QtdRegistrosLote = 0;
    QtdTitulosCarteira01 = 0;
    QtdTitulosOutrasCarteiras = 0;
    QtdTitulosCarteira13 = 0;
    ValorTitulosCarteira01 = 0;
    ValorTitulosOutrasCarteiras = 0;
    ValorTitulosCarteira13 = 0;
    return registros;
}

// Turns one title into four records, P, Q, R and S, and adds it to the batch totals that
// GerarRegistroTrailler240 writes later. The texts are gathered first, the records are written
// next, and the counters change last.
QString TRADuBancoBanestes::GerarRegistroTransacao240(TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    const TRADuSacado &s = *Titulo.Sacado;
    const TRADuSacadoAvalista &a = *s.SacadoAvalista;
    const QString comando = TipoOcorrenciaToCodRemessa(Titulo.OcorrenciaOriginal.Tipo);
    const QString conta = SomenteDigitos(c.Conta());

    // Every field first: a refused one leaves the batch's counts as they were.
    const bool baixa = dataDefinidaBanestes(Titulo.DataBaixa) && Titulo.DataBaixa > Titulo.Vencimento();
    // The day count and the code stored in bnpCodigoBaixa both follow from baixa and must agree. A
    // write-off 30 days after the due date gives "030" with code "1"; without a date later than
    // the due date the pair is "000" and "2".
    const QString diasBaixa =
        baixa ? diasBanestes(Titulo, Titulo.Vencimento().daysTo(Titulo.DataBaixa), 3, "baixa")
              : QStringLiteral("000");
    // Two digits, so 99 days at most. A negative count from DiasDeProtesto is refused as well.
    const QString diasProtesto = diasBanestes(Titulo, Titulo.DiasDeProtesto(), 2, "protesto");
    const QString codigoMora = Titulo.CodigoMora();

    std::array<QString, bnpFontes> p;
    p[bnpComando] = comando;
    p[bnpConta] = conta;
    p[bnpNossoNumero] = Titulo.NossoNumero() + CalcularDigitoVerificador(Titulo);
    // Translated first, cut second: "13" becomes "3", while cutting first would leave "1".
    p[bnpCarteira] = primeiroBanestes(CarteiraToCod240(Titulo.Carteira()));
    p[bnpEmissao] = IdentEmissaoToCod(c.ResponEmissao);
    p[bnpDistribuicao] = IdentDistribuicaoToCod(Titulo.EmissaoBanco);
    p[bnpNumeroDocumento] = Titulo.NumeroDocumento;
    p[bnpVencimento] = dataBanestes(Titulo.Vencimento(), 4);
    // No limit check as in the CNAB 400 detail: this field has 15 digits instead of 10.
    p[bnpValor] = QString::number(Centavos(Titulo.ValorDocumento()));
    p[bnpEspecie] = EspecieDocToCodEspecie(Titulo.EspecieDoc);
    p[bnpAceite] = Titulo.Aceite == atSim ? QStringLiteral("A") : QStringLiteral("N");
    p[bnpDataDocumento] = dataBanestes(Titulo.DataDocumento, 4);
    // An empty code becomes a blank, since the field is one position wide.
    p[bnpCodigoMora] = primeiroBanestes(codigoMora);
    // With code "3" the date is written as zeros even if the title has one. The whole code is
    // compared, not just the character that was written.
    p[bnpDataMora] =
        codigoMora == QLatin1String("3") ? QStringLiteral("00000000") : dataBanestes(Titulo.DataMoraJuros, 4);
    p[bnpJuros] = centesimosBanestes(Titulo.ValorMoraJuros);
    p[bnpCodigoDesconto] = TipoDescontoToString(Titulo.TipoDesconto);
    // Discount types 0 and 7 go out with a zero date, even if DataDesconto holds a value. The
    // second discount in segment R follows the same rule.
    p[bnpDataDesconto] = Titulo.TipoDesconto == 0 || Titulo.TipoDesconto == 7
                             ? QStringLiteral("00000000")
                             : dataBanestes(Titulo.DataDesconto, 4);
    p[bnpDesconto] = QString::number(Centavos(Titulo.ValorDesconto));
    p[bnpIOF] = QString::number(Centavos(Titulo.ValorIOF));
    p[bnpAbatimento] = QString::number(Centavos(Titulo.ValorAbatimento));
    p[bnpSeuNumero] = Titulo.SeuNumero;
    p[bnpNegativacao] = CodigoNegativacaoToCod(Titulo.CodigoNegativacao);
    p[bnpDiasProtesto] = diasProtesto;
    p[bnpCodigoBaixa] = baixa ? QStringLiteral("1") : QStringLiteral("2");
    p[bnpDiasBaixa] = diasBaixa;

    std::array<QString, bnqFontes> q;
    q[bnqComando] = comando;
    // In this segment a payer that is not pJuridica is written as "1"; there is no third code as
    // in the CNAB 400 detail.
    q[bnqTipoSacado] = s.Pessoa == pJuridica ? QStringLiteral("2") : QStringLiteral("1");
    q[bnqDocumento] = SomenteDigitos(s.CNPJCPF);
    q[bnqNome] = s.NomeSacado;
    q[bnqLogradouro] = s.Endereco->Logradouro;
    q[bnqBairro] = s.Endereco->Bairro;
    // The CEP's digits: a stored "29000-000" cut to its first 8 characters
    // would send another CEP.
    q[bnqCEP] = SomenteDigitos(s.Endereco->CEP);
    q[bnqCidade] = s.Endereco->Cidade;
    q[bnqUF] = s.Endereco->UF;
    q[bnqTipoAvalista] = PessoaAvalistaToCod(a.Pessoa);
    q[bnqAvalista] = SomenteDigitos(a.CNPJCPF);
    q[bnqNomeAvalista] = a.NomeAvalista;

    std::array<QString, bnrFontes> r;
    r[bnrComando] = comando;
    // The second discount is kept in the title's Emissao object, which must exist even when there
    // is no such discount.
    r[bnrTipoDesconto2] = TipoDescontoToString(Titulo.Emissao->TipoDesconto2);
    r[bnrDataDesconto2] = Titulo.Emissao->TipoDesconto2 == 0 || Titulo.Emissao->TipoDesconto2 == 7
                              ? QStringLiteral("00000000")
                              : dataBanestes(Titulo.Emissao->DataDesconto2, 4);
    r[bnrDesconto2] = QString::number(Centavos(Titulo.Emissao->ValorDesconto2));
    // Code 0 is written as "1" and other codes as "2"; the percentage follows in hundredths.
    r[bnrCodigoMulta] = Titulo.CodigoMulta == 0 ? QStringLiteral("1") : QStringLiteral("2");
    r[bnrDataMulta] = dataBanestes(Titulo.DataMulta, 4);
    r[bnrMulta] = centesimosBanestes(Titulo.PercentualMulta);
    // The first two message lines travel in segment R and again as the first two lines of segment
    // S.
    r[bnrLinha1] = mensagemBanestes(Titulo, 0);
    r[bnrLinha2] = mensagemBanestes(Titulo, 1);

    std::array<QString, bnsFontes> sg;
    sg[bnsComando] = comando;
    // Relies on bnsLinha1 to bnsLinha5 being consecutive. Lines the title does not have come back
    // empty from mensagemBanestes, so the five entries are filled in each case.
    for (int i = 0; i < 5; ++i)
        sg[static_cast<size_t>(bnsLinha1 + i)] = mensagemBanestes(Titulo, i);

    QString segmentos;
    // Room for four records and the three breaks between them, at two characters a break.
    segmentos.reserve(4 * 240 + 6);
    // QtdRegistrosLote still holds the count before this title, so the offsets 1 to 4 give its
    // numbers in the batch: 1 to 4 for the first title, 5 to 8 for the second. Increasing it
    // between the segments would leave gaps.
    p[bnpSequencia] = QString::number(QtdRegistrosLote + 1);
    AcrescentarRegistro(segmentos, kSegmentoP240Banestes, p);
    segmentos += QuebraRegistro();
    q[bnqSequencia] = QString::number(QtdRegistrosLote + 2);
    AcrescentarRegistro(segmentos, kSegmentoQ240Banestes, q);
    segmentos += QuebraRegistro();
    r[bnrSequencia] = QString::number(QtdRegistrosLote + 3);
    AcrescentarRegistro(segmentos, kSegmentoR240Banestes, r);
    segmentos += QuebraRegistro();
    sg[bnsSequencia] = QString::number(QtdRegistrosLote + 4);
    AcrescentarRegistro(segmentos, kSegmentoS240Banestes, sg);

    // Counted once the four segments are written.
    QtdRegistrosLote += 4;
    const QString carteira = Titulo.Carteira();
    const double valor = Titulo.ValorDocumento().toDouble();
    // A title enters exactly one group, so the three counts add up to the number of titles
    // written. The first group needs the text "01"; the second takes "13" or a text that reads as
    // 3; the rest, such as "11", goes to the others.
    if (carteira == QLatin1String("01")) {
        ++QtdTitulosCarteira01;
        ValorTitulosCarteira01 += valor;
    } else if (carteira == QLatin1String("13") || Inteiro(carteira, -1) == 3) {
        ++QtdTitulosCarteira13;
        ValorTitulosCarteira13 += valor;
    } else {
        ++QtdTitulosOutrasCarteiras;
        ValorTitulosOutrasCarteiras += valor;
    }
    return segmentos;
}

// Closes the batch and the file from the counters gathered since GerarRegistroHeader240, so it
// must come after the last title. It leaves the counters as they are; the next header clears them.
QString TRADuBancoBanestes::GerarRegistroTrailler240(int)
{
    std::array<QString, bntFontes> v;
    // The titles' records plus 2, for the batch header and this batch trailer. Three titles give
    // 12 + 2 = 14; the file's own header and trailer are not counted.
    v[bntRegistros] = QString::number(QtdRegistrosLote + 2);
    v[bntQtdOutras] = QString::number(QtdTitulosOutrasCarteiras);
    // The totals are kept as double and turned into whole centavos here, once, so there is no
    // rounding title by title.
    v[bntValorOutras] = QString::number(Centavos(ValorTitulosOutrasCarteiras));
    v[bntQtd13] = QString::number(QtdTitulosCarteira13);
    v[bntValor13] = QString::number(Centavos(ValorTitulosCarteira13));
    v[bntQtd01] = QString::number(QtdTitulosCarteira01);
    v[bntValor01] = QString::number(Centavos(ValorTitulosCarteira01));
    QString registros;
    registros.reserve(2 * 240 + 2);
    AcrescentarRegistro(registros, kTrailerLote240Banestes, v);
    registros += QuebraRegistro();
    AcrescentarRegistro(registros, kTrailerArquivo240Banestes, std::span<const QString>());
    return registros;
}

// ------------------------------------------------------------ return files

void TRADuBancoBanestes::LerRetorno400(const QStringList &Retorno)
{
    using namespace radubancobanestes;
    // Reads in three stages: header and bank, then the beneficiary from header and first detail,
    // then the titles. A file refused in the first two stages leaves the existing list of titles
    // alone.
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    std::array<QString, bnh4Fontes> h;
    // value(0) gives an empty string for an empty list, so there is no access out of range.
    LerRegistro(kHeaderRetorno400Banestes, Retorno.value(0), h);
    // A bank field without a number becomes -1, which cannot be the bank's number, so such a
    // header is refused too.
    if (Inteiro(h[bnh4Banco], -1) != Numero)
        throw ERADuBoletoException(boleto->NomeArqRetorno +
                                   QString::fromUtf8("não é um arquivo de retorno do ") + Nome);
    const QString nome = rtl::Trim(h[bnh4Nome]);
    const QString conta = rtl::Trim(h[bnh4Conta]);
    // A file date that is not a valid one (letters included) is no date.
    boleto->DataArquivo = QDateTime(Data(h[bnh4Data]), QTime());

    // The header does not carry the beneficiary's registration number, so it is taken from the
    // second line of the file. value(1) again tolerates a file that ends after the header.
    const TLinhaCNAB primeiro(Retorno.value(1));
    const bool cpf = primeiro.Inteiro(2, 2, 0) == 1;
    // The number occupies positions 4 to 17. A CPF has 11 digits and stands at the right end, 7 to
    // 17, while a CNPJ takes the full 14.
    const QString inscricao = cpf ? primeiro.Texto(7, 11) : primeiro.Texto(4, 14);

    // With LeCedenteRetorno set, the file is the authority and the beneficiary is overwritten
    // below without comparison. Otherwise the file has to match the registered beneficiary before
    // anything is stored.
    if (!boleto->LeCedenteRetorno) {
        if (inscricao != SomenteDigitos(cedente.CNPJCPF()))
            throw ERADuBoletoException(QStringLiteral("CNPJ\\CPF do arquivo inválido"));
        // Compared over the length of the account in the file, from the right: "1234567" in the
        // file matches a registered "0001234567".
        if (conta != SomenteDigitos(cedente.Conta()).right(conta.size()))
            throw ERADuBoletoException(QStringLiteral("Agencia\\Conta do arquivo inválido"));
    }
    cedente.setTipoInscricao(cpf ? pFisica : pJuridica);
    cedente.Nome = nome;
    cedente.setCNPJCPF(inscricao);
    cedente.setConta(conta);

    // Cleared after the checks, so a file of another bank or beneficiary does not cost the titles
    // already loaded.
    boleto->ListadeBoletos().Clear();
    std::array<QString, bnd4Fontes> v;
    for (qsizetype i = 1; i < Retorno.size(); ++i) {
        cnab::SoltarLinhaAnterior(Retorno, i);
        const cnab::TDetalheEmLeitura emLeitura(Retorno, i);
        const QString &linha = Retorno.at(i);
        // Trailers, empty lines and other record types are passed over without an error.
        if (!linha.startsWith(QLatin1Char('1')))
            continue;
        LerRegistro(kDetalheRetorno400Banestes, linha, v);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = v[bnd4SeuNumero];
        t.NumeroDocumento = v[bnd4NumeroDocumento];
        // Set before the reasons are read, because the description of a reason code depends on the
        // type of event.
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(Inteiro(v[bnd4Ocorrencia], 0)));
        // Five codes are stored whatever the file has, with blanks turned into "00", but
        // descriptions are added just for the others. "0512" followed by blanks gives 05, 12, 00,
        // 00, 00 and two descriptions, so the two lists must not be paired by index.
        for (int m = 0; m < 5; ++m) {
            QString motivo = v[bnd4Motivos].mid(2 * m, 2);
            if (rtl::Trim(motivo).isEmpty())
                motivo = QStringLiteral("00");
            t.MotivoRejeicaoComando.append(motivo);
            if (motivo != QLatin1String("00"))
                t.DescricaoMotivoRejeicaoComando.append(CodMotivoRejeicaoToDescricao(
                    t.OcorrenciaOriginal.Tipo, static_cast<int>(Inteiro(motivo, 0))));
        }
        t.DataOcorrencia = Data(v[bnd4DataOcorrencia]);

        const QString especie = rtl::Trim(v[bnd4Especie]);
        // A blank species and an unknown one are kept apart: blank gives "99", a code outside the
        // table gives "DV". Codes "01" and "21" both give "DM".
        t.EspecieDoc = especie.isEmpty() ? QStringLiteral("99")
                                         : EspecieDoCodigo(kEspeciesRetorno400Banestes, Inteiro(especie, 0),
                                                           QStringLiteral("DV"));

        t.setVencimento(Data(v[bnd4Vencimento]));
        t.setValorDocumento(Valor(v[bnd4Valor]));
        t.ValorIOF = Valor(v[bnd4IOF]);
        t.ValorAbatimento = Valor(v[bnd4Abatimento]);
        t.ValorDesconto = Valor(v[bnd4Desconto]);
        t.ValorPago = Valor(v[bnd4Pago]);
        t.ValorMoraJuros = Valor(v[bnd4Juros]).toDouble();
        t.ValorOutrosCreditos = Valor(v[bnd4OutrosCreditos]);
        t.ValorDespesaCobranca = Valor(v[bnd4Despesa]);
        // The record has no net amount, so it is computed: 100.00 paid with 2.50 of charges gives
        // 97.50. Both operands must already be set. The CNAB 240 reader takes this amount from
        // segment U instead.
        t.ValorRecebido = t.ValorPago - t.ValorDespesaCobranca;
        t.setNossoNumero(v[bnd4NossoNumero]);
        t.setCarteira(v[bnd4Carteira]);
        // The event's date also serves as credit and write-off date. The digits are tested, so a
        // field of zeros leaves those two dates unset here.
        if (Inteiro(v[bnd4DataOcorrencia], 0) != 0) {
            t.DataCredito = t.DataOcorrencia;
            t.DataBaixa = t.DataOcorrencia;
        }
        t.CodigoLiquidacao = v[bnd4CodigoLiquidacao];
    }
}

namespace {

// A date of a CNAB 240 detail that is not a valid one stands for the file's.
QDate dataOuDoArquivoBanestes(const QDate &data, const TRADuBoleto &boleto)
{
    // Depends on DataArquivo being set first; LerRetorno240 does so when it accepts the file
    // header, before it reads a title.
    return data.isValid() ? data : boleto.DataArquivo.date();
}

} // namespace

// Walks through the file as a small state machine: the file header opens it, a segment T creates a
// title, and the segment U after it completes that title. Lines that do not fit the current state
// are skipped, apart from a wrong bank, beneficiary or operation, which raises an exception.
void TRADuBancoBanestes::LerRetorno240(const QStringList &Retorno)
{
    using namespace radubancobanestes;
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    if (Retorno.isEmpty())
        throw ERADuBoletoException(boleto->NomeArqRetorno + QString::fromUtf8(" está vazio."));

    // Titles are read only after the file header was checked against the
    // bank and the beneficiary: a file without one proves nothing.
    bool headerLido = false;
    // The title of the latest segment T, waiting for its segment U. While it is null a segment U
    // is ignored, so amounts cannot land on a title that was not read.
    TRADuTitulo *atual = nullptr;
    std::array<QString, bnh2Fontes> h;
    std::array<QString, bnt2Fontes> t;
    std::array<QString, bnu2Fontes> u;
    for (qsizetype i = 0; i < Retorno.size(); ++i) {
        // Nothing looks back: the line before goes once this one is read.
        cnab::SoltarLinhaAnterior(Retorno, i);
        const cnab::TDetalheEmLeitura emLeitura(Retorno, i);
        const QString &linha = Retorno.at(i);
        // Besides skipping foreign lines, this guarantees that the character accesses below stay
        // inside the line.
        if (linha.size() != 240)
            continue;
        // Zero-based indexes: 7 is position 8, the record type, and 13 is position 14, the segment
        // letter.
        const QChar tipo = linha.at(7);
        const QChar segmento = linha.at(13);
        if (tipo == QLatin1Char('0')) {
            LerRegistro(kHeaderArquivoRetorno240Banestes, linha, h);
            if (Inteiro(h[bnh2Banco], -1) != Numero)
                throw ERADuBoletoException(boleto->NomeArqRetorno +
                                           QString::fromUtf8(" não é um arquivo do ") + Nome);
            const bool cpf = h[bnh2TipoInscricao] == QLatin1String("1");
            if (boleto->LeCedenteRetorno) {
                // Passing through a number removes the zeros on the left: "000001234567" is stored
                // as "1234567".
                cedente.setConta(QString::number(Inteiro(h[bnh2Conta], 0)));
                cedente.Nome = h[bnh2Nome];
                cedente.setTipoInscricao(cpf ? pFisica : pJuridica);
                // The field has 14 characters. A CPF fills the last 11, so the first 3 are
                // dropped.
                cedente.setCNPJCPF(cpf ? h[bnh2Inscricao].mid(3) : h[bnh2Inscricao]);
            } else {
                const QString cnpjCpf = SomenteDigitos(cedente.CNPJCPF());
                // Compared as numbers, so zeros on the left make no difference. The fallbacks
                // differ on purpose of the comparison, 0 and -1: two numbers that cannot be read
                // do not count as equal. The account below follows the same scheme.
                if (Inteiro(h[bnh2Inscricao], 0) != Inteiro(cnpjCpf, -1))
                    throw ERADuBoletoException(QStringLiteral("CNPJ\\CPF do arquivo inválido."));
                const QString contaCedente = SomenteDigitos(cedente.Conta());
                if (Inteiro(h[bnh2Conta], 0) != Inteiro(contaCedente, -1))
                    throw ERADuBoletoException(QString::fromUtf8("Conta do arquivo inválida."));
            }
            // A file date that is not a valid one (letters included) is today's.
            const QDate data = Data(h[bnh2Data]);
            boleto->DataArquivo = QDateTime(data.isValid() ? data : Agora().date(), QTime());
            // The titles go once this header has passed its checks. A second file header in the
            // same list starts over and discards the titles read so far.
            boleto->ListadeBoletos().Clear();
            // Must follow the clearing: the pointer would otherwise refer to a title that is no
            // longer in the list.
            atual = nullptr;
            headerLido = true;
        } else if (tipo == QLatin1Char('1')) {
            // The operation letter separates a return from other files with the same record types.
            // The test applies to every batch header, so a later batch can still reject the file
            // after titles were read.
            if (linha.at(8) != QLatin1Char('T'))
                throw ERADuBoletoException(boleto->NomeArqRetorno +
                                           QString::fromUtf8(" não é um arquivo de retorno."));
        } else if (tipo == QLatin1Char('3') && headerLido && segmento == QLatin1Char('T')) {
            LerRegistro(kSegmentoTRetorno240Banestes, linha, t);
            TRADuTitulo &titulo = *boleto->CriarTituloNaLista();
            atual = &titulo;
            // Read before the reason codes, whose descriptions depend on it.
            titulo.OcorrenciaOriginal.Tipo =
                CodOcorrenciaToTipo(static_cast<int>(Inteiro(t[bnt2Ocorrencia], 0)));
            titulo.setNossoNumero(t[bnt2NossoNumero]);
            titulo.setCarteira(t[bnt2Carteira]);
            titulo.NumeroDocumento = t[bnt2NumeroDocumento];
            // A due date that cannot be read becomes the file's date here, while the CNAB 400
            // reader passes on what it read.
            titulo.setVencimento(dataOuDoArquivoBanestes(Data(t[bnt2Vencimento]), *boleto));
            titulo.setValorDocumento(Valor(t[bnt2Valor]));
            titulo.SeuNumero = t[bnt2SeuNumero];
            titulo.ValorDespesaCobranca = Valor(t[bnt2Despesa]);
            TRADuSacado &s = *titulo.Sacado;
            // at(0) may not be called on an empty string, so an empty field is turned into a null
            // QChar, which gives pOutras.
            s.Pessoa =
                TipoInscricaoToPessoa(t[bnt2TipoInscricao].isEmpty() ? QChar() : t[bnt2TipoInscricao].at(0));
            // The number is right-aligned in 15 characters, so both cuts end at the last one: a
            // CPF is 11 characters from index 4, a CNPJ 14 from index 1. For another kind the
            // length is unknown and the text is just trimmed.
            switch (s.Pessoa) {
            case pFisica:
                s.CNPJCPF = t[bnt2Inscricao].mid(4, 11);
                break;
            case pJuridica:
                s.CNPJCPF = t[bnt2Inscricao].mid(1, 14);
                break;
            default:
                s.CNPJCPF = rtl::Trim(t[bnt2Inscricao]);
                break;
            }
            s.NomeSacado = t[bnt2Nome];
            // Blank codes are skipped here, not stored as "00" as in the CNAB 400 reader, and a
            // written "00" is kept and described. Codes and descriptions are added in pairs, so
            // here the two lists do match by index.
            for (int m = 0; m < 4; ++m) {
                const QString motivo = t[bnt2Motivos].mid(2 * m, 2);
                if (rtl::Trim(motivo).isEmpty())
                    continue;
                titulo.MotivoRejeicaoComando.append(motivo);
                titulo.DescricaoMotivoRejeicaoComando.append(CodMotivoRejeicaoToDescricao(
                    titulo.OcorrenciaOriginal.Tipo, static_cast<int>(Inteiro(motivo, 0))));
            }
            titulo.EspecieDoc = CodEspecieToEspecieDoc(t[bnt2Especie]);
        } else if (tipo == QLatin1Char('3') && segmento == QLatin1Char('U') && atual) {
            // Writes to the title of the last segment T. The pointer is kept afterwards, so a
            // further segment U before the next T would overwrite the same amounts.
            LerRegistro(kSegmentoURetorno240Banestes, linha, u);
            atual->ValorMoraJuros = Valor(u[bnu2Juros]).toDouble();
            atual->ValorDesconto = Valor(u[bnu2Desconto]);
            atual->ValorAbatimento = Valor(u[bnu2Abatimento]);
            atual->ValorIOF = Valor(u[bnu2IOF]);
            atual->ValorPago = Valor(u[bnu2Pago]);
            atual->ValorRecebido = Valor(u[bnu2Recebido]);
            atual->ValorOutrasDespesas = Valor(u[bnu2OutrasDespesas]);
            atual->ValorOutrosCreditos = Valor(u[bnu2OutrosCreditos]);
            // The event's date comes with segment U, so a title whose segment U is absent does not
            // get one from this reader.
            atual->DataOcorrencia = dataOuDoArquivoBanestes(Data(u[bnu2DataOcorrencia]), *boleto);
        }
    }
}
