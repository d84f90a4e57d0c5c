// The data-case catalogue read from XML, the field-override file, the
// catalogue lookups with their silent abort, and the events around the
// screens' operations.
#include "settings_fixture.h"
#include "testutil.h"

#include "platform/db/vxdb.h"
#include "vx_datacase.h"

#include <QFile>

namespace {

// Fixture for a catalogue loaded from a fixture file into dc, with the data source names in it
// resolved to three in-memory datasets. Tests look up cases and fields in dc, lay an override file
// over them, or raise the events around an operation. Failed lookups are read from dialogs, the
// message list of the base fixture. The catalogue is loaded anew for each test, so a test may
// change the metrics freely.
class DataCaseTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // Turns a data source name from the XML into a dataset. A null answer means the name is
        // unknown, which the loader reports as a fault. The names are compared exactly.
        bindings.dataSet = [this](const QString &name) -> vxdb::DataSet * {
            if (name == QLatin1String("DSCLI"))
                return &cli;
            if (name == QLatin1String("DSPRO"))
                return &pro;
            if (name == QLatin1String("DST"))
                return &t;
            return nullptr;
        };
        // The bindings must be set before this, since data sources are resolved while the
        // catalogue is being read.
        dc.LoadCatalogue(testutil::fixture(QStringLiteral("datacase/catalogue.xml")), bindings);
    }

    // Writes the override file under the name and in the folder where LoadFieldOverrides looks for
    // it. Calling it again gives the next load a new text.
    void writeOverrides(const QString &xml) { writeBytes(QStringLiteral("datacase.xml"), xml.toUtf8()); }

    // Loads the text into a catalogue of its own, so dc stays as it was, and returns the message
    // of the fault. Empty means that nothing was raised. Errors outside rtl::Exception are not
    // caught and fail the test.
    QString catalogueError(const QString &xml)
    {
        TFormMetrics c;
        try {
            vxmetricxml::loadCatalogue(c, xml.toUtf8(), bindings, QStringLiteral("teste.xml"));
        } catch (const rtl::Exception &e) {
            return e.message();
        }
        return QString();
    }

    // The datasets come before dc, so they are destroyed after it, and the metrics in dc never
    // hold the address of a dataset already gone.
    vxdb::MemDataSet cli, pro, t;
    vxmetricxml::Bindings bindings;
    TVXDataCase dc;
};

} // namespace

