/*
 * Prepares the store that the staff tests run on, gives them rows to work with and reads back what
 * the windows wrote. SetUp builds on the base store, brings up the modules and puts recorders in
 * place of the print routines, so a print call ends as an entry in impressoes. TearDown undoes
 * this before the base store goes. The row helpers write by plain SQL, past the windows, and
 * always for employee 12.
 */
#include "staff_fixture.h"

#include "caixa_fixture.h"
#include "entrypoints.h"
#include "staff.h"
#include "tests/db/fbtestdb.h"
#include "vx_caixa.h"
#include "vx_datacase.h"
#include "vx_usercontrol.h"

#include <QDialog>
#include <QLabel>

namespace stafftest {

namespace {

const char *const kRotinasStaff[] = {"ImprimirReciboSalario", "ExtratoHistoricoClienteA4"};

} // namespace

QString mensagem(QDialog &dialogo)
{
    auto *m = dialogo.findChild<QLabel *>(QStringLiteral("LblMens"));
    // A dialog without that label gives an empty text instead of a crash.
    return m ? m->text() : QString();
}

void StaffTest::SetUp()
{
    StoreTest::SetUp();
    // A fatal assertion only leaves the function it is in, so the base's failure has to be checked
    // here before its database is used.
    if (HasFatalFailure())
        return;
    attachQueryModule();
    caixa_configurar(caixatest::configuracaoDaLoja());
    temp = std::make_unique<TDMTemp>();
    temp->DataModuleCreate();
    for (const char *r : kRotinasStaff) {
        const QString nome = QString::fromLatin1(r);
        entrypoints::RegisterPrint(nome, [this, nome](const QVariantList &a) {
            impressoes.append({nome, a});
        });
    }
    InstallStaffEntryPoints();
    // The tests' figures rest on this row: salary 1000 and deductions of 60 + 40 + 30 = 130.
    exec(
        QStringLiteral("INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_ATIVO, FUN_SALARIO, "
                       "FUN_VALETRANSPORTE, FUN_DESCONTOS, FUN_ABATIMENTOS) VALUES (12, 'MARIA DA SILVA', 0, "
                       "1000, 60, 40, 30)"));
}

void StaffTest::TearDown()
{
    // The recorders hold a pointer to this test object, so they must leave the registry before it
    // is destroyed.
    for (const char *r : kRotinasStaff)
        entrypoints::Unregister(QString::fromLatin1(r));
    caixa_closedataset();
    ClearModules();
    temp.reset();
    StoreTest::TearDown();
}

void StaffTest::movimento(int codigo, const QString &data, const char *credito, const char *debito, int modo,
                          const QString &motivo)
{
    exec(QStringLiteral(
             "INSERT INTO CAIXAFUN (CAF_CODIGO, CAF_DATA, CAF_HORA, FUN_CODIGO, CAF_MOTIVO, "
             "CAF_CREDITO, CAF_DEBITO, CAF_FINANCEIRO) VALUES (%1, '%2', '08:30', 12, '%3', %4, %5, %6)")
             .arg(codigo + 100)
             .arg(data, motivo, QString::fromLatin1(credito), QString::fromLatin1(debito))
             .arg(modo));
}

void StaffTest::vale(int codigo, const QString &data, const char *qtde, const char *valor)
{
    exec(
        QStringLiteral("INSERT INTO VALES (VAL_CODIGO, VAL_DATA, VAL_HORA, FUN_CODIGO, PRO_CODIGO, VAL_QTDE, "
                       "VAL_VALOR) VALUES (%1, '%2', '12:00', 12, 10, %3, %4)")
            .arg(codigo + 100)
            .arg(data, QString::fromLatin1(qtde), QString::fromLatin1(valor)));
}

QStringList StaffTest::lancamentos(const QString &id)
{
    fbtest::Database db(path);
    QStringList out;
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    for (QStringList r : db.rows(QStringLiteral("SELECT CAI_HISTORICO, CAI_PLANO, CAI_FORMA, CAI_CATEGORIA, "
                                                "CAI_DOCUMENTO, CAI_CREDITO, CAI_DEBITO, CAI_DATA, "
                                                "CAI_VENCIMENTO, CAI_PAGAMENTO, CON_CODIGO FROM CAIXA WHERE "
                                                "CAI_ID = '") +
                                 id + QStringLiteral("' ORDER BY CAI_CODIGO"))) {
        // Three dates become one word, so expected texts need no date that changes daily.
        // CON_CODIGO stays last.
        const bool hojeTodas = r[7] == hoje && r[8] == hoje && r[9] == hoje;
        r.erase(r.begin() + 7, r.begin() + 10);
        r.insert(7, hojeTodas ? QStringLiteral("HOJE") : QStringLiteral("OUTRA DATA"));
        out << r.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace stafftest
