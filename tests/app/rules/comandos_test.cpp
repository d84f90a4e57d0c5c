// The general commands of the grids' action menus on the store database, and
// the average cost of a purchase item.
#include "appfixture.h"

#include "entrypoints.h"
#include "platform/ui/modal.h"
#include "vx_database.h"
#include "vx_form_grid.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

class Comandos : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        attachQueryModule();
        ASSERT_TRUE(pasta.isValid());
        vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
        liberarModulos();
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            textos << title + QStringLiteral(": ") + message;
        });
        TDM::RegistrarComandosGerais();
    }
    void TearDown() override
    {
        vxtrataerros::setErrorDialog(nullptr);
        ClearModules();
        vxinifile::setProgramPath(QString());
        StoreTest::TearDown();
    }
    // Collects the messages; questions are answered with `sim`.
    void mensagens(ui::ModalAnswers &r, int sim = ui::mrOk)
    {
        for (const QString &titulo : {QStringLiteral("Aviso"), QStringLiteral("Erro"),
                                      QStringLiteral("Concluído"), QStringLiteral("Recontar Estoque")})
            r.add(titulo, [this, sim](QDialog &d) {
                auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
                textos << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
                return sim;
            });
    }
    // The list window that opens: its title and the key column of its rows.
    void grade(ui::ModalAnswers &r, const QString &chave)
    {
        r.add(QStringLiteral("TFrmGrid"), [this, chave](QDialog &d) {
            auto &g = static_cast<TFrmGrid &>(d);
            QStringList linhas;
            vxdb::DataSet *ds = g.FFormMetric->DataSource;
            for (ds->First(); !ds->Eof(); ds->Next())
                linhas << ds->FieldByName(chave).AsString();
            grades << g.FFormMetric->FormName + QStringLiteral(" [") + linhas.join(QLatin1Char(',')) +
                          QLatin1Char(']');
            return ui::mrCancel;
        });
    }
    // Types the value into the input box titled so and confirms it.
    static void digita(ui::ModalAnswers &r, const QString &titulo, const QString &valor)
    {
        r.add(titulo, [valor](QDialog &d) {
            auto &f = dynamic_cast<TFormValue &>(d);
            QWidget *w = f.Input->focusProxy() ? f.Input->focusProxy() : f.Input;
            w->setFocus();
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->selectAll();
            QTest::keyClicks(w, valor);
            QTest::keyClick(w, Qt::Key_Return);
            return f.result();
        });
    }
    void comando(const char *nome) { entrypoints::RunCommand(QLatin1String(nome), QString(), nullptr); }
    void abrir(const QString &caso, const QString &condicao)
    {
        dm->DataCase.OpenDataSetSQL(caso, condicao, 0);
    }
    // Stock of every product and the ledger, as one text.
    QString estoques()
    {
        return value(QStringLiteral("SELECT LIST(PRO_CODIGO || '=' || COALESCE(PRO_ESTOQUE, 0), ' ') FROM "
                                    "(SELECT PRO_CODIGO, PRO_ESTOQUE FROM PRODUTOS ORDER BY PRO_CODIGO)")) +
               QStringLiteral(" | ") +
               value(QStringLiteral("SELECT LIST(PRO_CODIGO || ':' || ESC_TIPO || ':' || ESC_QTDE, ' ') FROM "
                                    "(SELECT PRO_CODIGO, ESC_TIPO, ESC_QTDE FROM ESTOQUECONTA "
                                    "ORDER BY PRO_CODIGO, ESC_TIPO, ESC_QTDE)"));
    }

    QTemporaryDir pasta;
    QStringList textos;
    QStringList grades;
};

