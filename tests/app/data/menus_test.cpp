// The action menus of the case grids and the registry of entry points, offscreen.
#include "appfixture.h"
#include "testutil.h"

#include "entrypoints.h"
#include "platform/ui/exceptionhook.h"
#include "platform/ui/modal.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

QStringList captions(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

QStringList titles(const ui::ModalAnswers &answers)
{
    QStringList out;
    for (const ui::OpenedWindow &w : answers.opened())
        out << w.title;
    return out;
}

QAction *actionNamed(QMenu *menu, const QString &handler)
{
    return menu->findChild<QAction *>(handler);
}

// The command registered under a name (by the data module, or by a module an
// earlier test in the same process installed) set aside for the scope: the
// name runs what the test registers, or nothing, and the command comes back
// at the scope's end.
class CommandSetAside
{
  public:
    explicit CommandSetAside(const QString &name) : m_name(name), m_before(entrypoints::CommandOf(name))
    {
        entrypoints::RegisterCommand(m_name, {});
    }
    ~CommandSetAside() { entrypoints::RegisterCommand(m_name, m_before); }
    CommandSetAside(const CommandSetAside &) = delete;
    CommandSetAside &operator=(const CommandSetAside &) = delete;

  private:
    QString m_name;
    entrypoints::Command m_before;
};

// Menus are built without a database: the module stands alone.
class Menus : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
    TDM dm;
};

} // namespace

TEST_F(Menus, EachCaseWithAnActionButtonFindsItsMenu)
{
    struct Case
    {
        const char *formId, *menu;
    };
    for (const Case &c :
         {Case{"CAI", "PopCaixa"}, Case{"CAIREC", "PopRecPag"}, Case{"CAIPAG", "PopRecPag"},
          Case{"caipag", "PopRecPag"}, Case{"VEN", "PopVen"}, Case{"DEVOL", "PopLoc"}, Case{"LOC", "PopLoca"},
          Case{"COP", "PopCOM"}, Case{"ENTPEN", "PopENT"}, Case{"INTEGRI", "PopAID"}, Case{"IBPT", "PopIBPT"},
          Case{"CON", "PopCon"}, Case{"COM", ""}, Case{"XYZ", ""}, Case{"", ""}})
        EXPECT_EQ(TDM::MenuOfCase(QLatin1String(c.formId)), QLatin1String(c.menu)) << c.formId;

    // 35 menus, each built from its description and ending with "Cancelar".
    const QStringList cases =
        QStringLiteral("CAI CAIREC CAIPAG CON VEN PRO NOTPEN FUN DOE COMENT OSE PROVENCLI MARKUP EQU ROM "
                       "DEVOL PRL REL NTF ENTPEN CRT LOC COP NFS SAT SAR NMD INTEGRI NIN NTL NTC PREVEST "
                       "MDF XML NTIN IBPT")
            .split(QLatin1Char(' '));
    QSet<QString> menus;
    for (const QString &id : cases) {
        const QString name = TDM::MenuOfCase(id);
        ASSERT_FALSE(name.isEmpty()) << id.toStdString();
        menus << name;
        QMenu *menu = dm.PopupMenu(name);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), name);
        EXPECT_EQ(captions(menu).last(), QStringLiteral("Cancelar")) << name.toStdString();
    }
    EXPECT_EQ(cases.size(), 36);
    EXPECT_EQ(menus.size(), 35);
}

TEST_F(Menus, ItemsSeparatorsAndSubmenusFollowTheDescription)
{
    EXPECT_EQ(captions(dm.PopupMenu(QStringLiteral("PopRecPag"))),
              (QStringList{QStringLiteral("Pagamento Parcial ..."), QStringLiteral("Gerar Mensalidades..."),
                           QStringLiteral("-"), QStringLiteral("Pagar todas as contas pendentes acima"),
                           QStringLiteral("Estornar pagamento de todas as contas acima"), QStringLiteral("-"),
                           QStringLiteral("Cancelar")}));
    QMenu *ntf = dm.PopupMenu(QStringLiteral("PopNTF"));
    QAction *nfe = ntf->actions().first();
    EXPECT_EQ(nfe->text(), QStringLiteral("Nota Fiscal Eletrônica"));
    ASSERT_NE(nfe->menu(), nullptr);
    const QStringList sub = captions(nfe->menu());
    EXPECT_EQ(sub.size(), 22);
    EXPECT_EQ(sub.first(), QStringLiteral("Consultar status do serviço (NF-e em Produção)"));
    EXPECT_EQ(sub.last(), QStringLiteral("Administrar CSC"));
    EXPECT_EQ(ntf->actions().at(1)->isSeparator(), true);
    // The service invoice's file commands, as the store sees the menu.
    QMenu *nfs = dm.PopupMenu(QStringLiteral("PopNFS"));
    EXPECT_TRUE(captions(nfs).contains(QStringLiteral("Ver xml do RPS no Windows Explorer")));
    EXPECT_TRUE(captions(nfs).contains(QStringLiteral("Ver xml da nota no Windows Explorer")));
    nfs->popup(QPoint(10, 10));
    apptest::saveScreen(nfs, QStringLiteral("menu_nfs"));
    nfs->hide();
    // Quotes inside captions survive.
    EXPECT_TRUE(captions(dm.PopupMenu(QStringLiteral("PopPro")))
                    .contains(QStringLiteral("Visualizar produtos sem vendas a \"N\" dias")));
    QMenu *sat = dm.PopupMenu(QStringLiteral("PopSAT"));
    QStringList submenus;
    for (QAction *a : sat->actions())
        if (a->menu())
            submenus << a->text() + QLatin1Char(':') + QString::number(a->menu()->actions().size());
    EXPECT_EQ(submenus, (QStringList{QStringLiteral("Configurações SAT:11"),
                                     QStringLiteral("Consultas SAT:3"), QStringLiteral("XML:7")}));
    // Each command item carries the name of the entry point it runs.
    EXPECT_NE(actionNamed(ntf, QStringLiteral("CartadeCorreo1Click")), nullptr);
    EXPECT_EQ(dm.PopupMenu(QStringLiteral("PopNada")), nullptr);
}

