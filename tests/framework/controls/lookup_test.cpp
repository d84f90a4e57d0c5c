// The lookup combo over another table of the real database, the option box
// and the popup calendar.
#include "editors_db.h"
#include "framework/vx_comboradiobox.h"
#include "framework/vx_controls.h"
#include "framework/vx_form_popupedit.h"
#include "framework/vx_ibxlookup.h"
#include "platform/rtl/dateutils.h"
#include "testutil.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The tests lean on the last two values: 'A' is the code in PRO_TIPO, shown as "Ativo", and 3 is
// the key in PRO_GRUPO, shown as "Acessórios".
const QString kRow = QStringLiteral("1, 'Teclado', '2024-03-15', '14:30:00', 1234.56, 12.5, 3.5, 42, 'A', 3");

// A form with the control under test and a plain line edit, which gives the focus somewhere to go
// when a test has to leave the control. The form owns both through Qt's parent link, so they are
// deleted with it. It must stay declared first, because the initialisers below it take its
// address.
template <class W> struct Screen
{
    QWidget form;
    W *control = new W(&form);
    QLineEdit *other = new QLineEdit(&form);

    Screen()
    {
        auto *l = new QVBoxLayout(&form);
        l->addWidget(control);
        l->addWidget(other);
    }
    void show()
    {
        form.show();
        // Qt gives the keyboard focus only inside the active window, so without this a later
        // setFocus() would not make hasFocus() true.
        QApplication::setActiveWindow(&form);
    }
};

QStringList items(const QComboBox &c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}

} // namespace

TEST(Lookup, ListsTheOtherTableWithItsConditionAndWritesTheKey)
{
    // Declared before the screen, so that the control is destroyed while the data source it is
    // linked to still exists.
    editorsdb::Produtos p(kRow);
    Screen<TVXLookup> s;
    TVXLookup &l = *s.control;
    l.setHaLookTable(QStringLiteral("GRUPO"));
    l.setHaLookKeyField(QStringLiteral("GRU_CODIGO"));
    l.setHaLookField(QStringLiteral("GRU_NOME"));
    l.setHaLookWhere(QStringLiteral("WHERE GRU_ATIVO = 'S'"));
    l.DataLink()->setDataSource(&p.ds);
    l.DataLink()->setDataField(QStringLiteral("PRO_GRUPO"));
    l.setHaIBDataBase(&editorsdb::instance().db);
    s.show(); // the database set after creation: the first paint opens the list
    // The paint that opens the list is delivered by the event loop, so events are run before the
    // list is read.
    QApplication::processEvents();
    // Column 2 is the shown name, so the list is sorted by name and not by key.
    EXPECT_EQ(l.ListSQL(), QStringLiteral("SELECT GRU_CODIGO, GRU_NOME AS CAMPO_LOOKUP FROM GRUPO\n"
                                          "WHERE GRU_ATIVO = 'S'\nORDER BY 2 COLLATE WIN_PTBR"));
    // The order shows the sort by name: "Acessórios" has key 3 and "Memórias" key 4. "Cabos", key
    // 2, is kept out by the condition; the test of the internal code, which sets none, does find
    // it.
    EXPECT_EQ(items(l), (QStringList{QStringLiteral("Acessórios"), QStringLiteral("Memórias"),
                                     QStringLiteral("Periféricos")}));
    EXPECT_EQ(l.currentText(), QStringLiteral("Acessórios"));

    // The user picks "Memórias" with the keyboard: its key goes to the field.
    l.setFocus();
    QTest::keyClick(&l, Qt::Key_Down);
    // Nothing posts the record or moves the focus after the key press, so the pick alone has to
    // bring key 4 (it was 3) to the field and to what stored() reports.
    EXPECT_EQ(p.ds.FieldByName(QStringLiteral("PRO_GRUPO")).AsInteger(), 4);
    EXPECT_EQ(p.stored(QStringLiteral("PRO_GRUPO")).toInt(), 4);

    // Read-only: no change.
    l.setReadOnly(true);
    // One step down from "Memórias" would be "Periféricos", so a key that is still 4 shows that
    // the press was ignored.
    QTest::keyClick(&l, Qt::Key_Down);
    EXPECT_EQ(p.stored(QStringLiteral("PRO_GRUPO")).toInt(), 4);
}

