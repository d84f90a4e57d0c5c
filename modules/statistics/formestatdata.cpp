/*
 * Builds the period statistics window, runs its searches and hands its figures to the printing
 * routine. The constructor creates one page of labels per source and keeps pointers to them in a
 * TFiguras. A search runs one aggregate statement per figure through somaPeriodo, gathers the
 * results in a TTotaisPeriodo per source, adds the three into the general one and writes them all
 * to the labels. It then reopens two queries of DMQuery, which feed the card and day grids.
 * Imprimir takes its figures from the label texts, so a search has to come before it.
 */
#include "formestatdata.h"

#include "bibglobal.h"
#include "dmquery.h"
#include "imprimirestatisticas.h"
#include "platform/db/query.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_dbgrid.h"
#include "vx_estatisticas_tela.h"
#include "vx_form_titulada.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

// Start of the trace keys; each traced method appends its own digit, from 1 in the constructor to
// 5 in Imprimir.
const QString kTraceEstatData = QStringLiteral("FORMESTATDATA");

// The payment forms in the order of the tabs' figures.
enum TFormaPeriodo { fpDinheiro, fpCheque, fpCartao, fpCartaoDeb, fpTicket, fpFiado, fpPix, fpParcelado };
// Derived from the last enumerator, so a new form has to go before fpParcelado. Every array of
// this size is indexed by the enum and needs an entry at the same position.
constexpr int kFormasPeriodo = fpParcelado + 1;

// What one source of movements is summed over; a null column is a form the
// source does not have.
struct TFontePeriodo
{
    // Pasted inside SUM(...), so it may be arithmetic over several columns and not just one name.
    const char *total;  // the expression of the movement's amount
    // COUNT skips nulls, so this has to be a column that is filled in every movement.
    const char *codigo; // counted
    std::array<const char *, kFormasPeriodo> formas;
    // Carries its own spaces, because it is joined directly between the count and the amount.
    const char *contagem; // " venda(s) = "
};

// The columns follow TFormaPeriodo by position; swapping two would show one form's money under
// another's caption without any error.
constexpr TFontePeriodo kVendasPeriodo{"VEN_TOTAL",
                                       "VEN_CODIGO",
                                       {"VEN_DINHEIRO", "VEN_CHEQUE", "VEN_CARTAO", "VEN_CARTAODEB",
                                        "VEN_TICKET", "VEN_FIADO", "VEN_PIX", "VEN_PARCELADO"},
                                       " venda(s) = "};
// The null holds the place of fpPix. Without it OSE_PARCELADO would slide from position 7 to 6 and
// be shown as PIX.
constexpr TFontePeriodo kOrdensPeriodo{"OSE_TOTAL",
                                       "OSE_CODIGO",
                                       {"OSE_DINHEIRO", "OSE_CHEQUE", "OSE_CARTAO", "OSE_CARTAODEB",
                                        "OSE_TICKET", "OSE_FIADO", nullptr, "OSE_PARCELADO"},
                                       " ordem(s) de serviço(s) = "};
// The amount of a rental is worked out per row: a value of 100, a discount of 10, a surcharge of 5
// and a LOC_TAXAENT of 20 give 115. In SQL a null in one of the four columns makes the whole row's
// amount null, and SUM then leaves that row out.
constexpr TFontePeriodo kLocacoesPeriodo{"LOC_VALOR-LOC_DESCONTO+LOC_ACRESCIMO+LOC_TAXAENT",
                                         "LOC_CODIGO",
                                         {"LOC_DINHEIRO", "LOC_CHEQUE", "LOC_CARTAO", "LOC_CARTAODEB",
                                          "LOC_TICKET", "LOC_FIADO", nullptr, "LOC_PARCELADO"},
                                         " locação(ões) = "};

// The figures of a tab as summed.
struct TTotaisPeriodo
{
    rtl::Currency total;
    int64_t quantidade = 0;
    std::array<rtl::Currency, kFormasPeriodo> formas{};
    // Set apart from the forms, since it comes from the item tables; it stays zero for rentals.
    rtl::Currency desconto;

