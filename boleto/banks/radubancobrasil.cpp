// Banco do Brasil: identity, nosso número and its check digit, barcode,
// printed fields and the bank's occurrence and reason tables.
#include "radubancobrasil.h"

#include "raduboleto.h"
#include "raduboleto_codigos.h"
#include "raduboleto_comandos.h"
#include "raduboleto_febraban.h"

#include "platform/rtl/strutils.h"

#include <array>

namespace {

// ---------------------------------------------------------- occurrence codes
//
// The bank's tables in both formats; a row of the file's format wins over a
// common one, and a code or type without a row takes the bank's default.

// Return occurrence code to type: the rows shared with CrediSIS and the
// bank's own.
constexpr auto kOcorrenciasBB = cnab::Juntar(
    bancobrasil::kOcorrenciasComuns, std::array<TOcorrenciaCNAB, 9>{{
                                         {fc400, 17, toRetornoLiquidadoAposBaixaOuNaoRegistro},
                                         {fc400, 21, toRetornoRecebimentoInstrucaoAlterarNomeSacado},
                                         {fc400, 22, toRetornoRecebimentoInstrucaoAlterarEnderecoSacado},
                                         {fc240, 23, toRetornoEntradaEmCartorio},
                                         {fc400, 23, toRetornoEncaminhadoACartorio},
                                         {fc400, 41, toRetornoAcertoControleParticipante},
                                         {fcAmbos, 85, toRetornoInclusaodeNegativacao},
                                         {fcAmbos, 86, toRetornoExclusaodeNegativacao},
                                         {fc400, 97, toRetornoDespesasSustacaoProtesto},
                                     }});

// Type to the code written for it; the two directions are not inverse.
constexpr auto kCodigosBB =
    cnab::Juntar(bancobrasil::kCodigosComuns, std::array<TOcorrenciaCNAB, 7>{{
                                                  {fc400, 41, toRetornoAcertoControleParticipante},
                                                  {fcAmbos, 9, toRetornoBaixaAutomatica},
                                                  {fc400, 23, toRetornoEncaminhadoACartorio},
                                                  {fcAmbos, 86, toRetornoExclusaodeNegativacao},
                                                  {fcAmbos, 85, toRetornoInclusaodeNegativacao},
                                                  {fc240, 3, toRetornoRegistroRecusado},
                                                  {fc400, 46, toRetornoTituloPagoEmCheque},
                                              }});

// The bank's text of each code.
constexpr TOcorrenciaCNAB kTextosOcorrenciaBB[] = {
    {fc240, 2, toTipoOcorrenciaNenhum, "02 – Entrada confirmada"},
    {fc240, 3, toTipoOcorrenciaNenhum, "03 – Entrada Rejeitada"},
    {fc240, 4, toTipoOcorrenciaNenhum, "04 – Transferência de Carteira/Entrada"},
    {fc240, 5, toTipoOcorrenciaNenhum, "05 – Transferência de Carteira/Baixa"},
    {fc240, 6, toTipoOcorrenciaNenhum, "06 – Liquidação"},
    {fc240, 9, toTipoOcorrenciaNenhum, "09 – Baixa"},
    {fc240, 11, toTipoOcorrenciaNenhum, "11 – Títulos em Carteira (em ser)"},
    {fc240, 12, toTipoOcorrenciaNenhum, "12 – Confirmação Recebimento Instrução de Abatimento"},
    {fc240, 13, toTipoOcorrenciaNenhum, "13 – Confirmação Recebimento Instrução de Cancelamento Abatimento"},
    {fc240, 14, toTipoOcorrenciaNenhum, "14 – Confirmação Recebimento Instrução Alteração de Vencimento"},
    {fc240, 15, toTipoOcorrenciaNenhum, "15 – Franco de Pagamento"},
    {fc240, 17, toTipoOcorrenciaNenhum, "17 – Liquidação Após Baixa ou Liquidação Título Não Registrado"},
    {fc240, 19, toTipoOcorrenciaNenhum, "19 – Confirmação Recebimento Instrução de Protesto"},
    {fc240, 20, toTipoOcorrenciaNenhum,
     "20 – Confirmação Recebimento Instrução de Sustação/Cancelamento de Protesto"},
    {fc240, 23, toTipoOcorrenciaNenhum, "23 – Remessa a Cartório"},
    {fc240, 24, toTipoOcorrenciaNenhum, "24 – Retirada de Cartório e Manutenção em Carteira"},
    {fc240, 25, toTipoOcorrenciaNenhum, "25 – Protestado e Baixado"},
    {fc240, 26, toTipoOcorrenciaNenhum, "26 – Instrução Rejeitada"},
    {fc240, 27, toTipoOcorrenciaNenhum, "27 – Confirmação do Pedido de Alteração de Outros Dados"},
    {fc240, 28, toTipoOcorrenciaNenhum, "28 – Débito de Tarifas/Custas"},
    {fc240, 29, toTipoOcorrenciaNenhum, "29 – Ocorrências do Sacado"},
    {fc240, 30, toTipoOcorrenciaNenhum, "30 – Alteração de Dados Rejeitada"},
    {fc240, 44, toTipoOcorrenciaNenhum, "44 – Título pago com cheque devolvido"},
    {fc240, 50, toTipoOcorrenciaNenhum, "50 – Título pago com cheque pendente de compensação"},
    {fc240, 85, toTipoOcorrenciaNenhum, "85 – Inclusão de Negativação"},
    {fc240, 86, toTipoOcorrenciaNenhum, "86 – Exclusão de Negativação"},
    {fc400, 2, toTipoOcorrenciaNenhum, "02-Confirmação de Entrada de Título"},
    {fc400, 3, toTipoOcorrenciaNenhum, "03-Comando recusado"},
    {fc400, 5, toTipoOcorrenciaNenhum, "05-Liquidado sem registro"},
    {fc400, 6, toTipoOcorrenciaNenhum, "06-Liquidação Normal"},
    {fc400, 7, toTipoOcorrenciaNenhum, "07-Liquidação por Conta"},
    {fc400, 8, toTipoOcorrenciaNenhum, "08-Liquidação por Saldo"},
    {fc400, 9, toTipoOcorrenciaNenhum, "09-Baixa de Título"},
    {fc400, 10, toTipoOcorrenciaNenhum, "10-Baixa Solicitada"},
    {fc400, 11, toTipoOcorrenciaNenhum, "11-Titulos em Ser"},
    {fc400, 12, toTipoOcorrenciaNenhum, "12-Abatimento Concedido"},
    {fc400, 13, toTipoOcorrenciaNenhum, "13-Abatimento Cancelado"},
    {fc400, 14, toTipoOcorrenciaNenhum, "14-Alteração de Vencimento do Titulo"},
    {fc400, 15, toTipoOcorrenciaNenhum, "15-Liquidação em Cartório"},
    {fc400, 16, toTipoOcorrenciaNenhum, "16-Confirmação de alteração de juros de mora"},
    {fc400, 17, toTipoOcorrenciaNenhum, "17-Liquidação Após Baixa ou Liquidação de Título Não Registrado"},
    {fc400, 19, toTipoOcorrenciaNenhum, "19-Confirmação de recebimento de instruções para protesto"},
    {fc400, 20, toTipoOcorrenciaNenhum, "20-Débito em Conta"},
    {fc400, 21, toTipoOcorrenciaNenhum, "21-Alteração do Nome do Sacado"},
    {fc400, 22, toTipoOcorrenciaNenhum, "22-Alteração do Endereço do Sacado"},
    {fc400, 23, toTipoOcorrenciaNenhum, "23-Indicação de encaminhamento a cartório"},
    {fc400, 24, toTipoOcorrenciaNenhum, "24-Sustar Protesto"},
    {fc400, 25, toTipoOcorrenciaNenhum, "25-Dispensar Juros"},
    {fc400, 26, toTipoOcorrenciaNenhum,
     "26-Alteração do número do título dado pelo Cedente (Seu número) - 10 e 15 posições"},
    {fc400, 28, toTipoOcorrenciaNenhum, "28-Manutenção de titulo vencido"},
    {fc400, 31, toTipoOcorrenciaNenhum, "31-Conceder desconto"},
    {fc400, 32, toTipoOcorrenciaNenhum, "32-Não conceder desconto"},
    {fc400, 33, toTipoOcorrenciaNenhum, "33-Retificar desconto"},
    {fc400, 34, toTipoOcorrenciaNenhum, "34-Alterar data para desconto"},
    {fc400, 35, toTipoOcorrenciaNenhum, "35-Cobrar multa"},
    {fc400, 36, toTipoOcorrenciaNenhum, "36-Dispensar multa"},
    {fc400, 37, toTipoOcorrenciaNenhum, "37-Dispensar indexador"},
    {fc400, 38, toTipoOcorrenciaNenhum, "38-Dispensar prazo limite para recebimento"},
    {fc400, 39, toTipoOcorrenciaNenhum, "39-Alterar prazo limite para recebimento"},
    {fc400, 41, toTipoOcorrenciaNenhum, "41-Alteração do número do controle do participante (25 posições)"},
    {fc400, 44, toTipoOcorrenciaNenhum, "44-Título pago com cheque devolvido"},
    {fc400, 46, toTipoOcorrenciaNenhum, "46-Título pago com cheque, aguardando compensação"},
    {fc400, 72, toTipoOcorrenciaNenhum, "72-Alteração de tipo de cobrança"},
    {fc400, 85, toTipoOcorrenciaNenhum, "85 – Inclusão de Negativação"},
    {fc400, 86, toTipoOcorrenciaNenhum, "86 – Exclusão de Negativação"},
    {fc400, 96, toTipoOcorrenciaNenhum, "96-Despesas de Protesto"},
    {fc400, 97, toTipoOcorrenciaNenhum, "97-Despesas de Sustação de Protesto"},
    {fc400, 98, toTipoOcorrenciaNenhum, "98-Débito de Custas Antecipadas"},
};

// The reason lists; the occurrence types each list serves are below.
constexpr TMotivoCNAB kMotivosCanalBB[] = {
    {"01", "01-Por saldo"},
    {"02", "02-Parcial"},
    {"03", "03-No proprio banco"},
    {"04", "04-Compensacao eletronica"},
    {"05", "05-Compensacao convencional"},
    {"06", "06-Por meio eletronico"},
    {"07", "07-Apos feriado local"},
    {"08", "08-Em cartorio"},
    {"09", "09-Comandada banco"},
    {"10", "10-Comandada cliente arquivo"},
    {"11", "11-Comandada cliente on-line"},
    {"12", "12-Decurso prazo - cliente"},
    {"13", "13-Decurso prazo - banco"},
    {"30", "30-Liquidação no Guichê de Caixa em cheque"},
    {"99", "99-Liquidado por agendamento"},
};

constexpr TMotivoCNAB kMotivosExclusaoBB[] = {
    {"01", "01-Exclusão cancelada"},
    {"02", "02-Negativação excluída no agente negativador"},
    {"03", "03-Negativação excluída - devolução pelos correios"},
    {"04", "04-Negativação excluída - data de ocorrência decursada"},
    {"05", "05-Negativação excluída - determinação judicial"},
    {"06", "06-Negativação excluída - contestação do interessado"},
    {"07", "07-Negativação excluída - carta não retornou do correio"},
    {"08", "08-Exclusão negativação recusada - registro inexistente"},
    {"15", "09-Exclusão negativação recusada - motivos diversos"},
};

constexpr TMotivoCNAB kMotivosInclusaoBB[] = {
    {"01", "01-Negativação aceita no BB"},
    {"02", "02-Negativação aceita no agente negativador"},
    {"03", "03-Inclusão cancelada"},
    {"04", "04-Negativação recusada - pagador menor de idade"},
    {"05", "05-Negativação recusada - espécie do boleto não permitida"},
    {"06", "06-Negativação recusada - beneficiário não é PJ"},
    {"07", "07-Negativação recusada - moeda do boleto não é Real"},
    {"08", "08-Negativação recusada - endereço do pagador inválido"},
    {"09", "09-Negativação recusada pelo agente negativado"},
    {"10", "10-Negativação recusada - situação do boleto não permite NGTV"},
    {"11", "11-Negativação recusada - cadastro do benef. desatualizado"},
    {"12", "12-Negativação recusada - boleto inexistente"},
    {"13", "13-Negativação recusada - pagador não identificado"},
    {"14", "14-Recusa de tarifação de negativação"},
    {"15", "15-Negativação recusada - motivos diversos"},
};

constexpr TMotivoCNAB kMotivosRecusa240BB[] = {
    {"01", "01-Codigo do banco invalido"},
    {"02", "02-Codigo do registro detalhe invalido"},
    {"03", "03-Codigo do segmento invalido"},
    {"04", "04-Codigo do movimento nao permitido para carteira"},
    {"05", "05-Codigo de movimento invalido"},
    {"06", "06-Tipo/numero de inscricao do cedente Invalidos"},
    {"07", "07-Agencia/Conta/DV invalido"},
    {"08", "08-Nosso numero invalido"},
    {"09", "09-Nosso numero duplicado"},
    {"10", "10-Carteira invalida"},
    {"11", "11-Forma de cadastramento do titulo invalido"},
    {"12", "12-Tipo de documento invalido"},
    {"13", "13-Identificacao da emissao do bloqueto invalida"},
    {"14", "14-Identificacao da distribuicao do bloqueto invalida"},
    {"15", "15-Caracteristicas da cobranca incompativeis"},
    {"16", "16-Data de vencimento invalida"},
    {"17", "17-Data de vencimento anterior a data de emissao"},
    {"18", "18-Vencimento fora do prazo de operacao"},
    {"19", "19-Titulo a cargo de Bancos Correspondentes com vencimento inferior XX dias"},
    {"20", "20-Valor do titulo invalido"},
    {"21", "21-Especie do titulo invalida"},
    {"22", "22-Especie nao permitida para a carteira"},
    {"23", "23-Aceite invalido"},
    {"24", "24-Data da emissao invalida"},
    {"25", "25-Data da emissao posterior a data"},
    {"26", "26-Codigo de juros de mora invalido"},
    {"27", "27-Valor/Taxa de juros de mora invalido"},
    {"28", "28-Codigo do desconto invalido"},
    {"29", "29-Valor do desconto maior ou igual ao valor do titulo "},
    {"30", "30-Desconto a conceder nao confere"},
    {"31", "31-Concessao de desconto - ja existe desconto anterior"},
    {"32", "32-Valor do IOF invalido"},
    {"33", "33-Valor do abatimento invalido"},
    {"34", "34-Valor do abatimento maior ou igual ao valor do titulo"},
    {"35", "35-Abatimento a conceder nao confere"},
    {"36", "36-Concessao de abatimento - ja existe abatimento anterior"},
    {"37", "37-Codigo para protesto invalido"},
    {"38", "38-Prazo para protesto invalido"},
    {"39", "39-Pedido de protesto nao permitido para o titulo"},
    {"40", "40-Titulo com ordem de protesto emitida"},
    {"41", "41-Pedido de cancelamento/sustacao para titulos sem instrucao de protesto"},
    {"42", "42-Codigo para baixa/devolucao invalido"},
    {"43", "43-Prazo para baixa/devolucao invalido"},
    {"44", "44-Codigo da moeda invalido"},
    {"45", "45-Nome do sacado nao informado"},
    {"46", "46-Tipo/numero de inscricao do sacado invalidos"},
    {"47", "47-Endereco do sacado nao informado"},
    {"48", "48-CEP invalido"},
    {"49", "49-CEP sem praca de cobranca /nao localizado"},
    {"50", "50-CEP referente a um Banco Correspondente"},
    {"51", "51-CEP incompativel com a unidade da federacao"},
    {"52", "52-Unidade da federacao invalida"},
    {"53", "53-Tipo/numero de inscricao do sacador/avalista invalidos"},
    {"54", "54-Sacador/Avalista nao informado"},
    {"55", "55-Nosso numero no Banco Correspondente nao informado"},
    {"56", "56-Codigo do Banco Correspondente nao informado"},
    {"57", "57-Codigo da multa invalido"},
    {"58", "58-Data da multa invalida"},
    {"59", "59-Valor/Percentual da multa invalido"},
    {"60", "60-Movimento para titulo nao cadastrado"},
    {"61", "61-Alteracao da agencia cobradora/dv invalida"},
    {"62", "62-Tipo de impressao invalido"},
    {"63", "63-Entrada para titulo ja cadastrado"},
    {"64", "64-Numero da linha invalido"},
    {"65", "65-Codigo do banco para debito invalido"},
    {"66", "66-Agencia/conta/DV para debito invalido"},
    {"67", "67-Dados para debito incompativel com a identificacao da emissao do bloqueto"},
    {"88", "88-Arquivo em duplicidade"},
    {"99", "99-Contrato inexistente"},
    {"101", "Rejeição da alteração do número controle do participante"},
    {"102", "Rejeição da alteração dos dados do Pagador"},
    {"103", "Rejeição da alteração dos dados do Sacador/avalista"},
    {"104", "Pagador DDA"},
    {"105", "Registro Rejeitado – Título já Liquidado"},
    {"106", "Código do Convenente Inválido ou Encerrado"},
    {"107", "Título já se encontra na situação Pretendida"},
    {"108", "Valor do Abatimento inválido para cancelamento"},
    {"109", "Não autoriza pagamento parcial"},
};

constexpr TMotivoCNAB kMotivosBaixaBB[] = {
    {"00", "00-Solicitada pelo cliente"},
    {"14", "14-Protestado"},
    {"15", "15-Título Excluído"},
    {"18", "18-Por alteração de carteira"},
    {"19", "19-Débito automático"},
    {"31", "31-Liquidado anteriormente"},
    {"32", "32-Habilitado em processo"},
    {"33", "33-Incobrável por nosso intermédio"},
    {"34", "34-Transferido para créditos em liquidação"},
    {"46", "46-Por alteração da variação"},
    {"47", "47-Por alteração da variação"},
    {"51", "51-Acerto"},
    {"90", "90-Baixa automática"},
};

constexpr TMotivoCNAB kMotivosEntradaBB[] = {
    {"00", "00-Por meio magnético"},
    {"11", "11-Por via convencional"},
    {"16", "16-Por alteração do código do cedente"},
    {"17", "17-Por alteração da variação"},
    {"18", "18-Por alteração de carteira"},
};

constexpr TMotivoCNAB kMotivosLiquidacao400BB[] = {
    {"01", "01-Liquidação normal"},
    {"02", "02-Liquidação parcial"},
    {"03", "03-Liquidação por saldo"},
    {"04", "04-Liquidação com cheque a compensar"},
    {"05", "05-Liquidação de título sem registro (carteira 7 tipo 4)"},
    {"07", "07-Liquidação na apresentação"},
    {"09", "09-Liquidação em cartório"},
};

constexpr TMotivoCNAB kMotivosRecusa400BB[] = {
    {"01", "01-Identificação inválida"},
    {"02", "02-Variação da carteira inválida"},
    {"03", "03-Valor dos juros por um dia inválido"},
    {"04", "04-Valor do desconto inválido"},
    {"05", "05-Espécie de título inválida para carteira"},
    {"06", "06-Espécie de valor variável inválido"},
    {"07", "07-Prefixo da agência usuária inválido"},
    {"08", "08-Valor do título/apólice inválido"},
    {"09", "09-Data de vencimento inválida"},
    {"10", "10-Fora do prazo"},
    {"11", "11-Inexistência de margem para desconto"},
    {"12", "12-O Banco não tem agência na praça do sacado"},
    {"13", "13-Razões cadastrais"},
    {"14", "14-Sacado interligado com o sacador"},
    {"15", "15-Título sacado contra orgão do Poder Público"},
    {"16", "16-Título preenchido de forma irregular"},
    {"17", "17-Título rasurado"},
    {"18", "18-Endereço do sacado não localizado ou incompleto"},
    {"19", "19-Código do cedente inválido"},
    {"20", "20-Nome/endereco do cliente não informado /ECT/"},
    {"21", "21-Carteira inválida"},
    {"22", "22-Quantidade de valor variável inválida"},
    {"23", "23-Faixa nosso número excedida"},
    {"24", "24-Valor do abatimento inválido"},
    {"25", "25-Novo número do título dado pelo cedente inválido"},
    {"26", "26-Valor do IOF de seguro inválido"},
    {"27", "27-Nome do sacado/cedente inválido ou não informado"},
    {"28", "28-Data do novo vencimento inválida"},
    {"29", "29-Endereco não informado"},
    {"30", "30-Registro de título já liquidado"},
    {"31", "31-Numero do bordero inválido"},
    {"32", "32-Nome da pessoa autorizada inválido"},
    {"33", "33-Nosso número já existente"},
    {"34", "34-Numero da prestação do contrato inválido"},
    {"35", "35-Percentual de desconto inválido"},
    {"36", "36-Dias para fichamento de protesto inválido"},
    {"37", "37-Data de emissão do título inválida"},
    {"38", "38-Data do vencimento anterior a data da emissão do título"},
    {"39", "39-Comando de alteração indevido para a carteira"},
    {"40", "40-Tipo de moeda inválido"},
    {"41", "41-Abatimento não permitido"},
    {"42", "42-CEP do sacado inválido /ECT/"},
    {"43", "43-Codigo de unidade variavel incompativel com a data emissão do título"},
    {"44", "44-Dados para debito ao sacado inválidos"},
    {"45", "45-Carteira"},
    {"46", "46-Convenio encerrado"},
    {"47", "47-Título tem valor diverso do informado"},
    {"48", "48-Motivo de baixa inválido para a carteira"},
    {"49", "49-Abatimento a cancelar não consta do título"},
    {"50", "50-Comando incompativel com a carteira"},
    {"51", "51-Codigo do convenente inválido"},
    {"52", "52-Abatimento igual ou maior que o valor do título"},
    {"53", "53-Título já se encontra situação pretendida"},
    {"54", "54-Título fora do prazo admitido para a conta 1"},
    {"55", "55-Novo vencimento fora dos limites da carteira"},
    {"56", "56-Título não pertence ao convenente"},
    {"57", "57-Variação incompativel com a carteira"},
    {"58", "58-Impossivel a transferencia para a carteira indicada"},
    {"59", "59-Título vencido em transferencia para a carteira 51"},
    {"60", "60-Título com prazo superior a 179 dias em transferencia para carteira 51"},
    {"61", "61-Título já foi fichado para protesto"},
    {"62", "62-Alteração da situação de debito inválida para o codigo de responsabilidade"},
    {"63", "63-DV do nosso número inválido"},
    {"64", "64-Título não passivel de debito/baixa - situação anormal"},
    {"65", "65-Título com ordem de não protestar-não pode ser encaminhado a cartorio"},
    {"66", "66-Número do documento do sacado (CNPJ/CPF) inválido"},
    {"67", "67-Título/carne rejeitado"},
    {"68", "68-Código/Data/Percentual de multa inválido"},
    {"69", "69-Valor/Percentual de Juros Inválido"},
    {"70", "70-Título já se encontra isento de juros"},
    {"71", "71-Código de Juros Inválido"},
    {"72", "72-Prefixo da Ag. cobradora inválido"},
    {"73", "73–Numero do controle do participante inválido"},
    {"74", "74–Cliente não cadastrado no CIOPE (Desconto/Vendor)"},
    {"75", "75–Qtde. de dias do prazo limite p/ recebimento de título vencido inválido"},
    {"76", "76–Titulo excluído automaticamente por decurso deprazo CIOPE (Desconto/Vendor)"},
    {"77", "77–Titulo vencido transferido para a conta 1 – Carteira vinculada"},
    {"80", "80-Nosso número inválido"},
    {"81", "81-Data para concessão do desconto inválida"},
    {"82", "82-CEP do sacado inválido"},
    {"83", "83-Carteira/variação não localizada no cedente"},
    {"84", "84-Título não localizado na existencia"},
    {"99", "99-Outros motivos"},
};

constexpr TMotivoCNAB kMotivosCobrancaAlteradaBB[] = {
    {"00", "00-Transferência de título de cobrança simples para descontada ou vice-versa"},
    {"52", "52-Reembolso de título vendor ou descontado"},
};

constexpr TRADuTipoOcorrencia kTiposCanalBB[] = {toRetornoBaixaAutomatica, toRetornoLiquidado,
                                                 toRetornoLiquidadoSemRegistro};
constexpr TRADuTipoOcorrencia kTiposExclusaoBB[] = {toRetornoConfirmacaoPedidoExclNegativacao,
                                                    toRetornoExclusaodeNegativacao};
constexpr TRADuTipoOcorrencia kTiposInclusaoBB[] = {toRetornoConfirmacaoRecebPedidoNegativacao,
                                                    toRetornoInclusaodeNegativacao};
constexpr TRADuTipoOcorrencia kTiposTarifaBB[] = {toRetornoDebitoTarifas};
constexpr TRADuTipoOcorrencia kTiposRecusa240BB[] = {toRetornoRegistroRecusado};
constexpr TRADuTipoOcorrencia kTiposLiquidacao400BB[] = {
    toRetornoChequePendenteCompensacao, toRetornoLiquidado,
    toRetornoLiquidadoEmCartorio,       toRetornoLiquidadoPorConta,
    toRetornoLiquidadoSaldoRestante,    toRetornoLiquidadoSemRegistro};
constexpr TRADuTipoOcorrencia kTiposRecusa400BB[] = {toRetornoComandoRecusado};
constexpr TRADuTipoOcorrencia kTiposCobrancaAlteradaBB[] = {toRetornoTipoCobrancaAlterado,
                                                            toRetornoTituloPagoEmCheque};
constexpr TRADuTipoOcorrencia kTiposBaixaBB[] = {toRetornoBaixaAutomatica, toRetornoBaixaSolicitada,
                                                 toRetornoDebitoEmConta};
constexpr TRADuTipoOcorrencia kTiposEntradaBB[] = {toRetornoRegistroConfirmado};

// A listed type whose list lacks the code has no text; any other type gets
// "NN - Outros Motivos".
constexpr TGrupoMotivosCNAB kGruposMotivoBB[] = {
    {kTiposCanalBB, kMotivosCanalBB, fc240},
    {kTiposTarifaBB, cnab::kMotivosTarifaFebraban240, fc240},
    {kTiposRecusa240BB, kMotivosRecusa240BB, fc240},
    {kTiposLiquidacao400BB, kMotivosLiquidacao400BB, fc400},
    {kTiposRecusa400BB, kMotivosRecusa400BB, fc400},
    {kTiposCobrancaAlteradaBB, kMotivosCobrancaAlteradaBB, fc400},
    {kTiposExclusaoBB, kMotivosExclusaoBB, fcAmbos},
    {kTiposInclusaoBB, kMotivosInclusaoBB, fcAmbos},
};

// CNAB 240 only: a second look that replaces the first text when it lists
// the code (write-offs and entries say how, not why).
constexpr TGrupoMotivosCNAB kGruposMotivoSegundoBB[] = {
    {kTiposBaixaBB, kMotivosBaixaBB, fc240},
    {kTiposEntradaBB, kMotivosEntradaBB, fc240},
};

bool carteiraBB(const QString &carteira, const char *a, const char *b)
{
    return carteira == QLatin1String(a) || carteira == QLatin1String(b);
}

} // namespace

