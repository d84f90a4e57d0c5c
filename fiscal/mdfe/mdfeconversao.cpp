/*
 * Converts the manifest's enumerations to the codes, service names and schema names of its
 * messages, and back. Coded fields use parallel tables, one of texts and one of values, which
 * framework macros turn into the writers and readers the header declares. Operations and schemas
 * use a single table indexed by the enumeration's ordinal, so its order must follow the
 * enumeration. While the program starts, the unit also registers its event reader with the
 * framework.
 */
#include "mdfeconversao.h"

#include <iterator>

namespace mdfe {

namespace {

// Text and value pair by position: "2" at index 1 belongs to temCargaPropria at index 1. A new
// code needs an entry at the same place in both tables.
constexpr QStringView kCodTpEmitente[] = {u"1", u"2", u"3"};
constexpr TTipoEmitenteMDFe kValTpEmitente[] = {temTransportadora, temCargaPropria, temTranspGlobalizado};

constexpr QStringView kCodTpTransp[] = {u"0", u"1", u"2", u"3"};
constexpr TTipoTransportadorMDFe kValTpTransp[] = {ttNenhum, ttETC, ttTAC, ttCTC};

constexpr QStringView kCodModalMDFe[] = {u"1", u"2", u"3", u"4"};
constexpr TModalMDFe kValModalMDFe[] = {moRodoviario, moAereo, moAquaviario, moFerroviario};

// Two text tables share one value table: rsTomadorServico gives "2" through the first and "TOMADOR
// SERVICO" through the second.
constexpr QStringView kCodRspSeguro[] = {u"1", u"2"};
constexpr QStringView kTextoRspSeguro[] = {u"EMITENTE", u"TOMADOR SERVICO"};
constexpr TResponsavelSeguroMDFe kValRspSeguro[] = {rsEmitente, rsTomadorServico};

constexpr QStringView kCodTpCarga[] = {u"01", u"02", u"03", u"04", u"05", u"06",
                                       u"07", u"08", u"09", u"10", u"11"};
constexpr TTipoCargaMDFe kValTpCarga[] = {tcaGranelSolido,
                                          tcaGranelLiquido,
                                          tcaFrigorificada,
                                          tcaConteinerizada,
                                          tcaCargaGeral,
                                          tcaNeogranel,
                                          tcaPerigosaGranelSolido,
                                          tcaPerigosaGranelLiquido,
                                          tcaPerigosaFrigorificada,
                                          tcaPerigosaConteinerizada,
                                          tcaPerigosaCargaGeral};

constexpr QStringView kCodIndPagMDFe[] = {u"0", u"1"};
constexpr TIndicadorPagamentoMDFe kValIndPagMDFe[] = {ipmVista, ipmPrazo};

// The codes jump from "03" to "99", so a code cannot be computed from the ordinal: tcmOutros is 3
// but is written "99".
constexpr QStringView kCodTpComp[] = {u"01", u"02", u"03", u"99"};
constexpr TTipoComponenteMDFe kValTpComp[] = {tcmValePedagio, tcmImpostos, tcmDespesas, tcmOutros};

// The empty text is a code in its own right here: an empty field reads as iadNao with ok true. An
// unknown text falls back to the first member, iadSim, so the caller has to look at ok.
constexpr QStringView kCodIndAltoDesemp[] = {u"1", u""};
constexpr TIndicadorAltoDesempenhoMDFe kValIndAltoDesemp[] = {iadSim, iadNao};

constexpr QStringView kCodTpValePed[] = {u"", u"01", u"02", u"03"};
constexpr TTipoValePedagioMDFe kValTpValePed[] = {tvpNenhum, tvpTAG, tvpCupom, tvpCartao};

// The numbering has gaps: "03", "05" and "09" match no entry and read as cvNenhum with ok false.
constexpr QStringView kCodCategCombVeic[] = {u"",   u"02", u"04", u"06", u"07", u"08",
                                             u"10", u"11", u"12", u"13", u"14"};
constexpr TCategoriaVeiculoMDFe kValCategCombVeic[] = {
    cvNenhum,      cvCategoria02, cvCategoria04, cvCategoria06, cvCategoria07, cvCategoria08,
    cvCategoria10, cvCategoria11, cvCategoria12, cvCategoria13, cvCategoria14};

// Empty and "0" are different answers: the field was not given, or anticipation is not allowed.
constexpr QStringView kCodTpAntecip[] = {u"", u"0", u"1", u"2"};
constexpr TTipoAntecipacaoMDFe kValTpAntecip[] = {tanNenhum, tanNaoPermite, tanPermite,
                                                  tanPermiteConfirmacao};

// Indexed by TLayOutMDFe, so entry 4 is the name for LayMDFeEvento.
constexpr QStringView kServicoLayOutMDFe[] = {
    u"MDFeRecepcao",   u"MDFeRetRecepcao", u"MDFeConsultaProtocolo", u"MDFeStatusServico",
    u"RecepcaoEvento", u"MDFeConsNaoEnc",  u"MDFeDistDFeInt",        u"MDFeRecepcaoSinc"};
// Catches a missing or extra entry (the last ordinal 7 plus 1 makes 8), but not two entries in the
// wrong order.
static_assert(std::size(kServicoLayOutMDFe) == LayMDFeRecepcaoSinc + 1);
// schMDFe stands at both 0 and 7, since both reception operations carry the manifest itself; a
// schema therefore does not lead back to one operation.
constexpr TSchemaMDFe kSchemaLayOutMDFe[] = {
    schMDFe,       schconsReciMDFe,   schconsSitMDFe, schconsStatServMDFe,
    schEventoMDFe, schconsMDFeNaoEnc, schdistDFeInt,  schMDFe};
static_assert(std::size(kSchemaLayOutMDFe) == LayMDFeRecepcaoSinc + 1);

// Indexed by TSchemaMDFe: schevCancMDFe is 10 and finds "evCancMDFe" at index 10.
constexpr QStringView kNomeSchemaMDFe[] = {u"Erro",
                                           u"MDFe",
                                           u"EventoMDFe",
                                           u"consReciMDFe",
                                           u"consSitMDFe",
                                           u"consStatServMDFe",
                                           u"mdfeModalAereo",
                                           u"mdfeModalAquaviario",
                                           u"mdfeModalFerroviario",
                                           u"mdfeModalRodoviario",
                                           u"evCancMDFe",
                                           u"evEncMDFe",
                                           u"evIncCondutorMDFe",
                                           u"distDFeInt",
                                           u"consMDFeNaoEnc",
                                           u"evInclusaoDFeMDFe",
                                           u"evPagtoOperMDFe",
                                           u"evConfirmaServMDFe",
                                           u"evAlteracaoPagtoServMDFe"};
static_assert(std::size(kNomeSchemaMDFe) == schevAlteracaoPagtoServMDFe + 1);

// These pair by position, so the codes need not be in numeric order: "110117" follows "510620". An
// event code absent from this table is unknown to the manifest, even if the shared enumeration has
// a member for it.
constexpr QStringView kCodTpEventoMDFe[] = {u"-99999", u"110111", u"110112", u"110114", u"110115",
                                            u"110116", u"310112", u"510620", u"110117", u"110118"};
constexpr TdfeTpEvento kValTpEventoMDFe[] = {
    teNaoMapeado,   teCancelamento,      teEncerramento,         teInclusaoCondutor, teEvento110115,
    teEvento110116, teEncerramentoFisco, teRegistroPassagemBRId, teEvento110117,     teEvento110118};
// The event types the manifest's messages carry are known by their
// ordinals; the shared enumeration must keep them there.
static_assert(teCancelamento == 2 && teEncerramento == 7 && teInclusaoCondutor == 9 &&
              teRegistroPassagemBRId == 12 && teEvento110115 == 57 && teEvento110116 == 61 &&
              teEncerramentoFisco == 63 && teEvento110117 == 69 && teEvento110118 == 70);

// The comma expression makes the registration call part of initialising a constant, so it runs
// before anything asks for it; the value true only gives the constant something to hold.
[[maybe_unused]] const bool kMDFeRegistrado =
    (RegistrarStrToTpEventoDFe(StrToTpEventoMDFe, QStringLiteral("MDFe")), true);

} // namespace

// Each of these lines defines a pair, such as TpEmitenteToStr and StrToTpEmitente. The modal is
// defined one direction at a time because its names, ModalToStr and StrToModalMDFe, do not share
// one stem.
DFE_PAR_CONVERSAO(TpEmitente, TTipoEmitenteMDFe, kCodTpEmitente, kValTpEmitente)
DFE_PAR_CONVERSAO(TpTransp, TTipoTransportadorMDFe, kCodTpTransp, kValTpTransp)
DFE_PAR_CONVERSAO(RspSeguro, TResponsavelSeguroMDFe, kCodRspSeguro, kValRspSeguro)
DFE_PAR_CONVERSAO(TpCarga, TTipoCargaMDFe, kCodTpCarga, kValTpCarga)
DFE_PAR_CONVERSAO(IndPagMDFe, TIndicadorPagamentoMDFe, kCodIndPagMDFe, kValIndPagMDFe)
DFE_PAR_CONVERSAO(TpComp, TTipoComponenteMDFe, kCodTpComp, kValTpComp)
DFE_PAR_CONVERSAO(IndAltoDesemp, TIndicadorAltoDesempenhoMDFe, kCodIndAltoDesemp, kValIndAltoDesemp)
DFE_PAR_CONVERSAO(TpValePed, TTipoValePedagioMDFe, kCodTpValePed, kValTpValePed)
DFE_PAR_CONVERSAO(CategCombVeic, TCategoriaVeiculoMDFe, kCodCategCombVeic, kValCategCombVeic)
DFE_PAR_CONVERSAO(TpAntecip, TTipoAntecipacaoMDFe, kCodTpAntecip, kValTpAntecip)

DFE_CONVERSAO_PARA_TEXTO(ModalToStr, TModalMDFe, kCodModalMDFe, kValModalMDFe)
DFE_CONVERSAO_DE_TEXTO(StrToModalMDFe, TModalMDFe, kCodModalMDFe, kValModalMDFe)
DFE_CONVERSAO_PARA_TEXTO(RspSeguroToStrText, TResponsavelSeguroMDFe, kTextoRspSeguro, kValRspSeguro)

double VersaoMDFeToDbl(TVersaoMDFe valor)
{
    // Without a default branch the compiler can warn when a new version is left out; a value
    // outside the enumeration drops to the 0 below.
    switch (valor) {
    case ve100:
        return 1.0;
    case ve300:
        return 3.0;
    }
    return 0;
}

TVersaoMDFe DblToVersaoMDFe(bool &ok, double valor)
{
    ok = true;
    // Comparing with == is sound because 1.0 and 3.0 are exact in binary.
    if (valor == 3.0)
        return ve300;
    // 1.0 gives ve100 with ok true; 2.0 gives the same ve100 with ok false, so only ok tells them
    // apart.
    ok = valor == 1.0;
    return ve100;
}

QString GetVersaoModalMDFe(TVersaoMDFe versao, TModalMDFe modal)
{
    // moFerroviario is the last member, and the unsigned base type leaves no negative values to
    // test. Past this check the modal plays no part: the four share the version's text.
    if (modal > moFerroviario)
        return QString();
    switch (versao) {
    case ve100:
        return QStringLiteral("1.00");
    case ve300:
        return QStringLiteral("3.00");
    }
    return QString();
}

QString LayOutMDFeToServico(TLayOutMDFe valor)
{
    return EnumeradoToStrIndice(valor, kServicoLayOutMDFe);
}

TLayOutMDFe ServicoToLayOutMDFe(bool &ok, const QString &s)
{
    return StrToEnumeradoIndice<TLayOutMDFe>(ok, s, kServicoLayOutMDFe);
}

TSchemaMDFe LayOutMDFeToSchema(TLayOutMDFe valor)
{
    // The bound check comes before the access: ordinals 0 to 7 are read from the table, and 8 or
    // more gives schErro.
    return valor < std::size(kSchemaLayOutMDFe) ? kSchemaLayOutMDFe[valor] : schErro;
}

QString SchemaMDFeToStr(TSchemaMDFe valor)
{
    return EnumeradoToStrIndice(valor, kNomeSchemaMDFe);
}

// Only the reading direction is defined here; TInfEvento::TipoEvento writes event codes through
// the framework's TpEventoToStr.
DFE_CONVERSAO_DE_TEXTO(StrToTpEventoMDFe, TdfeTpEvento, kCodTpEventoMDFe, kValTpEventoMDFe)

} // namespace mdfe

// Named by the library's link options (--undefined), so that every program
// linking the manifest library takes this unit, and with it the
// registration above, even when it calls nothing of it but the shared
// StrToTpEventoDFe.
extern "C" void vx_mdfe_conversao_registrada() {}
