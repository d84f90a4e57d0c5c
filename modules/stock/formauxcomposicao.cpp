/*
 * Edits a product's recipe in memory and writes it back in one transaction. FormShow copies the
 * ingredients from DM->MAT into TblReceita; the grid shows a text copy of that table through
 * TReceitaModelo. Field and post events keep a line's quantity, percentage, text and cost in step,
 * and UpdateTotal then derives totals and yield and reloads the model. m_calculando silences those
 * events during bulk changes. Stored quantities are for a yield of 1, so saving scales the recipe
 * down and back up. DM->PRO is shared, so its query is remembered in FormShow and restored by
 * voltaProduto.
 */
#include "formauxcomposicao.h"

#include "dm.h"
#include "entrypoints.h"
#include "platform/db/query.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_form_titulada.h"
#include "vx_lib.h"
#include "vx_math.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// linha is the number put after COMPOS in the trace: UpdateTotal passes 4 and appears as COMPOS4.
void traceComposicao(const char *rotina, int linha)
{
    TraceExec(QStringLiteral("TFrmAux_Composicao.") + QLatin1String(rotina),
              QStringLiteral("COMPOS") + QString::number(linha));
}

// A share whose divisor is 0 is 0.
double razao(double a, double b)
{
    return b == 0 ? 0 : a / b;
}

const char *const kAjudaComposicao =
    "Informe 1 no Peso Unitário quando o produto composto for medido por peso; nos demais casos informe o "
    "peso de uma unidade do produto. Como Quantidade Base use o maior peso da lista de matérias-primas: ela "
    "é a referência dos percentuais (menos as matérias-primas de unidade de medida \"CUSTO\" ou \"UN\"). "
    "Monte as receitas para rendimentos grandes, para que os erros de arredondamento fiquem pequenos. "
    "Informe a palavra \"CUSTO\" como unidade de medida da matéria-prima que não deve aparecer nas "
    "receitas. A receita não aceita produtos compostos como matéria-prima: quando o estoque de um deles "
    "precisar ser controlado, liste as matérias-primas dele.";

// kTitulos and kCampos run in parallel and are indexed by the form's column constants, so the
// three have to change together.
const char *const kTitulos[] = {"Produto", "Quantidade", "%", "Unidade", "Custo Unit.", "Custo Tot."};
const char *const kCampos[] = {"PRO_NOME",    "PRO_QTDE",  "PRO_PORCENT",
                               "PRO_UNIDADE", "PRO_CUSTO", "PRO_CUSTOTOTAL"};

// Gives the field of the record TblReceita stands on. Moving the cursor changes what later reads
// and writes through it refer to.
vxdb::Field &linha(const TFrmAux_Composicao &f, const char *campo)
{
    return f.TblReceita.FieldByName(QLatin1String(campo));
}

// The recipe of the product as the dialog reads it: the ingredients with
// their names, costs and units.
const char *const kSqlReceita = "SELECT MATERIAPRIMA.*, PRO_NOME, PRO_CUSTO, PRO_UNIDADE FROM MATERIAPRIMA\n"
                                "INNER JOIN PRODUTOS ON (PRODUTOS.PRO_CODIGO = MATERIAPRIMA.MAT_PRODUTO)\n"
                                "WHERE MATERIAPRIMA.PRO_CODIGO = :PRODUTO";

} // namespace

// ---- the numeric fields -------------------------------------------------------------

TEdtReceita::TEdtReceita(QWidget *owner) : TVXControlEdit(owner)
{
    // Six decimals match the rounding that the recipe's quantities get, so the edit can show a
    // rounded quantity in full.
    setEditStyle(esGeneralNumeric);
    setAlignment(Qt::AlignRight);
    setEditFormat(QStringLiteral("0.######"));
    setEditDisplay(QStringLiteral("0.######"));
    setValue(0.0);
    setMaximumWidth(150);
}

void TEdtReceita::focusInEvent(QFocusEvent *event)
{
    // The base class deals with the focus first and the form's handler runs after it; an edit
    // without a handler does nothing more.
    TVXControlEdit::focusInEvent(event);
    if (OnEnter)
        OnEnter();
}

void TEdtReceita::focusOutEvent(QFocusEvent *event)
{
    TVXControlEdit::focusOutEvent(event);
    if (OnExit)
        OnExit();
}

// ---- the grid's model -------------------------------------------------------------

TReceitaModelo::TReceitaModelo(TFrmAux_Composicao *form) : QAbstractTableModel(form), m_form(form) {}

// Takes a snapshot of the table as display texts. The view paints from this copy, because reading
// other rows straight from the dataset would move its cursor. A table that is not in browse state
// yields no rows.
void TReceitaModelo::Recarregar()
{
    vxdb::DataSet &t = m_form->TblReceita;
    std::vector<std::array<QString, TFrmAux_Composicao::colCount>> linhas;
    int atual = -1;
    if (t.Active() && t.State() == vxdb::DataSetState::Browse) {
        // The walk moves the cursor, so the bookmark brings it back. RecNo counts from 1 and model
        // rows from 0, hence the minus one.
        const auto marca = t.GetBookmark();
        atual = t.RecNo() - 1;
        for (t.First(); !t.Eof(); t.Next()) {
            std::array<QString, TFrmAux_Composicao::colCount> l;
            for (int c = 0; c < TFrmAux_Composicao::colCount; ++c)
                l[size_t(c)] = FieldDisplayText(t.FieldByName(QLatin1String(kCampos[c])));
            linhas.push_back(l);
        }
        if (marca)
            t.GotoBookmark(marca);
    }
    // With the row count unchanged, dataChanged is enough and the view keeps its current cell and
    // selection. A model reset drops both, so it is left for when rows come or go.
    if (linhas.size() == m_linhas.size()) {
        m_linhas = std::move(linhas);
        if (!m_linhas.empty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, TFrmAux_Composicao::colCount - 1));
    } else {
        beginResetModel();
        m_linhas = std::move(linhas);
        endResetModel();
    }
    // Brings the grid to the dataset's record. It is skipped while setData is posting, since that
    // post ends up here and would move the current cell in the middle of an edit. With no current
    // cell the column is -1, and column 0 is used.
    QTableView *g = m_form->DBG;
    if (g && !m_gravando && atual >= 0 && atual < rowCount() && g->currentIndex().row() != atual)
        g->setCurrentIndex(index(atual, std::max(g->currentIndex().column(), 0)));
}

int TReceitaModelo::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_linhas.size());
}

int TReceitaModelo::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TFrmAux_Composicao::colCount;
}

