// The purchase import's edit page, driven offscreen with the keyboard: row
// total and average cost, margins and prices on that cost, pack size, unit
// retained ICMS and another product chosen for the row.
#include "importanfe_fixture.h"

#include "formauximportanfecompra.h"
#include "vx_dbcontrols.h"
#include "vx_ibxlookup.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

using importanfetest::ImportaNFeTest;
using importanfetest::ItemNota;
using importanfetest::NotaCompra;

namespace {

// Adds keyboard-level steps to the import fixture. A test registers products if it needs them,
// loads a note with carregar, opens a row with editar, types with digitar and then reads the
// current IMPNTF row through valor.
class EdicaoTest : public ImportaNFeTest
{
  protected:
    // The window shown and active, on the edit page of row n (from 1).
    std::unique_ptr<TFrmAuxImportaNFECompra> editar(int n)
    {
        // The checks here are EXPECT because a function that returns a value cannot use ASSERT; a
        // failure is recorded and the test carries on with the form it gets.
        auto f = abrir();
        f->show();
        QApplication::setActiveWindow(f.get());
        // Without an active window setFocus gives no widget the keyboard focus, and the hasFocus
        // check in digitar would fail.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        // The row is chosen before BtnAlterarClick because the edit page works on the current
        // record of IMPNTF.
        temp->IMPNTF.setRecNo(n);
        f->BtnAlterarClick();
        EXPECT_EQ(f->PC->currentWidget(), f->TsAlterar);
        return f;
    }

    // The value typed into a column's editor, then Tab to leave it.
    static void digitar(TFrmAuxImportaNFECompra &f, const char *coluna, const QString &texto)
    {
        // A failing ASSERT leaves digitar but not the test that called it.
        TDBEdit *ed = f.Editor(QLatin1String(coluna));
        ASSERT_NE(ed, nullptr) << coluna;
        ed->setFocus();
        ASSERT_TRUE(ed->hasFocus()) << coluna;
        // The old text is selected so that the typed text replaces it instead of being added to
        // it. Decimals are typed with a comma, as in 7,5.
        ed->selectAll();
        QTest::keyClicks(ed, texto);
        QTest::keyClick(ed, Qt::Key_Tab);
    }

    // Reads the dataset field and not the editor's text, so a check sees what the typing and the
    // recalculation wrote to the current row.
    double valor(const char *coluna) const { return temp->IMPNTF.FieldByName(QLatin1String(coluna)).AsFloat(); }
};

} // namespace

TEST_F(EdicaoTest, TotalECustoMedioComOEstoqueAnterior)
{
    // Three stock positions, one for each case of the average cost: positive, zero, and negative
    // by exactly the quantity bought.
    produto(70, QStringLiteral("PLACA MAE"), QStringLiteral("7890000000703"), 10, 4);
    produto(71, QStringLiteral("MEMORIA"), QStringLiteral("7890000000710"), 0, 9);
    produto(72, QStringLiteral("SSD"), QStringLiteral("7890000000727"), -10, 3);
    NotaCompra nota;
    nota.itens = {importanfetest::item(QStringLiteral("7890000000703"), QStringLiteral("PLACA MAE"), 10, 6),
                  importanfetest::item(QStringLiteral("7890000000710"), QStringLiteral("MEMORIA"), 4, 6, 4),
                  importanfetest::item(QStringLiteral("7890000000727"), QStringLiteral("SSD"), 10, 6)};
    carregar(nota);
    const struct
    {
        int linha;
        double total, custoMedio;
    } casos[] = {
        {1, 60, 5},  // 10 at 4.00 in stock plus 10 at 6.00
        {2, 20, 5},  // no stock: the purchase's unit cost (6 less 1 of discount)
        {3, 60, 60}, // stock and quantity cancel out: the row total
    };
    // Row 1 is (10 x 4 + 10 x 6) / 20 = 5 and row 2 is (4 x 6 - 4) / 4 = 5. In row 3 the divisor
    // would be -10 + 10 = 0, so the row total of 60 is expected in place of an average.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.linha);
        auto f = editar(c.linha);
        // The note already has 6 as the price, so the expected figures come from the recalculation
        // on leaving the editor and not from a new price.
        digitar(*f, "PRO_VALOR", QStringLiteral("6"));
        EXPECT_DOUBLE_EQ(valor("PRO_TOTAL"), c.total);
        EXPECT_DOUBLE_EQ(valor("PRO_CUSTOMEDIO"), c.custoMedio);
        f->BtnSalvarClick();
        EXPECT_EQ(f->PC->currentWidget(), f->TsLista);
        EXPECT_EQ(temp->IMPNTF.State(), vxdb::DataSetState::Browse);
        EXPECT_EQ(temp->IMPNTF.FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("CADASTRO ENCONTRADO"));
    }
}

