// The SQL console over a real database: typed parameters, comments, the
// SELECT test, saved commands (quotes in their descriptions included), a
// statement other than a SELECT run at once, renaming and removing.
#include "console_db.h"
#include "platform/db/query.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"
#include "vx_dbgrid.h"
#include "vx_interpretadorsql.h"
#include "vx_interpretadorsql_form.h"
#include "vx_lib.h"
#include "testutil.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

using consoledb::ConsoleTest;

namespace {

const char *const kParamTitle = "Informe o parâmetro";

// Answers one parameter box with a value, noting the label it showed.
ui::ModalAnswer give(const QVariant &value, QStringList *labels = nullptr)
{
    // Captures by value, so the returned answer can outlive this call. The label list is captured
    // as a pointer and must live until the box has been answered.
    return [=](QDialog &d) {
        auto &f = static_cast<TFormValue &>(d);
        if (labels)
            for (QLabel *l : f.findChildren<QLabel *>())
                if (!l->text().isEmpty())
                    *labels << l->text();
        // The kind of input depends on the marker's type: a typed edit takes the variant itself, a
        // plain line edit takes its text.
        if (auto *e = qobject_cast<TVXControlEdit *>(f.Input))
            e->setValue(value);
        else if (auto *l = qobject_cast<QLineEdit *>(f.Input))
            l->setText(value.toString());
        return ui::mrOk;
    };
}

// Reads the descriptions from the table instead of the console's list. Ordering by code gives the
// order of storing, as long as the codes come from a rising generator.
QStringList savedDescriptions(consoledb::Db &db)
{
    QStringList list;
    vxdb::Query q(&db.db);
    q.setSQL(QStringLiteral("SELECT CMD_DESCRICAO FROM CMDSQL ORDER BY CMD_CODIGO"));
    for (q.Open(); !q.Eof(); q.Next())
        list << q.Fields(0).AsString();
    return list;
}

// Owns a console shown without a modal loop, so a test can call it directly and look at it between
// steps. With saved set to false the table, field and generator names stay unset, which turns off
// the stored commands.
struct Console
{
    TFrmInterpretadorSQLForm f;
    explicit Console(bool saved = true)
    {
        if (saved) {
            f.KeyField = QStringLiteral("CMD_CODIGO");
            f.DescField = QStringLiteral("CMD_DESCRICAO");
            f.CmdField = QStringLiteral("CMD_SQL");
            f.TableName = QStringLiteral("CMDSQL");
            f.Generator = QStringLiteral("GEN_CMDSQL_ID");
        }
        f.resize(1000, 650);
        f.show();
    }
    // Calls the click handler directly instead of sending a mouse event. An exception from a
    // failing statement therefore reaches the test and does not have to cross Qt's event delivery.
    void run(const QString &text)
    {
        f.SQL->setPlainText(text);
        f.BtnExecutarClick();
    }
    // A key pressed where the focus is.
    void press(int key) { QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key(key)); }
    QStringList items() const
    {
        QStringList l;
        for (int i = 0; i < f.CbComando->count(); ++i)
            l << f.CbComando->itemText(i);
        return l;
    }
};

} // namespace

using InterpretadorSQL = ConsoleTest;

