/*
 * Builds the main window and sends its actions through one gate. The constructor lays out the
 * panels, turns the action table into QAction objects and fills the toolbar from them; FormShow
 * then joins the panels to the data module, which is made later, and loads alerts, user and
 * favourites. A triggered action goes to ACTSExecute, which tests the login, counts the use and
 * tests the permission, and then to executarAcao, which opens the target and refreshes what may
 * have changed. Closing goes through closeEvent, which asks the user unless told not to.
 */
#include "frmprincipal.h"

#include "acoesprincipal.h"
#include "bibalertas.h"
#include "dm.h"
#include "entrypoints.h"
#include "platform/os/process.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/formhooks.h"
#include "platform/ui/guardedcall.h"
#include "vx_caixa.h"
#include "vx_controls.h"
#include "vx_dadosbase.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_interpretadorsql.h"
#include "vx_log_form.h"
#include "vx_mainpanel.h"
#include "vx_splashscreen.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"
#include "vx_versao.h"
#include "vx_windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QStandardPaths>
#include <QToolBar>
#include <QVBoxLayout>

// Set by the constructor and cleared by the destructor, so it is null whenever no main window
// exists.
TFrmPrincipal *FrmPrincipal = nullptr;

namespace {

const QString kTracePrincipal = QStringLiteral("PRINCIPAL");
// Name of the dynamic property that carries an action's permission code. criarAcoes writes it;
// ACTSUpdate and ACTSExecute read it.
const char *const kCodigoAcao = "HelpKeyword";

QFont arialPrincipal(int pontos)
{
    QFont f(QStringLiteral("Arial"), pontos);
    f.setBold(true);
    return f;
}

QLabel *painelStatus(QWidget *pai, const char *nome, const QString &texto)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setContentsMargins(4, 0, 4, 0);
    return l;
}

// Needs the data module, as DM is used without a test. Opens the company record on first use and
// gives an empty text when it has no row.
QString textoRegistro(const char *campo)
{
    vxdb::DataSet &reg = DM->REG;
    if (!reg.Active())
        reg.Open();
    return reg.IsEmpty() ? QString() : reg.FieldByName(QString::fromLatin1(campo)).AsString();
}

// The seven favourites of a user who has none, in the order they show.
constexpr const char *kFavoritosPadrao[] = {"act_cad_clientes", "act_pro_controle", "act_pro_estoque",
                                            "act_fun_controle", "act_mov_vendas",   "act_mov_compras",
                                            "act_fin_caixa"};

// The action bar, null marking a separator.
constexpr const char *kBarraAcoes[] = {"act_cad_clientes",
                                       "act_pro_controle",
                                       nullptr,
                                       "act_mov_abertura",
                                       "act_mov_vendas",
                                       "act_mov_compras",
                                       nullptr,
                                       "act_fin_caixa",
                                       "act_fin_receber",
                                       "act_fin_pagar",
                                       nullptr,
                                       "act_notas_controle",
                                       nullptr,
                                       "act_cad_sair"};

} // namespace

