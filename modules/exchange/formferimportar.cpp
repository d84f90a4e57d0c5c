/*
 * Loads products or contacts from a delimited text file through a mapping held in the memory table
 * IMP, one row per field. UpdateGrid fills IMP from the data case, GetColumsList makes the pick
 * list from the file's first lines, and mostrarMapeamento draws both; each edit returns to IMP
 * through setColuna. BtnSalvarClick checks the choices and hands the open reader to importar,
 * which finds or adds one record per line. A bad field is logged and skipped, while an error in
 * the key, search or post ends the run. FormActivate must follow FormShow, whose restored table
 * decides the rows.
 */
#include "formferimportar.h"

#include "dm.h"
#include "dmtemp.h"
#include "exchange_comum.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_dialog.h"
#include "vx_form_memoedit.h"
#include "vx_form_titulada.h"
#include "vx_formmetrics.h"
#include "vx_inifile.h"
#include "vx_linha_botoes.h"
#include "vx_string.h"
#include "vx_textfile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include "platform/db/vxdb.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/errortext.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/ui/modal.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char *const kTraceImportar = "FERIMP";
// The mapping is stored here under the field names, beside the fixed keys TABELA, SEPARA, CHAVE,
// LINHA2 and ARQUIVO, so no importable field may bear one of those names.
const QString kSecao = QStringLiteral("IMPORTAR");

// The log of a run, beside the executable.
QString caminhoLog()
{
    return QFileInfo(vxinifile::programPath()).absoluteDir().filePath(QStringLiteral("importa_log.txt"));
}

// One line added to the log (in the workstation's code page, CR LF); a
// failure is shown under "Erro ao gravar log" and the import goes on.
void gravarLog(const QString &linha)
{
    WriteFile(caminhoLog(), linha);
}

// The reason a field or a line failed, as the clerk reads it in the log.
QString motivo(const std::exception &e)
{
    return TrechoParaMensagem(rtl::ConvertErrorText(vxtrataerros::messageOf(e)));
}

// No store's export of products or contacts has anywhere near this many
// columns: a first line with more is a wrong separator or not a table at all,
// and offering its columns in every field's list would take minutes.
constexpr int kMaxColunas = 500;

// The columns of a line: a line that does not end with the separator is read
// as if it did.
qsizetype contarColunas(const QString &linha, QChar sep)
{
    // With ";" both "a;b;c" (2 separators + 1) and "a;b;c;" (3 + 0) give 3 columns. An empty line
    // counts as 1.
    return linha.count(sep) + (linha.endsWith(sep) ? 0 : 1);
}

QString mensagemColunas(qsizetype colunas)
{
    return QStringLiteral("O arquivo tem %1 colunas na primeira linha; a importação aceita no máximo %2.\r"
                          "Confira o separador escolhido e o arquivo.")
        .arg(colunas)
        .arg(kMaxColunas);
}

// Field n (from 1) of a line already split; empty past its last field.
QString campoDe(const QStringList &campos, int coluna)
{
    // Column 0, which GetColumn returns for a fixed text, gives an empty string too. A line
    // shorter than the first one is therefore no error: its missing fields read as blank.
    return coluna > 0 && coluna <= campos.size() ? campos.at(coluna - 1) : QString();
}

bool ehImportavel(const TFieldMetric &m)
{
    // Decides which fields UpdateGrid gives a mapping row and an entry in the key list. A field
    // left out here can be neither mapped nor chosen as key.
    const TFieldControl c = m.DataControl();
    return m.DataVisible.has(dtCad) && !m.DataReadOnly && c != fcLookup && c != fcLine;
}

vxdb::Field &imp(const char *campo)
{
    // Reads or writes the row IMP's cursor is on, so the result changes with each First, Next or
    // Locate; a value needed after a move has to be copied first.
    return TFrmFerImportar::IMP().FieldByName(QLatin1String(campo));
}

} // namespace

