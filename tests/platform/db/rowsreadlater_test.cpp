// Rows of a cursor without blobs are kept as fetched and decoded when first
// read: whatever order they are read in, they give the values a dataset that
// decodes every row at fetch gives (one with a calculated field), and a row
// never read before can be edited, posted and cancelled.
#include "dbfixture.h"

using namespace vxdb;

namespace {

// The rows are chosen by kind: ID 1 is null in every column but the key, ID 2 holds ordinary
// values, and ID 3 holds the edges, such as zeros, negatives, an empty text, spaces that count and
// very old dates.
struct RowsReadLater : DbFixture
{
    void SetUp() override
    {
        DbFixture::SetUp();
        run({QStringLiteral("CREATE TABLE TIPOS (ID INTEGER NOT NULL PRIMARY KEY, PEQ SMALLINT, GRANDE BIGINT,"
                            " VALOR NUMERIC(15,2), TAXA FLOAT, PESO DOUBLE PRECISION, DIA DATE, HORA TIME,"
                            " MOMENTO TIMESTAMP, ATIVO BOOLEAN, NOME VARCHAR(200), UF CHAR(5),"
                            " CHAVE CHAR(4) CHARACTER SET OCTETS, BYTES VARCHAR(8) CHARACTER SET OCTETS,"
                            " OBS BLOB SUB_TYPE TEXT)")});
        // In row 3, -0.05 has no whole part to carry its sign, and BYTES and OBS are empty but not
        // null, so they must stay distinct from the nulls of row 1.
        run({QStringLiteral("INSERT INTO TIPOS (ID) VALUES (1)"),
             QStringLiteral("INSERT INTO TIPOS VALUES (2, -7, 9000000000, 123.45, 1.5, 2.25, '2024-02-29',"
                            " '13:45:10.250', '2024-03-01 08:30:05.125', TRUE, 'Avó João', 'SP',"
                            " x'41200020', x'00FF20', 'Primeira observação')"),
             QStringLiteral("INSERT INTO TIPOS VALUES (3, 0, -1, -0.05, 0, -3.5, '1899-12-30', '00:00:00',"
                            " '1858-11-17 23:59:59.999', FALSE, 'Avó João', '  x  ', x'20202020', x'',"
                            " '')")});
    }

    // The order by ID makes the record number equal to the ID, so setRecNo(2) in the tests means
    // the row with ID 2. The columns go into the SELECT as given, which fixes the index each one
    // has in fieldValue().
    void open(Query &q, const QString &columns)
    {
        q.setDatabase(&db);
        q.setSQL(QStringLiteral("SELECT %1 FROM TIPOS ORDER BY ID").arg(columns));
        q.Open();
    }

    // Every column of the current rows of both datasets holds the same value.
    static void expectSameRow(const DataSet &later, const DataSet &eager)
    {
        // Stops the comparison when the two datasets stand on different rows, as each column would
        // then fail for the wrong reason.
        ASSERT_EQ(later.RecNo(), eager.RecNo());
        // The count is taken from the dataset without the calculated field, so CALC is never
        // compared; this relies on it coming after the selected columns.
        for (int i = 0; i < later.FieldCount(); ++i) {
            const Value &a = later.fieldValue(i), &b = eager.fieldValue(i);
            // The kind of value is compared apart from the value itself, so a failure tells a
            // wrong type or a null from a wrong content.
            EXPECT_EQ(a.index(), b.index()) << "row " << later.RecNo() << " column " << i;
            EXPECT_TRUE(a == b) << "row " << later.RecNo() << " column " << i;
        }
    }

    // OBS is left out because a blob would have the rows decoded at fetch. The tests use positions
    // in this list: 8 is MOMENTO, 9 ATIVO, 11 UF, 12 CHAVE and 13 BYTES. Adding a column before
    // these shifts them.
    const QString columns = QStringLiteral("ID, PEQ, GRANDE, VALOR, TAXA, PESO, DIA, HORA, MOMENTO, ATIVO, NOME,"
                                           " UF, CHAVE, BYTES");
};

} // namespace

