// The typed edit bound to the fields of a real database: display and edit
// formats, typing, a refused date, shortcut keys, the cash-register entry,
// and the field data link's own rules.
#include "editors_db.h"
#include "vx_comboradiobox.h"
#include "framework/vx_controls.h"
#include "vx_dbcontrols.h"
#include "framework/vx_dialog.h"
#include "framework/vx_dialog_form.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Simulates keys, clicks and focus changes on a typed edit, then compares the text it shows with
// what the database holds. A bound test takes this one record, gives the edit its style, source
// and field through the data link, types, and moves the focus away, because leaving the control is
// what writes the field and posts the record. A data set in Browse afterwards means no edit was
// left pending, so the stored value is checked beside it. The link tests also call the link
// directly, without an edit. Table-driven cases build a new window and, where bound, a new
// database, so one case's writes do not reach the next.
const QString kRow = QStringLiteral("1, 'Teclado', '2024-03-15', '14:30:00', 1234.56, 12.5, 3.5, 42, 'A', 3");

// A window with the edit under test and a plain edit to move the focus to.
struct Screen
{
    // Must stay the first member: the two edits take its address as parent when they are
    // initialised, and as their parent it deletes them.
    QWidget form;
    TVXEdit *edit = new TVXEdit(&form);
    QLineEdit *other = new QLineEdit(&form);

    Screen()
    {
        auto *l = new QVBoxLayout(&form);
        l->addWidget(edit);
        l->addWidget(other);
        form.show();
        QApplication::setActiveWindow(&form);
        // The focus starts outside the edit under test, so the first enter() is a real focus-in
        // and a freshly bound edit shows its display format.
        other->setFocus();
    }
    void enter() { edit->setFocus(); }
    // The focus-out this causes is what makes a bound edit write its field, so checks on the
    // stored value come after it.
    void leave() { other->setFocus(); }
    // Types over the whole text: a masked field is overwritten from its start.
    void type(const QString &keys)
    {
        // Enter before selecting: gaining the focus may replace the text, as R$ 1.234,56 becomes
        // 1234,56, and a selection made earlier would belong to the old text.
        enter();
        if (edit->inputMask().isEmpty())
            edit->selectAll();
        else
            edit->setCursorPosition(0);
        // Keys replace the selected text, or fill the mask from position 0 and pass over its
        // separators: 01022025 becomes 01/02/2025.
        QTest::keyClicks(edit, keys);
    }
};

// One row of the table: how a field must look at rest and in editing, the keys to type, and the
// value that must end up stored.
struct Kind
{
    const char *name;
    TVXEditStyles style;
    const char *field;
    const char *shown;   // without the focus
    const char *editing; // with it
    const char *typed;
    // Its type also picks how the comparison is made, so a number has to be given as the int or
    // double the test is meant to compare.
    QVariant stored; // what the database holds after leaving
};

} // namespace

