/*
 * Shows a prepared report page by page and prints, mails or saves it. Visualizar has the report
 * prepared into m_prepared, TVXReportPreview keeps a pointer to those pages with the current page
 * and zoom, and its canvas paints from them. Toolbar buttons and shortcuts both go through the
 * window's actions, which move the page, change the zoom or hand m_prepared to the output
 * routines. Choosing another paper prepares the report again, and the paper chosen is stored in
 * the configuration when the window closes.
 */
#include "vx_previewfr_form.h"

#include "platform/ui/guardedcall.h"
#include "vx_controls.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_previewfr.h"
#include "vx_trataerros.h"

#include "platform/report/output.h"
#include "platform/report/report.h"
#include "platform/rtl/formatting.h"
#include "platform/ui/modal.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

using namespace vxreport;

namespace {

const QString kTag = QStringLiteral("PREVFRFORM");

// The number marks the place in the method: FormShow traces as "TFrmPreviewFR.FormShow" with
// "PREVFRFORM290".
void tracePreviewfrForm(const char *method, int line)
{
    TraceExec(QStringLiteral("TFrmPreviewFR.") + QLatin1String(method), kTag + QString::number(line));
}

// ZoomChange reads these texts back as whole numbers once the percent sign is removed, so an entry
// such as "12.5%" would have no effect.
const QStringList kZooms = {"10%", "20%", "30%",  "40%",  "50%",  "60%", "70%",
                            "80%", "90%", "100%", "125%", "150%", "200%"};

// Grey around the page, as paper lying on a desk.
constexpr int kMargin = 10;

// Paints the preview's current page. It holds no page or zoom of its own but asks the preview at
// each paint, so a change there needs only a repaint.
class PageCanvas : public QWidget
{
  public:
    explicit PageCanvas(TVXReportPreview *preview) : QWidget(nullptr), m_preview(preview) {}

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const PreparedReport *pages = m_preview->Pages();
        if (!pages || pages->pages.empty())
            return;
        // Page numbers start at 1 and the vector at 0. setPageNumber and setPages keep the number
        // in range, which makes this index valid once the list is known not to be empty.
        const Page &page = pages->pages[static_cast<size_t>(m_preview->PageNumber() - 1)];
        const double z = m_preview->Zoom() / 100.0;
        const QRectF paper(kMargin, kMargin, page.size.width() * z, page.size.height() * z);
        // The shadow, 3 pixels right and down, is painted first so that the white paper covers all
        // but its edge. The 4 extra pixels in sizePage leave room for it.
        p.fillRect(paper.translated(3, 3), QColor(64, 64, 64));
        p.fillRect(paper, Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Moving before scaling keeps the margin at 10 pixels at any zoom: at 50% a point 100
        // units into the page lands at 10 + 50 = 60.
        p.translate(paper.topLeft());
        p.scale(z, z);
        renderPage(p, page);
    }

  private:
    TVXReportPreview *m_preview;
};

} // namespace

// ---------------------------------------------------------------------------

TVXReportPreview::TVXReportPreview(QWidget *owner) : QScrollArea(owner)
{
    // The canvas is created without a parent because setWidget makes the scroll area its owner.
    m_canvas = new PageCanvas(this);
    setWidget(m_canvas);
    // The canvas keeps the size sizePage gives it; if it were stretched to the viewport, the
    // scroll bars would not follow the zoom.
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    setBackgroundRole(QPalette::Dark);
}

// Keeps the pointer and copies nothing, so the pages must outlive their use here. It goes back to
// page 1, as the new pages may be fewer than the old.
void TVXReportPreview::setPages(const PreparedReport *pages)
{
    m_pages = pages;
    m_page = 1;
    sizePage();
}

int TVXReportPreview::PageCount() const
{
    return m_pages ? m_pages->pageCount() : 0;
}

// Out-of-range numbers go to the nearest page, so callers may ask for one before the first or past
// the last. The inner max keeps the upper bound at 1 when there are no pages, since std::clamp
// needs its bounds in order.
void TVXReportPreview::setPageNumber(int page)
{
    m_page = std::clamp(page, 1, std::max(1, PageCount()));
    sizePage();
}

