// The period totals on the store with the fixture month: the figures of
// every tab for the last 30 days on show, a period without movement, the
// open-ended periods of the card and day grids, the tabs of the edition, and
// the A4 printout of the general tab's figures from the report menu.
#include "bibglobal.h"
#include "dmquery.h"
#include "estat_fixture.h"
#include "formestatdata.h"
#include "platform/report/output.h"
#include "platform/rtl/dateutils.h"
#include "tests/framework/report_fixture.h"
#include "testutil.h"
#include "vx_controls.h"
#include "vx_estatisticas_tela.h"

#include <QAction>
#include <QLabel>
#include <QStandardPaths>
#include <QTabWidget>

namespace {

// Fixes what the period figures depend on: the edition, the rows in the store and the current day.
// The clock is a member, so it is already set when SetUp runs and when a test builds its form.
class EstatDataTest : public estattest::EstatTest
{
  protected:
    void SetUp() override
    {
        EstatTest::SetUp();
        if (HasFatalFailure())
            return;
        // The edition is a global that outlives the test, so the old value is kept here and put
        // back in TearDown.
        edicaoAnterior = SistemaIdentificacao;
        SistemaIdentificacao = QStringLiteral("TERVALO"); // service orders on, rentals off
        exec(QStringLiteral("EXECUTE BLOCK AS BEGIN DELETE FROM ORDEMSERVITENS; DELETE FROM ORDEMSERV; "
                            "DELETE FROM LOCACAO; END"));
        // The fixture file is split and run statement by statement, after the old orders and
        // rentals are gone, so that only its rows reach the totals.
        for (const QString &sql :
             apptest::statementsOf(testutil::fixture(QStringLiteral("statistics/periodo.sql"))))
            exec(sql);
    }
    void TearDown() override
    {
        SistemaIdentificacao = edicaoAnterior;
        EstatTest::TearDown();
    }

    // A label that does not exist gives a marker text instead of a null pointer. A wrong name then
    // fails as a plain text comparison, and a test can also check that a tab lacks a label.
    static QString texto(const TFrmEstatData &f, const char *nome)
    {
        const QLabel *l = f.findChild<QLabel *>(QLatin1String(nome));
        return l ? l->text() : QStringLiteral("<sem rótulo>");
    }

    // An invalid date empties its field, which leaves that end of the period open. The figures are
    // read only after F2, which runs the search with both dates in place.
    static void periodo(TFrmEstatData &f, const QDate &ini, const QDate &fim)
    {
        f.CbIni->setValue(ini.isValid() ? QVariant(ini) : QVariant());
        f.CbFim->setValue(fim.isValid() ? QVariant(fim) : QVariant());
        estattest::tecla(f, Qt::Key_F2);
    }

    // Each row of the query: its columns' values as text, joined by "|".
    static QStringList linhas(vxdb::Query &q, std::initializer_list<const char *> campos)
    {
        // Walks the whole query in its own order, so comparing the result also checks how the rows
        // are sorted. The cursor is left at the end.
        QStringList r;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList l;
            for (const char *c : campos)
                l << q.FieldByName(QLatin1String(c)).AsString();
            r << l.join(QLatin1Char('|'));
        }
        return r;
    }

    QString edicaoAnterior;
    // Today is the last day of February: the 30 days on show are February's.
    const rtl::TestClock relogio{QDateTime(QDate(2026, 2, 28), QTime(9, 0))};
};

