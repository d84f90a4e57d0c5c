// Bank 033: identity, "nosso número" and barcode, the code tables of both
// formats and the field rules of the remittance. The records and the return
// readers are in radubancosantander_cnab.cpp.
#include "radubancosantander.h"

#include "raduboleto.h"
#include "raduboleto_codigos.h"
#include "raduboleto_comandos.h"
#include "raduutil.h"

#include "platform/rtl/strutils.h"

using namespace cnab;

namespace {

// Decides the format from the layout the boleto holds at the moment of the call, so one bank
// object answers differently once LayoutRemessa changes. There is no third branch: a layout other
// than c240 gets the CNAB 400 rules throughout this class.
bool cnab240Santander(const TRADuBancoClass &b)
{
    return b.Boleto()->LayoutRemessa == c240;
}

// ------------------------------------------------------ movement code to type

// The rows of the file's format first, then the common ones; any other code
// is "other occurrences". The DDA acknowledgements are 35-37 in CNAB 240 and
// 51-53 in CNAB 400 (the CNAB 240 reader takes 51-53 of segment T itself).
constexpr TOcorrenciaCNAB kOcorrenciasSantander[] = {
    {fc240, 17, toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {fc400, 17, toRetornoLiquidadoEmCartorio},
    {fc240, 24, toRetornoRetiradoDeCartorio},
    {fc400, 24, toRetornoCustasCartorio},
    {fc240, 25, toRetornoBaixaPorProtesto},
    {fc400, 25, toRetornoRecebimentoInstrucaoProtestar},
    {fc240, 26, toRetornoInstrucaoRejeitada},
    {fc400, 26, toRetornoRecebimentoInstrucaoSustarProtesto},
    {fc240, 35, toRetornoTituloDDAReconhecidoPagador},
    {fc240, 36, toRetornoTituloDDANaoReconhecidoPagador},
    {fc240, 37, toRetornoTituloDDARecusadoCIP},
    {fc400, 51, toRetornoTituloDDAReconhecidoPagador},
    {fc400, 52, toRetornoTituloDDANaoReconhecidoPagador},
    {fc400, 53, toRetornoTituloDDARecusadoCIP},
    {fc400, 62, toRetornoConfirmacaoAlteracaoValorMinimo},
    {fc400, 63, toRetornoConfirmacaoAlteracaoValorMaximo},
    {fc240, 91, toRetornoConfirmacaoAlteracaoValorMinimo},
    {fc240, 92, toRetornoConfirmacaoAlteracaoValorMaximo},
    {fcAmbos, 1, toRetornoTituloNaoExiste},
    {fcAmbos, 2, toRetornoRegistroConfirmado},
    {fcAmbos, 3, toRetornoRegistroRecusado},
    {fcAmbos, 4, toRetornoTransferenciaCarteiraEntrada},
    {fcAmbos, 5, toRetornoTransferenciaCarteiraBaixa},
    {fcAmbos, 6, toRetornoLiquidado},
    {fcAmbos, 7, toRetornoLiquidadoPorConta},
    {fcAmbos, 8, toRetornoLiquidadoSaldoRestante},
    {fcAmbos, 9, toRetornoBaixaAutomatica},
    {fcAmbos, 10, toRetornoBaixadoInstAgencia},
    {fcAmbos, 11, toRetornoTituloEmSer},
    {fcAmbos, 12, toRetornoAbatimentoConcedido},
    {fcAmbos, 13, toRetornoAbatimentoCancelado},
    {fcAmbos, 14, toRetornoVencimentoAlterado},
    {fcAmbos, 15, toRetornoProtestado},
    {fcAmbos, 16, toRetornoTituloJaBaixado},
    {fcAmbos, 19, toRetornoRecebimentoInstrucaoProtestar},
    {fcAmbos, 20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {fcAmbos, 21, toRetornoEncaminhadoACartorio},
    {fcAmbos, 22, toRetornoRetiradoDeCartorio},
    {fcAmbos, 23, toRetornoEntradaEmCartorio},
    {fcAmbos, 27, toRetornoAlteracaoUsoCedente},
    {fcAmbos, 28, toRetornoDebitoTarifas},
    {fcAmbos, 29, toRetornoOcorrenciasDoSacado},
    {fcAmbos, 30, toRetornoAlteracaoDadosRejeitados},
    {fcAmbos, 32, toRetornoIOFInvalido},
    {fcAmbos, 38, toRetornoRecebimentoInstrucaoNaoProtestar},
    {fcAmbos, 61, toRetornoConfirmacaoAlteracaoValorNominal},
};

// ------------------------------------------------------ type to movement code

struct TCodigoTipoSantander
{
    // Search key of the row. The scan in TipoOcorrenciaToCod stops at the first match, so a second
    // row for the same type would have no effect.
    TRADuTipoOcorrencia Tipo;
    // The code is kept as text with its leading zero, ready to be written. A "02" here on a row
    // whose other column differs means CNAB 240 has no code of its own for the type, as with
    // toRetornoCustasCartorio ("02" against "24").
    const char *Cnab240;
    // The counterpart for CNAB 400. The columns are not interchangeable:
    // toRetornoRecebimentoInstrucaoProtestar is "19" in CNAB 240 and "25" here, while 25 in CNAB
    // 240 means a write-off by protest.
    const char *Cnab400;
};

// Any type without a row is "02".
constexpr TCodigoTipoSantander kCodigosSantander[] = {
    {toRetornoAbatimentoCancelado, "13", "13"},
    {toRetornoAbatimentoConcedido, "12", "12"},
    {toRetornoAlteracaoDadosRejeitados, "30", "30"},
    {toRetornoAlteracaoUsoCedente, "27", "27"},
    {toRetornoBaixaAutomatica, "09", "09"},
    {toRetornoBaixadoInstAgencia, "10", "10"},
    {toRetornoBaixaPorProtesto, "25", "02"},
    {toRetornoCustasCartorio, "02", "24"},
    {toRetornoDebitoTarifas, "28", "28"},
    {toRetornoEncaminhadoACartorio, "21", "21"},
    {toRetornoEntradaEmCartorio, "23", "23"},
    {toRetornoInstrucaoRejeitada, "26", "02"},
    {toRetornoIOFInvalido, "32", "32"},
    {toRetornoLiquidado, "06", "06"},
    {toRetornoLiquidadoAposBaixaOuNaoRegistro, "17", "02"},
    {toRetornoLiquidadoEmCartorio, "02", "17"},
    {toRetornoLiquidadoPorConta, "07", "07"},
    {toRetornoLiquidadoSaldoRestante, "08", "08"},
    {toRetornoOcorrenciasDoSacado, "29", "29"},
    {toRetornoProtestado, "15", "15"},
    {toRetornoRecebimentoInstrucaoNaoProtestar, "38", "38"},
    {toRetornoRecebimentoInstrucaoProtestar, "19", "25"},
    {toRetornoRecebimentoInstrucaoSustarProtesto, "20", "26"},
    {toRetornoRegistroRecusado, "03", "03"},
    {toRetornoRetiradoDeCartorio, "24", "22"},
    {toRetornoTituloDDANaoReconhecidoPagador, "36", "52"},
    {toRetornoTituloDDAReconhecidoPagador, "35", "51"},
    {toRetornoTituloDDARecusadoCIP, "37", "53"},
    {toRetornoTituloEmSer, "11", "11"},
    {toRetornoTituloJaBaixado, "16", "16"},
    {toRetornoTituloNaoExiste, "01", "01"},
    {toRetornoTransferenciaCarteiraBaixa, "05", "05"},
    {toRetornoTransferenciaCarteiraEntrada, "04", "04"},
    {toRetornoVencimentoAlterado, "14", "14"},
    {toRetornoConfirmacaoAlteracaoValorNominal, "61", "61"},
    {toRetornoConfirmacaoAlteracaoValorMinimo, "91", "62"},
    {toRetornoConfirmacaoAlteracaoValorMaximo, "92", "63"},
};

// ---------------------------------------------------------- descriptions

struct TTextoNumeroSantander
{
    // Compared as a plain number, so "06" and 6 find the same row. Where a text shows the code
    // too, those digits are part of the literal and must be changed together with this field.
    int Codigo;
    const char *Texto; // UTF-8
};

// Holds the texts that belong to CNAB 240. Codes 17, 24, 25 and 26 mean something else in CNAB
// 400, so they are kept out of the common list below; a row placed there would give one format the
// other's meaning.
constexpr TTextoNumeroSantander kDescricoes240Santander[] = {
    {17, "17-Liq. Após Baixa/Liq.Tít. não Registrado"},
    {24, "24-Retirada de Cartório/Manutenção em Carteira"},
    {25, "25-Protestado e Baixado"},
    {26, "26-Instrução Rejeitada"},
    {51, "51-Título DDA Reconhecido Pelo Sacado"},
    {52, "52-Título DDA Não Reconhecido Pelo Sacado"},
    {53, "53-Título DDA Recusado Pela CIP"},
};

// The CNAB 400 side of the same split: 17 is a settlement at the notary's office here and a
// settlement after write-off in CNAB 240. TipoOcorrenciaToDescricao picks one of the two lists by
// layout before it tries the common one.
constexpr TTextoNumeroSantander kDescricoes400Santander[] = {
    {17, "17-Liquidado em Cartório"},
    {24, "24-Custas de Cartório"},
    {25, "25-Protestar Título"},
    {26, "26-Sustar Protesto"},
    {35, "35-Título DDA Reconhecido Pelo Sacado"},
    {36, "36-Título DDA Não Reconhecido Pelo Sacado"},
    {37, "37-Título DDA Recusado Pela CIP"},
};

// Searched last, for codes that the list of the current format lacks. A code missing here as well
// ends up as an empty description, not as an error.
constexpr TTextoNumeroSantander kDescricoesSantander[] = {
    {1, "01-Título Não Existe"},
    {2, "02-Entrada Tít.Confirmada"},
    {3, "03-Entrada Tít.Rejeitada"},
    {4, "04-Transf. de Carteira/Entrada"},
    {5, "05-Transf. de Carteira/Baixa"},
    {6, "06-Liquidação"},
    {7, "07-Liquidação por Conta"},
    {8, "08-Liquidação por Saldo"},
    {9, "09-Baixa Automática"},
    {10, "10-Tít.Baix.Conf.Instrução"},
    {11, "11-Em Ser"},
    {12, "12-Abatimento Concedido"},
    {13, "13-Abatimento Cancelado"},
    {14, "14-Prorrogação de Vencimento"},
    {15, "15-Confirmação de Protesto"},
    {16, "16-Tít.Já Baixado/Liquidado"},
    {19, "19-Recebimento da Instrução Protesto"},
    {20, "20-Recebimento da Instrução Não Protestar"},
    {21, "21-Tít. Enviado a Cartório"},
    {22, "22-Tít. Retirado de Cartório"},
    {23, "23-Remessa a Cartório"},
    {27, "27-Confirmação alt.de outros dados"},
    {28, "28-Débito de tarifas e custas"},
    {29, "29-Ocorrência do sacado"},
    {30, "30-Alteração de dados rejeitada"},
    {32, "32-Código IOF Inválido"},
    {38, "38-Recebimento da Instrução Não Protestar"},
};

// -------------------------------------------------------- remittance commands

struct TComandoSantander
{
    // Key for writing a command. Codigo is the key for reading one back, so a new command needs
    // both filled in, and both must be unique in the table because the two searches take the first
    // match.
    TRADuTipoOcorrencia Tipo;
    // Shared by both formats, since the reading side does not look at the layout. It agrees with
    // the CNAB 240 text on these rows, whereas CNAB 400 writes "01" for commands 10, 11 and 31.
    int Codigo; // the command code read back
    const char *Cnab240;
    const char *Cnab400;
};

// Any other type, a registration included, is "01".
constexpr TComandoSantander kComandosSantander[] = {
    {toRemessaBaixar, 2, "02", "02"},
    {toRemessaConcederAbatimento, 4, "04", "04"},
    {toRemessaCancelarAbatimento, 5, "05", "05"},
    {toRemessaAlterarVencimento, 6, "06", "06"},
    {toRemessaAlterarControleParticipante, 7, "07", "07"},
    {toRemessaAlterarNumeroControle, 8, "08", "08"},
    {toRemessaProtestar, 9, "09", "09"},
    {toRemessaConcederDesconto, 10, "10", "01"},
    {toRemessaCancelarDesconto, 11, "11", "01"},
    {toRemessaCancelarInstrucaoProtesto, 18, "18", "18"},
    {toRemessaAlterarOutrosDados, 31, "31", "01"},
    {toRemessaAlterarValorNominal, 47, "47", "47"},
    {toRemessaAlterarValorMinimo, 48, "48", "48"},
    {toRemessaAlterarValorMaximo, 49, "49", "49"},
    {toRemessaNaoProtestar, 98, "98", "98"},
};

// ------------------------------------------------------------- reason texts

// CNAB 240, refusals of an entry or a command.
constexpr TTextoNumeroSantander kMotivosRecusa240Santander[] = {
    {1, "Codigo do banco invalido"},
    {2, "Codigo do registro detalhe invalido"},
    {3, "Codigo do segmento invalido"},
    {4, "Codigo do movimento nao permitido para carteira"},
    {5, "Codigo de movimento invalido"},
    {6, "Tipo/numero de inscricao do beneficiário invalidos"},
    {7, "Agencia/Conta/DV invalido"},
    {8, "Nosso numero invalido"},
    {9, "Nosso numero duplicado"},
    {10, "Carteira invalida"},
    {11, "Forma de cadastramento do titulo invalido"},
    {12, "Tipo de documento invalido"},
    {13, "Identificacao da emissao do bloqueto invalida"},
    {14, "Identificacao da distribuicao do bloqueto invalida"},
    {15, "Caracteristicas da cobranca incompativeis"},
    {16, "Data de vencimento invalida"},
    {17, "Data de vencimento anterior a data de emissao"},
    {18, "Vencimento fora do prazo de operacao"},
    {19, "Titulo a cargo de Bancos Correspondentes com vencimento inferior XX dias"},
    {20, "Valor do titulo invalido"},
    {21, "Especie do titulo invalida"},
    {22, "Especie nao permitida para a carteira"},
    {23, "Aceite invalido"},
    {24, "Data da emissao invalida"},
    {25, "Data da emissao posterior a data"},
    {26, "Codigo de juros de mora invalido"},
    {27, "Valor/Taxa de juros de mora invalido"},
    {28, "Codigo do desconto invalido"},
    {29, "Valor do desconto maior ou igual ao valor do titulo "},
    {30, "Desconto a conceder nao confere"},
    {31, "Concessao de desconto - ja existe desconto anterior"},
    {32, "Valor do IOF invalido"},
    {33, "Valor do abatimento invalido"},
    {34, "Valor do abatimento maior ou igual ao valor do titulo"},
    {35, "Abatimento a conceder nao confere"},
    {36, "Concessao de abatimento - ja existe abatimento anterior"},
    {37, "Codigo para protesto invalido"},
    {38, "Prazo para protesto invalido"},
    {39, "Pedido de protesto nao permitido para o titulo"},
    {40, "Titulo com ordem de protesto emitida"},
    {41, "Pedido de cancelamento/sustacao para titulos sem instrucao de protesto"},
    {42, "Codigo para baixa/devolucao invalido"},
    {43, "Prazo para baixa/devolucao invalido"},
    {44, "Codigo da moeda invalido"},
    {45, "Nome do pagador nao informado"},
    {46, "Tipo/numero de inscricao do pagador invalidos"},
    {47, "Endereco do pagador nao informado"},
    {48, "CEP invalido"},
    {49, "CEP sem praca de cobranca /nao localizado"},
    {50, "CEP referente a um Banco Correspondente"},
    {51, "CEP incompativel com a unidade da federacao"},
    {52, "Unidade da federacao invalida"},
    {53, "Tipo/numero de inscricao do sacador/avalista invalidos"},
    {54, "Sacador/Avalista nao informado"},
    {55, "Nosso numero no Banco Correspondente nao informado"},
    {56, "Codigo do Banco Correspondente nao informado"},
    {57, "Codigo da multa invalido"},
    {58, "Data da multa invalida"},
    {59, "Valor/Percentual da multa invalido"},
    {60, "Movimento para titulo nao cadastrado"},
    {61, "Alteracao da agencia cobradora/dv invalida"},
    {62, "Tipo de impressao invalido"},
    {63, "Entrada para titulo ja cadastrado"},
    {64, "Numero da linha invalido"},
    {65, "A espécie de título não permite a instrução"},
    {72, "Entrada de título Sem Registro"},
    {90, "Identificador/Quantidade de Parcelas de carnê invalido"},
    {92, "Data de Desconto Inválida"},
};

// CNAB 240, the ways a liquidated title was paid.
constexpr TTextoNumeroSantander kMotivosLiquidacao240Santander[] = {
    {1, "01-Por saldo"},
    {2, "02-Por conta"},
    {3, "03-No próprio banco"},
    {4, "04-Compensação eletrônica"},
    {5, "05-Compensação convencional"},
    {6, "06-Arquivo magnético"},
    {7, "07-Após feriado local"},
    {8, "08-Em cartório"},
    {9, "09-Pagamento Parcial"},
};

// CNAB 400: one list whatever the occurrence.
constexpr TTextoNumeroSantander kMotivos400Santander[] = {
    {1, "001-NOSSO NUMERO NAO NUMERICO"},
    {2, "002-VALOR DO ABATIMENTO NAO NUMERICO"},
    {3, "003-DATA VENCIMENTO NAO NUMERICA"},
    {4, "004-CONTA COBRANCA NAO NUMERICA"},
    {5, "005-CODIGO DA CARTEIRA NAO NUMERICO"},
    {6, "006-CODIGO DA CARTEIRA INVALIDO"},
    {7, "007-ESPECIE DO DOCUMENTO INVALIDA"},
    {8, "008-UNIDADE DE VALOR NAO NUMERICA"},
    {9, "009-UNIDADE DE VALOR INVALIDA"},
    {10, "010-CODIGO PRIMEIRA INSTRUCAO NAO NUMERICA"},
    {11, "011-CODIGO SEGUNDA INSTRUCAO NAO NUMERICA"},
    {12, "012-VALOR DO TITULO EM OUTRA UNIDADE"},
    {13, "013-VALOR DO TITULO NAO NUMERICO"},
    {14, "014-VALOR DE MORA NAO NUMERICO"},
    {15, "015-DATA EMISSAO NÃO NUMERICA"},
    {16, "016-DATA DE VENCIMENTO INVALIDA"},
    {17, "017-CODIGO DA AGENCIA COBRADORA NAO NUMERICA"},
    {18, "018-VALOR DO IOC NAO NUMERICO"},
    {19, "019-NUMERO DO CEP NAO NUMERICO"},
    {20, "020-TIPO INSCRICAO NAO NUMERICO"},
    {21, "021-NUMERO DO CGC OU CPF NAO NUMERICO"},
    {22, "022-CODIGO OCORRENCIA INVALIDO"},
    {24, "024-TOTAL PARCELA NAO NUMERICO"},
    {25, "025-VALOR DESCONTO NAO NUMERICO"},
    {26, "026-CODIGO BANCO COBRADOR INVALIDO"},
    {27, "027-NUMERO PARCELAS CARNE NAO NUMERICO"},
    {28, "028-NUMERO PARCELAS CARNE ZERADO"},
    {29, "029-VALOR DE MORA INVALIDO"},
    {30, "030-DT VENC MENOR DE 15 DIAS DA DT PROCES"},
    {39, "039-PERFIL NAO ACEITA TITULO EM BCO CORRESP"},
    {41, "041-AGENCIA COBRADORA NAO ENCONTRADA"},
    {42, "042-CONTA COBRANCA INVALIDA"},
    {43, "043-NAO BAIXAR,  COMPL. INFORMADO INVALIDO"},
    {44, "044-NAO PROTESTAR, COMPL. INFORMADO INVALIDO"},
    {45, "045-QTD DE DIAS DE BAIXA NAO PREENCHIDO"},
    {46, "046-QTD DE DIAS PROTESTO NAO PREENCHIDO"},
    {47, "047-TOT PARC. INF. NAO BATE C/ QTD PARC GER"},
    {48, "048-CARNE COM PARCELAS COM ERRO"},
    {49, "049-SEU NUMERO NAO CONFERE COM O CARNE"},
    {51, "051-TITULO NAO ENCONTRADO"},
    {52, "052-OCOR.  NAO ACATADA, TITULO  LIQUIDADO"},
    {53, "053-OCOR. NAO ACATADA, TITULO BAIXADO"},
    {54, "054-TITULO COM ORDEM DE PROTESTO JA EMITIDA"},
    {55, "055-OCOR. NAO ACATADA, TITULO JA PROTESTADO"},
    {56, "056-OCOR. NAO ACATADA, TIT. NAO VENCIDO"},
    {57, "057-CEP DO SACADO INCORRETO"},
    {58, "058-CGC/CPF INCORRETO"},
    {59, "059-INSTRUCAO ACEITA SO P/ COBRANCA SIMPLES"},
    {60, "060-ESPECIE DOCUMENTO NAO PROTESTAVEL"},
    {61, "061-CEDENTE SEM CARTA DE PROTESTO"},
    {62, "062-SACADO NAO PROTESTAVEL"},
    {63, "063-CEP NAO ENCONTRADO NA TABELA DE PRACAS"},
    {64, "064-TIPO DE COBRANCA NAO PERMITE PROTESTO"},
    {65, "065-PEDIDO SUSTACAO JA SOLICITADO"},
    {66, "066-SUSTACAO PROTESTO FORA DE PRAZO"},
    {67, "067-CLIENTE NAO TRANSMITE REG. DE OCORRENCIA"},
    {68, "068-TIPO DE VENCIMENTO INVALIDO"},
    {69, "069-PRODUTO DIFERENTE DE COBRANCA SIMPLES"},
    {70, "070-DATA PRORROGACAO MENOR QUE DATA VENCTO"},
    {71, "071-DATA ANTECIPACAO MAIOR QUE DATA VENCTO"},
    {72, "072-DATA DOCUMENTO SUPERIOR A DATA INSTRUCAO"},
    {73, "073-ABATIMENTO MAIOR/IGUAL AO VALOR TITULO"},
    {74, "074-PRIM. DESCONTO MAIOR/IGUAL VALOR TITULO"},
    {75, "075-SEG. DESCONTO MAIOR/IGUAL VALOR TITULO"},
    {76, "076-TERC. DESCONTO MAIOR/IGUAL VALOR TITULO"},
    {77, "077-DESC. POR ANTEC. MAIOR/IGUAL VLR TITULO"},
    {78, "078-NAO EXISTE ABATIMENTO P/ CANCELAR"},
    {79, "079-NAO EXISTE PRIM. DESCONTO P/ CANCELAR"},
    {80, "080-NAO EXISTE SEG. DESCONTO P/ CANCELAR"},
    {81, "081-NAO EXISTE TERC. DESCONTO P/ CANCELAR"},
    {82, "082-NAO EXISTE DESC. POR ANTEC. P/ CANCELAR"},
    {84, "084-JA EXISTE SEGUNDO DESCONTO"},
    {85, "085-JA EXISTE TERCEIRO DESCONTO"},
    {86, "086-DATA SEGUNDO DESCONTO INVALIDA"},
    {87, "087-DATA TERCEIRO DESCONTO INVALIDA"},
    {89, "089-DATA MULTA MENOR/IGUAL QUE VENCIMENTO"},
    {90, "090-JA EXISTE DESCONTO POR DIA ANTECIPACAO"},
    {91, "091-JA EXISTE CONCESSAO DE DESCONTO"},
    {92, "092-NOSSO NUMERO JA CADASTRADO"},
    {93, "093-VALOR DO TITULO NAO INFORMADO"},
    {94, "094-VALOR TIT. EM OUTRA MOEDA NAO INFORMADO"},
    {95, "095-PERFIL NAO ACEITA VALOR TITULO ZERADO"},
    {96, "096-ESPECIE DOCTO NAO PERMITE PROTESTO"},
    {97, "097-ESPECIE DOCTO NAO PERMITE IOC ZERADO"},
    {98, "098-DATA EMISSAO INVALIDA"},
    {99, "099-REGISTRO DUPLICADO NO MOVIMENTO DIÁRIO"},
    {100, "100-DATA EMISSAO MAIOR QUE A DATA VENCIMENTO"},
    {101, "101-NOME DO SACADO NÃO INFORMADO"},
    {102, "102-ENDERECO DO SACADO NÃO INFORMADO"},
    {103, "103-MUNICIPIO DO SACADO NAO INFORMADO"},
    {104, "104-UNIDADE DA FEDERACAO NAO INFORMADA"},
    {105, "105-TIPO INSCRICAO NÃO EXISTE"},
    {106, "106-CGC/CPF NAO INFORMADO"},
    {107, "107-UNIDADE DA FEDERACAO INCORRETA"},
    {108, "108-DIGITO CGC/CPF INCORRETO"},
    {109, "109-VALOR MORA TEM QUE SER ZERO (TIT = ZERO)"},
    {110, "110-DATA PRIMEIRO DESCONTO INVALIDA"},
    {111, "111-DATA  DESCONTO NAO NUMERICA"},
    {112, "112-VALOR DESCONTO NAO INFORMADO"},
    {113, "113-VALOR DESCONTO INVALIDO"},
    {114, "114-VALOR ABATIMENTO NAO INFORMADO"},
    {115, "115-VALOR ABATIMENTO MAIOR VALOR TITULO"},
    {116, "116-DATA MULTA NAO NUMERICA"},
    {117, "117-VALOR DESCONTO MAIOR VALOR TITULO"},
    {118, "118-DATA MULTA NAO INFORMADA"},
    {119, "119-DATA MULTA MAIOR QUE DATA DE VENCIMENTO"},
    {120, "120-PERCENTUAL MULTA NAO NUMERICO"},
    {121, "121-PERCENTUAL MULTA NAO INFORMADO"},
    {122, "122-VALOR IOF MAIOR QUE VALOR TITULO"},
    {123, "123-CEP DO SACADO NAO NUMERICO"},
    {124, "124-CEP SACADO NAO ENCONTRADO"},
    {126, "126-CODIGO P. BAIXA / DEVOL. INVALIDO"},
    {127, "127-CODIGO P. BAIXA / DEVOL. NAO NUMERICA"},
    {128, "128-CODIGO PROTESTO INVALIDO"},
    {129, "129-ESPEC DE DOCUMENTO NAO NUMERICA"},
    {130, "130-FORMA DE CADASTRAMENTO NAO NUMERICA"},
    {131, "131-FORMA DE CADASTRAMENTO INVALIDA"},
    {132, "132-FORMA CADAST. 2 INVALIDA PARA CARTEIRA 3"},
    {133, "133-FORMA CADAST. 2 INVALIDA PARA CARTEIRA 4"},
    {134, "134-CODIGO DO MOV. REMESSA NAO NUMERICO"},
    {135, "135-CODIGO DO MOV. REMESSA INVALIDO"},
    {136, "136-CODIGO BCO NA COMPENSACAO NAO NUMERICO"},
    {138, "138-NUM. LOTE REMESSA(DETALHE) NAO NUMERICO"},
    {140, "140-COD. SEQUEC.DO REG. DETALHE INVALIDO"},
    {141, "141-NUM. SEQ. REG. DO LOTE NAO NUMERICO"},
    {142, "142-NUM.AG.CEDENTE/DIG.NAO NUMERICO"},
    {144, "144-TIPO DE DOCUMENTO NAO NUMERICO"},
    {145, "145-TIPO DE DOCUMENTO INVALIDO"},
    {146, "146-CODIGO P. PROTESTO NAO NUMERICO"},
    {147, "147-QTDE DE DIAS P. PROTESTO INVALIDO"},
    {148, "148-QTDE DE DIAS P. PROTESTO NAO NUMERICO"},
    {149, "149-CODIGO DE MORA INVALIDO"},
    {150, "150-CODIGO DE MORA NAO NUMERICO"},
    {151, "151-VL.MORA IGUAL A ZEROS P. COD.MORA 1"},
    {152, "152-VL. TAXA MORA IGUAL A ZEROS P.COD MORA 2"},
    {154, "154-VL. MORA NAO NUMERICO P. COD MORA 2"},
    {155, "155-VL. MORA INVALIDO P. COD.MORA 4"},
    {156, "156-QTDE DIAS P.BAIXA/DEVOL. NAO NUMERICO"},
    {157, "157-QTDE DIAS BAIXA/DEV. INVALIDO P. COD. 1"},
    {158, "158-QTDE DIAS BAIXA/DEV. INVALIDO P.COD. 2"},
    {160, "160-BAIRRO DO SACADO NAO INFORMADO"},
    {161, "161-TIPO INSC.CPF/CGC SACADOR/AVAL.NAO NUM."},
    {162, "162-INDICADOR DE CARNE NAO NUMERICO"},
    {163, "163-NUM. TOTAL DE PARC.CARNE NAO NUMERICO"},
    {164, "164-NUMERO DO PLANO NAO NUMERICO"},
    {165, "165-INDICADOR DE PARCELAS CARNE INVALIDO"},
    {166, "166-N.SEQ. PARCELA INV.P.INDIC. MAIOR 0"},
    {167, "167-N. SEQ.PARCELA INV.P.INDIC.DIF.ZEROS"},
    {168, "168-N.TOT.PARC.INV.P.INDIC. MAIOR ZEROS"},
    {169, "169-NUM.TOT.PARC.INV.P.INDIC.DIFER.ZEROS"},
    {170, "170-FORMA DE CADASTRAMENTO 2 INV.P.CART.5"},
    {199, "199-TIPO INSC.CGC/CPF SACADOR.AVAL.INVAL."},
    {200, "200-NUM.INSC.(CGC)SACADOR/AVAL.NAO NUMERICO"},
    {201, "201-ALT. DO CONTR. PARTICIPANTE INVALIDO"},
    {202, "202-ALT. DO SEU NUMERO INVALIDA"},
    {218, "218-BCO COMPENSACAO NAO NUMERICO (D3Q)"},
    {219, "219-BCO COMPENSACAO INVALIDO (D3Q)"},
    {220, "220-NUM. DO LOTE REMESSA NAO NUMERICO(D3Q)"},
    {221, "221-NUM. SEQ. REG. NO LOTE (D3Q)"},
    {222, "222-TIPO INSC.SACADO NAO NUMERICO (D3Q)"},
    {223, "223-TIPO INSC.SACADO INVALIDO (D3Q)"},
    {224, "224-NUM.INSC.SACADO NAO NUMERICO (D3Q)"},
    {225, "225-NUM.INSC.SAC.INV.P.TIPO INSC.0 E 9(D3Q)"},
    {226, "226-NUM.BCO COMPENSACAO NAO NUMERICO (D3R)"},
    {228, "228-NUM. LOTE REMESSA NAO NUMERICO (D3R)"},
    {229, "229-NUM. SEQ. REG. LOTE NAO NUMERICO (D3R)"},
    {246, "246-COD.BCO COMPENSACAO NAO NUMERICO (D3S)"},
    {247, "247-COD. BANCO COMPENSACAO INVALIDO (D3S)"},
    {248, "248-NUM.LOTE REMESSA NAO NUMERICO (D3S)"},
    {249, "249-NUM.SEQ.DO REG.LOTE NAO NUMERICO (D3S)"},
    {250, "250-NUM.IDENT.DE IMPRESSAO NAO NUMERICO(D3S)"},
    {251, "251-NUM.IDENT.DE IMPRESSAO INVALIDO (D3S)"},
    {252, "252-NUM.LINHA IMPRESSA NAO NUMERICO(D3S)"},
    {253, "253-COD.MSG. P.REC. SAC. NAO NUMERICO (D3S)"},
    {254, "254-COD.MSG.P.REC.SACADO INVALIDO(D3S)"},
    {258, "258-VL.MORA NAO NUMERICO P.COD=4(D3P)"},
    {259, "259-CAD.TXPERM.SK.INV.P.COD.MORA=4(D3P)"},
    {260, "260-VL.TIT(REAL).INV.P.COD.MORA = 1(DEP)"},
    {261, "261-VL.OUTROS INV.P.COD.MORA = 1(D3P)"},
};

// The text of a code in a list; `achou` tells an empty answer from a missing row.
QString textoNumeroSantander(std::span<const TTextoNumeroSantander> tabela, int codigo, bool *achou = nullptr)
{
    // A linear scan that returns at the first match. The lists are sorted for the reader's sake
    // alone; the search does not depend on their order, but a duplicated code would hide the later
    // row.
    for (const TTextoNumeroSantander &t : tabela)
        if (t.Codigo == codigo) {
            // The flag is optional. Callers that have a fallback ask for it, and those that accept
            // an empty text for an unknown code leave it out.
            if (achou)
                *achou = true;
            return cnab::TextoDeTabela(t.Texto);
        }
    // The flag is written on this path too, so a caller gets a definite answer whatever value its
    // variable held before.
    if (achou)
        *achou = false;
    return QString();
}

// A code written with `digitos` digits for the "Outros Motivos" fallback: zeros
// on the left, a longer number keeps its first digits.
QString outrosMotivosSantander(int codigo, int digitos)
{
    // For example, reason 23 is not in the CNAB 400 list and becomes "023 - Outros Motivos" with
    // three digits; in CNAB 240 the same number with two digits would read "23 - Outros Motivos".
    return ZerosAEsquerda(QString::number(codigo), digitos) + QStringLiteral(" - Outros Motivos");
}

// Selects the types whose CNAB 240 reasons are looked up in the refusal list. Code 3 of the
// movement table leads to toRetornoRegistroRecusado; no row of that table gives
// toRetornoComandoRecusado, which has to come from a caller that uses the type directly.
bool tipoRecusaSantander(TRADuTipoOcorrencia tipo)
{
    return tipo == toRetornoComandoRecusado || tipo == toRetornoRegistroRecusado;
}

// Selects the types whose CNAB 240 reason tells how the title was paid. It must not overlap with
// the refusal group, because the same numbers carry other meanings there: 8 is "08-Em cartório"
// here and an invalid nosso número in a refusal.
bool tipoLiquidacaoSantander(TRADuTipoOcorrencia tipo)
{
    return tipo == toRetornoLiquidado || tipo == toRetornoLiquidadoEmCartorio ||
           tipo == toRetornoLiquidadoPorConta || tipo == toRetornoLiquidadoSaldoRestante ||
           tipo == toRetornoLiquidadoSemRegistro;
}

// An exact, case-sensitive comparison that trims nothing, so " 2" does not match "2". Callers that
// want to tolerate blanks have to trim first, as the protest rule does with both instructions.
bool umDeSantander(const QString &valor, std::initializer_list<const char *> lista)
{
    for (const char *item : lista)
        if (valor == QLatin1String(item))
            return true;
    // Reached also for an empty value, since the lists passed in contain no empty item; an empty
    // first instruction therefore counts as not given.
    return false;
}

// The protest and write-off rule on the title's instructions; `instrucao1`
// and `instrucao2` come in as the title has them and go out as the rule
// leaves them.
QString instrucoesProtestoSantander(const TRADuBancoSantander &banco, const TRADuTitulo &titulo,
                                    QString &instrucao1, QString &instrucao2)
{
    // The two formats share nothing beyond this function's signature. CNAB 240 returns four
    // characters, protest code, two digits of days and write-off code, while CNAB 400 returns two
    // digits of days and puts the order itself into an instruction.
    if (banco.Boleto()->LayoutRemessa == c240) {
        // Both values are trimmed in place, so the caller sees them without blanks even when
        // nothing else changes. The comparisons below rely on it.
        instrucao1 = rtl::Trim(instrucao1);
        instrucao2 = rtl::Trim(instrucao2);
        QString dias;
        // Both conditions must hold: a protest date and a positive number of days. With just one
        // of them the title is sent without protest, as "0" and "00".
        if (DataPositiva(titulo.DataProtesto()) && titulo.DiasDeProtesto() > 0) {
            // A code the user already gave wins if it is in the list; anything else, blank
            // included, is replaced by the one derived from the title's kind of days. Since "0" is
            // in the list, a "0" stored by an earlier pass stays even if a protest date is set
            // afterwards.
            if (!umDeSantander(instrucao1, {"0", "1", "2", "3", "9"}))
                instrucao1 = banco.DefinirTipoDiasProtesto(titulo);
            // Takes the title's own count of days, not the distance between dates that CNAB 400
            // uses. The field is two digits wide, so 5 becomes "05" and a count above 99 does not
            // fit.
            dias = ZerosAEsquerda(QString::number(titulo.DiasDeProtesto()), 2);
        } else {
            // Overwrites whatever the first instruction held, so a leftover protest code cannot go
            // out with zero days.
            instrucao1 = QStringLiteral("0");
            dias = QStringLiteral("00");
        }
        // A blank write-off code becomes "2"; any other value outside 1 to 3 stops the remittance
        // with an exception. By this point the first instruction has already been changed, which
        // is why the applying method stores its values during unwinding as well.
        if (instrucao2.isEmpty())
            instrucao2 = QStringLiteral("2");
        else if (!umDeSantander(instrucao2, {"1", "2", "3"}))
            throw ERADuBoletoException(
                QString::fromUtf8("Código de Baixa/Devolução informado incorretamente!"));
        // For a title to be protested after 5 working days with both instructions blank, this
        // gives "2" + "05" + "2" = "2052". Without protest and with a blank second instruction it
        // gives "0002".
        return instrucao1 + dias + instrucao2;
    }

    // CNAB 400 from here on. The protest date has to lie strictly after the due date; otherwise
    // the answer is "00" and both instructions stay exactly as they came in, untrimmed.
    const QDate protesto = titulo.DataProtesto();
    if (!DataPositiva(protesto) || !(protesto > titulo.Vencimento()))
        return QStringLiteral("00");
    // Calendar days from the due date to the protest date, whatever kind of days the title states.
    // Due on the 10th and protested on the 15th gives "05". The check above guarantees a positive
    // distance when the due date is valid.
    const QString dias = ZerosAEsquerda(QString::number(titulo.Vencimento().daysTo(protesto)), 2);
    const QString seis = QStringLiteral("06");
    // "06" is the instruction that carries the protest order and must be present once. If either
    // instruction already has it, nothing is touched, so running the rule again on its own result
    // changes nothing.
    if (rtl::Trim(instrucao1) != seis && rtl::Trim(instrucao2) != seis) {
        // The first instruction is used when it is free. Otherwise the second is overwritten even
        // if it holds something: with "02" and "04" the outcome is "02" and "06".
        if (rtl::Trim(instrucao1).isEmpty())
            instrucao1 = seis;
        else
            instrucao2 = seis;
    }
    return dias;
}

} // namespace

// Sets the fixed data of the bank that the shared code reads from the base class. No layout is
// consulted here, because it can still change after the object is built.
TRADuBancoSantander::TRADuBancoSantander(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    // Stored as a number, so the leading zero of 033 has to be added wherever the bank code is
    // written out with three digits.
    Numero = 33;
    Digito = 7;
    Nome = QStringLiteral("BANCO SANTANDER");
    // The usual length, without the check digit. It is not constant during a return:
    // ExtrairNossoNumeroRetorno raises the bank's maximum to 13 when complete numbers are read.
    TamanhoMaximoNossoNum = 12;
    // Fits the three-digit names 101, 102 and 201 that MontarCampoNossoNumero puts on the title in
    // place of the short ones.
    TamanhoCarteira = 3;
    TamanhoConta = 11;
    CodigosMoraAceitos = QStringLiteral("123456");
    LayoutVersaoArquivo = 40;
    LayoutVersaoLote = 30;
    DensidadeGravacao = QStringLiteral("0");
    ModuloMultiplicadorInicial = 0;
    ModuloMultiplicadorFinal = 9;
    ModuloMultiplicadorAtual = 0;
}

// ------------------------------------------------------- "nosso número" and barcode

QString TRADuBancoSantander::MontarCampoCalculoDigito(const TRADuTitulo &Titulo) const
{
    // CNAB 240 uses the number just as the title holds it, with no padding or cut. CNAB 400 uses
    // its last seven digits, so the two formats can work from different values for the same title.
    if (cnab240Santander(*this))
        return Titulo.NossoNumero();
    // The cut comes first and the padding second: "000012345678" gives "2345678" and "123" gives
    // "0000123". Two numbers that differ only above the seventh digit therefore yield the same
    // field in CNAB 400.
    return ZerosAEsquerda(Titulo.NossoNumero().right(7), 7);
}

// Returns the number as printed, but also has a side effect on the title's carteira. Code that
// reads the carteira after this call may see another value than before it, and MontarCampoLivre
// triggers the same change.
QString TRADuBancoSantander::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    // The carteiras the bank also knows by one digit take their three-digit
    // name on the title itself: the slip and the remittance show the same one.
    static const char *const kCarteirasSantander[] = {"102", "101", "201"};
    // The text is read as a number, so "5" and "005" are treated alike. An empty or non-numeric
    // carteira becomes 0, falls outside the range and is left as it is.
    const int carteira = rtl::StrToIntDef(Titulo.Carteira(), 0);
    // Index 0 to 2 comes from 4 to 6: 4 becomes "102", 5 becomes "101" and 6 becomes "201". The
    // range check protects the array access. Because the const is cast away, the object behind the
    // reference must not itself be declared const. The new names are outside 4 to 6, so a second
    // call changes nothing.
    if (carteira >= 4 && carteira <= 6)
        const_cast<TRADuTitulo &>(Titulo).setCarteira(QLatin1String(kCarteirasSantander[carteira - 4]));

    // The check digit follows after a blank unless the web service version is "V1", in which case
    // the bare number is returned. Callers that need digits alone must remove the blank.
    QString sufixo;
    if (Boleto()->Configuracoes().WebService.VersaoDF != QLatin1String("V1"))
        sufixo = QLatin1Char(' ') + CalcularDigitoVerificador(Titulo);
    // Twelve digits with zeros on the left: number 123 with check digit 5 comes out as
    // "000000000123 5".
    return ZerosAEsquerda(Titulo.NossoNumero(), 12) + sufixo;
}

// Builds the bank's part of the barcode from fixed widths: 1 + 7 + 13 + 1 + 3 = 25 positions, the
// size the Brazilian barcode standard reserves for it. A change to one width has to be balanced
// elsewhere, or the whole barcode shifts.
QString TRADuBancoSantander::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    // Filtering the digits drops the blank before the check digit, turning 12 + 1 digits into the
    // 13 wanted. With cedente 1234567, number 123, check digit 5 and modalidade 101 the parts are
    // "9", "1234567", "0000000001235", "0" and "101".
    return QStringLiteral("9") + ZerosAEsquerda(rtl::Trim(c.CodigoCedente), 7) +
           ZerosAEsquerda(SomenteDigitos(MontarCampoNossoNumero(Titulo)), 13) + QStringLiteral("0") +
           ZerosAEsquerda(rtl::Trim(c.Modalidade), 3);
}

