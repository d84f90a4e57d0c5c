// Select texts cut into clauses and put together again, conditions added to
// open datasets, remembered select texts, and record snapshots.
#include "manager_fixture.h"

using namespace vxdb;

namespace {

// Checks how select texts are cut, rebuilt and changed on datasets, and how a record's values are
// remembered, compared and copied. The splitting and building tests work on plain text and need no
// database, while the others use a small table T with three rows. Two pairs of calls depend on
// order: SaveRecordState takes the snapshot that RecordChanged compares with, and CopyRecordValues
// fills the list that PasteRecordValues writes out. Several expected texts spell out exact blanks
// and line ends, so a change in spacing fails them.
struct SplitCase
{
    // Becomes the last part of the test's name, so it must be unique and, by GoogleTest's rules,
    // hold only letters, digits and underscores.
    const char *name;
    const char *sql;
    // The expected pieces, each with its keyword and the blanks or line breaks up to the next one.
    // An empty string means that the clause is absent. The cases fill these by position, with
    // having before group.
    const char *select, *from, *where, *having, *group, *order;
};

class SplitSelect : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitSelect, Clauses)
{
    const SplitCase &c = GetParam();
    const TVXDBSelectSQL s = TVXDBManager::SplitSelectSQL(QString::fromUtf8(c.sql));
    EXPECT_EQ(s.Select, QString::fromUtf8(c.select));
    // A text without FROM goes into this piece whole and leaves Select empty, as the noFrom case
    // shows.
    EXPECT_EQ(s.From, QString::fromUtf8(c.from));
    // The end of FROM is looked for at WHERE before ORDER BY. When WHERE only occurs inside the
    // ORDER BY part, the pieces overlap: in fromTriesWhereBeforeOrder the sub-select turns up in
    // From, Where and Order.
    EXPECT_EQ(s.Where, QString::fromUtf8(c.where));
    EXPECT_EQ(s.Having, QString::fromUtf8(c.having));
    EXPECT_EQ(s.Group, QString::fromUtf8(c.group));
    EXPECT_EQ(s.Order, QString::fromUtf8(c.order));
}

