// The chart window and its routines, offscreen: pages, labels, the picture
// files and the keys; the chart of a fixture is saved for a look.
#include "platform/chart/chart.h"
#include "platform/db/memdataset.h"
#include "platform/ui/modal.h"
#include "testutil.h"
#include "vx_chart_metrics.h"
#include "vx_controls.h"
#include "vx_grafico.h"
#include "vx_grafico_form.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QImageWriter>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// label;value rows of a fixture file ('#' lines are comments).
void loadCsv(vxdb::MemDataSet &ds, const QString &file)
{
    // The rows below are written by these two field names, so both definitions come before
    // CreateDataSet and the loop.
    ds.AddFieldDef(QStringLiteral("PRODUTO"), vxdb::FieldType::String, 60);
    ds.AddFieldDef(QStringLiteral("TOTAL"), vxdb::FieldType::Float);
    ds.CreateDataSet();
    const QStringList lines = QString::fromUtf8(testutil::readFile(file)).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // A line must hold at least one ';', because parts[1] is read with no check of the length.
        // Fields past the second are ignored.
        const QStringList parts = line.split(QLatin1Char(';'));
        ds.Append();
        ds.FieldByName(QStringLiteral("PRODUTO")).setAsString(parts[0]);
        ds.FieldByName(QStringLiteral("TOTAL"))
            .setAsFloat(QString(parts[1]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
        ds.Post();
    }
}

// Writes straight into the form's DADOS, without the grafico_ routines. fill(f, 3) gives ITEM 1 to
// ITEM 3 with the values 10, 20 and 30, and 0 points leaves the dataset as it was. The tests call
// it before show().
void fill(TFrmGrafico &f, int points)
{
    for (int i = 1; i <= points; ++i) {
        f.DADOS.Append();
        f.DADOS.FieldByName(QStringLiteral("INDICE")).setAsString(QStringLiteral("ITEM %1").arg(i));
        f.DADOS.FieldByName(QStringLiteral("VALOR")).setAsFloat(i * 10.0);
        f.DADOS.Post();
    }
}

// Bare names sorted by name, so a test can compare the whole folder with a fixed list. An extra
// file fails the test as much as a lacking one.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// The handler runs later, when the dialog opens, so the lambda captures by value and keeps its own
// copy of the path.
ui::ModalAnswer saveAs(const QString &file)
{
    return [=](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        fd.setDirectory(QFileInfo(file).absolutePath());
        // fileNameEdit is the object name of the name field in Qt's own file dialog. Where there
        // is no such child, selectFile() sets the name instead.
        if (auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(file);
        else
            fd.selectFile(file);
        return int(QDialog::Accepted);
    };
}

} // namespace

TEST(Grafico, ChartsAFixtureDatasetAndSavesItsPages)
{
    vxdb::MemDataSet vendas;
    loadCsv(vendas, testutil::fixture(QStringLiteral("chart/vendas_por_produto.csv")));
    ASSERT_EQ(vendas.RecordCount(), 20);
    auto dir = testutil::tempDir();
    bool seen = false;
    // Registered before grafico_dataset, since the handler runs inside that call, while the window
    // is open.
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("TFrmGrafico"), [&](QDialog &d) {
        auto &f = static_cast<TFrmGrafico &>(d);
        // The checks in this handler run only if the window opens. Without the flag, a window that
        // never came up would let the test pass.
        seen = true;
        // The dataset's controls stay disabled while the window is up. The check after the call
        // makes sure that they are enabled again.
        EXPECT_TRUE(vendas.ControlsDisabled());
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Vendas por produto"));
        EXPECT_EQ(f.PnTitulo->Caption(), QStringLiteral("Gráfico - Vendas por produto"));
        EXPECT_EQ(f.GRAF->Title(), QStringLiteral("Vendas por produto"));
        // 20 points: two pages of at most 18.
        EXPECT_TRUE(f.CbPagina->isVisible());
        EXPECT_EQ(f.CbPagina->count(), 2);
        EXPECT_EQ(f.CbPagina->itemText(0), QStringLiteral("PÁGINA 001"));
        EXPECT_EQ(f.CbPagina->itemText(1), QStringLiteral("PÁGINA 002"));
        EXPECT_EQ(f.GRAF->PointCountOfPage(), 18);
        // 26 characters are cut to 25 and "..."; 25 stay as they are.
        const auto &p = f.GRAF->Points();
        // The 25th character kept here is the space after I5, so the cut does not trim: the dots
        // follow a space.
        EXPECT_EQ(p[3].label, QStringLiteral("NOTEBOOK 15 POLEGADAS I5 ..."));
        EXPECT_EQ(p[4].label, QStringLiteral("IMPRESSORA MULTIFUNCIONAL"));
        EXPECT_DOUBLE_EQ(p[0].value, 18450.0);
        // The picture everyone can look at, and the saved pages.
        f.GRAF->RenderPage().save(testutil::buildPath(QStringLiteral("chart_vendas.png")));
        // The page number goes between the base name and the ending because there are two pages.
        // The pictures saved by hand go to the build path, so they don't show up in this folder's
        // list.
        const QStringList written = f.SavePages(dir->filePath(QStringLiteral("vendas.png")));
        EXPECT_EQ(written, QStringList({dir->filePath(QStringLiteral("vendas001.png")),
                                        dir->filePath(QStringLiteral("vendas002.png"))}));
        // The chart kind list picks the series.
        f.CbGrafico->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so
        // the test emits it.
        emit f.CbGrafico->activated(1);
        EXPECT_EQ(f.GRAF->Kind(), vxchart::SeriesKind::Pie);
        f.GRAF->RenderPage().save(testutil::buildPath(QStringLiteral("chart_vendas_pizza.png")));
        // The page list moves the chart.
        emit f.CbPagina->activated(1);
        // The list counts from 0 and the chart's pages from 1, so index 1 is page 2.
        EXPECT_EQ(f.GRAF->Page(), 2);
        // focusWidget() is null when no child has had the focus; the key then goes to the form
        // itself.
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_Escape);
        return f.result();
    });
    grafico_dataset(&vendas, QStringLiteral("PRODUTO"), QStringLiteral("TOTAL"),
                    QStringLiteral("Vendas por produto"));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(vendas.ControlsDisabled());
    EXPECT_EQ(filesIn(dir->path()),
              QStringList({QStringLiteral("vendas001.png"), QStringLiteral("vendas002.png")}));
    QImageReader png(dir->filePath(QStringLiteral("vendas001.png")));
    EXPECT_EQ(png.format(), QByteArray("png"));
    EXPECT_GT(png.size().width(), 300);
}

