/*
 * Builds and drives the window where the products of a purchase NF-e are reviewed before import.
 * The constructor stacks a header, four tabs and a button bar, taking most of the labels, columns
 * and options from the constant tables at the top. The grid and the bound editors share one
 * dataset, DMTemp's IMPNTF, so the edit page works on the row that is current in the list, and the
 * destructor empties it. Options travel between the check boxes and the stored configuration
 * through LoadConfigs and SaveConfigs. Function keys run the same handlers as the buttons, but
 * only while the page or bar they belong to accepts them.
 */
#include "formauximportanfecompra.h"

#include "dm.h"
#include "dmtemp.h"
#include "platform/ui/form.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "vx_controls.h"
#include "vx_dbcontrols.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_ibxlookup.h"
#include "vx_inifile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// LoadConfigs and SaveConfigs both pass this section; they must keep sharing it, or a saved choice
// is not the one read back.
const QString kSecaoImporta = QStringLiteral("IMPORTACOMPRA");

// One option box: its key, default and caption.
struct OpcaoImporta
{
    // Pointer to the form's field: criarPaginaConfig stores the new box through it, and loading
    // and saving reach the same box through it later.
    QCheckBox *TFrmAuxImportaNFECompra::*caixa;
    const char *nome;
    // Key of the stored value inside kSecaoImporta. Renaming one leaves the choice already stored
    // under the old key unread.
    const char *chave;
    bool padrao;
    const char *titulo;
};

// The only list of options: the settings page, LoadConfigs and SaveConfigs all loop over it, so a
// new option needs a field in the form and one row here. Row order is the order on the page. The
// two ICMS retido options start on, the others off.
constexpr OpcaoImporta kOpcoesImporta[] = {
    {&TFrmAuxImportaNFECompra::CkProdAtual, "CkProdAtual", "ATUALIZAPROD", false,
     "Atualizar campos em branco no cadastro do produto"},
    {&TFrmAuxImportaNFECompra::CkFrete, "CkFrete", "ACRESCE_FRETE", false,
     "Importar o frete como acréscimo do produto. Desta forma ele não entra no campo FRETE da compra"},
    {&TFrmAuxImportaNFECompra::CkICMSST, "CkICMSST", "ACRESCE_ICMSST", false,
     "Importar o ICMS ST como acréscimo do produto. Tome cuidado, pois o sistema não interpreta a situação, "
     "sempre que houver ele será somado"},
    {&TFrmAuxImportaNFECompra::CkIPI, "CkIPI", "ACRESCE_IPI", false, "Importar o IPI como acréscimo no produto"},
    {&TFrmAuxImportaNFECompra::CkSEGURO, "CkSEGURO", "ACRESCE_SEGURO", false,
     "Importar SEGURO como acréscimo no produto"},
    {&TFrmAuxImportaNFECompra::CkDESPESAS, "CkDESPESAS", "ACRESCE_DESPESAS", false,
     "Importar OUTRAS DESPESAS como acréscimo no produto"},
    {&TFrmAuxImportaNFECompra::CkICMSRetido, "CkICMSRetido", "ICMS_RETIDO", true,
     "Importar campos Vl. ICMS Substituto (ICMS), Base ICMS ST Retido (BASE ICMS ST) e Valor ICMS ST Retido "
     "(VALOR ICMS ST) para o produto"},
    {&TFrmAuxImportaNFECompra::CkICMSRetCalc, "CkICMSRetCalc", "ICMS_RETIDOCALC", true,
     "Ao importar os campos do ICMS substituto e retido, usar o último valor como referência. Caso desmarque "
     "este campo o sistema usa o valor médio, se o produto tiver estoque."},
};

// Each entry becomes one paragraph of the help page. Adjacent literals are joined by the compiler,
// so the comma ends a paragraph; dropping one would merge two of them.
constexpr const char *kAjudaImporta[] = {
    "1. Para evitar fornecedores duplicados o sistema tenta localizar o cadastro através do CNPJ. Se não "
    "encontrar cadastra-o. O sistema não busca por nome para evitar problemas com filiais que possuam o mesmo "
    "nome fantasia;",
    "2. Para evitar produtos duplicados o sistema tenta localizar o cadastro através do GTIN, CÓD FORNECEDOR e "
    "NOME, nesta mesma ordem. Se não encontrar cadastra-o;",
    "3. Se o produto é comprado em unidade diferente da de venda (exemplo, compra em caixa com 10 unidades e "
    "vende em 1 unidade) informe quantas unidades vem em cada caixa no campo QTDE LOTE do cadastro do produto. "
    "Se o produto ainda não está cadastrado marque o campo IMPORTAR APENAS O FORNECEDOR E OS PRODUTOS ABAIXO, "
    "faça a importação, corrija o cadastro dele e então refaça o processo de importação com o campo "
    "desmarcado;",
    "4. O valor do campo QTDE LOTE do cadastro do produto é considerado automaticamente, ou seja, caso mude a "
    "quantidade da caixa tome o cuidade de corrigir este campos antes;",
    "5. Caso o valor total da nota seja superior ao dos produtos o sistema tentará conceder acréscimos aos "
    "produtos, rateando a diferença proporcionalmente entre eles. A única exceção é para o FRETE, que possui um "
    "campo próprio na compra. Se o total ainda for diferente após o rateio a diferença será somada ao frete "
    "para que o total da compra fique exatamente o mesmo do total da nota eletrônica;",
    "6. O sistema não verifica se a nota já foi importada, então tome cuidado para não fazer o procedimento "
    "duas vezes. Isso ocasionaria vários problemas, incluindo uma possível mudança no custo médio do produto.",
};

