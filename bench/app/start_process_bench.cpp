// The program's start as a user sees it, on the big store of the start-up
// bench (100,000 products, 50,000 customers, a year of sales and cash-book
// entries): the program's executable started as a new process, from the
// process start to the login window and to the main window painted, against
// `isql-fb` running the same statements the start runs, from a new process
// too (start to exit). Both open the store's file on the embedded engine, one
// after the other; each round starts both, the order swapped every round, so
// a machine that grows busier weighs on both alike. A run is --rodadas rounds
// (3); its ratio is the median of its rounds' ratios (program to main window
// over isql). Goal: 1.5 at most in every run. Prints each run, then the
// median and the worst of the --execucoes runs (5), and exits 1 when a start
// fails or the worst run is above the goal.
//
// The program is copied into a folder of its own beside the store (as an
// installation has it: the executable, its data files and Dados/), and is
// answered through its bench seam (TERVALO_BENCH_INICIO, program/main.cpp):
// the login window gets the user and password typed in, and the program
// reports when the login and main windows were shown, then ends.
//
// Build and run: JOBS=2 scripts/build.sh build tervalo bench_app_start_process &&
//                build/bin/bench_app_start_process [--execucoes=5] [--rodadas=3] [--pasta=DIR]
#include "inicioloja.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

int opcao(const QStringList &args, const QString &nome, int padrao)
{
    const QString prefixo = QStringLiteral("--") + nome + QLatin1Char('=');
    for (const QString &a : args)
        if (a.startsWith(prefixo))
            return a.mid(prefixo.size()).toInt();
    return padrao;
}

qint64 agoraNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct InicioPrograma
{
    double msLogin = -1;     // process start to the login window shown
    double msPrincipal = -1; // process start to the main window painted
};

// One start of the program, up to its main window; -1 times when it failed.
InicioPrograma iniciarPrograma(const QString &executavel)
{
    InicioPrograma r;
    QProcess p;
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    amb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    amb.insert(QStringLiteral("TERVALO_BENCH_INICIO"), QStringLiteral("ZUV:ZUV"));
    p.setProcessEnvironment(amb);
    p.setStandardOutputFile(QProcess::nullDevice());
    const qint64 t0 = agoraNs();
    p.start(executavel, {});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        std::fprintf(stderr, "the program did not reach its main window in 2 minutes:\n%s\n",
                     p.readAllStandardError().constData());
        return r;
    }
    const QList<QByteArray> linhas = p.readAllStandardError().split('\n');
    for (const QByteArray &l : linhas) {
        const QList<QByteArray> partes = l.trimmed().split(' ');
        if (partes.size() != 2)
            continue;
        const double ms = static_cast<double>(partes[1].toLongLong() - t0) / 1e6;
        if (partes[0] == "login")
            r.msLogin = ms;
        else if (partes[0] == "principal")
            r.msPrincipal = ms;
    }
    if (r.msPrincipal < 0)
        std::fprintf(stderr, "the program's start failed (exit %d):\n%s\n", p.exitCode(),
                     linhas.join('\n').constData());
    return r;
}

// The same statements through isql-fb, from its process start to its exit;
// -1 when it failed.
double executarIsql(const QString &script, const QString &banco)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    const qint64 t0 = agoraNs();
    p.start(QStringLiteral("isql-fb"),
            {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
             QStringLiteral("-ch"), QStringLiteral("WIN1252"), QStringLiteral("-i"), script, banco});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    const double ms = static_cast<double>(agoraNs() - t0) / 1e6;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "isql-fb failed: %s\n", p.readAllStandardError().constData());
        return -1;
    }
    return ms;
}

