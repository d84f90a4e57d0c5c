/*
 * Finds the integrator's program and runs its set-up. TEF_Configurar gets the path from
 * TEF_Executavel, which also reports a missing program.
 */
#include "bibtef.h"

#include "platform/os/process.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include <QFileInfo>

namespace {
const QString kTraceBibTEF = QStringLiteral("BIBTEF");
}

QString TEF_Executavel(int provedor)
{
    TraceExec(QStringLiteral("TEF_Executavel"), kTraceBibTEF + QStringLiteral("1"));
    QString caminho;
    // Either condition is enough: with the setting at 1, a provedor of 0 still gives the path. A
    // missing setting counts as 0.
    if (LoadConfig(QStringLiteral("GERAL"), QStringLiteral("TEF"), 0).toInt() == 1 || provedor == 1)
        caminho = GetDirConfig(QStringLiteral("TEFCAPPTA/BIN/vxpdvTEFCappta.exe"));
    if (caminho.isEmpty() || !QFileInfo(caminho).isFile())
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("O integrador ") + caminho + QStringLiteral(" não foi encontrado!"));
    return caminho;
}

void TEF_Configurar(int provedor)
{
    TraceExec(QStringLiteral("TEF_Configurar"), kTraceBibTEF + QStringLiteral("2"));
    const QString caminho = TEF_Executavel(provedor);
    // No message is needed here, because TEF_Executavel has already shown one for an empty path.
    if (caminho.trimmed().isEmpty())
        return;
    // Program and argument apart, never a command line: the folder may hold blanks.
    os::runAndWait(caminho, {QStringLiteral("CONFIGURA")});
}
