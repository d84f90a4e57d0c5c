/*
 * Holds what the statistics windows share: helpers for date edits, the hint panel, buttons,
 * shortcut keys and result columns, and a base form that puts them together. A derived form calls
 * Resultado from its constructor to create the grid, buttons and panel. The first show then runs
 * its FormShow, and clicks or function keys reach its overridden handlers. A search leaves its SQL
 * in LastSQL, which F5 displays. The report and chart buttons start disabled, and the derived
 * form's search enables them.
 */
#include "vx_estatisticas_tela.h"

#include "dm.h"
#include "platform/db/memdataset.h"
#include "platform/ui/form.h"
#include "platform/ui/modal.h"
#include "vx_controls.h"
#include "vx_dbgrid.h"
#include "vx_theme.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QLabel>
#include <QMessageBox>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vxestatisticas {

const char *const kTextoInfo =
    "Nenhuma informação para exibir. Selecione as opções em TOTALIZAÇÃO e em VALOR A "
    "CALCULAR e clique em Pesquisar";

TVXControlEdit *editData(QWidget *parent, TVXTheme *theme, const QString &name)
{
    auto *e = new TVXControlEdit(parent);
    e->setObjectName(name);
    e->setEditStyle(esDate);
    e->setEditFormat(QStringLiteral("DD/MM/YYYY"));
    e->setEditDisplay(QStringLiteral("DD/MM/YYYY"));
    e->setTheme(theme);
    e->setFixedWidth(110);
    return e;
}

// The panel is put in no layout. It floats over the form at a fixed size, so centrarInfo has to
// place it again whenever the form is resized.
TVXPanel *painelInfo(QWidget *parent, TVXTheme *theme)
{
    auto *p = new TVXPanel(parent);
    p->setObjectName(QStringLiteral("PnInfo"));
    p->setTheme(theme);
    auto *texto = new QLabel(QString::fromUtf8(kTextoInfo), p);
    texto->setObjectName(QStringLiteral("LblInfo"));
    texto->setWordWrap(true);
    texto->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(14);
    f.setBold(true);
    texto->setFont(f);
    auto *l = new QVBoxLayout(p);
    l->setContentsMargins(16, 10, 16, 10);
    l->addWidget(texto);
    p->setFixedSize(440, 90);
    return p;
}

void centrarInfo(TVXPanel *info)
{
    const QWidget *pai = info->parentWidget();
    // The position is relative to the parent, which must exist: in a parent of 1000 by 640, the
    // 440 by 90 panel goes to 280, 275. Raising it keeps it above its siblings.
    info->move((pai->width() - info->width()) / 2, (pai->height() - info->height()) / 2);
    info->raise();
}

// An empty edit gives an invalid QDate, which the searches test with isValid to leave that end of
// the period open.
QDate dataDe(const TVXControlEdit *edit)
{
    return edit->HasValue() ? edit->GetValueDate().date() : QDate();
}

bool primeiraExibicao(const QShowEvent *event, bool &mostrada)
{
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored, and do not count as a first showing.
    if (event->spontaneous() || mostrada)
        return false;
    mostrada = true;
    return true;
}

bool teclaEstatistica(int &key, const Teclas &botoes, const QString &lastSQL)
{
    auto clicar = [](TVXButton *botao) {
        return [botao] {
            // The keys obey the state of the buttons, so F3 and F4 do nothing until a search has
            // enabled the report and the chart.
            if (botao->isEnabled())
                botao->Click();
        };
    };
    return VXTeclaAcao(key, {{Qt::Key_Escape, clicar(botoes.fechar)},
                             {Qt::Key_F2, clicar(botoes.pesquisar)},
                             {Qt::Key_F3, clicar(botoes.relatorio)},
                             {Qt::Key_F4, clicar(botoes.grafico)},
                             {Qt::Key_F5, [&lastSQL] {
                                  QMessageBox caixa(QMessageBox::NoIcon, QApplication::applicationName(),
                                                    lastSQL, QMessageBox::Ok);
                                  ui::execModal(caixa);
                              }}});
}

