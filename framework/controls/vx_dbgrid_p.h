#pragma once
// Inside the data grid (not for other units): the table model over the
// dataset, the title row, the cell painter and the reading of one row.
#include "vx_dbgrid.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace vxdb {
class DataSet;
}

// Rows of the dataset as the view asks for them. Only the rows fetched so far
// are rows of the model; more are fetched a batch at a time when the view
// scrolls near the end.
class TVXDbGridModel : public QAbstractTableModel
{
  public:
    explicit TVXDbGridModel(TVXDbGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // The dataset opened, closed, refreshed or changed its rows.
    void resetRows();
    // The columns changed; the rows stay.
    void resetColumns();
    // Rows fetched by a move of the dataset's cursor.
    void growRows();
    void rowChanged(int row);
    // Reads and keeps the texts of the rows the view shows.
    void rememberRowsInSight();

    // Texts last shown per row, for painting while the dataset cannot move.
    QHash<int, QStringList> shown;

  private:
    TVXDbGrid *m_grid;
    int m_rows = 0;
    bool m_allFetched = true;
};

// The title row, painted by the grid.
class TVXDbGridHeader : public QHeaderView
{
  public:
    explicit TVXDbGridHeader(TVXDbGrid *grid);

  protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

  private:
    TVXDbGrid *m_grid;
};

// Data cells, painted by the grid.
class TVXDbGridDelegate : public QStyledItemDelegate
{
  public:
    explicit TVXDbGridDelegate(TVXDbGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

  private:
    TVXDbGrid *m_grid;
};

// Makes a row the dataset's current one for reading, as the grid's data link
// does with its active record: the scroll events are not raised and the
// grids on the dataset ignore the move; the cursor goes back afterwards.
// Possible only in browse state with the controls enabled; the row being
// edited can always be read.
class TVXActiveRecord
{
  public:
    TVXActiveRecord(vxdb::DataSet *dataSet, int row);
    ~TVXActiveRecord();
    TVXActiveRecord(const TVXActiveRecord &) = delete;
    TVXActiveRecord &operator=(const TVXActiveRecord &) = delete;

    // The row is the current one now.
    bool ok() const { return m_ok; }
    // Fetches rows until the dataset holds count of them (or all it has).
    static void fetchUpTo(vxdb::DataSet *dataSet, int count);
    // Whether a grid should ignore what the dataset reports now.
    static bool moving(const vxdb::DataSet *dataSet);

  private:
    void moveTo(int row);
    vxdb::DataSet *m_dataSet = nullptr;
    bool m_ok = false;
    bool m_moved = false;
    int m_saved = -1;
    bool m_bof = false;
    bool m_eof = false;
    std::function<void(vxdb::DataSet &)> m_beforeScroll, m_afterScroll;
};
