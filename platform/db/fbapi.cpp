/*
 * Moves data between Value objects and the raw message buffers of the Firebird client library, and
 * holds the one provider of the process. On the way in, InputMessage::build takes a statement's
 * parameter layout, adjusts it to the values and fills a buffer. On the way out, describe turns
 * metadata into Column records, fetchNext fills a message, and readColumn decodes one column by
 * the offsets in its Column; packRow and unpackRow hold such messages compactly in between. Calls
 * that take a status run through call or fetchNext, and raise converts their errors to
 * EDatabaseError.
 */
#include "fbapi.h"

#include "dbvalue.h"
#include "platform/rtl/cp1252.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

using namespace Firebird;

namespace vxdb::fb {

namespace {

// Columns of this character set hold raw bytes, so they must bypass the WIN1252 conversion.
constexpr unsigned kCharsetOctets = 1;
constexpr int kIscDateOffset = 2400001; // Julian day of 1858-11-17, Firebird's day zero

// Adding the offset turns Firebird's day count into a Julian day: 51544 + 2400001 = 2451545, which
// is 2000-01-01. Days before day zero are negative and work the same way.
QDate decodeDate(ISC_DATE d)
{
    return QDate::fromJulianDay(static_cast<qint64>(d) + kIscDateOffset);
}
ISC_DATE encodeDate(const QDate &d)
{
    return static_cast<ISC_DATE>(d.toJulianDay() - kIscDateOffset);
}
QTime decodeTime(ISC_TIME t)
{
    // Firebird counts tenths of a millisecond and QTime whole milliseconds, so the last digit is
    // dropped: 432000005 becomes 43200000 ms, which is 12:00:00.000.
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10));
}
ISC_TIME encodeTime(const QTime &t)
{
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}

// Octets go to *raw and the returned text is then empty, so a caller has to test the character set
// itself to know which of the two results counts.
QString textOf(const char *p, unsigned len, unsigned charSet, QByteArray *raw)
{
    // The low byte is the character set; the bits above it carry the collation and must be masked
    // off before comparing.
    if ((charSet & 0xFF) == kCharsetOctets) {
        *raw = QByteArray(p, static_cast<qsizetype>(len));
        return QString();
    }
    // fromRawData only points at the message buffer, which is enough because the conversion
    // finishes before this returns.
    return rtl::fromCp1252(QByteArray::fromRawData(p, static_cast<qsizetype>(len)));
}

// Collects the whole blob in memory. The id is only meaningful together with the attachment and
// transaction the row was read in.
QByteArray readBlob(ISC_QUAD id, IAttachment *att, ITransaction *tra)
{
    return call([&](ThrowStatusWrapper *st) {
        IBlob *blob = att->openBlob(st, tra, &id, 0, nullptr);
        QByteArray out;
        try {
            char buf[32768];
            for (;;) {
                unsigned got = 0;
                const int r = blob->getSegment(st, sizeof buf, buf, &got);
                // This result alone ends the loop. A segment longer than buf arrives in several
                // pieces, and each is simply appended.
                if (r == IStatus::RESULT_NO_DATA)
                    break;
                out.append(buf, static_cast<qsizetype>(got));
            }
            blob->close(st);
        } catch (...) {
            // A successful close already frees the interface, so release belongs only on the
            // failure path; releasing after a good close would free it twice.
            blob->release();
            throw;
        }
        return out;
    });
}

// Creates a new blob and returns its id for use in a parameter. Empty bytes still create a blob,
// one without segments, so an empty value stays distinct from NULL.
ISC_QUAD writeBlob(const QByteArray &bytes, IAttachment *att, ITransaction *tra)
{
    return call([&](ThrowStatusWrapper *st) {
        ISC_QUAD id{};
        IBlob *blob = att->createBlob(st, tra, &id, 0, nullptr);
        try {
            constexpr qsizetype kSegment = 32768;
            // The length of a segment is limited to 16 bits in Firebird, hence the pieces: 70000
            // bytes go as 32768, 32768 and 4464.
            for (qsizetype pos = 0; pos < bytes.size(); pos += kSegment) {
                const qsizetype n = std::min(kSegment, bytes.size() - pos);
                blob->putSegment(st, static_cast<unsigned>(n), bytes.constData() + pos);
            }
            blob->close(st);
        } catch (...) {
            blob->release();
            throw;
        }
        return id;
    });
}