// The edit page's plain editors, in tab order: caption, column, upper case.
struct EditorImporta
{
    const char *titulo;
    // Serves three purposes: the dataset column, the key in m_editores, and the tail of the object
    // name, as in "EdtPRO_NCM".
    const char *coluna;
    // Read only by the loop over kEditoresCodigos; setting it in the other two tables has no
    // effect.
    bool maiusculas;
};

// Placed four to a row, so the fifth entry, the product name, starts a row of its own.
constexpr EditorImporta kEditoresCodigos[] = {
    {"Unidade Medida:", "PRO_UNIDADE", true},
    {"NCM:", "PRO_NCM", true},
    {"EX TIPI:", "PRO_EXTIPI", true},
    {"GTIN/EAN:", "PRC_GTIN", false},
    {"Nome do produto (se for incluído, será com este nome):", "PRO_NOME", true},
};

// Seven entries fill one row of four and one of three. PRO_TOTAL and PRO_CUSTOMEDIO are picked out
// by name in criarPaginaAlterar and made read-only.
constexpr EditorImporta kEditoresValores[] = {
    {"Qtde. Lote:", "PRO_QTDELOTE", false},
    {"Quantidade:", "PRO_QTDE", false},
    {"Valor Unitário:", "PRO_VALOR", false},
    {"Desconto Unitário:", "PRO_DESCONTO", false},
    {"Acréscimo Unitário:", "PRO_ACRESCIMO", false},
    {"Total:", "PRO_TOTAL", false},
    {"Custo Médio:", "PRO_CUSTOMEDIO", false},
};

// These share a row with the promotion date, which holds column 0, and take columns 1 to 3. A
// fourth entry would fall outside the four-column grid.
constexpr EditorImporta kEditoresICMS[] = {
    {"Vl. ICMS Substituto:", "PRO_ICMS_VICMSSUBSTITUTO", false},
    {"Base ICMS ST Retido:", "PRO_ICMS_VBCSTRET", false},
    {"Valor ICMS ST Retido:", "PRO_ICMS_VICMSSTRET", false},
};

const QString kObservacaoAlterar = QStringLiteral(
    "Observação: caso o produto já esteja cadastrado no sistema apenas o gtin, código do fornecedor, qtde lote e "
    "os valores de custo e venda serão atualizados. As demais informações, como por exemplo, nome, categoria, "
    "setor, tabela imposto e ncm não serão alteradas, mesmo que as mude nesta tela, exceto caso algum destes "
    "campos esteja em branco e você marque a opção \"atualizar campos em branco\", abaixo. Os campos relativos "
    "ao ICMS Substituto e Retido devem receber o valor unitário já fracionado da nota, o sistema calcula este "
    "valor.");

const QString kNotaConfig = QStringLiteral(
    "Ao alterar campos desta tela recomendamos fechar esta tela e iniciar a importação novamente para garantir "
    "que estas configurações sejam aplicadas. Quando há uma diferença entre a soma dos produtos e o total da "
    "nota, esta diferença é rateada entre os itens como acréscimo. Caso marque os campos que incluem estes "
    "acréscimos acima o sistema usará estes valores, mas ele não faz interpretação de legislação para "
    "identificar se deve usá-los. Marcando o campo para importar o ICMS ST o sistema sempre fará isso quando o "
    "produto tiver este imposto.");

// The label belongs to pai, so callers may drop the pointer. Only the weight of its own font is
// changed, which keeps the family and size it started with.
QLabel *rotuloImporta(QWidget *pai, const QString &texto, bool negrito = false)
{
    auto *l = new QLabel(texto, pai);
    QFont f = l->font();
    f.setBold(negrito);
    l->setFont(f);
    return l;
}

// Creates the editor and binds it to one column of the dataset, nothing more: the caller places it
// in the grid, registers it in m_editores and decides on event filter and read-only state.
TDBEdit *editorImporta(QWidget *pai, vxdb::DataSet *ds, const QString &coluna)
{
    auto *e = new TDBEdit(pai);
    e->setObjectName(QStringLiteral("Edt") + coluna);
    e->DataLink()->setDataSource(ds);
    e->DataLink()->setDataField(coluna);
    return e;
}

} // namespace

