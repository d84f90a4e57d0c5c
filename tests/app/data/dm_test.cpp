// The main data module on a fresh store: every dataset opens and posts, keys
// come from generators or triggers, the forced refresh brings the joined
// columns, the write texts follow the schema, and units of work nest.
#include "appfixture.h"
#include "platform/ui/form.h"
#include "platform/ui/modal.h"

#include "tests/db/fbtestdb.h"
#include "testutil.h"
#include "vx_database.h"

#include <QMap>
#include <QSet>

using apptest::StoreTest;

namespace {

// Values for the columns that tie a row to the store's other rows, so that
// the inner joins of the select texts find them.
const QMap<QString, QVariant> &linkValues()
{
    static const QMap<QString, QVariant> values{
        {QStringLiteral("CON_CODIGO"), 2},
        {QStringLiteral("CON_CODIGO_CLIENTE"), 2},
        {QStringLiteral("CON_CODIGO_FORNECEDOR"), 3},
        {QStringLiteral("FUN_CODIGO"), 1},
        {QStringLiteral("PRO_CODIGO"), 10},
        {QStringLiteral("MAT_PRODUTO"), 13},
        {QStringLiteral("NFA_CODIGO"), 1},
        {QStringLiteral("NFA_CODIGO_INTER"), 2},
        {QStringLiteral("NFA_CODIGO_NFCE"), 3},
        {QStringLiteral("NST_CODIGO"), 1},
        {QStringLiteral("LOP_CODIGO"), 1},
        {QStringLiteral("VEN_CODIGO"), 1},
        {QStringLiteral("NTF_CODIGO"), 1},
        {QStringLiteral("MDV_UUID"), QStringLiteral("00000000-0000-0000-0000-000000000001")},
        // A manifest's document needs a known unloading city: abroad needs no table.
        {QStringLiteral("MDI_INT_UFDESCARGA"), QStringLiteral("EX")},
    };
    return values;
}

QMap<QString, QStringList> tableColumns()
{
    QMap<QString, QStringList> out;
    for (const fbtest::ListedTable &t :
         fbtest::readColumnList(testutil::sourcePath(QStringLiteral("db/columns.txt"))))
        for (const fbtest::ListedColumn &c : t.columns)
            out[t.name] << c.name;
    return out;
}

bool isWriting(const vxdb::DataSet &ds)
{
    return ds.State() == vxdb::DataSetState::Edit || ds.State() == vxdb::DataSetState::Insert;
}

} // namespace

