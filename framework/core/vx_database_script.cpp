// Scripts on the manager's transaction, trigger activation, metadata reads,
// generators and the statistics series of the statistics windows.
#include "platform/rtl/strutils.h"
#include "vx_database.h"
#include "vx_trataerros.h"

namespace {

// Event text of a trigger type; empty for types this schema does not use
// (database-level triggers), which are left alone.
QString triggerEvent(int type)
{
    // The codes follow Firebird's packing: add one, then the lowest bit is 0 for BEFORE and 1 for
    // AFTER, and each pair of bits above it names an event (1 insert, 2 update, 3 delete). So 17 +
    // 1 = 18 is binary 10010: BEFORE, insert, then update.
    switch (type) {
    case 1:
        return QStringLiteral("BEFORE INSERT");
    case 2:
        return QStringLiteral("AFTER INSERT");
    case 3:
        return QStringLiteral("BEFORE UPDATE");
    case 4:
        return QStringLiteral("AFTER UPDATE");
    case 5:
        return QStringLiteral("BEFORE DELETE");
    case 6:
        return QStringLiteral("AFTER DELETE");
    case 17:
        return QStringLiteral("BEFORE INSERT OR UPDATE");
    case 18:
        return QStringLiteral("AFTER INSERT OR UPDATE");
    case 25:
        return QStringLiteral("BEFORE INSERT OR DELETE");
    case 26:
        return QStringLiteral("AFTER INSERT OR DELETE");
    case 27:
        return QStringLiteral("BEFORE UPDATE OR DELETE");
    case 28:
        return QStringLiteral("AFTER UPDATE OR DELETE");
    case 113:
        return QStringLiteral("BEFORE INSERT OR UPDATE OR DELETE");
    case 114:
        return QStringLiteral("AFTER INSERT OR UPDATE OR DELETE");
    default:
        return {};
    }
}

// Value of a series field; NULL counts as 0.
double number(const vxdb::Field &f)
{
    return f.IsNull() ? 0.0 : f.AsFloat();
}

// Growth of a value against a base, in percent; 0 for a zero base, and the
// sign turned when the base is negative.
double growth(double value, double base)
{
    // Also covers the opening row of a series, whose previous value is still 0.
    if (base == 0)
        return 0;
    // From 100 to 150 gives 50. From -100 to -50 the quotient is 0.5 and g is -50, so the turned
    // sign reports the rise as +50.
    const double g = (value / base - 1) * 100;
    return base < 0 ? -g : g;
}

} // namespace

void TVXDBManager::ExecuteScript(const QString &Script, bool Bare)
{
    checkComponents();
    vxdb::Script script(Database, Transaction);
    // With "^" as the terminator, the semicolons inside a trigger or procedure body stay part of
    // one statement.
    script.setTerminator(QStringLiteral("^"));
    script.setText(Script);
    if (Bare) {
        // No unit of work is opened here, so commit and rollback are left to the caller.
        script.ExecuteScript();
        return;
    }
    // Opened before the script runs: an exception skips CommitRetaining, and the unit is rolled
    // back as it goes out of scope.
    vxdb::UnitOfWork work(*Transaction);
    script.ExecuteScript();
    work.CommitRetaining();
}

// The error ends here: the caller gets no sign of the failure except the dialog, which is shown
// after the rollback. Context is only text added to the message.
void TVXDBManager::ExecuteScriptMsg(const QString &Script, const QString &Context)
{
    try {
        ExecuteScript(Script, false);
    } catch (const std::exception &e) {
        vxtrataerros::showError(QStringLiteral("Erro ao executar comando SQL"),
                                vxtrataerros::messageOf(e) + QLatin1Char('\n') + Context + QLatin1Char('\n') +
                                    QStringLiteral("SQL: ") + Script);
    }
}

