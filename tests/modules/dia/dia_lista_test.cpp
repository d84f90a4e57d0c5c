// The list windows of a store's day: the row a record window saved stays the
// list's current row, also when the save prints with its preview.
#include "dia_fixture.h"
#include "testutil.h"

#include "dm.h"
#include "printing_install.h"
#include "vx_dbgrid.h"
#include "vx_form_cad.h"
#include "vx_form_grid.h"
#include "vx_previewfr_form.h"

#include <QApplication>
#include <QTest>

using namespace diatest;

namespace {

class DiaLista : public DiaTest
{
  protected:
    void SetUp() override
    {
        DiaTest::SetUp();
        if (HasFatalFailure())
            return;
        // Customers as the contact lookups list them.
        exec(QStringLiteral("UPDATE CONTATOS SET CON_TIPO = IIF(CON_CODIGO = 3, 3, 1)"));
        // Beside the fixture's closed sale 1 of today: the quote 2 of
        // yesterday and the closed sale 3 of the day before.
        exec(QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
                            "VEN_ENTREGA, VEN_FIADO, VEN_FRETE, VEN_ABATIMENTO, VEN_DINHEIRO) VALUES (2, "
                            "CURRENT_DATE - 1, '10:00', 2, 1, 1, 0, 0, 0, 0, 0)"));
        exec(QStringLiteral("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, "
                            "VEI_VALOR, VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE, VEI_SUBQTDE) VALUES (2, 2, 14, 1, "
                            "1, 25, 0, 0, 1, 1)"));
        exec(QStringLiteral("EXECUTE PROCEDURE SP_SETTOTALVENDA(2)"));
        exec(QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
                            "VEN_ENTREGA, VEN_FIADO, VEN_FRETE, VEN_ABATIMENTO) VALUES (3, CURRENT_DATE - 2, "
                            "'10:00', 2, 1, 0, 0, 0, 0, 0)"));
        exec(QStringLiteral("SET GENERATOR GEN_VENDAS_ID TO 3"));
        exec(QStringLiteral("SET GENERATOR GEN_VENDASITENS_ID TO 2"));
    }

    // A quote typed into a new record window: customer, salesperson, one
    // PENDRIVE through the items' page, F2; its number goes to `numero`.
    AcaoCadastro orcamento(QString *numero)
    {
        return [this, numero](TFrmCad &f) {
            digitar(f, QStringLiteral("CON_CODIGO"), QStringLiteral("JOAO"));
            digitar(f, QStringLiteral("FUN_CODIGO"), QStringLiteral("CAIXA"));
            clicar(f.BtnT2);
            noCadastro(QStringLiteral("VEI"), [](TFrmCad &i) {
                digitar(i, QStringLiteral("PRO_CODIGO1"), QStringLiteral("PENDRIVE"));
                digitar(i, QStringLiteral("VEI_QTDE"), QStringLiteral("1"));
                tecla(i, Qt::Key_F2);
                return resultado(i);
            });
            clicar(f.BtnAdicionarSub[0]);
            clicar(f.BtnT1);
            *numero = f.FormMetric->DataSource->FieldByName(QStringLiteral("VEN_CODIGO")).AsString();
            tecla(f, Qt::Key_F2);
            return resultado(f);
        };
    }

    // The text the list shows in a column of its current row.
    static QString naLinha(TFrmGrid &g, const QString &campo)
    {
        return g.GridView->GetCellText(g.FFormMetric->DataSource->FieldByName(campo));
    }
};

} // namespace

