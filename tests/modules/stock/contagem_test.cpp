// "Acerto Rápido / Contagem de Estoque" on the store's database: products
// listed through the picker and the conditions menu, counts typed in the
// grid, the checks before confirming, and the adjustments written in one
// unit of work against the stock read when each row was listed.
#include "estoque_fixture.h"

#include "entrypoints.h"
#include "formprodestoque.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"
#include "vx_dbgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using estoquetest::EstoqueTest;
using estoquetest::Produto;

namespace {

// The product picker is replaced by a call that runs the condition held in busca, so a test
// chooses products without the search window. The listed rows live in temp->AES, whose cursor is
// shared by the form's grid and the helpers below. Several tests depend on where a helper leaves
// that cursor.
class ContagemTest : public EstoqueTest
{
  protected:
    void SetUp() override
    {
        EstoqueTest::SetUp();
        if (HasFatalFailure())
            return;
        // The picker leaves its search on the products; the test's condition stands for it.
        entrypoints::RegisterCall(QStringLiteral("TFrmPDVPreco"), [this](QVariantMap &v) {
            // The requested price table is recorded for the test to check. An empty condition
            // stands for a cancelled picker and leaves the product query as it was.
            tabelas << v.value(QStringLiteral("Tabela")).toInt();
            if (busca.isEmpty()) {
                v[QStringLiteral("ModalResult")] = ui::mrCancel;
                return;
            }
            dm->DataCase.OpenDataSetSQL(QStringLiteral("PRO"), busca, 0);
            v[QStringLiteral("ModalResult")] = ui::mrOk;
        });
        // 30, 31 and 32 start with 10 in stock and 33 with 5. The expected entries and exits in
        // the tests are differences from these numbers.
        for (const Produto &p : {Produto{30, "TECLADO", 1, 10}, Produto{31, "MONITOR", 1, 10},
                                 Produto{32, "WEBCAM", 1, 10}, Produto{33, "FITA", 1, 5}})
            produto(p);
    }
    void TearDown() override
    {
        // The registered call holds a pointer to this fixture, so it has to go before the fixture
        // does. Otherwise a later test could reach an object that no longer exists.
        entrypoints::Unregister(QStringLiteral("TFrmPDVPreco"));
        EstoqueTest::TearDown();
    }

    void adiciona(TFrmProdEstoque &f, int codigo)
    {
        busca = QStringLiteral("WHERE PRO_CODIGO = %1").arg(codigo);
        f.BtnAdicionarClick();
    }

    // Types the count into the current row's "Estoque Real" and presses Enter.
    void conta(TFrmProdEstoque &f, const QString &contagem)
    {
        // The first character goes to the grid, which opens the editor with it, and the others go
        // to the editor itself: for 12, the 1 is typed in the grid and the 2 in EdtApurado. Focus
        // needs an active window, so the tests activate the form before they call this. Enter
        // moves on to the next row, which lets successive calls fill successive rows.
        f.DBG->setFocus();
        QTest::keyClicks(f.DBG, contagem.left(1));
        QTest::keyClicks(f.EdtApurado, contagem.mid(1));
        QTest::keyClick(f.EdtApurado, Qt::Key_Return);
    }

    // Date, time and reason are all required before a confirmation is accepted, so a test that
    // expects adjustments fills them in here.
    void cabecalho(TFrmProdEstoque &f)
    {
        f.EdtData->setValue(QDate::currentDate());
        f.EdtHora->setValue(QTime(14, 30));
        f.EdtMotivo->setText(QStringLiteral("CONTAGEM"));
    }

    void confirma(TFrmProdEstoque &f)
    {
        ui::ModalAnswers r;
        coletaMensagens(r);
        f.BtnConfirmarClick();
    }

    // The walk moves the shared cursor and ends by putting it back on the first row. Callers use
    // that: a Next right after this call lands on the second row.
    QStringList listados()
    {
        QStringList l;
        vxdb::DataSet &aes = temp->AES;
        for (aes.First(); !aes.Eof(); aes.Next())
            l << aes.FieldByName(QStringLiteral("PRO_CODIGO")).AsString();
        aes.First();
        return l;
    }

    QString ajustes()
    {
        // The store already has one movement, with code 1, and it is left out. The rest come in
        // the order of their codes as product:entry:exit, and a row whose count equals its stock
        // has no place in the result.
        return value(QStringLiteral(
            "SELECT LIST(PRO_CODIGO || ':' || EST_ENTRADA || ':' || EST_SAIDA, ' ') FROM (SELECT * FROM ESTOQUE "
            "WHERE EST_CODIGO > 1 ORDER BY EST_CODIGO)"));
    }

