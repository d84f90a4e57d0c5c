// The contracts' fees: the three searches over active contracts, a fee and its
// reversal on the real database (origin, description, due dates moved once),
// the refusals, a failing contract post leaving no entry, a contract's paid
// list without its neighbours' and the recurring-entries commands.
#include "clientes_fixture.h"

#include "entrypoints.h"
#include "comandos_listas.h"
#include "formservpagamento.h"
#include "platform/ui/modal.h"
#include "vx_caixa.h"
#include "vx_controls.h"
#include "vx_dbgrid.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>

using clientestest::ClienteTest;

namespace {

// The window and the tests share the dataset dm->CRT: a search fills it, and paying or reversing
// acts on its current row. A test therefore searches first, uses Locate when the search can return
// several contracts, and then checks the outcome in the database through value().
class ServPagamentoTest : public ClienteTest
{
  protected:
    void SetUp() override
    {
        ClienteTest::SetUp();
        respostas();
        // Customer 12 has the same number as a contract, customer 20 carries 12 inside the name,
        // and customer 21 has an apostrophe, doubled here for SQL. Together they separate the ways
        // a search text can match.
        exec(QStringLiteral("INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_TIPO, CON_ATIVO) VALUES (12, 'CLIENTE DOZE', 1, 0)"));
        exec(QStringLiteral("INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_TIPO, CON_ATIVO) VALUES (20, 'LOJA 12 IRMAOS', 1, 0)"));
        exec(QStringLiteral("INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_TIPO, CON_ATIVO) VALUES (21, 'BAR D''AGUA', 1, 0)"));
        const char *contratos[] = {
            "(12, 12, '2024-01-31', NULL, 100)",      // by its number and its customer
            "(13, 12, '2024-03-10', NULL, 50)",       // the customer's other contract
            "(30, 20, '2024-02-05', NULL, 70)",       // a name holding 12
            "(40, 12, '2024-01-05', '2020-01-01', 90)", // expired: never listed
            "(1, 2, '2024-01-10', NULL, 80)",
            "(10, 4, '2024-01-10', NULL, 60)",
            "(50, 21, '2024-01-10', NULL, 40)",
        };
        // chopped(1) drops the closing parenthesis so that a zero fine and zero interest can be
        // appended: "(1, 2, '2024-01-10', NULL, 80" becomes a full row ending in ", 0, 0)". With
        // both at zero, the long overdue contract 12 still costs exactly 100,00.
        for (const char *c : contratos)
            exec(QStringLiteral("INSERT INTO CONTRATOS (CRT_CODIGO, CON_CODIGO, CRT_VENCIMENTO, CRT_DATAFIM, "
                                "CRT_MENSALIDADE, CRT_MULTA, CRT_JUROS) VALUES ") +
                 QString::fromLatin1(c).chopped(1) + QStringLiteral(", 0, 0)"));
        liberarModulos();
    }

    // Collects the listed contract numbers sorted as text, so the expected lists don't depend on
    // the window's order. The walk leaves the dataset at its end, so a test that needs a current
    // contract must position it again.
    QStringList contratos()
    {
        QStringList out;
        for (dm->CRT.First(); !dm->CRT.Eof(); dm->CRT.Next())
            out << dm->CRT.FieldByName(QStringLiteral("CRT_CODIGO")).AsString();
        out.sort();
        return out;
    }
    // Reads the stored date with its own query instead of from dm->CRT, so it shows what was
    // really written.
    QString vencimento(int contrato)
    {
        return value(QStringLiteral("SELECT CRT_VENCIMENTO FROM CONTRATOS WHERE CRT_CODIGO = %1").arg(contrato));
    }
    // Joins the fields with '|' and the entries with ';', so one comparison covers them all. LIST
    // over no rows gives NULL, which COALESCE turns into an empty string. In STARTING WITH the
    // underscore is an ordinary character, so 'C12_' can't match an origin such as 'C120_012024'.
    QString entradas(const QString &prefixo)
    {
        return value(QStringLiteral("SELECT COALESCE(LIST(CAI_ID || '|' || CAI_HISTORICO || '|' || CAI_DOCUMENTO || '|' "
                                    "|| CAI_CREDITO || '|' || CAI_VENCIMENTO || '|' || CON_CODIGO, ';'), '') FROM CAIXA "
                                    "WHERE CAI_ID STARTING WITH '") +
                     prefixo + QStringLiteral("'"));
    }
    void buscar(TFrmServPagamentos &f, const QString &texto)
    {
        f.EdtCliente->setText(texto);
        f.Pesquisar();
    }
};

} // namespace

