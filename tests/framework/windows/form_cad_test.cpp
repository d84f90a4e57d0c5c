// The record window over a real database: records added and edited through
// the window with the keyboard, the required-field refusal, the generator and
// the value on save, the field-change events in their order, the silent abort
// of the save, the layout of the field rows, the hints and the memo editor.
#include "platform/db/vxdb.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/ui/exceptionhook.h"
#include "platform/ui/modal.h"
#include "testdb.h"
#include "testutil.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dbcontrols.h"
#include "vx_dialog_form.h"
#include "vx_form_cad.h"
#include "vx_form_memoedit.h"
#include "vx_inifile.h"
#include "vx_theme.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace vxdb;

namespace {

// Fixture for the record window over a new database file with two tables, CLIENTES and FICHA. The
// catalogue loaded into dc describes a form for each, bound to the datasets cli and fic. Most
// tests queue an answer for "TFrmCad" that types into the window, call ExecuteCad, which shows the
// window and returns after it closes, and then check the stored rows and the recorded events.
// Others build a TFrmCad themselves to examine its layout without showing it. The database
// manager's pointers and the program path are global, and TearDown resets them.
class CadWindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_dir = testutil::tempDir();
        vxinifile::setProgramPath(m_dir->filePath(QStringLiteral("loja")));
        vxinifile::setRetryDelay(0);
        testdb::create(db, tr, m_dir->filePath(QStringLiteral("cad.fdb")));
        run({"CREATE TABLE CLIENTES (CLI_CODIGO INTEGER NOT NULL PRIMARY KEY, CLI_NOME VARCHAR(40),"
             " CLI_FANTASIA VARCHAR(40), CLI_CADASTRO DATE, CLI_LIMITE NUMERIC(15,2), CLI_ATIVO CHAR(1),"
             " CLI_CLASSE CHAR(1), CLI_OBS BLOB SUB_TYPE TEXT SEGMENT SIZE 400)",
             "CREATE GENERATOR GEN_CLI",
             "CREATE TABLE FICHA (FIC_CODIGO INTEGER NOT NULL PRIMARY KEY, FIC_CADASTRO DATE, FIC_HORA TIME,"
             " FIC_NOME VARCHAR(60), FIC_CPF VARCHAR(14), FIC_RG VARCHAR(20), FIC_ENDERECO VARCHAR(60),"
             " FIC_NUMERO VARCHAR(10), FIC_CIDADE VARCHAR(40), FIC_UF CHAR(2), FIC_CEP VARCHAR(9),"
             " FIC_LIMITE NUMERIC(15,2), FIC_DESCONTO NUMERIC(15,2), FIC_ATIVO CHAR(1),"
             " FIC_OBS BLOB SUB_TYPE TEXT, FIC_FOTO BLOB)",
             "CREATE GENERATOR GEN_FIC"});
        // run() commits but retains the transaction. This commit ends it, so the datasets begin a
        // new one in which the tables exist.
        tr.Commit();

