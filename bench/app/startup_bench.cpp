// The program's start on a big store: 100,000 products, 50,000 customers and
// a year of sales and cash-book entries. Timed from the start of the main
// data module (connection, login, catalogue, settings) to the main window
// shown with its alerts and favourites, as the program does it:
// - an ordinary start (no reference script beside the executable);
// - a start that also checks the schema against the reference script;
// - the alert panel's refresh alone.
// Run it on one core to compare with the goal: taskset -c 0 build/bin/bench_app_startup
#include "app_install.h"
#include "benchstore.h"

#include "bibalertas.h"
#include "bibglobal.h"
#include "dm.h"
#include "dmquery.h"
#include "dmtemp.h"
#include "frmprincipal.h"
#include "platform/db/vxdb.h"
#include "platform/ui/modal.h"
#include "vx_comparedatabase.h"
#include "vx_comparedatabase_form.h"
#include "vx_database.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"
#include "vx_usercontrol_formlogin.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_pasta;

QString programa()
{
    return g_pasta->filePath(QStringLiteral("tervalo"));
}

// Runs the statements on the store's database, each committed.
void executar(const QString &banco, const QStringList &comandos)
{
    vxdb::Database db;
    vxdb::Transaction tr;
    db.setDatabaseName(banco);
    db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    tr.setDefaultDatabase(&db);
    db.setDefaultTransaction(&tr);
    db.Open();
    vxdb::Query q(&db, &tr);
    q.setParamCheck(false);
    for (const QString &c : comandos) {
        q.setSQL(c);
        q.ExecSQL();
        tr.Commit();
    }
    db.Close();
}

// One year of sales: a hundred a day, most paid, some open quotes.
void acrescentarVendas(const QString &banco)
{
    executar(banco,
             {QStringLiteral(
                  "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 36500) DO BEGIN "
                  "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_STATUS, VEN_PAGO, "
                  "VEN_DATAVALIDORCAM, VEN_TOTAL, VEN_DINHEIRO) VALUES (:I, DATEADD(-MOD(:I, 365) DAY TO "
                  "CURRENT_DATE), "
                  "TIME '10:00:00', 1 + MOD(:I * 7, 50000), 1, 'CONCLUÍDA', IIF(MOD(:I, 20) = 0, 1, 0), "
                  "IIF(MOD(:I, 20) = 0, DATEADD(MOD(:I, 10) DAY TO CURRENT_DATE), NULL), 10 + MOD(:I, 500), "
                  "10 + MOD(:I, 500)); I = I + 1; END END"),
              QStringLiteral("SET GENERATOR GEN_VENDAS_ID TO 36500")});
}

void prepararLoja()
{
    if (g_pasta)
        return;
    g_pasta = std::make_unique<QTemporaryDir>();
    vxinifile::setProgramPath(programa());
    QDir().mkpath(g_pasta->filePath(QStringLiteral("Dados")));
    const QString banco = g_pasta->filePath(QStringLiteral("Dados/DBEMPRESA.FDB"));
    benchstore::Sizes tamanhos;
    tamanhos.cashEntries = 36500;
    const QString erro = benchstore::Make(banco, tamanhos);
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "store: %s\n", qPrintable(erro));
        std::exit(1);
    }
    acrescentarVendas(banco);
}

// The program's modules, made and started as its entry does.
struct Programa
{
    std::unique_ptr<TFrmPrincipal> janela;
    std::unique_ptr<TDMQuery> query;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TDMTemp> temp;

    bool iniciar()
    {
        janela = std::make_unique<TFrmPrincipal>();
        query = std::make_unique<TDMQuery>();
        dm = std::make_unique<TDM>();
        ui::ModalAnswers respostas;
        respostas.add(QStringLiteral("Login"), [](QDialog &d) {
            auto &f = dynamic_cast<TFrmUsuLogin &>(d);
            f.EdtUsuario->setText(QStringLiteral("ZUV"));
            f.EdtSenha->setText(QStringLiteral("ZUV"));
            f.EdtSenha->setFocus();
            return ui::answerKey(Qt::Key_Return)(d);
        });
        if (dm->DataModuleCreate() != 0)
            return false;
        temp = std::make_unique<TDMTemp>();
        temp->DataModuleCreate();
        janela->resize(1280, 800);
        janela->show();
        QApplication::processEvents();
        return true;
    }
    void encerrar()
    {
        janela->hide();
        temp.reset();
        dm->DataModuleDestroy();
        dm.reset();
        query.reset();
        janela.reset();
        trataerros_end();
        QApplication::processEvents();
    }
};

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
            executar(banco, {QStringLiteral("COMMENT ON DATABASE IS NULL")});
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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AplicacaoTitulo = QStringLiteral("TERVALO");
    SistemaCodigo = QStringLiteral("TERVALO");
    SistemaIdentificacao = QStringLiteral("TERVALO");
    SistemaCodigoNumerico = 33;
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
