#pragma once
// The DANFE printer the program uses: prints, previews or writes to PDF files
// and streams the DANFE of the loaded notes, the records of their events and
// the record of a number voiding, on reports of the band-report engine. One
// report is built per document; several notes print as one job.
#include "radunfedanfeclass.h"

#include <QColor>
#include <QDateTime>
#include <functional>

class TInfEventoCollectionItem;
class TDFeFiltroPDF;
class TfrlDANFeRL;
namespace vxreport {
struct PreparedReport;
}

enum TNomeFonte : uint8_t { nfTimesNewRoman, nfCourierNew, nfArial };

// Fonts of the printouts.
class TFonte : public QObject
{
  public:
    explicit TFonte(QObject *AOwner = nullptr);

    TNomeFonte Nome = nfTimesNewRoman;
    bool Negrito = false;
    int TamanhoFonteRazaoSocial = 8;
    int TamanhoFonteEndereco = 0;
    int TamanhoFonteInformacoesComplementares = 8;
    int TamanhoFonteDemaisCampos = 8;

    // "Times New Roman", "Courier New" or "Arial".
    static QString NomeDaFonte(TNomeFonte ANome);
};

// The DANFE layouts a note can be printed with.
enum class TLayoutDANFeRL : uint8_t { Retrato, Paisagem, Simplificado };

// The program's preview window: it shows the prepared job and may offer to
// save it through the filter. Set once by the program; the library opens no
// window of its own.
using TPreviewDANFeRL = std::function<void(const vxreport::PreparedReport &AJob, TDFeFiltroPDF &AFiltro)>;

class TRADuNFeDANFeRL : public TRADuNFeDANFEClass
{
  public:
    explicit TRADuNFeDANFeRL(QObject *AOwner = nullptr);
    ~TRADuNFeDANFeRL() override;

    // ---- Settings read by the layouts -------------------------------------------
    // Watermark picture file.
    QString MarcadAgua;
    int LarguraCodProd = 54;
    bool ExibeEAN() const { return m_exibeEAN; }
    // Kept false while TipoDANFE is tiRetrato.
    virtual void SetExibeEAN(bool AValue);
    void setExibeEAN(bool AValue) { SetExibeEAN(AValue); }
    int AltLinhaComun = 30;
    int EspacoEntreProdutos = 7;
    bool AlternaCoresProdutos = false;
    QColor CorDestaqueProdutos = QColor(255, 255, 255);
    int TamanhoLogoHeight = 0;
    int TamanhoLogoWidth = 0;
    int RecuoEndereco = 0;
    int RecuoEmpresa = 0;
    bool LogoemCima = false;
    int RecuoLogo = 0;
    bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;

    TFonte &Fonte() { return *m_fonte; }
    const TFonte &Fonte() const { return *m_fonte; }

    // Clock of the printing date and time; the current time when unset.
    std::function<QDateTime()> Relogio;
    QDateTime Agora() const;

    // ---- Printing ----------------------------------------------------------------
    void SetTipoDANFE(TdfeTipoImpressao AValue) override;

    // Prints (or previews) the note, or every loaded note as one job.
    void ImprimirDANFE(TNFe *NFE = nullptr) override;
    // One PDF per note; ArquivoPDF lists them.
    void ImprimirDANFEPDF(TNFe *NFE = nullptr) override;
    // The stream is emptied and holds the (last) note's PDF.
    void ImprimirDANFEPDF(QIODevice *AStream, TNFe *NFE = nullptr) override;
    // The events of the component's EventoNFe, each with its note when loaded.
    void ImprimirEVENTO(TNFe *NFE = nullptr) override;
    void ImprimirEVENTOPDF(TNFe *NFE = nullptr) override;
    void ImprimirEVENTOPDF(QIODevice *AStream, TNFe *NFE = nullptr) override;
    // The component's InutNFe request.
    void ImprimirINUTILIZACAO(TNFe *NFE = nullptr) override;
    void ImprimirINUTILIZACAOPDF(TNFe *NFE = nullptr) override;
    void ImprimirINUTILIZACAOPDF(QIODevice *AStream, TNFe *NFE = nullptr) override;

    // The layout a TipoDANFE prints with.
    static TLayoutDANFeRL LayoutDoTipo(TdfeTipoImpressao ATipo);
    // A DANFE layout makes its report form here; a layout without one
    // cannot be printed.
    using TFabricaDANFeRL = std::function<std::unique_ptr<TfrlDANFeRL>()>;
    static void RegistrarLayout(TLayoutDANFeRL ALayout, TFabricaDANFeRL AFabrica);
    static TFabricaDANFeRL FabricaDoLayout(TLayoutDANFeRL ALayout);

    // The program's preview window (none: previewing raises ERADuNFeException).
    static void SetPreview(TPreviewDANFeRL APreview);
    static const TPreviewDANFeRL &Preview();
    // Hands the job to the preview window, or raises when there is none.
    static void MostrarPreview(const vxreport::PreparedReport &AJob, TDFeFiltroPDF &AFiltro);

  private:
    QList<TNFe *> NotasDoComponente();
    TNFe *NotaDoEvento(const TInfEventoCollectionItem &AEvento);
    TRADuNFe &ComponenteLigado(const QString &AOperacao);
    static void EsvaziarStream(QIODevice *AStream);

    TFonte *m_fonte;
    bool m_exibeEAN = false;
};