// Depends on the cedente alone; the title is ignored. The parts are joined as stored, without
// padding, for example "1234-5/1234567", and the dash stays when the agency has no digit.
QString TRADuBancoSantander::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + c.CodigoCedente;
}

// Where the nosso número starts in a return line. It follows the layout chosen for the remittance,
// so that setting has to match the return file before any line is cut.
int TRADuBancoSantander::PosicaoNossoNumeroRetorno() const
{
    return cnab240Santander(*this) ? 41 : 63;
}

QString TRADuBancoSantander::ExtrairNossoNumeroRetorno(const QString &Linha) const
{
    // With its check digit the number has 13 digits: the maximum follows,
    // so the title's setter takes it (the CNAB 240 reader puts 12 back).
    const int tamanho = Boleto()->LerNossoNumeroCompleto ? 13 : 12;
    // Changes the shared bank object although this method is const, and does so on each call, so
    // the limit follows LerNossoNumeroCompleto from line to line. It has to be set before the
    // caller hands the result to a title, or a 13-digit number would exceed the limit of 12.
    RADuBanco->setTamanhoMaximoNossoNum(tamanho);
    return TLinhaCNAB(Linha).Texto(PosicaoNossoNumeroRetorno(), tamanho);
}

// ------------------------------------------------------------------- field rules

