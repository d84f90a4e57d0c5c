// Several workstations of a store closing sales of the same five products at
// once (items in a random order drawn from a fixed seed) against one database
// on a private Firebird server on 127.0.0.1, forced writes on: 1, 2, 4 and 8
// processes, each through the program's own completion (app) and through the
// statements it sends, one transaction per sale with the products locked in
// code order and a retry on conflicts (plain). Each run gets a fresh store and
// its totals are checked afterwards.
//
// Goals: no failed sale; 8 processes at least 2.5 times the sales per second
// of 1; no sale over 2 s; the program at least 0.8 times the plain clients'
// rate.
//
// Build and run: cmake --build build --target bench_app_concurrency &&
//                build/bin/bench_app_concurrency [--vendas=<per process, 50>] [--limite=<s per run, 300>]
// (about 35 s on 8 cores; fewer sales per process make the one-process rates noisy).
#include "privateserver.h"
#include "workstations.h"

#include <QApplication>
#include <QMap>

#include <cstdio>

using namespace concorrencia;

namespace {

int opcao(const QStringList &args, const QString &nome, int padrao)
{
    const QString prefixo = QStringLiteral("--") + nome + QLatin1Char('=');
    for (const QString &a : args)
        if (a.startsWith(prefixo))
            return a.mid(prefixo.size()).toInt();
    return padrao;
}

struct Linha
{
    Rodada rodada;
    QStringList conferencia;
};

const char *simNao(bool ok)
{
    return ok ? "sim" : "NÃO";
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int vendas = opcao(app.arguments(), QStringLiteral("vendas"), 50);
    const int limite = opcao(app.arguments(), QStringLiteral("limite"), 300);
    const quint32 semente = 20261217;

    vxtest::PrivateServer servidor;
    const QString porQue = servidor.start();
    if (!porQue.isEmpty()) {
        std::fprintf(stderr, "no private Firebird server: %s\n", qPrintable(porQue));
        return 1;
    }
    std::printf("private server on 127.0.0.1:%d; %d sales per process, seed %u, forced writes on\n\n",
                servidor.port, vendas, semente);

    const QList<int> processos = {1, 2, 4, 8};
    QMap<QPair<int, int>, Linha> linhas; // (mode, processes)
    std::printf("%-5s %4s %7s %6s %8s %9s %8s %9s  %s\n", "mode", "proc", "closed", "failed", "retries",
                "sales/s", "x 1 proc", "longest", "totals check");
    for (Modo modo : {Modo::Programa, Modo::Direto}) {
        for (int n : processos) {
            Loja loja;
            const QString arquivo = QStringLiteral("LOJA-%1-%2.FDB").arg(nomeModo(modo)).arg(n);
            const QString erro = criarLoja(servidor, arquivo, loja);
            if (!erro.isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(erro));
                return 1;
            }
            Linha l;
            l.rodada = rodar(loja, modo, n, vendas, semente, limite);
            l.conferencia = conferir(loja, l.rodada);
            const Rodada &r = l.rodada;
            const Linha &um = n == 1 ? l : linhas[{static_cast<int>(modo), 1}];
            const double base = um.rodada.vendasPorSegundo();
            std::printf("%-5s %4d %7d %6d %8s %9.1f %7.2fx %7lldms  %s\n", qPrintable(nomeModo(modo)), n,
                        r.feitas(), r.falhas(),
                        r.tentativas() < 0 ? "n/a" : qPrintable(QString::number(r.tentativas())),
                        r.vendasPorSegundo(), base > 0 ? r.vendasPorSegundo() / base : 0.0,
                        static_cast<long long>(r.maiorMs()),
                        l.conferencia.isEmpty()
                            ? "ok"
                            : qPrintable(QStringLiteral("%1 differences").arg(l.conferencia.size())));
            std::fflush(stdout);
            linhas[{static_cast<int>(modo), n}] = l;
        }
    }

    std::printf("\napp against plain (sales per second):\n");
    for (int n : processos) {
        const double a = linhas[{static_cast<int>(Modo::Programa), n}].rodada.vendasPorSegundo();
        const double p = linhas[{static_cast<int>(Modo::Direto), n}].rodada.vendasPorSegundo();
        std::printf("  %d proc: %.1f / %.1f = %.2fx\n", n, a, p, p > 0 ? a / p : 0.0);
    }

    // What went wrong, a few lines of each run.
    for (auto it = linhas.cbegin(); it != linhas.cend(); ++it) {
        const QStringList erros = it.value().rodada.erros() + it.value().conferencia;
        if (erros.isEmpty())
            continue;
        std::printf("\n%s, %d proc: %lld lines\n", qPrintable(nomeModo(static_cast<Modo>(it.key().first))),
                    it.key().second, static_cast<long long>(erros.size()));
        for (const QString &e : erros.mid(0, 5))
            std::printf("  %s\n", qPrintable(e));
    }

    std::printf("\ngoals (the program, app mode):\n");
    const Linha &app1 = linhas[{static_cast<int>(Modo::Programa), 1}];
    const Linha &app8 = linhas[{static_cast<int>(Modo::Programa), 8}];
    int falhas = 0;
    qint64 maior = 0;
    bool conferido = true;
    double piorRazao = 1e9;
    for (int n : processos) {
        const Linha &a = linhas[{static_cast<int>(Modo::Programa), n}];
        const Linha &p = linhas[{static_cast<int>(Modo::Direto), n}];
        falhas += a.rodada.falhas() + static_cast<int>(a.rodada.problemas.size());
        maior = std::max(maior, a.rodada.maiorMs());
        conferido = conferido && a.conferencia.isEmpty();
        if (p.rodada.vendasPorSegundo() > 0)
            piorRazao = std::min(piorRazao, a.rodada.vendasPorSegundo() / p.rodada.vendasPorSegundo());
    }
    const double escala = app1.rodada.vendasPorSegundo() > 0
                              ? app8.rodada.vendasPorSegundo() / app1.rodada.vendasPorSegundo()
                              : 0.0;
    std::printf("  failed sales 0:                     %d  %s\n", falhas, simNao(falhas == 0));
    std::printf("  8 proc >= 2.5x the rate of 1:       %.2fx  %s\n", escala, simNao(escala >= 2.5));
    std::printf("  longest sale < 2000 ms:             %lld ms  %s\n", static_cast<long long>(maior),
                simNao(maior < 2000));
    std::printf("  app >= 0.8x plain (worst of 1-8):   %.2fx  %s\n", piorRazao, simNao(piorRazao >= 0.8));
    std::printf("  totals check after every run:       %s\n", simNao(conferido));
    return 0;
}
