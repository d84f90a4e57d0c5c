/*
 * Holds both issue states as function statics, each built on first call.
 */
#include "bibfiscal_estado.h"

TNFeEmissaoEstado &NFeEmissaoEstado()
{
    static TNFeEmissaoEstado estado;
    return estado;
}

TNFeEmissaoExecucao &NFeEmissaoExecucao()
{
    static TNFeEmissaoExecucao execucao;
    return execucao;
}
