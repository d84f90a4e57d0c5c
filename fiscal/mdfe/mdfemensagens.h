#pragma once
// The manifest's own requests and answers of the tax services: the query of
// one manifest by key (consSitMDFe) and of the manifests not yet closed
// (consMDFeNaoEnc), the answer of a batch send (retEnviMDFe), the answer of
// a key query, which is also the synchronous send's (retConsSitMDFe, with
// its protocol, the infrastructure protocol and the events), and the answer
// of the not-closed query (retConsMDFeNaoEnc). The status, receipt and
// distribution messages are the ones the NF-e uses.
#include "dfegerador.h"
#include "dfeleitor.h"
#include "dferetenvnfe.h" // TInfREC
#include "mdfeeventomdfe.h"
#include "mdfeprocmdfe.h"
#include "vuzevedideduvuv.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace mdfe {

// The receipt of a batch answer is the one of the NF-e's.
using TInfREC = ::TInfREC;

class TConsSitMDFe
{
  public:
    TGerador Gerador;
    TdfeTipoAmbiente tpAmb = taProducao;
    QString chMDFe;
    QString Versao; // the service version, "3.00"

    // Writes the request into Gerador.ArquivoFormatoXML; true when no alert
    // was raised (an invalid key raises "Chave do MDFe inválida").
    bool GerarXML();
};

class TConsMDFeNaoEnc
{
  public:
    TGerador Gerador;
    TdfeTipoAmbiente tpAmb = taProducao;
    QString CNPJCPF; // CNPJ with more than 11 digits, else CPF
    QString Versao;

    bool GerarXML();
};

// What every answer of the manifest's services opens with, and its reading.
class TRespostaMDFe
{
  public:
    TRespostaMDFe(const TRespostaMDFe &) = delete;
    TRespostaMDFe &operator=(const TRespostaMDFe &) = delete;

    TLeitor Leitor; // the caller puts the answer into Leitor.Arquivo
    QString versao;
    TdfeTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;

  protected:
    TRespostaMDFe() = default;
    ~TRespostaMDFe() = default;

    // Reads the answer whose root is raiz from Leitor.Arquivo: its status
    // fields, then lerCorpo on the root block. False without the root or on
    // any error while reading; what was read before the error stays.
    bool LerResposta(const QString &raiz, const std::function<void(TLeitor &)> &lerCorpo);
};

class TretEnvMDFe : public TRespostaMDFe
{
  public:
    TretEnvMDFe() = default;

    TInfREC InfRec;

    // False without a retEnviMDFe or on any error while reading; what was
    // read before the error stays.
    bool LerXml();
};

// The protocol of the infrastructure the manifest went through, when the
// answer carries one.
class TProcInfraSA
{
  public:
    QString nProtDTe;
    QDateTime dhProt;
};

class TRetEventoMDFeCollectionItem
{
  public:
    TRetEventoMDFe RetEventoMDFe;
};
class TRetEventoMDFeCollection : public VUZEvEdidedUvuv<TRetEventoMDFeCollectionItem>
{
  public:
    TRetEventoMDFeCollectionItem *Add() { return New(); }
};

class TRetConsSitMDFe : public TRespostaMDFe
{
  public:
    TRetConsSitMDFe();

    QString chMDFe; // of the protocol
    TProcMDFe protMDFe;
    std::unique_ptr<TRetEventoMDFeCollection> procEventoMDFe;
    QString XMLprotMDFe; // the protMDFe element as it came
    TProcInfraSA procInfraSA;

    // The protocol and the infrastructure group only for 100, 101 and 132;
    // the events always. False without a retConsSitMDFe or on any error.
    bool LerXml();
};

class TRetInfMDFeCollectionItem
{
  public:
    QString chMDFe;
    QString nProt;
};
class TRetInfMDFeCollection : public VUZEvEdidedUvuv<TRetInfMDFeCollectionItem>
{
  public:
    TRetInfMDFeCollectionItem *Add() { return New(); }
};

class TRetConsMDFeNaoEnc : public TRespostaMDFe
{
  public:
    TRetConsMDFeNaoEnc();

    std::unique_ptr<TRetInfMDFeCollection> InfMDFe;

    bool LerXml();
};

} // namespace mdfe
