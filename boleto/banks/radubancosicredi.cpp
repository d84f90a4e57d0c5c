/*
 * Handles bank 748 in both CNAB formats: it builds the our-number, free field and bar code, writes
 * remittance records and reads return files into titles. A record is a constexpr field table plus
 * an enum of its sources; a generator fills a string array indexed by that enum and MontarRegistro
 * lays out the line. Sequence numbers come from Remessa.size() in CNAB 400 and from the title's
 * list position in CNAB 240, so generation must follow header, titles, trailer. Occurrence and
 * reason codes are resolved through tables picked by Boleto()->LayoutRemessa, and the readers use
 * the same lookups to describe what they read.
 */
#include "radubancosicredi.h"

#include "raduboleto.h"
#include "raduboleto_comandos.h"
#include "raduboleto_febraban.h"
#include "raduutil.h"

#include "platform/rtl/checkdigit.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/strutils.h"

#include <QFileInfo>

#include <algorithm>

using namespace cnab;
using radubancosicredi::TGrupoMotivosSicredi;

namespace {

// Return codes: the column of the file's format first, then the codes both
// formats share; any other code is "Retorno Outras Ocorrencias".
constexpr TOcorrenciaCNAB kOcorrenciasSicredi[] = {
    {fc400, 7, toRetornoIntencaoPagamento, "07-Intenção de pagamento"},
    {fc400, 10, toRetornoBaixadoInstAgencia, "10-Baixado Conforme Instruções da Cooperativa de Crédito"},
    {fc400, 15, toRetornoLiquidadoEmCartorio, "15-Liquidação em Cartório"},
    {fc400, 24, toRetornoEntradaRejeitaCEPIrregular, "24-Entrada Rejeitada Por Cep Irregular"},
    {fc400, 27, toRetornoBaixaRejeitada, "27-Baixa Rejeitada"},
    {fc400, 29, toRetornoRejeicaoSacado, "29-Rejeição do Pagador"},
    {fc400, 32, toRetornoInstrucaoRejeitada, "32-Instrução Rejeitada"},
    {fc400, 33, toRetornoAlteracaoDadosNovaEntrada, "33-Confirmação de Pedido de Alteração de Outros Dados"},
    {fc400, 34, toRetornoRetiradoDeCartorio, "34-Retirado de Cartório e Manutenção em Carteira"},
    {fc400, 35, toRetornoAceiteSacado, "35-Aceite do Pagador"},
    {fc240, 7, toRetornoRecebimentoInstrucaoConcederDesconto,
     "07-Confirmação do Recebimento da Instrução de desconto"},
    {fc240, 8, toRetornoRecebimentoInstrucaoCancelarDesconto,
     "08-Confirmação do Recebimento do Cancelamento do desconto"},
    {fc240, 24, toRetornoRetiradoDeCartorio, "24-Retirada de Cartório e Manutenção em Carteira"},
    {fc240, 25, toRetornoBaixaPorProtesto, "25-Protestado e Baixado"},
    {fc240, 26, toRetornoInstrucaoRejeitada, "26-Instrução Rejeitada"},
    {fc240, 27, toRetornoAlteracaoUsoCedente, "27-Confirmação do Pedido de Alteração de Outros Dados"},
    {fc240, 36, toRetornoBaixaRejeitada, "36-Baixa Rejeitada"},
    {fc240, 51, toRetornoTituloDDAReconhecidoPagador, "51-Título Dda Reconhecido Pelo Pagador"},
    {fc240, 52, toRetornoTituloDDANaoReconhecidoPagador, "52-Título Dda não Reconhecido Pelo Pagador"},
    {fc240, 91, toRetornoIntencaoPagamento, "07-Intenção de pagamento"},
    {fcAmbos, 2, toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {fcAmbos, 3, toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {fcAmbos, 6, toRetornoLiquidado, "06-Liquidação"},
    {fcAmbos, 9, toRetornoBaixadoViaArquivo, "09-Baixa"},
    // Read in both formats, but given back as a code by the CNAB 400 column only.
    {fcAmbos, 10, toRetornoBaixadoInstAgencia},
    {fcAmbos, 12, toRetornoRecebimentoInstrucaoConcederAbatimento,
     "12-Confirmação do Recebimento Instrução de Abatimento"},
    {fcAmbos, 13, toRetornoRecebimentoInstrucaoCancelarAbatimento,
     "13-Confirmação do Recebimento Instrução de Cancelamento Abatimento"},
    {fcAmbos, 14, toRetornoRecebimentoInstrucaoAlterarVencimento,
     "14-Confirmação do Recebimento Instrução Alteração de Vencimento"},
    {fcAmbos, 17, toRetornoLiquidadoAposBaixaOuNaoRegistro,
     "17-Liquidação após Baixa ou Liquidação Título não Registrado"},
    {fcAmbos, 19, toRetornoRecebimentoInstrucaoProtestar, "19-Confirmação do Recebimento Instrução de Protesto"},
    {fcAmbos, 20, toRetornoRecebimentoInstrucaoSustarProtesto,
     "20-Confirmação do Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {fcAmbos, 23, toRetornoEntradaEmCartorio, "23-Entrada de Título em Cartório"},
    {fcAmbos, 28, toRetornoDebitoTarifas, "28-Débito de Tarifas Custas"},
    {fcAmbos, 30, toRetornoAlteracaoDadosRejeitados, "30-Alteração Rejeitada"},
    {fcAmbos, 78, toRetornoConfRecebPedidoNegativacao, "78-Confirmação de Recebimento de Pedido de Negativação"},
    {fcAmbos, 79, toRetornoConfRecebPedidoExclusaoNegativacao,
     "79-Confirmação de Recebimento de Pedido Exclusão de Negativação"},
    {fcAmbos, 80, toRetornoConfEntradaNegativacao, "80-Confirmação de Entrada de Negativação"},
    {fcAmbos, 81, toRetornoEntradaNegativacaoRejeitada, "81-Entrada de Negativação Rejeitada"},
    {fcAmbos, 82, toRetornoConfExclusaoNegativacao, "82-Confirmação de Exclusão de Negativação"},
    {fcAmbos, 83, toRetornoExclusaoNegativacaoRejeitada, "83-Exclusão de Negativação Rejeitada"},
    {fcAmbos, 84, toRetornoExclusaoNegativacaoOutrosMotivos, "84-Exclusão de Negativação por Outros Motivos"},
    {fcAmbos, 85, toRetornoOcorrenciaInfOutrosMotivos, "85-Ocorrência Informacional por Outros Motivos"},
};

// Reason texts, in the bank's text file (data/sicredi.tsv) exactly as the
// bank writes them (trailing blanks, dashes and capitals included). A row
// whose code is a number matches the file's code read as a number; any other
// row matches the code as text.
constexpr TTabelaTextos kMotivos240RejeicaoSicredi{"sicredi", "Motivos240Rejeicao"};
// Searched by number rows only. It also serves as the second choice for toRetornoBaixado, when the
// write-off list below has no row for the code.
constexpr TTabelaTextos kMotivos240LiquidacaoSicredi{"sicredi", "Motivos240Liquidacao"};
// Consulted for toRetornoBaixado alone, and before the settlement list, so a number present in
// both gives this list's text.
constexpr TTabelaTextos kMotivos240BaixaSicredi{"sicredi", "Motivos240Baixa"};
// A code that reads as a number is looked up among the number rows, any other among the text rows;
// the two kinds are not mixed in one search.
constexpr TTabelaTextos kMotivos240TarifasSicredi{"sicredi", "Motivos240Tarifas"};
// The arrays from here to the group table name the occurrence types that one CNAB 400 reason list
// answers for. doTipoSicredi scans them as a span, so a group may hold one type or several without
// any change to the lookup.
constexpr TRADuTipoOcorrencia kTipos400AbatimentoCanceladoSicredi[] = {toRetornoAbatimentoCancelado};
constexpr TRADuTipoOcorrencia kTipos400AbatimentoConcedidoSicredi[] = {toRetornoAbatimentoConcedido};
constexpr TRADuTipoOcorrencia kTipos400AlteracaoDadosNovaEntradaSicredi[] = {
    toRetornoAlteracaoDadosNovaEntrada};
constexpr TRADuTipoOcorrencia kTipos400AlteracaoDadosRejeitadosSicredi[] = {
    toRetornoAlteracaoDadosRejeitados};
constexpr TRADuTipoOcorrencia kTipos400BaixadoInstAgenciaSicredi[] = {toRetornoBaixadoInstAgencia};
constexpr TRADuTipoOcorrencia kTipos400BaixadoViaArquivoSicredi[] = {toRetornoBaixadoViaArquivo};
constexpr TRADuTipoOcorrencia kTipos400BaixaRejeitadaSicredi[] = {toRetornoBaixaRejeitada};
constexpr TRADuTipoOcorrencia kTipos400DebitoTarifasSicredi[] = {toRetornoDebitoTarifas};
constexpr TRADuTipoOcorrencia kTipos400EntradaEmCartorioSicredi[] = {toRetornoEntradaEmCartorio};
constexpr TRADuTipoOcorrencia kTipos400EntradaRejeitaCEPIrregularSicredi[] = {
    toRetornoEntradaRejeitaCEPIrregular};
constexpr TRADuTipoOcorrencia kTipos400InstrucaoRejeitadaSicredi[] = {toRetornoInstrucaoRejeitada};
constexpr TRADuTipoOcorrencia kTipos400LiquidadoSicredi[] = {toRetornoLiquidado};
constexpr TRADuTipoOcorrencia kTipos400LiquidadoAposBaixaOuNaoRegistroSicredi[] = {
    toRetornoLiquidadoAposBaixaOuNaoRegistro};
constexpr TRADuTipoOcorrencia kTipos400LiquidadoEmCartorioSicredi[] = {toRetornoLiquidadoEmCartorio};
constexpr TRADuTipoOcorrencia kTipos400OcorrenciasDoSacadoSicredi[] = {toRetornoOcorrenciasDoSacado};
constexpr TRADuTipoOcorrencia kTipos400RecebimentoInstrucaoProtestarSicredi[] = {
    toRetornoRecebimentoInstrucaoProtestar};
constexpr TRADuTipoOcorrencia kTipos400RecebimentoInstrucaoSustarProtestoSicredi[] = {
    toRetornoRecebimentoInstrucaoSustarProtesto};
constexpr TRADuTipoOcorrencia kTipos400RegistroConfirmadoSicredi[] = {toRetornoRegistroConfirmado};
constexpr TRADuTipoOcorrencia kTipos400RegistroRecusadoSicredi[] = {toRetornoRegistroRecusado};
constexpr TRADuTipoOcorrencia kTipos400VencimentoAlteradoSicredi[] = {toRetornoVencimentoAlterado};
// Two types share this list: a refused negativation entry and a refused negativation exclusion
// draw their reasons from the same rows.
constexpr TRADuTipoOcorrencia kTipos400EntradaNegativacaoRejeitadaSicredi[] = {
    toRetornoEntradaNegativacaoRejeitada, toRetornoExclusaoNegativacaoRejeitada};
constexpr TRADuTipoOcorrencia kTipos400ExclusaoNegativacaoOutrosMotivosSicredi[] = {
    toRetornoExclusaoNegativacaoOutrosMotivos};
constexpr TRADuTipoOcorrencia kTipos400OcorrenciaInfOutrosMotivosSicredi[] = {
    toRetornoOcorrenciaInfOutrosMotivos};
constexpr TRADuTipoOcorrencia kTipos400IntencaoPagamentoSicredi[] = {toRetornoIntencaoPagamento};
// Walked from the top, and the first group holding the type decides the answer. A type stands in
// one group only, so the order of the rows has no effect today; adding a type to a second group
// would make that second row unreachable for it. The flag selects the fallback wording for a code
// the list does not have: true writes "Motivos não identificados", false "Outros Motivos".
constexpr TGrupoMotivosSicredi kGrupos400Sicredi[] = {
    {kTipos400AbatimentoCanceladoSicredi, TTabelaTextos{"sicredi", "Motivos400AbatimentoCancelado"}, false},
    {kTipos400AbatimentoConcedidoSicredi, TTabelaTextos{"sicredi", "Motivos400AbatimentoConcedido"}, false},
    {kTipos400AlteracaoDadosNovaEntradaSicredi,
     TTabelaTextos{"sicredi", "Motivos400AlteracaoDadosNovaEntrada"}, false},
    {kTipos400AlteracaoDadosRejeitadosSicredi, TTabelaTextos{"sicredi", "Motivos400AlteracaoDadosRejeitados"},
     false},
    {kTipos400BaixadoInstAgenciaSicredi, TTabelaTextos{"sicredi", "Motivos400BaixadoInstAgencia"}, false},
    {kTipos400BaixadoViaArquivoSicredi, TTabelaTextos{"sicredi", "Motivos400BaixadoViaArquivo"}, false},
    {kTipos400BaixaRejeitadaSicredi, TTabelaTextos{"sicredi", "Motivos400BaixaRejeitada"}, false},
    {kTipos400DebitoTarifasSicredi, TTabelaTextos{"sicredi", "Motivos400DebitoTarifas"}, false},
    {kTipos400EntradaEmCartorioSicredi, TTabelaTextos{"sicredi", "Motivos400EntradaEmCartorio"}, false},
    {kTipos400EntradaRejeitaCEPIrregularSicredi,
     TTabelaTextos{"sicredi", "Motivos400EntradaRejeitaCEPIrregular"}, false},
    {kTipos400InstrucaoRejeitadaSicredi, TTabelaTextos{"sicredi", "Motivos400InstrucaoRejeitada"}, false},
    {kTipos400LiquidadoSicredi, TTabelaTextos{"sicredi", "Motivos400Liquidado"}, false},
    {kTipos400LiquidadoAposBaixaOuNaoRegistroSicredi,
     TTabelaTextos{"sicredi", "Motivos400LiquidadoAposBaixaOuNaoRegistro"}, false},
    {kTipos400LiquidadoEmCartorioSicredi, TTabelaTextos{"sicredi", "Motivos400LiquidadoEmCartorio"}, false},
    {kTipos400OcorrenciasDoSacadoSicredi, TTabelaTextos{"sicredi", "Motivos400OcorrenciasDoSacado"}, false},
    {kTipos400RecebimentoInstrucaoProtestarSicredi,
     TTabelaTextos{"sicredi", "Motivos400RecebimentoInstrucaoProtestar"}, false},
    {kTipos400RecebimentoInstrucaoSustarProtestoSicredi,
     TTabelaTextos{"sicredi", "Motivos400RecebimentoInstrucaoSustarProtesto"}, false},
    {kTipos400RegistroConfirmadoSicredi, TTabelaTextos{"sicredi", "Motivos400RegistroConfirmado"}, false},
    {kTipos400RegistroRecusadoSicredi, TTabelaTextos{"sicredi", "Motivos400RegistroRecusado"}, false},
    {kTipos400VencimentoAlteradoSicredi, TTabelaTextos{"sicredi", "Motivos400VencimentoAlterado"}, false},
    {kTipos400EntradaNegativacaoRejeitadaSicredi,
     TTabelaTextos{"sicredi", "Motivos400EntradaNegativacaoRejeitada"}, true},
    {kTipos400ExclusaoNegativacaoOutrosMotivosSicredi,
     TTabelaTextos{"sicredi", "Motivos400ExclusaoNegativacaoOutrosMotivos"}, false},
    {kTipos400OcorrenciaInfOutrosMotivosSicredi,
     TTabelaTextos{"sicredi", "Motivos400OcorrenciaInfOutrosMotivos"}, false},
    {kTipos400IntencaoPagamentoSicredi, TTabelaTextos{"sicredi", "Motivos400IntencaoPagamento"}, false},
};

// A confirmed entry is in this set together with the rejections, so the codes that come with an
// accepted title are looked up in the rejection list too.
constexpr TRADuTipoOcorrencia kTipos240RejeicaoSicredi[] = {toRetornoAlteracaoDadosRejeitados, toRetornoInstrucaoRejeitada,
                                                            toRetornoRegistroConfirmado, toRetornoRegistroRecusado};
// toRetornoBaixado belongs here although it has a list of its own: CodMotivoRejeicaoToDescricaoStr
// tries that one first and then falls through to the settlement rows.
constexpr TRADuTipoOcorrencia kTipos240LiquidacaoSicredi[] = {toRetornoBaixado, toRetornoLiquidado,
                                                              toRetornoLiquidadoAposBaixaOuNaoRegistro};

// Plain linear search, enough for lists of one to four types. An empty span gives false.
bool doTipoSicredi(std::span<const TRADuTipoOcorrencia> tipos, TRADuTipoOcorrencia tipo)
{
    return std::find(tipos.begin(), tipos.end(), tipo) != tipos.end();
}

// Decides how a table row is compared: "05" is a number row, "A5" a text row. A sign or a blank
// makes it text, and an empty code counts as a number because the loop finds nothing to object to.
bool codigoNumericoSicredi(const char *codigo)
{
    for (const char *c = codigo; *c; ++c)
        if (*c < '0' || *c > '9')
            return false;
    return true;
}

// The row of a code in a list: a text row by the exact text; a number row by
// the code read as a number (`numero`, negative when it is not one).
const TMotivoCNAB *motivoSicredi(const TListaMotivos &motivos, const QString &codigo, qint64 numero,
                                 bool textos = true, bool numeros = true)
{
    // The first matching row wins, so where two rows could match the same code the order of the
    // text file matters.
    for (const TMotivoCNAB &m : motivos) {
        const bool numerico = codigoNumericoSicredi(m.Codigo);
        // Number rows are compared by value, so a row "01" is found for a file code of "01" or "1"
        // alike. A negative `numero` shuts the number rows out, and the two flags let a caller
        // exclude either kind of row altogether.
        if (numerico ? (numeros && numero >= 0 && QByteArray(m.Codigo).toLongLong() == numero)
                     : (textos && codigo == QLatin1String(m.Codigo)))
            return &m;
    }
    // Null means that no row matched; the callers then write their own fallback built on the code.
    return nullptr;
}

// The code as a fallback text writes it: zero-padded to two, at most two.
QString codigoMotivoSicredi(const QString &codigo)
{
    // "7" becomes "07", "123" becomes "12" and an empty code becomes "00".
    return codigo.rightJustified(2, QLatin1Char('0')).left(2);
}

// `padrao` is what a code that is not a number turns into. Passing -1 keeps such a code away from
// the number rows; the settlement branch passes 0 instead, which looks it up as number zero.
qint64 numeroMotivoSicredi(const QString &codigo, qint64 padrao)
{
    return Inteiro(codigo, padrao);
}

// ------------------------------------------------------------ remittance 400

enum Header400Sicredi { sich4Cedente, sich4CNPJ, sich4Data, sich4Numero, sich4Fontes };
// Fields are given as first column, counted from 1, then width, then content. Num(27, 5) covers
// columns 27 to 31, so the next field starts at 32; the shared opening fills the first 26 columns.
// The sequence is the constant 000001, which fits only a header that is the first line of the
// file.
constexpr auto kHeader400Sicredi =
    Juntar(kInicioHeader400, std::array{Num(27, 5, sich4Cedente), Num(32, 14, sich4CNPJ), Brancos(46, 31),
                                        Fixo(77, 3, "748"), Fixo(80, 15, "SICREDI        "),
                                        Txt(95, 8, sich4Data), Brancos(103, 8), Num(111, 7, sich4Numero),
                                        Brancos(118, 273), Fixo(391, 4, "2.00"), Fixo(395, 6, "000001")});
// Evaluated by the compiler: a table that RegistroValido refuses for this width and number of
// sources stops the build instead of producing a crooked file. The other records below have the
// same guard.
static_assert(RegistroValido(kHeader400Sicredi, 400, sich4Fontes));

// The values index the array filled in GerarRegistroTransacao400. Table and generator both go by
// name, so an entry may be inserted anywhere as long as sicd4Fontes stays last, since it is the
// size of that array.
enum Detalhe400Sicredi {
    sicd4Tipo, sicd4Carteira, sicd4Impressao, sicd4Hibrido, sicd4Desconto, sicd4Mora, sicd4NossoNumero, sicd4Pos57, sicd4Data,
    sicd4Alteracao, sicd4Postagem, sicd4Emissao, sicd4Parcela, sicd4TotalParcelas, sicd4DescontoDia, sicd4Multa, sicd4Comando,
    sicd4SeuNumero, sicd4Vencimento, sicd4Valor, sicd4Especie, sicd4Aceite, sicd4DataDocumento, sicd4Protesto, sicd4Juros,
    sicd4DataDesconto, sicd4ValorDesconto, sicd4Negativacao, sicd4Abatimento, sicd4TipoSacado, sicd4Pos220,
    sicd4DocumentoSacado, sicd4NomeSacado, sicd4Endereco, sicd4CEP, sicd4Final, sicd4Sequencia, sicd4Fontes
};
// Our number takes nine columns from 48, the same starting column the return detail is read from.
// The sixty columns from 335 hold different data for the two title types and are composed as one
// text by the generator, so their inner split is not visible in this table.
constexpr TCampoCNAB kDetalhe400Sicredi[] = {
    Fixo(1, 1, "1"),           Txt(2, 1, sicd4Tipo),          Txt(3, 1, sicd4Carteira),       Txt(4, 1, sicd4Impressao),
    Brancos(5, 1),             Txt(6, 1, sicd4Hibrido),       Brancos(7, 10),               Fixo(17, 1, "A"),
    Txt(18, 1, sicd4Desconto),   Txt(19, 1, sicd4Mora),         Brancos(20, 28),              Num(48, 9, sicd4NossoNumero),
    Txt(57, 6, sicd4Pos57),      Txt(63, 8, sicd4Data),         Txt(71, 1, sicd4Alteracao),     Txt(72, 1, sicd4Postagem),
    Brancos(73, 1),            Txt(74, 1, sicd4Emissao),      Txt(75, 2, sicd4Parcela),       Txt(77, 2, sicd4TotalParcelas),
    Brancos(79, 4),            Num(83, 10, sicd4DescontoDia), Num(93, 4, sicd4Multa),         Brancos(97, 12),
    Txt(109, 2, sicd4Comando),   Txt(111, 10, sicd4SeuNumero),  Txt(121, 6, sicd4Vencimento),   Num(127, 13, sicd4Valor),
    Brancos(140, 9),           Txt(149, 1, sicd4Especie),     Txt(150, 1, sicd4Aceite),       Txt(151, 6, sicd4DataDocumento),
    Txt(157, 4, sicd4Protesto),  Num(161, 13, sicd4Juros),      Txt(174, 6, sicd4DataDesconto), Num(180, 13, sicd4ValorDesconto),
    Txt(193, 4, sicd4Negativacao), Txt(197, 22, sicd4Abatimento), Txt(219, 1, sicd4TipoSacado), Txt(220, 1, sicd4Pos220),
    Num(221, 14, sicd4DocumentoSacado), Txt(235, 40, sicd4NomeSacado), Txt(275, 40, sicd4Endereco), Zeros(315, 5),
    Zeros(320, 6),             Brancos(326, 1),             Txt(327, 8, sicd4CEP),          Txt(335, 60, sicd4Final),
    Num(395, 6, sicd4Sequencia)};
static_assert(RegistroValido(kDetalhe400Sicredi, 400, sicd4Fontes));

// The four line entries must stay consecutive and in this order, because the generator reaches
// them as sicm4Linha1 + k.
enum Mensagem400Sicredi { sicm4NossoNumero, sicm4Linha1, sicm4Linha2, sicm4Linha3, sicm4Linha4, sicm4SeuNumero, sicm4Sequencia, sicm4Fontes };
constexpr TCampoCNAB kMensagem400Sicredi[] = {
    Fixo(1, 1, "2"),          Brancos(2, 11),          Num(13, 9, sicm4NossoNumero), Txt(22, 80, sicm4Linha1),
    Txt(102, 80, sicm4Linha2),  Txt(182, 80, sicm4Linha3), Txt(262, 80, sicm4Linha4),    Txt(342, 10, sicm4SeuNumero),
    Brancos(352, 43),         Num(395, 6, sicm4Sequencia)};
static_assert(RegistroValido(kMensagem400Sicredi, 400, sicm4Fontes));

// Numbers and lines alternate on purpose: the generator addresses them as sici4N1 + 2 * k and
// sici4L1 + 2 * k. Grouping the numbers together would send texts into number fields.
enum Informativo400Sicredi {
    sici4Cedente, sici4Titulo, sici4Tipo, sici4N1, sici4L1, sici4N2, sici4L2, sici4N3, sici4L3, sici4N4, sici4L4, sici4Sequencia, sici4Fontes
};
// Each of the four slots takes 82 columns, two for the line number and eighty for its text, which
// puts them at 20, 102, 184 and 266.
constexpr TCampoCNAB kInformativo400Sicredi[] = {
    Fixo(1, 2, "5E"),        Num(3, 5, sici4Cedente),   Txt(8, 10, sici4Titulo),  Brancos(18, 1),
    Txt(19, 1, sici4Tipo),     Num(20, 2, sici4N1),       Txt(22, 80, sici4L1),     Num(102, 2, sici4N2),
    Txt(104, 80, sici4L2),     Num(184, 2, sici4N3),      Txt(186, 80, sici4L3),    Num(266, 2, sici4N4),
    Txt(268, 80, sici4L4),     Brancos(348, 47),        Num(395, 6, sici4Sequencia)};
static_assert(RegistroValido(kInformativo400Sicredi, 400, sici4Fontes));

enum Avalista400Sicredi {
    sica4NossoNumero, sica4SeuNumero, sica4CNPJ, sica4Nome, sica4Endereco, sica4Cidade, sica4CEP, sica4UF, sica4Sequencia, sica4Fontes
};
// Our number has fifteen columns here against nine in the detail, although both are fed the same
// digits; the field kind takes care of the difference.
constexpr TCampoCNAB kAvalista400Sicredi[] = {
    Fixo(1, 1, "6"),          NumBrancos(2, 15, sica4NossoNumero), Txt(17, 10, sica4SeuNumero), Zeros(27, 5),
    Num(32, 14, sica4CNPJ),     Txt(46, 41, sica4Nome),              Txt(87, 45, sica4Endereco),  Txt(132, 20, sica4Cidade),
    Txt(152, 8, sica4CEP),      Txt(160, 2, sica4UF),                Brancos(162, 233),         Num(395, 6, sica4Sequencia)};
static_assert(RegistroValido(kAvalista400Sicredi, 400, sica4Fontes));

enum Desconto400Sicredi {
    sicc4NossoNumero, sicc4SeuNumero, sicc4Sacado, sicc4Avalista, sicc4Data, sicc4Valor, sicc4Sequencia, sicc4Fontes
};
// Carries the second discount of a title. The zeros at 74 and 80 repeat the widths of the date and
// value before them, six and thirteen columns, and take no source.
constexpr TCampoCNAB kDesconto400Sicredi[] = {
    Fixo(1, 1, "7"),        NumBrancos(2, 15, sicc4NossoNumero), Txt(17, 10, sicc4SeuNumero), Num(27, 14, sicc4Sacado),
    Num(41, 14, sicc4Avalista), Txt(55, 6, sicc4Data),             Num(61, 13, sicc4Valor),     Zeros(74, 6),
    Zeros(80, 13),          Brancos(93, 302),                  Num(395, 6, sicc4Sequencia)};
static_assert(RegistroValido(kDesconto400Sicredi, 400, sicc4Fontes));

enum Pix400Sicredi { sicp4NossoNumero, sicp4SeuNumero, sicp4TxId, sicp4Sequencia, sicp4Fontes };
// The TXID field at column 41 keeps its place in the line, but the generator writes its content
// afterwards by offset 40 and length 35. Moving or resizing the field means changing that
// replacement as well.
constexpr TCampoCNAB kPix400Sicredi[] = {
    Fixo(1, 1, "8"),          Txt(2, 15, sicp4NossoNumero), Brancos(17, 1),  Fixo(18, 1, "H"),
    Brancos(19, 12),          Txt(31, 10, sicp4SeuNumero),  NumBrancos(41, 35, sicp4TxId),
    Brancos(76, 319),         Num(395, 6, sicp4Sequencia)};
static_assert(RegistroValido(kPix400Sicredi, 400, sicp4Fontes));

enum Trailer400Sicredi { sict4Cedente, sict4Sequencia, sict4Fontes };
// The beneficiary code follows the fixed opening directly, in columns 6 to 10, and the last six
// columns number this line like any other.
constexpr TCampoCNAB kTrailer400Sicredi[] = {Fixo(1, 5, "91748"), Num(6, 5, sict4Cedente), Brancos(11, 384),
                                             Num(395, 6, sict4Sequencia)};
static_assert(RegistroValido(kTrailer400Sicredi, 400, sict4Fontes));

// ------------------------------------------------------------ remittance 240

enum Header240Sicredi {
    sich2Inscricao, sich2CNPJ, sich2Agencia, sich2Conta, sich2ContaDigito, sich2DigitoAgConta, sich2Nome, sich2Data, sich2Hora,
    sich2Numero, sich2Versao, sich2Fontes
};
// The file header and the batch header below draw on the same enum, so a single array of values
// serves both. The document number has 14 columns here and 15 there, which is why the batch's
// agency, account and name fields all sit one column further right.
constexpr TCampoCNAB kHeaderArquivo240Sicredi[] = {
    Fixo(1, 8, "74800000"),     Brancos(9, 9),             Txt(18, 1, sich2Inscricao), Num(19, 14, sich2CNPJ),
    Brancos(33, 20),            Num(53, 5, sich2Agencia),    Brancos(58, 1),           Num(59, 12, sich2Conta),
    Txt(71, 1, sich2ContaDigito), Txt(72, 1, sich2DigitoAgConta), Txt(73, 30, sich2Nome),  Fixo(103, 30, "SICREDI                       "),
    Brancos(133, 10),           Fixo(143, 1, "1"),         Txt(144, 8, sich2Data),     Txt(152, 6, sich2Hora),
    Num(158, 6, sich2Numero),     Num(164, 3, sich2Versao),    Fixo(167, 5, "01600"),    Brancos(172, 69)};
static_assert(RegistroValido(kHeaderArquivo240Sicredi, 240, sich2Fontes));

// Takes the same sources as the file header, but the remittance number has eight columns here
// instead of six, and the version is the batch's, put into the array between the two calls.
constexpr TCampoCNAB kHeaderLote240Sicredi[] = {
    Fixo(1, 9, "74800011R"),   Fixo(10, 2, "01"),          Brancos(12, 2),             Num(14, 3, sich2Versao),
    Brancos(17, 1),            Txt(18, 1, sich2Inscricao),   Num(19, 15, sich2CNPJ),       Brancos(34, 20),
    Num(54, 5, sich2Agencia),    Brancos(59, 1),             Num(60, 12, sich2Conta),      Txt(72, 1, sich2ContaDigito),
    Txt(73, 1, sich2DigitoAgConta), Txt(74, 30, sich2Nome),    Brancos(104, 80),           Num(184, 8, sich2Numero),
    Txt(192, 8, sich2Data),      Zeros(200, 8),              Brancos(208, 33)};
static_assert(RegistroValido(kHeaderLote240Sicredi, 240, sich2Fontes));

enum SegmentoP240Sicredi {
    sicp2Banco, sicp2Sequencia, sicp2Comando, sicp2Agencia, sicp2Conta, sicp2ContaDigito, sicp2NossoNumero, sicp2TipoDocumento,
    sicp2Emissao, sicp2NumeroDocumento, sicp2Vencimento, sicp2Valor, sicp2Especie, sicp2Aceite, sicp2DataDocumento, sicp2Mora,
    sicp2DataMora, sicp2Juros, sicp2TipoDesconto, sicp2DataDesconto, sicp2ValorDesconto, sicp2IOF, sicp2Abatimento,
    sicp2SeuNumero, sicp2Protesto, sicp2DiasProtesto, sicp2Fontes
};
// Segmento240 supplies columns 1 to 14 with the bank, the line's sequence and the segment letter;
// the array continues at column 15. The Q, R and Y tables are composed the same way.
constexpr auto kSegmentoP240Sicredi = Juntar(
    Segmento240("P", sicp2Banco, sicp2Sequencia),
    std::array{Brancos(15, 1),           Txt(16, 2, sicp2Comando),      Num(18, 5, sicp2Agencia),
               Brancos(23, 1),           Num(24, 12, sicp2Conta),       Txt(36, 1, sicp2ContaDigito),
               Brancos(37, 1),           Txt(38, 20, sicp2NossoNumero), Fixo(58, 2, "11"),
               Txt(60, 1, sicp2TipoDocumento), Txt(61, 2, sicp2Emissao),  Txt(63, 15, sicp2NumeroDocumento),
               Txt(78, 8, sicp2Vencimento), Num(86, 15, sicp2Valor),      Zeros(101, 5),
               Brancos(106, 1),          Num(107, 2, sicp2Especie),     Txt(109, 1, sicp2Aceite),
               Txt(110, 8, sicp2DataDocumento), Txt(118, 1, sicp2Mora),  Txt(119, 8, sicp2DataMora),
               Num(127, 15, sicp2Juros),   Txt(142, 1, sicp2TipoDesconto), Txt(143, 8, sicp2DataDesconto),
               Num(151, 15, sicp2ValorDesconto), Num(166, 15, sicp2IOF),  Num(181, 15, sicp2Abatimento),
               Txt(196, 25, sicp2SeuNumero), Txt(221, 1, sicp2Protesto),  Num(222, 2, sicp2DiasProtesto),
               Fixo(224, 6, "100009"),   Zeros(230, 10),              Brancos(240, 1)});
static_assert(RegistroValido(kSegmentoP240Sicredi, 240, sicp2Fontes));

enum SegmentoQ240Sicredi {
    sicq2Banco, sicq2Sequencia, sicq2Comando, sicq2TipoSacado, sicq2Documento, sicq2Nome, sicq2Endereco, sicq2Bairro, sicq2CEP,
    sicq2Sufixo, sicq2Cidade, sicq2UF, sicq2TipoAvalista, sicq2DocumentoAvalista, sicq2NomeAvalista, sicq2Fontes
};
// The postal code is split into five and three columns, so the generator has to hand over exactly
// eight digits cut in two.
constexpr auto kSegmentoQ240Sicredi = Juntar(
    Segmento240("Q", sicq2Banco, sicq2Sequencia),
    std::array{Brancos(15, 1),          Txt(16, 2, sicq2Comando),   Txt(18, 1, sicq2TipoSacado),
               Num(19, 15, sicq2Documento), Txt(34, 40, sicq2Nome),   Txt(74, 40, sicq2Endereco),
               Txt(114, 15, sicq2Bairro), Txt(129, 5, sicq2CEP),      Txt(134, 3, sicq2Sufixo),
               Txt(137, 15, sicq2Cidade), NumBrancos(152, 2, sicq2UF), Txt(154, 1, sicq2TipoAvalista),
               Num(155, 15, sicq2DocumentoAvalista), Txt(170, 40, sicq2NomeAvalista), Zeros(210, 3),
               Brancos(213, 28)});
static_assert(RegistroValido(kSegmentoQ240Sicredi, 240, sicq2Fontes));

enum SegmentoR240Sicredi {
    sicr2Banco, sicr2Sequencia, sicr2Comando, sicr2TipoDesconto2, sicr2DataDesconto2, sicr2ValorDesconto2, sicr2TipoDesconto3,
    sicr2DataDesconto3, sicr2ValorDesconto3, sicr2DataMulta, sicr2Multa, sicr2Fontes
};
// The fine's value is a percentage times 100, with the constant 2 in column 66 standing right
// before its date.
constexpr auto kSegmentoR240Sicredi = Juntar(
    Segmento240("R", sicr2Banco, sicr2Sequencia),
    std::array{Brancos(15, 1),             Txt(16, 2, sicr2Comando),       Txt(18, 1, sicr2TipoDesconto2),
               Txt(19, 8, sicr2DataDesconto2), Num(27, 15, sicr2ValorDesconto2), Txt(42, 1, sicr2TipoDesconto3),
               Txt(43, 8, sicr2DataDesconto3), Num(51, 15, sicr2ValorDesconto3), Fixo(66, 1, "2"),
               Txt(67, 8, sicr2DataMulta),   Num(75, 15, sicr2Multa),        Brancos(90, 110),
               Zeros(200, 8),              Zeros(208, 3),                Zeros(211, 5),
               Zeros(216, 1),              Zeros(217, 12),               Brancos(229, 2),
               Zeros(231, 1),              Brancos(232, 9)});
static_assert(RegistroValido(kSegmentoR240Sicredi, 240, sicr2Fontes));

enum SegmentoY240Sicredi { sicy2Banco, sicy2Sequencia, sicy2Chave, sicy2TxId, sicy2Fontes };
// The key lies in columns 82 to 158 and the TXID in 159 to 193. LerRetorno240 reads the Y line of
// a return at the same two places, where the first one holds the address of the charge.
constexpr auto kSegmentoY240Sicredi =
    Juntar(Segmento240("Y", sicy2Banco, sicy2Sequencia),
           std::array{Brancos(15, 1), Fixo(16, 4, "0104"), Brancos(20, 62), Txt(82, 77, sicy2Chave),
                      Txt(159, 35, sicy2TxId), Brancos(194, 47)});
static_assert(RegistroValido(kSegmentoY240Sicredi, 240, sicy2Fontes));

enum Trailer240Sicredi { sict2Banco, sict2Lote, sict2Arquivo, sict2Fontes };
// Both trailers share one enum and one array: this record uses the bank and the batch count, the
// file trailer just the file count.
constexpr auto kTrailerLote240Sicredi =
    cnab::Juntar(std::array{Num(1, 3, sict2Banco)}, cnab::kInicioTrailerLote240,
                 std::array{Num(18, 6, sict2Lote), Zeros(24, 92), Brancos(116, 125)});
static_assert(RegistroValido(kTrailerLote240Sicredi, 240, sict2Fontes));
constexpr auto kTrailerArquivo240Sicredi =
    cnab::Juntar(std::array{Fixo(1, 3, "748")}, cnab::TrailerArquivo240(sict2Arquivo),
                 std::array{Zeros(30, 6), Brancos(36, 205)});
static_assert(RegistroValido(kTrailerArquivo240Sicredi, 240, sict2Fontes));

// The rows give a record's name, its fields, its width and its number of sources, and Tabelas()
// exposes the list. A new record has to be added here as well, since nothing collects the tables
// automatically.
constexpr cnab::TTabelaCNAB kTabelasSicredi[] = {
    {"header 400", kHeader400Sicredi, 400, sich4Fontes},
    {"detalhe 400", kDetalhe400Sicredi, 400, sicd4Fontes},
    {"mensagem 400", kMensagem400Sicredi, 400, sicm4Fontes},
    {"informativo 5E 400", kInformativo400Sicredi, 400, sici4Fontes},
    {"sacador avalista 400", kAvalista400Sicredi, 400, sica4Fontes},
    {"segundo desconto 400", kDesconto400Sicredi, 400, sicc4Fontes},
    {"PIX 400", kPix400Sicredi, 400, sicp4Fontes},
    {"trailer 400", kTrailer400Sicredi, 400, sict4Fontes},
    {"header de arquivo 240", kHeaderArquivo240Sicredi, 240, sich2Fontes},
    {"header de lote 240", kHeaderLote240Sicredi, 240, sich2Fontes},
    {"segmento P 240", kSegmentoP240Sicredi, 240, sicp2Fontes},
    {"segmento Q 240", kSegmentoQ240Sicredi, 240, sicq2Fontes},
    {"segmento R 240", kSegmentoR240Sicredi, 240, sicr2Fontes},
    {"segmento Y 240", kSegmentoY240Sicredi, 240, sicy2Fontes},
    {"trailer de lote 240", kTrailerLote240Sicredi, 240, sict2Fontes},
    {"trailer de arquivo 240", kTrailerArquivo240Sicredi, 240, sict2Fontes},
};

// ------------------------------------------------------------ helpers

QString data6Sicredi(const QDate &d)
{
    // An unset date goes out as zeros, so the six columns remain numeric and the fields after them
    // do not shift.
    return d.isValid() ? DataEmDigitos(d, 2) : QStringLiteral("000000");
}

// The eight-column form for CNAB 240, with the same rule of zeros for an invalid date.
QString data8Sicredi(const QDate &d)
{
    return d.isValid() ? DataEmDigitos(d) : QStringLiteral("00000000");
}

// A date the bank takes from 2000 on; zeros before, and when not set.
QString data6Desde2000Sicredi(const QDate &d)
{
    return d.isValid() && d >= QDate(2000, 1, 1) ? data6Sicredi(d) : QStringLiteral("000000");
}

// Turns an amount into whole cents without padding: 1234.56 gives "123456". The zeros on the left
// belong to the field's width in the record table.
QString centavosSicredi(rtl::Currency valor)
{
    return QString::number(Centavos(valor));
}

// Used for the values kept as double. Rounding matters because 0.29 * 100 is slightly below 29 in
// binary floating point and truncation would write 28; 2.5 gives "250".
QString x100Sicredi(double valor)
{
    return QString::number(rtl::Round(valor * 100));
}

QString dobrarSicredi(const QString &texto)
{
    return TextoArquivoRemessa(texto);
}

// 7 gives "07", as needed by the day in the file name, the instalment numbers and the days of an
// instruction.
QString doisSicredi(int n)
{
    return NumeroEmDigitos(n, 2);
}

// The command of a title by its occurrence, CNAB 400.
// The commands of a title by its occurrence, CNAB 400: the common ones, which
// are also the ones CodOcorrenciaToTipoRemessa reads back, and the credit
// bureau's.
constexpr auto kComandos400Sicredi =
    cnab::Juntar(cnab::kComandosComuns,
                 std::array<TCodigoOcorrenciaCNAB, 3>{{{45, toRemessaNegativacaoSerasa},
                                                       {75, toRemessaExcluirNegativacaoSerasa},
                                                       {76, toRemessaExcluirNegativacaoSerasaBaixar}}});

// The bank's movement codes besides FEBRABAN's.
constexpr TCodigoOcorrenciaCNAB kComandos240Sicredi[] = {
    {31, toRemessaOutrasOcorrencias},        {45, toRemessaNegativacaoSerasa},
    {75, toRemessaExcluirNegativacaoSerasa}, {16, toRemessaAlterarDesconto},
    {17, toRemessaNaoConcederDesconto},      {76, toRemessaExcluirNegativacaoSerasaBaixar},
};

// Whole days from the due date to an instruction date; -1 without a date.
qint64 diasAposVencimentoSicredi(const TRADuTitulo &t, const QDate &data)
{
    // -1 fails both tests the callers make, `> 0` and `>= 3`, so a title without the date simply
    // gets no instruction and needs no separate check.
    if (!DataPositiva(data) || !t.Vencimento().isValid())
        return -1;
    // Due on the 10th with an instruction on the 15th gives 5. An instruction before the due date
    // gives a negative number, which the callers treat like a missing date.
    return t.Vencimento().daysTo(data);
}

} // namespace

// ================================================================= layout

TRADuBancoSicredi::TRADuBancoSicredi(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    Numero = 748;
    Digito = 10;
    Nome = QStringLiteral("Sicredi");
    // The width of the sequential part of our number. Both return readers raise this member to 9
    // while they work and set it back to a literal 5, so a change here has to be repeated there.
    TamanhoMaximoNossoNum = 5;
    TamanhoAgencia = 4;
    TamanhoConta = 5;
    TamanhoCarteira = 1;
    // CNAB 400 writes just the two letters: GerarRegistroTransacao400 replaces any other code with
    // A before the record is built.
    CodigosMoraAceitos = QStringLiteral("AB0123");
    // The generation code is the character between the year and the five-digit sequence in our
    // number, and takes part in its check digit.
    CodigosGeracaoAceitos = QStringLiteral("23456789");
    // Written in columns 164 to 166 of the file header; the batch version set next goes to columns
    // 14 to 16 of the batch header.
    LayoutVersaoArquivo = 81;
    LayoutVersaoLote = 40;
}

QString TRADuBancoSicredi::GetLocalPagamento() const
{
    return QStringLiteral("Pagável preferencialmente nas cooperativas de crédito do %1").arg(Nome);
}

// The date is written only with a positive discount value, a date that is set and type 1 or 2.
// Otherwise the result is as many zeros as the format has characters, so "ddmmyyyy" yields eight
// and the field keeps its width.
QString TRADuBancoSicredi::DefinirDataDesconto(const TRADuTitulo &Titulo, const QString &Formato) const
{
    if (Titulo.ValorDesconto > rtl::Currency() && DataPositiva(Titulo.DataDesconto) &&
        (Titulo.TipoDesconto == 1 || Titulo.TipoDesconto == 2))
        return rtl::FormatDateTime(Formato, Titulo.DataDesconto);
    return QString(Formato.size(), QLatin1Char('0'));
}

// The digit covers agency, two-digit post, five-digit beneficiary code, two-digit year, generation
// code and the last five digits of our number. Agency 1234, post 5, beneficiary 321, year 2024,
// generation 2 and number 00017 give the text 1234050032124200017. Changing the document date to
// another year therefore changes the digit.
QString TRADuBancoSicredi::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    // The calculator is a member shared by the digit methods, and MontarCampoLivre sets its own
    // final multiplier on it. Restoring the defaults first keeps the result independent of what
    // ran before.
    RADuCalcDigito.DefinirPadrao();
    RADuCalcDigito.setDocumento(c.Agencia() + c.AgenciaDigito.rightJustified(2, QLatin1Char('0')) +
                                c.CodigoCedente.rightJustified(5, QLatin1Char('0')) +
                                rtl::FormatDateTime(QStringLiteral("yy"), Titulo.DataDocumento) +
                                Titulo.CodigoGeracao + Titulo.NossoNumero().right(5));
    RADuCalcDigito.Calcular();
    // The calculation can end above 9, but the number has one place for the digit, so such results
    // become 0.
    const int digito = RADuCalcDigito.DigitoFinal();
    return digito > 9 ? QStringLiteral("0") : QString::number(digito);
}

// CNAB 240 keeps the base class's code. In CNAB 400 the types collapse into two letters: 2, 5 and
// 6 give B and everything else A, including a title without a discount, so the column is not left
// blank.
QString TRADuBancoSicredi::TipoDescontoToString(int TipoDesconto) const
{
    const QString base = TRADuBancoClass::TipoDescontoToString(TipoDesconto);
    if (Boleto()->LayoutRemessa == c240)
        return base;
    return TipoDesconto == 2 || TipoDesconto == 5 || TipoDesconto == 6 ? QStringLiteral("B") : QStringLiteral("A");
}

// Gives the printed form, year, slash, generation code and sequence, dash, digit: 24/200017-D for
// number 00017 of 2024 with generation 2. The year comes from the document date, so that date must
// be final before a number is shown or sent.
QString TRADuBancoSicredi::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    const QString numero = rtl::Trim(Titulo.NossoNumero());
    // When the bank issues the slip, a blank or all-zero number counts as not assigned yet. The
    // result is then empty rather than a year and a check digit built on zeros, and
    // DigitosNossoNumero is empty too.
    if (Cedente().ResponEmissao == tbBancoEmite && (numero.isEmpty() || numero == QLatin1String("00000")))
        return QString();
    return rtl::FormatDateTime(QStringLiteral("yy"), Titulo.DataDocumento) + QLatin1Char('/') +
           Titulo.CodigoGeracao + Titulo.NossoNumero().right(5) + QLatin1Char('-') +
           CalcularDigitoVerificador(Titulo);
}

// Drops the slash and the dash of the printed form: with a one-character generation code that
// leaves nine digits, year 2, generation 1, sequence 5 and check digit 1. The remittance records
// and the free field rely on that length.
QString TRADuBancoSicredi::DigitosNossoNumero(const TRADuTitulo &Titulo)
{
    return SomenteDigitos(MontarCampoNossoNumero(Titulo));
}

// Prints agency, post and beneficiary joined by dots: 1234, 5 and 321 give 1234.05.00321. A
// beneficiary code longer than five characters is cut to its first five.
QString TRADuBancoSicredi::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    return c.Agencia() + QLatin1Char('.') + c.AgenciaDigito.rightJustified(2, QLatin1Char('0')) +
           QLatin1Char('.') + c.CodigoCedente.rightJustified(5, QLatin1Char('0')).left(5);
}

