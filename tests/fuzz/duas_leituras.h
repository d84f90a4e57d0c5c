#pragma once
// The body shared by the fuzz targets of answer readers: the first byte of
// the input picks the reader among `leitores`, the rest is the text. A
// reading gives its result, or false for the library's own error; reading the
// same text again with a fresh reader must give the same, else the target
// stops as a crash.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Ler: bool(int leitor, const QString &texto, QString &resumo)
template <typename Ler>
int DuasLeiturasIguais(const uint8_t *dados, std::size_t tamanho, int leitores, Ler ler)
{
    if (tamanho == 0 || tamanho > 64 * 1024)
        return 0;
    const int leitor = dados[0] % leitores;
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(dados) + 1, qsizetype(tamanho - 1));
    QString primeira, segunda;
    const bool leu = ler(leitor, texto, primeira);
    if (ler(leitor, texto, segunda) != leu || primeira != segunda) {
        std::fprintf(stderr, "two readings differ:\n%s\n%s\n", qPrintable(primeira), qPrintable(segunda));
        std::abort();
    }
    return 0;
}
