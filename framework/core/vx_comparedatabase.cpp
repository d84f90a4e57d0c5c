/*
 * Brings a working Firebird database to the structure of a reference one. compare_atualizar drives
 * it: compare_openconnection opens both files, compare_analisar reads their system tables into two
 * lists of statements (drops, then changes), and compare_corrigir runs them through ExecuteList,
 * with one retry after compacting the file. Both connections, their transactions and the two lists
 * live in the one object behind conn(), so only one compare can run at a time. Each action is
 * logged in UpgradeLog; failed ones are gathered in UpgradeErrors, whose emptiness decides whether
 * a pass succeeded.
 */
#include "vx_comparedatabase.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "vx_database.h"
#include "vx_firebird.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <map>

// Grows over the whole run of the program: nothing here empties it, so saveLog writes the entries
// of earlier passes again together with the new ones.
QStringList UpgradeLog;
// Emptied at the start of each pass and again before the second analysis, so what it holds at the
// end belongs to the last attempt.
QString UpgradeErrors;
// Tells that a pass was started, not that it succeeded: runPass sets it before the first
// statement, and compare_atualizar returns it.
bool SchemaChanged = false;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kDashes = QString(47, QLatin1Char('-'));

// The two sides of the compare and the work found between them. It is built on the first call of
// conn(), and the accessors further down hand out references to these same members.
struct Connections
{
    vxdb::Database reference;
    vxdb::Transaction referenceTr;
    vxdb::Database working;
    vxdb::Transaction workingTr;
    TDefItems drops{&drops};
    TDefItems changes{&changes};
    Connections()
    {
        // Under "nowait" a statement that meets another transaction's lock fails at once instead
        // of waiting, and so ends up as an error of its action. Read committed lets each statement
        // see what was committed before it.
        for (vxdb::Transaction *t : {&referenceTr, &workingTr})
            t->Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                        << QStringLiteral("nowait");
        bind();
    }
    // Ties each database and its transaction to each other, in both directions.
    // compare_flushconnection calls it again before it reopens the connections.
    void bind()
    {
        referenceTr.setDefaultDatabase(&reference);
        reference.setDefaultTransaction(&referenceTr);
        workingTr.setDefaultDatabase(&working);
        working.setDefaultTransaction(&workingTr);
    }
};

Connections &conn()
{
    static Connections c;
    return c;
}

// Keyed by the id that AddCompareNoticeListener gives out. Ids only grow, so the map's order is
// also the order of registration, and notify calls the listeners in it.
std::map<int, CompareNotice> &listeners()
{
    static std::map<int, CompareNotice> l;
    return l;
}

std::function<std::unique_ptr<TCompareProgress>()> &progressFactory()
{
    static std::function<std::unique_ptr<TCompareProgress>()> f;
    return f;
}

// What happens when the working file is in use. Unless setCompareInUseHandler replaces it, the
// user sees the message and the program is asked to end, if a TerminateApplication function is
// set.
std::function<void(const QString &)> &inUseHandler()
{
    static std::function<void(const QString &)> h = [](const QString &message) {
        vxtrataerros::showError(QStringLiteral("Erro"), message);
        if (VXDBManager()->TerminateApplication)
            VXDBManager()->TerminateApplication();
    };
    return h;
}


// Swaps the last suffix of a file name for ext, which brings its own dot. "base.fdb" has 8
// characters and a suffix of 3, so the first 8 - 3 - 1 = 4 are kept and ".old" makes "base.old"; a
// name without a suffix just gets ext appended. The suffix comes from QFileInfo, so a dot in a
// folder's name is not taken for one.
QString withExtension(const QString &file, const QString &ext)
{
    const QFileInfo fi(file);
    const QString suffix = fi.suffix();
    return suffix.isEmpty() ? file + ext : file.left(file.size() - suffix.size() - 1) + ext;
}

// Lets windows repaint between statements. An exception thrown by an event handler is logged with
// the place it came from and goes no further, since otherwise it would be taken for a failure of
// the compare and end the list.
void processMessages(const QString &where)
{
    try {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    } catch (const std::exception &e) {
        UpgradeLog << QStringLiteral("ERRO.....: PROCESSMESSAGES ") + where + QStringLiteral(":") +
                          vxtrataerros::messageOf(e);
    }
}

void notify(int phase, int index)
{
    // The copy lets a listener add or remove listeners while it is being called. One removed
    // during the round is still called in that round.
    const auto copy = listeners();
    for (const auto &[id, l] : copy)
        if (l)
            l(phase, index);
}

// Reads the rows of a query into lists of trimmed texts by column name.
struct Rows
{
    // Row r of this vector and row r of nulls describe the same record. Both use upper-case column
    // names as keys, and at() throws for a column that the query did not return.
    std::vector<std::map<QString, QString>> rows;
    std::vector<std::map<QString, bool>> nulls;
    // Returns the text as read, with the padding of the system tables' CHAR columns. Use name()
    // where the value goes into a statement or is a key in a map.
    QString text(size_t r, const QString &f) const { return rows[r].at(f); }
    QString name(size_t r, const QString &f) const { return rtl::Trim(rows[r].at(f)); }
    bool isNull(size_t r, const QString &f) const { return nulls[r].at(f); }
    // Null and text that is not a number both read as 0. The callers lean on this: a null
    // RDB$UNIQUE_FLAG makes an index not unique, and a null RDB$TRIGGER_INACTIVE makes a trigger
    // active.
    int integer(size_t r, const QString &f) const
    {
        return isNull(r, f) ? 0 : rtl::Trim(rows[r].at(f)).toInt();
    }
    size_t size() const { return rows.size(); }
};

// Copies the whole result into memory and closes the query, so the rows outlive a later close of
// the connection and no cursor stays open while the structure is changed. When two columns of a
// query share a name, the last one wins.
Rows select(vxdb::Database &db, const QString &sql)
{
    vxdb::Query q(&db);
    q.setParamCheck(false);
    q.setSQL(sql);
    q.Open();
    Rows out;
    while (!q.Eof()) {
        std::map<QString, QString> row;
        std::map<QString, bool> nulls;
        for (int i = 0; i < q.FieldCount(); ++i) {
            const vxdb::Field &f = q.Fields(i);
            const QString n = f.FieldName().toUpper();
            nulls[n] = f.IsNull();
            row[n] = f.IsNull() ? QString() : f.AsString();
        }
        out.rows.push_back(std::move(row));
        out.nulls.push_back(std::move(nulls));
        q.Next();
    }
    q.Close();
    return out;
}

// The two sides by name: the first reads the reference, which is what the result should look like,
// the second the working database.
Rows SelectCerto(const QString &sql) { return select(conn().reference, sql); }
Rows SelectErrado(const QString &sql) { return select(conn().working, sql); }

