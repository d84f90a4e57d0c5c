// The user administration on a working database: a new user's permissions
// and field blocks saved and taking effect at his login, the administrator's
// protection, the rights a new user starts with, passwords never shown, and the
// administrator reset.
#include "framework/vx_controls.h"
#include "framework/vx_datacase.h"
#include "framework/vx_usercontrol_formcad.h"
#include "testutil.h"
#include "userwin_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Fixture for the administration window: on top of the base setup it fills a small catalogue of
// screens, creates the default administrator and logs him in. The tests then work through
// administer(), which drives the real modal window, and check the result in the database, in the
// globals or by logging in as the changed user.
class AdminWindowTest : public UserWindowTest
{
  protected:
    void SetUp() override
    {
        // The base setup runs first, since the steps below already need its database for creating
        // the administrator and logging in.
        UserWindowTest::SetUp();
        // Two screens with permission codes (one without adding or editing),
        // and one without a code.
        TFormMetric *clientes = catalogue.FormMetrics.Add();
        clientes->FormName = QStringLiteral("Clientes");
        clientes->UserModId = QStringLiteral("CLI");
        clientes->EnabledButtons = {ebPesquisar, ebAdicionar, ebAlterar};
        addField(clientes, QStringLiteral("CLI_NOME"), QStringLiteral("Nome"), {dtGrid, dtCad});
        addField(clientes, QStringLiteral("CLI_LIMITE"), QStringLiteral("Limite de Crédito"), {dtCad});
        // Shown in the grid only, so it is not offered for blocking: the list for Clientes is
        // expected to hold two captions, not three.
        addField(clientes, QStringLiteral("CLI_CODIGO"), QStringLiteral("Código"), {dtGrid});
        TFormMetric *vendas = catalogue.FormMetrics.Add();
        vendas->FormName = QStringLiteral("Vendas");
        vendas->UserModId = QStringLiteral("VEN");
        vendas->EnabledButtons = {ebPesquisar, ebAlterar};
        addField(vendas, QStringLiteral("VEN_DESCONTO"), QStringLiteral("Desconto"), {dtCad});
        // Has a code but only searches, so ESTAT appears among the permissions while Consulta is
        // absent from the screen list of the blocks tab.
        TFormMetric *consulta = catalogue.FormMetrics.Add();
        consulta->FormName = QStringLiteral("Consulta");
        consulta->UserModId = QStringLiteral("ESTAT");
        consulta->EnabledButtons = {ebPesquisar};
        // The opposite case: it adds, but without a code it has neither a permission entry nor a
        // place in the screen list.
        TFormMetric *semCodigo = catalogue.FormMetrics.Add();
        semCodigo->FormName = QStringLiteral("Avulsa");
        semCodigo->EnabledButtons = {ebAdicionar};
        // The global holds the address of the member, not a copy, so a test may still add screens
        // after SetUp, as the alphabetical test does, and the window shows them.
        UserDataCase = &catalogue;
        CreateDefaultAdmin();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // the administrator logged in.
        ASSERT_TRUE(loginAs(QStringLiteral("ZUV"), QStringLiteral("ZUV")));
    }

    static void addField(TFormMetric *form, const QString &field, const QString &display, TDataVisible visible)
    {
        TFieldMetric *f = form->FieldMetrics.Add();
        f->DataField = field;
        f->DataDisplay = display;
        f->DataVisible = visible;
    }

