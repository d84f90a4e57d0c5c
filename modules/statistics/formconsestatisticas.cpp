/*
 * Builds the statistics menu from a static table of buttons and prepares the data definitions that
 * its statistics read. The constructor makes one page per tab and gives each button a click
 * handler that opens a window, runs a consultation case, or starts the ABC curve or the monthly
 * evolution. FormShow then hides the buttons of features the store lacks and rewrites the profit
 * queries with the store's own formula. The curve and the monthly evolution are described in the
 * shared lists FieldGroups and AnaliticMonths, which are cleared and filled again just before the
 * statistic is opened.
 */
#include "formconsestatisticas.h"

#include "bibglobal.h"
#include "dm.h"
#include "dmquery.h"
#include "entrypoints.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_estatisticas.h"
#include "vx_estatisticas_tela.h"
#include "vx_form_titulada.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Prefix of the trace codes; the digit added tells the steps apart: 1 constructor, 2 FormShow, 3 a
// table button, 4 the ABC curve, 5 the monthly evolution.
const QString kTraceConsEstat = QStringLiteral("FORMCONSESTATISTICAS");

// Selects the OnClick the constructor gives a button, and with it how the button's alvo is read.
enum TAcaoMenuEstat {
    amTela,   // a statistics screen, opened by its registered name
    amCaso,   // the list of a consultation case
    amCurva,  // the ABC curve
    amMensal, // the monthly evolution
};

// One button of the menu. The texts are UTF-8 literals and are converted with fromUtf8, while nome
// and alvo are plain ASCII identifiers read as Latin-1.
struct TBotaoMenuEstat
{
    // Index into kAbasMenuEstat, counted from 0; it is used unchecked to pick the page, so it must
    // stay below the number of tabs.
    int aba;
    const char *nome, *legenda, *descricao;
    TAcaoMenuEstat acao;
    // A window's registered name for amTela, a case code for amCaso, and nullptr for amCurva and
    // amMensal, whose handlers need no target.
    const char *alvo;
};

// The position here is the tab number used by the button table, and the cost note is put on page 3
// by number. Inserting or moving a tab means renumbering both.
constexpr const char *kAbasMenuEstat[] = {"PERIÓDICAS", "PREVISÕES", "OUTRAS", "CUSTO", "RISCO"};

