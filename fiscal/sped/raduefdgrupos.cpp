#include "raduefdgrupos.h"

void CamposObservacaoEFD(TLinhaEFD &l, const TObservacaoEFD &o)
{
    l.Texto(o.COD_OBS).Texto(o.TXT_COMPL);
}

void CamposAjusteObservacaoEFD(TLinhaEFD &l, const TAjusteObservacaoEFD &a)
{
    l.Texto(a.COD_AJ).Texto(a.DESCR_COMPL_AJ).Texto(a.COD_ITEM);
    for (const rtl::Currency *v : {&a.VL_BC_ICMS, &a.ALIQ_ICMS, &a.VL_ICMS, &a.VL_OUTROS})
        l.Numero(v->toDouble());
}

void CamposPartilhaICMSEFD(TLinhaEFD &l, const TPartilhaICMSEFD &p)
{
    for (const rtl::Currency *v : {&p.VL_FCP_UF_DEST, &p.VL_ICMS_UF_DEST, &p.VL_ICMS_UF_REM})
        l.Numero(v->toDouble());
}

void CamposAnaliticoICMSEFD(TLinhaEFD &l, const TAnaliticoICMSEFD &a)
{
    l.Texto(a.CST_ICMS).Texto(a.CFOP);
    for (const rtl::Currency *v : {&a.ALIQ_ICMS, &a.VL_OPR, &a.VL_BC_ICMS, &a.VL_ICMS})
        l.Numero(v->toDouble());
    l.Texto(a.COD_OBS);
}