TEST_F(StoreTest, TheModuleHoldsEveryBusinessTableOnItsConnection)
{
    EXPECT_EQ(dm->DataSets().size(), 98u);
    // The named members carry the names the table gives them.
    for (const auto &[member, name] :
         {std::pair{&TDM::CAI, "CAI"}, std::pair{&TDM::VEN, "VEN"}, std::pair{&TDM::ZNFN, "ZNFN"},
          std::pair{&TDM::IMPOLD, "IMPOLD"}, std::pair{&TDM::SAR, "SAR"}, std::pair{&TDM::NCO, "NCO"}})
        EXPECT_EQ((dm.get()->*member).Name(), QLatin1String(name));
    EXPECT_EQ(DM, dm.get());
    EXPECT_EQ(VXDBManager()->Database, &dm->BaseDados);
    EXPECT_EQ(VXDBManager()->Transaction, &dm->DBTrans);
    // A held row is waited for a few seconds at most.
    EXPECT_EQ(dm->DBTrans.Params(),
              (QStringList{QStringLiteral("read_committed"), QStringLiteral("rec_version"),
                           QStringLiteral("wait"), QStringLiteral("lock_timeout=5")}));
    EXPECT_EQ(dm->TmConexao.interval(), 2000);
    EXPECT_FALSE(dm->TmConexao.isActive());
    EXPECT_EQ(dm->DataCase.Theme, &dm->Temas);
    EXPECT_EQ(dm->Temas.ThemeColors(), tcOfficeBlue);

    struct Case
    {
        const char *name, *table, *key, *generator, *source;
    };
    // The exceptions to "prefix, prefix_CODIGO, GEN_<table>_ID, D<prefix>".
    for (const Case &c :
         {Case{"ENT", "ENTREGAR", "VEI_CODIGO", "", "DENT"},
          Case{"ZNFN", "NOTASNATUREZA", "NFN_CODIGO", "GEN_NOTASNATUREZA_ID", "ZDNFN"},
          Case{"IMPOLD", "IMPRESSAO", "IMP_CODIGO", "GEN_IMPRESSAO_ID", "DIMPOLD"},
          Case{"NTIN", "NOTASTRANSPINTERES", "NTIN_CODIGO", "GEN_NOTASTRANSPINTERES_ID", "DNTIN"},
          Case{"NFS", "NOTASERV", "NFS_CODIGO", "GEN_NOTASERVICO_ID", "DNFS"},
          Case{"SAR", "SATRETORNO", "SAR_CODIGO", "GEN_SATRETORNO_ID", "DSAR"},
          Case{"ACT", "ACTIONS", "ACT_CODIGO", "GEN_ACTIONS_ID", ""},
          Case{"XML", "XMLS", "XML_UUID", "", "DXML"},
          Case{"VEN", "VENDAS", "VEN_CODIGO", "GEN_VENDAS_ID", "DVEN"}}) {
        SCOPED_TRACE(c.name);
        const auto &infos = dm->DataSets();
        auto it = std::find_if(infos.begin(), infos.end(),
                               [&](const TDMDataSetInfo &i) { return i.Name == QLatin1String(c.name); });
        ASSERT_NE(it, infos.end());
        EXPECT_EQ(it->TableName, QLatin1String(c.table));
        EXPECT_EQ(it->KeyField, QLatin1String(c.key));
        EXPECT_EQ(it->Generator, QLatin1String(c.generator));
        EXPECT_EQ(it->DataSource, QLatin1String(c.source));
        if (*c.source) {
            EXPECT_EQ(dm->DataSource(QLatin1String(c.source)), it->DataSet);
        }
    }
    // No forced refresh where the module reads nothing back.
    EXPECT_FALSE(dm->COU.ForcedRefresh());
    EXPECT_FALSE(dm->NCO.ForcedRefresh());
    EXPECT_TRUE(dm->VEN.ForcedRefresh());
    // Calculated fields with their kinds; money is exact.
    for (TDMDataSet *ds : {&dm->CAI, &dm->MAT, &dm->COM})
        ds->Open();
    EXPECT_EQ(dm->CAI.FieldByName(QStringLiteral("CSALDO")).DataType(), vxdb::FieldType::BCD);
    EXPECT_TRUE(dm->CAI.FieldByName(QStringLiteral("CSALDO")).Currency());
    EXPECT_EQ(dm->MAT.FieldByName(QStringLiteral("CQTDEEXT")).DataType(), vxdb::FieldType::String);
    EXPECT_EQ(dm->COM.FieldByName(QStringLiteral("CMINUTOS")).DataType(), vxdb::FieldType::Integer);
    EXPECT_EQ(dm->CAI.FieldByName(QStringLiteral("DIASATRASO")).DataType(), vxdb::FieldType::Float);
}

