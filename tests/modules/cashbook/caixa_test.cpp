// The cash book on the store database: single entries with their cut texts
// and cents, the shared dataset, the operation's value and kind handed to the
// instalment plan, sales paid in several forms, and the origin deletion.
#include "caixa_fixture.h"

#include "platform/ui/modal.h"
#include "tests/db/fbtestdb.h"
#include "vx_caixa_formparcelas.h"
#include "vx_controls.h"

#include <QDialog>
#include <QLabel>

using caixatest::CaixaTest;

namespace {

// The last day of January makes day counts cross a month's end: 1 day later is 2026-02-01 and 30
// days later is 2026-03-02, as February 2026 has 28 days.
const QDate kDia(2026, 1, 31);

rtl::Currency reais(double v)
{
    return rtl::Currency(v);
}

// Builds an open entry: Pagamento is left unset, and each test changes only the fields it is
// about.
TVXCaiRegistro registro(double credito, double debito)
{
    TVXCaiRegistro r;
    r.Data = r.Vencimento = kDia;
    r.Plano = QStringLiteral("CAIXA");
    r.Forma = QStringLiteral("DINHEIRO");
    r.Categoria = QStringLiteral("VENDAS");
    r.ID = QStringLiteral("VEN7");
    r.Historico = QStringLiteral("VENDA Nº 000007");
    r.Credito = reais(credito);
    r.Debito = reais(debito);
    return r;
}

} // namespace

// A refused configuration must leave the one in force untouched, so the table name is read back
// after the throw. The test needs no database, hence no fixture.
TEST(CaixaConfig, RefusesNamesThatAreNotIdentifiersAndKeepsThePrevious)
{
    TVXCaiConfig boa = caixatest::configuracaoDaLoja();
    caixa_configurar(boa);
    TVXCaiConfig ma = boa;
    ma.Tabela = QStringLiteral("CAIXA; DROP TABLE CAIXA");
    EXPECT_THROW(caixa_configurar(ma), rtl::Exception);
    EXPECT_EQ(caixa_config().Tabela, QStringLiteral("CAIXA"));
    // Empty names switch their use off and are accepted.
    TVXCaiConfig sem = boa;
    sem.Cliente.clear();
    sem.Fiado.clear();
    EXPECT_NO_THROW(caixa_configurar(sem));
    // The configuration is global to the process, so the full set of names is put back.
    caixa_configurar(boa);
}

// Halves go away from zero, as the database rounds into the amount columns.
TEST(CaixaCentavos, RoundsHalvesAwayFromZero)
{
    // Raw values count ten-thousandths, so a cent is 100. 100050 is 10.005 and must give 100100,
    // where rounding halves to even would give 100000; 100049 lies just under the half and goes
    // down. The negative rows mirror this: -100050 gives -100100.
    const struct
    {
        int64_t raw;
        int64_t esperado;
    } casos[] = {{333333, 333300},   {100050, 100100},   {100150, 100200},   {100051, 100100},
                 {-100050, -100100}, {-100150, -100200}, {-100049, -100000}, {0, 0},
                 {980850, 980900},   {100049, 100000},   {-980850, -980900}};
    for (const auto &c : casos)
        EXPECT_EQ(vxcaixa::centavos(rtl::Currency::fromRaw(c.raw)).raw(), c.esperado) << c.raw;
}

