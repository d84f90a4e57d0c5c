/*
 * Runs the window in which one record is entered or changed. The constructor lays out the fixed
 * frame; BuildFields then makes a panel for each visible metric, and m_fields keeps panel, control
 * and label under the metric's own index, which the focus, hint, key and save code share.
 * FormMetric must be set before BuildFields runs, and DataCase before the user acts. Saving goes
 * through SaveRecord, which checks, completes and posts the record. Saved, SubRecordsChanged and
 * m_storedForSubOnly tell done whether closing has to save, cancel or keep the window open.
 */
#include "vx_form_cad.h"

#include "platform/rtl/strutils.h"
#include "platform/ui/guardedcall.h"
#include "platform/ui/screenfit.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dbcontrols.h"
#include "vx_dialog.h"
#include "vx_form_cad_p.h"
#include "vx_form_memoedit.h"
#include "vx_graphics_p.h"
#include "vx_ibxlookup.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>

using vxformcad::arialPixels;

namespace {

constexpr int kLabelWidth = 120; // L: the label column of every field
constexpr int kTitleHeight = 28;
constexpr int kTabsHeight = 35;
constexpr int kHintHeight = 54;
constexpr int kButtonsHeight = 36;
constexpr int kPhotoWidth = 185;
constexpr int kFieldHeight = 24;
constexpr int kHeadingHeight = 20;
constexpr int kControlHeight = 22;
constexpr int kButtonCadWidth = 30;
// Number of panel heights kept for one row. Panels past the fifteenth are still laid out, but do
// not count when the tallest is picked.
constexpr int kMaxRowHeights = 15;
constexpr int kTagNoTheme = 9999;
const QColor kReadOnlyColour(0x80, 0x80, 0x80);
const QColor kRequiredColour(249, 0, 0);

const QString kTraceFormCad = QStringLiteral("FORMCAD");

QFrame *plainPanel(QWidget *parent, const QString &name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

void fill(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    // Without this flag a child widget lets its parent show through, and the new palette colour
    // would not be painted.
    w->setAutoFillBackground(true);
}

TVXButton *button(QWidget *parent, const QString &name, const QString &caption, int width)
{
    auto *b = new TVXButton(parent);
    b->setObjectName(name);
    b->setCaption(caption);
    b->setFont(arialPixels(12, true));
    b->resize(width, 28);
    return b;
}

bool isMemo(const QWidget *w)
{
    // Both classes are tested because neither derives from the other. FormKeyDown uses the answer
    // to leave Enter to a text of several lines.
    return qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

bool isFunctionKey(int key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F12;
}

} // namespace

// ----- construction ----------------------------------------------------------

TFrmCad::TFrmCad(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("FrmCad"));
    // CustomizeWindowHint switches off the default decorations, so just the title and the close
    // button named here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(arialPixels(11, false));
    setKeyPreview(true);
    resize(944, 507);

    PnTitulo = new TVXPanel(this);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setFont(arialPixels(16, true));
    PnTitulo->setAlignHorz(haLeft);
    PnTitulo->setAlignVert(vaCenter);
    LblDica = new QLabel(PnTitulo);
    LblDica->setObjectName(QStringLiteral("LblDica"));
    LblDica->setWordWrap(true);
    LblDica->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblDica->setAttribute(Qt::WA_TranslucentBackground);
    LblDica->setFont(arialPixels(11, false));

    PnAbas = plainPanel(this, QStringLiteral("PnAbas"));
    BtnT1 = button(PnAbas, QStringLiteral("BtnT1"), QStringLiteral("CADASTRO CTRL+A"), 130);
    BtnT2 = button(PnAbas, QStringLiteral("BtnT2"), QString(), 130);
    BtnT3 = button(PnAbas, QStringLiteral("BtnT3"), QString(), 130);
    BtnT4 = button(PnAbas, QStringLiteral("BtnT4"), QString(), 130);
    BtnT5 = button(PnAbas, QStringLiteral("BtnT5"), QString(), 130);
    BtnT9 = button(PnAbas, QStringLiteral("BtnT9"), QString(), 130);
    // A click on a tab button does not pull the focus out of the field being edited, so it is not
    // in itself a move to another control.
    for (TVXButton *b : {BtnT1, BtnT2, BtnT3, BtnT4, BtnT5, BtnT9})
        b->setFocusPolicy(Qt::NoFocus);

    PC = new QStackedWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    T1 = new QWidget;
    T2 = new QWidget;
    T3 = new QWidget;
    T4 = new QWidget;
    T5 = new QWidget;
    T9 = new QWidget;
    // The loop order fixes the page indexes: T1 is 0 and T9 is 5. Code that brings the fields back
    // into view asks for page 0, so T1 has to stay first. The stack takes ownership of the pages
    // as they are added.
    int page = 0;
    for (QWidget *t : {T1, T2, T3, T4, T5, T9}) {
        t->setObjectName(page == 5 ? QStringLiteral("T9") : QStringLiteral("T%1").arg(page + 1));
        PC->addWidget(t);
        ++page;
    }
    GridView = vxformcad::createSubGrid(T2, QStringLiteral("GridView"));
    GridView2 = vxformcad::createSubGrid(T3, QStringLiteral("GridView2"));
    GridView3 = vxformcad::createSubGrid(T4, QStringLiteral("GridView3"));
    GridView4 = vxformcad::createSubGrid(T5, QStringLiteral("GridView4"));

    PnFoto = plainPanel(T1, QStringLiteral("PnFoto"));
    fill(PnFoto, Qt::white);
    IMG = new QLabel(PnFoto);
    IMG->setObjectName(QStringLiteral("IMG"));
    IMG->setAlignment(Qt::AlignCenter);
    IMG->setToolTip(QStringLiteral("de um duplo clique para abrir a foto com o programa associado"));
    BtnAbreFoto = button(PnFoto, QStringLiteral("BtnAbreFoto"), QStringLiteral("Abrir F8"), 88);
    BtnApagaFoto = button(PnFoto, QStringLiteral("BtnApagaFoto"), QStringLiteral("Apaga F9"), 88);

    SB = new QScrollArea(T1);
    SB->setObjectName(QStringLiteral("SB"));
    SB->setFrameShape(QFrame::NoFrame);
    // BuildFields sizes the content by itself; a content fitted to the view would be squeezed and
    // never scroll.
    SB->setWidgetResizable(false);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("SBContent"));
    SB->setWidget(content);
    fill(SB->viewport(), Qt::white);
    fill(content, Qt::white);

