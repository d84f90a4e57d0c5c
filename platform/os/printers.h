#pragma once
// The installed printers (CUPS queues) and the program's selected printer.
// Indexes are positions in printerNames(). A test installs its own
// PrinterSystem; the real one asks CUPS.
#include <QString>
#include <QStringList>

namespace os {

struct PrinterDetails
{
    QString port;          // the queue's device address ("usb://...", "socket://...")
    bool shared = false;   // the queue is shared on the network
    int paperWidthTenths = 0; // width of the queue's default paper, tenths of a millimetre
};

class PrinterSystem
{
  public:
    virtual ~PrinterSystem() = default;
    virtual QStringList printerNames() const = 0;
    virtual QString defaultPrinter() const = 0;
    // Raises rtl::Exception when the printer cannot be opened.
    virtual PrinterDetails details(const QString &name) const = 0;
};

PrinterSystem &printerSystem();
// Installs a printer system (not owned); null puts the system's back and
// the selection back on the default printer.
void setPrinterSystem(PrinterSystem *system);

// The selected printer: the default printer until the program selects one;
// -1 when there is no printer at all.
int selectedPrinter();
// An index outside the list raises rtl::Exception ("Printer index out of range").
void selectPrinter(int index);

} // namespace os