TEST_F(DataCaseTest, CatalogueReadsEveryKindOfProperty)
{
    // The counts are checked with ASSERT before anything is indexed, so a shorter catalogue ends
    // the test here instead of reading past the end of a list.
    ASSERT_EQ(dc.FormMetrics.Count(), 3);
    TFormMetric *c = dc.GetFormMetric(QStringLiteral("CLI"));
    EXPECT_EQ(c->ID(), QStringLiteral("CLI")); // stored upper-cased
    EXPECT_EQ(c->GetDisplayName(), QStringLiteral("CLI - Clientes"));
    EXPECT_EQ(c->GetGridName(), QStringLiteral("GRID0000_Clientes"));
    EXPECT_EQ(c->DataSource, &cli);
    EXPECT_TRUE(c->IncludeWhere);
    EXPECT_TRUE(c->EnabledButtons.has(ebExcluir));
    EXPECT_FALSE(c->EnabledButtons.has(ebAcao));
    EXPECT_EQ(c->UserModId, QStringLiteral("CLIENTES"));
    ASSERT_EQ(c->FieldMetrics.Count(), 8);

    const TFieldMetric *code = c->FieldMetrics[0];
    EXPECT_EQ(code->ID(), QStringLiteral("CLI_CODIGO")); // no stored ID: the field's name
    EXPECT_EQ(code->DataControl(), fcInteger);
    EXPECT_EQ(code->DataAlignment, taRightJustify);
    EXPECT_EQ(code->DataWidth, 60);
    EXPECT_EQ(code->DataVisible, (TDataVisible{dtGrid, dtSearch}));
    EXPECT_EQ(code->DataSource, &cli); // taken from its case
    // Each field metric knows the case it belongs to. Its data source was not given in its own
    // entry but passed on from that case.
    EXPECT_EQ(code->OwnerFormMetric, c);
    EXPECT_EQ(c->FieldMetrics[0]->DataDisplay, QStringLiteral("Código"));

    const TFieldMetric *name = c->FieldMetrics[1];
    EXPECT_TRUE(name->DataRequired);
    EXPECT_EQ(name->DataCharCase, ecUpperCase);
    EXPECT_EQ(name->DataControl(), fcEdit); // the default kind

    // A line has no dataset field behind it, so it needs a stored ID, which also serves as its
    // display name.
    const TFieldMetric *line = c->FieldMetrics[3];
    EXPECT_EQ(line->ID(), QStringLiteral("L1"));
    EXPECT_EQ(line->GetDisplayName(), QStringLiteral("L1"));
    EXPECT_EQ(line->DataControl(), fcLine);

    EXPECT_EQ(c->FieldMetrics[4]->DataAgreg, daSoma);
    // Items and values are parallel lists, matched by position: the user picks OURO and O is
    // stored, PRATA goes with P.
    EXPECT_EQ(c->FieldMetrics[7]->ListItems(),
              (QStringList{QStringLiteral("OURO"), QStringLiteral("PRATA")}));
    EXPECT_EQ(c->FieldMetrics[7]->ListValues(), (QStringList{QStringLiteral("O"), QStringLiteral("P")}));

    ASSERT_EQ(c->AlertMetrics.Count(), 1);
    EXPECT_EQ(c->AlertMetrics[0]->AlertCondition, QStringLiteral("WHERE CLI_ATIVO = 'N'"));
    EXPECT_EQ(c->ChartMetrics[0]->ChartFieldValue, QStringLiteral("CLI_VALOR"));
    ASSERT_EQ(c->ReportMetrics.Count(), 2);
    EXPECT_TRUE(c->ReportMetrics[0]->ReportAuto);
    // Without a name of its own, a metric is shown by its kind and its place in the list, here the
    // second report with index 1.
    EXPECT_EQ(c->ReportMetrics[1]->GetDisplayName(), QStringLiteral("ReportMetric 1"));
    EXPECT_EQ(c->DeleteMetrics[0]->GetDisplayName(), QStringLiteral("PRO_CODIGO"));
    EXPECT_EQ(c->DeleteMetrics[0]->MessageError,
              QStringLiteral("Não é possível remover um cliente com produtos!"));

    EXPECT_EQ(dc.GetFormMetric(QStringLiteral("PRO"))->DataSource, &pro);
    EXPECT_EQ(dc.GetFormIDByIndex(2), QStringLiteral("T"));

    // Display names also work for a metric that is in no list, where the index counts as 0. A case
    // without an ID falls back to its form name.
    TFieldMetric bare;
    EXPECT_EQ(bare.GetDisplayName(), QStringLiteral("FieldMetric 0"));
    TFormMetric bareForm;
    bareForm.FormName = QStringLiteral("Vendas");
    EXPECT_EQ(bareForm.GetDisplayName(), QStringLiteral("Vendas"));
}

