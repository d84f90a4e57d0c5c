// The temporary data module: its tables, their calculated fields and the
// photo of a printed sale item.
#include "appfixture.h"

#include "dmtemp.h"
#include "platform/db/fielddisplay.h"
#include "vx_database.h"
#include "vx_dbcontrols.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>

using apptest::StoreTest;

TEST(DMTemp, CreatesItsTablesEmptyWithTheirFields)
{
    TDMTemp t;
    EXPECT_EQ(DMTemp, &t);
    t.DataModuleCreate();
    int tables = 0, sources = 0;
    for (const char *name :
         {"LOK", "IMPNTF", "KIT",       "REC", "VALNOTA", "EC_CLI", "EC_VEN",       "EC_VEI", "VEC",
          "AES", "OSC",    "IMP",       "FUN", "DES",     "VEN",    "TblMedidasNF", "CAR",    "ETI",
          "HIS", "ORC",    "TblMinera", "RES", "RIS",     "CUP",    "ENDE",         "AGC",    "COPPRE"}) {
        vxdb::MemDataSet *ds = t.DataSetByName(QLatin1String(name));
        ASSERT_NE(ds, nullptr) << name;
        EXPECT_TRUE(ds->Active()) << name;
        EXPECT_TRUE(ds->IsEmpty()) << name;
        ++tables;
        // The source's name follows from the table's: a "Tbl" table takes "Ds" in front, so
        // TblMinera gives DsTblMinera, and the others take "D", so LOK gives DLOK.
        const QString source = QString::fromLatin1(name).startsWith(QLatin1String("Tbl"))
                                   ? QStringLiteral("Ds") + QLatin1String(name)
                                   : QStringLiteral("D") + QLatin1String(name);
        // A table without a source is not a failure at this point; it is just not counted, and the
        // total below fixes how many may lack one.
        if (t.DataSource(source) == ds)
            ++sources;
    }
    EXPECT_EQ(tables, 27);
    EXPECT_EQ(sources, 25); // DES and ENDE have none
    EXPECT_EQ(t.IMPNTF.FieldCount(), 45);
    EXPECT_EQ(t.IMPNTF.FieldByName(QStringLiteral("PRO_LUCRO3")).DisplayFormat(), QStringLiteral("0.##%"));
    EXPECT_EQ(t.RES.FieldByName(QStringLiteral("RES_MED")).Scale(), 2);
    EXPECT_EQ(t.VEN.FieldByName(QStringLiteral("UNITARIO")).DisplayFormat(), QStringLiteral("R$ ,0.00####"));
    EXPECT_TRUE(t.VEN.FieldByName(QStringLiteral("TOTAL")).Currency());
    EXPECT_EQ(t.TblMedidasNF.FieldByName(QStringLiteral("Left")).DisplayFormat(), QStringLiteral(",0.00 mm"));
}

// An invoice measure shows in millimetres and is edited as its bare number
// with two decimals; a field without an edit format is edited bare.
TEST(DMTemp, AnInvoiceMeasureIsEditedWithTwoDecimals)
{
    TDMTemp t;
    t.DataModuleCreate();
    for (const char *campo : {"Left", "Top", "Width"})
        EXPECT_EQ(vxdb::FieldEditFormat(t.TblMedidasNF.FieldByName(QLatin1String(campo))), QStringLiteral("0.00"))
            << campo;
    EXPECT_TRUE(vxdb::FieldEditFormat(t.TblMinera.FieldByName(QStringLiteral("MIN_SUPORTE"))).isEmpty());
    // The row stays in insert state for the rest of the test; the controls show its values without
    // a post.
    t.TblMedidasNF.Append();
    t.TblMedidasNF.FieldByName(QStringLiteral("Left")).setAsFloat(12.5);
    t.TblMedidasNF.FieldByName(QStringLiteral("Top")).setAsFloat(3);
    // The controls are declared after their parent window and after the module, so they are
    // destroyed first. The window then has no stack-allocated child left to delete, and no control
    // outlives the table it is linked to.
    QWidget janela;
    TDBEdit esquerda(&janela), topo(&janela);
    esquerda.DataLink()->setDataSource(&t.TblMedidasNF);
    esquerda.DataLink()->setDataField(QStringLiteral("Left"));
    topo.DataLink()->setDataSource(&t.TblMedidasNF);
    topo.DataLink()->setDataField(QStringLiteral("Top"));
    janela.show();
    EXPECT_EQ(esquerda.text(), QStringLiteral("12,50 mm"));
    esquerda.setFocus();
    // The focus change is left to the event loop before the text is read, because the text
    // switches between the display form and the edit form with the focus.
    QCoreApplication::processEvents();
    ASSERT_TRUE(esquerda.hasFocus());
    EXPECT_EQ(esquerda.text(), QStringLiteral("12,50"));
    topo.setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(esquerda.text(), QStringLiteral("12,50 mm"));
    EXPECT_EQ(topo.text(), QStringLiteral("3,00"));
}

