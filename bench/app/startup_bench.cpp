// The program's start on a big store: 100,000 products, 50,000 customers and
// a year of sales and cash-book entries. Timed from the start of the main
// data module (connection, login, catalogue, settings) to the main window
// shown with its alerts and favourites, as the program does it:
// - an ordinary start (no reference script beside the executable);
// - a start that also checks the schema against the reference script;
// - the alert panel's refresh alone;
// - the ordinary start against the same start done raw (the connect, the
//   catalogue's reading and the statements of the start straight through the
//   client library and a stream reader), without the login's password hash
//   (goal: 1.3 at most).
// Run it on one core to compare with the goal: taskset -c 0 build/bin/bench_app_startup
#include "app_install.h"
#include "benchstore.h"
#include "inicioloja.h"
#include "programa.h"
#include "leituraxml.h"

#include "bibalertas.h"
#include "bibglobal.h"
#include "dm.h"
#include "dmquery.h"
#include "dmtemp.h"
#include "frmprincipal.h"
#include "platform/db/statementcount.h"
#include "platform/db/vxdb.h"
#include "platform/ui/modal.h"
#include "vx_comparedatabase.h"
#include "vx_comparedatabase_form.h"
#include "vx_database.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"
#include "vx_usercontrol_formlogin.h"

#include <firebird/Interface.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<QTemporaryDir> g_pasta;

QString programa()
{
    return g_pasta->filePath(QStringLiteral("tervalo"));
}

void prepararLoja()
{
    if (g_pasta)
        return;
    g_pasta = std::make_unique<QTemporaryDir>();
    vxinifile::setProgramPath(programa());
    QDir().mkpath(g_pasta->filePath(QStringLiteral("Dados")));
    const QString banco = g_pasta->filePath(QStringLiteral("Dados/DBEMPRESA.FDB"));
    const QString erro = inicioloja::Make(banco);
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "store: %s\n", qPrintable(erro));
        std::exit(1);
    }
}

using benchprograma::Programa;

// Mean of the ordinary start, the yardstick of the starts with the script.
double g_msComum = 0;

void BM_InicioComum(benchmark::State &state)
{
    prepararLoja();
    QElapsedTimer relogio;
    qint64 total = 0;
    for (auto _ : state) {
        relogio.start();
        Programa p;
        if (!p.iniciar()) {
            state.SkipWithError("the start-up failed");
            break;
        }
        total += relogio.elapsed();
        state.PauseTiming();
        state.counters["alertas"] = static_cast<double>(
            bibalertas::painel()->findChildren<TVXButtonAlert *>(Qt::FindDirectChildrenOnly).size());
        p.encerrar();
        state.ResumeTiming();
    }
    g_msComum = static_cast<double>(total) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_InicioComum)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// A start with the script beside an up-to-date database (every build puts
// it back): "razao" is its time over the ordinary start's; the goal is 1.5
// at most. With "sem_marca" the database carries no mark of the script (a
// database of an earlier program), so the reference is made and compared.
void inicioComScript(benchmark::State &state, bool semMarca)
{
    prepararLoja();
    const QString script = g_pasta->filePath(QStringLiteral("DBEMPRESA.sql"));
    const QString banco = g_pasta->filePath(QStringLiteral("Dados/DBEMPRESA.FDB"));
    QElapsedTimer relogio;
    qint64 total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(script);
        QFile::copy(benchstore::SourcePath(QStringLiteral("db/DBEMPRESA.sql")), script);
        if (semMarca)
            benchstore::Run(banco, {QStringLiteral("COMMENT ON DATABASE IS NULL")});
        state.ResumeTiming();
        relogio.start();
        Programa p;
        if (!p.iniciar()) {
            state.SkipWithError("the start-up failed");
            break;
        }
        total += relogio.elapsed();
        state.PauseTiming();
        state.counters["alteracoes"] = DropActions().Count() + ChangeActions().Count();
        state.counters["copia_seguranca"] = QFile::exists(g_pasta->filePath(QStringLiteral("Dados/DBEMPRESA.old")));
        p.encerrar();
        state.ResumeTiming();
    }
    const double ms = static_cast<double>(total) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    if (g_msComum > 0)
        state.counters["razao"] = ms / g_msComum;
}

