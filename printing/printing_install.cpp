#include "printing_install.h"

#include "entrypoints.h"
#include "vx_relcupom.h"

namespace {

// In: "Perfil" (the printer profile the caller has just loaded into the
// receipt settings; the test prints on those settings), "Preview".
void chamaCupomTest(QVariantMap &v)
{
    cupom_test(v.value(QStringLiteral("Preview")).toBool());
}

// In: "Carregar", "Salvar" (yes/no, default no), "Secao" (default "VXCUPOM").
// Out: "ModalResult" (1 confirmed, 2 cancelled), "Confirmado".
void chamaCupomEditConfigs(QVariantMap &v)
{
    const bool ok = cupom_editconfigs(v.value(QStringLiteral("Carregar")).toBool(),
                                      v.value(QStringLiteral("Salvar")).toBool(),
                                      v.value(QStringLiteral("Secao"), QStringLiteral("VXCUPOM")).toString());
    v[QStringLiteral("Confirmado")] = ok;
    v[QStringLiteral("ModalResult")] = ok ? 1 : 2;
}

} // namespace

void InstallPrinting()
{
    entrypoints::RegisterCall(QStringLiteral("cupom_test"), chamaCupomTest);
    entrypoints::RegisterCall(QStringLiteral("cupom_editconfigs"), chamaCupomEditConfigs);
}
