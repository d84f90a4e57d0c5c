/*
 * Builds the result of a year month by month in the RES table and prints it, and also prints the
 * product sales of each month. For the result, GetStatistics runs for months 1 to 12 and AddTotal
 * puts every figure in the line of its label and the column of its month; totaisDoAno then fills
 * in total and average. January creates the lines, and their order matters, because totaisDoAno
 * works out some of them from figures met further up. The revenue of the year before is summed
 * separately for the report. The two sales reports take another path, through a stored procedure
 * and vendasMes, and leave RES alone.
 */
#include "formestatperiodo.h"

#include "bibglobal.h"
#include "dm.h"
#include "dmquery.h"
#include "dmtemp.h"
#include "imprimirestatisticas.h"
#include "platform/db/query.h"
#include "platform/rtl/dateutils.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_estatisticas_tela.h"
#include "vx_form_titulada.h"
#include "vx_inifile.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kTracePeriodo = QStringLiteral("FORMESTATPERIODO");

// The month columns of RES, January first.
constexpr const char *kColunasPeriodo[] = {"RES_JAN", "RES_FEV", "RES_MAR", "RES_ABR", "RES_MAI",
                                           "RES_JUN", "RES_JUL", "RES_AGO", "RES_SET", "RES_OUT",
                                           "RES_NOV", "RES_DEZ", "RES_TOT", "RES_MED"};

vxdb::MemDataSet &tabelaRES()
{
    return DMTemp->RES;
}

// Shorthand for the SUM form of GetTotal; the counts call GetTotal directly.
rtl::Currency soma(const QString &tabela, const QString &data, const QString &expressao,
                   const QString &condicao, const QDate &ini, const QDate &fim)
{
    return TFrmEstatPeriodo::GetTotal(tabela, data, expressao, QStringLiteral("SUM"), condicao, ini, fim);
}

// A share as the table keeps it (two decimals).
rtl::Currency percentual(double valor)
{
    return rtl::Currency(valor);
}

// Both raw amounts have the same scale, which cancels out: 150.00 over 100.00 gives 1.5. The
// divisor must not be zero, so every caller tests it beforehand.
double razao(rtl::Currency a, rtl::Currency b)
{
    return double(a.raw()) / double(b.raw());
}

} // namespace

TFrmEstatPeriodo::TFrmEstatPeriodo(QWidget *owner) : TVXFormTitulada(owner)
{
    TraceExec(QStringLiteral("TFrmEstatPeriodo.Create"), kTracePeriodo + QStringLiteral("1"));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmEstatPeriodo"), QStringLiteral("Resultado do Período"),
                                  620, 300, vxestatisticas::kEstilo);

    // The list stays empty until FormShow, which takes the years from the database.
    CbAno = new QComboBox(this);
    CbAno->setObjectName(QStringLiteral("CbAno"));
    CbAno->setMinimumWidth(110);
    EdtMeta = new TVXControlEdit(this);
    EdtMeta->setObjectName(QStringLiteral("EdtMeta"));
    EdtMeta->setEditStyle(esCurrency);
    EdtMeta->setTheme(Tema);
    EdtMeta->setFixedWidth(150);
    auto *campos = new QGridLayout;
    campos->setContentsMargins(12, 0, 12, 0);
    campos->addWidget(new QLabel(QStringLiteral("Ano:"), this), 0, 0);
    campos->addWidget(CbAno, 0, 1, Qt::AlignLeft);
    campos->addWidget(new QLabel(QStringLiteral("Meta de Resultado:"), this), 1, 0);
    campos->addWidget(EdtMeta, 1, 1, Qt::AlignLeft);
    campos->setColumnStretch(1, 1);
    layout->addLayout(campos);

    auto *obs =
        new QLabel(QStringLiteral("Observações: você deve indicar a meta BRUTA, ou seja, desconsiderando os "
                                  "custos envolvidos na comercialização de produtos e serviços."),
                   this);
    obs->setWordWrap(true);
    obs->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(obs);

    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    // One step for each month handled by GetStatistics.
    PB->setMaximum(12);
    PB->setValue(0);
    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(12, 0, 12, 0);
    barra->addWidget(PB);
    layout->addLayout(barra);
    layout->addStretch();

    BtnResultado = VXBotaoTema(this, Tema, QStringLiteral("BtnResultado"), QStringLiteral("Resultado F2"));
    BtnVendasQtde =
        VXBotaoTema(this, Tema, QStringLiteral("BtnVendasQtde"), QStringLiteral("Vendas QTDE F3"));
    BtnVendasValor =
        VXBotaoTema(this, Tema, QStringLiteral("BtnVendasValor"), QStringLiteral("Vendas Valor F4"));
    BtnFechar = VXBotaoTema(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    vxestatisticas::linhaBotoes(layout, {BtnResultado, BtnVendasQtde, BtnVendasValor}, BtnFechar);

    BtnResultado->OnClick = [this] { BtnResultadoClick(); };
    BtnVendasQtde->OnClick = [this] { BtnVendasQtdeClick(); };
    BtnVendasValor->OnClick = [this] { BtnVendasValorClick(); };
    BtnFechar->OnClick = [this] { done(ui::mrCancel); };
}

