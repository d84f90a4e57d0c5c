// "Composição/Receita do Produto" on the store's database: a bread of flour,
// sugar and eggs opened, scaled to a yield and to one line's quantity, saved
// per unit, lines added, refused, deleted and kept, and a save that fails
// half-way leaving the recipe as it was.
#include "appfixture.h"
#include "entrypoints.h"
#include "formauxcomposicao.h"
#include "platform/ui/modal.h"
#include "stock_install.h"
#include "tests/db/fbtestdb.h"
#include "testutil.h"
#include "vx_controls.h"
#include "vx_lib.h"
#include "vx_math.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ComposicaoTest : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure())
            return;
        // The figures later tests rely on: flour costs 4, sugar 6 and an egg 0.5, so one bread
        // costs 4 + 3 + 1.5 = 8.5. The bread itself starts with cost 0, which makes any
        // recalculation visible.
        produto(100, "PAO CASEIRO", "200", 3, "UN", 0, "1.2");
        produto(101, "FARINHA", "201", 2, "KG", 4, "0");
        produto(102, "ACUCAR", "202", 2, "KG", 6, "0");
        produto(103, "OVO", "203", 2, "UN", 0.5, "0");
        produto(104, "GAS", "204", 2, "CUSTO", 1.5, "0");
        produto(105, "FERMENTO", "205", 2, "UN", 20, "0");
        materia(91, 101, "1", "1 KG");
        materia(92, 102, "0.5", "500 G");
        materia(93, 103, "3", "3 UN");
        // The next number drawn is 51, which keeps new lines clear of the codes 91 to 94 that the
        // tests give by hand.
        exec(QStringLiteral("SET GENERATOR GEN_MATERIAPRIMA_ID TO 50"));
        // Takes the place of the product search: it notes the table asked for and answers through
        // the same map. With escolhido at 0 it behaves as a cancelled search.
        entrypoints::RegisterCall(QStringLiteral("TFrmPDVPreco"), [this](QVariantMap &v) {
            tabelaPedida = v.value(QStringLiteral("Tabela")).toInt();
            // The search leaves its own query on the products.
            dm->DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :C"), 0,
                                        QVariantMap{{QStringLiteral("C"), escolhido}});
            v[QStringLiteral("PRO_CODIGO")] = escolhido;
            v[QStringLiteral("ModalResult")] = escolhido ? ui::mrOk : ui::mrCancel;
        });
    }
    void TearDown() override
    {
        // The registered function holds this fixture's pointer, so it has to go before the fixture
        // does.
        entrypoints::Unregister(QStringLiteral("TFrmPDVPreco"));
        StoreTest::TearDown();
    }

    void produto(int codigo, const char *nome, const char *barras, int tipo, const char *unidade,
                 double custo, const char *peso)
    {
        // arg() writes the cost with a decimal point whatever the locale, as SQL needs. The weight
        // arrives as text and goes in unchanged.
        exec(QStringLiteral(
                 "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_UNIDADE, "
                 "PRO_CATEGORIA, PRO_SETOR, PRO_FABRICANTE, PRO_ATIVO, PRO_ESTOQUE, PRO_CUSTO, "
                 "PRO_VALOR1, PRO_PESOUNITPRODUZ, NFA_CODIGO) VALUES (%1, '%2', '%3', %4, '%5', "
                 "'PADARIA', 'LOJA', 'PROPRIA', 0, 0, %6, 10, %7, 1)")
                 .arg(codigo)
                 .arg(QLatin1String(nome), QLatin1String(barras))
                 .arg(tipo)
                 .arg(QLatin1String(unidade))
                 .arg(custo)
                 .arg(QLatin1String(peso)));
    }
    void materia(int codigo, int ingrediente, const char *qtde, const char *texto)
    {
        // The line always belongs to product 100. The quantity is for one unit, and the text is
        // what the unit column shows for it.
        exec(QStringLiteral(
                 "INSERT INTO MATERIAPRIMA (MAT_CODIGO, PRO_CODIGO, MAT_PRODUTO, MAT_QTDE, MAT_QTDEEXT) "
                 "VALUES (%1, 100, %2, %3, '%4')")
                 .arg(codigo)
                 .arg(ingrediente)
                 .arg(QLatin1String(qtde), QLatin1String(texto)));
    }

    // The product grid on the bread, as the command finds it.
    void naGrade(int codigo = 100)
    {
        // Leaves one record in dm->PRO. Tests that open the search also check that this query is
        // back afterwards.
        dm->DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :CODIGO"), 0,
                                    QVariantMap{{QStringLiteral("CODIGO"), codigo}});
    }

    // The stored recipe: "ingredient=quantity" in ingredient order.
    QString guardada()
    {
        // Opens the database file on its own, apart from the dialog's data, so the result is what
        // was really stored and not what the dialog still holds.
        fbtest::Database db(path);
        QStringList l;
        // Going through double drops trailing zeros, so a stored 0.500 compares as 0.5.
        for (const QStringList &r : db.rows(QStringLiteral("SELECT MAT_PRODUTO, MAT_QTDE FROM MATERIAPRIMA "
                                                           "WHERE PRO_CODIGO = 100 ORDER BY MAT_PRODUTO")))
            l << r.value(0) + QLatin1Char('=') + QString::number(r.value(1).toDouble());
        return l.join(QLatin1Char(' '));
    }

    // The dialog's lines: "ingredient=quantity".
    static QString linhas(TFrmAux_Composicao &f)
    {
        QStringList l;
        vxdb::DataSet &t = f.TblReceita;
        // The walk moves the current line, on which delete and scaling act, so the place is noted
        // here and restored at the end.
        const auto marca = t.GetBookmark();
        // Quantities are rounded to 6 decimals so that small floating-point remains of scaling do
        // not break the text comparison.
        for (t.First(); !t.Eof(); t.Next())
            l << t.FieldByName(QStringLiteral("PRO_CODIGO")).AsString() + QLatin1Char('=') +
                     QString::number(Arredondar(t.FieldByName(QStringLiteral("PRO_QTDE")).AsFloat(), 6));
        if (marca)
            t.GotoBookmark(marca);
        return l.join(QLatin1Char(' '));
    }

    // Answers the number box with the value.
    void digita(ui::ModalAnswers &r, const QString &titulo, const QString &valor)
    {
        // The title is noted before the box is answered, so a test can also prove that the
        // question was asked.
        r.add(titulo, [this, resposta = apptest::answerInput(valor)](QDialog &d) {
            perguntas << d.windowTitle();
            return resposta(d);
        });
    }
    void responde(ui::ModalAnswers &r, const QString &titulo, int resultado)
    {
        r.add(titulo, [this, resultado](QDialog &d) {
            // A box without this label gives an empty text after its title instead of a crash. The
            // tests pass 1 as the result that accepts.
            auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
            mensagens << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
            return resultado;
        });
    }
    // The key as the user presses it: to the control that has the focus.
    static void tecla(TFrmAux_Composicao &f, Qt::Key k)
    {
        // Before any control has the focus the form itself gets the key.
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, k);
    }

    int escolhido = 0;
    // Starts at 0, which differs from the -1 the dialog is expected to ask for.
    int tabelaPedida = 0;
    QStringList perguntas;
    QStringList mensagens;
};

} // namespace