TEST(Edit, EachKindShowsEditsAndWritesItsField)
{
    // The same keys mean different things by style: 12,5 is 12.5 in the currency row, but the
    // integer row drops the comma and stores 125. Dates and times are typed as bare digits, since
    // the mask supplies the separators.
    const Kind kinds[] = {
        {"texto", esText, "PRO_NOME", "Teclado", "Teclado", "Mouse", QStringLiteral("Mouse")},
        {"data", esDate, "PRO_DATA", "15/03/2024", "15/03/2024", "01022025", QDate(2025, 2, 1)},
        {"hora", esTime, "PRO_HORA", "14:30", "14:30", "0915", QTime(9, 15)},
        {"moeda", esCurrency, "PRO_PRECO", "R$ 1.234,56", "1234,56", "12,5", 12.5},
        {"percentual", esPercent, "PRO_DESCONTO", "12,50 %", "12,5", "7,25", 7.25},
        {"numero", esGeneralNumeric, "PRO_PESO", "3,50", "3,5", "0,75", 0.75},
        {"inteiro", esInteger, "PRO_QTDE", "42", "42", "12,5", 125},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.name);
        ui::ModalAnswers answers; // no window may open
        // Declared before the window, so it is destroyed after it: the edit goes away while the
        // data source its link points at still exists.
        editorsdb::Produtos p(kRow);
        Screen s;
        s.edit->setEditStyle(k.style);
        s.edit->DataLink()->setDataSource(&p.ds);
        s.edit->DataLink()->setDataField(QString::fromLatin1(k.field));
        EXPECT_EQ(s.edit->text(), QString::fromUtf8(k.shown));
        s.enter();
        EXPECT_EQ(s.edit->text(), QString::fromUtf8(k.editing));
        // type() enters again, which does nothing here because the edit already has the focus.
        s.type(QString::fromLatin1(k.typed));
        s.leave();
        EXPECT_EQ(p.ds.State(), vxdb::DataSetState::Browse); // edited and posted
        const QVariant stored = p.stored(QString::fromLatin1(k.field));
        // Doubles are compared with a few units of rounding allowed, integers through toInt()
        // whatever numeric type the database returns, and text, dates and times by plain equality.
        if (k.stored.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(stored.toDouble(), k.stored.toDouble());
        else if (k.stored.typeId() == QMetaType::Int)
            EXPECT_EQ(stored.toInt(), k.stored.toInt());
        else
            EXPECT_EQ(stored, k.stored);
        EXPECT_TRUE(answers.opened().isEmpty());
    }
}

TEST(Edit, ABadDateEmptiesTheField)
{
    // The 31st of February, the 29th of February in a year that is not a leap year, and day 00 of
    // month 13: all fit the mask digit by digit, so the value can only be judged as a whole.
    const char *const typed[] = {"31022024", "29022023", "00132024"};
    for (const char *t : typed) {
        SCOPED_TRACE(t);
        editorsdb::Produtos p(kRow);
        Screen s;
        s.edit->setEditStyle(esDate);
        s.edit->DataLink()->setDataSource(&p.ds);
        s.edit->DataLink()->setDataField(QStringLiteral("PRO_DATA"));
        ui::ModalAnswers answers; // no message either
        s.type(QString::fromLatin1(t));
        s.leave();
        EXPECT_TRUE(answers.opened().isEmpty());
        EXPECT_EQ(s.edit->text(), QString());
        EXPECT_FALSE(s.edit->HasValue());
        // The old date 2024-03-15 must not survive: the impossible date counts as empty, so null
        // is written over it and the record is posted.
        EXPECT_TRUE(p.stored(QStringLiteral("PRO_DATA")).isNull());
        EXPECT_EQ(p.ds.State(), vxdb::DataSetState::Browse);
    }
}