    PnBotoes = plainPanel(this, QStringLiteral("PnBotoes"));
    PnHint = plainPanel(PnBotoes, QStringLiteral("PnHint"));
    fill(PnHint, Qt::white);
    LblHint = new QLabel(PnHint);
    LblHint->setObjectName(QStringLiteral("LblHint"));
    LblHint->setWordWrap(true);
    LblHint->setAlignment(Qt::AlignCenter);
    LblHint->setTextFormat(Qt::PlainText);
    PnDireito = plainPanel(PnBotoes, QStringLiteral("PnDireito"));
    BtnSalvar = button(PnDireito, QStringLiteral("BtnSalvar"), QStringLiteral("Salvar F2"), 103);
    BtnSalvarNovo = button(PnDireito, QStringLiteral("BtnSalvarNovo"),
                           QStringLiteral("Salvar e Adicionar Mais Um F10"), 210);
    BtnCancelar = button(PnDireito, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"), 103);

    PnFunc = plainPanel(this, QStringLiteral("PnFunc"));
    PnFunc->resize(209, 179);
    PnFunc->hide();

    // The buttons share their handlers with the keys F2, F10, Esc, F8 and F9. Each goes through
    // runCommand, while the first tab only switches the page and needs no guard.
    BtnSalvar->OnClick = [this] { runCommand([this] { BtnSalvarClick(); }); };
    BtnSalvarNovo->OnClick = [this] { runCommand([this] { BtnSalvarNovoClick(); }); };
    BtnCancelar->OnClick = [this] { runCommand([this] { BtnCancelarClick(); }); };
    BtnT1->OnClick = [this] { PC->setCurrentIndex(0); };
    BtnAbreFoto->OnClick = [this] { runCommand([this] { OpenPhoto(); }); };
    BtnApagaFoto->OnClick = [this] { runCommand([this] { ErasePhoto(); }); };

    // FormCreate: the first page, no tabs until a sub-form asks for them, and
    // "Salvar e Adicionar Mais Um" only when the opener shows it.
    PC->setCurrentIndex(0);
    PnAbas->hide();
    for (TVXButton *b : {BtnT2, BtnT3, BtnT4, BtnT5, BtnT9})
        b->hide();
    BtnSalvarNovo->hide();
    AddAnother = false;

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { focusChanged(now); });
    // Comes after the hiding above, because the layout gives no room to hidden buttons or to a
    // hidden tab bar.
    alignControls();
}

// The focus leaves the controls as they go, after this part of the window is
// gone: the watch on focus moves ends first.
TFrmCad::~TFrmCad()
{
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// ----- sizes and layout -------------------------------------------------------

int TFrmCad::CalcFormWidth() const
{
    TraceExec(QStringLiteral("TFrmCad.CalcFormWidth"), kTraceFormCad);
    int widest = 0;
    int row = 0;
    if (FormMetric) {
        for (int i = 0; i < FormMetric->FieldMetrics.Count(); ++i) {
            const TFieldMetric *m = FormMetric->FieldMetrics[i];
            if (!m->DataVisible.has(dtCad))
                continue;
            // Adds up fields until one with percent 0 closes the row, then keeps the widest row.
            // Widths 100 and 200 in one row give 220 + 320 = 540; a photo panel adds 185, which
            // makes 725.
            row += m->DataWidth + kLabelWidth;
            if (m->DataCadPercent == 0) {
                widest = std::max(widest, row);
                row = 0;
            }
        }
    }
    // A last row that no field has closed counts as well.
    widest = std::max(widest, row);
    // The photo panel counts: its visibility is decided only by the build.
    if (!PnFoto->isHidden())
        widest += PnFoto->width() > 0 ? std::max(PnFoto->width(), kPhotoWidth) : kPhotoWidth;
    // The frame the window manager adds counts against the screen too.
    const int work = ui::largestClientSize(*this).width();
    // The screen limit is applied first and the minimum last, so the result is at least 600 even
    // where the screen offers less.
    return std::max(std::min(widest, work), 600);
}

int TFrmCad::CalcFormHeight() const
{
    TraceExec(QStringLiteral("TFrmCad.CalcFormHeight"), kTraceFormCad);
    // RowsHeight is filled by BuildFields, so this is meaningful only after it. The fixed parts
    // come to 133: rows of 300 give 433, or 468 with the tab bar.
    int h = RowsHeight + kButtonsHeight + kTitleHeight + kHintHeight + 15;
    if (!PnAbas->isHidden())
        h += kTabsHeight;
    // Taller than the screen with its frame: the fields scroll, the buttons stay in sight.
    return std::min(h, ui::largestClientSize(*this).height());
}

void TFrmCad::alignControls()
{
    const int w = width();
    const int h = height();
    PnTitulo->setGeometry(0, 0, w, kTitleHeight);
    LblDica->setGeometry(w / 2, 0, w - w / 2 - 6, kTitleHeight);
    int top = kTitleHeight;
    // isHidden reports the window's own show or hide choice, also before the form is first shown.
    // isVisible would be false for everything at that stage, and the layout would leave the tabs
    // out.
    if (!PnAbas->isHidden()) {
        PnAbas->setGeometry(0, top, w, kTabsHeight);
        int x = 4;
        for (TVXButton *b : {BtnT1, BtnT2, BtnT3, BtnT4, BtnT5, BtnT9}) {
            if (b->isHidden())
                continue;
            b->move(x, 4);
            x += b->width() + 2;
        }
        top += kTabsHeight;
    }
    // The hint and button bands hang from the lower edge and the pages get what is left. At a
    // height of 507, bottom is 417; without tabs the pages start at 28 and are 389 high.
    const int bottom = h - kHintHeight - kButtonsHeight;
    PnBotoes->setGeometry(0, bottom, w, kHintHeight + kButtonsHeight);
    PnHint->setGeometry(0, 0, w, kHintHeight);
    LblHint->setGeometry(6, 0, w - 12, kHintHeight);
    PnDireito->setGeometry(0, kHintHeight, w, kButtonsHeight);
    // Places the buttons from right to left, so Cancel stands at the right edge and a hidden
    // button leaves no gap. At a width of 944, Cancel goes to 837; with the middle button hidden,
    // Save goes to 730.
    int x = w - 4;
    for (TVXButton *b : {BtnCancelar, BtnSalvarNovo, BtnSalvar}) {
        if (b->isHidden())
            continue;
        x -= b->width();
        b->move(x, 4);
        x -= 4;
    }
    PC->setGeometry(0, top, w, std::max(0, bottom - top));
    const int photo = PnFoto->isHidden() ? 0 : kPhotoWidth;
    PnFoto->setGeometry(0, 0, photo, PC->height());
    IMG->setGeometry(4, 4, photo - 8, std::max(0, PC->height() - 44));
    BtnAbreFoto->move(4, PC->height() - 34);
    BtnApagaFoto->move(photo - 4 - BtnApagaFoto->width(), PC->height() - 34);
    SB->setGeometry(photo, 0, w - photo, PC->height());
    for (TVXDbGrid *g : {GridView, GridView2, GridView3, GridView4})
        vxformcad::placeGrid(g, QRect(0, 0, w, PC->height()));
    // Resizing the window centres the functions panel in it.
    PnFunc->move((w - PnFunc->width()) / 2, (h - PnFunc->height()) / 2);
}

void TFrmCad::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    alignControls();
}

