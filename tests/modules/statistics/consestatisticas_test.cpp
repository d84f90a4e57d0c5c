// The statistics menu: every button reaches its screen (fakes in the
// registry record the calls) or its case's list, the ABC curve's four groups
// filled afresh on every opening, the evolution's series, the buttons of the
// edition, and the profit percentage of the cost/benefit and daily sales
// statistics under each profit rule, in the rows and in the list report's
// summary.
#include "bibglobal.h"
#include "dm.h"
#include "dm_margens.h"
#include "dmquery.h"
#include "entrypoints.h"
#include "estat_fixture.h"
#include "formconsestatisticas.h"
#include "platform/report/output.h"
#include "tests/framework/report_fixture.h"
#include "vx_controls.h"
#include "vx_estatisticas.h"

#include <QStandardPaths>
#include <QTabWidget>

namespace {

// The screens the menu opens by name.
constexpr const char *kTelasMenu[] = {"TFrmEstatPeriodo",   "TFrmEstatData",        "TFrmEstatCaixaCategMes",
                                      "TFrmEstatMineraApr", "TFrmEstatCruzaVendas", "TFrmEstatApuraContabil",
                                      "TFrmEstatRisco"};

// Replaces the screens the menu opens by name with fakes that only write the name into chamadas,
// and sets the edition and the profit rule the tests need.
class ConsEstatisticasTest : public estattest::EstatTest
{
  protected:
    void SetUp() override
    {
        EstatTest::SetUp();
        if (HasFatalFailure())
            return;
        // The edition is a global, so the earlier value is kept and put back in TearDown.
        // Otherwise it would carry over into the tests that run next.
        edicaoAnterior = SistemaIdentificacao;
        SistemaIdentificacao = QStringLiteral("TERVALO"); // service orders on, production off
        liberarModulos();
        for (const char *t : kTelasMenu) {
            const QString nome = QLatin1String(t);
            entrypoints::RegisterWindow(nome, [this, nome] { chamadas << nome; });
        }
    }
    void TearDown() override
    {
        // The fakes point to this test object and must not outlive it in the registry.
        for (const char *t : kTelasMenu)
            entrypoints::Unregister(QLatin1String(t));
        SistemaIdentificacao = edicaoAnterior;
        EstatTest::TearDown();
    }

    // The store's profit rule, with the data module's texts of that rule.
    void regraLucro(int regra)
    {
        // Changing the table alone would leave the data module with the texts of the previous
        // rule, so the three expressions are set along with it.
        exec(QStringLiteral("UPDATE CONFIGURA SET CFG_CALCULOLUCRO = %1").arg(regra));
        const dmmargens::ExpressoesLucro e = dmmargens::expressoesLucro(regra);
        dm->LucroSQLTotal = e.Total;
        dm->LucroSQLAgrupado = e.Agrupado;
        dm->LucroSQLLinha = e.Linha;
    }

    // Rule 0 gives the profit as a percentage of the cost, the other rule as a percentage of the
    // sale. Cost 13 and sale 30 give 17 / 13 = 130.77% and 100 - 1300 / 30 = 56.67%. The divisor,
    // cost or sale, must not be zero.
    static double porRegra(int regra, double custo, double venda)
    {
        return regra == 0 ? (venda - custo) / custo * 100 : 100 - custo * 100 / venda;
    }