// The lower bound also catches a viewport smaller than the margins, for which the fit routines
// work out a negative zoom.
void TVXReportPreview::setZoom(double percent)
{
    m_zoom = std::clamp(percent, 1.0, 1000.0);
    sizePage();
}

// The size at 100%. Without pages it falls back to the report's page setup, and without a report
// to a fixed size, so the fit routines do not divide by zero for lack of a page.
QSizeF TVXReportPreview::pageSize() const
{
    if (!m_pages || m_pages->pages.empty())
        return QSizeF(m_pages ? m_pages->setup.pageWidth() : 794,
                      m_pages ? m_pages->setup.pageHeight() : 1123);
    return m_pages->pages[static_cast<size_t>(m_page - 1)].size;
}

// Margins and shadow take 24 pixels and do not scale, so they come off first: a viewport of 818
// leaves 794, which is 100% for a page 794 wide.
void TVXReportPreview::ZoomToPageWidth()
{
    const double room = viewport()->width() - 2 * kMargin - 4;
    setZoom(room / pageSize().width() * 100);
}

// The smaller ratio wins, so the page fits both ways: for a page of 794 by 1123 in a viewport of
// 818 by 618, width allows 100% and height 594 / 1123, so the zoom is about 52.9%.
void TVXReportPreview::ZoomToFullPage()
{
    const QSizeF s = pageSize();
    const double w = (viewport()->width() - 2 * kMargin - 4) / s.width();
    const double h = (viewport()->height() - 2 * kMargin - 4) / s.height();
    setZoom(std::min(w, h) * 100);
}

// A page of 794 by 1123 at 50% makes a canvas of 421 by 585: the scaled size cut to whole pixels,
// plus 24.
void TVXReportPreview::sizePage()
{
    const QSizeF s = pageSize() * (m_zoom / 100.0);
    m_canvas->resize(static_cast<int>(s.width()) + 2 * kMargin + 4,
                     static_cast<int>(s.height()) + 2 * kMargin + 4);
    // Moving to a page of the same size does not resize the canvas, so the repaint has to be asked
    // for.
    m_canvas->update();
}

// ---------------------------------------------------------------------------

TFrmPreviewFR::TFrmPreviewFR(QWidget *owner) : ui::Form(owner)
{
    FormCreate();
}

TFrmPreviewFR::~TFrmPreviewFR() = default;