TEST_F(Comandos, GoingFromACashBookEntryToItsMovement)
{
    exec(QStringLiteral(
        "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, FUN_CODIGO) VALUES (12, CURRENT_DATE, 2, 1)"));
    const struct
    {
        QString id, mensagem, grade;
    } casos[] = {
        {"VEN000012", "", "Vendas e Orçamentos [12]"},
        {"PDV000003", "Aviso: Não é possível visualizar o movimento original deste tipo de lançamento!", ""},
        {"VENABC", "Erro: Não foi possível extrair o código do movimento!\rID: VENABC", ""},
        {"", "Erro: Este lançamento não está vinculado a nenhum outro movimento!", ""},
    };
    int codigo = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.id.toStdString());
        ++codigo;
        exec(QStringLiteral(
                 "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_HISTORICO, CAI_ID, CAI_CREDITO) VALUES "
                 "(%1, CURRENT_DATE, 'X', '%2', 10)")
                 .arg(codigo)
                 .arg(c.id));
        abrir(QStringLiteral("CAI"), QStringLiteral("WHERE CAI_CODIGO = %1").arg(codigo));
        textos.clear();
        grades.clear();
        ui::ModalAnswers r;
        mensagens(r);
        grade(r, QStringLiteral("VEN_CODIGO"));
        comando("Irparamovimentooriginalvendacompra1Click");
        EXPECT_EQ(textos.join(QLatin1Char('\n')), c.mensagem);
        EXPECT_EQ(grades.join(QLatin1Char('\n')), c.grade);
    }
}

TEST_F(Comandos, CustomerSalesTotalsOverAllOrTheLastDays)
{
    // Maria: sale 1 today (80) and one 40 days ago (100); the supplier: 30 today; João: none.
    exec(QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, FUN_CODIGO) VALUES (2, "
                        "CURRENT_DATE - 40, 2, 1)"));
    exec(QStringLiteral(
        "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR) "
        "VALUES (2, 2, 11, 1, 1, 100)"));
    exec(QStringLiteral(
        "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, FUN_CODIGO) VALUES (3, CURRENT_DATE, 3, 1)"));
    exec(QStringLiteral(
        "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR) "
        "VALUES (3, 3, 11, 1, 1, 30)"));
    auto totais = [&] {
        return value(
            QStringLiteral("SELECT LIST(CON_CODIGO || '=' || COALESCE(CAST(CON_VENDAS AS VARCHAR(20)), "
                           "'null'), ' ') FROM (SELECT CON_CODIGO, CON_VENDAS FROM CONTATOS WHERE "
                           "CON_CODIGO > 1 ORDER BY CON_CODIGO)"));
    };
    abrir(QStringLiteral("CON"), QString());
    for (const auto &[dias, esperado] :
         {std::pair{QStringLiteral("0"), QStringLiteral("2=180.00 3=30.00 4=null")},
          std::pair{QStringLiteral("30"), QStringLiteral("2=80.00 3=30.00 4=null")}}) {
        ui::ModalAnswers r;
        mensagens(r);
        digita(r, QStringLiteral("Vendas dos últimos \"N\" dias"), dias);
        comando("otalizarvendasdocliente1Click");
        EXPECT_EQ(totais(), esperado) << dias.toStdString();
        // The open contact list shows the new totals.
        ASSERT_TRUE(dm->CON.Locate(QStringLiteral("CON_CODIGO"), 2));
        EXPECT_EQ(dm->CON.FieldByName(QStringLiteral("CON_VENDAS")).AsString(),
                  esperado.section(QLatin1Char(' '), 0, 0).mid(2).remove(QStringLiteral(".00")));
    }
}