TFrmEstatPeriodo::~TFrmEstatPeriodo() = default;

void TFrmEstatPeriodo::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (vxestatisticas::primeiraExibicao(event, m_mostrada))
        FormShow();
}

void TFrmEstatPeriodo::FormShow()
{
    TraceExec(QStringLiteral("TFrmEstatPeriodo.FormShow"), kTracePeriodo + QStringLiteral("2"));
    // The first and last years come from the cash book. The code below takes a 0 in either as an
    // empty one.
    const int primeiro = int(VXDBManager()->GetValueFloat(
        QStringLiteral("ANO"), QStringLiteral("SELECT MIN(EXTRACT(YEAR FROM CAI_DATA)) AS ANO FROM CAIXA")));
    const int ultimo = int(VXDBManager()->GetValueFloat(
        QStringLiteral("ANO"), QStringLiteral("SELECT MAX(EXTRACT(YEAR FROM CAI_DATA)) AS ANO FROM CAIXA")));
    CbAno->clear();
    if (primeiro == 0 || ultimo == 0) {
        // An empty cash book: the current year is the one to look at.
        CbAno->addItem(QString::number(rtl::Date().year()));
    } else {
        // Years between the two without any entry are listed as well.
        for (int ano = primeiro; ano <= ultimo; ++ano)
            CbAno->addItem(QString::number(ano));
    }
    // The years go up, so the last item is the most recent one.
    CbAno->setCurrentIndex(CbAno->count() - 1);
    // BtnResultadoClick saves the goal under the same section and key; before the first save it
    // starts at 0.
    EdtMeta->setValue(LoadConfig(QStringLiteral("GERAL"), QStringLiteral("META"), 0.0).toDouble());
}

int TFrmEstatPeriodo::Ano() const
{
    return CbAno->currentText().toInt();
}

