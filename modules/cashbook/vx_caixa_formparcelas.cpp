/*
 * Lets the user type or generate a list of instalments for one operation and writes them to the
 * cash book together. The rows live in TBParcelas, whose event handlers fill in defaults, round
 * values and keep the running sum Soma; a table model shows them, reading stored rows from a copy
 * and the row under edit live. Dividir appends a generated series, and Finalizar checks the rows,
 * asks and posts them. Text in an open cell editor and a row not yet posted are outside the stored
 * list, so the actions first close the editor and settle the row. Closing goes through done, which
 * can refuse.
 */
#include "vx_caixa_formparcelas.h"

#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/rtlmath.h"
#include "platform/rtl/strutils.h"
#include "vx_caixa.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_datetime.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_math.h"
#include "vx_textfile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace {

const QString kTraceCaixaFormparcelas = QStringLiteral("VX_CAIXA_FORMPARCELAS");
const QString kSecao = QStringLiteral("FINANC_LANCA");
// How an empty date looks under the editor's mask, with spaces for the ten-character pattern's
// digits. The model and the delegate exchange this text to mean that a date is to be cleared.
const QString kMascaraVazia = QStringLiteral("  /  /    ");

// Position in this array is the grid column, and the titles and widths below follow the same
// order. Moving a column means changing the three arrays and the form's column constants together.
const char *const kCampos[] = {"PAR_VENCIMENTO", "PAR_DTPAGAMENTO", "PAR_VALOR",    "PAR_PLANO",
                               "PAR_DOCUMENTO",  "PAR_PAGAMENTO",   "PAR_CATEGORIA"};
const char *const kTitulos[] = {"Vencimento", "Pagamento",    "Valor",    "Plano de Conta",
                                "Documento",  "Forma Pagto.", "Categoria"};
const int kLarguras[] = {100, 100, 100, 150, 110, 120, 140};

// An item moves a date either by days or by months; when meses is not zero AtualizaData ignores
// dias. The position in the table is the number the menu passes on.
struct ItemData
{
    const char *texto;
    int dias;
    int meses;
};

// The date menu. "+45 Dias"/"-45 Dias" move the date by 45 days, as their
// captions say.
constexpr ItemData kItensData[] = {
    {"Hoje", 0, 0},       {"Ontem", -1, 0},      {"Amanhã", 1, 0},     {"+5 Dias", 5, 0},
    {"+7 Dias", 7, 0},    {"+15 Dias", 15, 0},   {"+45 Dias", 45, 0},  {"-5 Dias", -5, 0},
    {"- 7 Dias", -7, 0},  {"- 15 Dias", -15, 0}, {"-45 Dias", -45, 0}, {"+1 mês", 0, 1},
    {"+2 meses", 0, 2},   {"+3 meses", 0, 3},    {"+1 Ano", 0, 12},    {"-1 mês", 0, -1},
    {"- 2 meses", 0, -2}, {"- 3 meses", 0, -3},  {"- 1 Ano", 0, -12},
};

QString campo(int coluna)
{
    return QString::fromLatin1(kCampos[coluna]);
}

QString moeda(rtl::Currency v)
{
    return rtl::CurrencyText(v.toDouble());
}

// Returns the interest alone, so callers add it to the amount. The rate comes in percent a month:
// 2.5 is passed on as 0.025.
rtl::Currency juros(rtl::Currency valor, double aliquota, const QDate &de, const QDate &ate)
{
    return vxcaixa::centavos(JurosComposto(valor, aliquota / 100.0, de, ate));
}

QString maiusculas(const QString &texto)
{
    // Letters typed in the grid are capitals (ASCII only, as the keyboard gives them).
    QString out = texto;
    // Accented letters pass unchanged here: "poupança" becomes "POUPANçA". For account, form and
    // category the BeforePost handler raises the rest; a document number keeps them as typed.
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    return out;
}

} // namespace

// ---- the grid over the instalment list ---------------------------------------------

// The rows as last read in browse state, and the row being edited read live.
class TCaixaParcelasModel : public QAbstractTableModel
{
  public:
    explicit TCaixaParcelasModel(TFrmCaixaParcelas *form) : QAbstractTableModel(form), m_form(form) {}

    vxdb::MemDataSet &ds() const { return m_form->TBParcelas; }

    bool editando() const
    {
        const auto s = ds().State();
        return s == vxdb::DataSetState::Edit || s == vxdb::DataSetState::Insert;
    }

    // Grid row of the record under edit, -1 when none.
    int linhaEditada() const
    {
        // An inserted record has no stored place yet and is shown after the copied rows, while
        // RecNo counts from 1. With three stored rows, an insertion is grid row 3 and editing the
        // second record is grid row 1.
        if (ds().State() == vxdb::DataSetState::Insert)
            return static_cast<int>(m_linhas.size());
        if (ds().State() == vxdb::DataSetState::Edit)
            return ds().RecNo() - 1;
        return -1;
    }

    bool lendo() const { return m_lendo; }

    // Copies the stored rows by walking the dataset. The walk raises dataset events that lead back
    // here through the form's observer, so m_lendo marks it and both sides ignore calls made
    // meanwhile.
    void recarregar()
    {
        if (m_lendo)
            return;
        beginResetModel();
        // While a row is being edited or inserted the copy is kept, as moving the cursor would
        // disturb that row. The model is still reset, since an insertion changes the number of
        // rows.
        if (ds().Active() && ds().State() == vxdb::DataSetState::Browse) {
            m_lendo = true;
            // Cleared by a guard so that an exception during the walk cannot leave the model
            // refusing later reloads.
            auto fim = qScopeGuard([this] { m_lendo = false; });
            m_linhas.clear();
            const auto marca = ds().GetBookmark();
            for (ds().First(); !ds().Eof(); ds().Next()) {
                std::array<QVariant, 7> linha;
                for (int c = 0; c < 7; ++c)
                    linha[static_cast<size_t>(c)] = ds().FieldByName(campo(c)).Value();
                m_linhas.push_back(linha);
            }
            // Puts the cursor back on the row it stood on, unless that row no longer exists.
            if (marca && ds().BookmarkValid(marca))
                ds().GotoBookmark(marca);
        }
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        if (parent.isValid())
            return 0;
        // A record being inserted counts as one extra row, the one linhaEditada points to.
        return static_cast<int>(m_linhas.size()) + (ds().State() == vxdb::DataSetState::Insert ? 1 : 0);
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 7; }

