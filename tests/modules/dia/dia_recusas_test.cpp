// A store's day where things go wrong, in the real windows: a tab sale over
// the customer's limit refused and then given up, a sale left with Esc after
// its head was stored for the items, a category added from the product form
// with its list button.
#include "dia_fixture.h"
#include "testutil.h"

#include "dm.h"
#include "vx_controls.h"
#include "vx_form_cad.h"
#include "vx_form_grid.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QToolButton>

using namespace diatest;

namespace {

int retorno(ui::Form &f)
{
    return f.ModalResult() != ui::mrNone ? f.ModalResult() : int(ui::mrCancel);
}

class DiaRecusas : public DiaTest
{
  protected:
    void SetUp() override
    {
        DiaTest::SetUp();
        if (HasFatalFailure())
            return;
        exec(QStringLiteral("UPDATE CONTATOS SET CON_TIPO = IIF(CON_CODIGO = 3, 3, 1)"));
        exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = 10 WHERE PRO_CODIGO = 10"));
        base = value("SELECT COALESCE(MAX(VEN_CODIGO), 0) FROM VENDAS");
    }

    QString base; // the store's own sales are up to this one

    // The rows the test's sales leave behind: sales, their items, the
    // mouse's stock, tab rows and cash-book entries of sales.
    QString linhas()
    {
        return value(QStringLiteral(
                         "SELECT (SELECT COUNT(*) FROM VENDAS WHERE VEN_CODIGO > %1) || ' vendas|' || (SELECT "
                         "COUNT(*) FROM VENDASITENS WHERE VEN_CODIGO > %1) || ' itens|estoque ' || (SELECT "
                         "CAST(PRO_ESTOQUE AS INTEGER) FROM PRODUTOS WHERE PRO_CODIGO = 10) || '|' || (SELECT "
                         "COUNT(*) FROM FIADO WHERE FIA_ID STARTING WITH 'VEN') || ' fiado|' || (SELECT COUNT(*) "
                         "FROM CAIXA WHERE CAI_ID STARTING WITH 'VEN') || ' caixa' FROM RDB$DATABASE")
                         .arg(base));
    }
    QString ultimaVenda()
    {
        return value(QStringLiteral("SELECT VEN_CODIGO || '|' || VEN_PAGO || '|' || COALESCE(VEN_TOTAL, 0) || "
                                    "'|' || COALESCE(VEN_FIADO, 0) FROM VENDAS ORDER BY VEN_CODIGO DESC ROWS 1"));
    }

    // A new sale's head for JOAO, closed, stored by the first "Adicionar" of
    // its items tab; the item window gets `item`.
    void cabecalho(TFrmCad &f, AcaoCadastro item)
    {
        digitar(f, QStringLiteral("CON_CODIGO"), QStringLiteral("JOAO"));
        digitar(f, QStringLiteral("FUN_CODIGO"), QStringLiteral("CAIXA"));
        marcar(f, QStringLiteral("VEN_PAGO"), true);
        clicar(f.BtnT2);
        noCadastro(QStringLiteral("VEI"), std::move(item));
        clicar(f.BtnAdicionarSub[0]);
    }
};

} // namespace

// A tab sale over the customer's limit is refused and changes nothing; the
// clerk can still give the new sale up, and then nothing of it stays: no
// sale, no item, the stock as it was.
TEST_F(DiaRecusas, ATabSaleOverTheLimitIsRefusedAndCanBeGivenUp)
{
    exec(QStringLiteral("UPDATE CONTATOS SET CON_LIMITE = 10, CON_SALDO = 0 WHERE CON_CODIGO = 2"));
    const QString antes = linhas();
    EXPECT_EQ(antes, QStringLiteral("0 vendas|0 itens|estoque 10|0 fiado|0 caixa"));
    QString depoisDoItem, depoisDaRecusa, tela;
    bool cancelarAtivo = false;
    noCadastro(QStringLiteral("VEN"), [&](TFrmCad &f) {
        cabecalho(f, [](TFrmCad &i) {
            digitar(i, QStringLiteral("PRO_CODIGO1"), QStringLiteral("MOUSE"));
            digitar(i, QStringLiteral("VEI_QTDE"), QStringLiteral("1"));
            tecla(i, Qt::Key_F2);
            return retorno(i);
        });
        depoisDoItem = linhas();
        clicar(f.BtnT1);
        digitar(f, QStringLiteral("VEN_FIADO"), QStringLiteral("40"));
        mensagens.clear();
        tecla(f, Qt::Key_F2);
        tela = apptest::saveScreen(&f, QStringLiteral("dia_fiado_recusado"));
        depoisDaRecusa = linhas();
        EXPECT_EQ(f.ModalResult(), int(ui::mrNone)) << "the window stays open";
        cancelarAtivo = f.BtnCancelar->isEnabled();
        tecla(f, Qt::Key_Escape);
        return retorno(f);
    });
    naLista(QStringLiteral("VEN"), [](TFrmGrid &g) {
        tecla(g, Qt::Key_F3);
        return int(ui::mrCancel);
    });
    abrirLista(QStringLiteral("VEN"));
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
    EXPECT_EQ(depoisDoItem, QStringLiteral("1 vendas|1 itens|estoque 9|0 fiado|0 caixa"));
    EXPECT_EQ(depoisDaRecusa, depoisDoItem) << "the refused save wrote nothing";
    EXPECT_TRUE(cancelarAtivo);
    EXPECT_EQ(mensagens,
              (QStringList{
                  QStringLiteral("Erro: O cliente não possui saldo suficiente para o fechamento em conta (fiado)!"),
                  QStringLiteral("Aviso: Este registro foi salvo para receber os itens já lançados. Deseja "
                                 "cancelá-lo, excluindo-o com os seus itens?")}));
    EXPECT_EQ(linhas(), antes);
    EXPECT_FALSE(tela.isEmpty());
    std::printf("antes: %s\ndepois do item: %s\ndepois da recusa: %s\ndepois do cancelamento: %s\n",
                qPrintable(antes), qPrintable(depoisDoItem), qPrintable(depoisDaRecusa), qPrintable(linhas()));
}