TEST_F(ServPagamentoTest, SearchesListOnlyActiveContractsByNumberCustomerOrName)
{
    TFrmServPagamentos f;
    const struct
    {
        const char *texto;
        QStringList esperado;
    } casos[] = {
        {"12", {"12", "13", "30"}},      // number, customer 12, a name holding 12; 40 expired
        {"doze", {"12", "13"}},          // upper case, by name
        {"D'AGUA", {"50"}},               // a quote is text, not SQL
        {"99999999999", {}},             // too long for an integer: the name alone
    };
    // The names are stored in upper case and the text is upper-cased before the search, which is
    // how "doze" reaches CLIENTE DOZE and its two active contracts. The eleven-digit number is
    // above the 32-bit limit of 2147483647 and must give an empty list without an error.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        buscar(f, QString::fromUtf8(c.texto).toUpper());
        EXPECT_EQ(contratos(), c.esperado);
    }
    // The second kind of search replaces the list. Contract 12 was due in January 2024 and has no
    // end date, so it is overdue and active; 40 is just as late but ended in 2020.
    f.Atrasados();
    EXPECT_FALSE(contratos().contains(QStringLiteral("40")));
    EXPECT_TRUE(contratos().contains(QStringLiteral("12")));
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(ServPagamentoTest, FeeMovesTheDueDateOnceAndTheReversalMovesItBack)
{
    TFrmServPagamentos f;
    buscar(f, QStringLiteral("CLIENTE DOZE"));
    // The customer's name also brings contract 13, so the row to pay is chosen explicitly.
    ASSERT_TRUE(dm->CRT.Locate(QStringLiteral("CRT_CODIGO"), 12));
    f.Pagar();
    // The form is never shown in this test, so isVisible() would be false for any child.
    // isVisibleTo() asks whether the panel would appear if the form did.
    ASSERT_TRUE(f.PnPagamento->isVisibleTo(&f));
    EXPECT_EQ(f.EdtPago->text(), QStringLiteral("100,00"));
    {
        ui::ModalAnswers &r = respostas();
        r.add(QStringLiteral("Pagamento"), ui::mrOk);
        r.add(QStringLiteral("Concluído"), ui::mrOk);
        r.add(QStringLiteral("Emitir Recibo"), ui::mrOk);
        // The receipt is captured instead of printed. The handler holds this test's this pointer,
        // so it is unregistered as soon as the payment is done and can't be called after the test
        // object is gone.
        entrypoints::RegisterPrint(QStringLiteral("recibo_imprimir"),
                                   [this](const QVariantList &a) { impressoes.append({"recibo_imprimir", a}); });
        f.BtnPagConfirmaClick();
        entrypoints::Unregister(QStringLiteral("recibo_imprimir"));
    }
    // One month after 31 January is clipped to the last day of February, the 29th in 2024.
    EXPECT_EQ(vencimento(12), QStringLiteral("2024-02-29"));
    // The origin joins the contract with the month and year of the fee that was paid, 01/2024, and
    // not of the new due date. The entry also keeps the old due date, 2024-01-31.
    EXPECT_EQ(entradas(QStringLiteral("C12_")),
              QStringLiteral("C12_012024|PAGTO MENSAL. CONTRATO 00012 REF 01/2024|CONTRATO 12|100.00|2024-01-31|12"));
    ASSERT_EQ(impressoes.size(), 1);
    // Argument 4 carries the description and argument 6 the amount, and both must agree with the
    // entry just written.
    EXPECT_EQ(impressoes[0].argumentos.value(4).toString(), QStringLiteral("PAGTO MENSAL. CONTRATO 00012 REF 01/2024"));
    EXPECT_DOUBLE_EQ(impressoes[0].argumentos.value(6).toDouble(), 100.0);
    EXPECT_FALSE(f.PnPagamento->isVisibleTo(&f));

    {
        ui::ModalAnswers &r = respostas();
        r.add(QStringLiteral("Estornar"), ui::mrOk);
        r.add(QStringLiteral("Concluído"), ui::mrOk);
        f.BtnEstornarClick();
    }
    EXPECT_EQ(entradas(QStringLiteral("C12_")), QString());
    // The reversal steps back one month from the stored date, so 29 February gives 29 January; the
    // 31st that was clipped by the payment does not return.
    EXPECT_EQ(vencimento(12), QStringLiteral("2024-01-29"));
    {
        ui::ModalAnswers &r = respostas();
        r.add(QStringLiteral("Estornar"), ui::mrOk);
        // With the payment already deleted, a second reversal must end in a refusal and must not
        // move the due date another month back.
        f.BtnEstornarClick();
    }
    EXPECT_EQ(erros, QStringList{QStringLiteral("Erro: Nenhum pagamento para estornar !")});
    EXPECT_EQ(vencimento(12), QStringLiteral("2024-01-29"));
}