// Each row is a small catalogue with one fault and a part of the message expected for it. Users
// edit such files by hand or by tool, so the message has to say which property or which line is
// meant.
TEST_F(DataCaseTest, CatalogueFaultsAreReportedWithTheirLine)
{
    struct Case
    {
        const char *name;
        const char *xml;
        const char *expected; // part of the message
    };
    // Where a row contains a line break, it stands directly before the faulty element, so the
    // expected line is 2. The document type is refused as such, before its entity could be put to
    // use.
    const Case cases[] = {
        {"unknown property", "<DATACASE><FormMetric><ID>A</ID><Nome>x</Nome></FormMetric></DATACASE>",
         "propriedade desconhecida \"Nome\""},
        {"kind by a wrong name",
         "<DATACASE><FormMetric><ID>A</ID><FieldMetrics><FieldMetric>\n<DataControl>fcTexto</DataControl>"
         "</FieldMetric></FieldMetrics></FormMetric></DATACASE>",
         "linha 2: DataControl: 'fcTexto' is not a valid DataControl value"},
        {"unknown data source",
         "<DATACASE><FormMetric><ID>A</ID><DataSource>DSX</DataSource></FormMetric></DATACASE>",
         "DataSource \"DSX\" não foi localizado"},
        {"wrong root", "<FORMULARIO/>", "o elemento raiz deve ser <DATACASE>"},
        {"not well-formed", "<DATACASE><FormMetric></DATACASE>", "XML inválido"},
        {"document type with an entity",
         "<!DOCTYPE DATACASE [<!ENTITY x "
         "\"yyyy\">]><DATACASE><FormMetric><FormName>&x;</FormName></FormMetric>"
         "</DATACASE>",
         "declaração de tipo de documento não é aceita"},
        {"wrong item", "<DATACASE><FormMetric><FieldMetrics><Field/></FieldMetrics></FormMetric></DATACASE>",
         "esperado <FieldMetric>"},
        // Text that is not XML is the fault reported, wherever it stands.
        {"not well-formed after a format fault",
         "<DATACASE><FormMetric><Nome>x</Nome></FormMetric><FormMetric></DATACASE>", "XML inválido"},
        {"property holding elements",
         "<DATACASE><FormMetric><FieldMetrics><FieldMetric>\n<DataWidth><x/></DataWidth></FieldMetric>"
         "</FieldMetrics></FormMetric></DATACASE>",
         "linha 2: a propriedade \"DataWidth\" não pode conter elementos"},
    };
    // A text that loads without a fault gives an empty message, which contains none of the
    // expected parts, so a fault that goes unnoticed fails as well.
    for (const Case &c : cases)
        EXPECT_TRUE(catalogueError(QString::fromUtf8(c.xml)).contains(QString::fromUtf8(c.expected)))
            << c.name << ": " << catalogueError(QString::fromUtf8(c.xml)).toStdString();
}

TEST_F(DataCaseTest, DeepNestingIsRefusedWithTheReadersError)
{
    // A damaged or hostile file nested 40,000 deep (about 280 KB): a clear
    // error for the catalogue and for the override file, not a crash.
    auto nested = [](const char *root, int depth) {
        QByteArray xml = QByteArray("<") + root + ">";
        for (int i = 0; i < depth; ++i)
            xml += "<FormMetric>";
        for (int i = 0; i < depth; ++i)
            xml += "</FormMetric>";
        return xml + "</" + root + ">";
    };
    // The reader stops at 64 levels and says so. Reading nested elements by recursion would
    // otherwise use up the stack with a file like this.
    EXPECT_TRUE(catalogueError(QString::fromUtf8(nested("DATACASE", 40000)))
                    .contains(QStringLiteral("elementos aninhados em mais de 64 níveis")));
    TFormMetric *c = dc.GetFormMetric(QStringLiteral("CLI"));
    writeOverrides(QString::fromUtf8(nested("FORMULARIO", 40000)));
    // The override file goes through the same limit and raises the reader's own error type, not
    // the conversion error used for bad values.
    EXPECT_THROW(dc.LoadFieldOverrides(c), vxmetricxml::EMetricXml);
    // Within the limit the text reads as usual (here: no such property).
    EXPECT_TRUE(catalogueError(QString::fromUtf8(nested("DATACASE", 60)))
                    .contains(QStringLiteral("propriedade desconhecida \"FormMetric\"")));
}

