// The list-report builder: orientation from the width, the grid's columns on
// paper (proportions, last column, hidden columns, totals), type widths, the
// element calls' band codes and the three-phase life of a report.
#include "report_fixture.h"
#include "vx_dbgrid.h"
#include "vx_rel_lista.h"
#include "vx_rel_listagroup_form.h"
#include "vx_rel_listasimples_form.h"

#include "platform/db/memdataset.h"
#include "platform/report/rowsource.h"

using namespace reporttest;
using namespace vxreport;

namespace {

// A copy of what the checks need, since the form is gone once the printing call returns. Captions
// and columns run in parallel: entry i of both describes the same header label.
struct Printed
{
    Orientation orientation = Orientation::Portrait;
    int bandWidth = 0;
    QStringList captions;
    QList<QPair<int, int>> columns; // left and width of each caption
    QStringList totals;             // expression and mask of each summary total
    QString title;
};

// Runs a printing call and returns what the simple report's form held while
// it was previewed.
Printed capture(const std::function<void()> &print)
{
    // Stays at its defaults until the preview opens, so a printing call that never gets there
    // returns empty lists and fails the caller's checks.
    Printed p;
    ui::ModalAnswers answers;
    answers.add("TFrmPreviewFR", inPreview([&](TFrmPreviewFR &) {
                    TFrmRelListaSimples *f = vxrellista::currentSimple();
                    EXPECT_NE(f, nullptr);
                    // EXPECT_NE reports a missing form but carries on, so the callback has to
                    // leave by itself before using the pointer.
                    if (!f)
                        return;
                    p.orientation = f->Relatorio.page.orientation;
                    p.bandWidth = f->QR1->width();
                    p.title = f->QrTitulo->caption;
                    for (const auto &c : f->RlColumns->controls()) {
                        // The cast is unchecked: it relies on the header band holding nothing but
                        // labels.
                        const auto &l = static_cast<const Label &>(*c);
                        p.captions << l.caption;
                        p.columns << qMakePair(int(l.left), int(l.width));
                    }
                    for (const auto &c : f->QR3->controls())
                        if (c->kind() == Control::Kind::DBResult) {
                            // The summary band can hold other kinds of control, so the kind is
                            // tested before the cast. Expression and mask are joined by a space,
                            // as in "SUM(VALOR) ,0.00".
                            const auto &r = static_cast<const DBResult &>(*c);
                            p.totals << r.expressionText() + " " + r.displayMask;
                        }
                }));
    print();
    EXPECT_EQ(vxrellista::currentSimple(), nullptr);
    return p;
}

// Supplies a small table and a grid bound to it. The grid starts without columns of the test's
// choosing; each test that prints it lays them out with columns().
class BuilderTest : public ReportWindowTest
{
  protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        ds.AddFieldDef("CODIGO", vxdb::FieldType::Integer);
        ds.AddFieldDef("NOME", vxdb::FieldType::String, 40);
        ds.AddFieldDef("VALOR", vxdb::FieldType::BCD, 15, 2);
        ds.AddFieldDef("DATA", vxdb::FieldType::DateTime);
        // The field definitions have to be complete before the table is created, and the rows can
        // be appended just after that.
        ds.CreateDataSet();
        for (int i = 1; i <= 3; ++i) {
            ds.Append();
            ds.FieldByName("CODIGO").setValue(QVariant(i));
            ds.FieldByName("NOME").setValue(QVariant(QStringLiteral("Item %1").arg(i)));
            ds.FieldByName("VALOR").setValue(QVariant(i * 10.5));
            ds.Post();
        }
        grid.setDataSet(&ds);
        // Becomes the title of a report printed from the grid.
        grid.setGridTitle("Itens");
    }
    void TearDown() override
    {
        // Unbinds the grid while the table still exists, ahead of the base class's own cleanup.
        grid.setDataSet(nullptr);
        ReportWindowTest::TearDown();
    }
    // Replaces the grid's columns with the given ones: field, width on screen, visible or not.
    // Captions are the field names in lower case, so "CODIGO" is expected on paper as "codigo".
    void columns(std::initializer_list<std::tuple<const char *, int, bool>> cols)
    {
        grid.ClearColumns();
        for (const auto &[field, width, visible] : cols) {
            TVXColumn &c = grid.AddColumn(field);
            c.setTitleCaption(QString(field).toLower());
            c.setWidth(width);
            c.setVisible(visible);
        }
    }

