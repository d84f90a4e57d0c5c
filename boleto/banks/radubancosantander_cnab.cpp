// Bank 033: the CNAB 400 and CNAB 240 remittance records and both return
// readers, each record a table of raduboleto_registro.h.
#include "radubancosantander.h"
#include "raduboleto_retorno_campos.h"

#include "raduboleto.h"
#include "raduboleto_febraban.h"
#include "raduutil.h"

#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"

#include <array>
#include <cmath>

using namespace cnab;
using namespace radubancosantander;

namespace {

// A text field filled with zeros on the right (the transmission code of the
// CNAB 400 detail).
constexpr TCampoCNAB TxtZerosSantander(int inicio, int tamanho, int fonte)
{
    return {inicio, tamanho, 'X', fonte, nullptr, '0'};
}

// ------------------------------------------------------------ CNAB 400 remittance

enum Header400Santander { h4sTransmissao, h4sNome, h4sBanco, h4sData, h4sFontes };

// Positions count from 1 and each field starts where the one before it ends: 27 + 20 gives 47, and
// the last field, 395 + 6, closes the line at 400. The shared opening covers positions 1 to 26.
// The sequence is the constant 000001 because this record has to be the first line of the file.
constexpr auto kHeader400Santander = Juntar(
    kInicioHeader400, std::array{Num(27, 20, h4sTransmissao), Txt(47, 30, h4sNome), Num(77, 3, h4sBanco),
                                 Fixo(80, 15, "SANTANDER      "), Exato(95, 6, h4sData), Zeros(101, 16),
                                 Brancos(117, 275), Fixo(392, 3, "000"), Fixo(395, 6, "000001")});
// Evaluated while compiling, with the record length and the number of sources: a change of
// positions or sources that this check refuses stops the build instead of shifting columns in a
// file sent to the bank.
static_assert(RegistroValido(kHeader400Santander, 400, h4sFontes));

// Each name is the index of one value in the array that GerarRegistroTransacao400 fills, and the
// last one is the array's size. A new source goes before d4sFontes so that the array grows with
// it; a source left unassigned stays a null string.
enum Detalhe400Santander {
    d4sTipoInscricao,
    d4sCNPJCPF,
    d4sTransmissao,
    d4sSeuNumero,
    d4sNossoNumero,
    d4sDigito,
    d4sDataAbatimento,
    d4sCodigoMulta,
    d4sMulta,
    d4sDataMulta,
    d4sCarteira,
    d4sComando,
    d4sNumeroDocumento,
    d4sVencimento,
    d4sValor,
    d4sAgencia,
    d4sEspecie,
    d4sEmissao,
    d4sInstrucao1,
    d4sInstrucao2,
    d4sJuros,
    d4sDataDesconto,
    d4sDesconto,
    d4sIOF,
    d4sAbatimento,
    d4sTipoSacado,
    d4sDocumentoSacado,
    d4sNomeSacado,
    d4sEndereco,
    d4sBairro,
    d4sCEP,
    d4sCidade,
    d4sUF,
    d4sAvalista,
    d4sUltimoDigitoConta,
    d4sContaDigito,
    d4sDiasProtesto,
    d4sSequencia,
    d4sFontes
};

// The two shared blocks in the middle have to fill positions 161 to 351 between them: the last
// field before them ends at 160 and the guarantor's name starts at 352. The "nosso número" takes
// seven positions here, 63 to 69, with its digit alone at 70.
constexpr auto kDetalhe400Santander = Juntar(
    std::array{
        Fixo(1, 1, "1"),
        Exato(2, 2, d4sTipoInscricao),
        Num(4, 14, d4sCNPJCPF),
        TxtZerosSantander(18, 20, d4sTransmissao),
        Txt(38, 25, d4sSeuNumero),
        Num(63, 7, d4sNossoNumero),
        Num(70, 1, d4sDigito),
        Exato(71, 6, d4sDataAbatimento),
        Brancos(77, 1),
        Exato(78, 1, d4sCodigoMulta),
        Num(79, 4, d4sMulta),
        Fixo(83, 2, "00"),
        Zeros(85, 13),
        Brancos(98, 4),
        Exato(102, 6, d4sDataMulta),
        Num(108, 1, d4sCarteira),
        Num(109, 2, d4sComando),
        Txt(111, 10, d4sNumeroDocumento),
        Exato(121, 6, d4sVencimento),
        Num(127, 13, d4sValor),
        Fixo(140, 3, "033"),
        Num(143, 5, d4sAgencia),
        NumBrancos(148, 2, d4sEspecie),
        Fixo(150, 1, "N"),
        Exato(151, 6, d4sEmissao),
        Num(157, 2, d4sInstrucao1),
        Num(159, 2, d4sInstrucao2),
    },
    JurosDescontosDetalhe400(d4sJuros, Exato), PagadorDetalhe400(d4sTipoSacado, Num, Txt),
    std::array{
        Txt(352, 30, d4sAvalista),
        Brancos(382, 1),
        Fixo(383, 1, "I"),
        Txt(384, 1, d4sUltimoDigitoConta),
        NumBrancos(385, 1, d4sContaDigito),
        Brancos(386, 6),
        Num(392, 2, d4sDiasProtesto),
        Brancos(394, 1),
        Num(395, 6, d4sSequencia),
    });
static_assert(RegistroValido(kDetalhe400Santander, 400, d4sFontes));

// Sources of the second line each title writes in CNAB 400. The transmission code and the two
// account digits repeat what the title's detail line carries; the message lines appear in this
// record alone.
enum Mensagem400Santander {
    m4sTransmissao,
    m4sMensagem1,
    m4sMensagem2,
    m4sMensagem3,
    m4sUltimoDigitoConta,
    m4sContaDigito,
    m4sSequencia,
    m4sFontes
};

// Each message line has 50 positions here, against 40 in segments R and S of CNAB 240, so the same
// title text can be cut at different places in the two formats.
constexpr std::array kMensagem400Santander = {
    Fixo(1, 1, "2"),
    Brancos(2, 16),
    Num(18, 20, m4sTransmissao),
    Brancos(38, 10),
    Fixo(48, 2, "01"),
    Txt(50, 50, m4sMensagem1),
    Fixo(100, 2, "02"),
    Txt(102, 50, m4sMensagem2),
    Fixo(152, 2, "02"),
    Txt(154, 50, m4sMensagem3),
    Brancos(204, 179),
    Fixo(383, 1, "I"),
    Num(384, 1, m4sUltimoDigitoConta),
    Num(385, 1, m4sContaDigito),
    Brancos(386, 9),
    Num(395, 6, m4sSequencia),
};
static_assert(RegistroValido(kMensagem400Santander, 400, m4sFontes));

enum Trailer400Santander { t4sRegistros, t4sTotal, t4sSequencia, t4sFontes };

// The record count at position 2 and the sequence at position 395 receive the same number, since
// the trailer is the last line and counts itself. The total has 13 positions.
constexpr std::array kTrailer400Santander = {
    Fixo(1, 1, "9"), Num(2, 6, t4sRegistros), Num(8, 13, t4sTotal), Zeros(21, 374), Num(395, 6, t4sSequencia),
};
static_assert(RegistroValido(kTrailer400Santander, 400, t4sFontes));

// ------------------------------------------------------------ CNAB 240 remittance

enum Header240Santander {
    // The file header and the batch header are both built from one array with these sources. The
    // file header takes h2sVersaoArquivo and h2sNomeBanco, the batch header takes h2sVersaoLote,
    // and the rest is shared, so a value changed for one record changes in the other too.
    h2sBanco,
    h2sTipoInscricao,
    h2sCNPJCPF,
    h2sTransmissao,
    h2sNome,
    h2sNomeBanco,
    h2sData,
    h2sRemessa,
    h2sVersaoArquivo,
    h2sVersaoLote,
    h2sFontes
};

// The remittance number has six positions here and eight in the batch header, although both come
// from the same source. The registration number takes 15 positions, one more than the 14 digits of
// a CNPJ.
constexpr std::array kHeaderArquivo240Santander = {
    Num(1, 3, h2sBanco),
    Fixo(4, 4, "0000"),
    Fixo(8, 1, "0"),
    Brancos(9, 8),
    Exato(17, 1, h2sTipoInscricao),
    Num(18, 15, h2sCNPJCPF),
    NumBrancos(33, 15, h2sTransmissao),
    Brancos(48, 25),
    Txt(73, 30, h2sNome),
    Txt(103, 30, h2sNomeBanco),
    Brancos(133, 10),
    Fixo(143, 1, "1"),
    Exato(144, 8, h2sData),
    Brancos(152, 6),
    Num(158, 6, h2sRemessa),
    Num(164, 3, h2sVersaoArquivo),
    Brancos(167, 74),
};
static_assert(RegistroValido(kHeaderArquivo240Santander, 240, h2sFontes));

// The shared pieces supply positions 4 to 11 and 17 to 33; the fields written out here have to
// start exactly where those stop, at 12 and at 34.
constexpr auto kHeaderLote240Santander = Juntar(
    std::array{Num(1, 3, h2sBanco)}, kInicioHeaderLote240,
    std::array{Brancos(12, 2), Num(14, 3, h2sVersaoLote)},
    InscricaoHeaderLote240(h2sTipoInscricao, h2sCNPJCPF),
    std::array{Brancos(34, 20), NumBrancos(54, 15, h2sTransmissao), Brancos(69, 5), Txt(74, 30, h2sNome),
               Brancos(104, 80), Num(184, 8, h2sRemessa), Exato(192, 8, h2sData), Brancos(200, 41)});
static_assert(RegistroValido(kHeaderLote240Santander, 240, h2sFontes));

// Sources of positions 1-17, shared by every segment.
enum Segmento240Santander { s2sBanco, s2sSequencia, s2sComando, s2sComum };

// Positions 1-17 of every segment: the FEBRABAN opening to the segment's
// letter, a blank and the command.
constexpr std::array<TCampoCNAB, 7> inicioSegmentoSantander(const char *segmento)
{
    // The shared opening gives five fields for positions 1 to 14 and two are added here, which
    // makes the seven of the return type. Adding a field to either part means changing that number
    // as well.
    return Juntar(Segmento240(segmento, s2sBanco, s2sSequencia),
                  std::array{Brancos(15, 1), Exato(16, 2, s2sComando)});
}

// The numbering goes on from s2sComum, so indexes 0 to 2 mean bank, sequence and command in every
// segment's array and spsAgencia is 3. GerarRegistroTransacao240 relies on this to fill the three
// common values without knowing which segment it is building.
enum SegmentoPSantander {
    spsAgencia = s2sComum,
    spsAgenciaDigito,
    spsConta,
    spsContaDigito,
    spsNossoNumero,
    spsCaracTitulo,
    spsFormaCadastramento,
    spsTipoDocumento,
    spsNumeroDocumento,
    spsVencimento,
    spsValor,
    spsEspecie,
    spsAceite,
    spsEmissao,
    spsCodigoJuros,
    spsDataJuros,
    spsJuros,
    spsCodigoDesconto,
    spsDataDesconto,
    spsDesconto,
    spsIOF,
    spsAbatimento,
    spsSeuNumero,
    spsProtesto,
    spsDiasBaixa,
    spsFontes
};

// Account and digit are written twice, at 23 to 32 and again at 33 to 42, from the same two
// sources. The "nosso número" has 13 positions here because its 12 digits and the check digit
// travel as one value.
constexpr auto kSegmentoPSantander =
    Juntar(inicioSegmentoSantander("P"), std::array{Num(18, 4, spsAgencia),
                                                    Num(22, 1, spsAgenciaDigito),
                                                    Num(23, 9, spsConta),
                                                    Num(32, 1, spsContaDigito),
                                                    Num(33, 9, spsConta),
                                                    Num(42, 1, spsContaDigito),
                                                    Brancos(43, 2),
                                                    Num(45, 13, spsNossoNumero),
                                                    Exato(58, 1, spsCaracTitulo),
                                                    Exato(59, 1, spsFormaCadastramento),
                                                    Exato(60, 1, spsTipoDocumento),
                                                    Brancos(61, 2),
                                                    Txt(63, 15, spsNumeroDocumento),
                                                    Exato(78, 8, spsVencimento),
                                                    Num(86, 15, spsValor),
                                                    Fixo(101, 4, "0000"),
                                                    Fixo(105, 1, "0"),
                                                    Brancos(106, 1),
                                                    Exato(107, 2, spsEspecie),
                                                    Exato(109, 1, spsAceite),
                                                    Num(110, 8, spsEmissao),
                                                    Txt(118, 1, spsCodigoJuros),
                                                    Num(119, 8, spsDataJuros),
                                                    Num(127, 15, spsJuros),
                                                    Txt(142, 1, spsCodigoDesconto),
                                                    Num(143, 8, spsDataDesconto),
                                                    Num(151, 15, spsDesconto),
                                                    Num(166, 15, spsIOF),
                                                    Num(181, 15, spsAbatimento),
                                                    Txt(196, 25, spsSeuNumero),
                                                    Txt(221, 4, spsProtesto),
                                                    Fixo(225, 1, "0"),
                                                    Num(226, 2, spsDiasBaixa),
                                                    Fixo(228, 2, "00"),
                                                    Brancos(230, 11)});
static_assert(RegistroValido(kSegmentoPSantander, 240, spsFontes));

// Payer and guarantor of the title, numbered after the common sources like segment P. The postal
// code needs two sources because the record has separate columns for its first five and last three
// digits.
enum SegmentoQSantander {
    sqsTipoSacado = s2sComum,
    sqsDocumento,
    sqsNome,
    sqsEndereco,
    sqsBairro,
    sqsCEP,
    sqsSufixoCEP,
    sqsCidade,
    sqsUF,
    sqsTipoAvalista,
    sqsDocumentoAvalista,
    sqsNomeAvalista,
    sqsFontes
};

constexpr auto kSegmentoQSantander =
    Juntar(inicioSegmentoSantander("Q"),
           std::array{Txt(18, 1, sqsTipoSacado), Num(19, 15, sqsDocumento), Txt(34, 40, sqsNome),
                      Txt(74, 40, sqsEndereco), Txt(114, 15, sqsBairro), Num(129, 5, sqsCEP),
                      Num(134, 3, sqsSufixoCEP), Txt(137, 15, sqsCidade), Txt(152, 2, sqsUF),
                      Exato(154, 1, sqsTipoAvalista), Num(155, 15, sqsDocumentoAvalista),
                      Txt(170, 40, sqsNomeAvalista), Fixo(210, 12, "000000000000"), Brancos(222, 19)});
static_assert(RegistroValido(kSegmentoQSantander, 240, sqsFontes));

// The second and third discounts each have a type, a date and an amount; the first discount
// belongs to segment P. The message is a single source of 80 characters that already holds two
// padded lines.
enum SegmentoRSantander {
    srsTipoDesconto2 = s2sComum,
    srsDataDesconto2,
    srsDesconto2,
    srsTipoDesconto3,
    srsDataDesconto3,
    srsDesconto3,
    srsCodigoMulta,
    srsDataMulta,
    srsMulta,
    srsMensagem,
    srsFontes
};

constexpr auto kSegmentoRSantander =
    Juntar(inicioSegmentoSantander("R"),
           std::array{Txt(18, 1, srsTipoDesconto2), Num(19, 8, srsDataDesconto2), Num(27, 15, srsDesconto2),
                      Txt(42, 1, srsTipoDesconto3), Num(43, 8, srsDataDesconto3), Num(51, 15, srsDesconto3),
                      Exato(66, 1, srsCodigoMulta), Num(67, 8, srsDataMulta), Num(75, 15, srsMulta),
                      Brancos(90, 10), Txt(100, 80, srsMensagem), Brancos(180, 61)});
static_assert(RegistroValido(kSegmentoRSantander, 240, srsFontes));

enum SegmentoYSantander { sysTipoChave = s2sComum, sysChave, sysTxId, sysFontes };

// The 03 at positions 18 and 19 tells this kind of Y segment from others. The columns of the key
// and of the transaction id, 82 to 158 and 159 to 193, are those from which the return table reads
// the address and the id.
constexpr auto kSegmentoYSantander = Juntar(
    inicioSegmentoSantander("Y"), std::array{Fixo(18, 2, "03"), Brancos(20, 61), Txt(81, 1, sysTipoChave),
                                             Txt(82, 77, sysChave), Txt(159, 35, sysTxId), Brancos(194, 47)});
static_assert(RegistroValido(kSegmentoYSantander, 240, sysFontes));

enum SegmentoSSantander { sssMensagens = s2sComum, sssFontes };

// The 200 positions of text are five message lines of 40 characters, joined beforehand by
// mensagemSegmentoSSantander.
constexpr auto kSegmentoSSantander = Juntar(
    inicioSegmentoSantander("S"), std::array{Fixo(18, 1, "2"), Txt(19, 200, sssMensagens), Brancos(219, 22)});
static_assert(RegistroValido(kSegmentoSSantander, 240, sssFontes));

// One array with these sources serves both trailers: the batch trailer takes the first count and
// the file trailer the second.
enum Trailer240Santander { t2sBanco, t2sRegistrosLote, t2sRegistrosArquivo, t2sFontes };

constexpr auto kTrailerLote240Santander = Juntar(std::array{Num(1, 3, t2sBanco)}, kInicioTrailerLote240,
                                                 std::array{Num(18, 6, t2sRegistrosLote), Brancos(24, 217)});
static_assert(RegistroValido(kTrailerLote240Santander, 240, t2sFontes));

constexpr auto kTrailerArquivo240Santander = Juntar(
    std::array{Num(1, 3, t2sBanco)}, TrailerArquivo240(t2sRegistrosArquivo), std::array{Brancos(30, 211)});
static_assert(RegistroValido(kTrailerArquivo240Santander, 240, t2sFontes));

// ---------------------------------------------------------------- return files

constexpr std::array kHeaderRetorno400Santander = {
    Brancos(1, 46),         Txt(47, 30, hr4Nome), Num(77, 3, hr4Banco),   Brancos(80, 15),
    Num(95, 6, hr4Data),    Brancos(101, 8),      Txt(109, 9, hr4Codigo), Brancos(118, 274),
    Num(392, 3, hr4Numero), Brancos(395, 6),
};
static_assert(RegistroValido(kHeaderRetorno400Santander, 400, hr4Fontes));

// In the return tables the stretches marked as blanks have no source, so whatever the bank writes
// there is not read. The account is spread over the line: eight positions at 22, its last digit at
// 384 and its check digit at 385. The nine positions of reasons at 137 hold three codes of three
// characters.
constexpr auto kDetalheRetorno400Santander =
    Juntar(std::array{Num(1, 1, dr4Tipo),
                      Num(2, 2, dr4TipoInscricao),
                      Num(4, 14, dr4CNPJCPF),
                      Txt(18, 4, dr4Agencia),
                      Txt(22, 8, dr4Conta),
                      Brancos(30, 8),
                      Txt(38, 25, dr4SeuNumero),
                      Num(63, 7, dr4NossoNumero),
                      Brancos(70, 38),
                      Txt(108, 1, dr4Carteira),
                      Num(109, 2, dr4Ocorrencia),
                      Num(111, 6, dr4DataOcorrencia),
                      Txt(117, 10, dr4NumeroDocumento),
                      Brancos(127, 8),
                      Num(135, 2, dr4QuantidadeMotivos),
                      Txt(137, 9, dr4Motivos),
                      Brancos(146, 1),
                      Num(147, 6, dr4Vencimento),
                      Num(153, 13, dr4Valor),
                      Brancos(166, 8),
                      Num(174, 2, dr4Especie),
                      Num(176, 13, dr4Despesa),
                      Num(189, 13, dr4OutrasDespesas),
                      Num(202, 13, dr4Juros)},
           ValoresDetalhe400(
               {dr4IOF, dr4Abatimento, dr4Desconto, dr4Recebido, dr4JurosAdicional, dr4OutrosCreditos}),
           std::array{Brancos(293, 1), Txt(294, 1, dr4Aceite), Brancos(295, 1), Num(296, 6, dr4DataCredito),
                      Txt(302, 36, dr4NomeSacado), Brancos(338, 46), Txt(384, 1, dr4UltimoDigitoConta),
                      Txt(385, 1, dr4ContaDigito), Brancos(386, 9), Num(395, 6, dr4Sequencia)});
static_assert(RegistroValido(kDetalheRetorno400Santander, 400, dr4Fontes));

// Position 18 is skipped and the registration number is read from 19, so it comes as 14 digits.
// The reader depends on that width when it drops three leading digits to get a CPF.
constexpr auto kHeaderRetorno240Santander =
    Juntar(std::array{Num(1, 3, hr2Banco), Brancos(4, 13), Num(17, 1, hr2TipoInscricao), Brancos(18, 1),
                      Num(19, 14, hr2CNPJCPF), Txt(33, 4, hr2Agencia), Txt(37, 1, hr2AgenciaDigito),
                      Txt(38, 9, hr2Conta), Txt(47, 1, hr2ContaDigito), Brancos(48, 5), Txt(53, 9, hr2Codigo),
                      Brancos(62, 11)},
           NomeDataNumeroHeader240(hr2Nome, hr2Data, hr2Numero));
static_assert(RegistroValido(kHeaderRetorno240Santander, 240, hr2Fontes));

// The payer's document has 15 positions, one more than in the CNAB 400 return, and the ten
// positions of reasons at 209 hold five codes of two characters. The movement is kept as text
// because it is compared with the text codes of kMovimentos240Santander.
constexpr std::array kSegmentoTRetorno240Santander = {
    Brancos(1, 13),
    Txt(14, 1, tr2Segmento),
    Brancos(15, 1),
    Txt(16, 2, tr2Movimento),
    Brancos(18, 23),
    Txt(41, 13, tr2NossoNumero),
    Txt(54, 1, tr2Carteira),
    Txt(55, 15, tr2NumeroDocumento),
    Num(70, 8, tr2Vencimento),
    Num(78, 15, tr2Valor),
    Brancos(93, 8),
    Txt(101, 25, tr2SeuNumero),
    Brancos(126, 2),
    Txt(128, 1, tr2Pessoa),
    Txt(129, 15, tr2Documento),
    Txt(144, 40, tr2NomeSacado),
    Brancos(184, 10),
    Num(194, 15, tr2Despesa),
    Txt(209, 10, tr2Motivos),
    Brancos(219, 22),
};
static_assert(RegistroValido(kSegmentoTRetorno240Santander, 240, tr2Fontes));

// The order inside the braces decides which column each source receives, so two names swapped
// there would exchange amounts without any error.
constexpr auto kSegmentoURetorno240Santander =
    Juntar(std::array{Brancos(1, 13), Txt(14, 1, ur2Segmento), Brancos(15, 3)},
           ValoresSegmentoU240({ur2Juros, ur2Desconto, ur2Abatimento, ur2IOF, ur2Pago, ur2Recebido,
                                ur2OutrasDespesas, ur2OutrosCreditos, ur2DataOcorrencia, ur2DataCredito}));
static_assert(RegistroValido(kSegmentoURetorno240Santander, 240, ur2Fontes));

constexpr std::array kSegmentoYRetorno240Santander = {
    Brancos(1, 13),  Txt(14, 1, yr2Segmento), Brancos(15, 3),        Txt(18, 2, yr2Identificacao),
    Brancos(20, 62), Txt(82, 77, yr2Url),     Txt(159, 35, yr2TxId), Brancos(194, 47),
};
static_assert(RegistroValido(kSegmentoYRetorno240Santander, 240, yr2Fontes));

// The texts are the keys by which Tabela finds a record, so changing one breaks whoever asks for
// it by name. The length and the source count repeat those given to the table's own static_assert
// and have to change together with them.
constexpr TTabelaCNAB kTabelasSantander[] = {
    {"header de remessa 400 do Santander", kHeader400Santander, 400, h4sFontes},
    {"detalhe de remessa 400 do Santander", kDetalhe400Santander, 400, d4sFontes},
    {"mensagem de remessa 400 do Santander", kMensagem400Santander, 400, m4sFontes},
    {"trailer de remessa 400 do Santander", kTrailer400Santander, 400, t4sFontes},
    {"header de arquivo de remessa 240 do Santander", kHeaderArquivo240Santander, 240, h2sFontes},
    {"header de lote de remessa 240 do Santander", kHeaderLote240Santander, 240, h2sFontes},
    {"segmento P de remessa 240 do Santander", kSegmentoPSantander, 240, spsFontes},
    {"segmento Q de remessa 240 do Santander", kSegmentoQSantander, 240, sqsFontes},
    {"segmento R de remessa 240 do Santander", kSegmentoRSantander, 240, srsFontes},
    {"segmento Y-03 de remessa 240 do Santander", kSegmentoYSantander, 240, sysFontes},
    {"segmento S de remessa 240 do Santander", kSegmentoSSantander, 240, sssFontes},
    {"trailer de lote de remessa 240 do Santander", kTrailerLote240Santander, 240, t2sFontes},
    {"trailer de arquivo de remessa 240 do Santander", kTrailerArquivo240Santander, 240, t2sFontes},
    {"header de retorno 400 do Santander", kHeaderRetorno400Santander, 400, hr4Fontes},
    {"detalhe de retorno 400 do Santander", kDetalheRetorno400Santander, 400, dr4Fontes},
    {"header de retorno 240 do Santander", kHeaderRetorno240Santander, 240, hr2Fontes},
    {"segmento T de retorno 240 do Santander", kSegmentoTRetorno240Santander, 240, tr2Fontes},
    {"segmento U de retorno 240 do Santander", kSegmentoURetorno240Santander, 240, ur2Fontes},
    {"segmento Y de retorno 240 do Santander", kSegmentoYRetorno240Santander, 240, yr2Fontes},
};

// ------------------------------------------------------------------- helpers

// A CNAB 400 record in capitals, changed in place: the record was just
// built, so no copy of it is made.
QString maiusculasSantander(QString registro)
{
    return rtl::AnsiUpperCase(std::move(registro));
}

QString numeroSantander(qint64 n)
{
    return QString::number(n);
}

// ddmmyy or ddmmyyyy of a date; zeros for the empty date.
QString dataSantander(const QDate &data, int largura)
{
    // The zeros have the full width asked for, so an empty date still fills its column.
    if (!DataPositiva(data))
        return QString(largura, QLatin1Char('0'));
    // The width picks the digits of the year: 5 March 2024 gives 050324 with a width of 6 and
    // 05032024 with 8. A width other than 6 takes the four-digit year.
    return DataEmDigitos(data, largura == 6 ? 2 : 4);
}

// Stricter than dataSantander: a date before 1 January 2000 also becomes zeros. 31 December 1999
// gives 000000 instead of 311299, so an old date used as a filler does not reach the file as a
// real one.
QString data6Desde2000Santander(const QDate &data)
{
    return data.isValid() && data >= QDate(2000, 1, 1) ? dataSantander(data, 6) : QStringLiteral("000000");
}

// Two overloads exist because the title keeps some amounts as Currency and others, such as
// ValorMoraJuros, as double. The result has no separator and no padding: 12.34 becomes 1234 and
// the field of the table gives it its width.
QString centavosSantander(rtl::Currency valor)
{
    return numeroSantander(Centavos(valor));
}

QString centavosSantander(double valor)
{
    return numeroSantander(Centavos(valor));
}

// Line n (from 1) of the title's message, or empty.
QString linhaMensagemSantander(const TRADuTitulo &t, int n)
{
    return n <= t.Mensagem.size() ? t.Mensagem.at(n - 1) : QString();
}

QString mensagemSegmentoRSantander(const TRADuTitulo &t)
{
    if (t.Mensagem.isEmpty())
        return QString(80, QLatin1Char(' '));
    // A short first line is filled up to 40 characters so that the second one starts at character
    // 41 of the field.
    return BrancosADireita(linhaMensagemSantander(t, 1), 40) +
           BrancosADireita(linhaMensagemSantander(t, 2), 40);
}

QString mensagemSegmentoSSantander(const TRADuTitulo &t)
{
    QString texto;
    if (t.Mensagem.size() > 2)
        for (int n = 3; n <= std::min<qsizetype>(7, t.Mensagem.size()); ++n)
            texto += BrancosADireita(t.Mensagem.at(n - 1), 40);
    return BrancosADireita(texto, 200);
}

// Type 0 means there is no discount, whatever date or amount is left on the title. With another
// type, either a date or an amount above zero is enough, and the answer decides whether segment R
// is written.
bool descontoPreenchidoSantander(int tipo, const QDate &data, rtl::Currency valor)
{
    return tipo != 0 && (DataPositiva(data) || valor > rtl::Currency());
}

// A type outside the list, tchNenhuma included, gives a null string. GerarRegistroTransacao240
// tests for tchNenhuma first and writes no segment Y for it.
QString tipoChavePixSantander(TRADuPIXTipoChave tipo)
{
    switch (tipo) {
    case tchCPF:
        return QStringLiteral("1");
    case tchCNPJ:
        return QStringLiteral("2");
    case tchCelular:
        return QStringLiteral("3");
    case tchEmail:
        return QStringLiteral("4");
    case tchAleatoria:
        return QStringLiteral("5");
    default:
        return QString();
    }
}

// The code and its text are two parallel lists on the title, matched by index. Appending to both
// in one place keeps entry i of one describing entry i of the other.
void registrarMotivoSantander(TRADuTitulo &t, const QString &codigo, const QString &texto)
{
    t.MotivoRejeicaoComando.append(codigo);
    t.DescricaoMotivoRejeicaoComando.append(texto);
}

// Turns the numeric kind of document of the CNAB 400 return into its abbreviation: 02 in the file
// arrives as 2 and gives NP. A number without a case, such as 4 or 9, leaves the kind empty rather
// than stopping the reading.
QString especieRetornoSantander(qint64 codigo)
{
    switch (codigo) {
    case 1:
        return QStringLiteral("DM");
    case 2:
        return QStringLiteral("NP");
    case 3:
        return QStringLiteral("NS");
    case 5:
        return QStringLiteral("RC");
    case 6:
        return QStringLiteral("DS");
    case 7:
        return QStringLiteral("LS");
    case 8:
        return QStringLiteral("BDP");
    case 19:
        return QStringLiteral("BCC");
    default:
        return QString();
    }
}

// Movement codes of segment T the reader fixes itself, and whether it reads
// the reasons; codes of the layout's own table go through CodOcorrenciaToTipo.
struct TMovimento240Santander
{
    // Compared as text with positions 16 and 17 of the line, so the leading zero counts: "02"
    // matches and "2" does not.
    const char *Codigo;
    // When true the type comes from CodOcorrenciaToTipo and the Tipo of the row is not used;
    // changing Tipo in such a row has no effect on what is read.
    bool PelaTabela;
    TRADuTipoOcorrencia Tipo;
    // When false the reason positions are ignored even if the file has something in them.
    bool Motivos;
};

// Each code appears once and the reader stops at the first match, so the order of the rows does
// not matter. A code with no row, such as 15, leaves the title with the occurrence type it was
// created with and registers no reasons.
constexpr TMovimento240Santander kMovimentos240Santander[] = {
    {"02", true, toRetornoRegistroConfirmado, false},
    {"03", false, toRetornoRegistroRecusado, true},
    {"04", false, toRetornoTransferenciaCarteiraEntrada, false},
    {"05", false, toRetornoTransferenciaCarteiraBaixa, false},
    {"06", true, toRetornoLiquidado, true},
    {"09", true, toRetornoBaixaAutomatica, true},
    {"11", true, toRetornoTituloEmSer, false},
    {"12", true, toRetornoAbatimentoConcedido, false},
    {"13", true, toRetornoAbatimentoCancelado, false},
    {"14", true, toRetornoVencimentoAlterado, false},
    {"17", false, toRetornoLiquidadoAposBaixaOuNaoRegistro, true},
    {"19", false, toRetornoRecebimentoInstrucaoProtestar, false},
    {"20", false, toRetornoRecebimentoInstrucaoSustarProtesto, false},
    {"23", false, toRetornoEntradaEmCartorio, false},
    {"24", false, toRetornoRetiradoDeCartorio, false},
    {"25", false, toRetornoBaixaPorProtesto, false},
    {"26", false, toRetornoInstrucaoRejeitada, true},
    {"27", false, toRetornoAlteracaoUsoCedente, false},
    {"28", false, toRetornoDebitoTarifas, false},
    {"29", false, toRetornoOcorrenciasDoSacado, false},
    {"30", false, toRetornoAlteracaoDadosRejeitados, true},
    {"32", false, toRetornoIOFInvalido, false},
    {"51", false, toRetornoTituloDDAReconhecidoPagador, false},
    {"52", false, toRetornoTituloDDANaoReconhecidoPagador, false},
    {"53", false, toRetornoTituloDDARecusadoCIP, false},
};

} // namespace

