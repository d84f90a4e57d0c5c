/*
 * Holds the program's two NF-e components and connects the fiscal area to the rest of the program.
 * InstallFiscalIssuing registers calls, windows and commands at once, but it only queues the work
 * on the components as start-up steps, so NFe() and NFeImportacao() stay null until the creating
 * step has run. Later steps name the certificate's settings and check its validity, and a shutdown
 * step frees both components. Objects passed through the entry points travel as integers in a
 * QVariantMap, so both sides must agree on the pointer's type.
 */
#include "fiscal_install.h"

#include "arquivos_contador.h"
#include "bibfiscal_install.h"
#include "chavesconfig.h"
#include "comandos_detalhes.h"
#include "comandos_listas.h"
#include "danfe_nfce.h"
#include "emissao_install.h"
#include "eventos_nota.h"
#include "cartas_inutiliza.h"
#include "eventos_destinatario.h"
#include "formauxnfependencias.h"
#include "entrypoints.h"
#include "dm_ibpt.h"
#include "formauxnfeimposto.h"
#include "formauxnfereceita.h"
#include "formferregistro.h"
#include "ibpt_install.h"
#include "nfe_arquivos.h"
#include "nfe_servicos.h"
#include "notainterna.h"
#include "inicio.h"
#include "radudfemail.h"
#include "radudfeopenssl.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "vx_dialog.h"
#include "vx_radu.h"
#include "vx_radu_danfe.h"
#include "vx_radu_documentos.h"

#include "platform/rtl/dateutils.h"

#include <QVariantMap>

#include <memory>
#include <vector>

namespace {

// Two separate instances, so a document loaded into one does not replace what the other holds.
struct TFiscalComponentes
{
    std::unique_ptr<TRADuNFe> nfe;
    std::unique_ptr<TRADuNFe> importacao;
};

// Being local to the function, the holder is built on first use and does not depend on the
// initialisation order of other files' globals.
TFiscalComponentes &fiscalComponentes()
{
    static TFiscalComponentes c;
    return c;
}

// Ids of the steps registered by the last install, kept so that the next one can remove them.
std::vector<int> &fiscalPassos()
{
    static std::vector<int> ids;
    return ids;
}

// A missing "SSL" reads as 0 and so gives null, which both callers test. The cast checks nothing:
// the caller must have stored the address of a TDFeSSL.
TDFeSSL *fiscalSSL(const QVariantMap &v)
{
    return reinterpret_cast<TDFeSSL *>(v.value(QStringLiteral("SSL")).value<quintptr>());
}

std::unique_ptr<TRADuNFe> fiscalNovoComponente(TRADuMail *remetente)
{
    auto nfe = std::make_unique<TRADuNFe>();
    dmfiscal::NoRelogio(*nfe);
    if (remetente)
        nfe->setMAIL(remetente);
    return nfe;
}

} // namespace

namespace dmfiscal {

// The pointer is only lent. CriarComponentes replaces the instance and LiberarComponentes destroys
// it, so fetch it again for each use.
TRADuNFe *NFe()
{
    return fiscalComponentes().nfe.get();
}

TRADuNFe *NFeImportacao()
{
    return fiscalComponentes().importacao.get();
}

// Asked anew each time and not cached; a call that answers without "Remetente" also gives null.
TRADuMail *RemetenteEmail()
{
    QVariantMap v;
    if (!entrypoints::RunCall(QStringLiteral("RemetenteEmail"), v))
        return nullptr;
    return reinterpret_cast<TRADuMail *>(v.value(QStringLiteral("Remetente")).value<quintptr>());
}

// Sets a function, not a moment: the time is read whenever the component asks for it.
void NoRelogio(TRADuDFe &componente)
{
    componente.Relogio.Agora = [] { return rtl::Now(); };
}

void LigarRemetente(TRADuDFe &componente)
{
    if (TRADuMail *remetente = RemetenteEmail())
        componente.setMAIL(remetente);
}

// The function pointers are copied into the steps, which run long after this returns. The caller
// must keep passos, since its ids are the only way to remove the steps on the next install;
// otherwise criar would run twice.
void RegistrarPassosComponente(std::vector<int> &passos, void (*criar)(), void (*liberar)())
{
    for (int id : passos)
        RemoverPassoInicio(id);
    passos = {
        RegistrarPassoInicio(TPassoInicio::ComponentesFiscais, [criar](TDM &) { criar(); }),
        RegistrarPassoInicio(TPassoInicio::LiberarComponentes, [liberar](TDM &) { liberar(); }),
    };
}

// Running this again destroys the earlier instances, and any pointer taken from NFe() or
// NFeImportacao() with them.
void CriarComponentes()
{
    TRADuMail *remetente = RemetenteEmail();
    fiscalComponentes().nfe = fiscalNovoComponente(remetente);
    fiscalComponentes().importacao = fiscalNovoComponente(remetente);
}

void LiberarComponentes()
{
    fiscalComponentes().importacao.reset();
    fiscalComponentes().nfe.reset();
}

} // namespace dmfiscal