// Adds up or counts one expression over a range of dates, both ends included. The text arguments
// become part of the SQL as they stand, so they must be fixed fragments from the code; only the
// dates travel as parameters.
rtl::Currency TFrmEstatPeriodo::GetTotal(const QString &tabela, const QString &campoData,
                                         const QString &expressao, const QString &agregado,
                                         const QString &condicao, const QDate &inicio, const QDate &fim)
{
    // For the monthly sales this reads "SELECT CAST(SUM(VEN_TOTAL) AS NUMERIC(18,2)) AS TOTAL FROM
    // VENDAS WHERE VEN_DATA >= :INICIO AND VEN_DATA <= :FIM AND VEN_PAGO=0". The CAST brings
    // products such as value times quantity to two decimals.
    QString sql = QStringLiteral("SELECT CAST(") + agregado + QLatin1Char('(') + expressao +
                  QStringLiteral(") AS NUMERIC(18,2)) AS TOTAL FROM ") + tabela + QStringLiteral(" WHERE ") +
                  campoData + QStringLiteral(" >= :INICIO AND ") + campoData + QStringLiteral(" <= :FIM");
    if (!condicao.isEmpty())
        sql += QStringLiteral(" AND ") + condicao;
    // The query is not opened yet, because its two dates have to be set first.
    auto q = VXDBManager()->OpenQuery(sql, false);
    q->ParamByName(QStringLiteral("INICIO")).setAsDate(inicio);
    q->ParamByName(QStringLiteral("FIM")).setAsDate(fim);
    q->Open();
    if (q->Eof())
        return {};
    const vxdb::Field &total = q->FieldByName(QStringLiteral("TOTAL"));
    // SUM over no rows gives NULL, which is turned into zero so that the callers can go on adding.
    return total.IsNull() ? rtl::Currency() : total.AsCurrency();
}

// Writes one figure into the line named rotulo. The label is the key of the line: January appends
// it and the later months find it and edit it. Two different lines must therefore never share a
// label, or one would overwrite the other.
void TFrmEstatPeriodo::AddTotal(const QString &rotulo, int coluna, rtl::Currency valor, int tipo)
{
    vxdb::MemDataSet &res = tabelaRES();
    if (res.Locate(QStringLiteral("RES_DETALHES"), rotulo))
        res.Edit();
    else
        res.Append();
    res.FieldByName(QStringLiteral("RES_DETALHES")).setAsString(rotulo);
    // Month 3 goes to place 2 of the list, RES_MAR. Column 0, used for the separator lines, lies
    // outside the range and leaves the amounts untouched.
    if (coluna >= 1 && coluna <= 14)
        res.FieldByName(QLatin1String(kColunasPeriodo[coluna - 1])).setAsCurrency(valor);
    res.FieldByName(QStringLiteral("RES_TIPO")).setAsInteger(tipo);
    res.Post();
}

