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

// Reason texts by occurrence type. The texts the bank's wording is known for
// are written as it gives them (upper case, accents, its dashes); the other
// codes of each group carry a neutral "Motivo <code>".
// "Retorno Alegacao DoSacado"
constexpr TRADuTipoOcorrencia kTiposAlegacaoDoSacadoItau[] = {toRetornoAlegacaoDoSacado};
constexpr TMotivoCNAB kMotivosAlegacaoDoSacadoItau[] = {
    {"1313", "SOLICITA A PRORROGAÇÃO DO VENCIMENTO PARA"},
    {"1321", "Motivo 1321"},
    {"1339", "Motivo 1339"},
    {"1347", "Motivo 1347"},
    {"1354", "Motivo 1354"},
    {"1362", "Motivo 1362"},
    {"1370", "Motivo 1370"},
    {"1388", "Motivo 1388"},
    {"1396", "Motivo 1396"},
    {"1404", "Motivo 1404"},
    {"1412", "Motivo 1412"},
    {"1420", "Motivo 1420"},
    {"1438", "Motivo 1438"},
    {"1446", "Motivo 1446"},
    {"1453", "Motivo 1453"},
    {"1461", "Motivo 1461"},
    {"1479", "Motivo 1479"},
    {"1487", "Motivo 1487"},
    {"1495", "Motivo 1495"},
    {"1503", "Motivo 1503"},
    {"1719", "Motivo 1719"},
    {"1727", "Motivo 1727"},
    {"1735", "Motivo 1735"},
    {"1750", "Motivo 1750"},
    {"1768", "Motivo 1768"},
    {"1776", "Motivo 1776"},
    {"1784", "Motivo 1784"},
    {"1792", "Motivo 1792"},
    {"1800", "Motivo 1800"},
    {"1818", "Motivo 1818"},
    {"1826", "Motivo 1826"},
    {"1834", "Motivo 1834"},
    {"1842", "BOLETO DDA, DIVIDA NÃO RECONHECIDA PELO PAGADOR"},
};

// "Retorno Alteracao Dados Rejeitados"
constexpr TRADuTipoOcorrencia kTiposAlteracaoDadosRejeitadosItau[] = {toRetornoAlteracaoDadosRejeitados};
constexpr TMotivoCNAB kMotivosAlteracaoDadosRejeitadosItau[] = {
    {"02", "AGÊNCIA COBRADORA INVÁLIDA OU COM O MESMO CONTEÚDO"},
    {"04", "Motivo 04"},
    {"05", "Motivo 05"},
    {"06", "Motivo 06"},
    {"08", "Motivo 08"},
    {"09", "Motivo 09"},
    {"11", "Motivo 11"},
    {"12", "Motivo 12"},
    {"13", "Motivo 13"},
    {"16", "Motivo 16"},
    {"20", "Motivo 20"},
    {"21", "Motivo 21"},
    {"23", "Motivo 23"},
    {"41", "Motivo 41"},
    {"42", "Motivo 42"},
    {"43", "Motivo 43"},
    {"53", "Motivo 53"},
    {"54", "Motivo 54"},
    {"55", "Motivo 55"},
    {"56", "Motivo 56"},
    {"57", "Motivo 57"},
    {"60", "Motivo 60"},
    {"61", "Motivo 61"},
    {"66", "Motivo 66"},
    {"67", "Motivo 67"},
    {"72", "Motivo 72"},
    {"73", "Motivo 73"},
    {"74", "Motivo 74"},
    {"75", "Motivo 75"},
    {"76", "Motivo 76"},
    {"81", "Motivo 81"},
    {"87", "ALTERAÇÃO BLOQUEADA – TÍTULO COM RATEIO DE CRÉDITO"},
};

// "Retorno Baixa Rejeitada"
constexpr TRADuTipoOcorrencia kTiposBaixaRejeitadaItau[] = {toRetornoBaixaRejeitada};
constexpr TMotivoCNAB kMotivosBaixaRejeitadaItau[] = {
    {"01", "CARTEIRA/Nº NÚMERO NÃO NUMÉRICO"},
    {"04", "Motivo 04"},
    {"05", "Motivo 05"},
    {"06", "Motivo 06"},
    {"07", "Motivo 07"},
    {"08", "Motivo 08"},
    {"10", "Motivo 10"},
    {"11", "PAGO ATRAVÉS DO SISPAG POR CRÉDITO EM C/C E NÃO BAIXADO"},
};

