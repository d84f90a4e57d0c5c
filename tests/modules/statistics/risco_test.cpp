// The risk analysis on sales, debts and forecast balances written here: the
// checks in order with their exact sentences, the boundaries (a debt equal to
// the value, a discount equal to the percentage, an item of price 0), the
// date limits of the sale checks, the settings kept between openings, going
// to the sale or customer behind a row, and the report.
#include "bibglobal.h"
#include "dm.h"
#include "estat_fixture.h"
#include "formestatrisco.h"
#include "platform/rtl/dateutils.h"
#include "tests/framework/report_fixture.h"
#include "vx_controls.h"
#include "vx_estatisticas_tela.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

#include <algorithm>
#include <utility>

namespace {

// Seeds five sales and three cash entries, then checks what the risk form writes into temp->RIS,
// the table its search fills and its go-to and report commands read. A test builds its own form,
// sets boxes and limits through marcar() or directly, and runs the search by key or
// BtnPesquisarClick(). linhas() then turns RIS into values that can be compared with the expected
// sentences. The search must come before anything that reads RIS, and the clock is held at a fixed
// day so that default dates and forecasts stay the same.
class RiscoTest : public estattest::EstatTest
{
  protected:
    void SetUp() override
    {
        EstatTest::SetUp();
        // A fatal assertion in the base set-up only leaves that function, so this test must stop
        // here itself before using the database.
        if (HasFatalFailure())
            return;
        // Debts and balances are sums over CAIXA, so entries left by the base set-up would change
        // the expected rows.
        exec(QStringLiteral("DELETE FROM CAIXA"));
        produtos({{501, QStringLiteral("TECLADO")},
                  {502, QStringLiteral("MONITOR")},
                  {503, QStringLiteral("BRINDE")}});
        QStringList b;
        // sale, day, customer, product, quantity, price, discount, cost
        b << estattest::itensVenda({
            {101, "2026-03-01", 2, 501, 1, 10, 0, 12},   // below cost
            {102, "2026-03-02", 4, 502, 1, 100, 30, 10}, // 30 % discount
            {103, "2026-03-03", 2, 503, 1, 0, 0, 0},     // price 0: at cost, never a discount
            {104, "2026-01-05", 4, 501, 1, 10, 6, 20},   // both, but before the limit date
            {105, "2026-03-05", 2, 502, 1, 100, 20, 10}, // exactly 20 %: not above
        });
        // Open receivables of 1000 (customer 4) and 999.99 (customer 2), an
        // open payable of 5000 due on 20 March.
        b << QStringLiteral(
                 "INSERT INTO CAIXA (CAI_CODIGO, CON_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_ID, CAI_TRANSF, "
                 "CAI_CREDITO, CAI_DEBITO) VALUES (1, 4, '2026-03-01', '2026-04-30', 'VEN102', 1, 1000, 0);")
          << QStringLiteral(
                 "INSERT INTO CAIXA (CAI_CODIGO, CON_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_ID, CAI_TRANSF, "
                 "CAI_CREDITO, CAI_DEBITO) VALUES (2, 2, '2026-03-01', '2026-04-30', 'VEN101', 1, 999.99, "
                 "0);")
          << QStringLiteral(
                 "INSERT INTO CAIXA (CAI_CODIGO, CON_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_ID, CAI_TRANSF, "
                 "CAI_CREDITO, CAI_DEBITO) VALUES (3, 3, '2026-03-01', '2026-03-20', 'COP1', 1, 0, 5000);");
        // The pieces are joined by a space only, so each INSERT brings its own semicolon. One
        // block sends the whole seed as a single statement, which fails or succeeds as a whole.
        exec(QStringLiteral("EXECUTE BLOCK AS BEGIN ") + b.join(QLatin1Char(' ')) + QStringLiteral(" END"));
    }

    struct Linha
    {
        QString detalhes;
        // Kinds as the tests meet them: 1 below cost, 2 debtor, 3 negative balance, 4 high
        // discount. The code is a sale for 1 and 4, a customer for 2 and 0 for 3.
        int tipo, codigo;
        bool operator==(const Linha &o) const
        {
            return detalhes == o.detalhes && tipo == o.tipo && codigo == o.codigo;
        }
        // Compares the code alone, which is enough because linhas() sorts only rows of the same
        // kind together.
        bool operator<(const Linha &o) const { return codigo < o.codigo; }
    };

