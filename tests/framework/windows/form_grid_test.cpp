// The list window and the search window through the data case's commands,
// offscreen over the real table: rows with totals, quick search, full search
// with several conditions, ordering by a column title, the saved search, the
// picker, the button row and the details.
#include "listwin_fixture.h"

#include "platform/ui/modal.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_fieldmetrics_search.h"
#include "vx_form_grid.h"
#include "vx_form_search.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace listwintest;

namespace {

// The tests share one shape: prepare the metric and usually open the dataset, run a modal window
// of the data case, and inspect it from inside a registered answer. What happens after the window
// closes is checked once the call returns.
class FormGridTest : public ListWindowTest
{
  protected:
    // The hooks sit in one object reached through a static function, so what a test puts there
    // outlives it. The hooks capture locals of the test by reference, and clearing them here keeps
    // a later test from calling into variables that are gone.
    void TearDown() override
    {
        TFrmGrid::Commands() = TFrmGridCommands{};
        ListWindowTest::TearDown();
    }

    // Runs ExecuteGrid; the check sees the shown window.
    void withListWindow(const std::function<void(TFrmGrid &)> &check)
    {
        // The answer has to be registered before ExecuteGrid, which shows the window modally and
        // does not return until it closes. A failed ASSERT inside check leaves only the check, so
        // mrCancel is still returned and the window closes.
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
            auto &w = static_cast<TFrmGrid &>(d);
            check(w);
            return ui::mrCancel;
        });
        dc.ExecuteGrid(QStringLiteral("PED"));
    }

    static QString totalOf(TFrmGrid &w, const QString &field)
    {
        for (int i = 0; i < w.GridView->ColumnCount(); ++i)
            if (w.GridView->Columns(i).FieldName() == field)
                if (auto *cell = w.PnAgreg->findChild<QLabel *>(QStringLiteral("Agreg%1").arg(i)))
                    return cell->text();
        return QStringLiteral("<none>");
    }

    // Search controls are named after the field's position among the metric's fields and a slot
    // within that field: Fld3_2 would be the second control of the field at index 3. The result is
    // null when no control has that name, and callers use it unchecked.
    static QWidget *searchControl(QDialog &d, const QString &field, int slot, TFormMetric *fm)
    {
        return d.findChild<QWidget *>(QStringLiteral("Fld%1_%2").arg(fm->IndexOfField(field)).arg(slot));
    }

    // A search answer that fills client, period and type, and ticks "save".
    ui::ModalAnswer searchAnswer(bool save)
    {
        // The answer captures save by value because it runs after this function has returned, when
        // the search window opens.
        return [this, save](QDialog &d) {
            auto &s = static_cast<TFrmSearch &>(d);
            qobject_cast<QLineEdit *>(searchControl(d, QStringLiteral("PED_CLIENTE"), 1, fm))
                ->setText(QStringLiteral("an"));
            // The period combo is put on kPeriodOther and slots 2 and 3 take its two ends, 1 March
            // and 30 April 2024. They come back in the search text as "Data >= 01/03/2024 E Data
            // <= 30/04/2024".
            qobject_cast<QComboBox *>(searchControl(d, QStringLiteral("PED_DATA"), 1, fm))
                ->setCurrentIndex(vxsearch::kPeriodOther);
            qobject_cast<TVXControlEdit *>(searchControl(d, QStringLiteral("PED_DATA"), 2, fm))
                ->setValue(QDate(2024, 3, 1));
            qobject_cast<TVXControlEdit *>(searchControl(d, QStringLiteral("PED_DATA"), 3, fm))
                ->setValue(QDate(2024, 4, 30));
            // Item 0 of the type list stands for no choice: the texts and SQL expected from this
            // answer have no condition on PED_TIPO.
            qobject_cast<QComboBox *>(searchControl(d, QStringLiteral("PED_TIPO"), 1, fm))
                ->setCurrentIndex(0);
            // The tick has to be set before the click, because the click runs the search and
            // settles the ModalResult returned below.
            s.CkSalvar->setChecked(save);
            s.BtnPesquisar->Click();
            return s.ModalResult();
        };
    }

    // A missing section or key reads as an empty string, so the tests can use isEmpty() to tell
    // that no search was stored.
    static QString iniValue(const QString &section, const QString &key)
    {
        return LoadConfigFile(autoPesquisaFile(), section, key, QString()).toString();
    }
    // The switch is one for the whole file, under GERAL, while the search text lies in a section
    // with the form's name. A missing switch counts as off.
    static bool savedSearchOn()
    {
        return LoadConfigFile(autoPesquisaFile(), QStringLiteral("GERAL"), QStringLiteral("SALVAR"), false)
            .toBool();
    }
};

} // namespace

TEST_F(FormGridTest, ListShowsTheRowsWithTotalsAndTheButtons)
{
    TVXTheme theme;
    dc.Theme = &theme;
    // The dataset is opened before the window, since ExecuteGrid on a closed dataset with no saved
    // search shows the notice in place of rows.
    dc.OpenDataSetSQL(QStringLiteral("PED"), QString(), 0);
    std::vector<QString> events;
    // Both events write to one list, so the comparison after the window closes proves their order
    // and that each came once.
    dc.OnBeforeGridOpen = [&](const QString &id) { events.push_back(QStringLiteral("before ") + id); };
    dc.OnAfterGridOpen = [&](const QString &id) { events.push_back(QStringLiteral("after ") + id); };
    withListWindow([&](TFrmGrid &w) {
        // The current form is set only while the window runs; the check after withListWindow finds
        // it empty again.
        EXPECT_EQ(dc.CurrentFormID, QStringLiteral("PED"));
        EXPECT_EQ(w.PnTitulo->Caption(), QStringLiteral("Controle de Pedidos"));
        EXPECT_TRUE(w.FWasOpen);
        EXPECT_EQ(w.GridView->model()->rowCount(), 5);
        // the memo is only on the record form: present, hidden
        ASSERT_EQ(w.GridView->ColumnCount(), 9);
        EXPECT_FALSE(w.GridView->Columns(8).Visible());
        EXPECT_EQ(w.GridView->Columns(1).TitleCaption(), QStringLiteral("Cliente"));
        EXPECT_TRUE(w.PnAgreg->isVisible());
        // The four totals cover different kinds: a sum for PED_VALOR, a count of rows for PED_QTDE
        // (5 rows, while the quantities themselves add up to 21), the latest date for PED_DATA,
        // and "-" for a column with no total.
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_VALOR")), QStringLiteral("R$ 1.392,75"));
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_QTDE")), QStringLiteral("5"));
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_DATA")), QStringLiteral("03/05/2024"));
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_CLIENTE")), QStringLiteral("-"));
        EXPECT_TRUE(w.PnDados->isVisible());
        EXPECT_FALSE(w.PnInfo->isVisible());
        // Agreg4 belongs to the column at index 4, PED_VALOR. Its tooltip spells out the
        // operation, the column's title and the same formatted value.
        EXPECT_EQ(w.PnAgreg->findChild<QLabel *>(QStringLiteral("Agreg4"))->toolTip(),
                  QStringLiteral("Soma do campo Valor: R$ 1.392,75"));
        // the yes/no and list columns show their texts
        ds->First();
        // GetCellText gives the text the cell displays for the current record, not the stored
        // value, so the dataset is put on its first row beforehand.
        EXPECT_EQ(w.GridView->GetCellText(ds->FieldByName(QStringLiteral("PED_STATUS"))),
                  QStringLiteral("SIM"));
        EXPECT_EQ(w.GridView->GetCellText(ds->FieldByName(QStringLiteral("PED_TIPO"))),
                  QStringLiteral("Balcão"));
        EXPECT_TRUE(w.BtnExcluir->isVisible());
        EXPECT_FALSE(w.BtnAcao->isVisible());
        EXPECT_FALSE(w.BtnGrafico->isVisible());
        EXPECT_TRUE(w.PnCampo->isVisibleTo(w.PnDados));
        // The theme given to the data case must reach the window's parts: the button holds the
        // same object, and the grid and the label take their palette colours from it.
        EXPECT_EQ(w.BtnFechar->Theme(), &theme);
        EXPECT_EQ(w.GridView->palette().color(QPalette::Base), theme.ObjBackColor());
        EXPECT_EQ(w.LblVersao->palette().color(QPalette::WindowText), theme.ObjFontColor());
        // The picture is for looking at by eye; no check depends on it.
        w.grab().save(QStringLiteral("/tmp/gridwin_list.png"));
    });
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("before PED"), QStringLiteral("after PED")}));
    EXPECT_TRUE(dc.CurrentFormID.isEmpty());
    // the window closes its dataset, and the stored SQL is back
    EXPECT_FALSE(ds->Active());
    // Opening and searching rewrite the SelectSQL, so the window must put the stored statement
    // back or the next opening would start from a filtered or ordered one.
    EXPECT_EQ(ds->SelectSQL(), fm->SqlStored);
}

