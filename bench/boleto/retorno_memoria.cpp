// Memory of a large CNAB 400 return file read through LerRetorno: 200,000
// detail lines (about 80 MB) of each registered bank of the boleto tests. The
// figure is the growth of the process's peak resident size over the read,
// beside the size of the file and what the titles alone hold afterwards.
//
// Build and run: cmake --build build --target bench_boleto_retorno_memoria &&
//                build/bin/bench_boleto_retorno_memoria [titles]
#include "support/bancos.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Resident size and its peak, in MB, from the kernel's status of the process.
struct Memoria
{
    double atual = 0;
    double pico = 0;
};

Memoria lerMemoria()
{
    Memoria m;
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray &linha : f.readAll().split('\n')) {
        const auto kb = [&linha] { return linha.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0; };
        if (linha.startsWith("VmRSS:"))
            m.atual = kb();
        else if (linha.startsWith("VmHWM:"))
            m.pico = kb();
    }
    return m;
}

// Starts a new peak from the current resident size.
void zerarPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int titulos = argc > 1 ? std::atoi(argv[1]) : 200000;
    for (const teste::TBancoRegistrado &banco : teste::BancosRegistrados()) {
        if (!banco.Retorno400)
            continue;
        // Read from a file, as the program does: the generated text is freed first.
        QTemporaryDir pasta;
        qint64 tamanho = 0;
        {
            const QByteArray texto = banco.Retorno400(titulos);
            QFile f(pasta.filePath(QStringLiteral("retorno.ret")));
            if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size()) {
                std::fprintf(stderr, "could not write the return file\n");
                return 1;
            }
            tamanho = texto.size();
        }
        TRADuBoleto boleto;
        banco.Preparar(boleto);
        boleto.NomeArqRetorno = pasta.filePath(QStringLiteral("retorno.ret"));
        zerarPico();
        const Memoria antes = lerMemoria();
        boleto.LerRetorno(nullptr);
        const Memoria depois = lerMemoria();
        std::printf("bank %3d: %d titles, file %.1f MB; peak over the read %+.0f MB, titles kept %+.0f MB (%.1f x "
                    "the file at the peak)\n",
                    banco.Numero, boleto.ListadeBoletos().Count(), tamanho / 1048576.0, depois.pico - antes.atual,
                    depois.atual - antes.atual, (depois.pico - antes.atual) / (tamanho / 1048576.0));
        std::fflush(stdout);
    }
    return 0;
}
