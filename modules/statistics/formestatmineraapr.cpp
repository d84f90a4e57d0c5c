/*
 * Finds the sets of products sold together in a period and lists them as rules with support and
 * confidence. A search counts the period's sales, reads the best sellers down to the minimum
 * support, loads their sale rows into m_vendas and then lets Minerar combine them; each step needs
 * what the one before it left. The rules go into a table held by DMTemp, which the grid displays
 * and Processar reads to write the explanation below it. Minerar lets pending events run, so
 * Cancelado can change in the middle of a search and a second search has to be turned away.
 */
#include "formestatmineraapr.h"

#include "dmquery.h"
#include "dmtemp.h"
#include "imprimirestatisticas.h"
#include "platform/db/query.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_dialog.h"
#include "vx_estatisticas.h"
#include "vx_estatisticas_tela.h"
#include "vx_form_titulada.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSet>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kTraceMinera = QStringLiteral("FORMESTATMINERAAPR");
// Minerar joins the product names with this text and Processar cuts the description at its first
// occurrence, so both must keep using the same one.
const QString kSeparadorMinera = QStringLiteral(" + ");

// The table belongs to DMTemp and not to the form, which is why the destructor has to detach the
// grid from it.
vxdb::MemDataSet &tblMinera()
{
    return DMTemp->TblMinera;
}

} // namespace