        cli.setSelectSQL(QStringLiteral("SELECT * FROM CLIENTES"));
        // The parameters carry the names of the fields, which is how the dataset fills them on
        // posting.
        cli.setInsertSQL(QStringLiteral(
            "INSERT INTO CLIENTES VALUES (:CLI_CODIGO, :CLI_NOME, :CLI_FANTASIA, :CLI_CADASTRO, :CLI_LIMITE,"
            " :CLI_ATIVO, :CLI_CLASSE, :CLI_OBS)"));
        // The OLD_ prefix gives the key as it was before the edit, so the right row is found even
        // if the key was changed.
        cli.setModifySQL(QStringLiteral(
            "UPDATE CLIENTES SET CLI_NOME = :CLI_NOME, CLI_FANTASIA = :CLI_FANTASIA, CLI_CADASTRO = "
            ":CLI_CADASTRO,"
            " CLI_LIMITE = :CLI_LIMITE, CLI_ATIVO = :CLI_ATIVO, CLI_CLASSE = :CLI_CLASSE, CLI_OBS = :CLI_OBS"
            " WHERE CLI_CODIGO = :OLD_CLI_CODIGO"));
        fic.setSelectSQL(QStringLiteral("SELECT * FROM FICHA"));
        vxmetricxml::Bindings b;
        // Gives the catalogue's dataset names their objects. DSCLI is cli and every other name
        // falls to fic, so a third dataset in the catalogue needs a branch here.
        b.dataSet = [this](const QString &name) -> DataSet * {
            return name == QLatin1String("DSCLI") ? static_cast<DataSet *>(&cli)
                                                  : static_cast<DataSet *>(&fic);
        };
        dc.LoadCatalogue(testutil::fixture(QStringLiteral("cadwin/catalogue.xml")), b);
        // A fixed work date makes the stored dates predictable: the client added without typing a
        // date gets 5 March 2024.
        dc.WorkDate = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        dc.GetFormMetric(QStringLiteral("CLI"))->KeyField = QStringLiteral("CLI_CODIGO");
        // The program's own code reaches the database through this manager. The pointers lead to
        // members of the fixture, so they must not outlive it.
        VXDBManager()->Database = &db;
        VXDBManager()->Transaction = &tr;
        record();
    }

    // The order matters: the global pointers go first, then the datasets close, then a transaction
    // a test left running is rolled back, and the connection closes last.
    void TearDown() override
    {
        VXDBManager()->Database = nullptr;
        VXDBManager()->Transaction = nullptr;
        cli.Close();
        fic.Close();
        if (tr.InTransaction())
            tr.Rollback();
        db.Close();
        vxinifile::setProgramPath(QString());
        vxinifile::setRetryDelay(1000);
    }

    // Runs the statements in the order given and commits them together at the end. The commit
    // retains the transaction, so datasets already open in it can stay open.
    void run(std::initializer_list<const char *> statements)
    {
        Query q(&db, &tr);
        for (const char *s : statements) {
            q.setSQL(QString::fromUtf8(s));
            q.ExecSQL();
        }
        tr.CommitRetaining();
    }

    // Gives the first column of the first row, or an invalid value when there is no row, which
    // toInt() turns into 0. It reads in the same transaction as cli and fic and so also sees a
    // posted record that isn't committed: it proves the post, not the commit.
    QVariant stored(const QString &sql)
    {
        Query q(&db, &tr);
        q.setSQL(sql);
        q.Open();
        return q.IsEmpty() ? QVariant() : q.Fields(0).Value();
    }

    // Every event of the data case, in the order raised.
    void record()
    {
        // Builds a handler that notes the event's name and the form id. A test that assigns a
        // handler of its own replaces this one, and that event is then missing from the list.
        auto named = [this](const char *name) {
            return [this, name](const QString &id) { events << QString::fromLatin1(name) + ' ' + id; };
        };
        dc.OnBeforeCadExec = named("BeforeCadExec");
        dc.OnAfterCadExec = named("AfterCadExec");
        dc.OnBeforeSave = named("BeforeSave");
        dc.OnAfterSave = named("AfterSave");
        dc.OnBeforeAdd = named("BeforeAdd");
        dc.OnAfterAdd = named("AfterAdd");
        dc.OnFieldChange = [this](const QString &id, const QString &oldId, const QString &newId,
                                  const QString &oldName, const QString &newName) {
            // Old and new field are joined by ">", and a side without a field stays empty:
            // ">CLI_NOME" is the first field entered, "CLI_ATIVO>" the last one left.
            events << QStringLiteral("FieldChange %1 %2>%3 %4>%5").arg(id, oldId, newId, oldName, newName);
        };
    }

    // The window names each field's control "Cad_" plus the field name. The result is null if the
    // field has no control in the window.
    static QWidget *control(QDialog &d, const char *field)
    {
        return d.findChild<QWidget *>(QStringLiteral("Cad_") + QLatin1String(field));
    }
    // The text goes to whatever control has the focus, as with a real keyboard, so a test must
    // have moved the focus to the right field first.
    static void keys(QDialog &d, const QString &text) { QTest::keyClicks(d.focusWidget(), text); }
    static void key(QDialog &d, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(d.focusWidget(), k, m);
    }

    Database db;
    Transaction tr;
    // Declared after db and tr, and dc after them, so destruction runs the other way round: the
    // data case before its datasets, and these before the connection they use.
    SqlDataSet cli{&db, &tr}, fic{&db, &tr};
    TVXDataCase dc;
    QStringList events;

  private:
    // As the last member it is destroyed first and takes the database file with it, so the
    // connection must be closed by then, as TearDown does.
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace

// Goes through the whole form by keyboard, then compares the stored row and the full list of
// events. The values show what saving makes of the input: the name becomes upper case, the blanks
// around the second text are cut, and the key comes from the generator.
TEST_F(CadWindowTest, AddsARecordWithTheKeyboard)
{
    ui::ModalAnswers answers;
    QString focusedFirst, title, hint;
    answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        focusedFirst = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        keys(d, QStringLiteral("maria"));
        key(d, Qt::Key_Return); // Enter moves on as Tab
        // Title and hint are read after this move, so both belong to the second field.
        title = d.windowTitle();
        hint = d.findChild<QLabel *>(QStringLiteral("LblHint"))->text();
        keys(d, QStringLiteral("  Loja da Maria  "));
        key(d, Qt::Key_Return);
        key(d, Qt::Key_Return); // the date stays empty
        keys(d, QStringLiteral("150,5"));
        key(d, Qt::Key_Return);
        key(d, Qt::Key_Space); // ticks "SIM"
        // Going on one field and back again adds two field changes to the list, which shows that
        // moving backwards is reported too.
        key(d, Qt::Key_Tab);
        key(d, Qt::Key_Tab, Qt::ShiftModifier);
        key(d, Qt::Key_F2);
        return d.result();
    });
    QVariant keyValue;
    dc.ExecuteCad(QStringLiteral("CLI"), keyValue);

    EXPECT_EQ(focusedFirst, QStringLiteral("Cad_CLI_NOME")); // the read-only code is skipped
    EXPECT_EQ(title, QStringLiteral("Cadastro: Fantasia"));
    EXPECT_TRUE(
        hint.endsWith(QStringLiteral(" Nome pelo qual o cliente é conhecido. Pressione F7 p/ ver painel de "
                                     "funções.")))
        << hint.toStdString();
    EXPECT_TRUE(dc.CadSaved);
    EXPECT_EQ(keyValue.toInt(), 1); // drawn from the generator on save
    EXPECT_FALSE(cli.Active());     // a dataset the command opened is closed again
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT CLI_CODIGO FROM CLIENTES")).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT CLI_NOME FROM CLIENTES")).toString(), QStringLiteral("MARIA"));
    EXPECT_EQ(stored(QStringLiteral("SELECT CLI_FANTASIA FROM CLIENTES")).toString(),
              QStringLiteral("Loja da Maria"));
    // Nothing was typed into the date, yet the work date set in SetUp is stored.
    EXPECT_EQ(stored(QStringLiteral("SELECT CLI_CADASTRO FROM CLIENTES")).toDate(), QDate(2024, 3, 5));
    // Multiplied to whole cents so the comparison doesn't depend on decimals: 150,5 as typed is
    // 150.50 and gives 15050.
    EXPECT_EQ(stored(QStringLiteral("SELECT CAST(CLI_LIMITE * 100 AS INTEGER) FROM CLIENTES")).toInt(),
              15050);
    EXPECT_EQ(stored(QStringLiteral("SELECT CLI_ATIVO FROM CLIENTES")).toString(), QStringLiteral("S"));

    // The order is part of the contract: the window's own before and after events enclose
    // everything, and the save events come after the focus has left the last field.
    const QStringList expected = {
        "BeforeCadExec CLI",
        "FieldChange CLI >CLI_NOME >CLI_NOME",
        "FieldChange CLI CLI_NOME>CLI_FANTASIA CLI_NOME>CLI_FANTASIA",
        "FieldChange CLI CLI_FANTASIA>CLI_CADASTRO CLI_FANTASIA>CLI_CADASTRO",
        "FieldChange CLI CLI_CADASTRO>CLI_LIMITE CLI_CADASTRO>CLI_LIMITE",
        "FieldChange CLI CLI_LIMITE>CLI_ATIVO CLI_LIMITE>CLI_ATIVO",
        "FieldChange CLI CLI_ATIVO>CLI_CLASSE CLI_ATIVO>CLI_CLASSE",
        "FieldChange CLI CLI_CLASSE>CLI_ATIVO CLI_CLASSE>CLI_ATIVO",
        // reaching the save button: no new field
        "FieldChange CLI CLI_ATIVO> CLI_ATIVO>",
        "BeforeSave CLI",
        "AfterSave CLI",
        "AfterCadExec CLI",
    };
    EXPECT_EQ(events, expected);
}

