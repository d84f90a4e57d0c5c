// The fiscal XML archive's search (XML_Buscar) on a store whose archive holds
// 10,000 and then 100,000 rows of 1 KB XML, three rows per document (an
// authorised copy, a rejected attempt and a cancellation): time per search of
// a random document. Goals: at most 5 ms per search on one core over 100,000
// rows, and no more than 1.5 times the time over 10,000 (the index on
// operation and id works, the archive's size does not matter).
//
// Build and run: cmake --build build --target bench_nfe_arquivo_xml &&
//                QT_QPA_PLATFORM=offscreen taskset -c 0 build/bin/bench_nfe_arquivo_xml
#include "benchstore.h"
#include "bibfiscal_xml.h"
#include "dm.h"
#include "vx_inifile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

TDM *g_dm = nullptr;
int g_documentos = 0; // documents in the archive now, three rows each

void executar(const QString &sql)
{
    vxdb::UnitOfWork work(g_dm->DBTrans);
    vxdb::Query q(&g_dm->BaseDados, &g_dm->DBTrans);
    q.setSQL(sql);
    q.ExecSQL();
    work.CommitRetaining();
}

// Fills the archive up to `documentos` documents.
void encher(int documentos)
{
    const QString xml = QStringLiteral("<nfeProc>") + QString(1000, QLatin1Char('x')) + QStringLiteral("</nfeProc>");
    executar(QStringLiteral(
                 "EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
                 "INSERT INTO XMLS (XML_TIPO, XML_OPERA, XML_STATUS, XML_ID, XML_CHAVE, XML_DATA, XML_HORA, "
                 "XML_DADOS, XML_PROTOCOLO) VALUES ('NF-e', 'GERAR', 'TRANSMITIDO COM SUCESSO', 'NFE_' || I, "
                 "LPAD(I, 44, '3'), DATEADD(-MOD(I, 900) DAY TO DATE '2026-12-01'), TIME '10:00:00', '%3', "
                 "'1352' || LPAD(I, 11, '0')); "
                 "INSERT INTO XMLS (XML_TIPO, XML_OPERA, XML_STATUS, XML_ID, XML_CHAVE, XML_DATA, XML_HORA, "
                 "XML_DADOS) VALUES ('NF-e', 'GERAR', 'REJEITADA', 'NFE_' || I, LPAD(I, 44, '3'), "
                 "DATEADD(-MOD(I, 900) DAY TO DATE '2026-12-01'), TIME '11:00:00', '%3'); "
                 "INSERT INTO XMLS (XML_TIPO, XML_OPERA, XML_STATUS, XML_ID, XML_CHAVE, XML_DATA, XML_HORA, "
                 "XML_DADOS) VALUES ('NF-e', 'CANCELAR', 'CANCELADA', 'NFE_' || I, LPAD(I, 44, '3'), "
                 "DATEADD(-MOD(I, 900) DAY TO DATE '2026-12-01'), TIME '12:00:00', '%3'); "
                 "I = I + 1; END END")
                 .arg(g_documentos + 1)
                 .arg(documentos)
                 .arg(xml));
    g_documentos = documentos;
}

void BM_Buscar(benchmark::State &state)
{
    QRandomGenerator aleatorio(129);
    for (auto _ : state) {
        const int documento = 1 + int(aleatorio.bounded(quint32(g_documentos)));
        const QString achado = XML_Buscar(0, QStringLiteral("NFE_%1").arg(documento), QString());
        benchmark::DoNotOptimize(achado);
        if (achado.size() < 1000)
            state.SkipWithError("the search did not find the document");
    }
    state.counters["linhas"] = 3.0 * g_documentos;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::fprintf(stderr, "could not create a temporary folder\n");
        return 1;
    }
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("bench")));
    const QString arquivo = pasta.filePath(QStringLiteral("LOJA.FDB"));
    benchstore::Sizes sizes;
    sizes.products = 1;
    sizes.customers = 1;
    const QString erro = benchstore::Make(arquivo, sizes);
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "the store was not made: %s\n", qPrintable(erro));
        return 1;
    }

    TDM dm;
    g_dm = &dm;
    dm.BaseDados.setDatabaseName(arquivo);
    dm.BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    dm.BaseDados.Open();
    dm.AttachManager();

    benchmark::Initialize(&argc, argv);
    for (const int documentos : {3334, 33334}) {
        QElapsedTimer carga;
        carga.start();
        encher(documentos);
        std::printf("archive of %d rows made in %lld ms\n", 3 * documentos, static_cast<long long>(carga.elapsed()));
        std::fflush(stdout);
        benchmark::ClearRegisteredBenchmarks();
        benchmark::RegisterBenchmark(QStringLiteral("XML_Buscar/%1linhas").arg(3 * documentos).toStdString(),
                                     BM_Buscar)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2000)
            ->UseRealTime();
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    g_dm = nullptr;
    return 0;
}
