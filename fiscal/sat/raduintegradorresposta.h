#pragma once
// The Integrador's own part of an answer: the session it belongs to
// (Identificador) and the Integrador's code and text for the command
// (IntegradorResposta); "EE" is its error code.
#include "dfeleitor.h"

#include <QString>

class TIntegradorResposta
{
  public:
    int Identificador = 0;
    QString Codigo;
    QString Valor;
    TLeitor Leitor;

    // Identificador 0, the texts empty.
    void Clear();
    // Fills the fields from an answer document; what it lacks stays as it was.
    void LerResposta(const QString &AResposta);
};
