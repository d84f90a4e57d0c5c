// The cash-register window on the store database: closing and its order-pad
// setting, opening over an employee's open register, the SAT numbering, the
// field rules (price table, change from the last closing), the automatic
// opening, the search and the products sold with typed texts, the other
// areas reached through the registry, and the screen's picture.
#include "counter_fixture.h"

#include "dm.h"
#include "dmquery.h"
#include "formmovcaixa.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"
#include "vx_dbgrid.h"
#include "vx_lib.h"

#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QTest>

using countertest::CounterTest;
using countertest::mensagemContador;

namespace {

// Adds helpers that place dm->PDV on a chosen register, list the titles of the windows that
// opened, and reach the fields of the current record.
class MovCaixaTest : public CounterTest
{
  protected:
    // Uses the same yyyy-MM-dd form that linhaRegistro compares against, so a row written with
    // this date reads back as HOJE.
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

    // Shows the window on register codigo alone (as the alert and a search leave it).
    void naLinha(TFrmMovCaixa &f, int codigo)
    {
        // The condition is appended to the stored PDV statement, which therefore must not end in a
        // WHERE clause of its own. The dataset is closed first and reopened so that the new
        // statement takes effect.
        dm->PDV.Close();
        dm->PDV.setSelectSQL(VXDBManager()->GetMemorySQL(QStringLiteral("PDV")) +
                             QStringLiteral(" WHERE PDV.PDV_CODIGO = %1").arg(codigo));
        dm->PDV.Open();
        (void)f;
    }

    // Titles come in the order the windows opened, so comparing the list checks the sequence of
    // questions as well as their presence.
    QStringList mensagens(const ui::ModalAnswers &respostas)
    {
        QStringList out;
        for (const ui::OpenedWindow &w : respostas.opened())
            out << w.title;
        return out;
    }

    // After Abertura this reaches the register being opened, which is how the tests fill in the
    // panel without typing into its controls.
    vxdb::Field &campo(const char *nome) { return dm->PDV.FieldByName(QString::fromLatin1(nome)); }
};

} // namespace

