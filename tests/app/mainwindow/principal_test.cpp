// The main window on the store: every action through its gate, the use
// counts and the default favourites, another user's login, the keys, and the
// alert panel with its counts, clicks and failures. Windows are saved to
// build/screens as "principal_*.png" for a person to look at.
#include "acoesprincipal.h"
#include "appfixture.h"
#include "bibalertas.h"
#include "bibglobal.h"
#include "frmprincipal.h"

#include "modulos.h"
#include "platform/ui/form.h"
#include "platform/ui/modal.h"
#include "testutil.h"
#include "vx_controls.h"
#include "vx_cripto.h"
#include "vx_database.h"
#include "vx_database_formconnect.h"
#include "vx_inifile.h"
#include "inicio.h"
#include "vx_log.h"
#include "vx_mainpanel.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"
#include "vx_usercontrol_formlogin.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using apptest::StoreTest;

namespace {

// Puts the program's global state (current user, modules, log settings, error dialog, program
// path) into a start-up condition around each test and clears it afterwards. The helpers create
// users, log in through the real window and read the counts, favourites and alert buttons that the
// tests compare.
class PrincipalTest : public StoreTest
{
  protected:
    void SetUp() override
    {
        // The base fixture comes first because the steps below use its data module, dm, and its
        // database.
        StoreTest::SetUp();
        attachQueryModule();
        ASSERT_TRUE(folder.isValid());
        vxinifile::setProgramPath(folder.filePath(QStringLiteral("tervalo")));
        // Errors are collected as "title: message" instead of opening a dialog, so a test can
        // demand that the list be empty or hold one exact text.
        vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
            errors << title + QStringLiteral(": ") + message;
        });
        vxmainpanel::setScreenHeight(750); // ten favourites
        vxusercontrol::InstallUserWindows();
        vxdbconnect::install();
        frmprincipal::InstalarEntradas();
        // The user control as the start-up sets it.
        inicio::configurarControleUsuarios(UserControlSettings);
        UserDataCase = &dm->DataCase;
        ConfigurarLogOperacoes();
        // The program's identity: this edition's alerts.
        SistemaCodigo = QStringLiteral("TERVALO");
        SistemaIdentificacao = QStringLiteral("TERVALO");
        SistemaCodigoNumerico = 33;
        RegistrarModulos();
        // The user is reset before the administrator is created, so that a login left by an
        // earlier test in the same process has no part in it.
        CurrentUserCode = 0;
        CurrentUserName.clear();
        CreateDefaultAdmin();
    }
    void TearDown() override
    {
        // The window installs the error handler and moves into the program's folder.
        trataerros_end();
        // The test process goes back to the folder it started in, or later tests that use relative
        // paths would look in the wrong place.
        QDir::setCurrent(cwd);
        bibalertas::setCtrlPressionado(nullptr);
        CurrentUserCode = 0;
        CurrentUserName.clear();
        ClearMessages();
        ClearModules();
        UserDataCase = nullptr;
        LogSettings = TLogSettings();
        bibglobal::limparIdentificacao();
        vxmainpanel::setScreenHeight(0);
        // The collector captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        vxtrataerros::setErrorDialog(nullptr);
        vxinifile::setProgramPath(QString());
        // The base class is torn down last, in the reverse order of SetUp, because the globals
        // cleared above point into what it owns, such as the data case of dm.
        StoreTest::TearDown();
    }

    // A user holding only the listed codes; answers his code.
    int novoUsuario(const QString &nome, const QStringList &codigos)
    {
        OpenUserTable();
        vxdb::SqlDataSet &u = *UserTable();
        u.Append();
        u.FieldByName(QStringLiteral("USU_NOME")).setAsString(nome);
        // The login name is stored encrypted and the password hashed, the forms the login window
        // has to match. Both come from nome, which is why entrar can be called with the same text
        // twice.
        u.FieldByName(QStringLiteral("USU_LOGNOME"))
            .setAsString(Encripta(nome, vxusercontrol::UserControlKey()));
        u.FieldByName(QStringLiteral("USU_LOGSENHA")).setAsString(vxusercontrol::HashPassword(nome, 1000));
        // The text starts empty for each user; the loop then writes an answer for every registered
        // module, granted or not, before the result is stored in the open row.
        PermissionText.clear();
        for (const TModuleList &m : ModuleList)
            WritePermission(m.ID, codigos.contains(m.ID));
        StorePermissions();
        VXDBManager()->PostDataSet(&u);
        // The code is read only after the post, since nothing here assigns it, and before the
        // table is closed.
        const int codigo = u.FieldByName(QStringLiteral("USU_CODIGO")).AsInteger();
        CloseUserTable();
        return codigo;
    }
    // Logs in through the real login window (password = login for the test users).
    bool entrar(const QString &login, const QString &senha)
    {
        // The answer is registered before the login starts because LoginUsuario returns only once
        // its modal window is done. The object's scope ends with this call, so the answer cannot
        // reach a later dialog.
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Login"), [&](QDialog &d) {
            // The cast to a reference throws if another kind of dialog carries the title "Login",
            // so a wrong window cannot be filled in unnoticed.
            auto &f = dynamic_cast<TFrmUsuLogin &>(d);
            f.EdtUsuario->setText(login);
            f.EdtSenha->setText(senha);
            // Return is sent to the dialog as a key, so the focus is put where a user would be
            // after typing the password.
            f.EdtSenha->setFocus();
            return ui::answerKey(Qt::Key_Return)(d);
        });
        return dm->LoginUsuario(true);
    }
    bool entrarAdmin() { return entrar(QStringLiteral("ZUV"), QStringLiteral("ZUV")); }

    // The use count of the action for the user; "<no row>" when never counted.
    QString conta(int usuario, const QString &acao)
    {
        // An action seeded as a default favourite has a row with a negative count, so a count
        // below zero is a normal answer and differs from having no row.
        return value(QStringLiteral("SELECT ACT_CONTA FROM ACTIONS WHERE USU_CODIGO = %1 AND ACT_NOME = '%2'")
                         .arg(usuario)
                         .arg(acao));
    }
    // The favourite buttons of the main panel, top to bottom.
    static QStringList favoritos(TFrmPrincipal &w)
    {
        // Hidden buttons are skipped. isVisibleTo asks whether a button would show if the window
        // did, so the list can be read even while the window is hidden. findChildren returns
        // children in the order they were added, which gives the order of the list.
        QStringList r;
        for (TVXDetailButton *b :
             w.PnMain->ItemPanel()->findChildren<TVXDetailButton *>(Qt::FindDirectChildrenOnly))
            if (b->isVisibleTo(&w))
                r << b->Caption();
        return r;
    }
    // The alert buttons by tag.
    static QMultiMap<int, QString> alertas(TFrmPrincipal &w)
    {
        // A multimap is needed because message buttons share one tag, and a user may have several
        // messages.
        QMultiMap<int, QString> r;
        for (TVXButtonAlert *b : w.PnAlertas->findChildren<TVXButtonAlert *>(Qt::FindDirectChildrenOnly))
            r.insert(ui::Tag(b), b->Caption());
        return r;
    }
    static TVXButtonAlert *botaoAlerta(TFrmPrincipal &w, int tag)
    {
        // Answers the first button with the tag, or null when there is none. A refresh replaces
        // the buttons, so callers look the button up again after one instead of keeping the
        // pointer.
        for (TVXButtonAlert *b : w.PnAlertas->findChildren<TVXButtonAlert *>(Qt::FindDirectChildrenOnly))
            if (ui::Tag(b) == tag)
                return b;
        return nullptr;
    }
    // A key typed in the window, where its focus is.
    static void tecla(TFrmPrincipal &w, Qt::Key key)
    {
        // The key goes to the focused control, or to the window itself when nothing has the focus,
        // as real typing would.
        QTest::keyClick(w.focusWidget() ? w.focusWidget() : static_cast<QWidget *>(&w), key);
    }
    // The count after one more run: 1 for the first, else one more than before.
    QString contaDepois(const QString &antes)
    {
        // A seeded count rises like any other: "-7" becomes "-6", and "<no row>" becomes "1".
        return antes == QLatin1String("<no row>") ? QStringLiteral("1") : QString::number(antes.toInt() + 1);
    }
    // Shows the window as the program does (FormShow runs).
    static void mostrar(TFrmPrincipal &w)
    {
        w.resize(1280, 800);
        w.show();
        // The pending events are run so that the layout and whatever showing the window has queued
        // are finished before a test reads it.
        QApplication::processEvents();
    }

    QTemporaryDir folder;
    QStringList errors;
    // Taken when the fixture is constructed, before SetUp and before a window can change the
    // current folder.
    QString cwd = QDir::currentPath();
};

