// The counter's product search: the six modes and two orders over the store,
// the price tables and the promotion, the weight, the quantity checks, OK and
// the split, and what the form keeps between openings.
#include "lookups_fixture.h"

#include "entrypoints.h"
#include "formpdvpreco.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_inifile.h"
#include "vx_lib.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using lookupstest::LookupsTest;

namespace {

// Adds ten products to the five already in the store and drives TFrmPDVPreco through its widgets
// and keys. The tests also lean on the store's own rows, such as MOUSE with code 10 and the
// product with code 12, which a search for CABO finds.
class PDVPrecoTest : public LookupsTest
{
  protected:
    void SetUp() override
    {
        LookupsTest::SetUp();
        // 20..23 answer "789" by name start or bar code; 22 is inactive. 30 is
        // inactive and known only by its tax bar code. 31 has a quote in its name.
        const char *produtos[] = {
            "20, '789 ADAPTADOR', '1111', 0, 'UN', 5, 50, NULL, NULL, 1, NULL",
            "21, 'CABO HDMI', '789', 0, 'UN', 5, 25, NULL, NULL, 1, NULL",
            "22, '789 ANTIGO', '2222', 1, 'UN', 5, 15, NULL, NULL, 1, NULL",
            "23, 'ZZ CABO', '7890', 0, 'UN', 5, 12, NULL, NULL, 1, NULL",
            "30, 'PLACA ANTIGA', '3333', 1, 'UN', 5, 99, NULL, NULL, 1, NULL",
            "31, 'COPO D''AGUA', '4444', 0, 'UN', 1, 3, NULL, NULL, 1, NULL",
            "40, 'QUEIJO', '5555', 0, 'KG', 4, 10, NULL, NULL, 2, NULL",
            "41, 'PROMO ONTEM', '6661', 0, 'UN', 20, 40, 30, CURRENT_DATE - 1, 1, NULL",
            "42, 'PROMO HOJE', '6662', 0, 'UN', 20, 40, 30, CURRENT_DATE, 1, NULL",
            "43, 'PARAFUSO', '7777', 0, 'UN', 0.1, 0.5, NULL, NULL, 1, 2",
        };
        // Each entry is pasted in as the VALUES list, so its eleven values must follow the column
        // order below. PRO_ATIVO is 0 for an active product and 1 for an inactive one, and the
        // doubled quote in 31 is SQL escaping that stores COPO D'AGUA.
        for (const char *p : produtos)
            exec(QStringLiteral(
                     "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_ATIVO, PRO_UNIDADE, "
                     "PRO_CUSTO, PRO_VALOR1, PRO_VALORPROMO, PRO_DATAPROMO, PRO_USABALANCA, "
                     "PRO_VENDAMIN) VALUES (") +
                 QString::fromUtf8(p) + QLatin1Char(')'));
        // These three fields are what the weighing test expects to read in the details label.
        exec(QStringLiteral("UPDATE PRODUTOS SET PRO_SETOR = 'FRIOS', PRO_FABRICANTE = 'LATICINIO X', "
                            "PRO_VALIDADEMENOR = '2030-01-31' WHERE PRO_CODIGO = 40"));
        exec(QStringLiteral("INSERT INTO PRODUTOSCOD (PRC_UUID, PRO_CODIGO, PRC_GTIN, PRC_GTINTRIB) VALUES "
                            "('00000000-0000-0000-0000-000000000030', 30, '9999', '17891234567890')"));
    }
    void TearDown() override
    {
        // A handler may capture locals of the test that registered it, so it must not stay in the
        // registry for the next test.
        entrypoints::Unregister(QStringLiteral("TDM.LerPesoBalanca"));
        LookupsTest::TearDown();
    }

    // A search as Enter in the search box runs it.
    void busca(TFrmPDVPreco &f, int modo, const QString &texto, int ordem = 0)
    {
        f.CbPesquisa->setCurrentIndex(modo);
        f.CbOrdem->setCurrentIndex(ordem);
        f.EdtBusca->setText(texto);
        // A search that finds something moves the focus to the grid, so the box takes it back
        // before each new search.
        f.EdtBusca->setFocus();
        QTest::keyClick(f.EdtBusca, Qt::Key_Return);
    }

