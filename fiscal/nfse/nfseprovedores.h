#pragma once
// The provider table: the name of each provider as the municipality table of
// the NFS-e configuration writes it, and the XML layout family and schema
// version that follow from the provider.
#include "nfsetipos.h"

// Provider of a name ("Ginfes", "Infisc-v11"), whole text, letter case
// ignored; ok false and proNenhum when no provider bears it.
TnfseProvedor NomeParaProvedor(bool &ok, const QString &nome);
// loNone for an ordinal outside the type.
TLayOutXML LayoutDoProvedor(TnfseProvedor provedor);
// ve100 for an ordinal outside the type.
TVersaoNFSe VersaoDoProvedor(TnfseProvedor provedor);

// The parameter file of that name in the folder ("Cidades.ini", a
// provider's file): the name as given when it is there, else the first file
// (in name order) whose name equals it without regard to case, so files
// written where names ignore case are still found. Empty when there is none.
QString ArquivoParametroNFSe(const QString &pasta, const QString &nome);
