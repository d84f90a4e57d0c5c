#pragma once
// Clean-ups of provider XML, done on the whole answer as plain text before it
// is read, so that one reader finds the elements of many providers by their
// bare names. Every replacement is exact, case-sensitive and applies to every
// occurrence. None of them parses XML; none of them fails.
#include "nfsetipos.h"

// Removes the namespace prefixes of element tags ("<ns2:CompNfse>" becomes
// "<CompNfse>"), then the provider's own clean-ups: for proNFSeBrasil,
// proSigCorp and proMegaSoft the CDATA sections become escaped text (their
// content never turns into markup) and "R$" goes; for proGoverna every "tc"
// and "ts" goes; for proEgoverneISS "http//" becomes "https://".
QString RetirarPrefixosNFSe(const QString &xml, TnfseProvedor provedor);
// "<" + prefixo becomes "<", then "</" + prefixo becomes "</".
QString RetirarPrefixo(const QString &xml, const QString &prefixo);
// Removes seven known default-namespace declarations.
QString RetirarNameSpacesNFSe(const QString &xml);
// Removes every ' xml:lang="pt-BR"'.
QString RetirarXmlLang(const QString &xml);
// Removes blanks and carriage returns next to tag brackets; line feeds stay.
QString RemoverEspacosEntreTags(const QString &texto);
// "1" when the text holds "<Cidade>", else "2".
QString IdentificarTagCidade(const QString &texto);
