/*
 * Lets the user enter, test and confirm where the database is. Showing the form loads the stored
 * settings into the fields; the buttons and their function keys run the same handlers, and the
 * caller reads the result through Server, Path, Port and the other getters after Execute returns
 * true. The form itself saves nothing. A connection test borrows the program's own database object
 * and gives it back closed, with its former name and parameters. install hands the form to the
 * database manager, which creates it on demand.
 */
#include "vx_database_formconnect.h"

#include "platform/os/netinfo.h"
#include "platform/os/process.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/guardedcall.h"
#include "vx_controls.h"
#include "vx_cripto.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"
#include "vx_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("IBCONFIG");

void traceDatabaseFormconnect(const char *handler)
{
    TraceExec(QStringLiteral("TFrmVXDBConnect.") + QLatin1String(handler), QStringLiteral("FORMCONNECT"));
}

QLabel *note(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSize(8);
    l->setFont(f);
    return l;
}

// A stored user or password: unscrambled, or blank when the stored text is
// damaged (the user types it again here).
QString unscrambled(const QString &file, const QString &key)
{
    const QString raw = LoadConfigFile(file, kSection, key, QString()).toString();
    try {
        // Caught here so that one damaged value does not keep the window from opening, as this is
        // where it can be corrected.
        return Decripta(raw, VXDBSettingsKey());
    } catch (const rtl::Exception &) {
        return QString();
    }
}

} // namespace

