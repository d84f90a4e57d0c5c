// Purchases on the store database with the cash book (the completion, the
// product prices an item brings, the calculated fields), the receipt of goods
// still to arrive, the discounts and surcharges given to every item of a
// document, and the copy of a sale as a quote with the extra commission.
#include "appfixture.h"

#include "entrypoints.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "vx_caixa.h"
#include "vx_caixa_formparcelas.h"
#include "vx_database.h"
#include "vx_form_cad.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Print functions the program calls by name. The fixture registers recorders under these names and
// removes them again by the same list.
const char *const kImpressoesCompras[] = {"ImprimirCompra", "ImprimirVenda", "ImprimirVendaCupomProdutos",
                                          "ImprimirVendaFiado", "ImprimirParcelamento"};

// Base fixture for purchases and sales. Tests insert their rows by SQL, open them in the program's
// datasets, then save or run a menu command by name. Dialog texts go to `textos`, print calls to
// `impressoes`, and the effect is read back from the database.
class Compras : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure())
            return;
        attachQueryModule();
        ASSERT_TRUE(pasta.isValid());
        // The program path is moved into the temporary folder for the length of the test. TearDown
        // empties it again before that folder disappears with the fixture.
        vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
        vxcaixa::ExigirFinalizar = false;
        vxcaixa::ExigirValorIgual = false;
        ClearModules();
        TVXDataCase &dc = dm->DataCase;
        // Several forms may name the same user module, so a module is added just when it is not in
        // the list yet.
        for (int i = 0; i < dc.FormMetrics.Count(); ++i) {
            const QString mod = dc.FormMetrics[i]->UserModId;
            if (!mod.isEmpty() && IndexOfModule(mod) < 0)
                AddModule(mod, mod, true);
        }
        // The tests need these two in any case, whether or not a form names them; permitir later
        // looks up "VENDES" without testing the index.
        for (const char *mod : {"VENDES", "ADD"})
            if (IndexOfModule(QLatin1String(mod)) < 0)
                AddModule(QLatin1String(mod), QLatin1String(mod), true);
        // The starting point is a user who may do everything. A test takes away the single
        // permission it is about.
        for (TModuleList &m : ModuleList)
            m.Allowed = true;
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            textos << title + QStringLiteral(": ") + message;
        });
        for (const char *nome : kImpressoesCompras)
            entrypoints::RegisterPrint(QLatin1String(nome), [this, nome](const QVariantList &args) {
                QStringList a;
                for (const QVariant &v : args)
                    a << v.toString();
                impressoes << QLatin1String(nome) + QLatin1Char('(') + a.join(QLatin1Char(',')) +
                                  QLatin1Char(')');
            });
        // Puts the menu commands into the registry, from which `comando` runs them by name.
        TDM::RegistrarComandosCompras();
    }
    void TearDown() override
    {
        // The recorders and the error handler hold a pointer to this fixture, so they are removed
        // before it is destroyed.
        for (const char *nome : kImpressoesCompras)
            entrypoints::Unregister(QLatin1String(nome));
        vxtrataerros::setErrorDialog(nullptr);
        caixa_closedataset();
        ClearModules();
        vxinifile::setProgramPath(QString());
        StoreTest::TearDown();
    }

    // Collects the messages as "title: text"; questions get `resposta`.
    void mensagens(ui::ModalAnswers &r)
    {
        // The answers object belongs to the test, which can limit it to a block and start the next
        // step with fresh input values. The titles listed here are those of the plain message
        // boxes; input boxes and forms are added separately.
        for (const QString &titulo :
             {QStringLiteral("Aviso"), QStringLiteral("Erro"), QStringLiteral("Concluído"),
              QStringLiteral("Baixar"), QStringLiteral("Baixar Todos"), QStringLiteral("Conceder Desconto"),
              QStringLiteral("Conceder Acréscimo"), QStringLiteral("Cancelar Desconto"),
              QStringLiteral("Cancelar Desconto/Acréscimo"), QStringLiteral("Processo Concluído"),
              QStringLiteral("Duplicar Venda")})
            r.add(titulo, [this](QDialog &d) {
                // The text is read from the box's label. Without that label the title is still
                // noted, followed by nothing.
                auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
                textos << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
                return resposta;
            });
    }
    // Types the value into the input box titled so and confirms it.
    static void digita(ui::ModalAnswers &r, const QString &titulo, const QString &valor)
    {
        r.add(titulo, [valor](QDialog &d) {
            // A cast to a reference throws when the dialog is not an input box, so a wrong window
            // under the same title fails at once.
            auto &f = dynamic_cast<TFormValue &>(d);
            // The input may be a compound widget that hands its focus to an inner editor. The keys
            // must go to that editor.
            QWidget *w = f.Input->focusProxy() ? f.Input->focusProxy() : f.Input;
            w->setFocus();
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->selectAll();
            QTest::keyClicks(w, valor);
            QTest::keyClick(w, Qt::Key_Return);
            // Enter has already closed or refused the box, so its own result is passed on.
            return f.result();
        });
    }
    // The instalment plan: counted, then finalised in one instalment.
    void plano(ui::ModalAnswers &r)
    {
        r.add(QStringLiteral("TFrmCaixaParcelas"), [this](QDialog &d) {
            auto &f = static_cast<TFrmCaixaParcelas &>(d);
            // Here the number of plans is enough, since the tests read the amounts from the
            // entries that were written.
            ++planos;
            f.Dividir(1, 0, 30, 0, 0, 0, QString(), QString(), false);
            f.Finalizar();
            return d.result();
        });
        // Confirmed without being noted in `textos`, so that tests can still require that list to
        // be empty after a posting.
        r.add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
    }
    // Goes through the registry with no sender, so it also proves that the command is registered
    // under this name. Tests that call the method directly skip that step.
    void comando(const char *nome) { entrypoints::RunCommand(QLatin1String(nome), QString(), nullptr); }

    void config(const QString &valores)
    {
        exec(QStringLiteral("UPDATE CONFIGURA SET ") + valores);
        // The settings dataset may still hold the old values; closing it makes the next use read
        // the changed row.
        dm->CFG.Close();
    }
    void compra(int numero, int pago, double total = 0, double frete = 0)
    {
        // In `pago`, 0 stands for a paid purchase and 1 for one still open. The total is stored as
        // given and is not worked out from items added later.
        exec(QStringLiteral(
                 "INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, COP_HORA, CON_CODIGO, FUN_CODIGO, "
                 "COP_PAGO, COP_TOTAL, COP_FRETE) VALUES (%1, '2026-03-02', '10:00', 3, 1, %2, %3, %4)")
                 .arg(numero)
                 .arg(pago)
                 .arg(total)
                 .arg(frete));
    }
    void itemCompra(int codigo, int numero, int produto, double qtde, double valor)
    {
        // Nothing has been delivered yet, so the whole quantity is still to arrive.
        exec(QStringLiteral(
                 "INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE, COI_VALOR, "
                 "COI_DESCONTO, COI_ACRESCIMO, COI_QTDE_ENTREGUE, COI_ESTOQUE, NTF_CODIGO) VALUES "
                 "(%1, %2, %3, %4, %5, 0, 0, 0, 0, 0)")
                 .arg(codigo)
                 .arg(numero)
                 .arg(produto)
                 .arg(qtde)
                 .arg(valor));
    }
    void venda(int numero, int pago, const QString &colunas = QString(), const QString &valores = QString())
    {
        // `colunas` and `valores` extend the insert and must match in number and order. The total
        // is not written here unless a test names it as one of these columns. As with purchases,
        // `pago` 1 is the open state, which for a sale means a quote.
        exec(QStringLiteral(
                 "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
                 "VEN_ENTREGA, VEN_FRETE, VEN_ABATIMENTO, VEN_TROCO%1) VALUES (%2, CURRENT_DATE, "
                 "CURRENT_TIME, 2, 1, %3, 0, 0, 0, 0%4)")
                 .arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas)
                 .arg(numero)
                 .arg(pago)
                 .arg(valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
    }
    void itemVenda(int codigo, int numero, int produto, double qtde, double valor)
    {
        exec(QStringLiteral(
                 "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, "
                 "VEI_VALOR, VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE, VEI_SUBQTDE, NTF_CODIGO) VALUES "
                 "(%1, %2, %3, 1, %4, %5, 0, 0, 1, 1, 0)")
                 .arg(codigo)
                 .arg(numero)
                 .arg(produto)
                 .arg(qtde)
                 .arg(valor));
        // The insert bypasses the program, so the sale's stored total is brought up to date here.
        // With 1 x 120 and 2 x 40 it becomes 200.
        exec(QStringLiteral("EXECUTE PROCEDURE SP_SETTOTALVENDA(%1)").arg(numero));
    }
    vxdb::DataSet &abrir(const char *caso, const QString &condicao, int codigo)
    {
        // The condition must contain :CODIGO, which is bound here. It is added to the dataset's
        // own query, so it has to use the table aliases of that query where a column name would be
        // ambiguous.
        dm->DataCase.OpenDataSetSQL(QLatin1String(caso), condicao, 0,
                                    QVariantMap{{QStringLiteral("CODIGO"), codigo}});
        return *dm->DataSetByName(QLatin1String(caso));
    }
    vxdb::DataSet &abrirCompra(int numero)
    {
        return abrir("COP", QStringLiteral("WHERE C.COP_CODIGO = :CODIGO"), numero);
    }
    vxdb::DataSet &abrirVenda(int numero)
    {
        return abrir("VEN", QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"), numero);
    }
    // Edits the dataset and saves it through the manager, as the record window does.
    bool salvar(vxdb::DataSet &ds, const std::function<void()> &alterar)
    {
        ds.Edit();
        alterar();
        try {
            VXDBManager()->PostDataSet(&ds);
        } catch (const rtl::EAbort &) {
            return false;
        }
        return true;
    }
    QStringList linhas(const QString &sql)
    {
        // Reads through its own connection, so it sees what has been committed and not what a
        // dataset is still holding.
        fbtest::Database db(path);
        QStringList out;
        for (const QStringList &r : db.rows(sql))
            out << r.join(QLatin1Char('|'));
        return out;
    }
    QStringList caixa(const QString &id)
    {
        // Ordered by code, the order in which the entries were numbered, so several instalments
        // would be listed in sequence.
        return linhas(
            QStringLiteral("SELECT CAI_HISTORICO, CAI_CATEGORIA, CAI_CREDITO, CAI_DEBITO FROM CAIXA "
                           "WHERE CAI_ID = '%1' ORDER BY CAI_CODIGO")
                .arg(id));
    }
    void entradaAntiga(const QString &id)
    {
        // Stands for an entry left by an earlier save of the same document. Its code comes from
        // the generator, so it cannot collide with a code later drawn from the same one.
        exec(
            QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_HISTORICO, CAI_ID, CAI_CREDITO, "
                           "CAI_DEBITO) VALUES (GEN_ID(GEN_CAIXA_ID, 1), CURRENT_DATE, 'ANTIGA', '%1', 0, 7)")
                .arg(id));
    }

    QTemporaryDir pasta;
    QStringList textos;
    QStringList impressoes;
    int resposta = ui::mrOk;
    int planos = 0;
};

