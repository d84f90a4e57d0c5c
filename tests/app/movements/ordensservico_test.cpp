// The rules of a service order on the store database with the cash book: the
// payment-date warning, the entries of a paid order, the stage document
// printed after the commit, the stock check of items once work started, the
// payment check that undoes the save and the cost's instalment plan.
#include "appfixture.h"

#include "entrypoints.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "vx_caixa.h"
#include "vx_caixa_formparcelas.h"
#include "vx_database.h"
#include "vx_controls.h"
#include "vx_form_cad.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <ostream>
#include <utility>

// Lists of texts compared as one readable text.
#define EXPECT_LINHAS(a, b)                                                                                  \
    EXPECT_EQ(QStringList(a).join(QStringLiteral(" / ")).toStdString(),                                      \
              QStringList(b).join(QStringLiteral(" / ")).toStdString())

namespace {

// The messages shown in a scope, as "title: text"; questions get `resposta`.
class MensagensOS
{
  public:
    // Answers the dialogs titled "Aviso" and "Erro" and takes over the global error hook, so a
    // message is kept in the order it came whichever way it was shown. The handlers capture this
    // object, so it must stay where it is while a dialog can still open; the tests declare it
    // right after its ModalAnswers and let both end together.
    explicit MensagensOS(ui::ModalAnswers &respostas)
    {
        for (const QString &titulo : {QStringLiteral("Aviso"), QStringLiteral("Erro")})
            respostas.add(titulo, [this](QDialog &d) {
                // A dialog without the LblMens label still leaves its title and an empty text, so
                // an unexpected message box changes the recorded list instead of crashing the
                // test.
                auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
                textos << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
                return resposta;
            });
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            textos << title + QStringLiteral(": ") + message;
        });
    }
    // The hook is global and holds a pointer to this object; left in place it would be called on a
    // dead object by the next test that fails with an error.
    ~MensagensOS() { vxtrataerros::setErrorDialog(nullptr); }
    QStringList textos;
    // Read when a dialog is answered, not when the handler is registered, so a test may change it
    // between two saves or from inside another window's handler.
    int resposta = 1;
};

// The print entry points that SetUp replaces and TearDown removes. A test can see a print only if
// its name stands here, so a new document of the order needs its name added before an expectation
// on it means anything.
const char *const kImpressoesOS[] = {"ImprimirOSFinal",  "ImprimirOSComprovante", "ImprimirOSOrcamento",
                                     "ImprimirOSVisita", "ImprimirOSChamado",     "ImprimirOSFiado",
                                     "ImprimirOSTicket", "ImprimirParcelamento"};