TEST_F(Menus, TheActionButtonOpensTheCaseMenuAtItsCorner)
{
    QWidget window;
    window.resize(400, 300);
    auto *button = new QPushButton(QStringLiteral("AÇÃO"), &window);
    button->setGeometry(40, 200, 90, 28);
    window.show();
    QApplication::processEvents();

    // The framework raises the action event; the module shows the menu.
    dm.DataCase.SendOperation(button, true, opAction, QStringLiteral("CAIREC"));
    QMenu *menu = dm.PopupMenu(QStringLiteral("PopRecPag"));
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(menu->property("PopupComponent").value<QObject *>(), button);
    QApplication::processEvents();
    const QString png = apptest::saveScreen(menu, QStringLiteral("menu_PopRecPag"));
    EXPECT_FALSE(QImage(png).isNull());
    menu->close();

    dm.DataCaseAfterAction(button, QStringLiteral("CAIPAG"));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), menu);
    menu->close();

    dm.DataCaseAfterAction(button, QStringLiteral("COM")); // no menu: nothing shows
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(Menus, AnUnbuiltCommandOpensThePlaceholderTitledWithItsCaption)
{
    QMenu *menu = dm.PopupMenu(QStringLiteral("PopRecPag"));
    QAction *item = actionNamed(menu, QStringLiteral("PagamentoParcial2Click"));
    ASSERT_NE(item, nullptr);
    const CommandSetAside unbuilt(QStringLiteral("PagamentoParcial2Click"));

    ui::ModalAnswers answers;
    QString message;
    answers.add(QStringLiteral("Pagamento Parcial ..."), [&](QDialog &d) {
        if (auto *label = d.findChild<QLabel *>(QStringLiteral("LblMensagem")))
            message = label->text();
        apptest::saveScreen(&d, QStringLiteral("placeholder"));
        return 1;
    });
    item->trigger();
    EXPECT_EQ(titles(answers), QStringList{QStringLiteral("Pagamento Parcial ...")});
    EXPECT_EQ(message, QStringLiteral("Esta função ainda não está disponível nesta versão."));
    EXPECT_FALSE(QImage(testutil::buildPath(QStringLiteral("screens/placeholder.png"))).isNull());
}

TEST_F(Menus, RegisteredEntryPointsRunInsteadOfThePlaceholder)
{
    QObject *sender = nullptr;
    const CommandSetAside partial(QStringLiteral("PagamentoParcial2Click")), opening(QStringLiteral("PopVenChange"));
    entrypoints::RegisterCommand(QStringLiteral("PagamentoParcial2Click"), [&](QObject *s) { sender = s; });
    QMenu *menu = dm.PopupMenu(QStringLiteral("PopRecPag"));
    QAction *item = actionNamed(menu, QStringLiteral("PagamentoParcial2Click"));
    ui::ModalAnswers answers;
    item->trigger();
    EXPECT_EQ(sender, item); // the handler gets the menu item
    EXPECT_TRUE(titles(answers).isEmpty());

    // The menu's opening routine runs when its area has registered it, and
    // "Cancelar" only closes the menu.
    int opened = 0;
    entrypoints::RegisterCommand(QStringLiteral("PopVenChange"), [&](QObject *) { ++opened; });
    QMenu *ven = dm.PopupMenu(QStringLiteral("PopVen"));
    ven->popup(QPoint(10, 10));
    EXPECT_EQ(opened, 1);
    ven->actions().last()->trigger();
    EXPECT_TRUE(titles(answers).isEmpty());
    ven->close();

    // Windows: the placeholder until registered (names of the test's own,
    // which no module registers).
    entrypoints::OpenWindow(QStringLiteral("FrmTesteMenus"), QStringLiteral("Caixa"));
    EXPECT_EQ(titles(answers), QStringList{QStringLiteral("Caixa")});
    int shown = 0;
    entrypoints::RegisterWindow(QStringLiteral("FrmTesteMenus"), [&] { ++shown; });
    entrypoints::OpenWindow(QStringLiteral("FrmTesteMenus"), QStringLiteral("Caixa"));
    EXPECT_EQ(shown, 1);
    entrypoints::Unregister(QStringLiteral("FrmTesteMenus"));

    // Print routines: the placeholder too, never silence.
    entrypoints::RunPrint(QStringLiteral("ImprimeTesteMenus"), {7}, QStringLiteral("Imprimir Ordem de Serviço"));
    entrypoints::RunPrint(QStringLiteral("ImprimeTesteMenus"), {7});
    EXPECT_EQ(titles(answers), (QStringList{QStringLiteral("Caixa"), QStringLiteral("Imprimir Ordem de Serviço"),
                                            QStringLiteral("Impressão")}));
    QVariantList got;
    entrypoints::RegisterPrint(QStringLiteral("ImprimeTesteMenus"), [&](const QVariantList &a) { got = a; });
    entrypoints::RunPrint(QStringLiteral("ImprimeTesteMenus"), {7});
    EXPECT_EQ(got, QVariantList{7});
    entrypoints::Unregister(QStringLiteral("ImprimeTesteMenus"));
}

