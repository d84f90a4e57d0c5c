#pragma once
// The cancellation of a SAT CF-e in memory: the request the program hands to
// the device (it names the CF-e by its key) and the signed cancellation CF-e
// the device returns. The groups mirror the sale's with fewer fields and
// take the same names, so the family sits in namespace dfeCFeCanc.
#include "dfecfe.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace dfeCFeCanc {

using TenderEmit = dfeCFe::TenderEmit;
using TobsFiscoCollection = dfeCFe::TobsFiscoCollection;
using TobsFiscoCollectionItem = dfeCFe::TobsFiscoCollectionItem;

class TInfCFe
{
  public:
    double versao = 0;
    QString ID;      // key of the cancellation CF-e
    QString chCanc;  // key of the CF-e cancelled
    QDateTime dhEmi; // of the cancellation; invalid: none
    QDate dEmi() const { return dhEmi.date(); }
    QTime hEmi() const { return dhEmi.isValid() ? dhEmi.time() : QTime(0, 0); }
    void SetdEmi(const QDate &AValue) { dhEmi = dfeCFe::TrocarDataCFe(dhEmi, AValue); }
    void SethEmi(const QTime &AValue) { dhEmi = dfeCFe::TrocarHoraCFe(dhEmi, AValue); }
    // The versions and keys; the date stays.
    void Clear();
};

class Tide
{
  public:
    int cUF = 0;
    int cNF = 0;
    int mod = 0;
    int nserieSAT = 0;
    int nCFe = 0;
    QDateTime dhEmi; // of the sale cancelled
    int cDV = 0;
    QString CNPJ; // of the software house
    QString signAC;
    QString assinaturaQRCODE;
    int numeroCaixa = 0;
    QDate dEmi() const { return dhEmi.date(); }
    QTime hEmi() const { return dhEmi.isValid() ? dhEmi.time() : QTime(0, 0); }
    void SetdEmi(const QDate &AValue) { dhEmi = dfeCFe::TrocarDataCFe(dhEmi, AValue); }
    void SethEmi(const QTime &AValue) { dhEmi = dfeCFe::TrocarHoraCFe(dhEmi, AValue); }
    void Clear();
    // cNF, nCFe, dhEmi, cDV and assinaturaQRCODE.
    void ClearVenda();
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
    void Clear();
};

class TDest
{
  public:
    QString CNPJCPF;
    void Clear() { CNPJCPF.clear(); }
};

class TTotal
{
  public:
    rtl::Currency vCFe;
    void Clear() { vCFe = rtl::Currency(); }
};

class TInfAdic
{
  public:
    TobsFiscoCollection obsFisco;
    void Clear() { obsFisco.Clear(); }
};

class TCFeCanc
{
  public:
    TCFeCanc();
    TCFeCanc(const TCFeCanc &) = delete;
    TCFeCanc &operator=(const TCFeCanc &) = delete;

    bool IdentarXML = false;
    TInfCFe infCFe;
    Tide ide;
    TEmit Emit; // group emit; "emit" itself is a Qt keyword macro
    TDest dest;
    QString NomeArquivo;
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    int TamanhoIdentacao = 3;
    TTotal total;
    TInfAdic infAdic;
    TSignature signature;
    QByteArray TextoXML; // the XML last generated or assigned

    void Clear();
    void ClearVenda();

    // The request for the device (SomenteDadosVenda) or the full
    // cancellation CF-e, with its declaration; also kept in TextoXML.
    QByteArray GerarXML(bool SomenteDadosVenda = false);
    // TextoXML, or the full document when nothing was generated or assigned.
    QByteArray GetAsXMLString();
    QByteArray AsXMLString() { return GetAsXMLString(); }
    // Reads a cancellation CF-e: UTF-8 when its first 50 characters declare
    // it, else Windows-1252. TextoXML keeps the bytes as assigned.
    void SetAsXMLString(const QByteArray &AValue);
    // Writes GetAsXMLString to the file, replacing it; false when the file
    // cannot be written.
    bool GravarArquivo(const QString &NomeArquivoXML);
};

// Batches of cancellations; no operations of their own.
class TLoteCFeCancCollection : public VUZEvEdidedUvuv<TCFeCanc>
{
};

} // namespace dfeCFeCanc

using TCFeCanc = dfeCFeCanc::TCFeCanc;