Teclas botoesEstatistica(QWidget *form, TVXTheme *theme, QBoxLayout *layout)
{
    // Teclas is filled by position, here and in FormKeyDown, in the order search, report, chart,
    // close. Swapping two buttons would still compile but tie a key to the wrong one.
    const Teclas b{VXBotaoTema(form, theme, QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2")),
                   VXBotaoTema(form, theme, QStringLiteral("BtnRelatorio"), QStringLiteral("Relatório F3")),
                   VXBotaoTema(form, theme, QStringLiteral("BtnGrafico"), QStringLiteral("Gráfico F4")),
                   VXBotaoTema(form, theme, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"))};
    b.relatorio->setEnabled(false);
    b.grafico->setEnabled(false);
    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(8, 0, 8, 0);
    linha->addWidget(b.pesquisar);
    linha->addWidget(b.relatorio);
    linha->addWidget(b.grafico);
    linha->addStretch();
    linha->addWidget(b.fechar);
    layout->addLayout(linha);
    return b;
}

// The first column is text of tamanhoTexto characters and the later ones are floats: on the
// monthly screen DAD_MES is a String of 100 and DAD_VALOR a Float. Labels and formats need a
// second pass, because they are set on fields looked up after CreateDataSet. Each call appends
// columns to the grid, so callers first check that the dataset is not active.
void criarResultado(vxdb::MemDataSet &tabela, int tamanhoTexto, TVXDbGrid *grid,
                    std::initializer_list<ColunaResultado> colunas)
{
    tabela.setName(QStringLiteral("TblDados"));
    tabela.ClearFieldDefs();
    bool texto = true;
    for (const ColunaResultado &c : colunas) {
        tabela.AddFieldDef(QLatin1String(c.campo), texto ? vxdb::FieldType::String : vxdb::FieldType::Float,
                           texto ? tamanhoTexto : 0);
        texto = false;
    }
    tabela.CreateDataSet();
    grid->setDataSet(&tabela);
    for (const ColunaResultado &c : colunas) {
        vxdb::Field &f = tabela.FieldByName(QLatin1String(c.campo));
        f.setDisplayLabel(QString::fromUtf8(c.legenda));
        f.setDisplayFormat(QLatin1String(c.formato));
        grid->AddColumn(f.FieldName(), f.DisplayLabel(), c.largura);
    }
}

TVXDbGrid *grade(QWidget *parent, TVXTheme *theme, vxdb::DataSet *dados,
                 std::initializer_list<ColunaGrade> colunas)
{
    auto *g = new TVXDbGrid(parent);
    g->setObjectName(QStringLiteral("VXDbGrid1"));
    g->setTheme(theme);
    g->setDataSet(dados);
    for (const ColunaGrade &c : colunas)
        g->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.legenda), c.largura);
    return g;
}

void linhaBotoes(QBoxLayout *layout, std::initializer_list<QWidget *> esquerda, QWidget *fechar)
{
    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(8, 0, 8, 0);
    for (QWidget *b : esquerda)
        linha->addWidget(b);
    // The stretch takes up the free width and pushes the closing button to the right edge.
    linha->addStretch();
    linha->addWidget(fechar);
    layout->addLayout(linha);
}

QComboBox *lista(QWidget *parent, const QString &name, const QStringList &itens)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(itens);
    c->setCurrentIndex(itens.isEmpty() ? -1 : 0);
    return c;
}

void formatar(vxdb::DataSet &dados, std::initializer_list<const char *> campos, const QString &formato)
{
    // A name the dataset does not have is skipped, so one list can serve results with different
    // columns.
    for (const char *campo : campos)
        if (vxdb::Field *f = dados.FindField(QLatin1String(campo)))
            f->setDisplayFormat(formato);
}

// The key column goes into the SQL as text and must be a column name, while the code is bound as a
// parameter. The record is opened before the action is triggered. The first action with that
// object name in a top-level window is used, and ExecuteGrid runs only when none is found.
void abrirPelaAcao(const QString &caso, const QString &campoChave, int codigo, const QString &acao)
{
    if (!DM)
        return;
    DM->DataCase.OpenDataSetSQL(caso, QStringLiteral("WHERE ") + campoChave + QStringLiteral(" = :CODIGO"), 0,
                                {{QStringLiteral("CODIGO"), codigo}});
    // The action goes through the main window's permission gate.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *a = w->findChild<QAction *>(acao)) {
            a->trigger();
            return;
        }
    DM->DataCase.ExecuteGrid(caso);
}

} // namespace vxestatisticas

TFrmTelaEstatistica::TFrmTelaEstatistica(QWidget *owner) : TVXFormTitulada(owner) {}

TFrmTelaEstatistica::~TFrmTelaEstatistica()
{
    // The grid is a child widget, deleted by the QWidget destructor after this class's own members
    // are gone, so it has to let go of the dataset here.
    if (GridView)
        GridView->setDataSet(nullptr);
}

void TFrmTelaEstatistica::Resultado(QVBoxLayout *layout)
{
    GridView = new TVXDbGrid(this);
    GridView->setObjectName(QStringLiteral("GridView"));
    GridView->setTheme(Tema);
    layout->addWidget(GridView, 1);

    const vxestatisticas::Teclas botoes = vxestatisticas::botoesEstatistica(this, Tema, layout);
    BtnPesquisar = botoes.pesquisar;
    BtnRelatorio = botoes.relatorio;
    BtnGrafico = botoes.grafico;
    BtnFechar = botoes.fechar;

    PnInfo = vxestatisticas::painelInfo(this, Tema);

    // These call virtual methods at click time, when the derived form is complete, so its
    // overrides run even though Resultado is called from a constructor.
    BtnPesquisar->OnClick = [this] { BtnPesquisarClick(); };
    BtnRelatorio->OnClick = [this] { BtnRelatorioClick(); };
    BtnGrafico->OnClick = [this] { BtnGraficoClick(); };
    BtnFechar->OnClick = [this] { done(ui::mrCancel); };
}

void TFrmTelaEstatistica::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // The base form sees the key first and gets it by reference, so the shortcuts test whatever
    // value it leaves.
    TVXFormTitulada::FormKeyDown(key, shift);
    vxestatisticas::teclaEstatistica(key, {BtnPesquisar, BtnRelatorio, BtnGrafico, BtnFechar}, LastSQL);
}

void TFrmTelaEstatistica::showEvent(QShowEvent *event)
{
    TVXFormTitulada::showEvent(event);
    if (!m_mostrado) {
        // Set before the call, so a show event raised during FormShow cannot start it again.
        m_mostrado = true;
        FormShow();
    }
}

void TFrmTelaEstatistica::resizeEvent(QResizeEvent *event)
{
    TVXFormTitulada::resizeEvent(event);
    // The panel exists only once Resultado has run.
    if (PnInfo)
        vxestatisticas::centrarInfo(PnInfo);
}
