#include "devices_install.h"

#include "bibtef.h"
#include "dm_dispositivos.h"
#include "entrypoints.h"
#include "formauxetiqbalanca.h"
#include "vx_balanca_form.h"

#include <QLineEdit>
#include <QVariantMap>

namespace {

// In: "Automatico" (true for a sale; false, the default, for the
// configuration window's "CONFIGURAR GAVETA").
void abreGaveta(QVariantMap &v)
{
    vxdevices::AbrirGaveta(v.value(QStringLiteral("Automatico"), false).toBool());
}

// In: "Mostrar" (true shows the scale's settings window first; default false).
// Out: "Peso", the weight rounded to 3 decimals, or -1 after the reading's error.
void lePeso(QVariantMap &v)
{
    v[QStringLiteral("Peso")] = vxdevices::LerPesoBalanca(v.value(QStringLiteral("Mostrar"), false).toBool());
}

// Out: "ModalResult", "Mascara" (the mask on screen when saved); the
// configuration row under edit (DM->CFG) got the mask.
void abreEtiqBalanca(QVariantMap &v)
{
    TFrmAuxEtiqBalanca f;
    v[QStringLiteral("ModalResult")] = f.ShowModal();
    if (v.value(QStringLiteral("ModalResult")).toInt() == ui::mrOk)
        v[QStringLiteral("Mascara")] = f.EdtMascara->text();
}

// In: "Provedor", the position chosen on screen in "Integração TEF:".
void configuraTEF(QVariantMap &v)
{
    TEF_Configurar(v.value(QStringLiteral("Provedor"), 0).toInt());
}

} // namespace

void InstallDevices()
{
    entrypoints::RegisterCall(QStringLiteral("TDM.AbrirGaveta"), abreGaveta);
    entrypoints::RegisterCall(QStringLiteral("TDM.LerPesoBalanca"), lePeso);
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxEtiqBalanca"), abreEtiqBalanca);
    entrypoints::RegisterCall(QStringLiteral("TEF_Configurar"), configuraTEF);
    entrypoints::RegisterWindow(QStringLiteral("TFrmBalForm"), [] { balanca_configurar(); });
}