// The header, the tabs and the bar are appended to one vertical layout, so the order of the calls
// is the order on screen. The options are not read here; the boxes stay unticked until LoadConfigs
// runs.
TFrmAuxImportaNFECompra::TFrmAuxImportaNFECompra(TRADuNFe &NFe, QWidget *owner)
    : TVXFormTitulada(owner), m_nfe(NFe)
{
    TraceExec("TFrmAuxImportaNFECompra.FormCreate", "NFECOMPRA", 1);
    // Has to come first: criarCabecalho and criarBarra append to the form's layout, which they
    // fetch again through layout().
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmAuxImportaNFECompra"), QStringLiteral("Importar NF-e de compra"), 1100,
                720, {.margemInferior = 0, .espacamento = 4});
    setEnterAsTab(true);
    // Adds the maximized flag to the current state instead of replacing the other flags.
    setWindowState(windowState() | Qt::WindowMaximized);
    criarCabecalho(this);

    // PC must exist before the page methods run, since each one parents its page to it and adds
    // its own tab. The order of those calls is the order of the tabs.
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    layout->addWidget(PC, 1);
    criarPaginaLista();
    criarPaginaAlterar();
    criarPaginaAjuda();
    criarPaginaConfig();
    criarBarra();

    // The list page is where the window starts; the edit page waits for
    // "ALTERAR PRODUTO SELECIONADO F3".
    PC->setCurrentWidget(TsLista);
    // Two switches are set: the page's enabled state is what FormKeyDown reads to accept F5 and
    // F6, and the tab's state stops a click from opening the page. Code that opens the edit page
    // has to turn both back.
    TsAlterar->setEnabled(false);
    PC->setTabEnabled(PC->indexOf(TsAlterar), false);
    // The serial numbers belong to the editions with service orders, this one among them.
    LblSeriais->setVisible(true);
    MmSeriais->setVisible(true);
}

// The dataset belongs to DMTemp and outlives the window, so its rows would otherwise still be
// there for the next import. DMTemp is tested first because it may be null here.
TFrmAuxImportaNFECompra::~TFrmAuxImportaNFECompra()
{
    // The review list lives only while the window is open.
    if (DMTemp && DMTemp->IMPNTF.Active()) {
        // A row still being edited or inserted is dropped first, so the dataset is emptied from
        // browse state.
        if (DMTemp->IMPNTF.State() != vxdb::DataSetState::Browse)
            DMTemp->IMPNTF.Cancel();
        DMTemp->IMPNTF.EmptyDataSet();
    }
}

const TNFe &TFrmAuxImportaNFECompra::nota() const
{
    // Reads the first note of the component, so at least one must have been loaded before this is
    // called.
    return m_nfe.NotasFiscais().Items(0).NFe();
}

vxdb::DataSet &TFrmAuxImportaNFECompra::lista() const
{
    // The one place that names the dataset behind the grid, the editors and the deletion. It
    // dereferences DMTemp, which therefore has to exist before the window is built.
    return DMTemp->IMPNTF;
}

// Looks up a plain editor by its exact column name. The result is null for columns edited by
// another control, such as PRO_CODIGO and NFA_CODIGO (lookups) or PRO_CATEGORIA (combo box), so
// callers must allow for that.
TDBEdit *TFrmAuxImportaNFECompra::Editor(const QString &Coluna) const
{
    const auto it = m_editores.find(Coluna);
    return it == m_editores.end() ? nullptr : it->second;
}

// ---- layout ---------------------------------------------------------------

void TFrmAuxImportaNFECompra::criarCabecalho(QWidget *pai)
{
    auto *cabecalho = new QWidget(pai);
    auto *h = new QHBoxLayout(cabecalho);
    h->setContentsMargins(8, 0, 8, 0);

    auto *gbNota = new QGroupBox(QStringLiteral("Informações da Nota"), cabecalho);
    auto *gn = new QGridLayout(gbNota);
    // The bold value labels start empty and are kept in fields so that they can be filled later;
    // the captions beside them are created in the loop and need no pointer.
    LblNumero = rotuloImporta(gbNota, QString(), true);
    LblEmissao = rotuloImporta(gbNota, QString(), true);
    LblTotal = rotuloImporta(gbNota, QString(), true);
    const std::pair<const char *, QLabel *> nota[] = {
        {"Número:", LblNumero}, {"Emissão:", LblEmissao}, {"Total:", LblTotal}};
    int linha = 0;
    for (const auto &[titulo, valor] : nota) {
        gn->addWidget(rotuloImporta(gbNota, QString::fromUtf8(titulo)), linha, 0);
        // The row advances only with the value, so a caption and its value share a row.
        gn->addWidget(valor, linha++, 1);
    }
    gn->setColumnStretch(1, 1);

    auto *gbFor = new QGroupBox(QStringLiteral("Informações do Fornecedor"), cabecalho);
    auto *gf = new QGridLayout(gbFor);
    LblFornecedor = rotuloImporta(gbFor, QString(), true);
    LblEndereco = rotuloImporta(gbFor, QString(), true);
    LblCNPJ = rotuloImporta(gbFor, QString(), true);
    LblTelefone = rotuloImporta(gbFor, QString(), true);
    LblStatus = rotuloImporta(gbFor, QString(), true);
    const std::pair<const char *, QLabel *> fornecedor[] = {{"Fornecedor:", LblFornecedor},
                                                            {"Endereço:", LblEndereco},
                                                            {"CNPJ:", LblCNPJ},
                                                            {"Telefone:", LblTelefone},
                                                            {"Status:", LblStatus}};
    // Back to 0 because the supplier box has a grid of its own.
    linha = 0;
    for (const auto &[titulo, valor] : fornecedor) {
        gf->addWidget(rotuloImporta(gbFor, QString::fromUtf8(titulo)), linha, 0);
        gf->addWidget(valor, linha++, 1);
    }
    gf->setColumnStretch(1, 1);

    // Spare width is split 1 to 3, leaving the larger part for the supplier's name and address.
    h->addWidget(gbNota, 1);
    h->addWidget(gbFor, 3);
    static_cast<QVBoxLayout *>(layout())->addWidget(cabecalho);
}

