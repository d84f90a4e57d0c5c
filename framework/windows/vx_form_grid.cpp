/*
 * Runs a list window: a grid over the dataset of FFormMetric, with alert buttons above it, details
 * and totals below, and a row of F-key command buttons at the bottom. The constructor only builds
 * and wires the widgets; the dataset, columns and captions are bound on the first showing, so
 * FFormMetric, FDataCase and the theme have to be set before that. Searches, alerts and the
 * refresh button then change the dataset, and afterwards the totals and the row-dependent panels
 * are brought up to date. Closing picks up the return value, saves the column layout and closes
 * the dataset. Key presses arrive both through FormKeyDown, for shortcuts, and through
 * eventFilter, for quick search and row movement.
 */
#include "vx_form_grid.h"
#include "vx_datacase_commands.h"
#include "vx_form_grid_commands.h"

#include "platform/db/vxdb.h"
#include "platform/ui/guardedcall.h"
#include "platform/ui/screenfit.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_form_cad.h"
#include "vx_resource.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Sized in pixels rather than points, so that text keeps its proportion to the panels, whose
// heights are fixed in pixels too.
QFont arial(int pixels, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Used where a length is halved or divided for layout: 2.5 gives 2 and 3.5 gives 4, so a half does
// not always go up.
int roundEven(double v)
{
    return static_cast<int>(std::nearbyint(v)); // the default rounding mode sends halves to even
}

QWidget *whitePanel(QWidget *parent, const QString &name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    // A plain child widget paints no background of its own; without this the white set in the
    // palette would not be seen.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
    return w;
}

// The button is put in no layout. Its size is given here, and LayoutButtons reads the width back
// to space the bottom row; the two quick search buttons get a geometry of their own afterwards.
TVXButton *commandButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint)
{
    auto *b = new TVXButton(parent);
    b->setObjectName(name);
    b->setCaption(caption);
    b->setToolTip(hint);
    b->resize(100, 33);
    return b;
}

// Returns the button and hands its holder back through panel. The holder is the slot in the row:
// hiding it gives back its 120 pixels, while hiding the button alone leaves a gap.
QPushButton *dataBarButton(QWidget *bar, QHBoxLayout *row, const QString &holder, QWidget *&panel,
                           const QString &name, const QString &caption, const QString &hint)
{
    panel = new QWidget(bar);
    panel->setObjectName(holder);
    panel->setFixedWidth(120);
    auto *l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    auto *b = new QPushButton(caption, panel);
    b->setObjectName(name);
    b->setFlat(true);
    b->setToolTip(hint);
    // The focus stays where it was, usually on the grid, so the arrow keys go on moving through
    // the rows after a click here.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(arial(11, true));
    l->addWidget(b);
    row->addWidget(panel);
    return b;
}

// The comparison before the change is what lets UpdateColors run from paintEvent: setting a
// palette asks for a repaint, so setting the same colour each time would keep the window painting
// without end.
void setWidgetColor(QWidget *w, QPalette::ColorRole role, const QColor &c)
{
    QPalette p = w->palette();
    if (p.color(role) == c)
        return;
    p.setColor(role, c);
    w->setPalette(p);
}

// Takes exactly one unaccented letter or digit. Keys without text, such as Shift alone, give an
// empty string and fail the size test; a space or an accented letter fails the ranges.
bool isQuickSearchChar(const QString &t)
{
    if (t.size() != 1)
        return false;
    const QChar c = t.at(0);
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

} // namespace

// One table for all grid windows, filled with the default commands on the first call. It is
// returned by reference and the buttons look their entry up at the moment of the click, so a
// replaced entry also takes effect in windows already built.
TFrmGridCommands &TFrmGrid::Commands()
{
    static TFrmGridCommands commands = vxgridcommands::defaultCommands();
    return commands;
}

// The text is the operating system's name as Qt reports it. It forms the first line of LblVersao,
// and a search adds its description below.
QString TFrmGrid::ProductName()
{
    return QSysInfo::prettyProductName();
}