// Leaves the required name empty, tries to save and then gives up with Esc. The refusal must name
// the field, keep the window open and put the focus back where the value is missing.
TEST_F(CadWindowTest, RequiredFieldIsRefusedAndTheWindowStaysOpen)
{
    ui::ModalAnswers answers;
    QString message;
    bool openAfter = false;
    QString focusedAfter;
    answers.add(QStringLiteral("Preenchimento Obrigatório"), [&](QDialog &d) {
        message = d.findChild<QLabel *>(QStringLiteral("LblMens"))->text();
        return 1;
    });
    answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        // Passes over the empty name. Moving on isn't refused; the check comes with the save.
        key(d, Qt::Key_Return);
        keys(d, QStringLiteral("Sem nome"));
        key(d, Qt::Key_F2);
        openAfter = d.isVisible();
        focusedAfter = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        key(d, Qt::Key_Escape);
        return d.result();
    });
    QVariant keyValue;
    dc.ExecuteCad(QStringLiteral("CLI"), keyValue);

    EXPECT_EQ(message, QStringLiteral("O valor do campo Cliente deve ser preenchido !"));
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(focusedAfter, QStringLiteral("Cad_CLI_NOME"));
    EXPECT_FALSE(dc.CadSaved);
    EXPECT_FALSE(keyValue.isValid());
    // Esc discarded the new record, and keyValue was left invalid because nothing was saved.
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 0);
    // The generator was not drawn: the refusal comes before it.
    EXPECT_EQ(stored(QStringLiteral("SELECT GEN_ID(GEN_CLI, 0) FROM RDB$DATABASE")).toInt(), 0);
    // The before event comes ahead of the check of required fields, so a handler gets the chance
    // to fill them in. The after event follows a completed save and is missing here.
    EXPECT_TRUE(events.contains(QStringLiteral("BeforeSave CLI")));
    EXPECT_FALSE(events.contains(QStringLiteral("AfterSave CLI")));
    // After the refusal the focus went back to the required field.
    EXPECT_TRUE(
        events.contains(QStringLiteral("FieldChange CLI CLI_FANTASIA>CLI_NOME CLI_FANTASIA>CLI_NOME")));
}

TEST_F(CadWindowTest, ASilentAbortBeforeTheSaveLeavesTheRecordUnsaved)
{
    // The handler aborts while the counter is above 0, which is the first call. The second F2
    // finds 0 and goes through.
    int refusals = 1;
    dc.OnBeforeSave = [&](const QString &) {
        if (refusals-- > 0)
            rtl::Abort();
    };
    ui::ModalAnswers answers;
    bool openAfter = false;
    DataSetState stateAfter = DataSetState::Inactive;
    int rowsAfter = -1;
    // After the abort the record must still be in insert state with the typed name, so that a
    // second F2 can save it without typing anything again. No message is expected, and no answer
    // is prepared for one.
    answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        keys(d, QStringLiteral("joana"));
        key(d, Qt::Key_F2);
        openAfter = d.isVisible();
        stateAfter = cli.State();
        rowsAfter = stored(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt();
        key(d, Qt::Key_F2); // the rule lets it through now
        return d.result();
    });
    QVariant keyValue;
    dc.ExecuteCad(QStringLiteral("CLI"), keyValue);

    EXPECT_TRUE(openAfter);
    EXPECT_EQ(stateAfter, DataSetState::Insert);
    EXPECT_EQ(rowsAfter, 0);
    EXPECT_TRUE(dc.CadSaved);
    EXPECT_EQ(stored(QStringLiteral("SELECT CLI_NOME FROM CLIENTES")).toString(), QStringLiteral("JOANA"));
}