void TFrmAuxImportaNFECompra::criarPaginaLista()
{
    TsLista = new QWidget(PC);
    TsLista->setObjectName(QStringLiteral("TsLista"));
    auto *v = new QVBoxLayout(TsLista);
    DBG = new TVXDbGrid(TsLista);
    DBG->setObjectName(QStringLiteral("DBG"));
    DBG->setTheme(Tema);
    // Whole rows, one at a time: the buttons and F3/F4 act on a single product, the dataset's
    // current row.
    DBG->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBG->setSelectionMode(QAbstractItemView::SingleSelection);
    DBG->setDataSet(&lista());
    struct Coluna
    {
        const char *campo;
        const char *titulo;
        int largura;
        bool direita;
    };
    // Column names are plain ASCII and are read as Latin-1, while the captions carry accents and
    // must be read as UTF-8.
    static constexpr Coluna kColunas[] = {
        {"PRC_GTIN", "GTIN", 120, false},         {"PRO_NOME", "Produto", 330, false},
        {"PRO_UNIDADE", "Unidade", 60, false},    {"PRO_VALOR", "Unitário", 90, true},
        {"PRO_DESCONTO", "Desconto", 90, true},   {"PRO_ACRESCIMO", "Acréscimo", 90, true},
        {"PRO_QTDE", "Qtde", 70, true},           {"PRO_TOTAL", "Total", 100, true},
        {"STATUS", "Status", 160, false},
    };
    for (const Coluna &c : kColunas) {
        TVXColumn &col = DBG->AddColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
        // Only the amounts and the quantity are moved to the right; the other columns keep the
        // grid's default alignment.
        if (c.direita)
            col.setAlignment(taRightJustify);
    }
    v->addWidget(DBG, 1);
    auto *botoes = new QHBoxLayout;
    BtnAlterar = VXBotaoTema(TsLista, Tema, QStringLiteral("BtnAlterar"),
                             QStringLiteral("ALTERAR PRODUTO SELECIONADO F3"), 280);
    BtnExcluir = VXBotaoTema(TsLista, Tema, QStringLiteral("BtnExcluir"),
                             QStringLiteral("EXCLUIR PRODUTO SELECIONADO F4"), 280);
    BtnAlterar->OnClick = [this] { BtnAlterarClick(); };
    BtnExcluir->OnClick = [this] { BtnExcluirClick(); };
    botoes->addWidget(BtnAlterar);
    botoes->addWidget(BtnExcluir);
    botoes->addStretch();
    v->addLayout(botoes);
    PC->addTab(TsLista, QStringLiteral("LISTA DE PRODUTOS"));
}