// Works out all the figures of one month, in the order in which the lines are to stand. When lines
// are moved, RESULTADO/LUCRO and META $ must stay above ATINGIDO %, and VENDAS E SERVIÇOS and Nº
// VENDAS above TICKET MÉDIO, because totaisDoAno depends on it.
void TFrmEstatPeriodo::GetStatistics(int mes)
{
    // The range runs from the first to the last day of the month; for February of a leap year that
    // is 1 to 29.
    const QDate ini(Ano(), mes, 1);
    const QDate fim = rtl::EndOfTheMonth(ini);
    const QString vendaPaga = QStringLiteral("VEN_PAGO=0");
    const QString ordemPaga = QStringLiteral("OSE_PAGO=0");
    // Sales are placed in the month of VEN_DATA, whereas service orders below go by OSE_PAGAMENTO.
    auto somaVendas = [&](const char *expressao) {
        return soma(QStringLiteral("VENDAS"), QStringLiteral("VEN_DATA"), QLatin1String(expressao), vendaPaga,
                    ini, fim);
    };
    auto somaOrdens = [&](const char *expressao) {
        return soma(QStringLiteral("ORDEMSERV"), QStringLiteral("OSE_PAGAMENTO"), QLatin1String(expressao),
                    ordemPaga, ini, fim);
    };

    const rtl::Currency produtos = somaVendas("VEN_TOTAL") + somaOrdens("OSE_VALPRODUTOS");
    AddTotal(QStringLiteral("(+) PRODUTOS VENDIDOS"), mes, produtos, 1);
    // These start at zero, so when a module is not present its lines are left out and the revenue
    // sum below still holds.
    rtl::Currency ordens, emprestimos, locacoes;
    if (TemServico()) {
        ordens = somaOrdens("OSE_VALSERVICOS");
        AddTotal(QStringLiteral("(+) ORDENS DE SERVIÇO"), mes, ordens, 1);
        emprestimos = soma(QStringLiteral("EMPRESTIMOS"), QStringLiteral("EMP_DATA"),
                           QStringLiteral("EMP_VALOR"), QString(), ini, fim);
        AddTotal(QStringLiteral("(+) EMPRÉSTIMOS"), mes, emprestimos, 1);
    }
    const rtl::Currency vales = soma(QStringLiteral("VALES"), QStringLiteral("VAL_DATA"),
                                     QStringLiteral("VAL_VALOR*VAL_QTDE"), QString(), ini, fim);
    AddTotal(QStringLiteral("(+) VALES"), mes, vales, 1);
    if (TemLocacao()) {
        locacoes = soma(QStringLiteral("LOCACAO"), QStringLiteral("LOC_DATA"),
                        QStringLiteral("LOC_VALOR-LOC_DESCONTO+LOC_ACRESCIMO+LOC_TAXAENT"),
                        QStringLiteral("LOC_PAGO=0"), ini, fim);
        AddTotal(QStringLiteral("(+) LOCAÇÕES"), mes, locacoes, 1);
    }
    const rtl::Currency faturamento = produtos + ordens + emprestimos + vales + locacoes;
    AddTotal(QStringLiteral("(+) FATURAMENTO BRUTO"), mes, faturamento, 2);
    // A separator line without amounts. V1 to V5 need different labels, as AddTotal would
    // otherwise find the first one and no second line would appear.
    AddTotal(QStringLiteral("V1"), 0, {}, 7);

    const rtl::Currency compras =
        soma(QStringLiteral("COMPRAS"), QStringLiteral("COP_DATA"), QStringLiteral("COP_TOTAL+COP_FRETE"),
             QStringLiteral("COP_PAGO=0"), ini, fim);
    AddTotal(QStringLiteral("(-) COMPRAS"), mes, compras, 1);
    AddTotal(QStringLiteral("(=) RESULTADO/LUCRO"), mes, faturamento - compras, 2);
    // Without revenue the percentage stays 0; with revenue but no purchases it is set to 100.
    // ValorToLucro is asked only when both amounts are nonzero.
    rtl::Currency lucro;
    if (faturamento != rtl::Currency())
        lucro = compras == rtl::Currency() ? rtl::Currency(100)
                                           : percentual(DM->ValorToLucro(compras, faturamento));
    AddTotal(QStringLiteral("(=) LUCRO %"), mes, lucro, 2);
    AddTotal(QStringLiteral("V2"), 0, {}, 7);

    // The goal is entered for the year and split evenly: 120000 gives 10000 a month, and a revenue
    // of 12500 then reads as 125 %. A goal of zero counts as fully reached, which also avoids the
    // division.
    const rtl::Currency metaMes = EdtMeta->GetValueCurrency() / 12.0;
    AddTotal(QStringLiteral("META $"), mes, metaMes, 2);
    AddTotal(QStringLiteral("ATINGIDO %"), mes,
             metaMes == rtl::Currency() ? rtl::Currency(100) : percentual(razao(faturamento, metaMes) * 100),
             2);
    AddTotal(QStringLiteral("V3"), 0, {}, 7);

    // Narrower than the revenue above: loans, vouchers and rentals are left out, so the cost is
    // set against products and services only.
    const rtl::Currency vendas = produtos + ordens;
    AddTotal(QStringLiteral("VENDAS E SERVIÇOS"), mes, vendas, 1);
    // The cost has three sources: the one kept on the sale, the extra entries of VENDASCUSTOS,
    // which are filtered by date alone, and the one kept on the service order.
    const rtl::Currency custo = somaVendas("VEN_CUSTO") +
                                soma(QStringLiteral("VENDASCUSTOS"), QStringLiteral("VCU_DATA"),
                                     QStringLiteral("VCU_VALOR"), QString(), ini, fim) +
                                somaOrdens("OSE_CUSTO");
    AddTotal(QStringLiteral("CUSTO S/ VENDAS"), mes, custo, 1);
    AddTotal(QStringLiteral("LUCRO S/ VENDAS"), mes, vendas - custo, 2);
    // A month without cost shows 100, even if it had no sales.
    AddTotal(QStringLiteral("LUCRO % S/ VENDAS"), mes,
             custo == rtl::Currency() ? rtl::Currency(100) : percentual(DM->ValorToLucro(custo, vendas)), 2);
    AddTotal(QStringLiteral("V4"), 0, {}, 7);

    // Sales and paid orders are counted together and kept as a Currency, so that AddTotal can
    // store them like any amount. With 30 sales and 10 orders the count is 40, and 8000 sold gives
    // a ticket of 200.
    const rtl::Currency numero =
        GetTotal(QStringLiteral("VENDAS"), QStringLiteral("VEN_DATA"), QStringLiteral("VEN_CODIGO"),
                 QStringLiteral("COUNT"), vendaPaga, ini, fim) +
        GetTotal(QStringLiteral("ORDEMSERV"), QStringLiteral("OSE_PAGAMENTO"), QStringLiteral("OSE_CODIGO"),
                 QStringLiteral("COUNT"), ordemPaga, ini, fim);
    AddTotal(QStringLiteral("Nº VENDAS"), mes, numero, 1);
    AddTotal(QStringLiteral("TICKET MÉDIO"), mes,
             numero == rtl::Currency() ? vendas : rtl::Currency(razao(vendas, numero)), 2);
    AddTotal(QStringLiteral("V5"), 0, {}, 7);

    // Both cash figures use this same filter and the payment date, so credits and debits cover the
    // same entries.
    const QString semTransferencia = QStringLiteral("CAI_TRANSF=1");
    const rtl::Currency creditos = soma(QStringLiteral("CAIXA"), QStringLiteral("CAI_PAGAMENTO"),
                                        QStringLiteral("CAI_CREDITO"), semTransferencia, ini, fim);
    const rtl::Currency debitos = soma(QStringLiteral("CAIXA"), QStringLiteral("CAI_PAGAMENTO"),
                                       QStringLiteral("CAI_DEBITO"), semTransferencia, ini, fim);
    AddTotal(QStringLiteral("CRÉDITOS"), mes, creditos, 1);
    AddTotal(QStringLiteral("DÉBITOS"), mes, debitos, 1);
    AddTotal(QStringLiteral("LUCRO"), mes, creditos - debitos, 2);
    // The profit is measured against the debits, not the credits: 1500 in and 1000 out give 50 %.
    AddTotal(QStringLiteral("LUCRO %"), mes,
             debitos == rtl::Currency() ? rtl::Currency(100)
                                        : percentual(razao(creditos - debitos, debitos) * 100),
             2);
    // The days of the month's average credit that cover its debits, counted
    // on the exact amounts: debits / (credits / days) = debits * days / credits.
    int64_t equilibrio = 0;
    // Rounded up to whole days. In a month of 30 days with credits of 3000, debits of 1000 need
    // exactly 10 days, while 1001 leaves a remainder and needs 11. Debits above the credits give
    // more days than the month has, and a month without credits gives 0.
    if (creditos != rtl::Currency()) {
        const int64_t dividendo = debitos.raw() * int64_t(ini.daysInMonth());
        equilibrio = dividendo / creditos.raw();
        if (dividendo % creditos.raw() != 0)
            ++equilibrio;
    }
    AddTotal(QStringLiteral("PONTO DE EQUILÍBRIO"), mes, rtl::Currency(double(equilibrio)), 2);

    // Adds the month to the year's result, which BtnResultadoClick sets to zero before January.
    ResultadoAcumulado += faturamento - compras;
}

