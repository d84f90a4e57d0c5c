/*
 * Keeps the taxes of one item, with one class per tax group and TImposto as the container of them
 * all. The groups are held by value, so one that the document lacks still exists with its initial
 * values, and presence cannot be told from the object alone. The reader cuts imposto out of the
 * item, then each group out of that, and sets the fields by tag name. Nothing here computes a tax
 * from its base and rate.
 */
#pragma once
// NF-e model: the taxes of one item (imposto and its groups). Plain classes
// with public fields named after their XML tags; see dfenfe.h for the
// conventions every model class follows.
#include "currency.h"
#include "dfeconversao.h"
#include "dfeconversaonfe.h"
#include "dfeconversaotributos.h"

#include <QString>

// One object serves the regime-normal and the Simples Nacional groups; the
// writer chooses by the issuer's CRT and by CST.
class TICMS
{
  public:
    TdfeOrig orig = orig0;
    // The reader refines this by the child element: cst10 inside ICMSPart becomes cst10part, and
    // cst41 inside ICMSST becomes cst41rep, since the code alone does not tell these forms apart.
    TdfeCSTICMS CST = cst00;
    // Read as a whole number before conversion, so leading zeros do not matter.
    TdfeCSOSN CSOSN = csosnVazio;
    TdfeModBC modBC = mbc0;
    rtl::Currency pRedBC;
    rtl::Currency vBC;
    rtl::Currency pICMS;
    rtl::Currency vICMS;
    TdfeModBCST modBCST = mbst0;
    rtl::Currency pMVAST;
    rtl::Currency pRedBCST;
    rtl::Currency vBCST;
    rtl::Currency pICMSST;
    rtl::Currency vICMSST;
    QString UFST;
    rtl::Currency pBCOp;
    rtl::Currency vBCSTRet;
    rtl::Currency vICMSSTRet;
    TdfeMotDesICMS motDesICMS = mdi1;
    rtl::Currency pCredSN;
    rtl::Currency vCredICMSSN;
    rtl::Currency vBCSTDest;
    rtl::Currency vICMSSTDest;
    rtl::Currency vICMSDeson;
    rtl::Currency vICMSOp;
    rtl::Currency pDif;
    rtl::Currency vICMSDif;
    rtl::Currency vBCFCP;
    rtl::Currency pFCP;
    rtl::Currency vFCP;
    rtl::Currency vBCFCPST;
    rtl::Currency pFCPST;
    rtl::Currency vFCPST;
    rtl::Currency vBCFCPSTRet;
    rtl::Currency pFCPSTRet;
    rtl::Currency vFCPSTRet;
    rtl::Currency pST;
    rtl::Currency pRedBCEfet;
    rtl::Currency vBCEfet;
    rtl::Currency pICMSEfet;
    rtl::Currency vICMSEfet;
    rtl::Currency vICMSSubstituto;
    rtl::Currency vICMSSTDeson;
    // Shares its type and text conversion with motDesICMS.
    TdfeMotDesICMS motDesICMSST = mdi1;
    rtl::Currency vFCPDif;
    rtl::Currency vFCPEfet;
    rtl::Currency pFCPDif;
    rtl::Currency adRemICMS;
    rtl::Currency vICMSMono;
    rtl::Currency adRemICMSReten;
    rtl::Currency vICMSMonoReten;
    rtl::Currency vICMSMonoDif;
    rtl::Currency adRemICMSRet;
    rtl::Currency vICMSMonoRet;
    rtl::Currency qBCMono;
    rtl::Currency qBCMonoReten;
    rtl::Currency pRedAdRem;
    // Read only when pRedAdRem is not zero; otherwise this initial value stays and says nothing
    // about the document.
    TdfeMotRedAdRem motRedAdRem = mrTransporteColetivo;
    rtl::Currency vICMSMonoOp;
    rtl::Currency qBCMonoRet;
    // Three states: "1" reads as iexSim, "0" as iexNao, and a missing element as iexNenhum. Other
    // text also gives iexNenhum, with an alert.
    TdfeIndicadorEx indDeduzDeson = iexNenhum;
    QString cBenefRBC;
};

