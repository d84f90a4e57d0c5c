// The loyalty points exchange: the products the balance can buy by the stock
// setting, the totals, the checks and the question, the debits written as one
// unit with the statement narrowed to the customer and the case put back on
// every way out, and the window's picture.
#include "clientes_fixture.h"

#include "entrypoints.h"
#include "formmovtrocapontos.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"
#include "vx_datacase.h"

#include <QDialog>
#include <QLabel>
#include <QTreeWidget>

using clientestest::ClienteTest;

namespace {

// The tests give the form a balance, let it fill its list, tick products and call Trocar, with
// customer 4 chosen and holding 100 points. The exchange temporarily changes the shared EXTPON
// case, so the fixture remembers its statement for comparison on every outcome.
class TrocaPontosTest : public ClienteTest
{
  protected:
    void SetUp() override
    {
        ClienteTest::SetUp();
        // Points-exchange products beside the fixture's PENDRIVE (30 points, no stock, resale).
        const char *produtos[] = {
            "(21, 'FONE BLUETOOTH', 1, 5, 60, 0)",
            "(22, 'TECLADO', 1, 3, 40, 0)",
            "(23, 'WEBCAM', 1, 2, 50, 0)",
            "(24, 'MONITOR', 1, 1, 120, 0)",
            "(25, 'CAIXA DE SOM', 1, 4, 100, 0)",
            "(26, 'MOUSEPAD', 1, 9, 20, 1)",
            "(27, 'LIMPEZA DE TECLADO', 5, 0, 45, 0)",
            "(28, 'KIT CABOS', 3, 0, 35, 0)",
        };
        // The columns are code, name, type, stock, points and PRO_ATIVO, where 0 means active.
        // MOUSEPAD has stock and costs only 20 points but is inactive, and MONITOR costs 120,
        // above the balance, so neither appears in an expected list.
        for (const char *p : produtos)
            exec(QStringLiteral(
                     "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_TIPO, PRO_ESTOQUE, PRO_PONTOSTROCA, "
                     "PRO_ATIVO) VALUES ") +
                 QString::fromLatin1(p));
        exec(QStringLiteral("UPDATE CONTATOS SET CON_PONTOS = 100 WHERE CON_CODIGO = 4"));
        cliente(4);
        liberarModulos();
        // Taken before any exchange runs, so the saved text is the statement in its normal state.
        fm = dm->DataCase.GetFormMetric(QStringLiteral("EXTPON"));
        sqlGuardado = fm->SqlStored;
    }

    // Closing CFG drops the configuration already loaded; without it the window could go on using
    // the old setting.
    void bloqueio(int valor)
    {
        exec(QStringLiteral("UPDATE CONFIGURA SET CFG_PDV_BLOQESTOQUEZERO = %1").arg(valor));
        dm->CFG.Close();
    }
    // Returns the rows as "name=points" in display order and unsorted, so comparing the list
    // checks the order as well.
    QStringList lista(TFrmMovTrocaPontos &f)
    {
        QStringList out;
        for (int i = 0; i < f.LvProdutos->topLevelItemCount(); ++i)
            out << f.LvProdutos->topLevelItem(i)->text(TFrmMovTrocaPontos::colProduto) + QLatin1Char('=') +
                       f.LvProdutos->topLevelItem(i)->text(TFrmMovTrocaPontos::colPontos);
        return out;
    }
    // Sets every row, so ticks from an earlier call are cleared. A name that isn't listed is
    // skipped without an error.
    void marcar(TFrmMovTrocaPontos &f, const QStringList &nomes)
    {
        for (int i = 0; i < f.LvProdutos->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = f.LvProdutos->topLevelItem(i);
            item->setCheckState(TFrmMovTrocaPontos::colCodigo,
                                nomes.contains(item->text(TFrmMovTrocaPontos::colProduto)) ? Qt::Checked
                                                                                           : Qt::Unchecked);
        }
    }
    // The points movements of the customer as the other connection sees them.
    QString debitos()
    {
        // Gives one item per movement, such as "21:60:...:HOJE", in order of code. The date is
        // reduced to HOJE or ERRO so that the expected text holds on any day.
        return value(
            QStringLiteral("SELECT LIST(PRO_CODIGO || ':' || PON_DEBITO || ':' || PON_DETALHES || ':' || "
                           "IIF(PON_DATA = CURRENT_DATE, 'HOJE', 'ERRO'), ' ') FROM (SELECT * FROM PONTOS "
                           "WHERE CON_CODIGO = 4 ORDER BY PON_CODIGO)"));
    }

    // Points into dm->DataCase and is not deleted here; a change made by the form is visible
    // through it at once.
    TFormMetric *fm = nullptr;
    QString sqlGuardado;
};

} // namespace

