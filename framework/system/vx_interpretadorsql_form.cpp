/*
 * Runs the SQL the user types on the database manager's connection and keeps a list of the
 * commands that ran. BtnExecutarClick drives it: DecodeParams replaces the parameter markers by
 * answers, a SELECT goes to the grid through m_query, anything else runs as a script, and
 * AddComando then stores the text as typed. The saved list works only when all five table names
 * are set, which TemCadastroComandos checks for each handler that needs it. Saved commands are
 * found by description, so the combo box texts must stay equal to the stored ones.
 */
#include "vx_interpretadorsql_form.h"

#include "platform/db/query.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/guardedcall.h"
#include "platform/ui/waitcursor.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_interpretadorsql.h"
#include "vx_lib.h"
#include "vx_textfile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

void traceInterpretadorsqlForm(const char *name, const char *code)
{
    TraceExec(QString::fromUtf8(name), QLatin1String(code));
}

QFont makeFont(const QString &family, int points, bool bold)
{
    QFont f(family, points);
    f.setBold(bold);
    return f;
}

const char *const kAviso =
    "Digite abaixo o comando SQL e clique em EXECUTAR. Utilize este console com cuidado, apenas caso tenha "
    "certeza do que está fazendo, pois ele pode danificar seriamente seu bando de dados.";

// The hint is cut in two because the constructor puts the quoted example text between the halves.
const char *const kDicas1 =
    "OBSERVAÇÕES: é possível utilizar parâmetros no comando sql. Para isso o parâmetro deve ser informado "
    "assim :[TIPO-TITULO], onde o TIPO é uma letra que representará o tipo de informação e o título é o nome "
    "do parâmetro que será exibido na tela. Para o tipo você pode usar D para data, H para hora, I para "
    "número "
    "inteiro, N para número geral (com casas decimais) e S para texto. Caso tenha parâmetros ao executar o "
    "comando verá uma tela para cada parâmetro onde deverá informar um valor para ele. Não informar um valor "
    "poderá ocasionar erro na execução do comando. Exemplo :[D-Informe a data] . Neste exemplo aparecerá uma "
    "tela com o texto ";
const char *const kDicas2 = ", que substituirá o texto do parâmetro no comando sql. Também é possível "
                            "incluir comentários no comando, "
                            "separando o texto do comentário desta forma: /* este é um comentário */";

// The value input form's kind for a marker's type letter.
int kindOf(QChar letter)
{
    // Lower-case letters count too. Any other letter, or the null character of an empty marker,
    // gives 0, which is plain text.
    switch (letter.toUpper().unicode()) {
    case 'D':
        return 1;
    case 'H':
        return 2;
    case 'I':
        return 6;
    case 'N':
        return 3;
    default:
        return 0;
    }
}

// The answer as it goes into the command.
QString valueText(int kind, const QVariant &v)
{
    // Dates, times and text go in quoted, numbers bare. The date has the month first, so 5 March
    // is written with 03 before 05.
    switch (kind) {
    case 1:
        return QLatin1Char('\'') + rtl::FormatDateTime(QStringLiteral("mm/dd/yyyy"), v.toDate()) +
               QLatin1Char('\'');
    case 2:
        return QLatin1Char('\'') + rtl::FormatDateTime(QStringLiteral("hh:nn:ss"), v.toTime()) +
               QLatin1Char('\'');
    case 6:
        return QString::number(v.toLongLong());
    case 3:
        return rtl::FloatToStr(v.toDouble());
    default:
        return rtl::QuotedStr(v.toString());
    }
}

// A query on the manager's connection with the values bound by name.
std::unique_ptr<vxdb::Query> bound(const QString &sql, const QVariantMap &values)
{
    // The query is handed back for the caller to run with Open or ExecSQL. Each key in the map has
    // to appear in the statement as a named parameter.
    auto q = VXDBManager()->OpenQuery(sql, false);
    for (auto it = values.begin(); it != values.end(); ++it)
        q->ParamByName(it.key()).setValue(it.value());
    return q;
}

// Runs one statement with bound values in the manager's transaction and
// commits it, keeping the context; on an error nothing is kept.
void execBound(const QString &sql, const QVariantMap &values)
{
    vxdb::UnitOfWork work(*VXDBManager()->Transaction);
    // The query is a temporary and is gone at the end of this line, before the commit.
    bound(sql, values)->ExecSQL();
    work.CommitRetaining();
}

} // namespace

