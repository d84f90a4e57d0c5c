// The list of receivables and payables keeps showing its rows while a record window is open
// over it, to add a row or to change one.
#include "appfixture.h"

#include "inicio.h"

#include "platform/ui/modal.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_form_grid.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

using apptest::StoreTest;

namespace {

class ListBehindRecordTest : public StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        attachQueryModule();
        dm->CorrigeFMTBCDField();
        ASSERT_TRUE(folder.isValid());
        vxinifile::setProgramPath(folder.filePath(QStringLiteral("programa")));
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            errors << title + QStringLiteral(": ") + message;
        });
        // Three receivables and three payables.
        for (int i = 1; i <= 6; ++i) {
            const bool credito = i <= 3;
            exec(QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CON_CODIGO, CAI_PLANO, "
                                "CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES (%1, CURRENT_DATE, "
                                "CURRENT_DATE + %1, %2, 'CAIXA', 'LANCAMENTO %1', %3, %4)")
                     .arg(i)
                     .arg(credito ? 2 : 3)
                     .arg(credito ? 10 * i : 0)
                     .arg(credito ? 0 : 10 * i));
        }
        // Adding and changing entries allowed.
        liberarModulos({QStringLiteral("ADD"), QStringLiteral("ALT")});
    }
    void TearDown() override
    {
        ClearModules();
        vxtrataerros::setErrorDialog(nullptr);
        vxinifile::setProgramPath(QString());
        StoreTest::TearDown();
    }

    static QStringList rowTexts(TVXDbGrid &grid)
    {
        QStringList rows;
        const QAbstractItemModel *m = grid.model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->data(m->index(r, c)).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    // The list window reads its rows and presses add or edit; the record
    // window that opens reads the rows of the list behind it and closes.
    static void answerListThenRecord(ui::ModalAnswers &answers, bool add, QStringList &before, QStringList &during,
                                     bool &recordShown)
    {
        answers.add(QStringLiteral("TFrmCad"), [&](QDialog &) {
            recordShown = true;
            QApplication::processEvents();
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *g = qobject_cast<TFrmGrid *>(w); g && g->isVisible()) {
                    g->repaint();
                    during = rowTexts(*g->GridView);
                }
            return ui::mrCancel;
        });
        answers.add(QStringLiteral("TFrmGrid"), [&, add](QDialog &d) {
            auto &g = static_cast<TFrmGrid &>(d);
            QApplication::processEvents();
            before = rowTexts(*g.GridView);
            (add ? g.BtnAdicionar : g.BtnAlterar)->Click();
            return ui::mrCancel;
        });
    }

    QTemporaryDir folder;
    QStringList errors;
};

} // namespace

TEST_F(ListBehindRecordTest, TheListKeepsItsRowsWhileARecordWindowIsOpen)
{
    struct Case
    {
        const char *id;
        bool add; // a row added, or the current one changed
    };
    const Case cases[] = {{"CAIREC", true}, {"CAIREC", false}, {"CAIPAG", true}, {"CAIPAG", false}};
    TVXDataCase &dc = dm->DataCase;
    for (const Case &c : cases) {
        const QString id = QString::fromLatin1(c.id);
        SCOPED_TRACE(id.toStdString() + (c.add ? " add" : " edit"));
        errors.clear();
        QStringList before, during;
        bool recordShown = false;
        {
            ui::ModalAnswers answers;
            answerListThenRecord(answers, c.add, before, during, recordShown);
            dc.OpenDataSetSQL(id, QString(), 0);
            dc.ExecuteGrid(id);
        }
        ASSERT_TRUE(recordShown);
        ASSERT_GE(before.size(), 3);
        // The rows behind the record window read as before; a new row may follow them.
        ASSERT_GE(during.size(), before.size());
        EXPECT_EQ(during.mid(0, before.size()), before);
        for (const QString &row : before)
            EXPECT_TRUE(row.contains(QStringLiteral("LANCAMENTO"))) << row.toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        if (vxdb::DataSet *ds = dc.GetFormMetric(id)->DataSource; ds && ds->Active()) {
            ds->Cancel();
            ds->Close();
        }
    }
}

TEST_F(ListBehindRecordTest, ThePayablesListShowsNoSalesWhileARecordWindowIsOpen)
{
    // Sales in the cash book, due after every payable: they would head the
    // list were it read without its own filter.
    for (int i = 7; i <= 9; ++i)
        exec(QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CON_CODIGO, CAI_PLANO, "
                            "CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES (%1, CURRENT_DATE, "
                            "CURRENT_DATE + 20 + %1, 2, 'CAIXA', 'VENDA %1', 50, 0)")
                 .arg(i));
    TVXDataCase &dc = dm->DataCase;
    // Each list shows its own side of the cash book, as the start-up sets them.
    dc.SetSQLs();
    CondicoesReceberPagar(dc);
    const QString id = QStringLiteral("CAIPAG");
    vxdb::DataSet *ds = dc.GetFormMetric(id)->DataSource;
    struct Case
    {
        const char *name;
        bool opened; // the list opened on its rows, or empty as the main window opens it
        bool add;    // a row added, or the current one changed
    };
    const Case cases[] = {{"rows shown, add", true, true},
                          {"rows shown, edit", true, false},
                          {"empty list, add", false, true},
                          {"after the cash book's list, add", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (QLatin1String(c.name).startsWith(QLatin1String("after"))) {
            // The whole cash book listed first, on the same dataset.
            ui::ModalAnswers answers;
            answers.add(QStringLiteral("TFrmGrid"), [](QDialog &) { return ui::mrCancel; });
            dc.OpenDataSetSQL(QStringLiteral("CAI"), QString(), 0);
            dc.ExecuteGrid(QStringLiteral("CAI"));
            ds->Close();
        }
        QStringList before, during;
        bool recordShown = false;
        {
            ui::ModalAnswers answers;
            answerListThenRecord(answers, c.add, before, during, recordShown);
            if (c.opened)
                dc.OpenDataSetSQL(id, QString(), 0);
            dc.ExecuteGrid(id);
        }
        ASSERT_TRUE(recordShown);
        ASSERT_EQ(before.size(), c.opened ? 3 : 0) << before.join(QLatin1Char('\n')).toStdString();
        // Behind the record window: the payables as shown, and at most the new row after them;
        // a list still empty shows the payables the add opened, never the sales.
        ASSERT_GE(during.size(), before.size());
        if (c.opened) {
            EXPECT_LE(during.size(), before.size() + (c.add ? 1 : 0))
                << during.join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_EQ(during.mid(0, before.size()), before);
        for (const QString &row : during)
            EXPECT_FALSE(row.contains(QStringLiteral("VENDA"))) << row.toStdString();
        EXPECT_GE(during.filter(QStringLiteral("LANCAMENTO")).size(), 3)
            << during.join(QLatin1Char('\n')).toStdString();
        if (ds->Active()) {
            ds->Cancel();
            ds->Close();
        }
    }
}