// Within a tab the buttons appear in the order of these rows. The nome becomes the object name,
// and BtnProducao, BtnCustoMateria and BtnTempoServ are looked up by it later, so renaming one
// here without its lookup leaves a null pointer that FormShow would use.
constexpr TBotaoMenuEstat kBotoesMenuEstat[] = {
    {0, "VXDetailButton2", "Resultado do Ano", "Exibe o resultado do sistema comparando mês a mês", amTela,
     "TFrmEstatPeriodo"},
    {0, "VXDetailButton11", "Evolução Mensal", "Permite consultar a evolução financeira do sistema mês a mês",
     amMensal, nullptr},
    {0, "VXDetailButton3", "Vendas por Período", "Permite visualizar o volume de vendas dia a dia", amCaso,
     "VENDIA"},
    {0, "VXDetailButton14", "Resultado do Período",
     "Exibe alguns totalizadores baseados num intervalo de datas informado", amTela, "TFrmEstatData"},
    {0, "VXDetailButton15", "Caixa por Categoria Mês a Mês",
     "Exibe os totais por categoria do fluxo de caixa mês a mês do período de 1 ano", amTela,
     "TFrmEstatCaixaCategMes"},
    {0, "BtnProducao", "Produção do Período",
     "Permite visualizar a quantidade total produzida por produto em um determinado período", amCaso,
     "PROPER"},
    {1, "VXDetailButton5", "Previsão de Estoque",
     "Permite visualizar o dia previsto para o término do estoque do produto com base nas vendas dos últimos "
     "3 "
     "meses",
     amCaso, "PREVEST"},
    {1, "VXDetailButton6", "Previsão Financeira",
     "Permite visualizar o saldo previsto diariamente com base no saldo das contas e nas contas a "
     "receber/pagar",
     amCaso, "PREFIN"},
    {2, "VXDetailButton8", "Venda Casada",
     "Permite consultar as combinações de vendas entre produtos (produtos vendidos juntos numa mesma venda) "
     "utilizando o algoritmo APRIORI.",
     amTela, "TFrmEstatMineraApr"},
    {2, "VXDetailButton9", "Curva ABC",
     "Permite realizar consultas comparativas classificando movimentos de vendas por produto, cliente, "
     "funcionário, entre outros.",
     amCurva, nullptr},
    {2, "VXDetailButton13", "Total do Estoque",
     "Permite visualizar o total de produtos em estoque e o valor do estoque em cada tabela de preço. "
     "Desconsidera produtos com estoque negativo.",
     amCaso, "ESTEST"},
    {2, "BtnTempoServ", "Tempo de Serviço",
     "Esta estatística permite visualizar o tempo total e médio entre etapas das ordens de serviço.", amCaso,
     "TEMSER"},
    {2, "BtnTotDinam", "Totalização de Vendas",
     "Permite cruzar informações das vendas para obter totais por dia, cliente, produto, funcionário, "
     "cartão, "
     "bairro, cidade, categoria de cliente ou produto, setor, tipo de produto, entre outras.",
     amTela, "TFrmEstatCruzaVendas"},
    {2, "VXDetailButton16", "Apuração de Compras, Vendas e Estoque",
     "Estatística contábil que permite consultar compras, vendas e lucro de um período produto a produto, "
     "exibindo também o estoque anterior e atual",
     amTela, "TFrmEstatApuraContabil"},
    {2, "BtnPosEstoque", "Posição do Estoque",
     "Permite consultar a posição do estoque em um período ou até uma data determinada. Caso informe só a "
     "data "
     "final verá o estoque naquele dia, já se informar um período verá o estoque movimentado no período",
     amCaso, "POSEST"},
    {3, "VXDetailButton10", "Custo Benefício por Produto",
     "Permite realizar uma análise de Custo/Benefício por produto vendido, baseado no custo do produto no "
     "momento da venda.",
     amCaso, "CUSPRO"},
    {3, "VXDetailButton7", "Custo Benefício por Cliente",
     "Permite consultar o custo/benefício de um cliente, baseando-se no custo dos produtos vendidos no "
     "momento "
     "da venda.",
     amCaso, "CUSCLI"},
    {3, "VXDetailButton12", "Custo Benefício por Funcionário",
     "Permite consultar o custo/benefício de um funcionário, baseando-se no custo dos produtos vendidos no "
     "momento da venda.",
     amCaso, "CUSFUN"},
    {3, "BtnCustoMateria", "Consumo de Matéria Prima",
     "Exibe a quantia estimada de matéria prima usada na produção de produtos compostos e seu custo.", amCaso,
     "CONMAT"},
    {4, "VXDetailButton4", "Clientes Devedores",
     "Permite consultar a lista de atuais clientes devedores e o valor de suas dívidas, em FIADO e A PRAZO, "
     "além "
     "do TOTAL.",
     amCaso, "DEV"},
    {4, "VXDetailButton1", "Análise de Risco",
     "Esta é uma consulta que permite identificar riscos dentro do sistema, exibindo dados para análise, "
     "como "
     "clientes com dívidas altas ou produtos vendidos abaixo do custo.",
     amTela, "TFrmEstatRisco"},
};

// The cost/benefit queries: the grouped column, the procedure, the case.
struct TCustoBeneficio
{
    // A pointer to member, so the table can be constexpr and still name a query of an object that
    // exists only at run time; FormShow joins it to DMQuery with ->*.
    vxdb::Query TDMQuery::*consulta;
    const char *coluna, *procedimento, *caso;
};
// Each row must agree with itself: coluna is selected from procedimento, and caso is both the case
// whose text is replaced and the alvo of the matching button on the cost tab.
constexpr TCustoBeneficio kCustoBeneficio[] = {
    {&TDMQuery::QCUSPRO, "PRODUTO", "SP_CUSTOPRODUTOCONS", "CUSPRO"},
    {&TDMQuery::QCUSCLI, "CLIENTE", "SP_CUSTOCLIENTE", "CUSCLI"},
    {&TDMQuery::QCUSFUN, "FUNCIONARIO", "SP_CUSTOFUNCIONARIO", "CUSFUN"},
};

