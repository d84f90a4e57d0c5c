// Fuzz target of the label layout language: the input's text up to its first
// NUL is the layout, the rest one label's NAME=VALUE lines. The sheet is laid
// out and prepared without a crash or a sanitizer report, whatever the tags,
// sizes, positions and values.
#include "printing/labels/vx_etiqueta_imprimir.h"

#include <QApplication>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    if (tamanho > 64 * 1024)
        return 0;
    const QByteArray texto(reinterpret_cast<const char *>(dados), static_cast<qsizetype>(tamanho));
    const qsizetype nul = texto.indexOf('\0');
    const QString layout = QString::fromUtf8(nul < 0 ? texto : texto.left(nul));
    const QString valores = nul < 0 ? QString() : QString::fromUtf8(texto.mid(nul + 1));
    TFrmEtiqueta f;
    f.EtiquetaModelo(layout);
    f.EtiquetaAddValor(valores);
    (void)f.RlEtiqueta.prepare();
    return 0;
}
