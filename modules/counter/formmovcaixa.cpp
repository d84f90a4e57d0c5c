/*
 * Opens, closes and reports on the daily cash registers. The grid, the totals and the opening
 * panel are bound to one shared dataset, DM->PDV, and its current row is the register that the
 * closing, the extracts and the sales lists act on. An opening appends a row that stays in Insert
 * state while the panel is up, until ConfirmarAbertura checks and posts it or CancelarAbertura
 * drops it. FechaCaixa stamps the closing and recalculates the totals as one change. The focus
 * rules in eventFilter fill in register number and opening value along the way.
 */
#include "formmovcaixa.h"

#include "clientes.h"
#include "counter_comum.h"
#include "dm.h"
#include "dmquery.h"
#include "entrypoints.h"
#include "lookups_comum.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/modal.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_ibxlookup.h"
#include "vx_inifile.h"
#include "vx_lib.h"
#include "vx_theme.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kTraceMovCaixa = QStringLiteral("FORMMOVCAIXA");

// The totals panel: caption and the column(s) shown beside it.
struct TotalMovCaixa
{
    // UTF-8 text, so the constructor reads it with fromUtf8; the column names are plain ASCII and
    // go through fromLatin1.
    const char *rotulo;
    const char *campo;
    const char *campo2; // the value beside a quantity; null for one column
};

// The order here is the order of the rows on the panel. Each edit is named "Edt" plus its column,
// so a column listed twice would give two controls the same object name.
constexpr TotalMovCaixa kTotaisMovCaixa[] = {
    {"Valor de Abertura .. :", "PDV_VALORABRE", nullptr},
    {"Vendas em Dinheiro . :", "PDV_VENDASDINHEIRO", nullptr},
    {"Fiado em Dinheiro .. :", "PDV_FIADORECEBIDO", nullptr},
    {"Gaveta em Dinheiro . :", "PDV_GAVETADINHEIRO", nullptr},
    {"Valor Fechado ...... :", "PDV_VALORFECHA", nullptr},
    {"Vendas Cartão Créd . :", "PDV_VENDASCARTAO", nullptr},
    {"Vendas Cartão Débito :", "PDV_VENDASCARTAODEB", nullptr},
    {"Vendas Cartão PIX :", "PDV_VENDASPIX", nullptr},
    {"Vendas em Cheque ... :", "PDV_VENDASCHEQUE", nullptr},
    {"Vendas em Ticket ... :", "PDV_VENDASTICKET", nullptr},
    {"Vendas Parceladas .. :", "PDV_VENDASPARCELADO", nullptr},
    {"Vendas Fiado ....... :", "PDV_VENDASFIADO", nullptr},
    {"Gaveta em Cheque ... :", "PDV_GAVETACHEQUE", nullptr},
    {"Fechado em Cheque .. :", "CCHEQUE", nullptr},
    {"Gaveta em Ticket ... :", "PDV_GAVETATICKET", nullptr},
    {"Fechado em Ticket .. :", "CTICKET", nullptr},
    {"Recebimentos ....... :", "PDV_RECEBIMENTOS", nullptr},
    {"Pagamentos ......... :", "PDV_PAGAMENTOS", nullptr},
    {"Serviços Dinheiro .. :", "PDV_SERVDINHEIRO", nullptr},
    {"Fiado em Cheque .... :", "PDV_FIADORECEBIDOC", nullptr},
    {"Fiado em Ticket .... :", "PDV_FIADORECEBIDOT", nullptr},
    {"Fiado Cartão Crédito :", "PDV_FIADORECEBIDOCRED", nullptr},
    {"Fiado Cartão Débito. :", "PDV_FIADORECEBIDODEB", nullptr},
    {"Fiado Parcelado .... :", "PDV_FIADORECEBIDOPAR", nullptr},
    {"Trocas de Produtos . :", "PDV_TROCASABATE", nullptr},
    {"Taxa Serviço ....... :", "PDV_TAXASERVICO", nullptr},
    {"Taxa Entrega ....... :", "PDV_TAXAENTREGA", nullptr},
    {"Consumação ......... :", "PDV_CONSUMA", nullptr},
    {"Itens Cancelados ... :", "PDV_CANCELAITENSQTDE", "PDV_CANCELAITENSVALOR"},
    {"Comandas Canceladas. :", "PDV_CANCELACOMANDASQTDE", "PDV_CANCELACOMANDASVALOR"},
    {"Comandas Abertas.... :", "PDV_ABERTOCOMANDAS", nullptr},
    {"Tx. Serviço Aberta.. :", "PDV_ABERTOTAXASERVICO", nullptr},
    {"NFC-e Canceladas ... :", "PDV_NFCECANCELADASQTDE", "PDV_NFCECANCELADASVALOR"},
    {"Trocos ............. :", "PDV_VENDATROCO", nullptr},
    {"Descontos .......... :", "PDV_DESCONTOS", nullptr},
    {"Acréscimos ......... :", "PDV_ACRESCIMOS", nullptr},
    {"Total de Vendas .... :", "CTOTALVENDAS", nullptr},
    {"Tabela Preço:", "PDV_NUMTABELA", nullptr},
    {"Nr. Caixa:", "PDV_NUMEROCAIXA", nullptr},
};

// Chooses between the integer and the currency style by column name: PDV_CANCELAITENSQTDE shows as
// a whole number, PDV_CANCELAITENSVALOR as money. A count whose name does not end in QTDE has to
// be named here, or it is formatted as currency.
bool ehQuantidadeMovCaixa(const char *campo)
{
    const QString c = QString::fromLatin1(campo);
    return c.endsWith(QLatin1String("QTDE")) || c == QLatin1String("PDV_NUMTABELA") ||
           c == QLatin1String("PDV_NUMEROCAIXA");
}

const QString kSemRegistroMovCaixa = QStringLiteral("Nenhum registro selecionado!");
const QString kSemPermissaoMovCaixa = QStringLiteral("Você não tem permissão para esta operação!");

// Gives the field of the current row, so what it refers to changes when the dataset moves. DM must
// exist; there is no test here.
vxdb::Field &pdvCampo(const char *campo)
{
    return DM->PDV.FieldByName(QString::fromLatin1(campo));
}

// "'MM/DD/YYYY'": the form the search conditions take dates in.
QString dataSQLMovCaixa(const QDate &d)
{
    // 5 March 2024 becomes '03/05/2024', quotes included. An invalid date would give an empty
    // literal, so callers test isValid first.
    return QLatin1Char('\'') + d.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char('\'');
}

} // namespace

