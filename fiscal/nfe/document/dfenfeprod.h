#pragma once
// NF-e model: the items (det) and the product group with every list and
// sub-group below it. Unit values and the presumed-credit figures are double
// so that they keep up to ten decimals; amounts and quantities are exact
// Currency. See dfenfe.h for the conventions every model class follows.
#include "dfeconversaopagamento.h"
#include "dfenfeimposto.h"
#include "vuzevedideduvuv.h"

#include <QDateTime>

class TAdiCollectionItem
{
  public:
    int nAdicao = 0;
    int nSeqAdic = 0;
    QString cFabricante;
    rtl::Currency vDescDI;
    QString nDraw;
};
class TAdiCollection : public VUZEvEdidedUvuv<TAdiCollectionItem>
{
};

class TDICollectionItem
{
  public:
    QString nDI;
    QDateTime dDI;
    QString xLocDesemb;
    QString UFDesemb;
    QDateTime dDesemb;
    TdfeTpViaTransp tpViaTransp = tvt1;
    rtl::Currency vAFRMM;
    TdfeTpIntermedio tpIntermedio = tim1;
    QString CNPJ; // written as CNPJ or CPF
    QString UFTerceiro;
    QString cExportador;
    TAdiCollection Adi;
};
class TDICollection : public VUZEvEdidedUvuv<TDICollectionItem>
{
};

class TdetExportCollectionItem
{
  public:
    QString nDraw;
    QString nRE;
    QString chNFe;
    rtl::Currency qExport;
};
class TdetExportCollection : public VUZEvEdidedUvuv<TdetExportCollectionItem>
{
};

class TRastroCollectionItem
{
  public:
    QString nLote;
    rtl::Currency qLote;
    QDateTime dFab;
    QDateTime dVal;
    QString cAgreg;
};
class TRastroCollection : public VUZEvEdidedUvuv<TRastroCollectionItem>
{
};

class TmedCollectionItem
{
  public:
    QString cProdANVISA;
    QString xMotivoIsencao;
    QString nLote;
    rtl::Currency qLote;
    QDateTime dFab;
    QDateTime dVal;
    rtl::Currency vPMC;
};
class TmedCollection : public VUZEvEdidedUvuv<TmedCollectionItem>
{
};

class TarmaCollectionItem
{
  public:
    TdfeTpArma tpArma = tpaUsoPermitido;
    QString nSerie;
    QString nCano;
    QString descr;
};
class TarmaCollection : public VUZEvEdidedUvuv<TarmaCollectionItem>
{
};

class TNVECollectionItem
{
  public:
    QString NVE; // six characters
};
class TNVECollection : public VUZEvEdidedUvuv<TNVECollectionItem>
{
};

class TCredPresumidoCollectionItem
{
  public:
    QString cCredPresumido;
    double pCredPresumido = 0;
    double vCredPresumido = 0;
};
class TCredPresumidoCollection : public VUZEvEdidedUvuv<TCredPresumidoCollectionItem>
{
};

class TorigCombCollectionItem
{
  public:
    TdfeIndImport indImport = imNacional;
    int cUFOrig = 0;
    rtl::Currency pOrig;
};
class TorigCombCollection : public VUZEvEdidedUvuv<TorigCombCollectionItem>
{
};

// Every text field holds the code as the layout writes it.
class TveicProd
{
  public:
    TdfeTpOp tpOp = toVendaConcessionaria;
    QString chassi;
    QString cCor;
    QString xCor;
    QString pot;
    QString cilin; // written CM3 before layout 2.00
    QString pesoL;
    QString pesoB;
    QString nSerie;
    QString tpComb;
    QString nMotor;
    QString CMT; // written CMKG before layout 2.00
    QString dist;
    int anoMod = 0;
    int anoFab = 0;
    QString tpPint;
    int tpVeic = 0;
    int espVeic = 0;
    QString VIN;
    TdfeCondVeic condVeic = cvAcabado;
    QString cMod;
    QString cCorDENATRAN;
    int lota = 0;
    int tpRest = 0;
};

class TCIDE
{
  public:
    rtl::Currency qBCProd;
    rtl::Currency vAliqProd;
    rtl::Currency vCIDE;
};

class Tencerrante
{
  public:
    int nBico = 0;
    int nBomba = 0;
    int nTanque = 0;
    rtl::Currency vEncIni;
    rtl::Currency vEncFin;
};

// The three fuel ICMS groups belong to layouts below 2.00.
class TICMSComb
{
  public:
    rtl::Currency vBCICMS;
    rtl::Currency vICMS;
    rtl::Currency vBCICMSST;
    rtl::Currency vICMSST;
};

class TICMSInter
{
  public:
    rtl::Currency vBCICMSSTDest;
    rtl::Currency vICMSSTDest;
};

class TICMSCons
{
  public:
    rtl::Currency vBCICMSSTCons;
    rtl::Currency vICMSSTCons;
    QString UFCons;
};

class TComb
{
  public:
    int cProdANP = 0;     // the comb group exists only when above 0
    rtl::Currency pMixGN; // layouts below 4.00
    QString descANP;      // 4.00
    rtl::Currency pGLP;
    rtl::Currency pGNn;
    rtl::Currency pGNi;
    rtl::Currency vPart;
    QString CODIF;
    rtl::Currency qTemp;
    QString UFCons;
    TCIDE CIDE;
    TICMSComb ICMSComb;
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
    rtl::Currency pBio;
    TorigCombCollection origComb;
};

class TProd
{
  public:
    QString cProd;
    int nItem = 0; // the nItem attribute of det; the writer does not renumber
    QString cEAN;  // at layout 4.00 the writer turns a blank into "SEM GTIN"
    QString xProd;
    QString NCM;
    QString EXTIPI;
    QString CFOP;
    QString uCom;
    rtl::Currency qCom;
    double vUnCom = 0;
    rtl::Currency vProd;
    QString cEANTrib;
    QString uTrib;
    rtl::Currency qTrib;
    double vUnTrib = 0;
    rtl::Currency vFrete;
    rtl::Currency vSeg;
    rtl::Currency vDesc;
    rtl::Currency vOutro;
    TdfeIndTot indTot = itot1;
    TDICollection DI;
    QString xPed;
    QString nItemPed;
    TdetExportCollection detExport;
    TRastroCollection Rastro;
    TveicProd veicProd;
    TmedCollection med;
    TarmaCollection arma;
    TComb Comb;
    QString nRECOPI;
    QString nFCI;
    TNVECollection NVE;
    QString CEST;
    TdfeIndEscala indEscala = ieNenhum;
    QString CNPJFab;
    QString cBenef;
    QString cBarra;
    QString cBarraTrib;
    TCredPresumidoCollection CredPresumido;

    void SetCFOP(const QString &Value) { CFOP = Value; }
};

// Observation of an item (obsItem).
class TobsItem
{
  public:
    QString xCampo;
    QString xTexto;
};

class TDetCollectionItem
{
  public:
    TProd Prod;
    TImposto Imposto;
    rtl::Currency pDevol; // impostoDevol is written when above 0
    rtl::Currency vIPIDevol;
    QString infAdProd;
    TobsItem obsCont;
    TobsItem obsFisco;
};
class TDetCollection : public VUZEvEdidedUvuv<TDetCollectionItem>
{
};
