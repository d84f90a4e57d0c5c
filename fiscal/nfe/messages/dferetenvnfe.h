#pragma once
// The answer of the batch send of NF-e: the status of the batch and, for an
// asynchronous batch, the receipt by which its result is asked for later.
#include "dfeconversao.h"
#include "dfeleitor.h"

#include <QDateTime>
#include <QString>

// Receipt data of a batch-send answer.
class TInfREC
{
  public:
    QString nRec;
    QDateTime dhRecbto;
    int tMed = 0; // average processing time, in seconds
};

class TretEnvNFe
{
  public:
    TretEnvNFe() = default;
    TretEnvNFe(const TretEnvNFe &) = delete;
    TretEnvNFe &operator=(const TretEnvNFe &) = delete;

    QString versao;
    TdfeTipoAmbiente tpAmb = taProducao;
    int cStat = 0;
    TLeitor Leitor; // the caller puts the answer into Leitor.Arquivo
    int cUF = 0;
    QString verAplic;
    QString xMotivo;
    TInfREC InfREC;

    // False when the answer holds no retEnviNFe or on any error while
    // reading; what was read before the error stays.
    bool LerXml();
};