// Adds up to 25 digits: modality 1, fixed "1" 1, our number 9, agency 4, post 2, beneficiary 5,
// fixed "10" 2 and the check digit 1. The sum holds only if DigitosNossoNumero returns its nine
// digits.
QString TRADuBancoSicredi::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    const QString modalidade = rtl::Trim(c.Modalidade);
    // Only the first character of the modality is used, and a blank modality counts as "1".
    const QString campo = (modalidade.isEmpty() ? QStringLiteral("1") : modalidade.left(1)) +
                          QLatin1Char('1') + DigitosNossoNumero(Titulo) +
                          ZerosAEsquerda(SomenteDigitos(c.Agencia()), 4) +
                          c.AgenciaDigito.rightJustified(2, QLatin1Char('0')) +
                          ZerosAEsquerda(SomenteDigitos(c.CodigoCedente), 5) + QStringLiteral("10");
    RADuCalcDigito.DefinirPadrao();
    // Must follow DefinirPadrao, which would otherwise put the default back, and precede Calcular.
    // The weights of this digit run up to 9.
    RADuCalcDigito.setMultiplicadorFinal(9);
    RADuCalcDigito.setDocumento(campo);
    RADuCalcDigito.Calcular();
    const int digito = RADuCalcDigito.DigitoFinal();
    // The same rule as for our number: a result above 9 is written as 0.
    return campo + (digito > 9 ? QStringLiteral("0") : QString::number(digito));
}