std::span<const TTabelaCNAB> radubancosantander::Tabelas()
{
    // The span points at a constant that lives as long as the program, so callers may keep it
    // without copying the tables.
    return kTabelasSantander;
}

std::span<const TCampoCNAB> radubancosantander::Tabela(const char *nome)
{
    return TabelaPeloNome(kTabelasSantander, nome);
}

// ------------------------------------------------------------ CNAB 400 remittance

void TRADuBancoSantander::GerarRegistroHeader400(int, QStringList &Remessa)
{
    // The total starts over with each file: this method clears it, GerarRegistroTransacao400 adds
    // each title to it and GerarRegistroTrailler400 writes it. Called in another order, the
    // trailer would carry amounts from another file or miss some.
    ValorTotalTitulos = 0;
    const TRADuCedente &c = Cedente();
    std::array<QString, h4sFontes> v;
    v[h4sTransmissao] = c.CodigoTransmissao;
    v[h4sNome] = c.Nome;
    v[h4sBanco] = numeroSantander(Numero);
    v[h4sData] = dataSantander(Agora().date(), 6);
    Remessa.append(maiusculasSantander(MontarRegistro(kHeader400Santander, v)));
}

// Writes two lines for each title, the detail and then its message record, even when the title has
// no message. The title is changed on the way, because the protest rule leaves its instructions on
// it.
void TRADuBancoSantander::GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    // A portfolio code that is no number becomes 0; the number is needed below to recognise
    // portfolio 5, the one that sends the branch.
    const int carteira = rtl::StrToIntDef(DefinirCodigoCarteira400(Titulo), 0);
    const QString digito = CalcularDigitoVerificador(Titulo);
    const QString comando = TipoOcorrenciaToCodRemessa(Titulo.OcorrenciaOriginal.Tipo);
    const QString especie = DefinirEspecieDoc(Titulo);
    // This has to run before the array is filled: Instrucao1 and Instrucao2 are read from the
    // title further down and must already hold what the rule decided. Read earlier, the line would
    // carry the old instructions next to the new number of days.
    const QString diasProtesto = AplicarInstrucoesProtesto(Titulo);
    const QString tipoSacado = DefinirTipoSacado(Titulo);
    ValorTotalTitulos += Titulo.ValorDocumento().toDouble();

    std::array<QString, d4sFontes> v;
    v[d4sTipoInscricao] = c.TipoInscricao() == pJuridica ? QStringLiteral("02") : QStringLiteral("01");
    v[d4sCNPJCPF] = SomenteDigitos(rtl::Trim(c.CNPJCPF()));
    v[d4sTransmissao] = rtl::Trim(c.CodigoTransmissao);
    v[d4sSeuNumero] = Titulo.SeuNumero;
    // Only the last seven digits fit this format: 000001234567 is sent as 1234567, with the check
    // digit in its own column.
    v[d4sNossoNumero] = Titulo.NossoNumero().right(7);
    v[d4sDigito] = digito;
    v[d4sDataAbatimento] = data6Desde2000Santander(Titulo.DataAbatimento);
    v[d4sCodigoMulta] = Titulo.PercentualMulta > 0 ? QStringLiteral("4") : QStringLiteral("0");
    // The percentage goes with two implied decimals in four positions: a fine of 2.5 becomes 250
    // and fills the field as 0250.
    v[d4sMulta] = centavosSantander(Titulo.PercentualMulta);
    v[d4sDataMulta] = dataSantander(Titulo.DataMulta, 6);
    v[d4sCarteira] = numeroSantander(carteira);
    v[d4sComando] = comando;
    v[d4sNumeroDocumento] = Titulo.NumeroDocumento;
    v[d4sVencimento] = dataSantander(Titulo.Vencimento(), 6);
    v[d4sValor] = centavosSantander(Titulo.ValorDocumento());
    // The branch is sent for portfolio 5 alone, as its digits followed by the check digit: 1234
    // and 5 give 12345. The other portfolios send five zeros.
    v[d4sAgencia] = carteira == 5 ? SomenteDigitos(c.Agencia()) + c.AgenciaDigito : QStringLiteral("00000");
    v[d4sEspecie] = especie;
    v[d4sEmissao] = dataSantander(Titulo.DataDocumento, 6);
    v[d4sInstrucao1] = rtl::Trim(Titulo.Instrucao1);
    v[d4sInstrucao2] = rtl::Trim(Titulo.Instrucao2);
    v[d4sJuros] = centavosSantander(Titulo.ValorMoraJuros);
    v[d4sDataDesconto] = data6Desde2000Santander(Titulo.DataDesconto);
    v[d4sDesconto] = centavosSantander(Titulo.ValorDesconto);
    v[d4sIOF] = centavosSantander(Titulo.ValorIOF);
    v[d4sAbatimento] = centavosSantander(Titulo.ValorAbatimento);
    v[d4sTipoSacado] = tipoSacado;
    v[d4sDocumentoSacado] = SomenteDigitos(Titulo.Sacado->CNPJCPF);
    v[d4sNomeSacado] = Titulo.Sacado->NomeSacado;
    v[d4sEndereco] = Titulo.Sacado->Endereco->Logradouro + QLatin1Char(' ') + Titulo.Sacado->Endereco->Numero;
    v[d4sBairro] = Titulo.Sacado->Endereco->Bairro;
    v[d4sCEP] = SomenteDigitos(Titulo.Sacado->Endereco->CEP);
    v[d4sCidade] = Titulo.Sacado->Endereco->Cidade;
    v[d4sUF] = Titulo.Sacado->Endereco->UF;
    v[d4sAvalista] = Titulo.Sacado->NomeAvalista();
    // The last digit of the account and its check digit go in columns of their own at 384 and 385,
    // the same places from which the return reader takes them.
    v[d4sUltimoDigitoConta] = c.Conta().right(1);
    v[d4sContaDigito] = c.ContaDigito.left(1);
    v[d4sDiasProtesto] = diasProtesto;
    // The header is already in the list, so the size plus one is the number of the line about to
    // be added: the first title gets 2 for its detail and 3 for its message, the second title 4
    // and 5.
    v[d4sSequencia] = numeroSantander(Remessa.size() + 1);
    Remessa.append(maiusculasSantander(MontarRegistro(kDetalhe400Santander, v)));

    std::array<QString, m4sFontes> m;
    m[m4sTransmissao] = c.CodigoTransmissao;
    m[m4sMensagem1] = TextoArquivoRemessa(linhaMensagemSantander(Titulo, 1));
    m[m4sMensagem2] = TextoArquivoRemessa(linhaMensagemSantander(Titulo, 2));
    m[m4sMensagem3] = TextoArquivoRemessa(linhaMensagemSantander(Titulo, 3));
    m[m4sUltimoDigitoConta] = c.Conta().right(1);
    m[m4sContaDigito] = c.ContaDigito.left(1);
    // Counted again after the detail was appended; taking the number before that append would give
    // both lines the same sequence.
    m[m4sSequencia] = numeroSantander(Remessa.size() + 1);
    Remessa.append(maiusculasSantander(MontarRegistro(kMensagem400Santander, m)));
}