TFrmMovCaixa::TFrmMovCaixa(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmMovCaixa.FormCreate"), kTraceMovCaixa + QStringLiteral("1"));
    setEnterAsTab(true);
    setFont(vxclientes::fonte(12, false));
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmMovCaixa"), QStringLiteral("Abertura/Fechamento de Caixa Diário"), 1000,
                680, vxcaixactl::estiloTitulo(8));
    // Null when there is no data module: the controls are then still created, but stay unbound.
    vxdb::DataSet *pdv = DM ? static_cast<vxdb::DataSet *>(&DM->PDV) : nullptr;

    // ---- search ----
    auto *busca = new QHBoxLayout;
    busca->setContentsMargins(10, 4, 10, 4);
    auto data = [this](const QString &nome) {
        TVXControlEdit *e = vxcaixactl::campo(this, Tema, nome, esDate);
        e->setEditMask(QStringLiteral("!99/99/9999;1; "));
        e->setEditFormat(QStringLiteral("DD/MM/YYYY"));
        e->setEditDisplay(QStringLiteral("dd/mm/yyyy"));
        e->setFixedWidth(110);
        return e;
    };
    EdtIni = data(QStringLiteral("EdtIni"));
    EdtFim = data(QStringLiteral("EdtFim"));
    EdtFuncionario = new QLineEdit(this);
    EdtFuncionario->setObjectName(QStringLiteral("EdtFuncionario"));
    EdtFuncionario->setMinimumHeight(24);
    busca->addWidget(new QLabel(QStringLiteral("Abertura de:"), this));
    busca->addWidget(EdtIni);
    busca->addWidget(new QLabel(QStringLiteral("até:"), this));
    busca->addWidget(EdtFim);
    busca->addWidget(new QLabel(QStringLiteral("Funcionário:"), this));
    busca->addWidget(EdtFuncionario, 1);
    layout->addLayout(busca);

    // ---- list and totals ----
    auto *meio = new QHBoxLayout;
    meio->setContentsMargins(10, 0, 10, 0);
    DBGrid = new TVXDbGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setTheme(Tema);
    DBGrid->AddColumn(QStringLiteral("PDV_CODIGO"), QStringLiteral("Código"), 60);
    DBGrid->AddColumn(QStringLiteral("FUN_NOME"), QStringLiteral("Funcionário"), 170);
    DBGrid->AddColumn(QStringLiteral("PDV_NUMEROCAIXA"), QStringLiteral("Caixa"), 50);
    DBGrid->AddColumn(QStringLiteral("PDV_DATAABRE"), QStringLiteral("Abertura"), 80);
    DBGrid->AddColumn(QStringLiteral("PDV_HORAABRE"), QStringLiteral("Hora"), 60);
    DBGrid->AddColumn(QStringLiteral("PDV_DATAFECHA"), QStringLiteral("Fechamento"), 80);
    DBGrid->AddColumn(QStringLiteral("PDV_HORAFECHA"), QStringLiteral("Hora"), 60);
    if (pdv)
        DBGrid->setDataSet(pdv);
    DBGrid->installEventFilter(this);
    meio->addWidget(DBGrid, 3);

    PnTotais = new QWidget(this);
    PnTotais->setObjectName(QStringLiteral("PnTotais"));
    // The filter paints this panel's background in the theme colour; the labels take the matching
    // text colour from the palette set below.
    PnTotais->installEventFilter(this);
    auto *gt = new QGridLayout(PnTotais);
    gt->setContentsMargins(8, 6, 8, 6);
    gt->setHorizontalSpacing(6);
    gt->setVerticalSpacing(1);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(12);
    QPalette cores = PnTotais->palette();
    cores.setColor(QPalette::WindowText, Tema->ObjBackFontColor());
    cores.setColor(QPalette::Text, Tema->ObjBackFontColor());
    int linha = 0;
    for (const TotalMovCaixa &t : kTotaisMovCaixa) {
        auto *l = new QLabel(QString::fromUtf8(t.rotulo), PnTotais);
        l->setFont(mono);
        l->setPalette(cores);
        gt->addWidget(l, linha, 0);
        int coluna = 1;
        // A row has one or two values. The null second column is skipped, so the same loop builds
        // both kinds.
        for (const char *campo : {t.campo, t.campo2}) {
            if (!campo)
                continue;
            auto *e = new TVXEdit(PnTotais);
            e->setObjectName(QStringLiteral("Edt") + QString::fromLatin1(campo));
            e->setTheme(Tema);
            e->setEditStyle(ehQuantidadeMovCaixa(campo) ? esInteger : esCurrency);
            e->setAlignment(Qt::AlignRight);
            e->setReadOnly(true);
            // Keeps Tab, and Enter acting as Tab, from stopping on some forty read-only fields.
            e->setFocusPolicy(Qt::NoFocus);
            // One value takes 110 pixels and both grid columns; a pair takes 55 pixels and one
            // column each. PDV_VALORABRE therefore spans columns 1 and 2, while
            // PDV_CANCELAITENSQTDE sits in column 1 and PDV_CANCELAITENSVALOR in column 2, and the
            // right edges roughly agree.
            e->setFixedWidth(t.campo2 ? 55 : 110);
            e->setFont(mono);
            if (pdv) {
                e->DataLink()->setDataSource(pdv);
                e->DataLink()->setDataField(QString::fromLatin1(campo));
            }
            gt->addWidget(e, linha, coluna, 1, t.campo2 ? 1 : 2);
            coluna += t.campo2 ? 1 : 2;
        }
        ++linha;
    }
    // The totals are the window's tallest part: they scroll on their own when the screen is shorter
    // than they are ("Abrir Caixa" open on a 768-pixel screen), so the list, the opening panel and
    // the buttons always stay on it.
    auto *rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("RolagemTotais"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area becomes the panel's parent and owner from here on; PnTotais remains a plain
    // pointer to it.
    rolagem->setWidget(PnTotais);
    // With the horizontal bar switched off, a narrower area would cut the values off without a way
    // to reach them. The width of the vertical bar is added because it takes its room from the
    // contents.
    rolagem->setMinimumWidth(PnTotais->minimumSizeHint().width() + rolagem->verticalScrollBar()->sizeHint().width());
    meio->addWidget(rolagem, 2);
    layout->addLayout(meio, 1);

    // ---- the opening panel ----
    PnAbrir = new QWidget(this);
    PnAbrir->setObjectName(QStringLiteral("PnAbrir"));
    auto *ga = new QGridLayout(PnAbrir);
    ga->setContentsMargins(10, 6, 10, 6);
    auto *tituloAbrir = vxcaixactl::titulo(PnAbrir, Tema, QStringLiteral("Abrir Caixa"));
    ga->addWidget(tituloAbrir, 0, 0, 1, 6);
    CbFun = new TVXLookup(PnAbrir);
    CbFun->setObjectName(QStringLiteral("CbFun"));
    if (TVXDBManager *m = VXDBManager()) {
        CbFun->setHaIBDataBase(m->Database);
        CbFun->setHaIBTransaction(m->Transaction);
    }
    CbFun->setHaLookTable(QStringLiteral("FUNCIONARIOS"));
    CbFun->setHaLookField(QStringLiteral("FUN_NOME"));
    CbFun->setHaLookKeyField(QStringLiteral("FUN_CODIGO"));
    CbFun->setHaLookWhere(QStringLiteral("WHERE FUN_ATIVO=0"));
    CbFun->setMinimumHeight(24);
    // Builds an editable field of the opening panel. Its column is also bound in the totals panel,
    // so both controls show the same value of the row. The object names differ: EdtNumero here,
    // EdtPDV_NUMEROCAIXA there.
    auto campoAbrir = [this, pdv](const QString &nome, const char *campo, TVXEditStyles estilo) {
        auto *e = new TVXEdit(PnAbrir);
        e->setObjectName(nome);
        e->setTheme(Tema);
        e->setEditStyle(estilo);
        e->setAlignment(Qt::AlignRight);
        e->setFixedWidth(110);
        e->setMinimumHeight(24);
        if (pdv) {
            e->DataLink()->setDataSource(pdv);
            e->DataLink()->setDataField(QString::fromLatin1(campo));
        }
        e->installEventFilter(this);
        return e;
    };
    EdtNumero = campoAbrir(QStringLiteral("EdtNumero"), "PDV_NUMEROCAIXA", esInteger);
    EdtValor = campoAbrir(QStringLiteral("EdtValor"), "PDV_VALORABRE", esCurrency);
    EdtTabela = campoAbrir(QStringLiteral("EdtTabela"), "PDV_NUMTABELA", esInteger);
    if (pdv) {
        CbFun->DataLink()->setDataSource(pdv);
        CbFun->DataLink()->setDataField(QStringLiteral("FUN_CODIGO"));
    }
    // Leaving the employee is noticed through the filter, which then runs SairFuncionario.
    CbFun->installEventFilter(this);
    ga->addWidget(new QLabel(QStringLiteral("Funcionário: "), PnAbrir), 1, 0);
    ga->addWidget(CbFun, 1, 1, 1, 5);
    ga->addWidget(new QLabel(QStringLiteral("Nr. Caixa:"), PnAbrir), 2, 0);
    ga->addWidget(EdtNumero, 2, 1);
    ga->addWidget(new QLabel(QStringLiteral("Valor de Abertura:"), PnAbrir), 2, 2);
    ga->addWidget(EdtValor, 2, 3);
    ga->addWidget(new QLabel(QStringLiteral("Tabela Preço:"), PnAbrir), 2, 4);
    ga->addWidget(EdtTabela, 2, 5);
    BtnConfirmar =
        vxcaixactl::botao(PnAbrir, Tema, QStringLiteral("BtnConfirmar"), QStringLiteral("Confirmar F2"));
    BtnConfirmar->OnClick = [this] { ConfirmarAbertura(); };
    BtnCancelar =
        vxcaixactl::botao(PnAbrir, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    BtnCancelar->OnClick = [this] { CancelarAbertura(); };
    auto *ba = new QHBoxLayout;
    ba->addStretch();
    ba->addWidget(BtnConfirmar);
    ba->addWidget(BtnCancelar);
    ga->addLayout(ba, 3, 0, 1, 6);
    // Abrindo reads this hidden flag, so the window has to start with the panel explicitly hidden.
    // Otherwise done would refuse to close it.
    PnAbrir->hide();
    layout->addWidget(PnAbrir);

    // ---- print check box ----
    PnImprimir = new QWidget(this);
    auto *li = new QHBoxLayout(PnImprimir);
    li->setContentsMargins(10, 0, 10, 0);
    ChkImprimir =
        new QCheckBox(QStringLiteral("Solicitar impressão de \"comprovante de fechamento\" e \"produtos "
                                     "vendidos\" ao fazer o fechamento do caixa"),
                      PnImprimir);
    ChkImprimir->setObjectName(QStringLiteral("ChkImprimir"));
    li->addWidget(ChkImprimir);
    layout->addWidget(PnImprimir);

    // ---- buttons and menus ----
    auto *botoes = new QGridLayout;
    botoes->setContentsMargins(10, 0, 10, 0);
    botoes->setSpacing(6);
    auto botao = [this](const char *nome, const char *texto) {
        return vxcaixactl::botao(this, Tema, QString::fromLatin1(nome), QString::fromUtf8(texto));
    };
    BtnPesquisar = botao("BtnPesquisar", "Pesquisar F2");
    BtnPesquisar->OnClick = [this] { Pesquisar(); };
    BtnExtrato = botao("BtnExtrato", "Extrato F3");
    BtnAbertura = botao("BtnAbertura", "Abertura F4");
    BtnAbertura->OnClick = [this] { Abertura(); };
    BtnFechamento = botao("BtnFechamento", "Fechamento F5");
    BtnFechamento->OnClick = [this] { FechaCaixa(true); };
    BtnAtualizar = botao("BtnAtualizar", "Atualizar F6");
    BtnAtualizar->OnClick = [this] { Atualizar(); };
    BtnPeriodo = botao("BtnPeriodo", "Período F7");
    BtnPeriodo->OnClick = [this] { Periodo(); };
    BtnVisualizar = botao("BtnVisualizar", "Visualizar F8");
    BtnFechar = botao("BtnFechar", "Fechar ESC");
    BtnFechar->setModalResult(ui::mrCancel);
    const TVXButton *ordem[] = {BtnPesquisar, BtnExtrato, BtnAbertura,   BtnFechamento,
                                BtnAtualizar, BtnPeriodo, BtnVisualizar, BtnFechar};
    // The bound must match the number of buttons in the array above. The cast is needed because
    // the array holds const pointers and the layout takes a non-const one.
    for (int i = 0; i < 8; ++i)
        botoes->addWidget(const_cast<TVXButton *>(ordem[i]), 0, i);
    layout->addLayout(botoes);

    MnuExtrato = new QMenu(this);
    MnuExtrato->setObjectName(QStringLiteral("MnuExtrato"));
    // The argument is the extract kind that Extrato tests: 1 for the simplified form, any other
    // value for the detailed one.
    MnuExtrato->addAction(QStringLiteral("Extrato Simplificado"), this, [this] { Extrato(1); });
    MnuExtrato->addAction(QStringLiteral("Extrato Detalhado"), this, [this] { Extrato(0); });
    MnuExtrato->addAction(QStringLiteral("Totais"), this, [this] { Totais(); });
    MnuExtrato->addSeparator();
    MnuExtrato->addAction(QStringLiteral("Comprovante de Fechamento"), this, [this] { Comprovante(false); });
    MnuExtrato->addAction(QStringLiteral("Comprovante de Fechamento em Cupom"), this,
                          [this] { Comprovante(true); });
    MnuExtrato->addSeparator();
    MnuExtrato->addAction(QStringLiteral("Produtos Vendidos"), this, [this] { ProdutosVendidos(false); });
    MnuExtrato->addAction(QStringLiteral("Produtos Vendidos (em cupom)"), this,
                          [this] { ProdutosVendidos(true); });
    MnuExtrato->addSeparator();
    MnuExtrato->addAction(QStringLiteral("Visualizar Comandas Canceladas"), this,
                          [this] { ComandasCanceladas(); });
    MnuExtrato->addAction(QStringLiteral("Visualizar Itens Cancelados em Comandas"), this,
                          [this] { ItensCancelados(); });
    // Assigned here and not where the button is created, next to the menu it opens. The menu drops
    // from the button's lower left corner.
    BtnExtrato->OnClick = [this] {
        MnuExtrato->popup(BtnExtrato->mapToGlobal(QPoint(0, BtnExtrato->height())));
    };
    MnuVisualizar = new QMenu(this);
    MnuVisualizar->setObjectName(QStringLiteral("MnuVisualizar"));
    // The argument goes straight into the VEN_PAGO condition: 0 lists the sales of the register
    // and 1 its quotes.
    MnuVisualizar->addAction(QStringLiteral("Vendas deste caixa"), this, [this] { VendasDoCaixa(0); });
    MnuVisualizar->addAction(QStringLiteral("Orçamentos deste caixa"), this, [this] { VendasDoCaixa(1); });
    BtnVisualizar->OnClick = [this] {
        MnuVisualizar->popup(BtnVisualizar->mapToGlobal(QPoint(0, BtnVisualizar->height())));
    };

    // Which opening fields the user may change.
    m_valorEditavel = ModuleAllowed(QStringLiteral("PDVABRTRO"));
    m_tabelaEditavel = ModuleAllowed(QStringLiteral("PDVABRTAB"));
    m_funEditavel = ModuleAllowed(QStringLiteral("PDVABRFUN"));
    EdtValor->setEnabled(m_valorEditavel);
    EdtTabela->setEnabled(m_tabelaEditavel);
    // Register number and employee share one permission, since the number is by default the
    // employee's code.
    EdtNumero->setEnabled(m_funEditavel);
    CbFun->setEnabled(m_funEditavel);
    // With nothing to edit the panel would have no purpose, so Abertura confirms the default
    // values at once.
    Automatico = !m_valorEditavel && !m_tabelaEditavel && !m_funEditavel;

    // Shown: the totals only with "PDVVISUVAL", extracts and the print choice with "PDVEXTRATO".
    const bool totais = ModuleAllowed(QStringLiteral("PDVVISUVAL"));
    PnTotais->setVisible(totais);
    // The panel lives inside the scroll area. Hiding the panel alone would leave an empty area
    // taking up space beside the grid.
    if (auto *rolagem = findChild<QScrollArea *>(QStringLiteral("RolagemTotais")))
        rolagem->setVisible(totais);
    const bool extrato = ModuleAllowed(QStringLiteral("PDVEXTRATO"));
    BtnExtrato->setEnabled(extrato);
    PnImprimir->setVisible(extrato);
    ChkImprimir->setChecked(
        LoadConfig(QStringLiteral("GERAL"), QStringLiteral("IMPRIMEFECHACAIXA"), false).toBool());
    const QDate hoje = QDate::currentDate();
    // On 31 March 2024 the search starts at 1 March. This is the workstation's date; the opening
    // and closing stamps come from the server through lerServidor.
    EdtIni->setValue(hoje.addDays(-30));
    EdtFim->setValue(hoje);
}

TFrmMovCaixa::~TFrmMovCaixa()
{
    // The grid and the bound edits let go of PDV before it outlives them.
    if (DBGrid)
        DBGrid->setDataSet(nullptr);
}

void TFrmMovCaixa::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Searching again then would move the user off the chosen register.
    if (event->spontaneous())
        return;
    TraceExec(QStringLiteral("TFrmMovCaixa.FormShow"), kTraceMovCaixa + QStringLiteral("2"));
    // A PDV row that is already current when the window appears is kept; the default search runs
    // when there is none.
    if (!registroAtual())
        Pesquisar();
}