TFrmEstatMineraApr::TFrmEstatMineraApr(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmEstatMineraApr.Create"), kTraceMinera + QStringLiteral("1"));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmEstatMineraApr"), QStringLiteral("Mineração de Dados"),
                                  980, 620, vxestatisticas::kEstilo);
    PnTitulo->setCaption(QStringLiteral("Mineração de Dados - Suporte x Confiança"));

    CbIni = vxestatisticas::editData(this, Tema, QStringLiteral("CbIni"));
    CbFim = vxestatisticas::editData(this, Tema, QStringLiteral("CbFim"));
    EdtSuporte = new TVXControlEdit(this);
    EdtSuporte->setObjectName(QStringLiteral("EdtSuporte"));
    EdtSuporte->setEditStyle(esPercent);
    EdtSuporte->setEditDisplay(QStringLiteral("0.00 %;-0.00%"));
    EdtSuporte->setEditFormat(QStringLiteral("0.##"));
    EdtSuporte->setTheme(Tema);
    EdtSuporte->setFixedWidth(90);
    EdtPrimeiros = new TVXControlEdit(this);
    EdtPrimeiros->setObjectName(QStringLiteral("EdtPrimeiros"));
    EdtPrimeiros->setEditStyle(esInteger);
    EdtPrimeiros->setTheme(Tema);
    EdtPrimeiros->setFixedWidth(70);
    BtnPesquisa = VXBotaoTema(this, Tema, QStringLiteral("BtnPesquisa"), QStringLiteral("Pesquisar F2"));
    auto *filtro = new QHBoxLayout;
    filtro->setContentsMargins(8, 0, 8, 0);
    filtro->addWidget(new QLabel(QStringLiteral("Período de:"), this));
    filtro->addWidget(CbIni);
    filtro->addWidget(new QLabel(QStringLiteral("Até:"), this));
    filtro->addWidget(CbFim);
    filtro->addWidget(new QLabel(QStringLiteral("Suporte Mínimo:"), this));
    filtro->addWidget(EdtSuporte);
    filtro->addWidget(new QLabel(QStringLiteral("Exibir só Primeiros:"), this));
    filtro->addWidget(EdtPrimeiros);
    filtro->addWidget(BtnPesquisa);
    filtro->addStretch();
    layout->addLayout(filtro);

    VXDbGrid1 = new TVXDbGrid(this);
    VXDbGrid1->setObjectName(QStringLiteral("VXDbGrid1"));
    VXDbGrid1->setTheme(Tema);
    VXDbGrid1->setDataSet(&tblMinera());
    const struct
    {
        const char *campo, *legenda;
        int largura;
    } colunas[] = {{"MIN_DESCRICAO", "Descrição", 420}, {"MIN_VENDASP", "Vendas 1º", 90},
                   {"MIN_VENDAS", "Vendas", 90},        {"MIN_TOTALVENDAS", "Total Vendas", 100},
                   {"MIN_SUPORTE", "Suporte", 90},      {"MIN_CONFIANCA", "Confiança", 90}};
    // The captions carry accents and are read as UTF-8; the field names are plain ASCII, so
    // Latin-1 is enough for them.
    for (const auto &c : colunas)
        VXDbGrid1->AddColumn(QLatin1String(c.campo), QString::fromUtf8(c.legenda), c.largura);
    layout->addWidget(VXDbGrid1, 1);

    LblProcessa = new QLabel(
        QStringLiteral("Como ler a consulta acima: em [número do campo VENDAS 1º] do total"), this);
    LblProcessa->setObjectName(QStringLiteral("LblProcessa"));
    LblProcessa->setWordWrap(true);
    // Four lines of text are written here by Processar, so the height is reserved from the start.
    LblProcessa->setMinimumHeight(72);
    LblProcessa->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(LblProcessa);

    PnProgresso = new TVXPanel(this);
    PnProgresso->setObjectName(QStringLiteral("PnProgresso"));
    PnProgresso->setTheme(Tema);
    PnProgresso->setFixedHeight(34);
    PB = new QProgressBar(PnProgresso);
    PB->setObjectName(QStringLiteral("PB"));
    SpeedButton1 =
        VXBotaoTema(PnProgresso, Tema, QStringLiteral("SpeedButton1"), QStringLiteral("C A N C E L A R"));
    auto *progresso = new QHBoxLayout(PnProgresso);
    progresso->setContentsMargins(8, 0, 8, 0);
    progresso->addWidget(PB, 1);
    progresso->addWidget(SpeedButton1);
    layout->addWidget(PnProgresso);
    // The panel must start hidden, because BtnPesquisaClick takes a visible panel as a sign that a
    // search is running.
    PnProgresso->hide();

    BtnRelatorio = VXBotaoTema(this, Tema, QStringLiteral("BtnRelatorio"), QStringLiteral("Relatório F3"));
    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(8, 0, 8, 0);
    botoes->addWidget(BtnRelatorio);
    botoes->addStretch();
    botoes->addWidget(BtnFechar);
    layout->addLayout(botoes);

    BtnPesquisa->OnClick = [this] { BtnPesquisaClick(); };
    BtnRelatorio->OnClick = [this] { BtnRelatorioClick(); };
    BtnFechar->OnClick = [this] { done(ui::mrCancel); };
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    connect(VXDbGrid1, &QAbstractItemView::clicked, this, [this] { Processar(); });
    // The clicked signal covers the mouse only; moves by keyboard reach Processar through
    // eventFilter.
    VXDbGrid1->installEventFilter(this);

    // The period starts as today and the seven days before it, eight dates in all, since GetSQL
    // includes both ends.
    const QDate hoje = rtl::Date();
    CbIni->setValue(hoje.addDays(-7));
    CbFim->setValue(hoje);
    EdtSuporte->setValue(25.0);
    EdtPrimeiros->setValue(10);
}

TFrmEstatMineraApr::~TFrmEstatMineraApr()
{
    // The grid lets go of the table before it is destroyed, so the table of DMTemp is not left
    // tied to a dead control.
    VXDbGrid1->setDataSet(nullptr);
}

void TFrmEstatMineraApr::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // The window system sends spontaneous show events too, for example when a minimised window is
    // restored. Going on then would hide the panel of a running search and move the focus.
    if (event->spontaneous())
        return;
    PnProgresso->hide();
    CbIni->setFocus();
}

bool TFrmEstatMineraApr::eventFilter(QObject *watched, QEvent *event)
{
    // A key that moved the grid's row explains the new row.
    if (watched == VXDbGrid1 && event->type() == QEvent::KeyRelease)
        Processar();
    // The event is passed on after the explanation is refreshed, so the grid's own key handling is
    // not cut short. The release is used because the row has already moved by then.
    return ui::Form::eventFilter(watched, event);
}

