// The rules of a sale on the store database with the cash book: the
// completion after the head's post (levelling in cash, the cash-book entries,
// the delivery and production queues, the prints after the commit), the
// checks before the post, the payment hand-over and the items' calculated
// fields.
#include "appfixture.h"

#include "entrypoints.h"
#include "movimentos.h"
#include "platform/db/statementcount.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "vx_caixa.h"
#include "vx_caixa_formparcelas.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QDialog>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

// The messages shown in a scope, as "title: text"; questions get `resposta`.
class MensagensVenda
{
  public:
    // Besides the two titles caught here, a window needs an answer registered by the test itself,
    // as the instalment plan and its confirmation do. Counting the entries in textos therefore
    // counts the warnings and errors, not every window that opened.
    explicit MensagensVenda(ui::ModalAnswers &respostas)
    {
        for (const QString &titulo : {QStringLiteral("Aviso"), QStringLiteral("Erro")})
            respostas.add(titulo, [this](QDialog &d) {
                auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
                textos << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
                return resposta;
            });
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            textos << title + QStringLiteral(": ") + message;
        });
    }
    // Gives the global error hook back before the captured object goes, so later errors do not
    // write into a list that no longer exists.
    ~MensagensVenda() { vxtrataerros::setErrorDialog(nullptr); }
    QStringList textos;
    // 1 accepts a question and 0 declines it, as the test on settled instalments uses it; plain
    // warnings are closed with the same number.
    int resposta = 1;
};

// The sale's documents whose calls are recorded. A print under a name not listed here does not
// reach impressoes, so an expectation that nothing was printed covers these names.
const char *const kImpressoes[] = {
    "ImprimirVenda",     "ImprimirVendaFiado",    "ImprimirVendaTicket",       "ImprimirParcelamento",
    "ImprimirVendaProd", "ImprimirVendaProdEtiq", "ImprimirVendaCupomProdutos"};

// The tests seed a sale with SQL, save it through the manager so that the completion runs, and
// compare what another connection then finds. A few call the cash-book functions directly instead,
// giving them the origin's key and the amounts without any sale behind them.
class Vendas : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure())
            return;
        attachQueryModule();
        ASSERT_TRUE(pasta.isValid());
        vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
        vxcaixa::ExigirFinalizar = false;
        vxcaixa::ExigirValorIgual = false;
        // The list is emptied first so that VENDES becomes entry 0; the test on the discount limit
        // withdraws and grants the permission by that index.
        ClearModules();
        AddModule(QStringLiteral("VENDES"), QStringLiteral("VENDES"), true);
        for (const char *nome : kImpressoes)
            entrypoints::RegisterPrint(QLatin1String(nome), [this, nome](const QVariantList &args) {
                QStringList a;
                for (const QVariant &v : args)
                    a << v.toString();
                // A call without arguments is recorded with empty brackets, and an empty argument
                // leaves nothing between its commas, as in
                // "ImprimirParcelamento(false,,VEN132,132,1)".
                impressoes << QLatin1String(nome) + QLatin1Char('(') + a.join(QLatin1Char(',')) +
                                  QLatin1Char(')');
                if (aoImprimir)
                    aoImprimir();
            });
    }
    void TearDown() override
    {
        // The prints and the cash book are let go before the base class ends the store they work
        // on, and the path and the modules are reset because they are global.
        for (const char *nome : kImpressoes)
            entrypoints::Unregister(QLatin1String(nome));
        caixa_closedataset();
        ClearModules();
        vxinifile::setProgramPath(QString());
        StoreTest::TearDown();
    }

    void config(const QString &valores)
    {
        // Takes a list of assignments, so one call can set several columns. CFG is closed
        // afterwards and has to be read again before the next rule uses it.
        exec(QStringLiteral("UPDATE CONFIGURA SET ") + valores);
        dm->CFG.Close();
    }
    // A sale written as an earlier save left it; the completion then runs on
    // the save the test makes through the manager, as the record window does.
    void venda(int numero, int pago, int entrega = 0, const QString &colunas = QString(),
               const QString &valores = QString())
    {
        // In pago 1 is a quote and 0 a paid sale. The date comes from the database's clock, not
        // from a clock fixed by the test, so a test that depends on the day has to set VEN_DATA
        // itself. Customer 2 and salesperson 1 are fixed here.
        exec(QStringLiteral(
                 "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
                 "VEN_ENTREGA, VEN_FRETE, VEN_ABATIMENTO, VEN_TROCO, PDV_CODIGO%1) VALUES (%2, "
                 "CURRENT_DATE, CURRENT_TIME, 2, 1, %3, %4, 0, 0, 0, 1%5)")
                 .arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas)
                 .arg(numero)
                 .arg(pago)
                 .arg(entrega)
                 .arg(valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
    }
    void item(int codigo, int numero, int produto, double qtde, double valor, int estoque = 1)
    {
        // estoque goes to VEI_ESTOQUE: with 1 the closing of the sale checks the item against the
        // stock, with 0 it passes unchecked. The salesperson is 1, as in the head.
        exec(QStringLiteral(
                 "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, "
                 "VEI_VALOR, VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE, VEI_SUBQTDE, NTF_CODIGO) VALUES "
                 "(%1, %2, %3, 1, %4, %5, 0, 0, %6, 1, 0)")
                 .arg(codigo)
                 .arg(numero)
                 .arg(produto)
                 .arg(qtde)
                 .arg(valor)
                 .arg(estoque));
        // Inserting by SQL goes around the program's item save, so the head's total is set here
        // after every item; the levelling and blocking rules compare the payments with it.
        exec(QStringLiteral("EXECUTE PROCEDURE SP_SETTOTALVENDA(%1)").arg(numero));
    }
    vxdb::DataSet &abrir(int numero)
    {
        dm->DataCase.OpenDataSetSQL(QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"), 0,
                                    QVariantMap{{QStringLiteral("CODIGO"), numero}});
        return dm->VEN;
    }
    vxdb::Field &campo(const char *nome) { return dm->VEN.FieldByName(QLatin1String(nome)); }
    // Edits the open sale and saves it; false when the save was refused.
    bool salvar(const std::function<void()> &alterar)
    {
        dm->VEN.Edit();
        alterar();
        // Turns only an abort into false. Failures raised by the database are not aborts and pass
        // through, which is why the test with the failing triggers posts directly instead of
        // calling this.
        try {
            VXDBManager()->PostDataSet(&dm->VEN);
        } catch (const rtl::EAbort &) {
            return false;
        }
        return true;
    }
    // Every row of a statement, columns joined by "|".
    QStringList linhas(const QString &sql)
    {
        // A fresh connection sees just the committed rows. Read from inside a print handler, it
        // tells whether the commit came before the print.
        fbtest::Database db(path);
        QStringList out;
        for (const QStringList &r : db.rows(sql))
            out << r.join(QLatin1Char('|'));
        return out;
    }
    QStringList caixa(int numero)
    {
        // The row's fields are, from 0: key, history, category, account, form, credit and debit. A
        // test that picks one form out of the text counts on these positions.
        return linhas(
            QStringLiteral("SELECT CAI_ID, CAI_HISTORICO, CAI_CATEGORIA, CAI_PLANO, CAI_FORMA, CAI_CREDITO, "
                           "CAI_DEBITO FROM CAIXA WHERE CAI_ID = 'VEN%1' ORDER BY CAI_CODIGO")
                .arg(numero));
    }
    int contar(const QString &tabela, int numero)
    {
        // The table name goes into the statement as it is, so it must be a table that has a
        // VEN_CODIGO column.
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE VEN_CODIGO = %2").arg(tabela).arg(numero))
            .toInt();
    }
    // What the database holds of a sale: head, items, stock ledger, cash book and queues.
    QStringList retrato(int numero)
    {
        // The head and items are those of the sale, while the stock ledger, the cash book and the
        // two queues are read whole, so a row written for another sale or origin shows as a
        // difference too. Each list has a fixed sort order; without one two equal states could
        // compare as different.
        QStringList r;
        r << linhas(QStringLiteral("SELECT * FROM VENDAS WHERE VEN_CODIGO = %1").arg(numero))
          << linhas(QStringLiteral("SELECT * FROM VENDASITENS WHERE VEN_CODIGO = %1 ORDER BY VEI_CODIGO")
                        .arg(numero))
          << linhas(QStringLiteral("SELECT * FROM ESTOQUE ORDER BY EST_CODIGO"))
          << linhas(
                 QStringLiteral("SELECT CAI_CODIGO, CAI_ID, CAI_CREDITO, CAI_DEBITO FROM CAIXA ORDER BY 1"))
          << linhas(QStringLiteral("SELECT * FROM PRODUZIR ORDER BY 1"))
          << linhas(QStringLiteral("SELECT * FROM ENTREGAR ORDER BY 1"));
        return r;
    }

    QTemporaryDir pasta;
    QStringList impressoes;
    std::function<void()> aoImprimir;
};