// The order matters: the action holder must exist before criarAcoes, the actions before the
// toolbar that looks them up, and all the labels before FormCreate, which writes to them.
TFrmPrincipal::TFrmPrincipal(QWidget *owner) : ui::Form(owner)
{
    FrmPrincipal = this;
    setObjectName(QStringLiteral("FrmPrincipal"));
    setWindowTitle(QStringLiteral("VANTREXO - TERVALO NX - Gestão de Lojas de Informática"));
    setWindowFlags(Qt::Window);
    setKeyPreview(true);
    resize(1024, 700);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    VXPanel1 = new TVXPanel(this);
    VXPanel1->setObjectName(QStringLiteral("VXPanel1"));
    VXPanel1->setFixedHeight(41);
    VXPanel1->setFont(arialPrincipal(20));
    VXPanel1->setAlignHorz(haLeft);
    VXPanel1->setCaption(QStringLiteral(" TERVALO NX - Gestão de Lojas de Informática"));
    auto *titulo = new QHBoxLayout(VXPanel1);
    titulo->setContentsMargins(0, 0, 8, 0);
    titulo->addStretch(1);
    LblVersao = new QLabel(VXPanel1);
    LblVersao->setObjectName(QStringLiteral("LblVersao"));
    LblVersao->setFont(arialPrincipal(12));
    LblVersao->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblVersao->setWordWrap(true);
    titulo->addWidget(LblVersao);
    layout->addWidget(VXPanel1);

    // The action manager holds the actions; it stays on the window (with no
    // size) so their shortcuts work while the window is active.
    ACTS = new QWidget(this);
    ACTS->setObjectName(QStringLiteral("ACTS"));
    ACTS->setFixedSize(0, 0);

    auto *meio = new QHBoxLayout;
    meio->setContentsMargins(0, 0, 0, 0);
    meio->setSpacing(0);
    PnMain = new TVXMainPanel(this);
    // Passes the holder while it is still empty; criarAcoes fills it further down, and the
    // categories are built only when the window shows.
    PnMain->setActions(ACTS);
    meio->addWidget(PnMain, 1);
    PnAlertas = new QFrame(this);
    PnAlertas->setObjectName(QStringLiteral("PnAlertas"));
    PnAlertas->setFixedWidth(222);
    // Without this the widget does not paint its own background and the white set in the palette
    // would not appear.
    PnAlertas->setAutoFillBackground(true);
    QPalette branco = PnAlertas->palette();
    branco.setColor(QPalette::Window, Qt::white);
    PnAlertas->setPalette(branco);
    auto *alertas = new QVBoxLayout(PnAlertas);
    alertas->setContentsMargins(3, 3, 3, 3);
    alertas->setSpacing(3);
    // This stretch must stay the last item of the layout: new alert buttons are inserted just
    // before the last item, and it keeps them pushed to the top.
    alertas->addStretch(1);
    // Stays hidden until a refresh has made at least one button.
    PnAlertas->hide();
    meio->addWidget(PnAlertas);
    layout->addLayout(meio, 1);

    PnStatus = new QFrame(this);
    PnStatus->setObjectName(QStringLiteral("PnStatus"));
    PnStatus->setFont(arialPrincipal(12));
    auto *status = new QHBoxLayout(PnStatus);
    status->setContentsMargins(2, 2, 2, 2);
    status->setSpacing(2);
    PnCalc = painelStatus(PnStatus, "PnCalc", QStringLiteral("F11 = Calculadora"));
    PnIP = painelStatus(PnStatus, "PnIP", QString());
    PnUsuario = painelStatus(PnStatus, "PnUsuario", QString());
    PnData = painelStatus(PnStatus, "PnData", QStringLiteral("F2 = CORES / F3 = SOBRE"));
    status->addWidget(PnCalc);
    status->addWidget(PnIP, 1);
    status->addWidget(PnUsuario);
    status->addWidget(PnData);
    layout->addWidget(PnStatus);

    bibalertas::setPainel(PnAlertas);
    criarAcoes();
    // The action bar: the most used actions, in groups.
    ActionToolBar1 = new QToolBar(this);
    ActionToolBar1->setObjectName(QStringLiteral("ActionToolBar1"));
    ActionToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A name that the action table lacks is left out of the bar without a message.
    for (const char *nome : kBarraAcoes) {
        if (!nome)
            ActionToolBar1->addSeparator();
        else if (QAction *a = Acao(QString::fromLatin1(nome)))
            ActionToolBar1->addAction(a);
    }
    // Index 0 is the title panel, so the bar lands between it and the middle area, although it is
    // created after both.
    layout->insertWidget(1, ActionToolBar1);
    FormCreate();
}

// The child widgets are still alive in this body, since Qt deletes them later in the base
// destructor; FormDestroy and the comparison with PnAlertas rely on that.
TFrmPrincipal::~TFrmPrincipal()
{
    FormDestroy();
    // Unregisters only this window's own panel, so a panel set meanwhile by another window stays.
    // The global pointer below is treated the same way.
    if (bibalertas::painel() == PnAlertas)
        bibalertas::setPainel(nullptr);
    if (FrmPrincipal == this)
        FrmPrincipal = nullptr;
}

