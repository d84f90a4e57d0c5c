// The list window's commands and the record window's sub-records, images,
// copy and lookup buttons over a real database: add, edit and delete with
// their events, delete checks and log entries; a sub-record under its
// record; an image stored and shown; the change of one field in many rows,
// row by row; a lookup into a case the user may not use.
#include "platform/db/vxdb.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/usertemp.h"
#include "platform/ui/exceptionhook.h"
#include "platform/ui/modal.h"
#include "testdb.h"
#include "testutil.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_datacase_commands.h"
#include "vx_dialog_form.h"
#include "vx_form_cad.h"
#include "vx_form_grid.h"
#include "vx_form_grid_commands.h"
#include "vx_ibxlookup.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_log.h"
#include "vx_usercontrol.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vxdb;

namespace {

// Exposes the record window's lookup commands.
class CadProbe : public TFrmCad
{
  public:
    using TFrmCad::OpenLookupRecord;
    using TFrmCad::PageButtonKey;
};

// Fixture that gives each test its own database file, schema and data case. The forms CLI, ITE and
// CID are registered in dc, while fot has a data set but no form. Two lists collect what happened:
// events takes the data case's callbacks in the order they were raised, messages takes the texts
// of the dialogs answered through message().
class CommandsTest : public ::testing::Test
{
  protected:
    // Builds from the bottom up: database file and tables first, then the process-wide settings
    // that point at them, then the SQL of the data sets, the forms and their fields, and last the
    // event recorders.
    void SetUp() override
    {
        m_dir = testutil::tempDir();
        // Ties the program path to the temporary directory, which the copy test later compares
        // with the place of the copy file. The retry delay goes to 0 here and back to 1000 in
        // TearDown, because both settings outlive the fixture.
        vxinifile::setProgramPath(m_dir->filePath(QStringLiteral("loja")));
        vxinifile::setRetryDelay(0);
        testdb::create(db, tr, m_dir->filePath(QStringLiteral("cmd.fdb")));
        // Two constraints are there to make commands fail. CK_SESSENTA refuses only client 60 with
        // CLI_OBS 'NOVO', and a null CLI_OBS passes. The reference from ITEM to CLIENTE makes the
        // database refuse to delete a client that has items. FOTOS has no such reference.
        run({"CREATE TABLE CIDADE (CID_CODIGO INTEGER NOT NULL PRIMARY KEY, CID_NOME VARCHAR(40))",
             "CREATE TABLE CLIENTE (CLI_CODIGO INTEGER NOT NULL PRIMARY KEY, CLI_NOME VARCHAR(40),"
             " CLI_OBS VARCHAR(60), CLI_CIDADE INTEGER, CLI_FOTO BLOB,"
             " CONSTRAINT CK_SESSENTA CHECK (CLI_CODIGO <> 60 OR CLI_OBS <> 'NOVO'))",
             "CREATE TABLE ITEM (ITE_CODIGO INTEGER NOT NULL PRIMARY KEY, ITE_CLIENTE INTEGER"
             " REFERENCES CLIENTE, ITE_DESCR VARCHAR(40))",
             "CREATE TABLE FOTOS (FOT_CODIGO INTEGER NOT NULL PRIMARY KEY, FOT_CLIENTE INTEGER, FOT_IMAGEM "
             "BLOB)",
             "CREATE TABLE LOGS (LOG_CODIGO INTEGER NOT NULL PRIMARY KEY, LOG_DATA DATE, LOG_HORA TIME,"
             " LOG_USUARIO VARCHAR(20), LOG_OPERACAO VARCHAR(20), LOG_DETALHES VARCHAR(400))",
             "CREATE GENERATOR GEN_CLI", "CREATE GENERATOR GEN_ITE", "CREATE GENERATOR GEN_FOT",
             "CREATE GENERATOR GEN_CID", "CREATE GENERATOR GEN_LOG"});
        // These globals hold addresses of members of this fixture, so TearDown has to set them to
        // null before the members are destroyed.
        VXDBManager()->Database = &db;
        VXDBManager()->Transaction = &tr;
        // Filled by position, so the order counts: the leading true, the table, its generator,
        // then the columns for key, date, time, user, operation and details. They must match the
        // LOGS table created above.
        LogSettings = TLogSettings{true,
                                   QStringLiteral("LOGS"),
                                   QStringLiteral("GEN_LOG"),
                                   QStringLiteral("LOG_CODIGO"),
                                   QStringLiteral("LOG_DATA"),
                                   QStringLiteral("LOG_HORA"),
                                   QStringLiteral("LOG_USUARIO"),
                                   QStringLiteral("LOG_OPERACAO"),
                                   QStringLiteral("LOG_DETALHES")};
        dc.UserConected = QStringLiteral("TESTE");

        // The INSERT statements name no columns, so their parameters must stand in the column
        // order of the CREATE TABLE statements. The parameters with the prefix OLD_ carry the key
        // as it was before the edit, which finds the row even if the key field has been changed.
        cli.setSelectSQL(QStringLiteral("SELECT * FROM CLIENTE"));
        cli.setInsertSQL(
            QStringLiteral("INSERT INTO CLIENTE VALUES (:CLI_CODIGO, :CLI_NOME, :CLI_OBS, :CLI_CIDADE,"
                           " :CLI_FOTO)"));
        cli.setModifySQL(
            QStringLiteral("UPDATE CLIENTE SET CLI_NOME = :CLI_NOME, CLI_OBS = :CLI_OBS, CLI_CIDADE ="
                           " :CLI_CIDADE, CLI_FOTO = :CLI_FOTO WHERE CLI_CODIGO = :OLD_CLI_CODIGO"));
        cli.setDeleteSQL(QStringLiteral("DELETE FROM CLIENTE WHERE CLI_CODIGO = :OLD_CLI_CODIGO"));
        ite.setSelectSQL(QStringLiteral("SELECT * FROM ITEM"));
        ite.setInsertSQL(QStringLiteral("INSERT INTO ITEM VALUES (:ITE_CODIGO, :ITE_CLIENTE, :ITE_DESCR)"));
        ite.setModifySQL(
            QStringLiteral("UPDATE ITEM SET ITE_DESCR = :ITE_DESCR WHERE ITE_CODIGO = :OLD_ITE_CODIGO"));
        ite.setDeleteSQL(QStringLiteral("DELETE FROM ITEM WHERE ITE_CODIGO = :OLD_ITE_CODIGO"));
        fot.setSelectSQL(QStringLiteral("SELECT * FROM FOTOS"));
        fot.setInsertSQL(QStringLiteral("INSERT INTO FOTOS VALUES (:FOT_CODIGO, :FOT_CLIENTE, :FOT_IMAGEM)"));
        fot.setDeleteSQL(QStringLiteral("DELETE FROM FOTOS WHERE FOT_CODIGO = :OLD_FOT_CODIGO"));
        // The photos have no form and so no field description that could name a generator; the
        // data set gets it directly.
        fot.setGenerator(QStringLiteral("GEN_FOT"), QStringLiteral("FOT_CODIGO"));
        cid.setSelectSQL(QStringLiteral("SELECT * FROM CIDADE"));
        cid.setInsertSQL(QStringLiteral("INSERT INTO CIDADE VALUES (:CID_CODIGO, :CID_NOME)"));

        // The order of the field() calls fixes the positions that the tests use: CLI_CODIGO is 0,
        // CLI_NOME 1, CLI_OBS 2 and CLI_CIDADE 3. FieldPanel, OpenLookupRecord and ListButtonClick
        // take these numbers, while ClickMenuCampo and ClickMenuIr count from 1, so there CLI_OBS
        // is 3 and CLI_CIDADE is 4. Insert a new field only after these.
        cliFm = form(QStringLiteral("CLI"), QStringLiteral("Clientes"), &cli, QStringLiteral("CLIENTE"));
        field(cliFm, &cli, "CLI_CODIGO", "Código", fcInteger, {dtGrid})->DataGenerator =
            QStringLiteral("GEN_CLI");
        field(cliFm, &cli, "CLI_NOME", "Nome", fcEdit, {dtGrid, dtCad});
        field(cliFm, &cli, "CLI_OBS", "Observação", fcEdit, {dtGrid, dtCad});
        TFieldMetric *cidade = field(cliFm, &cli, "CLI_CIDADE", "Cidade", fcLookup, {dtCad});
        // Links the field to the CID form registered further down: the key comes from CID_CODIGO,
        // the text shown from CID_NOME.
        cidade->ListFormID = QStringLiteral("CID");
        cidade->ListKeyField = QStringLiteral("CID_CODIGO");
        cidade->ListViewField = QStringLiteral("CID_NOME");
        cidade->ListTableName = QStringLiteral("CIDADE");
        cliFm->KeyField = QStringLiteral("CLI_CODIGO");

        iteFm = form(QStringLiteral("ITE"), QStringLiteral("Itens"), &ite, QStringLiteral("ITEM"));
        field(iteFm, &ite, "ITE_CODIGO", "Item", fcInteger, {dtGrid})->DataGenerator =
            QStringLiteral("GEN_ITE");
        field(iteFm, &ite, "ITE_CLIENTE", "Cliente", fcInteger, {dtGrid});
        // The sub-record test expects this default in the new item before it types its own text.
        field(iteFm, &ite, "ITE_DESCR", "Descrição", fcEdit, {dtGrid, dtCad})->DataDefaultValue =
            QStringLiteral("NOVO ITEM");

        cidFm = form(QStringLiteral("CID"), QStringLiteral("Cidades"), &cid, QStringLiteral("CIDADE"));
        field(cidFm, &cid, "CID_CODIGO", "Código", fcInteger, {dtGrid})->DataGenerator =
            QStringLiteral("GEN_CID");
        field(cidFm, &cid, "CID_NOME", "Nome", fcEdit, {dtGrid, dtCad});

        // Makes one recorder per event. An entry is the event's name, a blank and the form's ID,
        // such as "BeforeAdd CLI". The name is kept as a bare pointer, which is fine for the
        // string literals passed here but not for a temporary buffer.
        auto named = [this](const char *name) {
            return [this, name](const QString &id) { events << QString::fromLatin1(name) + ' ' + id; };
        };
        dc.OnBeforeAdd = named("BeforeAdd");
        dc.OnAfterAdd = named("AfterAdd");
        dc.OnBeforeEdit = named("BeforeEdit");
        dc.OnAfterEdit = named("AfterEdit");
        dc.OnBeforeDelete = named("BeforeDelete");
        dc.OnAfterDelete = named("AfterDelete");
        dc.OnBeforeSub = named("BeforeSub");
        dc.OnAfterSub = named("AfterSub");
        dc.OnBeforeCadExec = named("BeforeCadExec");
        dc.OnAfterCadExec = named("AfterCadExec");
        dc.OnBeforeSave = named("BeforeSave");
        dc.OnAfterSave = named("AfterSave");
        dc.SetSQLs();
    }