// Each test writes its rows straight into the database with ordem and item, loads them with abrir,
// changes and saves them with salvar, and reads the outcome back with linhas or caixa. Keep that
// order: rows written after abrir are not in the open dataset.
class OrdensServico : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        // A failed ASSERT inside the base SetUp returns from that function alone, so its failure
        // is tested here before anything uses the data module.
        StoreTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(pasta.isValid());
        // Points the program path into a folder that belongs to this one test, so files placed by
        // that path do not mix with those of other tests. TearDown sets it back to empty.
        vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
        // Both switches are globals of the cash book and outlive a test, so they are set for each
        // test rather than trusted to hold their starting value.
        vxcaixa::ExigirFinalizar = false;
        vxcaixa::ExigirValorIgual = false;
        // The clerk may open the cases' windows (the order's record window too).
        liberarModulos({QStringLiteral("VENDES")});
        for (const char *nome : kImpressoesOS)
            entrypoints::RegisterPrint(QLatin1String(nome), [this, nome](const QVariantList &args) {
                // The arguments are joined as text, so a call with 7 and false is recorded as
                // "ImprimirOSFinal(7,false)"; the expectations are written in this form.
                QStringList a;
                for (const QVariant &v : args)
                    a << v.toString();
                impressoes << QLatin1String(nome) + QLatin1Char('(') + a.join(QLatin1Char(',')) +
                                  QLatin1Char(')');
                // Runs while the print is being asked for, which lets a test look at the database
                // at that very moment instead of after the save has returned.
                if (aoImprimir)
                    aoImprimir();
            });
    }
    void TearDown() override
    {
        // The registered handlers capture the fixture, so they go before it does. The cash-book
        // dataset is likewise closed before the base class takes the store down.
        for (const char *nome : kImpressoesOS)
            entrypoints::Unregister(QLatin1String(nome));
        caixa_closedataset();
        ClearModules();
        vxinifile::setProgramPath(QString());
        StoreTest::TearDown();
    }

    void config(const QString &valores)
    {
        // The update does not pass through the data module, so CFG is closed to drop the settings
        // it may hold. Call this before the save that has to obey the new value.
        exec(QStringLiteral("UPDATE CONFIGURA SET ") + valores);
        dm->CFG.Close();
    }
    // An order as an earlier save left it (open, customer 2); colunas/valores add stage dates.
    void ordem(int numero, const QString &colunas = QString(), const QString &valores = QString())
    {
        // In OSE_PAGO 1 is an open order and 0 a paid one, the reverse of what the name suggests.
        // The extra columns and values are lists of equal length without a leading comma, which is
        // added here only when there is something to add.
        exec(QStringLiteral("INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, CON_CODIGO, FUN_CODIGO, OSE_PAGO, "
                            "OSE_CANCELADA%1) VALUES (%2, DATE '2026-03-01', 2, 1, 1, 1%3)")
                 .arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas)
                 .arg(numero)
                 .arg(valores.isEmpty() ? QString() : QStringLiteral(", ") + valores));
    }
    void item(int codigo, int numero, int produto, double qtde, double valor, int estoque = 1)
    {
        // Each arg call fills the lowest marker still left, so the calls must follow the order of
        // the numbers in the text. The codes are chosen by the caller and must not repeat within
        // the table.
        exec(QStringLiteral("INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_QTDE, "
                            "OSI_VALOR, OSI_DESCONTO, OSI_ACRESCIMO, OSI_ESTOQUE, NTF_CODIGO) VALUES "
                            "(%1, %2, %3, %4, %5, 0, 0, %6, 0)")
                 .arg(codigo)
                 .arg(numero)
                 .arg(produto)
                 .arg(qtde)
                 .arg(valor)
                 .arg(estoque));
        // The row was inserted without the program's own item save, so the order's total is
        // brought up to date by calling the procedure here. Without it the payment rules would
        // compare against the total from before this item.
        exec(QStringLiteral("EXECUTE PROCEDURE SP_SETTOTALORDEMSERV(%1)").arg(numero));
    }
    void abrir(int numero)
    {
        dm->DataCase.OpenDataSetSQL(QStringLiteral("OSE"), QStringLiteral("WHERE O.OSE_CODIGO = :CODIGO"), 0,
                                    QVariantMap{{QStringLiteral("CODIGO"), numero}});
    }
    vxdb::Field &campo(const char *nome) { return dm->OSE.FieldByName(QLatin1String(nome)); }
    // Edits the open order and saves it as the record window does; false when refused.
    bool salvar(const std::function<void()> &alterar)
    {
        // The dataset must be in edit state before alterar writes to its fields, so the changes
        // belong between Edit and the post.
        dm->OSE.Edit();
        alterar();
        // Only the abort exception counts as a refusal; any other exception leaves the function
        // and fails the test. After a refusal the dataset is still in edit with the typed values,
        // so the caller has to post again or cancel.
        try {
            VXDBManager()->PostDataSet(&dm->OSE);
        } catch (const rtl::EAbort &) {
            return false;
        }
        return true;
    }
    QStringList linhas(const QString &sql)
    {
        // Opens a connection of its own for each read, so it sees what has been committed and not
        // what the data module still holds in its transaction. The tests on undone saves and on
        // the print's timing rest on this.
        fbtest::Database db(path);
        QStringList out;
        for (const QStringList &r : db.rows(sql))
            out << r.join(QLatin1Char('|'));
        return out;
    }
    QStringList caixa(const QString &id)
    {
        // The cash book ties an entry to its origin by a text made of a prefix and the number,
        // such as OSE7 for order 7 or OSU1 for cost 1. Sorting by code gives the entries in the
        // order they were numbered.
        return linhas(QStringLiteral("SELECT CAI_ID, CAI_HISTORICO, CAI_CATEGORIA, CAI_DATA, CAI_CREDITO, "
                                     "CAI_DEBITO FROM CAIXA WHERE CAI_ID = '%1' ORDER BY CAI_CODIGO")
                          .arg(id));
    }

    QTemporaryDir pasta;
    QStringList impressoes;
    std::function<void()> aoImprimir;
};

