#pragma once
// Block G of the EFD file, the ICMS credit of fixed assets (CIAP): the
// period's credit calculation (G110) with the movements of each asset (G125),
// the instalments of the assets in use (G126), and the documents and items
// behind each movement (G130, G140). The opening register G001 carries the
// movement indicator, the closing register G990 the block's line count, and
// one counter per register type feeds the block 9 summary. The formats of
// G110, G125, G130 and G140 and the existence of G126 follow the layout
// version of register 0000.
#include "currency.h"
#include "raducomponente.h"
#include "raduefdconversao.h"
#include "raduefdmoldura.h"
#include "raduspedbase.h"
#include "vuzevedideduvuv.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

class TBloco_0;

// The kind of a CIAP movement (TIPO_MOV of G125): balance at the start, entry
// of an asset, entry of an asset in progress, conclusion of an asset in
// progress, entry of a part, write-off, other write-off, loss, other; written
// SI, IM, IA, CI, MC, BA, AT, PE and OT.
enum TRADuTipoMovimentoCIAP {
    tmSaldoInicial,
    tmImobilizacao,
    tmImobilizacaoAndamento,
    tmConclusaoAndamento,
    tmParteBem,
    tmBaixa,
    tmAlienacao,
    tmPerecimento,
    tmOutrasSaidas
};

class TRegistroG140
{
  public:
    QString NUM_ITEM, COD_ITEM;
    // Layout version 014 or later.
    double QTDE = 0;
    QString UNID;
    double VL_ICMS_OP_APLICADO = 0, VL_ICMS_ST_APLICADO = 0, VL_ICMS_FRT_APLICADO = 0,
           VL_ICMS_DIF_APLICADO = 0;
};
class TRegistroG140List : public VUZEvEdidedUvuv<TRegistroG140>
{
};

class TRegistroG130
{
  public:
    TRADuIndicadorEmitente IND_EMIT = ieEmissaoPropria;
    QString COD_PART, COD_MOD, SERIE, NUM_DOC, CHV_NFE_CTE;
    QDate DT_DOC;
    // Layout version 014 or later.
    QString NUM_DA;
    TRegistroG140List RegistroG140;
};
class TRegistroG130List : public VUZEvEdidedUvuv<TRegistroG130>
{
};

class TRegistroG126
{
  public:
    QDate DT_INI, DT_FIM;
    int NUM_PARC = 0;
    rtl::Currency VL_PARC_PASS, VL_TRIB_OC, VL_TOTAL;
    double IND_PER_SAI = 0;
    rtl::Currency VL_PARC_APROP;
};
class TRegistroG126List : public VUZEvEdidedUvuv<TRegistroG126>
{
};

class TRegistroG125
{
  public:
    QString COD_IND_BEM;
    QDate DT_MOV;
    TRADuTipoMovimentoCIAP TIPO_MOV = tmSaldoInicial;
    rtl::Currency VL_IMOB_ICMS_OP, VL_IMOB_ICMS_ST, VL_IMOB_ICMS_FRT, VL_IMOB_ICMS_DIF;
    int NUM_PARC = 0;
    rtl::Currency VL_PARC_PASS;
    // Layout version 003 only.
    rtl::Currency VL_PARC_APROP;
    // Layout version 004 or later.
    TRegistroG126List RegistroG126;
    TRegistroG130List RegistroG130;
};
class TRegistroG125List : public VUZEvEdidedUvuv<TRegistroG125>
{
};

class TRegistroG110
{
  public:
    QDate DT_INI, DT_FIN;
    // Layout version 003 only.
    QString MODO_CIAP;
    rtl::Currency SALDO_IN_ICMS;
    // Layout version 003 only.
    rtl::Currency SALDO_FN_ICMS;
    rtl::Currency SOM_PARC, VL_TRIB_EXP, VL_TOTAL;
    double IND_PER_SAI = 0;
    rtl::Currency ICMS_APROP, SOM_ICMS_OC;
    TRegistroG125List RegistroG125;
};
class TRegistroG110List : public VUZEvEdidedUvuv<TRegistroG110>
{
};

class TRegistroG001 : public TOpenBlocos
{
  public:
    TRegistroG110List RegistroG110;
};

class TRegistroG990
{
  public:
    int64_t QTD_LIN_G = 0;
};

class TBloco_G : public TBlocoEFDArvore<TRegistroG001, TRegistroG990, &TRegistroG990::QTD_LIN_G>
{
  public:
    explicit TBloco_G(TBloco_0 *bloco0 = nullptr);

    TRegistroG001 *GetRegistroG001() const { return m_abertura.get(); }
    TRegistroG990 *GetRegistroG990() const { return m_fechamento.get(); }

    // G001's line at every call and, with data, the G110 tree (which stays
    // until the tree is rebuilt); each writes only when its register exists.
    void WriteRegistroG001();
    void WriteRegistroG990();

    int64_t RegistroG110Count() const { return m_contadores.Valor("G110"); }
    int64_t RegistroG125Count() const { return m_contadores.Valor("G125"); }
    int64_t RegistroG130Count() const { return m_contadores.Valor("G130"); }
    int64_t RegistroG140Count() const { return m_contadores.Valor("G140"); }
    int64_t RegistroG126Count() const { return m_contadores.Valor("G126"); }

  private:
    void writeRegistroG125(const TRegistroG125 &r);
};
