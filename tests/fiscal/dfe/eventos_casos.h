/*
 * Pairs a constant table of events with a template that checks a model's code reader against it.
 * confereLeitor feeds the reader each code of kEventos and works out the expected member from the
 * lidoPor letters of the same table, so a test passes in just the model letter and a callable.
 * Mismatches are reported through the EXPECT macros and do not stop the loop. A new event
 * therefore needs a row with the right letters, and no change to the checking code.
 */
#pragma once
// Every event type with its code, its folder name and the models whose
// reader gives it back for that code ("C" CT-e, "N" NF-e, "M" MDF-e). The
// dfe, nfe and mdfe tests all check against this one list.
#include "conversao_tabela.h"
#include "dfeconversaoevento.h"

#include <cstring>

namespace conversaoteste {

// Filled by position, so the field order is the order of the values in the rows of kEventos.
// Swapping two of the text fields would still compile.
struct Evento
{
    TdfeTpEvento membro;
    // Kept as text because leading zeros count, as in "000000". It is not a unique key: "110112"
    // stands in two rows.
    const char *codigo;
    // Empty for the members that are named after their code, such as teEvento110180.
    const char *nome;
    // Must be a string and not null, since it is searched with strchr. Empty means that none of
    // the three readers gives this member back for the code.
    const char *lidoPor;
};

// Two rows may share a code, but then no model letter may appear in both. "110112" belongs to
// teEncerramento for M and to teCancelamentoPorSubstituicao for N, and for C it must be rejected.
inline constexpr Evento kEventos[] = {
    {teNaoMapeado, "-99999", "NaoMapeado", "CNM"},
    {teCCe, "110110", "CCe", "CN"},
    {teCancelamento, "110111", "Cancelamento", "CNM"},
    {teManifDestConfirmacao, "210200", "ManifDestConfirmacao", "N"},
    {teManifDestCiencia, "210210", "ManifDestCiencia", "N"},
    {teManifDestDesconhecimento, "210220", "ManifDestDesconhecimento", "N"},
    {teManifDestOperNaoRealizada, "210240", "ManifDestOperNaoRealizada", "N"},
    {teEncerramento, "110112", "Encerramento", "M"},
    {teEPEC, "110113", "EPEC", "C"},
    {teInclusaoCondutor, "110114", "InclusaoCondutor", "M"},
    {teMultiModal, "110160", "MultiModal", "C"},
    {teRegistroPassagem, "310620", "RegistroPassagem", ""},
    {teRegistroPassagemBRId, "510620", "RegistroPassagemBRId", "M"},
    {teEPECNFe, "110140", "EPECNFe", "N"},
    {teRegistroCTe, "610600", "RegistroCTe", "N"},
    {teRegistroPassagemNFeCancelado, "610501", "RegistroPassagemNFeCancelado", ""},
    {teRegistroPassagemNFeRFID, "610550", "RegistroPassagemNFeRFID", ""},
    {teCTeCancelado, "610601", "CTeCancelado", "N"},
    {teMDFeCancelado, "610611", "MDFeCancelado", ""},
    {teVistoriaSuframa, "990900", "VistoriaSuframa", "N"},
    {tePedProrrog1, "111500", "PedProrrog1", "N"},
    {tePedProrrog2, "111501", "PedProrrog2", "N"},
    {teCanPedProrrog1, "111502", "CanPedProrrog1", "N"},
    {teCanPedProrrog2, "111503", "CanPedProrrog2", "N"},
    {teEventoFiscoPP1, "411500", "EventoFiscoPP1", ""},
    {teEventoFiscoPP2, "411501", "EventoFiscoPP2", ""},
    {teEventoFiscoCPP1, "411502", "EventoFiscoCPP1", ""},
    {teEventoFiscoCPP2, "411503", "EventoFiscoCPP2", ""},
    {teRegistroPassagemNFe, "610500", "RegistroPassagemNFe", ""},
    {teConfInternalizacao, "990910", "ConfInternalizacao", "N"},
    {teCTeAutorizado, "000000", "CTeAutorizado", ""},
    {teMDFeAutorizado, "610610", "MDFeAutorizado", "N"},
    {tePrestDesacordo, "610110", "PrestDesacordo", "C"},
    {teGTV, "110170", "GTV", "C"},
    {teMDFeAutorizado2, "310610", "MDFeAutorizado2", "C"},
    {teNaoEmbarque, "110115", "NaoEmbarque", ""},
    {teMDFeCancelado2, "310611", "MDFeCancelado2", "C"},
    {teMDFeAutorizadoComCTe, "610614", "MDFeAutorizadoComCTe", "N"},
    {teRegPasNfeProMDFe, "610510", "RegPasNfeProMDFe", "N"},
    {teRegPasNfeProMDFeCte, "610514", "RegPasNfeProMDFeCte", ""},
    {teRegPasAutMDFeComCte, "610554", "RegPasAutMDFeComCte", "N"},
    {teCancelamentoMDFeAutComCTe, "610615", "CancelamentoMDFeAutComCTe", "N"},
    {teAverbacaoExportacao, "790700", "AverbacaoExportacao", "N"},
    {teAutCteComplementar, "240130", "AutCteComplementar", ""},
    {teCancCteComplementar, "240131", "CancCteComplementar", ""},
    {teCTeSubstituicao, "240140", "CTeSubstituicao", ""},
    {teCTeAnulacao, "240150", "CTeAnulacao", ""},
    {teLiberacaoEPEC, "240160", "LiberacaoEPEC", ""},
    {teLiberacaoPrazoCanc, "240170", "LiberacaoPrazoCanc", ""},
    {teAutorizadoRedespacho, "440130", "AutorizadoRedespacho", ""},
    {teAutorizadoRedespIntermed, "440140", "AutorizadoRedespIntermed", ""},
    {teAutorizadoSubcontratacao, "440150", "AutorizadoSubcontratacao", ""},
    {teAutorizadoServMultimodal, "440160", "AutorizadoServMultimodal", ""},
    {teCancelamentoPorSubstituicao, "110112", "CancelamentoPorSubstituicao", "N"},
    {teAlteracaoPoltrona, "110116", "AlteracaoPoltrona", ""},
    {teEvento110180, "110180", "", "CN"},
    {teEvento110181, "110181", "", "C"},
    {teEvento110115, "110115", "", "M"},
    {teEvento240140, "240140", "", ""},
    {teEvento240150, "240150", "", ""},
    {teEvento240170, "240170", "", ""},
    {teEvento110116, "110116", "", "M"},
    {teExcessoBagagem, "110117", "ExcessoBagagem", ""},
    {teEncerramentoFisco, "310112", "EncerramentoFisco", "M"},
    {teComprEntregaNFe, "110130", "ComprEntregaNFe", "N"},
    {teCancComprEntregaNFe, "110131", "CancComprEntregaNFe", "N"},
    {teAtorInteressadoNFe, "110150", "AtorInteressadoNFe", "N"},
    {teComprEntregaCTe, "610130", "ComprEntregaCTe", "N"},
    {teCancComprEntregaCTe, "610131", "CancComprEntregaCTe", "N"},
    {teEvento110117, "110117", "", "M"},
    {teEvento110118, "110118", "", "M"},
    {teCancPrestDesacordo, "610111", "CancPrestDesacordo", "C"},
    {teInsucessoEntregaCTe, "110190", "InsucessoEntregaCTe", "C"},
    {teCancInsucessoEntregaCTe, "110191", "CancInsucessoEntregaCTe", "C"},
};

// Reads every code of the list with one model's reader: a code the model
// reads gives its member with ok true, any other gives teNaoMapeado with ok
// false. Returns how many codes the model read.
template <typename Ler> int confereLeitor(char modelo, Ler ler)
{
    int lidos = 0;
    for (const auto &e : kEventos) {
        // The row whose member the model should give for this code, which need not be e itself:
        // for N and the teEncerramento row it is the row of teCancelamentoPorSubstituicao. It
        // stays null when the model does not read the code.
        const Evento *dono = nullptr;
        // The whole table is searched, without stopping at the first match, so that a second owner
        // of the code is noticed. modelo must not be the null character, which strchr finds in
        // every string.
        for (const auto &o : kEventos)
            if (std::strchr(o.lidoPor, modelo) && std::strcmp(o.codigo, e.codigo) == 0) {
                EXPECT_EQ(dono, nullptr) << "two members read from " << e.codigo;
                dono = &o;
            }
        // Starts as the opposite of the expected result, so a reader that leaves ok untouched
        // fails the check.
        bool ok = dono == nullptr;
        const TdfeTpEvento r = ler(ok, u(e.codigo));
        if (dono) {
            EXPECT_EQ(int(r), int(dono->membro)) << modelo << " reading " << e.codigo;
            EXPECT_TRUE(ok) << modelo << " reading " << e.codigo;
        } else {
            EXPECT_EQ(int(r), int(teNaoMapeado)) << modelo << " reading " << e.codigo;
            EXPECT_FALSE(ok) << modelo << " reading " << e.codigo;
        }
        // A code held by two rows is visited twice; counting only at the owning row counts it
        // once. The count comes from the table alone and does not depend on what the reader
        // answered.
        if (dono == &e)
            ++lidos;
    }
    return lidos;
}

} // namespace conversaoteste
