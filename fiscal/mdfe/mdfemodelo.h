#pragma once
// The cargo manifest (MDF-e, model 58) in memory: one TMDFe holds one
// document of layout 3.00 or 1.00. The issuing code fills it, the reader
// fills it from XML, the writer turns it into XML, the printouts read it and
// the web services copy the protocol into procMDFe.
//
// Every class is a plain class with public fields named after the XML
// elements they are written to and read from. Groups and lists are members
// of their owner: created with it, freed with it, never null, never
// replaced. A repeated group is an owning list (VUZEvEdidedUvuv: New, Items,
// Count, Clear) named after the group with the ending Collection; its items
// end in CollectionItem. Types: text QString, integers int, decimals double
// (the comment gives the places the XML carries), date-times QDateTime
// (invalid: none), coded fields one byte of their enumeration. A new field
// is empty, zero or the first member of its enumeration unless the class
// says otherwise. The model keeps values as given: widths, occurrences and
// layout-version rules are the writer's and the reader's business.
//
// A field CNPJCPF holds the digits of a CNPJ (14) or of a CPF (11); the
// writer chooses the element by the length.
#include "dfeconversao.h"
#include "dfeconversaopagamento.h"
#include "dfesignature.h"
#include "mdfeconversao.h"
#include "mdfemodais.h"
#include "mdfeprocmdfe.h"
#include "vuzevedideduvuv.h"

#include <QDateTime>
#include <QString>

