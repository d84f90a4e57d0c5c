// "Montagem de Projeto - Cálculo de Preço" on the store's kits: totals and
// profit, alternative prices, area and length quantities under the store's
// rounding flags, the surcharges on the cost, the refusal of a zero total and
// the price handed back; and "Cálculo de Custo Médio" showing what its caller
// filled in.
#include "appfixture.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "formauxcalculocustomedio.h"
#include "formauxcalculoprecoprojeto.h"
#include "platform/ui/modal.h"
#include "stock_install.h"
#include "testutil.h"
#include "vx_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks the kit price dialog and the average cost dialog against rows inserted for the purpose.
// SetUp adds products and kits whose figures can be worked out by hand. A pricing test sets
// Tabela, and Med1 and Med2 where measures count, before it picks a kit through escolhe, because
// the choice is what makes the dialog fill temp->KIT and its labels. The rows and labels are read
// after that. Two tests go through OpenWindowWith instead, where a QVariantMap carries the values
// in and, for the price, back out.
class PrecoProjetoTest : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so the failure has
        // to be asked for here before anything is built on it.
        if (HasFatalFailure())
            return;
        temp = std::make_unique<TDMTemp>();
        temp->DataModuleCreate();
        InstallStock();
        // The price comes before the cost: TAMPO sells for 10 and costs 6. BRINDE costs nothing
        // and AMOSTRA neither costs nor sells for anything, which gives the zero-cost and
        // zero-total cases.
        produto(110, "TAMPO", 1, "10", "6", "0, 0, 0");
        produto(111, "PE DE MESA", 1, "5", "3", "0, 0, 0");
        produto(112, "VIDRO", 2, "100", "40", "0, 0, 0");
        produto(113, "MOLDURA", 3, "1", "0.5", "0, 0, 0");
        produto(114, "BRINDE", 1, "10", "0", "0, 0, 0");
        produto(115, "AMOSTRA", 1, "0", "0", "0, 0, 0");
        produto(116, "PUXADOR", 1, "10", "6", "10, 5, 2");
        // Rows with the same description form one kit, so MESA is two TAMPO and one PE DE MESA.
        // The last argument is the alternative price; 0 leaves the table price in force.
        kit(1, "MESA", 110, "2", "0");
        kit(2, "MESA", 111, "1", "0");
        kit(3, "MESA ESPECIAL", 110, "1", "12");
        kit(4, "JANELA", 112, "1", "0");
        kit(5, "QUADRO", 113, "1", "0");
        kit(6, "CORTESIA", 114, "1", "0");
        kit(7, "VAZIO", 115, "3", "0");
        kit(8, "GAVETA", 116, "1", "0");
    }
    void TearDown() override
    {
        // Released before the base class tears down what the module may still be using. If SetUp
        // returned early the pointer is null and reset does nothing.
        temp.reset();
        StoreTest::TearDown();
    }

    // PRO_VALOR2 is fixed at 99, so a result taken from table 2 is easy to tell from one of table
    // 1. The text in acrescimos is pasted in as three SQL values and must hold exactly two commas,
    // or the column count no longer matches.
    void produto(int codigo, const char *nome, int calculo, const char *valor, const char *custo,
                 const char *acrescimos)
    {
        exec(QStringLiteral(
                 "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_UNIDADE, PRO_CATEGORIA, "
                 "PRO_SETOR, PRO_FABRICANTE, PRO_ATIVO, PRO_ESTOQUE, PRO_CUSTO, PRO_VALOR1, PRO_VALOR2, "
                 "PRO_CALCULO, PRO_CUSTOPBRUTO, PRO_CUSTOPLUCRO, PRO_CUSTOPCUSTO, NFA_CODIGO) VALUES "
                 "(%1, '%2', 1, 'UN', 'MOVEIS', 'LOJA', 'ACME', 0, 0, %3, %4, 99, %5, %6, 1)")
                 .arg(codigo)
                 .arg(QLatin1String(nome), QLatin1String(custo), QLatin1String(valor))
                 .arg(calculo)
                 .arg(QLatin1String(acrescimos)));
    }
    void kit(int codigo, const char *nome, int produto, const char *qtde, const char *alternativo)
    {
        exec(
            QStringLiteral("INSERT INTO KITS (KIT_CODIGO, KIT_DESCRICAO, PRO_CODIGO, KIT_QTDE, KIT_DESCONTO, "
                           "KIT_VALORALT) VALUES (%1, '%2', %3, %4, 0, %5)")
                .arg(codigo)
                .arg(QLatin1String(nome))
                .arg(produto)
                .arg(QLatin1String(qtde), QLatin1String(alternativo)));
    }

    // Returns void because ASSERT_GE needs it; a missing kit ends this helper but not the calling
    // test. The change handler is called directly, so the kit is worked out again even if its
    // index was already selected.
    static void escolhe(TFrmAuxCalculoPrecoProjeto &f, const char *kit)
    {
        const int i = f.CbProjeto->findText(QLatin1String(kit));
        ASSERT_GE(i, 0) << kit;
        f.CbProjeto->setCurrentIndex(i);
        f.CbProjetoChange();
    }
    // The list's rows: "product qty cost value" per row.
    QStringList lista()
    {
        // QString::arg prints a double with up to six significant digits and no trailing zeros, so
        // a cost of 12 reads "12" and 20.67 stays "20.67" in the expected rows.
        QStringList l;
        vxdb::DataSet &k = temp->KIT;
        for (k.First(); !k.Eof(); k.Next())
            l << QStringLiteral("%1 %2 %3 %4")
                     .arg(k.FieldByName(QStringLiteral("PRODUTO")).AsString())
                     .arg(k.FieldByName(QStringLiteral("QTDE")).AsFloat())
                     .arg(k.FieldByName(QStringLiteral("CUSTOTOTAL")).AsFloat())
                     .arg(k.FieldByName(QStringLiteral("VALORTOTAL")).AsFloat());
        // Sorted so that the comparison does not depend on the order in which the dialog added the
        // products.
        l.sort();
        return l;
    }
    // The key as the user presses it: to the control that has the focus.
    static void tecla(QDialog &d, Qt::Key k) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, k); }

    std::unique_ptr<TDMTemp> temp;
};

} // namespace