    // Reads column 0 of the top-level items in the order shown, so comparing the result with a
    // list also checks the sorting. With checkedOnly the unticked rows are left out.
    static QStringList captions(const QTreeWidget *list, bool checkedOnly = false)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (!checkedOnly || list->topLevelItem(i)->checkState(0) == Qt::Checked)
                out << list->topLevelItem(i)->text(0);
        return out;
    }

    // Ticks or unticks the row with this caption. The whole caption has to match, because "GRUPO -
    // VEN" is also the beginning of "GRUPO - VENDES". A failed ASSERT leaves only this helper; the
    // calling test goes on.
    static void check(QTreeWidget *list, const QString &caption, bool on = true)
    {
        const auto found = list->findItems(caption, Qt::MatchExactly, 0);
        ASSERT_FALSE(found.isEmpty()) << caption.toStdString();
        found.first()->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }

    // Moves the cursor of the shared user table; the open window follows it and shows that user's
    // data. Call it inside administer() and before F2, F3 or F4, which act on the selected row.
    static void selectUser(const QString &name)
    {
        ASSERT_TRUE(UserTable()->Locate(UserControlSettings.NameField, name));
    }

    // Opens the administration and runs body in it; Esc closes it afterwards.
    void administer(const std::function<void(TFrmUsuCadastro &, ui::ModalAnswers &)> &body)
    {
        // Declared before UserAdmin() and captured by reference, so body can register answers for
        // further boxes while the window is already open.
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Controle de Usuários"), [&](QDialog &d) {
            auto &f = dynamic_cast<TFrmUsuCadastro &>(d);
            body(f, answers);
            // body may have closed the window itself, as when a user deletes himself. Otherwise
            // one Esc has to be enough, so body must not end in editing: there Esc only cancels
            // the changes and leaves the window open.
            if (d.isVisible())
                press(d, Qt::Key_Escape);
            return d.result();
        });
        // Returns once the modal window has closed; only then is the list of opened windows
        // complete. A message box that no answer was registered for fails the test in the loop
        // below.
        UserAdmin();
        for (const ui::OpenedWindow &w : answers.opened())
            EXPECT_TRUE(w.answered) << w.title.toStdString();
    }

    // Text that is not a number becomes 0, so a caller expecting a new user checks for a code
    // above 1, the administrator's code.
    int codeOf(const QString &name)
    {
        return value(QStringLiteral("SELECT USU_CODIGO FROM USUARIOS WHERE USU_NOME = '%1'").arg(name)).toInt();
    }

    TVXDataCase catalogue;
};

} // namespace

