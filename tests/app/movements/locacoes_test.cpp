// The rules of a rental on the store database with the cash book: the
// completion, the returns of the pending-returns grid, the renewals through
// the renewal dialog (a fake registered under its name) and the renting of
// reservations, each all or nothing.
#include "appfixture.h"

#include "entrypoints.h"
#include "locacoes.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_form_cad.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_log.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <QTest>
#include <ostream>

// Lists of texts compared as one readable text.
#define EXPECT_LINHAS(a, b)                                                                                  \
    EXPECT_EQ(QStringList(a).join(QStringLiteral(" / ")).toStdString(),                                      \
              QStringList(b).join(QStringLiteral(" / ")).toStdString())

namespace {

// One list drives both the registration in SetUp and the removal in TearDown, so a name added here
// is recorded and cleaned up without further changes.
const char *const kImpressoesLoca[] = {"ImprimirLoca", "ImprimirLocaFiado", "ImprimirLocaTicket",
                                       "ImprimirParcelamento"};

// Cases set `renovacao`, `renovar` and `digitar` to choose what the fake dialogs answer, and read
// back what happened from `impressoes`, `titulos` and `textos`. Those three lists grow through the
// whole case, so a case with several steps clears them before the step it wants to check.
class Locacoes : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A fatal assertion in the base SetUp just returns from that function, so it has to be
        // asked for here before the store database is used.
        if (HasFatalFailure())
            return;
        // `posicionar` finds QLOCDEV through DMQuery, so the query module has to be attached
        // before a case runs.
        attachQueryModule();
        ASSERT_TRUE(pasta.isValid());
        vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
        vxcaixa::ExigirFinalizar = false;
        vxcaixa::ExigirValorIgual = false;
        // With CFG_FORMASVENDABLOQ at 1, payments that differ from the rental's total stop the
        // save; the second half of the first case depends on it.
        config(QStringLiteral("CFG_PDV_BLOQESTOQUEZERO = 0, CFG_FORMASVENDABLOQ = 1"));
        // The clerk may open the cases' windows (the rental's record window too).
        liberarModulos({QStringLiteral("LOCEQU"), QStringLiteral("LOCDEV"), QStringLiteral("LOCRES")});
        // Price tables: 2 adjusts table 2 (+10 %, -5 %, x2), 3 is table 1 as it is.
        exec(QStringLiteral(
            "INSERT INTO LOCAPRECO (LOP_CODIGO, LOP_NOME, LOP_DIAS, LOP_TABELA, LOP_ACRESCIMO, "
            "LOP_DESCONTO, LOP_MULTI) VALUES (2, 'AJUSTADA', 7, 2, 10, 5, 2)"));
        exec(QStringLiteral(
            "INSERT INTO LOCAPRECO (LOP_CODIGO, LOP_NOME, LOP_DIAS, LOP_TABELA, LOP_ACRESCIMO, "
            "LOP_DESCONTO, LOP_MULTI) VALUES (3, 'MENSAL', 30, 1, 0, 0, 1)"));
        // This is the base price of table 2. A renewal on it gives (100 + 10 - 5) x 2 = 210, the
        // value the renewal cases expect.
        exec(QStringLiteral("UPDATE PRODUTOS SET PRO_VALOR2 = 100 WHERE PRO_CODIGO = 10"));
        // A generator is advanced before its value is taken, so the first rental created by the
        // code under test is 130 and, with the next line, the first item is 9001. The cases
        // compare with these numbers literally, and the numbers they insert by hand must stay
        // clear of them.
        exec(QStringLiteral("SET GENERATOR GEN_LOCACAO_ID TO 129"));
        exec(QStringLiteral("SET GENERATOR GEN_LOCACAOITENS_ID TO 9000"));
        // The returns write to this log, and the partial return case reads its rows back,
        // including the user TESTE set just below.
        LogSettings = TLogSettings{true,
                                   QStringLiteral("LOG"),
                                   QStringLiteral("GEN_LOG_ID"),
                                   QStringLiteral("LOG_CODIGO"),
                                   QStringLiteral("LOG_DATA"),
                                   QStringLiteral("LOG_HORA"),
                                   QStringLiteral("LOG_USER"),
                                   QStringLiteral("LOG_OPER"),
                                   QStringLiteral("LOG_DETA")};
        dm->DataCase.UserConected = QStringLiteral("TESTE");
        // Each fake print records its name and arguments as one text, for example
        // ImprimirLoca(123). The closure keeps `this`, so it must not stay registered after the
        // fixture is gone.
        for (const char *nome : kImpressoesLoca)
            entrypoints::RegisterPrint(QLatin1String(nome), [this, nome](const QVariantList &args) {
                QStringList a;
                for (const QVariant &v : args)
                    a << v.toString();
                impressoes << QLatin1String(nome) + QLatin1Char('(') + a.join(QLatin1Char(',')) +
                                  QLatin1Char(')');
            });
        // The dialog is replaced by an exchange of values: the title comes in through the map and
        // the answers go out through the same map. ModalResult 1 accepts the renewal and 2 cancels
        // it. `renovacao` is read when the dialog is called, so a case may change it at any moment
        // before that.
        entrypoints::RegisterCall(QStringLiteral("TFrmAuxRenova"), [this](QVariantMap &v) {
            titulos << v.value(QStringLiteral("Titulo")).toString();
            v[QStringLiteral("ModalResult")] = renovar ? 1 : 2;
            v[QStringLiteral("Devolucao")] = renovacao.devolucao;
            v[QStringLiteral("Prazo")] = renovacao.prazo;
            v[QStringLiteral("Tabela")] = renovacao.tabela;
            v[QStringLiteral("Tipo")] = renovacao.tipo;
        });
        // Needed by the cases that reach a menu action by its name through RunCommand, such as
        // Renovaritem1Click.
        TDM::RegistrarComandosLocacao();
    }
    // Undoes the process-wide settings made by SetUp and `responder`. The fake prints, the fake
    // dialog and the error handler all hold this fixture's address, so they go before it is
    // destroyed, and the base TearDown runs last because it takes down what SetUp built first.
    void TearDown() override
    {
        for (const char *nome : kImpressoesLoca)
            entrypoints::Unregister(QLatin1String(nome));
        entrypoints::Unregister(QStringLiteral("TFrmAuxRenova"));
        ClearModules();
        LogSettings = TLogSettings{};
        caixa_closedataset();
        vxinifile::setProgramPath(QString());
        vxtrataerros::setErrorDialog(nullptr);
        StoreTest::TearDown();
    }

    // Takes the SET list of an UPDATE as raw SQL. The update goes around the CFG dataset, which is
    // therefore closed so that rows it already holds are not used in place of the new values.
    void config(const QString &valores)
    {
        exec(QStringLiteral("UPDATE CONFIGURA SET ") + valores);
        dm->CFG.Close();
    }
    // A rental as an earlier save left it (customer 2, all amounts 0 unless given).
    void locacao(int numero, int pago)
    {
        // LOC_VALOR is left out here and gets its amount when `item` recomputes the totals. `pago`
        // matters to the cash book: the first case moves LOC_PAGO from 1 to 0, and that save
        // enters the rental in cash.
        exec(QStringLiteral(
                 "INSERT INTO LOCACAO (LOC_CODIGO, LOC_DATA, LOC_DATAINICIAL, LOC_PRAZO, CON_CODIGO, "
                 "FUN_CODIGO, LOC_PAGO, LOC_DESCONTO, LOC_ACRESCIMO, LOC_TAXAENT, LOC_DINHEIRO, "
                 "LOC_CHEQUE, LOC_CARTAO, LOC_CARTAODEB, LOC_TICKET, LOC_FIADO, LOC_PARCELADO) VALUES (%1, "
                 "DATE '2026-03-01', DATE '2026-03-01', DATE '2026-03-08', 2, 1, %2, 0, 0, 0, 0, 0, 0, "
                 "0, 0, 0, 0)")
                 .arg(numero)
                 .arg(pago));
    }
    // `devolvido` goes into the statement as SQL text, so it must be NULL for an item still rented
    // or a complete literal such as DATE '2026-03-05'. Every item is of product 10, the MOUSE
    // named in the expected messages.
    void item(int codigo, int numero, double qtde, double valor,
              const QString &devolvido = QStringLiteral("NULL"))
    {
        exec(QStringLiteral(
                 "INSERT INTO LOCACAOITENS (LOI_CODIGO, LOC_CODIGO, PRO_CODIGO, LOI_QTDE, LOI_VALOR, "
                 "LOI_VALORVENDA, LOI_DATA, LOI_PRAZO, LOI_DEVOLVIDO, LOI_ESTOQUE, LOI_TIPO) VALUES "
                 "(%1, %2, 10, %3, %4, 40, DATE '2026-03-01', DATE '2026-03-08', %5, 0, 1)")
                 .arg(codigo)
                 .arg(numero)
                 .arg(qtde)
                 .arg(valor)
                 .arg(devolvido));
        // A plain insert does not go through the application's save, so the rental's totals are
        // brought level here after each item. The rental must therefore exist before its items.
        exec(QStringLiteral("EXECUTE PROCEDURE SP_SETTOTALLOCA(%1)").arg(numero));
    }
    // The pending-returns list reread with the item as its current row.
    void posicionar(int item)
    {
        // The rows were changed outside this query, so it is closed and opened again before the
        // search. The menu actions work on the current row, which makes this call part of
        // preparing each of them.
        vxdb::Query *q = DMQuery->QueryByName(QStringLiteral("QLOCDEV"));
        q->Close();
        q->Open();
        ASSERT_TRUE(q->Locate(QStringLiteral("CODITEM"), item)) << item;
    }
    QStringList linhas(const QString &sql)
    {
        // A connection of its own shows what was really committed, since Firebird does not let one
        // transaction see another's pending work. Columns are joined with a bar and a null comes
        // out as empty text, as in 2026-03-17||2.
        fbtest::Database db(path);
        QStringList out;
        for (const QStringList &r : db.rows(sql))
            out << r.join(QLatin1Char('|'));
        return out;
    }
    // What the database holds of the rentals, their reservations, stock ledger and cash book.
    QStringList retrato()
    {
        // Taken before and after an operation, two equal snapshots show that it left nothing
        // behind. Ordering by the first column keeps the rows comparable as text. The log and the
        // generators are not part of it, and a generator keeps its advance even when the
        // transaction is rolled back.
        return linhas(QStringLiteral("SELECT * FROM LOCACAO ORDER BY 1")) +
               linhas(QStringLiteral("SELECT * FROM LOCACAOITENS ORDER BY 1")) +
               linhas(QStringLiteral("SELECT * FROM RESERVASLOC ORDER BY 1")) +
               linhas(QStringLiteral("SELECT * FROM ESTOQUECONTA ORDER BY 1")) +
               linhas(QStringLiteral("SELECT CAI_CODIGO, CAI_ID, CAI_CREDITO FROM CAIXA ORDER BY 1"));
    }
    // Messages and questions (answered yes) by title; input boxes get `digitar`.
    void responder(ui::ModalAnswers &r)
    {
        // Each message is kept as title and text in the order shown, so a case can check the
        // question and the outcome together. Returning mrOk is what confirms the questions.
        for (const QString &titulo :
             {QStringLiteral("Aviso"), QStringLiteral("Erro"), QStringLiteral("Concluído"),
              QStringLiteral("Devolução"), QStringLiteral("Confirmar Renovação"),
              QStringLiteral("Confirmar Locação")})
            r.add(titulo, [this](QDialog &d) {
                auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
                textos << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
                return ui::mrOk;
            });
        r.add(QStringLiteral("TFormValue"), [this](QDialog &d) {
            // The value is typed as a user would, so the box's own handling of the keys takes part
            // in the test. Typing goes to the focus proxy when the input is a composite widget,
            // and selecting the present text first makes the typed value replace it instead of
            // being added to it.
            auto &f = dynamic_cast<TFormValue &>(d);
            QWidget *w = f.Input->focusProxy() ? f.Input->focusProxy() : f.Input;
            w->setFocus();
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->selectAll();
            QTest::keyClicks(w, digitar);
            QTest::keyClick(w, Qt::Key_Return);
            // Return has already been handled by the box, so its own result is passed on instead
            // of a fixed answer.
            return f.result();
        });
        r.add(QStringLiteral("TFrmGrid"), ui::mrCancel);
        // Errors join the same list as the other messages, which lets a case check that an error
        // came after a question. The handler is global and is removed in TearDown.
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            textos << title + QStringLiteral(": ") + message;
        });
    }

    // The default answers return the item on 10 March and renew it until 17 March on table 2. With
    // `tipo` 0 the renewal opens a new contract; with 1 it adds the renewed item to the same one.
    struct Renovacao
    {
        QDate devolucao{2026, 3, 10};
        QDate prazo{2026, 3, 17};
        int tabela = 2;
        int tipo = 0;
    } renovacao;
    bool renovar = true;
    // Read when the input box opens and not when `responder` is called, so one case can type 6 and
    // later 2 with the same answers in place.
    QString digitar;
    QTemporaryDir pasta;
    QStringList impressoes;
    QStringList titulos;
    QStringList textos;
};