void BM_InicioComScriptAtualizado(benchmark::State &state) { inicioComScript(state, false); }
BENCHMARK(BM_InicioComScriptAtualizado)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InicioComScriptSemMarca(benchmark::State &state) { inicioComScript(state, true); }
BENCHMARK(BM_InicioComScriptSemMarca)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first start of a new installation: the database made from the script
// beside the program, then the login (goal: under 15 s).
void BM_PrimeiroInicio(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir pasta;
        vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
        VXDBManager()->IniFile.clear();
        QFile::copy(benchstore::SourcePath(QStringLiteral("db/DBEMPRESA.sql")),
                    pasta.filePath(QStringLiteral("DBEMPRESA.sql")));
        state.ResumeTiming();
        Programa p;
        const bool ok = p.iniciar();
        state.PauseTiming();
        if (ok)
            p.encerrar();
        vxinifile::setProgramPath(g_pasta ? programa() : QString());
        VXDBManager()->IniFile.clear();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the first start failed");
            break;
        }
    }
}
BENCHMARK(BM_PrimeiroInicio)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RefreshAlertas(benchmark::State &state)
{
    prepararLoja();
    Programa p;
    if (!p.iniciar()) {
        state.SkipWithError("the start-up failed");
        return;
    }
    for (auto _ : state) {
        RefreshAlertas();
        QApplication::processEvents();
    }
    p.encerrar();
}
BENCHMARK(BM_RefreshAlertas)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();


// The raw start: attach to the store's database as the program does, read the
// catalogue, run every statement of the start in one transaction (each
// prepared, run, and its rows fetched into the message buffer, nothing
// decoded), commit and detach. Returns the rows fetched.
int inicioBruto(const QString &banco)
{
    using namespace Firebird;
    QFile arquivo(benchstore::SourcePath(QStringLiteral("app/catalogue/catalogue.xml")));
    std::vector<QString> textos;
    if (!arquivo.open(QIODevice::ReadOnly) || benchstore::ReadXmlTexts(arquivo.readAll(), textos) == 0)
        return -1;
    IMaster *master = fb_get_master_interface();
    ThrowStatusWrapper st(master->getStatus());
    IProvider *prov = master->getDispatcher();
    int linhas = 0;
    try {
        IXpbBuilder *dpb = master->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&st, isc_dpb_lc_ctype, "WIN1252");
        const QByteArray caminho = banco.toLocal8Bit();
        IAttachment *att =
            prov->attachDatabase(&st, caminho.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st));
        dpb->dispose();
        const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version,
                                     isc_tpb_wait};
        ITransaction *tra = att->startTransaction(&st, sizeof tpb, tpb);
        std::vector<unsigned char> linha;
        for (std::size_t i = 0; i < inicioloja::kQuantas; ++i) {
            const char *sql = inicioloja::kInstrucoes[i];
            IStatement *stmt = att->prepare(&st, tra, 0, sql, 3, IStatement::PREPARE_PREFETCH_METADATA);
            IMessageMetadata *meta = stmt->getOutputMetadata(&st);
            linha.assign(meta->getMessageLength(&st), 0);
            const unsigned tipo = stmt->getType(&st);
            if (tipo == isc_info_sql_stmt_select) {
                IResultSet *rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
                while (rs->fetchNext(&st, linha.data()) == IStatus::RESULT_OK)
                    ++linhas;
                rs->close(&st);
            } else {
                stmt->execute(&st, tra, nullptr, nullptr, meta, linha.empty() ? nullptr : linha.data());
            }
            meta->release();
            stmt->free(&st);
        }
        tra->commit(&st);
        att->detach(&st);
    } catch (const FbException &e) {
        char texto[1024];
        master->getUtilInterface()->formatStatus(texto, sizeof texto, e.getStatus());
        std::fprintf(stderr, "raw start failed: %s\n", texto);
        linhas = -1;
    }
    prov->release();
    st.dispose();
    return linhas;
}

