/*
 * Makes Firebird test databases and runs SQL on them through the engine's object interface,
 * turning engine errors into Error or into a returned text. A test usually takes a cached copy of
 * a database, attaches a Database to it and either lets each call run in a transaction of its own
 * or opens a Transaction to hold locks across several calls. The transactions of a Database share
 * its attachment and its status object, so a Transaction must end before its Database does, and
 * connections working at the same time need a Database each. Statements go out and texts come back
 * in code page 1252, matching the character set given at attachment.
 */
#include "fbtestdb.h"

#include "vx_firebird.h"

#include "platform/rtl/cp1252.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <firebird/Interface.h>

#include <cstring>
#include <vector>

using namespace Firebird;

namespace fbtest {

namespace {

constexpr unsigned kTextLength = 8000; // enough for any catalogue value we read

IMaster *master()
{
    // Fetched at the first call and shared by the whole process; the initialisation of a local
    // static is thread-safe, which matters to tests that attach from several threads.
    static IMaster *m = fb_get_master_interface();
    return m;
}

QString messageOf(const FbException &e)
{
    // A message longer than the buffer is cut, not refused.
    char buf[2048];
    master()->getUtilInterface()->formatStatus(buf, sizeof buf, e.getStatus());
    return QString::fromLatin1(buf);
}

} // namespace

QString createFromScript(const QString &scriptPath, const QString &databasePath, const QString &charset)
{
    // The embedded engine makes the database for SYSDBA, as for the program's
    // users; the test's own setting is left as it was.
    const QString user = FirebirdUser;
    if (FirebirdUser.isEmpty())
        FirebirdUser = QStringLiteral("SYSDBA");
    QString message;
    const bool made =
        vxfirebird::createDatabaseFromScript(databasePath, scriptPath, charset, &message, false);
    FirebirdUser = user;
    if (made)
        return {};
    // An empty result means success to the callers, so a failure without a message still gets a
    // text.
    return message.isEmpty() ? QStringLiteral("the database was not made") : message;
}

// Holds what the calls of one connection share. The status is overwritten by each engine call made
// with it, so an error's text has to be taken before the next call, and two threads must not use
// the same Database together.
struct Database::Impl
{
    ThrowStatusWrapper status{master()->getStatus()};
    IAttachment *attachment = nullptr;

    ~Impl() { status.dispose(); }

