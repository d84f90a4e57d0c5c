/*
 * Shows a drop-down month calendar for a date edit and writes the chosen day back to it. m_current
 * holds the chosen date and time, and whatever changes it (arrow keys, a clicked cell, the month
 * buttons, the jump menus) goes through DrawMonth, which refills the grid, moves the selection and
 * recolours the cells. The edit must be attached before the form is shown, since showEvent takes
 * the starting date and the colours from it. Only Confirm, reached by Enter or a double click,
 * changes the edit; closing in another way leaves its value alone.
 */
#include "vx_form_popupedit.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/guardedcall.h"
#include "vx_controls.h"
#include "vx_datetime.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void traceFormPopupedit(const char *name, const char *code)
{
    TraceExec(QStringLiteral("TFrmPopupEdit.") + QLatin1String(name), QLatin1String(code));
}

// These labels also serve as containers: PnMes and PnDif carry a layout with a button at each
// side, and their own centred text shows between the two.
QLabel *panel(QWidget *parent, int height)
{
    auto *l = new QLabel(parent);
    l->setFixedHeight(height);
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    return l;
}

// The last millisecond of the month, so that a value used as the end of a period takes in the
// whole last day.
QDateTime endOfMonth(const QDateTime &d)
{
    return QDateTime(rtl::EndOfTheMonth(d.date()), QTime(23, 59, 59, 999));
}

// One entry of the jump menus. A jump moves by months when months is not zero and by days
// otherwise, so an entry fills just one of the two. The caption is read as UTF-8 and may have
// accents; handler and code are read as Latin-1 and should stay plain ASCII.
struct Jump
{
    const char *caption;
    const char *handler; // the name the trace knows the jump by
    const char *code;
    int days;
    int months;
};

// Thirty days and one month are different jumps: from 15 January the first gives 14 February and
// the second 15 February. A year is written as 12 months.
constexpr Jump kForward[] = {
    {"Incrementar 1 semana", "Incrementar1semana1Click", "POPEDIT241", 7, 0},
    {"Incrementar 2 semanas", "Incrementar2semanas1Click", "POPEDIT253", 14, 0},
    {"Incrementar 15 dias", "Incrementar15dias1Click", "POPEDIT223", 15, 0},
    {"Incrementar 30 dias", "Incrementar30dias1Click", "POPEDIT259", 30, 0},
    {"Incrementar 1 mês", "Incrementar1ms1Click", "POPEDIT235", 0, 1},
    {"Incrementar 45 dias", "Incrementar45dias1Click", "POPEDIT271", 45, 0},
    {"Incrementar 2 meses", "Incrementar2meses1Click", "POPEDIT247", 0, 2},
    {"Incrementar 3 meses", "Incrementar3meses1Click", "POPEDIT265", 0, 3},
    {"Incrementar 4 meses", "Incrementar4meses1Click", "POPEDIT277", 0, 4},
    {"Incrementar 6 meses", "Incrementar6meses1Click", "POPEDIT283", 0, 6},
    {"Incrementar 1 ano", "Incrementar1ano1Click", "POPEDIT229", 0, 12},
};

// The same steps with negative amounts; the sign alone sets the direction, as both tables run
// through the same menu code.
constexpr Jump kBack[] = {
    {"Voltar 1 semana", "Voltar1semana1Click", "POPEDIT333", -7, 0},
    {"Voltar 2 semanas", "Voltar2semanas1Click", "POPEDIT345", -14, 0},
    {"Voltar 15 dias", "Voltar15dias1Click", "POPEDIT315", -15, 0},
    {"Voltar 30 dias", "Voltar30dias1Click", "POPEDIT351", -30, 0},
    {"Voltar 1 mês", "Voltar1ms1Click", "POPEDIT327", 0, -1},
    {"Voltar 45 dias", "Voltar45dias1Click", "POPEDIT363", -45, 0},
    {"Voltar 2 meses", "Voltar2meses1Click", "POPEDIT339", 0, -2},
    {"Voltar 3 meses", "Voltar3meses1Click", "POPEDIT357", 0, -3},
    {"Voltar 4 meses", "Voltar4meses1Click", "POPEDIT369", 0, -4},
    {"Voltar 6 meses", "Voltar6meses1Click", "POPEDIT375", 0, -6},
    {"Voltar 1 ano", "Voltar1ano1Click", "POPEDIT321", 0, -12},
};

} // namespace

