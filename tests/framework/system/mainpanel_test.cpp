// The main window's panel: categories of the actions and the user's
// favourites from table ACTIONS, on a database with the program's own table.
#include "platform/db/vxdb.h"
#include "platform/ui/screencursors.h"
#include "testutil.h"
#include "vx_controls.h"
#include "vx_mainpanel.h"
#include "vx_theme.h"

#include <QAction>
#include <QLayout>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A database holding table ACTIONS as the schema script defines it, made once
// for the whole program.
struct ActionsDb
{
    // Declared before the database so that it is destroyed after it: members go in reverse order,
    // and the folder must not be removed while the database file inside it is still in use.
    std::unique_ptr<QTemporaryDir> dir = testutil::tempDir();
    vxdb::Database db;
    vxdb::Transaction tr;

    // Creates an empty database and gives it the one table the panel reads, cut out of the real
    // schema script, so a change to the table there reaches these tests without a second
    // definition to maintain.
    ActionsDb()
    {
        db.setDatabaseName(dir->filePath(QStringLiteral("ACTIONS.FDB")));
        // The parameters have to be in place before CreateDatabase, which connects with them.
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        db.CreateDatabase();
        tr.setDefaultDatabase(&db);
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version") << QStringLiteral("wait");
        db.setDefaultTransaction(&tr);
        const QString script =
            QString::fromUtf8(testutil::readFile(testutil::sourcePath(QStringLiteral("db/DBEMPRESA.sql"))));
        // The match is lazy and ends at the first line that starts with the closing parenthesis
        // and semicolon. Parentheses inside a column's type therefore do not end it, and it does
        // not run on into the next table. Without the dot option it could not cross a line break
        // at all.
        const QRegularExpression table(QStringLiteral("CREATE TABLE ACTIONS \\(.*?\\n\\);"),
                                       QRegularExpression::DotMatchesEverythingOption);
        // A failed match gives an empty string here, which the next test turns into a clear error
        // instead of an empty statement sent to the server.
        const QString ddl = table.match(script).captured(0);
        if (ddl.isEmpty())
            throw std::runtime_error("table ACTIONS not found in the schema script");
        // The final semicolon is the script's separator and not part of the statement, so it is
        // cut off.
        run(ddl.chopped(1));
    }

    // Runs one statement and commits it at once, so each change stands by itself and no test
    // leaves work pending in the shared transaction.
    void run(const QString &sql)
    {
        vxdb::Query q(&db);
        q.setSQL(sql);
        q.ExecSQL();
        tr.Commit();
    }

    static ActionsDb &instance()
    {
        // Built on the first call and kept until the program ends. If the constructor throws,
        // nothing is kept and the next call tries again.
        static ActionsDb d;
        return d;
    }
};

struct Acao
{
    // Borrowed UTF-8 text. addAction copies it into strings, so the pointers need to live only as
    // long as that call.
    const char *name, *category, *caption, *hint;
};

// The main window's actions, in the order of its action manager.
constexpr Acao kAcoes[] = {
    {"act_cad_clientes", "1 - Cadastros", "Clientes/Fornecedores", "Cadastro de clientes e fornecedores"},
    {"act_cad_funcionarios", "1 - Cadastros", "Funcionários", "Cadastro de funcionários"},
    {"act_pro_controle", "2 - Produtos", "Controle de Produtos", "Produtos, preços e estoque"},
    {"act_pro_estoque", "2 - produtos", "Acerto de Estoque", "Entradas e saídas avulsas"},
    {"act_mov_vendas", "3 - Movimento", "Vendas", "Pedidos e vendas"},
    {"act_mov_compras", "3 - Movimento", "Compras", "Pedidos de compra"},
    {"act_fin_caixa", "4 - Financeiro", "Caixa", "Livro caixa"},
    {"act_fin_receber", "4 - Financeiro", "Contas a Receber", "Títulos a receber"},
    {"act_fer_sql", "Ferramentas", "Console SQL", "Comandos SQL"},
    {"act_fer_backup", "Ferramentas", "Cópia de Segurança", "Cópia do banco de dados"},
    {"act_fer_usuarios", "Ferramentas", "Usuários", "Usuários e permissões"},
};

