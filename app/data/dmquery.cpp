/*
 * Sets up the query objects from a table of definitions and computes their calculated columns. The
 * constructor gives each query its name and text and keeps a pointer to it in m_queries, the list
 * that Attach and the name lookups walk. Attach has to run before a query can be opened, as it
 * supplies the connection. While rows are read, the handlers set in the constructor fill the extra
 * columns from the other columns of the same row.
 */
#include "dmquery.h"

#include "dmquery_defs.h"
#include "platform/rtl/formatting.h"
#include "vx_math.h"

TDMQuery *DMQuery = nullptr;

TDMQuery::TDMQuery()
{
    // Paired with the rows of DMQueryDefs by position, so both must keep the same order. The two
    // checks below compare counts only; exchanging two entries would give a query the name and
    // text of another.
    vxdb::Query *all[] = {
        &QCOMIS,  &QPDVS,    &QPDVD,   &QKIT,      &QNTI,    &QNTIP,    &QNTIS,    &QCOP,      &QNFP,  &QEST,
        &QCUSPRO, &QCUSCLI,  &QMIN,    &QCUSFUN,   &QVENDIA, &QPREVEST, &QPREVFIN, &QDIV,      &QPRO,  &QCOM,
        &QENT,    &QESTMOT,  &QCONSU,  &QPRD,      &QPROCON, &QVENCAR,  &QCOPENT,  &QRMAITENS, &QSER,  &QTMP,
        &QVENCLI, &QMAK,     &QHISEQU, &QROMCARGA, &QROMENT, &QROMETIQ, &QLOCDEV,  &QPDVPROD,  &QPROB, &QPRL,
        &QPRDORD, &QPAGAPDV, &QCRUZAV, &QESTCONF,  &QCATMES, &QVENP,    &QVPROMES, &QHISEQCLI, &QPRD2, &QSQL,
        &QESTCTB, &QPOSEST,  &QINT,    &QVENFOR,   &QNTFCFOP};
    static_assert(std::size(all) == 55);
    Q_ASSERT(DMQueryDefCount() == std::size(all));
    const TDMQueryDef *defs = DMQueryDefs();
    for (size_t i = 0; i < std::size(all); ++i) {
        vxdb::Query *q = all[i];
        q->setName(QString::fromLatin1(defs[i].Name));
        q->setSQL(QString::fromLatin1(defs[i].SQL));
        m_queries.push_back(q);
    }
    for (vxdb::Query *q : {&QROMCARGA, &QROMENT, &QROMETIQ})
        q->AddCalcField(QStringLiteral("CQTDE"), vxdb::FieldType::String, 100);
    QROMENT.AddCalcField(QStringLiteral("GRFIELD"), vxdb::FieldType::String, 250);
    QPREVEST.AddCalcField(QStringLiteral("CPRAZO"), vxdb::FieldType::Date);
    QPREVEST.AddCalcField(QStringLiteral("CMEDIADIA"), vxdb::FieldType::Float);
    QPREVEST.AddCalcField(QStringLiteral("CMEDIAMES"), vxdb::FieldType::Float);
    // Capturing this is sound because the queries are members of the module, which can't be
    // copied.
    QROMCARGA.OnCalcFields = [this](vxdb::DataSet &d) { QROMCARGACalcFields(d); };
    QROMENT.OnCalcFields = [this](vxdb::DataSet &d) { QROMENTCalcFields(d); };
    QROMETIQ.OnCalcFields = [this](vxdb::DataSet &d) { QROMETIQCalcFields(d); };
    QPREVEST.OnCalcFields = [this](vxdb::DataSet &d) { QPREVESTCalcFields(d); };
    DMQuery = this;
}

// The test keeps an older module from clearing the pointer when a newer one has already taken its
// place.
TDMQuery::~TDMQuery()
{
    if (DMQuery == this)
        DMQuery = nullptr;
}

// Closes each query before switching it over, so no result set stays open on the former
// connection; callers must open their queries again.
void TDMQuery::Attach(vxdb::Database *database, vxdb::Transaction *transaction)
{
    for (vxdb::Query *q : m_queries) {
        q->Close();
        q->setDatabase(database);
        q->setTransaction(transaction);
    }
}

