/*
 * Prepares a filled order table once per test program and, before each test, a new dataset and
 * data case bound to it. The database is built on the first call to database() and then reused, so
 * rows that one test changes and commits are there for the next. SetUp points the global database
 * manager, program path, retry delay and error dialog at the fixture, and TearDown resets them so
 * that later tests do not inherit them. The dataset must exist before the fields are added, and
 * the fields before the data case builds its SQL.
 */
#pragma once
// What the list and search window tests share: one embedded database for the
// test program with a small table of orders, and a data case "PED" over it
// whose fields cover the search kinds; a program folder of its own for
// AUTOPESQUISA.INI and "grids.ini", the error dialogs recorded.
#include "platform/db/vxdb.h"
#include "testdb.h"
#include "testutil.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace listwintest {

// Members are destroyed in reverse order: the transaction, then the database, then the folder
// holding its file. Keep dir first, or the folder would be removed while the file is still in use.
struct Database
{
    std::unique_ptr<QTemporaryDir> dir = testutil::tempDir();
    vxdb::Database db;
    vxdb::Transaction tr;

    // Tables and rows go through separate run() calls because Firebird needs a CREATE TABLE
    // committed before other statements can use the table.
    Database()
    {
        testdb::create(db, tr, dir->filePath(QStringLiteral("LISTA.FDB")));
        run({QStringLiteral("CREATE TABLE PEDIDO (PED_CODIGO INTEGER NOT NULL PRIMARY KEY, PED_CLIENTE VARCHAR(40),"
                            " PED_DATA DATE, PED_HORA TIME, PED_VALOR NUMERIC(15,2), PED_QTDE INTEGER,"
                            " PED_STATUS CHAR(1), PED_TIPO VARCHAR(10), PED_OBS VARCHAR(60))")});
        // The rows are chosen to separate similar results. 'ANA' is contained in clients 1, 4 and
        // 5 but starts only 1 and 5. Orders 1 and 2 have day and month swapped, status 'X' is
        // neither yes nor no, and order 5 has no date or time.
        run({QStringLiteral("INSERT INTO PEDIDO VALUES (1, 'ANA MARIA', '2024-03-05', '08:30:00', 100.50, 2, 'S',"
                            " 'BALCAO', 'primeiro')"),
             QStringLiteral("INSERT INTO PEDIDO VALUES (2, 'JOSÉ SILVA', '2024-05-03', '14:00:00', 250, 1, 'N',"
                            " 'ENTREGA', NULL)"),
             QStringLiteral("INSERT INTO PEDIDO VALUES (3, 'O''BRIEN', '2024-03-20', '09:15:00', 30, 5, 'S',"
                            " 'BALCAO', 'aspas')"),
             QStringLiteral("INSERT INTO PEDIDO VALUES (4, 'MARIANA', '2024-04-01', '18:45:00', 1000, 3, 'X',"
                            " 'ENTREGA', NULL)"),
             QStringLiteral("INSERT INTO PEDIDO VALUES (5, 'ANAÍS', NULL, NULL, 12.25, 10, 'S', 'BALCAO', NULL)")});
        // the items of an order, for its sub-records
        run({QStringLiteral("CREATE TABLE ITEMPED (ITE_CODIGO INTEGER NOT NULL PRIMARY KEY, ITE_PEDIDO INTEGER,"
                            " ITE_DESCR VARCHAR(40), ITE_QTDE INTEGER)")});
        // Order 4 gets two items, order 1 gets one and the others none.
        run({QStringLiteral("INSERT INTO ITEMPED VALUES (1, 4, 'TECLADO', 2)"),
             QStringLiteral("INSERT INTO ITEMPED VALUES (2, 4, 'MOUSE', 1)"),
             QStringLiteral("INSERT INTO ITEMPED VALUES (3, 1, 'MONITOR', 1)")});
    }

    // Commits once, after the last statement. If a statement throws, the commit is not reached.
    void run(const QStringList &statements)
    {
        vxdb::Query q(&db);
        for (const QString &s : statements) {
            q.setSQL(s);
            q.ExecSQL();
        }
        tr.Commit();
    }
};

// The function is inline, so the files that include this header share one static instance.
inline Database &database()
{
    static Database db;
    return db;
}

