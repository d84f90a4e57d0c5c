/*
 * Owns the program's SAT component and publishes the SAT routines under the names other areas
 * call. Unlike the NFS-e install, this one does not make the component directly: making and
 * freeing are handed over as steps. Calls read their inputs from a map and put the answer back
 * into the same map, while print routines take a positional list. Printing a sale goes through two
 * of these names, first the one that picks the sale and then the one that prints the extract.
 */
#include "sat_install.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_xml.h"
#include "chavesconfig.h"
#include "dm.h"
#include "entrypoints.h"
#include "fiscal_install.h"
#include "radusat.h"
#include "sat_comandos_lista.h"
#include "sat_sessao.h"
#include "satradu_cancelamento.h"
#include "satradu_comandos.h"
#include "satradu_extrato.h"
#include "satradu_retorno.h"
#include "satradu_venda.h"
#include "vx_cripto.h"
#include "vx_dialog.h"
#include "vx_inifile.h"

#include <QVariantMap>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<TRADuSAT> &satComponente()
{
    static std::unique_ptr<TRADuSAT> c;
    return c;
}

std::vector<int> &satPassos()
{
    // The ids outlive the install, so a repeated install hands the same list to
    // RegistrarPassosComponente.
    static std::vector<int> ids;
    return ids;
}

// Kept by hand beside the registrations in InstallSatIssuing; the menu commands that come from the
// table are added by SatIssuingEntryPoints.
const char *const kSatEntradas[] = {
    "AcessaSAT",         "SATRADU_ProcessaRetorno", "SATRADU_VendaMontar",    "CarregaUltimoCupom",
    "XML_IdSAT",         "XML_BuscarSAT",           "XML_SalvarArquivoSAT",   "TDM.SATGetCodigoAtivacao",
    "TDM.SATGetSignAC",  "SATRADU_Imprimir",        "SATRADU_XmlSignLibList", "Consultarnmerodesesso1Click",
    "ImprimirExtratoSAT"};

QString satNome(const char *s)
{
    return QString::fromLatin1(s);
}

} // namespace

namespace dmsat {

TRADuSAT *SAT()
{
    return satComponente().get();
}

void CriarComponente()
{
    // The callbacks are bound before the component is published, so SAT never returns one without
    // them. Moving it in destroys any earlier component, and pointers taken from SAT before that
    // are then dead.
    auto sat = std::make_unique<TRADuSAT>();
    sat->OnGetcodigoDeAtivacao = [](QString &codigo) { codigo = SATGetCodigoAtivacao(); };
    sat->OnGetsignAC = [](QString &sign) { sign = SATGetSignAC(); };
    // The number is passed by reference and already holds the component's own draw, which stays
    // when SATNumeroSessao returns without setting it.
    sat->OnGetNumeroSessao = [](int &numero) { SATNumeroSessao(numero); };
    satComponente() = std::move(sat);
    // The remembered configuration is dropped whenever the component is replaced or freed, because
    // a new component starts without those settings.
    SATRADU_EsquecerConfiguracao();
}

void LiberarComponente()
{
    satComponente().reset();
    SATRADU_EsquecerConfiguracao();
}

} // namespace dmsat

QString SATGetCodigoAtivacao()
{
    const QString guardado =
        LoadConfig(QStringLiteral("SAT"), QStringLiteral("CODIGOATIVA"), QString()).toString();
    // With nothing stored the result is empty and Decripta is not called.
    return guardado.isEmpty() ? QString() : Decripta(guardado, ChaveConfig(TChaveConfig::Sat));
}

QString SATGetSignAC()
{
    return ProgramaSATSignAC();
}

