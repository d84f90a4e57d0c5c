#pragma once
// Block C of the EFD file, the fiscal documents of goods. The caller fills the
// register tree below C001; the block writes it in the layout's order, each
// register followed by its own subtree, counts every line in C990 and every
// register type for the block 9 summary. This unit writes the goods notes
// (C100 with its children); the items C170 to C181 are in
// raduefdbloco_c_itens, the consumer sales and fiscal printers (C300 to
// C495) in raduefdbloco_c_consumidor, and the supply bills and CF-e (C500 to
// C897) in raduefdbloco_c_contas.
//
// The root lists are emptied as soon as they are written, so the component
// may write a large month in slices: fill some notes, write them with the
// block left open, fill the next ones, and close the block at the end. Only
// the first call writes the C001 line; the counts cover every slice.
//
// Checks report through OnError and the register is written all the same.
// Hooks are read from the component's EventsBloco_C and ChecksBloco_C at the
// moment each list is written.
#include "currency.h"
#include "raducomponente.h"
#include "raduefdbloco_c_consumidor.h"
#include "raduefdbloco_c_contas.h"
#include "raduefdbloco_c_itens.h"
#include "raduefdconversao.h"
#include "raduefdeventos.h"
#include "raduefdgrupos.h"
#include "raduefdmoldura.h"
#include "raduspedbase.h"
#include "vuzevedideduvuv.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class TBloco_0;
class TRADuSPEDFiscal;
class TRegistroC100;

// How a note is paid (IND_PGTO of C100): cash, term, other, no payment, not
// given. The codes of "other" and "no payment" depend on the period.
enum TRADuIndicadorPagamento { tpgVista, tpgPrazo, tpgOutros, tpgSemPagamento, tpgNenhum };

// The check of a note about to be written: setting AAbortar leaves the note
// out, with all its children. The flag is not reset between notes.
using TCheckRegistroEvent = std::function<void(const TRegistroC100 &ARegistro, bool &AAbortar)>;

// ---- Children of a goods note (C101 to C197) ----------------------------------

class TRegistroC101 : public TPartilhaICMSEFD
{
};
class TRegistroC101List : public VUZEvEdidedUvuv<TRegistroC101>
{
};

class TRegistroC105
{
  public:
    // 0, 1 or 2.
    int OPER = 0;
    QString UF;
};
class TRegistroC105List : public VUZEvEdidedUvuv<TRegistroC105>
{
};

class TRegistroC111
{
  public:
    QString NUM_PROC;
    // 0, 1 and 2 written as such, any other as 9.
    int IND_PROC = 0;
};
class TRegistroC111List : public VUZEvEdidedUvuv<TRegistroC111>
{
};

class TRegistroC112
{
  public:
    int COD_DA = 0;
    QString UF, NUM_DA, COD_AUT;
    rtl::Currency VL_DA;
    QDate DT_VCTO, DT_PGTO;
};
class TRegistroC112List : public VUZEvEdidedUvuv<TRegistroC112>
{
};

class TRegistroC113
{
  public:
    TRADuIndicadorOperacao IND_OPER = ioEntrada;
    TRADuIndicadorEmitente IND_EMIT = ieEmissaoPropria;
    QString COD_PART, COD_MOD, SER, SUB, NUM_DOC;
    QDate DT_DOC;
    // Layout version 011 or later.
    QString CHV_DOCe;
};
class TRegistroC113List : public VUZEvEdidedUvuv<TRegistroC113>
{
};

class TRegistroC114
{
  public:
    QString COD_MOD, ECF_FAB, ECF_CX, NUM_DOC;
    QDate DT_DOC;
};
class TRegistroC114List : public VUZEvEdidedUvuv<TRegistroC114>
{
};

class TRegistroC115
{
  public:
    TRADuIndicadorCarga IND_CARGA = caRodoviario;
    QString CNPJ_COL, IE_COL, CPF_COL, COD_MUN_COL, CNPJ_ENTG, IE_ENTG, CPF_ENTG, COD_MUN_ENTG;
};
class TRegistroC115List : public VUZEvEdidedUvuv<TRegistroC115>
{
};