TEST_F(MovCaixaTest, ClosingFollowsTheOrderPadSettingAndRefusesAClosedRegister)
{
    registro(60, 1, 1, hoje, hoje, "80");
    {
        TFrmMovCaixa f;
        naLinha(f, 60);
        QStringList vistas;
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
            vistas << mensagemContador(d);
            return 1;
        });
        EXPECT_FALSE(f.FechaCaixa(true));
        EXPECT_EQ(vistas, QStringList{QStringLiteral("Este caixa já foi fechado!")});
        EXPECT_EQ(linhaRegistro(60), QStringLiteral("1|1|10.00|0|HOJE|HOJE"));
    }

    // One open order pad; each row: setting, answers, closed, windows seen.
    exec(QStringLiteral(
        "INSERT INTO COMANDAS (COM_CODIGO, COM_DATA, FUN_CODIGO, CON_CODIGO, COM_NUMERO, COM_TOTAL) "
        "VALUES (5, CURRENT_DATE, 1, 2, 9, 30)"));
    // Setting 1 refuses before any question, 2 asks for confirmation and then warns about the open
    // pad, and 0 asks for confirmation only. The window lists pin down that order.
    struct Caso
    {
        int ajuste;
        bool fecha;
        QStringList janelas;
    } casos[] = {
        {1, false, {QStringLiteral("Erro")}},
        {2, true, {QStringLiteral("Fechar Caixa"), QStringLiteral("Aviso")}},
        {0, true, {QStringLiteral("Fechar Caixa")}},
    };
    // Each case gets its own register (70, 71, 72). Register 70 stays open after its refusal,
    // which does not disturb the next case because naLinha selects by code.
    int codigo = 70;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ajuste);
        configurar(QStringLiteral("CFG_PDV_FECHACOMANDAS"), c.ajuste);
        registro(codigo, 1, 1, hoje, QString());
        TFrmMovCaixa f;
        naLinha(f, codigo);
        QString erro;
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
            erro = mensagemContador(d);
            return 1;
        });
        // Answers are queued for every case, even where the window should not appear; the
        // comparison of titles below tells which ones really opened.
        respostas.add(QStringLiteral("Fechar Caixa"), 1);
        respostas.add(QStringLiteral("Aviso"), 1);
        EXPECT_EQ(f.FechaCaixa(true), c.fecha);
        EXPECT_EQ(mensagens(respostas), c.janelas);
        if (c.ajuste == 1) {
            EXPECT_EQ(erro,
                      QStringLiteral("Existem comandas abertas no PDV e o caixa não pode ser fechado!\nCaso "
                                     "deseje fechar o caixa mesmo com comandas abertas altere as "
                                     "configurações do sistema (menu FERRAMENTAS) e tente novamente."));
        }
        // registro does not write PDV_VENDASDINHEIRO, so the column reads as empty until a closing
        // fills it. A refused closing must leave it empty, while a successful one turns it into
        // 0.00.
        EXPECT_EQ(linhaRegistro(codigo),
                  c.fecha ? QStringLiteral("1|1|10.00|0|HOJE|HOJE") : QStringLiteral("1|1|10.00|0|HOJE|-"));
        // Closing recomputes the totals in the same change.
        EXPECT_EQ(
            value(QStringLiteral("SELECT PDV_VENDASDINHEIRO FROM PDV WHERE PDV_CODIGO = %1").arg(codigo)),
            c.fecha ? QStringLiteral("0.00") : QString());
        ++codigo;
    }

    // Answering no to the warning leaves the register open.
    configurar(QStringLiteral("CFG_PDV_FECHACOMANDAS"), 2);
    registro(90, 1, 1, hoje, QString());
    TFrmMovCaixa f;
    naLinha(f, 90);
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Fechar Caixa"), 1);
    // The confirmation is accepted and only the warning is declined, so this shows that the second
    // question can still stop a closing already confirmed.
    respostas.add(QStringLiteral("Aviso"), 2);
    EXPECT_FALSE(f.FechaCaixa(true));
    EXPECT_EQ(linhaRegistro(90), QStringLiteral("1|1|10.00|0|HOJE|-"));
}

TEST_F(MovCaixaTest, OpeningForAnEmployeeWithAnOpenRegisterClosesItFirst)
{
    // Employee 2 holds register 50 under number 8. The drawer entry of 35 gives its closing a
    // total that can be told apart from zero.
    registro(50, 2, 8, hoje, QString());
    exec(QStringLiteral(
        "INSERT INTO GAVETA (GAV_CODIGO, GAV_DATA, PDV_CODIGO, GAV_FORMA, GAV_CREDITO, GAV_DEBITO) "
        "VALUES (1, CURRENT_DATE, 50, 'DINHEIRO', 35, 0)"));
    TFrmMovCaixa f;
    f.Pesquisar();
    // With Automatico set there would be no panel to fill in, and the remaining steps would have
    // nothing to act on.
    ASSERT_FALSE(f.Automatico);
    f.Abertura();
    ASSERT_TRUE(f.Abrindo());
    // The panel starts with the logged-in employee, 1, and register number 1. Switching to
    // employee 2 is what brings the open register 50 into play.
    EXPECT_EQ(campo("FUN_CODIGO").AsInteger(), 1);
    EXPECT_EQ(campo("PDV_NUMEROCAIXA").AsInteger(), 1);
    campo("FUN_CODIGO").setAsInteger(2);
    campo("PDV_NUMEROCAIXA").setAsInteger(4);
    campo("PDV_VALORABRE").setAsCurrency(rtl::Currency(25.0));
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Caixa Aberto"), 2);
        f.ConfirmarAbertura();
        EXPECT_TRUE(f.Abrindo()); // "no" stops with the panel up
        EXPECT_EQ(linhaRegistro(50), QStringLiteral("2|8|10.00|0|HOJE|-"));
    }
    // The same panel is confirmed a second time with the values typed before, since the refusal
    // left it up.
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Caixa Aberto"), 1);
    f.ConfirmarAbertura();
    EXPECT_FALSE(f.Abrindo());
    EXPECT_EQ(mensagens(respostas), QStringList{QStringLiteral("Caixa Aberto")}); // closed without asking
    EXPECT_EQ(linhaRegistro(50), QStringLiteral("2|8|10.00|0|HOJE|HOJE"));
    // The 35.00 comes from the drawer entry, so closing register 50 on the way to a new opening
    // computes its totals too.
    EXPECT_EQ(value(QStringLiteral("SELECT PDV_GAVETADINHEIRO FROM PDV WHERE PDV_CODIGO = 50")),
              QStringLiteral("35.00"));
    // SetUp moved the generator to 1000, so a register opened by the window has a higher code than
    // the rows written here, and MAX finds it. If nothing was opened, MAX would still be 50 and
    // the assertion stops the test.
    const int novo = value(QStringLiteral("SELECT MAX(PDV_CODIGO) FROM PDV")).toInt();
    ASSERT_NE(novo, 50);
    EXPECT_EQ(linhaRegistro(novo), QStringLiteral("2|4|25.00|0|HOJE|-"));
    // The dataset must end on the new register, not on the one just closed.
    EXPECT_EQ(dm->PDV.FieldByName(QStringLiteral("PDV_CODIGO")).AsInteger(), novo);
}

