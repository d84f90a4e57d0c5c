#pragma once
// A script of SQL statements run one after the other on a connection and a
// transaction. Statements end with the terminator (";" unless set otherwise);
// "SET TERM <new> <current>" changes it, so procedure and trigger bodies with
// their own ";" can be given. Terminators inside strings, quoted names and
// comments do not count. "COMMIT" and "ROLLBACK" statements commit or roll
// back the script's transaction, retaining it. Nothing else is done with the
// transaction: the caller decides when the whole script is committed.
#include "database.h"

namespace vxdb {

struct ScriptStatement
{
    QString sql;  // the statement without its terminator, trimmed
    int line = 0; // 1-based line of the script where it starts
};

// Cuts a script into its statements; SET TERM lines are consumed. A string,
// quoted name or comment left open at the end is an error.
std::vector<ScriptStatement> splitScript(const QString &script, const QString &terminator);

// A statement of the script failed: the server's message, then the line.
class EScriptError : public EDatabaseError
{
  public:
    EScriptError(const EDatabaseError &cause, int line, const QString &statement);
    int line() const { return m_line; }
    const QString &statement() const { return m_statement; }
    const QString &serverMessage() const { return m_serverMessage; }

  private:
    int m_line;
    QString m_statement;
    QString m_serverMessage;
};

class Script
{
  public:
    explicit Script(Database *db = nullptr, Transaction *t = nullptr) : m_db(db), m_transaction(t) {}

    Database *database() const { return m_db; }
    void setDatabase(Database *db) { m_db = db; }
    // Unset means the connection's default transaction.
    void setTransaction(Transaction *t) { m_transaction = t; }

    const QString &Terminator() const { return m_terminator; }
    void setTerminator(const QString &t) { m_terminator = t; }
    const QString &Text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    // Runs every statement in order and stops at the first that fails
    // (EScriptError). The transaction is started when it is not active.
    void ExecuteScript();

  private:
    Database *m_db;
    Transaction *m_transaction;
    QString m_terminator = QStringLiteral(";");
    QString m_text;
};

} // namespace vxdb