// The value is on the same 0 to 100 scale as the support worked out in Minerar: 25 stands for 25
// %.
double TFrmEstatMineraApr::suporteMinimo() const
{
    return EdtSuporte->GetValueFloat();
}

// Joins a condition with WHERE or, if the text already has one, with AND. The test is a plain
// search for the word in any case, so sql must not contain it for another reason, such as inside a
// subquery or a name.
QString TFrmEstatMineraApr::AddSQL(const QString &sql, const QString &condicao)
{
    return sql +
           (sql.toUpper().contains(QLatin1String("WHERE")) ? QStringLiteral(" AND ")
                                                           : QStringLiteral(" WHERE ")) +
           condicao;
}

// Limits a query to the chosen period, both ends included. A date left empty leaves that side
// open, and two empty dates leave the query as it came. The conditions go at the very end, so sql
// must not yet have a GROUP BY or ORDER BY.
QString TFrmEstatMineraApr::GetSQL(const QString &sql, const QString &campoData) const
{
    QString texto = sql;
    const QDate ini = vxestatisticas::dataDe(CbIni);
    const QDate fim = vxestatisticas::dataDe(CbFim);
    if (ini.isValid())
        texto = AddSQL(texto, campoData + QStringLiteral(" >= ") + vxestatisticas::DataSQL(ini));
    if (fim.isValid())
        texto = AddSQL(texto, campoData + QStringLiteral(" <= ") + vxestatisticas::DataSQL(fim));
    return texto;
}

QString TFrmEstatMineraApr::SQLProdutos() const
{
    const int primeiros = EdtPrimeiros->GetValueInteger();
    // FIRST is Firebird's row limit and has to stand right after SELECT. With 10 in the field the
    // query begins "SELECT FIRST 10 PRODUTO"; with 0 or less the limit is left out.
    const QString limite =
        primeiros > 0 ? QStringLiteral(" FIRST ") + QString::number(primeiros) + QLatin1Char(' ') : QString();
    // Equal counts come by product code, so a search repeats.
    return GetSQL(QStringLiteral("SELECT ") + limite +
                      QStringLiteral("PRODUTO, COUNT(VENDA) AS VENDAS FROM VW_MINERA"),
                  QStringLiteral("DATA")) +
           QStringLiteral("\nGROUP BY 1 \nORDER BY 2 DESC, 1");
}

// The result is a number of sales, not a percentage; Minerar divides it by TotalVendas. After a
// cancel it answers 0 without counting.
int TFrmEstatMineraApr::GetSupport(const QList<int> &conjunto) const
{
    if (Cancelado)
        return 0;
    return m_vendas.Suporte(conjunto);
}

// Looks the name up once per product and search, since the same product turns up in many rules. A
// product without a record gets an empty name, which is remembered as well, so it is not queried
// again.
QString TFrmEstatMineraApr::GetProdutoNome(int produto)
{
    const auto achado = m_nomes.constFind(produto);
    if (achado != m_nomes.constEnd())
        return *achado;
    auto q = VXDBManager()->OpenQuery(
        QStringLiteral("SELECT PRO_NOME FROM PRODUTOS WHERE PRO_CODIGO = ") + QString::number(produto), true);
    const QString nome = q->Eof() ? QString() : q->FieldByName(QStringLiteral("PRO_NOME")).AsString();
    m_nomes.insert(produto, nome);
    return nome;
}

// The place is valid in both ProdutosFreq and VendasFreq, because the two are filled together. A
// caller that may pass some other product must test for -1 before using it as an index.
int TFrmEstatMineraApr::FindProduto(int produto) const
{
    const auto i = std::find(ProdutosFreq.begin(), ProdutosFreq.end(), produto);
    return i == ProdutosFreq.end() ? -1 : static_cast<int>(i - ProdutosFreq.begin());
}