bool copiar(const QString &de, const QString &para)
{
    QFile::remove(para);
    return QFile::copy(de, para);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int execucoes = std::max(1, opcao(args, QStringLiteral("execucoes"), 5));
    const int rodadas = std::max(1, opcao(args, QStringLiteral("rodadas"), 3));
    constexpr double kMeta = 1.5;

    // The installation: the executable and its data files, and the store.
    const QString origem = QCoreApplication::applicationDirPath();
    // --pasta=DIR keeps the installation there and uses its store when it
    // has one (the store takes a while to make).
    QTemporaryDir temporaria;
    const QString fixa = args.filter(QStringLiteral("--pasta=")).value(0).mid(8);
    const QDir pasta(fixa.isEmpty() ? temporaria.path() : fixa);
    QDir().mkpath(pasta.path());
    const QString executavel = pasta.filePath(QStringLiteral("tervalo"));
    if (!copiar(origem + QStringLiteral("/tervalo"), executavel)) {
        std::fprintf(stderr, "no program beside the bench: build the target tervalo\n");
        return 1;
    }
    QFile(executavel).setPermissions(QFile(origem + QStringLiteral("/tervalo")).permissions());
    for (const char *f : {"municipios_ibge.ini", "paises_bacen.ini", "CEST.INI"})
        copiar(origem + QLatin1Char('/') + QLatin1String(f), pasta.filePath(QLatin1String(f)));
    QDir().mkpath(pasta.filePath(QStringLiteral("Dados")));
    const QString banco = pasta.filePath(QStringLiteral("Dados/DBEMPRESA.FDB"));
    if (!QFile::exists(banco)) {
        std::printf("making the store...\n");
        std::fflush(stdout);
        const QString erro = inicioloja::Make(banco);
        if (!erro.isEmpty()) {
            std::fprintf(stderr, "store: %s\n", qPrintable(erro));
            return 1;
        }
    }
    const QString script = pasta.filePath(QStringLiteral("inicio.sql"));
    {
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (std::size_t i = 0; i < inicioloja::kQuantas; ++i)
            f.write(QByteArray(inicioloja::kInstrucoes[i]) + ";\n");
        f.write("COMMIT;\n");
    }

    // A first start of each, untimed: the program makes the store's first
    // user and its first start's housekeeping; the engine's files get read.
    if (iniciarPrograma(executavel).msPrincipal < 0 || executarIsql(script, banco) < 0)
        return 1;

    std::printf("%-8s %12s %12s %12s %8s\n", "run", "login ms", "program ms", "isql ms", "ratio");
    std::vector<double> razoes, logins, programas, isqls;
    for (int e = 0; e < execucoes; ++e) {
        std::vector<double> rz, lg, pg, iq;
        for (int r = 0; r < rodadas; ++r) {
            InicioPrograma p;
            double i = 0;
            if ((e * rodadas + r) % 2 == 0) {
                p = iniciarPrograma(executavel);
                i = executarIsql(script, banco);
            } else {
                i = executarIsql(script, banco);
                p = iniciarPrograma(executavel);
            }
            if (p.msPrincipal < 0 || i < 0)
                return 1;
            rz.push_back(p.msPrincipal / i);
            lg.push_back(p.msLogin);
            pg.push_back(p.msPrincipal);
            iq.push_back(i);
        }
        razoes.push_back(inicioloja::Mediana(rz));
        logins.push_back(inicioloja::Mediana(lg));
        programas.push_back(inicioloja::Mediana(pg));
        isqls.push_back(inicioloja::Mediana(iq));
        std::printf("%-8d %12.0f %12.0f %12.0f %8.2f\n", e + 1, logins.back(), programas.back(), isqls.back(),
                    razoes.back());
        std::fflush(stdout);
    }
    const double pior = *std::max_element(razoes.begin(), razoes.end());
    std::printf("median   %12.0f %12.0f %12.0f %8.2f\n", inicioloja::Mediana(logins),
                inicioloja::Mediana(programas), inicioloja::Mediana(isqls), inicioloja::Mediana(razoes));
    std::printf("worst    %12.0f %12.0f %12.0f %8.2f\n", *std::max_element(logins.begin(), logins.end()),
                *std::max_element(programas.begin(), programas.end()),
                *std::max_element(isqls.begin(), isqls.end()), pior);
    std::printf("goal: ratio at most %.1f in every run: %s\n", kMeta, pior <= kMeta ? "met" : "NOT met");
    return pior <= kMeta ? 0 : 1;
}