TEST_F(Comandos, PurchaseHistoryOfAProduct)
{
    exec(QStringLiteral(
        "INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, CON_CODIGO, FUN_CODIGO) VALUES (1, CURRENT_DATE, 3, 1)"));
    exec(QStringLiteral("INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE, COI_VALOR) "
                        "VALUES (1, 1, 10, 4, 20)"));
    exec(QStringLiteral("INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE, COI_VALOR) "
                        "VALUES (2, 1, 13, 9, 1)"));
    TFormMetric *fm = dm->DataCase.GetFormMetric(QStringLiteral("COMPRO"));
    const QString guardado = fm->SqlStored;
    const QString titulo = fm->FormName;
    for (const int produto : {10, 14}) {
        SCOPED_TRACE(produto);
        abrir(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = %1").arg(produto));
        textos.clear();
        grades.clear();
        ui::ModalAnswers r;
        mensagens(r);
        grade(r, QStringLiteral("CODIGO"));
        comando("HistricodeCompras1Click");
        if (produto == 10) {
            EXPECT_TRUE(textos.isEmpty());
            EXPECT_EQ(grades, QStringList{QStringLiteral("Compras/Cotações do Produto MOUSE [10]")});
        } else {
            EXPECT_EQ(textos, QStringList{QStringLiteral(
                                  "Erro: Este produto ainda não tem nenhuma compra registrada!")});
            EXPECT_TRUE(grades.isEmpty());
        }
        // The stored statement and the title are put back either way.
        EXPECT_EQ(fm->SqlStored, guardado);
        EXPECT_EQ(fm->FormName, titulo);
    }
    // Without a product nothing opens.
    abrir(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = 0"));
    textos.clear();
    ui::ModalAnswers r;
    mensagens(r);
    comando("HistricodeCompras1Click");
    EXPECT_EQ(textos,
              QStringList{QStringLiteral("Erro: Você deve selecionar um produto antes de pesquisar seu "
                                         "histórico de compras e cotações!")});
}

TEST_F(Comandos, MonthlySalesOfAProductInQuantityAndMoney)
{
    // Sale 1: 2 mice at 40 this month.
    abrir(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = 10"));
    vxdb::Query &q = query->QVPROMES;
    for (const auto &[nome, total, moeda] : {std::tuple{"VendasdoProdutoMsaMs1Click", 2.0, false},
                                             std::tuple{"VendasdoProdutoMsaMsem1Click", 80.0, true}}) {
        SCOPED_TRACE(nome);
        ui::ModalAnswers r;
        mensagens(r);
        double visto = -1;
        bool emMoeda = !moeda;
        r.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
            grades << static_cast<TFrmGrid &>(d).FFormMetric->FormName;
            visto = q.FieldByName(QStringLiteral("VTOT")).AsFloat();
            emMoeda = q.FieldByName(QStringLiteral("VJAN")).Currency();
            return ui::mrCancel;
        });
        grades.clear();
        comando(nome);
        EXPECT_EQ(grades, QStringList{QStringLiteral("Vendas de MOUSE Mês a Mês")});
        EXPECT_EQ(visto, total);
        EXPECT_EQ(emMoeda, moeda);
    }
}

TEST_F(Comandos, ProductsWithoutSales)
{
    // The mouse sold today; the pendrive 40 days ago; nothing else sold.
    exec(QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, FUN_CODIGO, VEN_PAGO) VALUES "
                        "(2, CURRENT_DATE - 40, 2, 1, 0)"));
    exec(QStringLiteral(
        "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
        "VEI_ESTOQUE) VALUES (2, 2, 14, 1, 1, 25, 0)"));
    auto produtos = [&] {
        QStringList l;
        for (dm->PRO.First(); !dm->PRO.Eof(); dm->PRO.Next())
            l << dm->PRO.FieldByName(QStringLiteral("PRO_CODIGO")).AsString();
        l.sort();
        return l.join(QLatin1Char(' '));
    };
    for (const auto &[dias, esperado] : {std::pair{QStringLiteral("30"), QStringLiteral("11 12 13 14")},
                                         std::pair{QStringLiteral("60"), QStringLiteral("11 12 13")}}) {
        ui::ModalAnswers r;
        mensagens(r);
        digita(r, QStringLiteral("Produtos sem Vendas"), dias);
        comando("VisualizarprodutossemvendasaNdias1Click");
        EXPECT_EQ(produtos(), esperado) << dias.toStdString();
    }
}

