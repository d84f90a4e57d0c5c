// "Impressão de Etiquetas" on the store's database: products picked into the
// list (quantity, price tables, promotion, the promotional text), the
// template editor's buttons and field menu, the custom and fixed layouts
// printed and read back, and the screen's call from the product list.
#include "appfixture.h"
#include "dmtemp.h"
#include "entrypoints.h"
#include "formauxetiquetas.h"
#include "inicio.h"
#include "platform/report/output.h"
#include "platform/rtl/regional.h"
#include "platform/ui/modal.h"
#include "printing_install.h"
#include "stock_install.h"
#include "testutil.h"
#include "vx_controls.h"
#include "vx_dbcontrols.h"
#include "vx_etiqueta.h"
#include "vx_formmetrics.h"
#include "vx_lib.h"
#include "vx_previewfr_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace vxreport;

namespace {

// A dialog without the message label gives an empty text, so the comparison in the test fails and
// nothing is dereferenced.
QString mensagemEtiquetas(QDialog &d)
{
    auto *m = d.findChild<QLabel *>(QStringLiteral("LblMens"));
    return m ? m->text() : QString();
}

// Products with chosen prices, promotions and bar codes are stored, and the picker is replaced by
// a call that selects the product in escolhido. Picks go through adiciona into temp->ETI, from
// which the labels are printed; imprime runs a print and hands back the pages that the preview
// received. Messages and window titles are kept in erros and janelas until a test clears them.
class EtiquetasTest : public apptest::StoreTest
{
  protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (HasFatalFailure())
            return;
        temp = std::make_unique<TDMTemp>();
        temp->DataModuleCreate();
        dm->CFG.Open();
        InstallPrinting();
        InstallStock();
        ExecutarPassoInicio(TPassoInicio::Etiquetas, *dm);
        // With slashes the database reads a date literal as month, day and year, so the dates are
        // written in that order.
        const QString hoje = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
        const QString ontem = QDate::currentDate().addDays(-1).toString(QStringLiteral("MM/dd/yyyy"));
        // The five prices are those of tables 1 to 5. 30 has a promotion that ends today and 31
        // one that ended yesterday; 32 has a letter in its code; 33 has its largest price in table
        // 2 and no promotion.
        produto(30, "TECLADO", "7891000315507", "12.90, 9.90, 11, 8, 7", "9.90", hoje);
        produto(31, "MONITOR", "7891000100103", "12.90, 9.90, 11, 8, 7", "9.90", ontem);
        produto(32, "CABO USB", "A123", "5, 5, 5, 5, 5", "0", QString());
        produto(33, "WEBCAM", "7891000053508", "10, 13.50, 11, 8, 7", "0", QString());
        exec(QStringLiteral(
            "INSERT INTO ETIQUETAS (ETI_CODIGO, ETI_NOME, ETI_PAGWIDTH, ETI_PAGHEIGHT, ETI_MARGESQ, "
            "ETI_MARGDIR, ETI_MARGSUP, ETI_MARGINF, ETI_ALTURA, ETI_ESPACO, ETI_COLUNAS) VALUES "
            "(1, 'PIMACO', 210, 297, 5, 5, 10, 10, 60, 4, 2)"));
        entrypoints::RegisterCall(QStringLiteral("TFrmPDVPreco"), [this](QVariantMap &v) {
            // The chosen table is recorded for the tests. A product code of 0 stands for a search
            // that was cancelled.
            tabelas << v.value(QStringLiteral("Tabela")).toInt();
            if (escolhido == 0) {
                v[QStringLiteral("ModalResult")] = ui::mrCancel;
                return;
            }
            // The search leaves its own query on the products.
            dm->DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = :C"), 0,
                                        QVariantMap{{QStringLiteral("C"), escolhido}});
            v[QStringLiteral("ModalResult")] = ui::mrOk;
        });
    }
    void TearDown() override
    {
        // The registered call points to this fixture and must be gone before the fixture is.
        entrypoints::Unregister(QStringLiteral("TFrmPDVPreco"));
        // This setting is global, so it is put back to false for the test that follows.
        EtiquetaBordas = false;
        temp.reset();
        StoreTest::TearDown();
    }

    void produto(int codigo, const char *nome, const char *barras, const char *valores, const char *promo,
                 const QString &fimPromo)
    {
        // valores is a ready list of five numbers that fills PRO_VALOR1 to PRO_VALOR5 through one
        // placeholder. The date gets its quotes here, because an empty one has to become NULL
        // without quotes. The texts are replaced in a single call, so a percent sign in one of
        // them is not taken for a placeholder.
        exec(QStringLiteral(
                 "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_NOME, PRO_CODBARRAS, PRO_TIPO, PRO_UNIDADE, "
                 "PRO_CATEGORIA, PRO_SETOR, PRO_FABRICANTE, PRO_ATIVO, PRO_ESTOQUE, PRO_CUSTO, PRO_VALOR1, "
                 "PRO_VALOR2, PRO_VALOR3, PRO_VALOR4, PRO_VALOR5, PRO_VALORPROMO, PRO_DATAPROMO, "
                 "NFA_CODIGO) VALUES (%1, '%2', '%3', 1, 'UN', 'INFORMATICA', 'LOJA', 'ACME', 0, 0, 1, "
                 "%4, %5, %6, 1)")
                 .arg(codigo)
                 .arg(QLatin1String(nome), QLatin1String(barras), QLatin1String(valores),
                      QLatin1String(promo),
                      fimPromo.isEmpty() ? QStringLiteral("NULL")
                                         : QLatin1Char('\'') + fimPromo + QLatin1Char('\'')));
    }

    // Picks the product into the list with the screen's current choices.
    void adiciona(TFrmAux_Etiquetas &f, int codigo)
    {
        // The picker reads this when the button opens it, so it is set before the click. An error
        // message is kept and accepted, which lets the test go on and look at the list.
        escolhido = codigo;
        ui::ModalAnswers r;
        r.add(QStringLiteral("Erro"), [this](QDialog &d) {
            erros << mensagemEtiquetas(d);
            return ui::mrOk;
        });
        f.BtnProdutoClick();
    }

    // The walk ends past the last row and leaves the cursor there.
    QStringList linhasEti(const char *campo)
    {
        QStringList l;
        for (temp->ETI.First(); !temp->ETI.Eof(); temp->ETI.Next())
            l << temp->ETI.FieldByName(QLatin1String(campo)).AsString();
        return l;
    }

    // Runs a print of the screen, choosing the first model in the dialog;
    // gives the preview's pages.
    std::optional<PreparedReport> imprime(const std::function<void()> &acao)
    {
        // Stays empty when no preview opens, so a test can tell a print that did not happen from
        // one with blank pages.
        std::optional<PreparedReport> paginas;
        ui::ModalAnswers r;
        // F2 accepts the model dialog with the model it has selected on opening.
        r.add(QStringLiteral("Etiquetas"), ui::answerKey(Qt::Key_F2));
        r.add(QStringLiteral("TFrmPreviewFR"), [&](QDialog &d) {
            // The pages are copied while the preview is open, as the dialog may not outlive the
            // call.
            paginas = static_cast<TFrmPreviewFR &>(d).Prepared();
            return ui::mrCancel;
        });
        acao();
        for (const ui::OpenedWindow &w : r.opened())
            janelas << w.title;
        return paginas;
    }

    std::unique_ptr<TDMTemp> temp;
    int escolhido = 0;
    QList<int> tabelas;
    QStringList erros;
    QStringList janelas;
};