// The clerk saves the quote from the list; the save asks to print it and
// shows its preview. Back in the list the quote is still the current row, so
// F4 opens it again, not the first sale of the list.
TEST_F(DiaLista, TheQuoteSavedWithItsPreviewStaysTheListsCurrentRow)
{
    InstallPrinting();
    int previas = 0;
    respostas().add(QStringLiteral("TFrmPreviewFR"), [&](QDialog &d) {
        ++previas;
        // The list behind paints while the preview is up.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *lista = qobject_cast<TFrmGrid *>(w); lista && lista->isVisible())
                lista->grab();
        tecla(d, Qt::Key_Escape);
        return d.result();
    });
    QStringList abertas; // the sale each record window opened on
    auto numero = [](TFrmCad &f) {
        return f.FormMetric->DataSource->FieldByName(QStringLiteral("VEN_CODIGO")).AsString();
    };
    noCadastro(QStringLiteral("VEN"), [&](TFrmCad &f) {
        abertas << numero(f);
        tecla(f, Qt::Key_F2);
        return resultado(f);
    });
    // The second time the clerk ticks "Concluída" and cancels: the list
    // shows the quote as it is stored again.
    noCadastro(QStringLiteral("VEN"), [&](TFrmCad &f) {
        abertas << numero(f);
        marcar(f, QStringLiteral("VEN_PAGO"), true);
        tecla(f, Qt::Key_Escape);
        return resultado(f);
    });
    QString atual, tela, concluida;
    naLista(QStringLiteral("VEN"), [&](TFrmGrid &g) {
        g.GridView->setFocus();
        QTest::keyClick(g.GridView, Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(dm->VEN.FieldByName(QStringLiteral("VEN_CODIGO")).AsInteger(), 2);
        tecla(g, Qt::Key_F4);
        // The list is the active window again and its grid takes the focus back.
        g.activateWindow();
        g.GridView->setFocus(Qt::ActiveWindowFocusReason);
        QApplication::processEvents();
        atual = naLinha(g, QStringLiteral("VEN_CODIGO"));
        tela = apptest::saveScreen(&g, QStringLiteral("dia_lista_orcamento_salvo"));
        tecla(g, Qt::Key_F4);
        concluida = naLinha(g, QStringLiteral("VEN_PAGO"));
        return int(ui::mrCancel);
    });
    abrirLista(QStringLiteral("VEN"));
    EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
    EXPECT_EQ(previas, 1) << mensagens.join('\n').toStdString();
    EXPECT_EQ(concluida, QStringLiteral("NÃO"));
    EXPECT_EQ(value(QStringLiteral("SELECT VEN_PAGO FROM VENDAS WHERE VEN_CODIGO = 2")), QStringLiteral("1"));
    EXPECT_EQ(atual, QStringLiteral("000002"));
    EXPECT_EQ(abertas, (QStringList{QStringLiteral("2"), QStringLiteral("2")}));
    EXPECT_FALSE(tela.isEmpty());
}

// The same for a new quote added with F3, in a list searched before and in
// one not searched yet.
TEST_F(DiaLista, ANewQuoteSavedWithItsPreviewIsTheListsCurrentRow)
{
    InstallPrinting();
    int previas = 0;
    respostas().add(QStringLiteral("TFrmPreviewFR"), [&](QDialog &d) {
        ++previas;
        // The list behind paints while the preview is up.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *lista = qobject_cast<TFrmGrid *>(w); lista && lista->isVisible())
                lista->grab();
        tecla(d, Qt::Key_Escape);
        return d.result();
    });
    for (bool pesquisada : {true, false}) {
        SCOPED_TRACE(pesquisada ? "searched" : "not searched");
        previas = 0;
        mensagens.clear();
        QString novo, atual, aberta;
        noCadastro(QStringLiteral("VEN"), orcamento(&novo));
        noCadastro(QStringLiteral("VEN"), [&](TFrmCad &f) {
            aberta = f.FormMetric->DataSource->FieldByName(QStringLiteral("VEN_CODIGO")).AsString();
            tecla(f, Qt::Key_Escape);
            return resultado(f);
        });
        naLista(QStringLiteral("VEN"), [&](TFrmGrid &g) {
            tecla(g, Qt::Key_F3);
            atual = dm->VEN.Active() ? dm->VEN.FieldByName(QStringLiteral("VEN_CODIGO")).AsString() : QString();
            apptest::saveScreen(&g, QStringLiteral("dia_lista_orcamento_novo"));
            tecla(g, Qt::Key_F4);
            return int(ui::mrCancel);
        });
        if (pesquisada)
            abrirLista(QStringLiteral("VEN"));
        else
            dm->DataCase.ExecuteGrid(QStringLiteral("VEN"));
        EXPECT_TRUE(janelasSemResposta.isEmpty()) << janelasSemResposta.join('\n').toStdString();
        EXPECT_EQ(previas, 1) << mensagens.join('\n').toStdString();
        // The save asks its print question once: the dialog taking the
        // window's activation is no exit of the field that had the focus.
        EXPECT_EQ(mensagens.filter(QStringLiteral("Deseja imprimir a venda/orçamento nº ")).size(), 1)
            << mensagens.join('\n').toStdString();
        EXPECT_FALSE(novo.isEmpty());
        EXPECT_EQ(atual, novo);
        EXPECT_EQ(aberta, novo);
    }
}