    QVariant valor(int linha, int coluna) const
    {
        // Fields of the row under edit come straight from the dataset, so changes not yet posted
        // are visible; other rows come from the copy.
        if (linha == linhaEditada())
            return ds().FieldByName(campo(coluna)).Value();
        if (linha < 0 || linha >= static_cast<int>(m_linhas.size()))
            return {};
        return m_linhas[static_cast<size_t>(linha)][static_cast<size_t>(coluna)];
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const QVariant v = valor(index.row(), index.column());
        if (role == Qt::DisplayRole) {
            if (!v.isValid() || v.isNull())
                return QString();
            switch (index.column()) {
            case TFrmCaixaParcelas::colVencimento:
            case TFrmCaixaParcelas::colDtPagamento:
                return rtl::DateToStr(v.toDate());
            case TFrmCaixaParcelas::colValor:
                return rtl::FormatFloat(QStringLiteral(",0.00"), v.toDouble());
            default:
                return v.toString();
            }
        }
        if (role == Qt::EditRole) {
            switch (index.column()) {
            case TFrmCaixaParcelas::colVencimento:
            case TFrmCaixaParcelas::colDtPagamento:
                // The editor gets a fixed day, month and year pattern that fits its mask, whereas
                // the cell display above uses the regional short date.
                return v.isNull() || !v.isValid()
                           ? kMascaraVazia
                           : rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), v.toDate());
            case TFrmCaixaParcelas::colValor:
                // Written without thousands separators, unlike the displayed value, so that
                // setData can turn the text back into an amount.
                return v.isNull() || !v.isValid() ? QString()
                                                  : rtl::FormatFloat(QStringLiteral("0.00"), v.toDouble());
            default:
                return v.toString();
            }
        }
        if (role == Qt::TextAlignmentRole && index.column() == TFrmCaixaParcelas::colValor)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 7)
            return QString::fromUtf8(kTitulos[section]);
        return QAbstractTableModel::headerData(section, o, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    }

    // Parses the text first and touches the record afterwards, so a refused value does not put the
    // row in edit state. False tells the view that the cell was not changed.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        vxdb::MemDataSet &d = ds();
        try {
            // Writing to another row than the one under edit first posts that one; if the post is
            // refused, the new edit is refused too. RecNo counts from 1, hence the added one.
            if (index.row() != linhaEditada()) {
                if (!m_form->GravarLinha())
                    return false;
                d.setRecNo(index.row() + 1);
            }
            const QString texto = maiusculas(value.toString());
            vxdb::Field &f = d.FieldByName(campo(index.column()));
            switch (index.column()) {
            case TFrmCaixaParcelas::colVencimento:
            case TFrmCaixaParcelas::colDtPagamento: {
                QDate data;
                const QString limpo = texto.trimmed();
                // A blank date, in the mask's form or trimmed, leaves data invalid and clears the
                // field below. Other text must be a real date: 31/02/2025 is refused.
                if (texto != kMascaraVazia && limpo != QLatin1String("/  /") && !limpo.isEmpty() &&
                    !rtl::TryStrToDate(limpo, data))
                    return false;
                d.Edit();
                if (data.isValid())
                    f.setAsDate(data);
                else
                    f.Clear();
                break;
            }
            case TFrmCaixaParcelas::colValor: {
                // An empty cell means zero, and a row posted with zero is removed by the AfterPost
                // handler. Text that is no number raises an error here, which is shown further
                // down.
                rtl::Currency v;
                if (!texto.trimmed().isEmpty())
                    v = rtl::StrToCurr(texto.trimmed());
                d.Edit();
                f.setAsCurrency(v);
                break;
            }
            default:
                d.Edit();
                // Cut to the field's size, as a combo box that accepts typing sets no limit of its
                // own. A size of 0 leaves the text whole.
                f.setAsString(texto.left(f.Size() > 0 ? f.Size() : texto.size()));
                break;
            }
        } catch (const rtl::EAbort &) {
            return false;
        } catch (const std::exception &e) {
            MsgErro(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
            return false;
        }
        // The whole row is announced, not just the cell, because it has changed over from the copy
        // to live values. The form's observer ignores field changes, so this signal is what
        // repaints it.
        emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(6));
        return true;
    }

  private:
    TFrmCaixaParcelas *m_form;
    // The stored rows, in dataset order and with the seven columns of kCampos; replaced as a whole
    // by recarregar.
    std::vector<std::array<QVariant, 7>> m_linhas;
    bool m_lendo = false;
};

namespace {

// The cell editors: dates with their mask, pick lists for the three list columns.
class TCaixaParcelasDelegate : public QStyledItemDelegate
{
  public:
    explicit TCaixaParcelasDelegate(TFrmCaixaParcelas *form) : QStyledItemDelegate(form), m_form(form) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        const QStringList *lista = nullptr;
        switch (index.column()) {
        case TFrmCaixaParcelas::colPlano:
            lista = &m_form->ListaPlanos;
            break;
        case TFrmCaixaParcelas::colPagamento:
            lista = &m_form->ListaFormas;
            break;
        case TFrmCaixaParcelas::colCategoria:
            lista = &m_form->ListaCategorias;
            break;
        default:
            break;
        }
        if (lista) {
            auto *cb = new QComboBox(parent);
            // Free typing is allowed when the lists do not come from a table; FormKeyDown applies
            // the same rule to keys pressed on the grid.
            cb->setEditable(m_form->DigitacaoLivre);
            cb->addItems(*lista);
            return cb;
        }
        auto *ed = new QLineEdit(parent);
        // In Qt's mask language a 9 demands a digit, so a date typed in part is not acceptable
        // input, a case setModelData looks for.
        if (index.column() == TFrmCaixaParcelas::colVencimento ||
            index.column() == TFrmCaixaParcelas::colDtPagamento)
            ed->setInputMask(QStringLiteral("99/99/9999;_"));
        if (index.column() == TFrmCaixaParcelas::colDocumento)
            ed->setMaxLength(m_form->TBParcelas.FieldByName(campo(index.column())).Size());
        return ed;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString texto = index.data(Qt::EditRole).toString();
        if (auto *cb = qobject_cast<QComboBox *>(editor)) {
            // A value missing from the list is still shown when the box can be typed in; otherwise
            // the box opens with nothing selected.
            const int i = cb->findText(texto);
            if (i >= 0)
                cb->setCurrentIndex(i);
            else if (cb->isEditable())
                cb->setEditText(texto);
            else
                cb->setCurrentIndex(-1);
            return;
        }
        if (auto *ed = qobject_cast<QLineEdit *>(editor))
            ed->setText(texto == kMascaraVazia ? QString() : texto);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *cb = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, cb->currentText(), Qt::EditRole);
            return;
        }
        if (auto *ed = qobject_cast<QLineEdit *>(editor)) {
            QString texto = ed->text();
            // With a mask, text() drops the blanks, so an empty date arrives as "//" and a partial
            // one would lose its positions. For a partial date the displayed text is used instead,
            // such as "5 /  /    ", which the model then refuses.
            if (!ed->inputMask().isEmpty() && !ed->hasAcceptableInput() &&
                texto.trimmed() != QLatin1String("//"))
                texto = ed->displayText().replace(QLatin1Char('_'), QLatin1Char(' '));
            if (texto.trimmed() == QLatin1String("//"))
                texto = kMascaraVazia;
            model->setData(index, texto, Qt::EditRole);
        }
    }

  private:
    TFrmCaixaParcelas *m_form;
};

// The table view with the open editor committed on demand.
class TCaixaParcelasGrid : public QTableView
{
  public:
    using QTableView::QTableView;

    // Writes the open cell editor back and closes it.
    bool editando() const { return state() == QAbstractItemView::EditingState; }

    // Moves the typed text into the record through the delegate and the model, but does not post
    // the row; GravarLinha does that. The form's actions call it first because they work on the
    // dataset, not on the editor.
    void concluirEdicao()
    {
        if (state() != QAbstractItemView::EditingState)
            return;
        // The open cell editor is the visible child of the viewport.
        for (QWidget *w : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) {
                // Committing has to come before closing, since closing discards the editor and the
                // text in it.
                commitData(w);
                closeEditor(w, QAbstractItemDelegate::NoHint);
                return;
            }
    }
};

