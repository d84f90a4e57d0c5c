#pragma once
// Block B of the EFD file, the ISS of taxpayers of the Federal District:
// service documents with their per-service detail (B020, B025), consolidated
// series (B030, B035), ISS accounting items (B350), per-service totals
// (B420), retentions (B440), deductions (B460), the period's calculation
// (B470) and the summary of professional companies (B500, B510). The opening
// register B001 carries the movement indicator, the closing register B990 the
// block's line count, and one counter per register type feeds the block 9
// summary. An informant outside the Federal District gets the block without
// data, whatever the tree holds.
#include "currency.h"
#include "raducomponente.h"
#include "raduefdconversao.h"
#include "raduefdeventos.h"
#include "raduefdmoldura.h"
#include "raduspedbase.h"
#include "vuzevedideduvuv.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

class TBloco_0;

// The ISS of one service of a document or series (B025, B035).
class TServicoISSEFD
{
  public:
    rtl::Currency VL_CONT_P, VL_BC_ISS_P, ALIQ_ISS, VL_ISS_P, VL_ISNT_ISS_P;
    QString COD_SERV;
};

class TRegistroB025 : public TServicoISSEFD
{
};
class TRegistroB025List : public VUZEvEdidedUvuv<TRegistroB025>
{
};

class TRegistroB020
{
  public:
    TRADuIndicadorOperacao IND_OPER = ioEntrada;
    TRADuIndicadorEmitente IND_EMIT = ieEmissaoPropria;
    QString COD_PART, COD_MOD;
    TRADuSituacaoDocumento COD_SIT = sdRegular;
    QString SER, NUM_DOC, CHV_NFE;
    QDate DT_DOC;
    QString COD_MUN_SERV;
    rtl::Currency VL_CONT, VL_MAT_TERC, VL_SUB, VL_ISNT_ISS, VL_DED_BC, VL_BC_ISS, VL_BC_ISS_RT, VL_ISS_RT,
        VL_ISS;
    QString COD_INF_OBS;
    TRegistroB025List RegistroB025;
};
class TRegistroB020List : public VUZEvEdidedUvuv<TRegistroB020>
{
};

class TRegistroB035 : public TServicoISSEFD
{
};
class TRegistroB035List : public VUZEvEdidedUvuv<TRegistroB035>
{
};

class TRegistroB030
{
  public:
    QString COD_MOD, SER, NUM_DOC_INI, NUM_DOC_FIN;
    QDate DT_DOC;
    rtl::Currency QTD_CANC;
    // Zero gives an empty field.
    rtl::Currency VL_CONT, VL_ISNT_ISS, VL_BC_ISS, VL_ISS;
    QString COD_INF_OBS;
    TRegistroB035List RegistroB035;
};
class TRegistroB030List : public VUZEvEdidedUvuv<TRegistroB030>
{
};

class TRegistroB350
{
  public:
    QString COD_CTD, CTA_ISS;
    // Eight characters, filled with zeros on the left.
    QString CTA_COSIF;
    rtl::Currency QTD_OCOR;
    // Four characters, filled with zeros on the left.
    QString COD_SERV;
    rtl::Currency VL_CONT, VL_BC_ISS, ALIQ_ISS, VL_ISS;
    QString COD_INF_OBS;
};
class TRegistroB350List : public VUZEvEdidedUvuv<TRegistroB350>
{
};

class TRegistroB420
{
  public:
    rtl::Currency VL_CONT, VL_BC_ISS, ALIQ_ISS, VL_ISNT_ISS, VL_ISS;
    QString COD_SERV;
};
class TRegistroB420List : public VUZEvEdidedUvuv<TRegistroB420>
{
};

class TRegistroB440
{
  public:
    // Written as the ordinal's digits.
    TRADuIndicadorOperacao IND_OPER = ioEntrada;
    QString COD_PART;
    rtl::Currency VL_CONT_RT, VL_BC_ISS_RT, VL_ISS_RT;
};
class TRegistroB440List : public VUZEvEdidedUvuv<TRegistroB440>
{
};

class TRegistroB460
{
  public:
    // Ordinals 0, 1 and 2 written as such, 3 (other) as 9.
    int IND_DED = 0;
    rtl::Currency VL_DED;
    QString NUM_PROC;
    // Ordinals 0, 1 and 2 written as such, 3 (other) as 9.
    int IND_PROC = 0;
    QString PROC, COD_INF_OBS;
    // Ordinals 0, 1 and 2.
    int IND_OBR = 0;
};
class TRegistroB460List : public VUZEvEdidedUvuv<TRegistroB460>
{
};

class TRegistroB470
{
  public:
    rtl::Currency VL_CONT, VL_MAT_TERC, VL_MAT_PROP, VL_SUB, VL_ISNT, VL_DED_BC, VL_BC_ISS, VL_BC_ISS_RT,
        VL_ISS, VL_ISS_RT, VL_DED, VL_ISS_REC, VL_ISS_ST, VL_ISS_REC_UNI;
};
class TRegistroB470List : public VUZEvEdidedUvuv<TRegistroB470>
{
};

class TRegistroB510
{
  public:
    QString IND_PROF, IND_ESC, IND_SOC, CPF, NOME;
};
class TRegistroB510List : public VUZEvEdidedUvuv<TRegistroB510>
{
};

class TRegistroB500
{
  public:
    rtl::Currency VL_REC, QTD_PROF, VL_OR;
    TRegistroB510List RegistroB510;
};
class TRegistroB500List : public VUZEvEdidedUvuv<TRegistroB500>
{
};

class TRegistroB001 : public TOpenBlocos
{
  public:
    TRegistroB020List RegistroB020;
    TRegistroB030List RegistroB030;
    TRegistroB350List RegistroB350;
    TRegistroB420List RegistroB420;
    TRegistroB440List RegistroB440;
    TRegistroB460List RegistroB460;
    TRegistroB470List RegistroB470;
    TRegistroB500List RegistroB500;
};

class TRegistroB990
{
  public:
    int64_t QTD_LIN_B = 0;
};

class TBloco_B : public TBlocoEFDArvore<TRegistroB001, TRegistroB990, &TRegistroB990::QTD_LIN_B>
{
  public:
    explicit TBloco_B(TBloco_0 *bloco0 = nullptr);

    TRegistroB001 *GetRegistroB001() const { return m_abertura.get(); }
    TRegistroB990 *GetRegistroB990() const { return m_fechamento.get(); }

    // B001's line once per file and, for an informant of the Federal
    // District with data, the tree (B020 and B030 emptied once written); each
    // writes only when its register exists.
    void WriteRegistroB001();
    void WriteRegistroB990();

    RADU_CONTADOR_EFD(B020)
    RADU_CONTADOR_EFD(B025)
    RADU_CONTADOR_EFD(B030)
    RADU_CONTADOR_EFD(B035)
    RADU_CONTADOR_EFD(B350)
    RADU_CONTADOR_EFD(B420)
    RADU_CONTADOR_EFD(B440)
    RADU_CONTADOR_EFD(B460)
    RADU_CONTADOR_EFD(B470)
    RADU_CONTADOR_EFD(B500)
    RADU_CONTADOR_EFD(B510)

  private:
    void writeLista();
};

// Block B has no hooks: the component's EventsBloco_B only keeps its owner.
class TEventsBloco_B : public TEventsBlocoEFD<TBloco_B>
{
  public:
    using TEventsBlocoEFD::TEventsBlocoEFD;
};