TEST(DMTemp, AStatisticsRowWithoutItsDetailsIsRefused)
{
    TDMTemp t;
    t.DataModuleCreate();
    t.RES.Append();
    t.RES.FieldByName(QStringLiteral("RES_TOT")).setAsCurrency(10);
    // FAIL() returns from the test and throws nothing, so the handler below sees just the error of
    // Post. The message must name the empty field, since that is what the user reads.
    try {
        t.RES.Post();
        FAIL() << "posted without RES_DETALHES";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Campo 'RES_DETALHES' deve ter um valor"));
    }
    // The row waits, unposted, for its details.
    EXPECT_EQ(t.RES.State(), vxdb::DataSetState::Insert);
    t.RES.FieldByName(QStringLiteral("RES_DETALHES")).setAsString(QStringLiteral("(+) PRODUTOS VENDIDOS"));
    t.RES.Post();
    EXPECT_EQ(t.RES.RecordCount(), 1);
    // The other tables take a row with nothing filled.
    t.RIS.Append();
    t.RIS.Post();
    EXPECT_EQ(t.RIS.RecordCount(), 1);
}

TEST(DMTemp, LabelsShowTheNormalPriceOnlyWhenItIsHigher)
{
    TDMTemp t;
    t.DataModuleCreate();
    struct Case
    {
        double price, normal;
        const char *text;
    };
    // Both prices appear only when the normal one is higher: 12.5 against 10 gives "de ... por
    // ...". An equal price, a lower one (8) and an unset one (0) show the selling price alone.
    for (const Case &c : {Case{10, 10, "R$ 10,00"}, Case{10, 12.5, "de R$ 12,50 por R$ 10,00"},
                          Case{10, 8, "R$ 10,00"}, Case{1234.5, 0, "R$ 1.234,50"}}) {
        t.ETI.Append();
        t.ETI.FieldByName(QStringLiteral("PRO_VALOR")).setAsCurrency(c.price);
        t.ETI.FieldByName(QStringLiteral("PRO_VALORNORMAL")).setAsCurrency(c.normal);
        t.ETI.Post();
        EXPECT_EQ(t.ETI.FieldByName(QStringLiteral("CVALOR")).AsString(), QString::fromUtf8(c.text));
    }
}

