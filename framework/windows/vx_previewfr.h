#pragma once
// The report preview: every report shown on screen before printing goes
// through preview_visualizar, which opens the modal preview window on it.
#include <QString>
#include <QStringList>
#include <functional>

namespace vxreport {
class Report;
}

// E-mail recipient offered when the user sends the report by e-mail, and the
// mail kind ("danfe", "boleto") handed to the e-mail window. Both are emptied
// after every preview.
extern QString preview_emaildestino;
extern QString preview_tipoemail;
// Printer the preview's print dialogs start on (the printer the report was
// set up for); empty: the system's default. Emptied after every preview.
extern QString preview_impressora;

// The e-mail window of the printing subsystem (file name, recipient, mail
// kind): it opens modally with the file attached and returns when it closes.
// The printing subsystem assigns it at start-up; while it is unset the
// preview's e-mail action is not offered.
extern std::function<void(const QString &fileName, const QString &recipient, const QString &mailKind)>
    EnviarAnexoForm;

// Shows the report in the preview window (modal), then frees the window and
// empties the three texts above, also when an error passes through.
void preview_visualizar(vxreport::Report &report);

namespace vxpreview {

// Names of the printers the system knows (CUPS through Qt). Replaceable so
// that tests decide whether a printer is installed without touching CUPS.
using PrinterList = std::function<QStringList()>;
QStringList installedPrinters();
void setPrinterList(PrinterList list);

// The file the e-mail action writes before handing it over: "relatorio.pdf"
// in the user's temporary folder.
QString emailFile();

} // namespace vxpreview
