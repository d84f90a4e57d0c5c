// The titled tool window's row of buttons made from one table: where each
// button stands, the order of the tab key, and the function keys that click
// them, as a user presses them in the shown window.
#include "vx_controls.h"
#include "vx_form_titulada.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class JanelaBotoes : public TVXFormTitulada
{
  public:
    JanelaBotoes()
    {
        QVBoxLayout *coluna = Moldura(QStringLiteral("JanelaBotoes"), QStringLiteral("Botões"), 640, 240);
        Edit = new QLineEdit(this);
        coluna->addWidget(Edit);
        LinhaBotoes(coluna, {10, 4, 10, 0},
                    {{.nome = QStringLiteral("BtnOK"),
                      .texto = QStringLiteral("OK F2"),
                      .tecla = Qt::Key_F2,
                      .acao = [this] { cliques << QStringLiteral("OK"); },
                      .soHabilitado = true},
                     {.nome = QStringLiteral("BtnFechar"),
                      .texto = QStringLiteral("FECHAR ESC"),
                      .tecla = Qt::Key_Escape,
                      .acao = [this] { cliques << QStringLiteral("Fechar"); }},
                     {.nome = QStringLiteral("BtnNovo"),
                      .texto = QStringLiteral("NOVO F3"),
                      .tecla = Qt::Key_F3,
                      .acao = [this] { cliques << QStringLiteral("Novo"); },
                      .dica = QStringLiteral("incluir um novo"),
                      .esquerda = true},
                     {.nome = QStringLiteral("BtnLimpar"),
                      .texto = QStringLiteral("LIMPAR"),
                      .acao = [this] { cliques << QStringLiteral("Limpar"); },
                      .esquerda = true}},
                    110);
        OnKeyDown = [this](int &key, Qt::KeyboardModifiers) { passadas << key; };
    }

    QLineEdit *Edit = nullptr;
    QStringList cliques;
    QList<int> passadas; // the keys the buttons left to the window
};

class FormTituladaTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        j.show();
        QApplication::setActiveWindow(&j);
        j.Edit->setFocus();
    }
    void tecla(int key) { QTest::keyClick(j.Edit, Qt::Key(key)); }

    JanelaBotoes j;
};

} // namespace

TEST_F(FormTituladaTest, RowStandsAsTheTableSaysAndTabsInItsOrder)
{
    const QStringList nomes{QStringLiteral("BtnOK"), QStringLiteral("BtnFechar"), QStringLiteral("BtnNovo"),
                            QStringLiteral("BtnLimpar")};
    for (int i = 0; i < nomes.size(); ++i) {
        ASSERT_NE(j.Botao(i), nullptr) << i;
        EXPECT_EQ(j.Botao(i)->objectName(), nomes[i]);
        EXPECT_EQ(j.Botao(i)->size(), QSize(110, 33)) << i;
    }
    EXPECT_EQ(j.Botao(nomes.size()), nullptr);
    EXPECT_EQ(j.Botao(0)->Caption(), QStringLiteral("OK F2"));
    EXPECT_EQ(j.Botao(2)->toolTip(), QStringLiteral("incluir um novo"));

    // The left ones first, then the stretch, then the right ones; each side
    // in the table's order, inside the margins.
    const auto x = [&](int i) { return j.Botao(i)->geometry().x(); };
    EXPECT_EQ(x(2), 10);
    EXPECT_LT(x(2), x(3));
    EXPECT_GT(x(0) - x(3), 110 + 40);
    EXPECT_LT(x(0), x(1));
    EXPECT_EQ(x(1) + 110, j.width() - 10);

    QWidget *w = j.Edit;
    for (const QString &n : nomes) {
        w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus))
            w = w->nextInFocusChain();
        EXPECT_EQ(w->objectName(), n);
    }
}

TEST_F(FormTituladaTest, KeysClickTheirButtonsAndPassTheRestOn)
{
    tecla(Qt::Key_F2);
    tecla(Qt::Key_F3);
    tecla(Qt::Key_F4);
    EXPECT_EQ(j.cliques, (QStringList{QStringLiteral("OK"), QStringLiteral("Novo")}));
    EXPECT_EQ(j.passadas, (QList<int>{Qt::Key_F4}));

    // A disabled button's key: only the buttons marked so leave it to the window.
    j.cliques.clear();
    j.passadas.clear();
    j.Botao(0)->setEnabled(false);
    j.Botao(1)->setEnabled(false);
    tecla(Qt::Key_F2);
    tecla(Qt::Key_Escape);
    EXPECT_EQ(j.cliques, (QStringList{QStringLiteral("Fechar")}));
    EXPECT_EQ(j.passadas, (QList<int>{Qt::Key_F2}));

    // A hidden button takes no key.
    j.cliques.clear();
    j.passadas.clear();
    j.Botao(2)->hide();
    tecla(Qt::Key_F3);
    EXPECT_TRUE(j.cliques.isEmpty());
    EXPECT_EQ(j.passadas, (QList<int>{Qt::Key_F3}));
}
