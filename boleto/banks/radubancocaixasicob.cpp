/*
 * Writes remittances and reads return files for Caixa's SICOB collection, in CNAB 240 and CNAB
 * 400. Constant tables give the position, size and source index of the fields; the writers fill an
 * array of texts by that index for MontarRegistro, and the readers get one back from LerRegistro.
 * A remittance must be asked for as header, titles in list order, then trailer: QtdTitulosLote
 * carries the position between the CNAB 240 calls, and the length of the list numbers the CNAB 400
 * records. The readers check the headers before they clear the title list and create titles from
 * the details.
 */
#include "radubancocaixasicob.h"
#include "radubancocaixa.h"
#include "raduboleto_retorno_campos.h"

#include "raduboleto.h"
#include "raduboleto_comandos.h"
#include "raduboleto_febraban.h"

#include "framework/vx_string.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"

#include <algorithm>
#include <array>

using namespace cnab;

namespace {

// The occurrences stand with Caixa's (radubancocaixa::OcorrenciasSicob).

// ------------------------------------------------------------ reasons

constexpr TRADuTipoOcorrencia kTiposRejeicaoSicob[] = {
    toRetornoAlteracaoOutrosDadosRejeitada, toRetornoInstrucaoRejeitada, toRetornoRegistroConfirmado,
    toRetornoRegistroRecusado};
// The codes have gaps, such as 17 to 19; for a missing one CodMotivoRejeicaoToDescricao gives an
// empty text. Each description repeats its code, so it can be shown alone. Reason 60 spans three
// lines, with its own line breaks.
constexpr TMotivoCNAB kMotivosRejeicaoSicob[] = {
    {"01", "01-Código do banco inválido"},
    {"02", "02-Código do registro inválido."},
    {"03", "03-Código do segmento inválido."},
    {"04", "04-Transferência de Carteira/Entrada."},
    {"05", "05-Código de movimento inválido."},
    {"06", "06-Tipo/número de inscrição do cedente inválido."},
    {"07", "07-Agência/Conta/DV inválido."},
    {"08", "08-Nosso número inválido."},
    {"09", "09-Nosso número duplicado."},
    {"10", "10-Carteira inválida."},
    {"11", "11-Forma de cadastramento do título inválido."},
    {"12", "12-Tipo de documento inválido."},
    {"13", "13-Identificação da emissão do bloqueto inválida."},
    {"14", "14-Identificação da distribuição do bloqueto inválida."},
    {"15", "15-Características da cobrança incompatíveis."},
    {"16", "16-Data de vencimento inválida."},
    {"20", "20-Valor do título inválido."},
    {"21", "21-Espécie do título inválida."},
    {"23", "23-Aceite inválido."},
    {"24", "24-Data da emissão inválida."},
    {"26", "26-Código de juros de mora inválido."},
    {"27", "27-Valor/Taxa de juros de mora inválido."},
    {"28", "28-Código do desconto inválido."},
    {"29", "29-Valor do desconto maior ou igual ao valor do título."},
    {"30", "30-Desconto a conceder não confere."},
    {"32", "32-Valor do IOF inválido."},
    {"33", "33-Valor do abatimento inválido."},
    {"37", "37-Código para protesto inválido."},
    {"38", "38-Prazo para protesto inválido."},
    {"40", "40-Título com ordem de protesto emitida."},
    {"42", "42-Código para baixa/devolução inválido."},
    {"43", "43-Prazo para baixa/devolução inválido."},
    {"44", "44-Código da moeda inválido."},
    {"45", "45-Nome do sacado não informado."},
    {"46", "46-Tipo/número de inscrição do sacado inválido."},
    {"47", "47-Endereço do sacado não informado."},
    {"48", "48-CEP inválido."},
    {"49", "49-CEP sem praça de cobrança (não localizado)."},
    {"52", "52-Unidade da federação inválida."},
    {"53", "53-Tipo/número de inscrição do sacador/avalista inválido."},
    {"57", "57-Código da multa inválido."},
    {"58", "58-Data da multa inválida."},
    {"59", "59-Valor/Percentual da multa inválido."},
    {"60", "60-Movimento para título não cadastrado. Erro genérico para as situações:\r\n"
           "“Cedente não cadastrado” ou\r\n"
           "“Agência Cedente não cadastrada ou desativada”."},
    {"61", "61-Agência cobradora inválida."},
    {"62", "62-Tipo de impressão inválido."},
    {"63", "63-Entrada para título já cadastrado."},
    {"68", "68-Movimentação inválida para o título."},
    {"69", "69-Alteração de dados inválida."},
    {"70", "70-Apelido do cliente não cadastrado."},
    {"71", "71-Erro na composição do arquivo."},
    {"72", "72-Lote de serviço inválido."},
    {"73", "73-Código do cedente inválido."},
    {"74", "74-Cedente não pertence a cobrança eletrônica/apelido não confere com cedente."},
    {"75", "75-Nome da empresa inválido."},
    {"76", "76-Nome do banco inválido."},
    {"77", "77-Código da remessa inválido"},
    {"78", "78-Data/Hora de geração do arquivo inválida."},
    {"79", "79-Número seqüencial do arquivo inválido."},
    {"80", "80-Número da versão do Layout do arquivo/lote inválido."},
    {"81", "81-Literal ‘REMESSA-TESTE’ válida somente para fase de testes."},
    {"82", "82-Literal ‘REMESSA-TESTE’ obrigatório para fase de testes."},
    {"83", "83-Tipo/número de inscrição da empresa inválido."},
    {"84", "84-Tipo de operação inválido."},
    {"85", "85-Tipo de serviço inválido."},
    {"86", "86-Forma de lançamento inválido."},
    {"87", "87-Número da remessa inválido."},
    {"88", "88-Número da remessa menor/igual que da remessa anterior."},
    {"89", "89-Lote de serviço divergente."},
    {"90", "90-Número seqüencial do registro inválido."},
    {"91", "91-Erro na seqüência de segmento do registro detalhe."},
    {"92", "92-Código de movimento divergente entre grupo de segmentos."},
    {"93", "93-Quantidade de registros no lote inválido."},
    {"94", "94-Quantidade de registros no lote divergente."},
    {"95", "95-Quantidade de lotes do arquivo inválido."},
    {"96", "96-Quantidade de lotes no arquivo divergente."},
    {"97", "97-Quantidade de registros no arquivo inválido."},
    {"98", "98-Quantidade de registros no arquivo divergente."},
};

// For these types the reason code names a channel, not a rejection, hence a table of its own.
constexpr TRADuTipoOcorrencia kTiposCanalSicob[] = {toRetornoBaixado, toRetornoLiquidado,
                                                    toRetornoLiquidadoAposBaixaOuNaoRegistro};

constexpr TRADuTipoOcorrencia kTiposTarifaSicob[] = {toRetornoDebitoTarifas};
// The occurrence type picks the group and the code is looked up within it. Code 8 on a refused
// registration is "08-Nosso número inválido."; on a settlement it is looked up among the channels
// instead.
constexpr TGrupoMotivosCNAB kMotivosSicob[] = {
    {kTiposRejeicaoSicob, kMotivosRejeicaoSicob},
    {kTiposCanalSicob, TTabelaTextos{"caixasicob", "MotivosCanal"}},
    {kTiposTarifaSicob, kMotivosTarifaBaseFebraban240},
};

// ------------------------------------------------------------ remittance records

// File and batch headers of CNAB 240 share their sources.
enum Header240Sicob {
    // The names are indexes into the array of texts. sh2Fontes must stay last, since it gives the
    // size of that array. InicioHeaderArquivo240 and InscricaoHeaderLote240 get their two sources
    // by name.
    sh2TipoInscricao,
    sh2CNPJCPF,
    // The agency is sent twice: here its last four characters, in sh2Agencia the whole of it in
    // five positions.
    sh2Agencia4,
    sh2Codigo,
    // Three check digits over different texts: this one over agency and code, sh2DigitoSemAgencia
    // over the code alone, and sh2DigitoAgenciaConta over the whole agency and the account.
    sh2DigitoComAgencia,
    sh2Agencia,
    sh2AgenciaDigito,
    sh2Conta,
    sh2DigitoSemAgencia,
    sh2DigitoAgenciaConta,
    sh2Nome,
    sh2Data,
    sh2Hora,
    sh2Remessa,
    sh2Ambiente,
    sh2Fontes
};

// CodigoCedenteAgencia gives exactly the 11 characters of the field at 37. The bank name literal
// is padded with blanks to 40 and so reaches 142, just before the "1" that marks a remittance;
// return files have "2" there.
constexpr auto kHeaderArquivo240Sicob =
    Juntar(std::array{Fixo(1, 3, "104")}, InicioHeaderArquivo240(sh2TipoInscricao, sh2CNPJCPF),
           std::array{Num(33, 4, sh2Agencia4),
                      Exato(37, 11, sh2Codigo),
                      Exato(48, 1, sh2DigitoComAgencia),
                      Brancos(49, 4),
                      Num(53, 5, sh2Agencia),
                      Num(58, 1, sh2AgenciaDigito),
                      Num(59, 12, sh2Conta),
                      Exato(71, 1, sh2DigitoSemAgencia),
                      Exato(72, 1, sh2DigitoAgenciaConta),
                      Txt(73, 30, sh2Nome),
                      Fixo(103, 40, "CAIXA ECONOMICA FEDERAL                 "),
                      Fixo(143, 1, "1"),
                      Exato(144, 8, sh2Data),
                      Exato(152, 6, sh2Hora),
                      Num(158, 6, sh2Remessa),
                      Fixo(164, 3, "030"),
                      Fixo(167, 5, "00000"),
                      Brancos(172, 20),
                      Txt(192, 20, sh2Ambiente),
                      Brancos(212, 29)});
static_assert(RegistroValido(kHeaderArquivo240Sicob, 240, sh2Fontes));

// Filled from the same array as the file header. The agency and account block sits one position
// further right here (34 against 33), and the remittance number has eight positions instead of
// six.
constexpr auto kHeaderLote240Sicob = Juntar(
    std::array{Fixo(1, 3, "104")}, kInicioHeaderLote240, std::array{Fixo(12, 2, "00"), Fixo(14, 3, "020")},
    InscricaoHeaderLote240(sh2TipoInscricao, sh2CNPJCPF),
    std::array{Num(34, 4, sh2Agencia4), Exato(38, 11, sh2Codigo), Exato(49, 1, sh2DigitoComAgencia),
               Brancos(50, 4), Num(54, 5, sh2Agencia), Num(59, 1, sh2AgenciaDigito), Num(60, 12, sh2Conta),
               Exato(72, 1, sh2DigitoSemAgencia), Exato(73, 1, sh2DigitoAgenciaConta), Txt(74, 30, sh2Nome),
               Brancos(104, 80), Num(184, 8, sh2Remessa), Exato(192, 8, sh2Data), Fixo(200, 8, "00000000"),
               Brancos(208, 33)});
static_assert(RegistroValido(kHeaderLote240Sicob, 240, sh2Fontes));

enum SegmentoP240Sicob {
    // The order of this enum matters in two runs, marked below, where a table function gets only
    // the first source and counts on from it. Elsewhere the table names its source and the order
    // is free.
    sp2Sequencia,
    sp2Movimento,
    sp2Agencia,
    sp2AgenciaDigito,
    sp2Conta,
    sp2DigitoSemAgencia,
    sp2DigitoAgenciaConta,
    // Number and check digit together: ten characters and one make the 11 positions at 47.
    sp2NossoNumero,
    sp2Emissao,
    sp2NumeroDocumento,
    sp2Vencimento,
    sp2Valor,
    sp2Especie,
    // First of five sources that AceiteJurosSegmentoP240 takes in a row for positions 109 to 141:
    // acceptance, document date, and the code, date and amount of the interest. Another name put
    // between them would shift the rest.
    sp2Aceite,
    sp2DataDocumento,
    sp2CodigoJuros,
    sp2DataJuros,
    sp2Juros,
    sp2CodigoDesconto,
    // First of six sources that DescontoProtestoSegmentoP240 takes in a row for positions 143 to
    // 221, up to the protest code. Keep them together and in this order.
    sp2DataDesconto,
    sp2Desconto,
    sp2IOF,
    sp2Abatimento,
    sp2SeuNumero,
    sp2CodigoProtesto,
    sp2DiasProtesto,
    sp2CodigoBaixa,
    sp2DiasBaixa,
    sp2Fontes
};

// The pieces must meet exactly: the species ends at 108 and the acceptance block starts at 109;
// the discount code is at 142, and the discount block ends at 221, before the protest days at 222.
constexpr auto kSegmentoP240Sicob = Juntar(
    InicioSegmento240("104", "P", sp2Sequencia, sp2Movimento),
    std::array{Num(18, 5, sp2Agencia), Num(23, 1, sp2AgenciaDigito), Num(24, 12, sp2Conta),
               Exato(36, 1, sp2DigitoSemAgencia), Exato(37, 1, sp2DigitoAgenciaConta), Brancos(38, 9),
               Num(47, 11, sp2NossoNumero), Fixo(58, 3, "112"), Exato(61, 2, sp2Emissao),
               Txt(63, 11, sp2NumeroDocumento), Brancos(74, 4), Exato(78, 8, sp2Vencimento),
               Num(86, 15, sp2Valor), Fixo(101, 5, "00000"), Fixo(106, 1, "0"), Txt(107, 2, sp2Especie)},
    AceiteJurosSegmentoP240(sp2Aceite), std::array{Exato(142, 1, sp2CodigoDesconto)},
    DescontoProtestoSegmentoP240(sp2DataDesconto),
    std::array{Num(222, 2, sp2DiasProtesto), Exato(224, 1, sp2CodigoBaixa), Num(225, 3, sp2DiasBaixa),
               Fixo(228, 2, "09"), Brancos(230, 11)});
static_assert(RegistroValido(kSegmentoP240Sicob, 240, sp2Fontes));

enum SegmentoQ240Sicob {
    sq2Sequencia,
    sq2Movimento,
    // First of the eight payer sources that PagadorSegmentoQ240 counts from here, up to the state.
    // The three of the guarantor follow in the same way from sq2TipoAvalista.
    sq2TipoSacado,
    sq2Documento,
    sq2Nome,
    sq2Endereco,
    sq2Bairro,
    sq2CEP,
    sq2Cidade,
    sq2UF,
    sq2TipoAvalista,
    sq2DocumentoAvalista,
    sq2NomeAvalista,
    sq2Fontes
};

constexpr auto kSegmentoQ240Sicob =
    Juntar(InicioSegmento240("104", "Q", sq2Sequencia, sq2Movimento), PagadorSegmentoQ240(sq2TipoSacado),
           AvalistaSegmentoQ240(sq2TipoAvalista), std::array{Brancos(210, 31)});
static_assert(RegistroValido(kSegmentoQ240Sicob, 240, sq2Fontes));

enum SegmentoR240Sicob { sr2Sequencia, sr2Movimento, sr2CodigoMulta, sr2DataMulta, sr2Multa, sr2Fontes };

// The date and amount of the fine follow its code without a gap: 66+1=67, 67+8=75. The amount
// carries a percentage, as the code "2" written by GerarRegistroTransacao240 goes with
// PercentualMulta.
constexpr auto kSegmentoR240Sicob =
    Juntar(InicioSegmento240("104", "R", sr2Sequencia, sr2Movimento),
           std::array{Brancos(18, 48), Exato(66, 1, sr2CodigoMulta), Exato(67, 8, sr2DataMulta),
                      Num(75, 15, sr2Multa), Brancos(90, 151)});
static_assert(RegistroValido(kSegmentoR240Sicob, 240, sr2Fontes));

// Both trailers are built from one array; each table uses one of the two counts and leaves the
// other alone.
enum Trailer240Sicob { st2RegistrosLote, st2RegistrosArquivo, st2Fontes };

constexpr auto kTrailerLote240Sicob =
    Juntar(std::array{Fixo(1, 3, "104")}, kInicioTrailerLote240,
           std::array{Num(18, 6, st2RegistrosLote), Zeros(24, 6), Zeros(30, 17), Brancos(47, 6),
                      Brancos(53, 17), Zeros(70, 6), Zeros(76, 17), Brancos(93, 148)});
static_assert(RegistroValido(kTrailerLote240Sicob, 240, st2Fontes));

constexpr auto kTrailerArquivo240Sicob = Juntar(
    std::array{Fixo(1, 3, "104")}, TrailerArquivo240(st2RegistrosArquivo), std::array{Brancos(30, 211)});
static_assert(RegistroValido(kTrailerArquivo240Sicob, 240, st2Fontes));

enum Header400Sicob { sh4CodigoCedente, sh4Nome, sh4Data, sh4Remessa, sh4Fontes };

// The sequence is fixed at 1 because the header is the first record; details and trailer take
// theirs from the length of the list. The beneficiary code has 16 positions: four of agency, three
// of operation, eight of code and one check digit.
constexpr auto kHeader400Sicob = Juntar(
    kInicioHeader400, std::array{Num(27, 16, sh4CodigoCedente), Brancos(43, 4), Txt(47, 30, sh4Nome),
                                 Fixo(77, 3, "104"), Fixo(80, 15, "C ECON FEDERAL "), Exato(95, 6, sh4Data),
                                 Brancos(101, 289), Num(390, 5, sh4Remessa), Fixo(395, 6, "000001")});
static_assert(RegistroValido(kHeader400Sicob, 400, sh4Fontes));

enum Detalhe400Sicob {
    sd4Tipo,
    sd4TipoCedente,
    sd4CNPJCPF,
    sd4CodigoCedente,
    sd4SeuNumero,
    sd4NossoNumero,
    sd4Digito,
    sd4Mensagem,
    sd4Carteira,
    sd4Instrucao,
    sd4NumeroDocumento,
    sd4Vencimento,
    sd4Valor,
    sd4Especie,
    sd4Aceite,
    sd4DataDocumento,
    sd4Instrucao1,
    sd4Instrucao2,
    // First of five sources that JurosDescontosDetalhe400 takes in a row for positions 161 to 218:
    // interest, discount date, discount, IOF and rebate.
    sd4Juros,
    sd4DataDesconto,
    sd4Desconto,
    sd4IOF,
    sd4Abatimento,
    // First of the eight payer sources that PagadorDetalhe400 takes in a row for positions 219 to
    // 351, from the type to the state.
    sd4TipoSacado,
    sd4Documento,
    sd4Nome,
    sd4Endereco,
    sd4Bairro,
    sd4CEP,
    sd4Cidade,
    sd4UF,
    sd4DataJuros,
    sd4Multa,
    sd4DiasProtesto,
    sd4Sequencia,
    sd4Fontes
};

// sd4Nome is used twice: in the payer block and again at 368, where 22 positions are left for it.
// Changing what that source holds changes both places.
constexpr auto kDetalhe400Sicob = Juntar(
    std::array{
        Exato(1, 1, sd4Tipo),
        Exato(2, 2, sd4TipoCedente),
        Num(4, 14, sd4CNPJCPF),
        Num(18, 16, sd4CodigoCedente),
        Brancos(34, 2),
        Fixo(36, 2, "00"),
        Txt(38, 25, sd4SeuNumero),
        NumBrancos(63, 10, sd4NossoNumero),
        Exato(73, 1, sd4Digito),
        Brancos(74, 3),
        Txt(77, 30, sd4Mensagem),
        Num(107, 2, sd4Carteira),
        Exato(109, 2, sd4Instrucao),
        Txt(111, 10, sd4NumeroDocumento),
        Exato(121, 6, sd4Vencimento),
        Num(127, 13, sd4Valor),
        Fixo(140, 3, "104"),
        Fixo(143, 5, "00000"),
        Num(148, 2, sd4Especie),
        Exato(150, 1, sd4Aceite),
        Exato(151, 6, sd4DataDocumento),
        Num(157, 2, sd4Instrucao1),
        Num(159, 2, sd4Instrucao2),
    },
    JurosDescontosDetalhe400(sd4Juros, Exato), PagadorDetalhe400(sd4TipoSacado, Exato, NumBrancos),
    std::array{
        Exato(352, 6, sd4DataJuros),
        Num(358, 10, sd4Multa),
        Txt(368, 22, sd4Nome),
        Fixo(390, 2, "00"),
        Num(392, 2, sd4DiasProtesto),
        Fixo(394, 1, "1"),
        Num(395, 6, sd4Sequencia),
    });
static_assert(RegistroValido(kDetalhe400Sicob, 400, sd4Fontes));

// The trailer has a single source, its sequence number; that is the 1 in the check below and in
// kTabelasSicob.
constexpr auto kTrailer400Sicob = kTrailer400Simples;
static_assert(RegistroValido(kTrailer400Sicob, 400, 1));

// ------------------------------------------------------------ return records

} // namespace