TEST_F(MovCaixaTest, WithTheSatTheRegisterNumberIsCheckedBeforeOpening)
{
    // The recorder reads this member when ProgramaSATFiscal is called, so setting it after SetUp
    // is enough.
    sat = 1;
    // Register 40 ends up with employee 2, so employee 1 has nothing open and no Caixa Aberto
    // question gets in the way. It also means number 7 is refused although another employee holds
    // it.
    registro(40, 1, 7, hoje, QString());
    exec(QStringLiteral("UPDATE PDV SET FUN_CODIGO = 2 WHERE PDV_CODIGO = 40"));
    // 1000 and -1 fall just outside the range, the null stands for an empty field, 7 is in range
    // but taken, and 999 is the highest number accepted. The accepted one has to come last,
    // because it closes the panel that the refused cases keep reusing.
    struct Caso
    {
        QVariant numero;
        QString erro;
    } casos[] = {
        {1000, QStringLiteral("O número do caixa deve estar entre 0 e 999!")},
        {QVariant(), QStringLiteral("O número do caixa deve estar entre 0 e 999!")},
        {-1, QStringLiteral("O número do caixa deve estar entre 0 e 999!")},
        {7, QStringLiteral("Já existe um PDV aberto com este número de caixa, use outro!")},
        {999, QString()},
    };
    TFrmMovCaixa f;
    f.Pesquisar();
    f.Abertura();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.numero.toString().toStdString());
        campo("PDV_NUMEROCAIXA").setValue(c.numero);
        QString erro;
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
            erro = mensagemContador(d);
            return 1;
        });
        f.ConfirmarAbertura();
        EXPECT_EQ(erro, c.erro);
        EXPECT_EQ(f.Abrindo(), !c.erro.isEmpty());
    }
    // One open register for employee 1 after five confirmations shows that the four refusals wrote
    // nothing.
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM PDV WHERE PDV_DATAFECHA IS NULL AND FUN_CODIGO = 1")),
        QStringLiteral("1"));
    // No date filter is needed, because register 40 was moved to employee 2 and the new row is the
    // only one left for employee 1.
    EXPECT_EQ(value(QStringLiteral("SELECT PDV_NUMEROCAIXA FROM PDV WHERE FUN_CODIGO = 1")),
              QStringLiteral("999"));
}