TEST_F(CadWindowTest, EditsAnOpenRecordAndEscapeGivesUpTheChanges)
{
    run({"INSERT INTO CLIENTES (CLI_CODIGO, CLI_NOME, CLI_CLASSE) VALUES (7, 'ANA', 'O')"});
    cli.Open();
    struct Case
    {
        const char *name;
        Qt::Key last;
        bool saved;
        const char *fantasia;
    };
    // Both cases use the same record, and their order matters: Esc expects the second name still
    // empty, which it wouldn't be after F2 had stored "Ana Modas".
    const Case cases[] = {{"Esc", Qt::Key_Escape, false, ""}, {"F2", Qt::Key_F2, true, "Ana Modas"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The window works on the dataset's current record in the state it finds, so the edit
        // starts here. Both ways of closing must bring the dataset back to browsing.
        cli.Edit();
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
            key(d, Qt::Key_Return);
            keys(d, QStringLiteral("Ana Modas"));
            key(d, c.last);
            return d.result();
        });
        QVariant keyValue;
        dc.ExecuteCad(QStringLiteral("CLI"), keyValue);
        EXPECT_EQ(dc.CadSaved, c.saved);
        EXPECT_EQ(cli.State(), DataSetState::Browse);
        // COALESCE turns the NULL of the untouched field into an empty text, so one comparison
        // serves both cases.
        EXPECT_EQ(stored(QStringLiteral("SELECT COALESCE(CLI_FANTASIA, '') FROM CLIENTES")).toString(),
                  QString::fromUtf8(c.fantasia));
        // The key is handed back on a save. After Esc keyValue stays invalid and reads as 0.
        EXPECT_EQ(keyValue.toInt(), c.saved ? 7 : 0);
    }
    // A key already set draws nothing from the generator.
    EXPECT_EQ(stored(QStringLiteral("SELECT GEN_ID(GEN_CLI, 0) FROM RDB$DATABASE")).toInt(), 0);
    EXPECT_TRUE(cli.Active()); // left open, as it was
}

TEST_F(CadWindowTest, ComboDeleteAndSaveAndAddAnother)
{
    run({"INSERT INTO CLIENTES (CLI_CODIGO, CLI_NOME, CLI_CLASSE) VALUES (3, 'BIA', 'P')"});
    cli.Open();
    cli.Edit();
    // Without this option F10 has no effect, as the second half of the test shows.
    dc.CadShowSaveNew = true;
    ui::ModalAnswers answers;
    QString shownBefore;
    answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        auto *combo = qobject_cast<QComboBox *>(control(d, "CLI_CLASSE"));
        combo->setFocus();
        // The record holds the code P, while the list shows the text that belongs to it.
        shownBefore = combo->currentText();
        key(d, Qt::Key_Delete); // empties the list field
        key(d, Qt::Key_F10);    // "Salvar e Adicionar Mais Um"
        return d.result();
    });
    QVariant keyValue;
    dc.ExecuteCad(QStringLiteral("CLI"), keyValue);
    EXPECT_EQ(shownBefore, QStringLiteral("PRATA"));
    EXPECT_TRUE(dc.CadSaved);
    EXPECT_TRUE(dc.CadSaveNew);
    // Emptying the list stores NULL, not a blank character.
    EXPECT_TRUE(stored(QStringLiteral("SELECT CLI_CLASSE FROM CLIENTES")).isNull());

    // Without the option F10 does nothing.
    dc.CadShowSaveNew = false;
    cli.Edit();
    bool openAfterF10 = false;
    // The first answer was used up by the first window, so the second window needs its own.
    answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        key(d, Qt::Key_F10);
        openAfterF10 = d.isVisible();
        key(d, Qt::Key_Escape);
        return d.result();
    });
    dc.ExecuteCad(QStringLiteral("CLI"), keyValue);
    EXPECT_TRUE(openAfterF10);
    // The flag was true after the first window. It must be reset each time, or the caller would go
    // on adding records.
    EXPECT_FALSE(dc.CadSaveNew);
}

// ExecuteGridAdic adds one record through the same window and puts its own pair of events around
// those of the window. Afterwards no case may remain current.
TEST_F(CadWindowTest, AddsOneRecordWithoutTheList)
{
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        keys(d, QStringLiteral("carlos"));
        key(d, Qt::Key_F2);
        return d.result();
    });
    dc.ExecuteGridAdic(QStringLiteral("CLI"));
    EXPECT_EQ(stored(QStringLiteral("SELECT CLI_NOME FROM CLIENTES")).toString(), QStringLiteral("CARLOS"));
    EXPECT_EQ(events.first(), QStringLiteral("BeforeAdd CLI"));
    EXPECT_EQ(events.last(), QStringLiteral("AfterAdd CLI"));
    EXPECT_TRUE(events.contains(QStringLiteral("AfterSave CLI")));
    EXPECT_TRUE(dc.CurrentFormID.isEmpty());
}

