#pragma once
// Block E of the EFD file, the ICMS and IPI settlements: the company's own
// ICMS (E100 to E116), the ICMS withheld by substitution per state (E200 to
// E250), the rate difference and poverty-fund surcharge per state (E300 to
// E316, from layout version 010) and the IPI (E500 to E531). The caller fills
// the tree; the block writes it in a fixed order, each register followed by
// its own subtree, counts every line in E990 and every register type for the
// block 9 summary. It checks nothing: what the caller puts in is written.
#include "currency.h"
#include "raducomponente.h"
#include "raduefdeventos.h"
#include "raduefdgrupos.h"
#include "raduefdmoldura.h"
#include "raduspedbase.h"
#include "vuzevedideduvuv.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <memory>

class TBloco_0;

// Origin of a process (IND_PROC of E112, E116, E230, E250, E312, E316).
enum TRADuOrigemProcesso { orSefaz, orJusticaFederal, orJusticaEstadual, orSecexRFB, orOutros, orNenhum };

// Kind of document backing an IPI adjustment (IND_DOC of E530).
enum TRADuDocumentoAjusteIPI {
    daProcessoJudicial,
    daProcessoAdministrativo,
    daPerDcomp,
    daDocumentoFiscal,
    daOutros
};

// ---- ICMS of the company's own operations -----------------------------------

class TRegistroE112
{
  public:
    QString NUM_DA, NUM_PROC;
    TRADuOrigemProcesso IND_PROC = orSefaz;
    QString PROC, TXT_COMPL;
};
class TRegistroE112List : public VUZEvEdidedUvuv<TRegistroE112>
{
};

// Documents of an adjustment (E113), of a substitution adjustment (E240),
// of a rate-difference adjustment (E313) and of an IPI adjustment (E531).
class TRegistroE113 : public TDocumentoAjusteEFD
{
};
class TRegistroE113List : public VUZEvEdidedUvuv<TRegistroE113>
{
};

class TRegistroE111 : public TAjusteApuracaoEFD
{
  public:
    TRegistroE112List RegistroE112;
    TRegistroE113List RegistroE113;
};
class TRegistroE111List : public VUZEvEdidedUvuv<TRegistroE111>
{
};

class TRegistroE115
{
  public:
    QString COD_INF_ADIC;
    rtl::Currency VL_INF_ADIC;
    QString DESCR_COMPL_AJ;
};
class TRegistroE115List : public VUZEvEdidedUvuv<TRegistroE115>
{
};

// Obligations to pay (E116, E250 and E316 share the fields).
class TRegistroE116
{
  public:
    QString COD_OR;
    rtl::Currency VL_OR;
    QDate DT_VCTO;
    QString COD_REC, NUM_PROC;
    TRADuOrigemProcesso IND_PROC = orSefaz;
    QString PROC, TXT_COMPL, MES_REF;
};
class TRegistroE116List : public VUZEvEdidedUvuv<TRegistroE116>
{
};

class TRegistroE110
{
  public:
    rtl::Currency VL_TOT_DEBITOS, VL_AJ_DEBITOS, VL_TOT_AJ_DEBITOS, VL_ESTORNOS_CRED, VL_TOT_CREDITOS,
        VL_AJ_CREDITOS, VL_TOT_AJ_CREDITOS, VL_ESTORNOS_DEB, VL_SLD_CREDOR_ANT, VL_SLD_APURADO, VL_TOT_DED,
        VL_ICMS_RECOLHER, VL_SLD_CREDOR_TRANSPORTAR, DEB_ESP;
    TRegistroE111List RegistroE111;
    TRegistroE115List RegistroE115;
    TRegistroE116List RegistroE116;
};

class TRegistroE100
{
  public:
    QDate DT_INI, DT_FIN;
    // Created with the period, since every settlement has one; a caller may
    // drop it, and a period without it writes its E100 line alone.
    std::unique_ptr<TRegistroE110> RegistroE110 = std::make_unique<TRegistroE110>();
};
class TRegistroE100List : public VUZEvEdidedUvuv<TRegistroE100>
{
};

// ---- ICMS withheld by substitution, per state --------------------------------