// Each test gets a new fixture with its own manager, panel and data set. The database and the
// panel's screen height are shared by the whole program, so SetUp and TearDown put those two in
// order.
class MainPanel : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ActionsDb &d = ActionsDb::instance();
        // The database outlives the tests, so rows of an earlier test would otherwise show up as
        // favourites in this one.
        d.run(QStringLiteral("DELETE FROM ACTIONS"));
        for (const Acao &a : kAcoes)
            addAction(a);
        ds.setDatabase(&d.db);
        panel.setActions(&manager);
        panel.setDataSet(&ds);
        panel.setTema(&tema);
        // Inside a window of its own, as in the main window.
        host.resize(800, 600);
        // The height matters: the expected button heights below are worked out from 600 pixels.
        panel.setGeometry(0, 0, 800, 600);
        host.show();
        // Gives the inner panels their real sizes now, without waiting for the event loop, because
        // the buttons are sized from the item panel's height.
        panel.layout()->activate();
        // A fixed height makes the number of favourites independent of the display the tests run
        // on; 768 lets the query fetch 10.
        vxmainpanel::setScreenHeight(768);
    }

    void TearDown() override
    {
        // The height is held outside the panel, so the 768, or the last value a test set, must not
        // stay behind for other tests.
        vxmainpanel::setScreenHeight(0);
        ds.Close();
    }

    // The manager is parent and owner of the action, so the returned pointer is valid until the
    // fixture goes. Tests may add further actions after SetUp, and the panel finds them the next
    // time it builds a category.
    QAction *addAction(const Acao &a)
    {
        auto *action = new QAction(QString::fromUtf8(a.caption), &manager);
        // The object name ties an action to its rows: it is compared with ACT_NOME, while the
        // caption is just for display.
        action->setObjectName(QString::fromUtf8(a.name));
        action->setStatusTip(QString::fromUtf8(a.hint));
        vxmainpanel::setCategory(action, QString::fromUtf8(a.category));
        // Records the run by object name, so a test can tell which action a key really triggered
        // and in what order.
        QObject::connect(action, &QAction::triggered, [this, action] { ran << action->objectName(); });
        manager.addAction(action);
        return action;
    }

    // Rows of ACTIONS: (name, count, user).
    void uses(const std::vector<std::tuple<const char *, int, int>> &rows)
    {
        // Numbering starts at 1 in every call, so a second call needs the table emptied first or
        // it would repeat the codes.
        int key = 0;
        for (const auto &[name, count, user] : rows)
            ActionsDb::instance().run(QStringLiteral("INSERT INTO ACTIONS (ACT_CODIGO, ACT_NOME, ACT_CONTA, USU_CODIGO) "
                                                     "VALUES (%1, '%2', %3, %4)")
                                          .arg(++key)
                                          .arg(QString::fromUtf8(name))
                                          .arg(count)
                                          .arg(user));
    }

    // The buttons of a panel from the top: caption, or "name|caption|caption2|height" with full.
    QStringList buttons(QFrame *p, bool full = false)
    {
        // Buttons just made have no final position until their layout runs, and the sort below
        // depends on it.
        layoutNow();
        // Direct children are enough, since the panels hold their buttons themselves.
        QList<TVXDetailButton *> list = p->findChildren<TVXDetailButton *>(Qt::FindDirectChildrenOnly);
        // findChildren gives the order of creation; sorting by position checks what the user sees
        // from top to bottom.
        std::sort(list.begin(), list.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
        QStringList out;
        for (TVXDetailButton *b : list)
            out << (full ? QStringList{b->objectName(), b->Caption(), b->Caption2(), QString::number(b->height())}.join(
                               QLatin1Char('|'))
                         : b->Caption());
        return out;
    }

    // The outer layout goes first because it sets the sizes of the two inner panels, which their
    // own layouts then divide among the buttons.
    void layoutNow()
    {
        panel.layout()->activate();
        panel.ItemPanel()->layout()->activate();
        panel.CategoryPanel()->layout()->activate();
    }

    // The order of these members counts. The panel is a child of host but also a member, so it
    // must be declared after host: it is then destroyed first and leaves its parent, and host does
    // not try to delete it. The manager, theme and data set it was given also outlive it.
    QWidget manager;
    TVXTheme tema;
    vxdb::SqlDataSet ds;
    QWidget host;
    TVXMainPanel panel{&host};
    QStringList ran;
};

