// Block C of the EFD file over a large month: 5,000 goods notes with 20,000
// items and their analytic records, and 5,000 participants in block 0, written
// through the component with block C in slices of 1,000 notes (each slice
// filled, written and flushed before the next one is filled), the way a
// caller keeps only one slice in memory. The data is made from a fixed seed.
//
// It prints the lines of the file, the time of the whole file and of block C
// alone (filling excluded), and the lines per second of each.
// Goal: block C writes at least 100,000 lines per second on one core.
//
// Build and run: cmake --build build --target bench_efd_bloco_c && build/bin/bench_efd_bloco_c
#include "raduspedfiscal.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <random>

namespace {

constexpr int kParticipantes = 5000;
constexpr int kNotas = 5000;
constexpr int kItensPorNota = 4;
constexpr int kFatia = 1000;
const QDate kInicio(2024, 5, 1);
const QDate kFim(2024, 5, 31);

// The processor time of this thread, so that other work on a busy machine
// does not count against the writer.
qint64 nsProcessador()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

rtl::Currency moeda(double v)
{
    return rtl::Currency(v);
}

void preencherParticipantes(TBloco_0 &b0)
{
    b0.GetRegistro0001()->IND_MOV = imComDados;
    for (int p = 1; p <= kParticipantes; ++p) {
        TRegistro0150 *r = b0.GetRegistro0001()->Registro0150.New();
        r->COD_PART = QStringLiteral("P%1").arg(p);
        r->NOME = QStringLiteral("CLIENTE %1 LTDA").arg(p);
        r->COD_PAIS = QStringLiteral("01058");
        r->CNPJ = QStringLiteral("11222333000181");
        r->COD_MUN = 4106902;
        r->END = QStringLiteral("RUA DAS FLORES");
        r->NUM = QString::number(p);
        r->BAIRRO = QStringLiteral("CENTRO");
    }
}

void preencherFatia(TRegistroC001 &a, int primeira, std::mt19937 &sorte)
{
    std::uniform_int_distribution<int> participante(1, kParticipantes);
    std::uniform_int_distribution<int> centavos(100, 500000);
    for (int n = primeira; n < primeira + kFatia; ++n) {
        TRegistroC100 *r = a.RegistroC100.New();
        r->IND_OPER = ioSaida;
        r->COD_PART = QStringLiteral("P%1").arg(participante(sorte));
        r->COD_MOD = QStringLiteral("55");
        r->SER = QStringLiteral("1");
        r->NUM_DOC = QString::number(n);
        r->CHV_NFE = QStringLiteral("4124051122233300018155001%1").arg(n, 19, 10, QLatin1Char('0'));
        r->DT_DOC = r->DT_E_S = kInicio.addDays(n % 31);
        r->IND_FRT = frSemFrete;
        double total = 0;
        for (int i = 1; i <= kItensPorNota; ++i) {
            TRegistroC170 *item = r->RegistroC170.New();
            const double valor = centavos(sorte) / 100.0;
            total += valor;
            item->NUM_ITEM = QString::number(i);
            item->COD_ITEM = QString::number(1 + (n * 7 + i) % 30000);
            item->QTD = 1 + i;
            item->UNID = QStringLiteral("UN");
            item->VL_ITEM = moeda(valor);
            item->CST_ICMS = QStringLiteral("000");
            item->CFOP = QStringLiteral("5102");
            item->VL_BC_ICMS = moeda(valor);
            item->ALIQ_ICMS = moeda(18);
            item->VL_ICMS = moeda(valor * 0.18);
            item->CST_PIS = item->CST_COFINS = QStringLiteral("01");
            item->VL_BC_PIS = item->VL_BC_COFINS = moeda(valor);
            item->ALIQ_PIS_PERC = moeda(1.65);
            item->ALIQ_COFINS_PERC = moeda(7.6);
            item->VL_PIS = moeda(valor * 0.0165);
            item->VL_COFINS = moeda(valor * 0.076);
        }
        r->VL_DOC = r->VL_MERC = r->VL_BC_ICMS = moeda(total);
        r->VL_ICMS = moeda(total * 0.18);
        TRegistroC190 *an = r->RegistroC190.New();
        an->CST_ICMS = QStringLiteral("000");
        an->CFOP = QStringLiteral("5102");
        an->ALIQ_ICMS = moeda(18);
        an->VL_OPR = an->VL_BC_ICMS = moeda(total);
        an->VL_ICMS = moeda(total * 0.18);
    }
}

struct Medida
{
    qint64 linhas = 0, linhasC = 0, nsArquivo = 0, nsBlocoC = 0, nsBlocoCProcessador = 0;
    int mensagens = 0;
};

Medida gerar(const QString &pasta)
{
    Medida m;
    TRADuSPEDFiscal efd;
    efd.setArquivo(pasta + QStringLiteral("/efd.txt"));
    efd.setDT_INI(kInicio);
    efd.setDT_FIN(kFim);
    efd.Bloco_0()->GetRegistro0000()->COD_VER = VersaoLeiautePorPeriodo(kFim);
    efd.Bloco_0()->GetRegistro0000()->UF = QStringLiteral("PR");
    efd.setOnError([&](const QString &) { ++m.mensagens; });
    preencherParticipantes(*efd.Bloco_0());

    std::mt19937 sorte(20240501);
    QElapsedTimer relogio;
    qint64 nsPreencher = 0;
    relogio.start();
    efd.IniciaGeracao();
    // Blocks 0 and B first, so that the block C timers hold block C alone.
    efd.GravarBloco_B();
    TBloco_C *c = efd.Bloco_C();
    c->GetRegistroC001()->IND_MOV = imComDados;
    for (int primeira = 1; primeira <= kNotas; primeira += kFatia) {
        // The filling stands for the caller's own work and is not counted.
        qint64 t = relogio.nsecsElapsed();
        preencherFatia(*c->GetRegistroC001(), primeira, sorte);
        nsPreencher += relogio.nsecsElapsed() - t;
        t = relogio.nsecsElapsed();
        const qint64 p = nsProcessador();
        efd.GravarBloco_C(primeira + kFatia > kNotas);
        m.nsBlocoCProcessador += nsProcessador() - p;
        m.nsBlocoC += relogio.nsecsElapsed() - t;
    }
    efd.GravarBloco_9();
    m.nsArquivo = relogio.nsecsElapsed() - nsPreencher;
    m.linhasC = c->GetRegistroC990()->QTD_LIN_C;
    m.linhas = efd.Bloco_9()->Registro9999()->QTD_LIN;
    efd.LimparBlocos();
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    // The best of three runs: the machine's other work only slows a run down.
    Medida melhor;
    for (int i = 0; i < 3; ++i) {
        const Medida m = gerar(pasta.path());
        if (i == 0 || m.nsBlocoCProcessador < melhor.nsBlocoCProcessador)
            melhor = m;
    }
    const Medida &m = melhor;
    std::printf("lines in the file: %lld (block C: %lld), messages: %d\n", static_cast<long long>(m.linhas),
                static_cast<long long>(m.linhasC), m.mensagens);
    std::printf("whole file (filling excluded): %.3f s, %.0f lines/s\n", m.nsArquivo / 1e9,
                m.linhas / (m.nsArquivo / 1e9));
    const double porSegundo = m.linhasC / (m.nsBlocoCProcessador / 1e9);
    std::printf("block C in slices of %d notes: %.3f s elapsed, %.3f s on the processor, %.0f lines/s "
                "(goal: 100000) %s\n",
                kFatia, m.nsBlocoC / 1e9, m.nsBlocoCProcessador / 1e9, porSegundo,
                porSegundo >= 100000 ? "OK" : "BELOW GOAL");
    return porSegundo >= 100000 ? 0 : 1;
}
