// The instalment plan on a large cash book: 48 instalments divided with
// interest on each instalment, equal (kind 3) at 2 % a month, then finalised
// in replace mode (the origin's earlier entries deleted, 48 entries posted,
// one unit of work) into a cash book of 200,000 entries. Goal: at most 150 ms
// an operation on one core, offscreen.
//
// Build and run:
//   cmake --build build --target bench_modules_cashbook_plan
//   QT_QPA_PLATFORM=offscreen taskset -c 0 build/bin/bench_modules_cashbook_plan
#include "appfixture.h"
#include "platform/db/vxdb.h"
#include "platform/ui/modal.h"
#include "vx_caixa.h"
#include "vx_caixa_formparcelas.h"
#include "vx_database.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Seeds a temporary store database with a large cash book, then times a complete instalment plan
// against it: form built, amount divided, result posted. The fixture publishes its connection and
// transaction through the shared database manager, which is how the benchmark's final count
// reaches the book. The fixture and the column configuration must therefore both be in place
// before the benchmarks run. Seeding happens outside the timed loop.
constexpr int kEntradas = 200000;

struct Livro
{
    // Declared before the connection so that it is destroyed after it: the directory and the
    // database file in it are removed only once the transaction and connection objects are gone.
    QTemporaryDir dir;
    vxdb::Database db;
    vxdb::Transaction tr;

    Livro()
    {
        const QString arquivo = dir.filePath(QStringLiteral("DBEMPRESA.FDB"));
        const QString erros = apptest::makeStoreDatabase(arquivo, /*forcedWrites=*/true);
        if (!erros.isEmpty())
            qFatal("%s", qPrintable(erros));
        db.setDatabaseName(arquivo);
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        db.Open();
        tr.setDefaultDatabase(&db);
        tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                    << QStringLiteral("wait");
        db.setDefaultTransaction(&tr);
        TVXDBManager *m = VXDBManager();
        m->Database = &db;
        m->Transaction = &tr;
        m->ExecuteScript(
            QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                           "WHILE (I < %1) DO BEGIN "
                           "INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_HISTORICO, CAI_ID, "
                           "CAI_PLANO, CAI_CATEGORIA, CAI_FORMA, CAI_CREDITO, CAI_DEBITO, CAI_TRANSF, "
                           "CAI_REMESSAGERADA) VALUES (GEN_ID(GEN_CAIXA_ID, 1), DATEADD(MOD(:I, 3650) DAY TO "
                           "DATE '2016-01-01'), DATEADD(MOD(:I, 3650) + 30 DAY TO DATE '2016-01-01'), "
                           "'VENDA Nº ' || LPAD(:I, 6, '0'), 'VEN' || :I, 'CAIXA', 'VENDAS', 'DINHEIRO', "
                           "MOD(:I, 1000) + 0.5, 0, 1, 1); "
                           "I = I + 1; END END")
                .arg(kEntradas),
            false);
    }

    ~Livro()
    {
        // The cash book's dataset is closed while the manager still points to a live connection;
        // the pointers are cleared next, since both objects die with this fixture.
        caixa_closedataset();
        VXDBManager()->Database = nullptr;
        VXDBManager()->Transaction = nullptr;
        db.Close();
    }
};

// Maps each role the cash book code uses to a table or column of the store. The names must match
// the columns filled by the seeding script.
TVXCaiConfig configuracao()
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
    // A value of CAI_PLANO, not the table of the same name; the seeded rows carry it too.
    c.PlanoPadrao = QStringLiteral("CAIXA");
    return c;
}

Livro *g_livro = nullptr;

void BM_DividirEFinalizar48(benchmark::State &state)
{
    // Lives for the whole loop, so the confirmation is answered without a user in each pass.
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Confirmar Lançamentos"), 1);
    int postadas = 0;
    for (auto _ : state) {
        TFrmCaixaParcelas f;
        f.Data = QDate(2026, 1, 31);
        f.Valor = rtl::Currency(4800.0);
        f.Tipo = 1;
        // Every pass uses the same origin. No seeded row has this id (theirs start with VEN), so
        // the first pass only adds entries and later ones replace those of the pass before, which
        // keeps the book's size steady.
        f.ID = QStringLiteral("COP900001");
        f.Historico = QStringLiteral("COMPRA Nº 900001");
        f.Categoria = QStringLiteral("COMPRAS");
        f.Plano = QStringLiteral("CAIXA");
        f.Cliente = 2;
        f.Dividir(48, 0, 30, 3, 2.0, 0, QString(), QString(), true);
        f.Finalizar();
        if (!f.Finalizado)
            state.SkipWithError("finalising failed");
        postadas += f.TBParcelas.RecordCount();
    }
    // The sum over all passes is divided by the iterations, so a complete run shows 48.
    state.counters["instalments"] = benchmark::Counter(postadas, benchmark::Counter::kAvgIterations);
    const int total = VXDBManager()->GetValueInteger(QStringLiteral("N"),
                                                     QStringLiteral("SELECT COUNT(*) AS N FROM CAIXA"));
    state.counters["entries"] = total;
}
// Without UseRealTime the 3 seconds are counted in CPU time, so waiting on the disk can make the
// run last longer.
BENCHMARK(BM_DividirEFinalizar48)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is constructed, because Qt picks its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Livro livro;
    g_livro = &livro;
    caixa_configurar(configuracao());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
