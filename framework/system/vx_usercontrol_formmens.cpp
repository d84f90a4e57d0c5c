/*
 * Lets a user edit the messages kept for another user as INI text in one column of the user table.
 * Choosing a recipient copies that column to a working file, where each section is one message and
 * its name is the title shown in the list. Typing in the memo changes only the file; the table is
 * updated when the recipient changes or the window is destroyed. That update goes to the row the
 * dataset stands on, so it has to come before any move to another recipient. Two flags keep texts
 * and entries set by code from being taken for the user's actions.
 */
#include "vx_usercontrol_formmens.h"

#include "platform/ui/guardedcall.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_string.h"
#include "vx_textfile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"
#include "vx_usercontrol_p.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {

const QString kTraceUsercontrolFormmens = QStringLiteral("USUFORMMENS");

const TUserControlSettings &msgSettings()
{
    return UserControlSettings;
}

// The user dataset when it carries the message column, else none (the window
// is then inert).
vxdb::SqlDataSet *messageTable()
{
    vxdb::SqlDataSet *ds = UserTable();
    // Tested in this order so that the column is looked up only with a dataset present and a name
    // configured.
    if (!ds || msgSettings().MessageField.trimmed().isEmpty() || !ds->FindField(msgSettings().MessageField))
        return nullptr;
    return ds;
}

QLabel *label(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

// The buttons differ only in their left edge: at 286, 404 and 522, a width of 110 leaves gaps of 8
// and ends the last one at 632, level with the controls above.
TVXButton *messageButton(QWidget *parent, const QString &name, const QString &caption, TVXTheme *theme, int left)
{
    auto *b = new TVXButton(parent);
    b->setObjectName(name);
    b->setCaption(caption);
    b->setTheme(theme);
    b->setGeometry(left, 402, 110, 33);
    return b;
}

} // namespace