QString TRADuBancoSantander::DefinirEspecieDoc(const TRADuTitulo &Titulo) const
{
    // The trimmed text is used to look up abbreviations. The codes themselves depend on the
    // format: "02" stands for DM in CNAB 240 and for NP in CNAB 400, so a title that carries a
    // ready code is tied to one layout.
    const QString especie = rtl::Trim(Titulo.EspecieDoc);
    if (cnab240Santander(*this)) {
        static constexpr TEspecieCNAB kEspecies240[] = {{"DM", "02"}, {"DS", "04"}, {"NP", "12"},
                                                        {"NR", "13"}, {"RC", "17"}, {"AP", "20"},
                                                        {"CH", "97"}, {"ND", "98"}};
        // Asks for an empty string as the fallback, so that an unknown abbreviation can be told
        // apart from a found code and go through the stricter checks below.
        const QString codigo = cnab::CodigoDaEspecie(kEspecies240, especie, QString());
        if (!codigo.isEmpty())
            return codigo;
        // Accepts a value that is already one of the codes in the table above. It has to match
        // exactly, blanks included, and the list must grow with the table when a kind of document
        // is added.
        if (umDeSantander(Titulo.EspecieDoc, {"02", "04", "12", "13", "17", "20", "97", "98"}))
            return Titulo.EspecieDoc;
        // CNAB 240 refuses an unknown kind, so the caller must be ready for the exception. CNAB
        // 400 has no such check.
        throw ERADuBoletoException(QString::fromUtf8("Espécie de documento informada incorretamente!"));
    }
    static constexpr TEspecieCNAB kEspecies400[] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"},  {"RC", "05"},
                                                    {"DS", "06"}, {"LC", "07"}, {"BDP", "08"}, {"BCC", "19"}};
    // An unknown abbreviation is returned as the title has it. This lets a ready numeric code
    // through, but a mistyped abbreviation reaches the caller too.
    return cnab::CodigoDaEspecie(kEspecies400, especie, Titulo.EspecieDoc);
}