// Composes 43 digits, bank and currency 4, due factor 4, value in cents 10 and free field 25, and
// then opens a gap after the fourth for the general check digit, which brings the code to 44.
QString TRADuBancoSicredi::MontarCodigoBarras(const TRADuTitulo &Titulo)
{
    const QString corpo = QStringLiteral("7489") + CalcularFatorVencimento(Titulo.Vencimento()) +
                          NumeroEmDigitos(Centavos(Titulo.ValorDocumento()), 10) + MontarCampoLivre(Titulo);
    QString digito = CalcularDigitoCodigoBarras(corpo);
    // The general digit of a boleto bar code is never zero. Anything that is not a single digit
    // from 1 to 9 is therefore replaced by 1.
    if (digito.size() != 1 || digito.at(0) < QLatin1Char('1') || digito.at(0) > QLatin1Char('9'))
        digito = QStringLiteral("1");
    // The digit becomes the fifth position: 7489, then the digit, then the due factor. It has to
    // be computed before it is inserted, because it covers the other 43 positions.
    return corpo.left(4) + digito + corpo.mid(4);
}

QString TRADuBancoSicredi::CalcularNomeArquivoRemessa() const
{
    const TRADuBoleto *boleto = Boleto();
    // A name chosen by the caller is used as it is, without the daily numbering and without
    // looking for a file of that name.
    if (!boleto->NomeArqRemessa.isEmpty())
        return JuntarCaminho(boleto->DirArqRemessa, boleto->NomeArqRemessa);
    const QDate hoje = Agora().date();
    // Indexed by month minus one: January to September are 1 to 9, then O, N and D for October,
    // November and December, which keeps the month in one character. Beneficiary 321 on 7 October
    // gives 00321O07.crm.
    static const char kMesesSicredi[] = "123456789OND";
    const QString base = JuntarCaminho(
        boleto->DirArqRemessa, Cedente().CodigoCedente.rightJustified(5, QLatin1Char('0')).left(5) +
                                   QLatin1Char(kMesesSicredi[hoje.month() - 1]) + doisSicredi(hoje.day()));
    QString nome = base + QStringLiteral(".crm");
    // ".crm", then ".rm2" to ".rm9" and ".rm0": ten files a day.
    for (int i = 2; QFileInfo::exists(nome); ++i) {
        // i is the number of the file about to be named. The tenth takes suffix 0 through i % 10;
        // if that one exists too, i reaches 11 and the search stops with an error rather than
        // going back to .rm1.
        if (i > 10)
            throw ERADuBoletoException(QStringLiteral("Número máximo de 10 arquivos de remessa alcançado"));
        nome = base + QStringLiteral(".rm") + QString::number(i % 10);
    }
    return nome;
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuBancoSicredi::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    // The layout has to be known before a code means anything: 24 is an entry refused for its
    // postal code in CNAB 400, but a title withdrawn from the notary in CNAB 240.
    return TipoDoCodigo(kOcorrenciasSicredi, Boleto()->LayoutRemessa, CodOcorrencia);
}

