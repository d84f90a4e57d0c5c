#include "radubancobradesco.h"

#include "raduboleto.h"
#include "raduboleto_registro.h"

#include <algorithm>
#include <limits>

using namespace cnab;

namespace {

// Occurrence code to type: the rows of the file's format (CNAB 240 or 400)
// first, then the rows both formats share.
constexpr TOcorrenciaCNAB kOcorrenciasBradesco[] = {
    {fc240, 4, toRetornoTransferenciaCarteiraEntrada},
    {fc240, 5, toRetornoTransferenciaCarteiraBaixa},
    {fc240, 7, toRetornoRecebimentoInstrucaoConcederDesconto},
    {fc240, 8, toRetornoRecebimentoInstrucaoCancelarDesconto},
    {fc240, 15, toRetornoBaixadoFrancoPagamento},
    {fc240, 24, toRetornoRetiradoDeCartorio},
    {fc240, 25, toRetornoBaixaPorProtesto},
    {fc240, 26, toRetornoComandoRecusado},
    {fc240, 27, toRetornoRecebimentoInstrucaoAlterarDados},
    {fc240, 33, toRetornoAcertoDadosRateioCredito},
    {fc240, 34, toRetornoCancelamentoDadosRateio},
    {fc240, 36, toRetornoConfirmacaoEmailSMS},
    {fc240, 37, toRetornoEmailSMSRejeitado},
    {fc240, 38, toRetornoAlterarPrazoLimiteRecebimento},
    {fc240, 39, toRetornoDispensarPrazoLimiteRecebimento},
    {fc240, 40, toRetornoAlteracaoSeuNumero},
    {fc240, 41, toRetornoAcertoControleParticipante},
    {fc240, 42, toRetornoRecebimentoInstrucaoAlterarNomeSacado},
    {fc240, 43, toRetornoAlterarSacadorAvalista},
    {fc240, 44, toRetornoChequeDevolvido},
    {fc240, 45, toRetornoChequeCompensado},
    {fc240, 46, toRetornoRecebimentoInstrucaoSustarProtesto},
    {fc240, 47, toRetornoProtestoImediatoFalencia},
    {fc240, 48, toRemessaTransferenciaCarteira},
    {fc240, 49, toRetornoTipoCobrancaAlterado},
    {fc240, 50, toRetornoChequePendenteCompensacao},
    {fc240, 51, toRetornoTituloDDAReconhecidoPagador},
    {fc240, 52, toRetornoTituloDDANaoReconhecidoPagador},
    {fc240, 53, toRetornoTituloDDARecusadoCIP},
    {fc240, 54, toRetornoBaixaTituloNegativadoSemProtesto},
    {fc400, 10, toRetornoBaixadoInstAgencia},
    {fc400, 15, toRetornoLiquidadoEmCartorio},
    {fc400, 16, toRetornoTituloPagoEmCheque},
    {fc400, 18, toRetornoAcertoDepositaria},
    {fc400, 21, toRetornoAcertoControleParticipante},
    {fc400, 22, toRetornoTituloPagamentoCancelado},
    {fc400, 24, toRetornoEntradaRejeitaCEPIrregular},
    {fc400, 25, toRetornoProtestoImediatoFalencia},
    {fc400, 27, toRetornoBaixaRejeitada},
    {fc400, 32, toRetornoComandoRecusado},
    {fc400, 33, toRetornoRecebimentoInstrucaoAlterarDados},
    {fc400, 34, toRetornoRetiradoDeCartorio},
    {fc400, 40, toRetornoEstornoPagamento},
    {fc400, 55, toRetornoTituloSustadoJudicialmente},
    {fc400, 68, toRetornoAcertoDadosRateioCredito},
    {fc400, 69, toRetornoCancelamentoDadosRateio},
    {fc400, 74, toRetornoConfirmacaoPedidoExclNegativacao},
    {fcAmbos, 2, toRetornoRegistroConfirmado},
    {fcAmbos, 3, toRetornoRegistroRecusado},
    {fcAmbos, 6, toRetornoLiquidado},
    {fcAmbos, 9, toRetornoBaixadoViaArquivo},
    {fcAmbos, 11, toRetornoTituloEmSer},
    {fcAmbos, 12, toRetornoAbatimentoConcedido},
    {fcAmbos, 13, toRetornoAbatimentoCancelado},
    {fcAmbos, 14, toRetornoVencimentoAlterado},
    {fcAmbos, 17, toRetornoLiquidadoAposBaixaOuNaoRegistro},
    {fcAmbos, 19, toRetornoRecebimentoInstrucaoProtestar},
    {fcAmbos, 20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {fcAmbos, 23, toRetornoEncaminhadoACartorio},
    {fcAmbos, 28, toRetornoDebitoTarifas},
    {fcAmbos, 29, toRetornoOcorrenciasDoSacado},
    {fcAmbos, 30, toRetornoAlteracaoOutrosDadosRejeitada},
    {fcAmbos, 35, toRetornoDesagendamentoDebitoAutomatico},
    {fcAmbos, 73, toRetornoConfirmacaoRecebPedidoNegativacao},
};

// Reason texts by occurrence type, exactly as the bank gives them: most begin
// with their code, some do not, and a few carry another code in front (77).
// "Retorno Registro Confirmado"
constexpr TRADuTipoOcorrencia kTipoRetornoRegistroConfirmadoBradesco[] = {toRetornoRegistroConfirmado};
constexpr TMotivoCNAB kMotivosRetornoRegistroConfirmadoBradesco[] = {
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
    {"45", "45-Nome do Pagador inválido"},
    {"46", "46-Tipo/num. de inscrição do Pagador inválidos"},
    {"47", "47-Endereço do Pagador não informado"},
    {"48", "48-CEP invalido"},
    {"50", "50-CEP referente a Banco correspondente"},
    {"53", "53-Nº de inscrição do Beneficiário Final inválidos (CPF/CNPJ)"},
    {"54", "54-Beneficiário Final não informado"},
    {"67", "67-Débito automático agendado"},
    {"68", "68-Débito não agendado - erro nos dados de remessa"},
    {"69", "69-Débito não agendado - Pagador não consta no cadastro de autorizante"},
    {"70", "70-Débito não agendado - Cedente não autorizado pelo Pagador"},
    {"71", "71-Débito não agendado - Cedente não participa da modalidade de débito automático"},
    {"72", "72-Débito não agendado - Código de moeda diferente de R$"},
    {"73", "73-Débito não agendado - Data de vencimento inválida"},
    {"75", "75-Débito não agendado - Tipo do número de inscrição do pagador debitado inválido"},
    {"76", "76-Pagador Eletrônico DDA (NOVO)- Esse motivo somente será disponibilizado no arquivo retorno "
           "para as empresas cadastradas nessa condição"},
    {"86", "86-Seu número do documento inválido"},
    {"89", "89-Email pagador nao enviado - Titulo com debito automatico"},
    {"90", "90-Email pagador nao enviado - Titulo com cobranca sem registro"},
    {"P1", "P1-Registrado com QR CODE PIX"},
    {"P2", "P2-Registrado sem QR CODE PIX"},
    {"P3", "P3-Chave Pix Inválida"},
    {"P4", "P4-Chave Pix sem Cadastro no DICT"},
    {"P5", "P5-Chave Pix não Compatível CNPJ/CPF ou Agência/Conta Informada"},
    {"P6", "P6-Identificador (TXID) em Duplicidade"},
    {"P7", "P7-Identificador (TXID) Inválido ou Não Encontrado"},
    {"P8",
     "P8-Alteração Não Permitida - QR CODE concluído, removido pelo PSP ou removido pelo usuário recebedor"},
};

// "Retorno Registro Recusado"
constexpr TRADuTipoOcorrencia kTipoRetornoRegistroRecusadoBradesco[] = {toRetornoRegistroRecusado};
constexpr TMotivoCNAB kMotivosRetornoRegistroRecusadoBradesco[] = {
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
    {"46", "Tipo/numero inscricao pagador invalido"},
    {"47", "Endereco pagador nao informado"},
    {"48", "CEP invalido"},
    {"50", "CEP irregular - Banco correspondente"},
    {"63", "Entrada para titulo ja cadastrado"},
    {"65", "Limite excedido"},
    {"66", "Numero autorizacao inexistente"},
    {"68", "Debito nao agendado - Erro nos dados da remessa"},
    {"69", "Debito nao agendado - Pagador nao consta no cadastro de autorizante"},
    {"70", "Debito nao agendado - Cedente nao autorizado pelo pagador"},
    {"71", "Debito nao agendado - Cedente nao participa de debito automatico"},
    {"72", "Debito nao agendado - Codigo de moeda diferente de R$"},
    {"73", "Debito nao agendado - Data de vencimento invalida"},
    {"74", "Debito nao agendado - Conforme seu pedido titulo nao registrado"},
    {"75", "Debito nao agendado - Tipo de numero de inscricao de debitado invalido"},
};

// "Retorno Liquidado"
constexpr TRADuTipoOcorrencia kTipoRetornoLiquidadoBradesco[] = {toRetornoLiquidado};
constexpr TMotivoCNAB kMotivosRetornoLiquidadoBradesco[] = {
    {"00", "00-Titulo pago com dinheiro"},
    {"15", "15-Titulo pago com cheque"},
    {"42", "42-Rateio nao efetuado"},
};

// "Retorno Baixado Via Arquivo"
constexpr TRADuTipoOcorrencia kTipoRetornoBaixadoViaArquivoBradesco[] = {toRetornoBaixadoViaArquivo};
constexpr TMotivoCNAB kMotivosRetornoBaixadoViaArquivoBradesco[] = {
    {"00", "00-Ocorrencia aceita"},
    {"10", "10=Baixa comandada pelo cliente"},
};

// "Retorno Baixado InstAgencia"
constexpr TRADuTipoOcorrencia kTipoRetornoBaixadoInstAgenciaBradesco[] = {toRetornoBaixadoInstAgencia};
constexpr TMotivoCNAB kMotivosRetornoBaixadoInstAgenciaBradesco[] = {
    {"00", "00-Baixado conforme instrucoes na agencia"},
    {"14", "14-Titulo protestado"},
    {"15", "15-Titulo excluido"},
    {"16", "16-Titulo baixado pelo banco por decurso de prazo"},
    {"20", "20-Titulo baixado e transferido para desconto"},
};

// "Retorno Abatimento Concedido"
constexpr TRADuTipoOcorrencia kTipoRetornoAbatimentoConcedidoBradesco[] = {toRetornoAbatimentoConcedido};
constexpr TMotivoCNAB kMotivosRetornoAbatimentoConcedidoBradesco[] = {
    {"P8", "P8-Alteração não Permitida - QR CODE Pago ou Cancelado"},
};

// "Retorno Abatimento Cancelado"
constexpr TRADuTipoOcorrencia kTipoRetornoAbatimentoCanceladoBradesco[] = {toRetornoAbatimentoCancelado};
constexpr TMotivoCNAB kMotivosRetornoAbatimentoCanceladoBradesco[] = {
    {"P8", "P8-Alteração não Permitida - QR CODE Pago ou Cancelado"},
};

// "Retorno Vencimento Alterado"
constexpr TRADuTipoOcorrencia kTipoRetornoVencimentoAlteradoBradesco[] = {toRetornoVencimentoAlterado};
constexpr TMotivoCNAB kMotivosRetornoVencimentoAlteradoBradesco[] = {
    {"P8", "P8-Alteração não Permitida - QR CODE Pago ou Cancelado"},
};

// "Retorno Liquidado Em Cartorio"
constexpr TRADuTipoOcorrencia kTipoRetornoLiquidadoEmCartorioBradesco[] = {toRetornoLiquidadoEmCartorio};
constexpr TMotivoCNAB kMotivosRetornoLiquidadoEmCartorioBradesco[] = {
    {"00", "00-Pago com dinheiro"},
    {"15", "15-Pago com cheque"},
};

// "Retorno Liquidado Apos Baixa Ou Nao Registro"
constexpr TRADuTipoOcorrencia kTipoRetornoLiquidadoAposBaixaOuNaoRegistroBradesco[] = {
    toRetornoLiquidadoAposBaixaOuNaoRegistro};
constexpr TMotivoCNAB kMotivosRetornoLiquidadoAposBaixaOuNaoRegistroBradesco[] = {
    {"00", "00-Pago com dinheiro"},
    {"15", "15-Pago com cheque"},
};

// "Retorno Entrada Rejeita CEP Irregular"
constexpr TRADuTipoOcorrencia kTipoRetornoEntradaRejeitaCEPIrregularBradesco[] = {
    toRetornoEntradaRejeitaCEPIrregular};
constexpr TMotivoCNAB kMotivosRetornoEntradaRejeitaCEPIrregularBradesco[] = {
    {"48", "48-CEP invalido"},
};

// "Retorno Comando Recusado"
constexpr TRADuTipoOcorrencia kTipoRetornoComandoRecusadoBradesco[] = {toRetornoComandoRecusado};
constexpr TMotivoCNAB kMotivosRetornoComandoRecusadoBradesco[] = {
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
    {"45", "45-Nome do Pagador não informado"},
    {"46", "46-Tipo/número de inscrição do Pagador inválidos"},
    {"47", "47-Endereço do Pagador não informado"},
    {"48", "48-CEP Inválido"},
    {"50", "50-CEP referente a um Banco correspondente"},
    {"53", "53-Tipo de inscrição do Beneficiário Final inválidos"},
    {"60", "60-Movimento para Título não cadastrado"},
    {"85", "85-Título com pagamento vinculado"},
    {"86", "86-Seu número inválido"},
    {"94", "94-Título Penhorado – Instrução Não Liberada pela Agência"},
};

// "Retorno Baixa Rejeitada"
constexpr TRADuTipoOcorrencia kTipoRetornoBaixaRejeitadaBradesco[] = {toRetornoBaixaRejeitada};
constexpr TMotivoCNAB kMotivosRetornoBaixaRejeitadaBradesco[] = {
    {"04", "04-Codigo de ocorrencia nao permitido para a carteira"},
    {"07", "07-Agencia\\Conta\\Digito invalidos"},
    {"08", "08-Nosso numero invalido"},
    {"10", "10-Carteira invalida"},
    {"15", "15-Carteira\\Agencia\\Conta\\Nosso Numero invalidos"},
    {"40", "40-Titulo com ordem de protesto emitido"},
    {"42", "42-Codigo para baixa/devolucao via Telebradesco invalido"},
    {"60", "60-Movimento para titulo nao cadastrado"},
    // The bank answers code 77 with a text that begins with another code.
    {"77", "70-Transferencia para desconto nao permitido para a carteira"},
    {"85", "85-Titulo com pagamento vinculado"},
};

// "Retorno Debito Tarifas"
constexpr TRADuTipoOcorrencia kTipoRetornoDebitoTarifasBradesco[] = {toRetornoDebitoTarifas};
constexpr TMotivoCNAB kMotivosRetornoDebitoTarifasBradesco[] = {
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

// "Retorno Ocorrencias Do Sacado"
constexpr TRADuTipoOcorrencia kTipoRetornoOcorrenciasDoSacadoBradesco[] = {toRetornoOcorrenciasDoSacado};
constexpr TMotivoCNAB kMotivosRetornoOcorrenciasDoSacadoBradesco[] = {
    {"78", "78-Pagador alega que faturamento e indevido"},
    {"116", "116-Pagador aceita/reconhece o faturamento"},
};

// "Retorno Alteracao Outros Dados Rejeitada"
constexpr TRADuTipoOcorrencia kTipoRetornoAlteracaoOutrosDadosRejeitadaBradesco[] = {
    toRetornoAlteracaoOutrosDadosRejeitada};
constexpr TMotivoCNAB kMotivosRetornoAlteracaoOutrosDadosRejeitadaBradesco[] = {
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
    {"46", "46-Tipo/número de inscrição do pagador inválidos"},
    {"48", "48-Cep Inválido"},
    {"53", "53-Tipo/Número de inscrição do beneficiário final inválidos"},
    {"54", "54-Beneficiário Final não informado"},
    {"57", "57-Código da multa inválido"},
    {"58", "58-Data da multa inválida"},
    {"60", "60-Movimento para Título não cadastrado"},
    {"79", "79-Data de Juros de mora Inválida"},
    {"80", "80-Data do desconto inválida"},
    {"85", "85-Título com Pagamento Vinculado."},
    {"88", "88-E-mail Pagador não lido no prazo 5 dias"},
    {"91", "91-E-mail Pagador não recebido"},
};

// "Retorno Desagendamento Debito Automatico"
constexpr TRADuTipoOcorrencia kTipoRetornoDesagendamentoDebitoAutomaticoBradesco[] = {
    toRetornoDesagendamentoDebitoAutomatico};
constexpr TMotivoCNAB kMotivosRetornoDesagendamentoDebitoAutomaticoBradesco[] = {
    {"81", "81-Tentativas esgotadas, baixado"},
    {"82", "82-Tentativas esgotadas, pendente"},
    {"83", "83-Cancelado pelo Pagador e Mantido Pendente, conforme negociação"},
    {"84", "84-Cancelado pelo Pagador e baixado, conforme negociação"},
};

constexpr TGrupoMotivosCNAB kMotivosBradesco[] = {
    {kTipoRetornoRegistroConfirmadoBradesco, kMotivosRetornoRegistroConfirmadoBradesco},
    {kTipoRetornoRegistroRecusadoBradesco, kMotivosRetornoRegistroRecusadoBradesco},
    {kTipoRetornoLiquidadoBradesco, kMotivosRetornoLiquidadoBradesco},
    {kTipoRetornoBaixadoViaArquivoBradesco, kMotivosRetornoBaixadoViaArquivoBradesco},
    {kTipoRetornoBaixadoInstAgenciaBradesco, kMotivosRetornoBaixadoInstAgenciaBradesco},
    {kTipoRetornoAbatimentoConcedidoBradesco, kMotivosRetornoAbatimentoConcedidoBradesco},
    {kTipoRetornoAbatimentoCanceladoBradesco, kMotivosRetornoAbatimentoCanceladoBradesco},
    {kTipoRetornoVencimentoAlteradoBradesco, kMotivosRetornoVencimentoAlteradoBradesco},
    {kTipoRetornoLiquidadoEmCartorioBradesco, kMotivosRetornoLiquidadoEmCartorioBradesco},
    {kTipoRetornoLiquidadoAposBaixaOuNaoRegistroBradesco,
     kMotivosRetornoLiquidadoAposBaixaOuNaoRegistroBradesco},
    {kTipoRetornoEntradaRejeitaCEPIrregularBradesco, kMotivosRetornoEntradaRejeitaCEPIrregularBradesco},
    {kTipoRetornoComandoRecusadoBradesco, kMotivosRetornoComandoRecusadoBradesco},
    {kTipoRetornoBaixaRejeitadaBradesco, kMotivosRetornoBaixaRejeitadaBradesco},
    {kTipoRetornoDebitoTarifasBradesco, kMotivosRetornoDebitoTarifasBradesco},
    {kTipoRetornoOcorrenciasDoSacadoBradesco, kMotivosRetornoOcorrenciasDoSacadoBradesco},
    {kTipoRetornoAlteracaoOutrosDadosRejeitadaBradesco, kMotivosRetornoAlteracaoOutrosDadosRejeitadaBradesco},
    {kTipoRetornoDesagendamentoDebitoAutomaticoBradesco,
     kMotivosRetornoDesagendamentoDebitoAutomaticoBradesco},
};

bool soMotivoP8Bradesco(TRADuTipoOcorrencia tipo)
{
    return tipo == toRetornoAbatimentoCancelado || tipo == toRetornoAbatimentoConcedido ||
           tipo == toRetornoVencimentoAlterado;
}

} // namespace

TRADuBancoBradesco::TRADuBancoBradesco(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    Numero = 237;
    Digito = 2;
    Nome = QStringLiteral("BRADESCO");
    TamanhoMaximoNossoNum = 11;
    TamanhoAgencia = 4;
    TamanhoConta = 7;
    TamanhoCarteira = 2;
    // Weights 2 to 7; the calculator's first weight and start stay.
    ModuloMultiplicadorFinal = 7;
}

QString TRADuBancoBradesco::FormatarDigitoCalculado() const
{
    if (RADuCalcDigito.ModuloFinal() == 1)
        return QStringLiteral("P");
    return QString::number(RADuCalcDigito.DigitoFinal());
}

QString TRADuBancoBradesco::CampoLivreModelo237(const TRADuCedente &Cedente, const QString &Carteira,
                                                const QString &Numero)
{
    return ZerosAEsquerda(SomenteDigitos(Cedente.Agencia()), 4) + Carteira + Numero +
           ZerosAEsquerda(Cedente.Conta().right(7), 7) + QLatin1Char('0');
}

QString TRADuBancoBradesco::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    return CampoLivreModelo237(Cedente(), Titulo.Carteira(), Titulo.NossoNumero());
}

QString TRADuBancoBradesco::MontarCodigoBarras(const TRADuTitulo &Titulo)
{
    // The free field keeps the first four digits of the agency and the last
    // seven characters of the account: anything that does not fit, or is not
    // a digit, would put another beneficiary's (or no valid) code on the slip.
    const TRADuCedente &c = Cedente();
    if (SomenteDigitos(c.Agencia()).size() > TamanhoAgencia)
        throw ERADuBoletoException(
            QStringLiteral(
                "Agência do beneficiário \"%1\" tem mais de %2 dígitos e não cabe no código de barras "
                "do Bradesco. Informe a agência sem o dígito nas configurações!")
                .arg(c.Agencia())
                .arg(TamanhoAgencia));
    const QString conta = c.Conta();
    const qsizetype cortados = std::max<qsizetype>(conta.size() - TamanhoConta, 0);
    bool contaCabe = true;
    for (qsizetype i = 0; i < conta.size(); ++i) {
        const QChar ch = conta.at(i);
        contaCabe =
            contaCabe && ch.isDigit() && ch.unicode() < 128 && (i >= cortados || ch == QLatin1Char('0'));
    }
    if (!contaCabe)
        throw ERADuBoletoException(
            QStringLiteral(
                "Conta do beneficiário \"%1\" não cabe no código de barras do Bradesco: são exigidos até "
                "%2 dígitos, sem hífen, letras nem o dígito verificador. Corrija a conta nas "
                "configurações!")
                .arg(conta)
                .arg(TamanhoConta));
    return TRADuBancoClass::MontarCodigoBarras(Titulo);
}

TRADuTipoOcorrencia TRADuBancoBradesco::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    return TipoDoCodigo(kOcorrenciasBradesco, Boleto()->LayoutRemessa, CodOcorrencia);
}

