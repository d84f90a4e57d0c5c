#pragma once
// Outputs of a prepared report: page images (the preview draws these), PDF
// files, printers (CUPS through QPrinter) and saving by file extension.
#include "page.h"

#include <QImage>

class QIODevice;
class QPainter;
class QPrinter;

namespace vxreport {

// Draws one page with the painter's origin at the page's top-left corner and
// one report unit per painter unit (scale the painter for other sizes).
void renderPage(QPainter &painter, const Page &page);

// The page as an image, zoom 1 being one pixel per unit (96 dpi).
QImage pageImage(const Page &page, double zoom = 1.0);

// Writes the pages to a PDF file or stream. Raises EReportError when it cannot be
// written whole; a file then keeps what it held before (none when there was none).
void savePdf(const PreparedReport &report, const QString &fileName);
void savePdf(const PreparedReport &report, QIODevice *device);

// Writes the pages as one web page (CSS 2 absolute positions, pictures inline).
void saveHtml(const PreparedReport &report, const QString &fileName);

// The texts of the pages, line by line (lines, frames and pictures are left
// out), for other programs and printers:
// - a spreadsheet, as Excel's XML spreadsheet (SpreadsheetML 2003, which Excel
//   opens from a .xls file): one row per line, the texts in columns by their
//   left edges over the whole report;
// - rich text (RTF 1.x): one paragraph per line with tab stops at the texts'
//   left edges, one page of the report per page;
// - the DRAFT text of dot-matrix printers: the texts on a grid of 10
//   characters per inch and 6 lines per inch, CR LF line ends, a form feed
//   between pages, in the PC code page 850.
// Each raises EReportError when the file cannot be written.
void saveXls(const PreparedReport &report, const QString &fileName);
void saveRtf(const PreparedReport &report, const QString &fileName);
void saveDraft(const PreparedReport &report, const QString &fileName);

// Prints pages first to last (1-based; 0 for the whole report) on a printer
// already set up (name, copies, output file). Raises EReportError when the
// printer cannot start.
void printReport(const PreparedReport &report, QPrinter &printer, int first = 0, int last = 0);

// Prints on the named printer (empty: the default one), the given number of copies.
void printOn(const PreparedReport &report, const QString &printerName, int copies = 1, int first = 0,
             int last = 0);

// Saves by the file's extension (".pdf", ".htm", ".html", ".xls", ".rtf" and
// ".txt" or ".prn" for the dot-matrix text). Raises EReportError
// for other extensions and for files that cannot be written.
void saveToFile(const PreparedReport &report, const QString &fileName);

} // namespace vxreport