TEST_F(Compras, EveryCommandIsRegisteredUnderItsMenuItem)
{
    for (const char *nome :
         {"Baixarprodutoselecionado1Click", "Baixarparcialmenteprodutoselecionado1Click",
          "Baixartodososprodutos1Click", "Concederdescontosobreprodutos1Click",
          "Aplicardescontoemsobreosprodutos1Click", "Concederacrscimosobreprodutos1Click",
          "Cancelardescontossobreprodutos1Click", "Concederdescontosobreprodutos2Click",
          "Concederacrscimosobreprodutos2Click", "Cancelardescontosacrscimossobreprodutos1Click",
          "Aplicardescontosobreosprodutos1Click", "Alicardescontoemsobreosprodutos1Click",
          "Aplicaracrscimosobreosprodutos1Click", "Cancelardescontoseacrscimossobreosprodutoszerar1Click",
          "Duplicarvenda1Click", "Comissionaroutrofuncionrio1Click"}) {
        EXPECT_TRUE(entrypoints::HasCommand(QLatin1String(nome))) << nome;
    }
}

// ---- purchases -----------------------------------------------------------------

TEST_F(Compras, APurchaseIsDebitedThroughThePlanOnlyWhenPaidAndChanged)
{
    // Starts open, with 100 for goods and no freight, next to a leftover entry of 7 under the same
    // identifier.
    compra(42, 1, 100, 0);
    entradaAntiga(QStringLiteral("COP42"));
    ui::ModalAnswers r;
    mensagens(r);
    plano(r);
    vxdb::DataSet &cop = abrirCompra(42);
    auto campo = [&cop](const char *n) -> vxdb::Field & { return cop.FieldByName(QLatin1String(n)); };

    // Saved open: the old entry goes, no plan.
    ASSERT_TRUE(salvar(cop, [&] { campo("COP_FRETE").setAsCurrency(rtl::Currency()); }));
    ASSERT_TRUE(salvar(cop, [&] { campo("COP_TOTAL").setAsCurrency(rtl::Currency(120.0)); }));
    EXPECT_TRUE(caixa(QStringLiteral("COP42")).isEmpty());
    EXPECT_EQ(planos, 0);
    EXPECT_EQ(impressoes.last(), QStringLiteral("ImprimirCompra(42)")) << "printed after each save";

    // Paid, goods plus freight 0: one debit through the plan.
    ASSERT_TRUE(salvar(cop, [&] { campo("COP_PAGO").setAsInteger(0); }));
    EXPECT_EQ(planos, 1);
    EXPECT_EQ(caixa(QStringLiteral("COP42")),
              QStringList{QStringLiteral("COMPRA Nº 000042|COMPRA|0.00|120.00")});
    // The flag shows that a completion is running; it has to be down again once the save is over.
    EXPECT_FALSE(dm->Concluindo);

    // Saved again without a listed column changed: no plan, the entry stays.
    ASSERT_TRUE(salvar(cop, [&] { campo("COP_NOTAFISCAL").setAsString(QStringLiteral("123")); }));
    EXPECT_EQ(planos, 1);
    EXPECT_EQ(caixa(QStringLiteral("COP42")).size(), 1);

    // Freight joins the debit.
    ASSERT_TRUE(salvar(cop, [&] { campo("COP_FRETE").setAsCurrency(rtl::Currency(15.0)); }));
    EXPECT_EQ(planos, 2);
    EXPECT_EQ(caixa(QStringLiteral("COP42")),
              QStringList{QStringLiteral("COMPRA Nº 000042|COMPRA|0.00|135.00")});

    // Paid with nothing owed: the old entries go and none comes.
    ASSERT_TRUE(salvar(cop, [&] {
        campo("COP_TOTAL").setAsCurrency(rtl::Currency());
        campo("COP_FRETE").setAsCurrency(rtl::Currency());
    }));
    EXPECT_EQ(planos, 2);
    EXPECT_TRUE(caixa(QStringLiteral("COP42")).isEmpty());
    // No step may have shown a message or an error; the plan's own confirmation is not collected
    // here.
    EXPECT_TRUE(textos.isEmpty()) << textos.join('\n').toStdString();
}

