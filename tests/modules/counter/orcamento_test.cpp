// The quick quote: totals, per-form discounts and surcharges with their
// per-unit rounding, the payment forms text, the target total and restored
// prices, the picker and the print through the registry, the settings kept
// between openings, and finishing into a quote sale on the store database
// (permission, one unit of work, the record window afterwards).
#include "counter_fixture.h"

#include "dm.h"
#include "entrypoints.h"
#include "formmovorcamento.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_inifile.h"

#include <QDialog>
#include <QLabel>

using countertest::CounterTest;
using countertest::mensagemContador;

namespace {

// Drives TFrmMovOrcamento from outside: each test builds the form, puts lines into the in-memory
// dataset temp->ORC and checks the labels, prices and database rows that result. The form and the
// tests share temp->ORC, so its lines and its cursor position pass between them. Lines posted
// straight into the dataset are followed by UpdateTotais before the labels are read. Dialogs are
// answered through ui::ModalAnswers, and the picker and the print are replaced by registered
// handlers.
class OrcamentoTest : public CounterTest
{
  protected:
    // The quote's settings live in the program's INI file: each test starts
    // and ends on the defaults.
    static void padroes()
    {
        // The arrays run in parallel and the saved keys count from 1, so index 2 writes FORMA3,
        // DESC3 and ACRE3: "30/60/90" with no discount and 5 % surcharge.
        const char *formas[] = {"DINHEIRO", "ENTRADA + 30/60", "30/60/90", "30/60/90/120"};
        const double desc[] = {5, 0, 0, 0}, acre[] = {0, 0, 5, 10};
        const QString secao = QStringLiteral("ORCAMENTO");
        for (int i = 0; i < 4; ++i) {
            const QString n = QString::number(i + 1);
            SaveConfig(secao, QStringLiteral("FORMA") + n, QString::fromUtf8(formas[i]));
            SaveConfig(secao, QStringLiteral("DESC") + n, desc[i]);
            SaveConfig(secao, QStringLiteral("ACRE") + n, acre[i]);
        }
        SaveConfig(secao, QStringLiteral("GARANTIA"), QStringLiteral("1 mês"));
    }
    void SetUp() override
    {
        CounterTest::SetUp();
        // Written before the test body builds a form, because a new form fills its fields from
        // these settings.
        padroes();
    }
    void TearDown() override
    {
        // A test may have saved other values, such as the 12 % surcharge or "3 meses", and they
        // would otherwise reach the next form built.
        padroes();
        CounterTest::TearDown();
    }

    // Posts one line into temp->ORC. A negative original means "same as valor"; an original of 0
    // is stored as 0. The labels are not refreshed here, so callers run UpdateTotais, directly or
    // through formas().
    void linha(int produto, double qtde, double valor, double custo = 0, double original = -1)
    {
        vxdb::MemDataSet &orc = temp->ORC;
        orc.Append();
        orc.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(produto);
        orc.FieldByName(QStringLiteral("PRO_NOME")).setAsString(QStringLiteral("PRODUTO %1").arg(produto));
        orc.FieldByName(QStringLiteral("ORC_QTDE")).setAsFloat(qtde);
        orc.FieldByName(QStringLiteral("ORC_VALOR")).setAsCurrency(rtl::Currency(valor));
        orc.FieldByName(QStringLiteral("ORC_VALORORIGINAL")).setAsCurrency(rtl::Currency(original < 0 ? valor : original));
        orc.FieldByName(QStringLiteral("ORC_CUSTO")).setAsCurrency(rtl::Currency(custo));
        orc.Post();
    }

    // Fills the form slots from the first one on. Slots beyond the list keep their present text
    // and percentages, so a test that reads the whole payment text has to give all four.
    static void formas(TFrmMovOrcamento &f, std::initializer_list<std::tuple<const char *, double, double>> fs)
    {
        int i = 0;
        for (const auto &[nome, desc, acre] : fs) {
            f.EdtForma[i]->setText(QString::fromUtf8(nome));
            f.EdtDesc[i]->setValue(desc);
            f.EdtAcre[i]->setValue(acre);
            ++i;
        }
        f.UpdateTotais();
    }