// Replaces a query's SQL and keeps the case's stored copy equal to it. The query is closed first,
// since its open result belongs to the old text. The case must be registered, as the metric
// returned is used without a test.
void reescreverConsulta(vxdb::Query &q, const QString &caso, const QStringList &linhas)
{
    q.Close();
    q.setSQL(linhas.join(QLatin1Char('\n')));
    // The text is read back from the query rather than taken from linhas, so the case stores what
    // the dataset itself reports.
    DM->DataCase.GetFormMetric(caso)->SqlStored = TVXDBManager::GetDataSetSQL(&q);
}

// Adds one summed figure to the curve's group of that name, creating the group on first use. Three
// calls for PRODUTO therefore give one group with three figures. Repeated figures are not
// detected, so the list has to be cleared before the same set is added again.
void addCurva(const char *grupoNome, const char *grupoDesc, const QString &campo, const QString &tabela,
              const QString &descricao, const QString &campoData, bool moeda)
{
    const QString nome = QLatin1String(grupoNome);
    TFieldGroup *grupo = nullptr;
    // The loop stops at the first group with the name, since a set grupo ends the condition.
    for (int i = 0; i < FieldGroups.Count() && !grupo; ++i)
        if (FieldGroups[i]->FieldName == nome)
            grupo = FieldGroups[i];
    if (!grupo) {
        grupo = FieldGroups.Add();
        grupo->FieldName = nome;
        grupo->FieldDesc = QString::fromUtf8(grupoDesc);
    }
    TFieldStat *stat = grupo->FieldStats->Add();
    // Holds an SQL expression and not just a column name: the profit curves pass TOTAL-CUSTO, and
    // DefinirCurvasABC later searches this text for the columns it needs.
    stat->FieldName = campo;
    stat->FieldTable = tabela;
    stat->FieldDesc = descricao;
    stat->Currency = moeda;
    stat->FieldData = campoData;
    stat->FieldStyle = fssSum;
    stat->JoinType.clear();
    stat->Formato.clear();
    stat->NoWhere = false;
}

} // namespace

// This and the three functions below fix the group and leave the figure to the caller. They share
// one signature so that DefinirCurvasABC can loop over them as function pointers. The group name
// must match a row of its fontes table for the figure to get a source limited to the period.
void AddCurvaProduto(const QString &campo, const QString &tabela, const QString &descricao,
                     const QString &campoData, bool moeda)
{
    addCurva("PRODUTO", "Produto", campo, tabela, descricao, campoData, moeda);
}

void AddCurvaCliente(const QString &campo, const QString &tabela, const QString &descricao,
                     const QString &campoData, bool moeda)
{
    addCurva("CLIENTE", "Cliente", campo, tabela, descricao, campoData, moeda);
}

void AddCurvaFuncionario(const QString &campo, const QString &tabela, const QString &descricao,
                         const QString &campoData, bool moeda)
{
    addCurva("FUNCIONARIO", "Funcionário", campo, tabela, descricao, campoData, moeda);
}

// Groups by the profession text of the employee register, so several employees can fall into one
// group.
void AddCurvaFuncionarioProfissao(const QString &campo, const QString &tabela, const QString &descricao,
                                  const QString &campoData, bool moeda)
{
    addCurva("FUN_PROFISSAO", "Funcionário - Profissão", campo, tabela, descricao, campoData, moeda);
}