    // Undoes the globals first, then releases the database from the top down: data sets,
    // transaction, connection. The file must be closed here, because m_dir is the last member, is
    // therefore destroyed first, and takes the directory with it.
    void TearDown() override
    {
        LogSettings = TLogSettings{};
        ClearModules();
        VXDBManager()->Database = nullptr;
        VXDBManager()->Transaction = nullptr;
        for (SqlDataSet *d : {&cli, &ite, &fot, &cid})
            d->Close();
        // A test may end with its transaction already finished, so the rollback is made only when
        // one is running.
        if (tr.InTransaction())
            tr.Rollback();
        db.Close();
        vxinifile::setProgramPath(QString());
        vxinifile::setRetryDelay(1000);
    }

    // Registers a form in dc with the search, add, edit and delete buttons enabled. Its fields are
    // added afterwards through field(), and KeyField is set only for CLI.
    TFormMetric *form(const QString &id, const QString &name, DataSet *ds, const QString &table)
    {
        TFormMetric *fm = dc.FormMetrics.Add();
        fm->setID(id);
        fm->FormName = name;
        fm->DataSource = ds;
        fm->TableName = table;
        fm->EnabledButtons = TEnabledButtons{ebPesquisar, ebAdicionar, ebAlterar, ebExcluir};
        return fm;
    }

    // The clients' list window's mass-change menu, built, as its captions.
    QStringList campoMenu(TFrmGrid &w)
    {
        // The case and the form must be set before the menu is built. They stay set afterwards, so
        // a test can go straight on to ClickMenuCampo with the same window. A separator has no
        // text and shows up in the list as an empty string.
        w.FDataCase = &dc;
        w.FFormMetric = cliFm;
        vxgridcommands::UpdateMenuItemsCampo(w);
        QStringList captions;
        for (QAction *a : w.PopCampo->actions())
            captions << a->text();
        return captions;
    }

    // Appends a field to the form, so its position is the number of fields added before it. The
    // caption is read as UTF-8 because it may hold accented letters; the column name is plain
    // ASCII. Tests also call this to add fields to a form that SetUp has finished.
    static TFieldMetric *field(TFormMetric *fm, DataSet *ds, const char *name, const char *caption,
                               TFieldControl kind, TDataVisible visible)
    {
        TFieldMetric *m = fm->FieldMetrics.Add();
        m->DataField = QString::fromLatin1(name);
        m->DataDisplay = QString::fromUtf8(caption);
        m->setDataControl(kind);
        m->DataVisible = visible;
        m->DataWidth = 120;
        m->DataSource = ds;
        return m;
    }

    // The record window on the clients' case, its fields built.
    void buildOnClients(TFrmCad &frm)
    {
        // BuildFields comes last because it needs the case and the form. What a test changes in a
        // field's description must be set before this call to show in the window.
        frm.DataCase = &dc;
        frm.FormMetric = cliFm;
        frm.resize(700, 400);
        frm.BuildFields();
    }

    // Executes the statements in order and commits them together at the end. A failing statement
    // throws out of ExecSQL and the commit is not reached. Firebird lets a new table be used only
    // after its creation is committed, so a CREATE TABLE and the inserts into it belong in
    // separate calls.
    void run(std::initializer_list<const char *> statements)
    {
        Query q(&db, &tr);
        for (const char *s : statements) {
            q.setSQL(QString::fromUtf8(s));
            q.ExecSQL();
        }
        tr.CommitRetaining();
    }

    // Returns the first column of the first row, or an invalid QVariant when no row is found,
    // which reads as 0 through toInt() and as an empty text through toString(). The query runs in
    // the same transaction as the data sets, so it also sees changes that are not committed yet.
    QVariant stored(const QString &sql)
    {
        Query q(&db, &tr);
        q.setSQL(sql);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    }

