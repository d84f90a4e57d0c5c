// The search side of the field metrics: what each kind of input turns into
// (SQL condition, readable text, parameter value), the period list, and the
// date literals under any regional separator, checked on the real table.
#include "listwin_fixture.h"

#include "platform/rtl/formatsettings.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_fieldmetrics_search.h"
#include "vx_form_cad.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace listwintest;

namespace {

// Adds to the list window fixture what a search test needs: building the controls of a field,
// filling them in as a user would, and running the resulting condition on PEDIDO.
class SearchConditionTest : public ListWindowTest
{
  protected:
    // Finds the field's metric and builds its search controls anew, so text or choices entered in
    // an earlier step do not carry over. The metric still belongs to fm.
    TFieldMetric *metric(const QString &field)
    {
        TFieldMetric *m = fm->FieldMetrics[fm->IndexOfField(field)];
        CreateSearchControl(*m, &panel);
        return m;
    }

    // These helpers cast without checking, so each must get a control of its own kind. Which of
    // Control1 to Control3 holds what depends on the field: for a date, the period list and the
    // two date edits; for a boolean, the radio buttons are Control2 and Control3.
    static void setEdit(QObject *o, const QVariant &v) { qobject_cast<TVXControlEdit *>(o)->setValue(v); }
    static void setText(QObject *o, const QString &t) { qobject_cast<QLineEdit *>(o)->setText(t); }
    static void choose(QObject *o, int i) { qobject_cast<QComboBox *>(o)->setCurrentIndex(i); }
    static void check(QObject *o) { qobject_cast<QRadioButton *>(o)->setChecked(true); }

    // The codes of PEDIDO under the condition.
    std::vector<int> rowsWhere(const QString &condition)
    {
        // The query is closed before its SQL changes. The condition is pasted in as it stands, so
        // it must not be empty, or WHERE would be followed directly by ORDER BY. Sorting by code
        // lets the result be compared with a plain list.
        ds->Close();
        ds->setSelectSQL(QStringLiteral("SELECT * FROM PEDIDO WHERE ") + condition +
                         QStringLiteral(" ORDER BY PED_CODIGO"));
        ds->Open();
        return codes();
    }

    // Parent of the controls built in a test. As a member of the derived class it is destroyed,
    // along with its child widgets, before the members of the base fixture.
    QWidget panel;
};

} // namespace