// A message left for the user in the messenger's format.
QString mensagem(const QString &arquivo, const QString &chave, const QString &remetente, const QString &texto)
{
    // The message is written with the program's own configuration writer, one section per message
    // with chave as its name, and the file's text is then returned. The callers store that text in
    // USU_MENSAGEM; the date, time and chave later form the button's caption.
    SaveConfigFile(arquivo, chave, QStringLiteral("DATA"), QDate(2026, 12, 14));
    SaveConfigTimeFile(arquivo, chave, QStringLiteral("HORA"), QTime(8, 30));
    SaveConfigFile(arquivo, chave, QStringLiteral("USUARIONOME"), remetente);
    SaveConfigFile(arquivo, chave, QStringLiteral("MENSAGEM"), texto);
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll());
}

} // namespace

TEST_F(PrincipalTest, EveryActionOpensItsWindowThroughTheGate)
{
    ASSERT_TRUE(entrarAdmin());
    TFrmPrincipal w;
    mostrar(w);
    // What each framework window is.
    const QMap<QString, QString> sistema{
        {QStringLiteral("act_cad_usuarios"), QStringLiteral("TFrmUsuCadastro")},
        {QStringLiteral("act_cad_mensageiro"), QStringLiteral("TFrmUsuMensagem")},
        {QStringLiteral("act_fer_bancodados"), QStringLiteral("TFrmVXDBConnect")},
        {QStringLiteral("act_fer_log"), QStringLiteral("TFrmLog")},
        {QStringLiteral("act_fer_sql"), QStringLiteral("TFrmInterpretadorSQLForm")},
        {QStringLiteral("act_fin_estat"), QStringLiteral("TFrmCaixaEstat")}};
    int feitos = 0;
    for (const TAcaoPrincipal &a : acoesprincipal::acoes()) {
        const QString nome = QString::fromLatin1(a.Nome);
        // These two would change the user or close the window in the middle of the loop. Leaving
        // is tested at the end of this test and the new login in a test of its own, which is why
        // 64 actions give 62 rounds.
        if (a.Abre == TAbreAcao::Relogin || a.Abre == TAbreAcao::Sair)
            continue;
        SCOPED_TRACE(nome.toStdString());
        QAction *acao = w.Acao(nome);
        ASSERT_NE(acao, nullptr);
        EXPECT_TRUE(acao->isEnabled());
        errors.clear();
        // The count is read before the run because favourites were seeded when the window was
        // shown, so an action may start from a negative number or from no row.
        const QString antes = conta(CurrentUserCode, nome);
        QString classe, titulo;
        {
            ui::ModalAnswers respostas;
            // The answer is registered for the base class, so it takes whichever dialog the action
            // opens, and the real class is read from the dialog itself.
            respostas.add(QStringLiteral("QDialog"), [&](QDialog &d) {
                // Only the first dialog is recorded; a second one opened by the same action is
                // cancelled without replacing the class and title under test.
                if (classe.isEmpty()) {
                    classe = QString::fromLatin1(d.metaObject()->className());
                    titulo = d.windowTitle();
                    if (!d.isMaximized())
                        d.resize(1024, 600);
                    QApplication::processEvents();
                    apptest::saveScreen(&d, QStringLiteral("principal_acao_") + nome);
                }
                return ui::mrCancel;
            });
            // trigger() comes back once the dialog has been answered, so classe and titulo are
            // filled by the time the block ends.
            acao->trigger();
        }
        const QString caption = QString::fromUtf8(a.Caption);
        // Three outcomes are possible: a grid action opens the common grid, a framework action its
        // own window class, and the rest a window recognised by the action's caption.
        if (a.Abre == TAbreAcao::Grade)
            EXPECT_EQ(classe, QStringLiteral("TFrmGrid")) << a.Alvo;
        else if (sistema.contains(nome))
            EXPECT_EQ(classe, sistema.value(nome));
        else
            EXPECT_EQ(titulo, caption) << "the placeholder of " << a.Alvo;
        // The run is counted even though the window was cancelled: the count is about opening, not
        // about what was done inside.
        EXPECT_EQ(conta(CurrentUserCode, nome), contaDepois(antes));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        ++feitos;
    }
    EXPECT_EQ(feitos, 62);
    EXPECT_EQ(w.ACTS->actions().size(), 64);
    // "Sair do Sistema" asks first; "Não" keeps the window.
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Sair do Sistema"), ui::mrCancel);
        w.Acao(QStringLiteral("act_cad_sair"))->trigger();
        ASSERT_EQ(respostas.opened().size(), 1);
        EXPECT_EQ(respostas.opened().first().title, QStringLiteral("Sair do Sistema"));
    }
    EXPECT_TRUE(w.isVisible());
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Sair do Sistema"), ui::mrOk);
        w.Acao(QStringLiteral("act_cad_sair"))->trigger();
    }
    EXPECT_FALSE(w.isVisible());
}

