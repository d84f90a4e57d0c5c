#pragma once
// Block 1 of the EFD file, the other information of the period: obligations
// (1010), exports (1100 to 1110), credits under control (1200 to 1255), fuels
// and pumps (1300 to 1370), sugar and alcohol plants (1390, 1391), values per
// municipality (1400), electricity and gas bills (1500, 1510), card payments
// (1600, 1601), document numbers used (1700, 1710), air transport (1800),
// sub-settlements (1900 to 1926) and the GIAF returns of Pernambuco (1960 to
// 1980). The caller fills the tree; the block writes it in a fixed order, each
// register followed by its own subtree, and counts every line in 1990 and
// every register type for the block 9 summary. Only the document numbers of
// 1700 and 1710 are checked, through OnError.
#include "currency.h"
#include "raduefdgrupos.h"
#include "raduefdmoldura.h"
#include "raduspedbase.h"
#include "vuzevedideduvuv.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

class TBloco_0;

// ---- 1010 to 1400 --------------------------------------------------------------

// Which of the block's subjects apply to the taxpayer, each "S" or "N".
class TRegistro1010
{
  public:
    QString IND_EXP, IND_CCRF, IND_COMB, IND_USINA, IND_VA, IND_EE, IND_CART, IND_FORM, IND_AER;
    QString IND_GIAF1, IND_GIAF3, IND_GIAF4;
    QString IND_REST_RESSARC_COMPL_ICMS;
};
class TRegistro1010List : public VUZEvEdidedUvuv<TRegistro1010>
{
};

class TRegistro1110
{
  public:
    QString COD_PART, COD_MOD, SER, NUM_DOC;
    QDate DT_DOC;
    QString CHV_NFE, NR_MEMO;
    double QTD = 0;
    QString UNID;
};
class TRegistro1110List : public VUZEvEdidedUvuv<TRegistro1110>
{
};

class TRegistro1105
{
  public:
    QString COD_MOD, SERIE, NUM_DOC, CHV_NFE;
    QDate DT_DOC;
    QString COD_ITEM;
    TRegistro1110List Registro1110;
};
class TRegistro1105List : public VUZEvEdidedUvuv<TRegistro1105>
{
};

class TRegistro1100
{
  public:
    int IND_DOC = 0;
    QString NRO_DE;
    QDate DT_DE;
    int NAT_EXP = 0;
    QString NRO_RE;
    QDate DT_RE;
    QString CHC_EMB;
    QDate DT_CHC, DT_AVB;
    // Ordinal of the kind of bill of lading, 0 to 21, written 01 to 99.
    int TP_CHC = 0;
    QString PAIS;
    TRegistro1105List Registro1105;
};
class TRegistro1100List : public VUZEvEdidedUvuv<TRegistro1100>
{
};

class TRegistro1210
{
  public:
    QString TIPO_UTIL, NR_DOC;
    rtl::Currency VL_CRED_UTIL;
    QString CHV_DOCe;
};
class TRegistro1210List : public VUZEvEdidedUvuv<TRegistro1210>
{
};

class TRegistro1200
{
  public:
    QString COD_AJ_APUR;
    rtl::Currency SLD_CRED, CRED_APR, CRED_RECEB, CRED_UTIL, SLD_CRED_FIM;
    TRegistro1210List Registro1210;
};
class TRegistro1200List : public VUZEvEdidedUvuv<TRegistro1200>
{
};

class TRegistro1255
{
  public:
    QString COD_MOT_REST_COMPL;
    rtl::Currency VL_CREDITO_ICMS_OP_MOT, VL_ICMS_ST_REST_MOT, VL_FCP_ST_REST_MOT, VL_ICMS_ST_COMPL_MOT,
        VL_FCP_ST_COMPL_MOT;
};
class TRegistro1255List : public VUZEvEdidedUvuv<TRegistro1255>
{
};

class TRegistro1250
{
  public:
    rtl::Currency VL_CREDITO_ICMS_OP, VL_ICMS_ST_REST, VL_FCP_ST_REST, VL_ICMS_ST_COMPL, VL_FCP_ST_COMPL;
    TRegistro1255List Registro1255;
};
class TRegistro1250List : public VUZEvEdidedUvuv<TRegistro1250>
{
};