    // A key pressed where the focus is, as the keyboard sends it.
    static void tecla(TFrmPDVPreco &f, int key)
    {
        QTest::keyClick(f.focusWidget() ? f.focusWidget() : static_cast<QWidget *>(&f), Qt::Key(key));
    }

    // F4 with the quantity typed in the value dialog.
    void quantidade(TFrmPDVPreco &f, double q)
    {
        // The answers are queued before F4 is sent, because the key opens a modal dialog and does
        // not return until that dialog is closed. The error dialogs that a refused quantity brings
        // up are answered from the same queue.
        ui::ModalAnswers answers;
        coletaMensagens(answers);
        answers.add(QStringLiteral("Quantidade"), [q](QDialog &d) {
            // Typed as the clerk types it, and confirmed with F2.
            auto &form = static_cast<TFormValue &>(d);
            // Qt gives a widget the keyboard focus only in the active window, so the dialog is
            // activated before its input is focused.
            QApplication::setActiveWindow(&d);
            form.Input->setFocus();
            // Seven decimals keep the finest case intact: 1.9999995 is typed as 1,9999995, with
            // the comma as decimal separator.
            QTest::keyClicks(form.Input,
                             QString::number(q, 'f', 7).replace(QLatin1Char('.'), QLatin1Char(',')));
            QTest::keyClick(form.Input, Qt::Key_F2);
            return d.result();
        });
        tecla(f, Qt::Key_F4);
    }

    // Stands in for the scale: a reading by the form gets peso back through the Peso entry. A test
    // calls it again to change the next reading, and passes -1 for a reading that fails.
    void pesoRegistrado(double peso)
    {
        entrypoints::RegisterCall(QStringLiteral("TDM.LerPesoBalanca"), [peso](QVariantMap &v) {
            // The default of true makes a caller that leaves Mostrar out fail here as well.
            EXPECT_FALSE(v.value(QStringLiteral("Mostrar"), true).toBool())
                << "the scale window stays hidden";
            v[QStringLiteral("Peso")] = peso;
        });
    }
};

TEST_F(PDVPrecoTest, EachModeAndOrderListsItsProducts)
{
    struct Caso
    {
        int modo;
        int ordem;
        const char *texto;
        QList<int> esperado;
    };
    // Names are matched at their start by mode 1 and inside by mode 4, as ABO finding CABO shows.
    // The two bar code rules differ on 23, whose code is 7890: mode 5 matches code starts and
    // lists it for 789, while modes 3 and 4 want the whole code and leave it out.
    const Caso casos[] = {
        // Name starts, or the exact bar code; the inactive 789 ANTIGO left out.
        {3, 0, "789", {20, 21}},
        {3, 1, "789", {20, 21}},
        {1, 0, "789", {20}},
        {2, 0, "CABO", {21, 12, 23}},
        {4, 0, "ABO", {21, 12, 23}},
        {4, 0, "789", {20, 21}},
        {5, 1, "789", {21, 23}},
        // Mode 0: the quick search among active products, and an inactive
        // product found by its tax bar code.
        {0, 0, "17891234567890", {30}},
        {0, 0, "9999", {30}},
        {0, 0, "PLACA ANTIGA", {}},
        {0, 0, "789", {20, 21, 23}},
        // A quote in the text finds its product.
        {2, 0, "D'AGUA", {31}},
        {0, 0, "COPO D'AGUA", {31}},
    };
    // One form serves all the cases, so each search also shows that nothing of the previous mode,
    // order or result leaks into it.
    TFrmPDVPreco f;
    f.show();
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("modo %1 ordem %2 %3")
                         .arg(c.modo)
                         .arg(c.ordem)
                         .arg(QString::fromUtf8(c.texto))
                         .toStdString());
        ui::ModalAnswers answers;
        coletaMensagens(answers);
        busca(f, c.modo, QString::fromUtf8(c.texto), c.ordem);
        QList<int> achados = codigos(dm->PRO, QStringLiteral("PRO_CODIGO"));
        if (c.ordem == 1 || c.modo == 0) // order by bar code, or the quick search's: compare as sets
            std::sort(achados.begin(), achados.end());
        EXPECT_EQ(achados, c.esperado);
        // The list is not cleared inside the loop, so one error makes the following cases fail
        // too; the first trace reported is the one to look at.
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('|')).toStdString();
    }
    // Order 1 orders by the bar code column.
    busca(f, 3, QStringLiteral("789"), 1);
    // No sorting here, since the order itself is checked. Bar codes compare as text: '1111' comes
    // before '789', so 20 precedes 21, where a numeric order would swap them.
    EXPECT_EQ(codigos(dm->PRO, QStringLiteral("PRO_CODIGO")), (QList<int>{20, 21}));
    busca(f, 5, QStringLiteral("789"), 1);
    EXPECT_EQ(codigos(dm->PRO, QStringLiteral("PRO_CODIGO")), (QList<int>{21, 23}));
    // The quick search's filter on active products lasts for the one call.
    EXPECT_EQ(
        dm->DataCase.GetFieldMetric(QStringLiteral("PRO"), QStringLiteral("PRO_ATIVO"))->DataBoolSearchStyle,
        bssNone);
    // Nothing else changed: the quoted texts only searched.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")), QStringLiteral("15"));
    EXPECT_EQ(value(QStringLiteral("SELECT PRO_NOME FROM PRODUTOS WHERE PRO_CODIGO = 31")),
              QStringLiteral("COPO D'AGUA"));
}

