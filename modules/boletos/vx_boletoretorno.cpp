/*
 * Reads a bank's return file into a list, lets the clerk adjust it and settles the matching
 * entries in the caller's dataset. bol_retorno loads the chosen configuration and opens the
 * window. LerRetorno1 fills the in-memory BOL and notes in m_pagamentos which rows are payments;
 * the apply and remove buttons rework BOL, and TBolRetornoModelo shows a copy that AtualizarGrade
 * refreshes. BtnProcessarClick stores the search numbers in the rows, and LerRetorno2 then looks
 * the entries up by them and posts date and amount. The grid, the details and the buttons share
 * BOL's current record, so code that moves it must keep them in step.
 */
#include "vx_boletoretorno.h"

#include "raduboleto.h"
#include "vx_boleto.h"

#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/guardedcall.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <vector>

namespace {

void traceRetorno(const char *rotina, int linha)
{
    TraceExec(rotina, "BOLRETORNO", linha);
}

QFont fonteRetorno(int pixels, bool negrito)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

// The grid's columns: field, title; "Pagamento" alone is editable.
struct TColunaRetorno
{
    const char *Campo;
    const char *Titulo;
    int Largura;
};
// The order carries meaning: lerLinha reads columns 0 to 3 as dates, 4 as the amount and the rest
// as text, and data() formats column 4 as money. A column put in or moved needs those tests
// changed too.
constexpr TColunaRetorno kColunasRetorno[] = {
    {"BOL_VENCIMENTO", "Vencimento", 90},
    {"BOL_OCORRENCIA", "Ocorrência", 90},
    {"BOL_CREDITO", "Data Crédito", 90},
    {"BOL_PAGAMENTO", "Pagamento", 90},
    {"BOL_VALOR", "Valor", 100},
    {"BOL_NUMERO", "Número", 130},
    {"BOL_NOSSONUMERO", "Nosso Número", 190},
};
constexpr int kColunaPagamentoRetorno = 3;

// An invalid date is stored as null, so a title without that date shows a blank cell.
void gravarData(vxdb::Field &f, const QDate &d)
{
    if (d.isValid())
        f.setAsDate(d);
    else
        f.Clear();
}

// The amount as the details show it: the regional currency format.
QString dinheiroRetorno(rtl::Currency v)
{
    return rtl::CurrencyText(v.toDouble());
}

// The cursor shows the hourglass while the settlement runs.
class TCursorEspera
{
  public:
    // Override cursors form a stack in Qt, so this push needs exactly one pop. Doing it in the
    // destructor restores the cursor when a database error leaves LerRetorno2 as well.
    TCursorEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorEspera() { QGuiApplication::restoreOverrideCursor(); }
    TCursorEspera(const TCursorEspera &) = delete;
    TCursorEspera &operator=(const TCursorEspera &) = delete;
};

} // namespace

// The grid's rows, read from the list each time the window changes it; the
// payment date is written back to the list.
class TBolRetornoModelo : public QAbstractTableModel
{
  public:
    explicit TBolRetornoModelo(TFrmRecebeRetorno *form) : QAbstractTableModel(form), m_form(form) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_linhas.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(std::size(kColunasRetorno));
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const QVariant &v = m_linhas[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
        if (role == Qt::EditRole)
            return v;
        if (role == Qt::TextAlignmentRole && index.column() == 4)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // Null is left out before the conversions below, or an empty amount would show as zero
        // money and not as a blank.
        if (role != Qt::DisplayRole || v.isNull())
            return {};
        if (v.typeId() == QMetaType::QDate)
            return rtl::DateToStr(v.toDate());
        if (index.column() == 4)
            return dinheiroRetorno(rtl::Currency(v.toDouble()));
        return v.toString();
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
            return QString::fromUtf8(kColunasRetorno[section].Titulo);
        return QAbstractTableModel::headerData(section, o, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == kColunaPagamentoRetorno)
            f |= Qt::ItemIsEditable;
        return f;
    }