// Delete is the masked edit's own: it blanks the selection (all of it empties
// the field) or the one position under the caret.
TEST(Edit, DeleteEmptiesASelectedDateOrTimeAndItsField)
{
    struct Case
    {
        TVXEditStyles style;
        const char *field;
        int caret;
    };
    // Caret 0 is the first digit of 15/03/2024 and caret 4 the second digit of its month. Caret 2
    // in 14:30 stands on the colon, where Delete must still take one digit.
    const Case cases[] = {{esDate, "PRO_DATA", 0}, {esDate, "PRO_DATA", 4}, {esTime, "PRO_HORA", 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        ui::ModalAnswers answers; // nothing is refused
        editorsdb::Produtos p(kRow);
        Screen s;
        s.edit->setEditStyle(c.style);
        s.edit->DataLink()->setDataSource(&p.ds);
        s.edit->DataLink()->setDataField(QString::fromLatin1(c.field));
        s.enter();
        const QRegularExpression digit(QStringLiteral("[0-9]"));
        // Digits are counted because blanking a position may leave the separators in place: the
        // date goes from 8 digits to 7, the time from 4 to 3.
        const qsizetype digits = s.edit->text().count(digit);
        ASSERT_GT(digits, 0);
        s.edit->setCursorPosition(c.caret);
        QTest::keyClick(s.edit, Qt::Key_Delete);
        EXPECT_EQ(s.edit->text().count(digit), digits - 1); // one position blanked
        s.edit->selectAll();
        QTest::keyClick(s.edit, Qt::Key_Delete);
        // While the edit has the focus the mask may still show its separators, so only the digits
        // must be gone. The text has to be truly empty once the focus has left.
        EXPECT_FALSE(s.edit->text().contains(digit));
        s.leave();
        EXPECT_EQ(s.edit->text(), QString());
        EXPECT_FALSE(s.edit->HasValue());
        EXPECT_TRUE(p.stored(QString::fromLatin1(c.field)).isNull());
        EXPECT_EQ(p.ds.State(), vxdb::DataSetState::Browse);
        EXPECT_TRUE(answers.opened().isEmpty());
    }
}

TEST(Edit, ShortcutKeysOfDatesAndTimes)
{
    Screen s;
    auto *edit = s.edit; // unbound: the control alone
    edit->setEditStyle(esDate);
    const QDate today = rtl::Date();
    s.enter();
    // The edit is still empty, and the steps count from today: two of them give today plus 2.
    QTest::keyClicks(edit, QStringLiteral("++"));
    EXPECT_EQ(edit->GetValueDate().date(), today.addDays(2));
    QTest::keyClicks(edit, QStringLiteral("t"));
    EXPECT_EQ(edit->GetValueDate().date(), today);
    QTest::keyClicks(edit, QStringLiteral("-"));
    EXPECT_EQ(edit->GetValueDate().date(), today.addDays(-1));
    edit->setReadOnly(true);
    // If these keys were accepted the date would become tomorrow; it has to stay at yesterday.
    QTest::keyClicks(edit, QStringLiteral("T+"));
    EXPECT_EQ(edit->GetValueDate().date(), today.addDays(-1));
    edit->setReadOnly(false);

    edit->setEditStyle(esTime);
    // The focus is still in the edit from the date part, so the keys reach it directly. In a time
    // each step is one hour: 10:00 goes to 11:00, then two steps back give 9:00.
    edit->setValue(QTime(10, 0));
    QTest::keyClicks(edit, QStringLiteral("+"));
    EXPECT_EQ(edit->GetValueTime(), QTime(11, 0));
    QTest::keyClicks(edit, QStringLiteral("--"));
    EXPECT_EQ(edit->GetValueTime(), QTime(9, 0));
}

TEST(Edit, LettersDroppedAndValuesRead)
{
    Screen s;
    s.edit->setEditStyle(esGeneralNumeric);
    // The a and the b are dropped as they are typed and the comma is kept, leaving 12,5. The two
    // fixed decimals appear only after leaving.
    s.type(QStringLiteral("1a2,b5"));
    EXPECT_EQ(s.edit->text(), QStringLiteral("12,5"));
    s.leave();
    EXPECT_DOUBLE_EQ(s.edit->GetValueFloat(), 12.5);
    EXPECT_EQ(s.edit->text(), QStringLiteral("12,50"));

    s.edit->setEditStyle(esCurrency);
    // The dot is taken as the thousands separator and the comma as the decimal one, so this reads
    // as 1234.5.
    s.type(QStringLiteral("1.234,5"));
    s.leave();
    EXPECT_EQ(s.edit->GetValueCurrency(), rtl::Currency(1234.5));
    EXPECT_EQ(s.edit->text(), QStringLiteral("R$ 1.234,50"));

    s.edit->setEditStyle(esPercent);
    s.edit->setValue(-12.5);
    // A negative percentage has no space before the sign, unlike the positive 12,50 % of the table
    // above.
    EXPECT_EQ(s.edit->text(), QStringLiteral("-12,50%"));

    s.edit->setEditStyle(esDate);
    // Zero given to a date edit means no date, not a day to display.
    s.edit->setValue(0.0);
    EXPECT_FALSE(s.edit->HasValue());
    EXPECT_EQ(s.edit->text(), QString());

    s.edit->setEditStyle(esText);
    // With this on, a value set from code does not replace the text already there.
    s.edit->setKeepText(true);
    s.edit->setText(QStringLiteral("digitando"));
    s.edit->setValue(QStringLiteral("outro"));
    EXPECT_EQ(s.edit->text(), QStringLiteral("digitando"));
}

TEST(Edit, CashRegisterEntry)
{
    Screen s;
    s.edit->setEditStyle(esCurrency);
    s.edit->setAutoCurrencyDecimal(true);
    s.enter();
    // Cleared after entering, so the steps below start from no digits at all.
    s.edit->clear();
    // Digits come in from the right as cents: 1, 12, 125 and 1250 cents show as 0,01, 0,12, 1,25
    // and 12,50, and Backspace drops the last digit to give 1,25 again. The '\b' entry is only a
    // marker for that key.
    const std::pair<char, const char *> steps[] = {
        {'1', "0,01"}, {'2', "0,12"}, {'5', "1,25"}, {'0', "12,50"}, {'\b', "1,25"},
    };
    for (const auto &[key, shown] : steps) {
        if (key == '\b')
            QTest::keyClick(s.edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(s.edit, QString(QLatin1Char(key)));
        EXPECT_EQ(s.edit->text(), QString::fromLatin1(shown)) << key;
    }
    s.leave();
    EXPECT_EQ(s.edit->GetValueCurrency(), rtl::Currency(1.25));

    s.edit->setReadOnly(true);
    s.enter();
    QTest::keyClicks(s.edit, QStringLiteral("7"));
    QTest::keyClick(s.edit, Qt::Key_Backspace);
    // The edit has the focus, so the amount is expected in its editing form, without the R$ sign.
    EXPECT_EQ(s.edit->text(), QStringLiteral("1,25"));
}

TEST(Edit, DateStyleHasTheCalendarButton)
{
    Screen s;
    s.edit->setEditStyle(esDate);
    // Fatal on failure, because the next line uses the button.
    ASSERT_NE(s.edit->CalendarButton(), nullptr);
    EXPECT_EQ(ui::Tag(s.edit->CalendarButton()), 99);
    EXPECT_EQ(s.edit->EditMask(), QStringLiteral("!99/99/9999;1; "));
    // The same edit changes style each time, so a switch must also undo what the last style set
    // up: the button goes with the date, the mask goes with the time.
    s.edit->setEditStyle(esTime);
    EXPECT_EQ(s.edit->CalendarButton(), nullptr);
    EXPECT_EQ(s.edit->EditMask(), QStringLiteral("!99:99;1; "));
    s.edit->setEditStyle(esInteger);
    EXPECT_EQ(s.edit->EditMask(), QString());
}

// ----- the field data link -----

TEST(FieldDataLink, UnknownFieldNeitherReadsNorWrites)
{
    editorsdb::Produtos p(kRow);
    Screen s;
    // Set before binding, to show that a link without a valid field does not blank the text.
    s.edit->setValue(QStringLiteral("mantido"));
    s.edit->DataLink()->setDataSource(&p.ds);
    s.edit->DataLink()->setDataField(QStringLiteral("NAO_EXISTE"));
    EXPECT_FALSE(s.edit->DataLink()->IsActive());
    EXPECT_EQ(s.edit->text(), QStringLiteral("mantido"));
    s.type(QStringLiteral("outro"));
    s.leave();
    EXPECT_EQ(p.ds.State(), vxdb::DataSetState::Browse);
    // Browse would also be the state after a completed post, so the name in the record is checked
    // too.
    EXPECT_EQ(p.stored(QStringLiteral("PRO_NOME")).toString(), QStringLiteral("Teclado"));
}

TEST(FieldDataLink, WritesEditAndPostOnlyWhenBrowsing)
{
    editorsdb::Produtos p(kRow);
    // A bare widget is enough as the link's control: values go in through setValue(), with no
    // typing or focus involved.
    QWidget control;
    TVXFieldDataLink link;
    link.setControl(&control);
    link.setDataSource(&p.ds);
    link.setDataField(QStringLiteral("PRO_NOME"));
    EXPECT_EQ(link.Value().toString(), QStringLiteral("Teclado"));

    int posts = 0;
    p.ds.AfterPost = [&](vxdb::DataSet &) { ++posts; };
    link.setValue(QStringLiteral("Monitor"));
    EXPECT_EQ(p.ds.State(), vxdb::DataSetState::Browse);
    EXPECT_EQ(p.stored(QStringLiteral("PRO_NOME")).toString(), QStringLiteral("Monitor"));
    // Exactly one: from Browse, a single setValue() edits, sets the field and posts.
    EXPECT_EQ(posts, 1);
    // The same value again is edited and posted as well.
    link.setValue(QStringLiteral("Monitor"));
    EXPECT_EQ(p.ds.State(), vxdb::DataSetState::Browse);
    EXPECT_EQ(posts, 2);
    // Detached here so that the writes below are not counted and the handler does not outlive the
    // counter it refers to.
    p.ds.AfterPost = nullptr;

    p.ds.Insert();
    p.ds.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(2);
    link.setValue(QStringLiteral("Novo"));
    // The data set was already inserting, so the link only fills the field and leaves the post to
    // whoever began the record.
    EXPECT_EQ(p.ds.State(), vxdb::DataSetState::Insert);
    EXPECT_EQ(p.ds.FieldByName(QStringLiteral("PRO_NOME")).AsString(), QStringLiteral("Novo"));
    // Brings the data set back to Browse, so the next write is again one the link edits and posts
    // itself.
    p.ds.Cancel();

    // A value the field cannot take clears it; the record is still posted.
    link.setDataField(QStringLiteral("PRO_QTDE"));
    link.setValue(QStringLiteral("abc"));
    EXPECT_EQ(p.ds.State(), vxdb::DataSetState::Browse);
    EXPECT_TRUE(p.stored(QStringLiteral("PRO_QTDE")).isNull());

    // The record moving reads the field again; Active off stops it.
    int changes = 0;
    link.OnChange = [&] { ++changes; };
    p.ds.Refresh();
    EXPECT_GT(changes, 0);
    link.setActive(false);
    // Taken after switching off, so a notification from the switch itself would not count against
    // the refresh.
    const int before = changes;
    p.ds.Refresh();
    EXPECT_EQ(changes, before);
}

// A dialog shown over the window, or a popup, takes the focus from the
// data-aware control without leaving it: nothing is written until the clerk
// really leaves the control.
TEST(FieldDataLink, ADialogOverTheWindowIsNoExit)
{
    // Each row tells how to build a bound control, how to change it as a clerk would, and what
    // must be stored after leaving. One focus sequence then runs over all of them.
    const struct
    {
        const char *name;
        std::function<QWidget *(QWidget &, vxdb::DataSet &)> make;
        std::function<void(QWidget &)> change;
        const char *field;
        // Must differ from what kRow holds in that field, since the test first checks that it is
        // not stored yet.
        QVariant written;
    } cases[] = {
        {"edit",
         [](QWidget &f, vxdb::DataSet &ds) {
             auto *e = new TVXEdit(&f);
             e->DataLink()->setDataSource(&ds);
             e->DataLink()->setDataField(QStringLiteral("PRO_NOME"));
             return e;
         },
         [](QWidget &w) {
             // The cast relies on the row pairing its own two functions: change() receives the
             // very control that make() built.
             static_cast<QLineEdit &>(w).selectAll();
             QTest::keyClicks(&w, QStringLiteral("Mouse"));
         },
         "PRO_NOME", QStringLiteral("Mouse")},
        {"data edit",
         [](QWidget &f, vxdb::DataSet &ds) {
             auto *e = new TDBEdit(&f);
             e->DataLink()->setDataSource(&ds);
             e->DataLink()->setDataField(QStringLiteral("PRO_NOME"));
             return e;
         },
         [](QWidget &w) {
             static_cast<QLineEdit &>(w).selectAll();
             QTest::keyClicks(&w, QStringLiteral("Mouse"));
         },
         "PRO_NOME", QStringLiteral("Mouse")},
        {"memo",
         [](QWidget &f, vxdb::DataSet &ds) {
             auto *m = new TDBMemo(&f);
             m->DataLink()->setDataSource(&ds);
             m->DataLink()->setDataField(QStringLiteral("PRO_NOME"));
             return m;
         },
         [](QWidget &w) {
             static_cast<QPlainTextEdit &>(w).selectAll();
             QTest::keyClicks(&w, QStringLiteral("Mouse"));
         },
         "PRO_NOME", QStringLiteral("Mouse")},
        {"option box",
         [](QWidget &f, vxdb::DataSet &ds) {
             auto *c = new TVXComboRadioBox(&f);
             c->setDropDownList(true);
             // The clerk sees these items, while the field stores the value at the same index:
             // choosing index 1 shows Bem and writes B over the record's A.
             c->addItems({QStringLiteral("Avulso"), QStringLiteral("Bem")});
             c->setValues({QStringLiteral("A"), QStringLiteral("B")});
             c->DataLink()->setDataSource(&ds);
             c->DataLink()->setDataField(QStringLiteral("PRO_TIPO"));
             return c;
         },
         [](QWidget &w) { static_cast<QComboBox &>(w).setCurrentIndex(1); }, "PRO_TIPO", QStringLiteral("B")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        editorsdb::Produtos p(kRow);
        int posts = 0;
        p.ds.AfterPost = [&](vxdb::DataSet &) { ++posts; };
        QWidget form;
        auto *l = new QVBoxLayout(&form);
        QWidget *control = c.make(form, p.ds);
        auto *other = new QLineEdit(&form);
        l->addWidget(control);
        l->addWidget(other);
        form.show();
        QApplication::setActiveWindow(&form);
        control->setFocus();
        QApplication::processEvents();
        c.change(*control);
        for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
            // Sent by hand, so the control gets the event while it remains the form's focus
            // widget. Writing on every focus-out, whatever its reason, would post here.
            QFocusEvent out(QEvent::FocusOut, reason);
            QApplication::sendEvent(control, &out);
        }
        // A real dialog taking the activation.
        QWidget dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QApplication::processEvents();
        dialog.hide();
        QApplication::setActiveWindow(&form);
        // The focus returns to the control before anything is checked, as when a clerk closes the
        // dialog and carries on.
        control->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(posts, 0);
        // With no post counted, Browse shows that the edit of the record was not even begun.
        EXPECT_EQ(p.ds.State(), vxdb::DataSetState::Browse);
        EXPECT_NE(p.stored(QLatin1String(c.field)).toString(), c.written.toString());
        // Leaving the control writes what the clerk gave it.
        other->setFocus();
        QApplication::processEvents();
        // One post, not several: the earlier focus-outs must not have left writes waiting.
        EXPECT_EQ(posts, 1);
        EXPECT_EQ(p.stored(QLatin1String(c.field)).toString(), c.written.toString());
        p.ds.AfterPost = nullptr;
    }
}

// A control on a calculated field follows the fields it is computed from while
// the record is being edited, as a sale line's total follows its price.
TEST(FieldDataLink, CalculatedFieldFollowsEveryChangeOfTheRecord)
{
    editorsdb::Produtos p(kRow);
    // The calculated field and its handler are added while the data set is closed, so Open()
    // already finds both.
    p.ds.Close();
    p.ds.AddCalcField(QStringLiteral("CTOTAL"), vxdb::FieldType::Float);
    p.ds.OnCalcFields = [](vxdb::DataSet &ds) {
        ds.FieldByName(QStringLiteral("CTOTAL"))
            .setAsFloat(ds.FieldByName(QStringLiteral("PRO_PRECO")).AsFloat() *
                        ds.FieldByName(QStringLiteral("PRO_QTDE")).AsFloat());
    };
    p.ds.Open();

    QWidget control;
    // Two links on one data set, to compare a calculated field with a plain one. The shared
    // control is declared first and so outlives them.
    TVXFieldDataLink total, nome;
    total.setControl(&control);
    total.setDataSource(&p.ds);
    total.setDataField(QStringLiteral("CTOTAL"));
    nome.setControl(&control);
    nome.setDataSource(&p.ds);
    nome.setDataField(QStringLiteral("PRO_NOME"));
    int totalReads = 0, nomeReads = 0;
    total.OnChange = [&] { ++totalReads; };
    nome.OnChange = [&] { ++nomeReads; };

    p.ds.Edit();
    totalReads = 0;
    // Both counts are taken after Edit(), so notifications from entering the edit state are left
    // out.
    const int nomeBefore = nomeReads;
    p.ds.FieldByName(QStringLiteral("PRO_QTDE")).setAsInteger(2);
    // Only the quantity was set: 1234.56 times 2 gives 2469.12, with a margin for floating point.
    // The total must be current before any post.
    EXPECT_NEAR(total.Value().toDouble(), 2469.12, 0.001);
    EXPECT_GT(totalReads, 0);
    // A plain field still reads only its own changes.
    EXPECT_EQ(nomeReads, nomeBefore);
    p.ds.Cancel();
}

// A click that brings the focus into a number box selects what it holds, so
// the amount typed replaces it; in a text or date box the click places the
// cursor, and a click into a box that has the focus already moves it.
TEST(Edit, AClickIntoANumberBoxSelectsWhatItHolds)
{
    struct Caso
    {
        TVXEditStyles style;
        QVariant valor;
        // The expected selection is the editing text, since the click also brings the focus: 39,9
        // and not R$ 39,90. Empty means the click only placed the cursor.
        const char *selecionado;
    };
    const Caso casos[] = {
        {esCurrency, 39.9, "39,9"},
        {esGeneralNumeric, 12.5, "12,5"},
        {esInteger, 42, "42"},
        {esText, QStringLiteral("Teclado"), ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(int(c.style));
        Screen s;
        s.edit->setEditStyle(c.style);
        s.edit->setValue(c.valor);
        QTest::mouseClick(s.edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, s.edit->height() / 2));
        // Lets anything the click queued run before the selection is read.
        QApplication::processEvents();
        EXPECT_EQ(s.edit->selectedText(), QLatin1String(c.selecionado));
        // A second click, the focus already there, places the cursor.
        QTest::mouseClick(s.edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, s.edit->height() / 2));
        QApplication::processEvents();
        EXPECT_EQ(s.edit->selectedText(), QString());
    }
    Screen s;
    s.edit->setEditStyle(esCurrency);
    s.edit->setValue(39.9);
    QTest::mouseClick(s.edit, Qt::LeftButton, Qt::NoModifier, QPoint(4, s.edit->height() / 2));
    QApplication::processEvents();
    // The keys must replace the selected 39,9. Typed at a mere cursor they would mix with the old
    // digits and not give 50.
    QTest::keyClicks(s.edit, QStringLiteral("50,00"));
    s.leave();
    EXPECT_EQ(s.edit->GetValueCurrency(), rtl::Currency(50));
}

// A click anywhere into an empty time or date box puts the cursor at its
// start, so the time typed goes in whole wherever the clerk clicked.
TEST(Edit, AClickIntoAnEmptyMaskedBoxTypesFromItsStart)
{
    struct Caso
    {
        TVXEditStyles style;
        const char *digitado;
        const char *lido;
    };
    for (const Caso &c : {Caso{esTime, "1430", "14:30"}, Caso{esDate, "05032026", "05/03/2026"}}) {
        SCOPED_TRACE(int(c.style));
        Screen s;
        s.edit->setEditStyle(c.style);
        // Clicks near the right end, well past the start of the mask, where a cursor left in place
        // would have lost part of the digits typed.
        QTest::mouseClick(s.edit, Qt::LeftButton, Qt::NoModifier,
                          QPoint(s.edit->width() - 30, s.edit->height() / 2));
        QApplication::processEvents();
        EXPECT_EQ(s.edit->cursorPosition(), 0);
        QTest::keyClicks(s.edit, QLatin1String(c.digitado));
        s.leave();
        // Whole values prove that typing began at position 0: 1430 reads 14:30 and 05032026 reads
        // 05/03/2026.
        EXPECT_EQ(s.edit->text(), QLatin1String(c.lido));
    }
}