// ----- building the fields ----------------------------------------------------

TFieldMetric *TFrmCad::metric(int index) const
{
    // Accepts any index and gives null outside the list. That lets the callers pass -1 for "no
    // field": fieldId and fieldName then return empty strings, which is how the first field change
    // is reported.
    return FormMetric && index >= 0 && index < FormMetric->FieldMetrics.Count()
               ? FormMetric->FieldMetrics[index]
               : nullptr;
}

QString TFrmCad::formId() const
{
    return FormMetric ? FormMetric->ID() : QString();
}

QString TFrmCad::fieldId(int index) const
{
    const TFieldMetric *m = metric(index);
    return m ? m->ID() : QString();
}

QString TFrmCad::fieldName(int index) const
{
    const TFieldMetric *m = metric(index);
    return m ? m->DataField : QString();
}

QWidget *TFrmCad::FieldPanel(int index) const
{
    // Null is a normal answer, even for a valid index, since metrics that are not shown in this
    // window keep an empty entry in m_fields.
    return index >= 0 && index < static_cast<int>(m_fields.size()) ? m_fields[index].panel.data() : nullptr;
}

QWidget *TFrmCad::FieldControl(int index) const
{
    return index >= 0 && index < static_cast<int>(m_fields.size()) ? m_fields[index].control.data() : nullptr;
}

QLabel *TFrmCad::FieldLabel(int index) const
{
    return index >= 0 && index < static_cast<int>(m_fields.size()) ? m_fields[index].label.data() : nullptr;
}

int TFrmCad::FieldIndexOf(const QWidget *widget) const
{
    // Climbs from the widget to its parents until a field panel is met, so an inner part of a
    // composite control or a button in the panel also belongs to the field. Null, or a widget
    // outside the panels, gives -1.
    for (const QWidget *w = widget; w && w != this; w = w->parentWidget())
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].panel == w)
                return static_cast<int>(i);
    return -1;
}

