// Cursor, states and events of the dataset, on the in-memory dataset.
#include "platform/db/memdataset.h"
#include "platform/db/query.h"

#include <functional>

#include <gtest/gtest.h>

using namespace vxdb;

namespace {

// Three stored fields and one calculated field, built anew for each test because the test
// framework creates a fresh fixture object every time.
struct MemFixture : ::testing::Test
{
    MemDataSet ds;
    QStringList log;

    void SetUp() override
    {
        ds.AddFieldDef(QStringLiteral("ID"), FieldType::Integer);
        ds.AddFieldDef(QStringLiteral("NOME"), FieldType::String, 40);
        ds.AddFieldDef(QStringLiteral("VALOR"), FieldType::BCD, 0, 2);
        ds.AddCalcField(QStringLiteral("DOBRO"), FieldType::BCD, 0, 2);
        // DOBRO is VALOR added to itself as currency, so 10,25 gives 20,5 without passing through
        // floating point.
        ds.OnCalcFields = [](DataSet &d) {
            d.FieldByName(QStringLiteral("DOBRO"))
                .setAsCurrency(d.FieldByName(QStringLiteral("VALOR")).AsCurrency() +
                               d.FieldByName(QStringLiteral("VALOR")).AsCurrency());
        };
        ds.CreateDataSet();
    }

    // The value is given as text and read with the regional decimal comma, as in "10,25".
    void add(int id, const QString &nome, const QString &valor)
    {
        ds.Append();
        ds.FieldByName(QStringLiteral("ID")).setAsInteger(id);
        ds.FieldByName(QStringLiteral("NOME")).setAsString(nome);
        ds.FieldByName(QStringLiteral("VALOR")).setAsString(valor);
        ds.Post();
    }

    void track()
    {
        // The inner lambda copies the name pointer, since it outlives the call that made it; the
        // names are string literals and stay valid.
        auto on = [this](const char *name) {
            return [this, name](DataSet &) { log << QString::fromLatin1(name); };
        };
        ds.BeforeInsert = on("BeforeInsert");
        ds.OnNewRecord = on("OnNewRecord");
        ds.AfterInsert = on("AfterInsert");
        ds.BeforeEdit = on("BeforeEdit");
        ds.AfterEdit = on("AfterEdit");
        ds.BeforePost = on("BeforePost");
        ds.AfterPost = on("AfterPost");
        ds.BeforeCancel = on("BeforeCancel");
        ds.AfterCancel = on("AfterCancel");
        ds.BeforeDelete = on("BeforeDelete");
        ds.AfterDelete = on("AfterDelete");
        // This handler sits on the field rather than the dataset, so the field has to exist
        // already; SetUp has created it by then.
        ds.FieldByName(QStringLiteral("NOME")).OnChange = [this](Field &f) {
            log << QStringLiteral("Change ") + f.FieldName();
        };
    }
};

} // namespace

TEST_F(MemFixture, EventsOfInsertEditPostCancelDelete)
{
    track();
    ds.Insert();
    ds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Ana"));
    ds.Post();
    ds.Edit();
    ds.Cancel();
    ds.Delete();
    // The field change falls between AfterInsert and BeforePost, as the value is typed while the
    // record is open. The edit writes no field, so it logs no change before it is cancelled.
    EXPECT_EQ(log.join(QLatin1Char(',')),
              QStringLiteral("BeforeInsert,OnNewRecord,AfterInsert,Change NOME,BeforePost,AfterPost,"
                             "BeforeEdit,AfterEdit,BeforeCancel,AfterCancel,BeforeDelete,AfterDelete"));
    EXPECT_TRUE(ds.IsEmpty());
}