    // Adds raw sums and counts, so the general tab's average and shares are computed from the
    // combined totals. Two sales worth 100 and one order worth 200 give 300 / 3 = 100, not the
    // mean of the averages 50 and 200.
    TTotaisPeriodo &operator+=(const TTotaisPeriodo &o)
    {
        total += o.total;
        quantidade += o.quantidade;
        for (int i = 0; i < kFormasPeriodo; ++i)
            formas[size_t(i)] += o.formas[size_t(i)];
        desconto += o.desconto;
        return *this;
    }
};

QString dinheiroPeriodo(rtl::Currency valor)
{
    return rtl::CurrencyText(valor.toDouble(), 2);
}

// "( 12,50% ) R$ 25,00": the value and its share of the base, a base of 0 taken as 1.
QString participacao(rtl::Currency valor, rtl::Currency base)
{
    // The base is replaced only when it is exactly zero, which keeps an empty period from dividing
    // by zero and shows 0% for a zero value.
    const double divisor = base == rtl::Currency() ? 1.0 : base.toDouble();
    // The ratio is multiplied by 100 here because the mask just appends the sign: 25 out of 200 is
    // 0.125 and is shown as 12,50%.
    return QStringLiteral("( ") +
           rtl::FormatFloat(QStringLiteral("0.00%"), valor.toDouble() / divisor * 100) +
           QStringLiteral(" ) ") + dinheiroPeriodo(valor);
}

// Writes one set of sums to one tab. The total and average labels are used without a test, so
// abaPeriodo must have filled f first; the other labels may be null.
void mostrarPeriodo(const TFrmEstatData::TFiguras &f, const TTotaisPeriodo &t, const char *contagem)
{
    f.total->setText(QString::number(t.quantidade) + QString::fromUtf8(contagem) + dinheiroPeriodo(t.total));
    // An empty period shows an average of zero instead of dividing by a count of 0; 300 over 4
    // movements shows 75.
    f.media->setText(dinheiroPeriodo(t.quantidade == 0 ? rtl::Currency() : t.total / double(t.quantidade)));
    // Same order as TFormaPeriodo, because the loop below uses one index for both the label and
    // the sum.
    const std::array<QLabel *, kFormasPeriodo> rotulos{f.dinheiro, f.cheque, f.cartao, f.cartaoDeb,
                                                       f.ticket,   f.fiado,  f.pix,    f.parcelado};
    for (int i = 0; i < kFormasPeriodo; ++i)
        if (QLabel *l = rotulos[size_t(i)])
            l->setText(participacao(t.formas[size_t(i)], t.total));
    // The base here is the total plus the discount, unlike the payment forms: 20 discounted beside
    // a total of 180 is 20 / 200, shown as 10,00%.
    if (f.desconto)
        f.desconto->setText(participacao(t.desconto, t.total + t.desconto));
}

// The captions of a tab's figures, in the order of TFiguras; null: no such figure.
struct TLegendasPeriodo
{
    char letra; // of the labels' names: LblV..., LblO..., LblL..., LblG...
    const char *nomeTotal;
    // Position decides which figure a caption belongs to; the list runs parallel to
    // kSufixosPeriodo and to the destinations in abaPeriodo.
    std::array<const char *, 11> legendas;
};

constexpr TLegendasPeriodo kLegendasVendas{
    'V',
    "LblVEN",
    {"Vendas:", "Ticket Médio:", "Vendas em Dinheiro:", "Vendas em Cheque:", "Vendas no Cartão de Crédito:",
     "Vendas no Cartão de Débito:", "Vendas em Ticket:", "Vendas Fiado:", "Vendas PIX:", "Vendas Parceladas:",
     "Descontos Concedidos:"}};
