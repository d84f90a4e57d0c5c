// The grid's pop-up menu: exports compared byte for byte with the expected
// files, the progress window, column layouts in grids.ini and the
// column-editing window.
#include "grid_fixture.h"
#include "platform/ui/form.h"
#include "platform/ui/modal.h"
#include "testutil.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

using namespace gridtest;

namespace {

// Runs the grid's export, save, load, restore and edit commands and checks what they leave on
// disk, in the columns and in the dataset. The fixture builds the query and the grid afresh for
// each test, and its helpers reduce the columns or grids.ini to values that can be compared before
// and after a command. Modal windows are answered by callbacks registered before the command runs,
// since the command returns only once its window has closed. MenuClick(n) goes by an item's tag,
// not by its place in the menu.
const QString kVendas =
    QStringLiteral("SELECT VEN_CODIGO, VEN_CLIENTE, VEN_DATA, VEN_VALOR, VEN_STATUS, VEN_OBS"
                   " FROM VENDA ORDER BY VEN_CODIGO");

// TearDown releases the grid before the query it shows, and both before the base fixture is torn
// down; keep that order when adding members that point at either.
struct GridMenu : GridTest
{
    std::unique_ptr<vxdb::Query> q;
    std::unique_ptr<TVXDbGrid> grid;

    void SetUp() override
    {
        GridTest::SetUp();
        open();
    }

    void open()
    {
        // The old grid goes first, because assigning q destroys the old query while the grid still
        // refers to it. On the first call both are empty and reset() does nothing.
        grid.reset();
        q = database().query(kVendas);
        q->FieldByName(QStringLiteral("VEN_VALOR")).setCurrency(true);
        grid = std::make_unique<TVXDbGrid>();
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->resize(600, 150);
        grid->setDataSet(q.get());
    }

    void TearDown() override
    {
        grid.reset();
        q.reset();
        GridTest::TearDown();
    }

    // The columns of the expected files.
    void exportColumns()
    {
        const struct
        {
            const char *field;
            int width;
        } columns[] = {{"VEN_CODIGO", 60}, {"VEN_CLIENTE", 160}, {"VEN_DATA", 80},
                       {"VEN_VALOR", 100}, {"VEN_STATUS", 40},   {"VEN_OBS", 120}};
        for (const auto &c : columns)
            grid->AddColumn(QString::fromLatin1(c.field)).setWidth(c.width);
        // Column 4 is VEN_STATUS. It stays in the set but hidden, so the byte comparison also
        // covers how an export treats a hidden column.
        grid->Columns(4).setVisible(false);
        grid->setGridTitle(QStringLiteral("Vendas & Cia"));
        QPalette p = grid->palette();
        p.setColor(QPalette::Base, QColor(0xF0, 0xF0, 0xF0));
        grid->setPalette(p);
    }

    // One name:width:visible entry per column, in grid order, so a single comparison covers all
    // three: a hidden VEN_DATA 77 pixels wide gives VEN_DATA:77:0. Here 1 means shown, the reverse
    // of the flag in grids.ini.
    QStringList columnOrder() const
    {
        QStringList names;
        for (int i = 0; i < grid->ColumnCount(); ++i)
            names << QStringLiteral("%1:%2:%3")
                         .arg(grid->Columns(i).FieldName())
                         .arg(grid->Columns(i).Width())
                         .arg(grid->Columns(i).Visible() ? 1 : 0);
        return names;
    }