TEST_F(ComposicaoTest, OpensTheRecipeForOneUnitWithItsTotals)
{
    naGrade();
    TFrmAux_Composicao f;
    f.show();
    EXPECT_EQ(f.PnTitulo->Caption(), QStringLiteral("Produto: PAO CASEIRO"));
    EXPECT_EQ(linhas(f), QStringLiteral("101=1 102=0.5 103=3"));
    EXPECT_DOUBLE_EQ(f.EdtPeso->Valor(), 1.2);
    EXPECT_DOUBLE_EQ(f.EdtBase->Valor(), 1.0);
    // 1 KG of flour and 0.5 KG of sugar make 1.5; the eggs are counted in UN and add no weight.
    EXPECT_DOUBLE_EQ(f.EdtTotVal->Valor(), 1.5);
    // One bread of 1.2 out of 1.5 leaves a loss of 0.3, which is 20 %. The yield is 1.2 / 1.2 = 1
    // unit, the other 80 %.
    EXPECT_NEAR(f.EdtQueVal->Valor(), 0.3, 1e-9);
    EXPECT_NEAR(f.EdtQuePor->Valor(), 20, 1e-9);
    EXPECT_NEAR(f.EdtRenVal->Valor(), 1, 1e-9);
    EXPECT_NEAR(f.EdtRenPor->Valor(), 80, 1e-9);
    // Measured against the base of 1, not against the total: flour 100 % plus sugar 50 %.
    EXPECT_NEAR(f.EdtTotPor->Valor(), 150, 1e-9);
    EXPECT_EQ(f.LblTotal->text(), QStringLiteral("Custo Total: R$ 8,500000 - Peso Total: "));
    EXPECT_EQ(f.EdtPeso->text(), QStringLiteral("1,2 KG"));
    EXPECT_EQ(f.EdtRenVal->text(), QStringLiteral("1 UN"));
    const QAbstractItemModel *m = f.DBG->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(0, TFrmAux_Composicao::colProduto).data().toString(),
              QStringLiteral("201 - FARINHA  -  Unidade: KG"));
    EXPECT_EQ(m->index(1, TFrmAux_Composicao::colPorcent).data().toString(), QStringLiteral("50,00%"));
    // Half a kilogram is shown in grams, while the stored unit stays KG.
    EXPECT_EQ(m->index(1, TFrmAux_Composicao::colUnidade).data().toString(), QStringLiteral("500 G"));
    apptest::saveScreen(&f, QStringLiteral("composicao_receita"));
    f.close();
}