TEST_F(ServPagamentoTest, TheReversalDeletesThePaymentsOwnEntryNeverTheOpenBoletoOfTheMonth)
{
    // The month's boleto entry, open, with the same origin as the fee paid at the window.
    const QString boleto = QStringLiteral(
        "INSERT INTO CAIXA (CAI_CODIGO, CAI_ID, CON_CODIGO, CAI_CREDITO, CAI_DEBITO, CAI_DATA, CAI_VENCIMENTO, "
        "CAI_HISTORICO, CAI_CATEGORIA, CAI_ORIGEMTXT, CAI_ORIGEMCOD) VALUES (%1, 'C12_012024', 12, 100, 0, "
        "DATE '2024-01-02', DATE '2024-01-31', 'PAGTO MENSAL. CONTRATO 00012 REF 01/2024', 'CONTRATOS', "
        "'CRT', 12)");
    // Entry 700 has no CAI_PAGAMENTO, which makes it open. Since it shares its origin with the fee
    // about to be paid, the origin alone cannot tell the two apart.
    exec(boleto.arg(700));
    TFrmServPagamentos f;
    buscar(f, QStringLiteral("CLIENTE DOZE"));
    ASSERT_TRUE(dm->CRT.Locate(QStringLiteral("CRT_CODIGO"), 12));
    f.Pagar();
    {
        ui::ModalAnswers &r = respostas();
        r.add(QStringLiteral("Pagamento"), ui::mrOk);
        r.add(QStringLiteral("Concluído"), ui::mrOk);
        r.add(QStringLiteral("Emitir Recibo"), ui::mrCancel);
        f.BtnPagConfirmaClick();
    }
    // The payment must have written an entry of its own instead of settling 700; otherwise the
    // reversal below would prove nothing about which one it picks.
    const QString pago = value("SELECT CAI_CODIGO FROM CAIXA WHERE CAI_ID = 'C12_012024' AND CAI_PAGAMENTO IS NOT NULL");
    ASSERT_NE(pago, QStringLiteral("700"));
    {
        ui::ModalAnswers &r = respostas();
        r.add(QStringLiteral("Estornar"), ui::mrOk);
        r.add(QStringLiteral("Concluído"), ui::mrOk);
        f.BtnEstornarClick();
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(value("SELECT LIST(CAI_CODIGO) FROM CAIXA WHERE CAI_ID = 'C12_012024'"), QStringLiteral("700"))
        << "the open boleto entry stays; the fee paid goes";
    EXPECT_EQ(vencimento(12), QStringLiteral("2024-01-29"));

    // Two paid entries of the month that no payment here marked: which one the
    // last payment wrote cannot be told, so nothing is deleted.
    const QString pagoAntigo = QStringLiteral(
        "INSERT INTO CAIXA (CAI_CODIGO, CAI_ID, CON_CODIGO, CAI_CREDITO, CAI_DEBITO, CAI_DATA, CAI_VENCIMENTO, "
        "CAI_PAGAMENTO, CAI_HISTORICO) VALUES (%1, 'C12_012024', 12, 100, 0, DATE '2024-01-31', "
        "DATE '2024-01-31', DATE '2024-01-31', 'PAGTO MENSAL. CONTRATO 00012 REF 01/2024')");
    // Entries 701 and 702 are identical except for their codes, and both carry a payment date.
    exec(pagoAntigo.arg(701));
    exec(pagoAntigo.arg(702));
    // Puts the contract back in the state that follows a January payment, so January is again the
    // month to reverse. The update bypasses dm->CRT, hence the new search and Locate before the
    // reversal.
    exec(QStringLiteral("UPDATE CONTRATOS SET CRT_VENCIMENTO = DATE '2024-02-29' WHERE CRT_CODIGO = 12"));
    buscar(f, QStringLiteral("CLIENTE DOZE"));
    ASSERT_TRUE(dm->CRT.Locate(QStringLiteral("CRT_CODIGO"), 12));
    {
        ui::ModalAnswers &r = respostas();
        r.add(QStringLiteral("Estornar"), ui::mrOk);
        f.BtnEstornarClick();
    }
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].startsWith(QStringLiteral("Erro: O mês possui mais de um pagamento"))) << erros[0].toStdString();
    // The refusal must leave all three entries and the due date alone. LIST without a separator
    // uses a comma.
    EXPECT_EQ(value("SELECT LIST(CAI_CODIGO) FROM (SELECT CAI_CODIGO FROM CAIXA WHERE CAI_ID = 'C12_012024' ORDER BY 1)"),
              QStringLiteral("700,701,702"));
    EXPECT_EQ(vencimento(12), QStringLiteral("2024-02-29"));

    // One of them alone is the payment of an earlier version, and goes.
    exec(QStringLiteral("DELETE FROM CAIXA WHERE CAI_CODIGO = 702"));
    // erros accumulates over the test, so the earlier refusal has to be cleared before checking
    // that this reversal raises none.
    erros.clear();
    {
        ui::ModalAnswers &r = respostas();
        r.add(QStringLiteral("Estornar"), ui::mrOk);
        r.add(QStringLiteral("Concluído"), ui::mrOk);
        f.BtnEstornarClick();
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    // With 702 gone, 701 is the single paid entry of the month and is deleted; the open 700
    // survives again.
    EXPECT_EQ(value("SELECT LIST(CAI_CODIGO) FROM CAIXA WHERE CAI_ID = 'C12_012024'"), QStringLiteral("700"));
}

