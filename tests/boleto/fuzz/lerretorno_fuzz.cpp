// Fuzz target of the return-file readers of every registered bank
// (libFuzzer). Not part of the test program: scripts/test-sanitizers.sh builds
// it with clang from tests/fuzz (its CMakeLists.txt compiles the bank library
// and its texts' resource into the target) and runs it from the seeds in
// tests/fixtures/boleto; by hand, after a normal build in build/:
//
//   cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++
//         -DVX_SOURCE_DIR=$PWD -DVX_BINARY_DIR=$PWD/build   (one command)
//   cmake --build build-fuzz --target lerretorno_fuzz
//   build-fuzz/lerretorno_fuzz -max_total_time=60 tests/fixtures/boleto
//
// Any text must end in titles or in the component's exception; a crash, a
// sanitizer report or another exception is a fault.
#include "raduboleto_textos.h"
#include "support/bancos.h"
#include "support/bancoteste.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

// The banks' texts are part of the build (the resource the program links);
// without them every reader would fail on its first code, whatever the
// input. That is the target's own fault: it stops at once, naming the file,
// before any input is taken for a crash.
void conferirTextos()
{
    for (const QString &banco : cnab::ArquivosDeTextos()) {
        const QString arquivo = QStringLiteral(":/boleto/textos/") + banco + QStringLiteral(".tsv");
        if (!QFile::exists(arquivo)) {
            std::fprintf(stderr, "lerretorno_fuzz: o recurso %s falta neste build\n", qPrintable(arquivo));
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    static int argc = 1;
    static char nome[] = "lerretorno_fuzz";
    static char *argv[] = {nome, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool textos = (conferirTextos(), true);
    (void)textos;

    // The first byte picks the reader's options and the registered bank; the
    // rest is the file.
    const uint8_t opcoes = tamanho > 0 ? dados[0] : 0;
    const auto bancos = teste::BancosRegistrados();
    const teste::TBancoRegistrado &banco = bancos[(opcoes >> 3) % bancos.size()];
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char *>(dados) + (tamanho > 0 ? 1 : 0),
                   static_cast<qsizetype>(tamanho > 0 ? tamanho - 1 : 0));
    buffer.open(QIODevice::ReadOnly);

    TRADuBoleto boleto;
    banco.Preparar(boleto);
    boleto.LeCedenteRetorno = (opcoes & 1) != 0;
    boleto.LerNossoNumeroCompleto = (opcoes & 2) != 0;
    if (opcoes & 4)
        boleto.Banco().BancoClass().NumeroCorrespondente = 237;
    try {
        boleto.LerRetorno(&buffer);
    } catch (const rtl::Exception &) {
        // A clear refusal is a correct answer.
    }
    for (int i = 0; i < boleto.ListadeBoletos().Count(); ++i)
        (void)boleto.ListadeBoletos()[i].NossoNumero().size();
    return 0;
}
