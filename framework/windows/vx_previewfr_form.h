#pragma once
// The preview window "Pré-visualizar": pages through a prepared report, zooms,
// prints (also two copies of a one-page report on one sheet), saves it as a
// file chosen by its extension and hands it to the e-mail window as a PDF.
#include "platform/report/page.h"
#include "platform/ui/form.h"
#include "vx_theme.h"

#include <QScrollArea>
#include <QTime>

class QAction;
class QComboBox;
class QLabel;
class TVXButton;
class TVXPanel;

namespace vxreport {
class Report;
}

// The preview control: the current page of a prepared report, drawn at a zoom
// inside scroll bars that follow the mouse as it drags them.
class TVXReportPreview : public QScrollArea
{
    Q_OBJECT

  public:
    explicit TVXReportPreview(QWidget *owner = nullptr);

    void setPages(const vxreport::PreparedReport *pages);
    const vxreport::PreparedReport *Pages() const { return m_pages; }
    int PageCount() const;
    // 1-based; kept within 1..PageCount.
    int PageNumber() const { return m_page; }
    void setPageNumber(int page);
    // Percent of the page's size at 96 dpi.
    double Zoom() const { return m_zoom; }
    void setZoom(double percent);
    // One page across the control's width, or the whole page inside it.
    void ZoomToPageWidth();
    void ZoomToFullPage();

  private:
    void sizePage();
    QSizeF pageSize() const;

    const vxreport::PreparedReport *m_pages = nullptr;
    QWidget *m_canvas = nullptr;
    int m_page = 1;
    double m_zoom = 100;
};

class TFrmPreviewFR : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmPreviewFR(QWidget *owner = nullptr);
    ~TFrmPreviewFR() override;

    // The report shown (not owned: the caller frees it) and what it prepared.
    vxreport::Report *Report() const { return m_report; }
    const vxreport::PreparedReport &Prepared() const { return m_prepared; }

    QString EmailDestino;
    QString TipoEmail;
    // The printer the print dialogs start on; empty: the system's default.
    QString Impressora;
    QTime HoraInicio, HoraFim;

    TVXTheme *Tema = nullptr;
    TVXReportPreview *PnPrev = nullptr;
    QWidget *PnRel = nullptr, *Panel2 = nullptr, *Panel1 = nullptr;
    TVXButton *BT01 = nullptr, *BT02 = nullptr, *BT03 = nullptr, *BT04 = nullptr, *BT07 = nullptr,
              *BT08 = nullptr, *BT10 = nullptr, *BTN14 = nullptr, *BT11 = nullptr, *BT12 = nullptr,
              *BT13 = nullptr;
    TVXPanel *PnNumPagina = nullptr, *Panel4 = nullptr, *Panel3 = nullptr, *PnDemora = nullptr;
    QComboBox *CbPapel = nullptr, *CbZoom = nullptr;
    QAction *act_primeira = nullptr, *act_anterior = nullptr, *act_proxima = nullptr, *act_ultima = nullptr,
            *act_maior = nullptr, *act_menor = nullptr, *act_imprimir = nullptr, *act_imp2vias = nullptr,
            *act_email = nullptr, *act_salvar = nullptr, *act_fechar = nullptr;

    // Prepares the report and shows the window modally.
    void Visualizar(vxreport::Report &report);
    // Applies the chosen paper and prepares the report into the preview
    // (no printer needed: printing asks for one).
    bool AplicaConfig();
    void Atualizar();
    void ZoomChange();

    void CbPapelChange();
    void CbZoomChange();
    void act_primeiraExecute();
    void act_anteriorExecute();
    void act_proximaExecute();
    void act_ultimaExecute();
    void act_maiorExecute();
    void act_menorExecute();
    void act_imprimirExecute();
    void act_imp2viasExecute();
    void act_emailExecute();
    void act_salvarExecute();
    void act_fecharExecute();

  protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

  private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void prepare();
    // The two-to-a-sheet image, or a null image after a refusal.
    QImage twoCopiesSheet();

    vxreport::Report *m_report = nullptr;
    vxreport::PreparedReport m_prepared;
    bool m_closed = false;
};