// The way back from type to code, and the source of the descriptions as well. The two special
// cases come before the table because its rows do not give the wanted answer for them.
QString TRADuBancoSicredi::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    const TRADuLayoutRemessa layout = Boleto()->LayoutRemessa;
    // No row of the table carries this type; it shares code 09 with toRetornoBaixadoViaArquivo, in
    // both formats.
    if (TipoOcorrencia == toRetornoBaixado)
        return QStringLiteral("09");
    // The common row of code 10 reads a code; only the CNAB 400 column gives it back.
    if (TipoOcorrencia == toRetornoBaixadoInstAgencia && layout == c240)
        return QStringLiteral("02");
    // Two digits wide; a type without a code in this layout comes back as "02".
    return CodigoDoTipo(kOcorrenciasSicredi, layout, TipoOcorrencia, 2, QStringLiteral("02"));
}

QString TRADuBancoSicredi::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // The type is first turned into its code and the text is then found by that code, so the
    // special cases of TipoOcorrenciaToCod apply here too: toRetornoBaixado gives 09 and so
    // "09-Baixa".
    const int codigo = static_cast<int>(Inteiro(TipoOcorrenciaToCod(TipoOcorrencia), 0));
    return DescricaoDoCodigo(kOcorrenciasSicredi, Boleto()->LayoutRemessa, codigo);
}

