/*
 * Runs print jobs and PDF files over report forms, one form for each document. Both operations go
 * through Criar, which binds a new form to its document and printer and scales it, and then
 * prepare the report, which runs the layout's hooks. Imprimir joins the prepared reports into one
 * job and previews or prints it; SalvarPDF hands a single report to the PDF filter. The hook for
 * the print destination is one static shared by all forms.
 */
#include "radunfsedanfserl.h"

#include "dfeutil.h"
#include "nfsenfse.h"
#include "platform/report/output.h"
#include "radunfedanferl.h"
#include "radunfsedanfserlclass.h"

#include <QPrinter>
#include <vector>

namespace {

std::function<void(QPrinter &)> &danfserlDestino()
{
    static std::function<void(QPrinter &)> destino;
    return destino;
}

} // namespace

TfrlDANFSeRL::TfrlDANFSeRL()
{
    PrepararRelatorio(RLNFSe);
    RLNFSe.Relatorio.page.orientation = vxreport::Orientation::Portrait;
    RLNFSe.Relatorio.title = QStringLiteral("DANFe");
    RLPDFFilter1.MostraProgresso = false;
}

void TfrlDANFSeRL::AjustarEscala()
{
    if (DANFSe)
        danferl::AjustarEscala(RLNFSe.Relatorio, *DANFSe);
}

void TfrlDANFSeRL::ConfigurarDocumentoPDF()
{
    if (!NFSe)
        return;
    const TNFSe &n = *NFSe;
    vxreport::DocumentInfo &doc = RLNFSe.Relatorio.document;
    doc.title = QStringLiteral("NFSe - ") + n.Numero;
    doc.keywords = QStringLiteral("Número:") + n.Numero + QStringLiteral("; Data de emissão: ") +
                   n.DataEmissao.date().toString(QStringLiteral("dd/MM/yyyy")) +
                   QStringLiteral("; Tomador: ") + n.Tomador.RazaoSocial + QStringLiteral("; CNPJ: ") +
                   n.Tomador.IdentificacaoTomador.CpfCnpj + QStringLiteral("; Valor total: ") +
                   rtl::FormatCurr(QStringLiteral(",0.00"), n.Servico.Valores.ValorServicos);
}

void TfrlDANFSeRL::SetDestinoImpressao(std::function<void(QPrinter &)> ADestino)
{
    danfserlDestino() = std::move(ADestino);
}

std::unique_ptr<TfrlDANFSeRL> TfrlDANFSeRL::Criar(const TFabrica &AFabrica, TRADuNFSeDANFSeRL *ADANFSe,
                                                  TNFSe *ANFSe)
{
    std::unique_ptr<TfrlDANFSeRL> form = AFabrica();
    form->NFSe = ANFSe;
    form->DANFSe = ADANFSe;
    // The lambda keeps the printer's address, so the printer must outlive the form.
    form->RLNFSe.Relatorio.clock = [ADANFSe] { return ADANFSe->Agora(); };
    // Comes after DANFSe is set, since AjustarEscala does nothing without a printer.
    form->AjustarEscala();
    return form;
}

void TfrlDANFSeRL::Imprimir(const TFabrica &AFabrica, TRADuNFSeDANFSeRL *ADANFSe,
                            const QList<TNFSe *> &ANFSes)
{
    // The forms live until the job is out, also when it fails.
    std::vector<std::unique_ptr<TfrlDANFSeRL>> forms;
    for (TNFSe *nfse : ANFSes)
        forms.push_back(Criar(AFabrica, ADANFSe, nfse));
    if (forms.empty())
        return;
    TDFeRelatorio &primeiro = forms.front()->RLNFSe;
    // The whole job goes out through the first form's printer, so the first report alone takes the
    // print settings.
    TDFeReportFortes::AjustarReport(primeiro, *ADANFSe);
    primeiro.MostraDialogoImpressao = ADANFSe->PrintDialog;

    // Each report prepared on its own restarts its page numbers; joined they are one job.
    std::vector<vxreport::PreparedReport> relatorios;
    // Every report is prepared before the first page goes out, so a document that fails here stops
    // the job with nothing printed.
    for (auto &f : forms)
        relatorios.push_back(f->RLNFSe.Relatorio.prepare());
    const vxreport::PreparedReport job = vxreport::joinReports(std::move(relatorios));
    if (ADANFSe->MostraPreview) {
        TRADuNFSeDANFSeRL::MostrarPreview(job, forms.front()->RLPDFFilter1);
        return;
    }
    // Called after AjustarReport, so what the destination changes on the printer overrides the
    // settings.
    if (danfserlDestino())
        danfserlDestino()(primeiro.Impressora());
    vxreport::printReport(job, primeiro.Impressora());
}

void TfrlDANFSeRL::SalvarPDF(const TFabrica &AFabrica, TRADuNFSeDANFSeRL *ADANFSe, TNFSe *ANFSe,
                             const QString &AFile)
{
    std::unique_ptr<TfrlDANFSeRL> form = Criar(AFabrica, ADANFSe, ANFSe);
    TDFeReportFortes::AjustarReport(form->RLNFSe, *ADANFSe);
    TDFeReportFortes::AjustarFiltroPDF(form->RLPDFFilter1, *ADANFSe, AFile);
    // Has to come before prepare(), because Salvar receives the prepared report and not the form.
    form->ConfigurarDocumentoPDF();
    form->RLPDFFilter1.Salvar(form->RLNFSe.Relatorio.prepare());
}