TEST_F(SearchConditionTest, EachKindGivesItsConditionTextAndRows)
{
    // One search: the field, how its controls are filled in, then the expected condition, the
    // expected readable text and the codes of the matching orders.
    struct Case
    {
        const char *field;
        std::function<void(TFieldMetric &)> enter;
        const char *sql;
        const char *text;
        std::vector<int> rows;
    };
    // In a text search ";" separates terms and a leading "--" excludes one, while a quote is
    // doubled in the SQL but shown as typed. Dates are month first in the SQL and day first in the
    // text; likewise 100.5 is shown as 100,5.
    const Case cases[] = {
        {"PED_CLIENTE", [](TFieldMetric &m) { setText(m.Control1, QStringLiteral("ana;--maria")); },
         "((UPPER(PED_CLIENTE) LIKE '%ANA%') AND (UPPER(PED_CLIENTE) NOT LIKE '%MARIA%'))",
         "Cliente CONTÉM ana;--maria", {5}},
        {"PED_CLIENTE", [](TFieldMetric &m) { setText(m.Control1, QStringLiteral("O'B")); },
         "((UPPER(PED_CLIENTE) LIKE '%O''B%'))", "Cliente CONTÉM O'B", {3}},
        {"PED_DATA",
         [](TFieldMetric &m) {
             // The period must be set to the free choice first, because the date edits are locked
             // under a fixed period. With only the end date filled in, the condition has a single
             // bound.
             choose(m.Control1, vxsearch::kPeriodOther);
             setEdit(m.Control3, QDate(2024, 3, 31));
         },
         "PED_DATA <= '03/31/2024'", "Data <= 31/03/2024", {1, 3}},
        {"PED_DATA",
         [](TFieldMetric &m) {
             // With both dates given, the two bounds are joined by AND in the SQL and by "E" in
             // the text.
             choose(m.Control1, vxsearch::kPeriodOther);
             setEdit(m.Control2, QDate(2024, 3, 6));
             setEdit(m.Control3, QDate(2024, 5, 3));
         },
         "PED_DATA >= '03/06/2024' AND PED_DATA <= '05/03/2024'", "Data >= 06/03/2024 E Data <= 03/05/2024",
         {2, 3, 4}},
        {"PED_HORA", [](TFieldMetric &m) { setEdit(m.Control1, QTime(9, 0)); },
         "PED_HORA >= '09:00:00'", "Hora >= 09:00:00", {2, 3, 4}},
        {"PED_VALOR",
         [](TFieldMetric &m) {
             // A zero in the first edit counts as nothing entered, so no lower bound appears.
             setEdit(m.Control1, 0.0);
             setEdit(m.Control2, 100.5);
         },
         "PED_VALOR <= 100.5", "Valor <= 100,5", {1, 3, 5}},
        {"PED_STATUS", [](TFieldMetric &m) { check(m.Control2); }, "PED_STATUS = 'S'", "Ativo = S", {1, 3, 5}},
        {"PED_STATUS", [](TFieldMetric &m) { check(m.Control3); }, "PED_STATUS = 'N'", "Ativo = N", {2}},
        {"PED_TIPO", [](TFieldMetric &m) { choose(m.Control1, 2); }, "PED_TIPO = 'ENTREGA'", "Tipo = Entrega",
         {2, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        TFieldMetric *m = metric(QString::fromLatin1(c.field));
        c.enter(*m);
        // The text of the condition is compared first and then run on the table, which shows that
        // the database accepts it and that it selects the intended orders.
        const QString sql = GetSearchSQL(*m);
        EXPECT_EQ(sql, QString::fromUtf8(c.sql)) << sql.toStdString();
        EXPECT_EQ(GetSearchText(*m), QString::fromUtf8(c.text));
        EXPECT_EQ(rowsWhere(sql), c.rows);
    }
}

// Freshly built controls must not restrict the search, whatever defaults they start with. The
// condition, the readable text and the parameter value are each checked for being empty.
TEST_F(SearchConditionTest, NothingEnteredGivesNoCondition)
{
    for (int i = 0; i < fm->FieldMetrics.Count(); ++i) {
        TFieldMetric *m = fm->FieldMetrics[i];
        // Fields that are not offered in the search window are passed over.
        if (!m->DataVisible.has(dtSearch))
            continue;
        CreateSearchControl(*m, &panel);
        EXPECT_TRUE(GetSearchSQL(*m).isEmpty()) << m->DataField.toStdString();
        EXPECT_TRUE(GetSearchText(*m).isEmpty()) << m->DataField.toStdString();
        EXPECT_TRUE(GetSearchValue(*m).isEmpty()) << m->DataField.toStdString();
    }
}

// The checked value of a boolean field may hold an operator instead of plain data. It then follows
// the field name directly, without "=" or quotes.
TEST_F(SearchConditionTest, BooleanValuesAsOperatorsAndNulls)
{
    struct Case
    {
        const char *checked;
        const char *sql;
        const char *text;
    };
    // NULL and NOT NULL get an IS in the SQL and a phrase of their own in the text. "IS NOT NULL"
    // gives the same SQL as "NOT NULL", but its text is translated word by word, hence "IS não
    // NULL".
    const Case cases[] = {
        {">0", "PED_STATUS >0", "Ativo = SIM"},
        {"NULL", "PED_STATUS IS NULL", "Ativo É NULO"},
        {"NOT NULL", "PED_STATUS IS NOT NULL", "Ativo NÃO É NULO"},
        {"IS NOT NULL", "PED_STATUS IS NOT NULL", "Ativo = IS não NULL"},
        {"LIKE 'S%'", "PED_STATUS LIKE 'S%'", "Ativo = contém 'S%'"},
        // a word holding the capitals "IN" is taken as an operator expression
        {"MINAS", "PED_STATUS MINAS", "Ativo = MINAS"},
    };
    TFieldMetric *m = fm->FieldMetrics[fm->IndexOfField(QStringLiteral("PED_STATUS"))];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.checked);
        m->DataBoolCheckedValue = QString::fromUtf8(c.checked);
        // Rebuilt on each turn, so that the radio button starts unselected for the new value.
        CreateSearchControl(*m, &panel);
        check(m->Control2);
        // The conditions are only compared as text here and not run, since one like "PED_STATUS
        // MINAS" is not a valid query.
        EXPECT_EQ(GetSearchSQL(*m), QString::fromUtf8(c.sql));
        EXPECT_EQ(GetSearchText(*m), QString::fromUtf8(c.text));
        // The stored search value is the state of the button, true, and not the operator text.
        EXPECT_EQ(m->SearchValue1, QVariant(true));
    }
}

