// The joint-sales mining on a store with known sales, checked against a
// brute-force count over the same sale lines written here: the frequent
// products, the sets and their rows, the order of equal supports, the period,
// the product limit, the warning, cancelling, the explanation and the report.
#include "estat_fixture.h"
#include "formestatmineraapr.h"
#include "tests/framework/report_fixture.h"
#include "vx_controls.h"
#include "vx_database.h"

#include <QLabel>
#include <QMap>
#include <QProgressBar>
#include <QSet>
#include <QTest>

#include <algorithm>

using estattest::Venda;

namespace {

// Products 501 (A) to 510 (J).
int P(char c)
{
    // Letters map to consecutive codes: 'C' gives 501 + 2 = 503. Forca::nome does the reverse.
    return 501 + (c - 'A');
}

// Each letter becomes one line of quantity 1 at price 10. A repeated letter is kept as a second
// line, so "ABCA" has four lines but three products.
Venda venda(int codigo, const QDate &data, const char *produtos, bool fechada = true)
{
    Venda v{codigo, data, fechada, {}};
    for (const char *p = produtos; *p; ++p)
        v.linhas << estattest::Linha{P(*p), 1, 10};
    return v;
}

// Twenty closed sales in March (A is on two lines of sale 15), four in
// February and one quote in March.
QList<Venda> vendasMinera()
{
    // The position gives both code and day: entry i is sale i + 1 on March 1 + i, so "ABCA" is
    // sale 15 on 15 March. The counts are A 13, B 10, C 9, D 6 and E 4 out of 20, and the expected
    // figures below rest on them.
    const char *marco[] = {"ABC", "ABC", "ABC", "ABCD", "ABC",  "AB", "AC", "AD", "ADE", "BC",
                           "BD",  "AE",  "AEF", "DE",   "ABCA", "GH", "IJ", "A",  "BCD", "FG"};
    QList<Venda> r;
    for (int i = 0; i < 20; ++i)
        r << venda(i + 1, QDate(2026, 3, 1 + i), marco[i]);
    // The February sales count only when the period starts early enough or is open. The quote lies
    // inside March, so it would show up as a 21st sale if quotes were counted.
    r << venda(21, QDate(2026, 2, 10), "AB") << venda(22, QDate(2026, 2, 11), "AB")
      << venda(23, QDate(2026, 2, 12), "EF") << venda(24, QDate(2026, 2, 13), "EF")
      << venda(25, QDate(2026, 3, 25), "HI", false);
    return r;
}

// The search done by hand over the sale lines.
struct Esperado
{
    QStringList linhas; // "description|sales 1st|sales|total|support|confidence", table order
    // Best seller first, with equal counts in order of product code.
    QList<int> frequentes;
};

// Keeps the unrounded support beside the finished text, so the sort does not depend on the two
// decimals printed.
struct Regra
{
    QString linha;
    double suporte;
};

// Works out the expected result from the same list of sales that was written to the store, without
// using the database or the form. Building it picks the sales of the period; busca then does the
// whole search over them.
class Forca
{
  public:
    // Both dates belong to the period, and an invalid date leaves that end open.
    Forca(const QList<Venda> &vendas, const QDate &de, const QDate &ate)
    {
        for (const Venda &v : vendas) {
            // Only closed sales count, on both sides of every support.
            if (!v.fechada || (de.isValid() && v.data < de) || (ate.isValid() && v.data > ate))
                continue;
            ++total;
            // A set, so a product on two lines of a sale counts once in that sale.
            QSet<int> ps;
            for (const auto &l : v.linhas)
                ps.insert(l.produto);
            m_vendas << ps;
        }
    }

    // Sales (of the view, one row per product of a sale) that hold every product.
    int conta(const QList<int> &s) const
    {
        int n = 0;
        for (const QSet<int> &v : m_vendas)
            if (std::all_of(s.begin(), s.end(), [&v](int p) { return v.contains(p); }))
                ++n;
        return n;
    }

