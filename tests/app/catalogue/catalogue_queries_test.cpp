// The consultation screens of the catalogue over a store with sales, a
// purchase to receive, an open tab, a service order, a pending delivery and a
// rental: each lists its rows with the columns its field list names, a search
// on its search rows narrows them, the account plan chosen in the forecast
// reaches its procedure as a quoted literal, and the charts draw from their
// queries.
#include "appfixture.h"

#include "platform/ui/modal.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_fieldmetrics_search.h"
#include "vx_form_grid.h"
#include "vx_form_search.h"
#include "vx_grafico.h"
#include "vx_grafico_form.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>

using apptest::StoreTest;

namespace {

// One expected binding per screen. The screen test looks the case up by its id and compares what
// start-up bound with the other members, so a screen added to the catalogue needs its own row in
// the table below to be checked.
struct QueryScreen
{
    const char *id;
    // Name under which the query module hands out the data set. The test compares pointers, so the
    // case must hold that very object and not another one with the same statement.
    const char *dataSource;
    bool includeWhere;
    // False makes no claim: the screen must still open, but an empty list is accepted and its
    // search is then not tried.
    bool rowsOnTheStore; // the store below gives the screen rows
};

// The 28 screens bound at start-up and the integrity analyser.
constexpr QueryScreen kScreens[] = {
    {"APEST", "DQESTCONF", false, true},     {"COMABE", "DQCOM", true, true},
    {"COMENT", "DQCOPENT", true, true},      {"COMISS", "DQCOMIS", true, false},
    {"COMPRO", "DQCOP", true, true},         {"CONMAT", "DQCONSU", true, false},
    {"CUSCLI", "DQCUSCLI", true, true},      {"CUSFUN", "DQCUSFUN", true, true},
    {"CUSPRO", "DQCUSPRO", true, true},      {"DEV", "DQDIV", true, true},
    {"DEVOL", "DQLOCDEV", true, true},       {"ENTPEN", "DQENT", true, true},
    {"ESTEST", "DQPRO", true, true},         {"HISEQU", "DQHISEQU", true, true},
    {"HISPRO", "DQEST", true, true},         {"INTEGRI", "DQINT", true, false},
    {"MARKUP", "DQMAK", true, true},         {"NOTPEN", "DQNFP", true, true},
    {"NTFCFOP", "DQNTFCFOP", false, false},  {"POSEST", "DQPOSEST", false, true},
    {"PREFIN", "DQPREVFIN", true, true},     {"PREVEST", "DQPREVEST", true, true},
    {"PROPEND", "DQPRD", true, false},       {"PROPER", "DQPRD2", true, false},
    {"PROVENCLI", "DQVENCLI", true, true},   {"SEREQU", "DQHISEQCLI", true, true},
    {"TEMSER", "DQTMP", true, false},        {"VENDIA", "DQVENDIA", false, true},
    {"VENPROMES", "DQVPROMES", true, false},
};

// Gives each test a store in which most screens find rows, with the query module attached and
// every permission module allowed. Error dialogs end up in a list instead of on the screen, so a
// test has to look at that list to notice a message that threw nothing.
class CatalogueQueriesTest : public StoreTest
{
  protected:
    void SetUp() override
    {
        // The base set-up comes first: the data module and the statements run further down depend
        // on it.
        StoreTest::SetUp();
        attachQueryModule();
        // The handler writes into this fixture, so it must not outlive it; TearDown takes it out
        // again.
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            errors << title + QStringLiteral(": ") + message;
        });
        // The permission modules that guard the screens, granted to the user
        // (the module list is the start-up's).
        ClearModules();
        for (int i = 0; i < dm->DataCase.FormMetrics.Count(); ++i) {
            const QString mod = dm->DataCase.FormMetrics[i]->UserModId;
            // Several cases may share one module and some name none; both checks keep the list
            // free of duplicates and of an empty id.
            if (!mod.isEmpty() && IndexOfModule(mod) < 0)
                AddModule(mod, mod, true);
        }
        // Runs over the whole list after it is filled, so each entry ends up allowed whatever
        // state it was added with.
        for (TModuleList &m : ModuleList)
            m.Allowed = true;
        // A sale delivery still pending, a purchase partly received, a service
        // order with its item and equipment, a rental item due back, and
        // pending cash-book entries on two plans, one with a quote in its name.
        for (
            const char *sql : {
                "UPDATE VENDAS SET VEN_TOTAL = 80, VEN_CUSTO = 50 WHERE VEN_CODIGO = 1",
                "INSERT INTO ENTREGAR (VEI_CODIGO, VEN_CODIGO, CON_CODIGO, PRO_CODIGO, ENT_DATA, ENT_HORA, "
                "ENT_QTDE, ENT_ENTREGUE, ENT_TIPO) VALUES (1, 1, 2, 10, CURRENT_DATE, CURRENT_TIME, 3, 1, 2)",
                "INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, COP_HORA, CON_CODIGO, FUN_CODIGO, COP_STATUS, "
                "COP_PAGO, COP_TOTAL, COP_FRETE) VALUES (1, CURRENT_DATE, CURRENT_TIME, 3, 1, 'RECEBIDA', 0, "
                "120, 10)",
                "INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE, COI_VALOR) "
                "VALUES (1, 1, 10, 6, 20)",
                "INSERT INTO EQUIPAMENTOS (EQU_CODIGO, CON_CODIGO, EQU_DESC, EQU_ATIVO) "
                "VALUES (1, 2, 'NOTEBOOK PRETO', 0)",
                "INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, OSE_HORA, CON_CODIGO, FUN_CODIGO, OSE_STATUS, "
                "OSE_PAGO, OSE_CANCELADA, OSE_TOTAL, OSE_INICIO, OSE_INICIOHORA, OSE_TERMINO, "
                "OSE_TERMINOHORA) VALUES (1, CURRENT_DATE, CURRENT_TIME, 2, 1, 'PRONTA', 1, 1, 150, "
                "CURRENT_DATE, '08:00:00', CURRENT_DATE, '10:30:00')",
                "INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, EQU_CODIGO, OSI_QTDE, "
                "OSI_VALOR, OSI_PROBLEMAS, OSI_SERVICOS) VALUES (1, 1, 10, 1, 1, 150, 'NAO LIGA', "
                "'TROCA DA FONTE')",
                "INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, CON_CODIGO, FUN_CODIGO, LOP_CODIGO, "
                "LOC_DATAINICIAL, LOC_DATAFINAL, LOC_VALOR) VALUES (1, CURRENT_DATE, 2, 1, 1, CURRENT_DATE, "
                "CURRENT_DATE + 7, 35)",
                "INSERT INTO LOCACAOITENS (LOI_CODIGO, LOC_CODIGO, LOP_CODIGO, PRO_CODIGO, LOI_QTDE, "
                "LOI_VALOR, LOI_DATA, LOI_PRAZO) VALUES (1, 1, 1, 11, 1, 35, CURRENT_DATE, CURRENT_DATE + 7)",
                "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CON_CODIGO, CAI_PLANO, "
                "CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES (1, CURRENT_DATE, CURRENT_DATE + 30, 2, "
                "'CAIXA', 'VENDA 1', 80, 0)",
                "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CON_CODIGO, CAI_PLANO, "
                "CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES (2, CURRENT_DATE, CURRENT_DATE + 10, 3, "
                "'D''AGUA', 'CONTA DE AGUA', 0, 45)",
            })
            exec(QString::fromUtf8(sql));
    }

    void TearDown() override
    {
        ClearModules();
        // Removed while the fixture still exists, because the handler holds a pointer to it.
        vxtrataerros::setErrorDialog(nullptr);
        StoreTest::TearDown();
    }

    TVXDataCase &dc() { return dm->DataCase; }
    // Filled by the error handler during a test. Loops that check it clear it afterwards, so that
    // one screen's message is not counted against the next.
    QStringList errors;

    // Counts by walking the open data set from first to last. The cursor is left at the end, so a
    // caller that wants to read a field afterwards must call First again.
    int rowsOf(TFormMetric &fm)
    {
        int n = 0;
        for (fm.DataSource->First(); !fm.DataSource->Eof(); fm.DataSource->Next())
            ++n;
        return n;
    }
};

