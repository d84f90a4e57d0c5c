/*
 * A table view over a dataset, with its own column list, themed cell painting and a row hint. The
 * grid observes the dataset: dataSetEvent refreshes columns, rows and the current row, while
 * currentChanged carries the user's row choice back, and m_followingDataSet keeps the two from
 * answering each other. The column list is the authority on order and width, and applyColumns
 * copies it to the header with m_applying set so that the header's signals are not taken for user
 * actions. Cell text is read by placing a TVXActiveRecord on the row; when that fails, the text
 * last remembered in the model is shown.
 */
#include "vx_dbgrid.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/rtl.h"
#include "vx_dbgrid_p.h"
#include "vx_graphics_p.h"
#include "vx_theme.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace {

// Room the column sizing leaves for the vertical scroll bar.
constexpr int kVertBarRoom = 22;
// The row hint shows this many columns at most, titles padded to this width,
// and breaks its lines near every kHintWrap characters.
constexpr int kHintColumns = 21;
// Shorter titles are filled up to this width; longer ones are not cut, so their separator simply
// falls further right.
constexpr int kHintTitleWidth = 21;
constexpr int kHintWrap = 70;
// Rows whose shown texts are kept for painting while the dataset cannot move.
constexpr int kShownRowsKept = 2048;

TVXHorzAlign horzAlign(TAlignment a)
{
    switch (a) {
    case taRightJustify:
        return haRight;
    case taCenter:
        return haCenter;
    case taLeftJustify:
        break;
    }
    return haLeft;
}

// Characters a column of the field shows by default.
int displayWidth(const vxdb::Field &f)
{
    // The result is in characters, not pixels; AddColumn multiplies it by the width of a zero. A
    // text field with no size still gets one character.
    switch (f.DataType()) {
    case vxdb::FieldType::String:
    case vxdb::FieldType::FixedChar:
        return std::max(1, f.Size());
    case vxdb::FieldType::SmallInt:
        return 6;
    case vxdb::FieldType::Integer:
        return 11;
    case vxdb::FieldType::LargeInt:
        return 15;
    case vxdb::FieldType::DateTime:
        return 18;
    case vxdb::FieldType::Boolean:
        return 5;
    default:
        return 10;
    }
}

TAlignment defaultAlignment(const vxdb::Field &f)
{
    // Used only when AddColumn finds the field; a column added while the dataset is closed keeps
    // the alignment it was built with.
    switch (f.DataType()) {
    case vxdb::FieldType::SmallInt:
    case vxdb::FieldType::Integer:
    case vxdb::FieldType::LargeInt:
    case vxdb::FieldType::Float:
    case vxdb::FieldType::BCD:
        return taRightJustify;
    case vxdb::FieldType::Boolean:
        return taCenter;
    default:
        return taLeftJustify;
    }
}

// A carriage return (a line break here) before the last space at or before
// every kHintWrap-th character of the line.
QString wrapHintLine(QString line)
{
    // The break goes in front of the space, which moves one place right, and lastBreak records
    // that new place. With a single space at 60, the step at 70 breaks there and stores 61; the
    // step at 140 finds the same space at 61, which is not greater, so no second break is made.
    // Text without spaces stays whole.
    qsizetype lastBreak = -1;
    for (qsizetype k = kHintWrap; k < line.size(); k += kHintWrap) {
        const qsizetype space = line.lastIndexOf(QLatin1Char(' '), k - 1);
        if (space > lastBreak) {
            line.insert(space, QLatin1Char('\n'));
            lastBreak = space + 1;
        }
    }
    return line;
}

} // namespace

// ---- column formats -----------------------------------------------------------

QString TColumnFormat::DisplayName() const
{
    return DataField.isEmpty() ? QStringLiteral("ColumnFormat %1").arg(m_index) : DataField;
}

TColumnFormat &TColumnFormats::Add()
{
    // Returned through Items, so the new entry already has its grid and index set. Entries are
    // held by pointer, so a reference to one survives later additions.
    m_items.push_back(std::make_unique<TColumnFormat>());
    return Items(Count() - 1);
}