    // Sorted by the generated key, the entries come back in the order they were written. Tests
    // compare the list or its tail, so an extra entry is noticed as well as a missing one.
    QStringList logged()
    {
        QStringList out;
        Query q(&db, &tr);
        q.setSQL(QStringLiteral("SELECT LOG_OPERACAO FROM LOGS ORDER BY LOG_CODIGO"));
        q.Open();
        for (; !q.Eof(); q.Next())
            out << q.Fields(0).AsString();
        return out;
    }

    // A record window answer: sets a field of the dataset and saves with F2.
    static ui::ModalAnswer saveWith(DataSet *ds, const char *fieldName, const char *value)
    {
        // The value goes straight into the data set and not through the input control. The cast
        // holds only for a record window, so register this answer under "TFrmCad" alone. The data
        // set and both texts are kept as pointers and must outlive the answer.
        return [ds, fieldName, value](QDialog &d) {
            ds->FieldByName(QString::fromLatin1(fieldName)).setAsString(QString::fromUtf8(value));
            static_cast<TFrmCad &>(d).BtnSalvarClick();
            return d.result();
        };
    }

    // A message dialog answer that keeps its text.
    ui::ModalAnswer message(int result)
    {
        // Keeps the dialog as "title: text", for example "Erro: Nenhum valor selecionado!", then
        // closes it with the given result. In these tests 1 stands for yes or OK and 2 for no. The
        // cast requires a message dialog, not an input or record window.
        return [this, result](QDialog &d) {
            messages << d.windowTitle() + QStringLiteral(": ") + static_cast<TFrmDialog &>(d).LblMens->text();
            return result;
        };
    }

    QString path(const QString &name) const { return m_dir->filePath(name); }

    // The declaration order matters: the data sets take the addresses of db and tr, so these two
    // must be built before them and destroyed after them.
    Database db;
    Transaction tr;
    SqlDataSet cli{&db, &tr}, ite{&db, &tr}, fot{&db, &tr}, cid{&db, &tr};
    TVXDataCase dc;
    // Pointers to the entries that form() added to dc; they are valid only as long as those
    // entries exist.
    TFormMetric *cliFm = nullptr, *iteFm = nullptr, *cidFm = nullptr;
    QStringList events;
    QStringList messages;

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace

// The steps share one database and build on each other: the client added first is the one edited,
// then protected by an item, and finally deleted.
TEST_F(CommandsTest, ListWindowAddsEditsAndDeletesWithEventsChecksAndLog)
{
    // The check looks in ITEM for rows whose ITE_CLIENTE equals the client's CLI_CODIGO. Finding
    // one stops the delete with this message, before the database's own reference comes into play.
    TDeleteMetric *check = cliFm->DeleteMetrics.Add();
    check->DetailTable = QStringLiteral("ITEM");
    check->DetailField = QStringLiteral("ITE_CLIENTE");
    check->MasterField = QStringLiteral("CLI_CODIGO");
    check->CountField = QStringLiteral("ITE_CODIGO");
    check->MessageError = QStringLiteral("Este cliente tem itens!");
    TFrmGrid w;
    w.FDataCase = &dc;
    w.FFormMetric = cliFm;
    const TFrmGridCommands commands = vxgridcommands::defaultCommands();

    {
        SCOPED_TRACE("add");
        ui::ModalAnswers answers;
        // Answers are registered before the command runs, since the command opens the window
        // itself and waits for its result. Input, list and record windows are found by their class
        // name, message dialogs by their title.
        answers.add(QStringLiteral("TFrmCad"), saveWith(&cli, "CLI_NOME", "ANA"));
        commands.Add(w);
        EXPECT_EQ(stored(QStringLiteral("SELECT CLI_NOME FROM CLIENTE")).toString(), QStringLiteral("ANA"));
        // The events nest: saving lies within the run of the record window, and that lies within
        // the add. One add leaves two log entries, one for starting it and one for saving.
        EXPECT_EQ(events, (QStringList{"BeforeAdd CLI", "BeforeCadExec CLI", "BeforeSave CLI",
                                       "AfterSave CLI", "AfterCadExec CLI", "AfterAdd CLI"}));
        EXPECT_EQ(logged(), (QStringList{"ADICIONAR", "SALVAR"}));
        // The list had been closed: it stays open on the limited query.
        EXPECT_TRUE(cli.Active());
        EXPECT_TRUE(cli.SelectSQL().contains(QLatin1String("FIRST 10")));
    }
    // The add left cli on the limited query, so the list's SQL is set again before the edit.
    dc.SetSQL(QStringLiteral("CLI"));
    cli.Open();
    {
        SCOPED_TRACE("edit");
        events.clear();
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("TFrmCad"), saveWith(&cli, "CLI_NOME", "ANA MARIA"));
        commands.Edit(w);
        EXPECT_EQ(stored(QStringLiteral("SELECT CLI_NOME FROM CLIENTE")).toString(),
                  QStringLiteral("ANA MARIA"));
        EXPECT_EQ(events.constFirst(), QStringLiteral("BeforeEdit CLI"));
        EXPECT_EQ(events.constLast(), QStringLiteral("AfterEdit CLI"));
        // Skips the two entries the add has already written.
        EXPECT_EQ(logged().mid(2), (QStringList{"ALTERAR", "SALVAR"}));
    }
    // Uses client number 1, the first value a new generator gives out to the client added above.
    run({"INSERT INTO ITEM VALUES (1, 1, 'PARAFUSO')"});
    struct Case
    {
        const char *name;
        int answer;              // to "Deseja excluir este registro ?"
        const char *before;      // SQL run before the command
        int rowsAfter;           // clients left
        bool afterEvent;         // the after-delete event was raised
        const char *lastLog;     // the last log entry afterwards
        const char *lastMessage; // the last dialog's text
    };
    // The rows must run in this order. The first leaves client and item in place. The second
    // removes the item so that the check passes and the question is reached; answering no keeps
    // the client, yet the after event is still raised. The third deletes the client, and the
    // fourth finds an empty list. "SALVAR" as last entry is the one from the edit, which shows
    // that nothing new was logged.
    const Case cases[] = {
        {"a delete check finds items", 1, nullptr, 1, false, "SALVAR", "Erro: Este cliente tem itens!"},
        {"the user says no", 2, "DELETE FROM ITEM", 1, true, "SALVAR",
         "Exclusão: Deseja excluir este registro ?"},
        {"the user says yes", 1, nullptr, 0, true, "EXCLUIR", "Exclusão: Deseja excluir este registro ?"},
        {"no record left", 1, nullptr, 0, false, "EXCLUIR", "Erro: Nenhum registro para ser excluído !"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            run({c.before});
        // Closing and opening again puts the list on the rows now in the table, so the last case
        // really starts with none.
        cli.Close();
        cli.Open();
        events.clear();
        messages.clear();
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Exclusão"), message(c.answer));
        answers.add(QStringLiteral("Erro"), message(1));
        commands.Delete(w);
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), c.rowsAfter);
        EXPECT_EQ(events.contains(QStringLiteral("AfterDelete CLI")), c.afterEvent);
        // The before event comes first even when the check, the user or an empty list then stops
        // the delete.
        EXPECT_EQ(events.constFirst(), QStringLiteral("BeforeDelete CLI"));
        EXPECT_EQ(logged().constLast(), QString::fromLatin1(c.lastLog));
        // An assertion that ends the test, because constLast() on an empty list is undefined.
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.constLast(), QString::fromUtf8(c.lastMessage));
    }
}