// Needs no metric, data case or theme yet: the handlers read those members when they run, not when
// they are connected. PnInfo and PnPesquisa are left out of the layouts on purpose, because they
// float over the grid and LayoutButtons centres them.
TFrmGrid::TFrmGrid(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("FrmGrid"));
    setKeyPreview(true);
    setFont(arial(11, false));
    setWindowTitle(QString());
    setWindowState(windowState() | Qt::WindowMaximized);
    setAttribute(Qt::WA_AlwaysShowToolTips);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    PnTitulo = new TVXPanel(this);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setFixedHeight(32);
    PnTitulo->setFont(arial(19, true));
    PnTitulo->setAlignHorz(haLeft);
    PnTitulo->setAlignVert(vaCenter);
    auto *titleRow = new QHBoxLayout(PnTitulo);
    titleRow->setContentsMargins(0, 0, 8, 0);
    titleRow->addStretch();
    LblVersao = new QLabel(PnTitulo);
    LblVersao->setObjectName(QStringLiteral("LblVersao"));
    LblVersao->setFont(arial(11, true));
    LblVersao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblVersao->setAttribute(Qt::WA_TranslucentBackground);
    titleRow->addWidget(LblVersao);
    main->addWidget(PnTitulo);

    PnAlertas = new QWidget(this);
    PnAlertas->setObjectName(QStringLiteral("PnAlertas"));
    PnAlertas->setFixedHeight(41);
    auto *alertRow = new QHBoxLayout(PnAlertas);
    alertRow->setContentsMargins(4, 4, 4, 4);
    // This stretch stays the last item of the row. makeAlertButtons inserts in front of it, which
    // keeps the buttons at the left.
    alertRow->addStretch();
    main->addWidget(PnAlertas);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *body = new QVBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    GridView = new TVXDbGrid(Panel1);
    GridView->setObjectName(QStringLiteral("GridView"));
    GridView->setFrameShape(QFrame::NoFrame);
    GridView->setDefaultDrawing(false);
    GridView->setAutoColumnSize(true);
    GridView->setNoVertBar(false);
    GridView->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridView->setFont(arial(11, false));
    // Each data cell goes through the data case, which may recolour it (the
    // application colours rows by their state); the grid then paints it again
    // with the result, without raising its own event a second time.
    GridView->OnDrawCellEx = [this](TGridDrawState state, QColor &back, QColor &border, TFont &font, int row,
                                    int col, const QRect &rect) {
        // Without a data case, a metric or a handler there is nothing to recolour, so the second
        // painting is skipped.
        if (!FDataCase || !FFormMetric || !FDataCase->OnGridDrawCellEx)
            return;
        FDataCase->SendGridDrawCellExEvent(state, back, border, font, row, col, rect, FFormMetric->ID());
        GridView->PaintCell(state, back, false, rect, col, row, font, border);
    };
    GridView->horizontalHeader()->setSectionsClickable(true);
    body->addWidget(GridView, 1);

    PnDetalhes = whitePanel(Panel1, QStringLiteral("PnDetalhes"));
    auto *det = new QVBoxLayout(PnDetalhes);
    det->setContentsMargins(0, 0, 0, 0);
    det->setSpacing(0);
    PnTitDet = new QLabel(QStringLiteral("          Detalhes"), PnDetalhes);
    PnTitDet->setObjectName(QStringLiteral("PnTitDet"));
    PnTitDet->setFixedHeight(32);
    PnTitDet->setFont(arial(16, true));
    PnTitDet->setAutoFillBackground(true);
    det->addWidget(PnTitDet);
    MDet = new QPlainTextEdit(PnDetalhes);
    MDet->setObjectName(QStringLiteral("MDet"));
    MDet->setReadOnly(true);
    MDet->setFrameShape(QFrame::NoFrame);
    // The details are lined up with padding spaces, which needs a fixed-pitch font; the style hint
    // asks for another monospaced one where Courier New is not installed.
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPixelSize(12);
    courier.setBold(true);
    MDet->setFont(courier);
    MDet->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MDet->document()->setDocumentMargin(5);
    det->addWidget(MDet, 1);
    PnDetalhes->hide();
    body->addWidget(PnDetalhes);

    PnAgreg = whitePanel(Panel1, QStringLiteral("PnAgreg"));
    PnAgreg->setFixedHeight(16);
    PnAgreg->setFont(arial(11, true));
    PnAgreg->hide();
    body->addWidget(PnAgreg);
    main->addWidget(Panel1, 1);

    PnDados = whitePanel(this, QStringLiteral("PnDados"));
    PnDados->setFixedHeight(26);
    PnDados->setFont(arial(11, true));
    auto *bar = new QHBoxLayout(PnDados);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    bar->addStretch();
    BtnCampo = dataBarButton(PnDados, bar, QStringLiteral("PnCampo"), PnCampo, QStringLiteral("BtnCampo"),
                             QStringLiteral("ALTERAR CAMPO"),
                             QStringLiteral("Clique para alterar o valor de um campo em todos os registros abertos"));
    BtnAtualizar = dataBarButton(PnDados, bar, QStringLiteral("Panel2"), Panel2, QStringLiteral("BtnAtualizar"),
                                 QStringLiteral("ATUALIZAR"), QStringLiteral("Clique para refazer a mesma consulta"));
    BtnDetalhes =
        dataBarButton(PnDados, bar, QStringLiteral("Panel3"), Panel3, QStringLiteral("BtnDetalhes"),
                      QStringLiteral("( + / - ) DETALHES"),
                      QStringLiteral("Clique para mostrar mais detalhes do registro selecionado"));
    BtnIrPara = dataBarButton(PnDados, bar, QStringLiteral("PnIrPara"), PnIrPara, QStringLiteral("BtnIrPara"),
                              QStringLiteral("IR PARA..."),
                              QStringLiteral("Clique para ir a algum módulo vinculado ao registro selecionado"));
    main->addWidget(PnDados);

    PnBotoes = new QWidget(this);
    PnBotoes->setObjectName(QStringLiteral("PnBotoes"));
    PnBotoes->setFixedHeight(41);
    const QString search = QStringLiteral("clique aqui para localizar uma informação");
    const QString action = QStringLiteral("clique aqui para executar uma ação vinculada às informações acima");
    BtnPesquisar = commandButton(PnBotoes, QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"), search);
    BtnAdicionar = commandButton(PnBotoes, QStringLiteral("BtnAdicionar"), QStringLiteral("Adicionar F3"),
                                 QStringLiteral("clique aqui para adicionar um novo registro"));
    BtnAlterar = commandButton(
        PnBotoes, QStringLiteral("BtnAlterar"), QStringLiteral("Alterar F4"),
        QStringLiteral("clique aqui para alterar o registro selecionado acima (ou clique duas vezes sobre ele)"));
    BtnExcluir = commandButton(PnBotoes, QStringLiteral("BtnExcluir"), QStringLiteral("Excluir F5"),
                               QStringLiteral("clique aqui para excluir o registro selecionado acima"));
    BtnRelatorio = commandButton(PnBotoes, QStringLiteral("BtnRelatorio"), QStringLiteral("Relatório F6"),
                                 QStringLiteral("clique aqui para ver a s opções de relatório"));
    BtnAcao = commandButton(PnBotoes, QStringLiteral("BtnAcao"), QStringLiteral("Ação F7"), action);
    BtnGrafico = commandButton(PnBotoes, QStringLiteral("BtnGrafico"), QStringLiteral("Gráfico F8"), action);
    BtnFechar = commandButton(PnBotoes, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"),
                              QStringLiteral("clique aqui para sair desta tela"));
    main->addWidget(PnBotoes);

    PnInfo = whitePanel(this, QStringLiteral("PnInfo"));
    PnInfo->resize(353, 125);
    // The sentence ends in a space because formShow appends the form's name and the rest of the
    // message.
    LblInfo = new QLabel(
        QStringLiteral("Nenhuma informação para exibir. Clique em Pesquisar para visualizar "), PnInfo);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    LblInfo->setFont(arial(12, true));
    LblInfo->setAlignment(Qt::AlignCenter);
    LblInfo->setWordWrap(true);
    LblInfo->setGeometry(8, 8, 337, 109);
    setWidgetColor(LblInfo, QPalette::WindowText, Qt::gray);
    PnInfo->hide();

    PnPesquisa = whitePanel(this, QStringLiteral("PnPesquisa"));
    PnPesquisa->resize(369, 140);
    PnTitulo2 = new TVXPanel(PnPesquisa);
    PnTitulo2->setObjectName(QStringLiteral("PnTitulo2"));
    PnTitulo2->setCaption(QStringLiteral("PESQUISA RÁPIDA"));
    PnTitulo2->setGeometry(0, 0, 369, 28);
    Label1 = new QLabel(QStringLiteral("Pesquisar:"), PnPesquisa);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 40, 70, 22);
    EdtPesquisa = new QLineEdit(PnPesquisa);
    EdtPesquisa->setObjectName(QStringLiteral("EdtPesquisa"));
    EdtPesquisa->setGeometry(84, 40, 272, 22);
    BtnOK = commandButton(PnPesquisa, QStringLiteral("BtnOK"), QStringLiteral("OK [ENTER]"), search);
    BtnOK->setGeometry(48, 84, 128, 42);
    BtnCancelar = commandButton(PnPesquisa, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar [ESC]"), search);
    BtnCancelar->setGeometry(192, 84, 128, 42);
    PnPesquisa->hide();

    PopRel = new QMenu(this);
    PopRel->setObjectName(QStringLiteral("PopRel"));
    PopGraf = new QMenu(this);
    PopGraf->setObjectName(QStringLiteral("PopGraf"));
    PopIrpara = new QMenu(this);
    PopIrpara->setObjectName(QStringLiteral("PopIrpara"));
    PopCampo = new QMenu(this);
    PopCampo->setObjectName(QStringLiteral("PopCampo"));

    BtnPesquisar->OnClick = [this] { BtnPesquisarClick(); };
    BtnAdicionar->OnClick = [this] { runCommand(Commands().Add); };
    BtnAlterar->OnClick = [this] { runCommand(Commands().Edit); };
    BtnExcluir->OnClick = [this] { runCommand(Commands().Delete); };
    BtnRelatorio->OnClick = [this] { runCommand(Commands().ReportMenu); };
    BtnAcao->OnClick = [this] { runCommand(Commands().Action); };
    BtnGrafico->OnClick = [this] { runCommand(Commands().ChartMenu); };
    BtnFechar->OnClick = [this] { setModalResult(ui::mrCancel); };
    BtnOK->OnClick = [this] { BtnOKClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    connect(BtnAtualizar, &QPushButton::clicked, this, ui::guarded(this, [this] { BtnAtualizarClick(); }));
    connect(BtnDetalhes, &QPushButton::clicked, this, ui::guarded(this, [this] { BtnDetalhesClick(); }));
    connect(BtnIrPara, &QPushButton::clicked, this,
            ui::guarded(this, [this] { runCommand(Commands().GoToMenu); }));
    connect(BtnCampo, &QPushButton::clicked, this, ui::guarded(this, [this] {
                if (BtnAlterar->isVisible())
                    runCommand(Commands().FieldChangeMenu);
            }));
    // A double click stands for the Alterar button, so it obeys the same permission: LayoutButtons
    // hides that button when the metric does not enable ebAlterar.
    connect(GridView, &QAbstractItemView::doubleClicked, this, ui::guarded(this, [this] {
                if (!BtnAlterar->isHidden())
                    runCommand(Commands().Edit);
            }));
    // Costs nothing while the details pane is closed, since MontaDetalhes returns at once then.
    connect(GridView, &QAbstractItemView::clicked, this,
            ui::guarded(this, [this] { MontaDetalhes(FFormMetric, false); }));
    connect(GridView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            ui::guarded(this, [this](int section) { OrderByColumn(section); }));
}

// The grid lets go of the dataset before the child widgets are destroyed. The dataset belongs to
// the metric and is not deleted here.
TFrmGrid::~TFrmGrid()
{
    if (GridView)
        GridView->setDataSet(nullptr);
}

// Only the pointer is kept, and UpdateColors reads it at every paint, so the theme has to outlive
// the window. The quick search buttons copy theirs from BtnPesquisar in formShow, and alert
// buttons take m_theme when they are made; a theme set later does not reach those by this call.
void TFrmGrid::setTheme(TVXTheme *theme)
{
    m_theme = theme;
    for (TVXButton *b :
         {BtnPesquisar, BtnAdicionar, BtnAlterar, BtnExcluir, BtnRelatorio, BtnAcao, BtnGrafico, BtnFechar})
        b->setTheme(theme);
    GridView->setTheme(theme);
    PnTitulo->setTheme(theme);
    PnTitulo2->setTheme(theme);
}

// An empty entry in the command table is allowed, and its button then does nothing.
void TFrmGrid::runCommand(const std::function<void(TFrmGrid &)> &command)
{
    if (command)
        command(*this);
}

// The key under which the column layout is both loaded and saved; the two must agree or a saved
// layout would not be found again. It is empty without a metric.
QString TFrmGrid::layoutSection() const
{
    return FFormMetric ? FFormMetric->GetGridName() : QString();
}

// ---- showing, activation, closing -------------------------------------------

void TFrmGrid::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Only the first showing prepares the window. The flag is set before the work starts, so a
    // show event raised meanwhile does not start it again.
    if (!m_shown) {
        m_shown = true;
        // While m_showing is set, UpdateAlertas starts its background count but does not wait for
        // it. The count thus runs beside the rest of the preparation, and finishAlertas collects
        // it at the end.
        m_showing = true;
        formShow();
        formActivate();
        m_showing = false;
        finishAlertas();
        // the activation that follows the first showing has just been handled
        m_activatedOnShow = true;
    }
}