using vxcaixactl::botao;

} // namespace

// ---- the form ---------------------------------------------------------------------------

TFrmCaixaParcelas::TFrmCaixaParcelas(QWidget *owner) : ui::Form(owner)
{
    // The order of construction matters: the table and its handlers come before the grid that
    // reads them, and the division panel's fields come before LoadConfigs fills them.
    TraceExec(QStringLiteral("TFrmCaixaParcelas.Create"), kTraceCaixaFormparcelas + QStringLiteral("1"));
    setObjectName(QStringLiteral("FrmCaixaParcelas"));
    setWindowTitle(QStringLiteral("Lançamento Financeiro"));
    setKeyPreview(true);
    setFixedSize(860, 560);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(12);
    fonte.setBold(true);
    setFont(fonte);
    // Starting values which the opener can replace before the dialog is shown; CarregarListas and
    // the handlers below use whatever is set by then.
    Forma = QStringLiteral("DINHEIRO");
    Plano = QStringLiteral("DINHEIRO");
    Obrigatorio = vxcaixa::ExigirFinalizar;

    Tema = new TVXTheme(this);
    Tema->LoadTheme();

    // The instalment list.
    int documento = 0;
    // The document column takes the width of the cash book's own field when the database is
    // connected. Without a connection, or if asking fails, it falls back to 60 characters.
    try {
        if (VXDBManager()->Database && VXDBManager()->Database->Connected())
            documento = caixa_getfieldsize(caixa_config().Documento);
    } catch (const std::exception &) {
        documento = 0;
    }
    TBParcelas.setName(QStringLiteral("TBParcelas"));
    TBParcelas.AddFieldDef(QStringLiteral("PAR_VENCIMENTO"), vxdb::FieldType::Date);
    TBParcelas.AddFieldDef(QStringLiteral("PAR_DTPAGAMENTO"), vxdb::FieldType::Date);
    TBParcelas.AddFieldDef(QStringLiteral("PAR_VALOR"), vxdb::FieldType::BCD, 18, 4);
    TBParcelas.AddFieldDef(QStringLiteral("PAR_PLANO"), vxdb::FieldType::String, 50);
    TBParcelas.AddFieldDef(QStringLiteral("PAR_DOCUMENTO"), vxdb::FieldType::String,
                           documento > 0 ? documento : 60);
    TBParcelas.AddFieldDef(QStringLiteral("PAR_PAGAMENTO"), vxdb::FieldType::String, 30);
    TBParcelas.AddFieldDef(QStringLiteral("PAR_CATEGORIA"), vxdb::FieldType::String, 40);
    TBParcelas.CreateDataSet();
    TBParcelas.FieldByName(QStringLiteral("PAR_VALOR")).setCurrency(true);

    auto valorDe = [this]() { return TBParcelas.FieldByName(QStringLiteral("PAR_VALOR")).AsCurrency(); };
    // Abort raises a silent EAbort, so code that appends a row has to expect it. With a value of
    // 100.00 and a sum of 60.00 a new row is allowed; at 100.00 it is refused.
    TBParcelas.BeforeInsert = [this](vxdb::DataSet &) {
        // Rows typed by hand stop once the value is covered; a division makes all of its own.
        if (!m_dividindo && vxcaixa::centavos(Valor) - Soma <= rtl::Currency())
            rtl::Abort();
    };
    // A new row adds nothing to Soma yet, so the previous value starts at zero and its whole
    // amount counts when it is posted.
    TBParcelas.AfterInsert = [this](vxdb::DataSet &d) {
        d.FieldByName(QStringLiteral("PAR_CATEGORIA")).setAsString(Categoria);
        d.FieldByName(QStringLiteral("PAR_PAGAMENTO")).setAsString(Forma);
        ValorAnterior = rtl::Currency();
    };
    // Remembers what the row already contributes to Soma. AfterPost adds just the difference:
    // changing 50.00 to 70.00 adds 20.00.
    TBParcelas.AfterEdit = [this, valorDe](vxdb::DataSet &) { ValorAnterior = valorDe(); };
    TBParcelas.BeforePost = [valorDe](vxdb::DataSet &d) {
        for (const char *nome : {"PAR_PLANO", "PAR_PAGAMENTO", "PAR_CATEGORIA"}) {
            vxdb::Field &f = d.FieldByName(QString::fromLatin1(nome));
            if (!f.IsNull())
                f.setAsString(f.AsString().toUpper());
        }
        // The cash book keeps cents: a typed value is rounded as its row is posted.
        d.FieldByName(QStringLiteral("PAR_VALOR")).setAsCurrency(vxcaixa::centavos(valorDe()));
    };
    // Updates the sum before a zero row is removed. A row changed from 50.00 to 0.00 first takes
    // 50.00 off; its deletion then passes a change of zero, which makes UpdateLabels recount.
    TBParcelas.AfterPost = [this, valorDe](vxdb::DataSet &d) {
        const rtl::Currency v = valorDe();
        UpdateLabels(v - ValorAnterior);
        if (v == rtl::Currency())
            d.Delete();
    };
    // Done before the deletion, while the row's value can still be read.
    TBParcelas.BeforeDelete = [this, valorDe](vxdb::DataSet &) { UpdateLabels(-valorDe()); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(6);

    PnTitulo = new TVXPanel(this);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setTheme(Tema);
    PnTitulo->setCaption(QStringLiteral("Lançamento Financeiro"));
    QFont titulo(QStringLiteral("Arial"));
    titulo.setPixelSize(19);
    titulo.setBold(true);
    PnTitulo->setFont(titulo);
    PnTitulo->setFixedHeight(32);
    layout->addWidget(PnTitulo);

    auto *totais = new QHBoxLayout;
    totais->setContentsMargins(10, 0, 10, 0);
    QFont grande(QStringLiteral("Arial"));
    grande.setPixelSize(16);
    grande.setBold(true);
    auto rotulo = [&](const QString &nome) {
        auto *l = new QLabel(this);
        l->setObjectName(nome);
        l->setFont(grande);
        totais->addWidget(l);
        totais->addStretch();
        return l;
    };
    LblValorTotal = rotulo(QStringLiteral("LblValorTotal"));
    LblParcelas = rotulo(QStringLiteral("LblParcelas"));
    LblFalta = rotulo(QStringLiteral("LblFalta"));
    layout->addLayout(totais);

    // The form keeps this object through its base type. The casts back to TCaixaParcelasGrid
    // elsewhere in the form rely on it being created here as that class.
    auto *grid = new TCaixaParcelasGrid(this);
    DBGParcelas = grid;
    DBGParcelas->setObjectName(QStringLiteral("DBGParcelas"));
    m_model = new TCaixaParcelasModel(this);
    DBGParcelas->setModel(m_model);
    DBGParcelas->setItemDelegate(new TCaixaParcelasDelegate(this));
    DBGParcelas->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGParcelas->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                                 QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    DBGParcelas->verticalHeader()->setDefaultSectionSize(24);
    DBGParcelas->verticalHeader()->setVisible(false);
    for (int c = 0; c < 7; ++c)
        DBGParcelas->setColumnWidth(c, kLarguras[c]);
    DBGParcelas->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DBGParcelas, 1);
    // Field changes are skipped because a reload resets the model and would close the cell editor
    // in use. Events raised by the model's own walk are skipped to avoid recursion.
    TBParcelas.addObserver([this](vxdb::DataEvent e, vxdb::Field *) {
        if (e == vxdb::DataEvent::FieldChanged || m_model->lendo())
            return;
        // The reset in recarregar loses the current cell, so the column is noted first and the
        // cell is selected again afterwards, on the row under edit or on the current record.
        const int coluna = std::max(0, ColunaAtual());
        m_model->recarregar();
        int linha = m_model->linhaEditada();
        if (linha < 0)
            linha = TBParcelas.RecNo() - 1;
        if (linha >= 0)
            DBGParcelas->setCurrentIndex(m_model->index(linha, coluna));
    });
    // Connected after setModel, because the view gets a new selection model along with its model.
    connect(DBGParcelas->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &atual, const QModelIndex &anterior) {
                AtualizarBotaoData();
                // Leaving a row posts it, as the grid of the list always did.
                if (atual.isValid() && anterior.isValid() && atual.row() != anterior.row() &&
                    anterior.row() == m_model->linhaEditada())
                    GravarLinha();
            });

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(8, 0, 8, 0);
    BtnFinalizar = botao(this, Tema, QStringLiteral("BtnFinalizar"), QStringLiteral("Finalizar F2"));
    BtnCancelar = botao(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar F3"));
    BtnExcluir = botao(this, Tema, QStringLiteral("BtnExcluir"), QStringLiteral("Excluir F4"));
    BtnDividir = botao(this, Tema, QStringLiteral("BtnDividir"), QStringLiteral("Dividir F5"));
    BtnData = botao(this, Tema, QStringLiteral("BtnData"), QStringLiteral("Data F6"));
    BtnFechar = botao(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    for (TVXButton *b : {BtnFinalizar, BtnCancelar, BtnExcluir, BtnDividir, BtnData})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(BtnFechar);
    layout->addLayout(botoes);
    BtnFinalizar->OnClick = [this] { Finalizar(); };
    BtnCancelar->OnClick = [this] { Cancelar(); };
    BtnExcluir->OnClick = [this] { Excluir(); };
    BtnDividir->OnClick = [this] { MostrarDivisao(); };
    BtnFechar->OnClick = [this] { done(ui::mrCancel); };

    PopData = new QMenu(this);
    PopData->setObjectName(QStringLiteral("PopData"));
    const QStringList itens = ItensData();
    // The captured position is the item's index in kItensData, which is what AtualizaData expects.
    for (int i = 0; i < itens.size(); ++i)
        PopData->addAction(itens[i], this, [this, i] { AtualizaData(i); });
    PopData->addSeparator();
    // Has no action attached; choosing it just closes the menu.
    PopData->addAction(QStringLiteral("Cancelar"));
    BtnData->OnClick = [this] { PopData->popup(BtnData->mapToGlobal(QPoint(0, BtnData->height()))); };

    LblAjuda = new QLabel(this);
    LblAjuda->setObjectName(QStringLiteral("LblAjuda"));
    LblAjuda->setWordWrap(true);
    LblAjuda->setContentsMargins(8, 0, 8, 0);
    QFont pequena(QStringLiteral("Arial"));
    pequena.setPixelSize(11);
    LblAjuda->setFont(pequena);
    LblAjuda->setText(QStringLiteral(
        "FINALIZAR = termina os lançamentos / CANCELAR = limpa a lista de lançamentos / EXCLUIR = exclui a "
        "parcela selecionada acima / DIVIDIR = permite dividir o valor do movimento / FECHAR = sai da tela "
        "sem "
        "lançar nada,"));
    layout->addWidget(LblAjuda);

    // The division panel, over the grid.
    PnDividir = new TVXPanel(this);
    PnDividir->setObjectName(QStringLiteral("PnDividir"));
    PnDividir->setTheme(Tema);
    PnDividir->setAlignVert(vaTop);
    PnDividir->setCaption(QStringLiteral("Divida o Valor em Parcelas"));
    // The panel belongs to no layout, so its place and size are fixed here to lie over the grid.
    PnDividir->setGeometry(230, 80, 400, 350);
    auto *painel = new QVBoxLayout(PnDividir);
    painel->setContentsMargins(14, 34, 14, 12);
    auto *campos = new QFormLayout;
    campos->setLabelAlignment(Qt::AlignRight);
    EdtParcelas = new QSpinBox(PnDividir);
    EdtParcelas->setObjectName(QStringLiteral("EdtParcelas"));
    EdtParcelas->setRange(1, 999);
    EdtPrimeira = new QSpinBox(PnDividir);
    EdtPrimeira->setObjectName(QStringLiteral("EdtPrimeira"));
    EdtPrimeira->setRange(-9999, 9999);
    EdtIntervalo = new QSpinBox(PnDividir);
    EdtIntervalo->setObjectName(QStringLiteral("EdtIntervalo"));
    EdtIntervalo->setRange(0, 9999);
    CbJuros = new QComboBox(PnDividir);
    CbJuros->setObjectName(QStringLiteral("CbJuros"));
    // The positions are the interest types Dividir tests for: 0 none, 1 on each instalment, 2 on
    // the whole amount, 3 on the instalments but spread so that they come out equal.
    CbJuros->addItems({QStringLiteral("NENHUM"), QStringLiteral("S/ PARCELA"), QStringLiteral("S/ MONTANTE"),
                       QStringLiteral("S/ PARCELA, IGUAIS")});
    EdtAliquota = new QDoubleSpinBox(PnDividir);
    EdtAliquota->setObjectName(QStringLiteral("EdtAliquota"));
    EdtAliquota->setRange(0, 100);
    EdtAliquota->setDecimals(4);
    EdtDesconto = new QDoubleSpinBox(PnDividir);
    EdtDesconto->setObjectName(QStringLiteral("EdtDesconto"));
    EdtDesconto->setRange(0, 100);
    EdtDesconto->setDecimals(4);
    // Rates are typed with the regional decimal comma.
    for (QDoubleSpinBox *e : {EdtAliquota, EdtDesconto})
        e->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    CbConta = new QComboBox(PnDividir);
    CbConta->setObjectName(QStringLiteral("CbConta"));
    CbForma = new QComboBox(PnDividir);
    CbForma->setObjectName(QStringLiteral("CbForma"));
    ChkEntrada = new QCheckBox(QStringLiteral("1ª Parcela é Entrada"), PnDividir);
    ChkEntrada->setObjectName(QStringLiteral("ChkEntrada"));
    campos->addRow(QStringLiteral("Nº Parcelas:"), EdtParcelas);
    campos->addRow(QStringLiteral("Dias Primeira Parcela:"), EdtPrimeira);
    campos->addRow(QStringLiteral("Intervalo de Dias:"), EdtIntervalo);
    campos->addRow(QStringLiteral("Juros:"), CbJuros);
    campos->addRow(QStringLiteral("Alíquota Juros (a/m):"), EdtAliquota);
    campos->addRow(QStringLiteral("Descontar % do Total:"), EdtDesconto);
    campos->addRow(QStringLiteral("Conta:"), CbConta);
    campos->addRow(QStringLiteral("Forma de Pagamento:"), CbForma);
    campos->addRow(QString(), ChkEntrada);
    painel->addLayout(campos);
    auto *botoesPainel = new QHBoxLayout;
    BtnDividirOK = botao(PnDividir, Tema, QStringLiteral("BtnDividirOK"), QStringLiteral("Dividir F2"));
    BtnDividirCancelar =
        botao(PnDividir, Tema, QStringLiteral("BtnDividirCancelar"), QStringLiteral("Cancelar F3"));
    botoesPainel->addWidget(BtnDividirOK);
    botoesPainel->addWidget(BtnDividirCancelar);
    painel->addStretch();
    painel->addLayout(botoesPainel);
    BtnDividirOK->OnClick = [this] { DividirPainel(); };
    BtnDividirCancelar->OnClick = [this] { CancelarDivisao(); };
    PnDividir->hide();

    // Last, because it writes into the panel's fields; the two calls after it fill the labels and
    // set the date button for a list that is still empty.
    LoadConfigs();
    UpdateLabels(rtl::Currency());
    AtualizarBotaoData();
}

// The model is a child object deleted by the base class, after the member TBParcelas is already
// gone, so the view must not ask it for rows in between.
TFrmCaixaParcelas::~TFrmCaixaParcelas()
{
    // The view lets go of the model before the list it reads goes away.
    DBGParcelas->setModel(nullptr);
}

QStringList TFrmCaixaParcelas::ItensData()
{
    QStringList out;
    for (const ItemData &i : kItensData)
        out << QString::fromUtf8(i.texto);
    return out;
}

int TFrmCaixaParcelas::ColunaAtual() const
{
    const QModelIndex i = DBGParcelas->currentIndex();
    return i.isValid() ? i.column() : -1;
}

// True means no row is left under edit: there was none, or it was posted, which includes a zero
// row that AfterPost removed. False means a handler aborted the post. Other errors pass through to
// the caller.
bool TFrmCaixaParcelas::GravarLinha()
{
    const auto s = TBParcelas.State();
    if (s != vxdb::DataSetState::Edit && s != vxdb::DataSetState::Insert)
        return true;
    try {
        TBParcelas.CheckBrowseMode();
    } catch (const rtl::EAbort &) {
        return false;
    }
    return true;
}

void TFrmCaixaParcelas::AtualizarBotaoData()
{
    const int c = ColunaAtual();
    BtnData->setEnabled(c == colVencimento || c == colDtPagamento);
}

// A non-zero change is added to Soma; zero asks for a recount of the stored rows, which callers
// use after changing the list or the value as a whole.
void TFrmCaixaParcelas::UpdateLabels(rtl::Currency mudanca)
{
    if (mudanca != rtl::Currency()) {
        Soma += mudanca;
    } else if (TBParcelas.Active()) {
        // Recounted from the stored rows (the one being edited counts as stored).
        Soma = rtl::Currency();
        const auto marca = TBParcelas.State() == vxdb::DataSetState::Browse ? TBParcelas.GetBookmark() : 0;
        if (TBParcelas.State() == vxdb::DataSetState::Browse) {
            // Keeps the grid from following the cursor while the rows are added up; the bookmark
            // then brings the cursor back.
            TBParcelas.DisableControls();
            for (TBParcelas.First(); !TBParcelas.Eof(); TBParcelas.Next())
                Soma += TBParcelas.FieldByName(QStringLiteral("PAR_VALOR")).AsCurrency();
            if (marca && TBParcelas.BookmarkValid(marca))
                TBParcelas.GotoBookmark(marca);
            TBParcelas.EnableControls();
        }
    }
    // The operation as the cash book can hold it: in cents, as its instalments are.
    const rtl::Currency valor = vxcaixa::centavos(Valor);
    // May be negative, since interest can lift the rows above the operation's value: 100.00
    // against rows of 120.00 gives -20.00 and is shown as zero.
    const rtl::Currency falta = valor - Soma;
    LblValorTotal->setText(QStringLiteral("VALOR TOTAL: ") + moeda(valor));
    LblParcelas->setText(QStringLiteral("PARCELAS: ") + moeda(Soma));
    LblFalta->setText(QStringLiteral("Falta: ") + moeda(falta > rtl::Currency() ? falta : rtl::Currency()));
}

void TFrmCaixaParcelas::Dividir(int parcelas, int diasPrimeira, int intervalo, int tipoJuros, double aliquota,
                                double desconto, const QString &conta, const QString &forma, bool entrada)
{
    TraceExec(QStringLiteral("TFrmCaixaParcelas.Dividir"), kTraceCaixaFormparcelas + QStringLiteral("2"));
    // The rows are appended to whatever the list holds, so DividirPainel empties it first.
    // Splitting 100.00 in three without interest gives 33.33, 33.33 and 33.34.
    if (parcelas < 1)
        return;
    // A row that cannot be posted is dropped, so that the appends below start from a settled list.
    if (!GravarLinha())
        TBParcelas.Cancel();
    rtl::Currency total = Valor;
    const rtl::Currency valorDesconto = vxcaixa::centavos(Valor * (desconto / 100.0));
    // A negative number of days puts the first due date on the operation's date, while the down
    // payment date does go back. The two then differ, and no row is marked as paid.
    const QDate primeira = diasPrimeira < 0 ? Data : Data.addDays(diasPrimeira);
    const QDate dataEntrada = Data.addDays(diasPrimeira);
    int meses = 0;
    // An interval of 30 means one calendar month and 60 means two; 45 stays as 45 days. An
    // interval of 0 gives zero months and zero days, so the rows share one due date.
    if (intervalo % 30 == 0)
        meses = static_cast<int>(rtl::Round(intervalo / 30.0));
    auto proxima = [&](const QDate &d) { return meses > 0 ? rtl::IncMonth(d, meses) : d.addDays(intervalo); };

    // Interest on the whole amount, from the operation's date to the last due date, which is found
    // by stepping through the dates as the loop below does.
    if (tipoJuros == 2) {
        QDate ultima = primeira;
        for (int i = 1; i < parcelas; ++i)
            ultima = proxima(ultima);
        total += juros(total, aliquota, Data, ultima);
    } else if (tipoJuros == 3) {
        // The interest is worked out per instalment from the second on, up to its own due date,
        // and added to the total. Dividing that total afterwards spreads it evenly.
        const rtl::Currency parcela = vxcaixa::centavos(Valor / static_cast<double>(parcelas));
        QDate d = primeira;
        for (int i = 2; i <= parcelas; ++i) {
            d = proxima(d);
            total += juros(parcela, aliquota, Data, d);
        }
    }
    // The discount was calculated on the original value and comes off after the interest, so it
    // does not lower the base on which types 2 and 3 are calculated.
    total -= valorDesconto;

    // Lifts the limit in BeforeInsert, which would otherwise stop the series once the rows cover
    // the value, as can happen when interest is added. The guard restores the limit even if a post
    // fails.
    m_dividindo = true;
    auto fim = qScopeGuard([this] { m_dividindo = false; });
    TBParcelas.DisableControls();
    auto controles = qScopeGuard([this] { TBParcelas.EnableControls(); });
    rtl::Currency resto = total;
    QDate vencimento = primeira;
    for (int i = 1; i <= parcelas; ++i) {
        rtl::Currency valor;
        if (i < parcelas) {
            // Every instalment but the last is a whole number of cents; the last takes the rest.
            valor = vxcaixa::centavos(total / static_cast<double>(parcelas));
            resto -= valor;
        } else {
            valor = resto;
        }
        // Added after the share was taken from resto, so interest of this type does not change the
        // split; it makes each row larger according to its own due date.
        if (tipoJuros == 1)
            valor += juros(valor, aliquota, Data, vencimento);
        // The AfterInsert handler has already put in the form's category and payment form; the
        // account is set below, and the payment form replaced when another was given.
        TBParcelas.Append();
        TBParcelas.FieldByName(QStringLiteral("PAR_VENCIMENTO")).setAsDate(vencimento);
        // Rows due on the down payment date are entered as paid that day. With an interval of 0
        // that is the whole series.
        if (entrada && vencimento == dataEntrada)
            TBParcelas.FieldByName(QStringLiteral("PAR_DTPAGAMENTO")).setAsDate(vencimento);
        TBParcelas.FieldByName(QStringLiteral("PAR_PLANO"))
            .setAsString(conta.trimmed().isEmpty() ? Plano : conta);
        TBParcelas.FieldByName(QStringLiteral("PAR_PAGAMENTO"))
            .setAsString(forma.trimmed().isEmpty() ? Forma : forma);
        TBParcelas.FieldByName(QStringLiteral("PAR_VALOR")).setAsCurrency(valor);
        // Posting removes a row whose value is zero: 0.02 split in five gives four shares of 0.00,
        // which vanish, and one row of 0.02.
        TBParcelas.Post();
        vencimento = proxima(vencimento);
    }
    // The guard is released and the controls are enabled by hand, so this happens once and before
    // the recount.
    controles.dismiss();
    TBParcelas.EnableControls();
    UpdateLabels(rtl::Currency());
}

void TFrmCaixaParcelas::AtualizaData(int item)
{
    TraceExec(QStringLiteral("TFrmCaixaParcelas.AtualizaData"), kTraceCaixaFormparcelas + QStringLiteral("3"));
    if (item < 0 || item >= static_cast<int>(std::size(kItensData)) || TBParcelas.IsEmpty())
        return;
    // A date still being typed has to reach the record first, as it is the starting point of the
    // move.
    static_cast<TCaixaParcelasGrid *>(DBGParcelas)->concluirEdicao();
    const QString nome =
        ColunaAtual() == colVencimento ? QStringLiteral("PAR_VENCIMENTO") : QStringLiteral("PAR_DTPAGAMENTO");
    try {
        vxdb::Field &f = TBParcelas.FieldByName(nome);
        // An empty date starts from today: on 10/03/2025 "+7 Dias" gives 17/03/2025. A filled one
        // moves from its own value.
        QDate d = f.IsNull() ? rtl::Date() : f.AsDate();
        TBParcelas.Edit();
        const ItemData &i = kItensData[item];
        d = i.meses != 0 ? rtl::IncMonth(d, i.meses) : d.addDays(i.dias);
        f.setAsDate(d);
        TBParcelas.Post();
    } catch (const rtl::EAbort &) {
    }
}

void TFrmCaixaParcelas::LoadConfigs()
{
    EdtParcelas->setValue(LoadConfig(kSecao, QStringLiteral("PARCELAS"), 1).toInt());
    EdtPrimeira->setValue(LoadConfig(kSecao, QStringLiteral("PRIMEIRA"), 0).toInt());
    EdtIntervalo->setValue(LoadConfig(kSecao, QStringLiteral("INTERVALOD"), 30).toInt());
    // Keeps a stored position outside the list from leaving the box without a choice.
    CbJuros->setCurrentIndex(std::clamp(LoadConfig(kSecao, QStringLiteral("JUROS"), 0).toInt(), 0, 3));
    EdtAliquota->setValue(LoadConfig(kSecao, QStringLiteral("ALIQUOTA"), 0.0).toDouble());
    EdtDesconto->setValue(LoadConfig(kSecao, QStringLiteral("DESCONTO"), 0.0).toDouble());
    ChkEntrada->setChecked(LoadConfig(kSecao, QStringLiteral("ENTRADA"), true).toBool());
}

// The section and key names have to match those in LoadConfigs, or a setting would come back as
// its default.
void TFrmCaixaParcelas::SaveConfigs()
{
    SaveConfig(kSecao, QStringLiteral("PARCELAS"), EdtParcelas->value());
    SaveConfig(kSecao, QStringLiteral("PRIMEIRA"), EdtPrimeira->value());
    SaveConfig(kSecao, QStringLiteral("INTERVALOD"), EdtIntervalo->value());
    SaveConfig(kSecao, QStringLiteral("JUROS"), CbJuros->currentIndex());
    SaveConfig(kSecao, QStringLiteral("ALIQUOTA"), EdtAliquota->value());
    SaveConfig(kSecao, QStringLiteral("DESCONTO"), EdtDesconto->value());
    SaveConfig(kSecao, QStringLiteral("ENTRADA"), ChkEntrada->isChecked());
}

void TFrmCaixaParcelas::CarregarListas()
{
    const vxcaixa::Listas l = vxcaixa::listas();
    ListaPlanos = l.Planos;
    ListaFormas = l.Formas;
    ListaCategorias = l.Categorias;
    // Lists read from a table are binding; otherwise the grid accepts other names as well, and
    // empty account or form lists get the fixed entries below.
    DigitacaoLivre = !l.DaTabela;
    if (ListaPlanos.isEmpty())
        ListaPlanos = {QStringLiteral("CAIXA"), QStringLiteral("C/C"), QStringLiteral("POUPANÇA")};
    if (ListaFormas.isEmpty())
        ListaFormas = {QStringLiteral("DINHEIRO"), QStringLiteral("BOLETO"), QStringLiteral("CARTÃO"),
                       QStringLiteral("CHEQUE")};
    // The form's own default is added when the list lacks it, so the box can open on it instead of
    // on some other entry.
    auto preencher = [](QComboBox *cb, const QStringList &itens, const QString &padrao,
                        const QString &semPadrao) {
        cb->clear();
        cb->addItems(itens);
        const QString escolhido = padrao.isEmpty() ? semPadrao : padrao;
        if (cb->findText(escolhido) < 0)
            cb->addItem(escolhido);
        cb->setCurrentIndex(cb->findText(escolhido));
    };
    preencher(CbConta, ListaPlanos, Plano, QStringLiteral("CAIXA"));
    preencher(CbForma, ListaFormas, Forma, QStringLiteral("DINHEIRO"));
}

// Runs at each showing, unlike a first-time setup. The steps of FormShow allow this: the boxes are
// cleared before they are filled, and a first row is offered just to an empty list in browse
// state.
void TFrmCaixaParcelas::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    FormShow();
}

