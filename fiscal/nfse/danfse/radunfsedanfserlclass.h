#pragma once
// The DANFSe printer the program uses: prints, previews or writes to PDF
// files the portrait DANFSe of one document or of every document of the NFS-e
// component, one report per document; several documents print as one job
// whose page numbers restart with each document.
#include "radunfsedanfseclass.h"

#include <QDateTime>
#include <functional>

class TDFeFiltroPDF;
namespace vxreport {
struct PreparedReport;
}

// The program's preview window: it shows the prepared job and may offer to
// save it through the filter. Set once by the program; the library opens no
// window of its own.
using TPreviewDANFSeRL = std::function<void(const vxreport::PreparedReport &AJob, TDFeFiltroPDF &AFiltro)>;

class TRADuNFSeDANFSeRL : public TRADuNFSeDANFSeClass
{
  public:
    explicit TRADuNFSeDANFSeRL(QObject *AOwner = nullptr);

    // Asks for the printer before printing (without preview).
    bool PrintDialog = true;
    // One row per item line instead of the free description.
    bool DetalharServico = false;

    // Clock of the printing date and time in the footer; the current time
    // when unset.
    std::function<QDateTime()> Relogio;
    QDateTime Agora() const;

    // Line breaks of the descriptions are the provider's token; previewed
    // with MostraPreview, printed otherwise. Raises ERADuNFSeException
    // without a linked component.
    void ImprimirDANFSe(TNFSe *NFSe = nullptr) override;
    // Line breaks are the web services' token. Each file is PathPDF +
    // NomeDocumento, or the document's file identifier, + "-nfse.pdf". With
    // NomeDocumento and several documents, every document after the first
    // gets NomeDocumento + "-" + its identifier, so no file overwrites
    // another. ArquivoPDF names the last file.
    void ImprimirDANFSePDF(TNFSe *NFSe = nullptr) override;

    // The program's preview window (none: previewing raises ERADuNFSeException).
    static void SetPreview(TPreviewDANFSeRL APreview);
    static const TPreviewDANFSeRL &Preview();
    // Hands the job to the preview window, or raises when there is none.
    static void MostrarPreview(const vxreport::PreparedReport &AJob, TDFeFiltroPDF &AFiltro);

  private:
    TRADuNFSe &ComponenteLigado(const QString &AOperacao) const;
    QList<TNFSe *> Documentos(TNFSe *ANFSe, const QString &AOperacao) const;
};
