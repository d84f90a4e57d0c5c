#pragma once
// Reading back what a printout holds: the pages of a PDF rendered at 300 dpi
// (pdftoppm, poppler-utils) and every bar code on them decoded (zbarimg --raw,
// zbar-tools). The boleto print tests compare the decoded barcode with the
// one the layout built.
#include <QString>
#include <QStringList>

namespace teste {

// The decoded codes of every page, in page order; `erro` gets what failed
// (a missing tool, an unreadable file).
QStringList CodigosDoPdf(const QString &pdf, QString *erro = nullptr);

// A one-page PDF with the barcode drawn as an Interleaved 2 of 5 symbol at
// the boleto's proportions, for checking the decoding road itself.
bool GravarPdfCodigoBarras(const QString &pdf, const QString &codigo);

} // namespace teste