// Follows one user from the first key press to his own login, so that the saved permissions and
// blocks are judged by their effect and not only by the stored text.
TEST_F(AdminWindowTest, NewUserPermissionsAndBlocksTakeEffectAtHisLogin)
{
    // Kept for comparison, because the window works on the same global text while other users are
    // edited.
    const QString adminPermissions = PermissionText;
    administer([&](TFrmUsuCadastro &f, ui::ModalAnswers &) {
        EXPECT_FALSE(f.Editing());
        EXPECT_EQ(f.EdtSenha->text(), QString()); // the administrator's password is not shown
        EXPECT_EQ(f.EdtNome->text(), QStringLiteral("ZUV"));
        EXPECT_TRUE(f.PC->isTabVisible(1));
        // Only screens with a code that add or edit, sorted.
        QStringList screens;
        for (int i = 0; i < f.CbModulo->count(); ++i)
            screens << f.CbModulo->itemText(i);
        EXPECT_EQ(screens, (QStringList{QStringLiteral("Clientes"), QStringLiteral("Vendas")}));

        // F2 has two meanings: outside editing it adds a user, in editing it saves. The pair of
        // buttons checked below changes over in the same way.
        press(f, Qt::Key_F2);
        // A failed ASSERT leaves only this lambda; administer() still sends Esc, and the checks
        // after it still run.
        ASSERT_TRUE(f.Editing());
        EXPECT_FALSE(f.BtnAdicionar->isVisible());
        EXPECT_TRUE(f.BtnSalvar->isVisible());
        // With the grid disabled, no other row can be clicked while this one is being edited.
        EXPECT_FALSE(f.findChild<QWidget *>(QStringLiteral("DbgTabela"))->isEnabled());
        EXPECT_EQ(f.focusWidget(), f.DBEdit1);
        // Five entries: CLI, VEN and ESTAT from the catalogue, plus PDVCOMABR and VENDES, which no
        // screen here supplies. Avulsa has no code and adds none.
        EXPECT_EQ(captions(f.LvPermissoes).size(), 5);
        // The administrator was selected: the new user starts with his rights.
        EXPECT_EQ(captions(f.LvPermissoes, true).size(), 5);
        // All five start ticked, so taking these three away leaves exactly CLI and VEN for the new
        // user.
        for (const char *code : {"ESTAT", "PDVCOMABR", "VENDES"})
            check(f.LvPermissoes, QStringLiteral("GRUPO - ") + QLatin1String(code), false);
        // type() is given the window and not a field, so the text depends on the focus, here on
        // DBEdit1 after F2. The lower-case letters are kept in upper case: the user is later found
        // as VENDEDOR and logs in with VEND and S3NHA.
        type(f, QStringLiteral("vendedor"));
        f.EdtNome->setFocus();
        type(f, QStringLiteral("vend"));
        f.EdtSenha->setFocus();
        type(f, QStringLiteral("s3nha"));
        check(f.LvPermissoes, QStringLiteral("GRUPO - VEN"));
        check(f.LvPermissoes, QStringLiteral("GRUPO - CLI"));
        f.PC->setCurrentIndex(1);
        // Index 0 is Clientes, the first screen in sorted order.
        f.CbModulo->setCurrentIndex(0);
        EXPECT_EQ(captions(f.LvBloqueios), (QStringList{QStringLiteral("Limite de Crédito"), QStringLiteral("Nome")}));
        // A tick here takes a right away, the reverse of the permission list: after the save
        // FieldAllowed is false for CLI_LIMITE.
        check(f.LvBloqueios, QStringLiteral("Limite de Crédito"));
        savePicture(f, QStringLiteral("userwin_admin_blocks.png"));
        f.PC->setCurrentIndex(0);
        savePicture(f, QStringLiteral("userwin_admin.png"));
        press(f, Qt::Key_F2);
        EXPECT_FALSE(f.Editing());
        EXPECT_EQ(f.EdtSenha->text(), QString());
    });
    // Closing the window gives the logged-in administrator his own texts back.
    EXPECT_EQ(PermissionText, adminPermissions);
    // The block was ticked for the new user only; it must not remain in force for the
    // administrator who set it.
    EXPECT_TRUE(FieldAllowed(QStringLiteral("CLI"), QStringLiteral("CLI_LIMITE")));

    const int code = codeOf(QStringLiteral("VENDEDOR"));
    ASSERT_GT(code, 1);
    // The column must hold a hash and not the typed password.
    EXPECT_TRUE(vxusercontrol::IsPasswordHash(storedPassword(code)));

    ASSERT_TRUE(loginAs(QStringLiteral("VEND"), QStringLiteral("S3NHA")));
    EXPECT_EQ(CurrentUserCode, code);
    EXPECT_TRUE(ModuleAllowed(QStringLiteral("VEN")));
    EXPECT_TRUE(ModuleAllowed(QStringLiteral("CLI")));
    EXPECT_FALSE(ModuleAllowed(QStringLiteral("ESTAT")));
    EXPECT_FALSE(ModuleAllowed(QStringLiteral("PDVCOMABR")));
    // The block works on one field: the CLI module stays allowed and CLI_NOME stays usable, only
    // CLI_LIMITE is refused.
    EXPECT_FALSE(FieldAllowed(QStringLiteral("CLI"), QStringLiteral("CLI_LIMITE")));
    EXPECT_TRUE(FieldAllowed(QStringLiteral("CLI"), QStringLiteral("CLI_NOME")));
}

