/*
 * Writes one RPS as XML in the ABRASF 2.x layout, driven by a table of provider rows worked out at
 * compile time. GerarXml picks the row for the provider, municipality and data version, stores it
 * in m_linha and builds the RPS identifier in the invoice. After that the group methods run in the
 * order of the document and read both, so they depend on GerarXml having gone first. The row
 * decides tag names, attributes and occurrences, while the numeric layout version overrides it in
 * a few places. Text goes out through the shared Gerador, whose options are put back when the
 * generation ends.
 */
#include "nfsenfsew_abrasfv2.h"

#include "dfeauxiliar.h"
#include "dfeleitor.h"
#include "dfenfecomum.h"
#include "exceptions.h"
#include "formatting.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"

#include <array>
#include <initializer_list>

namespace nfsenfsew_abrasfv2 {

namespace {


// The position in this list is the index of the provider's row in the table, so the list also
// fixes the order in which Linhas returns them. A provider named in a variation below but absent
// here gets no row, and the change meant for it then has no effect and raises no error.
constexpr TnfseProvedor kProvedoresABRASFv2[] = {
    proWebISSv2,   profintelISS,       proDigifred,     proSaatri,          proGoiania,     proISSDigital,
    proISSe,       pro4R,              proGovDigital,   proFiorilli,        proCoplan,      proProdata,
    proVirtual,    proPVH,             proLink3,        proVitoria,         proMitra,       ProTecnos,
    proSisPMJP,    proSystemPro,       proABRASFv2,     proEReceita,        proNEAInformatica,
    proNotaInteligente, proPronimv2,   proABase,        proVersaTecnologia, proSiam,        proBethav2,
    proActconv2,   proFriburgo,        proSmarAPDABRASF, proActconv201,     proActconv202,  proActconv204,
    proSigep,      proSafeWeb,         proSH3,          proSIAPNet,         proBelford,     proISSJoinville,
    proAsten,      proELv2,            proTiplanv2,     proGiss,            proDeISS,       proTcheInfov2,
    proDataSmart,  proDesenvolve,      proCenti,        proRLZ,             proSigCorp,     proElotech,
    proiiBrasilv2, proSimplISSv2,      proMegaSoft,     proModernizacaoPublica, proFuturize, proAEG,
    proSiapSistemas, proDSFv2,         proAdm,          proSmarAPDv23,      proAbacov2,
};
// The boundary between the two parts of the table: indexes below it hold the provider rows,
// indexes from it on hold the exceptions. With the 64 providers above and 10 exceptions the table
// has 74 rows, 0 to 63 and 64 to 73. LinhaABRASFv2 relies on this split to search the two parts
// separately.
constexpr std::size_t kQuantidadeProvedores = std::size(kProvedoresABRASFv2);
// Rows of a municipality or a data version, after the provider rows.
constexpr std::size_t kQuantidadeExcecoes = 10;

using TTabelaABRASFv2 = std::array<TLinhaABRASFv2, kQuantidadeProvedores + kQuantidadeExcecoes>;

// Applies one change to the row of each listed provider. Calls run in the order they are written,
// so when two of them set the same field for the same provider the later one wins, and a change
// that reads another field needs that field set by an earlier call.
template <typename F>
constexpr void paraLinhaV2(TTabelaABRASFv2 &t, std::initializer_list<TnfseProvedor> provedores, F mudar)
{
    // The loop covers the whole table, including the places kept for exceptions. Those hold no
    // provider while the variations run, and the test against proNenhum keeps them out. Once an
    // exception row is filled in it carries its provider, so a variation applied after that point
    // would change it as well and could undo what makes it an exception.
    for (TLinhaABRASFv2 &l : t)
        for (TnfseProvedor p : provedores)
            if (l.provedor == p && l.provedor != proNenhum)
                mudar(l);
}

// Appends a row that starts as a full copy of the provider's row and differs only in what the
// callback changes. The municipality and version arrive as views, not copies of the text, so they
// must refer to text that outlives the table, as the literals passed below do.
template <typename F>
constexpr void excecaoLinhaV2(TTabelaABRASFv2 &t, std::size_t &livre, TnfseProvedor provedor, QStringView municipio,
                       QStringView versao, F mudar)
{
    // Only the provider part is searched, so an exception is derived from the general row and not
    // from another exception. When the provider has no row nothing is appended and livre stays
    // where it was, which the count check at the end of the table turns into a build error.
    for (std::size_t i = 0; i < kQuantidadeProvedores; ++i)
        if (t[i].provedor == provedor) {
            // The copy is taken at this moment, so the provider's variations must be complete by
            // now. For example, the proiiBrasilv2 exception inherits its room list, its
            // TomadorServico group and its omitted indicators from here, and then changes just two
            // fields.
            TLinhaABRASFv2 l = t[i];
            // An empty municipality or version acts as a wildcard in the lookup. The row for
            // proActconv2 with version 2.01 therefore serves all municipalities, and the row for
            // profintelISS in 3136702 serves all versions.
            l.municipio = municipio;
            l.versaoDados = versao;
            mudar(l);
            // livre is the next free index and is shared by the successive calls through the
            // reference. Being evaluated as a constant, a write past the end of the array is
            // refused by the compiler, so adding an exception also means raising
            // kQuantidadeExcecoes.
            t[livre++] = l;
        }
}

// Each statement below is one variation point of the layout with the
// providers that differ in it; a provider not named keeps the plain form.
constexpr TTabelaABRASFv2 kLinhasABRASFv2 = [] {
    // Every row starts from the defaults of TLinhaABRASFv2, so changing a default in the type
    // changes each provider that is not named in the matching variation below.
    TTabelaABRASFv2 t{};
    for (std::size_t i = 0; i < kQuantidadeProvedores; ++i)
        t[i].provedor = kProvedoresABRASFv2[i];

    // Frame
    paraLinhaV2(t,
         {proDigifred, proSaatri, proGoiania, proISSDigital, pro4R, proGovDigital, proFiorilli, proCoplan, proProdata,
          proVirtual, proPVH, proLink3, proVitoria, ProTecnos, proSisPMJP, proSystemPro, proNEAInformatica,
          proNotaInteligente, proABase, proSH3, proSIAPNet, proAdm},
         [](TLinhaABRASFv2 &l) { l.defTiposServicoEnviar = true; });
    // These providers get a bare Rps root: GerarXml still works out AtributoNS for them but leaves
    // it off the root tag.
    paraLinhaV2(t, {proNotaInteligente, proPronimv2, proTiplanv2, proElotech, proiiBrasilv2},
         [](TLinhaABRASFv2 &l) { l.raizSemAtributos = true; });
    paraLinhaV2(t, {proISSDigital}, [](TLinhaABRASFv2 &l) { l.raizIdDoLote = true; });
    paraLinhaV2(t, {proPronimv2}, [](TLinhaABRASFv2 &l) { l.suprimirDecimais = true; });
    // The identifier lists from here to the bare "rps" and number form name each provider once at
    // most, so their order among themselves does not matter. Keep it so when moving a provider:
    // take it out of the old list as well, or the later call silently decides.
    paraLinhaV2(t, {proDigifred, proISSe, proFiorilli, proPVH, proMitra, proSisPMJP, proNEAInformatica},
         [](TLinhaABRASFv2 &l) { l.formaId = TFormaIdV2::rpsNumeroSerie; });
    paraLinhaV2(t, {proSaatri}, [](TLinhaABRASFv2 &l) { l.formaId = TFormaIdV2::RPSNumeroSerieTipo; });
    paraLinhaV2(t, {proISSDigital}, [](TLinhaABRASFv2 &l) { l.formaId = TFormaIdV2::CnpjInscricaoLoteNumero; });
    paraLinhaV2(t, {proGovDigital, proABase, proSiam}, [](TLinhaABRASFv2 &l) { l.formaId = TFormaIdV2::RpsNumero; });
    paraLinhaV2(t, {proVirtual, proPronimv2, proSigep}, [](TLinhaABRASFv2 &l) { l.formaId = TFormaIdV2::Vazio; });
    paraLinhaV2(t, {ProTecnos}, [](TLinhaABRASFv2 &l) { l.formaId = TFormaIdV2::UmCnpjNumero16; });
    paraLinhaV2(t, {proNotaInteligente}, [](TLinhaABRASFv2 &l) { l.formaId = TFormaIdV2::Numero; });
    paraLinhaV2(t, {proBethav2, proSIAPNet, proMegaSoft}, [](TLinhaABRASFv2 &l) { l.formaId = TFormaIdV2::rpsNumero; });
    paraLinhaV2(t, {ProTecnos}, [](TLinhaABRASFv2 &l) { l.gruposTc = true; });
    // Concerns the attribute of InfDeclaracaoPrestacaoServico, not that of the inner Rps, which
    // has its own field further down. The two are chosen together for a provider, since both may
    // carry a value derived from the same InfID.ID.
    paraLinhaV2(t,
         {proWebISSv2, proDigifred, proISSe, proGovDigital, proFiorilli, proCoplan, proPVH, proVitoria, proMitra,
          proSisPMJP, proSystemPro, proEReceita, proNEAInformatica, proNotaInteligente, proABase, proBethav2,
          proActconv204, proSIAPNet, proBelford, proISSJoinville, proDesenvolve, proMegaSoft, proModernizacaoPublica,
          proSiapSistemas, proAbacov2, proiiBrasilv2},
         [](TLinhaABRASFv2 &l) { l.atributosDeclaracao = TAtributosDeclaracao::Id; });
    paraLinhaV2(t, {proDeISS, proRLZ, proSigCorp, proSimplISSv2}, [](TLinhaABRASFv2 &l) { l.atributosDeclaracao = TAtributosDeclaracao::dec; });
    paraLinhaV2(t, {proISSDigital, ProTecnos}, [](TLinhaABRASFv2 &l) { l.atributosDeclaracao = TAtributosDeclaracao::IdNameSpace; });
    // Here the declaration is identified by the provider's CNPJ, and the same two providers write
    // InfID.ID on the inner Rps. The two attributes thus keep different values inside one
    // document.
    paraLinhaV2(t, {proSaatri, proSiam}, [](TLinhaABRASFv2 &l) { l.atributosDeclaracao = TAtributosDeclaracao::DeclaracaoCnpj; });
    paraLinhaV2(t, {proVirtual}, [](TLinhaABRASFv2 &l) { l.atributosDeclaracao = TAtributosDeclaracao::IdVazio; });
    paraLinhaV2(t, {proSmarAPDABRASF, proSmarAPDv23}, [](TLinhaABRASFv2 &l) { l.atributosDeclaracao = TAtributosDeclaracao::declaracao; });
    paraLinhaV2(t, {proTiplanv2}, [](TLinhaABRASFv2 &l) { l.atributosDeclaracao = TAtributosDeclaracao::NameSpaceId; });
    paraLinhaV2(t, {proSiapSistemas}, [](TLinhaABRASFv2 &l) { l.elementoId = true; });
    paraLinhaV2(t,
         {proDigifred, proISSe, proGovDigital, proFiorilli, proCoplan, proPVH, proVitoria, proMitra, ProTecnos,
          proSisPMJP, proSystemPro, proEReceita, proNEAInformatica, proNotaInteligente, proPronimv2, proABase,
          proBethav2, proSigep, proSIAPNet, proTiplanv2, proDesenvolve, proCenti, proElotech, proMegaSoft,
          proSiapSistemas, proAbacov2},
         [](TLinhaABRASFv2 &l) { l.atributosRps = TAtributosRps::Nenhum; });
    paraLinhaV2(t, {proISSDigital}, [](TLinhaABRASFv2 &l) { l.atributosRps = TAtributosRps::LoteNumero; });
    paraLinhaV2(t, {proSaatri, proSiam}, [](TLinhaABRASFv2 &l) { l.atributosRps = TAtributosRps::Id; });
    paraLinhaV2(t, {proVirtual}, [](TLinhaABRASFv2 &l) { l.atributosRps = TAtributosRps::Vazio; });
    paraLinhaV2(t, {proSigep}, [](TLinhaABRASFv2 &l) { l.identificacao = TIdentificacao::TipoR1; });
    paraLinhaV2(t, {proMegaSoft}, [](TLinhaABRASFv2 &l) { l.identificacao = TIdentificacao::SoNumero; });
    paraLinhaV2(t,
         {proDigifred, proGoiania, pro4R, proLink3, ProTecnos, proABRASFv2, proSigep, proSafeWeb, proCenti,
          proMegaSoft, proDSFv2},
         [](TLinhaABRASFv2 &l) { l.dataEmissaoHora = true; });
    paraLinhaV2(t, {profintelISS}, [](TLinhaABRASFv2 &l) {
        l.dataEmissaoHora = true;
        l.ocorrenciaDataEmissao = 0;
    });
    paraLinhaV2(t, {proActconv202}, [](TLinhaABRASFv2 &l) { l.ocorrenciaDataEmissao = 0; });
    paraLinhaV2(t, {proSigep}, [](TLinhaABRASFv2 &l) { l.status = TStatus::CO; });
    paraLinhaV2(t, {proMegaSoft}, [](TLinhaABRASFv2 &l) { l.status = TStatus::Omitido; });
    paraLinhaV2(t, {proISSDigital, proVirtual, proPVH, proMitra, proSisPMJP, proSystemPro, proEReceita, proNEAInformatica},
         [](TLinhaABRASFv2 &l) { l.competencia = TCompetencia::Texto10; });
    paraLinhaV2(t,
         {proWebISSv2,     proGovDigital, proNotaInteligente, proPronimv2,   proABase,     proVersaTecnologia,
          proBethav2,      proFriburgo,   proSmarAPDABRASF,   proActconv202, proActconv204, proSH3,
          proSIAPNet,      proBelford,    proISSJoinville,    proAsten,      proELv2,      proTiplanv2,
          proGiss,         proDeISS,      proTcheInfov2,      proDataSmart,  proDesenvolve, proRLZ,
          proSigCorp,      proElotech,    proiiBrasilv2,      proSimplISSv2, proModernizacaoPublica,
          proFuturize,     proSiapSistemas, proAdm,           proSmarAPDv23, proAbacov2},
         [](TLinhaABRASFv2 &l) { l.competencia = TCompetencia::Data; });
    paraLinhaV2(t, {proDigifred, ProTecnos, proCenti}, [](TLinhaABRASFv2 &l) { l.competencia = TCompetencia::DataHoraOpcional; });
    // Both fields have to be set to leave the tag out. The first governs an invoice that has a
    // competence text, the second one without it; with only the first changed, an empty competence
    // would still be filled from the emission date.
    paraLinhaV2(t, {proGoiania, proSigep, proMegaSoft}, [](TLinhaABRASFv2 &l) {
        l.competencia = TCompetencia::Omitida;
        l.competenciaVazia = TCompetenciaVazia::Omitida;
    });
    paraLinhaV2(t, {proDigifred, pro4R, ProTecnos, proActconv2, proSafeWeb, proCenti},
         [](TLinhaABRASFv2 &l) { l.competenciaVazia = TCompetenciaVazia::DataHoraOpcional; });

    // Flags and extra groups
    paraLinhaV2(t, {proAdm}, [](TLinhaABRASFv2 &l) { l.naturezaOperacao = true; });
    paraLinhaV2(t, {proSigep, proiiBrasilv2, proMegaSoft, proSiapSistemas}, [](TLinhaABRASFv2 &l) { l.semRegimeEspecial = true; });
    // indicadoresTc writes the Simples Nacional and fiscal incentive tags by itself, so this
    // provider must also stay in the list that sets simplesIncentivo to Nenhum. Without that the
    // two tags would appear twice.
    paraLinhaV2(t, {ProTecnos}, [](TLinhaABRASFv2 &l) {
        l.indicadoresTc = true;
        l.outrasInformacoes = true;
        l.camposNotaTc = true;
    });
    paraLinhaV2(t, {proGoiania, ProTecnos, proSigep, proiiBrasilv2, proMegaSoft},
         [](TLinhaABRASFv2 &l) { l.simplesIncentivo = TSimplesIncentivo::Nenhum; });
    paraLinhaV2(t, {proAdm}, [](TLinhaABRASFv2 &l) { l.simplesIncentivo = TSimplesIncentivo::Invertidos; });
    paraLinhaV2(t, {proElotech}, [](TLinhaABRASFv2 &l) { l.simplesIncentivo = TSimplesIncentivo::SoIncentivo; });
    paraLinhaV2(t, {proSmarAPDABRASF, proActconv204, proISSJoinville, proELv2, proSmarAPDv23},
         [](TLinhaABRASFv2 &l) { l.informacoesComplementares = true; });
    paraLinhaV2(t, {proISSDigital}, [](TLinhaABRASFv2 &l) { l.producao = true; });
    paraLinhaV2(t, {proiiBrasilv2}, [](TLinhaABRASFv2 &l) { l.quartos = true; });

    // Parties
    paraLinhaV2(t, {ProTecnos}, [](TLinhaABRASFv2 &l) {
        l.prestadorRazaoSocial = true;
        l.complementoObrigatorio = true;
        l.contato = TFormaContato::Sempre;
        l.construcaoSempre = true;
    });
    paraLinhaV2(t, {proAsten}, [](TLinhaABRASFv2 &l) { l.credenciais = TCredenciais::Token; });
    paraLinhaV2(t, {proISSDigital}, [](TLinhaABRASFv2 &l) { l.credenciais = TCredenciais::SenhaFrase; });
    paraLinhaV2(t, {proAdm}, [](TLinhaABRASFv2 &l) { l.credenciais = TCredenciais::KeyAuthRequestId; });
    paraLinhaV2(t, {proVersaTecnologia, proSmarAPDABRASF, proAdm, proSmarAPDv23},
         [](TLinhaABRASFv2 &l) { l.tomadorVazio = TTomadorVazio::TomadorServico; });
    paraLinhaV2(t, {proGiss}, [](TLinhaABRASFv2 &l) { l.tomadorVazio = TTomadorVazio::Nada; });
    paraLinhaV2(t,
         {proNotaInteligente, proSmarAPDABRASF, proActconv204, proISSJoinville, proELv2, proGiss, proTcheInfov2,
          proiiBrasilv2, proSiapSistemas, proAdm, proAbacov2, profintelISS, proVersaTecnologia},
         [](TLinhaABRASFv2 &l) { l.tomadorServico = true; });
    paraLinhaV2(t, {proGoiania, proMegaSoft}, [](TLinhaABRASFv2 &l) { l.identificacaoSemUf = true; });
    paraLinhaV2(t, {proCoplan}, [](TLinhaABRASFv2 &l) { l.tomadorInscricaoEstadual = true; });
    paraLinhaV2(t, {proSmarAPDABRASF, proISSJoinville}, [](TLinhaABRASFv2 &l) { l.exteriorComNif = true; });
    paraLinhaV2(t, {proSigep}, [](TLinhaABRASFv2 &l) {
        l.logradouroSeparado = true;
        l.contato = TFormaContato::ComDdd;
    });
    paraLinhaV2(t, {proMegaSoft}, [](TLinhaABRASFv2 &l) {
        l.cepAntesSemUf = true;
        l.contato = TFormaContato::Nenhum;
    });
    paraLinhaV2(t,
         {proDigifred, proSmarAPDABRASF, proActconv204, proSigep, proISSJoinville, proELv2, proGiss, proTcheInfov2,
          proiiBrasilv2, proMegaSoft, proSiapSistemas, proSmarAPDv23, proAbacov2},
         [](TLinhaABRASFv2 &l) { l.paisTomador = TPaisTomador::Nunca; });
    paraLinhaV2(t, {proPronimv2, proElotech, proModernizacaoPublica}, [](TLinhaABRASFv2 &l) { l.paisTomador = TPaisTomador::SoExterior; });
    paraLinhaV2(t, {proActconv204, proELv2}, [](TLinhaABRASFv2 &l) { l.cepObrigatorio = true; });
    paraLinhaV2(t, {proiiBrasilv2}, [](TLinhaABRASFv2 &l) { l.atualizaTomador = true; });
    paraLinhaV2(t, {proVirtual}, [](TLinhaABRASFv2 &l) { l.intermediarioCpfECnpj = true; });
    paraLinhaV2(t, {proVirtual, proVersaTecnologia, proAdm}, [](TLinhaABRASFv2 &l) { l.ocorrenciaRazaoIntermediario = 1; });

    // Service group
    paraLinhaV2(t, {proSystemPro}, [](TLinhaABRASFv2 &l) { l.grupoServico = TGrupoServico::PorItem; });
    // This form splits the service data: the item list is written ahead of Competencia, and
    // GerarValoresServico runs much later, from GerarIndicadores. Both places test for this value,
    // so a new form of the service group has to be considered in each of them.
    paraLinhaV2(t, {profintelISS}, [](TLinhaABRASFv2 &l) { l.grupoServico = TGrupoServico::PorItemAgrupado; });
    paraLinhaV2(t, {proElotech}, [](TLinhaABRASFv2 &l) { l.listaItensServico = true; });
    // Must stay ahead of the variation that sets the occurrence of ValorIss from valoresTc.
    paraLinhaV2(t, {ProTecnos}, [](TLinhaABRASFv2 &l) { l.valoresTc = true; });
    paraLinhaV2(t, {proISSe, proProdata, proVitoria, proNEAInformatica, proMegaSoft},
         [](TLinhaABRASFv2 &l) { l.ocorrenciaRetencoes = 1; });
    paraLinhaV2(t, {proMegaSoft}, [](TLinhaABRASFv2 &l) { l.ocorrenciaOutras = -1; });
    paraLinhaV2(t, {proGoiania, proProdata, proSigep, proCenti, proiiBrasilv2, proMegaSoft},
         [](TLinhaABRASFv2 &l) { l.ocorrenciaValorIss = -1; });
    paraLinhaV2(t, {proSaatri, proISSDigital, proISSe, pro4R, proFiorilli, proLink3, proNEAInformatica, proSH3},
         [](TLinhaABRASFv2 &l) { l.ocorrenciaValorIss = 1; });
    paraLinhaV2(t, {proCoplan, proVirtual, proPronimv2, proABase, proVersaTecnologia, proDeISS, proSigCorp, proAdm, ProTecnos},
         [](TLinhaABRASFv2 &l) {
             l.ocorrenciaDeducoes = 1;
             l.ocorrenciaRetencoes = 1;
             l.ocorrenciaOutras = 1;
             // Reads a field set by an earlier variation. ProTecnos already has valoresTc and gets
             // 1, while the other eight providers of the list get -1. Moved above the line that
             // sets valoresTc, this would give ProTecnos -1 too.
             l.ocorrenciaValorIss = l.valoresTc ? 1 : -1;
         });
    paraLinhaV2(t, {proSimplISSv2}, [](TLinhaABRASFv2 &l) {
        l.ocorrenciaDeducoes = 1;
        l.ocorrenciaRetencoes = 1;
        l.ocorrenciaOutras = -1;
        l.ocorrenciaValorIss = -1;
        l.outrasETotalTributos = true;
    });
    paraLinhaV2(t, {proDeISS}, [](TLinhaABRASFv2 &l) { l.totalTributos = true; });
    paraLinhaV2(t, {proVirtual, proPronimv2, proABase, proVersaTecnologia, proSimplISSv2, proAdm},
         [](TLinhaABRASFv2 &l) { l.ocorrenciaValorIssFinal = 1; });
    paraLinhaV2(t, {proCoplan, proDeISS}, [](TLinhaABRASFv2 &l) { l.ocorrenciaValorIssFinal = 0; });
    paraLinhaV2(t,
         {proDigifred, proCoplan, proVitoria, ProTecnos, proSisPMJP, proNEAInformatica, proNotaInteligente,
          proFriburgo, proSmarAPDABRASF, proISSJoinville, proELv2, proGiss, proDeISS, proTcheInfov2, proCenti, proRLZ,
          proSigCorp, proiiBrasilv2, proSiapSistemas, proSmarAPDv23, proAbacov2, proProdata, proEReceita, proABase,
          proSafeWeb, proDesenvolve, proSimplISSv2, proModernizacaoPublica},
         [](TLinhaABRASFv2 &l) { l.aliquota4 = false; });
    paraLinhaV2(t,
         {proSaatri, proISSDigital, proISSe, pro4R, proVirtual, proLink3, proVersaTecnologia, proSH3, proAdm,
          proProdata, proEReceita, proABase, proSafeWeb, proDesenvolve, proSimplISSv2},
         [](TLinhaABRASFv2 &l) { l.ocorrenciaAliquota = TAliquotaV2::Obrigatoria; });
    paraLinhaV2(t, {proGoiania, proModernizacaoPublica}, [](TLinhaABRASFv2 &l) { l.ocorrenciaAliquota = TAliquotaV2::ObrigatoriaSeNaoOptante; });
    paraLinhaV2(t, {proPronimv2}, [](TLinhaABRASFv2 &l) { l.ocorrenciaAliquota = TAliquotaV2::ObrigatoriaSeOptante; });
    paraLinhaV2(t,
         {proCoplan, proVirtual, ProTecnos, proPronimv2, proABase, proVersaTecnologia, proDeISS, proSigCorp,
          proSimplISSv2, proAdm},
         [](TLinhaABRASFv2 &l) { l.ocorrenciaDescontos = 1; });
    paraLinhaV2(t, {proCenti}, [](TLinhaABRASFv2 &l) { l.descontos = TDescontos::SoIncondicionado; });
    // These two differ from proCenti, which shares the single-discount form, only in the
    // occurrence of 1. Neither is in the general list of required discounts above, so the value
    // has to be set here.
    paraLinhaV2(t, {proProdata, proMegaSoft}, [](TLinhaABRASFv2 &l) {
        l.descontos = TDescontos::SoIncondicionado;
        l.ocorrenciaDescontos = 1;
    });
    paraLinhaV2(t, {proGoiania, proSigep}, [](TLinhaABRASFv2 &l) { l.semIssRetido = true; });
    paraLinhaV2(t, {proGoiania, proSigep, proElotech, proMegaSoft}, [](TLinhaABRASFv2 &l) { l.responsavel = TResponsavel::Nunca; });
    paraLinhaV2(t, {proProdata, proVirtual, ProTecnos, proVersaTecnologia, proAdm},
         [](TLinhaABRASFv2 &l) { l.responsavel = TResponsavel::Sempre; });
    paraLinhaV2(t, {proGoiania, proElotech, proMegaSoft}, [](TLinhaABRASFv2 &l) { l.itemLista = TItemLista::Omitido; });
    paraLinhaV2(t, {proVirtual, proSisPMJP, proBethav2}, [](TLinhaABRASFv2 &l) { l.itemLista = TItemLista::Digitos; });
    paraLinhaV2(t, {proVitoria, proISSJoinville}, [](TLinhaABRASFv2 &l) { l.itemLista = TItemLista::SemZeroInicial; });
    paraLinhaV2(t, {proNotaInteligente}, [](TLinhaABRASFv2 &l) { l.ocorrenciaItemLista = 1; });
    paraLinhaV2(t, {proVersaTecnologia, proDesenvolve, proAdm}, [](TLinhaABRASFv2 &l) { l.ocorrenciaCnae = 1; });
    paraLinhaV2(t, {proElotech}, [](TLinhaABRASFv2 &l) { l.posicaoTributacao = TPosicaoTributacao::AposDiscriminacao; });
    paraLinhaV2(t, {proMegaSoft}, [](TLinhaABRASFv2 &l) { l.posicaoTributacao = TPosicaoTributacao::AposMunicipio; });
    paraLinhaV2(t, {proSIAPNet, proSimplISSv2, proElotech, proMegaSoft}, [](TLinhaABRASFv2 &l) { l.tributacaoTexto = true; });
    paraLinhaV2(t, {proGoiania, proVirtual, proVersaTecnologia, proAdm}, [](TLinhaABRASFv2 &l) { l.ocorrenciaTributacao = 1; });
    paraLinhaV2(t, {proDigifred, proSigep, proMegaSoft, proSiapSistemas}, [](TLinhaABRASFv2 &l) { l.paisServico = TPaisServico::Nunca; });
    paraLinhaV2(t, {proVirtual, proVersaTecnologia, proSimplISSv2, proAdm}, [](TLinhaABRASFv2 &l) { l.paisServico = TPaisServico::Obrigatorio; });
    paraLinhaV2(t, {proAbacov2}, [](TLinhaABRASFv2 &l) { l.paisServico = TPaisServico::SoExportacao; });
    paraLinhaV2(t, {proSigep}, [](TLinhaABRASFv2 &l) { l.exigibilidade = TExigibilidade::ComZero; });
    paraLinhaV2(t, {proGoiania, proMegaSoft, proiiBrasilv2}, [](TLinhaABRASFv2 &l) { l.exigibilidade = TExigibilidade::Omitida; });
    paraLinhaV2(t, {proProdata, proVirtual}, [](TLinhaABRASFv2 &l) { l.ocorrenciaMunicipioIncidencia = 1; });
    paraLinhaV2(t, {proGoiania, proMegaSoft, proSigep, proiiBrasilv2}, [](TLinhaABRASFv2 &l) { l.ocorrenciaMunicipioIncidencia = -1; });
    paraLinhaV2(t, {ProTecnos}, [](TLinhaABRASFv2 &l) { l.ocorrenciaNumeroProcesso = 1; });

    // Municipalities and data versions with a form of their own.
    std::size_t livre = kQuantidadeProvedores;
    // In this municipality the provider goes back to the ordinary service group, so the competence
    // is written by GerarCompetencia instead of the special branch of the grouped form. That is
    // why the two competence fields are set here: in the provider's general row they are not
    // consulted.
    excecaoLinhaV2(t, livre, profintelISS, u"3136702", {}, [](TLinhaABRASFv2 &l) {
        l.dataEmissaoHora = false;
        l.competencia = TCompetencia::DataOpcional;
        l.competenciaVazia = TCompetenciaVazia::DataOpcional;
        l.tomadorServico = false;
        l.grupoServico = TGrupoServico::Servico;
    });
    excecaoLinhaV2(t, livre, proActconv202, u"3101508", {}, [](TLinhaABRASFv2 &l) { l.dataEmissaoHora = true; });
    // With the number-and-series identifier, an ID of "15A" becomes "15" in the declaration's
    // attribute. The fixed regime and optant indicators can be added without duplicates because
    // the copied row already leaves out the regime and both Simples Nacional and incentive tags.
    excecaoLinhaV2(t, livre, proiiBrasilv2, u"3550704", {}, [](TLinhaABRASFv2 &l) {
        l.atributosDeclaracao = TAtributosDeclaracao::IdDigitos;
        l.regimeOptanteFixos = true;
    });
    excecaoLinhaV2(t, livre, proVersaTecnologia, u"3115300", {}, [](TLinhaABRASFv2 &l) { l.tomadorServico = false; });
    // Needed only because the version is below 2.04. From 2.04 on GerarTomador uses the
    // TomadorServico group whatever the row says.
    excecaoLinhaV2(t, livre, proActconv2, {}, u"2.01", [](TLinhaABRASFv2 &l) { l.tomadorServico = true; });
    excecaoLinhaV2(t, livre, proActconv201, {}, u"2.01", [](TLinhaABRASFv2 &l) { l.tomadorServico = true; });
    // The plain ABRASF provider of the versions 2.01 to 2.04 writes the RPS's
    // dates as its official schema types them: DataEmissao and Competencia
    // are xs:date there, and a date with its time makes the schema refuse the
    // RPS.
    for (const char16_t *versao : {u"2.01", u"2.02", u"2.03", u"2.04"})
        excecaoLinhaV2(t, livre, proABRASFv2, {}, versao, [](TLinhaABRASFv2 &l) {
            // The change applies to the emission date in the inner Rps and to a competence given
            // as text. An empty competence is governed by competenciaVazia, which these rows keep
            // as copied.
            l.dataEmissaoHora = false;
            l.competencia = TCompetencia::Data;
        });
    // Counts the exceptions: the six single ones plus the four versions of proABRASFv2 must fill
    // exactly the ten places reserved. The table is a constant, so reaching the throw makes the
    // build fail instead of raising an exception at run time. It catches both a provider without a
    // row and a reserved count that is too large, which would leave blank rows at the end.
    if (livre != t.size())
        throw "every exception row needs its provider";
    return t;
}();

// Answers for a provider without a row, so callers get a usable reference and never need to test
// for a missing one.
constexpr TLinhaABRASFv2 kLinhaPadraoABRASFv2{};

} // namespace

// Finds the row in three steps, from the most specific to the default. The reference points into
// constant data that lives as long as the program, which is what lets GerarXml keep its address in
// m_linha.
const TLinhaABRASFv2 &LinhaABRASFv2(TnfseProvedor provedor, const QString &codigoMunicipio,
                                      const QString &versaoDados)
{
    // Exceptions are tried first, since the provider's general row would otherwise match at once
    // and hide them. The first one that fits wins, so of two exceptions for one provider the
    // narrower would have to be added earlier.
    for (std::size_t i = kQuantidadeProvedores; i < kLinhasABRASFv2.size(); ++i) {
        const TLinhaABRASFv2 &l = kLinhasABRASFv2[i];
        // Each condition left empty in the row is taken as met, the others need exactly the same
        // text. For example, proActconv202 in 3101508 gets the row with the time in the emission
        // date, and in another municipality it falls through to the general row. The version is
        // compared as text here, not as the number versaoDoLeiaute produces.
        if (l.provedor == provedor && (l.municipio.isEmpty() || l.municipio == codigoMunicipio) &&
            (l.versaoDados.isEmpty() || l.versaoDados == versaoDados))
            return l;
    }
    for (std::size_t i = 0; i < kQuantidadeProvedores; ++i)
        if (kLinhasABRASFv2[i].provedor == provedor)
            return kLinhasABRASFv2[i];
    return kLinhaPadraoABRASFv2;
}

// Returns a copy of the complete table, provider rows first and exceptions after them, so a
// provider with exceptions appears more than once. Changing the list does not touch the rows the
// writer uses.
QList<TLinhaABRASFv2> Linhas()
{
    return QList<TLinhaABRASFv2>(kLinhasABRASFv2.begin(), kLinhasABRASFv2.end());
}

} // namespace nfsenfsew_abrasfv2