// The order matters: the dataset is bound first because the row panels and the alerts read it from
// the grid, the columns are made before the saved layout is applied to them, and the buttons are
// laid out last, when the window has its final size.
void TFrmGrid::formShow()
{
    TraceExec(QStringLiteral("TFrmGrid.FormShow"), QStringLiteral("FRMGRID180"));
    PnAgreg->hide();
    const bool hideDetails = FDataCase && FDataCase->HideDetails;
    Panel3->setVisible(!hideDetails);
    GridView->setLockColumns(hideDetails);
    if (FFormMetric) {
        GridView->setDataSet(FFormMetric->DataSource);
        GridView->setGridTitle(FFormMetric->FormName);
    }
    LblVersao->setText(ProductName());
    // Builds on the label's present text, so a second run would append the name and the hint
    // twice; showEvent runs this once per window.
    QString info = LblInfo->text() + (FFormMetric ? FFormMetric->FormName : QString());
    if (FFormMetric && FFormMetric->NoRapidSearch)
        info += QLatin1Char('.');
    else
        info += QStringLiteral(
            ", ou pressione qualquer tecla de \"a\" a \"z\" ou de \"0\" a \"9\" para iniciar o modo "
            "SUPERPESQUISA, que permite localizar registros pesquisando por aproximação todos os campos "
            "TEXTUAIS da consulta de uma só vez!");
    LblInfo->setText(info);
    UpdateRowPanels();
    PnPesquisa->hide();
    BtnOK->setTheme(BtnPesquisar->Theme());
    BtnCancelar->setTheme(BtnPesquisar->Theme());
    // The command may fill the go-to menu and decide about its slot. With no such command there is
    // nothing to go to, and the slot is hidden.
    runCommand(Commands().UpdateMenuItemsIr);
    if (!Commands().UpdateMenuItemsIr)
        PnIrPara->hide();
    // The same pattern as above, except that without a command the slot follows the metric's right
    // to edit. LayoutButtons later narrows it further by the state of BtnAlterar.
    runCommand(Commands().UpdateMenuItemsCampo);
    if (!Commands().UpdateMenuItemsCampo)
        PnCampo->setVisible(FFormMetric && FFormMetric->EnabledButtons.has(ebAlterar));
    UpdateGridColumns();
    UpdateAlertas();
    GridView->LoadColumns(layoutSection());
    if (PnAgreg->isVisible())
        UpdateCounters();
    // The whole screen, less the frame the window manager puts around the window.
    resize(ui::largestClientSize(*this));
    ui::fitToScreen(*this);
    vxdb::DataSet *ds = GridView->DataSet();
    // Only a dataset that is already open is read again; a closed one stays closed here.
    if (ds && ds->Active())
        ds->Refresh();
    // Quick search is offered when at least one searchable field holds text. The loop ends at the
    // first such field; a combo counts only when ListDataBase is set. A form whose only searchable
    // field is an fcBoolean leaves this false, and typing then opens no search box.
    FRapidSearch = false;
    if (FFormMetric) {
        for (int i = 0; i < FFormMetric->FieldMetrics.Count() && !FRapidSearch; ++i) {
            const TFieldMetric *m = FFormMetric->FieldMetrics[i];
            const TFieldControl k = m->DataControl();
            FRapidSearch = m->DataVisible.has(dtSearch) &&
                           (k == fcEdit || k == fcMemo || k == fcAutoLookup || (k == fcCombo && m->ListDataBase));
        }
    }
    LayoutButtons();
}

