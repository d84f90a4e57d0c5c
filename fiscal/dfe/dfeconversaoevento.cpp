/*
 * Translates event types to codes, folder names and descriptions, and reads event codes and a few
 * other coded fields. Writing an event type indexes one table by the member's ordinal, which
 * compile-time checks keep valid. Reading an event code depends on the document model, because a
 * code such as 110112 belongs to two members: StrToTpEventoDFe looks the model up in a shared list
 * and calls the conversion registered for it. The list has no lock, so registrations must be over
 * before other threads read it. The CTe conversion is registered from here.
 */
#include "dfeconversaoevento.h"

#include "exceptions.h"
#include "strutils.h"

#include <vector>

namespace {

// One row per member, in ordinal order: its code (written by position, no
// search; several codes stand twice, and which member a code reads as is
// each model's choice), the name of its events' folder (none for the members
// that only stand for a bare code) and its fixed description, with the
// models that describe the type (none: no description).
struct TipoEvento
{
    // Repeats the row's own position; only emOrdem reads it, to prove the order.
    TdfeTpEvento tipo;
    QStringView codigo;
    QStringView nome;
    // Null in just those rows whose modelos is 0, so TpEventoToDescricao does not get as far as
    // reading a null one. Keep the two fields in step when a row gains a description.
    const char *descricao;
    // A bit mask tested with &: the one description of the row serves each model whose bit is set.
    uint8_t modelos;
};
constexpr uint8_t kAmbos = meNFe | meMDFe;
// clang-format off
constexpr TipoEvento kTiposEvento[] = {
    {teNaoMapeado, u"-99999", u"NaoMapeado", nullptr, 0},
    {teCCe, u"110110", u"CCe", "Carta de Correcao", kAmbos},
    {teCancelamento, u"110111", u"Cancelamento", "Cancelamento", kAmbos},
    {teManifDestConfirmacao, u"210200", u"ManifDestConfirmacao", "Confirmacao da Operacao", kAmbos},
    {teManifDestCiencia, u"210210", u"ManifDestCiencia", "Ciencia da Operacao", kAmbos},
    {teManifDestDesconhecimento, u"210220", u"ManifDestDesconhecimento", "Desconhecimento da Operacao", kAmbos},
    {teManifDestOperNaoRealizada, u"210240", u"ManifDestOperNaoRealizada", "Operacao nao Realizada", kAmbos},
    {teEncerramento, u"110112", u"Encerramento", "Encerramento", kAmbos},
    {teEPEC, u"110113", u"EPEC", "EPEC", kAmbos},
    {teInclusaoCondutor, u"110114", u"InclusaoCondutor", "Inclusao Condutor", kAmbos},
    {teMultiModal, u"110160", u"MultiModal", "Registro Multimodal", kAmbos},
    {teRegistroPassagem, u"310620", u"RegistroPassagem", "Registro de Passagem", kAmbos},
    {teRegistroPassagemBRId, u"510620", u"RegistroPassagemBRId", "Registro de Passagem BRId", kAmbos},
    {teEPECNFe, u"110140", u"EPECNFe", "EPEC", kAmbos},
    {teRegistroCTe, u"610600", u"RegistroCTe", "CT-e Autorizado para NF-e", kAmbos},
    {teRegistroPassagemNFeCancelado, u"610501", u"RegistroPassagemNFeCancelado", "Registro de Passagem para NF-e Cancelado", kAmbos},
    {teRegistroPassagemNFeRFID, u"610550", u"RegistroPassagemNFeRFID", "Registro de Passagem para NF-e RFID", kAmbos},
    {teCTeCancelado, u"610601", u"CTeCancelado", "CT-e Cancelado", kAmbos},
    {teMDFeCancelado, u"610611", u"MDFeCancelado", "MDF-e Cancelado", kAmbos},
    {teVistoriaSuframa, u"990900", u"VistoriaSuframa", "Vistoria SUFRAMA", kAmbos},
    {tePedProrrog1, u"111500", u"PedProrrog1", "Pedido de Prorrogacao", meNFe},
    {tePedProrrog2, u"111501", u"PedProrrog2", "Pedido de Prorrogacao", meNFe},
    {teCanPedProrrog1, u"111502", u"CanPedProrrog1", "Cancelamento de Pedido de Prorrogacao", meNFe},
    {teCanPedProrrog2, u"111503", u"CanPedProrrog2", "Cancelamento de Pedido de Prorrogacao", meNFe},
    {teEventoFiscoPP1, u"411500", u"EventoFiscoPP1", "Evento Fisco", meNFe},
    {teEventoFiscoPP2, u"411501", u"EventoFiscoPP2", "Evento Fisco", meNFe},
    {teEventoFiscoCPP1, u"411502", u"EventoFiscoCPP1", "Evento Fisco", meNFe},
    {teEventoFiscoCPP2, u"411503", u"EventoFiscoCPP2", "Evento Fisco", meNFe},
    {teRegistroPassagemNFe, u"610500", u"RegistroPassagemNFe", "Registro de Passagem NF-e", meNFe},
    {teConfInternalizacao, u"990910", u"ConfInternalizacao", "Confirmacao de Internalizacao da Mercadoria na SUFRAMA", kAmbos},
    {teCTeAutorizado, u"000000", u"CTeAutorizado", "CT-e Autorizado", kAmbos},
    {teMDFeAutorizado, u"610610", u"MDFeAutorizado", "MDF-e Autorizado", kAmbos},
    {tePrestDesacordo, u"610110", u"PrestDesacordo", nullptr, 0},
    {teGTV, u"110170", u"GTV", nullptr, 0},
    {teMDFeAutorizado2, u"310610", u"MDFeAutorizado2", "MDF-e Autorizado", kAmbos},
    {teNaoEmbarque, u"110115", u"NaoEmbarque", nullptr, 0},
    {teMDFeCancelado2, u"310611", u"MDFeCancelado2", "MDF-e Cancelado", kAmbos},
    {teMDFeAutorizadoComCTe, u"610614", u"MDFeAutorizadoComCTe", nullptr, 0},
    {teRegPasNfeProMDFe, u"610510", u"RegPasNfeProMDFe", nullptr, 0},
    {teRegPasNfeProMDFeCte, u"610514", u"RegPasNfeProMDFeCte", nullptr, 0},
    {teRegPasAutMDFeComCte, u"610554", u"RegPasAutMDFeComCte", nullptr, 0},
    {teCancelamentoMDFeAutComCTe, u"610615", u"CancelamentoMDFeAutComCTe", nullptr, 0},
    {teAverbacaoExportacao, u"790700", u"AverbacaoExportacao", nullptr, 0},
    {teAutCteComplementar, u"240130", u"AutCteComplementar", nullptr, 0},
    {teCancCteComplementar, u"240131", u"CancCteComplementar", nullptr, 0},
    {teCTeSubstituicao, u"240140", u"CTeSubstituicao", nullptr, 0},
    {teCTeAnulacao, u"240150", u"CTeAnulacao", nullptr, 0},
    {teLiberacaoEPEC, u"240160", u"LiberacaoEPEC", nullptr, 0},
    {teLiberacaoPrazoCanc, u"240170", u"LiberacaoPrazoCanc", nullptr, 0},
    {teAutorizadoRedespacho, u"440130", u"AutorizadoRedespacho", nullptr, 0},
    {teAutorizadoRedespIntermed, u"440140", u"AutorizadoRedespIntermed", nullptr, 0},
    {teAutorizadoSubcontratacao, u"440150", u"AutorizadoSubcontratacao", nullptr, 0},
    {teAutorizadoServMultimodal, u"440160", u"AutorizadoServMultimodal", nullptr, 0},
    {teCancelamentoPorSubstituicao, u"110112", u"CancelamentoPorSubstituicao", "Cancelamento por substituicao", meNFe},
    {teAlteracaoPoltrona, u"110116", u"AlteracaoPoltrona", nullptr, 0},
    {teEvento110180, u"110180", {}, "Comprovante de Entrega do CT-e", meNFe},
    {teEvento110181, u"110181", {}, nullptr, 0},
    {teEvento110115, u"110115", {}, "Inclusao DF-e", meMDFe},
    {teEvento240140, u"240140", {}, nullptr, 0},
    {teEvento240150, u"240150", {}, nullptr, 0},
    {teEvento240170, u"240170", {}, nullptr, 0},
    {teEvento110116, u"110116", {}, "Pagamento Operacao MDF-e", meMDFe},
    {teExcessoBagagem, u"110117", u"ExcessoBagagem", nullptr, 0},
    {teEncerramentoFisco, u"310112", u"EncerramentoFisco", "Encerramento Fisco", meMDFe},
    {teComprEntregaNFe, u"110130", u"ComprEntregaNFe", "Comprovante de Entrega da NF-e", meNFe},
    {teCancComprEntregaNFe, u"110131", u"CancComprEntregaNFe", "Cancelamento Comprovante de Entrega da NF-e", meNFe},
    {teAtorInteressadoNFe, u"110150", u"AtorInteressadoNFe", "Ator interessado na NF-e", meNFe},
    {teComprEntregaCTe, u"610130", u"ComprEntregaCTe", nullptr, 0},
    {teCancComprEntregaCTe, u"610131", u"CancComprEntregaCTe", nullptr, 0},
    {teEvento110117, u"110117", {}, "Confirmacao Servico Transporte", meMDFe},
    {teEvento110118, u"110118", {}, "Alteracao Pagamento Servico MDFe", meMDFe},
    {teCancPrestDesacordo, u"610111", u"CancPrestDesacordo", nullptr, 0},
    {teInsucessoEntregaCTe, u"110190", u"InsucessoEntregaCTe", nullptr, 0},
    {teCancInsucessoEntregaCTe, u"110191", u"CancInsucessoEntregaCTe", nullptr, 0},
};
// clang-format on
static_assert(std::size(kTiposEvento) == teCancInsucessoEntregaCTe + 1);

// Evaluated by the compiler: row i must hold the member of ordinal i. If the rows of teCCe and
// teCancelamento changed places, the test would fail at i = 1; without it TpEventoToStr(teCCe)
// would quietly write "110111". The size assertion above names the last member, so a member added
// after that one needs both a row here and its name put in that assertion.
constexpr bool emOrdem()
{
    for (std::size_t i = 0; i < std::size(kTiposEvento); ++i)
        if (std::size_t(kTiposEvento[i].tipo) != i)
            return false;
    return true;
}
static_assert(emOrdem(), "one row per member, in ordinal order");

// Only the codes that the CTe model reads, each listed once. "110112" has no row, so it gives ok
// false and the first value, teNaoMapeado; "-99999" gives the same member with ok true.
constexpr QStringView kCodTpEventoCTe[] = {u"-99999", u"110110", u"110111", u"110113", u"110160",
                                           u"110170", u"110180", u"110181", u"610110", u"310610",
                                           u"310611", u"610111", u"110190", u"110191"};
// Paired with the codes by position, reading left to right and then down: "110113", the fourth
// code, reads as teEPEC. Two values exchanged by mistake would still compile.
constexpr TdfeTpEvento kValTpEventoCTe[] = {teNaoMapeado,          teCCe,
                                            teCancelamento,        teEPEC,
                                            teMultiModal,          teGTV,
                                            teEvento110180,        teEvento110181,
                                            tePrestDesacordo,      teMDFeAutorizado2,
                                            teMDFeCancelado2,      teCancPrestDesacordo,
                                            teInsucessoEntregaCTe, teCancInsucessoEntregaCTe};

// The member names themselves are the keys.
constexpr QStringView kNomeSchemaDFe[] = {
    u"schresNFe",         u"schresEvento", u"schprocNFe",       u"schprocEventoNFe", u"schresCTe",
    u"schprocCTe",        u"schprocCTeOS", u"schprocEventoCTe", u"schresMDFe",       u"schprocMDFe",
    u"schprocEventoMDFe", u"schresBPe",    u"schprocBPe",       u"schprocEventoBPe", u"schprocGTVe"};
// The first value, schresNFe, is what the search returns for an unknown name, but StrToSchemaDFe
// throws in that case and does not let it out.
constexpr TSchemaDFe kValSchemaDFe[] = {schresNFe,  schresEvento,     schprocNFe,        schprocEventoNFe,
                                        schresCTe,  schprocCTe,       schprocCTeOS,      schprocEventoCTe,
                                        schresMDFe, schprocMDFe,      schprocEventoMDFe, schresBPe,
                                        schprocBPe, schprocEventoBPe, schprocGTVe};

constexpr QStringView kCodTpAutor[] = {u"1", u"2", u"3", u"5", u"6", u"9"};
// There is no row for "4": it reads as tau1 with ok false.
constexpr TdfeTpAutor kValTpAutor[] = {tau1, tau2, tau3, tau5, tau6, tau9};

constexpr QStringView kCodIndOp[] = {u"1", u"2", u"3"};
constexpr TdfeIndOp kValIndOp[] = {iop1, iop2, iop3};

constexpr QStringView kCodCSitNFe[] = {u"1", u"2", u"3", u"4"};
constexpr TdfeCSitNFe kValCSitNFe[] = {csit1, csit2, csit3, csit4};

constexpr QStringView kCodModal[] = {u"01", u"02", u"03", u"04", u"05", u"06"};
// The whole text is compared, so the leading zero is required: "1" does not match "01" and gives
// mdl01 with ok false. The value alone therefore does not show that the read succeeded.
constexpr TdfeModal kValModal[] = {mdl01, mdl02, mdl03, mdl04, mdl05, mdl06};

// One registered model: its name and the function that reads its event codes.
struct TStrToTpEventoDFe
{
    TStrToTpEventoConversor Conversor;
    // Kept in upper case, as RegistrarStrToTpEventoDFe stores it; lookups compare with == and rely
    // on that.
    QString NomeModelo;
};

// Filled while the program starts, read-only afterwards. A function-local
// list, so that a model unit that registers from its own start-up code
// finds it built whatever the order of the units.
std::vector<TStrToTpEventoDFe> &ListaStrToTpEventoDFe()
{
    // Built on the first call. The reference gives registration and lookup the same list; a copy
    // would lose what is registered.
    static std::vector<TStrToTpEventoDFe> lista;
    return lista;
}

// Exists for its initializer, which registers the CTe conversion during start-up. The comma
// expression discards the call's void result and yields true, because a constant needs a value;
// nothing reads it afterwards.
[[maybe_unused]] const bool kCTeRegistrado =
    (RegistrarStrToTpEventoDFe(StrToTpEventoCTe, QStringLiteral("CTe")), true);

} // namespace