using namespace nfsenfsew_abrasfv2;
using dfenfecomum::digitos;
using dfenfecomum::moeda;

namespace {

// The layout version of the provider's data version: "2.03" gives 203; 0
// when it is no version.
int versaoDoLeiaute(const QString &versaoDados)
{
    // A text that is empty or no number gives 0, which compares below 203 and 204, so such a
    // version is written by the rules of the older layouts and the provider's row alone.
    bool ok = false;
    const double v = versaoDados.trimmed().toDouble(&ok);
    // The half is there for rounding. Decimal fractions such as 2.03 have no exact binary form,
    // and their product with 100 may land just under the whole number, where plain truncation
    // would give 202. With the half added, about 203.5 is truncated to 203.
    return ok ? int(v * 100 + 0.5) : 0;
}

// The result begins with a space so that it can be appended straight to a tag name or to another
// attribute. An empty value still yields the attribute, with nothing between the quotes; a caller
// that wants no attribute must not call this.
QString atributoV2(const QString &nome, const QString &valor)
{
    return QLatin1Char(' ') + nome + QStringLiteral("=\"") + dfenfecomum::atributoXML(valor) + QLatin1Char('"');
}

// Leaves the XML writer's own options as they were when a generation ends,
// however it ends.
class TOpcoesDaGeracao
{
  public:
    // Takes the value at construction, so the object has to exist before GerarXml turns
    // SuprimirDecimais on. Created later, it would save the changed setting and carry it over to
    // the next document.
    explicit TOpcoesDaGeracao(TGerador &g) : m_gerador(g), m_suprimir(g.Opcoes.SuprimirDecimais) {}
    // Runs on a normal return and also when an error leaves GerarXml, for instance a competence
    // that cannot be converted to a date. The decimals option gets its saved value back, whereas
    // the prefix is simply emptied, because GerarXml leaves it empty at its normal end too.
    ~TOpcoesDaGeracao()
    {
        m_gerador.Opcoes.SuprimirDecimais = m_suprimir;
        m_gerador.Prefixo.clear();
    }
    // Copying is ruled out because each copy would restore the options at the end of its own life,
    // possibly in the middle of a generation.
    TOpcoesDaGeracao(const TOpcoesDaGeracao &) = delete;
    TOpcoesDaGeracao &operator=(const TOpcoesDaGeracao &) = delete;