TEST_F(Vendas, ASaleSavedWithoutPaymentIsPaidInCashWithOneEntryAndPrintsAfterTheCommit)
{
    // Blocking is on, yet a sale with no payment entered is not refused: its whole total of 2 x 40
    // = 80 is taken as cash.
    config(QStringLiteral("CFG_FORMASVENDABLOQ = 1"));
    venda(125, 1);
    item(501, 125, 10, 2, 40);
    abrir(125);
    QStringList vistoAoImprimir;
    // The cash book is read at the first print. An empty list there would mean the entries were
    // not committed yet.
    aoImprimir = [&] {
        if (vistoAoImprimir.isEmpty())
            vistoAoImprimir = caixa(125);
    };
    ui::ModalAnswers respostas;
    MensagensVenda mensagens(respostas);
    ASSERT_TRUE(salvar([&] { campo("VEN_PAGO").setAsInteger(0); }));
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join('\n').toStdString();
    EXPECT_EQ(value("SELECT VEN_DINHEIRO || '|' || VEN_TOTAL FROM VENDAS WHERE VEN_CODIGO = 125"),
              QStringLiteral("80.00|80.00"));
    // The history fills the number to six digits, 125 becoming 000125, while the key keeps it
    // plain as VEN125.
    const QStringList entrada{QStringLiteral("VEN125|VENDA Nº 000125|VENDA|CAIXA|DINHEIRO|80.00|0.00")};
    EXPECT_EQ(caixa(125), entrada);
    EXPECT_EQ(vistoAoImprimir, entrada) << "the prints come once the sale is committed";
    EXPECT_EQ(impressoes, (QStringList{QStringLiteral("ImprimirVenda(125,false,false,false,1)"),
                                       QStringLiteral("ImprimirVendaCupomProdutos()")}));
    // After a finished save the dataset is back in browse and the flag that marks a running
    // completion is down, so the next save starts clean of this one.
    EXPECT_EQ(dm->VEN.State(), vxdb::DataSetState::Browse);
    EXPECT_FALSE(dm->Concluindo);
    // Saving again without touching the listed columns keeps the entries (a settled one stays settled).
    exec(QStringLiteral(
        "UPDATE CAIXA SET CAI_PAGAMENTO = CAI_VENCIMENTO, CAI_PLANO = 'CONFERIDO' WHERE CAI_ID = 'VEN125'"));
    // Writes the 0 that is already there, so none of the values the entries depend on changes. An
    // answer of 1 is standing by, so a rebuild would not be held back by the question about
    // settled entries.
    ASSERT_TRUE(salvar([&] { campo("VEN_ENTREGA").setAsInteger(0); }));
    EXPECT_TRUE(caixa(125).first().contains(QStringLiteral("|CONFERIDO|")));
}

TEST_F(Vendas, TheCompletionKeepsItsStatementsAndSeesATriggerAnotherConnectionMadeBetweenSales)
{
    venda(125, 1);
    item(501, 125, 10, 2, 40);
    abrir(125);
    ASSERT_TRUE(salvar([&] { campo("VEN_PAGO").setAsInteger(0); }));
    // Shows that statements were indeed kept after the first sale. Without this the rest of the
    // test could pass simply because nothing was being reused.
    EXPECT_GT(dm->BaseDados.PooledStatementCount(), 0) << "the store's structure version was not read";
    const int lidas = dm->BaseDados.StructureVersionReads();
    EXPECT_GT(lidas, 0);

    // Made by another workstation (or a tool) while this one keeps the
    // completion's statements, its connection and its transaction.
    exec(QStringLiteral("CREATE TRIGGER T_TESTE_DOCUMENTO FOR CAIXA BEFORE INSERT AS BEGIN "
                        "NEW.CAI_DOCUMENTO = 'GATILHO ' || NEW.CAI_FORMA; END"));
    venda(126, 1);
    item(502, 126, 10, 1, 40);
    abrir(126);
    ASSERT_TRUE(salvar([&] { campo("VEN_PAGO").setAsInteger(0); }));
    // The first entry was written before the trigger and has an empty document; the second carries
    // the trigger's text with its form of payment.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CAI_ID, CAI_DOCUMENTO FROM CAIXA WHERE CAI_ID IN ('VEN125', "
                                    "'VEN126') ORDER BY CAI_CODIGO")),
              (QStringList{QStringLiteral("VEN125|"), QStringLiteral("VEN126|GATILHO DINHEIRO")}));
    // Exactly one more read: none would mean the change could not have been seen by looking, and
    // several would mean the version is read again for each statement of the completion.
    EXPECT_EQ(dm->BaseDados.StructureVersionReads(), lidas + 1) << "one read of the version per sale";
}