// The read-only variant: it runs the rule on copies and drops what the rule would change in the
// instructions. Use it when just the field text is wanted. It can throw in CNAB 240 like the
// applying variant.
QString TRADuBancoSantander::DefinirInstrucoesProtesto(const TRADuTitulo &Titulo) const
{
    QString instrucao1 = Titulo.Instrucao1;
    QString instrucao2 = Titulo.Instrucao2;
    return instrucoesProtestoSantander(*this, Titulo, instrucao1, instrucao2);
}

// The variant that also updates the title. In CNAB 240 the codes it stores count as given by the
// user on a later pass, so changing TipoDiasProtesto afterwards no longer alters the first
// instruction.
QString TRADuBancoSantander::AplicarInstrucoesProtesto(TRADuTitulo &Titulo) const
{
    // The instructions change on the title also when the write-off code is
    // refused: the steps before the refusal stay, as the bank's rule says.
    struct Guardar
    {
        // A reference, not a copy, because the destructor has to write to the caller's title. The
        // object lives inside this method, so the title outlives it.
        TRADuTitulo &t;
        QString i1;
        QString i2;
        // Runs on a normal return and also while an exception passes through, which puts the
        // write-back in one place for both exits. With a refused write-off code, the title ends up
        // with the trimmed second instruction and the first one as already decided.
        ~Guardar()
        {
            t.Instrucao1 = i1;
            t.Instrucao2 = i2;
        }
    } guardar{Titulo, Titulo.Instrucao1, Titulo.Instrucao2};
    // The rule works on the guard's two strings, not on the title, so the title's instructions
    // keep their old values until the guard is destroyed. Passing local copies instead would lose
    // the changes.
    return instrucoesProtestoSantander(*this, Titulo, guardar.i1, guardar.i2);
}

