// The issue sequence of one NF-e of 50 items: validation, fill, generation,
// the asynchronous send with its result query against the fake tax service
// on loopback (no scripted delay, no wait between queries), the row's update
// and the archive, as "Gerar, assinar e transmitir" runs it silently. Timed
// from the call to its return, five rounds on the same note made new again;
// the share of each step is read from the durations the sequence logs
// (goal: at most 500 ms on one core).
//
// Build and run: cmake --build build --target bench_nfe_emissao &&
//                QT_QPA_PLATFORM=offscreen taskset -c 0 build/bench/bench_nfe_emissao
//                (or build/bin/bench_nfe_emissao, wherever the build puts it)
#include "emissao_suporte.h"

#include "bibfiscal_estado.h"

#include "tests/db/fbtestdb.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kItens = 50;
constexpr int kRodadas = 5;

// Milliseconds of a logged "NAME: HH:NN:SS:ZZZ" line.
double emissaoBenchMs(const QStringList &linhas, const QString &nome)
{
    static const QRegularExpression r(QStringLiteral("^([A-Z ]+): (\\d\\d):(\\d\\d):(\\d\\d):(\\d\\d\\d)$"));
    for (const QString &l : linhas) {
        const QRegularExpressionMatch m = r.match(l);
        if (m.hasMatch() && m.captured(1) == nome)
            return ((m.captured(2).toInt() * 60 + m.captured(3).toInt()) * 60 + m.captured(4).toInt()) * 1000.0 +
                   m.captured(5).toInt();
    }
    return 0;
}

class EmissaoBench : public emissaoteste::EmissaoTest
{
};

} // namespace

TEST_F(EmissaoBench, NotaDe50Itens)
{
    // The note's item copied 49 times, every column alike but the key.
    QStringList colunas;
    {
        fbtest::Database db(path);
        for (const QStringList &r :
             db.rows(QStringLiteral("SELECT TRIM(R.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS R "
                                    "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                    "WHERE R.RDB$RELATION_NAME = 'NOTASITENS' AND R.RDB$FIELD_NAME <> 'NTI_CODIGO' "
                                    "AND F.RDB$COMPUTED_BLR IS NULL")))
            colunas << r.value(0);
    }
    ASSERT_FALSE(colunas.isEmpty());
    const QString lista = colunas.join(QStringLiteral(", "));
    for (int i = 1; i < kItens; ++i)
        exec(QStringLiteral("INSERT INTO NOTASITENS (NTI_CODIGO, %1) SELECT %2, %1 FROM NOTASITENS WHERE NTI_CODIGO = 901")
                 .arg(lista)
                 .arg(20000 + i));
    mudar(QStringLiteral("UPDATE NOTASFISCAIS SET NTF_STATUS = NULL WHERE NTF_CODIGO = 901"));

    const QStringList etapas{QStringLiteral("VALIDAR"), QStringLiteral("PREENCHER"), QStringLiteral("GERAR"),
                             QStringLiteral("TRANSMITIR"), QStringLiteral("ATUALIZAR CADASTRO")};
    std::vector<double> tempos;
    std::vector<std::vector<double>> partes;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        mudar(QStringLiteral("UPDATE NOTASFISCAIS SET NTF_CHAVE = NULL, NTF_PROTOCOLO = NULL, NTF_STATUS = NULL, "
                             "NTF_CHAVESGERADAS = NULL WHERE NTF_CODIGO = 901"));
        exec(QStringLiteral("DELETE FROM NOTASLOG"));
        NFeEmissaoEstado() = TNFeEmissaoEstado{};
        QElapsedTimer relogio;
        relogio.start();
        emitir(901, true, false, true);
        const double ms = double(relogio.nsecsElapsed()) / 1e6;
        ASSERT_EQ(coluna(901, "NTF_STATUS"), QStringLiteral("NOTA TRANSMITIDA")) << NFeEmissaoEstado().UltimoErro.toStdString();
        const QStringList linhas = linhasLog(901);
        std::vector<double> p;
        for (const QString &e : etapas)
            p.push_back(emissaoBenchMs(linhas, e));
        std::printf("rodada %d: %.1f ms (", rodada + 1, ms);
        for (qsizetype i = 0; i < etapas.size(); ++i)
            std::printf("%s%s %.0f", i ? ", " : "", qPrintable(etapas[i]), p[size_t(i)]);
        std::printf(")\n");
        tempos.push_back(ms);
        partes.push_back(p);
    }
    std::vector<double> ordenados = tempos;
    std::sort(ordenados.begin(), ordenados.end());
    const double mediana = ordenados[ordenados.size() / 2];
    std::printf("%d itens: mediana %.1f ms, melhor %.1f ms (meta: 500 ms)\n", kItens, mediana, ordenados.front());
    // The share of each step over the rounds, by the logged durations.
    double total = 0;
    std::vector<double> somas(size_t(etapas.size()), 0);
    for (const auto &p : partes)
        for (size_t i = 0; i < p.size(); ++i) {
            somas[i] += p[i];
            total += p[i];
        }
    for (qsizetype i = 0; i < etapas.size(); ++i)
        std::printf("  %-20s %5.1f%%\n", qPrintable(etapas[i]), total > 0 ? 100.0 * somas[size_t(i)] / total : 0.0);
    EXPECT_LE(mediana, 500.0);
}