    QByteArray gridsIni() const { return testutil::readFile(path(QStringLiteral("grids.ini"))); }
};

// Answers the save dialog with a file of the temporary folder.
ui::ModalAnswer saveAs(const QString &file, QStringList *filters = nullptr, QString *suffix = nullptr)
{
    // Captured by value: the callback keeps its own copy of the path, which may come from a
    // temporary, and copies of the two pointers, whose targets must outlive the dialog.
    return [=](QDialog &d) {
        // The cast is unchecked, so this answer may be registered only for a QFileDialog.
        auto &fd = static_cast<QFileDialog &>(d);
        if (filters)
            *filters = fd.nameFilters();
        if (suffix)
            *suffix = fd.defaultSuffix();
        // Typed by the user in the dialog's file name box.
        fd.setDirectory(QFileInfo(file).absolutePath());
        // Qt's own dialog has a line edit of this name; where none is found, selectFile() serves
        // instead.
        if (auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(file);
        else
            fd.selectFile(file);
        return int(QDialog::Accepted);
    };
}

} // namespace

TEST_F(GridMenu, ExportsMatchTheExpectedFiles)
{
    exportColumns();
    const struct
    {
        bool (TVXDbGrid::*run)();
        const char *file;
        const char *filter;
        const char *suffix;
    } cases[] = {
        {&TVXDbGrid::ExportHtml, "vendas.htm", "Página HTM (*.htm)", "htm"},
        {&TVXDbGrid::ExportXml, "vendas.xml", "Arquivo XML (*.xml)", "xml"},
        {&TVXDbGrid::ExportCsv, "vendas.csv", "Arquivo CSV (*.csv)", "csv"},
    };
    for (const auto &c : cases) {
        // Record 2 is neither the first nor the last, so an export that merely rewinds or stops at
        // the end would be noticed. The move comes before AfterScroll is set and is not counted.
        q->setRecNo(2);
        int scrolls = 0;
        q->AfterScroll = [&](vxdb::DataSet &) { ++scrolls; };
        const QString target = path(QString::fromLatin1(c.file));
        QStringList filters;
        QString suffix;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("QFileDialog"), saveAs(target, &filters, &suffix));
        // unique_ptr has no ->* operator, so the member pointer is applied to the raw pointer.
        EXPECT_TRUE((grid.get()->*c.run)()) << c.file;
        EXPECT_EQ(testutil::readFile(target), testutil::readFile(testutil::fixture(
                                                  QStringLiteral("grid/") + QString::fromLatin1(c.file))))
            << c.file;
        EXPECT_EQ(filters, QStringList{QString::fromUtf8(c.filter)});
        EXPECT_EQ(suffix, QString::fromLatin1(c.suffix));
        // Everything comes back: the record, the controls, the cursor; no progress window is left.
        EXPECT_EQ(q->RecNo(), 2) << c.file;
        // An export really moves through the dataset and raises AfterScroll, unlike painting,
        // which must not.
        EXPECT_GT(scrolls, 0);
        EXPECT_FALSE(q->ControlsDisabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        for (QWidget *w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible() && w->windowTitle() == QLatin1String("Gerando documento ..."));
        // The handler holds a reference to scrolls, which ends with this pass; left in place, the
        // next setRecNo() could write to a dead variable.
        q->AfterScroll = nullptr;
    }
}

TEST_F(GridMenu, ExportsThatProduceNoFile)
{
    exportColumns();
    const QString target = path(QStringLiteral("nada.csv"));
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("QFileDialog"), 0); // cancelled
        EXPECT_FALSE(grid->ExportCsv());
        EXPECT_EQ(answers.opened().size(), 1);
    }
    {
        // No column shown: nothing is written, and everything is restored.
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("QFileDialog"), saveAs(target));
        for (int i = 0; i < grid->ColumnCount(); ++i)
            grid->Columns(i).setVisible(false);
        EXPECT_FALSE(grid->ExportCsv());
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_FALSE(q->ControlsDisabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // One column must be visible again, or the next case would give no file for this case's
        // reason and prove nothing about closing the window.
        grid->Columns(0).setVisible(true);
    }
    {
        // The user closes the progress window: no file.
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("QFileDialog"), saveAs(target));
        QTimer closer;
        // A zero interval fires whenever events are processed, so the window is found as soon as
        // the export lets the event loop run, however briefly it is open.
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowTitle() == QLatin1String("Gerando documento ..."))
                    w->close();
        });
        closer.start();
        EXPECT_FALSE(grid->ExportCsv());
        closer.stop();
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_FALSE(q->ControlsDisabled());
    }
    {
        // A closed dataset asks for nothing.
        ui::ModalAnswers answers;
        // This case comes last because the ones above need an open dataset.
        q->Close();
        EXPECT_FALSE(grid->ExportHtml());
        EXPECT_TRUE(answers.opened().isEmpty());
    }
}