QVariant TReceitaModelo::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // The editor opens on the same text the cell shows, percent sign included; setData takes that
    // sign off again.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_linhas[size_t(index.row())][size_t(index.column())];
    if (role == Qt::TextAlignmentRole && index.column() != TFrmAux_Composicao::colProduto &&
        index.column() != TFrmAux_Composicao::colUnidade)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TReceitaModelo::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < TFrmAux_Composicao::colCount)
        return QString::fromUtf8(kTitulos[section]);
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags TReceitaModelo::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The name and the costs come from the product, so just the quantity, the percentage and the
    // unit text can be typed.
    const int c = index.column();
    const bool editavel = c == TFrmAux_Composicao::colQtde || c == TFrmAux_Composicao::colPorcent ||
                          c == TFrmAux_Composicao::colUnidade;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (editavel ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

// Writes one cell to its record and posts it. The post sets off the line rules and UpdateTotal,
// which reloads the model, so no dataChanged is emitted here. Returns false for a cell that cannot
// be edited, an unchanged text or a failed write.
bool TReceitaModelo::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    vxdb::DataSet &t = m_form->TblReceita;
    // Tells Recarregar to leave the current cell alone. The scope guard clears the flag on the
    // early return and after an exception as well.
    m_gravando = true;
    auto fim = qScopeGuard([this] { m_gravando = false; });
    try {
        t.setRecNo(index.row() + 1);
        vxdb::Field &f = t.FieldByName(QLatin1String(kCampos[index.column()]));
        const QString texto = value.toString().trimmed();
        // Comparing with the shown text too protects hidden decimals: a share of 33.3333 shown
        // with two decimals and left as it is would otherwise be stored as 33.33 and change the
        // quantity.
        if (f.AsString() == texto || FieldDisplayText(f) == texto)
            return false;
        t.Edit();
        // Upper case makes a typed "custo" the keyword CUSTO. An emptied number counts as 0; an
        // emptied unit is filled again by BeforePost.
        if (index.column() == TFrmAux_Composicao::colUnidade)
            f.setAsString(texto.toUpper());
        else
            f.setAsFloat(texto.isEmpty() ? 0.0 : rtl::StrToFloat(QString(texto).remove(QLatin1Char('%'))));
        t.Post();
    } catch (const std::exception &e) {
        // Text that is no number throws after Edit, so the record is put back. If moving to the
        // record already failed, there is nothing to cancel.
        if (t.State() != vxdb::DataSetState::Browse)
            t.Cancel();
        MsgErro(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
        return false;
    }
    return true;
}

// ---- the dialog -------------------------------------------------------------------

TFrmAux_Composicao::TFrmAux_Composicao(QWidget *owner) : TVXFormTitulada(owner)
{
    traceComposicao("FormCreate", 1);
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmAux_Composicao"), QStringLiteral("Produto: "), 960, 620);
    setWindowTitle(QStringLiteral("Composição/Receita do Produto"));
    setEnterAsTab(true);
    // The tables have to exist before the widgets, whose handlers read them.
    criaTabelas();

    // Makes one themed numeric edit and ties what should happen on leaving it. The object name
    // matches the member name.
    auto campo = [this](const char *nome, std::function<void()> saida) {
        auto *e = new TEdtReceita(this);
        e->setObjectName(QLatin1String(nome));
        e->setTheme(Tema);
        e->OnExit = std::move(saida);
        return e;
    };
    auto *topo = new QHBoxLayout;
    topo->setContentsMargins(10, 4, 10, 4);
    EdtPeso = campo("EdtPeso", [this] { EdtPesoExit(); });
    EdtBase = campo("EdtBase", [this] { EdtBaseExit(); });
    topo->addWidget(new QLabel(QStringLiteral("Peso Unitário"), this));
    topo->addWidget(EdtPeso);
    topo->addSpacing(20);
    topo->addWidget(new QLabel(QStringLiteral("Quantidade Base:"), this));
    topo->addWidget(EdtBase);
    topo->addStretch();
    layout->addLayout(topo);

    DBG = new QTableView(this);
    DBG->setObjectName(QStringLiteral("DBG"));
    m_modelo = new TReceitaModelo(this);
    DBG->setModel(m_modelo);
    DBG->setSelectionMode(QAbstractItemView::SingleSelection);
    DBG->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                         QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    DBG->verticalHeader()->setVisible(false);
    DBG->verticalHeader()->setDefaultSectionSize(24);
    // One width per column, in the order of kTitulos.
    const int larguras[] = {380, 100, 80, 130, 100, 100};
    for (int c = 0; c < colCount; ++c)
        DBG->setColumnWidth(c, larguras[c]);
    DBG->horizontalHeader()->setStretchLastSection(true);
    DBG->setContextMenuPolicy(Qt::CustomContextMenu);
    PopGrade = new QMenu(this);
    PopGrade->setObjectName(QStringLiteral("PopGrade"));
    connect(PopGrade->addAction(QStringLiteral("Calcular rendimento sobre quantidade deste produto")),
            &QAction::triggered, this, [this] { Calcularrendimento1Click(); });
    PopGrade->addSeparator();
    // Has no action of its own; choosing it merely closes the menu.
    PopGrade->addAction(QStringLiteral("Cancelar"));
    connect(DBG, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopGrade->popup(DBG->viewport()->mapToGlobal(p)); });
    // Keeps the dataset on the highlighted row, so deleting and scaling by line act on what the
    // user sees. The selection model belongs to the model set above: setting another model later
    // would lose this connection. Rows are not followed while a record is being edited, and the
    // RecNo test skips a move to where the cursor already is.
    connect(DBG->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (atual.isValid() && TblReceita.State() == vxdb::DataSetState::Browse &&
                    TblReceita.RecNo() != atual.row() + 1)
                    TblReceita.setRecNo(atual.row() + 1);
            });
    layout->addWidget(DBG, 1);

    auto *rodape = new QGridLayout;
    rodape->setContentsMargins(10, 4, 10, 4);
    EdtTotVal = campo("EdtTotVal", [this] { UpdateTotal(); });
    EdtTotPor = campo("EdtTotPor", [this] { UpdateTotal(); });
    EdtQueVal = campo("EdtQueVal", [this] { EdtQueValExit(); });
    EdtQuePor = campo("EdtQuePor", [this] { EdtQuePorExit(); });
    EdtRenVal = campo("EdtRenVal", [this] { EdtRenValExit(); });
    EdtRenPor = campo("EdtRenPor", [this] { EdtRenPorExit(); });
    // Refreshes the totals on entry, so the loss is typed against current figures.
    EdtQueVal->OnEnter = [this] { UpdateTotal(); };
    // EdtRenVal is missing here because its unit is the product's, which FormShow fills in.
    for (TEdtReceita *e : {EdtPeso, EdtBase, EdtTotVal, EdtQueVal})
        e->setEditDisplay(QStringLiteral("0.###### KG"));
    EdtTotVal->setReadOnly(true);
    EdtTotPor->setReadOnly(true);
    for (TEdtReceita *e : {EdtTotPor, EdtQuePor, EdtRenPor}) {
        e->setEditDisplay(QStringLiteral(",0.00%"));
        e->setEditFormat(QStringLiteral("0.##"));
    }
    LblTotal = new QLabel(
        QStringLiteral("Custo Total: ") + rtl::CurrencyText(0, 6) + QStringLiteral(" - Peso Total: "), this);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    rodape->addWidget(LblTotal, 0, 0, Qt::AlignRight);
    rodape->addWidget(EdtTotVal, 0, 1);
    rodape->addWidget(EdtTotPor, 0, 2);
    rodape->addWidget(new QLabel(QStringLiteral("Quebra na Produção"), this), 1, 0, Qt::AlignRight);
    rodape->addWidget(EdtQueVal, 1, 1);
    rodape->addWidget(EdtQuePor, 1, 2);
    rodape->addWidget(new QLabel(QStringLiteral("Rendimento"), this), 2, 0, Qt::AlignRight);
    rodape->addWidget(EdtRenVal, 2, 1);
    rodape->addWidget(EdtRenPor, 2, 2);
    LblAjuda = new QLabel(QString::fromUtf8(kAjudaComposicao), this);
    LblAjuda->setObjectName(QStringLiteral("LblAjuda"));
    LblAjuda->setWordWrap(true);
    rodape->addWidget(LblAjuda, 0, 3, 3, 1);
    rodape->setColumnStretch(3, 1);
    layout->addLayout(rodape);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 4, 10, 0);
    // Describes each button by the member that keeps it, its name, its caption and its handler.
    // The order is the order on screen.
    const struct
    {
        TVXButton *TFrmAux_Composicao::*botao;
        const char *nome;
        const char *legenda;
        void (TFrmAux_Composicao::*acao)();
    } kBotoes[] = {
        {&TFrmAux_Composicao::BtnAdicionar, "BtnAdicionar", "Adicionar F2",
         &TFrmAux_Composicao::BtnAdicionarClick},
        {&TFrmAux_Composicao::BtnExcluir, "BtnExcluir", "Excluir F3", &TFrmAux_Composicao::BtnExcluirClick},
        {&TFrmAux_Composicao::BtnSalvar, "BtnSalvar", "Salvar F4", &TFrmAux_Composicao::BtnSalvarClick},
        {&TFrmAux_Composicao::BtnRender, "BtnRender", "Render F5", &TFrmAux_Composicao::BtnRenderClick},
        {&TFrmAux_Composicao::BtnFechar, "BtnFechar", "Fechar ESC", &TFrmAux_Composicao::BtnFecharClick},
    };
    for (const auto &b : kBotoes) {
        TVXButton *btn = VXBotaoTema(this, Tema, QLatin1String(b.nome), QLatin1String(b.legenda));
        // The handler is copied into the lambda, since the table is local and gone by the time of
        // a click.
        btn->OnClick = [this, acao = b.acao] { (this->*acao)(); };
        this->*b.botao = btn;
        // The stretch before the closing button pushes it to the right edge.
        if (b.botao == &TFrmAux_Composicao::BtnFechar)
            botoes->addStretch();
        botoes->addWidget(btn);
    }
    layout->addLayout(botoes);
    // Comes last: the rules end in UpdateTotal, which uses the edits, the label and the model
    // created above.
    ligaRegras();
}

