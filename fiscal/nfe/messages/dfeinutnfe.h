#pragma once
// Number skipping: the request that declares a range of note numbers of one
// model and series as never to be used, the service's answer, and the
// loading of a stored request or ProcInutNFe (request and answer together)
// back into the request.
#include "dfeconversao.h"
#include "dfegerador.h"
#include "dfeleitor.h"
#include "dfesignature.h"

#include <QDateTime>
#include <QString>

// The service's answer.
class TRetInutNFe
{
  public:
    TRetInutNFe() = default;
    TRetInutNFe(const TRetInutNFe &) = delete;
    TRetInutNFe &operator=(const TRetInutNFe &) = delete;

    QString versao;
    QString Id;
    TdfeTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    TLeitor Leitor; // the caller puts the answer into Leitor.Arquivo
    int cStat = 0;
    QString xMotivo;
    QString xJust;
    int cUF = 0;
    int ano = 0;
    QString CNPJ; // CNPJ, or the CPF of an issuer of Mato Grosso
    int mod = 0;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QDateTime dhRecbto;
    QString nProt;

    // False when the text holds neither retInutNFe nor infInut, or on any
    // error while reading (what was read before stays).
    bool LerXml();
};

// The request.
class TinutNFe
{
  public:
    TinutNFe();
    TinutNFe(const TinutNFe &) = delete;
    TinutNFe &operator=(const TinutNFe &) = delete;

    TGerador Gerador;
    TLeitor Leitor; // used by LerXMLFromString
    TdfeTipoAmbiente tpAmb = taProducao;
    int cUF = 0;
    int ano = 0;  // four or two digits; two after writing
    QString CNPJ; // the issuer's CNPJ, or its CPF in Mato Grosso (51)
    int mod = 0;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    QString xJust;
    QString Id; // computed by the writer or read back
    QString Versao;
    TRetInutNFe RetInutNFe; // filled by LerXMLFromString
    TSignature Signature;
    QString XML; // the text given to LerXMLFromString

    // The identifier of the current fields: "ID", state, year, issuer (a
    // Mato Grosso CPF after "000"), model, series and the range.
    QString GerarId() const;
    // Writes the request into Gerador.ArquivoFormatoXML and sets Id; true
    // when the writer raised no alert (the text is complete either way).
    bool GerarXML();
    // Reads a stored request or ProcInutNFe: the request fields, the
    // signature and, into RetInutNFe, the answer. The answer reader's result.
    bool LerXMLFromString(const QString &AXML);
};