// The table's name becomes the object name, and everything later goes by it: Acao, the use count,
// the search for the row in executarAcao and the alert buttons that trigger an action.
void TFrmPrincipal::criarAcoes()
{
    for (const TAcaoPrincipal &a : acoesprincipal::acoes()) {
        auto *action = new QAction(QString::fromUtf8(a.Caption), ACTS);
        action->setObjectName(QString::fromLatin1(a.Nome));
        vxmainpanel::setCategory(action, QString::fromUtf8(a.Categoria));
        action->setStatusTip(QString::fromUtf8(a.Hint));
        action->setProperty(kCodigoAcao, QString::fromLatin1(a.Codigo));
        // Qt's codes for the letter keys equal the capital letters' character codes ('C' is
        // Qt::Key_C), so the table must give a capital. A zero leaves the action without a
        // shortcut.
        if (a.Tecla)
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(a.Tecla)));
        // Having ACTS as parent is not enough: only actions added to the widget are listed by
        // actions(), which Acao and AtualizarAcoes walk, and have their shortcuts active with the
        // window.
        ACTS->addAction(action);
        connect(action, &QAction::triggered, this,
                ui::guarded(this, [this, action] { ACTSExecute(action); }));
    }
}

// An exact, case-sensitive match on the object name; null when there is none, which callers must
// test.
QAction *TFrmPrincipal::Acao(const QString &nome) const
{
    for (QAction *a : ACTS->actions())
        if (a->objectName() == nome)
            return a;
    return nullptr;
}

// Runs at the end of the constructor, possibly before the data module exists, so nothing in it may
// need DM at once. The two hooks look at DM each time they are called instead.
void TFrmPrincipal::FormCreate()
{
    TraceExec(QStringLiteral("TFrmPrincipal.FormCreate"), kTracePrincipal);
    // 1
    trataerros_start();
    // 2
    setWindowTitle(RevendaCaption(windowTitle()));
    VXPanel1->setCaption(RevendaCaptionPanel(VXPanel1->Caption()));
    // 3
    versao_mostrar(33, this, LblVersao);
    // 4
    QDir::setCurrent(QFileInfo(vxinifile::programPath()).absolutePath());
    // 5
    m_caption = windowTitle();
    // 6: no program gets a system-wide hot key here; F11 works in every
    // window of the program, when a calculator is installed.
    const QString calc = frmprincipal::calculadora();
    // Both are needed: the setting, on by default, and an installed calculator. Otherwise no
    // shortcut is made, and the status text that offers F11 is cleared too.
    if (LoadConfig(QStringLiteral("GERAL"), QStringLiteral("CALCULADORA"), true).toBool() &&
        !calc.isEmpty()) {
        m_calculadora = new QShortcut(QKeySequence(Qt::Key_F11), this);
        m_calculadora->setContext(Qt::ApplicationShortcut);
        connect(m_calculadora, &QShortcut::activated, this, ui::guarded(this, [this] { Hot_Key(); }));
    } else {
        PnCalc->clear();
    }
    // 7
    ui::setActiveFormHook([](QWidget *form) {
        // Tested at each call, because the hook is installed before the data module is there and
        // windows may become active at any time.
        if (DM && form)
            DM->Temas.ThemeActiveForm(form);
    });
    ui::setFocusChangeHook([](QWidget *, QWidget *) {
        if (DM)
            DM->Temas.ThemeActiveControl();
    });
}

// The two hooks are global to the program, so they are emptied here and do not go on running after
// this window is gone.
void TFrmPrincipal::FormDestroy()
{
    TraceExec(QStringLiteral("TFrmPrincipal.FormDestroy"), kTracePrincipal);
    ui::setActiveFormHook({});
    ui::setFocusChangeHook({});
    delete m_calculadora;
    // With the pointer null, running this routine again would do no harm, as deleting null does
    // nothing.
    m_calculadora = nullptr;
    // A file that does not exist makes remove return false, which is ignored.
    QFile::remove(GetDirConfig(QStringLiteral("comprep.qrp")));
}

// Searches for the calculator again at each press, so one uninstalled since the start simply opens
// nothing.
void TFrmPrincipal::Hot_Key()
{
    TraceExec(QStringLiteral("TFrmPrincipal.Hot_Key"), kTracePrincipal);
    const QString calc = frmprincipal::calculadora();
    if (!calc.isEmpty())
        os::startDetached(calc, {});
}