TEST_F(FormGridTest, TotalsStayUnderTheirColumnsAsTheGridFitsThemToItsWidth)
{
    dc.OpenDataSetSQL(QStringLiteral("PED"), QString(), 0);
    withListWindow([&](TFrmGrid &w) {
        QHeaderView *titles = w.GridView->horizontalHeader();
        // The widths go up and then down, so the total cells must follow the columns both when
        // these grow and when they shrink.
        for (const int width : {1024, 1400, 900}) {
            SCOPED_TRACE(width);
            w.resize(width, 600);
            // The resize is delivered and laid out first; the paint forced by the grab then works
            // on the new width.
            QApplication::processEvents();
            w.grab(); // the grid fits its columns to its width when painted
            int shown = 0;
            for (int i = 0; i < w.GridView->ColumnCount(); ++i) {
                // Hidden columns are passed over, as they have no place on screen for a total to
                // stand under.
                if (!w.GridView->Columns(i).Visible())
                    continue;
                ++shown;
                auto *cell = w.PnAgreg->findChild<QLabel *>(QStringLiteral("Agreg%1").arg(i));
                // An ASSERT, because the next lines dereference the cell. The stream adds the
                // column index to the message.
                ASSERT_NE(cell, nullptr) << i;
                // A label's x is measured in its panel and sectionPosition in the header's
                // content, so they agree as long as the list is not scrolled sideways and the
                // panel starts where the header does.
                EXPECT_EQ(cell->x(), titles->sectionPosition(i)) << i;
                EXPECT_EQ(cell->width(), titles->sectionSize(i)) << i;
                EXPECT_LE(cell->geometry().right(), w.PnAgreg->width()) << i;
            }
            // Nine columns less the hidden memo. The count also keeps the loop from passing by
            // having skipped every column.
            EXPECT_EQ(shown, 8);
        }
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_VALOR")), QStringLiteral("R$ 1.392,75"));
    });
}

TEST_F(FormGridTest, TotalsOfAListOpenedWithParametersCountItsRowsOnly)
{
    // Opened on some records through parameters, as the program's buttons
    // open a list on one sale's or one customer's rows.
    dc.OpenDataSetSQL(QStringLiteral("PED"), QStringLiteral("WHERE PED_QTDE >= :MINIMO"), 0,
                      {{QStringLiteral("MINIMO"), 3}});
    withListWindow([&](TFrmGrid &w) {
        // With MINIMO as 3 the condition leaves three of the five orders, and the sum drops from
        // R$ 1.392,75 to R$ 1.042,25. The totals therefore have to run with the list's parameter
        // value as well as its condition.
        EXPECT_EQ(w.GridView->model()->rowCount(), 3);
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_VALOR")), QStringLiteral("R$ 1.042,25"));
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_QTDE")), QStringLiteral("3"));
    });
}

TEST_F(FormGridTest, TotalsOfASearchThatFindsNothingAreThoseOfNoRow)
{
    dc.OpenDataSetSQL(QStringLiteral("PED"), QString(), 0);
    withListWindow([&](TFrmGrid &w) {
        // The text is set and the search's handler called directly, with no key events; the way
        // through the keyboard has its own test.
        w.EdtPesquisa->setText(QStringLiteral("XQZW NADA"));
        w.BtnOKClick();
        EXPECT_EQ(w.GridView->model()->rowCount(), 0);
        // An open list with no rows keeps its line of totals, unlike a closed dataset, whose line
        // is hidden.
        EXPECT_TRUE(w.PnAgreg->isVisible());
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_VALOR")), QStringLiteral("R$ 0,00"));
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_QTDE")), QStringLiteral("0"));
        // With no row there is no latest date, and the cell shows "0", not a blank or the "-" of a
        // column without a total.
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_DATA")), QStringLiteral("0"));
        EXPECT_EQ(w.PnAgreg->findChild<QLabel *>(QStringLiteral("Agreg4"))->toolTip(),
                  QStringLiteral("Soma do campo Valor: R$ 0,00"));
    });
}

namespace {

// 3,000 more orders, past the list's first screen; taken away at the end
// of the test, with the wait for background reads set back.
void addLongList()
{
    Database &d = database();
    // One prepared insert is run again and again with new parameters. Each row has value 1,
    // quantity 1 and a 2020 date, so its effect on the sum and the count is easy to work out and
    // the latest date stays that of the original orders.
    vxdb::Query q(&d.db);
    q.setSQL(QStringLiteral("INSERT INTO PEDIDO (PED_CODIGO, PED_CLIENTE, PED_DATA, PED_VALOR, PED_QTDE) "
                            "VALUES (:C, :N, '2020-01-01', 1, 1)"));
    // Codes run from 100 to 3099, clear of the five original orders (1 to 5), so that the clean-up
    // can pick out the added rows by code alone.
    for (int i = 100; i < 3100; ++i) {
        q.ParamByName(QStringLiteral("C")).setAsInteger(i);
        q.ParamByName(QStringLiteral("N")).setAsString(QStringLiteral("CLIENTE %1").arg(i));
        q.ExecSQL();
    }
    // The commit matters: a long list's totals and alerts are read on another connection, which
    // cannot see rows that are still uncommitted.
    d.tr.Commit();
}

// The result must be kept in a variable, since the guard does its work when destroyed. A discarded
// one would delete the rows at once, whereas a kept one also runs when an ASSERT ends the test
// early.
auto removeLongList()
{
    // The current wait is captured when the guard is made, so this has to be called before the
    // test sets its own wait, or the test's value would be the one put back.
    return qScopeGuard([wait = TotalsWait()] {
        // Background reading is ended before the rows are deleted, so that it does not meet the
        // deletion halfway.
        EndTotals();
        setTotalsWait(wait);
        database().run({QStringLiteral("DELETE FROM PEDIDO WHERE PED_CODIGO >= 100")});
    });
}

} // namespace

