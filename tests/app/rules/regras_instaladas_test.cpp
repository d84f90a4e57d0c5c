// Which events of the module's datasets have a rule once the module is made:
// every rule installer's registrations, dataset by dataset.
#include "appfixture.h"

#include <QStringList>

#include <algorithm>

namespace {

using RegrasInstaladas = apptest::StoreTest;

// The events of a dataset that carry a handler, in a fixed order.
QString eventosComRegra(const TDMDataSet &ds)
{
    // The order of these rows is the order of the names in the result, so the expected lines of
    // the test must list their events the same way: AfterInsert, AfterEdit, BeforePost, and so on.
    // The member pointers let one loop read the same events from whichever dataset is passed.
    const struct
    {
        const char *nome;
        vxdb::DataSet::Event vxdb::DataSet::*evento;
    } eventos[] = {
        {"BeforeOpen", &vxdb::DataSet::BeforeOpen},       {"AfterOpen", &vxdb::DataSet::AfterOpen},
        {"BeforeClose", &vxdb::DataSet::BeforeClose},     {"AfterClose", &vxdb::DataSet::AfterClose},
        {"BeforeInsert", &vxdb::DataSet::BeforeInsert},   {"AfterInsert", &vxdb::DataSet::AfterInsert},
        {"OnNewRecord", &vxdb::DataSet::OnNewRecord},     {"BeforeEdit", &vxdb::DataSet::BeforeEdit},
        {"AfterEdit", &vxdb::DataSet::AfterEdit},         {"BeforePost", &vxdb::DataSet::BeforePost},
        {"AfterPost", &vxdb::DataSet::AfterPost},         {"BeforeCancel", &vxdb::DataSet::BeforeCancel},
        {"AfterCancel", &vxdb::DataSet::AfterCancel},     {"BeforeDelete", &vxdb::DataSet::BeforeDelete},
        {"AfterDelete", &vxdb::DataSet::AfterDelete},     {"BeforeScroll", &vxdb::DataSet::BeforeScroll},
        {"AfterScroll", &vxdb::DataSet::AfterScroll},     {"BeforeRefresh", &vxdb::DataSet::BeforeRefresh},
        {"AfterRefresh", &vxdb::DataSet::AfterRefresh},   {"OnCalcFields", &vxdb::DataSet::OnCalcFields},
    };
    QStringList r;
    // An event counts once it holds a handler. Which handler it is, or what it does, does not show
    // here.
    for (const auto &e : eventos)
        if (ds.*e.evento)
            r << QLatin1String(e.nome);
    // The rows above can only point at members of type Event, so these two are tested by hand.
    // Their names therefore come after OnCalcFields, as in the VEN and PRO lines.
    if (ds.OnDeleteRecord)
        r << QStringLiteral("OnDeleteRecord");
    if (ds.OnPostError)
        r << QStringLiteral("OnPostError");
    // With no handler at all this is an empty string, which the caller uses to skip the dataset.
    return r.join(QLatin1Char(' '));
}

TEST_F(RegrasInstaladas, EachDatasetHasItsRulesOnTheSameEvents)
{
    QStringList visto;
    // The connection's list may hold other cursors. The cast keeps the module's own dataset type,
    // and the lookup by name keeps a dataset only if the module returns that very object for its
    // name.
    for (const vxdb::SqlCursor *c : dm->BaseDados.DataSets())
        if (const auto *ds = dynamic_cast<const TDMDataSet *>(c))
            if (dm->DataSetByName(ds->Name()) == ds) {
                const QString eventos = eventosComRegra(*ds);
                // A dataset without rules adds no line, so one that is absent below is expected to
                // have none. Giving it a first handler fails the test until its line is added.
                if (!eventos.isEmpty())
                    visto << ds->Name() + QStringLiteral(": ") + eventos;
            }
    // The list below is not sorted by the code, so it must be written in this order, which
    // compares character codes with the colon included: "NTI: " comes before "NTIN: " because ':'
    // is lower than 'N'.
    std::sort(visto.begin(), visto.end());
    const char *const esperado[] = {
        "AGP: OnCalcFields",
        "CAF: AfterInsert AfterEdit AfterPost OnDeleteRecord",
        "CAI: AfterInsert AfterEdit BeforePost AfterPost OnCalcFields",
        "CFB: AfterInsert AfterEdit",
        "CFG: AfterInsert AfterEdit AfterPost",
        "CIN: AfterInsert BeforePost AfterPost AfterDelete OnCalcFields",
        "COI: AfterInsert BeforeEdit BeforePost OnCalcFields",
        "COM: AfterInsert BeforePost OnCalcFields",
        "CON: AfterInsert AfterEdit BeforePost OnCalcFields",
        "COP: AfterInsert AfterEdit AfterPost OnCalcFields",
        "COR: OnCalcFields",
        "CRT: OnCalcFields",
        "CST: AfterInsert",
        "EMP: AfterInsert AfterEdit AfterPost",
        "EST: BeforePost",
        "FUH: AfterInsert",
        "FUN: AfterInsert AfterEdit BeforePost",
        "GAV: BeforeDelete",
        "LOC: AfterInsert AfterEdit BeforePost AfterPost OnCalcFields",
        "LOI: AfterInsert AfterEdit BeforePost OnCalcFields",
        "MAT: AfterInsert AfterEdit BeforePost AfterPost OnCalcFields",
        "MDC: AfterInsert",
        "MDF: AfterInsert BeforePost",
        "MDI: AfterInsert BeforePost",
        "MDP: AfterInsert",
        "MDR: AfterInsert",
        "MDS: AfterInsert BeforePost",
        "MDT: AfterInsert",
        "NCO: AfterInsert",
        "NFO: AfterInsert",
        "NFP: AfterInsert",
        "NFS: BeforePost AfterPost",
        "NIN: AfterInsert",
        "NIR: AfterInsert",
        "NMD: BeforePost",
        "NRE: AfterInsert",
        "NSD: AfterInsert BeforePost",
        "NSI: AfterInsert",
        "NSP: AfterInsert",
        "NTC: AfterInsert",
        "NTF: AfterInsert BeforePost AfterPost OnDeleteRecord",
        "NTI: AfterInsert",
        "NTIN: AfterInsert BeforePost",
        "OSE: AfterInsert AfterEdit BeforePost AfterPost",
        "OSI: AfterInsert AfterEdit BeforePost OnCalcFields",
        "OSS: AfterInsert",
        "OSU: AfterInsert AfterEdit AfterPost",
        "PDV: OnCalcFields",
        "PRC: AfterInsert",
        "PRO: AfterInsert AfterEdit BeforePost AfterPost OnCalcFields OnPostError",
        "REL: OnCalcFields",
        "SAG: AfterInsert",
        "SAP: AfterInsert AfterDelete",
        "SAT: AfterInsert AfterPost",
        "SIN: OnCalcFields",
        "VAL: OnCalcFields",
        "VCU: AfterInsert AfterEdit AfterPost",
        "VEI: AfterInsert AfterEdit BeforePost OnCalcFields",
        "VEN: AfterInsert AfterEdit BeforePost AfterPost BeforeDelete OnCalcFields OnDeleteRecord",
        "XML: BeforePost",
    };
    // Both sides become one text with a line per dataset, so a single comparison covers missing,
    // extra and changed lines, and a failure shows the differing lines together.
    QStringList linhas;
    for (const char *l : esperado)
        linhas << QLatin1String(l);
    EXPECT_EQ(visto.join(QLatin1Char('\n')).toStdString(), linhas.join(QLatin1Char('\n')).toStdString());
}

} // namespace