    // Reads the unit prices in dataset order and leaves the cursor at the end, so a check that
    // depends on the current line must come before it or locate the line again.
    QList<double> precos()
    {
        QList<double> out;
        for (temp->ORC.First(); !temp->ORC.Eof(); temp->ORC.Next())
            out << temp->ORC.FieldByName(QStringLiteral("ORC_VALOR")).AsCurrency().toDouble();
        return out;
    }

    // Counts the sales of the whole store, whatever their status, so the tests compare it with a
    // count taken beforehand.
    int vendas() { return value(QStringLiteral("SELECT COUNT(*) FROM VENDAS")).toInt(); }
};

} // namespace

TEST_F(OrcamentoTest, TotalsFormsAndTargetTotal)
{
    TFrmMovOrcamento f;
    EXPECT_TRUE(temp->ORC.IsEmpty());
    EXPECT_EQ(f.EdtForma[1]->text(), QStringLiteral("ENTRADA + 30/60"));
    EXPECT_DOUBLE_EQ(vxcaixactl::numero(f.EdtAcre[3]), 10.0);
    EXPECT_EQ(f.EdtGarantia->text(), QStringLiteral("1 mês"));
    linha(10, 1, 100, 60);
    linha(14, 2, 50, 20);
    // The lines give 1 × 100 + 2 × 50 = 200 at a cost of 60 + 2 × 20 = 100, hence a profit of 100
    // %. Slot 2 has 5 % off and 5 % on, which cancel out at 200; slot 3 has no name.
    formas(f, {{"DINHEIRO", 5, 0}, {"CARTAO", 5, 5}, {"", 0, 0}, {"30/60/90", 0, 10}});
    EXPECT_EQ(f.LblTotal->text(), QStringLiteral("200,00"));
    EXPECT_EQ(f.LblCusto->text(), QStringLiteral("100,00"));
    EXPECT_EQ(f.LblLucro->text(), QStringLiteral("100,00 (100,00%)"));
    EXPECT_EQ(f.ValorForma(0), rtl::Currency(190.0));
    EXPECT_EQ(f.ValorForma(1), rtl::Currency(200.0));
    EXPECT_EQ(f.ValorForma(3), rtl::Currency(220.0));
    // Each named form starts with its own carriage return. The unnamed slot is skipped, and the
    // form whose percentages cancel out shows no bracket.
    EXPECT_EQ(f.GetFormas(), QStringLiteral("\rDINHEIRO: 190,00 (5% de desconto)\rCARTAO: 200,00"
                                            "\r30/60/90: 220,00 (10% de acréscimo)"));
    f.show();
    apptest::saveScreen(&f, QStringLiteral("orcamento_linhas"));

    // The current line stays current through the totals.
    ASSERT_TRUE(temp->ORC.Locate(QStringLiteral("PRO_CODIGO"), 10));
    f.UpdateTotais();
    EXPECT_EQ(temp->ORC.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 10);

    // Target 150 keeps each line's share; restoring brings the prices back.
    f.RedistribuirTotal(150);
    // The factor is 150 / 200 = 0,75, so 100 becomes 75 and 50 becomes 37,50; with the quantities,
    // 75 + 2 × 37,50 = 150.
    EXPECT_EQ(precos(), (QList<double>{75.0, 37.5}));
    EXPECT_EQ(f.LblTotal->text(), QStringLiteral("150,00"));
    // This is 100 + 50 from ORC_VALORORIGINAL, which the new prices leave alone. That it equals
    // the target is a coincidence of the numbers.
    EXPECT_EQ(f.LblVlOriginal->text(), QStringLiteral("150,00")); // unit prices, not totals
    f.RestaurarPrecos();
    EXPECT_EQ(precos(), (QList<double>{100.0, 50.0}));
    // A target of 0, or a quote worth 0, changes nothing; a line of no quantity keeps its price.
    f.RedistribuirTotal(0);
    EXPECT_EQ(precos(), (QList<double>{100.0, 50.0}));
    linha(12, 0, 15);
    f.UpdateTotais();
    f.RedistribuirTotal(100);
    // The line of no quantity adds nothing to the total of 200, so the factor is 100 / 200 = 0,5.
    // Its 15,00 stays because no price of it could help reach the target.
    EXPECT_EQ(precos(), (QList<double>{50.0, 25.0, 15.0}));

    // Rounding per unit: 3 × 0,33 at 10 % is 0,891.
    temp->ORC.Close();
    // Closing and opening again empties the dataset, which gives the next case a fresh quote on
    // the same form.
    temp->ORC.Open();
    linha(10, 3, 0.33);
    formas(f, {{"DINHEIRO", 10, 0}});
    // Raw values count ten-thousandths. The discount per unit is 0,033, times 3 is 0,099, or 990;
    // 0,99 less 0,099 leaves 0,891, or 8910. Rounding each unit to cents would give other figures.
    EXPECT_EQ(f.GetDesconto(10), rtl::Currency::fromRaw(990));
    EXPECT_EQ(f.ValorForma(0), rtl::Currency::fromRaw(8910));
    f.RedistribuirTotal(0);

    // One line of 2 × 10,00: original 10,00 beside 20,00; no cost gives 100 %.
    temp->ORC.Close();
    temp->ORC.Open();
    linha(10, 2, 10);
    f.UpdateTotais();
    EXPECT_EQ(f.LblVlOriginal->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f.LblTotal->text(), QStringLiteral("20,00"));
    // Profit is measured against cost, and a cost of 0 allows no division, so the line and the
    // total both show 100.
    EXPECT_DOUBLE_EQ(temp->ORC.FieldByName(QStringLiteral("LUCROP")).AsFloat(), 100.0);
    EXPECT_EQ(f.LblLucro->text(), QStringLiteral("20,00 (100,00%)"));
    temp->ORC.Close();
    temp->ORC.Open();
    f.RedistribuirTotal(50); // quote worth 0
    EXPECT_TRUE(temp->ORC.IsEmpty());
}