// Upper-cases the names so that the caller, doing the same to its side, compares column names
// without regard to case.
QSet<QString> upperNames(const QStringList &names)
{
    QSet<QString> out;
    for (const QString &n : names)
        out << n.toUpper();
    return out;
}

// The first search row of the case that a value can rule every row out of:
// a period far in the past, or a text nothing holds.
TFieldMetric *narrowingRow(TFormMetric &fm)
{
    // A row with a DataParamReplace is passed over: its value takes the place of a marker in the
    // statement, as :PLANO does in the forecast, so it need not act as a filter that empties the
    // list.
    for (int i = 0; i < fm.FieldMetrics.Count(); ++i) {
        TFieldMetric *m = fm.FieldMetrics[i];
        if (m->DataVisible.has(dtSearch) && m->DataParamReplace.isEmpty() &&
            (m->DataControl() == fcDate || m->DataControl() == fcEdit))
            return m;
    }
    // Null tells the caller that the case has no suitable row, and the search step is skipped for
    // it.
    return nullptr;
}

} // namespace

// Takes each screen through three steps that build on one another: the binding is compared with
// the table, the case is opened without conditions and its rows counted, and then a search no row
// can meet must bring the count to zero. The count before matters, since an empty list would pass
// the last step without proving anything.
TEST_F(CatalogueQueriesTest, EachScreenListsItsRowsAndASearchNarrowsThem)
{
    for (const QueryScreen &s : kScreens) {
        const QString id = QString::fromLatin1(s.id);
        SCOPED_TRACE(s.id);
        TFormMetric &fm = *dc().GetFormMetric(id);
        ASSERT_EQ(fm.DataSource, query->DataSource(QString::fromLatin1(s.dataSource)));
        EXPECT_EQ(fm.IncludeWhere, s.includeWhere);
        for (int i = 0; i < fm.FieldMetrics.Count(); ++i)
            EXPECT_EQ(fm.FieldMetrics[i]->DataSource, fm.DataSource)
                << fm.FieldMetrics[i]->ID().toStdString();

        // Declared outside the try because the search step below depends on it.
        int before = 0;
        try {
            dc().OpenDataSetSQL(id, QString(), 0);
            const QSet<QString> columns = upperNames(fm.DataSource->FieldNames());
            for (int i = 0; i < fm.FieldMetrics.Count(); ++i) {
                const TFieldMetric &m = *fm.FieldMetrics[i];
                // Only fields shown in the grid must exist in the result; a field used just for
                // searching may have no column there.
                if (m.DataVisible.has(dtGrid)) {
                    EXPECT_TRUE(columns.contains(m.DataField.toUpper())) << m.DataField.toStdString();
                }
            }
            before = rowsOf(fm);
        } catch (const std::exception &e) {
            // Recorded as a failure and followed by the next screen, so one broken statement does
            // not hide the state of the others.
            ADD_FAILURE() << "the screen does not open: " << e.what();
            continue;
        }
        if (s.rowsOnTheStore) {
            EXPECT_GT(before, 0);
        }
        // With IncludeWhere off the conditions join the statement's own WHERE
        // (or open one, as for the daily sales).
        if (before == 0)
            continue;

        TFieldMetric *row = narrowingRow(fm);
        if (!row)
            continue;
        SCOPED_TRACE(row->GetDisplayName().toStdString());
        QString text;
        ui::ModalAnswers answers;
        // The answer is registered before ExecuteSearch, which opens the dialog and returns only
        // when it closes. The row's controls are therefore used inside the answer, while the
        // dialog is there.
        answers.add(QStringLiteral("TFrmSearch"), [&](QDialog &d) {
            auto &f = static_cast<TFrmSearch &>(d);
            if (row->DataControl() == fcDate) {
                // For a date row Control1 picks the kind of period and the other two controls hold
                // its ends. The rows SetUp inserts carry today's date or later, so January 2001
                // leaves them out.
                qobject_cast<QComboBox *>(row->Control1)->setCurrentIndex(vxsearch::kPeriodOther);
                qobject_cast<TVXControlEdit *>(row->Control2)->setValue(QDate(2001, 1, 1));
                qobject_cast<TVXControlEdit *>(row->Control3)->setValue(QDate(2001, 1, 31));
            } else {
                qobject_cast<QLineEdit *>(row->Control1)->setText(QStringLiteral("nada assim"));
            }
            f.CkSalvar->setChecked(false);
            f.BtnPesquisar->Click();
            // Hands back the result the button's click left in the dialog, so the search ends as
            // it would for a user.
            return f.ModalResult();
        });
        try {
            dc().ExecuteSearch(id, fm.DataSource, text);
            ASSERT_TRUE(fm.DataSource->Active());
            // The statement is printed on failure because it shows whether the condition was added
            // and where.
            EXPECT_EQ(rowsOf(fm), 0) << TVXDBManager::GetDataSetSQL(fm.DataSource).toStdString();
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
            errors.clear();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "the search fails: " << e.what();
        }
    }
}

