#pragma once
// Long NFS-e consultation answers for the list reader's tests and benchmark:
// a ConsultarNfseResposta whose ListaNfse holds the given number of CompNfse,
// each an NFS-e of the plain ABRASF 2 provider around the declaration the
// ABRASF 2 writer writes for the reference RPS "empresa", numbered from 1.
#include <QString>

namespace respostaslista {

QString ConsultaComNfses(int quantas);

} // namespace respostaslista