TEST_F(Vendas, PaymentsWithinACentAreLevelledAndACentApartIsRefusedWithBlockingOn)
{
    struct Caso
    {
        double a, b;
        bool igual;
    };
    // Equal means less than a cent apart: 99.991 and 100.009 are 0.009 away from 100 and pass,
    // 99.99 and 100.01 are a full cent away and do not. Both overloads are checked with the same
    // pairs, since the rules may compare doubles or currency values.
    for (const Caso &c : {Caso{99.991, 100, true}, Caso{100.009, 100, true}, Caso{99.99, 100, false},
                          Caso{100.01, 100, false}, Caso{100, 100, true}}) {
        EXPECT_EQ(ComparaTotal(c.a, c.b), c.igual) << c.a;
        EXPECT_EQ(ComparaTotal(rtl::Currency(c.a), rtl::Currency(c.b)), c.igual) << c.a;
    }

    config(QStringLiteral("CFG_FORMASVENDABLOQ = 1"));
    venda(126, 1);
    item(502, 126, 10, 2, 40);
    // Over the total is refused as under it is, in cash or in any other form.
    struct Recusa
    {
        const char *forma;
        double dinheiro;
        const char *texto;
    };
    // The total is 2 x 40 = 80. A payment of 79.99 is a cent short and 80.01 a cent over, and the
    // ticket row shows that an excess is refused outside cash as well.
    for (const Recusa &r : {Recusa{"VEN_DINHEIRO", 79.99, "O valor total pago é menor que o da venda em "},
                            Recusa{"VEN_DINHEIRO", 80.01, "O valor total pago é maior que o da venda em "},
                            Recusa{"VEN_TICKET", 80.01, "O valor total pago é maior que o da venda em "}}) {
        // Opened anew for each row; the refusals leave the stored quote untouched, so one sale
        // serves all three.
        abrir(126);
        // Taken before each save, because the comparison after the refusal must be with the state
        // just before it.
        const QStringList antes = retrato(126);
        ui::ModalAnswers respostas;
        MensagensVenda mensagens(respostas);
        EXPECT_FALSE(salvar([&] {
            campo("VEN_PAGO").setAsInteger(0);
            campo(r.forma).setAsCurrency(rtl::Currency(r.dinheiro));
        }));
        // An ASSERT, since the lines below take the first message and would read past the end of
        // an empty list.
        ASSERT_EQ(mensagens.textos.size(), 1);
        EXPECT_TRUE(mensagens.textos[0].startsWith(
            QStringLiteral(
                "Aviso: O valor total das formas de pagamento não é igual ao total da venda, corrija "
                "para salvar!\r") +
            QString::fromUtf8(r.texto)))
            << mensagens.textos[0].toStdString();
        // The message ends with the difference, written with a decimal comma, and in each of the
        // three rows that is one cent.
        EXPECT_TRUE(mensagens.textos[0].endsWith(QStringLiteral("0,01")));
        EXPECT_EQ(retrato(126), antes) << "the refusal undoes the save";
        // The refusal undoes what was written but leaves the record in edit, with the amount and
        // the paid mark as the user entered them.
        EXPECT_EQ(dm->VEN.State(), vxdb::DataSetState::Edit);
        EXPECT_EQ(campo(r.forma).AsCurrency(), rtl::Currency(r.dinheiro)) << "as typed";
        EXPECT_EQ(campo("VEN_PAGO").AsInteger(), 0);
        EXPECT_FALSE(dm->Concluindo);
        EXPECT_TRUE(impressoes.isEmpty());
        // Drops the pending edit before the next row opens the sale again.
        dm->VEN.Cancel();
    }
}

TEST_F(Vendas, WithBlockingOffCashAbsorbsTheDifferenceEvenBelowZero)
{
    config(QStringLiteral("CFG_FORMASVENDABLOQ = 0, CFG_PIXCONTA = 'BANCO PIX'"));
    venda(127, 1);
    item(503, 127, 10, 2, 40);
    abrir(127);
    ui::ModalAnswers respostas;
    MensagensVenda mensagens(respostas);
    ASSERT_TRUE(salvar([&] {
        campo("VEN_PAGO").setAsInteger(0);
        // The total is 80 and PIX alone brings 100. With blocking off nothing is refused: cash
        // takes the difference and becomes 80 - 100 = -20.
        campo("VEN_PIX").setAsCurrency(rtl::Currency(100.0));
    }));
    EXPECT_EQ(value("SELECT VEN_DINHEIRO FROM VENDAS WHERE VEN_CODIGO = 127"), QStringLiteral("-20.00"));
    // The open record must show the levelled cash as well as the database, otherwise a later save
    // from the same window would start from the old amount.
    EXPECT_EQ(campo("VEN_DINHEIRO").AsCurrency(), rtl::Currency(-20.0));
}

// Cash over the total is levelled down to it: no change is worked out of it,
// kept or told, on the save that hands it over nor on the later ones.
TEST_F(Vendas, CashOverTheTotalIsLevelledAndNoChangeIsKept)
{
    config(QStringLiteral("CFG_FORMASVENDABLOQ = 0"));
    venda(129, 1);
    item(506, 129, 10, 1, 39.8);
    abrir(129);
    ui::ModalAnswers respostas;
    MensagensVenda mensagens(respostas);
    QStringList trocos;
    // Catches a change message if one should come, so that it is recorded and compared with the
    // empty text expected in every step below.
    respostas.add(QStringLiteral("Troco"), [&trocos](QDialog &d) {
        auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
        trocos << (l ? l->text() : QString());
        return int(ui::mrOk);
    });
    // A null PIX amount is read as zero, so a sale never paid that way compares like one whose PIX
    // was emptied.
    const auto estado = [this] {
        return value(QStringLiteral("SELECT VEN_DINHEIRO || '|' || VEN_TROCO || '|' || COALESCE(VEN_PIX, 0) FROM "
                                    "VENDAS WHERE VEN_CODIGO = 129"));
    };
    struct Passo
    {
        const char *nome;
        // Runs between Edit and the post, like any change given to salvar.
        std::function<void()> alterar;
        const char *venda;  // VEN_DINHEIRO|VEN_TROCO|VEN_PIX
        const char *livro;  // the cash entry's credit, empty when none
        const char *troco;  // the message, empty when none
    };
    // The steps build on one another on the same sale of 39.80. First 50 in cash is cut to 39.80;
    // then a note alone must change nothing; then the cash is emptied and PIX takes the full
    // 39.80, so no cash entry remains.
    const Passo passos[] = {
        {"50,00 handed over", [this] {
             campo("VEN_PAGO").setAsInteger(0);
             campo("VEN_DINHEIRO").setAsCurrency(rtl::Currency(50.0));
         }, "39.80|0.00|0.00", "39.80", ""},
        {"a note added", [this] { campo("VEN_OBS").setAsString(QStringLiteral("ENTREGUE NO BALCAO")); },
         "39.80|0.00|0.00", "39.80", ""},
        {"paid by PIX instead", [this] {
             campo("VEN_DINHEIRO").setAsCurrency(rtl::Currency());
             campo("VEN_PIX").setAsCurrency(rtl::Currency(39.8));
         }, "0.00|0.00|39.80", "", ""},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.nome);
        trocos.clear();
        // Loads the sale as the previous step stored it, so the second save starts from the
        // levelled 39.80 and not from the 50 once typed.
        abrir(129);
        ASSERT_TRUE(salvar(p.alterar)) << mensagens.textos.join('\n').toStdString();
        EXPECT_EQ(estado(), QString::fromLatin1(p.venda));
        QStringList dinheiro;
        // Field 4 of the row is the form and field 5 the credit. All cash entries are collected,
        // so one written twice would show as "39.80,39.80" and fail.
        for (const QString &l : caixa(129))
            if (l.section('|', 4, 4) == QLatin1String("DINHEIRO"))
                dinheiro << l.section('|', 5, 5);
        EXPECT_EQ(dinheiro.join(','), QString::fromLatin1(p.livro));
        EXPECT_EQ(trocos.join('\n'), QString::fromUtf8(p.troco));
    }
}

