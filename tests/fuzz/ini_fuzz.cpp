// Fuzz target of the INI reader: any text is read, listed and looked up
// without a crash or a sanitizer report. Inputs up to a few hundred KB reach
// files of many thousands of sections.
#include "vx_inidocument.h"

#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    TVXIniDocument doc;
    doc.setText(QString::fromLatin1(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho)));
    const QStringList secoes = doc.sections();
    for (const QString &s : secoes.mid(0, 16)) {
        (void)doc.sectionValues(s);
        (void)doc.readString(s, QStringLiteral("chave"));
    }
    (void)doc.text();
    return 0;
}