class TRegistro1320
{
  public:
    QString NUM_BICO, NR_INTERV, MOT_INTERV, NOM_INTERV, CNPJ_INTERV, CPF_INTERV;
    double VAL_FECHA = 0, VAL_ABERT = 0, VOL_AFERI = 0, VOL_VENDAS = 0;
};
class TRegistro1320List : public VUZEvEdidedUvuv<TRegistro1320>
{
};

// The volumes of a fuel's day (1300) and of one tank (1310).
class TVolumesCombustivel
{
  public:
    double ESTQ_ABERT = 0, VOL_ENTR = 0, VOL_DISP = 0, VOL_SAIDAS = 0, ESTQ_ESCR = 0, VAL_AJ_PERDA = 0,
           VAL_AJ_GANHO = 0, FECH_FISICO = 0;
};

class TRegistro1310 : public TVolumesCombustivel
{
  public:
    QString NUM_TANQUE;
    // The tank's capacity, written from version 020 on.
    double CAP_TANQUE = 0;
    TRegistro1320List Registro1320;
};
class TRegistro1310List : public VUZEvEdidedUvuv<TRegistro1310>
{
};

class TRegistro1300 : public TVolumesCombustivel
{
  public:
    QString COD_ITEM;
    QDate DT_FECH;
    TRegistro1310List Registro1310;
};
class TRegistro1300List : public VUZEvEdidedUvuv<TRegistro1300>
{
};

class TRegistro1360
{
  public:
    QString NUM_LACRE;
    QDate DT_APLICACAO;
};
class TRegistro1360List : public VUZEvEdidedUvuv<TRegistro1360>
{
};

class TRegistro1370
{
  public:
    QString NUM_BICO, COD_ITEM, NUM_TANQUE;
};
class TRegistro1370List : public VUZEvEdidedUvuv<TRegistro1370>
{
};

class TRegistro1350
{
  public:
    QString SERIE, FABRICANTE, MODELO;
    int TIPO_MEDICAO = 0;
    TRegistro1360List Registro1360;
    TRegistro1370List Registro1370;
};
class TRegistro1350List : public VUZEvEdidedUvuv<TRegistro1350>
{
};

class TRegistro1391
{
  public:
    QDate DT_REGISTRO;
    rtl::Currency QTD_MOID, ESTQ_INI, QTD_PRODUZ, ENT_ANID_HID, OUTR_ENTR, PERDA, CONS, SAI_ANI_HID, SAIDAS,
        ESTQ_FIN, ESTQ_INI_MEL, PROD_DIA_MEL, UTIL_MEL, PROD_ALC_MEL;
    QString OBS;
    QString COD_ITEM;
    // 0 gives an empty field.
    int TP_RESIDUO = 0;
    double QTD_RESIDUO = 0, QTD_RESIDUO_DDG = 0, QTD_RESIDUO_WDG = 0, QTD_RESIDUO_CANA = 0;
};
class TRegistro1391List : public VUZEvEdidedUvuv<TRegistro1391>
{
};

class TRegistro1390
{
  public:
    QString COD_PROD;
    TRegistro1391List Registro1391;
};
class TRegistro1390List : public VUZEvEdidedUvuv<TRegistro1390>
{
};

class TRegistro1400
{
  public:
    // The line carries COD_ITEM_IPM, or COD_ITEM when that is blank.
    QString COD_ITEM_IPM, COD_ITEM;
    QString MUN;
    rtl::Currency VALOR;
};
class TRegistro1400List : public VUZEvEdidedUvuv<TRegistro1400>
{
};

// ---- 1500 to 1980 --------------------------------------------------------------

class TRegistro1510 : public TItemFornecimentoEFD
{
};
class TRegistro1510List : public VUZEvEdidedUvuv<TRegistro1510>
{
};

