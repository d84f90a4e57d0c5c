/*
 * Looks up a product's version in a constant table, formats it, and uses both to mark the window
 * and to update the version stored in the INI file.
 */
#include "vx_versao.h"

#include "platform/rtl/formatting.h"
#include "vx_inifile.h"

#include <QLabel>
#include <QSysInfo>
#include <QWidget>

namespace {

struct VersaoProduto
{
    int codigo;
    int versao;
};

// Product code of the line -> version number of its current release.
constexpr VersaoProduto kVersoes[] = {
    {33, 8253}, // this program
};

} // namespace

int versao_numero(int codigo)
{
    for (const VersaoProduto &v : kVersoes)
        if (v.codigo == codigo)
            return v.versao;
    return 0;
}

QString versao_texto(int codigo)
{
    return rtl::FormatFloat(QStringLiteral(",0"), versao_numero(codigo));
}

void versao_mostrar(int codigo, QWidget *janela, QLabel *rotulo)
{
    const int versao = versao_numero(codigo);
    // The stored number only rises: a missing entry counts as 0 and becomes 8253, while a stored
    // 8300 stays.
    if (LoadConfig(QStringLiteral("UPDATE"), QStringLiteral("VERSAO"), 0).toInt() < versao)
        SaveConfig(QStringLiteral("UPDATE"), QStringLiteral("VERSAO"), versao);
    // Appends to the present title, so a second call for the same window would add the version
    // twice.
    if (janela)
        janela->setWindowTitle(janela->windowTitle() + QStringLiteral(" v") + versao_texto(codigo));
    if (rotulo)
        rotulo->setText(QStringLiteral("versão: ") + versao_texto(codigo) + QLatin1Char('\n') +
                        QSysInfo::prettyProductName());
}