void TRADuBancoSantander::GerarRegistroTrailler400(QStringList &Remessa)
{
    // The records are counted in the list: reading the last sequence back
    // out of the text fails on any list that does not end as expected.
    const QString registros = numeroSantander(Remessa.size() + 1);
    std::array<QString, t4sFontes> v;
    v[t4sRegistros] = registros;
    v[t4sTotal] = centavosSantander(ValorTotalTitulos);
    v[t4sSequencia] = registros;
    Remessa.append(maiusculasSantander(MontarRegistro(kTrailer400Santander, v)));
}

// ------------------------------------------------------------ CNAB 240 remittance

QString TRADuBancoSantander::GerarRegistroHeader240(int NumeroRemessa)
{
    // Segment numbers restart here, so this method has to be called before the first title of a
    // file.
    m_segmentos240 = 0;
    const TRADuCedente &c = Cedente();
    std::array<QString, h2sFontes> v;
    v[h2sBanco] = numeroSantander(Numero);
    v[h2sTipoInscricao] = DefinirTipoInscricao();
    v[h2sCNPJCPF] = SomenteDigitos(rtl::Trim(c.CNPJCPF()));
    v[h2sTransmissao] = c.CodigoTransmissao;
    v[h2sNome] = c.Nome;
    v[h2sNomeBanco] = Nome;
    v[h2sData] = dataSantander(Agora().date(), 8);
    v[h2sRemessa] = numeroSantander(NumeroRemessa);
    v[h2sVersaoArquivo] = numeroSantander(LayoutVersaoArquivo);
    v[h2sVersaoLote] = numeroSantander(LayoutVersaoLote);
    // Two records come back as one text, file header first and then batch header, with a break
    // between them and none at the end.
    return MontarRegistro(kHeaderArquivo240Santander, v) + QuebraRegistro() +
           MontarRegistro(kHeaderLote240Santander, v);
}

