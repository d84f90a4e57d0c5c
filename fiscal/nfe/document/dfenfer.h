#pragma once
// The NF-e/NFC-e XML reader: fills one TNFe from the text of a bare NFe
// element or of an nfeProc that also carries the authorisation protocol, in
// the layouts 2.00 to 4.00. It is the counterpart of TNFeW and is built on
// the text scanner TLeitor: it cuts blocks out of the text by tag name and
// reads the first element of each name in the block cut last, so its quirks
// (first match, field names compared without case) are part of what it
// reads.
//
// The reader never resets the document: it overwrites the fields it reads,
// empties the lists it fills and leaves everything else as it was, so the
// caller hands it a freshly created TNFe. Reading changes a few values on
// the way: a cNF of 0 becomes -2 (the key is rebuilt with code 0 rather than
// a drawn one), the country of enderEmit and enderDest defaults to 1058 and
// "BRASIL", a document without dest gets indIEDest iie9, the refNFP mod
// loses its leading zero, the ICMS CST is refined by ICMSPart and ICMSST, the
// IPI CST is preset by tpNF, a missing cRegTrib gives RTISSNenhum, qrCode
// loses its CDATA markers and date-times their time-zone suffix.
#include "dfeleitor.h"

#include <QString>
#include <QStringList>

class TNFe;

class TNFeR
{
  public:
    // Keeps ANFe (not owned) as the document to fill.
    explicit TNFeR(TNFe &ANFe);
    ~TNFeR();
    TNFeR(const TNFeR &) = delete;
    TNFeR &operator=(const TNFeR &) = delete;

    TLeitor Leitor; // the caller puts the document text into Leitor.Arquivo
    TNFe &NFe;

    // One line "tag: value" for every coded element that is present with a
    // value its conversion does not know (the field got the conversion's
    // first value all the same), for diagnostics only: the reading does not
    // report it. Emptied by every LerXml.
    QStringList ListaDeAlertas;

    // Reads Leitor.Arquivo into NFe. Reads the whole document and returns
    // true whenever it returns.
    // Throws rtl::Exception "Não encontrei o atributo: Id" when the Id of
    // infNFe holds no digit, "Não encontrei o atributo: versao" when its
    // versao is missing or no number; throws rtl::EConvertError when an item
    // number, the cMunFG of retTransp, the dia of a forDia or a date or time
    // element cannot be converted. After such an error the groups read so far
    // stay in NFe, and Leitor.Arquivo holds "Item " + the text of the item
    // being read when the error came from an item; it holds the whole
    // document again after a complete reading.
    bool LerXml();
};
