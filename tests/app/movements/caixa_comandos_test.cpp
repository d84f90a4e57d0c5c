// The cash-book commands of the grids' menus and the rules that follow a
// cash-book entry or a staff cash movement, on the store database with the
// cash book: pay all and reverse all in one unit of work, the contract's due
// date moved by its monthly entry, the staff movements' entries re-posted
// through the instalment plan, the split and transfer filters and the
// customers' statement grids.
#include "appfixture.h"

#include "entrypoints.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "vx_caixa.h"
#include "vx_caixa_formparcelas.h"
#include "vx_database.h"
#include "vx_form_grid.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QDialog>
#include <QLabel>
#include <QScopeGuard>

#include <map>

namespace {

// Runs the cash-book commands without a user. Each dialog is answered by a handler registered
// under its window title or class name, and the handler notes what was shown before it closes the
// dialog. The tests then compare these notes, the rows stored in the database and the rows in the
// grid's dataset.
class CaixaComandos : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // A fatal failure in the base set-up ends just that function, so without this check the
        // lines below would go on to use a store that was never prepared.
        if (HasFatalFailure())
            return;
        // These switches belong to the whole program and not to the fixture, so each test sets
        // them itself instead of taking over what an earlier one left.
        vxcaixa::ExigirFinalizar = false;
        vxcaixa::ExigirValorIgual = false;
        ClearModules();
        // The module has to be in the list before permitirDatas is called, because that helper
        // uses the index it finds without testing it.
        AddModule(QStringLiteral("DAT"), QStringLiteral("DAT"), true);
        permitirDatas(true);
        for (const QString &titulo :
             {QStringLiteral("Pagamento em Massa"), QStringLiteral("Estorno em Massa"),
              QStringLiteral("Concluído"), QStringLiteral("Erro"), QStringLiteral("Confirmar Lançamentos")})
            respostas.add(titulo, [this](QDialog &d) {
                // The handler reads `resposta` when the dialog opens, not when it is registered,
                // so a test can change its answer half-way. A dialog without the label is still
                // noted, with nothing after its title.
                auto *l = d.findChild<QLabel *>(QStringLiteral("LblMens"));
                mensagens << d.windowTitle() + QStringLiteral(": ") + (l ? l->text() : QString());
                return resposta;
            });
        // The instalment plan: the user keeps the one instalment offered and finalises.
        respostas.add(QStringLiteral("TFrmCaixaParcelas"), [this](QDialog &d) {
            // The cast rests on the key: this answer is registered under the form's class name,
            // while the message boxes above are registered under their titles.
            auto &f = static_cast<TFrmCaixaParcelas &>(d);
            // Noted before the plan is divided, so the list holds what the form was opened with,
            // for example "CAF1|VALE - CAIXA|50". Its length also tells how often a plan was asked
            // for.
            planos << f.ID + QLatin1Char('|') + f.Historico + QLatin1Char('|') + rtl::CurrToStr(f.Valor);
            f.Dividir(1, 0, 30, 0, 0, 0, QString(), QString(), false);
            f.Finalizar();
            // Passes on the result the form holds after Finalizar instead of forcing an
            // acceptance, so a plan that did not finalise is not reported as accepted.
            return d.result();
        });
        // Errors go into the same list as the answered dialogs, which lets a test check the exact
        // order of questions and errors.
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            mensagens << title + QStringLiteral(": ") + message;
        });
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it must be taken out before the fixture
        // is destroyed.
        vxtrataerros::setErrorDialog(nullptr);
        caixa_closedataset();
        ClearModules();
        StoreTest::TearDown();
    }

    // Precondition: "DAT" is registered. Tests call it after opening the grid as well, to take the
    // permission away from a user who is already looking at the entries.
    void permitirDatas(bool sim) { ModuleList[IndexOfModule(QStringLiteral("DAT"))].Allowed = sim; }
    QStringList linhas(const QString &sql)
    {
        // Opens a connection of its own for each call, so the rows are those the program has
        // committed, not changes still pending in its datasets. The columns of a row are joined
        // with a bar, as in "504|2026-01-10".
        fbtest::Database db(path);
        QStringList out;
        for (const QStringList &r : db.rows(sql))
            out << r.join(QLatin1Char('|'));
        return out;
    }
    // An entry of the cash book; an empty payment date leaves it open.
    void entrada(int codigo, const QString &id, const QString &pagamento, const QString &origem = QString(),
                 int origemCod = 0)
    {
        // Written by SQL and not through the dataset, so the program's rules for saving an entry
        // do not run on it. The optional values bring their own quotes, because NULL must stand
        // unquoted. Each entry has a credit of 10, is due on 31 January 2026 and belongs to cash
        // register 1; later expectations rest on these values.
        exec(QStringLiteral(
                 "INSERT INTO CAIXA (CAI_CODIGO, CON_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, "
                 "CAI_HISTORICO, CAI_ID, CAI_PLANO, CAI_CATEGORIA, CAI_TRANSF, CAI_FORMA, "
                 "CAI_CREDITO, CAI_DEBITO, CAI_ORIGEMTXT, CAI_ORIGEMCOD, PDV_CODIGO) VALUES (%1, 2, "
                 "'2026-01-05', '2026-01-31', %2, 'ENTRADA %1', '%3', 'CAIXA', 'VENDA', 1, 'DINHEIRO', "
                 "10, 0, %4, %5, 1)")
                 .arg(codigo)
                 .arg(pagamento.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + pagamento + '\'')
                 .arg(id)
                 .arg(origem.isEmpty() ? QStringLiteral("NULL") : QLatin1Char('\'') + origem + '\'')
                 .arg(origemCod));
    }
    void abrirCaixa(const QString &id)
    {
        // The commands for all entries work on the rows this dataset holds. Giving each test an
        // identifier of its own keeps the store's other entries out of their reach.
        dm->DataCase.OpenDataSetSQL(QStringLiteral("CAI"), QStringLiteral("WHERE CAI_ID = :ID"), 0,
                                    QVariantMap{{QStringLiteral("ID"), id}});
    }
    QStringList pagamentos(const QString &id)
    {
        // An open entry shows as "-", as in "521|-", so one comparison covers both which entries
        // exist and which of them are paid.
        return linhas(
            QStringLiteral("SELECT CAI_CODIGO, COALESCE(CAST(CAI_PAGAMENTO AS VARCHAR(10)), '-') FROM "
                           "CAIXA WHERE CAI_ID = '%1' ORDER BY CAI_CODIGO")
                .arg(id));
    }
    // The expected date must come from the server, since the tests set the program's own clock to
    // another year.
    QString hojeServidor() { return value(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")); }

    ui::ModalAnswers respostas;
    QStringList mensagens;
    QStringList planos;
    // 1 accepts a question; a test sets 2 to decline it.
    int resposta = 1;
};

TEST_F(CaixaComandos, PayAllPaysTheOpenEntriesWithTheServersDateAndReverseAllReopensEveryOne)
{
    // The workstation's clock is off by years: the payments take the server's date.
    const rtl::TestClock relogio(QDateTime(QDate(2020, 6, 1), QTime(9, 0)));
    for (int c : {501, 502, 503})
        entrada(c, QStringLiteral("TST"), QString());
    // These two are paid already. Paying all must leave their date of 10 January alone, while
    // reversing all must clear it like the others.
    for (int c : {504, 505})
        entrada(c, QStringLiteral("TST"), QStringLiteral("2026-01-10"));
    abrirCaixa(QStringLiteral("TST"));
    dm->itpagatodasClick(nullptr);
    const QString hoje = hojeServidor();
    EXPECT_EQ(pagamentos(QStringLiteral("TST")),
              (QStringList{QStringLiteral("501|") + hoje, QStringLiteral("502|") + hoje,
                           QStringLiteral("503|") + hoje, QStringLiteral("504|2026-01-10"),
                           QStringLiteral("505|2026-01-10")}));
    // The whole list is compared, so an additional question or error would fail the test too.
    EXPECT_EQ(
        mensagens,
        (QStringList{
            QStringLiteral("Pagamento em Massa: Deseja fazer o pagamento de todas as contas a receber/pagar "
                           "acima?"),
            QStringLiteral("Concluído: Processo concluído, todas as contas foram marcadas como pagas!")}));
    // The command holds the grid's controls back while it walks the rows; if they stayed disabled,
    // the grid would no longer follow its dataset.
    EXPECT_FALSE(dm->CAI.ControlsDisabled());

    // Emptied so that position 1 below is the closing message, after the question at position 0.
    mensagens.clear();
    dm->Estornarpagamentodetodasascontasacima2Click(nullptr);
    for (const QString &l : pagamentos(QStringLiteral("TST")))
        EXPECT_TRUE(l.endsWith(QStringLiteral("|-"))) << l.toStdString();
    EXPECT_EQ(
        mensagens.value(1),
        QStringLiteral("Concluído: Processo concluído, todas as contas foram marcadas como não pagas!"));

    // A "no" changes nothing; neither does a grid without a current entry.
    mensagens.clear();
    resposta = 2;
    // A second menu item for the same payment. All five entries are open at this point, so a
    // payment made in spite of the "no" would lower the count of 5.
    dm->Pagartodasascontaspendentesacima1Click(nullptr);
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CAI_ID = 'TST' AND CAI_PAGAMENTO IS NULL")),
        QStringLiteral("5"));
    // No entry has this identifier, so the dataset opens empty. The error must come alone, without
    // the question before it.
    abrirCaixa(QStringLiteral("NENHUM"));
    mensagens.clear();
    dm->itpagatodasClick(nullptr);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: Nenhum movimento selecionado!")});
}