TEST_F(PrincipalTest, GateCountsRefusedRunsAndDisablesActionsWithoutTheirCode)
{
    // The window is built but not shown, so no default favourites are written and the count of
    // zero rows below is exact.
    TFrmPrincipal w;
    // Nobody logged in: everything disabled and nothing counted.
    w.AtualizarAcoes();
    EXPECT_FALSE(w.Acao(QStringLiteral("act_relogin"))->isEnabled());
    // The gate is called directly because Qt ignores trigger() on a disabled action, so the
    // refusal inside the gate would not be reached that way.
    w.ACTSExecute(w.Acao(QStringLiteral("act_mov_vendas")));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ACTIONS")), QStringLiteral("0"));

    const int vendedor = novoUsuario(QStringLiteral("VENDEDOR"), {QStringLiteral("VEN")});
    // With the single code VEN, the sales action is enabled, and so are the new login and the
    // exit, for which the user holds no code. The cash and user actions stay disabled.
    ASSERT_TRUE(entrar(QStringLiteral("VENDEDOR"), QStringLiteral("VENDEDOR")));
    w.AtualizarAcoes();
    EXPECT_TRUE(w.Acao(QStringLiteral("act_mov_vendas"))->isEnabled());
    EXPECT_TRUE(w.Acao(QStringLiteral("act_relogin"))->isEnabled());
    EXPECT_TRUE(w.Acao(QStringLiteral("act_cad_sair"))->isEnabled());
    EXPECT_FALSE(w.Acao(QStringLiteral("act_fin_caixa"))->isEnabled());
    EXPECT_FALSE(w.Acao(QStringLiteral("act_cad_usuarios"))->isEnabled());

    // The permission taken away after the update: the gate counts the run and
    // refuses it without a word.
    ui::ModalAnswers respostas;
    // Two calls from a user with no row yet must give exactly 2: the first creates the row and the
    // second raises it.
    w.ACTSExecute(w.Acao(QStringLiteral("act_fin_caixa")));
    w.ACTSExecute(w.Acao(QStringLiteral("act_fin_caixa")));
    EXPECT_TRUE(respostas.opened().isEmpty());
    EXPECT_EQ(conta(vendedor, QStringLiteral("act_fin_caixa")), QStringLiteral("2"));
    // A quote in an action's name reaches the statement as a value.
    QAction estranha(QStringLiteral("x"));
    estranha.setObjectName(QStringLiteral("act'; DELETE FROM ACTIONS; --"));
    w.ACTSExecute(&estranha);
    EXPECT_EQ(conta(vendedor, QStringLiteral("act_fin_caixa")), QStringLiteral("2"));
    // The doubled quote inside the SQL text stands for one quote, so this finds the row stored
    // under the odd name, counted once like any other run.
    EXPECT_EQ(value(QStringLiteral("SELECT ACT_CONTA FROM ACTIONS WHERE ACT_NOME STARTING WITH 'act'''")),
              QStringLiteral("1"));
}

TEST_F(PrincipalTest, NewUserGetsTheSevenDefaultFavouritesInOrder)
{
    // He holds just the codes for contacts and products, yet the seven defaults are offered to him
    // whatever his permissions; those he may not run appear disabled.
    const int novo = novoUsuario(QStringLiteral("NOVATO"), {QStringLiteral("CON"), QStringLiteral("PRO")});
    ASSERT_TRUE(entrar(QStringLiteral("NOVATO"), QStringLiteral("NOVATO")));
    TFrmPrincipal w;
    mostrar(w);
    const QStringList esperados{QStringLiteral("A - Controle de Clientes/Fornecedores"),
                                QStringLiteral("B - Controle de Produtos"),
                                QStringLiteral("C - Controle de Acertos de Estoque"),
                                QStringLiteral("D - Controle de Funcionários"),
                                QStringLiteral("E - Controle de Vendas e Orçamentos"),
                                QStringLiteral("F - Controle de Compras e Pedidos"),
                                QStringLiteral("G - Fluxo de Caixa e Pendências")};
    EXPECT_EQ(favoritos(w), esperados);
    EXPECT_EQ(w.PnUsuario->text(), QStringLiteral("NOVATO"));
    EXPECT_EQ(w.PnUsuario->toolTip(), QStringLiteral("Usuário: NOVATO"));
    EXPECT_TRUE(w.PnIP->text().startsWith(QStringLiteral("Net: ")));
    apptest::saveScreen(&w, QStringLiteral("principal_novo_usuario"));
    // The defaults are seeded from -1 for the first down to -7 for the seventh. Sorted by count
    // they keep their order, and one real run of any other action, counted 1, ranks above them.
    EXPECT_EQ(conta(novo, QStringLiteral("act_cad_clientes")), QStringLiteral("-1"));
    EXPECT_EQ(conta(novo, QStringLiteral("act_fin_caixa")), QStringLiteral("-7"));
    // A disabled favourite shows disabled.
    EXPECT_FALSE(w.Acao(QStringLiteral("act_fin_caixa"))->isEnabled());

    // The letter B on the window runs "Controle de Produtos" through its button.
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmGrid"), ui::mrCancel);
        // The letter belongs to the button's position, not to the action. Here B is the second
        // default, seeded with -2, so one run leaves it at -1.
        tecla(w, Qt::Key_B);
        ASSERT_EQ(respostas.opened().size(), 1);
    }
    EXPECT_EQ(conta(novo, QStringLiteral("act_pro_controle")), QStringLiteral("-1"));
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmGrid"), ui::mrCancel);
        w.Acao(QStringLiteral("act_cad_clientes"))->trigger();
    }
    EXPECT_EQ(conta(novo, QStringLiteral("act_cad_clientes")), QStringLiteral("0"));
    // Shown again, the user has favourites: nothing more is written.
    w.hide();
    mostrar(w);
    // The runs above changed existing rows, so there are still seven. Their counts are now 0, -1,
    // -3 and so on down to -7, which leaves the order as it was.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ACTIONS WHERE USU_CODIGO = %1").arg(novo)),
              QStringLiteral("7"));
    EXPECT_EQ(favoritos(w).first(), QStringLiteral("A - Controle de Clientes/Fornecedores"));
    EXPECT_EQ(favoritos(w).at(1), QStringLiteral("B - Controle de Produtos"));
}