void TFrmMovCaixa::done(int result)
{
    // Closing now would leave a half-filled row in Insert state in the shared dataset. Confirming
    // or cancelling settles that row first.
    if (Abrindo())
        return; // the panel is left through its own buttons
    TraceExec(QStringLiteral("TFrmMovCaixa.FormClose"), kTraceMovCaixa + QStringLiteral("3"));
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("IMPRIMEFECHACAIXA"), ChkImprimir->isChecked());
    ui::Form::done(result);
    // "PDV ABERTO" on the main window follows what was done here.
    vxlookups::atualizarAlertas();
}

// Tests the panel's own flag. isVisible would also be false whenever the window itself is not on
// the screen, even with an opening in progress.
bool TFrmMovCaixa::Abrindo() const
{
    return !PnAbrir->isHidden();
}

// The order of the tests matters: codigoAtual reads DM without checking it, so it has to come
// last. A row with code 0 counts as no register, in line with the search, which leaves that code
// out.
bool TFrmMovCaixa::registroAtual() const
{
    return DM && DM->PDV.Active() && !DM->PDV.IsEmpty() && codigoAtual() != 0;
}

// Needs DM and a current row; the reports and the closing call registroAtual before they use it.
int TFrmMovCaixa::codigoAtual() const
{
    return DM->PDV.FieldByName(QStringLiteral("PDV_CODIGO")).AsInteger();
}