TFrmInterpretadorSQLForm::TFrmInterpretadorSQLForm(QWidget *owner) : ui::Form(owner)
{
    traceInterpretadorsqlForm("TFrmInterpretadorSQLForm.FormCreate", "ISQLFORM");
    setWindowTitle(QStringLiteral("SQL"));
    setKeyPreview(true);
    resize(1000, 680);
    Tema = new TVXTheme(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PnTitulo = new TVXPanel(this);
    PnTitulo->setTheme(Tema);
    PnTitulo->setCaption(QStringLiteral("Interpretador SQL"));
    PnTitulo->setFont(makeFont(QStringLiteral("Arial"), 14, true));
    PnTitulo->setFixedHeight(40);
    layout->addWidget(PnTitulo);

    auto *tools = new QWidget(this);
    tools->setFixedHeight(39);
    auto *row = new QHBoxLayout(tools);
    row->setContentsMargins(3, 3, 3, 3);
    CbComando = new QComboBox(tools);
    CbComando->setFont(makeFont(QStringLiteral("Arial"), 11, true));
    row->addWidget(CbComando, 1);
    // Each call also appends the button to the row, so the order of the calls below is the order
    // on screen from left to right.
    auto button = [&](const char *caption) {
        auto *b = new TVXButton(tools);
        b->setCaption(QString::fromUtf8(caption));
        b->setTheme(Tema);
        b->setFixedSize(108, 33);
        row->addWidget(b);
        return b;
    };
    BtnExecutar = button("Executar F2");
    BtnAlterar = button("Alterar F3");
    BtnExcluir = button("Excluir F4");
    BtnRelatorio = button("Relatório F5");
    BtnFechar = button("Fechar ESC");
    layout->addWidget(tools);

    Paginas = new QTabWidget(this);
    Paginas->setDocumentMode(true);
    auto *comando = new QWidget(Paginas);
    auto *c = new QVBoxLayout(comando);
    c->setContentsMargins(2, 2, 2, 2);
    LblAviso = new QLabel(QString::fromUtf8(kAviso), comando);
    LblAviso->setWordWrap(true);
    SQL = new QPlainTextEdit(comando);
    SQL->setFont(makeFont(QStringLiteral("Courier New"), 10, true));
    SQL->setFixedHeight(123);
    Grid = new TVXDbGrid(comando);
    Grid->setTheme(Tema);
    c->addWidget(LblAviso);
    c->addWidget(SQL);
    c->addWidget(Grid, 1);
    Paginas->addTab(comando, QStringLiteral("COMANDO"));
    auto *dicas = new QWidget(Paginas);
    auto *d = new QVBoxLayout(dicas);
    LblDicas = new QLabel(QString::fromUtf8(kDicas1) + QStringLiteral("\"informe a data\"") +
                              QString::fromUtf8(kDicas2),
                          dicas);
    LblDicas->setWordWrap(true);
    LblDicas->setAlignment(Qt::AlignCenter);
    d->addWidget(LblDicas);
    Paginas->addTab(dicas, QStringLiteral("DICAS"));
    layout->addWidget(Paginas, 1);

    // The activated signal comes from the user's choice alone, not from code that fills the list
    // or sets its index. FormShow and BtnAlterarClick can therefore touch the list without
    // replacing the text in the editor.
    connect(CbComando, &QComboBox::activated, this, ui::guarded(this, [this] { CbComandoChange(); }));
    BtnExecutar->OnClick = [this] { BtnExecutarClick(); };
    BtnAlterar->OnClick = [this] { BtnAlterarClick(); };
    BtnExcluir->OnClick = [this] { BtnExcluirClick(); };
    BtnRelatorio->OnClick = [this] { BtnRelatorioClick(); };
    BtnFechar->OnClick = [this] { BtnFecharClick(); };
}

TFrmInterpretadorSQLForm::~TFrmInterpretadorSQLForm()
{
    // m_query is a member and dies right after this body, while the grid is a child widget that Qt
    // deletes later. Detaching here keeps the grid from pointing at a destroyed query in between.
    Grid->setDataSet(nullptr);
}

bool TFrmInterpretadorSQLForm::TemCadastroComandos() const
{
    // One blank name switches the whole list off, even for handlers that don't use that name:
    // without a generator nothing could be inserted.
    for (const QString *s : {&KeyField, &DescField, &CmdField, &TableName, &Generator})
        if (s->trimmed().isEmpty())
            return false;
    return true;
}

void TFrmInterpretadorSQLForm::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    FormShow();
}

