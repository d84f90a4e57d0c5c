/*
 * Sets up the ungrouped list report, passing false to the base constructor where the grouped form
 * passes true.
 */
#include "vx_rel_listasimples_form.h"

TFrmRelListaSimples::TFrmRelListaSimples(vxreport::RowSource *source) : TFrmRelListaBase(source, false)
{
    trace(QStringLiteral("FormCreate"), 20);
}

void TFrmRelListaSimples::CreateGenericField(int weight, const QString &fieldName, const QString &caption,
                                             const QString &mask, const QString &totalFormula,
                                             const QString &totalMask, int alignment, bool lastColumn,
                                             bool memo)
{
    // The ninth argument, transparent, is fixed to true, so callers of this form cannot choose it.
    createField(weight, fieldName, caption, mask, totalFormula, totalMask, alignment, lastColumn, true, memo);
}
