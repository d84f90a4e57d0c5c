// Several prepared reports in one job, the page background, the PDF's own
// description and finding controls by name.
#include "reporttest.h"
#include "testutil.h"

#include "platform/report/output.h"
#include "platform/report/report.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace vxreport;

namespace {

// A report of `pages` pages, each with "<name>" at the top and "n/N" in the footer.
std::unique_ptr<Report> reportOfPages(const QString &name, int pages)
{
    // The title band makes page 1 and each summary band, breaking before itself, adds one more.
    // The loop therefore starts at 1: three pages need two summaries, and a single page needs
    // none.
    auto r = std::make_unique<Report>();
    r->title = name;
    auto *title = r->addBand(BandType::Title, 40);
    auto *l = title->add<Label>();
    l->caption = name;
    l->name = "lblNome";
    l->tag = 70;
    for (int i = 1; i < pages; ++i) {
        auto *b = r->addBand(BandType::Summary, 40);
        b->pageBreakBefore = true;
        b->add<Label>()->caption = name + " cont.";
    }
    auto *footer = r->addBand(BandType::PageFooter, 20);
    auto *info = footer->add<SystemInfo>();
    info->info = SystemInfo::PageOfCount;
    info->prefix = "Folha ";
    info->width = 200;
    return r;
}

// A field of pdfinfo's answer; its column width varies with the fields present.
QString pdfInfoField(const QString &pdf, const QString &field)
{
    // The colon is part of the match, so a field whose name merely begins the same way is not
    // taken. A field that is absent and one with an empty value both come back as an empty string.
    for (const QString &l : reporttest::run("pdfinfo", {pdf}).split('\n'))
        if (l.startsWith(field + ':'))
            return l.mid(field.size() + 1).trimmed();
    return QString();
}

} // namespace

TEST(ReportJob, ChainedReportsRestartPageNumbersInOnePdf)
{
    auto a = reportOfPages("Primeiro", 2);
    auto b = reportOfPages("Segundo", 3);
    std::vector<PreparedReport> reports;
    reports.push_back(a->prepare());
    reports.push_back(b->prepare());
    // The prepared reports are moved in, so the vector must not be used afterwards. The job's
    // title is that of its first report.
    const PreparedReport job = joinReports(std::move(reports));
    ASSERT_EQ(job.pageCount(), 5);
    EXPECT_EQ(job.title, "Primeiro");

    auto dir = testutil::tempDir();
    const QString pdf = dir->path() + "/job.pdf";
    savePdf(job, pdf);
    // Both the number and the total belong to the single report: page 3 of the job is sheet 1 of
    // 3, not 3 of 5.
    const QStringList expected = {"Folha 1/2", "Folha 2/2", "Folha 1/3", "Folha 2/3", "Folha 3/3"};
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        const QString text = reporttest::run("pdftotext", {"-f", n, "-l", n, pdf, "-"});
        EXPECT_TRUE(text.contains(expected[i])) << "page " << i + 1 << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(i < 2 ? "Primeiro" : "Segundo")) << text.toStdString();
    }
    // Joining nothing is allowed and gives a job without pages.
    EXPECT_TRUE(joinReports({}).pages.empty());
}

TEST(ReportJob, BackgroundPictureDrawnBeforeTheBands)
{
    Report r;
    auto *band = r.addBand(BandType::Title, 60);
    auto *l = band->add<Label>();
    l->caption = "SOBRE A MARCA";
    l->left = 300;
    l->top = 20;
    l->autoSize = true;
    l->font = reportFont("Arial", 14, true);

    QImage marca(200, 100, QImage::Format_RGB32);
    marca.fill(QColor(255, 200, 200));
    r.background.picture = marca;
    r.background.left = 200;
    r.background.top = 30;
    r.background.width = 400;
    r.background.height = 200;
    r.background.stretch = true;

    const PreparedReport p = r.prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    const auto &items = p.pages[0].items;
    ASSERT_FALSE(items.empty());
    // Items are drawn in list order, so the picture has to be first to lie behind the text. Its
    // rectangle is the one set on the background, with no page margin added.
    EXPECT_EQ(items.front().kind, Primitive::Image);
    EXPECT_EQ(items.front().rect, QRectF(200, 30, 400, 200));
    EXPECT_TRUE(reporttest::texts(p.pages[0]).contains("SOBRE A MARCA"));

    // The text lies over the picture: its pixels are black on pink, not hidden.
    const QImage img = pageImage(p.pages[0]);
    // The search stops at the first dark pixel. The pink itself has a gray value of about 218, so
    // only the lettering can fall below 60.
    bool escuro = false;
    for (int x = 300; x < 420 && !escuro; ++x)
        for (int y = 50; y < 70 && !escuro; ++y)
            escuro = qGray(img.pixel(x, y)) < 60;
    EXPECT_TRUE(escuro);
    // Inside the picture, which covers x 200 to 600 and y 30 to 230, but left of the label: the
    // plain background colour must show.
    EXPECT_EQ(img.pixel(250, 200), QColor(255, 200, 200).rgb());

    // Without a picture nothing is drawn behind.
    Report vazio;
    vazio.addBand(BandType::Title, 20)->add<Label>()->caption = "x";
    EXPECT_NE(vazio.prepare().pages[0].items.front().kind, Primitive::Image);
}