TEST_F(GridMenu, HtmlWithoutATitleHasNoCaption)
{
    grid->AddColumn(QStringLiteral("VEN_CODIGO"));
    const QString target = path(QStringLiteral("sem.htm"));
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("QFileDialog"), saveAs(target));
    ASSERT_TRUE(grid->ExportHtml());
    const QByteArray page = testutil::readFile(target);
    EXPECT_FALSE(page.contains("<CAPTION>"));
    EXPECT_TRUE(page.startsWith("<TABLE BGCOLOR=\"#"));
    // A single column takes the whole table width, hence 100%; the integer is right-aligned, and 3
    // is the code of the last sale.
    EXPECT_TRUE(page.contains("  <TD BGCOLOR=\"#ffffff\" ALIGN=RIGHT WIDTH=\"100%\">3</TD>\r\n"));
}

TEST_F(GridMenu, SavedColumnsInGridsIni)
{
    grid->setGridTitle(QStringLiteral("Vendas"));
    grid->AddColumn(QStringLiteral("VEN_CODIGO")).setWidth(60);
    grid->AddColumn(QStringLiteral("VEN_DATA")).setWidth(80);
    grid->AddColumn(QStringLiteral(" ")); // no field name: not saved
    grid->Columns(1).setVisible(false);
    grid->MenuClick(6); // "Salvar Colunas"
    // Each line holds the position in three digits, the width and a flag that is 1 for a hidden
    // column: VEN_DATA, second, 80 wide and hidden, becomes 001;80;1;.
    EXPECT_EQ(gridsIni(), QByteArray("[Vendas]\r\nVEN_CODIGO=000;60;0;\r\nVEN_DATA=001;80;1;\r\n"));

    // Saving again replaces the section.
    grid->Columns(1).setVisible(true);
    grid->SaveColumns();
    EXPECT_EQ(gridsIni(), QByteArray("[Vendas]\r\nVEN_CODIGO=000;60;0;\r\nVEN_DATA=001;80;0;\r\n"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(GridMenu, LayoutComesBackAfterReopening)
{
    const QStringList initial = columnOrder();
    // The move shifts the others right, so the indexes below count in the new order: 2 is now
    // VEN_CLIENTE, and 5 is still VEN_OBS.
    grid->Columns(3).setIndex(0); // VEN_VALOR first
    grid->Columns(2).setWidth(150);
    grid->Columns(5).setVisible(false);
    const QStringList arranged = columnOrder();
    ASSERT_NE(arranged, initial);
    grid->SaveColumns(QStringLiteral("GRID0001_VENDAS"));

    open(); // the window closes and opens again
    EXPECT_EQ(columnOrder(), initial);
    grid->LoadColumns(QStringLiteral("GRID0001_VENDAS"));
    EXPECT_EQ(columnOrder(), arranged);
    EXPECT_EQ(grid->CapturedLayout().size(), 6);
    // The captured layout is the one from before the load, with VEN_CODIGO at 000. Its width is
    // read from column 1, where the load has put it; the load did not change that width.
    EXPECT_EQ(grid->CapturedLayout().first(), QStringLiteral("VEN_CODIGO=000;") +
                                                  QString::number(grid->Columns(1).Width()) +
                                                  QStringLiteral(";0;"));

    // "Restaurar Colunas na Posição Inicial" goes back to the captured layout
    // and erases the section named after the title.
    grid->setGridTitle(QStringLiteral("Vendas"));
    grid->SaveColumns();
    grid->MenuClick(7);
    EXPECT_EQ(columnOrder(), initial);
    EXPECT_FALSE(gridsIni().contains("[Vendas]"));
    EXPECT_TRUE(gridsIni().contains("[GRID0001_VENDAS]"));
}

TEST_F(GridMenu, LinesThatCannotBeAppliedAreSkipped)
{
    const QStringList initial = columnOrder();
    QFile ini(path(QStringLiteral("grids.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // abc is no position, NADA is no column and VEN_OBS has no value, so these change nothing.
    // VEN_DATA moves from 2 to 1, gets width 77 and is hidden. VEN_STATUS takes its width although
    // position 99 does not exist, and stays at 4.
    ini.write("[DBGrid1]\r\nVEN_CODIGO=abc\r\nNADA=000;50;0;\r\nVEN_OBS=\r\nVEN_DATA=001;77;1;\r\n"
              "VEN_STATUS=099;33;0;\r\n");
    ini.close();
    grid->MenuClick(5); // "Carregar Colunas Salvas": no title, the object name
    QStringList expected = initial;
    expected.move(2, 1);
    expected[1] = QStringLiteral("VEN_DATA:77:0");
    expected[4] = QStringLiteral("VEN_STATUS:33:1");
    EXPECT_EQ(columnOrder(), expected);

    // A missing section changes nothing.
    grid->LoadColumns(QStringLiteral("NENHUMA"));
    EXPECT_EQ(columnOrder(), expected);
}

TEST_F(GridMenu, RestoreBeforeAnyLoadChangesNoColumn)
{
    grid->Columns(1).setWidth(33);
    const QStringList now = columnOrder();
    grid->SaveColumns();
    ASSERT_TRUE(gridsIni().contains("[DBGrid1]"));
    // No load has captured a layout, so there is nothing to go back to and the width stays 33; the
    // saved section is erased all the same.
    grid->RestoreInitialLayout();
    EXPECT_EQ(columnOrder(), now);
    EXPECT_FALSE(gridsIni().contains("[DBGrid1]"));
}

TEST_F(GridMenu, MenuItemsInOrder)
{
    QStringList items;
    // The number after the slash is the tag that MenuClick() takes; the separator and Cancelar
    // carry 0.
    for (QAction *a : grid->PopupMenu()->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text()) + QLatin1Char('/') +
                     QString::number(ui::Tag(a));
    EXPECT_EQ(items, QStringList({"Restaurar Colunas na Posição Inicial/7", "Salvar Colunas/6",
                                  "Carregar Colunas Salvas/5", "Exportar para arquivo csv .../4",
                                  "Exportar para arquivo xml .../3", "Exportar para página htm .../2",
                                  "Ocultar/Exibir Colunas .../1", "-/0", "Cancelar/0"}));
}

TEST_F(GridMenu, ColumnEditingWindow)
{
    auto checkAll = [](Qt::CheckState state, QList<int> except = {}) {
        return [=](QDialog &d) {
            auto *list = d.findChild<QListWidget *>();
            // Qt::Checked is 2 and Qt::Unchecked 0, so subtracting the state from 2 gives the
            // opposite one for the excepted rows.
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setCheckState(except.contains(i) ? Qt::CheckState(Qt::Checked - state)
                                                                : state);
            return ui::mrOk;
        };
    };
    {
        // Unticking every column leaves the first one shown.
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Editar Colunas"), checkAll(Qt::Unchecked));
        grid->MenuClick(1);
        ASSERT_EQ(answers.opened().size(), 1);
        EXPECT_EQ(answers.opened()[0].title, QStringLiteral("Editar Colunas"));
        for (int i = 0; i < grid->ColumnCount(); ++i)
            EXPECT_EQ(grid->Columns(i).Visible(), i == 0) << i;
    }
    {
        // Shown again without a width: five pixels per byte, 100 to 250.
        grid->Columns(0).setWidth(0);  // VEN_CODIGO, an integer (4 bytes)
        grid->Columns(5).setWidth(-1); // VEN_OBS, VARCHAR(60)
        grid->Columns(1).setWidth(90);
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Editar Colunas"), checkAll(Qt::Checked));
        grid->EditColumns();
        EXPECT_EQ(grid->Columns(0).Width(), 100);
        EXPECT_EQ(grid->Columns(5).Width(), 250);
        EXPECT_EQ(grid->Columns(1).Width(), 90);
        EXPECT_FALSE(grid->Painting());
    }
    {
        // Cancel changes nothing.
        const QStringList before = columnOrder();
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Editar Colunas"), [](QDialog &d) {
            d.findChild<QListWidget *>()->item(2)->setCheckState(Qt::Unchecked);
            return ui::mrCancel;
        });
        grid->EditColumns();
        EXPECT_EQ(columnOrder(), before);
    }
    {
        // Locked columns: the two column commands do nothing, the rest works.
        grid->setLockColumns(true);
        grid->setGridTitle(QStringLiteral("Travada"));
        grid->SaveColumns();
        ui::ModalAnswers answers;
        grid->MenuClick(1);
        // Tag 7 would erase [Travada] if the lock did not stop it, which is why the section is
        // saved first.
        grid->MenuClick(7);
        EXPECT_TRUE(answers.opened().isEmpty());
        EXPECT_TRUE(gridsIni().contains("[Travada]"));
        // Added only after the check that no window opened, so the export's dialog cannot blur
        // that result.
        answers.add(QStringLiteral("QFileDialog"), saveAs(path(QStringLiteral("travada.csv"))));
        grid->MenuClick(4);
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("travada.csv"))));
    }
}
