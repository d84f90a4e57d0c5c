/*
 * Builds and runs the operations log window: a theme, four filters, a grid, a details label and
 * buttons on top of one log data set. The constructor makes the controls and ends in FormCreate,
 * which creates the data set and attaches it to the grid. Showing the window runs FormShow, which
 * sets the default dates and the columns and then calls Pesquisar, the one place where the query
 * is composed and opened. Clicking a row copies its details into the label, and Excluir asks for
 * confirmation before LogPurge is called. The function keys go through the same buttons as the
 * mouse.
 */
#include "vx_log_form.h"

#include "platform/ui/guardedcall.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_log.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kTraceLogForm = QStringLiteral("LOGFORM");

// A text inside single quotes, its own quotes doubled.
QString quoted(const QString &text)
{
    // In an SQL literal a quote is written twice, so D'água becomes 'D''água'; undoubled, it would
    // end the literal early and break the statement that Pesquisar builds.
    QString t = text;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

TVXControlEdit *dateEdit(QWidget *parent, const QString &name)
{
    auto *e = new TVXControlEdit(parent);
    e->setObjectName(name);
    e->setEditStyle(esDate); // shown and edited as "DD/MM/YYYY"
    e->setFixedWidth(120);
    return e;
}

TVXButton *formButton(QWidget *parent, const QString &name, const QString &caption, TVXTheme *theme)
{
    auto *b = new TVXButton(parent);
    b->setObjectName(name);
    b->setCaption(caption);
    b->setTheme(theme);
    b->setFixedSize(160, 33);
    return b;
}

// The date the field holds, or none while it is empty or incomplete.
QDate dateOf(const TVXControlEdit *edit)
{
    // Any value that is not a QDate gives an invalid date, and Pesquisar then leaves that bound
    // out of the filter.
    const QVariant v = edit->TextToValue();
    return v.typeId() == QMetaType::QDate ? v.toDate() : QDate();
}

} // namespace