// Stock times cost in the engine: 1,000 units at 10,000 used to stop the
// stock position with "Integer overflow" (two six-decimal numbers multiplied).
TEST_F(CatalogueQueriesTest, StockValuesOfExpensiveProductsDoNotOverflow)
{
    // At six decimals each, cost times quantity carries twelve: 10000.123456 x 1000 is about
    // 10,000,123, or 1.0 x 10^19 once scaled, beyond the 9.2 x 10^18 a 64-bit integer holds.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_CUSTO = 10000.123456, PRO_TIPO = 1 WHERE PRO_CODIGO = 10"));
    // Each text fills two columns at once, ESC_TIPO and ESC_QTDE: "2, -1000" is type 2 with a
    // quantity of -1000.
    for (const char *linha : {"2, -1000", "1, 3000"})
        exec(QStringLiteral("INSERT INTO ESTOQUECONTA (ESC_CODIGO, PRO_CODIGO, ESC_DATA, ESC_TIPO, ESC_QTDE) "
                            "VALUES (GEN_ID(GEN_ESTOQUECONTA_ID, 1), 10, CURRENT_DATE, %1)")
                 .arg(QLatin1String(linha)));
    const struct
    {
        const char *screen, *field;
    } cases[] = {{"POSEST", "CUSTO_TOTAL"}, {"CONMAT", "CUSTOTOTAL"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.screen);
        TFormMetric &fm = *dc().GetFormMetric(QString::fromLatin1(c.screen));
        ASSERT_NO_THROW(dc().OpenDataSetSQL(QString::fromLatin1(c.screen), QString(), 0));
        // The largest value is kept because the screens list other products too and the row order
        // is not relied on.
        double maior = 0;
        for (fm.DataSource->First(); !fm.DataSource->Eof(); fm.DataSource->Next())
            maior = std::max(maior, fm.DataSource->FieldByName(QString::fromLatin1(c.field)).AsFloat());
        // 1,000 units at a little over 10,000 give just above ten million, so the limit is met
        // only if the product came through whole.
        EXPECT_GE(maior, 10000000.0);
        // And the totals line under the list, summed by the engine over the same rows.
        QString total;
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
            QApplication::processEvents();
            auto &g = static_cast<TFrmGrid &>(d);
            // Total labels are named after the column's index, so the column is first found by its
            // field. If either is absent the text stays empty, converts to 0 and fails the check
            // below.
            for (int col = 0; col < g.GridView->ColumnCount(); ++col)
                if (g.GridView->Columns(col).FieldName() == QLatin1String(c.field))
                    if (auto *l = g.PnAgreg->findChild<QLabel *>(QStringLiteral("Agreg%1").arg(col)))
                        total = l->text();
            return int(ui::mrCancel);
        });
        dc().ExecuteGrid(QString::fromLatin1(c.screen));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        errors.clear();
        QString digitos = total;
        digitos.remove(QRegularExpression(QStringLiteral("[^0-9,]"))).replace(QLatin1Char(','), QLatin1Char('.'));
        EXPECT_GE(digitos.toDouble(), 10000000.0) << total.toStdString();
    }
}

