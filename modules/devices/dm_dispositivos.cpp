/*
 * Starts the drawer's companion program and turns the scale form's last reading into a weight or
 * -1. The form's functions return nothing: they leave their result in UltimoPeso, UltimoStatus and
 * UltimaResposta, so LerPesoBalanca reads these only after the call has ended.
 */
#include "dm_dispositivos.h"

#include "vx_balanca_form.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_math.h"
#include "vx_trataerros.h"
#include "vx_windows.h"

#include <QFileInfo>

namespace vxdevices {

namespace {
const QString kTraceDispositivos = QStringLiteral("DM_DISPOSITIVOS");
}

void AbrirGaveta(bool automatico)
{
    TraceExec(QStringLiteral("TDM.AbrirGaveta"), kTraceDispositivos + QStringLiteral("1"));
    if (automatico && !LoadConfig(QStringLiteral("GERAL"), QStringLiteral("ABREGAVETA"), false).toBool())
        return;
    QString programa;
    // The first file found wins; the order of this list is the order of preference.
    for (const QString &nome : {QStringLiteral("GAVETA/BIN/TGAVETA.EXE"), QStringLiteral("TERGAVETA.EXE")}) {
        if (QFileInfo(GetDirConfig(nome)).isFile()) {
            programa = GetDirConfig(nome);
            break;
        }
    }
    if (programa.isEmpty()) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("O programa para abertura de gaveta não foi encontrado, "
                               "baixe-o no site do desenvolvedor!"));
        return;
    }
    if (automatico)
        ExecCommand(programa, {QStringLiteral("GAVETA")}, false);
    else
        ExecAndWait(programa, {});
}

double LerPesoBalanca(bool configurar)
{
    TraceExec(QStringLiteral("TDM.LerPesoBalanca"), kTraceDispositivos + QStringLiteral("2"));
    if (configurar)
        balanca_configurar();
    else
        balanca_lerpeso();
    // Rounding comes before the test, so 0.0004 becomes 0 and counts as no weight.
    const double peso = Arredondar(UltimoPeso, 3);
    if (peso > 0)
        return peso;
    QString mensagem = UltimoStatus;
    if (!UltimaResposta.trimmed().isEmpty())
        mensagem += QStringLiteral("\r") + UltimaResposta;
    // A settings window closed without a reading leaves both texts blank, and -1 goes back with no
    // message.
    if (!mensagem.trimmed().isEmpty())
        MsgErro(QStringLiteral("Erro"), mensagem);
    return -1;
}

} // namespace vxdevices