TEST_F(CommandsTest, AFailedDeleteWritesNoLogEntry)
{
    run({"INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME) VALUES (1, 'ANA')",
         "INSERT INTO ITEM VALUES (1, 1, 'X')"});
    cli.Open();
    TFrmGrid w;
    w.FDataCase = &dc;
    w.FFormMetric = cliFm;
    QStringList errors;
    // The handler is global and captures the local list by reference, so it is taken out again
    // below, before that list goes out of scope. The throw is tested with EXPECT and not ASSERT,
    // which lets the test go on to that line even if nothing is thrown.
    ui::unhandledErrorHandler() = [&](QObject *, const std::exception &e, const QString &, const QString &) {
        errors << ui::errorMessage(e);
    };
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Exclusão"), 1);
    // No delete check: the database's own reference refuses the delete.
    EXPECT_ANY_THROW(vxgridcommands::defaultCommands().Delete(w));
    ui::unhandledErrorHandler() = nullptr;
    // The client is still there, and neither the log nor the events claim a delete. This differs
    // from a user's no, after which the after event is raised.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 1);
    EXPECT_FALSE(logged().contains(QStringLiteral("EXCLUIR")));
    EXPECT_FALSE(events.contains(QStringLiteral("AfterDelete CLI")));
}

TEST_F(CommandsTest, ChangingAFieldInManyRowsSavesRowByRowUpToAFailure)
{
    {
        Query q(&db, &tr);
        // Both %1 take the same number, so row 7 becomes 'CLIENTE 7'. The commit after the loop
        // keeps these rows out of reach of the rollback further down.
        for (int i = 1; i <= 100; ++i) {
            q.setSQL(
                QStringLiteral("INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME, CLI_OBS) VALUES (%1, 'CLIENTE %1',"
                               " 'VELHO')")
                    .arg(i));
            q.ExecSQL();
        }
        tr.CommitRetaining();
    }
    const TFieldMetric &obs = *cliFm->FieldMetrics[2];
    // The sorting makes client 60 the sixtieth row visited. Without it the database could return
    // the rows in another order, and the numbers expected below would no longer follow.
    cli.setSelectSQL(QStringLiteral("SELECT * FROM CLIENTE ORDER BY CLI_CODIGO"));
    cli.Open();

    // Row 60 refuses "NOVO": the 59 rows before it stay changed, it and the rest do not.
    EXPECT_ANY_THROW(vxcommands::changeFieldInAllRows(*cliFm, obs, QStringLiteral("NOVO")));
    // Drops whatever was not committed. The 59 rows counted next were therefore committed one by
    // one before the failure; a single commit at the end would leave 0. The highest code being 59
    // as well shows that they are exactly rows 1 to 59.
    tr.Rollback();
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE CLI_OBS = 'NOVO'")).toInt(), 59);
    EXPECT_EQ(stored(QStringLiteral("SELECT MAX(CLI_CODIGO) FROM CLIENTE WHERE CLI_OBS = 'NOVO'")).toInt(), 59);
    cli.Open();
    // The refused row must not leave the data set stuck in an edit, or the second change could not
    // start.
    EXPECT_EQ(cli.State(), DataSetState::Browse);

    // Another value goes into all of them; the operations log gets no entry of its own.
    EXPECT_EQ(vxcommands::changeFieldInAllRows(*cliFm, obs, QStringLiteral("OUTRO")), 100);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE CLI_OBS = 'OUTRO'")).toInt(), 100);
    EXPECT_TRUE(logged().isEmpty());
}

// With 31 clients the list is one row over the limit, the smallest number that is refused.
TEST_F(CommandsTest, MassChangeRefusesMoreThanThirtyRowsAndBuildsItsMenu)
{
    run({"INSERT INTO CLIENTE (CLI_CODIGO, CLI_OBS) VALUES (1, 'A')"});
    for (int i = 2; i <= 31; ++i) {
        Query q(&db, &tr);
        q.setSQL(QStringLiteral("INSERT INTO CLIENTE (CLI_CODIGO, CLI_OBS) VALUES (%1, 'A')").arg(i));
        q.ExecSQL();
    }
    tr.CommitRetaining();
    cli.Open();
    TFrmGrid w;
    // With these few fields the menu lists the captions in form order. CLI_CODIGO, shown in the
    // grid only, is missing; the empty entry is the separator.
    EXPECT_EQ(campoMenu(w), (QStringList{"Nome", "Observação", "Cidade", "", "Cancelar"}));

    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Erro"), message(1));
    // The number counts fields from 1, so 3 means CLI_OBS. The refusal comes as a single message,
    // with no question or input window before it, and the before event has already been raised by
    // then without an after event following.
    vxgridcommands::ClickMenuCampo(w, 3);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(
        messages.constFirst().endsWith(QLatin1String("Atualmente existem 31 registros abertos na tela!")));
    EXPECT_EQ(events, QStringList{QStringLiteral("BeforeEdit CLI")});
}

TEST_F(CommandsTest, MassChangeOfManyFieldsGroupsThemByLetterInAlphabeticalOrder)
{
    // Three fields of the fixture (Nome, Observação, Cidade) and thirteen more.
    for (const char *display : {"Zona", "Ágio", "Área", "Bairro", "Órgão", "Endereço", "Estado", "Apelido",
                                "Fone", "Email", "Número", "Complemento", "Ônibus"})
        field(cliFm, &cli, "CLI_OBS", display, fcEdit, {dtCad});
    // The added fields may share the column CLI_OBS because only their captions matter for the
    // menu.
    cli.Open();
    TFrmGrid w;
    // Sixteen fields give eleven letters, as several captions share one: Endereço, Estado and
    // Email all fall under E. An accented initial has its own entry right after the plain letter,
    // so Ágio and Área stand under Á while Apelido stands under A.
    EXPECT_EQ(campoMenu(w), (QStringList{"A", "Á", "B", "C", "E", "F", "N", "O", "Ó", "Ô", "Z", "", "Cancelar"}));
}