TEST_F(MovCaixaTest, FieldRulesPriceTableAndChangeFromTheLastClosing)
{
    // Register number 3 was last closed with 150.00 in the drawer (an older closing had 90).
    registro(30, 2, 3, QStringLiteral("2026-01-02"), QStringLiteral("2026-01-02"), "90");
    // Number 3 has two closings and the later one, with 150, must win over the 90. The closing of
    // number 4 is later still, so a lookup that ignored the number would return 300 instead.
    registro(31, 2, 3, QStringLiteral("2026-01-03"), QStringLiteral("2026-01-03"), "150");
    registro(32, 2, 4, QStringLiteral("2026-01-04"), QStringLiteral("2026-01-04"), "300");
    // The setting works in reverse: 0 turns the capture of the last closing's value on, and the 1
    // from SetUp turns it off.
    configurar(QStringLiteral("CFG_PDV_CAPTURATROCOABRE"), 0);
    TFrmMovCaixa f;
    f.Pesquisar();
    f.Abertura();
    campo("FUN_CODIGO").setAsInteger(2);
    // The number is emptied so that the 2 seen after leaving the employee field can only have come
    // from the employee's code.
    campo("PDV_NUMEROCAIXA").Clear();
    f.SairFuncionario();
    EXPECT_EQ(campo("PDV_NUMEROCAIXA").AsInteger(), 2);
    campo("PDV_NUMEROCAIXA").setAsInteger(9);
    f.EntrarNumero(); // entering the number takes the employee's code again
    EXPECT_EQ(campo("PDV_NUMEROCAIXA").AsInteger(), 2);
    // Leaving the number field is what looks up the last closing, so the number is set to 3 before
    // SairNumero, and the opening value becomes 150.00.
    campo("PDV_NUMEROCAIXA").setAsInteger(3);
    f.SairNumero();
    EXPECT_EQ(campo("PDV_VALORABRE").AsCurrency(), rtl::Currency(150.0));
    // The typed table 7 does not reach the stored row, which ends with table 0.
    campo("PDV_NUMTABELA").setAsInteger(7);
    f.ConfirmarAbertura();
    const int novo = value(QStringLiteral("SELECT MAX(PDV_CODIGO) FROM PDV")).toInt();
    EXPECT_EQ(linhaRegistro(novo), QStringLiteral("2|3|150.00|0|HOJE|-"));

    // With the capture off the value stays; an empty value and table are stored as 0.
    configurar(QStringLiteral("CFG_PDV_CAPTURATROCOABRE"), 1);
    // This second opening starts again from the logged-in employee 1, as the stored row shows.
    // Number 3 still has the closing of 150, so an opening value of zero proves that the capture
    // is off.
    f.Abertura();
    campo("PDV_NUMEROCAIXA").setAsInteger(3);
    f.SairNumero();
    EXPECT_EQ(campo("PDV_VALORABRE").AsCurrency(), rtl::Currency());
    campo("PDV_VALORABRE").Clear();
    campo("PDV_NUMTABELA").Clear();
    // The queued answer is a "no": if the question did appear, the opening would stop and the
    // checks below would fail.
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Caixa Aberto"), 2);
    f.ConfirmarAbertura(); // employee 1 has no open register: no question
    EXPECT_TRUE(respostas.opened().isEmpty());
    EXPECT_EQ(linhaRegistro(value(QStringLiteral("SELECT MAX(PDV_CODIGO) FROM PDV")).toInt()),
              QStringLiteral("1|3|0.00|0|HOJE|-"));

    // No employee.
    f.Abertura();
    // Only the employee is emptied, so the refusal cannot be caused by the number.
    campo("FUN_CODIGO").Clear();
    QString erro;
    respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
        erro = mensagemContador(d);
        return 1;
    });
    f.ConfirmarAbertura();
    EXPECT_EQ(erro, QStringLiteral("Selecione um funcionário!"));
    f.CancelarAbertura();
    EXPECT_FALSE(f.Abrindo());
    // Registers 30, 31 and 32 plus the two opened above make five; the refused and cancelled
    // opening added none.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PDV")), QStringLiteral("5"));
}