  private:
    // A reference, not owned: the generator must outlive this object. GerarXml meets this by using
    // a local object on the writer's own Gerador.
    TGerador &m_gerador;
    bool m_suprimir;
};

} // namespace

QString TNFSeW_ABRASFv2::NomeClasse() const
{
    return QStringLiteral("TNFSeW_ABRASFv2");
}

// Depends on InfID.ID, which GerarXml rewrites, so the name matches the document only when asked
// for after the generation. With the identifier "rps15A" the name is "15.xml", since letters of
// the prefix and of the series are dropped.
QString TNFSeW_ABRASFv2::ObterNomeArquivo()
{
    return digitos(NFSe->InfID.ID) + QStringLiteral(".xml");
}

// Generates the whole document and returns true only if the generator collected no alerts. A field
// outside its limits does not stop the writing, so false can come with a complete text whose
// alerts the caller should read. The invoice is modified too: its InfID.ID is replaced.
bool TNFSeW_ABRASFv2::GerarXml()
{
    IniciarGeracao();
    TNFSe &n = *NFSe;
    // Has to come before any group method, as they dereference m_linha without a test. It is
    // chosen again for each generation because the municipality of the service belongs to the
    // invoice, and a writer used for a second invoice may need another row.
    m_linha = &LinhaABRASFv2(Provedor, n.Servico.CodigoMunicipio, VersaoDados);
    const TLinhaABRASFv2 &l = *m_linha;
    const TOpcoesDaGeracao restaurar(Gerador);

    // Worked out in a copy: the setting stays as given, so a writer used again
    // without new settings writes the same root.
    MontarAtributoNS(l.defTiposServicoEnviar ? ServicoEnviar : DefTipos, false);
    if (l.raizIdDoLote && !n.NumeroLote.isEmpty())
        AtributoNS += atributoV2(QStringLiteral("Id"), n.IdentificacaoRps.Numero);

    // The root Rps is opened and closed with an empty prefix, and Prefixo4 is in force only for
    // what lies between. The prefix is emptied again before the closing tag so that it matches the
    // opening one.
    Gerador.Prefixo.clear();
    Gerador.wGrupo(l.raizSemAtributos ? QStringLiteral("Rps") : QStringLiteral("Rps") + AtributoNS);

    const QString numero = digitos(n.IdentificacaoRps.Numero);
    const QString &serie = n.IdentificacaoRps.Serie;
    // Builds the identifier before any group is written, because the attributes of the declaration
    // and of the inner Rps are derived from it. With number 15 and series A the forms give, for
    // example, "15A", "rps15A", "Rps15" or "15"; the RPS form adds the code of the RPS type at the
    // end.
    switch (l.formaId) {
    case TFormaIdV2::NumeroSerie:
        n.InfID.ID = numero + serie;
        break;
    case TFormaIdV2::rpsNumeroSerie:
        n.InfID.ID = QStringLiteral("rps") + numero + serie;
        break;
    case TFormaIdV2::RPSNumeroSerieTipo:
        n.InfID.ID = QStringLiteral("RPS") + numero + serie + TipoRPSToStr(n.IdentificacaoRps.Tipo);
        break;
    // The four parts are joined as bare digits with no separator or padding, so the length varies
    // with the municipal registration, the batch and the number.
    case TFormaIdV2::CnpjInscricaoLoteNumero:
        n.InfID.ID = digitos(n.Prestador.Cnpj) + digitos(n.Prestador.InscricaoMunicipal) + digitos(n.NumeroLote) +
                     numero;
        break;
    case TFormaIdV2::RpsNumero:
        n.InfID.ID = QStringLiteral("Rps") + numero;
        break;
    case TFormaIdV2::Vazio:
        n.InfID.ID.clear();
        break;
    // Unlike the other forms, this one reads the stored number as a whole integer instead of
    // picking out its digits, and text that is no integer counts as 1. For number 15 and a CNPJ of
    // 14 digits the result is "1", the CNPJ and 0000000000000015, which makes 31 characters.
    case TFormaIdV2::UmCnpjNumero16: {
        bool ok = false;
        qint64 valor = n.IdentificacaoRps.Numero.trimmed().toLongLong(&ok);
        if (!ok)
            valor = 1;
        n.InfID.ID = QStringLiteral("1") + digitos(n.Prestador.Cnpj) + IntToStrZero(valor, 16);
        break;
    }
    case TFormaIdV2::Numero:
        n.InfID.ID = numero;
        break;
    case TFormaIdV2::rpsNumero:
        n.InfID.ID = QStringLiteral("rps") + numero;
        break;
    }

    // Set only now, but the earlier value was saved when restaurar was created, so the change
    // lasts for this generation alone.
    if (l.suprimirDecimais)
        Gerador.Opcoes.SuprimirDecimais = true;

    Gerador.Prefixo = Prefixo4;
    GerarInfDeclaracaoPrestacaoServico();
    Gerador.Prefixo.clear();
    Gerador.wGrupo(QStringLiteral("/Rps"));
    Gerador.AjustarLayoutTXT(n.InfID.ID);
    return Gerador.ListaDeAlertas.isEmpty();
}