// The reader tables live in the layout's namespace with their sources.
namespace radubancocaixasicob {
namespace {

// Agency and account each have their digit right after them (27-30 and 31, 32-39 and 40). The
// beneficiary code is a separate field at 150, so LerRetorno400 does not have to build it from the
// account.
constexpr TCampoCNAB kHeaderRetorno400Sicob[] = {
    Fixo(1, 9, "02RETORNO"), Brancos(10, 17),
    Txt(27, 4, sch4Agencia), Txt(31, 1, sch4AgenciaDigito),
    Txt(32, 8, sch4Conta),   Txt(40, 1, sch4ContaDigito),
    Brancos(41, 6),          Txt(47, 30, sch4Nome),
    Num(77, 3, sch4Banco),   Brancos(80, 15),
    Num(95, 6, sch4Data),    Num(101, 7, sch4NumeroArquivo),
    Brancos(108, 42),        Txt(150, 7, sch4CodigoCedente),
    Brancos(157, 238),       Num(395, 6, sch4Sequencia),
};
static_assert(RegistroValido(kHeaderRetorno400Sicob, 400, sch4Fontes));

// There are two credit date columns: scd4Credito at 176 and scd4DataCredito at 294. LerRetorno400
// uses the first to decide and the second as the value.
constexpr auto kDetalheRetorno400Sicob = Juntar(
    Juntar(std::array{Txt(1, 1, scd4Tipo), Brancos(2, 37), Txt(39, 24, scd4SeuNumero),
                      Txt(63, 11, scd4NossoNumero), Brancos(74, 13), Txt(87, 2, scd4Motivo), Brancos(89, 18),
                      Txt(107, 2, scd4Carteira)},
           TituloDetalhe400(
               {scd4Ocorrencia, scd4DataOcorrencia, scd4NumeroDocumento, scd4Vencimento, scd4Valor}),
           std::array{Brancos(166, 10), Num(176, 6, scd4Credito), Num(182, 7, scd4Despesa),
                      Num(189, 13, scd4OutrasDespesas), Brancos(202, 13)}),
    ValoresDetalhe400({scd4IOF, scd4Abatimento, scd4Desconto, scd4Recebido, scd4Juros, scd4OutrosCreditos}),
    std::array{Brancos(293, 1), Num(294, 6, scd4DataCredito), Brancos(300, 95), Num(395, 6, scd4Sequencia)});
static_assert(RegistroValido(kDetalheRetorno400Sicob, 400, scd4Fontes));

// Where the detail keeps the title's dates and amounts.
constexpr TLeituraTitulo400 kTitulo400Sicob = {scd4DataOcorrencia, scd4Vencimento,  scd4Valor,    scd4IOF,
                                               scd4Abatimento,     scd4Desconto,    scd4Recebido, scd4Juros,
                                               scd4OutrosCreditos, scd4NossoNumero, scd4Carteira, scd4Despesa,
                                               scd4OutrasDespesas};

// The account digit is at 72, after a blank at 71, not right behind the account. Positions 58 to
// 62 are passed over as blanks, so the agency digit has no source here.
constexpr auto kHeaderArquivoRetorno240Sicob = Juntar(
    std::array{Num(1, 3, sch2Banco), Fixo(4, 4, "0000"), Fixo(8, 1, "0"), Brancos(9, 44),
               Txt(53, 5, sch2Agencia), Brancos(58, 5), Txt(63, 8, sch2Conta), Brancos(71, 1),
               Txt(72, 1, sch2ContaDigito), Txt(73, 30, sch2Nome), Brancos(103, 40), Fixo(143, 1, "2")},
    DataNumeroHeader240(sch2Data, sch2NumeroArquivo), std::array{Brancos(164, 77)});
static_assert(RegistroValido(kHeaderArquivoRetorno240Sicob, 240, sch2Fontes));

// Uses the sources of the file header and shares sch2Banco with it, so the two records must be
// read into separate arrays.
constexpr TCampoCNAB kHeaderLoteRetorno240Sicob[] = {
    Num(1, 3, sch2Banco),
    Fixo(4, 4, "0001"),
    Fixo(8, 1, "1"),
    Brancos(9, 9),
    Txt(18, 1, sch2TipoInscricao),
    Txt(19, 15, sch2CNPJCPF),
    Brancos(34, 166),
    Num(200, 8, sch2DataCredito),
    Brancos(208, 33),
};
static_assert(RegistroValido(kHeaderLoteRetorno240Sicob, 240, sch2Fontes));

// Nosso número has ten positions here and comes without its check digit, while segment P of the
// remittance sends 11 with it.
constexpr auto kSegmentoTRetorno240Sicob = Juntar(
    Segmento240("T", scs2Banco, scs2Sequencia),
    std::array{Brancos(15, 1), Num(16, 2, scs2Ocorrencia), Brancos(18, 29), Txt(47, 10, scs2NossoNumero),
               Brancos(57, 2), Txt(59, 11, scs2SeuNumero), Brancos(70, 4), Num(74, 8, scs2Vencimento),
               Num(82, 15, scs2Valor), Brancos(97, 9), Txt(106, 25, scs2NumeroDocumento), Brancos(131, 68),
               Num(199, 15, scs2Despesa), Txt(214, 2, scs2Motivo), Brancos(216, 25)});
static_assert(RegistroValido(kSegmentoTRetorno240Sicob, 240, scs2Fontes));

// The -1 gives the next amount column, at 93 (78+15), no source, so it is left out of the reading.
constexpr auto kSegmentoURetorno240Sicob = Juntar(
    Segmento240("U", scs2Banco, scs2Sequencia), std::array{Brancos(15, 3)},
    // The amount received at 78, where FEBRABAN has the one paid.
    ValoresSegmentoU240({scs2Juros, scs2Desconto, scs2Abatimento, scs2IOF, scs2Recebido, -1,
                         scs2OutrasDespesas, scs2OutrosCreditos, scs2DataOcorrencia, scs2DataCredito}));
static_assert(RegistroValido(kSegmentoURetorno240Sicob, 240, scs2Fontes));

// Tabelas() hands out this list, so a new record table has to be entered here by hand, with its
// length and its number of sources.
constexpr TTabelaCNAB kTabelasSicob[] = {
    {"header de arquivo de remessa 240 da Caixa (SICOB)", kHeaderArquivo240Sicob, 240, sh2Fontes},
    {"header de lote de remessa 240 da Caixa (SICOB)", kHeaderLote240Sicob, 240, sh2Fontes},
    {"segmento P de remessa 240 da Caixa (SICOB)", kSegmentoP240Sicob, 240, sp2Fontes},
    {"segmento Q de remessa 240 da Caixa (SICOB)", kSegmentoQ240Sicob, 240, sq2Fontes},
    {"segmento R de remessa 240 da Caixa (SICOB)", kSegmentoR240Sicob, 240, sr2Fontes},
    {"trailer de lote de remessa 240 da Caixa (SICOB)", kTrailerLote240Sicob, 240, st2Fontes},
    {"trailer de arquivo de remessa 240 da Caixa (SICOB)", kTrailerArquivo240Sicob, 240, st2Fontes},
    {"header de remessa 400 da Caixa (SICOB)", kHeader400Sicob, 400, sh4Fontes},
    {"detalhe de remessa 400 da Caixa (SICOB)", kDetalhe400Sicob, 400, sd4Fontes},
    {"trailer de remessa 400 da Caixa (SICOB)", kTrailer400Sicob, 400, 1},
    {"header de retorno 400 da Caixa (SICOB)", kHeaderRetorno400Sicob, 400, sch4Fontes},
    {"detalhe de retorno 400 da Caixa (SICOB)", kDetalheRetorno400Sicob, 400, scd4Fontes},
    {"header de arquivo de retorno 240 da Caixa (SICOB)", kHeaderArquivoRetorno240Sicob, 240, sch2Fontes},
    {"header de lote de retorno 240 da Caixa (SICOB)", kHeaderLoteRetorno240Sicob, 240, sch2Fontes},
    {"segmento T de retorno 240 da Caixa (SICOB)", kSegmentoTRetorno240Sicob, 240, scs2Fontes},
    {"segmento U de retorno 240 da Caixa (SICOB)", kSegmentoURetorno240Sicob, 240, scs2Fontes},
};

} // namespace
} // namespace radubancocaixasicob