    // Writes an edited payment date through to BOL and re-reads the row from there, so the grid
    // shows what was stored. Grid rows count from 0 and record numbers from 1: row 4 is record 5.
    // BOL stays on the edited record. A value that is no date clears the field.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid() || index.column() != kColunaPagamentoRetorno)
            return false;
        vxdb::MemDataSet &bol = m_form->BOL;
        bol.setRecNo(index.row() + 1);
        bol.Edit();
        gravarData(bol.FieldByName(QStringLiteral("BOL_PAGAMENTO")), value.toDate());
        bol.Post();
        lerLinha(index.row());
        emit dataChanged(index, index);
        return true;
    }

    // Rebuilds the whole copy inside a model reset, as the row count may have changed. lerLinha
    // moves BOL record by record, so the current record is noted first and restored before the
    // views are told to read again.
    void recarregar()
    {
        beginResetModel();
        m_linhas.clear();
        vxdb::MemDataSet &bol = m_form->BOL;
        const int atual = bol.RecNo();
        const int total = bol.RecordCount();
        m_linhas.resize(static_cast<size_t>(total));
        for (int i = 0; i < total; ++i)
            lerLinha(i);
        if (atual > 0)
            bol.setRecNo(atual);
        endResetModel();
    }

  private:
    // Copies one record of BOL into m_linhas and leaves BOL on it, so a caller that needs its old
    // place must restore it. m_linhas must already have the row. A null field becomes an empty
    // QVariant, which data() shows as blank.
    void lerLinha(int linha)
    {
        vxdb::MemDataSet &bol = m_form->BOL;
        bol.setRecNo(linha + 1);
        auto &l = m_linhas[static_cast<size_t>(linha)];
        for (size_t c = 0; c < std::size(kColunasRetorno); ++c) {
            const vxdb::Field &f = bol.FieldByName(QLatin1String(kColunasRetorno[c].Campo));
            if (f.IsNull())
                l[c] = QVariant();
            else if (c <= kColunaPagamentoRetorno)
                l[c] = f.AsDate();
            else if (c == 4)
                l[c] = f.AsCurrency().toDouble();
            else
                l[c] = f.AsString();
        }
    }

    TFrmRecebeRetorno *m_form;
    // Painting is served from this copy, so drawing the grid does not move BOL's current record.
    std::vector<std::array<QVariant, std::size(kColunasRetorno)>> m_linhas;
};

// ---- bol_retorno and DecodeNumero -------------------------------------------------------

void bol_retorno(vxdb::SqlDataSet &DataSet, const QString &CampoDocumento, const QString &CampoValor,
                 const QString &CampoPagamento, const QString &CampoConfig)
{
    traceRetorno("bol_retorno", 10);
    // The three negative codes below are outcomes of the choice, not configurations, and end the
    // command with a message.
    const int codigo = bol_selconfig();
    switch (codigo) {
    case -3:
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Ocorreu um erro ao selecionar a configuração!"));
        return;
    case -2:
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Processo cancelado!"));
        return;
    case -1:
        MsgErro(QStringLiteral("Erro"), bol_msgsemconfig());
        return;
    default:
        break;
    }
    // Must come before the window is used: LerRetorno1 takes the beneficiary and the account from
    // BolConfig.
    bol_lerconfig(codigo);
    TFrmRecebeRetorno form;
    // The window keeps a pointer to the caller's dataset. Codigo has to be set before ShowModal,
    // as showEvent loads the settings saved under it.
    form.DataSet = &DataSet;
    form.CampoDocumento = CampoDocumento;
    form.CampoValor = CampoValor;
    form.CampoPagamento = CampoPagamento;
    form.CampoConfig = CampoConfig;
    form.Codigo = codigo;
    form.ShowModal();
}

// Keeps the characters of Numero that stand under an N or n of Mascara and drops the zeros in
// front. With 1200567 and AANNNNN the kept characters are 00567, which gives 567. A number and a
// mask of different lengths are not combined: Numero comes back unchanged. When the kept positions
// hold just zeros the result is empty, and LerRetorno2 does not search for an empty number.
QString DecodeNumero(const QString &Numero, const QString &Mascara)
{
    traceRetorno("DecodeNumero", 20);
    if (Numero.size() != Mascara.size())
        return Numero;
    QString resultado;
    for (qsizetype i = 0; i < Numero.size(); ++i) {
        if (Mascara[i] != QLatin1Char('N') && Mascara[i] != QLatin1Char('n'))
            continue;
        // Applies while nothing has been kept yet, so later zeros survive: 0100 under NNNN gives
        // 100.
        if (resultado.isEmpty() && Numero[i] == QLatin1Char('0'))
            continue;
        resultado += Numero[i];
    }
    return resultado;
}

// ---- the window ------------------------------------------------------------------------

