#include "fbtestdb.h"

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
    static IMaster *m = fb_get_master_interface();
    return m;
}

QString messageOf(const FbException &e)
{
    char buf[2048];
    master()->getUtilInterface()->formatStatus(buf, sizeof buf, e.getStatus());
    return QString::fromLatin1(buf);
}

QString sqlString(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

QString referenceCreateLine(const QString &databasePath)
{
    return QStringLiteral("CREATE DATABASE %1 USER 'SYSDBA' PASSWORD 'masterkey' PAGE_SIZE 16384 "
                          "DEFAULT CHARACTER SET NONE;")
        .arg(sqlString(databasePath));
}

QString workingCreateLine(const QString &databasePath)
{
    return QStringLiteral("CREATE DATABASE %1 PAGE_SIZE 16384 DEFAULT CHARACTER SET WIN1252;")
        .arg(sqlString(databasePath));
}

QString createFromScript(const QString &scriptPath, const QString &createLine)
{
    QFile in(scriptPath);
    if (!in.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read ") + scriptPath;
    QByteArray out;
    for (const QByteArray &line : in.readAll().split('\n')) {
        if (line.toUpper().contains("CREATE DATABASE"))
            out += createLine.toLatin1();
        else
            out += line;
        out += '\n';
    }
    QTemporaryFile script;
    if (!script.open())
        return QStringLiteral("cannot write a temporary script");
    script.write(out);
    script.flush();

    QProcess isql;
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-user"), QStringLiteral("SYSDBA"), QStringLiteral("-q"), QStringLiteral("-b"),
                QStringLiteral("-i"), script.fileName()});
    if (!isql.waitForFinished(-1))
        return QStringLiteral("isql-fb did not run: ") + isql.errorString();
    QString errors = QString::fromLocal8Bit(isql.readAllStandardError()).trimmed();
    if (errors.isEmpty() && (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0))
        errors = QStringLiteral("isql-fb ended with code %1").arg(isql.exitCode());
    return errors;
}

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
            auto result = work(tra);
            tra->commit(&status);
            return result;
        } catch (const FbException &e) {
            const QString message = messageOf(e);
            if (tra) {
                try {
                    tra->rollback(&status);
                } catch (const FbException &) {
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
        const QByteArray file = QFile::encodeName(path);
        d->attachment = master()->getDispatcher()->attachDatabase(&d->status, file.constData(),
                                                                  dpb->getBufferLength(&d->status),
                                                                  dpb->getBuffer(&d->status));
        dpb->dispose();
    } catch (const FbException &e) {
        const QString message = messageOf(e);
        delete d;
        throw Error(message.toStdString());
    }
}

Database::~Database()
{
    if (d->attachment) {
        try {
            d->attachment->detach(&d->status);
        } catch (const FbException &) {
            d->attachment->release();
        }
    }
    delete d;
}

QList<QStringList> Database::rows(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    return d->inTransaction([&](ITransaction *tra) {
        IStatement *stmt = d->attachment->prepare(&d->status, tra, 0, text.constData(), SQL_DIALECT_V6,
                                                  IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata *source = stmt->getOutputMetadata(&d->status);
        const unsigned count = source->getCount(&d->status);
        // Ask the engine for every column as text, so one reader fits all.
        IMetadataBuilder *builder = source->getBuilder(&d->status);
        for (unsigned i = 0; i < count; ++i) {
            builder->setType(&d->status, i, SQL_VARYING + 1);
            builder->setLength(&d->status, i, kTextLength);
        }
        IMessageMetadata *meta = builder->getMetadata(&d->status);
        builder->release();
        source->release();

        std::vector<unsigned char> buffer(meta->getMessageLength(&d->status));
        IResultSet *cursor = stmt->openCursor(&d->status, tra, nullptr, nullptr, meta, 0);
        QList<QStringList> result;
        while (cursor->fetchNext(&d->status, buffer.data()) == IStatus::RESULT_OK) {
            QStringList row;
            for (unsigned i = 0; i < count; ++i) {
                short null = 0;
                std::memcpy(&null, buffer.data() + meta->getNullOffset(&d->status, i), sizeof null);
                if (null) {
                    row << QString();
                    continue;
                }
                const unsigned char *field = buffer.data() + meta->getOffset(&d->status, i);
                unsigned short length = 0;
                std::memcpy(&length, field, sizeof length);
                row << QString::fromLatin1(reinterpret_cast<const char *>(field + sizeof length), length);
            }
            result << row;
        }
        cursor->close(&d->status);
        meta->release();
        stmt->free(&d->status);
        return result;
    });
}

QStringList Database::prepare(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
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
    const QByteArray text = sql.toUtf8();
    d->inTransaction([&](ITransaction *tra) {
        d->attachment->execute(&d->status, tra, 0, text.constData(), SQL_DIALECT_V6, nullptr, nullptr, nullptr,
                               nullptr);
        return 0;
    });
}

QList<ListedTable> readColumnList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(("cannot read " + path).toStdString());
    static const QRegularExpression head(
        QStringLiteral("^TABLE (\\w+) PREFIX (\\w+) KEY (\\w+) GENERATOR ([\\w-]+)$"));
    static const QRegularExpression column(QStringLiteral("^  (\\w+) +(.+?)( NOT NULL)?$"));
    QList<ListedTable> tables;
    int lineNo = 0;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        ++lineNo;
        QString line = QString::fromLatin1(raw);
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (line.isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        if (const auto m = head.match(line); m.hasMatch()) {
            ListedTable t;
            t.name = m.captured(1);
            t.prefix = m.captured(2);
            t.key = m.captured(3);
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