TEST_F(MainPanel, FavouritesAreTheUsersMostUsedActionsFirst)
{
    // Given out of order on purpose. By count, user 1 should see 42, 17, 3 and -1, so even a
    // negative count is listed; the 90 belongs to user 2 and must not appear.
    uses({{"act_mov_compras", 3, 1},
          {"act_mov_vendas", 42, 1},
          {"act_fin_caixa", 17, 1},
          {"act_cad_clientes", 90, 2},
          {"act_pro_controle", -1, 1}});
    panel.SetUsuario(1);
    panel.MontarCategorias();
    EXPECT_EQ(panel.MontarItens(QString()), 4);
    layoutNow();
    EXPECT_EQ(buttons(panel.ItemPanel(), true),
              (QStringList{"BtnA|A - Vendas|Pedidos e vendas|57", "BtnB|B - Caixa|Livro caixa|57",
                           "BtnC|C - Compras|Pedidos de compra|57",
                           "BtnD|D - Controle de Produtos|Produtos, preços e estoque|57"}));
    // The row limit and the user number are written into the statement, so this text also proves
    // that the 768-pixel screen asks for 10 rows.
    EXPECT_EQ(ds.SelectSQL(),
              QStringLiteral("SELECT FIRST 10 * FROM ACTIONS WHERE USU_CODIGO = 1 ORDER BY ACT_CONTA DESC"));
    // A picture to look at; no check depends on it.
    panel.grab().save(QStringLiteral("/tmp/mainpanel.png"));

    // A change of user takes effect when the items are built again; the categories need no
    // rebuilding.
    panel.SetUsuario(2);
    EXPECT_EQ(panel.MontarItens(QString()), 1);
    EXPECT_EQ(buttons(panel.ItemPanel()), QStringList{"A - Clientes/Fornecedores"});
}