void TFrmCaixaParcelas::FormShow()
{
    TraceExec(QStringLiteral("TFrmCaixaParcelas.FormShow"), kTraceCaixaFormparcelas + QStringLiteral("4"));
    PnTitulo->setCaption(windowTitle());
    Tema->ThemeActiveForm(this);
    BtnFechar->setEnabled(!Obrigatorio);
    try {
        const int tamanho = caixa_getfieldsize(caixa_config().Historico);
        if (tamanho > 0)
            Historico = Historico.left(tamanho);
    } catch (const std::exception &) {
        // Without the cash book the description stays as given; posting cuts it anyway.
    }
    // The value is given by the opener after construction, so the labels written by the
    // constructor are refreshed here.
    UpdateLabels(rtl::Currency());
    CarregarListas();
    DBGParcelas->setFocus();
    if (TBParcelas.IsEmpty() && TBParcelas.State() == vxdb::DataSetState::Browse) {
        // An empty list offers its first row to be typed (refused when there is nothing to divide).
        try {
            TBParcelas.Append();
        } catch (const rtl::EAbort &) {
        }
    }
    if (m_model->rowCount() > 0)
        DBGParcelas->setCurrentIndex(m_model->index(0, colVencimento));
    AtualizarBotaoData();
}

// Throws away the open row and then the whole list. The model and the sum are brought up to date
// explicitly, without counting on the handlers that follow single rows.
void TFrmCaixaParcelas::Cancelar()
{
    static_cast<TCaixaParcelasGrid *>(DBGParcelas)->concluirEdicao();
    if (TBParcelas.State() != vxdb::DataSetState::Browse)
        TBParcelas.Cancel();
    TBParcelas.EmptyDataSet();
    m_model->recarregar();
    UpdateLabels(rtl::Currency());
}