TRADuBancoBrasil::TRADuBancoBrasil(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    Digito = 9;
    Nome = QStringLiteral("Banco do Brasil");
    Numero = 1;
    // The maximum depends on the convênio and the carteira of each title.
    TamanhoMaximoNossoNum = 0;
    TamanhoConta = 12;
    TamanhoAgencia = 4;
    TamanhoCarteira = 2;
    CodigosMoraAceitos = QStringLiteral("123");
}

bool TRADuBancoBrasil::Api() const
{
    return RADuBanco && RADuBanco->TipoCobranca() == cobBancoDoBrasilAPI;
}

// ------------------------------------------------------------ nosso número

int TRADuBancoBrasil::CalcularTamMaximoNossoNumero(const QString &Carteira, const QString &NossoNumero,
                                                   const QString &) const
{
    const QString convenio = Cedente().Convenio;
    if (convenio.isEmpty())
        throw ERADuBoletoException(Nome + QStringLiteral(" requer que o Convênio do Cedente ") +
                                   QStringLiteral("seja informado."));
    if (Carteira.isEmpty())
        throw ERADuBoletoException(Nome + QStringLiteral(" requer que a carteira seja ") +
                                   QStringLiteral("informada antes do Nosso Número."));
    const QString carteira = rtl::Trim(Carteira);
    // Only here is the convênio measured trimmed: a convênio of blanks counts 0.
    const qsizetype tamanhoConvenio = rtl::Trim(convenio).size();
    const qsizetype tamanhoNumero = rtl::Trim(NossoNumero).size();
    // The 17-digit numbers follow the number itself: a longer stored number
    // makes the title a 17-digit one.
    if (tamanhoConvenio == 6 && tamanhoNumero > 10 && carteiraBB(carteira, "16", "18"))
        return 17;
    if (tamanhoConvenio == 7 && tamanhoNumero > 10 && carteiraBB(carteira, "17", "18"))
        return 17;
    if (tamanhoConvenio <= 4)
        return 7;
    if (tamanhoConvenio == 5)
        return 5;
    if (tamanhoConvenio == 6)
        return carteiraBB(carteira, "12", "15") || carteiraBB(carteira, "17", "18") ? 5 : 11;
    return 10;
}

