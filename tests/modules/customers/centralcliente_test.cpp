// The customer centre: the search by name, code, card and phones limited to
// customers, the defaults set for the sale and the call and put back, the
// stored selects restored also on a failure, the list and row kept after
// every function, the service buttons, Ctrl keys from the search box.
#include "clientes_fixture.h"

#include "clientes.h"
#include "entrypoints.h"
#include "formmovcentralcliente.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_fieldmetrics.h"
#include "vx_formmetrics.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>

using clientestest::ClienteTest;

namespace {

class CentralTest : public ClienteTest
{
  protected:
    void SetUp() override
    {
        ClienteTest::SetUp();
        respostas();
        // The text 0042 fits a different column in each of the first four rows: the code of 42,
        // the name of 43, the phone of 44, the card of 47. Rows 45 and 46 carry it in the name
        // too, but with types 3 and 4, and must stay out of the results.
        const char *contatos[] = {
            "(42, 'CLIENTE QUARENTA', 1, NULL, NULL)",
            "(43, 'LOJA 0042', 2, NULL, NULL)",
            "(44, 'PEDRO', 1, '11 0042-1234', NULL)",
            "(47, 'ANA', 1, NULL, 'C0042')",
            "(45, 'FORN 0042', 3, NULL, NULL)",
            "(46, 'CONTATO 0042', 4, NULL, NULL)",
            "(48, 'BAR D''AGUA', 1, NULL, NULL)",
        };
        // The rows are written without CON_ATIVO: chopped(1) drops the closing bracket and the
        // value 0 is added, so (42, ..., NULL, NULL) becomes (42, ..., NULL, NULL, 0).
        for (const char *c : contatos)
            exec(QStringLiteral("INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_TIPO, CON_FONE3, CON_NUMEROCARTAO, "
                                "CON_ATIVO) VALUES ") +
                 QString::fromLatin1(c).chopped(1) + QStringLiteral(", 0)"));
        liberarModulos();
    }
    // Walks CON to its end, so the current row is lost; a test that checks atual() has to do it
    // first. Sorting makes the comparison independent of the order of the select.
    QStringList lista()
    {
        QStringList out;
        for (dm->CON.First(); !dm->CON.Eof(); dm->CON.Next())
            out << dm->CON.FieldByName(QStringLiteral("CON_CODIGO")).AsString();
        out.sort();
        return out;
    }
    // A field the case lacks gives a marker text instead of an empty one, so the checks for an
    // empty default can't pass by a misspelt name.
    QString padrao(const char *caso, const char *campo)
    {
        TFormMetric *fm = dm->DataCase.GetFormMetric(QLatin1String(caso));
        const int i = fm->IndexOfField(QLatin1String(campo));
        return i >= 0 ? fm->FieldMetrics[i]->DataDefaultValue : QStringLiteral("<none>");
    }
    void buscar(TFrmMovCentralCliente &f, const QString &texto)
    {
        f.EdtPesquisa->setText(texto);
        f.Pesquisar();
    }
    int atual() { return dm->CON.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger(); }
};

} // namespace