TEST(ReportJob, PdfCarriesTitleCreatorAuthorAndKeywords)
{
    // A missing tool fails the test instead of skipping it, so the metadata checks cannot silently
    // drop out.
    if (!reporttest::haveProgram("pdfinfo"))
        GTEST_FAIL() << "pdfinfo (poppler-utils) is not installed";
    auto r = reportOfPages("Relatório", 1);
    r->document.title = "Evento - Nota fiscal nº 000.000.123";
    r->document.author = "Loja & Filhos";
    r->document.creator = "Gerador de documentos";
    r->document.keywords = "Número:000.000.123; Destinatário: João <ME>";
    auto dir = testutil::tempDir();
    const QString pdf = dir->path() + "/info.pdf";
    savePdf(r->prepare(), pdf);

    EXPECT_EQ(pdfInfoField(pdf, "Title"), "Evento - Nota fiscal nº 000.000.123");
    EXPECT_EQ(pdfInfoField(pdf, "Creator"), "Gerador de documentos");
    // The -meta option prints the PDF's XMP packet. That is XML, so the ampersand and the angle
    // brackets put into the fields above must come back escaped there, while the plain fields show
    // them as typed.
    const QString meta = reporttest::run("pdfinfo", {"-meta", pdf});
    EXPECT_TRUE(meta.contains("<pdf:Keywords>Número:000.000.123; Destinatário: João &lt;ME&gt;</pdf:Keywords>"))
        << meta.toStdString();
    EXPECT_TRUE(meta.contains("<rdf:li>Loja &amp; Filhos</rdf:li>")) << meta.toStdString();
    EXPECT_TRUE(meta.contains("Evento - Nota fiscal nº 000.000.123")) << meta.toStdString();

    // No document title: the report's title.
    auto s = reportOfPages("Só o título", 1);
    savePdf(s->prepare(), pdf);
    EXPECT_EQ(pdfInfoField(pdf, "Title"), "Só o título");
}

TEST(ReportJob, ControlsFoundByNameCarryTheirTag)
{
    auto r = reportOfPages("Nome", 2);
    Label *l = r->find<Label>("lblNome");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->tag, 70);
    EXPECT_EQ(r->find<Memo>("lblNome"), nullptr); // the wrong kind
    EXPECT_EQ(r->findControl("nada"), nullptr);
    // One label in the title band, one in the single summary band and the page number in the
    // footer.
    EXPECT_EQ(r->allControls().size(), 3u);
}

TEST(ReportJob, BandTurnedIntoPageFooterPrintsAfterTheOtherFooters)
{
    Report r;
    auto *stub = r.addBand(BandType::PageHeader, 30);
    stub->add<Label>()->caption = "Canhoto";
    auto *footer = r.addBand(BandType::PageFooter, 20);
    footer->add<Label>()->caption = "Rodapé";
    // The band object stays the same, so stub remains usable; it moves to the end of the band
    // list, and that order decides which footer is printed first.
    r.changeBandType(stub, BandType::PageFooter);
    EXPECT_EQ(stub->type(), BandType::PageFooter);
    EXPECT_EQ(r.bands().back().get(), stub);

    const PreparedReport p = r.prepare();
    ASSERT_EQ(p.pageCount(), 1);
    // A caption that is never printed leaves its -1 behind, which makes the comparisons below
    // fail.
    double yStub = -1, yFooter = -1;
    for (const Primitive &pr : p.pages[0].items) {
        if (pr.text == "Canhoto")
            yStub = pr.rect.top();
        if (pr.text == "Rodapé")
            yFooter = pr.rect.top();
    }
    // Both at the page's bottom, the stub under the old footer.
    EXPECT_GT(yFooter, p.setup.bottomLimit() - 60);
    EXPECT_NEAR(yStub - yFooter, 20, 0.5);
}