TEST_F(CommandsTest, ASubRecordIsAddedUnderItsRecord)
{
    // Joins the items to the client: a row of ITEM belongs to the record when its ITE_CLIENTE
    // equals the record's CLI_CODIGO.
    cliFm->SubID = QStringLiteral("ITE");
    cliFm->SubName = QStringLiteral("Itens");
    cliFm->SubMasterField = QStringLiteral("CLI_CODIGO");
    cliFm->SubDetailField = QStringLiteral("ITE_CLIENTE");
    run({"INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME) VALUES (1, 'ANA')",
         "INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME) VALUES (2, 'RUI')"});
    // Descending order makes client 2 the current record. An item stored under 2 must then have
    // taken its owner from that record, and not from the first client or from its own generated
    // code, which is 1.
    cli.setSelectSQL(QStringLiteral("SELECT * FROM CLIENTE ORDER BY CLI_CODIGO DESC"));
    cli.Open();
    cli.Edit();
    CadProbe frm;
    buildOnClients(frm);
    // The window is never shown, so isVisible() would be false in any case; isHidden() tells
    // whether the button itself was hidden. The button array starts at 0, while AddSubRecord
    // counts sub-records from 1.
    ASSERT_FALSE(frm.BtnAdicionarSub[0]->isHidden());
    {
        ui::ModalAnswers answers;
        // The default is checked when the window opens, before the inner answer overwrites it and
        // saves.
        answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
            EXPECT_EQ(ite.FieldByName(QStringLiteral("ITE_DESCR")).AsString(), QStringLiteral("NOVO ITEM"));
            return saveWith(&ite, "ITE_DESCR", "PORCA")(d);
        });
        frm.AddSubRecord(1);
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT ITE_CLIENTE FROM ITEM WHERE ITE_DESCR = 'PORCA'")).toInt(), 2);
    // Only the two ends of the list are compared; the window and save events of the item lie
    // between them. The add of the item begins before the sub-record event of the client and also
    // ends before it.
    EXPECT_EQ(events.mid(0, 2), (QStringList{"BeforeAdd ITE", "BeforeSub CLI"}));
    EXPECT_EQ(events.mid(events.size() - 2), (QStringList{"AfterAdd ITE", "AfterSub CLI"}));
    EXPECT_TRUE(frm.SubRecordsChanged);
    // The item is already stored at this point, and the window no longer offers to cancel.
    EXPECT_FALSE(frm.BtnCancelar->isEnabled());
    EXPECT_EQ(logged(), (QStringList{"ADICIONAR", "SALVAR"}));
    EXPECT_EQ(ite.RecordCount(), 1);

    // A title click sorts the sub-grid by its column, a second one the other way.
    for (const char *expected : {" ORDER BY ITE_DESCR", " ORDER BY ITE_DESCR DESC"}) {
        // Sends the header's signal directly, without a mouse click. Column 2 is ITE_DESCR, the
        // third field of the ITE form. The data set must be open again after each new sorting.
        emit frm.GridView->horizontalHeader()->sectionClicked(2);
        EXPECT_TRUE(ite.SelectSQL().endsWith(QLatin1String(expected))) << ite.SelectSQL().toStdString();
        EXPECT_TRUE(ite.Active());
    }

    // F5 on the page edits it, F6 removes it.
    frm.PC->setCurrentIndex(1);
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("TFrmCad"), saveWith(&ite, "ITE_DESCR", "ARRUELA"));
        answers.add(QStringLiteral("Exclusão"), 1);
        frm.PageButtonKey(Qt::Key_F5);
        EXPECT_EQ(stored(QStringLiteral("SELECT ITE_DESCR FROM ITEM")).toString(), QStringLiteral("ARRUELA"));
        frm.PageButtonKey(Qt::Key_F6);
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ITEM")).toInt(), 0);
    EXPECT_EQ(logged().constLast(), QStringLiteral("EXCLUIR"));
    // Ends the edit of the client that was opened before the window was built.
    cli.Cancel();
}

TEST_F(CommandsTest, AnUnsavedRecordAsksToBeSavedBeforeItsFirstItem)
{
    cliFm->SubID = QStringLiteral("ITE");
    cliFm->SubName = QStringLiteral("Itens");
    cliFm->SubMasterField = QStringLiteral("CLI_CODIGO");
    cliFm->SubDetailField = QStringLiteral("ITE_CLIENTE");
    cli.Open();
    // The new client exists only in the data set, so it has no row in the table that an item could
    // refer to.
    cli.Append();
    cli.FieldByName(QStringLiteral("CLI_NOME")).setAsString(QStringLiteral("NOVO"));
    TFrmCad frm;
    buildOnClients(frm);
    {
        SCOPED_TRACE("no");
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Aviso"), 2);
        frm.AddSubRecord(1);
        // After a no the run stops behind the two before events, and neither the client nor an
        // item is stored. The client stays unsaved in the data set, so the second part can ask the
        // same question again.
        EXPECT_EQ(events, (QStringList{"BeforeAdd ITE", "BeforeSub CLI"}));
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt(), 0);
    }
    {
        SCOPED_TRACE("yes");
        events.clear();
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Aviso"), 1);
        answers.add(QStringLiteral("TFrmCad"), saveWith(&ite, "ITE_DESCR", "PRIMEIRO"));
        frm.AddSubRecord(1);
        // The code is read back instead of being expected as a fixed number; what counts is that
        // the client got one and that the item carries the same.
        const int code = stored(QStringLiteral("SELECT CLI_CODIGO FROM CLIENTE")).toInt();
        EXPECT_GT(code, 0);
        EXPECT_EQ(stored(QStringLiteral("SELECT ITE_CLIENTE FROM ITEM")).toInt(), code);
        // Saving in between must put the client back into editing, because its record window is
        // still open on it.
        EXPECT_EQ(cli.State(), DataSetState::Edit);
    }
    cli.Cancel();
}

TEST_F(CommandsTest, AnImageIsStoredAndShownAndThePhotoKeepsItsLimit)
{
    // The images have their own set of links: the master and detail fields, the blob column and
    // the data set that stores them.
    cliFm->SubNameImg = QStringLiteral("Fotos");
    cliFm->SubMasterFieldImg = QStringLiteral("CLI_CODIGO");
    cliFm->SubDetailFieldImg = QStringLiteral("FOT_CLIENTE");
    cliFm->SubImgBlob = QStringLiteral("FOT_IMAGEM");
    cliFm->SubImgDatasource = &fot;
    cliFm->FieldFoto = QStringLiteral("CLI_FOTO");
    run({"INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME) VALUES (5, 'ANA')"});
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString small = path(QStringLiteral("pequena.jpg"));
    // PNG data under a .jpg name, so the image must be recognised by its content. PNG also loses
    // nothing, which lets the colour test below expect pure red; JPEG could shift it slightly.
    ASSERT_TRUE(picture.save(small, "PNG"));
    const QString big = path(QStringLiteral("grande.jpg"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These bytes are no image at all, but the size is what gets the file refused, as the
        // message checked below shows.
        f.write(QByteArray(250000, 'x'));
    }
    cli.Open();
    cli.Edit();
    TFrmCad frm;
    buildOnClients(frm);
    ASSERT_FALSE(frm.BtnT9->isHidden());

    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Erro"), message(1));
    // The file that is too big stands in the middle: two stored rows and one message show that it
    // is skipped and that the one after it is still taken.
    frm.AddImages({small, big, small});
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM FOTOS WHERE FOT_CLIENTE = 5")).toInt(), 2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.constFirst().contains(QLatin1String("O tamanho da imagem grande.jpg ultrapassa")));
    EXPECT_TRUE(frm.SubRecordsChanged);
    frm.PC->setCurrentIndex(5);
    ASSERT_EQ(frm.DBCFotos->count(), 2);
    EXPECT_FALSE(frm.DBCFotos->item(0)->icon().isNull());
    // Selecting a thumbnail fills the large view. The pixel in the middle is compared because it
    // lies within the picture whatever size it is scaled to.
    frm.DBCFotos->setCurrentRow(1);
    ASSERT_FALSE(frm.IMLarge->pixmap().isNull());
    EXPECT_EQ(frm.IMLarge->pixmap().toImage().pixelColor(frm.IMLarge->pixmap().width() / 2,
                                                         frm.IMLarge->pixmap().height() / 2),
              QColor(Qt::red));

    // The photo: 100KB at most.
    struct Photo
    {
        int size;
        bool accepted;
    };
    // The limit is 100 * 1024 = 102400 bytes, which is still accepted; one byte more is refused.
    // The content is no picture, so only the size decides here.
    for (const Photo p : {Photo{102400, true}, Photo{102401, false}}) {
        SCOPED_TRACE(p.size);
        const QString file = path(QStringLiteral("foto%1.jpg").arg(p.size));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(p.size, 'y'));
        // Closed before loading, so that the buffered bytes are on disk and the file has its full
        // size.
        f.close();
        // Emptied in each pass, so that a value left by the accepted photo cannot pass for the
        // refused one.
        cli.FieldByName(QStringLiteral("CLI_FOTO")).Clear();
        EXPECT_EQ(frm.LoadPhoto(file), p.accepted);
        EXPECT_EQ(cli.FieldByName(QStringLiteral("CLI_FOTO")).IsNull(), !p.accepted);
    }
    cli.Cancel();
}

