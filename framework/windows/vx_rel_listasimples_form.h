#pragma once
// The simple list report: company header, column header, one detail band per
// record and the summary.
#include "vx_rel_lista_base.h"

class TFrmRelListaSimples : public TFrmRelListaBase
{
  public:
    explicit TFrmRelListaSimples(vxreport::RowSource *source);

    void CreateGenericField(int weight, const QString &fieldName, const QString &caption, const QString &mask,
                            const QString &totalFormula, const QString &totalMask, int alignment,
                            bool lastColumn, bool memo);
};
