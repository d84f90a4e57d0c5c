#pragma once
// Reads a `config` document into a TRede. Every element is read whatever
// the interface and address types say, so a document may carry fields the
// writer would leave out; without `config` the model stays cleared.
#include "dfeleitor.h"

class TRede;

class TRedeR
{
  public:
    explicit TRedeR(TRede &ARede) : Rede(ARede) {}
    TRedeR(const TRedeR &) = delete;
    TRedeR &operator=(const TRedeR &) = delete;

    TLeitor Leitor; // Arquivo takes the text before LerXml
    TRede &Rede;    // not owned

    bool LerXml(); // always true
};