TEST_F(Comandos, RecountingRebuildsStockAndLedgerAsOne)
{
    // A purchase delivery of the pendrive, so two products have ledgers.
    exec(QStringLiteral(
        "INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, CON_CODIGO, FUN_CODIGO) VALUES (1, CURRENT_DATE, 3, 1)"));
    exec(
        QStringLiteral("INSERT INTO COMPRASENTREGAS (COE_CODIGO, COP_CODIGO, COE_DATA, PRO_CODIGO, COE_QTDE) "
                       "VALUES (1, 1, CURRENT_DATE, 14, 7)"));
    const QString certo = estoques();
    auto estraga = [&] {
        exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = 999"));
        exec(QStringLiteral("DELETE FROM ESTOQUECONTA WHERE PRO_CODIGO IN (10, 14) AND ESC_TIPO <> 1"));
    };
    estraga();
    const QString estragado = estoques();
    ASSERT_NE(estragado, certo);

    // One product: only its rows come back.
    abrir(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = 10"));
    {
        ui::ModalAnswers r;
        mensagens(r);
        comando("Recontarestoquedesteproduto1Click");
    }
    EXPECT_EQ(textos,
              (QStringList{QStringLiteral("Recontar Estoque: Deseja recontar o estoque do produto "
                                          "selecionado?\rAviso! É recomendável não realizar movimentos de "
                                          "estoque nos demais computadores (compras, vendas, acertos...)."),
                           QStringLiteral("Concluído: Processo concluído com sucerro!\rConsulte novamente o "
                                          "produto.")}));
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 14")),
              QStringLiteral("999.000000"));
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 11")),
              QStringLiteral("999.000000"));
    const QString so10 = estoques();
    EXPECT_EQ(so10.section(QLatin1String(" | "), 0, 0).section(QLatin1Char(' '), 0, 0),
              certo.section(QLatin1String(" | "), 0, 0).section(QLatin1Char(' '), 0, 0));

    // All products, answered no: nothing runs.
    textos.clear();
    {
        ui::ModalAnswers r;
        mensagens(r, ui::mrCancel);
        comando("Recontarestoquedosprodutospodedemorar1Click");
    }
    EXPECT_EQ(estoques(), so10);

    // A failure in the middle (the vouchers) leaves stock and ledger as they were.
    exec(QStringLiteral("UPDATE VALES SET PDV_CODIGO = 999"));
    exec(QStringLiteral("CREATE EXCEPTION E_RECONTA 'vale preso'"));
    exec(QStringLiteral(
        "CREATE TRIGGER T_RECONTA FOR VALES BEFORE UPDATE AS BEGIN IF (OLD.PDV_CODIGO = 999 AND "
        "NEW.PDV_CODIGO = 999) THEN EXCEPTION E_RECONTA; END"));
    estraga();
    const QString antes = estoques();
    textos.clear();
    {
        ui::ModalAnswers r;
        mensagens(r);
        EXPECT_ANY_THROW(dm->Recontarestoquedosprodutospodedemorar1Click(nullptr));
    }
    EXPECT_EQ(estoques(), antes);
    EXPECT_FALSE(QApplication::overrideCursor());
    exec(QStringLiteral("UPDATE VALES SET PDV_CODIGO = NULL"));

    // All products: every stock rebuilt.
    textos.clear();
    {
        ui::ModalAnswers r;
        mensagens(r);
        comando("Recontarestoquedosprodutospodedemorar1Click");
    }
    EXPECT_EQ(estoques(), certo);
    EXPECT_EQ(textos.last(),
              QStringLiteral("Concluído: Processo concluído com sucerro!\rConsulte novamente os produtos."));
}