// Builds the segments of one title and returns them as one text. Command 01 gives P, Q and S, with
// R and Y in between when they have something to say; other commands give P alone. Like the CNAB
// 400 writer it changes the title through AplicarInstrucoesProtesto.
QString TRADuBancoSantander::GerarRegistroTransacao240(TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    const QString comando = TipoOcorrenciaToCodRemessa(Titulo.OcorrenciaOriginal.Tipo);
    // Padded to five characters so that it can be cut into branch and digit below: 123 and 4 give
    // 01234, then 0123 and 4.
    const QString agencia = ZerosAEsquerda(SomenteDigitos(c.Agencia()) + c.AgenciaDigito, 5);
    // Account and digit are joined here and cut again for segment P: 123456789 and 0 give
    // 1234567890, whose first nine characters are the account and whose tenth is the digit.
    const QString conta = SomenteDigitos(c.Conta()).right(9) + SomenteDigitos(c.ContaDigito);

    const QString digito = CalcularDigitoVerificador(Titulo);
    const QString carac = DefinirCaracTitulo(Titulo);
    const QString forma = DefinirFormaCadastramento(Titulo);
    const QString tipoDocumento = DefinirTipoDocumento(Titulo);
    const QString especie = DefinirEspecieDoc(Titulo);
    const QString protesto = AplicarInstrucoesProtesto(Titulo);
    // The code the base class gives is provisional: it is replaced by 3 below when the interest
    // comes to nothing at the precision in use.
    QString codigoJuros = DefinirCodigoMora(Titulo);
    QString dataJuros = QStringLiteral("00000000");
    // The interest counts as zero when it vanishes after rounding to the configured decimals. With
    // two decimals 0.004 becomes 0.4 and rounds to 0, so code 3 goes with a zero date; 0.006
    // becomes 0.6, rounds to 1 and keeps its own code and date.
    if (std::round(Titulo.ValorMoraJuros * std::pow(10.0, CasasDecimaisMoraJuros)) > 0)
        dataJuros = DefinirDataMoraJuros(Titulo, QStringLiteral("ddmmyyyy"));
    else
        codigoJuros = QStringLiteral("3");
    const QString codigoDesconto = DefinirCodigoDesconto(Titulo);
    const QString dataDesconto = DefinirDataDesconto(Titulo, QStringLiteral("ddmmyyyy"));
    // The days run from the due date to DataBaixa: due on the 10th with DataBaixa on the 20th of
    // the same month gives 10. Without a DataBaixa the field is 00.
    const QString diasBaixa =
        DataPositiva(Titulo.DataBaixa)
            ? ZerosAEsquerda(QString::number(Titulo.Vencimento().daysTo(Titulo.DataBaixa)), 2)
            : QStringLiteral("00");
    // Segment Q has one position for the type, so the second character is taken: 02 becomes 2. The
    // CNAB 400 detail uses the whole value.
    const QString tipoSacado = DefinirTipoSacado(Titulo).mid(1, 1);
    const QString tipoAvalista = DefinirTipoSacadoAvalista(Titulo);

    // Every segment takes the next number of the file, whatever the other
    // titles wrote before it; the trailers count the same segments.
    // The records are kept apart and joined once at the end, in one
    // allocation of the exact size.
    std::array<QString, 5> registros;
    // Number of records built so far and next free place in the array. Five places are enough for
    // P, Q, R, Y and S; the index is not checked, so a further segment needs a larger array.
    size_t quantos = 0;
    // Fills the three common sources, numbers the segment and builds it at once. The counter moves
    // here alone, so a segment that is skipped leaves no gap in the sequence and is not counted by
    // the trailers.
    auto adicionar = [&](std::span<const TCampoCNAB> tabela, std::span<QString> v) {
        v[s2sBanco] = numeroSantander(Numero);
        v[s2sSequencia] = numeroSantander(++m_segmentos240);
        v[s2sComando] = comando;
        registros[quantos++] = MontarRegistro(tabela, v);
    };
    auto juntar = [&] {
        QString texto;
        // Room for 240 characters and a two-character line break per record, so the text does not
        // grow while the records are joined.
        texto.reserve(static_cast<qsizetype>(quantos) * (240 + 2));
        // The break goes between records only; the text ends without one, as in the header and the
        // trailer.
        for (size_t i = 0; i < quantos; ++i) {
            if (i > 0)
                texto += QuebraRegistro();
            texto += registros[i];
        }
        return texto;
    };

    std::array<QString, spsFontes> p;
    p[spsAgencia] = agencia.left(4);
    p[spsAgenciaDigito] = agencia.mid(4, 1);
    p[spsConta] = conta.left(9);
    p[spsContaDigito] = conta.mid(9, 1);
    // The 12 digits and the check digit together fill the 13 positions of the field.
    p[spsNossoNumero] = Titulo.NossoNumero() + digito;
    p[spsCaracTitulo] = carac;
    p[spsFormaCadastramento] = forma;
    p[spsTipoDocumento] = tipoDocumento;
    p[spsNumeroDocumento] = Titulo.NumeroDocumento;
    p[spsVencimento] = dataSantander(Titulo.Vencimento(), 8);
    p[spsValor] = centavosSantander(Titulo.ValorDocumento());
    p[spsEspecie] = especie;
    p[spsAceite] = Titulo.Aceite == atSim ? QStringLiteral("A") : QStringLiteral("N");
    p[spsEmissao] = dataSantander(Titulo.DataDocumento, 8);
    p[spsCodigoJuros] = codigoJuros;
    p[spsDataJuros] = dataJuros;
    // Code 2 is formatted by the base class for the 15 positions of the field, the other codes go
    // in cents. The test uses the code after the correction above, so interest that rounded to
    // zero takes the second path.
    p[spsJuros] = codigoJuros == QLatin1String("2") ? FormatarMoraJurosRemessa(15, Titulo)
                                                    : centavosSantander(Titulo.ValorMoraJuros);
    p[spsCodigoDesconto] = codigoDesconto;
    p[spsDataDesconto] = dataDesconto;
    p[spsDesconto] = centavosSantander(Titulo.ValorDesconto);
    p[spsIOF] = centavosSantander(Titulo.ValorIOF);
    p[spsAbatimento] = centavosSantander(Titulo.ValorAbatimento);
    p[spsSeuNumero] = Titulo.SeuNumero;
    p[spsProtesto] = protesto;
    p[spsDiasBaixa] = diasBaixa;
    adicionar(kSegmentoPSantander, p);
    // Only command 01 sends the payer, messages and PIX data. The others end here with one
    // segment, and the counter has moved by one.
    if (comando != QLatin1String("01"))
        return juntar();

    const TRADuSacado &s = *Titulo.Sacado;
    std::array<QString, sqsFontes> q;
    // Stripped to digits before it is split: 01310-100 becomes 01310100, then 01310 and 100.
    const QString cep = SomenteDigitos(s.Endereco->CEP);
    q[sqsTipoSacado] = tipoSacado;
    q[sqsDocumento] = SomenteDigitos(rtl::Trim(s.CNPJCPF));
    q[sqsNome] = rtl::Trim(s.NomeSacado);
    q[sqsEndereco] = s.Endereco->Logradouro + QLatin1Char(' ') + s.Endereco->Numero + QLatin1Char(' ') + s.Endereco->Complemento;
    q[sqsBairro] = rtl::Trim(s.Endereco->Bairro);
    q[sqsCEP] = cep.left(5);
    q[sqsSufixoCEP] = cep.mid(5, 3);
    q[sqsCidade] = rtl::Trim(s.Endereco->Cidade);
    q[sqsUF] = s.Endereco->UF;
    q[sqsTipoAvalista] = tipoAvalista;
    q[sqsDocumentoAvalista] = s.SacadoAvalista->CNPJCPF;
    q[sqsNomeAvalista] = s.SacadoAvalista->NomeAvalista;
    adicionar(kSegmentoQSantander, q);

    // Segment R carries the second and third discounts, the fine and the
    // first two message lines: it goes whenever any of them is there.
    const bool multa = Titulo.PercentualMulta > 0;
    const bool desconto2 =
        descontoPreenchidoSantander(Titulo.Emissao->TipoDesconto2, Titulo.Emissao->DataDesconto2, Titulo.Emissao->ValorDesconto2);
    const bool desconto3 =
        descontoPreenchidoSantander(Titulo.Emissao->TipoDesconto3, Titulo.Emissao->DataDesconto3, Titulo.Emissao->ValorDesconto3);
    const QString mensagemR = mensagemSegmentoRSantander(Titulo);
    // The message is trimmed for the test because it is 80 blanks when the title has none; tested
    // as it is, it would make segment R go out for every title.
    if (multa || desconto2 || desconto3 || !rtl::Trim(mensagemR).isEmpty()) {
        std::array<QString, srsFontes> r;
        // Writes one discount into the three sources given. Date and amount are tested separately,
        // since either one is enough to send the segment: a discount with an amount but no date
        // leaves the date source empty.
        auto desconto = [&](int tipo, const QDate &data, rtl::Currency valor, int fTipo, int fData,
                            int fValor) {
            r[static_cast<size_t>(fTipo)] = TipoDescontoToString(tipo);
            if (tipo != 0 && DataPositiva(data))
                r[static_cast<size_t>(fData)] = dataSantander(data, 8);
            if (tipo != 0 && valor > rtl::Currency())
                r[static_cast<size_t>(fValor)] = centavosSantander(valor);
        };
        desconto(Titulo.Emissao->TipoDesconto2, Titulo.Emissao->DataDesconto2, Titulo.Emissao->ValorDesconto2, srsTipoDesconto2,
                 srsDataDesconto2, srsDesconto2);
        desconto(Titulo.Emissao->TipoDesconto3, Titulo.Emissao->DataDesconto3, Titulo.Emissao->ValorDesconto3, srsTipoDesconto3,
                 srsDataDesconto3, srsDesconto3);
        // PercentualMulta carries both kinds of fine, and this code tells them apart: 1 for a
        // fixed amount, 2 otherwise. When the segment goes out only for a discount or a message,
        // code 2 is accompanied by a zero date and no amount.
        r[srsCodigoMulta] = multa && Titulo.MultaValorFixo ? QStringLiteral("1") : QStringLiteral("2");
        r[srsDataMulta] = multa ? dataSantander(Titulo.DataMulta, 8) : QStringLiteral("00000000");
        r[srsMulta] = multa ? centavosSantander(Titulo.PercentualMulta) : QString();
        r[srsMensagem] = mensagemR;
        adicionar(kSegmentoRSantander, r);
    }

    // The key belongs to the beneficiary, not to the title, so with a key configured each title
    // sent with command 01 gets a segment Y. Only the transaction id comes from the title.
    if (c.PIX.TipoChavePIX != tchNenhuma) {
        std::array<QString, sysFontes> y;
        y[sysTipoChave] = tipoChavePixSantander(c.PIX.TipoChavePIX);
        y[sysChave] = c.PIX.Chave;
        y[sysTxId] = Titulo.QrCode().TxId;
        adicionar(kSegmentoYSantander, y);
    }

    // Segment S goes even without message lines from the third on, filled with blanks, so a title
    // with command 01 takes at least three segments: P, Q and S.
    std::array<QString, sssFontes> s2;
    s2[sssMensagens] = mensagemSegmentoSSantander(Titulo);
    adicionar(kSegmentoSSantander, s2);
    return juntar();
}