// Every dataset opens; a new row posted through the database manager gets its
// key (generator or trigger), and with forced refresh shows the same joined
// columns a fresh reading of the select shows.
TEST_F(StoreTest, EveryDataSetOpensAndPostsARowWithItsKey)
{
    // A posted purchase asks for its printout, which this program does not
    // register: the placeholder says so and is answered here.
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Impressão"), ui::mrOk);
    const QMap<QString, QStringList> columns = tableColumns();
    for (const TDMDataSetInfo &info : dm->DataSets()) {
        SCOPED_TRACE(info.Name.toStdString());
        TDMDataSet &ds = *info.DataSet;
        try {
            ds.Open();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "open: " << e.what();
            continue;
        }
        ds.Append();
        const QStringList own = columns.value(info.TableName);
        for (const QString &c : own) {
            if (c == info.KeyField)
                continue;
            if (linkValues().contains(c))
                ds.FieldByName(c).setValue(linkValues().value(c));
        }
        if (info.Generator.isEmpty() && !ds.KeyFromTrigger())
            ds.FieldByName(info.KeyField).setAsInteger(999); // ENT: the sold item it delivers
        try {
            VXDBManager()->PostDataSet(&ds);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "post: " << e.what();
            if (isWriting(ds))
                ds.Cancel();
            continue;
        }
        const vxdb::Field &key = ds.FieldByName(info.KeyField);
        ASSERT_FALSE(key.IsNull());
        if (ds.KeyFromTrigger()) {
            EXPECT_EQ(key.AsString().size(), 36);
        }
        const QVariant keyValue = key.Value();
        if (!info.Generator.isEmpty()) {
            EXPECT_EQ(key.AsInteger(), VXDBManager()->GenID(info.Generator, 0));
        }
        if (!ds.ForcedRefresh())
            continue;
        QMap<QString, QString> shown;
        for (const QString &f : ds.FieldNames())
            if (!own.contains(f) && !ds.FieldByName(f).Calculated())
                shown[f] =
                    ds.FieldByName(f).IsNull() ? QStringLiteral("<null>") : ds.FieldByName(f).AsString();
        ds.Close();
        ds.Open();
        ASSERT_TRUE(ds.Locate(info.KeyField, keyValue)) << "the select does not list the new row";
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            const vxdb::Field &f = ds.FieldByName(it.key());
            EXPECT_EQ(it.value(), f.IsNull() ? QStringLiteral("<null>") : f.AsString())
                << it.key().toStdString();
        }
    }
}

TEST_F(StoreTest, ANewSaleDrawsItsKeyAtThePostAndShowsItsCustomer)
{
    dm->VEN.Open();
    dm->VEN.Append();
    dm->VEN.FieldByName(QStringLiteral("CON_CODIGO")).setAsInteger(2);
    dm->VEN.FieldByName(QStringLiteral("FUN_CODIGO")).setAsInteger(1);
    dm->VEN.FieldByName(QStringLiteral("VEN_DATA")).setAsDate(QDate::currentDate());
    EXPECT_TRUE(dm->VEN.FieldByName(QStringLiteral("VEN_CODIGO")).IsNull()); // not drawn on insert
    VXDBManager()->PostDataSet(&dm->VEN);
    const int code = dm->VEN.FieldByName(QStringLiteral("VEN_CODIGO")).AsInteger();
    EXPECT_EQ(code, VXDBManager()->GenID(QStringLiteral("GEN_VENDAS_ID"), 0));
    EXPECT_EQ(dm->VEN.FieldByName(QStringLiteral("CON_NOME")).AsString(), QStringLiteral("MARIA CLIENTE"));
    EXPECT_EQ(dm->VEN.FieldByName(QStringLiteral("FUN_NOME")).AsString(), QStringLiteral("CAIXA"));
    // Committed: another connection sees it.
    EXPECT_EQ(value(QStringLiteral("SELECT CON_CODIGO FROM VENDAS WHERE VEN_CODIGO = %1").arg(code)),
              QStringLiteral("2"));
}

// A dataset opened on one record re-reads another it posted (a new rental
// posted while the list shows an older one) by its key alone.
TEST_F(StoreTest, ARowPostedIntoADataSetOpenedWithAConditionIsReadAgainByItsKey)
{
    exec(QStringLiteral(
        "INSERT INTO LOCACAO (LOC_CODIGO, CON_CODIGO, FUN_CODIGO, LOC_VALOR) VALUES (123, 2, 1, 0)"));
    dm->DataCase.OpenDataSetSQL(QStringLiteral("LOC"), QStringLiteral("WHERE LOC_CODIGO = 123"), 0);
    dm->Concluindo = true; // the rental's completion is not what is looked at here
    dm->LOC.Append();
    dm->LOC.FieldByName(QStringLiteral("CON_CODIGO")).setAsInteger(2);
    dm->LOC.FieldByName(QStringLiteral("FUN_CODIGO")).setAsInteger(1);
    VXDBManager()->PostDataSet(&dm->LOC);
    dm->Concluindo = false;
    const int code = dm->LOC.FieldByName(QStringLiteral("LOC_CODIGO")).AsInteger();
    exec(QStringLiteral("UPDATE LOCACAO SET LOC_VALOR = 77 WHERE LOC_CODIGO = %1").arg(code));
    dm->LOC.Refresh();
    EXPECT_EQ(dm->LOC.FieldByName(QStringLiteral("LOC_VALOR")).AsFloat(), 77);
    EXPECT_EQ(dm->LOC.FieldByName(QStringLiteral("CON_NOME")).AsString(), QStringLiteral("MARIA CLIENTE"));
}