TFrmAux_Composicao::~TFrmAux_Composicao() = default;

void TFrmAux_Composicao::criaTabelas()
{
    // The working copy of the recipe. PRO_UNIDADE holds the quantity's text or CUSTO, while
    // UNIDADEORIGINAL keeps the product's own unit. MAT_CODIGO is the stored row's key, 0 for a
    // line not saved yet.
    TblReceita.setName(QStringLiteral("TblReceita"));
    TblReceita.AddFieldDef(QStringLiteral("PRO_CODIGO"), vxdb::FieldType::Integer);
    TblReceita.AddFieldDef(QStringLiteral("PRO_NOME"), vxdb::FieldType::String, 50);
    TblReceita.AddFieldDef(QStringLiteral("PRO_QTDE"), vxdb::FieldType::Float);
    TblReceita.AddFieldDef(QStringLiteral("PRO_PORCENT"), vxdb::FieldType::Float);
    TblReceita.AddFieldDef(QStringLiteral("PRO_UNIDADE"), vxdb::FieldType::String, 50);
    TblReceita.AddFieldDef(QStringLiteral("PRO_CUSTO"), vxdb::FieldType::Float);
    TblReceita.AddFieldDef(QStringLiteral("PRO_CUSTOTOTAL"), vxdb::FieldType::Float);
    TblReceita.AddFieldDef(QStringLiteral("MAT_CODIGO"), vxdb::FieldType::Integer);
    TblReceita.AddFieldDef(QStringLiteral("UNIDADEORIGINAL"), vxdb::FieldType::String, 50);
    TblReceita.CreateDataSet();
    // The fields can be reached once CreateDataSet has run, so the formats are set after it.
    TblReceita.FieldByName(QStringLiteral("PRO_PORCENT")).setDisplayFormat(QStringLiteral(",0.00%"));
    TblReceita.FieldByName(QStringLiteral("PRO_QTDE")).setDisplayFormat(QStringLiteral("0.######"));
    TblReceita.FieldByName(QStringLiteral("PRO_CUSTO")).setDisplayFormat(QStringLiteral(",0.00####"));
    TblReceita.FieldByName(QStringLiteral("PRO_CUSTOTOTAL")).setDisplayFormat(QStringLiteral(",0.00####"));
    // The keys of stored rows removed in the dialog, kept until a save deletes them.
    TblExcluidos.setName(QStringLiteral("TblExcluidos"));
    TblExcluidos.AddFieldDef(QStringLiteral("MAT_CODIGO"), vxdb::FieldType::Integer);
    TblExcluidos.CreateDataSet();
}