TEST_F(FormGridTest, TotalsOfALongListComeAfterItsFirstScreen)
{
    // Rows past the first screen: their totals are worked out on a connection
    // of their own while the window shows, and the line is filled when they come.
    addLongList();
    const auto cleanup = removeLongList();
    // With a wait of zero the window does not hold back for its totals, so the test sees them
    // arrive after it shows.
    setTotalsWait(0);
    dc.OpenDataSetSQL(QStringLiteral("PED"), QString(), 0);
    withListWindow([&](TFrmGrid &w) {
        // Rows are still unread at this point. This is the condition that sends the totals to the
        // background, and without it the test would cover the short-list path again.
        EXPECT_FALSE(ds->AllFetched());
        (void)QTest::qWaitFor(
            [&] { return totalOf(w, QStringLiteral("PED_VALOR")) == QStringLiteral("R$ 4.392,75"); }, 10000);
        // The result of the wait above is dropped on purpose: after a timeout this comparison
        // fails and prints the text that was there. The sum is 1.392,75 for the five orders plus
        // 3000 times 1,00.
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_VALOR")), QStringLiteral("R$ 4.392,75"));
        EXPECT_TRUE(w.PnAgreg->isVisible());
        // 5 original orders plus the 3000 added ones.
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_QTDE")), QStringLiteral("3005"));
        // The added orders are all dated 1 January 2020, so the latest date is unchanged.
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_DATA")), QStringLiteral("03/05/2024"));
        // the quick search's line, the same way
        w.EdtPesquisa->setText(QStringLiteral("CLIENTE 2"));
        w.BtnOKClick();
        (void)QTest::qWaitFor(
            [&] { return totalOf(w, QStringLiteral("PED_VALOR")) == QStringLiteral("R$ 1.100,00"); }, 10000);
        // "CLIENTE 2" matches the names numbered 200 to 299 and 2000 to 2999, which is 100 + 1000
        // = 1100 rows worth 1,00 each.
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_VALOR")), QStringLiteral("R$ 1.100,00"));
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_QTDE")), QStringLiteral("1100"));
    });
    // a window closed before its totals come leaves them unshown and stopped
    // (while the line still waits for them, which a loaded machine may cut
    // short before the window is looked at)
    dc.OpenDataSetSQL(QStringLiteral("PED"), QString(), 0);
    withListWindow([&](TFrmGrid &w) {
        const auto *espera = w.findChild<QTimer *>(QStringLiteral("AgregTotais"));
        // If the totals have already come, or never needed a wait, there is nothing to check here.
        // Only while the timer runs must the line be hidden.
        if (espera && espera->isActive()) {
            EXPECT_FALSE(w.PnAgreg->isVisible());
        }
    });
    // The totals left behind by the closed window are ended first, and being cut short must not
    // leave an entry in errors.
    EndTotals();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(FormGridTest, ASearchOnTheShownListReadsTheRowsInSightAndTheRestAsItScrolls)
{
    addLongList();
    const auto cleanup = removeLongList();
    dc.OpenDataSetSQL(QStringLiteral("PED"), QString(), 0);
    withListWindow([&](TFrmGrid &w) {
        // The search is made while the window is on screen, so the number of rows read can be
        // compared with the real height of the view.
        w.EdtPesquisa->setText(QStringLiteral("CLIENTE 1"));
        w.BtnOKClick();
        QApplication::processEvents();
        const int rowHeight = w.GridView->verticalHeader()->defaultSectionSize();
        // The whole rows that fit plus one for a row cut off at the bottom. A view 410 high with
        // rows of 20 gives 410 / 20 + 1 = 21.
        const int inSight = w.GridView->viewport()->height() / rowHeight + 1;
        // RecordCount is the number of records read so far, not the number the search would find.
        // It must fill the view and may go past it by one row at most; a larger count would mean
        // the search read ahead through the long result.
        EXPECT_GE(ds->RecordCount(), inSight);
        EXPECT_LE(ds->RecordCount(), inSight + 1);
        // The model offers just the rows already read, so its count grows together with the
        // dataset's.
        EXPECT_EQ(w.GridView->model()->rowCount(), ds->RecordCount());
        // the view at its end asks for more, up to every row of the search
        for (int i = 0; i < 50 && !ds->AllFetched(); ++i) {
            // Each jump to the end makes the view ask for more rows, and the events processed next
            // let them in. The limit of 50 rounds stops the loop if reading stalls, and the
            // AllFetched check then fails.
            w.GridView->scrollToBottom();
            QApplication::processEvents();
        }
        EXPECT_TRUE(ds->AllFetched());
        EXPECT_EQ(ds->RecordCount(), 1100); // CLIENTE 100-199 and 1000-1999
        EXPECT_EQ(w.GridView->model()->rowCount(), 1100);
    });
}

TEST_F(FormGridTest, ClosedDatasetShowsTheNoticeAndNoTotals)
{
    // Nothing opens the dataset here and no search is saved, so the window comes up without rows:
    // the notice takes the place of the data panel and the totals line stays hidden.
    withListWindow([&](TFrmGrid &w) {
        EXPECT_FALSE(w.PnAgreg->isVisible());
        EXPECT_TRUE(w.PnInfo->isVisible());
        EXPECT_FALSE(w.PnDados->isVisible());
        // Only the start is compared. The words after "ou pressione" belong to the hint on quick
        // search, which is left out when the case refuses it.
        EXPECT_TRUE(w.LblInfo->text().startsWith(QStringLiteral(
            "Nenhuma informação para exibir. Clique em Pesquisar para visualizar Pedidos, ou pressione")));
        EXPECT_TRUE(w.FRapidSearch);
    });
}

TEST_F(FormGridTest, QuickSearchFiltersTheRowsAndShowsTheText)
{
    dc.OpenDataSetSQL(QStringLiteral("PED"), QString(), 0);
    int afterSearch = 0;
    dc.OnAfterSearch = [&](const QString &) { ++afterSearch; };
    withListWindow([&](TFrmGrid &w) {
        w.GridView->setFocus();
        // A letter typed on the grid opens the search box and becomes its first character. The
        // remaining keys go straight to the box, as they would from a user once it has the focus.
        QTest::keyClick(w.GridView, Qt::Key_M);
        ASSERT_TRUE(w.PnPesquisa->isVisible());
        EXPECT_EQ(w.EdtPesquisa->text(), QStringLiteral("m"));
        QTest::keyClicks(w.EdtPesquisa, QStringLiteral("aria"));
        QTest::keyClick(w.EdtPesquisa, Qt::Key_Return);
        EXPECT_FALSE(w.PnPesquisa->isVisible());
        // "maria" is found anywhere in the name and whatever its case: order 1 is ANA MARIA and
        // order 4 is MARIANA.
        EXPECT_EQ(codes(), (std::vector<int>{1, 4}));
        // The search's description goes on a second line under the product name, and the metric
        // keeps the same text in VisualSql.
        EXPECT_EQ(w.LblVersao->text(),
                  TFrmGrid::ProductName() + QStringLiteral("\npesquisa rápida por maria"));
        EXPECT_EQ(fm->VisualSql, QStringLiteral("pesquisa rápida por maria"));
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_VALOR")), QStringLiteral("R$ 1.100,50"));

        // Escape closes the box without searching; a blank text is ignored
        QTest::keyClick(w.GridView, Qt::Key_Z);
        // Escape must be used up by the search box. If it went on to the dialog it would close the
        // whole window, which is why the window's visibility is checked as well.
        QTest::keyClick(w.EdtPesquisa, Qt::Key_Escape);
        EXPECT_FALSE(w.PnPesquisa->isVisible());
        EXPECT_TRUE(w.isVisible());
        // Two spaces count as blank: the click leaves the previous search's rows in place, and the
        // event counter checked at the end stays at 1.
        w.EdtPesquisa->setText(QStringLiteral("  "));
        w.BtnOK->Click();
        EXPECT_EQ(codes(), (std::vector<int>{1, 4}));
    });
    // Of the three uses of the box, only the search for "maria" really ran.
    EXPECT_EQ(afterSearch, 1);
}

TEST_F(FormGridTest, NoQuickSearchWhenTheCaseRefusesIt)
{
    // The flag has to be set before the window opens, because the notice is built from it: here it
    // ends at "Pedidos." with no key offered.
    fm->NoRapidSearch = true;
    withListWindow([&](TFrmGrid &w) {
        QTest::keyClick(w.GridView, Qt::Key_A);
        EXPECT_FALSE(w.PnPesquisa->isVisible());
        EXPECT_TRUE(w.LblInfo->text().endsWith(QStringLiteral("visualizar Pedidos.")));
    });
}

TEST_F(FormGridTest, FullSearchWithSeveralConditions)
{
    QString text;
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("TFrmSearch"), searchAnswer(false));
    // ExecuteSearch is called here without a list window. It leaves the dataset open on the found
    // rows and returns the readable description in text.
    dc.ExecuteSearch(QStringLiteral("PED"), ds.get(), text);
    // "an" in the name and March to April: ANA MARIA (5 March) and MARIANA (1 April)
    EXPECT_EQ(codes(), (std::vector<int>{1, 4}));
    // The description uses the columns' titles and day-first dates, and leaves out the fields that
    // were not filled.
    EXPECT_EQ(text, QStringLiteral("Cliente CONTÉM an e Data >= 01/03/2024 E Data <= 30/04/2024"));
    EXPECT_EQ(fm->VisualSql, text);
    // In the SQL the typed "an" is put in upper case to match UPPER(PED_CLIENTE), and the dates
    // are written month first: 1 March is '03/01/2024' here but 01/03/2024 in the description.
    EXPECT_TRUE(ds->SelectSQL().contains(QStringLiteral(
        "WHERE ((UPPER(PED_CLIENTE) LIKE '%AN%')) AND PED_DATA >= '03/01/2024' AND PED_DATA <= "
        "'04/30/2024'")));
    // The search ran with the tick off, so neither the switch nor the text may have reached the
    // file.
    EXPECT_FALSE(savedSearchOn());
    EXPECT_TRUE(iniValue(QStringLiteral("Pedidos"), QStringLiteral("SQL")).isEmpty());
}