TEST_F(PrincipalTest, AnotherUsersLoginShowsOnlyHisNameFavouritesAndMessages)
{
    // The administrator has a message and favourites of his own.
    const QString arquivo = folder.filePath(QStringLiteral("msg.ini"));
    // The update has no condition and reaches the users that exist now. CAIXA is created further
    // down, so he has no message of his own.
    exec(QStringLiteral("UPDATE USUARIOS SET USU_MENSAGEM = '%1'")
             .arg(mensagem(arquivo, QStringLiteral("REUNIAO"), QStringLiteral("GERENTE"),
                           QStringLiteral("Reunião às 10h"))));
    ASSERT_TRUE(entrarAdmin());
    const int admin = CurrentUserCode;
    // The count of 50 puts this action first among the administrator's favourites, which makes it
    // easy to see whether it leaks into another user's list.
    exec(QStringLiteral("INSERT INTO ACTIONS (ACT_CODIGO, ACT_NOME, ACT_CONTA, USU_CODIGO) VALUES "
                        "(900, 'act_fer_sql', 50, %1)")
             .arg(admin));
    TFrmPrincipal w;
    mostrar(w);
    EXPECT_EQ(favoritos(w).first(), QStringLiteral("A - Interpretador SQL"));
    const QStringList comMensagem = alertas(w).values(bibalertas::kTagMensagem);
    ASSERT_EQ(comMensagem.size(), 1);
    EXPECT_EQ(comMensagem.first(), QStringLiteral("14/12/2026 - 08:30 - REUNIAO"));
    apptest::saveScreen(&w, QStringLiteral("principal_admin"));

    novoUsuario(QStringLiteral("CAIXA"), {QStringLiteral("VEN")});
    {
        ui::ModalAnswers respostas;
        // The answer is written out here because entrar would start a login itself, while this
        // login has to be started by the window's own action.
        respostas.add(QStringLiteral("Login"), [&](QDialog &d) {
            auto &f = dynamic_cast<TFrmUsuLogin &>(d);
            f.EdtUsuario->setText(QStringLiteral("CAIXA"));
            f.EdtSenha->setText(QStringLiteral("CAIXA"));
            f.EdtSenha->setFocus();
            return ui::answerKey(Qt::Key_Return)(d);
        });
        w.Acao(QStringLiteral("act_relogin"))->trigger();
    }
    EXPECT_EQ(CurrentUserName, QStringLiteral("CAIXA"));
    // The same window object stays open through the change of user, so its status bar, alerts,
    // favourites and enabled actions have to be rebuilt without being shown again.
    EXPECT_EQ(w.PnUsuario->text(), QStringLiteral("CAIXA"));
    EXPECT_EQ(w.PnUsuario->toolTip(), QStringLiteral("Usuário: CAIXA"));
    EXPECT_TRUE(alertas(w).values(bibalertas::kTagMensagem).isEmpty());
    // CAIXA had no counts yet, so he gets the seven defaults, and the row with 50 runs is not
    // among them because it carries the administrator's code.
    EXPECT_EQ(favoritos(w).size(), 7);
    EXPECT_FALSE(favoritos(w).contains(QStringLiteral("A - Interpretador SQL")));
    EXPECT_FALSE(w.Acao(QStringLiteral("act_fer_sql"))->isEnabled());
    EXPECT_TRUE(w.Acao(QStringLiteral("act_mov_vendas"))->isEnabled());
    apptest::saveScreen(&w, QStringLiteral("principal_relogin"));
}

TEST_F(PrincipalTest, KeysAndCalculator)
{
    ASSERT_TRUE(entrarAdmin());
    // A calculator on the search path: F11 starts it.
    QTemporaryDir bin;
    const QString marca = bin.filePath(QStringLiteral("iniciada"));
    const QString calc = bin.filePath(QStringLiteral("xcalc"));
    {
        // The scope closes the file before it is run; the script has to be written out completely
        // by then.
        QFile f(calc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho > '%1'\n").arg(marca).toUtf8());
    }
    // Without the execute permission the file could not be started as a program.
    QFile::setPermissions(calc, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The search path holds this folder alone, so a calculator installed on the machine cannot be
    // found instead. The script still works, since it names its shell by full path and uses
    // nothing but echo, which the shell provides. The old path is put back further down.
    qputenv("PATH", bin.path().toUtf8());
    {
        TFrmPrincipal w;
        EXPECT_EQ(frmprincipal::calculadora(), calc);
        EXPECT_TRUE(w.CalculadoraRegistrada());
        EXPECT_EQ(w.PnCalc->text(), QStringLiteral("F11 = Calculadora"));
        w.Hot_Key();
        // The program starts on its own time, so the test looks for the file every 100 ms and
        // gives up after 50 tries, about five seconds.
        for (int i = 0; i < 50 && !QFile::exists(marca); ++i)
            QTest::qWait(100);
        EXPECT_TRUE(QFile::exists(marca));
    }
    // Switched off in the settings: no F11 and no text.
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("CALCULADORA"), false);
    {
        // A new window is built for each setting because the key and its text are checked straight
        // after construction, without showing the window.
        TFrmPrincipal w;
        EXPECT_FALSE(w.CalculadoraRegistrada());
        EXPECT_TRUE(w.PnCalc->text().isEmpty());
    }
    // None installed: the same.
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("CALCULADORA"), true);
    // The fixture's folder contains no calculator, so the setting is on but there is nothing to
    // start.
    qputenv("PATH", folder.path().toUtf8());
    {
        TFrmPrincipal w;
        EXPECT_FALSE(w.CalculadoraRegistrada());
        EXPECT_TRUE(w.PnCalc->text().isEmpty());
    }
    qputenv("PATH", path);

    TFrmPrincipal w;
    mostrar(w);
    EXPECT_TRUE(
        w.windowTitle().startsWith(QStringLiteral("VANTREXO - TERVALO NX - Gestão de Lojas de Informática")));
    EXPECT_FALSE(w.LblVersao->text().isEmpty());
    EXPECT_EQ(w.PnData->text(), QStringLiteral("F2 = CORES / F3 = SOBRE"));
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmSplashScreen"), ui::mrCancel);
        tecla(w, Qt::Key_F3);
        ASSERT_EQ(respostas.opened().size(), 1);
        EXPECT_EQ(respostas.opened().first().className, QStringLiteral("TFrmSplashScreen"));
    }
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmTheme"), ui::mrCancel);
        tecla(w, Qt::Key_F2);
        ASSERT_EQ(respostas.opened().size(), 1);
        EXPECT_EQ(respostas.opened().first().className, QStringLiteral("TFrmTheme"));
    }
    EXPECT_TRUE(w.isVisible());
    // A digit opens its category: "1 - Cadastros" lists its seven actions.
    tecla(w, Qt::Key_1);
    QApplication::processEvents();
    // The panel now lists the category instead of the favourites, and the letters start again from
    // A.
    EXPECT_EQ(favoritos(w).size(), 7);
    EXPECT_EQ(favoritos(w).first(), QStringLiteral("A - Controle de Clientes/Fornecedores"));
    // Closing the window asks; "Não" keeps it open.
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Sair do Sistema"), ui::mrCancel);
        // Closing by the window's own button takes the same question as the exit action, so a
        // cancelled answer must leave the window visible.
        w.close();
    }
    EXPECT_TRUE(w.isVisible());
}

