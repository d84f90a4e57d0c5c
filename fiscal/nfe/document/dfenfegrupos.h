/*
 * Holds the document-level groups of one NF-e in memory. The classes carry data only: public
 * fields, no checks and no arithmetic tying one amount to another. Single groups are nested by
 * value, so they exist with their initial values even when the document has no such element;
 * repeating groups are lists to which the reader adds items with New(). The reader in dfenfer.cpp
 * looks elements up by name, so the order of fields here has no effect on what is read.
 */
#pragma once
// NF-e model: the document-level groups that follow the items: totals,
// transport, billing, payments, intermediary, additional information,
// export, purchase, sugar-cane supply and the technical responsible. See
// dfenfe.h for the conventions every model class follows.
#include "currency.h"
#include "dfeconversao.h"
#include "dfeconversaonfe.h"
#include "dfeconversaopagamento.h"
#include "dfeconversaotributos.h"
#include "vuzevedideduvuv.h"

#include <QDateTime>
#include <QString>

// A forward declaration is enough, because TInfAdic only names a pointer to it.
class TNFe;

// Totals are taken as they stand: nothing adds up the items.
class TICMSTot
{
  public:
    // The reader fills this class from a table of member pointers and tag names in
    // TLeitura::total(). A field added here stays zero until it has an entry there.
    rtl::Currency vBC;
    rtl::Currency vICMS;
    rtl::Currency vICMSDeson;
    rtl::Currency vFCPUFDest;
    rtl::Currency vICMSUFDest;
    rtl::Currency vICMSUFRemet;
    rtl::Currency vFCP;
    rtl::Currency vBCST;
    rtl::Currency vST;
    rtl::Currency vFCPST;
    rtl::Currency vFCPSTRet;
    rtl::Currency vProd;
    rtl::Currency vFrete;
    rtl::Currency vSeg;
    rtl::Currency vDesc;
    rtl::Currency vII;
    rtl::Currency vIPI;
    rtl::Currency vIPIDevol;
    rtl::Currency vPIS;
    rtl::Currency vCOFINS;
    rtl::Currency vOutro;
    rtl::Currency vNF;
    rtl::Currency vTotTrib;
    rtl::Currency vICMSMono;
    rtl::Currency vICMSMonoReten;
    rtl::Currency vICMSMonoRet;
    rtl::Currency qBCMono;
    rtl::Currency qBCMonoReten;
    rtl::Currency qBCMonoRet;
};

// The first five amounts are read at every layout, the rest only from layout 3.00. From there on a
// missing cRegTrib is stored as RTISSNenhum; below it the initial value stays.
class TISSQNtot
{
  public:
    rtl::Currency vServ;
    rtl::Currency vBC;
    rtl::Currency vISS;
    rtl::Currency vPIS;
    rtl::Currency vCOFINS;
    // Date only: the reader stores it at midnight, or as a null QDateTime when the element is
    // absent or no valid date.
    QDateTime dCompet;
    rtl::Currency vDeducao;
    rtl::Currency vOutro;
    rtl::Currency vDescIncond;
    rtl::Currency vDescCond;
    rtl::Currency vISSRet;
    // Code "1" unless set; only RTISSNenhum means not informed.
    TdfeRegTribISSQN cRegTrib = RTISSMicroempresaMunicipal;
};

class TretTrib
{
  public:
    rtl::Currency vRetPIS;
    rtl::Currency vRetCOFINS;
    rtl::Currency vRetCSLL;
    rtl::Currency vBCIRRF;
    rtl::Currency vIRRF;
    rtl::Currency vBCRetPrev;
    rtl::Currency vRetPrev;
};

class TTotal
{
  public:
    TICMSTot ICMSTot;
    TISSQNtot ISSQNtot;
    TretTrib retTrib;
};

class TTransporta
{
  public:
    QString CNPJCPF; // written as CNPJ or CPF
    QString xNome;
    QString IE;
    QString xEnder;
    QString xMun;
    QString UF;
};

class TretTransp
{
  public:
    rtl::Currency vServ;
    rtl::Currency vBCRet;
    rtl::Currency pICMSRet;
    rtl::Currency vICMSRet;
    QString CFOP;
    int cMunFG = 0;
};

class TveicTransp
{
  public:
    QString placa;
    QString UF;
    QString RNTC;
};

class TreboqueCollectionItem
{
  public:
    QString placa;
    QString UF;
    QString RNTC;
};
class TreboqueCollection : public VUZEvEdidedUvuv<TreboqueCollectionItem>
{
};

class TLacresCollectionItem
{
  public:
    QString nLacre;
};
class TLacresCollection : public VUZEvEdidedUvuv<TLacresCollectionItem>
{
};