TEST_F(OrdensServico, MarkedPaidWithoutPaymentDateIsSavedOpenWithoutEntries)
{
    ordem(7);
    item(701, 7, 10, 1, 100);
    abrir(7);
    ui::ModalAnswers respostas;
    MensagensOS mensagens(respostas);
    // Paid is set but OSE_PAGAMENTO stays null, and that pair brings up the warning. The save must
    // still succeed, hence the ASSERT_TRUE.
    ASSERT_TRUE(salvar([&] { campo("OSE_PAGO").setAsInteger(0); }));
    EXPECT_LINHAS(
        mensagens.textos,
        QStringList{QStringLiteral("Aviso: Esta O.S será marcada como não paga porque você não indicou a "
                                   "data de pagamento!")});
    // One item of 1 x 100 gives the total of 100. OSE_PAGO is back at 1, and the cash column holds
    // 100 although the test entered no payment: the save levels the order even when it leaves it
    // open.
    EXPECT_EQ(value("SELECT OSE_PAGO || '|' || OSE_TOTAL || '|' || OSE_DINHEIRO FROM ORDEMSERV WHERE "
                    "OSE_CODIGO = 7"),
              QStringLiteral("1|100.00|100.00"));
    EXPECT_TRUE(caixa(QStringLiteral("OSE7")).isEmpty());
}

TEST_F(OrdensServico, TheUnpaidWarningOnlyInformsAndTheWindowSavesTheOrderOpen)
{
    ordem(7, QStringLiteral("OSE_ABERTURA"), QStringLiteral("DATE '2026-03-01'"));
    item(701, 7, 10, 1, 100);
    abrir(7);
    ui::ModalAnswers respostas;
    MensagensOS mensagens(respostas);
    // Starts as true so that the test fails if the window is never shown and the handler below
    // never runs.
    bool aberta = true;
    respostas.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        auto &cad = static_cast<TFrmCad &>(d);
        // The window is made active and its pending events are handled first, so the click below
        // meets it in the state a user would find.
        QApplication::setActiveWindow(&cad);
        QApplication::processEvents();
        // Concluded without a payment date; the warning closed however it is.
        campo("OSE_PAGO").setAsInteger(0);
        // An answer other than the usual 1, set before the click because the warning opens and
        // closes inside Click. The save going on all the same shows that the answer is not used as
        // a yes or no.
        mensagens.resposta = 2;
        cad.BtnSalvar->Click();
        QApplication::processEvents();
        // The window counts as still open only if it is visible and the order is still being
        // edited; a finished save ends at least one of the two.
        aberta = cad.isVisible() && dm->OSE.State() == vxdb::DataSetState::Edit;
        // If the click gave the window no result, cancel is returned in its place, so ExecuteCad
        // ends and the expectations below can report what went wrong.
        return cad.ModalResult() == ui::mrNone ? int(ui::mrCancel) : cad.ModalResult();
    });
    dm->OSE.Edit();
    QVariant chave;
    dm->DataCase.ExecuteCad(QStringLiteral("OSE"), chave);
    EXPECT_LINHAS(mensagens.textos, QStringList{QStringLiteral("Aviso: Esta O.S será marcada como não paga "
                                                               "porque você não indicou a data de pagamento!")});
    EXPECT_FALSE(aberta) << "the save goes on";
    EXPECT_EQ(value(QStringLiteral("SELECT OSE_PAGO || '|' || COALESCE(OSE_PAGAMENTO, '-') FROM ORDEMSERV "
                                   "WHERE OSE_CODIGO = 7")),
              QStringLiteral("1|-"));
    EXPECT_TRUE(caixa(QStringLiteral("OSE7")).isEmpty());
}