TEST_F(ServPagamentoTest, RefusalsAndAFailingContractPostLeaveNoEntry)
{
    // Armed later: a contract that cannot be saved (the trigger is made
    // before the window opens the contracts).
    exec(QStringLiteral("CREATE EXCEPTION E_CRT_TESTE 'contrato bloqueado'"));
    // The generator works as a switch for the trigger. GEN_ID with step 0 reads it without
    // changing it, and generators are outside transaction control, so a new value is seen at once
    // by the window's connection. It starts at 0, which lets updates through.
    exec(QStringLiteral("CREATE GENERATOR GEN_CRT_TESTE"));
    exec(QStringLiteral("CREATE TRIGGER T_CRT_TESTE FOR CONTRATOS BEFORE UPDATE AS BEGIN "
                        "IF (GEN_ID(GEN_CRT_TESTE, 0) = 1) THEN EXCEPTION E_CRT_TESTE; END"));
    TFrmServPagamentos f;
    // Nothing has been searched yet, so this call must produce the first of the two messages
    // checked below.
    f.Pagar();
    buscar(f, QStringLiteral("CLIENTE DOZE"));
    ASSERT_TRUE(dm->CRT.Locate(QStringLiteral("CRT_CODIGO"), 12));
    f.Pagar();
    // A discount equal to the fee leaves 100 - 100 = 0 to pay, the boundary value that must be
    // refused.
    f.EdtDesconto->setText(QStringLiteral("100,00"));
    {
        ui::ModalAnswers &r = respostas();
        r.add(QStringLiteral("Pagamento"), ui::mrOk);
        f.BtnPagConfirmaClick();
    }
    EXPECT_EQ(erros, (QStringList{QStringLiteral("Erro: Nenhum contrato selecionado!"),
                                  QStringLiteral("Erro: O valor pago deve ser maior que zero!")}));
    // The panel stays open after the refusal, so the next attempt only needs its discount
    // corrected.
    EXPECT_TRUE(f.PnPagamento->isVisibleTo(&f));
    EXPECT_EQ(entradas(QStringLiteral("C12_")), QString());

    // From here every update of CONTRATOS raises the exception, and the payment fails at the step
    // that moves the due date.
    exec(QStringLiteral("SET GENERATOR GEN_CRT_TESTE TO 1"));
    f.EdtDesconto->setText(QStringLiteral("0,00"));
    {
        ui::ModalAnswers &r = respostas();
        r.add(QStringLiteral("Pagamento"), ui::mrOk);
        EXPECT_ANY_THROW(f.BtnPagConfirmaClick());
    }
    // No entry may remain when the contract can't be saved: a fee recorded beside an unmoved due
    // date would let the same month be charged again.
    EXPECT_EQ(entradas(QStringLiteral("C12_")), QString());
    EXPECT_EQ(vencimento(12), QStringLiteral("2024-01-31"));
}