// The data case "PED" over PEDIDO: client (text, contains), date, time, value
// (currency, summed), quantity (integer, counted), status (yes/no), type
// (list) and a search option.
class ListWindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder->isValid());
        vxinifile::setProgramPath(folder->filePath(QStringLiteral("tervalo")));
        vxinifile::setRetryDelay(0);
        // The callback holds this fixture's address, so it must not be called once the test object
        // is gone.
        vxtrataerros::setErrorDialog(
            [this](const QString &title, const QString &message) { errors.append(title + QStringLiteral(": ") + message); });
        Database &d = database();
        VXDBManager()->Database = &d.db;
        VXDBManager()->Transaction = &d.tr;
        ds = std::make_unique<vxdb::SqlDataSet>(&d.db, &d.tr);
        ds->setName(QStringLiteral("QrPedido"));
        ds->setSelectSQL(QStringLiteral("SELECT * FROM PEDIDO"));

        fm = dc.FormMetrics.Add();
        fm->setID(QStringLiteral("PED"));
        fm->FormName = QStringLiteral("Pedidos");
        fm->DataSource = ds.get();
        fm->EnabledButtons = TEnabledButtons{ebPesquisar, ebAdicionar, ebAlterar, ebExcluir, ebRelatorio};
        field(QStringLiteral("PED_CODIGO"), QStringLiteral("Código"), fcInteger, {dtGrid, dtSearch}, 60);
        TFieldMetric *cli = field(QStringLiteral("PED_CLIENTE"), QStringLiteral("Cliente"), fcEdit,
                                  {dtGrid, dtSearch, dtCad}, 200);
        cli->DataEditSearch = esLikeFull;
        field(QStringLiteral("PED_DATA"), QStringLiteral("Data"), fcDate, {dtGrid, dtSearch}, 90)->DataAgreg =
            daMaximo;
        field(QStringLiteral("PED_HORA"), QStringLiteral("Hora"), fcTime, {dtGrid, dtSearch}, 60);
        TFieldMetric *val =
            field(QStringLiteral("PED_VALOR"), QStringLiteral("Valor"), fcCurrency, {dtGrid, dtSearch}, 90);
        // The five values add up to 1392.75.
        val->DataAgreg = daSoma;
        val->DataAlignment = taRightJustify;
        // The count is 5 while the quantities sum to 21, so a mix-up of the two aggregates shows.
        field(QStringLiteral("PED_QTDE"), QStringLiteral("Qtde"), fcInteger, {dtGrid}, 50)->DataAgreg = daConta;
        TFieldMetric *st = field(QStringLiteral("PED_STATUS"), QStringLiteral("Ativo"), fcBoolean,
                                 {dtGrid, dtSearch, dtCad}, 50);
        st->DataBoolCheckedValue = QStringLiteral("S");
        st->DataBoolUncheckedValue = QStringLiteral("N");
        TFieldMetric *tipo =
            field(QStringLiteral("PED_TIPO"), QStringLiteral("Tipo"), fcCombo, {dtGrid, dtSearch, dtCad}, 100);
        // Captions and stored values pair up by position, so both lists must keep the same order
        // and length.
        tipo->setListItems({QStringLiteral("Balcão"), QStringLiteral("Entrega")});
        tipo->setListValues({QStringLiteral("BALCAO"), QStringLiteral("ENTREGA")});
        field(QStringLiteral("PED_OBS"), QStringLiteral("Observação"), fcMemo, {dtCad}, 200);
        // Runs last because fields added afterwards would not be in place when the SQL is built.
        dc.SetSQLs();
        dc.GetSQL(QStringLiteral("PED"));
    }

    void TearDown() override
    {
        ds->Close();
        VXDBManager()->Database = nullptr;
        VXDBManager()->Transaction = nullptr;
        vxdialog::connectErrorDialog();
        vxinifile::setProgramPath(QString());
        vxinifile::setRetryDelay(1000);
    }

    // Adds a field to fm, so fm and ds must be set first. The returned pointer lets SetUp add the
    // settings that only some fields need.
    TFieldMetric *field(const QString &name, const QString &caption, TFieldControl kind, TDataVisible visible,
                        int width)
    {
        TFieldMetric *m = fm->FieldMetrics.Add();
        m->DataField = name;
        m->DataDisplay = caption;
        m->setDataControl(kind);
        m->DataVisible = visible;
        m->DataWidth = width;
        m->DataSource = ds.get();
        return m;
    }

    // Returns the codes in the dataset's current order and leaves the cursor at the end. A closed
    // dataset gives an empty list, just like an open one without rows.
    std::vector<int> codes()
    {
        std::vector<int> out;
        if (!ds->Active())
            return out;
        for (ds->First(); !ds->Eof(); ds->Next())
            out.push_back(ds->FieldByName(QStringLiteral("PED_CODIGO")).AsInteger());
        return out;
    }

    QString path(const QString &name) const { return folder->filePath(name); }

    std::unique_ptr<QTemporaryDir> folder = testutil::tempDir();
    QStringList errors;
    // Declared before dc, so it is destroyed after the data case whose fields point to it.
    std::unique_ptr<vxdb::SqlDataSet> ds;
    TVXDataCase dc;
    TFormMetric *fm = nullptr;
};

} // namespace listwintest