// Texts come in the order in which they were drawn, which the tests compare. Bars and other shapes
// are passed over.
QStringList textosPagina(const Page &p)
{
    QStringList t;
    for (const Primitive &it : p.items)
        if (it.kind == Primitive::Text)
            t << it.text;
    return t;
}

} // namespace

// Covers the price chosen for a label and what happens to the quantity after a pick. The first two
// cases set the limit of a promotion: its last day still counts, the day after does not.
TEST_F(EtiquetasTest, PickedProductsFillTheListWithTheirPrices)
{
    TFrmAux_Etiquetas f;
    EXPECT_EQ(f.EdtQtde->text(), QStringLiteral("1"));
    EXPECT_EQ(f.EdtPula->text(), QStringLiteral("0"));
    EXPECT_EQ(f.PgEtiquetas->currentIndex(), 0);
    // The amounts go through the same currency formatting as the screen, so the expected text
    // follows the regional settings in force.
    const auto texto = [](double normal, double preco) {
        return QStringLiteral("de ") + rtl::CurrencyText(normal) + QStringLiteral(" por ") +
               rtl::CurrencyText(preco);
    };
    // With the promotional text on, the label compares the table's price with the largest of the
    // five. For 30, table 2 has 9.90 and the largest is 12.90, so both are shown. For 33, table 2
    // has the largest, 13.50, and that price stands alone. A quantity of 3 gives three equal rows.
    const struct
    {
        const char *caso;
        int produto, tabela, qtde;
        bool promocional;
        int linhas;
        QString cvalor;
    } casos[] = {
        {"promotion ending today", 30, 0, 3, false, 3, rtl::CurrencyText(9.90)},
        {"promotion ended yesterday", 31, 0, 1, false, 1, rtl::CurrencyText(12.90)},
        {"table 2 against the largest table", 30, 2, 1, true, 1, texto(12.90, 9.90)},
        {"table 2 is itself the largest", 33, 2, 1, true, 1, rtl::CurrencyText(13.50)},
        {"a quantity of 0 adds nothing", 30, 1, 0, false, 0, QString()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // The rows live in the temporary module and not in the form, so each case has to clear
        // what the last one added.
        temp->ETI.EmptyDataSet();
        tabelas.clear();
        f.CbTabela->setCurrentIndex(c.tabela);
        f.CkTexto->setChecked(c.promocional);
        f.EdtQtde->setText(QString::number(c.qtde));
        adiciona(f, c.produto);
        EXPECT_EQ(tabelas, QList<int>{c.tabela});
        // The quantity goes back to 1 after a pick, also when it was 0 and no row was added.
        EXPECT_EQ(f.EdtQtde->text(), QStringLiteral("1"));
        const QStringList valores = linhasEti("CVALOR");
        ASSERT_EQ(valores.size(), c.linhas);
        for (const QString &v : valores)
            EXPECT_EQ(v, c.cvalor);
        EXPECT_EQ(linhasEti("PRO_FABRICANTE"), QStringList(c.linhas, QStringLiteral("ACME")));
    }
    EXPECT_TRUE(erros.isEmpty());

    // A letter in the code is refused; nothing is added.
    temp->ETI.EmptyDataSet();
    f.EdtQtde->setText(QStringLiteral("2"));
    // The code of 32 is A123. Unlike a cancelled search, a refused code puts the quantity back to
    // 1.
    adiciona(f, 32);
    EXPECT_EQ(erros,
              QStringList{QStringLiteral("Código inválido !\nO código de barras só pode conter números !")});
    EXPECT_TRUE(temp->ETI.IsEmpty());
    EXPECT_EQ(f.EdtQtde->text(), QStringLiteral("1"));
    // The last one is made of full-width digits, which Unicode counts as digits. They are refused
    // like the empty text and the space, so the check has to accept just the characters 0 to 9.
    for (const char *codigo : {"", "12 3", "１２"})
        EXPECT_FALSE(TFrmAux_Etiquetas::CheckCode(QString::fromUtf8(codigo))) << codigo;
    // Ten digits pass, so a code need not have the thirteen of an EAN-13.
    EXPECT_TRUE(TFrmAux_Etiquetas::CheckCode(QStringLiteral("0123456789")));

    // Cancelling the search adds nothing and leaves the quantity.
    f.EdtQtde->setText(QStringLiteral("4"));
    // The picker returns without a product, so the typed 4 is still there for the next attempt.
    adiciona(f, 0);
    EXPECT_EQ(f.EdtQtde->text(), QStringLiteral("4"));
}

TEST_F(EtiquetasTest, ProductQueryComesBackAfterThePicker)
{
    vxdb::SqlDataSet &pro = dm->PRO;
    // The picker changes the query of the same product dataset that the caller is using. A query
    // on product 10 is set up first, so that its SQL and record can be compared after 30 has been
    // picked.
    dm->DataCase.OpenDataSetSQL(QStringLiteral("PRO"), QStringLiteral("WHERE PRO_CODIGO = 10"), 0);
    const QString sql = pro.SelectSQL();
    TFrmAux_Etiquetas f;
    adiciona(f, 30);
    EXPECT_TRUE(pro.Active());
    EXPECT_EQ(pro.SelectSQL(), sql);
    EXPECT_EQ(pro.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 10);
    // With the dataset closed there is no open query to go back to, and the pick still has to add
    // its row.
    pro.Close();
    adiciona(f, 31);
    EXPECT_EQ(temp->ETI.RecordCount(), 2);
}

TEST_F(EtiquetasTest, TemplateButtonsPutTheirTagsAtTheStartOfTheLine)
{
    TFrmAux_Etiquetas f;
    auto seleciona = [&f](int linha, const QString &palavra) {
        const QString texto = f.MemEtiqueta->toPlainText();
        int inicio = 0;
        for (int i = 0; i < linha; ++i)
            inicio = texto.indexOf(QLatin1Char('\n'), inicio) + 1;
        inicio = texto.indexOf(palavra, inicio);
        QTextCursor c = f.MemEtiqueta->textCursor();
        c.setPosition(inicio);
        // The first setPosition drops the anchor at the start of the word; KeepAnchor leaves it
        // there while the cursor moves to the end, and that makes the selection.
        c.setPosition(inicio + palavra.size(), QTextCursor::KeepAnchor);
        f.MemEtiqueta->setTextCursor(c);
    };
    auto botao = [&f](const char *legenda) {
        for (TVXButton *b : f.BotoesCampos + f.BotoesFormatacao)
            if (b->Caption() == QString::fromUtf8(legenda))
                return b;
        // A caption that is not found is reported as a failure, and some button is still returned.
        // The click that follows then has a valid object, and the test runs on to its other
        // checks.
        ADD_FAILURE() << legenda;
        return f.BotoesCampos.first();
    };
    f.MemEtiqueta->setPlainText(QStringLiteral("[C]PRECO FINAL\nTEXTO"));
    seleciona(0, QStringLiteral("FINAL"));
    botao("NEGRITO")->Click();
    // FINAL was selected in the middle of the line, yet the tag goes to the beginning and the
    // selected word stays.
    EXPECT_EQ(f.MemEtiqueta->toPlainText(), QStringLiteral("[N][C]PRECO FINAL\nTEXTO"));
    seleciona(1, QStringLiteral("TEXTO"));
    botao("INSERIR NOME PRODUTO")->Click();
    // A field button works differently from a formatting one: the selected word is replaced by the
    // field's tag.
    EXPECT_EQ(f.MemEtiqueta->toPlainText(), QStringLiteral("[N][C]PRECO FINAL\n[NOME]"));
    // Each tag goes to the start in its turn, so the later ones of the list lead.
    botao("CÓDIGO BARRAS EAN13")->Click();
    botao("ALINHAR À DIREITA")->Click();
    // [D] was added after [EAN13] and still stands behind it, so the order of the clicks does not
    // decide the order of the tags.
    EXPECT_EQ(f.MemEtiqueta->toPlainText(), QStringLiteral("[N][C]PRECO FINAL\n[EAN13][D][NOME]"));

    // The font size: cancelled inserts nothing, out of range becomes 10,
    // sizes from 15 stay where they are.
    const struct
    {
        int resultado;
        const char *digitado;
        const char *linha;
    } tamanhos[] = {{ui::mrCancel, "12", "[EAN13][D][NOME]"},
                    {ui::mrOk, "50", "[EAN13][10][D][NOME]"},
                    {ui::mrOk, "20", "[EAN13][10][D][NOME][20]"}};
    // The cases continue on the same text, so the [10] from the second is still there in the
    // third. 50 is out of range and becomes 10, which goes among the leading tags; 20 stays at the
    // end of the line, where the cursor was.
    for (const auto &t : tamanhos) {
        ui::ModalAnswers r;
        r.add(QStringLiteral("Tamanho da Fonte"), [&t](QDialog &d) {
            auto &v = static_cast<TFormValue &>(d);
            // Typed keys need an active window and a focused field. The field is emptied first, or
            // the digits would be added to the value it opens with.
            QApplication::setActiveWindow(&d);
            v.Input->setFocus();
            if (auto *e = qobject_cast<QLineEdit *>(v.Input))
                e->clear();
            QTest::keyClicks(v.Input, QLatin1String(t.digitado));
            return t.resultado == ui::mrOk ? ui::answerKey(Qt::Key_F2)(d) : ui::mrCancel;
        });
        // Moving the cursor to the end settles where a size that is not moved to the start will
        // appear.
        QTextCursor c = f.MemEtiqueta->textCursor();
        c.movePosition(QTextCursor::End);
        f.MemEtiqueta->setTextCursor(c);
        botao("TAMANHO DA FONTE")->Click();
        // Section 1 onwards is the text after the first line break, so the first line takes no
        // part in the comparison.
        EXPECT_EQ(f.MemEtiqueta->toPlainText().section(QLatin1Char('\n'), 1), QLatin1String(t.linha))
            << t.digitado;
    }
}

// The menu is built along with the form, so each arrangement of fields is made before a new form
// is constructed. Above fifteen fields they are grouped under their initials; with fifteen they
// stand directly in the menu.
TEST_F(EtiquetasTest, FieldMenuGroupsByInitialAboveFifteenFields)
{
    TFormMetric *fm = dm->DataCase.GetFormMetric(QStringLiteral("PRO"));
    ASSERT_TRUE(fm);
    const QList<const TFieldMetric *> todos = TFrmAux_Etiquetas::CamposElegiveis();
    // Both sides of the limit are tested, with 17 and with 15 fields, so at least 17 have to be
    // eligible to begin with.
    ASSERT_GE(todos.size(), 17);
    for (const TFieldMetric *m : todos) {
        EXPECT_FALSE(m->DataReadOnly);
        EXPECT_TRUE(m->DataVisible.has(dtCad));
        EXPECT_NE(m->DataControl(), fcLookup);
    }
    // Leaves the first n eligible fields on the record screen.
    auto deixa = [&](int n) {
        for (int i = 0; i < todos.size(); ++i) {
            // The list hands out the field metrics as const, but they are the same objects that
            // the form reads. Changing them here is what changes the next form's menu.
            auto *m = const_cast<TFieldMetric *>(todos[i]);
            if (i < n)
                m->DataVisible.include(dtCad);
            else
                m->DataVisible.exclude(dtCad);
        }
    };
    deixa(17);
    {
        TFrmAux_Etiquetas f;
        QStringList letras;
        QStringList esperadas;
        // The expected initials are worked out from the field captions: upper case, without
        // repeats, then sorted. The test does not depend on which fields the store happens to
        // have.
        for (int i = 0; i < 17; ++i)
            if (!esperadas.contains(todos[i]->DataDisplay.left(1).toUpper()))
                esperadas << todos[i]->DataDisplay.left(1).toUpper();
        std::sort(esperadas.begin(), esperadas.end());
        const QList<QAction *> itens = f.POPCAMPO->actions();
        for (QAction *a : itens)
            if (a->menu())
                letras << a->text();
        EXPECT_EQ(letras, esperadas);
        // The last two entries come after the groups and are a separator and the cancel command.
        EXPECT_TRUE(itens[itens.size() - 2]->isSeparator());
        EXPECT_EQ(itens.last()->text(), QStringLiteral("Cancelar"));
        // Each letter lists its fields in the reverse of the case's order.
        const QString primeira = todos[0]->DataDisplay.left(1).toUpper();
        QStringList naLetra;
        // Counting down from the last of the 17 fields gives the reverse order that the menu is
        // expected to have.
        for (int i = 16; i >= 0; --i)
            if (todos[i]->DataDisplay.left(1).toUpper() == primeira)
                naLetra << todos[i]->DataField;
        QStringList dicas;
        for (QAction *a : f.FindMenu(primeira)->actions())
            dicas << a->toolTip();
        EXPECT_EQ(dicas, naLetra);
        // A chosen field inserts its name in brackets.
        f.MemEtiqueta->clear();
        // The first entry of a letter is therefore its last field, and naLetra starts with that
        // same one.
        f.FindMenu(primeira)->actions().first()->trigger();
        EXPECT_EQ(f.MemEtiqueta->toPlainText(), QLatin1Char('[') + naLetra.first() + QLatin1Char(']'));
    }
    deixa(15);
    {
        TFrmAux_Etiquetas f;
        const QList<QAction *> itens = f.POPCAMPO->actions();
        // Fifteen fields, the separator and the cancel command make 17 entries.
        ASSERT_EQ(itens.size(), 17);
        for (int i = 0; i < 15; ++i) {
            EXPECT_FALSE(itens[i]->menu());
            EXPECT_EQ(itens[i]->toolTip(), todos[i]->DataField);
            EXPECT_EQ(itens[i]->data().toInt(), todos[i]->Index() + 1);
        }
    }
    // Accented initials take their alphabetical place, not the one of their
    // character code after "Z".
    deixa(17);
    const QString antes[] = {todos[0]->DataDisplay, todos[1]->DataDisplay, todos[2]->DataDisplay};
    // The captions belong to metrics that outlive the form, so they are put back when the test
    // ends, also when an assertion ends it early. The guard is in place before the first caption
    // is changed.
    const auto restaura = qScopeGuard([&] {
        for (int i = 0; i < 3; ++i)
            const_cast<TFieldMetric *>(todos[i])->DataDisplay = antes[i];
    });
    const QString novas[] = {QStringLiteral("Última venda"), QStringLiteral("Ótica"), QStringLiteral("Zona")};
    for (int i = 0; i < 3; ++i)
        const_cast<TFieldMetric *>(todos[i])->DataDisplay = novas[i];
    {
        TFrmAux_Etiquetas f;
        QStringList letras;
        for (QAction *a : f.POPCAMPO->actions())
            if (a->menu())
                letras << a->text();
        // Accented initials keep entries of their own and are not joined with the plain U or O.
        ASSERT_TRUE(letras.contains(QStringLiteral("Ú")) && letras.contains(QStringLiteral("Ó")));
        // By character code, Ó and Ú come after Z, so a plain comparison of codes would not leave
        // Z at the end.
        EXPECT_EQ(letras.last(), QStringLiteral("Z"));
        EXPECT_LT(letras.indexOf(QStringLiteral("Ó")), letras.indexOf(QStringLiteral("Z")));
        for (int i = 1; i < letras.size(); ++i) {
            // Form D splits an accented letter into its base and a separate accent, so the first
            // character of Ú is U. Equal neighbours are allowed, since O and Ó have the same base.
            const QString base = letras[i].normalized(QString::NormalizationForm_D).left(1);
            const QString anterior = letras[i - 1].normalized(QString::NormalizationForm_D).left(1);
            EXPECT_LE(anterior, base) << letras.join(QLatin1Char(' ')).toStdString();
        }
    }
}

TEST_F(EtiquetasTest, CustomTemplateIsSavedAndQueriesProductsOnlyWhenAsked)
{
    TFrmAux_Etiquetas f;
    adiciona(f, 30);
    adiciona(f, 33);
    // The dataset is closed before printing, so finding it open afterwards would mean that the
    // print had queried the products.
    dm->PRO.Close();
    f.MemEtiqueta->setPlainText(QStringLiteral("[E][NOME] [UNIDADE]\n[E][VALOR]\n[E][FABRICANTE]/[SETOR]"));
    auto p = imprime([&f] { f.Imprimiretiquetapersonalizada1Click(); });
    ASSERT_TRUE(p);
    // Each label gives its three lines before the next label begins. 30 shows its promotional
    // price of 9.90; 33 has no promotion and shows 10 from table 1.
    EXPECT_EQ(textosPagina(p->pages[0]),
              (QStringList{QStringLiteral("TECLADO UN"), rtl::CurrencyText(9.90), QStringLiteral("ACME/LOJA"),
                           QStringLiteral("WEBCAM UN"), rtl::CurrencyText(10), QStringLiteral("ACME/LOJA")}));
    EXPECT_FALSE(dm->PRO.Active()) << "no product query without [PRO_";
    // Printing has also stored the template, without the form being closed.
    EXPECT_EQ(value(QStringLiteral("SELECT CFG_MODELOETIQ FROM CONFIGURA")), f.MemEtiqueta->toPlainText());

    // The product's fields by their column names; the key is no field of the record screen.
    f.MemEtiqueta->setPlainText(QStringLiteral("[E][PRO_NOME]-[PRO_UNIDADE]-[PRO_CODIGO]"));
    p = imprime([&f] { f.Imprimiretiquetapersonalizada1Click(); });
    ASSERT_TRUE(p);
    // PRO_CODIGO is not among the fields offered to the template, so its tag is left in the text
    // as it was typed.
    EXPECT_EQ(textosPagina(p->pages[0]), (QStringList{QStringLiteral("TECLADO-UN-[PRO_CODIGO]"),
                                                      QStringLiteral("WEBCAM-UN-[PRO_CODIGO]")}));
    // The products stay on the last label's code.
    ASSERT_TRUE(dm->PRO.Active());
    EXPECT_EQ(dm->PRO.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger(), 33);
}

TEST_F(EtiquetasTest, FixedLayoutsPrintEveryRowAfterTheSkippedCells)
{
    TFrmAux_Etiquetas f;
    // The table is chosen before the pick because the price is fixed when the row is added. Table
    // 2 gives 9.90 for product 30.
    f.CbTabela->setCurrentIndex(2);
    adiciona(f, 30);
    f.EdtPula->setText(QStringLiteral("1"));
    const QString preco = rtl::CurrencyText(9.90);
    const struct
    {
        const char *item;
        QStringList palavras;
        bool barras;
    } casos[] = {
        {"Etiquetas com Preço à direita",
         {QStringLiteral("TECLADO"), QStringLiteral("7891000315507"), preco},
         true},
        {"Etiquetas com Preço à esquerda",
         {QStringLiteral("TECLADO"), QStringLiteral("7891000315507"), preco},
         true},
        {"Etiquetas sem Preço", {QStringLiteral("TECLADO"), QStringLiteral("7891000315507")}, true},
        {"Etiquetas sem códigos de barras", {QStringLiteral("TECLADO"), preco}, false},
        {"Etiquetas de balcão/prateleira",
         {QStringLiteral("7891000315507"), QStringLiteral("TECLADO"), QStringLiteral("UN  ") + preco},
         false},
    };
    // The PDF is read back with a separate tool that a machine may lack. Without it, the checks on
    // the prepared pages still run and those on the PDF text are left out.
    const bool temPdf = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    auto dir = testutil::tempDir();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.item);
        QAction *item = nullptr;
        for (QAction *a : f.PopImprimir->actions())
            if (a->text() == QString::fromUtf8(c.item))
                item = a;
        ASSERT_TRUE(item);
        const auto p = imprime([item] { item->trigger(); });
        ASSERT_TRUE(p);
        const Page &pg = p->pages[0];
        int barras = 0;
        // The bars of a label are drawn as a single primitive of this kind, so with one label the
        // count is 1 with a bar code and 0 without.
        for (const Primitive &it : pg.items)
            barras += it.kind == Primitive::FillRects;
        EXPECT_EQ(barras, c.barras ? 1 : 0);
        // The skipped first cell leaves the label in the second column.
        for (const Primitive &it : pg.items)
            if (it.kind == Primitive::Text) {
                // The model has two columns, so skipping one cell moves the label to the right
                // half of the page. The clip box is compared because it marks the cell, wherever
                // the text is aligned within it.
                EXPECT_GT(it.clip.left(), pg.size.width() / 2 - 10) << it.text.toStdString();
            }
        // One side is made a std::string so that the characters are compared; two plain pointers
        // would be compared by address.
        if (c.item == std::string("Etiquetas de balcão/prateleira")) {
            for (const Primitive &it : pg.items)
                if (it.kind == Primitive::Text && it.text.startsWith(QLatin1String("UN  "))) {
                    EXPECT_EQ(it.font.pointSizeF(), 40);
                    EXPECT_TRUE(it.font.bold());
                    // The price is centred in its cell: the middle of the text's box falls on the
                    // middle of the clip box.
                    EXPECT_NEAR(it.rect.center().x(), it.clip.center().x(), 0.01);
                }
            EXPECT_TRUE(textosPagina(pg).contains(QStringLiteral("UN  ") + preco));
            QLabel folha;
            // The label is on the first row of the sheet, so the top strip of the page image is
            // enough for the picture.
            folha.setPixmap(QPixmap::fromImage(pageImage(pg).copy(0, 0, int(pg.size.width()), 300)));
            folha.adjustSize();
            apptest::saveScreen(&folha, QStringLiteral("etiquetas_balcao"));
        }
        if (!temPdf)
            continue;
        const QString pdf = dir->filePath(QStringLiteral("fixa.pdf"));
        savePdf(*p, pdf);
        QProcess t;
        t.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_TRUE(t.waitForFinished(30000));
        // Runs of blanks become one space here and in the expected words, so neither the tool's
        // column spacing nor the two spaces after UN can spoil the match.
        const QString texto = QString::fromUtf8(t.readAllStandardOutput()).simplified();
        for (const QString &palavra : c.palavras)
            EXPECT_TRUE(texto.contains(palavra.simplified()))
                << palavra.toStdString() << " in " << texto.toStdString();
    }
    // "Cancelar" prints nothing.
    janelas.clear();
    // The titles of the earlier prints were cleared just before, so an empty list shows that this
    // command opened no window at all.
    imprime([&f] { f.PopImprimir->actions().last()->trigger(); });
    EXPECT_TRUE(janelas.isEmpty());
}