TEST_F(OrdensServico, APaidOrdersEntriesAreDatedWithThePaymentDateAndTheFinalDocumentFollowsTheCommit)
{
    ordem(7, QStringLiteral("OSE_ABERTURA"), QStringLiteral("DATE '2026-03-01'"));
    item(701, 7, 10, 1, 100);
    abrir(7);
    QStringList vistoAoImprimir;
    // Keeps what the first print finds; a later print of the same save would not overwrite it.
    aoImprimir = [&] {
        if (vistoAoImprimir.isEmpty())
            vistoAoImprimir = caixa(QStringLiteral("OSE7"));
    };
    ui::ModalAnswers respostas;
    MensagensOS mensagens(respostas);
    ASSERT_TRUE(salvar([&] {
        campo("OSE_PAGO").setAsInteger(0);
        campo("OSE_PAGAMENTO").setAsDate(QDate(2026, 3, 5));
    }));
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join('\n').toStdString();
    // The number is filled to six digits, 7 becoming 000007. The date is the payment's 5 March and
    // not the order's 1 March, and the 100 stands in the credit column with a debit of zero.
    const QStringList entrada{QStringLiteral("OSE7|O.S Nº 000007|O.S|2026-03-05|100.00|0.00")};
    EXPECT_LINHAS(caixa(QStringLiteral("OSE7")), entrada);
    // With the opening date alone this order would print ImprimirOSComprovante; being paid makes
    // it the final document, though no end date was given.
    EXPECT_LINHAS(impressoes, QStringList{QStringLiteral("ImprimirOSFinal(7,false)")});
    EXPECT_EQ(vistoAoImprimir, entrada) << "the print sees the committed entries";
}

TEST_F(OrdensServico, TheStageDocumentIsTheLatestStageReachedAndAnOrderWithoutItemsPrintsNothing)
{
    // One row per stage: the columns filled, their values, whether the order has an item, and the
    // prints expected, with N standing for the order's number. With one item of 100, a tab of 30
    // beside 70 in cash prints -30 for customer 2, and a ticket of 120 prints the 20 above the
    // total.
    struct Caso
    {
        const char *colunas;
        const char *valores;
        // When false the order's total is zero, so the payments of that row, 30 and -30, cancel
        // out and no document comes, not even the tab's.
        bool itens;
        QStringList impressoes;
    } casos[] = {
        {"OSE_CHAMADO", "DATE '2026-03-01'", true, {"ImprimirOSChamado(N,false)"}},
        {"OSE_CHAMADO, OSE_VISITA",
         "DATE '2026-03-01', DATE '2026-03-02'",
         true,
         {"ImprimirOSVisita(N,false)"}},
        {"OSE_VISITA, OSE_ORCAMENTO",
         "DATE '2026-03-01', DATE '2026-03-02'",
         true,
         {"ImprimirOSOrcamento(N,false)"}},
        {"OSE_ORCAMENTO, OSE_ABERTURA",
         "DATE '2026-03-01', DATE '2026-03-02'",
         true,
         {"ImprimirOSComprovante(N,false)"}},
        {"OSE_ORCAMENTO, OSE_ABERTURA, OSE_TERMINO",
         "DATE '2026-03-01', DATE '2026-03-02', DATE '2026-03-03'",
         true,
         {"ImprimirOSFinal(N,false)"}},
        // Tab and change documents as for sales, after the stage's.
        {"OSE_ABERTURA, OSE_FIADO, OSE_DINHEIRO",
         "DATE '2026-03-01', 30, 70",
         true,
         {"ImprimirOSComprovante(N,false)", "ImprimirOSFiado(2,false,-30)"}},
        {"OSE_ABERTURA, OSE_TICKET",
         "DATE '2026-03-01', 120",
         true,
         {"ImprimirOSComprovante(N,false)", "ImprimirOSTicket(2,false,20)"}},
        {"OSE_ABERTURA, OSE_FIADO, OSE_DINHEIRO", "DATE '2026-03-01', 30, -30", false, {}},
    };
    // Blocking is off so that the ticket of 120 on a total of 100 is saved and reaches its print
    // instead of being refused.
    config(QStringLiteral("CFG_FORMASVENDABLOQ = 0"));
    int numero = 20;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.colunas);
        // Each row gets an order of its own, from 21 on, and its item the code ten times that, 210
        // and so on, so no key repeats and no earlier row's save has a part in the result.
        ++numero;
        ordem(numero, QLatin1String(c.colunas), QLatin1String(c.valores));
        if (c.itens)
            item(numero * 10, numero, 10, 1, 100);
        abrir(numero);
        impressoes.clear();
        ui::ModalAnswers respostas;
        MensagensOS mensagens(respostas);
        // Only the note changes, which shows that the stage document follows from the dates stored
        // in the order and not from a stage date being typed in this save.
        ASSERT_TRUE(salvar([&] { campo("OSE_OBS").setAsString(QStringLiteral("x")); }));
        QStringList esperadas;
        // Puts the real number in place of the mark: for order 21 "ImprimirOSChamado(N,false)"
        // becomes "ImprimirOSChamado(21,false)". The bracket and comma are part of the search so
        // that no other N is touched.
        for (const QString &e : c.impressoes)
            esperadas << QString(e).replace(QStringLiteral("(N,"), QStringLiteral("(%1,").arg(numero));
        EXPECT_LINHAS(impressoes, esperadas);
    }
}