TEST(PrecoRenovacao, TableAdjustmentsThenTheMultiplier)
{
    const struct
    {
        // Both percentages are taken from the base: 100 + 10 - 5 = 105, and twice that is 210,
        // while applying one after the other would give 209. A multiplier of 0 counts as 1. In the
        // last row 33.33 less 10 % is 29.997, and three times that is 89.991, so nothing may be
        // rounded to cents on the way.
        double base, acrescimo, desconto, multi, esperado;
    } casos[] = {{100, 10, 5, 2, 210}, {100, 10, 5, 0, 105}, {100, 0, 0, 1, 100}, {33.33, 0, 10, 3, 89.991}};
    for (const auto &c : casos)
        EXPECT_EQ(PrecoRenovacao(rtl::Currency(c.base), c.acrescimo, c.desconto, c.multi),
                  rtl::Currency(c.esperado))
            << c.base << " " << c.multi;
}

TEST(PrecoRenovacao, TheObservationCarriesTheChainOfEarlierContracts)
{
    EXPECT_EQ(ObservacaoRenovacao(QString(), 123), QStringLiteral("Renovação da locação nº 000123"));
    EXPECT_EQ(ObservacaoRenovacao(QStringLiteral("Renovação da locação nº 000123"), 130),
              QStringLiteral("Renovação da locação nº 000123, 000130"));
    // The earlier chain is found whatever its letter case, even after other text and with a space
    // at the end. The new observation keeps just the chain: the delivery note is dropped and the
    // opening words are written anew.
    EXPECT_EQ(
        ObservacaoRenovacao(QStringLiteral("ENTREGAR NA OBRA\nrenovação da locação nº 000123, 000130 "), 131),
        QStringLiteral("Renovação da locação nº 000123, 000130, 000131"));
}

