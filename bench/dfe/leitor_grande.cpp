// A fiscal document with one element of 64 MB (the additional information of
// an NF-e) read the way the document readers walk it: the document block, a
// small group, a field, the large group and its field, and a field that is not
// there (searched through the whole block). Prints the time of each step and
// the growth of the process's peak resident size over the reading.
//
// Build and run: cmake --build build --target bench_dfe_leitor_grande && build/bin/bench_dfe_leitor_grande [MB]
#include "dfeleitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

// A size of the process's status ("VmRSS:", "VmHWM:"), in MB.
double memoriaMB(const char *campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith(campo))
            return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int mb = argc > 1 ? std::atoi(argv[1]) : 64;
    TLeitor l;
    {
        const QString grande(static_cast<qsizetype>(mb) * 1024 * 1024, QLatin1Char('x'));
        l.Arquivo = QStringLiteral("<NFe><infNFe Id=\"NFe1\" versao=\"4.00\"><ide><nNF>123</nNF><dhEmi>"
                                   "2026-12-14T10:00:00-03:00</dhEmi></ide><total><ICMSTot><vNF>10.00</vNF>"
                                   "</ICMSTot></total><infAdic><infCpl>") +
                    grande + QStringLiteral("</infCpl></infAdic></infNFe></NFe>");
    }
    {
        QFile c(QStringLiteral("/proc/self/clear_refs"));
        if (c.open(QIODevice::WriteOnly))
            c.write("5");
    }
    const double base = memoriaMB("VmRSS:");
    QElapsedTimer total;
    total.start();
    QElapsedTimer t;
    const auto passo = [&](const char *nome, auto &&f) {
        t.start();
        f();
        std::printf("%-34s %8lld ms\n", nome, static_cast<long long>(t.elapsed()));
    };
    passo("document block (level 1)", [&] { l.rExtrai(1, QStringLiteral("infNFe")); });
    passo("small group and a field", [&] {
        l.rExtrai(2, QStringLiteral("ide"));
        if (l.rCampo(tcInt, QStringLiteral("nNF")).toInt() != 123)
            std::fprintf(stderr, "wrong nNF\n");
    });
    passo("total through the document block", [&] {
        l.rExtrai(2, QStringLiteral("total"));
        l.rExtrai(3, QStringLiteral("ICMSTot"));
        l.rCampo(tcDe2, QStringLiteral("vNF"));
    });
    passo("large group and its field", [&] {
        l.rExtrai(2, QStringLiteral("infAdic"));
        if (l.rCampo(tcStr, QStringLiteral("infCpl")).toString().size() != static_cast<qsizetype>(mb) * 1024 * 1024)
            std::fprintf(stderr, "wrong infCpl size\n");
    });
    passo("absent field in the large group", [&] { l.rCampo(tcStr, QStringLiteral("obsCont")); });
    std::printf("element of %d MB (%d MB of text in memory): %lld ms in all; peak %+.0f MB over the reading\n", mb,
                mb * 2, static_cast<long long>(total.elapsed()), memoriaMB("VmHWM:") - base);
    return 0;
}
