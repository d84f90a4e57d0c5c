// Fuzz target of the PIX payload reader: any text ends as a payload or in the
// component's exception; a crash or a sanitizer report is a fault.
#include "platform/rtl/exceptions.h"
#include "radupixbrcode.h"

#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    const QString texto =
        QString::fromUtf8(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    try {
        TRADuBRCode code;
        code.setAsString(texto);
        (void)code.Count();
    } catch (const rtl::Exception &) {
        // A clear refusal is a correct answer.
    }
    return 0;
}