TColumnFormat &TColumnFormats::Items(int index)
{
    // Grid and index are stamped on each access instead of being kept up to date, so the positions
    // that shift after a Delete are right again once the entry is fetched. An index out of range
    // throws, from at().
    TColumnFormat &item = *m_items.at(static_cast<size_t>(index));
    item.m_grid = m_grid;
    item.m_index = index;
    return item;
}

void TColumnFormats::Delete(int index)
{
    // The index must be within 0 to Count() - 1, as erase does not check it. References to the
    // deleted entry end here.
    m_items.erase(m_items.begin() + index);
}

// ---- columns ------------------------------------------------------------------

void TVXColumn::setFieldName(const QString &name)
{
    // Another field changes what the whole column shows, so the model is reset; the title, width
    // and alignment already set are kept.
    m_fieldName = name;
    m_grid->columnsChanged();
}

void TVXColumn::setTitleCaption(const QString &caption)
{
    m_titleCaption = caption;
    m_grid->horizontalHeader()->viewport()->update();
}

void TVXColumn::setTitleAlignment(TAlignment value)
{
    m_titleAlignment = value;
    m_grid->horizontalHeader()->viewport()->update();
}

void TVXColumn::setAlignment(TAlignment value)
{
    m_alignment = value;
    m_grid->viewport()->update();
}

void TVXColumn::setWidth(int value)
{
    // The width excludes the line on the right, which applyColumns adds. With automatic sizing on,
    // the next paint scales this value along with the others.
    m_width = value;
    m_grid->applyColumns();
}

void TVXColumn::setVisible(bool value)
{
    m_visible = value;
    m_grid->applyColumns();
}

int TVXColumn::Index() const
{
    // The position is searched for by address and not stored, so it stays right when the list is
    // rearranged; -1 means the column is not in the list.
    for (int i = 0; i < m_grid->ColumnCount(); ++i)
        if (&m_grid->Columns(i) == this)
            return i;
    return -1;
}

void TVXColumn::setIndex(int position)
{
    auto &list = m_grid->m_columns;
    // Position is the final place, counted after the column has been taken out: moving B to 3 in A
    // B C D leaves A C D, then gives A C D B. Positions outside the list are ignored.
    const int from = Index();
    if (from < 0 || position == from || position < 0 || position >= static_cast<int>(list.size()))
        return;
    auto item = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + position, std::move(item));
    m_grid->columnsChanged();
}

vxdb::Field *TVXColumn::Field() const
{
    // Looked up anew on each call, so no field pointer is held across a closing or reopening of
    // the dataset. Callers must expect null for a closed dataset or a blank name.
    const vxdb::DataSet *ds = m_grid->DataSet();
    if (!ds || !ds->Active() || m_fieldName.trimmed().isEmpty())
        return nullptr;
    return ds->FindField(m_fieldName);
}

// ---- the grid -------------------------------------------------------------------

TVXDbGrid::TVXDbGrid(QWidget *owner) : QTableView(owner), m_columnFormats(this), m_artistic(this)
{
    setFrameShape(QFrame::NoFrame);
    m_model = new TVXDbGridModel(this);
    setHorizontalHeader(new TVXDbGridHeader(this));
    setModel(m_model);
    setItemDelegate(new TVXDbGridDelegate(this));
    verticalHeader()->hide();
    // The cells draw their own lines over the one-pixel gaps the view leaves.
    setShowGrid(true);
    // The grid stays on for the pixel it reserves between cells, but with no pen, since PaintCell
    // draws the borders in the theme's color.
    setGridStyle(Qt::NoPen);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QHeaderView *titles = horizontalHeader();
    titles->setSectionsMovable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setMinimumSectionSize(1);
    titles->setStretchLastSection(false);
    connect(titles, &QHeaderView::sectionMoved, this, &TVXDbGrid::onSectionMoved);
    connect(titles, &QHeaderView::sectionResized, this, &TVXDbGrid::onSectionResized);
    updateRowHeights();
    buildMenu();
}