// Fills a grid of four columns in which a caption sits on row linha and its control on linha + 1,
// so each full block moves linha on by 2. For instance, the product lookup ends with linha at 2,
// the code editors take rows 2 to 5, and the tax table starts at 6. Controls are created in
// reading order, which is also Qt's default tab order.
void TFrmAuxImportaNFECompra::criarPaginaAlterar()
{
    vxdb::DataSet *ds = &lista();
    TsAlterar = new QWidget(PC);
    TsAlterar->setObjectName(QStringLiteral("TsAlterar"));
    GbProduto = new QGroupBox(QStringLiteral("Dados do Produto"), TsAlterar);
    GbProduto->setObjectName(QStringLiteral("GbProduto"));
    auto *g = new QGridLayout(GbProduto);
    int linha = 0;

    // Which product the row is: a lookup over the products, cleared with
    // Delete, and the picker beside it.
    g->addWidget(rotuloImporta(GbProduto, QStringLiteral("Produto (tecle DEL p/ limpar. Caso não selecione "
                                                         "será cadastrado):")),
                 linha++, 0, 1, 4);
    CbProduto = new TVXLookup(GbProduto);
    CbProduto->setObjectName(QStringLiteral("CbProduto"));
    CbProduto->setHaLookTable(QStringLiteral("PRODUTOS"));
    CbProduto->setHaLookField(QStringLiteral("PRO_NOME"));
    CbProduto->setHaLookKeyField(QStringLiteral("PRO_CODIGO"));
    // The lookup shows PRO_NOME but the row stores PRO_CODIGO, through the data link below. An
    // empty code means the product will be registered as new, as the caption tells the user.
    CbProduto->setLookupMode(tlmPos);
    // Without the data module the lookup is still built, just with no database or transaction to
    // search.
    if (DM) {
        CbProduto->setHaIBDataBase(&DM->BaseDados);
        CbProduto->setHaIBTransaction(&DM->DBTrans);
    }
    CbProduto->DataLink()->setDataSource(ds);
    CbProduto->DataLink()->setDataField(QStringLiteral("PRO_CODIGO"));
    // Makes the form's eventFilter see the control's events before the control does; the other
    // filtered controls on this page rely on the same hook.
    CbProduto->installEventFilter(this);
    SpeedButton1 = VXBotaoTema(GbProduto, Tema, QStringLiteral("SpeedButton1"), QStringLiteral("..."), 40);
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    g->addWidget(CbProduto, linha, 0, 1, 3);
    g->addWidget(SpeedButton1, linha++, 3);

    int coluna = 0;
    for (const EditorImporta &e : kEditoresCodigos) {
        const QString c = QString::fromLatin1(e.coluna);
        TDBEdit *ed = editorImporta(GbProduto, ds, c);
        // textEdited fires for the user's typing and not for setText, so the handler does not call
        // itself. The caret is restored because setText moves it to the end: typing x inside "AB"
        // gives "AxB" with the caret at 2, setText would leave it at 3, and it goes back to 2.
        if (e.maiusculas)
            connect(ed, &QLineEdit::textEdited, ed, [ed](const QString &t) {
                const int pos = ed->cursorPosition();
                ed->setText(t.toUpper());
                ed->setCursorPosition(pos);
            });
        m_editores[c] = ed;
        g->addWidget(rotuloImporta(GbProduto, QString::fromUtf8(e.titulo)), linha, coluna);
        g->addWidget(ed, linha + 1, coluna);
        // After the fourth column the next editor starts two rows down, past the caption and
        // control rows just filled.
        if (++coluna == 4) {
            coluna = 0;
            linha += 2;
        }
    }
    // Steps past the last, partly filled row. With five editors linha goes from 2 to 4 at the wrap
    // and to 6 here. A table whose length is a multiple of four would already have wrapped and so
    // leave two unused rows.
    linha += 2;

    g->addWidget(rotuloImporta(GbProduto, QStringLiteral("Tabela de Imposto:")), linha, 0);
    CbImposto = new TVXLookup(GbProduto);
    CbImposto->setObjectName(QStringLiteral("CbImposto"));
    CbImposto->setHaLookTable(QStringLiteral("NOTASALIQUOTAS"));
    CbImposto->setHaLookField(QStringLiteral("NFA_NOME"));
    CbImposto->setHaLookKeyField(QStringLiteral("NFA_CODIGO"));
    if (DM) {
        CbImposto->setHaIBDataBase(&DM->BaseDados);
        CbImposto->setHaIBTransaction(&DM->DBTrans);
    }
    CbImposto->DataLink()->setDataSource(ds);
    CbImposto->DataLink()->setDataField(QStringLiteral("NFA_CODIGO"));
    CbImposto->installEventFilter(this);
    g->addWidget(CbImposto, linha + 1, 0);

    // Category, sector and manufacturer: the store's values offered, any text taken.
    const std::pair<const char *, QComboBox **> listas[] = {
        {"Categoria:", &CbCategoria}, {"Setor:", &CbSetor}, {"Fabricante:", &CbFabricante}};
    // Parallel to listas: index i ties a caption and a field to its column, so both arrays must
    // keep the same order and the length of 3 used by the loop.
    const char *colunasListas[] = {"PRO_CATEGORIA", "PRO_SETOR", "PRO_FABRICANTE"};
    for (int i = 0; i < 3; ++i) {
        // The box gets no data link, so unlike the bound editors its text does not follow the
        // current row by itself.
        auto *cb = new QComboBox(GbProduto);
        cb->setEditable(true);
        // Text typed and confirmed with Enter is accepted but not added to the drop-down list.
        cb->setInsertPolicy(QComboBox::NoInsert);
        const QString c = QString::fromLatin1(colunasListas[i]);
        cb->setObjectName(QStringLiteral("Cb") + c);
        *listas[i].second = cb;
        cb->installEventFilter(this);
        // editTextChanged also fires for changes made by code, so setEditText re-enters this
        // handler. The comparison ends it: typing "a" sets "A", and the second call finds the text
        // already in upper case and does nothing.
        connect(cb, &QComboBox::editTextChanged, cb, [cb](const QString &t) {
            if (t != t.toUpper()) {
                const int pos = cb->lineEdit()->cursorPosition();
                cb->setEditText(t.toUpper());
                cb->lineEdit()->setCursorPosition(pos);
            }
        });
        // Column 0 of this row belongs to the tax table, hence i + 1.
        g->addWidget(rotuloImporta(GbProduto, QString::fromUtf8(listas[i].first)), linha, i + 1);
        g->addWidget(cb, linha + 1, i + 1);
    }
    linha += 2;

    coluna = 0;
    for (const EditorImporta &e : kEditoresValores) {
        const QString c = QString::fromLatin1(e.coluna);
        TDBEdit *ed = editorImporta(GbProduto, ds, c);
        m_editores[c] = ed;
        ed->installEventFilter(this);
        // Both columns are displayed but not typed into here.
        if (c == QLatin1String("PRO_TOTAL") || c == QLatin1String("PRO_CUSTOMEDIO"))
            ed->setReadOnly(true);
        g->addWidget(rotuloImporta(GbProduto, QString::fromUtf8(e.titulo)), linha, coluna);
        g->addWidget(ed, linha + 1, coluna);
        if (++coluna == 4) {
            coluna = 0;
            linha += 2;
        }
    }
    linha += 2;

    // Margins and prices in pairs, margin first.
    for (int n = 1; n <= 6; ++n) {
        // The sixth pair is the promotion: n from 1 to 5 gives PRO_LUCRO1/PRO_VALOR1 up to
        // PRO_LUCRO5/PRO_VALOR5, and 6 gives PRO_LUCROPROMO/PRO_VALORPROMO. The suffix also keeps
        // these map keys apart from PRO_VALOR, the unit value registered above.
        const QString sufixo = n == 6 ? QStringLiteral("PROMO") : QString::number(n);
        const QString lucro = QStringLiteral("PRO_LUCRO") + sufixo;
        const QString valor = QStringLiteral("PRO_VALOR") + sufixo;
        TDBEdit *el = editorImporta(GbProduto, ds, lucro);
        TDBEdit *ev = editorImporta(GbProduto, ds, valor);
        m_editores[lucro] = el;
        m_editores[valor] = ev;
        el->installEventFilter(this);
        ev->installEventFilter(this);
        // Two pairs fit in a row: odd n takes columns 0 and 1, even n takes 2 and 3. For n = 4
        // base is 2 and the row is linha + 2; for n = 5 base returns to 0 and the row is linha +
        // 4.
        const int base = ((n - 1) % 2) * 2;
        const int l = linha + ((n - 1) / 2) * 2;
        g->addWidget(rotuloImporta(GbProduto, n == 6 ? QStringLiteral("Lucro Promo:")
                                                     : QStringLiteral("Lucro %1:").arg(n)),
                     l, base);
        g->addWidget(el, l + 1, base);
        g->addWidget(rotuloImporta(GbProduto, n == 6 ? QStringLiteral("Valor Promo:")
                                                     : QStringLiteral("Valor %1:").arg(n)),
                     l, base + 1);
        g->addWidget(ev, l + 1, base + 1);
    }
    // Six pairs at two per row make three blocks of two rows.
    linha += 6;

    g->addWidget(rotuloImporta(GbProduto, QStringLiteral("Validade Promoção:")), linha, 0);
    EdtDataPromo = new QDateEdit(GbProduto);
    EdtDataPromo->setObjectName(QStringLiteral("EdtDataPromo"));
    EdtDataPromo->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Qt shows this text when the date equals the minimum, so 30/12/1899, set as the minimum on
    // the next line, appears as a blank date. The two settings only work together, and code
    // reading the field must take that day as "no date".
    EdtDataPromo->setSpecialValueText(QStringLiteral("  /  /    "));
    EdtDataPromo->setMinimumDate(QDate(1899, 12, 30));
    EdtDataPromo->installEventFilter(this);
    g->addWidget(EdtDataPromo, linha + 1, 0);
    // Starts at 1 because the promotion date fills column 0 of the same rows.
    coluna = 1;
    for (const EditorImporta &e : kEditoresICMS) {
        const QString c = QString::fromLatin1(e.coluna);
        TDBEdit *ed = editorImporta(GbProduto, ds, c);
        m_editores[c] = ed;
        g->addWidget(rotuloImporta(GbProduto, QString::fromUtf8(e.titulo)), linha, coluna);
        g->addWidget(ed, linha + 1, coluna++);
    }
    linha += 2;

    LblSeriais = rotuloImporta(GbProduto, QStringLiteral("Seriais:"));
    MmSeriais = new TDBMemo(GbProduto);
    MmSeriais->setObjectName(QStringLiteral("MmSeriais"));
    MmSeriais->DataLink()->setDataSource(ds);
    MmSeriais->DataLink()->setDataField(QStringLiteral("COI_SERIAL"));
    MmSeriais->setMaximumHeight(70);
    g->addWidget(LblSeriais, linha++, 0);
    g->addWidget(MmSeriais, linha++, 0, 1, 4);
    auto *obs = rotuloImporta(GbProduto, kObservacaoAlterar);
    obs->setWordWrap(true);
    // Four lines of the note at the page's width, never squeezed.
    obs->setMinimumHeight(4 * obs->fontMetrics().lineSpacing() + 4);
    g->addWidget(obs, linha++, 0, 1, 4);
    for (int c = 0; c < 4; ++c)
        g->setColumnStretch(c, 1);

    auto *v = new QVBoxLayout(TsAlterar);
    // Equal stretches on all four sides keep the product box centred; the button panel is added
    // after the last one and so stays at the bottom of the page.
    v->addStretch();
    auto *centro = new QHBoxLayout;
    centro->addStretch();
    centro->addWidget(GbProduto);
    centro->addStretch();
    v->addLayout(centro);
    v->addStretch();
    PnBotoesAlterar = new QWidget(TsAlterar);
    auto *botoes = new QHBoxLayout(PnBotoesAlterar);
    BtnSalvar = VXBotaoTema(PnBotoesAlterar, Tema, QStringLiteral("BtnSalvar"), QStringLiteral("SALVAR F5"));
    BtnCancelar2 =
        VXBotaoTema(PnBotoesAlterar, Tema, QStringLiteral("BtnCancelar2"), QStringLiteral("CANCELAR F6"));
    // Lets the button take focus by Tab as well as by click, so moving through the editors with
    // Enter, which acts as Tab in this window, can arrive at it.
    BtnSalvar->setFocusPolicy(Qt::StrongFocus);
    BtnSalvar->OnClick = [this] { BtnSalvarClick(); };
    BtnCancelar2->OnClick = [this] { BtnCancelar2Click(); };
    botoes->addStretch();
    botoes->addWidget(BtnSalvar);
    botoes->addWidget(BtnCancelar2);
    v->addWidget(PnBotoesAlterar);
    PC->addTab(TsAlterar, QStringLiteral("ALTERAR PRODUTO"));
}

