#include "raduboleto_motivos400.h"

#include "radubancobradesco.h"
#include "raduboleto_comandos.h"

#include "platform/rtl/strutils.h"

#include <cstring>
#include <vector>

namespace {

// Reason texts by occurrence type, exactly as the banks give them: most begin
// with their code, some do not, one has "=" for "-". The comment over each
// group is the CNAB 400 occurrence code the Bic layout reads as its type.
// A "kTextos" group is Bradesco's, code for code, but for the rows it lists,
// which the model words its own way ("Sacado" for "Pagador").
// Bic code 30
constexpr TRADuTipoOcorrencia kTipoRetornoAlteracaoOutrosDadosRejeitadaM400[] = {
    toRetornoAlteracaoOutrosDadosRejeitada};
constexpr TMotivoCNAB kTextosRetornoAlteracaoOutrosDadosRejeitadaM400[] = {
    {"46", "46-Tipo/número de inscrição do sacado inválidos"},
    {"53", "53-Tipo/Número de inscrição do sacador/avalista inválidos"},
    {"54", "54-Sacador/avalista não informado"},
    {"88", "88-E-mail Sacado não lido no prazo 5 dias"},
    {"91", "91-E-mail sacado não recebido"},
};

// Bic code 27
constexpr TRADuTipoOcorrencia kTipoRetornoBaixaRejeitadaM400[] = {toRetornoBaixaRejeitada};
constexpr TMotivoCNAB kTextosRetornoBaixaRejeitadaM400[] = {
    {"15", "15-Carteira\\Agencia\\Conta\\NossoNumero invalidos"},
};

// Bic code 32
constexpr TRADuTipoOcorrencia kTipoRetornoComandoRecusadoM400[] = {toRetornoComandoRecusado};
constexpr TMotivoCNAB kTextosRetornoComandoRecusadoM400[] = {
    {"45", "45-Nome do Sacado não informado"},
    {"46", "46-Tipo/número de inscrição do Sacado inválidos"},
    {"47", "47-Endereço do Sacado não informado"},
    {"53", "53-Tipo de inscrição do sacador avalista inválidos"},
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
constexpr TMotivoCNAB kTextosRetornoRegistroRecusadoM400[] = {
    {"46", "Tipo/numero inscricao sacado invalido"},
    {"47", "Endereco sacado nao informado"},
    {"69", "Debito nao agendado - Sacado nao consta no cadastro de autorizante"},
    {"70", "Debito nao agendado - Cedente nao autorizado pelo sacado"},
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

// Bradesco's group of the type with the rows of `proprios` in place of its
// own of the same code: the same codes in the same order.
std::vector<TMotivoCNAB> comTextosProprios(TRADuTipoOcorrencia tipo, std::span<const TMotivoCNAB> proprios)
{
    std::vector<TMotivoCNAB> linhas;
    for (const TMotivoCNAB &m : motivosBradescoM400(tipo)) {
        linhas.push_back(m);
        for (const TMotivoCNAB &p : proprios)
            if (std::strcmp(p.Codigo, m.Codigo) == 0)
                linhas.back() = p;
    }
    return linhas;
}

std::span<const TGrupoMotivosCNAB> motivos400Compartilhados()
{
    static const std::vector<TMotivoCNAB> alteracaoRejeitada = comTextosProprios(
        toRetornoAlteracaoOutrosDadosRejeitada, kTextosRetornoAlteracaoOutrosDadosRejeitadaM400);
    static const std::vector<TMotivoCNAB> baixaRejeitada =
        comTextosProprios(toRetornoBaixaRejeitada, kTextosRetornoBaixaRejeitadaM400);
    static const std::vector<TMotivoCNAB> comandoRecusado =
        comTextosProprios(toRetornoComandoRecusado, kTextosRetornoComandoRecusadoM400);
    static const std::vector<TMotivoCNAB> registroRecusado =
        comTextosProprios(toRetornoRegistroRecusado, kTextosRetornoRegistroRecusadoM400);
    static const TGrupoMotivosCNAB grupos[] = {
        {kTipoRetornoAlteracaoOutrosDadosRejeitadaM400, alteracaoRejeitada},
        {kTipoBaixadoInstAgenciaM400B, motivosBradescoM400(toRetornoBaixadoInstAgencia)}, // Bic code 10
        {kTipoBaixadoViaArquivoM400B, motivosBradescoM400(toRetornoBaixadoViaArquivo)},   // Bic code 09
        {kTipoRetornoBaixaRejeitadaM400, baixaRejeitada},
        {kTipoRetornoComandoRecusadoM400, comandoRecusado},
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
        {kTipoRetornoRegistroRecusadoM400, registroRecusado},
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

QString TRADuBancoModelo400::CodMotivoRejeicaoToDescricao(TRADuTipoOcorrencia TipoOcorrencia,
                                                          int CodMotivo) const
{
    return cnab400::MotivoRejeicao(TipoOcorrencia, CodMotivo);
}

TRADuTipoOcorrencia TRADuBancoModelo400::CodOcorrenciaToTipoRemessa(int CodOcorrencia) const
{
    return cnab400::ComandoParaTipoRemessa(CodOcorrencia);
}
