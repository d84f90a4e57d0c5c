/*
 * Turns the codes of CNAB 400 files into the component's terms and back. For a return, an
 * occurrence type and a reason number go through the grouped tables to a text, because the same
 * number means different things under different types. For a remittance, two switches convert
 * between command numbers and occurrence types, and a small table gives the code of a document
 * kind. The tables are constant and the functions keep no state, so they can be called in any
 * order.
 */
#include "raduboleto_motivos400.h"

#include "platform/rtl/strutils.h"

namespace {

// Reason texts by occurrence type, exactly as the banks give them: most begin
// with their code, some do not, one has "=" for "-". The comment over each
// group is the CNAB 400 occurrence code the Bic layout reads as its type.
// Bic code 30
constexpr TRADuTipoOcorrencia kTipoRetornoAlteracaoOutrosDadosRejeitadaM400[] = {
    toRetornoAlteracaoOutrosDadosRejeitada};
// Reasons for a refused change of other data. The first member is the key and the second the text
// shown, so the number stands in both and a new row has to repeat it. Keys below 10 keep their
// leading zero, as in "01" and "08". Several numbers also occur in the refused-command table with
// slightly different wording (28 names Telebradesco only there), so the two lists cannot be merged
// without changing what the user reads.
constexpr TMotivoCNAB kMotivosRetornoAlteracaoOutrosDadosRejeitadaM400[] = {
    {"01", "01-Código do Banco inválido"},
    {"04", "04-Código de ocorrência não permitido para a carteira"},
    {"05", "05-Código da ocorrência não numérico"},
    {"08", "08-Nosso número inválido"},
    {"15", "15-Característica da cobrança incompatível"},
    {"16", "16-Data de vencimento inválido"},
    {"17", "17-Data de vencimento anterior a data de emissão"},
    {"18", "18-Vencimento fora do prazo de operação"},
    {"24", "24-Data de emissão Inválida"},
    {"26", "26-Código de juros de mora inválido"},
    {"27", "27-Valor/taxa de juros de mora inválido"},
    {"28", "28-Código de desconto inválido"},
    {"29", "29-Valor do desconto maior/igual ao valor do Título"},
    {"30", "30-Desconto a conceder não confere"},
    {"31", "31-Concessão de desconto já existente ( Desconto anterior )"},
    {"32", "32-Valor do IOF inválido"},
    {"33", "33-Valor do abatimento inválido"},
    {"34", "34-Valor do abatimento maior/igual ao valor do Título"},
    {"38", "38-Prazo para protesto inválido"},
    {"39", "39-Pedido de protesto não permitido para o Título"},
    {"40", "40-Título com ordem de protesto emitido"},
    {"42", "42-Código para baixa/devolução inválido"},
    {"46", "46-Tipo/número de inscrição do sacado inválidos"},
    {"48", "48-Cep Inválido"},
    {"53", "53-Tipo/Número de inscrição do sacador/avalista inválidos"},
    {"54", "54-Sacador/avalista não informado"},
    {"57", "57-Código da multa inválido"},
    {"58", "58-Data da multa inválida"},
    {"60", "60-Movimento para Título não cadastrado"},
    {"79", "79-Data de Juros de mora Inválida"},
    {"80", "80-Data do desconto inválida"},
    {"85", "85-Título com Pagamento Vinculado."},
    {"88", "88-E-mail Sacado não lido no prazo 5 dias"},
    {"91", "91-E-mail sacado não recebido"},
};

// Bic code 10
constexpr TRADuTipoOcorrencia kTipoRetornoBaixadoInstAgenciaM400[] = {toRetornoBaixadoInstAgencia};
// Reasons for a title written off at the branch. The numbers have their own meaning here: 15 is an
// excluded title, while under a settlement 15 is payment by cheque and under a refused command it
// is incompatible collection characteristics. Key "00" is a real reason, so a zero must not be
// treated as "no reason given".
constexpr TMotivoCNAB kMotivosRetornoBaixadoInstAgenciaM400[] = {
    {"00", "00-Baixado conforme instrucoes na agencia"},
    {"14", "14-Titulo protestado"},
    {"15", "15-Titulo excluido"},
    {"16", "16-Titulo baixado pelo banco por decurso de prazo"},
    {"20", "20-Titulo baixado e transferido para desconto"},
};

// Bic code 09
constexpr TRADuTipoOcorrencia kTipoRetornoBaixadoViaArquivoM400[] = {toRetornoBaixadoViaArquivo};
// Reasons for a write-off made through a file. Both rows describe normal outcomes, not errors: 10
// is the client's own request here, whereas under a refused write-off 10 is an invalid carteira.
constexpr TMotivoCNAB kMotivosRetornoBaixadoViaArquivoM400[] = {
    {"00", "00-Ocorrencia aceita"},
    {"10", "10=Baixa comandada pelo cliente"},
};

// Bic code 27
constexpr TRADuTipoOcorrencia kTipoRetornoBaixaRejeitadaM400[] = {toRetornoBaixaRejeitada};
// Reasons for a refused write-off. A row is identified by its key, not by the number its text
// begins with: 70 has no row of its own here, although one text starts with it. Each doubled
// backslash in the source is a single backslash in the text, so 07 reads Agencia\Conta\Digito.
constexpr TMotivoCNAB kMotivosRetornoBaixaRejeitadaM400[] = {
    {"04", "04-Codigo de ocorrencia nao permitido para a carteira"},
    {"07", "07-Agencia\\Conta\\Digito invalidos"},
    {"08", "08-Nosso numero invalido"},
    {"10", "10-Carteira invalida"},
    {"15", "15-Carteira\\Agencia\\Conta\\NossoNumero invalidos"},
    {"40", "40-Titulo com ordem de protesto emitido"},
    {"42", "42-Codigo para baixa/devolucao via Telebradesco invalido"},
    {"60", "60-Movimento para titulo nao cadastrado"},
    // The bank answers code 77 with a text that begins with another code.
    {"77", "70-Transferencia para desconto nao permitido para a carteira"},
    {"85", "85-Titulo com pagamento vinculado"},
};

// Bic code 32
constexpr TRADuTipoOcorrencia kTipoRetornoComandoRecusadoM400[] = {toRetornoComandoRecusado};
// Reasons for a refused command. Compared with the refused change of other data, this list adds
// rows about the record itself, the account, the carteira and the title's kind (02, 07, 10, 21,
// 22) and lacks those about interest and fines (26, 27, 57, 58). Accented letters and the dash
// inside text 94 take more than one byte each in UTF-8, so a length in bytes is not a length in
// characters.
constexpr TMotivoCNAB kMotivosRetornoComandoRecusadoM400[] = {
    {"01", "01-Código do Banco inválido"},
    {"02", "02-Código do registro detalhe inválido"},
    {"04", "04-Código de ocorrência não permitido para a carteira"},
    {"05", "05-Código de ocorrência não numérico"},
    {"07", "07-Agência/Conta/dígito inválidos"},
    {"08", "08-Nosso número inválido"},
    {"10", "10-Carteira inválida"},
    {"15", "15-Características da cobrança incompatíveis"},
    {"16", "16-Data de vencimento inválida"},
    {"17", "17-Data de vencimento anterior a data de emissão"},
    {"18", "18-Vencimento fora do prazo de operação"},
    {"20", "20-Valor do título inválido"},
    {"21", "21-Espécie do Título inválida"},
    {"22", "22-Espécie não permitida para a carteira"},
    {"24", "24-Data de emissão inválida"},
    {"28", "28-Código de desconto via Telebradesco inválido"},
    {"29", "29-Valor do desconto maior/igual ao valor do Título"},
    {"30", "30-Desconto a conceder não confere"},
    {"31", "31-Concessão de desconto - Já existe desconto anterior"},
    {"33", "33-Valor do abatimento inválido"},
    {"34", "34-Valor do abatimento maior/igual ao valor do Título"},
    {"36", "36-Concessão abatimento - Já existe abatimento anterior"},
    {"38", "38-Prazo para protesto inválido"},
    {"39", "39-Pedido de protesto não permitido para o Título"},
    {"40", "40-Título com ordem de protesto emitido"},
    {"41", "41-Pedido cancelamento/sustação para Título sem instrução de protesto"},
    {"42", "42-Código para baixa/devolução inválido"},
    {"45", "45-Nome do Sacado não informado"},
    {"46", "46-Tipo/número de inscrição do Sacado inválidos"},
    {"47", "47-Endereço do Sacado não informado"},
    {"48", "48-CEP Inválido"},
    {"50", "50-CEP referente a um Banco correspondente"},
    {"53", "53-Tipo de inscrição do sacador avalista inválidos"},
    {"60", "60-Movimento para Título não cadastrado"},
    {"85", "85-Título com pagamento vinculado"},
    {"86", "86-Seu número inválido"},
    {"94", "94-Título Penhorado – Instrução Não Liberada pela Agência"},
};

// Bic code 28
constexpr TRADuTipoOcorrencia kTipoRetornoDebitoTarifasM400[] = {toRetornoDebitoTarifas};
// What a fee debit was charged for; these are descriptions of charges, not errors. Keys have two
// digits up to "99" and three from "100" on, so code that assumes two characters would cut 110
// down to 11. The rows follow numeric order, not text order: as strings, "100" would sort before
// "12", so a binary search comparing the keys as text would miss rows. The numbering has gaps (01,
// 07, 09 to 11, 108 and 109 have no row), so a row's index cannot be worked out from its code.
constexpr TMotivoCNAB kMotivosRetornoDebitoTarifasM400[] = {
    {"02", "02-Tarifa de permanência título cadastrado"},
    {"03", "03-Tarifa de sustação"},
    {"04", "04-Tarifa de protesto"},
    {"05", "05-Tarifa de outras instrucoes"},
    {"06", "06-Tarifa de outras ocorrências"},
    {"08", "08-Custas de protesto"},
    {"12", "12-Tarifa de registro"},
    {"13", "13-Tarifa titulo pago no Bradesco"},
    {"14", "14-Tarifa titulo pago compensacao"},
    {"15", "15-Tarifa título baixado não pago"},
    {"16", "16-Tarifa alteracao de vencimento"},
    {"17", "17-Tarifa concessão abatimento"},
    {"18", "18-Tarifa cancelamento de abatimento"},
    {"19", "19-Tarifa concessão desconto"},
    {"20", "20-Tarifa cancelamento desconto"},
    {"21", "21-Tarifa título pago cics"},
    {"22", "22-Tarifa título pago Internet"},
    {"23", "23-Tarifa título pago term. gerencial serviços"},
    {"24", "24-Tarifa título pago Pág-Contas"},
    {"25", "25-Tarifa título pago Fone Fácil"},
    {"26", "26-Tarifa título Déb. Postagem"},
    {"27", "27-Tarifa impressão de títulos pendentes"},
    {"28", "28-Tarifa título pago BDN"},
    {"29", "29-Tarifa título pago Term. Multi Funcao"},
    {"30", "30-Impressão de títulos baixados"},
    {"31", "31-Impressão de títulos pagos"},
    {"32", "32-Tarifa título pago Pagfor"},
    {"33", "33-Tarifa reg/pgto – guichê caixa"},
    {"34", "34-Tarifa título pago retaguarda"},
    {"35", "35-Tarifa título pago Subcentro"},
    {"36", "36-Tarifa título pago Cartao de Credito"},
    {"37", "37-Tarifa título pago Comp Eletrônica"},
    {"38", "38-Tarifa título Baix. Pg. Cartorio"},
    {"39", "39-Tarifa título baixado acerto BCO"},
    {"40", "40-Baixa registro em duplicidade"},
    {"41", "41-Tarifa título baixado decurso prazo"},
    {"42", "42-Tarifa título baixado Judicialmente"},
    {"43", "43-Tarifa título baixado via remessa"},
    {"44", "44-Tarifa título baixado rastreamento"},
    {"45", "45-Tarifa título baixado conf. Pedido"},
    {"46", "46-Tarifa título baixado protestado"},
    {"47", "47-Tarifa título baixado p/ devolucao"},
    {"48", "48-Tarifa título baixado franco pagto"},
    {"49", "49-Tarifa título baixado SUST/RET/CARTÓRIO"},
    {"50", "50-Tarifa título baixado SUS/SEM/REM/CARTÓRIO"},
    {"51", "51-Tarifa título transferido desconto"},
    {"52", "52-Cobrado baixa manual"},
    {"53", "53-Baixa por acerto cliente"},
    {"54", "54-Tarifa baixa por contabilidade"},
    {"55", "55-BIFAX"},
    {"56", "56-Consulta informações via internet"},
    {"57", "57-Arquivo retorno via internet"},
    {"58", "58-Tarifa emissão Papeleta"},
    {"59", "59-Tarifa fornec papeleta semi preenchida"},
    {"60", "60-Acondicionador de papeletas (RPB)S"},
    {"61", "61-Acond. De papelatas (RPB)s PERSONAL"},
    {"62", "62-Papeleta formulário branco"},
    {"63", "63-Formulário A4 serrilhado"},
    {"64", "64-Fornecimento de softwares transmiss"},
    {"65", "65-Fornecimento de softwares consulta"},
    {"66", "66-Fornecimento Micro Completo"},
    {"67", "67-Fornecimento MODEN"},
    {"68", "68-Fornecimento de máquina FAX"},
    {"69", "69-Fornecimento de maquinas oticas"},
    {"70", "70-Fornecimento de Impressoras"},
    {"71", "71-Reativação de título"},
    {"72", "72-Alteração de produto negociado"},
    {"73", "73-Tarifa emissao de contra recibo"},
    {"74", "74-Tarifa emissao 2ª via papeleta"},
    {"75", "75-Tarifa regravação arquivo retorno"},
    {"76", "76-Arq. Títulos a vencer mensal"},
    {"77", "77-Listagem auxiliar de crédito"},
    {"78", "78-Tarifa cadastro cartela instrução permanente"},
    {"79", "79-Canalização de Crédito"},
    {"80", "80-Cadastro de Mensagem Fixa"},
    {"81", "81-Tarifa reapresentação automática título"},
    {"82", "82-Tarifa registro título déb. Automático"},
    {"83", "83-Tarifa Rateio de Crédito"},
    {"84", "84-Emissão papeleta sem valor"},
    {"85", "85-Sem uso"},
    {"86", "86-Cadastro de reembolso de diferença"},
    {"87", "87-Relatório fluxo de pagto"},
    {"88", "88-Emissão Extrato mov. Carteira"},
    {"89", "89-Mensagem campo local de pagto"},
    {"90", "90-Cadastro Concessionária serv. Publ."},
    {"91", "91-Classif. Extrato Conta Corrente"},
    {"92", "92-Contabilidade especial"},
    {"93", "93-Realimentação pagto"},
    {"94", "94-Repasse de Créditos"},
    {"95", "95-Tarifa reg. pagto Banco Postal"},
    {"96", "96-Tarifa reg. Pagto outras mídias"},
    {"97", "97-Tarifa Reg/Pagto – Net Empresa"},
    {"98", "98-Tarifa título pago vencido"},
    {"99", "99-TR Tít. Baixado por decurso prazo"},
    {"100", "100-Arquivo Retorno Antecipado"},
    {"101", "101-Arq retorno Hora/Hora"},
    {"102", "102-TR. Agendamento Déb Aut"},
    {"103", "103-TR. Tentativa cons Déb Aut"},
    {"104", "104-TR Crédito on-line"},
    {"105", "105-TR. Agendamento rat. Crédito"},
    {"106", "106-TR Emissão aviso rateio"},
    {"107", "107-Extrato de protesto"},
    {"110", "110-Tarifa reg/pagto Bradesco Expresso"},
};

// Bic code 35
constexpr TRADuTipoOcorrencia kTipoRetornoDesagendamentoDebitoAutomaticoM400[] = {
    toRetornoDesagendamentoDebitoAutomatico};
// Reasons for an automatic debit taken off the schedule. They come in pairs that tell what became
// of the title: after 81 and 84 it is written off, after 82 and 83 it stays pending. The fee table
// uses the same four numbers for unrelated charges.
constexpr TMotivoCNAB kMotivosRetornoDesagendamentoDebitoAutomaticoM400[] = {
    {"81", "81-Tentativas esgotadas, baixado"},
    {"82", "82-Tentativas esgotadas, pendente"},
    {"83", "83-Cancelado pelo Sacado e Mantido Pendente, conforme negociação"},
    {"84", "84-Cancelado pelo sacado e baixado, conforme negociação"},
};

// Bic code 24
constexpr TRADuTipoOcorrencia kTipoRetornoEntradaRejeitaCEPIrregularM400[] = {
    toRetornoEntradaRejeitaCEPIrregular};
// An entry refused for its CEP has a type of its own, hence a group with a single row. The same 48
// also appears under refused and confirmed registrations, which are other types and have their own
// rows.
constexpr TMotivoCNAB kMotivosRetornoEntradaRejeitaCEPIrregularM400[] = {
    {"48", "48-CEP invalido"},
};

// Bic code 06
constexpr TRADuTipoOcorrencia kTipoRetornoLiquidadoM400[] = {toRetornoLiquidado};
// How a settled title was paid: 00 is cash and 15 is cheque. Row 42 is not a means of payment but
// a notice that the sharing of the amount was not carried out; under refused types 42 concerns the
// write-off code instead.
constexpr TMotivoCNAB kMotivosRetornoLiquidadoM400[] = {
    {"00", "00-Titulo pago com dinheiro"},
    {"15", "15-Titulo pago com cheque"},
    {"42", "42-Rateio nao efetuado"},
};

// Bic code 17
constexpr TRADuTipoOcorrencia kTipoRetornoLiquidadoAposBaixaOuNaoRegistroM400[] = {
    toRetornoLiquidadoAposBaixaOuNaoRegistro};
// Settlement after write-off or of an unregistered title. The wording is shorter than that of an
// ordinary settlement, and there is no row 42.
constexpr TMotivoCNAB kMotivosRetornoLiquidadoAposBaixaOuNaoRegistroM400[] = {
    {"00", "00-Pago com dinheiro"},
    {"15", "15-Pago com cheque"},
};

// Bic code 15
constexpr TRADuTipoOcorrencia kTipoRetornoLiquidadoEmCartorioM400[] = {toRetornoLiquidadoEmCartorio};
// The same two rows as the group above, kept apart because the type differs; a change to one
// group's wording does not reach the other.
constexpr TMotivoCNAB kMotivosRetornoLiquidadoEmCartorioM400[] = {
    {"00", "00-Pago com dinheiro"},
    {"15", "15-Pago com cheque"},
};

// Bic code 29
constexpr TRADuTipoOcorrencia kTipoRetornoOcorrenciasDoSacadoM400[] = {toRetornoOcorrenciasDoSacado};
// Statements by the payer: 78 disputes the invoice and 116 accepts it. The second key has three
// digits, so this table, like the fee table, rules out a fixed width of two.
constexpr TMotivoCNAB kMotivosRetornoOcorrenciasDoSacadoM400[] = {
    {"78", "78-Sacado alega que faturamento e indevido"},
    {"116", "116-Sacado aceita/reconhece o faturamento"},
};

// Bic code 02
constexpr TRADuTipoOcorrencia kTipoRetornoRegistroConfirmadoM400[] = {toRetornoRegistroConfirmado};
// Reasons that come with a confirmed registration. Only 00 says plainly that the occurrence was
// accepted; the other rows report a problem with the data, an automatic debit that was or was not
// scheduled, or an e-mail that was not sent. Their presence therefore does not turn the occurrence
// into a refusal: the type decides that, and the reason only explains it.
constexpr TMotivoCNAB kMotivosRetornoRegistroConfirmadoM400[] = {
    {"00", "00-Ocorrencia aceita"},
    {"01", "01-Codigo de banco inválido"},
    {"04", "04-Cod. movimentacao nao permitido p/ a carteira"},
    {"15", "15-Caracteristicas de Cobranca Imcompativeis"},
    {"17", "17-Data de vencimento anterior a data de emissão"},
    {"21", "21-Espécie do Título inválido"},
    {"24", "24-Data da emissão inválida"},
    {"38", "38-Prazo para protesto inválido"},
    {"39", "39-Pedido para protesto não permitido para título"},
    {"43", "43-Prazo para baixa e devolução inválido"},
    {"45", "45-Nome do Sacado inválido"},
    {"46", "46-Tipo/num. de inscrição do Sacado inválidos"},
    {"47", "47-Endereço do Sacado não informado"},
    {"48", "48-CEP invalido"},
    {"50", "50-CEP referente a Banco correspondente"},
    {"53", "53-Nº de inscrição do Sacador/avalista inválidos (CPF/CNPJ)"},
    {"54", "54-Sacador/avalista não informado"},
    {"67", "67-Débito automático agendado"},
    {"68", "68-Débito não agendado - erro nos dados de remessa"},
    {"69", "69-Débito não agendado - Sacado não consta no cadastro de autorizante"},
    {"70", "70-Débito não agendado - Cedente não autorizado pelo Sacado"},
    {"71", "71-Débito não agendado - Cedente não participa da modalidade de débito automático"},
    {"72", "72-Débito não agendado - Código de moeda diferente de R$"},
    {"73", "73-Débito não agendado - Data de vencimento inválida"},
    {"75", "75-Débito não agendado - Tipo do número de inscrição do sacado debitado inválido"},
    {"86", "86-Seu número do documento inválido"},
    {"89", "89-Email sacado nao enviado - Titulo com debito automatico"},
    {"90", "90-Email sacado nao enviado - Titulo com cobranca sem registro"},
};

// Bic code 03
constexpr TRADuTipoOcorrencia kTipoRetornoRegistroRecusadoM400[] = {toRetornoRegistroRecusado};
// Reasons for a refused registration. Texts 02 to 05 begin with their number, and from 07 on they
// do not, so a caller that needs the number must keep it and not read it back from the text.
// Number 45 also shows why the type matters: here it is the beneficiary's name that is missing,
// while under a confirmed registration it is the payer's name that is invalid.
constexpr TMotivoCNAB kMotivosRetornoRegistroRecusadoM400[] = {
    {"02", "02-Codigo do registro detalhe invalido"},
    {"03", "03-Codigo da Ocorrencia Invalida"},
    {"04", "04-Codigo da Ocorrencia nao permitida para a carteira"},
    {"05", "05-Codigo de Ocorrencia nao numerico"},
    {"07", "Agencia\\Conta\\Digito invalido"},
    {"08", "Nosso numero invalido"},
    {"09", "Nosso numero duplicado"},
    {"10", "Carteira invalida"},
    {"13", "Idetificacao da emissao do boleto invalida"},
    {"16", "Data de vencimento invalida"},
    {"18", "Vencimento fora do prazo de operacao"},
    {"20", "Valor do titulo invalido"},
    {"21", "Especie do titulo invalida"},
    {"22", "Especie nao permitida para a carteira"},
    {"24", "Data de emissao invalida"},
    {"28", "Codigo de desconto invalido"},
    {"38", "Prazo para protesto invalido"},
    {"44", "Agencia cedente nao prevista"},
    {"45", "Nome cedente nao informado"},
    {"46", "Tipo/numero inscricao sacado invalido"},
    {"47", "Endereco sacado nao informado"},
    {"48", "CEP invalido"},
    {"50", "CEP irregular - Banco correspondente"},
    {"63", "Entrada para titulo ja cadastrado"},
    {"65", "Limite excedido"},
    {"66", "Numero autorizacao inexistente"},
    {"68", "Debito nao agendado - Erro nos dados da remessa"},
    {"69", "Debito nao agendado - Sacado nao consta no cadastro de autorizante"},
    {"70", "Debito nao agendado - Cedente nao autorizado pelo sacado"},
    {"71", "Debito nao agendado - Cedente nao participa de debito automatico"},
    {"72", "Debito nao agendado - Codigo de moeda diferente de R$"},
    {"73", "Debito nao agendado - Data de vencimento invalida"},
    {"74", "Debito nao agendado - Conforme seu pedido titulo nao registrado"},
    {"75", "Debito nao agendado - Tipo de numero de inscricao de debitado invalido"},
};

// Joins each list of types to its reasons, types first. A table defined above has no effect until
// it has a row here. Each group currently holds one type and no type appears twice, so the order
// of the rows does not decide which text is found; a type added to a second group would end that.
// The type lists are arrays, which leaves room for several types to share one set of reasons.
constexpr TGrupoMotivosCNAB kMotivos400Compartilhados[] = {
    {kTipoRetornoAlteracaoOutrosDadosRejeitadaM400, kMotivosRetornoAlteracaoOutrosDadosRejeitadaM400},
    {kTipoRetornoBaixadoInstAgenciaM400, kMotivosRetornoBaixadoInstAgenciaM400},
    {kTipoRetornoBaixadoViaArquivoM400, kMotivosRetornoBaixadoViaArquivoM400},
    {kTipoRetornoBaixaRejeitadaM400, kMotivosRetornoBaixaRejeitadaM400},
    {kTipoRetornoComandoRecusadoM400, kMotivosRetornoComandoRecusadoM400},
    {kTipoRetornoDebitoTarifasM400, kMotivosRetornoDebitoTarifasM400},
    {kTipoRetornoDesagendamentoDebitoAutomaticoM400, kMotivosRetornoDesagendamentoDebitoAutomaticoM400},
    {kTipoRetornoEntradaRejeitaCEPIrregularM400, kMotivosRetornoEntradaRejeitaCEPIrregularM400},
    {kTipoRetornoLiquidadoM400, kMotivosRetornoLiquidadoM400},
    {kTipoRetornoLiquidadoAposBaixaOuNaoRegistroM400, kMotivosRetornoLiquidadoAposBaixaOuNaoRegistroM400},
    {kTipoRetornoLiquidadoEmCartorioM400, kMotivosRetornoLiquidadoEmCartorioM400},
    {kTipoRetornoOcorrenciasDoSacadoM400, kMotivosRetornoOcorrenciasDoSacadoM400},
    {kTipoRetornoRegistroConfirmadoM400, kMotivosRetornoRegistroConfirmadoM400},
    {kTipoRetornoRegistroRecusadoM400, kMotivosRetornoRegistroRecusadoM400},
};

} // namespace