// Registers the case's module as not allowed and tries all three commands: no window, no event and
// no current form may result. The same command then works once the module is allowed.
TEST_F(CadWindowTest, AUserWithoutTheCasesModuleGetsNoWindowOfIt)
{
    TFormMetric *fm = dc.GetFormMetric(QStringLiteral("CLI"));
    fm->UserModId = QStringLiteral("CLIENTES");
    ClearModules();
    AddModule(QStringLiteral("CLIENTES"), QStringLiteral("CADASTROS - Clientes"), true);
    ModuleList.front().Allowed = false;
    ui::ModalAnswers answers;
    QVariant keyValue;
    // Every way in to the case's windows asks the same.
    dc.ExecuteCad(QStringLiteral("CLI"), keyValue);
    dc.ExecuteGridAdic(QStringLiteral("CLI"));
    dc.ExecuteGrid(QStringLiteral("CLI"));
    // The text after the operator is evaluated only when the check fails, so front() isn't called
    // on the empty list.
    EXPECT_TRUE(answers.opened().isEmpty()) << answers.opened().front().className.toStdString();
    EXPECT_FALSE(dc.CadSaved);
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(dc.CurrentFormID.isEmpty());

    // Allowed, the record window opens.
    ModuleList.front().Allowed = true;
    answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        key(d, Qt::Key_Escape);
        return d.result();
    });
    dc.ExecuteCad(QStringLiteral("CLI"), keyValue);
    ASSERT_EQ(answers.opened().size(), 1);
    EXPECT_EQ(answers.opened().front().className, QStringLiteral("TFrmCad"));
    // The module list is global and TearDown doesn't clear it, so the test does.
    ClearModules();
}

TEST_F(CadWindowTest, FieldsAreLaidOutInRowsFromTheirShares)
{
    // Three fields of shares 30, 30 and 0, each 100 wide, with the photo.
    TFormMetric *fm = dc.FormMetrics.Add();
    fm->setID(QStringLiteral("ROW"));
    fm->FormName = QStringLiteral("Linha");
    fm->FieldFoto = QStringLiteral("FIC_FOTO");
    fm->DataSource = &fic;
    const char *fields[] = {"FIC_NOME", "FIC_CPF", "FIC_RG", "FIC_OBS", "FIC_CIDADE"};
    const int shares[] = {30, 30, 0, 0, 0};
    // The first three fields form one row. The memo and the city, also without a share, each get a
    // row of their own.
    for (int i = 0; i < 5; ++i) {
        TFieldMetric *m = fm->FieldMetrics.Add();
        m->DataField = QLatin1String(fields[i]);
        m->DataDisplay = m->DataField;
        m->DataWidth = i < 3 ? 50 : 10;
        m->DataCadPercent = shares[i];
        m->DataVisible = {dtCad};
        m->DataSource = &fic;
        if (i == 3) {
            m->setDataControl(fcMemo);
            m->DataHeight = 70;
        }
    }
    // The window is built directly here, so the test itself must provide an open dataset with a
    // current record.
    fic.Open();
    fic.Append();

    TFrmCad frm;
    frm.DataCase = &dc;
    frm.FormMetric = fm;
    // The widths of the metrics alone: the short CPF field (14 characters)
    // widens nothing.
    EXPECT_EQ(frm.CalcFormWidth(), 3 * (50 + 120) + 185);
    fm->FieldMetrics[0]->DataWidth = 0; // rows narrower than the minimum
    fm->FieldMetrics[1]->DataWidth = 0;
    fm->FieldMetrics[2]->DataWidth = 0;
    // With widths of 0 the sum is only 3 * 120 + 185 = 545, so the minimum of 600 applies.
    EXPECT_EQ(frm.CalcFormWidth(), 600);
    // No rows have been built yet, so this is the fixed part alone, 133.
    EXPECT_EQ(frm.CalcFormHeight(), 36 + 28 + 54 + 15);

    frm.resize(1000, 400);
    frm.BuildFields();
    struct Geometry
    {
        int index, left, top, width, height;
    };
    // The shares are taken of the 783 available: 30 percent is 234.9, rounded to 235, for each of
    // the first two. The third has no share and gets the rest, 783 - 2 * 235 = 313. Each row
    // starts one pixel below the previous one: 0 + 24 + 1 = 25, then 25 + 71 + 1 = 97.
    const Geometry expected[] = {{0, 1, 0, 235, 24},
                                 {1, 236, 0, 235, 24},
                                 {2, 471, 0, 313, 24},
                                 {3, 1, 25, 783, 71},  // the memo's 70 + 1
                                 {4, 1, 97, 783, 24}}; // a share of 0 after a 0 spans the width
    for (const Geometry &g : expected) {
        SCOPED_TRACE(g.index);
        const QWidget *p = frm.FieldPanel(g.index);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->geometry(), QRect(g.left, g.top, g.width, g.height));
    }
    // The heights of the three rows with the pixel between them, 122 in all. The form's height
    // below is this plus the fixed 133.
    EXPECT_EQ(frm.RowsHeight, 25 + 72 + 25);
    // The label takes the first 120 of the panel's 235, which leaves 115 for the control.
    EXPECT_EQ(frm.FieldControl(0)->geometry(), QRect(120, 1, 115, 22));
    EXPECT_EQ(frm.FieldControl(3)->height(), 70);
    EXPECT_EQ(frm.CalcFormHeight(), 122 + 36 + 28 + 54 + 15);
    // isHidden() is asked because the form was never shown: isVisible() would be false for every
    // child.
    EXPECT_FALSE(frm.PnFoto->isHidden());
}