class TRegistroC116
{
  public:
    QString COD_MOD, NR_SAT, CHV_CFE, NUM_CFE;
    QDate DT_DOC;
};
class TRegistroC116List : public VUZEvEdidedUvuv<TRegistroC116>
{
};

class TRegistroC110
{
  public:
    QString COD_INF, TXT_COMPL;
    TRegistroC111List RegistroC111;
    TRegistroC112List RegistroC112;
    TRegistroC113List RegistroC113;
    TRegistroC114List RegistroC114;
    TRegistroC115List RegistroC115;
    TRegistroC116List RegistroC116;
};
class TRegistroC110List : public VUZEvEdidedUvuv<TRegistroC110>
{
};

class TRegistroC120
{
  public:
    int COD_DOC_IMP = 0;
    QString NUM_DOC_IMP;
    rtl::Currency PIS_IMP, COFINS_IMP;
    QString NUM_ACDRAW;
};
class TRegistroC120List : public VUZEvEdidedUvuv<TRegistroC120>
{
};

class TRegistroC130
{
  public:
    rtl::Currency VL_SERV_NT, VL_BC_ISSQN, VL_ISSQN, VL_BC_IRRF, VL_IRRF, VL_BC_PREV, VL_PREV;
};
class TRegistroC130List : public VUZEvEdidedUvuv<TRegistroC130>
{
};

class TRegistroC141
{
  public:
    QString NUM_PARC;
    QDate DT_VCTO;
    rtl::Currency VL_PARC;
};
class TRegistroC141List : public VUZEvEdidedUvuv<TRegistroC141>
{
};

class TRegistroC140
{
  public:
    TRADuIndicadorEmitente IND_EMIT = ieEmissaoPropria;
    // 0 to 3 written "00" to "03", 4 (other) "99".
    int IND_TIT = 0;
    QString DESC_TIT, NUM_TIT;
    int QTD_PARC = 0;
    rtl::Currency VL_TIT;
    TRegistroC141List RegistroC141;
};
class TRegistroC140List : public VUZEvEdidedUvuv<TRegistroC140>
{
};

class TRegistroC160
{
  public:
    QString COD_PART, VEIC_ID;
    int QTD_VOL = 0;
    rtl::Currency PESO_BRT, PESO_LIQ;
    QString UF_ID;
};
class TRegistroC160List : public VUZEvEdidedUvuv<TRegistroC160>
{
};

class TRegistroC165
{
  public:
    QString COD_PART, VEIC_ID, COD_AUT, NR_PASSE, HORA, TEMPER;
    int QTD_VOL = 0;
    rtl::Currency PESO_BRT, PESO_LIQ;
    QString NOM_MOT, CPF, UF_ID;
};
class TRegistroC165List : public VUZEvEdidedUvuv<TRegistroC165>
{
};

class TRegistroC185 : public TRessarcimentoSTEFD
{
  public:
    QString NUM_ITEM, COD_ITEM, CST_ICMS, CFOP;
};
class TRegistroC185List : public VUZEvEdidedUvuv<TRegistroC185>
{
};

class TRegistroC186
{
  public:
    QString NUM_ITEM, COD_ITEM, CST_ICMS, CFOP, COD_MOT_REST_COMPL;
    double QUANT_CONV = 0;
    QString UNID, COD_MOD_ENTRADA, SERIE_ENTRADA, NUM_DOC_ENTRADA, CHV_DFE_ENTRADA;
    QDate DT_DOC_ENTRADA;
    QString NUM_ITEM_ENTRADA;
    double VL_UNIT_CONV_ENTRADA = 0, VL_UNIT_ICMS_OP_CONV_ENTRADA = 0, VL_UNIT_BC_ICMS_ST_CONV_ENTRADA = 0,
           VL_UNIT_ICMS_ST_CONV_ENTRADA = 0, VL_UNIT_FCP_ST_CONV_ENTRADA = 0;
};
class TRegistroC186List : public VUZEvEdidedUvuv<TRegistroC186>
{
};

class TRegistroC191
{
  public:
    rtl::Currency VL_FCP_OP, VL_FCP_ST, VL_FCP_RET;
};
class TRegistroC191List : public VUZEvEdidedUvuv<TRegistroC191>
{
};

