// Fuzz target of the RTF reader of the document models: any bytes give a
// document or the reader's error, never a crash or a sanitizer report, and a
// document read is written and read again without an error.
#include "printing/documents/rtf_documento.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    if (tamanho > 256 * 1024)
        return 0;
    const QByteArray rtf(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    QTextDocument doc;
    rtfdoc::TPaginaRtf pagina;
    try {
        rtfdoc::Ler(rtf, doc, &pagina);
    } catch (const rtfdoc::ERtfError &) {
        return 0; // the reader's own error: part of the contract
    }
    const QByteArray escrito = rtfdoc::Escrever(doc, pagina);
    QTextDocument outro;
    try {
        rtfdoc::Ler(escrito, outro);
    } catch (const rtfdoc::ERtfError &e) {
        std::fprintf(stderr, "the RTF written does not read back: %s\n", qPrintable(e.message()));
        std::abort();
    }
    return 0;
}