TFrmRecebeRetorno::TFrmRecebeRetorno(QWidget *owner) : TVXFormTitulada(owner)
{
    traceRetorno("TFrmRecebeRetorno.FormCreate", 100);
    setEnterAsTab(true);
    setFont(fonteRetorno(12, false));
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmRecebeRetorno"), QStringLiteral("Processar arquivo de retorno bancário"),
                900, 620, {.pixels = 18, .altura = 32, .margemInferior = 6, .espacamento = 6});

    BOL.setName(QStringLiteral("BOL"));
    using vxdb::FieldType;
    // The fields must be defined before CreateDataSet, and the FieldByName calls after it work on
    // what it creates.
    BOL.AddFieldDef(QStringLiteral("BOL_VENCIMENTO"), FieldType::Date);
    BOL.AddFieldDef(QStringLiteral("BOL_OCORRENCIA"), FieldType::Date);
    BOL.AddFieldDef(QStringLiteral("BOL_CREDITO"), FieldType::Date);
    BOL.AddFieldDef(QStringLiteral("BOL_PAGAMENTO"), FieldType::Date);
    BOL.AddFieldDef(QStringLiteral("BOL_VALOR"), FieldType::BCD, 18, 4);
    BOL.AddFieldDef(QStringLiteral("BOL_NUMERO"), FieldType::String, 100);
    BOL.AddFieldDef(QStringLiteral("BOL_NOSSONUMERO"), FieldType::String, 100);
    // With BOL_NUMRETORNO3 below, these are the numbers BtnProcessarClick prepares and LerRetorno2
    // tries in turn.
    BOL.AddFieldDef(QStringLiteral("BOL_NUMRETORNO1"), FieldType::String, 100);
    BOL.AddFieldDef(QStringLiteral("BOL_NUMRETORNO2"), FieldType::String, 100);
    BOL.AddFieldDef(QStringLiteral("BOL_DETALHES"), FieldType::Memo, 5000);
    // Both amounts are kept beside BOL_VALOR, so BtnAplicarValorClick can switch between them
    // without reading the file again.
    BOL.AddFieldDef(QStringLiteral("BOL_VALOR1"), FieldType::BCD, 18, 4);
    BOL.AddFieldDef(QStringLiteral("BOL_VALOR2"), FieldType::BCD, 18, 4);
    BOL.AddFieldDef(QStringLiteral("BOL_NUMERODOCUMENTO"), FieldType::String, 100);
    BOL.AddFieldDef(QStringLiteral("BOL_NUMRETORNO3"), FieldType::String, 100);
    BOL.CreateDataSet();
    for (const char *c : {"BOL_VALOR", "BOL_VALOR1", "BOL_VALOR2"})
        BOL.FieldByName(QLatin1String(c)).setCurrency(true);

    auto botao = [this](const QString &nome, const QString &texto, int largura) {
        auto *b = new TVXButton(this);
        b->setObjectName(nome);
        b->setTheme(Tema);
        b->setCaption(texto);
        b->setFont(fonteRetorno(12, true));
        b->setFixedSize(largura, 28);
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    auto rotulo = [this](const QString &texto) {
        auto *l = new QLabel(texto, this);
        l->setFont(fonteRetorno(12, true));
        l->setFixedWidth(160);
        return l;
    };
    auto linha = [layout] {
        auto *h = new QHBoxLayout;
        h->setContentsMargins(8, 0, 8, 0);
        layout->addLayout(h);
        return h;
    };

    QHBoxLayout *l1 = linha();
    l1->addWidget(rotulo(QStringLiteral("Arquivo:")));
    EdtArquivo = new QLineEdit(this);
    EdtArquivo->setObjectName(QStringLiteral("EdtArquivo"));
    EdtArquivo->setReadOnly(true);
    l1->addWidget(EdtArquivo, 1);
    BtnAbrir = botao(QStringLiteral("BtnAbrir"), QStringLiteral("ABRIR F4"), 120);
    l1->addWidget(BtnAbrir);

    QHBoxLayout *l2 = linha();
    l2->addWidget(rotulo(QStringLiteral("Texto de configuração:")));
    EdtTexto = new QLineEdit(QStringLiteral("AANNNNNNNN"), this);
    EdtTexto->setObjectName(QStringLiteral("EdtTexto"));
    EdtTexto->setFixedWidth(220);
    l2->addWidget(EdtTexto);
    BtnAplicarTexto = botao(QStringLiteral("BtnAplicarTexto"), QStringLiteral("APLICAR F3"), 120);
    l2->addWidget(BtnAplicarTexto);
    auto *explicacao =
        new QLabel(QStringLiteral("\"N\" mantém a posição do nosso número, outra letra a descarta. "
                                  "Ex.: nosso número 1200567 com o texto AANNNNN resulta no número 567."),
                   this);
    explicacao->setWordWrap(true);
    explicacao->setFont(fonteRetorno(11, false));
    l2->addWidget(explicacao, 1);

    QHBoxLayout *l3 = linha();
    l3->addWidget(rotulo(QStringLiteral("Pagamento:")));
    CbPagamento = new QComboBox(this);
    CbPagamento->setObjectName(QStringLiteral("CbPagamento"));
    CbPagamento->addItems({QStringLiteral("O PAGAMENTO DEVE SER A DATA DE OCORRÊNCIA"),
                           QStringLiteral("O PAGAMENTO DEVE SER A DATA DO CRÉDITO")});
    CbPagamento->setCurrentIndex(1);
    l3->addWidget(CbPagamento, 1);
    BtnAplicarPagamento = botao(QStringLiteral("BtnAplicarPagamento"), QStringLiteral("APLICAR F6"), 120);
    l3->addWidget(BtnAplicarPagamento);

    QHBoxLayout *l4 = linha();
    l4->addWidget(rotulo(QStringLiteral("Valor:")));
    CbValor = new QComboBox(this);
    CbValor->setObjectName(QStringLiteral("CbValor"));
    CbValor->addItems({QStringLiteral("SERÁ O VALOR DOCUMENTO - DESCONTO - ABATIMENTO + JUROS"),
                       QStringLiteral("SERÁ O VALOR RECEBIDO EM CONTA")});
    CbValor->setCurrentIndex(1);
    l4->addWidget(CbValor, 1);
    BtnAplicarValor = botao(QStringLiteral("BtnAplicarValor"), QStringLiteral("APLICAR F7"), 120);
    l4->addWidget(BtnAplicarValor);

    m_modelo = new TBolRetornoModelo(this);
    Grade = new QTableView(this);
    Grade->setObjectName(QStringLiteral("Grade"));
    Grade->setModel(m_modelo);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    // The triggers cover the grid, but flags() marks just the payment column editable, so an edit
    // starts nowhere else.
    Grade->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    Grade->verticalHeader()->setVisible(false);
    for (int c = 0; c < static_cast<int>(std::size(kColunasRetorno)); ++c)
        Grade->setColumnWidth(c, kColunasRetorno[c].Largura);
    auto *meio = new QHBoxLayout;
    meio->setContentsMargins(8, 0, 8, 0);
    meio->addWidget(Grade);
    layout->addLayout(meio, 3);
    // Connected after setModel, as the view gets a new selection model there. Moving in the grid
    // moves BOL, and BtnRemoverClick deletes BOL's current record, so the two must agree. The
    // comparison skips the move when BOL is already there, as when AtualizarGrade selects the row
    // from BOL.
    connect(Grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                if (atual.isValid() && atual.row() + 1 != BOL.RecNo())
                    BOL.setRecNo(atual.row() + 1);
                MostrarDetalhes();
            });

    MmDetalhes = new QPlainTextEdit(this);
    MmDetalhes->setObjectName(QStringLiteral("MmDetalhes"));
    MmDetalhes->setReadOnly(true);
    MmDetalhes->setFont(fonteRetorno(11, false));
    auto *baixo = new QHBoxLayout;
    baixo->setContentsMargins(8, 0, 8, 0);
    baixo->addWidget(MmDetalhes);
    layout->addLayout(baixo, 2);

    QHBoxLayout *l5 = linha();
    BtnRemover = botao(QStringLiteral("BtnRemover"), QStringLiteral("REMOVER BOLETO DA LISTA F5"), 240);
    l5->addWidget(BtnRemover);
    l5->addStretch(1);
    BtnProcessar = botao(QStringLiteral("BtnProcessar"), QStringLiteral("Processar Arquivo F2"), 190);
    l5->addWidget(BtnProcessar);
    BtnFechar = botao(QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"), 130);
    l5->addWidget(BtnFechar);

    // Buttons and keys lead to the same methods: FormKeyDown lists them again by key, so a new
    // action with a shortcut needs both places.
    const std::pair<TVXButton *, void (TFrmRecebeRetorno::*)()> acoes[] = {
        {BtnAbrir, &TFrmRecebeRetorno::BtnAbrirClick},
        {BtnAplicarTexto, &TFrmRecebeRetorno::BtnAplicarTextoClick},
        {BtnAplicarPagamento, &TFrmRecebeRetorno::BtnAplicarPagamentoClick},
        {BtnAplicarValor, &TFrmRecebeRetorno::BtnAplicarValorClick},
        {BtnRemover, &TFrmRecebeRetorno::BtnRemoverClick},
        {BtnProcessar, &TFrmRecebeRetorno::BtnProcessarClick},
        {BtnFechar, &TFrmRecebeRetorno::BtnFecharClick},
    };
    for (const auto &[b, acao] : acoes)
        b->OnClick = [this, acao] { ui::callGuarded(this, [this, acao] { (this->*acao)(); }); };
    Tema->ThemeActiveForm(this);
}