TEST_F(CaixaComandos, AFailureOnTheFourthRowKeepsTheRowsBeforeItAndTheGridEnabled)
{
    for (int c : {511, 512, 513, 514, 515})
        entrada(c, QStringLiteral("TSF"), QStringLiteral("2026-01-10"));
    abrirCaixa(QStringLiteral("TSF"));
    int quarto = 0;
    // The query gives no order, so the fourth row is looked up in the dataset itself instead of
    // being taken to be entry 514.
    dm->CAI.First();
    for (int i = 0; i < 3; ++i)
        dm->CAI.Next();
    quarto = dm->CAI.FieldByName(QStringLiteral("CAI_CODIGO")).AsInteger();
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_CAIXA 'linha presa'"));
    // The database refuses the update of that one row, which makes the loop fail in the middle:
    // three rows are done, one fails and one is never reached.
    exec(QStringLiteral("CREATE TRIGGER T_TESTE_CAIXA FOR CAIXA BEFORE UPDATE AS BEGIN "
                        "IF (OLD.CAI_CODIGO = %1) THEN EXCEPTION E_TESTE_CAIXA; END")
             .arg(quarto));
    EXPECT_ANY_THROW(dm->itestornatodasClick(nullptr));
    EXPECT_FALSE(dm->CAI.ControlsDisabled());
    // The three rows before the fourth are reopened; it and the one after stay paid.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CAI_ID = 'TSF' AND CAI_PAGAMENTO IS NULL")),
              QStringLiteral("3"));
    EXPECT_EQ(value(QStringLiteral("SELECT CAI_PAGAMENTO FROM CAIXA WHERE CAI_CODIGO = %1").arg(quarto)),
              QStringLiteral("2026-01-10"));
    // The loop below needs an open dataset, so a closed one ends the test here.
    ASSERT_TRUE(dm->CAI.Active());
    int pagos = 0;
    for (dm->CAI.First(); !dm->CAI.Eof(); dm->CAI.Next())
        pagos += dm->CAI.FieldByName(QStringLiteral("CAI_PAGAMENTO")).IsNull() ? 0 : 1;
    // Five rows less the three reopened ones leave two paid. The dataset must agree with the
    // database after the failure, not show the payment dates from before the command.
    EXPECT_EQ(pagos, 2) << "the grid shows the stored rows";
}