// The line rules: each runs alone (a rule's own writes do not start another).
void TFrmAux_Composicao::ligaRegras()
{
    // Wraps a rule with the m_calculando flag. Without it, qtdeAlterada writing the percentage
    // would start porcentAlterada, which would write the quantity back from that percentage.
    auto sozinha = [this](void (TFrmAux_Composicao::*regra)()) {
        return [this, regra](vxdb::Field &) {
            if (m_calculando)
                return;
            m_calculando = true;
            auto fim = qScopeGuard([this] { m_calculando = false; });
            (this->*regra)();
        };
    };
    TblReceita.FieldByName(QStringLiteral("PRO_QTDE")).OnChange = sozinha(&TFrmAux_Composicao::qtdeAlterada);
    TblReceita.FieldByName(QStringLiteral("PRO_PORCENT")).OnChange =
        sozinha(&TFrmAux_Composicao::porcentAlterada);
    // Clearing the unit text asks for a new one. This also runs while m_calculando is set, so a
    // loaded row without text gets one; it writes two fields that have no OnChange rule.
    TblReceita.BeforePost = [this](vxdb::DataSet &) {
        if (linha(*this, "PRO_UNIDADE").AsString().isEmpty())
            textoECusto();
    };
    // During bulk work the caller totals once at the end. A line without a product is deleted, and
    // the delete event then does the totals, hence the return.
    TblReceita.AfterPost = [this](vxdb::DataSet &t) {
        if (m_calculando)
            return;
        if (t.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger() == 0) {
            t.Delete();
            return;
        }
        UpdateTotal();
    };
    TblReceita.AfterDelete = [this](vxdb::DataSet &) {
        if (!m_calculando)
            UpdateTotal();
    };
}

bool TFrmAux_Composicao::Pesavel(const QString &unidade, const QString &unidadeOriginal)
{
    // Decides what counts towards the weight: neither lines marked CUSTO nor products whose own
    // unit starts with UN. A unit of KG counts, UNID does not.
    return unidade.toUpper() != QLatin1String("CUSTO") &&
           !unidadeOriginal.toUpper().startsWith(QLatin1String("UN"));
}

double TFrmAux_Composicao::quantidadeBase() const
{
    return EdtBase->Valor();
}

void TFrmAux_Composicao::qtdeAlterada()
{
    // The quantity leads and the percentage follows: 10 on a base of 50 gives 20. A base of 0
    // gives 0 instead of a division by zero.
    const double q = linha(*this, "PRO_QTDE").AsFloat();
    linha(*this, "PRO_PORCENT").setAsFloat(razao(q, quantidadeBase()) * 100);
    textoECusto();
}

void TFrmAux_Composicao::porcentAlterada()
{
    // The reverse of qtdeAlterada: 20 percent of a base of 50 gives 10, rounded to six decimals
    // like the other computed quantities.
    linha(*this, "PRO_QTDE").setAsFloat(Arredondar(quantidadeBase() * linha(*this, "PRO_PORCENT").AsFloat() / 100, 6));
    textoECusto();
}

void TFrmAux_Composicao::textoECusto()
{
    // Rebuilds the line's text from its quantity and the product's own unit, such as "2 KG",
    // unless the line is marked CUSTO. The cost is worked out either way: 2 at 3.50 makes 7. The
    // record has to be in edit or insert state.
    const double q = linha(*this, "PRO_QTDE").AsFloat();
    if (linha(*this, "PRO_UNIDADE").AsString().toUpper() != QLatin1String("CUSTO"))
        linha(*this, "PRO_UNIDADE")
            .setAsString(ConverteQtde(rtl::FloatToStr(Arredondar(q, 6)) + QLatin1Char(' ') +
                                          linha(*this, "UNIDADEORIGINAL").AsString(),
                                      linha(*this, "PRO_NOME").AsString(), false, 1));
    linha(*this, "PRO_CUSTOTOTAL").setAsFloat(q * linha(*this, "PRO_CUSTO").AsFloat());
}

void TFrmAux_Composicao::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A window can be shown more than once; loading again would throw away the lines being edited.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// Loads the dialog for the product DM->PRO stands on, so the caller has to position it first. The
// order counts: base quantity, lines, total, then yield and loss.
void TFrmAux_Composicao::FormShow()
{
    traceComposicao("FormShow", 2);
    vxdb::SqlDataSet &pro = DM->PRO;
    m_produto = pro.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger();
    // Keeps the statement and its parameters, because other windows may leave a different query on
    // the shared dataset. voltaProduto puts these back.
    m_sqlProduto = pro.SelectSQL();
    m_paramsProduto.clear();
    for (int i = 0; i < pro.Params().Count(); ++i)
        m_paramsProduto.emplace_back(pro.Params()[i].Name(), pro.Params()[i].value());
    m_unidadeProduto = pro.FieldByName(QStringLiteral("PRO_UNIDADE")).AsString();
    PnTitulo->setCaption(QStringLiteral("Produto: ") +
                         pro.FieldByName(QStringLiteral("PRO_NOME")).AsString());
    // The unit goes into the number format as quoted text, so a double quote inside it is removed;
    // it would end the literal early.
    EdtRenVal->setEditDisplay(QStringLiteral("0.###### \"") +
                              QString(m_unidadeProduto).remove(QLatin1Char('"')) + QLatin1Char('"'));
    const double peso = pro.FieldByName(QStringLiteral("PRO_PESOUNITPRODUZ")).AsFloat();
    // The unit weight divides the yield, so a product without one starts at 1.
    EdtPeso->setValor(peso == 0 ? 1 : peso);

    // MAT stays open on this query: gravaReceita later finds, changes and deletes the stored rows
    // through it.
    vxdb::SqlDataSet &mat = DM->MAT;
    mat.Close();
    mat.setSelectSQL(QLatin1String(kSqlReceita));
    mat.ParamByName(QStringLiteral("PRODUTO")).setAsInteger(m_produto);
    mat.Open();

    // The base is the largest quantity among the lines that count as weight: 50 and 20 give 50.
    // tem lets the first such line set the value. With none the base stays 0, and razao makes the
    // percentages 0.
    double maior = 0;
    bool tem = false;
    for (mat.First(); !mat.Eof(); mat.Next()) {
        if (mat.FieldByName(QStringLiteral("PRO_UNIDADE"))
                .AsString()
                .toUpper()
                .startsWith(QLatin1String("UN")) ||
            mat.FieldByName(QStringLiteral("MAT_QTDEEXT")).AsString().toUpper() == QLatin1String("CUSTO"))
            continue;
        const double q = mat.FieldByName(QStringLiteral("MAT_QTDE")).AsFloat();
        maior = tem ? std::max(maior, q) : q;
        tem = true;
    }
    EdtBase->setValor(maior);

    {
        // The loop fills the quantity, cost and percentage itself. With the rules on, each
        // quantity would rewrite the stored text, and each post would run the totals.
        m_calculando = true;
        auto fim = qScopeGuard([this] { m_calculando = false; });
        TblReceita.EmptyDataSet();
        TblExcluidos.EmptyDataSet();
        for (mat.First(); !mat.Eof(); mat.Next()) {
            TblReceita.Append();
            const int ingrediente = mat.FieldByName(QStringLiteral("MAT_PRODUTO")).AsInteger();
            linha(*this, "PRO_CODIGO").setAsInteger(ingrediente);
            // Sets the name and the unit cost of the new line, so it has to come before the cost
            // total.
            GetProduto(ingrediente);
            const double q = mat.FieldByName(QStringLiteral("MAT_QTDE")).AsFloat();
            linha(*this, "PRO_QTDE").setAsFloat(q);
            linha(*this, "PRO_CUSTOTOTAL").setAsFloat(q * linha(*this, "PRO_CUSTO").AsFloat());
            linha(*this, "PRO_UNIDADE")
                .setAsString(mat.FieldByName(QStringLiteral("MAT_QTDEEXT")).AsString());
            linha(*this, "UNIDADEORIGINAL")
                .setAsString(mat.FieldByName(QStringLiteral("PRO_UNIDADE")).AsString());
            linha(*this, "MAT_CODIGO")
                .setAsInteger(mat.FieldByName(QStringLiteral("MAT_CODIGO")).AsInteger());
            linha(*this, "PRO_PORCENT").setAsFloat(razao(q, maior) * 100);
            TblReceita.Post();
        }
        TblReceita.First();
    }

    double total = 0;
    for (TblReceita.First(); !TblReceita.Eof(); TblReceita.Next())
        if (Pesavel(linha(*this, "PRO_UNIDADE").AsString(), linha(*this, "UNIDADEORIGINAL").AsString()))
            total += linha(*this, "PRO_QTDE").AsFloat();
    TblReceita.First();
    // The stored quantities make a yield of 1, so whatever the ingredients weigh beyond one unit
    // is loss: a total of 1.25 with a unit weight of 1 leaves 0.25. UpdateTotal then gets the
    // yield back as (1.25 - 0.25) / 1 = 1.
    m_ultimoRendimento = 1;
    EdtRenVal->setValor(1.0);
    EdtRenPor->setValor(razao(1, maior) * 100);
    const double quebra = total - 1 * EdtPeso->Valor();
    EdtQueVal->setValor(quebra);
    EdtQuePor->setValor(razao(quebra, maior) * 100);
    UpdateTotal();
}

