// Throughput of the NF-e reader: a processed NF-e (nfeProc with signature and
// protocol) of 50 items, and documents of 50 to 990 items to show that the
// time grows with the number of items and no faster. Not part of the test
// suite; the goal is at least 1,000 50-item documents a second on one core,
// and a 990-item document in about twenty times the 50-item time.
//
//
// A file of many notes (the component's note list) loads in time proportional
// to its size: 4,000 five-item notes (about 15 MB) within 2.5 times the time
// of 1,000 notes times four; the figure "s/nota" shows it.
//
// Build and run: cmake --build build --target bench_nfe_leitor && build/bin/bench_nfe_leitor
#include "dfedatahora.h"
#include "dfenfe.h"
#include "dfenfer.h"
#include "dfenfew.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

rtl::Currency c(double v)
{
    return rtl::Currency(v);
}

// A regime-normal NF-e 4.00 with the given number of taxed product items,
// signed and authorised, as the writer writes it.
QString documento(int itens)
{
    dfedatahora::TimeZoneConf().setModoDeteccao(tzManual);
    dfedatahora::TimeZoneConf().setTimeZoneStr(QStringLiteral("-03:00"));
    TNFe n;
    n.InfNFe.versao = 4.00;
    TIde &i = n.Ide;
    i.cUF = 35;
    i.cNF = 10203040;
    i.natOp = QStringLiteral("VENDA DE MERCADORIA");
    i.mod = 55;
    i.serie = 1;
    i.nNF = 1234;
    i.dEmi = QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30));
    i.tpNF = tnSaida;
    i.cMunFG = 3550308;
    i.tpImp = tiRetrato;
    i.indFinal = ifin1;
    i.indPres = ipres1;
    i.verProc = QStringLiteral("LOJA 1.0");
    n.Emit.CNPJCPF = QStringLiteral("11222333000181");
    n.Emit.xNome = QStringLiteral("LOJA DE INFORMATICA TESTE LTDA");
    n.Emit.enderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    n.Emit.enderEmit.nro = QStringLiteral("100");
    n.Emit.enderEmit.xBairro = QStringLiteral("CENTRO");
    n.Emit.enderEmit.cMun = 3550308;
    n.Emit.enderEmit.xMun = QStringLiteral("SAO PAULO");
    n.Emit.enderEmit.UF = QStringLiteral("SP");
    n.Emit.enderEmit.CEP = 1001000;
    n.Emit.IE = QStringLiteral("110042490114");
    n.Dest.CNPJCPF = QStringLiteral("11444777000161");
    n.Dest.xNome = QStringLiteral("CLIENTE EXEMPLO LTDA");
    n.Dest.enderDest.xLgr = QStringLiteral("AVENIDA RIO BRANCO");
    n.Dest.enderDest.nro = QStringLiteral("1");
    n.Dest.enderDest.xBairro = QStringLiteral("CENTRO");
    n.Dest.enderDest.cMun = 3304557;
    n.Dest.enderDest.xMun = QStringLiteral("RIO DE JANEIRO");
    n.Dest.enderDest.UF = QStringLiteral("RJ");
    n.Dest.enderDest.CEP = 20090003;
    n.Dest.indIEDest = iie9;
    for (int k = 1; k <= itens; ++k) {
        TDetCollectionItem *d = n.Det.New();
        TProd &p = d->Prod;
        p.nItem = k;
        p.cProd = QStringLiteral("PROD%1").arg(k);
        p.cEAN = QStringLiteral("7891000315507");
        p.xProd = QStringLiteral("MOUSE OPTICO USB MODELO %1").arg(k);
        p.NCM = QStringLiteral("84716053");
        p.CFOP = QStringLiteral("5102");
        p.uCom = QStringLiteral("UN");
        p.qCom = c(2);
        p.vUnCom = 25.12;
        p.vProd = c(50.24);
        p.cEANTrib = p.cEAN;
        p.uTrib = QStringLiteral("UN");
        p.qTrib = c(2);
        p.vUnTrib = 25.12;
        TImposto &t = d->Imposto;
        t.vTotTrib = c(12.5);
        t.ICMS.CST = cst00;
        t.ICMS.modBC = mbc3;
        t.ICMS.vBC = c(50.24);
        t.ICMS.pICMS = c(18);
        t.ICMS.vICMS = c(9.04);
        t.IPI.cEnq = QStringLiteral("999");
        t.IPI.CST = ipi50;
        t.IPI.vBC = c(50.24);
        t.IPI.pIPI = c(5);
        t.IPI.vIPI = c(2.51);
        t.PIS.CST = pis01;
        t.PIS.vBC = c(50.24);
        t.PIS.pPIS = c(1.65);
        t.PIS.vPIS = c(0.83);
        t.COFINS.CST = cof01;
        t.COFINS.vBC = c(50.24);
        t.COFINS.pCOFINS = c(7.6);
        t.COFINS.vCOFINS = c(3.82);
    }
    n.Total.ICMSTot.vProd = c(50.24 * itens);
    n.Total.ICMSTot.vNF = c(50.24 * itens);
    n.Transp.modFrete = mfSemFrete;
    TpagCollectionItem *pag = n.pag.New();
    pag->tPag = tpag01;
    pag->vPag = c(50.24 * itens);
    n.InfAdic.infCpl = QStringLiteral("PEDIDO 77");
    n.Signature.DigestValue = QStringLiteral("q7dsEJxXS6KeSFrtN5nIGnE1LsE=");
    n.Signature.SignatureValue = QStringLiteral("c2lnbmF0dXJlIG9mIGEgdGVzdCBkb2N1bWVudA==");
    n.Signature.X509Certificate = QString(1500, QLatin1Char('A'));
    n.ProcNFe.verAplic = QStringLiteral("SP_NFE_PL009_V4");
    n.ProcNFe.chNFe = QStringLiteral("35240311222333000181550010000012341102030408");
    n.ProcNFe.dhRecbto = QDateTime(QDate(2024, 3, 15), QTime(10, 21, 2));
    n.ProcNFe.nProt = QStringLiteral("135240000012345");
    n.ProcNFe.digVal = QStringLiteral("q7dsEJxXS6KeSFrtN5nIGnE1LsE=");
    n.ProcNFe.cStat = 100;
    n.ProcNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    TNFeW w(n);
    w.GerarXml();
    return w.Gerador.ArquivoFormatoXML;
}