TEST(Lookup, FetchesTheShownTextPerKey)
{
    editorsdb::Produtos p(kRow);
    Screen<TVXLookup> s;
    TVXLookup &l = *s.control;
    // In this mode the text comes from a query for the current key, ValueSQL(), and is read back
    // through DisplayText().
    l.setLookupMode(tlmPos);
    l.setHaLookTable(QStringLiteral("GRUPO"));
    l.setHaLookKeyField(QStringLiteral("GRU_CODIGO"));
    l.setHaLookField(QStringLiteral("GRU_NOME"));
    l.setHaLookWhere(QStringLiteral("WHERE GRU_ATIVO = 'S'"));
    l.setHaIBDataBase(&editorsdb::instance().db);
    // The form is not shown in this test, so no paint can open the lookup and it is opened by
    // hand.
    l.OpenLookup(true);
    l.DataLink()->setDataSource(&p.ds);
    l.DataLink()->setDataField(QStringLiteral("PRO_GRUPO"));
    EXPECT_EQ(l.DisplayText(), QStringLiteral("Acessórios"));
    // The key test is joined to the given condition with AND, so a row must meet both. There is no
    // ORDER BY, unlike in ListSQL().
    EXPECT_EQ(l.ValueSQL(), QStringLiteral("SELECT GRU_CODIGO, GRU_NOME AS CAMPO_LOOKUP FROM GRUPO\n"
                                           "WHERE GRU_ATIVO = 'S' AND GRU_CODIGO = :KEY"));

    // A key the condition leaves out, and a null key (no query run).
    for (const QVariant &key : {QVariant(2), QVariant()}) {
        // Key 2 is the group "Cabos", which exists but fails the condition, so its text comes out
        // empty just as for null. Each key goes through Edit and Post, so the lookup has to follow
        // the change through its data link.
        p.ds.Edit();
        p.ds.FieldByName(QStringLiteral("PRO_GRUPO")).setValue(key);
        p.ds.Post();
        EXPECT_EQ(l.DisplayText(), QString()) << key.toString().toStdString();
    }
}

// On a database of another character set the list is ordered plainly.
TEST(Lookup, PlainOrderOnAnotherCharacterSet)
{
    // Declared first, so the directory handle outlives the database whose file is kept there.
    const auto dir = testutil::tempDir();
    vxdb::Database db;
    vxdb::Transaction tr;
    db.setDatabaseName(dir->filePath(QStringLiteral("UTF8.FDB")));
    db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=UTF8");
    // The transaction and the database name each other as defaults, which lets the query below be
    // built from the database alone.
    tr.setDefaultDatabase(&db);
    db.setDefaultTransaction(&tr);
    db.CreateDatabase(QStringLiteral("UTF8"));
    {
        vxdb::Query q(&db);
        q.setSQL(QStringLiteral("CREATE TABLE T (K INTEGER, F VARCHAR(10))"));
        q.ExecSQL();
        // Firebird makes a new table usable only once the transaction that created it has
        // committed, so this must come before the lookup selects from T.
        tr.Commit();
    }
    TVXLookup l;
    l.setHaLookTable(QStringLiteral("T"));
    l.setHaLookKeyField(QStringLiteral("K"));
    l.setHaLookField(QStringLiteral("F"));
    l.setHaIBDataBase(&db);
    l.OpenLookup(true);
    // WIN_PTBR is a collation of the WIN1252 character set, and Firebird rejects it on UTF8 text,
    // so the ORDER BY must go without it here. With no condition set there is no WHERE line
    // either.
    EXPECT_EQ(l.ListSQL(), QStringLiteral("SELECT K, F AS CAMPO_LOOKUP FROM T\nORDER BY 2"));
    tr.Commit();
}