// The colours are refreshed at each activation, the rest only when FWasOpen is set.
// UpdateGridColumns makes the columns anew, so the saved layout has to be loaded again after it,
// and PnAgreg is shown before the totals are made.
void TFrmGrid::formActivate()
{
    UpdateColors();
    if (!FWasOpen)
        return;
    PnAgreg->show();
    UpdateGridColumns();
    GridView->LoadColumns(layoutSection());
    UpdateCounters();
}

void TFrmGrid::changeEvent(QEvent *event)
{
    ui::Form::changeEvent(event);
    // The event comes both on gaining and on losing activation; isActiveWindow lets only the gain
    // through. The first gain after showing just clears m_activatedOnShow, because showEvent has
    // already called formActivate; the second gain and later ones call it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_shown) {
        if (m_activatedOnShow)
            m_activatedOnShow = false;
        else
            formActivate();
    }
}

// Checking the colours at each paint makes a changed theme colour show up without any
// notification. With nothing changed, setWidgetColor leaves the palettes alone and no further
// paint follows.
void TFrmGrid::paintEvent(QPaintEvent *event)
{
    UpdateColors();
    ui::Form::paintEvent(event);
}

// The closing work comes before the base class ends the dialog, so FReturnValue is already filled
// when the code that opened the window goes on.
void TFrmGrid::done(int result)
{
    formClose();
    ui::Form::done(result);
}

// Runs once, however often done is called. The return value has to be read from the current row
// before the dataset is closed; it stays an invalid QVariant when no return field is named, the
// field is not found, or the dataset is closed or empty.
void TFrmGrid::formClose()
{
    if (m_closed)
        return;
    m_closed = true;
    TraceExec(QStringLiteral("TFrmGrid.FormClose"), QStringLiteral("FRMGRID260"));
    FReturnValue = QVariant();
    vxdb::DataSet *ds = FFormMetric ? FFormMetric->DataSource : nullptr;
    if (!FReturnField.isEmpty() && ds && ds->Active() && !ds->IsEmpty())
        if (vxdb::Field *f = ds->FindField(FReturnField))
            FReturnValue = f->Value();
    GridView->SaveColumns(layoutSection());
    if (ds)
        ds->Close();
}

// ---- grid, totals, alerts, colours ------------------------------------------

void TFrmGrid::UpdateGridColumns()
{
    TraceExec(QStringLiteral("TFrmGrid.UpdateGridColumns"), QStringLiteral("FRMGRID300"));
    if (FFormMetric)
        MakeGridColumns(*FFormMetric, *GridView);
}

// Does nothing until the window is visible, so calls made during an early setup leave the totals
// alone. Callers that change the dataset call StopTotals first and come here once the new rows are
// in place.
void TFrmGrid::UpdateCounters()
{
    TraceExec(QStringLiteral("TFrmGrid.UpdateCounters"), QStringLiteral("FRMGRID310"));
    if (!isVisible() || !FFormMetric)
        return;
    MakeTotals(*FFormMetric, *GridView, PnAgreg);
}