// Fallback for the protest code when the title's first instruction has no accepted one: "1" for
// calendar days, "2" for working days. A kind of days without a case gives "0", the same code that
// is sent for a title without protest.
QString TRADuBancoSantander::DefinirTipoDiasProtesto(const TRADuTitulo &Titulo) const
{
    switch (Titulo.TipoDiasProtesto()) {
    case diCorridos:
        return QStringLiteral("1");
    case diUteis:
        return QStringLiteral("2");
    default:
        return QStringLiteral("0");
    }
}

// Several characteristics share a code: linked, direct and tcSimplesRapComReg are all "5". The
// code cannot be turned back into a single characteristic, and a value without a case counts as
// "1".
QString TRADuBancoSantander::DefinirCaracTitulo(const TRADuTitulo &Titulo) const
{
    switch (Titulo.CaracTitulo) {
    case tcVinculada:
    case tcDireta:
    case tcSimplesRapComReg:
        return QStringLiteral("5");
    case tcCaucionada:
        return QStringLiteral("3");
    case tcDescontada:
        return QStringLiteral("4");
    case tcCaucionadaRapComReg:
        return QStringLiteral("6");
    default:
        return QStringLiteral("1");
    }
}

// Taken from the cedente, so titles of the same cedente get the same answer. Any carteira type
// other than tctRegistrada gives "2".
QString TRADuBancoSantander::DefinirFormaCadastramento(const TRADuTitulo &) const
{
    return Cedente().TipoCarteira == tctRegistrada ? QStringLiteral("1") : QStringLiteral("2");
}