TEST_F(MemFixture, AbortInBeforeHandlerStopsTheCommand)
{
    add(1, QStringLiteral("Ana"), QStringLiteral("1"));
    // The abort reaches the caller as an exception, and the row must still be there afterwards.
    ds.BeforeDelete = [](DataSet &) { rtl::Abort(); };
    EXPECT_THROW(ds.Delete(), rtl::EAbort);
    EXPECT_EQ(ds.RecordCount(), 1);
    ds.BeforePost = [](DataSet &) { rtl::Abort(); };
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Bia"));
    EXPECT_THROW(ds.Post(), rtl::EAbort);
    // A refused post leaves the record in edit with "Bia" typed, so the user could correct it;
    // Cancel then brings back "Ana".
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    ds.Cancel();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Ana"));
}

TEST_F(MemFixture, TwoWayCursorBookmarksAndLocate)
{
    for (int i = 1; i <= 5; ++i)
        add(i, QStringLiteral("Nome %1").arg(i), QString::number(i));
    ds.First();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
    // Moving before the first row is no error and keeps Bof set.
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    ds.Next();
    ds.Next();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    const auto mark = ds.GetBookmark();
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(ds.RecNo(), 5);
    ds.GotoBookmark(mark);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
    // MoveBy returns the rows really moved: from row 3 of 5, asking for 10 gives 2.
    EXPECT_EQ(ds.MoveBy(10), 2);

    EXPECT_TRUE(ds.Locate(QStringLiteral("NOME"), QStringLiteral("nome 4"), LocateCaseInsensitive));
    EXPECT_EQ(ds.RecNo(), 4);
    // Without the option, case counts: "nome 4" does not match "Nome 4".
    EXPECT_FALSE(ds.Locate(QStringLiteral("NOME"), QStringLiteral("nome 4")));
    EXPECT_EQ(ds.RecNo(), 4); // a failed locate leaves the cursor
    // Several fields are separated by semicolons and their values listed in the same order.
    EXPECT_TRUE(ds.Locate(QStringLiteral("ID;VALOR"), QVariantList{2, 2.0}));
    EXPECT_EQ(ds.RecNo(), 2);
    // All five names begin with "Nome". The cursor stands on row 2, yet row 1 is found, so the
    // search starts from the top.
    EXPECT_TRUE(ds.Locate(QStringLiteral("NOME"), QStringLiteral("Nome"), LocatePartialKey));
    EXPECT_EQ(ds.RecNo(), 1);

    ds.setRecNo(2);
    ds.Delete();
    EXPECT_FALSE(ds.BookmarkValid(0));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ID")).AsInteger(), 3); // the next row becomes current
    // A bookmark follows its record, not its position: the row with ID 3 has moved up from third
    // to second place and the mark still holds.
    EXPECT_TRUE(ds.BookmarkValid(mark));
}

TEST_F(MemFixture, FieldsOnlyWriteWhileEditing)
{
    add(1, QStringLiteral("Ana"), QStringLiteral("10,25"));
    // Field names are found whatever their case. The reference is kept and used again after Edit.
    Field &valor = ds.FieldByName(QStringLiteral("valor"));
    EXPECT_THROW(valor.setAsString(QStringLiteral("1")), EDatabaseError);
    // Currency is held as a whole number of ten-thousandths: 10.25 × 10000 = 102500.
    EXPECT_EQ(valor.AsCurrency().raw(), 102500);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DOBRO")).AsString(), QStringLiteral("20,5"));
    ds.Edit();
    valor.setAsString(QString()); // an empty text makes a number NULL
    EXPECT_TRUE(valor.IsNull());
    // OldValue still gives the stored 10.25 after the edit has made the field NULL.
    EXPECT_EQ(valor.OldValue().toDouble(), 10.25);
    EXPECT_THROW(valor.setAsString(QStringLiteral("x")), rtl::EConvertError);
    // 2 to the power 40 does not fit a 32-bit integer field and must be refused rather than cut
    // short.
    EXPECT_THROW(ds.FieldByName(QStringLiteral("ID")).setAsLargeInt(int64_t(1) << 40), rtl::EConvertError);
    // A calculated field refuses writes even in edit. This is a database error, while a value that
    // does not fit its field is a conversion error.
    EXPECT_THROW(ds.FieldByName(QStringLiteral("DOBRO")).setAsInteger(1), EDatabaseError);
    EXPECT_THROW(ds.FieldByName(QStringLiteral("NADA")), EDatabaseError);
    ds.Cancel();
}

