/*
 * Cuts a script into statements in one pass over its characters, then runs them in order on one
 * transaction. The cutter collects each statement twice, as written for the server and without
 * comments for recognising SET TERM, COMMIT and ROLLBACK. The runner turns the last two into calls
 * on the transaction object and gives the others a query each. A failure while running is rethrown
 * with the script line where the statement began.
 */
#include "script.h"

#include "query.h"

#include <QRegularExpression>

namespace vxdb {

namespace {

// Statement being collected: its text as written and the same without comments.
struct Pending
{
    QString text;
    // Used only to recognise statements; the server gets text, comments included.
    QString bare;
    int line = 0;
    // Set by the first character outside spaces and comments; finish() drops a piece that never
    // sets it, such as a lone comment or a doubled terminator.
    bool significant = false;

    void mark(int atLine)
    {
        if (!significant) {
            significant = true;
            line = atLine;
        }
    }
};

EDatabaseError openAtEnd(const char *what, int line)
{
    return EDatabaseError(QStringLiteral("Unterminated %1 starting at line %2 of the script")
                              .arg(QLatin1String(what))
                              .arg(line));
}

// COMMIT and ROLLBACK of the script itself (see Script::ExecuteScript).
const QRegularExpression &transactionControl()
{
    // Anchored at both ends, so "ROLLBACK TO SAVEPOINT A" does not match and goes to the server
    // like other SQL.
    static const QRegularExpression re(QStringLiteral("^(COMMIT|ROLLBACK)(\\s+WORK)?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

std::vector<ScriptStatement> splitScript(const QString &script, const QString &terminator)
{
    // Matched once the old terminator is cut off: "SET TERM ^ ;" arrives as "SET TERM ^" and makes
    // "^" the terminator.
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString term = terminator.isEmpty() ? QStringLiteral(";") : terminator;
    std::vector<ScriptStatement> out;
    Pending cur;
    int line = 1;
    const qsizetype n = script.size();

    auto finish = [&] {
        if (cur.significant) {
            const QString bare = cur.bare.trimmed();
            const auto m = setTerm.match(bare);
            if (m.hasMatch())
                term = m.captured(1);
            else if (transactionControl().match(bare).hasMatch())
                out.push_back({bare.simplified().toUpper(), cur.line});
            else
                out.push_back({cur.text.trimmed(), cur.line});
        }
        cur = Pending{};
    };
    // Copies script[from, to) into the statement, counting its line breaks.
    auto take = [&](qsizetype from, qsizetype to, bool bare) {
        const QString piece = script.mid(from, to - from);
        cur.text += piece;
        if (bare)
            cur.bare += piece;
        line += static_cast<int>(piece.count(QLatin1Char('\n')));
    };

    qsizetype i = 0;
    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            if (end < 0)
                end = n;
            take(i, end, false);
            cur.bare += QLatin1Char(' ');
            // Stops on the line break itself, which the ordinary path below then copies and
            // counts.
            i = end;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                throw openAtEnd("comment", line);
            take(i, end + 2, false);
            cur.bare += QLatin1Char(' ');
            i = end + 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside is part of the text.
            qsizetype j = i + 1;
            for (;;) {
                // For 'it''s' the search finds the quote at 3, sees its twin at 4, goes on from 5
                // and ends at 6.
                j = script.indexOf(c, j);
                if (j < 0)
                    throw openAtEnd(c == QLatin1Char('\'') ? "string" : "quoted name", line);
                if (j + 1 < n && script[j + 1] == c) {
                    j += 2;
                    continue;
                }
                break;
            }
            // Must precede take(), which moves line past the breaks inside the quoted text.
            cur.mark(line);
            take(i, j + 1, true);
            i = j + 1;
            continue;
        }
        if (script.mid(i, term.size()) == term) {
            i += term.size(); // before finish(): SET TERM changes it
            finish();
            continue;
        }
        if (!c.isSpace())
            cur.mark(line);
        if (c == QLatin1Char('\n'))
            ++line;
        cur.text += c;
        cur.bare += c;
        ++i;
    }
    // The last statement may lack a terminator.
    finish();
    return out;
}

EScriptError::EScriptError(const EDatabaseError &cause, int line, const QString &statement)
    : EDatabaseError(cause.message() + QStringLiteral("\nAt line %1 of the script").arg(line),
                     cause.gdsCode(), cause.sqlCode()),
      m_line(line), m_statement(statement), m_serverMessage(cause.message())
{
}

void Script::ExecuteScript()
{
    if (!m_db)
        throw EDatabaseError(QStringLiteral("Script without a database"));
    m_db->checkConnected();
    Transaction *t = m_transaction ? m_transaction : m_db->DefaultTransaction();
    if (!t)
        throw EDatabaseError(QStringLiteral("Script without a transaction"));

    // The whole script is cut before anything runs, so an unclosed string or comment throws a
    // plain EDatabaseError with no statement executed.
    for (const ScriptStatement &s : splitScript(m_text, m_terminator)) {
        try {
            if (!t->Active())
                t->StartTransaction();
            // Ending the transaction through SQL would leave the component
            // with a dead handle: these two are done on the component itself.
            if (transactionControl().match(s.sql).hasMatch()) {
                // splitScript has already put these statements in upper case, without comments.
                if (s.sql.startsWith(QLatin1String("COMMIT")))
                    t->CommitRetaining();
                else
                    t->RollbackRetaining();
                continue;
            }
            // Each statement is prepared once: a query of its own, freed at once.
            Query q(m_db, t);
            // Set before setSQL, which reads the flag: otherwise ":NAME" variables in procedure
            // bodies would become "?" parameters.
            q.setParamCheck(false);
            q.setSQL(s.sql);
            q.ExecSQL();
        } catch (const EDatabaseError &e) {
            throw EScriptError(e, s.line, s.sql);
        }
    }
}

} // namespace vxdb
