// The ABC curve by product of "Venda Bruta" (SUM(TOTAL) of SP_VENDAS) over a
// year of 200,000 sale items of 2,000 products, from the search to the filled
// table, as "Pesquisar F2" runs it. Goal: at most 2 s a search on one core.
//
// Before the benchmark opens the file (the embedded engine locks it), the
// same statement runs alone in isql-fb, so its time is printed beside the
// screen's in the same run.
//
// Build and run:
//   cmake --build build --target bench_modules_abc
//   QT_QPA_PLATFORM=offscreen taskset -c 0 build/bin/bench_modules_abc
#include "benchstore.h"
#include "platform/db/vxdb.h"
#include "vx_controls.h"
#include "vx_database.h"
#include "vx_estatisticas.h"
#include "vx_estatisticas_curvaabc.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kVendas = 50000;
constexpr int kItensPorVenda = 4;
constexpr int kProdutos = 2000;

// The year's sales, four items each, spread over 2025.
void vendasDoAno(const QString &arquivo)
{
    vxdb::Database db;
    vxdb::Transaction tr;
    benchstore::Open(db, tr, arquivo);
    vxdb::Query q(&db, &tr);
    q.setParamCheck(false);
    q.setSQL(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J INTEGER; BEGIN WHILE (I <= %1) DO BEGIN "
            "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
            "VEN_TOTAL, "
            "VEN_DINHEIRO, VEN_FIADO) VALUES (:I, DATEADD(MOD(:I, 365) DAY TO DATE '2025-01-01'), '10:00', "
            "1 + MOD(:I, 500), 1, 0, 0, 0, 0); "
            "J = 0; WHILE (J < %2) DO BEGIN "
            "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, VEI_VALOR, "
            "VEI_DESCONTO, VEI_ACRESCIMO, VEI_CUSTO, VEI_COMISSAO, VEI_ESTOQUE) VALUES (:I * %2 + :J, :I, "
            "1 + MOD(:I * 7 + :J * 331, %3), 1, 1 + MOD(:I + :J, 3), 5 + MOD(:I * 13 + :J, 200), 0, 0, 2, 0, "
            "0); J = J + 1; END "
            "I = I + 1; END END")
            .arg(kVendas)
            .arg(kItensPorVenda)
            .arg(kProdutos));
    q.ExecSQL();
    tr.Commit();
    db.Close();
}

// The statement alone in isql-fb, twice (the second with the file in the
// system's cache); prints both times as isql-fb measures them.
void isqlSozinho(const QString &arquivo, const QString &sql)
{
    const QString script = QStringLiteral("SET STATS ON;\nSET LIST OFF;\nOUTPUT /dev/null;\n") + sql +
                           QStringLiteral(";\n") + sql + QStringLiteral(";\nOUTPUT;\nQUIT;\n");
    QProcess p;
    QElapsedTimer relogio;
    relogio.start();
    p.start(QStringLiteral("isql-fb"),
            {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), arquivo});
    if (!p.waitForStarted(10000)) {
        std::printf("isql-fb: not started\n");
        return;
    }
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(300000);
    const QString saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QStringList tempos;
    const QRegularExpression elapsed(QStringLiteral("Elapsed time\\s*=\\s*([0-9.]+)"));
    for (auto it = elapsed.globalMatch(saida); it.hasNext();)
        tempos << it.next().captured(1) + QStringLiteral(" s");
    std::printf("isql-fb, the ABC statement alone (cold, warm): %s; whole isql-fb run %.2f s\n",
                qPrintable(tempos.join(QStringLiteral(", "))), relogio.elapsed() / 1000.0);
}

struct LojaDoAno
{
    QTemporaryDir dir;
    QString arquivo;
    vxdb::Database db;
    vxdb::Transaction tr;

    LojaDoAno()
    {
        arquivo = dir.filePath(QStringLiteral("DBEMPRESA.FDB"));
        benchstore::Sizes sizes;
        sizes.products = kProdutos;
        sizes.customers = 500;
        const QString erro = benchstore::Make(arquivo, sizes);
        if (!erro.isEmpty())
            qFatal("%s", qPrintable(erro));
        vendasDoAno(arquivo);
    }

    void abrir()
    {
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                    << QStringLiteral("wait");
        benchstore::Open(db, tr, arquivo);
        VXDBManager()->Database = &db;
        VXDBManager()->Transaction = &tr;
    }

    ~LojaDoAno()
    {
        VXDBManager()->Database = nullptr;
        VXDBManager()->Transaction = nullptr;
        if (db.Connected())
            db.Close();
    }
};

// "Curva ABC" > "Produto" > "Venda Bruta", as the statistics menu defines it.
void definicaoVendaBruta()
{
    FieldGroups.Clear();
    TFieldGroup *g = FieldGroups.Add();
    g->FieldName = QStringLiteral("PRODUTO");
    g->FieldDesc = QStringLiteral("Produto");
    TFieldStat *s = g->FieldStats->Add();
    s->FieldName = QStringLiteral("TOTAL");
    s->FieldTable = QStringLiteral("SP_VENDAS");
    s->FieldDesc = QStringLiteral("Venda Bruta");
    s->FieldStyle = fssSum;
    s->FieldData = QStringLiteral("DATA");
    s->Currency = true;
}

// Whether a search failed: the program ends with an error instead of its figures.
bool falhou = false;

void BM_CurvaAbcVendaBruta(benchmark::State &state)
{
    TFrmStatistic f;
    f.FormShow();
    f.EdtIni->setValue(QDate(2025, 1, 1));
    f.EdtFim->setValue(QDate(2025, 12, 31));
    int linhas = 0;
    for (auto _ : state) {
        // A lost connection (the engine shut down, by a signal or by another
        // program) is the data layer's error: reported once, and the run ends.
        try {
            f.BtnPesquisarClick();
        } catch (const rtl::Exception &e) {
            state.SkipWithError(e.what());
            falhou = true;
            break;
        }
        linhas = f.TblDados.RecordCount();
    }
    if (falhou)
        return;
    state.counters["rows"] = linhas;
    f.TblDados.Last();
    state.counters["last_cum_pct"] = f.TblDados.FieldByName(QStringLiteral("DAD_PORCACUM")).AsFloat();
}
BENCHMARK(BM_CurvaAbcVendaBruta)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    LojaDoAno loja;
    definicaoVendaBruta();
    estatistica_montarabc();
    isqlSozinho(loja.arquivo,
                FieldGroups.GetItem(0)->FieldStats->GetItem(0)->SelectSQL +
                    QStringLiteral("\nWHERE DATA IS NOT NULL\nAND DATA >= '01/01/2025'\nAND DATA <= "
                                   "'12/31/2025'\nGROUP BY 1\nORDER BY 2 DESC"));
    try {
        loja.abrir();
    } catch (const rtl::Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return falhou ? 1 : 0;
}