TEST_F(InterpretadorSQL, RunsAParameterisedSavedCommandAndShowsItsResult)
{
    const QString command = QStringLiteral("/* contatos por código */\n"
                                           "SELECT CON_CODIGO, CON_NOME, CON_CIDADE FROM CONTATOS\n"
                                           "WHERE CON_CODIGO >= :[I-Código] AND CON_NOME <> :[S-Exceto]");
    // The row below is inserted by hand with code 1. Moving the generator to 1 makes the next
    // number 2, so the command stored by the console does not collide with it.
    db().run({QStringLiteral("SET GENERATOR GEN_CMDSQL_ID TO 1")});
    {
        vxdb::Query q(&db().db);
        q.setSQL(QStringLiteral("INSERT INTO CMDSQL VALUES (1, :D, :C)"));
        q.ParamByName(QStringLiteral("D")).setAsString(QStringLiteral("CONTATOS A PARTIR DE UM CÓDIGO"));
        q.ParamByName(QStringLiteral("C")).setAsString(command);
        q.ExecSQL();
        // The row must be committed for other transactions to see it.
        db().tr.Commit();
    }
    QStringList labels;
    ui::ModalAnswers answers;
    // Two boxes share one title, so their answers are used in the order added: 3 for the first
    // marker, ANA LIMA for the second. They open while the console is running, although the
    // console's own answer is added after them, since answers are found by title.
    answers.add(QString::fromUtf8(kParamTitle), give(3, &labels));
    answers.add(QString::fromUtf8(kParamTitle), give(QStringLiteral("ANA LIMA"), &labels));
    answers.add(QStringLiteral("SQL"), [&](QDialog &d) {
        auto &f = static_cast<TFrmInterpretadorSQLForm &>(d);
        EXPECT_EQ(f.PnTitulo->Caption(), QStringLiteral("Interpretador SQL"));
        EXPECT_EQ(f.Paginas->tabText(0), QStringLiteral("COMANDO"));
        EXPECT_EQ(f.Paginas->tabText(1), QStringLiteral("DICAS"));
        // The saved command is picked from the list and run with F2.
        EXPECT_EQ(f.CbComando->count(), 1);
        f.CbComando->setCurrentIndex(0);
        // Changing the index from code does not emit activated, which Qt sends only for a choice
        // by the user, so the signal is emitted by hand.
        emit f.CbComando->activated(0);
        EXPECT_EQ(f.SQL->toPlainText(), command);
        f.SQL->setFocus();
        QTest::keyClick(f.SQL, Qt::Key_F2);
        vxdb::Query *r = f.Resultado();
        EXPECT_TRUE(r && r->Active());
        // A failed EXPECT lets the function go on, so the pointer is tested before use. ASSERT
        // cannot stand here because this lambda returns a value.
        if (r) {
            // Sent with its comment; the markers replaced by the answers.
            EXPECT_TRUE(r->SQL().startsWith(QStringLiteral("/* contatos por código */")));
            // The integer goes in bare and the text goes in between quotes.
            EXPECT_TRUE(r->SQL().contains(QStringLiteral("CON_CODIGO >= 3 AND CON_NOME <> 'ANA LIMA'")));
            std::printf("Resultado do comando salvo:\n");
            QStringList rows;
            for (r->First(); !r->Eof(); r->Next()) {
                rows << r->Fields(1).AsString();
                std::printf("  %s | %s | %s\n", qPrintable(r->Fields(0).AsString()),
                            qPrintable(r->Fields(1).AsString()), qPrintable(r->Fields(2).AsString()));
            }
            // The loop left the cursor past the last row; it goes back to the start before the
            // grid is captured.
            r->First();
            // The command has no ORDER BY: the engine may return the rows in any order.
            rows.sort();
            EXPECT_EQ(rows, QStringList({QStringLiteral("JOSÉ PEREIRA"), QStringLiteral("PEDRO D'AMARO")}));
        }
        EXPECT_EQ(f.Grid->DataSet(), r);
        // Lets pending layout and paint events run before the picture is taken.
        QApplication::processEvents();
        f.grab().save(testutil::buildPath(QStringLiteral("sql_console.png")));
        QTest::keyClick(f.SQL, Qt::Key_Escape);
        return f.result();
    });
    interpretador_executar(QStringLiteral("CMD_CODIGO"), QStringLiteral("CMD_DESCRICAO"),
                           QStringLiteral("CMD_SQL"), QStringLiteral("CMDSQL"),
                           QStringLiteral("GEN_CMDSQL_ID"));
    EXPECT_EQ(labels, QStringList({QStringLiteral("Código"), QStringLiteral("Exceto")}));
    // Running it stored it again under the description of its own first
    // 100 characters; the old row, another description, stays.
    EXPECT_EQ(savedDescriptions(db()).size(), 2);
}