QString TRADuBancoBrasil::JuntarConvenio(const QString &Convenio, const QString &Carteira,
                                         const QString &NossoNumero, int Maximo)
{
    using cnab::ZerosAEsquerda;
    const qsizetype tamanhoConvenio = Convenio.size();
    if (carteiraBB(Carteira, "16", "18") && tamanhoConvenio == 6 && Maximo == 17)
        return ZerosAEsquerda(NossoNumero, 17);
    if (tamanhoConvenio <= 4)
        return ZerosAEsquerda(Convenio, 4) + ZerosAEsquerda(NossoNumero, 7);
    if (tamanhoConvenio <= 6)
        return ZerosAEsquerda(Convenio, 6) + ZerosAEsquerda(NossoNumero, 5);
    if (tamanhoConvenio == 7)
        return ZerosAEsquerda(Convenio, 7) + NossoNumero.right(10);
    return NossoNumero;
}

QString TRADuBancoBrasil::DigitoDoNossoNumero(const QString &Completo)
{
    TRADuCalcDigito calculo;
    calculo.DefinirPadrao();
    calculo.setMultiplicadorInicial(9);
    calculo.setMultiplicadorFinal(2);
    calculo.setDocumento(Completo);
    calculo.Calcular();
    const int resto = calculo.ModuloFinal();
    return resto == 10 ? QStringLiteral("X") : QString::number(resto);
}