TEST(DMTemp, QuoteLinesComputeTheirProfit)
{
    TDMTemp t;
    t.DataModuleCreate();
    struct Case
    {
        double cost, qtde, value;
        rtl::Currency custoTotal, valorTotal, lucro;
        double lucroP;
    };
    // The first line costs 10 x 2 = 20 and sells for 15 x 2 = 30, so it earns 10, which is 50
    // percent of the cost. A zero cost cannot be divided by and counts as 100 percent. The last
    // sells below cost: 4.5 - 6 = -1.5, which is -25 percent of 6.
    for (const Case &c : {Case{10, 2, 15, 20, 30, 10, 50}, Case{0, 3, 5, 0, 15, 15, 100},
                          Case{4, 1.5, 3, 6, 4.5, -1.5, -25}}) {
        t.ORC.Append();
        t.ORC.FieldByName(QStringLiteral("ORC_CUSTO")).setAsCurrency(c.cost);
        t.ORC.FieldByName(QStringLiteral("ORC_QTDE")).setAsFloat(c.qtde);
        t.ORC.FieldByName(QStringLiteral("ORC_VALOR")).setAsCurrency(c.value);
        t.ORC.Post();
        EXPECT_EQ(t.ORC.FieldByName(QStringLiteral("CUSTOTOTAL")).AsCurrency(), c.custoTotal);
        EXPECT_EQ(t.ORC.FieldByName(QStringLiteral("VALORTOTAL")).AsCurrency(), c.valorTotal);
        EXPECT_EQ(t.ORC.FieldByName(QStringLiteral("LUCRO")).AsCurrency(), c.lucro);
        EXPECT_DOUBLE_EQ(t.ORC.FieldByName(QStringLiteral("LUCROP")).AsFloat(), c.lucroP);
    }
}

TEST_F(StoreTest, APrintedSaleItemCarriesItsProductPhotoAndLeavesNoFileBehind)
{
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(QColor(200, 30, 30));
    QByteArray jpeg;
    {
        // The inner scope closes the buffer before the bytes are used.
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        ASSERT_TRUE(photo.save(&b, "JPG"));
    }
    dm->PRO.Open();
    ASSERT_TRUE(dm->PRO.Locate(QStringLiteral("PRO_CODIGO"), 10));
    dm->PRO.Edit();
    dm->PRO.FieldByName(QStringLiteral("PRO_FOTO")).setAsBytes(jpeg);
    // The photo has to be stored under product 10 before a VEN row for that product is posted,
    // because posting is what fetches it.
    VXDBManager()->PostDataSet(&dm->PRO);

    const QDir beside(QCoreApplication::applicationDirPath());
    // The folder's file list is taken before the module exists and compared at the end, so a
    // working file left behind under a new name is caught too.
    const QStringList before = beside.entryList(QDir::Files);
    TDMTemp t;
    t.DataModuleCreate();
    t.VEN.Append();
    t.VEN.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(10);
    // Blanks alone count as no remark: after the post the field is null, while real text such as
    // "PRESENTE" is kept.
    t.VEN.FieldByName(QStringLiteral("OBS")).setAsString(QStringLiteral("   "));
    t.VEN.Post();
    EXPECT_TRUE(t.VEN.FieldByName(QStringLiteral("OBS")).IsNull());
    const QByteArray bitmap = t.VEN.FieldByName(QStringLiteral("FOTO")).AsBytes();
    EXPECT_TRUE(bitmap.startsWith("BM"));
    const QImage shown = QImage::fromData(bitmap, "BMP");
    // The stored JPEG comes back as a bitmap. JPEG loses detail, so the test compares the size and
    // not the pixels.
    EXPECT_EQ(shown.size(), photo.size());

    // A product without a photo prints without one; a photo already given stays.
    t.VEN.Append();
    t.VEN.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(11);
    t.VEN.FieldByName(QStringLiteral("OBS")).setAsString(QStringLiteral("PRESENTE"));
    t.VEN.Post();
    EXPECT_TRUE(t.VEN.FieldByName(QStringLiteral("FOTO")).IsNull());
    EXPECT_EQ(t.VEN.FieldByName(QStringLiteral("OBS")).AsString(), QStringLiteral("PRESENTE"));
    t.VEN.Append();
    t.VEN.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(10);
    // The bytes are deliberately no image: they must come back untouched, although product 10 has
    // a photo that could have replaced them.
    t.VEN.FieldByName(QStringLiteral("FOTO")).setAsBytes("given");
    t.VEN.Post();
    EXPECT_EQ(t.VEN.FieldByName(QStringLiteral("FOTO")).AsBytes(), QByteArray("given"));

    EXPECT_EQ(beside.entryList(QDir::Files), before);
    EXPECT_FALSE(beside.exists(QStringLiteral("tmpimgrel.jpg")));
    EXPECT_FALSE(beside.exists(QStringLiteral("tmpimgrel.bmp")));
}