class TRegistro1500
{
  public:
    QString IND_OPER, IND_EMIT, COD_PART, COD_MOD;
    // Ordinal of the situation, written 00 to 08.
    int COD_SIT = 0;
    QString SER, SUB;
    // Ordinal of the consumption class, written 01 to 08.
    int COD_CONS = 0;
    QString NUM_DOC;
    QDate DT_DOC, DT_E_S;
    rtl::Currency VL_DOC, VL_DESC, VL_FORN, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST,
        VL_ICMS_ST;
    QString COD_INF;
    rtl::Currency VL_PIS, VL_COFINS;
    // Ordinal of the connection: 2 and 3 are written as such, any other as 1.
    int TP_LIGACAO = 0;
    // Ordinal of the voltage group, 1 to 14 written 01 to 14; any other gives
    // an empty field.
    int COD_GRUPO_TENSAO = 0;
    TRegistro1510List Registro1510;
};
class TRegistro1500List : public VUZEvEdidedUvuv<TRegistro1500>
{
};

class TRegistro1600
{
  public:
    QString COD_PART;
    rtl::Currency TOT_CREDITO, TOT_DEBITO;
};
class TRegistro1600List : public VUZEvEdidedUvuv<TRegistro1600>
{
};

class TRegistro1601
{
  public:
    QString COD_PART_IP, COD_PART_IT;
    rtl::Currency TOT_VS, TOT_ISS, TOT_OUTROS;
};
class TRegistro1601List : public VUZEvEdidedUvuv<TRegistro1601>
{
};

class TRegistro1710
{
  public:
    QString NUM_DOC_INI, NUM_DOC_FIN;
};
class TRegistro1710List : public VUZEvEdidedUvuv<TRegistro1710>
{
};

class TRegistro1700
{
  public:
    // Ordinal of the issuing device, written 00 to 05.
    int COD_DISP = 0;
    QString COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN, NUM_AUT;
    TRegistro1710List Registro1710;
};
class TRegistro1700List : public VUZEvEdidedUvuv<TRegistro1700>
{
};

// Zero amounts give empty fields.
class TRegistro1800
{
  public:
    rtl::Currency VL_CARGA, VL_PASS, VL_FAT, IND_RAT, VL_ICMS_ANT, VL_BC_ICMS, VL_ICMS_APUR, VL_BC_ICMS_APUR,
        VL_DIF;
};
class TRegistro1800List : public VUZEvEdidedUvuv<TRegistro1800>
{
};

class TRegistro1922
{
  public:
    QString NUM_DA, NUM_PROC, IND_PROC, PROC, TXT_COMPL;
};
class TRegistro1922List : public VUZEvEdidedUvuv<TRegistro1922>
{
};

class TRegistro1923 : public TDocumentoAjusteEFD
{
};
class TRegistro1923List : public VUZEvEdidedUvuv<TRegistro1923>
{
};

class TRegistro1921 : public TAjusteApuracaoEFD
{
  public:
    TRegistro1922List Registro1922;
    TRegistro1923List Registro1923;
};
class TRegistro1921List : public VUZEvEdidedUvuv<TRegistro1921>
{
};

class TRegistro1925
{
  public:
    QString COD_INF_ADIC;
    rtl::Currency VL_INF_ADIC;
    QString DESC_COMPL_AJ;
};
class TRegistro1925List : public VUZEvEdidedUvuv<TRegistro1925>
{
};

class TRegistro1926
{
  public:
    QString COD_OR;
    rtl::Currency VL_OR;
    QDate DT_VCTO;
    QString COD_REC, NUM_PROC, IND_PROC, PROC, TXT_COMPL, MES_REF;
};
class TRegistro1926List : public VUZEvEdidedUvuv<TRegistro1926>
{
};

