/*
 * Writes database rows to a separated text file in one of two ways. On the first tab, the chosen
 * table's case supplies a list of fields to tick, and saving reopens that case and walks its rows.
 * On the second, a typed SELECT must be executed first: it fills the shared DMQuery->QSQL, the
 * grid previews it, and saving walks that same open query. Both ways build the whole text in
 * memory as Windows-1252 and hand it to salvarLinhas, whose exception on failure keeps the window
 * open. The SQL tab borrows QSQL, so the destructor has to give it back.
 */
#include "formferexportar.h"

#include "dm.h"
#include "dmquery.h"
#include "exchange_comum.h"
#include "vx_controls.h"
#include "vx_datacase.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_form_titulada.h"
#include "vx_formmetrics.h"
#include "vx_inifile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/savefile.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const char *const kTraceExportar = "FEREXP";

// A field is offered when its DataVisible has dtCad and its control is not a memo, lookup or line.
// Both conditions must hold, so a visible memo is still left out of the list.
bool ehExportavel(const TFieldMetric &m)
{
    const TFieldControl c = m.DataControl();
    return m.DataVisible.has(dtCad) && c != fcMemo && c != fcLookup && c != fcLine;
}

// A file dialog with several filters; the chosen path, or empty.
QString dialogoArquivo(QWidget *pai, bool salvar, const QString &pasta, const QStringList &filtros,
                       const QString &extensao)
{
    // The first filter in the list is the one preselected. The suffix is only added to a typed
    // name that has no extension: with "csv", "vendas" comes back as "vendas.csv".
    QFileDialog dialog(pai);
    dialog.setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(salvar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filtros);
    if (!extensao.isEmpty())
        dialog.setDefaultSuffix(extensao);
    if (!pasta.isEmpty())
        dialog.setDirectory(pasta);
    if (ui::execModal(dialog) != QDialog::Accepted)
        return QString();
    // An accepted dialog gives one path; value(0) also covers an empty list by returning an empty
    // string, which callers treat as a cancel.
    return dialog.selectedFiles().value(0);
}

// Ties the wait cursor to a scope. Qt keeps override cursors on a stack, so each set needs one
// restore; the destructor does it even when a query throws.
struct CursorEspera
{
    CursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

// Each row holds the caption, the case name and the SQL condition. The combo is filled in this
// order and its index is used directly here, so index 1 opens "PRO" with "WHERE PRO_ATIVO=0". An
// empty condition adds no filter. Sorting the combo would break the match.
const TFrmFerExportar::Escolha TFrmFerExportar::Escolhas[6] = {
    {"PRODUTOS", "PRO", ""},
    {"PRODUTOS ATIVOS", "PRO", "WHERE PRO_ATIVO=0"},
    {"CLIENTES", "CON", "WHERE CON_TIPO IN (1,2)"},
    {"CLIENTES ATIVOS", "CON", "WHERE CON_TIPO IN (1,2) AND CON_ATIVO = 0"},
    {"CLIENTES E FORNECEDORES", "CON", "WHERE CON_TIPO <= 3"},
    {"CLIENTES E FORNECEDORES ATIVOS", "CON", "WHERE CON_TIPO <= 3 AND CON_ATIVO = 0"},
};

TFrmFerExportar::TFrmFerExportar(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec("TFrmFerExportar.FormCreate", kTraceExportar, 1);
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmFerExportar"),
                                  QStringLiteral("Exportar Informações ..."), 0, 0, {.espacamento = 6});
    setWindowTitle(QStringLiteral("Exportar ..."));

    auto botao = [this](const QString &nome, const QString &texto) {
        return VXBotaoTema(this, Tema, nome, texto);
    };

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto *simples = new QWidget(PageControl);
    auto *gSimples = new QVBoxLayout(simples);
    gSimples->addWidget(new QLabel(QStringLiteral("O que deseja exportar?"), simples));
    CbTabela = new QComboBox(simples);
    CbTabela->setObjectName(QStringLiteral("CbTabela"));
    for (const Escolha &e : Escolhas)
        CbTabela->addItem(QString::fromUtf8(e.nome));
    gSimples->addWidget(CbTabela);
    gSimples->addWidget(new QLabel(QStringLiteral("Campos a exportar"), simples));
    CbCampos = new QListWidget(simples);
    CbCampos->setObjectName(QStringLiteral("CbCampos"));
    // Three columns: items run left to right, three to a row, and the list
    // scrolls down.
    CbCampos->setFlow(QListView::LeftToRight);
    CbCampos->setWrapping(true);
    CbCampos->setResizeMode(QListView::Adjust);
    // At the minimum width of 770, three 250-pixel cells take 750 and the other 20 are left for
    // the frame and scroll bar; a fourth cell would need 1000.
    CbCampos->setGridSize(QSize(250, 20));
    CbCampos->setMinimumSize(770, 320);
    gSimples->addWidget(CbCampos, 1);
    CbSepara = new QComboBox(simples);
    CbSepara->setObjectName(QStringLiteral("CbSepara"));
    exchange::PreencherSeparadores(CbSepara);
    gSimples->addWidget(CbSepara);
    PageControl->addTab(simples, QStringLiteral("Exportação Simplificada"));