// The Get lookups never return null. On a miss they show one error message and then raise EAbort,
// which ends the command without a second message, so callers may use the result unchecked.
TEST_F(DataCaseTest, LookupsFailWithTheErrorDialogAndTheSilentAbort)
{
    EXPECT_THROW(dc.GetFormMetric(QStringLiteral("cli")), rtl::EAbort); // lower case names no case
    EXPECT_THROW(dc.GetFieldMetric(QStringLiteral("CLI"), QStringLiteral("CLI_XX")), rtl::EAbort);
    EXPECT_THROW(dc.GetFieldMetric(QStringLiteral("CLI"), QStringLiteral("cli_nome")), rtl::EAbort);
    // Three misses, three messages, each a pair of title and text. The ASSERT protects the
    // indexing below.
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0],
              std::make_pair(QStringLiteral("Erro"), QStringLiteral("O FormID cli não foi localizado!")));
    EXPECT_EQ(dialogs[1].second, QStringLiteral("O FieldID CLI_XX não foi localizado!"));

    // A field metric without ID is found by its field name; one with an ID by it.
    EXPECT_EQ(dc.GetFieldMetric(QStringLiteral("CLI"), QStringLiteral("CLI_NOME"))->DataDisplay,
              QStringLiteral("Nome"));
    EXPECT_EQ(dc.IndexOfField(QStringLiteral("PRO"), QStringLiteral("PRO_NOME1")), 2);
    // The Find lookup differs in two ways: it ignores case, so pro_nome is found, and a miss
    // returns null for the caller to check instead of raising an error.
    EXPECT_EQ(dc.FindFieldMetric(QStringLiteral("PRO"), QStringLiteral("pro_nome")),
              dc.GetFormMetric(QStringLiteral("PRO"))->FieldMetrics[0]);
    EXPECT_EQ(dc.FindFieldMetric(QStringLiteral("PRO"), QStringLiteral("PRO_X")), nullptr);
}

TEST_F(DataCaseTest, CheckFormIDsReportsEmptyAndRepeatedIDs)
{
    struct Case
    {
        QStringList ids;
        QStringList messages;
    };
    // The marker %1 stands twice in the text and one arg call fills both, giving the index and the
    // form name of the later case. The earlier case is index 0 in each row that uses this text.
    // The lines are parted by a carriage return alone.
    const QString dup = QStringLiteral("Existem 2 FormMetrics com o mesmo ID: A!\rFormIndex: %1 / FormName: "
                                       "N%1\rFormIndex: 0 / FormName: N0");
    // Each repeated ID is reported against its first holder. With A, B, A, A the cases at 2 and 3
    // are both paired with 0, which makes two messages, each speaking of 2 cases. In the last row
    // the blank ID at index 1 ends the check, so the repeated B is not mentioned.
    const Case cases[] = {
        {{"A", "B"}, {}},
        {{"A", "a"}, {dup.arg(1)}}, // IDs are upper-cased
        {{"A", "B", "A", "A"}, {dup.arg(2), dup.arg(3)}},
        {{"A", " ", "B", "B"}, {QStringLiteral("O FormMetric 1 está sem ID!")}}, // the check stops there
    };
    for (const Case &c : cases) {
        TVXDataCase d;
        for (const QString &id : c.ids) {
            TFormMetric *m = d.FormMetrics.Add();
            m->setID(id);
            m->FormName = QStringLiteral("N%1").arg(m->Index());
        }
        // The message list belongs to the fixture and would still hold the messages of the row
        // before.
        dialogs.clear();
        d.CheckFormIDs();
        QStringList got;
        for (const auto &[title, message] : dialogs) {
            EXPECT_EQ(title, QStringLiteral("Erro"));
            got << message;
        }
        EXPECT_EQ(got, c.messages) << c.ids.join(QLatin1Char(',')).toStdString();
    }
}