namespace {

// One row more for each alert of this edition, and the caption it shows under.
struct LinhaAlerta
{
    // The tag is the link between the parts: it picks the counting statement in sqlContagem and
    // identifies the button. The caption is kept without its count, and sql is a list because an
    // alert may need more than one row, as a purchase needs its item.
    int tag;
    const char *caption;
    QStringList sql;
};

// The dates are relative to CURRENT_DATE, so the rows count on whatever day the test runs. Some
// entries change the fixture's rows instead of adding one: product 10 gets a minimum five above
// its stock, and COALESCE makes a missing stock count as 0, so the minimum becomes 5.
QList<LinhaAlerta> linhasAlertas()
{
    // The texts hold accented letters in UTF-8, so they are converted explicitly.
    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    return {
        {22,
         "ATUALIZAR IBPT",
         {s("INSERT INTO IBPT (IBP_UUID, IBP_FIM) VALUES ('A0000000-0000-0000-0000-000000000001', "
            "CURRENT_DATE - 1)")}},
        {1,
         "FINANCEIRO",
         {s("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CON_CODIGO, CAI_PLANO, CAI_HISTORICO, "
            "CAI_CREDITO, CAI_DEBITO) VALUES (9001, CURRENT_DATE, CURRENT_DATE, 2, 'CAIXA', 'ALERTA', 10, "
            "0)")}},
        {2,
         "ORÇAMENTOS 7 DIAS",
         {s("UPDATE VENDAS SET VEN_DATAVALIDORCAM = CURRENT_DATE + 3, VEN_PAGO = 1")}},
        {3,
         "PRODUTOS",
         {s("UPDATE PRODUTOS SET PRO_ATIVO = 0, PRO_ESTOQUEMIN = COALESCE(PRO_ESTOQUE, 0) + 5 WHERE "
            "PRO_CODIGO = 10")}},
        {4,
         "CLIENTES",
         {s("UPDATE CONTATOS SET CON_VALIDADECARTAO = CURRENT_DATE - 1 WHERE CON_CODIGO = 2")}},
        {5,
         "PDV ABERTO",
         {s("INSERT INTO PDV (PDV_CODIGO, FUN_CODIGO, PDV_DATAABRE, PDV_HORAABRE) VALUES (9001, 1, "
            "CURRENT_DATE, "
            "CURRENT_TIME)")}},
        {6,
         "STATUS CLIENTES",
         {s("INSERT INTO CONTATOSSTATUS (CST_CODIGO, CON_CODIGO, CST_DATAALERTA) VALUES (9001, 2, "
            "CURRENT_DATE)")}},
        {7,
         "VENDAS A ENTREGAR",
         {s("INSERT INTO ENTREGAR (VEI_CODIGO, CON_CODIGO, PRO_CODIGO, ENT_DATA, ENT_QTDE, ENT_ENTREGUE) "
            "VALUES "
            "(9001, 2, 10, CURRENT_DATE, 2, 0)")}},
        {8,
         "COMPRAS A ENTREGAR",
         {s("INSERT INTO COMPRAS (COP_CODIGO, COP_DATA, COP_HORA, CON_CODIGO, FUN_CODIGO, COP_STATUS, "
            "COP_PAGO, "
            "COP_TOTAL, COP_FRETE) VALUES (9001, CURRENT_DATE, CURRENT_TIME, 3, 1, 'PEDIDO', 0, 100, 0)"),
          s("INSERT INTO COMPRASITENS (COI_CODIGO, COP_CODIGO, PRO_CODIGO, COI_QTDE, COI_QTDE_ENTREGUE) "
            "VALUES "
            "(9001, 9001, 10, 3, 0)")}},
        {12,
         "ORDEM SERVIÇO",
         {s("INSERT INTO ORDEMSERV (OSE_CODIGO, OSE_DATA, OSE_HORA, CON_CODIGO, FUN_CODIGO, OSE_STATUS, "
            "OSE_PAGO, "
            "OSE_CANCELADA, OSE_TOTAL, OSE_ABERTURA) VALUES (9001, CURRENT_DATE, CURRENT_TIME, 2, 1, "
            "'ABERTA', 1, 1, "
            "150, CURRENT_DATE)")}},
        {13,
         "MENSALIDADE",
         {s("INSERT INTO CONTRATOS (CRT_CODIGO, CON_CODIGO, CRT_VENCIMENTO) VALUES (9001, 2, "
            "CURRENT_DATE)")}},
        {17,
         "EQUIPAMENTOS",
         {s("INSERT INTO EQUIPAMENTOS (EQU_CODIGO, CON_CODIGO, EQU_ALERTADATA) VALUES (9001, 2, "
            "CURRENT_DATE)")}},
        {18,
         "EMPRÉSTIMOS",
         {s("INSERT INTO EMPRESTIMOS (EMP_CODIGO, CON_CODIGO, EMP_PRAZO) VALUES (9001, 2, CURRENT_DATE)")}},
        {19,
         "NOTAS NÃO ENVIADAS",
         {s("INSERT INTO NOTASFISCAIS (NTF_CODIGO, NTF_NUMERO, NTF_MODELO, NTF_SERIE, NTF_DATAEMITE, "
            "CON_CODIGO, "
            "NTF_NATUREZA, NTF_SAIDA) VALUES (9001, 9001, '55', '1', CURRENT_DATE, 2, 'VENDA', '1')")}},
        {15,
         "CARTEIRAS SAÚDE",
         {s("UPDATE FUNCIONARIOS SET FUN_ATIVO = 0, FUN_CARTEIRASAUDE = CURRENT_DATE WHERE FUN_CODIGO = 1")}},
        {20,
         "LIGAÇÔES PENDENTES",
         {s("INSERT INTO LIGA (LIG_CODIGO, LIG_OK, FUN_CODIGO) VALUES (9001, 1, 1)")}},
        {21, "RESERVA PRODUTOS", {s("INSERT INTO VENDARESERVA (VER_CODIGO, VER_OK) VALUES (9001, 1)")}},
    };
}

} // namespace

