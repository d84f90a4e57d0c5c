/*
 * Browses and edits the rows of the user table: the grid and the name edit are bound to the
 * dataset, while the login, the password and the two check lists are filled and stored by hand.
 * ShowUser brings the current row to those controls through the global PermissionText, ShowBlocks
 * reads BlocksText, and BtnSalvarClick writes everything back and posts the row. Both texts also
 * serve the logged-in user, so they are saved on creation and restored on destruction. setEditMode
 * switches between browsing and editing; m_editing stops AfterScroll from refilling the controls
 * during an edit, and m_filling keeps changes made by the program from counting as clicks.
 */
#include "vx_usercontrol_formcad.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/guardedcall.h"
#include "vx_controls.h"
#include "vx_cripto.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_ibxlookup.h"
#include "vx_inifile.h"
#include "vx_string.h"
#include "vx_theme.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"
#include "vx_usercontrol_p.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

const QString kTraceUsercontrolFormcad = QStringLiteral("USUFORMCAD");
const QString kBlocksPage = QStringLiteral("BLOQUEAR CAMPOS ESPECÍFICOS");

const TUserControlSettings &S()
{
    return UserControlSettings;
}

// A text of spaces counts as empty here: both "" and "   " give true.
bool blank(const QString &s)
{
    return s.trimmed().isEmpty();
}

// Throws instead of returning null, so callers can use the reference without a test. The
// destructor asks UserTable() directly, because it must cope with a closed table and must not
// throw.
vxdb::SqlDataSet &users()
{
    vxdb::SqlDataSet *ds = UserTable();
    if (!ds)
        throw rtl::Exception(QStringLiteral("Tabela de usuários não está aberta"));
    return *ds;
}

vxdb::Field &userField(const QString &name)
{
    return users().FieldByName(name);
}

// Field blocks need both a column to store them in and the screen catalogue to choose fields from;
// with either one absent the second tab stays hidden and CbModulo stays empty.
bool blocksShown()
{
    return !blank(S().BlocksField) && UserDataCase;
}

QTreeWidget *checkList(QWidget *parent, const QString &name, const QString &title)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setColumnCount(1);
    list->setHeaderLabels({title});
    list->setRootIsDecorated(false);
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    // Clicks on the header are turned off, so the user cannot reverse the ascending order set
    // above.
    list->header()->setSectionsClickable(false);
    return list;
}

// An item of a check list, kept in alphabetical order as a reader expects.
class CheckItem : public QTreeWidgetItem
{
  public:
    // Passing the list as parent inserts the item at once and makes the list its owner; nobody
    // deletes it by hand, clear() does.
    CheckItem(QTreeWidget *list, const QString &caption) : QTreeWidgetItem(list, {caption}) {}
    bool operator<(const QTreeWidgetItem &other) const override
    {
        return vxstring::comparePortuguese(text(0), other.text(0)) < 0;
    }
};

QTreeWidgetItem *addCheckItem(QTreeWidget *list, const QString &caption)
{
    auto *item = new CheckItem(list, caption);
    // The flags leave out Qt::ItemIsEditable: the caption is the key by which a row is matched
    // again to its module or field, so it must not change in the list.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Qt draws a check box only for an item that has a check state, so even an unticked item needs
    // one set.
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

// Puts the label at top and the edit 18 pixels below it, 24 high. With top 56 the label covers 56
// to 74 and the edit 74 to 98, which leaves room for the next pair at 102.
QLineEdit *labelledEdit(QWidget *parent, const QString &name, const QString &caption, int top)
{
    auto *label = new QLabel(caption, parent);
    label->setGeometry(10, top, 300, 18);
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(10, top + 18, 220, 24);
    label->setBuddy(edit);
    return edit;
}

// All form buttons share one row and size, so only left differs: 330 plus the width of 110 ends at
// 440, and the next button starts at 446. Salvar lies on Excluir (562) and Cancelar on Fechar
// (678), which works because setEditMode never shows both of a pair.
TVXButton *formButton(QWidget *parent, const QString &name, const QString &caption, TVXTheme *theme, int left)
{
    auto *b = new TVXButton(parent);
    b->setObjectName(name);
    b->setCaption(caption);
    b->setTheme(theme);
    b->setGeometry(left, 478, 110, 33);
    return b;
}

} // namespace