TEST_F(StoreTest, InnerJoinsHideOrphansAndLeftJoinsKeepThem)
{
    exec(QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, FUN_CODIGO, VEN_PAGO) "
                        "VALUES (50, CURRENT_DATE, 99, 1, 1)"));
    exec(QStringLiteral(
        "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_HISTORICO) VALUES (60, CURRENT_DATE, 'AVULSO')"));
    dm->VEN.Open();
    EXPECT_FALSE(dm->VEN.Locate(QStringLiteral("VEN_CODIGO"), 50));
    EXPECT_TRUE(dm->VEN.Locate(QStringLiteral("VEN_CODIGO"), 1));
    dm->CAI.Open();
    ASSERT_TRUE(dm->CAI.Locate(QStringLiteral("CAI_CODIGO"), 60));
    EXPECT_TRUE(dm->CAI.FieldByName(QStringLiteral("CON_NOME")).IsNull());
}

// The natural joins and USING joins join on every shared column: each still
// lists the store's row.
TEST_F(StoreTest, NaturalAndUsingJoinsListTheirRows)
{
    struct Case
    {
        TDMDataSet TDM::*ds;
        const char *key;
        int code;
        const char *column, *shown;
    };
    for (const Case &c : {Case{&TDM::COM, "COM_CODIGO", 1, "CON_NOME", "MARIA CLIENTE"},
                          Case{&TDM::EST, "EST_CODIGO", 1, "PRO_NOME", "MOUSE"},
                          Case{&TDM::VAL, "VAL_CODIGO", 1, "FUN_NOME", "CAIXA"},
                          Case{&TDM::CAF, "CAF_CODIGO", 1, "FUN_NOME", "CAIXA"},
                          Case{&TDM::PON, "PON_CODIGO", 1, "PRO_NOME", "PENDRIVE"}}) {
        TDMDataSet &ds = dm.get()->*c.ds;
        SCOPED_TRACE(ds.Name().toStdString());
        ds.Open();
        ASSERT_TRUE(ds.Locate(QLatin1String(c.key), c.code));
        EXPECT_EQ(ds.FieldByName(QLatin1String(c.column)).AsString(), QLatin1String(c.shown));
    }
    EXPECT_EQ(dm->VAL.FieldByName(QStringLiteral("PRO_NOME")).AsString(), QStringLiteral("MOUSE"));
    EXPECT_EQ(dm->COM.FieldByName(QStringLiteral("FUN_NOME")).AsString(), QStringLiteral("CAIXA"));
}

