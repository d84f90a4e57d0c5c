#pragma once
// Block D of the EFD file, the fiscal documents of services (transport and
// communication): bills of lading (D100 to D197), consolidated passenger
// tickets (D300 to D310), tickets of fiscal printers (D350 to D390), an
// agency's movement (D400 to D420), communication and telecommunication
// invoices (D500 to D590) and their consolidation (D600 to D690), documents
// issued in a single copy (D695 to D697), and the electronic communication
// invoice of model 62, single (D700 to D737) and consolidated (D750 to D761),
// which exist from layout version 017. The caller fills the tree; the block
// writes it in a fixed order, each register followed by its own subtree,
// counts every line in D990 and every register type for the block 9 summary.
// Its checks (the profile of D600, D610 and D690, the model and situation of
// D700) report through OnError and the register is written all the same.
#include "currency.h"
#include "raducomponente.h"
#include "raduefdconversao.h"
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

// Who pays a redispatch (IND_FRT_RED of D130): 0, 1, 2, 9 or empty.
enum TRADuIndicadorFreteRedespacho { frrSemRedespacho, frrEmitente, frrDestinatario, frrOutros, frrNenhum };

// Tariff of an air bill (IND_TFA of D150): 0, 1, 2, else 9.
enum TRADuIndicadorTarifa { tfExp, tfEnc, tfCi, tfOutra };

// Kind of subscriber (TP_ASSINANTE of D500): 1 to 6, 0 (none) empty.
enum TRADuTipoAssinante {
    taNenhum,
    taComercialIndustrial,
    taPoderPublico,
    taResidencial,
    taPublico,
    taSemiPublico,
    taOutros
};

// Kind of revenue of an invoice item (IND_REC of D510): 1 to 5, 6 as 9,
// the others 0.
enum TRADuIndicadorReceita {
    irServicosPrestados,
    irCobrancaDebitos,
    irVendaMercadorias,
    irServicoPrePago,
    irOutrasProprias,
    irTerceiros,
    irOutrasTerceiros
};

// Kind of service billed (IND_SERV of D530): 0 to 4, else 9.
enum TRADuIndicadorServico {
    isTelefonia,
    isComunicacaoDados,
    isTVAssinatura,
    isAcessoInternet,
    isMultimidia,
    isOutros
};

// ---- Shared field groups ------------------------------------------------------

// The analytic record of a document: per tax situation, CFOP and rate
// (D190, D730, D760).
class TAnaliticoD
{
  public:
    QString CST_ICMS, CFOP;
    rtl::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_RED_BC;
    QString COD_OBS;
};

// The same with the ICMS of other states (D590, D690, D696).
class TAnaliticoUFD
{
  public:
    QString CST_ICMS, CFOP;
    rtl::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_UF, VL_ICMS_UF, VL_RED_BC;
    QString COD_OBS;
};

// An observation of the document (D195, D735) and an adjustment coming from
// it (D197, D737), as block C's.
using TObservacaoD = TObservacaoEFD;
using TAjusteObservacaoD = TAjusteObservacaoEFD;

// A cancelled number within a range (D301, D411).
class TDocumentoCanceladoD
{
  public:
    QString NUM_DOC_CANC;
};

// The service per municipality of origin (D310, D420).
class TMunicipioOrigemD
{
  public:
    QString COD_MUN_ORIG;
    rtl::Currency VL_SERV, VL_BC_ICMS, VL_ICMS;
};

// The poverty fund of an analytic record (D731, D761).
class TFundoPobrezaD
{
  public:
    rtl::Currency VL_FCP_OP;
};

// ---- Transport documents (D100 to D197) ---------------------------------------

class TRegistroD101 : public TPartilhaICMSEFD
{
};
class TRegistroD101List : public VUZEvEdidedUvuv<TRegistroD101>
{
};

class TRegistroD120
{
  public:
    QString COD_MUN_ORIG, COD_MUN_DEST, VEIC_ID, UF_ID;
};
class TRegistroD120List : public VUZEvEdidedUvuv<TRegistroD120>
{
};

class TRegistroD110
{
  public:
    int NUM_ITEM = 0;
    QString COD_ITEM;
    rtl::Currency VL_SERV, VL_OUT;
    TRegistroD120List RegistroD120;
};
class TRegistroD110List : public VUZEvEdidedUvuv<TRegistroD110>
{
};