TEST_F(AdminWindowTest, ChangesToAUserAreSavedAndTheMissingDataRefused)
{
    // VEN on and CLI off, so that the edit below can swap the two and each change shows at the
    // next login.
    const int caixa = addUser(QStringLiteral("CAIXA"), QStringLiteral("CX"), quickHash(QStringLiteral("1")),
                              permissions({{QStringLiteral("VEN"), true}, {QStringLiteral("CLI"), false}}));
    QStringList errors;
    administer([&](TFrmUsuCadastro &f, ui::ModalAnswers &answers) {
        // Registered once, this answer serves both error boxes of the test. The texts are gathered
        // in order and compared after the window has closed.
        answers.add(QStringLiteral("Erro"), [&](QDialog &d) {
            errors << d.findChild<QLabel *>(QStringLiteral("LblMens"))->text();
            return 1;
        });
        selectUser(QStringLiteral("CAIXA"));
        EXPECT_EQ(f.EdtNome->text(), QStringLiteral("CX"));
        // Codes that were not named when the user was added appear ticked; only CLI, given as
        // false, is missing.
        EXPECT_EQ(captions(f.LvPermissoes, true),
                  (QStringList{QStringLiteral("GRUPO - ESTAT"), QStringLiteral("GRUPO - PDVCOMABR"),
                               QStringLiteral("GRUPO - VEN"), QStringLiteral("GRUPO - VENDES")}));
        press(f, Qt::Key_F3);
        ASSERT_TRUE(f.Editing());
        EXPECT_TRUE(f.DBEdit1->isEnabled());
        // An empty name and an empty login are refused; the row stays in editing.
        f.DBEdit1->clear();
        press(f, Qt::Key_F2);
        EXPECT_TRUE(f.Editing());
        // The name is valid again, so the next F2 gets past that check and reaches the one for the
        // empty login.
        f.DBEdit1->setText(QStringLiteral("CAIXA 2"));
        f.EdtNome->clear();
        press(f, Qt::Key_F2);
        EXPECT_TRUE(f.Editing());
        f.EdtNome->setText(QStringLiteral("CX2"));
        check(f.LvPermissoes, QStringLiteral("GRUPO - CLI"));
        check(f.LvPermissoes, QStringLiteral("GRUPO - VEN"), false);
        press(f, Qt::Key_F2); // no new password: the stored one stays
        EXPECT_FALSE(f.Editing());

        // Esc in editing cancels the changes.
        press(f, Qt::Key_F3);
        f.DBEdit1->setText(QStringLiteral("OUTRO"));
        f.EdtNome->setText(QStringLiteral("OUTRO"));
        // The first Esc in editing ends the edit only. The login goes back to the saved CX2, not
        // to the CX from before the first save.
        press(f, Qt::Key_Escape);
        EXPECT_FALSE(f.Editing());
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.EdtNome->text(), QStringLiteral("CX2"));
    });
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Informe o nome do usuário!"),
                                   QStringLiteral("Informe o login do usuário!")}));
    EXPECT_EQ(value(QStringLiteral("SELECT USU_NOME FROM USUARIOS WHERE USU_CODIGO = %1").arg(caixa)),
              QStringLiteral("CAIXA 2"));
    // The new login works with the old password, which proves that saving with an empty password
    // field left the stored hash alone.
    ASSERT_TRUE(loginAs(QStringLiteral("CX2"), QStringLiteral("1")));
    EXPECT_EQ(CurrentUserCode, caixa);
    EXPECT_TRUE(ModuleAllowed(QStringLiteral("CLI")));
    EXPECT_FALSE(ModuleAllowed(QStringLiteral("VEN")));
}