// The cutting is by text: the first occurrence of a keyword counts wherever
// it is (a sub-select, a literal, part of a name).
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitSelect,
    ::testing::Values(
        SplitCase{"whereAndOrder", "SELECT A FROM T WHERE X=1 ORDER BY A", "SELECT A ", "FROM T ",
                  "WHERE X=1 ", "", "", "ORDER BY A"},
        SplitCase{"groupAndOrder", "SELECT A, COUNT(*) FROM T GROUP BY A ORDER BY 2", "SELECT A, COUNT(*) ",
                  "FROM T ", "", "", "GROUP BY A ", "ORDER BY 2"},
        SplitCase{"allClausesLowerCase", "select a from t where x=1 having count(*)>1 group by a order by a",
                  "select a ", "from t ", "where x=1 ", "having count(*)>1 ", "group by a ", "order by a"},
        SplitCase{"lineBreaksKept", "SELECT A\r\nFROM T\r\nWHERE X=1\r\n", "SELECT A\r\n", "FROM T\r\n",
                  "WHERE X=1\r\n", "", "", ""},
        SplitCase{"noFrom", "SELECT 1", "", "SELECT 1", "", "", "", ""},
        SplitCase{"subSelectFromCounts", "SELECT (SELECT MAX(B) FROM U) FROM T WHERE X=1",
                  "SELECT (SELECT MAX(B) ", "FROM U) FROM T ", "WHERE X=1", "", "", ""},
        SplitCase{"subSelectWhereCounts", "SELECT A FROM T WHERE A IN (SELECT B FROM U WHERE C=1) ORDER BY A",
                  "SELECT A ", "FROM T ", "WHERE A IN (SELECT B FROM U WHERE C=1) ", "", "", "ORDER BY A"},
        SplitCase{"keywordInsideName", "SELECT DATA_FROM FROM T", "SELECT DATA_", "FROM FROM T", "", "", "",
                  ""},
        SplitCase{"keywordInsideLiteral", "SELECT A FROM T WHERE B = 'ORDER BY X'", "SELECT A ", "FROM T ",
                  "WHERE B = '", "", "", "ORDER BY X'"},
        SplitCase{"fromTriesWhereBeforeOrder", "SELECT A FROM T ORDER BY A, (SELECT 1 FROM U WHERE 1=1)",
                  "SELECT A ", "FROM T ORDER BY A, (SELECT 1 FROM U ", "WHERE 1=1)", "", "",
                  "ORDER BY A, (SELECT 1 FROM U WHERE 1=1)"},
        SplitCase{"doubleBlankNotAKeyword", "SELECT A FROM T ORDER  BY A", "SELECT A ", "FROM T ORDER  BY A",
                  "", "", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SelectTexts, BuildSqlWritesTheGivenClausesOnePerLine)
{
    // Clauses left empty, here having and group, write no line at all.
    EXPECT_EQ(TVXDBManager::BuildSQL("SELECT A", "FROM T", "WHERE X=1", "", "ORDER BY A", ""),
              QStringLiteral("SELECT A\r\nFROM T\r\nWHERE X=1\r\nORDER BY A\r\n"));
    // The last two arguments are order and then group, but the text gets group first, as SQL
    // requires. Swapping them in a call would give a text in the wrong order.
    EXPECT_EQ(TVXDBManager::BuildSQL("S", "F", "W", "H", "O", "G"),
              QStringLiteral("S\r\nF\r\nW\r\nH\r\nG\r\nO\r\n"));
    // The select and from lines are written even when empty, which leaves two bare line ends.
    EXPECT_EQ(TVXDBManager::BuildSQL("", "", "", "", "", ""), QStringLiteral("\r\n\r\n"));
}

TEST(SelectTexts, PosUpper)
{
    // Positions count from 1 and case is ignored: FROM starts at the tenth character.
    EXPECT_EQ(TVXDBManager::PosUpper("from", "SELECT A FROM T"), 10);
    // Accented letters are matched without regard to case too, and the position counts characters,
    // not bytes. With a two-byte first letter in play, the answer is still 2.
    EXPECT_EQ(TVXDBManager::PosUpper("ção", "AÇÃO"), 2);
    // Zero means not found, which can't be mistaken for a match at the start, since that would be
    // 1.
    EXPECT_EQ(TVXDBManager::PosUpper("WHERE", "SELECT A"), 0);
}

class SelectDbTest : public ManagerDbTest
{
  protected:
    void SetUp() override
    {
        ManagerDbTest::SetUp();
        run({QStringLiteral("CREATE TABLE T (A INTEGER NOT NULL PRIMARY KEY, B INTEGER, X INTEGER, "
                            "TXT VARCHAR(20), D DATE)")});
        // The values are picked so that the filters overlap: B=2 matches keys 1 and 2, X=1 matches
        // 1 and 3, and both together leave only key 1.
        run({QStringLiteral("INSERT INTO T VALUES (1, 2, 1, 'um', '2024-03-05')"),
             QStringLiteral("INSERT INTO T VALUES (2, 2, 0, 'dois', NULL)"),
             QStringLiteral("INSERT INTO T VALUES (3, 5, 1, 'três;x', NULL)")});
    }

    // Returns a closed dataset owned by the caller. Its insert text takes all five columns, so the
    // tests that post a new record select all five.
    std::unique_ptr<SqlDataSet> dataSet(const QString &sql)
    {
        auto ds = std::make_unique<SqlDataSet>(&db, &tr);
        ds->setSelectSQL(sql);
        ds->setInsertSQL(QStringLiteral("INSERT INTO T VALUES (:A, :B, :X, :TXT, :D)"));
        return ds;
    }

    // Lists the values of A in the order of the dataset, which must be open and have that field.
    // The cursor is left at the end.
    static QList<int> keys(DataSet &ds)
    {
        QList<int> r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << ds.FieldByName(QStringLiteral("A")).AsInteger();
        return r;
    }
};

TEST_F(SelectDbTest, AddWhereJoinsFiltersAndOpens)
{
    struct Case
    {
        // The expected text is compared character by character, including the doubled blanks left
        // where the pieces are joined.
        QString select, condition, expected;
        QList<int> rows;
    };
    // The condition may come with or without its WHERE, in either case of letters. When the select
    // already has a WHERE, the word in the condition is replaced by AND. The new part goes before
    // ORDER BY, so the sorting survives.
    const std::vector<Case> cases{
        {"SELECT A FROM T WHERE X=1 ORDER BY A",
         "WHERE B=2",
         "SELECT A  FROM T  WHERE X=1  AND B=2   ORDER BY A",
         {1}},
        {"SELECT A FROM T ORDER BY A", "WHERE B=2", "SELECT A  FROM T  WHERE B=2   ORDER BY A", {1, 2}},
        {"SELECT A FROM T", "B=2", "SELECT A  FROM T WHERE B=2", {1, 2}},
        {"SELECT A FROM T ORDER BY A DESC",
         "where B=2",
         "SELECT A  FROM T  where B=2   ORDER BY A DESC",
         {2, 1}},
    };
    for (const Case &c : cases) {
        auto ds = dataSet(c.select);
        TVXDBManager::AddWhere(ds.get(), c.condition); // opens a closed dataset too
        EXPECT_EQ(ds->SelectSQL(), c.expected);
        // A closed dataset would make the walk in keys() meaningless, so the test stops here if
        // the opening failed.
        ASSERT_TRUE(ds->Active());
        EXPECT_EQ(keys(*ds), c.rows) << c.select.toStdString();
    }
}

TEST_F(SelectDbTest, AddWhereIgnoresOtherDatasetsAndLetsErrorsThrough)
{
    MemDataSet mem;
    TVXDBManager::AddWhere(&mem, QStringLiteral("WHERE A=1")); // nothing happens
    EXPECT_FALSE(mem.Active());

    auto ds = dataSet(QStringLiteral("SELECT A FROM T"));
    ds->Open();
    // The text is changed and run at once, so an unknown field raises here. The dataset was open
    // before, and stays closed after the failure.
    EXPECT_THROW(TVXDBManager::AddWhere(ds.get(), QStringLiteral("WHERE NOPE=1")), EDatabaseError);
    EXPECT_FALSE(ds->Active());
}

TEST_F(SelectDbTest, DataSetSqlReadAndReplaced)
{
    auto ds = dataSet(QStringLiteral("SELECT A FROM T ORDER BY A"));
    Query q(&db, &tr);
    q.setSQL(QStringLiteral("SELECT B FROM T"));
    MemDataSet mem;
    EXPECT_EQ(TVXDBManager::GetDataSetSQL(ds.get()), QStringLiteral("SELECT A FROM T ORDER BY A"));
    EXPECT_EQ(TVXDBManager::GetDataSetSQL(&q), QStringLiteral("SELECT B FROM T"));
    // A memory dataset has no select text, so the answer is empty and not an error.
    EXPECT_EQ(TVXDBManager::GetDataSetSQL(&mem), QString());

    ds->Open();
    // The dataset is open, so the new text must be run at once for its rows to match. The query
    // further down is closed and only gets the text.
    TVXDBManager::SetDataSetSQL(ds.get(), QStringLiteral("SELECT A FROM T WHERE A > 1 ORDER BY A"));
    EXPECT_TRUE(ds->Active()); // reopened
    EXPECT_EQ(keys(*ds), (QList<int>{2, 3}));

    TVXDBManager::SetDataSetSQLLines(&q, QStringLiteral("SELECT A"), QStringLiteral("FROM T"), QString(),
                                     QStringLiteral("WHERE A = 3"));
    // Each argument becomes a line of its own, and the empty third one is kept as a blank line.
    EXPECT_EQ(q.SQL(), QStringLiteral("SELECT A\r\nFROM T\r\n\r\nWHERE A = 3\r\n"));
    EXPECT_FALSE(q.Active()); // was closed, stays closed
    q.Open();
    EXPECT_EQ(keys(q), (QList<int>{3}));
}

TEST_F(SelectDbTest, MemorySqlRemembersTheDatasetsOfTheConnection)
{
    auto a = dataSet(QStringLiteral("SELECT A FROM T"));
    a->setName(QStringLiteral("QryClientes"));
    Query q(&db, &tr);
    q.setName(QStringLiteral("QryAux"));
    q.setSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    // An entry that belongs to no dataset, planted to show that saving builds the list anew and
    // does not add to the old one.
    m.MemorySQL.push_back({QStringLiteral("stale"), QStringLiteral("x")});
    m.SaveMemorySQL();
    // One entry each for the dataset and the query. The query's entry exists, but its text is
    // empty.
    ASSERT_EQ(m.MemorySQL.size(), 2u);
    // The lookup by name ignores case.
    EXPECT_EQ(m.GetMemorySQL(QStringLiteral("qryclientes")), QStringLiteral("SELECT A FROM T"));
    EXPECT_EQ(m.GetMemorySQL(QStringLiteral("QryAux")), QString()); // queries keep no text
    EXPECT_EQ(m.GetMemorySQL(QStringLiteral("stale")), QString());
    EXPECT_EQ(m.GetMemorySQL(QStringLiteral("never")), QString());
}

TEST_F(SelectDbTest, RecordStateFollowsTheListedFields)
{
    auto ds = dataSet(QStringLiteral("SELECT A, B, X, TXT, D FROM T ORDER BY A"));
    ds->setModifySQL(QStringLiteral("UPDATE T SET B = :B WHERE A = :OLD_A"));
    ds->Open();
    // Takes the values of B and TXT only. The field list is given again when comparing, since it
    // decides which fields are looked at.
    m.SaveRecordState(ds.get(), QStringLiteral("B;TXT"));
    EXPECT_FALSE(m.RecordChanged(ds.get(), QStringLiteral("B;TXT")));
    ds->Edit();
    ds->FieldByName(QStringLiteral("X")).setAsInteger(9); // not listed
    EXPECT_FALSE(m.RecordChanged(ds.get(), QStringLiteral("B;TXT")));
    // An empty list stands for all fields, so the change of X from 1 to 9 now counts.
    EXPECT_TRUE(m.RecordChanged(ds.get(), QString())); // all fields
    ds->FieldByName(QStringLiteral("B")).setAsInteger(3);
    // A semicolon at the end of the list makes no difference to B, which went from 2 to 3.
    EXPECT_TRUE(m.RecordChanged(ds.get(), QStringLiteral("B;TXT;")));
    // Drops the edits, so that the next snapshot starts from the stored values with X back at 1.
    ds->Cancel();

    // The list is searched as text: "X;" occurs inside "TX;".
    m.SaveRecordState(ds.get(), QStringLiteral("TX;"));
    ds->Edit();
    ds->FieldByName(QStringLiteral("X")).setAsInteger(9);
    EXPECT_TRUE(m.RecordChanged(ds.get(), QStringLiteral("TX;")));
    ds->Cancel();
}

TEST_F(SelectDbTest, RecordStateTellsSemicolonsApart)
{
    MemDataSet mem;
    mem.AddFieldDef(QStringLiteral("P"), FieldType::String, 10);
    mem.AddFieldDef(QStringLiteral("Q"), FieldType::String, 10);
    mem.CreateDataSet();
    mem.Append();
    // Joined with a plain semicolon, both states would read a;;b: first a; and b, then a and ;b.
    // The snapshot must keep the field borders to see the change.
    mem.FieldByName(QStringLiteral("P")).setAsString(QStringLiteral("a;"));
    mem.FieldByName(QStringLiteral("Q")).setAsString(QStringLiteral("b"));
    m.SaveRecordState(&mem, QString());
    mem.FieldByName(QStringLiteral("P")).setAsString(QStringLiteral("a"));
    mem.FieldByName(QStringLiteral("Q")).setAsString(QStringLiteral(";b"));
    EXPECT_TRUE(m.RecordChanged(&mem, QString()));
}

TEST_F(SelectDbTest, RecordStateIsKeptPerDataSet)
{
    // A sub-record's state kept while its head is in edit leaves the head's alone.
    MemDataSet cabeca, item;
    for (MemDataSet *d : {&cabeca, &item}) {
        d->AddFieldDef(QStringLiteral("V"), FieldType::Integer);
        d->CreateDataSet();
        d->Append();
        d->FieldByName(QStringLiteral("V")).setAsInteger(1);
    }
    m.SaveRecordState(&cabeca, QStringLiteral("V"));
    item.FieldByName(QStringLiteral("V")).setAsInteger(7);
    // With a single shared snapshot this call would replace the head's 1 by 7, and the check below
    // would report a change that never happened.
    m.SaveRecordState(&item, QStringLiteral("V"));
    EXPECT_FALSE(m.RecordChanged(&cabeca, QStringLiteral("V")));
    // The head now equals the item's saved value of 7 but not its own saved 1, so a change must be
    // reported.
    cabeca.FieldByName(QStringLiteral("V")).setAsInteger(7);
    EXPECT_TRUE(m.RecordChanged(&cabeca, QStringLiteral("V")));
    EXPECT_FALSE(m.RecordChanged(&item, QStringLiteral("V")));
}

TEST_F(SelectDbTest, CalculatedFieldsComputeTheirOwnValue)
{
    MemDataSet mem;
    mem.AddFieldDef(QStringLiteral("P"), FieldType::Integer);
    // The calculated field stands between two stored ones, so a copy that counted it on one side
    // only would shift the value of Q.
    mem.AddCalcField(QStringLiteral("DOBRO"), FieldType::Integer);
    mem.AddFieldDef(QStringLiteral("Q"), FieldType::String, 10);
    mem.OnCalcFields = [](DataSet &ds) {
        ds.FieldByName(QStringLiteral("DOBRO"))
            .setAsInteger(ds.FieldByName(QStringLiteral("P")).AsInteger() * 2);
    };
    mem.CreateDataSet();
    mem.Append();
    mem.FieldByName(QStringLiteral("P")).setAsInteger(4);
    mem.FieldByName(QStringLiteral("Q")).setAsString(QStringLiteral("q"));
    mem.Post();
    m.DuplicateRecord(&mem, true);
    mem.Post();
    EXPECT_EQ(mem.RecordCount(), 2);
    EXPECT_EQ(mem.FieldByName(QStringLiteral("DOBRO")).AsInteger(), 8);
    EXPECT_EQ(mem.FieldByName(QStringLiteral("Q")).AsString(), QStringLiteral("q"));

    m.CopyRecordValues(&mem, {QStringLiteral("P")});
    mem.Append();
    // The key-like field is set by hand and left out of the paste. The callback then gives 1 * 2 =
    // 2, where a copied result would have been 8.
    mem.FieldByName(QStringLiteral("P")).setAsInteger(1);
    m.PasteRecordValues(&mem, {QStringLiteral("P")});
    mem.Post();
    EXPECT_EQ(mem.FieldByName(QStringLiteral("DOBRO")).AsInteger(), 2);
    EXPECT_EQ(mem.FieldByName(QStringLiteral("Q")).AsString(), QStringLiteral("q"));
}

TEST_F(SelectDbTest, CopyAndPasteValues)
{
    auto ds = dataSet(QStringLiteral("SELECT A, B, X, TXT, D FROM T ORDER BY A"));
    ds->Open();
    // The list names the fields to leave out. Four of the five remain, in dataset order B, X, TXT,
    // D, so TXT is at index 2.
    m.CopyRecordValues(ds.get(), {QStringLiteral("A")});
    ASSERT_EQ(m.FieldValues.size(), 4u);
    EXPECT_EQ(m.FieldValues[2].Value, QStringLiteral("um"));

    ds->Append();
    // A was left out of the copy, so the new record needs its key from here. The same list must go
    // to the paste, or values and fields would no longer line up.
    ds->FieldByName(QStringLiteral("A")).setAsInteger(10);
    m.PasteRecordValues(ds.get(), {QStringLiteral("A")});
    m.PostDataSet(ds.get());
    EXPECT_EQ(fresh(QStringLiteral("SELECT TXT || '/' || B || '/' || D FROM T WHERE A = 10")).toString(),
              QStringLiteral("um/2/2024-03-05"));

    // More fields than kept values: refused before anything is written.
    ds->Append();
    try {
        // Without exclusions five fields ask for values and only four are kept. TXT being null
        // afterwards shows that the counts are compared before the first write.
        m.PasteRecordValues(ds.get(), {});
        FAIL();
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Argument out of range"));
    }
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("TXT")).IsNull());
    ds->Cancel();
}