TEST_F(EtiquetasTest, ScreenFromTheProductListAndItsQuickCustomPrint)
{
    {
        TFrmAux_Etiquetas f;
        f.EdtQtde->setText(QStringLiteral("2"));
        adiciona(f, 30);
        f.MemEtiqueta->setPlainText(QStringLiteral("[C][NOME]\n[CODBARRAS]"));
        f.resize(1000, 640);
        f.show();
        apptest::saveScreen(&f, QStringLiteral("etiquetas_produtos"));
        f.PgEtiquetas->setCurrentIndex(1);
        apptest::saveScreen(&f, QStringLiteral("etiquetas_personalizada"));
        f.BtnExcluirClick();
        // Two labels were picked and one was deleted. The one that is left stays in the temporary
        // module after the form closes, and the quick print below uses it.
        EXPECT_EQ(temp->ETI.RecordCount(), 1);
        f.done(ui::mrCancel); // closing keeps the template
    }
    EXPECT_EQ(value(QStringLiteral("SELECT CFG_MODELOETIQ FROM CONFIGURA")),
              QStringLiteral("[C][NOME]\n[CODBARRAS]"));

    // The product list's quick print: the stored template, no screen, no model dialog.
    QVariantMap v{{QStringLiteral("PularModelo"), true}, {QStringLiteral("Personalizada"), true}};
    std::optional<PreparedReport> p;
    {
        ui::ModalAnswers r;
        r.add(QStringLiteral("TFrmPreviewFR"), [&](QDialog &d) {
            p = static_cast<TFrmPreviewFR &>(d).Prepared();
            return ui::mrCancel;
        });
        // No form of this test is open now, so the print has to take the template from the
        // database and the label from the temporary module.
        EXPECT_TRUE(entrypoints::RunCall(QStringLiteral("TFrmAux_Etiquetas"), v));
        QStringList titulos;
        for (const ui::OpenedWindow &w : r.opened())
            titulos << w.className;
        // The list of opened windows must hold the preview alone: neither the labels screen nor
        // the model dialog may appear.
        EXPECT_EQ(titulos, QStringList{QStringLiteral("TFrmPreviewFR")});
    }
    ASSERT_TRUE(p);
    // One label remains, so its name and bar code come once.
    EXPECT_EQ(textosPagina(p->pages[0]),
              (QStringList{QStringLiteral("TECLADO"), QStringLiteral("7891000315507")}));
}