// Writes the declaration and fixes the order of its groups: inner Rps, competence and service,
// provider, taker, intermediary, construction site, indicators. Each step appends to the same
// text, so swapping two calls swaps their elements in the document.
void TNFSeW_ABRASFv2::GerarInfDeclaracaoPrestacaoServico()
{
    const TLinhaABRASFv2 &l = *m_linha;
    const TNFSe &n = *NFSe;
    const QString &id = n.InfID.ID;
    if (l.gruposTc)
        Gerador.wGrupo(QStringLiteral("tcDeclaracaoPrestacaoServico"));

    // The attribute named by Identificador; a provider without one names none.
    const auto porIdentificador = [&](const QString &valor) {
        return Identificador.isEmpty() ? QString() : atributoV2(Identificador, valor);
    };
    // Prepared for the two forms that declare the namespace on the declaration. Those still write
    // it when Identificador is empty, since that only blanks the identifying attribute.
    const QString ns = atributoV2(QStringLiteral("xmlns"), kNameSpaceABRASFv2.toString());
    QString atributos;
    // With an ID of "15A" the dec form gives "dec15A" and the declaracao form gives
    // "declaracao_15A". IdVazio writes the attribute with an empty value, which is not the same as
    // Nenhum, where the tag has no attribute. IdNameSpace and NameSpaceId carry the same pair and
    // differ only in which one comes first.
    switch (l.atributosDeclaracao) {
    case TAtributosDeclaracao::Nenhum:
        break;
    case TAtributosDeclaracao::Id:
        atributos = porIdentificador(id);
        break;
    case TAtributosDeclaracao::IdDigitos:
        atributos = porIdentificador(digitos(id));
        break;
    case TAtributosDeclaracao::dec:
        atributos = porIdentificador(QStringLiteral("dec") + id);
        break;
    case TAtributosDeclaracao::IdNameSpace:
        atributos = porIdentificador(id) + ns;
        break;
    case TAtributosDeclaracao::DeclaracaoCnpj:
        atributos = porIdentificador(QStringLiteral("Declaracao_") + digitos(n.Prestador.Cnpj));
        break;
    case TAtributosDeclaracao::IdVazio:
        atributos = porIdentificador(QString());
        break;
    case TAtributosDeclaracao::declaracao:
        atributos = porIdentificador(QStringLiteral("declaracao_") + id);
        break;
    case TAtributosDeclaracao::NameSpaceId:
        atributos = ns + porIdentificador(id);
        break;
    }
    Gerador.wGrupo(QStringLiteral("InfDeclaracaoPrestacaoServico") + atributos);
    // Here the identifier is repeated as an element, in addition to the attribute chosen above.
    if (l.elementoId)
        Gerador.wCampo(tcStr, QStringLiteral("#"), QStringLiteral("Id"), 1, 15, 1, id);

    // An RPS type whose code is "0" leaves out the whole inner group, and with it the number, the
    // emission date, the status and the replaced RPS.
    if (TipoRPSToStr(n.IdentificacaoRps.Tipo) != QLatin1String("0"))
        GerarRpsInterno();

    // The grouped form does not go through GerarCompetencia, so the row's competence fields have
    // no effect here. The text is accepted between 10 and 19 characters, which covers a date alone
    // and a date with time; without a text the emission date is written with its time.
    if (l.grupoServico == TGrupoServico::PorItemAgrupado) {
        GerarListaServicos();
        if (!n.Competencia.isEmpty())
            Gerador.wCampo(tcStr, QStringLiteral("#4"), QStringLiteral("Competencia"), 10, 19, 1, n.Competencia,
                           QStringLiteral("Data de emissão"));
        else
            Gerador.wCampo(tcDatHor, QStringLiteral("#4"), QStringLiteral("Competencia"), 19, 19, 1, n.DataEmissao,
                           QStringLiteral("Data de emissão"));
    } else {
        GerarCompetencia();
        if (l.grupoServico == TGrupoServico::PorItem)
            GerarListaServicos();
        else
            GerarServico();
    }

    GerarPrestador();
    GerarTomador();
    GerarIntermediario();
    GerarConstrucaoCivil();
    GerarIndicadores();

    Gerador.wGrupo(QStringLiteral("/InfDeclaracaoPrestacaoServico"));
    if (l.gruposTc)
        Gerador.wGrupo(QStringLiteral("/tcDeclaracaoPrestacaoServico"));
}