void TFrmCaixaParcelas::Excluir()
{
    static_cast<TCaixaParcelasGrid *>(DBGParcelas)->concluirEdicao();
    // A row being inserted was not stored and is not in Soma, so abandoning it is enough.
    if (TBParcelas.State() == vxdb::DataSetState::Insert) {
        TBParcelas.Cancel();
        return;
    }
    // The edit is undone first so that BeforeDelete takes off the value that was counted: for a
    // stored 50.00 changed to 70.00, it is 50.00 that has to go.
    if (TBParcelas.State() == vxdb::DataSetState::Edit)
        TBParcelas.Cancel();
    if (!TBParcelas.IsEmpty())
        TBParcelas.Delete();
}

bool TFrmCaixaParcelas::DivisaoVisivel() const
{
    // isHidden tells whether the panel itself was hidden, whereas isVisible would also be false
    // while the dialog is not on screen.
    return !PnDividir->isHidden();
}

void TFrmCaixaParcelas::MostrarDivisao()
{
    static_cast<TCaixaParcelasGrid *>(DBGParcelas)->concluirEdicao();
    PnDividir->show();
    PnDividir->raise();
    // Disabling the rest of the form keeps the list as it is while the panel is open;
    // CancelarDivisao undoes it.
    for (QWidget *w : {static_cast<QWidget *>(BtnFinalizar), static_cast<QWidget *>(BtnCancelar),
                       static_cast<QWidget *>(BtnExcluir), static_cast<QWidget *>(BtnDividir),
                       static_cast<QWidget *>(BtnData), static_cast<QWidget *>(BtnFechar),
                       static_cast<QWidget *>(DBGParcelas)})
        w->setEnabled(false);
    EdtParcelas->setFocus();
    EdtParcelas->selectAll();
}