void TFrmCad::BuildFields()
{
    TraceExec(QStringLiteral("TFrmCad.BuildFields"), kTraceFormCad);
    TVXTheme *theme = DataCase ? DataCase->Theme : nullptr;

    // 1. Hint line, photo panel, theme and colours.
    LblDica->setText(QStringLiteral("pressione ENTER ou SHIFT+TAB para ") + QLatin1Char('\n') +
                     QStringLiteral("deslocar-se entre os campos "));
    PnFoto->setVisible(!FormMetric->FieldFoto.trimmed().isEmpty());
    // Reaches the panels that exist now. Field controls are made further down and get their theme
    // one by one.
    for (TVXPanel *p : findChildren<TVXPanel *>())
        p->setTheme(theme);
    for (TVXButton *b : findChildren<TVXButton *>())
        b->setTheme(theme);
    for (TVXDbGrid *g : {GridView, GridView2, GridView3, GridView4})
        vxformcad::setGridTheme(g, theme);
    LblHint->clear();
    if (theme) {
        QPalette p = LblDica->palette();
        p.setColor(QPalette::WindowText, theme->ObjFontColor());
        LblDica->setPalette(p);
        for (QWidget *w : {static_cast<QWidget *>(PnBotoes), static_cast<QWidget *>(PnFunc),
                           static_cast<QWidget *>(PnHint), static_cast<QWidget *>(PnDireito)})
            fill(w, theme->ObjLineColor1());
    }
    fill(SB->viewport(), Qt::white);

    // 2. Tabs of the sub-forms and of the images.
    SetupTabs();
    // Laid out again once the photo panel and the tabs are settled, because both change the room
    // left for the fields.
    alignControls();

    // 3. Available width and the row being laid.
    const int available = width() - 32 - (PnFoto->isHidden() ? 0 : kPhotoWidth);
    PrevFieldIndex = -1;
    RowsHeight = 0;
    vxdb::DataSet *ds = FormMetric->DataSource;
    // Keeps bound controls from following the dataset while they are being created. Step 9 turns
    // them on again, and showEvent does so too if they are still off by then.
    if (ds)
        ds->DisableControls();
    QWidget *content = SB->widget();
    content->setUpdatesEnabled(false);
    // Gets one entry per metric, also for those skipped below, so an index means the same field in
    // m_fields and in FieldMetrics.
    m_fields.assign(static_cast<size_t>(FormMetric->FieldMetrics.Count()), FieldView{});
    int y = 0;
    int x = 0;
    std::vector<int> rowHeights;

    // 4. One panel per field of the record window, in the metrics' order.
    for (int i = 0; i < FormMetric->FieldMetrics.Count(); ++i) {
        TFieldMetric *m = FormMetric->FieldMetrics[i];
        if (!m->DataVisible.has(dtCad))
            continue;
        const bool heading = m->DataControl() == fcLine;
        QFrame *panel = plainPanel(content, QStringLiteral("Panel%1").arg(i));
        ui::setTag(panel, i);
        if (heading) {
            x = 0;
            auto *caption = new QLabel(QStringLiteral(" ") + m->DataDisplay, panel);
            caption->setObjectName(QStringLiteral("Caption%1").arg(i));
            caption->setFont(arialPixels(11, true));
            QPalette p = caption->palette();
            p.setColor(QPalette::WindowText, theme ? theme->ObjSelFontColor() : QColor(Qt::white));
            caption->setPalette(p);
            caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            fill(panel, theme ? theme->ObjSelColor() : QColor(0x80, 0x80, 0x80));
            panel->resize(panel->width(), kHeadingHeight);
            // Replaces the field number given to the panel above. FieldIndexOf is not affected,
            // since it compares panel pointers and not tags.
            ui::setTag(panel, kTagNoTheme);
            ui::setTag(caption, kTagNoTheme);
        } else {
            QPalette p = panel->palette();
            p.setColor(QPalette::WindowText, Qt::black);
            panel->setPalette(p);
            panel->resize(panel->width(), kFieldHeight);
        }

        // 5. Width and place.
        int panelWidth;
        // A percentage takes its share of the row and leaves it open; 0 takes the rest and closes
        // it. With 912 available, 30 percent is 273.6, rounded to 274, and a closing field after
        // it gets 638.
        if (m->DataCadPercent != 0) {
            panelWidth = vxgraphics::roundHalfEven(static_cast<qint64>(m->DataCadPercent) * available, 100);
            panel->move(x + 1, y);
            x += panelWidth;
        } else {
            panelWidth = available - x;
            panel->move(x + 1, y);
            x = 0;
        }
        // Shares that add up to more than 100 percent leave a negative rest for the closing field,
        // which is cut to 0.
        panel->resize(std::max(panelWidth, 0), panel->height());
        m_fields[static_cast<size_t>(i)].panel = panel;
        if (heading)
            panel->findChild<QLabel *>()->setGeometry(panel->rect());

        // 6. The field's control and label.
        QWidget *control = nullptr;
        int buttonsWidth = 0; // taken at the panel's right edge by the field's buttons
        if (!heading) {
            control = CreateCadControl(*m, panel);
            if (control) {
                // A read-only field stays out of the Tab order but can still be clicked, for
                // instance to copy its text.
                control->setFocusPolicy(m->DataReadOnly ? Qt::ClickFocus : Qt::StrongFocus);
                control->move(kLabelWidth, 1);
                ui::setTag(control, i + 1);
                control->show();
                if (auto *edit = qobject_cast<TVXEdit *>(control))
                    edit->setTheme(theme);
                // A memo keeps its own height and stretches the panel to fit. The other controls
                // are brought to one common height.
                if (m->DataControl() == fcMemo)
                    panel->resize(panel->width(), control->height() + 1);
                else
                    control->resize(control->width(), kControlHeight);
                control->resize(std::max(panel->width() - kLabelWidth, 0), control->height());
                m_fields[static_cast<size_t>(i)].control = control;
                // Width is handed out in steps: the control first gets the whole panel right of
                // the label, then gives up what the field's buttons take and later the room for
                // the "..." button. In a panel of 400 with buttons of 50, it goes from 280 to 230
                // to 200.
                buttonsWidth = AddFieldButtons(i, panel);
                if (buttonsWidth > 0)
                    control->resize(std::max(control->width() - buttonsWidth, 0), control->height());
            }
            auto *label = new QLabel(QStringLiteral(" ") + m->DataDisplay + QStringLiteral(" :"), panel);
            label->setObjectName(QStringLiteral("Label%1").arg(i));
            label->setGeometry(1, 0, kLabelWidth - 5, kControlHeight);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setAttribute(Qt::WA_TranslucentBackground);
            ui::setTag(label, kTagNoTheme);
            // Read-only wins over required for the colour; FieldHint puts them the other way round
            // in its text.
            if (m->DataReadOnly || m->DataRequired) {
                QFont f = label->font();
                f.setBold(true);
                label->setFont(f);
                QPalette p = label->palette();
                p.setColor(QPalette::WindowText, m->DataReadOnly ? kReadOnlyColour : kRequiredColour);
                label->setPalette(p);
            }
            m_fields[static_cast<size_t>(i)].label = label;
        }

        // 7. The field button raises the data case's event.
        if (m->DataButtonCad) {
            auto *b = new QToolButton(panel);
            b->setObjectName(QStringLiteral("ButtonCad%1").arg(i));
            b->setAutoRaise(true);
            b->setFocusPolicy(Qt::NoFocus);
            b->setText(QStringLiteral("..."));
            ui::setTag(b, i + 1);
            // Beside the search or list buttons, never over them.
            b->setGeometry(panel->width() - buttonsWidth - kButtonCadWidth, 0, kButtonCadWidth, panel->height());
            connect(b, &QToolButton::clicked, this,
                    [this, i] { runCommand([this, i] { ButtonCadClick(i); }); });
            if (control)
                control->resize(std::max(control->width() - kButtonCadWidth, 0), control->height());
        }

        // 8. The row's height.
        if (static_cast<int>(rowHeights.size()) < kMaxRowHeights)
            rowHeights.push_back(panel->height());
        // The closing field ends the row, and the tallest panel sets its height for all of them.
        // Heights of 24 and 80 move the next row down by 81, one pixel being the gap.
        if (m->DataCadPercent == 0) {
            const int tallest = *std::max_element(rowHeights.begin(), rowHeights.end());
            RowsHeight += tallest + 1;
            y += tallest + 1;
            rowHeights.clear();
        }
        panel->show();
    }
    if (!rowHeights.empty()) {
        // A last row that no field closed still takes its place on the page.
        y += *std::max_element(rowHeights.begin(), rowHeights.end()) + 1;
    }

    // 9. Controls and updates back on; the tab order follows the metrics.
    content->resize(std::max(available + 2, 0), y);
    content->setUpdatesEnabled(true);
    if (ds)
        ds->EnableControls();
    // setTabOrder links two widgets at a time, so the chain is built by carrying the last one
    // along, once all controls exist. The save and cancel buttons follow the last field.
    QWidget *previous = nullptr;
    for (const FieldView &f : m_fields) {
        if (!f.control)
            continue;
        if (previous)
            setTabOrder(previous, f.control);
        previous = f.control;
    }
    for (QWidget *b : {static_cast<QWidget *>(BtnSalvar), static_cast<QWidget *>(BtnSalvarNovo),
                       static_cast<QWidget *>(BtnCancelar)}) {
        if (previous)
            setTabOrder(previous, b);
        previous = b;
    }

    // 10. The photo and the data of the sub-forms.
    ShowPhoto();
    // Numbers 1 to 4 are the sub-forms and 5 the images; a number whose tab is hidden is skipped
    // inside OpenSubData.
    for (int n = 1; n <= 5; ++n)
        OpenSubData(n);
}

