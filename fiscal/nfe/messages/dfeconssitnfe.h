#pragma once
// The situation consultation of one NF-e by its access key: the request and
// the answer with the authorisation protocol, the cancellation data of the
// older layouts and every event registered for the key. The answer also
// reads a synchronous batch answer once its root is renamed retConsSitNFe.
#include "dfeconversao.h"
#include "dfeeventonfe.h"
#include "dfegerador.h"
#include "dfeleitor.h"
#include "dfeprocnfe.h"
#include "dferetornows.h"
#include "vuzevedideduvuv.h"

#include <QDateTime>
#include <QString>

class TConsSitNFe
{
  public:
    TGerador Gerador;
    TdfeTipoAmbiente tpAmb = taProducao;
    QString chNFe; // the 44-digit access key
    QString Versao;

    // Writes the request into Gerador.ArquivoFormatoXML; true when the
    // writer raised no alert.
    bool GerarXML();
};

// The cancellation result of the layouts that answered with infCanc.
class TRetCancNFe
{
  public:
    TdfeTipoAmbiente tpAmb = taProducao;
    QDateTime dhRecbto;
    int cStat = 0;
    int cUF = 0;
    QString chNFe;
    QString verAplic;
    QString nProt;
    QString xMotivo;
};

class TRetEventoNFeCollectionItem
{
  public:
    TRetEventoNFe RetEventoNFe;
};
class TRetEventoNFeCollection : public VUZEvEdidedUvuv<TRetEventoNFeCollectionItem>
{
};

class TRetConsSitNFe : public TDFeRetornoLido
{
  public:
    int cUF = 0;
    QDateTime dhRecbto;
    QString chNFe;
    TProcNFe ProcNFe; // receives the protocol
    TRetCancNFe RetCancNFe;
    TRetEventoNFeCollection RetEventoNFe; // emptied by every read
    QString nRec;
    QString XMLprotNFe; // the whole protNFe element

    // False when the answer holds no retConsSitNFe or on any error while
    // reading; what was read before the error stays.
    bool LerXml();
};
