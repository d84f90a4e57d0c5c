// Fuzz target of the text-file import's readers: the first byte picks the
// separator, the rest is the file. Every line's columns are taken by letter
// and by number and every value is read as a decimal, without a crash or a
// sanitizer report.
#include "modules/exchange/formferimportar.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStringList>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    if (tamanho == 0 || tamanho > 64 * 1024)
        return 0;
    static const QChar separadores[] = {u';', u',', u'\t', u'|'};
    const QChar separador = separadores[dados[0] % 4];
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(dados) + 1, qsizetype(tamanho - 1));
    const QStringList linhas = texto.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    static const QStringList entradas = {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("Z"),
                                         QStringLiteral("AA"), QStringLiteral("3")};
    for (const QString &linha : linhas.mid(0, 200)) {
        for (const QString &entrada : entradas) {
            const QString valor = TFrmFerImportar::GetValue(linha, entrada, separador);
            (void)TFrmFerImportar::LimparDecimal(valor);
            (void)TFrmFerImportar::DecimalAmbiguo(valor);
        }
        (void)TFrmFerImportar::GetColumn(linha.left(8));
    }
    return 0;
}
