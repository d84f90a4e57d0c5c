#include "dfeconversaoevento.h"

#include "exceptions.h"
#include "strutils.h"

#include <vector>

namespace {

// One code per member, in ordinal order: written by position, no search.
// Several codes stand twice; which member a code reads as is each model's
// choice.
constexpr QStringView kTabelaTpEvento[] = {
    u"-99999", u"110110", u"110111", u"210200", u"210210", u"210220", u"210240", u"110112", u"110113",
    u"110114", u"110160", u"310620", u"510620", u"110140", u"610600", u"610501", u"610550", u"610601",
    u"610611", u"990900", u"111500", u"111501", u"111502", u"111503", u"411500", u"411501", u"411502",
    u"411503", u"610500", u"990910", u"000000", u"610610", u"610110", u"110170", u"310610", u"110115",
    u"310611", u"610614", u"610510", u"610514", u"610554", u"610615", u"790700", u"240130", u"240131",
    u"240140", u"240150", u"240160", u"240170", u"440130", u"440140", u"440150", u"440160", u"110112",
    u"110116", u"110180", u"110181", u"110115", u"240140", u"240150", u"240170", u"110116", u"110117",
    u"310112", u"110130", u"110131", u"110150", u"610130", u"610131", u"110117", u"110118", u"610111",
    u"110190", u"110191"};
static_assert(std::size(kTabelaTpEvento) == teCancInsucessoEntregaCTe + 1);

// The descriptions of the event types, one row a member, with the models
// that describe it; a member without a row has no description.
struct DescricaoTpEvento
{
    TdfeTpEvento tipo;
    const char *texto;
    uint8_t modelos;
};
constexpr uint8_t kAmbos = meNFe | meMDFe;
constexpr DescricaoTpEvento kDescricaoTpEvento[] = {
    {teCCe, "Carta de Correcao", kAmbos},
    {teCancelamento, "Cancelamento", kAmbos},
    {teManifDestConfirmacao, "Confirmacao da Operacao", kAmbos},
    {teManifDestCiencia, "Ciencia da Operacao", kAmbos},
    {teManifDestDesconhecimento, "Desconhecimento da Operacao", kAmbos},
    {teManifDestOperNaoRealizada, "Operacao nao Realizada", kAmbos},
    {teEncerramento, "Encerramento", kAmbos},
    {teEPEC, "EPEC", kAmbos},
    {teInclusaoCondutor, "Inclusao Condutor", kAmbos},
    {teMultiModal, "Registro Multimodal", kAmbos},
    {teRegistroPassagem, "Registro de Passagem", kAmbos},
    {teRegistroPassagemBRId, "Registro de Passagem BRId", kAmbos},
    {teEPECNFe, "EPEC", kAmbos},
    {teRegistroCTe, "CT-e Autorizado para NF-e", kAmbos},
    {teRegistroPassagemNFeCancelado, "Registro de Passagem para NF-e Cancelado", kAmbos},
    {teRegistroPassagemNFeRFID, "Registro de Passagem para NF-e RFID", kAmbos},
    {teCTeCancelado, "CT-e Cancelado", kAmbos},
    {teMDFeCancelado, "MDF-e Cancelado", kAmbos},
    {teVistoriaSuframa, "Vistoria SUFRAMA", kAmbos},
    {tePedProrrog1, "Pedido de Prorrogacao", meNFe},
    {tePedProrrog2, "Pedido de Prorrogacao", meNFe},
    {teCanPedProrrog1, "Cancelamento de Pedido de Prorrogacao", meNFe},
    {teCanPedProrrog2, "Cancelamento de Pedido de Prorrogacao", meNFe},
    {teEventoFiscoPP1, "Evento Fisco", meNFe},
    {teEventoFiscoPP2, "Evento Fisco", meNFe},
    {teEventoFiscoCPP1, "Evento Fisco", meNFe},
    {teEventoFiscoCPP2, "Evento Fisco", meNFe},
    {teRegistroPassagemNFe, "Registro de Passagem NF-e", meNFe},
    {teConfInternalizacao, "Confirmacao de Internalizacao da Mercadoria na SUFRAMA", kAmbos},
    {teCTeAutorizado, "CT-e Autorizado", kAmbos},
    {teMDFeAutorizado, "MDF-e Autorizado", kAmbos},
    {teMDFeAutorizado2, "MDF-e Autorizado", kAmbos},
    {teMDFeCancelado2, "MDF-e Cancelado", kAmbos},
    {teCancelamentoPorSubstituicao, "Cancelamento por substituicao", meNFe},
    {teEvento110180, "Comprovante de Entrega do CT-e", meNFe},
    {teEvento110115, "Inclusao DF-e", meMDFe},
    {teEvento110116, "Pagamento Operacao MDF-e", meMDFe},
    {teEncerramentoFisco, "Encerramento Fisco", meMDFe},
    {teComprEntregaNFe, "Comprovante de Entrega da NF-e", meNFe},
    {teCancComprEntregaNFe, "Cancelamento Comprovante de Entrega da NF-e", meNFe},
    {teAtorInteressadoNFe, "Ator interessado na NF-e", meNFe},
    {teEvento110117, "Confirmacao Servico Transporte", meMDFe},
    {teEvento110118, "Alteracao Pagamento Servico MDFe", meMDFe},
};

// Folder names; the members that only stand for a bare code have none.
constexpr QStringView kNomeTpEvento[] = {u"NaoMapeado",
                                         u"CCe",
                                         u"Cancelamento",
                                         u"ManifDestConfirmacao",
                                         u"ManifDestCiencia",
                                         u"ManifDestDesconhecimento",
                                         u"ManifDestOperNaoRealizada",
                                         u"Encerramento",
                                         u"EPEC",
                                         u"InclusaoCondutor",
                                         u"MultiModal",
                                         u"RegistroPassagem",
                                         u"RegistroPassagemBRId",
                                         u"EPECNFe",
                                         u"RegistroCTe",
                                         u"RegistroPassagemNFeCancelado",
                                         u"RegistroPassagemNFeRFID",
                                         u"CTeCancelado",
                                         u"MDFeCancelado",
                                         u"VistoriaSuframa",
                                         u"PedProrrog1",
                                         u"PedProrrog2",
                                         u"CanPedProrrog1",
                                         u"CanPedProrrog2",
                                         u"EventoFiscoPP1",
                                         u"EventoFiscoPP2",
                                         u"EventoFiscoCPP1",
                                         u"EventoFiscoCPP2",
                                         u"RegistroPassagemNFe",
                                         u"ConfInternalizacao",
                                         u"CTeAutorizado",
                                         u"MDFeAutorizado",
                                         u"PrestDesacordo",
                                         u"GTV",
                                         u"MDFeAutorizado2",
                                         u"NaoEmbarque",
                                         u"MDFeCancelado2",
                                         u"MDFeAutorizadoComCTe",
                                         u"RegPasNfeProMDFe",
                                         u"RegPasNfeProMDFeCte",
                                         u"RegPasAutMDFeComCte",
                                         u"CancelamentoMDFeAutComCTe",
                                         u"AverbacaoExportacao",
                                         u"AutCteComplementar",
                                         u"CancCteComplementar",
                                         u"CTeSubstituicao",
                                         u"CTeAnulacao",
                                         u"LiberacaoEPEC",
                                         u"LiberacaoPrazoCanc",
                                         u"AutorizadoRedespacho",
                                         u"AutorizadoRedespIntermed",
                                         u"AutorizadoSubcontratacao",
                                         u"AutorizadoServMultimodal",
                                         u"CancelamentoPorSubstituicao",
                                         u"AlteracaoPoltrona",
                                         u"ExcessoBagagem",
                                         u"EncerramentoFisco",
                                         u"ComprEntregaNFe",
                                         u"CancComprEntregaNFe",
                                         u"AtorInteressadoNFe",
                                         u"ComprEntregaCTe",
                                         u"CancComprEntregaCTe",
                                         u"CancPrestDesacordo",
                                         u"InsucessoEntregaCTe",
                                         u"CancInsucessoEntregaCTe"};
constexpr TdfeTpEvento kValNomeTpEvento[] = {teNaoMapeado,
                                             teCCe,
                                             teCancelamento,
                                             teManifDestConfirmacao,
                                             teManifDestCiencia,
                                             teManifDestDesconhecimento,
                                             teManifDestOperNaoRealizada,
                                             teEncerramento,
                                             teEPEC,
                                             teInclusaoCondutor,
                                             teMultiModal,
                                             teRegistroPassagem,
                                             teRegistroPassagemBRId,
                                             teEPECNFe,
                                             teRegistroCTe,
                                             teRegistroPassagemNFeCancelado,
                                             teRegistroPassagemNFeRFID,
                                             teCTeCancelado,
                                             teMDFeCancelado,
                                             teVistoriaSuframa,
                                             tePedProrrog1,
                                             tePedProrrog2,
                                             teCanPedProrrog1,
                                             teCanPedProrrog2,
                                             teEventoFiscoPP1,
                                             teEventoFiscoPP2,
                                             teEventoFiscoCPP1,
                                             teEventoFiscoCPP2,
                                             teRegistroPassagemNFe,
                                             teConfInternalizacao,
                                             teCTeAutorizado,
                                             teMDFeAutorizado,
                                             tePrestDesacordo,
                                             teGTV,
                                             teMDFeAutorizado2,
                                             teNaoEmbarque,
                                             teMDFeCancelado2,
                                             teMDFeAutorizadoComCTe,
                                             teRegPasNfeProMDFe,
                                             teRegPasNfeProMDFeCte,
                                             teRegPasAutMDFeComCte,
                                             teCancelamentoMDFeAutComCTe,
                                             teAverbacaoExportacao,
                                             teAutCteComplementar,
                                             teCancCteComplementar,
                                             teCTeSubstituicao,
                                             teCTeAnulacao,
                                             teLiberacaoEPEC,
                                             teLiberacaoPrazoCanc,
                                             teAutorizadoRedespacho,
                                             teAutorizadoRedespIntermed,
                                             teAutorizadoSubcontratacao,
                                             teAutorizadoServMultimodal,
                                             teCancelamentoPorSubstituicao,
                                             teAlteracaoPoltrona,
                                             teExcessoBagagem,
                                             teEncerramentoFisco,
                                             teComprEntregaNFe,
                                             teCancComprEntregaNFe,
                                             teAtorInteressadoNFe,
                                             teComprEntregaCTe,
                                             teCancComprEntregaCTe,
                                             teCancPrestDesacordo,
                                             teInsucessoEntregaCTe,
                                             teCancInsucessoEntregaCTe};

constexpr QStringView kCodTpEventoCTe[] = {u"-99999", u"110110", u"110111", u"110113", u"110160",
                                           u"110170", u"110180", u"110181", u"610110", u"310610",
                                           u"310611", u"610111", u"110190", u"110191"};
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
constexpr TSchemaDFe kValSchemaDFe[] = {schresNFe,  schresEvento,     schprocNFe,        schprocEventoNFe,
                                        schresCTe,  schprocCTe,       schprocCTeOS,      schprocEventoCTe,
                                        schresMDFe, schprocMDFe,      schprocEventoMDFe, schresBPe,
                                        schprocBPe, schprocEventoBPe, schprocGTVe};

constexpr QStringView kCodTpAutor[] = {u"1", u"2", u"3", u"5", u"6", u"9"};
constexpr TdfeTpAutor kValTpAutor[] = {tau1, tau2, tau3, tau5, tau6, tau9};

constexpr QStringView kCodIndOp[] = {u"1", u"2", u"3"};
constexpr TdfeIndOp kValIndOp[] = {iop1, iop2, iop3};

constexpr QStringView kCodCSitNFe[] = {u"1", u"2", u"3", u"4"};
constexpr TdfeCSitNFe kValCSitNFe[] = {csit1, csit2, csit3, csit4};

constexpr QStringView kCodModal[] = {u"01", u"02", u"03", u"04", u"05", u"06"};
constexpr TdfeModal kValModal[] = {mdl01, mdl02, mdl03, mdl04, mdl05, mdl06};

struct TStrToTpEventoDFe
{
    TStrToTpEventoConversor Conversor;
    QString NomeModelo;
};

// Filled while the program starts, read-only afterwards. A function-local
// list, so that a model unit that registers from its own start-up code
// finds it built whatever the order of the units.
std::vector<TStrToTpEventoDFe> &ListaStrToTpEventoDFe()
{
    static std::vector<TStrToTpEventoDFe> lista;
    return lista;
}

[[maybe_unused]] const bool kCTeRegistrado =
    (RegistrarStrToTpEventoDFe(StrToTpEventoCTe, QStringLiteral("CTe")), true);

} // namespace