TEST_F(MemFixture, EditOnEmptyInsertsAndNavigationPostsChanges)
{
    // There is no row to edit, so the dataset opens a new record instead.
    ds.Edit();
    EXPECT_EQ(ds.State(), DataSetState::Insert);
    ds.FieldByName(QStringLiteral("ID")).setAsInteger(7);
    ds.First(); // a modified record is posted before moving
    EXPECT_EQ(ds.State(), DataSetState::Browse);
    EXPECT_EQ(ds.RecordCount(), 1);
    // No field is written this time; that alone separates it from the record posted above.
    ds.Insert();
    ds.Next(); // an untouched new record is dropped
    EXPECT_EQ(ds.RecordCount(), 1);
}

TEST_F(MemFixture, DisabledControlsHearOneChangeAtTheEnd)
{
    int events = 0;
    const int id = ds.addObserver([&](DataEvent, Field *) { ++events; });
    ds.DisableControls();
    // Three records are added and posted with the controls disabled; the observer hears none of it
    // until EnableControls sends a single event.
    for (int i = 0; i < 3; ++i)
        add(i, QStringLiteral("x"), QStringLiteral("1"));
    EXPECT_EQ(events, 0);
    ds.EnableControls();
    EXPECT_EQ(events, 1);
    ds.removeObserver(id);
    // Moving the cursor after removal must no longer reach the observer, so the count stays at 1.
    ds.First();
    EXPECT_EQ(events, 1);
}

TEST_F(MemFixture, EmptyAndReopen)
{
    add(1, QStringLiteral("a"), QStringLiteral("1"));
    ds.Refresh(); // keeps the records
    EXPECT_EQ(ds.RecordCount(), 1);
    ds.EmptyDataSet();
    EXPECT_TRUE(ds.IsEmpty());
    // On an empty dataset the cursor is at both ends at once.
    EXPECT_TRUE(ds.Bof() && ds.Eof());
    ds.Close();
    EXPECT_THROW(ds.First(), EDatabaseError);
    ds.Open();
    // The three stored fields and the calculated one are still defined after closing and opening
    // again.
    EXPECT_EQ(ds.FieldCount(), 4);
}

// The dataset layer's refusals reach the user in Portuguese.
TEST_F(MemFixture, RefusalsSpeakPortuguese)
{
    // Returns an empty text when nothing is thrown, so a refusal that fails to come shows up as a
    // mismatch with the expected message. Other exception types pass through and fail the test.
    const auto message = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const EDatabaseError &e) {
            return e.message();
        }
        return QString();
    };
    // This connection is never opened, which is what the first two cases rely on.
    Database db;
    Transaction tr;
    tr.setDefaultDatabase(&db);
    db.setDefaultTransaction(&tr);
    Query q(&db, &tr);
    q.setSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    const struct
    {
        const char *what;
        std::function<void()> run;
        QString expected;
    } cases[] = {
        {"query without a connection", [&] { q.Open(); }, QStringLiteral("Banco de dados não conectado")},
        {"transaction without a connection", [&] { tr.StartTransaction(); },
         QStringLiteral("Banco de dados não conectado")},
        {"unknown field", [&] { ds.FieldByName(QStringLiteral("NADA")); },
         QStringLiteral("Campo 'NADA' não encontrado")},
        {"closed dataset",
         [&] {
             // Closing affects the shared dataset, so this case stands last in the table.
             ds.Close();
             ds.First();
         },
         QStringLiteral("Operação não permitida com a tabela fechada")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(message(c.run), c.expected) << c.what;
}