// Writes the Rps group nested in the declaration: identification, emission date, status and
// replaced RPS. It is a different element from the root of the same name, which GerarXml opens and
// closes.
void TNFSeW_ABRASFv2::GerarRpsInterno()
{
    const TLinhaABRASFv2 &l = *m_linha;
    const TNFSe &n = *NFSe;
    QString atributos;
    // Except for Nenhum, each form needs a name in Identificador and writes no attribute without
    // one. For ID "15A" the rpsId form gives "rps15A"; LoteNumero ignores the ID and joins batch 7
    // and number 15 into "715". Vazio writes the attribute with an empty value.
    switch (l.atributosRps) {
    case TAtributosRps::rpsId:
        if (!Identificador.isEmpty())
            atributos = atributoV2(Identificador, QStringLiteral("rps") + n.InfID.ID);
        break;
    case TAtributosRps::Nenhum:
        break;
    case TAtributosRps::LoteNumero:
        if (!Identificador.isEmpty())
            atributos = atributoV2(Identificador, digitos(n.NumeroLote) + digitos(n.IdentificacaoRps.Numero));
        break;
    case TAtributosRps::Id:
        if (!Identificador.isEmpty())
            atributos = atributoV2(Identificador, n.InfID.ID);
        break;
    case TAtributosRps::Vazio:
        if (!Identificador.isEmpty())
            atributos = atributoV2(Identificador, QString());
        break;
    }
    Gerador.wGrupo(QStringLiteral("Rps") + atributos);
    GerarIdentificacaoRps();
    // The limits follow from the type of the field: a date with time in the form
    // yyyy-mm-ddThh:mm:ss takes 19 characters, a date alone takes 10. Type and limits must be
    // changed together. Both branches honour the row's occurrence, which profintelISS and
    // proActconv202 set to 0.
    if (l.dataEmissaoHora)
        Gerador.wCampo(tcDatHor, QStringLiteral("#4"), QStringLiteral("DataEmissao"), 19, 19, l.ocorrenciaDataEmissao,
                       n.DataEmissao, QStringLiteral("Data de emissão"));
    else
        Gerador.wCampo(tcDat, QStringLiteral("#4"), QStringLiteral("DataEmissao"), 10, 10, l.ocorrenciaDataEmissao,
                       n.DataEmissao, QStringLiteral("Data de emissão"));
    if (l.status != TStatus::Omitido)
        // The fixed "CO" has two characters; a one-character limit would
        // turn every such RPS into an alert.
        Gerador.wCampo(tcStr, QStringLiteral("#9"), QStringLiteral("Status"), 1, l.status == TStatus::CO ? 2 : 1, 1,
                       l.status == TStatus::CO ? QStringLiteral("CO") : StatusRPSToStr(n.Status),
                       QStringLiteral("Indicador de Status"));
    GerarRpsSubstituidoABRASF();
    Gerador.wGrupo(QStringLiteral("/Rps"));
}

// Takes the competence from the invoice's text or, failing that, from the emission date. The two
// sources have separate settings in the row, so one provider may write the tag as required in one
// case and as optional in the other.
void TNFSeW_ABRASFv2::GerarCompetencia()
{
    const TLinhaABRASFv2 &l = *m_linha;
    const TNFSe &n = *NFSe;
    const QString tag = QStringLiteral("Competencia");
    const QString desc = QStringLiteral("Data de emissão");
    // The competence is the invoice's text. The date forms convert it with
    // the program's date settings; a text that is no date stops the writing
    // with the conversion's error.
    const QString &c = n.Competencia;
    if (!c.isEmpty()) {
        switch (l.competencia) {
        // The text forms write the competence as it stands and only check its length, so a date
        // alone of 10 characters does not meet the 19 asked for here. The date forms below convert
        // the text first, which lets them accept other ways of writing a date.
        case TCompetencia::Texto19:
            Gerador.wCampo(tcStr, QStringLiteral("#4"), tag, 19, 19, 1, c, desc);
            break;
        case TCompetencia::Texto10:
            Gerador.wCampo(tcStr, QStringLiteral("#4"), tag, 10, 10, 1, c, desc);
            break;
        case TCompetencia::Data:
            Gerador.wCampo(tcDat, QStringLiteral("#4"), tag, 10, 10, 1, c, desc);
            break;
        case TCompetencia::DataHoraOpcional:
            Gerador.wCampo(tcDatHor, QStringLiteral("#4"), tag, 19, 19, 0, c, desc);
            break;
        case TCompetencia::Omitida:
            break;
        case TCompetencia::DataOpcional:
            Gerador.wCampo(tcDat, QStringLiteral("#4"), tag, 10, 10, 0, c, desc);
            break;
        }
        // Ends the method even for Omitida, where nothing has been written. Falling through would
        // let the emission date stand in for a competence the provider does not take.
        return;
    }
    switch (l.competenciaVazia) {
    case TCompetenciaVazia::Data:
        Gerador.wCampo(tcDat, QStringLiteral("#4"), tag, 10, 10, 1, n.DataEmissao, desc);
        break;
    case TCompetenciaVazia::DataHoraOpcional:
        Gerador.wCampo(tcDatHor, QStringLiteral("#4"), tag, 19, 19, 0, n.DataEmissao, desc);
        break;
    case TCompetenciaVazia::Omitida:
        break;
    case TCompetenciaVazia::DataOpcional:
        Gerador.wCampo(tcDat, QStringLiteral("#4"), tag, 10, 10, 0, n.DataEmissao, desc);
        break;
    }
}