TEST_F(CaixaComandos, AUserWithoutTheDatePermissionReversesAllTheSame)
{
    entrada(521, QStringLiteral("TSD"), QStringLiteral("2026-01-10"));
    abrirCaixa(QStringLiteral("TSD"));
    // Reversing clears the payment date, a column this user may not change by hand. The command is
    // expected to work nevertheless.
    permitirDatas(false);
    dm->itestornatodasClick(nullptr);
    EXPECT_EQ(pagamentos(QStringLiteral("TSD")), QStringList{QStringLiteral("521|-")});
    EXPECT_EQ(mensagens.value(0),
              QStringLiteral("Estorno em Massa: Deseja cancelar o pagamento de todas as contas acima?"));
}

TEST_F(CaixaComandos, PayingAContractsMonthlyEntryMovesItsDueDateAMonthAndReversingMovesItBack)
{
    exec(QStringLiteral("INSERT INTO CONTRATOS (CRT_CODIGO, CON_CODIGO, CRT_VENCIMENTO, CRT_MENSALIDADE) "
                        "VALUES (7, 2, '2026-01-31', 100)"));
    // The origin "CRT" with code 7 ties the entry to contract 7, so saving it can move that
    // contract's due date.
    entrada(531, QStringLiteral("CRT7"), QString(), QStringLiteral("CRT"), 7);
    // Armed later: a contract that cannot be saved.
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_CONTRATO 'contrato preso'"));
    exec(QStringLiteral("CREATE GENERATOR GEN_TESTE_CONTRATO"));
    // GEN_ID with a step of 0 reads the generator without moving it, so the trigger lets updates
    // pass until the generator is set to 1. It can thus be created before the first save and
    // switched on later without another change of the metadata.
    exec(QStringLiteral("CREATE TRIGGER T_TESTE_CONTRATO FOR CONTRATOS BEFORE UPDATE AS BEGIN "
                        "IF (GEN_ID(GEN_TESTE_CONTRATO, 0) = 1) THEN EXCEPTION E_TESTE_CONTRATO; END"));
    const auto vencimento = [this] {
        return value(QStringLiteral("SELECT CRT_VENCIMENTO FROM CONTRATOS WHERE CRT_CODIGO = 7"));
    };
    abrirCaixa(QStringLiteral("CRT7"));
    vxdb::Field &pagamento = dm->CAI.FieldByName(QStringLiteral("CAI_PAGAMENTO"));
    // Saves through the manager and not with the dataset's own post, because the rules under test
    // follow from the manager's save.
    const auto salvar = [this](const std::function<void()> &alterar) {
        dm->CAI.Edit();
        alterar();
        VXDBManager()->PostDataSet(&dm->CAI);
    };
    salvar([&] { pagamento.setAsDate(QDate(2026, 2, 2)); });
    // One month after 31 January would be 31 February, so the date falls back to the last day of
    // that month, the 28th in 2026.
    EXPECT_EQ(vencimento(), QStringLiteral("2026-02-28"));
    // Another change of a paid entry, or a new payment date, leaves it.
    salvar(
        [&] { dm->CAI.FieldByName(QStringLiteral("CAI_HISTORICO")).setAsString(QStringLiteral("MENSAL")); });
    // The entry was paid before this save and is paid after it. The contract moves when an entry
    // changes between open and paid, not whenever the payment date differs.
    salvar([&] { pagamento.setAsDate(QDate(2026, 2, 3)); });
    EXPECT_EQ(vencimento(), QStringLiteral("2026-02-28"));
    salvar([&] { pagamento.Clear(); });
    // The shortening to 28 February is not remembered, so the way back ends on the 28th and not on
    // the original 31st.
    EXPECT_EQ(vencimento(), QStringLiteral("2026-01-28")) << "one calendar month back from 28 February";
    // The entry was inserted with cash register 1, so 0 here means that the reversal emptied the
    // column.
    EXPECT_EQ(value(QStringLiteral("SELECT COALESCE(PDV_CODIGO, 0) FROM CAIXA WHERE CAI_CODIGO = 531")),
              QStringLiteral("0"))
        << "an open entry belongs to no cash register";

    // The due date moves in the entry's unit of work: a contract that cannot
    // be saved leaves the entry open too.
    exec(QStringLiteral("SET GENERATOR GEN_TESTE_CONTRATO TO 1"));
    EXPECT_ANY_THROW(salvar([&] { pagamento.setAsDate(QDate(2026, 2, 4)); }));
    // A refused save can leave the dataset in edit mode; the pending change is dropped before the
    // stored values are compared.
    if (dm->CAI.State() != vxdb::DataSetState::Browse)
        dm->CAI.Cancel();
    EXPECT_EQ(pagamentos(QStringLiteral("CRT7")), QStringList{QStringLiteral("531|-")});
    EXPECT_EQ(vencimento(), QStringLiteral("2026-01-28"));
}