void TFrmEstatMineraApr::AddMinera(const QString &descricao, int vendasP, int vendas, int totalVendas,
                                   double suporte, double confianca)
{
    vxdb::MemDataSet &t = tblMinera();
    // The rows stand by support, largest first: the new one goes after every
    // row of a support at least its own.
    int baixo = 0, alto = t.RecordCount();
    // A binary search counted from 0, while record numbers start at 1, hence the + 1. With
    // supports 50, 40, 40, 30 and a new 40, row 3 moves baixo to 3, row 4 moves alto to 3, and the
    // new row goes in before row 4, behind its equals.
    while (baixo < alto) {
        const int meio = (baixo + alto) / 2;
        t.setRecNo(meio + 1);
        if (t.FieldByName(QStringLiteral("MIN_SUPORTE")).AsFloat() >= suporte)
            baixo = meio + 1;
        else
            alto = meio;
    }
    // Insert places the record before the current one. When the new support is the smallest, or
    // the table is empty, there is no such record and the row is appended.
    if (baixo < t.RecordCount()) {
        t.setRecNo(baixo + 1);
        t.Insert();
    } else {
        t.Append();
    }
    t.FieldByName(QStringLiteral("MIN_DESCRICAO")).setAsString(descricao);
    t.FieldByName(QStringLiteral("MIN_VENDASP")).setAsInteger(vendasP);
    t.FieldByName(QStringLiteral("MIN_VENDAS")).setAsInteger(vendas);
    t.FieldByName(QStringLiteral("MIN_TOTALVENDAS")).setAsInteger(totalVendas);
    t.FieldByName(QStringLiteral("MIN_SUPORTE")).setAsFloat(suporte);
    t.FieldByName(QStringLiteral("MIN_CONFIANCA")).setAsFloat(confianca);
    t.Post();
}

// Tells an open level of Minerar to stop. The flag stays set, so each level that is still open
// sees it in turn and breaks off as well.
bool TFrmEstatMineraApr::Cancelar()
{
    if (!Cancelado)
        return false;
    PnProgresso->hide();
    return true;
}

// Depth-first enumeration that only adds products from later places, so no set is built twice.
// With A, B and C in places 0, 1 and 2, the call for A tries AB, ABC and AC, and the call for B
// tries BC. TotalVendas must not be 0, and conjunto must hold frequent products only.
void TFrmEstatMineraApr::Minerar(int a, const QList<int> &conjunto)
{
    const int n = static_cast<int>(ProdutosFreq.size());
    for (int q = a + 1; q < n; ++q) {
        // Without this the window would freeze and a click on the cancel button would not arrive
        // until the end. Other handlers can run here too, which is what m_pesquisando guards
        // against.
        QCoreApplication::processEvents();
        if (Cancelar())
            break;
        // Works on a copy, so the next product of this loop starts again from the same conjunto.
        QList<int> s = conjunto;
        s << ProdutosFreq[size_t(q)];
        const int vendas = GetSupport(s);
        // For instance, 30 sales with the whole set among 200 sales of the period give 15 %.
        const double suporte = double(vendas) / TotalVendas * 100;
        // Adding a product can never raise the number of sales that hold the whole set, so nothing
        // is lost by not going deeper. The loop still goes on, because a later product may combine
        // better with the same set.
        if (suporte < suporteMinimo())
            continue; // an infrequent set is not extended
        // Each product of the set takes a turn as the first one. The set A, B, C gives "A + B +
        // C", "B + A + C" and "C + A + B", with equal support but a confidence of their own.
        for (qsizetype i = 0; i < s.size(); ++i) {
            const int p = s.at(i);
            QString descricao = GetProdutoNome(p);
            for (qsizetype j = 0; j < s.size(); ++j)
                if (j != i)
                    descricao += kSeparadorMinera + GetProdutoNome(s.at(j));
            // FindProduto cannot answer -1 here, since s is built from ProdutosFreq alone. The
            // confidence divides by the sales of the first product: 30 joint sales out of its 40
            // give 75 %.
            const int vendasP = VendasFreq[size_t(FindProduto(p))];
            AddMinera(descricao, vendasP, vendas, TotalVendas, suporte, double(vendas) / vendasP * 100);
        }
        if (q + 1 < n)
            Minerar(q, s);
    }
}