// The null at position 8 leaves the PIX label out and keeps the instalment caption at position 9,
// where its suffix and destination are.
constexpr TLegendasPeriodo kLegendasOrdens{
    'O',
    "LblOSE",
    {"Serviços:", "Ticket Médio:", "O.S em Dinheiro:", "O.S em Cheque:", "O.S no Cartão de Crédito:",
     "O.S no Cartão de Débito:", "O.S em Ticket:", "O.S Fiado:", nullptr,
     "O.S Parceladas:", "Descontos Concedidos:"}};
// Two nulls, PIX and discounts: their pointers in Locacoes stay null and mostrarPeriodo passes
// over them.
constexpr TLegendasPeriodo kLegendasLocacoes{
    'L',
    "LblLOC",
    {"Locações:", "Ticket Médio:", "Locações em Dinheiro:", "Locações em Cheque:",
     "Locações no Cartão de Crédito:", "Locações no Cartão de Débito:", "Locações em Ticket:",
     "Locações Fiado:", nullptr, "Locações Parceladas:", nullptr}};
// Has all eleven captions, and has to keep them: Imprimir reads every label of this tab without
// testing for null.
constexpr TLegendasPeriodo kLegendasGeral{
    'G',
    "LblGER",
    {"Movimentos:", "Ticket Médio:", "Dinheiro:", "Cheque:", "Cartão de Crédito:", "Cartão de Débito:",
     "Ticket:", "Fiado:", "PIX:", "Parcelados:", "Descontos Concedidos:"}};

// The suffixes of the figures' names after the tab's letter.
constexpr const char *kSufixosPeriodo[] = {nullptr, "MED", "DIN", "CHE", "CAR", "CAD",
                                           "TIC",   "FIA", "PIX", "PAR", "DES"};

// Creates the page and stores each value label in f. The labels are children of the page, so f
// merely borrows them and must not be used after the page is gone.
QWidget *abaPeriodo(QWidget *parent, const TLegendasPeriodo &legendas, TFrmEstatData::TFiguras &f)
{
    auto *aba = new QWidget(parent);
    auto *g = new QGridLayout(aba);
    g->setContentsMargins(24, 16, 24, 16);
    g->setHorizontalSpacing(16);
    // Addresses of the members of f, in caption order, so that one loop can fill them all.
    // Position 0 is the total and 1 the average, ahead of the payment forms.
    QLabel **destinos[] = {&f.total,  &f.media, &f.dinheiro, &f.cheque,    &f.cartao,  &f.cartaoDeb,
                           &f.ticket, &f.fiado, &f.pix,      &f.parcelado, &f.desconto};
    // Counted apart from i so that a missing caption leaves no blank row: on the service-order tab
    // the instalments are caption 9 but sit in row 8.
    int linha = 0;
    for (size_t i = 0; i < legendas.legendas.size(); ++i) {
        if (!legendas.legendas[i])
            continue;
        auto *legenda = new QLabel(QString::fromUtf8(legendas.legendas[i]), aba);
        auto *valor = new QLabel(QStringLiteral("R$ 0,00"), aba);
        // The first label has a full name of its own, which is why its suffix is null. The others
        // are composed: letter V and suffix DIN give LblVDIN.
        valor->setObjectName(i == 0 ? QLatin1String(legendas.nomeTotal)
                                    : QStringLiteral("Lbl") + QLatin1Char(legendas.letra) +
                                          QLatin1String(kSufixosPeriodo[i]));
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont negrito = valor->font();
        negrito.setBold(true);
        valor->setFont(negrito);
        g->addWidget(legenda, linha, 0);
        g->addWidget(valor, linha, 1);
        *destinos[i] = valor;
        ++linha;
    }
    // The empty row after the last figure takes the spare height and keeps the figures together at
    // the top.
    g->setRowStretch(linha, 1);
    g->setColumnStretch(1, 1);
    return aba;
}

} // namespace

