/*
 * Shows a search box over a one-column grid and turns the chosen row into an integer key. The key,
 * column, caption and table fields must be set before the dialog is shown, because showEvent()
 * already builds a query from them. Enter in the box runs open_dataset() again with the typed
 * text. Enter on a grid row, F2 and the OK button lead to BtnOKClick(), Escape and the cancel
 * button to BtnCancelarClick(). The form owns the query and the grid just refers to it, so the
 * grid is detached before the query is released.
 */
#include "vx_consulta_form.h"

#include "platform/db/query.h"
#include "platform/rtl/strutils.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

void traceConsultaForm(const char *name, const char *code)
{
    TraceExec(QString::fromUtf8(name), QLatin1String(code));
}

// A text that no row holds, so the list starts empty with its column shown.
const char *const kNoRow = "ZFDASSFADS$$%";

QFont arial(int points, bool bold)
{
    QFont f(QStringLiteral("Arial"), points);
    f.setBold(bold);
    return f;
}

} // namespace

TFrmConsulta::TFrmConsulta(QWidget *owner) : ui::Form(owner)
{
    traceConsultaForm("TFrmConsulta.FormCreate", "CONSULTAFORM");
    setWindowTitle(QStringLiteral("Pesquisar"));
    resize(622, 414);
    setKeyPreview(true);
    setFont(arial(11, false));
    Tema = new TVXTheme(this);
    Tema->LoadTheme();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    VXPanel1 = new TVXPanel(this);
    VXPanel1->setTheme(Tema);
    VXPanel1->setCaption(QStringLiteral("PESQUISAR"));
    VXPanel1->setFont(arial(16, true));
    VXPanel1->setFixedHeight(40);
    layout->addWidget(VXPanel1);

    Panel1 = new QWidget(this);
    Panel1->setFixedHeight(34);
    Panel1->setFont(arial(15, true));
    auto *search = new QHBoxLayout(Panel1);
    search->setContentsMargins(4, 2, 4, 2);
    LblBusca = new QLabel(Panel1);
    EdtBusca = new QLineEdit(Panel1);
    // textEdited fires for the user's typing and not for setText(), so the handler does not
    // trigger itself. setText() moves the cursor to the end, hence the saved position: an "x"
    // typed after the A of "ABC" gives "AXBC" with the cursor still at 2.
    connect(EdtBusca, &QLineEdit::textEdited, EdtBusca, [this](const QString &t) {
        const int pos = EdtBusca->cursorPosition();
        EdtBusca->setText(rtl::AnsiUpperCase(t));
        EdtBusca->setCursorPosition(pos);
    });
    EdtBusca->installEventFilter(this);
    search->addWidget(LblBusca);
    search->addWidget(EdtBusca, 1);
    layout->addWidget(Panel1);

    DBG = new TVXDbGrid(this);
    DBG->setTheme(Tema);
    DBG->setFrameShape(QFrame::NoFrame);
    DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG->setAutoColumnSize(true);
    DBG->installEventFilter(this);
    layout->addWidget(DBG, 1);

    Panel2 = new QWidget(this);
    Panel2->setFixedHeight(41);
    auto *buttons = new QHBoxLayout(Panel2);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->addStretch();
    BtnOK = new TVXButton(Panel2);
    BtnOK->setCaption(QStringLiteral("OK F2"));
    BtnCancelar = new TVXButton(Panel2);
    BtnCancelar->setCaption(QStringLiteral("CANCELAR ESC"));
    for (TVXButton *b : {BtnOK, BtnCancelar}) {
        b->setTheme(Tema);
        b->setFixedSize(115, 33);
        // "CANCELAR ESC" at the dialog's 11 points is wider than the button.
        QFont small(QStringLiteral("Arial"));
        small.setPixelSize(13);
        b->setFont(small);
        buttons->addWidget(b);
    }
    layout->addWidget(Panel2);
    BtnOK->OnClick = [this] { BtnOKClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
}

TFrmConsulta::~TFrmConsulta()
{
    // The grid is a child widget, deleted after this body and after the FQuery member, so it must
    // let go of the query first.
    DBG->setDataSet(nullptr);
    close_dataset();
}

void TFrmConsulta::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    traceConsultaForm("TFrmConsulta.FormShow", "CONSULTAFORM");
    // The caller assigns the caption after construction, so the constructor could not set this
    // text yet.
    LblBusca->setText(FFieldCaption + QStringLiteral(" (digite e tecle ENTER):"));
    open_dataset(QString::fromLatin1(kNoRow));
}