namespace {

// ------------------------------------------------------------ helpers

// The last `n` characters of a text (the whole text when shorter).
QString ultimosSicob(const QString &texto, int n)
{
    // Nothing is padded: "01234" with 4 gives "1234", while "12" stays "12". Callers that need a
    // full width add ZerosAEsquerda or rightJustified afterwards.
    return texto.size() > n ? texto.right(n) : texto;
}

// An empty date writes zeros.
QString dataSicob(const QDate &data, bool ano4)
{
    // Eight or six zeros, so the text fills a date field of either layout.
    if (!data.isValid())
        return QString(ano4 ? 8 : 6, QLatin1Char('0'));
    return DataEmDigitos(data, ano4 ? 4 : 2);
}

QString numeroSicob(qint64 n)
{
    return QString::number(n);
}

bool dataDefinidaSicob(const QDate &data)
{
    // 30 December 1899 is the zero day of Delphi's TDateTime, so a date on or before it counts as
    // one that was not given.
    return data.isValid() && data > QDate(1899, 12, 30);
}

// Protest days of a title: whole days from the due date to the protest date
// when it lies after it, else 0. A count that the two positions of the
// records cannot hold is refused, never cut to its first digits.
int diasProtestoSicob(const TRADuTitulo &t)
{
    // Due on the 10th and protest on the 15th gives 5; the same day, an earlier one or no protest
    // date gives 0. With no valid due date daysTo gives 0 as well.
    if (!dataDefinidaSicob(t.DataProtesto()) || !(t.DataProtesto() > t.Vencimento()))
        return 0;
    const qint64 dias = t.Vencimento().daysTo(t.DataProtesto());
    // 99 days still fit; 100 would need a third position and stops the remittance with the number
    // of the title in the message.
    if (dias > 99)
        throw ERADuBoletoException(
            QStringLiteral(
                "Título %1: %2 dias de protesto não cabem nas 2 posições da remessa da Caixa (SICOB). "
                "Informe uma data de protesto até 99 dias após o vencimento!")
                .arg(t.NumeroDocumento)
                .arg(dias));
    return static_cast<int>(dias);
}

QString tipoPessoaSicob(TRADuPessoa pessoa)
{
    // There is no default, so a compiler that warns about switches can point out a new TRADuPessoa
    // value. pNenhum leaves the switch and gets the "0" below.
    switch (pessoa) {
    case pFisica:
        return QStringLiteral("1");
    case pJuridica:
        return QStringLiteral("2");
    case pOutras:
        return QStringLiteral("9");
    case pNenhum:
        break;
    }
    // FEBRABAN's "not informed".
    return QStringLiteral("0");
}

// Used in one direction, from the title's type to the movement code of segments P, Q and R. The
// codes of return files come from radubancocaixa::OcorrenciasSicob.
constexpr TCodigoOcorrenciaCNAB kMovimentos240Sicob[] = {
    {2, toRemessaBaixar},
    {4, toRemessaConcederAbatimento},
    {5, toRemessaCancelarAbatimento},
    {7, toRemessaConcederDesconto},
    {8, toRemessaCancelarDesconto},
    {6, toRemessaAlterarVencimento},
    {9, toRemessaProtestar},
    {10, toRemessaCancelarInstrucaoProtesto},
    {31, toRemessaDispensarJuros},
};

// The FEBRABAN species up to PC "22".
constexpr size_t kEspecies240Sicob = 22;

// The CNAB 400 detail has its own numbers for these seven species. One that is not listed is sent
// as an empty text, while CNAB 240 sends "99".
constexpr TEspecieCNAB kEspecies400Sicob[] = {
    {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"}, {"LC", "08"}, {"DS", "12"}, {"ND", "13"},
};

} // namespace

// ------------------------------------------------------------ exposed tables

namespace radubancocaixasicob {

const TTabelasRetorno &RegistrosRetorno()
{
    // Static, so the reference stays valid after the call.
    static constexpr TTabelasRetorno kRetorno = {
        .Header400 = kHeaderRetorno400Sicob,
        .Detalhe400 = kDetalheRetorno400Sicob,
        .HeaderArquivo240 = kHeaderArquivoRetorno240Sicob,
        .HeaderLote240 = kHeaderLoteRetorno240Sicob,
        .SegmentoT240 = kSegmentoTRetorno240Sicob,
        .SegmentoU240 = kSegmentoURetorno240Sicob,
    };
    return kRetorno;
}
std::span<const cnab::TTabelaCNAB> Tabelas()
{
    return kTabelasSicob;
}
TTabelasCodigos TabelasCodigos()
{
    // The occurrences are shared with Caixa's other layout, the reasons are this layout's own: a
    // change to the first table reaches both.
    return {radubancocaixa::OcorrenciasSicob(), kMotivosSicob};
}

} // namespace radubancocaixasicob

// ------------------------------------------------------------ identity

TRADuCaixaEconomicaSICOB::TRADuCaixaEconomicaSICOB(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    Digito = 0;
    Nome = QStringLiteral("Caixa Economica Federal");
    Numero = 104;
    // Zero is only the starting value. The readers set the maximum for the titles they create,
    // through CalcularTamMaximoNossoNumero.
    TamanhoMaximoNossoNum = 0;
    // Five positions of agency and eight of account match what the records use: the agency at 53
    // in the file header and the last eight characters of the beneficiary code.
    TamanhoAgencia = 5;
    TamanhoConta = 8;
    OrientacoesBanco.clear();
    OrientacoesBanco.append(
        QStringLiteral("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios) \r\n"
                       "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492 \r\n"
                       "Ouvidoria: 0800 725 7474\r\n"
                       "     www.caixa.gov.br      "));
}

QString TRADuCaixaEconomicaSICOB::GetLocalPagamento() const
{
    return QStringLiteral("Preferencialmente nas Casas Lotéricas até o valor limite");
}

// Deliberately empty: a missing agency digit is accepted here, and GerarRegistroHeader240 writes
// "0" for it.
void TRADuCaixaEconomicaSICOB::ValidarAgenciaDigito() const {}

int TRADuCaixaEconomicaSICOB::CalcularTamMaximoNossoNumero(const QString &Carteira, const QString &,
                                                           const QString &Convenio) const
{
    // The agreement's first three characters are its operation; text that is no number gives 0.
    // Agreement "870123" with carteira "SR" allows 15 digits, any other pair 10. The lengths are
    // those of the forms that NossoNumeroComPrefixo builds, prefix included.
    const int prefixo = rtl::StrToIntDef(Convenio.left(3), 0);
    return prefixo == 870 && Carteira == QLatin1String("SR") ? 15 : 10;
}

// ------------------------------------------------------------ nosso número

QString TRADuCaixaEconomicaSICOB::NossoNumeroComPrefixo(const QString &Carteira, const QString &Digitos,
                                                        bool Eletronica, QChar PreencheSR)
{
    // The prefix depends on the carteira, and digits beyond the room left are dropped from the
    // left. With fill '0', "123" becomes "800000000000123" (15) for electronic SR, "8200000123"
    // for other SR, "0000000123" for CS and "9000000123" for the rest. PreencheSR applies to the
    // SR forms alone; the others are filled with zeros.
    if (Carteira == QLatin1String("SR")) {
        if (Eletronica)
            return QLatin1Char('8') + ultimosSicob(Digitos, 14).rightJustified(14, PreencheSR);
        return QStringLiteral("82") + ultimosSicob(Digitos, 8).rightJustified(8, PreencheSR);
    }
    if (Carteira == QLatin1String("CS"))
        return ZerosAEsquerda(ultimosSicob(Digitos, 10), 10);
    // Nine digits follow the prefix, so "1234567890" loses its first one and becomes "9234567890".
    return QLatin1Char('9') + ZerosAEsquerda(ultimosSicob(Digitos, 9), 9);
}

QString TRADuCaixaEconomicaSICOB::DigitoNossoNumero(const QString &Formatado)
{
    // The remainder itself is the digit, not 11 minus it. It runs from 0 to 10, and 10 does not
    // fit in one character, so it is written as "0".
    const int resto = digitos::RestoModulo11(Formatado, 9, 2);
    return resto == 10 ? QStringLiteral("0") : QString::number(resto);
}

QString TRADuCaixaEconomicaSICOB::DigitoPadrao(const QString &Texto)
{
    // The one place that fixes the rule for the beneficiary's check digits; those of nosso número
    // follow DigitoNossoNumero instead.
    return digitos::Modulo11(Texto);
}

QString TRADuCaixaEconomicaSICOB::FormatarNossoNumero(const TRADuTitulo &Titulo) const
{
    const TRADuCedente &c = Cedente();
    // All three conditions are needed for the 15-character form: carteira "SR", an agreement that
    // starts with 870, and an electronic portfolio. With one missing an SR title gets the short
    // "82" form.
    const bool eletronica = Titulo.Carteira() == QLatin1String("SR") &&
                            rtl::StrToIntDef(c.Convenio.left(3), 0) == 870 && c.TipoCarteira == tctEletronica;
    // A number shorter than its form (one never set) shows blanks.
    return NossoNumeroComPrefixo(Titulo.Carteira(), SomenteDigitos(Titulo.NossoNumero()), eletronica,
                                 QLatin1Char(' '));
}

QString TRADuCaixaEconomicaSICOB::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    // The digit covers the prefix as well: for "123" in a plain carteira it is taken over
    // "9000000123". SomenteDigitos removes the blanks of an unset number first, as they are not
    // digits.
    return DigitoNossoNumero(SomenteDigitos(FormatarNossoNumero(Titulo)));
}

