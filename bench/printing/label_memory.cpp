// Peak memory and time of one label sheet whose value is N MB (default 1 and
// 20): the value laid out as a single-line text and as a word-wrapping text,
// the sheet prepared. Each size runs in a process of its own (the program
// starts itself again), so each peak (VmHWM) is its own; the figure is the
// growth of the peak over the process holding the value alone (the peak set
// back to the resident size once the value is made). Goal: the
// growth bounded by the label's page, the same for 1 and 20 MB within 20 MB.
//
// Build and run: cmake --build build --target bench_printing_label_memory &&
//                build/bin/bench_printing_label_memory [MB...]
#include "bench/memoria_processo.h"
#include "printing/labels/vx_etiqueta_imprimir.h"
#include "texto_grande.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

namespace {

constexpr qsizetype kMB = 1024 * 1024;
constexpr double kMetaCrescimentoMB = 20;

// One size, in this process: prints "MB ms growth-MB pages".
int medir(int mb)
{
    const QString valores =
        QStringLiteral("CODIGO=123\r\nNOME=") + textoGrande(mb * kMB) + QStringLiteral("\r\nPRECO=9,90\r\n");
    // The peak starts again from what the process holds now.
    benchmemoria::reiniciarPico();
    const double antes = benchmemoria::memoriaMB("VmHWM:");
    QElapsedTimer relogio;
    relogio.start();
    size_t paginas = 0;
    {
        TFrmEtiqueta f;
        f.EtiquetaModelo(QStringLiteral("[N][E][CODIGO]\r\n[E][NOME]\r\n[Q][E][NOME]\r\n[D][16][PRECO]\r\n"));
        f.EtiquetaAddValor(valores);
        paginas = f.RlEtiqueta.prepare().pages.size();
    }
    std::printf("%d %lld %.1f %zu\n", mb, static_cast<long long>(relogio.elapsed()), benchmemoria::memoriaMB("VmHWM:") - antes, paginas);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--um"))
        return medir(args[1].toInt());
    if (args.isEmpty())
        args = {QStringLiteral("1"), QStringLiteral("20")};
    bool dentro = true;
    std::printf("value   time      peak growth   pages\n");
    for (const QString &mb : args) {
        QProcess p;
        p.start(app.applicationFilePath(), {QStringLiteral("--um"), mb});
        p.waitForFinished(-1);
        const QList<QByteArray> c = p.readAllStandardOutput().trimmed().split(' ');
        if (p.exitCode() != 0 || c.size() != 4) {
            std::fprintf(stderr, "%s MB: failed\n", qPrintable(mb));
            return 1;
        }
        const double crescimento = c[2].toDouble();
        dentro = dentro && crescimento <= kMetaCrescimentoMB;
        std::printf("%3s MB %6s ms %10.1f MB %7s\n", c[0].constData(), c[1].constData(), crescimento, c[3].constData());
    }
    std::printf("goal: growth of the peak at most %.0f MB at every size: %s\n", kMetaCrescimentoMB,
                dentro ? "met" : "NOT met");
    return dentro ? 0 : 1;
}
