#pragma once
// The DAMDFE printer the program uses: prints or previews the DAMDFE of the
// component's manifests as one job, or writes each to a PDF file or stream,
// on reports of the band-report engine (the portrait layout). The library
// opens no window: a preview goes to the hook the program sets.
#include "radumdfedamdfe.h"

#include <QDateTime>
#include <QList>
#include <functional>

class TDFeFiltroPDF;
namespace vxreport {
struct PreparedReport;
}

namespace mdfe {

// The program's preview window: it shows the prepared job and may offer to
// save it through the filter.
using TPreviewDAMDFeRL = std::function<void(const vxreport::PreparedReport &AJob, TDFeFiltroPDF &AFiltro)>;

class TRADuMDFeDAMDFeRL : public TRADuMDFeDAMDFeClass
{
  public:
    explicit TRADuMDFeDAMDFeRL(QObject *AOwner = nullptr);
    ~TRADuMDFeDAMDFeRL() override;

    // Kept for the settings files; the print operations do not read it.
    bool PrintDialog = true;

    // Clock of the printing date and time; the current time when unset.
    std::function<QDateTime()> Relogio;
    QDateTime Agora() const;

    // The manifest, or every manifest of the component as one job whose
    // page numbers restart per manifest; previewed with MostraPreview,
    // printed on the named printer otherwise.
    void ImprimirDAMDFe(TMDFe *AMDFe = nullptr) override;
    // One PDF per manifest, "<key>-mdfe.pdf" in PathPDF (or NomeDocumento);
    // ArquivoPDF holds the last one.
    void ImprimirDAMDFePDF(TMDFe *AMDFe = nullptr) override;
    // The stream is emptied before each manifest and ends with the last one.
    void ImprimirDAMDFePDF(QIODevice *AStream, TMDFe *AMDFe = nullptr) override;
    // Every event of the component, each with the given manifest or else
    // with the loaded manifest of its key (none when no key matches).
    void ImprimirEVENTO(TMDFe *AMDFe = nullptr) override;
    // One PDF per event, "<event id>-procEventoMDFe.pdf" in PathPDF (or
    // NomeDocumento); ArquivoPDF lists them in order, separated by CR LF.
    void ImprimirEVENTOPDF(TMDFe *AMDFe = nullptr) override;


    // The program's preview window (none: previewing raises ERADuMDFeException).
    static void SetPreview(TPreviewDAMDFeRL APreview);
    static const TPreviewDAMDFeRL &Preview();
    // Hands the job to the preview window, or raises when there is none.
    static void MostrarPreview(const vxreport::PreparedReport &AJob, TDFeFiltroPDF &AFiltro);

  private:
    // The given manifest, or every manifest of the component.
    QList<TMDFe *> ManifestosAImprimir(TMDFe *AMDFe);
    // The first loaded manifest whose key's digits are the given ones.
    TMDFe *ManifestoDaChave(const QString &AChave);
};

} // namespace mdfe