void TNFSeW_ABRASFv2::GerarIdentificacaoRps()
{
    const TLinhaABRASFv2 &l = *m_linha;
    const TIdentificacaoRps &r = NFSe->IdentificacaoRps;
    Gerador.wGrupo(QStringLiteral("IdentificacaoRps"));
    Gerador.wCampo(tcStr, QStringLiteral("#1"), QStringLiteral("Numero"), 1, 15, 1, digitos(r.Numero),
                   QStringLiteral("Numero do RPS"));
    // Providers outside these two forms, SerieTipo and TipoR1, write the number alone. The TipoR1
    // form has no series and puts a fixed "R1" in Tipo, hence the limit of two characters where
    // the ordinary type code has one.
    if (l.identificacao == TIdentificacao::SerieTipo) {
        Gerador.wCampo(tcStr, QStringLiteral("#2"), QStringLiteral("Serie"), 1, 5, 1, r.Serie,
                       QStringLiteral("Serie do RPS"));
        Gerador.wCampo(tcStr, QStringLiteral("#3"), QStringLiteral("Tipo"), 1, 1, 1, TipoRPSToStr(r.Tipo),
                       QStringLiteral("Tipo do RPS"));
    } else if (l.identificacao == TIdentificacao::TipoR1) {
        Gerador.wCampo(tcStr, QStringLiteral("#3"), QStringLiteral("Tipo"), 1, 2, 1, QStringLiteral("R1"),
                       QStringLiteral("Tipo do RPS"));
    }
    Gerador.wGrupo(QStringLiteral("/IdentificacaoRps"));
}

// The group is always written, whatever the provider's data holds. Number, optional company name,
// municipal registration and credentials follow a fixed order, and the row only decides which of
// the optional parts appear.
void TNFSeW_ABRASFv2::GerarPrestador()
{
    const TLinhaABRASFv2 &l = *m_linha;
    const TIdentificacaoPrestador &p = NFSe->Prestador;
    Gerador.wGrupo(QStringLiteral("Prestador"));
    Gerador.wGrupo(QStringLiteral("CpfCnpj"));
    const QString d = digitos(p.Cnpj);
    // The tag is chosen by the count of digits: 14 digits go to Cnpj and 11 to Cpf. A number of 12
    // or 13 digits also goes to Cnpj, where it misses the required 14, and an empty one goes to
    // Cpf as a required field without a value.
    if (d.size() > 11)
        Gerador.wCampo(tcStr, QStringLiteral("#34"), QStringLiteral("Cnpj"), 14, 14, 1, d, QStringLiteral("CNPJ(MF)"));
    else
        Gerador.wCampo(tcStr, QStringLiteral("#34"), QStringLiteral("Cpf"), 11, 11, 1, d, QStringLiteral("CPF"));
    Gerador.wGrupo(QStringLiteral("/CpfCnpj"));
    if (l.prestadorRazaoSocial)
        Gerador.wCampo(tcStr, QStringLiteral("#35"), QStringLiteral("RazaoSocial"), 1, 15, 1,
                       NFSe->PrestadorServico.RazaoSocial, QStringLiteral("Razão Social ou Nome"));
    Gerador.wCampo(tcStr, QStringLiteral("#35"), QStringLiteral("InscricaoMunicipal"), 1, 15, 0, p.InscricaoMunicipal,
                   QStringLiteral("Inscrição Municipal"));
    // Some providers expect the credentials inside the document itself. The single token is
    // optional, whereas the password with its phrase and the key with its two companions are
    // required, so leaving one of those empty is reported.
    switch (l.credenciais) {
    case TCredenciais::Nenhuma:
        break;
    case TCredenciais::Token:
        Gerador.wCampo(tcStr, QStringLiteral("#35"), QStringLiteral("Token"), 1, 50, 0, p.Token);
        break;
    case TCredenciais::SenhaFrase:
        Gerador.wCampo(tcStr, QStringLiteral("#36"), QStringLiteral("Senha"), 1, 255, 1, p.Senha,
                       QStringLiteral("Senha"));
        Gerador.wCampo(tcStr, QStringLiteral("#37"), QStringLiteral("FraseSecreta"), 1, 255, 1, p.FraseSecreta,
                       QStringLiteral("Frase Secreta"));
        break;
    case TCredenciais::KeyAuthRequestId:
        Gerador.wCampo(tcStr, QStringLiteral("#36"), QStringLiteral("Key"), 1, 255, 1, p.Key, QStringLiteral("Key"));
        Gerador.wCampo(tcStr, QStringLiteral("#37"), QStringLiteral("Auth"), 1, 255, 1, p.Auth,
                       QStringLiteral("Auth"));
        Gerador.wCampo(tcStr, QStringLiteral("#37"), QStringLiteral("RequestId"), 1, 255, 1, p.RequestId,
                       QStringLiteral("RequestId"));
        break;
    }
    Gerador.wGrupo(QStringLiteral("/Prestador"));
}

void TNFSeW_ABRASFv2::GerarTomador()
{
    const TLinhaABRASFv2 &l = *m_linha;
    const TDadosTomador &t = NFSe->Tomador;
    const TIdentificacaoTomador &id = t.IdentificacaoTomador;
    const TEndereco &e = t.Endereco;

    // From 2.04 the taker is TomadorServico, whose name is required: an
    // empty taker writes nothing.
    const int versao = versaoDoLeiaute(VersaoDados);
    // Five fields decide whether there is a taker at all: number, name, street, telephone and
    // e-mail. Other data, such as the municipality or the registrations, does not bring the group
    // into being by itself.
    if (id.CpfCnpj.isEmpty() && t.RazaoSocial.isEmpty() && e.Endereco.isEmpty() && t.Contato.Telefone.isEmpty() &&
        t.Contato.Email.isEmpty()) {
        // Before 2.04 an empty taker is still shown as one empty element, unless the row says
        // Nada. Its name comes from tomadorVazio, a separate field from the tomadorServico used
        // below for a filled group, so a change of tag name has to consider both.
        if (l.tomadorVazio != TTomadorVazio::Nada && versao < 204)
            Gerador.wCampo(tcStr, QStringLiteral("#"),
                           l.tomadorVazio == TTomadorVazio::TomadorServico ? QStringLiteral("TomadorServico")
                                                                           : QStringLiteral("Tomador"),
                           0, 1, 1, QString());
        return;
    }

    // Kept in a variable because the closing tag at the end of the method must use the same name.
    const QString grupo =
        l.tomadorServico || versao >= 204 ? QStringLiteral("TomadorServico") : QStringLiteral("Tomador");
    Gerador.wGrupo(grupo);
    const bool exterior = e.UF == QLatin1String("EX");
    // 2.04 identifies a taker by CPF or CNPJ only; abroad, from 2.04, by the
    // foreign address and the NIF.
    const bool enderecoExterior = exterior && (l.exteriorComNif || versao >= 204);
    // Two conditions must hold. The taker is in the country, meaning a UF that is neither empty
    // nor "EX", or an empty UF for the rows with identificacaoSemUf. And there is something to
    // identify it by. With UF "SP", no CPF or CNPJ and a municipal registration, the group is
    // written in 2.03 and left out in 2.04.
    if (((!e.UF.isEmpty() && !exterior) || (l.identificacaoSemUf && e.UF.isEmpty())) &&
        (!id.CpfCnpj.isEmpty() ||
         (versao < 204 && (!id.InscricaoMunicipal.isEmpty() || !id.InscricaoEstadual.isEmpty())))) {
        Gerador.wGrupo(QStringLiteral("IdentificacaoTomador"));
        if (!id.CpfCnpj.isEmpty()) {
            const QString d = digitos(id.CpfCnpj);
            Gerador.wGrupo(QStringLiteral("CpfCnpj"));
            if (d.size() > 11)
                Gerador.wCampo(tcStr, QStringLiteral("#36"), QStringLiteral("Cnpj"), 14, 14, 1, d,
                               QStringLiteral("CNPJ(MF)"));
            else
                Gerador.wCampo(tcStr, QStringLiteral("#36"), QStringLiteral("Cpf"), 11, 11, 1, d,
                               QStringLiteral("CPF"));
            Gerador.wGrupo(QStringLiteral("/CpfCnpj"));
        }
        Gerador.wCampo(tcStr, QStringLiteral("#37"), QStringLiteral("InscricaoMunicipal"), 1, 15, 0,
                       id.InscricaoMunicipal, QStringLiteral("Inscrição Municipal"));
        if (l.tomadorInscricaoEstadual)
            Gerador.wCampo(tcStr, QStringLiteral("#38"), QStringLiteral("InscricaoEstadual"), 1, 30, 0,
                           id.InscricaoEstadual, QStringLiteral("Inscrição Estadual"));
        Gerador.wGrupo(QStringLiteral("/IdentificacaoTomador"));
    }
    // The NIF stands outside IdentificacaoTomador, which is not written for a taker with UF "EX",
    // so this is where such a taker is identified.
    if (enderecoExterior)
        Gerador.wCampo(tcStr, QStringLiteral("#38"), QStringLiteral("NifTomador"), 1, 40, 0, t.NifTomador);
    Gerador.wCampo(tcStr, QStringLiteral("#38"), QStringLiteral("RazaoSocial"), 1, 115, 0, t.RazaoSocial,
                   QStringLiteral("Razão Social ou Nome"));

    // The street decides for the whole address: without it neither form is written, even if
    // municipality or postal code are filled in.
    if (!e.Endereco.isEmpty()) {
        if (enderecoExterior) {
            // The argument makes the country and the address required from 2.04. Below that, the
            // foreign form is reached only through the row's exteriorComNif, and its fields are
            // optional.
            GerarEnderecoExterior(versao >= 204);
        } else {
            Gerador.wGrupo(QStringLiteral("Endereco"));
            if (l.logradouroSeparado) {
                Gerador.wCampo(tcStr, QStringLiteral("#39"), QStringLiteral("TipoLogradouro"), 1, 50, 0,
                               e.TipoLogradouro, QStringLiteral("Logradouro"));
                Gerador.wCampo(tcStr, QStringLiteral("#39"), QStringLiteral("Logradouro"), 1, 125, 0, e.Endereco,
                               QStringLiteral("Logradouro"));
            } else {
                Gerador.wCampo(tcStr, QStringLiteral("#39"), QStringLiteral("Endereco"), 1, 125, 0, e.Endereco,
                               QStringLiteral("Logradouro"));
            }
            Gerador.wCampo(tcStr, QStringLiteral("#40"), QStringLiteral("Numero"), 1, 10, 0, e.Numero,
                           QStringLiteral("Número"));
            Gerador.wCampo(tcStr, QStringLiteral("#41"), QStringLiteral("Complemento"), 1, 60,
                           l.complementoObrigatorio ? 1 : 0, e.Complemento, QStringLiteral("Complemento (Endereço)"));
            Gerador.wCampo(tcStr, QStringLiteral("#42"), QStringLiteral("Bairro"), 1, 60, 0, e.Bairro,
                           QStringLiteral("Bairro"));
            // Shared by the two positions of the postal code. The calls below test opposite values
            // of cepAntesSemUf, so the tag is written once at most: ahead of the municipality for
            // proMegaSoft, after the country for the others.
            const auto cep = [&](int ocorrencia) {
                Gerador.wCampo(tcStr, QStringLiteral("#45"), QStringLiteral("Cep"), 8, 8, ocorrencia, digitos(e.CEP),
                               QStringLiteral("CEP"));
            };
            if (l.cepAntesSemUf)
                cep(0);
            const QString municipio = digitos(e.CodigoMunicipio);
            Gerador.wCampo(tcStr, QStringLiteral("#43"), QStringLiteral("CodigoMunicipio"), 7, 7, 0, municipio,
                           QStringLiteral("Código do Município"));
            // From 2.03 the UF is one of the states: none is written for "EX".
            if (!l.cepAntesSemUf && !(exterior && versao >= 203))
                Gerador.wCampo(tcStr, QStringLiteral("#44"), QStringLiteral("Uf"), 2, 2, 0, e.UF,
                               QStringLiteral("Sigla da UF"));
            // SoExterior judges by the municipality code 9999999 and not by the UF, so a taker
            // with UF "EX" but another code gets no country here. The comparison uses the digits
            // of the code, worked out above.
            if (l.paisTomador == TPaisTomador::Sempre ||
                (l.paisTomador == TPaisTomador::SoExterior && municipio == QLatin1String("9999999")))
                Gerador.wCampo(tcInt, QStringLiteral("#34"), QStringLiteral("CodigoPais"), 4, 4, 0, e.CodigoPais,
                               QStringLiteral("Código do País"));
            if (!l.cepAntesSemUf)
                cep(l.cepObrigatorio ? 1 : 0);
            Gerador.wGrupo(QStringLiteral("/Endereco"));
        }
    }

    const TContato &c = t.Contato;
    const auto telefone = [&](int ocorrencia) {
        Gerador.wCampo(tcStr, QStringLiteral("#46"), QStringLiteral("Telefone"), 1, 11, ocorrencia,
                       digitos(c.Telefone), QStringLiteral("Telefone"));
    };
    const auto email = [&](int ocorrencia) {
        Gerador.wCampo(tcStr, QStringLiteral("#47"), QStringLiteral("Email"), 1, 80, ocorrencia, c.Email,
                       QStringLiteral("Endereço de Email"));
    };
    // Sempre writes the group with both fields required, so an empty telephone or e-mail is
    // reported. The other forms open the group only if one of the two is filled and treat each as
    // optional, which avoids an empty Contato.
    if (l.contato == TFormaContato::Sempre) {
        Gerador.wGrupo(QStringLiteral("Contato"));
        telefone(1);
        email(1);
        Gerador.wGrupo(QStringLiteral("/Contato"));
    } else if (l.contato != TFormaContato::Nenhum && (!c.Telefone.isEmpty() || !c.Email.isEmpty())) {
        Gerador.wGrupo(QStringLiteral("Contato"));
        telefone(0);
        // The area code and the telephone type sit between the telephone and the e-mail, which is
        // why the e-mail is written after this block and not together with the telephone.
        if (l.contato == TFormaContato::ComDdd) {
            Gerador.wCampo(tcStr, QStringLiteral("#048"), QStringLiteral("Ddd"), 1, 3, 0, c.DDD,
                           QStringLiteral("DDD"));
            Gerador.wCampo(tcStr, QStringLiteral("#049"), QStringLiteral("TipoTelefone"), 1, 2, 0, c.TipoTelefone,
                           QStringLiteral("Tipo Telefone"));
        }
        email(0);
        Gerador.wGrupo(QStringLiteral("/Contato"));
    }
    if (l.atualizaTomador) {
        Gerador.wCampo(tcStr, QStringLiteral("#"), QStringLiteral("AtualizaTomador"), 1, 1, 1,
                       SimNaoNFSeToStr(t.AtualizaTomador), QStringLiteral("****"));
        Gerador.wCampo(tcStr, QStringLiteral("#"), QStringLiteral("TomadorExterior"), 1, 1, 1,
                       SimNaoNFSeToStr(t.TomadorExterior), QStringLiteral("****"));
    }
    Gerador.wGrupo(QLatin1Char('/') + grupo);
}