// Answering "no" to giving the sale up keeps it as it is, in the window; a
// sale given up before its first item goes without a question, by Esc or by
// the window's close button, and counts in no result.
TEST_F(DiaRecusas, ASaleGivenUpBeforeItsFirstItemIsNotKept)
{
    struct Caso
    {
        const char *nome;
        bool porEsc;
    };
    for (const Caso &c : {Caso{"Esc", true}, Caso{"fechar", false}}) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        noCadastro(QStringLiteral("VEN"), [&](TFrmCad &f) {
            // The item window is left with Esc: the head alone is stored.
            cabecalho(f, [](TFrmCad &i) {
                tecla(i, Qt::Key_Escape);
                return retorno(i);
            });
            EXPECT_EQ(linhas(), QStringLiteral("1 vendas|0 itens|estoque 10|0 fiado|0 caixa"));
            if (c.porEsc) {
                tecla(f, Qt::Key_Escape);
            } else {
                f.close();
                QApplication::processEvents();
            }
            return retorno(f);
        });
        naLista(QStringLiteral("VEN"), [](TFrmGrid &g) {
            tecla(g, Qt::Key_F3);
            return int(ui::mrCancel);
        });
        abrirLista(QStringLiteral("VEN"));
        EXPECT_EQ(linhas(), QStringLiteral("0 vendas|0 itens|estoque 10|0 fiado|0 caixa"));
        EXPECT_EQ(mensagens,
                  QStringList{QStringLiteral(
                      "Aviso: É necessário salvar este registro para adicionar itens, deseja salvar?")});
    }
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();

    // With an item, "no" to the question keeps the window and the sale.
    respostas().add(QStringLiteral("Impressão"), int(ui::mrCancel));
    noCadastro(QStringLiteral("VEN"), [&](TFrmCad &f) {
        cabecalho(f, [](TFrmCad &i) {
            digitar(i, QStringLiteral("PRO_CODIGO1"), QStringLiteral("MOUSE"));
            digitar(i, QStringLiteral("VEI_QTDE"), QStringLiteral("2"));
            tecla(i, Qt::Key_F2);
            return retorno(i);
        });
        respostaPergunta = 0;
        tecla(f, Qt::Key_Escape);
        EXPECT_EQ(f.ModalResult(), int(ui::mrNone));
        EXPECT_EQ(linhas(), QStringLiteral("1 vendas|1 itens|estoque 8|0 fiado|0 caixa"));
        // Saved as it stands, it is an ordinary closed sale.
        respostaPergunta = 1;
        tecla(f, Qt::Key_F2);
        return retorno(f);
    });
    naLista(QStringLiteral("VEN"), [](TFrmGrid &g) {
        tecla(g, Qt::Key_F3);
        return int(ui::mrCancel);
    });
    abrirLista(QStringLiteral("VEN"));
    EXPECT_EQ(ultimaVenda().section('|', 1, 2), QStringLiteral("0|80.00"));
    EXPECT_EQ(linhas(), QStringLiteral("1 vendas|1 itens|estoque 8|0 fiado|1 caixa"));
}

// The list buttons of the product form add to their list table: a category
// typed in lower case is stored in upper case under the product categories,
// chosen in the form and saved with the product.
TEST_F(DiaRecusas, ACategoryIsAddedFromTheProductForm)
{
    QString tela;
    QStringList itens;
    respostas().add(QStringLiteral("Adicionar"), apptest::answerInput(QStringLiteral("perifericos")));
    noCadastro(QStringLiteral("PRO"), [&](TFrmCad &f) {
        digitar(f, QStringLiteral("PRO_NOME"), QStringLiteral("WEBCAM"));
        auto *lista = qobject_cast<QComboBox *>(controle(f, QStringLiteral("PRO_CATEGORIA")));
        EXPECT_NE(lista, nullptr);
        if (!lista)
            return int(ui::mrCancel);
        QToolButton *adicionar = nullptr;
        for (QToolButton *b : lista->parentWidget()->findChildren<QToolButton *>())
            if (b->toolTip() == QLatin1String("ADICIONAR"))
                adicionar = b;
        clicar(adicionar);
        for (int i = 0; i < lista->count(); ++i)
            itens << lista->itemText(i);
        digitar(f, QStringLiteral("PRO_CATEGORIA"), QStringLiteral("PERIFERICOS"));
        tela = apptest::saveScreen(&f, QStringLiteral("dia_categoria_adicionada"));
        tecla(f, Qt::Key_F2);
        return retorno(f);
    });
    naLista(QStringLiteral("PRO"), [](TFrmGrid &g) {
        tecla(g, Qt::Key_F3);
        return int(ui::mrCancel);
    });
    abrirLista(QStringLiteral("PRO"));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Concluído: Categoria inserido(a) com sucesso!")});
    EXPECT_TRUE(itens.contains(QStringLiteral("PERIFERICOS"))) << itens.join(',').toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TABCATEGORIAS WHERE TCA_ID = 'PRO_CATEG' AND TCA_DESCRICAO = "
                    "'PERIFERICOS' AND TCA_CODIGO IS NOT NULL"),
              QStringLiteral("1"));
    EXPECT_EQ(value("SELECT PRO_CATEGORIA FROM PRODUTOS WHERE PRO_NOME = 'WEBCAM'"), QStringLiteral("PERIFERICOS"));
    EXPECT_FALSE(tela.isEmpty());
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
}