void TFrmInterpretadorSQLForm::FormShow()
{
    traceInterpretadorsqlForm("TFrmInterpretadorSQLForm.FormShow", "ISQLFORM");
    Tema->LoadTheme();
    move(0, 0);
    const bool saved = TemCadastroComandos();
    CbComando->setVisible(saved);
    BtnAlterar->setVisible(saved);
    BtnExcluir->setVisible(saved);
    // An empty function means there is no report to print, so the button is hidden.
    BtnRelatorio->setVisible(bool(vxinterpretador::gridReport()));
    // The form may be shown more than once, so the old items go before the list is read again.
    CbComando->clear();
    if (saved) {
        const QString list = VXDBManager()->GetValueList(DescField, TableName, QString());
        CbComando->addItems(vxtextfile::splitLines(list));
        // Adding items to an empty combo box selects the first one. Going back to -1 leaves
        // nothing selected, and Alterar and Excluir do nothing until the user picks a command.
        CbComando->setCurrentIndex(-1);
    }
}

void TFrmInterpretadorSQLForm::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    traceInterpretadorsqlForm("TFrmInterpretadorSQLForm.FormKeyDown", "ISQLFORM");
    // F3 and F4 choose their buttons even when FormShow has hidden them, which is why the handlers
    // check TemCadastroComandos themselves.
    TVXButton *target = key == Qt::Key_Escape ? BtnFechar
                        : key == Qt::Key_F2   ? BtnExecutar
                        : key == Qt::Key_F3   ? BtnAlterar
                        : key == Qt::Key_F4   ? BtnExcluir
                                              : nullptr;
    if (target) {
        // The key is passed by reference and is zeroed before the click, as the handler may open a
        // dialog. The base class and the caller then see a key already used.
        key = 0;
        target->Click();
    }
    ui::Form::FormKeyDown(key, shift);
}

void TFrmInterpretadorSQLForm::CbComandoChange()
{
    traceInterpretadorsqlForm("TFrmInterpretadorSQLForm.CbComandoChange", "ISQLFORM");
    if (!TemCadastroComandos() || CbComando->currentIndex() < 0)
        return;
    // Table and field names can't be bound as parameters, so they are joined into the text; they
    // come from the application. The description is data and is bound.
    auto q = bound(QStringLiteral("SELECT ") + CmdField + QStringLiteral(" FROM ") + TableName +
                       QStringLiteral(" WHERE ") + DescField + QStringLiteral(" = :DESCRICAO"),
                   {{QStringLiteral("DESCRICAO"), CbComando->currentText()}});
    q->Open();
    // If the row has been deleted since the list was read, the editor is emptied rather than left
    // with another command's text.
    SQL->setPlainText(q->IsEmpty() ? QString() : q->Fields(0).AsString());
}

QString TFrmInterpretadorSQLForm::DecodeParams(const QString &text)
{
    traceInterpretadorsqlForm("DecodeParams", "ISQLFORM");
    // Markers are searched in the untouched text and replaced in the copy. The search positions
    // thus stay valid while the copy changes length, and an answer that itself contains a marker
    // is not asked about. A marker written twice is asked twice.
    QString result = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = text.indexOf(QStringLiteral(":["), from);
        if (start < 0)
            break;
        const qsizetype end = text.indexOf(QLatin1Char(']'), start + 2);
        if (end < 0)
            break; // an unclosed marker is left to the database
        // Moved on before the question, so that a refused answer can go to the next marker without
        // finding this one again.
        from = end + 1;
        const QString marker = text.mid(start, end - start + 1);
        // In ":[D-Informe a data]", 19 characters long, the letter is at 2 and the dash at 3; the
        // title is the 19 - 3 - 2 = 14 characters between the dash and the bracket. The marker
        // ":[]" has no letter and counts as text.
        const QChar letter = marker.size() > 3 ? marker[2] : QChar();
        const qsizetype dash = marker.indexOf(QLatin1Char('-'));
        // Only the first dash separates, so a title may contain more of them. Without a dash the
        // title is empty and the first character still sets the type: ":[Nome]" asks for a number.
        const QString title = dash < 0 ? QString() : marker.mid(dash + 1, marker.size() - dash - 2);
        const int kind = kindOf(letter);
        QVariant answer;
        // When the input form returns false, the marker stays in the command as written.
        if (!GetValueForm(kind, QStringLiteral("Informe o parâmetro"), title, QVariant(), answer))
            continue;
        QString value = valueText(kind, answer);
        const qsizetype comma = value.indexOf(QLatin1Char(','));
        if (comma >= 0)
            value[comma] = QLatin1Char('.');
        result.replace(result.indexOf(marker), marker.size(), value);
    }
    return result;
}