void TFrmPrincipal::ligarModuloDados()
{
    // The window is made before the data module; the panels meet it here.
    if (!DM)
        return;
    // Runs at every show and only sets the same addresses again, so repeating it is harmless. The
    // main panel needs the data set before montarFavoritos can fill it.
    PnMain->setDataSet(&DM->ACT);
    PnMain->setTema(&DM->Temas);
    VXPanel1->setTheme(&DM->Temas);
}

void TFrmPrincipal::mostrarUsuario()
{
    PnUsuario->setText(CurrentUserName);
    PnUsuario->setToolTip(QStringLiteral("Usuário: ") + CurrentUserName);
}

// Shows the current user's favourites and, for a user with none, stores the default ones first.
// The user code must be set on the panel before the categories and items are built.
void TFrmPrincipal::montarFavoritos()
{
    PnMain->SetUsuario(CurrentUserCode);
    PnMain->MontarCategorias();
    PnMain->MontarItens(QString());
    // An inactive data set is not taken for an empty one: the defaults are written only when the
    // favourites were read and no row came back.
    if (!DM || !DM->ACT.Active() || !DM->ACT.IsEmpty())
        return;
    // Negative counts keep the seven in this order; any action the user runs
    // moves above them.
    TDMDataSet &act = DM->ACT;
    int conta = 0;
    for (const char *nome : kFavoritosPadrao) {
        act.Append();
        act.FieldByName(QStringLiteral("ACT_NOME")).setAsString(QString::fromLatin1(nome));
        // Counts down before storing: the first name gets -1, the second -2 and the seventh -7.
        // Sorted from the highest count, they keep the order of the array.
        act.FieldByName(QStringLiteral("ACT_CONTA")).setAsInteger(--conta);
        act.FieldByName(QStringLiteral("USU_CODIGO")).setAsInteger(CurrentUserCode);
        VXDBManager()->PostDataSet(&act);
    }
    // Builds the list a second time, as the first one was made before these rows existed.
    PnMain->MontarItens(QString());
}

// Runs each time the program shows the window, also after the hide and show of a theme change, so
// every step has to stand being repeated.
void TFrmPrincipal::FormShow()
{
    TraceExec(QStringLiteral("TFrmPrincipal.FormShow"), kTracePrincipal);
    ligarModuloDados();
    // 1
    RefreshAlertas();
    // 2
    const QString ips = QStringLiteral("Net: ") + GetLocalIPs();
    PnIP->setText(ips);
    PnIP->setToolTip(QStringLiteral("Informações da Rede - ") + ips);
    // 3
    mostrarUsuario();
    // 4-5
    if (DM && DM->BaseDados.Connected())
        montarFavoritos();
    // Comes last because the enabled state depends on the user's name and permissions.
    AtualizarAcoes();
}

void TFrmPrincipal::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored; the alerts and favourites are not reloaded for that.
    if (!event->spontaneous())
        ui::callGuarded(this, [this] { FormShow(); });
}

// True lets the window close.
bool TFrmPrincipal::FormCloseQuery()
{
    return MsgPergunta(QStringLiteral("Sair do Sistema"), QStringLiteral("Deseja Sair do Sistema ?")) ==
           ui::mrOk;
}

// Ends what trataerros_start began in FormCreate. It is reached only once the closing is certain,
// not when the user answers no.
void TFrmPrincipal::FormClose()
{
    TraceExec(QStringLiteral("TFrmPrincipal.FormClose"), kTracePrincipal);
    trataerros_end();
}

void TFrmPrincipal::EncerrarSemPerguntar()
{
    // Must be set before close(), which runs closeEvent at once. It is not lowered again, so any
    // later close goes unasked too.
    m_semPergunta = true;
    close();
}