TEST_F(SearchConditionTest, RadioButtonsFollowTheSearchStyle)
{
    TFieldMetric *m = fm->FieldMetrics[fm->IndexOfField(QStringLiteral("PED_STATUS"))];
    // Without an unchecked value there is nothing to search for on that side, so the second button
    // is disabled.
    m->DataBoolUncheckedValue.clear();
    // This style selects the first button as soon as the controls are built, so a condition exists
    // before the user touches anything.
    m->DataBoolSearchStyle = bssChecked;
    CreateSearchControl(*m, &panel);
    EXPECT_TRUE(qobject_cast<QRadioButton *>(m->Control2)->isChecked());
    EXPECT_FALSE(qobject_cast<QRadioButton *>(m->Control3)->isEnabled());
    EXPECT_EQ(GetSearchSQL(*m), QStringLiteral("PED_STATUS = 'S'"));
}

TEST_F(SearchConditionTest, EditSearchModesAndParameterValues)
{
    TFieldMetric *m = fm->FieldMetrics[fm->IndexOfField(QStringLiteral("PED_CLIENTE"))];
    // Matches the start of the text and leaves out UPPER, so upper and lower case count as typed.
    m->DataEditSearch = esLikeFirst;
    CreateSearchControl(*m, &panel);
    setText(m->Control1, QStringLiteral("MAR"));
    EXPECT_EQ(GetSearchSQL(*m), QStringLiteral("PED_CLIENTE LIKE 'MAR%'"));
    EXPECT_EQ(GetSearchText(*m), QStringLiteral("Cliente INICIA COM MAR"));
    EXPECT_EQ(rowsWhere(GetSearchSQL(*m)), std::vector<int>{4});

    // Only the mode changes, and the control built above stays in use: the conditions follow the
    // metric's mode at the time they are asked for.
    m->DataEditSearch = esExact;
    setText(m->Control1, QStringLiteral("O'BRIEN"));
    EXPECT_EQ(GetSearchSQL(*m), QStringLiteral("PED_CLIENTE = 'O''BRIEN'"));
    EXPECT_EQ(GetSearchText(*m), QStringLiteral("Cliente = O'BRIEN"));
    // The parameter value is a finished SQL literal, in quotes and with the inner quote doubled,
    // while SearchComboValue keeps the text as typed.
    EXPECT_EQ(GetSearchValue(*m), QStringLiteral("'O''BRIEN'"));
    EXPECT_EQ(m->SearchComboValue, QVariant(QStringLiteral("O'BRIEN")));
    EXPECT_EQ(rowsWhere(GetSearchSQL(*m)), std::vector<int>{3});

    TFieldMetric *tipo = metric(QStringLiteral("PED_TIPO"));
    choose(tipo->Control1, 1);
    EXPECT_EQ(GetSearchValue(*tipo), QStringLiteral("'BALCAO'"));
    // Entry 0 is the blank one added in front of the list, so it gives no value; the field's own
    // items start at 1.
    choose(tipo->Control1, 0);
    EXPECT_TRUE(GetSearchValue(*tipo).isEmpty());
}