TEST_F(SelectDbTest, DuplicateRecord)
{
    auto ds = dataSet(QStringLiteral("SELECT A, B, X, TXT, D FROM T ORDER BY A"));
    ds->Open();
    ds->Last(); // 'três;x'
    // False leaves the copy unposted in insert state, so the caller can still change it.
    m.DuplicateRecord(ds.get(), false);
    EXPECT_EQ(ds->State(), DataSetState::Insert);
    // The key is copied like the other fields, and posting without a new one would repeat it.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("A")).AsInteger(), 3); // the key too
    EXPECT_EQ(ds->FieldByName(QStringLiteral("TXT")).AsString(), QStringLiteral("três;x"));
    ds->FieldByName(QStringLiteral("A")).setAsInteger(4);
    ds->FieldByName(QStringLiteral("TXT")).setAsString(QStringLiteral("a$$;b"));
    m.PostDataSet(ds.get());

    // A value with the old separator inside is copied whole.
    m.DuplicateRecord(ds.get(), false);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("TXT")).AsString(), QStringLiteral("a$$;b"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("B")).AsInteger(), 5);
    ds->Cancel();

    ds->First();
    // True posts the copy at once, which fails on the repeated key. The record stays in insert
    // state with its values, so a new key is enough to post it after all.
    EXPECT_THROW(m.DuplicateRecord(ds.get(), true), EDatabaseError); // key 1 repeats
    EXPECT_EQ(ds->State(), DataSetState::Insert);
    ds->FieldByName(QStringLiteral("A")).setAsInteger(6);
    m.PostDataSet(ds.get());
    EXPECT_EQ(fresh(QStringLiteral("SELECT TXT FROM T WHERE A = 6")).toString(), QStringLiteral("um"));
}

} // namespace