TFrmFerImportar::TFrmFerImportar(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec("TFrmFerImportar.FormCreate", kTraceImportar, 1);
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmFerImportar"),
                                  QStringLiteral("Importar Informações ..."), 0, 0, {.espacamento = 6});
    setWindowTitle(QStringLiteral("Importação ..."));

    auto *corpo = new QGridLayout;
    corpo->setContentsMargins(10, 0, 10, 0);
    corpo->setVerticalSpacing(4);
    layout->addLayout(corpo);
    int linha = 0;
    corpo->addWidget(new QLabel(QStringLiteral("O que deseja importar?"), this), linha++, 0, 1, 2);
    CbTabela = new QComboBox(this);
    CbTabela->setObjectName(QStringLiteral("CbTabela"));
    CbTabela->addItems({QStringLiteral("PRODUTOS"), QStringLiteral("CLIENTES E FORNECEDORES")});
    corpo->addWidget(CbTabela, linha++, 0, 1, 2);

    corpo->addWidget(new QLabel(QStringLiteral("Arquivo a importar"), this), linha++, 0, 1, 2);
    EdtArquivo = new QLineEdit(this);
    EdtArquivo->setObjectName(QStringLiteral("EdtArquivo"));
    // The path changes only through the file dialog or the saved configuration, and both are
    // followed by a new reading of the columns.
    EdtArquivo->setReadOnly(true);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    corpo->addWidget(EdtArquivo, linha, 0);
    corpo->addWidget(SpeedButton1, linha++, 1);

    CbSepara = new QComboBox(this);
    CbSepara->setObjectName(QStringLiteral("CbSepara"));
    // Separador() passes only the index of this list, so the order filled in here must stay the
    // one exchange::Separador expects.
    exchange::PreencherSeparadores(CbSepara);
    corpo->addWidget(CbSepara, linha++, 0, 1, 2);
    CkLinha2 = new QCheckBox(QStringLiteral("Importar a partir da segunda linha"), this);
    CkLinha2->setObjectName(QStringLiteral("CkLinha2"));
    corpo->addWidget(CkLinha2, linha++, 0, 1, 2);

    corpo->addWidget(
        new QLabel(QStringLiteral("Qual campo será a chave primária (para evitar registros duplicados)?"),
                   this),
        linha++, 0, 1, 2);
    CbChave = new QComboBox(this);
    CbChave->setObjectName(QStringLiteral("CbChave"));
    corpo->addWidget(CbChave, linha++, 0, 1, 2);

    DBGCol = new QTableWidget(0, 2, this);
    DBGCol->setObjectName(QStringLiteral("DBGCol"));
    DBGCol->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Coluna a Importar")});
    DBGCol->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    DBGCol->horizontalHeader()->setStretchLastSection(true);
    DBGCol->setColumnWidth(0, 260);
    DBGCol->verticalHeader()->hide();
    DBGCol->setMinimumSize(640, 320);
    // The caption column is read-only: entering it moves to the value.
    connect(DBGCol, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        // Setting the cell fires this signal again with column 1, which ends the chain. The row is
        // -1 when no cell is current, as after the table is emptied.
        if (col == 0 && row >= 0)
            DBGCol->setCurrentCell(row, 1);
    });
    corpo->addWidget(DBGCol, linha++, 0, 1, 2);

    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setTextVisible(false);
    PB->setFixedHeight(16);
    // A range of 0 to 1 at value 0 draws an empty bar; a range of 0 to 0 would show Qt's busy
    // animation instead.
    PB->setRange(0, 1);
    PB->setValue(0);
    corpo->addWidget(PB, linha++, 0, 1, 2);

    BtnSalvar = VXBotaoTema(this, Tema, QStringLiteral("BtnSalvar"), QStringLiteral("Salvar F2"), 140);
    BtnSalvar->OnClick = [this] { BtnSalvarClick(); };
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"), 140);
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    VXLinhaBotoes(layout, {10, 0, 10, 0}, {}, {BtnSalvar, BtnCancelar});

    // The activated signal comes only from the user's own choice. The setCurrentIndex calls of
    // FormShow therefore rebuild nothing, and FormActivate does that once.
    connect(CbTabela, &QComboBox::activated, this, [this] { CbTabelaChange(); });
    connect(CbSepara, &QComboBox::activated, this, [this] { CbSeparaChange(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

TFrmFerImportar::~TFrmFerImportar() = default;

vxdb::MemDataSet &TFrmFerImportar::IMP()
{
    // The table belongs to DMTemp and not to the window, which is why FormClose and BtnSalvarClick
    // first ask whether it is active.
    return DMTemp->IMP;
}

QString TFrmFerImportar::CaseID() const
{
    return CbTabela->currentIndex() == 1 ? QStringLiteral("CON") : QStringLiteral("PRO");
}

QChar TFrmFerImportar::Separador() const
{
    return exchange::Separador(CbSepara->currentIndex());
}

void TFrmFerImportar::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Loading the configuration then would overwrite what the user has changed since opening.
    if (!event->spontaneous()) {
        m_fechada = false;
        FormShow();
        FormActivate();
    }
}

// A modal window ends through done(), which closes it without a close event;
// a window shown on its own ends through its close event.
void TFrmFerImportar::closeEvent(QCloseEvent *event)
{
    fechar();
    ui::Form::closeEvent(event);
}

void TFrmFerImportar::done(int result)
{
    fechar();
    ui::Form::done(result);
}

void TFrmFerImportar::fechar()
{
    // Both done() and closeEvent() come here and one may lead to the other: the flag lets only the
    // first of them save. A window that is not visible has no choices to save. showEvent clears
    // the flag for the next opening.
    if (m_fechada || !isVisible())
        return;
    m_fechada = true;
    FormClose();
}

void TFrmFerImportar::FormShow()
{
    TraceExec("TFrmFerImportar.FormShow", kTraceImportar, 2);
    // Saved indexes are held to the entries the lists have, 0 to 1 here and 0 to 2 for the
    // separator, so an edited or outdated configuration cannot leave them without a choice.
    CbTabela->setCurrentIndex(qBound(0, LoadConfig(kSecao, QStringLiteral("TABELA"), 0).toInt(), 1));
    CbSepara->setCurrentIndex(qBound(0, LoadConfig(kSecao, QStringLiteral("SEPARA"), 0).toInt(), 2));
    CkLinha2->setChecked(LoadConfig(kSecao, QStringLiteral("LINHA2"), false).toBool());
    EdtArquivo->setText(LoadConfig(kSecao, QStringLiteral("ARQUIVO"), QString()).toString());
}

void TFrmFerImportar::FormActivate()
{
    TraceExec("TFrmFerImportar.FormActivate", kTraceImportar, 3);
    CbTabela->setFocus();
    // Creates the rows of IMP with no values; the loop below then fills each from the
    // configuration by its field name, and the grid is drawn again to show them.
    CbTabelaChange();
    vxdb::MemDataSet &m = IMP();
    for (m.First(); !m.Eof(); m.Next()) {
        const QString valor = LoadConfig(kSecao, imp("IMP_CAMPO").AsString(), QString()).toString();
        m.Edit();
        imp("IMP_VALOR").setAsString(valor);
        m.Post();
    }
    m.First();
    mostrarMapeamento();
    // Restored last because UpdateGrid clears the key list. The index counts the importable fields
    // of the saved table; one past the end, as when the table now has fewer fields, leaves the key
    // unchosen.
    const int chave = LoadConfig(kSecao, QStringLiteral("CHAVE"), -1).toInt();
    CbChave->setCurrentIndex(chave >= 0 && chave < CbChave->count() ? chave : -1);
}

void TFrmFerImportar::FormClose()
{
    TraceExec("TFrmFerImportar.FormClose", kTraceImportar, 4);
    SaveConfig(kSecao, QStringLiteral("TABELA"), CbTabela->currentIndex());
    SaveConfig(kSecao, QStringLiteral("SEPARA"), CbSepara->currentIndex());
    SaveConfig(kSecao, QStringLiteral("CHAVE"), CbChave->currentIndex());
    SaveConfig(kSecao, QStringLiteral("LINHA2"), CkLinha2->isChecked());
    SaveConfig(kSecao, QStringLiteral("ARQUIVO"), EdtArquivo->text());
    vxdb::MemDataSet &m = IMP();
    if (!m.Active())
        return;
    // Blank values are written too, so a mapping the user has cleared does not come back at the
    // next opening.
    for (m.First(); !m.Eof(); m.Next())
        SaveConfig(kSecao, imp("IMP_CAMPO").AsString(), imp("IMP_VALOR").AsString());
}

void TFrmFerImportar::CbTabelaChange()
{
    UpdateGrid(true);
}

void TFrmFerImportar::CbSeparaChange()
{
    UpdateGrid(false);
}

void TFrmFerImportar::UpdateGrid(bool recriar)
{
    TraceExec("TFrmFerImportar.UpdateGrid", kTraceImportar, 5);
    // Only a change of table rebuilds the rows, which drops the values typed for the former table.
    // A change of separator or file comes with false: the mapping stays and only the pick list is
    // renewed.
    if (recriar) {
        vxdb::MemDataSet &m = IMP();
        if (!m.Active())
            m.CreateDataSet();
        m.EmptyDataSet();
        CbChave->clear();
        TFormMetric *fm = DM->DataCase.GetFormMetric(CaseID());
        // Without a form metric the loop adds nothing and IMP stays empty, which BtnSalvarClick
        // refuses.
        for (int i = 0; fm && i < fm->FieldMetrics.Count(); ++i) {
            const TFieldMetric &campo = *fm->FieldMetrics.GetItem(i);
            if (!ehImportavel(campo))
                continue;
            m.Append();
            imp("IMP_CAMPO").setAsString(campo.DataField);
            imp("IMP_CAPTION").setAsString(campo.DataDisplay);
            m.Post();
            CbChave->addItem(campo.DataDisplay);
        }
        m.First();
        // A combo box selects its first entry by itself when filled; the key has to be a
        // deliberate choice, so that selection is undone.
        CbChave->setCurrentIndex(-1);
    }
    GetColumsList();
    mostrarMapeamento();
}

void TFrmFerImportar::GetColumsList()
{
    // Cleared before the checks, so a missing file, an empty one or one with too many columns
    // leaves no columns of an earlier file on offer.
    m_colunas.clear();
    const QString arquivo = EdtArquivo->text();
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return;
    // Only the first two lines are read: the columns and a sample of each.
    vxtextfile::LineReader leitor(arquivo);
    QString primeira, segunda;
    if (!leitor.readLine(primeira))
        return;
    const bool temSegunda = leitor.readLine(segunda);
    const QChar sep = Separador();
    const qsizetype colunas = contarColunas(primeira, sep);
    if (colunas > kMaxColunas) {
        MsgErro(QStringLiteral("Erro"), mensagemColunas(colunas));
        return;
    }
    const QStringList amostra = segunda.split(sep);
    for (int n = 1; n <= colunas; ++n) {
        // GetColumn reads the number back from this very form: the word, one blank, the number and
        // then a blank before the sample. With the second line "10;CAFE" and ";" the entries are
        // "COLUNA 1 - 10" and "COLUNA 2 - CAFE".
        QString entrada = QStringLiteral("COLUNA ") + QString::number(n);
        if (temSegunda)
            entrada += QStringLiteral(" - ") + TrechoParaMensagem(campoDe(amostra, n));
        m_colunas << entrada;
    }
}

void TFrmFerImportar::mostrarMapeamento()
{
    // While this is set, a text changed by the code is not written back to IMP by setColuna, whose
    // Locate would also move the cursor the loop below depends on.
    m_preenchendo = true;
    vxdb::MemDataSet &m = IMP();
    DBGCol->setRowCount(0);
    if (m.Active()) {
        int row = 0;
        for (m.First(); !m.Eof(); m.Next(), ++row) {
            DBGCol->insertRow(row);
            auto *caption = new QTableWidgetItem(imp("IMP_CAPTION").AsString());
            caption->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            DBGCol->setItem(row, 0, caption);
            auto *coluna = new QComboBox(DBGCol);
            coluna->setObjectName(QStringLiteral("IMP_VALOR_") + imp("IMP_CAMPO").AsString());
            coluna->setEditable(true);
            // The blank first entry is how the user leaves a field out of the import: importar
            // skips empty values.
            coluna->addItem(QString());
            coluna->addItems(m_colunas);
            // The list is editable, so a value that is not among its entries, such as a fixed text
            // or a column with another file's sample, is still shown as stored.
            coluna->setCurrentText(imp("IMP_VALOR").AsString());
            const QString campo = imp("IMP_CAMPO").AsString();
            // The field's name is captured by value because the cursor of IMP will be on another
            // row when the user edits. Connecting after the text is set keeps the filling itself
            // from firing the signal.
            connect(coluna, &QComboBox::currentTextChanged, this, [this, campo](const QString &texto) {
                if (!m_preenchendo)
                    setColuna(campo, texto);
            });
            DBGCol->setCellWidget(row, 1, coluna);
        }
        m.First();
    }
    m_preenchendo = false;
}

void TFrmFerImportar::setColuna(const QString &campo, const QString &valor)
{
    vxdb::MemDataSet &m = IMP();
    if (!m.Locate(QStringLiteral("IMP_CAMPO"), campo))
        return;
    m.Edit();
    imp("IMP_VALOR").setAsString(valor);
    m.Post();
    // When the edit came from the list itself its text already equals the value and nothing
    // happens. A call from other code updates the list under the flag, so the change does not come
    // back here.
    if (!m_preenchendo)
        if (auto *c = DBGCol->findChild<QComboBox *>(QStringLiteral("IMP_VALOR_") + campo))
            if (c->currentText() != valor) {
                m_preenchendo = true;
                c->setCurrentText(valor);
                m_preenchendo = false;
            }
}

void TFrmFerImportar::SpeedButton1Click()
{
    TraceExec("TFrmFerImportar.SpeedButton1Click", kTraceImportar, 6);
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Formatos Suportados (*.csv *.txt)"));
    if (ui::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    EdtArquivo->setText(dialog.selectedFiles().first());
    // Column references are kept by number: "COLUNA 3" now points to the third column of the new
    // file.
    UpdateGrid(false);
}

void TFrmFerImportar::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // The base form handles the key first and receives it by reference, so VXTeclaBotao acts on
    // whatever the base left in it.
    ui::Form::FormKeyDown(key, shift);
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnCancelar}, {Qt::Key_F2, BtnSalvar}});
}