TEST_F(Vendas, AQuoteLosesItsEntriesAndQueueRows)
{
    // The third argument puts 2 in VEN_ENTREGA, which sends the items to the delivery queue when
    // the sale is paid.
    venda(128, 1, 2);
    item(504, 128, 10, 1, 40);
    item(505, 128, 12, 1, 15);
    abrir(128);
    ui::ModalAnswers respostas;
    MensagensVenda mensagens(respostas);
    ASSERT_TRUE(salvar([&] { campo("VEN_PAGO").setAsInteger(0); }));
    // A row of goods already handed over is added by hand, so that all three tables hold something
    // when the sale goes back to a quote and their emptiness afterwards means something.
    exec(QStringLiteral(
        "INSERT INTO ENTREGUE (ENG_CODIGO, VEI_CODIGO, VEN_CODIGO, CON_CODIGO, PRO_CODIGO, ENG_DATA, "
        "ENG_HORA, ENG_QTDE) VALUES (50, 504, 128, 2, 10, CURRENT_DATE, CURRENT_TIME, 1)"));
    EXPECT_EQ(caixa(128).size(), 1);
    // Both items wait for delivery, but only one of them, product 12 or product 10, also goes to
    // production; the test on counter sales shows product 12 being produced.
    EXPECT_EQ(contar(QStringLiteral("ENTREGAR"), 128), 2);
    EXPECT_EQ(contar(QStringLiteral("PRODUZIR"), 128), 1);

    // Setting 1 turns the paid sale back into a quote: its cash entry and its rows in all three
    // tables go in the same save.
    ASSERT_TRUE(salvar([&] { campo("VEN_PAGO").setAsInteger(1); }));
    EXPECT_TRUE(caixa(128).isEmpty());
    for (const char *t : {"ENTREGAR", "ENTREGUE", "PRODUZIR"})
        EXPECT_EQ(contar(QLatin1String(t), 128), 0) << t;
    // The list was not cleared between the saves, so this covers both of them.
    EXPECT_EQ(impressoes.filter(QStringLiteral("ImprimirParcelamento")).size(), 0);
}

TEST_F(Vendas, ACounterSaleFeedsProductionOnlyWhenTheSettingSaysSo)
{
    // Sales 131 and 130 are made with the setting at 1 and at 0, each with its own item and
    // delivery keys, so the second round does not meet rows of the first.
    for (int ajuste : {1, 0}) {
        const int numero = 130 + ajuste;
        config(QStringLiteral("CFG_VENDA_NAOPRODUZIRCAIXA = %1").arg(ajuste));
        venda(numero, 1, 0);
        item(600 + ajuste, numero, 12, 2, 15);
        exec(QStringLiteral(
                 "INSERT INTO ENTREGUE (ENG_CODIGO, VEI_CODIGO, VEN_CODIGO, CON_CODIGO, PRO_CODIGO, "
                 "ENG_DATA, ENG_HORA, ENG_QTDE) VALUES (%1, %2, %3, 2, 12, CURRENT_DATE, CURRENT_TIME, 1)")
                 .arg(60 + ajuste)
                 .arg(600 + ajuste)
                 .arg(numero));
        abrir(numero);
        ui::ModalAnswers respostas;
        MensagensVenda mensagens(respostas);
        ASSERT_TRUE(salvar([&] { campo("VEN_PAGO").setAsInteger(0); }));
        // At 1 the item goes to the production queue and at 0 it does not, the reverse of what the
        // column's name suggests; the expected count is therefore the setting itself.
        EXPECT_EQ(contar(QStringLiteral("PRODUZIR"), numero), ajuste) << ajuste;
        // The row placed in ENTREGUE is removed in both rounds: a counter sale keeps no delivery
        // records, whatever the production setting says.
        EXPECT_EQ(contar(QStringLiteral("ENTREGUE"), numero), 0) << ajuste;
        EXPECT_EQ(contar(QStringLiteral("ENTREGAR"), numero), 0) << ajuste;
    }
}

TEST_F(Vendas, ChangingOnlyThePixAmountRebuildsTheEntries)
{
    config(QStringLiteral("CFG_FORMASVENDABLOQ = 1, CFG_PIXCONTA = 'BANCO PIX'"));
    // Stored unequal (50 + 20 of 80): the PIX amount alone brings it level.
    venda(129, 0, 0, QStringLiteral("VEN_DINHEIRO, VEN_PIX"), QStringLiteral("50, 20"));
    item(506, 129, 10, 2, 40);
    abrir(129);
    ui::ModalAnswers respostas;
    MensagensVenda mensagens(respostas);
    // The sale is already stored as paid and has no entries yet. Changing the PIX from 20 to 30
    // makes 50 + 30 = 80, so blocking lets it through, and this one column is enough to have the
    // entries written.
    ASSERT_TRUE(salvar([&] { campo("VEN_PIX").setAsCurrency(rtl::Currency(30.0)); }));
    // The PIX entry comes before the cash one and goes to the account named in CFG_PIXCONTA, while
    // cash goes to CAIXA.
    EXPECT_EQ(caixa(129),
              (QStringList{QStringLiteral("VEN129|VENDA Nº 000129|VENDA|BANCO PIX|PIX|30.00|0.00"),
                           QStringLiteral("VEN129|VENDA Nº 000129|VENDA|CAIXA|DINHEIRO|50.00|0.00")}));
}

TEST_F(Vendas, ASevenDigitSaleNumberIsWrittenInFull)
{
    venda(1234567, 1);
    item(507, 1234567, 10, 1, 40);
    abrir(1234567);
    ui::ModalAnswers respostas;
    MensagensVenda mensagens(respostas);
    ASSERT_TRUE(salvar([&] { campo("VEN_PAGO").setAsInteger(0); }));
    // Six digits is the least width, not the greatest: a longer number is neither cut nor filled,
    // in the key as in the history.
    EXPECT_EQ(caixa(1234567),
              QStringList{QStringLiteral("VEN1234567|VENDA Nº 1234567|VENDA|CAIXA|DINHEIRO|40.00|0.00")});
}

