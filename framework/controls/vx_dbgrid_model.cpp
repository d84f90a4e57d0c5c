// The grid's model over the dataset, its title row and cell painter, the
// reading of one row and the display text of fields.
#include "platform/db/vxdb.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/rtl.h"
#include "vx_dbgrid_p.h"
#include "vx_fieldtext.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <algorithm>

namespace {

// Rows fetched at a time when the view reaches the last fetched row.
constexpr int kFetchBatch = 128;

// Datasets whose cursor a grid is moving just to read a row.
QSet<const vxdb::DataSet *> &movingDataSets()
{
    static QSet<const vxdb::DataSet *> set;
    return set;
}

// The rows the grid's viewport shows, the last one cut or not, at most a batch.
int rowsInSight(const TVXDbGrid &grid)
{
    const int rowHeight = std::max(1, grid.verticalHeader()->defaultSectionSize());
    return std::clamp(grid.viewport()->height() / rowHeight + 1, 1, kFetchBatch);
}

bool readable(const vxdb::DataSet *ds)
{
    return ds && ds->Active() && ds->State() == vxdb::DataSetState::Browse && !ds->ControlsDisabled();
}

Qt::Alignment qtAlignment(TAlignment a)
{
    switch (a) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignCenter;
    case taLeftJustify:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

QString numberText(const vxdb::Field &f)
{
    if (!f.DisplayFormat().isEmpty()) {
        if (f.DataType() == vxdb::FieldType::BCD && f.Scale() <= 4)
            return rtl::FormatCurr(f.DisplayFormat(), f.AsCurrency()); // exact, no binary error
        return rtl::FormatFloat(f.DisplayFormat(), f.AsFloat());
    }
    if (f.Currency())
        return rtl::CurrencyText(f.AsFloat());
    return f.AsString();
}

QString dateTimeText(const vxdb::Field &f)
{
    const QString &fmt = f.DisplayFormat();
    switch (f.DataType()) {
    case vxdb::FieldType::Date:
        return fmt.isEmpty() ? rtl::DateToStr(f.AsDate()) : rtl::FormatDateTime(fmt, f.AsDate());
    case vxdb::FieldType::Time:
        return fmt.isEmpty() ? rtl::TimeToStr(f.AsTime()) : rtl::FormatDateTime(fmt, f.AsTime());
    default:
        return fmt.isEmpty() ? rtl::DateTimeToStr(f.AsDateTime()) : rtl::FormatDateTime(fmt, f.AsDateTime());
    }
}

} // namespace

QString FieldDisplayText(const vxdb::Field &field)
{
    if (field.DataType() == vxdb::FieldType::Blob)
        return QStringLiteral("(BLOB)");
    if (field.DataType() == vxdb::FieldType::Memo)
        return QStringLiteral("(MEMO)");
    if (field.IsNull())
        return QString();
    // A text handler the dataset's owner installed speaks first.
    if (QString text; vxfieldtext::FieldText(field, text, true))
        return text;
    switch (field.DataType()) {
    case vxdb::FieldType::SmallInt:
    case vxdb::FieldType::Integer:
    case vxdb::FieldType::LargeInt:
    case vxdb::FieldType::Float:
    case vxdb::FieldType::BCD:
        return numberText(field);
    case vxdb::FieldType::Date:
    case vxdb::FieldType::Time:
    case vxdb::FieldType::DateTime:
        return dateTimeText(field);
    default:
        return field.AsString();
    }
}

// ---- reading one row --------------------------------------------------------

TVXActiveRecord::TVXActiveRecord(vxdb::DataSet *dataSet, int row)
{
    if (!dataSet || !dataSet->Active() || row < 0)
        return;
    const int current = dataSet->RecNo() - 1;
    if (row == current) {
        m_ok = true; // also the record being edited
        return;
    }
    if (!readable(dataSet) || current < 0)
        return;
    m_dataSet = dataSet;
    m_saved = current;
    m_bof = dataSet->Bof();
    m_eof = dataSet->Eof();
    m_beforeScroll = std::exchange(dataSet->BeforeScroll, nullptr);
    m_afterScroll = std::exchange(dataSet->AfterScroll, nullptr);
    movingDataSets().insert(dataSet);
    m_moved = true;
    try {
        dataSet->setRecNo(row + 1);
        m_ok = dataSet->RecNo() - 1 == row;
    } catch (...) {
        m_ok = false; // a failed fetch shows as a row without text
    }
}

TVXActiveRecord::~TVXActiveRecord()
{
    if (!m_moved)
        return;
    try {
        m_dataSet->setRecNo(m_saved + 1);
        // Put back the flags a move clears: Bof only on the first row, Eof
        // only on the last one once every row is fetched (no move either way).
        if (m_bof && m_saved == 0)
            m_dataSet->Prior();
        if (m_eof && m_saved + 1 == m_dataSet->RecordCount())
            m_dataSet->Next();
    } catch (...) {
        // The row was fetched before; going back cannot fail in practice.
    }
    m_dataSet->BeforeScroll = std::move(m_beforeScroll);
    m_dataSet->AfterScroll = std::move(m_afterScroll);
    movingDataSets().remove(m_dataSet);
}

void TVXActiveRecord::fetchUpTo(vxdb::DataSet *dataSet, int count)
{
    if (!readable(dataSet) || dataSet->RecordCount() >= count || dataSet->RecNo() < 1)
        return;
    // Reading the last wanted row fetches every row up to it.
    TVXActiveRecord read(dataSet, count - 1);
}

bool TVXActiveRecord::moving(const vxdb::DataSet *dataSet)
{
    return movingDataSets().contains(dataSet);
}

// ---- model ------------------------------------------------------------------

int TVXDbGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TVXDbGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_grid->ColumnCount();
}

