/*
 * Prints the statistics lists by describing their columns to the rellista_* list builder. Each
 * print function traces its call, names a data source of the temporary or query module and passes
 * a column table to listaEstat, which opens the list and creates the fields; rellista_end then
 * closes it. Month columns come from mesesEstat, whose generated field names must outlive the
 * column table. Anything extra in a list, such as the growth label, has to go between listaEstat
 * and rellista_end.
 */
#include "imprimirestatisticas.h"

#include "dmquery.h"
#include "dmtemp.h"
#include "platform/rtl/formatting.h"
#include "vx_rel_lista.h"
#include "vx_trataerros.h"

#include <string>
#include <vector>

namespace {

// One column of a statistics list: width, field, caption, right-aligned, and
// the mask of its total (null: no total; "": a total without a mask).
struct ColunaEstat
{
    int largura;
    // These are plain pointers that own nothing. Literals last for the whole run, but generated
    // names must be kept alive by the caller until the fields are created.
    const char *campo;
    const char *legenda;
    bool direita;
    const char *soma = nullptr;
};

// The twelve months' captions, January first.
constexpr const char *kMesesEstat[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                       "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
// The month columns' suffixes.
constexpr const char *kSufixosEstat[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                         "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};

// Creates the fields in table order and flags the last one. A column COMPRAS_QTDE with mask
// ",0.###" gets the total SUM(COMPRAS_QTDE); a null soma leaves both the expression and the mask
// empty.
void colunasEstat(const std::vector<ColunaEstat> &colunas)
{
    for (size_t i = 0; i < colunas.size(); ++i) {
        const ColunaEstat &c = colunas[i];
        const QString campo = QLatin1String(c.campo);
        rellista_createfield(c.largura, campo, QString::fromUtf8(c.legenda), QString(),
                             c.soma ? QStringLiteral("SUM(") + campo + QLatin1Char(')') : QString(),
                             c.soma ? QString::fromUtf8(c.soma) : QString(), c.direita ? 1 : 0,
                             i + 1 == colunas.size(), false);
    }
}

// The month columns "<prefix>JAN" ... with 100 each, the last one given its own width.
void mesesEstat(std::vector<std::string> &nomes, std::vector<ColunaEstat> &colunas, const char *prefixo,
                int ultimaLargura, const char *maio)
{
    // All names go in before the first c_str() is taken: a growing vector moves its strings, and a
    // short string keeps its characters inside itself, so earlier pointers would dangle. nomes
    // must arrive empty, since the loop below indexes it from 0, and must not be changed
    // afterwards.
    for (int m = 0; m < 12; ++m)
        nomes.push_back(std::string(prefixo) + kSufixosEstat[m]);
    // Prefix "V" with ultimaLargura 150 gives VJAN to VNOV at 100 and VDEZ at 150; with 0, VDEZ
    // keeps 100 as well. Index 4 is May, whose caption the caller supplies.
    for (int m = 0; m < 12; ++m)
        colunas.push_back({m == 11 && ultimaLargura ? ultimaLargura : 100, nomes[size_t(m)].c_str(),
                           m == 4 ? maio : kMesesEstat[m], true});
}

vxdb::DataSet *temporaria(const char *fonte)
{
    return DMTemp->DataSource(QLatin1String(fonte));
}

vxdb::DataSet *consulta(const char *fonte)
{
    return DMQuery->DataSource(QLatin1String(fonte));
}

// Leaves the list open for the caller to extend and close. largura is the sum of the column widths
// at every call here, for example 600 + 4 x 100 + 150 = 1150 in ImprimirMinera, so a changed
// column width means changing it too.
void listaEstat(vxdb::DataSet *fonte, int largura, const QString &titulo, const QString &condicao,
                const QString &estiloLinha, const std::vector<ColunaEstat> &colunas)
{
    rellista_startinfo(fonte, largura, true, titulo, condicao, QString(), estiloLinha, false);
    colunasEstat(colunas);
}

} // namespace

QString CrescimentoAnoAnterior(double totalAno, double totalAnterior)
{
    const QString texto = QStringLiteral("CRESCIMENTO COM RELAÇÃO AO ANO ANTERIOR:  ");
    // Avoids the division by zero: without sales in the previous year the text is a fixed 100%,
    // whatever totalAno is.
    if (totalAnterior == 0)
        return texto + QStringLiteral("100%");
    // The ratio is turned into a percentage by hand. 1500 against 1200 gives (1.25 - 1) * 100 =
    // 25, and 900 against 1200 gives -25, so a fall shows as a negative growth.
    return texto + rtl::FormatFloat(QStringLiteral(",0.00%"), (totalAno / totalAnterior - 1) * 100);
}

void ImprimirMinera()
{
    TraceExec(QStringLiteral("ImprimirMinera"), QStringLiteral("IMPEST1"));
    listaEstat(temporaria("DsTblMinera"), 1150, QStringLiteral("VENDA CASADA"), QString(), QString(),
               {{600, "MIN_DESCRICAO", "Descrição", false},
                {100, "MIN_VENDASP", "Vendas 1º", true},
                {100, "MIN_VENDAS", "Venda Casada", true},
                {100, "MIN_TOTALVENDAS", "Total Vendas", true},
                {100, "MIN_SUPORTE", "Suporte", true},
                {150, "MIN_CONFIANCA", "Confiança", true}});
    rellista_end(QString());
}

void ImprimirResultadoAno(const QString &ano, double totalAno, double totalAnterior)
{
    TraceExec(QStringLiteral("ImprimirResultadoAno"), QStringLiteral("IMPEST2"));
    // Owns the characters that the month columns point to, so it has to live until listaEstat has
    // run.
    std::vector<std::string> nomes;
    std::vector<ColunaEstat> colunas{{250, "RES_DETALHES", "Detalhes", false}};
    mesesEstat(nomes, colunas, "RES_", 0, "Maio");
    colunas.push_back({100, "RES_TOT", "Total", true});
    colunas.push_back({150, "RES_MED", "Média", true});
    listaEstat(temporaria("DRES"), 1700, QStringLiteral("Resultado do Ano de ") + ano, QString(),
               QStringLiteral("RES_TIPO"), colunas);
    // Goes into the summary of the list still open, hence before rellista_end.
    rellista_createlabel(CrescimentoAnoAnterior(totalAno, totalAnterior), 600, 10, 500, lbSummary, 1,
                         QString(), QStringLiteral("Arial"), 11, true, false);
    rellista_end(QString());
}

void ImprimirApuraContabil(const QString &condicao)
{
    TraceExec(QStringLiteral("ImprimirApuraContabil"), QStringLiteral("IMPEST3"));
    // Quantities use ",0.###", which shows up to three decimals and drops trailing zeros, while
    // money uses ",0.00". The product column has no mask and so no total.
    listaEstat(consulta("DQESTCTB"), 1260, QStringLiteral("APURAÇÃO DE COMPRAS, VENDAS E ESTOQUE"), condicao,
               QString(),
               {{300, "PRODUTO", "Produto", false},
                {90, "ESTOQUE_ANTERIOR", "Es. Ant.", true, ",0.###"},
                {90, "COMPRAS_QTDE", "Compras", true, ",0.###"},
                {100, "COMPRAS_VALOR", "Compras $", true, ",0.00"},
                {90, "VENDAS_QTDE", "Vendas", true, ",0.###"},
                {100, "VENDAS_VALOR", "Vendas $", true, ",0.00"},
                {100, "VENDAS_CUSTO", "Custo Ven.", true, ",0.00"},
                {100, "VENDAS_LUCRO", "Lucro Ven.", true, ",0.00"},
                {100, "COMPRAS_LUCRO", "Luc. Compras", true, ",0.00"},
                {90, "ESTOQUE_OUTROS", "Acertos", true, ",0.###"},
                {100, "ESTOQUE_ATUAL", "Est. Atual", true, ",0.###"}});
    rellista_end(QString());
}

void ImprimirVendasMesaMes()
{
    TraceExec(QStringLiteral("ImprimirVendasMesaMes"), QStringLiteral("IMPEST4"));
    std::vector<std::string> nomes;
    // No column here carries a sum mask, so the list prints without totals.
    std::vector<ColunaEstat> colunas{{300, "VPRODUTO", "Produto", false}};
    mesesEstat(nomes, colunas, "V", 150, "Maio");
    listaEstat(consulta("DQVENP"), 1550, QStringLiteral("VENDAS MÊS A MÊS"), QString(), QString(), colunas);
    rellista_end(QString());
}

void ImprimirRisco()
{
    TraceExec(QStringLiteral("ImprimirRisco"), QStringLiteral("IMPEST5"));
    listaEstat(temporaria("DRIS"), 800, QStringLiteral("Análise de Risco"), QString(), QString(),
               {{800, "RIS_DETALHES", "DESCRIÇÃO", false}});
    rellista_end(QString());
}

void ImprimirTotalizaVendas(const QString &condicao)
{
    TraceExec(QStringLiteral("ImprimirTotalizaVendas"), QStringLiteral("IMPEST6"));
    // The empty mask of QTDE is not a null pointer, so SUM(QTDE) is still created, just without a
    // format; only TEXTO goes without a total.
    listaEstat(consulta("DQCRUZAV"), 750, QStringLiteral("TOTALIZAÇÃO DE VENDAS"), condicao, QString(),
               {{300, "TEXTO", "TOTALIZADOR", false},
                {150, "QTDE", "QTDE", true, ""},
                {150, "TOTAL", "TOTAL", true, ",0.00"},
                {150, "PERCENTUAL", "PERCENTUAL", true, "0%"}});
    rellista_end(QString());
}

void ImprimirCaixaCategMes(int tipo, const QString &ano)
{
    TraceExec(QStringLiteral("ImprimirCaixaCategMes"), QStringLiteral("IMPEST7"));
    // Checked before the list is opened, so an unknown kind leaves no half-built list behind.
    if (tipo != 0 && tipo != 1)
        return;
    std::vector<std::string> nomes;
    std::vector<ColunaEstat> colunas{{250, "CATEGORIA", "Categoria", false}};
    mesesEstat(nomes, colunas, "V", 0, "maio");
    colunas.push_back({160, "VTOT", "Total", true});
    // Both kinds read the same data source and differ only in the title, so the caller must have
    // filled it for the kind it passes.
    listaEstat(consulta("DQCATMES"), 1610,
               (tipo == 0 ? QStringLiteral("Caixa por Categoria Mês a Mês - ")
                          : QStringLiteral("A Receber/Pagar Mês a Mês - ")) +
                   ano,
               QString(), QString(), colunas);
    rellista_end(QString());
}