TEST_F(PrincipalTest, EachAlertShowsWithItsCountWhenItsRowsExist)
{
    ASSERT_TRUE(entrarAdmin());
    const QList<LinhaAlerta> linhas = linhasAlertas();
    ASSERT_EQ(linhas.size(), 17);
    TFrmPrincipal w;
    // Every alert as the database counts it: a button with the count when
    // there are rows, none otherwise; the four alerts of other editions never.
    const auto conferir = [&](bool todos) {
        const QMultiMap<int, QString> botoes = alertas(w);
        for (const LinhaAlerta &l : linhas) {
            SCOPED_TRACE(l.tag);
            // The expected number is counted with the statement for that tag, not written into the
            // test, so rows the fixture already has are included and do not disturb the result.
            const int n = value(bibalertas::sqlContagem(l.tag)).toInt();
            if (todos) {
                EXPECT_GT(n, 0);
            }
            if (n > 0) {
                // A count of 3 for tag 1 must read "FINANCEIRO (3)".
                EXPECT_EQ(botoes.value(l.tag), QString::fromUtf8(l.caption) + QStringLiteral(" (") +
                                                   QString::number(n) + QLatin1Char(')'));
            } else {
                EXPECT_FALSE(botoes.contains(l.tag));
            }
        }
        for (int tag : {9, 10, 11, 16})
            EXPECT_FALSE(botoes.contains(tag));
        // The panel is visible exactly when it has at least one button.
        EXPECT_EQ(w.PnAlertas->isVisible(), !botoes.isEmpty());
    };
    mostrar(w);
    // The first check runs on the fixture's own rows, where some alerts may have none; the second
    // runs after each alert has been given a row.
    conferir(false);
    for (const LinhaAlerta &l : linhas)
        for (const QString &sql : l.sql)
            exec(sql);
    RefreshAlertas();
    conferir(true);
    // Stacked in the order they are made.
    QList<int> ordem;
    for (TVXButtonAlert *b : w.PnAlertas->findChildren<TVXButtonAlert *>(Qt::FindDirectChildrenOnly))
        ordem << ui::Tag(b);
    // The order is not that of the tags: 22 comes first and 15 stands after 19. The child order
    // returned by Qt is the order of creation, so a moved alert shows up here.
    EXPECT_EQ(ordem, (QList<int>{22, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 17, 18, 19, 15, 20, 21}));
    apptest::saveScreen(&w, QStringLiteral("principal_alertas"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    // Without the company's state the tax-table alert is not made.
    exec(QStringLiteral("UPDATE REGISTRO SET REG_UF = NULL"));
    // The company table is closed so that its next opening reads the changed row instead of the
    // one already loaded. Alert 1 is checked as well, to show that the rest of the panel was still
    // made.
    dm->REG.Close();
    RefreshAlertas();
    EXPECT_FALSE(alertas(w).contains(22));
    EXPECT_TRUE(alertas(w).contains(1));
}

// The start-up login counts the alerts while the typed password is checked,
// each time its window is confirmed; the main window's first panel shows
// those counts (taken when the user confirmed the login), and every later
// refresh counts again.
TEST_F(PrincipalTest, StartLoginCountsTheAlertsOfTheFirstPanel)
{
    // The rows go in before the login, because that is when the first panel's numbers are taken.
    for (const LinhaAlerta &l : linhasAlertas())
        for (const QString &sql : l.sql)
            exec(sql);
    const QString financeiro = bibalertas::sqlContagem(1);
    // Adds one entry due today. The code is a parameter so that two entries can be added at two
    // different moments.
    const auto caixa = [this](int codigo) {
        exec(QStringLiteral(
                 "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CON_CODIGO, CAI_PLANO, "
                 "CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES (%1, CURRENT_DATE, CURRENT_DATE, 2, "
                 "'CAIXA', 'ALERTA', 10, 0)")
                 .arg(codigo));
    };
    {
        // A wrong password first; an entry is due before the second, right one.
        ui::ModalAnswers respostas;
        // Builds the answer for one attempt. The arguments are captured by value because the
        // answer runs later, when the dialog opens. antes runs with the dialog open but not yet
        // confirmed, so what it inserts must be in the count taken at that confirmation.
        const auto digitar = [](const QString &senha, std::function<void()> antes) {
            return [senha, antes](QDialog &d) {
                auto &f = dynamic_cast<TFrmUsuLogin &>(d);
                if (antes)
                    antes();
                f.EdtUsuario->setText(QStringLiteral("ZUV"));
                f.EdtSenha->setText(senha);
                f.EdtSenha->setFocus();
                return ui::answerKey(Qt::Key_Return)(d);
            };
        };
        // Two answers under one title serve the two attempts in order: the wrong password, then
        // the right one.
        respostas.add(QStringLiteral("Login"), digitar(QStringLiteral("errada"), nullptr));
        respostas.add(QStringLiteral("Login"), digitar(QStringLiteral("ZUV"), [&] { caixa(9101); }));
        // A single call covers both attempts, since the window comes back after a wrong password.
        // The argument is false here, for the start-up login, where entrar passes true.
        ASSERT_TRUE(dm->LoginUsuario(false));
    }
    EXPECT_EQ(errors, QStringList{QStringLiteral("Falha no Login: Usuário e/ou senha inválidos!")});
    errors.clear();
    // This number includes entry 9101, added before the second confirmation. A panel still using
    // the counts of the first attempt would show one less.
    const QString naConfirmacao = value(financeiro);
    // Due after the login was confirmed: the first panel does not count it yet.
    caixa(9102);

    TFrmPrincipal w;
    mostrar(w);
    QMultiMap<int, QString> botoes = alertas(w);
    const QList<LinhaAlerta> linhas = linhasAlertas();
    for (const LinhaAlerta &l : linhas) {
        SCOPED_TRACE(l.tag);
        // Tag 1 alone has changed since the confirmation, so it is compared with the number kept
        // from then; for the other tags the present count is still the same.
        const QString n = l.tag == 1 ? naConfirmacao : value(bibalertas::sqlContagem(l.tag));
        EXPECT_EQ(botoes.value(l.tag),
                  QString::fromUtf8(l.caption) + QStringLiteral(" (") + n + QLatin1Char(')'));
    }
    EXPECT_EQ(botoes.size(), linhas.size());

    RefreshAlertas();
    EXPECT_EQ(alertas(w).value(1), QStringLiteral("FINANCEIRO (") + value(financeiro) + QLatin1Char(')'));
    // The two numbers differ by entry 9102 alone, which proves that the first panel used the
    // earlier count and that the refresh made a new one.
    EXPECT_EQ(value(financeiro).toInt(), naConfirmacao.toInt() + 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PrincipalTest, PanelHiddenWithoutAlertsAndKeptWhileCtrlIsHeld)
{
    ASSERT_TRUE(entrarAdmin());
    // Nothing counted: every counted row of the fixture cleared.
    for (int tag : {22, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 17, 18, 19, 15, 20, 21}) {
        const QString sql = bibalertas::sqlContagem(tag);
        // The rest of the counting statement, from its FROM to the end, is reused as a DELETE:
        // "SELECT ... FROM T WHERE x" becomes "DELETE FROM T WHERE x". The rows removed are
        // therefore the ones counted.
        const qsizetype from = sql.indexOf(QStringLiteral(" FROM "));
        // A procedure's result cannot be deleted from, so the purchases behind this count are
        // changed instead.
        if (sql.contains(QStringLiteral("SP_COMPRASENTREGAR")))
            exec(QStringLiteral("UPDATE COMPRAS SET COP_PAGO = 1"));
        else if (tag == 1) // its count reads either table: the rows its list shows
            exec(QStringLiteral("DELETE FROM CAIXA ") + bibalertas::condicaoGrade(1));
        else if (tag == 3 || tag == 4 || tag == 15 || tag == 2)
            continue; // rows others refer to: handled below
        else
            exec(QStringLiteral("DELETE") + sql.mid(from));
    }
    // These rows have to stay, so the values that make them count are taken away: the quotes'
    // VEN_PAGO, the minimum stocks, the balances and the expiry dates.
    exec(QStringLiteral("UPDATE VENDAS SET VEN_PAGO = 0"));
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_ESTOQUEMIN = 0, PRO_VALIDADEMENOR = NULL"));
    exec(QStringLiteral("UPDATE CONTATOS SET CON_SALDO = 0, CON_VALIDADECARTAO = NULL"));
    exec(QStringLiteral("UPDATE FUNCIONARIOS SET FUN_CARTEIRASAUDE = NULL"));
    TFrmPrincipal w;
    mostrar(w);
    EXPECT_TRUE(alertas(w).isEmpty())
        << QStringList(alertas(w).values()).join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(w.PnAlertas->isVisible());
    apptest::saveScreen(&w, QStringLiteral("principal_sem_alertas"));

    // Ctrl held when the window shows: the panel stays empty until the next refresh.
    exec(QStringLiteral("INSERT INTO LIGA (LIG_CODIGO, LIG_OK, FUN_CODIGO) VALUES (9001, 1, 1)"));
    // The key's state is replaced by a function that answers "held", as no real key can be pressed
    // here; nullptr takes the replacement away again.
    bibalertas::setCtrlPressionado([] { return true; });
    // Hiding the window and showing it again runs its show routine a second time, now with the key
    // held and one row waiting to be counted.
    w.hide();
    mostrar(w);
    EXPECT_TRUE(alertas(w).isEmpty());
    bibalertas::setCtrlPressionado(nullptr);
    RefreshAlertas();
    ASSERT_TRUE(alertas(w).contains(20));
    EXPECT_TRUE(w.PnAlertas->isVisible());
    // Ctrl held when an action that refreshes returns: the same buttons stay.
    TVXButtonAlert *antes = botaoAlerta(w, 20);
    // With a second row, a recount would give 2. The caption staying at 1 below shows that no
    // count was made.
    exec(QStringLiteral("INSERT INTO LIGA (LIG_CODIGO, LIG_OK) VALUES (9002, 1)"));
    bibalertas::setCtrlPressionado([] { return true; });
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmGrid"), ui::mrCancel);
        w.Acao(QStringLiteral("act_cad_clientes"))->trigger();
        EXPECT_EQ(respostas.opened().size(), 1);
    }
    // Comparing the pointers proves that the button was kept and not made again with the same
    // text.
    EXPECT_EQ(botaoAlerta(w, 20), antes);
    EXPECT_EQ(antes->Caption(), QStringLiteral("LIGAÇÔES PENDENTES (1)"));
}

TEST_F(PrincipalTest, ClickingAnAlertOpensItsRowsThroughTheGate)
{
    exec(
        QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CON_CODIGO, CAI_PLANO, "
                       "CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES (9001, CURRENT_DATE, CURRENT_DATE, 2, "
                       "'CAIXA', 'ALERTA', 10, 0)"));
    exec(QStringLiteral("INSERT INTO LIGA (LIG_CODIGO, LIG_OK, FUN_CODIGO) VALUES (9001, 1, 1)"));
    // The number is taken before the click, so that the rows the cash book lists can be compared
    // with what the alert had counted.
    const int n = value(bibalertas::sqlContagem(1)).toInt();
    ASSERT_GT(n, 0);

    // A seller without FIN: FINANCEIRO opens nothing; LIG is refused too.
    const int vendedor = novoUsuario(QStringLiteral("VENDEDOR"), {QStringLiteral("VEN")});
    ASSERT_TRUE(entrar(QStringLiteral("VENDEDOR"), QStringLiteral("VENDEDOR")));
    {
        TFrmPrincipal w;
        mostrar(w);
        ASSERT_NE(botaoAlerta(w, 1), nullptr);
        ui::ModalAnswers respostas;
        botaoAlerta(w, 1)->Click();
        // The work left over from the click runs before the next lookup. The button for tag 20 is
        // then fetched anew, since the refresh may have replaced it.
        QApplication::processEvents();
        ASSERT_NE(botaoAlerta(w, 20), nullptr);
        botaoAlerta(w, 20)->Click();
        EXPECT_TRUE(respostas.opened().isEmpty());
        // The disabled action never reached the gate: its default count stays.
        EXPECT_EQ(conta(vendedor, QStringLiteral("act_fin_caixa")), QStringLiteral("-7"));
        EXPECT_FALSE(bibalertas::cliqueEmAndamento());
        // The refresh still ran: the buttons are new ones with the same counts.
        EXPECT_TRUE(alertas(w).contains(1));
    }

    // The administrator: the cash book opens on exactly the counted rows, and
    // the run is counted as the action's.
    ASSERT_TRUE(entrarAdmin());
    TFrmPrincipal w;
    mostrar(w);
    int linhas = -1;
    QString sql;
    const QString antes = conta(CurrentUserCode, QStringLiteral("act_fin_caixa"));
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &d) {
            // The click counts as in progress while the list it opened is on screen, and no longer
            // after the list is closed.
            EXPECT_TRUE(bibalertas::cliqueEmAndamento());
            // The rows and the statement are read while the grid is open, when the alert's filter
            // is in force.
            linhas = dm->CAI.RecordCount();
            sql = dm->CAI.SelectSQL();
            d.resize(1024, 600);
            apptest::saveScreen(&d, QStringLiteral("principal_alerta_financeiro"));
            return ui::mrCancel;
        });
        botaoAlerta(w, 1)->Click();
        ASSERT_EQ(respostas.opened().size(), 1);
    }
    // The count and the list have separate conditions, so their equality is what shows that the
    // alert announces the very number of rows it opens.
    EXPECT_EQ(linhas, n);
    EXPECT_TRUE(sql.contains(QStringLiteral("CAI_PAGAMENTO IS NULL"))) << sql.toStdString();
    EXPECT_EQ(conta(CurrentUserCode, QStringLiteral("act_fin_caixa")), contaDepois(antes));
    EXPECT_FALSE(bibalertas::cliqueEmAndamento());
    QApplication::processEvents();
    // LIG: the list of the pending calls.
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("TFrmGrid"), [&](QDialog &) {
            linhas = dm->LIG.RecordCount();
            return ui::mrCancel;
        });
        botaoAlerta(w, 20)->Click();
        ASSERT_EQ(respostas.opened().size(), 1);
    }
    EXPECT_EQ(linhas, value(bibalertas::sqlContagem(20)).toInt());
    QApplication::processEvents();
    // The open cash register: the window of its later area (the placeholder now).
    exec(QStringLiteral(
        "INSERT INTO PDV (PDV_CODIGO, FUN_CODIGO, PDV_DATAABRE, PDV_HORAABRE) VALUES (9001, 1, "
        "CURRENT_DATE, CURRENT_TIME)"));
    // The register was opened after the panel was made, so its button appears only after a
    // refresh.
    RefreshAlertas();
    ASSERT_NE(botaoAlerta(w, 5), nullptr);
    {
        ui::ModalAnswers respostas;
        // This window is answered by its title, unlike the grids above, which are answered by
        // their class name.
        respostas.add(QStringLiteral("Abertura/Fechamento de Gaveta/Caixa"), ui::mrOk);
        botaoAlerta(w, 5)->Click();
        ASSERT_EQ(respostas.opened().size(), 1);
    }
    // An open register is one without a closing date. The data set must be left with that filter
    // and hold the single row just inserted.
    EXPECT_TRUE(dm->PDV.SelectSQL().contains(QStringLiteral("WHERE PDV_DATAFECHA IS NULL")));
    EXPECT_EQ(dm->PDV.RecordCount(), 1);
}