    auto *sql = new QWidget(PageControl);
    auto *gSql = new QVBoxLayout(sql);
    MemoSQL = new QPlainTextEdit(sql);
    MemoSQL->setObjectName(QStringLiteral("MemoSQL"));
    MemoSQL->setFixedHeight(110);
    gSql->addWidget(MemoSQL);
    auto *botoesSql = new QHBoxLayout;
    BtnExecutar = botao(QStringLiteral("BtnExecutar"), QStringLiteral("Executar F3"));
    BtnAbrirSQL = botao(QStringLiteral("BtnAbrirSQL"), QStringLiteral("Abrir F4"));
    BtnSalvarSQL = botao(QStringLiteral("BtnSalvarSQL"), QStringLiteral("Salvar F5"));
    BtnExecutar->OnClick = [this] { BtnExecutarClick(); };
    BtnAbrirSQL->OnClick = [this] { BtnAbrirSQLClick(); };
    BtnSalvarSQL->OnClick = [this] { BtnSalvarSQLClick(); };
    botoesSql->addWidget(BtnExecutar);
    botoesSql->addWidget(BtnAbrirSQL);
    botoesSql->addWidget(BtnSalvarSQL);
    botoesSql->addStretch();
    gSql->addLayout(botoesSql);
    gSql->addWidget(new QLabel(QStringLiteral("PREVIEW"), sql));
    DBGPreview = new TVXDbGrid(sql);
    DBGPreview->setObjectName(QStringLiteral("DBGPreview"));
    DBGPreview->setTheme(Tema);
    gSql->addWidget(DBGPreview, 1);
    PageControl->addTab(sql, QStringLiteral("Exportar via SQL"));
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(10, 0, 10, 0);
    corpo->addWidget(PageControl, 1);

    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setTextVisible(false);
    PB->setFixedHeight(16);
    PB->setRange(0, 1);
    PB->setValue(0);
    corpo->addWidget(PB);
    layout->addLayout(corpo, 1);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 0, 10, 0);
    BtnSalvar = botao(QStringLiteral("BtnSalvar"), QStringLiteral("Salvar F2"));
    BtnCancelar = botao(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    BtnSalvar->OnClick = [this] { BtnSalvarClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    botoes->addStretch();
    botoes->addWidget(BtnSalvar);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);

    // The activated signal comes only from a choice by the user, not from setCurrentIndex, which
    // is why FormShow calls CbTabelaChange itself.
    connect(CbTabela, &QComboBox::activated, this, [this] { CbTabelaChange(); });

    // The SQL tab reads through a transaction of its own that cannot write.
    m_leitura = std::make_unique<vxdb::Transaction>(&DM->BaseDados);
    // With rec_version a row being changed elsewhere is read in its last committed version, and
    // nowait makes a lock conflict fail at once instead of hanging the window.
    m_leitura->Params() << QStringLiteral("read") << QStringLiteral("read_committed")
                        << QStringLiteral("rec_version") << QStringLiteral("nowait");
}

// QSQL outlives this window but m_leitura does not. The query is closed first, then pointed back
// at DBTrans, and only then is the read transaction ended, so QSQL never keeps a pointer to a
// destroyed transaction.
TFrmFerExportar::~TFrmFerExportar()
{
    if (DMQuery) {
        DMQuery->QSQL.Close();
        DMQuery->QSQL.setTransaction(&DM->DBTrans);
    }
    if (m_leitura && m_leitura->InTransaction())
        m_leitura->Rollback();
}

void TFrmFerExportar::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Resetting on those would throw away the user's table choice and ticks.
    if (!event->spontaneous()) {
        FormShow();
        CbTabela->setFocus();
    }
}

void TFrmFerExportar::FormShow()
{
    TraceExec("TFrmFerExportar.FormShow", kTraceExportar, 2);
    CbTabela->setCurrentIndex(0);
    CbSepara->setCurrentIndex(0);
    PageControl->setCurrentIndex(0);
    CbTabelaChange();
}