TFrmPopupEdit::TFrmPopupEdit(QWidget *owner) : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmPopupEdit"));
    // Closing the form also destroys it, so whoever opens it must not use the pointer afterwards.
    // Qt defers the deletion, which lets a handler that calls close() still finish normally.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(292, 233);
    setFont(QFont(QStringLiteral("Arial")));
    setAutoFillBackground(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 3, 3, 3);
    outer->setSpacing(0);

    PnMes = panel(this, 23);
    QFont bold(QStringLiteral("Arial"));
    bold.setPixelSize(15);
    bold.setBold(true);
    PnMes->setFont(bold);
    auto *mes = new QHBoxLayout(PnMes);
    mes->setContentsMargins(0, 0, 0, 0);
    BtnMes1 = new QToolButton(PnMes);
    BtnMes2 = new QToolButton(PnMes);
    for (QToolButton *b : {BtnMes1, BtnMes2}) {
        b->setAutoRaise(true);
        b->setFixedWidth(60);
        // The buttons never take the focus, so the arrow keys, Enter and Esc keep reaching the
        // grid and its event filter after a click on them.
        b->setFocusPolicy(Qt::NoFocus);
    }
    mes->addWidget(BtnMes1);
    mes->addStretch();
    mes->addWidget(BtnMes2);
    outer->addWidget(PnMes);

    auto *pnMes2 = new QWidget(this);
    pnMes2->setFixedHeight(22);
    auto *days = new QHBoxLayout(pnMes2);
    days->setContentsMargins(0, 0, 0, 0);
    days->setSpacing(0);
    for (int i = 0; i < 7; ++i) {
        LblD[i] = new QLabel(pnMes2);
        LblD[i]->setFixedWidth(41);
        LblD[i]->setAlignment(Qt::AlignCenter);
        days->addWidget(LblD[i]);
    }
    days->addStretch();
    outer->addWidget(pnMes2);

    // Six rows are needed for the longest layout: a month of 31 days that starts in the last
    // column takes 6 + 31 = 37 cells, two of them in the sixth row.
    Grid = new QTableWidget(6, 7, this);
    QFont gridFont(QStringLiteral("Arial"));
    gridFont.setPixelSize(16);
    gridFont.setBold(true);
    Grid->setFont(gridFont);
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    // Without this the style's own minimum could make the rows taller than the 20 pixels set
    // below.
    Grid->horizontalHeader()->setMinimumSectionSize(1);
    Grid->verticalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < 7; ++c)
        Grid->setColumnWidth(c, 40);
    for (int r = 0; r < 6; ++r)
        Grid->setRowHeight(r, 20);
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setShowGrid(true);
    // Each cell gets its item once, here. DrawMonth and paintCells write to the items without
    // testing for null, so none may be removed later.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
            Grid->setItem(r, c, item);
        }
    // The filter sees keys before the table does, which lets GridKeyDown replace the table's
    // movement at the edges of a week or month.
    Grid->installEventFilter(this);
    outer->addWidget(Grid, 1);
    // The signal gives row then column, while GridSelectCell takes column then row.
    connect(Grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { GridSelectCell(col, row); });
    // The first press of the double click has already made the cell current, so m_current is up to
    // date when Confirm reads it.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, ui::guarded(this, [this](int, int) {
                traceFormPopupedit("GridDblClick", "POPEDIT407");
                Confirm();
            }));

    PnDif = panel(this, 24);
    PnDif->setToolTip(QStringLiteral("Diferença para o Dia de Hoje"));
    auto *dif = new QHBoxLayout(PnDif);
    dif->setContentsMargins(0, 0, 0, 0);
    SpeedButton3 = new QToolButton(PnDif);
    SpeedButton3->setText(QStringLiteral("VOLTAR"));
    SpeedButton3->setToolTip(QStringLiteral("Voltar dias, meses ou anos"));
    SpeedButton4 = new QToolButton(PnDif);
    SpeedButton4->setText(QStringLiteral("AVANÇAR"));
    SpeedButton4->setToolTip(QStringLiteral("Incrementar dias, meses ou anos à data"));
    for (QToolButton *b : {SpeedButton3, SpeedButton4}) {
        b->setAutoRaise(true);
        b->setFixedWidth(72);
        b->setFocusPolicy(Qt::NoFocus);
    }
    dif->addWidget(SpeedButton3);
    dif->addStretch();
    dif->addWidget(SpeedButton4);
    PnData = panel(this, 22);
    outer->addWidget(PnDif);
    outer->addWidget(PnData);

    PopMais = new QMenu(this);
    PopMenos = new QMenu(this);
    auto addJumps = [this](QMenu *menu, const auto &jumps) {
        for (const Jump &j : jumps) {
            // The action reads m_current when it is chosen, not when the menu is built, so
            // repeated jumps add up. The time of day is kept.
            menu->addAction(QString::fromUtf8(j.caption), this, [this, j] {
                traceFormPopupedit(j.handler, j.code);
                QDate d = m_current.date();
                d = j.months ? rtl::IncMonth(d, j.months) : d.addDays(j.days);
                DrawMonth(QDateTime(d, m_current.time()));
            });
        }
    };
    addJumps(PopMais, kForward);
    // Unlike the jumps, the entries for the start and end of a month or year also replace the
    // time: 23:59:59.999 at an end, 00:00 at a start. Confirm hands that time to the edit with the
    // date.
    PopMais->addAction(QStringLiteral("Fim deste mês"), this, [this] {
        traceFormPopupedit("Fimdestems1Click", "POPEDIT393");
        DrawMonth(endOfMonth(m_current));
    });
    PopMais->addAction(QStringLiteral("Fim deste ano"), this, [this] {
        traceFormPopupedit("Fimdesteano1Click", "POPEDIT387");
        DrawMonth(QDateTime(QDate(m_current.date().year(), 12, 31), QTime(23, 59, 59, 999)));
    });
    PopMais->addSeparator();
    // No handler is attached: choosing the entry only closes the menu.
    PopMais->addAction(QStringLiteral("Cancelar"));
    addJumps(PopMenos, kBack);
    PopMenos->addAction(QStringLiteral("Início deste mês"), this, [this] {
        traceFormPopupedit("Inciodestems1Click", "POPEDIT217");
        DrawMonth(QDateTime(rtl::StartOfTheMonth(m_current.date()), QTime(0, 0)));
    });
    PopMenos->addAction(QStringLiteral("Início deste ano"), this, [this] {
        traceFormPopupedit("Inciodesteano1Click", "POPEDIT211");
        DrawMonth(QDateTime(QDate(m_current.date().year(), 1, 1), QTime(0, 0)));
    });
    PopMenos->addSeparator();
    PopMenos->addAction(QStringLiteral("Cancelar"));

    connect(BtnMes1, &QToolButton::clicked, this, ui::guarded(this, [this] {
                traceFormPopupedit("BtnMes1Click", "POPEDIT289");
                DrawMonth(QDateTime(rtl::IncMonth(m_current.date(), -1), m_current.time()));
            }));
    connect(BtnMes2, &QToolButton::clicked, this, ui::guarded(this, [this] {
                traceFormPopupedit("BtnMes2Click", "POPEDIT295");
                DrawMonth(QDateTime(rtl::IncMonth(m_current.date(), 1), m_current.time()));
            }));
    connect(SpeedButton3, &QToolButton::clicked, this, ui::guarded(this, [this] {
                traceFormPopupedit("SpeedButton3Click", "POPEDIT301");
                PopMenos->popup(SpeedButton3->mapToGlobal(QPoint(0, 0)));
            }));
    connect(SpeedButton4, &QToolButton::clicked, this, ui::guarded(this, [this] {
                traceFormPopupedit("SpeedButton4Click", "POPEDIT308");
                PopMais->popup(SpeedButton4->mapToGlobal(QPoint(0, 0)));
            }));
}