TEST_F(FormGridTest, SearchFromTheListWindowRaisesItsEvents)
{
    std::vector<QString> events;
    dc.OnBeforeSearch = [&](const QString &) { events.push_back(QStringLiteral("before")); };
    dc.OnAfterSearch = [&](const QString &) { events.push_back(QStringLiteral("after")); };
    ui::ModalAnswers answers;
    // Both answers are registered up front because the windows nest: F2 on the list opens the
    // search window while the list's own answer is still running.
    answers.add(QStringLiteral("TFrmSearch"), searchAnswer(false));
    answers.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
        auto &w = static_cast<TFrmGrid &>(d);
        QTest::keyClick(w.GridView, Qt::Key_F2);
        EXPECT_EQ(w.GridView->model()->rowCount(), 2);
        EXPECT_TRUE(w.PnAgreg->isVisible());
        EXPECT_EQ(totalOf(w, QStringLiteral("PED_VALOR")), QStringLiteral("R$ 1.100,50"));
        // The list's label takes the same description that ExecuteSearch returns, after a line
        // break.
        EXPECT_TRUE(w.LblVersao->text().endsWith(
            QStringLiteral("\nCliente CONTÉM an e Data >= 01/03/2024 E Data <= 30/04/2024")));
        EXPECT_TRUE(w.PnDados->isVisible());
        EXPECT_FALSE(w.PnInfo->isVisible());
        return ui::mrCancel;
    });
    dc.ExecuteGrid(QStringLiteral("PED"));
    // One search raises one pair of events, and opening the list by itself raises neither.
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("before"), QStringLiteral("after")}));
}

TEST_F(FormGridTest, SavedSearchIsRestoredWhenTheListOpens)
{
    QString text;
    {
        // The block ends this set of answers before withListWindow registers its own.
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("TFrmSearch"), searchAnswer(true));
        dc.ExecuteSearch(QStringLiteral("PED"), ds.get(), text);
    }
    EXPECT_TRUE(savedSearchOn());
    // Just the condition is stored, not the whole statement, under the form's name.
    EXPECT_EQ(iniValue(QStringLiteral("Pedidos"), QStringLiteral("SQL")),
              QStringLiteral("WHERE ((UPPER(PED_CLIENTE) LIKE '%AN%')) AND PED_DATA >= '03/01/2024' AND "
                             "PED_DATA <= '04/30/2024'"));
    // With the dataset closed, the rows seen next can only come from the saved search.
    ds->Close();
    withListWindow([&](TFrmGrid &w) {
        EXPECT_TRUE(w.FWasOpen);
        EXPECT_EQ(codes(), (std::vector<int>{1, 4}));
        EXPECT_TRUE(w.PnAgreg->isVisible());
    });

    // with the switch off the saved text stays in the file but is not applied
    SaveConfigFile(autoPesquisaFile(), QStringLiteral("GERAL"), QStringLiteral("SALVAR"), false);
    // The previous window closed the dataset on its way out, so with the switch off nothing opens
    // it again.
    withListWindow([&](TFrmGrid &w) { EXPECT_FALSE(w.FWasOpen); });
    EXPECT_FALSE(iniValue(QStringLiteral("Pedidos"), QStringLiteral("SQL")).isEmpty());

    // a saved search that no longer opens is ignored
    SaveConfigFile(autoPesquisaFile(), QStringLiteral("GERAL"), QStringLiteral("SALVAR"), true);
    // The switch is on and a text is present, so the search is tried; the unknown column makes the
    // statement fail, and the list must come up closed.
    SaveConfigFile(autoPesquisaFile(), QStringLiteral("Pedidos"), QStringLiteral("SQL"),
                   QStringLiteral("WHERE NO_SUCH_COLUMN = 1"));
    withListWindow([&](TFrmGrid &w) { EXPECT_FALSE(w.FWasOpen); });
}

TEST_F(FormGridTest, OrderingByAColumnTitle)
{
    dc.OpenDataSetSQL(QStringLiteral("PED"), QString(), 0);
    withListWindow([&](TFrmGrid &w) {
        const int valor = 4;
        // The column is looked up by position here, so this ASSERT stops the check if the order of
        // the fields changes and index 4 is no longer the value.
        ASSERT_EQ(w.GridView->Columns(valor).FieldName(), QStringLiteral("PED_VALOR"));
        // The header's signal is raised directly, which reaches the window's handler without
        // depending on where the title stands on screen.
        w.GridView->horizontalHeader()->sectionClicked(valor);
        // The codes are compared in the dataset's own order: order 5 has the lowest value and
        // order 4 the highest.
        EXPECT_EQ(codes(), (std::vector<int>{5, 3, 1, 2, 4}));
        EXPECT_TRUE(ds->SelectSQL().endsWith(QStringLiteral(" ORDER BY PED_VALOR")));
        // The same column again turns the direction around, and a third time turns it back to
        // ascending.
        w.OrderByColumn(valor);
        EXPECT_EQ(codes(), (std::vector<int>{4, 2, 1, 3, 5}));
        EXPECT_TRUE(ds->SelectSQL().endsWith(QStringLiteral(" ORDER BY PED_VALOR DESC")));
        w.OrderByColumn(valor);
        EXPECT_EQ(codes(), (std::vector<int>{5, 3, 1, 2, 4}));
        // Another column starts in ascending order, whatever the direction of the previous one.
        w.OrderByColumn(1);
        EXPECT_EQ(w.FOrderField, QStringLiteral("PED_CLIENTE"));
        EXPECT_EQ(codes(), (std::vector<int>{1, 5, 2, 4, 3}));
        // A new order must replace the old clause; a second ORDER BY added to the statement would
        // make it invalid.
        EXPECT_EQ(ds->SelectSQL().count(QStringLiteral("ORDER BY")), 1);
    });
}

TEST_F(FormGridTest, SearchRequiredRefusesAnEmptySearch)
{
    fm->SearchRequired = true;
    // The list is first opened on order 2 alone, so there is a recognisable statement and row to
    // find unchanged after the refusal.
    dc.OpenDataSetSQL(QStringLiteral("PED"), QStringLiteral("WHERE PED_CODIGO = 2"), 0);
    const QString before = ds->SelectSQL();
    QString text = QStringLiteral("unchanged");
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("TFrmSearch"), [](QDialog &d) {
        // The search is started with every control left as it opened, so no field supplies a
        // condition.
        static_cast<TFrmSearch &>(d).BtnPesquisar->Click();
        return static_cast<TFrmSearch &>(d).ModalResult();
    });
    dc.ExecuteSearch(QStringLiteral("PED"), ds.get(), text);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.at(0),
              QStringLiteral("Erro: Esta consulta pode conter muitos registros e, por isso, requer que "
                             "algum parâmetro seja informado !"));
    // A refused search must touch nothing: the statement, the open rows and the caller's text are
    // those from before.
    EXPECT_EQ(ds->SelectSQL(), before);
    EXPECT_EQ(codes(), std::vector<int>{2});
    EXPECT_EQ(text, QStringLiteral("unchanged"));
}