// Puts the current row of the table into words. It runs on a click, on a key released in the grid
// and at the end of a search.
void TFrmEstatMineraApr::Processar()
{
    const vxdb::MemDataSet &t = tblMinera();
    if (!t.Active())
        return;
    // Without a row every figure reads blank (the percentages 0), so no
    // explanation of an earlier search is left standing.
    const bool vazia = t.IsEmpty();
    auto texto = [&t, vazia](const char *nome) {
        return vazia ? QString() : t.FieldByName(QLatin1String(nome)).AsString();
    };
    auto numero = [&t, vazia](const char *nome) {
        return vazia ? 0.0 : t.FieldByName(QLatin1String(nome)).AsFloat();
    };
    const QString descricao = texto("MIN_DESCRICAO");
    // In "A + B + C" the cut is at 1, so primeiro is "A" and resto, starting three characters
    // later, is "B + C". Without a separator the whole text is the first product and resto is
    // empty.
    const qsizetype corte = descricao.indexOf(kSeparadorMinera);
    const QString primeiro = corte < 0 ? descricao : descricao.left(corte);
    const QString resto = corte < 0 ? QString() : descricao.mid(corte + kSeparadorMinera.size());
    const QStringList linhas{
        QStringLiteral("No período selecionado ocorreram ") + texto("MIN_TOTALVENDAS") +
            QStringLiteral(" venda(s)."),
        QStringLiteral("Em ") + texto("MIN_VENDASP") + QStringLiteral(" delas, o produto ") + primeiro +
            QStringLiteral(" foi um dos produtos comprados pelo cliente."),
        QStringLiteral("Em ") + texto("MIN_VENDAS") + QStringLiteral(" ( ") +
            rtl::FormatFloat(QStringLiteral("0.00%"), numero("MIN_SUPORTE")) +
            QStringLiteral(" ) delas, os produtos ") + descricao + QStringLiteral(" foram comprados juntos."),
        QStringLiteral("Em ") + rtl::FormatFloat(QStringLiteral("0.00%"), numero("MIN_CONFIANCA")) +
            QStringLiteral(" das vendas do produto ") + primeiro +
            QStringLiteral(", ele foi vendido junto com o(s) produto(s) ") + resto + QLatin1Char('.')};
    LblProcessa->setText(linhas.join(QLatin1Char('\n')));
}

void TFrmEstatMineraApr::lerVendas()
{
    // One read of the period's rows, kept for the frequent products only.
    m_vendas.Limpar();
    // A set makes the test for each row quick. ProdutosFreq must be complete before this call, as
    // rows of products missing from it are dropped.
    const QSet<int> frequentes(ProdutosFreq.begin(), ProdutosFreq.end());
    auto q = VXDBManager()->OpenQuery(
        GetSQL(QStringLiteral("SELECT VENDA, PRODUTO FROM VW_MINERA"), QStringLiteral("DATA")), true);
    // Both fields are looked up once, before the loop, and read the row on which the query stands
    // at each turn.
    const vxdb::Field &venda = q->FieldByName(QStringLiteral("VENDA"));
    const vxdb::Field &produto = q->FieldByName(QStringLiteral("PRODUTO"));
    for (; !q->Eof(); q->Next())
        if (!venda.IsNull() && frequentes.contains(produto.AsInteger()))
            m_vendas.Adicionar(venda.AsInteger(), produto.AsInteger());
    // Comes after the last row is added and before Minerar asks for the first support.
    m_vendas.Concluir();
}