// Nothing is searched by hand here: the form must come up with its period filled in and its
// figures worked out.
TEST_F(EstatDataTest, LastThirtyDaysOnShowWithEveryTabsFigures)
{
    TFrmEstatData f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Estatística do Período"));
    // Thirty days back from 28 February is 29 January, so both ends are checked.
    EXPECT_EQ(vxestatisticas::dataDe(f.CbIni), QDate(2026, 1, 29));
    EXPECT_EQ(vxestatisticas::dataDe(f.CbFim), QDate(2026, 2, 28));
    EXPECT_EQ(f.PC->currentIndex(), 0);
    EXPECT_TRUE(f.PC->isTabVisible(f.PC->indexOf(f.TOSE)));
    EXPECT_FALSE(f.PC->isTabVisible(f.PC->indexOf(f.TLOC)));
    EXPECT_TRUE(f.PC->isTabVisible(f.PC->indexOf(f.TGER)));

    // The payment forms of the sales add up to the 600 total, and each share is taken of that
    // total: 60 / 600 = 10%. The general tab adds up the three kinds of movement: 600 + 150 + 100
    // = 850, and 850 / 5 = 170 on average. Its discounts follow the same rule as the sales: 35 /
    // (850 + 35) = 3.95%.
    const struct
    {
        const char *rotulo, *texto;
    } casos[] = {
        {"LblVEN", "3 venda(s) = R$ 600,00"},
        {"LblVMED", "R$ 200,00"},
        {"LblVDIN", "( 10,00% ) R$ 60,00"},
        {"LblVCHE", "( 16,67% ) R$ 100,00"},
        {"LblVCAR", "( 13,33% ) R$ 80,00"},
        {"LblVCAD", "( 25,00% ) R$ 150,00"},
        {"LblVTIC", "( 8,33% ) R$ 50,00"},
        {"LblVFIA", "( 8,33% ) R$ 50,00"},
        {"LblVPIX", "( 8,33% ) R$ 50,00"},
        {"LblVPAR", "( 10,00% ) R$ 60,00"},
        // the quote's discount counts, over total plus discount: 20 / 620
        {"LblVDES", "( 3,23% ) R$ 20,00"},
        {"LblOSE", "1 ordem(s) de serviço(s) = R$ 150,00"},
        {"LblOMED", "R$ 150,00"},
        {"LblODIN", "( 66,67% ) R$ 100,00"},
        {"LblOCAR", "( 33,33% ) R$ 50,00"},
        {"LblOCHE", "( 0,00% ) R$ 0,00"},
        // the open order's discount counts: 15 / 165
        {"LblODES", "( 9,09% ) R$ 15,00"},
        {"LblLOC", "1 locação(ões) = R$ 100,00"},
        {"LblLDIN", "( 100,00% ) R$ 100,00"},
        {"LblGER", "5 movimento(s) = R$ 850,00"},
        {"LblGMED", "R$ 170,00"},
        {"LblGDIN", "( 30,59% ) R$ 260,00"},
        {"LblGCAR", "( 15,29% ) R$ 130,00"},
        {"LblGPIX", "( 5,88% ) R$ 50,00"},
        {"LblGDES", "( 3,95% ) R$ 35,00"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(texto(f, c.rotulo), QString::fromUtf8(c.texto)) << c.rotulo;
    // Service orders have no PIX label and rentals have no discount label, so the marker text is
    // expected.
    EXPECT_EQ(texto(f, "LblOPIX"), QStringLiteral("<sem rótulo>"));
    EXPECT_EQ(texto(f, "LblLDES"), QStringLiteral("<sem rótulo>"));

    // The two card brands add up to 230, the 80 and 150 of the two card labels above. The shares
    // are cut, not rounded, at four places: 190 / 230 = 82.60869...% reads 82,6086.
    EXPECT_EQ(linhas(DMQuery->QVENCAR, {"CARTAO", "TOTAL", "PERCENT"}),
              (QStringList{QStringLiteral("BANDEIRA VERDE|190|82,6086"),
                           QStringLiteral("BANDEIRA AZUL|40|17,3913")}));
    EXPECT_EQ(linhas(DMQuery->QVENFOR, {"DATA", "DINHEIRO", "CARTAO", "CARTAODEB"}).size(), 2);
    apptest::saveScreen(&f, QStringLiteral("estatdata_vendas"));
    f.PC->setCurrentWidget(f.TGER);
    apptest::saveScreen(&f, QStringLiteral("estatdata_geral"));
    f.PC->setCurrentWidget(f.TCAR);
    apptest::saveScreen(&f, QStringLiteral("estatdata_cartoes"));
}

// With no movement the averages and shares would divide by zero, so each must read as a plain
// zero.
TEST_F(EstatDataTest, PeriodWithoutMovementShowsZeroes)
{
    TFrmEstatData f;
    f.show();
    periodo(f, QDate(2025, 6, 1), QDate(2025, 6, 30));
    EXPECT_EQ(texto(f, "LblVEN"), QStringLiteral("0 venda(s) = R$ 0,00"));
    EXPECT_EQ(texto(f, "LblGER"), QStringLiteral("0 movimento(s) = R$ 0,00"));
    for (const char *r : {"LblVMED", "LblOMED", "LblGMED"})
        EXPECT_EQ(texto(f, r), QStringLiteral("R$ 0,00")) << r;
    for (const char *r : {"LblVDIN", "LblVCHE", "LblVCAR", "LblVCAD", "LblVTIC", "LblVFIA", "LblVPIX",
                          "LblVPAR", "LblVDES", "LblODIN", "LblODES", "LblGDIN", "LblGPAR", "LblGDES"})
        EXPECT_EQ(texto(f, r), QStringLiteral("( 0,00% ) R$ 0,00")) << r;
    EXPECT_TRUE(DMQuery->QVENCAR.IsEmpty());
    EXPECT_TRUE(DMQuery->QVENFOR.IsEmpty());
}

// The sales outside the default month show which end is open: 70 on 2 March and 500 on 20 January.
// With both ends open the total is 600 + 500 + 70 = 1,170, and BANDEIRA AZUL rises from 40 to 110.
TEST_F(EstatDataTest, OpenEndedPeriodsLimitTheFiguresAndGrids)
{
    TFrmEstatData f;
    f.show();
    const struct
    {
        QDate ini, fim;
        const char *vendas;
        QStringList cartoes, dias;
    } casos[] = {
        {QDate(2026, 2, 11),
         QDate(),
         "1 venda(s) = R$ 70,00",
         {QStringLiteral("BANDEIRA AZUL|70")},
         {QStringLiteral("2026-03-02")}},
        {QDate(), QDate(2026, 2, 2), "1 venda(s) = R$ 500,00", {}, {QStringLiteral("2026-01-20")}},
        {QDate(),
         QDate(),
         "5 venda(s) = R$ 1.170,00",
         {QStringLiteral("BANDEIRA VERDE|190"), QStringLiteral("BANDEIRA AZUL|110")},
         {QStringLiteral("2026-01-20"), QStringLiteral("2026-02-03"), QStringLiteral("2026-02-10"),
          QStringLiteral("2026-03-02")}},
    };
    // One form serves all cases, so each search must also replace the figures and rows of the one
    // before.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.vendas);
        periodo(f, c.ini, c.fim);
        EXPECT_EQ(texto(f, "LblVEN"), QString::fromUtf8(c.vendas));
        EXPECT_EQ(linhas(DMQuery->QVENCAR, {"CARTAO", "TOTAL"}), c.cartoes);
        QStringList dias;
        // The day arrives as dd/MM/yyyy text and is turned into ISO form to match the table. A
        // text in another format would give an empty string and fail.
        for (const QString &l : linhas(DMQuery->QVENFOR, {"DATA"}))
            dias << QDate::fromString(l, QStringLiteral("dd/MM/yyyy")).toString(Qt::ISODate);
        EXPECT_EQ(dias, c.dias);
    }
}

TEST_F(EstatDataTest, GeneralTabShownWithServiceOrdersOrRentals)
{
    const struct
    {
        const char *edicao;
        bool ordens, locacoes;
    } casos[] = {{"TERVALO", true, false}, {"HALDERO", false, true}, {"", false, false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.edicao);
        // The edition is set before the form is built, and a new form is made for each case,
        // because the tabs are checked straight after construction.
        SistemaIdentificacao = QLatin1String(c.edicao);
        TFrmEstatData f;
        EXPECT_EQ(f.PC->isTabVisible(f.PC->indexOf(f.TOSE)), c.ordens);
        EXPECT_EQ(f.PC->isTabVisible(f.PC->indexOf(f.TLOC)), c.locacoes);
        EXPECT_EQ(f.PC->isTabVisible(f.PC->indexOf(f.TGER)), c.ordens || c.locacoes);
    }
}

TEST_F(EstatDataTest, ReportMenuPrintsTheGeneralFiguresOnA4)
{
    TFrmEstatData f;
    f.show();
    EXPECT_EQ(f.PopRel->actions().size(), 5);
    const QString pdf = dir->filePath(QStringLiteral("periodo.pdf"));
    // Set only inside the preview, so a preview that never opens fails the test before the PDF is
    // read.
    bool previa = false;
    {
        ui::ModalAnswers r;
        // The answer must be registered before the menu action runs, because the preview is modal
        // and the PDF can only be saved while it is open.
        r.add(QStringLiteral("TFrmPreviewFR"), reporttest::inPreview([&](TFrmPreviewFR &p) {
                  previa = true;
                  vxreport::savePdf(p.Prepared(), pdf);
              }));
        f.MnuA4->trigger();
    }
    ASSERT_TRUE(previa);
    // The check comes after the preview has been tested, so a machine without the tool still
    // covers the menu and the preview.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // Runs of spaces and line breaks become single spaces, so a label and its figure match as one
    // phrase however the page sets them apart.
    const QString t = reporttest::pdfText(pdf).simplified();
    for (const char *parte : {"a partir de 29/01/2026 até 28/02/2026", "TOTAL 5 movimento(s) = R$ 850,00",
                              "PIX ( 5,88% ) R$ 50,00", "DESCONTOS ( 3,95% ) R$ 35,00",
                              "DETALHES DAS VENDAS NO CARTÃO", "DETALHES DAS VENDAS DIA A DIA"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(parte))) << parte << "\n" << t.toStdString();
}

} // namespace