// Case-insensitive lookup of a name in a column of rows.
bool hasName(const Rows &rows, const QString &field, const QString &name)
{
    // The second test trims both names, so names padded to different widths still match: "GEN_A
    // " equals "gen_a". Each call scans all the rows.
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows.text(r, field).compare(name, Qt::CaseInsensitive) == 0 ||
            rows.name(r, field).compare(rtl::Trim(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Statements of indices, triggers, procedures and views go through the
// database's 8-bit code page.
QString ansi(const QString &s) { return rtl::fromCp1252(rtl::toCp1252(s)); }

// Stores the names this object depends on, each followed by "^": a view over tables A and B gets
// "A^B^". Items of list 1 are asked for in the working database, where the objects to be dropped
// live, and the others in the reference, where the objects to be made come from. An item without a
// name gets none.
void GetDependencies(TDefItem &item, int list)
{
    if (rtl::Trim(item.ObjectName).isEmpty())
        return;
    vxdb::Database &db = list == 1 ? conn().working : conn().reference;
    // The name is tried as given and trimmed. Depended-on objects of every kind come back,
    // including ones that are in neither list; FindObject returns -1 for those and the ordering
    // skips them.
    const Rows r = select(db, QStringLiteral("SELECT DISTINCT RDB$DEPENDENT_NAME, RDB$DEPENDED_ON_NAME FROM "
                                             "RDB$DEPENDENCIES WHERE RDB$DEPENDENT_NAME = ") +
                                  rtl::QuotedStr(item.ObjectName) + QStringLiteral(" OR RDB$DEPENDENT_NAME = ") +
                                  rtl::QuotedStr(rtl::Trim(item.ObjectName)));
    for (size_t i = 0; i < r.size(); ++i)
        if (!r.isNull(i, QStringLiteral("RDB$DEPENDED_ON_NAME")))
            item.Dependencies += r.name(i, QStringLiteral("RDB$DEPENDED_ON_NAME")) + QLatin1Char('^');
}

// Queues one action: list 1 is the drops, any other value the changes. The dependencies are read
// here, so both databases must be open while the lists are built. Statements about a column or a
// primary key pass an empty objectName and so take no part in the dependency order.
void AddSql(const QString &objectName, const QString &descricao, const QString &sql, TFBExecType type, int list,
            const QString &alternativo = QString())
{
    TDefItem *item = (list == 1 ? conn().drops : conn().changes).Add();
    item->ObjectName = objectName;
    item->Descricao = descricao;
    item->SQL = sql;
    item->SQLAlternativo = alternativo;
    item->ExecType = type;
    GetDependencies(*item, list);
}

const QString kTriggerQuery = QStringLiteral("SELECT * FROM RDB$TRIGGERS WHERE RDB$TRIGGER_SOURCE IS NOT NULL");
const QString kProcedureQuery =
    QStringLiteral("SELECT RDB$PROCEDURE_NAME, RDB$PROCEDURE_SOURCE FROM RDB$PROCEDURES");
// The null test is needed because a comparison with null is not true in SQL: without it,
// generators whose flag is null would be left out.
const QString kGeneratorQuery = QStringLiteral(
    "SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0 OR RDB$SYSTEM_FLAG IS NULL");
// A relation with RDB$VIEW_BLR is a view, one without it a table; this query and kTableQuery split
// RDB$RELATIONS on that column.
const QString kViewQuery = QStringLiteral(
    "SELECT RDB$VIEW_SOURCE, RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NOT NULL");
// The column is renamed, so its readers ask for "NAME" and not for RDB$RELATION_NAME.
const QString kTableQuery = QStringLiteral(
    "SELECT RDB$RELATION_NAME AS NAME FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NULL AND RDB$FLAGS = 1");
const QString kExceptionQuery = QStringLiteral("SELECT * FROM RDB$EXCEPTIONS");

// The columns of one table, or of every table when `table` is empty.
QString columnQuery(const QString &table)
{
    const QString where =
        table.isEmpty()
            ? QString()
            : QStringLiteral(" WHERE RDB$RELATION_FIELDS.RDB$RELATION_NAME = ") + rtl::QuotedStr(table);
    // A column's type is stored in RDB$FIELDS, reached through RDB$FIELD_SOURCE, while its
    // position and null flag are read from RDB$RELATION_FIELDS. Both tables have an
    // RDB$FIELD_NAME, hence the long names. The sort by position gives a new table its columns in
    // the reference's order.
    return QStringLiteral(
               "SELECT RDB$RELATION_FIELDS.RDB$RELATION_NAME, RDB$RELATION_FIELDS.RDB$FIELD_NAME, "
               "RDB$FIELD_LENGTH, RDB$FIELD_TYPE, RDB$SEGMENT_LENGTH, RDB$FIELD_PRECISION, "
               "RDB$FIELD_SCALE, RDB$FIELD_SUB_TYPE, RDB$RELATION_FIELDS.RDB$FIELD_POSITION, "
               "RDB$RELATION_FIELDS.RDB$NULL_FLAG FROM RDB$RELATION_FIELDS INNER JOIN RDB$FIELDS ON "
               "(RDB$FIELDS.RDB$FIELD_NAME = RDB$RELATION_FIELDS.RDB$FIELD_SOURCE)") +
           where +
           QStringLiteral(
               " ORDER BY RDB$RELATION_FIELDS.RDB$RELATION_NAME, RDB$RELATION_FIELDS.RDB$FIELD_POSITION");
}

struct Column
{
    QString name;
    // columnsByTable fills these by position within braces. They are all int, so a changed order
    // here would still compile and would mix up the values.
    int length, type, segment, precision, scale, subType, nullFlag;
};

using ColumnsByTable = std::map<QString, std::vector<Column>>;

// The columns of one table (or of all, by table, with an empty name), in
// their order: one query for every table instead of one per table.
ColumnsByTable columnsByTable(vxdb::Database &db, const QString &table = QString())
{
    const Rows r = select(db, columnQuery(table));
    ColumnsByTable out;
    // The rows come sorted by table and position, so appending them keeps each table's column
    // order. The key is the trimmed table name, which is what CheckCreateAlterTable looks up.
    for (size_t i = 0; i < r.size(); ++i)
        out[r.name(i, QStringLiteral("RDB$RELATION_NAME"))].push_back(
            {r.name(i, QStringLiteral("RDB$FIELD_NAME")), r.integer(i, QStringLiteral("RDB$FIELD_LENGTH")),
             r.integer(i, QStringLiteral("RDB$FIELD_TYPE")),
             r.integer(i, QStringLiteral("RDB$SEGMENT_LENGTH")),
             r.integer(i, QStringLiteral("RDB$FIELD_PRECISION")),
             r.integer(i, QStringLiteral("RDB$FIELD_SCALE")),
             r.integer(i, QStringLiteral("RDB$FIELD_SUB_TYPE")),
             r.integer(i, QStringLiteral("RDB$NULL_FLAG"))});
    return out;
}

// For a single table the map holds at most one entry, and a table without columns gives an empty
// list. The name must not be empty: that would read every table and return only the first.
std::vector<Column> columnsOf(vxdb::Database &db, const QString &table)
{
    ColumnsByTable all = columnsByTable(db, table);
    return all.empty() ? std::vector<Column>() : std::move(all.begin()->second);
}

// The result points into cols, so it is valid only while that vector is neither changed nor
// destroyed. Null means that there is no such column.
const Column *findColumn(const std::vector<Column> &cols, const QString &name)
{
    for (const Column &c : cols)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Mind the order of the arguments: here the null flag comes between length and scale, whereas
// DecodeFieldTypeForCast takes none. All of them are int, so the compiler would not notice a swap.
QString typeOf(const Column &c)
{
    return DecodeFieldType(c.type, c.subType, c.length, c.nullFlag, c.scale, c.precision, c.segment);
}

// The type without NOT NULL, which a CAST does not accept.
QString castOf(const Column &c)
{
    return DecodeFieldTypeForCast(c.type, c.subType, c.length, c.scale, c.precision, c.segment);
}

// Whether a working-only table or column still holds data: such objects are
// kept (and logged) instead of being dropped with what they hold.
bool holdsData(const QString &table, const QString &column = QString())
{
    // FIRST 1 stops at the first row found, so the size of the table hardly matters. With a column
    // given, a table full of rows still counts as empty if that column is null in all of them.
    QString sql = QStringLiteral("SELECT FIRST 1 1 FROM ") + table;
    if (!column.isEmpty())
        sql += QStringLiteral(" WHERE ") + column + QStringLiteral(" IS NOT NULL");
    return SelectErrado(sql).size() > 0;
}

// Builds the statement for a table's primary key from the reference, under the same constraint
// name, or returns an empty string if it has none. The key PK_ITEM of ITEM over A and B gives
// "ALTER TABLE ITEM ADD CONSTRAINT PK_ITEM PRIMARY KEY (A, B)". The rows must come in segment
// order, because the order of the columns is part of the key.
QString GetPrimary(const QString &table)
{
    const Rows r = SelectCerto(
        QStringLiteral(
            "SELECT RDB$RELATION_CONSTRAINTS.RDB$CONSTRAINT_NAME, RDB$RELATION_CONSTRAINTS.RDB$RELATION_NAME, "
            "RDB$INDEX_SEGMENTS.RDB$FIELD_NAME, RDB$INDEX_SEGMENTS.RDB$FIELD_POSITION, "
            "RDB$RELATION_CONSTRAINTS.RDB$INDEX_NAME, RDB$INDICES.RDB$INDEX_TYPE FROM RDB$RELATION_CONSTRAINTS, "
            "RDB$INDEX_SEGMENTS, RDB$INDICES WHERE (RDB$INDEX_SEGMENTS.RDB$INDEX_NAME = "
            "RDB$RELATION_CONSTRAINTS.RDB$INDEX_NAME) AND (RDB$INDICES.RDB$INDEX_NAME = "
            "RDB$RELATION_CONSTRAINTS.RDB$INDEX_NAME) AND (RDB$RELATION_CONSTRAINTS.RDB$CONSTRAINT_TYPE = ") +
        rtl::QuotedStr(QStringLiteral("PRIMARY KEY")) + QStringLiteral(") ") +
        QStringLiteral("AND RDB$RELATION_CONSTRAINTS.RDB$RELATION_NAME = ") + rtl::QuotedStr(table) +
        QStringLiteral("ORDER BY RDB$INDEX_SEGMENTS.rdb$field_position"));
    if (r.size() == 0)
        return QString();
    QStringList cols;
    for (size_t i = 0; i < r.size(); ++i)
        cols << r.name(i, QStringLiteral("RDB$FIELD_NAME"));
    return QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD CONSTRAINT ") +
           r.name(0, QStringLiteral("RDB$CONSTRAINT_NAME")) + QStringLiteral(" PRIMARY KEY (") +
           cols.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// Generators of the working database that the reference lacks.
QStringList generatorsToDrop()
{
    const Rows certo = SelectCerto(kGeneratorQuery);
    const Rows errado = SelectErrado(kGeneratorQuery);
    const QString f = QStringLiteral("RDB$GENERATOR_NAME");
    QStringList out;
    for (size_t i = 0; i < errado.size(); ++i)
        if (!hasName(certo, f, errado.text(i, f)))
            out << errado.name(i, f);
    return out;
}

// Goes to the drops with the generator's name attached, so that a dropped trigger or procedure
// that uses the generator can be placed before it.
void CheckGenerators(const QStringList &names)
{
    for (const QString &n : names)
        AddSql(n, QStringLiteral("Remover gerador ") + n, QStringLiteral("DROP GENERATOR ") + n, fbeDropGenerator,
               1);
}

// Compares names only. A generator is created without its value in the reference being carried
// over, and one present on both sides is left alone.
void CheckCreateGenerator()
{
    const Rows certo = SelectCerto(kGeneratorQuery);
    const Rows errado = SelectErrado(kGeneratorQuery);
    const QString f = QStringLiteral("RDB$GENERATOR_NAME");
    for (size_t i = 0; i < certo.size(); ++i)
        if (!hasName(errado, f, certo.text(i, f))) {
            const QString n = certo.name(i, f);
            AddSql(n, QStringLiteral("Criar gerador ") + n, QStringLiteral("CREATE SEQUENCE ") + n, fbeAddGenerator,
                   2);
        }
}

// Working-only tables to drop; those still holding data are kept (and logged).
QStringList tablesToDrop()
{
    const Rows certo = SelectCerto(kTableQuery);
    const Rows errado = SelectErrado(kTableQuery);
    QStringList out;
    for (size_t i = 0; i < errado.size(); ++i)
        if (!hasName(certo, QStringLiteral("NAME"), errado.text(i, QStringLiteral("NAME")))) {
            const QString n = errado.name(i, QStringLiteral("NAME"));
            if (holdsData(n)) {
                UpgradeLog << QStringLiteral("AVISO....: tabela ") + n +
                                  QStringLiteral(" mantida, pois contém dados");
                continue;
            }
            out << n;
        }
    return out;
}

// Works in two steps: tables that the working database lacks are created whole, then the columns
// of those on both sides are compared by name. For each table the working-only columns are handled
// first, then the missing ones, then the ones with another type. All of this goes into the
// changes, even the dropping of a column.
void CheckCreateAlterTable()
{
    const Rows certo = SelectCerto(kTableQuery);
    const Rows errado = SelectErrado(kTableQuery);
    QStringList present;
    for (size_t i = 0; i < certo.size(); ++i) {
        const QString t = certo.name(i, QStringLiteral("NAME"));
        // Only tables that both sides have go on to the column compare; a table created here
        // already has the reference's columns.
        if (hasName(errado, QStringLiteral("NAME"), certo.text(i, QStringLiteral("NAME")))) {
            present << t;
            continue;
        }
        QStringList cols;
        for (const Column &c : columnsOf(conn().reference, t))
            cols << c.name + QLatin1Char(' ') + typeOf(c);
        AddSql(t, QStringLiteral("Criar tabela ") + t,
               QStringLiteral("CREATE TABLE ") + t + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
                   QStringLiteral(")"),
               fbeAddTable, 2);
        // The key is an action of its own, queued after the table's, so a failure of one is logged
        // apart from the other.
        const QString pk = GetPrimary(t);
        if (!pk.isEmpty())
            AddSql(QString(), QStringLiteral("Criar chave primária para a tabela ") + t, pk, fbeAddTable, 2);
    }
    const ColumnsByTable allReference = columnsByTable(conn().reference);
    const ColumnsByTable allWorking = columnsByTable(conn().working);
    // Gives columnsIn something to refer to when a table has no entry in the map. It has to
    // outlive the references taken in the loop below, so it can't be a temporary inside the
    // lambda.
    const std::vector<Column> none;
    auto columnsIn = [&](const ColumnsByTable &all, const QString &t) -> const std::vector<Column> & {
        const auto it = all.find(t);
        return it == all.end() ? none : it->second;
    };
    for (const QString &t : present) {
        const std::vector<Column> &ref = columnsIn(allReference, t);
        const std::vector<Column> &work = columnsIn(allWorking, t);
        for (const Column &c : work) {
            if (findColumn(ref, c.name))
                continue;
            if (holdsData(t, c.name)) {
                UpgradeLog << QStringLiteral("AVISO....: campo ") + t + QLatin1Char('.') + c.name +
                                  QStringLiteral(" mantido, pois contém dados");
                // Kept, but it must not refuse the rows the program writes without it.
                if (c.nullFlag == 1)
                    AddSql(QString(), QStringLiteral("Alterar campo ") + c.name,
                           QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ALTER ") + c.name +
                               QStringLiteral(" DROP NOT NULL"),
                           fbeAlterField, 2);
                continue;
            }
            // Being in the changes, this runs after all the drops, when the indices, triggers,
            // procedures and views that may name the column have had their turn to go.
            AddSql(QString(), QStringLiteral("Remover campo ") + c.name,
                   QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" DROP ") + c.name, fbeDropField, 2);
        }
        // The engine puts an added column at the end of the table. Positions are not compared, so
        // that makes no difference at the next run.
        for (const Column &c : ref)
            if (!findColumn(work, c.name))
                AddSql(QString(), QStringLiteral("Adicionar campo ") + c.name,
                       QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ADD ") + c.name + QLatin1Char(' ') +
                           typeOf(c),
                       fbeAddField, 2);
        for (const Column &c : ref) {
            const Column *w = findColumn(work, c.name);
            // The first test leaves out columns missing from the working side, which the loop
            // above has queued. The null flag is not among the arguments, so it does not trigger a
            // change of type by itself.
            if (!w || FieldEIgual(c.type, w->type, c.subType, w->subType, c.length, w->length, c.segment,
                                  w->segment, c.precision, w->precision, c.scale, w->scale))
                continue;
            const QString type = typeOf(c);
            const QString cast = castOf(c);
            // The fallback for when the engine refuses the direct change of type: the values are
            // copied to a second column, the first is dropped and made again, and the values are
            // copied back. For T.VALOR the steps are ADD VALOR_TEMP, UPDATE, DROP VALOR, ADD
            // VALOR, UPDATE, DROP VALOR_TEMP. The "^" between them is where ExecuteScript cuts,
            // committing each step so that the next one can use the column just made.
            const QString alt = QStringList{
                QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ADD ") + c.name + QStringLiteral("_TEMP ") + type,
                QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + c.name + QStringLiteral("_TEMP = CAST(") +
                    c.name + QStringLiteral(" AS ") + cast + QStringLiteral(")"),
                QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" DROP ") + c.name,
                QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ADD ") + c.name + QLatin1Char(' ') + type,
                QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + c.name + QStringLiteral(" = CAST(") +
                    c.name + QStringLiteral("_TEMP AS ") + cast + QStringLiteral(")"),
                QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" DROP ") + c.name +
                    QStringLiteral("_TEMP")}.join(QStringLiteral("^ "));
            AddSql(QString(), QStringLiteral("Alterar campo ") + c.name,
                   QStringLiteral("ALTER TABLE ") + t + QStringLiteral(" ALTER ") + c.name +
                       QStringLiteral(" TYPE ") + type,
                   fbeAlterField, 2, alt);
        }
    }
}

// A trigger, procedure, exception, view or index of the reference, with the
// statement that creates it.
struct ObjectDef
{
    QString name;
    QString table; // of an index or trigger
    QString sql;
};
using ObjectDefs = std::vector<ObjectDef>;

ObjectDefs exceptionDefs(vxdb::Database &db)
{
    const Rows r = select(db, kExceptionQuery);
    ObjectDefs out;
    for (size_t i = 0; i < r.size(); ++i) {
        const QString n = r.name(i, QStringLiteral("RDB$EXCEPTION_NAME"));
        // QuotedStr doubles an apostrophe inside the message, so the text stays a single SQL
        // literal.
        out.push_back({n, QString(),
                       QStringLiteral("CREATE EXCEPTION ") + n + QLatin1Char(' ') +
                           rtl::QuotedStr(rtl::Trim(r.text(i, QStringLiteral("RDB$MESSAGE"))))});
    }
    return out;
}

ObjectDefs procedureDefs(vxdb::Database &db)
{
    const Rows r = select(db, kProcedureQuery);
    // All parameters at once: one query instead of one per procedure.
    const Rows p = select(
        db, QStringLiteral(
                "SELECT RDB$PROCEDURE_PARAMETERS.RDB$PROCEDURE_NAME, RDB$PROCEDURE_PARAMETERS.RDB$PARAMETER_NAME, "
                "RDB$PROCEDURE_PARAMETERS.RDB$PARAMETER_NUMBER, RDB$PROCEDURE_PARAMETERS.RDB$PARAMETER_TYPE, "
                "RDB$FIELDS.RDB$FIELD_LENGTH, RDB$FIELDS.RDB$FIELD_SCALE, RDB$FIELDS.RDB$FIELD_TYPE, "
                "RDB$FIELDS.RDB$FIELD_SUB_TYPE, RDB$FIELDS.RDB$SEGMENT_LENGTH, RDB$FIELDS.RDB$FIELD_PRECISION FROM "
                "RDB$PROCEDURE_PARAMETERS, RDB$FIELDS WHERE RDB$PROCEDURE_PARAMETERS.RDB$FIELD_SOURCE = "
                "RDB$FIELDS.RDB$FIELD_NAME ORDER BY RDB$PROCEDURE_PARAMETERS.RDB$PROCEDURE_NAME, "
                "RDB$PROCEDURE_PARAMETERS.RDB$PARAMETER_NUMBER"));
    // Each list keeps the order of RDB$PARAMETER_NUMBER. That sort may mix inputs with outputs,
    // and splitting them here puts each back in its own sequence.
    std::map<QString, std::pair<QStringList, QStringList>> params; // in, out
    for (size_t k = 0; k < p.size(); ++k) {
        // The 0 stands in the place of the null flag, so a parameter's type never carries NOT
        // NULL.
        const QString param = p.name(k, QStringLiteral("RDB$PARAMETER_NAME")) + QLatin1Char(' ') +
                              DecodeFieldType(p.integer(k, QStringLiteral("RDB$FIELD_TYPE")),
                                              p.integer(k, QStringLiteral("RDB$FIELD_SUB_TYPE")),
                                              p.integer(k, QStringLiteral("RDB$FIELD_LENGTH")), 0,
                                              p.integer(k, QStringLiteral("RDB$FIELD_SCALE")),
                                              p.integer(k, QStringLiteral("RDB$FIELD_PRECISION")),
                                              p.integer(k, QStringLiteral("RDB$SEGMENT_LENGTH")));
        auto &io = params[p.name(k, QStringLiteral("RDB$PROCEDURE_NAME"))];
        (p.integer(k, QStringLiteral("RDB$PARAMETER_TYPE")) != 0 ? io.second : io.first) << param;
    }
    ObjectDefs out;
    for (size_t i = 0; i < r.size(); ++i) {
        const QString n = r.name(i, QStringLiteral("RDB$PROCEDURE_NAME"));
        // For a procedure without parameters this makes an empty pair. Its lists join to empty
        // strings, and Mount then leaves out the parentheses and the RETURNS line.
        const auto &io = params[n];
        out.push_back({n, QString(),
                       ansi(Mount(n, r.text(i, QStringLiteral("RDB$PROCEDURE_SOURCE")),
                                  io.first.join(QStringLiteral(", ")), io.second.join(QStringLiteral(", "))))});
    }
    return out;
}

// Rebuilds each view from its stored query, with the column names listed in front. Names and
// expressions are matched by position, so the second query must keep its sort by
// RDB$FIELD_POSITION.
ObjectDefs viewDefs(vxdb::Database &db)
{
    const Rows r = select(db, kViewQuery);
    const Rows c = select(db, QStringLiteral("SELECT RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME FROM RDB$RELATION_FIELDS "
                                             "RF JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                                             "WHERE R.RDB$VIEW_BLR IS NOT NULL ORDER BY RF.RDB$RELATION_NAME, "
                                             "RF.RDB$FIELD_POSITION"));
    std::map<QString, QStringList> cols;
    for (size_t k = 0; k < c.size(); ++k)
        cols[c.name(k, QStringLiteral("RDB$RELATION_NAME"))] << c.name(k, QStringLiteral("RDB$FIELD_NAME"));
    ObjectDefs out;
    for (size_t i = 0; i < r.size(); ++i) {
        const QString n = r.name(i, QStringLiteral("RDB$RELATION_NAME"));
        out.push_back({n, QString(),
                       ansi(QStringLiteral("CREATE VIEW ") + n + QStringLiteral(" (") +
                            cols[n].join(QStringLiteral(", ")) + QStringLiteral(") AS ") +
                            rtl::Trim(r.text(i, QStringLiteral("RDB$VIEW_SOURCE"))))});
    }
    return out;
}

ObjectDefs triggerDefs(vxdb::Database &db)
{
    const Rows r = select(db, kTriggerQuery);
    ObjectDefs out;
    for (size_t i = 0; i < r.size(); ++i) {
        const QString n = r.name(i, QStringLiteral("RDB$TRIGGER_NAME"));
        const QString table = r.name(i, QStringLiteral("RDB$RELATION_NAME"));
        // The type is converted with toLongLong and not read through integer(): the masks of
        // triggers on structure changes use bits far above the 32 of an int, and toInt would turn
        // such a number into 0. An empty table name tells MountTrigger that the trigger belongs to
        // the database itself.
        out.push_back({n, table,
                       ansi(MountTrigger(n, table, r.text(i, QStringLiteral("RDB$TRIGGER_SOURCE")),
                                         r.integer(i, QStringLiteral("RDB$TRIGGER_INACTIVE")) != 0,
                                         r.integer(i, QStringLiteral("RDB$TRIGGER_SEQUENCE")),
                                         r.name(i, QStringLiteral("RDB$TRIGGER_TYPE")).toLongLong()))});
    }
    return out;
}

ObjectDefs indexDefs(vxdb::Database &db)
{
    // Indices that back a constraint are left out, since they come and go with the constraint. The
    // IS NOT NULL inside the first subquery matters: with a single null in its list, NOT IN is
    // never true and no index at all would be returned.
    const Rows r = select(db, QStringLiteral(
        "SELECT RDB$INDEX_SEGMENTS.RDB$FIELD_NAME, RDB$INDEX_SEGMENTS.RDB$FIELD_POSITION, "
        "RDB$INDICES.RDB$RELATION_NAME, RDB$INDICES.RDB$INDEX_NAME, RDB$INDICES.RDB$INDEX_TYPE, "
        "RDB$INDICES.RDB$INDEX_ID, RDB$INDICES.RDB$EXPRESSION_SOURCE, RDB$INDICES.RDB$UNIQUE_FLAG FROM RDB$INDICES "
        "LEFT JOIN RDB$INDEX_SEGMENTS ON (RDB$INDEX_SEGMENTS.RDB$INDEX_NAME = RDB$INDICES.RDB$INDEX_NAME) WHERE "
        "(RDB$INDICES.RDB$INDEX_NAME NOT IN (SELECT RDB$INDEX_NAME FROM RDB$RELATION_CONSTRAINTS WHERE "
        "RDB$INDEX_NAME IS NOT NULL)) AND ((RDB$INDICES.RDB$SYSTEM_FLAG <> 1) OR (RDB$INDICES.RDB$SYSTEM_FLAG IS "
        "NULL)) AND (RDB$INDICES.RDB$RELATION_NAME IN (SELECT RDB$RELATION_NAME AS NAME FROM "
        "RDB$RELATIONS WHERE RDB$VIEW_BLR IS NULL AND RDB$FLAGS = 1)) ORDER BY RDB$INDICES.RDB$INDEX_NAME, "
        "RDB$INDEX_SEGMENTS.RDB$FIELD_POSITION"));
    ObjectDefs out;
    QString name, table, columns, expression;
    bool unique = false, descending = false;
    // Turns the segments collected so far into one definition. It reads the variables above by
    // reference, so it must run before the loop stores the next index's values in them.
    auto flush = [&] {
        // True only before the first row. An index on an expression has no segments: the LEFT JOIN
        // gives one row with a null column name, columns becomes ", " and so passes this test, and
        // after the cut MountIndex uses the expression instead.
        if (columns.isEmpty())
            return;
        // Cuts the last separator: the rows A and B have built "A, B, ", which becomes "A, B".
        columns.chop(2);
        out.push_back({name, table, ansi(MountIndex(name, table, columns, descending, unique, expression))});
        columns.clear();
    };
    for (size_t i = 0; i < r.size(); ++i) {
        const QString n = r.name(i, QStringLiteral("RDB$INDEX_NAME"));
        // The query has one row per segment, sorted by index name, so a new name means that the
        // previous index is complete.
        if (n.toUpper() != name.toUpper())
            flush();
        name = n;
        columns += r.name(i, QStringLiteral("RDB$FIELD_NAME")) + QStringLiteral(", ");
        table = r.name(i, QStringLiteral("RDB$RELATION_NAME"));
        expression = rtl::Trim(r.text(i, QStringLiteral("RDB$EXPRESSION_SOURCE")));
        unique = r.integer(i, QStringLiteral("RDB$UNIQUE_FLAG")) == 1;
        descending = r.integer(i, QStringLiteral("RDB$INDEX_TYPE")) == 1;
    }
    // No further name follows the last index to trigger its flush, so it is done here.
    flush();
    return out;
}

// Every object of a kind in the working database is dropped, and every one
// of the reference made again. An index carries its name too, so that a
// procedure whose plan names an index is dropped before it and made after
// it: the engine refuses to drop an index that a plan names.
void dropEvery(const QString &query, const QString &field, const QString &sql, const QString &descricao,
               TFBExecType type)
{
    // The prefixes in sql and descricao must end in a space, because the trimmed name is appended
    // directly: "DROP VIEW " and "V" make "DROP VIEW V".
    const Rows r = SelectErrado(query);
    for (size_t i = 0; i < r.size(); ++i) {
        const QString n = r.name(i, field);
        AddSql(n, descricao + n, sql + n, type, 1);
    }
}

// Passes the object's name on to AddSql, which reads its dependencies in the reference, so that
// RemoveDependencies can put it after what it needs.
void createEvery(const ObjectDefs &defs, const QString &descricao, TFBExecType type, bool ofTable = false)
{
    for (const ObjectDef &d : defs)
        AddSql(d.name, descricao + d.name + (ofTable ? QStringLiteral(" para a tabela ") + d.table : QString()),
               d.sql, type, 2);
}

// Names listed in an item's dependencies.
QStringList dependencyNames(const TDefItem &item)
{
    // Each name ends in "^", so a plain split would add an empty last part: "A^B^" gives A and B.
    return item.Dependencies.split(QLatin1Char('^'), Qt::SkipEmptyParts);
}

// Objects of the list that depend on each other in a circle, or empty.
QStringList dependencyCycle(const TDefItems &list)
{
    // Searches depth first along the dependencies; meeting an object that is still on the path
    // closes a circle, whose members are the end of the path from that object on. If A needs B, B
    // needs C and C needs B, the path is A, B, C when B turns up again, and the result is B, C.
    const int n = list.Count();
    std::vector<int> state(static_cast<size_t>(n), 0); // 0 new, 1 on the path, 2 done
    std::vector<int> path;
    QStringList found;
    std::function<bool(int)> visit = [&](int i) -> bool {
        state[static_cast<size_t>(i)] = 1;
        path.push_back(i);
        for (const QString &d : dependencyNames(*list.GetItem(i))) {
            const int b = FindObject(d, list);
            // Skips names that are not in the list, and an object that depends on itself, such as
            // a procedure that calls itself: neither hinders the ordering.
            if (b < 0 || b == i)
                continue;
            if (state[static_cast<size_t>(b)] == 1) {
                for (auto it = std::find(path.begin(), path.end(), b); it != path.end(); ++it)
                    found << rtl::Trim(list.GetItem(*it)->ObjectName);
                return true;
            }
            if (state[static_cast<size_t>(b)] == 0 && visit(b))
                return true;
        }
        path.pop_back();
        state[static_cast<size_t>(i)] = 2;
        return false;
    };
    for (int i = 0; i < n; ++i)
        if (state[static_cast<size_t>(i)] == 0 && visit(i))
            return found;
    return {};
}

// Writes to a temporary file that replaces the log at commit, so a write cut short leaves the
// earlier log as it was. If the file can't be opened the log is not written, and the upgrade goes
// on.
void saveLog()
{
    QSaveFile f(CompareLogFile());
    if (!f.open(QIODevice::WriteOnly))
        return;
    QString text;
    for (const QString &l : UpgradeLog)
        text += l + kCrLf;
    f.write(rtl::toCp1252(text));
    f.commit();
}

// The index makes the entry non-blank even when the message is empty, which matters because
// runPass takes a blank text to mean success.
void addError(int index, const QString &message)
{
    UpgradeErrors += QLatin1Char('\r') + QString::number(index) + QStringLiteral(": ") + message + QLatin1Char('\r');
}

// Runs one statement on the working database in one of two ways. Direct, it joins the transaction
// in progress, and the caller commits or rolls back. Otherwise it commits by itself and both
// connections are reopened afterwards, whether it succeeded or not, so the next statement starts
// on the new structure.
void ExecuteCommand(const QString &statement, bool direct)
{
    Connections &c = conn();
    vxdb::Query q(&c.working, &c.workingTr);
    q.setParamCheck(false);
    if (direct) {
        q.setSQL(statement);
        q.ExecSQL();
        return;
    }
    try {
        if (!c.workingTr.InTransaction())
            c.workingTr.StartTransaction();
        processMessages(QStringLiteral("BEFORE"));
        q.setSQL(statement);
        q.ExecSQL();
        c.workingTr.CommitRetaining();
    } catch (...) {
        if (c.workingTr.InTransaction())
            c.workingTr.RollbackRetaining();
        // Reopened before the exception is passed on, so the handler in ExecuteList finds the
        // databases open and a transaction started.
        compare_flushconnection();
        throw;
    }
    compare_flushconnection();
}

// Runs "^"-separated statements; failedStatement receives the one that failed.
void ExecuteScript(QString text, bool direct, QString *failedStatement)
{
    if (rtl::Trim(text).isEmpty())
        return;
    // With a closing "^" the loop treats the last statement like the others: "A^ B" becomes "A^
    // B^" and yields A and B. As "^" is the separator, no statement may hold one of its own.
    if (!text.endsWith(QLatin1Char('^')))
        text += QLatin1Char('^');
    int p;
    while ((p = text.indexOf(QLatin1Char('^'))) >= 0) {
        const QString part = text.left(p);
        text.remove(0, p + 1);
        // Set before the statement runs, so after an exception it names the one that failed. The
        // statements after it are not run.
        if (failedStatement)
            *failedStatement = rtl::Trim(part);
        if (rtl::Trim(part).isEmpty())
            continue;
        ExecuteCommand(part, direct);
    }
}

// The second list (notices: true) announces each action to the listeners;
// start is where the list's actions count from in the log.
void ExecuteList(TDefItems &list, int start, bool notices, TCompareProgress *progress)
{
    // Runs the actions in order and commits each one by itself. A failed action is recorded and
    // the next one still runs; the outer handler serves for exceptions raised outside the
    // statements, such as by the progress object, and ends the list.
    Connections &c = conn();
    try {
        if (!c.workingTr.InTransaction())
            c.workingTr.StartTransaction();
        for (int k = 0; k < list.Count(); ++k) {
            const TDefItem &item = *list.GetItem(k);
            if (notices)
                notify(0, k);
            // Sends the closing notice from its destructor, so a listener told of the start of an
            // action is told of its end even if an exception leaves the loop. Destructors are
            // noexcept by default: a listener that throws on phase 1 ends the program.
            struct After
            {
                bool notices;
                int k;
                ~After()
                {
                    if (notices)
                        notify(1, k);
                }
            } after{notices, k};
            if (progress)
                progress->Step(item.Descricao);
            processMessages(QStringLiteral("BEFORE"));
            if (!c.workingTr.InTransaction())
                c.workingTr.StartTransaction();
            // Counts through both lists: with 40 drops, the fourth change has k = 3 and is logged
            // as "43 (3)". The listeners get k alone.
            const int index = k + start;
            UpgradeLog << QStringLiteral("Índice...: ") + QString::number(index) + QStringLiteral(" (") +
                              QString::number(k) + QStringLiteral(")")
                       << QStringLiteral("Descrição: ") + item.Descricao
                       << QStringLiteral("Objeto...: ") + item.ObjectName
                       << QStringLiteral("SQL 1....: ") + item.SQL
                       << QStringLiteral("SQL 2....: ") + item.SQLAlternativo;
            QString failed;
            try {
                // Runs in the current transaction, so the commit below covers the whole of the
                // action's SQL.
                ExecuteScript(rtl::Trim(item.SQL), true, &failed);
                c.workingTr.CommitRetaining();
                UpgradeLog << kDashes;
            } catch (const std::exception &e) {
                const QString message = vxtrataerros::messageOf(e);
                UpgradeLog << QStringLiteral("ERRO.....: ") + QString::number(index) + QStringLiteral(" - ") +
                                  failed + QStringLiteral(" - ") + message;
                bool ok = false;
                QString lastMessage = message;
                if (!rtl::Trim(item.SQLAlternativo).isEmpty()) {
                    // The failed statement's work is undone before the copy
                    // through the temporary column starts.
                    c.workingTr.RollbackRetaining();
                    try {
                        // Here each statement commits on its own, so when a later one fails the
                        // earlier ones stay done. The connections are reopened after each, which
                        // is why the transaction is checked again below.
                        ExecuteScript(rtl::Trim(item.SQLAlternativo), false, &failed);
                        if (!c.workingTr.InTransaction())
                            c.workingTr.StartTransaction();
                        c.workingTr.CommitRetaining();
                        // The action counts as done: the first failure stays in the log, but
                        // nothing is added to UpgradeErrors.
                        ok = true;
                    } catch (const std::exception &e2) {
                        lastMessage = vxtrataerros::messageOf(e2);
                        UpgradeLog << QStringLiteral("ERRO.....: ") + QString::number(index) + QStringLiteral(" - ") +
                                          failed + QStringLiteral(" - ") + lastMessage;
                    }
                }
                // Neither form worked. What is left of the action is undone, so that the next one
                // starts from a fresh state, and the message kept is that of the last attempt.
                if (!ok) {
                    if (!c.workingTr.InTransaction())
                        c.workingTr.StartTransaction();
                    c.workingTr.RollbackRetaining();
                    addError(index, lastMessage);
                }
                UpgradeLog << kDashes;
            }
            processMessages(QStringLiteral("AFTER"));
            if (progress)
                progress->Advance();
        }
        if (!c.workingTr.InTransaction())
            c.workingTr.StartTransaction();
        c.workingTr.CommitRetaining();
    } catch (...) {
        if (c.workingTr.InTransaction())
            c.workingTr.RollbackRetaining();
        compare_flushconnection();
        throw;
    }
    compare_flushconnection();
}

// Runs the drops and then the changes, so that names are free before the objects are made again.
// Returns true only if no action of this pass left an error; an exception that ends a list goes on
// to the caller after the log is saved.
bool runPass()
{
    Connections &c = conn();
    SchemaChanged = true;
    UpgradeErrors.clear();
    // The first pair of parentheses fetches the stored factory, the second calls it.
    std::unique_ptr<TCompareProgress> progress = progressFactory() ? progressFactory()() : nullptr;
    if (progress)
        progress->Start(c.drops.Count() + c.changes.Count());
    try {
        ExecuteList(c.drops, 0, false, progress.get());
        ExecuteList(c.changes, c.drops.Count(), true, progress.get());
    } catch (...) {
        saveLog();
        throw;
    }
    saveLog();
    return rtl::Trim(UpgradeErrors).isEmpty();
}

// The connection name may start with a server, as in "srv:C:\dados\b.fdb". If it is no file as it
// stands, the part up to the first colon is cut, which leaves "C:\dados\b.fdb". The result may
// still not exist, so compare_corrigir tests it.
QString workingFile()
{
    QString path = conn().working.DatabaseName();
    if (!QFileInfo(path).isFile())
        path = path.mid(path.indexOf(QLatin1Char(':')) + 1);
    return path;
}

void closeWorking()
{
    conn().working.CloseDataSets();
    conn().working.Close();
}

// Compacts the working file between the passes; the engine's tools keep the
// file as it was before the compaction under its ".old" name.
void compactWorking(const QString &path)
{
    // The working database is closed before the tools replace its file. They get the user and
    // password through the two globals, which are read from the connection's own parameters, and
    // the database is opened again because compare_analisar needs both sides connected.
    closeWorking();
    FirebirdUser = GetDatabaseParam(conn().working, QStringLiteral("user_name"));
    FirebirdPassword = GetDatabaseParam(conn().working, QStringLiteral("password"));
    firebird_compact(path);
    conn().working.Open();
}

} // namespace

QString TDefItem::GetDisplayName() const
{
    return Descricao.isEmpty() ? QStringLiteral("DefItem %1").arg(Index) : Descricao;
}

// The list owns the item through a unique_ptr, so the returned pointer stays valid as the list
// grows, until the list is cleared. Index is the item's position.
TDefItem *TDefItems::Add()
{
    m_items.push_back(std::make_unique<TDefItem>());
    m_items.back()->Index = Count() - 1;
    return m_items.back().get();
}

TDefItems &DropActions() { return conn().drops; }
TDefItems &ChangeActions() { return conn().changes; }
vxdb::Database &ReferenceDatabase() { return conn().reference; }
vxdb::Database &WorkingDatabase() { return conn().working; }
vxdb::Transaction &ReferenceTransaction() { return conn().referenceTr; }
vxdb::Transaction &WorkingTransaction() { return conn().workingTr; }

// Turns the numbers of RDB$FIELDS into the SQL name of a type. A code that is not listed gives an
// empty string.
QString DecodeFieldTypeForCast(int type, int subType, int length, int scale, int precision, int segmentLength)
{
    const auto exact = [&](const QString &plain) {
        // Exact numerics keep their precision and scale, whatever their storage.
        if (subType == 1)
            return QStringLiteral("NUMERIC(%1,%2)").arg(precision).arg(std::abs(scale));
        if (subType == 2)
            return QStringLiteral("DECIMAL(%1,%2)").arg(precision).arg(std::abs(scale));
        return plain;
    };
    switch (type) {
    case 7:
        return exact(QStringLiteral("SMALLINT"));
    case 8:
        return exact(QStringLiteral("INTEGER"));
    case 10:
        return QStringLiteral("FLOAT");
    case 12:
        return QStringLiteral("DATE");
    case 13:
        return QStringLiteral("TIME");
    case 14:
        return QStringLiteral("CHAR(%1)").arg(length);
    case 16:
        return exact(QStringLiteral("BIGINT"));
    case 27:
        return QStringLiteral("DOUBLE PRECISION");
    case 35:
        return QStringLiteral("TIMESTAMP");
    case 37:
        return QStringLiteral("VARCHAR(%1)").arg(length);
    case 261:
        return QStringLiteral("BLOB SUB_TYPE %1 SEGMENT SIZE %2").arg(subType).arg(segmentLength);
    default:
        return QString();
    }
}

QString DecodeFieldType(int type, int subType, int length, int nullFlag, int scale, int precision,
                        int segmentLength)
{
    QString s = DecodeFieldTypeForCast(type, subType, length, scale, precision, segmentLength);
    if (nullFlag == 1)
        s += QStringLiteral(" NOT NULL");
    return s;
}

// Compares only what shows in the type's SQL text, so a difference without effect starts no
// change. NUMERIC(15,2) and NUMERIC(15,4) may share a storage type but differ in scale, so they
// are unequal.
bool FieldEIgual(int typeA, int typeB, int subTypeA, int subTypeB, int lengthA, int lengthB, int segA, int segB,
                 int precisionA, int precisionB, int scaleA, int scaleB)
{
    if (typeA != typeB)
        return false;
    switch (typeA) {
    case 14:
    case 37:
        return lengthA == lengthB;
    case 7:
    case 8:
    case 16:
        if (subTypeA != subTypeB)
            return false;
        // For plain SMALLINT, INTEGER and BIGINT the precision and scale say nothing, so they are
        // not looked at.
        if (subTypeA == 0)
            return true;
        return precisionA == precisionB && scaleA == scaleB;
    case 261:
        return subTypeA == subTypeB && segA == segB;
    default:
        return true;
    }
}

// An expression takes the place of the column list, which is then ignored. For columns "A, B" of T
// the text ends in "ON T (A, B)", for an expression in "ON T COMPUTED BY (...)".
QString MountIndex(const QString &name, const QString &table, const QString &columns, bool descending, bool unique,
                   const QString &expression)
{
    QString s = QStringLiteral("CREATE ") + (unique ? QStringLiteral("UNIQUE ") : QString()) +
                (descending ? QStringLiteral("DESCENDING ") : QString()) + QStringLiteral(" INDEX ") + name +
                QStringLiteral(" ON ") + table;
    if (!expression.isEmpty())
        return s + QStringLiteral(" COMPUTED BY (") + expression + QStringLiteral(")");
    return s + QStringLiteral(" (") + columns + QStringLiteral(")");
}

QString MountTrigger(const QString &name, const QString &table, const QString &source, bool inactive, int position,
                     qint64 type)
{
    static const std::map<qint64, QString> types = {{1, QStringLiteral("BEFORE INSERT")},
                                                  {2, QStringLiteral("AFTER INSERT")},
                                                  {3, QStringLiteral("BEFORE UPDATE")},
                                                  {4, QStringLiteral("AFTER UPDATE")},
                                                  {5, QStringLiteral("BEFORE DELETE")},
                                                  {6, QStringLiteral("AFTER DELETE")},
                                                  {17, QStringLiteral("BEFORE INSERT OR UPDATE")},
                                                  {18, QStringLiteral("AFTER INSERT OR UPDATE")},
                                                  {25, QStringLiteral("BEFORE INSERT OR DELETE")},
                                                  {26, QStringLiteral("AFTER INSERT OR DELETE")},
                                                  {27, QStringLiteral("BEFORE UPDATE OR DELETE")},
                                                  {28, QStringLiteral("AFTER UPDATE OR DELETE")},
                                                  {113, QStringLiteral("BEFORE INSERT OR UPDATE OR DELETE")},
                                                  {114, QStringLiteral("AFTER INSERT OR UPDATE OR DELETE")}};
    // A trigger of no table fires on the database's own events: a connection,
    // a transaction, or a change of structure (the kind in bits 13 and 14, the
    // phase in bit 0, the statements in the others, all of them for ANY).
    static const std::map<qint64, QString> databaseTypes = {{8192, QStringLiteral("ON CONNECT")},
                                                            {8193, QStringLiteral("ON DISCONNECT")},
                                                            {8194, QStringLiteral("ON TRANSACTION START")},
                                                            {8195, QStringLiteral("ON TRANSACTION COMMIT")},
                                                            {8196, QStringLiteral("ON TRANSACTION ROLLBACK")}};
    // Bits 13 and 14 give the kind and bit 0 the phase, so a trigger for every structure change
    // has all the other bits up to 62 set. 0x7FFFFFFFFFFFDFFE has kind 0x4000 and the rest
    // complete with bit 0 clear: BEFORE ANY DDL STATEMENT. 8192 is 0x2000, another kind, and goes
    // on to the second map.
    constexpr qint64 kindMask = 0x6000, ddlKind = 0x4000;
    constexpr qint64 anyDdlStatement = 0x7FFFFFFFFFFFFFFFLL & ~kindMask & ~qint64(1);
    QString typeText;
    // Whether there is a table decides how the number is read, as the two families of codes have
    // separate maps. A number found in neither leaves the event text empty.
    if (!table.isEmpty()) {
        const auto it = types.find(type);
        typeText = it == types.end() ? QString() : it->second;
    } else if ((type & kindMask) == ddlKind && (type & ~kindMask & ~qint64(1)) == anyDdlStatement) {
        typeText = (type & 1 ? QStringLiteral("AFTER") : QStringLiteral("BEFORE")) +
                   QStringLiteral(" ANY DDL STATEMENT");
    } else if (const auto it = databaseTypes.find(type); it != databaseTypes.end()) {
        typeText = it->second;
    }
    // The source is inserted as it was read, with nothing added before it; for procedures, Mount
    // writes the AS line itself.
    return QStringLiteral("CREATE OR ALTER TRIGGER ") + name +
           (table.isEmpty() ? QString() : QStringLiteral(" FOR ") + table) + kCrLf +
           (inactive ? QStringLiteral("INACTIVE ") : QStringLiteral("ACTIVE ")) + typeText +
           QStringLiteral(" POSITION ") + QString::number(position) + kCrLf + source + kCrLf;
}

// Puts a procedure's statement together line by line. Name P, input "A INTEGER" and no outputs
// give "CREATE PROCEDURE P", "(A INTEGER)", "AS" and the trimmed body.
QString Mount(const QString &name, const QString &source, const QString &inputs, const QString &outputs)
{
    QStringList lines{QStringLiteral("CREATE PROCEDURE ") + name};
    if (!inputs.isEmpty())
        lines << QStringLiteral("(") + inputs + QStringLiteral(")");
    if (!outputs.isEmpty())
        lines << QStringLiteral("RETURNS (") + outputs + QStringLiteral(")");
    lines << QStringLiteral("AS") << rtl::Trim(source);
    return lines.join(kCrLf) + kCrLf;
}

// Compares trimmed names, but unlike hasName it minds upper and lower case. Returns the first
// match, or -1.
int FindObject(const QString &name, const TDefItems &list)
{
    const QString n = rtl::Trim(name);
    for (int i = 0; i < list.Count(); ++i)
        if (rtl::Trim(list.GetItem(i)->ObjectName) == n)
            return i;
    return -1;
}

// Swaps the contents and leaves the items where they are, so Index keeps matching the position. A
// field added to TDefItem must be swapped here too, or it would stay behind with the wrong action.
void ReorderList(int a, int b, TDefItems &list)
{
    TDefItem *x = list.GetItem(a);
    TDefItem *y = list.GetItem(b);
    std::swap(x->Descricao, y->Descricao);
    std::swap(x->SQL, y->SQL);
    std::swap(x->SQLAlternativo, y->SQLAlternativo);
    std::swap(x->ObjectName, y->ObjectName);
    std::swap(x->ExecType, y->ExecType);
    std::swap(x->Dependencies, y->Dependencies);
}

// Orders a list by swapping. When dropping, an object must go before the ones it depends on; when
// creating, after them. With the changes V, T and V needing T, item 0 finds T at 1 and they swap
// to T, V; the next scan moves nothing and the loop ends.
void RemoveDependencies(TDefItems &list, bool forDrops)
{
    // Checked first because a circle has no valid order and the loop below would swap its members
    // forever. The exception comes before any statement has run.
    const QStringList cycle = dependencyCycle(list);
    if (!cycle.isEmpty())
        throw rtl::Exception(QStringLiteral("Dependência circular entre os objetos ") +
                             cycle.join(QStringLiteral(", ")));
    bool moved = true;
    while (moved) {
        moved = false;
        for (int i = 0; i < list.Count() && !moved; ++i) {
            const TDefItem &item = *list.GetItem(i);
            if (item.Dependencies.isEmpty())
                continue;
            int n = i;
            for (const QString &d : dependencyNames(item)) {
                // Picks the farthest misplaced dependency: the lowest position for drops, the
                // highest for changes. Names not in the list give -1 and are passed over.
                const int b = FindObject(d, list);
                if (b != -1 && (forDrops ? b < n : b > n))
                    n = b;
            }
            if (n != i) {
                ReorderList(i, n, list);
                moved = true;
            }
        }
    }
}

// Fills both lists afresh from the two open databases and changes nothing in either; with one of
// them closed it returns and leaves the lists as they were. The order of the calls is the order of
// the actions until RemoveDependencies moves some of them.
void compare_analisar()
{
    Connections &c = conn();
    if (!c.reference.Connected() || !c.working.Connected())
        return;
    c.drops.Clear();
    c.changes.Clear();
    // Tables, columns and generators go object by object; indices, triggers,
    // procedures, exceptions and views are all dropped and made again from
    // the reference.
    dropEvery(QStringLiteral("SELECT * FROM RDB$INDICES WHERE ((RDB$SYSTEM_FLAG <> 1) OR (RDB$SYSTEM_FLAG IS NULL)) "
                             "AND RDB$INDEX_NAME NOT IN (SELECT RDB$INDEX_NAME FROM RDB$RELATION_CONSTRAINTS WHERE "
                             "RDB$INDEX_NAME IS NOT NULL)"),
              QStringLiteral("RDB$INDEX_NAME"), QStringLiteral("DROP INDEX "), QStringLiteral("Eliminar índice "),
              fbeDropIndex);
    dropEvery(kTriggerQuery, QStringLiteral("RDB$TRIGGER_NAME"), QStringLiteral("DROP TRIGGER "),
              QStringLiteral("Remover automatismo "), fbeDropTrigger);
    dropEvery(kProcedureQuery, QStringLiteral("RDB$PROCEDURE_NAME"), QStringLiteral("DROP PROCEDURE "),
              QStringLiteral("Remover procedimento "), fbeDropProcedure);
    dropEvery(kExceptionQuery, QStringLiteral("RDB$EXCEPTION_NAME"), QStringLiteral("DROP EXCEPTION "),
              QStringLiteral("Remover exceção "), fbeDropException);
    CheckGenerators(generatorsToDrop());
    CheckCreateGenerator();
    dropEvery(kViewQuery, QStringLiteral("RDB$RELATION_NAME"), QStringLiteral("DROP VIEW "),
              QStringLiteral("Remover visão "), fbeDropView);
    for (const QString &t : tablesToDrop())
        AddSql(t, QStringLiteral("Eliminar tabela ") + t, QStringLiteral("DROP TABLE ") + t, fbeDropTable, 1);
    CheckCreateAlterTable();
    createEvery(exceptionDefs(c.reference), QStringLiteral("Criar exceção "), fbeAddException);
    createEvery(procedureDefs(c.reference), QStringLiteral("Criar procedimento "), fbeAddProcedure);
    createEvery(viewDefs(c.reference), QStringLiteral("Criar visão "), fbeAddView);
    createEvery(triggerDefs(c.reference), QStringLiteral("Criar automatismo "), fbeAddTrigger);
    createEvery(indexDefs(c.reference), QStringLiteral("Criar índice "), fbeAddIndex, true);
    // Since indices, triggers and the like are queued even when both sides agree, the lists can be
    // full for equal databases. Empty lists therefore do not stand for "already up to date".
    RemoveDependencies(c.drops, true);
    RemoveDependencies(c.changes, false);
}

// Ids start at 1 and are not used again after a removal, so an old id can't remove a newer
// listener.
int AddCompareNoticeListener(CompareNotice listener)
{
    static int next = 0;
    listeners()[++next] = std::move(listener);
    return next;
}

void RemoveCompareNoticeListener(int id) { listeners().erase(id); }

void setCompareProgressFactory(std::function<std::unique_ptr<TCompareProgress>()> factory)
{
    progressFactory() = std::move(factory);
}

// The handler must be callable: compare_openconnection calls it without testing for an empty one.
void setCompareInUseHandler(std::function<void(const QString &)> handler) { inUseHandler() = std::move(handler); }

QString CompareLogFile() { return vxinifile::programFileWithExtension(QStringLiteral(".bd.log")); }

// Takes the first line that contains "KEY=" in any case, and returns what follows the line's first
// "=". A value may thus hold "=" itself: "x=a=b" gives "a=b" for x. As the key may stand anywhere
// in the line, "name" would also find "user_name=".
QString GetDatabaseParam(const vxdb::Database &db, const QString &key)
{
    const QString k = key.toUpper() + QLatin1Char('=');
    for (const QString &line : db.Params())
        if (line.toUpper().contains(k))
            return line.mid(line.indexOf(QLatin1Char('=')) + 1);
    return QString();
}

bool compare_databaseinuse(const QString &file) { return IsFileInUse(file); }

// Checks the files, takes the copy and opens both databases, in that order. Returns false, with
// nothing opened, if a file is missing or the working one is in use; a failure to open comes out
// as an exception.
bool compare_openconnection(const QString &referenceFile, const QString &workingConnection)
{
    TraceExec(QStringLiteral("compare_openconnection"), QStringLiteral("COMPARE01"));
    compare_closeconnection();
    QString prefix, path = workingConnection;
    const int colon = workingConnection.indexOf(QLatin1Char(':'));
    // A colon at position 1 belongs to a drive, as in "C:\b.fdb". In "srv:C:\b.fdb" it stands at
    // 3, so the prefix is "srv:" and the path "C:\b.fdb". The path without the prefix is used for
    // the file checks and the copy.
    if (colon >= 3) {
        prefix = workingConnection.left(colon + 1);
        path = workingConnection.mid(colon + 1);
    }
    if (!QFileInfo(referenceFile).isFile() || !QFileInfo(path).isFile())
        return false;
    // Has to come after the close at the top and before the opens below, or this program's own
    // connection could be the one using the file.
    if (compare_databaseinuse(path)) {
        inUseHandler()(QStringLiteral(
            "São necessárias atualizações no banco de dados, mas ele está em uso. Provavelmente existem programas "
            "abertos na rede usando o banco de dados. Feche estes programas e reabra este para que as atualizações "
            "sejam realizadas !"));
        return false;
    }
    // The working file's copy "<name>.old", taken before anything is opened
    // and kept: written under a temporary name and put in place when whole.
    const QString old = withExtension(path, QStringLiteral(".old"));
    const QString partial = old + QStringLiteral(".tmp");
    // QFile::copy and QFile::rename do not overwrite, so the target has to be removed before each.
    // The earlier ".old" goes only once the new copy is complete; if the copying fails, it stays.
    QFile::remove(partial);
    if (QFile::copy(path, partial)) {
        QFile::remove(old);
        QFile::rename(partial, old);
    }
    QFile::remove(partial);
    const QString password = VXDBDefaultPassword(VXDBManager()->SettingsFile());
    Connections &c = conn();
    for (vxdb::Database *db : {&c.reference, &c.working}) {
        // The connection's character set is the code page that ansi() and the log use, so names
        // and sources keep their accented letters on the way from one database to the other.
        db->Params() = QStringList{QStringLiteral("user_name=sysdba"), QStringLiteral("password=") + password,
                                   QStringLiteral("lc_ctype=WIN1252")};
    }
    // The reference is given by its path alone and takes the working connection's prefix, so both
    // are opened through the same server.
    c.reference.setDatabaseName(prefix + referenceFile);
    c.working.setDatabaseName(workingConnection);
    c.reference.Open();
    c.working.Open();
    return true;
}

// Runs the queued actions. Nothing queued, or a closed connection, counts as success. If actions
// failed and allowRetry is set, the file is compacted, the databases are compared again and a
// second, last pass runs what is still queued.
bool compare_corrigir(bool allowRetry)
{
    TraceExec(QStringLiteral("compare_corrigir"), QStringLiteral("COMPARE02"));
    Connections &c = conn();
    if ((c.drops.Count() == 0 && c.changes.Count() == 0) || !c.reference.Connected() || !c.working.Connected())
        return true;
    bool ok = runPass();
    if (!ok && allowRetry) {
        const QString path = workingFile();
        if (QFileInfo(path).isFile())
            compactWorking(path);
        // Needed for the case where the new analysis finds nothing: runPass is then not called,
        // and the first pass's errors would remain for compare_atualizar to report.
        UpgradeErrors.clear();
        compare_analisar();
        ok = c.drops.Count() == 0 && c.changes.Count() == 0 ? true : runPass();
    }
    return ok;
}

// Closes and reopens both databases and leaves a transaction started on each. Open data sets and
// uncommitted work do not survive it, so callers commit or roll back first.
void compare_flushconnection()
{
    compare_closeconnection();
    Connections &c = conn();
    c.bind();
    c.reference.Open();
    c.working.Open();
    c.referenceTr.StartTransaction();
    c.workingTr.StartTransaction();
}

void compare_closeconnection()
{
    Connections &c = conn();
    for (vxdb::Database *db : {&c.reference, &c.working}) {
        db->CloseDataSets();
        if (db->Connected())
            db->Close();
    }
}

// Reads the database's comment, the same text that compare_atualizar writes with COMMENT ON
// DATABASE. A closed database and one without a comment both give an empty string.
QString compare_readstamp(vxdb::Database &db)
{
    if (!db.Connected())
        return QString();
    const Rows r = select(db, QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$DATABASE"));
    return r.size() == 0 ? QString() : rtl::Trim(r.text(0, QStringLiteral("RDB$DESCRIPTION")));
}

// Runs a whole upgrade, from opening to closing. The result says whether a pass was started, not
// whether it went well: after errors it can still be true, and UpgradeErrors holds the details. If
// the databases could not be opened by the checks, it returns false.
bool compare_atualizar(const QString &referenceFile, const QString &workingConnection, const QString &stamp)
{
    SchemaChanged = false;
    UpgradeErrors.clear();
    if (!compare_openconnection(referenceFile, workingConnection))
        return false;
    try {
        // A reference left by a start that was stopped before its compare
        // ended has lost its script: it carries the script's mark itself
        // (written last, so only a whole reference has it).
        const QString marca = stamp.isEmpty() ? compare_readstamp(conn().reference) : stamp;
        compare_analisar();
        // The mark goes in last and only when no action has an error left, so a partly upgraded
        // database does not receive it.
        if (compare_corrigir(true) && rtl::Trim(UpgradeErrors).isEmpty() && !marca.isEmpty()) {
            Connections &c = conn();
            vxdb::Query q(&c.working, &c.workingTr);
            q.setParamCheck(false);
            q.setSQL(QStringLiteral("COMMENT ON DATABASE IS ") + rtl::QuotedStr(marca));
            if (!c.workingTr.InTransaction())
                c.workingTr.StartTransaction();
            q.ExecSQL();
            c.workingTr.Commit();
        }
    } catch (const std::exception &e) {
        // Covers the analysis, the passes and the writing of the mark, so a failure there is shown
        // like any other error and the connections are still closed below.
        UpgradeErrors += QLatin1Char('\r') + vxtrataerros::messageOf(e) + QLatin1Char('\r');
    }
    compare_closeconnection();
    // The test looks at the whole text: if this name occurs anywhere in it, no window opens, and
    // the messages remain in UpgradeErrors.
    if (!rtl::Trim(UpgradeErrors).isEmpty() && !UpgradeErrors.contains(QStringLiteral("SATPAGAMENTO_SAT_CODIGO")))
        vxtrataerros::showError(QStringLiteral("Erro de Atualização"), UpgradeErrors);
    return SchemaChanged;
}