// SendOperation is called twice for each operation, with false before the work and true after it,
// and has to pick the one handler that belongs to that pair. The log holds names and IDs in the
// order of arrival, so a wrong handler, a wrong order or a second call all show.
TEST_F(DataCaseTest, EachOperationRaisesItsBeforeAndAfterEvents)
{
    QStringList log;
    // Makes a handler that logs its event name and the case ID. The name is captured as a pointer,
    // which holds because the arguments are string literals.
    auto ev = [&log](const char *name) {
        return [&log, name](const QString &id) { log << QString::fromLatin1(name) + QLatin1Char(':') + id; };
    };
    dc.OnBeforeGridOpen = ev("BeforeGridOpen");
    dc.OnAfterGridOpen = ev("AfterGridOpen");
    dc.OnBeforeSearch = ev("BeforeSearch");
    dc.OnAfterSearch = ev("AfterSearch");
    dc.OnBeforeAdd = ev("BeforeAdd");
    dc.OnAfterAdd = ev("AfterAdd");
    dc.OnBeforeEdit = ev("BeforeEdit");
    dc.OnAfterEdit = ev("AfterEdit");
    dc.OnBeforeDelete = ev("BeforeDelete");
    dc.OnAfterDelete = ev("AfterDelete");
    dc.OnBeforeCadExec = ev("BeforeCadExec");
    dc.OnAfterCadExec = ev("AfterCadExec");
    dc.OnBeforeSave = ev("BeforeSave");
    dc.OnAfterSave = ev("AfterSave");
    dc.OnBeforeSub = ev("BeforeSub");
    dc.OnAfterSub = ev("AfterSub");
    dc.OnBeforeSaveSub = ev("BeforeSaveSub");
    dc.OnAfterSaveSub = ev("AfterSaveSub");
    QObject button;
    // Action events also receive the object that started them. A different sender is logged with a
    // question mark and so fails the comparison below.
    dc.OnBeforeAction = [&](QObject *s, const QString &id) {
        log << (s == &button ? "BeforeAction:" : "?") + id;
    };
    dc.OnAfterAction = [&](QObject *s, const QString &id) {
        log << (s == &button ? "AfterAction:" : "?") + id;
    };
    // Report events carry the index and the name of the report as well, which the table expects as
    // 2 and Limites.
    dc.OnBeforeReport = [&](const QString &id, int i, const QString &n) {
        log << QStringLiteral("BeforeReport:%1:%2:%3").arg(id).arg(i).arg(n);
    };
    dc.OnAfterReport = [&](const QString &id, int i, const QString &n) {
        log << QStringLiteral("AfterReport:%1:%2:%3").arg(id).arg(i).arg(n);
    };

    const struct
    {
        TDataCaseOperation op;
        const char *before;
        const char *after;
    } table[] = {
        {opGridOpen, "BeforeGridOpen:CLI", "AfterGridOpen:CLI"},
        {opSearch, "BeforeSearch:CLI", "AfterSearch:CLI"},
        {opAdd, "BeforeAdd:CLI", "AfterAdd:CLI"},
        {opEdit, "BeforeEdit:CLI", "AfterEdit:CLI"},
        {opDelete, "BeforeDelete:CLI", "AfterDelete:CLI"},
        {opAction, "BeforeAction:CLI", "AfterAction:CLI"},
        {opCadExec, "BeforeCadExec:CLI", "AfterCadExec:CLI"},
        {opSave, "BeforeSave:CLI", "AfterSave:CLI"},
        {opSub, "BeforeSub:CLI", "AfterSub:CLI"},
        {opSaveSub, "BeforeSaveSub:CLI", "AfterSaveSub:CLI"},
        {opReport, "BeforeReport:CLI:2:Limites", "AfterReport:CLI:2:Limites"},
    };
    // The same arguments go to each operation, including a report index and name that most of them
    // do not use. The entry between the two calls shows that one event came before the work and
    // the other after it.
    for (const auto &row : table) {
        log.clear();
        dc.SendOperation(&button, false, row.op, QStringLiteral("CLI"), 2, QStringLiteral("Limites"));
        log << QStringLiteral("work");
        dc.SendOperation(&button, true, row.op, QStringLiteral("CLI"), 2, QStringLiteral("Limites"));
        EXPECT_EQ(log, (QStringList{QString::fromLatin1(row.before), QStringLiteral("work"),
                                    QString::fromLatin1(row.after)}))
            << row.op;
    }

    // These operations have no event of their own. Both calls are made for each of the ten, and no
    // handler set above may answer, not even one for a related operation such as opSearch.
    log.clear();
    for (TDataCaseOperation op : {opReportMenu, opChart, opCancel, opCadShow, opSearchForm, opSearchRun,
                                  opSearchCancel, opHelpGrid, opHelpCad, opHelpSearch})
        for (bool after : {false, true})
            dc.SendOperation(nullptr, after, op, QStringLiteral("CLI"));
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char(',')).toStdString();

    // Unset events are skipped.
    TVXDataCase bare;
    EXPECT_NO_THROW(bare.SendOperation(nullptr, false, opAdd, QStringLiteral("CLI")));
}