    QString busca;
    QList<int> tabelas;
};

} // namespace

TEST_F(ContagemTest, CountsBecomeAdjustmentsOfTheirDifference)
{
    TFrmProdEstoque f;
    f.show();
    for (int codigo : {30, 31, 32, 33})
        adiciona(f, codigo);
    // Listed again, with the stock it has then.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUE = 8 WHERE PRO_CODIGO = 30"));
    adiciona(f, 30);
    // Five picks, each asking for table 0. Picking 30 a second time adds another row and does not
    // merge with the first.
    EXPECT_EQ(tabelas, QList<int>(5, 0));
    EXPECT_EQ(listados(), (QStringList{"30", "31", "32", "33", "30"}));
    EXPECT_EQ(temp->AES.FieldByName(QStringLiteral("AES_PRODUTO")).AsString(), QStringLiteral("78930 - TECLADO"));

    // Typed in the grid, row after row; Enter goes down.
    QApplication::setActiveWindow(&f);
    // Typing begins at the current row, so the cursor is put on the first one. The five counts
    // then fall on 30, 31, 32, 33 and the second 30: 7 - 10 takes out 3, 12 - 10 brings in 2, and
    // 9 - 8 brings in 1.
    temp->AES.First();
    for (const char *contagem : {"7", "12", "10", "5,1234567", "9"})
        conta(f, QString::fromLatin1(contagem));
    cabecalho(f);
    confirma(f);

    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Concluído!: Processo concluído com sucesso!")});
    EXPECT_EQ(f.ModalResult(), ui::mrOk);
    // Each row against the stock it showed when listed (30 had 10, then 8);
    // 10 gives nothing; 5.1234567 against 5 rounds to six places.
    EXPECT_EQ(ajustes().toStdString(), std::string("30:0.000000:3.000000 31:2.000000:0.000000 33:0.123457:0.000000 "
                                                   "30:1.000000:0.000000"));
    // DISTINCT gives a single value just when all the adjustments share the same date, time and
    // reason, so one comparison covers them all.
    EXPECT_EQ(value(QStringLiteral("SELECT LIST(DISTINCT EST_DATA || ' ' || EST_HORA || ' ' || EST_MOTIVO) FROM "
                                   "ESTOQUE WHERE EST_CODIGO > 1")),
              QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 14:30:00.0000 CONTAGEM"));
    // The stamp has a time between the date and the user's name. It changes with every run, so
    // just the two ends are checked.
    const QString usuario = value(QStringLiteral("SELECT MIN(EST_USUARIO) FROM ESTOQUE WHERE EST_CODIGO > 1"));
    EXPECT_TRUE(usuario.startsWith(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy - ")))) << usuario.toStdString();
    EXPECT_TRUE(usuario.endsWith(QStringLiteral(" - JOANA"))) << usuario.toStdString();
    // The product's own stock follows its movement: 10 + 2 = 12.
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 31")),
              QStringLiteral("12.000000"));
}

// Apart from the first, each case leaves out one requirement and meets the others. The first
// leaves out all four and still gives one message, the one about the date, which shows that
// checking stops at the first failure.
TEST_F(ContagemTest, ChecksBeforeConfirmingInOrder)
{
    const struct
    {
        const char *caso;
        bool data, hora, motivo, produto;
        const char *mensagem;
    } casos[] = {
        {"nothing given", false, false, false, false, "Campo obrigatório: Informe a data!"},
        {"no time", true, false, true, true, "Campo obrigatório: Informe a hora!"},
        {"blank reason", true, true, false, true, "Campo obrigatório: Informe o motivo!"},
        {"empty list", true, true, true, false, "Erro: Nenhum produto selecionado!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        mensagens.clear();
        TFrmProdEstoque f;
        if (c.produto)
            adiciona(f, 30);
        if (c.data)
            f.EdtData->setValue(QDate::currentDate());
        if (c.hora)
            f.EdtHora->setValue(QTime(9, 0));
        // Three spaces instead of an empty text: a reason made of blanks counts as missing.
        f.EdtMotivo->setText(c.motivo ? QStringLiteral("ACERTO") : QStringLiteral("   "));
        confirma(f);
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        // The form was not run as a dialog, so it is closed by hand. Closing empties the list, and
        // the product of one case is not carried into the next.
        f.done(ui::mrCancel);
    }
    // The one movement is the store's own; no refused confirmation has written another.
    EXPECT_EQ(contar(QStringLiteral("ESTOQUE")), 1);
}

TEST_F(ContagemTest, ConditionsMenuListsItsProducts)
{
    // The products differ in what the conditions look at. 40 and 42 have type 2, but 42 has no
    // stock; 43 has type 3; 41 has type 2 and stock but is stored with PRO_ATIVO 1, and no list is
    // expected to have it. 13 is in the store already.
    for (const Produto &p : {Produto{40, "RESINA", 2, 3}, Produto{41, "COLA", 2, 2, 0, 1},
                             Produto{42, "PAPEL", 2, 0}, Produto{43, "CAPA", 3, 4}})
        produto(p);
    const struct
    {
        const char *comando;
        QStringList codigos;
    } casos[] = {
        {"Todas as matérias primas com estoque diferente de zero", {"40"}},
        {"Todas as matérias primas", {"13", "40", "42"}},
        {"Todos os produtos próprios com estoque diferente de zero", {"43"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.comando);
        TFrmProdEstoque f;
        QAction *acao = nullptr;
        for (QAction *a : f.PopVarios->actions())
            if (a->text() == QString::fromUtf8(c.comando))
                acao = a;
        ASSERT_NE(acao, nullptr);
        acao->trigger();
        QStringList codigos = listados();
        // The order in which the command lists its products is not under test. Sorting as text is
        // enough, since the codes all have two digits.
        codigos.sort();
        EXPECT_EQ(codigos, c.codigos);
        EXPECT_EQ(temp->AES.RecNo(), 1);
        f.done(ui::mrCancel);
        EXPECT_TRUE(temp->AES.IsEmpty());
    }
}

TEST_F(ContagemTest, SearchListsEveryProductFoundAndRemoveTakesOne)
{
    TFrmProdEstoque f;
    busca = QStringLiteral("WHERE PRO_CODIGO IN (31, 32, 33) ORDER BY PRO_CODIGO");
    QAction *pesquisar = nullptr;
    for (QAction *a : f.PopVarios->actions())
        if (a->text() == QStringLiteral("Pesquisar..."))
            pesquisar = a;
    ASSERT_NE(pesquisar, nullptr);
    pesquisar->trigger();
    EXPECT_EQ(listados(), (QStringList{"31", "32", "33"}));
    // listados has left the cursor on the first row, so this moves it to 32, the row that the
    // removal then takes.
    temp->AES.Next();
    f.BtnRemoverClick();
    EXPECT_EQ(listados(), (QStringList{"31", "33"}));
    // A cancelled picker adds nothing.
    busca.clear();
    f.BtnAdicionarClick();
    EXPECT_EQ(listados().size(), 2);
}

TEST_F(ContagemTest, FailureOnTheThirdRowWritesNothing)
{
    // 33 is the last of the three rows, so the adjustments of 30 and 31 have already been sent
    // when the trigger refuses it.
    recusar(QStringLiteral("ESTOQUE"), QStringLiteral("BEFORE INSERT"), 33);
    TFrmProdEstoque f;
    for (int codigo : {30, 31, 33})
        adiciona(f, codigo);
    vxdb::DataSet &aes = temp->AES;
    // The counts are written straight into the rows, without the grid, because this test is about
    // confirming and not about typing.
    for (aes.First(); !aes.Eof(); aes.Next()) {
        aes.Edit();
        aes.FieldByName(QStringLiteral("AES_APURADO")).setAsFloat(1);
        aes.Post();
    }
    cabecalho(f);
    const QString estoques = QStringLiteral("SELECT LIST(PRO_ESTOQUE) FROM (SELECT PRO_ESTOQUE FROM PRODUTOS WHERE "
                                            "PRO_CODIGO IN (30, 31, 33) ORDER BY PRO_CODIGO)");
    // A movement also changes the product's stock, so the stocks are kept for comparison. Counting
    // the movements alone would not show that the stocks were put back too.
    const QString antes = value(estoques);
    EXPECT_ANY_THROW(confirma(f));
    EXPECT_EQ(contar(QStringLiteral("ESTOQUE")), 1);
    EXPECT_EQ(value(estoques), antes);
    EXPECT_EQ(f.ModalResult(), ui::mrNone);

    // Mended, the same list is written whole.
    exec(QStringLiteral("SET GENERATOR GEN_TESTE_RECUSA TO 1"));
    // The trigger refuses while its generator is 0, so setting it to 1 lets the rows through. The
    // second confirmation uses the same form and typed counts, and passes only if the failure left
    // them as they were. With 1 counted everywhere, the exits are 10 - 1 = 9 twice and 5 - 1 = 4.
    confirma(f);
    EXPECT_EQ(ajustes(), QStringLiteral("30:0.000000:9.000000 31:0.000000:9.000000 33:0.000000:4.000000"));
}

TEST_F(ContagemTest, OpensFromTheMainWindowsActionAndSavesItsScreen)
{
    bool visto = false;
    ui::ModalAnswers r;
    r.add(QStringLiteral("TFrmProdEstoque"), [&](QDialog &d) {
        auto &f = static_cast<TFrmProdEstoque &>(d);
        adiciona(f, 30);
        adiciona(f, 31);
        cabecalho(f);
        f.resize(860, 560);
        apptest::saveScreen(&f, QStringLiteral("stock_contagem"));
        visto = f.windowTitle() == QStringLiteral("Acerto Rápido / Contagem de Estoque");
        return ui::mrCancel;
    });
    // The window is filled and checked inside its answer, while it is open. After it closes the
    // list has to be empty again.
    entrypoints::OpenWindow(QStringLiteral("TFrmProdEstoque"), QStringLiteral("Acerto Rápido / Contagem de Estoque"));
    EXPECT_TRUE(visto);
    EXPECT_TRUE(temp->AES.IsEmpty());
}

// A count below zero is an exit of the whole difference, as any other count:
// 10 on record and -3 counted takes 13 out.
TEST_F(ContagemTest, ANegativeCountTakesOutTheWholeDifference)
{
    TFrmProdEstoque f;
    f.show();
    for (int codigo : {30, 31})
        adiciona(f, codigo);
    QApplication::setActiveWindow(&f);
    temp->AES.First();
    // The minus sign is the first character, so it has to open the editor in the grid just as a
    // digit does.
    for (const char *contagem : {"7", "-3"})
        conta(f, QString::fromLatin1(contagem));
    cabecalho(f);
    confirma(f);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Concluído!: Processo concluído com sucesso!")});
    EXPECT_EQ(f.ModalResult(), ui::mrOk);
    EXPECT_EQ(ajustes().toStdString(), std::string("30:0.000000:3.000000 31:0.000000:13.000000"));
    // The stock may go below zero: 10 - 13 = -3, which is the number that was counted.
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_ESTOQUE FROM PRODUTOS WHERE PRO_CODIGO = 31")),
              QStringLiteral("-3.000000"));
}

// A single click on another row's cell makes it the current row, whatever
// column was clicked; the time typed into "HORA:" (entered with Tab) stays
// there while the clerk clicks through the grid and confirms.
TEST_F(ContagemTest, AClickChoosesTheRowAndTheTypedTimeStays)
{
    TFrmProdEstoque f;
    f.show();
    for (int codigo : {30, 31, 32})
        adiciona(f, codigo);
    QApplication::setActiveWindow(&f);
    f.EdtData->setValue(QDate::currentDate());
    // The field is entered as the Tab key would enter it, and the four digits then fill in the
    // hour and minutes around the colon.
    f.EdtHora->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(f.EdtHora, QStringLiteral("1430"));
    QTest::keyClick(f.EdtHora, Qt::Key_Tab);
    QTest::keyClicks(f.EdtMotivo, QStringLiteral("contagem"));
    struct Clique
    {
        int linha, coluna;
    };
    // Rows and columns count from 0 while RecNo counts from 1, hence the + 1 below. The clicks go
    // to the last row, the first and the middle one, using a different column each time.
    for (const Clique c : {Clique{2, 0}, Clique{0, 2}, Clique{1, 1}}) {
        SCOPED_TRACE(c.linha * 10 + c.coluna);
        const QRect r = f.DBG->visualRect(f.DBG->model()->index(c.linha, c.coluna));
        // An item view takes its mouse events on the viewport, and visualRect gives coordinates in
        // that same area.
        QTest::mouseClick(f.DBG->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QApplication::processEvents();
        EXPECT_EQ(temp->AES.RecNo(), c.linha + 1);
        EXPECT_EQ(f.DBG->currentIndex().row(), c.linha);
        EXPECT_EQ(f.EdtHora->text(), QStringLiteral("14:30"));
    }
    conta(f, QStringLiteral("3"));
    EXPECT_EQ(f.EdtHora->text(), QStringLiteral("14:30"));
    confirma(f);
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Concluído!: Processo concluído com sucesso!")});
    // The last click left the middle row current, so the count of 3 belongs to 31: 10 - 3 = 7 goes
    // out. 30 and 32 were listed but not counted, and they give no adjustment.
    EXPECT_EQ(ajustes(), QStringLiteral("31:0.000000:7.000000"));
}