// The range test must come before the indexing, since an enumeration variable can hold a number
// that is no member; such a value gives an empty text. Writing is not reversible by itself:
// teEncerramento and teCancelamentoPorSubstituicao both give "110112".
QString TpEventoToStr(TdfeTpEvento valor)
{
    return std::size_t(valor) < std::size(kTiposEvento) ? kTiposEvento[valor].codigo.toString() : QString();
}

// Empty both for a value outside the table and for the members that have no folder, such as
// teEvento110115, so an empty result does not say which case it was.
QString TpEventoToNome(TdfeTpEvento valor)
{
    return std::size_t(valor) < std::size(kTiposEvento) ? kTiposEvento[valor].nome.toString() : QString();
}

// The first registration of a model stays: a later one under the same name, in any letter case, is
// dropped without notice. A new entry may move the list's storage, so this must not run while
// StrToTpEventoDFe is walking the list.
void RegistrarStrToTpEventoDFe(TStrToTpEventoConversor conversor, const QString &modelo)
{
    const QString nome = rtl::UpperCase(modelo);
    auto &lista = ListaStrToTpEventoDFe();
    // Keeps the names unique, so that a lookup runs at most one conversion.
    for (const auto &entrada : lista)
        if (entrada.NomeModelo == nome)
            return;
    lista.push_back({conversor, nome});
}

