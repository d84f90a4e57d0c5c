/*
 * Collects the credit and debit lines of a cost analysis in a memory dataset and lays them out as
 * a list report with a summary. TAnaliseCusto empties the dataset, linha adds rows and keeps the
 * running totals, IniciaListaAnalise defines the columns, and ResumoAnalise prints totals and
 * profit. The lines have to be complete before the summary, which reads the totals as they stand.
 */
#include "analisecusto.h"

#include "dm.h"
#include "documentovenda.h"
#include "folhaos.h"
#include "platform/db/memdataset.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_rel_lista.h"

namespace analisecusto {

namespace {
// The description as the lines' field holds it.
constexpr int kDescricaoAnalise = 150;
} // namespace

TAnaliseCusto::TAnaliseCusto(vxdb::MemDataSet &ds, const QString &prefixo) : m_ds(ds), m_prefixo(prefixo)
{
    if (!m_ds.Active())
        m_ds.Open();
    m_ds.EmptyDataSet();
}

// The prefix selects the field names, so the same code can fill datasets whose fields differ only
// in that part.
void TAnaliseCusto::linha(const QString &descricao, rtl::Currency credito, rtl::Currency debito)
{
    vxdb::Field &d = m_ds.FieldByName(m_prefixo + QStringLiteral("_DESCRICAO"));
    vxdb::Field &c = m_ds.FieldByName(m_prefixo + QStringLiteral("_CREDITO"));
    vxdb::Field &b = m_ds.FieldByName(m_prefixo + QStringLiteral("_DEBITO"));
    m_ds.Append();
    d.setAsString(descricao.left(kDescricaoAnalise));
    c.setAsCurrency(credito);
    b.setAsCurrency(debito);
    m_ds.Post();
    // What was stored, so the totals are the sums of the printed lines.
    creditos += c.AsCurrency();
    debitos += b.AsCurrency();
}

void ReabreDetalhes(documentovenda::Posicionador &posicao, const char *chave, int codigo,
                    std::initializer_list<TDetalheAnalise> detalhes)
{
    const QVariantMap parametros{{QStringLiteral("CODIGO"), codigo}};
    for (const TDetalheAnalise &d : detalhes) {
        vxdb::DataSet &ds = *d.ds;
        // A dataset with rows belongs to the document when its current row carries the code; one
        // without rows counts as a match only for code 0. With code 12, a dataset standing on 12
        // is kept and one standing on 15 is opened again. A closed dataset is opened in either
        // case.
        const bool doDocumento = ds.Active() && !ds.IsEmpty()
                                     ? ds.FieldByName(QLatin1String(chave)).AsInteger() == codigo
                                     : codigo == 0;
        if (doDocumento && ds.Active())
            continue;
        posicao.fecharAoFim(ds);
        DM->DataCase.OpenDataSetSQL(QLatin1String(d.caso), QLatin1String(d.condicao), 0, parametros);
    }
}

QString Lucro(rtl::Currency creditos, rtl::Currency debitos)
{
    const rtl::Currency lucro = creditos - debitos;
    const QString valor = rtl::CurrencyText(lucro.toDouble());
    // Without debits there is nothing to divide by, so a fixed 100% is shown. Otherwise the profit
    // is measured against the debits: credits of 150 and debits of 100 give 50, which is 50
    // percent.
    if (debitos == rtl::Currency())
        return QStringLiteral("( 100% ) ") + valor;
    return rtl::FormatFloat(QStringLiteral("( ,0.00% ) "), lucro.toDouble() / debitos.toDouble() * 100) +
           valor;
}

void IniciaListaAnalise(TAnaliseCusto &a, const QString &titulo)
{
    const QString &p = a.prefixo();
    // Appending leaves the dataset on its last line, so it goes back to the first one for the
    // list.
    a.dataset().First();
    rellista_startinfo(&a.dataset(), 800, true, titulo, QString(), QString(), QString(), false);
    rellista_createfield(600, p + QStringLiteral("_DESCRICAO"), QStringLiteral("DESCRIÇÃO"), QString(),
                         QString(), QString(), 0, false, false);
    // No masks: the amounts show as their money fields display.
    rellista_createfield(100, p + QStringLiteral("_CREDITO"), QStringLiteral("CRÉDITO"), QString(), QString(),
                         QString(), 1, false, false);
    rellista_createfield(100, p + QStringLiteral("_DEBITO"), QStringLiteral("DÉBITO"), QString(), QString(),
                         QString(), 1, true, false);
}

void ResumoAnalise(const TAnaliseCusto &a)
{
    const struct
    {
        const char *rotulo;
        QString valor;
    } totais[] = {{"Créditos:", rtl::CurrencyText(a.creditos.toDouble())},
                  {"Débitos:", rtl::CurrencyText(a.debitos.toDouble())},
                  {"Lucro:", Lucro(a.creditos, a.debitos)}};
    // The rows stand at 1, 19 and 37. Each label ends at 500 and its value starts at 501.
    int top = 1;
    for (const auto &t : totais) {
        documentoos::rotuloListaOS(QString::fromUtf8(t.rotulo), 400, top, 100, lbSummary, 1, 10, true);
        documentoos::rotuloListaOS(t.valor, 501, top, 400, lbSummary, 1, 10, true);
        top += 18;
    }
}

} // namespace analisecusto