void InstallCertificadoEntryPoints()
{
    entrypoints::RegisterCall(QStringLiteral("radu_lerconfigcertificado"), [](QVariantMap &v) {
        if (TDFeSSL *ssl = fiscalSSL(v))
            radu_lerconfigcertificado(v.value(QStringLiteral("Certificado")).toBool(), *ssl);
    });
    entrypoints::RegisterCall(QStringLiteral("radu_selecionarcertificado"), [](QVariantMap &v) {
        // With no SSL object the answer carries no "NumeroSerie" at all, which differs from the
        // empty one of a cancelled choice.
        if (TDFeSSL *ssl = fiscalSSL(v))
            v.insert(QStringLiteral("NumeroSerie"), radu_selecionarcertificado(*ssl));
    });
    DefinirSeletorCertificado(radu_escolhercertificado);
}

void InstallFiscalIssuing()
{
    InstallComandosListasEntryPoints();
    InstallCertificadoEntryPoints();
    entrypoints::RegisterWindow(QStringLiteral("TFrmFerRegistro"), [] {
        // The form lives on the stack: ShowModal holds until it closes, and the next opening
        // starts from a new one.
        TFrmFerRegistro form;
        form.ShowModal();
    });
    entrypoints::RegisterCommand(QStringLiteral("AcessaRegistro"), [](QObject *) { AcessaRegistro(); });
    InstallBibFiscalEntryPoints();
    InstallImpostosEntryPoints();
    InstallIBPTEntryPoints();
    InstallValidacaoEntryPoints();
    InstallEmissaoEntryPoints();
    InstallEventosEntryPoints();
    InstallCartasEntryPoints();
    InstallDestinatarioEntryPoints();
    InstallPendenciasEntryPoints();
    InstallImpressaoFiscal();
    InstallImpressaoDocumentos();
    InstallDanfeNFCe();
    InstallArquivosNFeEntryPoints();
    InstallArquivosContadorEntryPoints();
    InstallServicosNFeEntryPoints();
    InstallNotaInternaEntryPoints();

    for (int id : fiscalPassos())
        RemoverPassoInicio(id);
    // The assignment replaces the ids just removed. Only the IBPT step uses the data module it is
    // handed; the others work on the components held here.
    fiscalPassos() = {
        RegistrarPassoInicio(TPassoInicio::ComponentesFiscais, [](TDM &) { dmfiscal::CriarComponentes(); }),
        RegistrarPassoInicio(TPassoInicio::ComponentesFiscais, [](TDM &dm) { InstalarEventosIBPT(dm); }),
        RegistrarPassoInicio(TPassoInicio::ConfiguracaoNFe,
                             [](TDM &) {
                                 // ChaveConfig is asked when the step runs, not at install time.
                                 radu_definirarquivocertificado(QStringLiteral("NFEEXT.INI"),
                                                                QStringLiteral("NFE"),
                                                                ChaveConfig(TChaveConfig::Certificado));
                             }),
        // The start-up's check is silent: a certificate that does not load
        // (a wrong password among others) stops nobody from starting.
        RegistrarPassoInicio(TPassoInicio::ValidadeCertificado,
                             [](TDM &) {
                                 // Without a component there is nothing to check, and the step
                                 // passes.
                                 if (TRADuNFe *nfe = dmfiscal::NFe())
                                     radu_verificarvalidadecertificado(*nfe, true);
                             }),
        RegistrarPassoInicio(TPassoInicio::LiberarComponentes, [](TDM &) { dmfiscal::LiberarComponentes(); }),
    };
    InstallComandosDetalhesEntryPoints();
}