void TFrmCaixaParcelas::CancelarDivisao()
{
    PnDividir->hide();
    for (QWidget *w : {static_cast<QWidget *>(BtnFinalizar), static_cast<QWidget *>(BtnCancelar),
                       static_cast<QWidget *>(BtnExcluir), static_cast<QWidget *>(BtnDividir),
                       static_cast<QWidget *>(DBGParcelas)})
        w->setEnabled(true);
    // These two buttons are not simply switched on again: closing depends on Obrigatorio, and the
    // date button on the current column.
    BtnFechar->setEnabled(!Obrigatorio);
    AtualizarBotaoData();
    DBGParcelas->setFocus();
}

void TFrmCaixaParcelas::DividirPainel()
{
    TraceExec(QStringLiteral("TFrmCaixaParcelas.DividirPainel"), kTraceCaixaFormparcelas + QStringLiteral("5"));
    // F2 leaves the focus where it is, so a number still being typed is taken in before the values
    // are read.
    EdtParcelas->interpretText();
    EdtPrimeira->interpretText();
    EdtIntervalo->interpretText();
    EdtAliquota->interpretText();
    EdtDesconto->interpretText();
    // Dividing replaces the list, and Dividir itself just appends. This also discards rows typed
    // by hand.
    Cancelar();
    Dividir(EdtParcelas->value(), EdtPrimeira->value(), EdtIntervalo->value(), CbJuros->currentIndex(),
            EdtAliquota->value(), EdtDesconto->value(), CbConta->currentText(), CbForma->currentText(),
            ChkEntrada->isChecked());
    SaveConfigs();
    // Also re-enables the grid, which has to happen before a cell in it is selected and used.
    CancelarDivisao();
    if (!TBParcelas.IsEmpty())
        DBGParcelas->setCurrentIndex(m_model->index(0, colVencimento));
}