// Rebuilds the field list for the selected table with everything ticked, so earlier ticks are lost
// on each change. With no selection, or a case without a metric, the list stays empty.
void TFrmFerExportar::CbTabelaChange()
{
    CbCampos->clear();
    const int i = CbTabela->currentIndex();
    if (i < 0)
        return;
    TFormMetric *fm = DM->DataCase.GetFormMetric(QString::fromLatin1(Escolhas[i].caso));
    for (int k = 0; fm && k < fm->FieldMetrics.Count(); ++k) {
        const TFieldMetric &campo = *fm->FieldMetrics.GetItem(k);
        if (!ehExportavel(campo))
            continue;
        // The caption is all the item keeps of its field; exportarSimples finds the field again
        // through FindField, so this text must stay equal to DataDisplay.
        auto *item = new QListWidgetItem(campo.DataDisplay, CbCampos);
        // Without the selectable flag an item can be ticked but not highlighted.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

TFieldMetric *TFrmFerExportar::FindField(const QString &caption) const
{
    const int i = CbTabela->currentIndex();
    if (i < 0)
        return nullptr;
    TFormMetric *fm = DM->DataCase.GetFormMetric(QString::fromLatin1(Escolhas[i].caso));
    TFieldMetric *achado = nullptr;
    for (int k = 0; fm && k < fm->FieldMetrics.Count(); ++k)
        if (fm->FieldMetrics.GetItem(k)->DataDisplay == caption)
            achado = fm->FieldMetrics.GetItem(k);
    return achado;
}

QString TFrmFerExportar::Separador() const
{
    return exchange::Separador(CbSepara->currentIndex());
}

QString TFrmFerExportar::PastaSQL()
{
    // The folder sits beside the program and is created on first use; mkpath does nothing when it
    // already exists.
    const QString pasta = QFileInfo(vxinifile::programPath()).absolutePath() + QStringLiteral("/sql/");
    QDir().mkpath(pasta);
    return pasta;
}

void TFrmFerExportar::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnCancelar},
                       {Qt::Key_F2, BtnSalvar},
                       {Qt::Key_F3, BtnExecutar},
                       {Qt::Key_F4, BtnAbrirSQL},
                       {Qt::Key_F5, BtnSalvarSQL}});
}

void TFrmFerExportar::BtnCancelarClick()
{
    setModalResult(ui::mrCancel);
    close();
}

QString TFrmFerExportar::escolherArquivo()
{
    return dialogoArquivo(
        this, true, QString(),
        {QStringLiteral("Arquivo csv (*.csv)"), QStringLiteral("Arquivo de texto comum (*.txt)")},
        QStringLiteral("csv"));
}

// Turns a failed write into an exception carrying the path and the reason. In BtnSalvarClick this
// skips the success message and the close, so the user can try again.
void TFrmFerExportar::salvarLinhas(const QString &arquivo, const QByteArray &conteudo)
{
    QString erro;
    if (!rtl::SaveWhole(arquivo, conteudo, &erro))
        throw rtl::Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo, erro));
}

// Needs a valid table index, which BtnSalvarClick checks before calling.
void TFrmFerExportar::exportarSimples(const QString &arquivo)
{
    const Escolha &e = Escolhas[CbTabela->currentIndex()];
    const QString caso = QString::fromLatin1(e.caso);
    TVXDataCase &casos = DM->DataCase;
    casos.OpenDataSetSQL(caso, QString::fromLatin1(e.condicao), 0);
    vxdb::DataSet *ds = casos.GetFormMetric(caso)->DataSource;
    // Closes the case's dataset on every way out, including an exception from salvarLinhas.
    struct Fechar
    {
        vxdb::DataSet *ds;
        ~Fechar() { ds->Close(); }
    } fechar{ds};
    ds->Last();
    ds->First();
    // The maximum is at least 1 because Qt shows a range of 0 to 0 as an endless busy bar. An
    // empty table therefore leaves the bar at 0 of 1 and writes an empty file.
    PB->setRange(0, std::max(1, ds->RecordCount()));
    PB->setValue(0);

    // The ticked fields, in list order, by column name (empty when the
    // dataset has no such column).
    QList<const vxdb::Field *> campos;
    for (int i = 0; i < CbCampos->count(); ++i) {
        QListWidgetItem *item = CbCampos->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        const TFieldMetric *m = FindField(item->text());
        // An unknown column is kept as null rather than dropped, so the columns after it hold
        // their position.
        campos << (m ? ds->FindField(m->DataField) : nullptr);
    }
    const QString sep = Separador();
    QByteArray conteudo;
    for (; !ds->Eof(); ds->Next()) {
        QString linha;
        for (const vxdb::Field *f : campos) {
            if (f) {
                try {
                    linha += f->AsString();
                } catch (const std::exception &) {
                    // A value that cannot be read is written empty.
                }
            }
            // The separator follows every field, the last one too: values 10 and ABC with ";" give
            // "10;ABC;".
            linha += sep;
        }
        rtl::appendCp1252(conteudo, linha);
        conteudo += "\r\n";
        PB->setValue(PB->value() + 1);
    }
    salvarLinhas(arquivo, conteudo);
}

