// The list-report forms and the report header: layout rules, and a grouped
// list written to PDF and read back with the poppler tools.
#include "testutil.h"
#include "vx_dadosbase.h"
#include "vx_rel_listagroup_form.h"
#include "vx_rel_listasimples_form.h"

#include "platform/db/memdataset.h"
#include "platform/report/datasetsource.h"
#include "platform/report/output.h"
#include "tests/platform/db/dbfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vxreport;

namespace {

// Passed as the report's clock so that the printed stamp is known in advance: the tests look for
// "Data: 14/03/2026 09:30:05".
QDateTime fixedClock()
{
    return QDateTime(QDate(2026, 3, 14), QTime(9, 30, 5));
}

// Keeps the page's own item order and skips anything that is not text, such as lines and pictures.
// Each entry is the whole text of one primitive, so contains() and count() on the list match
// complete strings, not parts of them.
QStringList pageTexts(const Page &page)
{
    QStringList out;
    for (const auto &p : page.items)
        if (p.kind == Primitive::Text)
            out << p.text;
    return out;
}

// Stock movement by supplier; one null name and one null value.
MemoryRowSource stockRows()
{
    // The order and the figures matter to the tests. Rows of one supplier stand together, and the
    // sums are 17 and 505.10 for Alfa, 3 and 378.00 for Beta, 5 and 1245.55 for Gama, which makes
    // 25 and 2128.65 overall. ESTILO feeds the row-style test.
    MemoryRowSource src({"FORNECEDOR", "PRODUTO", "QTD", "TOTAL", "ESTILO"});
    src.addRow({"Alfa Distribuidora", "Cabo HDMI 2m", 3, 59.7, 0});
    src.addRow({"Alfa Distribuidora", "Mouse óptico USB", 10, 189.0, 2});
    src.addRow({"Alfa Distribuidora", "Teclado ABNT2", 4, 256.4, 0});
    src.addRow({"Beta Informática", "Memória DDR4 8GB", 2, 378.0, 7});
    src.addRow({"Beta Informática", QVariant(), 1, QVariant(), 0});
    src.addRow({"Gama Eletrônicos", "Fonte ATX 500W", 5, 1245.55, 1});
    return src;
}

// The header texts are globals that the report forms read, so they have to be filled before a form
// is prepared. The logo path is emptied, which makes the header without a picture the default for
// these tests.
void SetUpHeader()
{
    dados_cabecalho1 = "Loja Exemplo de Informática Ltda";
    dados_cabecalho2 = "Rua das Flores, 100 - Centro - Curitiba/PR";
    dados_cabecalho3 = "CNPJ 12.345.678/0001-95 - IE 123.45678-90";
    dados_cabecalho4 = "Fone (41) 3333-4444";
    dados_logotipo.clear();
}

// Empties the shared globals, the logo path included, so that a header set by one test does not
// show up in the next.
void ClearHeader()
{
    for (QString *s :
         {&dados_cabecalho1, &dados_cabecalho2, &dados_cabecalho3, &dados_cabecalho4, &dados_logotipo})
        s->clear();
}

// Wraps each test in a filled header and an empty one afterwards. A test that needs other header
// lines changes the globals in its own body.
class RelListaTest : public ::testing::Test
{
  protected:
    void SetUp() override { SetUpHeader(); }
    void TearDown() override { ClearHeader(); }
};

// What the builder does for a grouped list on the supplier field.
void setUpGrouped(TFrmRelListaGroup &f, const QString &title)
{
    f.Relatorio.clock = fixedClock;
    // The sum of the three column widths below, 250 + 100 + 150. Widths are shares of this total,
    // so a column added here needs the total raised too.
    f.TotalWidth = 500;
    f.QrTitulo->caption = title;
    f.Relatorio.title = title;
    f.QrlCond->caption = "Período: 01/03/2026 a 14/03/2026";
    f.ClearNullFields();
    // The same field is named twice for two jobs: RLG uses it to tell where a group starts,
    // RlGroupField prints its value. With the caption between them the group line reads
    // "Fornecedor: Alfa Distribuidora".
    f.RLG->dataField = "FORNECEDOR";
    f.RlGroupTitle->caption = "Fornecedor: ";
    f.RlGroupField->dataField = "FORNECEDOR";
    f.CreateGenericField(250, "PRODUTO", "Produto", "", "", "", 0, false, true, false);
    // The SUM expression gives the column its figure in the subtotal and grand total lines.
    // PRODUTO above has none, so those lines hold only a quantity and a value, which the PDF test
    // relies on to pick them out.
    f.CreateGenericField(100, "QTD", "Qtd.", "0", "SUM(QTD)", "0", 1, false, true, false);
    f.CreateGenericField(150, "TOTAL", "Total", ",0.00", "SUM(TOTAL)", ",0.00", 1, true, true, false);
}

} // namespace