TEST_F(StoreTest, TheWriteTextsNameTheTableColumnsOnlyAndFollowTheSchema)
{
    // The schema as the start-up left it, upgraded before the first opening.
    exec(QStringLiteral("ALTER TABLE VENDAS ADD VEN_NOVACOLUNA VARCHAR(10)"));
    dm->VEN.Open();
    const QString insert = dm->VEN.InsertSQL();
    EXPECT_TRUE(insert.startsWith(QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA,")))
        << insert.toStdString();
    EXPECT_TRUE(insert.contains(QStringLiteral(":VEN_NOVACOLUNA")));
    EXPECT_FALSE(insert.contains(QStringLiteral("CON_NOME")));
    EXPECT_FALSE(insert.contains(QStringLiteral("RETURNING")));
    EXPECT_FALSE(dm->VEN.ModifySQL().contains(QStringLiteral("FUN_NOME")));
    EXPECT_TRUE(dm->VEN.ModifySQL().endsWith(QStringLiteral("WHERE VEN_CODIGO = :OLD_VEN_CODIGO")));
    EXPECT_EQ(dm->VEN.DeleteSQL(), QStringLiteral("DELETE FROM VENDAS WHERE VEN_CODIGO = :OLD_VEN_CODIGO"));
    EXPECT_TRUE(dm->VEN.RefreshSQL().endsWith(
        QStringLiteral(" WHERE C.CON_CODIGO IS NOT NULL AND F.FUN_CODIGO IS NOT NULL AND V.VEN_CODIGO = :VEN_CODIGO")))
        << dm->VEN.RefreshSQL().toStdString();
    // An ORDER BY has no place in the one-row reading.
    EXPECT_EQ(dm->TAE.RefreshSQL(),
              QStringLiteral("SELECT * FROM TAXAENTREGA WHERE TAXAENTREGA.TAE_CODIGO = :TAE_CODIGO"));
    EXPECT_TRUE(dm->XML.InsertSQL().endsWith(QStringLiteral(") RETURNING XML_UUID")));
    dm->VEN.Append();
    dm->VEN.FieldByName(QStringLiteral("CON_CODIGO")).setAsInteger(2);
    dm->VEN.FieldByName(QStringLiteral("FUN_CODIGO")).setAsInteger(1);
    dm->VEN.FieldByName(QStringLiteral("VEN_NOVACOLUNA")).setAsString(QStringLiteral("NOVO"));
    VXDBManager()->PostDataSet(&dm->VEN);
    EXPECT_EQ(value(QStringLiteral("SELECT VEN_NOVACOLUNA FROM VENDAS WHERE VEN_CODIGO = %1")
                        .arg(dm->VEN.FieldByName(QStringLiteral("VEN_CODIGO")).AsInteger())),
              QStringLiteral("NOVO"));

    // An upgrade after the texts were read: reading them again takes it in.
    exec(QStringLiteral("ALTER TABLE CONTATOS ADD CON_NOVACOLUNA VARCHAR(10)"));
    EXPECT_FALSE(dm->CON.InsertSQL().contains(QStringLiteral("CON_NOVACOLUNA")));
    dm->LoadWriteTexts();
    EXPECT_TRUE(dm->CON.InsertSQL().contains(QStringLiteral(":CON_NOVACOLUNA")));
}

// The device's return code repeats from one receipt to the next; the rows are
// told apart by their own key.
TEST_F(StoreTest, SatReturnsAreReadAndWrittenByTheirOwnKey)
{
    dm->SAR.Open();
    for (const char *message : {"PRIMEIRO", "SEGUNDO"}) {
        dm->SAR.Append();
        dm->SAR.FieldByName(QStringLiteral("SAR_COD")).setAsString(QStringLiteral("06000"));
        dm->SAR.FieldByName(QStringLiteral("SAR_MENSAGEM")).setAsString(QLatin1String(message));
        VXDBManager()->PostDataSet(&dm->SAR);
    }
    EXPECT_TRUE(dm->SAR.RefreshSQL().endsWith(QStringLiteral("SATRETORNO.SAR_CODIGO = :SAR_CODIGO")));
    const int second = dm->SAR.FieldByName(QStringLiteral("SAR_CODIGO")).AsInteger();
    dm->SAR.Refresh();
    EXPECT_EQ(dm->SAR.FieldByName(QStringLiteral("SAR_MENSAGEM")).AsString(), QStringLiteral("SEGUNDO"));
    dm->SAR.Edit();
    dm->SAR.FieldByName(QStringLiteral("SAR_MENSAGEM")).setAsString(QStringLiteral("ALTERADO"));
    VXDBManager()->PostDataSet(&dm->SAR);
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(SAR_MENSAGEM, ',') FROM (SELECT SAR_MENSAGEM FROM SATRETORNO "
                                   "ORDER BY SAR_CODIGO)")),
              QStringLiteral("PRIMEIRO,ALTERADO"));
    VXDBManager()->DeleteRecord(&dm->SAR);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM SATRETORNO")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM SATRETORNO WHERE SAR_CODIGO = %1").arg(second)),
              QStringLiteral("0"));
}