QString TRADuBancoBrasil::MontarNossoNumeroConvenio(const TRADuTitulo &Titulo) const
{
    const QString convenio = Cedente().Convenio;
    const QString nossoNumero = Titulo.NossoNumero();
    const int maximo = CalcularTamMaximoNossoNumero(Titulo.Carteira(), nossoNumero, QString());
    if (Api())
        return QStringLiteral("000") + cnab::ZerosAEsquerda(convenio, 7) +
               nossoNumero.rightJustified(10, QLatin1Char(' '), true);
    return JuntarConvenio(convenio, Titulo.Carteira(), nossoNumero, maximo);
}

QString TRADuBancoBrasil::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    return DigitoDoNossoNumero(MontarNossoNumeroConvenio(Titulo));
}

// ---------------------------------------------------------- printed fields

QString TRADuBancoBrasil::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    const QString completo = MontarNossoNumeroConvenio(Titulo);
    const qsizetype tamanhoConvenio = Cedente().Convenio.size();
    const int maximo = CalcularTamMaximoNossoNumero(Titulo.Carteira(),
                                                    cnab::SomenteDigitos(Titulo.NossoNumero()), QString());
    if ((tamanhoConvenio == 6 && maximo == 17) || tamanhoConvenio == 7 || Api())
        return completo;
    return completo + QLatin1Char('-') + CalcularDigitoVerificador(Titulo);
}