// Builds the pages first, then the buttons, then the closing row. The three buttons kept as
// members are fetched after the loop because the loop is what creates them.
TFrmConsEstatisticas::TFrmConsEstatisticas(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmConsEstatisticas.Create"), kTraceConsEstat + QStringLiteral("1"));
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmConsEstatisticas"), QStringLiteral("Estatísticas do Sistema"), 660, 740,
                vxestatisticas::kEstilo);
    PnTitulo->setCaption(QStringLiteral("Estatísticas"));

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    PC->setDocumentMode(true);
    // The pages' layouts in tab order, so that paginas[b.aba] is the page of a button; the page
    // widget itself is reached through parentWidget.
    QList<QVBoxLayout *> paginas;
    for (const char *aba : kAbasMenuEstat) {
        auto *pagina = new QWidget(PC);
        auto *l = new QVBoxLayout(pagina);
        l->setContentsMargins(12, 12, 12, 12);
        l->setSpacing(6);
        paginas << l;
        PC->addTab(pagina, QString::fromUtf8(aba));
    }
    QFont negrito = font();
    negrito.setPointSize(11);
    negrito.setBold(true);
    QFont descricao = font();
    descricao.setPointSize(9);
    for (const TBotaoMenuEstat &b : kBotoesMenuEstat) {
        QWidget *pagina = paginas[b.aba]->parentWidget();
        auto *botao = new TVXDetailButton(pagina);
        botao->setObjectName(QLatin1String(b.nome));
        botao->setTheme(Tema);
        botao->setFont(negrito);
        botao->setFont2(descricao);
        botao->setCaption(QString::fromUtf8(b.legenda));
        botao->setCaption2(QString::fromUtf8(b.descricao));
        botao->setFixedHeight(70);
        paginas[b.aba]->addWidget(botao);
        const QString legenda = QString::fromUtf8(b.legenda);
        const QString nome = QLatin1String(b.nome);
        const QString alvo = b.alvo ? QLatin1String(b.alvo) : QString();
        switch (b.acao) {
        case amTela:
        case amCaso:
            // The strings are captured by value because they are locals of this loop pass, while
            // the click comes long after. The flag tela is worked out here so that one handler
            // serves both kinds of target.
            botao->OnClick = [nome, alvo, legenda, tela = b.acao == amTela] {
                TraceExec(QStringLiteral("TFrmConsEstatisticas.") + nome + QStringLiteral("Click"),
                          kTraceConsEstat + QStringLiteral("3"));
                if (tela)
                    entrypoints::OpenWindow(alvo, legenda);
                else
                    DM->DataCase.ExecuteGrid(alvo);
            };
            break;
        case amCurva:
            // These two actions call methods of the form, as they must fill a shared list before
            // the statistic opens.
            botao->OnClick = [this] { VXDetailButton9Click(); };
            break;
        case amMensal:
            botao->OnClick = [this] { VXDetailButton11Click(); };
            break;
        }
    }
    // Added after the buttons of page 3, so it stands below them and refers to the first three of
    // that tab.
    auto *nota =
        new QLabel(QStringLiteral("Observação: as 3 primeiras estatísticas de custo/benefício podem não "
                                  "contemplar o valor de todas as vendas, já que os itens vendidos com "
                                  "custo zero não são inclusos."),
                   paginas[3]->parentWidget());
    nota->setWordWrap(true);
    paginas[3]->addWidget(nota);
    // The stretch goes in last on each page, after the buttons and the note; it takes up the free
    // height and keeps them together at the top.
    for (QVBoxLayout *l : paginas)
        l->addStretch();
    layout->addWidget(PC, 1);

    BtnProducao = Botao(QStringLiteral("BtnProducao"));
    BtnCustoMateria = Botao(QStringLiteral("BtnCustoMateria"));
    BtnTempoServ = Botao(QStringLiteral("BtnTempoServ"));

    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    vxestatisticas::linhaBotoes(layout, {}, BtnFechar);
    BtnFechar->OnClick = [this] { done(ui::mrCancel); };
}

TFrmConsEstatisticas::~TFrmConsEstatisticas() = default;

// Searches all descendants, as the buttons are children of the tab pages and not of the form.
// Returns nullptr when no button has that object name.
TVXDetailButton *TFrmConsEstatisticas::Botao(const QString &nome) const
{
    return findChild<TVXDetailButton *>(nome);
}

// A window can receive several show events, so primeiraExibicao, with the m_mostrada flag, decides
// whether FormShow runs for this one.
void TFrmConsEstatisticas::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (vxestatisticas::primeiraExibicao(event, m_mostrada))
        FormShow();
}

