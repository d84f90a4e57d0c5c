// A sale of 50 items closed and paid in cash, PIX and a credit card without
// instalments, on the store of 100,000 products: time from the head's post
// (as the record window makes it, through the database manager) to the
// committed completion: the stock ledger of the 50 items, the totals, the
// cash-book entries and the delivery and production queues (goal: 150 ms at
// most on one core).
//
// Build and run: cmake --build build --target bench_app_sale &&
//                QT_QPA_PLATFORM=offscreen taskset -c 0 build/bin/bench_app_sale
#include "appfixture.h"
#include "benchstore.h"
#include "dm.h"
#include "entrypoints.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_inifile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

TDM *g_dm = nullptr;
// Above the origins of the store's own cash-book entries ("VEN1" .. "VEN100000").
int g_venda = 500000;
constexpr int kItens = 50;

void executar(const QString &sql)
{
    vxdb::UnitOfWork work(g_dm->DBTrans);
    vxdb::Query q(&g_dm->BaseDados, &g_dm->DBTrans);
    q.setSQL(sql);
    q.ExecSQL();
    work.CommitRetaining();
}

// A quote of 50 items spread over the products, as the record window leaves
// it before the closing save; the sale is then the current row of VEN.
void prepararVenda(int numero)
{
    executar(QStringLiteral(
                 "INSERT INTO VENDAS (VEN_CODIGO, VEN_DATA, VEN_HORA, CON_CODIGO, FUN_CODIGO, VEN_PAGO, "
                 "VEN_ENTREGA, VEN_FRETE, VEN_ABATIMENTO, VEN_TROCO) VALUES (%1, CURRENT_DATE, "
                 "CURRENT_TIME, 1, 1, 1, 2, 0, 0, 0)")
                 .arg(numero));
    {
        // Bound values: the client would take the variables of a block for parameters.
        vxdb::UnitOfWork work(g_dm->DBTrans);
        vxdb::Query q(&g_dm->BaseDados, &g_dm->DBTrans);
        q.setSQL(QStringLiteral(
            "INSERT INTO VENDASITENS (VEI_CODIGO, VEN_CODIGO, PRO_CODIGO, FUN_CODIGO, VEI_QTDE, "
            "VEI_VALOR, VEI_DESCONTO, VEI_ACRESCIMO, VEI_ESTOQUE, VEI_SUBQTDE, NTF_CODIGO) VALUES "
            "(GEN_ID(GEN_VENDASITENS_ID, 1), :VENDA, :PRODUTO, 1, :QTDE, :VALOR, 0, 0, 1, 1, 0)"));
        for (int i = 1; i <= kItens; ++i) {
            q.ParamByName(QStringLiteral("VENDA")).setAsInteger(numero);
            q.ParamByName(QStringLiteral("PRODUTO")).setAsInteger(1 + (i * 1999 + numero) % 100000);
            q.ParamByName(QStringLiteral("QTDE")).setAsInteger(1 + i % 3);
            q.ParamByName(QStringLiteral("VALOR")).setAsInteger(20 + i % 50);
            q.ExecSQL();
        }
        work.CommitRetaining();
    }
    executar(QStringLiteral("EXECUTE PROCEDURE SP_SETTOTALVENDA(%1)").arg(numero));
    g_dm->DataCase.OpenDataSetSQL(QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"), 0,
                                  QVariantMap{{QStringLiteral("CODIGO"), numero}});
}

void BM_ConcluirVenda(benchmark::State &state)
{
    vxdb::DataSet &ven = g_dm->VEN;
    for (auto _ : state) {
        state.PauseTiming();
        const int numero = ++g_venda;
        prepararVenda(numero);
        const rtl::Currency total = ven.FieldByName(QStringLiteral("VEN_TOTAL")).AsCurrency();
        state.ResumeTiming();

        ven.Edit();
        ven.FieldByName(QStringLiteral("VEN_PAGO")).setAsInteger(0);
        ven.FieldByName(QStringLiteral("VEN_PIX")).setAsCurrency(rtl::Currency(100.0));
        ven.FieldByName(QStringLiteral("VEN_CARTAO")).setAsCurrency(rtl::Currency(200.0));
        ven.FieldByName(QStringLiteral("CAR_CODIGO")).setAsInteger(1);
        ven.FieldByName(QStringLiteral("VEN_DINHEIRO")).setAsCurrency(total - rtl::Currency(300.0));
        VXDBManager()->PostDataSet(&ven);
    }
    state.counters["itens"] = kItens;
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
    QElapsedTimer carga;
    carga.start();
    benchstore::Sizes sizes;
    sizes.cashEntries = 100000;
    const QString erro = benchstore::Make(arquivo, sizes);
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "the store was not made: %s\n", qPrintable(erro));
        return 1;
    }
    std::printf("store of %d products, %d customers and %d cash-book entries made in %lld ms\n",
                sizes.products, sizes.customers, sizes.cashEntries, static_cast<long long>(carga.elapsed()));

    // The prints that follow the commit are not timed: without a routine of
    // their own they would stop at the placeholder's dialog.
    for (const char *impressao :
         {"ImprimirVenda", "ImprimirVendaProd", "ImprimirVendaProdEtiq", "ImprimirVendaFiado",
          "ImprimirVendaTicket", "ImprimirParcelamento", "ImprimirVendaCupomProdutos"})
        entrypoints::RegisterPrint(QString::fromLatin1(impressao), [](const QVariantList &) {});
    TDM dm;
    g_dm = &dm;
    dm.BaseDados.setDatabaseName(arquivo);
    dm.BaseDados.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    dm.BaseDados.Open();
    dm.AttachManager();
    caixa_configurar(apptest::cashBookConfig());
    executar(QStringLiteral(
        "INSERT INTO CARTAO (CAR_CODIGO, CAR_NOME, CAR_TIPO, CAR_ATIVO, CAR_PLANO, CAR_DIAS, "
        "CAR_APRAZO, CAR_DESCONTO, CAR_DESCONTO2) VALUES (1, 'CARTAO X', 0, 0, 'CARTOES', 30, 1, "
        "2.5, 0.30)"));
    executar(QStringLiteral("UPDATE CONFIGURA SET CFG_PIXCONTA = 'BANCO PIX', CFG_CARTAOAPRAZO = 0, "
                            "CFG_FORMASVENDABLOQ = 1"));

    benchmark::RegisterBenchmark("ConcluirVenda/50itens", BM_ConcluirVenda)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(40)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    vxdb::Query conta(&dm.BaseDados, &dm.DBTrans);
    conta.setSQL(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM CAIXA WHERE CAI_CATEGORIA = 'VENDA'), "
                       "(SELECT COUNT(*) FROM ENTREGAR), (SELECT COUNT(*) FROM ESTOQUECONTA) FROM RDB$DATABASE"));
    conta.Open();
    std::printf("after the run: %d cash-book entries of the sales, %d delivery rows, %d stock-ledger rows\n",
                conta.Fields(0).AsInteger(), conta.Fields(1).AsInteger(), conta.Fields(2).AsInteger());
    conta.Close();
    g_dm = nullptr;
    return 0;
}