// Returns the SELECT without conditions of the caller's own: Pesquisar and ConfirmarAbertura
// append a text that begins with WHERE, so the base must end where a WHERE can follow. A blank
// registered text falls back to the dataset's present SELECT.
QString TFrmMovCaixa::sqlBase() const
{
    QString base = VXDBManager()->GetMemorySQL(QStringLiteral("PDV"));
    if (base.trimmed().isEmpty())
        base = DM->PDV.SelectSQL();
    return base;
}

// Replaces the rows behind the grid and the bound edits, which stay attached to the same dataset.
// The current row changes with it, and a row being inserted has to be posted or cancelled
// beforehand, as ConfirmarAbertura does.
void TFrmMovCaixa::reabrir(const QString &sql)
{
    DM->PDV.Close();
    DM->PDV.setSelectSQL(sql);
    DM->PDV.Open();
}

// Keeps the server's clock in two members that novaLinha and FechaCaixa write into the row. Call
// it just before either stamp, or the row gets the time of an earlier operation. Using the server
// makes the stamps independent of each workstation's clock.
void TFrmMovCaixa::lerServidor()
{
    DataServidor = vxcounter::dataServidor();
    HoraServidor = vxcounter::horaServidor();
}

void TFrmMovCaixa::Pesquisar()
{
    TraceExec(QStringLiteral("TFrmMovCaixa.BtnPesquisarClick"), kTraceMovCaixa + QStringLiteral("4"));
    // This first condition gives the optional ones below something to attach to, so each can
    // simply start with AND.
    QString sql = sqlBase() + QStringLiteral(" WHERE PDV_CODIGO <> 0");
    const QDate inicio = vxcaixactl::data(EdtIni);
    const QDate fim = vxcaixactl::data(EdtFim);
    // Both limits are inclusive and independent: an empty or invalid date leaves its side of the
    // period open.
    if (inicio.isValid())
        sql += QStringLiteral(" AND PDV_DATAABRE >= ") + dataSQLMovCaixa(inicio);
    if (fim.isValid())
        sql += QStringLiteral(" AND PDV_DATAABRE <= ") + dataSQLMovCaixa(fim);
    // A search for "ana" becomes LIKE '%ANA%' and finds the text anywhere in the name. The text is
    // put in capitals because LIKE distinguishes case, and QuotedStr doubles an apostrophe, so a
    // name such as D'AVILA stays within its literal.
    const QString funcionario = EdtFuncionario->text().trimmed();
    if (!funcionario.isEmpty())
        sql += QStringLiteral(" AND FUN_NOME LIKE ") +
               rtl::QuotedStr(QLatin1Char('%') + funcionario.toUpper() + QLatin1Char('%'));
    sql += QStringLiteral("\nORDER BY PDV_DATAABRE, PDV_HORAABRE");
    reabrir(sql);
}