void TFrmAuxImportaNFECompra::criarPaginaAjuda()
{
    TsAjuda = new QWidget(PC);
    TsAjuda->setObjectName(QStringLiteral("TsAjuda"));
    auto *v = new QVBoxLayout(TsAjuda);
    for (const char *t : kAjudaImporta) {
        auto *l = rotuloImporta(TsAjuda, QString::fromUtf8(t));
        // Without wrapping, each paragraph would ask for the width of its whole text on one line.
        l->setWordWrap(true);
        v->addWidget(l);
    }
    v->addStretch();
    PC->addTab(TsAjuda, QStringLiteral("AJUDA"));
}

// Creates one box for each entry of kOpcoesImporta. They are born unticked whatever their default
// says; the stored or default values come only with LoadConfigs.
void TFrmAuxImportaNFECompra::criarPaginaConfig()
{
    TsConfig = new QWidget(PC);
    TsConfig->setObjectName(QStringLiteral("TsConfig"));
    auto *v = new QVBoxLayout(TsConfig);
    for (const OpcaoImporta &o : kOpcoesImporta) {
        auto *ck = new QCheckBox(QString::fromUtf8(o.titulo), TsConfig);
        ck->setObjectName(QString::fromLatin1(o.nome));
        // LoadConfigs and SaveConfigs dereference these fields without a test, so this page must
        // be built before either runs.
        this->*o.caixa = ck;
        v->addWidget(ck);
    }
    auto *botoes = new QHBoxLayout;
    BtnSalvar3 = VXBotaoTema(TsConfig, Tema, QStringLiteral("BtnSalvar3"), QStringLiteral("SALVAR F7"));
    BtnCancelar3 = VXBotaoTema(TsConfig, Tema, QStringLiteral("BtnCancelar3"), QStringLiteral("CANCELAR F8"));
    BtnSalvar3->OnClick = [this] { BtnSalvar3Click(); };
    BtnCancelar3->OnClick = [this] { BtnCancelar3Click(); };
    botoes->addWidget(BtnSalvar3);
    botoes->addWidget(BtnCancelar3);
    botoes->addStretch();
    v->addLayout(botoes);
    auto *nota = rotuloImporta(TsConfig, kNotaConfig);
    nota->setWordWrap(true);
    v->addWidget(nota);
    v->addStretch();
    PC->addTab(TsConfig, QStringLiteral("CONFIGURAÇÕES"));
}