TEST_F(Locacoes, SavingAClosedRentalLevelsItInCashAgainstItsTotalAndPrintsAfterTheCommit)
{
    locacao(123, 1);
    // With the two units at 20 added next, the total is 40 + 10 - 5 = 45, which is the amount
    // expected both in CTOTAL and in the cash book.
    exec(QStringLiteral("UPDATE LOCACAO SET LOC_TAXAENT = 10, LOC_DESCONTO = 5 WHERE LOC_CODIGO = 123"));
    item(1231, 123, 2, 20);
    dm->DataCase.OpenDataSetSQL(QStringLiteral("LOC"), QStringLiteral("WHERE LOC_CODIGO = 123"), 0);
    EXPECT_EQ(dm->LOC.FieldByName(QStringLiteral("CTOTAL")).AsCurrency(), rtl::Currency(45.0));
    ui::ModalAnswers respostas;
    responder(respostas);
    dm->LOC.Edit();
    dm->LOC.FieldByName(QStringLiteral("LOC_PAGO")).setAsInteger(0);
    VXDBManager()->PostDataSet(&dm->LOC);
    EXPECT_TRUE(textos.isEmpty()) << textos.join('\n').toStdString();
    // The cash entry is found by LOC followed by the rental's number and carries the rental's own
    // date, not today's. All payment amounts were still zero, yet the full 45.00 is entered and no
    // message appears.
    EXPECT_LINHAS(
        linhas(QStringLiteral("SELECT CAI_ID, CAI_HISTORICO, CAI_CATEGORIA, CAI_DATA, CAI_CREDITO FROM "
                              "CAIXA WHERE CAI_ID = 'LOC123'")),
        QStringList{QStringLiteral("LOC123|LOCAÇÃO Nº 000123|LOCAÇÃO|2026-03-01|45.00")});
    EXPECT_LINHAS(impressoes, QStringList{QStringLiteral("ImprimirLoca(123)")});

    // Payments that do not match with blocking on: refused, the save undone.
    const QStringList antes = retrato();
    impressoes.clear();
    dm->LOC.Edit();
    // 60 in cash against a total of 45 overpays the rental. The post must end in EAbort after a
    // single warning, with the earlier cash entry unchanged and no print requested.
    dm->LOC.FieldByName(QStringLiteral("LOC_DINHEIRO")).setAsFloat(60);
    EXPECT_THROW(VXDBManager()->PostDataSet(&dm->LOC), rtl::EAbort);
    ASSERT_EQ(textos.size(), 1);
    EXPECT_TRUE(textos[0].startsWith(QStringLiteral(
        "Aviso: O valor total das formas de pagamento não é igual ao total da locação, corrija "
        "para salvar!\rO valor total pago é maior que o da locação em ")));
    EXPECT_LINHAS(retrato(), antes);
    EXPECT_TRUE(impressoes.isEmpty());
    dm->LOC.Cancel();
}