// A new user starts with the permissions of the user selected before adding,
// without being asked; the note beside the list says so.
TEST_F(AdminWindowTest, NewUserNeedsAPasswordAndTakesTheSelectedUsersRights)
{
    // His rights differ from the administrator's in CLI, so the test can tell whose permissions
    // the new user received.
    addUser(QStringLiteral("CAIXA"), QStringLiteral("CX"), quickHash(QStringLiteral("1")),
            permissions({{QStringLiteral("VEN"), true}, {QStringLiteral("CLI"), false}}));
    QStringList errors;
    administer([&](TFrmUsuCadastro &f, ui::ModalAnswers &answers) {
        answers.add(QStringLiteral("Erro"), [&](QDialog &d) {
            errors << d.findChild<QLabel *>(QStringLiteral("LblMens"))->text();
            return 1;
        });
        EXPECT_EQ(f.LblNota->text(),
                  QStringLiteral("Ao adicionar um novo usuário as permissões de acesso serão "
                                 "iguais ao do usuário selecionado antes de adicionar."));
        // The selection must come before F2, because the rights are taken from the row that is
        // current when adding starts.
        selectUser(QStringLiteral("CAIXA"));
        press(f, Qt::Key_F2);
        ASSERT_TRUE(f.Editing());
        EXPECT_EQ(captions(f.LvPermissoes, true),
                  (QStringList{QStringLiteral("GRUPO - ESTAT"), QStringLiteral("GRUPO - PDVCOMABR"),
                               QStringLiteral("GRUPO - VEN"), QStringLiteral("GRUPO - VENDES")}));
        type(f, QStringLiteral("gerente"));
        f.EdtNome->setText(QStringLiteral("GER"));
        // For a new user the password is required, whereas a change to an existing user with the
        // field left empty keeps the old one.
        press(f, Qt::Key_F2);
        EXPECT_TRUE(f.Editing()); // no password
        f.EdtSenha->setText(QStringLiteral("X1"));
        press(f, Qt::Key_F2);
        EXPECT_FALSE(f.Editing());
    });
    EXPECT_EQ(errors, QStringList{QStringLiteral("Informe a senha do usuário!")});
    ASSERT_TRUE(loginAs(QStringLiteral("GER"), QStringLiteral("X1")));
    EXPECT_TRUE(ModuleAllowed(QStringLiteral("VEN")));
    EXPECT_FALSE(ModuleAllowed(QStringLiteral("CLI")));
    EXPECT_TRUE(ModuleAllowed(QStringLiteral("ESTAT")));
}

TEST_F(AdminWindowTest, AdministratorChangesOnlyLoginAndPasswordAndIsNotDeleted)
{
    QStringList seen;
    administer([&](TFrmUsuCadastro &f, ui::ModalAnswers &answers) {
        // Both titles share one handler that notes the title, so seen also records the order in
        // which the boxes came up.
        for (const char *title : {"Aviso", "Erro"})
            answers.add(QString::fromLatin1(title), [&seen](QDialog &d) {
                seen << d.windowTitle();
                return 1;
            });
        selectUser(QStringLiteral("ADMINISTRADOR"));
        // Deletion is refused with a message and does not start editing; the row count after
        // closing confirms that the administrator is still there.
        press(f, Qt::Key_F4);
        EXPECT_FALSE(f.Editing());
        press(f, Qt::Key_F3);
        ASSERT_TRUE(f.Editing());
        EXPECT_FALSE(f.DBEdit1->isEnabled());
        EXPECT_FALSE(f.LvPermissoes->isEnabled());
        EXPECT_FALSE(f.TBLOQ->isEnabled());
        // With the name disabled, the login is where the focus starts; permissions and blocks stay
        // locked for this user.
        EXPECT_EQ(f.focusWidget(), f.EdtNome);
        f.EdtNome->setText(QStringLiteral("CHEFE"));
        f.EdtSenha->setText(QStringLiteral("NOVA"));
        press(f, Qt::Key_F2);
        EXPECT_FALSE(f.Editing());
    });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Erro"), QStringLiteral("Aviso")}));
    EXPECT_EQ(rows(QStringLiteral("SELECT USU_CODIGO FROM USUARIOS")).size(), 1);
    // The old login must stop working, while CurrentUserName below shows that the display name did
    // not change with it.
    EXPECT_FALSE(loginAs(QStringLiteral("ZUV"), QStringLiteral("ZUV")));
    ASSERT_TRUE(loginAs(QStringLiteral("CHEFE"), QStringLiteral("NOVA")));
    EXPECT_EQ(CurrentUserName, QStringLiteral("ADMINISTRADOR"));
}

