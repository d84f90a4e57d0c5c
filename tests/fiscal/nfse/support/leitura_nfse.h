#pragma once
// What the document reader tests share: the hand-made NFS-e documents of
// tests/fixtures/nfse/nfse/<layout>/, a document read as the NFS-e core
// reads it, and money as the comparisons write it.
#include "currency.h"
#include "nfsetipos.h"

#include <QString>

class TNFSe;

namespace leituranfse {

// The text of tests/fixtures/nfse/nfse/<leiaute>/<nome>.
QString Documento(const QString &leiaute, const QString &nome);
// Reads the text into the model through InterpretarDocumento with the
// provider set; its result.
bool Ler(TNFSe &n, TnfseProvedor provedor, const QString &xml);
// The value with two decimals and a point ("25.50").
QString Dinheiro(rtl::Currency c);

} // namespace leituranfse