TEST_F(Locacoes, RenewingAnItemOpensANewContractThatChainsTheEarlierNumbersAndPrintsNothing)
{
    locacao(123, 1);
    item(1231, 123, 1, 40);
    ui::ModalAnswers respostas;
    responder(respostas);
    posicionar(1231);
    entrypoints::RunCommand(QStringLiteral("Renovaritem1Click"), QString(), nullptr);
    EXPECT_LINHAS(titulos, QStringList{QStringLiteral("Renovação: MOUSE")});
    EXPECT_LINHAS(textos, QStringList{QStringLiteral(
                              "Confirmar Renovação: Deseja confirmar a renovação do item MOUSE?")});
    EXPECT_EQ(value("SELECT LOI_DEVOLVIDO FROM LOCACAOITENS WHERE LOI_CODIGO = 1231"),
              QStringLiteral("2026-03-10"));
    // The new contract starts on the day the old item came back. Its value is the 210 of table 2,
    // all of it in cash, and its 7 renewal days are that table's LOP_DIAS.
    EXPECT_LINHAS(
        linhas(QStringLiteral("SELECT LOC_OBS, LOC_DATA, LOC_PRAZO, LOP_CODIGO, LOC_DIASRENOVA, LOC_VALOR, "
                              "LOC_VALORVENDA, LOC_DINHEIRO FROM LOCACAO WHERE LOC_CODIGO = 130")),
        QStringList{
            QStringLiteral("Renovação da locação nº 000123|2026-03-10|2026-03-17|2|7|210.00|40.00|210.00")});
    const QStringList novos =
        linhas(QStringLiteral("SELECT LOI_CODIGO, PRO_CODIGO, LOI_QTDE, LOI_VALOR, "
                              "LOI_VALORVENDA, LOI_DATA, LOI_PRAZO, LOI_DEVOLVIDO, LOP_CODIGO "
                              "FROM LOCACAOITENS WHERE LOC_CODIGO = 130"));
    ASSERT_EQ(novos.size(), 1);
    // The item's own code is left out of the comparison. The empty column before the final 2 is
    // LOI_DEVOLVIDO: the renewed item is still rented.
    EXPECT_TRUE(novos[0].endsWith(QStringLiteral("|10|1.000|210.000|40.000|2026-03-10|2026-03-17||2")))
        << novos[0].toStdString();

    // The new contract's item renewed on the same table: the chain grows.
    textos.clear();
    // The new item's code is the first column of the row just read. Renewing it gives contract
    // 131, whose observation must name both earlier contracts.
    posicionar(novos[0].section(QLatin1Char('|'), 0, 0).toInt());
    entrypoints::RunCommand(QStringLiteral("Renovaritem1Click"), QString(), nullptr);
    EXPECT_EQ(value("SELECT LOC_OBS FROM LOCACAO WHERE LOC_CODIGO = 131"),
              QStringLiteral("Renovação da locação nº 000123, 000130"));
    EXPECT_TRUE(impressoes.isEmpty()) << impressoes.join(' ').toStdString();
    // The flag has to be down again after a successful renewal; the forced failure case checks the
    // same after an exception.
    EXPECT_FALSE(dm->Renovando);
}