// Each text but the origin is made longer than its limit, and the lengths are read back over
// another connection, so the test sees the committed row and not the dataset's copy.
TEST_F(CaixaTest, LancarValorWritesTheEntryWithCutTextsAndCents)
{
    TVXCaiRegistro r = registro(10.005, 0);
    r.Historico = QString(150, QLatin1Char('H'));
    r.Documento = QString(80, QLatin1Char('D'));
    r.Plano = QString(70, QLatin1Char('P'));
    r.Categoria = QString(60, QLatin1Char('C'));
    r.Forma = QString(70, QLatin1Char('F'));
    r.ID = QStringLiteral("VEN123456789012"); // 15 characters: the column's whole size
    r.Cliente = 2;
    caixa_lancarvalor(r);
    EXPECT_GT(vxcaixa::UltimoCodigo, 0);
    EXPECT_EQ(caixa_dataset(), nullptr) << "the routine closes the dataset it opened";
    fbtest::Database db(path);
    const auto rows = db.rows(QStringLiteral(
        "SELECT CAI_CODIGO, CHAR_LENGTH(CAI_HISTORICO), CHAR_LENGTH(CAI_DOCUMENTO), CHAR_LENGTH(CAI_PLANO), "
        "CHAR_LENGTH(CAI_CATEGORIA), CHAR_LENGTH(CAI_FORMA), CAI_ID, CAI_CREDITO, CAI_DEBITO, CAI_TRANSF, "
        "CAI_REMESSAGERADA, CON_CODIGO, CAI_PAGAMENTO FROM CAIXA"));
    ASSERT_EQ(rows.size(), 1);
    const QStringList &row = rows.first();
    EXPECT_EQ(row[0].toInt(), vxcaixa::UltimoCodigo);
    // In the order of the SELECT: history 150 cut to 100, document 80 to 60, account 70 to 50,
    // category 60 to 40 and form 70 to 50.
    EXPECT_EQ(row.mid(1, 5), (QStringList{"100", "60", "50", "40", "50"}));
    EXPECT_EQ(row[6], QStringLiteral("VEN123456789012"));
    EXPECT_DOUBLE_EQ(row[7].toDouble(), 10.01) << "10.005 is rounded as the database rounds it";
    EXPECT_DOUBLE_EQ(row[8].toDouble(), 0.0);
    EXPECT_EQ(row[9], QStringLiteral("1"));
    EXPECT_EQ(row[10], QStringLiteral("1"));
    EXPECT_EQ(row[11], QStringLiteral("2"));
    // A null QString stands for SQL NULL here; an empty text would not pass this check.
    EXPECT_TRUE(row[12].isNull()) << "no payment date leaves the entry open";
}

TEST_F(CaixaTest, LancarValorWithCreditEqualToDebitWritesNothing)
{
    caixa_lancarvalor(registro(12.5, 0));
    // A first real entry gives a code above 0, so a code left alone by the calls below can be told
    // from one that was never set.
    const int ultimo = vxcaixa::UltimoCodigo;
    ASSERT_GT(ultimo, 0);
    // Both ways of being equal are tried: nothing on either side, and 40 against 40, whose amounts
    // are not zero but cancel out.
    for (const auto &[credito, debito] : {std::pair{0.0, 0.0}, std::pair{40.0, 40.0}}) {
        caixa_lancarvalor(registro(credito, debito));
        EXPECT_EQ(vxcaixa::UltimoCodigo, ultimo);
    }
    EXPECT_EQ(contagem(), 1);
}

TEST_F(CaixaTest, AFailedPostLeavesTheCashBookAsItWasAndTheDatasetClosed)
{
    // One good entry goes in first, so the comparisons below also show that a failed post does not
    // disturb earlier rows.
    caixa_lancarvalor(registro(5, 0));
    const QStringList antes = entradas();
    TVXCaiRegistro r = registro(7, 0);
    r.ID = QStringLiteral("VEN1234567890123"); // one character beyond the column: the origin is never cut
    EXPECT_THROW(caixa_lancarvalor(r), std::exception);
    EXPECT_EQ(caixa_dataset(), nullptr);
    EXPECT_EQ(entradas(), antes);

    // A dataset the caller opened stays open and is left in browse state.
    caixa_opendataset(vxcaixa::filtroVazio());
    EXPECT_THROW(caixa_lancarvalor(r), std::exception);
    ASSERT_NE(caixa_dataset(), nullptr);
    // Browse state shows that the half-made row was given up; the caller can go on using the
    // dataset.
    EXPECT_EQ(caixa_dataset()->State(), vxdb::DataSetState::Browse);
    EXPECT_EQ(entradas(), antes);
}

TEST_F(CaixaTest, ASecondOpenKeepsTheRowsAndIgnoresTheFilter)
{
    // The empty filter opens the dataset with no rows, so the rows counted below are those posted
    // through it.
    caixa_opendataset(vxcaixa::filtroVazio());
    vxdb::SqlDataSet *ds = caixa_dataset();
    ASSERT_NE(ds, nullptr);
    EXPECT_TRUE(ds->IsEmpty());
    caixa_lancarvalor(registro(20, 0));
    caixa_lancarvalor(registro(0, 15));
    ASSERT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CAI_CODIGO")).AsInteger(), vxcaixa::UltimoCodigo)
        << "the new row stays the current one for the dialogs";
    // The two entries were posted one after the other, so the first has the code just before the
    // last.
    const int primeiro = vxcaixa::UltimoCodigo - 1;
    // This filter would match a single row, yet the same dataset with both rows must remain: a
    // filter counts only when the dataset is closed. That is why it is closed before the next
    // open.
    caixa_opendataset(primeiro);
    EXPECT_EQ(caixa_dataset(), ds);
    EXPECT_EQ(ds->RecordCount(), 2);
    caixa_closedataset();

    // Opened on its own, the entry filter binds the code and finds the one row.
    caixa_opendataset(primeiro);
    ASSERT_EQ(caixa_dataset()->RecordCount(), 1);
    EXPECT_EQ(caixa_dataset()->FieldByName(QStringLiteral("CAI_CODIGO")).AsInteger(), primeiro);
    EXPECT_EQ(caixa_getfieldsize(QStringLiteral("CAI_HISTORICO")), 100);
    // An unknown field gives size 0 instead of an exception.
    EXPECT_EQ(caixa_getfieldsize(QStringLiteral("NAO_EXISTE")), 0);
}