TEST_F(MainPanel, FavouritesEdgeCases)
{
    struct Case
    {
        const char *name;
        std::vector<std::tuple<const char *, int, int>> rows;
        int screen;
        // Expected both as the result of MontarItens and as the number of buttons on the panel.
        int made;
        // Left empty with a made above zero, it means that just the last button's letter is
        // checked.
        QStringList captions;
    };
    // The letter comes from the row's place in the result, not from the buttons made. In the
    // second case act_nao_existe uses up B, so Caixa stays C and Compras D, while the count
    // returned is 3.
    const Case cases[] = {
        {"no rows", {{"act_mov_vendas", 5, 9}}, 768, 0, {}},
        {"a removed action keeps its letter",
         {{"act_mov_vendas", 9, 1}, {"act_nao_existe", 8, 1}, {"act_fin_caixa", 7, 1}, {"act_mov_compras", 6, 1}},
         768,
         3,
         {"A - Vendas", "C - Caixa", "D - Compras"}},
        {"names are compared exactly", {{"ACT_MOV_VENDAS", 9, 1}, {"act_fin_caixa", 7, 1}}, 768, 1, {"B - Caixa"}},
        {"a 740-pixel screen lists 9", {}, 740, 9, {}},
        {"a 768-pixel screen lists 10", {}, 768, 10, {}},
        {"a 600-pixel screen lists 8", {}, 600, 8, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ActionsDb::instance().run(QStringLiteral("DELETE FROM ACTIONS"));
        std::vector<std::tuple<const char *, int, int>> rows = c.rows;
        // All 11 actions get counts from 100 down to 90, more than any of the screens lists, so
        // the row limit alone decides how many buttons appear.
        if (rows.empty() && c.made > 0) // every action, the first most used
            for (size_t i = 0; i < std::size(kAcoes); ++i)
                rows.emplace_back(kAcoes[i].name, 100 - int(i), 1);
        uses(rows);
        vxmainpanel::setScreenHeight(c.screen);
        panel.SetUsuario(1);
        EXPECT_EQ(panel.MontarItens(QString()), c.made);
        const QStringList shown = buttons(panel.ItemPanel());
        EXPECT_EQ(shown.size(), c.made);
        if (!c.captions.isEmpty() || c.made == 0)
            EXPECT_EQ(shown, c.captions);
        else
            EXPECT_EQ(shown.value(c.made - 1).left(1), QString(QChar(u'A' + c.made - 1)));
    }
}

TEST_F(MainPanel, CategoriesAreSortedAndTheirDigitsAreTheirKeys)
{
    panel.MontarCategorias();
    layoutNow();
    // The actions use both "2 - Produtos" and "2 - produtos", yet there is one button: spellings
    // that differ only in case are merged, and the first one is shown. Ferramentas has no digit,
    // so it sorts last and its caption gets none, though its object name still follows its
    // position.
    EXPECT_EQ(buttons(panel.CategoryPanel(), true),
              (QStringList{"Btn0|0 - FAVORITOS||40", "Btn1|1 - Cadastros||40", "Btn2|2 - Produtos||40",
                           "Btn3|3 - Movimento||40", "Btn4|4 - Financeiro||40", "Btn5|Ferramentas||40"}));
    EXPECT_EQ(ui::Tag(panel.CategoryPanel()->findChild<TVXDetailButton *>(QStringLiteral("Btn0"))), 999);
    EXPECT_EQ(panel.CategoryPanel()->width(), 222);

    // Rebuilding replaces the buttons.
    panel.MontarCategorias();
    // Six again and not twelve, even before the event loop has had a turn, so the old buttons
    // leave the panel at once.
    EXPECT_EQ(buttons(panel.CategoryPanel()).size(), 6);

    panel.MontarItens(QStringLiteral("1 - Cadastros"));
    layoutNow();
    EXPECT_EQ(buttons(panel.ItemPanel(), true),
              (QStringList{"BtnA|A - Clientes/Fornecedores|Cadastro de clientes e fornecedores|57",
                           "BtnB|B - Funcionários|Cadastro de funcionários|57"}));
    // A category holds only the actions whose category is written the same way.
    EXPECT_EQ(panel.MontarItens(QStringLiteral("2 - Produtos")), 0);
    // The call above returned 0 although this button was made: for a category the result is no
    // count of buttons. Acerto de Estoque is left out because its category has a small p.
    EXPECT_EQ(buttons(panel.ItemPanel()), QStringList{"A - Controle de Produtos"});
}

// The expected heights fit the panel's height divided by the number of actions, rounded, less 4,
// with 57 as the upper limit. For 12 actions 600 / 12 = 50 gives 46; for 9 actions 67 - 4 = 63 is
// cut to 57; for 30 actions on 700 pixels 23 - 4 gives 19.
TEST_F(MainPanel, ButtonHeightFollowsTheNumberOfActions)
{
    struct Case
    {
        int actions;
        int panelHeight;
        int height;
    };
    // 650 / 20 = 32.5 goes to the even 32.
    const Case cases[] = {{8, 600, 57}, {12, 600, 46}, {9, 600, 57}, {20, 600, 26}, {20, 650, 28}, {30, 700, 19}};
    for (int k = 0; k < int(std::size(cases)); ++k) {
        const Case &c = cases[k];
        SCOPED_TRACE(k);
        // Actions of earlier cases stay in the manager, so each case has a category of its own and
        // counts its own buttons alone.
        for (int i = 0; i < c.actions; ++i) {
            // Named variables keep the bytes alive while addAction reads them through the plain
            // pointers of Acao.
            const QByteArray name = "act_teste_" + QByteArray::number(k) + "_" + QByteArray::number(i);
            const QByteArray category = "Teste " + QByteArray::number(k);
            addAction({name.constData(), category.constData(), name.constData(), ""});
        }
        // The new size has to reach the item panel before MontarItens, which works out the button
        // height from it.
        panel.setGeometry(0, 0, 800, c.panelHeight);
        layoutNow();
        ASSERT_EQ(panel.ItemPanel()->height(), c.panelHeight);
        panel.MontarItens(QStringLiteral("Teste ") + QString::number(k));
        const QList<TVXDetailButton *> list = panel.ItemPanel()->findChildren<TVXDetailButton *>();
        ASSERT_EQ(list.size(), c.actions);
        for (TVXDetailButton *b : list)
            EXPECT_EQ(b->height(), c.height);
        // Past Z the buttons bear no letter and no key.
        const QStringList captions = buttons(panel.ItemPanel());
        // Index 26 is the 27th button, the first one after Z, so its caption is the bare action
        // name with no letter or dash before it.
        if (c.actions > 26) {
            EXPECT_EQ(captions.value(26), QStringLiteral("act_teste_%1_26").arg(k));
        }
        // The last lettered button: H for 8 actions, and Z for 30, because the index stops at 25.
        EXPECT_TRUE(captions.value(std::min(c.actions, 26) - 1).startsWith(QChar(u'A' + std::min(c.actions, 26) - 1)));
    }
}

TEST_F(MainPanel, KeysOpenCategoriesAndRunActions)
{
    uses({{"act_mov_vendas", 42, 1}, {"act_fin_caixa", 17, 1}});
    panel.SetUsuario(1);
    panel.MontarCategorias();
    panel.MontarItens(QString());

    // A small letter finds BtnB too. With the favourites on show, B is the second most used
    // action, Caixa.
    panel.ReceiveKey(u'b');
    EXPECT_EQ(ran, QStringList{"act_fin_caixa"});
    // A digit swaps the items, so the same letter B now stands for another action.
    panel.ReceiveKey(u'3');
    EXPECT_EQ(buttons(panel.ItemPanel()), (QStringList{"A - Vendas", "B - Compras"}));
    panel.ReceiveKey(u'B');
    EXPECT_EQ(ran, (QStringList{"act_fin_caixa", "act_mov_compras"}));
    // Keys without a button, and other characters, do nothing.
    for (QChar k : {QChar(u'z'), QChar(u'9'), QChar(u' '), QChar(u'-'), QChar(u'ç')})
        panel.ReceiveKey(k);
    EXPECT_EQ(buttons(panel.ItemPanel()), (QStringList{"A - Vendas", "B - Compras"}));
    EXPECT_EQ(ran.size(), 2);
    // The digit 0 belongs to FAVORITOS and brings back the favourites of the current user.
    panel.ReceiveKey(u'0');
    EXPECT_EQ(buttons(panel.ItemPanel()), (QStringList{"A - Vendas", "B - Caixa"}));

    // A disabled action shows a disabled button that runs nothing.
    QAction *caixa = panel.FindActionName(QStringLiteral("act_fin_caixa"));
    ASSERT_NE(caixa, nullptr);
    // Changed after the button was built: the button has to follow its action without another
    // MontarItens.
    caixa->setEnabled(false);
    EXPECT_FALSE(panel.ItemPanel()->findChild<TVXDetailButton *>(QStringLiteral("BtnB"))->isEnabled());
    panel.ReceiveKey(u'b');
    EXPECT_EQ(ran.size(), 2);
    caixa->setEnabled(true);
    EXPECT_TRUE(panel.ItemPanel()->findChild<TVXDetailButton *>(QStringLiteral("BtnB"))->isEnabled());

    // The lookup is exact about case, like the match between ACT_NOME and the action names.
    EXPECT_EQ(panel.FindActionName(QStringLiteral("ACT_FIN_CAIXA")), nullptr);
}

// The panel's unit puts its drag-copy cursor among the screen's cursors when
// the program starts, before any panel is made.
TEST(MainPanelCursor, DragCopyIsScreenCursorMinus23)
{
    // Checked first because an unknown number also yields a cursor, the arrow, as -24 shows below.
    ASSERT_TRUE(ui::hasScreenCursor(-23));
    EXPECT_EQ(ui::screenCursor(-23).shape(), Qt::DragCopyCursor);
    EXPECT_EQ(ui::screenCursor(-24).shape(), Qt::ArrowCursor);
}

} // namespace