// A before handler can veto a command by raising the silent abort. SendOperation must let the
// exception through, because that alone keeps the work and the after event from running.
TEST_F(DataCaseTest, SilentAbortInABeforeHandlerStopsTheCommand)
{
    QStringList log;
    dc.OnBeforeDelete = [&](const QString &) { rtl::Abort(); };
    dc.OnAfterDelete = [&](const QString &) { log << QStringLiteral("after"); };
    // A command as the windows run it: before event, work, after event.
    auto command = [&] {
        dc.SendOperation(nullptr, false, opDelete, QStringLiteral("CLI"));
        log << QStringLiteral("work");
        dc.SendOperation(nullptr, true, opDelete, QStringLiteral("CLI"));
    };
    try {
        command();
        // Reached only if the abort was swallowed on the way; without this line such a fault could
        // pass unseen.
        FAIL() << "the abort did not reach the command";
    } catch (const rtl::EAbort &) {
    }
    // An empty log covers both halves: the work was not done and the after event was not sent.
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(dialogs.empty()); // no message of its own

    // The silent abort is its own type, apart from the errors a user reads.
    try {
        // Handlers are tried in order, so if the abort were a kind of EConvertError it would land
        // in the first one and fail. Code that catches conversion errors must not swallow an abort
        // by accident.
        rtl::Abort();
    } catch (const rtl::EConvertError &) {
        FAIL();
    } catch (const rtl::EAbort &) {
    }
}

TEST_F(DataCaseTest, FieldAndButtonEventsCarryTheirArguments)
{
    QStringList got;
    // The arguments are joined with a bar so that an empty one still keeps its place: the call
    // below logs CLI|CLI_NOME||CLI_NOME|, with the third and the fifth empty.
    dc.OnFieldChange = [&](const QString &f, const QString &o, const QString &n, const QString &on,
                           const QString &nn) {
        got << QStringList{f, o, n, on, nn}.join(QLatin1Char('|'));
    };
    dc.OnButtonCad = [&](const QString &f, const QString &id, const QString &name) {
        got << QStringList{f, id, name}.join(QLatin1Char('|'));
    };
    dc.SendFieldChange(QStringLiteral("CLI"), QStringLiteral("CLI_NOME"), QString(),
                       QStringLiteral("CLI_NOME"), QString());
    dc.SendButtonCad(QStringLiteral("PRO"), QStringLiteral("PRO_NOME1"), QStringLiteral("PRO_NOME"));
    EXPECT_EQ(got, (QStringList{QStringLiteral("CLI|CLI_NOME||CLI_NOME|"),
                                QStringLiteral("PRO|PRO_NOME1|PRO_NOME")}));
}