TEST_F(AdminWindowTest, DeletingUsers)
{
    addUser(QStringLiteral("BRUNO"), QStringLiteral("BR"), quickHash(QStringLiteral("1")));
    const int carla = addUser(QStringLiteral("CARLA"), QStringLiteral("CA"), quickHash(QStringLiteral("1")));
    // Refused, then confirmed: another user goes and the program goes on.
    administer([&](TFrmUsuCadastro &f, ui::ModalAnswers &answers) {
        // Answers under one title are used in the order they were added: the first F4 gets 2 and
        // deletes nothing, the second gets 1 and deletes BRUNO.
        answers.add(QStringLiteral("Confirmar Exclusão"), ui::answerResult(2));
        answers.add(QStringLiteral("Confirmar Exclusão"), ui::answerResult(1));
        selectUser(QStringLiteral("BRUNO"));
        press(f, Qt::Key_F4);
        press(f, Qt::Key_F4);
        EXPECT_TRUE(f.isVisible());
    });
    EXPECT_EQ(rows(QStringLiteral("SELECT USU_NOME FROM USUARIOS ORDER BY USU_NOME")),
              (QList<QStringList>{{QStringLiteral("ADMINISTRADOR")}, {QStringLiteral("CARLA")}}));
    EXPECT_EQ(terminated, 0);

    // The logged-in user deletes himself: the message, then the program ends.
    ASSERT_TRUE(loginAs(QStringLiteral("CA"), QStringLiteral("1")));
    QStringList seen;
    administer([&](TFrmUsuCadastro &f, ui::ModalAnswers &answers) {
        answers.add(QStringLiteral("Confirmar Exclusão"), ui::answerResult(1));
        answers.add(QStringLiteral("Fechando Sistema"), [&seen](QDialog &d) {
            seen << d.windowTitle();
            return 1;
        });
        // The window opens on the row of the logged-in user, so F4 deletes CARLA without selecting
        // her first.
        EXPECT_EQ(UserTable()->FieldByName(QStringLiteral("USU_CODIGO")).AsInteger(), carla);
        press(f, Qt::Key_F4);
        // The window has closed itself, so administer() sends no Esc.
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(seen, QStringList{QStringLiteral("Fechando Sistema")});
    EXPECT_EQ(terminated, 1);
    // The connection is closed along with the program, so no query can follow here; the deletion
    // is judged by the message and the terminated counter.
    EXPECT_FALSE(db.Connected());
}

TEST_F(AdminWindowTest, AdministratorResetGivesEveryCodeBack)
{
    // Written straight to the row in its scrambled form, giving the administrator two missing
    // rights that the reset has to restore.
    exec(QStringLiteral("UPDATE USUARIOS SET USU_PERMISSOESNEW = :P1 WHERE USU_CODIGO = 1"),
         {scrambled(permissions({{QStringLiteral("VEN"), false}, {QStringLiteral("CLI"), false}}))});
    QStringList seen;
    administer([&](TFrmUsuCadastro &f, ui::ModalAnswers &answers) {
        // These titles contain accented letters, hence fromUtf8 where the plain ASCII titles of
        // the other test manage with fromLatin1.
        for (const char *title : {"Aviso", "Correção de usuário", "Concluído"})
            answers.add(QString::fromUtf8(title), [&seen](QDialog &d) {
                seen << d.windowTitle();
                return 1;
            });
        // After a save the working text holds a scrambled form; the reset starts afresh.
        press(f, Qt::Key_F3);
        press(f, Qt::Key_F2);
        f.BtnReseta->Click();
    });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Aviso"), QStringLiteral("Correção de usuário"),
                                 QStringLiteral("Concluído")}));
    // The column holds scrambled text, so it is unscrambled with the key before looking for
    // entries such as CLI=1.
    const QString stored = Decripta(value(QStringLiteral("SELECT USU_PERMISSOESNEW FROM USUARIOS WHERE USU_CODIGO = 1")),
                                    vxusercontrol::UserControlKey());
    for (const TModuleList &m : ModuleList)
        EXPECT_TRUE(stored.contains(m.ID + QStringLiteral("=1"))) << stored.toStdString();
}