TEST_F(MovCaixaTest, WithoutTheOpeningPermissionsTheRegisterOpensAtOnce)
{
    // All three codes have to be denied for the window to skip the panel. Automatico is already
    // set once the window is built, so the denial comes before the constructor.
    negar({QStringLiteral("PDVABRTRO"), QStringLiteral("PDVABRTAB"), QStringLiteral("PDVABRFUN")});
    TFrmMovCaixa f;
    EXPECT_TRUE(f.Automatico);
    f.Pesquisar();
    f.Abertura();
    EXPECT_FALSE(f.Abrindo());
    // The values are the defaults: the logged-in employee, number 1, no opening value and table 0.
    EXPECT_EQ(linhaRegistro(value(QStringLiteral("SELECT MAX(PDV_CODIGO) FROM PDV")).toInt()),
              QStringLiteral("1|1|0.00|0|HOJE|-"));

    // One editable field is enough to ask.
    negar({QStringLiteral("PDVABRTRO"), QStringLiteral("PDVABRTAB")});
    // The second negar grants PDVABRFUN again, since it replaces the first list. A new window is
    // built to see the effect.
    TFrmMovCaixa g;
    EXPECT_FALSE(g.Automatico);
}

TEST_F(MovCaixaTest, SearchAndProductsSoldTakeTypedTextsAsValues)
{
    // Employee 2 has one register from today and one from 2020, and employee 1 has one from today,
    // so the name and the period can each be seen filtering.
    registro(20, 2, 2, hoje, QString());
    registro(21, 1, 1, hoje, QString());
    registro(22, 2, 2, QStringLiteral("2020-01-01"), QStringLiteral("2020-01-01"));
    TFrmMovCaixa f;
    // The lower-case text finds JOSE D'AVILA by part of the name, and its quote must not break the
    // statement. Register 22 has the same employee but falls outside the initial period, so only
    // 20 is left.
    f.EdtFuncionario->setText(QStringLiteral("d'avila"));
    f.Pesquisar();
    ASSERT_EQ(dm->PDV.RecordCount(), 1);
    EXPECT_EQ(campo("PDV_CODIGO").AsInteger(), 20);
    // An empty start date lifts the lower limit, and with the name cleared too, all three
    // registers appear.
    f.EdtIni->setValue(QVariant());
    f.EdtFuncionario->clear();
    f.Pesquisar();
    EXPECT_EQ(dm->PDV.RecordCount(), 3);

    // A sector with a quote reaches the statement as a quoted value.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_SETOR = 'D''AGUA' WHERE PRO_CODIGO = 10"));
    // Ties an existing sale to register 20 so that the procedure returns a product line. The
    // assertion after it confirms the setup, so a later failure points at the window and not at
    // the data.
    exec(QStringLiteral("UPDATE VENDAS SET PDV_CODIGO = 20 WHERE VEN_CODIGO = 1"));
    ASSERT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM SP_PRODUTOSPDV WHERE CODIGO=20")),
              QStringLiteral("1"));
    f.EdtFuncionario->setText(QStringLiteral("AVILA"));
    f.Pesquisar(); // registers 22 and 20: the products of 20
    ASSERT_TRUE(dm->PDV.Locate(QStringLiteral("PDV_CODIGO"), 20));
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Selecione os setores"), [](QDialog &d) {
        auto *lista = d.findChild<QListWidget *>();
        const QList<QListWidgetItem *> itens = lista->findItems(QStringLiteral("D'AGUA"), Qt::MatchExactly);
        // If the sector is not offered, the picker is cancelled and the print assertion fails,
        // instead of first() being called on an empty list.
        if (itens.isEmpty())
            return 2;
        itens.first()->setCheckState(Qt::Checked);
        return 1;
    });
    f.ProdutosVendidos(false);
    ASSERT_EQ(nomesChamadas(), QStringList{QStringLiteral("ImprimirProdutosVendidosA4")});
    // The single quote in D'AGUA has to arrive doubled inside the literal.
    EXPECT_TRUE(DMQuery->QPDVPROD.SQL().contains(QStringLiteral("AND ((SETOR='D''AGUA'))")))
        << DMQuery->QPDVPROD.SQL().toStdString();
    // A well-formed filter could still match nothing, so the query must also hold a row of that
    // sector.
    ASSERT_FALSE(DMQuery->QPDVPROD.Eof());
    EXPECT_EQ(DMQuery->QPDVPROD.FieldByName(QStringLiteral("SETOR")).AsString(), QStringLiteral("D'AGUA"));

    // Cancelling the picker prints nothing.
    respostas.add(QStringLiteral("Selecione os setores"), 2);
    f.ProdutosVendidos(true);
    // The single entry is the A4 print from the accepted picker.
    EXPECT_EQ(chamadas.size(), 1);
}

