#pragma once
// The query data module: the read-only queries of the reports and
// consultation screens, over the stored procedures and views of the
// database, each with its data source ("DQCOMIS" for QCOMIS), and QSQL,
// whose text each caller sets. The start-up attaches them to the main data
// module's connection.
#include "platform/db/vxdb.h"

#include <vector>

class TDMQuery
{
  public:
    TDMQuery();
    ~TDMQuery();
    TDMQuery(const TDMQuery &) = delete;
    TDMQuery &operator=(const TDMQuery &) = delete;

    vxdb::Query QCOMIS, QPDVS, QPDVD, QKIT, QNTI, QNTIP, QNTIS, QCOP, QNFP, QEST, QCUSPRO, QCUSCLI, QMIN,
        QCUSFUN, QVENDIA, QPREVEST, QPREVFIN, QDIV, QPRO, QCOM, QENT, QESTMOT, QCONSU, QPRD, QPROCON, QVENCAR,
        QCOPENT, QRMAITENS, QSER, QTMP, QVENCLI, QMAK, QHISEQU, QROMCARGA, QROMENT, QROMETIQ, QLOCDEV,
        QPDVPROD, QPROB, QPRL, QPRDORD, QPAGAPDV, QCRUZAV, QESTCONF, QCATMES, QVENP, QVPROMES, QHISEQCLI,
        QPRD2, QSQL, QESTCTB, QPOSEST, QINT, QVENFOR, QNTFCFOP;

    // Attaches every query to the connection and its transaction.
    void Attach(vxdb::Database *database, vxdb::Transaction *transaction);
    vxdb::Query *QueryByName(const QString &name) const;
    // The query a data source ("DQCOMIS") shows; null when none.
    vxdb::DataSet *DataSource(const QString &name) const;
    // The case bound to a query's data source ("COMISS" for QCOMIS); empty when none.
    static QString CaseOf(const QString &queryName);

    // Calculated fields of the manifest queries and of the stock forecast.
    void QROMCARGACalcFields(vxdb::DataSet &DataSet);
    void QROMENTCalcFields(vxdb::DataSet &DataSet);
    void QROMETIQCalcFields(vxdb::DataSet &DataSet);
    void QPREVESTCalcFields(vxdb::DataSet &DataSet);

  private:
    std::vector<vxdb::Query *> m_queries; // in the module's order
};

// "2 CX (24 UNIDADES)": a manifest quantity with its measure, and the units
// when they differ from the quantity.
QString ManifestQuantity(double quantity, double units, const QString &measure);

// The one query data module; null before the start-up creates it.
extern TDMQuery *DMQuery;