QString TRADuBancoBrasil::MontarCodigoBarras(const TRADuTitulo &Titulo)
{
    using cnab::NumeroEmDigitos;
    const TRADuCedente &cedente = Cedente();
    const QString convenio = cedente.Convenio;
    const qsizetype tamanhoConvenio = convenio.size();
    QString completo = MontarNossoNumeroConvenio(Titulo);
    const int maximo = CalcularTamMaximoNossoNumero(Titulo.Carteira(), Titulo.NossoNumero(), QString());
    if (Api())
        completo.remove(0, 3);

    QString corpo = NumeroEmDigitos(Numero, 3) + QLatin1Char('9') +
                    CalcularFatorVencimento(Titulo.Vencimento()) +
                    NumeroEmDigitos(cnab::Centavos(Titulo.ValorDocumento()), 10);
    if (carteiraBB(Titulo.Carteira(), "18", "16") && tamanhoConvenio == 6 && maximo == 17) {
        // Convênio (6), the 17-digit number and the service code 21.
        corpo += convenio + completo + QStringLiteral("21");
    } else {
        if (tamanhoConvenio == 7)
            corpo += QStringLiteral("000000");
        corpo += completo;
        if (tamanhoConvenio < 7)
            corpo += cnab::ZerosAEsquerda(cnab::SomenteDigitos(cedente.Agencia()), 4) +
                     NumeroEmDigitos(cnab::Inteiro(cnab::SomenteDigitos(cedente.Conta()), 0), 8);
        corpo += Titulo.Carteira();
    }
    // A convênio of 8 or more characters gives fewer than 43 characters; the
    // final check of every barcode refuses it.
    return corpo.left(4) + CalcularDigitoCodigoBarras(corpo) + corpo.mid(4);
}