void TFrmCad::OpenSubData(int n)
{
    TraceExec(QStringLiteral("TFrmCad.OpenSubData"), kTraceFormCad);
    if (!FormMetric || !DataCase)
        return;
    vxdb::DataSet *master = FormMetric->DataSource;
    // Text of the master's key for the detail query. A missing field and a null one both give an
    // empty string, which becomes "= NULL" below.
    auto literal = [master](const QString &field) -> QString {
        const vxdb::Field *f = master ? master->FindField(field) : nullptr;
        return f && !f->IsNull() ? VariantToStr(f->Value()) : QString();
    };
    if (n >= 1 && n <= 4) {
        TVXButton *tab = (n == 1 ? BtnT2 : n == 2 ? BtnT3 : n == 3 ? BtnT4 : BtnT5);
        if (tab->isHidden())
            return;
        // Each row holds the names for one sub-form, picked by n - 1. Number 1 therefore goes with
        // BtnT2 and GridView, since the first tab is the record itself.
        const QString *fields[4][3] = {
            {&FormMetric->SubID, &FormMetric->SubMasterField, &FormMetric->SubDetailField},
            {&FormMetric->SubID2, &FormMetric->SubMasterField2, &FormMetric->SubDetailField2},
            {&FormMetric->SubID3, &FormMetric->SubMasterField3, &FormMetric->SubDetailField3},
            {&FormMetric->SubID4, &FormMetric->SubMasterField4, &FormMetric->SubDetailField4}};
        // A visible tab must name a form the data case knows, because the result is used at once.
        TFormMetric *sub = DataCase->GetFormMetric(*fields[n - 1][0]);
        TVXDbGrid *grid = (n == 1 ? GridView : n == 2 ? GridView2 : n == 3 ? GridView3 : GridView4);
        vxformcad::bindSubGrid(grid, sub->DataSource, QString());
        MakeSubGridColumns(grid, sub);
        const QString value = literal(*fields[n - 1][1]);
        // Ties the sub-form to the current record: key 15 gives "WHERE ID_CLIENTE = 15" for a
        // detail field of that name. The value goes in without quotes, as a numeric key needs. "=
        // NULL" matches no row in SQL, so a master without a key yet shows an empty grid.
        QString condition = QStringLiteral("WHERE ") + *fields[n - 1][2] +
                            (value.isEmpty() ? QStringLiteral(" = NULL") : QStringLiteral(" = ") + value);
        if (!sub->OrderBy.isEmpty())
            condition += QStringLiteral(" ORDER BY ") + sub->OrderBy;
        DataCase->OpenDataSetSQL(sub->ID(), condition, 0);
        return;
    }
    if (n == 5 && !BtnT9->isHidden() && FormMetric->SubImgDatasource) {
        vxdb::DataSet *images = FormMetric->SubImgDatasource;
        // Takes the statement apart and puts it together with a new WHERE. Since the old condition
        // is replaced and not extended, the method can run again for another record without
        // conditions piling up.
        const TVXDBSelectSQL parts = TVXDBManager::SplitSelectSQL(TVXDBManager::GetDataSetSQL(images));
        const QString value = literal(FormMetric->SubMasterFieldImg);
        images->Close();
        TVXDBManager::SetDataSetSQLLines(
            images, parts.Select + QLatin1Char(' ') + parts.From,
            QStringLiteral("WHERE ") + FormMetric->SubDetailFieldImg +
                (value.isEmpty() ? QStringLiteral(" = NULL") : QStringLiteral(" = ") + value),
            parts.Group, QStringLiteral(" ORDER BY 1"));
        images->Open();
    }
}

// ----- focus, field change and hint ------------------------------------------

void TFrmCad::focusChanged(QWidget *now)
{
    // Only moves inside this window count: a dialog opened over it and
    // closed again leaves the window's own focus where it was.
    if (!now || now->window() != this)
        return;
    QWidget *before = m_activeControl;
    m_activeControl = now;
    if (before == now)
        return;
    const int from = FieldIndexOf(before);
    const int to = FieldIndexOf(now);
    // Moving between parts of one field raises nothing. The leave must run before the enter:
    // leaveField stores the index in PrevFieldIndex, and enterField sends that index as the field
    // the user comes from.
    if (from != to) {
        if (from >= 0)
            leaveField(from);
        if (to >= 0)
            enterField(to);
    }
    // Reaching a save button ends the editing of the last field, so the application hears of it as
    // a change to no field.
    if (now == BtnSalvar || now == BtnSalvarNovo)
        saveButtonFocused();
}

void TFrmCad::enterField(int index)
{
    TraceExec(QStringLiteral("TFrmCad.PanelEnter"), kTraceFormCad);
    ShowFieldHint(index);
    setWindowTitle(QStringLiteral("Cadastro: ") + metric(index)->DataDisplay);
    // Still -1 when the first field is entered after BuildFields; the application then gets empty
    // names for the field before.
    const int prev = PrevFieldIndex;
    runCommand([&] {
        DataCase->SendFieldChange(formId(), fieldId(prev), fieldId(index), fieldName(prev), fieldName(index));
    });
}

void TFrmCad::leaveField(int index)
{
    // The index is kept after the focus has gone to something that is not a field. Going from
    // field 3 to the save button thus still reports field 3 as the one left.
    PrevFieldIndex = index;
    setWindowTitle(QString());
}

void TFrmCad::saveButtonFocused()
{
    TraceExec(QStringLiteral("TFrmCad.BtnSalvarEnter"), kTraceFormCad);
    const int prev = PrevFieldIndex;
    runCommand(
        [&] { DataCase->SendFieldChange(formId(), fieldId(prev), QString(), fieldName(prev), QString()); });
}

QString TFrmCad::FieldHint(int index) const
{
    const TFieldMetric *m = metric(index);
    if (!m)
        return {};
    // The text is put together from parts in a fixed order: state of the field, keys for its kind,
    // length limit, note on the list, the metric's own hint and the F7 reminder.
    QString hint;
    if (m->DataRequired)
        hint = QStringLiteral("Este campo deve ser obrigatoriamente preenchido.");
    else if (m->DataReadOnly)
        hint = QStringLiteral("Este campo é preenchido automaticamente e não pode ser alterado.");
    switch (m->DataControl()) {
    case fcDate:
        hint += QStringLiteral(" Pressione \"ALT+SETA p/ BAIXO\" p/ ver o calendário, \"T\" p/ data de hoje, "
                               "\"+\" ou \"-\" para aumentar ou diminuir a data.");
        break;
    case fcTime:
        hint += QStringLiteral(" Não é necessário digitar o campo inteiro. Por exemplo, digite 1 para 01:00, "
                               "ou 1:8 para 01:08.");
        break;
    case fcPercent:
        hint += QStringLiteral(" Não digite o símbolo % para que não ocorram erros.");
        break;
    case fcMemo:
        hint += QStringLiteral(" Pressione TAB p/ ir ao próximo campo. Pressione INSERT para abrir um editor "
                               "maior para este campo.");
        break;
    case fcBoolean:
        hint += QStringLiteral(" Pressione a tecla ESPAÇO p/ marcar/desmarcar.");
        break;
    case fcCombo:
        hint += QStringLiteral(" Pressione ALT+SETA P/ BAIXO p/ ver a lista ou DEL para apagar o conteúdo.");
        break;
    case fcLookup:
        hint += QStringLiteral(" Pressione ALT+SETA P/ BAIXO p/ ver a lista. Pressione INSERT para inserir, "
                               "caso não encontre a informação na lista, ou F3 para alterar o registro "
                               "atual. Pressione \"+\" para abrir um tela de busca parcial mais abragente.");
        break;
    default:
        break;
    }

    // The length limit of text fields.
    int size = 0;
    const vxdb::Field *field = m->DataSource ? m->DataSource->FindField(m->DataField) : nullptr;
    // Leaves out a combo that only offers its list, since nothing can be typed there.
    const bool textKind = m->DataControl() == fcEdit || m->DataControl() == fcAutoLookup ||
                          (m->DataControl() == fcCombo && m->ListEditar);
    if (textKind && field && field->IsText() && !field->IsBlob()) {
        size = field->Size();
    } else if (m->DataControl() == fcMemo) {
        // The column's table is the one the field names, else the case's.
        const qsizetype dot = m->DataField.indexOf(QLatin1Char('.'));
        // "CLIENTES.OBS" is split at the first dot into table CLIENTES and column OBS. A plain
        // "OBS" uses the table of the form, and with no table at all the database is not asked.
        const QString table = dot > 0 ? m->DataField.left(dot) : FormMetric->TableName;
        const QString column = dot > 0 ? m->DataField.mid(dot + 1) : m->DataField;
        try {
            if (!table.isEmpty())
                size = VXDBManager()->GetFieldSize(table, column, true);
        } catch (const std::exception &) {
            size = 0; // the hint goes without the limit
        }
    }
    if (size > 0)
        hint += QStringLiteral(" Você deve digitar no máximo %1 caracteres neste campo (incluindo espaços).")
                    .arg(size);
    // When the list is read from the very column being edited, a saved new value turns up in it
    // later. The names are compared without regard to case.
    if (m->DataControl() == fcCombo && m->ListViewField.compare(m->DataField, Qt::CaseInsensitive) == 0)
        hint +=
            QStringLiteral(" Para incluir itens na lista, basta digitar uma vez e salvar que na próxima ele "
                           "estará disponível.");
    if (!m->DataHint.isEmpty())
        hint += QLatin1Char(' ') + m->DataHint;
    hint += QStringLiteral(" Pressione F7 p/ ver painel de funções.");
    return hint;
}