    QStringList chamadas;
    QString edicaoAnterior;
};

TEST_F(ConsEstatisticasTest, EveryButtonReachesItsScreenOrCase)
{
    TFrmConsEstatisticas f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Estatísticas do Sistema"));
    EXPECT_EQ(f.PC->count(), 5);
    EXPECT_EQ(f.PC->currentIndex(), 0);
    QStringList casos;
    ui::ModalAnswers r;
    // Notes which case the grid was opened for and closes it, so the loop can go on to the next
    // button.
    r.add(QStringLiteral("TFrmGrid"), [&](QDialog &) {
        casos << dm->DataCase.CurrentFormID;
        return ui::mrCancel;
    });
    // Each row names either a screen or a case and leaves the other null. A null expects an empty
    // list, so a button that opens its target and something else besides fails too.
    const struct
    {
        const char *botao, *tela, *caso;
    } esperados[] = {
        {"VXDetailButton2", "TFrmEstatPeriodo", nullptr},
        {"VXDetailButton3", nullptr, "VENDIA"},
        {"VXDetailButton14", "TFrmEstatData", nullptr},
        {"VXDetailButton15", "TFrmEstatCaixaCategMes", nullptr},
        {"BtnProducao", nullptr, "PROPER"},
        {"VXDetailButton5", nullptr, "PREVEST"},
        {"VXDetailButton6", nullptr, "PREFIN"},
        {"VXDetailButton8", "TFrmEstatMineraApr", nullptr},
        {"VXDetailButton13", nullptr, "ESTEST"},
        {"BtnTempoServ", nullptr, "TEMSER"},
        {"BtnTotDinam", "TFrmEstatCruzaVendas", nullptr},
        {"VXDetailButton16", "TFrmEstatApuraContabil", nullptr},
        {"BtnPosEstoque", nullptr, "POSEST"},
        {"VXDetailButton10", nullptr, "CUSPRO"},
        {"VXDetailButton7", nullptr, "CUSCLI"},
        {"VXDetailButton12", nullptr, "CUSFUN"},
        {"BtnCustoMateria", nullptr, "CONMAT"},
        {"VXDetailButton4", nullptr, "DEV"},
        {"VXDetailButton1", "TFrmEstatRisco", nullptr},
    };
    for (const auto &e : esperados) {
        SCOPED_TRACE(e.botao);
        // Both lists start empty for each button, so a call can only come from the click being
        // checked.
        chamadas.clear();
        casos.clear();
        TVXDetailButton *b = f.Botao(QLatin1String(e.botao));
        ASSERT_NE(b, nullptr);
        b->Click();
        EXPECT_EQ(chamadas, e.tela ? QStringList{QLatin1String(e.tela)} : QStringList());
        EXPECT_EQ(casos, e.caso ? QStringList{QLatin1String(e.caso)} : QStringList());
    }
    // Leaves one picture for each page of the menu.
    for (int i = 0; i < f.PC->count(); ++i) {
        f.PC->setCurrentIndex(i);
        apptest::saveScreen(&f, QStringLiteral("consestatisticas_%1").arg(i));
    }
    estattest::tecla(f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(ConsEstatisticasTest, ButtonsOfTheEdition)
{
    TFrmConsEstatisticas f;
    f.show();
    EXPECT_FALSE(f.BtnProducao->isVisible());
    EXPECT_FALSE(f.BtnCustoMateria->isVisible());
    // A widget on a page that is not current counts as not visible in Qt, so the button's page is
    // brought to the front first.
    f.PC->setCurrentIndex(2);
    EXPECT_TRUE(f.BtnTempoServ->isVisible());
}

TEST_F(ConsEstatisticasTest, AbcCurveOpenedTwiceHasTheSameFourGroupsAndEvolutionItsSeries)
{
    TFrmConsEstatisticas f;
    f.show();
    QStringList vistas;
    ui::ModalAnswers r;
    // Writes the global groups out as text while the dialog is open, for example
    // "PRODUTO=Produto:TOTAL>Venda Bruta$@SP_VENDAS/DATA". The $ marks a statistic in currency,
    // commas part the statistics and semicolons the groups.
    r.add(QStringLiteral("TFrmStatistic"), [&](QDialog &) {
        QStringList grupos;
        for (int g = 0; g < FieldGroups.Count(); ++g) {
            QStringList s;
            const TFieldGroup *grupo = FieldGroups[g];
            for (int i = 0; i < grupo->FieldStats->Count(); ++i) {
                const TFieldStat *e = (*grupo->FieldStats)[i];
                s << e->FieldName + QLatin1Char('>') + e->FieldDesc +
                         (e->Currency ? QStringLiteral("$") : QString()) + QLatin1Char('@') + e->FieldTable +
                         QLatin1Char('/') + e->FieldData;
            }
            grupos << grupo->FieldName + QLatin1Char('=') + grupo->FieldDesc + QLatin1Char(':') +
                          s.join(QLatin1Char(','));
        }
        vistas << grupos.join(QLatin1Char(';'));
        return ui::mrCancel;
    });
    QString serie;
    // The text is added to and not replaced, so it shows what both openings found, one after the
    // other.
    r.add(QStringLiteral("TFrmStatisticMonth"), [&](QDialog &) {
        for (int i = 0; i < AnaliticMonths.Count(); ++i) {
            const TAnaliticMonth *m = AnaliticMonths[i];
            serie += QStringLiteral("%1|%2|%3|%4|%5|%6;")
                         .arg(m->Name, m->DateField, m->TotField, m->Table, m->Where)
                         .arg(m->AsCurrency ? QStringLiteral("moeda") : QStringLiteral("número"));
        }
        return ui::mrCancel;
    });
    // The groups live in a global list. If an opening did not clear it, the second would show
    // eight groups instead of four.
    f.Botao(QStringLiteral("VXDetailButton9"))->Click();
    f.Botao(QStringLiteral("VXDetailButton9"))->Click();
    ASSERT_EQ(vistas.size(), 2);
    EXPECT_EQ(vistas[0], vistas[1]);
    // These two statistics are common to the four groups. Only the product group adds the
    // quantity, which has no $ because it is not money.
    const QString venda =
        QStringLiteral("TOTAL>Venda Bruta$@SP_VENDAS/DATA,TOTAL-CUSTO>Lucro$@SP_VENDAS/DATA");
    EXPECT_EQ(vistas[0], QStringLiteral("PRODUTO=Produto:") + venda +
                             QStringLiteral(",QTDE>Qtde Vendida@SP_VENDAS/DATA;CLIENTE=Cliente:") + venda +
                             QStringLiteral(";FUNCIONARIO=Funcionário:") + venda +
                             QStringLiteral(";FUN_PROFISSAO=Funcionário - Profissão:") + venda);
    f.Botao(QStringLiteral("VXDetailButton11"))->Click();
    f.Botao(QStringLiteral("VXDetailButton11"))->Click();
    // One series per opening gives the text twice. A list that was not cleared would give it three
    // times, once at the first opening and two at the second. The empty part between the bars is
    // the missing condition.
    EXPECT_EQ(serie,
              QStringLiteral("Saldo das Contas|CAI_PAGAMENTO|SUM(CAI_CREDITO-CAI_DEBITO)|CAIXA||moeda;")
                  .repeated(2));
}

TEST_F(ConsEstatisticasTest, CostBenefitProfitFollowsTheProfitRuleInRowsAndSummary)
{
    produtos({{501, QStringLiteral("PROD A")}, {502, QStringLiteral("PROD B")}});
    // sale, day, customer, product, quantity, price, discount, cost
    QStringList b = estattest::itensVenda(
        {{301, "2026-02-02", 2, 501, 2, 10, 0, 4}, {302, "2026-02-03", 2, 502, 1, 10, 0, 5}});
    // The cost in the sale's own row is set to agree with the cost of its items, so both sources
    // lead to the same profit.
    b << QStringLiteral("UPDATE VENDAS SET VEN_CUSTO = 8 WHERE VEN_CODIGO = 301;")
      << QStringLiteral("UPDATE VENDAS SET VEN_CUSTO = 5 WHERE VEN_CODIGO = 302;");
    // Firebird runs the block as a single statement, so the inserts and updates go in with one
    // call.
    exec(QStringLiteral("EXECUTE BLOCK AS BEGIN ") + b.join(QLatin1Char(' ')) + QStringLiteral(" END"));

    for (int regra : {0, 1}) {
        SCOPED_TRACE(regra);
        // Set before the window is built, because the check below expects the cases to carry the
        // expression of this rule once it is open.
        regraLucro(regra);
        TFrmConsEstatisticas f;
        f.show();
        for (const char *caso : {"CUSPRO", "CUSCLI", "CUSFUN"})
            EXPECT_EQ(dm->DataCase.FindFieldMetric(QLatin1String(caso), QStringLiteral("LUCROP"))
                          ->DataReportExpression,
                      dm->LucroSQLTotal);

        dm->DataCase.OpenDataSetSQL(QStringLiteral("CUSPRO"), QString(), 0);
        vxdb::Query &q = DMQuery->QCUSPRO;
        int linhas = 0;
        // The expected value comes from the row's own cost and sale. Product A gives 150% under
        // rule 0 and 60% under rule 1, product B 100% and 50%.
        for (q.First(); !q.Eof(); q.Next(), ++linhas)
            EXPECT_NEAR(q.FieldByName(QStringLiteral("LUCROP")).AsFloat(),
                        porRegra(regra, q.FieldByName(QStringLiteral("CUSTO")).AsFloat(),
                                 q.FieldByName(QStringLiteral("VENDA")).AsFloat()),
                        0.01)
                << q.FieldByName(QStringLiteral("PRODUTO")).AsString().toStdString();
        EXPECT_EQ(linhas, 2);
        for (const char *caso : {"CUSCLI", "CUSFUN"}) {
            dm->DataCase.OpenDataSetSQL(QLatin1String(caso), QString(), 0);
            vxdb::DataSet *ds = dm->DataCase.GetFormMetric(QLatin1String(caso))->DataSource;
            ASSERT_FALSE(ds->IsEmpty()) << caso;
            // Both sales fall into one row here, so the percentage must come from the totals 13
            // and 30. Averaging the two products would give 125 or 55 instead.
            EXPECT_NEAR(ds->FieldByName(QStringLiteral("LUCROP")).AsFloat(), porRegra(regra, 13, 30), 0.01)
                << caso;
        }
        dm->DataCase.OpenDataSetSQL(QStringLiteral("VENDIA"), QString(), 0);
        vxdb::Query &dia = DMQuery->QVENDIA;
        int dias = 0;
        // The two sales are on different days, so there is one row for each. This query names its
        // sales field VENDAS and not VENDA.
        for (dia.First(); !dia.Eof(); dia.Next(), ++dias)
            EXPECT_NEAR(dia.FieldByName(QStringLiteral("LUCROP")).AsFloat(),
                        porRegra(regra, dia.FieldByName(QStringLiteral("CUSTO")).AsFloat(),
                                 dia.FieldByName(QStringLiteral("VENDAS")).AsFloat()),
                        0.01);
        EXPECT_EQ(dias, 2);

        // The list report's summary of the two products.
        dm->DataCase.OpenDataSetSQL(QStringLiteral("CUSPRO"), QString(), 0);
        const QString pdf = dir->filePath(QStringLiteral("cuspro%1.pdf").arg(regra));
        bool previa = false;
        {
            ui::ModalAnswers r;
            // The prepared pages exist while the preview is open, so they are saved from inside
            // it. The flag shows that the preview really opened, without which there would be no
            // PDF to read.
            r.add(QStringLiteral("TFrmPreviewFR"), reporttest::inPreview([&](TFrmPreviewFR &p) {
                      previa = true;
                      vxreport::savePdf(p.Prepared(), pdf);
                  }));
            dm->DataCase.ExecuteReport(QStringLiteral("CUSPRO"), -1, QStringLiteral("Custo"),
                                       QStringLiteral("PRODUTO;CUSTO;VENDA;LUCRO;LUCROP;"), QString(), false);
        }
        ASSERT_TRUE(previa);
        // Without the pdftotext tool only the check of the printed text is left out. The checks on
        // the rows have already run for this rule.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            continue;
        const QString t = reporttest::pdfText(pdf).simplified();
        // The summary is printed as the expression gives it, without a mask.
        const QString resumo = regra == 0 ? QStringLiteral("130,769") : QStringLiteral("56,666");
        EXPECT_TRUE(t.contains(resumo)) << t.toStdString();
    }
}

} // namespace