// Gives the integer Firebird stores for a value whose column has the given scale, which is zero or
// negative. With scale -2, 12.345 becomes 1235 (the half goes away from zero), while 400 becomes
// 40000 and is refused for a SMALLINT, whose hi is 32767.
template <class T> T scaledFor(const Value &v, int scale, T lo, T hi)
{
    // The comparison is done in 64 bits, before narrowing; after the cast an overflow could no
    // longer be seen.
    const int64_t x = scale < 0 ? valueToScaled(v, -scale).value : valueToInt64(v);
    if (x < static_cast<int64_t>(lo) || x > static_cast<int64_t>(hi))
        throw EDatabaseError(QStringLiteral("Estouro aritmético ou texto truncado"));
    return static_cast<T>(x);
}

} // namespace

// Asked for once and kept; the initialisation of a local static is thread-safe, so any thread may
// come first.
IMaster *master()
{
    static IMaster *m = fb_get_master_interface();
    return m;
}

IUtil *util()
{
    return master()->getUtilInterface();
}

namespace {

// Guards the two variables below; engineShutDown never goes back to false.
std::mutex providerLock;
IProvider *theProvider = nullptr;
bool engineShutDown = false;

void shutdownAtEnd()
{
    shutdownProvider();
}

// Every timestamp read becomes a local QDateTime, which the C library builds
// with mktime. With TZ unset, mktime looks at the system's zone file again
// (a stat of /etc/localtime, twice a value) in case it changed: a fifth of a
// large fetch went there. Naming that same file in TZ (the form the C library
// and Qt both read as "the system's zone") has the zone resolved once and
// kept. Done before the engine starts its threads, as TZ must not change
// under a running thread; a TZ the user set is left alone.
void resolveLocalZoneOnce()
{
    static constexpr char kSystemZone[] = "/etc/localtime";
    if (!qEnvironmentVariableIsSet("TZ") && QFile::exists(QLatin1String(kSystemZone)))
        qputenv("TZ", QByteArray(":") + kSystemZone);
}

} // namespace

// Creates the provider on the first call and returns the same pointer afterwards. The caller gets
// no reference of its own and must not release it.
IProvider *provider()
{
    // One dispatcher for the whole program, shut down when the program ends:
    // with the application object (every window, and so every connection of
    // one, is gone by then) or at exit in a program without one.
    std::lock_guard lock(providerLock);
    if (!theProvider) {
        // The client library cannot attach again once its dispatcher was shut
        // down in this process; say so instead of handing out a dead one.
        if (engineShutDown)
            throw EDatabaseError(QStringLiteral("O servidor de banco de dados foi desligado"));
        resolveLocalZoneOnce();
        theProvider = master()->getDispatcher();
        if (QCoreApplication::instance())
            qAddPostRoutine(shutdownAtEnd);
        else
            std::atexit(shutdownAtEnd);
    }
    return theProvider;
}

// May be called more than once: the first call takes the pointer, later ones find null and return.
// Calling it before provider was ever used still sets engineShutDown, so provider throws from then
// on.
void shutdownProvider()
{
    IProvider *p = nullptr;
    {
        // The lock covers only the hand-over. The shutdown below can take seconds, and a thread
        // asking for the provider meanwhile gets its error at once instead of waiting.
        std::lock_guard lock(providerLock);
        engineShutDown = true;
        p = std::exchange(theProvider, nullptr);
    }
    if (!p)
        return;
    try {
        // Waits at most 10 s for the engine's own threads.
        call([&](ThrowStatusWrapper *st) { p->shutdown(st, 10000, fb_shutrsn_exit_called); });
    } catch (const EDatabaseError &) {
        // The program is ending; there is nobody left to tell.
    }
    p->release();
}

// Does for one row what call does in general, but with a status that lives as long as the thread
// and is disposed of when the thread ends. The buffer msg must have the layout of the cursor's
// metadata.
int fetchNext(IResultSet *rs, void *msg)
{
    struct Kept
    {
        IStatus *status = master()->getStatus();
        ~Kept() { status->dispose(); }
    };
    thread_local Kept kept;
    // The status is reused, so an error left by an earlier fetch has to be cleared first.
    kept.status->init();
    ThrowStatusWrapper st(kept.status);
    CallScope watched;
    try {
        return rs->fetchNext(&st, msg);
    } catch (const FbException &e) {
        raise(e);
    }
}