    // Declared before the grid so that it is destroyed after it; swapping the two would let the
    // table go first.
    vxdb::MemDataSet ds;
    TVXDbGrid grid;
};

} // namespace

TEST(RelListaBuilder, TypeWidths)
{
    vxdb::MemDataSet ds;
    // A string's width grows with its length up to a limit: 10 characters give 50, while 60 give
    // 250 and not 300. A fixed-length text of 1 gets 100, the same as an integer, so its length
    // does not count.
    const struct
    {
        vxdb::FieldType type;
        int size;
        int width;
    } cases[] = {{vxdb::FieldType::String, 10, 50},    {vxdb::FieldType::String, 60, 250},
                 {vxdb::FieldType::FixedChar, 1, 100}, {vxdb::FieldType::Float, 0, 120},
                 {vxdb::FieldType::BCD, 15, 120},      {vxdb::FieldType::DateTime, 0, 130},
                 {vxdb::FieldType::Date, 0, 100},      {vxdb::FieldType::Integer, 0, 100},
                 {vxdb::FieldType::Memo, 0, 100},      {vxdb::FieldType::Boolean, 0, 100}};
    int n = 0;
    // Fields are added in the order of the cases, so index i below means the same entry in both.
    for (const auto &c : cases)
        ds.AddFieldDef(QStringLiteral("F%1").arg(n++), c.type, c.size);
    ds.CreateDataSet();
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(vxrellista::typeWidth(ds.Fields(i)), cases[i].width) << i;
}

TEST_F(BuilderTest, OrientationFromTheWidth)
{
    // The limit itself is still portrait and one unit more turns the page. Both band widths are 76
    // units less than the A4 side they lie along: 794 - 76 = 718 and 1123 - 76 = 1047.
    for (const auto &[width, orientation, band] :
         {std::tuple{1200, Orientation::Portrait, 718}, std::tuple{1201, Orientation::Landscape, 1047}}) {
        // The explicit copy is needed because a lambda cannot capture a structured binding
        // directly in C++17.
        const Printed p = capture([&, width = width] {
            rellista_start(&ds, width, false, "Largura");
            rellista_createfield(width, "NOME", "Nome", "", "", "", 0, true, false);
            rellista_end(QString());
        });
        EXPECT_EQ(p.orientation, orientation) << width;
        EXPECT_EQ(p.bandWidth, band);
        EXPECT_EQ(p.title, "Largura");
    }
}

TEST_F(BuilderTest, GridColumnsKeepTheirProportions)
{
    // Type widths 100 + 200 + 120 = 420 (portrait); on screen 100, 200 and 100
    // wide, DATA hidden.
    columns({{"CODIGO", 100, true}, {"NOME", 200, true}, {"DATA", 300, false}, {"VALOR", 100, true}});
    // The visible screen widths add up to 400, so the 420 units are shared out as 420 x 100 / 400
    // = 105 for the outer columns and 210 for the middle one.
    const Printed p = capture([&] { rellista_grid(&grid, "cond", "obs", true); });
    EXPECT_EQ(p.orientation, Orientation::Portrait);
    EXPECT_EQ(p.title, "Itens");
    EXPECT_EQ(p.captions, QStringList({"codigo", "nome", "valor"}));
    // Weights 105, 210, 105 of 420: 177, 354, 177 units with 3 between; the
    // last column ends 1 unit before the band's edge.
    ASSERT_EQ(p.columns.size(), 3);
    EXPECT_EQ(p.columns[0], qMakePair(0, 177));
    EXPECT_EQ(p.columns[1], qMakePair(180, 354));
    // Starts at 180 + 354 + 3 = 537 and takes what is left, 180 units instead of the 177 its
    // weight gives.
    EXPECT_EQ(p.columns[2], qMakePair(537, 718 - 1 - 537));
    EXPECT_TRUE(p.totals.isEmpty());
}