class TRegistroD130
{
  public:
    QString COD_PART_CONSG, COD_PART_RED;
    TRADuIndicadorFreteRedespacho IND_FRT_RED = frrSemRedespacho;
    QString COD_MUN_ORIG, COD_MUN_DEST, VEIC_ID;
    rtl::Currency VL_LIQ_FRT, VL_SEC_CAT, VL_DESP, VL_PEDG, VL_OUT, VL_FRT;
    QString UF_ID;
};
class TRegistroD130List : public VUZEvEdidedUvuv<TRegistroD130>
{
};

class TRegistroD140
{
  public:
    QString COD_PART_CONSG, COD_MUN_ORIG, COD_MUN_DEST;
    int IND_VEIC = 0;
    QString VEIC_ID;
    int IND_NAV = 0;
    QString VIAGEM;
    rtl::Currency VL_FRT_LIQ, VL_DESP_PORT, VL_DESP_CAR_DESC, VL_OUT, VL_FRT_BRT, VL_FRT_MM;
};
class TRegistroD140List : public VUZEvEdidedUvuv<TRegistroD140>
{
};

class TRegistroD150
{
  public:
    QString COD_MUN_ORIG, COD_MUN_DEST, VEIC_ID, VIAGEM;
    TRADuIndicadorTarifa IND_TFA = tfExp;
    rtl::Currency VL_PESO_TX, VL_TX_TERR, VL_TX_RED, VL_OUT, VL_TX_ADV;
};
class TRegistroD150List : public VUZEvEdidedUvuv<TRegistroD150>
{
};

class TRegistroD161
{
  public:
    TRADuIndicadorCarga IND_CARGA = caRodoviario;
    QString CNPJ_CPF_COL, IE_COL, COD_MUN_COL, CNPJ_CPF_ENTG, IE_ENTG, COD_MUN_ENTG;
};
class TRegistroD161List : public VUZEvEdidedUvuv<TRegistroD161>
{
};

class TRegistroD162
{
  public:
    QString COD_MOD, SER, NUM_DOC;
    QDate DT_DOC;
    rtl::Currency VL_DOC, VL_MERC;
    int64_t QTD_VOL = 0;
    rtl::Currency PESO_BRT, PESO_LIQ;
};
class TRegistroD162List : public VUZEvEdidedUvuv<TRegistroD162>
{
};

class TRegistroD160
{
  public:
    QString DESPACHO, CNPJ_CPF_REM, IE_REM, COD_MUN_ORI, CNPJ_CPF_DEST, IE_DEST, COD_MUN_DEST;
    TRegistroD161List RegistroD161;
    TRegistroD162List RegistroD162;
};
class TRegistroD160List : public VUZEvEdidedUvuv<TRegistroD160>
{
};

class TRegistroD170
{
  public:
    QString COD_PART_CONSG, COD_PART_RED, COD_MUN_ORIG, COD_MUN_DEST, OTM;
    int IND_NAT_FRT = 0;
    rtl::Currency VL_LIQ_FRT, VL_GRIS, VL_PDG, VL_OUT, VL_FRT;
    QString VEIC_ID, UF_ID;
};
class TRegistroD170List : public VUZEvEdidedUvuv<TRegistroD170>
{
};

class TRegistroD180
{
  public:
    QString NUM_SEQ;
    int IND_EMIT = 0;
    QString CNPJ_CPF_EMIT, UF_EMIT, IE_EMIT, COD_MUN_ORIG, CNPJ_CPF_TOM, UF_TOM, IE_TOM, COD_MUN_DEST,
        COD_MOD, SER, SUB, NUM_DOC;
    QDate DT_DOC;
    rtl::Currency VL_DOC;
};
class TRegistroD180List : public VUZEvEdidedUvuv<TRegistroD180>
{
};

class TRegistroD190 : public TAnaliticoD
{
};
class TRegistroD190List : public VUZEvEdidedUvuv<TRegistroD190>
{
};

class TRegistroD197 : public TAjusteObservacaoD
{
};
class TRegistroD197List : public VUZEvEdidedUvuv<TRegistroD197>
{
};