// The drawing of mode tlmPos: the shown text in the field, highlighted with
// the focus and placed by the alignment, and the button's look by the mouse.
TEST(Lookup, DrawsItsTextAndButtonInModePos)
{
    editorsdb::Produtos p(kRow);
    Screen<TVXLookup> s;
    TVXLookup &l = *s.control;
    l.setLookupMode(tlmPos);
    EXPECT_EQ(l.ButtonLook(), lbDisabled); // no list yet
    l.setHaLookTable(QStringLiteral("GRUPO"));
    l.setHaLookKeyField(QStringLiteral("GRU_CODIGO"));
    l.setHaLookField(QStringLiteral("GRU_NOME"));
    l.setHaIBDataBase(&editorsdb::instance().db);
    l.DataLink()->setDataSource(&p.ds);
    l.DataLink()->setDataField(QStringLiteral("PRO_GRUPO"));
    s.show();
    l.OpenLookup(true);
    ASSERT_EQ(l.DisplayText(), QStringLiteral("Acessórios"));
    EXPECT_EQ(l.ButtonLook(), lbNormal);

    QStyleOptionComboBox opt;
    // The style needs the widget's size and state to work out the two rectangles. Asking it for
    // them keeps the test free of fixed pixel positions.
    opt.initFrom(&l);
    const QRect field = l.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &l);
    const QRect button = l.style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, &l);
    // Hands the event straight to the lookup, so the result does not hang on where the real cursor
    // is. Delivery is immediate and the look can be checked on the next line. The point is not
    // used for Leave.
    auto send = [&l](QEvent::Type type, const QPoint &at) {
        if (type == QEvent::Enter) {
            QEnterEvent e(at, l.mapToGlobal(at), l.mapToGlobal(at));
            QApplication::sendEvent(&l, &e);
        } else if (type == QEvent::Leave) {
            QEvent e(QEvent::Leave);
            QApplication::sendEvent(&l, &e);
        } else {
            QMouseEvent e(type, at, l.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&l, &e);
        }
    };
    send(QEvent::Enter, field.center());
    EXPECT_TRUE(l.Hover());
    EXPECT_EQ(l.ButtonLook(), lbHot);
    // No mouse button is held in this move: being over the arrow is enough for lbPressed, while
    // being over the text field gives lbHot.
    send(QEvent::MouseMove, button.center());
    EXPECT_EQ(l.ButtonLook(), lbPressed);
    send(QEvent::Leave, QPoint());
    EXPECT_FALSE(l.Hover());
    EXPECT_EQ(l.ButtonLook(), lbNormal);
    l.setEnabled(false);
    EXPECT_EQ(l.ButtonLook(), lbDisabled);
    // A disabled widget cannot take the focus, which the drawing checks below need.
    l.setEnabled(true);

    // With the focus the field is filled with the highlight; the text's
    // leftmost light pixel moves with the alignment.
    l.setFocus();
    ASSERT_TRUE(l.hasFocus());
    const QColor highlight = l.palette().color(QPalette::Highlight);
    // Draws the lookup with the given alignment into an image and returns the x of the first
    // column, from the left, that holds a pixel of lightness above 200 (of 255), or -1 if there is
    // none. It finds the text only while that is light on a darker highlight, so the lookup must
    // have the focus.
    auto textLeft = [&](Qt::Alignment a) {
        l.setAlignment(a);
        const QImage img = l.grab().toImage();
        // One pixel in from the bottom left corner, a spot where the highlight has to show
        // whichever way the text is aligned.
        EXPECT_EQ(img.pixelColor(field.left() + 1, field.bottom() - 1), highlight);
        int left = -1;
        // The break leaves only the inner loop; the test of left in this condition is what ends
        // the scan at the first hit.
        for (int x = field.left(); x <= field.right() && left < 0; ++x)
            for (int y = field.top(); y <= field.bottom(); ++y)
                if (img.pixelColor(x, y).lightness() > 200) {
                    left = x;
                    break;
                }
        return left;
    };
    const int atLeft = textLeft(Qt::AlignLeft);
    const int centred = textLeft(Qt::AlignHCenter);
    const int atRight = textLeft(Qt::AlignRight);
    // The two pictures are for looking at; the test itself checks only that they could be written.
    EXPECT_TRUE(l.grab().save(testutil::buildPath(QStringLiteral("lookup_pos_focused.png"))));
    s.other->setFocus();
    EXPECT_TRUE(l.grab().save(testutil::buildPath(QStringLiteral("lookup_pos.png"))));
    // Text aligned left must start 2 to 5 pixels inside the field, so it neither touches the edge
    // nor drifts away from it.
    EXPECT_GE(atLeft, field.left() + 2);
    EXPECT_LT(atLeft, field.left() + 6);
    EXPECT_GT(centred, atLeft);
    EXPECT_GT(atRight, centred);
}