TEST_F(FormGridTest, ParameterFieldsGoIntoTheQueryText)
{
    // The statement works with or without a type. COALESCE('ENTREGA', PED_TIPO) = PED_TIPO holds
    // for the delivery orders, and COALESCE(NULL, PED_TIPO) = PED_TIPO holds for every order that
    // has a type.
    fm->SqlStored = QStringLiteral("SELECT * FROM PEDIDO WHERE COALESCE(:TIPO, PED_TIPO) = PED_TIPO");
    fm->IncludeWhere = false;
    // DataParamReplace is the piece of the statement that the field's value takes the place of. A
    // field with it set feeds the text directly and does not become a condition.
    fm->FieldMetrics[fm->IndexOfField(QStringLiteral("PED_TIPO"))]->DataParamReplace =
        QStringLiteral(":TIPO");
    struct Case
    {
        int item;
        const char *param;
        std::vector<int> rows;
    };
    // Item 2 of the list gives 'ENTREGA', with orders 2 and 4. Item 0, no choice, gives NULL and
    // brings back all five.
    const Case cases[] = {{2, "'ENTREGA'", {2, 4}}, {0, "NULL", {1, 2, 3, 4, 5}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.param);
        QString text;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("TFrmSearch"), [&](QDialog &d) {
            qobject_cast<QComboBox *>(searchControl(d, QStringLiteral("PED_TIPO"), 1, fm))
                ->setCurrentIndex(c.item);
            static_cast<TFrmSearch &>(d).BtnPesquisar->Click();
            return static_cast<TFrmSearch &>(d).ModalResult();
        });
        dc.ExecuteSearch(QStringLiteral("PED"), ds.get(), text);
        const TFieldMetric *tipo = fm->FieldMetrics[fm->IndexOfField(QStringLiteral("PED_TIPO"))];
        // The value is kept as SQL text, quotes included, because it is written into the statement
        // as it stands. An unquoted NULL is therefore the keyword and not a word to compare with.
        EXPECT_EQ(tipo->ParamValue, QString::fromLatin1(c.param));
        // the parameter field adds no condition and no text
        EXPECT_TRUE(text.isEmpty());
        ds->First();
        std::vector<int> got;
        for (; !ds->Eof(); ds->Next())
            got.push_back(ds->FieldByName(QStringLiteral("PED_CODIGO")).AsInteger());
        // Sorted so that the comparison is about which rows came and not about their order.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.rows);
    }
}

TEST_F(FormGridTest, SearchWindowLayout)
{
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("TFrmSearch"), [&](QDialog &d) {
        auto &s = static_cast<TFrmSearch &>(d);
        EXPECT_EQ(s.PnTitulo->Caption(), QStringLiteral("Pesquisa de Pedidos"));
        EXPECT_EQ(s.width(), 600);
        // seven search fields, each row 22 + 1 high plus a gap of 1
        EXPECT_EQ(s.FRowsHeight, 7 * 24);
        QWidget *from = searchControl(d, QStringLiteral("PED_VALOR"), 1, fm);
        QWidget *to = searchControl(d, QStringLiteral("PED_VALOR"), 2, fm);
        // This leaves 462 for the two ends of the range, 231 each, with the second starting at 110
        // + 231 = 341. The w % 2 term gives the first control the spare pixel when the width is
        // odd.
        const int w = 600 - 28 - 110;
        EXPECT_EQ(from->geometry(), QRect(110, 1, w / 2 + w % 2, 22));
        EXPECT_EQ(to->x(), 110 + w / 2 + w % 2);
        // The hint follows the focus, so moving it from a range field to a text field must change
        // the text.
        from->setFocus();
        EXPECT_TRUE(s.LblHint->text().startsWith(QStringLiteral("Informe os valores de início e fim")));
        searchControl(d, QStringLiteral("PED_CLIENTE"), 1, fm)->setFocus();
        EXPECT_TRUE(s.LblHint->text().startsWith(QStringLiteral("Você pode digitar parcialmente")));
        s.grab().save(QStringLiteral("/tmp/gridwin_search.png"));
        // Escape closes the search as cancelled: the caller's text stays, the dataset is never
        // opened, and the recorded result is mrCancel.
        QTest::keyClick(searchControl(d, QStringLiteral("PED_CLIENTE"), 1, fm), Qt::Key_Escape);
        return s.ModalResult();
    });
    QString text = QStringLiteral("kept");
    dc.ExecuteSearch(QStringLiteral("PED"), ds.get(), text);
    EXPECT_EQ(text, QStringLiteral("kept"));
    EXPECT_FALSE(ds->Active());
    EXPECT_EQ(answers.opened().size(), 1);
    EXPECT_EQ(answers.opened().at(0).result, ui::mrCancel);
}

// The windows hand their own operations (search run, search cancel, help) to
// the data case as well; no event carries them, so they show only in the
// execution trace, two passes each.
TEST_F(FormGridTest, WindowsPassTheirOwnOperationsToTheDataCase)
{
    // Counts the trace lines written for a call of SendOperation, whichever operation was passed.
    const auto passed = [] {
        int n = 0;
        for (const QString &l : vxtrace::lines())
            n += l.contains(QStringLiteral("FUNÇÃO: TVXDataCase.SendOperation ")) ? 1 : 0;
        return n;
    };
    vxtrace::start();
    // The guard ends the trace even if a check leaves the test early, so that later tests do not
    // run with it on.
    auto stop = qScopeGuard([] { vxtrace::stop(); });
    struct Case
    {
        const char *what;
        std::function<void(TFrmSearch &)> act;
    };
    const Case cases[] = {
        {"Pesquisar (before and after the search)", [](TFrmSearch &s) { s.BtnPesquisar->Click(); }},
        {"Escape (search run and search cancel, before)",
         [this](TFrmSearch &s) {
             QTest::keyClick(searchControl(s, QStringLiteral("PED_CLIENTE"), 1, fm), Qt::Key_Escape);
         }},
        {"F1 (help, before and after)",
         [this](TFrmSearch &s) {
             QTest::keyClick(searchControl(s, QStringLiteral("PED_CLIENTE"), 1, fm), Qt::Key_F1);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at -1 so that an answer that never ran cannot be taken for a count.
        int count = -1;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("TFrmSearch"), [&](QDialog &d) {
            auto &s = static_cast<TFrmSearch &>(d);
            // Cleared just before the action, because opening the window may already have written
            // lines; the count is then taken before closing can add more.
            vxtrace::clear();
            c.act(s);
            count = passed();
            // F1 leaves the search window open with no result, so it is cancelled here. The other
            // two actions settle a result of their own, which is passed on.
            return s.ModalResult() == ui::mrNone ? ui::mrCancel : s.ModalResult();
        });
        QString text;
        dc.ExecuteSearch(QStringLiteral("PED"), ds.get(), text);
        EXPECT_EQ(count, 2);
    }

    int onList = -1;
    withListWindow([&](TFrmGrid &w) {
        vxtrace::clear();
        QTest::keyClick(w.GridView, Qt::Key_F1);
        onList = passed();
    });
    EXPECT_EQ(onList, 2);
}

TEST_F(FormGridTest, PickerReturnsTheFieldOfTheChosenRow)
{
    dc.OpenDataSetSQL(QStringLiteral("PED"), QString(), 0);
    QVariant value;
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("TFrmGrid"), [&](QDialog &) {
        // This answer serves both calls. In the first it moves to order 3; by the second the
        // window has closed the dataset, so there is no row to move to.
        if (ds->Active())
            ds->Locate(QStringLiteral("PED_CODIGO"), 3);
        return ui::mrOk;
    });
    dc.ExecuteGridSearch(QStringLiteral("PED"), QStringLiteral("PED_CLIENTE"), value);
    // The picker hands back the chosen field of the row that is current when the window closes
    // with mrOk.
    EXPECT_EQ(value.toString(), QStringLiteral("O'BRIEN"));

    // an empty list hands back null
    value = 7;
    dc.ExecuteGridSearch(QStringLiteral("PED"), QStringLiteral("PED_CLIENTE"), value);
    // The value was 7 before the call, so a null can only have been written by the picker; the
    // earlier choice must not survive.
    EXPECT_TRUE(value.isNull());
}

TEST_F(FormGridTest, ButtonRowFollowsTheEnabledButtons)
{
    struct Case
    {
        TEnabledButtons buttons;
        int visible;
    };
    // The close button is always part of the row, so each count is the number of enabled buttons
    // plus one: 0 + 1, 2 + 1 and 7 + 1.
    const Case cases[] = {
        {TEnabledButtons{}, 1},
        {TEnabledButtons{ebPesquisar, ebRelatorio}, 3},
        {TEnabledButtons{ebPesquisar, ebAdicionar, ebAlterar, ebExcluir, ebRelatorio, ebAcao, ebGrafico}, 8}};
    for (const Case &c : cases) {
        fm->EnabledButtons = c.buttons;
        withListWindow([&](TFrmGrid &w) {
            const int n = c.visible;
            // The row is split into n equal slots, rounded with nearbyint as in the position
            // below, where a half goes to the even number.
            const int s = static_cast<int>(std::nearbyint(static_cast<double>(w.width()) / n));
            EXPECT_EQ(ui::Tag(w.BtnFechar), n);
            // The close button takes the last slot, with its 100 pixels centred there. For a
            // window 1000 wide and n = 8, s is 125, the margin (125 - 100) / 2 = 12.5 rounds to
            // 12, and x is 1000 - 12 - 100 = 888.
            EXPECT_EQ(w.BtnFechar->x(), s * n - static_cast<int>(std::nearbyint((s - 100) / 2.0)) - 100);
            EXPECT_EQ(w.BtnAlterar->isVisible(), c.buttons.has(ebAlterar));
            // The dataset is closed here and its panel hidden, so plain isVisible() would be false
            // in every case. isVisibleTo asks whether the button would show if the panel did.
            EXPECT_EQ(w.BtnCampo->isVisibleTo(w.PnDados), c.buttons.has(ebAlterar));
        });
    }
}