// Appends the opening row and leaves it in Insert state for the panel or ConfirmarAbertura to
// finish. lerServidor must have run before, as date and time are taken from its members. The three
// values are variants so that a field the user left null is carried over as null and not as zero.
void TFrmMovCaixa::novaLinha(int funcionario, const QVariant &numero, const QVariant &valor,
                             const QVariant &tabela)
{
    vxdb::DataSet &pdv = DM->PDV;
    // Append needs an open dataset; the search opens it with the filters on the screen.
    if (!pdv.Active())
        Pesquisar();
    pdv.Append();
    pdvCampo("FUN_CODIGO").setAsInteger(funcionario);
    pdvCampo("PDV_DATAABRE").setAsDate(DataServidor);
    pdvCampo("PDV_HORAABRE").setAsTime(HoraServidor);
    pdvCampo("PDV_VALORABRE").setValue(valor);
    pdvCampo("PDV_NUMTABELA").setValue(tabela);
    pdvCampo("PDV_NUMEROCAIXA").setValue(numero);
}

// Switches between the list and the opening panel. While the panel is up the grid, the search and
// the other buttons are disabled, so nothing there can move the dataset off the row being inserted
// or start a report on it.
void TFrmMovCaixa::mostrarPainel(bool mostrar)
{
    PnAbrir->setVisible(mostrar);
    for (QWidget *w : std::initializer_list<QWidget *>{DBGrid, PnTotais, EdtIni, EdtFim, EdtFuncionario,
                                                       BtnPesquisar, BtnExtrato, BtnAbertura, BtnFechamento,
                                                       BtnAtualizar, BtnPeriodo, BtnVisualizar, BtnFechar})
        w->setEnabled(!mostrar);
    if (!mostrar) {
        // The loop above has just enabled this button along with the rest, so the permission has
        // to be applied again.
        BtnExtrato->setEnabled(ModuleAllowed(QStringLiteral("PDVEXTRATO")));
        return;
    }
    // Active employees only; the list shows the name of the employee already chosen.
    CbFun->OpenLookup(false);
    // The focus goes to the first field the user may change. At least one of the three is editable
    // here, because Abertura does not show the panel when Automatico is set.
    if (m_funEditavel)
        CbFun->setFocus();
    else if (m_valorEditavel)
        EdtValor->setFocus();
    else if (m_tabelaEditavel)
        EdtTabela->setFocus();
}

void TFrmMovCaixa::Abertura()
{
    TraceExec(QStringLiteral("TFrmMovCaixa.BtnAberturaClick"), kTraceMovCaixa + QStringLiteral("5"));
    lerServidor();
    // The employee's code is passed twice, as employee and as default register number: employee 7
    // starts with register 7, an opening value of zero and price table 0.
    novaLinha(CurrentEmployeeCode, CurrentEmployeeCode, rtl::Currency().toDouble(), 0);
    if (Automatico) {
        ConfirmarAbertura();
        return;
    }
    mostrarPainel(true);
}

// Runs when the number field gets the focus and sets it to the code of the employee now chosen. If
// the row began with employee 7 and the user picks 12, the number turns from 7 into 12 here. It
// does so on each entry to the field, replacing what was there.
void TFrmMovCaixa::EntrarNumero()
{
    vxdb::DataSet &pdv = DM->PDV;
    if (pdv.State() != vxdb::DataSetState::Insert)
        return;
    pdvCampo("PDV_NUMEROCAIXA").setValue(pdvCampo("FUN_CODIGO").Value());
}

// Unlike EntrarNumero this fills in an empty number and leaves an existing one alone, which covers
// a user who goes from the employee to another field without passing through the number.
void TFrmMovCaixa::SairFuncionario()
{
    if (DM->PDV.State() != vxdb::DataSetState::Insert)
        return;
    if (pdvCampo("PDV_NUMEROCAIXA").IsNull())
        pdvCampo("PDV_NUMEROCAIXA").setValue(pdvCampo("FUN_CODIGO").Value());
}

// Proposes the opening value from the register's previous closing. It overwrites PDV_VALORABRE, so
// it runs before the user gets to the value field, which comes next on the panel.
void TFrmMovCaixa::SairNumero()
{
    // The call arrives through a timer, after the focus has moved. By then the row may already
    // have been posted or cancelled, and writing to it would be wrong. Users who may not edit the
    // value get no proposal either.
    if (DM->PDV.State() != vxdb::DataSetState::Insert || !m_valorEditavel)
        return;
    // The setting works in reverse: 0 turns the proposal on, any other value turns it off.
    if (vxcounter::configuracao(QStringLiteral("CFG_PDV_CAPTURATROCOABRE")) != 0 ||
        pdvCampo("PDV_NUMEROCAIXA").IsNull())
        return;
    // The change left in the drawer at the last closing of this register number.
    vxdb::Query q(&DM->BaseDados, &DM->DBTrans);
    // Sorted by code in descending order, so the first row read is the latest register with this
    // number that has been closed. If register 3 was closed as code 40 with 100.00 and as code 52
    // with 85.50, the proposal is 85.50.
    q.setSQL(QStringLiteral("SELECT PDV_CODIGO, PDV_VALORFECHA FROM PDV WHERE PDV_DATAFECHA IS NOT NULL AND "
                            "PDV_NUMEROCAIXA = :NUMERO ORDER BY PDV_CODIGO DESC"));
    q.ParamByName(QStringLiteral("NUMERO")).setAsInteger(pdvCampo("PDV_NUMEROCAIXA").AsInteger());
    q.Open();
    // With no earlier closing, or one without a value, the opening value stays as it is.
    if (!q.Eof() && !q.FieldByName(QStringLiteral("PDV_VALORFECHA")).IsNull())
        pdvCampo("PDV_VALORABRE").setAsCurrency(q.FieldByName(QStringLiteral("PDV_VALORFECHA")).AsCurrency());
}