TEST_F(Compras, AnItemSetsOnlyTheProductPricesTypedAndItsAverageCostWithTheItem)
{
    compra(43, 1);
    ui::ModalAnswers r;
    mensagens(r);
    abrirCompra(43);
    vxdb::DataSet &coi = abrir("COI", QStringLiteral("WHERE COP_CODIGO = :CODIGO"), 43);
    coi.Append();
    coi.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(10);
    coi.FieldByName(QStringLiteral("COI_QTDE")).setAsFloat(2);
    coi.FieldByName(QStringLiteral("COI_VALOR")).setAsFloat(10);
    // The first price is typed together with its margin. The second is zero, which counts as not
    // typed, so its margin of 99 must not reach the product either.
    coi.FieldByName(QStringLiteral("COI_VALOR1")).setAsCurrency(rtl::Currency(12.5));
    coi.FieldByName(QStringLiteral("COI_LUCRO1")).setAsFloat(25);
    coi.FieldByName(QStringLiteral("COI_VALOR2")).setAsCurrency(rtl::Currency());
    coi.FieldByName(QStringLiteral("COI_LUCRO2")).setAsFloat(99);
    // Read before the save, because the average cost is worked out with the stock as it was before
    // these two pieces.
    const double estoque = value("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 10").toDouble();
    VXDBManager()->PostDataSet(&coi);
    // Price 1 and its margin are the new ones. Price 2 keeps the stored 38 and its margin stays 0.
    EXPECT_EQ(value("SELECT PRO_VALOR1 || '|' || COALESCE(PRO_LUCRO1, 0) || '|' || PRO_VALOR2 || '|' || "
                    "COALESCE(PRO_LUCRO2, 0) FROM PRODUTOS WHERE PRO_CODIGO = 10"),
              QStringLiteral("12.500|25.00000|38.000|0.00000"));
    // None of these columns was typed. The save links the item to purchase 43, the one currently
    // open, and fills in the starting values.
    EXPECT_EQ(
        value("SELECT COP_CODIGO || '|' || NTF_CODIGO || '|' || COI_QTDE_ENTREGUE || '|' || COI_ESTOQUE || "
              "'|' FROM COMPRASITENS WHERE COP_CODIGO = 43"),
        QStringLiteral("43|0|0.000000|1|"));
    // The stock at its cost of 20 and the 2 bought at 10.
    EXPECT_NEAR(value("SELECT COI_VALORMED FROM COMPRASITENS WHERE COP_CODIGO = 43").toDouble(),
                (20 * estoque + 10 * 2) / (estoque + 2), 1e-5);

    // The item's write refused: the product keeps its prices.
    // Made through the program's own connection, which sees its own metadata
    // at once; another attachment's new trigger may reach it only later.
    VXDBManager()->ExecuteScript(
        QStringLiteral("CREATE EXCEPTION E_TESTE_COMPRA 'recusado'^"
                       "CREATE TRIGGER T_TESTE_COMPRA FOR COMPRASITENS BEFORE INSERT AS BEGIN "
                       "IF (NEW.PRO_CODIGO = 14) THEN EXCEPTION E_TESTE_COMPRA; END^"),
        false);
    const QString antes = value("SELECT PRO_VALOR1 || '|' || PRO_CUSTO FROM PRODUTOS WHERE PRO_CODIGO = 14");
    coi.Append();
    coi.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(14);
    coi.FieldByName(QStringLiteral("COI_QTDE")).setAsFloat(1);
    coi.FieldByName(QStringLiteral("COI_VALOR")).setAsFloat(5);
    coi.FieldByName(QStringLiteral("COI_VALOR1")).setAsCurrency(rtl::Currency(99.0));
    // The price of 99 would go to the product as part of this save, so the refused item has to
    // take the price change back with it.
    EXPECT_ANY_THROW(VXDBManager()->PostDataSet(&coi));
    // Drops the row that is still waiting to be inserted; what counts afterwards is the stored
    // product.
    coi.Cancel();
    EXPECT_EQ(value("SELECT PRO_VALOR1 || '|' || PRO_CUSTO FROM PRODUTOS WHERE PRO_CODIGO = 14"), antes);
}

