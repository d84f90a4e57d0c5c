#pragma once
// The MDF-e XML reader: fills a TMDFe from the text of a manifest, bare or
// inside mdfeProc with its protocol. It reads the tree the writer makes,
// leniently: an absent group leaves the model as it was, an absent element
// reads as the empty value of its field, a code nobody knows gives the
// first member of its enumeration. A list is emptied only when the reader
// comes to its group, so the road seals and the insurance of a 1.00
// manifest (layout 3.00 groups) keep what the model held.
#include "dfeleitor.h"

namespace mdfe {

class TMDFe;

class TMDFeR
{
  public:
    explicit TMDFeR(TMDFe &AMDFe);
    TMDFeR(const TMDFeR &) = delete;
    TMDFeR &operator=(const TMDFeR &) = delete;

    TLeitor Leitor; // the caller puts the document into Leitor.Arquivo
    TMDFe &MDFe;    // not owned

    // Reads Leitor.Arquivo into the manifest; true when it was read.
    // Throws a general exception (rtl::Exception) "Não encontrei o
    // atributo: Id" when infMDFe has no Id with a digit (nothing is read),
    // "Não encontrei o atributo: versao" when its versao is no number (the
    // Id is set), and the reader's conversion error for a date or date-time
    // element that is not in the standard's form.
    bool LerXml();
};

} // namespace mdfe