// Rebuilds the alert strip from the metric's count statements. The counts are either read at once
// or handed to a background job, whose result finishAlertas or the polling timer passes to
// takeAlertas; both ways end in makeAlertButtons.
void TFrmGrid::UpdateAlertas()
{
    TraceExec(QStringLiteral("TFrmGrid.UpdateAlertas"), QStringLiteral("FRMGRID320"));
    // Deleting the timer raises its destroyed signal, and the handler connected below cancels the
    // job that belongs to it.
    delete m_alertsTimer; // an earlier row's counts stop
    // The old buttons are deleted at once, not later, so their layout items are gone and only the
    // stretch is left when new ones are inserted.
    const QList<QWidget *> old = PnAlertas->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : old)
        delete w;
    // Holds the metric indexes of the alerts to count. With alerts 0, 1 and 2 and number 1 hidden
    // it becomes {0, 2}, so the second count belongs to alert 2, not to alert 1.
    m_alertsCounted.clear();
    const int count = FFormMetric ? FFormMetric->AlertMetrics.Count() : 0;
    for (int i = 0; i < count; ++i)
        if (!FFormMetric->AlertMetrics[i]->AlertHide)
            m_alertsCounted.push_back(i);
    // A list whose rows are all at hand counts on its own connection: its
    // table is short. A long list's counts pass over a long table, and are
    // read on a connection of their own while the window shows.
    vxdb::DataSet *ds = GridView->DataSet();
    // An empty list takes this way too: makeAlertButtons then gets no counts and hides the strip.
    if (m_alertsCounted.empty() || !ds || !ds->Active() || ds->AllFetched() || !VXDBManager()->Database) {
        std::vector<double> counts;
        for (int i : m_alertsCounted)
            counts.push_back(alertCount(i));
        makeAlertButtons(counts);
        return;
    }
    // The statements go in the order of m_alertsCounted, because takeAlertas matches result row k
    // with entry k of that list.
    std::vector<vxbackground::Statement> statements;
    for (int i : m_alertsCounted)
        statements.push_back({FFormMetric->AlertMetrics[i]->AlertSQLCount, {}});
    vxbackground::Job job = vxbackground::start(*VXDBManager()->Database, std::move(statements));
    m_alertsJob = job;
    auto *timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("AlertasContagens"));
    // The handler keeps its own copy of the job. As the timer is a child of the window, closing
    // the window destroys it and so cancels a count still running.
    QObject::connect(timer, &QObject::destroyed, [job]() mutable { job.cancel(); });
    // A wait of zero only asks whether the job is done, so the poll does not hold up the window.
    QObject::connect(timer, &QTimer::timeout, this, [this] {
        if (m_alertsJob.wait(0))
            takeAlertas();
    });
    m_alertsTimer = timer;
    // The allowance runs from here, so the time formShow spends on its remaining steps is already
    // taken off when finishAlertas starts to wait.
    m_alertsDeadline = QDeadlineTimer(TotalsWait());
    // The strip stays hidden until the counts are known, and makeAlertButtons decides whether it
    // returns.
    PnAlertas->hide();
    if (!m_showing)
        finishAlertas();
}

// Reads one count directly through VXDBManager, so the caller waits for the statement. The
// argument is an index into AlertMetrics, not a position in m_alertsCounted.
double TFrmGrid::alertCount(int i)
{
    const TAlertMetric *a = FFormMetric->AlertMetrics[i];
    return VXDBManager()->GetValueFloat(a->AlertSQLFieldCount, a->AlertSQLCount);
}

// Waits for the job only as long as the deadline allows: of a 500 ms allowance with 200 ms already
// spent, at most 300 ms remain. If the job needs longer, the timer polls every 40 ms and the
// window stays usable. No timer means there is no job to collect, and a running timer means the
// polling has already begun.
void TFrmGrid::finishAlertas()
{
    if (!m_alertsTimer || m_alertsTimer->isActive())
        return;
    if (m_alertsJob.wait(static_cast<int>(m_alertsDeadline.remainingTime())))
        takeAlertas();
    else
        m_alertsTimer->start(40);
}

void TFrmGrid::takeAlertas()
{
    // The timer goes once the counts are read: its end stops the job, and a
    // job stopped (at the program's end) gives no buttons.
    QTimer *timer = m_alertsTimer;
    // Clearing the member first marks the job as collected, so finishAlertas does nothing if it is
    // called again.
    m_alertsTimer = nullptr;
    timer->stop();
    // This may be running inside the timer's own timeout handler, so the timer is deleted later,
    // once control is back in the event loop.
    timer->deleteLater();
    const vxbackground::Job &job = m_alertsJob;
    if (job.failed() && job.cancelled())
        return;
    std::vector<double> counts;
    for (size_t k = 0; k < m_alertsCounted.size(); ++k) {
        double n = 0;
        // The condition below is ordered on purpose: the result rows are looked at only when the
        // job as a whole has not failed, and the number only when that row has not.
        const int i = m_alertsCounted[k];
        // one that failed there is counted here, where its error shows
        if (job.failed() || job.rows()[k].failed ||
            !job.rows()[k].number(FFormMetric->AlertMetrics[i]->AlertSQLFieldCount, &n))
            n = alertCount(i);
        counts.push_back(n);
    }
    makeAlertButtons(counts);
}

// Expects one count for each entry of m_alertsCounted, in the same order. An alert with a count of
// zero or less gets no button, and without any button the whole strip is hidden.
void TFrmGrid::makeAlertButtons(const std::vector<double> &counts)
{
    auto *row = static_cast<QHBoxLayout *>(PnAlertas->layout());
    bool any = false;
    for (size_t k = 0; k < m_alertsCounted.size(); ++k) {
        const int i = m_alertsCounted[k];
        const TAlertMetric *a = FFormMetric->AlertMetrics[i];
        const double n = counts[k];
        if (n <= 0)
            continue;
        auto *b = new TVXButton(PnAlertas);
        b->setObjectName(QStringLiteral("Alerta%1").arg(i));
        b->setFixedWidth(160);
        b->setFocusPolicy(Qt::NoFocus);
        b->setTheme(m_theme);
        b->setCaption(a->AlertName + QStringLiteral(" (") + QString::number(n, 'f', 0) + QLatin1Char(')'));
        // The tag is the alert's index in the metric, not its place in the strip; ClickAlerta
        // finds the alert by it even when others before it have no button.
        ui::setTag(b, i);
        b->setGlyph(GetImgAlerta24());
        b->OnClick = [this, b] { ClickAlerta(b); };
        // The index in front of the stretch: with the stretch alone, count() is 1 and the button
        // goes to 0; the next one goes to 1, so the metric's order is kept.
        row->insertWidget(row->count() - 1, b);
        any = true;
    }
    PnAlertas->setVisible(any);
}

// Reopens the list with the alert's condition, so the grid shows the records that the button
// counted. The totals under way are stopped before the dataset changes and made again afterwards.
void TFrmGrid::ClickAlerta(TVXButton *button)
{
    TraceExec(QStringLiteral("TFrmGrid.ClickAlerta"), QStringLiteral("FRMGRID350"));
    const TAlertMetric *a = FFormMetric->AlertMetrics[ui::Tag(button)];
    StopTotals(PnAgreg);
    FDataCase->OpenDataSetSQL(FFormMetric->ID(), a->AlertCondition, 0);
    UpdateCounters();
    UpdateRowPanels();
}