TEST_F(Comandos, IntegrityRepairOfAnItemTakesItsOwnProductsCost)
{
    // Sale 1: item 1 a mouse (cost 20), item 2 a pendrive (cost 10), both without cost or with a wrong one.
    exec(QStringLiteral("UPDATE VENDASITENS SET VEI_CUSTO = 0, VEI_COMISSAO = 5 WHERE VEI_CODIGO = 1"));
    exec(QStringLiteral(
        "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
        "VEI_CUSTO, VEI_COMISSAO) VALUES (2, 1, 14, 1, 1, 25, 0, 3)"));
    vxdb::Query &qint = query->QINT;
    auto problema = [&](const QString &tipo, const QString &id, int codigo, int sub, int nivel) {
        qint.Close();
        qint.setSQL(
            QStringLiteral("SELECT CAST('%1' AS VARCHAR(5)) AS TIPO, CAST('%2' AS VARCHAR(31)) AS ID, %3 AS "
                           "CODIGO, %4 AS SUBCODIGO, %5 AS NIVEL, CURRENT_DATE AS DATA, "
                           "CAST('X' AS VARCHAR(10)) AS DETALHES FROM RDB$DATABASE")
                .arg(tipo, id)
                .arg(codigo)
                .arg(sub)
                .arg(nivel));
        qint.Open();
    };
    auto item = [&](int vei, const char *campo) {
        return value(QStringLiteral("SELECT %1 FROM VENDASITENS WHERE VEI_CODIGO = %2")
                         .arg(QLatin1String(campo))
                         .arg(vei));
    };
    problema(QStringLiteral("VEN"), QStringLiteral("VEI_CUSTO"), 1, 2, 2);
    {
        ui::ModalAnswers r;
        mensagens(r);
        comando("Corrigirproblema1Click");
    }
    EXPECT_EQ(item(2, "VEI_CUSTO"), QStringLiteral("10.000000"));
    EXPECT_EQ(item(1, "VEI_CUSTO"), QStringLiteral("0.000000"));
    ASSERT_EQ(textos.size(), 2);
    EXPECT_TRUE(
        textos[0].startsWith(QStringLiteral("Aviso: O sistema tentará alterar o custo do produto PENDRIVE na "
                                            "venda, capturando o custo atual")));
    EXPECT_EQ(textos[1], QStringLiteral("Concluído: Alteração efetuada!"));
    // The analysis is read again.
    EXPECT_TRUE(qint.Active());

    // The commission: cleared on yes, kept on no.
    problema(QStringLiteral("VEN"), QStringLiteral("VEI_COMISSAO"), 1, 1, 2);
    {
        ui::ModalAnswers r;
        mensagens(r, ui::mrCancel);
        comando("Corrigirproblema1Click");
    }
    EXPECT_EQ(item(1, "VEI_COMISSAO"), QStringLiteral("5.0000"));
    {
        ui::ModalAnswers r;
        mensagens(r);
        comando("Corrigirproblema1Click");
    }
    EXPECT_EQ(item(1, "VEI_COMISSAO"), QStringLiteral("0.0000"));

    // A service order's commission: the order's own wording.
    exec(QStringLiteral("INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, OSE_HORA, CON_CODIGO, FUN_CODIGO) "
                        "VALUES (1, CURRENT_DATE, CURRENT_TIME, 2, 1)"));
    exec(QStringLiteral("INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_QTDE, "
                        "OSI_VALOR, OSI_COMISSAO) VALUES (1, 1, 14, 1, 25, 3)"));
    problema(QStringLiteral("OSE"), QStringLiteral("OSI_COMISSAO"), 1, 1, 2);
    textos.clear();
    {
        ui::ModalAnswers r;
        mensagens(r, ui::mrCancel);
        comando("Corrigirproblema1Click");
    }
    ASSERT_FALSE(textos.isEmpty());
    EXPECT_EQ(textos[0], QStringLiteral("Aviso: O sistema tentará alterar a comissão do produto PENDRIVE na O.S, "
                                        "capturando a comissão atual do cadastro deste produto. Caso a comissão "
                                        "em seu cadastro esteja errada é recomendável cancelar esta operação e "
                                        "corrigi-lo antes. Tem certeza que deseja continuar?"));

    // Level 1 of a cost, and a quantity: the sale is shown, nothing written.
    for (const auto &[id, nivel] :
         {std::pair{QStringLiteral("VEI_CUSTO"), 1}, std::pair{QStringLiteral("VEI_QTDE"), 3}}) {
        problema(QStringLiteral("VEN"), id, 1, 1, nivel);
        textos.clear();
        grades.clear();
        ui::ModalAnswers r;
        mensagens(r);
        grade(r, QStringLiteral("VEN_CODIGO"));
        comando("Corrigirproblema1Click");
        EXPECT_EQ(grades, QStringList{QStringLiteral("Vendas e Orçamentos [1]")});
        ASSERT_EQ(textos.size(), 1);
        EXPECT_TRUE(
            textos[0].startsWith(QStringLiteral("Aviso: O sistema mostrará uma venda onde o produto MOUSE")));
        EXPECT_EQ(item(1, "VEI_CUSTO"), QStringLiteral("0.000000"));
    }

    // An adjustment's cost from its product.
    exec(QStringLiteral("UPDATE ESTOQUE SET EST_CUSTO = 0 WHERE EST_CODIGO = 1"));
    problema(QStringLiteral("EST"), QStringLiteral("EST_CUSTO"), 1, 0, 2);
    {
        ui::ModalAnswers r;
        mensagens(r);
        comando("Corrigirproblema1Click");
    }
    EXPECT_EQ(value(QStringLiteral("SELECT EST_CUSTO FROM ESTOQUE WHERE EST_CODIGO = 1")),
              QStringLiteral("20.000000"));
}