TEST_F(OrcamentoTest, LinePanelPickerPrintAndSettings)
{
    QVariantMap pedido;
    // Takes the place of the price picker. The request is copied before the answers are added, so
    // pedido holds just what the form sent; the price and the result go back through the same map.
    entrypoints::RegisterCall(QStringLiteral("TFrmPDVPreco"), [&](QVariantMap &v) {
        pedido = v;
        // The map returns a price but no name or cost, so the chosen product is handed over as the
        // current row of PRO.
        dm->DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = 10"), 0);
        v.insert(QStringLiteral("Preco"), 38.0);
        v.insert(QStringLiteral("ModalResult"), ui::mrOk);
    });
    {
        // The inner scope ends this form before the second one is built, so the values found there
        // must come from the saved settings.
        TFrmMovOrcamento f;
        f.show();
        EXPECT_FALSE(f.PnlItem->isVisible());
        f.Adicionar();
        EXPECT_EQ(pedido.value(QStringLiteral("Tabela")).toInt(), 0);
        ASSERT_EQ(temp->ORC.RecordCount(), 1);
        EXPECT_EQ(temp->ORC.FieldByName(QStringLiteral("PRO_NOME")).AsString(), QStringLiteral("MOUSE"));
        EXPECT_EQ(temp->ORC.FieldByName(QStringLiteral("ORC_CUSTO")).AsCurrency(), rtl::Currency(20.0));
        EXPECT_EQ(temp->ORC.FieldByName(QStringLiteral("ORC_VALORORIGINAL")).AsCurrency(), rtl::Currency(38.0));
        EXPECT_EQ(f.LblTotal->text(), QStringLiteral("38,00"));

        // The line panel: saved changes count, cancelled ones do not.
        f.Alterar();
        EXPECT_TRUE(f.PnlItem->isVisible());
        // The quote cannot be finished from the button while a line is still being edited.
        EXPECT_FALSE(f.BtnFinalizar->isEnabled());
        f.EdtQtde->setValue(3.0);
        apptest::saveScreen(&f, QStringLiteral("orcamento_painel_item"));
        f.SalvarItem();
        EXPECT_FALSE(f.PnlItem->isVisible());
        // 3 × 38,00 = 114,00. The cancelled quantity of 9 further down would have made it 342,00.
        EXPECT_EQ(f.LblTotal->text(), QStringLiteral("114,00"));
        f.Alterar();
        f.EdtQtde->setValue(9.0);
        f.CancelarItem();
        EXPECT_EQ(f.LblTotal->text(), QStringLiteral("114,00"));

        f.EdtGarantia->setText(QStringLiteral("3 meses"));
        f.EdtAcre[3]->setValue(12.0);
        f.UpdateTotais();
        // Empties the record of calls so that the size of 1 below counts this print alone.
        chamadas.clear();
        entrypoints::RegisterPrint(QStringLiteral("ImprimirOrcExpresso"),
                                   [&](const QVariantList &a) { chamadas.append({QStringLiteral("Orc"), a, {}}); });
        f.Imprimir();
        ASSERT_EQ(chamadas.size(), 1);
        const QVariantList &a = chamadas[0].argumentos;
        EXPECT_EQ(a.value(0).toString(), f.GetFormas());
        EXPECT_EQ(a.value(1).toString(), QStringLiteral("3 meses"));
        EXPECT_DOUBLE_EQ(a.value(2).toDouble(), 114.0);
        // The last argument is a date one month ahead. addMonths stops at the end of a shorter
        // month, so 31 January gives the last day of February.
        EXPECT_EQ(a.value(3).toDate(), QDate::currentDate().addMonths(1));

        f.Excluir();
        EXPECT_TRUE(temp->ORC.IsEmpty());
        EXPECT_EQ(f.LblTotal->text(), QStringLiteral("0,00"));
        f.Excluir(); // no line: nothing
    }
    // The settings come back, the lines do not.
    TFrmMovOrcamento f;
    // 12 differs from the default of 10 that SetUp wrote, so it can only have come from the first
    // form; the untouched first slot still has its default.
    EXPECT_DOUBLE_EQ(vxcaixactl::numero(f.EdtAcre[3]), 12.0);
    EXPECT_EQ(f.EdtGarantia->text(), QStringLiteral("3 meses"));
    EXPECT_EQ(f.EdtForma[0]->text(), QStringLiteral("DINHEIRO"));
    EXPECT_TRUE(temp->ORC.IsEmpty());
}