TEST_F(CentralTest, SearchFindsCodeNameCardAndPhonesOfCustomersOnly)
{
    TFrmMovCentralCliente f;
    // The doubled quote of the insert is a single one in the stored name, so BAR D'AGUA also tests
    // the quoting of the search. The eleven nines are above 2147483647, the largest 32-bit
    // integer, and have to give an empty list, not an error.
    const struct
    {
        const char *texto;
        QStringList esperado;
    } casos[] = {
        {"0042", {"42", "43", "44", "47"}},
        {"BAR D'AGUA", {"48"}},
        {"99999999999", {}},
        {"", {"42", "43", "44", "47", "48"}}, // every customer: the fixture's others have no type
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        buscar(f, QString::fromUtf8(c.texto));
        EXPECT_EQ(lista(), c.esperado);
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(CentralTest, SaleAndCallDefaultsAreSetForTheFunctionAndPutBack)
{
    TFrmMovCentralCliente f;
    buscar(f, QStringLiteral("0042"));
    // The second row is chosen because a list that is merely reopened would stand on the first.
    dm->CON.setRecNo(2);
    const int cliente = atual();
    const QString nome = dm->CON.FieldByName(QStringLiteral("CON_NOME")).AsString();
    const QString vendaAntes = padrao("VEN", "CON_CODIGO");
    QStringList vistos;
    {
        ui::ModalAnswers &r = respostas();
        // Runs once for each button and adds three values: 0 to 2 come from button 2, 3 to 5 from
        // button 3. So vistos[4] is the LIG_NOME seen by the second function.
        r.add(QStringLiteral("QDialog"), [&](QDialog &) {
            vistos << padrao("VEN", "CON_CODIGO") << padrao("LIG", "LIG_NOME") << padrao("LIG", "LIG_TELEFONE");
            return ui::mrCancel;
        });
        f.Clicar(2);
        EXPECT_EQ(atual(), cliente);
        EXPECT_EQ(dm->CON.RecNo(), 2);
        f.Clicar(3);
    }
    ASSERT_EQ(vistos.size(), 6);
    EXPECT_EQ(vistos[0], QString::number(cliente));
    EXPECT_EQ(vistos[4], nome);
    EXPECT_EQ(padrao("VEN", "CON_CODIGO"), vendaAntes);
    EXPECT_EQ(padrao("LIG", "LIG_NOME"), QString());
    EXPECT_EQ(padrao("LIG", "LIG_TELEFONE"), QString());
    EXPECT_EQ(atual(), cliente);
    EXPECT_EQ(lista(), (QStringList{"42", "43", "44", "47"}));
}

TEST_F(CentralTest, StoredSelectsComeBackEvenWhenTheListFails)
{
    attachQueryModule(); // the pending notes' case lives on the query module
    TFrmMovCentralCliente f;
    buscar(f, QStringLiteral("PEDRO"));
    for (const char *caso : {"CST", "NOTPEN"}) {
        SCOPED_TRACE(caso);
        TFormMetric *fm = dm->DataCase.GetFormMetric(QLatin1String(caso));
        const QString sql = fm->SqlStored;
        QString durante;
        // Starts as true, the opposite of what is expected, so the check fails if the window never
        // opened.
        bool incluiDurante = true;
        {
            ui::ModalAnswers &r = respostas();
            r.add(QStringLiteral("QDialog"), [&](QDialog &) -> int {
                durante = fm->SqlStored;
                incluiDurante = fm->IncludeWhere;
                // The throw leaves through Clicar, so only a restore that also runs during
                // unwinding can pass the checks after it.
                throw rtl::Exception(QStringLiteral("falha"));
            });
            EXPECT_ANY_THROW(f.Clicar(QLatin1String(caso) == QLatin1String("CST") ? 8 : 9));
        }
        EXPECT_TRUE(durante.contains(QStringLiteral("CON_CODIGO = 44"))) << durante.toStdString();
        EXPECT_FALSE(incluiDurante);
        EXPECT_EQ(fm->SqlStored, sql);
        EXPECT_TRUE(fm->IncludeWhere);
        EXPECT_EQ(atual(), 44);
    }
}

TEST_F(CentralTest, ServiceButtonsFollowTheEditionAndCtrlKeysReachTheCentreFromTheSearchBox)
{
    vxclientes::temServico() = [] { return false; };
    TFrmMovCentralCliente f;
    f.show();
    for (int tag : {13, 14, 15, 16, 19})
        EXPECT_FALSE(f.Botao(tag)->isEnabled()) << tag;
    EXPECT_TRUE(f.Botao(11)->isEnabled());
    buscar(f, QStringLiteral("QUARENTA"));
    f.EdtPesquisa->setFocus();
    QStringList abertos;
    {
        ui::ModalAnswers &r = respostas();
        r.add(QStringLiteral("QDialog"), [&](QDialog &d) {
            abertos << d.windowTitle();
            return ui::mrCancel;
        });
        // Ctrl+A in a line edit normally selects the text, so the window has to take the key
        // before the box does.
        QTest::keyClick(f.EdtPesquisa, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f.EdtPesquisa, Qt::Key_E, Qt::ControlModifier); // disabled: nothing
    }
    EXPECT_EQ(abertos.size(), 1);
    EXPECT_EQ(f.EdtPesquisa->text(), QStringLiteral("QUARENTA"));
    EXPECT_EQ(atual(), 42);
    apptest::saveScreen(&f, QStringLiteral("centralcliente"));
}

TEST_F(CentralTest, NoCustomerRefusesTheFunction)
{
    TFrmMovCentralCliente f;
    buscar(f, QStringLiteral("NINGUEM"));
    f.Clicar(4);
    // The text before the colon is the dialog's title, joined on by the fixture.
    EXPECT_EQ(erros, QStringList{QStringLiteral("Erro: Nenhum cliente selecionado!")});
}