void TFrmConsulta::close_dataset()
{
    traceConsultaForm("TFrmConsulta.close_dataset", "CONSULTAFORM");
    FQuery.reset();
}

// Replaces the listed rows. With key ID, column NOME, table CLIENTES and the text "ana" the
// statement is SELECT ID, NOME FROM CLIENTES WHERE UPPER(NOME) LIKE '%ANA%'. An empty text leaves
// out the WHERE and lists the whole table.
void TFrmConsulta::open_dataset(const QString &text)
{
    traceConsultaForm("TFrmConsulta.open_dataset", "CONSULTAFORM");
    QString sql = QStringLiteral("SELECT ") + FKeyField + QStringLiteral(", ") + FViewField +
                  QStringLiteral(" FROM ") + FTableName;
    if (!text.isEmpty())
        sql += QStringLiteral(" WHERE UPPER(") + FViewField + QStringLiteral(") LIKE ") +
               rtl::QuotedStr(QLatin1Char('%') + rtl::AnsiUpperCase(text) + QLatin1Char('%'));
    // The grid is detached while the old query still exists, as the next call destroys it.
    DBG->setDataSet(nullptr);
    close_dataset();
    FQuery = VXDBManager()->OpenQuery(sql, true);
    DBG->setDataSet(FQuery.get());
    // Just the descriptive column is added back; the key is selected as field 0 for BtnOKClick()
    // and gets no column.
    DBG->ClearColumns();
    TVXColumn &c = DBG->AddColumn(FViewField);
    c.setTitleCaption(FFieldCaption);
    c.setTitleAlignment(taCenter);
    // With rows found, focus moves to the grid so that a second Enter confirms; with none it stays
    // put for another try.
    if (!FQuery->IsEmpty())
        DBG->setFocus();
}

bool TFrmConsulta::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == EdtBusca) {
                traceConsultaForm("TFrmConsulta.EdtBuscaKeyDown", "CONSULTAFORM");
                open_dataset(EdtBusca->text());
                // Returning true consumes the key, so neither the edit nor the form handles Enter
                // again.
                return true;
            }
            if (watched == DBG) {
                traceConsultaForm("TFrmConsulta.DBGKeyDown", "CONSULTAFORM");
                // On an empty list Enter is swallowed quietly, without the error message that
                // BtnOKClick() would show.
                if (FQuery && !FQuery->IsEmpty())
                    BtnOKClick();
                return true;
            }
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void TFrmConsulta::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F2) {
        // Zero marks the key as used, and the base class below receives that instead of the
        // original key.
        key = 0;
        BtnOK->Click();
    } else if (key == Qt::Key_Escape) {
        key = 0;
        BtnCancelar->Click();
    }
    ui::Form::FormKeyDown(key, shift);
}

void TFrmConsulta::BtnOKClick()
{
    traceConsultaForm("TFrmConsulta.BtnOKClick", "CONSULTAFORM");
    // Reached by F2 or the button while the list is empty, as it is meant to be at opening; the
    // dialog stays open after the message.
    if (!FQuery || FQuery->IsEmpty()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum registro selecionado!"));
        return;
    }
    // Field 0 is the key column. Text that is no integer gives -1, the same answer as a cancel,
    // though the modal result is still mrOk.
    FResult = rtl::StrToIntDef(rtl::Trim(FQuery->Fields(0).AsString()), -1);
    setModalResult(ui::mrOk);
}

void TFrmConsulta::BtnCancelarClick()
{
    traceConsultaForm("TFrmConsulta.BtnCancelarClick", "CONSULTAFORM");
    FResult = -1;
    setModalResult(ui::mrCancel);
}