TEST_F(OrdensServico, ItemsAddedOnceWorkStartedAreCheckedAgainstStockWhileTheOrderIsOpen)
{
    config(QStringLiteral("CFG_PDV_BLOQESTOQUEZERO = 2"));
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = 1 WHERE PRO_CODIGO = 10"));
    // The two orders differ in nothing but OSE_INICIO, so the different outcome can come only from
    // the work having started on order 8.
    ordem(7);
    ordem(8, QStringLiteral("OSE_INICIO"), QStringLiteral("DATE '2026-03-02'"));
    ui::ModalAnswers respostas;
    MensagensOS mensagens(respostas);
    // Adds 2 pieces of product 10, of which 1 is in stock, through the program's own item save.
    // The order is opened first, since the item's check depends on the order it belongs to.
    const auto adicionar = [&](int numero) {
        abrir(numero);
        dm->DataCase.OpenDataSetSQL(QStringLiteral("OSI"), QStringLiteral("WHERE O.OSE_CODIGO = :CODIGO"), 0,
                                    QVariantMap{{QStringLiteral("CODIGO"), numero}});
        dm->OSI.Append();
        dm->OSI.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(10);
        dm->OSI.FieldByName(QStringLiteral("OSI_QTDE")).setAsFloat(2);
        dm->OSI.FieldByName(QStringLiteral("OSI_VALOR")).setAsFloat(40);
        try {
            VXDBManager()->PostDataSet(&dm->OSI);
        } catch (const rtl::EAbort &) {
            // A refused item is still pending in insert state; it is dropped here so that the
            // dataset can be opened again.
            dm->OSI.Cancel();
            return false;
        }
        return true;
    };
    EXPECT_TRUE(adicionar(7)) << "an open order not started takes nothing from stock yet";
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join('\n').toStdString();
    EXPECT_FALSE(adicionar(8));
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_TRUE(mensagens.textos[0].startsWith(
        QStringLiteral("Aviso: O produto MOUSE não possui estoque suficiente para a operação!")));
    EXPECT_EQ(value("SELECT COUNT(*) FROM ORDEMSERVITENS WHERE OSE_CODIGO = 8"), QStringLiteral("0"));
    // Read without a condition, so it also shows that this is the one item in the table. The test
    // set none of these three columns: the save filled in the order's number, the stock mark 1 and
    // the zero.
    EXPECT_EQ(value("SELECT OSI_ESTOQUE || '|' || OSE_CODIGO || '|' || NTF_CODIGO FROM ORDEMSERVITENS"),
              QStringLiteral("1|7|0"));
}

TEST_F(OrdensServico, UnequalPaymentsWithBlockingOnUndoTheSave)
{
    config(QStringLiteral("CFG_FORMASVENDABLOQ = 1"));
    ordem(7, QStringLiteral("OSE_ABERTURA, OSE_DINHEIRO"), QStringLiteral("DATE '2026-03-01', 100"));
    item(701, 7, 10, 1, 100);
    // The whole order row and the keys of the cash book are taken before the save and compared
    // after it, so a change in any column of the order would show, not just one in the payments.
    const QStringList antes = linhas(QStringLiteral("SELECT * FROM ORDEMSERV")) +
                              linhas(QStringLiteral("SELECT CAI_CODIGO, CAI_ID FROM CAIXA"));
    abrir(7);
    ui::ModalAnswers respostas;
    MensagensOS mensagens(respostas);
    // The stored order is level, 100 in cash on a total of 100. Lowering the cash to 50 leaves 50
    // unpaid, which with blocking on refuses the save.
    EXPECT_FALSE(salvar([&] {
        campo("OSE_PAGO").setAsInteger(0);
        campo("OSE_PAGAMENTO").setAsDate(QDate(2026, 3, 5));
        campo("OSE_DINHEIRO").setAsFloat(50);
    }));
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_TRUE(mensagens.textos[0].startsWith(QStringLiteral(
        "Aviso: O valor total das formas de pagamento não é igual ao total da ordem de serviço, "
        "corrija para salvar!\rO valor total pago é menor que o da ordem de serviço em ")))
        << mensagens.textos[0].toStdString();
    EXPECT_LINHAS(linhas(QStringLiteral("SELECT * FROM ORDEMSERV")) +
                      linhas(QStringLiteral("SELECT CAI_CODIGO, CAI_ID FROM CAIXA")),
                  antes);
    // The database is back as it was while the record keeps the typed 50 in edit state, so the
    // user can correct the amount instead of entering everything again.
    EXPECT_EQ(dm->OSE.State(), vxdb::DataSetState::Edit);
    EXPECT_EQ(campo("OSE_DINHEIRO").AsFloat(), 50);
    EXPECT_TRUE(impressoes.isEmpty());
    dm->OSE.Cancel();
}

