#pragma once
// One real database for the editor tests of this program, created in a
// temporary folder at first use and dropped when the program ends, with a
// table of every kind of field the edits are bound to and a small table of
// groups for the lookup.
#include "platform/db/vxdb.h"
#include "testdb.h"
#include "testutil.h"

#include <QStringList>
#include <memory>

namespace editorsdb {

struct Db
{
    std::unique_ptr<QTemporaryDir> dir = testutil::tempDir();
    vxdb::Database db;
    vxdb::Transaction tr;

    Db()
    {
        testdb::create(db, tr, dir->filePath(QStringLiteral("EDITORES.FDB")));
        run({QStringLiteral("CREATE TABLE PRODUTO (PRO_CODIGO INTEGER NOT NULL PRIMARY KEY,"
                            " PRO_NOME VARCHAR(40), PRO_DATA DATE, PRO_HORA TIME, PRO_PRECO NUMERIC(15,2),"
                            " PRO_DESCONTO NUMERIC(15,2), PRO_PESO DOUBLE PRECISION, PRO_QTDE INTEGER,"
                            " PRO_TIPO CHAR(1), PRO_GRUPO INTEGER)"),
             QStringLiteral("CREATE TABLE GRUPO (GRU_CODIGO INTEGER NOT NULL PRIMARY KEY,"
                            " GRU_NOME VARCHAR(30), GRU_ATIVO CHAR(1))")});
        run({QStringLiteral("INSERT INTO GRUPO VALUES (1, 'Periféricos', 'S')"),
             QStringLiteral("INSERT INTO GRUPO VALUES (2, 'Cabos', 'N')"),
             QStringLiteral("INSERT INTO GRUPO VALUES (3, 'Acessórios', 'S')"),
             QStringLiteral("INSERT INTO GRUPO VALUES (4, 'Memórias', 'S')")});
    }

    void run(const QStringList &statements)
    {
        vxdb::Query q(&db);
        for (const QString &s : statements) {
            q.setSQL(s);
            q.ExecSQL();
        }
        tr.Commit();
    }
};

inline Db &instance()
{
    static Db db;
    return db;
}

// An editable dataset over PRODUTO holding one fresh record.
struct Produtos
{
    vxdb::SqlDataSet ds;

    explicit Produtos(const QString &row)
    {
        Db &d = instance();
        d.run({QStringLiteral("DELETE FROM PRODUTO"), QStringLiteral("INSERT INTO PRODUTO VALUES (") + row + ')'});
        ds.setDatabase(&d.db);
        ds.setSelectSQL(QStringLiteral("SELECT * FROM PRODUTO ORDER BY PRO_CODIGO"));
        ds.setModifySQL(QStringLiteral(
            "UPDATE PRODUTO SET PRO_NOME = :PRO_NOME, PRO_DATA = :PRO_DATA, PRO_HORA = :PRO_HORA,"
            " PRO_PRECO = :PRO_PRECO, PRO_DESCONTO = :PRO_DESCONTO, PRO_PESO = :PRO_PESO,"
            " PRO_QTDE = :PRO_QTDE, PRO_TIPO = :PRO_TIPO, PRO_GRUPO = :PRO_GRUPO"
            " WHERE PRO_CODIGO = :OLD_PRO_CODIGO"));
        ds.setInsertSQL(QStringLiteral(
            "INSERT INTO PRODUTO VALUES (:PRO_CODIGO, :PRO_NOME, :PRO_DATA, :PRO_HORA, :PRO_PRECO,"
            " :PRO_DESCONTO, :PRO_PESO, :PRO_QTDE, :PRO_TIPO, :PRO_GRUPO)"));
        ds.Open();
    }

    // The column as the database holds it, read by a query of its own.
    QVariant stored(const QString &column)
    {
        vxdb::Query q(&instance().db);
        q.setSQL(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM PRODUTO"));
        q.Open();
        return q.Fields(0).Value();
    }
};

} // namespace editorsdb