    // Ranks the products by number of sales, keeps those that reach the support, then grows sets
    // from them and writes one row for each product of a set put first. Rows come out by falling
    // support.
    Esperado busca(double suporte, int primeiros) const
    {
        Esperado e;
        QMap<int, int> contagem;
        for (const QSet<int> &v : m_vendas)
            for (int p : v)
                ++contagem[p];
        QList<QPair<int, int>> ordem;
        // The count is stored negative so that a plain ascending sort puts the best seller first
        // and breaks ties by the lower code: A becomes (-13, 501) and comes before B at (-10,
        // 502).
        for (auto it = contagem.cbegin(); it != contagem.cend(); ++it)
            ordem << qMakePair(-it.value(), it.key());
        std::sort(ordem.begin(), ordem.end());
        // The limit cuts the ranking before the support is tested, and 0 means no limit.
        if (primeiros > 0 && ordem.size() > primeiros)
            ordem = ordem.mid(0, primeiros);
        for (const auto &[menos, p] : ordem) {
            // The list is sorted, so the first product below the support ends it. At 25%, D stays
            // with 6 / 20 = 30% and E stops the loop with 4 / 20 = 20%. Exactly the minimum is
            // enough: over all dates E has 6 of 24 sales, 25%, and stays. With no sales the list
            // is empty and nothing is divided.
            if (-menos * 100.0 / total < suporte)
                break;
            e.frequentes << p;
        }
        QList<Regra> regras;
        // Adds only products that stand later in the ranking, so each set is built once and in one
        // order. It is a std::function because the lambda calls itself.
        std::function<void(int, QList<int>)> estende = [&](int a, const QList<int> &s) {
            for (int q = a + 1; q < e.frequentes.size(); ++q) {
                QList<int> t = s;
                t << e.frequentes[q];
                const int n = conta(t);
                const double sup = n * 100.0 / total;
                // A larger set can't be in more sales than the set it grew from, so everything
                // beyond a set that falls short is skipped too.
                if (sup < suporte)
                    continue;
                // Every product of the set takes the first place once while the others keep their
                // order. The support is the same for all these rows, but the confidence divides by
                // the sales of the first product: A and B share 7 sales, giving 7 / 13 = 53.85%
                // for A and 7 / 10 = 70% for B.
                for (int i = 0; i < t.size(); ++i) {
                    QStringList nomes{nome(t[i])};
                    for (int j = 0; j < t.size(); ++j)
                        if (j != i)
                            nomes << nome(t[j]);
                    const int vp = contagem.value(t[i]);
                    regras << Regra{QStringLiteral("%1|%2|%3|%4|%5|%6")
                                        .arg(nomes.join(QStringLiteral(" + ")))
                                        .arg(vp)
                                        .arg(n)
                                        .arg(total)
                                        .arg(sup, 0, 'f', 2)
                                        .arg(n * 100.0 / vp, 0, 'f', 2),
                                    sup};
                }
                // Goes deeper only after the set's own rows are written, so a pair comes before
                // the triples grown from it.
                estende(q, t);
            }
        };
        // A single product only starts a set and gets no row of its own.
        for (int i = 0; i < e.frequentes.size(); ++i)
            estende(i, {e.frequentes[i]});
        // The sort must be stable: sets of equal support keep the order in which they were found,
        // and the table is compared row by row.
        std::stable_sort(regras.begin(), regras.end(),
                         [](const Regra &a, const Regra &b) { return a.suporte > b.suporte; });
        for (const Regra &r : regras)
            e.linhas << r.linha;
        return e;
    }

    static QString nome(int p) { return QStringLiteral("PROD %1").arg(QChar('A' + (p - 501))); }

    int total = 0;

  private:
    QList<QSet<int>> m_vendas;
};

class MineraTest : public estattest::EstatTest
{
  protected:
    void SetUp() override
    {
        EstatTest::SetUp();
        if (HasFatalFailure())
            return;
        QList<QPair<int, QString>> lista;
        for (int p = 501; p <= 510; ++p)
            lista << qMakePair(p, Forca::nome(p));
        // The products go in before the sales, whose lines refer to their codes.
        produtos(lista);
        vendas(vendasMinera());
    }
    void TearDown() override
    {
        // Drops any handler a test has put on the table before the base releases the module. Such
        // a handler may refer to a form that ended with the test body.
        temp->TblMinera.AfterPost = nullptr;
        EstatTest::TearDown();
    }