// Builds the exception from both forms of the status: the formatted text, cut to the size of buf,
// and the list of numeric codes callers can test.
void raise(const FbException &e)
{
    char buf[2048];
    util()->formatStatus(buf, sizeof buf, e.getStatus());
    // Every error code of the status, the primary first: a conflict met inside
    // a trigger comes with the trigger's lines after it.
    std::vector<int> codes;
    if (const intptr_t *errs = e.getStatus()->getErrors()) {
        // The vector is a run of kind and value pairs closed by isc_arg_end. For example gds A,
        // string S, gds B, end yields the codes A and B; stepping wrongly over one argument would
        // make later values look like kinds.
        for (const intptr_t *p = errs; *p != isc_arg_end;) {
            const intptr_t kind = *p++;
            if (kind == isc_arg_gds)
                codes.push_back(static_cast<int>(*p));
            // A counted string takes two slots (length and text); the others one.
            p += kind == isc_arg_cstring ? 2 : 1;
        }
    }
    // The library writes its lines in the connection's character set.
    throw EDatabaseError(rtl::fromCp1252(QByteArray(buf)).trimmed(), std::move(codes));
}

// The offsets come from this metadata object, so the columns describe only messages laid out by
// it.
std::vector<Column> describe(IMessageMetadata *meta)
{
    return call([&](ThrowStatusWrapper *st) {
        std::vector<Column> cols;
        const unsigned n = meta->getCount(st);
        cols.reserve(n);
        for (unsigned i = 0; i < n; ++i) {
            Column c;
            c.name = rtl::fromCp1252(QByteArray(meta->getAlias(st, i)));
            c.relation = rtl::fromCp1252(QByteArray(meta->getRelation(st, i)));
            // The lowest bit of a type only says that the column is nullable. It is dropped so
            // that the type can be compared with the plain SQL_ constants.
            c.type = meta->getType(st, i) & ~1u;
            c.subType = meta->getSubType(st, i);
            c.scale = meta->getScale(st, i);
            c.length = meta->getLength(st, i);
            c.charSet = meta->getCharSet(st, i);
            c.offset = meta->getOffset(st, i);
            c.nullOffset = meta->getNullOffset(st, i);
            cols.push_back(c);
        }
        return cols;
    });
}

// Chooses the field type from the SQL type and, for integers, the scale: a SQL_LONG with scale -2
// is a BCD field with 2 decimals, and one with scale 0 an Integer. Types outside the list are
// refused here.
FieldDef fieldDefOf(const Column &c)
{
    FieldDef d;
    d.name = c.name;
    // Firebird gives decimals as a negative power of ten, fields as a positive count.
    d.scale = -c.scale;
    switch (c.type) {
    case SQL_VARYING:
        d.type = FieldType::String;
        d.size = static_cast<int>(c.length);
        break;
    case SQL_TEXT:
        d.type = FieldType::FixedChar;
        d.size = static_cast<int>(c.length);
        break;
    case SQL_SHORT:
        d.type = c.scale < 0 ? FieldType::BCD : FieldType::SmallInt;
        break;
    case SQL_LONG:
        d.type = c.scale < 0 ? FieldType::BCD : FieldType::Integer;
        break;
    case SQL_INT64:
        d.type = c.scale < 0 ? FieldType::BCD : FieldType::LargeInt;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        d.type = FieldType::Float;
        break;
    case SQL_TYPE_DATE:
        d.type = FieldType::Date;
        break;
    case SQL_TYPE_TIME:
        d.type = FieldType::Time;
        break;
    case SQL_TIMESTAMP:
        d.type = FieldType::DateTime;
        break;
    case SQL_BLOB:
        d.type = c.subType == 1 ? FieldType::Memo : FieldType::Blob;
        break;
    case SQL_BOOLEAN:
        d.type = FieldType::Boolean;
        break;
    default:
        throw EDatabaseError(QStringLiteral("Tipo de coluna %1 de '%2' não suportado").arg(c.type).arg(c.name));
    }
    return d;
}