// Just the value 2 is passed on; 0, 1 or any other number in the cedente's setting becomes "1", so
// the field is never blank.
QString TRADuBancoSantander::DefinirTipoDocumento(const TRADuTitulo &) const
{
    return Cedente().TipoDocumento == 2 ? QStringLiteral("2") : QStringLiteral("1");
}

// Reduces the carteira to the single digit of the CNAB 400 record. It knows both the long names
// set by MontarCampoNossoNumero and their "004" to "006" forms, so for those the result does not
// depend on whether that method ran first.
QString TRADuBancoSantander::DefinirCodigoCarteira400(const TRADuTitulo &Titulo) const
{
    const QString carteira = Titulo.Carteira();
    // The general answer is the first digit, with "0" for an empty carteira. It is returned when
    // none of the special cases below applies: "102" gives "4" through its own case, not "1".
    const QString primeiro = carteira.isEmpty() ? QStringLiteral("0") : carteira.left(1);
    const bool cinco = carteira == QLatin1String("101") || carteira == QLatin1String("005");
    // This test must stay ahead of the plain "5" below. Carteira 101 or 005 turns into "1" when
    // the bank issues the slip, and the later test would catch it first if the order were swapped.
    if (cinco && Cedente().ResponEmissao == tbBancoEmite)
        return QStringLiteral("1");
    if (cinco)
        return QStringLiteral("5");
    if (carteira == QLatin1String("201") || carteira == QLatin1String("006"))
        return QStringLiteral("6");
    if (carteira == QLatin1String("102") || carteira == QLatin1String("004"))
        return QStringLiteral("4");
    return primeiro;
}