    // Only fills in the fields, with an invalid date emptying its own. The search still has to be
    // started by the button or by F2.
    static void parametros(TFrmEstatMineraApr &f, const QDate &de, const QDate &ate, double suporte,
                           int primeiros)
    {
        f.CbIni->setValue(de.isValid() ? QVariant(de) : QVariant());
        f.CbFim->setValue(ate.isValid() ? QVariant(ate) : QVariant());
        f.EdtSuporte->setValue(suporte);
        f.EdtPrimeiros->setValue(primeiros);
    }

    // Writes the rows in the same text form as Forca::busca, with two decimals and a point, so
    // both lists can be compared directly. It leaves the table at its end, so a test that needs a
    // certain row must move there afterwards.
    QStringList tabela()
    {
        QStringList r;
        vxdb::MemDataSet &t = temp->TblMinera;
        for (t.First(); !t.Eof(); t.Next()) {
            auto f = [&t](const char *n) -> const vxdb::Field & { return t.FieldByName(QLatin1String(n)); };
            r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(f("MIN_DESCRICAO").AsString())
                     .arg(f("MIN_VENDASP").AsInteger())
                     .arg(f("MIN_VENDAS").AsInteger())
                     .arg(f("MIN_TOTALVENDAS").AsInteger())
                     .arg(f("MIN_SUPORTE").AsFloat(), 0, 'f', 2)
                     .arg(f("MIN_CONFIANCA").AsFloat(), 0, 'f', 2);
        }
        return r;
    }
};

TEST_F(MineraTest, RulesMatchTheBruteForceCount)
{
    const QDate de(2026, 3, 1), ate(2026, 3, 31);
    const struct
    {
        QDate de, ate;
        double suporte;
        int primeiros;
    } casos[] = {
        {de, ate, 25, 10},                     // A, B, C, D frequent (E at 20 % is not)
        {de, ate, 25, 2},                      // only the two best sellers
        {de, ate, 25, 0},                      // no limit
        {{}, {}, 25, 10},                      // every sale, February's too
        {de, {}, 30, 10},  {de, ate, 12.5, 0}, // lower support: more sets
    };
    // The same form runs every case, so rows or products left over from an earlier search would
    // also fail the comparison.
    TFrmEstatMineraApr f;
    f.show();
    for (const auto &c : casos) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2 %3").arg(c.de.toString()).arg(c.suporte).arg(c.primeiros).toStdString());
        parametros(f, c.de, c.ate, c.suporte, c.primeiros);
        // The expected result is built anew with the same dates, support and limit as the form is
        // given.
        const Esperado e = Forca(vendasMinera(), c.de, c.ate).busca(c.suporte, c.primeiros);
        f.BtnPesquisaClick();
        EXPECT_EQ(QList<int>(f.ProdutosFreq.begin(), f.ProdutosFreq.end()), e.frequentes);
        EXPECT_EQ(tabela(), e.linhas);
        // After a finished search the progress panel must be hidden and the bar back at zero.
        EXPECT_TRUE(f.PnProgresso->isHidden());
        EXPECT_EQ(f.PB->value(), 0);
    }
}