// Fills the total and average columns in a single pass from top to bottom, once all twelve months
// are in the table.
void TFrmEstatPeriodo::totaisDoAno()
{
    vxdb::MemDataSet &res = tabelaRES();
    const QDate hoje = rtl::Date();
    const bool anoCorrente = Ano() == hoje.year();
    // Projects the running year to its full length. On day 73 of 365 the factor is 5: a total of
    // 12000 so far averages 1000 over twelve months and is shown as 5000.
    const double escala = hoje.dayOfYear() == 0 ? 1.0 : double(hoje.daysInYear()) / hoje.dayOfYear();
    // These carry figures from lines already passed to the lines further down that are worked out
    // from them.
    rtl::Currency resultadoTot, resultadoMed, metaTot, metaMed, vendasTot, numeroTot;
    for (res.First(); !res.Eof(); res.Next()) {
        const QString rotulo = res.FieldByName(QStringLiteral("RES_DETALHES")).AsString();
        // A line without a label has nothing to total.
        if (rotulo.isEmpty())
            continue;
        rtl::Currency total;
        // Only the first twelve columns are added; the last two of the list are the total and the
        // average themselves.
        for (int m = 0; m < 12; ++m)
            total += res.FieldByName(QLatin1String(kColunasPeriodo[m])).AsCurrency();
        rtl::Currency media = total / 12.0;
        // The goal already covers all twelve months, so it is not projected, and neither is a year
        // other than the current one.
        if (rotulo != QStringLiteral("META $") && anoCorrente)
            media = media * escala;
        if (rotulo == QStringLiteral("(=) RESULTADO/LUCRO")) {
            resultadoTot = total;
            resultadoMed = media;
        } else if (rotulo == QStringLiteral("META $")) {
            metaTot = total;
            metaMed = media;
        } else if (rotulo == QStringLiteral("ATINGIDO %") && metaTot != rtl::Currency()) {
            total = percentual(razao(resultadoTot, metaTot) * 100);
            media =
                metaMed == rtl::Currency() ? rtl::Currency() : percentual(razao(resultadoMed, metaMed) * 100);
        } else if (rotulo == QStringLiteral("VENDAS E SERVIÇOS")) {
            vendasTot = total;
        } else if (rotulo == QStringLiteral("Nº VENDAS")) {
            numeroTot = total;
        } else if (rotulo == QStringLiteral("TICKET MÉDIO")) {
            // Adding up monthly tickets would make no sense, so the year's ticket is sales over
            // count: 96000 over 480 gives 200. The average takes the same value, which also drops
            // the projection made above. Without any sale, the figures worked out above are kept.
            if (numeroTot != rtl::Currency()) {
                total = rtl::Currency(razao(vendasTot, numeroTot));
                media = total;
            }
            vendasTot = numeroTot = {};
        }
        res.Edit();
        res.FieldByName(QStringLiteral("RES_TOT")).setAsCurrency(total);
        res.FieldByName(QStringLiteral("RES_MED")).setAsCurrency(media);
        res.Post();
    }
    // Leaves the table on its first line for whatever reads it next.
    res.First();
}

