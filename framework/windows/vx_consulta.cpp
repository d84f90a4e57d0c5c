/*
 * Fills the lookup dialog's fields before showing it, since showing already queries with them, and
 * returns FResult, -1 unless OK stored a key.
 */
#include "vx_consulta.h"

#include "vx_consulta_form.h"
#include "vx_trataerros.h"

int consulta_executa_int(const QString &keyField, const QString &viewField, const QString &caption,
                         const QString &tableName)
{
    TraceExec(QStringLiteral("consulta_executa_int"), QStringLiteral("CONSULTA"));
    TFrmConsulta f;
    f.FKeyField = keyField;
    f.FViewField = viewField;
    f.FFieldCaption = caption;
    f.FTableName = tableName;
    f.ShowModal();
    return f.FResult;
}