TEST_F(Menus, AnErrorInAMenuCommandStopsAtTheCommand)
{
    // Every handler of every menu goes through the guard: the error reaches
    // the program's error handler and nothing unwinds through the menu.
    QStringList errors;
    ui::unhandledErrorHandler() = [&](QObject *, const std::exception &e, const QString &, const QString &) {
        errors << ui::errorMessage(e);
    };
    // Each handler in turn answers with an error, whatever was registered
    // under its name before (the data module's own commands, or a module's
    // that an earlier test installed), which comes back after it.
    int run = 0;
    for (const char *menuName : {"PopCaixa", "PopVen", "PopLoca", "PopRecPag"}) {
        QMenu *menu = dm.PopupMenu(QString::fromLatin1(menuName));
        ASSERT_NE(menu, nullptr) << menuName;
        const QList<QAction *> items = menu->findChildren<QAction *>();
        for (QAction *a : items) {
            if (a->objectName().isEmpty() || a->menu())
                continue;
            const CommandSetAside original(a->objectName());
            entrypoints::RegisterCommand(a->objectName(), [](QObject *) {
                throw rtl::Exception(QStringLiteral("falhou"));
            });
            EXPECT_NO_THROW(a->trigger()) << a->objectName().toStdString();
            ++run;
        }
    }
    ui::unhandledErrorHandler() = {};
    EXPECT_GT(run, 20);
    EXPECT_EQ(errors.size(), run);
    EXPECT_EQ(errors.value(0), QStringLiteral("falhou"));
}

TEST_F(Menus, CallsTakeInputsAndGiveResultsBack)
{
    ui::ModalAnswers answers;
    // Unregistered: the placeholder, cancelled, the values untouched.
    QVariantMap values{{QStringLiteral("Tabela"), 2}};
    EXPECT_FALSE(entrypoints::RunCall(QStringLiteral("TFrmTeste"), values));
    EXPECT_EQ(entrypoints::OpenWindowWith(QStringLiteral("TFrmTeste"), QStringLiteral("Teste"), values), 2);
    EXPECT_EQ(titles(answers), QStringList{QStringLiteral("Teste")});
    EXPECT_EQ(values, (QVariantMap{{QStringLiteral("Tabela"), 2}}));

    entrypoints::RegisterCall(QStringLiteral("TFrmTeste"), [](QVariantMap &v) {
        v[QStringLiteral("Preco")] = v.value(QStringLiteral("Tabela")).toInt() * 10;
        v[QStringLiteral("ModalResult")] = 1;
    });
    EXPECT_TRUE(entrypoints::HasCall(QStringLiteral("TFrmTeste")));
    EXPECT_EQ(entrypoints::OpenWindowWith(QStringLiteral("TFrmTeste"), QStringLiteral("Teste"), values), 1);
    EXPECT_EQ(values.value(QStringLiteral("Preco")).toInt(), 20);
    // Opened by name alone, the call gets no inputs.
    int calls = 0;
    entrypoints::RegisterCall(QStringLiteral("TFrmTeste"), [&](QVariantMap &v) {
        EXPECT_TRUE(v.isEmpty());
        ++calls;
    });
    entrypoints::OpenWindow(QStringLiteral("TFrmTeste"), QStringLiteral("Teste"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(titles(answers).size(), 1);
    entrypoints::Unregister(QStringLiteral("TFrmTeste"));
    EXPECT_FALSE(entrypoints::HasCall(QStringLiteral("TFrmTeste")));
}