// Checks the pending row and posts it, in this order: employee, that employee's open register, the
// SAT rules, then defaults for price table and value. A refused rule returns without posting. If
// the employee still has an open register, it is closed first and the new row is built again
// afterwards.
void TFrmMovCaixa::ConfirmarAbertura()
{
    TraceExec(QStringLiteral("TFrmMovCaixa.BtnConfirmarClick"), kTraceMovCaixa + QStringLiteral("6"));
    vxdb::DataSet &pdv = DM->PDV;
    // A second click or key press after the row has been posted or cancelled ends here.
    if (pdv.State() != vxdb::DataSetState::Insert)
        return;
    // What the user typed in the field that still has the focus counts.
    if (auto *e = qobject_cast<TVXEdit *>(focusWidget()))
        e->clearFocus();
    // Read after the focus was cleared, so an employee just picked is counted. The local copy is
    // still needed after the row is cancelled below.
    const int funcionario = pdvCampo("FUN_CODIGO").AsInteger();
    if (funcionario == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Selecione um funcionário!"));
        CbFun->setFocus();
        return;
    }
    if (pdvCampo("PDV_NUMTABELA").IsNull())
        pdvCampo("PDV_NUMTABELA").setAsInteger(0);

    {
        vxdb::Query q(&DM->BaseDados, &DM->DBTrans);
        q.setSQL(
            QStringLiteral("SELECT PDV_CODIGO FROM PDV WHERE FUN_CODIGO = :FUN AND PDV_DATAFECHA IS NULL"));
        q.ParamByName(QStringLiteral("FUN")).setAsInteger(funcionario);
        q.Open();
        // An open register is one without a closing date; 0 stands for none found.
        const int aberto = q.Eof() ? 0 : q.Fields(0).AsInteger();
        q.Close();
        if (aberto != 0) {
            if (MsgPergunta(QStringLiteral("Caixa Aberto"),
                            QStringLiteral("O caixa deste funcionário já está aberto. Deseja fechar o caixa "
                                           "anterior para abrir este?")) != ui::mrOk)
                return;
            // The dataset is about to show another register, and Cancel discards the pending row.
            // What the user entered survives in these copies alone.
            const QVariant numero = pdvCampo("PDV_NUMEROCAIXA").Value();
            const QVariant valor = pdvCampo("PDV_VALORABRE").Value();
            const QVariant tabela = pdvCampo("PDV_NUMTABELA").Value();
            pdv.Cancel();
            // Remembers the list on the screen, so that it can be put back whether or not the
            // closing succeeds.
            const QString anterior = DM->PDV.SelectSQL();
            // FechaCaixa works on the current row, so the dataset is narrowed to the old register.
            // That makes it the row to be closed.
            reabrir(sqlBase() + QStringLiteral(" WHERE PDV.PDV_CODIGO = ") + QString::number(aberto));
            bool fechou = false;
            try {
                // The user has just agreed to the closing, so the general question is left out.
                // The warning about open tabs can still appear and be declined, which counts as
                // not closed.
                fechou = FechaCaixa(false);
            } catch (const rtl::EAbort &) {
                fechou = false;
            } catch (const std::exception &) {
                // The message below tells the user; the old register stays open.
                fechou = false;
            }
            // The new row is already gone at this point. The opening is given up as a whole: the
            // former list returns and the panel closes, so the user starts again with Abertura.
            if (!fechou) {
                MsgErro(QStringLiteral("Erro"),
                        QStringLiteral("Ocorreu um erro ao fechar o caixa do funcionário, "
                                       "o processo será cancelado!"));
                reabrir(anterior);
                mostrarPainel(false);
                return;
            }
            reabrir(anterior);
            // Read again because closing may have taken a while over questions and printing. The
            // new register then does not carry an opening time earlier than the closing of the old
            // one.
            lerServidor();
            novaLinha(funcionario, numero, valor, tabela);
        }
    }

    // These rules apply when the fiscal side reports SAT in use. They come after the old register
    // was closed: employee 7 reopening register 7 would otherwise be stopped by their own previous
    // opening. A refusal keeps the row pending, so the number can be corrected.
    if (vxcounter::programaSATFiscal() > 0) {
        const vxdb::Field &numero = pdvCampo("PDV_NUMEROCAIXA");
        if (numero.IsNull() || numero.AsInteger() < 0 || numero.AsInteger() > 999) {
            MsgErro(QStringLiteral("Erro"), QStringLiteral("O número do caixa deve estar entre 0 e 999!"));
            EdtNumero->setFocus();
            return;
        }
        vxdb::Query q(&DM->BaseDados, &DM->DBTrans);
        q.setSQL(QStringLiteral(
            "SELECT PDV_CODIGO FROM PDV WHERE PDV_NUMEROCAIXA = :NUMERO AND PDV_DATAFECHA IS NULL"));
        q.ParamByName(QStringLiteral("NUMERO")).setAsInteger(numero.AsInteger());
        q.Open();
        if (!q.Eof()) {
            MsgErro(QStringLiteral("Erro"),
                    QStringLiteral("Já existe um PDV aberto com este número de caixa, use outro!"));
            return;
        }
    }

    // Price tables run from 0 to 5. A 5 is kept, while 6 or -1 is replaced by 0 without a message.
    const int tabela = pdvCampo("PDV_NUMTABELA").AsInteger();
    if (tabela > 5 || tabela < 0)
        pdvCampo("PDV_NUMTABELA").setAsInteger(0);
    if (pdvCampo("PDV_VALORABRE").IsNull())
        pdvCampo("PDV_VALORABRE").setAsCurrency(rtl::Currency());
    // Posting comes before the panel is closed: if it throws, the lines below do not run and the
    // panel stays up. Atualizar follows last because it works on a stored row, whose code it
    // passes to the procedure.
    VXDBManager()->PostDataSet(&pdv);
    mostrarPainel(false);
    Atualizar();
}

// Drops the pending row before the list is enabled again, so the grid is not handed back with an
// unfinished register in it.
void TFrmMovCaixa::CancelarAbertura()
{
    TraceExec(QStringLiteral("TFrmMovCaixa.BtnCancelarClick"), kTraceMovCaixa + QStringLiteral("7"));
    if (DM->PDV.State() == vxdb::DataSetState::Insert)
        DM->PDV.Cancel();
    mostrarPainel(false);
}