TEST_F(MineraTest, ThreeProductsTogetherGivePairsAndTheTripleInSupportOrder)
{
    TFrmEstatMineraApr f;
    f.show();
    parametros(f, QDate(2026, 3, 1), QDate(2026, 3, 31), 25, 10);
    f.BtnPesquisaClick();
    // B+C (40 %), then A+B before A+C (both 35 %, A+B found first), then A+B+C
    // with each product first once; E (20 %) takes no part.
    EXPECT_EQ(tabela(), (QStringList{
                            "PROD B + PROD C|10|8|20|40.00|80.00",
                            "PROD C + PROD B|9|8|20|40.00|88.89",
                            "PROD A + PROD B|13|7|20|35.00|53.85",
                            "PROD B + PROD A|10|7|20|35.00|70.00",
                            "PROD A + PROD C|13|7|20|35.00|53.85",
                            "PROD C + PROD A|9|7|20|35.00|77.78",
                            "PROD A + PROD B + PROD C|13|6|20|30.00|46.15",
                            "PROD B + PROD A + PROD C|10|6|20|30.00|60.00",
                            "PROD C + PROD A + PROD B|9|6|20|30.00|66.67",
                        }));
    EXPECT_EQ(f.TotalVendas, 20);
    // The first row explained.
    EXPECT_EQ(
        f.LblProcessa->text(),
        QStringLiteral("No período selecionado ocorreram 20 venda(s).\n"
                       "Em 10 delas, o produto PROD B foi um dos produtos comprados pelo cliente.\n"
                       "Em 8 ( 40,00% ) delas, os produtos PROD B + PROD C foram comprados juntos.\n"
                       "Em 80,00% das vendas do produto PROD B, ele foi vendido junto com o(s) produto(s) "
                       "PROD C."));
    // Rows count from 1, so row 7 is the first of the triple, with PROD A in front. The text must
    // then name both of the other products.
    temp->TblMinera.setRecNo(7);
    f.Processar();
    EXPECT_TRUE(f.LblProcessa->text().endsWith(
        QStringLiteral("ele foi vendido junto com o(s) produto(s) PROD B + PROD C.")))
        << f.LblProcessa->text().toStdString();
    apptest::saveScreen(&f, QStringLiteral("estatistica_minera"));
}

// Compares GetSupport with a COUNT statement run on the database for every pair and triple of the
// ten products.
TEST_F(MineraTest, InMemoryCountsEqualTheCountingStatementOnEveryCandidate)
{
    TFrmEstatMineraApr f;
    f.show();
    const QDate de(2026, 3, 1), ate(2026, 3, 31);
    parametros(f, de, ate, 5, 0);
    ui::ModalAnswers r;
    r.add(QStringLiteral("Aviso de Segurança"), ui::mrOk);
    f.BtnPesquisaClick();
    const QList<int> p(f.ProdutosFreq.begin(), f.ProdutosFreq.end());
    ASSERT_EQ(p.size(), 10);
    // The first condition picks one row per sale, that of the first product, and each subselect
    // then keeps the sales that also hold the given product. The dates are written month first.
    auto sql = [&](const QList<int> &s) {
        QString t =
            QStringLiteral("SELECT COUNT(VENDA) AS TOTAL FROM VW_MINERA WHERE PRODUTO = %1").arg(s[0]);
        for (int c : s)
            t += QStringLiteral(" AND (VENDA IN (SELECT VENDA FROM VW_MINERA WHERE PRODUTO = %1))").arg(c);
        return t + QStringLiteral(" AND DATA >= '03/01/2026' AND DATA <= '03/31/2026'");
    };
    int candidatos = 0;
    for (int a = 0; a < p.size(); ++a)
        for (int b = a + 1; b < p.size(); ++b) {
            // Pairs are asked in both orders, because the order of the products must not change
            // the count.
            for (const QList<int> &s : {QList<int>{p[a], p[b]}, QList<int>{p[b], p[a]}}) {
                EXPECT_EQ(f.GetSupport(s), VXDBManager()->GetValueInteger(QStringLiteral("TOTAL"), sql(s)));
                ++candidatos;
            }
            for (int c = b + 1; c < p.size(); ++c) {
                const QList<int> s{p[a], p[b], p[c]};
                EXPECT_EQ(f.GetSupport(s), VXDBManager()->GetValueInteger(QStringLiteral("TOTAL"), sql(s)));
                ++candidatos;
            }
        }
    // Ten products give 45 pairs, asked twice, and 120 triples. The total shows that the loops
    // left none out.
    EXPECT_EQ(candidatos, 90 + 120);
    // And against the count by hand (A, twice in sale 15, counts once there).
    const Forca forca(vendasMinera(), de, ate);
    EXPECT_EQ(f.GetSupport({P('A'), P('B')}), forca.conta({P('A'), P('B')}));
    EXPECT_EQ(f.GetSupport({P('A'), P('B'), P('C')}), 6);
}