TEST_F(CaixaComandos, StaffMovementsRepostThroughThePlanOnlyWhenTheirColumnsChange)
{
    const auto entradas = [this] {
        // The entries of staff movement 1 are found by the identifier "CAF1", the prefix followed
        // by the movement's code.
        return linhas(QStringLiteral("SELECT CAI_HISTORICO, CAI_CATEGORIA, CAI_CREDITO, CAI_DEBITO, "
                                     "COALESCE(CON_CODIGO, 0) FROM CAIXA WHERE CAI_ID = 'CAF1' ORDER BY 1"));
    };
    dm->CAF.Open();
    ASSERT_TRUE(dm->CAF.Locate(QStringLiteral("CAF_CODIGO"), 1));
    const auto salvar = [this](const std::function<void()> &alterar) {
        dm->CAF.Edit();
        alterar();
        VXDBManager()->PostDataSet(&dm->CAF);
    };
    vxdb::Field &financeiro = dm->CAF.FieldByName(QStringLiteral("CAF_FINANCEIRO"));
    // With 1 the movement goes to the cash book: the plan is offered its 50, and the entry is
    // written as a debit without a customer.
    salvar([&] { financeiro.setAsInteger(1); });
    EXPECT_EQ(planos, QStringList{QStringLiteral("CAF1|VALE - CAIXA|50")});
    EXPECT_EQ(entradas(), QStringList{QStringLiteral("VALE - CAIXA|CAIXA FUNCIONÁRIO|0.00|50.00|0")});

    salvar([&] {
        dm->CAF.FieldByName(QStringLiteral("CAF_MOTIVO")).setAsString(QStringLiteral("ADIANTAMENTO"));
    });
    // A second plan but still one entry: the new posting replaces the earlier one instead of
    // adding to it.
    EXPECT_EQ(planos.size(), 2);
    EXPECT_EQ(entradas(), QStringList{QStringLiteral("ADIANTAMENTO - CAIXA|CAIXA FUNCIONÁRIO|0.00|50.00|0")});

    // Saved without a change of the six columns: nothing written, no plan.
    const QString codigo = value(QStringLiteral("SELECT CAI_CODIGO FROM CAIXA WHERE CAI_ID = 'CAF1'"));
    salvar([&] { dm->CAF.FieldByName(QStringLiteral("CAF_OBS")).setAsString(QStringLiteral("NOTA")); });
    EXPECT_EQ(planos.size(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT CAI_CODIGO FROM CAIXA WHERE CAI_ID = 'CAF1'")), codigo);

    // "NÃO LANÇAR" takes the earlier entry away and posts none.
    salvar([&] { financeiro.setAsInteger(2); });
    EXPECT_EQ(planos.size(), 2);
    EXPECT_TRUE(entradas().isEmpty());

    // Deducted from the pay (3) posts again; deleting the movement deletes its entries.
    salvar([&] { financeiro.setAsInteger(3); });
    EXPECT_EQ(entradas().size(), 1);
    VXDBManager()->DeleteRecord(&dm->CAF);
    EXPECT_TRUE(entradas().isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CAIXAFUN WHERE CAF_CODIGO = 1")),
              QStringLiteral("0"));
}

TEST_F(CaixaComandos, AStaffMovementWhoseDeleteFailsKeepsItsEntries)
{
    dm->CAF.Open();
    ASSERT_TRUE(dm->CAF.Locate(QStringLiteral("CAF_CODIGO"), 1));
    // The movement first gets an entry of its own; without one, the count at the end would prove
    // nothing.
    dm->CAF.Edit();
    dm->CAF.FieldByName(QStringLiteral("CAF_FINANCEIRO")).setAsInteger(1);
    VXDBManager()->PostDataSet(&dm->CAF);
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_CAF 'movimento preso'"));
    exec(QStringLiteral(
        "CREATE TRIGGER T_TESTE_CAF FOR CAIXAFUN BEFORE DELETE AS BEGIN EXCEPTION E_TESTE_CAF; END"));
    EXPECT_ANY_THROW(VXDBManager()->DeleteRecord(&dm->CAF));
    // Deleting the movement and deleting its entries succeed or fail together. Otherwise a
    // movement that is still there would have lost its posting.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CAI_ID = 'CAF1'")), QStringLiteral("1"));
}

TEST_F(CaixaComandos, SplitAndTransferShowTheirEntriesOnlyWhenMoreThanOneWasWritten)
{
    for (int c : {541, 542, 543, 544})
        entrada(c, QStringLiteral("TSP"), QString());
    abrirCaixa(QStringLiteral("TSP"));
    ASSERT_TRUE(dm->CAI.Locate(QStringLiteral("CAI_CODIGO"), 541));
    auto &dialogos = vxcaixa::dialogos();
    // The dialogs are replaceable functions shared by the whole program. The copy is put back by
    // the guard, which also runs when an ASSERT leaves the test early.
    const auto guardados = dialogos;
    auto restaura = qScopeGuard([&] { vxcaixa::dialogos() = guardados; });
    const auto codigos = [this] {
        QStringList out;
        // The codes are sorted because the grid's order is not part of the rule. They all have
        // three digits, so sorting them as text equals sorting them as numbers.
        for (dm->CAI.First(); !dm->CAI.Eof(); dm->CAI.Next())
            out << dm->CAI.FieldByName(QStringLiteral("CAI_CODIGO")).AsString();
        out.sort();
        return out;
    };
    // A split into three: the entry and its copies 542..543.
    dialogos.Dividir = [] {
        vxcaixa::PrimeiroCodigo = 542;
        vxcaixa::UltimoCodigo = 543;
    };
    dm->Parcelamento1Click(nullptr);
    // The command notes the current entry as the origin. That is how 541 stays visible next to the
    // range 542 to 543, while 544 drops out.
    EXPECT_EQ(vxcaixa::CodigoOrigem, 541);
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("541"), QStringLiteral("542"), QStringLiteral("543")}));

    // One copy only: the grid keeps its filter.
    abrirCaixa(QStringLiteral("TSP"));
    ASSERT_TRUE(dm->CAI.Locate(QStringLiteral("CAI_CODIGO"), 541));
    dialogos.Dividir = [] { vxcaixa::PrimeiroCodigo = vxcaixa::UltimoCodigo = 544; };
    dm->Parcelamento1Click(nullptr);
    EXPECT_EQ(codigos().size(), 4);

    dialogos.Transferencia = [] {
        vxcaixa::PrimeiroCodigo = 543;
        vxcaixa::UltimoCodigo = 544;
    };
    dm->ransfernciaentrecontas1Click(nullptr);
    // A transfer shows just the range it wrote; unlike the split, it does not add the entry it
    // started from.
    EXPECT_EQ(codigos(), (QStringList{QStringLiteral("543"), QStringLiteral("544")}));
}