QString TRADuBancoBradesco::CodMotivoRejeicaoToDescricaoStr(TRADuTipoOcorrencia TipoOcorrencia,
                                                            const QString &CodMotivo) const
{
    const TRADuLayoutRemessa layout = Boleto()->LayoutRemessa;
    const QString outros = QStringLiteral("%1 - Outros Motivos");
    // The PIX reasons of a changed title are text codes only.
    if (soMotivoP8Bradesco(TipoOcorrencia))
        return MotivoDoCodigo(kMotivosBradesco, layout, TipoOcorrencia, CodMotivo, outros);
    // "8" and "08" are one code.
    const qint64 numero = Inteiro(CodMotivo, -1);
    if (numero >= 0 && numero <= std::numeric_limits<int>::max()) {
        const QString texto =
            MotivoDoCodigo(kMotivosBradesco, layout, TipoOcorrencia, static_cast<int>(numero), QString());
        if (!texto.isEmpty())
            return texto;
    }
    // A confirmed entry also has the PIX registration codes "P1" to "P8".
    if (TipoOcorrencia == toRetornoRegistroConfirmado)
        return MotivoDoCodigo(kMotivosBradesco, layout, TipoOcorrencia, CodMotivo, outros);
    return CodMotivo + QStringLiteral(" - Outros Motivos");
}

QString TRADuBancoBradesco::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    return Titulo.Carteira() + QLatin1Char('/') + Titulo.NossoNumero() + QLatin1Char('-') +
           CalcularDigitoVerificador(Titulo);
}

void TRADuBancoBradesco::LerRetorno400Pix(TRADuTitulo *Titulo, const QString &Linha)
{
    TRADuBancoClass::LerRetorno400Pix(Titulo, Linha);
    // A PIX record above the first detail belongs to no title: skipped.
    if (!Titulo)
        return;
    const TLinhaCNAB l(Linha);
    const QString url = l.Aparado(29, 77);
    const QString txId = l.Aparado(106, 35);
    if (url.isEmpty() || txId.isEmpty())
        return;
    Titulo->QrCode().GerarQRCodeDinamico(url, txId, *Titulo);
}

radubancobradesco::TTabelasCodigos radubancobradesco::TabelasCodigos()
{
    return {kOcorrenciasBradesco, kMotivosBradesco};
}