TEST_F(FormGridTest, CommandButtonsReachTheirHooks)
{
    std::vector<QString> ran;
    // A reference to the shared hooks, not a copy, so what is assigned here is what the window
    // calls. TearDown clears them.
    TFrmGridCommands &cmd = TFrmGrid::Commands();
    cmd.Add = [&](TFrmGrid &) { ran.push_back(QStringLiteral("add")); };
    cmd.Edit = [&](TFrmGrid &) { ran.push_back(QStringLiteral("edit")); };
    cmd.Delete = [&](TFrmGrid &) { ran.push_back(QStringLiteral("delete")); };
    cmd.ReportMenu = [&](TFrmGrid &) { ran.push_back(QStringLiteral("report")); };
    cmd.Action = [&](TFrmGrid &) { ran.push_back(QStringLiteral("action")); };
    cmd.ChartMenu = [&](TFrmGrid &) { ran.push_back(QStringLiteral("chart")); };
    dc.OpenDataSetSQL(QStringLiteral("PED"), QString(), 0);
    withListWindow([&](TFrmGrid &w) {
        // The keys from F3 to F8 have consecutive codes and stand for add, edit, delete, report,
        // action and chart in that order.
        for (int key = Qt::Key_F3; key <= Qt::Key_F8; ++key)
            QTest::keyClick(w.GridView, static_cast<Qt::Key>(key));
        const QPoint cell = w.GridView->visualRect(w.GridView->model()->index(0, 1)).center();
        QTest::mouseClick(w.GridView->viewport(), Qt::LeftButton, {}, cell);
        // The double click gives the second "edit" at the end of the expected list; the single
        // click before it runs no hook.
        QTest::mouseDClick(w.GridView->viewport(), Qt::LeftButton, {}, cell);
    });
    // action and chart are not enabled for the case
    EXPECT_EQ(ran,
              (std::vector<QString>{QStringLiteral("add"), QStringLiteral("edit"), QStringLiteral("delete"),
                                    QStringLiteral("report"), QStringLiteral("edit")}));
}

TEST_F(FormGridTest, TheCaseColoursOverdueRowsThroughItsCellEvent)
{
    // Orders due before 1 April 2024 are overdue: the application colours
    // them through the data case; the grid paints the cell with the result.
    const QColor atrasado(0xC0, 0x20, 0x20);
    dc.OpenDataSetSQL(QStringLiteral("PED"), QString(), 0);
    QSet<QString> seen;
    std::map<int, bool> overdueByRow;
    // The colours and the font come by reference, and what the handler writes into them is what
    // the cell is painted with.
    dc.OnGridDrawCellEx = [&](TGridDrawState, QColor &back, QColor &, TFont &font, int row, int,
                              const QRect &, const QString &id, const QString &name) {
        seen.insert(id + QLatin1Char('/') + name);
        // The handler gets the row number but no value, so it reads the dataset's current record.
        // This relies on the dataset standing on the row being painted.
        const QDate data = ds->FieldByName(QStringLiteral("PED_DATA")).AsDate();
        // An invalid QDate sorts before every valid one, so without isValid() an order with no
        // date would count as overdue.
        const bool overdue = data.isValid() && data < QDate(2024, 4, 1);
        // The event comes for each painted cell, so a row's entry is rewritten with the same
        // answer for every column.
        overdueByRow[row] = overdue;
        if (overdue) {
            back = atrasado;
            font.Color = Qt::white;
        }
    };
    withListWindow([&](TFrmGrid &w) {
        w.resize(1000, 500);
        // The grab paints the grid, and that paint is what calls the handler and fills
        // overdueByRow; the map can only be checked afterwards.
        const QImage img = w.GridView->grab().toImage();
        img.save(QStringLiteral("/tmp/gridwin_colours.png"));
        ASSERT_EQ(overdueByRow.size(), 5u);
        int coloured = 0;
        for (const auto &[row, overdue] : overdueByRow) {
            // The event numbers the rows from 1 and the model from 0.
            const QRect cell = w.GridView->visualRect(w.GridView->model()->index(row - 1, 1));
            // The sample is taken 3 pixels in from the top right corner, off the cell's border and
            // away from the middle where text may lie. It is mapped to the grid because the
            // picture includes the titles above the viewport.
            const QPoint p =
                w.GridView->viewport()->mapTo(w.GridView, QPoint(cell.right() - 3, cell.top() + 3));
            EXPECT_EQ(img.pixelColor(p) == atrasado, overdue) << "row " << row;
            coloured += overdue ? 1 : 0;
        }
        EXPECT_EQ(coloured, 2); // 5 and 20 March
    });
    // A set keeps one entry for each different pair, so a single entry shows that every call
    // carried the form's ID and its name.
    EXPECT_EQ(seen, QSet<QString>{QStringLiteral("PED/Pedidos")});
}

