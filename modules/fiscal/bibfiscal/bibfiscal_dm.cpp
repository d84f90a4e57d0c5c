/*
 * Reaches the main data module, reads fields of its datasets and saves changes to their current
 * rows. The readers go through BibFiscalLinha, which opens a closed dataset first; the saving path
 * adds a unit of work around the edit and the post. The module and the position of its datasets
 * are shared state, so whichever row a dataset stands on is the one read or written.
 */
#include "bibfiscal_dm.h"

#include "dm.h"
#include "vx_database.h"
#include "vx_string.h"

#include "platform/db/vxdb.h"

#include "platform/rtl/exceptions.h"

#include <QRegularExpression>

TDM &BibFiscalDM()
{
    if (!DM)
        throw rtl::Exception(QStringLiteral("O módulo de dados não foi criado."));
    return *DM;
}

vxdb::DataSet &BibFiscalLinha(TDMDataSet &ds)
{
    if (!ds.Active())
        ds.Open();
    return ds;
}

QString BibFiscalTexto(TDMDataSet &ds, const char *campo)
{
    return BibFiscalLinha(ds).FieldByName(QLatin1String(campo)).AsString();
}

int BibFiscalInteiro(TDMDataSet &ds, const char *campo)
{
    return BibFiscalLinha(ds).FieldByName(QLatin1String(campo)).AsInteger();
}

QString BibFiscalChaveDaNota()
{
    TDM &dm = BibFiscalDM();
    const QString chave = ExtractNumbers(BibFiscalTexto(dm.NTF, "NTF_CHAVE"));
    if (!chave.isEmpty())
        return chave;
    // Runs of CR and LF count as one separator and empty parts are dropped, so a trailing line
    // break gives no empty last key: "11\r\n22\r\n" splits into 11 and 22, and 22 is returned.
    const QStringList geradas =
        BibFiscalTexto(dm.NTF, "NTF_CHAVESGERADAS")
            .split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
    return geradas.isEmpty() ? QString() : ExtractNumbers(geradas.last());
}

void BibFiscalAbrirCaso(const char *caso, const char *campo, const QVariant &valor)
{
    TDM &dm = BibFiscalDM();
    // Only valor is bound; campo becomes part of the statement text, so pass a fixed column name.
    dm.DataCase.OpenDataSetSQL(QLatin1String(caso),
                               QStringLiteral("WHERE ") + QLatin1String(campo) + QStringLiteral(" = :VALOR"),
                               0, {{QStringLiteral("VALOR"), valor}});
    if (TDMDataSet *ds = dm.DataSetByName(QLatin1String(caso)))
        ds->First();
}

vxdb::DataSet &BibFiscalClienteDaNota()
{
    TDM &dm = BibFiscalDM();
    const int codigo = BibFiscalInteiro(dm.NTF, "CON_CODIGO");
    vxdb::DataSet &con = BibFiscalLinha(dm.CON);
    if (con.IsEmpty() || con.FieldByName(QStringLiteral("CON_CODIGO")).AsInteger() != codigo)
        BibFiscalAbrirCaso("CON", "CON_CODIGO", codigo);
    return BibFiscalLinha(dm.CON);
}

void BibFiscalGravarLinha(TDMDataSet &ds, const std::function<void(vxdb::DataSet &)> &alterar,
                          const std::function<void()> &depois)
{
    TDM &dm = BibFiscalDM();
    vxdb::DataSet &linha = BibFiscalLinha(ds);
    vxdb::UnitOfWork trabalho(dm.DBTrans);
    linha.Edit();
    try {
        alterar(linha);
        VXDBManager()->PostDataSet(&linha);
        if (depois)
            depois();
        trabalho.CommitRetaining();
    } catch (...) {
        // A row already posted is no longer in Edit, so an error raised by depois skips the Cancel
        // and leaves the undoing to the uncommitted unit of work.
        if (linha.State() == vxdb::DataSetState::Edit)
            linha.Cancel();
        throw;
    }
}

void BibFiscalGravarNota(const std::function<void(vxdb::DataSet &)> &alterar)
{
    BibFiscalGravarLinha(BibFiscalDM().NTF, alterar);
}