TRADuTipoOcorrencia TRADuBancoSicredi::CodOcorrenciaToTipoRemessa(int CodOcorrencia) const
{
    return cnab::TipoDoComando(cnab::kComandosComuns, CodOcorrencia);
}

// 0 to 6 become the letters A to G; any other number gives a blank. The CNAB 400 detail uses the
// letter only when its command is 31.
QString TRADuBancoSicredi::AlteracaoDadosToCodigo(int TipoAlteracao)
{
    return TipoAlteracao >= 0 && TipoAlteracao <= 6 ? QString(QLatin1Char(char('A' + TipoAlteracao)))
                                                     : QStringLiteral(" ");
}

QString TRADuBancoSicredi::AlteracaoDadosToDescricao(int TipoAlteracao)
{
    // Same order as the letters of AlteracaoDadosToCodigo: index 4 is letter E in both. A new kind
    // of change needs an entry here and the upper bound of 6 raised in both methods.
    static const char *const kAlteracoesSicredi[] = {"Desconto",
                                                     "Juros por dia",
                                                     "Desconto por dia de antecipação ",
                                                     "Data limite para concessão de desconto",
                                                     "Cancelamento de protesto automático ",
                                                     "Carteira de cobrança",
                                                     "Cancelamento de negativação automática"};
    return TipoAlteracao >= 0 && TipoAlteracao <= 6 ? QString::fromUtf8(kAlteracoesSicredi[TipoAlteracao])
                                                     : QString();
}

// Chooses a list by format and occurrence type, looks the code up in it and falls back to the code
// with a general text. The return readers call it for the reason codes they keep, after the
// title's type has been set, because the same code means different things under different types.
QString TRADuBancoSicredi::CodMotivoRejeicaoToDescricaoStr(TRADuTipoOcorrencia TipoOcorrencia,
                                                           const QString &CodMotivo) const
{
    const QString codigo = CodMotivo;
    auto texto = [](const TMotivoCNAB *m) { return cnab::TextoDeTabela(m->Texto); };
    if (Boleto()->LayoutRemessa == c240) {
        // Prepared ahead since several branches end in it: code "7" gives "07 - Outros motivos".
        const QString outros = codigoMotivoSicredi(codigo) + QStringLiteral(" - Outros motivos");
        if (doTipoSicredi(kTipos240RejeicaoSicredi, TipoOcorrencia)) {
            const qint64 numero = numeroMotivoSicredi(codigo, -1);
            // A code with letters is searched among the text rows alone, and if it is not there
            // the description stays empty. A number without a row gets the general text instead.
            if (numero < 0) {
                const TMotivoCNAB *m = motivoSicredi(kMotivos240RejeicaoSicredi, codigo, -1, true, false);
                return m ? texto(m) : QString();
            }
            const TMotivoCNAB *m = motivoSicredi(kMotivos240RejeicaoSicredi, codigo, numero, false, true);
            return m ? texto(m) : outros;
        }
        if (doTipoSicredi(kTipos240LiquidacaoSicredi, TipoOcorrencia)) {
            // A code that is not a number is treated as 0 here, unlike in the other branches, so
            // it can match a row numbered zero.
            const qint64 numero = numeroMotivoSicredi(codigo, 0);
            // The write-off list is tried first and returns only on a match; otherwise the search
            // goes on to the settlement list below and only then to the general text.
            if (TipoOcorrencia == toRetornoBaixado)
                if (const TMotivoCNAB *m = motivoSicredi(kMotivos240BaixaSicredi, codigo, numero, false, true))
                    return texto(m);
            const TMotivoCNAB *m = motivoSicredi(kMotivos240LiquidacaoSicredi, codigo, numero, false, true);
            return m ? texto(m) : outros;
        }
        if (TipoOcorrencia == toRetornoDebitoTarifas) {
            const qint64 numero = numeroMotivoSicredi(codigo, -1);
            // `numero < 0` switches the text rows on just for codes that are not numbers: "A1" is
            // compared as text, "03" as the number 3.
            const TMotivoCNAB *m = motivoSicredi(kMotivos240TarifasSicredi, codigo, numero, numero < 0, true);
            return m ? texto(m) : outros;
        }
        // The remaining occurrence types have no list in CNAB 240.
        return outros;
    }
    for (const TGrupoMotivosSicredi &g : kGrupos400Sicredi) {
        if (!doTipoSicredi(g.Tipos, TipoOcorrencia))
            continue;
        // Both kinds of row are allowed here. A code with letters arrives as -1, which leaves only
        // the text rows able to match.
        if (const TMotivoCNAB *m = motivoSicredi(g.Motivos, codigo, numeroMotivoSicredi(codigo, -1)))
            return texto(m);
        // The search ends with the first group that holds the type, whether or not the code was in
        // its list. Later groups are not tried.
        return codigoMotivoSicredi(codigo) + (g.NaoIdentificados ? QStringLiteral(" - Motivos não identificados")
                                                                 : QStringLiteral(" - Outros Motivos"));
    }
    // Reached when no group claims the occurrence type.
    return codigoMotivoSicredi(codigo) + QStringLiteral(" - Motivos não identificados");
}

// ------------------------------------------------------------ return files

int TRADuBancoSicredi::PosicaoNossoNumeroRetorno() const
{
    // Counted from 1, and the same column ExtrairNossoNumeroRetorno reads from; the two have to
    // change together.
    return 48;
}

QString TRADuBancoSicredi::ExtrairNossoNumeroRetorno(const QString &Linha) const
{
    // Depends on the member that LerRetorno400 raises to 9: during reading this takes nine
    // characters, or eight without the check digit when LerNossoNumeroCompleto is off. With the
    // normal width of 5 it would cut the number short.
    const int tamanho = TamanhoMaximoNossoNum - (Boleto()->LerNossoNumeroCompleto ? 0 : 1);
    return TLinhaCNAB(Linha).Texto(48, tamanho);
}

// Checks the bank and the beneficiary before touching anything, then replaces the beneficiary's
// data and the title list with those of the file. A type 1 line creates a title and a type 8 line
// completes the last one created.
void TRADuBancoSicredi::LerRetorno400(const QStringList &Retorno)
{
    TRADuBoleto *boleto = Boleto();
    // value(0) returns an empty string for an empty list, where at(0) would be out of bounds; such
    // a file then fails the bank test below.
    const TLinhaCNAB header(Retorno.value(0));
    if (header.Inteiro(77, 3, -1) != Numero)
        RecusarRetornoDeOutroBanco();

    const QString cnpjCpf = header.Aparado(32, 14);
    const QString codigoCedente = header.Aparado(27, 5);
    boleto->NumeroArquivo = static_cast<int>(header.Inteiro(111, 7));
    // The header stores year, month, day, while Data is given day, month, year: 20240315 is
    // rearranged to 15032024.
    const QString data = header.Texto(95, 8);
    boleto->DataArquivo = QDateTime(Data(data.mid(6, 2) + data.mid(4, 2) + data.left(4)), QTime());

    // A reference, so what follows changes the component's own beneficiary. The comparison with
    // its present code must come before the fields are overwritten.
    TRADuCedente &cedente = boleto->Cedente();
    // The code of the file as text against the digits of the beneficiary's.
    if (!boleto->LeCedenteRetorno && codigoCedente != SomenteDigitos(cedente.CodigoCedente))
        throw ERADuBoletoException(QStringLiteral("Agencia\\Conta do arquivo inválido"));
    // The beneficiary is the header's, read or checked: the header carries
    // neither name, agency nor account, which are left empty.
    cedente.Nome.clear();
    cedente.setAgencia(QString());
    cedente.AgenciaDigito.clear();
    cedente.setConta(QString());
    cedente.ContaDigito.clear();
    cedente.setTipoInscricao(pJuridica);
    // Ten leading zeros are taken as a field without a document, and the beneficiary keeps the one
    // it has. The inscription type is then already set to a company.
    if (!cnpjCpf.startsWith(QLatin1String("0000000000"))) {
        QString documento = cnpjCpf;
        // A valid 14-digit number is a CNPJ. Anything else is read as a CPF aligned to the right,
        // so its eleven digits start after three filler zeros: 00012345678909 gives 12345678909.
        if (!(documento.size() == 14 && rtl::ConfereCnpjCpf(documento))) {
            documento = cnpjCpf.mid(3, 11);
            cedente.setTipoInscricao(pFisica);
        }
        cedente.setCNPJCPF(documento);
    }
    cedente.CodigoCedente = codigoCedente;

    boleto->ListadeBoletos().Clear();
    // Set before the first detail, because the length ExtrairNossoNumeroRetorno takes from a line
    // derives from it.
    TamanhoMaximoNossoNum = 9;
    // Remembers the title opened last, since a PIX line refers to it only by following it. It
    // stays null until the first type 1 line.
    TRADuTitulo *atual = nullptr;
    // The trailer is no detail: it is passed over by its type.
    for (qsizetype i = 1; i < Retorno.size(); ++i) {
        cnab::SoltarLinhaAnterior(Retorno, i);
        // Lives until the end of this pass, so a field refused while the line is being read is
        // reported under this line's number.
        const cnab::TDetalheEmLeitura emLeitura(Retorno, i);
        const QString &linha = Retorno.at(i);
        const TLinhaCNAB l(linha);
        // Type 1 opens a title, type 8 is its PIX record; any other record
        // holds no title.
        if (linha.startsWith(QLatin1Char('8'))) {
            // The PIX data of the last title; none before the first title.
            if (atual) {
                TRADuBoletoPIXQRCode &qr = atual->QrCode();
                qr.TxId = l.Texto(21, 35);
                qr.Url = l.Texto(57, 77);
                qr.Emv = l.Texto(135, 256);
            }
            continue;
        }
        if (!linha.startsWith(QLatin1Char('1')))
            continue;
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        atual = &t;
        const QString carteira = l.Texto(14, 1);
        t.setCarteira(carteira);
        // The wallet tells which columns of the line carry data. Only these two have a due date, a
        // species, expenses and five reason codes to read; for the others those fields are left
        // alone.
        const bool completa = carteira == QLatin1String("1") || carteira == QLatin1String("A");
        // For other wallets the nine columns are taken whole, whatever LerNossoNumeroCompleto
        // says.
        t.setNossoNumero(completa ? ExtrairNossoNumeroRetorno(linha) : l.Texto(48, 9));
        const int ocorrencia = static_cast<int>(l.Inteiro(109, 2));
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(ocorrencia);
        t.DataOcorrencia = l.Data(111, 6);
        t.SeuNumero = l.Texto(117, 10);
        t.NumeroDocumento = t.SeuNumero;
        if (completa) {
            // Assigned only when valid, so a blank or zero date does not overwrite the title's due
            // date.
            const QDate vencimento = l.Data(147, 6);
            if (vencimento.isValid())
                t.setVencimento(vencimento);
            // The inverse of the letters the remittance writes, with a blank read as OS in
            // addition. A letter outside the table leaves the species of the title unchanged.
            static const char *const kEspeciesSicredi[][2] = {
                {"A", "DMI"}, {"B", "DR"}, {"C", "NP"},  {"D", "NR"}, {"E", "NS"}, {"G", "RC"},
                {"H", "LC"},  {"I", "ND"}, {"J", "DSI"}, {"K", "OS"}, {"", "OS"}};
            const QString especie = l.Aparado(175, 1);
            for (const auto &e : kEspeciesSicredi)
                if (especie == QLatin1String(e[0]))
                    t.EspecieDoc = QLatin1String(e[1]);
            t.ValorDespesaCobranca = l.Valor(176, 13);
            t.ValorOutrasDespesas = l.Valor(189, 13);
        }
        t.setValorDocumento(l.Valor(153, 13));
        t.ValorAbatimento = l.Valor(228, 13);
        t.ValorDesconto = l.Valor(241, 13);
        t.ValorRecebido = l.Valor(254, 13);
        t.ValorMoraJuros = l.Valor(267, 13).toDouble();
        t.ValorOutrosCreditos = l.Valor(280, 13);
        // Stored as year, month, day like the header date. It is checked first, and then a value
        // of zero or a blank field leaves the credit date unset.
        const QString credito = l.Texto(329, 8);
        ConferirData(credito);
        if (Inteiro(credito, 0) > 0)
            t.DataCredito = Data(credito.mid(6, 2) + credito.mid(4, 2) + credito.left(4));

        // Occurrence 19 does not bring reason codes: a single letter in column 295 tells whether
        // the protest request was accepted. Everything except A is described as refused.
        if (ocorrencia == 19) {
            const QString aceite = l.Texto(295, 1);
            t.MotivoRejeicaoComando.append(aceite);
            t.DescricaoMotivoRejeicaoComando.append(aceite == QLatin1String("A") ? QStringLiteral("A - Aceito")
                                                                                 : QStringLiteral("D - Desprezado"));
        } else {
            // Five codes of two characters at 319, 321, 323, 325 and 327 end at column 328, right
            // before the credit date. The other wallets have just the first.
            const int quantos = completa ? 5 : 1;
            for (int k = 0; k < quantos; ++k) {
                const QString codigo = l.Texto(319 + 2 * k, 2);
                // The first code is kept even when it is zeros or blank, so a title of this branch
                // has at least one reason; from the second on, those values are mere filling.
                if (k > 0 && (codigo == QLatin1String("00") || rtl::Trim(codigo).isEmpty()))
                    continue;
                // Code and description are appended together, which keeps the two lists parallel:
                // the same index in both speaks of the same reason.
                t.MotivoRejeicaoComando.append(codigo);
                t.DescricaoMotivoRejeicaoComando.append(
                    CodMotivoRejeicaoToDescricaoStr(t.OcorrenciaOriginal.Tipo, codigo));
            }
        }
    }
    // The file's nine-digit numbers are read; the layout's five are back.
    TamanhoMaximoNossoNum = 5;
}