// The number of entries received is ignored: the counts come from m_segmentos240, which follows
// the segments really written. One call closes the file, because the counters are cleared when it
// returns.
QString TRADuBancoSantander::GerarRegistroTrailler240(int)
{
    // The counters start over whether or not the trailers are built.
    struct Zerar
    {
        TRADuBancoSantander &b;
        // Runs after the returned text has been built, so the counts below are read before they
        // are cleared; it also runs if building a record throws.
        ~Zerar()
        {
            b.m_segmentos240 = 0;
            b.QtdRegsLote = 0;
            b.QtdTitulosLote = 0;
            b.ValorTotalTitulos = 0;
        }
    } zerar{*this};

    std::array<QString, t2sFontes> v;
    v[t2sBanco] = numeroSantander(Numero);
    // The batch counts its own header and trailer besides the segments, and the file adds its
    // header and trailer to that. One title with P, Q and S has 3 segments, which gives 5 for the
    // batch and 7 for the file.
    v[t2sRegistrosLote] = numeroSantander(m_segmentos240 + 2);
    v[t2sRegistrosArquivo] = numeroSantander(m_segmentos240 + 4);
    return MontarRegistro(kTrailerLote240Santander, v) + QuebraRegistro() +
           MontarRegistro(kTrailerArquivo240Santander, v);
}