TEST_F(CadWindowTest, HintsAndLabelsFollowTheField)
{
    TFormMetric *fm = dc.GetFormMetric(QStringLiteral("CLI"));
    cli.Open();
    cli.Append();
    TFrmCad frm;
    frm.DataCase = &dc;
    frm.FormMetric = fm;
    frm.resize(frm.CalcFormWidth(), 300);
    frm.BuildFields();
    struct Case
    {
        int index;
        const char *hint;
    };
    // The hint is put together from the field's properties: read-only, required, maximum length
    // and the keys of its control. The lengths match the columns of SetUp, 40 for a VARCHAR(40)
    // and 400 for the text blob's segment size.
    const Case cases[] = {
        {0, "Este campo é preenchido automaticamente e não pode ser alterado. Pressione F7 p/ ver painel de "
            "funções."},
        {1,
         "Este campo deve ser obrigatoriamente preenchido. Você deve digitar no máximo 40 caracteres neste "
         "campo (incluindo espaços). Pressione F7 p/ ver painel de funções."},
        {3,
         " Pressione \"ALT+SETA p/ BAIXO\" p/ ver o calendário, \"T\" p/ data de hoje, \"+\" ou \"-\" para "
         "aumentar ou diminuir a data. Pressione F7 p/ ver painel de funções."},
        {6, " Pressione a tecla ESPAÇO p/ marcar/desmarcar. Pressione F7 p/ ver painel de funções."},
        {8, " Pressione TAB p/ ir ao próximo campo. Pressione INSERT para abrir um editor maior para este "
            "campo. "
            "Você deve digitar no máximo 400 caracteres neste campo (incluindo espaços). Pressione F7 p/ ver "
            "painel de funções."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        // Called directly because the window isn't shown and no control takes the focus. The
        // label's tooltip must carry the same text as the hint line.
        frm.ShowFieldHint(c.index);
        EXPECT_EQ(frm.LblHint->text(), QString::fromUtf8(c.hint));
        EXPECT_EQ(frm.FieldLabel(c.index)->toolTip(), QString::fromUtf8(c.hint));
    }
    EXPECT_EQ(frm.FieldLabel(1)->text(), QStringLiteral(" Cliente :"));
    // Labels tell the kinds of field apart: grey for the read-only one, red and bold for the
    // required one, plain weight for the others.
    EXPECT_EQ(frm.FieldLabel(0)->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(frm.FieldLabel(1)->palette().color(QPalette::WindowText), QColor(249, 0, 0));
    EXPECT_TRUE(frm.FieldLabel(1)->font().bold());
    EXPECT_FALSE(frm.FieldLabel(2)->font().bold());
    // A read-only field is left out of the tab order, which is why a new record starts on the
    // name.
    EXPECT_FALSE(frm.FieldControl(0)->focusPolicy() & Qt::TabFocus);
}

// Opens the memo editor twice from the record window. The two answers for "TFrmMemoEdit" are used
// in the order they are added, one for each press of Insert. The first saves with conversion, the
// second cancels.
TEST_F(CadWindowTest, MemoEditorStampsConvertsAndCancels)
{
    ui::ModalAnswers answers;
    // First editor: the date at the caret of the empty memo, then upper case on saving.
    answers.add(QStringLiteral("TFrmMemoEdit"), [&](QDialog &d) {
        auto &e = static_cast<TFrmMemoEdit &>(d);
        EXPECT_EQ(e.PnTitulo->Caption(), QStringLiteral("Editando Observações em Clientes"));
        EXPECT_EQ(e.CbAcao->currentIndex(), 0);
        QTest::keyClick(e.Memo, Qt::Key_F3);
        EXPECT_EQ(e.Memo->toPlainText(), rtl::DateToStr(QDate::currentDate()));
        EXPECT_EQ(e.Memo->textCursor().position(), e.Memo->toPlainText().size());
        // Replaces the stamped date, so the saved text depends only on the conversion and not on
        // the day of the run.
        e.Memo->setPlainText(QStringLiteral("rua das flores"));
        e.CbAcao->setCurrentIndex(1);
        QTest::keyClick(e.Memo, Qt::Key_F2);
        return d.result();
    });
    // Second editor: the same line chosen; Esc gives the field back its text.
    int lineSecond = -1;
    answers.add(QStringLiteral("TFrmMemoEdit"), [&](QDialog &d) {
        auto &e = static_cast<TFrmMemoEdit &>(d);
        lineSecond = e.CbAcao->currentIndex();
        e.Memo->setPlainText(QStringLiteral("outro texto"));
        // Writes the changed text into the field before the cancel. Esc must therefore restore the
        // earlier text, not merely drop what the editor shows.
        e.Memo->UpdateRecord();
        QTest::keyClick(e.Memo, Qt::Key_Escape);
        return d.result();
    });
    QString afterFirst, afterSecond;
    answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        keys(d, QStringLiteral("lia"));
        control(d, "CLI_OBS")->setFocus();
        // The editor runs inside this key press. When key() returns it has closed, and the field
        // can be read.
        key(d, Qt::Key_Insert);
        afterFirst = cli.FieldByName(QStringLiteral("CLI_OBS")).AsString();
        key(d, Qt::Key_Insert);
        afterSecond = cli.FieldByName(QStringLiteral("CLI_OBS")).AsString();
        key(d, Qt::Key_F2);
        return d.result();
    });
    QVariant keyValue;
    dc.ExecuteCad(QStringLiteral("CLI"), keyValue);
    EXPECT_EQ(afterFirst, QStringLiteral("RUA DAS FLORES"));
    EXPECT_EQ(lineSecond, 1);
    EXPECT_EQ(afterSecond, QStringLiteral("RUA DAS FLORES"));
    // The default passed is 0, so a 1 can only come from the stored choice.
    EXPECT_EQ(LoadConfig(QStringLiteral("GERAL"), QStringLiteral("MEMOEDITCONVERTE"), 0).toInt(), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT CLI_OBS FROM CLIENTES")).toString(),
              QStringLiteral("RUA DAS FLORES"));
}