// Works from the T segments: a T creates the title, the line after it supplies the amounts and
// dates of the U, and the second line after it may be a Y with the PIX data. The loop still visits
// those lines but skips them, as they were already read from their T.
void TRADuBancoSicredi::LerRetorno240(const QStringList &Retorno)
{
    TRADuBoleto *boleto = Boleto();
    const TLinhaCNAB header(Retorno.value(0));
    if (header.Inteiro(1, 3, -1) != Numero)
        throw ERADuBoletoException(QLatin1Char('"') + boleto->NomeArqRetorno + QLatin1Char('"') +
                                   QStringLiteral(" não é um arquivo de retorno do(a) ") + rtl::AnsiUpperCase(Nome));

    TRADuCedente &cedente = boleto->Cedente();
    const QString nome = header.Aparado(73, 30);
    // Goes by the inscription type the beneficiary has before reading, because further down it is
    // set to a company. A CPF is the last eleven of the fourteen columns, hence column 22.
    const QString cnpjCpf = cedente.TipoInscricao() == pJuridica ? header.Texto(19, 14) : header.Texto(22, 11);
    const QString codigoCedente = header.Texto(33, 5);
    const QString agencia = header.Texto(54, 4);
    const QString agenciaDigito = header.Texto(58, 1);
    const QString conta = header.Texto(59, 12);
    const QString contaDigito = header.Texto(71, 1);
    boleto->NumeroArquivo = static_cast<int>(header.Inteiro(158, 6));
    boleto->DataArquivo = QDateTime(header.Data(144, 8), QTime());
    if (Retorno.size() > 1) {
        const TLinhaCNAB lote(Retorno.at(1));
        // The first two characters are the day, so "00" or blanks mean that the batch has no
        // credit date and the present value stays.
        const QString credito = lote.Texto(200, 2);
        if (credito != QLatin1String("00") && !rtl::Trim(credito).isEmpty())
            boleto->DataCreditoLanc = QDateTime(lote.Data(200, 8), QTime());
    }

    // Has to run before the assignments that follow: once the beneficiary holds the file's agency
    // and code there is nothing left to compare them with.
    ValidarDadosRetorno(agencia, codigoCedente, true);
    // The beneficiary is the header's, read or checked.
    cedente.Nome = nome;
    if (!cnpjCpf.startsWith(QLatin1String("0000000000")))
        cedente.setCNPJCPF(cnpjCpf);
    cedente.CodigoCedente = codigoCedente;
    cedente.setAgencia(agencia);
    cedente.AgenciaDigito = agenciaDigito;
    cedente.setConta(conta);
    cedente.ContaDigito = contaDigito;
    cedente.setTipoInscricao(pJuridica);

    boleto->ListadeBoletos().Clear();
    TamanhoMaximoNossoNum = 9;
    for (qsizetype i = 1; i < Retorno.size(); ++i) {
        cnab::SoltarLinhaAnterior(Retorno, i);
        const cnab::TDetalheEmLeitura emLeitura(Retorno, i);
        const TLinhaCNAB tl(Retorno.at(i));
        // Column 8 must be 3, a detail line, and column 14 the segment letter T. Headers, trailers
        // and the other segments are passed over here.
        if (tl.Caractere(8) != QLatin1Char('3') || tl.Texto(14, 1) != QLatin1String("T"))
            continue;
        // The line after a T is its U (a T without it refuses the file
        // before it is read); nothing past the list is ever read.
        const TLinhaCNAB ul(Retorno.value(i + 1));
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(tl.Inteiro(16, 2)));
        // Nine characters with the check digit or eight without it, by literal width rather than
        // through ExtrairNossoNumeroRetorno.
        t.setNossoNumero(rtl::Trim(tl.Texto(38, boleto->LerNossoNumeroCompleto ? 9 : 8)));
        t.setCarteira(tl.Texto(58, 1));
        t.NumeroDocumento = tl.Aparado(59, 15);
        const QDate vencimento = tl.Data(74, 8);
        if (vencimento.isValid())
            t.setVencimento(vencimento);
        t.setValorDocumento(tl.Valor(82, 15));
        t.SeuNumero = tl.Aparado(106, 25);
        const QString pessoa = tl.Texto(133, 1);
        t.Sacado->Pessoa = pessoa == QLatin1String("1")   ? pFisica
                           : pessoa == QLatin1String("2") ? pJuridica
                                                          : pOutras;
        // The document is aligned to the right in columns 134 to 148, so a CPF is its last 11
        // characters from 138 and a CNPJ its last 14 from 135. Pessoa must be set first, because
        // it decides which part is filling.
        t.Sacado->CNPJCPF = t.Sacado->Pessoa == pFisica     ? tl.Texto(138, 11)
                            : t.Sacado->Pessoa == pJuridica ? tl.Texto(135, 14)
                                                            : tl.Texto(134, 15);
        t.Sacado->NomeSacado = tl.Aparado(149, 40);
        t.ValorDespesaCobranca = tl.Valor(199, 15);
        // The codes stand at 214, 216, 218, 220 and 222. Blank ones are skipped, but "00" is kept
        // and described, unlike the later codes of a CNAB 400 line.
        for (int k = 0; k < 5; ++k) {
            const QString codigo = tl.Texto(214 + 2 * k, 2);
            if (rtl::Trim(codigo).isEmpty())
                continue;
            t.MotivoRejeicaoComando.append(codigo);
            t.DescricaoMotivoRejeicaoComando.append(CodMotivoRejeicaoToDescricaoStr(t.OcorrenciaOriginal.Tipo, codigo));
        }

        // The U line's fields are refused under its own number.
        const cnab::TDetalheEmLeitura emLeituraU(Retorno, i + 1);
        t.ValorMoraJuros = ul.Valor(18, 15).toDouble();
        t.ValorDesconto = ul.Valor(33, 15);
        t.ValorAbatimento = ul.Valor(48, 15);
        t.ValorIOF = ul.Valor(63, 15);
        t.ValorPago = ul.Valor(78, 15);
        t.ValorRecebido = ul.Valor(93, 15);
        t.ValorOutrasDespesas = ul.Valor(108, 15);
        t.ValorOutrosCreditos = ul.Valor(123, 15);
        t.DataOcorrencia = ul.Data(138, 8);
        const QDate credito = ul.Data(146, 8);
        // Two blanks in place of the day mean that no credit date was given, and the date of the
        // occurrence is used instead.
        t.DataCredito = rtl::Trim(ul.Texto(146, 2)).isEmpty() ? t.DataOcorrencia : credito;

        // The Y line is optional: without it this position holds the next title or a trailer, or
        // lies past the end. Hence both the bounds test and the check of the segment letter.
        if (i + 2 < Retorno.size()) {
            const TLinhaCNAB yl(Retorno.at(i + 2));
            if (yl.Texto(14, 1) == QLatin1String("Y")) {
                const QString url = yl.Aparado(82, 77);
                const QString txId = yl.Aparado(159, 35);
                // Without an address there is nothing to build a dynamic QR code from, even if a
                // TXID was sent.
                if (!url.isEmpty())
                    t.QrCode().GerarQRCodeDinamico(url, txId, t);
            }
        }
    }
    TamanhoMaximoNossoNum = 5;
}

// ------------------------------------------------------------ remittance

void TRADuBancoSicredi::GerarRegistroHeader400(int NumeroRemessa, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    std::array<QString, sich4Fontes> v;
    v[sich4Cedente] = c.CodigoCedente;
    v[sich4CNPJ] = SomenteDigitos(c.CNPJCPF());
    // Year first here, whereas the dates of the title records go through data6Sicredi.
    v[sich4Data] = rtl::FormatDateTime(QStringLiteral("yyyymmdd"), Agora().date());
    v[sich4Numero] = QString::number(NumeroRemessa);
    // Must be the first entry of Remessa. The header's own number is fixed, and the records after
    // it use size() + 1, which gives 2 to the first detail only if the header is already there.
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kHeader400Sicredi, v)));
}