// Serves the test for SELECT in BtnExecutarClick; the database receives the command with its
// comments. Quoted text is not recognised, so comment signs inside a string are cut as well.
QString TFrmInterpretadorSQLForm::RemoveComentarios(const QString &text)
{
    traceInterpretadorsqlForm("RemoveComentarios", "ISQLFORM");
    QString result = text;
    for (qsizetype open = result.indexOf(QStringLiteral("/*")); open >= 0;
         open = result.indexOf(QStringLiteral("/*"))) {
        // Searching from open + 2 keeps the star of the opening sign from also serving as the
        // closing one.
        const qsizetype close = result.indexOf(QStringLiteral("*/"), open + 2);
        result.remove(open, close < 0 ? result.size() - open : close + 2 - open);
    }
    return result;
}

// Builds the key under which a command is saved. Commands that agree in their first 100
// characters, ignoring case, share one row. Line breaks go after the cut and leave no space
// behind: "select *" above "from t" becomes "SELECT *FROM T".
QString TFrmInterpretadorSQLForm::Descricao(const QString &command)
{
    QString d = rtl::AnsiUpperCase(command.trimmed().left(100));
    d.remove(QLatin1Char('\r'));
    d.remove(QLatin1Char('\n'));
    return d;
}

// Called after the command has run, so one that raises an exception is not saved. It inserts a new
// row, or updates the row that already has this description.
void TFrmInterpretadorSQLForm::AddComando()
{
    traceInterpretadorsqlForm("TFrmInterpretadorSQLForm.AddComando", "ISQLFORM");
    if (!TemCadastroComandos())
        return;
    const QString d = Descricao(SQL->toPlainText());
    // Taken from the editor and not from the decoded text: the markers are saved too, and the
    // command asks for its values again next time.
    const QString command = SQL->toPlainText().trimmed();
    // The description and the command are bound, never spliced into the
    // statement: both are the user's text and hold quotes as often as not.
    auto existing = bound(QStringLiteral("SELECT ") + KeyField + QStringLiteral(" FROM ") + TableName +
                              QStringLiteral(" WHERE ") + DescField + QStringLiteral(" = :DESCRICAO"),
                          {{QStringLiteral("DESCRICAO"), d}});
    existing->Open();
    const bool isNew = existing->IsEmpty();
    vxdb::UnitOfWork work(*VXDBManager()->Transaction);
    if (isNew) {
        // The key is drawn for new rows only, so running a known command again uses up no number.
        const int key = VXDBManager()->GenID(Generator, 1);
        bound(QStringLiteral("INSERT INTO ") + TableName + QStringLiteral(" (") + KeyField +
                  QStringLiteral(", ") + DescField + QStringLiteral(", ") + CmdField +
                  QStringLiteral(") VALUES (:CHAVE, :DESCRICAO, :COMANDO)"),
              {{QStringLiteral("CHAVE"), key},
               {QStringLiteral("DESCRICAO"), d},
               {QStringLiteral("COMANDO"), command}})
            ->ExecSQL();
    } else {
        bound(QStringLiteral("UPDATE ") + TableName + QStringLiteral(" SET ") + DescField +
                  QStringLiteral(" = :DESCRICAO, ") + CmdField + QStringLiteral(" = :COMANDO WHERE ") +
                  KeyField + QStringLiteral(" = :CHAVE"),
              {{QStringLiteral("CHAVE"), existing->Fields(0).Value()},
               {QStringLiteral("DESCRICAO"), d},
               {QStringLiteral("COMANDO"), command}})
            ->ExecSQL();
    }
    // The lookup query is still needed for its key in the update above; it is released here,
    // before the commit.
    existing.reset();
    work.CommitRetaining();
    // Added after the commit, and only for a new row, so an error leaves the list unchanged and a
    // command run again doesn't appear twice.
    if (isNew)
        CbComando->addItem(d);
}