TEST_F(OrdensServico, ACostsPlanFinalisedReplacesItsEarlierEntriesAndCancelledKeepsThem)
{
    ordem(7);
    exec(QStringLiteral(
        "INSERT INTO ORDEMSERVCUSTOS (OSU_CODIGO, OSE_CODIGO, OSU_DATA, OSU_MOTIVO, OSU_VALOR, "
        "CON_CODIGO) VALUES (1, 7, DATE '2026-03-02', 'PECA', 50, 3)"));
    // An entry of 50 without a category, as if from an earlier save of this cost. The missing
    // category later tells a rebuilt entry from this one.
    exec(QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CAI_ID, CAI_DATA, CAI_VENCIMENTO, CAI_HISTORICO, "
                        "CAI_CREDITO, CAI_DEBITO) VALUES (900, 'OSU1', DATE '2026-03-02', DATE '2026-03-02', "
                        "'DESPESA S/ O.S Nº 7 - PECA', 0, 50)"));
    abrir(7);
    dm->DataCase.OpenDataSetSQL(QStringLiteral("OSU"), QStringLiteral("WHERE OSU_CODIGO = 1"), 0);
    ui::ModalAnswers respostas;
    MensagensOS mensagens(respostas);
    // Read by the window's handler each time it opens, so the first cost is finalised and the
    // second cancelled with one registration.
    bool finalizar = true;
    QString visto;
    respostas.add(QStringLiteral("TFrmCaixaParcelas"), [&](QDialog &d) {
        auto &f = static_cast<TFrmCaixaParcelas &>(d);
        visto = QStringLiteral("%1|%2|%3").arg(f.ID, rtl::CurrToStr(f.Valor)).arg(f.Tipo);
        if (!finalizar)
            return ui::mrCancel;
        // The plan is split into one instalment before it is finalised; Finalizar then closes the
        // window, and its result is what the handler returns.
        f.Dividir(1, 0, 30, 0, 0, 0, QString(), QString(), false);
        f.Finalizar();
        return d.result();
    });
    respostas.add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
    // Cancelling the plan asks for a confirmation of its own, which needs an answer here as much
    // as the finalising one.
    respostas.add(QStringLiteral("Cancelar Movimentos"), ui::mrOk);
    const auto custo = [&](double valor) {
        dm->OSU.Edit();
        dm->OSU.FieldByName(QStringLiteral("OSU_VALOR")).setAsFloat(valor);
        VXDBManager()->PostDataSet(&dm->OSU);
    };
    const QString entradas = QStringLiteral(
        "SELECT CAI_HISTORICO || '|' || COALESCE(CAI_CATEGORIA, '') || '|' || CAI_DEBITO FROM CAIXA WHERE "
        "CAI_ID = 'OSU1'");
    // The post of the cost opens the plan with the new value. Once finalised there is one entry of
    // 80 with the category DESPESA, so the 50 was replaced and not added to.
    custo(80);
    EXPECT_EQ(visto, QStringLiteral("OSU1|80|2"));
    EXPECT_LINHAS(linhas(entradas), QStringList{QStringLiteral("DESPESA S/ O.S Nº 7 - PECA|DESPESA|80.00")});
    finalizar = false;
    // Emptied so that the next comparison proves the plan opened again with 90, and did not just
    // find the text of the first round.
    visto.clear();
    custo(90);
    EXPECT_EQ(visto, QStringLiteral("OSU1|90|2"));
    EXPECT_LINHAS(linhas(entradas), QStringList{QStringLiteral("DESPESA S/ O.S Nº 7 - PECA|DESPESA|80.00")})
        << "a cancelled plan keeps the earlier entries";
    // Cancelling the plan does not undo the cost itself: 90 is stored while the cash book stays at
    // 80.
    EXPECT_EQ(value("SELECT OSU_VALOR FROM ORDEMSERVCUSTOS WHERE OSU_CODIGO = 1"), QStringLiteral("90.00"));
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join('\n').toStdString();
}