// Writes the type 1 detail and then, where the title has the data, the message, up to two
// informative records, the guarantor, the second discount and the PIX record, in that order. They
// repeat our number or the client's own number, which ties them to the detail.
void TRADuBancoSicredi::GerarRegistroTransacao400(TRADuTitulo &Titulo, QStringList &Remessa)
{
    const TRADuCedente &c = Cedente();
    const TRADuSacado &s = *Titulo.Sacado;
    const TRADuSacadoAvalista &a = *s.SacadoAvalista;
    const QString nn = DigitosNossoNumero(Titulo);
    // Falls back to the document number when the title has no number of its own. It is padded to
    // ten once and reused, so the later records carry exactly the text of the detail.
    const QString seu = BrancosADireita(Titulo.SeuNumero.isEmpty() ? Titulo.NumeroDocumento : Titulo.SeuNumero, 10);
    const QString comando = cnab::ComandoDoTipo(kComandos400Sicredi, Titulo.OcorrenciaOriginal.Tipo);
    bool ok = false;
    const int modalidade = rtl::Trim(c.Modalidade).toInt(&ok);
    // A modality that is blank, not a number or equal to 1 gives type A; any other number gives
    // type C. This flag decides much of the layout below, as many columns are filled for type A
    // alone.
    const bool tipoA = !ok || rtl::Trim(c.Modalidade).isEmpty() || modalidade == 1;
    const bool hibrido = !c.PIX.Chave.isEmpty();
    const bool postagem = Titulo.EmissaoBanco;
    // Written back to the title, not just to the record: after this the title itself carries A or
    // B.
    if (Titulo.CodigoMora() != QLatin1String("A") && Titulo.CodigoMora() != QLatin1String("B"))
        Titulo.setCodigoMora(QStringLiteral("A"));
    // Gives "06" and the days after the due date, so 5 days become "0605". Fewer than three days,
    // or no date at all, give "0000". Protest and negativation both use it.
    auto instrucao = [&](const QDate &data) {
        const qint64 dias = diasAposVencimentoSicredi(Titulo, data);
        return dias >= 3 ? QStringLiteral("06") + doisSicredi(static_cast<int>(dias)) : QStringLiteral("0000");
    };
    static constexpr TEspecieCNAB kEspecies400Sicredi[] = {
        {"DMI", "A"}, {"DR", "B"}, {"NP", "C"}, {"NR", "D"},  {"NS", "E"},
        {"RC", "G"},  {"LC", "H"}, {"ND", "I"}, {"DSI", "J"}, {"OS", "K"}};
    const QString letra = cnab::CodigoDaEspecie(kEspecies400Sicredi, Titulo.EspecieDoc, QStringLiteral("A"));
    Titulo.EspecieDoc = letra;
    const QString documentoSacado = SomenteDigitos(s.CNPJCPF);

    std::array<QString, sicd4Fontes> v;
    v[sicd4Tipo] = tipoA ? QStringLiteral("A") : QStringLiteral("C");
    v[sicd4Carteira] = tipoA ? QStringLiteral("A") : QStringLiteral(" ");
    v[sicd4Impressao] = Titulo.TipoImpressao == 0 ? QStringLiteral("B") : QStringLiteral("A");
    v[sicd4Hibrido] = hibrido ? QStringLiteral("H") : QString();
    v[sicd4Desconto] = TipoDescontoToString(Titulo.TipoDesconto);
    v[sicd4Mora] = rtl::Trim(Titulo.CodigoMora());
    v[sicd4NossoNumero] = nn;
    v[sicd4Pos57] = tipoA ? QString() : QStringLiteral(" B");
    v[sicd4Data] = tipoA ? rtl::FormatDateTime(QStringLiteral("yyyymmdd"), Agora().date()) : QString();
    // The kind of change makes sense only with command 31, so it stays empty for the others.
    v[sicd4Alteracao] = tipoA && comando == QLatin1String("31")
                          ? AlteracaoDadosToCodigo(Titulo.OcorrenciaOriginal.TipoAlteracao)
                          : QString();
    v[sicd4Postagem] = postagem ? QStringLiteral("S") : QStringLiteral("N");
    // B is written only when the client issues the slip and EmissaoBanco is off; asking for
    // posting makes the bank print it as well.
    v[sicd4Emissao] = tipoA ? (c.ResponEmissao != tbCliEmite || postagem ? QStringLiteral("A") : QStringLiteral("B"))
                          : QString();
    // Instalments are sent only for print type 0, the one that writes B in column 4, and only from
    // the first instalment on.
    v[sicd4Parcela] = Titulo.TipoImpressao == 0 && Titulo.Parcela() >= 1 ? doisSicredi(Titulo.Parcela()) : QString();
    v[sicd4TotalParcelas] =
        Titulo.TipoImpressao == 0 && Titulo.TotalParcelas() > 0 ? doisSicredi(Titulo.TotalParcelas()) : QString();
    v[sicd4DescontoDia] = centavosSicredi(Titulo.Emissao->DescontoPorDiaAntecipacao);
    // The field has four columns for a percentage times 100: a fine of 2% goes as 200.
    v[sicd4Multa] = x100Sicredi(Titulo.PercentualMulta);
    v[sicd4Comando] = comando;
    v[sicd4SeuNumero] = seu;
    v[sicd4Vencimento] = data6Sicredi(Titulo.Vencimento());
    v[sicd4Valor] = centavosSicredi(Titulo.ValorDocumento());
    v[sicd4Especie] = letra;
    v[sicd4Aceite] = tipoA ? (Titulo.Aceite == 0 ? QStringLiteral("S") : QStringLiteral("N")) : QString();
    v[sicd4DataDocumento] = data6Sicredi(Titulo.DataDocumento);
    v[sicd4Protesto] = tipoA ? instrucao(Titulo.DataProtesto()) : QString();
    v[sicd4Juros] = x100Sicredi(Titulo.ValorMoraJuros);
    v[sicd4DataDesconto] = data6Desde2000Sicredi(Titulo.DataDesconto);
    v[sicd4ValorDesconto] = centavosSicredi(Titulo.ValorDesconto);
    v[sicd4Negativacao] = tipoA ? instrucao(Titulo.DataNegativacao()) : QString();
    // For type A the 22 columns are nine zeros followed by the rebate in 13 digits, so 10.00 ends
    // in 0000000001000. Type C fills them with zeros.
    v[sicd4Abatimento] = tipoA ? QStringLiteral("000000000") + NumeroEmDigitos(Centavos(Titulo.ValorAbatimento), 13)
                             : QString(22, QLatin1Char('0'));
    // More than eleven digits means a CNPJ and so type 2; a shorter or empty document counts as a
    // person.
    v[sicd4TipoSacado] = documentoSacado.size() > 11 ? QStringLiteral("2") : QStringLiteral("1");
    v[sicd4Pos220] = tipoA ? QStringLiteral("0") : QString();
    v[sicd4DocumentoSacado] = documentoSacado;
    v[sicd4NomeSacado] = dobrarSicredi(s.NomeSacado);
    // Type A includes city and state in the address because its last block is taken by the
    // guarantor; type C has them in that block and leaves them out here.
    const QStringList endereco = tipoA ? QStringList{s.Endereco->Logradouro, s.Endereco->Numero, s.Endereco->Bairro, s.Endereco->Cidade, s.Endereco->UF}
                                       : QStringList{s.Endereco->Logradouro, s.Endereco->Numero, s.Endereco->Bairro};
    v[sicd4Endereco] = dobrarSicredi(endereco.join(QLatin1Char(',')));
    v[sicd4CEP] = SomenteDigitos(s.Endereco->CEP);
    // For type A: 5 zeros, 14 for the guarantor's document and 41 for the name, exactly the 60
    // columns of the field. For type C: city 25, state 2 and 5 zeros, 32 in all.
    v[sicd4Final] = tipoA ? QStringLiteral("00000") + BrancosADireita(SomenteDigitos(a.CNPJCPF), 14) +
                              BrancosADireita(dobrarSicredi(s.NomeAvalista()), 41)
                        : BrancosADireita(dobrarSicredi(s.Endereco->Cidade), 25) + BrancosADireita(s.Endereco->UF, 2) +
                              QStringLiteral("00000");
    // Taken just before the record is appended, so it is the number of the line about to be
    // written. Computing it earlier and reusing it for the optional records would repeat numbers.
    v[sicd4Sequencia] = QString::number(Remessa.size() + 1);
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kDetalhe400Sicredi, v)));

    // A request to write the title off carries no message, even if the title has one.
    if (!Titulo.Mensagem.isEmpty() && Titulo.OcorrenciaOriginal.Tipo != toRemessaBaixar) {
        std::array<QString, sicm4Fontes> m;
        m[sicm4NossoNumero] = nn;
        // value(k) gives an empty string past the end, so fewer than four lines are fine; lines
        // from the fifth on are not sent.
        for (int k = 0; k < 4; ++k)
            m[sicm4Linha1 + k] = Titulo.Mensagem.value(k);
        m[sicm4SeuNumero] = seu;
        m[sicm4Sequencia] = QString::number(Remessa.size() + 1);
        Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kMensagem400Sicredi, m)));
    }
    for (int bloco = 0; bloco < 2; ++bloco) {
        // Stops before a block without any line. Five lines give two records, the second with one
        // text and three empty slots.
        if (Titulo.Informativo->size() <= bloco * 4)
            break;
        std::array<QString, sici4Fontes> m;
        m[sici4Cedente] = c.CodigoCedente;
        // Type A identifies the title by the client's number; type C by our number, padded with
        // zeros to the same ten columns.
        m[sici4Titulo] = tipoA ? seu : ZerosAEsquerda(nn, 10);
        m[sici4Tipo] = bloco == 0 ? v[sicd4Tipo] : QStringLiteral("A");
        for (int k = 0; k < 4; ++k) {
            // Numbering runs on across the two records: 1 to 4 in the first, 5 to 8 in the second,
            // with or without a text in the slot.
            m[sici4N1 + 2 * k] = QString::number(bloco * 4 + k + 1);
            m[sici4L1 + 2 * k] = Titulo.Informativo->value(bloco * 4 + k);
        }
        m[sici4Sequencia] = QString::number(Remessa.size() + 1);
        Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kInformativo400Sicredi, m)));
    }
    auto preenchido = [](const QString &s) { return !rtl::Trim(s).isEmpty(); };
    // The record is written only if all six of these hold something besides blanks. House number,
    // district and complement are not required, and when they are empty their commas remain in the
    // address.
    if (preenchido(a.NomeAvalista) && preenchido(a.CNPJCPF) && preenchido(a.Logradouro) && preenchido(a.CEP) &&
        preenchido(a.UF) && preenchido(a.Cidade)) {
        std::array<QString, sica4Fontes> m;
        m[sica4NossoNumero] = nn;
        m[sica4SeuNumero] = seu;
        m[sica4CNPJ] = SomenteDigitos(a.CNPJCPF);
        m[sica4Nome] = dobrarSicredi(a.NomeAvalista);
        m[sica4Endereco] =
            dobrarSicredi(QStringList{a.Logradouro, a.Numero, a.Bairro, a.Complemento}.join(QLatin1Char(',')));
        m[sica4Cidade] = dobrarSicredi(a.Cidade);
        m[sica4CEP] = a.CEP;
        m[sica4UF] = a.UF;
        m[sica4Sequencia] = QString::number(Remessa.size() + 1);
        Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kAvalista400Sicredi, m)));
    }
    // Needs both a positive value and a date; a second discount with just one of them is not sent
    // in CNAB 400.
    if (Titulo.Emissao->ValorDesconto2 > rtl::Currency() && DataPositiva(Titulo.Emissao->DataDesconto2)) {
        std::array<QString, sicc4Fontes> m;
        m[sicc4NossoNumero] = nn;
        m[sicc4SeuNumero] = seu;
        m[sicc4Sacado] = documentoSacado;
        m[sicc4Avalista] = SomenteDigitos(a.CNPJCPF);
        m[sicc4Data] = data6Desde2000Sicredi(Titulo.Emissao->DataDesconto2);
        m[sicc4Valor] = centavosSicredi(Titulo.Emissao->ValorDesconto2);
        m[sicc4Sequencia] = QString::number(Remessa.size() + 1);
        Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kDesconto400Sicredi, m)));
    }
    // Follows the same condition that puts H in column 6 of the detail, so the mark and this
    // record appear together.
    if (hibrido) {
        std::array<QString, sicp4Fontes> m;
        m[sicp4NossoNumero] = nn;
        m[sicp4SeuNumero] = seu;
        m[sicp4Sequencia] = QString::number(Remessa.size() + 1);
        // The TXID is not among the sources filled above; its columns are overwritten after the
        // upper-casing. Column 41 is index 40, and the text is cut or padded to exactly 35, so the
        // line keeps its 400 characters.
        QString registro = rtl::AnsiUpperCase(MontarRegistro(kPix400Sicredi, m));
        // A TXID is case-sensitive: the record is upper-cased around it.
        registro.replace(40, 35, Titulo.QrCode().TxId.left(35).rightJustified(35, QLatin1Char(' ')));
        Remessa.append(registro);
    }
}

void TRADuBancoSicredi::GerarRegistroTrailler400(QStringList &Remessa)
{
    std::array<QString, sict4Fontes> v;
    v[sict4Cedente] = Cedente().CodigoCedente;
    // Counts the trailer itself, so it has to be generated after the last title: a header and one
    // detail make it 3.
    v[sict4Sequencia] = QString::number(Remessa.size() + 1);
    Remessa.append(rtl::AnsiUpperCase(MontarRegistro(kTrailer400Sicredi, v)));
}