void TFrmGrid::UpdateColors()
{
    // The flag keeps a paint raised by one of these changes from entering here a second time.
    // Without a theme the colours set in the constructor stay.
    if (m_updatingColors || !m_theme)
        return;
    m_updatingColors = true;
    setWidgetColor(GridView, QPalette::Base, m_theme->ObjBackColor());
    setWidgetColor(MDet, QPalette::Base, m_theme->ObjBackColor());
    setWidgetColor(MDet, QPalette::Text, m_theme->ObjBackFontColor());
    // Red marks a search in progress, set by BtnPesquisarClick. A paint during the search must not
    // replace it with the theme colour.
    setWidgetColor(LblInfo, QPalette::WindowText,
                   LblInfo->palette().color(QPalette::WindowText) == QColor(Qt::red) ? QColor(Qt::red)
                                                                                     : m_theme->ObjBackFontColor());
    for (QPushButton *b : {BtnCampo, BtnDetalhes, BtnAtualizar, BtnIrPara})
        setWidgetColor(b, QPalette::ButtonText, m_theme->ObjBackFontColor());
    setWidgetColor(PnTitDet, QPalette::Window, m_theme->ObjLineColor1());
    setWidgetColor(PnTitDet, QPalette::WindowText, m_theme->ObjLineFontColor1());
    setWidgetColor(PnInfo, QPalette::Window, GridView->Color());
    setWidgetColor(LblVersao, QPalette::WindowText, m_theme->ObjFontColor());
    m_updatingColors = false;
}

// Either the data bar or the message is shown, depending on whether the open dataset has rows. The
// message overlaps the grid, so it has to be raised above it.
void TFrmGrid::UpdateRowPanels()
{
    vxdb::DataSet *ds = GridView->DataSet();
    const bool rows = ds && ds->Active() && !ds->IsEmpty();
    PnDados->setVisible(rows);
    PnInfo->setVisible(!rows);
    if (!rows)
        PnInfo->raise();
}

// ---- details ----------------------------------------------------------------

void TFrmGrid::BtnDetalhesClick()
{
    // Toggled before the text is built, because MontaDetalhes returns at once while the pane is
    // hidden.
    PnDetalhes->setVisible(!PnDetalhes->isVisible());
    MontaDetalhes(FFormMetric, false);
}

// Writes the current row of fm into the details pane, one line for each field with a value, and
// then the rows of its sub-records. For those it calls itself with append set, so their text is
// added below and their own sub-records are followed in the same way.
void TFrmGrid::MontaDetalhes(TFormMetric *fm, bool append)
{
    if (!fm || PnDetalhes->isHidden())
        return;
    TraceExec(QStringLiteral("TFrmGrid.MontaDetalhes"), QStringLiteral("FRMGRID420"));
    // The pane takes half of the body, measured anew at each call so that it follows a resized
    // window: a height of 601 gives 300.5 and so 300.
    PnDetalhes->setFixedHeight(roundEven(Panel1->height() / 2.0));
    QStringList lines;
    for (int i = 0; i < fm->FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = fm->FieldMetrics[i];
        const TFieldControl k = m->DataControl();
        if (k == fcLookup || k == fcLine || m->DataDisplay.isEmpty() || m->DataField.isEmpty() || !m->DataSource)
            continue;
        // A field belongs here if it is meant for the grid or the record window, and also if it is
        // marked dtHideGrid.
        if (!m->DataVisible.has(dtGrid) && !m->DataVisible.has(dtCad) && !m->DataVisible.has(dtHideGrid))
            continue;
        vxdb::DataSet *ds = m->DataSource;
        if (!ds->Active() || ds->IsEmpty())
            continue;
        const vxdb::Field *f = ds->FindField(m->DataField);
        if (!f)
            continue;
        QString value = k == fcMemo ? f->AsString() : FieldDisplayText(*f);
        if (k == fcBoolean) {
            // The stored text is compared with the two values the field defines. Anything else, an
            // empty field included, shows as INDEFINIDO instead of being taken for a no.
            const QString raw = f->AsString();
            value = raw == m->DataBoolCheckedValue     ? QStringLiteral("SIM")
                    : raw == m->DataBoolUncheckedValue ? QStringLiteral("NÃO")
                                                       : QStringLiteral("INDEFINIDO");
        } else if (k == fcCombo && !m->ListValues().isEmpty()) {
            // The lists run in parallel: a stored value found at position 1 of ListValues shows
            // item 1 of ListItems. A value that is not listed, or has no item at its position,
            // keeps the display text found above.
            const qsizetype p = m->ListValues().indexOf(f->AsString());
            if (p >= 0 && p < m->ListItems().size())
                value = m->ListItems().at(p);
        }
        // A label of 4 characters gets 16 spaces, so the colons line up. One longer than 20 is not
        // cut and pushes its colon to the right. Fields without a value get no line.
        if (!value.isEmpty())
            lines << m->DataDisplay.leftJustified(20, QLatin1Char(' ')) + QStringLiteral(": ") + value;
    }
    const QString text = lines.join(QLatin1Char('\n'));
    if (append)
        MDet->setPlainText(MDet->toPlainText() + QLatin1Char('\n') + text);
    else
        MDet->setPlainText(text);
    // Putting the cursor at the start makes the pane show the first lines.
    QTextCursor c = MDet->textCursor();
    c.setPosition(0);
    MDet->setTextCursor(c);

    // The sub-records of the current row (a sale's items): an invisible
    // record window opens their datasets as it would for its tabs.
    if ((fm->SubMasterField.isEmpty() && fm->SubMasterField2.isEmpty()) || !FDataCase)
        return;
    // The using-declaration in this local type makes SetupTabs callable from here without changing
    // TFrmCad.
    struct SubDataWindow : TFrmCad
    {
        using TFrmCad::SetupTabs;
    };
    // Never shown. It has to know the data case and the metric before SetupTabs runs, and it lives
    // until the end of the method, so it is still there while the loop below reads the
    // sub-datasets.
    SubDataWindow cad;
    cad.DataCase = FDataCase;
    cad.FormMetric = fm;
    cad.SetupTabs();
    const std::pair<const QString *, const QString *> subs[] = {{&fm->SubMasterField, &fm->SubID},
                                                                {&fm->SubMasterField2, &fm->SubID2},
                                                                {&fm->SubMasterField3, &fm->SubID3},
                                                                {&fm->SubMasterField4, &fm->SubID4}};
    const QString rule(48, QLatin1Char('-'));
    for (int n = 1; n <= 4; ++n) {
        // OpenSubData counts from 1 and the array from 0, hence n - 1. A slot is used only when
        // both its master field and its form id are filled in.
        const auto &[master, id] = subs[n - 1];
        if (master->isEmpty() || id->isEmpty())
            continue;
        cad.OpenSubData(n);
        TFormMetric *sub = FDataCase->GetFormMetric(*id);
        vxdb::DataSet *ds = sub->DataSource;
        if (!ds || !ds->Active())
            continue;
        int row = 0;
        // Walks through all rows of the sub-dataset and leaves it at its end. Each row gets a
        // numbered heading between two rules, then its fields through the recursive call, which
        // reads the row the dataset stands on.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            MDet->setPlainText(MDet->toPlainText() + QStringLiteral("\n \n") + rule + QLatin1Char('\n') +
                               sub->FormName + QStringLiteral(" - registro ") + QString::number(++row) +
                               QLatin1Char('\n') + rule);
            MontaDetalhes(sub, true);
        }
    }
    c = MDet->textCursor();
    c.setPosition(0);
    MDet->setTextCursor(c);
}