TEST_F(Locacoes, RenewingAWholeRentalKeepsItsPaymentsAndPrintsNothingEvenWithATab)
{
    locacao(140, 0);
    item(1401, 140, 1, 40);
    // This item came back before the renewal, so it must keep its own return date and get no copy
    // in the new contract.
    item(1402, 140, 1, 40, QStringLiteral("DATE '2026-03-05'"));
    exec(QStringLiteral("UPDATE LOCACAO SET LOC_FIADO = 40, LOC_DINHEIRO = 0 WHERE LOC_CODIGO = 140"));
    // Table 3 has 30 days and no adjustment, so the renewed item stays at 40 and still matches the
    // 40 on the tab that the new contract takes over.
    renovacao.tabela = 3;
    ui::ModalAnswers respostas;
    responder(respostas);
    posicionar(1401);
    entrypoints::RunCommand(QStringLiteral("Renovarlocao1Click"), QString(), nullptr);
    EXPECT_LINHAS(titulos, QStringList{QString()});
    EXPECT_LINHAS(textos, QStringList{QStringLiteral(
                              "Confirmar Renovação: Deseja confirmar a renovação da locação número 140?")});
    EXPECT_LINHAS(linhas(QStringLiteral(
                      "SELECT LOC_OBS, LOC_PAGO, LOC_FIADO, LOC_DINHEIRO, LOC_VALOR, LOC_DIASRENOVA FROM "
                      "LOCACAO WHERE LOC_CODIGO = 130")),
                  QStringList{QStringLiteral("Renovação da locação nº 000140|0|40.00|0.00|40.00|30")});
    EXPECT_LINHAS(linhas(QStringLiteral(
                      "SELECT LOC_CODIGO, LOI_VALOR, LOI_DEVOLVIDO FROM LOCACAOITENS ORDER BY LOI_CODIGO")),
                  (QStringList{QStringLiteral("140|40.000|2026-03-10"),
                               QStringLiteral("140|40.000|2026-03-05"), QStringLiteral("130|40.000|")}))
        << "only the items still rented are renewed";
    EXPECT_TRUE(impressoes.isEmpty()) << impressoes.join(' ').toStdString();
}