TFrmEstatData::TFrmEstatData(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmEstatData.Create"), kTraceEstatData + QStringLiteral("1"));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmEstatData"), QStringLiteral("Estatística do Período"),
                                  720, 520, vxestatisticas::kEstilo);

    CbIni = vxestatisticas::editData(this, Tema, QStringLiteral("CbIni"));
    CbFim = vxestatisticas::editData(this, Tema, QStringLiteral("CbFim"));
    auto *datas = new QHBoxLayout;
    datas->setContentsMargins(12, 0, 12, 0);
    datas->addWidget(new QLabel(QStringLiteral("Período de:"), this));
    datas->addWidget(CbIni);
    datas->addSpacing(12);
    datas->addWidget(new QLabel(QStringLiteral("Até:"), this));
    datas->addWidget(CbFim);
    datas->addStretch();
    layout->addLayout(datas);

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    // These four calls fill the TFiguras members that a search writes to, so they have to run
    // before the first BtnPesquisarClick.
    TVEN = abaPeriodo(PC, kLegendasVendas, Vendas);
    TOSE = abaPeriodo(PC, kLegendasOrdens, Ordens);
    TLOC = abaPeriodo(PC, kLegendasLocacoes, Locacoes);
    TGER = abaPeriodo(PC, kLegendasGeral, Geral);
    // The grid shows a query owned by DMQuery, which must therefore exist before this window is
    // built. The same query is closed and reopened by each search.
    GridCartoes = vxestatisticas::grade(
        PC, Tema, &DMQuery->QVENCAR,
        {{"CARTAO", "Cartão", 250}, {"TOTAL", "Total", 110}, {"PERCENT", "Percentual", 90}});
    GridCartoes->setObjectName(QStringLiteral("GridCartoes"));
    GridDias = vxestatisticas::grade(PC, Tema, &DMQuery->QVENFOR,
                                     {{"DATA", "Data", 80},
                                      {"DINHEIRO", "Dinheiro", 80},
                                      {"TICKET", "Ticket", 80},
                                      {"CHEQUE", "Cheque", 80},
                                      {"CARTAO", "Cartão Créd.", 80},
                                      {"CARTAODEB", "Cartão Déb.", 80},
                                      {"FIADO", "Fiado", 80},
                                      {"PARCELADO", "Parcelado", 80},
                                      {"PIX", "PIX", 80}});
    GridDias->setObjectName(QStringLiteral("GridDias"));
    // The two grids are themselves the tab pages, so TCAR and TDIA are second pointers to the same
    // objects.
    TCAR = GridCartoes;
    TDIA = GridDias;
    // This order is the order on the screen; FormShow selects index 0, the sales.
    const std::pair<QWidget *, const char *> abas[] = {{TVEN, "Vendas"},   {TOSE, "Ordens de Serviço"},
                                                       {TLOC, "Locações"}, {TGER, "Geral"},
                                                       {TCAR, "Cartões"},  {TDIA, "Dia a Dia"}};
    for (const auto &[aba, titulo] : abas)
        PC->addTab(aba, QString::fromUtf8(titulo));
    // The service-order and rental tabs follow the edition; the general tab
    // adds the sources up only when there is more than one.
    const bool ordens = TemServico(), locacoes = TemLocacao();
    // Hiding a tab keeps its page and labels alive, so a search can fill all the tabs without
    // asking which ones are visible. The pages are found by indexOf, so reordering them does not
    // break this.
    PC->setTabVisible(PC->indexOf(TOSE), ordens);
    PC->setTabVisible(PC->indexOf(TLOC), locacoes);
    PC->setTabVisible(PC->indexOf(TGER), ordens || locacoes);
    layout->addWidget(PC, 1);

    BtnPesquisar = VXBotaoTema(this, Tema, QStringLiteral("BtnPesquisar"), QStringLiteral("Pesquisar F2"));
    BtnRelatorio = VXBotaoTema(this, Tema, QStringLiteral("BtnRelatorio"), QStringLiteral("Relatório F3"));
    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    vxestatisticas::linhaBotoes(layout, {BtnPesquisar, BtnRelatorio}, BtnFechar);

    PopRel = new QMenu(this);
    PopRel->setObjectName(QStringLiteral("PopRel"));
    MnuA4 = PopRel->addAction(QStringLiteral("Imprimir em A4"));
    MnuCupomSemDia = PopRel->addAction(QStringLiteral("Imprimir em Cupom Sem Resultado Dia a Dia"));
    MnuCupomComDia = PopRel->addAction(QStringLiteral("Imprimir em Cupom Com Resultado Dia a Dia"));
    PopRel->addSeparator();
    // Has no handler: choosing it just closes the menu.
    MnuCancelar = PopRel->addAction(QStringLiteral("Cancelar"));
    // The first argument chooses the receipt printer over A4, the second adds the day-by-day
    // sales.
    connect(MnuA4, &QAction::triggered, this, [this] { Imprimir(false, false); });
    connect(MnuCupomSemDia, &QAction::triggered, this, [this] { Imprimir(true, false); });
    connect(MnuCupomComDia, &QAction::triggered, this, [this] { Imprimir(true, true); });

    BtnPesquisar->OnClick = [this] { BtnPesquisarClick(); };
    BtnRelatorio->OnClick = [this] {
        TraceExec(QStringLiteral("TFrmEstatData.BtnRelatorioClick"), kTraceEstatData + QStringLiteral("4"));
        // Opens the menu at the button's lower left corner and returns at once; printing starts
        // later, from the action that is chosen.
        PopRel->popup(BtnRelatorio->mapToGlobal(QPoint(0, BtnRelatorio->height())));
    };
    BtnFechar->OnClick = [this] { done(ui::mrCancel); };
}

