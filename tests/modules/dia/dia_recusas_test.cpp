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
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace diatest;

namespace {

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
    QString depoisDoItem, depoisDaRecusa, tela, telaMensagem;
    bool cancelarAtivo = false;
    respostas().add(QStringLiteral("Erro"), [&](QDialog &d) {
        auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
        mensagens << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
        telaMensagem = apptest::saveScreen(&d, QStringLiteral("dia_fiado_recusado_mensagem"));
        return int(ui::mrOk);
    });
    noCadastro(QStringLiteral("VEN"), [&](TFrmCad &f) {
        cabecalho(f, [](TFrmCad &i) {
            digitar(i, QStringLiteral("PRO_CODIGO1"), QStringLiteral("MOUSE"));
            digitar(i, QStringLiteral("VEI_QTDE"), QStringLiteral("1"));
            tecla(i, Qt::Key_F2);
            return resultado(i);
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
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("VEN"));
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
    EXPECT_FALSE(telaMensagem.isEmpty());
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
                return resultado(i);
            });
            EXPECT_EQ(linhas(), QStringLiteral("1 vendas|0 itens|estoque 10|0 fiado|0 caixa"));
            if (c.porEsc) {
                tecla(f, Qt::Key_Escape);
            } else {
                f.close();
                QApplication::processEvents();
            }
            return resultado(f);
        });
        novoPelaLista(QStringLiteral("VEN"));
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
            return resultado(i);
        });
        respostaPergunta = 0;
        tecla(f, Qt::Key_Escape);
        EXPECT_EQ(f.ModalResult(), int(ui::mrNone));
        EXPECT_EQ(linhas(), QStringLiteral("1 vendas|1 itens|estoque 8|0 fiado|0 caixa"));
        // Saved as it stands, it is an ordinary closed sale.
        respostaPergunta = 1;
        tecla(f, Qt::Key_F2);
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("VEN"));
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
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("PRO"));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Concluído: Categoria inserido(a) com sucesso!")});
    EXPECT_TRUE(itens.contains(QStringLiteral("PERIFERICOS"))) << itens.join(',').toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TABCATEGORIAS WHERE TCA_ID = 'PRO_CATEG' AND TCA_DESCRICAO = "
                    "'PERIFERICOS' AND TCA_CODIGO IS NOT NULL"),
              QStringLiteral("1"));
    EXPECT_EQ(value("SELECT PRO_CATEGORIA FROM PRODUTOS WHERE PRO_NOME = 'WEBCAM'"), QStringLiteral("PERIFERICOS"));
    EXPECT_FALSE(tela.isEmpty());
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
}

