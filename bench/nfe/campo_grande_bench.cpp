// An NF-e file whose additional information holds one very large text (50 MB
// by default), loaded by the component as a user opens a file, then checked
// against the 4.00 schema. Prints the growth of the process's peak resident
// size over the load as a multiple of the file's size (goal: at most 4), the
// load time, and what the schema check answers.
//
// Build and run: cmake --build build --target bench_nfe_campo_grande && build/bin/bench_nfe_campo_grande [MB]
#include "radunfe.h"
#include "radunfeconfiguracoes.h"
#include "radunfenotasfiscais.h"
#include "radudfeexception.h"
#include "radudfessl.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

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

void zerarPico()
{
    QFile c(QStringLiteral("/proc/self/clear_refs"));
    if (c.open(QIODevice::WriteOnly))
        c.write("5");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int mb = argc > 1 ? std::atoi(argv[1]) : 50;
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("grande-nfe.xml"));
    qint64 tamanho = 0;
    {
        QFile f(QStringLiteral(VX_SOURCE_DIR "/tests/fixtures/nfe/nfe_v400_assinada.xml"));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "fixture not found\n");
            return 1;
        }
        QByteArray xml = f.readAll();
        xml.replace("<infCpl>DOCUMENTO DE TESTE</infCpl>",
                    "<infCpl>" + QByteArray(static_cast<qsizetype>(mb) * 1024 * 1024, 'x') + "</infCpl>");
        QFile s(arquivo);
        if (!s.open(QIODevice::WriteOnly) || s.write(xml) != xml.size())
            return 1;
        tamanho = xml.size();
    }

    TRADuNFe nfe;
    nfe.Configuracoes().Geral().setSSLLib(libOpenSSL);
    nfe.Configuracoes().Arquivos().setPathSchemas(QStringLiteral(VX_SOURCE_DIR "/schemas/nfe"));
    zerarPico();
    const double base = memoriaMB("VmRSS:");
    QElapsedTimer t;
    t.start();
    const bool lido = nfe.NotasFiscais().LoadFromFile(arquivo);
    const qint64 msCarga = t.elapsed();
    const double pico = memoriaMB("VmHWM:") - base;
    std::printf("file %.1f MB: loaded %s in %lld ms; peak %+.0f MB = %.1fx the file\n", tamanho / 1048576.0,
                lido ? "yes" : "no", static_cast<long long>(msCarga), pico, pico * 1048576.0 / tamanho);
    if (!lido || nfe.NotasFiscais().Count() != 1)
        return 1;
    std::printf("infCpl read: %lld characters\n",
                static_cast<long long>(nfe.NotasFiscais()[0].NFe().InfAdic.infCpl.size()));

    t.start();
    try {
        nfe.Configuracoes().Geral().ExibirErroSchema = true;
        nfe.NotasFiscais()[0].Validar();
        std::printf("schema check: valid (%lld ms)\n", static_cast<long long>(t.elapsed()));
    } catch (const std::exception &e) {
        const QString msg = QString::fromUtf8(e.what());
        std::printf("schema check (%lld ms): %s\n", static_cast<long long>(t.elapsed()),
                    qPrintable(msg.left(600)));
    }
    return 0;
}