TEST_F(Locacoes, AFailureForcedInARenewalLeavesEverythingAsBefore)
{
    // Made to fail while a generator says so: a trigger dropped by another
    // connection would still fire in the module's own.
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_LOCA 'recusado'"));
    exec(QStringLiteral("CREATE GENERATOR GEN_TESTE_LOCA"));
    exec(QStringLiteral("SET GENERATOR GEN_TESTE_LOCA TO 1"));
    // GEN_ID with a step of 0 reads the generator without moving it, and generators stand outside
    // transactions, so a new value set from another connection takes effect at once. The trigger
    // stops just the updates that change LOC_VALOR; a null on either side makes the comparison
    // unknown and lets the update through.
    exec(QStringLiteral("CREATE TRIGGER T_TESTE_LOCA FOR LOCACAO BEFORE UPDATE AS BEGIN "
                        "IF (GEN_ID(GEN_TESTE_LOCA, 0) = 1 AND NEW.LOC_VALOR <> OLD.LOC_VALOR) THEN "
                        "EXCEPTION E_TESTE_LOCA; END"));
    locacao(150, 1);
    item(1501, 150, 1, 40);
    renovacao.tipo = 1; // same contract: the last post recomputes its value
    const QStringList antes = retrato();
    ui::ModalAnswers respostas;
    responder(respostas);
    posicionar(1501);
    // By the time the rental's value is recomputed, the return and the new item have already been
    // written, so this failure proves that they are undone with it.
    EXPECT_ANY_THROW(dm->Renovaritem1Click(nullptr));
    EXPECT_LINHAS(retrato(), antes);
    EXPECT_FALSE(dm->Renovando);
    EXPECT_FALSE(dm->Concluindo);

    exec(QStringLiteral("SET GENERATOR GEN_TESTE_LOCA TO 0"));
    posicionar(1501);
    dm->Renovaritem1Click(nullptr);
    EXPECT_LINHAS(linhas(QStringLiteral(
                      "SELECT LOC_CODIGO, LOI_VALOR, LOI_DEVOLVIDO FROM LOCACAOITENS ORDER BY LOI_CODIGO")),
                  (QStringList{QStringLiteral("150|40.000|2026-03-10"), QStringLiteral("150|210.000|")}));
    // The contract now holds the returned item at 40 and the renewed one at 210, and both count in
    // its value.
    EXPECT_EQ(value("SELECT LOC_VALOR FROM LOCACAO WHERE LOC_CODIGO = 150"), QStringLiteral("250.00"));
}

TEST_F(Locacoes, AReturnOfTwoOfFiveUnitsLeavesAReturnedItemOfTwoAndARentedOneOfThree)
{
    locacao(160, 0);
    item(1601, 160, 5, 10);
    const QStringList antes = retrato();
    ui::ModalAnswers respostas;
    responder(respostas);
    posicionar(1601);
    // One more than the rented five is refused after the question was answered, before anything is
    // written.
    digitar = QStringLiteral("6");
    dm->RegistrarDevoluoParcial1Click(nullptr);
    EXPECT_LINHAS(textos,
                  (QStringList{QStringLiteral("Devolução: Deseja registrar a devolução deste produto?"),
                               QStringLiteral("Erro: A quantidade deve ser menor igual ao valor locado!")}));
    EXPECT_LINHAS(retrato(), antes);

    textos.clear();
    digitar = QStringLiteral("2");
    dm->RegistrarDevoluoParcial1Click(nullptr);
    EXPECT_EQ(textos.value(1), QStringLiteral("Concluído: Processo concluído!"));
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    // The original item keeps its code and becomes the returned part of 2, while the remaining 3
    // go to a new item, 9001, with the same price and dates.
    EXPECT_LINHAS(
        linhas(QStringLiteral("SELECT LOI_CODIGO, LOC_CODIGO, LOI_QTDE, LOI_VALOR, LOI_DATA, LOI_PRAZO, "
                              "LOI_DEVOLVIDO FROM LOCACAOITENS ORDER BY LOI_CODIGO")),
        (QStringList{QStringLiteral("1601|160|2.000|10.000|2026-03-01|2026-03-08|") + hoje,
                     QStringLiteral("9001|160|3.000|10.000|2026-03-01|2026-03-08|")}));
    const QString data = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // A single row also shows that the refused attempt with 6 units was not logged, which the
    // snapshot would not reveal.
    EXPECT_LINHAS(linhas(QStringLiteral("SELECT LOG_USER, LOG_OPER, LOG_DETA FROM LOG")),
                  QStringList{QStringLiteral("TESTE|DEVOLUÇÃO|DATA: ") + data +
                              QStringLiteral(", PRODUTO: MOUSE, QTDE: 2")});
    EXPECT_EQ(value("SELECT SUM(ESC_QTDE) FROM ESTOQUECONTA WHERE PRO_CODIGO = 10 AND ESC_TIPO = 9"),
              QStringLiteral("-3.000000"))
        << "only the three units still rented are out";

    // The rest returned today; the list then has nothing of the rental.
    textos.clear();
    posicionar(9001);
    dm->RegistrarDevoluoHoje1Click(nullptr);
    EXPECT_LINHAS(textos,
                  (QStringList{QStringLiteral("Devolução: Deseja registrar a devolução deste produto hoje?"),
                               QStringLiteral("Concluído: Processo concluído!")}));
    EXPECT_EQ(value("SELECT LOI_DEVOLVIDO FROM LOCACAOITENS WHERE LOI_CODIGO = 9001"), hoje);
    EXPECT_EQ(value("SELECT COUNT(*) FROM SP_DEVOL WHERE CODLOCA = 160"), QStringLiteral("0"));
    // Checked without calling `posicionar`, so the return itself must have refreshed the list.
    EXPECT_EQ(DMQuery->QueryByName(QStringLiteral("QLOCDEV"))->RecordCount(), 0) << "the list is read again";
    EXPECT_EQ(value("SELECT COUNT(*) FROM LOG"), QStringLiteral("2"));
}