TFrmVXDBConnect::TFrmVXDBConnect(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("FrmVXDBConnect"));
    setWindowTitle(QStringLiteral("Configuração do Banco de Dados"));
    setKeyPreview(true);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    Tema = new TVXTheme(this);
    // Both are replaceable functions, and the handlers accept an empty one. Ping gives the time in
    // milliseconds, and a negative number means no answer.
    ListComputers = [] { return GetNetworkComputers(true); };
    Ping = [](const QString &host) { return os::ping(host, 4000); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    PnTitulo = new TVXPanel(this);
    PnTitulo->setTheme(Tema);
    PnTitulo->setCaption(QStringLiteral("Configurações de Conexão"));
    PnTitulo->setFixedHeight(36);
    QFont titleFont(QStringLiteral("Arial"), 14);
    titleFont.setBold(true);
    PnTitulo->setFont(titleFont);
    layout->addWidget(PnTitulo);

    auto *gbIp = new QGroupBox(
        QStringLiteral("Nº IP (caso o banco de dados esteja neste computador o IP deve ser 127.0.0.1)"), this);
    auto *ipLayout = new QGridLayout(gbIp);
    ipLayout->addWidget(new QLabel(QStringLiteral("Número IP ou nome do servidor na rede:"), gbIp), 0, 0, 1, 2);
    CbServidor = new QComboBox(gbIp);
    CbServidor->setObjectName(QStringLiteral("CbServidor"));
    CbServidor->setEditable(true);
    // Typed names stay in the edit field and are not added to the list of computers found.
    CbServidor->setInsertPolicy(QComboBox::NoInsert);
    ipLayout->addWidget(CbServidor, 1, 0);
    BtnAtualiza = new TVXButton(gbIp);
    BtnAtualiza->setCaption(QStringLiteral("ATUALIZAR"));
    BtnAtualiza->setTheme(Tema);
    BtnAtualiza->setFixedSize(100, 24);
    ipLayout->addWidget(BtnAtualiza, 1, 1);
    ipLayout->addWidget(
        note(QStringLiteral("Você deverá liberar a porta 3050 caso possua um FIREWALL no servidor. "), gbIp), 2, 0,
        1, 2);
    layout->addWidget(gbIp);

    auto *gbLocal = new QGroupBox(
        QStringLiteral("Caminho do banco de dados (não use mapeamentos ou caminhos de rede)"), this);
    auto *localLayout = new QVBoxLayout(gbLocal);
    localLayout->addWidget(new QLabel(QStringLiteral("Local do Banco de Dados no Servidor:"), gbLocal));
    EdtLocal = new QLineEdit(gbLocal);
    EdtLocal->setObjectName(QStringLiteral("EdtLocal"));
    localLayout->addWidget(EdtLocal);
    localLayout->addWidget(note(QStringLiteral("Informe o diretório onde o banco de dados está instalado. Se "
                                               "este não for o servidor você deve informar o mesmo caminho que "
                                               "informou no servidor."),
                                gbLocal));
    layout->addWidget(gbLocal);

    SpeedButton1 = new TVXButton(this);
    SpeedButton1->setCaption(QStringLiteral("CONFIGURAÇÕES AVANÇADAS (Somente para usuários avançados)"));
    SpeedButton1->setFixedHeight(22);
    layout->addWidget(SpeedButton1);

    GbAvancado = new QGroupBox(QStringLiteral("Configurações Avançadas"), this);
    auto *av = new QGridLayout(GbAvancado);
    CkConfig = new QCheckBox(QStringLiteral("Usar configurações avançadas (desmarque esta opção se não usar)"),
                             GbAvancado);
    av->addWidget(CkConfig, 0, 0, 1, 2);
    LblUsuario = new QLabel(QStringLiteral("Usuário:"), GbAvancado);
    LblSenha = new QLabel(QStringLiteral("Senha:"), GbAvancado);
    LblPorta = new QLabel(QStringLiteral("Porta:"), GbAvancado);
    EdtUsuario = new QLineEdit(GbAvancado);
    EdtSenha = new QLineEdit(GbAvancado);
    EdtPorta = new QLineEdit(GbAvancado);
    EdtSenha->setEchoMode(QLineEdit::Password);
    EdtPorta->setEchoMode(QLineEdit::Password);
    // Row 0 holds the check box, so the three pairs take rows 1 to 3 and the note below lands in
    // row 4.
    int row = 1;
    for (auto [label, edit] : {std::pair{LblUsuario, EdtUsuario}, std::pair{LblSenha, EdtSenha},
                               std::pair{LblPorta, EdtPorta}}) {
        av->addWidget(label, row, 0);
        av->addWidget(edit, row++, 1);
    }
    // The default password is a setting of the installation and is named nowhere.
    LblAV = note(QStringLiteral("O usuário padrão do Firebird é SYSDBA, com a senha padrão da instalação, e a "
                                "porta padrão é 3050; campos em branco assumem estes valores. Os campos só podem "
                                "ser alterados com a opção acima marcada, o que só é recomendado a usuários que "
                                "saibam o que estão fazendo."),
                 GbAvancado);
    av->addWidget(LblAV, row, 0, 1, 2);
    layout->addWidget(GbAvancado);

    auto *bar = new QHBoxLayout;
    // The form owns each button as its parent; the bar only arranges them.
    auto button = [this, bar](const QString &caption) {
        auto *b = new TVXButton(this);
        b->setCaption(caption);
        b->setTheme(Tema);
        b->setFixedSize(100, 32);
        bar->addWidget(b);
        return b;
    };
    BtnTestar = button(QStringLiteral("Testar F2"));
    BtnConectar = button(QStringLiteral("Conectar F3"));
    BtnCancelar = button(QStringLiteral("Cancelar ESC"));
    BtnTools = button(QStringLiteral("Tools F4"));
    BtnPing = button(QStringLiteral("Ping F5"));
    layout->addLayout(bar);
    // The width has to be fixed before Avancado computes the height, since the wrapped labels need
    // more lines the narrower the window is.
    setFixedWidth(560);

    BtnTestar->OnClick = [this] { BtnTestarClick(); };
    // Only closes the window with success. No connection is tried here, so untested settings can
    // be confirmed too.
    BtnConectar->OnClick = [this] {
        traceDatabaseFormconnect("BtnConectarClick");
        setModalResult(ui::mrOk);
    };
    BtnCancelar->OnClick = [this] {
        traceDatabaseFormconnect("BtnCancelarClick");
        setModalResult(ui::mrCancel);
    };
    BtnTools->OnClick = [this] { BtnToolsClick(); };
    BtnPing->OnClick = [this] { BtnPingClick(); };
    BtnAtualiza->OnClick = [this] { BtnAtualizaClick(); };
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    // clicked fires for the user's clicks but not for setChecked, which is why FormShow calls
    // CkConfigClick itself after loading the setting.
    connect(CkConfig, &QCheckBox::clicked, this, ui::guarded(this, [this] { CkConfigClick(); }));
}

bool TFrmVXDBConnect::Execute()
{
    // Loaded at each showing, so a theme changed since the form was built takes effect.
    Tema->LoadTheme();
    return ShowModal() == ui::mrOk;
}

QString TFrmVXDBConnect::Server() const
{
    // Spaces around server, path and port are dropped. User and password are returned exactly as
    // typed, because a space may belong to them.
    return CbServidor->currentText().trimmed();
}

QString TFrmVXDBConnect::Path() const
{
    return EdtLocal->text().trimmed();
}