TEST_F(OrdensServico, ItemCalculatedFields)
{
    ordem(7);
    // Quantity 3, price 40, discount 5 and surcharge 2, all per unit. CUNITARIOD is 40 + 2 = 42,
    // CUNITARIO takes the discount off for 37, and CTOTAL is 3 x 37 = 111.
    exec(QStringLiteral(
        "INSERT INTO ORDEMSERVITENS (OSI_CODIGO, OSE_CODIGO, PRO_CODIGO, OSI_QTDE, OSI_VALOR, "
        "OSI_DESCONTO, OSI_ACRESCIMO, OSI_ESTOQUE, NTF_CODIGO) VALUES (1, 7, 10, 3, 40, 5, 2, 1, 0)"));
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_CODBARRAS = '789' WHERE PRO_CODIGO = 10"));
    dm->DataCase.OpenDataSetSQL(QStringLiteral("OSI"), QStringLiteral("WHERE O.OSE_CODIGO = 7"), 0);
    const auto c = [&](const char *n) { return dm->OSI.FieldByName(QLatin1String(n)).AsString(); };
    EXPECT_EQ(c("CUNITARIOD"), QStringLiteral("42"));
    EXPECT_EQ(c("CUNITARIO"), QStringLiteral("37"));
    EXPECT_EQ(c("CTOTAL"), QStringLiteral("111"));
    EXPECT_EQ(c("CPRODUTO"), QStringLiteral("789 - MOUSE"));
}

TEST_F(OrdensServico, TheRecordWindowShowsTheOrderWithItsItemsStatusAndCosts)
{
    ordem(7, QStringLiteral("OSE_ABERTURA, OSE_INICIO"),
          QStringLiteral("DATE '2026-03-01', DATE '2026-03-02'"));
    item(701, 7, 10, 2, 40);
    item(702, 7, 11, 1, 80);
    exec(
        QStringLiteral("INSERT INTO ORDEMSERVSTATUS (OSS_CODIGO, OSE_CODIGO, OSS_DATA, OSS_HORA, FUN_CODIGO, "
                       "OSS_STATUS) VALUES (1, 7, DATE '2026-03-02', TIME '10:00:00', 1, 'EM ANDAMENTO')"));
    exec(QStringLiteral(
        "INSERT INTO ORDEMSERVCUSTOS (OSU_CODIGO, OSE_CODIGO, OSU_DATA, OSU_MOTIVO, OSU_VALOR, "
        "CON_CODIGO) VALUES (1, 7, DATE '2026-03-02', 'FRETE DA PECA', 15, 3)"));
    abrir(7);
    // In edit state, as the list's edit command opens it: a field left
    // writes to the record the window saves, posting nothing by itself.
    dm->OSE.Edit();
    ui::ModalAnswers respostas;
    QString tela;
    QStringList paginas;
    respostas.add(QStringLiteral("TFrmCad"), [&](QDialog &d) {
        QApplication::processEvents();
        tela = apptest::saveScreen(&d, QStringLiteral("ordem_servico_cadastro"));
        // The pages of the items, the status rows and the costs.
        auto &f = static_cast<TFrmCad &>(d);
        // Goes through the remaining pages by calling each button's handler directly, if it has
        // one, and lets the pending events run so that the page is drawn before its picture is
        // saved.
        for (const auto &[botao, nome] :
             {std::pair{f.BtnT2, "itens"}, std::pair{f.BtnT3, "status"}, std::pair{f.BtnT4, "custos"}}) {
            if (botao->OnClick)
                botao->OnClick();
            QApplication::processEvents();
            paginas << apptest::saveScreen(&d,
                                           QStringLiteral("ordem_servico_cadastro_") + QLatin1String(nome));
        }
        // Leaving by cancel must count as not saved: CadSaved stays false and no stage document is
        // printed, although the order was in edit state all along.
        return ui::mrCancel;
    });
    QVariant chave;
    dm->DataCase.ExecuteCad(QStringLiteral("OSE"), chave);
    EXPECT_FALSE(tela.isEmpty());
    EXPECT_EQ(paginas.size(), 3);
    EXPECT_FALSE(dm->DataCase.CadSaved);
    EXPECT_TRUE(impressoes.isEmpty());
}

} // namespace
