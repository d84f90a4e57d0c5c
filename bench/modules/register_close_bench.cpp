// Closing a cash register with 5,000 movements tied to it (1,500 sales of two
// items, 1,000 tab receipts, 1,000 drawer movements and 1,500 cash-book
// entries) on the app tests' store: "Fechamento F5" with its question
// answered, no order pads, the other areas' calls registered as no-ops. Timed
// from the call to the committed closing with the totals recomputed (goal:
// at most 200 ms on one core). Between runs the register is opened again
// outside the timing; its movements stay.
//
// Build and run: cmake --build build --target bench_modules_register_close &&
//                QT_QPA_PLATFORM=offscreen taskset -c 0 build/bin/bench_modules_register_close
#include "appfixture.h"
#include "counter_comum.h"
#include "dm.h"
#include "entrypoints.h"
#include "formmovcaixa.h"
#include "modulos.h"
#include "platform/ui/modal.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_inifile.h"
#include "vx_usercontrol.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Measures the closing of one register over and over on the same data. The setup fills the store
// once through executarFecha, and the benchmark then reopens the register, reloads the PDV dataset
// and times FechaCaixa alone. The helpers and the benchmark share this pointer, which main must
// set before the first statement runs and clears at the end. The totals are read back from the
// database after the last run.
TDM *g_dmFecha = nullptr;
constexpr int kRegistro = 500;

// Prepares the statement once, runs it `vezes` times and commits once at the end. `linha` binds
// the parameters before each execution and gets a counter that starts at 1; without it the
// statement runs as it stands.
void executarFecha(const QString &sql, const std::function<void(vxdb::Query &, int)> &linha = {},
                   int vezes = 1)
{
    vxdb::UnitOfWork work(g_dmFecha->DBTrans);
    vxdb::Query q(&g_dmFecha->BaseDados, &g_dmFecha->DBTrans);
    q.setSQL(sql);
    for (int i = 1; i <= vezes; ++i) {
        if (linha)
            linha(q, i);
        q.ExecSQL();
    }
    work.CommitRetaining();
}

// Binds integers only; the cash-book rows bind their text ID directly.
void parametro(vxdb::Query &q, const char *nome, int valor)
{
    q.ParamByName(QString::fromLatin1(nome)).setAsInteger(valor);
}

// Rows go in after the rows they name: the register first, then the sales, then their items. The
// register's code is the same for every row and is written into the SQL, while the values that
// change per row are bound.
void movimentos()
{
    const QString pdv = QString::number(kRegistro);
    executarFecha(
        QStringLiteral("INSERT INTO PDV (PDV_CODIGO, FUN_CODIGO, PDV_NUMEROCAIXA, PDV_DATAABRE, "
                       "PDV_HORAABRE, PDV_VALORABRE, PDV_NUMTABELA) VALUES (%1, 1, 1, CURRENT_DATE, "
                       "CURRENT_TIME, 100, 0)")
            .arg(pdv));
    // Sales 1001 to 2500, each with 30 in cash and 10 by card, which makes 45,000 and 15,000 over
    // the 1,500 rows.
    executarFecha(
        QStringLiteral("INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, "
                       "VEN_PAGO, VEN_ENTREGA, VEN_FIADO, VEN_FRETE, VEN_ABATIMENTO, VEN_DINHEIRO, "
                       "VEN_CARTAO, VEN_TROCO, PDV_CODIGO) VALUES (:CODIGO, CURRENT_DATE, CURRENT_TIME, "
                       "2, 1, 0, 0, 0, 0, 0, 30, 10, 0, %1)")
            .arg(pdv),
        [](vxdb::Query &q, int i) { parametro(q, "CODIGO", 1000 + i); }, 1500);
    executarFecha(
        QStringLiteral("INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, "
                       "VEI_VALOR, VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE, VEI_SUBQTDE) VALUES "
                       "(:CODIGO, :VENDA, 10, 1, 1, 20, 0.5, 0, 0, 1)"),
        [](vxdb::Query &q, int i) {
            parametro(q, "CODIGO", 1000 + i);
            // Integer division gives two items in a row the same sale: items 1 and 2 go to sale
            // 1001, item 3 to 1002 and item 3000 to 2500, the last sale inserted.
            parametro(q, "VENDA", 1000 + (i + 1) / 2);
        },
        3000);
    executarFecha(
        QStringLiteral("INSERT INTO FIADO (FIA_CODIGO, CON_CODIGO, FIA_MOTIVO, FIA_DATA, FIA_HORA, "
                       "FIA_CREDITO, FIA_DEBITO, FIA_FORMA, PDV_CODIGO) VALUES (:CODIGO, 2, "
                       "'PAGAMENTO DE CONTA', CURRENT_DATE, CURRENT_TIME, 5, 0, :FORMA, %1)")
            .arg(pdv),
        [](vxdb::Query &q, int i) {
            parametro(q, "CODIGO", 1000 + i);
            // Spreads the receipts over the codes 0 to 5. Of the 1,000 rows, codes 1 to 4 get 167
            // each, and codes 0 and 5 get 166.
            parametro(q, "FORMA", i % 6);
        },
        1000);
    // Each row carries a credit of 3 and a debit of 1, so the drawer's net is 2 per row and 2,000
    // in all.
    executarFecha(
        QStringLiteral("INSERT INTO GAVETA (GAV_CODIGO, GAV_DATA, GAV_HORA, PDV_CODIGO, GAV_MOTIVO, "
                       "GAV_FORMA, GAV_CREDITO, GAV_DEBITO) VALUES (:CODIGO, CURRENT_DATE, CURRENT_TIME, "
                       "%1, 'SUPRIMENTO', 'DINHEIRO', 3, 1)")
            .arg(pdv),
        [](vxdb::Query &q, int i) { parametro(q, "CODIGO", 1000 + i); }, 1000);
    executarFecha(
        QStringLiteral("INSERT INTO CAIXA (CAI_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, "
                       "CAI_HISTORICO, CAI_PLANO, CAI_ID, CAI_CATEGORIA, CAI_CREDITO, CAI_DEBITO, "
                       "CAI_FORMA, PDV_CODIGO) VALUES (:CODIGO, CURRENT_DATE, CURRENT_DATE, "
                       "CURRENT_DATE, 'RECEBIMENTO', 'CAIXA', :ID, 'DIVERSOS', 4, 1, 'DINHEIRO', %1)")
            .arg(pdv),
        [](vxdb::Query &q, int i) {
            // These codes start at 100001, far from the ranges used above, and CAI_ID gets a
            // different text on each row, X1 to X1500.
            parametro(q, "CODIGO", 100000 + i);
            q.ParamByName(QStringLiteral("ID")).setAsString(QStringLiteral("X%1").arg(i));
        },
        1500);
}