TEST_F(MineraTest, QuotesCountOnNeitherSideOfTheSupport)
{
    // Ten quotes of A and E beside March's closed sales, and in April one
    // closed sale of A and B beside three quotes of the same products.
    QList<Venda> orcamentos;
    // If these quotes were counted, A and E would seem to be together in 13 of the 20 closed
    // sales, 65% instead of 15%.
    for (int i = 0; i < 10; ++i)
        orcamentos << venda(30 + i, QDate(2026, 3, 1 + i), "AE", false);
    orcamentos << venda(40, QDate(2026, 4, 1), "AB") << venda(41, QDate(2026, 4, 2), "AB", false)
               << venda(42, QDate(2026, 4, 3), "AB", false) << venda(43, QDate(2026, 4, 4), "ABC", false);
    const QList<Venda> todas = vendasMinera() + orcamentos;
    // SetUp has already written the March and February sales, and the full list holds them again
    // with the same codes, so both tables are emptied first.
    exec(QStringLiteral("EXECUTE BLOCK AS BEGIN DELETE FROM VENDASITENS; DELETE FROM VENDAS; END"));
    vendas(todas);
    TFrmEstatMineraApr f;
    f.show();
    // The support is the fifth part of a row, number 4 when counted from 0.
    auto suportes = [this] {
        QList<double> r;
        for (const QString &l : tabela())
            r << l.section(QLatin1Char('|'), 4, 4).toDouble();
        return r;
    };
    {
        SCOPED_TRACE("March");
        parametros(f, QDate(2026, 3, 1), QDate(2026, 3, 31), 12.5, 0);
        f.BtnPesquisaClick();
        const Esperado e = Forca(todas, QDate(2026, 3, 1), QDate(2026, 3, 31)).busca(12.5, 0);
        EXPECT_EQ(f.TotalVendas, 20);
        EXPECT_EQ(QList<int>(f.ProdutosFreq.begin(), f.ProdutosFreq.end()), e.frequentes);
        EXPECT_EQ(tabela(), e.linhas);
        // A and E stay at the three closed sales that hold both.
        EXPECT_TRUE(tabela().contains(QStringLiteral("PROD E + PROD A|4|3|20|15.00|75.00")))
            << tabela().join(QLatin1Char('\n')).toStdString();
        // A support above 100% would mean that quotes are counted among the sales that hold a set
        // but not in the total.
        for (double s : suportes())
            EXPECT_LE(s, 100.0);
    }
    {
        SCOPED_TRACE("April");
        // In April a count with the quotes would give A and B 4 sales against a total of 1, or
        // 400%. C appears only in a quote, so it must not show up at all.
        parametros(f, QDate(2026, 4, 1), QDate(2026, 4, 30), 25, 10);
        f.BtnPesquisaClick();
        EXPECT_EQ(f.TotalVendas, 1);
        EXPECT_EQ(tabela(), (QStringList{"PROD A + PROD B|1|1|1|100.00|100.00",
                                         "PROD B + PROD A|1|1|1|100.00|100.00"}));
    }
}

TEST_F(MineraTest, LowSupportAsksFirstAndNoSaleEndsQuietly)
{
    TFrmEstatMineraApr f;
    f.show();
    parametros(f, QDate(2026, 3, 1), QDate(2026, 3, 31), 25, 10);
    f.BtnPesquisaClick();
    // Taken before the refused search, so the test can show that the old rows are still there
    // afterwards.
    const QStringList antes = tabela();
    ASSERT_FALSE(antes.isEmpty());
    {
        // Refused: nothing runs, the table stays.
        parametros(f, QDate(2026, 3, 1), QDate(2026, 3, 31), 9.5, 10);
        ui::ModalAnswers r;
        QString mensagem;
        // Keeps the message text and answers Cancel. 9.5% is low enough to be asked about, while
        // the searches at 12.5% in these tests register no answer.
        r.add(QStringLiteral("Aviso de Segurança"), reporttest::readMessage(&mensagem, ui::mrCancel));
        f.BtnPesquisaClick();
        EXPECT_TRUE(
            mensagem.startsWith(QStringLiteral("AVISO! Você escolheu um suporte mínimo muito baixo !")))
            << mensagem.toStdString();
        EXPECT_EQ(tabela(), antes);
        EXPECT_TRUE(f.PnProgresso->isHidden());
    }
    // Sales but no set that reaches the support: an empty table, and the
    // explanation reads blank instead of the last search's row.
    parametros(f, QDate(2026, 3, 1), QDate(2026, 3, 31), 100, 10);
    f.BtnPesquisaClick();
    EXPECT_TRUE(temp->TblMinera.IsEmpty());
    EXPECT_TRUE(
        f.LblProcessa->text().startsWith(QStringLiteral("No período selecionado ocorreram  venda(s).\n")))
        << f.LblProcessa->text().toStdString();
    apptest::saveScreen(&f, QStringLiteral("minera_sem_regras"));
    // A period without closed sales: an empty table and no message.
    ui::ModalAnswers r;
    parametros(f, QDate(2030, 1, 1), QDate(2030, 1, 31), 25, 10);
    f.BtnPesquisaClick();
    EXPECT_TRUE(r.opened().isEmpty());
    EXPECT_TRUE(temp->TblMinera.IsEmpty());
    EXPECT_TRUE(f.PnProgresso->isHidden());
}