// The order matters: the theme comes before the panels and buttons that receive it, and the
// actions, with their enabled state, come before the buttons that copy it.
void TFrmPreviewFR::FormCreate()
{
    tracePreviewfrForm("FormCreate", 150);
    setObjectName(QStringLiteral("FrmPreviewFR"));
    setWindowTitle(QStringLiteral("Pré-visualizar"));
    setWindowState(Qt::WindowMaximized);
    setKeyPreview(true);
    Tema = new TVXTheme(this);
    Tema->LoadTheme();

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(62);
    auto *top = new QHBoxLayout(Panel2);
    top->setContentsMargins(4, 6, 4, 6);
    top->setSpacing(2);
    main->addWidget(Panel2);

    PnRel = new QWidget(this);
    auto *rel = new QVBoxLayout(PnRel);
    rel->setContentsMargins(0, 0, 0, 0);
    PnPrev = new TVXReportPreview(PnRel);
    PnPrev->setObjectName(QStringLiteral("PnPrev"));
    rel->addWidget(PnPrev);
    main->addWidget(PnRel, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(32);
    auto *bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(2, 2, 2, 2);
    bottom->setSpacing(2);
    main->addWidget(Panel1);

    // Makes an action that runs one of the window's methods. Adding it to the window is what lets
    // its shortcut work, as the buttons only call trigger and do not carry the action themselves.
    auto makeAction = [this](const char *name, const QString &caption, const QString &hint, QKeySequence key,
                             void (TFrmPreviewFR::*slot)()) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(a);
        connect(a, &QAction::triggered, this, ui::guarded(this, [this, slot] { (this->*slot)(); }));
        return a;
    };
    act_primeira =
        makeAction("act_primeira", "PRIMEIRA", "Primeira Página", {}, &TFrmPreviewFR::act_primeiraExecute);
    act_anterior =
        makeAction("act_anterior", "ANTERIOR", "Página Anterior", {}, &TFrmPreviewFR::act_anteriorExecute);
    act_proxima =
        makeAction("act_proxima", "PRÓXIMA", "Próxima Página", {}, &TFrmPreviewFR::act_proximaExecute);
    act_ultima = makeAction("act_ultima", "ÚLTIMA", "Última Página", {}, &TFrmPreviewFR::act_ultimaExecute);
    act_maior = makeAction("act_maior", "ZOOM +", "Zoom Maior / Largura da Página", {},
                           &TFrmPreviewFR::act_maiorExecute);
    act_menor = makeAction("act_menor", "ZOOM -", "Zoom Menor - Tamanho da Página", {},
                           &TFrmPreviewFR::act_menorExecute);
    act_imprimir = makeAction("act_imprimir", "IMPRIME", "Imprimir Relatório", QKeySequence(Qt::Key_F3),
                              &TFrmPreviewFR::act_imprimirExecute);
    act_imp2vias =
        makeAction("act_imp2vias", "IMPR. 2 VIAS", QString(), {}, &TFrmPreviewFR::act_imp2viasExecute);
    act_email = makeAction("act_email", "E-MAIL", "Enviar como PDF por e-mail", QKeySequence(Qt::Key_F7),
                           &TFrmPreviewFR::act_emailExecute);
    act_salvar = makeAction("act_salvar", "SALVAR", "Salvar / Exportar", QKeySequence(Qt::Key_F4),
                            &TFrmPreviewFR::act_salvarExecute);
    act_fechar = makeAction("act_fechar", "FECHAR", "Fechar Visualização", QKeySequence(Qt::Key_Escape),
                            &TFrmPreviewFR::act_fecharExecute);
    // The e-mail window belongs to the printing subsystem; without it the action is not offered.
    act_email->setEnabled(static_cast<bool>(EnviarAnexoForm));

    const QStyle *st = style();
    // The button takes caption, hint and enabled state from its action and only triggers it, so a
    // click and the shortcut follow the same path. The action must have its texts before this
    // runs.
    auto makeButton = [&](const char *name, QAction *action, QStyle::StandardPixmap glyph) {
        auto *b = new TVXButton(Panel2);
        b->setObjectName(QLatin1String(name));
        b->setTheme(Tema);
        b->setFixedSize(80, 49);
        b->setCaption(action->text());
        b->setToolTip(action->toolTip());
        b->setGlyphPos(gpTop);
        b->setGlyph(st->standardIcon(glyph).pixmap(24, 24).toImage());
        b->setEnabled(action->isEnabled());
        b->OnClick = [action] { action->trigger(); };
        // Keeps the button in step when the action is enabled or disabled later; caption and hint
        // are not copied again.
        connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
        top->addWidget(b);
        return b;
    };
    BT01 = makeButton("BT01", act_primeira, QStyle::SP_MediaSkipBackward);
    BT02 = makeButton("BT02", act_anterior, QStyle::SP_MediaSeekBackward);
    BT03 = makeButton("BT03", act_proxima, QStyle::SP_MediaSeekForward);
    BT04 = makeButton("BT04", act_ultima, QStyle::SP_MediaSkipForward);
    BT07 = makeButton("BT07", act_maior, QStyle::SP_ArrowUp);
    BT08 = makeButton("BT08", act_menor, QStyle::SP_ArrowDown);
    BT10 = makeButton("BT10", act_imprimir, QStyle::SP_FileDialogDetailedView);
    BTN14 = makeButton("BTN14", act_imp2vias, QStyle::SP_FileDialogListView);
    BT11 = makeButton("BT11", act_email, QStyle::SP_DirLinkIcon);
    BT12 = makeButton("BT12", act_salvar, QStyle::SP_DialogSaveButton);
    BT13 = makeButton("BT13", act_fechar, QStyle::SP_DialogCloseButton);
    top->addStretch(1);

    auto makePanel = [&](const char *name, const QString &caption, const QString &hint) {
        auto *p = new TVXPanel(Panel1);
        p->setObjectName(QLatin1String(name));
        p->setTheme(Tema);
        p->setCaption(caption);
        p->setToolTip(hint);
        return p;
    };
    PnNumPagina = makePanel("PnNumPagina", "Pág. 0000 de 0000", "Página atual X número de páginas");
    PnNumPagina->setFixedWidth(96);
    bottom->addWidget(PnNumPagina);

    Panel4 = makePanel("Panel4", " Papel:", "Tamanho da Página");
    Panel4->setAlignHorz(haLeft);
    Panel4->setFixedWidth(160);
    CbPapel = new QComboBox(Panel4);
    CbPapel->setObjectName(QStringLiteral("CbPapel"));
    CbPapel->addItems({"A4", "CARTA"}); // sorted
    CbPapel->setToolTip(QStringLiteral("Tamanho da Página"));
    CbPapel->setGeometry(56, 3, 100, 24);
    bottom->addWidget(Panel4);

    Panel3 = makePanel("Panel3", " Zoom:", QString());
    Panel3->setAlignHorz(haLeft);
    Panel3->setFixedWidth(150);
    CbZoom = new QComboBox(Panel3);
    CbZoom->setObjectName(QStringLiteral("CbZoom"));
    CbZoom->addItems(kZooms);
    CbZoom->setGeometry(56, 3, 90, 24);
    bottom->addWidget(Panel3);

    PnDemora = makePanel("PnDemora", "Demorou 000,000 seg.", "Tempo para gerar relatório");
    bottom->addWidget(PnDemora, 1);

    const QString papel =
        LoadConfig(QStringLiteral("PREVIEW"), QStringLiteral("PAPEL"), QStringLiteral("A4")).toString();
    CbPapel->setCurrentIndex(CbPapel->findText(papel)); // -1 (none) for any other text
    // The activated signal comes only from a choice by the user. Setting a combo in code does not
    // reach these handlers, which is why FormShow and act_imprimirExecute call ZoomChange
    // themselves.
    connect(CbPapel, &QComboBox::activated, this, ui::guarded(this, [this] { CbPapelChange(); }));
    connect(CbZoom, &QComboBox::activated, this, ui::guarded(this, [this] { CbZoomChange(); }));
}