TEST_F(CaixaTest, DeleteIdBindsTheOriginAndDeletesOnlyItsEntries)
{
    // Pasted into the SQL text, this origin would make the condition true for every row and delete
    // all three entries. Bound as a value it matches only the entry that carries it, so two
    // remain.
    const QString citacao = QStringLiteral("X' OR '1'='1");
    for (const QString &id : {QStringLiteral("VEN1"), QStringLiteral("VEN10"), citacao}) {
        TVXCaiRegistro r = registro(10, 0);
        r.ID = id;
        caixa_lancarvalor(r);
    }
    caixa_deleteid(citacao);
    EXPECT_EQ(contagem(), 2);
    EXPECT_EQ(contagem(QStringLiteral("WHERE CAI_ID = 'X'' OR ''1''=''1'")), 0);
    // VEN1 is also the beginning of VEN10, so the entry that stays proves that the origin is
    // compared whole and not as a prefix.
    caixa_deleteid(QStringLiteral("VEN1"));
    EXPECT_EQ(entradas().size(), 1);
    EXPECT_TRUE(entradas().first().startsWith(QStringLiteral("VEN10|")));
}

TEST_F(CaixaTest, LancarHandsThePlanTheDifferenceAndItsKind)
{
    struct Caso
    {
        double credito, debito, valor;
        int tipo;
    };
    // The plan gets the difference without its sign, and the kind tells the side: 100 against 30
    // gives 70 of kind 1, 30 against 100 gives 70 of kind 2. Kind 1 needs a credit above the
    // debit, so 50 against 50 gives 0 of kind 2.
    for (const Caso &c : {Caso{100, 30, 70, 1}, Caso{30, 100, 70, 2}, Caso{50, 50, 0, 2}}) {
        ui::ModalAnswers answers;
        // The starting values -1 and 0 are ones no case expects, so the test fails if the window
        // never opens and the handler does not run.
        rtl::Currency valor(-1.0);
        int tipo = 0;
        QString plano, titulo;
        bool aberto = false;
        // What the window holds is copied out here because the form can be looked at only while it
        // runs; the checks come after caixa_lancar returns.
        answers.add(QStringLiteral("TFrmCaixaParcelas"), [&](QDialog &d) {
            auto &f = static_cast<TFrmCaixaParcelas &>(d);
            valor = f.Valor;
            tipo = f.Tipo;
            plano = f.Plano;
            titulo = f.PnTitulo->Caption();
            aberto = caixa_dataset() != nullptr;
            return ui::mrCancel;
        });
        // Leaving the plan with cancel raises this question, which needs its own answer.
        answers.add(QStringLiteral("Cancelar Movimentos"), ui::mrOk);
        TVXCaiLancar l;
        l.Data = kDia;
        l.ID = QStringLiteral("COP9");
        l.Credito = reais(c.credito);
        l.Debito = reais(c.debito);
        caixa_lancar(l);
        EXPECT_EQ(valor, reais(c.valor)) << c.credito << "/" << c.debito;
        EXPECT_EQ(tipo, c.tipo);
        EXPECT_EQ(plano, QStringLiteral("CAIXA")) << "no account gives the default account";
        EXPECT_EQ(titulo, QStringLiteral("Lançamento Financeiro"));
        EXPECT_TRUE(aberto) << "the dataset is open while the plan runs";
        EXPECT_EQ(caixa_dataset(), nullptr);
    }
    // The plan was cancelled in all three rounds, so not one entry may have been written.
    EXPECT_EQ(contagem(), 0);
}