QString TRADuBancoSicredi::GerarRegistroHeader240(int NumeroRemessa)
{
    const TRADuCedente &c = Cedente();
    // Read once, so the date and the time in the header belong to the same moment even around
    // midnight.
    const QDateTime agora = Agora();
    std::array<QString, sich2Fontes> v;
    v[sich2Inscricao] = c.TipoInscricao() == pFisica     ? QStringLiteral("1")
                      : c.TipoInscricao() == pJuridica ? QStringLiteral("2")
                                                       : QStringLiteral("9");
    v[sich2CNPJ] = SomenteDigitos(c.CNPJCPF());
    v[sich2Agencia] = SomenteDigitos(c.Agencia());
    v[sich2Conta] = SomenteDigitos(c.Conta());
    v[sich2DigitoAgConta] = c.DigitoVerificadorAgenciaConta;
    v[sich2Nome] = c.Nome;
    v[sich2Data] = rtl::FormatDateTime(QStringLiteral("ddmmyyyy"), agora.date());
    v[sich2Hora] = rtl::FormatDateTime(QStringLiteral("hhnnss"), agora.time());
    v[sich2Numero] = QString::number(NumeroRemessa);
    v[sich2Versao] = QString::number(LayoutVersaoArquivo);
    // The file header fills a missing account digit with "0", the batch header with a blank.
    v[sich2ContaDigito] = c.ContaDigito.isEmpty() ? QStringLiteral("0") : c.ContaDigito;
    // Built before the array is altered: the next two lines change the account digit and the
    // version for the batch header, and the file header must not see them.
    const QString arquivo = MontarRegistro(kHeaderArquivo240Sicredi, v);
    v[sich2ContaDigito] = c.ContaDigito;
    v[sich2Versao] = QString::number(LayoutVersaoLote);
    // Two records are returned as one text with the line break between them; both count in the
    // totals of the trailer.
    return rtl::AnsiUpperCase(arquivo + QuebraRegistro() + MontarRegistro(kHeaderLote240Sicredi, v));
}

QString TRADuBancoSicredi::GerarRegistroTransacao240(TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    const TRADuSacado &s = *Titulo.Sacado;
    const TRADuSacadoAvalista &a = *s.SacadoAvalista;
    const bool pix = !c.PIX.Chave.isEmpty();
    // Kept in a member because GerarRegistroTrailler240 multiplies by it. It depends on the
    // beneficiary's PIX key and not on the title, so the titles of one file share the same number
    // as long as the key does not change midway.
    SegmentosPorTitulo = pix ? 4 : 3;
    // Titles come in the list's order: the one after the last is tried first.
    const int posicao = std::max(0, Boleto()->ListadeBoletos().IndiceDe(Titulo, m_proximoTitulo240));
    m_proximoTitulo240 = posicao + 1;
    // Lines written by the titles before this one. The third title, position 2, starts after 6
    // lines and numbers its segments 7, 8 and 9; with PIX it starts after 8 and uses 9 to 12.
    const int n = posicao * SegmentosPorTitulo;
    const QString comando = cnab::ComandoDoTipo(kComandos240Sicredi, cnab::kMovimentos240Febraban,
                                                Titulo.OcorrenciaOriginal.Tipo);
    const QString banco = NumeroEmDigitos(Numero, 3);

    // Slips the bank pre-issues have no code in this layout: positions 61-62
    // stay blank and the segment keeps its width.
    const QString emissao = cnab::EmissaoDistribuicao240(c.ResponEmissao);
    static constexpr TEspecieCNAB kEspecies240Sicredi[] = {
        {"DMI", "03"}, {"DSI", "05"}, {"DR", "06"}, {"LC", "07"}, {"NP", "12"},
        {"NPR", "13"}, {"NS", "16"},  {"RC", "17"}, {"ND", "19"}, {"BP", "32"}};
    // A species outside the table goes as 99, where CNAB 400 falls back to its first letter.
    const QString especie =
        cnab::CodigoDaEspecie(kEspecies240Sicredi, Titulo.EspecieDoc, QStringLiteral("99"));

    // 3 with zero days stands when the title has neither instruction.
    QString protesto = QStringLiteral("3");
    qint64 dias = 0;
    const qint64 diasProtesto = diasAposVencimentoSicredi(Titulo, Titulo.DataProtesto());
    const qint64 diasNegativacao = diasAposVencimentoSicredi(Titulo, Titulo.DataNegativacao());
    // Protest wins when both dates are set, and one day after the due date is enough for it;
    // negativation needs at least three. Due on the 1st with a negativation date on the 3rd gives
    // 2 days and leaves code 3.
    if (diasProtesto > 0) {
        protesto = QStringLiteral("1");
        dias = diasProtesto;
    } else if (diasNegativacao >= 3) {
        protesto = QStringLiteral("8");
        dias = diasNegativacao;
    }
    // The two commands that exclude a negativation override the code chosen above, whatever the
    // dates were.
    if (comando == QLatin1String("75") || comando == QLatin1String("76"))
        protesto = QStringLiteral("9");

    std::array<QString, sicp2Fontes> p;
    p[sicp2Banco] = banco;
    p[sicp2Sequencia] = QString::number(n + 1);
    p[sicp2Comando] = comando;
    p[sicp2Agencia] = SomenteDigitos(c.Agencia());
    p[sicp2Conta] = SomenteDigitos(c.Conta());
    p[sicp2ContaDigito] = c.ContaDigito;
    // Nine digits at the left and zeros up to twenty: 242000175 becomes 24200017500000000000. When
    // the bank is still to assign the number, the text is empty and the field turns into twenty
    // zeros.
    p[sicp2NossoNumero] = SomenteDigitos(MontarCampoNossoNumero(Titulo)).leftJustified(20, QLatin1Char('0'));
    p[sicp2TipoDocumento] = DefinirTipoDocumento();
    p[sicp2Emissao] = emissao;
    p[sicp2NumeroDocumento] = Titulo.NumeroDocumento;
    p[sicp2Vencimento] = data8Sicredi(Titulo.Vencimento());
    p[sicp2Valor] = centavosSicredi(Titulo.ValorDocumento());
    p[sicp2Especie] = especie;
    // Acceptance is A here but S in CNAB 400; a refusal is N in both. Aceite equal to zero means
    // accepted.
    p[sicp2Aceite] = Titulo.Aceite == 0 ? QStringLiteral("A") : QStringLiteral("N");
    p[sicp2DataDocumento] = data8Sicredi(Titulo.DataDocumento);
    p[sicp2Mora] = DefinirCodigoMora(Titulo);
    p[sicp2DataMora] = DataPositiva(Titulo.DataMoraJuros) ? data8Sicredi(Titulo.DataMoraJuros) : QStringLiteral("00000000");
    p[sicp2Juros] = x100Sicredi(Titulo.ValorMoraJuros);
    p[sicp2TipoDesconto] = TipoDescontoToString(Titulo.TipoDesconto);
    // The format also sets the width of the zeros returned when there is no discount, eight here.
    p[sicp2DataDesconto] = DefinirDataDesconto(Titulo, QStringLiteral("ddmmyyyy"));
    p[sicp2ValorDesconto] = centavosSicredi(Titulo.ValorDesconto);
    p[sicp2IOF] = centavosSicredi(Titulo.ValorIOF);
    p[sicp2Abatimento] = centavosSicredi(Titulo.ValorAbatimento);
    p[sicp2SeuNumero] = Titulo.SeuNumero;
    p[sicp2Protesto] = protesto;
    p[sicp2DiasProtesto] = QString::number(dias);
    QString texto = MontarRegistro(kSegmentoP240Sicredi, p);

    // Padding to eight before cutting keeps the two halves right when the leading zero was lost:
    // 1310100 becomes 01310100 and is split into 01310 and 100.
    const QString cep = ZerosAEsquerda(SomenteDigitos(s.Endereco->CEP), 8);
    QString endereco = s.Endereco->Logradouro;
    if (!s.Endereco->Numero.isEmpty())
        endereco += QStringLiteral(", ") + s.Endereco->Numero;
    std::array<QString, sicq2Fontes> q;
    q[sicq2Banco] = banco;
    q[sicq2Sequencia] = QString::number(n + 2);
    q[sicq2Comando] = comando;
    q[sicq2TipoSacado] = s.Pessoa == pFisica ? QStringLiteral("1") : s.Pessoa == pJuridica ? QStringLiteral("2")
                                                                                        : QStringLiteral("9");
    q[sicq2Documento] = SomenteDigitos(s.CNPJCPF);
    q[sicq2Nome] = dobrarSicredi(s.NomeSacado);
    q[sicq2Endereco] = rtl::Trim(endereco);
    q[sicq2Bairro] = dobrarSicredi(s.Endereco->Bairro);
    q[sicq2CEP] = cep.left(5);
    q[sicq2Sufixo] = cep.right(3);
    q[sicq2Cidade] = dobrarSicredi(s.Endereco->Cidade);
    q[sicq2UF] = s.Endereco->UF;
    // The guarantor gets 0 when neither kind applies, while the payer above gets 9.
    q[sicq2TipoAvalista] = a.Pessoa == pFisica ? QStringLiteral("1") : a.Pessoa == pJuridica ? QStringLiteral("2")
                                                                                          : QStringLiteral("0");
    q[sicq2DocumentoAvalista] = SomenteDigitos(a.CNPJCPF);
    q[sicq2NomeAvalista] = dobrarSicredi(a.NomeAvalista);
    texto += QuebraRegistro() + MontarRegistro(kSegmentoQ240Sicredi, q);

    std::array<QString, sicr2Fontes> r;
    r[sicr2Banco] = banco;
    r[sicr2Sequencia] = QString::number(n + 3);
    r[sicr2Comando] = comando;
    r[sicr2TipoDesconto2] = TipoDescontoToString(Titulo.Emissao->TipoDesconto2);
    // Without a value the date goes as zeros, so a leftover date does not announce a discount that
    // is not granted. The third discount follows the same rule.
    r[sicr2DataDesconto2] =
        Titulo.Emissao->ValorDesconto2 == rtl::Currency() ? QStringLiteral("00000000") : data8Sicredi(Titulo.Emissao->DataDesconto2);
    r[sicr2ValorDesconto2] = centavosSicredi(Titulo.Emissao->ValorDesconto2);
    r[sicr2TipoDesconto3] = TipoDescontoToString(Titulo.Emissao->TipoDesconto3);
    r[sicr2DataDesconto3] =
        Titulo.Emissao->ValorDesconto3 == rtl::Currency() ? QStringLiteral("00000000") : data8Sicredi(Titulo.Emissao->DataDesconto3);
    r[sicr2ValorDesconto3] = centavosSicredi(Titulo.Emissao->ValorDesconto3);
    r[sicr2DataMulta] = DataPositiva(Titulo.DataMulta) ? data8Sicredi(Titulo.DataMulta) : QStringLiteral("00000000");
    // A percentage times 100, so 2% goes as 200; without a fine the source is left empty.
    r[sicr2Multa] = Titulo.PercentualMulta > 0 ? x100Sicredi(Titulo.PercentualMulta) : QString();
    texto += QuebraRegistro() + MontarRegistro(kSegmentoR240Sicredi, r);

    // Without PIX nothing in the three segments depends on letter case, so the title can be
    // upper-cased as a whole.
    if (!pix)
        return rtl::AnsiUpperCase(texto);
    std::array<QString, sicy2Fontes> y;
    y[sicy2Banco] = banco;
    y[sicy2Sequencia] = QString::number(n + 4);
    y[sicy2Chave] = c.PIX.Chave;
    y[sicy2TxId] = Titulo.QrCode().TxId;
    // The key and the TXID keep their case, and so does the rest of the title.
    return texto + QuebraRegistro() + MontarRegistro(kSegmentoY240Sicredi, y);
}

QString TRADuBancoSicredi::GerarRegistroTrailler240(int Entradas)
{
    // Entradas counts one entry more than there are titles.
    const int titulos = Entradas - 1;
    std::array<QString, sict2Fontes> v;
    v[sict2Banco] = NumeroEmDigitos(Numero, 3);
    // Ten titles of three segments give 32 lines, the 30 segments with the header and trailer of
    // the batch. SegmentosPorTitulo was set while the titles were generated, so this must come
    // after them.
    v[sict2Lote] = QString::number(titulos * SegmentosPorTitulo + 2);
    // Two lines more than the batch count, for the header and trailer of the file: 34 in the same
    // example.
    v[sict2Arquivo] = QString::number(titulos * SegmentosPorTitulo + 4);
    // The two trailers come from one array, each table picking the total it needs, and are
    // returned as a single text of two lines.
    return MontarRegistro(kTrailerLote240Sicredi, v) + QuebraRegistro() + MontarRegistro(kTrailerArquivo240Sicredi, v);
}

radubancosicredi::TTabelasCodigos radubancosicredi::TabelasCodigos()
{
    return {kOcorrenciasSicredi, kMotivos240RejeicaoSicredi, kGrupos400Sicredi};
}

std::span<const cnab::TTabelaCNAB> radubancosicredi::Tabelas()
{
    // The span refers to a constexpr array of static storage, so it stays valid for the whole run
    // and the caller has nothing to release.
    return kTabelasSicredi;
}