// Day names, colours and starting date are read at showing time, not in the constructor, because
// the edit and its theme are not known until then. All is drawn before the base class handles the
// event.
void TFrmPopupEdit::showEvent(QShowEvent *event)
{
    traceFormPopupedit("FormShow", "POPEDIT419");
    const rtl::TFormatSettings &fs = rtl::FormatSettings();
    // The names are taken in index order and must match the columns of DrawMonth, which come from
    // DayOfWeek - 1; the first name is therefore that of day number 1.
    for (int i = 0; i < 7; ++i)
        LblD[i]->setText(fs.ShortDayNames[static_cast<size_t>(i)]);
    // Lives only during this call; just its colours are copied into the palettes, so no widget
    // keeps a pointer to it.
    TVXTheme fallback;
    TVXTheme *theme = m_edit && m_edit->Theme() ? m_edit->Theme() : &fallback;
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(PnMes), LblD[0]->parentWidget(),
                       static_cast<QWidget *>(PnData), static_cast<QWidget *>(PnDif)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, theme->ObjSelColor());
        p.setColor(QPalette::WindowText, theme->ObjSelFontColor());
        p.setColor(QPalette::ButtonText, theme->ObjSelFontColor());
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
    // An edit without a value starts at today, 00:00, and Enter pressed at once writes that to the
    // edit.
    if (m_edit && m_edit->HasValue())
        DrawMonth(m_edit->GetValueDate());
    else
        DrawMonth(QDateTime(rtl::Date(), QTime(0, 0)));
    QWidget::showEvent(event);
    Grid->setFocus();
}