// "Retorno Cheque Devolvido"
constexpr TRADuTipoOcorrencia kTiposChequeDevolvidoItau[] = {toRetornoChequeDevolvido};
constexpr TMotivoCNAB kMotivosChequeDevolvidoItau[] = {
    {"11", "CHEQUE SEM FUNDOS - PRIMEIRA APRESENTAÇÃO - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {"12", "Motivo 12"},
    {"13", "Motivo 13"},
    {"14", "Motivo 14"},
    {"20", "Motivo 20"},
    {"21", "Motivo 21"},
    {"22", "DIVERGÊNCIA OU INSUFICIÊNCIA DE ASSINATURAb - PASSÍVEL DE REAPRESENTAÇÃO: SIM"},
    {"23", "Motivo 23"},
    {"24", "Motivo 24"},
    {"25", "Motivo 25"},
    {"28", "Motivo 28"},
    {"29", "Motivo 29"},
    {"30", "Motivo 30"},
    {"31", "Motivo 31"},
    {"32", "Motivo 32"},
    {"33", "Motivo 33"},
    {"34", "Motivo 34"},
    {"35", "Motivo 35"},
    {"36", "Motivo 36"},
    {"40", "Motivo 40"},
    {"41", "Motivo 41"},
    {"42", "Motivo 42"},
    {"43", "Motivo 43"},
    {"44", "Motivo 44"},
    {"45", "Motivo 45"},
    {"48", "Motivo 48"},
    {"49", "Motivo 49"},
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
    {"04", "Motivo 04"},
    {"05", "Motivo 05"},
    {"07", "Motivo 07"},
    {"08", "Motivo 08"},
    {"09", "Motivo 09"},
    {"10", "Motivo 10"},
    {"11", "Motivo 11"},
    {"12", "Motivo 12"},
    {"13", "Motivo 13"},
    {"14", "Motivo 14"},
    {"15", "Motivo 15"},
    {"18", "Motivo 18"},
    {"19", "Motivo 19"},
    {"21", "Motivo 21"},
    {"22", "Motivo 22"},
    {"26", "Motivo 26"},
    {"27", "Motivo 27"},
    {"29", "Motivo 29"},
    {"30", "Motivo 30"},
    {"31", "Motivo 31"},
    {"35", "Motivo 35"},
    {"36", "Motivo 36"},
    {"37", "Motivo 37"},
    {"42", "Motivo 42"},
    {"52", "Motivo 52"},
    {"53", "Motivo 53"},
    {"54", "Motivo 54"},
    {"55", "Motivo 55"},
    {"56", "Motivo 56"},
    {"57", "Motivo 57"},
    {"60", "Motivo 60"},
    {"61", "Motivo 61"},
    {"62", "Motivo 62"},
    {"63", "Motivo 63"},
    {"64", "Motivo 64"},
    {"65", "Motivo 65"},
    {"66", "Motivo 66"},
    {"67", "Motivo 67"},
    {"68", "Motivo 68"},
    {"69", "Motivo 69"},
    {"70", "Motivo 70"},
    {"78", "Motivo 78"},
    {"80", "Motivo 80"},
    {"81", "Motivo 81"},
    {"82", "Motivo 82"},
    {"83", "Motivo 83"},
    {"84", "Motivo 84"},
    {"85", "Motivo 85"},
    {"86", "Motivo 86"},
    {"87", "Motivo 87"},
    {"90", "Motivo 90"},
    {"91", "Motivo 91"},
    {"92", "DAC -DAC AGÊNCIA/CONTA/CARTEIRA/NOSSO NÚMERO INVÁLIDO"},
    {"93", "Motivo 93"},
    {"94", "ESTADO -SIGLA ESTADA INCOMPATÍVEL COM CEP DO SACADO"},
    {"95", "Motivo 95"},
    {"96", "Motivo 96"},
    {"97", "Motivo 97"},
    {"98", "Motivo 98"},
    {"99", "Motivo 99"},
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
    {"03", "Motivo 03"},
    {"06", "Motivo 06"},
    {"09", "Motivo 09"},
    {"10", "Motivo 10"},
    {"11", "Motivo 11"},
    {"14", "Motivo 14"},
    {"15", "Motivo 15"},
    {"19", "Motivo 19"},
    {"20", "Motivo 20"},
    {"21", "Motivo 21"},
    {"22", "Motivo 22"},
    {"23", "Motivo 23"},
    {"24", "Motivo 24"},
    {"25", "Motivo 25"},
    {"26", "Motivo 26"},
    {"27", "Motivo 27"},
    {"28", "Motivo 28"},
    {"29", "VALOR LÍQUIDO + VALOR DO ABATIMENTO DIFERENTE DO VALOR DO TÍTULO REGISTRADO, OU VALORDO "
           "ABATIMENTO MAIOR QUE 90% DO VALOR DO TÍTULO"},
    {"30", "Motivo 30"},
    {"31", "Motivo 31"},
    {"32", "Motivo 32"},
    {"33", "Motivo 33"},
    {"34", "Motivo 34"},
    {"35", "Motivo 35"},
    {"36", "Motivo 36"},
    {"37", "Motivo 37"},
    {"38", "Motivo 38"},
    {"40", "Motivo 40"},
    {"41", "Motivo 41"},
    {"42", "Motivo 42"},
    {"43", "Motivo 43"},
    {"45", "Motivo 45"},
    {"47", "Motivo 47"},
    {"48", "Motivo 48"},
    {"49", "Motivo 49"},
    {"50", "Motivo 50"},
    {"51", "INSTRUÇÃO NÃO PERMITIDA – TÍTULO COM NEGATIVAÇÃO EXPRESSA AGENDADA"},
};

// "Retorno Registro Confirmado"
constexpr TRADuTipoOcorrencia kTiposRegistroConfirmadoItau[] = {toRetornoRegistroConfirmado};
constexpr TMotivoCNAB kMotivosRegistroConfirmadoItau[] = {
    {"01", "CEP SEM ATENDIMENTO DE PROTESTO NO MOMENTO"},
    {"02", "Motivo 02"},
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