class TRegistroC190
{
  public:
    QString CST_ICMS, CFOP;
    rtl::Currency ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_RED_BC, VL_IPI;
    QString COD_OBS;
    // Written with layout version 013 or later.
    TRegistroC191List RegistroC191;
};
class TRegistroC190List : public VUZEvEdidedUvuv<TRegistroC190>
{
};

class TRegistroC197 : public TAjusteObservacaoEFD
{
};
class TRegistroC197List : public VUZEvEdidedUvuv<TRegistroC197>
{
};

class TRegistroC195 : public TObservacaoEFD
{
  public:
    TRegistroC197List RegistroC197;
};
class TRegistroC195List : public VUZEvEdidedUvuv<TRegistroC195>
{
};

// ---- Goods note (C100) -----------------------------------------------------------

class TRegistroC100
{
  public:
    TRADuIndicadorOperacao IND_OPER = ioEntrada;
    TRADuIndicadorEmitente IND_EMIT = ieEmissaoPropria;
    QString COD_PART, COD_MOD;
    TRADuSituacaoDocumento COD_SIT = sdRegular;
    QString SER, NUM_DOC, CHV_NFE;
    QDate DT_DOC, DT_E_S;
    rtl::Currency VL_DOC;
    TRADuIndicadorPagamento IND_PGTO = tpgVista;
    rtl::Currency VL_DESC, VL_ABAT_NT, VL_MERC;
    TRADuIndicadorFrete IND_FRT = frEmitente;
    rtl::Currency VL_FRT, VL_SEG, VL_OUT_DA, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_IPI, VL_PIS,
        VL_COFINS, VL_PIS_ST, VL_COFINS_ST;

    TRegistroC101List RegistroC101;
    TRegistroC105List RegistroC105;
    TRegistroC110List RegistroC110;
    TRegistroC120List RegistroC120;
    TRegistroC130List RegistroC130;
    TRegistroC140List RegistroC140;
    TRegistroC160List RegistroC160;
    TRegistroC165List RegistroC165;
    TRegistroC170List RegistroC170;
    TRegistroC185List RegistroC185;
    TRegistroC186List RegistroC186;
    TRegistroC190List RegistroC190;
    TRegistroC195List RegistroC195;
};
class TRegistroC100List : public VUZEvEdidedUvuv<TRegistroC100>
{
};

// ---- Frame -------------------------------------------------------------------

class TRegistroC001 : public TOpenBlocos
{
  public:
    TRegistroC100List RegistroC100;
    TRegistroC300List RegistroC300;
    TRegistroC350List RegistroC350;
    TRegistroC400List RegistroC400;
    TRegistroC495List RegistroC495;
    TRegistroC500List RegistroC500;
    TRegistroC600List RegistroC600;
    TRegistroC700List RegistroC700;
    TRegistroC800List RegistroC800;
    TRegistroC860List RegistroC860;
};

class TRegistroC990
{
  public:
    int64_t QTD_LIN_C = 0;
};

class TEventsBloco_C;

class TBloco_C : public TBlocoEFDArvore<TRegistroC001, TRegistroC990, &TRegistroC990::QTD_LIN_C>
{
  public:
    // The component that owns the block (its hooks), and block 0.
    explicit TBloco_C(TRADuSPEDFiscal *owner = nullptr, TBloco_0 *bloco0 = nullptr);

    TRADuSPEDFiscal *Owner() const { return m_owner; }
    TRegistroC001 *GetRegistroC001() const { return m_abertura.get(); }
    TRegistroC990 *GetRegistroC990() const { return m_fechamento.get(); }

    // C001's line only while the block has no line yet; with data, the root
    // lists written and emptied. Each writes only when its register exists.
    void WriteRegistroC001();
    void WriteRegistroC990();