class TIPI
{
  public:
    QString clEnq; // layouts below 4.00
    QString CNPJProd;
    QString cSelo;
    int qSelo = 0;
    QString cEnq; // the writer stores "999" here when it is empty
    // When the IPI group has neither IPITrib nor IPINT, the reader sets ipi53 for an entry
    // document and ipi03 otherwise. The amounts below are read from IPITrib alone.
    TdfeCSTIPI CST = ipi00;
    rtl::Currency vBC;
    rtl::Currency qUnid;
    rtl::Currency vUnid;
    rtl::Currency pIPI;
    rtl::Currency vIPI;
};

class TII
{
  public:
    rtl::Currency vBC;
    rtl::Currency vDespAdu;
    rtl::Currency vII;
    rtl::Currency vIOF;
};

class TPIS
{
  public:
    TdfeCSTPIS CST = pis01;
    rtl::Currency vBC;
    rtl::Currency pPIS;
    rtl::Currency vPIS;
    // The reader fills the four PIS and COFINS classes through one template that names vBC,
    // qBCProd and vAliqProd directly, so these names must stay the same in all four.
    rtl::Currency qBCProd;
    rtl::Currency vAliqProd;
};

class TPISST
{
  public:
    rtl::Currency vBC;
    rtl::Currency pPIS;
    rtl::Currency qBCProd;
    rtl::Currency vAliqProd;
    rtl::Currency vPIS;
    // There is no CST in this group; this indicator is read after the amounts.
    TdfeIndSomaST indSomaPISST = isstVazio;
};

// The two quantity fields stand in the opposite order from TPIS.
class TCOFINS
{
  public:
    TdfeCSTCOFINS CST = cof01;
    rtl::Currency vBC;
    rtl::Currency pCOFINS;
    rtl::Currency vCOFINS;
    rtl::Currency vAliqProd;
    rtl::Currency qBCProd;
};

class TCOFINSST
{
  public:
    rtl::Currency vBC;
    rtl::Currency pCOFINS;
    rtl::Currency qBCProd;
    rtl::Currency vAliqProd;
    rtl::Currency vCOFINS;
    TdfeIndSomaST indSomaCOFINSST = isstVazio;
};

class TISSQN
{
  public:
    rtl::Currency vBC;
    rtl::Currency vAliq;
    rtl::Currency vISSQN;
    // Zero also stands for an element that was absent, as for the other whole numbers here.
    int cMunFG = 0;
    QString cListServ; // "14.01" from layout 3.10, "1401" before
    TdfeCSitTribISSQN cSitTrib = ctissVazio;
    rtl::Currency vDeducao;
    rtl::Currency vOutro;
    rtl::Currency vDescIncond;
    rtl::Currency vDescCond;
    rtl::Currency vISSRet;
    TdfeIndISS indISS = iiss1;
    QString cServico;
    int cMun = 0;
    int cPais = 0;
    QString nProcesso;
    TdfeIndIncentivo indIncentivo = iinc1;
};

// Filled from a table of member pointers in TLeitura::imposto(); a new field needs an entry there
// to be read.
class TICMSUFDest
{
  public:
    rtl::Currency vBCUFDest;
    rtl::Currency vBCFCPUFDest;
    rtl::Currency pFCPUFDest;
    rtl::Currency pICMSUFDest;
    rtl::Currency pICMSInter;
    rtl::Currency pICMSInterPart;
    rtl::Currency vFCPUFDest;
    rtl::Currency vICMSUFDest;
    rtl::Currency vICMSUFRemet;
};

class TImposto
{
  public:
    // Taken from the document, not summed from the groups below.
    rtl::Currency vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
};