TEST_F(PrecoProjetoTest, AKitShowsItsTotalsAndProfit)
{
    TFrmAuxCalculoPrecoProjeto f;
    f.Tabela = 1;
    EXPECT_EQ(f.LblLucro->text(), QStringLiteral("LUCRO: R$ 0,00 (0%)"));
    QStringList kits;
    for (int i = 0; i < f.CbProjeto->count(); ++i)
        kits << f.CbProjeto->itemText(i);
    EXPECT_EQ(kits.join(QLatin1Char(',')),
              QStringLiteral("CORTESIA,GAVETA,JANELA,MESA,MESA ESPECIAL,QUADRO,VAZIO"));
    escolhe(f, "MESA");
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("PE DE MESA 1 3 5"), QStringLiteral("TAMPO 2 12 20")}));
    EXPECT_EQ(f.LblCusto->text(), QStringLiteral("CUSTO TOTAL: R$ 15,00"));
    EXPECT_EQ(f.LblValor->text(), QStringLiteral("VALOR TOTAL: R$ 25,00"));
    // The percentage is taken on the cost, not on the price: 25 - 15 = 10, and 10 / 15 = 66.67 %.
    // On the price it would be 40 %.
    EXPECT_EQ(f.LblLucro->text(), QStringLiteral("LUCRO: R$ 10,00 (66,67%)"));
    EXPECT_EQ(f.Preco, rtl::Currency(25));
    f.show();
    apptest::saveScreen(&f, QStringLiteral("preco_projeto_mesa"));

    // The alternative price wins over the table; table 2 changes nothing there.
    f.Tabela = 2;
    escolhe(f, "MESA ESPECIAL");
    EXPECT_EQ(lista(), QStringList{QStringLiteral("TAMPO 1 6 12")});
    escolhe(f, "CORTESIA");
    // BRINDE costs 0, so there is no cost to divide by; the label is expected to show 100 % with
    // the whole table 2 price of 99 as profit.
    EXPECT_EQ(f.LblLucro->text(), QStringLiteral("LUCRO: R$ 99,00 (100%)"));
    // Surcharges on the price, on the gross profit and on the cost.
    escolhe(f, "GAVETA");
    // Cost 6 and table 2 price 99 with surcharges 10, 5 and 2: 10 % of 99 is 9.90, 5 % of the
    // profit 93 is 4.65, 2 % of 6 is 0.12, and 6 + 9.90 + 4.65 + 0.12 = 20.67.
    EXPECT_EQ(lista(), QStringList{QStringLiteral("PUXADOR 1 20.67 99")});
}

