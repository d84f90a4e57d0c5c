#pragma once
// Printouts of the fiscal tests read back with outside programs (their text
// through testutil::pdfText): the bar codes on a rendered page (pdftoppm,
// zbarimg) and the folder where copies are kept beside the screen grabs.
#include "testutil.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QStringList>

namespace pdfteste {

// Whether pdftotext, pdftoppm, pdfinfo and zbarimg are all installed.
inline bool temFerramentas()
{
    return testutil::haveTools({"pdftotext", "pdftoppm", "pdfinfo", "zbarimg"});
}

// The codes zbarimg reads on one page rendered at that resolution, one
// "TYPE:value" a code, sorted. The picture is written to base + ".png".
inline QStringList codigosPDF(const QString &pdf, const QString &base, int dpi, int pagina = 1)
{
    const QString n = QString::number(pagina);
    testutil::runOutput(QStringLiteral("pdftoppm"),
                        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), n,
                         QStringLiteral("-l"), n, QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                         base});
    QStringList lidos =
        testutil::runOutput(QStringLiteral("zbarimg"), {QStringLiteral("-q"), base + QStringLiteral(".png")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lidos.sort();
    return lidos;
}

// The folder beside the test programs where printouts and grabs are kept.
inline QString pastaTelas()
{
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/../screens");
    QDir().mkpath(pasta);
    return QDir(pasta).absolutePath();
}

} // namespace pdfteste