void TFrmPrincipal::closeEvent(QCloseEvent *event)
{
    if (!m_semPergunta && !FormCloseQuery()) {
        // Ignoring the event is what keeps the window open; returning alone would not.
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // Since reject is redirected to close(), the usual end of a dialog is bypassed; the result and
    // the finished signal are therefore given here, for whoever waits on them.
    setResult(ui::mrCancel);
    emit finished(ui::mrCancel);
}

void TFrmPrincipal::reject()
{
    // Esc or the window's close button: the window asks first.
    close();
}

// Setting key, a reference, to 0 marks the key as used. F2 and F3 are tested before the modifiers,
// so they also work with Ctrl or Alt held.
void TFrmPrincipal::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F2) {
        key = 0;
        if (!DM)
            return;
        DM->Temas.SelectTheme();
        // The new theme is applied to this window at once; hiding and showing it then runs
        // FormShow again, which rebuilds the alert buttons and the favourites.
        DM->Temas.ThemeActiveForm(this);
        hide();
        show();
        return;
    }
    if (key == Qt::Key_F3) {
        key = 0;
        splash_sobre();
        return;
    }
    // A digit opens a category, a letter runs the button bearing it.
    if (shift & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        // For digits and letters Qt's key code equals the character code, so Key_A gives 'A'.
        // Letters thus arrive as capitals, with or without Shift, and the panel has to compare
        // them that way.
        const QChar c(key);
        key = 0;
        PnMain->ReceiveKey(c);
    }
}

// ---- the gate ---------------------------------------------------------------

void TFrmPrincipal::ACTSUpdate(QAction *action)
{
    // An action without a code needs only a logged-in user. Disabling is what the user sees;
    // ACTSExecute tests the permission again when the action runs.
    const QString codigo = action->property(kCodigoAcao).toString().trimmed();
    action->setEnabled(!CurrentUserName.isEmpty() && (codigo.isEmpty() || ModuleAllowed(codigo)));
}

void TFrmPrincipal::AtualizarAcoes()
{
    for (QAction *a : ACTS->actions())
        ACTSUpdate(a);
}

// Adds one to the current user's count for this action, creating the row at the first use. The
// caller must have tested DM. It borrows the data set the main panel also uses, and leaves it
// closed with this one-action statement.
void TFrmPrincipal::contarUso(const QString &nome)
{
    TDMDataSet &act = DM->ACT;
    act.Close();
    act.setSelectSQL(
        QStringLiteral("SELECT * FROM ACTIONS WHERE USU_CODIGO = :USUARIO AND ACT_NOME = :NOME"));
    act.ParamByName(QStringLiteral("USUARIO")).setAsInteger(CurrentUserCode);
    act.ParamByName(QStringLiteral("NOME")).setAsString(nome);
    act.Open();
    // A row whose key is null is handled like no row, so a new one is appended instead of edited.
    if (act.IsEmpty() || act.FieldByName(QStringLiteral("ACT_CODIGO")).IsNull())
        act.Append();
    else
        act.Edit();
    vxdb::Field &conta = act.FieldByName(QStringLiteral("ACT_CONTA"));
    act.FieldByName(QStringLiteral("ACT_NOME")).setAsString(nome);
    // A new row starts from null and gets 1; a default favourite stored with -3 goes to -2. The
    // name and user are written in both cases, which an existing row does not notice.
    conta.setAsInteger((conta.IsNull() ? 0 : conta.AsInteger()) + 1);
    act.FieldByName(QStringLiteral("USU_CODIGO")).setAsInteger(CurrentUserCode);
    VXDBManager()->PostDataSet(&act);
    act.Close();
}

// The one entry for menu, toolbar, shortcut and alert button alike. Without a logged-in user
// nothing happens and nothing is counted.
void TFrmPrincipal::ACTSExecute(QAction *action)
{
    TraceExec(QStringLiteral("TFrmPrincipal.ACTSExecute"), kTracePrincipal);
    // 1
    if (CurrentUserName.isEmpty())
        return;
    // 2-3: the use counts even when the permission refuses it below.
    const QString nome = action->objectName().trimmed();
    if (DM)
        contarUso(nome);
    // 4
    const QString codigo = action->property(kCodigoAcao).toString().trimmed();
    if (!codigo.isEmpty() && !ModuleAllowed(codigo))
        return;
    // 5
    executarAcao(action);
}

