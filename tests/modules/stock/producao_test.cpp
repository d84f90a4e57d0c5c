// "Produção e Separação Diária" on the store's database: the list of the
// searched weekday, the refusals before generating, the employee the orders
// are made under, and the delivery date reaching SP_PRODUZIRCLIENTE.
#include "estoque_fixture.h"

#include "entrypoints.h"
#include "formauxproducao.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"
#include "vx_usercontrol.h"

#include <QLabel>
#include <gtest/gtest.h>

using estoquetest::EstoqueTest;

namespace {

// Runs the daily production window against one standing weekly order and checks the sales it
// writes. Tests build the form for weekday 3, call FormShow to load query->QPRL, set the delivery
// date and go through gerar, which answers the message boxes and sorts them into perguntas and
// mensagens. The results are then read from VENDAS and VENDASITENS, not from the form. The last
// test opens the window by its entry point instead and cancels it.
class ProducaoTest : public EstoqueTest
{
  protected:
    void SetUp() override
    {
        EstoqueTest::SetUp();
        if (HasFatalFailure())
            return;
        // Maria takes 3 assembled cables every Tuesday (weekday 3).
        exec(QStringLiteral("INSERT INTO PRODUZCLIENTE (PRL_CODIGO, CON_CODIGO, PRL_DIASEMANA, PRO_CODIGO, "
                            "PRL_ATIVO, PRL_DIAPRODUZIR, PRL_QTDE) VALUES (1, 2, 3, 12, 0, 2, 3)"));
    }

    // The answers must be registered before the click, since the boxes open and close within
    // BtnGerarClick. They last as long as the local object, so each call registers its own.
    void gerar(TFrmAux_Producao &f)
    {
        ui::ModalAnswers r;
        coletaMensagens(r);
        // The question and the closing message share their title.
        r.add(QStringLiteral("Gerar Pedidos"), [this](QDialog &d) {
            // The text tells the two boxes apart: the question is counted, anything else is kept
            // as a message. Answering mrOk to the question lets the generation go on.
            const QString texto = d.findChild<QLabel *>(QStringLiteral("LblMens"))->text();
            if (texto.startsWith(QStringLiteral("Deseja gerar os pedidos ?")))
                ++perguntas;
            else
                mensagens << QStringLiteral("Gerar Pedidos: ") + texto;
            return ui::mrOk;
        });
        f.BtnGerarClick();
    }

    // Adds up over the calls within one test; GoogleTest builds a new fixture for the next one.
    int perguntas = 0;
};

} // namespace

TEST_F(ProducaoTest, GeneratesTheWeekdaysOrdersForTheDeliveryDate)
{
    TFrmAux_Producao f(3);
    // The form is never shown here, so the step that loads the list is called by hand.
    f.FormShow();
    EXPECT_FALSE(f.SemSaldo);
    EXPECT_EQ(query->QPRL.RecordCount(), 1);
    EXPECT_EQ(query->QPRL.FieldByName(QStringLiteral("CLIENTE")).AsString(), QStringLiteral("MARIA CLIENTE"));
    f.EdtEntrega->setValue(QDate(2024, 3, 5));
    gerar(f);
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Gerar Pedidos: Processo concluído com sucesso !")});
    // Success does not close the window: no modal result is set.
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    // Sale 1 belongs to the fixture, so codes above 1 are the generated ones. Joining the columns
    // into one string checks date, customer, product and quantity at once.
    EXPECT_EQ(value(QStringLiteral("SELECT I.VEI_DATAENTREGA || '|' || V.CON_CODIGO || '|' || I.PRO_CODIGO || '|' || "
                                   "I.VEI_QTDE FROM VENDASITENS I JOIN VENDAS V ON V.VEN_CODIGO = I.VEN_CODIGO "
                                   "WHERE V.VEN_CODIGO > 1")),
              QStringLiteral("2024-03-05|2|12|3.000000"));
}