namespace cnab400 {

// Gives the text for a reason number read under an occurrence type. Both are needed: 15 belongs to
// "15-Titulo pago com cheque" for toRetornoLiquidado, but to "15-Titulo excluido" for
// toRetornoBaixadoInstAgencia.
QString MotivoRejeicao(TRADuTipoOcorrencia tipo, int codigo)
{
    // The number arrives as an int and so without a leading zero, while the tables spell 8 as
    // "08"; the shared search is given the groups, the CNAB 400 layout and a template in which %1
    // is Qt's place marker.
    return cnab::MotivoDoCodigo(kMotivos400Compartilhados, c400, tipo, codigo,
                                QStringLiteral("%1 - Outros Motivos"), 2);
}

// Exposes the same groups that MotivoRejeicao searches, so a caller going through them sees the
// same data. The span only points at the array, which is constant and lasts as long as the
// program, so it may be kept without a copy.
std::span<const TGrupoMotivosCNAB> GruposMotivos()
{
    return kMotivos400Compartilhados;
}

// Reads a remittance command number as an occurrence type. It mirrors TipoRemessaParaComando: a
// command added to one switch needs its pair in the other, or a value will not come back the same.
// For example, 9 gives toRemessaProtestar, which is written again as "09".
TRADuTipoOcorrencia ComandoParaTipoRemessa(int codigo)
{
    switch (codigo) {
    case 2:
        return toRemessaBaixar;
    case 4:
        return toRemessaConcederAbatimento;
    case 5:
        return toRemessaCancelarAbatimento;
    case 6:
        return toRemessaAlterarVencimento;
    case 8:
        return toRemessaAlterarNumeroControle;
    case 9:
        return toRemessaProtestar;
    case 18:
        return toRemessaCancelarInstrucaoProtestoBaixa;
    case 19:
        return toRemessaCancelarInstrucaoProtesto;
    case 31:
        return toRemessaOutrasOcorrencias;
    // Command 1 has no case of its own and arrives here together with zero, negative and unlisted
    // numbers. An unlisted 7 thus becomes a registration and would be written back as "01", not
    // "07".
    default:
        return toRemessaRegistrar;
    }
}

// Gives the command of an occurrence type as text, already padded to two digits, so it can be
// placed in a record without further formatting. The nine cases match those of
// ComandoParaTipoRemessa one for one.
QString TipoRemessaParaComando(TRADuTipoOcorrencia tipo)
{
    switch (tipo) {
    case toRemessaBaixar:
        return QStringLiteral("02");
    case toRemessaConcederAbatimento:
        return QStringLiteral("04");
    case toRemessaCancelarAbatimento:
        return QStringLiteral("05");
    case toRemessaAlterarVencimento:
        return QStringLiteral("06");
    case toRemessaAlterarNumeroControle:
        return QStringLiteral("08");
    case toRemessaProtestar:
        return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtestoBaixa:
        return QStringLiteral("18");
    case toRemessaCancelarInstrucaoProtesto:
        return QStringLiteral("19");
    case toRemessaOutrasOcorrencias:
        return QStringLiteral("31");
    // Besides toRemessaRegistrar, types without a case end here too, return types included. A
    // caller that must tell them from a registration has to test the type first, because the
    // result does not show the difference.
    default:
        return QStringLiteral("01");
    }
}

// Gives the two-digit code of a document kind from its abbreviation: "DM" becomes "01" and "DS"
// becomes "12". A value that is not in the table comes back as it was, so a code already in
// digits, such as "01", passes through unchanged, and so does an empty string.
QString CodigoEspecie(const QString &especie)
{
    // Built at compile time and shared by the calls. The codes are not consecutive, going from 04
    // to 11, so they are written out and not derived from the position. Both columns are plain
    // ASCII, which the Latin-1 comparison and conversion below rely on.
    static constexpr struct
    {
        const char *Sigla;
        const char *Codigo;
    } kEspecies400[] = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"CS", "04"}, {"ND", "11"}, {"DS", "12"}};
    // The trimmed copy serves only the comparison, which is exact and case-sensitive: "DM" with
    // blanks around it is found, while "dm" is not.
    const QString sigla = rtl::Trim(especie);
    for (const auto &e : kEspecies400)
        if (sigla == QLatin1String(e.Sigla))
            return QString::fromLatin1(e.Codigo);
    // Returns the argument itself, not the trimmed copy, so an unknown kind keeps its blanks and
    // may be longer than two characters; the caller has to fit it to its field.
    return especie;
}

} // namespace cnab400