TEST_F(Locacoes, ReservationsOfTwoCustomersRentNothingAndOneCustomersBecomeOneRental)
{
    // `codigo` is also the last digit of the date, since arg replaces both places of %1, so it
    // must stay between 1 and 9. `tabela` is SQL text, NULL for a reservation without a price
    // table.
    const auto reserva = [&](int codigo, int cliente, double qtde, double valor, const char *tabela) {
        exec(QStringLiteral(
                 "INSERT INTO RESERVASLOC (REL_CODIGO, REL_DATA, CON_CODIGO, PRO_CODIGO, LOP_CODIGO, "
                 "REL_QTDE, REL_VALOR, REL_FINALIZADA) VALUES (%1, DATE '2026-03-0%1', %2, 10, %3, %4, "
                 "%5, 1)")
                 .arg(codigo)
                 .arg(cliente)
                 .arg(QLatin1String(tabela))
                 .arg(qtde)
                 .arg(valor));
    };
    reserva(1, 2, 1, 30, "NULL");
    reserva(2, 4, 1, 30, "NULL");
    reserva(3, 2, 2, 15, "1");
    const auto abrirReservas = [&](const QString &condicao) {
        dm->DataCase.OpenDataSetSQL(QStringLiteral("REL"), condicao, 0);
    };
    ui::ModalAnswers respostas;
    responder(respostas);
    QStringList cadastros;
    // Notes the rental's number, its value and whether it is in edit at the moment the window
    // opens, then cancels. The rental is still found afterwards, so it must have been saved before
    // the window was shown.
    respostas.add(QStringLiteral("TFrmCad"), [&](QDialog &) {
        cadastros << QStringLiteral("%1|%2|%3")
                         .arg(dm->LOC.FieldByName(QStringLiteral("LOC_CODIGO")).AsInteger())
                         .arg(dm->LOC.FieldByName(QStringLiteral("LOC_VALOR")).AsFloat())
                         .arg(dm->LOC.State() == vxdb::DataSetState::Edit);
        return ui::mrCancel;
    });
    const QStringList antes = retrato();
    abrirReservas(QStringLiteral("WHERE REL_CODIGO > 0"));
    dm->Alugartodosdalista1Click(nullptr);
    EXPECT_LINHAS(textos,
                  QStringList{QStringLiteral("Erro: Existe mais de um cliente selecionado na lista, faça uma "
                                             "pesquisa para exibir as reservas de apenas um cliente!")});
    EXPECT_LINHAS(retrato(), antes);

    // A failure while the reservations are marked leaves them and rents nothing.
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_RESERVA 'recusado'"));
    exec(QStringLiteral("CREATE GENERATOR GEN_TESTE_RESERVA"));
    exec(QStringLiteral("SET GENERATOR GEN_TESTE_RESERVA TO 1"));
    // Refuses reservation 3 alone, so whatever was already done for reservation 1 and for the new
    // rental has to be undone as well.
    exec(QStringLiteral("CREATE TRIGGER T_TESTE_RESERVA FOR RESERVASLOC BEFORE UPDATE AS BEGIN "
                        "IF (GEN_ID(GEN_TESTE_RESERVA, 0) = 1 AND NEW.REL_CODIGO = 3) THEN "
                        "EXCEPTION E_TESTE_RESERVA; END"));
    textos.clear();
    abrirReservas(QStringLiteral("WHERE REL_CODIGO IN (1, 3)"));
    EXPECT_ANY_THROW(dm->Alugartodosdalista1Click(nullptr));
    EXPECT_LINHAS(retrato(), antes);
    // The record window must not open for a rental that was rolled back.
    EXPECT_TRUE(cadastros.isEmpty());

    exec(QStringLiteral("SET GENERATOR GEN_TESTE_RESERVA TO 0"));
    textos.clear();
    abrirReservas(QStringLiteral("WHERE REL_CODIGO IN (1, 3)"));
    dm->Alugartodosdalista1Click(nullptr);
    EXPECT_LINHAS(textos, QStringList{QStringLiteral(
                              "Confirmar Locação: Deseja realmente aluguar estes equipamentos?")});
    const QString hoje = QDate::currentDate().toString(Qt::ISODate);
    const QStringList locacoes =
        linhas(QStringLiteral("SELECT LOC_CODIGO, CON_CODIGO, FUN_CODIGO, LOP_CODIGO, LOC_PAGO, LOC_DATA, "
                              "LOC_DATAINICIAL FROM LOCACAO"));
    ASSERT_EQ(locacoes.size(), 1);
    // The number is read from the row instead of being expected as 130, because the failed attempt
    // may have used up a generator value.
    const QString numero = locacoes[0].section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(locacoes[0], numero + QStringLiteral("|2|1|1|1|") + hoje + QLatin1Char('|') + hoje);
    // Prices and quantities come from the reservations. The one without a price table gets table 1
    // but no due date, while the one reserved on table 1 is due seven days from today.
    EXPECT_LINHAS(
        linhas(QStringLiteral("SELECT LOC_CODIGO, LOI_QTDE, LOI_VALOR, LOI_VALORVENDA, LOP_CODIGO, LOI_PRAZO "
                              "FROM LOCACAOITENS ORDER BY LOI_CODIGO")),
        (QStringList{numero + QStringLiteral("|1.000|30.000|40.000|1|"),
                     numero + QStringLiteral("|2.000|15.000|40.000|1|") +
                         QDate::currentDate().addDays(7).toString(Qt::ISODate)}));
    // A rented reservation receives the rental's number and its REL_FINALIZADA goes from 1 to 0.
    // Reservation 2, of the other customer, stays as it was.
    EXPECT_LINHAS(
        linhas(QStringLiteral("SELECT REL_CODIGO, LOC_CODIGO, REL_FINALIZADA FROM RESERVASLOC ORDER BY 1")),
        (QStringList{QStringLiteral("1|") + numero + QStringLiteral("|0"), QStringLiteral("2||1"),
                     QStringLiteral("3|") + numero + QStringLiteral("|0")}));
    // 1 x 30 plus 2 x 15 makes the 60 the window sees, and the final 1 stands for the edit state.
    EXPECT_LINHAS(cadastros, QStringList{numero + QStringLiteral("|60|1")})
        << "the record window gets the rental in edit";

    // A reservation already rented is refused and changes nothing.
    textos.clear();
    abrirReservas(QStringLiteral("WHERE REL_CODIGO = 1"));
    dm->Alugaroequipamentoselecionado1Click(nullptr);
    // The error is the sole message, so the refusal comes before any request for confirmation.
    EXPECT_LINHAS(textos, QStringList{QStringLiteral("Erro: O equipamento já foi alugado!")});
}