TEST_F(CommandsTest, CopyAndPasteCarryAMemoBetweenRecords)
{
    run({"INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME, CLI_OBS) VALUES (1, 'ANA', 'linha 1' || ASCII_CHAR(13) "
         "||"
         " ASCII_CHAR(10) || 'linha 2')",
         "INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME) VALUES (2, 'RUI')"});
    cli.setSelectSQL(QStringLiteral("SELECT * FROM CLIENTE ORDER BY CLI_CODIGO"));
    // A calculated field on the record window follows its own record: never copied over.
    cli.AddCalcField(QStringLiteral("CFICHA"), vxdb::FieldType::String, 20);
    // Works out the text from the record's own code, so record 1 shows "FICHA 1" and record 2
    // "FICHA 2".
    cli.OnCalcFields = [](vxdb::DataSet &d) {
        d.FieldByName(QStringLiteral("CFICHA"))
            .setAsString(QStringLiteral("FICHA ") + d.FieldByName(QStringLiteral("CLI_CODIGO")).AsString());
    };
    // The calculated field must be part of the window, or the copy would have no occasion to take
    // it along.
    field(cliFm, &cli, "CFICHA", "Ficha", fcEdit, {dtCad});
    cli.Open();
    TFrmCad frm;
    buildOnClients(frm);
    frm.CopyRecord();
    const QString file = rtl::UserTempFile(QStringLiteral("_copy.tmp"));
    ASSERT_TRUE(QFile::exists(file));
    // Not beside the program, and readable by its owner only.
    EXPECT_NE(QFileInfo(file).absolutePath(), QFileInfo(path(QStringLiteral("loja"))).absolutePath());
    EXPECT_FALSE(QFileInfo(QFileInfo(file).absolutePath()).permission(QFileDevice::ReadOther));
    // Moves from ANA to RUI; what is found in the fields afterwards has come through the copy
    // file.
    cli.Next();
    frm.PasteRecord(true);
    EXPECT_EQ(cli.FieldByName(QStringLiteral("CLI_NOME")).AsString(), QStringLiteral("ANA"));
    // The line break went in as carriage return and line feed and comes back as a carriage return
    // alone.
    EXPECT_EQ(cli.FieldByName(QStringLiteral("CLI_OBS")).AsString(), QStringLiteral("linha 1\rlinha 2"));
    EXPECT_EQ(cli.FieldByName(QStringLiteral("CFICHA")).AsString(), QStringLiteral("FICHA 2"));
    // Pasting uses the file up, so a second paste would have nothing to read.
    EXPECT_FALSE(QFile::exists(file));
    cli.Cancel();
}

TEST_F(CommandsTest, ALookupIntoACaseTheUserMayNotUseIsRefused)
{
    // Empties the global module list so that the module added next is certain to be entry 0, which
    // the loop below switches.
    ClearModules();
    AddModule(QStringLiteral("CAD_CIDADE"), QStringLiteral("CADASTROS - Cidades"), true);
    cidFm->UserModId = QStringLiteral("CAD_CIDADE");
    run({"INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME) VALUES (1, 'ANA')"});
    cli.Open();
    cli.Edit();
    CadProbe frm;
    buildOnClients(frm);
    struct Case
    {
        const char *name;
        bool allowed;
        bool windowOpened;
        int cityOfTheClient;
    };
    // The forbidden case runs first, while CIDADE is still empty. It must leave no row and use no
    // number, so the allowed case then gets 1, the first value of GEN_CID.
    for (const Case c : {Case{"forbidden", false, false, 0}, Case{"allowed", true, true, 1}}) {
        SCOPED_TRACE(c.name);
        ModuleList[0].Allowed = c.allowed;
        events.clear();
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("TFrmCad"), saveWith(&cid, "CID_NOME", "SANTOS"));
        // Field 3 is CLI_CIDADE. When refused, the answer for the record window stays unused,
        // CIDADE stays empty and the client's field stays null, which AsInteger gives as 0.
        const QVariant value = frm.OpenLookupRecord(3, false);
        EXPECT_EQ(!answers.opened().isEmpty(), c.windowOpened);
        EXPECT_EQ(events.contains(QStringLiteral("BeforeCadExec CID")), c.windowOpened);
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM CIDADE")).toInt(), c.windowOpened ? 1 : 0);
        EXPECT_EQ(cli.FieldByName(QStringLiteral("CLI_CIDADE")).AsInteger(), c.cityOfTheClient);
    }
    cli.Cancel();
}

// The search button inside a lookup field picks a row of the lookup's case in
// its list window and puts the row's key into the field, unless the field is
// read-only.
TEST_F(CommandsTest, TheLookupSearchButtonPicksARowOfTheLookupsCase)
{
    // Two cities, and the second is the one picked, so a lookup that simply took the first row
    // would be noticed.
    run({"INSERT INTO CIDADE VALUES (7, 'SANTOS')", "INSERT INTO CIDADE VALUES (8, 'SAO VICENTE')",
         "INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME) VALUES (1, 'ANA')"});
    TFieldMetric *cidade = cliFm->FieldMetrics[cliFm->IndexOfField(QStringLiteral("CLI_CIDADE"))];
    struct Case
    {
        const char *name;
        bool readOnly;
        int city; // 0: left empty
        bool fieldButton;
    };
    for (const Case &c : {Case{"writable", false, 8, false}, Case{"read-only", true, 0, false},
                          Case{"with a field button", false, 8, true}}) {
        SCOPED_TRACE(c.name);
        // Both switches must be set before the window is built, since the buttons are created
        // then. That is why each case builds a window of its own.
        cidade->DataReadOnly = c.readOnly;
        cidade->DataButtonCad = c.fieldButton;
        cli.Open();
        cli.Edit();
        TFrmCad frm;
        buildOnClients(frm);
        QList<QToolButton *> buttons = frm.FieldPanel(3)->findChildren<QToolButton *>();
        ASSERT_EQ(buttons.size(), c.fieldButton ? 2 : 1);
        if (c.fieldButton) {
            // The field button stands beside the search button, the field left of both.
            QToolButton *fieldButton = frm.FieldPanel(3)->findChild<QToolButton *>(QStringLiteral("ButtonCad3"));
            ASSERT_TRUE(fieldButton);
            buttons.removeOne(fieldButton);
            // QRect's right() is the last pixel inside, x + width - 1, so a value up to x() - 1
            // means that the two buttons do not overlap.
            EXPECT_LE(fieldButton->geometry().right(), buttons[0]->x() - 1);
            EXPECT_LE(frm.FieldControl(3)->geometry().right(), fieldButton->x());
            QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
            frm.grab().save(testutil::buildPath(QStringLiteral("screens/cadastro_busca_e_botao.png")));
        }
        // By the same reckoning width() - 1 is the last pixel of the panel: the search button sits
        // flush with its right edge.
        EXPECT_EQ(buttons[0]->geometry().right(), frm.FieldPanel(3)->width() - 1);
        EXPECT_LE(frm.FieldControl(3)->geometry().right(), buttons[0]->x());
        if (!c.readOnly) {
            // The picture is written to the build directory for people to look at; it is not
            // compared with anything.
            QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
            frm.grab().save(testutil::buildPath(QStringLiteral("screens/cadastro_busca_lookup.png")));
        }
        ui::ModalAnswers answers;
        // Plays a user's choice: the CID data set is reopened on city 8 alone, which makes it the
        // current row, and the window is closed with OK.
        answers.add(QStringLiteral("TFrmGrid"), [this](QDialog &) {
            dc.OpenDataSetSQL(QStringLiteral("CID"), QStringLiteral("WHERE CID_CODIGO = 8"), 0);
            return int(ui::mrOk);
        });
        buttons[0]->click();
        // The list window opens in the read-only case too. There only the last step is missing:
        // the key is not written to the field.
        ASSERT_EQ(answers.opened().size(), 1);
        const Field &city = cli.FieldByName(QStringLiteral("CLI_CIDADE"));
        EXPECT_EQ(city.IsNull() ? 0 : city.AsInteger(), c.city);
        // Drops the picked city and closes the data set, so the next case starts again from the
        // stored null.
        cli.Cancel();
        cli.Close();
    }
    cidade->DataButtonCad = false;
}