class TRegistroD195 : public TObservacaoD
{
  public:
    TRegistroD197List RegistroD197;
};
class TRegistroD195List : public VUZEvEdidedUvuv<TRegistroD195>
{
};

class TRegistroD100
{
  public:
    TRADuIndicadorOperacao IND_OPER = ioEntrada;
    TRADuIndicadorEmitente IND_EMIT = ieEmissaoPropria;
    QString COD_PART, COD_MOD;
    TRADuSituacaoDocumento COD_SIT = sdRegular;
    QString SER, SUB, NUM_DOC, CHV_CTE;
    QDate DT_DOC, DT_A_P;
    // TP_CT-e of the layout.
    QString TP_CTe, CHV_CTE_REF;
    rtl::Currency VL_DOC, VL_DESC;
    TRADuIndicadorFrete IND_FRT = frEmitente;
    rtl::Currency VL_SERV, VL_BC_ICMS, VL_ICMS, VL_NT;
    QString COD_INF, COD_CTA;
    // Written for periods from 2018.
    QString COD_MUN_ORIG, COD_MUN_DEST;

    TRegistroD101List RegistroD101;
    TRegistroD110List RegistroD110;
    TRegistroD130List RegistroD130;
    TRegistroD140List RegistroD140;
    TRegistroD150List RegistroD150;
    TRegistroD160List RegistroD160;
    TRegistroD170List RegistroD170;
    TRegistroD180List RegistroD180;
    TRegistroD190List RegistroD190;
    TRegistroD195List RegistroD195;
};
class TRegistroD100List : public VUZEvEdidedUvuv<TRegistroD100>
{
};

// ---- Passenger tickets (D300 to D390) ------------------------------------------

class TRegistroD301 : public TDocumentoCanceladoD
{
};
class TRegistroD301List : public VUZEvEdidedUvuv<TRegistroD301>
{
};
class TRegistroD310 : public TMunicipioOrigemD
{
};
class TRegistroD310List : public VUZEvEdidedUvuv<TRegistroD310>
{
};

class TRegistroD300
{
  public:
    QString COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN, CST_ICMS, CFOP;
    rtl::Currency ALIQ_ICMS;
    QDate DT_DOC;
    rtl::Currency VL_OPR, VL_DESC, VL_SERV, VL_SEG, VL_OUT_DESP, VL_BC_ICMS, VL_ICMS, VL_RED_BC;
    QString COD_OBS, COD_CTA;
    TRegistroD301List RegistroD301;
    TRegistroD310List RegistroD310;
};
class TRegistroD300List : public VUZEvEdidedUvuv<TRegistroD300>
{
};

class TRegistroD360
{
  public:
    rtl::Currency VL_PIS, VL_COFINS;
};
class TRegistroD360List : public VUZEvEdidedUvuv<TRegistroD360>
{
};

class TRegistroD370
{
  public:
    QString COD_MUN_ORIG;
    rtl::Currency VL_SERV;
    int64_t QTD_BILH = 0;
    rtl::Currency VL_BC_ICMS, VL_ICMS;
};
class TRegistroD370List : public VUZEvEdidedUvuv<TRegistroD370>
{
};

class TRegistroD365
{
  public:
    QString COD_TOT_PAR;
    rtl::Currency VLR_ACUM_TOT;
    QString NR_TOT, DESCR_NR_TOT;
    TRegistroD370List RegistroD370;
};
class TRegistroD365List : public VUZEvEdidedUvuv<TRegistroD365>
{
};

class TRegistroD390
{
  public:
    QString CST_ICMS, CFOP;
    rtl::Currency ALIQ_ICMS, VL_OPR, VL_BC_ISSQN, ALIQ_ISSQN, VL_ISSQN, VL_BC_ICMS, VL_ICMS;
    QString COD_OBS;
};
class TRegistroD390List : public VUZEvEdidedUvuv<TRegistroD390>
{
};

class TRegistroD355
{
  public:
    QDate DT_DOC;
    int64_t CRO = 0, CRZ = 0, NUM_COO_FIN = 0;
    rtl::Currency GT_FIN, VL_BRT;
    TRegistroD360List RegistroD360;
    TRegistroD365List RegistroD365;
    TRegistroD390List RegistroD390;
};
class TRegistroD355List : public VUZEvEdidedUvuv<TRegistroD355>
{
};