TEST_F(CaixaComandos, PartialPaymentFixesTheServersDateForAUserWhoMayNotChangeIt)
{
    entrada(551, QStringLiteral("TPP"), QString());
    abrirCaixa(QStringLiteral("TPP"));
    auto &dialogos = vxcaixa::dialogos();
    const auto guardados = dialogos;
    auto restaura = qScopeGuard([&] { vxcaixa::dialogos() = guardados; });
    QStringList vistos;
    // Notes the date and the flag the command hands to the payment dialog, and pays nothing.
    dialogos.Pagamento = [&](const QDate &data, bool fixa) {
        vistos << data.toString(Qt::ISODate) + (fixa ? QStringLiteral(" fixa") : QStringLiteral(" livre"));
    };
    const rtl::TestClock relogio(QDateTime(QDate(2020, 6, 1), QTime(9, 0)));
    TFieldMetric *campo = dm->DataCase.GetFieldMetric(QStringLiteral("CAI"), QStringLiteral("CAI_PAGAMENTO"));
    // Read-only on the payment date stands for a user who may not change it. It is set on the
    // field's description, which the command consults.
    campo->DataReadOnly = true;
    dm->Pagamentoparcial1Click(nullptr);
    // The second menu item gives the program's own date, left free, even while the field is
    // read-only. This is why the middle result differs from the first.
    dm->PagamentoParcial2Click(nullptr);
    campo->DataReadOnly = false;
    dm->Pagamentoparcial1Click(nullptr);
    EXPECT_EQ(vistos, (QStringList{hojeServidor() + QStringLiteral(" fixa"),
                                   QStringLiteral("2020-06-01 livre"), QStringLiteral("2020-06-01 livre")}));
    // The customer of the entry is the contacts' current row.
    EXPECT_EQ(dm->CON.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger(), 2);
}

