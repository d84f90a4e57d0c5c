// The data grid over real tables and in-memory datasets: cell texts, colours
// and the draw-cell event, column sizing, fetching rows as they come into
// view without disturbing the dataset, and the row hint.
#include "grid_fixture.h"
#include "platform/db/memdataset.h"
#include "platform/rtl/rtl.h"
#include "vx_theme.h"
#include "testutil.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>

namespace gridtest {

namespace {

// Checks the grid by what it shows, as cell texts from its model, pixels of a grabbed picture,
// column widths and the tooltip, and by what it leaves untouched in the dataset. The database
// behind the SQL tests is created at the first call of database(), shared by later tests and
// released by this environment after the last one. Tests that depend on layout or fetched rows
// show the grid first, then grab it to force a paint. Counting AfterScroll calls tells real moves
// of the dataset from the grid's own reading of other rows.
struct DatabaseHolder : ::testing::Environment
{
    // Returns the pointer by reference, so that database() can fill it and TearDown() can empty
    // it. Being a local static, it exists from the first call on, whatever the order in which
    // globals are initialised.
    static std::unique_ptr<Database> &instance()
    {
        static std::unique_ptr<Database> db;
        return db;
    }
    void TearDown() override { instance().reset(); }
};

// Registration happens during static initialisation, before the tests run. GoogleTest takes
// ownership of the object, so it must not be deleted here; the variable exists only to make the
// call.
[[maybe_unused]] auto *const g_environment = ::testing::AddGlobalTestEnvironment(new DatabaseHolder);

} // namespace

// The reference stays valid until the environment is torn down after the last test. Queries made
// from it have to be released before that, which the fixtures do in their own TearDown().
Database &database()
{
    auto &db = DatabaseHolder::instance();
    if (!db)
        db = std::make_unique<Database>();
    return *db;
}

} // namespace gridtest

using namespace gridtest;