// Replaces the ordinary address group for a taker abroad. Only the country code and the street
// text are used; number, district, municipality and postal code are not written in this form, so
// whatever must reach the document has to be in Endereco.
void TNFSeW_ABRASFv2::GerarEnderecoExterior(bool obrigatorio)
{
    const TEndereco &e = NFSe->Tomador.Endereco;
    const int ocorrencia = obrigatorio ? 1 : 0;
    Gerador.wGrupo(QStringLiteral("EnderecoExterior"));
    Gerador.wCampo(tcInt, QStringLiteral("#34"), QStringLiteral("CodigoPais"), 4, 4, ocorrencia, e.CodigoPais,
                   QStringLiteral("Código do País"));
    Gerador.wCampo(tcStr, QStringLiteral("#39"), QStringLiteral("EnderecoCompletoExterior"), 1, 255, ocorrencia,
                   e.Endereco, QStringLiteral("Logradouro"));
    Gerador.wGrupo(QStringLiteral("/EnderecoExterior"));
}

// Writes the intermediary if it has a name or a number; a municipality or registration alone is
// not enough. The name comes after the closed identification group, and from 2.03 the municipality
// follows it.
void TNFSeW_ABRASFv2::GerarIntermediario()
{
    const TLinhaABRASFv2 &l = *m_linha;
    const TIdentificacaoIntermediarioServico &i = NFSe->IntermediarioServico;
    if (i.RazaoSocial.isEmpty() && i.CpfCnpj.isEmpty())
        return;
    const QString d = digitos(i.CpfCnpj);
    const int versao = versaoDoLeiaute(VersaoDados);
    Gerador.wGrupo(QStringLiteral("Intermediario"));
    Gerador.wGrupo(QStringLiteral("IdentificacaoIntermediario"));
    // An intermediary abroad has no CPF or CNPJ: up to 2.03 its identification
    // goes without them; 2.04 requires them, so there the empty number is
    // written and reported.
    if (!d.isEmpty() || l.intermediarioCpfECnpj || versao >= 204) {
        Gerador.wGrupo(QStringLiteral("CpfCnpj"));
        // This form always writes both tags, the number in the one that fits its length and the
        // other one empty. With 14 digits Cpf is empty and Cnpj holds the number; with up to 11 it
        // is the other way round.
        if (l.intermediarioCpfECnpj) {
            if (d.size() > 11) {
                Gerador.wCampo(tcStr, QStringLiteral("#49"), QStringLiteral("Cpf"), 11, 11, 1, QString());
                Gerador.wCampo(tcStr, QStringLiteral("#49"), QStringLiteral("Cnpj"), 14, 14, 1, d,
                               QStringLiteral("CNPJ(MF)"));
            } else {
                Gerador.wCampo(tcStr, QStringLiteral("#49"), QStringLiteral("Cpf"), 11, 11, 1, d,
                               QStringLiteral("CPF"));
                Gerador.wCampo(tcStr, QStringLiteral("#49"), QStringLiteral("Cnpj"), 14, 14, 1, QString());
            }
        } else if (d.size() > 11) {
            Gerador.wCampo(tcStr, QStringLiteral("#49"), QStringLiteral("Cnpj"), 14, 14, 1, d,
                           QStringLiteral("CNPJ(MF)"));
        } else if (d.isEmpty()) {
            // Reached only from 2.04 on: in earlier versions an empty number has already skipped
            // the CpfCnpj group, and the two-tag form was dealt with above.
            GerarCpfIntermediarioAusente(QStringLiteral("#49"), i.RazaoSocial);
        } else {
            Gerador.wCampo(tcStr, QStringLiteral("#49"), QStringLiteral("Cpf"), 11, 11, 1, d, QStringLiteral("CPF"));
        }
        Gerador.wGrupo(QStringLiteral("/CpfCnpj"));
    }
    // The registration is required by the same row field that asks for both number tags, so the
    // two traits cannot be set apart without a new field in the row.
    Gerador.wCampo(tcStr, QStringLiteral("#50"), QStringLiteral("InscricaoMunicipal"), 1, 15,
                   l.intermediarioCpfECnpj ? 1 : 0, i.InscricaoMunicipal, QStringLiteral("Inscrição Municipal"));
    Gerador.wGrupo(QStringLiteral("/IdentificacaoIntermediario"));
    // From 2.03 the name and the intermediary's municipality are required.
    const bool desde203 = versao >= 203;
    // The version takes precedence: from 2.03 the name is required for every provider, below that
    // the row decides. An intermediary known only by its number is thus reported in 2.03 but
    // passes in 2.02 where the row leaves the name optional.
    Gerador.wCampo(tcStr, QStringLiteral("#48"), QStringLiteral("RazaoSocial"), 1, 115,
                   desde203 ? 1 : l.ocorrenciaRazaoIntermediario, i.RazaoSocial,
                   QStringLiteral("Razão Social ou Nome"));
    if (desde203)
        Gerador.wCampo(tcStr, QStringLiteral("#48a"), QStringLiteral("CodigoMunicipio"), 7, 7, 1,
                       digitos(i.CodigoMunicipio), QStringLiteral("Código do Município"));
    Gerador.wGrupo(QStringLiteral("/Intermediario"));
}

