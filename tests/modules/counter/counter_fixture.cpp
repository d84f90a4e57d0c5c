/*
 * Puts each counter test in a known starting state, takes that state down again, and offers
 * helpers that write registers and read them back as text. SetUp stands lambdas in for the prints,
 * calls and windows of other areas. Each lambda appends to chamadas, so a test runs a routine and
 * then compares nomesChamadas or the recorded values. The answers come from sat and notasPendentes
 * at the moment of the call, so a test can change them after SetUp.
 */
#include "counter_fixture.h"

#include "caixa_fixture.h"
#include "counter_comum.h"
#include "entrypoints.h"
#include "modulos.h"
#include "tests/db/fbtestdb.h"
#include "vx_caixa.h"
#include "vx_database.h"
#include "vx_usercontrol.h"

#include <QDialog>
#include <QLabel>

namespace countertest {

namespace {

// SetUp and TearDown both walk these arrays, so a name added here is registered and unregistered
// without further changes.
const char *const kImpressoesContador[] = {
    "ImprimirExtratoFechamento",  "ImprimirTotaisPDV",     "ImprimirFechamentoA4",
    "ImprimirFechamentoCupom",    "ImprimirFechamentoPDV", "ImprimirProdutosVendidosCupom",
    "ImprimirProdutosVendidosA4", "ImprimirRecibo",        "ImprimirVendaFiado"};
const char *const kChamadasContador[] = {"ProgramaSATFiscal", "TFrmAuxNFEPendencias", "TDM.BoletoCentral"};

} // namespace

// A dialog without the label gives an empty string, so the caller's text comparison fails instead
// of the test crashing.
QString mensagemContador(QDialog &dialogo)
{
    auto *m = dialogo.findChild<QLabel *>(QStringLiteral("LblMens"));
    return m ? m->text() : QString();
}

void CounterTest::SetUp()
{
    StoreTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so without this check the lines
    // below would run on a store that is not ready.
    if (HasFatalFailure())
        return;
    attachQueryModule();
    caixa_configurar(caixatest::configuracaoDaLoja());
    vxcaixa::ExigirFinalizar = false;
    vxcaixa::ExigirValorIgual = false;
    temp = std::make_unique<TDMTemp>();
    temp->DataModuleCreate();
    VXDBManager()->SaveMemorySQL();
    ClearModules();
    RegistrarModulos();
    // Must follow RegistrarModulos, because negar only reaches codes already in ModuleList.
    negar({});
    CurrentEmployeeCode = 1;
    for (const char *r : kImpressoesContador) {
        const QString nome = QString::fromLatin1(r);
        entrypoints::RegisterPrint(nome, [this, nome](const QVariantList &a) {
            chamadas.append({nome, a, {}});
        });
    }
    for (const char *r : kChamadasContador) {
        const QString nome = QString::fromLatin1(r);
        entrypoints::RegisterCall(nome, [this, nome](QVariantMap &v) {
            // The map is copied before the answer is inserted, so valores holds what the caller
            // passed and never Result or Pendentes.
            chamadas.append({nome, {}, v});
            if (nome == QLatin1String("ProgramaSATFiscal"))
                v.insert(QStringLiteral("Result"), sat);
            else if (nome == QLatin1String("TFrmAuxNFEPendencias"))
                v.insert(QStringLiteral("Pendentes"), notasPendentes);
        });
    }
    entrypoints::RegisterWindow(QStringLiteral("TFrmEstatData"), [this] {
        chamadas.append({QStringLiteral("TFrmEstatData"), {}, {}});
    });
    InstallCounterEntryPoints();
    exec(QStringLiteral(
        "INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_ATIVO) VALUES (2, 'JOSE D''AVILA', 0)"));
    // The order pad of the store fixture would stop every closing; tests that want one add it back.
    exec(QStringLiteral("DELETE FROM COMANDAS"));
    // New registers are numbered above the rows the tests write.
    exec(QStringLiteral("SET GENERATOR GEN_PDV_ID TO 1000"));
    configurar(QStringLiteral("CFG_PDV_FECHACOMANDAS"), 0);
    configurar(QStringLiteral("CFG_PDV_CAPTURATROCOABRE"), 1);
}

void CounterTest::TearDown()
{
    // The recorders capture this, so they have to go before the fixture is destroyed.
    for (const char *r : kImpressoesContador)
        entrypoints::Unregister(QString::fromLatin1(r));
    for (const char *r : kChamadasContador)
        entrypoints::Unregister(QString::fromLatin1(r));
    for (const char *r : {"TFrmEstatData", "TFrmMovCaixa", "TDM.RecebeFiado", "ReceberPagamentoFiado1Click"})
        entrypoints::Unregister(QString::fromLatin1(r));
    caixa_closedataset();
    ClearModules();
    CurrentEmployeeCode = 0;
    temp.reset();
    StoreTest::TearDown();
}

void CounterTest::negar(const QStringList &codigos)
{
    // Allowed is assigned both ways, so each call replaces the previous denials instead of adding
    // to them.
    for (TModuleList &m : ModuleList)
        m.Allowed = !codigos.contains(m.ID);
}

void CounterTest::configurar(const QString &campo, int valor)
{
    exec(QStringLiteral("UPDATE CONFIGURA SET %1 = %2").arg(campo).arg(valor));
    // An open CFG is closed and reopened to fetch the new value; a closed one is left closed.
    if (dm && dm->CFG.Active()) {
        dm->CFG.Close();
        dm->CFG.Open();
    }
}

void CounterTest::registro(int codigo, int funcionario, int numero, const QString &abertura,
                           const QString &fechamento, const char *valorFecha)
{
    // Opening time, opening value (10) and price table (0) are fixed. Both closing columns are
    // NULL or both are filled, and valorFecha goes in as raw SQL text, so "NULL" and "90" both
    // work.
    exec(QStringLiteral(
             "INSERT INTO PDV (PDV_CODIGO, FUN_CODIGO, PDV_NUMEROCAIXA, PDV_DATAABRE, PDV_HORAABRE, "
             "PDV_DATAFECHA, PDV_HORAFECHA, PDV_VALORABRE, PDV_NUMTABELA, PDV_VALORFECHA) VALUES "
             "(%1, %2, %3, '%4', '08:00', %5, %6, 10, 0, %7)")
             .arg(codigo)
             .arg(funcionario)
             .arg(numero)
             .arg(abertura)
             .arg(fechamento.isEmpty() ? QStringLiteral("NULL")
                                       : QLatin1Char('\'') + fechamento + QLatin1Char('\''))
             .arg(fechamento.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'18:00'"))
             .arg(QString::fromLatin1(valorFecha)));
}

QString CounterTest::linhaRegistro(int codigo)
{
    fbtest::Database db(path);
    const QList<QStringList> r = db.rows(
        QStringLiteral("SELECT FUN_CODIGO, PDV_NUMEROCAIXA, PDV_VALORABRE, PDV_NUMTABELA, PDV_DATAABRE, "
                       "PDV_HORAABRE, PDV_DATAFECHA, PDV_HORAFECHA FROM PDV WHERE PDV_CODIGO = %1")
            .arg(codigo));
    if (r.isEmpty())
        return QStringLiteral("<no row>");
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QStringList &c = r.first();
    // Today's date with a time gives HOJE, while today's date without a time stays a plain date,
    // so a forgotten hour shows up in the comparison.
    auto quando = [&hoje](const QString &data, const QString &hora) {
        if (data.isEmpty())
            return QStringLiteral("-");
        return data == hoje && !hora.isEmpty() ? QStringLiteral("HOJE") : data;
    };
    return QStringList{c[0], c[1], c[2], c[3], quando(c[4], c[5]), quando(c[6], c[7])}.join(QLatin1Char('|'));
}

QStringList CounterTest::nomesChamadas() const
{
    QStringList out;
    for (const Chamada &c : chamadas)
        out << c.nome;
    return out;
}

} // namespace countertest