// Follows one value from the search box to the engine: the plan is stored as D'AGUA, offered under
// that name, written into the statement with its quote doubled, and must bring back only its own
// entry.
TEST_F(CatalogueQueriesTest, TheForecastShowsThePlanChosenEvenWithAQuoteInItsName)
{
    TFormMetric &fm = *dc().GetFormMetric(QStringLiteral("PREFIN"));
    TFieldMetric *plan = nullptr;
    // Found by the marker it replaces, not by position, so reordering the search rows does not
    // matter.
    for (int i = 0; i < fm.FieldMetrics.Count(); ++i)
        if (fm.FieldMetrics[i]->DataParamReplace == QLatin1String(":PLANO"))
            plan = fm.FieldMetrics[i];
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->DataDisplay, QStringLiteral("Plano Conta"));

    dc().OpenDataSetSQL(QStringLiteral("PREFIN"), QString(), 0);
    // SetUp's two cash-book entries fall due on different days, 30 and 10 days ahead, one on each
    // plan.
    EXPECT_EQ(rowsOf(fm), 2); // both plans' due dates

    QString text;
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("TFrmSearch"), [&](QDialog &d) {
        auto &f = static_cast<TFrmSearch &>(d);
        auto *box = qobject_cast<TVXComboRadioBox *>(plan->Control1);
        const int at = box->Values().indexOf(QStringLiteral("D'AGUA"));
        // An EXPECT, since an ASSERT cannot be used in a lambda that returns a value; the list of
        // plans is printed to show what was offered.
        EXPECT_GE(at, 0) << box->Values().join(QLatin1Char('|')).toStdString();
        box->setCurrentIndex(at);
        f.CkSalvar->setChecked(false);
        f.BtnPesquisar->Click();
        return f.ModalResult();
    });
    dc().ExecuteSearch(QStringLiteral("PREFIN"), fm.DataSource, text);
    const QString sql = TVXDBManager::GetDataSetSQL(fm.DataSource);
    EXPECT_TRUE(sql.contains(QStringLiteral("SP_PREVFIN('D''AGUA')"))) << sql.toStdString();
    ASSERT_EQ(rowsOf(fm), 1);
    // Counting the rows left the cursor at the end, so it goes back before the field is read.
    fm.DataSource->First();
    // The 45 debited on D'AGUA; the other plan's entry has a credit of 80 and no debit.
    EXPECT_EQ(fm.DataSource->FieldByName(QStringLiteral("DEBITOS")).AsFloat(), 45.0);
}