TEST_F(PrincipalTest, MessageButtonShowsItsMessageWithoutRefreshing)
{
    const QString arquivo = folder.filePath(QStringLiteral("msg.ini"));
    exec(QStringLiteral("UPDATE USUARIOS SET USU_MENSAGEM = '%1'")
             .arg(mensagem(arquivo, QStringLiteral("ESTOQUE"), QStringLiteral("GERENTE"),
                           QStringLiteral("Conferir o estoque"))));
    ASSERT_TRUE(entrarAdmin());
    TFrmPrincipal w;
    mostrar(w);
    TVXButtonAlert *b = botaoAlerta(w, bibalertas::kTagMensagem);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Caption(), QStringLiteral("14/12/2026 - 08:30 - ESTOQUE"));
    // The hint has two lines, the sender and then the text, parted by a carriage return.
    EXPECT_EQ(b->toolTip(), QStringLiteral("Enviada por: GERENTE\rConferir o estoque"));
    // The button objects themselves are kept, because a refresh would make new ones even if their
    // captions were the same.
    const QList<TVXButtonAlert *> antes = w.PnAlertas->findChildren<TVXButtonAlert *>();
    QString texto;
    {
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("ESTOQUE"), [&](QDialog &d) {
            // The text of all labels is joined, so the test does not depend on which label holds
            // the message.
            for (QLabel *l : d.findChildren<QLabel *>())
                texto += l->text();
            return ui::mrOk;
        });
        b->Click();
        ASSERT_EQ(respostas.opened().size(), 1);
    }
    EXPECT_TRUE(texto.contains(QStringLiteral("Conferir o estoque"))) << texto.toStdString();
    EXPECT_EQ(w.PnAlertas->findChildren<TVXButtonAlert *>(), antes);
}