// The rows come back in key order, so their places show the order of posting: PIX, cash, card,
// whatever the order in which the amounts were set.
TEST_F(CaixaTest, ASalePaidInCashPixAndCardWritesPixCashCard)
{
    TVXCaiMultiPagto p;
    p.ID = QStringLiteral("VEN42");
    p.Historico = QStringLiteral("VENDA Nº 000042");
    p.Categoria = QStringLiteral("VENDAS");
    p.Data = kDia;
    p.Dinheiro = reais(50);
    p.Pix = reais(20);
    p.CartaoCredito = reais(30);
    p.Plano = QStringLiteral("CAIXA");
    p.PlanoCredito = QStringLiteral("CARTOES");
    p.PlanoPix = QStringLiteral("BANCO");
    p.DiasCredito = 30;
    caixa_lancarmultipagtocredito(p);
    EXPECT_EQ(caixa_dataset(), nullptr);
    const QStringList e = entradas();
    ASSERT_EQ(e.size(), 3);
    EXPECT_EQ(e[0], QStringLiteral("VEN42|VENDA Nº 000042|BANCO|PIX|20.00|0.00|2026-01-31|2026-01-31"));
    EXPECT_EQ(e[1], QStringLiteral("VEN42|VENDA Nº 000042|CAIXA|DINHEIRO|50.00|0.00|2026-01-31|2026-01-31"));
    // The original value is cash plus card, 50 + 30 = 80. The card entry carries the due date
    // 2026-03-02 as its payment date too.
    EXPECT_EQ(e[2],
              QStringLiteral("VEN42|VENDA Nº 000042 - VALOR ORIGINAL: R$ 80,00 - VALOR CARTÃO: R$ 30,00|"
                             "CARTOES|CARTÃO DE CRÉDITO|30.00|0.00|2026-03-02|2026-03-02"))
        << "PIX is left out of the original value; the card settles 30 days after the sale";
}

// Both cards have the same amount and fees: 100 less 2.5% is 97.50, less the 0.30 tariff is 97.20.
// The credit card is written at once, while ParcelarDebito sends the debit card through the plan's
// window, and both ways must book the same net.
TEST_F(CaixaTest, CardFeesNetTheAmountAlsoThroughThePlan)
{
    TVXCaiMultiPagto p;
    p.ID = QStringLiteral("VEN43");
    p.Historico = QStringLiteral("VENDA Nº 000043");
    p.Categoria = QStringLiteral("VENDAS");
    p.Data = kDia;
    p.CartaoCredito = reais(100);
    p.TaxaCredito = 2.5;
    p.TarifaCredito = 0.30;
    p.PlanoCredito = QStringLiteral("CARTOES");
    p.CartaoDebito = reais(100);
    p.TaxaDebito = 2.5;
    p.TarifaDebito = 0.30;
    p.ParcelarDebito = true;
    p.PlanoDebito = QStringLiteral("DEBITOS");
    p.FormaDebito = QStringLiteral("DEBITO LOJA");
    p.DiasDebito = 1;

    ui::ModalAnswers answers;
    rtl::Currency oferecido;
    QString titulo;
    answers.add(QStringLiteral("Lançamento de parcelas no cartão de débito"), [&](QDialog &d) {
        auto &f = static_cast<TFrmCaixaParcelas &>(d);
        oferecido = f.Valor;
        titulo = f.PnTitulo->Caption();
        EXPECT_TRUE(f.Acrescentar);
        EXPECT_EQ(f.TBParcelas.RecordCount(), 1);
        // Finalizar sets the dialog's result, which is handed back as the answer. It also asks for
        // the confirmation that is answered below.
        f.Finalizar();
        return d.result();
    });
    answers.add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
    caixa_lancarmultipagtocredito(p);
    EXPECT_EQ(oferecido, reais(97.20));
    EXPECT_EQ(titulo, QStringLiteral("Lançamento de parcelas no cartão de débito"));
    const QStringList e = entradas();
    ASSERT_EQ(e.size(), 2);
    EXPECT_TRUE(e[0].contains(QStringLiteral("|CARTOES|CARTÃO DE CRÉDITO|97.20|")));
    EXPECT_TRUE(e[1].contains(QStringLiteral("|DEBITOS|DEBITO LOJA|97.20|0.00|2026-02-01|2026-02-01")))
        << "the plan's instalment is due and received a day after the sale";
}