TEST_F(PDVPrecoTest, CreatingTheFormClosesTheProductListAndTheGridTakesTheFocusOnAFind)
{
    // The list is opened first, because a dataset that was closed all along would prove nothing
    // about the constructor.
    dm->DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QString(), 0);
    ASSERT_TRUE(dm->PRO.Active());
    TFrmPDVPreco f;
    EXPECT_FALSE(dm->PRO.Active());
    f.show();
    QApplication::setActiveWindow(&f);
    busca(f, 1, QStringLiteral("CABO"));
    EXPECT_EQ(f.focusWidget(), f.DBG);
    EXPECT_TRUE(f.windowState() & Qt::WindowMaximized);
}

TEST_F(PDVPrecoTest, PriceOfEachTableAndThePromotion)
{
    struct Caso
    {
        int tabela;
        const char *produto;
        const char *preco;
    };
    // Table -1 shows the cost, 0 and 1 the full 40,00, and tables 2 to 5 take off 2,00 more at
    // each step. The promotion still counts on its last day and is over the day after, and it
    // applies to table 0 but not to table 1.
    const Caso casos[] = {
        {-1, "MOUSE", "PREÇO DE CUSTO: R$ 20,00"},        {0, "MOUSE", "PREÇO NA TABELA 0: R$ 40,00"},
        {1, "MOUSE", "PREÇO NA TABELA 1: R$ 40,00"},      {2, "MOUSE", "PREÇO NA TABELA 2: R$ 38,00"},
        {3, "MOUSE", "PREÇO NA TABELA 3: R$ 36,00"},      {4, "MOUSE", "PREÇO NA TABELA 4: R$ 34,00"},
        {5, "MOUSE", "PREÇO NA TABELA 5: R$ 32,00"},      {0, "PROMO ONTEM", "PREÇO NA TABELA 0: R$ 40,00"},
        {0, "PROMO HOJE", "PREÇO NA PROMOÇÃO: R$ 30,00"}, {1, "PROMO HOJE", "PREÇO NA TABELA 1: R$ 40,00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.preco);
        TFrmPDVPreco f;
        // The table is set before the search, because finding the product is what fills in the
        // price label.
        f.Tabela = c.tabela;
        f.show();
        busca(f, 1, QString::fromUtf8(c.produto));
        EXPECT_EQ(f.LblPreco->text(), QString::fromUtf8(c.preco));
        EXPECT_EQ(f.LblQtde->text(), QStringLiteral("QUANTIDADE: 1 UN"));
    }
    // A table out of range keeps the last price.
    TFrmPDVPreco f;
    f.Tabela = 7;
    // Given a value no product has, so the label can only show 1,50 if the search left Preco
    // alone.
    f.Preco = rtl::Currency(1.5);
    f.show();
    busca(f, 1, QStringLiteral("MOUSE"));
    EXPECT_EQ(f.LblPreco->text(), QStringLiteral("PREÇO NA TABELA 7: R$ 1,50"));
}

TEST_F(PDVPrecoTest, WeighedProductTakesTheScaleReading)
{
    // This setting makes the search itself read the scale. QUEIJO costs 10,00 per KG, so 0,750
    // gives 7,50 and, further down, 1,234 gives 12,34.
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("LERPESOAUTO"), true);
    pesoRegistrado(0.750);
    TFrmPDVPreco f;
    f.Tabela = 1;
    f.show();
    busca(f, 1, QStringLiteral("QUEIJO"));
    EXPECT_DOUBLE_EQ(f.Peso, 0.75);
    EXPECT_EQ(f.LblQtde->text(), QStringLiteral("QUANTIDADE: 0,75 KG"));
    EXPECT_EQ(f.LblPreco->text(), QStringLiteral("PREÇO NA TABELA 1: R$ 7,50"));
    EXPECT_EQ(f.LblDetalhes->text(),
              QStringLiteral(
                  "SETOR: FRIOS   /   FABRICANTE: LATICINIO X   /   UNIDADE: KG   /   VALIDADE: 31/01/2030"));
    f.resize(1024, 600);
    // Lets the resize and the layout take effect before the picture is taken.
    QApplication::processEvents();
    apptest::saveScreen(&f, QStringLiteral("lookups_pdvpreco"));

    // F5 without forcing: a failed reading keeps the weight.
    pesoRegistrado(-1);
    tecla(f, Qt::Key_F5);
    EXPECT_DOUBLE_EQ(f.Peso, 0.75);
    EXPECT_EQ(f.LblPreco->text(), QStringLiteral("PREÇO NA TABELA 1: R$ 7,50"));
    // The automatic reading forces: a failure brings back the typed quantity.
    busca(f, 1, QStringLiteral("QUEIJO"));
    // Peso now holds the failed reading, and the quantity falls back to the typed one, still 1, so
    // the price is 1 x 10,00.
    EXPECT_DOUBLE_EQ(f.Peso, -1);
    EXPECT_EQ(f.LblQtde->text(), QStringLiteral("QUANTIDADE: 1 KG"));
    EXPECT_EQ(f.LblPreco->text(), QStringLiteral("PREÇO NA TABELA 1: R$ 10,00"));
    // F5 with a good reading.
    pesoRegistrado(1.234);
    tecla(f, Qt::Key_F5);
    EXPECT_EQ(f.LblQtde->text(), QStringLiteral("QUANTIDADE: 1,234 KG"));
    EXPECT_EQ(f.LblPreco->text(), QStringLiteral("PREÇO NA TABELA 1: R$ 12,34"));
}