TVXDbGrid::~TVXDbGrid()
{
    // The observer's callback captures this grid, so it must be withdrawn before the grid is gone.
    if (m_dataSet)
        m_dataSet->removeObserver(m_observer);
}

void TVXDbGrid::setDataSet(vxdb::DataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->removeObserver(m_observer);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_observer = m_dataSet->addObserver(
            [this](vxdb::DataEvent e, vxdb::Field *) { dataSetEvent(static_cast<int>(e)); });
    // Run for a null dataset too, so that the model's rows are reset; the existing columns stay,
    // because buildDefaultColumns returns early without a dataset.
    dataSetEvent(static_cast<int>(vxdb::DataEvent::DataSetChanged));
}

TVXColumn &TVXDbGrid::Columns(int index) const
{
    return *m_columns.at(static_cast<size_t>(index));
}

TVXColumn &TVXDbGrid::AddColumn(const QString &fieldName, const QString &title, int width)
{
    // The field's defaults are taken first and then overridden by the given title and width.
    TVXColumn &column = AddColumn(fieldName);
    column.setTitleCaption(title);
    column.setWidth(width);
    return column;
}

TVXColumn &TVXDbGrid::AddColumn(const QString &fieldName)
{
    // The first column added by hand replaces the ones built from the dataset, and from then on
    // buildDefaultColumns leaves the list alone.
    if (m_defaultColumns) {
        m_columns.clear();
        m_defaultColumns = false;
    }
    auto column = std::unique_ptr<TVXColumn>(new TVXColumn(this));
    column->m_fieldName = fieldName;
    column->m_titleCaption = fieldName;
    // With the field at hand, the column is wide enough for both its data and its title. An
    // Integer field with zeros 8 pixels wide needs 11 * 8 = 88; against a title of 60 pixels the
    // width becomes 88 + 4 = 92. Without the field, the name serves as title and the width stays
    // at its initial value.
    if (const vxdb::Field *f = column->Field()) {
        column->m_titleCaption = f->DisplayLabel();
        column->m_alignment = defaultAlignment(*f);
        const QFontMetrics fm(font());
        column->m_width = std::max(displayWidth(*f) * fm.horizontalAdvance(QLatin1Char('0')),
                                   fm.horizontalAdvance(column->m_titleCaption)) +
                          4;
    }
    m_columns.push_back(std::move(column));
    columnsChanged();
    return *m_columns.back();
}

void TVXDbGrid::ClearColumns()
{
    m_columns.clear();
    // Set before the build, which does nothing while the flag is off. If the dataset is closed,
    // the grid stays without columns until it reports a change.
    m_defaultColumns = true;
    buildDefaultColumns();
    columnsChanged();
}

void TVXDbGrid::buildDefaultColumns()
{
    if (!m_defaultColumns || !m_dataSet || !m_dataSet->Active())
        return;
    QStringList names;
    for (int i = 0; i < m_dataSet->FieldCount(); ++i)
        if (m_dataSet->Fields(i).Visible())
            names << m_dataSet->Fields(i).FieldName();
    QStringList current;
    for (const auto &c : m_columns)
        current << c->FieldName();
    if (names == current)
        return; // the same query again: the columns keep their arrangement
    m_columns.clear();
    for (const QString &name : names)
        AddColumn(name);
    // The first AddColumn above turned the flag off, which let the following ones append instead
    // of clearing the list. It is turned on again so that the next query can rebuild the columns.
    m_defaultColumns = true;
}

void TVXDbGrid::columnsChanged()
{
    // The order matters: the header must have its sections before widths are applied, and the
    // current row is set last because the reset drops the current index.
    m_model->resetColumns();
    applyColumns();
    syncCurrentRow();
}