void TFrmCad::ShowFieldHint(int index)
{
    TraceExec(QStringLiteral("TFrmCad.ShowFieldHint"), kTraceFormCad);
    const QString hint = FieldHint(index);
    LblHint->setText(hint);
    if (QLabel *label = FieldLabel(index))
        label->setToolTip(hint);
}

// ----- saving and cancelling -----------------------------------------------------

bool TFrmCad::commitFocusedEditor()
{
    // The focused editor writes its value when it loses the focus; when the
    // window could not take the focus from it (not active), it is asked directly.
    QWidget *focused = focusWidget();
    // In an active window this move also raises focusChanged, so the application gets its field
    // change for the last field before the save goes on.
    BtnSalvar->setFocus(Qt::OtherFocusReason);
    if (focused && focused != BtnSalvar && focusWidget() == focused) {
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(focused, &out);
    }
    // A text its field refused keeps the focus and stops the save, however
    // the save was asked for (a click on the button takes the focus from the
    // field first, and tells the refusal as it goes).
    for (TDBEdit *edit : findChildren<TDBEdit *>()) {
        if (!edit->Refused())
            continue;
        // A control on a hidden page cannot take the focus, so the page with the fields is brought
        // forward first.
        PC->setCurrentIndex(0);
        edit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void TFrmCad::SaveRecord(bool AddAnotherFlag)
{
    // The order of the steps matters: typed text must reach the dataset before anything is
    // checked, default values must be in before the required fields are tested, and keys are drawn
    // last. Leaving early, by a return or an exception, keeps Saved unset. FormMetric, its dataset
    // and DataCase must be there, as none of them is tested.
    TraceExec(QStringLiteral("TFrmCad.SaveRecord"), kTraceFormCad);
    // 1. The value being edited reaches its field.
    if (!commitFocusedEditor())
        return;
    // 2. The application may refuse the save.
    DataCase->SendOperation(this, false, opSave, formId());

    vxdb::DataSet *ds = FormMetric->DataSource;
    // Opens the record for editing unless it already is. It is called just before a write, so
    // merely checking the fields does not change the state of the dataset.
    auto editing = [ds] {
        if (ds->State() != vxdb::DataSetState::Edit && ds->State() != vxdb::DataSetState::Insert)
            ds->Edit();
    };
    // Null for a metric without a dataset or a field name, and for a dataset that is closed. The
    // loops below skip such metrics.
    auto fieldOf = [](const TFieldMetric *m) -> vxdb::Field * {
        return m->DataSource && !m->DataField.isEmpty() && m->DataSource->Active()
                   ? m->DataSource->FindField(m->DataField)
                   : nullptr;
    };

    // 3. Texts trimmed, empty fields given their value on save. A calculated
    // field belongs to the case's calculation, which the dataset lets write it
    // alone: the save step leaves it as the calculation made it.
    for (int i = 0; i < FormMetric->FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = FormMetric->FieldMetrics[i];
        vxdb::Field *f = m->DataVisible.has(dtCad) ? fieldOf(m) : nullptr;
        if (!f || f->Calculated())
            continue;
        // Spaces at the ends go and a carriage return inside becomes a space. The value is written
        // back only if that changed something, so a clean text causes no write, and a null field
        // stays null.
        if ((m->DataControl() == fcEdit || m->DataControl() == fcAutoLookup) && !f->IsNull()) {
            const QString text = rtl::Trim(f->AsString()).replace(QLatin1Char('\r'), QLatin1Char(' '));
            if (text != f->AsString()) {
                editing();
                f->setAsString(text);
            }
        }
        if (f->IsNull() && !m->DataIsNullValue.isEmpty()) {
            editing();
            // The configured text can stand for a moment and not a literal: kind 1 takes the work
            // date of the data case, kind 2 the time of the save, and anything else is stored as
            // it is written.
            switch (vxdatacase::defaultValueKind(m->DataIsNullValue)) {
            case 1:
                f->setAsDateTime(DataCase->GetWorkDate());
                break;
            case 2:
                f->setAsTime(QTime::currentTime());
                break;
            default:
                f->setAsString(m->DataIsNullValue);
            }
        }
    }

    // 4. Required fields.
    for (int i = 0; i < FormMetric->FieldMetrics.Count(); ++i) {
        // Stops at the first empty field, so the user gets one message at a time. A field missing
        // from the dataset does not block the save.
        const TFieldMetric *m = FormMetric->FieldMetrics[i];
        if (!m->DataRequired || !m->DataVisible.has(dtCad))
            continue;
        const vxdb::Field *f = fieldOf(m);
        if (!f || !f->IsNull())
            continue;
        QWidget *control = FieldControl(i);
        if (control && !control->isHidden()) {
            PC->setCurrentIndex(0);
            control->setFocus(Qt::OtherFocusReason);
        }
        MsgErro(QStringLiteral("Preenchimento Obrigatório"),
                QStringLiteral("O valor do campo %1 deve ser preenchido !").arg(m->DataDisplay));
        return;
    }

    // 5. Keys from their generators.
    for (int i = 0; i < FormMetric->FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = FormMetric->FieldMetrics[i];
        // Not limited to visible fields, since a key is often hidden. A number is drawn only after
        // the checks above have passed, so a refused save uses none up, and only for a null field,
        // so an existing record keeps its key. A visible field that is also required must be
        // filled before this point.
        if (m->DataGenerator.isEmpty())
            continue;
        vxdb::Field *f = fieldOf(m);
        if (f && f->IsNull()) {
            editing();
            f->setAsString(QString::number(VXDBManager()->GenID(m->DataGenerator, 1)));
        }
    }

    // 6-7. The record is written; an error leaves the window open in edit state.
    editing();
    VXDBManager()->PostDataSet(ds);
    // Logged once the write has succeeded, so that a failed save leaves no entry.
    QString values;
    DataCase->GetCadValueList(formId(), 0, values, 100);
    DataCase->AddLog(QStringLiteral("SALVAR"), FormMetric->FormName + QStringLiteral(" - ") + values);

    // 8-9.
    AddAnother = AddAnotherFlag;
    // A save made only so that sub-records can be attached must leave the window open, so it sets
    // no modal result. A full save also ends the provisional state that done and BtnCancelarClick
    // look at.
    if (!SavingForSub) {
        m_storedForSubOnly = false;
        setModalResult(ui::mrOk);
    }
    DataCase->SendOperation(this, true, opSave, formId());
    // Set at the very end, after the second event. done reads it to decide whether a pending edit
    // must be given up.
    Saved = true;
}

void TFrmCad::BtnSalvarClick()
{
    TraceExec(QStringLiteral("TFrmCad.BtnSalvarClick"), kTraceFormCad);
    SaveRecord(false);
}

void TFrmCad::BtnSalvarNovoClick()
{
    TraceExec(QStringLiteral("TFrmCad.BtnSalvarNovoClick"), kTraceFormCad);
    SaveRecord(true);
}

void TFrmCad::BtnCancelarClick()
{
    TraceExec(QStringLiteral("TFrmCad.BtnCancelarClick"), kTraceFormCad);
    // The record is already in the database here, so undoing the edit would not be enough, and
    // dropStoredRecord takes over.
    if (m_storedForSubOnly) {
        dropStoredRecord();
        return;
    }
    // Once sub-records have changed, cancelling does nothing; the user has to save, or close the
    // window, which makes done save.
    if (SubRecordsChanged)
        return;
    DataCase->SendOperation(this, false, opCancel, formId());
    DataCase->AddLog(QStringLiteral("CANCELAR"), FormMetric->FormName);
    if (vxdb::DataSet *ds = FormMetric->DataSource; ds && ds->Active())
        ds->Cancel();
    setModalResult(ui::mrCancel);
    DataCase->SendOperation(this, true, opCancel, formId());
}

void TFrmCad::done(int result)
{
    // Saving or dropping the record sets a modal result and may lead back here. The flag sends
    // such a nested call straight to the base class, so the closing work is done once.
    if (!m_closing && FormMetric) {
        m_closing = true;
        // FormCloseQuery: a record whose sub-records changed is saved; any
        // other pending change is given up.
        TraceExec(QStringLiteral("TFrmCad.FormCloseQuery"), kTraceFormCad);
        vxdb::DataSet *ds = FormMetric->DataSource;
        if (m_storedForSubOnly) {
            // A record added here and stored only for its sub-records: with
            // them it is saved as F2 does, and stays open when that is
            // refused; without them it is given up as cancelling does.
            if (SubRecordsChanged)
                runCommand([this] { SaveRecord(false); });
            else
                runCommand([this] { dropStoredRecord(); });
            // Still set means that the save or the removal did not go through. The window stays
            // open, and the flag is reset so that the next attempt runs these steps again.
            if (m_storedForSubOnly) {
                m_closing = false;
                return;
            }
            // Takes over the result set by the save or the removal, because the caller's own value
            // was chosen before either of them ran.
            if (ModalResult() != ui::mrNone)
                result = ModalResult();
        } else if (SubRecordsChanged && !Saved) {
            // Unlike the branch above, a refused save does not keep the window open here: Saved
            // stays false and the pending edit is cancelled below.
            runCommand([this] { SaveRecord(false); });
            if (Saved)
                result = ui::mrOk;
        }
        // Covers closing by the title bar with unsaved input. In any other state there is nothing
        // to give up, and after a successful save nothing is cancelled.
        if (!Saved && ds && ds->Active() &&
            (ds->State() == vxdb::DataSetState::Edit || ds->State() == vxdb::DataSetState::Insert))
            ds->Cancel();
        TraceExec(QStringLiteral("TFrmCad.FormClose"), kTraceFormCad);
        SaveSubGridLayouts();
    }
    ui::Form::done(result);
}

// ----- showing and keys ---------------------------------------------------------

void TFrmCad::findFirstControl()
{
    // Looks for the first control, in the order of the metrics, that is shown and can be edited.
    // It stays null when there is none, which the callers test.
    FirstControl = nullptr;
    if (!FormMetric)
        return;
    for (int i = 0; i < FormMetric->FieldMetrics.Count(); ++i) {
        const TFieldMetric *m = FormMetric->FieldMetrics[i];
        QWidget *c = FieldControl(i);
        if (!m->DataReadOnly && m->DataVisible.has(dtCad) && c && !c->isHidden()) {
            FirstControl = c;
            return;
        }
    }
}

void TFrmCad::showEvent(QShowEvent *event)
{
    TraceExec(QStringLiteral("TFrmCad.FormShow"), kTraceFormCad);
    ui::Form::showEvent(event);
    // Lets a window that was closed and shown again run its closing steps a second time.
    m_closing = false;
    if (FormMetric && FormMetric->DataSource && FormMetric->DataSource->ControlsDisabled())
        FormMetric->DataSource->EnableControls();
    LoadSubGridLayouts();
    findFirstControl();
    // Needs findFirstControl before it, and leaves the focus alone when a sub-form page is in
    // front.
    if (FirstControl && PC->currentIndex() == 0)
        FirstControl->setFocus(Qt::OtherFocusReason);
}

bool TFrmCad::event(QEvent *event)
{
    // Acts on the first activation only. When the user comes back from another window later, the
    // focus stays in the field where it was.
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        // FormActivate: the first field takes the focus while page 0 is shown.
        m_activated = true;
        if (FirstControl && PC->currentIndex() == 0 && focusWidget() != FirstControl)
            FirstControl->setFocus(Qt::ActiveWindowFocusReason);
    }
    return ui::Form::event(event);
}

void TFrmCad::runCommand(const std::function<void()> &command)
{
    // Common way in for buttons, keys and field events, so what guards a command is in one place.
    // Code called straight from a Qt event should use it too, since Qt does not support exceptions
    // passing through its event loop.
    ui::callGuarded(this, command);
}

bool TFrmCad::fieldHasKind(int index, int kind) const
{
    const TFieldMetric *m = metric(index);
    return m && m->DataControl() == kind;
}

void TFrmCad::clearCombo(int index)
{
    auto *combo = qobject_cast<TVXComboRadioBox *>(FieldControl(index));
    if (!combo)
        return;
    // Empties the box first and then the field behind it. The field is cleared only if the dataset
    // is already in edit or insert state at that point; this method starts no edit itself. An
    // index without such a box is ignored.
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
    if (vxdb::Field *f = combo->DataLink()->Field(); f && combo->DataLink()->IsActive()) {
        vxdb::DataSet *ds = f->dataSet();
        if (ds->State() == vxdb::DataSetState::Edit || ds->State() == vxdb::DataSetState::Insert)
            f->Clear();
    }
}

void TFrmCad::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // Setting key to 0 withholds the key from the control, so its first value is kept here for the
    // switch below.
    const int pressed = key;
    // Esc, Insert and the function keys are the window's, never the control's.
    if (pressed == Qt::Key_Escape || pressed == Qt::Key_Insert || isFunctionKey(pressed))
        key = 0;
    // While the functions panel is open it takes over the keys, and none of the shortcuts below
    // apply.
    if (PnFunc->isVisible()) {
        runCommand([&] { FunctionsKey(pressed); });
        return;
    }
    QWidget *focused = focusWidget();
    const int field = FieldIndexOf(focused);
    runCommand([&] {
        switch (pressed) {
        case Qt::Key_Escape:
            if (BtnCancelar->isEnabled())
                BtnCancelarClick();
            break;
        case Qt::Key_Insert:
            if (fieldHasKind(field, fcLookup))
                OpenLookupRecord(field, false);
            else if (fieldHasKind(field, fcMemo) && !metric(field)->DataReadOnly)
                OpenMemoEditor(field);
            break;
        case Qt::Key_Delete:
            // With the focus outside the fields the index is -1, FieldControl gives null and the
            // cast fails, so Delete does nothing extra. The key itself is not withheld.
            if (qobject_cast<TVXComboRadioBox *>(FieldControl(field)))
                clearCombo(field);
            break;
        case Qt::Key_F1:
            // The window has no help of its own; both the before and the after event go to the
            // application, which can act on either.
            DataCase->SendOperation(this, false, opHelpCad, formId());
            DataCase->SendOperation(this, true, opHelpCad, formId());
            break;
        case Qt::Key_F2:
            BtnSalvarClick();
            break;
        case Qt::Key_F3:
            if (fieldHasKind(field, fcLookup))
                OpenLookupRecord(field, true);
            break;
        case Qt::Key_F4:
        case Qt::Key_F5:
        case Qt::Key_F6:
            PageButtonKey(pressed);
            break;
        case Qt::Key_F7:
            ShowFunctions();
            break;
        case Qt::Key_F8:
            if (!PnFoto->isHidden())
                OpenPhoto();
            break;
        case Qt::Key_F9:
            if (!PnFoto->isHidden())
                ErasePhoto();
            break;
        case Qt::Key_F10:
            // The key follows the button: where the opener has not shown it, F10 does nothing.
            if (!BtnSalvarNovo->isHidden())
                BtnSalvarNovoClick();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter moves to the next control and Shift+Enter to the one before. In a memo it has
            // to stay a line break, so there the key is passed on.
            if (!isMemo(focused)) {
                key = 0;
                focusNextPrevChild(!(shift & Qt::ShiftModifier));
            }
            break;
        case Qt::Key_Plus:
            // The sign is swallowed in a lookup field, so it opens the search and is not typed
            // into the text. Elsewhere it is an ordinary character.
            if (fieldHasKind(field, fcLookup)) {
                key = 0;
                LookupSearch(field);
            }
            break;
        default:
            break;
        }
    });
}