// Closes the current register. Returns false when a rule refuses or the user declines, and throws
// on when the writing fails; ConfirmarAbertura treats both as not closed. Perguntar leaves out the
// general confirmation and nothing else.
bool TFrmMovCaixa::FechaCaixa(bool Perguntar)
{
    TraceExec(QStringLiteral("TFrmMovCaixa.FechaCaixa"), kTraceMovCaixa + QStringLiteral("8"));
    if (!registroAtual()) {
        MsgErro(QStringLiteral("Erro"), kSemRegistroMovCaixa);
        return false;
    }
    // The closing date is the mark of a closed register, here as in the queries of
    // ConfirmarAbertura and SairNumero.
    if (!pdvCampo("PDV_DATAFECHA").IsNull()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Este caixa já foi fechado!"));
        return false;
    }
    // The setting decides what open tabs mean: 1 refuses the closing, 2 asks for an extra
    // confirmation, and 0 ignores them, in which case they are not even counted. The count covers
    // the whole COMANDAS table, not just this register's tabs.
    const int comandas = vxcounter::configuracao(QStringLiteral("CFG_PDV_FECHACOMANDAS"));
    const int abertas = comandas > 0 ? VXDBManager()->GetValueInteger(
                                           QStringLiteral("TOTAL"),
                                           QStringLiteral("SELECT COUNT(COM_CODIGO) AS TOTAL FROM COMANDAS"))
                                     : 0;
    if (comandas == 1 && abertas != 0) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Existem comandas abertas no PDV e o caixa não pode ser fechado!") +
                    QLatin1Char('\n') +
                    QStringLiteral(
                        "Caso deseje fechar o caixa mesmo com comandas abertas altere as configurações "
                        "do sistema (menu FERRAMENTAS) e tente novamente."));
        return false;
    }
    if (Perguntar && MsgPergunta(QStringLiteral("Fechar Caixa"),
                                 QStringLiteral("Deseja fechar o caixa do funcionário!")) != ui::mrOk)
        return false;
    // Does not depend on Perguntar, so this warning also appears when an old register is closed on
    // the way to a new opening.
    if (comandas == 2 && abertas != 0 &&
        MsgPerguntaAviso(QStringLiteral("Aviso"),
                         QStringLiteral("Existem comandas abertas no PDV!") + QLatin1Char('\n') +
                             QStringLiteral("Tem certeza que deseja fechar o caixa mesmo assim?")) !=
            ui::mrOk)
        return false;

    // Read after the questions, so the closing time is when the user agreed and not when the first
    // message appeared.
    lerServidor();
    vxdb::DataSet &pdv = DM->PDV;
    const int codigo = codigoAtual();
    TVXDBManager *m = VXDBManager();
    // The closing and the totals it freezes are one change.
    try {
        vxdb::UnitOfWork unidade(DM->DBTrans);
        pdv.Edit();
        pdvCampo("PDV_DATAFECHA").setAsDate(DataServidor);
        pdvCampo("PDV_HORAFECHA").setAsTime(HoraServidor);
        // The closing stamp is posted before the procedure runs, so that the recalculation finds
        // it in the row.
        m->PostDataSet(&pdv);
        m->ExecuteScript(QStringLiteral("EXECUTE PROCEDURE SP_ATUALIZAPDV (") + QString::number(codigo) +
                             QLatin1Char(')'),
                         false);
        // Reached when both steps have succeeded. The retaining form of commit makes the change
        // permanent and keeps the transaction going, so the open datasets are not closed by it.
        unidade.CommitRetaining();
    } catch (...) {
        // A dataset left in Edit state would block the next operation on the shared PDV. The
        // refresh then drops the stamps from the screen.
        if (pdv.State() != vxdb::DataSetState::Browse)
            pdv.Cancel();
        try {
            pdv.Refresh();
        } catch (...) {
        }
        // An error of the refresh itself is swallowed above, so what the caller receives is the
        // original failure.
        throw;
    }
    // The procedure changed the totals in the database, not in the dataset's copy of the row;
    // without this the panel would show the old figures.
    pdv.Refresh();

    // NFC-e issued off-line still waiting to be sent.
    QVariantMap pendentes{{QStringLiteral("Acao"), QStringLiteral("Pesquisar")}};
    if (entrypoints::RunCall(QStringLiteral("TFrmAuxNFEPendencias"), pendentes) &&
        pendentes.value(QStringLiteral("Pendentes")).toBool() &&
        MsgPergunta(
            QStringLiteral("Notas Pendentes"),
            QStringLiteral("Existem NFC-e emitidas em contingência off-line pendentes de envio no sistema, "
                           "deseja fazer o envio destas notas?")) == ui::mrOk) {
        QVariantMap mostrar{{QStringLiteral("Acao"), QStringLiteral("Mostrar")}};
        entrypoints::OpenWindowWith(QStringLiteral("TFrmAuxNFEPendencias"),
                                    QStringLiteral("Controle/Processamento de Notas Pendentes"), mostrar);
    }

    if (ChkImprimir->isChecked()) {
        entrypoints::RunPrint(QStringLiteral("ImprimirFechamentoPDV"));
        if (MsgPergunta(QStringLiteral("Imprimir Produtos Vendidos"),
                        QStringLiteral("Deseja imprimir o extrato de produtos vendidos?")) == ui::mrOk) {
            // Format 3 prints the product list as a coupon; any other value, including the default
            // 0, prints it on A4.
            const int formato = LoadConfigFile(GetDirConfig(QStringLiteral("impressao.ini")),
                                               QStringLiteral("GERAL"), QStringLiteral("FORMATO"), 0)
                                    .toInt();
            ProdutosVendidos(formato == 3);
        }
    }
    return true;
}

// Has the server recalculate the stored totals of the current register, then reads the row again.
// ConfirmarAbertura uses it to fill a new register and Comprovante to print current figures.
void TFrmMovCaixa::Atualizar()
{
    TraceExec(QStringLiteral("TFrmMovCaixa.BtnAtualizarClick"), kTraceMovCaixa + QStringLiteral("9"));
    if (!registroAtual()) {
        MsgErro(QStringLiteral("Erro"), kSemRegistroMovCaixa);
        return;
    }
    VXDBManager()->ExecuteScript(QStringLiteral("EXECUTE PROCEDURE SP_ATUALIZAPDV (") +
                                     QString::number(codigoAtual()) + QLatin1Char(')'),
                                 false);
    DM->PDV.Refresh();
}

void TFrmMovCaixa::Periodo()
{
    TraceExec(QStringLiteral("TFrmMovCaixa.BtnPeriodoClick"), kTraceMovCaixa + QStringLiteral("10"));
    if (!ModuleAllowed(QStringLiteral("ESTAT"))) {
        MsgErro(QStringLiteral("Erro"),
                QStringLiteral("Você não tem permissão para acessar módulos estatísticos!"));
        return;
    }
    entrypoints::OpenWindow(QStringLiteral("TFrmEstatData"), QStringLiteral("Estatística do Período"));
}

void TFrmMovCaixa::Extrato(int Tipo)
{
    TraceExec(QStringLiteral("TFrmMovCaixa.Extrato"), kTraceMovCaixa + QStringLiteral("11"));
    if (!registroAtual()) {
        MsgErro(QStringLiteral("Erro"), kSemRegistroMovCaixa);
        return;
    }
    // Each extract kind has its own query, opened here and left open: the print call receives the
    // kind and no data. The code in the condition limits it to the current register.
    vxdb::Query &q = Tipo == 1 ? DMQuery->QPDVS : DMQuery->QPDVD;
    q.Close();
    q.setSQL(QStringLiteral("SELECT * FROM ") +
             (Tipo == 1 ? QStringLiteral("SP_EXTRATOPDVSIMPLES") : QStringLiteral("SP_EXTRATOPDVDETALHADO")) +
             QStringLiteral(" WHERE PDV_CODIGO = ") + QString::number(codigoAtual()) +
             QStringLiteral(" ORDER BY CATEGORIA, DATA, HORA"));
    q.Open();
    entrypoints::RunPrint(QStringLiteral("ImprimirExtratoFechamento"), {Tipo});
}

void TFrmMovCaixa::Totais()
{
    TraceExec(QStringLiteral("TFrmMovCaixa.Totais"), kTraceMovCaixa + QStringLiteral("12"));
    if (!registroAtual()) {
        MsgErro(QStringLiteral("Erro"), kSemRegistroMovCaixa);
        return;
    }
    entrypoints::RunPrint(QStringLiteral("ImprimirTotaisPDV"));
}