bool isText(const Column &c)
{
    return (c.type == SQL_VARYING || c.type == SQL_TEXT) && (c.charSet & 0xFF) != kCharsetOctets;
}

bool sameColumn(const Column &c, const unsigned char *a, const unsigned char *b)
{
    const short nullA = *reinterpret_cast<const short *>(a + c.nullOffset);
    const short nullB = *reinterpret_cast<const short *>(b + c.nullOffset);
    // The value bytes of a NULL mean nothing, so the flags decide: two NULLs are equal, and a NULL
    // differs from every value.
    if (nullA || nullB)
        return nullA && nullB;
    unsigned size = c.length;
    // Only the used part of a VARCHAR is compared, as leftovers may follow it. The two length
    // bytes are included, so texts of different length already differ there. For blobs the ids are
    // compared, not the contents.
    if (c.type == SQL_VARYING)
        size = 2 + *reinterpret_cast<const unsigned short *>(a + c.offset);
    return std::memcmp(a + c.offset, b + c.offset, size) == 0;
}

namespace {
// Bytes of a VARCHAR as the message holds it: its length, then as many bytes.
size_t varyingSize(const unsigned char *p)
{
    unsigned short len = 0;
    std::memcpy(&len, p, sizeof len);
    return sizeof len + len;
}
} // namespace

// One byte for the null flag, the full data length, and two length bytes for both text types: an
// INTEGER takes 5, a CHAR(10) 13 and a VARCHAR(20) 23 in a one-byte character set.
size_t packedRowSize(const std::vector<Column> &cols)
{
    size_t size = 0;
    for (const Column &c : cols)
        size += 1 + (c.type == SQL_TEXT ? 2 : 0) + c.length + (c.type == SQL_VARYING ? 2 : 0);
    return size;
}

// The packed form holds no types or column count, so unpackRow needs the same cols in the same
// order. A CHAR(5) holding "AB" packs into 5 bytes: flag, two for the length 2, then A and B.
size_t packRow(const std::vector<Column> &cols, const unsigned char *msg, unsigned char *out)
{
    unsigned char *p = out;
    for (const Column &c : cols) {
        // A NULL takes only its flag. This comes before the type switch, so a row whose blobs are
        // all NULL can still be packed.
        if (*reinterpret_cast<const short *>(msg + c.nullOffset)) {
            *p++ = 1;
            continue;
        }
        *p++ = 0;
        const unsigned char *v = msg + c.offset;
        switch (c.type) {
        case SQL_VARYING: {
            const size_t size = varyingSize(v);
            std::memcpy(p, v, size);
            p += size;
            break;
        }
        case SQL_TEXT: {
            // Padded with blanks to the column's length: the blanks are put back.
            unsigned short len = static_cast<unsigned short>(c.length);
            while (len > 0 && v[len - 1] == ' ')
                --len;
            // Packed values follow each other without alignment, so the length is copied bytewise
            // rather than written through a short pointer.
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + sizeof len, v, len);
            p += sizeof len + len;
            break;
        }
        case SQL_BLOB:
            throw EDatabaseError(QStringLiteral("Uma linha com blobs não pode ser guardada para ler depois"));
        default:
            std::memcpy(p, v, c.length);
            p += c.length;
        }
    }
    return static_cast<size_t>(p - out);
}

// Values of NULL columns are left as they were in msg, possibly from an earlier row, so readers
// must test the null flag first, as readColumn and sameColumn do.
void unpackRow(const std::vector<Column> &cols, const unsigned char *packed, unsigned char *msg)
{
    const unsigned char *p = packed;
    for (const Column &c : cols) {
        const short null = *p++ ? -1 : 0;
        std::memcpy(msg + c.nullOffset, &null, sizeof null);
        if (null)
            continue;
        unsigned char *v = msg + c.offset;
        switch (c.type) {
        case SQL_VARYING: {
            const size_t size = varyingSize(p);
            std::memcpy(v, p, size);
            p += size;
            break;
        }
        case SQL_TEXT: {
            unsigned short len = 0;
            std::memcpy(&len, p, sizeof len);
            std::memcpy(v, p + sizeof len, len);
            std::memset(v + len, ' ', c.length - len);
            p += sizeof len + len;
            break;
        }
        default:
            std::memcpy(v, p, c.length);
            p += c.length;
        }
    }
}