QString TRADuCaixaEconomicaSICOB::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    // The form with a dash, ten or 15 characters and the digit. The CNAB 240 record joins the same
    // two parts without the dash.
    return FormatarNossoNumero(Titulo) + QLatin1Char('-') + CalcularDigitoVerificador(Titulo);
}

// ------------------------------------------------------------ beneficiary

QString TRADuCaixaEconomicaSICOB::CalcularDigitoCodigoCedente(const TRADuTitulo &, bool ComAgencia) const
{
    const TRADuCedente &c = Cedente();
    // The title is not used. With agency "01234" and code "87000000456" the digit is taken over
    // "123487000000456" with the agency and over "00000456" without it.
    if (ComAgencia)
        return DigitoPadrao(ultimosSicob(c.Agencia(), 4) + ultimosSicob(c.CodigoCedente, 11));
    return DigitoPadrao(ultimosSicob(c.CodigoCedente, 8));
}

QString TRADuCaixaEconomicaSICOB::CalcularDigitoAgenciaConta(bool Curta) const
{
    const TRADuCedente &c = Cedente();
    // The whole agency is used here, not its last four characters. For agency "01234" and account
    // "00000456" the short form covers "0123400000456" and the long one "01234000000000456", so
    // the two digits may differ. The file header asks for the short form and segment P for the
    // long one.
    return DigitoPadrao(c.Agencia() + ZerosAEsquerda(ultimosSicob(c.CodigoCedente, 8), Curta ? 8 : 12));
}

