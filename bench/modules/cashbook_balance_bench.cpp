// The cash book's period results on a book of 200,000 entries made by the
// benchmark store generator: kinds 1 (balance by account) and 7 (to receive
// by customer), each search with its three totals, as "Pesquisar F2" runs it.
// Goal: at most 1.5 s a search on one core with a warm cache.
//
// Before the benchmark opens the file (the embedded engine locks it), the
// grouped statement of kind 1 runs alone in isql-fb, so its time is printed
// beside the dialog's in the same run.
//
// Build and run:
//   cmake --build build --target bench_modules_cashbook_balance
//   QT_QPA_PLATFORM=offscreen taskset -c 0 build/bin/bench_modules_cashbook_balance
#include "benchstore.h"
#include "platform/db/vxdb.h"
#include "vx_caixa.h"
#include "vx_caixa_formestat.h"
#include "vx_database.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kEntradas = 200000;

TVXCaiConfig configuracaoBalanco()
{
    TVXCaiConfig c;
    c.Codigo = QStringLiteral("CAI_CODIGO");
    c.Data = QStringLiteral("CAI_DATA");
    c.Vencimento = QStringLiteral("CAI_VENCIMENTO");
    c.Pagamento = QStringLiteral("CAI_PAGAMENTO");
    c.Historico = QStringLiteral("CAI_HISTORICO");
    c.Documento = QStringLiteral("CAI_DOCUMENTO");
    c.Plano = QStringLiteral("CAI_PLANO");
    c.ID = QStringLiteral("CAI_ID");
    c.Categoria = QStringLiteral("CAI_CATEGORIA");
    c.Cliente = QStringLiteral("CON_CODIGO");
    c.Credito = QStringLiteral("CAI_CREDITO");
    c.Debito = QStringLiteral("CAI_DEBITO");
    c.Forma = QStringLiteral("CAI_FORMA");
    c.Transf = QStringLiteral("CAI_TRANSF");
    c.Obs = QStringLiteral("CAI_OBS");
    c.Remessa = QStringLiteral("CAI_REMESSAGERADA");
    c.Tabela = QStringLiteral("CAIXA");
    c.TabCategorias = QStringLiteral("TABCATEGORIAS");
    c.TabCatDescricao = QStringLiteral("TCA_DESCRICAO");
    c.TabCatID = QStringLiteral("TCA_ID");
    c.TabCatCategoria = QStringLiteral("CAI_CATEG");
    c.TabCatForma = QStringLiteral("CAI_FORMA");
    c.TabCatPlano = QStringLiteral("CAI_PLANO");
    c.Gerador = QStringLiteral("GEN_CAIXA_ID");
    c.Contatos = QStringLiteral("CONTATOS");
    c.ContatosCodigo = QStringLiteral("CON_CODIGO");
    c.ContatosNome = QStringLiteral("CON_NOME");
    c.PlanoPadrao = QStringLiteral("CAIXA");
    return c;
}

// The grouped statement alone in isql-fb, twice (the second with the file in
// the system's cache); prints both times as isql-fb measures them.
void isqlSozinho(const QString &arquivo, const QString &sql)
{
    const QString script =
        QStringLiteral("SET STATS ON;\n") + sql + QStringLiteral(";\n") + sql + QStringLiteral(";\nQUIT;\n");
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
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    QStringList tempos;
    const QRegularExpression elapsed(QStringLiteral("Elapsed time\\s*=\\s*([0-9.]+)"));
    for (auto it = elapsed.globalMatch(saida); it.hasNext();)
        tempos << it.next().captured(1) + QStringLiteral(" s");
    std::printf("isql-fb, kind 1's grouped statement alone (cold, warm): %s; whole isql-fb run %.2f s\n",
                qPrintable(tempos.join(QStringLiteral(", "))), relogio.elapsed() / 1000.0);
}

struct LivroGrande
{
    QTemporaryDir dir;
    QString arquivo;
    vxdb::Database db;
    vxdb::Transaction tr;

    LivroGrande()
    {
        arquivo = dir.filePath(QStringLiteral("DBEMPRESA.FDB"));
        benchstore::Sizes sizes;
        sizes.products = 0;
        sizes.customers = 5000;
        sizes.cashEntries = kEntradas;
        const QString erro = benchstore::Make(arquivo, sizes);
        if (!erro.isEmpty())
            qFatal("%s", qPrintable(erro));
    }

    void abrir()
    {
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                    << QStringLiteral("wait");
        benchstore::Open(db, tr, arquivo);
        VXDBManager()->Database = &db;
        VXDBManager()->Transaction = &tr;
    }

    ~LivroGrande()
    {
        VXDBManager()->Database = nullptr;
        VXDBManager()->Transaction = nullptr;
        if (db.Connected())
            db.Close();
    }
};

void BM_ResultadoDoPeriodo(benchmark::State &state)
{
    const int tipo = static_cast<int>(state.range(0));
    TFrmCaixaEstat f;
    f.CbTipo->setCurrentIndex(tipo - 1);
    int linhas = 0;
    for (auto _ : state) {
        f.Pesquisar();
        linhas = f.QrEstat.RecordCount();
    }
    state.counters["rows"] = linhas;
    state.counters["credits"] = f.TotalCreditos.toDouble();
    state.counters["debits"] = f.TotalDebitos.toDouble();
    state.counters["balance"] = f.TotalSaldo.toDouble();
}
BENCHMARK(BM_ResultadoDoPeriodo)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    LivroGrande livro;
    caixa_configurar(configuracaoBalanco());
    isqlSozinho(livro.arquivo, TFrmCaixaEstat::Comando(1, false, false));
    livro.abrir();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
