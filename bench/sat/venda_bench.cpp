// A SAT sale end to end, as "Enviar / Reenviar Venda" runs it silently: the
// CF-e built from the database (pre-issue checks included), sent through the
// real driver to the fake SAT library, the signed answer decoded and saved,
// judged, the row updated, the CF-e archived and both logs written. Timed
// from the call to its return, over rounds on the same sale made new again
// (goal: at most 300 ms on one core). The first round also pays what a run
// pays once (the device's library set up, the first statements prepared) and
// is shown apart; the goal is held against the median of the others.
//
// Build and run: cmake --build build --target bench_sat_venda &&
//                QT_QPA_PLATFORM=offscreen taskset -c 0 build/bin/bench_sat_venda
#include "sat_fixture.h"

#include "satradu_venda.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRodadas = 7;

using VendaBench = sattest::SatTest;

} // namespace

TEST_F(VendaBench, VendaDoisItens)
{
    std::vector<double> tempos;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        mudar(QStringLiteral("UPDATE SAT SET SAT_INTER_CHAVE = NULL WHERE SAT_CODIGO = 910"));
        mudar(QStringLiteral("DELETE FROM XMLS"));
        selecionar(910);
        QElapsedTimer relogio;
        relogio.start();
        SATRADU_Venda(true);
        const double ms = double(relogio.nsecsElapsed()) / 1e6;
        ASSERT_FALSE(coluna(910, QStringLiteral("SAT_INTER_CHAVE")).isEmpty())
            << dialogos.join(u'\n').toStdString();
        std::printf("rodada %d: %.1f ms%s\n", rodada + 1, ms, rodada == 0 ? " (carrega a biblioteca)" : "");
        tempos.push_back(ms);
    }
    std::vector<double> ordenados(tempos.begin() + 1, tempos.end());
    std::sort(ordenados.begin(), ordenados.end());
    const double mediana = ordenados[ordenados.size() / 2];
    std::printf("venda SAT: primeira %.1f ms, mediana %.1f ms, melhor %.1f ms (meta: 300 ms)\n",
                tempos.front(), mediana, ordenados.front());
    EXPECT_LE(mediana, 300.0);
}