    // The rows of RIS; rows of one kind sorted by code (no check orders its own).
    QList<Linha> linhas()
    {
        QList<Linha> r;
        vxdb::MemDataSet &ris = temp->RIS;
        // The walk moves the current row of RIS to the end, so a test that needs a certain row
        // must locate it afterwards.
        for (ris.First(); !ris.Eof(); ris.Next())
            r << Linha{ris.FieldByName(QStringLiteral("RIS_DETALHES")).AsString(),
                       ris.FieldByName(QStringLiteral("RIS_TIPO")).AsInteger(),
                       ris.FieldByName(QStringLiteral("RIS_CODIGO")).AsInteger()};
        // Sorts inside each run of equal kinds and never across runs, so the order of the checks
        // is still tested. Kinds 1,1,4,2,3,3 give the runs 0-1, 2, 3 and 4-5.
        for (qsizetype i = 0; i < r.size();) {
            qsizetype j = i;
            // The size is tested before r[j] is read. Row i always matches itself, so j ends past
            // i and the outer loop moves on.
            while (j < r.size() && r[j].tipo == r[i].tipo)
                ++j;
            std::sort(r.begin() + i, r.begin() + j);
            i = j;
        }
        return r;
    }

    static void marcar(TFrmEstatRisco &f, bool est, bool des, bool div, bool cai)
    {
        f.CkEST->setChecked(est);
        f.CkDES->setChecked(des);
        f.CkDIV->setChecked(div);
        f.CkCAI->setChecked(cai);
    }

