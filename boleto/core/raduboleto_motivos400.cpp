#include "raduboleto_motivos400.h"

#include "radubancobradesco.h"
#include "raduboleto_comandos.h"

#include "platform/rtl/strutils.h"

namespace {

// Reason texts by occurrence type, exactly as the banks give them: most begin
// with their code, some do not, one has "=" for "-". The comment over each
// group is the CNAB 400 occurrence code the Bic layout reads as its type.
// Bic code 30
constexpr TRADuTipoOcorrencia kTipoRetornoAlteracaoOutrosDadosRejeitadaM400[] = {
    toRetornoAlteracaoOutrosDadosRejeitada};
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

// Bic code 27
constexpr TRADuTipoOcorrencia kTipoRetornoBaixaRejeitadaM400[] = {toRetornoBaixaRejeitada};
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

// Bic code 35
constexpr TRADuTipoOcorrencia kTipoRetornoDesagendamentoDebitoAutomaticoM400[] = {
    toRetornoDesagendamentoDebitoAutomatico};
constexpr TMotivoCNAB kMotivosRetornoDesagendamentoDebitoAutomaticoM400[] = {
    {"81", "81-Tentativas esgotadas, baixado"},
    {"82", "82-Tentativas esgotadas, pendente"},
    {"83", "83-Cancelado pelo Sacado e Mantido Pendente, conforme negociação"},
    {"84", "84-Cancelado pelo sacado e baixado, conforme negociação"},
};

// Bic code 29
constexpr TRADuTipoOcorrencia kTipoRetornoOcorrenciasDoSacadoM400[] = {toRetornoOcorrenciasDoSacado};
constexpr TMotivoCNAB kMotivosRetornoOcorrenciasDoSacadoM400[] = {
    {"78", "78-Sacado alega que faturamento e indevido"},
    {"116", "116-Sacado aceita/reconhece o faturamento"},
};

// Bic code 02
constexpr TRADuTipoOcorrencia kTipoRetornoRegistroConfirmadoM400[] = {toRetornoRegistroConfirmado};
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

constexpr TRADuTipoOcorrencia kTipoDebitoTarifasM400B[] = {toRetornoDebitoTarifas};
constexpr TRADuTipoOcorrencia kTipoBaixadoInstAgenciaM400B[] = {toRetornoBaixadoInstAgencia};
constexpr TRADuTipoOcorrencia kTipoBaixadoViaArquivoM400B[] = {toRetornoBaixadoViaArquivo};
constexpr TRADuTipoOcorrencia kTipoEntradaRejeitaCEPIrregularM400B[] = {toRetornoEntradaRejeitaCEPIrregular};
constexpr TRADuTipoOcorrencia kTipoLiquidadoM400B[] = {toRetornoLiquidado};
constexpr TRADuTipoOcorrencia kTipoLiquidadoAposBaixaOuNaoRegistroM400B[] = {
    toRetornoLiquidadoAposBaixaOuNaoRegistro};
constexpr TRADuTipoOcorrencia kTipoLiquidadoEmCartorioM400B[] = {toRetornoLiquidadoEmCartorio};

// The groups the Bradesco layout words the same way, row for row, are read
// from its table.
std::span<const TMotivoCNAB> motivosBradescoM400(TRADuTipoOcorrencia tipo)
{
    for (const TGrupoMotivosCNAB &g : radubancobradesco::TabelasCodigos().Motivos)
        for (const TRADuTipoOcorrencia t : g.Tipos)
            if (t == tipo)
                return g.Motivos;
    return {};
}

std::span<const TGrupoMotivosCNAB> motivos400Compartilhados()
{
    static const TGrupoMotivosCNAB grupos[] = {
        {kTipoRetornoAlteracaoOutrosDadosRejeitadaM400, kMotivosRetornoAlteracaoOutrosDadosRejeitadaM400},
        {kTipoBaixadoInstAgenciaM400B, motivosBradescoM400(toRetornoBaixadoInstAgencia)}, // Bic code 10
        {kTipoBaixadoViaArquivoM400B, motivosBradescoM400(toRetornoBaixadoViaArquivo)},   // Bic code 09
        {kTipoRetornoBaixaRejeitadaM400, kMotivosRetornoBaixaRejeitadaM400},
        {kTipoRetornoComandoRecusadoM400, kMotivosRetornoComandoRecusadoM400},
        {kTipoDebitoTarifasM400B, motivosBradescoM400(toRetornoDebitoTarifas)}, // Bic code 28
        {kTipoRetornoDesagendamentoDebitoAutomaticoM400, kMotivosRetornoDesagendamentoDebitoAutomaticoM400},
        {kTipoEntradaRejeitaCEPIrregularM400B,
         motivosBradescoM400(toRetornoEntradaRejeitaCEPIrregular)},     // Bic code 24
        {kTipoLiquidadoM400B, motivosBradescoM400(toRetornoLiquidado)}, // Bic code 06
        {kTipoLiquidadoAposBaixaOuNaoRegistroM400B,
         motivosBradescoM400(toRetornoLiquidadoAposBaixaOuNaoRegistro)},                    // Bic code 17
        {kTipoLiquidadoEmCartorioM400B, motivosBradescoM400(toRetornoLiquidadoEmCartorio)}, // Bic code 15
        {kTipoRetornoOcorrenciasDoSacadoM400, kMotivosRetornoOcorrenciasDoSacadoM400},
        {kTipoRetornoRegistroConfirmadoM400, kMotivosRetornoRegistroConfirmadoM400},
        {kTipoRetornoRegistroRecusadoM400, kMotivosRetornoRegistroRecusadoM400},
    };
    return grupos;
}

} // namespace

namespace cnab400 {

QString MotivoRejeicao(TRADuTipoOcorrencia tipo, int codigo)
{
    return cnab::MotivoDoCodigo(motivos400Compartilhados(), c400, tipo, codigo,
                                QStringLiteral("%1 - Outros Motivos"), 2);
}

std::span<const TGrupoMotivosCNAB> GruposMotivos()
{
    return motivos400Compartilhados();
}

TRADuTipoOcorrencia ComandoParaTipoRemessa(int codigo)
{
    return cnab::TipoDoComando(cnab::kComandosModelo400, codigo);
}

QString TipoRemessaParaComando(TRADuTipoOcorrencia tipo)
{
    return cnab::ComandoDoTipo(cnab::kComandosModelo400, tipo);
}

QString CodigoEspecie(const QString &especie)
{
    return cnab::CodigoDaEspecie(cnab::kEspeciesModelo400, rtl::Trim(especie), especie);
}

} // namespace cnab400