TFrmEstatData::~TFrmEstatData()
{
    // The queries belong to DMQuery and not to this window, while the grids are destroyed as its
    // children after this body. Detaching them first ends the link between the two.
    GridCartoes->setDataSet(nullptr);
    GridDias->setDataSet(nullptr);
}

void TFrmEstatData::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (vxestatisticas::primeiraExibicao(event, m_mostrada))
        FormShow();
}

void TFrmEstatData::FormShow()
{
    TraceExec(QStringLiteral("TFrmEstatData.FormShow"), kTraceEstatData + QStringLiteral("2"));
    const QDate hoje = rtl::Date();
    // Both ends are included in the sums, so going back 30 days covers 31 dates: on 31 March the
    // period starts on 1 March.
    CbIni->setValue(hoje.addDays(-30));
    CbFim->setValue(hoje);
    PC->setCurrentIndex(0);
    // Comes last because the search reads the two dates just set.
    BtnPesquisarClick();
}

// Runs one aggregate over the period. The statement must already have a WHERE clause, since the
// date conditions are appended with AND, and must name its result TOTAL.
rtl::Currency TFrmEstatData::somaPeriodo(const QString &sql, const QString &campoData) const
{
    // The dates reach the statement as values; a missing one leaves its side open.
    const QDate ini = vxestatisticas::dataDe(CbIni);
    const QDate fim = vxestatisticas::dataDe(CbFim);
    QString texto = sql;
    if (ini.isValid())
        texto += QStringLiteral(" AND ") + campoData + QStringLiteral(" >= :INICIO");
    if (fim.isValid())
        texto += QStringLiteral(" AND ") + campoData + QStringLiteral(" <= :FIM");
    // Asked for with false and opened further down, once the parameters in its text have their
    // values.
    auto q = VXDBManager()->OpenQuery(texto, false);
    // The same tests as above: a parameter is in the text only when its date was valid, and must
    // be set only then.
    if (ini.isValid())
        q->ParamByName(QStringLiteral("INICIO")).setAsDate(ini);
    if (fim.isValid())
        q->ParamByName(QStringLiteral("FIM")).setAsDate(fim);
    q->Open();
    if (q->Eof())
        return {};
    const vxdb::Field &total = q->FieldByName(QStringLiteral("TOTAL"));
    // SUM over no rows still returns one row, holding null; it is turned into zero so that callers
    // can add and divide without testing.
    return total.IsNull() ? rtl::Currency() : total.AsCurrency();
}