TEST_F(Compras, TheItemsCalculatedFields)
{
    compra(44, 1);
    itemCompra(701, 44, 10, 2, 10);
    exec(QStringLiteral(
        "UPDATE COMPRASITENS SET COI_MED1 = 1.2, COI_MED2 = 0.8, COI_SUBQTDE = 3, COI_DESCONTO = 1, "
        "COI_ACRESCIMO = 0.5 WHERE COI_CODIGO = 701"));
    itemCompra(702, 44, 14, 1.5, 4);
    // A supplier code made of blanks counts as no code, so the purchase code of this item falls
    // back to the barcode.
    exec(QStringLiteral(
        "UPDATE PRODUTOS SET PRO_CODBARRAS = '789', PRO_CODFORNECEDOR = '  ' WHERE PRO_CODIGO = 14"));
    exec(QStringLiteral(
        "UPDATE PRODUTOS SET PRO_CODBARRAS = '123', PRO_CODFORNECEDOR = 'F-10' WHERE PRO_CODIGO = 10"));
    // The order is part of the condition so that the first row is item 701 and the next one 702.
    vxdb::DataSet &coi = abrir("COI", QStringLiteral("WHERE COP_CODIGO = :CODIGO ORDER BY COI_CODIGO"), 44);
    auto campo = [&coi](const char *n) { return coi.FieldByName(QLatin1String(n)).AsString(); };
    // The quantity text follows the program's decimal separator, so the expected text is built
    // with it instead of a fixed comma.
    const QString sep = rtl::FormatSettings().DecimalSeparator;
    EXPECT_EQ(campo("CQTDETEXT"),
              QStringLiteral("2 (3un. x 1") + sep + QStringLiteral("2x0") + sep + QStringLiteral("8)"));
    EXPECT_EQ(campo("CCODIGOCOMPRA"), QStringLiteral("F-10"));
    // Price less discount plus surcharge: 10 - 1 + 0.5 = 9.5 a piece, and 19 for the two.
    EXPECT_EQ(coi.FieldByName(QStringLiteral("CUNITARIO")).AsCurrency(), rtl::Currency(9.5));
    EXPECT_EQ(coi.FieldByName(QStringLiteral("CTOTALITEM")).AsCurrency(), rtl::Currency(19.0));
    coi.Next();
    EXPECT_EQ(campo("CQTDETEXT"), QStringLiteral("1") + sep + QStringLiteral("5"))
        << "no measures, no brackets";
    EXPECT_EQ(campo("CCODIGOCOMPRA"), QStringLiteral("789"));
    EXPECT_EQ(coi.FieldByName(QStringLiteral("CTOTALITEM")).AsCurrency(), rtl::Currency(6.0));
    // The two items come to 19 + 6 = 25, yet the head says 0: its field goes by what is stored in
    // the head, and the items were inserted past the program.
    EXPECT_EQ(abrirCompra(44).FieldByName(QStringLiteral("CTOTAL")).AsCurrency(), rtl::Currency());
}

// ---- goods receipt -----------------------------------------------------------------

class Recebimentos : public Compras
{
  protected:
    void SetUp() override
    {
        Compras::SetUp();
        if (HasFatalFailure())
            return;
        compra(50, 0, 0, 0);
        itemCompra(501, 50, 10, 5, 20);
        itemCompra(502, 50, 14, 3, 8);
        itemCompra(503, 50, 10, 2, 20);
        // Opened after the inserts, so that all three items are in the list.
        lista().Open();
    }
    vxdb::DataSet &lista() { return query->QCOPENT; }
    // The commands act on the current row, so it has to be placed first. A miss is reported as a
    // failure, but it ends just this helper.
    void selecionar(int item) { ASSERT_TRUE(lista().Locate(QStringLiteral("COI_CODIGO"), item)); }
    QStringList recebidos()
    {
        // Ordered by the receipt's own code, so the last line is the latest receipt.
        return linhas(QStringLiteral("SELECT COI_CODIGO, PRO_CODIGO, COE_QTDE, COE_DATA FROM COMPRASENTREGAS "
                                     "ORDER BY COE_CODIGO"));
    }
};

TEST_F(Recebimentos, OneItemAPartAndAllAreReceivedOnTheServersDate)
{
    // The workstation's clock is elsewhere: the server's date is written.
    const rtl::TestClock relogio(QDateTime(QDate(2020, 1, 1), QTime(10, 0)));
    const QString hoje = value("SELECT CURRENT_DATE FROM RDB$DATABASE");
    // Product 10 appears in items 501 and 503, so its stock shows the sum of both receipts at the
    // end.
    const double estoque = value("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 10").toDouble();
    ui::ModalAnswers r;
    mensagens(r);

    selecionar(501);
    dm->Baixarprodutoselecionado1Click(nullptr);
    EXPECT_EQ(recebidos(), QStringList{QStringLiteral("501|10|5.000000|") + hoje});
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Baixar: Deseja baixar o produto selecionado!"),
                                   QStringLiteral("Concluído: Processo concluído com sucesso!")}));
    // Item 501 has arrived in full, so it must no longer be in the list once the list has been
    // read again.
    EXPECT_FALSE(lista().Locate(QStringLiteral("COI_CODIGO"), 501)) << "the list is read again";

    textos.clear();
    selecionar(502);
    // One piece of the three is received; the item stays in the list with 2 missing.
    digita(r, QStringLiteral("Quantidade"), QStringLiteral("1"));
    comando("Baixarparcialmenteprodutoselecionado1Click");
    EXPECT_EQ(recebidos().size(), 2);
    EXPECT_EQ(recebidos().last(), QStringLiteral("502|14|1.000000|") + hoje);
    EXPECT_EQ(value("SELECT COI_QTDE_ENTREGUE FROM COMPRASITENS WHERE COI_CODIGO = 502"),
              QStringLiteral("1.000000"));

    textos.clear();
    comando("Baixartodososprodutos1Click");
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Baixar Todos: Deseja baixar todos os produtos comprados!"),
                                   QStringLiteral("Concluído: Processo concluído com sucesso!")}));
    const QStringList todos = recebidos();
    ASSERT_EQ(todos.size(), 4);
    // Receiving all takes what is missing and not what was ordered: 3 - 1 = 2 for item 502.
    EXPECT_EQ(todos[2], QStringLiteral("502|14|2.000000|") + hoje);
    EXPECT_EQ(todos[3], QStringLiteral("503|10|2.000000|") + hoje);
    EXPECT_TRUE(lista().IsEmpty());
    // 5 from item 501 and 2 from item 503, each counted once.
    EXPECT_EQ(value("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 10").toDouble(), estoque + 7);

    textos.clear();
    // The list is empty by now, so the command stops with an error before it asks anything.
    comando("Baixarprodutoselecionado1Click");
    EXPECT_EQ(textos, QStringList{QStringLiteral("Erro: Nenhum item selecionado para baixar!")});
}