// The stock rows above as a table of a real database.
class RelListaTableTest : public DbFixture
{
  protected:
    void SetUp() override
    {
        // The base fixture goes first because db, tr and run() come from it.
        DbFixture::SetUp();
        SetUpHeader();
        run({"CREATE TABLE COMPRAS (ID INTEGER NOT NULL PRIMARY KEY, FORNECEDOR VARCHAR(60), "
             "PRODUTO VARCHAR(60), QTD INTEGER, TOTAL NUMERIC(15,2), ESTILO INTEGER)"});
        vxdb::Query q(&db);
        q.setSQL("INSERT INTO COMPRAS VALUES (:ID, :FORNECEDOR, :PRODUTO, :QTD, :TOTAL, :ESTILO)");
        MemoryRowSource rows = stockRows();
        // Numbers the records 1 to 6 in the order of stockRows(), so that sorting by supplier and
        // ID gives back the original sequence.
        int id = 0;
        // first() also tells whether there is a row at all, so an empty source would insert
        // nothing. The null product and the null total pass through as null variants.
        for (bool more = rows.first(); more; more = rows.next()) {
            q.ParamByName("ID").setValue(QVariant(++id));
            for (const char *c : {"FORNECEDOR", "PRODUTO", "QTD", "TOTAL", "ESTILO"})
                q.ParamByName(c).setValue(rows.value(c));
            q.ExecSQL();
        }
        tr.Commit();
    }
    // Undoes SetUp in reverse: the header globals first, the database last.
    void TearDown() override
    {
        ClearHeader();
        DbFixture::TearDown();
    }
};