TEST_F(CaixaComandos, TheCustomersStatementGridsShowOnlyTheSelectedCustomer)
{
    // A row of customer 3 gives the filter something to hide; an unfiltered grid would list 3
    // beside 2.
    exec(QStringLiteral(
        "INSERT INTO PONTOS (PON_CODIGO, PON_DATA, PON_HORA, CON_CODIGO, PRO_CODIGO, PON_CREDITO, "
        "PON_DEBITO) VALUES (2, CURRENT_DATE, CURRENT_TIME, 3, 14, 5, 0)"));
    // The statements' grids belong to the contacts' module.
    AddModule(QStringLiteral("CON"), QStringLiteral("CON"), true);
    ModuleList[IndexOfModule(QStringLiteral("CON"))].Allowed = true;
    QStringList grades;
    // Runs while the grid window is open, so it sees the rows under the command's filter. It notes
    // the title with the customers in brackets, such as "... [2]", and cancels the window.
    respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
        auto &g = static_cast<TFrmGrid &>(d);
        QStringList clientes;
        vxdb::DataSet *ds = g.FFormMetric->DataSource;
        for (ds->First(); !ds->Eof(); ds->Next())
            clientes << ds->FieldByName(QStringLiteral("CON_CODIGO")).AsString();
        grades << g.FFormMetric->FormName + QStringLiteral(" [") + clientes.join(QLatin1Char(',')) +
                      QLatin1Char(']');
        return ui::mrCancel;
    });
    dm->CON.Open();
    ASSERT_TRUE(dm->CON.Locate(QStringLiteral("CON_CODIGO"), 2));
    const QString nome = dm->CON.FieldByName(QStringLiteral("CON_NOME")).AsString();
    dm->ControledePontosRecebidosTrocados1Click(nullptr);
    dm->ControledePagamentosFiado1Click(nullptr);
    dm->ControledeCrditosdeConsumo1Click(nullptr);
    ASSERT_EQ(grades.size(), 3);
    EXPECT_TRUE(grades[0].endsWith(QStringLiteral(" [2]"))) << grades[0].toStdString();
    EXPECT_TRUE(grades[1].startsWith(QStringLiteral("Extrato Fiado do Cliente ") + nome))
        << grades[1].toStdString();
    EXPECT_EQ(dm->DataCase.GetFormMetric(QStringLiteral("FIA"))->FormName,
              QStringLiteral("Extrato Fiado do Cliente ") + nome)
        << "the title stays";
    // The filter is meant for one opening. If the customer's condition stayed in the form's
    // description, the next opening from elsewhere would still be limited to customer 2.
    for (const char *caso : {"FIA", "CCR", "EXTPON"}) {
        TFormMetric *fm = dm->DataCase.GetFormMetric(QLatin1String(caso));
        EXPECT_TRUE(fm->IncludeWhere) << caso;
        EXPECT_FALSE(fm->SqlStored.contains(QStringLiteral("CON_CODIGO = 2"))) << caso;
    }

    // Without an open contacts dataset there is no customer to filter by. The command must stop
    // with the error and open no grid, so the count stays at 3.
    dm->CON.Close();
    mensagens.clear();
    dm->ControledeCrditosdeConsumo1Click(nullptr);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: Nenhum cliente selecionado!")});
    EXPECT_EQ(grades.size(), 3);
}