TEST_F(BuilderTest, PrintsEachFieldsOwnTextUnderABoldEightPointHeader)
{
    // Column 0 is far too narrow for the caption set below, which has to follow this call because
    // columns() sets captions itself.
    columns({{"CODIGO", 20, true}, {"NOME", 200, true}, {"VALOR", 60, true}});
    grid.Columns(0).setTitleCaption(QStringLiteral("Código de Barra do Produto"));
    // The grid shows the codes by their names; the printout keeps the stored codes.
    TColumnFormat &ativo = grid.ColumnFormats().Add();
    ativo.DataField = QStringLiteral("CODIGO");
    ativo.setValuesData({QStringLiteral("1"), QStringLiteral("2")});
    ativo.setValuesDisplay({QStringLiteral("SIM"), QStringLiteral("NÃO")});
    ds.First();
    // The second list collects just the headers that break the rule, so it must end up empty and
    // names the culprits when it does not.
    QStringList cells, headers;
    ui::ModalAnswers answers;
    answers.add("TFrmPreviewFR", inPreview([&](TFrmPreviewFR &) {
                    TFrmRelListaSimples *f = vxrellista::currentSimple();
                    ASSERT_NE(f, nullptr);
                    for (const auto &c : f->RlColumns->controls()) {
                        const auto &l = static_cast<const Label &>(*c);
                        // A long header keeps its type and its one line, cut at its column.
                        if (l.font.pointSize() != 8 || !l.font.bold() || l.wordWrap)
                            headers << l.caption;
                    }
                    // Puts the source on its first row, then asks each text control for its
                    // content through a print context, without going through the paper.
                    ASSERT_TRUE(f->Relatorio.source->first());
                    PrintContext ctx;
                    ctx.source = f->Relatorio.source;
                    for (const auto &c : f->QR2->controls())
                        if (c->kind() == Control::Kind::DBText)
                            cells << static_cast<const DBText &>(*c).text(ctx);
                }));
    rellista_grid(&grid, "", "", false);
    EXPECT_TRUE(headers.isEmpty()) << headers.join(',').toStdString();
    // The first row's code is 1, so "SIM" here would mean that the grid's display texts had
    // reached the printout. The value is compared with the field's own display text, which keeps
    // number formatting out of the test.
    EXPECT_EQ(cells, QStringList({"1", "Item 1", FieldDisplayText(ds.FieldByName("VALOR"))}));
}

TEST_F(BuilderTest, OneVisibleColumnStretchesToTheEdge)
{
    columns({{"CODIGO", 100, false}, {"NOME", 40, true}});
    const Printed p = capture([&] { rellista_grid(&grid, "", "", false); });
    ASSERT_EQ(p.columns.size(), 1);
    // A single column is also the last one, so it runs to 718 - 1 = 717 whatever its width on
    // screen.
    EXPECT_EQ(p.columns[0], qMakePair(0, 717));
}

TEST_F(BuilderTest, ZeroWidthsDoNotFail)
{
    // The screen widths add up to zero, which leaves nothing to take proportions from. Two equal
    // shares of 718 are a little under 359 each, hence the limit of 300 below.
    columns({{"CODIGO", 0, true}, {"NOME", 0, true}});
    const Printed p = capture([&] { rellista_grid(&grid, "", "", false); });
    ASSERT_EQ(p.columns.size(), 2);
    EXPECT_GT(p.columns[0].second, 300); // equal shares
}