// A card net of 98.085 is booked as 98.09, the cent the database itself gives
// that amount, both when it is written at once and through the plan's window.
TEST_F(CaixaTest, AHalfCentIsBookedAsTheDatabaseRoundsIt)
{
    // The database is asked first, so the cent expected in the rest of the test is the one it
    // really gives.
    EXPECT_EQ(value(QStringLiteral("SELECT CAST(CAST(98.085 AS NUMERIC(18,3)) AS NUMERIC(18,2)) FROM RDB$DATABASE")),
              QStringLiteral("98.09"));
    TVXCaiMultiPagto p;
    p.ID = QStringLiteral("VEN44");
    p.Historico = QStringLiteral("VENDA Nº 000044");
    p.Categoria = QStringLiteral("VENDAS");
    p.Data = kDia;
    p.CartaoCredito = reais(100);
    // 100 less 1.915% is 98.085, exactly half a cent.
    p.TaxaCredito = 1.915;
    p.PlanoCredito = QStringLiteral("CARTOES");
    p.CartaoDebito = reais(100);
    p.TaxaDebito = 1.915;
    p.ParcelarDebito = true;
    p.PlanoDebito = QStringLiteral("DEBITOS");
    // A clerk who must book the operation's whole value can finalise it.
    vxcaixa::ExigirValorIgual = true;
    ui::ModalAnswers answers;
    rtl::Currency parcela;
    QStringList totais;
    answers.add(QStringLiteral("Lançamento de parcelas no cartão de débito"), [&](QDialog &d) {
        auto &f = static_cast<TFrmCaixaParcelas &>(d);
        parcela = f.TBParcelas.FieldByName(QStringLiteral("PAR_VALOR")).AsCurrency();
        // The total, the sum of the instalments and the remainder are read together: if only one
        // of the first two were rounded, they would differ by half a cent and the whole value
        // could not be matched.
        totais << f.LblValorTotal->text() << f.LblParcelas->text() << f.LblFalta->text();
        apptest::saveScreen(&f, QStringLiteral("caixa_parcelas_meio_centavo"));
        f.Finalizar();
        return d.result();
    });
    answers.add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
    caixa_lancarmultipagtocredito(p);
    EXPECT_EQ(parcela, reais(98.09)) << "the instalment the plan shows";
    EXPECT_EQ(totais, (QStringList{QStringLiteral("VALOR TOTAL: R$ 98,09"), QStringLiteral("PARCELAS: R$ 98,09"),
                                   QStringLiteral("Falta: R$ 0,00")}));
    const QStringList e = entradas();
    ASSERT_EQ(e.size(), 2);
    EXPECT_TRUE(e[0].contains(QStringLiteral("|CARTOES|CARTÃO DE CRÉDITO|98.09|"))) << e[0].toStdString();
    // With no FormaDebito given, the entry takes the default form name; compare the test above,
    // which sets its own.
    EXPECT_TRUE(e[1].contains(QStringLiteral("|DEBITOS|CARTÃO DE DÉBITO|98.09|"))) << e[1].toStdString();
}

// The earlier entry has the same origin, VEN7, as the sale, so it survives only if the plan adds
// its instalments without replacing the origin's entries.
TEST_F(CaixaTest, ChequeAndOnAccountOpenThePlanInAppendMode)
{
    // An earlier entry of the sale, left by a previous completion, stays.
    caixa_lancarvalor(registro(1, 0));
    TVXCaiMultiPagto p;
    p.ID = QStringLiteral("VEN7");
    p.Historico = QStringLiteral("VENDA Nº 000007");
    p.Categoria = QStringLiteral("VENDAS");
    p.Data = kDia;
    p.Dinheiro = reais(10);
    p.Cheque = reais(40);
    p.APrazo = reais(60);
    p.DiasPrazo = 30;
    p.Plano = QStringLiteral("CAIXA");

    ui::ModalAnswers answers;
    QStringList vistos;
    // One handler serves both windows; the texts gathered in vistos keep the order in which they
    // opened, cheque before on account.
    auto finalizar = [&](QDialog &d) {
        auto &f = static_cast<TFrmCaixaParcelas &>(d);
        EXPECT_TRUE(f.Acrescentar);
        f.TBParcelas.First();
        vistos << f.PnTitulo->Caption() + QLatin1Char('|') +
                      f.TBParcelas.FieldByName("PAR_VENCIMENTO").AsDate().toString(Qt::ISODate) +
                      QLatin1Char('|') +
                      f.TBParcelas.FieldByName("PAR_DTPAGAMENTO").AsDate().toString(Qt::ISODate) +
                      QLatin1Char('|') + f.TBParcelas.FieldByName("PAR_PAGAMENTO").AsString();
        f.Finalizar();
        return d.result();
    };
    answers.add(QStringLiteral("Lançamento de parcelas no cheque"), finalizar);
    answers.add(QStringLiteral("Lançamento de pagamento a prazo"), finalizar);
    answers.add(QStringLiteral("Confirmar Lançamentos"), ui::mrOk);
    caixa_lancarmultipagtocredito(p);
    // The cheque is due and paid on the day of the sale. The on-account instalment is due 30 days
    // later and has no payment date, and an invalid QDate turns into empty text, hence the two
    // bars together.
    EXPECT_EQ(vistos,
              (QStringList{QStringLiteral("Lançamento de parcelas no cheque|2026-01-31|2026-01-31|CHEQUE"),
                           QStringLiteral("Lançamento de pagamento a prazo|2026-03-02||DINHEIRO")}));
    const QStringList e = entradas();
    // The earlier entry, then cash, cheque and on account.
    ASSERT_EQ(e.size(), 4) << e.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(e[0].contains(QStringLiteral("|1.00|")));
    EXPECT_TRUE(e[1].contains(QStringLiteral("|DINHEIRO|10.00|")));
    EXPECT_TRUE(e[2].endsWith(QStringLiteral("|CHEQUE|40.00|0.00|2026-01-31|2026-01-31")));
    // The closing bar with nothing after it is the empty payment date: the entry is still open.
    EXPECT_TRUE(e[3].endsWith(QStringLiteral("|DINHEIRO|60.00|0.00|2026-03-02|"))) << e[3].toStdString();
}

