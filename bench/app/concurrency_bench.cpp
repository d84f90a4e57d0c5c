// Several workstations of a store closing sales at once against one database
// on a private Firebird server on 127.0.0.1, forced writes on, each through
// the program's own completion (app) and through the statements it sends,
// one transaction per sale with the products locked in code order and a
// retry on conflicts (plain). Two scenarios: every sale holds the same five
// products (the counter's best sellers), and each sale takes five of fifty
// (items in a random order drawn from a fixed seed). At each workstation
// count the two modes take turns, round after round (app first in one round,
// plain first in the next), so a change of the shared disk's speed falls on
// both alike; the ratio is taken within each round. Each run gets a fresh
// store and its totals are checked afterwards.
//
// Goals: no failed sale and the totals right everywhere; the program at
// least 0.8 times the plain clients' rate at every count; on the same five
// products, 16 workstations with no sale over 2 s and at least the sales per
// second of 8, and 32 with no sale over 5 s.
//
// Build and run: cmake --build build --target bench_app_concurrency &&
//   build/bin/bench_app_concurrency [--estacoes=<counts, 1,2,4,8,16,32>] [--rodadas=<per count, 2>]
//     [--produtos=<in the store>] [--itens=<per sale>] [--vendas=<per workstation, 30>]
//     [--limite=<s per run, 300>]
// Without --produtos and --itens both scenarios run (5 of 5, then 5 of 50);
// with either, that one only (the other taken as 5).
// Columns: failed sales, the longest sale, sales per second (the mean of the
// rounds), app/plain (the median of the rounds' ratios), the server's CPU
// (seconds of CPU per second of the run, all rounds) and the time spent in
// the step that locks the product rows (waiting for other workstations'
// sales and booking the items), per sale.
#include "privateserver.h"
#include "workstations.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

using namespace concorrencia;