TEST_F(PrincipalTest, FailingCountShowsErroAndKeepsTheButtonsMade)
{
    exec(
        QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CON_CODIGO, CAI_PLANO, "
                       "CAI_HISTORICO, CAI_CREDITO, CAI_DEBITO) VALUES (9001, CURRENT_DATE, CURRENT_DATE, 2, "
                       "'CAIXA', 'ALERTA', 10, 0)"));
    exec(QStringLiteral("INSERT INTO LIGA (LIG_CODIGO, LIG_OK, FUN_CODIGO) VALUES (9001, 1, 1)"));
    // The count of undelivered purchases reads from this procedure. In the panel's order it stands
    // after alert 1 and before alert 20, so its failure falls between the two that are checked.
    exec(QStringLiteral("DROP PROCEDURE SP_COMPRASENTREGAR"));
    ASSERT_TRUE(entrarAdmin());
    TFrmPrincipal w;
    QStringList erros;
    {
        ui::ModalAnswers respostas;
        // The answer is in place before the window is shown, since the failure comes up during the
        // show and its dialog would otherwise wait for a user.
        respostas.add(QStringLiteral("Erro"), ui::mrOk);
        mostrar(w);
        for (const ui::OpenedWindow &o : respostas.opened())
            erros << o.title;
    }
    // One title means one dialog: the panel stops at the first failing count and does not report
    // the same trouble again for the counts after it.
    EXPECT_EQ(erros, QStringList{QStringLiteral("Erro")});
    // Made before the failing count: kept; after it: not made.
    EXPECT_TRUE(alertas(w).contains(1));
    EXPECT_FALSE(alertas(w).contains(20));
    // The panel stays hidden although it already holds buttons, because making it visible comes
    // after the last count.
    EXPECT_FALSE(w.PnAlertas->isVisible());
}