QString TRADuBancoBrasil::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    const QString conta = QString::number(cnab::Inteiro(c.Conta(), 0));
    if (Api())
        return c.Agencia() + QLatin1Char('/') + conta;
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + conta + QLatin1Char('-') +
           c.ContaDigito;
}

QString TRADuBancoBrasil::MontarCampoCarteira(const TRADuTitulo &Titulo) const
{
    const QString modalidade = Cedente().Modalidade;
    return modalidade.isEmpty() ? Titulo.Carteira() : Titulo.Carteira() + QLatin1Char('/') + modalidade;
}

void TRADuBancoBrasil::ValidarAgenciaDigito() const
{
    if (!Api())
        TRADuBancoClass::ValidarAgenciaDigito();
}

void TRADuBancoBrasil::ValidarContaDigito() const
{
    if (!Api())
        TRADuBancoClass::ValidarContaDigito();
}

// ------------------------------------------------------------ code tables

TRADuTipoOcorrencia TRADuBancoBrasil::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    return cnab::TipoDoCodigo(kOcorrenciasBB, Boleto()->LayoutRemessa, CodOcorrencia);
}

QString TRADuBancoBrasil::TipoOcorrenciaToCod(TRADuTipoOcorrencia TipoOcorrencia) const
{
    return cnab::CodigoDoTipo(kCodigosBB, Boleto()->LayoutRemessa, TipoOcorrencia, 2, QStringLiteral("02"));
}