class TVolCollectionItem
{
  public:
    int qVol = 0;
    QString esp;
    QString marca;
    QString nVol;
    rtl::Currency pesoL;
    rtl::Currency pesoB;
    // Nested list: the reader cuts lacres inside the current vol block, so each seal stays with
    // its own volume.
    TLacresCollection Lacres;
};
class TVolCollection : public VUZEvEdidedUvuv<TVolCollectionItem>
{
};

class TTransp
{
  public:
    // Whenever transp is present this initial value is replaced. An unknown code then gives the
    // converter's first value and an alert.
    TdfeModFrete modFrete = mfContaEmitente;
    TTransporta Transporta;
    TretTransp retTransp;
    TveicTransp veicTransp;
    TVolCollection Vol;
    TreboqueCollection reboque;
    QString vagao;
    QString balsa;
};

// Read only when the document has a cobr element.
class TFat
{
  public:
    QString nFat;
    rtl::Currency vOrig;
    rtl::Currency vDesc;
    rtl::Currency vLiq;
};

class TDupCollectionItem
{
  public:
    QString nDup;
    QDateTime dVenc;
    rtl::Currency vDup;
};
class TDupCollection : public VUZEvEdidedUvuv<TDupCollectionItem>
{
};

class TCobr
{
  public:
    TFat Fat;
    TDupCollection Dup;
};

// One payment. The reader builds it from each detPag at layout 4.00, from each pag at 3.x, and not
// at all below 3.00.
class TpagCollectionItem
{
  public:
    TdfeTPag tPag = tpag01;
    QString xPag;
    rtl::Currency vPag;
    TdfeTpIntegra tpIntegra = tintVazio; // empty: no card group
    QString CNPJ;
    TdfeTBand tBand = tbandVazio;
    QString cAut;
    TdfeIndPag indPag = ipgVazio; // layout 4.00
    QDateTime dPag;
    QString CNPJPag;
    QString UFPag;
    // Like CNPJ, tBand and cAut, this and idTermPag come from the card group, while the three
    // fields before them come from the payment block itself.
    QString CNPJReceb;
    QString idTermPag;
};
class TpagCollection : public VUZEvEdidedUvuv<TpagCollectionItem>
{
  public:
    // One amount for the whole group, hence on the list and not on an item; it is read from pag at
    // layout 4.00 only.
    rtl::Currency vTroco; // change given
};

class TinfIntermed
{
  public:
    QString CNPJ;
    QString idCadIntTran;
};

class TobsContCollectionItem
{
  public:
    // Read from an attribute of the element, whereas xTexto is a child element.
    QString xCampo;
    QString xTexto;
};
class TobsContCollection : public VUZEvEdidedUvuv<TobsContCollectionItem>
{
};

class TobsFiscoCollectionItem
{
  public:
    QString xCampo;
    QString xTexto;
};
class TobsFiscoCollection : public VUZEvEdidedUvuv<TobsFiscoCollectionItem>
{
};

class TprocRefCollectionItem
{
  public:
    QString nProc;
    TdfeIndProc indProc = iprSEFAZ;
    TdfeTpAto tpAto = atcNenhum;
};
class TprocRefCollection : public VUZEvEdidedUvuv<TprocRefCollectionItem>
{
};

class TInfAdic
{
  public:
    // Takes the owning document as its owner but keeps nothing of it.
    explicit TInfAdic(TNFe * /*AOwner*/ = nullptr) {}

    QString infAdFisco;
    QString infCpl;
    TobsContCollection obsCont;
    TobsFiscoCollection obsFisco;
    TprocRefCollection procRef;
};

class TExporta
{
  public:
    QString UFEmbarq;   // layouts below 3.10
    QString xLocEmbarq; // layouts below 3.10
    QString UFSaidaPais;
    QString xLocExporta;
    QString xLocDespacho;
};

class TCompra
{
  public:
    QString xNEmp;
    QString xPed;
    QString xCont;
};

class TForDiaCollectionItem
{
  public:
    // An attribute of forDia, converted as a whole number.
    int dia = 0;
    rtl::Currency qtde;
};
class TForDiaCollection : public VUZEvEdidedUvuv<TForDiaCollectionItem>
{
};

class TDeducCollectionItem
{
  public:
    QString xDed;
    rtl::Currency vDed;
};
class TDeducCollection : public VUZEvEdidedUvuv<TDeducCollectionItem>
{
};

class TCana
{
  public:
    QString safra;
    QString ref;
    TForDiaCollection ForDia;
    // The three quantity totals are double and skip the conversion to Currency that the daily qtde
    // goes through.
    double qTotMes = 0;
    double qTotAnt = 0;
    double qTotGer = 0;
    TDeducCollection Deduc;
    rtl::Currency vFor;
    rtl::Currency vTotDed;
    // Stored as read or set; it is not derived from vFor and vTotDed here.
    rtl::Currency vLiqFor;
};

// The writer writes the first four and computes idCSRT and hashCSRT from its
// own settings; the reader fills all six.
class TinfRespTec
{
  public:
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
    int idCSRT = 0;
    QString hashCSRT;
};