TEST_F(PDVPrecoTest, WithoutTheAutomaticReadingTheScaleIsNotRead)
{
    // LERPESOAUTO is not saved in this test. The product is the weighed one, so a reading would be
    // counted if the search asked for it.
    int leituras = 0;
    entrypoints::RegisterCall(QStringLiteral("TDM.LerPesoBalanca"), [&leituras](QVariantMap &v) {
        ++leituras;
        v[QStringLiteral("Peso")] = 0.5;
    });
    TFrmPDVPreco f;
    f.show();
    busca(f, 1, QStringLiteral("QUEIJO"));
    EXPECT_EQ(leituras, 0);
    EXPECT_EQ(f.LblQtde->text(), QStringLiteral("QUANTIDADE: 1 KG"));
}

TEST_F(PDVPrecoTest, QuantityChecksInOrder)
{
    struct Caso
    {
        const char *produto;
        double q;
        const char *erro; // empty: accepted
    };
    // The limits are tried from both sides. 0.0004 is refused and 0.0005 accepted, although the
    // message speaks of 0,001; 9999999 passes and half a unit more does not. PARAFUSO has its own
    // minimum of 2 in PRO_VENDAMIN, which 1.9999995 still meets.
    const Caso casos[] = {
        {"MOUSE", 0.0004, "A quantidade não pode ser inferior a 0,001!"},
        {"MOUSE", 0.0005, ""},
        {"MOUSE", 0, "A quantidade não pode ser inferior a 0,001!"},
        {"MOUSE", 9999999, ""},
        {"MOUSE", 9999999.5, "Por questão de segurança, você não pode usar valores superiores a 9.999.999!"},
        {"PARAFUSO", 1, "A quantidade vendida não pode ser inferior a 2!"},
        {"PARAFUSO", 1.9999995, ""},
        {"PARAFUSO", 3, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2").arg(QString::fromUtf8(c.produto)).arg(c.q, 0, 'g', 10).toStdString());
        // A new form for each case brings the typed quantity back to 1, the value a refused entry
        // has to leave in place.
        TFrmPDVPreco f;
        f.show();
        busca(f, 1, QString::fromUtf8(c.produto));
        // Drops what earlier cases and the search left, so that only messages about the quantity
        // are compared.
        mensagens.clear();
        quantidade(f, c.q);
        if (*c.erro) {
            EXPECT_EQ(mensagens, QStringList{QStringLiteral("Erro: ") + QString::fromUtf8(c.erro)});
            EXPECT_DOUBLE_EQ(f.QtdeDigitada, 1);
        } else {
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('|')).toStdString();
            // An accepted quantity is kept as typed: 1.9999995 is not rounded up to 2.
            EXPECT_DOUBLE_EQ(f.QtdeDigitada, c.q);
            EXPECT_DOUBLE_EQ(f.Quantidade, c.q);
            // And OK takes it.
            ui::ModalAnswers answers;
            coletaMensagens(answers);
            // OK repeats the quantity checks on its own, so a value that F4 let through must pass
            // here too. The queued answers keep an unexpected error dialog from blocking the test.
            f.BtnOKClick();
            EXPECT_EQ(f.ModalResult(), ui::mrOk);
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST_F(PDVPrecoTest, OkChecksTheMinimumAndThePickedRowIsTheResult)
{
    TFrmPDVPreco f;
    f.show();
    {
        // An empty grid: nothing to pick, for OK and for the quantity.
        ui::ModalAnswers answers;
        coletaMensagens(answers);
        tecla(f, Qt::Key_F2);
        tecla(f, Qt::Key_F4);
        busca(f, 1, QStringLiteral("NADA ASSIM"));
        tecla(f, Qt::Key_F2);
        // Three copies, one per refusal: OK and the quantity before any search, then OK after a
        // search that found nothing. mrNone means the form is still open.
        EXPECT_EQ(mensagens, QStringList(3, QStringLiteral("Erro: Nenhum produto selecionado!")));
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
    }
    {
        mensagens.clear();
        ui::ModalAnswers answers;
        coletaMensagens(answers);
        busca(f, 1, QStringLiteral("PARAFUSO"));
        // Enter in the grid acts as OK. The untouched quantity of 1 is below the product's minimum
        // of 2, so the form stays open.
        QTest::keyClick(f.DBG, Qt::Key_Return);
        EXPECT_EQ(mensagens,
                  QStringList{QStringLiteral("Erro: A quantidade vendida não pode ser inferior a 2!")});
        EXPECT_EQ(f.ModalResult(), ui::mrNone);
        f.Peso = 0;
        f.QtdeDigitada = 0.0004;
        f.UpdateTotais();
        busca(f, 1, QStringLiteral("MOUSE"));
        // The field is written directly because F4 would refuse 0.0004, and the check under test
        // is the one OK makes.
        f.QtdeDigitada = 0.0004;
        f.UpdateTotais();
        mensagens.clear();
        QTest::keyClick(f.DBG, Qt::Key_F2);
        // The space before the exclamation mark belongs to this message; the F4 check words it
        // without one, and the comparison is exact.
        EXPECT_EQ(mensagens,
                  QStringList{QStringLiteral("Erro: A quantidade não pode ser inferior a 0,001 !")});
    }
    // The registry's call: Tabela in; modal result, price and the current row out.
    QVariantMap v{{QStringLiteral("Tabela"), 2}, {QStringLiteral("DividirVisivel"), false}};
    ui::ModalAnswers answers;
    // Runs while OpenWindowWith is waiting on the form. F2 on the found row closes the form, and
    // its own result is handed on.
    answers.add(QStringLiteral("Consulta de Preço"), [this](QDialog &d) {
        auto &p = static_cast<TFrmPDVPreco &>(d);
        EXPECT_FALSE(p.BtnDividir->isVisible());
        busca(p, 1, QStringLiteral("MOUSE"));
        QTest::keyClick(p.DBG, Qt::Key_F2);
        return d.result();
    });
    ASSERT_TRUE(entrypoints::HasCall(QStringLiteral("TFrmPDVPreco")));
    EXPECT_EQ(entrypoints::OpenWindowWith(QStringLiteral("TFrmPDVPreco"), QString(), v), ui::mrOk);
    EXPECT_DOUBLE_EQ(v.value(QStringLiteral("Preco")).toDouble(), 38.0);
    EXPECT_EQ(v.value(QStringLiteral("PRO_CODIGO")).toInt(), 10);
    // The dataset stays on the picked row after the form is gone, so a caller can read further
    // fields from it.
    EXPECT_EQ(dm->PRO.FieldByName(QStringLiteral("PRO_NOME")).AsString(), QStringLiteral("MOUSE"));
}

TEST_F(PDVPrecoTest, SplitIsHiddenHereAndF3DoesNothing)
{
    TFrmPDVPreco f;
    f.show();
    EXPECT_FALSE(f.BtnDividir->isVisible());
    busca(f, 1, QStringLiteral("MOUSE"));
    ui::ModalAnswers answers;
    coletaMensagens(answers);
    QTest::keyClick(f.DBG, Qt::Key_F3);
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    // With no dialog opened and no result set, the key was ignored rather than refused with a
    // message. F3 follows the visibility of the button, as the second half shows.
    EXPECT_TRUE(answers.opened().isEmpty());
    // Shown (as in the point-of-sale program), the split ends the form with its own result.
    f.BtnDividir->setVisible(true);
    QTest::keyClick(f.DBG, Qt::Key_F3);
    EXPECT_EQ(f.ModalResult(), TFrmPDVPreco::mrYes);
}

TEST_F(PDVPrecoTest, ModeOrderAndColumnsComeBackAfterReopening)
{
    {
        TFrmPDVPreco f;
        f.show();
        // The INI sits in a folder made anew for each test, so the first opening shows the
        // defaults.
        EXPECT_EQ(f.CbPesquisa->currentIndex(), 0);
        EXPECT_EQ(f.CbOrdem->currentIndex(), 0);
        f.CbPesquisa->setCurrentIndex(4);
        f.CbOrdem->setCurrentIndex(1);
        f.DBG->Columns(1).setWidth(222);
        f.done(ui::mrCancel);
    }
    EXPECT_EQ(LoadConfig(QStringLiteral("PDV"), QStringLiteral("PESQUISA_PRECO"), 0).toInt(), 4);
    // The first form has been closed and destroyed by now, so these values can only come from what
    // it saved.
    TFrmPDVPreco f;
    f.show();
    EXPECT_EQ(f.CbPesquisa->currentIndex(), 4);
    EXPECT_EQ(f.CbOrdem->currentIndex(), 1);
    EXPECT_EQ(f.DBG->Columns(1).Width(), 222);
}

TEST_F(PDVPrecoTest, AFailedSearchPutsTheFilterBackAndTheColumnsAreStillSaved)
{
    TFormMetric *fm = dm->DataCase.GetFormMetric(QStringLiteral("PRO"));
    // The metric belongs to the data module and outlives the form, so the working SQL is kept here
    // to be put back after the failure.
    const QString guardado = fm->SqlStored;
    {
        TFrmPDVPreco f;
        f.show();
        f.DBG->Columns(0).setWidth(177);
        fm->SqlStored = QStringLiteral("SELECT * FROM TABELA_QUE_NAO_EXISTE");
        f.CbPesquisa->setCurrentIndex(0);
        f.EdtBusca->setText(QStringLiteral("MOUSE"));
        // Called directly instead of through the Enter key, because an exception must not travel
        // through Qt's event handling to reach the test.
        EXPECT_ANY_THROW(f.Pesquisar());
        fm->SqlStored = guardado;
        // Mode 0 switches this filter on for its own search, and the exception must not leave it
        // on for later ones.
        EXPECT_EQ(dm->DataCase.GetFieldMetric(QStringLiteral("PRO"), QStringLiteral("PRO_ATIVO"))
                      ->DataBoolSearchStyle,
                  bssNone);
    }
    TFrmPDVPreco f;
    // The first form was destroyed without a call to done, so the width was saved on that path as
    // well. It is already back after construction, before any show.
    EXPECT_EQ(f.DBG->Columns(0).Width(), 177);
}

} // namespace