// ---- quick search, search, refresh, ordering --------------------------------

void TFrmGrid::openQuickSearch(const QString &typed)
{
    PnPesquisa->show();
    PnPesquisa->raise();
    // The key that opened the box becomes its first character. The cursor is put behind it, so
    // typing a and then b gives ab.
    EdtPesquisa->setText(typed);
    EdtPesquisa->setFocus();
    EdtPesquisa->setCursorPosition(static_cast<int>(typed.size()));
}

void TFrmGrid::BtnCancelarClick()
{
    PnPesquisa->hide();
}

// Searches all text fields through the data case, then does what a normal search does afterwards:
// row panels, description, the closing opSearch operation and totals.
void TFrmGrid::BtnOKClick()
{
    TraceExec(QStringLiteral("TFrmGrid.BtnOKClick"), QStringLiteral("FRMGRID520"));
    PnPesquisa->hide();
    // Trimming serves only the test for an empty entry, which just closes the box. The search
    // itself gets the text as it was typed.
    const QString text = EdtPesquisa->text().trimmed();
    if (text.isEmpty())
        return;
    StopTotals(PnAgreg);
    FDataCase->SuperPesquisa(FFormMetric->ID(), EdtPesquisa->text(), QString(), QString());
    UpdateRowPanels();
    const QString visual = QStringLiteral("pesquisa rápida por ") + EdtPesquisa->text();
    LblVersao->setText(ProductName() + QLatin1Char('\n') + visual);
    FFormMetric->VisualSql = visual;
    if (PnInfo->isVisible())
        setWidgetColor(LblInfo, QPalette::WindowText, Qt::gray);
    BtnPesquisar->setEnabled(FFormMetric->EnabledButtons.has(ebPesquisar));
    FDataCase->SendOperation(BtnPesquisar, true, opSearch, FFormMetric->ID());
    UpdateCounters();
    UpdateColors();
}

// The data case hears of the search twice through SendOperation, with false before it and true
// after it. In between LblInfo serves as the waiting message, so its usual text is kept in
// m_infoText and put back on both ways out.
void TFrmGrid::BtnPesquisarClick()
{
    TraceExec(QStringLiteral("TFrmGrid.BtnPesquisarClick"), QStringLiteral("FRMGRID560"));
    FDataCase->SendOperation(BtnPesquisar, false, opSearch, FFormMetric->ID());
    if (!FFormMetric->DataSource)
        return;
    m_infoText = LblInfo->text();
    setWidgetColor(LblInfo, QPalette::WindowText, Qt::red);
    LblInfo->setText(QStringLiteral("PESQUISANDO, AGUARDE ..."));
    PnInfo->show();
    PnInfo->raise();
    QString visual;
    // If the search fails, the waiting message would stay over the grid. The text, colour and
    // panels are put back first, and the error then goes on to the caller.
    try {
        FDataCase->ExecuteSearch(FFormMetric->ID(), FFormMetric->DataSource, visual);
    } catch (...) {
        LblInfo->setText(m_infoText);
        setWidgetColor(LblInfo, QPalette::WindowText, Qt::gray);
        UpdateRowPanels();
        throw;
    }
    LblVersao->setText(ProductName() + QLatin1Char('\n') + visual);
    UpdateRowPanels();
    LblInfo->setText(m_infoText);
    if (PnInfo->isVisible())
        setWidgetColor(LblInfo, QPalette::WindowText, Qt::gray);
    BtnPesquisar->setEnabled(FFormMetric->EnabledButtons.has(ebPesquisar));
    FDataCase->SendOperation(BtnPesquisar, true, opSearch, FFormMetric->ID());
    // The totals of the previous search no longer apply. They are hidden first and made again only
    // when rows were found.
    PnAgreg->hide();
    vxdb::DataSet *ds = FFormMetric->DataSource;
    if (ds->Active() && !ds->IsEmpty())
        UpdateCounters();
    UpdateColors();
}

// Closing and opening runs the same query again. A closed dataset is left alone, as there is no
// earlier search to repeat. The running totals are stopped first, since they belong to the old
// rows.
void TFrmGrid::BtnAtualizarClick()
{
    TraceExec(QStringLiteral("TFrmGrid.BtnAtualizarClick"), QStringLiteral("FRMGRID600"));
    vxdb::DataSet *ds = GridView->DataSet();
    if (!ds || !ds->Active())
        return;
    StopTotals(PnAgreg);
    ds->Close();
    ds->Open();
    UpdateCounters();
    UpdateColors();
    UpdateRowPanels();
}

// The ordering field and direction live in the window, not in this call, and are handed over with
// each click on a header.
void TFrmGrid::OrderByColumn(int column)
{
    TraceExec(QStringLiteral("TFrmGrid.GridViewTitleClick"), QStringLiteral("FRMGRID640"));
    vxcommands::orderGridByColumn(*GridView, column, FOrderField, FOrderDir);
}

// ---- layout and keys ----------------------------------------------------------

void TFrmGrid::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    // The button places depend on the width, so they are worked out again at each size. This can
    // happen before a metric is set, which LayoutButtons allows for.
    LayoutButtons();
}