    // Runs `work` inside a transaction that is committed when it returns and
    // rolled back when it throws.
    template <typename Work> auto inTransaction(Work work)
    {
        ITransaction *tra = nullptr;
        try {
            tra = attachment->startTransaction(&status, 0, nullptr);
            // The result is kept in a variable until the commit has succeeded, so `work` has to
            // return something; a failing commit lands in the handler below with `tra` still set
            // and is rolled back.
            auto result = work(tra);
            tra->commit(&status);
            return result;
        } catch (const FbException &e) {
            // Read before the rollback, which reuses the status object the exception may refer to.
            const QString message = messageOf(e);
            // Null when the transaction could not even be started; then there is nothing to undo.
            if (tra) {
                try {
                    tra->rollback(&status);
                } catch (const FbException &) {
                    // A successful rollback gives up the handle by itself; after a failed one it
                    // has to be released here.
                    tra->release();
                }
            }
            throw Error(message.toStdString());
        }
    }
};

Database::Database(const QString &path) : d(new Impl)
{
    try {
        IXpbBuilder *dpb = master()->getUtilInterface()->getXpbBuilder(&d->status, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&d->status, isc_dpb_user_name, "SYSDBA");
        dpb->insertString(&d->status, isc_dpb_lc_ctype, "WIN1252");
        // The path goes to the engine in the system's file name encoding, not in the code page of
        // the statements.
        const QByteArray file = QFile::encodeName(path);
        d->attachment = master()->getDispatcher()->attachDatabase(&d->status, file.constData(),
                                                                  dpb->getBufferLength(&d->status),
                                                                  dpb->getBuffer(&d->status));
        dpb->dispose();
    } catch (const FbException &e) {
        // The message is copied first because deleting `d` disposes of the status. The deletion is
        // needed here since a destructor does not run for an object whose constructor throws.
        const QString message = messageOf(e);
        delete d;
        throw Error(message.toStdString());
    }
}

Database::~Database()
{
    if (d->attachment) {
        try {
            // A successful detach also frees the interface, so release is called just when it
            // fails.
            d->attachment->detach(&d->status);
        } catch (const FbException &) {
            d->attachment->release();
        }
    }
    delete d;
}

namespace {

// Every row of a select run in `tra`, each column converted to text.
QList<QStringList> readRows(ThrowStatusWrapper &status, IAttachment *attachment, ITransaction *tra,
                            const QByteArray &text)
{
    IStatement *stmt = attachment->prepare(&status, tra, 0, text.constData(), SQL_DIALECT_V6,
                                           IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata *source = stmt->getOutputMetadata(&status);
    const unsigned count = source->getCount(&status);
    // Ask the engine for every column as text, so one reader fits all.
    IMetadataBuilder *builder = source->getBuilder(&status);
    for (unsigned i = 0; i < count; ++i) {
        // The added 1 marks the column as nullable, which makes the engine fill the null indicator
        // read below. A varying text arrives as a two-byte length followed by its bytes.
        builder->setType(&status, i, SQL_VARYING + 1);
        builder->setLength(&status, i, kTextLength);
    }
    IMessageMetadata *meta = builder->getMetadata(&status);
    builder->release();
    source->release();

    // One buffer serves all rows: each fetch overwrites it, so the values are copied out before
    // the next.
    std::vector<unsigned char> buffer(meta->getMessageLength(&status));
    IResultSet *cursor = stmt->openCursor(&status, tra, nullptr, nullptr, meta, 0);
    QList<QStringList> result;
    while (cursor->fetchNext(&status, buffer.data()) == IStatus::RESULT_OK) {
        QStringList row;
        for (unsigned i = 0; i < count; ++i) {
            short null = 0;
            // Copied byte by byte, as is the length below, so the code need not assume that the
            // engine's offsets suit a direct read through a pointer.
            std::memcpy(&null, buffer.data() + meta->getNullOffset(&status, i), sizeof null);
            if (null) {
                // A null becomes a null QString, while an empty text comes out of the conversion
                // below with length 0.
                row << QString();
                continue;
            }
            const unsigned char *field = buffer.data() + meta->getOffset(&status, i);
            unsigned short length = 0;
            std::memcpy(&length, field, sizeof length);
            row << rtl::fromCp1252(QByteArray(reinterpret_cast<const char *>(field + sizeof length), length));
        }
        result << row;
    }
    cursor->close(&status);
    meta->release();
    stmt->free(&status);
    return result;
}

} // namespace

QList<QStringList> Database::rows(const QString &sql)
{
    const QByteArray text = rtl::toCp1252(sql);
    return d->inTransaction([&](ITransaction *tra) { return readRows(d->status, d->attachment, tra, text); });
}

QStringList Database::prepare(const QString &sql)
{
    const QByteArray text = rtl::toCp1252(sql);
    // The statement is prepared but not executed, so the commit at the end of the transaction has
    // no data to write; a refused statement leaves through inTransaction as Error.
    return d->inTransaction([&](ITransaction *tra) {
        IStatement *stmt = d->attachment->prepare(&d->status, tra, 0, text.constData(), SQL_DIALECT_V6,
                                                  IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata *meta = stmt->getOutputMetadata(&d->status);
        QStringList names;
        for (unsigned i = 0, n = meta->getCount(&d->status); i < n; ++i)
            names << QString::fromLatin1(meta->getAlias(&d->status, i)).trimmed();
        meta->release();
        stmt->free(&d->status);
        return names;
    });
}

void Database::execute(const QString &sql)
{
    const QByteArray text = rtl::toCp1252(sql);
    d->inTransaction([&](ITransaction *tra) {
        d->attachment->execute(&d->status, tra, 0, text.constData(), SQL_DIALECT_V6, nullptr, nullptr, nullptr,
                               nullptr);
        // inTransaction stores what the work returns, and a void result could not be stored; the
        // value itself is ignored.
        return 0;
    });
}

// Starts the transaction at once, so a Transaction object has an open one until commit or
// rollback. With read committed and record versions, a read takes the last committed version of a
// row that another transaction is changing; `wait` governs what happens when two writers meet.
Transaction::Transaction(Database &db, bool wait) : db_(db)
{
    ThrowStatusWrapper &status = db_.d->status;
    try {
        IXpbBuilder *tpb = master()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&status, isc_tpb_write);
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
        tpb->insertTag(&status, wait ? isc_tpb_wait : isc_tpb_nowait);
        tra_ = db_.d->attachment->startTransaction(&status, tpb->getBufferLength(&status), tpb->getBuffer(&status));
        tpb->dispose();
    } catch (const FbException &e) {
        throw Error(messageOf(e).toStdString());
    }
}

Transaction::~Transaction()
{
    if (tra_) {
        try {
            // An error is swallowed because an exception leaving a destructor would end the
            // program. After a commit or an explicit rollback `tra_` is null and nothing is done.
            rollback();
        } catch (const Error &) {
        }
    }
}

void Transaction::execute(const QString &sql)
{
    const QByteArray text = rtl::toCp1252(sql);
    try {
        // A failed statement does not end the transaction: the caller decides whether to roll
        // back, and until then the locks already taken stay.
        db_.d->attachment->execute(&db_.d->status, static_cast<ITransaction *>(tra_), 0, text.constData(),
                                   SQL_DIALECT_V6, nullptr, nullptr, nullptr, nullptr);
    } catch (const FbException &e) {
        throw Error(messageOf(e).toStdString());
    }
}

QList<QStringList> Transaction::rows(const QString &sql)
{
    try {
        return readRows(db_.d->status, db_.d->attachment, static_cast<ITransaction *>(tra_), rtl::toCp1252(sql));
    } catch (const FbException &e) {
        throw Error(messageOf(e).toStdString());
    }
}

void Transaction::commit()
{
    try {
        static_cast<ITransaction *>(tra_)->commit(&db_.d->status);
        // Cleared after the commit has succeeded; if it throws, `tra_` stays set and the caller or
        // the destructor can still roll back.
        tra_ = nullptr;
    } catch (const FbException &e) {
        throw Error(messageOf(e).toStdString());
    }
}

void Transaction::rollback()
{
    ITransaction *tra = static_cast<ITransaction *>(tra_);
    // Cleared before the attempt, so that a rollback that throws is not tried a second time by the
    // destructor.
    tra_ = nullptr;
    try {
        tra->rollback(&db_.d->status);
    } catch (const FbException &e) {
        tra->release();
        throw Error(messageOf(e).toStdString());
    }
}

// The setting is changed by attaching with it in the parameter block, so the attachment does no
// other work and is closed right away. Returns the error text, empty on success.
QString setForcedWrites(const QString &path, bool on)
{
    ThrowStatusWrapper status(master()->getStatus());
    try {
        IXpbBuilder *dpb = master()->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
        dpb->insertInt(&status, isc_dpb_force_write, on ? 1 : 0);
        const QByteArray file = QFile::encodeName(path);
        IAttachment *attachment = master()->getDispatcher()->attachDatabase(
            &status, file.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
        dpb->dispose();
        attachment->detach(&status);
    } catch (const FbException &e) {
        const QString message = messageOf(e);
        status.dispose();
        return message;
    }
    status.dispose();
    return {};
}

// The cache key is a hash of the tag and the contents of the inputs, not of their names: a changed
// script gets a new file and the old one is left unused. What `make` does is not part of the key,
// so a changed maker needs another tag.
QString cachedDatabase(const QString &tag, const QStringList &inputs,
                       const std::function<QString(const QString &)> &make, const QString &path)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(tag.toUtf8());
    for (const QString &input : inputs) {
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read ") + input;
        hash.addData(file.readAll());
    }
    QString base = qEnvironmentVariable("VX_TEST_TMP");
    if (base.isEmpty())
        base = QDir::tempPath();
    QDir().mkpath(base);
    // Named apart from the files of older test builds, which kept forced writes.
    const QString cached = base + QStringLiteral("/vxtestdb-") +
                           QString::fromLatin1(hash.result().toHex().left(16)) + QStringLiteral(".fdb");
    if (!QFile::exists(cached)) {
        // Made under a name of this process's own and renamed whole, so a
        // test running beside never copies a half-made file.
        const QString made = cached + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid());
        QFile::remove(made);
        QString errors = make(made);
        // Applied to the cached file itself, so each copy taken from it starts without forced
        // writes.
        if (errors.isEmpty())
            errors = setForcedWrites(made, false);
        if (!errors.isEmpty()) {
            QFile::remove(made);
            return errors;
        }
        if (!QFile::rename(made, cached)) // another process got there first
            QFile::remove(made);
    }
    // QFile::copy does not overwrite, so `path` must not exist yet.
    if (!QFile::copy(cached, path))
        return QStringLiteral("cannot copy ") + cached;
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

QString workingDatabase(const QString &scriptPath, const QString &path)
{
    return cachedDatabase(QString(), {scriptPath},
                          [&](const QString &made) {
                              return createFromScript(scriptPath, made, QStringLiteral("WIN1252"));
                          },
                          path);
}

// Reads the list line by line: a TABLE line opens a table and the indented lines after it are its
// columns. Blank lines and lines starting with # are passed over, and a column before the first
// table is an error like any unreadable line.
QList<ListedTable> readColumnList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(("cannot read " + path).toStdString());
    static const QRegularExpression head(
        QStringLiteral("^TABLE (\\w+) PREFIX (\\w+) KEY (\\w+) GENERATOR ([\\w-]+)$"));
    // The type is matched as short as possible so that a closing NOT NULL falls into its own
    // group: "  PRO_NOME VARCHAR(50) NOT NULL" gives PRO_NOME, VARCHAR(50) and the flag.
    static const QRegularExpression column(QStringLiteral("^  (\\w+) +(.+?)( NOT NULL)?$"));
    QList<ListedTable> tables;
    int lineNo = 0;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        ++lineNo;
        QString line = QString::fromLatin1(raw);
        // Just the right end is trimmed, since the two leading spaces are what marks a column
        // line.
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (line.isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        if (const auto m = head.match(line); m.hasMatch()) {
            ListedTable t;
            t.name = m.captured(1);
            t.prefix = m.captured(2);
            t.key = m.captured(3);
            // A lone "-" stands for no generator and is stored as an empty text.
            t.generator = m.captured(4) == QLatin1String("-") ? QString() : m.captured(4);
            tables << t;
        } else if (const auto c = column.match(line); c.hasMatch() && !tables.isEmpty()) {
            tables.last().columns << ListedColumn{c.captured(1), c.captured(2), !c.captured(3).isEmpty()};
        } else {
            throw Error(QStringLiteral("%1:%2: cannot read '%3'").arg(path).arg(lineNo).arg(line).toStdString());
        }
    }
    return tables;
}

} // namespace fbtest