class TRegistroD350
{
  public:
    QString COD_MOD, ECF_MOD, ECF_FAB, ECF_CX;
    TRegistroD355List RegistroD355;
};
class TRegistroD350List : public VUZEvEdidedUvuv<TRegistroD350>
{
};

// ---- An agency's movement (D400 to D420) ----------------------------------------

class TRegistroD411 : public TDocumentoCanceladoD
{
};
class TRegistroD411List : public VUZEvEdidedUvuv<TRegistroD411>
{
};

class TRegistroD410
{
  public:
    QString COD_MOD, SER, SUB, NUM_DOC_INI, NUM_DOC_FIN;
    QDate DT_DOC;
    QString CST_ICMS, CFOP;
    rtl::Currency ALIQ_ICMS, VL_OPR, VL_DESC, VL_SERV, VL_BC_ICMS, VL_ICMS;
    TRegistroD411List RegistroD411;
};
class TRegistroD410List : public VUZEvEdidedUvuv<TRegistroD410>
{
};
class TRegistroD420 : public TMunicipioOrigemD
{
};
class TRegistroD420List : public VUZEvEdidedUvuv<TRegistroD420>
{
};

class TRegistroD400
{
  public:
    QString COD_PART, COD_MOD;
    TRADuSituacaoDocumento COD_SIT = sdRegular;
    QString SER, SUB, NUM_DOC;
    QDate DT_DOC;
    rtl::Currency VL_DOC, VL_DESC, VL_SERV, VL_BC_ICMS, VL_ICMS, VL_PIS, VL_COFINS;
    QString COD_CTA;
    TRegistroD410List RegistroD410;
    TRegistroD420List RegistroD420;
};
class TRegistroD400List : public VUZEvEdidedUvuv<TRegistroD400>
{
};

// ---- Communication invoices (D500 to D590) ---------------------------------------

class TRegistroD510
{
  public:
    QString NUM_ITEM, COD_ITEM, COD_CLASS;
    rtl::Currency QTD;
    QString UNID;
    rtl::Currency VL_ITEM, VL_DESC;
    QString CST_ICMS, CFOP;
    rtl::Currency VL_BC_ICMS, ALIQ_ICMS, VL_ICMS, VL_BC_ICMS_UF, VL_ICMS_UF;
    TRADuIndicadorReceita IND_REC = irServicosPrestados;
    QString COD_PART;
    rtl::Currency VL_PIS, VL_COFINS;
    QString COD_CTA;
};
class TRegistroD510List : public VUZEvEdidedUvuv<TRegistroD510>
{
};

class TRegistroD530
{
  public:
    TRADuIndicadorServico IND_SERV = isTelefonia;
    QDate DT_INI_SERV, DT_FIN_SERV;
    QString PER_FISCAL, COD_AREA, TERMINAL;
};
class TRegistroD530List : public VUZEvEdidedUvuv<TRegistroD530>
{
};

class TRegistroD590 : public TAnaliticoUFD
{
};
class TRegistroD590List : public VUZEvEdidedUvuv<TRegistroD590>
{
};

class TRegistroD500
{
  public:
    TRADuIndicadorOperacao IND_OPER = ioEntrada;
    TRADuIndicadorEmitente IND_EMIT = ieEmissaoPropria;
    QString COD_PART, COD_MOD;
    TRADuSituacaoDocumento COD_SIT = sdRegular;
    QString SER, SUB, NUM_DOC;
    QDate DT_DOC, DT_A_P;
    rtl::Currency VL_DOC, VL_DESC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS;
    QString COD_INF;
    rtl::Currency VL_PIS, VL_COFINS;
    QString COD_CTA;
    TRADuTipoAssinante TP_ASSINANTE = taNenhum;
    TRegistroD510List RegistroD510;
    TRegistroD530List RegistroD530;
    TRegistroD590List RegistroD590;
};
class TRegistroD500List : public VUZEvEdidedUvuv<TRegistroD500>
{
};

// ---- Consolidation of communication invoices (D600 to D690) -----------------------