// Shows the buttons the metric enables, spreads the visible ones evenly over the width and centres
// the two floating panels. It also sets the enabled state, so a button disabled elsewhere is
// enabled again here if the metric allows it.
void TFrmGrid::LayoutButtons()
{
    TVXButton *const order[] = {BtnPesquisar, BtnAdicionar, BtnAlterar, BtnExcluir,
                                BtnRelatorio, BtnAcao,      BtnGrafico, BtnFechar};
    if (FFormMetric) {
        const TEnabledButton members[] = {ebPesquisar, ebAdicionar, ebAlterar, ebExcluir,
                                          ebRelatorio, ebAcao,      ebGrafico};
        // Covers the first seven of the eight entries; BtnFechar, the last, does not depend on the
        // metric.
        for (int i = 0; i < 7; ++i) {
            const bool on = FFormMetric->EnabledButtons.has(members[i]);
            order[i]->setVisible(on);
            order[i]->setEnabled(on);
        }
    }
    // isVisibleTo asks whether the slot would show if PnDados did. A plain isVisible is false
    // whenever the data bar is hidden, as with an empty list, and the slot would then stay hidden
    // after rows arrive.
    PnCampo->setVisible(PnCampo->isVisibleTo(PnDados) && !BtnAlterar->isHidden());
    BtnCampo->setVisible(!BtnAlterar->isHidden());
    // Numbers the visible buttons from 1, so a hidden one leaves no gap in the row.
    int n = 0;
    for (TVXButton *b : order)
        if (!b->isHidden())
            ui::setTag(b, ++n);
    // Each button is centred in a slot of equal width. With a window of 1000 and eight buttons of
    // 100, s is 125 and d is 12 (12.5 to even); button 1 starts at 125 - 12 - 100 = 13 and button
    // 2 at 138.
    const int s = roundEven(static_cast<double>(width()) / n);
    const int w = BtnPesquisar->width();
    const int d = roundEven((s - w) / 2.0);
    for (TVXButton *b : order)
        b->move(s * ui::Tag(b) - d - w, 4);
    // With a window 1000 wide the panel of 353 starts at 323.5, rounded to 324.
    PnInfo->move(roundEven((width() - PnInfo->width()) / 2.0), roundEven((height() - PnInfo->height()) / 2.0));
    PnPesquisa->move(roundEven((width() - PnPesquisa->width()) / 2.0),
                     roundEven((height() - PnPesquisa->height()) / 2.0));
}

// A shortcut obeys the same limits as the mouse: a button that is hidden or disabled does not
// react to its key.
void TFrmGrid::pressIfEnabled(TVXButton *button)
{
    if (!button->isHidden() && button->isEnabled())
        button->Click();
}

// The keys handled here set key to 0 and the rest leave it as it is. The base class goes first and
// may change key, so the switch works on what it leaves.
void TFrmGrid::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    const bool searching = PnPesquisa->isVisible();
    switch (key) {
    case Qt::Key_F1:
        key = 0;
        // The help operation reaches the data case, before and after at once.
        if (FDataCase && FFormMetric) {
            FDataCase->SendOperation(this, false, opHelpGrid, FFormMetric->ID());
            FDataCase->SendOperation(this, true, opHelpGrid, FFormMetric->ID());
        }
        break;
    case Qt::Key_F2:
    case Qt::Key_F3:
    case Qt::Key_F4:
    case Qt::Key_F5:
    case Qt::Key_F6:
    case Qt::Key_F7:
    case Qt::Key_F8: {
        TVXButton *const buttons[] = {BtnPesquisar, BtnAdicionar, BtnAlterar, BtnExcluir,
                                      BtnRelatorio, BtnAcao,      BtnGrafico};
        // The codes of the function keys follow one another, so F2 gives index 0 and F5 gives 3,
        // BtnExcluir. The index has to be taken before key is cleared.
        TVXButton *b = buttons[key - Qt::Key_F2];
        key = 0;
        pressIfEnabled(b);
        break;
    }
    // Taken without any action, so these keys have no effect in this window.
    case Qt::Key_F9:
    case Qt::Key_F10:
    case Qt::Key_F11:
    case Qt::Key_F12:
    case Qt::Key_Insert:
        key = 0;
        break;
    case Qt::Key_Escape:
        key = 0;
        // With the quick search open, Escape closes only that box; a further Escape closes the
        // window.
        if (searching)
            BtnCancelar->Click();
        else
            BtnFechar->Click();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key = 0;
        // Enter confirms the quick search when it is open and otherwise moves the focus on, as Tab
        // does.
        if (searching)
            BtnOK->Click();
        else
            focusNextChild();
        break;
    case Qt::Key_Delete:
        // Taken only on the grid; in a text field Ctrl+Delete keeps its editing function.
        if ((shift & Qt::ControlModifier) && focusWidget() == GridView)
            key = 0;
        break;
    default:
        break;
    }
}

bool TFrmGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == this) {
        // Qt passes an unhandled key on to the parent widgets, so the filter can see one press
        // several times. Only the widget with the focus, the first to get it, is acted on.
        QWidget *first = focusWidget() ? focusWidget() : this;
        if (event->type() == QEvent::KeyPress && watched == first && PnPesquisa->isHidden()) {
            auto *k = static_cast<QKeyEvent *>(event);
            // Ctrl and Alt combinations pass through. Other letters and digits are consumed even
            // when quick search is not available, which keeps the grid's own type-to-find from
            // jumping to another row.
            if (isQuickSearchChar(k->text()) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                if (FRapidSearch && FFormMetric && !FFormMetric->NoRapidSearch)
                    openQuickSearch(k->text());
                return true;
            }
        }
        if (event->type() == QEvent::KeyRelease && watched == first) {
            auto *k = static_cast<QKeyEvent *>(event);
            // With the focus elsewhere, releasing Up or Down moves it to the grid and steps one
            // record. The auto-repeat test makes that a single step however long the key is held.
            // With the focus on the grid the row has already moved on the press, and only the
            // details are rebuilt.
            if (!k->isAutoRepeat() && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)) {
                if (watched != GridView) {
                    GridView->setFocus();
                    vxdb::DataSet *ds = GridView->DataSet();
                    if (ds && ds->Active())
                        k->key() == Qt::Key_Up ? ds->Prior() : ds->Next();
                }
                MontaDetalhes(FFormMetric, false);
            } else if (watched == GridView) {
                MontaDetalhes(FFormMetric, false);
            }
        }
        // A wheel turned over the grid of an inactive window is dropped, so the list does not
        // scroll behind the window in use. The viewport is tested as well, because it is the
        // widget under the pointer that gets the event.
        if (event->type() == QEvent::Wheel && (watched == GridView || watched == GridView->viewport()) &&
            !isActiveWindow())
            return true;
    }
    return ui::Form::eventFilter(watched, event);
}