TEST_F(ServPagamentoTest, PaidListOfContractOneLeavesContractTenOut)
{
    // mid(1) and chopped(1) strip the parentheses so that the values fit between the generated
    // code and the date. 'C1_' and 'C10_' begin alike, so a filter on 'C1' without the underscore
    // would also bring contract 10's payment.
    for (const char *e : {"('C1_012024', 2, 80)", "('C1_022024', 2, 80)", "('C10_012024', 4, 60)"})
        exec(QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CAI_ID, CON_CODIGO, CAI_CREDITO, CAI_DATA) VALUES "
                            "(GEN_ID(GEN_CAIXA_ID, 1), ") +
             QString::fromLatin1(e).mid(1).chopped(1) + QStringLiteral(", CURRENT_DATE)"));
    TFrmServPagamentos f;
    buscar(f, QStringLiteral("MARIA"));
    // The paid list depends on the current contract, so the test stops here if the search did not
    // land on contract 1.
    ASSERT_EQ(dm->CRT.FieldByName(QStringLiteral("CRT_CODIGO")).AsInteger(), 1);
    QStringList vistos;
    ui::ModalAnswers &r = respostas();
    r.add(QStringLiteral("TFrmGrid"), [&](QDialog &) {
        for (dm->CAI.First(); !dm->CAI.Eof(); dm->CAI.Next())
            vistos << dm->CAI.FieldByName(QStringLiteral("CAI_ID")).AsString();
        return ui::mrCancel;
    });
    f.ConsPagos();
    // If the callback collected nothing, the rows are read from dm->CAI as ConsPagos left it, so
    // the check doesn't depend on the grid having been opened as a dialog.
    if (vistos.isEmpty())
        for (dm->CAI.First(); !dm->CAI.Eof(); dm->CAI.Next())
            vistos << dm->CAI.FieldByName(QStringLiteral("CAI_ID")).AsString();
    vistos.sort();
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("C1_012024"), QStringLiteral("C1_022024")}));
}