// Turns a cell back into a date from its text plus the year and month of m_current, so it is right
// only while the grid shows that month. A cell without a day, or a position outside the grid,
// gives an invalid date.
QDate TFrmPopupEdit::dayAt(int col, int row) const
{
    const QTableWidgetItem *item = Grid->item(row, col);
    if (!item || item->text().isEmpty())
        return QDate();
    return QDate(m_current.date().year(), m_current.date().month(), item->text().toInt());
}

// The one place that sets m_current. The order matters: the texts and m_current come first, then
// the selection, and the colours last, since paintCells reads all three.
void TFrmPopupEdit::DrawMonth(const QDateTime &date)
{
    traceFormPopupedit("DrawMonth", "POPEDIT126");
    const QDate d = date.date();
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c)
            Grid->item(r, c)->setText(QString());
    m_current = date;
    int row = 0;
    int selCol = 0, selRow = 0;
    for (int day = 1; day <= d.daysInMonth(); ++day) {
        const QDate dd(d.year(), d.month(), day);
        // DayOfWeek counts from 1, the columns from 0. If day 1 falls in column 6, it stands alone
        // in row 0, day 2 opens row 1, and day 31 ends in row 5, column 1.
        const int col = rtl::DayOfWeek(dd) - 1;
        Grid->item(row, col)->setText(QString::number(day));
        if (day == d.day()) {
            selCol = col;
            selRow = row;
        }
        if (col == 6)
            ++row;
    }
    SelectCell(selCol, selRow);
    const QDate first(d.year(), d.month(), 1);
    PnMes->setText(rtl::AnsiUpperCase(rtl::FormatDateTime(QStringLiteral("MMMMMM/YYYY"), first)));
    const rtl::TFormatSettings &fs = rtl::FormatSettings();
    // Both are indexes from 0 for months numbered from 1, wrapping at the year's ends: January
    // gives (1 + 10) % 12 = 11, December, and December gives 12 % 12 = 0, January.
    const int prev = (d.month() + 10) % 12;
    const int next = d.month() % 12;
    BtnMes1->setText(QStringLiteral("<< ") + rtl::AnsiUpperCase(fs.ShortMonthNames[static_cast<size_t>(prev)]));
    BtnMes2->setText(rtl::AnsiUpperCase(fs.ShortMonthNames[static_cast<size_t>(next)]) + QStringLiteral(" >>"));
    // The whole days of the difference, its fraction cut toward zero: the end
    // of a past day (23:59:59.999) lies less than a whole day nearer.
    constexpr qint64 kDayMs = 86400000;
    // Two days ago at 00:00 shows -2, but at 23:59:59.999 the sum is -86400001 ms, which the
    // division cuts to -1.
    const qint64 diff = (rtl::Date().daysTo(d) * kDayMs + date.time().msecsSinceStartOfDay()) / kDayMs;
    PnDif->setText(QString::number(diff) + QStringLiteral(" dia(s)"));
    paintCells();
}

// setCurrentCell fires currentCellChanged at once. The flag makes GridSelectCell ignore it;
// otherwise DrawMonth would be called again from within itself.
void TFrmPopupEdit::SelectCell(int col, int row)
{
    traceFormPopupedit("SelectCell", "POPEDIT175");
    m_selecting = true;
    Grid->setCurrentCell(row, col);
    m_selecting = false;
}