TFrmRecebeRetorno::~TFrmRecebeRetorno() = default;

void TFrmRecebeRetorno::showEvent(QShowEvent *event)
{
    traceRetorno("TFrmRecebeRetorno.FormShow", 110);
    ui::Form::showEvent(event);
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    // Read on the first showing and not in the constructor, as bol_retorno sets Codigo after that
    // has run. The flag keeps a later show event from overwriting what the clerk has chosen since.
    if (!m_configsCarregadas) {
        m_configsCarregadas = true;
        LoadConfigs();
    }
}

void TFrmRecebeRetorno::done(int result)
{
    traceRetorno("TFrmRecebeRetorno.FormClose", 120);
    // Saved for any result, so a cancelled window keeps the mask and the two choices too.
    SaveConfigs();
    ui::Form::done(result);
}

void TFrmRecebeRetorno::LoadConfigs()
{
    traceRetorno("TFrmRecebeRetorno.LoadConfigs", 130);
    // The code is part of the key, so configurations keep separate settings: code 7 reads TEXTO7,
    // PAGAMENTO7 and VALOR7. SaveConfigs has to build the same keys.
    const QString n = QString::number(Codigo);
    const QString secao = QStringLiteral("RETORNO");
    EdtTexto->setText(
        LoadConfig(secao, QStringLiteral("TEXTO") + n, QStringLiteral("AANNNNNNNN")).toString());
    CbPagamento->setCurrentIndex(LoadConfig(secao, QStringLiteral("PAGAMENTO") + n, 1).toInt());
    CbValor->setCurrentIndex(LoadConfig(secao, QStringLiteral("VALOR") + n, 1).toInt());
}