// A rule that posts several rows runs them in one unit: a failure in the
// third leaves the database as it was, and nothing is committed before the
// outermost unit decides.
TEST_F(StoreTest, ARowLeavingARequiredLinkEmptyIsRefusedAndNothingIsWritten)
{
    struct Case
    {
        TDMDataSet *ds;
        const char *table, *empty;
    };
    for (const Case &c : {Case{&dm->MAT, "MATERIAPRIMA", "MAT_PRODUTO"}, Case{&dm->NTI, "NOTASITENS", "NTF_CODIGO"}}) {
        SCOPED_TRACE(c.empty);
        const QString count = QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(c.table);
        const QString before = value(count);
        c.ds->Open();
        c.ds->Append();
        c.ds->FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(12);
        try {
            VXDBManager()->PostDataSet(c.ds);
            ADD_FAILURE() << "posted";
        } catch (const vxdb::EDatabaseError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("Campo '%1' deve ter um valor").arg(QLatin1String(c.empty)));
        }
        if (isWriting(*c.ds))
            c.ds->Cancel();
        EXPECT_EQ(value(count), before);
    }
}

TEST_F(StoreTest, PostsInOneUnitOfWorkAreSavedAllOrNone)
{
    const QString contacts = value(QStringLiteral("SELECT COUNT(*) FROM CONTATOS"));
    const QString products = value(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS"));
    dm->CON.Open();
    dm->PRO.Open();
    dm->MAT.Open();
    {
        vxdb::UnitOfWork work(dm->DBTrans);
        dm->CON.Append();
        dm->CON.FieldByName(QStringLiteral("CON_NOME")).setAsString(QStringLiteral("NOVO CLIENTE"));
        VXDBManager()->PostDataSet(&dm->CON);
        // The manager's commit joined the unit: nobody else sees the row yet.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CONTATOS")), contacts);
        dm->PRO.Append();
        dm->PRO.FieldByName(QStringLiteral("PRO_NOME")).setAsString(QStringLiteral("NOVO PRODUTO"));
        VXDBManager()->PostDataSet(&dm->PRO);
        dm->MAT.Append(); // a recipe line without its raw material is refused
        dm->MAT.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(12);
        EXPECT_THROW(VXDBManager()->PostDataSet(&dm->MAT), vxdb::EDatabaseError);
        dm->MAT.Cancel();
        // The unit ends without a commit.
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CONTATOS")), contacts);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")), products);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CONTATOS WHERE CON_NOME = 'NOVO CLIENTE'")),
              QStringLiteral("0"));

    // The same three posts when the outer unit commits: all of them stay.
    {
        vxdb::UnitOfWork work(dm->DBTrans);
        dm->CON.Append();
        dm->CON.FieldByName(QStringLiteral("CON_NOME")).setAsString(QStringLiteral("OUTRO CLIENTE"));
        VXDBManager()->PostDataSet(&dm->CON);
        VXDBManager()->ExecuteScript(
            QStringLiteral("UPDATE PRODUTOS SET PRO_NOME = 'MOUSE USB' WHERE PRO_CODIGO = 10^"), false);
        work.CommitRetaining();
    }
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CONTATOS WHERE CON_NOME = 'OUTRO CLIENTE'")),
              QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_NOME FROM PRODUTOS WHERE PRO_CODIGO = 10")),
              QStringLiteral("MOUSE USB"));
}

TEST_F(StoreTest, APostErrorReachesItsHandlerAndGoesOn)
{
    QString seen;
    dm->PROPostError = [&](vxdb::DataSet &ds, const std::exception &e) {
        seen = ds.Name() + QStringLiteral(": ") + QString::fromUtf8(e.what());
    };
    dm->PRO.Open();
    dm->PRO.Append();
    dm->PRO.FieldByName(QStringLiteral("PRO_UNIDADE")).setAsString(QStringLiteral("UNIDADES")); // 5 at most
    EXPECT_THROW(VXDBManager()->PostDataSet(&dm->PRO), vxdb::EDatabaseError);
    EXPECT_TRUE(seen.startsWith(QStringLiteral("PRO: "))) << seen.toStdString();
    dm->PRO.Cancel();
}
