#pragma once
// The processed NF-e: the signed NFe element followed by the protNFe element
// with which the tax service authorised it, enveloped in nfeProc. As a member
// of TNFe it holds the protocol data of the document; on its own it assembles
// the nfeProc document, either from the two texts it is given or from the
// files of the NF-e and of a receipt or situation answer.
#include "dfeconversao.h"
#include "dfegerador.h"

#include <QDateTime>
#include <QString>

class TProcNFe
{
  public:
    TProcNFe();

    TGerador Gerador; // the envelope is written into Gerador.ArquivoFormatoXML
    QString ArqNFe;
    QString ArqRetConsReci; // batch-receipt answer holding protNFe groups
    QString ArqRetConsSit;  // situation-query answer
    TdfeTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    QString chNFe;
    QDateTime dhRecbto;
    QString nProt; // empty: no protocol
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString versao; // text of the versao attributes, such as "4.00"
    int cMsg = 0;
    QString xMsg;
    QString XMLNFe;
    QString XMLProt;

    // Builds Gerador.ArquivoFormatoXML from XMLNFe and XMLProt; when both
    // are empty, first builds them from the files. True when no alert was
    // raised; on false the output is left as the previous call made it.
    bool GerarXML();
    // "<tag>" + the text between the first "<tag>" and the next "</tag>" of
    // Texto (empty when there is none) + "</tag>": always the element.
    static QString MontarTag(const QString &Tag, const QString &Texto);
};