// One document read per iteration into a fresh model, as a note loads one.
void BM_LerNFe(benchmark::State &state)
{
    const int itens = int(state.range(0));
    const QString xml = documento(itens);
    for (auto _ : state) {
        TNFe nfe;
        TNFeR r(nfe);
        r.Leitor.Arquivo = xml;
        r.LerXml();
        if (nfe.Det.Count() != itens)
            state.SkipWithError("itens perdidos");
        benchmark::DoNotOptimize(nfe.Det.Count());
    }
    state.SetComplexityN(itens);
    state.counters["documentos/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["itens/s"] =
        benchmark::Counter(double(state.iterations()) * itens, benchmark::Counter::kIsRate);
    state.counters["bytes"] = double(xml.size());
}
BENCHMARK(BM_LerNFe)
    ->Arg(50)
    ->Arg(100)
    ->Arg(250)
    ->Arg(500)
    ->Arg(990)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

// A file of many processed notes loaded into the component's note list.
void BM_CarregarNotas(benchmark::State &state)
{
    const int notas = int(state.range(0));
    const QString um = documento(5);
    QString arquivo;
    arquivo.reserve(qsizetype(notas) * (um.size() + 2));
    for (int i = 0; i < notas; ++i)
        arquivo += um + QStringLiteral("\r\n");
    for (auto _ : state) {
        TRADuNFe nfe;
        nfe.NotasFiscais().LoadFromString(arquivo, false);
        if (nfe.NotasFiscais().Count() != notas)
            state.SkipWithError("notas perdidas");
    }
    state.SetComplexityN(notas);
    state.counters["s/nota"] = benchmark::Counter(double(state.iterations()) * notas,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["MB"] = double(arquivo.size()) / 1e6;
}
BENCHMARK(BM_CarregarNotas)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