void TFrmCad::ctrlKey(int key)
{
    // C is not among the letters, which leaves Ctrl+C to copying. A letter works only while its
    // tab and the tab bar are shown, and it runs the same handler as a click on the tab.
    const std::pair<int, TVXButton *> tabs[] = {{Qt::Key_A, BtnT1}, {Qt::Key_B, BtnT2}, {Qt::Key_D, BtnT3},
                                                {Qt::Key_E, BtnT4}, {Qt::Key_F, BtnT5}, {Qt::Key_G, BtnT9}};
    for (const auto &[k, b] : tabs)
        if (k == key && !b->isHidden() && !PnAbas->isHidden())
            b->Click();
}

bool TFrmCad::eventFilter(QObject *watched, QEvent *event)
{
    // The Ctrl keys of the tabs act on release, seen before the control. The key counts when it went
    // down with Ctrl held: a user (or X) often lets go of Ctrl before the letter.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWidgetType() &&
        watched == focusWidget() && static_cast<QWidget *>(watched)->window() == this) {
        auto *e = static_cast<QKeyEvent *>(event);
        if (!e->isAutoRepeat()) {
            // The press stores the letter if Ctrl is the sole modifier, and otherwise 0. For
            // Ctrl+B, releasing Ctrl first changes nothing, as its key code differs from B;
            // releasing B then matches and opens that tab. Any other key pressed in between
            // replaces the stored one.
            if (event->type() == QEvent::KeyPress) {
                m_ctrlKeyDown = e->modifiers() == Qt::ControlModifier ? e->key() : 0;
            } else if (e->key() == m_ctrlKeyDown) {
                m_ctrlKeyDown = 0;
                if (!PnFunc->isVisible())
                    ctrlKey(e->key());
            }
        }
    }
    // The events are only watched, not consumed, so the control still receives them.
    return ui::Form::eventFilter(watched, event);
}