// One file holds rows that apply and rows that must be passed over. A row applies when its FORMID
// and ID match the loaded case exactly. The name of the row element does not matter, as the X row
// shows, and an unknown property such as ID2 is ignored, whereas the catalogue reader refuses one.
TEST_F(DataCaseTest, OverridesChangeFieldMetricsInMemoryOnly)
{
    const QString xml =
        QChar(0xFEFF) +
        QStringLiteral( // with a byte-order mark
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<FORMULARIO>\n"
            " <ROW><FORMID>CLI</FORMID><ID>CLI_NOME</ID><DataDisplay>Razão social</DataDisplay>"
            "<DataWidth>320</DataWidth><DataVisible.dtGrid>False</DataVisible.dtGrid></ROW>\n"
            " <ROW><FORMID>cli</FORMID><ID>CLI_NOME</ID><DataWidth>999</DataWidth></ROW>\n"
            " <X><FORMID>CLI</FORMID><ID>CLI_VALOR</ID><DataDisplay></DataDisplay><DataControl>3</"
            "DataControl>"
            "<DataVisible.dtCad>False</DataVisible.dtCad><DataVisible.dtNoGrid>True</DataVisible.dtNoGrid>"
            "<ListItems>A\nB\n</ListItems><DataReadOnly>True</DataReadOnly><ID2>x</ID2></X>\n"
            " <ROW><FORMID>CLI</FORMID><ID>NADA</ID><DataWidth>1</DataWidth></ROW>\n"
            " <ROW><FORMID>CLI</FORMID><DataWidth>2</DataWidth></ROW>\n"
            " <ROW><FORMID>PRO</FORMID><ID>PRO_NOME</ID><DataDisplay>Outro caso</DataDisplay></ROW>\n"
            " <ROW><FORMID>CLI</FORMID><ID>CLI_NOME</ID><DataHint>Último vence</DataHint></ROW>\n"
            "</FORMULARIO>\n");
    writeOverrides(xml);
    // The bytes are kept before loading, so the comparison at the end can show that applying the
    // overrides did not write the file.
    const QByteArray before = testutil::readFile(path(QStringLiteral("datacase.xml")));

    TFormMetric *c = dc.GetFormMetric(QStringLiteral("CLI"));
    dc.LoadFieldOverrides(c);
    const TFieldMetric *name = c->FieldMetrics[1];
    EXPECT_EQ(name->DataDisplay, QStringLiteral("Razão social"));
    EXPECT_EQ(name->DataWidth, 320);            // the lower-case FORMID row never applies
    EXPECT_TRUE(name->DataVisible.has(dtGrid)); // the file can add visibility, never remove it
    // Several rows may name the same field. The last one sets only the hint, and the label and
    // width from the first remain.
    EXPECT_EQ(name->DataHint, QStringLiteral("Último vence"));

    const TFieldMetric *value = c->FieldMetrics[4];
    EXPECT_EQ(value->DataDisplay, QStringLiteral("Limite")); // an empty element keeps the value
    // The override file gives the kind as a number, here 3, where the catalogue uses the name.
    EXPECT_EQ(value->DataControl(), fcNumeric);
    // False for dtCad changes nothing, while True for dtNoGrid adds that place.
    EXPECT_TRUE(value->DataVisible.has(dtCad));
    EXPECT_TRUE(value->DataVisible.has(dtNoGrid));
    EXPECT_TRUE(value->DataReadOnly);
    // The line break after the last item does not produce a third, empty one.
    EXPECT_EQ(value->ListItems(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // Rows with an unknown ID or none are skipped without an error, so their widths of 1 and 2
    // land on no field. The row for PRO is not applied either, because only the case passed in is
    // changed.
    EXPECT_EQ(c->FieldMetrics[0]->DataWidth, 60);
    EXPECT_EQ(dc.GetFormMetric(QStringLiteral("PRO"))->FieldMetrics[0]->DataDisplay, QString());

    // In memory only: the file is untouched and a fresh catalogue has the old values.
    EXPECT_EQ(testutil::readFile(path(QStringLiteral("datacase.xml"))), before);
    // A second catalogue built from the same file shows that the overrides are held by dc alone
    // and not in anything the two share.
    TVXDataCase fresh;
    fresh.LoadCatalogue(testutil::fixture(QStringLiteral("datacase/catalogue.xml")), bindings);
    EXPECT_EQ(fresh.GetFieldMetric(QStringLiteral("CLI"), QStringLiteral("CLI_NOME"))->DataDisplay,
              QStringLiteral("Nome"));
    EXPECT_EQ(fresh.GetFieldMetric(QStringLiteral("CLI"), QStringLiteral("CLI_NOME"))->DataWidth, 250);
}

// Goes from harmless to faulty files: none at all, one with another root, one with a bad value,
// and one that is not acceptable XML. The cases run on the same metrics, so each check builds on
// the state the earlier ones left.
TEST_F(DataCaseTest, OverrideFilesThatChangeNothingOrFail)
{
    TFormMetric *c = dc.GetFormMetric(QStringLiteral("CLI"));
    dc.LoadFieldOverrides(c); // no file: nothing happens
    EXPECT_EQ(c->FieldMetrics[1]->DataWidth, 250);

    // A different root means the file is not an override file. It is ignored quietly, although the
    // row inside would match, whereas the catalogue reader treats a wrong root as an error.
    writeOverrides(
        QStringLiteral("<OUTRO><ROW><FORMID>CLI</FORMID><ID>CLI_NOME</ID><DataWidth>5</DataWidth></ROW>"
                       "</OUTRO>"));
    dc.LoadFieldOverrides(c);
    EXPECT_EQ(c->FieldMetrics[1]->DataWidth, 250);

    // A faulty value raises; the rows before it stay applied.
    writeOverrides(
        QStringLiteral("<formulario><ROW><FORMID>CLI</FORMID><ID>CLI_NOME</ID><DataWidth>5</DataWidth>"
                       "</ROW><ROW><FORMID>CLI</FORMID><ID>CLI_CODIGO</ID><DataWidth>larga</DataWidth>"
                       "</ROW></formulario>"));
    EXPECT_THROW(dc.LoadFieldOverrides(c), rtl::EConvertError);
    EXPECT_EQ(c->FieldMetrics[1]->DataWidth, 5);

    // Three values that cannot be converted: a word that is no truth value, a kind number outside
    // the known range, and a kind given by name, which this file does not accept.
    const char *faulty[] = {
        "<FORMULARIO><ROW><FORMID>CLI</FORMID><ID>CLI_NOME</ID><DataReadOnly>talvez</DataReadOnly></ROW></"
        "FORMULARIO>",
        "<FORMULARIO><ROW><FORMID>CLI</FORMID><ID>CLI_NOME</ID><DataControl>14</DataControl></ROW></"
        "FORMULARIO>",
        "<FORMULARIO><ROW><FORMID>CLI</FORMID><ID>CLI_NOME</ID><DataControl>fcMemo</DataControl></ROW></"
        "FORMULARIO>",
    };
    for (const char *x : faulty) {
        writeOverrides(QString::fromUtf8(x));
        EXPECT_THROW(dc.LoadFieldOverrides(c), rtl::EConvertError) << x;
    }
    // Text that is cut off and text with a document type are refused by the reader itself, hence
    // the other error type. The entity in the second would pull in an outside file, and refusing
    // the declaration means it is never resolved.
    for (const char *x : {"<FORMULARIO><ROW>", "<!DOCTYPE F [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                                               "<FORMULARIO><ROW><FORMID>CLI</FORMID><ID>CLI_NOME</ID>"
                                               "<DataHint>&e;</DataHint></ROW></FORMULARIO>"}) {
        writeOverrides(QString::fromUtf8(x));
        EXPECT_THROW(dc.LoadFieldOverrides(c), vxmetricxml::EMetricXml) << x;
    }
    // After all the refused files the hint is still empty and the kind still the default, so
    // neither the entity nor the bad kinds reached the metric.
    EXPECT_EQ(c->FieldMetrics[1]->DataHint, QString());
    EXPECT_EQ(c->FieldMetrics[1]->DataControl(), fcEdit);
}
