#pragma once
// Printout of one event of a manifest (cancellation, closure, inclusion of a
// driver or of a DF-e, payment of the transport operation) with the
// authority's answer and, when the manifest is known, its identification and
// issuer: the base form with its report, PDF filter and class operations,
// and the portrait layout that fills the report.
#include "platform/report/rowsource.h"
#include "radudfereportfortes.h"

#include <QString>
#include <functional>
#include <memory>

namespace mdfe {

class TMDFe;
class TInfEventoCollectionItem;
class TRADuMDFeDAMDFeRL;

class TfrmMDFeDAEventoRL : public TDFeFormularioRL
{
  public:
    TfrmMDFeDAEventoRL();

    // The report's data source: the columns of the items band, no rows.
    vxreport::MemoryRowSource Datasource1;
    TDFeRelatorio RLMDFeEvento;
    TMDFe *fpMDFe = nullptr;
    TRADuMDFeDAMDFeRL *fpDAMDFe = nullptr;
    TInfEventoCollectionItem *fpEvento = nullptr;

    // Title "DAMDFe EVENTO - MDFe <key>" and the key words of the answer.
    void ConfigurarDocumentoPDF();

    using TFabrica = std::function<std::unique_ptr<TfrmMDFeDAEventoRL>()>;
    // Previewed with MostraPreview, printed otherwise.
    static void ImprimirEvento(const TFabrica &AFabrica, TRADuMDFeDAMDFeRL *ADAMDFe,
                               TInfEventoCollectionItem &AEvento, TMDFe *AMDFe);
    static void GravarPDF(const TFabrica &AFabrica, TRADuMDFeDAMDFeRL *ADAMDFe,
                          TInfEventoCollectionItem &AEvento, TMDFe *AMDFe, const QString &AFile);

  private:
    static std::unique_ptr<TfrmMDFeDAEventoRL> Criar(const TFabrica &AFabrica, TRADuMDFeDAMDFeRL *ADAMDFe,
                                                     TInfEventoCollectionItem &AEvento, TMDFe *AMDFe);
};

class TfrmMDFeDAEventoRLRetrato : public TfrmMDFeDAEventoRL
{
  public:
    TfrmMDFeDAEventoRLRetrato();

    QString Caption() const { return QStringLiteral("Evento - Retrato"); }
    static std::unique_ptr<TfrmMDFeDAEventoRL> Criar()
    {
        return std::make_unique<TfrmMDFeDAEventoRLRetrato>();
    }

    // ---- Bands, in print order ------------------------------------------------
    vxreport::Band *rlb_01_Titulo = nullptr;
    vxreport::Band *rlb_02_Documento = nullptr;
    vxreport::Band *rlb_03_Emitente = nullptr;
    vxreport::Band *rlb_04_Tomador = nullptr;
    vxreport::Band *rlb_05_Evento = nullptr;
    vxreport::Band *rlb_06_Descricao = nullptr;
    vxreport::Band *rlb_07_Correcao = nullptr;
    vxreport::Band *rlb_09_Itens = nullptr;
    vxreport::Band *rlb_10_Sistema = nullptr;
    vxreport::Band *rlb_08_HeaderItens = nullptr;

    // The lines of the title, the event's heading and the description of an
    // event type ("110111" ...); empty for a type the layout does not know.
    struct TTextosEvento
    {
        QString titulo1;
        QString titulo2;
        QString titulo3;
        QString evento;
    };
    static TTextosEvento TextosEvento(const QString &ATipo);
    // The description lines of the event, one per line; empty for a type the
    // layout does not describe.
    static QString Descricao(const TInfEventoCollectionItem &AEvento);

  private:
    void CriarTitulo();
    void CriarDocumento();
    void CriarEmitente();
    void CriarEvento();
    void CriarDescricao();
    void CriarRodape();
    void RLMDFeEventoBeforePrint();
};

} // namespace mdfe