void TFrmMovCaixa::Comprovante(bool Cupom)
{
    TraceExec(QStringLiteral("TFrmMovCaixa.Comprovante"), kTraceMovCaixa + QStringLiteral("13"));
    if (!registroAtual()) {
        MsgErro(QStringLiteral("Erro"), kSemRegistroMovCaixa);
        return;
    }
    // The receipt would otherwise show the totals as of the last recalculation.
    Atualizar();
    entrypoints::RunPrint(Cupom ? QStringLiteral("ImprimirFechamentoCupom")
                                : QStringLiteral("ImprimirFechamentoA4"));
}

void TFrmMovCaixa::ProdutosVendidos(bool Cupom)
{
    TraceExec(QStringLiteral("TFrmMovCaixa.ProdutosVendidos"), kTraceMovCaixa + QStringLiteral("14"));
    if (!registroAtual()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum, registro de abertura selecionado !"));
        return;
    }
    // The sectors found in the product table are offered for selection, and the choice comes back
    // as a ready condition on SETOR.
    const QString setores =
        VXDBManager()->GetValueList(QStringLiteral("PRO_SETOR"), QStringLiteral("PRODUTOS"), QString());
    const QString condicao =
        GetSQLOptionList(setores, QStringLiteral("SETOR"), QStringLiteral("Selecione os setores"));
    // Two special answers: "N/D" ends without a report, while an empty condition means no
    // restriction and lists the products of all sectors.
    if (condicao == QLatin1String("N/D"))
        return;
    QString sql =
        QStringLiteral("SELECT * FROM SP_PRODUTOSPDV WHERE CODIGO=") + QString::number(codigoAtual());
    // The brackets keep the condition together. In CODIGO=12 AND SETOR='A' OR SETOR='B' the second
    // sector would bring in rows of other registers, because AND binds more tightly than OR.
    if (!condicao.isEmpty())
        sql += QStringLiteral(" AND (") + condicao + QLatin1Char(')');
    sql += QStringLiteral(" ORDER BY SETOR, PRODUTO");
    vxdb::Query &q = DMQuery->QPDVPROD;
    q.Close();
    q.setSQL(sql);
    q.Open();
    entrypoints::RunPrint(Cupom ? QStringLiteral("ImprimirProdutosVendidosCupom")
                                : QStringLiteral("ImprimirProdutosVendidosA4"));
}

void TFrmMovCaixa::ComandasCanceladas()
{
    TraceExec(QStringLiteral("TFrmMovCaixa.ComandasCanceladas"), kTraceMovCaixa + QStringLiteral("15"));
    if (!registroAtual()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum caixa selecionado!"));
        return;
    }
    if (!ModuleAllowed(QStringLiteral("COMCAN"))) {
        MsgErro(QStringLiteral("Erro"), kSemPermissaoMovCaixa);
        return;
    }
    // The dataset is opened on this register's rows first; the grid then shows what is open under
    // the same name.
    DM->DataCase.OpenDataSetSQL(QStringLiteral("COC"),
                                QStringLiteral("WHERE PDV_CODIGO = ") + QString::number(codigoAtual()), 0);
    DM->DataCase.ExecuteGrid(QStringLiteral("COC"));
}

void TFrmMovCaixa::ItensCancelados()
{
    TraceExec(QStringLiteral("TFrmMovCaixa.ItensCancelados"), kTraceMovCaixa + QStringLiteral("16"));
    if (!registroAtual()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum caixa selecionado!"));
        return;
    }
    // Cancelled items have a permission of their own, separate from the one for cancelled tabs.
    if (!ModuleAllowed(QStringLiteral("CINCAN"))) {
        MsgErro(QStringLiteral("Erro"), kSemPermissaoMovCaixa);
        return;
    }
    DM->DataCase.OpenDataSetSQL(QStringLiteral("CCI"),
                                QStringLiteral("WHERE PDV_CODIGO = ") + QString::number(codigoAtual()), 0);
    DM->DataCase.ExecuteGrid(QStringLiteral("CCI"));
}

// Lists the sales rows of the current register with the given VEN_PAGO. The menu passes 0 for
// sales and 1 for quotes, so 1 does not stand for paid sales here.
void TFrmMovCaixa::VendasDoCaixa(int Pago)
{
    TraceExec(QStringLiteral("TFrmMovCaixa.VendasDoCaixa"), kTraceMovCaixa + QStringLiteral("17"));
    if (!ModuleAllowed(QStringLiteral("VEN"))) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Você não tem permissão para acessar este módulo!"));
        return;
    }
    if (!registroAtual()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum caixa selecionado, faça uma pesquisa antes!"));
        return;
    }
    DM->DataCase.OpenDataSetSQL(QStringLiteral("VEN"),
                                QStringLiteral("WHERE VEN_PAGO = ") + QString::number(Pago) +
                                    QStringLiteral(" AND PDV_CODIGO = ") + QString::number(codigoAtual()),
                                0);
    DM->DataCase.ExecuteGrid(QStringLiteral("VEN"));
}

// Watches the grid, the totals panel and the fields of the opening panel. It swallows one thing,
// Ctrl+Delete on the grid; other events are acted on where needed and then passed to the base
// form, so the controls still handle them.
bool TFrmMovCaixa::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == DBGrid) {
            auto *k = static_cast<QKeyEvent *>(event);
            // No register is deleted from the list.
            if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier))
                return true;
        }
        break;
    case QEvent::FocusIn:
        // Runs at once, before the field has handled the focus itself, so the user finds the new
        // number already in place.
        if (watched == EdtNumero)
            EntrarNumero();
        break;
    case QEvent::FocusOut:
        // The edits write their value when they are left: the rules run after that.
        if (watched == CbFun)
            QTimer::singleShot(0, this, [this] { SairFuncionario(); });
        else if (watched == EdtNumero)
            QTimer::singleShot(0, this, [this] { SairNumero(); });
        break;
    case QEvent::Paint:
        // The filter sees the paint event before the panel does. The background is filled first,
        // and the painter is gone at the end of this block, before the panel's own painting goes
        // on.
        if (watched == PnTotais) {
            QPainter p(PnTotais);
            p.fillRect(PnTotais->rect(), Tema->ObjBackColor());
        }
        break;
    default:
        break;
    }
    return ui::Form::eventFilter(watched, event);
}

// F2 and ESC have two meanings: they confirm and cancel while the panel is up, and search and
// close otherwise. The early return keeps F3 to F8 without effect during an opening.
void TFrmMovCaixa::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    if (Abrindo()) {
        VXTeclaBotao(key, {{Qt::Key_F2, BtnConfirmar}, {Qt::Key_Escape, BtnCancelar}});
        return;
    }
    // F3 and F5 hand over a null button when theirs is disabled, so a user without the extract
    // permission cannot reach the menu by key.
    VXTeclaBotao(key, {{Qt::Key_F2, BtnPesquisar},
                       {Qt::Key_F3, BtnExtrato->isEnabled() ? BtnExtrato : nullptr},
                       {Qt::Key_F4, BtnAbertura},
                       {Qt::Key_F5, BtnFechamento->isEnabled() ? BtnFechamento : nullptr},
                       {Qt::Key_F6, BtnAtualizar},
                       {Qt::Key_F7, BtnPeriodo},
                       {Qt::Key_F8, BtnVisualizar},
                       {Qt::Key_Escape, BtnFechar}});
}
