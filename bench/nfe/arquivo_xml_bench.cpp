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
#include <QUuid>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

TDM *g_dm = nullptr;
int g_documentos = 0; // documents in the archive now, three rows each

// Fills the archive up to `documentos` documents (bound values: the client
// would take the variables of a block for parameters).
void encher(int documentos)
{
    const QString xml = QStringLiteral("<nfeProc>") + QString(1000, QLatin1Char('x')) + QStringLiteral("</nfeProc>");
    vxdb::UnitOfWork work(g_dm->DBTrans);
    vxdb::Query q(&g_dm->BaseDados, &g_dm->DBTrans);
    q.setSQL(QStringLiteral("INSERT INTO XMLS (XML_UUID, XML_TIPO, XML_OPERA, XML_STATUS, XML_ID, XML_CHAVE, "
                            "XML_DATA, XML_HORA, XML_DADOS, XML_PROTOCOLO) VALUES (:UUID, 'NF-e', :OPERA, 'X', :ID, "
                            ":CHAVE, :DATA, :HORA, :DADOS, :PROTOCOLO)"));
    struct Copia
    {
        const char *opera;
        int hora;
        bool protocolo;
    };
    constexpr Copia copias[] = {{"GERAR", 10, true}, {"GERAR", 11, false}, {"CANCELAR", 12, false}};
    for (int i = g_documentos + 1; i <= documentos; ++i) {
        const QString id = QStringLiteral("NFE_%1").arg(i);
        for (const Copia &c : copias) {
            q.ParamByName(QStringLiteral("UUID")).setAsString(QUuid::createUuid().toString(QUuid::WithoutBraces));
            q.ParamByName(QStringLiteral("OPERA")).setAsString(QString::fromLatin1(c.opera));
            q.ParamByName(QStringLiteral("ID")).setAsString(id);
            q.ParamByName(QStringLiteral("CHAVE")).setAsString(QStringLiteral("%1").arg(i, 44, 10, QLatin1Char('3')));
            q.ParamByName(QStringLiteral("DATA")).setAsDate(QDate(2026, 12, 1).addDays(-(i % 900)));
            q.ParamByName(QStringLiteral("HORA")).setAsTime(QTime(c.hora, 0));
            q.ParamByName(QStringLiteral("DADOS")).setAsString(xml);
            if (c.protocolo)
                q.ParamByName(QStringLiteral("PROTOCOLO")).setAsString(QStringLiteral("1352%1").arg(i, 11, 10, QLatin1Char('0')));
            else
                q.ParamByName(QStringLiteral("PROTOCOLO")).Clear();
            q.ExecSQL();
        }
    }
    work.CommitRetaining();
    g_documentos = documentos;
}

void BM_Buscar(benchmark::State &state)
{
    if (g_documentos < state.range(0)) {
        QElapsedTimer carga;
        carga.start();
        encher(int(state.range(0)));
        std::printf("archive of %d rows made in %lld ms\n", 3 * g_documentos, static_cast<long long>(carga.elapsed()));
        std::fflush(stdout);
    }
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

    // Three rows per document: 10,002 rows, then 100,002.
    benchmark::RegisterBenchmark("XML_Buscar", BM_Buscar)
        ->Arg(3334)
        ->Arg(33334)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2000)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_dm = nullptr;
    return 0;
}