QString TRADuCaixaEconomicaSICOB::MontarCampoCodigoCedente(const TRADuTitulo &Titulo) const
{
    const TRADuCedente &c = Cedente();
    const QString &codigo = c.CodigoCedente;
    // The operation: three characters from the eleventh-last (the first
    // ones of a shorter code).
    const QString operacao = codigo.mid(std::max<qsizetype>(codigo.size() - 11, 0), 3);
    return ultimosSicob(c.Agencia(), 4) + QLatin1Char('.') + operacao + QLatin1Char('.') +
           ultimosSicob(codigo, 8) + QLatin1Char('-') + CalcularDigitoCodigoCedente(Titulo, true);
}

int TRADuCaixaEconomicaSICOB::CarteiraToCodigo(const QString &Carteira)
{
    // "CS", an empty text and any unknown carteira share the default 11. The other three codes are
    // the ones that GerarRegistroTransacao400 tests when it decides whether nosso número is sent.
    if (Carteira == QLatin1String("CR"))
        return 12;
    if (Carteira == QLatin1String("SR"))
        return 14;
    if (Carteira == QLatin1String("DE"))
        return 41;
    return 11;
}

// ------------------------------------------------------------ barcode

QString TRADuCaixaEconomicaSICOB::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    const QString nn = FormatarNossoNumero(Titulo);
    const QString codigo = ZerosAEsquerda(ultimosSicob(c.CodigoCedente, 11), 11);
    const QString agencia = ultimosSicob(c.Agencia(), 4);
    // The free field of the barcode has 25 positions in both forms. A 15-character number gives
    // 5+4+2+14, without its leading "8"; a ten-character one gives 10+4+11. The sum holds when the
    // agency has at least four characters.
    if (nn.size() > 11)
        return codigo.right(5) + agencia + QStringLiteral("87") + nn.right(14);
    return nn + agencia + codigo;
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuCaixaEconomicaSICOB::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    // The layout is part of the search, so LayoutRemessa must be set before codes are translated.
    // An unknown code gives toTipoOcorrenciaNenhum.
    return TipoDoCodigo(radubancocaixa::OcorrenciasSicob(), Boleto()->LayoutRemessa, CodOcorrencia,
                        toTipoOcorrenciaNenhum);
}

QString TRADuCaixaEconomicaSICOB::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    return CodigoDoTipo(radubancocaixa::OcorrenciasSicob(), Boleto()->LayoutRemessa, TipoOcorrencia);
}

QString TRADuCaixaEconomicaSICOB::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    return DescricaoDoTipo(radubancocaixa::OcorrenciasSicob(), Boleto()->LayoutRemessa, TipoOcorrencia);
}

QString TRADuCaixaEconomicaSICOB::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia,
                                                               int CodMotivo) const
{
    // The code is searched in the group of the occurrence type; no match gives an empty
    // description, and the readers still append it so that both lists keep the same length.
    return MotivoDoCodigo(kMotivosSicob, Boleto()->LayoutRemessa, TipoOcorrencia, CodMotivo, QString());
}

TRADuTipoOcorrencia TRADuCaixaEconomicaSICOB::CodOcorrenciaToTipoRemessa(int CodOcorrencia) const
{
    // Reads back the table that GerarRegistroTransacao400 writes its instruction from.
    return TipoDoComando(kComandos400Cooperativas, CodOcorrencia);
}

// ------------------------------------------------------------ CNAB 240 remittance

QString TRADuCaixaEconomicaSICOB::CodigoCedenteAgencia() const
{
    // The code followed by zeros up to 11 (a longer one keeps its first 11).
    return (Cedente().CodigoCedente + QString(11, QLatin1Char('0'))).left(11);
}

int TRADuCaixaEconomicaSICOB::IndiceNaLista(const TRADuTitulo &Titulo) const
{
    const TListadeBoletos &lista = Boleto()->ListadeBoletos();
    // The remittance asks for the titles in order: the one after the last.
    const int provavel = QtdTitulosLote;
    const int indice = lista.IndiceDe(Titulo, provavel);
    // A title that is not in the list takes the guess, so its records still continue the
    // numbering.
    return indice >= 0 ? indice : provavel;
}

QString TRADuCaixaEconomicaSICOB::GerarRegistroHeader240(int NumeroRemessa)
{
    const TRADuCedente &c = Cedente();
    TRADuBoleto *boleto = Boleto();
    // The numbering of a new file starts over, even when the one before was never closed by its
    // trailer.
    QtdTitulosLote = 0;
    // The clock is read once, so date and time belong to the same moment even around midnight.
    const QDateTime agora = Agora();
    // The digits that take a title use the first of the list.
    const TListadeBoletos &lista = boleto->ListadeBoletos();
    // Stands in for the first title when the list is empty, as lista[0] would not exist. It must
    // outlive the reference below, hence a named local variable.
    TRADuTitulo vazio(boleto);
    const TRADuTitulo &primeiro = lista.Count() > 0 ? lista[0] : vazio;

    std::array<QString, sh2Fontes> v;
    v[sh2TipoInscricao] = c.TipoInscricao() == pFisica ? QStringLiteral("1") : QStringLiteral("2");
    v[sh2CNPJCPF] = SomenteDigitos(c.CNPJCPF());
    v[sh2Agencia4] = SomenteDigitos(ultimosSicob(c.Agencia(), 4));
    v[sh2Codigo] = CodigoCedenteAgencia();
    v[sh2DigitoComAgencia] = CalcularDigitoCodigoCedente(primeiro, true);
    v[sh2Agencia] = SomenteDigitos(c.Agencia());
    v[sh2AgenciaDigito] = c.AgenciaDigito.isEmpty() ? QStringLiteral("0") : c.AgenciaDigito;
    v[sh2Conta] = ultimosSicob(c.CodigoCedente, 8);
    v[sh2DigitoSemAgencia] = CalcularDigitoCodigoCedente(primeiro, false);
    // The short form, with eight positions of account, although the account column of the record
    // is 12 wide.
    v[sh2DigitoAgenciaConta] = CalcularDigitoAgenciaConta(true);
    v[sh2Nome] = c.Nome;
    v[sh2Data] = dataSicob(agora.date(), true);
    v[sh2Hora] = rtl::FormatDateTime(QStringLiteral("hhnnss"), agora.time());
    v[sh2Remessa] = numeroSicob(NumeroRemessa);
    v[sh2Ambiente] =
        boleto->Homologacao ? QStringLiteral("REMESSA-TESTE") : QStringLiteral("REMESSA-PRODUCAO");
    const QString arquivo = MontarRegistro(kHeaderArquivo240Sicob, v);
    // Two records in one text, the file header first, both filled from the same array. No line
    // break follows the second.
    return arquivo + QuebraRegistro() + MontarRegistro(kHeaderLote240Sicob, v);
}

