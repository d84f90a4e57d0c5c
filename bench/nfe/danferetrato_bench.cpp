// Time of the portrait DANFE of a 50-item NF-e written as a PDF into memory:
// the form made, prepared (layout of every band and item) and drawn to PDF.
// Not part of the test suite; the goal is at most 200 ms a note on one core.
//
// Build and run: cmake --build build --target bench_nfe_danfe_retrato && build/bin/bench_nfe_danfe_retrato
#include "dfenfe.h"
#include "radunfe.h"
#include "radunfedanferlclass.h"
#include "radunfedanferlretrato.h"
#include "radunfenotasfiscais.h"

#include <QBuffer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

// Fills the note in place and appends itens items to n.Det, so it expects a note with an empty
// item list; a second call on the same note would add the items again. With itens at 0 the header
// stays filled and the totals are zero.
void preencher(TNFe &n, int itens)
{
    n.InfNFe.Id = QStringLiteral("NFe35240311222333000181550010000012341102030408");
    n.InfNFe.versao = 4.0;
    n.Ide.nNF = 1234;
    n.Ide.serie = 1;
    n.Ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    n.Ide.tpNF = tnSaida;
    n.Ide.dEmi = QDateTime(QDate(2026, 12, 14), QTime(9, 0));
    n.Emit.xNome = QStringLiteral("INFORMATICA CENTRAL LTDA");
    n.Emit.CNPJCPF = QStringLiteral("11222333000181");
    n.Emit.IE = QStringLiteral("110042490114");
    n.Emit.enderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    n.Emit.enderEmit.nro = QStringLiteral("120");
    n.Emit.enderEmit.xBairro = QStringLiteral("CENTRO");
    n.Emit.enderEmit.xMun = QStringLiteral("SAO PAULO");
    n.Emit.enderEmit.UF = QStringLiteral("SP");
    n.Dest.xNome = QStringLiteral("CLIENTE EXEMPLO LTDA");
    n.Dest.CNPJCPF = QStringLiteral("11444777000161");
    n.Dest.enderDest.xLgr = QStringLiteral("AVENIDA RIO BRANCO");
    n.Dest.enderDest.nro = QStringLiteral("1");
    n.Dest.enderDest.xMun = QStringLiteral("RIO DE JANEIRO");
    n.Dest.enderDest.UF = QStringLiteral("RJ");
    // Status 100 is the tax service's code for an authorised NF-e, and the protocol number below
    // goes with it.
    n.ProcNFe.cStat = 100;
    n.ProcNFe.nProt = QStringLiteral("135240000012345");
    n.InfAdic.infCpl = QStringLiteral("PEDIDO 4455;ENTREGAR NO PORTAO 2;VOLUMES CONFERIDOS NA SAIDA");
    for (int i = 1; i <= itens; ++i) {
        TDetCollectionItem *d = n.Det.New();
        d->Prod.nItem = i;
        // Padded to four digits, so item 7 becomes PRD0007 and the codes keep one width up to item
        // 9999.
        d->Prod.cProd = QStringLiteral("PRD%1").arg(i, 4, 10, QLatin1Char('0'));
        d->Prod.cEAN = QStringLiteral("SEM GTIN");
        d->Prod.xProd = QStringLiteral("PRODUTO DE INFORMATICA NUMERO %1 COM DESCRICAO LONGA").arg(i);
        d->Prod.NCM = QStringLiteral("84716053");
        d->Prod.CFOP = QStringLiteral("5102");
        d->Prod.uCom = d->Prod.uTrib = QStringLiteral("UN");
        // The item's figures agree with each other: 2 x 10.50 = 21.00, and 18% of 21.00 gives the
        // ICMS of 3.78.
        d->Prod.qCom = d->Prod.qTrib = rtl::Currency(2);
        d->Prod.vUnCom = d->Prod.vUnTrib = 10.5;
        d->Prod.vProd = rtl::Currency(21);
        d->Imposto.ICMS.vBC = rtl::Currency(21);
        d->Imposto.ICMS.pICMS = rtl::Currency(18);
        d->Imposto.ICMS.vICMS = rtl::Currency(3.78);
    }
    // Each item is worth 21.00, so 50 items total 1,050.00.
    n.Total.ICMSTot.vProd = n.Total.ICMSTot.vNF = rtl::Currency(21.0 * itens);
}

void BM_DANFeRetratoPDF(benchmark::State &state)
{
    TfrlDANFeRLRetrato::Registrar();
    // Declared before danfe, which is given its address, so that it is destroyed after it.
    TRADuNFe nfe;
    TRADuNFeDANFeRL danfe;
    danfe.setRADuNFe(&nfe);
    danfe.MostraStatus = false;
    // The note belongs to the component's list and n only refers to it. It is filled once, outside
    // the timed loop, and every iteration prints the same data.
    TNFe &n = nfe.NotasFiscais().Add().NFe();
    preencher(n, int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        // A new buffer per iteration makes the size that of one PDF, not of all those written so
        // far.
        QBuffer buffer;
        danfe.ImprimirDANFEPDF(&buffer, &n);
        bytes = buffer.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_DANFeRetratoPDF)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Set before the application object is built, because Qt picks its platform plugin there;
    // offscreen lets the bench run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
