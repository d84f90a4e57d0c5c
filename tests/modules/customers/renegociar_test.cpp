// Debt renegotiation: the selector's dates, the customer's open receivables
// and their total, the plan opened with the debt and unable to be left
// unfinalised (the flag put back), payables left alone, a second renegotiation
// refused, and a failure while posting keeping every old entry.
#include "clientes_fixture.h"

#include "formauxrenegociar.h"
#include "platform/ui/modal.h"
#include "vx_caixa.h"
#include "vx_caixa_formparcelas.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

using clientestest::ClienteTest;

namespace {

// Each test starts from five CAIXA entries, 801 to 805, with customer 2 chosen. The form is built
// directly, the dialogs it opens are answered through respostas(), refusals are read from erros
// and the stored result from SQL.
class RenegociarTest : public ClienteTest
{
  protected:
    void SetUp() override
    {
        ClienteTest::SetUp();
        respostas();
        // Customer 2: two receivables (one overdue, one to come), one paid,
        // one payable; customer 4's receivable is never touched.
        const char *linhas[] = {
            "(801, 2, DATEADD(-10 DAY TO CURRENT_DATE), NULL, 100, 0, 'VENDA 1')",
            "(802, 2, DATEADD(10 DAY TO CURRENT_DATE), NULL, 200, 0, 'VENDA 2')",
            "(803, 2, DATEADD(-20 DAY TO CURRENT_DATE), CURRENT_DATE, 50, 0, 'VENDA PAGA')",
            "(804, 2, DATEADD(5 DAY TO CURRENT_DATE), NULL, 0, 70, 'COMPRA DO CLIENTE')",
            "(805, 4, DATEADD(5 DAY TO CURRENT_DATE), NULL, 40, 0, 'OUTRO CLIENTE')",
        };
        // Each literal fills the seven columns in order. An open receivable has no payment date
        // and a credit, so customer 2 owes 100 + 200 = 300: 803 is paid, 804 has a debit instead
        // of a credit, and 805 belongs to customer 4.
        for (const char *l : linhas)
            exec(QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CON_CODIGO, CAI_VENCIMENTO, CAI_PAGAMENTO, CAI_CREDITO, "
                                "CAI_DEBITO, CAI_HISTORICO) VALUES ") +
                 QString::fromLatin1(l));
        cliente(2);
        liberarModulos();
    }
    // Tells which seeded entries survive, as one string such as "803 804 805". The range keeps
    // newly posted instalments out, and the ordered subquery gives LIST its rows in code order.
    QString restantes()
    {
        return value(QStringLiteral("SELECT LIST(CAI_CODIGO, ' ') FROM (SELECT CAI_CODIGO FROM CAIXA WHERE CAI_CODIGO "
                                    "BETWEEN 801 AND 805 ORDER BY CAI_CODIGO)"));
    }
};

} // namespace

TEST_F(RenegociarTest, SelectorSetsTheDatesAndEnablesThemOnlyForAPeriod)
{
    TFrmAuxRenegociar f;
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString ontem = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    // Item 0 sets no limit and totals 300; item 1 ends yesterday and finds 801 alone, 100; item 2
    // starts today and finds 802 alone, 200.
    const struct
    {
        int item;
        QString de, ate;
        bool livre;
        rtl::Currency total;
    } casos[] = {
        {0, QString(), QString(), false, rtl::Currency(300.0)},
        {1, QString(), ontem, false, rtl::Currency(100.0)},
        {2, hoje, QString(), false, rtl::Currency(200.0)},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.item);
        f.CbVencimento->setCurrentIndex(c.item);
        // Qt emits no change signal when the index is already the current one, as it may be for
        // item 0, so the state is refreshed by hand. Item 3 below relies on the index change
        // alone.
        f.Habilita();
        // An empty date field may still show the slashes of its mask. The anchored pattern removes
        // text made of slashes alone, leaving a real date untouched.
        EXPECT_EQ(f.EdtDe->text().remove(QRegularExpression(QStringLiteral("^/+$"))), c.de);
        EXPECT_EQ(f.EdtAte->text().remove(QRegularExpression(QStringLiteral("^/+$"))), c.ate);
        EXPECT_EQ(f.EdtDe->isEnabled(), c.livre);
        f.Pesquisa();
        EXPECT_EQ(f.Total, c.total);
    }
    f.CbVencimento->setCurrentIndex(3);
    EXPECT_TRUE(f.EdtDe->isEnabled());
    EXPECT_TRUE(f.EdtAte->isEnabled());
    // No search follows the choice of item 3, so the label still holds the 200 found for item 2.
    EXPECT_EQ(f.LblTotal->text(), QStringLiteral("Valor Total da Dívida: R$ 200,00"));
}