TEST_F(CommandsTest, ListButtonsAddRenameAndRemoveItemsOfASharedTable)
{
    run({"CREATE TABLE LISTAS (LIS_NOME VARCHAR(40) NOT NULL, LIS_TIPO VARCHAR(10) NOT NULL,"
         " PRIMARY KEY (LIS_NOME, LIS_TIPO))"});
    // A second call, because the table must be committed before rows can go into it. 'OUTRA'
    // belongs to another list of the same table and must stay out of the results below.
    run({"INSERT INTO LISTAS VALUES ('OUTRA', 'CONTA')",
         "INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME, CLI_OBS) VALUES (1, 'ANA', 'CAIXA')"});
    TFieldMetric *obs = cliFm->FieldMetrics[2];
    // Changes the CLI_OBS field from a plain edit to a combo box. The ID field and its value
    // narrow the shared table to the rows whose LIS_TIPO is 'OBS'.
    obs->setDataControl(fcCombo);
    obs->ListTableName = QStringLiteral("LISTAS");
    obs->ListViewField = QStringLiteral("LIS_NOME");
    obs->ListIDField = QStringLiteral("LIS_TIPO");
    obs->ListIDValue = QStringLiteral("OBS");
    cli.Open();
    TFrmCad frm;
    buildOnClients(frm);
    // One button each to add, rename and remove, numbered 0 to 2 in this order.
    EXPECT_EQ(frm.FieldPanel(2)->findChildren<QToolButton *>().size(), 3);
    auto *combo = qobject_cast<QComboBox *>(frm.FieldControl(2));
    ASSERT_TRUE(combo);
    auto rows = [this] {
        QStringList out;
        Query q(&db, &tr);
        q.setSQL(QStringLiteral("SELECT LIS_NOME FROM LISTAS WHERE LIS_TIPO = 'OBS' ORDER BY 1"));
        q.Open();
        for (; !q.Eof(); q.Next())
            out << q.Fields(0).AsString();
        return out;
    };
    // findText() gives -1 for an item that is not in the list, and the combo box then has no
    // selection.
    auto select = [&](const QString &item) { combo->setCurrentIndex(combo->findText(item)); };
    struct Case
    {
        const char *name;
        int button;         // 0 add, 1 rename, 2 remove
        const char *select; // the item selected first, if any
        const char *typed;  // the answer to the input box, if asked
        QStringList list;   // the list's rows afterwards
        const char *client; // the client's value afterwards
        const char *message;
    };
    // Each case works on the list the one before left behind. Typed text is stored in capitals,
    // and text made of blanks alone counts as empty. A rename also reaches the clients: CAIXA
    // becomes BANCO in the list and in CLI_OBS. That is why BANCO cannot be removed afterwards,
    // while D'AGUA, which no client uses, can. The apostrophe shows that the name reaches the SQL
    // intact.
    const Case cases[] = {
        {"add", 0, nullptr, "caixa", {"CAIXA"}, "CAIXA", "Concluído: Observação inserido(a) com sucesso!"},
        {"add again",
         0,
         nullptr,
         "CAIXA",
         {"CAIXA"},
         "CAIXA",
         "Erro: Este item já está na lista, impossível adicionar!"},
        {"apostrophe",
         0,
         nullptr,
         "d'agua",
         {"CAIXA", "D'AGUA"},
         "CAIXA",
         "Concluído: Observação inserido(a) com sucesso!"},
        {"blank",
         0,
         nullptr,
         "  ",
         {"CAIXA", "D'AGUA"},
         "CAIXA",
         "Erro: É necessário digitar um(a) Observação para adicionar!"},
        {"rename",
         1,
         "CAIXA",
         "banco",
         {"BANCO", "D'AGUA"},
         "BANCO",
         "Concluído: Observação atualizado(a) com sucesso!"},
        {"remove in use",
         2,
         "BANCO",
         nullptr,
         {"BANCO", "D'AGUA"},
         "BANCO",
         "Erro: Este item já está em uso, impossível remover!\r"},
        {"remove",
         2,
         "D'AGUA",
         nullptr,
         {"BANCO"},
         "BANCO",
         "Concluído: Observação removido(a) com sucesso!"},
        {"nothing selected", 1, "", nullptr, {"BANCO"}, "BANCO", "Erro: Nenhum valor selecionado!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.select)
            select(QString::fromUtf8(c.select));
        messages.clear();
        ui::ModalAnswers answers;
        // Registered for each case but called only when an input box opens. The cases without
        // typed text leave the pointer null.
        answers.add(QStringLiteral("TFormValue"), [&](QDialog &d) {
            static_cast<QLineEdit *>(static_cast<TFormValue &>(d).Input)->setText(QString::fromUtf8(c.typed));
            return int(ui::mrOk);
        });
        for (const char *title : {"Concluído", "Erro", "Remover"})
            answers.add(QString::fromUtf8(title), message(1));
        frm.ListButtonClick(2, c.button);
        EXPECT_EQ(rows(), c.list);
        EXPECT_EQ(stored(QStringLiteral("SELECT CLI_OBS FROM CLIENTE")).toString(),
                  QString::fromUtf8(c.client));
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.constLast(), QString::fromUtf8(c.message));
    }
    // Some of the buttons may leave the client in an edit, others may not; cancelling is needed
    // only in the first case.
    if (cli.State() != DataSetState::Browse)
        cli.Cancel();
}

