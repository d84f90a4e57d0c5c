// A three-page PDF saved where the system refuses the writes: into a device
// that is always full (/dev/full) and into a file past the process's file
// size limit. Prints the time to the refusal and the message the user reads.
//
// Build and run: cmake --build build --target bench_report_pdf_sem_espaco &&
//                /usr/bin/time -v build/bin/bench_report_pdf_sem_espaco
#include "platform/report/output.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

using namespace vxreport;

namespace {

void medir(const char *caso, const std::function<void()> &salvar)
{
    QElapsedTimer relogio;
    relogio.start();
    QString mensagem = QStringLiteral("(sem erro)");
    try {
        salvar();
    } catch (const EReportError &e) {
        mensagem = e.message();
    }
    std::printf("%s: %lld ms: %s\n", caso, static_cast<long long>(relogio.elapsed()), qPrintable(mensagem));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MemoryRowSource fonte{QStringList{QStringLiteral("N")}};
    for (int i = 1; i <= 120; ++i)
        fonte.addRow({i});
    Report r;
    r.source = &fonte;
    auto *detalhe = r.addBand(BandType::Detail, 20);
    auto *t = detalhe->add<DBText>();
    t->dataField = QStringLiteral("N");
    t->width = 200;
    const PreparedReport p = r.prepare();

    QFile cheio(QStringLiteral("/dev/full"));
    cheio.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    medir("disco cheio (/dev/full)", [&] { savePdf(p, &cheio); });

    QTemporaryDir pasta;
    rlimit antes{};
    getrlimit(RLIMIT_FSIZE, &antes);
    rlimit pequeno = antes;
    pequeno.rlim_cur = 4096;
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &pequeno);
    medir("arquivo grande demais", [&] { savePdf(p, pasta.filePath(QStringLiteral("x.pdf"))); });
    setrlimit(RLIMIT_FSIZE, &antes);
    medir("pasta inexistente", [&] { savePdf(p, pasta.filePath(QStringLiteral("nao/x.pdf"))); });
    return 0;
}