// Exports the result already open in QSQL, not the memo's current text, so edits made after the
// last execution have no effect on the file.
void TFrmFerExportar::exportarSQL(const QString &arquivo)
{
    vxdb::Query &q = DMQuery->QSQL;
    // Keeps the preview grid from following the cursor through every row; the guard lifts this
    // when the method ends.
    vxdb::ControlsDisabled suspensos(q);
    q.Last();
    q.First();
    PB->setRange(0, std::max(1, q.RecordCount()));
    PB->setValue(0);
    const QString sep = Separador();
    QByteArray conteudo;
    for (; !q.Eof(); q.Next()) {
        QString linha;
        for (int i = 0; i < q.FieldCount(); ++i) {
            // An unreadable value leaves its column empty, and the separator below still follows
            // so later columns stay aligned.
            try {
                linha += q.Fields(i).AsString();
            } catch (const std::exception &) {
            }
            linha += sep;
        }
        rtl::appendCp1252(conteudo, linha);
        conteudo += "\r\n";
        PB->setValue(PB->value() + 1);
    }
    salvarLinhas(arquivo, conteudo);
    // Reached only after the file is written; a failed save leaves the query open for another
    // attempt.
    q.Close();
}

void TFrmFerExportar::BtnSalvarClick()
{
    TraceExec("TFrmFerExportar.BtnSalvarClick", kTraceExportar, 3);
    if (PageControl->currentIndex() == 0) {
        if (CbTabela->currentIndex() < 0)
            return;
        const QString arquivo = escolherArquivo();
        if (arquivo.isEmpty())
            return;
        exportarSimples(arquivo);
    } else {
        // Without an executed query there is nothing to export, so the button does nothing, not
        // even asking for a file.
        if (!DMQuery || !DMQuery->QSQL.Active())
            return;
        const QString arquivo = escolherArquivo();
        if (arquivo.isEmpty())
            return;
        exportarSQL(arquivo);
    }
    MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído com sucesso!"));
    setModalResult(ui::mrOk);
    close();
}

void TFrmFerExportar::BtnExecutarClick()
{
    TraceExec("TFrmFerExportar.BtnExecutarClick", kTraceExportar, 4);
    const QString sql = MemoSQL->toPlainText().trimmed();
    // Only the first six characters after trimming are compared, in any letter case: "  select *
    // from X" passes, while a text starting with WITH or a comment is refused.
    if (sql.left(6).toUpper() != QLatin1String("SELECT")) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Execute apenas comandos \"SELECT\" para consultar!"));
        return;
    }
    // Created after the check above so the error message appears with the normal cursor.
    CursorEspera espera;
    vxdb::Query &q = DMQuery->QSQL;
    // The order matters: the query is closed and the grid detached before the previous read
    // transaction is rolled back and the query is bound to m_leitura. If Open throws, the grid
    // simply has no dataset.
    q.Close();
    DBGPreview->setDataSet(nullptr);
    if (m_leitura->InTransaction())
        m_leitura->Rollback();
    q.setTransaction(m_leitura.get());
    q.setSQL(sql);
    q.Open();
    // Each SELECT can return different columns, so they are rebuilt from the result's own fields
    // before the grid is attached to it again.
    DBGPreview->ClearColumns();
    for (int i = 0; i < q.FieldCount(); ++i)
        DBGPreview->AddColumn(q.Fields(i).FieldName(), q.Fields(i).FieldName(), 120);
    DBGPreview->setDataSet(&q);
}

void TFrmFerExportar::BtnAbrirSQLClick()
{
    const QString arquivo = dialogoArquivo(this, false, PastaSQL(),
                                           {QStringLiteral("Arquivos de texto e SQL (*.sql *.txt)"),
                                            QStringLiteral("Arquivo SQL (*.sql)"),
                                            QStringLiteral("Arquivo de texto comum (*.txt)")},
                                           QString());
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    // Decoded as Windows-1252, the encoding BtnSalvarSQLClick writes, so accented text survives
    // saving and reopening.
    if (f.open(QIODevice::ReadOnly))
        MemoSQL->setPlainText(rtl::fromCp1252(f.readAll()));
}

void TFrmFerExportar::BtnSalvarSQLClick()
{
    const QString arquivo = dialogoArquivo(
        this, true, PastaSQL(),
        {QStringLiteral("Arquivo SQL (*.sql)"), QStringLiteral("Arquivo de texto comum (*.txt)")},
        QStringLiteral("sql"));
    if (arquivo.isEmpty())
        return;
    salvarLinhas(arquivo, rtl::toCp1252(MemoSQL->toPlainText()));
}