void TFrmEstatMineraApr::BtnPesquisaClick()
{
    TraceExec(QStringLiteral("TFrmEstatMineraApr.BtnPesquisaClick"), kTraceMinera + QStringLiteral("2"));
    // A search is running (the panel hides as soon as a cancel is seen, while
    // the open levels are still returning).
    if (!PnProgresso->isHidden() || m_pesquisando)
        return;
    PnProgresso->show();
    // A cancel of the previous search leaves the flag set, and the new one would stop before its
    // first set.
    Cancelado = false;
    m_pesquisando = true;
    vxdb::MemDataSet &t = tblMinera();
    // However the search ends, the panel goes.
    const auto fim = qScopeGuard([this] {
        // This runs on each way out: a refused warning, a period without sales, a cancel or a
        // normal end.
        m_pesquisando = false;
        PB->setValue(0);
        PnProgresso->hide();
    });
    BtnPesquisa->setFocus();
    CbIni->setFocus();
    // A low minimum lets more sets through, and their number can double with every product: ten
    // products already allow 1013 sets of two or more. Any answer but OK leaves before the table
    // is emptied, so the previous result stays.
    if (suporteMinimo() < 10 &&
        MsgPerguntaAviso(
            QStringLiteral("Aviso de Segurança"),
            QStringLiteral("AVISO! Você escolheu um suporte mínimo muito baixo !\rIsso pode fazer com "
                           "que a consulta demore mais tempo para responder. Deseja continuar assim "
                           "mesmo ?")) != ui::mrOk)
        return;
    // This count is the base of all the support percentages. The query already has a WHERE, so
    // GetSQL adds the dates with AND.
    TotalVendas = static_cast<int>(std::lround(VXDBManager()->GetValueFloat(
        QStringLiteral("TOTAL"),
        GetSQL(QStringLiteral("SELECT COUNT(VEN_CODIGO) AS TOTAL FROM VENDAS WHERE VEN_PAGO=0 "),
               QStringLiteral("VEN_DATA")))));
    // What the last search left is cleared before the test for 0, so a period without sales shows
    // an empty grid.
    t.EmptyDataSet();
    ProdutosFreq.clear();
    VendasFreq.clear();
    m_nomes.clear();
    // Going on would divide by zero in the support calculations.
    if (TotalVendas == 0)
        return;
    vxdb::Query &qmin = DMQuery->QMIN;
    qmin.Close();
    qmin.setSQL(SQLProdutos());
    qmin.Open();
    const double minimo = suporteMinimo();
    for (; !qmin.Eof(); qmin.Next()) {
        const int vendas = qmin.FieldByName(QStringLiteral("VENDAS")).AsInteger();
        // With 200 sales and a minimum of 25, a product in 50 sales stays and one in 49, at 24.5
        // %, ends the loop. The rows come by falling count, so those after it cannot qualify
        // either.
        if (double(vendas) / TotalVendas * 100 < minimo)
            break;
        // Both lists grow in the same turn, which keeps a product and its count in the same place.
        ProdutosFreq.push_back(qmin.FieldByName(QStringLiteral("PRODUTO")).AsInteger());
        VendasFreq.push_back(vendas);
    }
    qmin.Close();
    lerVendas();
    {
        // The grid shows again however the enumeration ends.
        const vxdb::ControlsDisabled quieto(t);
        PB->setMaximum(static_cast<int>(ProdutosFreq.size()));
        PB->setValue(0);
        // Each turn handles the sets whose best seller is product i. Earlier products have more
        // partners after them, so the first steps of the bar can take the longest.
        for (int i = 0; i < static_cast<int>(ProdutosFreq.size()) && !Cancelado; ++i) {
            Minerar(i, {ProdutosFreq[size_t(i)]});
            PB->setValue(PB->value() + 1);
        }
    }
    // The insertions leave the table on the row added last, so it goes back to the one with the
    // largest support before that is explained. After a cancel, the rules found so far are shown
    // in the same way.
    t.First();
    Processar();
}

void TFrmEstatMineraApr::SpeedButton1Click()
{
    // Only the flag is set here; Minerar notices it right after letting the events run, and the
    // search then unwinds by itself.
    Cancelado = true;
}

void TFrmEstatMineraApr::BtnRelatorioClick()
{
    ImprimirMinera();
}

void TFrmEstatMineraApr::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // The base form sees the key first, and as key is passed by reference, the buttons are matched
    // against what it leaves there.
    ui::Form::FormKeyDown(key, shift);
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar}, {Qt::Key_F2, BtnPesquisa}, {Qt::Key_F3, BtnRelatorio}});
}
