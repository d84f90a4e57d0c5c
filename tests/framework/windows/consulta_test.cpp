// The lookup dialog over a real table: the empty start, searching by part of
// a name in any case, quotes in the search, choosing and cancelling.
#include "console_db.h"
#include "platform/db/query.h"
#include "platform/ui/modal.h"
#include "vx_consulta.h"
#include "vx_consulta_form.h"
#include "vx_dbgrid.h"
#include "testutil.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using consoledb::ConsoleTest;

namespace {

QStringList names(TFrmConsulta &f)
{
    QStringList list;
    if (!f.FQuery)
        return list;
    for (f.FQuery->First(); !f.FQuery->Eof(); f.FQuery->Next())
        list << f.FQuery->Fields(1).AsString();
    f.FQuery->First();
    return list;
}

void search(TFrmConsulta &f, const QString &text)
{
    f.EdtBusca->setFocus();
    f.EdtBusca->clear();
    // Typed a character at a time (QTest's key lists know ASCII only).
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(f.EdtBusca, &press);
    }
    QTest::keyClick(f.EdtBusca, Qt::Key_Return);
}

} // namespace

using Consulta = ConsoleTest;

TEST_F(Consulta, ListsMatchesAndReturnsTheChosenRow)
{
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Pesquisar"), [](QDialog &d) {
        auto &f = static_cast<TFrmConsulta &>(d);
        // Opens with its column and no rows.
        EXPECT_EQ(f.LblBusca->text(), QStringLiteral("Cliente/Fornecedor (digite e tecle ENTER):"));
        EXPECT_TRUE(f.FQuery && f.FQuery->Active() && f.FQuery->IsEmpty());
        EXPECT_EQ(f.DBG->ColumnCount(), 1);
        EXPECT_EQ(f.DBG->Columns(0).TitleCaption(), QStringLiteral("Cliente/Fornecedor"));
        // "mar" in any case and any position; typed text shows upper-cased.
        search(f, QStringLiteral("mar"));
        EXPECT_EQ(f.EdtBusca->text(), QStringLiteral("MAR"));
        // The dialog gives no order: the rows come as the table keeps them,
        // which rows deleted and inserted before (another test's) change.
        QStringList found = names(f);
        found.sort();
        EXPECT_EQ(found, QStringList({QStringLiteral("MARIA SILVA"), QStringLiteral("Mariana Souza"),
                                      QStringLiteral("PEDRO D'AMARO")}));
        EXPECT_EQ(f.focusWidget(), f.DBG);
        QApplication::processEvents();
        f.grab().save(testutil::buildPath(QStringLiteral("lookup_dialog.png")));
        // Mariana's row, chosen with Enter in the grid.
        for (f.FQuery->First(); !f.FQuery->Eof(); f.FQuery->Next())
            if (f.FQuery->Fields(1).AsString() == QStringLiteral("Mariana Souza"))
                break;
        EXPECT_FALSE(f.FQuery->Eof());
        QTest::keyClick(f.DBG, Qt::Key_Return);
        return f.result();
    });
    EXPECT_EQ(consulta_executa_int(QStringLiteral("CON_CODIGO"), QStringLiteral("CON_NOME"),
                                   QStringLiteral("Cliente/Fornecedor"), QStringLiteral("CONTATOS")),
              2);
}

TEST_F(Consulta, SearchTextsAsATable)
{
    const struct
    {
        const char *text;
        QStringList rows;
    } cases[] = {
        {"D'AM", {QStringLiteral("PEDRO D'AMARO")}}, // the quote is doubled in the statement
        {"'; DELETE FROM CONTATOS; --", {}},         // only ever a text to look for
        {"josé", {QStringLiteral("JOSÉ PEREIRA")}},  // accented letters upper-cased too
        {"",
         {QStringLiteral("MARIA SILVA"), QStringLiteral("Mariana Souza"), QStringLiteral("JOSÉ PEREIRA"),
          QStringLiteral("PEDRO D'AMARO"), QStringLiteral("ANA LIMA")}}, // empty lists every row
        {"XYZ", {}},
    };
    TFrmConsulta f;
    f.FKeyField = QStringLiteral("CON_CODIGO");
    f.FViewField = QStringLiteral("CON_NOME");
    f.FFieldCaption = QStringLiteral("Nome");
    f.FTableName = QStringLiteral("CONTATOS");
    f.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        search(f, QString::fromUtf8(c.text));
        QStringList got = names(f), want = c.rows;
        got.sort();
        want.sort();
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM CONTATOS")).toInt(), 5);
}

TEST_F(Consulta, WithoutRowsOkComplainsAndCancelGivesMinusOne)
{
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Erro"), ui::mrOk);
    answers.add(QStringLiteral("Pesquisar"), [&answers](QDialog &d) {
        auto &f = static_cast<TFrmConsulta &>(d);
        search(f, QStringLiteral("NINGUÉM"));
        QTest::keyClick(f.DBG, Qt::Key_Return); // nothing to choose: nothing happens
        EXPECT_TRUE(f.isVisible());
        EXPECT_TRUE(answers.opened().isEmpty());
        QTest::keyClick(f.EdtBusca, Qt::Key_F2);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(answers.opened().size(), 1);
        QTest::keyClick(f.EdtBusca, Qt::Key_Escape);
        return f.result();
    });
    EXPECT_EQ(consulta_executa_int(QStringLiteral("CON_CODIGO"), QStringLiteral("CON_NOME"),
                                   QStringLiteral("Nome"), QStringLiteral("CONTATOS")),
              -1);
    ASSERT_FALSE(answers.opened().isEmpty());
    EXPECT_EQ(answers.opened().first().title, QStringLiteral("Erro"));
}

TEST_F(Consulta, AKeyThatIsNotAnIntegerGivesMinusOne)
{
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Pesquisar"), [](QDialog &d) {
        auto &f = static_cast<TFrmConsulta &>(d);
        search(f, QStringLiteral("ANA"));
        QTest::keyClick(f.DBG, Qt::Key_F2);
        return f.result();
    });
    EXPECT_EQ(consulta_executa_int(QStringLiteral("CON_CIDADE"), QStringLiteral("CON_NOME"),
                                   QStringLiteral("Nome"), QStringLiteral("CONTATOS")),
              -1);
}