TEST_F(CaixaComandos, CalculatedFieldsOfTheCashBook)
{
    // Days late are counted against the program's clock, so fixing it makes the result repeatable.
    const rtl::TestClock relogio(QDateTime(QDate(2026, 2, 10), QTime(9, 0)));
    entrada(561, QStringLiteral("TCF"), QString());
    exec(QStringLiteral("UPDATE CAIXA SET CAI_DEBITO = 2.5 WHERE CAI_CODIGO = 561"));
    abrirCaixa(QStringLiteral("TCF"));
    // Credit less debit: 10 - 2.5 = 7.5.
    EXPECT_EQ(dm->CAI.FieldByName(QStringLiteral("CSALDO")).AsCurrency(), rtl::Currency(7.5));
    EXPECT_EQ(dm->CAI.FieldByName(QStringLiteral("DIASATRASO")).AsFloat(), 10.0) << "due 31 January";
}

TEST_F(CaixaComandos, OnlyAnUnpaidBillPastItsDueDateHasDaysLate)
{
    const rtl::TestClock relogio(QDateTime(QDate(2026, 2, 10), QTime(9, 0)));
    struct Caso
    {
        const char *vencimento;
        const char *pagamento; // empty: unpaid
        double atraso;
    } casos[] = {
        {"2026-03-12", "", 0},           // an instalment a month ahead
        {"2026-05-11", "", 0},           // three months ahead
        {"2026-02-10", "", 0},           // due today
        {"2026-02-09", "", 1},           // due yesterday
        {"2026-01-10", "", 31},          // a month late
        {"2026-01-10", "2026-02-01", 0}, // paid late: no longer late
        {"2026-03-12", "2026-02-01", 0}, // paid ahead of time
    };
    int codigo = 600;
    for (const Caso &c : casos) {
        // The cases get the codes 601 to 607 in table order. The second loop below counts the same
        // way to find each case's row again.
        ++codigo;
        entrada(codigo, QStringLiteral("ATR%1").arg(codigo), QLatin1String(c.pagamento));
        // entrada writes a fixed due date, so the one of the case is set afterwards.
        exec(QStringLiteral("UPDATE CAIXA SET CAI_VENCIMENTO = '%1' WHERE CAI_CODIGO = %2")
                 .arg(QLatin1String(c.vencimento))
                 .arg(codigo));
    }
    // All seven rows are opened together, so the calculated field is tested as it changes from row
    // to row.
    dm->DataCase.OpenDataSetSQL(QStringLiteral("CAI"), QStringLiteral("WHERE CAI_ID STARTING WITH 'ATR'"), 0);
    std::map<int, double> vistos;
    for (dm->CAI.First(); !dm->CAI.Eof(); dm->CAI.Next())
        vistos[dm->CAI.FieldByName(QStringLiteral("CAI_CODIGO")).AsInteger()] =
            dm->CAI.FieldByName(QStringLiteral("DIASATRASO")).AsFloat();
    codigo = 600;
    for (const Caso &c : casos) {
        ++codigo;
        // Tested before the value, because indexing the map creates a missing entry as 0, and 0 is
        // just what most cases expect.
        EXPECT_EQ(vistos.count(codigo), 1u) << codigo;
        EXPECT_EQ(vistos[codigo], c.atraso) << "due " << c.vencimento << " paid '" << c.pagamento << "'";
    }
}

} // namespace
