/*
 * Keeps the reading differences between NFS-e providers as constant rows and finds the row for a
 * given provider. A reader passes its provider to the lookup and gets back a reference to one row,
 * whose fields then steer how dates, item codes, links and optional blocks are read. A provider
 * that needs nothing special has no row here and shares one default row. The data is fixed at
 * compile time and nothing in it changes at run time.
 */
#include "nfsenfser_linhas.h"

#include <algorithm>
#include <iterator>

namespace {

using enum TFormaItemNFSe;
using DataLeitorNFSe = TFormaDataNFSe;
using DataRpsLeitorNFSe = TFormaDataRpsNFSe;
using CompetenciaLeitorNFSe = TFormaCompetenciaNFSe;

// A row names just the fields that depart from the defaults in the struct, and designated
// initialisers must follow the order in which the struct declares them. Keep one row per provider:
// the search stops at the first match, so a second row for the same provider would have no effect.
constexpr TLinhaLeitorNFSe kLinhasLeitorNFSe[] = {
    {.provedor = proISSNet, .semNfseSubstituida = true, .municipioPrestacaoServico = true},
    {.provedor = proWebISS, .aliquotaCentesimos = true},
    {.provedor = proAbaco, .formaItem = Numero, .aliquotaCentesimos = true},
    {.provedor = proBetha, .cancelamentoComData = true, .condicaoPagamento = true},
    {.provedor = proISSIntel, .cancelamentoComData = true},
    {.provedor = proThema, .aliquotaCentesimos = true},
    {.provedor = proRJ, .formaItem = QuatroDigitos, .aliquotaCentesimos = true},
    {.provedor = proPublica, .tagLink = u"LinkVisualizacaoNfse", .aliquotaCentesimos = true},
    {.provedor = proBHISS, .formaItem = SemZeroPonto, .aliquotaCentesimos = true},
    {.provedor = proFreire, .dataEmissao = DataLeitorNFSe::SoData},
    {.provedor = proSpeedGov, .dataEmissao = DataLeitorNFSe::SoData},
    {.provedor = proVitoria, .dataEmissao = DataLeitorNFSe::SoData, .incentivoFiscal = true},
    {.provedor = ProTecnos, .tagLink = u"LinkNota", .competencia = CompetenciaLeitorNFSe::DataHora, .formaItem = SemZeroPonto},
    {.provedor = proEL, .aliquotaCentesimos = true},
    {.provedor = proSisPMJP, .formaItem = QuatroDigitos},
    {.provedor = proDBSeller, .dataEmissao = DataLeitorNFSe::SoData},
    {.provedor = proNFSeBrasil, .dataEmissao = DataLeitorNFSe::DiaMesAno, .dataRps = DataRpsLeitorNFSe::DiaMesAno, .numeroRpsNoBloco = true},
    {.provedor = proGoverna, .retornoConsultaRps = true},
    {.provedor = proABase, .statusDoDocumento = true},
    {.provedor = proVersaTecnologia, .dhRecebimento = true},
    {.provedor = proFriburgo, .dataEmissao = DataLeitorNFSe::SoData},
    {.provedor = proSigep, .tagLink = u"UrlNfse"},
    {.provedor = proELv2, .dataEmissao = DataLeitorNFSe::PeloTexto},
    {.provedor = proTcheInfov2, .dataEmissao = DataLeitorNFSe::SoData},
    {.provedor = proSigCorp,
     .tagLink = u"LinkNota",
     .dataEmissao = DataLeitorNFSe::PeloTexto,
     .dataRps = DataRpsLeitorNFSe::DataCurta,
     .cancelamentoDiaMesAno = true},
    {.provedor = proElotech, .dataEmissao = DataLeitorNFSe::SoData},
    {.provedor = proSilTecnologia, .dataEmissao = DataLeitorNFSe::DiaMesAno},
    {.provedor = proSimplISSv2, .competencia = CompetenciaLeitorNFSe::Data},
    {.provedor = proMegaSoft, .itemDaTributacao = true, .valoresNfse = true},
    {.provedor = proAdm, .dataEmissao = DataLeitorNFSe::AnoMesDiaComTraco},
};

constexpr TLinhaLeitorNFSe kLinhaLeitorPadrao{};

} // namespace

const TLinhaLeitorNFSe &LinhaLeitorNFSe(TnfseProvedor provedor)
{
    const auto it = std::find_if(std::begin(kLinhasLeitorNFSe), std::end(kLinhasLeitorNFSe),
                                 [provedor](const TLinhaLeitorNFSe &l) { return l.provedor == provedor; });
    // Both results refer to constants that live as long as the program, so a caller may keep the
    // reference. The default row's provedor stays proNenhum, so it does not tell which provider
    // was asked for.
    return it == std::end(kLinhasLeitorNFSe) ? kLinhaLeitorPadrao : *it;
}