// Gives the fixed description only to the models marked in the row. teEncerramentoFisco is marked
// meMDFe alone, so asking with meNFe gives an empty text.
QString TpEventoToDescricao(TdfeTpEvento valor, TdfeModeloEvento modelo)
{
    // The size comparison comes first so that || stops before an ordinal outside the table is used
    // as an index.
    if (std::size_t(valor) >= std::size(kTiposEvento) || !(kTiposEvento[valor].modelos & modelo))
        return QString();
    return QString::fromUtf8(kTiposEvento[valor].descricao);
}

// Chooses the reading by model name, letter case ignored, and leaves both the member and ok to
// that model's conversion. A model with no entry gives teNaoMapeado without running a conversion.
TdfeTpEvento StrToTpEventoDFe(bool &ok, const QString &s, const QString &modelo)
{
    const QString nome = rtl::UpperCase(modelo);
    TdfeTpEvento r = teNaoMapeado;
    // The loop goes on after a match, which does no harm because registration admits each name
    // once.
    for (const auto &entrada : ListaStrToTpEventoDFe())
        if (entrada.NomeModelo == nome)
            r = entrada.Conversor(ok, s);
    return r;
}

// Has the shape the registry expects, so it serves both direct calls and StrToTpEventoDFe with
// "CTe". It knows fewer codes than TpEventoToStr writes: "310620" is written for
// teRegistroPassagem but gives ok false here.
TdfeTpEvento StrToTpEventoCTe(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodTpEventoCTe, kValTpEventoCTe);
}