void BM_FechaCaixa(benchmark::State &state)
{
    TFrmMovCaixa f;
    ui::ModalAnswers respostas;
    // Registered once for all the iterations, so every closing finds its question answered.
    respostas.add(QStringLiteral("Fechar Caixa"), ui::mrOk);
    // The statement saved by SaveMemorySQL in main, which must have run before this. It is kept
    // untouched so that each iteration adds its WHERE to the plain text; adding to the dataset's
    // current SQL would pile up a second WHERE.
    const QString base = VXDBManager()->GetMemorySQL(QStringLiteral("PDV"));
    for (auto _ : state) {
        state.PauseTiming();
        // FechaCaixa leaves the register closed, so each iteration first clears the closing date
        // and hour.
        executarFecha(
            QStringLiteral("UPDATE PDV SET PDV_DATAFECHA = NULL, PDV_HORAFECHA = NULL WHERE PDV_CODIGO = %1")
                .arg(kRegistro));
        // The update went straight to the table, so the dataset is closed and opened again to hold
        // the reopened row, and only that register.
        g_dmFecha->PDV.Close();
        g_dmFecha->PDV.setSelectSQL(base + QStringLiteral(" WHERE PDV.PDV_CODIGO = %1").arg(kRegistro));
        g_dmFecha->PDV.Open();
        state.ResumeTiming();
        // The only timed call. On failure SkipWithError marks the run as failed and no further
        // iteration starts.
        if (!f.FechaCaixa(true))
            state.SkipWithError("the register was not closed");
    }
    // 1,500 sales, 1,000 receipts, 1,000 drawer rows and 1,500 cash-book rows; the 3,000 sale
    // items are not counted.
    state.counters["movimentos"] = 5000;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication reads it, and only when the caller has not chosen a platform.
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
    // Forced writes keep the cost of writing to the disk inside each measured commit.
    const QString erro = apptest::makeStoreDatabase(arquivo, /*forcedWrites=*/true);
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "the store was not made: %s\n", qPrintable(erro));
        return 1;
    }
    TDM dm;
    g_dmFecha = &dm;
    dm.BaseDados.setDatabaseName(arquivo);
    dm.BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    dm.BaseDados.Open();
    dm.AttachManager();
    // Stores the datasets' statements for GetMemorySQL, and so comes before the benchmark changes
    // the SQL of PDV.
    VXDBManager()->SaveMemorySQL();
    caixa_configurar(apptest::cashBookConfig());
    ClearModules();
    RegistrarModulos();
    // Allows every registered module, so the closing does not depend on what the store has
    // enabled.
    for (TModuleList &m : ModuleList)
        m.Allowed = true;
    // The same employee code that the test register and its sales carry.
    CurrentEmployeeCode = 1;
    // The other areas reached while closing do nothing here.
    entrypoints::RegisterCall(QStringLiteral("TFrmAuxNFEPendencias"), [](QVariantMap &) {});
    entrypoints::RegisterCall(QStringLiteral("ProgramaSATFiscal"), [](QVariantMap &) {});
    entrypoints::RegisterPrint(QStringLiteral("ImprimirFechamentoPDV"), [](const QVariantList &) {});
    executarFecha(QStringLiteral("DELETE FROM COMANDAS"));
    executarFecha(QStringLiteral("UPDATE CONFIGURA SET CFG_PDV_FECHACOMANDAS = 0"));
    // Filled once, outside the timing. Every iteration closes over these same rows, which keeps
    // the runs comparable.
    movimentos();

    // The count is fixed at 30, so the library does not search for one and repeat the untimed
    // reopening more often. Real time is used because waiting for the disk would not show in CPU
    // time.
    benchmark::RegisterBenchmark("FechaCaixa/5000movimentos", BM_FechaCaixa)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(30)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Reads the table itself, not the PDV dataset. Reopening happens only at the start of an
    // iteration, so the last one leaves the register closed with its totals, which can be compared
    // with the sums of the inserted rows.
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(QStringLiteral(
                 "SELECT PDV_VENDASDINHEIRO, PDV_FIADORECEBIDO, PDV_GAVETADINHEIRO, PDV_RECEBIMENTOS FROM "
                 "PDV WHERE PDV_CODIGO = %1")
                 .arg(kRegistro));
    q.Open();
    std::printf(
        "totals after the last closing: sales in cash %s, tab received in cash %s, drawer %s, receipts %s\n",
        qPrintable(q.Fields(0).AsString()), qPrintable(q.Fields(1).AsString()),
        qPrintable(q.Fields(2).AsString()), qPrintable(q.Fields(3).AsString()));
    q.Close();
    // The pointer is cleared while dm still exists, so it never refers to a destroyed module.
    g_dmFecha = nullptr;
    return 0;
}