void TVXDbGrid::applyColumns()
{
    // The earlier value is put back at the end instead of false, so a call made while the flag is
    // already set does not clear it too soon.
    const bool was = std::exchange(m_applying, true);
    QHeaderView *titles = horizontalHeader();
    for (int i = 0; i < ColumnCount() && i < titles->count(); ++i) {
        const TVXColumn &c = Columns(i);
        titles->setSectionHidden(i, !c.Visible());
        if (c.Visible())
            titles->resizeSection(i, std::max(c.Width(), 0) + 1); // the line on the right
    }
    m_applying = was;
    updateTitleHeight();
}

void TVXDbGrid::onSectionMoved(int, int oldVisual, int newVisual)
{
    if (m_applying)
        return;
    // The column list keeps the order; the header shows it as it is.
    m_applying = true;
    // The move is undone in the header and made in the list instead, so the header's visual and
    // logical positions stay equal and Columns(oldVisual) is the dragged column. Dragging 0 to 2
    // moves section 2 back to 0, then calls setIndex(2). Without the flag, the move back would
    // enter this slot again.
    horizontalHeader()->moveSection(newVisual, oldVisual);
    m_applying = false;
    Columns(oldVisual).setIndex(newVisual);
}

void TVXDbGrid::onSectionResized(int logical, int, int newSize)
{
    // Hiding a section reports size 0; ignoring it keeps the column's width for when it is shown
    // again.
    if (m_applying || newSize <= 0 || logical >= ColumnCount())
        return;
    // The pixel applyColumns adds for the line is taken off again: a section dragged to 81 stores
    // 80.
    Columns(logical).m_width = newSize - 1;
}

int TVXDbGrid::gridColumnOf(int column) const
{
    // Grid columns count the visible ones only. With the middle one of three hidden, column 2 is
    // grid column 1.
    int n = 0;
    for (int i = 0; i < column && i < ColumnCount(); ++i)
        if (Columns(i).Visible())
            ++n;
    return n;
}

int TVXDbGrid::columnOfGridColumn(int gridCol) const
{
    // The count goes down only on visible columns, because the test stops at a hidden one. With
    // the middle one of three hidden, grid column 1 drops to 0 at column 0, skips column 1 and
    // matches column 2. A number past the visible columns gives -1.
    for (int i = 0; i < ColumnCount(); ++i)
        if (Columns(i).Visible() && gridCol-- == 0)
            return i;
    return -1;
}