// The password hash of the login, timed alone on the stored hash of the user.
qint64 nsHashLogin()
{
    static const QString guardada = vxusercontrol::HashPassword(QStringLiteral("ZUV"));
    QElapsedTimer relogio;
    relogio.start();
    benchmark::DoNotOptimize(vxusercontrol::PasswordMatches(guardada, QStringLiteral("ZUV")));
    return relogio.nsecsElapsed();
}

// Processor time of this process, the embedded engine's threads included.
qint64 nsProcessador()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Each iteration makes an ordinary start of the program, then the raw start,
// then times the login's hash alone. "razao" is the program's start without
// the hash over the raw start (goal: 1.3 at most), in elapsed time, the
// median of the iterations' ratios; "razao_cpu" is the same in processor
// time, the steadier figure on a busy machine. The medians of the times in
// milliseconds go along. A start before the iterations makes the store's
// first user (its password hash is not a start's cost).
void BM_InicioContraBruto(benchmark::State &state)
{
    prepararLoja();
    {
        Programa p;
        if (!p.iniciar()) {
            state.SkipWithError("the start-up failed");
            return;
        }
        p.encerrar();
    }
    nsHashLogin(); // makes the stored hash it compares with
    const QString banco = g_pasta->filePath(QStringLiteral("Dados/DBEMPRESA.FDB"));
    QElapsedTimer relogio;
    std::vector<double> programa, bruto, hash, razao, razaoCpu;
    quint64 instrucoes = 0;
    for (auto _ : state) {
        const quint64 antes = vxdb::StatementsRun();
        qint64 cpu = nsProcessador();
        relogio.start();
        Programa p;
        if (!p.iniciar()) {
            state.SkipWithError("the start-up failed");
            break;
        }
        const double nsPrograma = static_cast<double>(relogio.nsecsElapsed());
        const double cpuPrograma = static_cast<double>(nsProcessador() - cpu);
        instrucoes = vxdb::StatementsRun() - antes;
        p.encerrar();
        cpu = nsProcessador();
        relogio.start();
        if (inicioBruto(banco) < 0) {
            state.SkipWithError("the raw start failed");
            break;
        }
        const double nsBruto = static_cast<double>(relogio.nsecsElapsed());
        const double cpuBruto = static_cast<double>(nsProcessador() - cpu);
        cpu = nsProcessador();
        const double nsHash = static_cast<double>(nsHashLogin());
        const double cpuHash = static_cast<double>(nsProcessador() - cpu);
        programa.push_back(nsPrograma / 1e6);
        bruto.push_back(nsBruto / 1e6);
        hash.push_back(nsHash / 1e6);
        razao.push_back((nsPrograma - nsHash) / nsBruto);
        razaoCpu.push_back((cpuPrograma - cpuHash) / cpuBruto);
    }
    state.counters["ms_programa"] = inicioloja::Mediana(programa);
    state.counters["ms_hash"] = inicioloja::Mediana(hash);
    state.counters["ms_bruto"] = inicioloja::Mediana(bruto);
    state.counters["razao"] = inicioloja::Mediana(razao);
    state.counters["razao_cpu"] = inicioloja::Mediana(razaoCpu);
    state.counters["instrucoes_programa"] = static_cast<double>(instrucoes);
    state.counters["instrucoes_bruto"] = static_cast<double>(inicioloja::kQuantas);
}
BENCHMARK(BM_InicioContraBruto)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    IdentificarPrograma();
    vxusercontrol::InstallUserWindows();
    compare_installprogresswindow();
    InstallAppEntryPoints();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_pasta.reset();
    vxinifile::setProgramPath(QString());
    return 0;
}