QString TFrmVXDBConnect::Port() const
{
    return EdtPorta->text().trimmed();
}

QString TFrmVXDBConnect::User() const
{
    return EdtUsuario->text();
}

QString TFrmVXDBConnect::Password() const
{
    return EdtSenha->text();
}

bool TFrmVXDBConnect::UseConfig() const
{
    return CkConfig->isChecked();
}

void TFrmVXDBConnect::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Runs after the base class has handled the event and fills the fields from the file,
    // replacing whatever they held.
    FormShow();
}

void TFrmVXDBConnect::FormShow()
{
    traceDatabaseFormconnect("FormShow");
    // IniFile and DatabaseFile must be set before the form is shown, since the fields are filled
    // from them here.
    const QString file = IniFile;
    // No server: the database file on this computer through the embedded engine.
    CbServidor->setEditText(LoadConfigFile(file, kSection, QStringLiteral("IP"), QString()).toString());
    // Without a stored path the field proposes the database file in the program's Dados folder.
    EdtLocal->setText(LoadConfigFile(file, kSection, QStringLiteral("LOCAL"),
                                     GetDirConfig(QStringLiteral("Dados/") + DatabaseFile))
                          .toString());
    EdtPorta->setText(LoadConfigFile(file, kSection, QStringLiteral("PORTA"), QString()).toString());
    EdtUsuario->setText(unscrambled(file, QStringLiteral("USUARIO")));
    EdtSenha->setText(unscrambled(file, QStringLiteral("SENHA")));
    CkConfig->setChecked(LoadConfigFile(file, kSection, QStringLiteral("USACONFIG"), false).toBool());

    // A path that exists as a file here means a local database, so the server field is locked and
    // the network is not searched. Otherwise the list of computers is filled at once; the click
    // keeps the server text loaded above.
    if (QFileInfo(EdtLocal->text().trimmed()).isFile()) {
        CbServidor->setEnabled(false); // the database is on this computer
    } else {
        CbServidor->setEnabled(true);
        BtnAtualiza->Click();
    }
    // The order counts: CkConfigClick first sets the fields by the check box, then Avancado(false)
    // hides the group and disables the box, the user and the password.
    CkConfigClick();
    Avancado(false);
}

void TFrmVXDBConnect::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    traceDatabaseFormconnect("FormKeyDown");
    TVXButton *target = nullptr;
    switch (key) {
    case Qt::Key_Escape:
        target = BtnCancelar;
        break;
    case Qt::Key_F2:
        target = BtnTestar;
        break;
    case Qt::Key_F3:
        target = BtnConectar;
        break;
    case Qt::Key_F4:
        target = BtnTools;
        break;
    case Qt::Key_F5:
        target = BtnPing;
        break;
    default:
        break;
    }
    if (target) {
        // Cleared so that the base class, called below, does not handle the same key again. Other
        // keys reach it unchanged.
        key = 0;
        // Goes through the button and not straight to the handler, so key and mouse take the same
        // path.
        target->Click();
    }
    ui::Form::FormKeyDown(key, shift);
}

QString TFrmVXDBConnect::Caminho() const
{
    return TVXDBManager::ConnectionString(Server(), Port(), Path());
}

void TFrmVXDBConnect::BtnTestarClick()
{
    traceDatabaseFormconnect("BtnTestarClick");
    if (!Database)
        return;
    // The test runs on the program's own connection, so its datasets close.
    Database->CloseDataSets();
    // The name and parameters can only be exchanged on a closed connection. Nothing is reopened
    // afterwards: whatever the outcome, the program's connection is left closed and its datasets
    // too.
    Database->Close();
    const QString keptName = Database->DatabaseName();
    // A copy, although Params() gives access to the live list; the edits below would otherwise
    // change the kept values as well.
    const QStringList keptParams = Database->Params();

    Database->setDatabaseName(Caminho());
    QStringList &params = Database->Params();
    // User and password go into positions 0 and 1, so the list needs at least two entries: an
    // empty one gets two blanks, a longer one keeps its further entries.
    while (params.size() < 2)
        params << QString();
    if (CkConfig->isChecked()) {
        params[0] = QStringLiteral("user_name=") + EdtUsuario->text();
        params[1] = QStringLiteral("password=") + EdtSenha->text();
    } else {
        // With the box unticked the typed user and password are ignored, even if the fields hold
        // text.
        params[0] = QStringLiteral("user_name=SYSDBA");
        params[1] = QStringLiteral("password=") + VXDBDefaultPassword(IniFile);
    }
    try {
        Database->Open();
        MsgInfo(QStringLiteral("Conexão"), QStringLiteral("Conexão realizada com sucesso!"));
    } catch (const std::exception &e) {
        MsgErro(QStringLiteral("Erro ao conectar"), VXDBConnectErrorText(e));
    }
    Database->Close();
    // The tried settings do not stay on the program's connection.
    Database->setDatabaseName(keptName);
    Database->Params() = keptParams;
}