namespace {

// The tests address columns by their place in this list, such as 3 for VEN_VALOR and 4 for
// VEN_STATUS, and rows by the ORDER BY. Changing either shifts the expected values.
const QString kVendas =
    QStringLiteral("SELECT VEN_CODIGO, VEN_CLIENTE, VEN_DATA, VEN_VALOR, VEN_STATUS, VEN_OBS"
                   " FROM VENDA ORDER BY VEN_CODIGO");

// grab() paints the widget at once, so this also serves where a test needs a paint and ignores the
// image. The fixed format without alpha lets pixels be compared with plain opaque colours.
QImage picture(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Shows the grid and lets the view lay out its rows.
void showGrid(TVXDbGrid &grid)
{
    grid.show();
    // Row positions and the number of rows fetched depend on the real size of the view, so the
    // tests wait for the window and then let pending layout events run.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QCoreApplication::processEvents();
}

// A point inside a data cell, in the grid's coordinates, away from its text.
QPoint insideCell(TVXDbGrid &grid, int row, int column)
{
    const QRect r = grid.visualRect(grid.model()->index(row, column));
    // visualRect() counts from the viewport, while the grabbed picture includes the title row and
    // frame; without the mapping the sampled pixel would lie too high.
    return grid.viewport()->mapTo(&grid, QPoint(r.left() + 2, r.center().y()));
}

// The pointer moved over a point of the widget.
void hover(QWidget *w, const QPoint &pos)
{
    // The event is built by hand and sent directly, so the result does not depend on where the
    // real pointer is. sendEvent() returns after delivery, and the tooltip can be read straight
    // away.
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

QString cell(TVXDbGrid &grid, int row, int column)
{
    return grid.model()->index(row, column).data().toString();
}

// The grid is given the address of theme, a plain member that lives until the fixture object is
// destroyed; TearDown() has released the grid by then.
struct Vendas : GridTest
{
    std::unique_ptr<vxdb::Query> q;
    std::unique_ptr<TVXDbGrid> grid;
    TVXTheme theme;

    void SetUp() override
    {
        GridTest::SetUp();
        q = database().query(kVendas);
        q->FieldByName(QStringLiteral("VEN_VALOR")).setCurrency(true);
        grid = std::make_unique<TVXDbGrid>();
        grid->resize(700, 160);
        grid->setTheme(&theme);
        grid->setDataSet(q.get());
    }

    void TearDown() override
    {
        grid.reset();
        q.reset();
        GridTest::TearDown();
    }
};

} // namespace

TEST_F(Vendas, ShowsMoneyDatesAndColumnFormats)
{
    q->FieldByName(QStringLiteral("VEN_CODIGO")).setDisplayFormat(QStringLiteral("000000"));
    // The two lists are matched by position: the value found at place n of the data list is shown
    // as the text at place n of the display list.
    TColumnFormat &status = grid->ColumnFormats().Add();
    status.DataField = QStringLiteral("VEN_STATUS");
    status.setValuesData({QStringLiteral("a"), QStringLiteral("F")}); // looked up without case
    status.setValuesDisplay({QStringLiteral("ABERTA"), QStringLiteral("FECHADA")});

    showGrid(*grid);
    ASSERT_EQ(grid->ColumnCount(), 6);
    EXPECT_EQ(grid->Columns(3).TitleCaption(), QStringLiteral("VEN_VALOR"));
    EXPECT_EQ(grid->Columns(3).Alignment(), taRightJustify);
    EXPECT_EQ(grid->Columns(1).Alignment(), taLeftJustify);
    EXPECT_EQ(grid->model()->rowCount(), 3);

    // Rows and columns count from 0. Row 1, column 3 is a negative amount, shown in parentheses; X
    // in row 2 is in no value list and appears as stored; the empty texts are cells with nothing
    // to show.
    const struct
    {
        int row, column;
        const char *text;
    } cases[] = {
        {0, 0, "000001"},     {0, 1, "Ana & Cia <Ltda>"}, {0, 2, "05/03/2024"}, {0, 3, "R$ 1.234,50"},
        {1, 3, "(R$ 10,00)"}, {2, 3, "R$ 0,00"},          {1, 1, "José Açaí"},  {2, 2, ""},
        {0, 4, "ABERTA"},     {1, 4, "FECHADA"},          {2, 4, "X"},          {1, 5, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cell(*grid, c.row, c.column), QString::fromUtf8(c.text)) << c.row << "," << c.column;
    // Reading other rows leaves the dataset on its record.
    EXPECT_EQ(q->RecNo(), 1);
    // Bof is checked besides the record number because a move away and back could restore the
    // number and still lose the flag.
    EXPECT_TRUE(q->Bof());
}

TEST(GridCellText, DatesCodesAndMemos)
{
    vxdb::MemDataSet ds;
    ds.AddFieldDef(QStringLiteral("D"), vxdb::FieldType::Date);
    ds.AddFieldDef(QStringLiteral("DT"), vxdb::FieldType::DateTime);
    ds.AddFieldDef(QStringLiteral("N"), vxdb::FieldType::Integer);
    ds.AddFieldDef(QStringLiteral("M"), vxdb::FieldType::Memo);
    ds.CreateDataSet();
    TVXDbGrid grid;
    grid.setDataSet(&ds);
    // The texts follow the order of the lists, not the usual sense of the numbers: here 0 reads
    // SIM and 1 reads NÃO.
    TColumnFormat &sim = grid.ColumnFormats().Add();
    sim.DataField = QStringLiteral("N");
    sim.setValuesData({QStringLiteral("0"), QStringLiteral("1")});
    sim.setValuesDisplay({QStringLiteral("SIM"), QStringLiteral("NÃO")});
    EXPECT_EQ(grid.IndexOfColumnFormat(ds.FieldByName(QStringLiteral("N"))), 0);
    // -1 means that no column format names the field.
    EXPECT_EQ(grid.IndexOfColumnFormat(ds.FieldByName(QStringLiteral("D"))), -1);
    EXPECT_EQ(grid.ColumnFormats().Items(0).Grid(), &grid);
    EXPECT_EQ(grid.ColumnFormats().Items(0).DisplayName(), QStringLiteral("N"));

    // Read once, so the three relative days and the later checks all start from the same date.
    const QDate today = rtl::Date();
    const struct
    {
        const char *field;
        QVariant value;
        const char *text;
    } cases[] = {
        {"N", 1, "NÃO"},
        {"N", 0, "SIM"},
        {"N", 7, "7"}, // not listed: the display text
        {"D", today, "HOJE"},
        {"D", today.addDays(1), "AMANHÃ"},
        {"D", today.addDays(-1), "ONTEM"},
        {"D", QDate(2024, 3, 5), "05/03/2024"},
        {"D", QVariant(), ""},
        {"M", QStringLiteral("linha 1\nlinha 2"), "linha 1\nlinha 2"},
    };
    // GetCellText() reads the field from the current record, so each case posts a record of its
    // own and leaves the dataset on it. The other fields of that record stay empty.
    for (const auto &c : cases) {
        ds.Append();
        ds.FieldByName(QString::fromLatin1(c.field)).setValue(c.value);
        ds.Post();
        EXPECT_EQ(grid.GetCellText(ds.FieldByName(QString::fromLatin1(c.field))), QString::fromUtf8(c.text))
            << c.field << " " << c.value.toString().toStdString();
    }

    // A date and time of today is not a date: its normal text.
    ds.Append();
    const QDateTime now(today, QTime(14, 30, 0));
    ds.FieldByName(QStringLiteral("DT")).setAsDateTime(now);
    ds.Post();
    EXPECT_EQ(grid.GetCellText(ds.FieldByName(QStringLiteral("DT"))), rtl::DateTimeToStr(now));

    // A column format that lists today's date wins over "HOJE".
    TColumnFormat &dia = grid.ColumnFormats().Add();
    dia.DataField = QStringLiteral("D");
    // The list is matched against the date's normal text, not against HOJE, so the entry has to be
    // written with DateToStr().
    dia.setValuesData({rtl::DateToStr(today)});
    dia.setValuesDisplay({QStringLiteral("DIA DO FECHAMENTO")});
    ds.Append();
    ds.FieldByName(QStringLiteral("D")).setAsDate(today);
    ds.Post();
    EXPECT_EQ(grid.GetCellText(ds.FieldByName(QStringLiteral("D"))), QStringLiteral("DIA DO FECHAMENTO"));
}

TEST_F(Vendas, PaintsInTheThemeColoursAndTheOwnerRecoloursARow)
{
    theme.setThemeColors(tcAzul);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // OnDrawCellEx is raised only while default drawing is off; the end of this test checks the
    // other state.
    grid->setDefaultDrawing(false);
    QList<int> rows;
    QStringList statuses;
    // The row passed in counts the title row as 0, so the first record is row 1. While the event
    // runs, the fields of q hold the values of the row being painted, not those of the current
    // record.
    grid->OnDrawCellEx = [&](TGridDrawState state, QColor &back, QColor &border, TFont &font, int row,
                             int col, const QRect &rect) {
        // The event comes once for each cell; taking column 0 alone notes a row once per paint.
        if (col == 0) {
            rows << row;
            statuses << q->FieldByName(QStringLiteral("VEN_STATUS")).AsString();
        }
        if (q->FieldByName(QStringLiteral("VEN_STATUS")).AsString() == QLatin1String("F")) {
            back = QColor(0xC0, 0x20, 0x20);
            font.Color = Qt::white;
            // PaintCell() takes the column before the row, the opposite of the event's own
            // parameters. Both are integers, so swapping them would still compile.
            grid->PaintCell(state, back, false, rect, col, row, font, border);
        }
    };
    int scrolls = 0;
    // Set before the grid is shown, so that moves made by the first layout and paint would be
    // counted too.
    q->AfterScroll = [&](vxdb::DataSet &) { ++scrolls; };
    showGrid(*grid);
    const QImage img = picture(*grid);
    img.save(testutil::buildPath(QStringLiteral("grid_vendas.png")));

    // Three pixels in from the right edge of the first title, away from the caption text that
    // would spoil the colour.
    const QPoint title(grid->columnWidth(0) - 3, grid->horizontalHeader()->height() / 2);
    EXPECT_EQ(img.pixelColor(title), theme.ObjSelColor());
    EXPECT_EQ(img.pixelColor(insideCell(*grid, 0, 0)), theme.ObjSelColor());      // the current record
    EXPECT_EQ(img.pixelColor(insideCell(*grid, 1, 0)), QColor(0xC0, 0x20, 0x20)); // recoloured by the owner
    EXPECT_EQ(img.pixelColor(insideCell(*grid, 2, 0)), theme.ObjLineColor2());    // grid row 3: odd
    // The line between two rows is the border colour.
    const QRect second = grid->visualRect(grid->model()->index(1, 0));
    // The cell's rectangle ends above the grid line, so one pixel below its bottom is the line
    // itself.
    EXPECT_EQ(
        img.pixelColor(grid->viewport()->mapTo(grid.get(), QPoint(second.left() + 4, second.bottom() + 1))),
        theme.ObjBorderColor());

    // The event saw each row's own record, and painting moved nothing.
    EXPECT_TRUE(rows.contains(2));
    ASSERT_EQ(rows.size(), statuses.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(statuses[i], QStringList({"A", "F", "X"}).value(rows[i] - 1)) << rows[i];
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(q->RecNo(), 1);

    // Selecting the second row paints it in the selection colour; the first
    // (grid row 1, odd) takes the second line colour.
    q->Next();
    // Exactly one call shows that the handler does work, which gives the earlier count of 0 its
    // meaning.
    EXPECT_EQ(scrolls, 1);
    const QImage moved = picture(*grid);
    EXPECT_EQ(moved.pixelColor(insideCell(*grid, 0, 0)), theme.ObjLineColor2());

    // With the default drawing on, the event is never raised.
    grid->setDefaultDrawing(true);
    // The rows noted so far are cleared and a new paint is forced, so whatever the list holds
    // afterwards was raised with default drawing on.
    rows.clear();
    picture(*grid);
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(Vendas, EvenRowsAndContrastFont)
{
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With the third row current, neither of the first two is selected, and both line colours can
    // be seen: grid row 1 is odd and takes the second, grid row 2 is even and takes the first.
    q->Last(); // the current row is the third
    showGrid(*grid);
    QImage img = picture(*grid);
    EXPECT_EQ(img.pixelColor(insideCell(*grid, 0, 0)), theme.ObjLineColor2());
    EXPECT_EQ(img.pixelColor(insideCell(*grid, 1, 0)), theme.ObjLineColor1());
    EXPECT_EQ(img.pixelColor(insideCell(*grid, 2, 0)), theme.ObjSelColor());
}

TEST(GridTheme, WithoutAThemeTheGridMakesItsOwn)
{
    vxdb::MemDataSet ds;
    ds.AddFieldDef(QStringLiteral("A"), vxdb::FieldType::String, 10);
    ds.CreateDataSet();
    TVXDbGrid grid;
    grid.resize(200, 100);
    grid.setDataSet(&ds);
    // The theme is not made in the constructor or when the dataset is set, but by the time the
    // grid has been shown and painted.
    EXPECT_EQ(grid.Theme(), nullptr);
    showGrid(grid);
    const QImage img = picture(grid);
    ASSERT_NE(grid.Theme(), nullptr);
    const TVXTheme fresh;
    EXPECT_EQ(img.pixelColor(grid.columnWidth(0) - 3, grid.horizontalHeader()->height() / 2),
              fresh.ObjSelColor());
    EXPECT_EQ(grid.Theme()->ThemeColors(), fresh.ThemeColors());
}

TEST(GridSizing, ColumnsFillTheClientWidth)
{
    vxdb::MemDataSet ds;
    for (const char *name : {"A", "B", "C"})
        ds.AddFieldDef(QString::fromLatin1(name), vxdb::FieldType::String, 10);
    ds.CreateDataSet();

    // Widths are scaled to the target and rounded, and the first column takes the difference, up
    // or down. In the first case 475 / 400 gives 118.75, 118.75 and 237.5, rounded to 119, 119 and
    // 238; that is 476, so the first becomes 118. In the second, 124, 124 and 248 make 496, and
    // the first becomes 125.
    const struct
    {
        int widths[3];
        bool hideSecond;
        bool noVertBar;
        int gridWidth;
        int expected[3];
    } cases[] = {
        {{100, 100, 200}, false, false, 500, {118, 119, 238}}, // 500 - 22 - 3 = 475
        {{100, 100, 200}, false, true, 500, {125, 124, 248}},  // 500 - 3 = 497
        {{1, 1, 1}, false, true, 103, {34, 33, 33}},           // rounding made up from the first column
        {{100, 50, 100}, true, false, 500, {238, 119, 238}},   // hidden columns scale too, not counted
    };
    for (const auto &c : cases) {
        // Each case needs a new grid, because the first sizing stores the starting widths and they
        // would carry over to the next case.
        TVXDbGrid grid;
        grid.setDataSet(&ds);
        for (int i = 0; i < 3; ++i)
            grid.AddColumn(ds.Fields(i).FieldName()).setWidth(c.widths[i]);
        grid.Columns(1).setVisible(!c.hideSecond);
        grid.setNoVertBar(c.noVertBar);
        grid.resize(c.gridWidth, 100);
        grid.setAutoColumnSize(true);
        grid.AutoSizeColumns(false);
        int sum = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(grid.Columns(i).Width(), c.expected[i]) << c.gridWidth << " column " << i;
            if (grid.Columns(i).Visible())
                sum += grid.Columns(i).Width();
        }
        const int shown = c.hideSecond ? 2 : 3;
        // The target leaves one pixel for each shown column and 22 more unless NoVertBar is set.
        // The fourth case hides a column: 500 - 22 - 2 = 476, which is 238 + 238.
        EXPECT_EQ(sum, c.gridWidth - (c.noVertBar ? 0 : 22) - shown);
    }

    // The first sizing keeps the widths it started from; a restore goes back to them.
    TVXDbGrid grid;
    grid.setDataSet(&ds);
    for (int i = 0; i < 3; ++i)
        grid.AddColumn(ds.Fields(i).FieldName()).setWidth(50 * (i + 1));
    grid.resize(400, 100);
    grid.setAutoColumnSize(true);
    grid.AutoSizeColumns(false);
    // The stored text holds the widths from before the scaling, each followed by a semicolon; by
    // now the columns themselves add up to 400 - 22 - 3 = 375.
    EXPECT_EQ(grid.InitialWidths, QStringLiteral("50;100;150;"));
    grid.resize(322, 100); // target 297
    grid.Columns(0).setWidth(200);
    // False scales the widths as they are now, including the 200 just set, so only the sum is
    // predictable from this test's own numbers.
    grid.AutoSizeColumns(false);
    EXPECT_EQ(grid.Columns(0).Width() + grid.Columns(1).Width() + grid.Columns(2).Width(), 297);
    // True starts from InitialWidths, so the 200 no longer counts. The factor is 297 / 300 = 0.99,
    // and 50 + 99 + 148 is already 297, which leaves nothing to correct in the first column.
    grid.AutoSizeColumns(true); // 49.5, 99 and 148.5, halves to even
    EXPECT_EQ(grid.Columns(0).Width(), 50);
    EXPECT_EQ(grid.Columns(1).Width(), 99);
    EXPECT_EQ(grid.Columns(2).Width(), 148);
}

TEST(GridRows, FetchesAsTheyComeIntoViewAndFollowsTheDataset)
{
    auto q = database().query(QStringLiteral("SELECT LIN_NUMERO, LIN_TEXTO FROM LINHA ORDER BY LIN_NUMERO"));
    int scrolls = 0;
    q->AfterScroll = [&](vxdb::DataSet &) { ++scrolls; };
    TVXDbGrid grid;
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.resize(300, 200);
    grid.setDataSet(q.get());
    showGrid(grid);
    picture(grid);

    // Only the first rows are fetched; painting them moved nothing.
    const int first = q->RecordCount();
    EXPECT_GT(first, grid.viewport()->height() / grid.rowHeight(0));
    EXPECT_LT(first, 300);
    EXPECT_EQ(grid.model()->rowCount(), first);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(q->RecNo(), 1);
    EXPECT_TRUE(q->Bof());
    EXPECT_EQ(cell(grid, 5, 1), QStringLiteral("Linha 6"));

    // Scrolling to the bottom fetches the next batch.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_GT(q->RecordCount(), first);
    EXPECT_LT(q->RecordCount(), 1000);
    EXPECT_EQ(grid.model()->rowCount(), q->RecordCount());
    EXPECT_EQ(scrolls, 0);

    // A click moves the dataset.
    const QRect r = grid.visualRect(grid.model()->index(grid.rowAt(grid.viewport()->height() / 2), 0));
    const int clicked = grid.rowAt(r.center().y());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(q->RecNo(), clicked + 1);
    EXPECT_EQ(scrolls, 1);

    // Ctrl+End goes to the last record.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(q->RecordCount(), 1000);
    EXPECT_EQ(q->RecNo(), 1000);
    EXPECT_EQ(grid.model()->rowCount(), 1000);
    EXPECT_EQ(grid.currentIndex().row(), 999);
    QCoreApplication::processEvents();
    picture(grid);
    EXPECT_TRUE(q->Eof()); // painting the last screen keeps the end flag
    EXPECT_EQ(cell(grid, 998, 1), QStringLiteral("Linha 999"));

    // Moves of the dataset show in the grid.
    q->First();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    q->MoveBy(10);
    EXPECT_EQ(grid.currentIndex().row(), 10);
}

TEST(GridRows, EditedRecordAndDisabledControls)
{
    vxdb::MemDataSet ds;
    ds.AddFieldDef(QStringLiteral("NOME"), vxdb::FieldType::String, 20);
    ds.CreateDataSet();
    for (const char *n : {"um", "dois", "três"}) {
        ds.Append();
        ds.FieldByName(QStringLiteral("NOME")).setAsString(QString::fromUtf8(n));
        ds.Post();
    }
    TVXDbGrid grid;
    grid.resize(200, 150);
    grid.setDataSet(&ds);
    showGrid(grid);
    picture(grid);
    ds.First();
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("UM"));
    // The record being edited shows its new text; the others what they showed.
    EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("UM"));
    // Reading another row in the middle of an edit must neither post nor cancel it; the state
    // check that follows depends on this read having happened.
    EXPECT_EQ(cell(grid, 2, 0), QStringLiteral("três"));
    EXPECT_EQ(ds.State(), vxdb::DataSetState::Edit);
    ds.Post();
    EXPECT_EQ(cell(grid, 0, 0), QStringLiteral("UM"));
    picture(grid); // the rows as shown after the change

    // While controls are disabled the grid still answers for its rows, and reading one leaves the
    // dataset on record 3. The current row catches up when they are enabled again.
    ds.DisableControls();
    ds.Last();
    EXPECT_EQ(cell(grid, 1, 0), QStringLiteral("dois"));
    EXPECT_EQ(ds.RecNo(), 3);
    ds.EnableControls();
    EXPECT_EQ(grid.currentIndex().row(), 2);
}

TEST(GridHint, ShowsTheRowUnderThePointer)
{
    vxdb::MemDataSet ds;
    // The number is padded to two digits, CAMPO01 to CAMPO25. There are more fields than the 21
    // that a hint shows, so the limit is reached.
    for (int i = 1; i <= 25; ++i)
        ds.AddFieldDef(QStringLiteral("CAMPO%1").arg(i, 2, 10, QLatin1Char('0')), vxdb::FieldType::String,
                       200);
    ds.CreateDataSet();
    ds.Append();
    for (int i = 0; i < 25; ++i)
        ds.Fields(i).setAsString(QStringLiteral("v%1").arg(i + 1));
    // 24 + 3 characters before the text: breaks before the spaces at or before
    // characters 70 and 140 of the line.
    const QString words = QStringLiteral("palavra ").repeated(15).trimmed();
    ds.Fields(1).setAsString(words);
    ds.Post();
    ds.Append();
    ds.Fields(0).setAsString(QStringLiteral("segunda"));
    ds.Post();
    // Puts the dataset on the first record, so that hovering over the second row needs a record
    // other than the current one.
    ds.First();

    TVXDbGrid grid;
    grid.resize(600, 150);
    grid.setDataSet(&ds);
    showGrid(grid);
    hover(grid.viewport(), grid.visualRect(grid.model()->index(1, 0)).center());
    QStringList lines = grid.toolTip().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 21) << grid.toolTip().toStdString()
                                << grid.model()->rowCount(); // 25 columns, 21 at most
    EXPECT_EQ(lines[0], QStringLiteral("CAMPO01               : segunda"));
    EXPECT_EQ(lines[20], QStringLiteral("CAMPO21               : "));
    EXPECT_EQ(ds.RecNo(), 1); // the row under the pointer was only read

    hover(grid.viewport(), grid.visualRect(grid.model()->index(0, 0)).center());
    lines = grid.toolTip().split(QLatin1Char('\n'));
    // The limit counts columns, not lines: 21 columns plus the two extra lines of the wrapped
    // CAMPO02 make 23.
    ASSERT_EQ(lines.size(), 23);
    const QString line = QStringLiteral("CAMPO02               : ") + words;
    // The later break is inserted first; inserting the earlier one first would shift the text and
    // put the second break one character off. The space stays at the start of the new line, so
    // joining the three lines restores the text.
    EXPECT_EQ(lines[1] + QLatin1Char('\n') + lines[2] + QLatin1Char('\n') + lines[3],
              QString(line)
                  .insert(line.lastIndexOf(QLatin1Char(' '), 139), QLatin1Char('\n'))
                  .insert(line.lastIndexOf(QLatin1Char(' '), 69), QLatin1Char('\n')));
    EXPECT_LE(lines[1].size(), 70);
    EXPECT_TRUE(lines[2].startsWith(QLatin1Char(' ')));

    // Over the titles the hint is cleared.
    hover(grid.horizontalHeader()->viewport(), QPoint(5, 5));
    EXPECT_TRUE(grid.toolTip().isEmpty());
}

// The title row keeps one line, as tall as a data row, also when a title is
// wider than its column.
TEST_F(Vendas, TheTitleRowIsOneLineTall)
{
    showGrid(*grid);
    const int row = grid->verticalHeader()->defaultSectionSize();
    EXPECT_EQ(grid->horizontalHeader()->height(), row);

    // Automatic sizing is switched off so that it cannot replace the narrow width set below.
    grid->setAutoColumnSize(false);
    grid->Columns(3).setTitleCaption(QStringLiteral("Lucro Sugerido %"));
    // Wide enough for the longest word but not for the whole caption: a title that wrapped at
    // spaces would need several lines here and make the row taller.
    grid->Columns(3).setWidth(QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance(
                                  QStringLiteral("Sugerido")) + 4);
    EXPECT_EQ(grid->horizontalHeader()->height(), row);

    grid->Columns(3).setTitleCaption(QStringLiteral("Valor"));
    EXPECT_EQ(grid->horizontalHeader()->height(), row);
}