QString TRADuCaixaEconomicaSICOB::GerarRegistroTransacao240(TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    const int indice = IndiceNaLista(Titulo);
    // Moves the guess on for the next call. A repeated call for a title that is found in the list
    // gets the same index, and so the same sequence numbers.
    QtdTitulosLote = indice + 1;
    const QString movimento = ComandoDoTipo(kMovimentos240Sicob, Titulo.OcorrenciaOriginal.Tipo);

    // An empty text means that no code of this layout fits who issues the slip, and the title
    // stops before any of its records is built.
    const QString emissao = EmissaoDistribuicao240(c.ResponEmissao);
    if (emissao.isEmpty())
        throw ERADuBoletoException(QStringLiteral("A Caixa (SICOB) não aceita o responsável pela emissão "
                                                  "\"banco pré-emite\" na remessa CNAB 240. Escolha quem "
                                                  "emite os boletos na configuração do beneficiário!"));

    // Each flag drives the code and the date of its group together, so that a code "0" goes with a
    // zero date.
    const bool temJuros = Titulo.ValorMoraJuros > 0;
    const bool temDesconto = Titulo.ValorDesconto > rtl::Currency();
    const int diasProtesto = diasProtestoSicob(Titulo);
    // A write-off date on or before the due date counts as none: code "2" and 0 days. Otherwise
    // the days run from the due date, so due on the 10th and written off on the 25th gives 15.
    const bool baixa = dataDefinidaSicob(Titulo.DataBaixa) && Titulo.DataBaixa > Titulo.Vencimento();
    // Without a date of its own the interest starts the day after the due date. The fine in
    // segment R uses this date too, even when the title has no interest.
    const QDate dataJuros =
        dataDefinidaSicob(Titulo.DataMoraJuros) ? Titulo.DataMoraJuros : Titulo.Vencimento().addDays(1);

    std::array<QString, sp2Fontes> p;
    // Three records for each title: index 0 takes 1, 2 and 3, index 1 takes 4, 5 and 6. The
    // trailer's count relies on this number of segments, so a fourth one would change both
    // formulas.
    p[sp2Sequencia] = numeroSicob(3 * indice + 1);
    p[sp2Movimento] = movimento;
    p[sp2Agencia] = SomenteDigitos(c.Agencia());
    p[sp2AgenciaDigito] = c.AgenciaDigito;
    p[sp2Conta] = ultimosSicob(c.CodigoCedente, 8);
    p[sp2DigitoSemAgencia] = CalcularDigitoCodigoCedente(Titulo, false);
    p[sp2DigitoAgenciaConta] = CalcularDigitoAgenciaConta(false);
    p[sp2NossoNumero] = FormatarNossoNumero(Titulo) + CalcularDigitoVerificador(Titulo);
    p[sp2Emissao] = emissao;
    p[sp2NumeroDocumento] = Titulo.NumeroDocumento;
    p[sp2Vencimento] = dataSicob(Titulo.Vencimento(), true);
    p[sp2Valor] = numeroSicob(Centavos(Titulo.ValorDocumento()));
    // Only the first 22 entries of the shared species table are offered; a species after them, or
    // an unknown one, is sent as "99".
    p[sp2Especie] = CodigoDaEspecie(std::span(kEspeciesFebraban240).first(kEspecies240Sicob),
                                    Titulo.EspecieDoc, QStringLiteral("99"));
    p[sp2Aceite] = Titulo.Aceite == atSim ? QStringLiteral("A") : QStringLiteral("N");
    p[sp2DataDocumento] = dataSicob(Titulo.DataDocumento, true);
    p[sp2CodigoJuros] = temJuros ? QStringLiteral("1") : QStringLiteral("0");
    p[sp2DataJuros] = temJuros ? dataSicob(dataJuros, true) : QStringLiteral("00000000");
    p[sp2Juros] = numeroSicob(Centavos(Titulo.ValorMoraJuros));
    p[sp2CodigoDesconto] = temDesconto ? QStringLiteral("1") : QStringLiteral("0");
    p[sp2DataDesconto] = temDesconto && dataDefinidaSicob(Titulo.DataDesconto)
                             ? dataSicob(Titulo.DataDesconto, true)
                             : QStringLiteral("00000000");
    p[sp2Desconto] = numeroSicob(Centavos(Titulo.ValorDesconto));
    p[sp2IOF] = numeroSicob(Centavos(Titulo.ValorIOF));
    p[sp2Abatimento] = numeroSicob(Centavos(Titulo.ValorAbatimento));
    // A title whose own number is empty or all blanks is identified by its document number, so the
    // bank has something to return.
    p[sp2SeuNumero] = rtl::Trim(Titulo.SeuNumero).isEmpty() ? Titulo.NumeroDocumento : Titulo.SeuNumero;
    // Code and days must agree: "1" goes with 1 to 99 days, "3" with 0.
    p[sp2CodigoProtesto] = diasProtesto > 0 ? QStringLiteral("1") : QStringLiteral("3");
    p[sp2DiasProtesto] = numeroSicob(diasProtesto);
    p[sp2CodigoBaixa] = baixa ? QStringLiteral("1") : QStringLiteral("2");
    p[sp2DiasBaixa] = baixa ? numeroSicob(Titulo.Vencimento().daysTo(Titulo.DataBaixa)) : QStringLiteral("0");

    const TRADuSacado &s = *Titulo.Sacado;
    std::array<QString, sq2Fontes> q;
    q[sq2Sequencia] = numeroSicob(3 * indice + 2);
    q[sq2Movimento] = movimento;
    q[sq2TipoSacado] = tipoPessoaSicob(s.Pessoa);
    // The punctuation is stripped because the field takes digits; the same is done to the CEP
    // below.
    q[sq2Documento] = SomenteDigitos(s.CNPJCPF);
    q[sq2Nome] = s.NomeSacado;
    q[sq2Endereco] = s.Endereco->Logradouro + QLatin1Char(' ') + s.Endereco->Numero + QLatin1Char(' ') + s.Endereco->Complemento;
    q[sq2Bairro] = s.Endereco->Bairro;
    q[sq2CEP] = SomenteDigitos(s.Endereco->CEP);
    q[sq2Cidade] = s.Endereco->Cidade;
    q[sq2UF] = s.Endereco->UF;
    q[sq2TipoAvalista] = tipoPessoaSicob(s.Pessoa);
    q[sq2DocumentoAvalista] = SomenteDigitos(s.SacadoAvalista->CNPJCPF);
    q[sq2NomeAvalista] = s.SacadoAvalista->NomeAvalista;

    const bool temMulta = Titulo.PercentualMulta > 0;
    std::array<QString, sr2Fontes> r;
    r[sr2Sequencia] = numeroSicob(3 * indice + 3);
    r[sr2Movimento] = movimento;
    r[sr2CodigoMulta] = temMulta ? QStringLiteral("2") : QStringLiteral("0");
    r[sr2DataMulta] = temMulta ? dataSicob(dataJuros, true) : QStringLiteral("00000000");
    // The percentage goes through Centavos to get two implied decimals: 2% is sent as 200. CNAB
    // 400 sends an amount of money instead.
    r[sr2Multa] = numeroSicob(Centavos(Titulo.PercentualMulta));

    // One text of the right size: chained sums would allocate a string per step.
    const QString quebra = QuebraRegistro();
    QString segmentos;
    // Three records of 240 and two breaks; with a two-character break that is 724. No break
    // follows segment R, just as none follows the header pair.
    segmentos.reserve(3 * 240 + 2 * quebra.size());
    segmentos += MontarRegistro(kSegmentoP240Sicob, p);
    segmentos += quebra;
    segmentos += MontarRegistro(kSegmentoQ240Sicob, q);
    segmentos += quebra;
    segmentos += MontarRegistro(kSegmentoR240Sicob, r);
    return segmentos;
}

QString TRADuCaixaEconomicaSICOB::GerarRegistroTrailler240(int Entradas)
{
    // Cleared once the file is complete, so that its position does not remain for another one.
    QtdTitulosLote = 0;
    // The sums come out right when Entradas is the number of titles plus one, the header pair
    // counting as one entry. Two titles give k=3: the batch has 3*3-1=8 records (its header, six
    // segments, its trailer) and the file 3*3+1=10, with its own header and trailer.
    const qint64 k = Entradas;
    std::array<QString, st2Fontes> v;
    v[st2RegistrosLote] = numeroSicob(3 * k - 1);
    v[st2RegistrosArquivo] = numeroSicob(3 * k + 1);
    // The batch is closed before the file, the reverse of the order in the header.
    return MontarRegistro(kTrailerLote240Sicob, v) + QuebraRegistro() +
           MontarRegistro(kTrailerArquivo240Sicob, v);
}

// ------------------------------------------------------------ CNAB 400 remittance

