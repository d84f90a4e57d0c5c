#pragma once
// The themed data grid of every list and sub-record grid: a table view over a
// dataset that fetches its rows as they come into view, with code-to-text
// column formats, the theme's colours, columns sized to the client width, a
// draw-cell event with which the owner recolours cells, a hint showing the
// whole row under the pointer, and a pop-up menu for showing and hiding
// columns, exporting the rows (HTML page, XML file, semicolon-separated text)
// and keeping column layouts in "grids.ini".
#include "vx_alignment.h"
#include "vx_graphics.h"
#include "vx_theme.h"

#include <QFlags>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <memory>
#include <vector>

namespace vxdb {
class DataSet;
class Field;
} // namespace vxdb

class QMenu;
class TVXDbGrid;
class TVXDbGridModel;
class TVXGridWriter;

// State of a cell being drawn.
enum TGridDrawStateItem : quint8 { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// The font a cell is drawn with, and its text colour.
class TFont : public QFont
{
  public:
    TFont() = default;
    explicit TFont(const QFont &font, const QColor &color = Qt::black) : QFont(font), Color(color) {}
    QColor Color = Qt::black;
};

// Raised after a data cell has been painted. The owner may change the two
// colours and the font and call TVXDbGrid::PaintCell again with fire false.
// ARow is the grid row (the title row is 0, so record n of the dataset is row
// n); ACol the column among the shown ones, from 0.
using TDrawCellExEvent = std::function<void(TGridDrawState AState, QColor &AColorBack, QColor &AColorBorder,
                                            TFont &AFont, int ARow, int ACol, const QRect &ARect)>;

// Stored codes of one field and the text shown for each.
class TColumnFormat
{
  public:
    // The grid that owns the collection (set each time the item is fetched).
    TVXDbGrid *Grid() const { return m_grid; }

    // Field name, compared exactly with the field's name.
    QString DataField;

    const QStringList &ValuesData() const { return m_valuesData; }
    void setValuesData(const QStringList &lines) { m_valuesData = lines; }
    const QStringList &ValuesDisplay() const { return m_valuesDisplay; }
    void setValuesDisplay(const QStringList &lines) { m_valuesDisplay = lines; }

    // DataField, or "ColumnFormat <index>" when it is empty.
    QString DisplayName() const;

  private:
    friend class TColumnFormats;
    TVXDbGrid *m_grid = nullptr;
    int m_index = 0;
    QStringList m_valuesData;
    QStringList m_valuesDisplay;
};

class TColumnFormats
{
  public:
    explicit TColumnFormats(TVXDbGrid *grid) : m_grid(grid) {}

    TColumnFormat &Add();
    int Count() const { return static_cast<int>(m_items.size()); }
    TColumnFormat &Items(int index);
    void Delete(int index);
    void Clear() { m_items.clear(); }

  private:
    TVXDbGrid *m_grid;
    std::vector<std::unique_ptr<TColumnFormat>> m_items;
};

// One column of the grid: the field it shows, its title and its geometry.
// Width is the drawn width without the grid line.
class TVXColumn
{
  public:
    QString FieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);
    QString TitleCaption() const { return m_titleCaption; }
    void setTitleCaption(const QString &caption);
    TAlignment TitleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(TAlignment value);
    TAlignment Alignment() const { return m_alignment; }
    void setAlignment(TAlignment value);
    int Width() const { return m_width; }
    void setWidth(int value);
    bool Visible() const { return m_visible; }
    void setVisible(bool value);
    // Position in the grid's column list.
    int Index() const;
    void setIndex(int position);
    // The dataset's field of this column, or null.
    vxdb::Field *Field() const;

  private:
    friend class TVXDbGrid;
    explicit TVXColumn(TVXDbGrid *grid) : m_grid(grid) {}
    TVXDbGrid *m_grid;
    QString m_fieldName;
    QString m_titleCaption;
    TAlignment m_titleAlignment = taLeftJustify;
    TAlignment m_alignment = taLeftJustify;
    int m_width = 64;
    bool m_visible = true;
};

class TVXDbGrid : public QTableView
{
    Q_OBJECT

  public:
    explicit TVXDbGrid(QWidget *owner = nullptr);
    ~TVXDbGrid() override;

    // The dataset shown. It must outlive the grid or be taken away first.
    vxdb::DataSet *DataSet() const { return m_dataSet; }
    void setDataSet(vxdb::DataSet *dataSet);

    // Columns. Until the owner adds one, the grid shows one column per
    // visible field, rebuilt each time the dataset opens.
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    TVXColumn &Columns(int index) const;
    TVXColumn &AddColumn(const QString &fieldName);
    // A column with its title and width, as most windows lay theirs out.
    TVXColumn &AddColumn(const QString &fieldName, const QString &title, int width);
    void ClearColumns();

    TColumnFormats &ColumnFormats() { return m_columnFormats; }

    // Colours for drawing; none set at the first paint makes the grid create
    // (and own) a theme of its own.
    TVXTheme *Theme() const { return m_theme; }
    void setTheme(TVXTheme *theme);

