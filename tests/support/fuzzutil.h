#pragma once
// What the tests that run the libFuzzer targets share: running a program
// with a time limit, and configuring and building a fuzz project with clang
// beside the main build (VX_BINARY_DIR), whose libraries it links.
#include <QString>
#include <QStringList>

namespace fuzzutil {

struct Execucao
{
    bool terminou = false; // false: killed at the time limit, or never started
    int codigo = -1;       // exit code; -1 after a crash
    QString saida;         // standard output and error together
};

Execucao executar(const QString &programa, const QStringList &argumentos, int limiteMs);

// Configures the project of `fonte` in `build` (Ninja, clang++, ccache when
// there is one) and builds `alvo`, or every target when it is empty; the
// result of the first step that fails, else of the build.
Execucao construir(const QString &fonte, const QString &build, const QString &alvo = QString());

} // namespace fuzzutil