QString TpEventoToStr(TdfeTpEvento valor)
{
    return EnumeradoToStrIndice(valor, kTabelaTpEvento);
}

QString TpEventoToNome(TdfeTpEvento valor)
{
    return EnumeradoToStr(valor, kNomeTpEvento, kValNomeTpEvento);
}

void RegistrarStrToTpEventoDFe(TStrToTpEventoConversor conversor, const QString &modelo)
{
    const QString nome = rtl::UpperCase(modelo);
    auto &lista = ListaStrToTpEventoDFe();
    for (const auto &entrada : lista)
        if (entrada.NomeModelo == nome)
            return;
    lista.push_back({conversor, nome});
}

QString TpEventoToDescricao(TdfeTpEvento valor, TdfeModeloEvento modelo)
{
    for (const DescricaoTpEvento &d : kDescricaoTpEvento)
        if (d.tipo == valor)
            return (d.modelos & modelo) ? QString::fromUtf8(d.texto) : QString();
    return QString();
}

TdfeTpEvento StrToTpEventoDFe(bool &ok, const QString &s, const QString &modelo)
{
    const QString nome = rtl::UpperCase(modelo);
    TdfeTpEvento r = teNaoMapeado;
    for (const auto &entrada : ListaStrToTpEventoDFe())
        if (entrada.NomeModelo == nome)
            r = entrada.Conversor(ok, s);
    return r;
}

TdfeTpEvento StrToTpEventoCTe(bool &ok, const QString &s)
{
    return StrToEnumerado(ok, s, kCodTpEventoCTe, kValTpEventoCTe);
}

TSchemaDFe StrToSchemaDFe(const QString &s)
{
    QString nome = s.section(QLatin1Char('_'), 0, 0);
    // The prefix test respects case; only the lookup ignores it.
    if (!nome.startsWith(QLatin1String("sch")))
        nome.prepend(QLatin1String("sch"));
    bool ok = false;
    const TSchemaDFe r = StrToEnumerado(ok, nome, kNomeSchemaDFe, kValSchemaDFe);
    if (!ok)
        throw rtl::Exception(QStringLiteral("\"%1\" não é um valor TSchemaDFe válido.").arg(nome));
    return r;
}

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