void TRADuCaixaEconomicaSICOB::GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa)
{
    TRADuBoleto *boleto = Boleto();
    const TListadeBoletos &lista = boleto->ListadeBoletos();
    TRADuTitulo vazio(boleto);
    const TRADuTitulo &primeiro = lista.Count() > 0 ? lista[0] : vazio;
    std::array<QString, sh4Fontes> v;
    // The printed form without its dots and dash: "1234.870.00000456-" and the digit give
    // 4+3+8+1=16 digits, the width of the field.
    v[sh4CodigoCedente] = SomenteDigitos(MontarCampoCodigoCedente(primeiro));
    v[sh4Nome] = Cedente().Nome;
    v[sh4Data] = dataSicob(Agora().date(), false);
    v[sh4Remessa] = numeroSicob(NumeroRemessa);
    // Must be the first entry of the list, since details take their sequence from its length.
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kHeader400Sicob, v)));
}

void TRADuCaixaEconomicaSICOB::GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    // Computed first because it may throw, before the title is changed. The "07" below is written
    // into the caller's title and stays there after the remittance.
    const int diasProtesto = diasProtestoSicob(Titulo);
    // Without a protest the title is sent with "07": not to be protested.
    if (diasProtesto == 0)
        Titulo.Instrucao1 = QStringLiteral("07");

    // The number is sent for codes 14 and 41, and for 12 when the client issues the slip. For the
    // rest, such as the default 11, the zeros and the blank digit set below go out instead.
    const int carteira = CarteiraToCodigo(Titulo.Carteira());
    const bool comNumero =
        carteira == 14 || carteira == 41 || (carteira == 12 && c.ResponEmissao == tbCliEmite);
    QString nossoNumero = QString(20, QLatin1Char('0'));
    QString digito = QStringLiteral(" ");
    if (comNumero) {
        nossoNumero = FormatarNossoNumero(Titulo);
        digito = CalcularDigitoVerificador(Titulo);
    }

    // Without a discount the date is zeros. With one, a date up to 1 January 2000, or none at all,
    // is replaced by "777777"; the comparison is strict, so that day itself does not count as a
    // date.
    QString dataDesconto = QStringLiteral("000000");
    if (Titulo.ValorDesconto > rtl::Currency())
        dataDesconto = !(Titulo.DataDesconto > QDate(2000, 1, 1)) ? QStringLiteral("777777")
                                                                  : dataSicob(Titulo.DataDesconto, false);

    const TRADuSacado &s = *Titulo.Sacado;
    std::array<QString, sd4Fontes> v;
    // The record type depends on the length of the agreement without outer blanks: up to six
    // characters give "1", seven or more "7". Both readers of CNAB 400 details accept these two
    // types.
    v[sd4Tipo] = rtl::Trim(c.Convenio).size() > 6 ? QStringLiteral("7") : QStringLiteral("1");
    v[sd4TipoCedente] = c.TipoInscricao() == pFisica ? QStringLiteral("01") : QStringLiteral("02");
    v[sd4CNPJCPF] = SomenteDigitos(c.CNPJCPF());
    v[sd4CodigoCedente] = SomenteDigitos(MontarCampoCodigoCedente(Titulo));
    v[sd4SeuNumero] = Titulo.SeuNumero;
    v[sd4NossoNumero] = nossoNumero.left(10);
    v[sd4Digito] = digito;
    // One message line fits the record, so the first is sent and the others are not. The test
    // comes first because constFirst needs a list that is not empty.
    v[sd4Mensagem] = Titulo.Mensagem.isEmpty() ? QString() : Titulo.Mensagem.constFirst();
    v[sd4Carteira] = numeroSicob(carteira);
    // CNAB 400 has its own command table; kMovimentos240Sicob is not used here.
    v[sd4Instrucao] = ComandoDoTipo(kComandos400Cooperativas, Titulo.OcorrenciaOriginal.Tipo);
    v[sd4NumeroDocumento] = Titulo.NumeroDocumento;
    v[sd4Vencimento] = dataSicob(Titulo.Vencimento(), false);
    v[sd4Valor] = numeroSicob(Centavos(Titulo.ValorDocumento()));
    v[sd4Especie] = CodigoDaEspecie(kEspecies400Sicob, Titulo.EspecieDoc, QString());
    v[sd4Aceite] = Titulo.Aceite == atSim ? QStringLiteral("A") : QStringLiteral("N");
    v[sd4DataDocumento] = dataSicob(Titulo.DataDocumento, false);
    v[sd4Instrucao1] = Titulo.Instrucao1;
    v[sd4Instrucao2] = Titulo.Instrucao2;
    v[sd4Juros] = numeroSicob(Centavos(Titulo.ValorMoraJuros));
    v[sd4DataDesconto] = dataDesconto;
    v[sd4Desconto] = numeroSicob(Centavos(Titulo.ValorDesconto));
    v[sd4IOF] = numeroSicob(Centavos(Titulo.ValorIOF));
    v[sd4Abatimento] = numeroSicob(Centavos(Titulo.ValorAbatimento));
    // Two values here: whoever is not pFisica is sent as "02", while CNAB 240 also tells others
    // and unknown ones apart.
    v[sd4TipoSacado] = s.Pessoa == pFisica ? QStringLiteral("01") : QStringLiteral("02");
    v[sd4Documento] = SomenteDigitos(s.CNPJCPF);
    v[sd4Nome] = s.NomeSacado;
    v[sd4Endereco] = rtl::Trim(s.Endereco->Logradouro) + QStringLiteral(", ") + rtl::Trim(s.Endereco->Numero) + QLatin1Char(' ') +
                     rtl::Trim(s.Endereco->Complemento);
    v[sd4Bairro] = s.Endereco->Bairro;
    v[sd4CEP] = SomenteDigitos(s.Endereco->CEP);
    v[sd4Cidade] = rtl::Trim(s.Endereco->Cidade);
    v[sd4UF] = s.Endereco->UF;
    // Unlike CNAB 240, a missing interest date is sent as zeros and not as the day after the due
    // date.
    v[sd4DataJuros] = Titulo.ValorMoraJuros > 0 && dataDefinidaSicob(Titulo.DataMoraJuros)
                          ? dataSicob(Titulo.DataMoraJuros, false)
                          : QStringLiteral("000000");
    // The fine is sent as money: 2% of 150.00 is 3.00, written as 300.
    v[sd4Multa] = numeroSicob(Centavos(Titulo.PercentualMulta / 100.0 * Titulo.ValorDocumento().toDouble()));
    v[sd4DiasProtesto] = numeroSicob(diasProtesto);
    // The header is entry 1, so the first title gets 2. This works because each CNAB 400 record is
    // an entry of its own.
    v[sd4Sequencia] = numeroSicob(Remessa.size() + 1);
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kDetalhe400Sicob, v)));
}

void TRADuCaixaEconomicaSICOB::GerarRegistroTrailler400(QStringList &Remessa)
{
    // With a header and two titles the list has three entries and the trailer gets 4. It has to be
    // called after the last title.
    const std::array<QString, 1> v{numeroSicob(Remessa.size() + 1)};
    Remessa.append(MontarRegistro(kTrailer400Sicob, v));
}

// ------------------------------------------------------------ return files