TEST_F(ComposicaoTest, RenderScalesEveryLineAndSaveStoresThemPerUnit)
{
    naGrade();
    TFrmAux_Composicao f;
    f.show();
    ui::ModalAnswers r;
    // The answer is looked up by the window title, so the text has to match the box letter for
    // letter.
    digita(r, QStringLiteral("fRendimentoimento"), QStringLiteral("10"));
    responde(r, QStringLiteral("Salvar Receita"), 1);
    tecla(f, Qt::Key_F5);
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("fRendimentoimento")});
    // The factor is the wanted yield over the present one, 10 / 1, and it applies to the eggs as
    // well as to the weighed lines.
    EXPECT_EQ(linhas(f), QStringLiteral("101=10 102=5 103=30"));
    EXPECT_NEAR(f.EdtRenVal->Valor(), 10, 1e-9);
    EXPECT_NEAR(f.EdtBase->Valor(), 10, 1e-9);
    // The loss grows with the batch, 0.3 x 10 = 3, so its share of the total stays at 20 %.
    EXPECT_NEAR(f.EdtQueVal->Valor(), 3, 1e-9);
    EXPECT_EQ(f.DBG->model()->index(0, TFrmAux_Composicao::colUnidade).data().toString(),
              QStringLiteral("10,000 KG"));

    tecla(f, Qt::Key_F4);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Salvar Receita: Deseja salvar esta receita ?")});
    // Saving divides by the yield shown: 10, 5 and 30 over 10 give back the quantities of one
    // bread.
    EXPECT_EQ(guardada(), QStringLiteral("101=1 102=0.5 103=3"));
    // The dialog stays on the yield it showed; the cost was worked out again.
    EXPECT_EQ(linhas(f), QStringLiteral("101=10 102=5 103=30"));
    // The cost of one unit, 8.5, and not the 85 of the whole batch on screen.
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_CUSTO FROM PRODUTOS WHERE PRO_CODIGO = 100")).toDouble(), 8.5);
    EXPECT_EQ(
        value(QStringLiteral("SELECT PRO_PESOUNITPRODUZ FROM PRODUTOS WHERE PRO_CODIGO = 100")).toDouble(),
        1.2);
    EXPECT_FALSE(dm->SalvandoComposicao);
    f.close();
    // After closing, the product grid is on the bread again and already carries the new cost.
    EXPECT_EQ(dm->PRO.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 100);
    EXPECT_EQ(dm->PRO.FieldByName(QStringLiteral("PRO_CUSTO")).AsFloat(), 8.5);
}

TEST_F(ComposicaoTest, ThePopUpScalesToOneLinesQuantity)
{
    naGrade();
    TFrmAux_Composicao f;
    f.show();
    ui::ModalAnswers r;
    // Here the number typed is the wanted quantity of the chosen line, not a yield: sugar from 0.5
    // to 1 gives the factor 2 for every line.
    digita(r, QStringLiteral("fRendimentoimento"), QStringLiteral("1"));
    f.DBG->setCurrentIndex(f.DBG->model()->index(1, TFrmAux_Composicao::colQtde));
    // The pop-up works on the current record, so the test first makes sure that selecting a cell
    // has moved it to the sugar.
    ASSERT_EQ(f.TblReceita.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 102);
    f.PopGrade->actions().first()->trigger();
    EXPECT_EQ(linhas(f), QStringLiteral("101=2 102=1 103=6"));
    EXPECT_NEAR(f.EdtRenVal->Valor(), 2, 1e-9);
    EXPECT_NEAR(f.UltimoRendimento(), 1, 1e-9);
    f.close();
}