// Finds the schema kind from a schema name, with or without the "sch" prefix. "procNFe_abc" is cut
// to "procNFe", becomes "schprocNFe" and matches the third row. It has no ok parameter: failure is
// an exception that callers must expect.
TSchemaDFe StrToSchemaDFe(const QString &s)
{
    // Takes what precedes the first underscore, or the whole text when there is none. An empty
    // text becomes just "sch" below and ends in the exception.
    QString nome = s.section(QLatin1Char('_'), 0, 0);
    // The prefix test respects case; only the lookup ignores it.
    if (!nome.startsWith(QLatin1String("sch")))
        nome.prepend(QLatin1String("sch"));
    bool ok = false;
    // Here "schRESNFE" is found, while "SCHresNFe" has already become "schSCHresNFe" and is not.
    const TSchemaDFe r = StrToEnumerado(ok, nome, kNomeSchemaDFe, kValSchemaDFe);
    // The message shows the name after cutting and prefixing, not the text that was passed in.
    if (!ok)
        throw rtl::Exception(QStringLiteral("\"%1\" não é um valor TSchemaDFe válido.").arg(nome));
    return r;
}

// These two fields are converted both ways; the two functions below only read.
DFE_PAR_CONVERSAO(TpAutor, TdfeTpAutor, kCodTpAutor, kValTpAutor)
DFE_PAR_CONVERSAO(IndOp, TdfeIndOp, kCodIndOp, kValIndOp)

TdfeCSitNFe StrToCSitNFe(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodCSitNFe, kValCSitNFe);
}

TdfeModal StrToModal(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodModal, kValModal);
}
