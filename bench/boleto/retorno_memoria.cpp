// Memory of a large CNAB 400 return file read through LerRetorno: 200,000
// detail lines (about 80 MB) of each registered bank of the boleto tests. The
// figure is the growth of the process's peak resident size over the read,
// beside the size of the file, what the titles hold afterwards and the part
// of the peak above that (what the read itself costs on the way).
//
// Each bank reads in a process of its own: memory the allocator keeps after
// one bank's read would otherwise hide the next bank's peak. For the same
// reason the memory freed after writing the file goes back to the system
// before the read, and the heap in use after it is printed beside the
// resident sizes: freed memory the read could reuse would hide its cost.
//
// Build and run: cmake --build build --target bench_boleto_retorno_memoria &&
//                build/bin/bench_boleto_retorno_memoria [titles [bank]]
#include "support/bancos.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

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

namespace {

// Reads one bank's file and prints its line; the process ends after it.
int medirBanco(const teste::TBancoRegistrado &banco, int titulos)
{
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
    malloc_trim(0);
    zerarPico();
    const Memoria antes = lerMemoria();
    const size_t heapAntes = mallinfo2().uordblks;
    boleto.LerRetorno(nullptr);
    const Memoria depois = lerMemoria();
    const double heap =
        (static_cast<double>(mallinfo2().uordblks) - static_cast<double>(heapAntes)) / 1048576.0;
    const double mb = tamanho / 1048576.0;
    const double pico = depois.pico - antes.atual;
    const double mantido = depois.atual - antes.atual;
    std::printf(
        "bank %3d: %d titles, file %.1f MB; peak over the read %+.0f MB (%.1f x the file), titles kept "
        "%+.0f MB (%.1f x), above the titles %+.0f MB (%.1f x); heap in use after the read %+.0f MB (%.1f x, "
        "%.0f bytes a title); %zu bytes per title object\n",
        banco.Numero, boleto.ListadeBoletos().Count(), mb, pico, pico / mb, mantido, mantido / mb,
        pico - mantido, (pico - mantido) / mb, heap, heap / mb,
        heap * 1048576.0 / std::max(1, boleto.ListadeBoletos().Count()), sizeof(TRADuTitulo));
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int titulos = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int so = argc > 2 ? std::atoi(argv[2]) : 0;
    int status = 0;
    int posicao = 0;
    for (const teste::TBancoRegistrado &banco : teste::BancosRegistrados()) {
        ++posicao;
        if (!banco.Retorno400 || (so && banco.Numero != so))
            continue;
        const pid_t filho = fork();
        if (filho < 0) {
            std::perror("fork");
            return 1;
        }
        if (filho == 0)
            _exit(medirBanco(banco, titulos));
        int estado = 0;
        if (waitpid(filho, &estado, 0) < 0 || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
            std::fprintf(stderr, "bank %d (row %d): the reading process failed\n", banco.Numero, posicao);
            status = 1;
        }
    }
    return status;
}