class TRegistro1920
{
  public:
    rtl::Currency VL_TOT_TRANSF_DEBITOS_OA, VL_TOT_AJ_DEBITOS_OA, VL_ESTORNOS_CRED_OA,
        VL_TOT_TRANSF_CREDITOS_OA, VL_TOT_AJ_CREDITOS_OA, VL_ESTORNOS_DEB_OA, VL_SLD_CREDOR_ANT_OA,
        VL_SLD_APURADO_OA, VL_TOT_DED, VL_ICMS_RECOLHER_OA, VL_SLD_CREDOR_TRANSP_OA, DEB_ESP_OA;
    TRegistro1921List Registro1921;
    TRegistro1925List Registro1925;
    TRegistro1926List Registro1926;
};
class TRegistro1920List : public VUZEvEdidedUvuv<TRegistro1920>
{
};

class TRegistro1910
{
  public:
    QDate DT_INI, DT_FIN;
    TRegistro1920List Registro1920;
};
class TRegistro1910List : public VUZEvEdidedUvuv<TRegistro1910>
{
};

class TRegistro1900
{
  public:
    QString IND_APUR_ICMS, DESCR_COMPL_OUT_APUR;
    TRegistro1910List Registro1910;
};
class TRegistro1900List : public VUZEvEdidedUvuv<TRegistro1900>
{
};

class TRegistro1960
{
  public:
    QString IND_AP;
    rtl::Currency G1_01, G1_02, G1_03, G1_04, G1_05, G1_06, G1_07, G1_08, G1_09, G1_10, G1_11;
};
class TRegistro1960List : public VUZEvEdidedUvuv<TRegistro1960>
{
};

class TRegistro1975
{
  public:
    rtl::Currency ALIQ_IMP_BASE, G3_10, G3_11, G3_12;
};
class TRegistro1975List : public VUZEvEdidedUvuv<TRegistro1975>
{
};

class TRegistro1970
{
  public:
    QString IND_AP;
    rtl::Currency G3_01, G3_02, G3_03, G3_04, G3_05, G3_06, G3_07, G3_08, G3_09, G3_10;
    TRegistro1975List Registro1975;
};
class TRegistro1970List : public VUZEvEdidedUvuv<TRegistro1970>
{
};

class TRegistro1980
{
  public:
    QString IND_AP;
    rtl::Currency G4_01, G4_02, G4_03, G4_04, G4_05, G4_06, G4_07, G4_08, G4_09, G4_10, G4_11, G4_12;
};
class TRegistro1980List : public VUZEvEdidedUvuv<TRegistro1980>
{
};

// ---- Frame -------------------------------------------------------------------

class TRegistro1001 : public TOpenBlocos
{
  public:
    TRegistro1010List Registro1010;
    TRegistro1100List Registro1100;
    TRegistro1200List Registro1200;
    TRegistro1250List Registro1250;
    TRegistro1300List Registro1300;
    TRegistro1350List Registro1350;
    TRegistro1390List Registro1390;
    TRegistro1400List Registro1400;
    TRegistro1500List Registro1500;
    TRegistro1600List Registro1600;
    TRegistro1601List Registro1601;
    TRegistro1700List Registro1700;
    TRegistro1800List Registro1800;
    TRegistro1900List Registro1900;
    TRegistro1960List Registro1960;
    TRegistro1970List Registro1970;
    TRegistro1980List Registro1980;
};

class TRegistro1990
{
  public:
    int64_t QTD_LIN_1 = 0;
};

class TBloco_1 : public TBlocoEFDArvore<TRegistro1001, TRegistro1990, &TRegistro1990::QTD_LIN_1>
{
  public:
    explicit TBloco_1(TBloco_0 *bloco0 = nullptr);

    TRegistro1001 *GetRegistro1001() const { return m_abertura.get(); }
    TRegistro1990 *GetRegistro1990() const { return m_fechamento.get(); }

    // 1001 writes its whole tree; each writes only when its register exists.
    void WriteRegistro1001();
    void WriteRegistro1990();

  private:
    void write1100(const TRegistro1100 &r);
    void write1300(const TRegistro1300 &r);
    void write1500(const TRegistro1500 &r);
    void write1700(const TRegistro1700 &r);
    void write1900(const TRegistro1900 &r);
    void write1920(const TRegistro1920 &r);
    // The GIAF returns, only for an informant of Pernambuco.
    bool gravaGIAF() const;
};