// Runs after the tabs were added, which puts the bar below them. Disabling PnBotoes also makes ESC
// and F2 inert, because FormKeyDown asks for its state.
void TFrmAuxImportaNFECompra::criarBarra()
{
    PnBotoes = new QWidget(this);
    PnBotoes->setObjectName(QStringLiteral("PnBotoes"));
    auto *h = new QHBoxLayout(PnBotoes);
    h->setContentsMargins(8, 4, 8, 8);
    CkProdFor = new QCheckBox(QStringLiteral("Importar apenas o Fornecedor e os Produtos"), PnBotoes);
    CkProdFor->setObjectName(QStringLiteral("CkProdFor"));
    BtnImportar = VXBotaoTema(PnBotoes, Tema, QStringLiteral("BtnImportar"), QStringLiteral("IMPORTAR F2"));
    BtnCancelar = VXBotaoTema(PnBotoes, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("CANCELAR ESC"));
    // A failed import reaches the program's error handler; the window stays open.
    BtnImportar->OnClick = [this] { BtnImportarClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };
    h->addWidget(CkProdFor);
    h->addStretch();
    h->addWidget(BtnImportar);
    h->addWidget(BtnCancelar);
    static_cast<QVBoxLayout *>(layout())->addWidget(PnBotoes);
}

// ---- options ----------------------------------------------------------------

void TFrmAuxImportaNFECompra::LoadConfigs()
{
    TraceExec("TFrmAuxImportaNFECompra.LoadConfigs", "NFECOMPRA", 2);
    // Overwrites every box with its stored value, passing the option's default along, so ticks not
    // yet saved are lost. BtnCancelar3Click depends on exactly that.
    for (const OpcaoImporta &o : kOpcoesImporta)
        (this->*o.caixa)->setChecked(LoadConfig(kSecaoImporta, QString::fromLatin1(o.chave), o.padrao).toBool());
}

void TFrmAuxImportaNFECompra::SaveConfigs()
{
    TraceExec("TFrmAuxImportaNFECompra.SaveConfigs", "NFECOMPRA", 3);
    // Writes all the options, changed or not, so the defaults on screen become stored values after
    // the first save.
    for (const OpcaoImporta &o : kOpcoesImporta)
        SaveConfig(kSecaoImporta, QString::fromLatin1(o.chave), (this->*o.caixa)->isChecked());
}