TEST_F(RowsReadLater, RowsReadOutOfOrderGiveTheValuesOfRowsDecodedAtFetch)
{
    Query later, eager;
    eager.AddCalcField(QStringLiteral("CALC"), FieldType::String, 10);
    open(later, columns);
    open(eager, columns);
    eager.FetchAll();

    // Last() passes row 2 without asking for its values, so the rows are compared backwards, 3, 2,
    // 1, and not in the order they were fetched.
    later.Last();
    EXPECT_EQ(later.RecordCount(), 3);
    eager.Last();
    expectSameRow(later, eager);
    later.setRecNo(2);
    eager.setRecNo(2);
    expectSameRow(later, eager);
    later.First();
    eager.First();
    expectSameRow(later, eager);

    // The values themselves: null, exact decimals, padded CHAR, octets, dates and times.
    later.setRecNo(1);
    EXPECT_TRUE(isNull(later.FieldByName(QStringLiteral("NOME")).value()));
    later.setRecNo(2);
    EXPECT_TRUE(later.FieldByName(QStringLiteral("VALOR")).value() == Value(ScaledInt{12345, 2}));
    EXPECT_EQ(later.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Avó João"));
    EXPECT_TRUE(later.fieldValue(11) == Value(QStringLiteral("SP   ")));
    // The length is given because the literal holds a zero byte: without it the array would end
    // after two bytes, and the one for BYTES below would be empty.
    EXPECT_TRUE(later.fieldValue(12) == Value(QByteArray("\x41\x20\x00\x20", 4)));
    EXPECT_TRUE(later.fieldValue(13) == Value(QByteArray("\x00\xFF\x20", 3)));
    EXPECT_TRUE(later.fieldValue(8) == Value(QDateTime(QDate(2024, 3, 1), QTime(8, 30, 5, 125))));
    later.setRecNo(3);
    EXPECT_TRUE(later.fieldValue(11) == Value(QStringLiteral("  x  ")));
    EXPECT_TRUE(later.fieldValue(12) == Value(QByteArray("    ")));
    EXPECT_TRUE(later.fieldValue(13) == Value(QByteArray()));
    EXPECT_TRUE(later.fieldValue(9) == Value(false));

    // Found by a search that reads the rows it passes, after the cursor closed.
    later.Close();
    open(later, columns);
    // On its way to row 3 the search meets a null UF in row 1 and the padded "SP   " in row 2. The
    // text sought already fills the five characters of the column.
    ASSERT_TRUE(later.Locate(QStringLiteral("UF"), QStringLiteral("  x  ")));
    EXPECT_EQ(later.RecNo(), 3);
    eager.Last();
    expectSameRow(later, eager);
}

TEST_F(RowsReadLater, ACursorWithABlobReadsItsRowsAtFetch)
{
    Query q;
    open(q, QStringLiteral("ID, NOME, OBS"));
    q.Last();
    // An empty blob and a null one both compare equal to QString(), so the null of row 1 is
    // checked with isNull() instead.
    EXPECT_EQ(q.FieldByName(QStringLiteral("OBS")).AsString(), QString());
    q.setRecNo(2);
    EXPECT_EQ(q.FieldByName(QStringLiteral("OBS")).AsString(), QStringLiteral("Primeira observação"));
    q.First();
    EXPECT_TRUE(isNull(q.FieldByName(QStringLiteral("OBS")).value()));
}

TEST_F(RowsReadLater, ARowNeverReadIsEditedPostedAndCancelled)
{
    SqlDataSet ds;
    ds.setDatabase(&db);
    ds.setSelectSQL(QStringLiteral("SELECT %1 FROM TIPOS ORDER BY ID").arg(columns));
    // VALOR is written as well although the test changes NOME alone: its value comes from the
    // record, so a row not decoded before the update would lose its 123.45.
    ds.setModifySQL(QStringLiteral("UPDATE TIPOS SET NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID"));
    ds.Open();
    ds.Last();
    ds.setRecNo(2);
    // No field of row 2 has been read at this point, so the edit itself has to start from the row
    // as fetched.
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Maria"));
    ds.Post();
    // fresh() sees committed data only, so the change is committed first; the retaining form lets
    // the dataset stay open for the checks that follow.
    tr.CommitRetaining();
    EXPECT_EQ(fresh(QStringLiteral("SELECT NOME FROM TIPOS WHERE ID = 2")).toString(), QStringLiteral("Maria"));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Maria"));
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("VALOR")).value() == Value(ScaledInt{12345, 2}));

    // Opening again fetches the rows anew, which makes row 2 unread once more for the cancel.
    ds.Close();
    ds.Open();
    ds.Last();
    ds.setRecNo(2);
    ds.Edit();
    ds.FieldByName(QStringLiteral("UF")).setAsString(QStringLiteral("RJ"));
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("UF")).AsString(), QStringLiteral("SP   "));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Maria"));
}