// The colours are stored in the items, not worked out when the table paints, so this must run
// after each change of day, month or selection.
void TFrmPopupEdit::paintCells()
{
    traceFormPopupedit("GridDrawCell", "POPEDIT461");
    TVXTheme *theme = m_edit ? m_edit->Theme() : nullptr;
    const QColor selBack = theme ? theme->ObjSelColor() : QColor(Qt::black);
    const QColor selFont = theme ? theme->ObjSelFontColor() : QColor(Qt::white);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c) {
            QTableWidgetItem *item = Grid->item(r, c);
            const bool selected = r == Grid->currentRow() && c == Grid->currentColumn();
            // With a theme, columns 0, 2, 4 and 6 take its line colour and the others are white;
            // without one all are white. The tests that follow override this in order: selected
            // first, then the grey of a cell without a day.
            QColor back = !theme || c % 2 == 1 ? QColor(Qt::white) : theme->ObjLineColor1();
            QColor font = Qt::black;
            if (selected) {
                back = selBack;
                font = selFont;
            }
            if (item->text().isEmpty())
                back = QColor(0xF2, 0xF2, 0xF2);
            QString name;
            const QDate day = dayAt(c, r);
            // The validity test keeps cells without a day out of the holiday lookup. A holiday is
            // red, except when selected, where the selection's font colour wins.
            if (day.isValid() && IsFeriado(day, name))
                font = selected ? selFont : QColor(Qt::red);
            item->setBackground(back);
            item->setForeground(font);
        }
    QString holiday;
    QString text = rtl::FormatDateTime(QStringLiteral("DD/MM/YYYY"), m_current.date());
    if (IsFeriado(m_current.date(), holiday))
        text += QLatin1Char(' ') + holiday;
    PnData->setText(text);
}

// Runs when the user moves the current cell by mouse or by a key left to the table. The new day
// keeps the time already in m_current.
void TFrmPopupEdit::GridSelectCell(int col, int row)
{
    if (m_selecting)
        return;
    traceFormPopupedit("GridSelectCell", "POPEDIT202");
    const QDate d = dayAt(col, row);
    if (!d.isValid()) {
        // A cell without a day cannot be selected: back to the current day.
        DrawMonth(m_current);
        return;
    }
    DrawMonth(QDateTime(d, m_current.time()));
}

// Handles only the steps the table cannot make: Left from day 1 or the first column, and Right
// from the last day or the last column. There it moves by one calendar day, so Right on 31
// December opens January of the next year. The result true stops the table from moving as well;
// after false the table moves and GridSelectCell follows.
bool TFrmPopupEdit::GridKeyDown(int key)
{
    traceFormPopupedit("GridKeyDown", "POPEDIT526");
    if (key != Qt::Key_Left && key != Qt::Key_Right)
        return false;
    const QDate d = m_current.date();
    const int col = Grid->currentColumn();
    if (key == Qt::Key_Left && (d.day() == 1 || col == 0)) {
        DrawMonth(QDateTime(d.addDays(-1), m_current.time()));
        return true;
    }
    if (key == Qt::Key_Right && (d.day() == d.daysInMonth() || col == 6)) {
        DrawMonth(QDateTime(d.addDays(1), m_current.time()));
        return true;
    }
    return false;
}

bool TFrmPopupEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Sent straight to the form's own handler and withheld from the table.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter || ke->key() == Qt::Key_Escape) {
            keyPressEvent(ke);
            return true;
        }
        if (GridKeyDown(ke->key()))
            return true;
    }
    if (watched == Grid && event->type() == QEvent::FocusOut) {
        auto *fe = static_cast<QFocusEvent *>(event);
        // Only leaving by Tab or Shift+Tab closes the calendar. Focus lost for another reason,
        // such as one of the jump menus opening, must leave it open.
        if (fe->reason() == Qt::TabFocusReason || fe->reason() == Qt::BacktabFocusReason) {
            traceFormPopupedit("GridExit", "POPEDIT381");
            close();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmPopupEdit::keyPressEvent(QKeyEvent *event)
{
    traceFormPopupedit("FormKeyDown", "POPEDIT187");
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Confirm();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmPopupEdit::Confirm()
{
    if (m_edit) {
        // The value goes first, because FormatValue builds the text from it.
        m_edit->setValue(m_current);
        m_edit->setText(m_edit->FormatValue());
    }
    close();
}

// A popup also receives presses outside its area. They are only traced here; the base class is
// what closes the popup.
void TFrmPopupEdit::mousePressEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint()))
        traceFormPopupedit("FormDeactivate", "POPEDIT450");
    QWidget::mousePressEvent(event);
}

// Each way of closing passes here, so the focus returns to the edit whether or not a day was
// confirmed.
void TFrmPopupEdit::closeEvent(QCloseEvent *event)
{
    traceFormPopupedit("FormClose", "POPEDIT400");
    if (m_edit)
        m_edit->setFocus();
    QWidget::closeEvent(event);
}