// ---------------------------------------------------------------- return files

void TRADuBancoSantander::LerRetorno400(const QStringList &Retorno)
{
    TRADuBoleto *boleto = Boleto();
    std::array<QString, hr4Fontes> h;
    // value(0) gives an empty line for an empty list, where at(0) would be out of range; the bank
    // then reads as -1 and the file is refused below.
    LerRegistro(kHeaderRetorno400Santander, Retorno.value(0), h);
    const qint64 banco = Inteiro(h[hr4Banco], -1);
    // A file of one line has no title line to read the beneficiary from: it
    // is not a return file of this bank either.
    if ((banco != Numero && banco != 353) || Retorno.size() < 2)
        RecusarRetornoDeOutroBanco();

    const QString nome = rtl::Trim(h[hr4Nome]);
    const QString codigo = h[hr4Codigo];
    // The header's date and number are only kept on the component: one that
    // is no number reads as no date and 0, and the titles are still read.
    const QDate data = Data(h[hr4Data]);
    const int numero = static_cast<int>(Inteiro(h[hr4Numero]));

    std::array<QString, dr4Fontes> d;
    // The beneficiary's branch, account and registration number are taken from the first line
    // after the header, which the size test above guarantees to exist. The same line is read again
    // as a title when the file is walked.
    LerRegistro(kDetalheRetorno400Santander, Retorno.at(1), d);
    const QString agencia = rtl::Trim(d[dr4Agencia]);
    // Eight positions and the last digit from the end of the line make up the account: 01234567
    // and 8 give 012345678, then filled with zeros to TamanhoConta.
    const QString conta =
        ZerosAEsquerda(SomenteDigitos(rtl::Trim(d[dr4Conta]) + d[dr4UltimoDigitoConta]), TamanhoConta);
    const QString contaDigito = d[dr4ContaDigito];
    const qint64 tipoInscricao = Inteiro(d[dr4TipoInscricao]);
    // The field has 14 digits, the length of a CNPJ. For type 1 the first three are dropped and
    // the 11 digits of the CPF remain.
    QString cnpjCpf = tipoInscricao == 1 ? d[dr4CNPJCPF].mid(3) : d[dr4CNPJCPF];
    // mid gives a null string when the text is too short; it is turned into an empty one so that
    // the calls below do not receive null.
    if (cnpjCpf.isNull())
        cnpjCpf = QLatin1String("");

    // An invalid time with a valid date becomes midnight, so the value holds just the day of the
    // header.
    boleto->DataCreditoLanc = QDateTime(data, QTime());
    boleto->NumeroArquivo = numero;
    // Has to come before the assignments that follow: afterwards the beneficiary holds the file's
    // own data and there would be nothing left to compare the file with.
    ValidarDadosRetorno(agencia, conta, false, cnpjCpf);

    TRADuCedente &cedente = boleto->Cedente();
    cedente.Nome = nome;
    cedente.setCNPJCPF(cnpjCpf);
    cedente.setAgencia(agencia);
    // The detail table reads no digit for the branch, so a fixed 0 replaces the one that was
    // configured.
    cedente.AgenciaDigito = QStringLiteral("0");
    cedente.setConta(conta);
    cedente.ContaDigito = contaDigito;
    cedente.CodigoCedente = codigo;
    boleto->DataArquivo = QDateTime(data, QTime());
    cedente.setTipoInscricao(tipoInscricao == 1 ? pFisica : pJuridica);

    // Earlier titles are dropped only at this point, after the bank test and the validation, so a
    // file refused by the bank test leaves the list as it was.
    boleto->ListadeBoletos().Clear();
    TPercurso400 percurso;
    // Called for a detail line: reads it, creates the title in the component's list and returns
    // its address. The array d is reused between calls, so what a title needs has to be copied
    // into it before the next line is read.
    percurso.Detalhe = [&](const QString &linha, int) {
        LerRegistro(kDetalheRetorno400Santander, linha, d);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = d[dr4SeuNumero];
        t.setNossoNumero(d[dr4NossoNumero]);
        t.setCarteira(d[dr4Carteira]);
        // Set before the reasons are read, because the text of a reason depends on the type of
        // occurrence.
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(Inteiro(d[dr4Ocorrencia])));
        t.DataOcorrencia = Data(d[dr4DataOcorrencia]);
        t.NumeroDocumento = d[dr4NumeroDocumento];

        if (Inteiro(d[dr4QuantidadeMotivos]) > 0) {
            // Three codes of three characters each: "001025" followed by blanks registers 001 and
            // 025 and skips the third. The count in the line only says whether to look; it does
            // not limit the loop.
            for (int i = 0; i < 3; ++i) {
                const QString motivo = d[dr4Motivos].mid(i * 3, 3);
                if (motivo.isEmpty() || motivo == QLatin1String("   "))
                    continue;
                registrarMotivoSantander(t, motivo,
                                         CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo,
                                                                      static_cast<int>(Inteiro(motivo))));
            }
        }

        // An empty or unreadable due date is not written to the title, which keeps the value it
        // was created with.
        const QDate vencimento = Data(d[dr4Vencimento]);
        if (vencimento.isValid())
            t.setVencimento(vencimento);
        t.setValorDocumento(Valor(d[dr4Valor]));
        t.EspecieDoc = especieRetornoSantander(Inteiro(d[dr4Especie]));
        t.ValorDespesaCobranca = Valor(d[dr4Despesa]);
        t.ValorOutrasDespesas = Valor(d[dr4OutrasDespesas]);
        // Interest comes in two fields the bank adds up.
        t.ValorMoraJuros = (Valor(d[dr4Juros]) + Valor(d[dr4JurosAdicional])).toDouble();
        t.ValorIOF = Valor(d[dr4IOF]);
        t.ValorAbatimento = Valor(d[dr4Abatimento]);
        t.ValorDesconto = Valor(d[dr4Desconto]);
        t.ValorRecebido = Valor(d[dr4Recebido]);
        t.ValorOutrosCreditos = Valor(d[dr4OutrosCreditos]);
        // Only an N means not accepted; a blank or another letter counts as accepted.
        t.Aceite = d[dr4Aceite] == QLatin1String("N") ? atNao : atSim;
        // Read before the zero test, so that a date that is no number is refused.
        const QDate credito = Data(d[dr4DataCredito]);
        // A field of zeros means no credit yet, and the title's DataCredito is left untouched.
        if (Inteiro(d[dr4DataCredito]) != 0)
            t.DataCredito = credito;
        t.Sacado->NomeSacado = d[dr4NomeSacado];
        return &t;
    };
    // The walk comes last: the callback uses local variables by reference, so it has to run while
    // this method is still active.
    PercorrerRetorno400(Retorno, percurso);
}

