/*
 * Turns the print and PDF calls of the program into operations on the portrait form. Each call
 * first requires a linked component, stores the line-break token for the layout, gathers the
 * documents and then passes them with the form maker to TfrlDANFSeRL. The token and the preview
 * window are shared by all printers, so the token is set again at the start of each operation. The
 * PDF operation also builds one file name per document.
 */
#include "radunfsedanfserlclass.h"

#include "dateutils.h"
#include "nfsenfse.h"
#include "radunfse.h"
#include "radunfsedanfserl.h"
#include "radunfsedanfserlretrato.h"
#include "radunfsenotasfiscais.h"

namespace {

TPreviewDANFSeRL &danfserlPreview()
{
    static TPreviewDANFSeRL preview;
    return preview;
}

std::unique_ptr<TfrlDANFSeRL> danfserlRetrato()
{
    return std::make_unique<TfrlDANFSeRLRetrato>();
}

} // namespace

TRADuNFSeDANFSeRL::TRADuNFSeDANFSeRL(QObject *AOwner) : TRADuNFSeDANFSeClass(AOwner) {}

QDateTime TRADuNFSeDANFSeRL::Agora() const
{
    return Relogio ? Relogio() : rtl::Now();
}

void TRADuNFSeDANFSeRL::SetPreview(TPreviewDANFSeRL APreview)
{
    danfserlPreview() = std::move(APreview);
}

const TPreviewDANFSeRL &TRADuNFSeDANFSeRL::Preview()
{
    return danfserlPreview();
}

void TRADuNFSeDANFSeRL::MostrarPreview(const vxreport::PreparedReport &AJob, TDFeFiltroPDF &AFiltro)
{
    if (!danfserlPreview())
        throw ERADuNFSeException(QStringLiteral(
            "Visualização de impressão não disponível. Desligue MostraPreview para imprimir."));
    danfserlPreview()(AJob, AFiltro);
}

TRADuNFSe &TRADuNFSeDANFSeRL::ComponenteLigado(const QString &AOperacao) const
{
    if (!RADuNFSe())
        throw ERADuNFSeException(AOperacao + QStringLiteral(": componente NFS-e não associado."));
    return *RADuNFSe();
}

QList<TNFSe *> TRADuNFSeDANFSeRL::Documentos(TNFSe *ANFSe, const QString &AOperacao) const
{
    QList<TNFSe *> documentos;
    if (ANFSe) {
        documentos << ANFSe;
        return documentos;
    }
    radunfse::TNotasFiscais &notas = ComponenteLigado(AOperacao).NotasFiscais();
    // The list holds addresses of the component's own documents, so the component must keep them
    // until the operation ends.
    for (int i = 0; i < notas.Count(); ++i)
        documentos << &notas.Items(i).NFSe();
    return documentos;
}

void TRADuNFSeDANFSeRL::ImprimirDANFSe(TNFSe *NFSe)
{
    const QString operacao = QStringLiteral("ImprimirDANFSe");
    TRADuNFSe &nfse = ComponenteLigado(operacao);
    // Stored before Imprimir because the layout's hooks read it while the reports are prepared.
    TfrlDANFSeRLRetrato::SetQuebradeLinha(nfse.Configuracoes().Geral().ConfigGeral().QuebradeLinha);
    TfrlDANFSeRL::Imprimir(danfserlRetrato, this, Documentos(NFSe, operacao));
}

void TRADuNFSeDANFSeRL::ImprimirDANFSePDF(TNFSe *NFSe)
{
    const QString operacao = QStringLiteral("ImprimirDANFSePDF");
    TRADuNFSe &nfse = ComponenteLigado(operacao);
    TfrlDANFSeRLRetrato::SetQuebradeLinha(nfse.Configuracoes().WebServices().QuebradeLinha);

    // The name as stored, its ".pdf" included, followed by "-nfse.pdf".
    const QString nome = NomeDocumento().trimmed();
    const QList<TNFSe *> documentos = Documentos(NFSe, operacao);
    for (qsizetype i = 0; i < documentos.size(); ++i) {
        TNFSe *documento = documentos.at(i);
        QString base = nome;
        // With the name "nota.pdf" and two documents, the first file ends in "nota.pdf-nfse.pdf"
        // and the second has the document's identifier between "nota.pdf-" and "-nfse.pdf".
        // Without a name the identifier alone tells the files apart.
        if (base.isEmpty())
            base = nfse.GerarIdArquivo(documento);
        else if (i > 0)
            base += QLatin1Char('-') + nfse.GerarIdArquivo(documento);
        setArquivoPDF(PathPDF() + base + QStringLiteral("-nfse.pdf"));
        TfrlDANFSeRL::SalvarPDF(danfserlRetrato, this, documento, ArquivoPDF());
    }
}