TEST(Lookup, InternalCodeWithoutADataset)
{
    Screen<TVXLookup> s;
    TVXLookup &l = *s.control;
    EXPECT_EQ(l.GetInternalCode(), 0);
    // With the internal lookup on, the control keeps the chosen key itself, so no data source or
    // field is linked in this test.
    l.setInternalLookup(true);
    l.setHaLookTable(QStringLiteral("GRUPO"));
    l.setHaLookKeyField(QStringLiteral("GRU_CODIGO"));
    l.setHaLookField(QStringLiteral("GRU_NOME"));
    l.setHaIBDataBase(&editorsdb::instance().db);
    l.OpenLookup(true);
    // No condition is set here, so group 2 is in the list and can be selected by its key.
    l.SetInternalCode(2);
    EXPECT_EQ(l.GetInternalCode(), 2);
    EXPECT_EQ(l.currentText(), QStringLiteral("Cabos"));
    s.show();
    l.setFocus();
    QTest::keyClick(&l, Qt::Key_Up);
    EXPECT_EQ(l.GetInternalCode(), 3); // "Acessórios" comes before "Cabos"
}

TEST(ComboRadioBox, ShowsAndWritesCodes)
{
    editorsdb::Produtos p(kRow);
    Screen<TVXComboRadioBox> s;
    TVXComboRadioBox &c = *s.control;
    // Texts and codes are matched by position: the record's "A" is value 0 and so shows text 0,
    // "Ativo".
    c.addItems({QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    c.setValues({QStringLiteral("A"), QStringLiteral("I")});
    c.DataLink()->setDataSource(&p.ds);
    c.DataLink()->setDataField(QStringLiteral("PRO_TIPO"));
    EXPECT_EQ(c.currentText(), QStringLiteral("Ativo"));

    s.show();
    c.setFocus();
    c.setCurrentIndex(1);
    // The stored code is read only after the focus has gone to the other field, so this covers the
    // write on leaving the box.
    s.other->setFocus();
    EXPECT_EQ(p.stored(QStringLiteral("PRO_TIPO")).toString(), QStringLiteral("I"));

    // Nothing selected in a drop-down list writes null.
    c.setFocus();
    c.setCurrentIndex(-1);
    s.other->setFocus();
    EXPECT_TRUE(p.stored(QStringLiteral("PRO_TIPO")).isNull());

    // A code that is not among the values becomes the box's text: a
    // drop-down list shows the item of that text, or none.
    for (const char *code : {"N", "X"}) {
        // The second text is now "N" while its code stays "I". Code "N" is therefore no value but
        // does match text 1, giving index 1; "X" matches neither, giving -1.
        c.clear();
        c.addItems({QStringLiteral("Ativo"), QStringLiteral("N")});
        c.setValues({QStringLiteral("A"), QStringLiteral("I")});
        p.ds.Edit();
        p.ds.FieldByName(QStringLiteral("PRO_TIPO")).setAsString(QLatin1String(code));
        p.ds.Post();
        EXPECT_EQ(c.currentIndex(), QLatin1String(code) == QLatin1String("N") ? 1 : -1) << code;
    }

    // A code that is not among the values shows itself in a box with text.
    c.setDropDownList(false);
    // The field already holds "X" from the last pass above; it is posted again so that the box, no
    // longer a plain drop-down list, takes it up anew.
    p.ds.Edit();
    p.ds.FieldByName(QStringLiteral("PRO_TIPO")).setAsString(QStringLiteral("X"));
    p.ds.Post();
    EXPECT_EQ(c.currentText(), QStringLiteral("X"));
}

// ----- the popup calendar -----

namespace {

// A date edit with its popup calendar already opened by Alt+Down. The popup is held in a QPointer,
// which turns null when the popup is deleted; the tests use that to see that it has closed.
struct Calendar
{
    Screen<TVXControlEdit> s;
    TVXControlEdit &edit = *s.control;
    QPointer<TFrmPopupEdit> popup;

    explicit Calendar(const QVariant &value)
    {
        edit.setEditStyle(esDate);
        // Set before the key press, because the popup opens on the edit's value.
        edit.setValue(value);
        s.show();
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
        // Null if no popup was opened, so each test asserts it before going on.
        popup = edit.findChild<TFrmPopupEdit *>();
    }
    // Takes the column first, the reverse of the grid's item(row, column). Column 0 is Sunday and
    // column 6 Saturday.
    QString cell(int col, int row) const { return popup->Grid->item(row, col)->text(); }
};

} // namespace

TEST(PopupEdit, OpensOnTheValueAndPicksWithTheKeyboard)
{
    Calendar c(QDate(2024, 3, 1)); // March 2024 starts on a Friday
    ASSERT_TRUE(c.popup);
    EXPECT_TRUE(c.popup->isVisible());
    EXPECT_EQ(c.popup->PnMes->text(), QStringLiteral("MARÇO/2024"));
    // The Friday falls in column 5, so the first row holds only the 1st and the 2nd. The full
    // weeks from the 3rd to the 30th fill rows 1 to 4, which leaves the 31st, a Sunday, alone in
    // row 5.
    EXPECT_EQ(c.cell(5, 0), QStringLiteral("1"));
    EXPECT_EQ(c.cell(0, 5), QStringLiteral("31")); // six rows used
    EXPECT_EQ(c.popup->BtnMes1->text(), QStringLiteral("<< FEV"));
    // Left on the 1st of March: February's last day.
    QTest::keyClick(c.popup->Grid, Qt::Key_Left);
    // 2024 is a leap year, hence the 29th. Stepping out of the month also moves the heading to the
    // new one.
    EXPECT_EQ(c.popup->CurrentDate().date(), QDate(2024, 2, 29));
    EXPECT_EQ(c.popup->PnMes->text(), QStringLiteral("FEVEREIRO/2024"));
    QTest::keyClick(c.popup->Grid, Qt::Key_Up); // a week earlier
    EXPECT_EQ(c.popup->CurrentDate().date(), QDate(2024, 2, 22));
    QTest::keyClick(c.popup->Grid, Qt::Key_Return);
    // No event loop is running here, so a deferred delete is carried out only when it is sent by
    // hand; until then the QPointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(c.popup);
    EXPECT_EQ(c.edit.GetValueDate().date(), QDate(2024, 2, 22));
}

TEST(PopupEdit, PicksWithTheMouseAndMarksHolidays)
{
    Calendar c(QDate(2026, 12, 10));
    ASSERT_TRUE(c.popup);
    // 25 December 2026 is a Friday, in the fourth row.
    QTableWidget *g = c.popup->Grid;
    const QRect r = g->visualItemRect(g->item(3, 5));
    EXPECT_EQ(g->item(3, 5)->text(), QStringLiteral("25"));
    // Item rectangles are in viewport coordinates, so the clicks go to the viewport and not to the
    // grid.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(c.popup->CurrentDate().date(), QDate(2026, 12, 25));
    EXPECT_EQ(c.popup->PnData->text(), QStringLiteral("25/12/2026 Natal"));
    // An empty cell selects nothing.
    const QRect empty = g->visualItemRect(g->item(5, 6));
    // The month ends on Thursday the 31st in the fifth row, so the sixth row has no days at all.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, empty.center());
    EXPECT_EQ(c.popup->CurrentDate().date(), QDate(2026, 12, 25));
    // A real double click is a press and release, then the double-click
    // event on the same cell: QTest's double click alone sends only the last.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(c.popup);
    EXPECT_EQ(c.edit.GetValueDate().date(), QDate(2026, 12, 25));
}

TEST(PopupEdit, EmptyFieldTodayAndEndOfMonth)
{
    // The braces matter: with round ones this line would declare a function instead of an object.
    Calendar c{QVariant()};
    ASSERT_TRUE(c.popup);
    // An edit without a value opens the calendar on today, which also makes the difference 0.
    EXPECT_EQ(c.popup->CurrentDate().date(), rtl::Date());
    EXPECT_EQ(c.popup->PnDif->text(), QStringLiteral("0 dia(s)"));
    QAction *end = nullptr;
    // The menu entry is found by its visible text, so changing that caption breaks this test and
    // the next.
    for (QAction *a : c.popup->PopMais->actions())
        if (a->text() == QStringLiteral("Fim deste mês"))
            end = a;
    ASSERT_NE(end, nullptr);
    end->trigger();
    QTest::keyClick(c.popup->Grid, Qt::Key_Return);
    // The entry stands for the last moment of the month, and picking it must keep the time, so the
    // whole date and time is compared.
    EXPECT_EQ(c.edit.GetValueDate(), QDateTime(rtl::EndOfTheMonth(rtl::Date()), QTime(23, 59, 59, 999)));
}

// The difference to today is the whole part of the days between: the end
// of a past month lies a fraction of a day short of its last day's count.
TEST(PopupEdit, DifferenceToTodayIsTheWholePartOfTheDays)
{
    Calendar c(QDate(2024, 3, 10));
    ASSERT_TRUE(c.popup);
    const qint64 toLastDay = rtl::Date().daysTo(QDate(2024, 3, 31));
    ASSERT_LT(toLastDay, 0);
    for (QAction *a : c.popup->PopMais->actions())
        if (a->text() == QStringLiteral("Fim deste mês"))
            a->trigger();
    EXPECT_EQ(c.popup->CurrentDate(), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59, 999)));
    // Were today 10 April 2024, toLastDay would be -10. The chosen moment, a millisecond before 1
    // April, lies just over 9 days before the start of today, and cutting off the fraction gives
    // -9, which is toLastDay + 1.
    EXPECT_EQ(c.popup->PnDif->text(), QString::number(toLastDay + 1) + QStringLiteral(" dia(s)"));
}

TEST(PopupEdit, ReadOnlyOrOtherStyleOpensNothing)
{
    Screen<TVXControlEdit> s;
    s.control->setEditStyle(esDate);
    s.control->setReadOnly(true);
    int clicks = 0;
    // The counter proves that the click did arrive, so the missing popup is due to the read-only
    // edit and not to a dead button.
    s.control->CalendarButton()->OnClick = [&] { ++clicks; };
    s.control->CalendarButton()->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(s.control->findChild<TFrmPopupEdit *>(), nullptr);
}