TEST_F(PrecoProjetoTest, AreaAndLengthTakeTheItemsMeasures)
{
    // With a flag at 0 the measures go up to the next multiple of 0.05, with 1 they are used as
    // given. JANELA is an area: 1.25 x 2.05 = 2.5625 against 1.23 x 2.01 = 2.4723. QUADRO is a
    // perimeter: 2 x (1.25 + 1) = 4.5 against 2 x (1.21 + 1) = 4.42. MESA ESPECIAL goes by the
    // unit and ignores the measures.
    const struct
    {
        const char *kit;
        int mult5, mult5L;
        double med1, med2, qtde;
    } casos[] = {
        {"JANELA", 0, 0, 1.23, 2.01, 2.5625}, {"JANELA", 1, 0, 1.23, 2.01, 2.4723},
        {"QUADRO", 0, 0, 2, 3, 10},           {"QUADRO", 0, 0, 1.21, 1, 4.5},
        {"QUADRO", 0, 1, 1.21, 1, 4.42},      {"MESA ESPECIAL", 0, 0, 1.23, 2.01, 1},
    };
    for (const auto &c : casos) {
        exec(QStringLiteral("UPDATE CONFIGURA SET CFG_PDV_MULT5 = %1, CFG_PDV_MULT5L = %2")
                 .arg(c.mult5)
                 .arg(c.mult5L));
        // The dataset may still hold the flags of the previous case; closing it makes the next
        // reader fetch the updated row.
        dm->CFG.Close();
        TFrmAuxCalculoPrecoProjeto f;
        f.Tabela = 1;
        f.Med1 = c.med1;
        f.Med2 = c.med2;
        escolhe(f, c.kit);
        // The kits used here have a single product, so the first row is the whole list.
        temp->KIT.First();
        EXPECT_NEAR(temp->KIT.FieldByName(QStringLiteral("QTDE")).AsFloat(), c.qtde, 1e-9)
            << c.kit << ' ' << c.mult5;
    }
}

TEST_F(PrecoProjetoTest, SurchargesAreEachRoundedToFourDecimals)
{
    // The percentages apply to the price, to the profit (price less cost) and to the cost, in that
    // order. The second case gives 6 + 1 + 0.20 + 0.12 = 7.32.
    const struct
    {
        double custo, preco, bruto, lucro, pcusto, esperado;
    } casos[] = {
        {6, 10, 0, 0, 0, 6},           {6, 10, 10, 5, 2, 7.32},
        {1, 1.111, 3.33, 0, 0, 1.037}, // 0.0369963 -> 0.037
        {0.333, 1, 0, 0, 1.5, 0.338},  // 0.004995 -> 0.005
        {2, 1, 0, 10, 0, 1.9},         // a loss lowers the cost
    };
    for (const auto &c : casos)
        EXPECT_NEAR(TFrmAuxCalculoPrecoProjeto::CustoUnitario(c.custo, c.preco, c.bruto, c.lucro, c.pcusto),
                    c.esperado, 1e-12)
            << c.custo << ' ' << c.preco;
}

TEST_F(PrecoProjetoTest, AZeroTotalIsRefusedAndAPriceIsHandedBack)
{
    QStringList erros;
    // The map is input and output at once: these keys set up the dialog, and Preco is read from it
    // after the window closes.
    QVariantMap v{
        {QStringLiteral("Tabela"), 1}, {QStringLiteral("Med1"), 0.0}, {QStringLiteral("Med2"), 0.0}};
    ui::ModalAnswers r;
    r.add(QStringLiteral("Erro"), [&](QDialog &d) {
        auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
        erros << (l ? l->text() : QString());
        return ui::mrOk;
    });
    // Runs in place of the user while the dialog is open. It returns the dialog's own result, so
    // the mrOk expected below has to come from the last F2 and not from this handler.
    r.add(QStringLiteral("TFrmAuxCalculoPrecoProjeto"), [&](QDialog &d) {
        auto &f = static_cast<TFrmAuxCalculoPrecoProjeto &>(d);
        tecla(f, Qt::Key_F2); // nothing chosen yet
        escolhe(f, "VAZIO");
        // VAZIO has a row, three AMOSTRA at 0, yet totals 0 and is refused like the empty choice.
        // Together the two presses give the two messages expected below.
        tecla(f, Qt::Key_F2);
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        escolhe(f, "MESA");
        tecla(f, Qt::Key_F2);
        return f.result();
    });
    EXPECT_EQ(entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxCalculoPrecoProjeto"), QString(), v),
              ui::mrOk);
    EXPECT_EQ(erros, QStringList(2, QStringLiteral("O valor total não pode ser zero!")));
    // MESA at table 1: 2 x 10 + 1 x 5.
    EXPECT_DOUBLE_EQ(v.value(QStringLiteral("Preco")).toDouble(), 25.0);
    // The kit and product datasets are left closed; the list is emptied.
    EXPECT_FALSE(dm->KIT.Active());
    EXPECT_TRUE(temp->KIT.IsEmpty());
}