void TFrmFerImportar::BtnCancelarClick()
{
    // Cancelling gives up the import but not the choices: closing runs FormClose, which saves them
    // whatever the result is.
    setModalResult(ui::mrCancel);
    close();
}

int TFrmFerImportar::GetColumn(const QString &entrada)
{
    // For "COLUNA 12 - CAFE" the text from position 7 is "12 - CAFE", cut at its first blank to
    // "12", giving 12. "COLUNA" alone, "COLUNA 0" and "COLUNA X" give 0 and so count as fixed
    // texts. Case is ignored.
    if (entrada.left(6).compare(QLatin1String("COLUNA"), Qt::CaseInsensitive) != 0)
        return 0;
    QString numero = entrada.mid(7, 20);
    const int branco = numero.indexOf(QLatin1Char(' '));
    if (branco >= 0)
        numero = numero.left(branco);
    bool ok = false;
    const int n = numero.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

QString TFrmFerImportar::ExtractColumn(const QString &linha, int coluna, QChar separador)
{
    if (coluna <= 0)
        return QString();
    const QStringList campos = linha.split(separador);
    return coluna <= campos.size() ? campos.at(coluna - 1) : QString();
}

QString TFrmFerImportar::GetValue(const QString &linha, const QString &entrada, QChar separador)
{
    const int coluna = GetColumn(entrada);
    // With ";" and the line "10;CAFE;5", the entry "COLUNA 2 - X" gives "CAFE" and the entry "UN"
    // gives "UN". importar applies the same rule to a line it has already split.
    return coluna > 0 ? ExtractColumn(linha, coluna, separador) : entrada;
}

QString TFrmFerImportar::LimparDecimal(const QString &texto)
{
    // The decimal comma is the file's: the points group thousands and go.
    QString t = texto.trimmed();
    // "R$" has to go before the lone "$": the other way round, "R$ 5,00" would keep its R and no
    // longer be a number.
    t.remove(QLatin1Char('.')).remove(QStringLiteral("R$")).remove(QLatin1Char('$')).remove(QLatin1Char(' '));
    return t;
}

void TFrmFerImportar::BtnSalvarClick()
{
    TraceExec("TFrmFerImportar.BtnSalvarClick", kTraceImportar, 7);
    vxdb::MemDataSet &m = IMP();
    if (!m.Active() || m.RecordCount() == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nada para importar, selecione a tabela!"));
        return;
    }
    if (CbChave->currentIndex() < 0 || CbChave->currentText().isEmpty()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Selecione a chave primária!"));
        return;
    }
    const QString arquivo = EdtArquivo->text();
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("O arquivo indicado não existe mais!"));
        return;
    }
    // The file is read once, as the import goes: its first line is kept for
    // the count of its columns and imported from here, the rest follows.
    vxtextfile::LineReader leitor(arquivo);
    QStringList inicio;
    if (QString linha; leitor.readLine(linha))
        inicio << linha;
    // An empty file has no first line to count; it passes, and the import ends with no record
    // touched.
    if (!inicio.isEmpty()) {
        const qsizetype colunas = contarColunas(inicio.first(), Separador());
        if (colunas > kMaxColunas) {
            MsgErro(QStringLiteral("Erro"), mensagemColunas(colunas));
            return;
        }
    }
    const QString pergunta = QStringLiteral("Deseja importar os dados do arquivo?");
    if (MsgPergunta(QStringLiteral("Importar"), pergunta) != 1)
        return;

    // The key's row of the mapping must name a column of the file.
    QString campoChave, entradaChave;
    // The list holds captions while the search needs the column's name, so the row is found by its
    // caption. If none matches, the entry stays empty and the check below refuses it like a fixed
    // text.
    for (m.First(); !m.Eof(); m.Next())
        if (imp("IMP_CAPTION").AsString() == CbChave->currentText()) {
            campoChave = imp("IMP_CAMPO").AsString();
            entradaChave = imp("IMP_VALOR").AsString();
            break;
        }
    if (GetColumn(entradaChave) == 0) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("A chave primária não foi configurada para ser importada do "
                               "arquivo, a importação não poderá prosseguir!"));
        return;
    }

    // The flag has to be lowered on both ways out, hence the catch of everything. It also cancels
    // a record still being edited before closing the data set, then passes the error on.
    DM->ImportandoArquivo = true;
    vxdb::DataSet *ds = DM->DataCase.GetFormMetric(CaseID())->DataSource;
    try {
        importar(leitor, inicio, campoChave, entradaChave);
    } catch (...) {
        DM->ImportandoArquivo = false;
        if (ds && ds->State() != vxdb::DataSetState::Browse && ds->Active())
            ds->Cancel();
        if (ds)
            ds->Close();
        throw;
    }
    DM->ImportandoArquivo = false;
    if (ds)
        ds->Close();

    // importar deletes the old log at its start, so a log found here was written by this run and
    // means that at least one field failed.
    if (QFileInfo::exists(caminhoLog())) {
        MsgAviso(QStringLiteral("Concluído"),
                 QStringLiteral("Processo concluído, porém com erros!\rAo clicar em OK "
                                "será exibido o LOG dos erros encontrados."));
        AbrirArquivoTexto(caminhoLog());
    } else {
        MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Processo concluído com sucesso!"));
    }
    setModalResult(ui::mrOk);
    close();
}

