#pragma once
// The provider's answer to the question of an NFS-e's view link.
#include "nfseretorno.h"

class TInfURL
{
  public:
    TInformacoesLote InformacoesLote; // not filled by any answer
    QString UrlVisualizacao;
};

class TretURL : public TRespostaNFSe
{
  public:
    TInfURL InfURL;

    // The link of the answer's ConsultarUrlVisualizacaoNfseResposta (or
    // ...Result) block; true also when the answer has neither, false only
    // when the reading throws.
    bool LerXml();

    static QList<TnfseProvedor> ProvedoresConhecidos();
};
