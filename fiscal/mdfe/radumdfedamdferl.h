#pragma once
// Base of the DAMDFE report forms: one report of the band-report engine for
// one manifest, its PDF filter, the manifest and the printer it prints for,
// and the class operations that print several manifests as one job or write
// one manifest to a PDF file or stream. The portrait layout derives from it.
#include "radudfereportfortes.h"

#include <QList>
#include <functional>
#include <memory>

class QIODevice;

namespace mdfe {

class TMDFe;
class TRADuMDFeDAMDFeRL;

class TfrlDAMDFeRL : public TDFeFormularioRL
{
  public:
    TfrlDAMDFeRL();

    TDFeRelatorio RLMDFe;
    TMDFe *fpMDFe = nullptr;
    TRADuMDFeDAMDFeRL *fpDAMDFe = nullptr;

    // The factor the form was scaled by (NovaEscala against 96 units per
    // inch with AlterarEscalaPadrao, else 1): what a layout places at print
    // time is scaled by it too.
    double Escala() const;

    // Lays the report out into pages. A layout that prints the page count
    // in its own format lays it out twice.
    virtual vxreport::PreparedReport Preparar();
    // Title "DAMDFe - MDFe nº 000.001.234" and the key words of the manifest.
    void ConfigurarDocumentoPDF();

    using TFabrica = std::function<std::unique_ptr<TfrlDAMDFeRL>()>;
    // Every manifest as one job, page numbers restarting per manifest;
    // previewed with MostraPreview, printed otherwise. No manifest raises
    // "Nenhum relatorio foi inicializado.".
    static void ImprimirRelatorios(const TFabrica &AFabrica, TRADuMDFeDAMDFeRL *ADAMDFe,
                                   const QList<TMDFe *> &AMDFes);
    static void GravarPDF(const TFabrica &AFabrica, TRADuMDFeDAMDFeRL *ADAMDFe, TMDFe *AMDFe,
                          const QString &AFile);
    static void GravarPDF(const TFabrica &AFabrica, TRADuMDFeDAMDFeRL *ADAMDFe, TMDFe *AMDFe,
                          QIODevice *AStream);

  private:
    static std::unique_ptr<TfrlDAMDFeRL> Criar(const TFabrica &AFabrica, TRADuMDFeDAMDFeRL *ADAMDFe,
                                               TMDFe *AMDFe);
};

} // namespace mdfe