TEST_F(PrecoProjetoTest, TheAverageCostDialogShowsWhatItsCallerFilled)
{
    // The captions are ready-made text, including the results. In the first case (40 + 60) / 20 =
    // 5.00; in the second 40 + 72 - 60 = 52 and 52 / 12 = 4.33.
    const struct
    {
        const char *tela;
        QVariantMap rotulos;
        const char *media;
    } casos[] = {
        {"custo_medio_compra",
         {{QStringLiteral("LblQ1"), QStringLiteral("10")},
          {QStringLiteral("LblV1"), QStringLiteral("R$ 4,00")},
          {QStringLiteral("LblT1"), QStringLiteral("R$ 40,00")},
          {QStringLiteral("LblQ2"), QStringLiteral("10")},
          {QStringLiteral("LblV2"), QStringLiteral("R$ 6,00")},
          {QStringLiteral("LblT2"), QStringLiteral("R$ 60,00")},
          {QStringLiteral("LblQ3"), QStringLiteral("0")},
          {QStringLiteral("LblV3"), QStringLiteral("R$ 0,00")},
          {QStringLiteral("LblT3"), QStringLiteral("R$ 0,00")},
          {QStringLiteral("LblQ4"), QStringLiteral("20")},
          {QStringLiteral("LblT4"), QStringLiteral("R$ 100,00")},
          {QStringLiteral("LblT5"), QStringLiteral("R$ 100,00")},
          {QStringLiteral("LblQ5"), QStringLiteral("20")},
          {QStringLiteral("LblT6"), QStringLiteral("R$ 5,00")}},
         "R$ 5,00"},
        {"custo_medio_alteracao",
         {{QStringLiteral("LblQ1"), QStringLiteral("10")},
          {QStringLiteral("LblV1"), QStringLiteral("R$ 4,00")},
          {QStringLiteral("LblT1"), QStringLiteral("R$ 40,00")},
          {QStringLiteral("LblQ2"), QStringLiteral("12")},
          {QStringLiteral("LblV2"), QStringLiteral("R$ 6,00")},
          {QStringLiteral("LblT2"), QStringLiteral("R$ 72,00")},
          {QStringLiteral("LblQ3"), QStringLiteral("10")},
          {QStringLiteral("LblV3"), QStringLiteral("R$ 6,00")},
          {QStringLiteral("LblT3"), QStringLiteral("R$ 60,00")},
          {QStringLiteral("LblQ4"), QStringLiteral("12")},
          {QStringLiteral("LblT4"), QStringLiteral("R$ 52,00")},
          {QStringLiteral("LblT5"), QStringLiteral("R$ 52,00")},
          {QStringLiteral("LblQ5"), QStringLiteral("12")},
          {QStringLiteral("LblT6"), QStringLiteral("R$ 4,33")}},
         "R$ 4,33"},
    };
    {
        // Without a caller the labels keep their initial captions, which differ from the values
        // passed for them below.
        TFrmAuxCalculoCustoMedio vazio;
        EXPECT_EQ(vazio.Rotulo(QStringLiteral("LblQ1"))->text(), QStringLiteral("000"));
        EXPECT_EQ(vazio.Rotulo(QStringLiteral("LblT6"))->text(), QStringLiteral("R$ 0,00"));
    }
    for (const auto &c : casos) {
        // A copy, because the case is const while OpenWindowWith takes a map it can write to.
        QVariantMap v = c.rotulos;
        QString media, q3;
        ui::ModalAnswers r;
        r.add(QStringLiteral("TFrmAuxCalculoCustoMedio"), [&](QDialog &d) {
            auto &f = static_cast<TFrmAuxCalculoCustoMedio &>(d);
            media = f.Rotulo(QStringLiteral("LblT6"))->text();
            q3 = f.Rotulo(QStringLiteral("LblQ3"))->text();
            apptest::saveScreen(&f, QLatin1String(c.tela));
            tecla(f, Qt::Key_Escape);
            return f.result();
        });
        EXPECT_EQ(entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxCalculoCustoMedio"), QString(), v),
                  ui::mrCancel);
        EXPECT_EQ(media, QLatin1String(c.media));
        // LblQ3 is "0" in one case and "10" in the other, so a caption that ignored the map would
        // fail at least once.
        EXPECT_EQ(q3, c.rotulos.value(QStringLiteral("LblQ3")).toString());
    }
}
