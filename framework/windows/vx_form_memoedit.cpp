/*
 * Runs a modal text editor over a memo bound to a dataset field, and serves as a plain viewer as
 * well. When editing, showEvent keeps the field's text; saving writes the memo to the field and
 * converts its case if asked, while cancelling puts the kept text back. Buttons and function keys
 * reach the same handlers through a guarded call. m_closedByButton tells done whether a handler
 * has already settled the field. For viewing, MostrarTexto must run before the window is shown,
 * because showEvent and FormKeyDown depend on the flag it sets.
 */
#include "vx_form_memoedit.h"

#include "platform/os/shellopen.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/formatting.h"
#include "platform/ui/guardedcall.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"
#include "vx_dbcontrols.h"
#include "vx_form_cad_p.h"
#include "vx_inifile.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QTime>

using vxformcad::arialPixels;

namespace {

// Section and key under which the chosen save action is kept between uses; showEvent reads it and
// BtnSalvarClick writes it.
const QString kSection = QStringLiteral("GERAL");
const QString kKey = QStringLiteral("MEMOEDITCONVERTE");

// A file dialog of the documented "description|pattern|..." filter, through
// the place where modal windows run.
QString askFile(QWidget *parent, bool save, const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts in pairs and ignores a last one without a partner. "Texto|*.txt;*.log"
    // becomes "Texto (*.txt *.log)", the form Qt expects, with spaces between patterns.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    QFileDialog dialog(parent);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    // A name typed without an extension gets this one: "notas" is returned as "notas.txt".
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // An empty result stands for a cancelled dialog, and both callers stop on it.
    if (ui::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

TFrmMemoEdit::TFrmMemoEdit(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("FrmMemoEdit"));
    setWindowTitle(QStringLiteral("Editor"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    setFont(font);
    // Lets FormKeyDown see the function keys while the memo has the focus.
    setKeyPreview(true);
    setFixedSize(633, 423);

    PnTitulo = new TVXPanel(this);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setFont(arialPixels(16, true));
    PnTitulo->setAlignHorz(haLeft);
    PnTitulo->setGeometry(0, 0, 633, 28);

    Memo = new TDBMemo(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setGeometry(0, 28, 633, 423 - 28 - 28 - 41);

    auto *pnAcao = new QFrame(this);
    pnAcao->setObjectName(QStringLiteral("PnAcao"));
    pnAcao->setGeometry(0, 423 - 41 - 28, 633, 28);
    pnAcao->setFont(arialPixels(15, true));
    QPalette p = pnAcao->palette();
    p.setColor(QPalette::WindowText, QColor(0x00, 0x40, 0x80));
    pnAcao->setPalette(p);
    LblAcao = new QLabel(QStringLiteral(" &Ação ao salvar: "), pnAcao);
    LblAcao->setObjectName(QStringLiteral("LblAcao"));
    LblAcao->setGeometry(0, 0, 170, 28);
    CbAcao = new QComboBox(pnAcao);
    CbAcao->setObjectName(QStringLiteral("CbAcao"));
    CbAcao->addItems({QStringLiteral("1. Não fazer nada"), QStringLiteral("2. Converter para maiúsculas"),
                      QStringLiteral("3. Converter para minúsculas")});
    CbAcao->setGeometry(172, 3, 260, 22);
    // The buddy makes the label's shortcut, Alt+A, move the focus to the combo box.
    LblAcao->setBuddy(CbAcao);

    auto *pnBotoes = new QFrame(this);
    pnBotoes->setObjectName(QStringLiteral("PnBotoes"));
    pnBotoes->setGeometry(0, 423 - 41, 633, 41);
    // Each entry points to the member that receives the new button. The names below run in
    // parallel, so both arrays need the same order and length.
    const std::pair<TVXButton **, const char *> buttons[] = {
        {&BtnSalvar, "Salvar F2"},     {&BtnData, "Inserir Data F3"},   {&BtnHora, "Inserir Hora F4"},
        {&BtnAbreArq, "Abre Arq. F5"}, {&BtnSalvaArq, "Salva Arq. F6"}, {&BtnCancelar, "Cancelar ESC"}};
    const char *names[] = {"BtnSalvar", "BtnData", "BtnHora", "BtnAbreArq", "BtnSalvaArq", "BtnCancelar"};
    int x = 3;
    for (size_t i = 0; i < std::size(buttons); ++i) {
        auto *b = new TVXButton(pnBotoes);
        b->setObjectName(QLatin1String(names[i]));
        b->setCaption(QString::fromUtf8(buttons[i].second));
        b->setFont(arialPixels(12, true));
        b->setGeometry(x, 6, 103, 28);
        // Steps of 105 leave a gap of 2 between buttons 103 wide. The sixth starts at 528 and ends
        // at 631, just inside the 633 of the window.
        x += 105;
        *buttons[i].first = b;
    }
    // Wraps a handler so that an exception, such as the one for a file that cannot be opened,
    // arrives in callGuarded and not in the button's own code.
    auto guarded = [this](void (TFrmMemoEdit::*handler)()) {
        return [this, handler] { ui::callGuarded(this, [this, handler] { (this->*handler)(); }); };
    };
    BtnSalvar->OnClick = guarded(&TFrmMemoEdit::BtnSalvarClick);
    BtnData->OnClick = guarded(&TFrmMemoEdit::BtnDataClick);
    BtnHora->OnClick = guarded(&TFrmMemoEdit::BtnHoraClick);
    BtnAbreArq->OnClick = guarded(&TFrmMemoEdit::BtnAbreArqClick);
    BtnSalvaArq->OnClick = guarded(&TFrmMemoEdit::BtnSalvaArqClick);
    BtnCancelar->OnClick = guarded(&TFrmMemoEdit::BtnCancelarClick);
}

void TFrmMemoEdit::MostrarTexto(const QString &titulo, const QString &texto)
{
    // Nothing sets this back, so a window used for viewing stays a viewer for its whole life.
    m_somenteLeitura = true;
    setWindowTitle(titulo);
    PnTitulo->setCaption(titulo);
    Memo->setPlainText(texto);
    Memo->setReadOnly(true);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The memo takes the room of the action line: only the close button stays.
    Memo->setGeometry(0, 28, 633, 423 - 28 - 41);
    // The panel is a local of the constructor and is found by its object name. If the name changes
    // there, findChild returns null and this call fails.
    findChild<QFrame *>(QStringLiteral("PnAcao"))->hide();
    for (TVXButton *b : {BtnSalvar, BtnData, BtnHora, BtnAbreArq, BtnSalvaArq})
        b->hide();
    BtnCancelar->setCaption(QStringLiteral("Fechar ESC"));
    // The only button left moves to the right edge with a margin of 3: 633 - 3 - 103 gives 527.
    BtnCancelar->move(633 - 3 - BtnCancelar->width(), BtnCancelar->y());
}

void TFrmMemoEdit::showEvent(QShowEvent *event)
{
    TraceExec(QStringLiteral("TFrmMemoEdit.FormShow"), QStringLiteral("MEMOEDIT143"));
    ui::Form::showEvent(event);
    // Cleared at each showing, so that a window shown again does not carry over how it was closed
    // before.
    m_closedByButton = false;
    // A viewer reads neither the saved action nor the field.
    if (m_somenteLeitura) {
        Memo->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int line = LoadConfig(kSection, kKey, 0).toInt();
    // A stored number outside 0 to 2 falls back to the first action, so 7 selects "Não fazer
    // nada".
    CbAcao->setCurrentIndex(line >= 0 && line <= 2 ? line : 0);
    const vxdb::Field *field = Memo->DataLink()->Field();
    // A null field is kept as a null variant, not as empty text, so that cancelling restores the
    // null.
    m_keptText = field && !field->IsNull() ? QVariant(field->AsString()) : QVariant();
    Memo->setFocus(Qt::OtherFocusReason);
}

bool TFrmMemoEdit::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        TraceExec(QStringLiteral("TFrmMemoEdit.FormActivate"), QStringLiteral("MEMOEDIT123"));
        Memo->setFocus(Qt::ActiveWindowFocusReason);
    }
    return ui::Form::event(event);
}

void TFrmMemoEdit::setFieldText(const QVariant &text)
{
    // Without an active link this does nothing, which lets the cancel handler also close a viewer
    // that has no field.
    TVXFieldDataLink *link = Memo->DataLink();
    if (link->IsActive())
        link->setValue(text);
}

void TFrmMemoEdit::BtnSalvarClick()
{
    TraceExec(QStringLiteral("TFrmMemoEdit.BtnSalvarClick"), QStringLiteral("MEMOEDIT104"));
    // F2 arrives with the caret still in the memo, so the focus leaves it first. UpdateRecord then
    // passes the text to the field, which the conversion below reads.
    BtnSalvar->setFocus(Qt::OtherFocusReason);
    Memo->UpdateRecord();
    const vxdb::Field *field = Memo->DataLink()->Field();
    // The conversion works on the field, not on the memo, and a null field stays null.
    if (field && !field->IsNull()) {
        if (CbAcao->currentIndex() == 1)
            setFieldText(field->AsString().toUpper());
        else if (CbAcao->currentIndex() == 2)
            setFieldText(field->AsString().toLower());
    }
    // A combo box without a selection reports -1, which is stored as 0.
    SaveConfig(kSection, kKey, std::max(CbAcao->currentIndex(), 0));
    // Set before the modal result, since closing leads to done, which would otherwise write the
    // memo over the converted text.
    m_closedByButton = true;
    setModalResult(ui::mrOk);
}

void TFrmMemoEdit::BtnCancelarClick()
{
    TraceExec(QStringLiteral("TFrmMemoEdit.BtnCancelarClick"), QStringLiteral("MEMOEDIT62"));
    // Also takes back a text that BtnAbreArqClick has already written to the field.
    setFieldText(m_keptText);
    m_closedByButton = true;
    setModalResult(ui::mrCancel);
}

void TFrmMemoEdit::done(int result)
{
    // Closed by the window's own button: the field stays as edited.
    if (!m_closedByButton)
        Memo->UpdateRecord();
    ui::Form::done(result);
}

void TFrmMemoEdit::insertAtCaret(const QString &text)
{
    // The whole text is replaced, which sends the caret to the start, so it is set again behind
    // the insertion: from position 3, ten characters leave it at 13. Selected text is kept, not
    // overwritten.
    QString all = Memo->toPlainText();
    const int pos = Memo->textCursor().position();
    all.insert(pos, text);
    Memo->setPlainText(all);
    QTextCursor c = Memo->textCursor();
    c.setPosition(pos + static_cast<int>(text.size()));
    Memo->setTextCursor(c);
}

void TFrmMemoEdit::BtnDataClick()
{
    TraceExec(QStringLiteral("TFrmMemoEdit.BtnDataClick"), QStringLiteral("MEMOEDIT72"));
    insertAtCaret(rtl::DateToStr(QDate::currentDate()));
}

void TFrmMemoEdit::BtnHoraClick()
{
    TraceExec(QStringLiteral("TFrmMemoEdit.BtnHoraClick"), QStringLiteral("MEMOEDIT86"));
    insertAtCaret(rtl::TimeToStr(QTime::currentTime()));
}

void TFrmMemoEdit::BtnAbreArqClick()
{
    TraceExec(QStringLiteral("TFrmMemoEdit.BtnAbreArqClick"), QStringLiteral("MEMOEDIT52"));
    const QString file = askFile(
        this, false,
        QStringLiteral("Suportados (*.txt;*.htm;*.log)|*.txt;*.htm;*.log|Arquivos de Texto (*.txt)|*.txt|"
                       "Página da internet (*.htm)|*.htm|Arquivo de LOG (*.log)|*.log|"
                       "Todos os Arquivos (*.*)|*.*"));
    if (file.isEmpty())
        return;
    QFile f(file);
    // The exception leaves the memo and the field untouched and carries the system's reason to the
    // guarded call.
    if (!f.open(QIODevice::ReadOnly))
        throw rtl::Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(file, f.errorString()));
    // The bytes are read as Windows-1252, and the lines are joined with the single line feed the
    // memo works with.
    const QString text = vxtextfile::splitLines(rtl::fromCp1252(f.readAll())).join(QLatin1Char('\n'));
    Memo->setPlainText(text);
    // Unlike typed text, a loaded file goes to the field at once. An empty file sets it to null,
    // not to empty text.
    setFieldText(text.isEmpty() ? QVariant() : QVariant(text));
}

void TFrmMemoEdit::BtnSalvaArqClick()
{
    TraceExec(QStringLiteral("TFrmMemoEdit.BtnSalvaArqClick"), QStringLiteral("MEMOEDIT97"));
    const QString file =
        askFile(this, true,
                QStringLiteral("Arquivos de Texto (*.txt)|*.txt|Página da internet (*.htm)|*.htm|"
                               "Arquivo de LOG (*.log)|*.log|Todos os Arquivos (*.*)|*.*"));
    if (file.isEmpty())
        return;
    // Lines are written with CR LF and the last one is closed too: "a" and "b" give "a\r\nb\r\n",
    // and an empty memo gives a single line end.
    QStringList lines = Memo->toPlainText().split(QLatin1Char('\n'));
    vxtextfile::saveBytes(file, rtl::toCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

void TFrmMemoEdit::FormKeyDown(int &key, Qt::KeyboardModifiers)
{
    TraceExec(QStringLiteral("TFrmMemoEdit.FormKeyDown"), QStringLiteral("MEMOEDIT130"));
    // A text only shown answers Esc alone.
    if (m_somenteLeitura && key != Qt::Key_Escape)
        return;
    // Stays null until a key is matched; keys not listed return with their value intact and go on
    // to the focused control.
    void (TFrmMemoEdit::*handler)() = nullptr;
    switch (key) {
    case Qt::Key_Escape:
        handler = &TFrmMemoEdit::BtnCancelarClick;
        break;
    case Qt::Key_F2:
        handler = &TFrmMemoEdit::BtnSalvarClick;
        break;
    case Qt::Key_F3:
        handler = &TFrmMemoEdit::BtnDataClick;
        break;
    case Qt::Key_F4:
        handler = &TFrmMemoEdit::BtnHoraClick;
        break;
    case Qt::Key_F5:
        handler = &TFrmMemoEdit::BtnAbreArqClick;
        break;
    case Qt::Key_F6:
        handler = &TFrmMemoEdit::BtnSalvaArqClick;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In the combo box Enter moves on to the memo. Anywhere else the key passes through, so it
        // still breaks lines in the memo.
        if (focusWidget() == CbAcao) {
            TraceExec(QStringLiteral("TFrmMemoEdit.CbAcaoKeyPress"), QStringLiteral("MEMOEDIT116"));
            key = 0;
            Memo->setFocus(Qt::OtherFocusReason);
        }
        return;
    default:
        return;
    }
    // Zero marks the key as used. It is set before the handler runs, so it holds even if the
    // handler throws.
    key = 0;
    ui::callGuarded(this, [this, handler] { (this->*handler)(); });
}

void AbrirArquivoTexto(const QString &arquivo)
{
    TraceExec(QStringLiteral("AbrirArquivoTexto"), QStringLiteral("MEMOEDIT300"));
    // The built-in viewer is only the fallback for when the system does not open the file.
    if (os::ShellOpen(arquivo))
        return;
    const QString texto = ReadStrFile(arquivo);
    // The window lives on the stack and is gone when this function returns, which works because
    // ShowModal waits until it is closed.
    TFrmMemoEdit janela;
    janela.MostrarTexto(QFileInfo(arquivo).fileName(), vxtextfile::splitLines(texto).join(QLatin1Char('\n')));
    janela.ShowModal();
}