namespace mdfe {

class TinfMDFe
{
  public:
    QString Id;        // "MDFe" + the 44-digit access key
    double versao = 0; // layout: 1.00 or 3.00
};

class TinfMunCarregaCollectionItem
{
  public:
    int cMunCarrega = 0; // IBGE code
    QString xMunCarrega;
};
class TinfMunCarregaCollection : public VUZEvEdidedUvuv<TinfMunCarregaCollectionItem>
{
};

class TinfPercursoCollectionItem
{
  public:
    QString UFPer;
};
class TinfPercursoCollection : public VUZEvEdidedUvuv<TinfPercursoCollectionItem>
{
};

class TIde
{
  public:
    int cUF = 0;
    TdfeTipoAmbiente tpAmb = taProducao;
    TTipoEmitenteMDFe tpEmit = temTransportadora;
    TTipoTransportadorMDFe tpTransp = ttNenhum; // layout 3.00
    QString mod;
    int serie = 0;
    int nMDF = 0;
    int cMDF = 0; // numeric code of the access key
    int cDV = 0;  // check digit of the access key
    TModalMDFe modal = moRodoviario;
    QDateTime dhEmi;
    TdfeTipoEmissao tpEmis = teNormal;
    TdfeProcEmi procEmi = pem0;
    QString verProc;
    QString UFIni;
    QString UFFim;
    TinfMunCarregaCollection infMunCarrega;
    TinfPercursoCollection infPercurso;
    QDateTime dhIniViagem;
    TdfeIndicador indCanalVerde = indNao;       // layout 3.00
    TdfeIndicador indCarregaPosterior = indNao; // layout 3.00
};

class TenderEmit
{
  public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0; // IBGE code
    QString xMun;
    int CEP = 0;
    QString UF;
    QString fone;
    QString email;
};

class Temit
{
  public:
    QString CNPJCPF;
    QString IE;
    QString xNome;
    QString xFant;
    TenderEmit enderEmit;
};

// ---------------------------------------------------------------------------
// Transport and cargo units, shared by the five kinds of document carried

class TinfUnidCargaCollectionItem
{
  public:
    TdfeTpUnidCarga tpUnidCarga = tuc1;
    QString idUnidCarga;
    TlacresCollection lacUnidCarga;
    double qtdRat = 0; // 2 places
};
class TinfUnidCargaCollection : public VUZEvEdidedUvuv<TinfUnidCargaCollectionItem>
{
};

class TinfUnidTranspCollectionItem
{
  public:
    TdfeTpUnidTransp tpUnidTransp = tut1;
    QString idUnidTransp; // a plate, for instance
    TlacresCollection lacUnidTransp;
    TinfUnidCargaCollection infUnidCarga;
    double qtdRat = 0; // 2 places
};
class TinfUnidTranspCTeCollection : public VUZEvEdidedUvuv<TinfUnidTranspCollectionItem>
{
};

// Dangerous goods; the quantities are texts too.
class TPeriCollectionItem
{
  public:
    QString nONU;
    QString xNomeAE;
    QString xClaRisco;
    QString grEmb;
    QString qTotProd;
    QString qVolTipo;
};
class TPeriCTeCollection : public VUZEvEdidedUvuv<TPeriCollectionItem>
{
};

class TinfEntregaParcial
{
  public:
    double qtdTotal = 0;   // 4 places
    double qtdParcial = 0; // 4 places
};

// ---------------------------------------------------------------------------
// Documents carried, per unloading municipality

class TinfCTeCollectionItem
{
  public:
    QString chCTe;
    QString SegCodBarra;  // second bar code of a contingency CT-e
    QString indReentrega; // "1": reshipment; layout 3.00
    TinfUnidTranspCTeCollection infUnidTransp;
    TPeriCTeCollection peri;              // layout 3.00
    TinfEntregaParcial infEntregaParcial; // layout 3.00
};
class TinfCTeCollection : public VUZEvEdidedUvuv<TinfCTeCollectionItem>
{
};

// A paper CT.
class TinfCTCollectionItem
{
  public:
    QString nCT;
    int serie = 0;
    int subser = 0;
    QDateTime dEmi;
    double vCarga = 0; // 2 places
    TinfUnidTranspCTeCollection infUnidTransp;
};
class TinfCTCollection : public VUZEvEdidedUvuv<TinfCTCollectionItem>
{
};

class TinfNFeCollectionItem
{
  public:
    QString chNFe;
    QString SegCodBarra;
    QString indReentrega; // layout 3.00
    TinfUnidTranspCTeCollection infUnidTransp;
    TPeriCTeCollection peri; // layout 3.00
};
class TinfNFeCollection : public VUZEvEdidedUvuv<TinfNFeCollectionItem>
{
};

// A paper NF.
class TinfNFCollectionItem
{
  public:
    QString CNPJ;
    QString UF;
    int nNF = 0;
    int serie = 0;
    QDateTime dEmi;
    double vNF = 0; // 2 places
    int PIN = 0;    // SUFRAMA number
    TinfUnidTranspCTeCollection infUnidTransp;
};
class TinfNFCollection : public VUZEvEdidedUvuv<TinfNFCollectionItem>
{
};

// A manifest carried in multimodal transport.
class TinfMDFeTranspCollectionItem
{
  public:
    QString chMDFe;
    QString indReentrega; // layout 3.00
    TinfUnidTranspCTeCollection infUnidTransp;
    TPeriCTeCollection peri; // layout 3.00
};
class TinfMDFeTranspCollection : public VUZEvEdidedUvuv<TinfMDFeTranspCollectionItem>
{
};

class TinfMunDescargaCollectionItem
{
  public:
    int cMunDescarga = 0;
    QString xMunDescarga;
    TinfCTeCollection infCTe;
    TinfCTCollection infCT;
    TinfNFeCollection infNFe;
    TinfNFCollection infNF;
    TinfMDFeTranspCollection infMDFeTransp;
};
class TinfMunDescargaCollection : public VUZEvEdidedUvuv<TinfMunDescargaCollectionItem>
{
};

class TinfDoc
{
  public:
    TinfMunDescargaCollection infMunDescarga;
};

// ---------------------------------------------------------------------------
// Insurance (layout 3.00)

class TAverCollectionItem
{
  public:
    QString nAver;
};
class TAverCollection : public VUZEvEdidedUvuv<TAverCollectionItem>
{
};

class TSegCollectionItem
{
  public:
    TResponsavelSeguroMDFe respSeg = rsEmitente;
    QString CNPJCPF; // group infResp
    QString xSeg;    // group infSeg
    QString CNPJ;    // group infSeg
    QString nApol;
    TAverCollection aver;
};
class TSegCollection : public VUZEvEdidedUvuv<TSegCollectionItem>
{
};

// ---------------------------------------------------------------------------
// Predominant product (layout 3.00)

// Either the postal code or the coordinates mean something.
class TinfLocal
{
  public:
    int CEP = 0;
    double latitude = 0;  // 6 places
    double longitude = 0; // 6 places
};

class TprodPred
{
  public:
    TTipoCargaMDFe tpCarga = tcaGranelSolido;
    QString xProd;
    QString cEAN;
    QString NCM;
    // group infLotacao, for a full-load transport
    TinfLocal infLocalCarrega;
    TinfLocal infLocalDescarrega;
};

// ---------------------------------------------------------------------------
// Totals and the closing groups

// The counts are set by whoever fills the document, never computed.
class Ttot
{
  public:
    int qCTe = 0;
    int qCT = 0;
    int qNFe = 0;
    int qNF = 0;
    int qMDFe = 0;
    double vCarga = 0; // 2 places
    TdfeCUnid cUnid = cun00;
    double qCarga = 0; // 4 places
};

class TautXMLCollectionItem
{
  public:
    QString CNPJCPF;
};
class TautXMLCollection : public VUZEvEdidedUvuv<TautXMLCollectionItem>
{
};

class TinfAdic
{
  public:
    QString infAdFisco;
    QString infCpl;
};

class TinfRespTec
{
  public:
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
    int idCSRT = 0;
    QString hashCSRT; // Base64
};

class TinfMDFeSupl
{
  public:
    QString qrCodMDFe; // the QR-code URL, without any CDATA wrapper
};

// The document. All four modals always exist; Ide.modal says which one is
// written.
class TMDFe
{
  public:
    TinfMDFe infMDFe;
    TIde Ide;
    Temit Emit; // group emit; "emit" itself is a Qt keyword macro
    Trodo rodo;
    Taereo aereo;
    Taquav aquav;
    Tferrov ferrov;
    TinfDoc infDoc;
    TSegCollection seg;
    Ttot tot;
    TlacresCollection lacres;
    TautXMLCollection autXML;
    TinfAdic infAdic;
    TinfRespTec infRespTec;
    TinfMDFeSupl infMDFeSupl;
    TprodPred prodPred;
    TProcMDFe procMDFe; // protocol of the authorised document
    TSignature signature;
};

} // namespace mdfe