class TRegistroD610
{
  public:
    QString COD_CLASS, COD_ITEM;
    rtl::Currency QTD;
    QString UNID;
    rtl::Currency VL_ITEM, VL_DESC;
    QString CST_ICMS, CFOP;
    rtl::Currency ALIQ_ICMS, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_UF, VL_ICMS_UF, VL_RED_BC, VL_PIS, VL_COFINS;
    QString COD_CTA;
};
class TRegistroD610List : public VUZEvEdidedUvuv<TRegistroD610>
{
};

class TRegistroD690 : public TAnaliticoUFD
{
};
class TRegistroD690List : public VUZEvEdidedUvuv<TRegistroD690>
{
};

class TRegistroD600
{
  public:
    QString COD_MOD, COD_MUN, SER, SUB, COD_CONS;
    int64_t QTD_CONS = 0;
    QDate DT_DOC_INI, DT_DOC_FIN;
    rtl::Currency VL_DOC, VL_DESC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS, VL_PIS,
        VL_COFINS;
    TRegistroD610List RegistroD610;
    TRegistroD690List RegistroD690;
};
class TRegistroD600List : public VUZEvEdidedUvuv<TRegistroD600>
{
};

// ---- Documents issued in a single copy (D695 to D697) -----------------------------

class TRegistroD697
{
  public:
    QString UF;
    rtl::Currency VL_BC_ICMS, VL_ICMS;
};
class TRegistroD697List : public VUZEvEdidedUvuv<TRegistroD697>
{
};

class TRegistroD696 : public TAnaliticoUFD
{
  public:
    TRegistroD697List RegistroD697;
};
class TRegistroD696List : public VUZEvEdidedUvuv<TRegistroD696>
{
};

class TRegistroD695
{
  public:
    QString COD_MOD, SER;
    int64_t NRO_ORD_INI = 0, NRO_ORD_FIN = 0;
    QDate DT_DOC_INI, DT_DOC_FIN;
    QString NOM_MEST, CHV_COD_DIG;
    TRegistroD696List RegistroD696;
};
class TRegistroD695List : public VUZEvEdidedUvuv<TRegistroD695>
{
};

// ---- Electronic communication invoice, model 62 (D700 to D761) --------------------

class TRegistroD731 : public TFundoPobrezaD
{
};
class TRegistroD731List : public VUZEvEdidedUvuv<TRegistroD731>
{
};

class TRegistroD730 : public TAnaliticoD
{
  public:
    TRegistroD731List RegistroD731;
};
class TRegistroD730List : public VUZEvEdidedUvuv<TRegistroD730>
{
};

class TRegistroD737 : public TAjusteObservacaoD
{
};
class TRegistroD737List : public VUZEvEdidedUvuv<TRegistroD737>
{
};

class TRegistroD735 : public TObservacaoD
{
  public:
    TRegistroD737List RegistroD737;
};
class TRegistroD735List : public VUZEvEdidedUvuv<TRegistroD735>
{
};

class TRegistroD700
{
  public:
    TRADuIndicadorOperacao IND_OPER = ioEntrada;
    TRADuIndicadorEmitente IND_EMIT = ieEmissaoPropria;
    QString COD_PART, COD_MOD;
    TRADuSituacaoDocumento COD_SIT = sdRegular;
    QString SER, NUM_DOC;
    QDate DT_DOC, DT_E_S;
    rtl::Currency VL_DOC, VL_DESC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DA, VL_BC_ICMS, VL_ICMS;
    QString COD_INF;
    rtl::Currency VL_PIS, VL_COFINS;
    QString CHV_DOCe;
    TRADuFinEmissaoFaturaEletronica FIN_DOCe = fefNaoInformada;
    int TIP_FAT = 0;
    QString COD_MOD_DOC_REF, CHV_DOCe_REF, HASH_DOC_REF, SER_DOC_REF, NUM_DOC_REF, MES_DOC_REF, COD_MUN_DEST;
    TRegistroD730List RegistroD730;
    TRegistroD735List RegistroD735;
};
class TRegistroD700List : public VUZEvEdidedUvuv<TRegistroD700>
{
};

class TRegistroD761 : public TFundoPobrezaD
{
};
class TRegistroD761List : public VUZEvEdidedUvuv<TRegistroD761>
{
};

class TRegistroD760 : public TAnaliticoD
{
  public:
    TRegistroD761List RegistroD761;
};
class TRegistroD760List : public VUZEvEdidedUvuv<TRegistroD760>
{
};