// Fills the name and the cost of the current line, which has to be in edit or insert state. It
// uses a query of its own, so DM->PRO stays on the recipe's product.
void TFrmAux_Composicao::GetProduto(int codigo)
{
    traceComposicao("GetProduto", 3);
    vxdb::Query q(&DM->BaseDados, &DM->DBTrans);
    q.setSQL(QStringLiteral("SELECT PRO_CODBARRAS, PRO_NOME, PRO_UNIDADE, PRO_CUSTO FROM PRODUTOS WHERE "
                            "PRO_CODIGO = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.Open();
    const QString nome = q.FieldByName(QStringLiteral("PRO_CODBARRAS")).AsString() + QStringLiteral(" - ") +
                         q.FieldByName(QStringLiteral("PRO_NOME")).AsString() +
                         QStringLiteral("  -  Unidade: ") +
                         q.FieldByName(QStringLiteral("PRO_UNIDADE")).AsString();
    // Cut to 50 characters, the size of the PRO_NOME field.
    linha(*this, "PRO_NOME").setAsString(nome.left(50));
    linha(*this, "PRO_CUSTO").setAsFloat(q.FieldByName(QStringLiteral("PRO_CUSTO")).AsFloat());
}

// Recomputes the totals from the lines and reloads the grid. The loss in EdtQueVal is the input
// and the yield is derived from it, so callers that want another yield have to set the loss first.
void TFrmAux_Composicao::UpdateTotal()
{
    traceComposicao("UpdateTotal", 4);
    // A walk over the table would disturb a record still being edited; the post of that record
    // brings the call back here.
    if (TblReceita.State() != vxdb::DataSetState::Browse)
        return;
    // The product's code marks the line to return to after the walk. 0 stands for an empty table
    // and leads to the first line.
    const int atual = TblReceita.IsEmpty() ? 0 : linha(*this, "PRO_CODIGO").AsInteger();
    double total = 0;
    rtl::Currency custo;
    for (TblReceita.First(); !TblReceita.Eof(); TblReceita.Next()) {
        if (Pesavel(linha(*this, "PRO_UNIDADE").AsString(), linha(*this, "UNIDADEORIGINAL").AsString()))
            total += linha(*this, "PRO_QTDE").AsFloat();
        // The cost takes in the lines left out of the weight, CUSTO ones among them.
        custo += rtl::Currency(linha(*this, "PRO_CUSTOTOTAL").AsFloat());
    }
    m_custo = custo.toDouble();
    if (EdtPeso->Valor() == 0)
        EdtPeso->setValor(1.0);
    const double peso = EdtPeso->Valor();
    LblTotal->setText(QStringLiteral("Custo Total: ") + rtl::CurrencyText(m_custo, 6) +
                      QStringLiteral(" - Peso Total: "));
    EdtTotVal->setValor(total);
    // A total of 100, a loss of 10 and a unit weight of 0.5 give a yield of 180; the percentages
    // below become 10 for the loss and 0.5 * 180 = 90 for the yield.
    const double quebra = EdtQueVal->Valor();
    const double rendimento = razao(total - quebra, peso);
    EdtRenVal->setValor(rendimento);
    if (quantidadeBase() != 0)
        EdtTotPor->setValor(total / quantidadeBase() * 100);
    // With no weight there is nothing to divide by, and both percentages keep their last values.
    if (total != 0) {
        EdtQuePor->setValor(quebra / total * 100);
        EdtRenPor->setValor(peso * (rendimento / total * 100));
    }
    if (atual == 0 || !TblReceita.Locate(QStringLiteral("PRO_CODIGO"), atual))
        TblReceita.First();
    // Comes after the cursor is back in place, since the model moves the grid to the current
    // record.
    m_modelo->Recarregar();
}

// Scales the whole recipe by one factor. With porLinha, x is the quantity wanted for the current
// line: 50 on a line of 20 gives 2.5. Otherwise x is the yield wanted: 25 from a yield of 10 gives
// 2.5 as well.
void TFrmAux_Composicao::fRendimentoer(bool porLinha, double x)
{
    traceComposicao("fRendimentoer", 5);
    TblReceita.CheckBrowseMode();
    // With a quantity or yield of 0 there is nothing to divide by, and x itself serves as the
    // factor.
    double fator = x;
    if (porLinha) {
        const double q = TblReceita.IsEmpty() ? 0 : linha(*this, "PRO_QTDE").AsFloat();
        if (q != 0)
            fator = x / q;
    } else if (const double r = EdtRenVal->Valor(); r != 0) {
        fator = x / r;
    }
    m_ultimoRendimento = x;
    // The base grows with the lines, so their percentages stay the same apart from rounding.
    const double novaBase = quantidadeBase() * fator;
    EdtBase->setValor(novaBase);
    {
        // The rules are off, as both the quantity and the percentage are written here; that is why
        // textoECusto is called by hand. It also leaves the totals to a single run at the end.
        m_calculando = true;
        auto fim = qScopeGuard([this] { m_calculando = false; });
        const auto marca = TblReceita.GetBookmark();
        for (TblReceita.First(); !TblReceita.Eof(); TblReceita.Next()) {
            TblReceita.Edit();
            const double q = Arredondar(linha(*this, "PRO_QTDE").AsFloat() * fator, 6);
            linha(*this, "PRO_QTDE").setAsFloat(q);
            linha(*this, "PRO_PORCENT").setAsFloat(razao(q, novaBase) * 100);
            textoECusto();
            TblReceita.Post();
        }
        if (marca)
            TblReceita.GotoBookmark(marca);
    }
    EdtTotVal->setValor(EdtTotVal->Valor() * fator);
    // UpdateTotal takes the loss from this edit, so it has to be scaled before the call; an
    // unscaled loss would give a wrong yield.
    EdtQueVal->setValor(EdtQueVal->Valor() * fator);
    EdtRenVal->setValor(EdtRenVal->Valor() * fator);
    UpdateTotal();
}

// ---- fields left --------------------------------------------------------------------

void TFrmAux_Composicao::EdtBaseExit()
{
    // Asking for the yield already shown gives a factor of r / r = 1: the quantities stay and the
    // percentages follow the new base. A line of 10 goes from 20 to 25 percent when the base drops
    // from 50 to 40. A yield of 0 would become a factor of 0 and empty the lines, so that case
    // just updates the totals.
    if (const double r = EdtRenVal->Valor(); r != 0)
        fRendimentoer(false, r);
    else
        UpdateTotal();
}

void TFrmAux_Composicao::EdtPesoExit()
{
    // A new unit weight keeps the last yield and moves the difference into the loss. With a total
    // of 100 and a yield of 80, going from 1 to 1.1 takes the loss from 20 to 12, and UpdateTotal
    // finds 88 / 1.1 = 80 again.
    const double r = m_ultimoRendimento;
    EdtRenVal->setValor(r);
    const double quebra = EdtTotVal->Valor() - r * EdtPeso->Valor();
    EdtQueVal->setValor(quebra);
    // A share of the base; UpdateTotal replaces it with the share of the total unless the total is
    // 0.
    EdtQuePor->setValor(razao(quebra, quantidadeBase()) * 100);
    UpdateTotal();
}

void TFrmAux_Composicao::EdtQueValExit()
{
    // The share is taken of the total weight: a loss of 10 in 100 shows 10 percent. The yield
    // follows in UpdateTotal.
    EdtQuePor->setValor(quantidadeBase() != 0 ? razao(EdtQueVal->Valor(), EdtTotVal->Valor()) * 100 : 0);
    UpdateTotal();
}

void TFrmAux_Composicao::EdtQuePorExit()
{
    // The weight has to be set before UpdateTotal, which reads it and rewrites the percentage from
    // it: 10 percent of 100 gives 10.
    EdtQueVal->setValor(EdtTotVal->Valor() * EdtQuePor->Valor() / 100);
    UpdateTotal();
}

void TFrmAux_Composicao::EdtRenValExit()
{
    // The typed yield leads and the loss takes the rest: a total of 100 and a yield of 160 at a
    // unit weight of 0.5 leave 100 - 80 = 20. Both percentages are shares of the base here.
    const double r = EdtRenVal->Valor();
    const double peso = EdtPeso->Valor();
    EdtRenPor->setValor(razao(r, quantidadeBase()) * 100 * peso);
    const double quebra = EdtTotVal->Valor() - r * peso;
    EdtQueVal->setValor(quebra);
    EdtQuePor->setValor(razao(quebra, quantidadeBase()) * 100);
}

void TFrmAux_Composicao::EdtRenPorExit()
{
    const double peso = EdtPeso->Valor();
    // The percentage is a share of the base by weight, so the unit weight turns it into units: 90
    // percent of 50 is 45, and 45 / 0.5 gives a yield of 90.
    const double r = razao(quantidadeBase() * EdtRenPor->Valor() / 100, peso);
    EdtRenVal->setValor(r);
    const double quebra = EdtTotVal->Valor() - r * peso;
    // With the loss set from the new yield, UpdateTotal arrives at that same yield.
    EdtQueVal->setValor(quebra);
    EdtQuePor->setValor(razao(quebra, quantidadeBase()) * 100);
    UpdateTotal();
}

// ---- buttons ------------------------------------------------------------------------

void TFrmAux_Composicao::BtnRenderClick()
{
    traceComposicao("BtnRenderClick", 6);
    const double v = GetValue(QStringLiteral("N"), QStringLiteral("fRendimentoimento"), 0);
    // Nothing is scaled for 0 or less; a factor of 0 would wipe the quantities.
    if (v > 0)
        fRendimentoer(false, v);
}

// Here the number asked for is the new quantity of the current line, not a yield: 30 on a line of
// 10 triples the recipe.
void TFrmAux_Composicao::Calcularrendimento1Click()
{
    traceComposicao("Calcularrendimento1Click", 7);
    if (TblReceita.IsEmpty())
        return;
    const double v = GetValue(QStringLiteral("N"), QStringLiteral("fRendimentoimento"), 0);
    if (v > 0)
        fRendimentoer(true, v);
}

void TFrmAux_Composicao::BtnAdicionarClick()
{
    traceComposicao("BtnAdicionarClick", 8);
    TblReceita.CheckBrowseMode();
    vxdb::SqlDataSet &pro = DM->PRO;
    // The picker leaves its own query on the products; ours comes back.
    const QString sql = pro.SelectSQL();
    std::vector<std::pair<QString, vxdb::Value>> params;
    for (int i = 0; i < pro.Params().Count(); ++i)
        params.emplace_back(pro.Params()[i].Name(), pro.Params()[i].value());
    // The product DM->PRO stood on, to be found again after the reopen; 0 when there was none.
    const int naGrade =
        pro.Active() && !pro.IsEmpty() ? pro.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger() : 0;
    int escolhido = 0;
    {
        // Runs at the end of the inner block, on the early return too. The chosen code has to be
        // read inside the block, while the dataset still holds the picker's rows.
        auto volta = qScopeGuard([&] {
            pro.Close();
            pro.setSelectSQL(sql);
            for (const auto &[nome, valor] : params)
                pro.ParamByName(nome).setValue(valor);
            pro.Open();
            if (naGrade)
                pro.Locate(QStringLiteral("PRO_CODIGO"), naGrade);
        });
        QVariantMap consulta{{QStringLiteral("Tabela"), -1}};
        if (entrypoints::OpenWindowWith(QStringLiteral("TFrmPDVPreco"), QStringLiteral("Consulta de Preço"),
                                        consulta) != ui::mrOk)
            return;
        // The picker hands its choice back in the map. When the map has no code, the product it
        // left current in DM->PRO is taken.
        escolhido = consulta.value(QStringLiteral("PRO_CODIGO")).toInt();
        if (escolhido == 0 && pro.Active() && !pro.IsEmpty())
            escolhido = pro.FieldByName(QStringLiteral("PRO_CODIGO")).AsInteger();
    }
    if (escolhido == 0)
        return;
    // A product may appear once in a recipe. The search leaves the cursor on the existing line,
    // and the reload moves the grid there before the message.
    if (TblReceita.Locate(QStringLiteral("PRO_CODIGO"), escolhido)) {
        m_modelo->Recarregar();
        MsgAviso(QStringLiteral("Aviso"),
                 QStringLiteral("Não é possível adicionar duas vezes o mesmo produto na receita!"));
        return;
    }
    // DM->PRO is back on the recipe's product by now, so the ingredient's unit needs its own
    // query.
    vxdb::Query q(&DM->BaseDados, &DM->DBTrans);
    q.setSQL(QStringLiteral("SELECT PRO_UNIDADE FROM PRODUTOS WHERE PRO_CODIGO = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(escolhido);
    q.Open();
    const QString unidade = q.FieldByName(QStringLiteral("PRO_UNIDADE")).AsString();
    TblReceita.Append();
    linha(*this, "PRO_CODIGO").setAsInteger(escolhido);
    GetProduto(escolhido);
    linha(*this, "UNIDADEORIGINAL").setAsString(unidade);
    // The rules are active here: this write works out the percentage, the text and the cost, and
    // so needs the name, unit cost and original unit set above.
    linha(*this, "PRO_QTDE").setAsFloat(1);
    linha(*this, "PRO_CUSTOTOTAL").setAsFloat(linha(*this, "PRO_CUSTO").AsFloat());
    // The line starts with the plain unit as its text. It has to follow the quantity, whose rule
    // writes this field as well.
    linha(*this, "PRO_UNIDADE").setAsString(unidade);
    // 0 tells gravaReceita to add a row and BtnExcluirClick that there is no stored row to delete.
    linha(*this, "MAT_CODIGO").setAsInteger(0);
    // The post runs UpdateTotal and reloads the model, so the new row already exists when its cell
    // is selected below.
    TblReceita.Post();
    DBG->setFocus();
    DBG->setCurrentIndex(m_modelo->index(TblReceita.RecNo() - 1, colQtde));
}

void TFrmAux_Composicao::BtnExcluirClick()
{
    traceComposicao("BtnExcluirClick", 9);
    TblReceita.CheckBrowseMode();
    if (TblReceita.IsEmpty() || linha(*this, "PRO_CODIGO").AsInteger() == 0)
        return;
    if (MsgPergunta(QStringLiteral("Confirmação"), QStringLiteral("Deseja excluir este item da receita !")) !=
        1)
        return;
    // The stored row is not touched until the recipe is saved; its key is just noted. A line that
    // was never saved has nothing to note.
    if (const int mat = linha(*this, "MAT_CODIGO").AsInteger()) {
        TblExcluidos.Append();
        TblExcluidos.FieldByName(QStringLiteral("MAT_CODIGO")).setAsInteger(mat);
        TblExcluidos.Post();
    }
    TblReceita.Delete();
}

void TFrmAux_Composicao::BtnSalvarClick()
{
    traceComposicao("BtnSalvarClick", 10);
    TblReceita.CheckBrowseMode();
    if (MsgPergunta(QStringLiteral("Salvar Receita"), QStringLiteral("Deseja salvar esta receita ?")) != 1)
        return;
    const double rendimento = EdtRenVal->Valor();
    // The recipe is stored for a yield of 1, as FormShow expects. A line of 40 at a yield of 80 is
    // saved as 0.5 and scaled back to 40 afterwards, also when the save throws.
    fRendimentoer(false, 1);
    // A recipe without yield stays as saved: scaling to 0 would empty every line.
    auto volta = qScopeGuard([&] {
        if (rendimento != 0)
            fRendimentoer(false, rendimento);
    });
    gravaReceita();
}

// Writes deletions, lines, product weight and cost updates as one unit of work. An exception
// before the commit undoes them together and is passed on to the caller.
void TFrmAux_Composicao::gravaReceita()
{
    TDM &dm = *DM;
    vxdb::SqlDataSet &mat = dm.MAT;
    // Pairs each new line with the key its row received. The keys reach TblReceita after the
    // commit, so a failed save leaves the lines at 0 and the next attempt adds them again.
    std::vector<std::pair<vxdb::DataSet::Bookmark, int>> novas;
    try {
        vxdb::UnitOfWork work(dm.DBTrans);
        // The flag stays up while the datasets are written, and the guard lowers it on success and
        // failure alike.
        dm.SalvandoComposicao = true;
        auto libera = qScopeGuard([&dm] { dm.SalvandoComposicao = false; });
        for (TblExcluidos.First(); !TblExcluidos.Eof(); TblExcluidos.Next())
            if (mat.Locate(QStringLiteral("MAT_CODIGO"),
                           TblExcluidos.FieldByName(QStringLiteral("MAT_CODIGO")).AsInteger()))
                VXDBManager()->DeleteRecord(&mat);
        for (TblReceita.First(); !TblReceita.Eof(); TblReceita.Next()) {
            const int codigo = linha(*this, "MAT_CODIGO").AsInteger();
            // A line whose key is no longer found in MAT is added as a new row.
            const bool nova = codigo == 0 || !mat.Locate(QStringLiteral("MAT_CODIGO"), codigo);
            if (nova)
                mat.Append();
            else
                mat.Edit();
            mat.FieldByName(QStringLiteral("PRO_CODIGO")).setAsInteger(m_produto);
            mat.FieldByName(QStringLiteral("MAT_PRODUTO"))
                .setAsInteger(linha(*this, "PRO_CODIGO").AsInteger());
            mat.FieldByName(QStringLiteral("MAT_QTDE"))
                .setAsFloat(Arredondar(linha(*this, "PRO_QTDE").AsFloat(), 6));
            VXDBManager()->PostDataSet(&mat);
            // The key is read after the post, from the row just written.
            if (nova)
                novas.emplace_back(TblReceita.GetBookmark(),
                                   mat.FieldByName(QStringLiteral("MAT_CODIGO")).AsInteger());
        }
        // Puts DM->PRO back on the recipe's product. voltaProduto does not report a failed search,
        // so the product is searched for again before it is edited; the exception undoes the whole
        // save.
        voltaProduto();
        vxdb::SqlDataSet &pro = dm.PRO;
        if (!pro.Locate(QStringLiteral("PRO_CODIGO"), m_produto))
            throw rtl::Exception(QStringLiteral("Produto não encontrado !"));
        pro.Edit();
        pro.FieldByName(QStringLiteral("PRO_PESOUNITPRODUZ")).setAsFloat(EdtPeso->Valor());
        VXDBManager()->PostDataSet(&pro);
        // The procedures run in the same transaction, after the lines and the weight are posted,
        // so they work on the new recipe and are undone with it.
        for (const char *sql : {"EXECUTE PROCEDURE SP_CUSTOPRODUTO(:CODIGO)",
                                "EXECUTE PROCEDURE SP_CUSTOCASCADE(:CODIGO, 1)"}) {
            vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
            q.setSQL(QLatin1String(sql));
            q.ParamByName(QStringLiteral("CODIGO")).setAsInteger(m_produto);
            q.ExecSQL();
        }
        work.CommitRetaining();
    } catch (...) {
        // What the datasets hold was rolled back: read the recipe and the product again.
        if (mat.State() != vxdb::DataSetState::Browse)
            mat.Cancel();
        if (dm.PRO.State() != vxdb::DataSetState::Browse)
            dm.PRO.Cancel();
        mat.Close();
        mat.Open();
        voltaProduto();
        TblReceita.First();
        // Passed on after the datasets are readable again, so that BtnSalvarClick's guard can
        // scale the lines back to the yield shown.
        throw;
    }
    dm.PRO.Refresh();
    {
        // These posts just fill in the keys, so the rules and totals stay off. With its key set, a
        // line is changed instead of added at the next save.
        m_calculando = true;
        auto fim = qScopeGuard([this] { m_calculando = false; });
        for (const auto &[marca, codigo] : novas) {
            TblReceita.GotoBookmark(marca);
            TblReceita.Edit();
            linha(*this, "MAT_CODIGO").setAsInteger(codigo);
            TblReceita.Post();
        }
    }
    // Cleared after a successful save only: a failed one keeps the keys, and the next attempt
    // deletes those rows.
    TblExcluidos.EmptyDataSet();
    TblReceita.First();
}

// Reopens DM->PRO as FormShow found it. The statement goes in before its parameters, which are
// looked up by name.
void TFrmAux_Composicao::voltaProduto()
{
    vxdb::SqlDataSet &pro = DM->PRO;
    pro.Close();
    pro.setSelectSQL(m_sqlProduto);
    for (const auto &[nome, valor] : m_paramsProduto)
        pro.ParamByName(nome).setValue(valor);
    pro.Open();
    pro.Locate(QStringLiteral("PRO_CODIGO"), m_produto);
}

void TFrmAux_Composicao::BtnFecharClick()
{
    setModalResult(ui::mrCancel);
}

void TFrmAux_Composicao::done(int result)
{
    traceComposicao("FormClose", 11);
    // Gives the caller its product query back. If FormShow never ran, no query was remembered and
    // the dataset is left alone.
    if (m_mostrado && !m_sqlProduto.isEmpty())
        voltaProduto();
    // Lines not saved by now are dropped.
    TblReceita.EmptyDataSet();
    TblExcluidos.EmptyDataSet();
    ui::Form::done(result);
}

// ---- keys ---------------------------------------------------------------------------

void TFrmAux_Composicao::enterNaGrade()
{
    const QModelIndex atual = DBG->currentIndex();
    if (!atual.isValid())
        return;
    QModelIndex proximo;
    // Enter goes from quantity to percentage to unit, then to the quantity of the next line. The
    // name and cost columns also lead to the next line.
    if (atual.column() == colQtde)
        proximo = atual.siblingAtColumn(colPorcent);
    else if (atual.column() == colPorcent)
        proximo = atual.siblingAtColumn(colUnidade);
    else if (atual.row() + 1 < m_modelo->rowCount())
        proximo = m_modelo->index(atual.row() + 1, colQtde);
    // Changing the cell commits what the editor holds.
    if (proximo.isValid()) {
        DBG->setCurrentIndex(proximo);
        return;
    }
    // After the last line the name column, which cannot be edited, becomes current to close the
    // editor before the focus moves on to the loss.
    DBG->setCurrentIndex(atual.siblingAtColumn(colProduto));
    EdtQueVal->setFocus();
}

void TFrmAux_Composicao::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    QWidget *foco = focusWidget();
    // While a cell is being edited the focus is on the editor, a child of the grid, so both cases
    // count as being in the grid.
    const bool naGrade = foco && (foco == DBG || DBG->isAncestorOf(foco));
    if (naGrade && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Zero marks the key as used; otherwise Enter could also act as Tab, which the constructor
        // turned on for the form.
        key = 0;
        enterNaGrade();
        return;
    }
    // A cell being typed into is kept before a button runs.
    if (naGrade && foco != DBG && key >= Qt::Key_F2 && key <= Qt::Key_F5)
        DBG->setCurrentIndex(DBG->currentIndex().siblingAtColumn(colProduto));
    if (!VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar},
                            {Qt::Key_F2, BtnAdicionar},
                            {Qt::Key_F3, BtnExcluir},
                            {Qt::Key_F4, BtnSalvar},
                            {Qt::Key_F5, BtnRender}}))
        ui::Form::FormKeyDown(key, shift);
}