class TRegistroE230
{
  public:
    QString NUM_DA, NUM_PROC;
    TRADuOrigemProcesso IND_PROC = orSefaz;
    QString PROC, TXT_COMPL;
};
class TRegistroE230List : public VUZEvEdidedUvuv<TRegistroE230>
{
};
class TRegistroE240 : public TRegistroE113
{
};
class TRegistroE240List : public VUZEvEdidedUvuv<TRegistroE240>
{
};

class TRegistroE220 : public TAjusteApuracaoEFD
{
  public:
    TRegistroE230List RegistroE230;
    TRegistroE240List RegistroE240;
};
class TRegistroE220List : public VUZEvEdidedUvuv<TRegistroE220>
{
};
class TRegistroE250 : public TRegistroE116
{
};
class TRegistroE250List : public VUZEvEdidedUvuv<TRegistroE250>
{
};

class TRegistroE210
{
  public:
    // 0 without operations with substitution, 1 with them.
    int IND_MOV_ST = 0;
    rtl::Currency VL_SLD_CRED_ANT_ST, VL_DEVOL_ST, VL_RESSARC_ST, VL_OUT_CRED_ST, VL_AJ_CREDITOS_ST,
        VL_RETENCAO_ST, VL_OUT_DEB_ST, VL_AJ_DEBITOS_ST, VL_SLD_DEV_ANT_ST, VL_DEDUCOES_ST, VL_ICMS_RECOL_ST,
        VL_SLD_CRED_ST_TRANSPORTAR, DEB_ESP_ST;
    TRegistroE220List RegistroE220;
    TRegistroE250List RegistroE250;
};
class TRegistroE210List : public VUZEvEdidedUvuv<TRegistroE210>
{
};

class TRegistroE200
{
  public:
    QString UF;
    QDate DT_INI, DT_FIN;
    TRegistroE210List RegistroE210;
};
class TRegistroE200List : public VUZEvEdidedUvuv<TRegistroE200>
{
};

// ---- Rate difference and poverty fund, per state -------------------------------

class TRegistroE312 : public TRegistroE230
{
};
class TRegistroE312List : public VUZEvEdidedUvuv<TRegistroE312>
{
};
class TRegistroE313 : public TRegistroE113
{
};
class TRegistroE313List : public VUZEvEdidedUvuv<TRegistroE313>
{
};

class TRegistroE311 : public TAjusteApuracaoEFD
{
  public:
    TRegistroE312List RegistroE312;
    TRegistroE313List RegistroE313;
};
class TRegistroE311List : public VUZEvEdidedUvuv<TRegistroE311>
{
};
class TRegistroE316 : public TRegistroE116
{
};
class TRegistroE316List : public VUZEvEdidedUvuv<TRegistroE316>
{
};

// Holds the amounts of both forms of the line; the period picks the form.
class TRegistroE310
{
  public:
    int IND_MOV_FCP_DIFAL = 0;
    rtl::Currency VL_SLD_CRED_ANT_DIFAL, VL_TOT_DEBITOS_DIFAL, VL_OUT_DEB_DIFAL, VL_TOT_DEB_FCP,
        VL_TOT_CREDITOS_DIFAL, VL_TOT_CRED_FCP, VL_OUT_CRED_DIFAL, VL_SLD_DEV_ANT_DIFAL, VL_DEDUCOES_DIFAL,
        VL_RECOL, VL_SLD_CRED_TRANSPORTAR, DEB_ESP_DIFAL;
    rtl::Currency VL_RECOL_DIFAL, VL_SLD_CRED_TRANSPORTAR_DIFAL, VL_SLD_CRED_ANT_FCP, VL_OUT_DEB_FCP,
        VL_OUT_CRED_FCP, VL_SLD_DEV_ANT_FCP, VL_DEDUCOES_FCP, VL_RECOL_FCP, VL_SLD_CRED_TRANSPORTAR_FCP,
        DEB_ESP_FCP;
    TRegistroE311List RegistroE311;
    TRegistroE316List RegistroE316;
};
class TRegistroE310List : public VUZEvEdidedUvuv<TRegistroE310>
{
};