void TFrmEstatPeriodo::BtnResultadoClick()
{
    TraceExec(QStringLiteral("TFrmEstatPeriodo.BtnResultadoClick"), kTracePeriodo + QStringLiteral("3"));
    BtnResultado->setFocus();
    // The goal is stored before the calculation starts, so the next FormShow offers it again.
    SaveConfig(QStringLiteral("GERAL"), QStringLiteral("META"), EdtMeta->GetValueCurrency().toDouble());
    vxdb::MemDataSet &res = tabelaRES();
    // Old lines have to go, because AddTotal would find them by label and keep what another year
    // or goal left in them.
    res.EmptyDataSet();
    // GetStatistics only adds to this sum, so a second run would otherwise build on the first.
    ResultadoAcumulado = {};
    TotalAnoAnterior = {};
    // The bar returns to zero however the method ends, including after the report.
    const auto fim = qScopeGuard([this] { PB->setValue(0); });
    {
        // The controls tied to RES stay quiet while the lines are written and work again when this
        // block ends, before the report is printed.
        const vxdb::ControlsDisabled quieto(res);
        PB->setMaximum(12);
        for (int mes = 1; mes <= 12; ++mes) {
            GetStatistics(mes);
            PB->setValue(mes);
        }
        // Has to wait for December, since it adds up all twelve month columns.
        totaisDoAno();
    }

    // The previous year's revenue, whatever the edition.
    const QDate ini(Ano() - 1, 1, 1), ultimo(Ano() - 1, 12, 31);
    const QString vendaPaga = QStringLiteral("VEN_PAGO=0"), ordemPaga = QStringLiteral("OSE_PAGO=0");
    // Here each source is summed over the whole year in one query instead of month by month.
    // Service orders take two, one for products and one for services.
    TotalAnoAnterior = soma(QStringLiteral("VENDAS"), QStringLiteral("VEN_DATA"), QStringLiteral("VEN_TOTAL"),
                            vendaPaga, ini, ultimo) +
                       soma(QStringLiteral("ORDEMSERV"), QStringLiteral("OSE_PAGAMENTO"),
                            QStringLiteral("OSE_VALPRODUTOS"), ordemPaga, ini, ultimo) +
                       soma(QStringLiteral("ORDEMSERV"), QStringLiteral("OSE_PAGAMENTO"),
                            QStringLiteral("OSE_VALSERVICOS"), ordemPaga, ini, ultimo) +
                       soma(QStringLiteral("EMPRESTIMOS"), QStringLiteral("EMP_DATA"),
                            QStringLiteral("EMP_VALOR"), QString(), ini, ultimo) +
                       soma(QStringLiteral("VALES"), QStringLiteral("VAL_DATA"),
                            QStringLiteral("VAL_VALOR*VAL_QTDE"), QString(), ini, ultimo);
    // The report receives the year as text and the two yearly sums as plain numbers.
    ImprimirResultadoAno(CbAno->currentText(), ResultadoAcumulado.toDouble(), TotalAnoAnterior.toDouble());
}