// A password field hides each typed character behind "*", on the record
// window as in the search window.
TEST_F(SearchConditionTest, PasswordFieldsShowStars)
{
    TFieldMetric *m = fm->FieldMetrics[fm->IndexOfField(QStringLiteral("PED_CLIENTE"))];
    // Set before the controls are built, since both the search edit and the record edit take their
    // echo mode from it.
    m->DataEditPassword = true;
    CreateSearchControl(*m, &panel);
    auto *search = qobject_cast<QLineEdit *>(m->Control1);
    ASSERT_TRUE(search);
    search->setText(QStringLiteral("abc"));
    // displayText() is what the user sees on screen; text() would still return the characters
    // typed.
    EXPECT_EQ(search->displayText(), QStringLiteral("***"));
    auto *cad = qobject_cast<QLineEdit *>(CreateCadControl(*m, &panel));
    ASSERT_TRUE(cad);
    cad->setText(QStringLiteral("abcd"));
    EXPECT_EQ(cad->displayText(), QStringLiteral("****"));
    m->DataEditPassword = false;
}

TEST_F(SearchConditionTest, OptionSearchLookupAndMemo)
{
    // For an option search the value of each item is a complete condition. The field name
    // "GRANDES" therefore never reaches the SQL, and only the display name appears in the text.
    TFieldMetric *opt = fm->FieldMetrics.Add();
    opt->DataField = QStringLiteral("GRANDES");
    opt->DataDisplay = QStringLiteral("Faixa");
    opt->setDataControl(fcOptionSearch);
    opt->setListItems({QStringLiteral("Acima de 200")});
    opt->setListValues({QStringLiteral("PED_VALOR > 200")});
    CreateSearchControl(*opt, &panel);
    // The blank first entry is still selected, so there is neither a condition nor a text.
    EXPECT_TRUE(GetSearchSQL(*opt).isEmpty());
    EXPECT_TRUE(GetSearchText(*opt).isEmpty());
    choose(opt->Control1, 1);
    EXPECT_EQ(GetSearchSQL(*opt), QStringLiteral("PED_VALOR > 200"));
    EXPECT_EQ(GetSearchText(*opt), QStringLiteral("Faixa = Acima de 200"));
    EXPECT_EQ(GetSearchValue(*opt), QStringLiteral("PED_VALOR > 200"));

    // An empty caption stays in the list with its value, and an item without
    // a value of its own gives no condition.
    TFieldMetric *faixas = fm->FieldMetrics.Add();
    faixas->DataField = QStringLiteral("FAIXAS");
    faixas->DataDisplay = QStringLiteral("Faixas");
    faixas->setDataControl(fcOptionSearch);
    faixas->setListItems({QStringLiteral("Acima de 200"), QString(), QStringLiteral("Abaixo de 50")});
    faixas->setListValues(
        {QStringLiteral("PED_VALOR > 200"), QStringLiteral("PED_VALOR > 100"), QStringLiteral("PED_VALOR < 50")});
    CreateSearchControl(*faixas, &panel);
    // Three items plus the blank entry in front. Had the empty caption been dropped, the count
    // would be 3 and "Abaixo de 50" would take the value of the item before it.
    ASSERT_EQ(qobject_cast<QComboBox *>(faixas->Control1)->count(), 4);
    choose(faixas->Control1, 2);
    EXPECT_EQ(GetSearchText(*faixas), QStringLiteral("Faixas = "));
    EXPECT_EQ(GetSearchSQL(*faixas), QStringLiteral("PED_VALOR > 100"));
    choose(faixas->Control1, 3);
    EXPECT_EQ(GetSearchText(*faixas), QStringLiteral("Faixas = Abaixo de 50"));
    EXPECT_EQ(GetSearchSQL(*faixas), QStringLiteral("PED_VALOR < 50"));
    TFieldMetric *situacao = fm->FieldMetrics.Add();
    situacao->DataField = QStringLiteral("PED_SITUACAO");
    situacao->DataDisplay = QStringLiteral("Situação");
    situacao->setDataControl(fcCombo);
    situacao->setListItems({QStringLiteral("Aberto"), QStringLiteral("Fechado")});
    // One value for two items, which leaves "Fechado" without one.
    situacao->setListValues({QStringLiteral("A")});
    CreateSearchControl(*situacao, &panel);
    choose(situacao->Control1, 1);
    EXPECT_EQ(GetSearchSQL(*situacao), QStringLiteral("PED_SITUACAO = 'A'"));
    choose(situacao->Control1, 2);
    // Choosing the item without a value gives no condition and no parameter value, yet the
    // readable text still names the choice.
    EXPECT_EQ(GetSearchSQL(*situacao), QString());
    EXPECT_EQ(GetSearchText(*situacao), QStringLiteral("Situação = Fechado"));
    EXPECT_EQ(GetSearchValue(*situacao), QString());

    TFieldMetric *look = fm->FieldMetrics.Add();
    look->DataField = QStringLiteral("PED_CLIENTE");
    look->DataDisplay = QStringLiteral("Cliente");
    // A lookup searches the view field of its list table, so the column in the condition is
    // qualified with that table's name.
    look->setDataControl(fcLookup);
    look->ListTableName = QStringLiteral("PEDIDO");
    look->ListViewField = QStringLiteral("PED_CLIENTE");
    CreateSearchControl(*look, &panel);
    setText(look->Control1, QStringLiteral("Ana"));
    // not upper-cased: the letters match as typed
    EXPECT_EQ(GetSearchSQL(*look), QStringLiteral("PEDIDO.PED_CLIENTE LIKE '%Ana%'"));
    EXPECT_EQ(GetSearchText(*look), QStringLiteral("Cliente CONTÉM Ana"));
    // No client name holds "Ana" in this exact spelling, so nothing is found, whereas the plain
    // edit search above finds "ana" through UPPER.
    EXPECT_TRUE(rowsWhere(GetSearchSQL(*look)).empty());

    TFieldMetric *memo = fm->FieldMetrics[fm->IndexOfField(QStringLiteral("PED_OBS"))];
    CreateSearchControl(*memo, &panel);
    // A memo is searched like a plain text edit, with both sides in upper case.
    setText(memo->Control1, QStringLiteral("asp"));
    EXPECT_EQ(GetSearchSQL(*memo), QStringLiteral("((UPPER(PED_OBS) LIKE '%ASP%'))"));
    EXPECT_EQ(rowsWhere(GetSearchSQL(*memo)), std::vector<int>{3});
}