TEST_F(RelListaTableTest, GroupedListOfATableToPdf)
{
    // A logo so the header is laid out beside a picture.
    QImage logo(137, 73, QImage::Format_RGB32);
    logo.fill(QColor(30, 90, 160));
    // The unnamed painter is destroyed at the end of this statement, so the drawing is finished
    // before the image is saved. The white box leaves a margin of 20 on each side: 137 - 40 = 97
    // and 73 - 40 = 33.
    QPainter(&logo).fillRect(20, 20, 97, 33, Qt::white);
    dados_logotipo = dir->filePath("logo.jpg");
    ASSERT_TRUE(logo.save(dados_logotipo));

    vxdb::Query q(&db);
    // The order by supplier keeps each group in one piece, as the list of subtotals below expects.
    q.setSQL("SELECT FORNECEDOR, PRODUTO, QTD, TOTAL FROM COMPRAS ORDER BY FORNECEDOR, ID");
    q.Open();
    // Were the report to start at the cursor, "Cabo HDMI 2m" would be lost and Alfa would add up
    // to 14 and 445,40 instead of 17 and 505,10.
    q.Next(); // the report walks from the first record wherever the cursor is
    DataSetRowSource src(q);
    // The form gets only the address of the row source, so src is declared before it and outlives
    // it.
    TFrmRelListaGroup f(&src);
    setUpGrouped(f, "Compras por fornecedor");
    const PreparedReport p = f.Relatorio.prepare();
    ASSERT_EQ(p.pageCount(), 1);
    // After prepare() the caller's query must not be left with its controls disabled.
    EXPECT_FALSE(q.ControlsDisabled());

    const QString pdf = testutil::buildPath(QStringLiteral("report_grouped.pdf"));
    // Removes the output of an earlier run, so that the text read back can only come from this
    // one.
    QFile::remove(pdf);
    saveToFile(p, pdf);
    // With -layout, pdftotext keeps words printed side by side on one text line, which the search
    // for totals below needs. The final "-" sends the text to standard output.
    const QString text = testutil::runOutput("pdftotext", {"-layout", pdf, "-"});
    ASSERT_FALSE(text.isEmpty()) << "pdftotext failed";
    for (const char *expected :
         {"Loja Exemplo de Informática Ltda", "Rua das Flores, 100 - Centro - Curitiba/PR",
          "CNPJ 12.345.678/0001-95 - IE 123.45678-90", "Fone (41) 3333-4444", "Compras por fornecedor",
          "Período: 01/03/2026 a 14/03/2026", "Data: 14/03/2026 09:30:05", "Página:1",
          "Fornecedor: Alfa Distribuidora", "Fornecedor: Beta Informática", "Fornecedor: Gama Eletrônicos",
          "Mouse óptico USB", "1.245,55"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // Subtotals under each supplier, then the grand total: quantity and value on one line each.
    QStringList totals;
    // A totals line is told from the rest by its shape: exactly two words, the first starting with
    // a digit, the second holding a decimal comma. "Cabo HDMI 2m 3 59,70" has too many words, and
    // the row with null product and value leaves just its quantity.
    for (const QString &l : text.split('\n')) {
        const QStringList words = l.simplified().split(' ');
        if (words.size() == 2 && !words[0].isEmpty() && words[0][0].isDigit() && words[1].contains(','))
            totals << words.join(' ');
    }
    // Alfa: 3 + 10 + 4 = 17 and 59,70 + 189,00 + 256,40 = 505,10. Beta counts the row with the
    // null value in its quantity, 2 + 1 = 3, while its sum stays 378,00. The last entry adds up
    // the three suppliers.
    EXPECT_EQ(totals, QStringList({"17 505,10", "3 378,00", "5 1.245,55", "25 2.128,65"}));
    // Gives the position of the first match, so comparing two positions checks which text comes
    // earlier on the page: detail rows, their subtotal, then the next supplier.
    const auto at = [&](const char *t) { return text.indexOf(QString::fromUtf8(t)); };
    EXPECT_LT(at("Teclado ABNT2"), at("505,10"));
    EXPECT_LT(at("505,10"), at("Fornecedor: Beta"));
    EXPECT_LT(at("1.245,55"), at("2.128,65"));

    const QString info = testutil::runOutput("pdfinfo", {pdf});
    // A4 is 210 x 297 mm, or about 595.28 x 841.89 points, so the pattern takes 841 or 842 with or
    // without decimals.
    EXPECT_TRUE(
        info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n")));

    // A picture of the page for a person to look at.
    const QString png = testutil::buildPath(QStringLiteral("report_grouped"));
    // -singlefile leaves out the page number that pdftoppm would otherwise add to the name, so the
    // result is exactly png + ".png".
    testutil::runOutput("pdftoppm", {"-png", "-r", "96", "-f", "1", "-l", "1", "-singlefile", pdf, png});
    EXPECT_TRUE(QFile::exists(png + ".png"));
}

TEST_F(RelListaTest, LogoFromTheConfigurationBlob)
{
    vxdb::MemDataSet ds;
    ds.AddFieldDef("CFG_LOGOTIPO", vxdb::FieldType::Blob);
    ds.CreateDataSet();
    // Posting the new record untouched leaves the blob without content, the case in which the logo
    // path must be emptied.
    ds.Append();
    ds.Post();
    // A leftover path, so the check below shows that loading an empty blob really clears it.
    dados_logotipo = "antigo.jpg";
    dados_carregalogo(ds.FieldByName("CFG_LOGOTIPO"));
    EXPECT_TRUE(dados_logotipo.isEmpty());

    ds.Edit();
    ds.FieldByName("CFG_LOGOTIPO").setAsBytes("\xff\xd8\xff\xe0 jpeg");
    ds.Post();
    dados_carregalogo(ds.FieldByName("CFG_LOGOTIPO"));
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    // The blob is written to a file beside the running program, named after it with .jpg in place
    // of the last extension, and the global then holds that path.
    EXPECT_EQ(dados_logotipo, exe.absolutePath() + "/" + exe.completeBaseName() + ".jpg");
    EXPECT_EQ(testutil::readFile(dados_logotipo), QByteArray("\xff\xd8\xff\xe0 jpeg"));
    // The file lies in the program's folder, not in a temporary one, so nothing else here would
    // remove it.
    QFile::remove(dados_logotipo);
}

TEST_F(RelListaTest, HeaderHidesBlankLinesFromTheFourthUp)
{
    // Expected visibility for one set of header lines. The fields reg2 to reg4 stand for the
    // second to fourth lines, followed by the rule under the header and the page number.
    struct Case
    {
        QStringList lines;
        bool reg2, reg3, reg4, separator, pageNumber;
    };
    const Case cases[] = {
        {{"", "", "", ""}, false, false, false, false, false},
        {{"Empresa", "Linha 2", "", "Linha 4"}, true, true, true, true, true}, // tests start from line 4
        {{"Empresa", "Linha 2", "", ""}, true, false, false, true, true},
        {{"Empresa", "", "", ""}, false, false, false, true, false},
    };
    for (const Case &c : cases) {
        dados_cabecalho1 = c.lines[0];
        dados_cabecalho2 = c.lines[1];
        dados_cabecalho3 = c.lines[2];
        dados_cabecalho4 = c.lines[3];
        // A new form for each case, since preparing a report changes the visibility and position
        // of its controls.
        MemoryRowSource src = stockRows();
        TFrmRelListaSimples f(&src);
        f.Relatorio.clock = fixedClock;
        f.QrTitulo->caption = "Título";
        const PreparedReport p = f.Relatorio.prepare();
        const std::string name = c.lines.join('|').toStdString();
        EXPECT_EQ(f.QrReg2->visible, c.reg2) << name;
        EXPECT_EQ(f.QrReg3->visible, c.reg3) << name;
        EXPECT_EQ(f.QrReg4->visible, c.reg4) << name;
        EXPECT_EQ(f.qrl1->visible, c.separator) << name;
        EXPECT_EQ(f.QRSysData2->visible, c.pageNumber) << name;
        EXPECT_FALSE(f.QrFoto->visible); // no logo
        // Without a logo the text moves to the left edge of the header.
        EXPECT_EQ(f.QrReg1->left, 2);
        // The date stays at the top right.
        EXPECT_EQ(f.QRSysData1->right(), 718);
        EXPECT_TRUE(pageTexts(p.pages[0]).contains("Data: 14/03/2026 09:30:05"));
        // The title follows the rule's position even when the rule is hidden, as in the first
        // case, where the rule moves up to 0.
        EXPECT_EQ(f.QrTitulo->top, f.qrl1->top + f.qrl1->height) << name;
        if (c.lines[0].isEmpty()) {
            EXPECT_EQ(f.qrl1->top, 0);
        }
    }
}

TEST_F(RelListaTest, LabelsResultsAndHideIfNull)
{
    MemoryRowSource src = stockRows();
    TFrmRelListaSimples f(&src);
    f.TotalWidth = 100;
    f.CreateGenericField(100, "QTD", "Qtd.", "0", "", "", 0, true, false);
    // Band numbers: 2 summary, 3 group footer, 4 detail.
    f.CreateLabel("SUM(TOTAL)[,0.00]", 300, 2, 150, 2, 1, "", "Arial", 9, true, false);
    // The function name also works in lower case. Without a format in brackets the sum prints
    // plainly as 25, whereas "[,0.00]" above turns 2128.65 into "2.128,65".
    f.CreateLabel("sum(QTD)", 500, 2, 100, 2, 1, "", "Arial", 9, false, false);
    // The FIELD: prefix prints the field's value for each detail row instead of the text itself.
    // The later "PRODUTO" names the field whose null hides the label.
    f.CreateLabel("FIELD:PRODUTO", 100, 1, 200, 4, 0, "PRODUTO", "Arial", 8, false, false);
    // In the simple form the group codes land in the summary and page header and are never hidden.
    f.CreateLabel("Rodapé do grupo", 0, 20, 200, 3, 0, "PRODUTO", "Arial", 8, false, false);
    const PreparedReport p = f.Relatorio.prepare();
    const QStringList t = pageTexts(p.pages[0]);
    EXPECT_TRUE(t.contains("2.128,65"));
    EXPECT_TRUE(t.contains("25"));
    EXPECT_TRUE(t.contains("Rodapé do grupo"));
    EXPECT_EQ(t.count("Cabo HDMI 2m"), 1);
    // The null product leaves no text behind; five products print.
    int products = 0;
    for (const char *s :
         {"Cabo HDMI 2m", "Mouse óptico USB", "Teclado ABNT2", "Memória DDR4 8GB", "Fonte ATX 500W"})
        products += t.count(QString::fromUtf8(s));
    EXPECT_EQ(products, 5);
    // The column caption and cell end 1 unit before the band's right edge.
    EXPECT_EQ(f.RlColumns->controls()[0]->right(), 717);
    EXPECT_EQ(f.QR2->controls()[0]->right(), 717);
}

// Of 51 labels tied to a null field, the first 50 are hidden. The last finds the table full, is
// not recorded, and therefore prints.
TEST_F(RelListaTest, HideIfNullTableHoldsFiftyEntries)
{
    MemoryRowSource src({"A"});
    src.addRow({QVariant()});
    TFrmRelListaSimples f(&src);
    for (int i = 1; i <= 51; ++i)
        f.CreateLabel(QString("L%1").arg(i), 0, 0, 50, 4, 0, "A", "Arial", 8, false, false);
    const PreparedReport p = f.Relatorio.prepare();
    // The pattern keeps only the numbered labels, leaving out the header and date texts on the
    // same page.
    EXPECT_EQ(pageTexts(p.pages[0]).filter(QRegularExpression("^L\\d+$")), QStringList({"L51"}));
}

TEST_F(RelListaTest, PlacingRules)
{
    MemoryRowSource src = stockRows();
    TFrmRelListaGroup f(&src);
    // A last argument of -1 leaves the left position to the alignment: 1 gives 418 and 2 centres.
    // Any other value seen here, such as the 20 below, is used as the left position itself.
    f.CreateAssina("Assinatura", 1, 50, 200, 2, "Arial", 8, -1);
    f.CreateAssina("Conferente", 1, 80, 200, 2, "Arial", 8, 20);
    f.CreateAssina("Centro", 2, 110, 201, 2, "Arial", 8, -1);
    const auto &c = f.QR3->controls();
    ASSERT_EQ(c.size(), 7u); // the observation memo and three line/caption pairs
    EXPECT_EQ(c[1]->left, 418);
    EXPECT_EQ(c[2]->left, 418);
    // The caption sits 5 units under the line it belongs to, 50 + 5.
    EXPECT_EQ(c[2]->top, 55);
    EXPECT_EQ(c[3]->left, 20);
    EXPECT_EQ(c[5]->left, 258); // (718 - 201) / 2 = 258.5, halves to even

    // Starting at 700, a bar code more than 100 wide would pass the band's edge at 718, so it is
    // moved back until it ends there.
    f.CreateBarcode("123456", 700, 0, "", 40, 3, true);
    const Control *bc = f.RlGroup2->controls().back().get();
    EXPECT_EQ(bc->right(), 718);
    EXPECT_GT(bc->width, 100);

    // Column widths share the band less 10; a report started with width 0 gets zero-wide columns.
    f.TotalWidth = 300;
    EXPECT_EQ(f.CalcWidth(100), 236); // 708 / 3
    f.TotalWidth = 0;
    // A total of zero must give zero and not a division by zero.
    EXPECT_EQ(f.CalcWidth(100), 0);

    // The final true stretches the line to the right edge, so the width of 50 is ignored: 718 -
    // 100 = 618.
    f.CreateHorLine(100, 0, 50, 4, true);
    EXPECT_EQ(f.QR2->controls().back()->width, 618);

    auto dir = testutil::tempDir();
    const QString pic = dir->path() + "/p.png";
    QImage imagem(10, 10, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    imagem.save(pic);
    // Asked for at 650 with a width of 100, the picture would end at 750. Both corrections apply:
    // the left becomes 718 - 100 = 618 and the width becomes 718 - 650 = 68.
    f.CreateImage(pic, 650, 0, "", 100, 40, 4, true, false, false);
    EXPECT_EQ(f.QR2->controls().back()->left, 618);
    EXPECT_EQ(f.QR2->controls().back()->width, 68);
    const size_t before = f.QR2->controls().size();
    // A picture file that does not exist adds no control.
    f.CreateImage(dir->path() + "/naoexiste.png", 0, 0, "", 10, 10, 4, true, false, false);
    EXPECT_EQ(f.QR2->controls().size(), before);
}

TEST_F(RelListaTest, RowStyleAndEmptyRows)
{
    MemoryRowSource src = stockRows();
    TFrmRelListaSimples f(&src);
    f.TotalWidth = 100;
    f.RowStyleField = "ESTILO";
    f.CreateGenericField(60, "PRODUTO", "Produto", "", "", "", 0, false, false);
    f.CreateGenericField(40, "TOTAL", "Total", ",0.00", "", "", 1, true, false);
    const PreparedReport p = f.Relatorio.prepare();
    // Finds a primitive by its text. Equal texts would overwrite each other, so the checks use
    // product names, which occur once.
    QMap<QString, Primitive> byText;
    for (const auto &it : p.pages[0].items)
        if (it.kind == Primitive::Text)
            byText.insert(it.text, it);
    EXPECT_EQ(byText["Memória DDR4 8GB"].color, QColor(Qt::white)); // style 7
    EXPECT_TRUE(byText["Mouse óptico USB"].font.bold());            // style 2
    EXPECT_FALSE(byText["Fonte ATX 500W"].font.bold());             // style 1: plain
    EXPECT_EQ(byText["Fonte ATX 500W"].font.pointSizeF(), 8);
    EXPECT_EQ(byText["Cabo HDMI 2m"].color, QColor(Qt::black));
}

TEST_F(RelListaTest, HalfSheetAndOrientation)
{
    MemoryRowSource src = stockRows();
    TFrmRelListaSimples f(&src);
    f.HalfSheet = true;
    const PreparedReport p = f.Relatorio.prepare();
    EXPECT_EQ(p.setup.paperMm(), QSizeF(210, 140));
    // The same sheet at 96 units per inch: 210 / 25.4 * 96 rounds to 794 and 140 / 25.4 * 96 to
    // 529.
    EXPECT_EQ(p.pages[0].size, QSizeF(794, 529));
}

TEST_F(RelListaTest, HeaderOfHandDesignedReports)
{
    Report r;
    Band *band = r.addBand(BandType::PageHeader, 150);
    // Sets just the position and height, the values from which the header functions work out the
    // layout.
    auto label = [&](double left, double top, double h) {
        auto *l = band->add<Label>();
        l->left = left;
        l->top = top;
        l->height = h;
        return l;
    };
    Label *reg1 = label(144, 1, 16), *reg2 = label(145, 18, 14), *reg3 = label(145, 33, 14),
          *reg4 = label(145, 48, 14);
    Label *titulo = label(144, 68, 19), *cond = label(144, 87, 14);
    auto *foto = band->add<Image>();
    foto->left = 1;
    foto->top = 1;
    foto->width = 137;
    foto->height = 73;
    auto *sep = band->add<Draw>();
    sep->left = 143;
    sep->top = 62;
    sep->height = 7;
    Label *acima = label(0, 0, 14), *abaixo = label(0, 0, 14), *col = label(10, 0, 14);

    dados_cabecalho3.clear();
    // Line 4 present: y = 48 + 14, plus the title and 17 (no condition text).
    EXPECT_EQ(dados_report_calculatoplinerl(reg1, reg2, reg3, reg4, titulo, cond, foto), 62 + 19 + 17);
    dados_cabecalho4.clear();
    cond->caption = "Condição";
    EXPECT_EQ(dados_report_calculatoplinerl(reg1, reg2, reg3, reg4, titulo, cond, foto), 33 + 19 + 14 + 17);

    dados_report_ajustacabrl(reg1, reg2, reg3, reg4, titulo, cond, foto, sep, acima, abaixo, {col}, band,
                             nullptr, nullptr);
    // The height computed above, 83, from which the lower controls are placed: 75, 97 and 82 for
    // the three labels, and 103 for the band, down from 150.
    const int d = 33 + 19 + 14 + 17;
    EXPECT_FALSE(foto->visible);
    EXPECT_EQ(reg1->left, 2);
    EXPECT_FALSE(reg3->visible);
    EXPECT_FALSE(reg4->visible);
    EXPECT_EQ(sep->top, 33);
    EXPECT_EQ(sep->width, 718);
    // Title and condition stack under the rule: 33 + 7 = 40, then 40 + 19 = 59.
    EXPECT_EQ(titulo->top, 40);
    EXPECT_EQ(cond->top, 59);
    EXPECT_EQ(acima->top, d - 8);
    EXPECT_EQ(abaixo->top, d + 14);
    EXPECT_EQ(col->top, d - 1);
    EXPECT_EQ(band->height, d + 14 + 6);
}
