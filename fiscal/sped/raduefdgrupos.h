#pragma once
// Groups of fields that registers of more than one block of the EFD file
// share, with their rows of the layout table and the writing of their
// fields, so that each block's register takes them instead of a copy.
#include "currency.h"
#include "raduefdleiaute.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <cstddef>

// An observation of a document (C195, D195, D735).
class TObservacaoEFD
{
  public:
    QString COD_OBS, TXT_COMPL;
};

// An adjustment coming from an observation (C197, D197, D737).
class TAjusteObservacaoEFD
{
  public:
    QString COD_AJ, DESCR_COMPL_AJ, COD_ITEM;
    rtl::Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_OUTROS;
};

// The ICMS of a sale to a consumer of another state, shared between the
// states, with the poverty fund of the destination (C101, D101).
class TPartilhaICMSEFD
{
  public:
    rtl::Currency VL_FCP_UF_DEST, VL_ICMS_UF_DEST, VL_ICMS_UF_REM;
};

// An adjustment of a settlement (E111, E220, E311, 1921).
class TAjusteApuracaoEFD
{
  public:
    QString COD_AJ_APUR, DESCR_COMPL_AJ;
    rtl::Currency VL_AJ_APUR;
};

// A document behind an adjustment of a settlement (E113, with E240 and E313,
// and 1923).
class TDocumentoAjusteEFD
{
  public:
    QString COD_PART, COD_MOD, SER, SUB, NUM_DOC;
    QDate DT_DOC;
    QString CHV_DOCe, COD_ITEM;
    rtl::Currency VL_AJ_ITEM;
};

// The short analytic summary of a document or of a day's coupons by CST,
// CFOP and rate (C490, C850, C890).
class TAnaliticoICMSEFD
{
  public:
    QString CST_ICMS, CFOP;
    rtl::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS;
    QString COD_OBS;
};

// An item of an electricity, gas or water bill (C510, 1510).
class TItemFornecimentoEFD
{
  public:
    QString NUM_ITEM, COD_ITEM, COD_CLASS;
    double QTD = 0;
    QString UNID;
    rtl::Currency VL_ITEM, VL_DESC;
    QString CST_ICMS, CFOP;
    rtl::Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_BC_ICMS_ST, ALIQ_ST, VL_ICMS_ST;
    int IND_REC = 0;
    QString COD_PART;
    rtl::Currency VL_PIS, VL_COFINS;
    QString COD_CTA;
};

// The restitution, refund or complement of ICMS withheld by substitution of
// an item, in the units of its conversion (C185, C815, C880): the quantity and
// the unit values have six decimals.
class TRessarcimentoSTEFD
{
  public:
    QString COD_MOT_REST_COMPL;
    double QUANT_CONV = 0;
    QString UNID;
    double VL_UNIT_CONV = 0;
    // Empty when unset.
    QVariant VL_UNIT_ICMS_NA_OPERACAO_CONV, VL_UNIT_ICMS_OP_CONV, VL_UNIT_ICMS_OP_ESTOQUE_CONV,
        VL_UNIT_ICMS_ST_ESTOQUE_CONV, VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV, VL_UNIT_ICMS_ST_CONV_REST,
        VL_UNIT_FCP_ST_CONV_REST, VL_UNIT_ICMS_ST_CONV_COMPL, VL_UNIT_FCP_ST_CONV_COMPL;
};

// The rows of two groups of fields, one after the other.
template <std::size_t N, std::size_t M>
constexpr std::array<TCampoEFD, N + M> JuntarCamposEFD(const TCampoEFD (&a)[N], const TCampoEFD (&b)[M])
{
    std::array<TCampoEFD, N + M> r{};
    for (std::size_t i = 0; i < N; ++i)
        r[i] = a[i];
    for (std::size_t i = 0; i < M; ++i)
        r[N + i] = b[i];
    return r;
}

