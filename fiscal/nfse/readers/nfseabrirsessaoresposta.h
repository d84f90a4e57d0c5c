#pragma once
// The provider's answer to the opening of a session (the EL provider only):
// the session identifier sent with the batch, and the messages.
#include "nfseretorno.h"

class TInfAbrirSessao
{
  public:
    QString HashIdentificador;
    TMsgRetornoAbreSessaoCollection MsgRetorno;
};

class TretAbrirSessao : public TRespostaNFSe
{
  public:
    TInfAbrirSessao InfAbrirSessao;

    // Reads the EL answer: the identifier from return and the mensagens;
    // false, with nothing read, for any other provider, and when the
    // reading throws.
    bool LerXml();

    static QList<TnfseProvedor> ProvedoresConhecidos();
};