// Runs at each show event and sets the zoom to 100%, replacing the page-width zoom that
// AplicaConfig worked out before the window was visible.
void TFrmPreviewFR::FormShow()
{
    tracePreviewfrForm("FormShow", 290);
    if (QScreen *s = screen())
        setGeometry(s->availableGeometry());
    CbZoom->setCurrentText(QStringLiteral("100%"));
    ZoomChange();
}

void TFrmPreviewFR::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    FormShow();
}

void TFrmPreviewFR::FormClose()
{
    tracePreviewfrForm("FormClose", 310);
    SaveConfig(QStringLiteral("PREVIEW"), QStringLiteral("PAPEL"), CbPapel->currentText());
}

// The flag makes FormClose, and so the saving of the paper, happen once even if done is called
// again.
void TFrmPreviewFR::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    ui::Form::done(result);
}

// Returns only when the window is closed. The report is kept by pointer and changed by this
// window, so it must live until then. The time shown covers the preparation, not the time the
// window stays open.
void TFrmPreviewFR::Visualizar(vxreport::Report &report)
{
    tracePreviewfrForm("Visualizar", 330);
    HoraInicio = QTime::currentTime();
    m_report = &report;
    if (!AplicaConfig())
        return;
    HoraFim = QTime::currentTime();
    Atualizar();
    ShowModal();
}

