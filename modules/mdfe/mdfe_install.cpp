/*
 * Owns the program's manifest component and publishes the MDF-e operations under the names by
 * which other code calls them. The component, the last protocol and the registered steps live in
 * one state object behind mdfeEstado, and small accessors hand out the first two.
 * InstallMdfeIssuing creates the component, registers commands and calls, brings in the printing
 * entries and then gives the create and release routines to the fiscal module.
 */
#include "mdfe_install.h"

#include "bibmdfe_config.h"
#include "bibmdfe_emissao.h"
#include "bibmdfe_eventos.h"
#include "bibmdfe_impressao.h"
#include "bibmdfe_log.h"
#include "bibmdfe_preencher.h"
#include "entrypoints.h"
#include "fiscal_install.h"
#include "radumdfe.h"

#include "platform/rtl/exceptions.h"

#include <QDate>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace {

struct TMdfeEstado
{
    std::unique_ptr<mdfe::TRADuMDFe> componente;
    QString ultimoProtocolo;
    std::vector<int> passos;
};

TMdfeEstado &mdfeEstado()
{
    // Built on the first call, so code that runs during start-up does not depend on the order of
    // static initialisation.
    static TMdfeEstado e;
    return e;
}

// These must match the names registered in InstallMdfeIssuing letter for letter, since the list is
// written separately; the printing names are joined to it in MdfeIssuingEntryPoints.
const char *const kMdfeEntradas[] = {"ConsultarStatusdoServio2Click",
                                     "ConsultarStatusdoServioHomologao2Click",
                                     "GerarXML2Click",
                                     "ransmitirXML1Click",
                                     "GerareTransmitirXML1Click",
                                     "ConsultarEntrega1Click",
                                     "ConsultarNoEncerrados1Click",
                                     "Encerramento1Click",
                                     "Cancelar32Click",
                                     "MDFeRADU_Preencher",
                                     "MDFeRADU_SetConfig",
                                     "MDFeRADU_GravaLog",
                                     "MDFeRADU_AddLog"};

QString mdfeNome(const char *s)
{
    return QString::fromLatin1(s);
}

} // namespace

namespace dmmdfe {

// Null before CriarComponente and after LiberarComponente. Code that can do without the component,
// such as the log routine, tests the pointer; MDFeRADU throws instead.
mdfe::TRADuMDFe *MDFe()
{
    return mdfeEstado().componente.get();
}

void CriarComponente()
{
    dmfiscal::CriarComponente(mdfeEstado().componente);
}

void LiberarComponente()
{
    // The last protocol is cleared with the component, so that it does not outlive it into the
    // next one; the registered steps stay, as they serve to create it again.
    mdfeEstado().componente.reset();
    mdfeEstado().ultimoProtocolo.clear();
}

} // namespace dmmdfe

mdfe::TRADuMDFe &MDFeRADU()
{
    mdfe::TRADuMDFe *c = dmmdfe::MDFe();
    if (!c)
        throw rtl::Exception(QStringLiteral("O componente de MDF-e não foi criado."));
    return *c;
}

// Returns the stored string itself, so an assignment by the caller changes what the next reader
// sees.
QString &MDFeUltimoProtocolo()
{
    return mdfeEstado().ultimoProtocolo;
}

void InstallMdfeIssuing()
{
    dmmdfe::CriarComponente();

    entrypoints::RegisterCommand(mdfeNome("ConsultarStatusdoServio2Click"),
                                 [](QObject *) { MDFeRADU_StatusServico(true); });
    entrypoints::RegisterCommand(mdfeNome("ConsultarStatusdoServioHomologao2Click"),
                                 [](QObject *) { MDFeRADU_StatusServico(false); });
    // The manifest's commands, each on the current MDF row.
    struct TComandoMDFe
    {
        const char *nome;
        void (*rotina)();
    };
    // The routine pointer is copied into the lambda because c refers to an element of a temporary
    // list that is gone once the loop ends.
    for (const TComandoMDFe &c :
         {TComandoMDFe{"GerarXML2Click", MDFeRADU_GerarXML},
          TComandoMDFe{"ransmitirXML1Click", MDFeRADU_TransmitirXML},
          TComandoMDFe{"GerareTransmitirXML1Click", MDFeRADU_GerarTransmitir},
          TComandoMDFe{"ConsultarEntrega1Click", MDFeRADU_Consultar},
          TComandoMDFe{"ConsultarNoEncerrados1Click", MDFeRADU_ConsultarNaoEncerrados},
          TComandoMDFe{"Encerramento1Click", MDFeRADU_Encerrar},
          TComandoMDFe{"Cancelar32Click", MDFeRADU_Cancelar}})
        entrypoints::RegisterCommand(mdfeNome(c.nome), [rotina = c.rotina](QObject *) { rotina(); });
    entrypoints::RegisterCall(mdfeNome("MDFeRADU_Preencher"), [](QVariantMap &v) {
        v.insert(QStringLiteral("Result"), MDFeRADU_Preencher());
    });
    // A key absent from the map yields an invalid QVariant, which turns into 0, false or a null
    // date rather than an error.
    entrypoints::RegisterCall(mdfeNome("MDFeRADU_SetConfig"), [](QVariantMap &v) {
        MDFeRADU_SetConfig(
            v.value(QStringLiteral("FormaEmissao")).toInt(), v.value(QStringLiteral("Ambiente")).toInt(),
            v.value(QStringLiteral("Certificado")).toBool(), v.value(QStringLiteral("Data")).toDate());
    });
    entrypoints::RegisterCall(mdfeNome("MDFeRADU_GravaLog"), [](QVariantMap &v) {
        MDFeRADU_GravaLog(v.value(QStringLiteral("UUID")).toString(),
                          v.value(QStringLiteral("Operacao")).toString(),
                          v.value(QStringLiteral("Texto")).toString());
    });
    entrypoints::RegisterCall(mdfeNome("MDFeRADU_AddLog"), [](QVariantMap &v) {
        MDFeRADU_AddLog(v.value(QStringLiteral("Operacao")).toString(),
                        v.value(QStringLiteral("Extra")).toString());
    });
    InstallMdfeImpressao();

    // The e-mail sender may be registered after this area: linked again once
    // every area is in.
    dmfiscal::RegistrarPassosComponente(mdfeEstado().passos, dmmdfe::CriarComponente,
                                        dmmdfe::LiberarComponente);
}

QStringList MdfeIssuingEntryPoints()
{
    QStringList nomes;
    for (const char *n : kMdfeEntradas)
        nomes << mdfeNome(n);
    return nomes + MdfeImpressaoEntryPoints();
}