TEST_F(ComposicaoTest, EditingALineFollowsTheBaseAndTheEnterPathEndsAtTheLoss)
{
    naGrade();
    TFrmAux_Composicao f;
    f.show();
    // Enter is followed by where the focus goes, so the window has to be active and the grid
    // focused.
    f.activateWindow();
    f.DBG->setFocus();
    f.DBG->setCurrentIndex(f.DBG->model()->index(1, TFrmAux_Composicao::colPorcent));
    ASSERT_TRUE(f.DBG->model()->setData(f.DBG->currentIndex(), QStringLiteral("80"), Qt::EditRole));
    // 80 % of the base is 0.8 KG of sugar: total 1.8, the same loss, a larger yield.
    EXPECT_EQ(linhas(f), QStringLiteral("101=1 102=0.8 103=3"));
    EXPECT_EQ(f.DBG->model()->index(1, TFrmAux_Composicao::colUnidade).data().toString(),
              QStringLiteral("800 G"));
    // The loss keeps its 0.3, so 1.8 - 0.3 = 1.5 is left for bread, and 1.5 / 1.2 gives a yield of
    // 1.25.
    EXPECT_NEAR(f.EdtTotVal->Valor(), 1.8, 1e-9);
    EXPECT_NEAR(f.EdtRenVal->Valor(), 1.25, 1e-9);
    // The sugar is now 0.8 x 6 = 4.8; flour and eggs cost what they did.
    EXPECT_NEAR(f.Custo(), 4 + 4.8 + 1.5, 1e-9);

    // Quantidade -> % -> Unidade -> the next line's Quantidade; the last line's Unidade leaves the grid.
    f.DBG->setCurrentIndex(f.DBG->model()->index(1, TFrmAux_Composicao::colQtde));
    const struct
    {
        int linha, coluna;
    } caminho[] = {{1, TFrmAux_Composicao::colPorcent},
                   {1, TFrmAux_Composicao::colUnidade},
                   {2, TFrmAux_Composicao::colQtde},
                   {2, TFrmAux_Composicao::colPorcent},
                   {2, TFrmAux_Composicao::colUnidade}};
    // Each Enter must land on exactly one cell, so a skipped or repeated step fails at the step
    // where it happens.
    for (const auto &c : caminho) {
        tecla(f, Qt::Key_Return);
        EXPECT_EQ(f.DBG->currentIndex().row(), c.linha);
        EXPECT_EQ(f.DBG->currentIndex().column(), c.coluna);
    }
    tecla(f, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.EdtQueVal);
    f.close();
}

TEST_F(ComposicaoTest, ACostLineCountsInTheCostOnly)
{
    // Has to be stored before the dialog opens, since the lines are loaded then. Two of it at 1.5
    // add 3 to the cost and nothing to base or total.
    materia(94, 104, "2", "CUSTO");
    naGrade();
    TFrmAux_Composicao f;
    f.show();
    EXPECT_DOUBLE_EQ(f.EdtBase->Valor(), 1.0);
    EXPECT_DOUBLE_EQ(f.EdtTotVal->Valor(), 1.5);
    EXPECT_NEAR(f.Custo(), 8.5 + 3, 1e-9);
    // Scaling leaves its text alone.
    ui::ModalAnswers r;
    digita(r, QStringLiteral("fRendimentoimento"), QStringLiteral("2"));
    f.BtnRenderClick();
    // The quantity of the cost line doubles with the rest, 2 to 4; only its unit text stays as it
    // was.
    EXPECT_EQ(linhas(f), QStringLiteral("101=2 102=1 103=6 104=4"));
    EXPECT_EQ(f.DBG->model()->index(3, TFrmAux_Composicao::colUnidade).data().toString(),
              QStringLiteral("CUSTO"));
    EXPECT_DOUBLE_EQ(f.EdtTotVal->Valor(), 3.0);
    f.close();

    // Either argument can rule a line out: "custo" over a KG product is not weighed, and case does
    // not matter. A number in front of the unit is ignored.
    const struct
    {
        const char *unidade, *original;
        bool pesavel;
    } casos[] = {{"1 KG", "KG", true},  {"custo", "KG", false},  {"CUSTO", "CUSTO", false},
                 {"3 UN", "UN", false}, {"2 UND", "und", false}, {"500 G", "G", true}};
    for (const auto &c : casos)
        EXPECT_EQ(TFrmAux_Composicao::Pesavel(QLatin1String(c.unidade), QLatin1String(c.original)), c.pesavel)
            << c.unidade;
}