class TRegistroD750
{
  public:
    QString COD_MOD, SER;
    QDate DT_DOC;
    rtl::Currency QTD_CONS;
    // 0, 1 or 2, written as its digit.
    int IND_PREPAGO = 0;
    rtl::Currency VL_DOC, VL_SERV, VL_SERV_NT, VL_TERC, VL_DESC, VL_DA, VL_BC_ICMS, VL_ICMS, VL_PIS,
        VL_COFINS;
    TRegistroD760List RegistroD760;
};
class TRegistroD750List : public VUZEvEdidedUvuv<TRegistroD750>
{
};

// ---- Frame -------------------------------------------------------------------

class TRegistroD001 : public TOpenBlocos
{
  public:
    TRegistroD100List RegistroD100;
    TRegistroD300List RegistroD300;
    TRegistroD350List RegistroD350;
    TRegistroD400List RegistroD400;
    TRegistroD500List RegistroD500;
    TRegistroD600List RegistroD600;
    TRegistroD695List RegistroD695;
    // Emptied once written (layout version 017 or later).
    TRegistroD700List RegistroD700;
    TRegistroD750List RegistroD750;
};

class TRegistroD990
{
  public:
    int64_t QTD_LIN_D = 0;
};

class TBloco_D : public TBlocoEFDArvore<TRegistroD001, TRegistroD990, &TRegistroD990::QTD_LIN_D>
{
  public:
    explicit TBloco_D(TBloco_0 *bloco0 = nullptr);

    TRegistroD001 *GetRegistroD001() const { return m_abertura.get(); }
    TRegistroD990 *GetRegistroD990() const { return m_fechamento.get(); }

    // D001 writes its whole tree; each writes only when its register exists.
    void WriteRegistroD001();
    void WriteRegistroD990();

    // The hooked lists: Before once per list (also when it is empty), Write
    // on each line before it is added, After once after the list. The lines
    // Before and After give are not counted.
    TWriteRegistroEvent OnBeforeWriteRegistroD100;
    TWriteRegistroEvent OnBeforeWriteRegistroD110;
    TWriteRegistroEvent OnBeforeWriteRegistroD510;
    TWriteRegistroEvent OnWriteRegistroD100;
    TWriteRegistroEvent OnWriteRegistroD110;
    TWriteRegistroEvent OnWriteRegistroD510;
    TWriteRegistroEvent OnAfterWriteRegistroD100;
    TWriteRegistroEvent OnAfterWriteRegistroD110;
    TWriteRegistroEvent OnAfterWriteRegistroD510;

  private:
    // Whether register 0000 claims profile A; checked before the lists of
    // D600, D610 and D690.
    void conferirPerfil(int quantidade, const char *registro);
    void writeD100(const TRegistroD100 &r);
    void writeD300(const TRegistroD300 &r);
    void writeD350(const TRegistroD350 &r);
    void writeD400(const TRegistroD400 &r);
    void writeD500(const TRegistroD500 &r);
    void writeD600(const TRegistroD600 &r);
    void writeD695(const TRegistroD695 &r);
    void writeD700(const TRegistroD700 &r);
    void writeD750(const TRegistroD750 &r);
};

// The published face of block D's hooks: a hook set here is set in the block.
class TEventsBloco_D : public TEventsBlocoEFD<TBloco_D>
{
  public:
    using TEventsBlocoEFD::TEventsBlocoEFD;

    RADU_EVENTO_EFD_NO_BLOCO(OnBeforeWriteRegistroD100)
    RADU_EVENTO_EFD_NO_BLOCO(OnBeforeWriteRegistroD110)
    RADU_EVENTO_EFD_NO_BLOCO(OnBeforeWriteRegistroD510)
    RADU_EVENTO_EFD_NO_BLOCO(OnWriteRegistroD100)
    RADU_EVENTO_EFD_NO_BLOCO(OnWriteRegistroD110)
    RADU_EVENTO_EFD_NO_BLOCO(OnWriteRegistroD510)
    RADU_EVENTO_EFD_NO_BLOCO(OnAfterWriteRegistroD100)
    RADU_EVENTO_EFD_NO_BLOCO(OnAfterWriteRegistroD110)
    RADU_EVENTO_EFD_NO_BLOCO(OnAfterWriteRegistroD510)
};