void TVXDbGrid::setTheme(TVXTheme *theme)
{
    m_theme = theme;
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

TVXTheme &TVXDbGrid::currentTheme()
{
    // Without a theme set, the grid makes one of its own on first use and keeps it, so setTheme
    // with null later falls back to that same one.
    if (!m_theme) {
        if (!m_ownTheme)
            m_ownTheme = new TVXTheme(this);
        m_theme = m_ownTheme;
    }
    return *m_theme;
}

void TVXDbGrid::setAutoColumnSize(bool value)
{
    m_autoColumnSize = value;
    // Fitted columns fill the width, so the horizontal bar is switched off while automatic sizing
    // is on.
    setHorizontalScrollBarPolicy(value ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    viewport()->update();
}

void TVXDbGrid::setNoVertBar(bool value)
{
    m_noVertBar = value;
    setVerticalScrollBarPolicy(value ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    viewport()->update();
}

QColor TVXDbGrid::Color() const
{
    return palette().color(QPalette::Base);
}

void TVXDbGrid::updateRowHeights()
{
    // The text height plus three pixels and the row line.
    const int h = QFontMetrics(font()).height() + 4;
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(h);
    updateTitleHeight();
}

// The title row: one line, as tall as a data row.
void TVXDbGrid::updateTitleHeight()
{
    // Reached from applyColumns, and so from paints with automatic sizing; the test avoids setting
    // the same fixed height over and over.
    const int row = verticalHeader()->defaultSectionSize();
    if (horizontalHeader()->height() != row || horizontalHeader()->minimumHeight() != row)
        horizontalHeader()->setFixedHeight(row);
}

void TVXDbGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateRowHeights();
}

// ---- text of the cells ---------------------------------------------------------

int TVXDbGrid::IndexOfColumnFormat(const vxdb::Field &field) const
{
    // The cast is needed because Items stamps the entry it returns. Names are compared with case,
    // and the first match wins.
    auto &formats = const_cast<TColumnFormats &>(m_columnFormats);
    for (int i = 0; i < formats.Count(); ++i)
        if (formats.Items(i).DataField == field.FieldName())
            return i;
    return -1;
}

QString TVXDbGrid::GetCellText(const vxdb::Field &field) const
{
    QString result;
    // Plain dates next to today are shown as words: a field dated tomorrow is 1 day ahead and
    // gives AMANHÃ. Date and time fields do not take this path. The word is only a candidate,
    // since a matching code below replaces it.
    if (field.DataType() == vxdb::FieldType::Date && !field.IsNull()) {
        const qint64 days = rtl::Date().daysTo(field.AsDate());
        if (days == 0)
            result = QStringLiteral("HOJE");
        else if (days == 1)
            result = QStringLiteral("AMANHÃ");
        else if (days == -1)
            result = QStringLiteral("ONTEM");
    }
    const int i = IndexOfColumnFormat(field);
    if (i >= 0) {
        try {
            auto &format = const_cast<TColumnFormats &>(m_columnFormats).Items(i);
            // The list's own comparison: without case.
            const QString value = field.AsString();
            const QStringList &codes = format.ValuesData();
            // ValuesData and ValuesDisplay are paired by position. With codes S;N and displays
            // Sim;Não, a value of n matches position 1 and shows Não. A code with no display at
            // its position ends the search, and the day word or the usual text is used.
            for (qsizetype k = 0; k < codes.size(); ++k)
                if (codes[k].compare(value, Qt::CaseInsensitive) == 0) {
                    if (k < format.ValuesDisplay().size())
                        return format.ValuesDisplay().at(k);
                    break;
                }
        } catch (...) {
            // A value that cannot be read as text keeps the usual text.
        }
    }
    if (result.isEmpty())
        result = field.DataType() == vxdb::FieldType::Memo ? field.AsString() : FieldDisplayText(field);
    return result;
}

QString TVXDbGrid::cellTextAt(int row, int column)
{
    if (column < 0 || column >= ColumnCount())
        return QString();
    // The row counts from 0 here, while painting counts from 1 because its row 0 is the title.
    TVXActiveRecord record(m_dataSet, row);
    const vxdb::Field *field = Columns(column).Field();
    if (!record.ok() || !field)
        return m_model->shown.value(row).value(column);
    const QString text = GetCellText(*field);
    // The store is emptied as a whole once it exceeds the limit; rows are remembered again as they
    // are painted.
    if (m_model->shown.size() > kShownRowsKept)
        m_model->shown.clear();
    QStringList &line = m_model->shown[row];
    // Columns are painted one at a time and in no fixed order, so the line is padded before the
    // text is put at its position.
    while (line.size() < ColumnCount())
        line.append(QString());
    line[column] = text;
    return text;
}

void TVXDbGrid::rememberRow(int row)
{
    TVXActiveRecord record(m_dataSet, row);
    if (!record.ok())
        return;
    if (m_model->shown.size() > kShownRowsKept)
        m_model->shown.clear();
    // Columns without a field get an empty entry, so that positions in the line still match column
    // indexes.
    QStringList line;
    for (int i = 0; i < ColumnCount(); ++i) {
        const vxdb::Field *field = Columns(i).Field();
        line << (field ? GetCellText(*field) : QString());
    }
    m_model->shown[row] = line;
}

// ---- painting --------------------------------------------------------------------

void TVXDbGrid::DrawCell(QPainter &canvas, const QRect &cellRect, int row, int gridCol, bool title,
                         bool selected, bool focused)
{
    if (ColumnCount() == 0)
        return;
    // Grown by a pixel on every side so that neighbours share their lines; the
    // first column keeps its left edge.
    QRect r = cellRect.adjusted(-1, -1, 1, 1);
    if (gridCol == 0)
        r.setLeft(cellRect.left());

    TVXTheme &theme = currentTheme();
    QColor back, text;
    if (title) {
        const int column = columnOfGridColumn(gridCol);
        back = column >= 0 && column == m_hotTitle ? theme.ObjBorderColor() : theme.ObjSelColor();
        text = theme.ObjSelFontColor();
    } else if (selected || focused) {
        back = theme.ObjSelColor();
        text = theme.ObjSelFontColor();
    } else {
        // Row 1 is the first record, so the first, third and fifth records take the second pair of
        // colors. A contrast font color, when the theme uses one, replaces both font colors.
        const bool odd = row % 2 == 1;
        back = odd ? theme.ObjLineColor2() : theme.ObjLineColor1();
        text = odd ? theme.ObjLineFontColor2() : theme.ObjLineFontColor1();
        if (theme.UseContrastFont())
            text = theme.ObjFontContrastColor();
    }
    QColor border = theme.ObjBorderColor();
    TFont cellFont(title ? horizontalHeader()->font() : font(), text);
    TGridDrawState state;
    if (title)
        state |= gdFixed;
    if (selected)
        state |= gdSelected;
    if (focused)
        state |= gdFocused;

    // PaintCell has no painter parameter and draws on m_canvas, which is therefore set for the
    // length of the call and then put back.
    QPainter *previous = std::exchange(m_canvas, &canvas);
    PaintCell(state, back, true, r, gridCol, row, cellFont, border);
    m_canvas = previous;
}

void TVXDbGrid::PaintCell(TGridDrawState AState, QColor &AColorBack, bool Fire, const QRect &ARect, int ACol,
                          int ARow, TFont &AFont, QColor &AColorBorder)
{
    // PaintCell can draw only while m_canvas is set, which DrawCell does around its call.
    if (ColumnCount() == 0 || !m_canvas)
        return;
    const int column = columnOfGridColumn(ACol);
    if (column < 0)
        return;
    const TVXColumn &c = Columns(column);
    const bool title = ARow == 0;
    QString text;
    TAlignment alignment;
    // The row is read while the cell is painted and the event raised.
    std::optional<TVXActiveRecord> record;
    if (title) {
        text = c.TitleCaption();
        AFont.Color = currentTheme().ObjSelFontColor();
        alignment = c.TitleAlignment();
    } else {
        // Held in a variable of the whole method, so the dataset is still on this row when
        // OnDrawCellEx runs at the end and the handler can read the record's other fields.
        record.emplace(m_dataSet, ARow - 1);
        if (c.Field())
            text = cellTextAt(ARow - 1, column);
        alignment = c.Alignment();
    }

    QPainter &canvas = *m_canvas;
    canvas.save();
    QRect box = ARect;
    if (title)
        box.setTop(box.top() + 1);
    canvas.setPen(QPen(AColorBorder, 1));
    canvas.setBrush(AColorBack);
    // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle given, so
    // it is reduced by one to stay within the box.
    canvas.drawRect(box.adjusted(0, 0, -1, -1));
    canvas.setFont(AFont);
    canvas.setPen(AFont.Color);
    DrawTextAligned(canvas, box, horzAlign(alignment), vaCenter, 1, text);
    canvas.restore();

    // A row that cannot be read now (the dataset is being edited or its
    // controls are disabled) shows what it showed before, without the event.
    if (Fire && OnDrawCellEx && !m_defaultDrawing && !title && record && record->ok())
        OnDrawCellEx(AState, AColorBack, AColorBorder, AFont, ARow, ACol, ARect);
}

void TVXDbGrid::AutoSizeColumns(bool Restore)
{
    if (!m_autoColumnSize || ColumnCount() == 0)
        return;
    const bool was = std::exchange(m_applying, true);
    // The first run only notes the widths as they were set; later runs with Restore start from
    // those again, which avoids the drift of scaling widths that were already rounded.
    if (InitialWidths.isEmpty()) {
        for (const auto &c : m_columns)
            InitialWidths += QString::number(c->Width()) + QLatin1Char(';');
    } else if (Restore) {
        const QStringList numbers = InitialWidths.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (int i = 0; i < ColumnCount() && i < numbers.size(); ++i) {
            bool ok = false;
            const int w = numbers[i].trimmed().toInt(&ok);
            if (ok)
                Columns(i).m_width = w;
        }
    }
    int sum = 0, shown = 0;
    for (const auto &c : m_columns)
        if (c->Visible()) {
            sum += c->Width();
            ++shown;
        }
    // The room left for data: the grid's width less the scroll bar and one line per visible
    // column. At 225 pixels with the bar and three columns, 225 - 22 - 3 = 200.
    const int target = width() - (m_noVertBar ? 0 : kVertBarRoom) - shown;
    // Widths are scaled in proportion. Three columns of 100 with a target of 200 each become 67,
    // which makes 201. A sum of 0 is left alone, as it would be the divisor.
    if (sum != target && sum != 0) {
        for (auto &c : m_columns)
            c->m_width = vxgraphics::roundHalfEven(qint64(c->m_width) * target, sum);
        // Rounding leaves a few pixels over or short: one pixel per column in turn.
        sum = 0;
        for (const auto &c : m_columns)
            if (c->Visible())
                sum += c->Width();
        // In that example one pixel is taken from the first column, giving 66, 67, 67. Hidden
        // columns are adjusted in their turn but not counted; at least one visible column is
        // needed for the sum to reach the target, hence the test on shown.
        for (int f = 0; sum != target && shown > 0; f = (f + 1) % ColumnCount()) {
            TVXColumn &c = Columns(f);
            c.m_width += sum < target ? 1 : -1;
            if (c.Visible())
                sum += sum < target ? 1 : -1;
        }
    }
    m_applying = was;
    applyColumns();
}

void TVXDbGrid::paintEvent(QPaintEvent *event)
{
    // Sizing the columns and showing the headers happen inside the paint and may ask for another
    // one; a nested call is dropped.
    if (m_painting)
        return;
    m_painting = true;
    if (m_theme) {
        m_artistic.NormalColors() = m_theme->NormalColors();
        m_artistic.HotColors() = m_theme->HotColors();
        m_artistic.FocusColors() = m_theme->FocusColors();
        m_artistic.DisableColors() = m_theme->DisableColors();
        m_artistic.setGradientShift(m_theme->GradientShift());
        m_artistic.setGradientRotation(m_theme->GradientRotation());
        m_artistic.setGradientType(m_theme->GradientType());
        m_artistic.setBorderWidth(m_theme->BorderWidth());
    } else {
        m_artistic = TVXArtistic(this);
        m_artistic.setBorderWidth(1);
    }
    verticalHeader()->setVisible(false);
    horizontalHeader()->setVisible(true);
    currentTheme();
    // Fitting at paint time lets the columns follow a changed grid width or column list without
    // further hooks. The current widths are scaled, not the initial ones.
    AutoSizeColumns(false);
    try {
        QTableView::paintEvent(event);
    } catch (...) {
        // A failed paint leaves the grid as it was.
    }
    m_painting = false;
}

void TVXDbGrid::scrollContentsBy(int dx, int dy)
{
    // The base class moves the pixels already drawn; the full update then redraws the cells, whose
    // borders overlap their neighbours by a pixel.
    QTableView::scrollContentsBy(dx, dy);
    if (dx != 0 || dy != 0)
        viewport()->update();
}

// ---- row hint -------------------------------------------------------------------

QString TVXDbGrid::rowHint(int row)
{
    // The first columns are listed by list position, so hidden ones appear and columns without a
    // field still use up a place. If the record cannot be read, the remembered texts stand in.
    TVXActiveRecord record(m_dataSet, row);
    QStringList lines;
    for (int i = 0; i < ColumnCount() && i < kHintColumns; ++i) {
        const TVXColumn &c = Columns(i);
        const vxdb::Field *field = c.Field();
        if (!field)
            continue;
        const QString text = record.ok() ? GetCellText(*field) : m_model->shown.value(row).value(i);
        lines << wrapHintLine(c.TitleCaption().leftJustified(kHintTitleWidth) + QStringLiteral(" : ") + text);
    }
    return lines.join(QLatin1Char('\n'));
}

void TVXDbGrid::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    if (ColumnCount() == 0)
        return;
    // The hint is prepared as the mouse moves and only shown by viewportEvent. Outside the rows it
    // is empty, which hides the tip.
    const QModelIndex index = indexAt(event->position().toPoint());
    const QString hint = index.isValid() ? rowHint(index.row()) : QString();
    if (hint != toolTip())
        setToolTip(hint);
}

bool TVXDbGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (toolTip().isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), toolTip(), viewport());
        // Reported as handled, so the view does not go on to ask the delegate or the model for a
        // tip of its own.
        return true;
    }
    return QTableView::viewportEvent(event);
}