void TFrmVXDBConnect::BtnPingClick()
{
    traceDatabaseFormconnect("BtnPingClick");
    // A blank server means this computer, so the ping goes to the loopback address.
    const QString server = Server().isEmpty() ? QStringLiteral("127.0.0.1") : Server();
    // With no ping function the result is -1, which takes the same path as a host that does not
    // answer.
    const int time = Ping ? Ping(server) : -1;
    if (time < 0)
        MsgErro(QStringLiteral("Erro"), QStringLiteral("O IP ") + server + QStringLiteral(" parece não estar acessível!"));
    else
        MsgInfo(QStringLiteral("Sucesso"), QStringLiteral("Ping realizado com sucesso!\nTempo de resposta: ") +
                                               QString::number(time) + QStringLiteral(" ms"));
}

void TFrmVXDBConnect::BtnToolsClick()
{
    traceDatabaseFormconnect("BtnToolsClick");
    // The names are tried in this order and the first executable file found is started, detached
    // so that it outlives this program. When neither exists, the exception carries the message.
    for (const QString &name : {QStringLiteral("VantrexoTools"), QStringLiteral("Tools")}) {
        const QString program = GetDirConfig(name);
        const QFileInfo info(program);
        if (info.isFile() && info.isExecutable()) {
            os::startDetached(program, {});
            return;
        }
    }
    throw rtl::Exception(QStringLiteral("O programa não foi encontrado!"));
}

void TFrmVXDBConnect::BtnAtualizaClick()
{
    traceDatabaseFormconnect("BtnAtualizaClick");
    // Kept because clear() also empties the edit field, and adding items to an empty list selects
    // the first one. Without it a refresh would replace the typed server.
    const QString current = CbServidor->currentText();
    CbServidor->clear();
    // The computers come as one text, a name per line; blank lines are dropped so that no empty
    // entry appears.
    if (ListComputers)
        CbServidor->addItems(ListComputers().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    CbServidor->setEditText(current);
}

void TFrmVXDBConnect::SpeedButton1Click()
{
    traceDatabaseFormconnect("SpeedButton1Click");
    // The enabled state of the check box serves as the memory of whether the section is open,
    // since Avancado sets it together with the visibility.
    Avancado(!CkConfig->isEnabled());
}

void TFrmVXDBConnect::CkConfigClick()
{
    traceDatabaseFormconnect("CkConfigClick");
    const bool on = CkConfig->isChecked();
    // The port follows the check box here only; Avancado switches the user and the password but
    // leaves the port as this loop set it.
    for (QWidget *w : {static_cast<QWidget *>(LblUsuario), static_cast<QWidget *>(LblSenha),
                       static_cast<QWidget *>(LblPorta), static_cast<QWidget *>(EdtUsuario),
                       static_cast<QWidget *>(EdtSenha), static_cast<QWidget *>(EdtPorta)})
        w->setEnabled(on);
}

void TFrmVXDBConnect::Avancado(bool Show)
{
    traceDatabaseFormconnect("Avancado");
    CkConfig->setEnabled(Show);
    // Editable only when the section is open and the box is ticked.
    EdtUsuario->setEnabled(Show && CkConfig->isChecked());
    EdtSenha->setEnabled(Show && CkConfig->isChecked());
    LblAV->setVisible(Show);
    GbAvancado->setVisible(Show);
    // The layout still holds the sizes from before the group was shown or hidden, so it is
    // recomputed before its height is asked for.
    layout()->invalidate();
    layout()->activate();
    setFixedHeight(layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                 : layout()->totalSizeHint().height());
    // The height has just changed, so the window is centred again vertically and keeps its
    // horizontal place. On a screen 1080 high, a window of 400 moves to 340.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(x(), (screen->geometry().height() - height()) / 2);
}

namespace vxdbconnect {

void install()
{
    // Each call makes a new form that belongs to the caller. This has to run before the manager
    // first needs the dialog.
    VXDBManager()->CreateConnectDialog = [] { return std::make_unique<TFrmVXDBConnect>(); };
}

} // namespace vxdbconnect