TEST_F(ProducaoTest, RefusesWithoutDeliveryDateOrBalance)
{
    // A null mensagem marks a case that must not be refused for lack of balance; an invalid
    // entrega leaves the date field as the form opened it.
    const struct
    {
        const char *caso;
        const char *status; // the second customer's, none when null
        QDate entrega;
        const char *mensagem;
    } casos[] = {
        {"without delivery date", nullptr, QDate(),
         "Erro: Informe a data de entrega !Obs.: mesmo que esteja apenas fabricando para venda no local é necessário "
         "informar a data de entrega pois a data de produção será baseada nela, de acordo com quantos dias antes o "
         "produto deve ser produzido."},
        // One customer without balance makes the list refuse, whatever the others say.
        {"without balance", "2 - SEM SALDO", QDate(2024, 3, 5),
         "Erro: Um ou mais clientes não possuem saldo para efetuar a operação !\rOs pedidos são gerados sob a forma "
         "de pagamento FIADO e, por isso, não será possível continuar."},
        {"a status with a 2 further on", "ATIVO 2", QDate(), nullptr},
    };
    // The list gives a second customer whose status the test sets; the
    // procedure is changed before the program first runs it.
    exec(QStringLiteral("CREATE TABLE TESTE_STATUS (STATUS VARCHAR(20))"));
    // Maria's row always comes out first as ATIVO, then one row for each line of TESTE_STATUS. The
    // list therefore has one record when that table is empty and two when a status was inserted.
    // The table has to exist before the procedure that names it.
    exec(QStringLiteral("ALTER PROCEDURE SP_GETPRODCLIENTELIST (DIA INTEGER) RETURNS (CLIENTE VARCHAR(50), STATUS "
                        "VARCHAR(20), TOTAL NUMERIC(18,2)) AS BEGIN CLIENTE = 'MARIA CLIENTE'; STATUS = 'ATIVO'; "
                        "TOTAL = 45; SUSPEND; FOR SELECT STATUS FROM TESTE_STATUS INTO :STATUS DO BEGIN CLIENTE = "
                        "'JOAO DE FORA'; TOTAL = 30; SUSPEND; END END"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Messages pile up in the fixture, so they are emptied for each case. The question count
        // is left alone because it has to stay 0 throughout.
        mensagens.clear();
        exec(QStringLiteral("DELETE FROM TESTE_STATUS"));
        if (c.status)
            exec(QStringLiteral("INSERT INTO TESTE_STATUS (STATUS) VALUES ('%1')").arg(QLatin1String(c.status)));
        TFrmAux_Producao f(3);
        f.FormShow();
        EXPECT_EQ(query->QPRL.RecordCount(), c.status ? 2 : 1);
        // True for "2 - SEM SALDO" alone. "ATIVO 2" has a status but no message, which shows that
        // a 2 elsewhere in the text does not count.
        EXPECT_EQ(f.SemSaldo, c.mensagem && c.status);
        if (!c.mensagem)
            continue;
        if (c.entrega.isValid())
            f.EdtEntrega->setValue(c.entrega);
        gerar(f);
        // Fatal, because the next line reads the first element.
        ASSERT_EQ(mensagens.size(), 1);
        // Line breaks are brought to one form before comparing, as the box text may carry either
        // character.
        EXPECT_EQ(QString(mensagens[0]).replace(QLatin1Char('\n'), QLatin1Char('\r')), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(perguntas, 0);
    }
    // Still the fixture's single sale: the refusals wrote nothing.
    EXPECT_EQ(contar(QStringLiteral("VENDAS")), 1);
}

TEST_F(ProducaoTest, EmployeeOfTheUserElseTheCashOneElseTheFirst)
{
    exec(QStringLiteral("INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_ATIVO) VALUES (5, 'ANA', 0)"));
    exec(QStringLiteral("INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_ATIVO) VALUES (7, 'PEDRO', 0)"));
    // The cases go down the order of preference: user 7 wins over cash employee 1, code 0 falls
    // back to the cash employee, and without either ANA (5) comes first by name. The caixa text is
    // pasted unquoted, so "NULL" becomes an SQL null.
    const struct
    {
        const char *caso;
        int usuario;
        const char *caixa;
        int esperado;
    } casos[] = {
        {"the user's", 7, "1", 7},
        {"the cash employee", 0, "1", 1},
        {"the first employee by name", 0, "NULL", 5},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        CurrentEmployeeCode = c.usuario;
        exec(QStringLiteral("UPDATE CONFIGURA SET FUN_CODIGO_CAIXA = %1").arg(QLatin1String(c.caixa)));
        // Closed so that the cash employee is read again after the update.
        dm->CFG.Close();
        TFrmAux_Producao f(3);
        f.FormShow();
        f.EdtEntrega->setValue(QDate::currentDate().addDays(2));
        gerar(f);
        // Every case adds a sale, so the highest code is the one just made.
        EXPECT_EQ(value(QStringLiteral("SELECT FUN_CODIGO FROM VENDAS WHERE VEN_CODIGO = (SELECT MAX(VEN_CODIGO) FROM "
                                       "VENDAS)")),
                  QString::number(c.esperado));
    }
}

TEST_F(ProducaoTest, OpensForTheSearchedWeekdayAndSavesItsScreen)
{
    bool visto = false;
    ui::ModalAnswers r;
    r.add(QStringLiteral("TFrmAux_Producao"), [&](QDialog &d) {
        auto &f = static_cast<TFrmAux_Producao &>(d);
        // Checked while the window is open. The flag also stays false if the window never appears,
        // which the test would otherwise miss.
        visto = f.DiaSemana == 3 && query->QPRL.RecordCount() == 1;
        f.EdtEntrega->setValue(QDate(2024, 3, 5));
        apptest::saveScreen(&f, QStringLiteral("stock_producao"));
        return ui::mrCancel;
    });
    // The weekday arrives as the caption of a choice; the form is expected to take the number 3
    // from it.
    QVariantMap v{{QStringLiteral("Dia"), QStringLiteral("3 - TERÇA-FEIRA")}};
    entrypoints::OpenWindowWith(QStringLiteral("TFrmAux_Producao"), QStringLiteral("Gerar vendas e produção"), v);
    EXPECT_TRUE(visto);
}