void TNFSeW_ABRASFv2::GerarConstrucaoCivil()
{
    const TDadosConstrucaoCivil &c = NFSe->ConstrucaoCivil;
    // The code of the site alone opens the group, so an Art without it is not written. With
    // construcaoSempre the group comes out even when empty, and as both fields are required the
    // missing values are then reported.
    if (c.CodigoObra.isEmpty() && !m_linha->construcaoSempre)
        return;
    Gerador.wGrupo(QStringLiteral("ConstrucaoCivil"));
    Gerador.wCampo(tcStr, QStringLiteral("#51"), QStringLiteral("CodigoObra"), 1, 15, 1, c.CodigoObra,
                   QStringLiteral("Código da Obra"));
    Gerador.wCampo(tcStr, QStringLiteral("#52"), QStringLiteral("Art"), 1, 15, 1, c.Art, QStringLiteral("Arte"));
    Gerador.wGrupo(QStringLiteral("/ConstrucaoCivil"));
}

// Writes what follows the parties: tax indicators, free text and the extra groups of single
// providers. Several blocks can produce the same tag, and only the combination of fields in the
// row keeps each from appearing twice, so check the sibling fields when switching one of these on.
void TNFSeW_ABRASFv2::GerarIndicadores()
{
    const TLinhaABRASFv2 &l = *m_linha;
    const TNFSe &n = *NFSe;
    const QString descNatureza = QStringLiteral("Indicador de Natureza de Operação");
    const QString descRegime = QStringLiteral("Regime Especial de Tributação do ISSQN");
    const QString descOptante = QStringLiteral("Indicador do Optante pelo Simples Nacional");
    const QString descIncentivo = QStringLiteral("Indicador de Incentivo Fiscal");
    const QString descAmbiente = QStringLiteral("Identificação do Ambiente");

    if (l.naturezaOperacao)
        Gerador.wCampo(tcStr, QStringLiteral("#5"), QStringLiteral("NaturezaOperacao"), 1, 1, 1,
                       NaturezaOperacaoToStr(n.NaturezaOperacao), descNatureza);
    // The value retNenhum has no tag at all, so the absence of a regime is shown by leaving the
    // element out.
    if (!l.semRegimeEspecial && n.RegimeEspecialTributacao != retNenhum)
        Gerador.wCampo(tcStr, QStringLiteral("#6"), QStringLiteral("RegimeEspecialTributacao"), 1, 1, 0,
                       RegimeEspecialTributacaoToStr(n.RegimeEspecialTributacao), descRegime);
    if (l.indicadoresTc) {
        Gerador.wCampo(tcStr, QStringLiteral("#7"), QStringLiteral("NaturezaOperacao"), 1, 1, 1,
                       NaturezaOperacaoToStr(n.NaturezaOperacao), descNatureza);
        Gerador.wCampo(tcStr, QStringLiteral("#8"), QStringLiteral("OptanteSimplesNacional"), 1, 1, 1,
                       SimNaoNFSeToStr(n.OptanteSimplesNacional), descOptante);
        Gerador.wCampo(tcStr, QStringLiteral("#9"), QStringLiteral("IncentivoFiscal"), 1, 1, 1,
                       SimNaoNFSeToStr(n.IncentivadorCultural), descIncentivo);
        // Three pairs of percentage and amount, in the order in which they are written. A
        // percentage has room for five characters, such as 12.34, and an amount for 15. They are
        // required, so a zero is written as a value too.
        const struct
        {
            const char *tag;
            int max;
            double valor;
        } carga[] = {{"PercentualCargaTributaria", 5, n.PercentualCargaTributaria},
                     {"ValorCargaTributaria", 15, n.ValorCargaTributaria},
                     {"PercentualCargaTributariaMunicipal", 5, n.PercentualCargaTributariaMunicipal},
                     {"ValorCargaTributariaMunicipal", 15, n.ValorCargaTributariaMunicipal},
                     {"PercentualCargaTributariaEstadual", 5, n.PercentualCargaTributariaEstadual},
                     {"ValorCargaTributariaEstadual", 15, n.ValorCargaTributariaEstadual}};
        for (const auto &c : carga)
            Gerador.wCampo(tcDe2, QStringLiteral("#9"), QString::fromLatin1(c.tag), 1, c.max, 1, c.valor);
    }
    // Writes constants in place of the invoice's own regime and option. It works only with a row
    // where semRegimeEspecial is set and simplesIncentivo is Nenhum, as in the proiiBrasilv2
    // exception that uses it.
    if (l.regimeOptanteFixos) {
        Gerador.wCampo(tcStr, QStringLiteral("#6"), QStringLiteral("RegimeEspecialTributacao"), 1, 1, 0,
                       QStringLiteral("1"), descRegime);
        Gerador.wCampo(tcStr, QStringLiteral("#7"), QStringLiteral("OptanteSimplesNacional"), 1, 1, 1,
                       QStringLiteral("1"), descOptante);
    }
    switch (l.simplesIncentivo) {
    case TSimplesIncentivo::Nenhum:
        break;
    // The codes are turned round for this form: an optant is written as "0" and anything else as
    // "1". The second tag also has another name, IncentivadorCultural instead of IncentivoFiscal,
    // though it reads the same field of the invoice.
    case TSimplesIncentivo::Invertidos:
        Gerador.wCampo(tcStr, QStringLiteral("#7"), QStringLiteral("OptanteSimplesNacional"), 1, 1, 1,
                       n.OptanteSimplesNacional == snSim ? QStringLiteral("0") : QStringLiteral("1"), descOptante);
        Gerador.wCampo(tcStr, QStringLiteral("#8"), QStringLiteral("IncentivadorCultural"), 1, 1, 1,
                       n.IncentivadorCultural == snSim ? QStringLiteral("0") : QStringLiteral("1"), descIncentivo);
        break;
    case TSimplesIncentivo::Ambos:
        Gerador.wCampo(tcStr, QStringLiteral("#7"), QStringLiteral("OptanteSimplesNacional"), 1, 1, 1,
                       SimNaoNFSeToStr(n.OptanteSimplesNacional), descOptante);
        // Intended: Ambos is the optant tag followed by exactly what SoIncentivo writes, so the
        // case order here must be kept.
        [[fallthrough]];
    case TSimplesIncentivo::SoIncentivo:
        Gerador.wCampo(tcStr, QStringLiteral("#8"), QStringLiteral("IncentivoFiscal"), 1, 1, 1,
                       SimNaoNFSeToStr(n.IncentivadorCultural), descIncentivo);
        break;
    }
    if (l.outrasInformacoes)
        Gerador.wCampo(tcStr, QStringLiteral("#9"), QStringLiteral("OutrasInformacoes"), 0, 255, 0,
                       n.OutrasInformacoes, QStringLiteral("Outras Informações"));
    if (l.informacoesComplementares)
        Gerador.wCampo(tcStr, QStringLiteral("#9"), QStringLiteral("InformacoesComplementares"), 0, 2000, 0,
                       n.InformacoesComplementares, QStringLiteral("Outras Informações"));
    // Second half of the grouped service form. GerarInfDeclaracaoPrestacaoServico wrote the item
    // list near the top and does not call GerarServico for this form, so the values are requested
    // here, after the indicators.
    if (l.grupoServico == TGrupoServico::PorItemAgrupado)
        GerarValoresServico();
    if (l.producao)
        Gerador.wCampo(tcStr, QStringLiteral("#9"), QStringLiteral("Producao"), 1, 1, 1, SimNaoNFSeToStr(n.Producao),
                       descAmbiente);
    // Mostly constants: the note type is always "1" and the four document and payment fields are
    // always "0", whatever the invoice holds. The state and the city are those of the provider's
    // address, not of the service.
    if (l.camposNotaTc) {
        Gerador.wCampo(tcStr, QStringLiteral("#1"), QStringLiteral("TipoNota"), 1, 1, 1, QStringLiteral("1"),
                       descAmbiente);
        Gerador.wCampo(tcStr, QStringLiteral("#44"), QStringLiteral("SiglaUF"), 2, 2, 0,
                       n.PrestadorServico.Endereco.UF, QStringLiteral("Sigla da UF"));
        Gerador.wCampo(tcStr, QStringLiteral("#4"), QStringLiteral("IdCidade"), 7, 7, 1,
                       n.PrestadorServico.Endereco.CodigoMunicipio, QStringLiteral("Código do Município"));
        for (const char *tag : {"EspecieDocumento", "SerieTalonario", "FormaPagamento", "NumeroParcelas"})
            Gerador.wCampo(tcStr, QStringLiteral("#1"), QString::fromLatin1(tag), 1, 1, 1, QStringLiteral("0"),
                           descAmbiente);
    }
    // The count is tested first so that an invoice without rooms gets no empty Quartos group.
    if (l.quartos && n.Quartos.Count() > 0) {
        Gerador.wGrupo(QStringLiteral("Quartos"));
        for (int i = 0; i < n.Quartos.Count(); ++i) {
            const TQuartoCollectionItem &q = *n.Quartos.GetItem(i);
            Gerador.wGrupo(QStringLiteral("Quarto"));
            Gerador.wCampo(tcInt, QStringLiteral("#1"), QStringLiteral("CodigoInternoQuarto"), 1, 9, 1,
                           q.CodigoInternoQuarto, QStringLiteral("Codigo Interno do Quarto"));
            Gerador.wCampo(tcInt, QStringLiteral("#1"), QStringLiteral("QtdHospedes"), 1, 9, 1, q.QtdHospedes,
                           descAmbiente);
            Gerador.wCampo(tcDat, QStringLiteral("#1"), QStringLiteral("CheckIn"), 10, 10, 1, q.CheckIn,
                           QStringLiteral("Quantidade de Hospedes"));
            Gerador.wCampo(tcInt, QStringLiteral("#1"), QStringLiteral("QtdDiaria"), 1, 9, 1, q.QtdDiaria,
                           QStringLiteral("Quantidade de Diarias"));
            Gerador.wCampo(tcDe2, QStringLiteral("#1"), QStringLiteral("ValorDiaria"), 1, 15, 1, moeda(q.ValorDiaria),
                           QStringLiteral("Valor da Diaria"));
            Gerador.wGrupo(QStringLiteral("/Quarto"));
        }
        Gerador.wGrupo(QStringLiteral("/Quartos"));
    }
}