// Shows a record with many fields, with a theme, and saves a picture of the window to look at. The
// checks cover only the minimum width of 600, the saving of the picture and that Esc stored
// nothing.
TEST_F(CadWindowTest, PictureOfAWideRecord)
{
    TVXTheme theme;
    dc.Theme = &theme;
    run({"INSERT INTO FICHA (FIC_CODIGO, FIC_CADASTRO, FIC_HORA, FIC_NOME, FIC_CPF, FIC_ENDERECO, FIC_NUMERO,"
         " FIC_CIDADE, FIC_UF, FIC_LIMITE, FIC_DESCONTO, FIC_ATIVO, FIC_OBS) VALUES (12, '2024-03-05', "
         "'14:30:00',"
         " 'MARIA DAS GRAÇAS', '123.456.789-09', 'RUA DAS FLORES', '120', 'BELO HORIZONTE', 'MG', 1500.5, 5, "
         "'S',"
         " 'Cliente desde 2010.')"});
    fic.Open();
    fic.Edit();
    ui::ModalAnswers answers;
    QSize size;
    answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        key(d, Qt::Key_Return);
        key(d, Qt::Key_Return);
        size = d.size();
        // The environment variable puts the picture somewhere else.
        const QString file = qEnvironmentVariable("VX_CAD_PICTURE", QStringLiteral("/tmp/cadwin_ficha.png"));
        EXPECT_TRUE(d.grab().save(file));
        key(d, Qt::Key_Escape);
        return d.result();
    });
    QVariant keyValue;
    dc.ExecuteCad(QStringLiteral("FIC"), keyValue);
    EXPECT_GE(size.width(), 600);
    EXPECT_FALSE(dc.CadSaved);
    // The theme is local to the test while dc lives until the fixture is destroyed, so the pointer
    // must be cleared.
    dc.Theme = nullptr;
}

TEST_F(CadWindowTest, SubFormDataOpensOnTheRecord)
{
    TFormMetric *fm = dc.GetFormMetric(QStringLiteral("CLI"));
    // Makes FICHA a sub-form of the client, joined by code, so that client 7 has exactly one of
    // the two rows inserted below.
    fm->SubID = QStringLiteral("FIC");
    fm->SubName = QStringLiteral("Fichas");
    fm->SubMasterField = QStringLiteral("CLI_CODIGO");
    fm->SubDetailField = QStringLiteral("FIC_CODIGO");
    run({"INSERT INTO CLIENTES (CLI_CODIGO, CLI_NOME) VALUES (7, 'ANA')",
         "INSERT INTO FICHA (FIC_CODIGO, FIC_NOME) VALUES (7, 'FICHA DA ANA')",
         "INSERT INTO FICHA (FIC_CODIGO, FIC_NOME) VALUES (8, 'OUTRA')"});
    dc.SetSQLs();
    struct Case
    {
        const char *name;
        bool append;
        const char *condition;
        int rows;
    };
    // An appended client has no code yet, so the condition compares with NULL. In SQL that is true
    // for no row, and the sub-form of a new record starts empty.
    const Case cases[] = {{"saved record", false, "WHERE FIC_CODIGO = 7", 1},
                          {"new record", true, "WHERE FIC_CODIGO = NULL", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reopening puts the dataset back on the stored client, whatever the case before did.
        cli.Close();
        cli.Open();
        if (c.append)
            cli.Append();
        TFrmCad frm;
        frm.DataCase = &dc;
        frm.FormMetric = fm;
        frm.resize(700, 400);
        frm.BuildFields();
        // One sub-form is set, so its button is shown and the next one stays hidden.
        EXPECT_FALSE(frm.BtnT2->isHidden());
        EXPECT_EQ(frm.BtnT2->Caption(), QStringLiteral("FICHAS CTRL+B"));
        EXPECT_TRUE(frm.BtnT3->isHidden());
        EXPECT_FALSE(frm.PnAbas->isHidden());
        // The bar with the sub-form buttons adds 35 to the usual height.
        EXPECT_EQ(frm.CalcFormHeight(), frm.RowsHeight + 36 + 28 + 54 + 15 + 35);
        EXPECT_TRUE(fic.Active());
        EXPECT_TRUE(fic.SelectSQL().contains(QLatin1String(c.condition))) << fic.SelectSQL().toStdString();
        // The count covers the rows fetched so far, so all of them are fetched first.
        fic.FetchAll();
        EXPECT_EQ(fic.RecordCount(), c.rows);
        // Drops the appended record before the next Close. For the saved record there is nothing
        // to cancel.
        cli.Cancel();
    }
}

// Once sub-records have changed, giving up the main record would leave them without an owner. With
// the cancel button disabled Esc must not close the window, and closing it by its own button saves
// the record.
TEST_F(CadWindowTest, ClosingAfterSubRecordsChangedSavesTheRecord)
{
    ui::ModalAnswers answers;
    bool openAfterEsc = false;
    answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        auto &frm = static_cast<TFrmCad &>(d);
        keys(d, QStringLiteral("rui"));
        frm.SubRecordsChanged = true; // as an added sub-record leaves it
        frm.BtnCancelar->setEnabled(false);
        key(d, Qt::Key_Escape);
        openAfterEsc = d.isVisible();
        frm.close(); // the window's own close button
        return d.result();
    });
    QVariant keyValue;
    dc.ExecuteCad(QStringLiteral("CLI"), keyValue);
    EXPECT_TRUE(openAfterEsc);
    EXPECT_TRUE(dc.CadSaved);
    EXPECT_EQ(stored(QStringLiteral("SELECT CLI_NOME FROM CLIENTES")).toString(), QStringLiteral("RUI"));
}