inline constexpr TCampoEFD kCamposObservacaoEFD[] = {efdcampo::texto("COD_OBS"),
                                                     efdcampo::texto("TXT_COMPL")};
inline constexpr TCampoEFD kCamposAjusteObservacaoEFD[] = {
    efdcampo::texto("COD_AJ"),     efdcampo::texto("DESCR_COMPL_AJ"),  efdcampo::texto("COD_ITEM"),
    efdcampo::valor("VL_BC_ICMS"), efdcampo::valorTam("ALIQ_ICMS", 6), efdcampo::valor("VL_ICMS"),
    efdcampo::valor("VL_OUTROS")};
inline constexpr TCampoEFD kCamposAjusteApuracaoEFD[] = {
    efdcampo::texto("COD_AJ_APUR"), efdcampo::texto("DESCR_COMPL_AJ"), efdcampo::valor("VL_AJ_APUR")};
inline constexpr TCampoEFD kCamposPartilhaICMSEFD[] = {
    efdcampo::valor("VL_FCP_UF_DEST"), efdcampo::valor("VL_ICMS_UF_DEST"), efdcampo::valor("VL_ICMS_UF_REM")};

// The restitution of ST: the rows of TRessarcimentoSTEFD, and of C330 with
// C380, C430 and C480, whose quantity and unit values have the layout's six
// decimals whatever the writer's mask for amounts.
inline constexpr TCampoEFD kCamposRessarcimentoSTEFD[] = {
    efdcampo::texto("COD_MOT_REST_COMPL"),
    efdcampo::decimal("QUANT_CONV", 6),
    efdcampo::texto("UNID"),
    efdcampo::decimal("VL_UNIT_CONV", 6),
    efdcampo::decimal("VL_UNIT_ICMS_NA_OPERACAO_CONV", 6),
    efdcampo::decimal("VL_UNIT_ICMS_OP_CONV", 6),
    efdcampo::decimal("VL_UNIT_ICMS_OP_ESTOQUE_CONV", 6),
    efdcampo::decimal("VL_UNIT_ICMS_ST_ESTOQUE_CONV", 6),
    efdcampo::decimal("VL_UNIT_FCP_ICMS_ST_ESTOQUE_CONV", 6),
    efdcampo::decimal("VL_UNIT_ICMS_ST_CONV_REST", 6),
    efdcampo::decimal("VL_UNIT_FCP_ST_CONV_REST", 6),
    efdcampo::decimal("VL_UNIT_ICMS_ST_CONV_COMPL", 6),
    efdcampo::decimal("VL_UNIT_FCP_ST_CONV_COMPL", 6)};

inline constexpr TCampoEFD kCamposAnaliticoICMSEFD[] = {
    efdcampo::texto("CST_ICMS", 3), efdcampo::texto("CFOP", 4),    efdcampo::valorTam("ALIQ_ICMS", 6),
    efdcampo::valor("VL_OPR"),      efdcampo::valor("VL_BC_ICMS"), efdcampo::valor("VL_ICMS"),
    efdcampo::texto("COD_OBS")};

void CamposObservacaoEFD(TLinhaEFD &l, const TObservacaoEFD &o);
void CamposAnaliticoICMSEFD(TLinhaEFD &l, const TAnaliticoICMSEFD &a);
// The fields of a bill's item in line order (each register keeps its own
// rows: their sizes differ).
void CamposItemFornecimentoEFD(TLinhaEFD &l, const TItemFornecimentoEFD &i);
void CamposAjusteObservacaoEFD(TLinhaEFD &l, const TAjusteObservacaoEFD &a);
void CamposPartilhaICMSEFD(TLinhaEFD &l, const TPartilhaICMSEFD &p);
void CamposAjusteApuracaoEFD(TLinhaEFD &l, const TAjusteApuracaoEFD &a);
void CamposRessarcimentoSTEFD(TLinhaEFD &l, const TRessarcimentoSTEFD &r);