// Opens what the row says and brings the window up to date afterwards. It tests no permission
// itself, so it must be reached through ACTSExecute.
void TFrmPrincipal::executarAcao(QAction *action)
{
    const QString nome = action->objectName();
    const TAcaoPrincipal *a = acoesprincipal::acao(nome);
    if (!a)
        return;
    // The trace name is put together from the action's name: act_cad_clientes gives
    // "TFrmPrincipal.act_cad_clientesExecute". Only act_mov_serial is written under another name,
    // act_serv_serial.
    TraceExec(QStringLiteral("TFrmPrincipal.") +
                  (nome == QLatin1String("act_mov_serial") ? QStringLiteral("act_serv_serial") : nome) +
                  QStringLiteral("Execute"),
              kTracePrincipal);
    const QString alvo = QString::fromLatin1(a->Alvo);
    const QString caption = action->text();
    switch (a->Abre) {
    case TAbreAcao::Grade:
        DM->DataCase.ExecuteGrid(alvo);
        break;
    case TAbreAcao::Sistema:
        // Each window is recognised by the text in the row's Alvo. A text matching no branch opens
        // nothing, so a new row of this kind also needs a branch here.
        if (alvo == QLatin1String("UserAdmin")) {
            UserAdmin();
        } else if (alvo == QLatin1String("ShowMessenger")) {
            ShowMessenger();
        } else if (alvo == QLatin1String("ConnectDatabase")) {
            VXDBManager()->ConnectDatabase(true);
        } else if (alvo == QLatin1String("LogShow")) {
            LogShow();
        } else if (alvo == QLatin1String("interpretador_executar")) {
            // The console's printouts carry the company's header and logo.
            dados_cabecalho1 = textoRegistro("REG_NOME");
            dados_cabecalho2 = textoRegistro("REG_LINHA1");
            dados_cabecalho3 = textoRegistro("REG_LINHA2");
            dados_cabecalho4 = textoRegistro("REG_LINHA3");
            dados_logotipo = DM->DataCase.ReportFoto;
            interpretador_executar(QStringLiteral("CMD_CODIGO"), QStringLiteral("CMD_DESCRICAO"),
                                   QStringLiteral("CMD_SQL"), QStringLiteral("CMDSQL"),
                                   QStringLiteral("GEN_CMDSQL_ID"));
        }
        break;
    case TAbreAcao::Registro:
        // A later area registers either the action itself or its window.
        if (entrypoints::HasCommand(nome))
            entrypoints::RunCommand(nome, caption, action);
        else
            entrypoints::OpenWindow(alvo, caption);
        break;
    case TAbreAcao::Relogin:
        // Returns when the login has ended; only then do the user globals read by the next steps
        // hold the new values.
        DM->LoginUsuario(true);
        mostrarUsuario();
        // The next user sees his own favourites and messages, never the last one's.
        montarFavoritos();
        RefreshAlertas();
        break;
    case TAbreAcao::Sair:
        // Goes through closeEvent, so the question is asked here too. If the user stays, the lines
        // after the switch still run.
        close();
        break;
    }
    // Comes after the window has been opened, so that the counts take in what was changed while
    // the call ran.
    if (a->Alertas)
        RefreshAlertas();
    // Done after every action, since a new login or the user administration may have changed what
    // the current user is allowed to run.
    AtualizarAcoes();
}

namespace frmprincipal {

// Takes the first of these programs found on the search path, in this order; an empty text means
// none is installed, and both callers test for it.
QString calculadora()
{
    for (const char *nome : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
        const QString caminho = QStandardPaths::findExecutable(QString::fromLatin1(nome));
        if (!caminho.isEmpty())
            return caminho;
    }
    return {};
}

// Must run before something asks the registry for these two names. The refresh command ignores the
// object it is given.
void InstalarEntradas()
{
    entrypoints::RegisterCommand(QStringLiteral("RefreshAlertas"), [](QObject *) { RefreshAlertas(); });
    // The cash book's own statistics window ("Estatísticas Financeiras").
    entrypoints::RegisterWindow(QStringLiteral("caixa_estatisticas"), [] { caixa_estatisticas(); });
}

} // namespace frmprincipal