    // Lines written per register type since the tree was last built.
    RADU_CONTADOR_EFD(C100)
    RADU_CONTADOR_EFD(C101)
    RADU_CONTADOR_EFD(C110)
    RADU_CONTADOR_EFD(C105)
    RADU_CONTADOR_EFD(C112)
    RADU_CONTADOR_EFD(C113)
    RADU_CONTADOR_EFD(C114)
    RADU_CONTADOR_EFD(C115)
    RADU_CONTADOR_EFD(C116)
    RADU_CONTADOR_EFD(C111)
    RADU_CONTADOR_EFD(C120)
    RADU_CONTADOR_EFD(C130)
    RADU_CONTADOR_EFD(C140)
    RADU_CONTADOR_EFD(C141)
    RADU_CONTADOR_EFD(C160)
    RADU_CONTADOR_EFD(C165)
    RADU_CONTADOR_EFD(C170)
    RADU_CONTADOR_EFD(C171)
    RADU_CONTADOR_EFD(C172)
    RADU_CONTADOR_EFD(C173)
    RADU_CONTADOR_EFD(C174)
    RADU_CONTADOR_EFD(C175)
    RADU_CONTADOR_EFD(C176)
    RADU_CONTADOR_EFD(C177)
    RADU_CONTADOR_EFD(C178)
    RADU_CONTADOR_EFD(C179)
    RADU_CONTADOR_EFD(C180)
    RADU_CONTADOR_EFD(C181)
    RADU_CONTADOR_EFD(C185)
    RADU_CONTADOR_EFD(C186)
    RADU_CONTADOR_EFD(C190)
    RADU_CONTADOR_EFD(C191)
    RADU_CONTADOR_EFD(C195)
    RADU_CONTADOR_EFD(C197)
    RADU_CONTADOR_EFD(C300)
    RADU_CONTADOR_EFD(C310)
    RADU_CONTADOR_EFD(C320)
    RADU_CONTADOR_EFD(C321)
    RADU_CONTADOR_EFD(C330)
    RADU_CONTADOR_EFD(C350)
    RADU_CONTADOR_EFD(C370)
    RADU_CONTADOR_EFD(C380)
    RADU_CONTADOR_EFD(C390)
    RADU_CONTADOR_EFD(C400)
    RADU_CONTADOR_EFD(C405)
    RADU_CONTADOR_EFD(C410)
    RADU_CONTADOR_EFD(C420)
    RADU_CONTADOR_EFD(C425)
    RADU_CONTADOR_EFD(C430)
    RADU_CONTADOR_EFD(C460)
    RADU_CONTADOR_EFD(C465)
    RADU_CONTADOR_EFD(C470)
    RADU_CONTADOR_EFD(C480)
    RADU_CONTADOR_EFD(C490)
    RADU_CONTADOR_EFD(C495)
    RADU_CONTADOR_EFD(C500)
    RADU_CONTADOR_EFD(C510)
    RADU_CONTADOR_EFD(C590)
    RADU_CONTADOR_EFD(C591)
    RADU_CONTADOR_EFD(C595)
    RADU_CONTADOR_EFD(C597)
    RADU_CONTADOR_EFD(C600)
    RADU_CONTADOR_EFD(C601)
    RADU_CONTADOR_EFD(C610)
    RADU_CONTADOR_EFD(C690)
    RADU_CONTADOR_EFD(C700)
    RADU_CONTADOR_EFD(C790)
    RADU_CONTADOR_EFD(C791)
    RADU_CONTADOR_EFD(C800)
    RADU_CONTADOR_EFD(C810)
    RADU_CONTADOR_EFD(C850)
    RADU_CONTADOR_EFD(C855)
    RADU_CONTADOR_EFD(C857)
    RADU_CONTADOR_EFD(C860)
    RADU_CONTADOR_EFD(C870)
    RADU_CONTADOR_EFD(C890)
    RADU_CONTADOR_EFD(C895)
    RADU_CONTADOR_EFD(C897)

  private:
    // The hooks of the owner, null without one.
    const TEventsBloco_C *eventos() const;
    // Whether register 0000 claims at least that layout version.
    bool versaoDesde(TRADuVersaoLeiaute minima) const;