TEST_F(TrocaPontosTest, ListsWhatTheBalanceBuysDearestFirstByTheStockSetting)
{
    const struct
    {
        int bloqueio;
        QStringList esperado;
    } casos[] = {
        // No stock clause: every active product of at most 100 points.
        {0,
         {"CAIXA DE SOM=100", "FONE BLUETOOTH=60", "WEBCAM=50", "LIMPEZA DE TECLADO=45", "TECLADO=40",
          "KIT CABOS=35", "PENDRIVE=30"}},
        // 1: resale products without stock go; own-made products and services stay.
        {1,
         {"CAIXA DE SOM=100", "FONE BLUETOOTH=60", "WEBCAM=50", "LIMPEZA DE TECLADO=45", "TECLADO=40",
          "KIT CABOS=35"}},
        // 2: own-made products without stock go too.
        {2, {"CAIXA DE SOM=100", "FONE BLUETOOTH=60", "WEBCAM=50", "LIMPEZA DE TECLADO=45", "TECLADO=40"}},
    };
    // The setting is written before each form is created. Level 1 removes PENDRIVE, a resale item
    // without stock; level 2 also removes KIT CABOS, while LIMPEZA DE TECLADO stays at every level
    // despite its zero stock.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.bloqueio);
        bloqueio(c.bloqueio);
        TFrmMovTrocaPontos f;
        f.Pontos = 100;
        f.Preencher();
        EXPECT_EQ(lista(f), c.esperado);
        EXPECT_EQ(f.LblDisponiveis->text(), QStringLiteral("Pontos Disponíveis: 100"));
        EXPECT_EQ(f.LblTroca->text(), QStringLiteral("Pontos da Troca: 0"));
        marcar(f, {"FONE BLUETOOTH", "TECLADO"});
        // The total follows the ticks with no further call: 60 + 40 = 100.
        EXPECT_EQ(f.LblTroca->text(), QStringLiteral("Pontos da Troca: 100"));
    }
}

TEST_F(TrocaPontosTest, SixtyAndFortyWriteTwoDebitsThroughTheNarrowedStatement)
{
    TFrmMovTrocaPontos f;
    f.Pontos = 100;
    f.Preencher();
    marcar(f, {"FONE BLUETOOTH", "TECLADO"});
    QStringList clientesNoExtrato;
    QString sqlDuranteExtrato;
    bool incluiWhereDurante = true;
    // This local hides the fixture's respostas() function inside the test.
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Troca"), ui::mrOk);
    respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &) {
        // The narrowed case exists only while the statement is open, so it has to be read inside
        // the callback; after Trocar it is already restored.
        sqlDuranteExtrato = fm->SqlStored;
        incluiWhereDurante = fm->IncludeWhere;
        for (dm->PON.First(); !dm->PON.Eof(); dm->PON.Next())
            clientesNoExtrato << dm->PON.FieldByName(QStringLiteral("CON_CODIGO")).AsString() +
                                     QLatin1Char(':') +
                                     dm->PON.FieldByName(QStringLiteral("PON_DEBITO")).AsString();
        return ui::mrCancel;
    });
    f.Trocar();
    EXPECT_EQ(debitos().toStdString(),
              "21:60:TROCA DE PONTOS POR PRODUTO:HOJE 22:40:TROCA DE PONTOS POR PRODUTO:HOJE");
    // The exchange uses the whole balance, 100 - 60 - 40 = 0, which shows that a total equal to
    // the balance is accepted.
    EXPECT_EQ(value(QStringLiteral("SELECT CON_PONTOS FROM CONTATOS WHERE CON_CODIGO = 4")),
              QStringLiteral("0"));
    // The statement showed the customer's movements only (customer 2 has one too).
    clientesNoExtrato.sort();
    EXPECT_EQ(clientesNoExtrato, (QStringList{"4:40", "4:60"}));
    EXPECT_TRUE(sqlDuranteExtrato.endsWith(QStringLiteral(" WHERE CON_CODIGO = :CLIENTE")));
    EXPECT_FALSE(incluiWhereDurante);
    EXPECT_EQ(fm->SqlStored, sqlGuardado);
    EXPECT_TRUE(fm->IncludeWhere);
    EXPECT_EQ(f.ModalResult(), ui::mrOk);
}