TEST_F(RenegociarTest, DebtOpensTheMandatoryPlanAndPayablesStay)
{
    // Starting from false lets the check after the exchange show that the flag was put back, since
    // true would be left over from the mandatory plan.
    vxcaixa::ExigirFinalizar = false; // a user holding ESPPARCAN
    TFrmAuxRenegociar f;
    f.CbVencimento->setCurrentIndex(0);
    f.Pesquisa();
    ASSERT_EQ(f.Total, rtl::Currency(300.0));
    rtl::Currency valor;
    int clientePlano = 0;
    bool obrigatorio = false;
    QString categoria;
    {
        ui::ModalAnswers &r = respostas();
        r.add(QStringLiteral("Renegociação"), ui::mrOk);
        // The dialog can be reached here alone, so its values are copied to locals for the checks
        // below. Returning d.result() hands back whatever Finalizar left in the dialog.
        r.add(QStringLiteral("TFrmCaixaParcelas"), [&](QDialog &d) {
            auto &p = static_cast<TFrmCaixaParcelas &>(d);
            valor = p.Valor;
            clientePlano = p.Cliente;
            obrigatorio = p.Obrigatorio;
            categoria = p.Categoria;
            p.Dividir(3, 30, 30, 0, 0, 0, QStringLiteral("CAIXA"), QStringLiteral("BOLETO"), false);
            p.Finalizar();
            return d.result();
        });
        r.add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
        r.add(QStringLiteral("TVXDialog"), ui::mrOk);
        f.Renegociar();
        EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    }
    EXPECT_EQ(valor, rtl::Currency(300.0));
    EXPECT_EQ(clientePlano, 2);
    EXPECT_TRUE(obrigatorio);
    EXPECT_EQ(categoria, QStringLiteral("RENEGOCIAÇÃO"));
    EXPECT_FALSE(vxcaixa::ExigirFinalizar);
    // Only the two open receivables, 801 and 802, were replaced.
    EXPECT_EQ(restantes(), QStringLiteral("803 804 805"));
    // The new instalments (the test connection's literals are not the
    // program's character set, so they are found by what they are not).
    EXPECT_EQ(value(QStringLiteral("SELECT SUM(CAI_CREDITO) || ' ' || COUNT(*) FROM CAIXA WHERE CON_CODIGO = 2 AND "
                                   "CAI_CODIGO NOT BETWEEN 801 AND 805")),
              QStringLiteral("300.00 3"));
    // The prefix stops just before the Ç, so the comparison uses plain ASCII.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE CON_CODIGO = 2 AND CAI_CODIGO NOT BETWEEN 801 AND "
                                   "805 AND CAI_HISTORICO STARTING WITH 'RENEGOCIA' AND CAI_CATEGORIA STARTING WITH "
                                   "'RENEGOCIA'")),
              QStringLiteral("3"));

    // The same form is used again, and the refusal must arrive as a message in erros, not as an
    // exception.
    f.Renegociar();
    EXPECT_TRUE(erros.contains(QStringLiteral("Erro: Nenhuma parcela para renegociar!"))) << erros.join('\n').toStdString();
}

TEST_F(RenegociarTest, FailureWhilePostingKeepsEveryOldEntry)
{
    vxcaixa::ExigirFinalizar = false;
    TFrmAuxRenegociar f;
    f.Pesquisa();
    {
        ui::ModalAnswers &r = respostas();
        r.add(QStringLiteral("Renegociação"), ui::mrOk);
        // The body only throws, so the return type is spelled out; it would otherwise be deduced
        // as void.
        r.add(QStringLiteral("TFrmCaixaParcelas"), [](QDialog &) -> int { throw rtl::Exception(QStringLiteral("falha")); });
        EXPECT_ANY_THROW(f.Renegociar());
    }
    // The exception must leave both things as they were: the flag back at false and all five
    // entries in place, 801 and 802 included.
    EXPECT_FALSE(vxcaixa::ExigirFinalizar);
    EXPECT_EQ(restantes(), QStringLiteral("801 802 803 804 805"));
}

// Makes no expectation of its own; it produces the picture with the search result loaded.
TEST_F(RenegociarTest, WindowPicture)
{
    TFrmAuxRenegociar f;
    f.show();
    f.Pesquisa();
    apptest::saveScreen(&f, QStringLiteral("renegociar"));
}