class TRegistroE300
{
  public:
    QString UF;
    QDate DT_INI, DT_FIN;
    TRegistroE310List RegistroE310;
};
class TRegistroE300List : public VUZEvEdidedUvuv<TRegistroE300>
{
};

// ---- IPI ---------------------------------------------------------------------

class TRegistroE510
{
  public:
    QString CFOP, CST_IPI;
    rtl::Currency VL_CONT_IPI, VL_BC_IPI, VL_IPI;
};
class TRegistroE510List : public VUZEvEdidedUvuv<TRegistroE510>
{
};

class TRegistroE531
{
  public:
    QString COD_PART, COD_MOD, SER, SUB, NUM_DOC;
    QDate DT_DOC;
    QString COD_ITEM;
    rtl::Currency VL_AJ_ITEM;
    QString CHV_NFE;
};
class TRegistroE531List : public VUZEvEdidedUvuv<TRegistroE531>
{
};

class TRegistroE530
{
  public:
    // 0 debit adjustment, 1 credit adjustment.
    int IND_AJ = 0;
    rtl::Currency VL_AJ;
    QString COD_AJ;
    TRADuDocumentoAjusteIPI IND_DOC = daProcessoJudicial;
    QString NUM_DOC, DESCR_AJ;
    TRegistroE531List RegistroE531;
};
class TRegistroE530List : public VUZEvEdidedUvuv<TRegistroE530>
{
};

class TRegistroE520
{
  public:
    rtl::Currency VL_SD_ANT_IPI, VL_DEB_IPI, VL_CRED_IPI, VL_OD_IPI, VL_OC_IPI, VL_SC_IPI, VL_SD_IPI;
    TRegistroE530List RegistroE530;
};
class TRegistroE520List : public VUZEvEdidedUvuv<TRegistroE520>
{
};

class TRegistroE500
{
  public:
    // 0 monthly settlement, 1 ten-day settlement.
    int IND_APUR = 0;
    QDate DT_INI, DT_FIN;
    TRegistroE510List RegistroE510;
    TRegistroE520List RegistroE520;
};
class TRegistroE500List : public VUZEvEdidedUvuv<TRegistroE500>
{
};

// ---- Frame -------------------------------------------------------------------

class TRegistroE001 : public TOpenBlocos
{
  public:
    TRegistroE100List RegistroE100;
    TRegistroE200List RegistroE200;
    TRegistroE300List RegistroE300;
    TRegistroE500List RegistroE500;
};

class TRegistroE990
{
  public:
    int64_t QTD_LIN_E = 0;
};

class TBloco_E : public TBlocoEFDArvore<TRegistroE001, TRegistroE990, &TRegistroE990::QTD_LIN_E>
{
  public:
    explicit TBloco_E(TBloco_0 *bloco0 = nullptr);

    TRegistroE001 *GetRegistroE001() const { return m_abertura.get(); }
    TRegistroE990 *GetRegistroE990() const { return m_fechamento.get(); }

    // E001 writes its whole tree; each writes only when its register exists.
    void WriteRegistroE001();
    void WriteRegistroE990();

    // Lines the hooks add before and after E990 are not counted.
    TWriteRegistroEvent OnBeforeWriteRegistroE990;
    TWriteRegistroEvent OnWriteRegistroE990;
    TWriteRegistroEvent OnAfterWriteRegistroE990;

  private:
    void writeE100(const TRegistroE100 &r);
    void writeE200(const TRegistroE200 &r);
    void writeE300(const TRegistroE300 &r);
    void writeE500(const TRegistroE500 &r);
};

// The published face of block E's hooks: a hook set here is set in the block.
class TEventsBloco_E : public TEventsBlocoEFD<TBloco_E>
{
  public:
    using TEventsBlocoEFD::TEventsBlocoEFD;

    RADU_EVENTO_EFD_NO_BLOCO(OnBeforeWriteRegistroE990)
    RADU_EVENTO_EFD_NO_BLOCO(OnWriteRegistroE990)
    RADU_EVENTO_EFD_NO_BLOCO(OnAfterWriteRegistroE990)
};
