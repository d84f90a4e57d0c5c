#pragma once
// The distribution of manifests and their events by the authority, on the
// manifest's own layout: the request (distMDFe: environment, application
// version, which documents, whether the answer comes compressed and the
// last NSU received) and the answer (retDistMDFe, whose lot of proc
// elements comes either as it is, loteDistMDFe, or as Base64 of its gzip,
// loteDistMDFeComp). Each proc holds one document, read with the same
// readers as the NF-e's distribution packages.
#include "dfedistdfeint.h"
#include "dfegerador.h"
#include "dfeleitor.h"
#include "dferetornows.h"
#include "vuzevedideduvuv.h"

#include <QString>

namespace mdfe {

class TDistMDFe
{
  public:
    TGerador Gerador;
    TdfeTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    // "0" authorised by the state, "1" loaded, "2" unloaded, "3" crossing
    // it, "8" the three, "9" every document that names the state.
    int indDFe = 9;
    // 1: the lot comes compressed (loteDistMDFeComp).
    int indCompRet = 1;
    QString ultNSU; // empty is 0: from the first document on
    QString Versao; // "3.00"

    // Writes the request into Gerador.ArquivoFormatoXML. An ultNSU that is
    // not a number of up to 15 digits, an indicator outside its codes or an
    // application version outside 1 to 20 characters raises an alert. True
    // when no alert was raised.
    bool GerarXML();
};

// One document of the lot: the package of the NF-e's distribution (its
// NSU, the document read, the file it was saved to, the reason it could not
// be read) with the schema name as the answer gave it.
class TDocDistMDFeItem : public TdocZipCollectionItem
{
  public:
    QString NomeSchema; // "procMDFe_v3.00.xsd", ...
};
class TDocDistMDFeCollection : public VUZEvEdidedUvuv<TDocDistMDFeItem>
{
};

class TRetDistMDFe : public TDFeRetornoLido
{
  public:
    QString ultNSU;
    QString XML;  // the whole answer
    QString Lote; // the lot as read (unpacked when it came compressed)
    TDocDistMDFeCollection docs;

    // False without retDistMDFe. A compressed lot that cannot be unpacked
    // (not Base64, not gzip, above TRetDistDFeInt::LimiteDocumento) raises
    // rtl::Exception. A proc whose document is not well-formed XML keeps its
    // NSU and schema with the reason in Erro, and the others are read.
    bool LerXml();
};

} // namespace mdfe