    void writeRegistroC100(TRegistroC100List &lista);
    void writeFilhosC100(TRegistroC100 &r);
    void writeRegistroC110(const TRegistroC110 &r);
    // A list's direction check, reported once before its first line.
    void verificarDirecao(int quantidade, bool condicao, const char *registro, const char *movimento);
    // The item group (raduefdbloco_c_itens.cpp).
    void writeRegistroC170(const TRegistroC100 &nota);
    void writeFilhosC170(const TRegistroC100 &nota, const TRegistroC170 &item);
    // A list meant for other profiles reports once, before its first line,
    // when the informant has that profile (IND_PERFIL ordinal); "%s" in the
    // message takes the profile's name.
    void verificarPerfil(int quantidade, int perfil, const QString &mensagem);
    // Consumer sales and fiscal printers (raduefdbloco_c_consumidor.cpp):
    // the root lists C300, C350, C400 and C495, each emptied once written.
    void writeConsumidor(TRegistroC001 &a);
    void writeRegistroC300(const TRegistroC300List &lista);
    void writeRegistroC350(const TRegistroC350List &lista);
    void writeRegistroC405(const TRegistroC405 &r);
    void writeRegistroC460(const TRegistroC460 &r);
    void writeRegistroC495(const TRegistroC495List &lista);
    // Supply bills and CF-e (raduefdbloco_c_contas.cpp): the root lists C500,
    // C600, C700, C800 and C860, each emptied once written.
    void writeContas(TRegistroC001 &a);
    void writeRegistroC500(TRegistroC500 &r);
    void writeRegistroC600(const TRegistroC600List &lista);
    void writeRegistroC800(TRegistroC800 &r);
    void writeRegistroC860(const TRegistroC860 &r);

    TRADuSPEDFiscal *m_owner;
};

// The hooks of block C's hooked lists: Before once per list (also when it is
// empty), Write on each line before it is added (it may change or empty it;
// the register still counts), After once after the list. The lines Before and
// After give are counted nowhere.
class TEventsBloco_C : public TEventsBlocoEFD<TBloco_C>
{
  public:
    using TEventsBlocoEFD::TEventsBlocoEFD;

    RADU_EVENTO_EFD(OnBeforeWriteRegistroC111)
    RADU_EVENTO_EFD(OnBeforeWriteRegistroC120)
    RADU_EVENTO_EFD(OnBeforeWriteRegistroC170)
    RADU_EVENTO_EFD(OnBeforeWriteRegistroC470)
    RADU_EVENTO_EFD(OnBeforeWriteRegistroC465)
    RADU_EVENTO_EFD(OnBeforeWriteRegistroC510)
    RADU_EVENTO_EFD(OnWriteRegistroC111)
    RADU_EVENTO_EFD(OnWriteRegistroC120)
    RADU_EVENTO_EFD(OnWriteRegistroC170)
    RADU_EVENTO_EFD(OnWriteRegistroC460)
    RADU_EVENTO_EFD(OnWriteRegistroC465)
    RADU_EVENTO_EFD(OnWriteRegistroC470)
    RADU_EVENTO_EFD(OnWriteRegistroC510)
    RADU_EVENTO_EFD(OnAfterWriteRegistroC111)
    RADU_EVENTO_EFD(OnAfterWriteRegistroC120)
    RADU_EVENTO_EFD(OnAfterWriteRegistroC170)
    RADU_EVENTO_EFD(OnAfterWriteRegistroC465)
    RADU_EVENTO_EFD(OnAfterWriteRegistroC470)
    RADU_EVENTO_EFD(OnAfterWriteRegistroC510)
};

// The content checks of block C that a program adds: OnCheckRegistroC100 sees
// each note before it is written and may leave it out.
class TChecksBloco_C : public TRADuComponent
{
  public:
    explicit TChecksBloco_C(TBloco_C *bloco, TRADuComponent *owner = nullptr)
        : TRADuComponent(owner), m_bloco(bloco)
    {
    }
    TBloco_C *Bloco() const { return m_bloco; }

    const TCheckRegistroEvent &OnCheckRegistroC100() const { return m_OnCheckRegistroC100; }
    void setOnCheckRegistroC100(const TCheckRegistroEvent &valor) { m_OnCheckRegistroC100 = valor; }

  private:
    TBloco_C *m_bloco;
    TCheckRegistroEvent m_OnCheckRegistroC100;
};