    // A member is built before SetUp() runs, so the seed and the form both see 10 March 2026.
    // Thirty days earlier is 8 February.
    const rtl::TestClock relogio{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
};

const QString kCusto101 =
    QStringLiteral("VENDA ABAIXO DE CUSTO - VENDA 000101, CLIENTE: MARIA CLIENTE, FUNCIONÁRIO: "
                   "CAIXA, PRODUTO: TECLADO, CUSTO UNIT.: R$ 12,00, VALOR UNIT.: R$ 10,00");
// Price 0 against cost 0 is listed, so this check takes a price equal to the cost as well as a
// lower one.
const QString kCusto103 =
    QStringLiteral("VENDA ABAIXO DE CUSTO - VENDA 000103, CLIENTE: MARIA CLIENTE, FUNCIONÁRIO: "
                   "CAIXA, PRODUTO: BRINDE, CUSTO UNIT.: R$ 0,00, VALOR UNIT.: R$ 0,00");
// The price shown here is net: 10 less the discount of 6 gives 4, against a cost of 20.
const QString kCusto104 =
    QStringLiteral("VENDA ABAIXO DE CUSTO - VENDA 000104, CLIENTE: JOAO DE FORA, FUNCIONÁRIO: "
                   "CAIXA, PRODUTO: TECLADO, CUSTO UNIT.: R$ 20,00, VALOR UNIT.: R$ 4,00");
// Sale 102 nets 70 against a cost of 10, so it appears under the discount check and not under the
// cost check.
const QString kDesconto102 =
    QStringLiteral("DESCONTO ALTO - VENDA 000102, CLIENTE: JOAO DE FORA, FUNCIONÁRIO: CAIXA, "
                   "PRODUTO: MONITOR, VALOR UNIT.: R$ 100,00, DESCONTO UNIT.: R$ 30,00");
// The same sale as kCusto104, but this sentence shows the price before the discount, 10, with the
// 6 beside it.
const QString kDesconto104 =
    QStringLiteral("DESCONTO ALTO - VENDA 000104, CLIENTE: JOAO DE FORA, FUNCIONÁRIO: CAIXA, "
                   "PRODUTO: TECLADO, VALOR UNIT.: R$ 10,00, DESCONTO UNIT.: R$ 6,00");

TEST_F(RiscoTest, ChecksRunInOrderWithTheirSentences)
{
    TFrmEstatRisco f;
    f.show();
    // The defaults: every box ticked, 20 %, 1000, sales from 30 days ago.
    EXPECT_TRUE(f.CkEST->isChecked() && f.CkDES->isChecked() && f.CkDIV->isChecked() && f.CkCAI->isChecked());
    EXPECT_EQ(f.EdtDES->GetValueFloat(), 20.0);
    EXPECT_EQ(f.EdtDIV->GetValueFloat(), 1000.0);
    // This default start leaves out sale 104 of 5 January, which is why neither of its sentences
    // is expected below.
    EXPECT_EQ(vxestatisticas::dataDe(f.EdtANT), QDate(2026, 2, 8));
    EXPECT_FALSE(f.EdtSUP->HasValue());
    estattest::tecla(f, Qt::Key_F2);
    // Kinds come in the order 1, 4, 2, 3. From zero, the payable takes the balance to -5000 on 20
    // March. The receivables of 1999.99 on 30 April only lift it to -3000.01, so both days are
    // listed.
    const QList<Linha> esperado{
        {kCusto101, 1, 101},
        {kCusto103, 1, 103},
        {kDesconto102, 4, 102},
        // A debt equal to the value is listed; 999.99 is not.
        {QStringLiteral("O CLIENTE \"JOAO DE FORA\" DEVE R$ 1.000,00"), 2, 4},
        {QStringLiteral("O SALDO DE SUAS CONTAS FICARÁ NEGATIVO EM SEXTA-FEIRA, 20 DE MARÇO DE 2026"), 3, 0},
        {QStringLiteral("O SALDO DE SUAS CONTAS FICARÁ NEGATIVO EM QUINTA-FEIRA, 30 DE ABRIL DE 2026"), 3, 0},
    };
    const QList<Linha> achado = linhas();
    // Must be fatal: the loop below indexes achado by the positions of esperado and would run past
    // a shorter list.
    ASSERT_EQ(achado.size(), esperado.size());
    for (qsizetype i = 0; i < esperado.size(); ++i) {
        EXPECT_EQ(achado[i].detalhes, esperado[i].detalhes);
        EXPECT_EQ(achado[i].tipo, esperado[i].tipo) << i;
        EXPECT_EQ(achado[i].codigo, esperado[i].codigo) << i;
    }
    apptest::saveScreen(&f, QStringLiteral("estat_risco"));
}

TEST_F(RiscoTest, BoxesAndDatesChooseTheRows)
{
    TFrmEstatRisco f;
    f.show();
    // A default QDate means an empty limit. With the upper limit at 1 March, sale 101 of that very
    // day stays, so the limit is inclusive. The last case has no sale on 9 March, yet the debtor
    // still appears.
    const struct
    {
        bool est, des, div, cai;
        QDate ant, sup;
        QStringList esperado; // the sale checks' sentences; "2"/"3" stands for a debtor / balance row
    } casos[] = {
        {false, false, false, false, QDate(2026, 2, 8), {}, {}},
        {true, false, false, false, {}, {}, {kCusto101, kCusto103, kCusto104}},
        {false, true, false, false, {}, {}, {kDesconto102, kDesconto104}},
        // The upper limit leaves the later sales out of both sale checks only.
        {true, true, true, true, {}, QDate(2026, 3, 1), {kCusto101, kCusto104, kDesconto104, "2", "3", "3"}},
        {false, false, true, false, QDate(2026, 3, 9), QDate(2026, 3, 9), {"2"}},
    };
    // One form serves all the cases, so boxes and both limits are set on every pass and each
    // search must replace the rows of the one before.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.esperado.join(QLatin1Char('|')).toStdString());
        marcar(f, c.est, c.des, c.div, c.cai);
        // An empty QVariant clears the box; without it the limit of the previous case would stay.
        f.EdtANT->setValue(c.ant.isValid() ? QVariant(c.ant) : QVariant());
        f.EdtSUP->setValue(c.sup.isValid() ? QVariant(c.sup) : QVariant());
        f.BtnPesquisarClick();
        QStringList achado;
        for (const Linha &l : linhas())
            achado << (l.tipo == 2 || l.tipo == 3 ? QString::number(l.tipo) : l.detalhes);
        EXPECT_EQ(achado, c.esperado);
    }
    // A higher value and percentage, bound as numbers.
    marcar(f, false, true, true, false);
    // With no lower limit sale 104 counts too. 29.99 lets in the 30 % of sale 102 and the 60 % of
    // sale 104 but not the 20 % of sale 105, and 1000.01 drops the debt of exactly 1000.
    f.EdtANT->setValue(QVariant());
    f.EdtDES->setValue(29.99);
    f.EdtDIV->setValue(1000.01);
    f.BtnPesquisarClick();
    QStringList achado;
    for (const Linha &l : linhas())
        achado << l.detalhes;
    EXPECT_EQ(achado, (QStringList{kDesconto102, kDesconto104}));
}

TEST_F(RiscoTest, SettingsAreKeptBetweenOpenings)
{
    {
        // The inner scope destroys this form before the next one is built, so the values below can
        // only come from what was stored.
        TFrmEstatRisco f;
        marcar(f, false, false, false, false);
        f.EdtDES->setValue(35.5);
        f.EdtDIV->setValue(250);
    }
    TFrmEstatRisco f;
    EXPECT_FALSE(f.CkEST->isChecked());
    EXPECT_TRUE(f.CkDES->isChecked()); // its box is not kept
    EXPECT_FALSE(f.CkDIV->isChecked());
    EXPECT_FALSE(f.CkCAI->isChecked());
    EXPECT_EQ(f.EdtDES->GetValueFloat(), 35.5);
    EXPECT_EQ(f.EdtDIV->GetValueFloat(), 250.0);
    // isVisibleTo() is used because the form was never shown, and isVisible() would be false
    // whatever the label's own setting.
    EXPECT_EQ(f.LblObs->isVisibleTo(&f), TemServico());
}

TEST_F(RiscoTest, GoToOpensTheSaleOrTheCustomerOrShowsTheInstructions)
{
    // The main window's two actions, recording the record they were run on.
    QWidget principal;
    auto *vendas = new QAction(&principal);
    vendas->setObjectName(QStringLiteral("act_mov_vendas"));
    auto *clientes = new QAction(&principal);
    clientes->setObjectName(QStringLiteral("act_cad_clientes"));
    QStringList registro;
    // The text is built while the action runs, so the sale must already be open by then. "VEN
    // 101/1" means the current record is sale 101 and it is the only one loaded.
    QObject::connect(vendas, &QAction::triggered, [&] {
        registro << QStringLiteral("VEN %1/%2")
                        .arg(dm->VEN.FieldByName(QStringLiteral("VEN_CODIGO")).AsInteger())
                        .arg(dm->VEN.RecordCount());
    });
    QObject::connect(clientes, &QAction::triggered, [&] {
        registro << QStringLiteral("CON %1/%2")
                        .arg(dm->CON.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger())
                        .arg(dm->CON.RecordCount());
    });

    TFrmEstatRisco f;
    f.show();
    f.BtnPesquisarClick();
    QString instrucoes;
    ui::ModalAnswers r;
    // Registered before any key is pressed, because a modal box would otherwise hold up the test.
    // The text is kept for the check at the end.
    r.add(QStringLiteral("Instruções"), reporttest::readMessage(&instrucoes));
    // Sale 101 (below cost), sale 102 (discount), customer 4, a balance day.
    for (const auto &[tipo, codigo] :
         {std::pair{1, 101}, std::pair{4, 102}, std::pair{2, 4}, std::pair{3, 0}}) {
        // Both fields are needed, since a code alone does not tell a sale from a customer or a
        // balance row. F4 then acts on the row found.
        ASSERT_TRUE(temp->RIS.Locate(QStringLiteral("RIS_TIPO;RIS_CODIGO"), QVariantList{tipo, codigo}));
        estattest::tecla(f, Qt::Key_F4);
    }
    // Three entries for four key presses: the balance row runs neither action and shows the
    // message instead.
    EXPECT_EQ(registro, (QStringList{QStringLiteral("VEN 101/1"), QStringLiteral("VEN 102/1"),
                                     QStringLiteral("CON 4/1")}));
    EXPECT_EQ(instrucoes,
              QStringLiteral("Abra o FLUXO DE CAIXA (menu FINANCEIRO) e faça uma consulta pela data de "
                             "vencimento do dia indicado acima."));
}

TEST_F(RiscoTest, ReportPrintsTheRows)
{
    TFrmEstatRisco f;
    f.show();
    f.BtnPesquisarClick();
    QString titulo;
    // Starts at -1, so a preview that never opened cannot be mistaken for an empty report.
    int linhasImpressas = -1;
    ui::ModalAnswers r;
    // The answer runs while the preview is open, so title and row count are taken at the moment of
    // printing.
    r.add(QStringLiteral("TFrmPreviewFR"), reporttest::inPreview([&](TFrmPreviewFR &p) {
              titulo = p.Prepared().title;
              linhasImpressas = temp->RIS.RecordCount();
          }));
    estattest::tecla(f, Qt::Key_F3);
    EXPECT_EQ(titulo, QStringLiteral("Análise de Risco"));
    EXPECT_EQ(linhasImpressas, 6);
}

} // namespace
