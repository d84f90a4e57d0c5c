/*
 * Writes the field groups that several registers share, appending each value to the line in the
 * order of the group's rows. The line matches values to rows by position and checks only their
 * type, so two amounts swapped here would go out in each other's place without an error. Every
 * field needs its call even in a version that lacks it, because the line itself drops it.
 */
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

void CamposAjusteApuracaoEFD(TLinhaEFD &l, const TAjusteApuracaoEFD &a)
{
    l.Texto(a.COD_AJ_APUR).Texto(a.DESCR_COMPL_AJ).Numero(a.VL_AJ_APUR.toDouble());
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

// Makes 20 calls, so a register that uses it needs 20 consecutive fields of these types, in this
// order, among its own rows.
void CamposItemFornecimentoEFD(TLinhaEFD &l, const TItemFornecimentoEFD &i)
{
    l.Texto(i.NUM_ITEM).Texto(i.COD_ITEM).Texto(i.COD_CLASS).Decimal(i.QTD).Texto(i.UNID);
    l.Numero(i.VL_ITEM.toDouble()).Numero(i.VL_DESC.toDouble()).Texto(i.CST_ICMS).Texto(i.CFOP);
    for (const rtl::Currency *c :
         {&i.VL_BC_ICMS, &i.ALIQ_ICMS, &i.VL_ICMS, &i.VL_BC_ICMS_ST, &i.ALIQ_ST, &i.VL_ICMS_ST})
        l.Numero(c->toDouble());
    l.Inteiro(i.IND_REC)
        .Texto(i.COD_PART)
        .Numero(i.VL_PIS.toDouble())
        .Numero(i.VL_COFINS.toDouble())
        .Texto(i.COD_CTA);
}

void CamposRessarcimentoSTEFD(TLinhaEFD &l, const TRessarcimentoSTEFD &r)
{
    l.Texto(r.COD_MOT_REST_COMPL).Decimal(r.QUANT_CONV).Texto(r.UNID).Decimal(r.VL_UNIT_CONV);
    // Nine variants after the four fields above make the 13 rows of kCamposRessarcimentoSTEFD,
    // whose order this list must follow.
    for (const QVariant *v :
         {&r.VL_UNIT_ICMS_NA_OPERACAO_CONV, &r.VL_UNIT_ICMS_OP_CONV, &r.VL_UNIT_ICMS_OP_ESTOQUE_CONV,
          &r.VL_UNIT_ICMS_ST_ESTOQUE_CONV, &r.VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV, &r.VL_UNIT_ICMS_ST_CONV_REST,
          &r.VL_UNIT_FCP_ST_CONV_REST, &r.VL_UNIT_ICMS_ST_CONV_COMPL, &r.VL_UNIT_FCP_ST_CONV_COMPL})
        l.DecimalVariant(*v);
}