TEST_F(Vendas, TheInstalmentsFirstDueDateFollowsTheCustomersDayOfTheMonth)
{
    struct Caso
    {
        int forma, dias;
        QDate hoje;
        int esperado;
    };
    // With form 2 the days are a day of the month, cut to the month's length. Day 31 on 15 April
    // means 30 April, 15 days on; on 30 April that day is already reached, so it is 31 May, 31
    // days on; from 31 January it is 28 February, 28 days. Form 1 takes the number as plain days,
    // and form 0 or a day of 0 gives none.
    for (const Caso &c : {Caso{2, 31, QDate(2026, 4, 15), 15}, Caso{2, 31, QDate(2026, 4, 30), 31},
                          Caso{2, 31, QDate(2026, 1, 31), 28}, Caso{2, 10, QDate(2026, 4, 10), 30},
                          Caso{1, 10, QDate(2026, 4, 15), 10}, Caso{0, 10, QDate(2026, 4, 15), 0},
                          Caso{2, 0, QDate(2026, 4, 15), 0}})
        EXPECT_EQ(DiasPrazoCliente(c.forma, c.dias, c.hoje), c.esperado)
            << c.forma << " " << c.dias << " " << c.hoje.toString().toStdString();

    // Through a sale, with the workstation's clock fixed on 15 April (a 30-day month).
    const rtl::TestClock relogio(QDateTime(QDate(2026, 4, 15), QTime(10, 0)));
    exec(QStringLiteral(
        "UPDATE CONTATOS SET CON_PARCELADOFORMA = 2, CON_PARCELADODIAS = 31 WHERE CON_CODIGO = 2"));
    venda(132, 1);
    // The head was inserted with the database's current date, which the fixed clock does not
    // change, so it is brought to the same 15 April here.
    exec(QStringLiteral("UPDATE VENDAS SET VEN_DATA = '2026-04-15' WHERE VEN_CODIGO = 132"));
    item(508, 132, 10, 2, 40);
    abrir(132);
    ui::ModalAnswers respostas;
    MensagensVenda mensagens(respostas);
    QDate vencimento;
    // Looks at the first instalment as the window proposes it and only then finalises, so the date
    // checked is the program's and not one set by the test.
    respostas.add(QStringLiteral("Lançamento de pagamento a prazo"), [&](QDialog &d) {
        auto &f = static_cast<TFrmCaixaParcelas &>(d);
        f.TBParcelas.First();
        vencimento = f.TBParcelas.FieldByName(QStringLiteral("PAR_VENCIMENTO")).AsDate();
        f.Finalizar();
        return d.result();
    });
    respostas.add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
    ASSERT_TRUE(salvar([&] {
        campo("VEN_PAGO").setAsInteger(0);
        campo("VEN_PARCELADO").setAsCurrency(rtl::Currency(80.0));
    }));
    // 15 days from 15 April is the 30th, the last day of a month that has no 31st. The same date
    // has to reach the cash book.
    EXPECT_EQ(vencimento, QDate(2026, 4, 30));
    EXPECT_EQ(value("SELECT CAI_VENCIMENTO FROM CAIXA WHERE CAI_ID = 'VEN132'"),
              QStringLiteral("2026-04-30"));
    // The plan's document names the origin both by its cash-book key and by the sale's number.
    EXPECT_TRUE(impressoes.contains(QStringLiteral("ImprimirParcelamento(false,,VEN132,132,1)")))
        << impressoes.join(' ').toStdString();
}

TEST_F(Vendas, PaymentsGoToTheCashBookAsPixCashAndCardWithTheCardsTerms)
{
    config(QStringLiteral("CFG_CARTAOAPRAZO = 0"));
    // With 30 days and no fees, the card's amount should arrive whole and its due date be 2 March
    // plus 30 days, which is 1 April.
    exec(QStringLiteral(
        "UPDATE CARTAO SET CAR_PLANO = 'CARTOES', CAR_DIAS = 30, CAR_APRAZO = 1, CAR_DESCONTO = 0, "
        "CAR_DESCONTO2 = 0 WHERE CAR_CODIGO = 1"));
    // Without an amount on instalments the customer's terms are not read.
    QStringList lidos;
    // The observer is global and holds a reference to a local list, so the guard takes it down if
    // the call below throws. On the normal path it is removed by hand at once, so that later
    // statements are not recorded.
    vxdb::SetStatementObserver([&lidos](const QString &sql, qint64) { lidos << sql; });
    auto semObservador = qScopeGuard([] { vxdb::SetStatementObserver({}); });
    LancarPagamentos(QStringLiteral("VEN900"), QStringLiteral("VENDA Nº 000900"), QDate(2026, 3, 2),
                     QStringLiteral("VENDA"), 2, 1, 0, rtl::Currency(50.0), rtl::Currency(), rtl::Currency(),
                     rtl::Currency(30.0), rtl::Currency(), rtl::Currency(), rtl::Currency(20.0),
                     QStringLiteral("BANCO PIX"));
    semObservador.dismiss();
    vxdb::SetStatementObserver({});
    EXPECT_TRUE(lidos.filter(QStringLiteral("FROM CONTATOS")).isEmpty()) << lidos.join('\n').toStdString();
    const QStringList e =
        linhas(QStringLiteral("SELECT CAI_FORMA, CAI_PLANO, CAI_CREDITO, CAI_VENCIMENTO, CAI_HISTORICO "
                              "FROM CAIXA WHERE CAI_ID = 'VEN900' ORDER BY CAI_CODIGO"));
    ASSERT_EQ(e.size(), 3) << e.join('\n').toStdString();
    // The entries are written in the order PIX, cash, card, whatever the order of the amounts in
    // the call, and each takes its own account: the one passed for PIX, CAIXA for cash and the
    // card's own for the card.
    EXPECT_TRUE(e[0].startsWith(QStringLiteral("PIX|BANCO PIX|20.00|")));
    EXPECT_TRUE(e[1].startsWith(QStringLiteral("DINHEIRO|CAIXA|50.00|")));
    EXPECT_TRUE(e[2].startsWith(QStringLiteral("CARTAO X|CARTOES|30.00|2026-04-01|"))) << e[2].toStdString();
    EXPECT_TRUE(e[2].contains(QStringLiteral("VALOR ORIGINAL"))) << e[2].toStdString();
    EXPECT_TRUE(e[2].contains(QStringLiteral("80,00"))) << e[2].toStdString();
    // The card and cash-book datasets the function opened for its work are closed again, so a
    // caller finds nothing left open.
    EXPECT_EQ(dm->CAR.Active(), false);
    EXPECT_EQ(caixa_dataset(), nullptr);

    // Fees of 2.5 % and 0.30 on a card of 100.
    exec(QStringLiteral("UPDATE CARTAO SET CAR_DESCONTO = 2.5, CAR_DESCONTO2 = 0.30 WHERE CAR_CODIGO = 1"));
    // The percentage is taken from the full amount and the fixed fee after it: 100 - 2.50 - 0.30 =
    // 97.20. Taking the fixed fee first would give 97.21.
    LancarPagamentos(QStringLiteral("VEN901"), QStringLiteral("VENDA Nº 000901"), QDate(2026, 3, 2),
                     QStringLiteral("VENDA"), 2, 1, 0, rtl::Currency(), rtl::Currency(), rtl::Currency(),
                     rtl::Currency(100.0), rtl::Currency(), rtl::Currency(), rtl::Currency(), QString());
    EXPECT_EQ(value("SELECT CAI_CREDITO FROM CAIXA WHERE CAI_ID = 'VEN901'"), QStringLiteral("97.20"));
}