// Prepares the menu before any button can be clicked: the first tab, the visible buttons, and then
// the queries the cases will run. The rewritten queries take effect for the cases CUSPRO, CUSCLI,
// CUSFUN and VENDIA.
void TFrmConsEstatisticas::FormShow()
{
    TraceExec(QStringLiteral("TFrmConsEstatisticas.FormShow"), kTraceConsEstat + QStringLiteral("2"));
    PC->setCurrentIndex(0);
    BtnCustoMateria->setVisible(TemProducao());
    BtnProducao->setVisible(TemProducao());
    BtnTempoServ->setVisible(TemServico());

    // The profit percentage follows the store's rule: the list reports'
    // summary, the grouped statistics' column and the daily one.
    TDM &dm = *DM;
    // A case without a LUCROP field is skipped, so this step does not require the field to exist.
    for (const TCustoBeneficio &c : kCustoBeneficio)
        if (TFieldMetric *f = dm.DataCase.FindFieldMetric(QLatin1String(c.caso), QStringLiteral("LUCROP")))
            f->DataReportExpression = dm.LucroSQLTotal;
    // The first piece ends in a comma and FROM follows the formula, so LucroSQLAgrupado must
    // supply exactly the end of the column list, with no trailing comma. For products the text
    // reads SELECT PRODUTO, the three sums, the formula, FROM SP_CUSTOPRODUTOCONS, GROUP BY 1,
    // where 1 is the product. The formula must suit a grouped query.
    for (const TCustoBeneficio &c : kCustoBeneficio)
        reescreverConsulta(
            DMQuery->*c.consulta, QLatin1String(c.caso),
            {QStringLiteral("SELECT ") + QLatin1String(c.coluna) +
                 QStringLiteral(", SUM(CUSTO) AS CUSTO, SUM(VENDA) AS VENDA, SUM(VENDA-CUSTO) AS "
                                "LUCRO,"),
             dm.LucroSQLAgrupado, QStringLiteral("FROM ") + QLatin1String(c.procedimento),
             QStringLiteral("GROUP BY 1")});
    // There is no grouping here, so the per-row formula is used in place of the grouped one. The
    // WHERE leaves out days whose CUSTO is zero, and also those where it is NULL, because the
    // comparison is then not true.
    reescreverConsulta(DMQuery->QVENDIA, QStringLiteral("VENDIA"),
                       {QStringLiteral("SELECT DATA, QTDE, CUSTO, VENDAS, LUCRO, TICKET,"), dm.LucroSQLLinha,
                        QStringLiteral("FROM SP_VENDASDIA"), QStringLiteral("WHERE CUSTO <> 0")});
}

void TFrmConsEstatisticas::VXDetailButton9Click()
{
    TraceExec(QStringLiteral("TFrmConsEstatisticas.VXDetailButton9Click"),
              kTraceConsEstat + QStringLiteral("4"));
    // The definitions must be in place before the curve opens, and rebuilding them on each click
    // discards whatever the shared list held.
    DefinirCurvasABC();
    estatistica_curvaabc();
}

