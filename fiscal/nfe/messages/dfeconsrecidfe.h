#pragma once
// The batch-receipt consultation: the request by receipt number and the
// answer with the protocol of every document of the batch. Shared by the
// NF-e and the MDF-e: the document suffix ("NFe", "MDFe") is part of the
// element names.
#include "dfeconversao.h"
#include "dfegerador.h"
#include "dfeleitor.h"
#include "vuzevedideduvuv.h"

#include <QDateTime>
#include <QString>

class TConsReciDFe
{
  public:
    // ADeclaracaoNamespace is the whole attribute, name and quoted value.
    TConsReciDFe(const QString &AVersao, const QString &ADeclaracaoNamespace, const QString &ASufixoTag);

    TGerador Gerador;
    TdfeTipoAmbiente tpAmb = taProducao;
    QString nRec;
    QString Versao;
    QString DeclaracaoNamespace;
    QString SufixoTag;

    // Writes the request into Gerador.ArquivoFormatoXML; true when the
    // writer raised no alert (a receipt of other than 15 digits raises one).
    bool GerarXML();
};

// The protocol of one document of the batch.
class TProtDFeCollectionItem
{
  public:
    QString Id;
    TdfeTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    QString chDFe; // read from chNFe or chMDFe
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString XMLprot; // the whole protocol element, start and end tags included
    int cMsg = 0;
    QString xMsg;
};
class TProtDFeCollection : public VUZEvEdidedUvuv<TProtDFeCollectionItem>
{
};

class TRetConsReciDFe
{
  public:
    explicit TRetConsReciDFe(const QString &ASufixoTag);
    TRetConsReciDFe(const TRetConsReciDFe &) = delete;
    TRetConsReciDFe &operator=(const TRetConsReciDFe &) = delete;

    TLeitor Leitor; // the caller puts the answer into Leitor.Arquivo
    QString versao;
    TdfeTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    QString nRec;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    int cMsg = 0;
    QString xMsg;
    TProtDFeCollection ProtDFe; // filled only for a processed batch (104)
    const QString SufixoTag;

    // False when the answer holds no retConsReci element of the suffix or
    // on any error while reading; what was read before the error stays.
    bool LerXml();
    // The log lines of the answer read (layout, environment, application,
    // receipt, status, reason, state), with cMsg and xMsg when asked.
    QString TextoLog(bool comMensagem) const;
};