TEST(Grafico, SavedFileNamesFollowThePagesAndTheChosenKind)
{
    struct Case
    {
        int points;
        const char *name;
        QStringList files;
        const char *format;
    };
    // 50 points fill three pages (18, 18 and 14), hence tres001 to tres003, while 18 still fit on
    // one page and get no number. The ending is rewritten too: JPG and GIF become lower case, bmp
    // becomes BMP, and txt is saved as a BMP picture.
    const Case cases[] = {
        {5, "um.png", {"um.png"}, "png"},
        {50, "tres.jpg", {"tres001.jpg", "tres002.jpg", "tres003.jpg"}, "jpeg"},
        {18, "mapa.bmp", {"mapa.BMP"}, "bmp"},
        {3, "foto.JPG", {"foto.jpg"}, "jpeg"},
        {3, "texto.txt", {"texto.BMP"}, "bmp"},
        {3, "anim.gif", {"anim.gif"}, "gif"},
        {19, "barras.GIF", {"barras001.gif", "barras002.gif"}, "gif"},
        {19, "duas.bmp", {"duas001.BMP", "duas002.BMP"}, "bmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, as the comparison below takes in every file found there.
        auto dir = testutil::tempDir();
        TFrmGrafico f;
        fill(f, c.points);
        f.show();
        f.SavePages(dir->filePath(QString::fromLatin1(c.name)));
        QStringList want;
        for (const QString &s : c.files)
            want << s;
        want.sort();
        EXPECT_EQ(filesIn(dir->path()), want);
        EXPECT_EQ(QImageReader(dir->filePath(want.first())).format(), QByteArray(c.format));
        // Saving goes over all the pages, and the chart must stand on the first one afterwards.
        EXPECT_EQ(f.GRAF->Page(), 1);
    }
}

TEST(Grafico, PagesListOnlyPastEighteenPoints)
{
    // 18 and 19 stand on either side of the limit, and 37 is the first count that needs a third
    // page.
    for (int points : {0, 1, 18, 19, 37}) {
        SCOPED_TRACE(points);
        TFrmGrafico f;
        fill(f, points);
        f.show();
        EXPECT_EQ(f.CbPagina->isVisible(), points > 18);
        // Division rounded up: 19 points give 36 / 18 = 2 pages and 37 give 54 / 18 = 3. With a
        // single page the list stays empty.
        EXPECT_EQ(f.CbPagina->count(), points > 18 ? (points + 17) / 18 : 0);
        EXPECT_EQ(f.GRAF->PointCountOfPage(), std::min(points, 18));
        EXPECT_EQ(f.CbGrafico->currentText(), QStringLiteral("GRÁFICO EM BARRAS"));
    }
}

TEST(Grafico, KeysPrintSaveAndClose)
{
    auto dir = testutil::tempDir();
    ui::ModalAnswers answers;
    // Cancelled, so the print key is tried without printing.
    answers.add(QStringLiteral("QPrintDialog"), ui::mrCancel);
    answers.add(QStringLiteral("QFileDialog"), saveAs(dir->filePath(QStringLiteral("tecla.jpg"))));
    answers.add(QStringLiteral("TFrmGrafico"), [](QDialog &d) {
        auto &f = static_cast<TFrmGrafico &>(d);
        f.setFocus();
        QTest::keyClick(&f, Qt::Key_F2);
        QTest::keyClick(&f, Qt::Key_F3);
        // Neither the print nor the save key may close the chart; that is left to Escape.
        EXPECT_TRUE(f.isVisible());
        QTest::keyClick(&f, Qt::Key_Escape);
        return f.result();
    });
    grafico_start();
    grafico_title(QStringLiteral("Teclas"));
    grafico_add(QStringLiteral("A"), 1);
    grafico_add(QStringLiteral("B"), 2);
    // Runs the window to its end, so the title and the points have to be given before it.
    grafico_show();
    grafico_finish();
    QStringList kinds;
    for (const ui::OpenedWindow &w : answers.opened())
        kinds << w.className;
    // Recorded as each window ends.
    EXPECT_EQ(kinds, QStringList({QStringLiteral("QPrintDialog"), QStringLiteral("QFileDialog"),
                                  QStringLiteral("TFrmGrafico")}));
    EXPECT_EQ(filesIn(dir->path()), QStringList({QStringLiteral("tecla.jpg")}));
}

TEST(Grafico, ChartMetricNamesTheFieldsAndTheTitle)
{
    vxdb::MemDataSet vendas;
    loadCsv(vendas, testutil::fixture(QStringLiteral("chart/vendas_por_produto.csv")));
    TChartMetric metric;
    metric.ChartName = QStringLiteral("Totais");
    metric.ChartFieldList = QStringLiteral("PRODUTO");
    metric.ChartFieldValue = QStringLiteral("TOTAL");
    ui::ModalAnswers answers;
    // Starts at 0, so a window that never opens fails the count at the end.
    int points = 0;
    // This answer is found by the chart's name, not by the class name used in the other tests.
    answers.add(QStringLiteral("Totais"), [&](QDialog &d) {
        // Points() holds the points of all pages, so 20 is expected and not the 18 of the first
        // page.
        points = static_cast<int>(static_cast<TFrmGrafico &>(d).GRAF->Points().size());
        return ui::mrCancel;
    });
    grafico_metric(metric, &vendas);
    EXPECT_EQ(points, 20);
}