// The order matters: Tema must exist before the controls that receive it, and FormCreate comes
// last because it uses both Tema and DBGtabela.
TFrmLog::TFrmLog(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("FrmLog"));
    setWindowTitle(QStringLiteral("LOG de Operações"));
    setKeyPreview(true);
    resize(900, 600);
    Tema = new TVXTheme(this);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    setFont(font);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    PnTitulo = new TVXPanel(this);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setTheme(Tema);
    PnTitulo->setCaption(QStringLiteral("Visualizador de Operações"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(19);
    titleFont.setBold(true);
    PnTitulo->setFont(titleFont);
    PnTitulo->setFixedHeight(30);
    layout->addWidget(PnTitulo);

    auto *filters = new QGridLayout;
    filters->setContentsMargins(8, 4, 8, 4);
    EdtIni = dateEdit(this, QStringLiteral("EdtIni"));
    EdtFim = dateEdit(this, QStringLiteral("EdtFim"));
    EdtOpera = new QLineEdit(this);
    EdtOpera->setObjectName(QStringLiteral("EdtOpera"));
    EdtDetalhes = new QLineEdit(this);
    EdtDetalhes->setObjectName(QStringLiteral("EdtDetalhes"));
    const std::pair<QString, QWidget *> fields[] = {{QStringLiteral("A partir de:"), EdtIni},
                                                    {QStringLiteral("Até a data:"), EdtFim},
                                                    {QStringLiteral("Operação"), EdtOpera},
                                                    {QStringLiteral("Detalhes:"), EdtDetalhes}};
    int column = 0;
    for (const auto &[caption, control] : fields) {
        auto *label = new QLabel(caption, this);
        label->setBuddy(control);
        filters->addWidget(label, 0, column);
        filters->addWidget(control, 1, column);
        ++column;
    }
    // The two date columns keep their fixed width; the spare width is split one part to the
    // operation and two parts to the details.
    filters->setColumnStretch(2, 1);
    filters->setColumnStretch(3, 2);
    layout->addLayout(filters);

    DBGtabela = new TVXDbGrid(this);
    DBGtabela->setObjectName(QStringLiteral("DBGtabela"));
    DBGtabela->setTheme(Tema);
    DBGtabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(DBGtabela, 1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(90);
    LblDetalhes = new QLabel(scroll);
    LblDetalhes->setObjectName(QStringLiteral("LblDetalhes"));
    LblDetalhes->setWordWrap(true);
    LblDetalhes->setAlignment(Qt::AlignCenter);
    // The details are shown literally; text in a log entry that looks like markup is not
    // interpreted as rich text.
    LblDetalhes->setTextFormat(Qt::PlainText);
    scroll->setWidget(LblDetalhes);
    layout->addWidget(scroll);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 0, 8, 0);
    // The keys named in these captions are handled in FormKeyDown, so a change here needs the same
    // change there. Note that F4 goes with 30 days and F3 with 60.
    BtnPesquisar = formButton(this, QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"), Tema);
    BtnExcluir30 = formButton(this, QStringLiteral("BtnExcluir30"), QStringLiteral("Excluir + 30 dias F4"), Tema);
    BtnExcluir60 = formButton(this, QStringLiteral("BtnExcluir60"), QStringLiteral("Excluir + 60 dias F3"), Tema);
    BtnFechar = formButton(this, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"), Tema);
    BtnFechar->setToolTip(QStringLiteral("clique aqui para sair desta tela"));
    // This button gets no OnClick: closing the window rests on its modal result alone.
    BtnFechar->setModalResult(ui::mrCancel);
    BtnPesquisar->OnClick = [this] { Pesquisar(); };
    BtnExcluir30->OnClick = [this] { Excluir(30); };
    BtnExcluir60->OnClick = [this] { Excluir(60); };
    buttons->addWidget(BtnPesquisar);
    buttons->addWidget(BtnExcluir30);
    buttons->addWidget(BtnExcluir60);
    buttons->addStretch();
    buttons->addWidget(BtnFechar);
    layout->addLayout(buttons);

    connect(DBGtabela, &QAbstractItemView::clicked, this,
            ui::guarded(this, [this] { DBGtabelaCellClick(); }));

    FormCreate();
}

TFrmLog::~TFrmLog()
{
    // The grid is a child widget, destroyed by the base class after m_log has already gone.
    // Detaching it first keeps it from holding a pointer to a destroyed data set.
    DBGtabela->setDataSet(nullptr);
}

void TFrmLog::FormCreate()
{
    TraceExec(QStringLiteral("TFrmLog.FormCreate"), kTraceLogForm);
    Tema->LoadTheme();
    // The form owns the data set through m_log; the grid receives only the raw pointer.
    m_log = vxlog::createLogDataSet(false, QString());
    DBGtabela->setDataSet(m_log.get());
}

void TFrmLog::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    FormShow();
}

// Runs on every show event, so showing the window again puts the default dates back and repeats
// the search. The columns must be in place before Pesquisar, which takes its sort fields from the
// first two.
void TFrmLog::FormShow()
{
    TraceExec(QStringLiteral("TFrmLog.FormShow"), kTraceLogForm);
    Tema->ThemeActiveForm(this);
    const QDate today = QDate::currentDate();
    // Pesquisar includes both ends, so the default covers four calendar days: on the 10th, from
    // the 7th to the 10th.
    EdtIni->setValue(today.addDays(-3));
    EdtFim->setValue(today);
    const TLogSettings &s = LogSettings;
    // Without this, a second showing would add the same five columns again.
    DBGtabela->ClearColumns();
    struct Column
    {
        QString field, caption;
        int width; // share of the grid's width
    };
    // The widths add up to 890, so as shares the details take 400/890, about 45% of the grid. Date
    // and time must stay first and second, because Pesquisar sorts by columns 0 and 1.
    const Column columns[] = {{s.LogDateField, QStringLiteral("Data"), 90},
                              {s.LogTimeField, QStringLiteral("Hora"), 70},
                              {s.LogUserField, QStringLiteral("Usuário"), 130},
                              {s.LogOperField, QStringLiteral("Operação"), 200},
                              {s.LogDetaField, QStringLiteral("Detalhes"), 400}};
    for (const Column &c : columns) {
        TVXColumn &column = DBGtabela->AddColumn(c.field);
        column.setTitleCaption(c.caption);
        column.setWidth(c.width);
    }
    DBGtabela->setAutoColumnSize(true);
    Pesquisar();
}

void TFrmLog::Pesquisar()
{
    TraceExec(QStringLiteral("TFrmLog.Pesquisar"), kTraceLogForm);
    // The select text is read once, before any filter is added to it. Each search starts again
    // from this copy, so conditions of an earlier search do not pile up.
    if (!m_selectKept) {
        m_selectSQL = TVXDBManager::GetDataSetSQL(m_log.get());
        m_selectKept = true;
    }
    const TLogSettings &s = LogSettings;
    QString where;
    // Every condition is appended with a leading " AND ", whichever filter comes first; the first
    // one is turned into WHERE further down. An empty date adds nothing, which leaves that side of
    // the period open.
    if (const QDate d = dateOf(EdtIni); d.isValid())
        where += QStringLiteral(" AND ") + s.LogDateField + QStringLiteral(" >= ") +
                 quoted(d.toString(QStringLiteral("MM/dd/yyyy")));
    if (const QDate d = dateOf(EdtFim); d.isValid())
        where += QStringLiteral(" AND ") + s.LogDateField + QStringLiteral(" <= ") +
                 quoted(d.toString(QStringLiteral("MM/dd/yyyy")));
    // Trimming only decides whether the filter counts as filled; the text is searched as typed,
    // spaces included. UPPER on both sides makes this match ignore case.
    if (!EdtOpera->text().trimmed().isEmpty())
        where += QStringLiteral(" AND UPPER(") + s.LogOperField + QStringLiteral(") LIKE UPPER(") +
                 quoted(QLatin1Char('%') + EdtOpera->text() + QLatin1Char('%')) + QLatin1Char(')');
    if (!EdtDetalhes->text().trimmed().isEmpty())
        where += QStringLiteral(" AND ") + s.LogDetaField + QStringLiteral(" LIKE ") +
                 quoted(QLatin1Char('%') + EdtDetalhes->text() + QLatin1Char('%'));
    // The first four characters are the " AND" of the first condition. With only a start date, "
    // AND D >= '05/07/2024'" becomes "WHERE D >= '05/07/2024'". With no filter the text stays
    // empty and only the ORDER BY follows.
    if (!where.isEmpty())
        where.replace(0, 4, QStringLiteral("WHERE"));
    const QString order = QStringLiteral(" ORDER BY ") + DBGtabela->Columns(0).FieldName() + QStringLiteral(", ") +
                          DBGtabela->Columns(1).FieldName();
    TVXDBManager::SetDataSetSQLLines(m_log.get(), m_selectSQL, where + order, QString(), QString());
    m_log->Open();
    // The label still holds the details of a row chosen in the previous result, so it is emptied
    // until another row is clicked.
    LblDetalhes->clear();
    DBGtabela->setFocus();
}

void TFrmLog::DBGtabelaCellClick()
{
    // The field is looked up only while the data set is open. A closed data set, an absent field
    // and a null value all give an empty label.
    const vxdb::Field *f = m_log->Active() ? m_log->FindField(LogSettings.LogDetaField) : nullptr;
    LblDetalhes->setText(!f || f->IsNull() ? QString() : f->AsString());
}

void TFrmLog::Excluir(int days)
{
    TraceExec(QStringLiteral("TFrmLog.Excluir"), kTraceLogForm);
    // Anything other than OK, including dismissing the question, leaves the log untouched.
    if (MsgPergunta(QStringLiteral("Limpar Log"), QStringLiteral("Deseja excluir as entradas no LOG com mais de %1 "
                                                                 "dias ?")
                                                      .arg(days)) != ui::mrOk)
        return;
    LogPurge(days);
}

void TFrmLog::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    TVXButton *target = key == Qt::Key_Escape ? BtnFechar
                        : key == Qt::Key_F2   ? BtnPesquisar
                        : key == Qt::Key_F3   ? BtnExcluir60
                        : key == Qt::Key_F4   ? BtnExcluir30
                                              : nullptr;
    if (target) {
        // The key is passed by reference, so zeroing it tells the caller that it was used. This is
        // done before the click, which may close the window or open a question.
        key = 0;
        target->Click();
        return;
    }
    ui::Form::FormKeyDown(key, shift);
}

void LogShow()
{
    // The form lives on the stack: ShowModal returns when the window closes, and the form and its
    // data set are then destroyed.
    TFrmLog form;
    form.setWindowState(Qt::WindowMaximized);
    form.ShowModal();
}