TEST_F(EdicaoTest, MargemEPrecoSeRecalculamUmPeloOutro)
{
    NotaCompra nota;
    nota.itens = {importanfetest::item(QStringLiteral("7891000315507"), QStringLiteral("MOUSE SEM FIO"), 2, 5)};
    carregar(nota);
    auto f = editar(1);
    f->resize(1280, 900);
    apptest::saveScreen(f.get(), QStringLiteral("importanfe_alterar"));
    digitar(*f, "PRO_VALOR", QStringLiteral("5"));
    ASSERT_DOUBLE_EQ(valor("PRO_CUSTOMEDIO"), 5);
    // Table 3 is priced before table 2 is touched, so the later checks can show that changes in
    // table 2 leave it alone: 9 on a cost of 5 is 80%.
    digitar(*f, "PRO_VALOR3", QStringLiteral("9"));
    // Markup on the average cost (the store's margin mode 0).
    digitar(*f, "PRO_VALOR2", QStringLiteral("7,5"));
    EXPECT_DOUBLE_EQ(valor("PRO_LUCRO2"), 50);
    EXPECT_DOUBLE_EQ(valor("PRO_VALOR2"), 7.5);
    // Now the other direction: 5 x (1 + 100 / 100) = 10. The margin is checked again because the
    // new price must not write a different margin back.
    digitar(*f, "PRO_LUCRO2", QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(valor("PRO_VALOR2"), 10);
    EXPECT_DOUBLE_EQ(valor("PRO_LUCRO2"), 100);
    // Table 3 kept its price and the margin its price gave.
    EXPECT_DOUBLE_EQ(valor("PRO_VALOR3"), 9);
    EXPECT_DOUBLE_EQ(valor("PRO_LUCRO3"), 80);
    digitar(*f, "PRO_VALORPROMO", QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(valor("PRO_LUCROPROMO"), 20);
    // Cancelling drops the unsaved edits, so the price returns to the 0 the row had before the
    // typing.
    f->BtnCancelar2Click();
    EXPECT_DOUBLE_EQ(valor("PRO_VALOR2"), 0);
}

TEST_F(EdicaoTest, TamanhoDoLoteEIcmsRetidoUnitario)
{
    ItemNota caixa = importanfetest::item(QStringLiteral("7891000315507"), QStringLiteral("CAIXA CANETA"), 2, 60, 24);
    caixa.st = 12;
    caixa.baseST = 48;
    caixa.icms = 6;
    ItemNota semST = importanfetest::item(QStringLiteral("7896005213014"), QStringLiteral("TECLADO"), 4, 10);
    semST.icms = 7.2;
    NotaCompra nota;
    nota.itens = {caixa, semST};
    carregar(nota);
    auto f = editar(1);
    // The note gives these amounts for the whole row and the row keeps them per unit: 48 / 2 = 24,
    // 12 / 2 = 6 and 6 / 2 = 3.
    EXPECT_DOUBLE_EQ(valor("PRO_ICMS_VBCSTRET"), 24);
    EXPECT_DOUBLE_EQ(valor("PRO_ICMS_VICMSSTRET"), 6);
    EXPECT_DOUBLE_EQ(valor("PRO_ICMS_VICMSSUBSTITUTO"), 3);

    // 2 boxes of 12 make 24 units: the price is 60 / 12 = 5, the discount 24 / 24 = 1 and the
    // retained ICMS 12 / 24 = 0.5.
    digitar(*f, "PRO_QTDELOTE", QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(valor("PRO_QTDE"), 24);
    EXPECT_DOUBLE_EQ(valor("PRO_VALOR"), 5);
    EXPECT_DOUBLE_EQ(valor("PRO_DESCONTO"), 1);
    EXPECT_DOUBLE_EQ(valor("PRO_ICMS_VICMSSTRET"), 0.5);
    // The same size typed again changes nothing, even after a price typed by hand.
    digitar(*f, "PRO_VALOR", QStringLiteral("5,5"));
    digitar(*f, "PRO_QTDELOTE", QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(valor("PRO_VALOR"), 5.5);
    // The price goes back to 60 and not to 5.5 x 12 = 66: a changed pack size starts again from
    // the note's figures and drops the price typed by hand.
    digitar(*f, "PRO_QTDELOTE", QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(valor("PRO_QTDE"), 2);
    EXPECT_DOUBLE_EQ(valor("PRO_VALOR"), 60);
    EXPECT_DOUBLE_EQ(valor("PRO_DESCONTO"), 12);
    // A quantity of 0 has no unit value.
    digitar(*f, "PRO_QTDE", QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(valor("PRO_ICMS_VICMSSTRET"), 0);
    f->BtnCancelar2Click();

    // Without a retained ST base the substitute's ICMS is 0.
    temp->IMPNTF.setRecNo(2);
    // This row does have ICMS of its own, 7.2 or 1.8 a unit, so the 0 below shows that the missing
    // base decides.
    EXPECT_DOUBLE_EQ(valor("PRO_ICMS_VBCSTRET"), 0);
    EXPECT_DOUBLE_EQ(valor("PRO_ICMS_VICMSSUBSTITUTO"), 0);
}

TEST_F(EdicaoTest, SemImportarIcmsRetidoOValorDigitadoFica)
{
    opcao("ICMS_RETIDO", false);
    ItemNota caixa = importanfetest::item(QStringLiteral("7891000315507"), QStringLiteral("CAIXA CANETA"), 2, 60);
    caixa.st = 12;
    caixa.baseST = 48;
    NotaCompra nota;
    nota.itens = {caixa};
    carregar(nota);
    auto f = editar(1);
    // With the option off the unit value starts at 0, while the row's total of 12 is still filled
    // in.
    EXPECT_DOUBLE_EQ(valor("PRO_ICMS_VICMSSTRET"), 0);
    EXPECT_DOUBLE_EQ(valor("PRO_ICMS_VICMSSTRETT"), 12);
    digitar(*f, "PRO_ICMS_VICMSSTRET", QStringLiteral("1,23"));
    // A recalculation would divide the 12 again, giving 4 a unit for a quantity of 3; the typed
    // 1.23 has to survive both the new quantity and the new pack size.
    digitar(*f, "PRO_QTDE", QStringLiteral("3"));
    digitar(*f, "PRO_QTDELOTE", QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(valor("PRO_ICMS_VICMSSTRET"), 1.23);
}

TEST_F(EdicaoTest, OutroProdutoTrazPrecosEstoqueCustoELote)
{
    produto(80, QStringLiteral("TONER"), QStringLiteral("7890000000802"), 3, 10, 6);
    // The fixture's produto fills the price of table 1 (10 x 1.5 = 15) but not these columns, so
    // they are set here.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_VALOR2 = 18, PRO_VALORPROMO = 14, PRO_DATAPROMO = '2027-01-31' "
                        "WHERE PRO_CODIGO = 80"));
    NotaCompra nota;
    nota.itens = {importanfetest::item(QStringLiteral("7891000315507"), QStringLiteral("CAIXA TONER"), 2, 72)};
    carregar(nota);
    auto f = editar(1);
    // The note's GTIN matches no registered product, so the values checked below can come only
    // from the product chosen by hand.
    ASSERT_EQ(temp->IMPNTF.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 0);
    f->CbProduto->setFocus();
    // The code is set through the dataset while the lookup has the focus; the Tab that leaves the
    // lookup then brings in the product's data.
    temp->IMPNTF.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(80);
    QTest::keyClick(f->CbProduto, Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(valor("PRO_VALOR1"), 15);
    EXPECT_DOUBLE_EQ(valor("PRO_VALOR2"), 18);
    EXPECT_DOUBLE_EQ(valor("PRO_VALORPROMO"), 14);
    EXPECT_EQ(temp->IMPNTF.FieldByName(QStringLiteral("PRO_DATAPROMO")).AsDate(), QDate(2027, 1, 31));
    EXPECT_DOUBLE_EQ(valor("PRO_ESTOQUEANTERIOR"), 3);
    EXPECT_DOUBLE_EQ(valor("PRO_CUSTOANTERIOR"), 10);
    EXPECT_DOUBLE_EQ(valor("PRO_QTDELOTE"), 6);
    // 2 boxes of 6 at 72: 12 units at 12.00; average (3 x 10 + 144) / 15.
    EXPECT_DOUBLE_EQ(valor("PRO_QTDE"), 12);
    EXPECT_DOUBLE_EQ(valor("PRO_VALOR"), 12);
    EXPECT_DOUBLE_EQ(valor("PRO_TOTAL"), 144);
    EXPECT_DOUBLE_EQ(valor("PRO_CUSTOMEDIO"), 11.6);
    // About 29.31% and 55.17%, hence the tolerance. The product's stored margin of 50 was on its
    // old cost of 10 and gives way to one on the new average.
    EXPECT_NEAR(valor("PRO_LUCRO1"), (15 / 11.6 - 1) * 100, 1e-3);
    EXPECT_NEAR(valor("PRO_LUCRO2"), (18 / 11.6 - 1) * 100, 1e-3);
    // The name and codes of the row stay.
    EXPECT_EQ(temp->IMPNTF.FieldByName(QStringLiteral("PRO_NOME")).AsString(), QStringLiteral("CAIXA TONER"));
    f->BtnSalvarClick();
    EXPECT_EQ(temp->IMPNTF.FieldByName(QStringLiteral("STATUS")).AsString(), QStringLiteral("CADASTRO ENCONTRADO"));
}
