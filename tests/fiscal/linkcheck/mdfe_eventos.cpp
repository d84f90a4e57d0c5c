// A program that names nothing of the manifest library but calls the shared
// reader of event codes: the manifest's reader must still be registered.
#include "dfeconversaoevento.h"

#include <cstdio>

int main()
{
    bool ok = false;
    const TdfeTpEvento tipo = StrToTpEventoDFe(ok, QStringLiteral("110112"), QStringLiteral("MDFe"));
    if (!ok || tipo != teEncerramento) {
        std::fprintf(stderr, "110112 of the MDF-e: not mapped\n");
        return 1;
    }
    return 0;
}