void TFrmCaixaParcelas::Finalizar()
{
    TraceExec(QStringLiteral("TFrmCaixaParcelas.Finalizar"), kTraceCaixaFormparcelas + QStringLiteral("6"));
    // Collects the rows as records, then checks the sum, asks and writes. The first row with a
    // missing date, zero value, blank account or blank category stops it, and nothing reaches the
    // cash book before the question is answered with yes. Tipo 2 posts the amounts as debits,
    // other values as credits.
    static_cast<TCaixaParcelasGrid *>(DBGParcelas)->concluirEdicao();
    if (!GravarLinha())
        TBParcelas.Cancel();
    std::vector<TVXCaiRegistro> registros;
    rtl::Currency soma;
    TBParcelas.DisableControls();
    {
        auto controles = qScopeGuard([this] { TBParcelas.EnableControls(); });
        for (TBParcelas.First(); !TBParcelas.Eof(); TBParcelas.Next()) {
            const vxdb::Field &vencimento = TBParcelas.FieldByName(QStringLiteral("PAR_VENCIMENTO"));
            const rtl::Currency valor = TBParcelas.FieldByName(QStringLiteral("PAR_VALOR")).AsCurrency();
            const QString plano = TBParcelas.FieldByName(QStringLiteral("PAR_PLANO")).AsString();
            const QString categoria = TBParcelas.FieldByName(QStringLiteral("PAR_CATEGORIA")).AsString();
            QString erro;
            if (vencimento.IsNull())
                erro = QStringLiteral("Não podem haver parcelas com vencimento nulo !");
            else if (valor == rtl::Currency())
                erro = QStringLiteral("Não podem haver parcelas com valor zero !");
            else if (plano.trimmed().isEmpty())
                erro = QStringLiteral("Não podem haver parcelas com plano de conta vazio !");
            else if (categoria.trimmed().isEmpty())
                erro = QStringLiteral("Não podem haver parcelas com categoria vazia !");
            if (!erro.isEmpty()) {
                // The controls are enabled before the message, so the grid is live again behind
                // it; releasing the guard avoids enabling them twice.
                controles.dismiss();
                TBParcelas.EnableControls();
                MsgErro(QStringLiteral("Erro"), erro);
                return;
            }
            soma += valor;
            TVXCaiRegistro r;
            r.Data = Data;
            r.Vencimento = vencimento.AsDate();
            // Without a payment date the entry is posted as open.
            const vxdb::Field &pagamento = TBParcelas.FieldByName(QStringLiteral("PAR_DTPAGAMENTO"));
            if (!pagamento.IsNull())
                r.Pagamento = pagamento.AsDate();
            r.Plano = plano;
            r.Forma = TBParcelas.FieldByName(QStringLiteral("PAR_PAGAMENTO")).AsString();
            r.Categoria = categoria;
            r.Documento = TBParcelas.FieldByName(QStringLiteral("PAR_DOCUMENTO")).AsString();
            r.ID = ID;
            r.Historico = Historico;
            (Tipo == 2 ? r.Debito : r.Credito) = vxcaixa::centavos(valor);
            r.Cliente = Cliente;
            r.Transferencia = false;
            registros.push_back(r);
        }
    }
    if (registros.empty()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Não existem parcelas para serem lançadas !"));
        return;
    }
    // Compared in cents. Interest or a discount put in by Dividir counts as a difference, so such
    // a list is refused while equal values are required.
    if (vxcaixa::ExigirValorIgual && soma != vxcaixa::centavos(Valor)) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("O valor das parcelas não pode ser diferente do valor da operação !"));
        return;
    }
    if (MsgPergunta(QStringLiteral("Confirmar Lançamentos"),
                    QStringLiteral("Deseja efetuar os lançamentos no financeiro ?")) != 1)
        return;
    try {
        // Deleting the origin's entries and posting the new ones is one change.
        const bool abriu = !caixa_dataset();
        if (abriu)
            caixa_opendataset(vxcaixa::filtroVazio());
        // A dataset opened here is closed again even if the writing fails, and after the change as
        // a whole has ended. One that was already open is left to whoever opened it.
        auto fechar = qScopeGuard([abriu] {
            if (abriu)
                caixa_closedataset();
        });
        // Unless the entries are to be added to, those already under this ID are deleted first, so
        // the new list replaces them. A failure while posting undoes the deletion as well.
        vxcaixa::gravarComoUm([&] {
            if (!Acrescentar)
                caixa_deleteid(ID);
            for (const TVXCaiRegistro &r : registros)
                caixa_lancarvalor(r);
        });
    } catch (const rtl::EAbort &) {
        return;
    } catch (const std::exception &e) {
        MsgErro(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
        return;
    }
    // Both flags must be set before done is called, which would otherwise refuse to close or ask
    // whether to cancel.
    Finalizado = true;
    Obrigatorio = false;
    done(ui::mrOk);
}