TEST_F(CaixaTest, ASaleThatFailsHalfWayLeavesTheCashBookAsItWas)
{
    caixa_lancarvalor(registro(3, 0));
    const QStringList antes = entradas();
    // The exception must exist before the trigger that names it. The trigger refuses only the
    // TICKET form, so the sale fails in the middle and not at its first entry.
    exec(QStringLiteral("CREATE EXCEPTION E_TESTE_CAIXA 'recusado'"));
    exec(QStringLiteral("CREATE TRIGGER T_TESTE_CAIXA FOR CAIXA BEFORE INSERT AS BEGIN "
                        "IF (NEW.CAI_FORMA = 'TICKET') THEN EXCEPTION E_TESTE_CAIXA; END"));
    TVXCaiMultiPagto p;
    p.ID = QStringLiteral("VEN8");
    p.Data = kDia;
    p.Pix = reais(5);
    p.Dinheiro = reais(6);
    p.Ticket = reais(7);
    EXPECT_THROW(caixa_lancarmultipagtocredito(p), std::exception);
    EXPECT_EQ(caixa_dataset(), nullptr);
    // Equal rows show that the sale is written as a whole or not at all.
    EXPECT_EQ(entradas(), antes) << "PIX and cash were posted before the ticket failed";
}

// Code 0 stands for no entry and is refused by both openers; an entry with a payment date is
// refused by the partial payment.
TEST_F(CaixaTest, OpenersRefuseNoEntryAndAPaidOne)
{
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Erro"), ui::mrOk);
    caixa_multiplicar(0);
    caixa_pagamentoparcial(0);
    TVXCaiRegistro pago = registro(9, 0);
    pago.Pagamento = kDia;
    caixa_lancarvalor(pago);
    // Copied now, because the opener called below leaves UltimoCodigo at 0.
    const int codigo = vxcaixa::UltimoCodigo;
    bool chamado = false;
    const auto dialogo = vxcaixa::dialogos().Pagamento;
    // The payment dialog is replaced by a function that only notes the call, which proves the
    // refusal comes before the dialog. The table of dialogs is global, so the former one is put
    // back afterwards.
    vxcaixa::dialogos().Pagamento = [&](const QDate &, bool) { chamado = true; };
    caixa_pagamentoparcial(codigo, kDia);
    vxcaixa::dialogos().Pagamento = dialogo;
    EXPECT_FALSE(chamado);
    EXPECT_EQ(caixa_dataset(), nullptr);
    // One message for each refused call: two with code 0 and one for the paid entry.
    ASSERT_EQ(answers.opened().size(), 3);
    EXPECT_EQ(answers.opened()[0].title, QStringLiteral("Erro"));
    // Even a refused call records the entry it was asked for as the first code and clears the last
    // one.
    EXPECT_EQ(vxcaixa::PrimeiroCodigo, codigo);
    EXPECT_EQ(vxcaixa::UltimoCodigo, 0);
}