// The aggregate and the column are joined into the statement as text, because a parameter cannot
// stand for a function or column name. This also lets an expression be passed as the column.
rtl::Currency TFrmEstatData::GetVendaSum(const QString &agregado, const QString &coluna) const
{
    return somaPeriodo(
        QStringLiteral("SELECT ") + agregado + QLatin1Char('(') + coluna +
            QStringLiteral(") AS TOTAL FROM VENDAS WHERE VEN_PAGO = 0 AND VEN_CODIGO IS NOT NULL"),
        QStringLiteral("VEN_DATA"));
}

// The period is measured on OSE_PAGAMENTO. A row where it is null fails either date comparison, so
// it drops out as soon as one end of the period is given.
rtl::Currency TFrmEstatData::GetOrdemSum(const QString &agregado, const QString &coluna) const
{
    return somaPeriodo(
        QStringLiteral("SELECT ") + agregado + QLatin1Char('(') + coluna +
            QStringLiteral(") AS TOTAL FROM ORDEMSERV WHERE OSE_PAGO = 0 AND OSE_CODIGO IS NOT NULL"),
        QStringLiteral("OSE_PAGAMENTO"));
}

rtl::Currency TFrmEstatData::GetLocaSum(const QString &agregado, const QString &coluna) const
{
    return somaPeriodo(
        QStringLiteral("SELECT ") + agregado + QLatin1Char('(') + coluna +
            QStringLiteral(") AS TOTAL FROM LOCACAO WHERE LOC_PAGO = 0 AND LOC_CODIGO IS NOT NULL"),
        QStringLiteral("LOC_DATA"));
}

// The discount is multiplied by the quantity for each item: 2.00 off on 3 units counts as 6.00.
rtl::Currency TFrmEstatData::GetDescontoVenda() const
{
    return somaPeriodo(
        QStringLiteral("SELECT SUM(VEI_DESCONTO*VEI_QTDE) AS TOTAL FROM VENDASITENS JOIN VENDAS "
                       "USING(VEN_CODIGO) WHERE VEI_CODIGO IS NOT NULL"),
        QStringLiteral("VEN_DATA"));
}

// Uses the same date column as GetOrdemSum, so both figures of the tab follow one period.
rtl::Currency TFrmEstatData::GetDescontoOS() const
{
    return somaPeriodo(QStringLiteral("SELECT SUM(OSI_DESCONTO*OSI_QTDE) AS TOTAL FROM ORDEMSERVITENS JOIN "
                                      "ORDEMSERV USING(OSE_CODIGO) WHERE OSI_CODIGO IS NOT NULL"),
                       QStringLiteral("OSE_PAGAMENTO"));
}

