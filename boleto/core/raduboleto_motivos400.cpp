#include "raduboleto_motivos400.h"

#include "radubancobradesco.h"
#include "raduboleto_comandos.h"

#include "platform/rtl/strutils.h"

#include <cstring>
#include <vector>

namespace {

// Reason texts by occurrence type, in the model's text file
// (data/modelo400.tsv) exactly as the banks give them: most begin with their
// code, some do not, one has "=" for "-". The comment over each
// group is the CNAB 400 occurrence code the Bic layout reads as its type.
// A "kTextos" group is Bradesco's, code for code, but for the rows it lists,
// which the model words its own way ("Sacado" for "Pagador").
// Bic code 30
constexpr TRADuTipoOcorrencia kTipoRetornoAlteracaoOutrosDadosRejeitadaM400[] = {
    toRetornoAlteracaoOutrosDadosRejeitada};
constexpr TTabelaTextos kTextosRetornoAlteracaoOutrosDadosRejeitadaM400{"modelo400", "TextosRetornoAlteracaoOutrosDadosRejeitada"};

// Bic code 27
constexpr TRADuTipoOcorrencia kTipoRetornoBaixaRejeitadaM400[] = {toRetornoBaixaRejeitada};
constexpr TTabelaTextos kTextosRetornoBaixaRejeitadaM400{"modelo400", "TextosRetornoBaixaRejeitada"};

// Bic code 32
constexpr TRADuTipoOcorrencia kTipoRetornoComandoRecusadoM400[] = {toRetornoComandoRecusado};
constexpr TTabelaTextos kTextosRetornoComandoRecusadoM400{"modelo400", "TextosRetornoComandoRecusado"};

// Bic code 35
constexpr TRADuTipoOcorrencia kTipoRetornoDesagendamentoDebitoAutomaticoM400[] = {
    toRetornoDesagendamentoDebitoAutomatico};

// Bic code 29
constexpr TRADuTipoOcorrencia kTipoRetornoOcorrenciasDoSacadoM400[] = {toRetornoOcorrenciasDoSacado};

// Bic code 02
constexpr TRADuTipoOcorrencia kTipoRetornoRegistroConfirmadoM400[] = {toRetornoRegistroConfirmado};

// Bic code 03
constexpr TRADuTipoOcorrencia kTipoRetornoRegistroRecusadoM400[] = {toRetornoRegistroRecusado};
constexpr TTabelaTextos kTextosRetornoRegistroRecusadoM400{"modelo400", "TextosRetornoRegistroRecusado"};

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
std::vector<TMotivoCNAB> comTextosProprios(TRADuTipoOcorrencia tipo, const TListaMotivos &proprios)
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
        {kTipoRetornoDesagendamentoDebitoAutomaticoM400,
         TTabelaTextos{"modelo400", "MotivosRetornoDesagendamentoDebitoAutomatico"}},
        {kTipoEntradaRejeitaCEPIrregularM400B,
         motivosBradescoM400(toRetornoEntradaRejeitaCEPIrregular)},     // Bic code 24
        {kTipoLiquidadoM400B, motivosBradescoM400(toRetornoLiquidado)}, // Bic code 06
        {kTipoLiquidadoAposBaixaOuNaoRegistroM400B,
         motivosBradescoM400(toRetornoLiquidadoAposBaixaOuNaoRegistro)},                    // Bic code 17
        {kTipoLiquidadoEmCartorioM400B, motivosBradescoM400(toRetornoLiquidadoEmCartorio)}, // Bic code 15
        {kTipoRetornoOcorrenciasDoSacadoM400,
         TTabelaTextos{"modelo400", "MotivosRetornoOcorrenciasDoSacado"}},
        {kTipoRetornoRegistroConfirmadoM400, TTabelaTextos{"modelo400", "MotivosRetornoRegistroConfirmado"}},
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