TEST_F(CatalogueQueriesTest, TheChartsDrawFromTheirQueries)
{
    // The store's one sale: two mice sold today for 80 that cost 50, so one
    // point per chart.
    EXPECT_EQ(dc().GetFormMetric(QStringLiteral("VENDIA"))->ChartMetrics.Count(), 4);
    // Profit is 80 - 50 = 30, which is 60% of the cost of 50, and one sale makes the average
    // ticket 80. The values are indexed by chart position, so a chart added to or moved within
    // VENDIA needs the same change here.
    const double kVendiaPoints[] = {80, 30, 60, 80}; // sales, profit, profit %, average ticket
    for (const char *id : {"VENDIA", "CUSPRO"}) {
        TFormMetric &fm = *dc().GetFormMetric(QString::fromLatin1(id));
        SCOPED_TRACE(id);
        // The charts read the case's data set, so it has to be open before the first one is drawn.
        dc().OpenDataSetSQL(fm.ID(), QString(), 0);
        for (int i = 0; i < fm.ChartMetrics.Count(); ++i) {
            const TChartMetric &c = *fm.ChartMetrics[i];
            SCOPED_TRACE(c.ChartName.toStdString());
            QStringList points;
            double value = 0;
            ui::ModalAnswers answers;
            answers.add(QStringLiteral("TFrmGrafico"), [&](QDialog &d) {
                auto &w = static_cast<TFrmGrafico &>(d);
                // Value keeps the last point read; the check for exactly one point makes that the
                // only one.
                for (w.DADOS.First(); !w.DADOS.Eof(); w.DADOS.Next()) {
                    points << w.DADOS.FieldByName(QStringLiteral("INDICE")).AsString();
                    value = w.DADOS.FieldByName(QStringLiteral("VALOR")).AsFloat();
                }
                d.resize(900, 600);
                apptest::saveScreen(&d, QStringLiteral("chart_%1_%2").arg(fm.ID()).arg(i + 1));
                return ui::mrCancel;
            });
            // Opens the chart window, where the answer above collects the points, and returns once
            // it is closed.
            grafico_metric(c, fm.DataSource);
            EXPECT_EQ(points.size(), 1) << points.join(QLatin1Char('|')).toStdString();
            if (fm.ID() == QLatin1String("VENDIA")) {
                EXPECT_DOUBLE_EQ(value, kVendiaPoints[i]);
            } else {
                // value(0) yields an empty string when no point was drawn, so the failed count
                // above is reported without reading past the list.
                EXPECT_EQ(points.value(0), QStringLiteral("MOUSE"));
            }
        }
    }
}