// Writes the chosen paper into the caller's report before laying it out. A custom paper is left
// alone, and with nothing selected in the combo the report keeps its own.
void TFrmPreviewFR::prepare()
{
    if (m_report->page.paper != PaperSize::Custom) {
        if (CbPapel->currentText() == QLatin1String("A4"))
            m_report->page.paper = PaperSize::A4;
        else if (CbPapel->currentText() == QLatin1String("CARTA"))
            m_report->page.paper = PaperSize::Letter;
    }
    m_prepared = m_report->prepare();
    // Needed after each preparation, although the address is the same: the page size and count may
    // have changed. It also goes back to page 1.
    PnPrev->setPages(&m_prepared);
}

bool TFrmPreviewFR::AplicaConfig()
{
    tracePreviewfrForm("AplicaConfig", 360);
    // The preview, the PDF and the e-mail need no printer; printing asks for one.
    setWindowTitle(QStringLiteral("Visualizando ") + m_report->title.trimmed());
    prepare();
    PnPrev->ZoomToPageWidth();
    // prepare ignores the combo for a custom paper, so the combo is hidden and the panel shows the
    // size in millimetres instead, width first.
    if (m_prepared.setup.paper == PaperSize::Custom) {
        CbPapel->setEnabled(false);
        CbPapel->setVisible(false);
        const QSizeF mm = m_prepared.setup.paperMm();
        Panel4->setCaption(QStringLiteral(" Papel: ") + rtl::FormatFloat(QStringLiteral("0.00"), mm.width()) +
                           QLatin1Char('x') + rtl::FormatFloat(QStringLiteral("0.00"), mm.height()));
    }
    return true;
}

// The preview does not report page changes, so the methods that move the page call this
// afterwards.
void TFrmPreviewFR::Atualizar()
{
    tracePreviewfrForm("Atualizar", 390);
    PnNumPagina->setCaption(
        QStringLiteral("Pág %1 de %2").arg(PnPrev->PageNumber()).arg(PnPrev->PageCount()));
    // Milliseconds to seconds: 1234 gives 1.234. It stays 0 until both times have been taken.
    const double secs = HoraInicio.isValid() && HoraFim.isValid() ? HoraInicio.msecsTo(HoraFim) / 1000.0 : 0;
    PnDemora->setCaption(QStringLiteral("Demorou ") + rtl::FormatFloat(QStringLiteral("0.000"), secs) +
                         QStringLiteral(" seg.(s)"));
}

// Turns "125%" into 125. A text that is not a whole number leaves the zoom as it was.
void TFrmPreviewFR::ZoomChange()
{
    tracePreviewfrForm("ZoomChange", 400);
    QString text = CbZoom->currentText();
    text.remove(QLatin1Char('%'));
    bool ok = false;
    const int percent = text.trimmed().toInt(&ok);
    if (ok)
        PnPrev->setZoom(percent);
}

void TFrmPreviewFR::CbZoomChange()
{
    tracePreviewfrForm("CbZoomChange", 410);
    ZoomChange();
}

void TFrmPreviewFR::CbPapelChange()
{
    tracePreviewfrForm("CbPapelChange", 420);
    if (!m_report)
        return;
    // Read before prepare, which goes back to page 1. If the new paper gives fewer pages,
    // setPageNumber settles on the last: page 5 becomes 4 when only 4 remain.
    const int page = PnPrev->PageNumber();
    prepare();
    PnPrev->setPageNumber(page);
    ZoomChange();
    Atualizar();
}

void TFrmPreviewFR::act_primeiraExecute()
{
    tracePreviewfrForm("act_primeiraExecute", 440);
    PnPrev->setPageNumber(1);
    Atualizar();
}

void TFrmPreviewFR::act_anteriorExecute()
{
    tracePreviewfrForm("act_anteriorExecute", 450);
    // On page 1 this asks for page 0, and setPageNumber keeps it at 1.
    PnPrev->setPageNumber(PnPrev->PageNumber() - 1);
    Atualizar();
}

void TFrmPreviewFR::act_proximaExecute()
{
    tracePreviewfrForm("act_proximaExecute", 460);
    PnPrev->setPageNumber(PnPrev->PageNumber() + 1);
    Atualizar();
}