QString TRADuBancoBrasil::TipoOcorrenciaToDescricao(TRADuTipoOcorrencia TipoOcorrencia) const
{
    return DescricaoDoCodigoOcorrencia(
        static_cast<int>(cnab::Inteiro(TipoOcorrenciaToCod(TipoOcorrencia), 0)));
}

QString TRADuBancoBrasil::DescricaoDoCodigoOcorrencia(int Codigo) const
{
    return cnab::DescricaoDoCodigo(kTextosOcorrenciaBB, Boleto()->LayoutRemessa, Codigo);
}

QString TRADuBancoBrasil::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia,
                                                       int CodMotivo) const
{
    const TRADuLayoutRemessa layout = Boleto()->LayoutRemessa;
    QString texto;
    if (const TGrupoMotivosCNAB *grupo = cnab::GrupoDoTipo(kGruposMotivoBB, layout, TipoOcorrencia)) {
        if (const TMotivoCNAB *m = cnab::MotivoDaTabela(grupo->Motivos, CodMotivo))
            texto = QString::fromUtf8(m->Texto);
    } else {
        // The code in two digits, a longer one cut to its first two.
        texto = cnab::NumeroEmDigitos(CodMotivo, 2) + QStringLiteral(" - Outros Motivos");
    }
    if (layout == c240)
        if (const TGrupoMotivosCNAB *grupo =
                cnab::GrupoDoTipo(kGruposMotivoSegundoBB, layout, TipoOcorrencia))
            if (const TMotivoCNAB *m = cnab::MotivoDaTabela(grupo->Motivos, CodMotivo))
                texto = QString::fromUtf8(m->Texto);
    return texto;
}

namespace bancobrasil {

std::span<const TOcorrenciaCNAB> TextosOcorrencia()
{
    return kTextosOcorrenciaBB;
}
std::span<const TMotivoCNAB> MotivosTarifa()
{
    return cnab::kMotivosTarifaFebraban240;
}

std::span<const TMotivoCNAB> MotivosRecusa400()
{
    return kMotivosRecusa400BB;
}
std::span<const TMotivoCNAB> MotivosLiquidacao400()
{
    return kMotivosLiquidacao400BB;
}
std::span<const TMotivoCNAB> MotivosCobrancaAlterada()
{
    return kMotivosCobrancaAlteradaBB;
}
std::span<const TMotivoCNAB> MotivosBaixa()
{
    return kMotivosBaixaBB;
}
std::span<const TMotivoCNAB> MotivosEntrada()
{
    return kMotivosEntradaBB;
}

} // namespace bancobrasil