// ------------------------------------------------------------------- code tables

TRADuTipoOcorrencia TRADuBancoSantander::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    // The layout goes along because the same number can mean different things: 17 is a settlement
    // after write-off in CNAB 240 and a settlement at the notary's office in CNAB 400.
    return TipoDoCodigo(kOcorrenciasSantander, Boleto()->LayoutRemessa, CodOcorrencia);
}

QString TRADuBancoSantander::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // Read once before the loop, as the layout does not change during the search. It chooses the
    // column, not the rows, so both formats go through the same table.
    const bool cnab240 = cnab240Santander(*this);
    for (const TCodigoTipoSantander &c : kCodigosSantander)
        if (c.Tipo == TipoOcorrencia)
            return QLatin1String(cnab240 ? c.Cnab240 : c.Cnab400);
    // Also the way toRetornoRegistroConfirmado gets its code, since that type has no row. An
    // unknown type is therefore indistinguishable from a confirmed entry in the result.
    return QStringLiteral("02");
}

QString TRADuBancoSantander::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    // The text is found through the code, not through the type, so types that share a code share a
    // description. toRetornoLiquidado, for instance, becomes "06", then 6, then "06-Liquidação".
    const int codigo = rtl::StrToIntDef(TipoOcorrenciaToCod(TipoOcorrencia), 0);
    bool achou = false;
    const QString texto = textoNumeroSantander(
        cnab240Santander(*this) ? std::span<const TTextoNumeroSantander>(kDescricoes240Santander)
                                : std::span<const TTextoNumeroSantander>(kDescricoes400Santander),
        codigo, &achou);
    // The flag decides, not the text. The common list is consulted when the format's own list has
    // no row, and its miss yields an empty string.
    return achou ? texto : textoNumeroSantander(kDescricoesSantander, codigo);
}

