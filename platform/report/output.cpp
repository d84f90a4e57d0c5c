/*
 * Paints the pages of a prepared report onto a PDF, a printer or an image, and chooses an exporter
 * by file extension. Page drawing works in report units, 96 per inch, and the code around it
 * supplies the scale: 1 for the PDF, resolution / 96 for a printer, the zoom for an image. Paper
 * must be set before the painter begins for the first page, and before newPage for the following
 * ones. PDF bytes pass through a watching device that remembers a failed write, and a named PDF
 * file replaces its target only after everything has succeeded.
 */
#include "output.h"

#include "platform/rtl/syserror.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <cerrno>

namespace vxreport {

namespace {

// The paper before any turn; orientation is applied separately. ExactMatch keeps custom
// millimetres from snapping to a standard size that is merely close.
QPageSize pageSizeOf(const PageSetup &s)
{
    switch (s.paper) {
    case PaperSize::A4:
        return QPageSize(QPageSize::A4);
    case PaperSize::Letter:
        return QPageSize(QPageSize::Letter);
    case PaperSize::Custom:
        break;
    }
    return QPageSize(s.customMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

QPageLayout::Orientation orientationOf(const PageSetup &s)
{
    return s.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// Gives the device the paper of a page: the report's paper, or a paper of the
// page's own size when it differs (a roll whose height followed its content,
// or a page of another report joined to this one). Call it before the painter
// begins or right before the page is started.
void setPaperOf(QPagedPaintDevice &device, const PreparedReport &report, const Page &page)
{
    const PageSetup &s = report.setup;
    if (page.size == QSizeF(s.pageWidth(), s.pageHeight())) {
        device.setPageSize(pageSizeOf(s));
        device.setPageOrientation(orientationOf(s));
        return;
    }
    const QSizeF mm(unitsToMm(page.size.width()), unitsToMm(page.size.height()));
    device.setPageSize(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    // The page's own width and height already reflect any turn, so Portrait keeps them from being
    // swapped.
    device.setPageOrientation(QPageLayout::Portrait);
}

// One-based number of the page whose paper opens the print job. Out-of-range values fall back to
// 1, so the result minus 1 is a valid index as long as the report has pages.
int firstPageOf(const PreparedReport &report, int first)
{
    return first <= 0 || first > report.pageCount() ? 1 : first;
}

// Fonts carry 96-dpi point sizes; on a device of another resolution the size
// is brought back so one point still spans the same report units.
QFont deviceFont(const QFont &f, const QPaintDevice *device)
{
    const int dpi = device ? device->logicalDpiY() : 96;
    if (dpi == 96 || dpi <= 0)
        return f;
    QFont d = f;
    // A 10 pt font at 600 dpi becomes 1.6 pt; the painter's scale of 600 / 96 = 6.25 then brings
    // it back to 10 pt on paper.
    d.setPointSizeF(f.pointSizeF() * 96.0 / dpi);
    return d;
}

// Draws pages first to last, counted from 1. A first of 0 or less means page 1; a last of 0 or
// less, or past the end, means the final page. The painter must already be active on the device.
void renderPages(QPainter &painter, QPagedPaintDevice &device, const PreparedReport &report, int first,
                 int last, double scale)
{
    const int n = report.pageCount();
    first = first <= 0 ? 1 : first;
    last = last <= 0 || last > n ? n : last;
    for (int i = first; i <= last; ++i) {
        const Page &page = report.pages[static_cast<size_t>(i - 1)];
        // Beginning the painter has already opened the first sheet with the paper set by the
        // caller; only later pages need a new one, with its paper set beforehand.
        if (i > first) {
            setPaperOf(device, report, page);
            device.newPage();
        }
        // Saving and restoring around each page keeps the scale from multiplying: without it 6.25
        // would become about 39 on the second page.
        painter.save();
        painter.scale(scale, scale);
        renderPage(painter, page);
        painter.restore();
    }
}

} // namespace

// Draws the items in order, each within its own save and restore, so that clip, turn, pen and
// brush do not reach the next one.
void renderPage(QPainter &painter, const Page &page)
{
    const QPaintDevice *dev = painter.device();
    for (const Primitive &p : page.items) {
        painter.save();
        // Set before any turn, so the clip is in page coordinates. An empty rectangle means no
        // clip.
        if (!p.clip.isEmpty())
            painter.setClipRect(p.clip, Qt::IntersectClip);
        switch (p.kind) {
        case Primitive::Text:
            // The true combines the turn with the current transform; replacing it would lose the
            // page's scale.
            if (!p.transform.isIdentity())
                painter.setTransform(p.transform, true);
            painter.setPen(p.color);
            painter.setFont(deviceFont(p.font, dev));
            painter.drawText(QPointF(p.rect.left(), p.rect.top() + p.baseline), p.text);
            break;
        case Primitive::Line:
            // Flat caps end the stroke exactly at its end points.
            painter.setPen(QPen(p.color, p.penWidth, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(p.rect.topLeft(), p.rect.bottomRight());
            break;
        case Primitive::Rect:
        case Primitive::Ellipse:
            // A width of 0 needs NoPen, because Qt draws a zero-width pen as a one-pixel line.
            painter.setPen(p.penWidth > 0 ? QPen(p.color, p.penWidth) : QPen(Qt::NoPen));
            painter.setBrush(p.fill.isValid() ? QBrush(p.fill) : QBrush(Qt::NoBrush));
            if (p.kind == Primitive::Rect)
                painter.drawRect(p.rect);
            else
                painter.drawEllipse(p.rect);
            break;
        case Primitive::FillRects:
            for (const QRectF &r : p.rects)
                painter.fillRect(r, p.color);
            break;
        case Primitive::Image:
            painter.drawImage(p.rect, p.image);
            break;
        }
        painter.restore();
    }
}

// Renders one page on white at the given zoom: 800 by 1000 units at 1.5 gives 1200 by 1500 pixels.
QImage pageImage(const Page &page, double zoom)
{
    const QSize size(qRound(page.size.width() * zoom), qRound(page.size.height() * zoom));
    QImage img(size, QImage::Format_RGB32);
    // 3780 dots per metre is 96 dpi, so deviceFont leaves the sizes alone and the zoom comes only
    // from the painter's scale. It has to be set before the painter begins.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(Qt::white);
    QPainter painter(&img);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(zoom, zoom);
    renderPage(painter, page);
    return img;
}

namespace {

// Escapes markup characters, so a title containing & or < keeps the metadata well-formed XML.
QString xmpText(const QString &s)
{
    return s.toHtmlEscaped();
}

// The XMP packet of the document: Qt's writer keeps only title and creator in
// the document information, so author and keywords travel here.
QByteArray xmpMetadata(const DocumentInfo &info, const QString &creator)
{
    QString x;
    x += QStringLiteral("<?xpacket begin='") + QChar(0xFEFF) +
         QStringLiteral("' id='W5M0MpCehiHzreSzNTczkc9d'?>\n");
    x += QStringLiteral("<x:xmpmeta xmlns:x='adobe:ns:meta/'>\n"
                        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>\n"
                        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'"
                        " xmlns:pdf='http://ns.adobe.com/pdf/1.3/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>\n");
    x += QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>\n")
             .arg(xmpText(info.title));
    if (!info.author.isEmpty())
        x += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n")
                 .arg(xmpText(info.author));
    x += QStringLiteral("<xmp:CreatorTool>%1</xmp:CreatorTool>\n").arg(xmpText(creator));
    if (!info.keywords.isEmpty())
        x += QStringLiteral("<pdf:Keywords>%1</pdf:Keywords>\n").arg(xmpText(info.keywords));
    x += QStringLiteral("</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end='w'?>");
    return x.toUtf8();
}

void writePdf(const PreparedReport &report, QPdfWriter &writer, const QString &target)
{
    // At 96 dpi one report unit is one device unit, hence the scale of 1.0 below.
    writer.setResolution(96);
    const QString title = report.document.title.isEmpty() ? report.title : report.document.title;
    const QString creator =
        report.document.creator.isEmpty() ? QStringLiteral("Tervalo") : report.document.creator;
    writer.setTitle(title);
    writer.setCreator(creator);
    // Works on a copy so that the metadata carries the same title as the document information,
    // including the fallback to the report's title.
    DocumentInfo info = report.document;
    info.title = title;
    writer.setDocumentXmpMetadata(xmpMetadata(info, creator));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The layout has to be in place before begin opens the first page. A report without pages
    // takes the paper of its setup.
    if (report.pageCount() > 0)
        setPaperOf(writer, report, report.pages.front());
    else {
        writer.setPageSize(pageSizeOf(report.setup));
        writer.setPageOrientation(orientationOf(report.setup));
    }
    QPainter painter;
    if (!painter.begin(&writer))
        throw EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(target));
    renderPages(painter, writer, report, 0, 0, 1.0);
    if (!painter.end())
        throw EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(target));
}

// The reason of a failed operation on a device: the system's, in Portuguese,
// when the operation left one in errno; the device's own text otherwise.
QString reasonOf(const QIODevice &device, int code)
{
    const QString reason = rtl::SystemErrorText(code);
    return reason.isEmpty() ? device.errorString() : reason;
}

EReportError cannotWrite(const QString &target, const QString &reason)
{
    return EReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(target, reason));
}

// Passes every write on to a device and keeps the first that failed, with
// the system's reason: the PDF writer goes on past a failed write and tells
// nobody.
class WatchedDevice : public QIODevice
{
  public:
    // The target is borrowed, so it must outlive this object.
    explicit WatchedDevice(QIODevice *target) : m_target(target)
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    bool failed() const { return m_failed; }
    QString reason() const { return m_reason; }

  protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        // After a failure nothing more is passed on, which keeps the first reason from being
        // overwritten.
        if (m_failed)
            return -1;
        // A target may take only part of the data: if 600 of 1000 bytes are accepted, the next
        // round offers the remaining 400.
        for (qint64 done = 0; done < len;) {
            // Cleared so that a code left by an earlier call is not reported as this write's
            // reason.
            errno = 0;
            const qint64 n = m_target->write(data + done, len - done);
            // Zero counts as a failure too; otherwise a target that accepts nothing would keep the
            // loop running forever.
            if (n <= 0) {
                m_failed = true;
                m_reason = reasonOf(*m_target, errno);
                return -1;
            }
            done += n;
        }
        return len;
    }

  private:
    QIODevice *m_target;
    bool m_failed = false;
    QString m_reason;
};

// Writes the PDF through a watched device; raises when any write failed.
void writePdfTo(const PreparedReport &report, QIODevice *device, const QString &target)
{
    WatchedDevice out(device);
    {
        // The inner block destroys the writer before the result is checked, so anything it writes
        // up to its end is counted. The watched device is declared outside because the writer uses
        // it until then.
        QPdfWriter writer(&out);
        writePdf(report, writer, target);
    }
    if (out.failed())
        throw cannotWrite(target, out.reason());
}

} // namespace

void savePdf(const PreparedReport &report, const QString &fileName)
{
    // The pages go to a file beside the target that takes its name only when
    // whole: a full disk leaves no cut PDF, and an earlier file as it was.
    QSaveFile file(fileName);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throw cannotWrite(fileName, reasonOf(file, errno));
    // An exception here skips commit, and QSaveFile then discards its temporary file.
    writePdfTo(report, &file, fileName);
    // The file keeps the last writes in its buffer: their failure shows only here.
    errno = 0;
    if (!file.flush() || file.error() != QFileDevice::NoError)
        throw cannotWrite(fileName, reasonOf(file, errno));
    errno = 0;
    if (!file.commit())
        throw cannotWrite(fileName, reasonOf(file, errno));
}

// The device must already be open for writing; nothing here opens or closes it. The word PDF takes
// the place of a file name in error messages.
void savePdf(const PreparedReport &report, QIODevice *device)
{
    writePdfTo(report, device, QStringLiteral("PDF"));
}

// An empty name keeps the default printer, and fewer than one copy becomes one. The page range
// follows the rules of renderPages.
void printOn(const PreparedReport &report, const QString &printerName, int copies, int first, int last)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    printer.setCopyCount(copies < 1 ? 1 : copies);
    printReport(report, printer, first, last);
}

void printReport(const PreparedReport &report, QPrinter &printer, int first, int last)
{
    // Full page puts the origin at the paper's corner instead of the printable area's, matching
    // pages measured as whole sheets.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Takes the paper of the first page to be printed, which need not be page 1 and may differ in
    // size.
    if (report.pageCount() > 0)
        setPaperOf(printer, report, report.pages[static_cast<size_t>(firstPageOf(report, first) - 1)]);
    else {
        printer.setPageSize(pageSizeOf(report.setup));
        printer.setPageOrientation(orientationOf(report.setup));
    }
    // A document name already set by the caller is kept.
    if (printer.docName().isEmpty())
        printer.setDocName(report.title);
    QPainter painter;
    if (!painter.begin(&printer))
        throw EReportError(
            QStringLiteral("Não foi possível iniciar a impressão em \"%1\"").arg(printer.printerName()));
    // Converts report units to printer dots: at 600 dpi each unit spans 6.25 dots.
    renderPages(painter, printer, report, first, last, printer.resolution() / 96.0);
    painter.end();
}

void saveToFile(const PreparedReport &report, const QString &fileName)
{
    // Only the part after the last dot counts, in any case: "sales.2.PDF" is exported as pdf. An
    // unknown extension raises before anything is written.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("pdf")) {
        savePdf(report, fileName);
        return;
    }
    if (ext == QLatin1String("htm") || ext == QLatin1String("html")) {
        saveHtml(report, fileName);
        return;
    }
    if (ext == QLatin1String("xls")) {
        saveXls(report, fileName);
        return;
    }
    if (ext == QLatin1String("rtf")) {
        saveRtf(report, fileName);
        return;
    }
    if (ext == QLatin1String("txt") || ext == QLatin1String("prn")) {
        saveDraft(report, fileName);
        return;
    }
    throw EReportError(
        QStringLiteral("Formato de arquivo não suportado para exportação: \"%1\"").arg(fileName));
}

} // namespace vxreport