void TFrmRecebeRetorno::SaveConfigs()
{
    traceRetorno("TFrmRecebeRetorno.SaveConfigs", 140);
    const QString n = QString::number(Codigo);
    const QString secao = QStringLiteral("RETORNO");
    SaveConfig(secao, QStringLiteral("TEXTO") + n, EdtTexto->text());
    SaveConfig(secao, QStringLiteral("PAGAMENTO") + n, CbPagamento->currentIndex());
    SaveConfig(secao, QStringLiteral("VALOR") + n, CbValor->currentIndex());
}

// Brings the grid in line with BOL after a change. The reset in recarregar drops the view's
// current cell, so it is set again from BOL's record number. MostrarDetalhes is called in any
// case, as an emptied list selects no row and the old details would stay on the screen.
void TFrmRecebeRetorno::AtualizarGrade()
{
    m_modelo->recarregar();
    const int linha = BOL.RecNo() - 1;
    if (linha >= 0)
        Grade->setCurrentIndex(m_modelo->index(linha, 0));
    MostrarDetalhes();
}

void TFrmRecebeRetorno::MostrarDetalhes()
{
    const QString texto =
        BOL.IsEmpty() ? QString() : BOL.FieldByName(QStringLiteral("BOL_DETALHES")).AsString();
    // LerRetorno1 joins the lines with carriage returns; the text box is given line feeds.
    MmDetalhes->setPlainText(QString(texto).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

// Runs acao with BOL on each record in turn, then goes back to the first and refreshes the grid
// once. The action may edit and post the current record but must not move or delete, as Next steps
// on from where it left BOL. A return inside it skips just that row.
template <class F> void TFrmRecebeRetorno::ParaCadaLinha(F acao)
{
    BOL.First();
    while (!BOL.Eof()) {
        acao();
        BOL.Next();
    }
    BOL.First();
    AtualizarGrade();
}

// ---- reading the file -------------------------------------------------------------------

void TFrmRecebeRetorno::BtnAbrirClick()
{
    traceRetorno("TFrmRecebeRetorno.BtnAbrirClick", 200);
    const QString arquivo = DialogOpenFile(QString(), QString(), QString(), QString());
    if (arquivo.isEmpty())
        return;
    EdtArquivo->setText(QFileInfo(arquivo).absoluteFilePath());
    LerRetorno1();
    BOL.First();
    AtualizarGrade();
}

// Fills BOL from the chosen file by way of a component made for this reading alone. The mask and
// the two combo boxes give the first values of the number, the payment date and the amount; the
// data they choose from is stored beside them for the apply buttons.
void TFrmRecebeRetorno::LerRetorno1()
{
    traceRetorno("TFrmRecebeRetorno.LerRetorno1", 210);
    // Emptied, and the grid with it, before the file is read: a reading that fails or is declined
    // then leaves an empty list and not the titles of the previous file. m_pagamentos goes too, as
    // its keys are bookmarks of the old rows.
    BOL.EmptyDataSet();
    m_pagamentos.clear();
    AtualizarGrade();

    const QFileInfo arquivo(EdtArquivo->text());
    TRADuBoleto componente;
    componente.ImprimirMensagemPadrao = false;
    componente.NomeArqRetorno = arquivo.absoluteFilePath();
    componente.DirArqRetorno = arquivo.absolutePath();
    PreencheRADUBeneficiario(componente, BolConfig.Cedente);
    PreencheRADUConta(componente, BolConfig.Conta);
    componente.LerRetorno();
    // A file without its trailer is read to its last line, as some banks
    // send none; but a download or a copy cut after a whole line looks the
    // same, and the titles after the cut would go unsettled without a word.
    // Nothing is listed unless the clerk goes on.
    if (const int ultima = componente.UltimaLinhaSemTrailer(); ultima > 0) {
        const QString pergunta =
            QStringLiteral("O arquivo de retorno termina sem o registro trailer (última linha lida: %1) e "
                           "pode estar incompleto.")
                .arg(ultima) +
            QLatin1Char('\n') + QStringLiteral("Deseja continuar mesmo assim?");
        if (MsgPergunta(QStringLiteral("Arquivo de Retorno"), pergunta) != 1)
            return;
    }

    const QString texto = EdtTexto->text();
    const bool dataOcorrencia = CbPagamento->currentIndex() == 0;
    const bool valorCalculado = CbValor->currentIndex() == 0;
    TListadeBoletos &titulos = componente.ListadeBoletos();
    for (int i = 0; i < titulos.Count(); ++i) {
        const TRADuTitulo &t = titulos[i];
        BOL.Append();
        auto campo = [this](const char *nome) -> vxdb::Field & {
            return BOL.FieldByName(QLatin1String(nome));
        };
        gravarData(campo("BOL_VENCIMENTO"), t.Vencimento());
        gravarData(campo("BOL_OCORRENCIA"), t.DataOcorrencia);
        gravarData(campo("BOL_CREDITO"), t.DataCredito);
        gravarData(campo("BOL_PAGAMENTO"), dataOcorrencia ? t.DataOcorrencia : t.DataCredito);
        campo("BOL_NOSSONUMERO").setAsString(t.NossoNumero());
        campo("BOL_NUMERODOCUMENTO").setAsString(t.NumeroDocumento);
        campo("BOL_NUMERO").setAsString(DecodeNumero(t.NossoNumero(), texto));

        const rtl::Currency juros(t.ValorMoraJuros);
        // Document value less discount and abatement, plus interest: 100.00 - 10.00 - 5.00 + 2.00
        // gives 87.00.
        const rtl::Currency valor1 = t.ValorDocumento() - t.ValorDesconto - t.ValorAbatimento + juros;
        campo("BOL_VALOR1").setAsCurrency(valor1);
        campo("BOL_VALOR2").setAsCurrency(t.ValorRecebido);
        campo("BOL_VALOR").setAsCurrency(valorCalculado ? valor1 : t.ValorRecebido);

        QStringList linhas;
        if (!t.Sacado->NomeSacado.isEmpty())
            linhas << QStringLiteral("PAGADOR: ") + t.Sacado->NomeSacado;
        if (!t.Sacado->CNPJCPF.isEmpty())
            linhas << QStringLiteral("CPF/CNPJ PAGADOR: ") + t.Sacado->CNPJCPF;
        const std::pair<const char *, rtl::Currency> valores[] = {
            {"VALOR DOCUMENTO: ", t.ValorDocumento()},
            {"VALOR DESCONTO: ", t.ValorDesconto},
            {"VALOR ABATIMENTO: ", t.ValorAbatimento},
            {"VALOR MORA/JUROS: ", juros},
            {"RECEBIDO: ", t.ValorRecebido},
            {"DESPESA COBRANÇA: ", t.ValorDespesaCobranca},
            {"IOF: ", t.ValorIOF},
            {"OUTRAS DESPESAS: ", t.ValorOutrasDespesas},
            {"OUTROS CRÉDITOS: ", t.ValorOutrosCreditos},
            {"VALOR PAGO: ", t.ValorPago},
            {"DESCONTO POR DIA DE ANTECIPAÇÃO: ", t.Emissao->DescontoPorDiaAntecipacao},
        };
        for (const auto &[rotulo, v] : valores)
            linhas << QString::fromUtf8(rotulo) + dinheiroRetorno(v);
        linhas << QStringLiteral("NÚMERO DOCUMENTO: ") + t.NumeroDocumento;
        campo("BOL_DETALHES").setAsString(linhas.join(QLatin1Char('\r')));
        BOL.Post();
        // Taken after Post, when the record is in the list. The bookmark is the key because row
        // numbers shift when a title is removed. The bank's object decides whether the occurrence
        // counts as a payment, and LerRetorno2 settles no row marked false.
        m_pagamentos[BOL.GetBookmark()] = componente.Banco().OcorrenciaDePagamento(t.OcorrenciaOriginal.Tipo);
    }
}

// ---- the apply and remove buttons -------------------------------------------------------

void TFrmRecebeRetorno::BtnAplicarTextoClick()
{
    traceRetorno("TFrmRecebeRetorno.BtnAplicarTextoClick", 300);
    const QString texto = EdtTexto->text();
    ParaCadaLinha([&] {
        // Decodes from the stored bank number and not from BOL_NUMERO, so one mask after another
        // can be tried. A title without that number keeps what it has.
        const QString nosso = BOL.FieldByName(QStringLiteral("BOL_NOSSONUMERO")).AsString();
        if (nosso.isEmpty())
            return;
        BOL.Edit();
        BOL.FieldByName(QStringLiteral("BOL_NUMERO")).setAsString(DecodeNumero(nosso, texto));
        BOL.Post();
    });
}

void TFrmRecebeRetorno::BtnAplicarPagamentoClick()
{
    traceRetorno("TFrmRecebeRetorno.BtnAplicarPagamentoClick", 310);
    const QString origem =
        CbPagamento->currentIndex() == 0 ? QStringLiteral("BOL_OCORRENCIA") : QStringLiteral("BOL_CREDITO");
    // Goes over the whole list, so payment dates typed into the grid are replaced as well.
    ParaCadaLinha([&] {
        BOL.Edit();
        gravarData(BOL.FieldByName(QStringLiteral("BOL_PAGAMENTO")), BOL.FieldByName(origem).AsDate());
        BOL.Post();
    });
}

void TFrmRecebeRetorno::BtnAplicarValorClick()
{
    traceRetorno("TFrmRecebeRetorno.BtnAplicarValorClick", 320);
    const QString origem =
        CbValor->currentIndex() == 0 ? QStringLiteral("BOL_VALOR1") : QStringLiteral("BOL_VALOR2");
    ParaCadaLinha([&] {
        BOL.Edit();
        BOL.FieldByName(QStringLiteral("BOL_VALOR")).setAsCurrency(BOL.FieldByName(origem).AsCurrency());
        BOL.Post();
    });
}

void TFrmRecebeRetorno::BtnRemoverClick()
{
    traceRetorno("TFrmRecebeRetorno.BtnRemoverClick", 330);
    if (BOL.IsEmpty()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum boleto na lista!"));
        return;
    }
    if (MsgPergunta(QStringLiteral("Remover Boleto"),
                    QStringLiteral("Deseja apagar o boleto da lista?") + QLatin1Char('\n') +
                        QStringLiteral("Isso fará com que seu pagamento não seja baixado!")) != 1)
        return;
    // Erased first, while BOL still stands on the title; after Delete the current bookmark would
    // no longer be this title's.
    m_pagamentos.erase(BOL.GetBookmark());
    BOL.Delete();
    AtualizarGrade();
}

void TFrmRecebeRetorno::BtnFecharClick()
{
    traceRetorno("TFrmRecebeRetorno.BtnFecharClick", 340);
    setModalResult(ui::mrCancel);
}

// ---- settling -----------------------------------------------------------------------------

void TFrmRecebeRetorno::BtnProcessarClick()
{
    traceRetorno("TFrmRecebeRetorno.BtnProcessarClick", 400);
    if (BOL.IsEmpty()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum boleto processado!"));
        return;
    }
    // The mask is taken from the box as it stands now, so the search uses it even when it was not
    // applied and BOL_NUMERO shows another number.
    const QString texto = EdtTexto->text();
    ParaCadaLinha([&] {
        const QString decodificado =
            DecodeNumero(BOL.FieldByName(QStringLiteral("BOL_NOSSONUMERO")).AsString(), texto);
        double numero = 0;
        BOL.Edit();
        // A decoded number that parses is searched in its plain numeric form, and the second
        // search number stays empty: 000567, left whole because the mask has another length,
        // becomes 567. Other text, such as 12A4, goes into both fields as it is.
        if (rtl::TryStrToFloat(decodificado, numero)) {
            BOL.FieldByName(QStringLiteral("BOL_NUMRETORNO1")).setAsString(rtl::FloatToStr(numero));
            BOL.FieldByName(QStringLiteral("BOL_NUMRETORNO2")).setAsString(QString());
        } else {
            BOL.FieldByName(QStringLiteral("BOL_NUMRETORNO1")).setAsString(decodificado);
            BOL.FieldByName(QStringLiteral("BOL_NUMRETORNO2")).setAsString(decodificado);
        }
        BOL.FieldByName(QStringLiteral("BOL_NUMRETORNO3"))
            .setAsString(BOL.FieldByName(QStringLiteral("BOL_NUMERODOCUMENTO")).AsString());
        BOL.Post();
    });
    LerRetorno2();
    // Not reached when LerRetorno2 raises, so a database error does not close the window as done.
    setModalResult(ui::mrOk);
}

// Looks up the entry of each payment row and writes its date and amount. The caller's statement is
// rebuilt with a condition on configuration and number; its select list, tables and order are
// kept, so CampoValor and CampoPagamento must be among the selected fields. Rows are passed over
// when they are no payment, find no entry, or lack a valid date or an amount.
void TFrmRecebeRetorno::LerRetorno2()
{
    traceRetorno("TFrmRecebeRetorno.LerRetorno2", 410);
    TVXDBManager *db = VXDBManager();
    const TVXDBSelectSQL partes = TVXDBManager::SplitSelectSQL(DataSet->SelectSQL());
    // The number read from the file reaches the statement as a value only.
    const QString condicao = QStringLiteral("WHERE ") + CampoConfig +
                             QStringLiteral(" = :CONFIG_RETORNO AND ") + CampoDocumento +
                             QStringLiteral(" = :NUMERO_RETORNO");
    const QString sql =
        TVXDBManager::BuildSQL(partes.Select, partes.From, condicao, QString(), partes.Order, QString());

    const TCursorEspera espera;
    DataSet->Close();
    // DataSet carries this statement from here on; procurar changes just its two parameters.
    DataSet->setSelectSQL(sql);
    // Opens DataSet on one number and leaves it open, so after true the loop edits the entry
    // found. Gives false for a blank number, for no entry and for an entry whose value field is
    // null, and the next number is then tried.
    auto procurar = [&](const QString &numero) {
        if (numero.trimmed().isEmpty())
            return false;
        DataSet->Close();
        DataSet->ParamByName(QStringLiteral("CONFIG_RETORNO")).setAsInteger(Codigo);
        DataSet->ParamByName(QStringLiteral("NUMERO_RETORNO")).setAsString(numero);
        DataSet->Open();
        return !DataSet->IsEmpty() && !DataSet->FieldByName(CampoValor).IsNull();
    };

    int pagos = 0;
    for (BOL.First(); !BOL.Eof(); BOL.Next()) {
        // A title whose occurrence the file's bank gives as no payment (an
        // entry, a rejection, a write-off) is no payment of its entry.
        const auto pago = m_pagamentos.find(BOL.GetBookmark());
        if (pago == m_pagamentos.end() || !pago->second)
            continue;
        // Stops at the first number that finds an entry, which leaves DataSet on it. The document
        // number comes last, after the numbers decoded with the mask.
        if (!procurar(BOL.FieldByName(QStringLiteral("BOL_NUMRETORNO1")).AsString()) &&
            !procurar(BOL.FieldByName(QStringLiteral("BOL_NUMRETORNO2")).AsString()) &&
            !procurar(BOL.FieldByName(QStringLiteral("BOL_NUMRETORNO3")).AsString()))
            continue;
        const QDate pagamento = BOL.FieldByName(QStringLiteral("BOL_PAGAMENTO")).AsDate();
        const rtl::Currency valor = BOL.FieldByName(QStringLiteral("BOL_VALOR")).AsCurrency();
        // A default Currency is zero. Without this test a title with no payment date or no amount
        // would still be written to its entry.
        if (!pagamento.isValid() || valor == rtl::Currency())
            continue;
        // Each entry is posted and committed by itself: a database error
        // stops here and leaves the lines before it settled.
        DataSet->Edit();
        DataSet->FieldByName(CampoPagamento).setAsDate(pagamento);
        DataSet->FieldByName(CampoValor).setAsCurrency(valor);
        db->PostDataSet(DataSet);
        ++pagos;
    }
    BOL.First();
    MsgInfo(QStringLiteral("Processo concluído"),
            QStringLiteral("Processo concluído, foi confirmado o pagamento de ") + QString::number(pagos) +
                QStringLiteral(" título(s)!"));
}

// ---- keys ------------------------------------------------------------------------------

void TFrmRecebeRetorno::FormKeyDown(int &key, Qt::KeyboardModifiers)
{
    // Stays null until a key is matched. A key that is not listed returns with key untouched, so
    // it can still be handled elsewhere.
    void (TFrmRecebeRetorno::*acao)() = nullptr;
    switch (key) {
    case Qt::Key_Escape:
        acao = &TFrmRecebeRetorno::BtnFecharClick;
        break;
    case Qt::Key_F2:
        acao = &TFrmRecebeRetorno::BtnProcessarClick;
        break;
    case Qt::Key_F3:
        acao = &TFrmRecebeRetorno::BtnAplicarTextoClick;
        break;
    case Qt::Key_F4:
        acao = &TFrmRecebeRetorno::BtnAbrirClick;
        break;
    case Qt::Key_F5:
        acao = &TFrmRecebeRetorno::BtnRemoverClick;
        break;
    case Qt::Key_F6:
        acao = &TFrmRecebeRetorno::BtnAplicarPagamentoClick;
        break;
    case Qt::Key_F7:
        acao = &TFrmRecebeRetorno::BtnAplicarValorClick;
        break;
    default:
        return;
    }
    // Marks the key as used before the action runs, as the action may open a dialog or close the
    // window.
    key = 0;
    ui::callGuarded(this, [this, acao] { (this->*acao)(); });
}