TEST_F(ServPagamentoTest, GeneratedFeesAreShownAndACancelShowsNothing)
{
    auto guardado = vxcaixa::dialogos().Mensalidade;
    int primeiro = 0, ultimo = 0;
    // Stands in for the fee generation dialog, which reports its result as a range of codes in two
    // globals. The locals are captured by reference, so assigning them later changes what the next
    // run reports; 0 and 0 play the cancelled dialog.
    vxcaixa::dialogos().Mensalidade = [&] {
        vxcaixa::PrimeiroCodigo = primeiro;
        vxcaixa::UltimoCodigo = ultimo;
    };
    // Closed beforehand, so an active dataset after the command could only come from the command
    // itself.
    dm->CAI.Close();
    entrypoints::RunCommand(QStringLiteral("GerarMensalidades1Click"), QString(), nullptr);
    EXPECT_FALSE(dm->CAI.Active());
    for (int i = 0; i < 3; ++i)
        exec(QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CAI_ID, CON_CODIGO, CAI_CREDITO, CAI_DATA) VALUES (%1, 'M', 2, 1, "
                            "CURRENT_DATE)")
                 .arg(900 + i));
    primeiro = 900;
    ultimo = 902;
    entrypoints::RunCommand(QStringLiteral("GerarMensalidades1Click"), QString(), nullptr);
    ASSERT_TRUE(dm->CAI.Active());
    QStringList codigos;
    for (dm->CAI.First(); !dm->CAI.Eof(); dm->CAI.Next())
        codigos << dm->CAI.FieldByName(QStringLiteral("CAI_CODIGO")).AsString();
    codigos.sort();
    // Both ends of the range are included: 900 and 902 must be listed along with 901.
    EXPECT_EQ(codigos, (QStringList{QStringLiteral("900"), QStringLiteral("901"), QStringLiteral("902")}));
    // The hook is shared state that outlives the test, and the replacement refers to this
    // function's locals, so the saved one has to go back.
    vxcaixa::dialogos().Mensalidade = guardado;
}

TEST_F(ServPagamentoTest, TheGridMenuIssuesTheBoletosOfTheListedContracts)
{
    QVariantMap pedido;
    InstallComandosListasEntryPoints();
    // Keeps the request instead of issuing anything. It writes to a local by reference, which is
    // why it is unregistered right after the menu action has run.
    entrypoints::RegisterCall(QStringLiteral("TDM.BoletoCentral"), [&pedido](QVariantMap &v) { pedido = v; });
    TFrmServPagamentos f;
    buscar(f, QStringLiteral("12"));
    // The action is looked up by object name, so renaming it breaks this test even if the caption
    // stays the same.
    QAction *emitir = f.DBG->PopupMenu()->findChild<QAction *>(QStringLiteral("EmitirBoletos"));
    ASSERT_NE(emitir, nullptr);
    EXPECT_EQ(emitir->text(), QStringLiteral("Emitir boletos para o pagamento"));
    emitir->trigger();
    entrypoints::Unregister(QStringLiteral("TDM.BoletoCentral"));
    EXPECT_EQ(pedido.value(QStringLiteral("Modo")).toString(), QStringLiteral("CONTRATOS"));
    EXPECT_FALSE(pedido.value(QStringLiteral("GerarPDF")).toBool());
}

// Takes the list first and the payment panel second, because Pagar changes the same window; it
// pays whichever contract the search left current.
TEST_F(ServPagamentoTest, WindowPicture)
{
    TFrmServPagamentos f;
    f.show();
    buscar(f, QStringLiteral("12"));
    apptest::saveScreen(&f, QStringLiteral("servpagamentos_lista"));
    f.Pagar();
    apptest::saveScreen(&f, QStringLiteral("servpagamentos_pagamento"));
}