void TVXDbGrid::contextMenuEvent(QContextMenuEvent *event)
{
    m_menu->popup(event->globalPos());
}

// ---- following the dataset -----------------------------------------------------

void TVXDbGrid::dataSetEvent(int event)
{
    // Reading a row for painting or for the hint moves the dataset for a moment; answering those
    // events would change the current row and ask for new paints.
    if (m_dataSet && TVXActiveRecord::moving(m_dataSet))
        return;
    switch (static_cast<vxdb::DataEvent>(event)) {
    case vxdb::DataEvent::DataSetChanged:
        // Columns come before rows and widths, and the current row comes last, since
        // syncCurrentRow gives up on a row the model does not have yet.
        buildDefaultColumns();
        m_model->resetRows();
        applyColumns();
        syncCurrentRow();
        break;
    case vxdb::DataEvent::Scrolled:
        // Moving on may have fetched more records, so the model grows first; otherwise the new row
        // could lie beyond its count and not be selected.
        m_model->growRows();
        syncCurrentRow();
        break;
    case vxdb::DataEvent::RecordChanged:
    case vxdb::DataEvent::StateChanged:
    case vxdb::DataEvent::FieldChanged:
        if (m_dataSet && m_dataSet->Active())
            m_model->rowChanged(m_dataSet->RecNo() - 1);
        viewport()->update();
        break;
    }
}