TEST_F(Recebimentos, APartAboveWhatIsMissingIsRefusedNothingDoesNothingAndLessIsWrittenAsTyped)
{
    // Selected once for all attempts below. The refused quantities must leave the selection where
    // it is.
    selecionar(502);
    // Three pieces are missing. 4 is above that and gives an error, while 0 ends the command
    // without a word.
    for (const char *qtde : {"4", "0"}) {
        SCOPED_TRACE(qtde);
        textos.clear();
        ui::ModalAnswers r;
        mensagens(r);
        digita(r, QStringLiteral("Quantidade"), QLatin1String(qtde));
        dm->Baixarparcialmenteprodutoselecionado1Click(nullptr);
        EXPECT_TRUE(recebidos().isEmpty());
        if (qstrcmp(qtde, "4") == 0)
            EXPECT_EQ(
                textos,
                QStringList{QStringLiteral(
                    "Erro: A quantidade informada é superior a quantidade que falta para ser entregue!")});
        else
            EXPECT_TRUE(textos.isEmpty()) << textos.join('\n').toStdString();
    }
    // The refused attempts must not leave a stock movement behind either.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ESTOQUECONTA WHERE PRO_CODIGO = 14"), QStringLiteral("0"));

    // Below zero is below what is missing: asked, and written as typed.
    textos.clear();
    ui::ModalAnswers r;
    mensagens(r);
    digita(r, QStringLiteral("Quantidade"), QStringLiteral("-1"));
    dm->Baixarparcialmenteprodutoselecionado1Click(nullptr);
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Baixar: Deseja baixar o produto selecionado!"),
                                   QStringLiteral("Concluído: Processo concluído com sucesso!")}));
    ASSERT_EQ(recebidos().size(), 1);
    EXPECT_TRUE(recebidos()[0].startsWith(QStringLiteral("502|14|-1.000000|"))) << recebidos()[0].toStdString();
}

TEST_F(Recebimentos, AFailureInReceivingAllStopsAtItsRowAndKeepsTheRowsBefore)
{
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_ENTREGA 'recusado'"));
    // Item 503 comes last in the list, so two receipts are complete by the time the third is
    // refused.
    exec(QStringLiteral("CREATE TRIGGER T_TESTE_ENTREGA FOR COMPRASENTREGAS BEFORE INSERT AS BEGIN "
                        "IF (NEW.COI_CODIGO = 503) THEN EXCEPTION E_TESTE_ENTREGA; END"));
    const QString estoque = value("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 10");
    ui::ModalAnswers r;
    mensagens(r);
    EXPECT_ANY_THROW(dm->Baixartodososprodutos1Click(nullptr));
    const QStringList escritos = recebidos();
    // Each item is received as a step of its own: what was written before the failure stays,
    // unlike the discounts, which are undone as a whole.
    ASSERT_EQ(escritos.size(), 2) << escritos.join('\n').toStdString();
    EXPECT_TRUE(escritos[0].startsWith(QStringLiteral("501|10|5.000000|")));
    EXPECT_TRUE(escritos[1].startsWith(QStringLiteral("502|14|3.000000|")));
    // The refused item counts as not delivered, and the stock of product 10 grows by the 5 of item
    // 501 alone.
    EXPECT_EQ(value("SELECT COI_QTDE_ENTREGUE FROM COMPRASITENS WHERE COI_CODIGO = 503"),
              QStringLiteral("0.000000"));
    EXPECT_EQ(value("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 10").toDouble(),
              estoque.toDouble() + 5);
    // All rows are fetched first so that the count covers the whole list.
    lista().FetchAll();
    EXPECT_EQ(lista().RecordCount(), 1) << "the list is read again after the failure";
    EXPECT_EQ(dm->COE.Active(), false);
}

// ---- discounts and surcharges ---------------------------------------------------------

class Descontos : public Compras
{
  protected:
    void SetUp() override
    {
        Compras::SetUp();
        if (HasFatalFailure())
            return;
        // A quote of 200: 1 x 120 and 2 x 40.
        venda(300, 1);
        itemVenda(801, 300, 10, 1, 120);
        itemVenda(802, 300, 14, 2, 40);
    }
    QStringList itensVenda()
    {
        // Both columns are amounts per piece, not per line: 10 % on the item of 2 x 40 is stored
        // as 4, not 8.
        return linhas(
            QStringLiteral("SELECT VEI_DESCONTO, VEI_ACRESCIMO FROM VENDASITENS WHERE VEN_CODIGO = 300 "
                           "ORDER BY VEI_CODIGO"));
    }
    void permitir(bool sim)
    {
        // "VENDES" decides whether the user may go above the discount limit. It was registered by
        // the base set-up, which makes the index valid.
        ModuleList[static_cast<size_t>(IndexOfModule(QStringLiteral("VENDES")))].Allowed = sim;
    }
};

TEST_F(Descontos, TheLimitIsTestedAboveItOnlyAndAskedOfTheSupervisorWithoutThePermission)
{
    config(QStringLiteral("CFG_LIMITE_DESCONTO = 10"));
    // `itens` is the discount of both items joined with a bar, and `mensagem` is the first text
    // the user gets to see.
    struct Caso
    {
        const char *p;
        bool permissao;
        const char *itens;
        const char *mensagem;
    };
    // Without the permission the supervisor's login is asked (none answers here).
    for (const Caso &c : {Caso{"10", false, "12.00000|4.00000",
                               "Conceder Desconto: Deseja conceder o desconto de 10,00% sobre os itens?"},
                          Caso{"10,5", false, "12.00000|4.00000",
                               "Erro: Você não tem permissão para dar desconto acima do limite de 10,00%!"},
                          Caso{"10,5", true, "12.60000|4.20000",
                               "Conceder Desconto: Deseja conceder o desconto de 10,50% sobre os itens?"}}) {
        SCOPED_TRACE(std::string(c.p) + (c.permissao ? " allowed" : ""));
        permitir(c.permissao);
        textos.clear();
        // Opened again for each case, so the command starts from the stored sale and not from what
        // the last run left in memory.
        abrirVenda(300);
        ui::ModalAnswers r;
        mensagens(r);
        digita(r, QStringLiteral("Desconto"), QLatin1String(c.p));
        comando("Concederdescontosobreprodutos1Click");
        const QStringList itens = itensVenda();
        ASSERT_EQ(itens.size(), 2);
        // Takes the first column of each row, the discount; the surcharge plays no part here.
        EXPECT_EQ(itens[0].section('|', 0, 0) + QLatin1Char('|') + itens[1].section('|', 0, 0),
                  QLatin1String(c.itens));
        EXPECT_EQ(textos.value(0), QString::fromUtf8(c.mensagem));
    }
    // 200 less 12.60 and less 2 x 4.20 gives 179.
    EXPECT_EQ(value("SELECT VEN_TOTAL FROM VENDAS WHERE VEN_CODIGO = 300"), QStringLiteral("179.00"))
        << "the sale's completion recomputed its total";
}

