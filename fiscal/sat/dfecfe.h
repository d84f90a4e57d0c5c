#pragma once
// One SAT CF-e (model 59) in memory. The sale code fills it, the writer turns
// it into the sale data handed to the SAT device or into the full CF-e, the
// reader fills it from the signed CF-e the device returns, and the extract
// prints from it.
//
// Every group of the XML is one plain class with public fields named after
// its elements; groups and lists are members of their owner, created and
// freed with it, never null. A repeated group is an owning list
// (VUZEvEdidedUvuv: New, Count, Items, Clear). Money, quantities, rates and
// versions are rtl::Currency (four exact places); the unit price vUnCom is a
// double. Coded fields hold the enumerated value of the shared conversions,
// never their text. The model keeps values as given: sizes, occurrences and
// layout-version rules are the writer's business.
//
// The group names (Tide, TEmit, TDest, TTotal, TInfAdic ...) are those of
// the NF-e model and of the cancellation, so the whole family sits in
// namespace dfeCFe.
#include "dfeconversao.h"
#include "dfeconversaopagamento.h"
#include "dfeconversaotributos.h"
#include "dfesignature.h"
#include "vuzevedideduvuv.h"

#include "currency.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

namespace dfeCFe {

class TInfCFe
{
  public:
    rtl::Currency versao;
    rtl::Currency versaoDadosEnt;
    int versaoSB = 0;
    QString ID; // the 44-digit access key; read without the "CFe" prefix
    void Clear();
};

// The date or the time of a date-time that may be none (invalid): the other
// part is kept, and 30/12/1899 stands for the missing date.
QDateTime TrocarDataCFe(const QDateTime &dh, const QDate &data);
QDateTime TrocarHoraCFe(const QDateTime &dh, const QTime &hora);

class Tide
{
  public:
    int cUF = 0;
    int cNF = 0;
    int mod = 0;
    int nserieSAT = 0;
    int nCFe = 0;
    QDateTime dhEmi; // invalid: none (date 0)
    int cDV = 0;
    TdfeTipoAmbiente tpAmb = taHomologacao;
    QString CNPJ; // of the software house
    QString signAC;
    QString assinaturaQRCODE;
    int numeroCaixa = 0;

    // Date and time of dhEmi. With no dhEmi the date is 30/12/1899 once a
    // time was set, empty before.
    QDate dEmi() const;
    QTime hEmi() const;
    void SetdEmi(const QDate &AValue); // keeps the time
    void SethEmi(const QTime &AValue); // keeps the date

    void Clear();
    // What changes from sale to sale: cNF, nCFe, dhEmi, cDV, assinaturaQRCODE.
    void ClearVenda();
};

class TenderEmit
{
  public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    QString xMun;
    int CEP = 0;
    void Clear();
};

class TEmit
{
  public:
    QString CNPJ;
    QString xNome;
    QString xFant;
    TenderEmit enderEmit;
    QString IE;
    QString IM;
    TdfeRegTrib cRegTrib = RTSimplesNacional;
    TdfeRegTribISSQN cRegTribISSQN = RTISSNenhum;
    TdfeindRatISSQN indRatISSQN = irSim;
    void Clear();
};

class TDest
{
  public:
    QString CNPJCPF;
    QString xNome;
    void Clear();
};

class TEntrega
{
  public:
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    QString xMun;
    QString UF;
    void Clear();
};

class TobsFiscoDetCollectionItem
{
  public:
    QString xCampoDet;
    QString xTextoDet;
};

class TobsFiscoDetCollection : public VUZEvEdidedUvuv<TobsFiscoDetCollectionItem>
{
};

class TProd
{
  public:
    QString cProd;
    QString cEAN;
    bool RegraTruncamento = false;
    QString xProd;
    QString NCM;
    QString CEST;
    QString CFOP;
    QString uCom;
    rtl::Currency qCom;
    double vUnCom = 0;
    rtl::Currency vProd;
    TdfeIndRegra indRegra = irgA; // irgA rounding ("A"), irgT truncation ("T")
    rtl::Currency vDesc;
    rtl::Currency vOutro;
    rtl::Currency vItem;
    rtl::Currency vRatDesc;
    rtl::Currency vRatAcr;
    TobsFiscoDetCollection obsFiscoDet;
    qint64 cANP = 0;
    void Clear();
};

class TICMS
{
  public:
    TdfeOrig Orig = orig0;
    TdfeCSTICMS CST = cst00;
    TdfeCSOSN CSOSN = csosnVazio;
    rtl::Currency pICMS;
    rtl::Currency vICMS;
    void Clear();
};

class TPIS
{
  public:
    TdfeCSTPIS CST = pis01;
    rtl::Currency vBC;
    rtl::Currency pPIS;
    rtl::Currency vPIS;
    rtl::Currency qBCProd;
    rtl::Currency vAliqProd;
    void Clear();
};

class TPISST
{
  public:
    rtl::Currency vBC;
    rtl::Currency pPIS;
    rtl::Currency qBCProd;
    rtl::Currency vAliqProd;
    rtl::Currency vPIS;
    void Clear();
};

class TCOFINS
{
  public:
    TdfeCSTCOFINS CST = cof01;
    rtl::Currency vBC;
    rtl::Currency pCOFINS;
    rtl::Currency vCOFINS;
    rtl::Currency vAliqProd;
    rtl::Currency qBCProd;
    void Clear();
};

class TCOFINSST
{
  public:
    rtl::Currency vBC;
    rtl::Currency pCOFINS;
    rtl::Currency qBCProd;
    rtl::Currency vAliqProd;
    rtl::Currency vCOFINS;
    void Clear();
};

class TISSQN
{
  public:
    rtl::Currency vDeducISSQN;
    rtl::Currency vBC;
    rtl::Currency vAliq;
    rtl::Currency vISSQN;
    int cMunFG = 0; // IBGE code
    QString cListServ;
    QString cServTribMun;
    int cNatOp = 0;
    TdfeIndIncentivo indIncFisc = iinc2; // iinc1 code "1", iinc2 code "2"
    void Clear();
};

class TImposto
{
  public:
    rtl::Currency vItem12741; // approximate taxes of the item
    TICMS ICMS;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    void Clear();
};

class TDetCollectionItem
{
  public:
    int nItem = 0;
    TProd prod;
    TImposto imposto;
    QString infAdProd;
};

class TDetCollection : public VUZEvEdidedUvuv<TDetCollectionItem>
{
};

class TICMSTot
{
  public:
    rtl::Currency vICMS;
    rtl::Currency vProd;
    rtl::Currency vDesc;
    rtl::Currency vPIS;
    rtl::Currency vCOFINS;
    rtl::Currency vPISST;
    rtl::Currency vCOFINSST;
    rtl::Currency vOutro;
    void Clear();
};

class TISSQNtot
{
  public:
    rtl::Currency vBC;
    rtl::Currency vISS;
    rtl::Currency vPIS;
    rtl::Currency vCOFINS;
    rtl::Currency vPISST;
    rtl::Currency vCOFINSST;
    void Clear();
};

class TDescAcrEntr
{
  public:
    rtl::Currency vDescSubtot;
    rtl::Currency vAcresSubtot;
    void Clear();
};

class TTotal
{
  public:
    TICMSTot ICMSTot;
    rtl::Currency vCFe;
    TISSQNtot ISSQNtot;
    TDescAcrEntr DescAcrEntr;
    rtl::Currency vCFeLei12741;
    void Clear();
};

class TMPCollectionItem
{
  public:
    TdfeCMP cMP = cmp01;
    rtl::Currency vMP;
    int cAdmC = 0; // card acquirer
    QString cAut;  // authorisation number
};

// The payment means and the change.
class TMPCollection : public VUZEvEdidedUvuv<TMPCollectionItem>
{
  public:
    rtl::Currency vTroco;
    void Clear();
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

class TInfAdic
{
  public:
    QString infCpl;
    TobsFiscoCollection obsFisco; // inside infAdic up to layout 0.07
    void Clear();
};

class TCFe
{
  public:
    TCFe();
    TCFe(const TCFe &) = delete;
    TCFe &operator=(const TCFe &) = delete;