TEST_F(MineraTest, CancellingKeepsTheRowsFoundInOrder)
{
    TFrmEstatMineraApr f;
    f.show();
    parametros(f, QDate(2026, 3, 1), QDate(2026, 3, 31), 12.5, 0);
    // The full result by hand, used to judge both the cancelled search and the complete one after
    // it.
    const QStringList todas =
        Forca(vendasMinera(), QDate(2026, 3, 1), QDate(2026, 3, 31)).busca(12.5, 0).linhas;
    ASSERT_GT(todas.size(), 6);
    // The cancel button is pressed as the fourth row is written; the click
    // is seen at the next candidate.
    vxdb::MemDataSet &t = temp->TblMinera;
    // The click is queued, so it does not run inside the post itself but when the search next lets
    // events through. The test for exactly 4 rows makes it happen once.
    t.AfterPost = [&f](vxdb::DataSet &d) {
        if (d.RecordCount() == 4)
            QMetaObject::invokeMethod(
                f.SpeedButton1, [&f] { f.SpeedButton1->Click(); }, Qt::QueuedConnection);
    };
    f.BtnPesquisaClick();
    // Without this the second search would be cancelled at its fourth row as well.
    t.AfterPost = nullptr;
    EXPECT_TRUE(f.Cancelado);
    EXPECT_TRUE(f.PnProgresso->isHidden());
    const QStringList achadas = tabela();
    // Four rows were written before the click, so at least these stay, and fewer than the full
    // list shows that the search did stop early.
    EXPECT_GE(achadas.size(), 4);
    EXPECT_LT(achadas.size(), todas.size());
    // The rows kept must still stand by falling support, and each must be identical to a row of
    // the full result. A cancelled search gives fewer rows, not different ones.
    for (int i = 1; i < achadas.size(); ++i)
        EXPECT_GE(achadas[i - 1].section(QLatin1Char('|'), 4, 4).toDouble(),
                  achadas[i].section(QLatin1Char('|'), 4, 4).toDouble());
    for (const QString &l : achadas)
        EXPECT_TRUE(todas.contains(l)) << l.toStdString();
    EXPECT_TRUE(
        f.LblProcessa->text().startsWith(QStringLiteral("No período selecionado ocorreram 20 venda(s).")));
    // A new search starts afresh.
    f.BtnPesquisaClick();
    // The flag must be cleared by the new search, which then finds every row.
    EXPECT_FALSE(f.Cancelado);
    EXPECT_EQ(tabela(), todas);
}

TEST_F(MineraTest, ReportOfTheRulesFromF3)
{
    TFrmEstatMineraApr f;
    f.show();
    parametros(f, QDate(2026, 3, 1), QDate(2026, 3, 31), 25, 10);
    // F2 starts the same search as the button. The nine rows are three pairs with two rows each
    // and one triple with three.
    estattest::tecla(f, Qt::Key_F2);
    ASSERT_EQ(temp->TblMinera.RecordCount(), 9);
    ui::ModalAnswers r;
    QString titulo;
    // Registered before F3 is pressed, because the preview is modal and its title can only be read
    // while it is open.
    r.add(QStringLiteral("TFrmPreviewFR"),
          reporttest::inPreview([&](TFrmPreviewFR &p) { titulo = p.Prepared().title; }));
    estattest::tecla(f, Qt::Key_F3);
    EXPECT_EQ(titulo, QStringLiteral("VENDA CASADA"));
}

} // namespace
