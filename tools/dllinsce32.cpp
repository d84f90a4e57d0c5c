// The state-registration library the program loads for ValidaIE, built from
// the fiscal library's per-state rules. Its one entry point takes the
// registration (its number characters) and the state abbreviation as
// zero-terminated Windows-1252 texts and answers 0 when the registration is
// valid for the state, 1 when it is not.
#include "dfeinscricao.h"

#include "platform/rtl/cp1252.h"

extern "C" __attribute__((visibility("default"))) int ConsisteInscricaoEstadual(const char *inscricao,
                                                                                const char *uf)
{
    if (!inscricao || !uf)
        return 1;
    try {
        return dfeinscricao::ValidarInscricaoEstadual(rtl::fromCp1252(QByteArray(inscricao)),
                                                      rtl::fromCp1252(QByteArray(uf)))
                   ? 0
                   : 1;
    } catch (...) {
        return 1; // nothing may cross back into the caller
    }
}
