#pragma once
// The NF-e and NFC-e model in memory: one TNFe holds one document of model
// 55 or 65 in any of the layouts 2.00, 3.00, 3.10 and 4.00. The issuing code
// fills it, the reader fills it from XML, the writers turn it into XML and
// the printers read it.
//
// Every model class is a plain class with public fields that bear the XML
// tag they are written to and read from (a sub-object or list field bears its
// class name without "T" and "Collection"). Sub-objects and lists are members
// of their owner: created with it, freed with it, never replaced. Lists are
// owning lists (VUZEvEdidedUvuv). Value types: text QString (empty: not
// informed); int; Currency rtl::Currency (exactly four places: amounts,
// rates, quantities); double where the layout needs more places (unit
// values); date-time QDateTime (invalid: not informed); a coded field one
// byte of its enumeration. A new field is zero, empty or the first member of
// its enumeration unless the class says otherwise.
#include "dfeconversao.h"
#include "dfeconversaonfe.h"
#include "dfenfegrupos.h"
#include "dfenfeprod.h"
#include "dfeprocnfe.h"
#include "dfesignature.h"
#include "vuzevedideduvuv.h"

#include <QDateTime>
#include <QString>

class TInfNFe
{
  public:
    QString Id;        // "NFe" + the 44-digit access key
    double versao = 0; // 2.00, 3.00, 3.10 or 4.00; 0 means not set

    // The layout version every writer and reader decision compares: versao,
    // or 2.00 when unset.
    double GetVersao() const;
    // versao="4.00": two decimals with ".", versao="2.00" when unset.
    QString GetVersaoStr() const;
};

class TRefNF
{
  public:
    int cUF = 0;
    QString AAMM; // "YYMM"
    QString CNPJ;
    int mod = 0;
    int serie = 0;
    int nNF = 0;
};

// mod is text here and an integer in TRefNF; both are written as two digits.
class TRefNFP
{
  public:
    int cUF = 0;
    QString AAMM;
    QString CNPJCPF; // written as CNPJ or CPF
    QString IE;
    QString mod;
    int serie = 0;
    int nNF = 0;
};

class TRefECF
{
  public:
    TdfeRefECFMod mod = ecfVazio;
    QString nECF;
    QString nCOO;
};

// One referenced document; the writer emits every part that is filled.
class TNFrefCollectionItem
{
  public:
    QString refNFe;
    QString refNFeSig; // used only when refNFe is empty
    QString refCTe;
    TRefNF RefNF;
    TRefECF RefECF;
    TRefNFP RefNFP;
};
class TNFrefCollection : public VUZEvEdidedUvuv<TNFrefCollectionItem>
{
};

class TIde
{
  public:
    int cUF = 0;
    // Code part of the access key: a positive value is used unchanged; 0 and
    // -1 make the key builder draw one; -2 and below give the code 0. The
    // writer stores the code it used here, and its check digit in cDV.
    int cNF = 0;
    QString natOp;
    TdfeIndPag indPag = ipg0; // below layout 4.00
    int mod = 0;
    int serie = 0;
    int nNF = 0;
    QDateTime dEmi;    // tag dhEmi from layout 3.00, dEmi before
    QDateTime dSaiEnt; // tag dhSaiEnt from layout 3.00, dSaiEnt before
    QDateTime hSaiEnt; // layouts below 3.00
    TdfeTpNF tpNF = tnEntrada;
    TdfeIdDest idDest = idd1;
    int cMunFG = 0;
    TNFrefCollection NFref;
    TdfeTipoImpressao tpImp = tiSemGeracao;
    TdfeTipoEmissao tpEmis = teNormal;
    int cDV = 0;
    TdfeTipoAmbiente tpAmb = taProducao;
    TdfeFinNFe finNFe = fnNormal;
    TdfeIndFinal indFinal = ifin0;
    TdfeIndPres indPres = ipres0;
    TdfeIndIntermed indIntermed = iiSemInformacao;
    TdfeProcEmi procEmi = pem0;
    QString verProc;
    QDateTime dhCont;
    QString xJust;
};

// The emitter's and the recipient's addresses share one layout.
class TenderEmit
{
  public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 0; // 1058 for Brazil
    QString xPais;
    QString fone;
};

class TenderDest : public TenderEmit
{
};

class TEmit
{
  public:
    QString CNPJCPF; // written as CNPJ or CPF
    QString xNome;
    QString xFant;
    TenderEmit enderEmit;
    QString IE; // "ISENTO" for an exempt emitter
    QString IEST;
    QString IM;
    QString CNAE;
    TdfeCRT CRT = crt3; // normal regime
};

// Tax office issuing on someone's behalf; written only when CNPJ is filled.
class TAvulsa
{
  public:
    QString CNPJ;
    QString xOrgao;
    QString matr;
    QString xAgente;
    QString fone;
    QString UF;
    QString nDAR;
    QDateTime dEmi;
    rtl::Currency vDAR;
    QString repEmi;
    QDateTime dPag;
};

class TDest
{
  public:
    QString CNPJCPF;
    QString idEstrangeiro;
    QString xNome;
    TenderDest enderDest;
    TdfeIndIEDest indIEDest = iie1;
    QString IE;
    QString ISUF;
    QString IM;
    QString email;
};

// Pickup and delivery places share one layout; written only when xLgr is filled.
class TRetirada
{
  public:
    QString CNPJCPF;
    QString xNome;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString UF;
    int CEP = 0;
    int cPais = 0;
    QString xPais;
    QString fone;
    QString email;
    QString IE;
};

class TEntrega : public TRetirada
{
};

class TautXMLCollectionItem
{
  public:
    QString CNPJCPF; // written as CNPJ or CPF
};
class TautXMLCollection : public VUZEvEdidedUvuv<TautXMLCollectionItem>
{
};

// NFC-e: filled by the component for model 65 before the document is written.
class TinfNFeSupl
{
  public:
    QString qrCode;
    QString urlChave;
};

class TNFe
{
  public:
    TNFe();
    TNFe(const TNFe &) = delete;
    TNFe &operator=(const TNFe &) = delete;

    TInfNFe InfNFe;
    TIde Ide;
    TEmit Emit;
    TAvulsa Avulsa;
    TDest Dest;
    TRetirada Retirada;
    TEntrega Entrega;
    TDetCollection Det;
    TTotal Total;
    TTransp Transp;
    TCobr Cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic InfAdic{this};
    TExporta Exporta;
    TCompra Compra;
    TCana Cana;
    TSignature Signature;
    TProcNFe ProcNFe;
    TautXMLCollection autXML;
    TinfNFeSupl infNFeSupl;
    TinfRespTec infRespTec;
};
