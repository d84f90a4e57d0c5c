#pragma once
// The service-status request and its answer. Shared by the NF-e and the
// MDF-e status services: the MDF-e passes the suffix "MDFe" (appended to the
// root's name) and leaves cUF out.
#include "dfeconversao.h"

#include <QDateTime>
#include <QString>

class TConsStatServ
{
  public:
    // ADeclaracaoNamespace is the whole attribute: name, "=" and quoted value.
    TConsStatServ(const QString &AVersao, const QString &ADeclaracaoNamespace, const QString &ASufixoTag,
                  bool AIncluircUF);

    TdfeTipoAmbiente tpAmb = taProducao;
    int cUF = 0;
    QString Versao;
    QString DeclaracaoNamespace;
    QString SufixoTag;
    bool IncluircUF = true;

    // The request in one piece, without blanks between elements.
    QString GerarXML() const;
};

class TRetConsStatServ
{
  public:
    explicit TRetConsStatServ(const QString &ASufixoTag);

    QString versao;
    TdfeTipoAmbiente tpAmb = taProducao;
    QDateTime dhRecbto;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString verAplic;
    int tMed = 0; // average processing time, seconds
    QDateTime dhRetorno;
    QString xObs;
    QString SufixoTag;  // not used by the reader
    QString XmlRetorno; // the answer, put in by the caller

    // Reads XmlRetorno; false when it could not be read (what was read
    // before the error stays).
    bool LerXml();
};