    bool AutoColumnSize() const { return m_autoColumnSize; }
    void setAutoColumnSize(bool value);
    // Caption of the HTML export and name of the layout section.
    QString GridTitle() const { return m_gridTitle; }
    void setGridTitle(const QString &title) { m_gridTitle = title; }
    // Hides the vertical scroll bar and gives its width to the columns.
    bool NoVertBar() const { return m_noVertBar; }
    void setNoVertBar(bool value);
    // While on, OnDrawCellEx is not raised.
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void setDefaultDrawing(bool value) { m_defaultDrawing = value; }
    // Switches off "Ocultar/Exibir Colunas ..." and "Restaurar Colunas na
    // Posição Inicial".
    bool LockColumns() const { return m_lockColumns; }
    void setLockColumns(bool value) { m_lockColumns = value; }
    // Widths to return to, each a whole number followed by ";", in column order.
    QString InitialWidths;
    // The grid's background (the theme colouring sets it).
    QColor Color() const;

    TDrawCellExEvent OnDrawCellEx;

    // The text shown for a field of the current record: "HOJE", "AMANHÃ" or
    // "ONTEM" for dates, the column format's text, the memo's text or the
    // field's display text.
    QString GetCellText(const vxdb::Field &field) const;
    int IndexOfColumnFormat(const vxdb::Field &field) const;
    // Paints one cell on the canvas of the paint under way (nothing outside a
    // paint). With fire set the draw-cell event is raised for data cells.
    void PaintCell(TGridDrawState AState, QColor &AColorBack, bool Fire, const QRect &ARect, int ACol,
                   int ARow, TFont &AFont, QColor &AColorBorder);
    // Scales the columns to the client width; with restore the widths first
    // return to InitialWidths.
    void AutoSizeColumns(bool Restore);

    // Column layouts in "grids.ini" (an empty section name uses GridTitle,
    // else the grid's object name).
    void SaveColumns(const QString &section = QString());
    void LoadColumns(const QString &section = QString());
    void CaptureLayout();
    const QStringList &CapturedLayout() const { return m_capturedLayout; }
    void RestoreInitialLayout();

    // Each asks for a file; true when one was written from at least one
    // shown column.
    bool ExportHtml();
    bool ExportXml();
    bool ExportCsv();

    // The pop-up menu and its dispatch by the items' tags.
    QMenu *PopupMenu() const { return m_menu; }
    void MenuClick(int tag);
    // The column-editing dialog ("Ocultar/Exibir Colunas ...").
    void EditColumns();

    // Whether the painting flag is up (during a paint and column editing).
    bool Painting() const { return m_painting; }

  protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

  private:
    friend class TVXColumn;
    friend class TVXDbGridModel;
    friend class TVXDbGridHeader;
    friend class TVXDbGridDelegate;
    friend class TVXActiveRecord;

    // Drawing of one cell by the view (algorithm of the cell's colours).
    void DrawCell(QPainter &canvas, const QRect &cellRect, int row, int gridCol, bool title, bool selected,
                  bool focused);
    TVXTheme &currentTheme();
    int gridColumnOf(int column) const;
    void columnsChanged();
    void applyColumns();
    void buildDefaultColumns();
    void dataSetEvent(int event);
    void syncCurrentRow();
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    void onSectionResized(int logical, int oldSize, int newSize);
    QString rowHint(int row);
    QString sectionName(const QString &section) const;
    void applyLayoutValue(TVXColumn &column, const QString &value, bool move);
    QString layoutValue(const TVXColumn &column) const;
    // Text of a column in a row, from the dataset or from what was last shown.
    QString cellTextAt(int row, int column);
    void rememberRow(int row);
    bool exportRows(const QString &nameFilter, const QString &suffix, int progressWidth,
                    TVXGridWriter &writer);
    void buildMenu();
    void updateRowHeights();
    void updateTitleHeight();
    int columnOfGridColumn(int gridCol) const;

    vxdb::DataSet *m_dataSet = nullptr;
    int m_observer = 0;
    TVXDbGridModel *m_model = nullptr;
    std::vector<std::unique_ptr<TVXColumn>> m_columns;
    bool m_defaultColumns = true;
    TColumnFormats m_columnFormats;
    QPointer<TVXTheme> m_theme;
    TVXTheme *m_ownTheme = nullptr;
    TVXArtistic m_artistic;
    QMenu *m_menu = nullptr;
    QStringList m_capturedLayout;
    QString m_gridTitle;
    bool m_autoColumnSize = false;
    bool m_noVertBar = false;
    bool m_defaultDrawing = true;
    bool m_lockColumns = false;
    bool m_painting = false;
    bool m_applying = false;
    bool m_followingDataSet = false;
    int m_hotTitle = -1;
    QPainter *m_canvas = nullptr;
};

// Display text of a field as the screens show it: the display format through
// FormatFloat or FormatDateTime, money in the regional currency format, dates
// and times in the regional formats, "(BLOB)" for binary data.
QString FieldDisplayText(const vxdb::Field &field);
