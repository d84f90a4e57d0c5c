/*
 * Checks printed barcodes by way of external tools: pdftoppm turns the pages into images and
 * zbarimg decodes each one. The other function draws a symbol straight into a PDF, which gives the
 * decoding a known input.
 */
#include "pdf.h"

#include "platform/report/barcode.h"

#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>

namespace teste {

// An empty list means either failure or pages without codes. Only a failure writes to erro, which
// is not cleared on success, so pass an empty text to tell the two apart.
QStringList CodigosDoPdf(const QString &pdf, QString *erro)
{
    auto falhar = [erro](const QString &m) {
        if (erro)
            *erro = m;
        return QStringList();
    };
    // The rendered pages go away with this object when the function returns.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        return falhar(QStringLiteral("sem pasta temporária"));
    QProcess ppm;
    ppm.start(QStringLiteral("pdftoppm"),
              {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf,
               pasta.filePath(QStringLiteral("pagina"))});
    // A false answer covers a tool that did not start as well as one still running after 60
    // seconds.
    if (!ppm.waitForFinished(60000) || ppm.exitStatus() != QProcess::NormalExit || ppm.exitCode() != 0)
        return falhar(QStringLiteral("pdftoppm falhou: ") +
                      QString::fromLocal8Bit(ppm.readAllStandardError()));
    QStringList codigos;
    // pdftoppm pads page numbers with zeros to one width, so name order is page order.
    const QStringList paginas =
        QDir(pasta.path()).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name);
    for (const QString &pagina : paginas) {
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"),
                   {QStringLiteral("--raw"), QStringLiteral("-q"), pasta.filePath(pagina)});
        if (!zbar.waitForFinished(60000) || zbar.exitStatus() != QProcess::NormalExit)
            return falhar(QStringLiteral("zbarimg falhou"));
        // Exit code 4 is a page without any code.
        for (const QByteArray &l : zbar.readAllStandardOutput().split('\n'))
            if (!l.trimmed().isEmpty())
                codigos << QString::fromLatin1(l.trimmed());
    }
    return codigos;
}

bool GravarPdfCodigoBarras(const QString &pdf, const QString &codigo)
{
    const vxreport::LinearCode barras =
        vxreport::encodeLinear(vxreport::BarcodeKind::Interleaved2of5, codigo, 3);
    QPdfWriter escritor(pdf);
    escritor.setPageSize(QPageSize(QPageSize::A4));
    escritor.setResolution(300);
    QPainter p(&escritor);
    if (!p.isActive())
        return false;
    // A narrow bar of about 0.33 mm, 13 mm high, with a quiet zone.
    const double modulo = 0.33 / 25.4 * 300;
    // At 300 dpi a module is about 3.9 dots, so these 150 dots leave some 38 modules blank before
    // the first bar.
    double x = 150;
    bool barra = true;
    // Widths alternate between bar and space, starting with a bar; spaces only advance x.
    for (const int w : barras.widths) {
        if (barra)
            p.fillRect(QRectF(x, 300, w * modulo, 13 / 25.4 * 300), Qt::black);
        x += w * modulo;
        barra = !barra;
    }
    return p.end();
}

} // namespace teste
