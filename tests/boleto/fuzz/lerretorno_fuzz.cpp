// Fuzz target of the return-file readers of every registered bank
// (libFuzzer). Not part of the test program: build it by hand with clang from
// a configured and built folder, e.g.
//
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address -I.. -I../boleto -I../tests/boleto \
//     -I../tests/boleto/support -I../tests/support -Iforward/framework_core \
//     tests/testpaths/vx_caminhos.cpp $(pkg-config --cflags Qt6Core Qt6Gui Qt6Widgets) ../tests/boleto/fuzz/lerretorno_fuzz.cpp \
//     ../tests/boleto/support/bancoteste.cpp ../tests/boleto/support/bancos.cpp ../tests/support/testutil.cpp \
//     ../tests/boleto/support/bancobrasil.cpp ../tests/boleto/support/bancoitau.cpp \
//     ../tests/boleto/support/bancobradesco.cpp ../tests/boleto/support/fixturas.cpp \
//     ../tests/boleto/support/bancocaixa.cpp ../tests/boleto/support/bancosicredi.cpp \
//     ../tests/boleto/support/bancosantander.cpp ../tests/boleto/support/bancocaixasicob.cpp \
//     ../tests/boleto/support/bancobancoob.cpp \
//     ../tests/boleto/support/bancobanrisul.cpp ../tests/boleto/support/bancocecred.cpp \
//     ../tests/boleto/support/bancosafra.cpp ../tests/boleto/support/bancomercantil.cpp \
//     ../tests/boleto/support/bancobanestes.cpp \
//     ../tests/boleto/support/bancocredisis.cpp ../tests/boleto/support/bancobrb.cpp \
//     ../tests/boleto/support/bancobic.cpp ../tests/boleto/support/banconordeste.cpp \
//     ../tests/boleto/support/bancohsbc.cpp \
//     ../boleto/*.cpp framework/libframework_core.a libreport.a libui.a librtl.a \
//     $(pkg-config --libs Qt6Core Qt6Gui Qt6Widgets Qt6PrintSupport) -lqrencode -o lerretorno_fuzz
//   ./lerretorno_fuzz -max_total_time=60 ../tests/fixtures/boleto
//
// Any text must end in titles or in the component's exception; a crash, a
// sanitizer report or another exception is a fault.
#include "support/bancos.h"
#include "support/bancoteste.h"

#include <QBuffer>
#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    static int argc = 1;
    static char nome[] = "lerretorno_fuzz";
    static char *argv[] = {nome, nullptr};
    static QCoreApplication app(argc, argv);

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