TEST_F(BuilderTest, GridTotalsByColumnIndex)
{
    columns({{"CODIGO", 100, true}, {"DATA", 100, false}, {"NOME", 200, true}, {"VALOR", 100, true}});
    // Column 1 is hidden and adds nothing; column 3 is listed twice and takes
    // its first place; an aggregate that is not a name is the formula itself.
    const Printed p = capture([&] {
        // The three lists run in parallel: column index, mask, aggregate. Indexes count hidden
        // columns too, so VALOR is 3 and not 2.
        rellista_gridagreg(&grid, "", "", {1, 3, 0, 3}, {"x", ",0.00", "0", "y"},
                           {"sum", "sum", "count", "max"}, false);
    });
    // Totals come out in column order, not list order: CODIGO's count precedes VALOR's sum
    // although index 3 was listed before 0.
    EXPECT_EQ(p.totals, QStringList({"COUNT 0", "SUM(VALOR) ,0.00"}));
}

TEST_F(BuilderTest, ElementCallsGoToTheirBands)
{
    rellistagroup_start(&ds, 500, false, "Grupo");
    // An empty title hides the group's title control. The report stays open between start and end,
    // so its form can be examined without a preview.
    rellistagroup_setgroup("NOME", "", false, false, false, true, true);
    TFrmRelListaGroup *g = vxrellista::currentGroup();
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->RlGroupTitle->visible);
    EXPECT_TRUE(g->RLG->pageBreakAfter);
    // The last case uses a code that matches no band and lands on the header band.
    const struct
    {
        int band;
        Band *expected;
    } cases[] = {{lbHeader, g->QR1}, {lbSummary, g->QR3},          {lbGroupFooter, g->RlGroup2},
                 {lbDetail, g->QR2}, {lbGroupHeader, g->RlGroup1}, {9, g->QR1}};
    for (const auto &c : cases) {
        // The header band is hit twice and may already hold controls, so growth by one is checked
        // instead of a fixed number.
        const size_t before = c.expected->controls().size();
        rellistagroup_createlabel("FIELD:NOME", 10, 2, 100, c.band, 0, "", "Arial", 8, false, false);
        EXPECT_EQ(c.expected->controls().size(), before + 1) << c.band;
    }
    rellistagroup_setgroup("NOME", "Nome", false, false, false, false, false);
    EXPECT_EQ(g->RlGroupTitle->caption, "Nome: ");

    // A new start abandons the unfinished report.
    rellistagroup_start(&ds, 500, false, "Outro");
    ASSERT_NE(vxrellista::currentGroup(), nullptr);
    EXPECT_EQ(vxrellista::currentGroup()->QrTitulo->caption, "Outro");
    EXPECT_FALSE(vxrellista::currentGroup()->RLG->pageBreakAfter); // a fresh form
    // Without its group field the report cannot be prepared: the error passes
    // through the end, which still frees the report and enables the controls.
    {
        // No answer is registered because the error must come before the preview, and no window
        // may have opened.
        ui::ModalAnswers answers;
        EXPECT_THROW(rellistagroup_end(QString()), EReportError);
        EXPECT_TRUE(answers.opened().isEmpty());
    }
    EXPECT_EQ(vxrellista::currentGroup(), nullptr);
    EXPECT_FALSE(ds.ControlsDisabled());
    rellistagroup_start(&ds, 500, false, "Outro");
    // With a group field set the same report can be prepared, which also shows that the failed one
    // left nothing in the way.
    rellistagroup_setgroup("CODIGO", "Código", false, false, false, false, false);
    ui::ModalAnswers answers;
    answers.add("TFrmPreviewFR", ui::mrCancel);
    rellistagroup_end(QString());
    EXPECT_EQ(vxrellista::currentGroup(), nullptr);
    // The data source's controls are enabled again after the preview.
    EXPECT_FALSE(ds.ControlsDisabled());
}

TEST_F(BuilderTest, ElementCallWithoutAReportIsAnError)
{
    // The fixture builds a table and a grid but starts no report, so the call has no form to add
    // the field to.
    EXPECT_THROW(rellista_createfield(10, "NOME", "Nome", "", "", "", 0, true, false), EReportError);
}