TEST_F(SearchConditionTest, DatesFindTheSameRowsWhateverTheRegionalSeparator)
{
    rtl::TFormatSettings &fs = rtl::FormatSettings();
    // fs refers to the settings shared by the whole program, so a real copy is needed to put them
    // back at the end.
    const rtl::TFormatSettings saved = fs;
    TFieldMetric *m = metric(QStringLiteral("PED_DATA"));
    for (QChar sep : {QLatin1Char('/'), QLatin1Char('.'), QLatin1Char('-')}) {
        SCOPED_TRACE(QString(sep).toStdString());
        fs.DateSeparator = sep;
        choose(m->Control1, vxsearch::kPeriodOther);
        setEdit(m->Control2, QDate(2024, 3, 5));
        // Both ends on the same day narrow the search to that day. The 5th of March is a date that
        // stays valid with day and month swapped, so a mix-up would show in the rows and not as an
        // error.
        setEdit(m->Control3, QDate(2024, 3, 5));
        const QString sql = GetSearchSQL(*m);
        // The literal keeps its slashes and its month-first order under each of the three
        // separators.
        EXPECT_EQ(sql, QStringLiteral("PED_DATA >= '03/05/2024' AND PED_DATA <= '03/05/2024'"));
        // 5 March, not 3 May
        EXPECT_EQ(rowsWhere(sql), std::vector<int>{1});
    }
    fs = saved;
}