TEST_F(CommandsTest, DeleteEmptiesALookupField)
{
    run({"INSERT INTO CIDADE VALUES (7, 'SANTOS')",
         "INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME, CLI_CIDADE) VALUES (1, 'ANA', 7)"});
    // The lookup reads its names through the field's list connection.
    TFieldMetric *cidade = cliFm->FieldMetrics[cliFm->IndexOfField(QStringLiteral("CLI_CIDADE"))];
    cidade->ListDataBase = &db;
    cidade->ListTransaction = &tr;
    cli.Open();
    cli.Edit();
    CadProbe frm;
    buildOnClients(frm);
    // The control is found by its object name, "Cad_" followed by the column.
    auto *lookup = frm.findChild<TVXLookup *>(QStringLiteral("Cad_CLI_CIDADE"));
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->DisplayText(), QStringLiteral("SANTOS"));
    // The key event goes straight to the control, so it needs neither the focus nor a window on
    // screen. The field and the text shown must both be empty afterwards.
    QTest::keyClick(lookup, Qt::Key_Delete);
    EXPECT_TRUE(cli.FieldByName(QStringLiteral("CLI_CIDADE")).IsNull());
    EXPECT_EQ(lookup->DisplayText(), QString());

    // read-only, it keeps its value
    cli.FieldByName(QStringLiteral("CLI_CIDADE")).setAsInteger(7);
    lookup->setReadOnly(true);
    QTest::keyClick(lookup, Qt::Key_Delete);
    EXPECT_EQ(cli.FieldByName(QStringLiteral("CLI_CIDADE")).AsInteger(), 7);
    cli.Cancel();
}

TEST_F(CommandsTest, GoToMenuOpensTheLinkedCaseOnTheRecordsKey)
{
    // The items have no lookup field and so nothing to go to: the panel stays hidden. The clients
    // have one, the city.
    TFrmGrid w;
    w.FDataCase = &dc;
    w.FFormMetric = iteFm;
    vxgridcommands::UpdateMenuItemsIr(w);
    EXPECT_TRUE(w.PnIrPara->isHidden());

    w.FFormMetric = cliFm;
    vxgridcommands::UpdateMenuItemsIr(w);
    EXPECT_FALSE(w.PnIrPara->isHidden());
    QStringList captions;
    for (QAction *a : w.PopIrpara->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"Cidade", "", "Cancelar"}));

    run({"INSERT INTO CIDADE VALUES (7, 'SANTOS')", "INSERT INTO CIDADE VALUES (8, 'OUTRA')",
         "INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME) VALUES (1, 'ANA')",
         "INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME, CLI_CIDADE) VALUES (2, 'RUI', 7)"});
    cli.setSelectSQL(QStringLiteral("SELECT * FROM CLIENTE ORDER BY CLI_CODIGO"));
    cli.Open();
    // The -1 tells a list window that never opened from one that opened without rows.
    int shownRows = -1;
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Erro"), message(1));
    answers.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
        // RecordCount counts only the rows fetched so far, so the rest must be fetched before
        // counting.
        cid.FetchAll();
        shownRows = cid.RecordCount();
        d.reject();
        return d.result();
    });
    // Number 4, counted from 1, is CLI_CIDADE. The first client has no city, so a message appears
    // and no list window opens.
    vxgridcommands::ClickMenuIr(w, 4);
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Erro: O campo Cidade não foi preenchido e, por isso, não é "
                                         "possível encontrar uma informação vinculada !")});
    // The second client has city 7. CIDADE holds two rows, so a count of 1 shows that the list was
    // narrowed to the client's city.
    cli.Next();
    vxgridcommands::ClickMenuIr(w, 4);
    EXPECT_EQ(shownRows, 1);
}

TEST_F(CommandsTest, MassChangeAsksTwiceForTheValueAndWritesIt)
{
    run({"INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME, CLI_OBS) VALUES (1, 'ANA', 'A')",
         "INSERT INTO CLIENTE (CLI_CODIGO, CLI_NOME, CLI_OBS) VALUES (2, 'RUI', 'B')"});
    // The input window is given "conta" in small letters; with this setting it is stored as CONTA.
    cliFm->FieldMetrics[2]->DataCharCase = ecUpperCase;
    cli.Open();
    TFrmGrid w;
    w.FDataCase = &dc;
    w.FFormMetric = cliFm;
    struct Case
    {
        const char *name;
        bool typed;        // the input window is confirmed
        int finalAnswer;   // to "Aviso Final"
        const char *value; // CLI_OBS of both rows afterwards
        bool afterEvent;
    };
    // The case that really changes the rows comes last, because the two before it expect the
    // original values A and B.
    const Case cases[] = {
        {"cancelled input", false, 1, "A B", false},
        {"no at the last question", true, 2, "A B", false},
        {"confirmed", true, 1, "CONTA CONTA", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        messages.clear();
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Aviso"), message(1));
        // The second question has a title of its own, so it can be answered differently from the
        // first.
        answers.add(QStringLiteral("Aviso Final"), message(c.finalAnswer));
        answers.add(QStringLiteral("Informação"), message(1));
        answers.add(QStringLiteral("TFormValue"), [&](QDialog &d) {
            static_cast<QLineEdit *>(static_cast<TFormValue &>(d).Input)->setText(QStringLiteral("conta"));
            return int(c.typed ? ui::mrOk : ui::mrCancel);
        });
        vxgridcommands::ClickMenuCampo(w, 3);
        QStringList values;
        // Reads the rows through the open data set, while the count below asks the database. Both
        // must agree, so the list shows what was stored.
        for (cli.First(); !cli.Eof(); cli.Next())
            values << cli.FieldByName(QStringLiteral("CLI_OBS")).AsString();
        EXPECT_EQ(values.join(QLatin1Char(' ')), QString::fromLatin1(c.value));
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE CLI_OBS = 'CONTA'")).toInt(),
                  c.afterEvent ? 2 : 0);
        EXPECT_EQ(events.contains(QStringLiteral("AfterEdit CLI")), c.afterEvent);
        if (!c.typed) {
            EXPECT_EQ(messages.constLast(), QStringLiteral("Aviso: Processo cancelado!"));
        }
        // After a confirmed change the success message is the last one. The warning before it must
        // name the field's caption in capitals and the value as it will be stored.
        if (c.afterEvent) {
            EXPECT_EQ(messages.constLast(), QStringLiteral("Informação: Alterações efetuadas com sucesso!"));
            EXPECT_TRUE(messages.contains(QStringLiteral(
                "Aviso: O valor do campo OBSERVAÇÃO será alterado para CONTA em todos os registros que estão "
                "aparecendo na tela e o procedimento é irreversível.\rTem certeza que deseja continuar?")));
        }
    }
}

TEST(FirstTen, EverySelectInCapitalsTakesTheLimit)
{
    // The limit goes behind each SELECT in the text, including one inside an IN condition, so the
    // inner query is cut to ten rows as well. A SELECT that already has a FIRST keeps its own
    // number.
    const std::pair<const char *, const char *> cases[] = {
        {"SELECT A FROM T", "SELECT FIRST 10 A FROM T"},
        {"SELECT A FROM T WHERE B IN (SELECT B FROM U)",
         "SELECT FIRST 10 A FROM T WHERE B IN (SELECT FIRST 10 B FROM U)"},
        {"SELECT FIRST 5 A FROM T", "SELECT FIRST 5 A FROM T"},
        {"select a from t", "select a from t"}, // the word in capitals only
    };
    for (const auto &[sql, expected] : cases)
        EXPECT_EQ(vxdatacase::firstTen(QString::fromLatin1(sql)), QString::fromLatin1(expected)) << sql;
}