TEST_F(MovCaixaTest, MenusAndKeysReachTheirRoutinesWithTheirPermissions)
{
    registro(20, 1, 1, hoje, QString());
    TFrmMovCaixa f;
    QStringList erros;
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
        erros << mensagemContador(d);
        return 1;
    });
    // Nothing current.
    dm->PDV.Close();
    // With the dataset closed, each of the five routines must stop with its own message; the
    // expected list follows the order of the calls.
    f.Atualizar();
    f.Extrato(1);
    f.ComandasCanceladas();
    f.VendasDoCaixa(0);
    f.ProdutosVendidos(false);
    EXPECT_EQ(erros, (QStringList{QStringLiteral("Nenhum registro selecionado!"),
                                  QStringLiteral("Nenhum registro selecionado!"),
                                  QStringLiteral("Nenhum caixa selecionado!"),
                                  QStringLiteral("Nenhum caixa selecionado, faça uma pesquisa antes!"),
                                  QStringLiteral("Nenhum, registro de abertura selecionado !")}));
    // Emptied so that the later comparison contains only the permission messages.
    erros.clear();

    f.Pesquisar();
    f.Extrato(1);
    // Argument 1 selects the simple statement procedure, limited to the current register. The call
    // with 0 further down is checked only through the argument it passes on.
    EXPECT_EQ(DMQuery->QPDVS.SQL(), QStringLiteral("SELECT * FROM SP_EXTRATOPDVSIMPLES WHERE PDV_CODIGO = 20 "
                                                   "ORDER BY CATEGORIA, DATA, HORA"));
    f.Extrato(0);
    f.Totais();
    f.Comprovante(true);
    f.Comprovante(false);
    // The key press accounts for the last name in the list, TFrmEstatData; the names before it
    // come from the direct calls.
    QTest::keyClick(&f, Qt::Key_F7);
    EXPECT_EQ(
        nomesChamadas(),
        (QStringList{QStringLiteral("ImprimirExtratoFechamento"), QStringLiteral("ImprimirExtratoFechamento"),
                     QStringLiteral("ImprimirTotaisPDV"), QStringLiteral("ImprimirFechamentoCupom"),
                     QStringLiteral("ImprimirFechamentoA4"), QStringLiteral("TFrmEstatData")}));
    EXPECT_EQ(chamadas[0].argumentos, QVariantList{1});
    EXPECT_EQ(chamadas[1].argumentos, QVariantList{0});

    // The window was built with everything granted, so these refusals show that the routines check
    // the permission when they run and not just when the window is created.
    negar(
        {QStringLiteral("ESTAT"), QStringLiteral("COMCAN"), QStringLiteral("CINCAN"), QStringLiteral("VEN")});
    f.Periodo();
    f.ComandasCanceladas();
    f.ItensCancelados();
    f.VendasDoCaixa(1);
    EXPECT_EQ(erros, (QStringList{QStringLiteral("Você não tem permissão para acessar módulos estatísticos!"),
                                  QStringLiteral("Você não tem permissão para esta operação!"),
                                  QStringLiteral("Você não tem permissão para esta operação!"),
                                  QStringLiteral("Você não tem permissão para acessar este módulo!")}));

    // Ctrl+Delete in the list deletes nothing.
    QTest::keyClick(f.DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PDV WHERE PDV_CODIGO = 20")), QStringLiteral("1"));
}

