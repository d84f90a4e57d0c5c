#include "radubancoitau.h"

#include "raduboleto.h"
#include "raduboleto_registro.h"

#include "platform/rtl/strutils.h"

using namespace cnab;

namespace {

// Occurrence code to type: the rows of the file's format first, then the
// rows both formats share; any other code is "Retorno Outras Ocorrencias".
constexpr TOcorrenciaCNAB kOcorrenciasItau[] = {
    {fc400, 7, toRetornoLiquidadoParcialmente},
    {fc400, 59, toRetornoBaixaCreditoCCAtravesSispag},
    {fc400, 64, toRetornoEntradaConfirmadaRateioCredito},
    {fc400, 65, toRetornoChequePendenteCompensacao},
    {fc400, 69, toRetornoChequeDevolvido},
    {fc400, 71, toRetornoEntradaRegistradaAguardandoAvaliacao},
    {fc400, 72, toRetornoBaixaCreditoCCAtravesSispagSemTituloCorresp},
    {fc400, 73, toRetornoConfirmacaoEntradaCobrancaSimples},
    {fc400, 76, toRetornoChequeCompensado},
    {fc240, 94, toRetornoConfirmaRecebimentoInstrucaoNaoNegativar},
    {fcAmbos, 2, toRetornoRegistroConfirmado},
    {fcAmbos, 3, toRetornoRegistroRecusado},
    {fcAmbos, 4, toRetornoAlteracaoDadosNovaEntrada},
    {fcAmbos, 5, toRetornoAlteracaoDadosBaixa},
    {fcAmbos, 6, toRetornoLiquidado},
    {fcAmbos, 8, toRetornoLiquidadoEmCartorio},
    {fcAmbos, 9, toRetornoBaixaSimples},
    {fcAmbos, 10, toRetornoBaixaPorTerSidoLiquidado},
    {fcAmbos, 11, toRetornoTituloEmSer},
    {fcAmbos, 12, toRetornoAbatimentoConcedido},
    {fcAmbos, 13, toRetornoAbatimentoCancelado},
    {fcAmbos, 14, toRetornoVencimentoAlterado},
    {fcAmbos, 15, toRetornoBaixaRejeitada},
    {fcAmbos, 16, toRetornoInstrucaoRejeitada},
    {fcAmbos, 17, toRetornoAlteracaoDadosRejeitados},
    {fcAmbos, 18, toRetornoCobrancaContratual},
    {fcAmbos, 19, toRetornoRecebimentoInstrucaoProtestar},
    {fcAmbos, 20, toRetornoRecebimentoInstrucaoSustarProtesto},
    {fcAmbos, 21, toRetornoRecebimentoInstrucaoNaoProtestar},
    {fcAmbos, 23, toRetornoEncaminhadoACartorio},
    {fcAmbos, 24, toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente},
    {fcAmbos, 25, toRetornoAlegacaoDoSacado},
    {fcAmbos, 26, toRetornoTarifaAvisoCobranca},
    {fcAmbos, 27, toRetornoTarifaExtratoPosicao},
    {fcAmbos, 28, toRetornoTarifaDeRelacaoDasLiquidacoes},
    {fcAmbos, 29, toRetornoTarifaDeManutencaoDeTitulosVencidos},
    {fcAmbos, 30, toRetornoDebitoTarifas},
    {fcAmbos, 32, toRetornoBaixaPorProtesto},
    {fcAmbos, 33, toRetornoCustasProtesto},
    {fcAmbos, 34, toRetornoCustasSustacao},
    {fcAmbos, 35, toRetornoCustasCartorioDistribuidor},
    {fcAmbos, 36, toRetornoCustasEdital},
    {fcAmbos, 37, toRetornoTarifaEmissaoBoletoEnvioDuplicata},
    {fcAmbos, 38, toRetornoTarifaInstrucao},
    {fcAmbos, 39, toRetornoTarifaOcorrencias},
    {fcAmbos, 40, toRetornoTarifaMensalEmissaoBoletoEnvioDuplicata},
    {fcAmbos, 41, toRetornoDebitoMensalTarifasExtradoPosicao},
    {fcAmbos, 42, toRetornoDebitoMensalTarifasOutrasInstrucoes},
    {fcAmbos, 43, toRetornoDebitoMensalTarifasManutencaoTitulosVencidos},
    {fcAmbos, 44, toRetornoDebitoMensalTarifasOutrasOcorrencias},
    {fcAmbos, 45, toRetornoDebitoMensalTarifasProtestos},
    {fcAmbos, 46, toRetornoDebitoMensalTarifasSustacaoProtestos},
    {fcAmbos, 47, toRetornoBaixaTransferenciaParaDesconto},
    {fcAmbos, 48, toRetornoCustasSustacaoJudicial},
    {fcAmbos, 51, toRetornoTarifaMensalRefEntradasBancosCorrespCarteira},
    {fcAmbos, 52, toRetornoTarifaMensalBaixasCarteira},
    {fcAmbos, 53, toRetornoTarifaMensalBaixasBancosCorrespCarteira},
    {fcAmbos, 54, toRetornoTarifaMensalLiquidacoesCarteira},
    {fcAmbos, 55, toRetornoTarifaMensalLiquidacoesBancosCorrespCarteira},
    {fcAmbos, 56, toRetornoCustasIrregularidade},
    {fcAmbos, 57, toRetornoInstrucaoCancelada},
    {fcAmbos, 60, toRetornoEntradaRejeitadaCarne},
    {fcAmbos, 61, toRetornoTarifaEmissaoAvisoMovimentacaoTitulos},
    {fcAmbos, 62, toRetornoDebitoMensalTarifaAvisoMovimentacaoTitulos},
    {fcAmbos, 63, toRetornoTituloSustadoJudicialmente},
    {fcAmbos, 74, toRetornoInstrucaoNegativacaoExpressaRejeitada},
    {fcAmbos, 75, toRetornoConfRecebimentoInstEntradaNegativacaoExpressa},
    {fcAmbos, 77, toRetornoConfRecebimentoInstExclusaoEntradaNegativacaoExpressa},
    {fcAmbos, 78, toRetornoConfRecebimentoInstCancelamentoNegativacaoExpressa},
    {fcAmbos, 79, toRetornoNegativacaoExpressaInformacional},
    {fcAmbos, 80, toRetornoConfEntradaNegativacaoExpressaTarifa},
    {fcAmbos, 82, toRetornoConfCancelamentoNegativacaoExpressaTarifa},
    {fcAmbos, 83, toRetornoConfExclusaoEntradaNegativacaoExpressaPorLiquidacaoTarifa},
    {fcAmbos, 85, toRetornoTarifaPorBoletoAte03EnvioCobrancaAtivaEletronica},
    {fcAmbos, 86, toRetornoTarifaEmailCobrancaAtivaEletronica},
    {fcAmbos, 87, toRetornoTarifaSMSCobrancaAtivaEletronica},
    {fcAmbos, 88, toRetornoTarifaMensalPorBoletoAte03EnvioCobrancaAtivaEletronica},
    {fcAmbos, 89, toRetornoTarifaMensalEmailCobrancaAtivaEletronica},
    {fcAmbos, 90, toRetornoTarifaMensalSMSCobrancaAtivaEletronica},
    {fcAmbos, 91, toRetornoTarifaMensalExclusaoEntradaNegativacaoExpressa},
    {fcAmbos, 92, toRetornoTarifaMensalCancelamentoNegativacaoExpressa},
    {fcAmbos, 93, toRetornoTarifaMensalExclusaoNegativacaoExpressaPorLiquidacao},
};

// Reason texts by occurrence type, in the bank's wording (upper case,
// accents, its dashes). The codes of the protest table (occurrence 24) whose
// wording is not at hand carry a neutral "Motivo <code>".
// "Retorno Alegacao DoSacado"
constexpr TRADuTipoOcorrencia kTiposAlegacaoDoSacadoItau[] = {toRetornoAlegacaoDoSacado};
constexpr TMotivoCNAB kMotivosAlegacaoDoSacadoItau[] = {
    {"1313", "SOLICITA A PRORROGAÇÃO DO VENCIMENTO PARA"},
    {"1321", "SOLICITA A DISPENSA DOS JUROS DE MORA"},
    {"1339", "NÃO RECEBEU A MERCADORIA"},
    {"1347", "A MERCADORIA CHEGOU ATRASADA"},
    {"1354", "A MERCADORIA CHEGOU AVARIADA"},
    {"1362", "A MERCADORIA CHEGOU INCOMPLETA"},
    {"1370", "A MERCADORIA NÃO CONFERE COM O PEDIDO"},
    {"1388", "A MERCADORIA ESTÁ À DISPOSIÇÃO"},
    {"1396", "DEVOLVEU A MERCADORIA"},
    {"1404", "NÃO RECEBEU A FATURA"},
    {"1412", "A FATURA ESTÁ EM DESACORDO COM A NOTA FISCAL"},
    {"1420", "O PEDIDO DE COMPRA FOI CANCELADO"},
    {"1438", "A DUPLICATA FOI CANCELADA"},
    {"1446", "QUE NADA DEVE OU COMPROU"},
    {"1453", "QUE MANTÉM ENTENDIMENTOS COM O SACADOR"},
    {"1461", "QUE PAGARÁ O TÍTULO EM:"},
    {"1479", "QUE PAGOU O TÍTULO DIRETAMENTE AO CEDENTE EM:"},
    {"1487", "QUE PAGARÁ O TÍTULO DIRETAMENTE AO CEDENTE EM:"},
    {"1495", "QUE O VENCIMENTO CORRETO É:"},
    {"1503", "QUE TEM DESCONTO OU ABATIMENTO DE:"},
    {"1719", "SACADO NÃO FOI LOCALIZADO; CONFIRMAR ENDEREÇO"},
    {"1727", "SACADO ESTÁ EM REGIME DE CONCORDATA"},
    {"1735", "SACADO ESTÁ EM REGIME DE FALÊNCIA"},
    {"1750", "SACADO SE RECUSA A PAGAR JUROS BANCÁRIOS"},
    {"1768", "SACADO SE RECUSA A PAGAR COMISSÃO DE PERMANÊNCIA"},
    {"1776", "NÃO FOI POSSÍVEL A ENTREGA DO BOLETO AO SACADO"},
    {"1784", "BOLETO NÃO ENTREGUE, MUDOU-SE/DESCONHECIDO"},
    {"1792", "BOLETO NÃO ENTREGUE, CEP ERRADO/INCOMPLETO"},
    {"1800", "BOLETO NÃO ENTREGUE, NÚMERO NÃO EXISTE/ENDEREÇO INCOMPLETO"},
    {"1818", "BOLETO NÃO RETIRADO PELO SACADO"},
    {"1826", "ENDEREÇO DE E-MAIL INVÁLIDO/COBRANÇA MENSAGEM"},
    {"1834", "BOLETO DDA, DIVIDA RECONHECIDA PELO PAGADOR"},
    {"1842", "BOLETO DDA, DIVIDA NÃO RECONHECIDA PELO PAGADOR"},
};

// "Retorno Alteracao Dados Rejeitados"
constexpr TRADuTipoOcorrencia kTiposAlteracaoDadosRejeitadosItau[] = {toRetornoAlteracaoDadosRejeitados};
constexpr TMotivoCNAB kMotivosAlteracaoDadosRejeitadosItau[] = {
    {"02", "AGÊNCIA COBRADORA INVÁLIDA OU COM O MESMO CONTEÚDO"},
    {"04", "SIGLA DO ESTADO INVÁLIDA"},
    {"05", "DATA DE VENCIMENTO INVÁLIDA OU COM O MESMO CONTEÚDO"},
    {"06", "VALOR DO TÍTULO COM OUTRA ALTERAÇÃO SIMULTÂNEA"},
    {"08", "NOME DO SACADO COM O MESMO CONTEÚDO"},
    {"09", "AGÊNCIA/CONTA INCORRETA"},
    {"11", "CEP INVÁLIDO"},
    {"12", "NÚMERO INSCRIÇÃO INVÁLIDO DO SACADOR AVALISTA"},
    {"13", "SEU NÚMERO COM O MESMO CONTEÚDO"},
    {"16", "ABATIMENTO/ALTERAÇÃO DO VALOR DO TÍTULO OU SOLICITAÇÃO DE BAIXA BLOQUEADA"},
    {"20", "ESPÉCIE INVÁLIDA"},
    {"21", "AGÊNCIA COBRADORA NÃO CONSTA NO CADASTRO DE DEPOSITÁRIA OU EM ENCERRAMENTO"},
    {"23", "DATA DE EMISSÃO DO TÍTULO INVÁLIDA OU COM MESMO CONTEÚDO"},
    {"41", "CAMPO ACEITE INVÁLIDO OU COM MESMO CONTEÚDO"},
    {"42", "ALTERAÇÃO INVÁLIDA PARA TÍTULO VENCIDO"},
    {"43", "ALTERAÇÃO BLOQUEADA – VENCIMENTO JÁ ALTERADO"},
    {"53", "INSTRUÇÃO COM O MESMO CONTEÚDO"},
    {"54", "DATA VENCIMENTO PARA BANCOS CORRESPONDENTES INFERIOR AO ACEITO PELO BANCO"},
    {"55", "ALTERAÇÕES IGUAIS PARA O MESMO CONTROLE (AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO)"},
    {"56", "CNPJ/CPF INVÁLIDO NÃO NUMÉRICO OU ZERADO"},
    {"57", "PRAZO DE VENCIMENTO INFERIOR A 15 DIAS"},
    {"60", "VALOR DE IOF – ALTERAÇÃO NÃO PERMITIDA PARA CARTEIRAS DE N.S. – MOEDA VARIÁVEL"},
    {"61", "TÍTULO JÁ BAIXADO OU LIQUIDADO OU NÃO EXISTE TÍTULO CORRESPONDENTE NO SISTEMA"},
    {"66", "ALTERAÇÃO NÃO PERMITIDA PARA CARTEIRAS DE NOTAS DE SEGUROS – MOEDA VARIÁVEL"},
    {"67", "NOME INVÁLIDO DO SACADOR AVALISTA"},
    {"72", "ENDEREÇO INVÁLIDO – SACADOR AVALISTA"},
    {"73", "BAIRRO INVÁLIDO – SACADOR AVALISTA"},
    {"74", "CIDADE INVÁLIDA – SACADOR AVALISTA"},
    {"75", "SIGLA ESTADO INVÁLIDO – SACADOR AVALISTA"},
    {"76", "CEP INVÁLIDO – SACADOR AVALISTA"},
    {"81", "ALTERAÇÃO BLOQUEADA – TÍTULO COM NEGATIVAÇÃO EXPRESSA / PROTESTO"},
    {"87", "ALTERAÇÃO BLOQUEADA – TÍTULO COM RATEIO DE CRÉDITO"},
};

// "Retorno Baixa Rejeitada"
constexpr TRADuTipoOcorrencia kTiposBaixaRejeitadaItau[] = {toRetornoBaixaRejeitada};
constexpr TMotivoCNAB kMotivosBaixaRejeitadaItau[] = {
    {"01", "CARTEIRA/Nº NÚMERO NÃO NUMÉRICO"},
    {"04", "NOSSO NÚMERO EM DUPLICIDADE NUM MESMO MOVIMENTO"},
    {"05", "SOLICITAÇÃO DE BAIXA PARA TÍTULO JÁ BAIXADO OU LIQUIDADO"},
    {"06", "SOLICITAÇÃO DE BAIXA PARA TÍTULO NÃO REGISTRADO NO SISTEMA"},
    {"07", "COBRANÇA PRAZO CURTO – SOLICITAÇÃO DE BAIXA P/ TÍTULO NÃO REGISTRADO NO SISTEMA"},
    {"08", "SOLICITAÇÃO DE BAIXA PARA TÍTULO EM FLOATING"},
    {"10", "VALOR DO TÍTULO FAZ PARTE DE GARANTIA DE EMPRÉSTIMO"},
    {"11", "PAGO ATRAVÉS DO SISPAG POR CRÉDITO EM C/C E NÃO BAIXADO"},
};

// "Retorno Cheque Devolvido"
constexpr TRADuTipoOcorrencia kTiposChequeDevolvidoItau[] = {toRetornoChequeDevolvido};
constexpr TMotivoCNAB kMotivosChequeDevolvidoItau[] = {
    {"11", "CHEQUE SEM FUNDOS - PRIMEIRA APRESENTAÇÃO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {"12", "CHEQUE SEM FUNDOS - SEGUNDA APRESENTAÇÃO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO "},
    {"13", "CONTA ENCERRADA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {"14", "PRÁTICA ESPÚRIA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {"20", "FOLHA DE CHEQUE CANCELADA POR SOLICITAÇÃO DO CORRENTISTA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {"21",
     "CONTRA-ORDEM (OU REVOGAÇÃO) OU OPOSIÇÃO (OU SUSTAÇÃO) AO PAGAMENTO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {"22", "DIVERGÊNCIA OU INSUFICIÊNCIA DE ASSINATURAb - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {"23", "CHEQUES EMITIDOS POR ENTIDADES E ÓRGÃOS DA ADMINISTRAÇÃO PÚBLICA FEDERAL DIRETA E INDIRETA - "
           "PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {"24", "BLOQUEIO JUDICIAL OU DETERMINAÇÃO DO BANCO CENTRAL DO BRASIL - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {"25", "CANCELAMENTO DE TALONÁRIO PELO BANCO SACADO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {"28", "CONTRA-ORDEM (OU REVOGAÇÃO) OU OPOSIÇÃO (OU SUSTAÇÃO) AO PAGAMENTO OCASIONADA POR FURTO OU ROUBO "
           "- PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {"29", "CHEQUE BLOQUEADO POR FALTA DE CONFIRMAÇÃO DO RECEBIMENTO DO TALONÁRIO PELO CORRENTISTA - "
           "PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {"30", "FURTO OU ROUBO DE MALOTES - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {"31", "ERRO FORMAL (SEM DATA DE EMISSÃO, COM O MÊS GRAFADO NUMERICAMENTE, AUSÊNCIA DE ASSINATURA, NÃO "
           "REGISTRO DO VALOR POR EXTENSO) - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {"32",
     "AUSÊNCIA OU IRREGULARIDADE NA APLICAÇÃO DO CARIMBO DE COMPENSAÇÃO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {"33", "DIVERGÊNCIA DE ENDOSSO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {"34", "CHEQUE APRESENTADO POR ESTABELECIMENTO BANCÁRIO QUE NÃO O INDICADO NO CRUZAMENTO EM PRETO, SEM O "
           "ENDOSSO-MANDATO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {"35", "CHEQUE FRAUDADO, EMITIDO SEM PRÉVIO CONTROLE OU RESPONSABILIDADE DO ESTABELECIMENTO BANCÁRIO, OU "
           "AINDA COM ADULTERAÇÃO DA PRAÇA SACADA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {"36", "CHEQUE EMITIDO COM MAIS DE UM ENDOSSO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {"40", "MOEDA INVÁLIDA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {"41", "CHEQUE APRESENTADO A BANCO QUE NÃO O SACADO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {"42", "CHEQUE NÃO COMPENSÁVEL NA SESSÃO OU SISTEMA DE COMPENSAÇÃO EM QUE FOI APRESENTADO - PASSÍVEL DE "
           "REAPRESENTAÇÃO: SIM"},
    {"43", "CHEQUE DEVOLVIDO ANTERIORMENTE PELOS MOTIVOS 21, 22, 23, 24, 31 OU 34, NÃO PASSÍVEL DE "
           "REAPRESENTAÇÃO EM VIRTUDE DE PERSISTIR O MOTIVO DA DEVOLUÇÃO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {"44", "CHEQUE PRESCRITO - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {"45", "CHEQUE EMITIDO POR ENTIDADE OBRIGADA A REALIZAR MOVIMENTAÇÃO E UTILIZAÇÃO DE RECURSOS "
           "FINANCEIROS DO TESOURO NACIONAL MEDIANTE ORDEM BANCÁRIA - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
    {"48", "CHEQUE DE VALOR SUPERIOR AO ESTABELECIDO, EMITIDO SEM A IDENTIFICAÇÃO DO BENEFICIÁRIO - PASSÍVEL "
           "DE REAPRESENTAÇÃO: SIM"},
    {"49", "REMESSA NULA, CARACTERIZADA PELA REAPRESENTAÇÃO DE CHEQUE DEVOLVIDO PELOS MOTIVOS 12, 13, 14, "
           "20, 25, 28, 30, 35, 43, 44 E 45 - PASSÍVEL DE REAPRESENTAÇÃO: NÃO"},
};

// "Retorno Cobranca Contratual"
constexpr TRADuTipoOcorrencia kTiposCobrancaContratualItau[] = {toRetornoCobrancaContratual};
constexpr TMotivoCNAB kMotivosCobrancaContratualItau[] = {
    {"16", "ABATIMENTO/ALTERAÇÃO DO VALOR DO TÍTULO OU SOLICITAÇÃO DE BAIXA BLOQUEADOS"},
    {"40", "NÃO APROVADA DEVIDO AO IMPACTO NA ELEGIBILIDADE DE GARANTIAS"},
    {"41", "AUTOMATICAMENTE REJEITADA"},
    {"42", "CONFIRMA RECEBIMENTO DE INSTRUÇÃO – PENDENTE DE ANÁLISE"},
};

// "Retorno Entrada Rejeitada Carne" and "Retorno Registro Recusado"
constexpr TRADuTipoOcorrencia kTiposRegistroRecusadoItau[] = {toRetornoEntradaRejeitadaCarne,
                                                              toRetornoRegistroRecusado};
constexpr TMotivoCNAB kMotivosRegistroRecusadoItau[] = {
    {"03", "AG. COBRADORA -NÃO FOI POSSÍVEL ATRIBUIR A AGÊNCIA PELO CEP OU CEP INVÁLIDO"},
    {"04", "ESTADO -SIGLA DO ESTADO INVÁLIDA"},
    {"05", "DATA VENCIMENTO -PRAZO DA OPERAÇÃO MENOR QUE PRAZO MÍNIMO OU MAIOR QUE O MÁXIMO"},
    {"07", "VALOR DO TÍTULO -VALOR DO TÍTULO MAIOR QUE 10.000.000,00"},
    {"08", "NOME DO SACADO -NÃO INFORMADO OU DESLOCADO"},
    {"09", "AGENCIA/CONTA -AGÊNCIA ENCERRADA"},
    {"10", "LOGRADOURO -NÃO INFORMADO OU DESLOCADO"},
    {"11", "CEP -CEP NÃO NUMÉRICO OU CEP INVÁLIDO"},
    {"12", "SACADOR / AVALISTA -NOME NÃO INFORMADO OU DESLOCADO (BANCOS CORRESPONDENTES)"},
    {"13", "ESTADO/CEP -CEP INCOMPATÍVEL COM A SIGLA DO ESTADO"},
    {"14", "NOSSO NÚMERO -NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
    {"15", "NOSSO NÚMERO -NOSSO NÚMERO EM DUPLICIDADE NO MESMO MOVIMENTO"},
    {"18", "DATA DE ENTRADA -DATA DE ENTRADA INVÁLIDA PARA OPERAR COM ESTA CARTEIRA"},
    {"19", "OCORRÊNCIA -OCORRÊNCIA INVÁLIDA"},
    {"21", "AG. COBRADORA -CARTEIRA NÃO ACEITA DEPOSITÁRIA CORRESPONDENTE / ESTADO DA AGÊNCIA DIFERENTE DO "
           "ESTADO DO SACADO / AG. COBRADORA NÃO CONSTA NO CADASTRO OU ENCERRANDO"},
    {"22", "CARTEIRA -CARTEIRA NÃO PERMITIDA (NECESSÁRIO CADASTRAR FAIXA LIVRE)"},
    {"26", "AGÊNCIA/CONTA -AGÊNCIA/CONTA NÃO LIBERADA PARA OPERAR COM COBRANÇA"},
    {"27", "CNPJ INAPTO -CNPJ DO CEDENTE INAPTO"},
    {"29", "CÓDIGO EMPRESA -CATEGORIA DA CONTA INVÁLIDA"},
    {"30", "ENTRADA BLOQUEADA -ENTRADAS BLOQUEADAS, CONTA SUSPENSA EM COBRANÇA"},
    {"31", "AGÊNCIA/CONTA -CONTA NÃO TEM PERMISSÃO PARA PROTESTAR (CONTATE SEU GERENTE)"},
    {"35", "VALOR DO IOF -IOF MAIOR QUE 5%"},
    {"36", "QTDADE DE MOEDA -QUANTIDADE DE MOEDA INCOMPATÍVEL COM VALOR DO TÍTULO"},
    {"37", "CNPJ/CPF DO SACADO -NÃO NUMÉRICO OU IGUAL A ZEROS"},
    {"42", "NOSSO NÚMERO -NOSSO NÚMERO FORA DE FAIXA"},
    {"52", "AG. COBRADORA -EMPRESA NÃO ACEITA BANCO CORRESPONDENTE"},
    {"53", "AG. COBRADORA -EMPRESA NÃO ACEITA BANCO CORRESPONDENTE - COBRANÇA MENSAGEM"},
    {"54", "DATA DE VENCTO -BANCO CORRESPONDENTE - TÍTULO COM VENCIMENTO INFERIOR A 15 DIAS"},
    {"55", "DEP/BCO CORRESP -CEP NÃO PERTENCE À DEPOSITÁRIA INFORMADA"},
    {"56", "DT VENCTO/BCO CORRESP -VENCTO SUPERIOR A 180 DIAS DA DATA DE ENTRADA"},
    {"57", "DATA DE VENCTO -CEP SÓ DEPOSITÁRIA BCO DO BRASIL COM VENCTO INFERIOR A 8 DIAS"},
    {"60", "ABATIMENTO -VALOR DO ABATIMENTO INVÁLIDO"},
    {"61", "JUROS DE MORA -JUROS DE MORA MAIOR QUE O PERMITIDO"},
    {"62", "DESCONTO -VALOR DO DESCONTO MAIOR QUE VALOR DO TÍTULO"},
    {"63", "DESCONTO DE ANTECIPAÇÃO -VALOR DA IMPORTÂNCIA POR DIA DE DESCONTO (IDD) NÃO PERMITIDO"},
    {"64", "DATA DE EMISSÃO -DATA DE EMISSÃO DO TÍTULO INVÁLIDA"},
    {"65", "TAXA FINANCTO -TAXA INVÁLIDA (VENDOR)"},
    {"66", "DATA DE VENCTO -INVALIDA/FORA DE PRAZO DE OPERAÇÃO (MÍNIMO OU MÁXIMO)"},
    {"67", "VALOR/QTIDADE -VALOR DO TÍTULO/QUANTIDADE DE MOEDA INVÁLIDO"},
    {"68", "CARTEIRA -CARTEIRA INVÁLIDA OU NÃO CADASTRADA NO INTERCÂMBIO DA COBRANÇA"},
    {"69", "CARTEIRA -CARTEIRA INVÁLIDA PARA TÍTULOS COM RATEIO DE CRÉDITO"},
    {"70", "AGÊNCIA/CONTA -CEDENTE NÃO CADASTRADO PARA FAZER RATEIO DE CRÉDITO"},
    {"78", "AGÊNCIA/CONTA -DUPLICIDADE DE AGÊNCIA/CONTA BENEFICIÁRIA DO RATEIO DE CRÉDITO"},
    {"80", "AGÊNCIA/CONTA -QUANTIDADE DE CONTAS BENEFICIÁRIAS DO RATEIO MAIOR DO QUE O PERMITIDO (MÁXIMO DE "
           "30 CONTAS POR TÍTULO)"},
    {"81", "AGÊNCIA/CONTA -CONTA PARA RATEIO DE CRÉDITO INVÁLIDA / NÃO PERTENCE AO ITAÚ"},
    {"82", "DESCONTO/ABATIMENTO -DESCONTO/ABATIMENTO NÃO PERMITIDO PARA TÍTULOS COM RATEIO DE CRÉDITO"},
    {"83", "VALOR DO TÍTULO -VALOR DO TÍTULO MENOR QUE A SOMA DOS VALORES ESTIPULADOS PARA RATEIO"},
    {"84", "AGÊNCIA/CONTA -AGÊNCIA/CONTA BENEFICIÁRIA DO RATEIO É A CENTRALIZADORA DE CRÉDITO DO CEDENTE"},
    {"85", "AGÊNCIA/CONTA -AGÊNCIA/CONTA DO CEDENTE É CONTRATUAL / RATEIO DE CRÉDITO NÃO PERMITIDO"},
    {"86",
     "TIPO DE VALOR -CÓDIGO DO TIPO DE VALOR INVÁLIDO / NÃO PREVISTO PARA TÍTULOS COM RATEIO DE CRÉDITO"},
    {"87", "AGÊNCIA/CONTA -REGISTRO TIPO 4 SEM INFORMAÇÃO DE AGÊNCIAS/CONTAS BENEFICIÁRIAS DO RATEIO"},
    {"90", "NRO DA LINHA -COBRANÇA MENSAGEM - NÚMERO DA LINHA DA MENSAGEM INVÁLIDO OU QUANTIDADE DE LINHAS "
           "EXCEDIDAS"},
    {"91", "DAC -DAC AGÊNCIA / CONTA CORRENTE INVÁLIDO"},
    {"92", "DAC -DAC AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO INVÁLIDO"},
    {"93", "ESTADO -SIGLA ESTADO INVÁLIDA"},
    {"94", "ESTADO -SIGLA ESTADA INCOMPATÍVEL COM CEP DO SACADO"},
    {"95", "CEP -CEP DO SACADO NÃO NUMÉRICO OU INVÁLIDO"},
    {"96", "ENDEREÇO -ENDEREÇO / NOME / CIDADE SACADO INVÁLIDO"},
    {"97",
     "SEM MENSAGEM -COBRANÇA MENSAGEM SEM MENSAGEM (SÓ DE CAMPOS FIXOS), PORÉM COM REGISTRO DO TIPO 7 OU 8"},
    {"98",
     "FLASH INVÁLIDO -REGISTRO MENSAGEM SEM FLASH CADASTRADO OU FLASH INFORMADO DIFERENTE DO CADASTRADO"},
    {"99",
     "FLASH INVÁLIDO -CONTA DE COBRANÇA COM FLASH CADASTRADO E SEM REGISTRO DE MENSAGEM CORRESPONDENTE"},
};

// "Retorno Instrucao Cancelada"
constexpr TRADuTipoOcorrencia kTiposInstrucaoCanceladaItau[] = {toRetornoInstrucaoCancelada};
constexpr TMotivoCNAB kMotivosInstrucaoCanceladaItau[] = {
    {"1156", "NÃO PROTESTAR"},
    {"2261", "DISPENSAR JUROS/COMISSÃO DE PERMANÊNCIA"},
};

// "Retorno Instrucao Protesto Rejeitada Sustada Ou Pendente"
constexpr TRADuTipoOcorrencia kTiposInstrucaoProtestoRejeitadaSustadaOuPendenteItau[] = {
    toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente};
constexpr TMotivoCNAB kMotivosInstrucaoProtestoRejeitadaSustadaOuPendenteItau[] = {
    {"1610", "DOCUMENTAÇÃO SOLICITADA AO CEDENTE"},
    {"3103", "Motivo 3103"},
    {"3111", "Motivo 3111"},
    {"3129", "Motivo 3129"},
    {"3137", "Motivo 3137"},
    {"3145", "Motivo 3145"},
    {"3152", "Motivo 3152"},
    {"3160", "Motivo 3160"},
    {"3178", "Motivo 3178"},
    {"3186", "Motivo 3186"},
    {"3194", "Motivo 3194"},
    {"3202", "Motivo 3202"},
    {"3210", "Motivo 3210"},
    {"3228", "Motivo 3228"},
    {"3236", "Motivo 3236"},
    {"3244", "Motivo 3244"},
    {"3251", "Motivo 3251"},
    {"3269", "Motivo 3269"},
    {"3277", "Motivo 3277"},
    {"3285", "Motivo 3285"},
    {"3293", "Motivo 3293"},
    {"3301", "Motivo 3301"},
    {"3319", "Motivo 3319"},
    {"3327", "Motivo 3327"},
    {"3335", "Motivo 3335"},
    {"3343", "Motivo 3343"},
    {"3350", "Motivo 3350"},
    {"3368", "Motivo 3368"},
    {"3376", "Motivo 3376"},
    {"3384", "Motivo 3384"},
    {"3392", "Motivo 3392"},
    {"3400", "Motivo 3400"},
    {"3418", "Motivo 3418"},
    {"3426", "Motivo 3426"},
    {"3434", "Motivo 3434"},
    {"3442", "TÍTULO ACEITO DOCUMENTO NÃO PROSTESTÁVEL"},
    {"3459", "Motivo 3459"},
    {"3467", "Motivo 3467"},
    {"3475", "Motivo 3475"},
    {"3483", "Motivo 3483"},
    {"3491", "Motivo 3491"},
    {"3509", "Motivo 3509"},
    {"3517", "Motivo 3517"},
    {"3525", "Motivo 3525"},
    {"3533", "Motivo 3533"},
    {"3541", "Motivo 3541"},
    {"3558", "Motivo 3558"},
    {"3566", "Motivo 3566"},
    {"3574", "Motivo 3574"},
    {"3582", "Motivo 3582"},
    {"3590", "Motivo 3590"},
    {"3608", "Motivo 3608"},
    {"3616", "Motivo 3616"},
    {"3624", "Motivo 3624"},
    {"3632", "Motivo 3632"},
    {"3640", "Motivo 3640"},
    {"3657", "Motivo 3657"},
    {"3665", "Motivo 3665"},
    {"3673", "Motivo 3673"},
    {"3681", "Motivo 3681"},
    {"3699", "Motivo 3699"},
    {"3707", "Motivo 3707"},
    {"3715", "Motivo 3715"},
    {"3723", "Motivo 3723"},
    {"3731", "Motivo 3731"},
    {"3749", "Motivo 3749"},
    {"3756", "Motivo 3756"},
    {"3764", "Motivo 3764"},
    {"3772", "Motivo 3772"},
    {"3780", "Motivo 3780"},
    {"3798", "Motivo 3798"},
    {"3806", "Motivo 3806"},
    {"3814", "Motivo 3814"},
    {"3822", "Motivo 3822"},
    {"3830", "Motivo 3830"},
    {"3848", "Motivo 3848"},
    {"3855", "Motivo 3855"},
    {"3863", "Motivo 3863"},
    {"3871", "Motivo 3871"},
    {"3889", "Motivo 3889"},
    {"3897", "Motivo 3897"},
    {"3905", "Motivo 3905"},
    {"3913", "Motivo 3913"},
    {"3921", "Motivo 3921"},
    {"3939", "Motivo 3939"},
    {"3947", "Motivo 3947"},
    {"3954", "Motivo 3954"},
    {"3962", "Motivo 3962"},
    {"3970", "Motivo 3970"},
    {"3988", "VEDADA INTIMACAO POR EDITAL PARA PROTESTO FALIMENTAR"},
};

// "Retorno Instrucao Rejeitada"
constexpr TRADuTipoOcorrencia kTiposInstrucaoRejeitadaItau[] = {toRetornoInstrucaoRejeitada};
constexpr TMotivoCNAB kMotivosInstrucaoRejeitadaItau[] = {
    {"01", "INSTRUÇÃO/OCORRÊNCIA NÃO EXISTENTE"},
    {"03", "CONTA NÃO TEM PERMISSÃO PARA PROTESTAR (CONTATE SEU GERENTE)"},
    {"06", "NOSSO NÚMERO IGUAL A ZEROS"},
    {"09", "CNPJ/CPF DO SACADOR/AVALISTA INVÁLIDO"},
    {"10", "VALOR DO ABATIMENTO IGUAL OU MAIOR QUE O VALOR DO TÍTULO"},
    {"11", "SEGUNDA INSTRUÇÃO/OCORRÊNCIA NÃO EXISTENTE"},
    {"14", "REGISTRO EM DUPLICIDADE"},
    {"15", "CNPJ/CPF INFORMADO SEM NOME DO SACADOR/AVALISTA"},
    {"19", "VALOR DO ABATIMENTO MAIOR QUE 90% DO VALOR DO TÍTULO"},
    {"20", "EXISTE SUSTAÇÃO DE PROTESTO PENDENTE PARA O TÍTULO"},
    {"21", "TÍTULO NÃO REGISTRADO NO SISTEMA"},
    {"22", "TÍTULO BAIXADO OU LIQUIDADO"},
    {"23", "INSTRUÇÃO NÃO ACEITA POR TER SIDO EMITIDO ÚLTIMO AVISO AO SACADO"},
    {"24", "INSTRUÇÃO INCOMPATÍVEL – EXISTE INSTRUÇÃO DE PROTESTO PARA O TÍTULO"},
    {"25", "INSTRUÇÃO INCOMPATÍVEL – NÃO EXISTE INSTRUÇÃO DE PROTESTO PARA O TÍTULO"},
    {"26", "INSTRUÇÃO NÃO ACEITA POR TER SIDO EMITIDO ÚLTIMO AVISO AO SACADO"},
    {"27", "INSTRUÇÃO NÃO ACEITA POR NÃO TER SIDO EMITIDA A ORDEM DE PROTESTO AO CARTÓRIO"},
    {"28", "JÁ EXISTE UMA MESMA INSTRUÇÃO CADASTRADA ANTERIORMENTE PARA O TÍTULO"},
    {"29", "VALOR LÍQUIDO + VALOR DO ABATIMENTO DIFERENTE DO VALOR DO TÍTULO REGISTRADO, OU VALORDO "
           "ABATIMENTO MAIOR QUE 90% DO VALOR DO TÍTULO"},
    {"30", "EXISTE UMA INSTRUÇÃO DE NÃO PROTESTAR ATIVA PARA O TÍTULO"},
    {"31", "EXISTE UMA OCORRÊNCIA DO SACADO QUE BLOQUEIA A INSTRUÇÃO"},
    {"32", "DEPOSITÁRIA DO TÍTULO = 9999 OU CARTEIRA NÃO ACEITA PROTESTO"},
    {"33", "ALTERAÇÃO DE VENCIMENTO IGUAL À REGISTRADA NO SISTEMA OU QUE TORNA O TÍTULO VENCIDO"},
    {"34", "INSTRUÇÃO DE EMISSÃO DE AVISO DE COBRANÇA PARA TÍTULO VENCIDO ANTES DO VENCIMENTO"},
    {"35", "SOLICITAÇÃO DE CANCELAMENTO DE INSTRUÇÃO INEXISTENTE"},
    {"36", "TÍTULO SOFRENDO ALTERAÇÃO DE CONTROLE (AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO)"},
    {"37", "INSTRUÇÃO NÃO PERMITIDA PARA A CARTEIRA"},
    {"38", "INSTRUÇÃO NÃO PERMITIDA PARA TÍTULO COM RATEIO DE CRÉDITO"},
    {"40", "INSTRUÇÃO INCOMPATÍVEL – NÃO EXISTE INSTRUÇÃO DE NEGATIVAÇÃO EXPRESSA PARA O TÍTULO"},
    {"41", "INSTRUÇÃO NÃO PERMITIDA – TÍTULO COM ENTRADA EM NEGATIVAÇÃO EXPRESSA"},
    {"42", "INSTRUÇÃO NÃO PERMITIDA – TÍTULO COM NEGATIVAÇÃO EXPRESSA CONCLUÍDA"},
    {"43", "PRAZO INVÁLIDO PARA NEGATIVAÇÃO EXPRESSA – MÍNIMO: 02 DIAS CORRIDOS APÓS O VENCIMENTO"},
    {"45", "INSTRUÇÃO INCOMPATÍVEL PARA O MESMO TÍTULO NESTA DATA"},
    {"47", "INSTRUÇÃO NÃO PERMITIDA – ESPÉCIE INVÁLIDA"},
    {"48", "DADOS DO PAGADOR INVÁLIDOS (CPF / CNPJ / NOME)"},
    {"49", "DADOS DO ENDEREÇO DO PAGADOR INVÁLIDOS"},
    {"50", "DATA DE EMISSÃO DO TÍTULO INVÁLIDA"},
    {"51", "INSTRUÇÃO NÃO PERMITIDA – TÍTULO COM NEGATIVAÇÃO EXPRESSA AGENDADA"},
};

// "Retorno Registro Confirmado"
constexpr TRADuTipoOcorrencia kTiposRegistroConfirmadoItau[] = {toRetornoRegistroConfirmado};
constexpr TMotivoCNAB kMotivosRegistroConfirmadoItau[] = {
    {"01", "CEP SEM ATENDIMENTO DE PROTESTO NO MOMENTO"},
    {"02", "ESTADO COM DETERMINAÇÃO LEGAL QUE IMPEDE A INSCRIÇÃO DE INADIMPLENTES NOS CADASTROS DE PROTEÇÃO "
           "AO CRÉDITO NO PRAZO SOLICITADO – PRAZO SUPERIOR AO SOLICITADO"},
    {"03", "BOLETO NÃO LIQUIDADO NO DESCONTO DE DUPLICATAS E TRANSFERIDO PARA COBRANÇA SIMPLES"},
};

constexpr TGrupoMotivosCNAB kMotivosItau[] = {
    {kTiposAlegacaoDoSacadoItau, kMotivosAlegacaoDoSacadoItau},
    {kTiposAlteracaoDadosRejeitadosItau, kMotivosAlteracaoDadosRejeitadosItau},
    {kTiposBaixaRejeitadaItau, kMotivosBaixaRejeitadaItau},
    {kTiposChequeDevolvidoItau, kMotivosChequeDevolvidoItau},
    {kTiposCobrancaContratualItau, kMotivosCobrancaContratualItau},
    {kTiposRegistroRecusadoItau, kMotivosRegistroRecusadoItau},
    {kTiposInstrucaoCanceladaItau, kMotivosInstrucaoCanceladaItau},
    {kTiposInstrucaoProtestoRejeitadaSustadaOuPendenteItau,
     kMotivosInstrucaoProtestoRejeitadaSustadaOuPendenteItau},
    {kTiposInstrucaoRejeitadaItau, kMotivosInstrucaoRejeitadaItau},
    {kTiposRegistroConfirmadoItau, kMotivosRegistroConfirmadoItau},
};

// Carteiras whose DAC is taken over carteira and number only.
constexpr const char *kCarteirasDACItau[] = {"116", "117", "119", "134", "135", "136", "104", "147", "105",
                                             "112", "212", "166", "113", "126", "131", "145", "150", "168"};

struct TLiquidacaoItau
{
    const char *Codigo;
    const char *Texto;
};

constexpr TLiquidacaoItau kLiquidacoesItau[] = {
    {"AA", "CAIXA ELETRÔNICO BANCO ITAÚ"},
    {"AC", "PAGAMENTO EM CARTÓRIO AUTOMATIZADO"},
    {"AO", "ACERTO ONLINE"},
    {"BC", "BANCOS CORRESPONDENTES"},
    {"BF", "ITAÚ BANKFONE"},
    {"BL", "ITAÚ BANKLINE"},
    {"B0", "OUTROS BANCOS – RECEBIMENTO OFF-LINE"},
    {"B1", "OUTROS BANCOS – PELO CÓDIGO DE BARRAS"},
    {"B2", "OUTROS BANCOS – PELA LINHA DIGITÁVEL"},
    {"B3", "OUTROS BANCOS – PELO AUTO ATENDIMENTO"},
    {"B4", "OUTROS BANCOS – RECEBIMENTO EM CASA LOTÉRICA"},
    {"B5", "OUTROS BANCOS – CORRESPONDENTE"},
    {"B6", "OUTROS BANCOS – TELEFONE"},
    {"B7", "OUTROS BANCOS – ARQUIVO ELETRÔNICO"},
    {"CC", "AGÊNCIA ITAÚ – COM CHEQUE DE OUTRO BANCO ou (CHEQUE ITAÚ)"},
    {"CI", "CORRESPONDENTE ITAÚ"},
    {"CK", "SISPAG – SISTEMA DE CONTAS A PAGAR ITAÚ"},
    {"CP", "AGÊNCIA ITAÚ – POR DÉBITO EM CONTA CORRENTE, CHEQUE ITAÚ OU DINHEIRO"},
    {"DG", "AGÊNCIA ITAÚ – CAPTURADO EM OFF-LINE"},
    {"LC", "PAGAMENTO EM CARTÓRIO DE PROTESTO COM CHEQUE"},
    {"EA", "TERMINAL DE CAIXA"},
    {"Q0", "AGENDAMENTO – PAGAMENTO AGENDADO VIA BANKLINE OU OUTRO CANAL ELETRÔNICO E LIQUIDADO NA DATA "
           "INDICADA"},
    {"RA", "DIGITAÇÃO – REALIMENTAÇÃO AUTOMÁTICA"},
    {"ST", "PAGAMENTO VIA SELTEC"},
};

struct TEspecieItau
{
    int Codigo;
    const char *Especie;
};

constexpr TEspecieItau kEspeciesItau[] = {
    {0, "99"}, {1, "DM"}, {2, "NP"}, {3, "NS"},  {4, "ME"},  {5, "RC"},  {6, "CT"},
    {7, "CS"}, {8, "DS"}, {9, "LC"}, {13, "ND"}, {15, "DD"}, {16, "EC"}, {17, "PS"},
};

QString nossoNumero8Itau(const TRADuTitulo &titulo)
{
    return ZerosAEsquerda(titulo.NossoNumero(), 8);
}

void registrarMotivoItau(TRADuTitulo &t, const QString &codigo, const QString &texto)
{
    t.MotivoRejeicaoComando.append(codigo);
    t.DescricaoMotivoRejeicaoComando.append(texto);
}

// The types whose reason is the four-digit code of the cancelled
// instruction or claim (302-305) instead of the four two-digit codes.
bool motivoQuatroDigitosItau(TRADuTipoOcorrencia tipo)
{
    return tipo == toRetornoAlegacaoDoSacado || tipo == toRetornoInstrucaoCancelada ||
           tipo == toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente;
}

} // namespace

bool radubancoitau::CarteiraSemAgenciaConta(const QString &carteira)
{
    for (const char *c : kCarteirasDACItau)
        if (carteira == QLatin1String(c))
            return true;
    return false;
}

TRADuBancoItau::TRADuBancoItau(TRADuBanco *banco) : TRADuBancoClass(banco)
{
    Numero = 341;
    Digito = 7;
    Nome = QStringLiteral("BANCO ITAU SA");
    TamanhoMaximoNossoNum = 8;
    TamanhoAgencia = 4;
    TamanhoConta = 5;
    TamanhoCarteira = 3;
    TamanhoNumeroDocumento = 10;
    ModuloMultiplicadorInicial = 1;
    ModuloMultiplicadorFinal = 2;
    ModuloMultiplicadorAtual = 2;
}

QString TRADuBancoItau::CalcularDigitoVerificador(const TRADuTitulo &Titulo)
{
    // The base calculation with the modulo 10 formula: weights 2, 1 from the
    // right, products above 9 summed by their digits.
    RADuCalcDigito.DefinirPadrao();
    RADuCalcDigito.setMultiplicadorInicial(ModuloMultiplicadorInicial);
    RADuCalcDigito.setMultiplicadorFinal(ModuloMultiplicadorFinal);
    RADuCalcDigito.setMultiplicadorAtual(ModuloMultiplicadorAtual);
    RADuCalcDigito.setFormulaDigito(cdModulo10);
    RADuCalcDigito.setDocumento(MontarCampoCalculoDigito(Titulo));
    RADuCalcDigito.Calcular();
    return FormatarDigitoCalculado();
}

QString TRADuBancoItau::MontarCampoCalculoDigito(const TRADuTitulo &Titulo) const
{
    const QString carteira = Titulo.Carteira();
    if (radubancoitau::CarteiraSemAgenciaConta(carteira))
        return carteira + nossoNumero8Itau(Titulo);
    const TRADuCedente &c = Cedente();
    return c.Agencia() + c.Conta() + carteira + nossoNumero8Itau(Titulo);
}

QString TRADuBancoItau::MontarCampoLivre(const TRADuTitulo &Titulo)
{
    const TRADuCedente &c = Cedente();
    return Titulo.Carteira() + nossoNumero8Itau(Titulo) + CalcularDigitoVerificador(Titulo) +
           SomenteDigitos(c.Agencia() + c.Conta() + c.ContaDigito + QStringLiteral("000"));
}

int TRADuBancoItau::PosicaoNossoNumeroRetorno() const
{
    return Boleto()->LayoutRemessa == c240 ? 41 : 63;
}

int TRADuBancoItau::PosicaoCarteiraRetorno() const
{
    return Boleto()->LayoutRemessa == c240 ? 38 : 83;
}

void TRADuBancoItau::ValidarAgenciaDigito() const
{
    // The bank does not use an agency digit.
}

TRADuTipoOcorrencia TRADuBancoItau::CodOcorrenciaToTipo(int CodOcorrencia) const
{
    return TipoDoCodigo(kOcorrenciasItau, Boleto()->LayoutRemessa, CodOcorrencia);
}

QString TRADuBancoItau::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia, int CodMotivo) const
{
    // A code without a row: its first two digits and " - Outros Motivos".
    return MotivoDoCodigo(kMotivosItau, Boleto()->LayoutRemessa, TipoOcorrencia, CodMotivo,
                          QStringLiteral("%1 - Outros Motivos"), 2);
}

QString TRADuBancoItau::MontarCampoNossoNumero(const TRADuTitulo &Titulo)
{
    QString texto = Titulo.Carteira() + nossoNumero8Itau(Titulo);
    texto.insert(std::min<qsizetype>(3, texto.size()), QLatin1Char('/'));
    texto.insert(std::min<qsizetype>(12, texto.size()), QLatin1Char('-'));
    return texto + CalcularDigitoVerificador(Titulo);
}

QString TRADuBancoItau::MontarCampoCodigoCedente(const TRADuTitulo &) const
{
    const TRADuCedente &c = Cedente();
    return c.Agencia() + QLatin1Char('/') + c.Conta() + QLatin1Char('-') + c.ContaDigito;
}

QString TRADuBancoItau::CodEspecieToEspecieDoc(int Codigo)
{
    for (const TEspecieItau &e : kEspeciesItau)
        if (e.Codigo == Codigo)
            return QString::fromLatin1(e.Especie);
    return QStringLiteral("DV");
}

QString TRADuBancoItau::CodLiquidacaoToDescricao(const QString &Codigo)
{
    const QString codigo = rtl::Trim(Codigo);
    for (const TLiquidacaoItau &l : kLiquidacoesItau)
        if (codigo.compare(QLatin1String(l.Codigo), Qt::CaseInsensitive) == 0)
            return cnab::TextoDeTabela(l.Texto);
    return QString();
}

void TRADuBancoItau::LerRetorno400(const QStringList &Retorno)
{
    TRADuBoleto *boleto = Boleto();
    const TLinhaCNAB header(Retorno.value(0));
    // A file of one line is not a return file of this bank either.
    if (header.Inteiro(77, 3, -1) != Numero || Retorno.size() < 2)
        RecusarRetornoDeOutroBanco();

    const QString agencia = header.Aparado(27, 4);
    const QString conta = header.Aparado(33, 5);
    const QString contaDigito = header.Texto(38, 1);
    const QString nome = header.Aparado(47, 30);
    {
        const cnab::TRegistroEmLeitura cabecalho(Retorno, 0);
        cnab::ConferirCampo(header.Texto(109, 5), cnab::kCampoNumeroArquivo);
        cnab::ConferirCampo(header.Texto(95, 6), cnab::kCampoDataArquivo);
        cnab::ConferirCampo(header.Texto(114, 6), cnab::kCampoDataCredito);
    }
    boleto->NumeroArquivo = static_cast<int>(header.Inteiro(109, 5));
    boleto->DataArquivo = QDateTime(header.Data(95, 6), QTime());
    boleto->DataCreditoLanc = QDateTime(header.Data(114, 6), QTime());

    // The beneficiary's CPF/CNPJ comes from the first title record; a file
    // without one carries none (null: not compared).
    QString cnpjCpf;
    bool pessoaFisica = false;
    for (qsizetype i = 1; i < Retorno.size(); ++i) {
        if (!Retorno.at(i).startsWith(QLatin1Char('1')))
            continue;
        const TLinhaCNAB detalhe(Retorno.at(i));
        pessoaFisica = detalhe.Inteiro(2, 2) == 1;
        cnpjCpf = pessoaFisica ? detalhe.Texto(7, 11) : detalhe.Texto(4, 14);
        if (cnpjCpf.isNull())
            cnpjCpf = QLatin1String("");
        break;
    }

    ValidarDadosRetorno(agencia, conta, false, cnpjCpf);
    // A file that passes (or any file, with the beneficiary taken from it)
    // gives the beneficiary its data; the bank has no agency digit.
    TRADuCedente &cedente = boleto->Cedente();
    cedente.setTipoInscricao(pessoaFisica ? pFisica : pJuridica);
    cedente.Nome = nome;
    if (!cnpjCpf.isNull())
        cedente.setCNPJCPF(cnpjCpf);
    cedente.setAgencia(agencia);
    cedente.AgenciaDigito = QStringLiteral("0");
    cedente.setConta(conta);
    cedente.ContaDigito = contaDigito;

    boleto->ListadeBoletos().Clear();
    TPercurso400 percurso;
    percurso.TiposOutros = QStringLiteral("3");
    percurso.Outro = [](const QString &linha, int, TRADuTitulo *atual) {
        // The PIX payload of the current title; none before the first title.
        if (atual && linha.startsWith(QLatin1Char('3')))
            atual->QrCode().Emv = TLinhaCNAB(linha).Aparado(2, 390);
    };
    percurso.Detalhe = [&](const QString &linha, int) {
        const TLinhaCNAB l(linha);
        TRADuTitulo &t = *boleto->CriarTituloNaLista();
        t.SeuNumero = l.Texto(38, 25);
        t.NumeroDocumento = l.Texto(117, 10);
        t.setCarteira(l.Texto(83, 3));
        t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(l.Inteiro(109, 2)));
        t.Sacado->NomeSacado = l.Texto(325, 30);

        const TRADuTipoOcorrencia tipo = t.OcorrenciaOriginal.Tipo;
        if (motivoQuatroDigitosItau(tipo)) {
            const qint64 codigo = l.Inteiro(302, 4);
            if (codigo > 0)
                registrarMotivoItau(t, l.Texto(302, 4),
                                    CodMotivoRejeicaoToDescricao(tipo, static_cast<int>(codigo)));
        } else {
            for (int posicao = 378; posicao <= 384; posicao += 2) {
                const qint64 codigo = l.Inteiro(posicao, 2);
                if (codigo > 0)
                    registrarMotivoItau(t, l.Texto(posicao, 2),
                                        CodMotivoRejeicaoToDescricao(tipo, static_cast<int>(codigo)));
            }
        }

        t.DataOcorrencia = l.Data(111, 6);
        t.EspecieDoc = CodEspecieToEspecieDoc(static_cast<int>(l.Inteiro(174, 2)));
        const QDate vencimento = l.Data(147, 6);
        if (vencimento.isValid())
            t.setVencimento(vencimento);
        t.setValorDocumento(l.Valor(153, 13));
        t.ValorIOF = l.Valor(215, 13);
        t.ValorAbatimento = l.Valor(228, 13);
        t.ValorDesconto = l.Valor(241, 13);
        t.ValorMoraJuros = l.Valor(267, 13).toDouble();
        t.ValorOutrosCreditos = l.Valor(280, 13);
        t.ValorRecebido = l.Valor(254, 13);
        t.setNossoNumero(l.Texto(63, 8));
        t.ValorDespesaCobranca = l.Valor(176, 13);
        t.CodigoLiquidacao = l.Texto(393, 2);
        t.DescricaoLiquidacao = CodLiquidacaoToDescricao(t.CodigoLiquidacao);
        t.Liquidacao.Banco = static_cast<int>(l.Inteiro(166, 3, -1));
        t.Liquidacao.Agencia = l.Texto(169, 4);
        t.Liquidacao.Origem.clear();
        const QDate credito = l.Data(296, 6);
        if (credito.isValid())
            t.DataCredito = credito;
        if (t.DataOcorrencia.isValid())
            t.DataBaixa = t.DataOcorrencia;
        return &t;
    };
    PercorrerRetorno400(Retorno, percurso);
}

radubancoitau::TTabelasCodigos radubancoitau::TabelasCodigos()
{
    return {kOcorrenciasItau, kMotivosItau};
}