TRADuTipoOcorrencia TRADuBancoSantander::CodOcorrenciaToTipoRemessa(int CodOcorrencia) const
{
    // Searches by the numeric code without regard to the layout. Commands 10, 11 and 31 are
    // recognised here even though CNAB 400 writes them as "01".
    for (const TComandoSantander &c : kComandosSantander)
        if (c.Codigo == CodOcorrencia)
            return c.Tipo;
    // Code 1 has no row and arrives here, and so does any unknown code; a caller that must tell
    // the two apart has to check the number itself.
    return toRemessaRegistrar;
}

QString TRADuBancoSantander::TipoOcorrenciaToCodRemessa(TRADuTipoOcorrencia TipoOcorrencia) const
{
    const bool cnab240 = cnab240Santander(*this);
    // Both formats share the rows and differ in the column. Granting a discount is "10" in CNAB
    // 240 but "01" in CNAB 400, the same text as a registration.
    for (const TComandoSantander &c : kComandosSantander)
        if (c.Tipo == TipoOcorrencia)
            return QLatin1String(cnab240 ? c.Cnab240 : c.Cnab400);
    return QStringLiteral("01");
}

QString TRADuBancoSantander::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia,
                                                          int CodMotivo) const
{
    // CNAB 400 has one list, so the occurrence type plays no part. In CNAB 240 it selects the
    // list: reason 8 is "Nosso numero invalido" for a refused entry, "08-Em cartório" for a
    // settlement and "08 - Outros Motivos" for other types.
    if (!cnab240Santander(*this)) {
        bool achou = false;
        const QString texto = textoNumeroSantander(kMotivos400Santander, CodMotivo, &achou);
        // An unlisted reason still shows its number, padded to three digits like the texts of the
        // list, so the user can look it up.
        return achou ? texto : outrosMotivosSantander(CodMotivo, 3);
    }
    // A listed type without the code has no text; other types fall back.
    if (tipoRecusaSantander(TipoOcorrencia))
        return textoNumeroSantander(kMotivosRecusa240Santander, CodMotivo);
    if (tipoLiquidacaoSantander(TipoOcorrencia))
        return textoNumeroSantander(kMotivosLiquidacao240Santander, CodMotivo);
    // Reached by the types in neither group, such as a confirmed entry; their reason is shown as a
    // number with two digits, the width of the CNAB 240 codes.
    return outrosMotivosSantander(CodMotivo, 2);
}
