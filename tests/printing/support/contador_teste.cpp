/*
 * Produces the text receipts of the counter printouts: the payment receipt, the products sold and
 * a customer's history. The list at the end pairs each golden file name with a function that
 * prints on a given store and returns the bytes. Those functions all go through one wrapper, which
 * provides the query module, writes the settings and fixes the header before printing, then reads
 * the receipt back. The data comes partly from literal SQL rows and partly from an in-memory
 * history.
 */
#include "contador_teste.h"

#include "dmquery.h"
#include "historicos.h"
#include "perfiscupom.h"
#include "produtosvendidos.h"
#include "recibo.h"
#include "vx_dadosbase.h"
#include "vx_relcupom.h"

#include <memory>

namespace contadorteste {

QStringList fixturasContador()
{
    return {QStringLiteral("printing/contador/contador.sql")};
}

void iniContador(vendasteste::Loja &l, const QString &extra)
{
    // The path is filled in before extra is appended, so a percent sign in extra is left alone.
    // Keys in extra fall under CUPOM_PADRAO unless it opens a section of its own.
    l.ini(QStringLiteral("[CUPOM_PADRAO]\nIMPRESSORA=Termica\nFORMATO=1\nLARGURA=48\nPORTA=%1\n")
              .arg(l.caminho(QStringLiteral("cupom.prn"))) +
          extra);
}

QString consultaProdutos()
{
    // The rows are literals, so no table data affects them. The casts of the first SELECT name and
    // type the columns, and O only fixes the order. The text must end in its ORDER BY because a
    // caller appends a ROWS clause.
    return QStringLiteral(
        "SELECT SETOR, PRODUTO, CODBARRAS, QTDE, TOTAL FROM ("
        "SELECT 1 AS O, CAST('BEBIDAS' AS VARCHAR(50)) AS SETOR, CAST('AGUA' AS VARCHAR(120)) AS PRODUTO, "
        "CAST('789001' AS VARCHAR(20)) AS CODBARRAS, CAST(2.5 AS NUMERIC(18,6)) AS QTDE, "
        "CAST(7.5 AS NUMERIC(18,2)) AS TOTAL FROM RDB$DATABASE UNION ALL "
        "SELECT 2, 'BEBIDAS', 'SUCO', '789002', 1, 5 FROM RDB$DATABASE UNION ALL "
        "SELECT 3, '', 'PAO', '789003', 3, 4.5 FROM RDB$DATABASE UNION ALL "
        "SELECT 4, 'HARDWARE', 'MOUSE', '789004', 1, 40 FROM RDB$DATABASE) ORDER BY O");
}

namespace {

// Runs the receipt with a query module of its own when the caller has none.
QByteArray comConsultas(vendasteste::Loja &l, const std::function<void()> &imprime)
{
    // Declared outside the condition so that a module made here lives until the receipt is read. A
    // module that already exists is used as it is and must already be attached to this store.
    std::unique_ptr<TDMQuery> consultas;
    if (!DMQuery) {
        consultas = std::make_unique<TDMQuery>();
        consultas->Attach(&l.dm->BaseDados, &l.dm->DBTrans);
    }
    iniContador(l);
    // The header is a global shared by other printouts, so the caller's value is put back after
    // printing.
    const QString cabecalho = dados_cabecalho1;
    dados_cabecalho1 = QStringLiteral("LOJA TESTE LTDA");
    imprime();
    dados_cabecalho1 = cabecalho;
    return l.recibo();
}

void produtos(const QString &sql)
{
    vxdb::Query &q = DMQuery->QPDVPROD;
    q.Close();
    q.setSQL(sql);
    q.Open();
    ImprimirProdutosVendidosCupom();
}

void historico(vendasteste::Loja &l)
{
    vxdb::MemDataSet &his = l.temp->HIS;
    if (!his.Active())
        his.Open();
    // Rows left by an earlier run on the same store are dropped, so exactly the seven below are
    // printed.
    his.EmptyDataSet();
    for (int nivel = 1; nivel <= 7; ++nivel) {
        his.Append();
        his.FieldByName(QStringLiteral("HIS_DATAHORA"))
            .setAsString(QStringLiteral("DATA NIVEL %1").arg(nivel));
        his.FieldByName(QStringLiteral("HIS_HISTORICO"))
            .setAsString(QStringLiteral("HIST NIVEL %1").arg(nivel));
        // The credit equals the level, so level 3 has a credit of 3 and each row can be told apart
        // in the receipt.
        his.FieldByName(QStringLiteral("HIS_CREDITO")).setAsCurrency(rtl::Currency(nivel));
        his.FieldByName(QStringLiteral("HIS_DEBITO")).setAsCurrency(rtl::Currency(0));
        his.FieldByName(QStringLiteral("HIS_NIVEL")).setAsInteger(nivel);
        his.Post();
    }
    l.dm->DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = 2"), 0);
    ExtratoHistoricoClienteCupom(QStringLiteral("Até 31/03/2026"));
}

} // namespace

QList<vendasteste::ReciboVenda> recibosContador()
{
    return {
        {QStringLiteral("recibo_cupom.prn"),
         [](vendasteste::Loja &l) {
             return comConsultas(l, [] {
                 Configurar(0);
                 recibo_imprimir(QStringLiteral("LOJA TESTE LTDA"), QStringLiteral("12.345.678/0001-95"),
                                 QStringLiteral("CAMPINAS/SP"), QStringLiteral("MARIA CLIENTE"),
                                 QStringLiteral("MENSALIDADE"), QDate(2026, 3, 5), rtl::Currency(150), true,
                                 1, false);
             });
         }},
        {QStringLiteral("produtos_vendidos.prn"),
         [](vendasteste::Loja &l) { return comConsultas(l, [] { produtos(consultaProdutos()); }); }},
        {QStringLiteral("produtos_vendidos_vazio.prn"),
         [](vendasteste::Loja &l) {
             // ROWS 0 keeps the columns but returns no rows, which gives the printout of an empty
             // period.
             return comConsultas(l, [] { produtos(consultaProdutos() + QStringLiteral(" ROWS 0")); });
         }},
        {QStringLiteral("historico_cliente.prn"),
         [](vendasteste::Loja &l) { return comConsultas(l, [&l] { historico(l); }); }},
    };
}

} // namespace contadorteste