TEST_F(OrcamentoTest, FinishingWritesTheQuoteSaleInOneUnit)
{
    const int antes = vendas();
    // No permission and a refused supervisor login: nothing written.
    negar({QStringLiteral("VEN")});
    {
        TFrmMovOrcamento f;
        linha(10, 2, 40, 20);
        f.UpdateTotais();
        QString erro;
        ui::ModalAnswers r;
        r.add(QStringLiteral("Finalizar Orçamento"), 1);
        r.add(QStringLiteral("Erro"), [&](QDialog &d) {
            erro = mensagemContador(d);
            return 1;
        });
        // The refusal shows its message first and then leaves Finalizar by EAbort, so a caller
        // must expect the exception as well as the dialog.
        EXPECT_THROW(f.Finalizar(), rtl::EAbort);
        EXPECT_EQ(erro, QStringLiteral("Você não tem permissão para lançar vendas e orçamentos !"));
        EXPECT_EQ(vendas(), antes);
    }
    // An empty list lifts the denial, and the rest of the test runs with permission.
    negar({});

    // A failure on the second item leaves no sale.
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_ORC 'falha forcada'"));
    // Refusing product 14 alone lets the line of product 10 through, so the failure comes when
    // part of the quote has already been written and there is something to undo.
    exec(QStringLiteral("CREATE TRIGGER T_TESTE_ORC FOR VENDASITENS BEFORE INSERT AS BEGIN "
                        "IF (NEW.PRO_CODIGO = 14) THEN EXCEPTION E_TESTE_ORC; END"));
    {
        TFrmMovOrcamento f;
        linha(10, 2, 40, 20);
        linha(14, 1, 25, 10);
        f.UpdateTotais();
        ui::ModalAnswers r;
        r.add(QStringLiteral("Finalizar Orçamento"), 1);
        EXPECT_ANY_THROW(f.Finalizar());
        EXPECT_EQ(vendas(), antes);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM VENDASITENS")), QStringLiteral("1"));
    }
    // The cases below also sell product 14 and could not be saved with the trigger in place.
    exec(QStringLiteral("DROP TRIGGER T_TESTE_ORC"));

    // The expected text shows how the parts join: without a named form the heading goes but the
    // two carriage returns before the warranty stay, and without a warranty nothing follows the
    // forms.
    struct Caso
    {
        const char *forma;
        const char *garantia;
        const char *obs;
    } casos[] = {
        {"DINHEIRO", "1 mês", "Formas de Pagamento\rDINHEIRO: 95,00 (5% de desconto)\r\rGarantia: 1 mês"},
        {"", "2 meses", "\r\rGarantia: 2 meses"},
        {"DINHEIRO", "", "Formas de Pagamento\rDINHEIRO: 95,00 (5% de desconto)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.obs);
        TFrmMovOrcamento f;
        linha(10, 2, 40, 20);
        linha(14, 1, 25, 10, 30);
        // 2 × 37,50 + 1 × 25,00 = 100,00, with 5 % off on the one named form.
        temp->ORC.First();
        // Changing the price after the line was posted leaves ORC_VALORORIGINAL at 40,00, so the
        // line is sold below its original price.
        temp->ORC.Edit();
        temp->ORC.FieldByName(QStringLiteral("ORC_VALOR")).setAsCurrency(rtl::Currency(37.5));
        temp->ORC.Post();
        // The three empty entries matter: the default forms would otherwise remain in slots 2 to 4
        // and appear in VEN_OBS.
        formas(f, {{c.forma, 5, 0}, {"", 0, 0}, {"", 0, 0}, {"", 0, 0}});
        f.EdtGarantia->setText(QString::fromUtf8(c.garantia));
        QString cadastro;
        ui::ModalAnswers r;
        r.add(QStringLiteral("Finalizar Orçamento"), 1);
        // The record window is closed with cancel. Its title is kept because a text that is not
        // empty proves the window was opened.
        r.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
            cadastro = d.windowTitle();
            return ui::mrCancel;
        });
        f.Finalizar();
        EXPECT_FALSE(cadastro.isEmpty());
        // The highest code is taken as the sale just written, which needs codes that rise and no
        // other writer in between.
        const QString venda = value(QStringLiteral("SELECT MAX(VEN_CODIGO) FROM VENDAS"));
        fbtest::Database db(path);
        const QStringList v = db.rows(QStringLiteral(
            "SELECT VEN_PAGO, VEN_STATUS, CON_CODIGO, FUN_CODIGO, VEN_CUPOM, VEN_TOTAL, VEN_OBS, "
            "IIF(VEN_DATA = VEN_DATAORCAMENTO, 'S', 'N'), VEN_DATAVALIDORCAM FROM VENDAS WHERE VEN_CODIGO = ") + venda)[0];
        EXPECT_EQ(v[0], QStringLiteral("1"));
        EXPECT_EQ(v[1], QStringLiteral("ORÇAMENTO"));
        EXPECT_EQ(v[2], value(QStringLiteral("SELECT FIRST 1 CON_CODIGO_CONSUMIDOR FROM CONFIGURA")));
        EXPECT_EQ(v[3], value(QStringLiteral("SELECT FIRST 1 FUN_CODIGO_CAIXA FROM CONFIGURA")));
        EXPECT_EQ(v[4], QStringLiteral("1"));
        // VEN_TOTAL holds the full 100,00; the 5 % off, 95,00, appears just in the text of
        // VEN_OBS.
        EXPECT_DOUBLE_EQ(v[5].toDouble(), 100.0);
        EXPECT_EQ(v[6], QString::fromUtf8(c.obs));
        EXPECT_EQ(v[7], QStringLiteral("S"));
        // Two quote lines must give two items under this sale.
        EXPECT_EQ(db.rows(QStringLiteral("SELECT PRO_CODIGO, VEI_QTDE, VEI_VALOR, VEI_DESCONTO FROM VENDASITENS "
                                         "WHERE VEN_CODIGO = ") + venda + QStringLiteral(" ORDER BY VEI_CODIGO"))
                      .size(),
                  2);
    }
}