// Sends 30 aggregate statements, 11 for sales, 10 for service orders and 9 for rentals, then opens
// the two grids. Each statement reads the date fields anew, so the fields must not change while
// this runs.
void TFrmEstatData::BtnPesquisarClick()
{
    TraceExec(QStringLiteral("TFrmEstatData.BtnPesquisarClick"), kTraceEstatData + QStringLiteral("3"));
    using Soma = rtl::Currency (TFrmEstatData::*)(const QString &, const QString &) const;
    // Takes the summing method as a member pointer, so the three sources share one routine and
    // differ only in their table of columns and their date condition.
    const auto totais = [this](const TFontePeriodo &fonte, Soma soma) {
        TTotaisPeriodo t;
        const QString sum = QStringLiteral("SUM");
        t.total = (this->*soma)(sum, QLatin1String(fonte.total));
        // The count travels as a Currency like the other results and is rounded back to a whole
        // number.
        t.quantidade =
            std::llround((this->*soma)(QStringLiteral("COUNT"), QLatin1String(fonte.codigo)).toDouble());
        // A form the source lacks costs no statement and keeps its initial zero, which then adds
        // nothing to the general tab.
        for (int i = 0; i < kFormasPeriodo; ++i)
            if (const char *coluna = fonte.formas[size_t(i)])
                t.formas[size_t(i)] = (this->*soma)(sum, QLatin1String(coluna));
        return t;
    };
    TTotaisPeriodo vendas = totais(kVendasPeriodo, &TFrmEstatData::GetVendaSum);
    vendas.desconto = GetDescontoVenda();
    TTotaisPeriodo ordens = totais(kOrdensPeriodo, &TFrmEstatData::GetOrdemSum);
    ordens.desconto = GetDescontoOS();
    // No discount is read for rentals, so the general discount is that of sales and service
    // orders.
    const TTotaisPeriodo locacoes = totais(kLocacoesPeriodo, &TFrmEstatData::GetLocaSum);
    TTotaisPeriodo geral;
    // All three sources are added, whether or not their tabs are visible.
    geral += vendas;
    geral += ordens;
    geral += locacoes;
    mostrarPeriodo(Vendas, vendas, kVendasPeriodo.contagem);
    mostrarPeriodo(Ordens, ordens, kOrdensPeriodo.contagem);
    mostrarPeriodo(Locacoes, locacoes, kLocacoesPeriodo.contagem);
    mostrarPeriodo(Geral, geral, " movimento(s) = ");

    // One statement per grid whatever dates are given: a missing one goes as NULL.
    const QDate ini = vxestatisticas::dataDe(CbIni);
    const QDate fim = vxestatisticas::dataDe(CbFim);
    // Closes the query before replacing its statement, and looks the parameters up afterwards
    // because they come from the new text. Clear sends NULL for a missing date, as both parameters
    // are always present here.
    const auto abrir = [&](vxdb::Query &q, const QString &sql) {
        q.Close();
        q.setSQL(sql);
        for (const auto &[nome, data] : {std::pair{"INICIO", ini}, std::pair{"FIM", fim}}) {
            vxdb::Param &p = q.ParamByName(QLatin1String(nome));
            if (data.isValid())
                p.setAsDate(data);
            else
                p.Clear();
        }
        q.Open();
    };
    // Sorts by the procedure's third output column, largest first; changing the order of its
    // columns would change the sorting.
    abrir(DMQuery->QVENCAR,
          QStringLiteral("SELECT * FROM SP_GETVENDASCARTAO(:INICIO, :FIM) ORDER BY 3 DESC"));
    vxestatisticas::formatar(DMQuery->QVENCAR, {"TOTAL"}, QStringLiteral(",0.00"));
    vxestatisticas::formatar(DMQuery->QVENCAR, {"PERCENT"}, QStringLiteral("0.00%"));
    abrir(DMQuery->QVENFOR, QStringLiteral("SELECT * FROM SP_VENDASFORMAS(:INICIO, :FIM) ORDER BY 1"));
    vxestatisticas::formatar(
        DMQuery->QVENFOR,
        {"DINHEIRO", "TICKET", "CHEQUE", "CARTAO", "CARTAODEB", "FIADO", "PARCELADO", "PIX"},
        QStringLiteral(",0.00"));
}

void TFrmEstatData::Imprimir(bool emCupom, bool comDiaADia)
{
    TraceExec(QStringLiteral("TFrmEstatData.Imprimir"), kTraceEstatData + QStringLiteral("5"));
    const TFiguras &g = Geral;
    // Passes the texts as shown on the general tab, without summing again. The arguments are
    // nearly all strings, so the compiler would not notice two being swapped; note that parcelado
    // goes before pix here, the reverse of TFiguras.
    ImprimirResultadoPeriodo(vxestatisticas::dataDe(CbIni), vxestatisticas::dataDe(CbFim), g.total->text(),
                             g.media->text(), g.dinheiro->text(), g.cheque->text(), g.cartao->text(),
                             g.cartaoDeb->text(), g.ticket->text(), g.fiado->text(), g.parcelado->text(),
                             g.pix->text(), g.desconto->text(), emCupom, comDiaADia);
}

void TFrmEstatData::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    // Runs after the base class has seen the key. F3 stands for the report button, so it opens the
    // print menu and does not print by itself.
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar}, {Qt::Key_F2, BtnPesquisar}, {Qt::Key_F3, BtnRelatorio}});
}