// The close button and ESC come through here too. Until the entries are written, a mandatory
// dialog ignores the request and an optional one asks first.
void TFrmCaixaParcelas::done(int result)
{
    if (!Finalizado) {
        if (Obrigatorio)
            return;
        if (MsgPergunta(
                QStringLiteral("Cancelar Movimentos"),
                QStringLiteral("Deseja cancelar os movimentos pendentes ?") + QLatin1Char('\n') +
                    QStringLiteral("Isso fará com que os movimentos financeiros não seja efetuados !")) != 1)
            return;
    }
    ui::Form::done(result);
}

// Enter moves to the next column; from the last one it posts the row and goes on to a new row, the
// next row or the Finalizar button.
void TFrmCaixaParcelas::GridEnter()
{
    auto *grid = static_cast<TCaixaParcelasGrid *>(DBGParcelas);
    grid->concluirEdicao();
    const QModelIndex atual = DBGParcelas->currentIndex();
    const int coluna = atual.isValid() ? atual.column() : colVencimento;
    if (coluna != colCategoria) {
        const int linha = atual.isValid() ? atual.row() : 0;
        if (m_model->rowCount() > 0)
            DBGParcelas->setCurrentIndex(m_model->index(linha, coluna + 1));
        return;
    }
    if (!GravarLinha())
        return;
    // Soma is current because the row was just posted. With 100.00 to divide and 60.00 entered, a
    // new row opens; with the value covered, the cursor goes on through the existing rows.
    if (vxcaixa::centavos(Valor) - Soma > rtl::Currency()) {
        try {
            TBParcelas.Append();
        } catch (const rtl::EAbort &) {
            return;
        }
        DBGParcelas->setCurrentIndex(m_model->index(m_model->linhaEditada(), colVencimento));
        return;
    }
    const int linha = atual.row();
    if (linha >= m_model->rowCount() - 1)
        BtnFinalizar->setFocus();
    else
        DBGParcelas->setCurrentIndex(m_model->index(linha + 1, colVencimento));
}

// Setting key to 0 marks it as used, so that it has no further effect. With the division panel
// open the keys act on the panel alone and the method ends there.
void TFrmCaixaParcelas::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    QWidget *foco = focusWidget();
    if (DivisaoVisivel()) {
        // Only the panel's two keys act while it is shown; Enter moves on.
        switch (key) {
        case Qt::Key_F2:
            key = 0;
            DividirPainel();
            break;
        case Qt::Key_Escape:
            key = 0;
            CancelarDivisao();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // On a button Enter is left alone, so that it can press the button.
            if (!qobject_cast<TVXButton *>(foco)) {
                key = 0;
                focusNextChild();
            }
            break;
        case Qt::Key_F3:
        case Qt::Key_F4:
        case Qt::Key_F5:
        case Qt::Key_F6:
            key = 0;
            break;
        default:
            break;
        }
        return;
    }
    // A cell editor is a descendant of the grid, so the grid's keys also apply while a cell is
    // being typed in.
    const bool naGrade = foco && (foco == DBGParcelas || DBGParcelas->isAncestorOf(foco));
    auto data = [this] {
        if (BtnData->isEnabled())
            PopData->popup(BtnData->mapToGlobal(QPoint(0, BtnData->height())));
    };
    // ESC during cell editing is meant for the editor and does not close the dialog.
    auto fechar = [this, naGrade] {
        if (naGrade && static_cast<TCaixaParcelasGrid *>(DBGParcelas)->editando())
            return;
        if (BtnFechar->isEnabled())
            done(ui::mrCancel);
    };
    if (VXTeclaAcao(key, {{Qt::Key_F2, [this] { Finalizar(); }},
                          {Qt::Key_F3, [this] { Cancelar(); }},
                          {Qt::Key_F4, [this] { Excluir(); }},
                          {Qt::Key_F5, [this] { MostrarDivisao(); }},
                          {Qt::Key_F6, data},
                          {Qt::Key_Escape, fechar}}))
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (naGrade) {
            key = 0;
            GridEnter();
        }
        return;
    }
    if (naGrade && !DigitacaoLivre) {
        // Accounts, forms and categories come from the pick lists only.
        const int c = ColunaAtual();
        // Printable characters lie between these two codes. Arrows, Tab and function keys have far
        // higher codes in Qt and still work in the three list columns.
        if ((c == colPlano || c == colPagamento || c == colCategoria) && key >= Qt::Key_Space &&
            key <= Qt::Key_ydiaeresis)
            key = 0;
    }
}