TEST_F(Descontos, AnAmountBecomesAPercentageOfTheTotalAndTwiceIsOnce)
{
    // 50 on 200 is 25 %, tested against the limit as such.
    config(QStringLiteral("CFG_LIMITE_DESCONTO = 20"));
    permitir(false);
    abrirVenda(300);
    // The percentage is worked out from this total, so the test stops here if it is not 200.
    ASSERT_EQ(dm->VEN.FieldByName(QStringLiteral("VEN_TOTAL")).AsCurrency(), rtl::Currency(200.0));
    {
        // A block of its own, so that the typed value ends with it and the next step can register
        // another one under the same title.
        ui::ModalAnswers r;
        mensagens(r);
        digita(r, QStringLiteral("Desconto"), QStringLiteral("50"));
        comando("Aplicardescontoemsobreosprodutos1Click");
        EXPECT_EQ(textos, QStringList{QStringLiteral(
                              "Erro: Você não tem permissão para dar desconto acima do limite de 20,00%!")});
    }
    permitir(true);
    // First 50 as an amount, which is asked back as 25 %, then 5 as a percentage. The second run
    // starts from items that already carry the larger discount.
    for (int vez = 0; vez < 2; ++vez) {
        textos.clear();
        abrirVenda(300);
        ui::ModalAnswers r;
        mensagens(r);
        digita(r, QStringLiteral("Desconto"), vez == 0 ? QStringLiteral("50") : QStringLiteral("5"));
        if (vez == 0)
            comando("Aplicardescontoemsobreosprodutos1Click");
        else
            comando("Concederdescontosobreprodutos1Click");
        EXPECT_EQ(textos.value(0),
                  vez == 0 ? QStringLiteral("Conceder Desconto: Deseja conceder o desconto de 25,00% "
                                            "sobre os itens?")
                           : QStringLiteral("Conceder Desconto: Deseja conceder o desconto de 5,00% "
                                            "sobre os itens?"));
    }
    {
        // The same 5 % once more. A command replaces the earlier discount and works from the
        // undiscounted price, so 120 keeps 6 and 40 keeps 2; adding up would give 12 and 4.
        abrirVenda(300);
        ui::ModalAnswers r;
        mensagens(r);
        digita(r, QStringLiteral("Desconto"), QStringLiteral("5"));
        comando("Concederdescontosobreprodutos1Click");
    }
    EXPECT_EQ(itensVenda(),
              (QStringList{QStringLiteral("6.00000|0.00000"), QStringLiteral("2.00000|0.00000")}))
        << "5 % twice is 5 %";

    // A surcharge, then the cancel clears both columns.
    abrirVenda(300);
    {
        ui::ModalAnswers r;
        mensagens(r);
        // The surcharge is also taken from the full price, 12 on 120, and not 11.40 on the
        // discounted 114. The discount stays beside it.
        digita(r, QStringLiteral("Acréscimo"), QStringLiteral("10"));
        comando("Concederacrscimosobreprodutos1Click");
    }
    EXPECT_EQ(itensVenda(),
              (QStringList{QStringLiteral("6.00000|12.00000"), QStringLiteral("2.00000|4.00000")}));
    textos.clear();
    abrirVenda(300);
    {
        ui::ModalAnswers r;
        mensagens(r);
        comando("Cancelardescontossobreprodutos1Click");
    }
    EXPECT_EQ(textos.value(0), QStringLiteral("Cancelar Desconto: Deseja cancelar desconto sobre os itens?"));
    // The question speaks of the discount, but the surcharge goes back to zero as well.
    EXPECT_EQ(itensVenda(),
              (QStringList{QStringLiteral("0.00000|0.00000"), QStringLiteral("0.00000|0.00000")}));

    // Nothing selected, a zero total.
    dm->VEN.Close();
    textos.clear();
    {
        // No input value is registered in this block: both errors have to come before the command
        // asks for one.
        ui::ModalAnswers r;
        mensagens(r);
        comando("Concederdescontosobreprodutos1Click");
        // An amount can be turned into a percentage only by dividing by the sale's total, so a
        // sale of zero has to be refused.
        exec(QStringLiteral(
            "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, VEN_TOTAL) "
            "VALUES (301, CURRENT_DATE, 2, 1, 1, 0)"));
        abrirVenda(301);
        comando("Aplicardescontoemsobreosprodutos1Click");
    }
    EXPECT_EQ(textos, (QStringList{QStringLiteral("Erro: Nenhuma venda selecionada!"),
                                   QStringLiteral("Erro: O total da venda não pode ser zero!")}));
}

TEST_F(Descontos, AnItemRefusedLeavesEveryItemAndTheHeadAsBefore)
{
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_DESCONTO 'recusado'"));
    // Item 801 is accepted and 802 refused, and that only while a discount is being set. This
    // shows whether the first item's change is taken back.
    exec(QStringLiteral(
        "CREATE TRIGGER T_TESTE_DESCONTO FOR VENDASITENS BEFORE UPDATE AS BEGIN "
        "IF (NEW.VEI_CODIGO = 802 AND NEW.VEI_DESCONTO > 0) THEN EXCEPTION E_TESTE_DESCONTO; END"));
    // The complete head is compared, not just its total, so a column touched by the failed run
    // would be noticed too.
    const QStringList antes =
        linhas(QStringLiteral("SELECT * FROM VENDAS WHERE VEN_CODIGO = 300")) + itensVenda();
    abrirVenda(300);
    ui::ModalAnswers r;
    mensagens(r);
    digita(r, QStringLiteral("Desconto"), QStringLiteral("5"));
    EXPECT_ANY_THROW(dm->Concederdescontosobreprodutos1Click(nullptr));
    EXPECT_EQ(linhas(QStringLiteral("SELECT * FROM VENDAS WHERE VEN_CODIGO = 300")) + itensVenda(), antes);
    // The head must not be left in edit mode, or the next command would meet a half-made change.
    EXPECT_EQ(dm->VEN.State(), vxdb::DataSetState::Browse);
    EXPECT_FALSE(dm->VEI.Active()) << "the items are read again when next opened";
}

