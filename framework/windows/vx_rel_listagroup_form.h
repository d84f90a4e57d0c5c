#pragma once
// The grouped list report: the simple list plus a group that breaks on one
// field, with a group header and an optional group footer with subtotals.
#include "vx_rel_lista_base.h"

class TFrmRelListaGroup : public TFrmRelListaBase
{
  public:
    explicit TFrmRelListaGroup(vxreport::RowSource *source);

    vxreport::Group *RLG = nullptr;
    vxreport::Band *RlGroup1 = nullptr; // group header
    vxreport::Label *RlGroupTitle = nullptr;
    vxreport::DBText *RlGroupField = nullptr;
    vxreport::Band *RlGroup2 = nullptr; // group footer

    bool &GroupFooterWanted = m_groupFooterWanted;
    bool &NoGrandTotals = m_noGrandTotals;
    bool &GroupPrinted = m_groupPrinted;
    bool HideGroupValue = false;
    bool SkipEmptyGroups = false;

    void CreateGenericField(int weight, const QString &fieldName, const QString &caption, const QString &mask,
                            const QString &totalFormula, const QString &totalMask, int alignment,
                            bool lastColumn, bool transparent, bool memo);
    void CreateImage(const QString &source, int left, int top, const QString &nullField, int width,
                     int height, int band, bool stretch, bool center, bool scaled);

  private:
    void RlGroup1BeforePrint(bool &print);
    void RlGroup2BeforePrint(bool &print);
};