// Switches triggers by re-creating each one from its stored source with the same event and
// position. The present state is not looked at, so triggers already in the wanted state are
// re-created too. An error stops the run, and the triggers before it keep their new state.
void TVXDBManager::SetTriggersActive(bool Active)
{
    // Every statement is read first: the re-creations commit as they go.
    QStringList statements;
    {
        // The inner block ends the query before the first trigger is altered. Rows without source
        // are left out because there is no body to rebuild them from.
        auto q = OpenQuery(QStringLiteral("SELECT * FROM RDB$TRIGGERS WHERE RDB$TRIGGER_SOURCE IS NOT NULL"),
                           true);
        for (; !q->Eof(); q->Next()) {
            // Triggers of no table (the database's, on a change of structure
            // among them) have types beyond a table's and are left alone, as
            // are those of CHECK constraints, which belong to the server
            // (their source is the condition, not a body).
            const qint64 tipo = q->FieldByName(QStringLiteral("RDB$TRIGGER_TYPE")).AsLargeInt();
            // The range is tested on the 64-bit value before the cast; otherwise 4294967297 would
            // shrink to 1 and pass for BEFORE INSERT.
            const QString event = tipo > 0 && tipo <= 114 ? triggerEvent(static_cast<int>(tipo)) : QString();
            const vxdb::Field &system = q->FieldByName(QStringLiteral("RDB$SYSTEM_FLAG"));
            // A NULL system flag counts as a user's trigger, like 0.
            if (event.isEmpty() || (!system.IsNull() && system.AsInteger() != 0))
                continue;
            // The names are trimmed because the system tables can return them padded with blanks.
            statements << QStringLiteral("CREATE OR ALTER TRIGGER ") +
                              rtl::Trim(q->FieldByName(QStringLiteral("RDB$TRIGGER_NAME")).AsString()) +
                              QStringLiteral(" FOR ") +
                              rtl::Trim(q->FieldByName(QStringLiteral("RDB$RELATION_NAME")).AsString()) +
                              QLatin1Char(' ') +
                              (Active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")) +
                              QLatin1Char(' ') + event + QStringLiteral(" POSITION ") +
                              q->FieldByName(QStringLiteral("RDB$TRIGGER_SEQUENCE")).AsString() +
                              q->FieldByName(QStringLiteral("RDB$TRIGGER_SOURCE")).AsString();
        }
    }
    for (const QString &s : statements)
        ExecuteScript(s, false);
}

bool TVXDBManager::TableExists(const QString &Name)
{
    // The name is compared as stored, and Firebird stores unquoted names in upper case: "clientes"
    // does not find CLIENTES. Views are listed in RDB$RELATIONS too, so they also count.
    auto q = OpenQuery(QStringLiteral("SELECT TB.RDB$RELATION_NAME TNAME FROM RDB$RELATIONS TB WHERE "
                                      "TB.RDB$RELATION_NAME = ") +
                           rtl::QuotedStr(Name),
                       true);
    return !q->IsEmpty();
}

bool TVXDBManager::FieldExists(const QString &Table, const QString &Field)
{
    // Both names must be given in their stored case, as in TableExists.
    auto q = OpenQuery(QStringLiteral("select f.rdb$field_name FNAME from rdb$relation_fields f where "
                                      "f.rdb$relation_name = ") +
                           rtl::QuotedStr(Table) + QStringLiteral(" AND f.rdb$field_name = ") +
                           rtl::QuotedStr(Field),
                       true);
    return !q->IsEmpty();
}

int TVXDBManager::GetFieldSize(const QString &Table, const QString &Field, bool Segment)
{
    // A column's size is kept with its domain in RDB$FIELDS, reached through the column's field
    // source. The field length is in bytes, so a VARCHAR(10) in UTF8 gives 40.
    auto q = OpenQuery(
        QStringLiteral("select fs.rdb$field_name AS FNAME, fs.rdb$field_length AS FSIZE1, "
                       "fs.rdb$segment_length AS FSIZE2 from rdb$relation_fields f left join rdb$fields fs "
                       "on fs.rdb$field_name = f.rdb$field_source where f.rdb$relation_name = ") +
            rtl::QuotedStr(Table) + QStringLiteral(" and f.rdb$field_name = ") + rtl::QuotedStr(Field),
        true);
    if (q->IsEmpty())
        return 0;
    const vxdb::Field &f = q->FieldByName(Segment ? QStringLiteral("FSIZE2") : QStringLiteral("FSIZE1"));
    // A result of 0 can mean an unknown column as well as a size that is not recorded.
    return f.IsNull() ? 0 : f.AsInteger();
}

// Step 0 reads the generator without moving it. Firebird keeps generators outside transactions, so
// a rollback does not give a number back. RDB$DATABASE has a single row, which makes GEN_ID run
// once per call.
int TVXDBManager::GenID(const QString &Generator, int Step)
{
    // The name goes into the statement text: only a plain identifier.
    if (!vxdb::isPlainIdentifier(Generator))
        throw vxdb::EDatabaseError(QStringLiteral("Invalid generator name '%1'").arg(Generator));
    // Read directly: a value past 32 bits raises instead of becoming 0.
    auto q = OpenQuery(QStringLiteral("SELECT GEN_ID(") + Generator + QLatin1Char(',') +
                           QString::number(Step) + QStringLiteral(") AS TOTAL FROM RDB$DATABASE"),
                       true);
    return q->FieldByName(QStringLiteral("TOTAL")).AsInteger();
}

QString TVXDBManager::GetCharset()
{
    if (!Database)
        return {};
    return rtl::Trim(GetValueVariant(QStringLiteral("C"),
                                     QStringLiteral("SELECT RDB$CHARACTER_SET_NAME AS C FROM RDB$DATABASE"))
                         .toString());
}

// The query's columns are taken by position: item first, value second. Accumulation follows the
// query's row order. Values 60, 30 and 10 give shares of 60, 30 and 10, accumulated shares of 60,
// 90 and 100, and positions of about 33.3, 66.7 and 100.
void TVXDBManager::FillCurvaABC(const QString &SQL, const QString &ItemField, const QString &ValueField,
                                const QString &PercField, const QString &ValueAcumField,
                                const QString &PercAcumField, const QString &PositionField,
                                vxdb::DataSet *DataSet)
{
    auto q = OpenQuery(SQL, true);
    // All rows are fetched first so that the count used for the positions covers the whole result.
    q->FetchAll();
    const int rows = q->RecordCount();
    double total = 0;
    // Rows without an item are left out of the total as they are below, so the written shares add
    // up to 100.
    for (q->First(); !q->Eof(); q->Next())
        if (!q->Fields(0).IsNull() && !q->Fields(1).IsNull())
            total += q->Fields(1).AsFloat();
    // Nothing is appended for an empty result or a zero total, which could not be divided by.
    if (total == 0)
        return;
    double running = 0;
    for (q->First(); !q->Eof(); q->Next()) {
        if (q->Fields(0).IsNull())
            continue;
        const double value = number(q->Fields(1));
        DataSet->Append();
        DataSet->FieldByName(ItemField).setValue(q->Fields(0).Value());
        DataSet->FieldByName(ValueField).setAsFloat(value);
        DataSet->FieldByName(PercField).setAsFloat(value / total * 100);
        DataSet->FieldByName(ValueAcumField).setAsFloat(value + running);
        DataSet->FieldByName(PercAcumField).setAsFloat((value + running) / total * 100);
        DataSet->FieldByName(PositionField).setAsFloat(double(q->RecNo()) / rows * 100);
        DataSet->Post();
        // Raised only after the row is posted, since the accumulated fields add the row's own
        // value themselves.
        running += value;
    }
}

// Values 100, 150 and 120 give growth of 0, 50 and -20 against the previous row and 0, 50 and 20
// against the first. With Cumulative the values become 100, 250 and 370, and the growth 0, 150 and
// 48, then 0, 150 and 270.
void TVXDBManager::FillEvolucao(const QString &SQL, const QString &PeriodField, const QString &ValueField,
                                const QString &PercPrevField, const QString &PercFirstField,
                                vxdb::DataSet *DataSet, bool Cumulative)
{
    auto q = OpenQuery(SQL, true);
    double first = 0, previous = 0;
    for (; !q->Eof(); q->Next()) {
        if (q->Fields(0).IsNull())
            continue;
        // The base is the first value other than zero; until one turns up, growth against it is
        // written as 0.
        if (first == 0 && !q->Fields(1).IsNull())
            first = q->Fields(1).AsFloat();
        const double v = number(q->Fields(1));
        // In a cumulative series, previous already holds the sum so far, because the written value
        // is what gets stored in it below.
        const double value = Cumulative ? v + previous : v;
        DataSet->Append();
        DataSet->FieldByName(PeriodField).setValue(q->Fields(0).Value());
        DataSet->FieldByName(ValueField).setAsFloat(value);
        DataSet->FieldByName(PercPrevField).setAsFloat(growth(value, previous));
        DataSet->FieldByName(PercFirstField).setAsFloat(growth(value, first));
        DataSet->Post();
        // Set last, as the growth above still needs the row before.
        previous = value;
    }
}