namespace {

QString opcao(const QStringList &args, const QString &nome)
{
    const QString prefixo = QStringLiteral("--") + nome + QLatin1Char('=');
    for (const QString &a : args)
        if (a.startsWith(prefixo))
            return a.mid(prefixo.size());
    return QString();
}

int opcaoInt(const QStringList &args, const QString &nome, int padrao)
{
    const QString v = opcao(args, nome);
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && n > 0 ? n : padrao;
}

// CPU seconds the process has used so far (user and system).
double cpuDoProcesso(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !f.open(QIODevice::ReadOnly))
        return 0.0;
    const QByteArray linha = f.readAll();
    // The fields after the command's closing parenthesis: state is the 3rd
    // field, utime the 14th, stime the 15th.
    const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 13)
        return 0.0;
    return (campos[11].toDouble() + campos[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Cenario
{
    int produtos = 5;
    int itens = 5;
};

// What the rounds of one mode at one count add up to.
struct Soma
{
    int feitas = 0;
    int falhas = 0;
    qint64 maiorMs = 0;
    double somaTaxas = 0.0;
    int rodadas = 0;
    double cpu = 0.0;
    double segundos = 0.0;
    qint64 esperaMs = 0;
    QStringList erros;

    void juntar(const Rodada &r, const QStringList &conferencia, double cpuGasto, double duracao)
    {
        feitas += r.feitas();
        falhas += r.falhas() + static_cast<int>(r.problemas.size()) + static_cast<int>(conferencia.size());
        maiorMs = std::max(maiorMs, r.maiorMs());
        somaTaxas += r.vendasPorSegundo();
        ++rodadas;
        cpu += cpuGasto;
        segundos += duracao;
        esperaMs += r.esperaMs();
        erros << r.erros() << conferencia;
    }
    double taxa() const { return rodadas ? somaTaxas / rodadas : 0.0; }
};

double mediana(QList<double> v)
{
    if (v.isEmpty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const qsizetype m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2.0;
}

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
    const QStringList args = app.arguments();
    const int vendas = opcaoInt(args, QStringLiteral("vendas"), 30);
    const int limite = opcaoInt(args, QStringLiteral("limite"), 300);
    const int rodadas = opcaoInt(args, QStringLiteral("rodadas"), 2);
    QList<int> contagens;
    for (const QString &c : opcao(args, QStringLiteral("estacoes")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (c.toInt() > 0)
            contagens << c.toInt();
    if (contagens.isEmpty())
        contagens = {1, 2, 4, 8, 16, 32};
    QList<Cenario> cenarios;
    if (opcao(args, QStringLiteral("produtos")).isEmpty() && opcao(args, QStringLiteral("itens")).isEmpty()) {
        cenarios = {{5, 5}, {50, 5}};
    } else {
        Cenario c{opcaoInt(args, QStringLiteral("produtos"), 5), opcaoInt(args, QStringLiteral("itens"), 5)};
        if (c.itens > c.produtos) {
            std::fprintf(stderr, "--itens (%d) above --produtos (%d)\n", c.itens, c.produtos);
            return 2;
        }
        cenarios << c;
    }
    const quint32 semente = 20261217;

    vxtest::PrivateServer servidor;
    const QString porQue = servidor.start();
    if (!porQue.isEmpty()) {
        std::fprintf(stderr, "no private Firebird server: %s\n", qPrintable(porQue));
        return 1;
    }
    std::printf("private server on 127.0.0.1:%d; %d sales per workstation, %d rounds per count (modes "
                "alternated), seed %u, forced writes on\n",
                servidor.port, vendas, rodadas, semente);

    int falhasApp = 0, falhasTodas = 0;
    bool conferido = true;
    double piorRazao = 1e9;
    QList<QString> metas;
    int arquivo = 0;
    for (const Cenario &cenario : cenarios) {
        std::printf("\n%d of %d products per sale\n", cenario.itens, cenario.produtos);
        std::printf("%4s  %-5s %6s %8s %8s %9s %8s %11s\n", "ws", "mode", "failed", "longest", "sales/s",
                    "app/plain", "srv cpu", "lock ms/sale");
        QMap<int, Soma> somaApp; // by workstation count
        for (int n : contagens) {
            Soma soma[2];
            QList<double> razoes;
            for (int r = 0; r < rodadas; ++r) {
                const Modo ordem[2] = {r % 2 ? Modo::Direto : Modo::Programa,
                                       r % 2 ? Modo::Programa : Modo::Direto};
                double taxa[2] = {0.0, 0.0};
                for (Modo modo : ordem) {
                    Loja loja;
                    const QString erro = criarLoja(servidor, QStringLiteral("LOJA-%1.FDB").arg(++arquivo), loja,
                                                   cenario.produtos);
                    if (!erro.isEmpty()) {
                        std::fprintf(stderr, "%s\n", qPrintable(erro));
                        return 1;
                    }
                    const double cpuAntes = cpuDoProcesso(servidor.processId());
                    QElapsedTimer relogio;
                    relogio.start();
                    const Rodada rodada = rodar(loja, modo, n, vendas, semente + static_cast<quint32>(r) * 1000,
                                                limite, cenario.itens);
                    const double duracao = static_cast<double>(rodada.decorridoMs()) / 1000.0;
                    const double cpu = cpuDoProcesso(servidor.processId()) - cpuAntes;
                    const QStringList conferencia = conferir(loja, rodada);
                    QFile::remove(servidor.path(QStringLiteral("LOJA-%1.FDB").arg(arquivo)));
                    const int m = modo == Modo::Programa ? 0 : 1;
                    soma[m].juntar(rodada, conferencia, cpu, duracao > 0 ? duracao : relogio.elapsed() / 1000.0);
                    taxa[m] = rodada.vendasPorSegundo();
                }
                if (taxa[1] > 0)
                    razoes << taxa[0] / taxa[1];
            }
            const double razao = mediana(razoes);
            for (int m = 0; m < 2; ++m) {
                const Soma &s = soma[m];
                std::printf("%4d  %-5s %6d %6lldms %8.1f %9s %7.2f %11.1f\n", n,
                            qPrintable(nomeModo(m == 0 ? Modo::Programa : Modo::Direto)), s.falhas,
                            static_cast<long long>(s.maiorMs), s.taxa(),
                            m == 0 ? qPrintable(QStringLiteral("%1x").arg(razao, 0, 'f', 2)) : "",
                            s.segundos > 0 ? s.cpu / s.segundos : 0.0,
                            s.feitas ? static_cast<double>(s.esperaMs) / s.feitas : 0.0);
                for (const QString &e : s.erros.mid(0, 5))
                    std::printf("        %s\n", qPrintable(e));
                falhasTodas += s.falhas;
                conferido = conferido && s.erros.isEmpty();
            }
            std::fflush(stdout);
            falhasApp += soma[0].falhas;
            somaApp[n] = soma[0];
            if (!razoes.isEmpty())
                piorRazao = std::min(piorRazao, razao);
        }
        if (cenario.itens == cenario.produtos) {
            // All workstations on the same products.
            if (somaApp.contains(16)) {
                metas << QStringLiteral("%1 of %2, 16 ws longest sale < 2000 ms:  %3 ms  %4")
                             .arg(cenario.itens)
                             .arg(cenario.produtos)
                             .arg(somaApp[16].maiorMs)
                             .arg(QString::fromUtf8(simNao(somaApp[16].maiorMs < 2000)));
                if (somaApp.contains(8))
                    metas << QStringLiteral("%1 of %2, 16 ws sales/s >= 8 ws's:       %3 / %4  %5")
                                 .arg(cenario.itens)
                                 .arg(cenario.produtos)
                                 .arg(somaApp[16].taxa(), 0, 'f', 1)
                                 .arg(somaApp[8].taxa(), 0, 'f', 1)
                                 .arg(QString::fromUtf8(simNao(somaApp[16].taxa() >= somaApp[8].taxa())));
            }
            if (somaApp.contains(32))
                metas << QStringLiteral("%1 of %2, 32 ws longest sale < 5000 ms:  %3 ms  %4")
                             .arg(cenario.itens)
                             .arg(cenario.produtos)
                             .arg(somaApp[32].maiorMs)
                             .arg(QString::fromUtf8(simNao(somaApp[32].maiorMs < 5000)));
        }
    }

    std::printf("\ngoals (the program, app mode):\n");
    std::printf("  failed sales 0 (app; all modes):        %d; %d  %s\n", falhasApp, falhasTodas,
                simNao(falhasApp == 0));
    std::printf("  totals check after every run:           %s\n", simNao(conferido));
    std::printf("  app >= 0.8x plain (worst median ratio): %.2fx  %s\n", piorRazao, simNao(piorRazao >= 0.8));
    for (const QString &m : metas)
        std::printf("  %s\n", qPrintable(m));
    return 0;
}