TEST_F(CadWindowTest, AFailedPostLeavesTheWindowOpenInInsertState)
{
    // The generator's next value is a code already taken: the insert fails.
    run({"INSERT INTO CLIENTES (CLI_CODIGO, CLI_NOME) VALUES (1, 'PRIMEIRO')"});
    QStringList errors;
    // The save fails inside a key event, so the error reaches this global handler and not the
    // test. The handler refers to the local list errors and is removed right after the window
    // closes.
    ui::unhandledErrorHandler() = [&](QObject *, const std::exception &e, const QString &, const QString &) {
        errors << ui::errorMessage(e);
    };
    ui::ModalAnswers answers;
    bool openAfter = false;
    DataSetState stateAfter = DataSetState::Inactive;
    answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        keys(d, QStringLiteral("segundo"));
        key(d, Qt::Key_F2);
        openAfter = d.isVisible();
        stateAfter = cli.State();
        key(d, Qt::Key_Escape);
        return d.result();
    });
    QVariant keyValue;
    dc.ExecuteCad(QStringLiteral("CLI"), keyValue);
    ui::unhandledErrorHandler() = nullptr;

    EXPECT_TRUE(openAfter);
    // The record must remain in insert state with its data, so the user can correct it or give up.
    // Here Esc gives up, and only the row inserted beforehand is left.
    EXPECT_EQ(stateAfter, DataSetState::Insert);
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(dc.CadSaved);
    EXPECT_TRUE(events.contains(QStringLiteral("BeforeSave CLI")));
    EXPECT_FALSE(events.contains(QStringLiteral("AfterSave CLI")));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 1);
}

// A block on a field for the current user makes it read-only for as long as the record window is
// open. The test follows the flag through a normal close and through an abort before the window
// opens, and checks that a field read-only by its own definition isn't freed along with it.
TEST_F(CadWindowTest, BlockedFieldsAreReadOnlyOnlyWhileTheWindowIsOpen)
{
    TFormMetric *fm = dc.GetFormMetric(QStringLiteral("CLI"));
    fm->UserModId = QStringLiteral("CLIENTES");
    // The settings, the blocks, the modules and UserDataCase are global and not covered by
    // TearDown. This copy and the last lines of the test restore them.
    const TUserControlSettings savedSettings = UserControlSettings;
    UserControlSettings.BlocksField = QStringLiteral("USU_BLOQUEIOS");
    UserDataCase = &dc;
    BlocksText.clear();
    WriteBlock(QStringLiteral("CLIENTES"), QStringLiteral("CLI_FANTASIA"), true);
    ClearModules();
    AddModule(QStringLiteral("CLIENTES"), QStringLiteral("CADASTROS - Clientes"), true);
    // Without this the window would be refused altogether and the answer below wouldn't run.
    ModuleList.front().Allowed = true;

    ui::ModalAnswers answers;
    bool blockedInWindow = false;
    answers.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        blockedInWindow = static_cast<QLineEdit *>(control(d, "CLI_FANTASIA"))->isReadOnly();
        key(d, Qt::Key_Escape);
        return d.result();
    });
    // The after event comes once the blocks are lifted, while this case is
    // still the current one.
    bool blockedAfter = true;
    QString currentAfter;
    // Stands for a form that is already current. ExecuteCad must replace it during the call and
    // put it back at the end.
    dc.CurrentFormID = QStringLiteral("MAIN");
    dc.OnAfterCadExec = [&](const QString &) {
        // Index 2 is the metric of CLI_FANTASIA, the blocked field.
        blockedAfter = fm->FieldMetrics[2]->DataReadOnly;
        currentAfter = dc.CurrentFormID;
    };
    QVariant keyValue;
    dc.ExecuteCad(QStringLiteral("CLI"), keyValue);
    EXPECT_TRUE(blockedInWindow);
    EXPECT_FALSE(fm->FieldMetrics[2]->DataReadOnly); // given back when the window closed
    EXPECT_TRUE(fm->FieldMetrics[0]->DataReadOnly);  // read-only by itself stays so
    EXPECT_FALSE(blockedAfter);
    EXPECT_EQ(currentAfter, QStringLiteral("CLI"));
    EXPECT_EQ(dc.CurrentFormID, QStringLiteral("MAIN"));
    dc.CurrentFormID.clear();
    // The handler refers to local variables, so it must not stay in dc.
    dc.OnAfterCadExec = nullptr;

    // A refusal before the window opens gives the flags back too.
    dc.OnBeforeCadExec = [](const QString &) { rtl::Abort(); };
    EXPECT_THROW(dc.ExecuteCad(QStringLiteral("CLI"), keyValue), rtl::EAbort);
    EXPECT_FALSE(fm->FieldMetrics[2]->DataReadOnly);
    // Back at 0, the lock count shows that the lock taken for the refused window was released, so
    // later calls start level.
    EXPECT_EQ(fm->FieldMetrics[2]->ReadOnlyLocks, 0);
    EXPECT_TRUE(dc.CurrentFormID.isEmpty());

    ClearModules();
    BlocksText.clear();
    UserDataCase = nullptr;
    UserControlSettings = savedSettings;
}