// The day is passed in instead of read from the clock, so the expected ranges hold on whatever
// date the test runs.
TEST_F(SearchConditionTest, PeriodsOnAGivenDay)
{
    struct Case
    {
        int period;
        QDate today, from, to;
    };
    const QDate wed(2024, 5, 15); // a Wednesday
    const QDate sun(2024, 5, 19); // a Sunday
    // Weeks run from Sunday to Saturday, so on a Sunday period 10 starts that same day and 13
    // covers the seven days before. Period 5 reaches back 15 days and 9 reaches 30 days ahead. The
    // February case ends on the 29th because 2024 is a leap year, and the January case goes back
    // into the previous year.
    const Case cases[] = {
        {1, wed, wed, wed},
        {2, wed, QDate(2024, 5, 14), QDate(2024, 5, 14)},
        {3, wed, QDate(2024, 5, 16), QDate(2024, 5, 16)},
        {5, wed, QDate(2024, 4, 30), wed},
        {9, wed, wed, QDate(2024, 6, 14)},
        {10, wed, QDate(2024, 5, 12), QDate(2024, 5, 18)},
        {10, sun, sun, QDate(2024, 5, 25)},
        {13, sun, QDate(2024, 5, 12), QDate(2024, 5, 18)},
        {11, QDate(2024, 2, 10), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {14, QDate(2024, 1, 10), QDate(2023, 12, 1), QDate(2023, 12, 31)},
        {12, wed, QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {15, wed, QDate(2023, 1, 1), QDate(2023, 12, 31)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(vxsearch::periodNames().at(c.period).toStdString());
        QDate a, b;
        ASSERT_TRUE(vxsearch::periodRange(c.period, c.today, a, b));
        EXPECT_EQ(a, c.from);
        EXPECT_EQ(b, c.to);
    }
    QDate a, b;
    // The period for all dates succeeds but leaves the dates invalid, meaning no bound. The free
    // choice returns false, since its dates come from the user.
    EXPECT_TRUE(vxsearch::periodRange(vxsearch::kPeriodAll, wed, a, b));
    EXPECT_FALSE(a.isValid());
    EXPECT_FALSE(vxsearch::periodRange(vxsearch::kPeriodOther, wed, a, b));
    EXPECT_EQ(vxsearch::periodNames().size(), 17);
}

TEST_F(SearchConditionTest, PeriodChangeSetsAndLocksTheDateEdits)
{
    TFieldMetric *m = metric(QStringLiteral("PED_DATA"));
    auto *from = qobject_cast<TVXControlEdit *>(m->Control2);
    auto *to = qobject_cast<TVXControlEdit *>(m->Control3);
    // A fixed period fills in the date edits itself and locks them, so the condition comes out
    // without any date being typed.
    choose(m->Control1, 1); // HOJE
    EXPECT_FALSE(from->isEnabled());
    const QString today = vxsearch::sqlDate(QDate::currentDate());
    // sqlDate() returns the date as it goes into the SQL, so it is joined to the condition without
    // further quoting.
    EXPECT_EQ(GetSearchSQL(*m), QStringLiteral("PED_DATA >= ") + today + QStringLiteral(" AND PED_DATA <= ") + today);
    choose(m->Control1, vxsearch::kPeriodOther);
    EXPECT_TRUE(from->isEnabled());
    EXPECT_TRUE(to->isEnabled());
    // Going back to all dates must drop the condition, even though an earlier choice had filled in
    // both dates.
    choose(m->Control1, vxsearch::kPeriodAll);
    EXPECT_TRUE(GetSearchSQL(*m).isEmpty());
}