void TFrmCad::OpenMemoEditor(int index)
{
    TraceExec(QStringLiteral("TFrmCad.OpenMemoEditor"), kTraceFormCad);
    TFieldMetric *m = metric(index);
    // Text typed in the small memo is written to the field first; the larger editor shows the same
    // field and would otherwise open with the older value.
    if (auto *memo = qobject_cast<TDBMemo *>(FieldControl(index)))
        memo->UpdateRecord();
    TFrmMemoEdit editor(this);
    for (TVXButton *b : editor.findChildren<TVXButton *>())
        b->setTheme(PnTitulo->Theme());
    editor.PnTitulo->setTheme(PnTitulo->Theme());
    editor.PnTitulo->setCaption(QStringLiteral("Editando ") + m->DataDisplay + QStringLiteral(" em ") +
                                FormMetric->FormName);
    // Both editors are bound to the same field of the same dataset, so the new text comes back
    // through the dataset and nothing has to be copied after the dialog closes.
    editor.Memo->DataLink()->setDataField(m->DataField);
    editor.Memo->DataLink()->setDataSource(m->DataSource);
    editor.ShowModal();
}

void TFrmCad::ButtonCadClick(int index)
{
    TraceExec(QStringLiteral("TFrmCad.ButtonCadClick"), kTraceFormCad);
    DataCase->SendButtonCad(formId(), fieldId(index), fieldName(index));
}