TEST_F(MovCaixaTest, ClosingOffersPendingNotesAndThePrintsWhenAsked)
{
    registro(20, 1, 1, hoje, QString());
    // Makes the recorder for TFrmAuxNFEPendencias answer that there are pending notes, which leads
    // to the Notas Pendentes question.
    notasPendentes = true;
    TFrmMovCaixa f;
    f.Pesquisar();
    f.ChkImprimir->setChecked(true);
    ui::ModalAnswers respostas;
    respostas.add(QStringLiteral("Notas Pendentes"), 1);
    respostas.add(QStringLiteral("Imprimir Produtos Vendidos"), 1);
    respostas.add(QStringLiteral("Selecione os setores"), [](QDialog &d) {
        // Ticking everything must leave the sector filter out altogether, which the check for the
        // missing "AND (" at the end confirms.
        static_cast<TFrmListaOpt &>(d).CkTudo->setChecked(true);
        return 1;
    });
    EXPECT_TRUE(f.FechaCaixa(false));
    // The first call to TFrmAuxNFEPendencias asks whether notes are pending. The second follows
    // the accepted question and carries Acao = Mostrar. Both come before the prints.
    EXPECT_EQ(
        nomesChamadas(),
        (QStringList{QStringLiteral("TFrmAuxNFEPendencias"), QStringLiteral("TFrmAuxNFEPendencias"),
                     QStringLiteral("ImprimirFechamentoPDV"), QStringLiteral("ImprimirProdutosVendidosA4")}));
    EXPECT_EQ(chamadas[1].valores.value(QStringLiteral("Acao")).toString(), QStringLiteral("Mostrar"));
    EXPECT_FALSE(DMQuery->QPDVPROD.SQL().contains(QStringLiteral("AND (")));
}

TEST_F(MovCaixaTest, ScreenWithTotalsAndOpeningPanel)
{
    registro(20, 1, 1, hoje, QString());
    // Gives register 20 a cash sale of 80, the amount expected on the screen after Atualizar.
    exec(QStringLiteral("UPDATE VENDAS SET PDV_CODIGO = 20, VEN_DINHEIRO = 80 WHERE VEN_CODIGO = 1"));
    TFrmMovCaixa f;
    f.show();
    f.resize(1366, 700); // a 768-pixel screen, less the task bar
    f.Pesquisar();
    f.Atualizar();
    EXPECT_EQ(f.findChild<TVXControlEdit *>(QStringLiteral("EdtPDV_VENDASDINHEIRO"))->Value().toDouble(),
              80.0);
    apptest::saveScreen(&f, QStringLiteral("movcaixa_totais"));
    f.Abertura();
    EXPECT_TRUE(f.PnAbrir->isVisible());
    EXPECT_FALSE(f.DBGrid->isEnabled());
    // On the smallest screen the program serves, the window and its
    // buttons stay on it: the contents scroll instead of growing the window.
    QApplication::processEvents();
    // A window cannot normally be laid out smaller than its minimum hint, so the hint is checked
    // along with the actual height. Pending events are processed first so that the layout and
    // scrolling have settled.
    EXPECT_LE(f.minimumSizeHint().height(), 768);
    EXPECT_LE(f.minimumSizeHint().width(), 1366);
    EXPECT_LE(f.height(), 768);
    // The opening panel's buttons are scrolled into view.
    EXPECT_FALSE(f.BtnConfirmar->visibleRegion().isEmpty());
    // visibleRegion is clipped by the parent widgets, so it is empty for a button scrolled out of
    // sight, where isVisible would still return true.
    EXPECT_FALSE(f.BtnCancelar->visibleRegion().isEmpty());
    apptest::saveScreen(&f, QStringLiteral("movcaixa_abertura"));
    // Ends the pending opening before a second window is built on the same dm->PDV.
    f.CancelarAbertura();
    negar({QStringLiteral("PDVVISUVAL"), QStringLiteral("PDVEXTRATO")});
    // The window has to be shown before the check, because isVisible is false for anything inside
    // a hidden window. With both codes denied the totals panel disappears, while the statement
    // button is only disabled.
    TFrmMovCaixa g;
    g.show();
    EXPECT_FALSE(g.PnTotais->isVisible());
    EXPECT_FALSE(g.BtnExtrato->isEnabled());
}