// Prices in the product form: a text that is not a number is refused naming
// the field, the price keeps its value and the text stays for correcting;
// passing through a margin without typing leaves its price alone, typing a
// margin gives its price.
TEST_F(DiaRecusas, PricesChangeOnlyWhenTypedAndTakeOnlyNumbers)
{
    QString texto;
    double valorRecusado = -1;
    noCadastro(QStringLiteral("PRO"), [&](TFrmCad &f) {
        digitar(f, QStringLiteral("PRO_NOME"), QStringLiteral("HEADSET"));
        digitar(f, QStringLiteral("PRO_CUSTO"), QStringLiteral("20"));
        digitar(f, QStringLiteral("PRO_VALOR1"), QStringLiteral("30"));
        // Through "Lucro 3" and out of it with Tab, typing nothing.
        controle(f, QStringLiteral("PRO_LUCRO3"))->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        tecla(f, Qt::Key_Tab);
        digitar(f, QStringLiteral("PRO_LUCRO2"), QStringLiteral("50"));
        digitar(f, QStringLiteral("PRO_VALOR4"), QStringLiteral("12"));
        digitar(f, QStringLiteral("PRO_VALOR4"), QStringLiteral("12,3,4"));
        auto *preco4 = qobject_cast<QLineEdit *>(controle(f, QStringLiteral("PRO_VALOR4")));
        texto = preco4->text();
        valorRecusado = dm->PRO.FieldByName(QStringLiteral("PRO_VALOR4")).AsFloat();
        EXPECT_EQ(QApplication::focusWidget(), preco4);
        // F2 with the text still there is refused the same way.
        tecla(f, Qt::Key_F2);
        EXPECT_EQ(f.ModalResult(), int(ui::mrNone));
        digitar(f, QStringLiteral("PRO_VALOR4"), QStringLiteral("15"));
        tecla(f, Qt::Key_F2);
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("PRO"));
    const QString recusa =
        QStringLiteral("Erro: O valor \"12,3,4\" digitado no campo Preço 4 não é um número válido!");
    EXPECT_EQ(mensagens, (QStringList{recusa, recusa}));
    EXPECT_EQ(texto, QStringLiteral("12,3,4"));
    EXPECT_DOUBLE_EQ(valorRecusado, 12);
    EXPECT_EQ(value("SELECT PRO_VALOR1 || '|' || PRO_VALOR2 || '|' || COALESCE(PRO_VALOR3, 0) || '|' || "
                    "PRO_VALOR4 FROM PRODUTOS WHERE PRO_NOME = 'HEADSET'"),
              QStringLiteral("30.000|30.000|0.000|15.000"));
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
}

// Cash typed over the amount the program put there: entered with Tab or
// clicked into, the amount is selected; typed after the old amount, the text
// is no number and is refused, the cash stays as it was, and the amount typed
// again is taken, levelled to the total.
TEST_F(DiaRecusas, CashTypedOverAFilledAmountIsRefusedNotReplaced)
{
    QString texto, tela;
    respostas().add(QStringLiteral("Impressão"), int(ui::mrCancel));
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_VALOR1 = 99.8 WHERE PRO_CODIGO = 10"));
    noCadastro(QStringLiteral("VEN"), [&](TFrmCad &f) {
        cabecalho(f, [](TFrmCad &i) {
            digitar(i, QStringLiteral("PRO_CODIGO1"), QStringLiteral("MOUSE"));
            digitar(i, QStringLiteral("VEI_QTDE"), QStringLiteral("1"));
            tecla(i, Qt::Key_F2);
            return resultado(i);
        });
        clicar(f.BtnT1);
        f.activateWindow();
        QApplication::processEvents();
        // The amount due put into the cash, as a quote turned into a sale does.
        dm->VEN.FieldByName(QStringLiteral("VEN_DINHEIRO")).setAsCurrency(rtl::Currency(99.8));
        auto *dinheiro = qobject_cast<QLineEdit *>(controle(f, QStringLiteral("VEN_DINHEIRO")));
        // Entered with Tab, the amount is selected: typing replaces it.
        controle(f, QStringLiteral("FUN_CODIGO"))->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        dinheiro->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(dinheiro->selectedText(), QStringLiteral("99,8"));
        controle(f, QStringLiteral("FUN_CODIGO"))->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // Clicked into, the amount is selected too; typed after it, the
        // text is no number.
        dinheiro->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(dinheiro, Qt::LeftButton, Qt::NoModifier, QPoint(3, dinheiro->height() / 2));
        QApplication::processEvents();
        EXPECT_EQ(dinheiro->selectedText(), QStringLiteral("99,8"));
        QTest::keyClick(dinheiro, Qt::Key_End);
        QTest::keyClicks(dinheiro, QStringLiteral("100,00"));
        tecla(f, Qt::Key_Tab);
        texto = dinheiro->text();
        tela = apptest::saveScreen(&f, QStringLiteral("dia_dinheiro_recusado"));
        EXPECT_EQ(dm->VEN.FieldByName(QStringLiteral("VEN_DINHEIRO")).AsFloat(), 99.8);
        EXPECT_EQ(QApplication::focusWidget(), dinheiro);
        // A click on "Salvar" with the refused text still there saves
        // nothing: the refusal is told again and the text stays.
        clicar(f.BtnSalvar);
        EXPECT_EQ(f.ModalResult(), int(ui::mrNone)) << "the window stays open";
        EXPECT_EQ(dinheiro->text(), QStringLiteral("99,8100,00"));
        EXPECT_EQ(QApplication::focusWidget(), dinheiro);
        digitar(f, QStringLiteral("VEN_DINHEIRO"), QStringLiteral("100,00"));
        tecla(f, Qt::Key_F2);
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("VEN"));
    EXPECT_EQ(texto, QStringLiteral("99,8100,00"));
    EXPECT_EQ(mensagens.mid(1),
              (QStringList{
                  QStringLiteral("Erro: O valor \"99,8100,00\" digitado no campo Dinheiro não é um número válido!"),
                  QStringLiteral("Erro: O valor \"99,8100,00\" digitado no campo Dinheiro não é um número válido!")}));
    EXPECT_EQ(value("SELECT VEN_TOTAL || '|' || VEN_DINHEIRO || '|' || VEN_TROCO FROM VENDAS WHERE VEN_CODIGO > " +
                    base),
              QStringLiteral("99.80|99.80|0.00"));
    EXPECT_FALSE(tela.isEmpty());
}

// The IBGE code of a service table is filled from its municipality when the
// clerk enters the empty box; clicked into, the code filled is selected, so
// the code typed replaces it instead of joining it. Entered with Tab, the
// same. A code the clerk typed is never filled over.
TEST_F(DiaRecusas, AMunicipalityCodeTypedReplacesTheOneFilledOnEntry)
{
    QString clicado, tabulado, tela;
    noCadastro(QStringLiteral("NST"), [&](TFrmCad &f) {
        digitar(f, QStringLiteral("NST_SERVICO_DESCRICAO"), QStringLiteral("CONFIGURACAO DE REDE DA LOJA"));
        digitar(f, QStringLiteral("NST_SERVICO_MUNICIPIO"), QStringLiteral("SAO PAULO"));
        digitar(f, QStringLiteral("NST_SERVICO_MUNICIPIOUF"), QStringLiteral("SP"));
        auto *codigo = qobject_cast<QLineEdit *>(controle(f, QStringLiteral("NST_SERVICO_CODIGOMUNICIPIO")));
        auto *uf = controle(f, QStringLiteral("NST_SERVICO_MUNICIPIOUF"));
        // Tab out of the state already entered the code's box and filled
        // it; emptied, the clerk goes back to the description and then
        // clicks the code's box.
        digitar(f, QStringLiteral("NST_SERVICO_CODIGOMUNICIPIO"), QString());
        controle(f, QStringLiteral("NST_SERVICO_DESCRICAO"))->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(codigo->text().isEmpty());
        codigo->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(codigo, Qt::LeftButton, Qt::NoModifier,
                          QPoint(codigo->width() - 4, codigo->height() / 2));
        QApplication::processEvents();
        EXPECT_EQ(codigo->selectedText(), QStringLiteral("3550308"));
        tela = apptest::saveScreen(&f, QStringLiteral("dia_codigo_ibge_selecionado"));
        QTest::keyClicks(codigo, QStringLiteral("3509502"));
        tecla(f, Qt::Key_Tab);
        clicado = dm->NST.FieldByName(QStringLiteral("NST_SERVICO_CODIGOMUNICIPIO")).AsString();

        // Emptied and entered again with Tab: filled and selected again.
        digitar(f, QStringLiteral("NST_SERVICO_CODIGOMUNICIPIO"), QString());
        uf->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        codigo->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(codigo->selectedText(), QStringLiteral("3550308"));
        QTest::keyClicks(codigo, QStringLiteral("3304557"));
        tecla(f, Qt::Key_Tab);
        tabulado = dm->NST.FieldByName(QStringLiteral("NST_SERVICO_CODIGOMUNICIPIO")).AsString();

        // Its own code stays when the box is clicked into again.
        codigo->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(codigo, Qt::LeftButton, Qt::NoModifier,
                          QPoint(codigo->width() - 4, codigo->height() / 2));
        QApplication::processEvents();
        EXPECT_EQ(codigo->text(), QStringLiteral("3304557"));
        EXPECT_EQ(codigo->selectedText(), QString());
        tecla(f, Qt::Key_F2);
        return resultado(f);
    });
    novoPelaLista(QStringLiteral("NST"));
    EXPECT_EQ(clicado, QStringLiteral("3509502"));
    EXPECT_EQ(tabulado, QStringLiteral("3304557"));
    EXPECT_EQ(value("SELECT NST_SERVICO_CODIGOMUNICIPIO FROM NOTASERVTABS WHERE NST_SERVICO_DESCRICAO = "
                    "'CONFIGURACAO DE REDE DA LOJA'"),
              QStringLiteral("3304557"));
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
    EXPECT_FALSE(tela.isEmpty());
}
