/*
 * Creates the process-wide issue state on first use and shares it.
 */
#include "bibfiscal_estado.h"

TNFeEmissaoEstado &NFeEmissaoEstado()
{
    static TNFeEmissaoEstado estado;
    return estado;
}