TEST_F(Locacoes, TheRecordWindowShowsTheRentalWithItsItems)
{
    locacao(123, 1);
    exec(QStringLiteral("UPDATE LOCACAO SET LOP_CODIGO = 1, LOC_TAXAENT = 10, LOC_OBS = 'ENTREGAR NA OBRA' "
                        "WHERE LOC_CODIGO = 123"));
    item(1231, 123, 2, 20);
    item(1232, 123, 1, 35, QStringLiteral("DATE '2026-03-05'"));
    dm->DataCase.OpenDataSetSQL(QStringLiteral("LOC"), QStringLiteral("WHERE LOC_CODIGO = 123"), 0);
    ui::ModalAnswers respostas;
    QString tela;
    respostas.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        // Lets the pending layout and paint events run first, so that the saved image shows the
        // finished window.
        QApplication::processEvents();
        tela = apptest::saveScreen(&d, QStringLiteral("locacao_cadastro"));
        return ui::mrCancel;
    });
    QVariant chave;
    dm->DataCase.ExecuteCad(QStringLiteral("LOC"), chave);
    EXPECT_FALSE(tela.isEmpty());
    // Closing the window with cancel must not be reported as a save.
    EXPECT_FALSE(dm->DataCase.CadSaved);
}

} // namespace