    bool IdentarXML = false;
    TInfCFe infCFe;
    Tide ide;
    TEmit Emit; // group emit; "emit" itself is a Qt keyword macro
    TDest dest;
    TEntrega entrega;
    TDetCollection det;
    QString NomeArquivo; // file last written by GravarArquivo
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    int TamanhoIdentacao = 3;
    TTotal total;
    TMPCollection pgto;
    TInfAdic infAdic;
    TobsFiscoCollection obsFisco; // of the whole CF-e, layout 0.08 and later
    TSignature signature;
    QByteArray TextoXML; // the XML last generated or assigned
    bool AjustarTagNro = true;

    // Versions, key, identification and issuer, then the sale.
    void Clear();
    // Only the sale: the issuer, the software house, cUF, mod, nserieSAT,
    // tpAmb, numeroCaixa and infCFe stay.
    void ClearVenda();

    // The sale data for the device (SomenteDadosVenda) or the full CF-e, as
    // UTF-8 with its declaration; also kept in TextoXML.
    QByteArray GerarXML(bool SomenteDadosVenda = false);

    // TextoXML, or the full CF-e when nothing was generated or assigned.
    QByteArray AsXMLString();
    QByteArray GetAsXMLString() { return AsXMLString(); }
    // Reads a CF-e: UTF-8 when its first 50 characters declare it (the
    // declaration is dropped before reading), else Windows-1252. TextoXML
    // keeps the bytes as assigned.
    void SetAsXMLString(const QByteArray &AValue);

    // Writes AsXMLString to the file, replacing it; false when the file
    // cannot be written.
    bool GravarArquivo(const QString &NomeArquivoXML);
};

// Batches of CF-e; no operations of their own.
class TLoteCFeCollection : public VUZEvEdidedUvuv<TCFe>
{
};

// The text of a CF-e's bytes: UTF-8 without its declaration when its first
// 50 characters declare UTF-8, else Windows-1252.
QString DecodificarXmlCFe(const QByteArray &AValue);
// The bytes into the file, replacing it; false when it cannot be written.
bool GravarArquivoCFe(const QString &NomeArquivoXML, const QByteArray &conteudo);

// SetAsXMLString reads the decoded text with the CF-e reader (TCFeR); a
// reader handed over here takes its place until it is taken back with an
// empty one.
using TLerXmlCFe = std::function<void(TCFe &CFe, const QString &XML)>;
void RegistrarLeitorCFe(TLerXmlCFe Leitor);

} // namespace dfeCFe

using TCFe = dfeCFe::TCFe;