void TFrmFerImportar::importar(vxtextfile::LineReader &leitor, const QStringList &inicio,
                               const QString &campoChave, const QString &entradaChave)
{
    const QString caso = CaseID();
    TVXDataCase &casos = DM->DataCase;
    // Opened before the loop because each line asks for the type and size of the key column before
    // running its own search.
    casos.OpenDataSetSQL(caso, QString(), 0);
    vxdb::DataSet *ds = casos.GetFormMetric(caso)->DataSource;
    QFile::remove(caminhoLog());

    const QChar sep = Separador();
    const bool ehCpf = campoChave == QLatin1String("CON_CPF");
    const int colunaDaChave = GetColumn(entradaChave);

    // The mapping, read once.
    struct Mapa
    {
        QString campo, entrada;
        int coluna;
    };
    QList<Mapa> mapa;
    vxdb::MemDataSet &m = IMP();
    for (m.First(); !m.Eof(); m.Next()) {
        const QString entrada = imp("IMP_VALOR").AsString();
        // The column number is worked out once per field and not again for each line; 0 marks a
        // fixed text, which is then taken from the entry.
        mapa << Mapa{imp("IMP_CAMPO").AsString(), entrada, GetColumn(entrada)};
    }

    // The number of lines is not known before the end: the bar goes by the
    // lines done against the lines the part of the file read so far promises.
    constexpr int kEscala = 1000;
    PB->setRange(0, kEscala);
    PB->setValue(0);
    qint64 lidas = inicio.size();
    QElapsedTimer desenho;
    desenho.start();
    const auto avancar = [&](qint64 feitas) {
        // The bar is redrawn at most every 100 ms, so short lines do not cost a repaint each.
        if (desenho.elapsed() < 100)
            return;
        const qint64 lido = leitor.position();
        // With 100 lines read at position 20,000 of 400,000, the file promises 100 * 400,000 /
        // 20,000 = 2,000 lines; 99 done put the bar at 1000 * 99 / 2000 = 49. The estimate
        // corrects itself as more is read, and the limit keeps it within the scale.
        const double previstas = lido > 0 ? double(lidas) * double(leitor.size()) / double(lido) : 0.0;
        if (previstas > 0)
            PB->setValue(int(std::min<double>(kEscala, kEscala * double(feitas) / previstas)));
        // The loop does not return to Qt's event loop, so the bar is painted at once.
        PB->repaint();
        desenho.restart();
    };

    const int primeira = CkLinha2->isChecked() ? 1 : 0;
    QString linha;
    // Takes the lines BtnSalvarClick already read and then continues from the same reader, so the
    // first line is neither lost nor read twice. n also counts skipped lines.
    for (qint64 n = 0;; ++n) {
        if (n < inicio.size())
            linha = inicio.at(int(n));
        else if (leitor.readLine(linha))
            ++lidas;
        else
            break;
        avancar(n);
        if (n < primeira || linha.trimmed().isEmpty())
            continue;
        const QStringList campos = linha.split(sep);
        try {
            QString chave = campoDe(campos, colunaDaChave).trimmed();
            // The same cleaning is applied below to the CON_CPF value being stored, so the search
            // compares like with like however the file punctuates it.
            if (ehCpf)
                chave = TDM::LimpaCPF(chave);
            // The key goes to the search as a value of the key column's type.
            const vxdb::Field &colunaChave = ds->FieldByName(campoChave);
            QVariant valorChave = chave;
            if (!colunaChave.IsText() && !colunaChave.IsDateTime()) {
                bool ok = false;
                // Written into the search as it stands in the file.
                const double numero = chave.toDouble(&ok);
                if (!ok)
                    throw rtl::Exception(
                        QStringLiteral("o valor \"%1\" não é um número válido para a chave %2")
                            .arg(chave, campoChave));
                valorChave = numero;
            }
            // A key longer than its column matches no stored row (and the
            // database would refuse it as a parameter): the line is a new record.
            const bool cabe =
                !colunaChave.IsText() || colunaChave.Size() <= 0 || chave.size() <= colunaChave.Size();
            // The column's name is joined to the text, as a name cannot be a parameter, and comes
            // from the mapping; the key's value goes as :CHAVE. "WHERE 1 = 0" returns no row but
            // leaves the data set open for Append.
            casos.OpenDataSetSQL(caso,
                                 cabe ? QStringLiteral("WHERE ") + campoChave + QStringLiteral(" = :CHAVE")
                                      : QStringLiteral("WHERE 1 = 0"),
                                 0,
                                 cabe ? QVariantMap{{QStringLiteral("CHAVE"), valorChave}} : QVariantMap());
            const bool achou = !ds->Eof() && ds->FieldByName(campoChave).AsString().trimmed() == chave;
            if (achou) {
                ds->Edit();
            } else {
                ds->Append();
            }
            // Defaults come before the mapped values so that the file's values prevail over them.
            casos.SetDefaultFieldValues(caso, true);
            for (const Mapa &item : mapa) {
                // The try is inside the loop over the fields: a value the field refuses is logged,
                // the remaining fields are still set, and the record is posted without it.
                try {
                    vxdb::Field &f = ds->FieldByName(item.campo);
                    QString valor = (item.coluna > 0 ? campoDe(campos, item.coluna) : item.entrada).toUpper();
                    if (item.campo == QLatin1String("CON_CPF"))
                        valor = TDM::LimpaCPF(valor);
                    // Decimals lose their thousands points and currency sign; other sized fields
                    // are cut to their column, so a size of 40 takes the first 40 characters.
                    // Blobs are kept whole.
                    if (f.DataType() == vxdb::FieldType::BCD)
                        valor = LimparDecimal(valor.trimmed());
                    else if (f.Size() > 0 && !f.IsBlob())
                        valor = valor.left(f.Size()).trimmed();
                    // A blank never erases: in a record being updated, the field keeps what it
                    // had.
                    if (valor.trimmed().isEmpty())
                        continue;
                    f.setAsString(valor);
                } catch (const std::exception &e) {
                    gravarLog(QStringLiteral("Erro importando linha %1, campo %2 - %3")
                                  .arg(n)
                                  .arg(item.campo, motivo(e)));
                }
            }
            VXDBManager()->PostDataSet(ds);
        } catch (...) {
            // The search's or the post's own error stops the import here.
            if (ds->Active() && ds->State() != vxdb::DataSetState::Browse)
                ds->Cancel();
            throw;
        }
    }
    // The last lines may fall within the 100 ms pause, so the bar is filled here.
    PB->setValue(kEscala);
}