void TRADuCaixaEconomicaSICOB::LerRetorno400(const QStringList &Retorno)
{
    using namespace radubancocaixasicob;
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    std::array<QString, sch4Fontes> h;
    LerRegistro(kHeaderRetorno400Sicob, Retorno.value(0), h);
    // The fallback -1 makes a blank bank field differ from 104, so it is refused like another
    // bank's.
    if (Inteiro(h[sch4Banco], -1) != Numero)
        RecusarRetornoDeOutroBanco();

    const QString agencia = rtl::Trim(h[sch4Agencia]);
    const QString conta = rtl::Trim(h[sch4Conta]);
    // The file number is asked for before the date here; the CNAB 240 reader asks for the date
    // first.
    cnab::LerDataNumeroArquivo(*boleto, Retorno, h[sch4Data], h[sch4NumeroArquivo],
                               cnab::TOrdemDataNumero::NumeroPrimeiro);

    // A null text would tell ValidarDadosRetorno that the file has no such field, so a field that
    // was cut short is passed as a blank.
    ValidarDadosRetorno(agencia.isNull() ? QStringLiteral(" ") : agencia,
                        conta.isNull() ? QStringLiteral(" ") : conta);
    // Written after the validation, which needs the old data to compare with. This reader does not
    // ask LeCedenteRetorno, so the beneficiary takes these values from each file that passes.
    cedente.Nome = rtl::Trim(h[sch4Nome]);
    cedente.setAgencia(agencia);
    cedente.AgenciaDigito = h[sch4AgenciaDigito];
    cedente.setConta(conta);
    cedente.ContaDigito = h[sch4ContaDigito];
    cedente.CodigoCedente = h[sch4CodigoCedente];

    boleto->ListadeBoletos().Clear();
    std::array<QString, scd4Fontes> v;
    // Starts after the header.
    for (qsizetype i = 1; i < Retorno.size(); ++i) {
        cnab::SoltarLinhaAnterior(Retorno, i);
        // A named object lasts until the end of this pass of the loop; without a name it would be
        // destroyed on this very line, before any field is read.
        const cnab::TDetalheEmLeitura emLeitura(Retorno, i);
        const QString &linha = Retorno.at(i);
        // Other records, the trailer among them, are passed over by their first character.
        if (!linha.startsWith(QLatin1Char('1')) && !linha.startsWith(QLatin1Char('7')))
            continue;
        const TLinhaCNAB l(linha);
        LerRegistro(kDetalheRetorno400Sicob, linha, v);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.setCarteira(v[scd4Carteira]);
        // Set before LerTitulo400 stores nosso número, and again for each title because it depends
        // on the carteira.
        TamanhoMaximoNossoNum = CalcularTamMaximoNossoNumero(t.Carteira(), QString(), cedente.Convenio);
        // Taken from the line and not from the array: 25 characters from 39 reach position 63,
        // while the field in the table ends at 62, where nosso número begins.
        t.SeuNumero = l.Texto(39, 25);
        t.NumeroDocumento = v[scd4NumeroDocumento];
        const int ocorrencia = static_cast<int>(Inteiro(v[scd4Ocorrencia], 0));
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);
        // Only occurrences 2 to 10 have their reason read. The text is appended as written, blanks
        // included, and a description always goes with it. The line number given to InteiroEstrito
        // is i+1, as i counts from 0.
        if (ocorrencia >= 2 && ocorrencia <= 10) {
            const QString motivo = v[scd4Motivo];
            // Two blanks are "00"; any other text that is not a number stops
            // the reading.
            const int codigo = rtl::Trim(motivo).isEmpty()
                                   ? 0
                                   : static_cast<int>(InteiroEstrito(motivo, static_cast<int>(i) + 1));
            t.MotivoRejeicaoComando.append(motivo);
            t.DescricaoMotivoRejeicaoComando.append(
                CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, codigo));
        }
        cnab::LerTitulo400(t, v, kTitulo400Sicob);
        // Both dates are read before the test, so that one that is no number
        // is refused.
        ConferirData(v[scd4Credito]);
        // The date stored is the one at 294; the field at 176 only decides. When that one is zero
        // the title keeps the credit date it was created with.
        const QDate credito = Data(v[scd4DataCredito]);
        if (Inteiro(v[scd4Credito], 0) != 0)
            t.DataCredito = credito;
    }
    // Each title set the maximum by its carteira; after the file it is 10.
    TamanhoMaximoNossoNum = 10;
}

void TRADuCaixaEconomicaSICOB::LerRetorno240(const QStringList &Retorno)
{
    using namespace radubancocaixasicob;
    TRADuBoleto *boleto = Boleto();
    TRADuCedente &cedente = boleto->Cedente();
    // Position 143 is "2" in a return file and "1" in the remittance header above, so a remittance
    // given by mistake is refused here, before its fields are cut.
    const TLinhaCNAB primeira(Retorno.value(0));
    if (primeira.Caractere(143) != QLatin1Char('2'))
        RecusarRetornoDeOutroBanco();

    std::array<QString, sch2Fontes> h;
    LerRegistro(kHeaderArquivoRetorno240Sicob, Retorno.value(0), h);
    const QString agencia = rtl::Trim(h[sch2Agencia]);
    const QString conta = rtl::Trim(h[sch2Conta]);
    const QString contaDigito = h[sch2ContaDigito];
    const QString nome = rtl::Trim(h[sch2Nome]);
    cnab::LerDataNumeroArquivo(*boleto, Retorno, h[sch2Data], h[sch2NumeroArquivo],
                               cnab::TOrdemDataNumero::DataPrimeiro);

    // A second array because both headers write sch2Banco, and the fields of the first are still
    // needed below.
    std::array<QString, sch2Fontes> lote;
    LerRegistro(kHeaderLoteRetorno240Sicob, Retorno.value(1), lote);
    {
        // The inner braces end this object together with the reading of the batch header, before
        // the detail loop creates its own.
        const cnab::TRegistroEmLeitura cabecalho(Retorno, 1);
        // Checked before the zero test. A zero date is no error: it leaves DataCreditoLanc as it
        // was.
        cnab::ConferirCampo(lote[sch2DataCredito], cnab::kCampoDataCredito);
        if (Inteiro(lote[sch2DataCredito], 0) != 0)
            boleto->DataCreditoLanc =
                QDateTime(cnab::DataDoCampo(lote[sch2DataCredito], cnab::kCampoDataCredito), QTime());
    }
    const TRADuPessoaCedente tipo = Inteiro(lote[sch2TipoInscricao], 0) == 1 ? pFisica : pJuridica;
    cedente.setTipoInscricao(tipo);
    // The field has 15 positions: a CNPJ is the last 14, and a CPF the 11 that follow the first
    // four.
    const QString cnpjCpf =
        rtl::Trim(tipo == pJuridica ? ultimosSicob(lote[sch2CNPJCPF], 14) : lote[sch2CNPJCPF].mid(4, 11));

    ValidarDadosRetorno(agencia.isNull() ? QStringLiteral(" ") : agencia,
                        conta.isNull() ? QStringLiteral(" ") : conta, false,
                        cnpjCpf.isNull() ? QStringLiteral(" ") : cnpjCpf);
    // The type of inscription was already set above, so with LeCedenteRetorno off it is the one
    // beneficiary field changed by this file.
    if (boleto->LeCedenteRetorno) {
        cedente.Nome = nome;
        cedente.setCNPJCPF(cnpjCpf);
        cedente.setAgencia(agencia);
        // The header has no column for the agency digit, so a fixed "0" is stored.
        cedente.AgenciaDigito = QStringLiteral("0");
        cedente.setConta(conta);
        cedente.ContaDigito = contaDigito;
        cedente.setTipoInscricao(tipo);
    }

    boleto->ListadeBoletos().Clear();
    std::array<QString, scs2Fontes> v;
    // The title of the last segment T, which the U after it completes. It is null until the first
    // T, so a U that comes earlier is passed over. The title belongs to the list; this is only a
    // pointer to it.
    TRADuTitulo *atual = nullptr;
    // Starts at the batch header, which the test of position 8 passes over because it has "1"
    // there and not "3".
    for (qsizetype i = 1; i < Retorno.size(); ++i) {
        cnab::SoltarLinhaAnterior(Retorno, i);
        const cnab::TDetalheEmLeitura emLeitura(Retorno, i);
        const QString &linha = Retorno.at(i);
        const TLinhaCNAB l(linha);
        // Detail records only: the trailers are passed over by their type.
        const QChar segmento = l.Caractere(8) == QLatin1Char('3') ? l.Caractere(14) : QChar();
        // For records that are no details the segment is a null character, which matches neither
        // letter; other segments are passed over as well.
        if (segmento == QLatin1Char('T')) {
            LerRegistro(kSegmentoTRetorno240Sicob, linha, v);
            TRADuTitulo &t = *boleto->CriarTituloNaLista();
            atual = &t;
            TamanhoMaximoNossoNum = CalcularTamMaximoNossoNumero(t.Carteira(), QString(), cedente.Convenio);
            t.SeuNumero = v[scs2SeuNumero];
            t.NumeroDocumento = v[scs2NumeroDocumento];
            // Cut from the left to the maximum just computed, so the order of the two steps
            // matters. The column has ten positions, so with a maximum of 10 it is taken whole.
            t.setNossoNumero(ultimosSicob(v[scs2NossoNumero], TamanhoMaximoNossoNum));
            t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(Inteiro(v[scs2Ocorrencia], 0)));
            const QString motivo = v[scs2Motivo];
            // Only "00" means no reason. Anything else is appended as written, and the code for
            // its description falls back to 0 when it is no number.
            if (rtl::Trim(motivo) != QLatin1String("00")) {
                t.MotivoRejeicaoComando.append(motivo);
                t.DescricaoMotivoRejeicaoComando.append(CodMotivoRejeicaoToDescricao(
                    t.OcorrenciaOriginal.Tipo, static_cast<int>(Inteiro(motivo, 0))));
            }
            t.setVencimento(Data(v[scs2Vencimento]));
            t.setValorDocumento(Valor(v[scs2Valor]));
            t.ValorDespesaCobranca = Valor(v[scs2Despesa]);
        } else if (segmento == QLatin1Char('U') && atual) {
            LerRegistro(kSegmentoURetorno240Sicob, linha, v);
            TRADuTitulo &t = *atual;
            // Read before the zero test, so that a date that is no number is refused.
            const QDate ocorrencia = Data(v[scs2DataOcorrencia]);
            // A zero date leaves the one the title already has; the credit date follows the same
            // rule.
            if (Inteiro(v[scs2DataOcorrencia], 0) != 0)
                t.DataOcorrencia = ocorrencia;
            const QDate credito = Data(v[scs2DataCredito]);
            if (Inteiro(v[scs2DataCredito], 0) != 0)
                t.DataCredito = credito;
            t.ValorMoraJuros = Valor(v[scs2Juros]).toDouble();
            t.ValorDesconto = Valor(v[scs2Desconto]);
            t.ValorAbatimento = Valor(v[scs2Abatimento]);
            t.ValorIOF = Valor(v[scs2IOF]);
            t.ValorOutrasDespesas = Valor(v[scs2OutrasDespesas]);
            t.ValorOutrosCreditos = Valor(v[scs2OutrosCreditos]);
            // Comes from position 78. ValorPago is not filled by this reader, because the table
            // gives that amount no source.
            t.ValorRecebido = Valor(v[scs2Recebido]);
        }
    }
}