vxdb::Query *TDMQuery::QueryByName(const QString &name) const
{
    for (vxdb::Query *q : m_queries)
        if (q->Name().compare(name, Qt::CaseInsensitive) == 0)
            return q;
    return nullptr;
}

// Drops the leading D and looks up the rest: "DQCOMIS" finds QCOMIS, while "QCOMIS" itself gives
// null.
vxdb::DataSet *TDMQuery::DataSource(const QString &name) const
{
    if (!name.startsWith(QLatin1Char('D'), Qt::CaseInsensitive))
        return nullptr;
    return QueryByName(name.mid(1));
}

// Reads the table and not m_queries, so it works without a module.
QString TDMQuery::CaseOf(const QString &queryName)
{
    const TDMQueryDef *defs = DMQueryDefs();
    for (size_t i = 0; i < DMQueryDefCount(); ++i)
        if (queryName.compare(QLatin1String(defs[i].Name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(defs[i].CaseID);
    return {};
}

// The units are compared before formatting: 5, 5 and "UN" give "5 UN", while 3, 36 and "CX" give
// "3 CX (36 UNIDADES)".
QString ManifestQuantity(double quantity, double units, const QString &measure)
{
    QString text = rtl::FormatFloat(QStringLiteral(",0.###"), quantity) + QLatin1Char(' ') + measure;
    if (units != quantity)
        text += QStringLiteral(" (") + rtl::FormatFloat(QStringLiteral(",0.###"), units) +
                QStringLiteral(" UNIDADES)");
    return text;
}

namespace {

// Shared by the three manifest handlers, whose queries must therefore all return QTDE, UNIDADES
// and MEDIDA.
void setManifestQuantity(vxdb::DataSet &d)
{
    d.FieldByName(QStringLiteral("CQTDE"))
        .setAsString(ManifestQuantity(d.FieldByName(QStringLiteral("QTDE")).AsFloat(),
                                      d.FieldByName(QStringLiteral("UNIDADES")).AsFloat(),
                                      d.FieldByName(QStringLiteral("MEDIDA")).AsString()));
}

} // namespace

void TDMQuery::QROMCARGACalcFields(vxdb::DataSet &DataSet)
{
    setManifestQuantity(DataSet);
}

void TDMQuery::QROMENTCalcFields(vxdb::DataSet &DataSet)
{
    setManifestQuantity(DataSet);
    // The grouping key of the delivery report: one group per customer and visit.
    DataSet.FieldByName(QStringLiteral("GRFIELD"))
        .setAsString(DataSet.FieldByName(QStringLiteral("CLIENTE")).AsString() +
                     rtl::DateToStr(DataSet.FieldByName(QStringLiteral("DATA")).AsDate()) +
                     rtl::TimeToStr(DataSet.FieldByName(QStringLiteral("HORA")).AsTime()));
}

void TDMQuery::QROMETIQCalcFields(vxdb::DataSet &DataSet)
{
    setManifestQuantity(DataSet);
}

void TDMQuery::QPREVESTCalcFields(vxdb::DataSet &DataSet)
{
    // The day stock runs out, and the averages as the forecast shows them.
    const vxdb::Field &prazo = DataSet.FieldByName(QStringLiteral("PRAZO"));
    vxdb::Field &cprazo = DataSet.FieldByName(QStringLiteral("CPRAZO"));
    // An unknown term leaves the date empty. Otherwise it counts from today: 10 on 5 March gives
    // 15 March, and 0 gives today.
    if (prazo.IsNull())
        cprazo.Clear();
    else
        cprazo.setAsDate(QDate::currentDate().addDays(prazo.AsInteger()));
    DataSet.FieldByName(QStringLiteral("CMEDIADIA"))
        .setAsFloat(Arredondar(DataSet.FieldByName(QStringLiteral("MEDIADIA")).AsFloat(), 2));
    DataSet.FieldByName(QStringLiteral("CMEDIAMES"))
        .setAsFloat(Arredondar(DataSet.FieldByName(QStringLiteral("MEDIAMES")).AsFloat(), 2));
}
