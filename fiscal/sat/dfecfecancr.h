#pragma once
// The cancellation reader: fills a TCFeCanc from a cancellation CF-e (or a
// request). It always clears the model first, so a document read twice
// gives the same model; absent groups and elements read as empty.
#include "dfeleitor.h"

namespace dfeCFeCanc {
class TCFeCanc;
}

namespace dfeCFeCancR {

class TCFeCancR
{
  public:
    explicit TCFeCancR(dfeCFeCanc::TCFeCanc &ACFeCanc);
    TCFeCancR(const TCFeCancR &) = delete;
    TCFeCancR &operator=(const TCFeCancR &) = delete;

    TLeitor Leitor;                // Arquivo takes the text before LerXml
    dfeCFeCanc::TCFeCanc &CFeCanc; // not owned

    bool LerXml(); // always true
};

} // namespace dfeCFeCancR

using TCFeCancR = dfeCFeCancR::TCFeCancR;