TEST_F(AdminWindowTest, ScreensAndTheirFieldsAreListedAlphabetically)
{
    // Added after SetUp, yet listed, because the window reads the catalogue through the pointer
    // when it opens.
    TFormMetric *area = catalogue.FormMetrics.Add();
    area->FormName = QStringLiteral("Área de Entrega");
    area->UserModId = QStringLiteral("ARE");
    area->EnabledButtons = {ebAdicionar};
    // Count() is evaluated before addField adds the field, so the names run from ARE_0 for Zona to
    // ARE_4 for Cidade. The mix of accents and cases is what tests the order.
    for (const char *display : {"Zona", "Órgão", "bairro", "Ângulo", "Cidade"})
        addField(area, QStringLiteral("ARE_") + QString::number(area->FieldMetrics.Count()), QString::fromUtf8(display),
                 {dtCad});
    administer([&](TFrmUsuCadastro &f, ui::ModalAnswers &) {
        QStringList screens;
        for (int i = 0; i < f.CbModulo->count(); ++i)
            screens << f.CbModulo->itemText(i);
        EXPECT_EQ(screens, (QStringList{QStringLiteral("Área de Entrega"), QStringLiteral("Clientes"),
                                        QStringLiteral("Vendas")}));
        f.PC->setCurrentIndex(1);
        f.CbModulo->setCurrentIndex(0);
        // Plain code point order would give Cidade, Zona, bairro, Ângulo, Órgão; the list has to
        // ignore case and accents as a reader does.
        EXPECT_EQ(captions(f.LvBloqueios), (QStringList{QStringLiteral("Ângulo"), QStringLiteral("bairro"),
                                                        QStringLiteral("Cidade"), QStringLiteral("Órgão"),
                                                        QStringLiteral("Zona")}));
        QApplication::processEvents();
        // Saving an image does not create directories, so the target folder has to exist first.
        QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
        f.grab().save(testutil::buildPath(QStringLiteral("screens/usuarios_bloqueios_ordem.png")));
    });
}

TEST_F(AdminWindowTest, DeleteEmptiesTheEmployeeLinkWhileEditing)
{
    // Employee 7 is created first so that the link set below points to an existing row.
    exec(QStringLiteral("INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_ATIVO) VALUES (7, 'VENDEDOR', 0)"));
    const int caixa = addUser(QStringLiteral("CAIXA"), QStringLiteral("CX"), quickHash(QStringLiteral("1")));
    exec(QStringLiteral("UPDATE USUARIOS SET FUN_CODIGO = 7 WHERE USU_CODIGO = %1").arg(caixa));
    administer([&](TFrmUsuCadastro &f, ui::ModalAnswers &) {
        selectUser(QStringLiteral("CAIXA"));
        auto *lookup = f.findChild<QWidget *>(QStringLiteral("HaLookup"));
        ASSERT_NE(lookup, nullptr);
        press(f, Qt::Key_F3);
        ASSERT_TRUE(f.Editing());
        lookup->setFocus();
        // The key goes directly to the lookup, which is found by object name, and not through the
        // window as with press().
        QTest::keyClick(lookup, Qt::Key_Delete);
        press(f, Qt::Key_F2);
        EXPECT_FALSE(f.Editing());
    });
    // An emptied link reads back as empty text; a 7 here would mean that Delete changed only the
    // display or that F2 did not save it.
    EXPECT_TRUE(value(QStringLiteral("SELECT FUN_CODIGO FROM USUARIOS WHERE USU_CODIGO = %1").arg(caixa)).isEmpty());
}