TEST_F(Descontos, APurchaseGetsItsItemsAverageCostItsTotalAndTheNotice)
{
    compra(60, 1, 0, 0);
    // 2 x 50, added by SQL, while the head still holds a total of 0. The command has to work out
    // the total itself.
    itemCompra(901, 60, 10, 2, 50);
    const double estoque = value("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 10").toDouble();
    const double custo = value("SELECT PRO_CUSTO FROM PRODUTOS WHERE PRO_CODIGO = 10").toDouble();
    // The expected average divides by this stock.
    ASSERT_NE(estoque, 0);
    abrirCompra(60);
    ui::ModalAnswers r;
    mensagens(r);
    digita(r, QStringLiteral("Desconto"), QStringLiteral("10"));
    comando("Aplicardescontosobreosprodutos1Click");
    EXPECT_EQ(value("SELECT COI_DESCONTO FROM COMPRASITENS WHERE COI_CODIGO = 901"),
              QStringLiteral("5.000000"));
    // The item's earlier 2 x 50 taken back, its 2 x 45 put in.
    EXPECT_NEAR(value("SELECT COI_VALORMED FROM COMPRASITENS WHERE COI_CODIGO = 901").toDouble(),
                (custo * estoque + 45 * 2 - 50 * 2) / estoque, 1e-5);
    EXPECT_EQ(value("SELECT COP_TOTAL FROM COMPRAS WHERE COP_CODIGO = 60"), QStringLiteral("90.00"));
    ASSERT_EQ(textos.size(), 2);
    EXPECT_EQ(textos[0],
              QStringLiteral("Conceder Desconto: Deseja conceder o desconto de 10,00% sobre os itens?"));
    EXPECT_EQ(textos[1],
              QStringLiteral("Processo Concluído: Processo concluído, é recomendável revisar o custo médio "
                             "dos produtos!\rSe a compra não foi marcada como entregue é provável que o "
                             "custo não tenha sido alterado, exigindo recálculo manual."));

    // The cancel clears both; a purchase without items still gets its total.
    textos.clear();
    // Gives the cancel a surcharge to clear next to the discount of 5 from the step before.
    exec(QStringLiteral("UPDATE COMPRASITENS SET COI_ACRESCIMO = 3 WHERE COI_CODIGO = 901"));
    abrirCompra(60);
    comando("Cancelardescontoseacrscimossobreosprodutoszerar1Click");
    EXPECT_EQ(value("SELECT COI_DESCONTO || '|' || COI_ACRESCIMO FROM COMPRASITENS WHERE COI_CODIGO = 901"),
              QStringLiteral("0.000000|0.000000"));
    EXPECT_EQ(textos.value(0),
              QStringLiteral("Cancelar Desconto/Acréscimo: Deseja cancelar o desconto/acréscimo "
                             "sobre os itens?"));
    // The head says 99 but has no items behind it. The command sums up the items, finds none and
    // stores 0.
    compra(61, 1, 99, 0);
    abrirCompra(61);
    textos.clear();
    digita(r, QStringLiteral("Acréscimo"), QStringLiteral("5"));
    comando("Aplicaracrscimosobreosprodutos1Click");
    EXPECT_EQ(value("SELECT COP_TOTAL FROM COMPRAS WHERE COP_CODIGO = 61"), QStringLiteral("0.00"));
    // A purchase's surcharge is asked with the discount's question.
    EXPECT_EQ(textos.value(0),
              QStringLiteral("Conceder Desconto: Deseja conceder o desconto de 5,00% sobre os itens?"));
    EXPECT_TRUE(textos.last().startsWith(QStringLiteral("Processo Concluído: ")))
        << textos.join('\n').toStdString();
}

// ---- duplication and extra commission ----------------------------------------------------