void TVXDbGrid::syncCurrentRow()
{
    if (!m_dataSet || !m_dataSet->Active() || m_dataSet->RecNo() < 1)
        return;
    // RecNo counts from 1 and model rows from 0, so record 1 is row 0.
    const int row = m_dataSet->RecNo() - 1;
    if (row >= m_model->rowCount())
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    int column = current.isValid() ? current.column() : columnOfGridColumn(0);
    // columnOfGridColumn gives -1 when no column is visible; 0 is used then.
    column = std::max(column, 0);
    // While this is set, currentChanged does not send the selection back to the dataset as a move
    // of the user's.
    const bool was = std::exchange(m_followingDataSet, true);
    const auto flags =
        QItemSelectionModel::ClearAndSelect |
        (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
    selectionModel()->setCurrentIndex(m_model->index(row, column), flags);
    m_followingDataSet = was;
}

void TVXDbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_followingDataSet || !current.isValid() || !m_dataSet || !m_dataSet->Active())
        return;
    // The dataset is moved only when it is elsewhere, so a change of column within the same row
    // leaves the record as it is.
    if (current.row() != m_dataSet->RecNo() - 1)
        m_dataSet->setRecNo(current.row() + 1);
}

QModelIndex TVXDbGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Ctrl+End goes to the dataset's last record, fetching what is left.
    if (cursorAction == MoveEnd && modifiers.testFlag(Qt::ControlModifier) && m_dataSet &&
        m_dataSet->Active()) {
        m_dataSet->Last();
        // The dataset's own event has selected the new row through syncCurrentRow, so the view is
        // given the index where it already stands.
        return currentIndex();
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}