TEST_F(Comandos, SelectionsMissingAndFormsNotYetBuilt)
{
    // Each command without its row shows its message and opens nothing.
    const struct
    {
        const char *comando;
        const char *mensagem;
    } casos[] = {
        {"Consultarcomissesadicionaisdestavenda1Click", "Erro: Nenhuma venda selecionada!"},
        {"itComposClick", "Erro: Nenhum produto selecionado!"},
        {"Reajuste1Click", "Erro: Você deve selecionar pelo menos um produto!"},
        {"EstoqueporCategoria1Click", "Erro: Você deve selecionar um produto antes de pesquisar!"},
        {"VendasdoProdutoMsaMs1Click", "Erro: Nenhum produto selecionado!"},
        {"Recontarestoquedesteproduto1Click", "Erro: Nenhum produto selecionado!"},
        {"itHorarioClick", "Erro: Nenhum funcionário selecionado!"},
        {"StatusdaOS1Click", "Erro: Nenhuma O.S selecionada!"},
        {"IrParaVenda1Click", "Erro: Nenhum movimento selecionado!"},
        {"Alterarproduto1Click", "Erro: Nenhum produto selecionado!"},
        {"HistricodoEquipamento1Click", "Erro: Nenhum equipamento selecionado!"},
        {"ProdutosTransportados1Click", "Erro: Nenhum romaneio selecionado!"},
        {"Gerarvendaseproduo1Click", "Erro: Nenhum item para produzir !"},
        {"Comprarestesprodutos1Click", "Erro: Nenhum produto na lista!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.comando);
        textos.clear();
        ui::ModalAnswers r;
        mensagens(r);
        comando(c.comando);
        EXPECT_EQ(textos, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_TRUE(r.opened().size() == 1);
    }
    // A recipe needs a composite product.
    abrir(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = 10"));
    textos.clear();
    {
        ui::ModalAnswers r;
        mensagens(r);
        comando("itReceitaClick");
    }
    EXPECT_EQ(textos, QStringList{QStringLiteral(
                          "Erro: O produto não é composto e você não pode definir receita !")});
    // A composite product opens the recipe form through the registry.
    abrir(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = 12"));
    QVariantMap recebido;
    entrypoints::RegisterCall(QStringLiteral("TFrmAux_Composicao"), [&](QVariantMap &v) {
        recebido = v;
        v[QStringLiteral("ModalResult")] = ui::mrOk;
    });
    comando("itReceitaClick");
    EXPECT_EQ(recebido.value(QStringLiteral("PRO_CODIGO")).toInt(), 12);
    entrypoints::Unregister(QStringLiteral("TFrmAux_Composicao"));
}

TEST_F(Comandos, StatusHistoriesOpenOnTheRowsRecord)
{
    exec(QStringLiteral("INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, CON_CODIGO, FUN_CODIGO) VALUES (1, "
                        "CURRENT_DATE, 2, 1)"));
    exec(QStringLiteral("INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, CON_CODIGO, FUN_CODIGO) VALUES (2, "
                        "CURRENT_DATE, 2, 1)"));
    exec(QStringLiteral(
        "INSERT INTO ORDEMSERVSTATUS (OSS_CODIGO, OSE_CODIGO, OSS_STATUS) VALUES (1, 1, 'ABERTA')"));
    exec(QStringLiteral(
        "INSERT INTO ORDEMSERVSTATUS (OSS_CODIGO, OSE_CODIGO, OSS_STATUS) VALUES (2, 2, 'PRONTA')"));
    exec(QStringLiteral(
        "INSERT INTO ORDEMSERVSTATUS (OSS_CODIGO, OSE_CODIGO, OSS_STATUS) VALUES (3, 2, 'ENTREGUE')"));
    TFormMetric *oss = dm->DataCase.GetFormMetric(QStringLiteral("OSS"));
    const QString guardado = oss->SqlStored;
    abrir(QStringLiteral("OSE"), QStringLiteral("WHERE OSE_CODIGO = 2"));
    {
        ui::ModalAnswers r;
        mensagens(r);
        grade(r, QStringLiteral("OSS_CODIGO"));
        comando("StatusdaOS1Click");
    }
    ASSERT_EQ(grades.size(), 1);
    EXPECT_TRUE(grades[0].endsWith(QStringLiteral("[2,3]")) || grades[0].endsWith(QStringLiteral("[3,2]")))
        << grades[0].toStdString();
    EXPECT_EQ(oss->SqlStored, guardado);
    EXPECT_TRUE(oss->IncludeWhere);
}

TEST_F(Comandos, AverageCostOfAPurchaseItem)
{
    exec(QStringLiteral(
        "INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, CON_CODIGO, FUN_CODIGO) VALUES (1, CURRENT_DATE, 3, 1)"));
    const struct
    {
        const char *estoque;
        double qtde, valor, acrescimo, desconto, anteriorCusto, anteriorQtde, esperado;
    } casos[] = {
        // stock 10 at 5, 10 bought at net 7 (8 + 1 - 2)
        {"10", 10, 8, 1, 2, 0, 0, 6},
        // stock -10 and 10 bought: nothing left to average over, the item's value
        {"-10", 10, 8, 1, 2, 0, 0, 8},
        // an item edited from 10 at 7 to 20 at 7: its own earlier entry is taken out
        {"20", 20, 7, 0, 0, 7, 10, (5.0 * 20 + 7 * 20 - 7 * 10) / 30},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.estoque);
        exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = %1, PRO_CUSTO = 5 WHERE PRO_CODIGO = 10")
                 .arg(QLatin1String(c.estoque)));
        abrir(QStringLiteral("COI"), QStringLiteral("WHERE COP_CODIGO = 1"));
        dm->COI.Append();
        dm->COI.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(10);
        dm->COI.FieldByName(QStringLiteral("COI_QTDE")).setAsFloat(c.qtde);
        dm->COI.FieldByName(QStringLiteral("COI_VALOR")).setAsFloat(c.valor);
        dm->COI.FieldByName(QStringLiteral("COI_ACRESCIMO")).setAsFloat(c.acrescimo);
        dm->COI.FieldByName(QStringLiteral("COI_DESCONTO")).setAsFloat(c.desconto);
        dm->CustoCompraAnterior = c.anteriorCusto;
        dm->QtdeCompraAnterior = c.anteriorQtde;
        dm->CustoMedioCompra(true);
        EXPECT_NEAR(dm->COI.FieldByName(QStringLiteral("COI_VALORMED")).AsFloat(), c.esperado, 1e-6);
        EXPECT_EQ(dm->PRO.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 10);
        dm->COI.Cancel();
    }
}

} // namespace