void TRADuBancoSantander::LerRetorno240(const QStringList &Retorno)
{
    TRADuBoleto *boleto = Boleto();
    std::array<QString, hr2Fontes> h;
    LerRegistro(kHeaderRetorno240Santander, Retorno.value(0), h);
    // Only the configured number is accepted here, while the CNAB 400 reader also takes 353. A
    // header that is no number reads as -1 and is refused as well, before anything on the
    // component changes.
    if (Inteiro(h[hr2Banco], -1) != Numero)
        throw ERADuBoletoException(boleto->NomeArqRetorno +
                                   QStringLiteral("não é um arquivo de retorno do banco\r\n") + Nome);

    const qint64 tipoInscricao = Inteiro(h[hr2TipoInscricao]);
    // Same cut as in CNAB 400: the column has 14 digits, and for type 1 the last 11 are the CPF.
    QString cnpjCpf = tipoInscricao == 1 ? h[hr2CNPJCPF].mid(3) : h[hr2CNPJCPF];
    if (cnpjCpf.isNull())
        cnpjCpf = QLatin1String("");
    // The account is filled with zeros to 11 digits before it is compared and stored: 123456789
    // becomes 00123456789.
    const QString conta = ZerosAEsquerda(SomenteDigitos(h[hr2Conta]), 11);
    ValidarDadosRetorno(h[hr2Agencia], conta, false, cnpjCpf);

    TRADuCedente &cedente = boleto->Cedente();
    cedente.Nome = h[hr2Nome];
    cedente.CodigoCedente = h[hr2Codigo];
    cedente.setCNPJCPF(cnpjCpf);
    cedente.setAgencia(h[hr2Agencia]);
    cedente.AgenciaDigito = h[hr2AgenciaDigito];
    cedente.setConta(conta);
    cedente.ContaDigito = h[hr2ContaDigito];
    cedente.setTipoInscricao(tipoInscricao == 1 ? pFisica : pJuridica);

    boleto->ListadeBoletos().Clear();
    // As in CNAB 400: no date and 0 for a header field that is no number.
    boleto->DataArquivo = QDateTime(Data(h[hr2Data]), QTime());
    boleto->NumeroArquivo = static_cast<int>(Inteiro(h[hr2Numero]));

    // One array per kind of segment, shared by all lines of the file and refilled by each reading.
    std::array<QString, tr2Fontes> t2;
    std::array<QString, ur2Fontes> u2;
    std::array<QString, yr2Fontes> y2;
    TPercurso240 percurso;
    // Segment T opens a title: it creates it in the list and returns it, and the other callback
    // receives a title to complete with the segments that follow.
    percurso.SegmentoT = [&](const QString &linha, int) {
        // Reading the number with its digit raises the maximum; after every
        // line it is 12 again.
        const TTamanhoNossoNumeroAoFim maximo(*this, 12);
        LerRegistro(kSegmentoTRetorno240Santander, linha, t2);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        // Taken from the whole line by the bank's own extraction instead of from the table's
        // source, so that the position rule stays in one method.
        t.setNossoNumero(ExtrairNossoNumeroRetorno(linha));
        t.setCarteira(t2[tr2Carteira]);
        t.NumeroDocumento = t2[tr2NumeroDocumento];
        const QDate vencimento = Data(t2[tr2Vencimento]);
        if (vencimento.isValid())
            t.setVencimento(vencimento);
        t.setValorDocumento(Valor(t2[tr2Valor]));
        t.SeuNumero = t2[tr2SeuNumero];
        t.Sacado->Pessoa = t2[tr2Pessoa] == QLatin1String("1") ? pFisica : pJuridica;
        // For a person the first four of the 15 digits are dropped, which leaves the 11 of the
        // CPF; the CNAB 400 header data drop three because that field has 14.
        t.Sacado->CNPJCPF =
            rtl::Trim(t.Sacado->Pessoa == pFisica ? t2[tr2Documento].mid(4) : t2[tr2Documento]);
        t.Sacado->NomeSacado = rtl::Trim(t2[tr2NomeSacado]);
        t.ValorDespesaCobranca = Valor(t2[tr2Despesa]);

        for (const TMovimento240Santander &m : kMovimentos240Santander) {
            if (t2[tr2Movimento] != QLatin1String(m.Codigo))
                continue;
            // The type is stored before the reasons below, which are described according to it.
            t.OcorrenciaOriginal.Tipo =
                m.PelaTabela ? CodOcorrenciaToTipo(static_cast<int>(Inteiro(t2[tr2Movimento]))) : m.Tipo;
            if (m.Motivos)
                for (int i = 0; i < 5; ++i) {
                    // Ten positions hold five codes of two digits: 0102000000 registers 01 and 02,
                    // and the pairs that read as 0 are passed over.
                    const QString motivo = t2[tr2Motivos].mid(i * 2, 2);
                    const qint64 codigo = Inteiro(motivo);
                    if (codigo > 0)
                        registrarMotivoSantander(t, motivo,
                                                 CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo,
                                                                              static_cast<int>(codigo)));
                }
            break;
        }
        return &t;
    };
    // Completes the title received with what segments U and Y bring; other letters fall through
    // and change nothing.
    percurso.Segmento = [&](QChar segmento, const QString &linha, int, TRADuTitulo &t) {
        const TTamanhoNossoNumeroAoFim maximo(*this, 12);
        if (segmento == QLatin1Char('U')) {
            LerRegistro(kSegmentoURetorno240Santander, linha, u2);
            // Segment U has one interest field, so unlike CNAB 400 there is no sum here.
            t.ValorMoraJuros = Valor(u2[ur2Juros]).toDouble();
            t.ValorDesconto = Valor(u2[ur2Desconto]);
            t.ValorAbatimento = Valor(u2[ur2Abatimento]);
            t.ValorIOF = Valor(u2[ur2IOF]);
            t.ValorPago = Valor(u2[ur2Pago]);
            t.ValorRecebido = Valor(u2[ur2Recebido]);
            t.ValorOutrasDespesas = Valor(u2[ur2OutrasDespesas]);
            t.ValorOutrosCreditos = Valor(u2[ur2OutrosCreditos]);
            t.DataOcorrencia = Data(u2[ur2DataOcorrencia]);
            t.DataCredito = Data(u2[ur2DataCredito]);
        } else if (segmento == QLatin1Char('Y')) {
            LerRegistro(kSegmentoYRetorno240Santander, linha, y2);
            const QString url = rtl::Trim(y2[yr2Url]);
            const QString txId = rtl::Trim(y2[yr2TxId]);
            // The QR code is built only for identification 03 with both address and id present. A
            // Y segment of another kind, or one with either column blank, leaves the title's QR
            // code alone.
            if (y2[yr2Identificacao] == QLatin1String("03") && !url.isEmpty() && !txId.isEmpty())
                t.QrCode().GerarQRCodeDinamico(url, txId, t);
        }
    };
    // Both callbacks have to be set before the walk starts, and they use this method's arrays by
    // reference while it runs.
    PercorrerRetorno240(Retorno, percurso);
}