TEST_F(InterpretadorSQL, MarkersAsATable)
{
    // Each row gives a command, the answers to its boxes and the expected text. The date 5 March
    // 2024 comes out month first as '03/05/2024', and the decimal 12.5 keeps a point. A quote
    // inside a text is doubled. Two identical markers are asked separately, giving 1 and 2, and a
    // cancelled box leaves its marker as written while the next one is still replaced.
    const struct
    {
        const char *text;
        QVariantList answers; // an invalid entry cancels that box
        const char *result;
    } cases[] = {
        {"WHERE C = :[I-Código]", {42}, "WHERE C = 42"},
        {"WHERE D = :[d-Data]", {QDate(2024, 3, 5)}, "WHERE D = '03/05/2024'"},
        {"WHERE H = :[H-Hora]", {QTime(8, 30)}, "WHERE H = '08:30:00'"},
        {"WHERE V = :[N-Valor]", {12.5}, "WHERE V = 12.5"},
        {"WHERE N = :[X-Nome]", {QStringLiteral("O'Brien, Ana, Maria")}, "WHERE N = 'O''Brien. Ana, Maria'"},
        {"WHERE A = :[I-X] OR B = :[I-X]", {1, 2}, "WHERE A = 1 OR B = 2"},
        {"WHERE A = :[I-Um] OR B = :[I-Dois]", {QVariant(), 7}, "WHERE A = :[I-Um] OR B = 7"},
        {"WHERE A = :[I-sem fim", {}, "WHERE A = :[I-sem fim"},
        {"SELECT 1 FROM RDB$DATABASE", {}, "SELECT 1 FROM RDB$DATABASE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // New for each case, so an answer left over from one command cannot serve the next.
        ui::ModalAnswers answers;
        for (const QVariant &v : c.answers)
            answers.add(QString::fromUtf8(kParamTitle),
                        v.isValid() ? give(v) : ui::answerResult(ui::mrCancel));
        EXPECT_EQ(TFrmInterpretadorSQLForm::DecodeParams(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.result));
        // Counts the boxes as well as checking the text: one for each closed marker, cancelled
        // ones included, and none for a marker without its closing bracket.
        EXPECT_EQ(answers.opened().size(), c.answers.size());
    }
}

TEST_F(InterpretadorSQL, CommentsAreRemovedForTheSelectTestOnly)
{
    const struct
    {
        const char *text, *result;
    } cases[] = {
        {"/* lista */ SELECT 1", " SELECT 1"}, {"a/*b*/c/*d*/e", "ace"},
        {"SELECT /* aberto", "SELECT "},       {"/**/x", "x"},
        {"sem comentário", "sem comentário"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFrmInterpretadorSQLForm::RemoveComentarios(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.result))
            << c.text;
}

TEST_F(InterpretadorSQL, SavedDescriptionsWithQuotesAreStoredOnceAndRewritten)
{
    Console c;
    const QString q1 = QStringLiteral("select con_nome from contatos\nwhere con_nome = 'PEDRO D''AMARO'");
    c.run(q1);
    EXPECT_EQ(c.f.Resultado()->Fields(0).AsString(), QStringLiteral("PEDRO D'AMARO"));
    // The line break is dropped without leaving a space, hence CONTATOSWHERE. The doubled quotes
    // are part of the command and must survive storing unchanged.
    const QString d = QStringLiteral("SELECT CON_NOME FROM CONTATOSWHERE CON_NOME = 'PEDRO D''AMARO'");
    EXPECT_EQ(savedDescriptions(db()), QStringList({d}));
    EXPECT_EQ(c.items(), QStringList({d}));
    // The same command again: still one row, its text rewritten.
    c.run(q1 + QStringLiteral("  "));
    EXPECT_EQ(savedDescriptions(db()), QStringList({d}));
    EXPECT_EQ(c.items(), QStringList({d}));
    // The second run ended in two spaces, yet the stored text equals the first command, so the
    // text is trimmed before it is saved.
    EXPECT_EQ(db().value(QStringLiteral("SELECT CMD_SQL FROM CMDSQL")).toString(), q1);
    // Descriptions are cut to 100 characters.
    const QString longer =
        QStringLiteral("SELECT '%1' FROM RDB$DATABASE").arg(QString(120, QLatin1Char('X')));
    // A second console reads its list when it opens, so finding the description there shows it
    // came from the table and not from the first window's memory.
    Console c2;
    EXPECT_EQ(c2.items(), QStringList({d}));
    c2.run(longer);
    // The command has 147 characters, and the stored description keeps the opening 8 plus 92 of
    // the X's. Asking for value(1) gives an empty string if the second row is missing, so the
    // check fails without an index error.
    EXPECT_EQ(savedDescriptions(db()).value(1), longer.left(100));
}

TEST(InterpretadorSQLDescricao, FirstHundredCharactersUpperCasedWithoutLineBreaks)
{
    // The last row fixes the order of the steps. Its line break is the 100th character, so cutting
    // first keeps 99 letters and the break, and dropping the break leaves 99. Removing breaks
    // before the cut would let the b in and give 100. Upper-casing must also cover accented
    // letters.
    const struct
    {
        QString command, description;
    } cases[] = {
        {QStringLiteral("  select *\r\nfrom x  "), QStringLiteral("SELECT *FROM X")},
        {QStringLiteral("update t set n = 'joão d''ávila'"),
         QStringLiteral("UPDATE T SET N = 'JOÃO D''ÁVILA'")},
        {QString(99, QLatin1Char('a')) + QStringLiteral("\nbc"), QString(99, QLatin1Char('A'))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TFrmInterpretadorSQLForm::Descricao(c.command), c.description);
}

TEST_F(InterpretadorSQL, AStatementOtherThanASelectRunsAndSaysSo)
{
    Console c;
    const QString update = QStringLiteral("UPDATE CONTATOS SET CON_CIDADE = 'ITU' WHERE CON_CODIGO = 5");
    {
        // It runs at once (the page warns the user beforehand) and then says it ran.
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Concluído"), ui::mrOk);
        c.run(update);
        // ASSERT and not EXPECT, because the next line indexes the list and must not run when it
        // is empty.
        ASSERT_EQ(answers.opened().size(), 1);
        EXPECT_EQ(answers.opened()[0].title, QStringLiteral("Concluído"));
    }
    EXPECT_EQ(db().value(QStringLiteral("SELECT CON_CIDADE FROM CONTATOS WHERE CON_CODIGO = 5")).toString(),
              QStringLiteral("ITU"));
    EXPECT_EQ(savedDescriptions(db()), QStringList({update}));
    // A comment before SELECT still makes a SELECT: no question.
    {
        // No answer is registered, and the check below requires that no window was opened at all.
        // The SELECT test must therefore ignore the leading comment.
        ui::ModalAnswers none;
        c.run(QStringLiteral("/* só leitura */ select count(*) from contatos"));
        EXPECT_TRUE(none.opened().isEmpty());
    }
    EXPECT_EQ(c.f.Resultado()->Fields(0).AsInteger(), 5);
    // An empty command, or comments alone, is no SELECT: it runs as a script
    // (nothing to do), says so and is stored like any other.
    for (const QString &vazio : {QStringLiteral("   "), QStringLiteral("/* nada */")}) {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Concluído"), ui::mrOk);
        c.run(vazio);
        ASSERT_EQ(answers.opened().size(), 1);
        EXPECT_EQ(answers.opened()[0].title, QStringLiteral("Concluído"));
    }
    // The comments stay in the descriptions although the SELECT test ignores them. The blank
    // command is stored with an empty description, which compares equal to QString().
    const QStringList guardados = {update, QStringLiteral("/* SÓ LEITURA */ SELECT COUNT(*) FROM CONTATOS"),
                                   QString(), QStringLiteral("/* NADA */")};
    EXPECT_EQ(savedDescriptions(db()), guardados);
}

TEST_F(InterpretadorSQL, AFailingCommandStoresNothing)
{
    Console c;
    // A command that works is stored first, so the final check shows both that the failures added
    // no row and that they left the existing one alone.
    c.run(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    EXPECT_THROW(c.run(QStringLiteral("SELECT NADA FROM TABELA_QUE_NAO_EXISTE")), std::exception);
    EXPECT_THROW(c.run(QStringLiteral("DELETE FROM TABELA_QUE_NAO_EXISTE")), std::exception);
    EXPECT_EQ(savedDescriptions(db()), QStringList({QStringLiteral("SELECT 1 FROM RDB$DATABASE")}));
}

TEST_F(InterpretadorSQL, RenameAndRemoveWithQuotes)
{
    Console c;
    c.run(QStringLiteral("SELECT * FROM CONTATOS"));
    c.f.CbComando->setCurrentIndex(0);
    {
        // Cancelled, blank or unchanged: nothing changes.
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Alterar descrição do comando"), ui::mrCancel);
        answers.add(QStringLiteral("Alterar descrição do comando"), give(QStringLiteral("   ")));
        // Descriptions are kept in upper case, so this lower-case entry amounts to the name the
        // command already has.
        answers.add(QStringLiteral("Alterar descrição do comando"),
                    give(QStringLiteral("select * from contatos")));
        for (int i = 0; i < 3; ++i)
            c.press(Qt::Key_F3);
        EXPECT_EQ(answers.opened().size(), 3);
        EXPECT_EQ(savedDescriptions(db()), QStringList({QStringLiteral("SELECT * FROM CONTATOS")}));
    }
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Alterar descrição do comando"),
                    give(QStringLiteral("todos os contatos d'oeste")));
        c.press(Qt::Key_F3);
    }
    // The typed name is upper-cased and its quote is stored once, not doubled. The list has to
    // show the same text without being reopened.
    EXPECT_EQ(savedDescriptions(db()), QStringList({QStringLiteral("TODOS OS CONTATOS D'OESTE")}));
    EXPECT_EQ(c.f.CbComando->currentText(), QStringLiteral("TODOS OS CONTATOS D'OESTE"));
    {
        ui::ModalAnswers answers;
        // The first F4 is refused and must keep the row. The accepting answer is added only after
        // that has been checked.
        answers.add(QStringLiteral("Exclusão"), ui::mrCancel);
        c.press(Qt::Key_F4);
        EXPECT_EQ(savedDescriptions(db()).size(), 1);
        answers.add(QStringLiteral("Exclusão"), ui::mrOk);
        c.press(Qt::Key_F4);
    }
    EXPECT_TRUE(savedDescriptions(db()).isEmpty());
    EXPECT_EQ(c.f.CbComando->count(), 0);
}

TEST_F(InterpretadorSQL, WithoutTheTableNamesNothingIsStored)
{
    Console c(false);
    EXPECT_FALSE(c.f.TemCadastroComandos());
    // A child widget counts as visible only when its window is shown, which Console does. The run
    // button checked below proves that the others are hidden on their own account.
    EXPECT_FALSE(c.f.CbComando->isVisible());
    EXPECT_FALSE(c.f.BtnAlterar->isVisible());
    EXPECT_FALSE(c.f.BtnExcluir->isVisible());
    EXPECT_TRUE(c.f.BtnExecutar->isVisible());
    c.run(QStringLiteral("SELECT * FROM CONTATOS"));
    EXPECT_EQ(c.f.Resultado()->RecordCount(), 5);
    EXPECT_TRUE(savedDescriptions(db()).isEmpty());
}

TEST_F(InterpretadorSQL, TheReportButtonUsesTheProgramsListReport)
{
    // The report function is shared by the whole program, so it is kept here and put back at the
    // end. The assertion comes before the first change, so leaving the test there alters nothing.
    const vxinterpretador::GridReport listReport = vxinterpretador::gridReport();
    ASSERT_TRUE(bool(listReport));
    vxinterpretador::setGridReport(nullptr);
    {
        // A new console is built for each setting, because the button's visibility is checked as
        // the window opens.
        Console c;
        EXPECT_FALSE(c.f.BtnRelatorio->isVisible());
    }
    TVXDbGrid *printed = nullptr;
    QString title;
    // This function refers to locals of the test, so it must not stay registered after the test
    // ends.
    vxinterpretador::setGridReport([&](TVXDbGrid *g) {
        printed = g;
        title = g->GridTitle();
    });
    {
        Console c;
        EXPECT_TRUE(c.f.BtnRelatorio->isVisible());
        c.run(QStringLiteral("SELECT * FROM CONTATOS"));
        c.f.BtnRelatorio->Click();
        // Compared while the console is still alive, since the grid belongs to it.
        EXPECT_EQ(printed, c.f.Grid);
        EXPECT_EQ(title, QStringLiteral("Relatório"));
    }
    vxinterpretador::setGridReport(listReport);
}