TEST_F(Vendas, ChequeAndOnAccountAmountsOpenThePlan)
{
    ui::ModalAnswers respostas;
    QStringList vistos;
    // One handler serves both windows and notes each title with its amount, so the list shows
    // which plan opened first as well as with what value.
    auto finalizar = [&](QDialog &d) {
        auto &f = static_cast<TFrmCaixaParcelas &>(d);
        vistos << f.windowTitle() + QLatin1Char('|') + rtl::CurrToStr(f.Valor);
        f.Finalizar();
        return d.result();
    };
    respostas.add(QStringLiteral("Lançamento de parcelas no cheque"), finalizar);
    respostas.add(QStringLiteral("Lançamento de pagamento a prazo"), finalizar);
    respostas.add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
    // The cash of 10 goes straight to the book, while the 40 by cheque and the 60 on account each
    // open a plan that is finalised as proposed.
    LancarPagamentos(QStringLiteral("VEN902"), QStringLiteral("VENDA Nº 000902"), QDate(2026, 3, 2),
                     QStringLiteral("VENDA"), 2, 0, 0, rtl::Currency(10.0), rtl::Currency(),
                     rtl::Currency(40.0), rtl::Currency(), rtl::Currency(), rtl::Currency(60.0),
                     rtl::Currency(), QString());
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("Lançamento de parcelas no cheque|40"),
                                   QStringLiteral("Lançamento de pagamento a prazo|60")}));
    // One cash entry and one for each of the two plans, each left at a single instalment.
    EXPECT_EQ(value("SELECT COUNT(*) FROM CAIXA WHERE CAI_ID = 'VEN902'"), QStringLiteral("3"));
}

TEST_F(Vendas, LancaCaixaOpensThePlanThatReplacesTheOriginsEntries)
{
    // Gives the origin COP7 an entry of 5 in credit beforehand, so there is something for the plan
    // to replace.
    LancarPagamentos(QStringLiteral("COP7"), QStringLiteral("COMPRA Nº 000007"), QDate(2026, 3, 2),
                     QStringLiteral("COMPRA"), 3, 0, 0, rtl::Currency(5.0), rtl::Currency(), rtl::Currency(),
                     rtl::Currency(), rtl::Currency(), rtl::Currency(), rtl::Currency(), QString());
    ui::ModalAnswers respostas;
    QString visto;
    respostas.add(QStringLiteral("TFrmCaixaParcelas"), [&](QDialog &d) {
        auto &f = static_cast<TFrmCaixaParcelas &>(d);
        // Records how the plan was set up before the handler touches it: key, value, type, account
        // and whether it adds to the existing entries. The last field is 0, which is why the
        // earlier entry is expected to go.
        visto = QStringLiteral("%1|%2|%3|%4|%5")
                    .arg(f.ID, rtl::CurrToStr(f.Valor))
                    .arg(f.Tipo)
                    .arg(f.Plano)
                    .arg(f.Acrescentar);
        f.Dividir(1, 0, 30, 0, 0, 0, QString(), QString(), false); // the user's one instalment
        f.Finalizar();
        return d.result();
    });
    respostas.add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
    // The credit is left at zero and the 120 given as debit, so the plan opens with 120 and its
    // entry lands on the debit side. The empty account is shown in the window as CAIXA.
    dm->LancaCaixa(QStringLiteral("COMPRA Nº 000007"), QStringLiteral("COP7"), QDate(2026, 3, 2),
                   rtl::Currency(), rtl::Currency(120.0), QStringLiteral("COMPRA"), QString(), QString(), 3);
    EXPECT_EQ(visto, QStringLiteral("COP7|120|2|CAIXA|0"));
    // A single row remains, so the 5 in credit was removed and not merely joined by the new entry.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CAI_CREDITO, CAI_DEBITO FROM CAIXA WHERE CAI_ID = 'COP7'")),
              QStringList{QStringLiteral("0.00|120.00")})
        << "the earlier entry of the origin is replaced";
}

TEST_F(Vendas, ClosingChecksStockTabAndCreditWithTheirMessages)
{
    config(QStringLiteral("CFG_PDV_BLOQESTOQUEZERO = 2"));
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = 1 WHERE PRO_CODIGO = 10"));
    // An item added to the quote was never checked; one checked already is not again.
    venda(140, 1);
    // The two sales are alike, 2 pieces with 1 in stock, except for the last argument. Sale 140
    // must therefore be refused and sale 141 pass on that mark alone.
    item(510, 140, 10, 2, 40, 1);
    venda(141, 1);
    item(511, 141, 10, 2, 40, 0);
    ui::ModalAnswers respostas;
    MensagensVenda mensagens(respostas);
    abrir(140);
    EXPECT_FALSE(salvar([&] { campo("VEN_PAGO").setAsInteger(0); }));
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_TRUE(mensagens.textos[0].startsWith(
        QStringLiteral("Aviso: O produto MOUSE não possui estoque suficiente para a operação!")));
    dm->VEN.Cancel();
    abrir(141);
    EXPECT_TRUE(salvar([&] { campo("VEN_PAGO").setAsInteger(0); }));
    // The stock rule is switched off, because the next sale has 20 pieces and would be stopped by
    // it before reaching the limits under test.
    config(QStringLiteral("CFG_PDV_BLOQESTOQUEZERO = 0"));

    // Tab beyond the customer's limit of 500.
    mensagens.textos.clear();
    venda(142, 1);
    item(512, 142, 10, 20, 40);
    abrir(142);
    // 20 x 40 = 800 is met exactly by 600 on the tab and 200 in cash, so the payments are level
    // and only the tab's limit of 500 can refuse the save.
    EXPECT_FALSE(salvar([&] {
        campo("VEN_PAGO").setAsInteger(0);
        campo("VEN_FIADO").setAsCurrency(rtl::Currency(600.0));
        campo("VEN_DINHEIRO").setAsCurrency(rtl::Currency(200.0));
    }));
    EXPECT_EQ(mensagens.textos,
              QStringList{QStringLiteral(
                  "Erro: O cliente não possui saldo suficiente para o fechamento em conta (fiado)!")});
    dm->VEN.Cancel();

    // Cheque and instalments beyond the credit for purchases on terms.
    mensagens.textos.clear();
    // The cheque of 50 and the instalments of 100 count together: 150 is above the 100 allowed,
    // though neither amount is by itself.
    exec(QStringLiteral("UPDATE CONTATOS SET CON_LIMITEPRAZO = 100 WHERE CON_CODIGO = 2"));
    abrir(142);
    // The paid mark is not set here, so the credit on terms is checked on a quote too and not just
    // when the sale is closed.
    EXPECT_FALSE(salvar([&] {
        campo("VEN_CHEQUE").setAsCurrency(rtl::Currency(50.0));
        campo("VEN_PARCELADO").setAsCurrency(rtl::Currency(100.0));
    }));
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_TRUE(mensagens.textos[0].contains(QStringLiteral("saldo disponível para compras a prazo")));
    // A null is read as -1, so the comparison would tell an emptied mark from the quote's 1.
    EXPECT_EQ(value("SELECT COALESCE(VEN_PAGO, -1) FROM VENDAS WHERE VEN_CODIGO = 142"), QStringLiteral("1"));
}

