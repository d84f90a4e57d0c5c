#pragma once
// The processed manifest: the signed MDFe element followed by the protMDFe
// element with which the tax authority authorised it, enveloped in
// mdfeProc. As a member of TMDFe it holds the document's last protocol; on
// its own it assembles the mdfeProc document, from the two texts it is
// given or from the files of the manifest and of a receipt or situation
// answer.
#include "dfeconversao.h"
#include "dfegerador.h"

#include <QDateTime>
#include <QString>

namespace mdfe {

class TProcMDFe
{
  public:
    TProcMDFe();

    TGerador Gerador;            // receives mdfeProc and the alerts
    QString PathMDFe;            // file of the manifest (file mode)
    QString PathRetConsReciMDFe; // batch-receipt answer (file mode)
    QString PathRetConsSitMDFe;  // situation answer (file mode)
    TdfeTipoAmbiente tpAmb = taProducao;
    QString verAplic;
    QString chMDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    QString Versao; // versao of mdfeProc and protMDFe, as "3.00"
    int cMsg = 0;
    QString xMsg;
    QString XML_MDFe;
    QString XML_Prot;

    // Writes mdfeProc into Gerador.ArquivoFormatoXML from XML_MDFe and
    // XML_Prot; when both are empty it first makes them from the files
    // (file mode), reading no other file than those named. Missing files and
    // values are alerts, never exceptions. True when no alert was raised; on
    // false the output is left as it was.
    bool GerarXML();
};

} // namespace mdfe