// Decodes by the SQL type into the matching Value alternative; NULL gives an empty Value. The
// attachment and transaction are used only for blobs. A CHAR keeps its padding blanks.
Value readColumn(const Column &c, const unsigned char *msg, IAttachment *att, ITransaction *tra)
{
    if (*reinterpret_cast<const short *>(msg + c.nullOffset))
        return {};
    const unsigned char *p = msg + c.offset;
    auto integer = [&c](int64_t x) -> Value {
        // Keeps decimals exact: a stored 1250 with scale -2 becomes ScaledInt{1250, 2}, that is
        // 12.50, without passing through a double.
        if (c.scale < 0)
            return ScaledInt{x, -c.scale};
        return x;
    };
    switch (c.type) {
    case SQL_VARYING: {
        const unsigned short len = *reinterpret_cast<const unsigned short *>(p);
        QByteArray raw;
        QString s = textOf(reinterpret_cast<const char *>(p + 2), len, c.charSet, &raw);
        if ((c.charSet & 0xFF) == kCharsetOctets)
            return raw;
        return s;
    }
    case SQL_TEXT: {
        QByteArray raw;
        QString s = textOf(reinterpret_cast<const char *>(p), c.length, c.charSet, &raw);
        if ((c.charSet & 0xFF) == kCharsetOctets)
            return raw;
        return s;
    }
    case SQL_SHORT:
        return integer(*reinterpret_cast<const ISC_SHORT *>(p));
    case SQL_LONG:
        return integer(*reinterpret_cast<const ISC_LONG *>(p));
    case SQL_INT64:
        return integer(*reinterpret_cast<const ISC_INT64 *>(p));
    case SQL_FLOAT:
        return static_cast<double>(*reinterpret_cast<const float *>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return *reinterpret_cast<const double *>(p);
    case SQL_TYPE_DATE:
        return decodeDate(*reinterpret_cast<const ISC_DATE *>(p));
    case SQL_TYPE_TIME:
        return decodeTime(*reinterpret_cast<const ISC_TIME *>(p));
    case SQL_TIMESTAMP: {
        const auto *ts = reinterpret_cast<const ISC_TIMESTAMP *>(p);
        return QDateTime(decodeDate(ts->timestamp_date), decodeTime(ts->timestamp_time));
    }
    case SQL_BOOLEAN:
        return *p != 0;
    case SQL_BLOB: {
        const QByteArray bytes = readBlob(*reinterpret_cast<const ISC_QUAD *>(p), att, tra);
        // Subtype 1 is Firebird's text blob; other subtypes stay bytes.
        if (c.subType == 1)
            return rtl::fromCp1252(bytes);
        return bytes;
    }
    default:
        return {};
    }
}

InputMessage::~InputMessage()
{
    release(m_meta);
}

// Works in two passes: the first derives a layout that suits the values, the second writes them
// into a buffer of that layout. It can be called again for new values, which drops the former
// message.
void InputMessage::build(IStatement *stmt, const std::vector<Value> &values, IAttachment *att,
                         ITransaction *tra)
{
    release(m_meta);
    m_buffer.clear();
    call([&](ThrowStatusWrapper *st) {
        IMessageMetadata *in = stmt->getInputMetadata(st);
        const unsigned n = in->getCount(st);
        if (n != values.size()) {
            // The release is explicit because the try block that cleans up has not begun yet.
            in->release();
            throw EDatabaseError(QStringLiteral("O comando tem %1 parâmetros, foram informados %2 valores")
                                     .arg(n)
                                     .arg(values.size()));
        }
        // Texts go as VARCHAR as long as the value, so a value longer than the
        // column reaches the server and fails there with its own message
        // instead of being cut here.
        std::vector<QByteArray> texts(n);
        IMetadataBuilder *b = nullptr;
        try {
            b = in->getBuilder(st);
            for (unsigned i = 0; i < n; ++i) {
                const unsigned type = in->getType(st, i) & ~1u;
                // Each parameter is made nullable, even for a NOT NULL column, so that a NULL can
                // be sent and the server decides about it.
                b->setType(st, i, type | 1u);
                if ((type == SQL_VARYING || type == SQL_TEXT) && !isNull(values[i])) {
                    texts[i] = valueToBytes(values[i]);
                    b->setType(st, i, SQL_VARYING | 1u);
                    // The column length is the minimum: for a column of 10 bytes, a text of 3
                    // keeps 10 and one of 14 raises it to 14.
                    b->setLength(
                        st, i,
                        std::max<unsigned>(in->getLength(st, i), static_cast<unsigned>(texts[i].size())));
                } else if (type == SQL_TEXT) {
                    b->setType(st, i, SQL_VARYING | 1u);
                } else if (type == 32766 /* SQL_NULL: "? IS NULL" */) {
                    // Such a parameter has no data type of its own, and only its null flag
                    // matters. texts[i] stays empty, so a value that is not NULL goes as an empty
                    // text.
                    b->setType(st, i, SQL_VARYING | 1u);
                    b->setLength(st, i, 1);
                }
            }
            m_meta = b->getMetadata(st);
            b->release();
            in->release();
        } catch (...) {
            if (b)
                b->release();
            in->release();
            throw;
        }
        // Sizes and offsets are taken from m_meta, not from the statement's own layout, as changed
        // types and lengths move the parameters behind them.
        m_buffer.assign(m_meta->getMessageLength(st), 0);
        for (unsigned i = 0; i < n; ++i) {
            const Value &v = values[i];
            unsigned char *p = m_buffer.data() + m_meta->getOffset(st, i);
            auto *nul = reinterpret_cast<short *>(m_buffer.data() + m_meta->getNullOffset(st, i));
            if (isNull(v)) {
                *nul = -1;
                continue;
            }
            *nul = 0;
            const int scale = m_meta->getScale(st, i);
            switch (m_meta->getType(st, i) & ~1u) {
            case SQL_VARYING: {
                // Filled in the first pass, where the length was set from the same bytes.
                const QByteArray &t = texts[i];
                *reinterpret_cast<unsigned short *>(p) = static_cast<unsigned short>(t.size());
                std::memcpy(p + 2, t.constData(), static_cast<size_t>(t.size()));
                break;
            }
            case SQL_SHORT:
                *reinterpret_cast<ISC_SHORT *>(p) = scaledFor<ISC_SHORT>(v, scale, -32768, 32767);
                break;
            case SQL_LONG:
                *reinterpret_cast<ISC_LONG *>(p) = scaledFor<ISC_LONG>(
                    v, scale, std::numeric_limits<ISC_LONG>::min(), std::numeric_limits<ISC_LONG>::max());
                break;
            case SQL_INT64:
                *reinterpret_cast<ISC_INT64 *>(p) = scaledFor<ISC_INT64>(
                    v, scale, std::numeric_limits<ISC_INT64>::min(), std::numeric_limits<ISC_INT64>::max());
                break;
            case SQL_FLOAT:
                *reinterpret_cast<float *>(p) = static_cast<float>(valueToDouble(v));
                break;
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                *reinterpret_cast<double *>(p) = valueToDouble(v);
                break;
            case SQL_TYPE_DATE:
                *reinterpret_cast<ISC_DATE *>(p) = encodeDate(valueToDate(v));
                break;
            case SQL_TYPE_TIME:
                *reinterpret_cast<ISC_TIME *>(p) = encodeTime(valueToTime(v));
                break;
            case SQL_TIMESTAMP: {
                const QDateTime dt = valueToDateTime(v);
                auto *ts = reinterpret_cast<ISC_TIMESTAMP *>(p);
                ts->timestamp_date = encodeDate(dt.date());
                ts->timestamp_time = encodeTime(dt.time());
                break;
            }
            case SQL_BOOLEAN:
                *p = valueToBool(v) ? 1 : 0;
                break;
            case SQL_BLOB:
                *reinterpret_cast<ISC_QUAD *>(p) = writeBlob(valueToBytes(v), att, tra);
                break;
            default:
                throw EDatabaseError(QStringLiteral("Tipo de parâmetro não suportado"));
            }
        }
    });
}

} // namespace vxdb::fb
