/*
 * Lists the printers and keeps the program's choice among them, taking names and paper sizes from
 * Qt and a queue's address and sharing flag from CUPS. Requests pass through printerSystem(),
 * which returns the replacement held in g_system or else the built-in object. The choice is a bare
 * position, so selectedPrinter() checks it again against the current list at each call.
 */
#include "printers.h"

#include "platform/rtl/exceptions.h"

#include <QPageSize>
#include <QPrinterInfo>
#include <cmath>
#include <cups/cups.h>

namespace {

class CupsPrinters : public os::PrinterSystem
{
  public:
    QStringList printerNames() const override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinter() const override { return QPrinterInfo::defaultPrinterName(); }
    os::PrinterDetails details(const QString &name) const override
    {
        const QPrinterInfo info = QPrinterInfo::printerInfo(name);
        if (info.isNull())
            throw rtl::Exception(QStringLiteral("The printer name is invalid (%1)").arg(name));
        os::PrinterDetails d;
        const QSizeF paper = info.defaultPageSize().size(QPageSize::Millimeter);
        // Rounding rather than cutting keeps a width such as 79.96 mm at 800 tenths instead of
        // 799.
        d.paperWidthTenths = static_cast<int>(std::lround(paper.width() * 10));
        const QByteArray queue = name.toUtf8();
        // A queue CUPS does not return leaves port empty and shared false; an absent option ends
        // the same way, since these Qt functions accept null.
        if (cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr)) {
            d.port = QString::fromUtf8(cupsGetOption("device-uri", dest->num_options, dest->options));
            d.shared = qstrcmp(cupsGetOption("printer-is-shared", dest->num_options, dest->options), "true") == 0;
            cupsFreeDests(1, dest);
        }
        return d;
    }
};

os::PrinterSystem *g_system = nullptr;
int g_selected = -2; // -2: not chosen yet, the default printer

} // namespace

namespace os {

PrinterSystem &printerSystem()
{
    static CupsPrinters cups;
    return g_system ? *g_system : cups;
}

void setPrinterSystem(PrinterSystem *system)
{
    g_system = system;
    g_selected = -2;
}

int selectedPrinter()
{
    const QStringList names = printerSystem().printerNames();
    if (g_selected >= 0 && g_selected < names.size())
        return g_selected;
    if (names.isEmpty())
        return -1;
    // With stored index 5 and three names left, the default's position is used, or 0 if the
    // default is not listed.
    const qsizetype def = names.indexOf(printerSystem().defaultPrinter());
    return def >= 0 ? static_cast<int>(def) : 0;
}

void selectPrinter(int index)
{
    if (index < 0 || index >= printerSystem().printerNames().size())
        throw rtl::Exception(QStringLiteral("Printer index out of range"));
    g_selected = index;
}

} // namespace os
