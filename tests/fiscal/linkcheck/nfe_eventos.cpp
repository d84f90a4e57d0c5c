// A program that names nothing of the NF-e library but calls the shared
// reader of event codes: the NF-e reader must still be registered.
#include "dfeconversaoevento.h"

#include <cstdio>

int main()
{
    bool ok = false;
    const TdfeTpEvento tipo = StrToTpEventoDFe(ok, QStringLiteral("110112"), QStringLiteral("NFe"));
    if (!ok || tipo != teCancelamentoPorSubstituicao) {
        std::fprintf(stderr, "110112 of the NF-e: not mapped\n");
        return 1;
    }
    return 0;
}
