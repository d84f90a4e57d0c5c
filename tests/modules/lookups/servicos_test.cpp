// The service lookups: problems and solutions of earlier service-order items,
// the sold items a return may name, and the serial search with its jump to
// the movement.
#include "lookups_fixture.h"

#include "entrypoints.h"
#include "formauxproblemas.h"
#include "formauxrmaitens.h"
#include "formservserial.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"
#include "vx_dbgrid.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using lookupstest::LookupsTest;

namespace {

// Sets up one service order with five items. Their problem texts give groups of different sizes,
// and one of them carries the serial that the serial tests look for.
class ServicosTest : public LookupsTest
{
  protected:
    void SetUp() override
    {
        LookupsTest::SetUp();
        exec(QStringLiteral(
            "INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, OSE_HORA, CON_CODIGO, FUN_CODIGO, "
            "OSE_STATUS, OSE_PAGO, OSE_CANCELADA, OSE_TOTAL) VALUES (1, CURRENT_DATE, CURRENT_TIME, "
            "2, 1, 'EM ANDAMENTO', 1, 1, 150)"));
        // Each string is a ready list of SQL values in the column order of the insert below. Items
        // 1 and 2 share problem and service and so form one group; the doubled quote in item 6 is
        // stored as a single one.
        const char *itens[] = {
            "1, 1, 11, 'NAO LIGA', 'TROCA DA FONTE', NULL",
            "2, 1, 11, 'NAO LIGA', 'TROCA DA FONTE', 'sn-abc123 SN-ZZZ'",
            "3, 1, 11, 'Nao liga depois de queda', 'SOLDA NA PLACA', NULL",
            "4, 1, 11, 'TELA AZUL', 'FORMATACAO', NULL",
            "6, 1, 11, 'NAO LIGA D''AGUA', 'SECAGEM', NULL",
        };
        for (const char *i : itens)
            exec(QStringLiteral(
                     "INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_PROBLEMAS, "
                     "OSI_SERVICOS, OSI_SERIAL) VALUES (") +
                 QString::fromUtf8(i) + QLatin1Char(')'));
    }
};

TEST_F(ServicosTest, ProblemsAreGroupedMostFrequentFirstAndCopiedIntoTheItem)
{
    // Item 4 under edit, as the record screen holds it.
    dm->OSI.Open();
    // The copy writes into the current OSI record, so the item must be located and put in edit
    // mode before the dialog is used.
    ASSERT_TRUE(dm->OSI.Locate(QStringLiteral("OSI_CODIGO"), 4));
    dm->OSI.Edit();

    TFrmAuxProblemas f;
    f.show();
    f.EdtPesquisa->setText(QStringLiteral("liga"));
    f.EdtPesquisa->setFocus();
    QTest::keyClick(f.EdtPesquisa, Qt::Key_Return);
    ASSERT_TRUE(dmq->QPROB.Active());
    // "liga" matches items 1, 2, 3 and 6 whatever their case. Items 1 and 2 form a group of two,
    // the others groups of one, which gives the counts 2, 1, 1 and leaves the fourth panel hidden.
    EXPECT_EQ(f.Quadros[0].Problemas->toPlainText(), QStringLiteral("NAO LIGA"));
    EXPECT_EQ(f.Quadros[0].Servicos->toPlainText(), QStringLiteral("TROCA DA FONTE"));
    EXPECT_EQ(f.Quadros[0].Localizados->text(), QStringLiteral("Localizados: 2"));
    EXPECT_EQ(f.Quadros[1].Localizados->text(), QStringLiteral("Localizados: 1"));
    EXPECT_EQ(f.Quadros[2].Localizados->text(), QStringLiteral("Localizados: 1"));
    EXPECT_FALSE(f.Quadros[3].Painel->isVisibleTo(&f));
    f.resize(820, 640);
    QApplication::processEvents();
    apptest::saveScreen(&f, QStringLiteral("lookups_problemas"));

    // F2 copies the problem alone.
    QTest::keyClick(f.EdtPesquisa, Qt::Key_F2);
    EXPECT_EQ(f.ModalResult(), ui::mrOk);
    EXPECT_EQ(dm->OSI.FieldByName(QStringLiteral("OSI_PROBLEMAS")).AsString(), QStringLiteral("NAO LIGA"));
    // FORMATACAO is what item 4 already had, so the service of the chosen group was not copied
    // along.
    EXPECT_EQ(dm->OSI.FieldByName(QStringLiteral("OSI_SERVICOS")).AsString(), QStringLiteral("FORMATACAO"));

    // F3 on the second result copies both texts.
    TFrmAuxProblemas g;
    g.show();
    g.EdtPesquisa->setText(QStringLiteral("LIGA"));
    g.Pesquisar();
    lookupstest::tecla(g, Qt::Key_Down);
    lookupstest::tecla(g, Qt::Key_F3);
    // The second and third groups both count 1, so nothing here fixes which comes first. The test
    // takes whatever the form holds as the second result and compares the record with that.
    const QString segundo = g.Problemas;
    EXPECT_NE(segundo, QStringLiteral("NAO LIGA"));
    EXPECT_EQ(dm->OSI.FieldByName(QStringLiteral("OSI_PROBLEMAS")).AsString(), segundo);
    EXPECT_EQ(dm->OSI.FieldByName(QStringLiteral("OSI_SERVICOS")).AsString(), g.Servicos);
    EXPECT_EQ(g.Copiado, 2);
    // Drops the edit, so the copied texts are never posted to item 4.
    dm->OSI.Cancel();
}

TEST_F(ServicosTest, ProblemSearchTakesAQuoteAsText)
{
    TFrmAuxProblemas f;
    f.EdtPesquisa->setText(QStringLiteral("D'AGUA"));
    f.Pesquisar();
    // One group with a count of 1: only item 6 contains the text, and the quote neither broke the
    // query nor widened it.
    EXPECT_EQ(codigos(dmq->QPROB, QStringLiteral("CONTA")), QList<int>{1});
    EXPECT_EQ(f.Quadros[0].Problemas->toPlainText(), QStringLiteral("NAO LIGA D'AGUA"));
    // Without a result the copy empties the fields.
    f.EdtPesquisa->setText(QStringLiteral("NADA DISSO"));
    f.Pesquisar();
    f.BtnAmbosClick();
    EXPECT_TRUE(f.Problemas.isEmpty());
    EXPECT_TRUE(f.Servicos.isEmpty());
    // The five items of the fixture are still there, so neither the searches nor the copy added or
    // removed a row.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ORDEMSERVITENS")), QStringLiteral("5"));
}

TEST_F(ServicosTest, SoldItemsOfTheLastThirtyDaysForTheReturnsCustomer)
{
    // Sale 1 (customer 2, today) is in the store; another customer's sale
    // today and customer 2's sale of 40 days ago stay out.
    exec(QStringLiteral(
        "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
        "VEN_ENTREGA, VEN_FIADO, VEN_FRETE, VEN_ABATIMENTO, PDV_CODIGO) VALUES (2, CURRENT_DATE, "
        "CURRENT_TIME, 4, 1, 0, 0, 0, 0, 0, 1)"));
    // This sale has the right customer but falls outside the 30 days, whereas sale 2 has the right
    // date but another customer. Each filter is thus tested by a row that only it keeps out.
    exec(QStringLiteral(
        "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
        "VEN_ENTREGA, VEN_FIADO, VEN_FRETE, VEN_ABATIMENTO, PDV_CODIGO) VALUES (3, CURRENT_DATE - 40, "
        "CURRENT_TIME, 2, 1, 0, 0, 0, 0, 0, 1)"));
    // arg replaces both %1 markers, so each item gets the same code as its sale: item 2 for sale
    // 2, item 3 for sale 3.
    for (int venda : {2, 3})
        exec(QStringLiteral(
                 "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, "
                 "VEI_VALOR, VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE, VEI_SUBQTDE) VALUES (%1, %1, 14, 1, "
                 "1, 25, 0, 0, 0, 1)")
                 .arg(venda));

    // The customer is passed in under "Cliente", and the chosen row comes back under its column
    // names. Map keys are case-sensitive, so "CLIENTE" below is a separate entry.
    QVariantMap v{{QStringLiteral("Cliente"), 2}};
    ui::ModalAnswers answers;
    coletaMensagens(answers);
    QList<int> listados;
    answers.add(QStringLiteral("Produtos Vendidos"), [&](QDialog &d) {
        auto &f = static_cast<TFrmAuxRMAItens &>(d);
        // The form opens with the period already set, from 30 days ago to today, and has run its
        // query without a search being asked for.
        EXPECT_EQ(f.EdtIni->GetValueDate().date(), QDate::currentDate().addDays(-30));
        EXPECT_EQ(f.EdtFim->GetValueDate().date(), QDate::currentDate());
        // The customer filter appears on its own line of the SQL. No product was passed in, so
        // there must be no product condition.
        EXPECT_TRUE(f.SQLPesquisa().contains(QStringLiteral("\nAND CLIENTE = 2")));
        EXPECT_FALSE(f.SQLPesquisa().contains(QStringLiteral("CODPRODUTO")));
        // The rows are noted while the window is open and compared after it has closed.
        listados = codigos(dmq->QRMAITENS, QStringLiteral("NUMERO"));
        d.resize(860, 520);
        QApplication::processEvents();
        apptest::saveScreen(&d, QStringLiteral("lookups_rmaitens"));
        lookupstest::tecla(d, Qt::Key_F3);
        return d.result();
    });
    EXPECT_EQ(entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxRMAItens"), QString(), v), ui::mrOk);
    EXPECT_EQ(listados, QList<int>{1});
    EXPECT_EQ(v.value(QStringLiteral("NUMERO")).toInt(), 1);
    EXPECT_EQ(v.value(QStringLiteral("CLIENTE")).toInt(), 2);
    EXPECT_EQ(v.value(QStringLiteral("CODPRODUTO")).toInt(), 10);
    EXPECT_EQ(v.value(QStringLiteral("TIPO")).toInt(), 1);

    // Without a row, F3 refuses.
    TFrmAuxRMAItens f;
    // The customer must be set before show, because showing the form runs the query. Customer 3
    // has no sale to list, which gives the empty grid needed here.
    f.Cliente = 3;
    f.show();
    ASSERT_TRUE(dmq->QRMAITENS.IsEmpty());
    f.BtnSelecionarClick();
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: Nenhum item selecionado!")});
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
}

// Adds a purchase to the service order of the base class, so that one serial text finds two kinds
// of movement: kind 3 is the purchase, kind 2 the service order. It also restricts the modules and
// counts how often the alerts are refreshed.
class SerialTest : public ServicosTest
{
  protected:
    void SetUp() override
    {
        ServicosTest::SetUp();
        exec(QStringLiteral(
            "INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, COP_HORA, CON_CODIGO, FUN_CODIGO, COP_STATUS, "
            "COP_PAGO, COP_TOTAL, COP_FRETE) VALUES (1, CURRENT_DATE - 1, CURRENT_TIME, 3, 1, "
            "'RECEBIDA', 0, 120, 10)"));
        exec(QStringLiteral(
            "INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE, COI_SERIAL) "
            "VALUES (1, 1, 10, 1, 'ABC123-X')"));
        // The user may open sales and service orders, not purchases.
        ClearModules();
        // The module list is rebuilt from nothing, so the permissions do not depend on what the
        // base fixture left in it.
        for (const char *m : {"VEN", "OSE", "COM", "EST", "RMA", "EMP"})
            AddModule(QString::fromLatin1(m), QString::fromLatin1(m), true);
        for (TModuleList &m : ModuleList)
            m.Allowed = m.ID != QLatin1String("COM");
        // The command captures this object, so TearDown has to unregister it before the fixture is
        // destroyed.
        entrypoints::RegisterCommand(QStringLiteral("RefreshAlertas"), [this](QObject *) { ++alertas; });
    }
    void TearDown() override
    {
        entrypoints::Unregister(QStringLiteral("RefreshAlertas"));
        ServicosTest::TearDown();
    }

    // Puts the search on the row of the given kind.
    static bool vaiPara(int tipo) { return DMQuery->QSER.Locate(QStringLiteral("TIPO"), tipo); }

    // Counts the runs of RefreshAlertas. Each test gets a new fixture object and so starts from 0.
    int alertas = 0;
};

TEST_F(SerialTest, LowerCaseSerialWithBlanksFindsItsMovements)
{
    TFrmServSerial f;
    f.show();
    // The stored texts are "ABC123-X" and "sn-abc123 SN-ZZZ". Finding both takes trimming the
    // blanks, ignoring case and matching inside the text.
    f.EdtSerial->setText(QStringLiteral("  abc123 "));
    f.EdtSerial->setFocus();
    QTest::keyClick(f.EdtSerial, Qt::Key_Return);
    ASSERT_TRUE(dmq->QSER.Active());
    EXPECT_EQ(codigos(dmq->QSER, QStringLiteral("TIPO")),
              (QList<int>{3, 2})); // by date: the purchase was yesterday
    // The memo follows the current row, which is the purchase, the first of the two.
    EXPECT_EQ(f.MemSerial->toPlainText(), QStringLiteral("ABC123-X"));
    f.resize(880, 560);
    QApplication::processEvents();
    apptest::saveScreen(&f, QStringLiteral("lookups_serial"));
    // A blank text does nothing.
    f.EdtSerial->setText(QStringLiteral("   "));
    // Closed by hand first, so that a search run by mistake would show up as an open query.
    dmq->QSER.Close();
    f.BtnPesquisarClick();
    EXPECT_FALSE(dmq->QSER.Active());
    // A quote is only text.
    f.EdtSerial->setText(QStringLiteral("O'REILLY"));
    f.BtnPesquisarClick();
    EXPECT_TRUE(dmq->QSER.IsEmpty());
    // Closing closes the query.
    f.EdtSerial->setText(QStringLiteral("abc"));
    f.BtnPesquisarClick();
    // Ends the dialog through done, which has to close the query as well; the search just before
    // made sure that it was open.
    f.done(ui::mrCancel);
    EXPECT_FALSE(dmq->QSER.Active());
}

TEST_F(SerialTest, GoingToAMovementNeedsItsPermission)
{
    TFrmServSerial f;
    f.show();
    f.EdtSerial->setText(QStringLiteral("abc123"));
    f.BtnPesquisarClick();
    {
        // A purchase, without the purchases module: refused, nothing opened.
        ASSERT_TRUE(vaiPara(3));
        ui::ModalAnswers answers;
        coletaMensagens(answers);
        QTest::keyClick(f.DBG, Qt::Key_F3);
        EXPECT_EQ(mensagens,
                  QStringList{QStringLiteral(
                      "Acesso Negado: O usuário não tem permissão de acesso ao controle de compras!")});
        // The single window opened is the refusal message itself, so no purchase window followed
        // it.
        EXPECT_EQ(answers.opened().size(), 1);
        EXPECT_EQ(alertas, 0);
    }
    {
        // The service order opens on its code, and the alerts are rebuilt after it closes.
        ASSERT_TRUE(vaiPara(2));
        ui::ModalAnswers answers;
        QList<int> abertas;
        answers.add(QStringLiteral("TFrmGrid"), [&](QDialog &) {
            // The order codes are read while the grid is open, because that is when the data set
            // shows what the jump selected.
            abertas = codigos(dm->OSE, QStringLiteral("OSE_CODIGO"));
            return ui::mrCancel;
        });
        QTest::keyClick(f.DBG, Qt::Key_F3);
        EXPECT_EQ(abertas, QList<int>{1});
        EXPECT_EQ(alertas, 1);
    }
    // No row: only the alerts.
    dmq->QSER.Close();
    // With the query closed there is no movement to open, yet the alerts are still refreshed,
    // which takes the count from 1 to 2.
    f.BtnIrParaClick();
    EXPECT_EQ(alertas, 2);
    // The main window's action opens the window.
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Pesquisa de Serial"), ui::mrCancel);
    entrypoints::RunCommand(QStringLiteral("act_mov_serial"), QString(), nullptr);
    ASSERT_EQ(answers.opened().size(), 1);
    EXPECT_EQ(answers.opened().first().className, QStringLiteral("TFrmServSerial"));
}

} // namespace