void InstallSatIssuing()
{
    InstallComandosListaSAT();
    entrypoints::RegisterCommand(satNome("AcessaSAT"), [](QObject *) { AcessaSAT(); });
    entrypoints::RegisterCall(satNome("SATRADU_ProcessaRetorno"), [](QVariantMap &v) {
        TRADuSAT *sat = dmsat::SAT();
        // Before start-up or after shutdown there is no component, and the result is then false
        // instead of a null access.
        v.insert(QStringLiteral("Result"),
                 sat && SATRADU_ProcessaRetorno(*sat, v.value(QStringLiteral("Funcao")).toString(),
                                                v.value(QStringLiteral("Silencioso")).toBool()));
    });
    entrypoints::RegisterCall(satNome("SATRADU_VendaMontar"), [](QVariantMap &v) {
        v.insert(QStringLiteral("Result"),
                 SATRADU_VendaMontar(v.value(QStringLiteral("IgnorarEmitido")).toBool(),
                                     v.value(QStringLiteral("Teste")).toBool()));
    });
    entrypoints::RegisterCall(satNome("CarregaUltimoCupom"), [](QVariantMap &v) {
        v.insert(QStringLiteral("Result"), CarregaUltimoCupom());
    });
    entrypoints::RegisterCall(satNome("XML_IdSAT"),
                              [](QVariantMap &v) { v.insert(QStringLiteral("Result"), XML_IdSAT()); });
    entrypoints::RegisterCall(satNome("XML_BuscarSAT"), [](QVariantMap &v) {
        v.insert(QStringLiteral("Result"), XML_BuscarSAT(v.value(QStringLiteral("Codigo")).toInt()));
    });
    entrypoints::RegisterCall(satNome("XML_SalvarArquivoSAT"), [](QVariantMap &v) {
        v.insert(QStringLiteral("Result"),
                 XML_SalvarArquivoSAT(v.value(QStringLiteral("Codigo")).toInt(),
                                      v.value(QStringLiteral("Arquivo")).toString()));
    });
    entrypoints::RegisterCall(satNome("TDM.SATGetCodigoAtivacao"), [](QVariantMap &v) {
        v.insert(QStringLiteral("Result"), SATGetCodigoAtivacao());
    });
    entrypoints::RegisterCall(satNome("TDM.SATGetSignAC"),
                              [](QVariantMap &v) { v.insert(QStringLiteral("Result"), SATGetSignAC()); });

    // The SAT answers' list: the session of the selected answer.
    entrypoints::RegisterCommand(satNome("Consultarnmerodesesso1Click"), [](QObject *) {
        TDM &dm = BibFiscalDM();
        // Code 0 stands for a list without a current answer, so there is no session number to ask
        // about.
        if (BibFiscalInteiro(dm.SAR, "SAR_CODIGO") == 0) {
            MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum evento para consultar!"));
            return;
        }
        SATRADU_ConsultarNumeroSessao(BibFiscalInteiro(dm.SAR, "SAR_INTER_NUMEROSESSAO"));
    });
    entrypoints::RegisterPrint(satNome("SATRADU_Imprimir"), [](const QVariantList &a) {
        // The sale of the list's current row, unless another one is named.
        const int codigo = a.value(0).toInt();
        // The dataset is reopened only for another sale. With the list on sale 15, argument 15
        // keeps the list and its position, while argument 27 opens the case of sale 27 alone.
        if (codigo != BibFiscalInteiro(BibFiscalDM().SAT, "SAT_CODIGO"))
            BibFiscalAbrirCaso("SAT", "SAT_CODIGO", codigo);
        // A missing third argument counts as asked for by the user; SATRADU_CancelaUltimaVenda
        // passes false explicitly.
        SATRADU_Imprimir(a.value(1).toBool(), a.value(2, true).toBool());
    });
    // The two callers are told apart by the shape of the list: exactly one string is an archived
    // XML. SATRADU_Imprimir sends two booleans and so takes the other branch, which relies on the
    // CF-e already loaded in the component.
    entrypoints::RegisterPrint(satNome("ImprimirExtratoSAT"), [](const QVariantList &a) {
        // The archive hands over the sale's XML; the SAT list loads the sale
        // into the component and passes (cancellation, requested).
        if (a.size() == 1 && a.first().typeId() == QMetaType::QString)
            ImprimirExtratoSATXml(a.first().toString());
        else
            ImprimirExtratoSAT(a.value(0).toBool(), a.value(1).toBool());
    });
    entrypoints::RegisterCall(satNome("SATRADU_XmlSignLibList"), [](QVariantMap &v) {
        v.insert(QStringLiteral("Lista"), SATRADU_XmlSignLibList());
    });

    dmfiscal::RegistrarPassosComponente(satPassos(), dmsat::CriarComponente, dmsat::LiberarComponente);
}

QStringList SatIssuingEntryPoints()
{
    // The table's commands and calls come first, then the names registered directly by this area.
    QStringList nomes = ComandosListaSATEntryPoints();
    for (const char *n : kSatEntradas)
        nomes << satNome(n);
    return nomes;
}