TEST_F(Vendas, ADiscountAboveTheLimitNeedsTheModule)
{
    config(QStringLiteral("CFG_LIMITE_DESCONTO = 10"));
    venda(143, 1);
    item(513, 143, 10, 1, 100);
    abrir(143);
    dm->DataCase.OpenDataSetSQL(QStringLiteral("VEI"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"), 0,
                                QVariantMap{{QStringLiteral("CODIGO"), 143}});
    ui::ModalAnswers respostas;
    MensagensVenda mensagens(respostas);
    // Entry 0 is the one module SetUp added. Without its permission a discount of 20 on a price of
    // 100, which is 20 %, is over the limit of 10 %.
    ModuleList[0].Allowed = false;
    dm->VEI.Edit();
    dm->VEI.FieldByName(QStringLiteral("VEI_DESCONTO")).setAsCurrency(rtl::Currency(20.0));
    EXPECT_THROW(VXDBManager()->PostDataSet(&dm->VEI), rtl::EAbort);
    EXPECT_EQ(mensagens.textos,
              QStringList{QStringLiteral(
                  "Erro: Você não tem permissão para dar desconto acima do limite de 10,00%!")});
    // Cast to two decimals so that the text compared does not depend on the column's own scale.
    EXPECT_EQ(value("SELECT CAST(VEI_DESCONTO AS NUMERIC(18,2)) FROM VENDASITENS WHERE VEI_CODIGO = 513"),
              QStringLiteral("0.00"));

    ModuleList[0].Allowed = true;
    // The refused item is still in edit with its discount, so the same post is simply made again;
    // with the permission given, the 20 % is stored.
    VXDBManager()->PostDataSet(&dm->VEI);
    EXPECT_EQ(value("SELECT CAST(VEI_DESCONTO AS NUMERIC(18,2)) FROM VENDASITENS WHERE VEI_CODIGO = 513"),
              QStringLiteral("20.00"));
}

TEST_F(Vendas, AFailureAfterTheCashBookRebuildLeavesEverythingAsBefore)
{
    // At 1 product 12 is sent to production, and the insert into that queue is where the first
    // failure is placed.
    config(QStringLiteral("CFG_VENDA_NAOPRODUZIRCAIXA = 1"));
    // Made to fail while a generator says so: a trigger dropped by another
    // connection would still fire in the module's own.
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_VENDA 'recusado'"));
    exec(QStringLiteral("CREATE GENERATOR GEN_TESTE_PRODUZIR"));
    exec(QStringLiteral("CREATE GENERATOR GEN_TESTE_VENDAS"));
    exec(QStringLiteral("SET GENERATOR GEN_TESTE_PRODUZIR TO 1"));
    // GEN_ID with a step of 0 reads the generator without moving it. Generators stand outside
    // transactions, so a value set from another connection counts at once and the trigger can be
    // switched while the module keeps its own connection.
    exec(QStringLiteral("CREATE TRIGGER T_TESTE_PRODUZIR FOR PRODUZIR BEFORE INSERT AS BEGIN "
                        "IF (GEN_ID(GEN_TESTE_PRODUZIR, 0) = 1) THEN EXCEPTION E_TESTE_VENDA; END"));
    // Fires only on an update that leaves the cash at zero, so it can strike the levelling of the
    // new sale further down and nothing else. Its generator is still at 0 for now.
    exec(QStringLiteral(
        "CREATE TRIGGER T_TESTE_VENDAS FOR VENDAS BEFORE UPDATE AS BEGIN "
        "IF (GEN_ID(GEN_TESTE_VENDAS, 0) = 1 AND NEW.VEN_DINHEIRO = 0) THEN EXCEPTION E_TESTE_VENDA; END"));
    venda(150, 1);
    item(520, 150, 12, 2, 15);
    item(521, 150, 10, 1, 40);
    abrir(150);
    const QStringList antes = retrato(150);
    ui::ModalAnswers respostas;
    MensagensVenda mensagens(respostas);
    dm->VEN.Edit();
    campo("VEN_PAGO").setAsInteger(0);
    // The items make 2 x 15 + 40 = 70. The PIX of 10 leaves 60 to be levelled in cash, a value the
    // completion works out before it fails.
    campo("VEN_PIX").setAsCurrency(rtl::Currency(10.0));
    EXPECT_THROW(VXDBManager()->PostDataSet(&dm->VEN), std::exception);
    // The cash book had been rebuilt by the time the production queue refused its row, so equality
    // here means the whole save is one unit and not only its last step was undone.
    EXPECT_EQ(retrato(150), antes);
    EXPECT_EQ(dm->VEN.State(), vxdb::DataSetState::Edit);
    EXPECT_EQ(campo("VEN_PIX").AsCurrency(), rtl::Currency(10.0));
    EXPECT_TRUE(impressoes.isEmpty());
    EXPECT_FALSE(dm->Concluindo);

    // Put right, the same save goes through with the kept values of the first try.
    exec(QStringLiteral("SET GENERATOR GEN_TESTE_PRODUZIR TO 0"));
    // Posted without typing anything again: the record is still in edit. The cash comes to 70 - 10
    // = 60, which shows that the failed try left nothing behind that would be counted twice.
    VXDBManager()->PostDataSet(&dm->VEN);
    EXPECT_EQ(value("SELECT VEN_DINHEIRO FROM VENDAS WHERE VEN_CODIGO = 150"), QStringLiteral("60.00"));
    EXPECT_EQ(contar(QStringLiteral("PRODUZIR"), 150), 1);
    EXPECT_EQ(caixa(150).size(), 2);
    // The failed try printed nothing and the good one printed once, so the document follows the
    // success and not the attempt.
    EXPECT_EQ(impressoes.filter(QStringLiteral("ImprimirVenda(")).size(), 1);

    // A new sale whose completion fails stays in insert and leaves no row:
    // its levelling post (cash -7 + 7 = 0) is refused.
    exec(QStringLiteral("SET GENERATOR GEN_TESTE_VENDAS TO 1"));
    const int linhasVen = dm->VEN.RecordCount();
    // No items are added, so the total is zero and the cash of -7 has to be levelled to 0. The
    // head is inserted first and then updated with that 0, and it is this update that the trigger
    // refuses.
    dm->VEN.Append();
    campo("VEN_DATA").setAsDate(QDate(2026, 3, 2));
    campo("CON_CODIGO").setAsInteger(2);
    campo("FUN_CODIGO").setAsInteger(1);
    campo("VEN_PAGO").setAsInteger(0);
    campo("VEN_ENTREGA").setAsInteger(0);
    campo("VEN_DINHEIRO").setAsCurrency(rtl::Currency(-7.0));
    const QString vendasAntes = value("SELECT COUNT(*) FROM VENDAS");
    EXPECT_THROW(VXDBManager()->PostDataSet(&dm->VEN), std::exception);
    // Back in insert and not in edit, since the row no longer exists in the database; an edit
    // would try to update a sale that is not there.
    EXPECT_EQ(dm->VEN.State(), vxdb::DataSetState::Insert);
    // The pending record must not be counted as a row of the dataset after the failure, just as it
    // was not before.
    EXPECT_EQ(dm->VEN.RecordCount(), linhasVen);
    EXPECT_EQ(campo("VEN_DINHEIRO").AsCurrency(), rtl::Currency(-7.0));
    EXPECT_EQ(value("SELECT COUNT(*) FROM VENDAS"), vendasAntes);
    dm->VEN.Cancel();
}

TEST_F(Vendas, SettledInstalmentsAreRebuiltOnlyWhenTheUserAgrees)
{
    venda(160, 1);
    item(530, 160, 10, 2, 40);
    abrir(160);
    ui::ModalAnswers respostas;
    MensagensVenda mensagens(respostas);
    ASSERT_TRUE(salvar([&] { campo("VEN_PAGO").setAsInteger(0); }));
    // A payment date three days after the due date marks the entry as settled.
    exec(QStringLiteral("UPDATE CAIXA SET CAI_PAGAMENTO = CAI_VENCIMENTO + 3 WHERE CAI_ID = 'VEN160'"));
    const QStringList antes = retrato(160);

    mensagens.resposta = 0;
    // 30 in cash and 50 by PIX still make the total of 80, so the payments are level and the
    // refusal comes from the declined question alone.
    EXPECT_FALSE(salvar([&] {
        campo("VEN_DINHEIRO").setAsCurrency(rtl::Currency(30.0));
        campo("VEN_PIX").setAsCurrency(rtl::Currency(50.0));
    }));
    EXPECT_EQ(mensagens.textos, QStringList{QStringLiteral(
                                    "Aviso: Esta venda possui parcelas já pagas no financeiro, que serão "
                                    "excluídas e lançadas novamente. Deseja continuar?")});
    EXPECT_EQ(retrato(160), antes);
    EXPECT_EQ(dm->VEN.State(), vxdb::DataSetState::Edit);

    // The same pending change is posted again, now with a yes. The settled cash entry gives way to
    // two new ones, PIX and cash.
    mensagens.resposta = 1;
    VXDBManager()->PostDataSet(&dm->VEN);
    EXPECT_EQ(caixa(160).size(), 2);

    // Paid on its own due date is settled all the same: asked, kept on a no.
    exec(QStringLiteral("UPDATE CAIXA SET CAI_PAGAMENTO = CAI_VENCIMENTO WHERE CAI_ID = 'VEN160'"));
    const QStringList pagasNoDia = retrato(160);
    mensagens.textos.clear();
    mensagens.resposta = 0;
    EXPECT_FALSE(salvar([&] { campo("VEN_PIX").setAsCurrency(rtl::Currency(60.0)); }));
    EXPECT_EQ(mensagens.textos.size(), 1);
    // The whole picture of the sale is compared again, so the settled entries keep their payment
    // dates as well as their amounts.
    EXPECT_EQ(retrato(160), pagasNoDia);
    dm->VEN.Cancel();
}

TEST_F(Vendas, TheSalespersonOfTheSaleGoesToItsItems)
{
    exec(QStringLiteral("INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_ATIVO) VALUES (2, 'ANA', 0)"));
    venda(170, 0);
    item(540, 170, 10, 1, 40);
    abrir(170);
    ui::ModalAnswers respostas;
    MensagensVenda mensagens(respostas);
    // The item was inserted with salesperson 1. Changing the head alone to 2 must rewrite the
    // item's column in the same save, without the items being opened.
    ASSERT_TRUE(salvar([&] { campo("FUN_CODIGO").setAsInteger(2); }));
    EXPECT_EQ(value("SELECT FUN_CODIGO FROM VENDASITENS WHERE VEI_CODIGO = 540"), QStringLiteral("2"));
}

TEST_F(Vendas, ItemUnitsAndMeasures)
{
    config(QStringLiteral("CFG_3CASAS = 0"));
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_CALCULO = 2 WHERE PRO_CODIGO = 13"));
    venda(180, 1);
    // Quantity 6 at a price of 10. With the measures set below, one piece is 1.5 x 2 = 3, so the 6
    // amount to 2 pieces.
    item(550, 180, 13, 6, 10);
    item(551, 180, 10, 2, 40);
    exec(QStringLiteral(
        "UPDATE VENDASITENS SET VEI_MED1 = 1.5, VEI_MED2 = 2, VEI_SUBQTDE = 0, VEI_DESCONTO = 1 "
        "WHERE VEI_CODIGO = 550"));
    abrir(180);
    dm->DataCase.OpenDataSetSQL(QStringLiteral("VEI"),
                                QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO ORDER BY VEI_CODIGO"), 0,
                                QVariantMap{{QStringLiteral("CODIGO"), 180}});
    vxdb::DataSet &vei = dm->VEI;
    // Reads from the row the dataset stands on, so its result changes with First and Next.
    const auto f = [&vei](const char *n) { return vei.FieldByName(QLatin1String(n)).AsString(); };
    vei.First();
    EXPECT_EQ(f("CUNIDADECALC"), QStringLiteral("1,500x2,000 M = 2 UN."));
    // A discount of 1 leaves 9 per unit, and 6 x 9 = 54. Shared by the 2 pieces that is 27 each,
    // and the discount of 6 in all comes to 3 per piece.
    EXPECT_EQ(vei.FieldByName("CTOTALITEM").AsCurrency(), rtl::Currency(54.0));
    EXPECT_EQ(vei.FieldByName("CVALUNIDCALC").AsCurrency(), rtl::Currency(27.0));
    EXPECT_EQ(vei.FieldByName("CDESUNIDCALC").AsCurrency(), rtl::Currency(3.0));
    vei.Next();
    // The second item has no measures, so its text is just the quantity and the unit, and its
    // price stays at 40.
    EXPECT_EQ(f("CUNIDADECALC"), QStringLiteral("2 UN"));
    EXPECT_EQ(vei.FieldByName("CUNITARIO").AsCurrency(), rtl::Currency(40.0));
    EXPECT_EQ(dm->MedStr(1.5), QStringLiteral("1,500"));
    // At 0 the measure is written with three decimals, at 1 without the closing zeros. The new
    // value takes effect at once because config closes the settings.
    config(QStringLiteral("CFG_3CASAS = 1"));
    EXPECT_EQ(dm->MedStr(1.5), QStringLiteral("1,5"));
}

} // namespace