void TFrmPreviewFR::act_ultimaExecute()
{
    tracePreviewfrForm("act_ultimaExecute", 470);
    PnPrev->setPageNumber(PnPrev->PageCount());
    Atualizar();
}

void TFrmPreviewFR::act_maiorExecute()
{
    tracePreviewfrForm("act_maiorExecute", 480);
    // The zoom comes from the window's present width and is not worked out again when the window
    // is resized.
    PnPrev->ZoomToPageWidth();
}

void TFrmPreviewFR::act_menorExecute()
{
    tracePreviewfrForm("act_menorExecute", 490);
    PnPrev->ZoomToFullPage();
}

namespace {
// False, having said so, when the system knows no printer.
bool previewHasPrinter()
{
    if (!vxpreview::installedPrinters().isEmpty())
        return true;
    MsgErro(QStringLiteral("Sem Impressora"), QStringLiteral("Não existem impressoras instaladas para imprimir !"));
    return false;
}
} // namespace

// Prints the pages already prepared, without laying the report out again. The printer check comes
// first, so nothing is changed when there is none.
void TFrmPreviewFR::act_imprimirExecute()
{
    tracePreviewfrForm("act_imprimirExecute", 500);
    if (!previewHasPrinter())
        return;
    CbZoom->setCurrentText(QStringLiteral("100%"));
    ZoomChange();
    // Changes the caller's report as well as the prepared pages; the new title becomes the name of
    // the print job, and stays for later actions in this window.
    m_report->title = QStringLiteral("Relatório");
    m_prepared.title = m_report->title;
    QPrinter printer;
    printer.setDocName(m_prepared.title);
    if (!Impressora.isEmpty())
        printer.setPrinterName(Impressora);
    QPrintDialog pd(&printer, this);
    pd.setOption(QAbstractPrintDialog::PrintPageRange, true);
    // The maximum is kept at 1 or more so that the range holds for a report without pages.
    pd.setMinMax(1, std::max(1, m_prepared.pageCount()));
    if (ui::execModal(pd) != QDialog::Accepted)
        return;
    // Both stay 0 unless the user chose a page range in the dialog.
    int first = 0, last = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    }
    printReport(m_prepared, printer, first, last);
}

// Draws the single page twice on one sheet, one copy above the other. A null image means it cannot
// be done: landscape, more than one page or content below the middle, each with a message, or no
// page at all, without one.
QImage TFrmPreviewFR::twoCopiesSheet()
{
    if (m_prepared.setup.orientation == Orientation::Landscape) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Não é possível imprimir relatórios em 2 vias na mesma "
                               "página caso a orientação da página esteja em paisagem!"));
        return {};
    }
    if (m_prepared.pageCount() >= 2) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Só é possível imprimir relatórios em 2 vias na mesma "
                                                       "página caso o relatório só tenha 1 página!"));
        return {};
    }
    if (m_prepared.pages.empty())
        return {};
    const Page &first = m_prepared.pages.front();
    const bool custom = m_prepared.setup.paper == PaperSize::Custom;
    QImage page(first.size.toSize(), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The inner block ends this painter before the pixels are read and copied below.
        QPainter p(&page);
        renderPage(p, first);
    }
    QSize sheetSize = page.size();
    // A custom paper keeps its width but takes the height of a default PageSetup, so a short form
    // gets a sheet with room for both copies.
    if (custom) {
        PageSetup a4;
        sheetSize.setHeight(a4.pageHeight());
    }
    QImage sheet(sheetSize, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    const int h = sheet.height() / 2;
    // Looks for any pixel that is not white from the middle row down, as the second copy would
    // cover it. A custom paper is not checked.
    if (!custom) {
        // The mask drops the top byte, which carries no colour in this format, so only red, green
        // and blue are compared.
        const QRgb white = qRgb(255, 255, 255);
        for (int y = h; y < page.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(page.constScanLine(y));
            for (int x = 1; x < page.width(); ++x)
                if ((row[x] & 0xFFFFFF) != (white & 0xFFFFFF)) {
                    MsgErro(
                        QStringLiteral("Erro"),
                        QStringLiteral("O relatório ultrapassa a metade da página, não é possível imprimir "
                                       "duas vias numa mesma página!"));
                    return {};
                }
        }
    }
    QPainter p(&sheet);
    // A half sheet is shorter than half an A4 sheet: only its own rows are copied.
    const QImage half = page.copy(0, 0, page.width(), std::min(h, page.height()));
    p.drawImage(0, 0, half);
    // The row between the copies is left for the dotted line. With a height of 1123, h is 561: the
    // first copy fills rows 0 to 560, the line is row 561 and the second copy runs from 562 to
    // 1122.
    p.drawImage(0, h + 1, half);
    QPen dotted(Qt::black);
    dotted.setStyle(Qt::DotLine);
    p.setPen(dotted);
    p.drawLine(60, h, sheet.width() - 60, h);
    return sheet;
}