TEST_F(FormGridTest, DetailsShowTheCurrentRecord)
{
    // This title has 24 characters, more than the 20 to which titles are padded. The expected line
    // shows that it is neither cut nor padded.
    fm->FieldMetrics[fm->IndexOfField(QStringLiteral("PED_CLIENTE"))]->DataDisplay =
        QStringLiteral("Nome do cliente da venda");
    dc.OpenDataSetSQL(QStringLiteral("PED"), QStringLiteral("WHERE PED_CODIGO = 4"), 0);
    withListWindow([&](TFrmGrid &w) {
        w.BtnDetalhes->click();
        ASSERT_TRUE(w.PnDetalhes->isVisible());
        const QStringList lines = w.MDet->toPlainText().split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(QStringLiteral("Código              : 4")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Nome do cliente da venda: MARIANA")));
        EXPECT_TRUE(lines.contains(QStringLiteral("Ativo               : INDEFINIDO")));
        // The list field shows its text, "Entrega", where the table holds 'ENTREGA'.
        EXPECT_TRUE(lines.contains(QStringLiteral("Tipo                : Entrega")));
        // The button works as a switch, so a second click hides the details again.
        w.BtnDetalhes->click();
        EXPECT_FALSE(w.PnDetalhes->isVisible());
    });
}

TEST_F(FormGridTest, DetailsListTheSubRecordsOfTheCurrentRecord)
{
    vxdb::SqlDataSet itens(&database().db, &database().tr);
    itens.setName(QStringLiteral("QrItens"));
    itens.setSelectSQL(QStringLiteral("SELECT * FROM ITEMPED"));
    TFormMetric *ite = dc.FormMetrics.Add();
    ite->setID(QStringLiteral("ITE"));
    ite->FormName = QStringLiteral("Itens");
    ite->DataSource = &itens;
    ite->OrderBy = QStringLiteral("ITE_CODIGO");
    for (const auto &[name, caption] :
         {std::pair{"ITE_DESCR", "Produto"}, std::pair{"ITE_QTDE", "Quantidade"}}) {
        TFieldMetric *m = ite->FieldMetrics.Add();
        m->DataField = QLatin1String(name);
        m->DataDisplay = QLatin1String(caption);
        // The name is a plain char pointer, and comparing it with a literal by == would compare
        // addresses. The string_view makes it a comparison of the text.
        m->setDataControl(name == std::string_view("ITE_QTDE") ? fcInteger : fcEdit);
        m->DataVisible = TDataVisible{dtGrid};
        m->DataSource = &itens;
    }
    dc.GetSQL(QStringLiteral("ITE"));
    // These four link the order's form to its items: the details list the rows of form ITE whose
    // ITE_PEDIDO equals the current order's PED_CODIGO, under the heading in SubName.
    fm->SubID = QStringLiteral("ITE");
    fm->SubName = QStringLiteral("Itens");
    fm->SubMasterField = QStringLiteral("PED_CODIGO");
    fm->SubDetailField = QStringLiteral("ITE_PEDIDO");
    dc.OpenDataSetSQL(QStringLiteral("PED"), QStringLiteral("WHERE PED_CODIGO = 4"), 0);
    withListWindow([&](TFrmGrid &w) {
        w.BtnDetalhes->click();
        const QStringList lines = w.MDet->toPlainText().split(QLatin1Char('\n'));
        const QString rule(48, QLatin1Char('-'));
        const qsizetype first = lines.indexOf(QStringLiteral("Itens - registro 1"));
        // indexOf gives -1 when the heading is missing, and the comparison below starts two lines
        // before it, so anything under 2 has to stop the check here.
        ASSERT_GT(first, 1) << w.MDet->toPlainText().toStdString();
        // Each sub-record opens with a line holding one space, then the heading between two rules,
        // and then its fields with the same padded titles as the main record.
        EXPECT_EQ(lines.mid(first - 2, 6),
                  (QStringList{" ", rule, "Itens - registro 1", rule, "Produto             : TECLADO",
                               "Quantidade          : 2"}));
        const qsizetype second = lines.indexOf(QStringLiteral("Itens - registro 2"));
        ASSERT_GT(second, first);
        // Skipping the heading and its rule, the rest of the text must be exactly these two lines,
        // so there is no third item and nothing after the last.
        EXPECT_EQ(lines.mid(second + 2),
                  (QStringList{"Produto             : MOUSE", "Quantidade          : 1"}));
        EXPECT_TRUE(lines.contains(QStringLiteral("Cliente             : MARIANA")));
        // An item that is not order 4's must not appear, which shows that the link limits the
        // rows.
        EXPECT_FALSE(w.MDet->toPlainText().contains(QStringLiteral("MONITOR")));
        w.resize(1000, 600);
        w.grab().save(QStringLiteral("/tmp/gridwin_details.png"));
    });
    itens.Close();
}

TEST_F(FormGridTest, AlertsShowTheirCountsAndFilterTheList)
{
    TAlertMetric *a = fm->AlertMetrics.Add();
    a->AlertName = QStringLiteral("Entregas");
    a->AlertSQLCount = QStringLiteral("SELECT COUNT(*) AS N FROM PEDIDO WHERE PED_TIPO = 'ENTREGA'");
    a->AlertSQLFieldCount = QStringLiteral("N");
    a->AlertCondition = QStringLiteral("WHERE PED_TIPO = 'ENTREGA'");
    // This alert counts zero rows, so it must get no button; the single button expected below is
    // the one for deliveries.
    TAlertMetric *none = fm->AlertMetrics.Add();
    none->AlertName = QStringLiteral("Nada");
    none->AlertSQLCount = QStringLiteral("SELECT COUNT(*) AS N FROM PEDIDO WHERE PED_CODIGO < 0");
    none->AlertSQLFieldCount = QStringLiteral("N");
    withListWindow([&](TFrmGrid &w) {
        EXPECT_TRUE(w.PnAlertas->isVisible());
        const QList<TVXButton *> buttons = w.PnAlertas->findChildren<TVXButton *>();
        ASSERT_EQ(buttons.size(), 1);
        EXPECT_EQ(buttons.at(0)->Caption(), QStringLiteral("Entregas (2)"));
        // The click applies the alert's condition as a search. The dataset was closed until then,
        // so the data panel appears only now.
        buttons.at(0)->Click();
        EXPECT_EQ(codes(), (std::vector<int>{2, 4}));
        EXPECT_TRUE(w.PnDados->isVisible());
    });
    fm->AlertMetrics.Add()->AlertHide = true;
    // Deliveries now count zero too, and the alert just added is marked as hidden. With no button
    // left to show, the panel itself must be hidden.
    a->AlertSQLCount = none->AlertSQLCount;
    withListWindow([&](TFrmGrid &w) { EXPECT_FALSE(w.PnAlertas->isVisible()); });
}

// A long list's alerts are counted on a connection of their own: the window
// shows first and the buttons come with the counts, in the alerts' order,
// the count's column found by name as on a short list.
TEST_F(FormGridTest, AlertsOfALongListComeWithTheirCountsAfterItsFirstScreen)
{
    addLongList();
    const auto cleanup = removeLongList();
    // The third alert names its field "total" for a column the statement calls TOTAL, so the name
    // must be matched without regard to case.
    const struct
    {
        const char *name, *count, *field;
    } alerts[] = {
        {"Antigos", "SELECT COUNT(*) AS N FROM PEDIDO WHERE PED_DATA < '2021-01-01'", "N"},
        {"Nada", "SELECT COUNT(*) AS N FROM PEDIDO WHERE PED_CODIGO < 0", "N"},
        {"Entregas", "SELECT COUNT(*) AS TOTAL FROM PEDIDO WHERE PED_TIPO = 'ENTREGA'", "total"},
        {"Total", "SELECT SUM(PED_QTDE) AS N FROM PEDIDO", "N"},
    };
    for (const auto &a : alerts) {
        TAlertMetric *m = fm->AlertMetrics.Add();
        m->AlertName = QString::fromLatin1(a.name);
        m->AlertSQLCount = QString::fromLatin1(a.count);
        m->AlertSQLFieldCount = QString::fromLatin1(a.field);
    }
    const auto captions = [](TFrmGrid &w) {
        QStringList r;
        // findChildren lists the buttons in the order in which they were added to the panel, so
        // comparing the captions also checks the alerts' order.
        for (const TVXButton *b : w.PnAlertas->findChildren<TVXButton *>())
            r << b->Caption();
        return r;
    };
    // "Nada" counts zero and gets no button. The 3000 are the added orders dated 2020, and the
    // 3021 are their 3000 units plus 21 from the five original orders.
    const QStringList esperadas = {"Antigos (3000)", "Entregas (2)", "Total (3021)"};
    // With no wait the buttons come after the window shows. With a wait of 60000 the window holds
    // back until the counts are there.
    for (const int wait : {0, 60000}) {
        SCOPED_TRACE(wait);
        setTotalsWait(wait);
        // Reopened for each wait, because the window closes the dataset when it ends.
        dc.OpenDataSetSQL(QStringLiteral("PED"), QString(), 0);
        withListWindow([&](TFrmGrid &w) {
            EXPECT_FALSE(ds->AllFetched());
            if (wait > 0) {
                // within the window's wait: there when it shows
                EXPECT_EQ(captions(w), esperadas);
            }
            (void)QTest::qWaitFor([&] { return captions(w) == esperadas; }, 10000);
            EXPECT_EQ(captions(w), esperadas);
            EXPECT_TRUE(w.PnAlertas->isVisible());
            w.grab().save(QStringLiteral("/tmp/gridwin_long_alerts.png"));
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The totals statement leaves out the LEFT JOINs that cannot change the rows
// (joined on a single-column key of their table) and that nothing else uses.
TEST(TotalsStatementTest, LeavesOutOnlyTheLookupsNothingUses)
{
    // Stands in for reading the database: for a table it returns the columns, used to find whose a
    // bare name is, and the columns that are a key by themselves. A LEFT JOIN on such a key
    // matches at most one row and drops none, so leaving it out changes no total.
    const TJoinedTableInfo info = [](const QString &table) {
        if (table == QStringLiteral("ALIQ"))
            return TJoinedTable{{QStringLiteral("ALQ_CODIGO"), QStringLiteral("ALQ_NOME")},
                                {QStringLiteral("ALQ_CODIGO")}};
        // REG_CODIGO is a column of both CLIENTE and REGIAO, but a key only in REGIAO. This allows
        // a chain of joins from the order through the customer to the region.
        if (table == QStringLiteral("CLIENTE"))
            return TJoinedTable{
                {QStringLiteral("CLI_CODIGO"), QStringLiteral("CLI_NOME"), QStringLiteral("REG_CODIGO")},
                {QStringLiteral("CLI_CODIGO")}};
        if (table == QStringLiteral("REGIAO"))
            return TJoinedTable{{QStringLiteral("REG_CODIGO"), QStringLiteral("REG_NOME")},
                                {QStringLiteral("REG_CODIGO")}};
        // ITENS: keyed by two columns together, so a join on one repeats rows.
        return TJoinedTable{
            {QStringLiteral("PED_CODIGO"), QStringLiteral("ITE_SEQ"), QStringLiteral("ITE_VALOR")}, {}};
    };
    const QString sum = QStringLiteral("SUM(PED_VALOR) AS TOTAL0");
    // The select list mentions both A and C, yet this does not keep their joins: the aggregates
    // take the list's place, so only the rest of the statement and the aggregates count as uses.
    const QString base = QStringLiteral("SELECT PEDIDO.*, A.ALQ_NOME AS IMPOSTO, C.CLI_NOME FROM PEDIDO ");
    struct Case
    {
        const char *joins;
        const char *aggregates;
        const char *expected;
    };
    // A null aggregates stands for the plain sum over PED_VALOR. What stays of a statement is
    // expected exactly as it was written, while keywords such as "left outer join" are recognised
    // in lower case too.
    const Case cases[] = {
        // Two lookups by key, each left out; order and grouping go as well.
        {"LEFT JOIN ALIQ A ON (A.ALQ_CODIGO = PEDIDO.ALQ_CODIGO) left outer join CLIENTE C ON C.CLI_CODIGO = "
         "PEDIDO.CLI_CODIGO WHERE PED_VALOR > 0 ORDER BY PED_DATA",
         nullptr, "SELECT SUM(PED_VALOR) AS TOTAL0 FROM PEDIDO WHERE PED_VALOR > 0"},
        // A search on the joined table keeps it, by alias or by a bare column.
        {"LEFT JOIN ALIQ A ON (A.ALQ_CODIGO = PEDIDO.ALQ_CODIGO) WHERE A.ALQ_NOME LIKE 'X%'", nullptr,
         "SELECT SUM(PED_VALOR) AS TOTAL0 FROM PEDIDO LEFT JOIN ALIQ A ON (A.ALQ_CODIGO = PEDIDO.ALQ_CODIGO) "
         "WHERE "
         "A.ALQ_NOME LIKE 'X%'"},
        {"LEFT JOIN CLIENTE ON (CLIENTE.CLI_CODIGO = PEDIDO.CLI_CODIGO) WHERE (CLI_NOME = 'ANA')", nullptr,
         "SELECT SUM(PED_VALOR) AS TOTAL0 FROM PEDIDO LEFT JOIN CLIENTE ON (CLIENTE.CLI_CODIGO = "
         "PEDIDO.CLI_CODIGO) "
         "WHERE (CLI_NOME = 'ANA')"},
        // A word inside a literal is no reference.
        {"LEFT JOIN CLIENTE ON (CLIENTE.CLI_CODIGO = PEDIDO.CLI_CODIGO) WHERE PED_OBS = 'CLI_NOME'", nullptr,
         "SELECT SUM(PED_VALOR) AS TOTAL0 FROM PEDIDO WHERE PED_OBS = 'CLI_NOME'"},
        // An aggregate over the joined table keeps it.
        {"LEFT JOIN ITENS I ON (I.PED_CODIGO = PEDIDO.PED_CODIGO)", "SUM(I.ITE_VALOR) AS TOTAL0",
         "SELECT SUM(I.ITE_VALOR) AS TOTAL0 FROM PEDIDO LEFT JOIN ITENS I ON (I.PED_CODIGO = "
         "PEDIDO.PED_CODIGO)"},
        // Not on a key of its own: it may repeat rows.
        {"LEFT JOIN ITENS I ON (I.PED_CODIGO = PEDIDO.PED_CODIGO)", nullptr,
         "SELECT SUM(PED_VALOR) AS TOTAL0 FROM PEDIDO LEFT JOIN ITENS I ON (I.PED_CODIGO = "
         "PEDIDO.PED_CODIGO)"},
        // Inner joins, USING and other conditions stay.
        {"JOIN ALIQ A ON (A.ALQ_CODIGO = PEDIDO.ALQ_CODIGO) LEFT JOIN CLIENTE USING (CLI_CODIGO) LEFT JOIN "
         "REGIAO R "
         "ON (R.REG_CODIGO = PEDIDO.REG_CODIGO AND R.REG_NOME <> '')",
         nullptr,
         "SELECT SUM(PED_VALOR) AS TOTAL0 FROM PEDIDO JOIN ALIQ A ON (A.ALQ_CODIGO = PEDIDO.ALQ_CODIGO) LEFT "
         "JOIN "
         "CLIENTE USING (CLI_CODIGO) LEFT JOIN REGIAO R ON (R.REG_CODIGO = PEDIDO.REG_CODIGO AND R.REG_NOME "
         "<> '')"},
        // A chain: the region goes first, then the customer it hung from.
        {"LEFT JOIN CLIENTE C ON (C.CLI_CODIGO = PEDIDO.CLI_CODIGO) LEFT JOIN REGIAO R ON (R.REG_CODIGO = "
         "C.REG_CODIGO) WHERE PED_DATA >= :INICIO",
         nullptr, "SELECT SUM(PED_VALOR) AS TOTAL0 FROM PEDIDO WHERE PED_DATA >= :INICIO"},
        // A chain whose far end is searched keeps both.
        {"LEFT JOIN CLIENTE C ON (C.CLI_CODIGO = PEDIDO.CLI_CODIGO) LEFT JOIN REGIAO R ON (R.REG_CODIGO = "
         "C.REG_CODIGO) WHERE R.REG_NOME = 'SUL'",
         nullptr,
         "SELECT SUM(PED_VALOR) AS TOTAL0 FROM PEDIDO LEFT JOIN CLIENTE C ON (C.CLI_CODIGO = "
         "PEDIDO.CLI_CODIGO) LEFT "
         "JOIN REGIAO R ON (R.REG_CODIGO = C.REG_CODIGO) WHERE R.REG_NOME = 'SUL'"},
        // A quoted name is beyond this reading: the statement is kept whole.
        {"LEFT JOIN ALIQ A ON (A.ALQ_CODIGO = PEDIDO.\"ALQ_CODIGO\")", nullptr,
         "SELECT SUM(PED_VALOR) AS TOTAL0 FROM PEDIDO LEFT JOIN ALIQ A ON (A.ALQ_CODIGO = "
         "PEDIDO.\"ALQ_CODIGO\")"},
    };
    for (const Case &c : cases) {
        const QString aggregates = c.aggregates ? QString::fromUtf8(c.aggregates) : sum;
        // The failing case is identified by its joins, which are streamed into the message.
        EXPECT_EQ(TotalsStatement(base + QString::fromUtf8(c.joins), aggregates, info),
                  QString::fromUtf8(c.expected))
            << c.joins;
    }
    // A statement that groups in a derived table and joins the groups to
    // their rows: its totals read the groups, and the derived table stays whole.
    EXPECT_EQ(TotalsStatement(
                  QStringLiteral("SELECT P.PED_DATA, E.TOTAL FROM (SELECT PED_CODIGO, SUM(ITE_VALOR) AS "
                                 "TOTAL FROM ITENS WHERE ITE_SEQ > 0 GROUP BY PED_CODIGO) E JOIN PEDIDO P "
                                 "ON (P.PED_CODIGO = E.PED_CODIGO) ORDER BY P.PED_DATA"),
                  QStringLiteral("SUM(TOTAL) AS TOTAL0"), info),
              QStringLiteral(
                  "SELECT SUM(TOTAL) AS TOTAL0 FROM (SELECT PED_CODIGO, SUM(ITE_VALOR) AS TOTAL FROM ITENS "
                  "WHERE ITE_SEQ > 0 GROUP BY PED_CODIGO) E JOIN PEDIDO P ON (P.PED_CODIGO = "
                  "E.PED_CODIGO)"));
    // Without the reader of the tables every join stays.
    EXPECT_EQ(
        TotalsStatement(base + QStringLiteral("LEFT JOIN ALIQ A ON (A.ALQ_CODIGO = PEDIDO.ALQ_CODIGO)"), sum,
                        {}),
        QStringLiteral("SELECT SUM(PED_VALOR) AS TOTAL0 FROM PEDIDO LEFT JOIN ALIQ A ON (A.ALQ_CODIGO = "
                       "PEDIDO.ALQ_CODIGO)"));
}