void TFrmAuxImportaNFECompra::BtnSalvar3Click()
{
    TraceExec("TFrmAuxImportaNFECompra.BtnSalvar3Click", "NFECOMPRA", 4);
    // Any answer other than 1 counts as a refusal and leaves both the stored options and the
    // window as they are.
    if (MsgPergunta(QStringLiteral("Aviso"),
                    QStringLiteral("Ao salvar estas configurações a tela será fechada e precisará refazer o "
                                   "processo de importação, abrind novamente o arquivo. Deseja salvar mesmo "
                                   "assim?")) != 1)
        return;
    // Saved before the window closes with a cancel result: nothing is imported now, and the new
    // options take effect when the file is opened again.
    SaveConfigs();
    setModalResult(ui::mrCancel);
}

void TFrmAuxImportaNFECompra::BtnCancelar3Click()
{
    TraceExec("TFrmAuxImportaNFECompra.BtnCancelar3Click", "NFECOMPRA", 5);
    // Discards the unsaved ticks by reading the configuration again; the window stays open.
    LoadConfigs();
}

// ---- list page ----------------------------------------------------------------

void TFrmAuxImportaNFECompra::BtnExcluirClick()
{
    TraceExec("TFrmAuxImportaNFECompra.BtnExcluirClick", "NFECOMPRA", 6);
    vxdb::DataSet &l = lista();
    // F4 reaches this handler whenever the list page is enabled, even with no rows left, so there
    // may be nothing to delete.
    if (l.IsEmpty())
        return;
    // Deletion happens only on answer 1 and removes the current row from the review list alone;
    // the note held by m_nfe keeps the product, which is why the totals can then differ.
    if (MsgPerguntaAviso(
            QStringLiteral("Exclusão de Produto"),
            QStringLiteral("Deseja excluir o produto da importação?\rAVISO IMPORTANTE! Caso o total dos produtos "
                           "seja diferente do da compra esta diferença será somada ao frete para que a compra "
                           "importada fique com o mesmo valor da nota eletrônica. Devido a isso esta exclusão "
                           "poderá afetar o valor do frete, salvo se o valor retirado seja acrescido em outro "
                           "produto. Caso necessário corrija a compra após a importação.")) == 1)
        l.Delete();
}

void TFrmAuxImportaNFECompra::BtnCancelarClick()
{
    TraceExec("TFrmAuxImportaNFECompra.BtnCancelarClick", "NFECOMPRA", 7);
    // Only sets the result; the rows under review are discarded by the destructor.
    setModalResult(ui::mrCancel);
}

// ---- keys, showing, resizing ----------------------------------------------------

void TFrmAuxImportaNFECompra::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // The base form handles the key first. If it clears the key, no entry of the table matches and
    // nothing more happens.
    ui::Form::FormKeyDown(key, shift);
    // The states are taken once, before an action can switch pages or close the window.
    const bool barra = PnBotoes->isEnabled();
    const bool pagLista = TsLista->isEnabled();
    const bool pagAlterar = TsAlterar->isEnabled();
    // Settings keys need their tab in front, while F3 to F6 go by the enabled state of their page.
    // F3 therefore also works from the help tab as long as the list page is enabled.
    const bool pagConfig = PC->currentWidget() == TsConfig;
    // Each key of the window, whether its bar or page takes it now, and what it does then.
    const struct
    {
        int tecla;
        bool ativa;
        std::function<void()> acao;
    } teclas[] = {
        {Qt::Key_Escape, barra, [this] { BtnCancelarClick(); }},
        {Qt::Key_F2, barra && BtnImportar->isEnabled(), [this] { BtnImportar->Click(); }},
        {Qt::Key_F3, pagLista, [this] { BtnAlterarClick(); }},
        {Qt::Key_F4, pagLista, [this] { BtnExcluirClick(); }},
        {Qt::Key_F5, pagAlterar, [this] { BtnSalvarClick(); }},
        {Qt::Key_F6, pagAlterar, [this] { BtnCancelar2Click(); }},
        {Qt::Key_F7, pagConfig, [this] { BtnSalvar3Click(); }},
        {Qt::Key_F8, pagConfig, [this] { BtnCancelar3Click(); }},
    };
    for (const auto &t : teclas)
        if (t.tecla == key) {
            // The window's keys stop here, also where they are inert now.
            key = 0;
            // The key is already cleared at this point, so F5 with the edit page disabled is
            // swallowed: no save, and no other control receives it.
            if (t.ativa)
                t.acao();
            return;
        }
}

void TFrmAuxImportaNFECompra::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // Show events can come more than once in the life of a window; once the list is marked as
    // built, later ones must not prepare it again.
    if (m_listaMontada)
        return;
    // When FormShow reports failure, the close is queued instead of made here, because the window
    // is still in the middle of being shown. It runs once control returns to the event loop, and
    // is dropped if the form has been destroyed by then.
    if (!FormShow())
        QMetaObject::invokeMethod(
            this, [this] { setModalResult(ui::mrCancel); }, Qt::QueuedConnection);
}

void TFrmAuxImportaNFECompra::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    // The layout keeps "Dados do Produto" centred above the page's buttons.
}