namespace {

// The columns of SP_VENDAS a curve sums (QTDE, TOTAL, CUSTO), each closed
// sale's items read over the period alone and summed by the group's key
// first, with the group's name joined after: the same sums by name as over
// the procedure's rows, rounded per item as its columns are. DATA is the
// first day sold within the period. Only the sums the statistic's own
// expression names are worked out: each one is a pass of arithmetic over
// every item of the period. `itens` reads the items sold (ITENSVENDIDOS,
// their figures worked out already) by the day, else the sales and their
// items.
QString fonteDoPeriodo(const QString &chave, const QString &colunas, const QString &tabela,
                       const QString &codigo, const QString &expressao, bool itens)
{
    // The word boundaries make QTDE match as a whole word, while the same letters inside ITV_QTDE
    // do not, since the underscore counts as part of a word. The pattern is static, so it is
    // compiled once for all calls.
    static const QRegularExpression palavra(QStringLiteral("\\b(QTDE|TOTAL|CUSTO)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Upper-cased to match the names in somas, as the search ignores case; the set also drops
    // repeats. TOTAL-CUSTO gives TOTAL and CUSTO.
    QSet<QString> usadas;
    for (auto it = palavra.globalMatch(expressao); it.hasNext();)
        usadas.insert(it.next().captured(1).toUpper());
    // For each column: its sum over the sale items, and its sum over ITENSVENDIDOS. The COALESCE
    // calls matter because one NULL discount would make the whole item NULL and SUM would skip it.
    // The cast sits inside the SUM, so each item is rounded before adding: 3 units at 10.00, less
    // 1.00 and plus 0.50, add 28.50.
    const struct
    {
        const char *nome, *soma, *vendido;
    } somas[] = {
        {"QTDE", "SUM(I.VEI_QTDE)", "SUM(ITV_QTDE)"},
        {"TOTAL",
         "SUM(CAST(COALESCE(I.VEI_QTDE, 0) * (COALESCE(I.VEI_VALOR, 0) - COALESCE(I.VEI_DESCONTO, 0) + "
         "COALESCE(I.VEI_ACRESCIMO, 0)) AS NUMERIC(18,2)))",
         "SUM(ITV_TOTAL)"},
        {"CUSTO", "SUM(CAST(COALESCE(I.VEI_QTDE, 0) * COALESCE(I.VEI_CUSTO, 0) AS NUMERIC(18,6)))",
         "SUM(ITV_CUSTO)"},
    };
    // The same columns for the outer and the inner SELECT. Each piece starts with its own comma,
    // so both lists can follow DATA directly. For TOTAL-CUSTO, externas becomes ", S.TOTAL,
    // S.CUSTO".
    QString externas, internas;
    for (const auto &c : somas) {
        const QString nome = QLatin1String(c.nome);
        if (!usadas.contains(nome))
            continue;
        externas += QStringLiteral(", S.") + nome;
        internas += QStringLiteral(", ") + QLatin1String(itens ? c.vendido : c.soma) + QStringLiteral(" AS ") +
                    nome;
    }
    // GROUP BY 1 means the key, which the surrounding text places first as CHAVE, so nothing may
    // be put before it. BETWEEN includes both ends of the period. The explicit PLAN ties the
    // statement to the two indexes it names: it starts from the sales by date and reaches their
    // items by sale, and renaming or dropping either index breaks the statement.
    const QString origem =
        itens ? QStringLiteral("MIN(ITV_DATA) AS DATA%4 FROM ITENSVENDIDOS WHERE ITV_DATA BETWEEN %5 AND %6 "
                               "GROUP BY 1")
              : QStringLiteral("MIN(V.VEN_DATA) AS DATA%4 FROM VENDAS V JOIN VENDASITENS I ON I.VEN_CODIGO = "
                               "V.VEN_CODIGO WHERE V.VEN_PAGO = 0 AND V.VEN_DATA BETWEEN %5 AND %6 GROUP BY 1 "
                               "PLAN SORT (JOIN (V INDEX (IX_VEN_VEN_DATA), I INDEX (IX_VEI_VEN_CODIGO)))");
    // One arg call with all the values replaces every marker in a single pass, so the %1 and %2
    // put in for the dates survive as markers for the period's start and end. Chained arg calls
    // would fill them with later values. The LEFT JOIN keeps sums whose key has no register row,
    // under a NULL name. Parentheses and alias let the whole text stand where a table name would.
    return (QStringLiteral("(SELECT %1, S.DATA%2 FROM (SELECT %3 AS CHAVE, ") + origem +
            QStringLiteral(") S LEFT JOIN %7 X ON X.%8 = S.CHAVE) VENDAS_PERIODO"))
        .arg(colunas, externas, chave, internas, QStringLiteral("%1"), QStringLiteral("%2"), tabela, codigo);
}

} // namespace

// Works in two passes: first it registers nine figures in four groups, then it gives each figure
// its two period sources. The second pass goes over what the first one added, so the order cannot
// be swapped.
void DefinirCurvasABC()
{
    // The list is shared by the whole program and addCurva only appends, so without this a second
    // opening would show each figure twice.
    FieldGroups.Clear();
    // DATA is also the name of the date column that fonteDoPeriodo returns, so the figure's
    // FieldData stays valid whether the procedure or a period source is read.
    const QString fonte = QStringLiteral("SP_VENDAS"), data = QStringLiteral("DATA");
    const QString total = QStringLiteral("TOTAL"), lucro = QStringLiteral("TOTAL-CUSTO");
    const QString bruta = QStringLiteral("Venda Bruta"), rotuloLucro = QStringLiteral("Lucro");
    AddCurvaProduto(total, fonte, bruta, data, true);
    AddCurvaProduto(lucro, fonte, rotuloLucro, data, true);
    AddCurvaProduto(QStringLiteral("QTDE"), fonte, QStringLiteral("Qtde Vendida"), data, false);
    // Revenue and profit are added for these three groups in the same way; only products also have
    // the quantity, added above.
    for (auto add : {AddCurvaCliente, AddCurvaFuncionario, AddCurvaFuncionarioProfissao}) {
        add(total, fonte, bruta, data, true);
        add(lucro, fonte, rotuloLucro, data, true);
    }
    // The procedure reads every closed sale of the store's history; over a
    // period the curve reads that period's sales only.
    const QString funcionario = QStringLiteral("COALESCE(I.FUN_CODIGO, V.FUN_CODIGO)");
    // group, key summed by (over the sales, over the items sold), name
    // column, table and its key
    const QString fontes[][6] = {
        {QStringLiteral("PRODUTO"), QStringLiteral("I.PRO_CODIGO"), QStringLiteral("ITV_PRODUTO"),
         QStringLiteral("X.PRO_NOME AS PRODUTO"), QStringLiteral("PRODUTOS"), QStringLiteral("PRO_CODIGO")},
        {QStringLiteral("CLIENTE"), QStringLiteral("V.CON_CODIGO"), QStringLiteral("ITV_CLIENTE"),
         QStringLiteral("X.CON_NOME AS CLIENTE"), QStringLiteral("CONTATOS"), QStringLiteral("CON_CODIGO")},
        {QStringLiteral("FUNCIONARIO"), funcionario, QStringLiteral("ITV_FUNCIONARIO"),
         QStringLiteral("X.FUN_NOME AS FUNCIONARIO"), QStringLiteral("FUNCIONARIOS"), QStringLiteral("FUN_CODIGO")},
        {QStringLiteral("FUN_PROFISSAO"), funcionario, QStringLiteral("ITV_FUNCIONARIO"),
         QStringLiteral("X.FUN_PROFISSAO"), QStringLiteral("FUNCIONARIOS"), QStringLiteral("FUN_CODIGO")},
    };
    // Groups and sources are paired by name, and a group with no row in fontes gets no period
    // source here.
    for (int g = 0; g < FieldGroups.Count(); ++g) {
        TFieldGroup *grupo = FieldGroups[g];
        for (const auto &f : fontes)
            if (grupo->FieldName == f[0])
                for (int i = 0; i < grupo->FieldStats->Count(); ++i) {
                    TFieldStat *e = grupo->FieldStats->GetItem(i);
                    // The key differs by source and the rest is shared. For employees the sales
                    // key takes the item's own employee and falls back to the sale's when the item
                    // has none. Rows come out per key, so two employees of one profession give two
                    // rows with the same FUN_PROFISSAO, still to be added up by the reader.
                    e->FieldTablePeriodo = fonteDoPeriodo(f[1], f[3], f[4], f[5], e->FieldName, false);
                    e->FieldTableItens = fonteDoPeriodo(f[2], f[3], f[4], f[5], e->FieldName, true);
                }
    }
}

// Describes a single series, the monthly balance of the cash book by payment date, then opens the
// statistic. A month with 500.00 of credits and 120.00 of debits gives 380.00.
void TFrmConsEstatisticas::VXDetailButton11Click()
{
    TraceExec(QStringLiteral("TFrmConsEstatisticas.VXDetailButton11Click"),
              kTraceConsEstat + QStringLiteral("5"));
    // Also a shared list: clearing it keeps the series from piling up with each click.
    AnaliticMonths.Clear();
    TAnaliticMonth *serie = AnaliticMonths.Add();
    serie->DateField = QStringLiteral("CAI_PAGAMENTO");
    serie->TotField = QStringLiteral("SUM(CAI_CREDITO-CAI_DEBITO)");
    serie->Name = QStringLiteral("Saldo das Contas");
    serie->AsCurrency = true;
    serie->Table = QStringLiteral("CAIXA");
    estatistica_mensal();
}

// The base form sees the key first and may change it, since it is passed by reference; whatever
// remains is then checked, with Escape tied to the close button so that both ways end in the same
// handler.
void TFrmConsEstatisticas::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar}});
}
