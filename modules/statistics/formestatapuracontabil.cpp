/*
 * Fills the search panel's lists and default dates, turns the confirmed criteria into parameters
 * of one stored procedure call, and shows the rows in the grid or sends them to the printed
 * report. The result lives in DMQuery's QESTCTB, which the grid, the search and the report share,
 * so the report prints what the last search left there. Pesquisa switches between two modes, panel
 * open or grid active, and the visibility of the panel also decides which buttons the keys reach.
 * A search therefore goes from Pesquisa(true) through BtnPesqOKClick, which returns to the grid
 * mode once the query is open.
 */
#include "formestatapuracontabil.h"

#include "dm.h"
#include "dmquery.h"
#include "imprimirestatisticas.h"
#include "platform/db/query.h"
#include "platform/rtl/dateutils.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_estatisticas_tela.h"
#include "vx_form_titulada.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kTraceApura = QStringLiteral("FORMESTATAPURACONTABIL");
// Serves both as the caption the user sees and as the value escolhaApura compares with, so the
// lists must be filled from this constant and not from a copy of the text.
const QString kTudoApura = QStringLiteral("<<TUDO>>");

// The descriptions of one kind of the auxiliary table, headed by "<<TUDO>>".
void listaAuxiliar(QComboBox *lista, const char *id)
{
    // The id is joined into the SQL text between quotes, so it has to be a fixed code without
    // apostrophes, as the three that FormShow passes.
    const QString texto =
        VXDBManager()->GetValueList(QStringLiteral("TCA_DESCRICAO"), QStringLiteral("TABCATEGORIAS"),
                                    QStringLiteral("TCA_ID = '") + QLatin1String(id) + QLatin1Char('\''));
    // The constructor has already put "<<TUDO>>" in the list, so without clearing it the item
    // would appear twice.
    lista->clear();
    lista->addItem(kTudoApura);
    // The values arrive as one text with a description per line; both line endings are accepted,
    // and blank lines would otherwise become empty choices.
    for (const QString &l : texto.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts))
        lista->addItem(l);
    lista->setCurrentIndex(0);
}

// The chosen item; "<<TUDO>>" is no filter.
QString escolhaApura(const QComboBox *lista)
{
    const QString t = lista->currentText();
    return t == kTudoApura ? QString() : t;
}

} // namespace

