// "ENVIA TUDO" of the pending-notes screen over 100 pending NFC-e, each
// re-dated, filled, generated, signed, sent synchronously to the fake tax
// service on loopback (no scripted delay) and its answer written back and
// archived. Timed from the click to the end lines; prints notes per minute
// (goal: at most 30 s on one core).
//
// Build and run: cmake --build build --target bench_nfe_pendencias &&
//                QT_QPA_PLATFORM=offscreen taskset -c 0 build/bin/bench_nfe_pendencias
#include "eventos_suporte.h"

#include "dm.h"
#include "formauxnfependencias.h"
#include "vx_controls.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>

#include <cstdio>
#include <ctime>

namespace {

constexpr int kNotas = 100;

class PendenciasBench : public eventosteste::EventosTest
{
};

} // namespace

TEST_F(PendenciasBench, EnviaTudo100NFCe)
{
    for (int i = 1; i < kNotas; ++i)
        copiarNFCe(1000 + i);
    autorizador->protocolosUnicos = true;

    TFrmAuxNFEPendencias f;
    f.CbStatus->setCurrentIndex(5);
    f.CbTipo->setCurrentIndex(0);
    f.BtnPesquisarClick();
    ui::ModalAnswers respostas;
    responder(respostas);

    QElapsedTimer relogio;
    int notas = 0;
    double anterior = 0;
    f.OnAntesDaNota = [&] {
        // Every tenth note: the time the last ten took.
        if (notas++ % 10 == 0 && notas > 1) {
            const double agora = double(relogio.nsecsElapsed()) / 1e9;
            std::printf("  notas %3d: %.2f s\n", notas - 1, agora - anterior);
            anterior = agora;
        }
    };
    relogio.start();
    const std::clock_t cpu = std::clock();
    f.BtnTransmiteTodas->Click();
    const double s = double(relogio.nsecsElapsed()) / 1e9;
    const double cpuS = double(std::clock() - cpu) / CLOCKS_PER_SEC;

    EXPECT_EQ(f.Erros(), 0) << f.LblErros->text().toStdString();
    EXPECT_EQ(autorizador->lotes().size(), kNotas);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM NOTASFISCAIS WHERE NTF_MODELO = '65' AND "
                                   "NTF_STATUS = 'NOTA TRANSMITIDA'"))
                  .toInt(),
              kNotas);
    // The processor time includes the fake service's threads.
    std::printf("%d NFC-e: %.2f s (processador %.2f s), %.0f notas por minuto (meta: 30 s)\n", kNotas, s,
                cpuS, kNotas * 60.0 / s);
    EXPECT_LE(s, 30.0);
}