TEST_F(TrocaPontosTest, RefusalsWriteNothing)
{
    // The second case asks for 60 + 50 = 110 points, over the balance of 100. The third asks for
    // exactly 100, passes the checks and stops at the question, so no error text is expected.
    const struct
    {
        QStringList marcados;
        int resposta;
        const char *mensagem;
    } casos[] = {
        {{}, ui::mrOk, "Nenhum produto selecionado para trocar !"},
        {{"FONE BLUETOOTH", "WEBCAM"}, ui::mrOk, "O cliente não possui pontos suficiente para esta troca !"},
        {{"FONE BLUETOOTH", "TECLADO"}, ui::mrCancel, ""}, // the question answered no
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        TFrmMovTrocaPontos f;
        f.Pontos = 100;
        f.Preencher();
        marcar(f, c.marcados);
        QStringList mensagens;
        ui::ModalAnswers respostas;
        // Collects the error text; when no error window opens, the list stays empty and joins to
        // the empty text of the third case.
        respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
            mensagens << clientestest::mensagem(d);
            return 1;
        });
        respostas.add(QStringLiteral("Troca"), c.resposta);
        f.Trocar();
        EXPECT_EQ(mensagens.join(QString()), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(debitos().toStdString(), "");
        EXPECT_EQ(fm->SqlStored, sqlGuardado);
        // mrNone shows that the window was not closed by the refusal.
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
    }
}

TEST_F(TrocaPontosTest, AFailureOnTheSecondDebitWritesNoneAndPutsTheCaseBack)
{
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_TROCA 'troca recusada'"));
    // Refuses the second product while the generator is 0.
    exec(QStringLiteral("CREATE SEQUENCE GEN_TESTE_TROCA"));
    // Product 21 is accepted and 22 refused, so the failure comes with one debit already inserted.
    // That is what makes the empty result below prove the two are undone together. Step 0 reads
    // the generator without moving it.
    exec(QStringLiteral(
        "CREATE TRIGGER TESTE_TROCA FOR PONTOS ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF "
        "(NEW.PRO_CODIGO = 22 AND GEN_ID(GEN_TESTE_TROCA, 0) = 0) THEN EXCEPTION E_TESTE_TROCA; "
        "END"));
    TFrmMovTrocaPontos f;
    f.Pontos = 100;
    f.Preencher();
    marcar(f, {"FONE BLUETOOTH", "TECLADO"});
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Troca"), ui::mrOk);
    EXPECT_ANY_THROW(f.Trocar());
    EXPECT_EQ(debitos().toStdString(), "");
    EXPECT_EQ(value(QStringLiteral("SELECT CON_PONTOS FROM CONTATOS WHERE CON_CODIGO = 4")),
              QStringLiteral("100"));
    EXPECT_EQ(fm->SqlStored, sqlGuardado);
    EXPECT_TRUE(fm->IncludeWhere);
    // No statement was shown, and the window stays open.
    for (const auto &w : respostas.opened())
        EXPECT_NE(w.className, QStringLiteral("TFrmGrid"));
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    // The module's own transaction has no debit left either: the exchange that
    // follows commits, and only its own two debits appear.
    value(QStringLiteral("SELECT GEN_ID(GEN_TESTE_TROCA, 1) FROM RDB$DATABASE"));
    // The generator now stands at 1, so the trigger accepts product 22. The grid needs an answer
    // this time because a successful exchange shows the statement.
    respostas.add(QStringLiteral("TFrmGrid"), ui::mrCancel);
    // The ticks are still in place, so the same two products are exchanged. A debit left pending
    // by the failed attempt would be committed here and show up as an extra item.
    f.Trocar();
    EXPECT_EQ(debitos().toStdString(),
              "21:60:TROCA DE PONTOS POR PRODUTO:HOJE 22:40:TROCA DE PONTOS POR PRODUTO:HOJE");
}

TEST_F(TrocaPontosTest, OpensFromTheRegistryWithTheCustomersPointsAndIsSaved)
{
    QStringList linhas;
    QString disponiveis, arquivo;
    ui::ModalAnswers respostas;
    // Everything is read and photographed inside the callback, while the window is open; it closes
    // when mrCancel is returned.
    respostas.add(QStringLiteral("Produtos para Troca"), [&](QDialog &d) {
        auto &f = static_cast<TFrmMovTrocaPontos &>(d);
        linhas = lista(f);
        marcar(f, {"FONE BLUETOOTH", "TECLADO"});
        disponiveis = f.LblDisponiveis->text();
        arquivo = apptest::saveScreen(&f, QStringLiteral("customers_trocapontos"));
        return ui::mrCancel;
    });
    entrypoints::OpenWindow(QStringLiteral("FrmMovTrocaPontos"), QStringLiteral("Trocar Pontos"));
    // The test sets neither Pontos nor the list, so the seven rows and the 100 points show that
    // the window loaded them itself from the chosen customer.
    EXPECT_EQ(linhas.size(), 7);
    EXPECT_EQ(disponiveis, QStringLiteral("Pontos Disponíveis: 100"));
    EXPECT_FALSE(arquivo.isEmpty());
}