// Builds the controls, then connects them, and calls FormCreate last because that uses the theme,
// the tabs, the combo and the block list.
TFrmUsuCadastro::TFrmUsuCadastro(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("FrmUsuCadastro"));
    setWindowTitle(QStringLiteral("Controle de Usuários"));
    setFixedSize(800, 520);
    setKeyPreview(true);
    setEnterAsTab(true);
    Tema = new TVXTheme(this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    setFont(font);

    PnTitulo = new TVXPanel(this);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setTheme(Tema);
    PnTitulo->setCaption(QStringLiteral("Controle de Usuários"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(19);
    titleFont.setBold(true);
    PnTitulo->setFont(titleFont);
    PnTitulo->setGeometry(0, 0, 800, 30);

    DbgTabela = new TVXDbGrid(this);
    DbgTabela->setObjectName(QStringLiteral("DbgTabela"));
    DbgTabela->setTheme(Tema);
    DbgTabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgTabela->setGeometry(8, 38, 250, 370);
    LblNota =
        new QLabel(QStringLiteral("Ao adicionar um novo usuário as permissões de acesso serão iguais ao do "
                                  "usuário selecionado antes de adicionar."),
                   this);
    LblNota->setObjectName(QStringLiteral("LblNota"));
    LblNota->setWordWrap(true);
    LblNota->setGeometry(8, 410, 250, 60);

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    PC->setGeometry(266, 38, 526, 432);
    // Created without a parent because addTab hands the page to the tab widget, which then owns
    // it. The same goes for TBLOQ.
    TCAD = new QWidget;
    TCAD->setObjectName(QStringLiteral("TCAD"));
    PC->addTab(TCAD, QStringLiteral("CADASTRO"));
    TBLOQ = new QWidget;
    TBLOQ->setObjectName(QStringLiteral("TBLOQ"));
    PC->addTab(TBLOQ, kBlocksPage);

    auto *lblNome = new QLabel(QStringLiteral("Nome do Usuário::"), TCAD);
    lblNome->setGeometry(10, 8, 300, 18);
    DBEdit1 = new TVXEdit(TCAD);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->setGeometry(10, 26, 496, 24);
    vxusercontrol::upperCaseEdit(DBEdit1);
    lblNome->setBuddy(DBEdit1);
    EdtNome = labelledEdit(TCAD, QStringLiteral("EdtNome"), QStringLiteral("Login (máx. 10):"), 56);
    EdtNome->setMaxLength(10);
    vxusercontrol::upperCaseEdit(EdtNome);
    EdtSenha = labelledEdit(TCAD, QStringLiteral("EdtSenha"), QStringLiteral("Senha (máx 10):"), 102);
    EdtSenha->setMaxLength(10);
    EdtSenha->setPlaceholderText(QStringLiteral("(mantida)"));
    vxusercontrol::upperCaseEdit(EdtSenha);
    vxusercontrol::passwordEdit(EdtSenha);

    PnVinculo = new QWidget(TCAD);
    PnVinculo->setObjectName(QStringLiteral("PnVinculo"));
    PnVinculo->setGeometry(250, 56, 256, 70);
    LblLookup = new QLabel(PnVinculo);
    LblLookup->setObjectName(QStringLiteral("LblLookup"));
    LblLookup->setGeometry(0, 0, 256, 18);
    HaLookup = new TVXLookup(PnVinculo);
    HaLookup->setObjectName(QStringLiteral("HaLookup"));
    HaLookup->setGeometry(0, 18, 256, 24);
    HaLookup->setNullValueKey(Qt::Key_Delete); // the Delete key empties the link

    LvPermissoes = checkList(TCAD, QStringLiteral("LvPermissoes"), QStringLiteral("PERMISSÕES"));
    LvPermissoes->setGeometry(10, 150, 496, 246);

    auto *lblModulo = new QLabel(QStringLiteral("Selecione o Módulo:"), TBLOQ);
    lblModulo->setGeometry(10, 8, 300, 18);
    CbModulo = new QComboBox(TBLOQ);
    CbModulo->setObjectName(QStringLiteral("CbModulo"));
    CbModulo->setGeometry(10, 26, 496, 24);
    lblModulo->setBuddy(CbModulo);
    LvBloqueios =
        checkList(TBLOQ, QStringLiteral("LvBloqueios"), QStringLiteral("MARQUE OS CAMPOS QUE DESEJA BLOQUEAR"));
    LvBloqueios->setGeometry(10, 58, 496, 338);

    BtnReseta = formButton(this, QStringLiteral("BtnReseta"), QStringLiteral("Resetar Admin"), Tema, 8);
    BtnAdicionar = formButton(this, QStringLiteral("BtnAdicionar"), QStringLiteral("Adicionar F2"), Tema, 330);
    BtnAlterar = formButton(this, QStringLiteral("BtnAlterar"), QStringLiteral("Alterar F3"), Tema, 446);
    BtnExcluir = formButton(this, QStringLiteral("BtnExcluir"), QStringLiteral("Excluir F4"), Tema, 562);
    BtnFechar = formButton(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"), Tema, 678);
    BtnSalvar = formButton(this, QStringLiteral("BtnSalvar"), QStringLiteral("Salvar F2"), Tema, 562);
    BtnCancelar = formButton(this, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"), Tema, 678);
    BtnReseta->OnClick = [this] { BtnResetaClick(); };
    BtnAdicionar->OnClick = [this] { BtnAdicionarClick(); };
    BtnAlterar->OnClick = [this] { BtnAlterarClick(); };
    BtnExcluir->OnClick = [this] { BtnExcluirClick(); };
    // Closing needs no handler: the modal result ends the dialog.
    BtnFechar->setModalResult(ui::mrCancel);
    BtnSalvar->OnClick = [this] { BtnSalvarClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };

    connect(CbModulo, &QComboBox::currentIndexChanged, this, ui::guarded(this, [this] { CbModuloChange(); }));
    // itemChanged also fires when the program sets a check state, so without the m_filling test
    // ShowBlocks would write back a list it has only half filled.
    connect(LvBloqueios, &QTreeWidget::itemChanged, this, ui::guarded(this, [this] {
                if (!m_filling)
                    LvBloqueiosClick();
            }));

    FormCreate();
}

TFrmUsuCadastro::~TFrmUsuCadastro()
{
    // The AfterScroll handler captures this form, while the table belongs to the user control and
    // can outlive it. Left in place, the next scroll would call into a destroyed window.
    if (vxdb::SqlDataSet *ds = UserTable())
        ds->AfterScroll = nullptr;
    // The texts hold the last user shown here; the logged-in user's own
    // permissions and field blocks are what the program asks from now on.
    PermissionText = m_ownPermissions;
    BlocksText = m_ownBlocks;
}

void TFrmUsuCadastro::FormCreate()
{
    TraceExec(QStringLiteral("TFrmUsuCadastro.FormCreate"), kTraceUsercontrolFormcad);
    // Must come before the first ShowUser, whose LoadPermissions replaces the text of the
    // logged-in user with that of the row shown.
    m_ownPermissions = PermissionText;
    m_ownBlocks = BlocksText;
    PC->setCurrentIndex(0);
    LvBloqueios->clear();
    Tema->LoadTheme();
    PC->setTabVisible(1, blocksShown());
    if (!blocksShown())
        return;
    const QStringList screens = vxusercontrol::blockScreens();
    // Adding items to an empty combo selects the first one and emits currentIndexChanged. The flag
    // silences that, and index -1 then leaves no screen chosen until the user picks one.
    m_filling = true;
    CbModulo->addItems(screens);
    CbModulo->setCurrentIndex(-1);
    m_filling = false;
}

void TFrmUsuCadastro::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    FormShow();
}

// Runs on every show event and not just the first, so each step here has to bear repetition; the
// columns, for one, are cleared before Nome is added, or it would appear twice.
void TFrmUsuCadastro::FormShow()
{
    TraceExec(QStringLiteral("TFrmUsuCadastro.FormShow"), kTraceUsercontrolFormcad);
    vxusercontrol::centreOnScreen(this);
    Tema->ThemeActiveForm(this);
    vxdb::SqlDataSet &ds = users();
    DbgTabela->setDataSet(&ds);
    DbgTabela->ClearColumns();
    DbgTabela->AddColumn(S().NameField).setTitleCaption(QStringLiteral("Nome"));
    DbgTabela->setAutoColumnSize(true);
    DBEdit1->DataLink()->setDataSource(&ds);
    DBEdit1->DataLink()->setDataField(S().NameField);
    // Without a configured employee column the panel is hidden and the lookup is never attached to
    // the dataset.
    const bool linked = !blank(S().EmployeeField);
    PnVinculo->setVisible(linked);
    PnVinculo->setEnabled(linked);
    if (linked) {
        LblLookup->setText(S().EmployeeLabel);
        TVXDBManager *m = VXDBManager();
        HaLookup->setHaIBDataBase(m->Database);
        HaLookup->setHaIBTransaction(m->Transaction);
        HaLookup->setHaLookTable(S().EmployeeTable);
        HaLookup->setHaLookField(S().EmployeeNameField);
        HaLookup->setHaLookKeyField(S().EmployeeKeyField);
        HaLookup->setHaLookWhere(S().EmployeeWhere);
        HaLookup->DataLink()->setDataSource(&ds);
        HaLookup->DataLink()->setDataField(S().EmployeeField);
    }
    // Moving in the grid refreshes the other controls. During an edit the handler does nothing, so
    // a scroll caused by Append or Cancel cannot overwrite what is on screen.
    ds.AfterScroll = [this](vxdb::DataSet &) {
        if (!m_editing)
            ShowUser();
    };
    setEditMode(false);
    // Starts on the logged-in user when there is one. ShowUser is called explicitly afterwards, so
    // the controls are filled even if no Locate took place.
    if (CurrentUserCode > 0)
        ds.Locate(S().CodeField, CurrentUserCode);
    ShowUser();
}

// Outside an edit the tab pages are disabled and serve only as a view; during an edit the grid is
// locked instead, so the user cannot leave the row being changed. Leaving edit mode also ends an
// insertion, which is why BtnAdicionarClick alone has to set m_inserting.
void TFrmUsuCadastro::setEditMode(bool editing)
{
    m_editing = editing;
    PC->setEnabled(editing);
    DbgTabela->setEnabled(!editing);
    for (TVXButton *b : {BtnReseta, BtnAdicionar, BtnAlterar, BtnExcluir, BtnFechar})
        b->setVisible(!editing);
    BtnSalvar->setVisible(editing);
    BtnCancelar->setVisible(editing);
    if (!editing)
        m_inserting = false;
}

// Returns null for a module that ShowUser left out as not available. BtnSalvarClick relies on this
// to skip such modules, so it writes no permission for them.
QTreeWidgetItem *TFrmUsuCadastro::permissionItem(const QString &caption) const
{
    const QList<QTreeWidgetItem *> found = LvPermissoes->findItems(caption, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
}

// A NULL code, as a row not yet numbered may have, reads as 0. Code 1 is the administrator, so
// callers test for 1 or for greater than 1.
int TFrmUsuCadastro::currentCode() const
{
    const vxdb::Field &code = userField(S().CodeField);
    return code.IsNull() ? 0 : code.AsInteger();
}

void TFrmUsuCadastro::ShowUser()
{
    TraceExec(QStringLiteral("TFrmUsuCadastro.ShowUser"), kTraceUsercontrolFormcad);
    LvPermissoes->clear();
    // An empty table has no row to read, but adding the very first user still needs the module
    // list, hence the exception for the Insert state.
    if (users().IsEmpty() && users().State() != vxdb::DataSetState::Insert) {
        EdtNome->clear();
        EdtSenha->clear();
        return;
    }
    // Must precede the loop, since ReadPermission answers from the working text loaded here.
    LoadPermissions();
    for (const TModuleList &m : ModuleList) {
        if (!m.Available)
            continue;
        addCheckItem(LvPermissoes, m.Name);
        if (QTreeWidgetItem *item = permissionItem(m.Name))
            item->setCheckState(0, ReadPermission(m.ID) ? Qt::Checked : Qt::Unchecked);
    }
    // The login is stored encrypted with the user control's key, and BtnSalvarClick encrypts it
    // again with the same key.
    EdtNome->setText(Decripta(userField(S().LoginField).AsString(), vxusercontrol::UserControlKey()));
    // The stored password is never shown; one typed here replaces it.
    EdtSenha->clear();
}

void TFrmUsuCadastro::ShowBlocks()
{
    TraceExec(QStringLiteral("TFrmUsuCadastro.ShowBlocks"), kTraceUsercontrolFormcad);
    m_filling = true;
    LvBloqueios->clear();
    // With no screen chosen (index -1) the list just stays empty. Otherwise each field of the
    // screen gets a row, ticked if BlocksText has it blocked.
    if (CbModulo->currentIndex() >= 0) {
        const QString screen = CbModulo->currentText();
        const QString code = vxusercontrol::blockScreenCode(screen);
        for (const vxusercontrol::BlockField &f : vxusercontrol::blockFields(screen))
            addCheckItem(LvBloqueios, f.display)
                ->setCheckState(0, ReadBlock(code, f.field) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void TFrmUsuCadastro::CbModuloChange()
{
    if (!m_filling)
        ShowBlocks();
}

// Rewrites the blocks of every listed field at each tick, as the handler is not told which item
// changed. Captions are turned back into field names on the way. The changes go to the working
// text, which is why BtnSalvarClick has to call StoreBlocks.
void TFrmUsuCadastro::LvBloqueiosClick()
{
    TraceExec(QStringLiteral("TFrmUsuCadastro.LvBloqueiosClick"), kTraceUsercontrolFormcad);
    const QString screen = CbModulo->currentText();
    const QString code = vxusercontrol::blockScreenCode(screen);
    // No screen chosen, or one not found in the catalogue, gives an empty code under which nothing
    // can be filed.
    if (code.isEmpty())
        return;
    for (int i = 0; i < LvBloqueios->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = LvBloqueios->topLevelItem(i);
        const QString field = vxusercontrol::blockFieldOf(screen, item->text(0));
        if (!field.isEmpty())
            WriteBlock(code, field, item->checkState(0) == Qt::Checked);
    }
}

void TFrmUsuCadastro::BtnAdicionarClick()
{
    TraceExec(QStringLiteral("TFrmUsuCadastro.BtnAdicionarClick"), kTraceUsercontrolFormcad);
    PC->setCurrentIndex(0);
    vxdb::SqlDataSet &ds = users();
    // The new user starts with the permissions and field blocks of the user
    // selected before adding (the note beside the list says so).
    QString storedPermissions;
    // Read before Append, which moves to a blank row where the selected user's values are no
    // longer at hand.
    if (!ds.IsEmpty()) {
        LoadPermissions();
        LoadBlocks();
        storedPermissions = userField(S().PermissionsField).AsString();
    }
    ShowBlocks();
    // Edit mode comes before Append so that the scroll it causes is ignored by AfterScroll.
    setEditMode(true);
    m_inserting = true;
    ds.Append();
    // ShowUser reloads the permissions from the current row, so the copied text must already be in
    // the new row or the ticks would be lost. The blocks need no such copy: ShowUser does not
    // reload them, and StoreBlocks writes them on saving.
    userField(S().PermissionsField).setAsString(storedPermissions);
    ShowUser();
    EdtNome->clear();
    EdtSenha->clear();
    // An earlier BtnAlterarClick on the administrator may have left these three disabled.
    DBEdit1->setEnabled(true);
    LvPermissoes->setEnabled(true);
    TBLOQ->setEnabled(true);
    DBEdit1->setFocus();
}

void TFrmUsuCadastro::BtnAlterarClick()
{
    TraceExec(QStringLiteral("TFrmUsuCadastro.BtnAlterarClick"), kTraceUsercontrolFormcad);
    vxdb::SqlDataSet &ds = users();
    if (ds.IsEmpty())
        return;
    PC->setCurrentIndex(0);
    // The working texts may still belong to another user or to a cancelled edit, so both are
    // loaded afresh from this row before the lists are filled.
    LoadPermissions();
    LoadBlocks();
    ShowBlocks();
    setEditMode(true);
    ShowUser();
    // Code 1, and also 0 for a NULL code, leaves only the login, the password and the employee
    // link open; from code 2 on everything can be changed.
    const bool full = currentCode() > 1;
    DBEdit1->setEnabled(full);
    LvPermissoes->setEnabled(full);
    TBLOQ->setEnabled(full);
    if (!full)
        MsgAviso(QStringLiteral("Aviso"), QStringLiteral("Este é o administrador do sistema. Por segurança, você só "
                                                         "pode alterar o login e a senha para ele."));
    ds.Edit();
    if (full)
        DBEdit1->setFocus();
    else
        EdtNome->setFocus();
}

// Checks name, login and password in that order. A failed check focuses its field, reports and
// returns still in edit mode, so nothing typed is lost. Only after all three pass are the login,
// password, permissions and blocks moved to the row.
void TFrmUsuCadastro::BtnSalvarClick()
{
    TraceExec(QStringLiteral("TFrmUsuCadastro.BtnSalvarClick"), kTraceUsercontrolFormcad);
    vxdb::SqlDataSet &ds = users();
    // The name typed and not yet left goes to the row first.
    vxdb::Field &name = userField(S().NameField);
    // For the administrator the edit is disabled and the name already in the row is what gets
    // checked. A name of spaces is stored as NULL and then refused below.
    if (DBEdit1->isEnabled()) {
        if (blank(DBEdit1->text()))
            name.Clear();
        else
            name.setAsString(DBEdit1->text());
    }
    if (name.IsNull() || blank(name.AsString())) {
        DBEdit1->setFocus();
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe o nome do usuário!"));
        return;
    }
    if (EdtNome->text().isEmpty()) {
        EdtNome->setFocus();
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe o login do usuário!"));
        return;
    }
    // An existing user keeps his password unless a new one is typed.
    if (EdtSenha->text().isEmpty() && m_inserting) {
        EdtSenha->setFocus();
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Informe a senha do usuário!"));
        return;
    }
    userField(S().LoginField).setAsString(Encripta(EdtNome->text(), vxusercontrol::UserControlKey()));
    if (!EdtSenha->text().isEmpty())
        StorePassword(EdtSenha->text());
    // WritePermission changes the working text one module at a time; StorePermissions must follow
    // the loop to take in the last of them.
    for (const TModuleList &m : ModuleList)
        if (const QTreeWidgetItem *item = permissionItem(m.Name))
            WritePermission(m.ID, item->checkState(0) == Qt::Checked);
    StorePermissions();
    StoreBlocks();
    // Edit mode ends only after the post: if it throws, the window stays in edit mode with the
    // lists as they were.
    VXDBManager()->PostDataSet(&ds);
    EdtSenha->clear();
    setEditMode(false);
}

void TFrmUsuCadastro::BtnCancelarClick()
{
    TraceExec(QStringLiteral("TFrmUsuCadastro.BtnCancelarClick"), kTraceUsercontrolFormcad);
    // Cancelled while m_editing is still set, so a scroll is ignored; the name edit and the other
    // controls are then refreshed once from the row that is current afterwards.
    users().Cancel();
    setEditMode(false);
    DBEdit1->DataLink()->DataChange();
    ShowUser();
}

void TFrmUsuCadastro::BtnExcluirClick()
{
    TraceExec(QStringLiteral("TFrmUsuCadastro.BtnExcluirClick"), kTraceUsercontrolFormcad);
    vxdb::SqlDataSet &ds = users();
    if (ds.IsEmpty())
        return;
    // Taken before the deletion, since afterwards the current row is a different one and the
    // comparison with CurrentUserCode would be wrong.
    const int code = currentCode();
    if (code == 1) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Este usuário foi criado na primeira vez que você entrou no sistema é definido como "
                               "sendo o administrador. Você pode alterá-lo, mas não pode excluí-lo !"));
        return;
    }
    if (MsgPergunta(QStringLiteral("Confirmar Exclusão"),
                    QStringLiteral("Tem certeza que deseja excluir este usuário ?")) != ui::mrOk)
        return;
    VXDBManager()->DeleteRecord(&ds);
    if (code == CurrentUserCode) {
        MsgInfo(QStringLiteral("Fechando Sistema"),
                QStringLiteral("Você removeu o usuário que estava logado no sistema. O sistema será fechado "
                               "automaticamente. Entre novamente no sistema com outro usuário."));
        // The handler, the grid and both data links are detached before the database closes, so
        // that none of them reads a table being shut down.
        ds.AfterScroll = nullptr;
        DbgTabela->setDataSet(nullptr);
        DBEdit1->DataLink()->setDataSource(nullptr);
        HaLookup->DataLink()->setDataSource(nullptr);
        TVXDBManager *m = VXDBManager();
        m->CloseDatabase();
        // The callback is optional; with or without it the dialog closes through its modal result.
        if (m->TerminateApplication)
            m->TerminateApplication();
        setModalResult(ui::mrCancel);
        return;
    }
    ShowUser();
}

// Gives the administrator (code 1) every module in ModuleList, including those not available,
// which ShowUser hides. The row is updated by a direct script and not through the open dataset.
// The logged-in user's own text, overwritten here, comes back in the destructor.
void TFrmUsuCadastro::BtnResetaClick()
{
    TraceExec(QStringLiteral("TFrmUsuCadastro.BtnResetaClick"), kTraceUsercontrolFormcad);
    if (MsgPergunta(QStringLiteral("Correção de usuário"),
                    QStringLiteral("Deseja resetar as permissões do usuário administrador?\r"
                                   "Utilize esta função quando, após atualizar o programa, perceber que não "
                                   "consegue mais acessar algum módulo ou função do sistema devido a falta de "
                                   "permissão")) != ui::mrOk)
        return;
    // From an empty text: the working text may hold another user's lines, or
    // their scrambled form after a save.
    PermissionText.clear();
    for (const TModuleList &m : ModuleList)
        WritePermission(m.ID, true);
    QString scrambled = Encripta(PermissionText, vxusercontrol::UserControlKey());
    // The scrambled text may contain an apostrophe, which would end the SQL literal early;
    // doubling it, a'b to a''b, keeps it as data.
    scrambled.replace(QLatin1Char('\''), QStringLiteral("''"));
    VXDBManager()->ExecuteScript(QStringLiteral("UPDATE ") + S().Table + QStringLiteral(" SET ") +
                                     S().PermissionsField + QStringLiteral(" = '") + scrambled +
                                     QStringLiteral("' WHERE ") + S().CodeField + QStringLiteral(" = 1"),
                                 false);
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído, reabra o sistema com a senha do "
                                                      "administrador!"));
}

// F2 and Esc change meaning with the mode: F2 adds or saves, Esc closes or cancels. F3 and F4 act
// only while browsing; during an edit they go on to the base class like any other key.
void TFrmUsuCadastro::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    TVXButton *target = nullptr;
    if (m_editing) {
        if (key == Qt::Key_Escape)
            target = BtnCancelar;
        else if (key == Qt::Key_F2)
            target = BtnSalvar;
    } else if (key == Qt::Key_Escape) {
        target = BtnFechar;
    } else if (key == Qt::Key_F2) {
        target = BtnAdicionar;
    } else if (key == Qt::Key_F3) {
        target = BtnAlterar;
    } else if (key == Qt::Key_F4) {
        target = BtnExcluir;
    }
    if (target) {
        // Zeroed before the click so that the same key press is not handled again elsewhere.
        key = 0;
        target->Click();
        return;
    }
    ui::Form::FormKeyDown(key, shift);
}