void TFrmPreviewFR::act_imp2viasExecute()
{
    tracePreviewfrForm("act_imp2viasExecute", 590);
    if (!previewHasPrinter())
        return;
    // Built before the print dialog opens, so a report that cannot be doubled is refused before
    // the user chooses a printer.
    const QImage sheet = twoCopiesSheet();
    if (sheet.isNull())
        return;
    QPrinter printer;
    printer.setDocName(m_prepared.title);
    printer.setCopyCount(1);
    printer.setFromTo(1, 1);
    if (!Impressora.isEmpty())
        printer.setPrinterName(Impressora);
    QPrintDialog pd(&printer, this);
    pd.setOption(QAbstractPrintDialog::PrintToFile, false);
    pd.setMinMax(1, 1);
    if (ui::execModal(pd) != QDialog::Accepted)
        return;
    // Each copy on its own page of one job.
    const int copies = std::max(1, printer.copyCount());
    // The copies are made by the loop below, so the printer's own count goes back to 1; with 3
    // chosen it could otherwise repeat all three pages three times.
    printer.setCopyCount(1);
    // twoCopiesSheet refuses landscape reports, so the sheet is upright whatever orientation the
    // dialog was left with.
    printer.setPageOrientation(QPageLayout::Portrait);
    QPainter p;
    if (!p.begin(&printer))
        throw EReportError(QStringLiteral("Não foi possível iniciar a impressão"));
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    for (int i = 0; i < copies; ++i) {
        // The first page is already open after begin, so a new one is started only between copies,
        // which avoids a blank page.
        if (i > 0)
            printer.newPage();
        // The painter's origin is the corner of the printable area, so only the area's size is
        // used; the sheet is scaled to fill it at the printer's resolution.
        p.drawImage(QRect(QPoint(0, 0), area.size()), sheet);
    }
    p.end();
}

void TFrmPreviewFR::act_emailExecute()
{
    tracePreviewfrForm("act_emailExecute", 630);
    // The action was enabled or disabled when the window was created; this check covers a function
    // emptied since, as calling an empty std::function throws.
    if (!EnviarAnexoForm)
        return;
    const QString file = vxpreview::emailFile();
    // The file name is the same for all reports, so the PDF of an earlier one is removed before
    // this one is written.
    QFile::remove(file);
    savePdf(m_prepared, file);
    EnviarAnexoForm(file, EmailDestino, TipoEmail);
}

void TFrmPreviewFR::act_salvarExecute()
{
    tracePreviewfrForm("act_salvarExecute", 640);
    QFileDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Salvar"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Documento PDF (*.pdf)"));
    // Added when the user types no extension: "vendas" is saved as "vendas.pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (ui::execModal(dialog) != QDialog::Accepted)
        return;
    // An empty selection gives an empty name, and nothing is written.
    const QString file = dialog.selectedFiles().value(0);
    if (!file.isEmpty())
        saveToFile(m_prepared, file);
}

void TFrmPreviewFR::act_fecharExecute()
{
    tracePreviewfrForm("act_fecharExecute", 660);
    setModalResult(ui::mrCancel);
    close();
}
