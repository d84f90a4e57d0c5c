/*
 * Builds a database file from the reference script and fills it with rows computed from a counter,
 * so equal sizes give the same inserted data on each run. Make creates the file first, then opens
 * its own connection and inserts lookup rows, customers, products and optional cash entries,
 * committing after each statement. Cash entries draw their customer codes from the customer count,
 * and the generators are set once the rows they number exist. Run opens an existing file for extra
 * statements, sharing only Open with Make.
 */
#include "benchstore.h"

#include "platform/db/vxdb.h"
#include "vx_firebird.h"

#include <algorithm>
#include <exception>

namespace benchstore {

QString SourcePath(const QString &relative)
{
    // The macro must expand to a string literal, since it is joined to the slash at compile time;
    // the result does not depend on the working directory.
    return QStringLiteral(VX_SOURCE_DIR "/") + relative;
}

namespace {

void run(vxdb::Database &db, vxdb::Transaction &tr, const QString &sql)
{
    vxdb::Query q(&db, &tr);
    q.setParamCheck(false);
    q.setSQL(sql);
    q.ExecSQL();
    tr.Commit();
}

} // namespace

void Open(vxdb::Database &db, vxdb::Transaction &tr, const QString &path)
{
    db.setDatabaseName(path);
    db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
    tr.setDefaultDatabase(&db);
    // The two are linked in both directions before the connection opens.
    db.setDefaultTransaction(&tr);
    db.Open();
}

// Nothing is caught here: an exception reaches the caller, and the statements before the failing
// one stay committed.
void Run(const QString &path, const QStringList &statements)
{
    vxdb::Database db;
    vxdb::Transaction tr;
    Open(db, tr, path);
    vxdb::Query q(&db, &tr);
    q.setParamCheck(false);
    for (const QString &s : statements) {
        q.setSQL(s);
        q.ExecSQL();
        tr.Commit();
    }
    db.Close();
}

QString Make(const QString &path, const Sizes &sizes)
{
    // FirebirdUser is shared state, so its old value is put back before the result is tested, on
    // success and on a reported failure alike.
    const QString user = FirebirdUser;
    if (FirebirdUser.isEmpty())
        FirebirdUser = QStringLiteral("SYSDBA");
    QString message;
    const bool made = vxfirebird::createDatabaseFromScript(
        path, SourcePath(QStringLiteral("db/DBEMPRESA.sql")), QStringLiteral("WIN1252"), &message, false);
    FirebirdUser = user;
    if (!made)
        return message.isEmpty() ? QStringLiteral("the database was not made") : message;
    // An exception becomes the returned text. The file then stays at the path with the rows
    // committed so far.
    try {
        vxdb::Database db;
        vxdb::Transaction tr;
        Open(db, tr, path);
        run(db, tr,
            QStringLiteral("INSERT INTO NOTASALIQUOTAS (NFA_CODIGO, NFA_NOME) VALUES (1, 'TRIBUTADO 18%')"));
        run(db, tr,
            QStringLiteral("INSERT INTO NOTASALIQUOTAS (NFA_CODIGO, NFA_NOME) VALUES (2, 'TRIBUTADO 12%')"));
        run(db, tr,
            QStringLiteral("INSERT INTO NOTASALIQUOTAS (NFA_CODIGO, NFA_NOME) VALUES (3, 'NFC-E 18%')"));
        run(db, tr,
            QStringLiteral(
                "INSERT INTO FUNCIONARIOS (FUN_CODIGO, FUN_NOME, FUN_ATIVO) VALUES (1, 'CAIXA', 0)"));
        // Points at employee 1, inserted above, and at customer 1, which the next block inserts
        // when at least one customer is asked for.
        run(db, tr,
            QStringLiteral("INSERT INTO CONFIGURA (CFG_CODIGO, CON_CODIGO_CONSUMIDOR, FUN_CODIGO_CAIXA) "
                           "VALUES (1, 1, 1)"));
        // Names that mix accented and plain words, so the Portuguese order has work to do.
        run(db, tr,
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                "INSERT INTO CONTATOS (CON_CODIGO, CON_NOME, CON_TIPO, CON_ATIVO, CON_UF, CON_CIDADE, "
                "CON_SALDO, "
                "CON_LIMITE, CON_TABELA) VALUES (:I, "
                "DECODE(MOD(:I, 8), 0, 'ÁLVARO', 1, 'ANA', 2, 'ÉRICA', 3, 'JOSÉ', 4, 'MARIA', 5, 'ÍTALO', "
                "6, 'ÚRSULA', 'OTÁVIO') || ' ' || DECODE(MOD(:I / 8, 5), 0, 'SILVA', 1, 'SOUZA', 2, "
                "'ARAÚJO', "
                "3, 'CONCEIÇÃO', 'LIMA') || ' ' || :I, 1 + MOD(:I, 3), 0, 'SP', 'CAMPINAS', MOD(:I, 50), "
                "500, 1); "
                "I = I + 1; END END")
                .arg(sizes.customers));
        // Product 12 becomes TECLADO BÁSICO MODELO 12, barcode 7890000000012, stock 12, cost 22,
        // prices 32 and 31. Its tax codes are 1, 2 and 3: the three offsets keep them different
        // and within the rows inserted above.
        run(db, tr,
            QStringLiteral(
                "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                "INSERT INTO PRODUTOS (PRO_CODIGO, PRO_CODBARRAS, PRO_NOME, PRO_CATEGORIA, PRO_SETOR, "
                "PRO_UNIDADE, "
                "PRO_TIPO, PRO_ATIVO, PRO_ESTOQUE, PRO_ESTOQUEMIN, PRO_CUSTO, PRO_VALOR1, PRO_VALOR2, "
                "NFA_CODIGO, "
                "NFA_CODIGO_INTER, NFA_CODIGO_NFCE) VALUES (:I, '789' || LPAD(:I, 10, '0'), "
                "DECODE(MOD(:I, 10), 0, 'CABO', 1, 'MOUSE', 2, 'TECLADO', 3, 'MONITOR', 4, 'IMPRESSORA', "
                "5, 'NOTEBOOK', 6, 'CARTUCHO', 7, 'PLACA-MÃE', 8, 'MEMÓRIA', 'ÁUDIO') || ' ' || "
                "DECODE(MOD(:I / 10, 4), 0, 'ÓTIMO', 1, 'BÁSICO', 2, 'PRO', 'ECONÔMICO') || ' MODELO ' || "
                ":I, "
                "DECODE(MOD(:I, 5), 0, 'PERIFÉRICOS', 1, 'INFORMÁTICA', 2, 'CABOS', 3, 'ÁUDIO', "
                "'SUPRIMENTOS'), "
                "'LOJA', 'UN', 1, 0, MOD(:I, 40), 5, 10 + MOD(:I, 90), 20 + MOD(:I, 180), 19 + MOD(:I, 170), "
                "1 + MOD(:I, 3), 1 + MOD(:I + 1, 3), 1 + MOD(:I + 2, 3)); I = I + 1; END END")
                .arg(sizes.products));
        if (sizes.cashEntries > 0) {
            // Dividing by 6 and then 30 lets account, category and payment form combine in all 120
            // ways. Entry 7 is a credit of 7.25 dated 2016-01-08, due 2016-02-07 and paid
            // 2016-01-15. Multiples of 3 are debits, multiples of 5 are unpaid, and multiples of
            // 10 also have no customer.
            run(db, tr,
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                    "INSERT INTO CAIXA (CAI_CODIGO, CON_CODIGO, CAI_DATA, CAI_VENCIMENTO, CAI_PAGAMENTO, "
                    "CAI_HISTORICO, CAI_ID, CAI_PLANO, CAI_CATEGORIA, CAI_FORMA, CAI_CREDITO, CAI_DEBITO, "
                    "CAI_TRANSF, CAI_REMESSAGERADA) VALUES (:I, IIF(MOD(:I, 10) = 0, NULL, 1 + MOD(:I * 7, "
                    "%2)), "
                    "DATEADD(MOD(:I, 3650) DAY TO DATE '2016-01-01'), "
                    "DATEADD(MOD(:I, 3650) + 30 DAY TO DATE '2016-01-01'), "
                    "IIF(MOD(:I, 5) = 0, NULL, DATEADD(MOD(:I, 3650) + MOD(:I, 40) DAY TO DATE "
                    "'2016-01-01')), "
                    "'LANÇAMENTO Nº ' || LPAD(:I, 6, '0'), 'VEN' || :I, "
                    "DECODE(MOD(:I, 6), 0, 'CAIXA', 1, 'BANCO DO BRASIL', 2, 'CAIXA ECONÔMICA', 3, "
                    "'CARTÕES', "
                    "4, 'POUPANÇA', 'COFRE'), "
                    "DECODE(MOD(:I / 6, 5), 0, 'VENDAS', 1, 'COMPRAS', 2, 'SERVIÇOS', 3, 'ALUGUEL', "
                    "'SALÁRIOS'), "
                    "DECODE(MOD(:I / 30, 4), 0, 'DINHEIRO', 1, 'BOLETO', 2, 'PIX', 'CARTÃO DE CRÉDITO'), "
                    "IIF(MOD(:I, 3) = 0, 0, MOD(:I, 1000) + 0.25), IIF(MOD(:I, 3) = 0, MOD(:I, 700) + 0.75, "
                    "0), "
                    "1, 1); I = I + 1; END END")
                    .arg(sizes.cashEntries)
                    .arg(std::max(1, sizes.customers)));
            run(db, tr, QStringLiteral("SET GENERATOR GEN_CAIXA_ID TO %1").arg(sizes.cashEntries));
        }
        // The blocks assign codes themselves, so each generator moves to the last one used; after
        // 50000 customers the next generated code is 50001.
        run(db, tr, QStringLiteral("SET GENERATOR GEN_CONTATOS_ID TO %1").arg(sizes.customers));
        run(db, tr, QStringLiteral("SET GENERATOR GEN_PRODUTOS_ID TO %1").arg(sizes.products));
        db.Close();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace benchstore