TEST_F(ComposicaoTest, ADeletedLineStaysStoredUntilTheRecipeIsSaved)
{
    naGrade();
    {
        TFrmAux_Composicao f;
        f.show();
        ui::ModalAnswers r;
        responde(r, QStringLiteral("Confirmação"), 1);
        // Row 2 is the eggs, the last of the three lines; deleting acts on the current one.
        f.DBG->setCurrentIndex(f.DBG->model()->index(2, 0));
        tecla(f, Qt::Key_F3);
        EXPECT_EQ(mensagens,
                  QStringList{QStringLiteral("Confirmação: Deseja excluir este item da receita !")});
        EXPECT_EQ(linhas(f), QStringLiteral("101=1 102=0.5"));
        // The eggs took 3 x 0.5 = 1.5 out of 8.5.
        EXPECT_NEAR(f.Custo(), 7, 1e-9);
        f.close();
    }
    // Closing without saving loses the deletion, because it was made only in the dialog's own
    // lines.
    EXPECT_EQ(guardada(), QStringLiteral("101=1 102=0.5 103=3"));
    {
        // A new dialog reads the stored recipe again, so the eggs are back and must be deleted a
        // second time before saving.
        TFrmAux_Composicao f;
        f.show();
        ui::ModalAnswers r;
        responde(r, QStringLiteral("Confirmação"), 1);
        responde(r, QStringLiteral("Salvar Receita"), 1);
        f.DBG->setCurrentIndex(f.DBG->model()->index(2, 0));
        f.BtnExcluirClick();
        f.BtnSalvarClick();
        f.close();
    }
    EXPECT_EQ(guardada(), QStringLiteral("101=1 102=0.5"));
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_CUSTO FROM PRODUTOS WHERE PRO_CODIGO = 100")).toDouble(), 7);
}

TEST_F(ComposicaoTest, AUnitWeightOfZeroIsShownAndStoredAsOne)
{
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_PESOUNITPRODUZ = 0 WHERE PRO_CODIGO = 100"));
    naGrade();
    TFrmAux_Composicao f;
    f.show();
    EXPECT_DOUBLE_EQ(f.EdtPeso->Valor(), 1.0);
    // With the weight taken as 1, one unit leaves 1.5 - 1 = 0.5 as loss. A weight of 0 could not
    // serve as the divisor for the yield.
    EXPECT_NEAR(f.EdtQueVal->Valor(), 0.5, 1e-9);
    // A weight typed as 0 comes back as 1 too.
    f.EdtPeso->setValor(0.0);
    // Setting the value does not leave the field, so the exit handler that corrects the 0 is
    // called by hand.
    f.EdtPesoExit();
    EXPECT_DOUBLE_EQ(f.EdtPeso->Valor(), 1.0);
    ui::ModalAnswers r;
    responde(r, QStringLiteral("Salvar Receita"), 1);
    f.BtnSalvarClick();
    f.close();
    EXPECT_EQ(
        value(QStringLiteral("SELECT PRO_PESOUNITPRODUZ FROM PRODUTOS WHERE PRO_CODIGO = 100")).toDouble(),
        1.0);
}

