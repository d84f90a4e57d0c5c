/*
 * Opens the modal preview on a report, passing it the recipient, mail kind and printer that
 * callers left in the global texts. It also supplies the printer names and the e-mail file's path
 * that the window asks for.
 */
#include "vx_previewfr.h"

#include "vx_previewfr_form.h"
#include "vx_trataerros.h"

#include "platform/rtl/usertemp.h"

#include <QPrinterInfo>

QString preview_emaildestino;
QString preview_tipoemail;
QString preview_impressora;
std::function<void(const QString &, const QString &, const QString &)> EnviarAnexoForm;

namespace {

vxpreview::PrinterList &printerList()
{
    static vxpreview::PrinterList list;
    return list;
}

} // namespace

void preview_visualizar(vxreport::Report &report)
{
    TraceExec(QStringLiteral("preview_visualizar"), QStringLiteral("PREVFR40"));
    // Declared before the form, so it runs after the form is destroyed, on an exception too.
    struct Cleanup
    {
        ~Cleanup()
        {
            preview_emaildestino.clear();
            preview_tipoemail.clear();
            preview_impressora.clear();
        }
    } cleanup;
    TFrmPreviewFR form;
    form.EmailDestino = preview_emaildestino;
    form.TipoEmail = preview_tipoemail;
    form.Impressora = preview_impressora;
    form.Visualizar(report);
}

namespace vxpreview {

QStringList installedPrinters()
{
    // An empty function set as the list brings the system's printers back.
    if (printerList())
        return printerList()();
    return QPrinterInfo::availablePrinterNames();
}

void setPrinterList(PrinterList list)
{
    printerList() = std::move(list);
}

QString emailFile()
{
    return rtl::UserTempFile(QStringLiteral("relatorio.pdf"));
}

} // namespace vxpreview