TEST_F(Compras, AClosedSaleIsCopiedAsAQuoteWithoutItsCompletedLife)
{
    // A closed sale with traces of its completion: an invoice, a cash register and a card control
    // number. None of them may reach the copy.
    venda(
        125, 0,
        QStringLiteral("VEN_OBS, NTF_CODIGO, PDV_CODIGO, VEN_TEF_CREDNRCONTROLE, VEN_TEXTCODE, VEN_DINHEIRO"),
        QStringLiteral("'entregar; após 18h', 7, 1, 'AUT123', '000125', 80"));
    itemVenda(951, 125, 10, 2, 40);
    // The semicolons here, in the notes and in the cost's reason make sure that text containing a
    // separator is copied whole.
    exec(QStringLiteral("UPDATE VENDASITENS SET NTF_CODIGO = 7, VEI_DESCONTO = 1.5, VEI_OBS = 'a;b' WHERE "
                        "VEI_CODIGO = 951"));
    exec(QStringLiteral("INSERT INTO VENDASCUSTOS (VCU_CODIGO, VEN_CODIGO, VCU_MOTIVO, VCU_VALOR) VALUES "
                        "(5, 125, 'FRETE; TERCEIRO', 12)"));
    // Fixes the numbers of the copies in advance: the first is 501 and the second 502.
    exec(QStringLiteral("SET GENERATOR GEN_VENDAS_ID TO 500"));
    const QString fonte = QStringLiteral("SELECT * FROM VENDAS WHERE VEN_CODIGO = 125");
    const QStringList antes =
        linhas(fonte) + linhas(QStringLiteral("SELECT * FROM VENDASITENS WHERE VEN_CODIGO = 125"));
    // A quote has not been paid, so copying must not add to the cash book although the source was
    // a closed sale.
    const int caixaAntes = value("SELECT COUNT(*) FROM CAIXA").toInt();
    abrirVenda(125);
    ui::ModalAnswers r;
    mensagens(r);
    comando("Duplicarvenda1Click");

    EXPECT_EQ(textos.value(0),
              QStringLiteral("Duplicar Venda: Deseja duplicar esta venda/orçamento?\rAviso! O novo "
                             "registro será inserido como um orçamento no sistema, você deverá "
                             "alterá-lo e marcar o campo PAGO/FECHADO para que transforme-se em "
                             "venda!"));
    EXPECT_EQ(textos.value(1),
              QStringLiteral("Concluído: Processo concluído!\rLembre-se que foi gerado um orçamento "
                             "no sistema, para transformá-lo em venda altere-o e marque o campo "
                             "PAGO/FECHADO!"));
    // The invoice is 0, while the cash register and the control number are empty, shown as -1 and
    // "-". Customer, cash amount and total are taken over. The total is the stored 80, not the 2 x
    // 38.50 = 77 that the item's later discount would give.
    EXPECT_EQ(
        value(
            "SELECT VEN_PAGO || '|' || COALESCE(NTF_CODIGO, 0) || '|' || COALESCE(PDV_CODIGO, -1) || '|' || "
            "COALESCE(VEN_TEF_CREDNRCONTROLE, '-') || '|' || CON_CODIGO || '|' || VEN_DINHEIRO || '|' || "
            "VEN_TOTAL FROM VENDAS WHERE VEN_CODIGO = 501"),
        QStringLiteral("1|0|-1|-|2|80.00|80.00"));
    const QString obs = value("SELECT VEN_OBS FROM VENDAS WHERE VEN_CODIGO = 501");
    // The full text is compared with the source as stored, and then its unaccented beginning with
    // the literal, which keeps the accented letter out of the second check.
    EXPECT_EQ(obs, value("SELECT VEN_OBS FROM VENDAS WHERE VEN_CODIGO = 125")) << obs.toStdString();
    EXPECT_TRUE(obs.startsWith(QStringLiteral("entregar; ap"))) << obs.toStdString();
    // The item keeps its price, discount and note, but its invoice goes from 7 to 0.
    EXPECT_EQ(linhas(QStringLiteral(
                  "SELECT PRO_CODIGO, VEI_QTDE, VEI_VALOR, VEI_DESCONTO, NTF_CODIGO, VEI_OBS FROM "
                  "VENDASITENS WHERE VEN_CODIGO = 501")),
              QStringList{QStringLiteral("10|2.000000|40.000|1.50000|0|a;b")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT VCU_MOTIVO, VCU_VALOR FROM VENDASCUSTOS WHERE VEN_CODIGO = 501")),
              QStringList{QStringLiteral("FRETE; TERCEIRO|12.00")});
    EXPECT_EQ(value("SELECT COUNT(*) FROM CAIXA").toInt(), caixaAntes);
    EXPECT_TRUE(impressoes.isEmpty()) << impressoes.join(' ').toStdString();
    // The source sale and its items must read exactly as before, column by column.
    EXPECT_EQ(linhas(fonte) + linhas(QStringLiteral("SELECT * FROM VENDASITENS WHERE VEN_CODIGO = 125")),
              antes);
    EXPECT_FALSE(dm->Concluindo);

    // A bare head is copied bare.
    venda(126, 1);
    abrirVenda(126);
    textos.clear();
    comando("Duplicarvenda1Click");
    EXPECT_EQ(value("SELECT COUNT(*) FROM VENDAS WHERE VEN_CODIGO = 502"), QStringLiteral("1"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM VENDASITENS WHERE VEN_CODIGO = 502"), QStringLiteral("0"));
}

TEST_F(Compras, ASaleOnTabIsNotCopiedWhenTheBalanceNoLongerCoversIt)
{
    // Customer 2 may owe 500 and owes 450 already.
    exec(QStringLiteral("UPDATE CONTATOS SET CON_SALDO = 450 WHERE CON_CODIGO = 2"));
    // The 450 owed plus the 80 on tab make 530, above the limit of 500. The sale itself is closed
    // already, but copying it would put the same amount on tab again.
    venda(127, 0, QStringLiteral("VEN_FIADO"), QStringLiteral("80"));
    const QString vendas = value("SELECT COUNT(*) FROM VENDAS");
    abrirVenda(127);
    ui::ModalAnswers r;
    mensagens(r);
    comando("Duplicarvenda1Click");
    // The error is the only text, so the balance is tested before the user is asked whether to
    // copy.
    EXPECT_EQ(textos,
              QStringList{QStringLiteral(
                  "Erro: O cliente não possui saldo suficiente para o fechamento em conta (fiado)!")});
    EXPECT_EQ(value("SELECT COUNT(*) FROM VENDAS"), vendas);

    // Once over the limit, not even a sale with nothing on tab is copied.
    exec(QStringLiteral("UPDATE CONTATOS SET CON_SALDO = 550 WHERE CON_CODIGO = 2"));
    // Paid in cash with nothing on tab. The customer already owes 550, so 550 + 0 is above 500
    // too.
    venda(128, 0, QStringLiteral("VEN_DINHEIRO"), QStringLiteral("80"));
    abrirVenda(128);
    textos.clear();
    comando("Duplicarvenda1Click");
    EXPECT_EQ(textos,
              QStringList{QStringLiteral(
                  "Erro: O cliente não possui saldo suficiente para o fechamento em conta (fiado)!")});
    // The one additional sale is number 128, inserted by the test itself; no copy was made.
    EXPECT_EQ(value("SELECT COUNT(*) FROM VENDAS"), QString::number(vendas.toInt() + 1));
}

TEST_F(Compras, AnExtraCommissionIsProposedInTheStaffCashWindow)
{
    // The total is given as a column because the sale has no items to compute it from.
    venda(125, 0, QStringLiteral("VEN_TOTAL"), QStringLiteral("1000"));
    abrirVenda(125);
    const QString hoje = value("SELECT CURRENT_DATE FROM RDB$DATABASE");
    ui::ModalAnswers r;
    mensagens(r);
    // The answer is found by the window's title, so it has to be spelled as the program spells it.
    digita(r, QStringLiteral("Percenrual de comissão"), QStringLiteral("3"));
    QStringList proposta;
    // The record window is open with a new movement that is not saved yet. Its values are read
    // from the dataset at this moment, and then the window is cancelled.
    r.add(QStringLiteral("TFrmCad"), [&](QDialog &) {
        for (const char *n : {"CAF_MOTIVO", "CAF_CREDITO", "CAF_DEBITO", "CAF_FINANCEIRO", "VEN_CODIGO"})
            proposta << dm->CAF.FieldByName(QLatin1String(n)).AsString();
        // Reduced to a word, so the expected list holds no date and works on whatever day the test
        // runs.
        proposta << (dm->CAF.FieldByName(QStringLiteral("CAF_DATA")).AsDate().toString(Qt::ISODate) == hoje
                         ? QStringLiteral("server date")
                         : QStringLiteral("other date"));
        return ui::mrCancel;
    });
    comando("Comissionaroutrofuncionrio1Click");
    // 3 % of 1000 is 30, proposed as a credit for the staff member and tied to sale 125. The
    // numbers are formatted by the program's own function, so the comparison does not depend on
    // its settings.
    EXPECT_EQ(proposta, (QStringList{QStringLiteral("COMISSÂO S/ VENDA 000125"), rtl::FloatToStr(30),
                                     rtl::FloatToStr(0), QStringLiteral("1"), QStringLiteral("125"),
                                     QStringLiteral("server date")}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM CAIXAFUN WHERE VEN_CODIGO = 125"), QStringLiteral("0"))
        << "a cancelled proposal is not stored";
    // After the cancel no new row may be left waiting, as a later save could otherwise still write
    // it.
    EXPECT_NE(dm->CAF.State(), vxdb::DataSetState::Insert);
}

} // namespace
