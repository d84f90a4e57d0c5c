// Large texts through the label layout and the RTF reader: a label whose
// value is N MB (laid out as a single-line and as a word-wrapping text, the
// sheet prepared) and an RTF document of N MB of text in paragraphs of 50
// characters, read into a text document. Goal: linear, N MB within N times
// the time of 1 MB and a small factor.
#include "printing/documents/rtf_documento.h"
#include "printing/labels/vx_etiqueta_imprimir.h"
#include "texto_grande.h"

#include <QApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kMB = 1024 * 1024;

// A value of words, or (second argument 1) one word without blanks, which
// the wrapping text cuts where the line ends.
void BM_EtiquetaValorGrande(benchmark::State &state)
{
    const QString valor =
        state.range(1) ? QString(state.range(0) * kMB, QLatin1Char('X')) : textoGrande(state.range(0) * kMB);
    const QString valores = QStringLiteral("CODIGO=123\r\nNOME=") + valor + QStringLiteral("\r\nPRECO=9,90\r\n");
    for (auto _ : state) {
        TFrmEtiqueta f;
        f.EtiquetaModelo(QStringLiteral("[N][E][CODIGO]\r\n[E][NOME]\r\n[Q][E][NOME]\r\n[D][16][PRECO]\r\n"));
        f.EtiquetaAddValor(valores);
        const vxreport::PreparedReport p = f.RlEtiqueta.prepare();
        benchmark::DoNotOptimize(p.pages.size());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * kMB);
}
BENCHMARK(BM_EtiquetaValorGrande)->ArgsProduct({{1, 20}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_RtfTextoGrande(benchmark::State &state)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n";
    const qsizetype tamanho = state.range(0) * kMB;
    const QByteArray paragrafo = "Linha de texto do documento, com acentua\\'e7\\'e3o e {\\b negrito}.\\par\r\n";
    rtf.reserve(tamanho + 64);
    while (rtf.size() < tamanho)
        rtf += paragrafo;
    rtf += "}";
    for (auto _ : state) {
        QTextDocument doc;
        rtfdoc::Ler(rtf, doc);
        benchmark::DoNotOptimize(doc.blockCount());
    }
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_RtfTextoGrande)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