void TFrmInterpretadorSQLForm::BtnExecutarClick()
{
    traceInterpretadorsqlForm("TFrmInterpretadorSQLForm.BtnExecutarClick", "ISQLFORM");
    const QString t = DecodeParams(SQL->toPlainText().trimmed());
    // Comments are dropped first so that a command with a leading remark still counts as a query.
    // Only the first word decides: a query that begins with WITH takes the script path and shows
    // no rows.
    const bool select = rtl::AnsiUpperCase(RemoveComentarios(t).trimmed()).left(6) == QLatin1String("SELECT");
    if (select) {
        ui::WaitCursor hourglass;
        // The grid lets go of the old query before it is destroyed. If the new one fails to open,
        // the grid is left empty with no query behind it.
        Grid->setDataSet(nullptr);
        m_query.reset();
        m_query = VXDBManager()->OpenQuery(t, true);
        Grid->setDataSet(m_query.get());
        AddComando();
        return;
    }
    {
        // The inner block ends the wait cursor before the message box below asks for a click.
        ui::WaitCursor hourglass;
        VXDBManager()->ExecuteScript(t, false);
    }
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Comando executado com sucesso!"));
    AddComando();
}

void TFrmInterpretadorSQLForm::BtnAlterarClick()
{
    traceInterpretadorsqlForm("TFrmInterpretadorSQLForm.BtnAlterarClick", "ISQLFORM");
    if (!TemCadastroComandos() || CbComando->currentIndex() < 0)
        return;
    const QString old = CbComando->currentText();
    QVariant answer;
    if (!GetValueForm(0, QStringLiteral("Alterar descrição do comando"),
                      QStringLiteral("Informe a descrição"), old, answer))
        return;
    // Brought to upper case and at most 100 characters, the same limits that Descricao applies to
    // new commands.
    const QString now = rtl::AnsiUpperCase(answer.toString().left(100));
    if (now.trimmed().isEmpty() || now == old)
        return;
    // The rows are matched by the old description, so all rows that share it are renamed.
    execBound(QStringLiteral("UPDATE ") + TableName + QStringLiteral(" SET ") + DescField +
                  QStringLiteral(" = :NOVA WHERE ") + DescField + QStringLiteral(" = :ANTIGA"),
              {{QStringLiteral("NOVA"), now}, {QStringLiteral("ANTIGA"), old}});
    // The list follows only once the update is committed; after an error it still shows the stored
    // description.
    const int at = CbComando->currentIndex();
    CbComando->setItemText(at, now);
    CbComando->setCurrentIndex(at);
}

void TFrmInterpretadorSQLForm::BtnExcluirClick()
{
    traceInterpretadorsqlForm("TFrmInterpretadorSQLForm.BtnExcluirClick", "ISQLFORM");
    if (!TemCadastroComandos() || CbComando->currentIndex() < 0)
        return;
    if (MsgPergunta(QStringLiteral("Exclusão"), QStringLiteral("Deseja remover este comando da lista!")) !=
        ui::mrOk)
        return;
    // Matches by description like the update above, so rows with the same description go together.
    execBound(QStringLiteral("DELETE FROM ") + TableName + QStringLiteral(" WHERE ") + DescField +
                  QStringLiteral(" = :DESCRICAO"),
              {{QStringLiteral("DESCRICAO"), CbComando->currentText()}});
    CbComando->removeItem(CbComando->currentIndex());
}

void TFrmInterpretadorSQLForm::BtnRelatorioClick()
{
    traceInterpretadorsqlForm("TFrmInterpretadorSQLForm.BtnRelatorioClick", "ISQLFORM");
    Grid->setGridTitle(QStringLiteral("Relatório"));
    // Checked again here, because the function may have been set to none after the button was
    // shown.
    if (const auto &report = vxinterpretador::gridReport())
        report(Grid);
}

void TFrmInterpretadorSQLForm::BtnFecharClick()
{
    traceInterpretadorsqlForm("TFrmInterpretadorSQLForm.BtnFecharClick", "ISQLFORM");
    // Ends the modal loop. interpretador_executar ignores the result, so the value carries no
    // meaning for it.
    setModalResult(ui::mrCancel);
}