// Opens the monthly product sales and prints them. The mode is 0 for quantities and 1 for values
// and is written into the SQL text, while the year goes in as a parameter.
void TFrmEstatPeriodo::vendasMes(int modo)
{
    vxdb::Query &q = DMQuery->QVENP;
    // QVENP is shared through DMQuery and may still be open from the last report, so it is closed
    // before its text changes.
    q.Close();
    q.setSQL(QStringLiteral("SELECT * FROM SP_VENDASMES(:ANO,") + QString::number(modo) +
             QStringLiteral(") ORDER BY VPRODUTO"));
    q.ParamByName(QStringLiteral("ANO")).setAsInteger(Ano());
    q.Open();
    // The formats are set after Open, once the fields of the result can be found by name. Values
    // get a thousands separator and two decimals; quantities keep the default display.
    for (const char *sufixo :
         {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"})
        q.FieldByName(QStringLiteral("V") + QLatin1String(sufixo))
            .setDisplayFormat(modo == 0 ? QString() : QStringLiteral(",0.00"));
    ImprimirVendasMesaMes();
}

void TFrmEstatPeriodo::BtnVendasQtdeClick()
{
    TraceExec(QStringLiteral("TFrmEstatPeriodo.BtnVendasQtdeClick"), kTracePeriodo + QStringLiteral("4"));
    vendasMes(0);
}

void TFrmEstatPeriodo::BtnVendasValorClick()
{
    TraceExec(QStringLiteral("TFrmEstatPeriodo.BtnVendasValorClick"), kTracePeriodo + QStringLiteral("5"));
    vendasMes(1);
}

void TFrmEstatPeriodo::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // As the base form may change the key, it runs before the shortcuts are matched. The keys are
    // the ones named in the button captions.
    ui::Form::FormKeyDown(key, shift);
    VXTeclaBotao(key, {{Qt::Key_Escape, BtnFechar},
                       {Qt::Key_F2, BtnResultado},
                       {Qt::Key_F3, BtnVendasQtde},
                       {Qt::Key_F4, BtnVendasValor}});
}