QVariant TVXDbGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_grid->ColumnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_grid->cellTextAt(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(qtAlignment(m_grid->Columns(index.column()).Alignment()));
    return {};
}

QVariant TVXDbGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_grid->ColumnCount())
        return {};
    if (role == Qt::DisplayRole)
        return m_grid->Columns(section).TitleCaption();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(qtAlignment(m_grid->Columns(section).TitleAlignment()));
    return {};
}

bool TVXDbGridModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_allFetched && readable(m_grid->DataSet());
}

void TVXDbGridModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    vxdb::DataSet *ds = m_grid->DataSet();
    const int wanted = m_rows + kFetchBatch;
    TVXActiveRecord::fetchUpTo(ds, wanted);
    if (ds->RecordCount() < wanted)
        m_allFetched = true;
    growRows();
}

void TVXDbGridModel::resetRows()
{
    beginResetModel();
    vxdb::DataSet *ds = m_grid->DataSet();
    const bool canRead = readable(ds);
    // The first screen's rows at once; the rest as the view scrolls. A grid
    // on the screen (a search, a new order, a refresh) reads the rows it
    // shows and one more: a search over a long table stops there.
    TVXActiveRecord::fetchUpTo(ds, m_grid->isVisible() ? std::min(rowsInSight(*m_grid) + 1, kFetchBatch)
                                                       : kFetchBatch);
    m_rows = ds && ds->Active() ? ds->RecordCount() : 0;
    m_allFetched = !ds || !ds->Active();
    // While a record is being edited or added the other rows cannot be read:
    // they keep the texts last shown.
    if (canRead || !ds || !ds->Active())
        shown.clear();
    endResetModel();
    if (canRead)
        rememberRowsInSight();
}

void TVXDbGridModel::rememberRowsInSight()
{
    // A record window may put the dataset in edit or insert state before the
    // grid has painted the rows it shows (the add command reopens the
    // dataset and appends at once): the rows at the top and around the
    // current one are read now, so the list behind the window keeps them.
    const vxdb::DataSet *ds = m_grid->DataSet();
    const int inSight = rowsInSight(*m_grid);
    const int current = ds->RecNo() - 1;
    for (int r = 0; r < std::min(m_rows, inSight); ++r)
        m_grid->rememberRow(r);
    for (int r = std::max(inSight, current - inSight); r < std::min(m_rows, current + inSight + 1); ++r)
        m_grid->rememberRow(r);
}

void TVXDbGridModel::resetColumns()
{
    beginResetModel();
    shown.clear();
    endResetModel();
}

void TVXDbGridModel::growRows()
{
    const vxdb::DataSet *ds = m_grid->DataSet();
    const int count = ds && ds->Active() ? ds->RecordCount() : 0;
    if (count > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, count - 1);
        m_rows = count;
        endInsertRows();
    }
    if (ds && ds->Active() && ds->Eof())
        m_allFetched = true;
}

void TVXDbGridModel::rowChanged(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    shown.remove(row);
    emit dataChanged(index(row, 0), index(row, std::max(0, columnCount() - 1)));
}

// ---- title row and cells ----------------------------------------------------

TVXDbGridHeader::TVXDbGridHeader(TVXDbGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
{
    setMouseTracking(true);
    setSectionsClickable(false);
    setHighlightSections(false);
}

void TVXDbGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The title cell, like a data cell, excludes the line on its right.
    const QRect cell(rect.x(), rect.y(), rect.width() - 1, rect.height() - 1);
    m_grid->DrawCell(*painter, cell, 0, m_grid->gridColumnOf(logicalIndex), true, false, false);
}

void TVXDbGridHeader::mouseMoveEvent(QMouseEvent *event)
{
    QHeaderView::mouseMoveEvent(event);
    const int hot = logicalIndexAt(event->position().toPoint());
    if (hot != m_grid->m_hotTitle) {
        m_grid->m_hotTitle = hot;
        viewport()->update();
    }
    // Over the titles the row hint goes away.
    m_grid->setToolTip(QString());
    m_grid->viewport()->unsetCursor();
}

void TVXDbGridHeader::leaveEvent(QEvent *event)
{
    QHeaderView::leaveEvent(event);
    m_grid->m_hotTitle = -1;
    viewport()->update();
}

void TVXDbGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    m_grid->DrawCell(*painter, option.rect, index.row() + 1, m_grid->gridColumnOf(index.column()), false,
                     option.state.testFlag(QStyle::State_Selected),
                     option.state.testFlag(QStyle::State_HasFocus));
}