TEST_F(ComposicaoTest, AddsAnIngredientOnceAndSavesItOnce)
{
    naGrade();
    TFrmAux_Composicao f;
    f.show();
    ui::ModalAnswers r;
    responde(r, QStringLiteral("Aviso"), 1);
    responde(r, QStringLiteral("Salvar Receita"), 1);
    // Flour is already in the recipe, so the search succeeds and it is the dialog that must refuse
    // it.
    escolhido = 101;
    tecla(f, Qt::Key_F2);
    EXPECT_EQ(tabelaPedida, -1);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral(
                             "Aviso: Não é possível adicionar duas vezes o mesmo produto na receita!")});
    EXPECT_EQ(linhas(f), QStringLiteral("101=1 102=0.5 103=3"));
    // The products come back to the grid's query.
    EXPECT_EQ(dm->PRO.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 100);

    escolhido = 105;
    f.BtnAdicionarClick();
    // A new line starts with quantity 1. The yeast is counted in UN, so the cost rises by 20 while
    // the total weight stays at 1.5.
    EXPECT_EQ(linhas(f), QStringLiteral("101=1 102=0.5 103=3 105=1"));
    // The cursor waits in the new line's quantity, ready to be typed over.
    EXPECT_EQ(f.DBG->currentIndex().row(), 3);
    EXPECT_EQ(f.DBG->currentIndex().column(), TFrmAux_Composicao::colQtde);
    EXPECT_DOUBLE_EQ(f.EdtTotVal->Valor(), 1.5);
    EXPECT_NEAR(f.Custo(), 8.5 + 20, 1e-9);
    f.BtnSalvarClick();
    // The second save must recognise the yeast as stored already. guardada() does not merge rows,
    // so a double insert would show as 105=1 twice.
    f.BtnSalvarClick();
    f.close();
    EXPECT_EQ(guardada(), QStringLiteral("101=1 102=0.5 103=3 105=1"));
}

TEST_F(ComposicaoTest, ASaveThatFailsAfterTheDeletionsLeavesTheRecipeAsItWas)
{
    exec(QStringLiteral("CREATE EXCEPTION E_RECEITA_TESTE 'custo recusado'"));
    // The cost procedure now raises an error whenever it is called, so the save breaks at its cost
    // step after other changes have been made.
    exec(QStringLiteral("ALTER PROCEDURE SP_CUSTOCASCADE (PRODUTO INTEGER, NIVEL INTEGER) AS "
                        "BEGIN EXCEPTION E_RECEITA_TESTE; END"));
    naGrade();
    TFrmAux_Composicao f;
    f.show();
    ui::ModalAnswers r;
    responde(r, QStringLiteral("Confirmação"), 1);
    responde(r, QStringLiteral("Salvar Receita"), 1);
    escolhido = 105;
    // One line added, one deleted and a new weight: three separate changes that must all be undone
    // together.
    f.BtnAdicionarClick();
    f.DBG->setCurrentIndex(f.DBG->model()->index(2, 0));
    f.BtnExcluirClick();
    f.EdtPeso->setValor(2.0);
    f.EdtPesoExit();
    EXPECT_ANY_THROW(f.BtnSalvarClick());
    // The flag has to be cleared on the error path too, or the data module would go on believing
    // that a save is running.
    EXPECT_FALSE(dm->SalvandoComposicao);
    EXPECT_EQ(guardada(), QStringLiteral("101=1 102=0.5 103=3"));
    EXPECT_EQ(
        value(QStringLiteral("SELECT PRO_PESOUNITPRODUZ FROM PRODUTOS WHERE PRO_CODIGO = 100")).toDouble(),
        1.2);
    // Counts the rows as well, so neither a leftover insert nor a missing line can pass.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM MATERIAPRIMA WHERE PRO_CODIGO = 100")),
              QStringLiteral("3"));
    // Still the 0 the bread was created with.
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_CUSTO FROM PRODUTOS WHERE PRO_CODIGO = 100")).toDouble(), 0);
    // The dialog keeps what was typed; a second try after the fault is mended saves it all.
    EXPECT_EQ(linhas(f), QStringLiteral("101=1 102=0.5 105=1"));
    f.close();
    EXPECT_EQ(dm->PRO.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 100);
}

TEST_F(ComposicaoTest, TheProductCommandOpensTheDialog)
{
    // Connects the product command to the stock screens; it has to come before the click below.
    InstallStock();
    naGrade();
    ui::ModalAnswers r;
    QString titulo;
    // The answer is keyed by the class name, which is what makes the cast inside it valid. The
    // caption is copied there because the dialog is open only while the command runs.
    r.add(QStringLiteral("TFrmAux_Composicao"), [&](QDialog &d) {
        titulo = static_cast<TFrmAux_Composicao &>(d).PnTitulo->Caption();
        return ui::mrCancel;
    });
    dm->itReceitaClick(nullptr);
    EXPECT_EQ(titulo, QStringLiteral("Produto: PAO CASEIRO"));
}