TFrmEstatApuraContabil::TFrmEstatApuraContabil(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmEstatApuraContabil.Create"), kTraceApura + QStringLiteral("1"));
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmEstatApuraContabil"),
                QStringLiteral("Apuração de Compras, Vendas e Estoque"), 1100, 620, vxestatisticas::kEstilo);

    // The grid is bound to a query this form doesn't own, which is why the destructor has to
    // unbind it.
    VXDbGrid1 = vxestatisticas::grade(this, Tema, &DMQuery->QESTCTB,
                                      {{"PRODUTO", "Produto", 260},
                                       {"ESTOQUE_ANTERIOR", "Estoque Anterior", 80},
                                       {"COMPRAS_QTDE", "Compras", 70},
                                       {"COMPRAS_VALOR", "Compras $", 80},
                                       {"VENDAS_QTDE", "Vendas", 70},
                                       {"VENDAS_VALOR", "Vendas $", 80},
                                       {"VENDAS_CUSTO", "Vendas Custo", 80},
                                       {"VENDAS_LUCRO", "Vendas Lucro", 80},
                                       {"COMPRAS_LUCRO", "Compras Lucro", 80},
                                       {"ESTOQUE_OUTROS", "Acertos Estoque", 80},
                                       {"ESTOQUE_ATUAL", "Estoque Atual", 80}});
    layout->addWidget(VXDbGrid1, 1);

    BtnPesquisar = VXBotaoTema(this, Tema, QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"));
    BtnRelatorio = VXBotaoTema(this, Tema, QStringLiteral("BtnRelatorio"), QStringLiteral("Relatório F3"));
    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    vxestatisticas::linhaBotoes(layout, {BtnPesquisar, BtnRelatorio}, BtnFechar);

    // The search panel floats over the grid.
    PnPesquisa = new QFrame(this);
    // The style sheet below selects the panel by this name; changing one without the other loses
    // the colours.
    PnPesquisa->setObjectName(QStringLiteral("PnPesquisa"));
    PnPesquisa->setFrameShape(QFrame::Box);
    // Takes the colours from the data module's theme when there is a data module, otherwise from
    // the form's own.
    const TVXTheme *cores = DM ? &DM->Temas : Tema;
    PnPesquisa->setStyleSheet(
        QStringLiteral("#PnPesquisa { background: %1; } #PnPesquisa QLabel { color: %2; }")
            .arg(cores->ObjLineColor2().name(), cores->ObjLineFontColor2().name()));
    auto *titulo = new QLabel(QStringLiteral("PESQUISA"), PnPesquisa);
    titulo->setAlignment(Qt::AlignCenter);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    CbIni = vxestatisticas::editData(PnPesquisa, Tema, QStringLiteral("CbIni"));
    CbFim = vxestatisticas::editData(PnPesquisa, Tema, QStringLiteral("CbFim"));
    // The position of each item is what the search sends as MOVIMENTO, so the order must follow
    // the numbers in the captions: the third item, "2 - ...", has index 2.
    CbMovimento = vxestatisticas::lista(PnPesquisa, QStringLiteral("CbMovimento"),
                                        {QStringLiteral("0 - APENAS PRODUTOS MOVIMENTADOS"),
                                         QStringLiteral("1 - TODOS OS PRODUTOS"),
                                         QStringLiteral("2 - APENAS PRODUTOS SEM MOVIMENTO"),
                                         QStringLiteral("3 - APENAS SEM VENDAS NO PERÍODO"),
                                         QStringLiteral("4 - APENAS PRODUTOS COM ESTOQUE")});
    EdtNome = new QLineEdit(PnPesquisa);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    EdtNome->setMaxLength(120);
    // The three lists hold only the neutral item until FormShow reads the descriptions from the
    // database.
    CbCategoria = vxestatisticas::lista(PnPesquisa, QStringLiteral("CbCategoria"), {kTudoApura});
    CbSetor = vxestatisticas::lista(PnPesquisa, QStringLiteral("CbSetor"), {kTudoApura});
    CbFabricante = vxestatisticas::lista(PnPesquisa, QStringLiteral("CbFabricante"), {kTudoApura});
    BtnPesqOK = VXBotaoTema(PnPesquisa, Tema, QStringLiteral("BtnPesqOK"), QStringLiteral("Pesquisar F2"));
    BtnPesqCan = VXBotaoTema(PnPesquisa, Tema, QStringLiteral("BtnPesqCan"), QStringLiteral("Cancelar ESC"));
    auto *g = new QGridLayout(PnPesquisa);
    g->addWidget(titulo, 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Período:"), PnPesquisa), 1, 0);
    auto *periodo = new QHBoxLayout;
    periodo->addWidget(CbIni);
    periodo->addWidget(new QLabel(QStringLiteral("até"), PnPesquisa));
    periodo->addWidget(CbFim);
    periodo->addStretch();
    g->addLayout(periodo, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Exibição / Mostrar:"), PnPesquisa), 2, 0);
    g->addWidget(CbMovimento, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Nome:"), PnPesquisa), 3, 0);
    g->addWidget(EdtNome, 3, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Categoria:"), PnPesquisa), 4, 0);
    g->addWidget(CbCategoria, 4, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Setor:"), PnPesquisa), 5, 0);
    g->addWidget(CbSetor, 5, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Fabricante:"), PnPesquisa), 6, 0);
    g->addWidget(CbFabricante, 6, 1, 1, 3);
    auto *linha = new QHBoxLayout;
    linha->addStretch();
    linha->addWidget(BtnPesqOK);
    linha->addWidget(BtnPesqCan);
    g->addLayout(linha, 7, 0, 1, 4);
    // The panel belongs to no layout of the form, so nothing else sizes or places it: the size is
    // fixed here and centrarPesquisa computes the position.
    PnPesquisa->setFixedSize(520, 300);
    // A child that isn't hidden explicitly would appear together with the form.
    PnPesquisa->hide();

    // This button only opens the panel; the query runs from BtnPesqOK. Cancelling closes the panel
    // and leaves the rows of the last search in the grid.
    BtnPesquisar->OnClick = [this] { Pesquisa(true); };
    BtnRelatorio->OnClick = [this] { BtnRelatorioClick(); };
    BtnFechar->OnClick = [this] { done(ui::mrCancel); };
    BtnPesqOK->OnClick = [this] { BtnPesqOKClick(); };
    BtnPesqCan->OnClick = [this] { Pesquisa(false); };
}

TFrmEstatApuraContabil::~TFrmEstatApuraContabil()
{
    // Unbinds the grid from the shared query before the widgets are destroyed, so the dataset,
    // which isn't part of this form, isn't left tied to a grid that is gone.
    VXDbGrid1->setDataSet(nullptr);
}

void TFrmEstatApuraContabil::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // The flag is kept in the form and handed over with the event, so that the lists and dates are
    // set up by the first display and later ones keep what the user chose.
    if (vxestatisticas::primeiraExibicao(event, m_mostrada))
        FormShow();
}

void TFrmEstatApuraContabil::resizeEvent(QResizeEvent *event)
{
    ui::Form::resizeEvent(event);
    // Recentres even while the panel is hidden, which costs nothing and keeps its position
    // current.
    centrarPesquisa();
}

void TFrmEstatApuraContabil::centrarPesquisa()
{
    // With the initial 1100 by 620 window and the 520 by 300 panel this gives x = (1100 - 520) / 2
    // = 290 and y = (620 - 300) / 2 = 160.
    PnPesquisa->move((width() - PnPesquisa->width()) / 2, (height() - PnPesquisa->height()) / 2);
    // The panel overlaps the grid, its sibling, and must be on top of it to be seen and clicked.
    PnPesquisa->raise();
}

void TFrmEstatApuraContabil::FormShow()
{
    TraceExec(QStringLiteral("TFrmEstatApuraContabil.FormShow"), kTraceApura + QStringLiteral("2"));
    listaAuxiliar(CbCategoria, "PRO_CATEG");
    listaAuxiliar(CbSetor, "PRO_SETOR");
    listaAuxiliar(CbFabricante, "PRO_FABRI");
    // Read once so both ends come from the same day: on 17 May the period is 1 May to 17 May.
    const QDate hoje = rtl::Date();
    CbIni->setValue(rtl::StartOfTheMonth(hoje));
    CbFim->setValue(hoje);
    Pesquisa(false);
}

void TFrmEstatApuraContabil::Pesquisa(bool mostrar)
{
    PnPesquisa->setVisible(mostrar);
    // The casts give the braced list a single element type, since the pointers are of different
    // classes.
    for (QWidget *w : {static_cast<QWidget *>(BtnPesquisar), static_cast<QWidget *>(BtnRelatorio),
                       static_cast<QWidget *>(BtnFechar), static_cast<QWidget *>(VXDbGrid1)})
        w->setEnabled(!mostrar);
    // Focus is set last because disabling the button that held it makes Qt move the focus
    // elsewhere.
    if (mostrar) {
        centrarPesquisa();
        CbIni->setFocus();
    }
}

void TFrmEstatApuraContabil::BtnPesqOKClick()
{
    TraceExec(QStringLiteral("TFrmEstatApuraContabil.BtnPesqOKClick"), kTraceApura + QStringLiteral("3"));
    const QDate ini = vxestatisticas::dataDe(CbIni);
    const QDate fim = vxestatisticas::dataDe(CbFim);
    // Each missing date ends the method with the panel still open and the focus on the field to
    // fill; the query hasn't been touched yet, so the previous rows remain.
    if (!ini.isValid()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Preencha a data inicial!"));
        CbIni->setFocus();
        return;
    }
    if (!fim.isValid()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Preencha a data final!"));
        CbFim->setFocus();
        return;
    }
    vxdb::Query &q = DMQuery->QESTCTB;
    // The query may still be open from the previous search, and it is closed before its text and
    // parameters change.
    q.Close();
    q.setSQL(
        QStringLiteral("SELECT * FROM SP_ESTATCONTABIL(:INICIO, :FIM, :MOVIMENTO, :NOME, :CATEGORIA, :SETOR, "
                       ":FABRICANTE) ORDER BY 1"));
    q.ParamByName(QStringLiteral("INICIO")).setAsDate(ini);
    q.ParamByName(QStringLiteral("FIM")).setAsDate(fim);
    q.ParamByName(QStringLiteral("MOVIMENTO")).setAsInteger(CbMovimento->currentIndex());
    q.ParamByName(QStringLiteral("NOME")).setAsString(EdtNome->text());
    // The three lists pass through escolhaApura, so "<<TUDO>>" reaches the procedure as an empty
    // string and never as a literal description.
    q.ParamByName(QStringLiteral("CATEGORIA")).setAsString(escolhaApura(CbCategoria));
    q.ParamByName(QStringLiteral("SETOR")).setAsString(escolhaApura(CbSetor));
    q.ParamByName(QStringLiteral("FABRICANTE")).setAsString(escolhaApura(CbFabricante));
    q.Open();
    // Quantities show up to three decimals and drop trailing zeros, while money keeps two: 12.5
    // appears with one decimal here and with two in the value columns.
    vxestatisticas::formatar(
        q, {"ESTOQUE_ANTERIOR", "COMPRAS_QTDE", "VENDAS_QTDE", "ESTOQUE_OUTROS", "ESTOQUE_ATUAL"},
        QStringLiteral(",0.###"));
    vxestatisticas::formatar(
        q, {"COMPRAS_VALOR", "VENDAS_VALOR", "VENDAS_CUSTO", "VENDAS_LUCRO", "COMPRAS_LUCRO"},
        QStringLiteral(",0.00"));
    // Reached only after the query has opened, so an exception from Open would leave the panel and
    // its criteria on screen.
    Pesquisa(false);
}

void TFrmEstatApuraContabil::BtnRelatorioClick()
{
    TraceExec(QStringLiteral("TFrmEstatApuraContabil.BtnRelatorioClick"), kTraceApura + QStringLiteral("4"));
    vxdb::Query &q = DMQuery->QESTCTB;
    // Active is tested first, so IsEmpty is asked only of an open query; before the first search
    // the user gets the message instead of an empty report.
    if (!q.Active() || q.IsEmpty()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum registro para imprimir!"));
        return;
    }
    // Lives until the method returns, so it covers the whole print call while the report works on
    // the query the grid is bound to.
    const vxdb::ControlsDisabled quieto(q);
    const QString formato = QStringLiteral("dd/MM/yyyy");
    ImprimirApuraContabil(QStringLiteral("Período de ") + vxestatisticas::dataDe(CbIni).toString(formato) +
                          QStringLiteral(" até ") + vxestatisticas::dataDe(CbFim).toString(formato));
}

// Escape and F2 each have two meanings. With the panel hidden F2 opens it, and a second F2 runs
// the search; Escape closes the panel first and the form only when pressed again. F3 does nothing
// while the panel is open.
void TFrmEstatApuraContabil::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    if (PnPesquisa->isVisible())
        VXTeclaBotao(key, {{Qt::Key_Escape, BtnPesqCan}, {Qt::Key_F2, BtnPesqOK}});
    else
        VXTeclaBotao(key,
                     {{Qt::Key_Escape, BtnFechar}, {Qt::Key_F2, BtnPesquisar}, {Qt::Key_F3, BtnRelatorio}});
}
