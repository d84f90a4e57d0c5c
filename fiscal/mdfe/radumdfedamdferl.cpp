/*
 * Builds report forms for manifests and sends their pages to a preview, a printer, a PDF file or a
 * stream. The static operations take the concrete layout from a factory, and Criar attaches the
 * manifest and the printer before anything is laid out, because the layout reads them while it is
 * being prepared. Printing joins the pages of several forms into one job; each PDF call handles
 * one manifest. The manifest and the printer are borrowed, so both must outlive the call.
 */
#include "radumdfedamdferl.h"

#include "mdfemodelo.h"
#include "platform/report/output.h"
#include "radumdfe.h"
#include "radumdfedamdferlclass.h"
#include "radunfedanferl.h"

#include <QIODevice>
#include <vector>

namespace mdfe {

TfrlDAMDFeRL::TfrlDAMDFeRL()
{
    PrepararRelatorio(RLMDFe);
    RLMDFe.Relatorio.page.orientation = vxreport::Orientation::Portrait;
}

double TfrlDAMDFeRL::Escala() const
{
    // A NovaEscala of 120 gives 120 / 96 = 1.25; zero or a negative value counts as no scaling.
    if (!fpDAMDFe || !fpDAMDFe->AlterarEscalaPadrao || fpDAMDFe->NovaEscala <= 0)
        return 1;
    return fpDAMDFe->NovaEscala / vxreport::kUnitsPerInch;
}

vxreport::PreparedReport TfrlDAMDFeRL::Preparar()
{
    return RLMDFe.Relatorio.prepare();
}

void TfrlDAMDFeRL::ConfigurarDocumentoPDF()
{
    if (!fpMDFe)
        return;
    vxreport::Report &r = RLMDFe.Relatorio;
    const QString numero = danferl::NumeroFormatado(fpMDFe->Ide.nMDF);
    r.document.title = QStringLiteral("DAMDFe - MDFe nº ") + numero;
    r.document.keywords = QStringLiteral("Número:") + numero + QStringLiteral("; Data de emissão: ") +
                          fpMDFe->Ide.dhEmi.date().toString(QStringLiteral("dd/MM/yyyy")) +
                          QStringLiteral("; CNPJ: ") + fpMDFe->Emit.CNPJCPF;
}

std::unique_ptr<TfrlDAMDFeRL> TfrlDAMDFeRL::Criar(const TFabrica &AFabrica, TRADuMDFeDAMDFeRL *ADAMDFe,
                                                  TMDFe *AMDFe)
{
    std::unique_ptr<TfrlDAMDFeRL> form = AFabrica();
    form->fpMDFe = AMDFe;
    form->fpDAMDFe = ADAMDFe;
    // The clock holds the bare printer pointer, so a form must not be prepared after its printer
    // is gone.
    form->RLMDFe.Relatorio.clock = [ADAMDFe] { return ADAMDFe->Agora(); };
    danferl::AjustarEscala(form->RLMDFe.Relatorio, *ADAMDFe);
    return form;
}

void TfrlDAMDFeRL::ImprimirRelatorios(const TFabrica &AFabrica, TRADuMDFeDAMDFeRL *ADAMDFe,
                                      const QList<TMDFe *> &AMDFes)
{
    // The forms live until the job is out, also when it fails.
    std::vector<std::unique_ptr<TfrlDAMDFeRL>> forms;
    for (TMDFe *m : AMDFes)
        if (m)
            forms.push_back(Criar(AFabrica, ADAMDFe, m));
    // Null entries were dropped above, so a list that holds nothing else raises as well.
    if (forms.empty())
        throw ERADuMDFeException(QStringLiteral("Nenhum relatorio foi inicializado."));

    // One job goes to one printer, so only the first form is set up for it and asked for it below.
    TDFeRelatorio &primeiro = forms.front()->RLMDFe;
    TDFeReportFortes::AjustarReport(primeiro, *ADAMDFe);
    TDFeReportFortes::AjustarMargem(primeiro.Relatorio, *ADAMDFe);

    // Each report laid out on its own restarts its page numbers; chained they are one job.
    std::vector<vxreport::PreparedReport> relatorios;
    for (auto &f : forms)
        relatorios.push_back(f->Preparar());
    const vxreport::PreparedReport job = vxreport::joinReports(std::move(relatorios));
    if (ADAMDFe->MostraPreview)
        TRADuMDFeDAMDFeRL::MostrarPreview(job, forms.back()->RLPDFFilter1);
    else
        vxreport::printReport(job, primeiro.Impressora());
}

void TfrlDAMDFeRL::GravarPDF(const TFabrica &AFabrica, TRADuMDFeDAMDFeRL *ADAMDFe, TMDFe *AMDFe,
                             const QString &AFile)
{
    std::unique_ptr<TfrlDAMDFeRL> form = Criar(AFabrica, ADAMDFe, AMDFe);
    TDFeReportFortes::AjustarReport(form->RLMDFe, *ADAMDFe);
    TDFeReportFortes::AjustarFiltroPDF(form->RLPDFFilter1, *ADAMDFe, AFile);
    form->ConfigurarDocumentoPDF();
    form->RLPDFFilter1.Salvar(form->Preparar());
}

void TfrlDAMDFeRL::GravarPDF(const TFabrica &AFabrica, TRADuMDFeDAMDFeRL *ADAMDFe, TMDFe *AMDFe,
                             QIODevice *AStream)
{
    std::unique_ptr<TfrlDAMDFeRL> form = Criar(AFabrica, ADAMDFe, AMDFe);
    TDFeReportFortes::AjustarReport(form->RLMDFe, *ADAMDFe);
    form->RLPDFFilter1.MostraProgresso = ADAMDFe->MostraStatus;
    form->ConfigurarDocumentoPDF();
    // The pages are laid out before a closed stream is opened, so a layout that throws leaves it
    // closed. Once opened here, the stream stays open for the caller.
    const vxreport::PreparedReport paginas = form->Preparar();
    if (!AStream->isOpen())
        AStream->open(QIODevice::ReadWrite);
    vxreport::savePdf(paginas, AStream);
}

} // namespace mdfe