TFrmUsuMensagem::TFrmUsuMensagem(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("FrmUsuMensagem"));
    setWindowTitle(QStringLiteral("Mensageiro"));
    setFixedSize(640, 444);
    setKeyPreview(true);
    Tema = new TVXTheme(this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    setFont(font);

    PnTitulo = new TVXPanel(this);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setTheme(Tema);
    PnTitulo->setCaption(QStringLiteral("Sistema Mensageiro"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(19);
    titleFont.setBold(true);
    PnTitulo->setFont(titleFont);
    PnTitulo->setGeometry(0, 0, 640, 30);

    label(this, QStringLiteral("Selecione o Usuário:"), QRect(8, 38, 300, 18));
    CbUsuario = new QComboBox(this);
    CbUsuario->setObjectName(QStringLiteral("CbUsuario"));
    CbUsuario->setGeometry(8, 56, 624, 24);

    label(this, QStringLiteral("Título das Mensagens"), QRect(8, 88, 220, 18));
    LbLista = new QListWidget(this);
    LbLista->setObjectName(QStringLiteral("LbLista"));
    LbLista->setGeometry(8, 106, 220, 240);

    LblMensagem = label(this, QStringLiteral("Mensagem:"), QRect(236, 88, 396, 18));
    LblMensagem->setObjectName(QStringLiteral("LblMensagem"));
    MemMensagem = new QPlainTextEdit(this);
    MemMensagem->setObjectName(QStringLiteral("MemMensagem"));
    MemMensagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemMensagem->setGeometry(236, 106, 396, 200);
    auto *note = label(this, QStringLiteral("Importante: não use quebras de linhas pois elas não serão gravadas."),
                       QRect(236, 310, 396, 36));
    note->setWordWrap(true);
    auto *help = label(this,
                       QStringLiteral("Para deixar uma mensagem, selecione o usuário, clique em \"Adiciona F2\", "
                                      "informe o título e digite a mensagem ao lado. Para apagar uma mensagem, "
                                      "selecione o título e clique em \"Remove F3\"."),
                       QRect(8, 350, 624, 44));
    help->setWordWrap(true);

    BtnAdiciona = messageButton(this, QStringLiteral("BtnAdiciona"), QStringLiteral("Adiciona F2"), Tema, 286);
    BtnRemove = messageButton(this, QStringLiteral("BtnRemove"), QStringLiteral("Remove F3"), Tema, 404);
    BtnFechar = messageButton(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"), Tema, 522);
    BtnAdiciona->OnClick = [this] { BtnAdicionaClick(); };
    BtnRemove->OnClick = [this] { BtnRemoveClick(); };
    BtnFechar->setModalResult(ui::mrCancel);

    // Filling the combo box also emits this signal. FormShow sets m_filling meanwhile and calls
    // ChangeIndex once itself.
    connect(CbUsuario, &QComboBox::currentIndexChanged, this, ui::guarded(this, [this](int index) {
                if (!m_filling)
                    ChangeIndex(index);
            }));
    // itemClicked does not fire for setCurrentRow, so code that selects a row calls ChangeMens
    // itself.
    connect(LbLista, &QListWidget::itemClicked, this, ui::guarded(this, [this] {
                if (LbLista->currentRow() >= 0)
                    ChangeMens(LbLista->currentRow());
            }));
    // The selected title names the section to write, so without a selected row there is nowhere to
    // save the typing.
    connect(MemMensagem, &QPlainTextEdit::textChanged, this, ui::guarded(this, [this] {
                if (!m_loading && LbLista->currentRow() >= 0)
                    SaveIniMessage();
            }));

    FormCreate();
}

TFrmUsuMensagem::~TFrmUsuMensagem()
{
    // A failed write-back keeps the file, as it would at a change of recipient.
    try {
        // An exception leaving a destructor would end the program, so the error is shown here
        // instead of being passed on.
        writeBack();
    } catch (const std::exception &e) {
        vxtrataerros::showError(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
    }
}

void TFrmUsuMensagem::FormCreate()
{
    TraceExec(QStringLiteral("TFrmUsuMensagem.FormCreate"), kTraceUsercontrolFormmens);
    Tema->LoadTheme();
    // Asked for once and kept, so that every read and write uses the same path. The namespace is
    // needed because the plain name means the member here.
    MessageFile = vxusercontrol::MessageFile();
}

void TFrmUsuMensagem::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    FormShow();
}

void TFrmUsuMensagem::FormShow()
{
    TraceExec(QStringLiteral("TFrmUsuMensagem.FormShow"), kTraceUsercontrolFormmens);
    vxusercontrol::centreOnScreen(this);
    Tema->ThemeActiveForm(this);
    QStringList names;
    // The loop leaves the dataset at its end; ChangeIndex then locates the row of the selected
    // name.
    if (vxdb::SqlDataSet *ds = UserTable())
        for (ds->First(); !ds->Eof(); ds->Next())
            names << ds->FieldByName(msgSettings().NameField).AsString();
    vxstring::sortPortuguese(names);
    m_filling = true;
    CbUsuario->clear();
    CbUsuario->addItems(names);
    CbUsuario->setCurrentIndex(names.isEmpty() ? -1 : 0);
    m_filling = false;
    // Called directly because the signal was held back. With no users the index 0 is not below the
    // count of 0, so ChangeIndex stops after clearing the list and memo.
    ChangeIndex(0);
}

void TFrmUsuMensagem::writeBack()
{
    vxdb::SqlDataSet *ds = messageTable();
    // The file's existence is the sign that a recipient is loaded, so a second call after a
    // successful one does nothing.
    if (!ds || !QFile::exists(MessageFile))
        return;
    // Edits the current row without searching for it: the dataset must still stand on the
    // recipient whose messages are in the file.
    ds->Edit();
    try {
        ds->FieldByName(msgSettings().MessageField).setAsString(ReadStrFile(MessageFile).trimmed());
        VXDBManager()->PostDataSet(ds);
    } catch (...) {
        // Takes the dataset out of edit mode before passing the error on. The file is not deleted
        // then, so its messages can still be written later.
        ds->Cancel();
        throw;
    }
    QFile::remove(MessageFile);
}

void TFrmUsuMensagem::loadMemo(const QString &text)
{
    // textChanged is emitted inside setPlainText, so holding the flag around that one call is
    // enough to keep SaveIniMessage from running.
    m_loading = true;
    MemMensagem->setPlainText(text);
    m_loading = false;
}

void TFrmUsuMensagem::ChangeIndex(int index)
{
    TraceExec(QStringLiteral("TFrmUsuMensagem.ChangeIndex"), kTraceUsercontrolFormmens);
    vxdb::SqlDataSet *ds = messageTable();
    if (!ds)
        return;
    // Has to come before Locate, which moves the dataset away from the previous recipient's row.
    // If it throws, the list, the memo and the file stay as they were.
    writeBack();
    LbLista->clear();
    loadMemo(QString());
    if (index < 0 || index >= CbUsuario->count())
        return;
    // When the name is no longer found, the list stays empty and no file is created, so there is
    // nothing to write back.
    if (!ds->Locate(msgSettings().NameField, CbUsuario->itemText(index), vxdb::LocateCaseInsensitive))
        return;
    // From here on the file stands for this row until writeBack deletes it.
    WriteFile(MessageFile, ds->FieldByName(msgSettings().MessageField).AsString());
    LbLista->addItems(vxtextfile::splitLines(SessionList(MessageFile)));
    if (LbLista->count() > 0) {
        LbLista->setCurrentRow(0);
        ChangeMens(0);
    }
}

void TFrmUsuMensagem::ChangeMens(int index)
{
    TraceExec(QStringLiteral("TFrmUsuMensagem.ChangeMens"), kTraceUsercontrolFormmens);
    // The index must be that of an existing row, since item() returns null for others; the callers
    // check the row or the count first.
    const QString title = LbLista->item(index)->text();
    // Showing a message is not writing it: only the user's typing re-stamps it.
    loadMemo(LoadConfigFile(MessageFile, title, QStringLiteral("MENSAGEM"), QString()).toString());
    LblMensagem->setText(QStringLiteral("Mensagem: de ") +
                         LoadConfigFile(MessageFile, title, QStringLiteral("USUARIONOME"), QString()).toString());
}

// Runs at each change of the memo, not at a separate save step, and needs a current item in the
// list.
void TFrmUsuMensagem::SaveIniMessage()
{
    const QString title = LbLista->currentItem()->text();
    QString text = MemMensagem->toPlainText();
    // An INI value ends with its line, so breaks become spaces. The pairs come before the single
    // characters: "a\r\nb" turns into "a b" with one space, where replacing "\r" and "\n"
    // separately would give two.
    for (const char *lineBreak : {"\r\n", "\n\r", "\r", "\n"})
        text.replace(QLatin1String(lineBreak), QStringLiteral(" "));
    // Date, time and author are those of the latest change, so a message edited by another user
    // carries that user's name from then on.
    SaveConfigFile(MessageFile, title, QStringLiteral("DATA"), QDate::currentDate());
    SaveConfigTimeFile(MessageFile, title, QStringLiteral("HORA"), QTime::currentTime());
    SaveConfigFile(MessageFile, title, QStringLiteral("MENSAGEM"), text);
    SaveConfigFile(MessageFile, title, QStringLiteral("USUARIOCODE"), CurrentUserCode);
    SaveConfigFile(MessageFile, title, QStringLiteral("USUARIONOME"), CurrentUserName);
}

void TFrmUsuMensagem::BtnAdicionaClick()
{
    TraceExec(QStringLiteral("TFrmUsuMensagem.BtnAdicionaClick"), kTraceUsercontrolFormmens);
    if (!messageTable() || CbUsuario->currentIndex() < 0)
        return;
    QVariant answer;
    if (!GetValueForm(0, QStringLiteral("Título"), QStringLiteral("Digite um título para a mensagem:"), QString(),
                      answer))
        return;
    const QString title = answer.toString();
    if (title.trimmed().isEmpty())
        return;
    LbLista->addItem(title);
    LbLista->setCurrentRow(LbLista->count() - 1);
    // Creates the section with an empty text, so that ChangeMens finds the new title and clears
    // the memo.
    SaveConfigFile(MessageFile, title, QStringLiteral("MENSAGEM"), QString());
    ChangeMens(LbLista->currentRow());
    // Set directly and not through loadMemo, so that textChanged runs SaveIniMessage and the new
    // message gets its date, time and author at once. The new row must already be the current one.
    MemMensagem->setPlainText(QStringLiteral("Digite aqui a mensagem que deseja deixar"));
    MemMensagem->setFocus();
    // With the prompt selected, the first key typed replaces it.
    MemMensagem->selectAll();
}

void TFrmUsuMensagem::BtnRemoveClick()
{
    TraceExec(QStringLiteral("TFrmUsuMensagem.BtnRemoveClick"), kTraceUsercontrolFormmens);
    if (LbLista->currentRow() < 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhuma mensagem selecionada, selecione a mensagem na lista "
                                                       "com os títulos, à esquerda !"));
        return;
    }
    if (MsgPergunta(QStringLiteral("Confirmar Exclusão"), QStringLiteral("Deseja excluir esta mensagem ?")) !=
        ui::mrOk)
        return;
    const int row = LbLista->currentRow();
    // The title is read from the item, so the section goes before the item does. Only the working
    // file changes here; the table follows at the next write-back.
    DropSessaoFile(MessageFile, LbLista->item(row)->text());
    // takeItem hands the item over to the caller, who has to delete it.
    delete LbLista->takeItem(row);
    if (LbLista->count() == 0) {
        // With no row left, clearing the memo removes the deleted text, and later typing is not
        // saved.
        loadMemo(QString());
    } else {
        LbLista->setCurrentRow(0);
        ChangeMens(0);
    }
}

void TFrmUsuMensagem::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    TVXButton *target = key == Qt::Key_Escape ? BtnFechar
                        : key == Qt::Key_F2   ? BtnAdiciona
                        : key == Qt::Key_F3   ? BtnRemove
                                              : nullptr;
    if (target) {
        // Cleared before the click, so the key counts as used whatever the button does. Clicking
        // the button keeps one path for mouse and keyboard: F3 without a selection shows the same
        // error.
        key = 0;
        target->Click();
        return;
    }
    ui::Form::FormKeyDown(key, shift);
}
