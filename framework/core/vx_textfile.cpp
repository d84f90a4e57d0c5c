/*
 * Reads, appends to, rewrites and trims text files. Whole-file reading runs loadBytes, decode and
 * splitLines; whole-file writing runs joinLines, encode and saveBytes, so both ends agree on
 * byte-order marks and line ends. WriteFile leaves that path: it inspects just the two ends of the
 * file and appends in the encoding found there. LineReader does the decoding and splitting block
 * by block, carrying unfinished characters and lines over in its decoder and buffer. Log writing
 * trims with ClearLog first and then appends through WriteFile.
 */
#include "vx_textfile.h"

#include "exceptions.h"
#include "rtlmath.h"
#include "savefile.h"
#include "vx_trataerros.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include "cp1252.h"

namespace vxtextfile {

namespace {

// The three marks start with different bytes or differ in the second one, so no mark is a prefix
// of another and the order of the startsWith tests doesn't matter.
const QByteArray kUtf8Mark("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LEMark("\xFF\xFE", 2);
const QByteArray kUtf16BEMark("\xFE\xFF", 2);

// Both values go in through one arg call, so a "%1" or "%2" inside a file name is left as text
// instead of being replaced.
QString openError(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason);
}

QString createError(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, reason);
}

// The mark and the last character's bytes of a file, without reading it whole.
struct FileEnds
{
    Encoding encoding = Encoding::Ansi;
    bool endsWithLineBreak = true; // an empty file needs no line end first
};

// Needs the file open for reading, at its start. The defaults, Ansi and a finished last line, are
// also the answer for an empty file.
FileEnds fileEnds(QFile &f)
{
    FileEnds ends;
    const qint64 size = f.size();
    if (size == 0)
        return ends;
    const QByteArray head = f.read(3);
    QByteArray mark;
    if (head.startsWith(kUtf8Mark)) {
        ends.encoding = Encoding::Utf8Bom;
        mark = kUtf8Mark;
    } else if (head.startsWith(kUtf16LEMark)) {
        ends.encoding = Encoding::Utf16LE;
        mark = kUtf16LEMark;
    } else if (head.startsWith(kUtf16BEMark)) {
        ends.encoding = Encoding::Utf16BE;
        mark = kUtf16BEMark;
    }
    // A file holding nothing but its mark has no last character to look at, and counts as ending
    // with a line break, like an empty one.
    if (size == mark.size())
        return ends;
    const bool wide = ends.encoding == Encoding::Utf16LE || ends.encoding == Encoding::Utf16BE;
    // A line end takes two bytes in UTF-16 and one in the other encodings. In UTF-8 the last byte
    // is enough, because 0A and 0D never occur inside a longer character.
    f.seek(size - (wide ? 2 : 1));
    // The mark goes back in front so that decode picks the same encoding: a UTF-16LE file ending
    // in 0A 00 gives FF FE 0A 00, which decodes to a line feed.
    const QString last = decode(mark + f.read(wide ? 2 : 1));
    ends.endsWithLineBreak = last == QLatin1String("\n") || last == QLatin1String("\r");
    return ends;
}

} // namespace

QString decode(const QByteArray &bytes, Encoding *encoding)
{
    Encoding enc = Encoding::Ansi;
    QString text;
    if (bytes.startsWith(kUtf8Mark)) {
        enc = Encoding::Utf8Bom;
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith(kUtf16LEMark) || bytes.startsWith(kUtf16BEMark)) {
        enc = bytes.startsWith(kUtf16LEMark) ? Encoding::Utf16LE : Encoding::Utf16BE;
        QStringDecoder dec(enc == Encoding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        text = dec(bytes.mid(2));
    } else {
        text = rtl::fromCp1252(bytes);
    }
    if (encoding)
        *encoding = enc;
    return text;
}

// Ansi has no mark, so withMark makes no difference there. Text added to an existing file must be
// encoded without it, or a mark would land in the middle of the file.
QByteArray encode(const QString &text, Encoding encoding, bool withMark)
{
    switch (encoding) {
    case Encoding::Ansi:
        return rtl::toCp1252(text);
    case Encoding::Utf8Bom:
        return (withMark ? kUtf8Mark : QByteArray()) + text.toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool le = encoding == Encoding::Utf16LE;
        QStringEncoder enc(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        const QByteArray body = enc(text);
        return (withMark ? (le ? kUtf16LEMark : kUtf16BEMark) : QByteArray()) + body;
    }
    }
    return {};
}

// A failed open isn't thrown: the constructor returns early and readLine then answers false, so
// the caller has to ask isOpen to tell this from an empty file.
LineReader::LineReader(const QString &fileName) : m_file(fileName)
{
    if (!m_file.open(QIODevice::ReadOnly))
        return;
    m_size = m_file.size();
    // Peeking leaves the position at 0, so a file without a mark is later read from its first
    // byte; a mark that is found is skipped explicitly. Without a mark m_decoder stays empty,
    // which is how fill knows to use Windows-1252.
    const QByteArray head = m_file.peek(3);
    if (head.startsWith(kUtf8Mark)) {
        m_encoding = Encoding::Utf8Bom;
        m_file.skip(kUtf8Mark.size());
        m_decoder.emplace(QStringConverter::Utf8);
    } else if (head.startsWith(kUtf16LEMark) || head.startsWith(kUtf16BEMark)) {
        m_encoding = head.startsWith(kUtf16LEMark) ? Encoding::Utf16LE : Encoding::Utf16BE;
        m_file.skip(2);
        m_decoder.emplace(m_encoding == Encoding::Utf16LE ? QStringConverter::Utf16LE
                                                          : QStringConverter::Utf16BE);
    }
}

bool LineReader::fill()
{
    if (m_end)
        return false;
    constexpr qint64 kBloco = 64 * 1024;
    const QByteArray bytes = m_file.read(kBloco);
    // An empty block means either the end of the file or a read error; the error state tells them
    // apart, so a broken read is not taken for the end.
    if (bytes.isEmpty() && m_file.error() != QFileDevice::NoError)
        throw rtl::Exception(openError(m_file.fileName(), m_file.errorString()));
    // What is already read of the buffer goes, so it never holds more than
    // the line being read and one block.
    m_buffer.remove(0, m_start);
    // Both positions are relative to the buffer and move with the removal: with m_start 4 and
    // m_scanned 6, they become 0 and 2.
    m_scanned -= m_start;
    m_start = 0;
    if (bytes.isEmpty()) {
        m_end = true;
        // This can lengthen the buffer although fill returns false, so readLine must look at the
        // buffer again before it gives up.
        if (m_decoder)
            m_buffer += (*m_decoder)(QByteArray()); // an incomplete last character
        return false;
    }
    // The decoder keeps the bytes of a character cut by the block's end until the next call.
    // Windows-1252 has one byte per character, so it needs no such state.
    m_buffer += m_decoder ? QString((*m_decoder)(bytes)) : rtl::fromCp1252(bytes);
    return true;
}

// Searches the buffer for a line end and calls fill until one is found or the file is finished.
// The search resumes at m_scanned, so a line longer than a block isn't searched from its start
// again after each block.
bool LineReader::readLine(QString &line)
{
    if (!isOpen())
        return false;
    for (;;) {
        qsizetype fim = -1;
        for (qsizetype i = m_scanned; i < m_buffer.size(); ++i) {
            const QChar c = m_buffer.at(i);
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
                fim = i;
                break;
            }
        }
        // A CR at the end of what was read may be the first half of a CR LF.
        if (fim >= 0 && (m_buffer.at(fim) == QLatin1Char('\n') || fim + 1 < m_buffer.size() || m_end)) {
            line = m_buffer.mid(m_start, fim - m_start);
            m_start = fim + 1;
            if (m_buffer.at(fim) == QLatin1Char('\r') && m_start < m_buffer.size() &&
                m_buffer.at(m_start) == QLatin1Char('\n'))
                ++m_start;
            m_scanned = m_start;
            return true;
        }
        // A CR that is still undecided must be met again after the next block. With "ab\r" in the
        // buffer m_scanned stays at 2; once "\ncd" arrives, the line is "ab" and the next one
        // starts at 4, past the LF. Moving on to 3 would lose the CR.
        m_scanned = fim >= 0 ? fim : m_buffer.size();
        if (!fill()) {
            if (m_start >= m_buffer.size())
                return false;
            // The last line, without a line end after it.
            if (m_scanned < m_buffer.size())
                continue;
            line = m_buffer.mid(m_start);
            m_start = m_scanned = m_buffer.size();
            return true;
        }
    }
}

// Empty lines are kept: "a\r\n\r\nb\n" gives "a", "" and "b". An empty text gives an empty list.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString joinLines(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QByteArray loadBytes(const QString &fileName)
{
    QFileInfo fi(fileName);
    if (!fi.exists())
        return {};
    QFile f(fileName);
    // The directory test comes first because its reason is given here; f.errorString() holds the
    // reason just when the open was tried and failed.
    if (fi.isDir() || !f.open(QIODevice::ReadOnly))
        throw rtl::Exception(
            openError(fileName, fi.isDir() ? QStringLiteral("Is a directory") : f.errorString()));
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw rtl::Exception(openError(fileName, f.errorString()));
    return bytes;
}

void refuseReadOnly(const QString &fileName)
{
    // The permission bits themselves (not access(), which lets root write anything):
    // a file nobody may write is read-only for the program too.
    const QFileInfo fi(fileName);
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (fi.exists() && (fi.isDir() || !fi.isWritable() || !(fi.permissions() & anyWrite)))
        throw rtl::Exception(createError(fileName, QStringLiteral("Access denied")));
}

void saveBytes(const QString &fileName, const QByteArray &bytes)
{
    // Refused before SaveWhole is called, so a read-only file gets the "Access denied" message and
    // is not touched.
    refuseReadOnly(fileName);
    QString erro;
    if (!rtl::SaveWhole(fileName, bytes, &erro))
        throw rtl::Exception(createError(fileName, erro));
}

} // namespace vxtextfile

using namespace vxtextfile;

// The checks run inside the try as well, so a read-only file or a directory ends in the error
// message and not in an exception for the caller.
void WriteFile(const QString &fileName, const QString &line)
{
    TraceExec(QStringLiteral("WriteFile"), QStringLiteral("TEXTFILE32"));
    try {
        // Appending gives the same file as rewriting it with the line added,
        // without reading a log of megabytes for every line.
        refuseReadOnly(fileName);
        QFile f(fileName);
        FileEnds ends;
        if (f.exists()) {
            if (!f.open(QIODevice::ReadOnly))
                throw rtl::Exception(openError(fileName, f.errorString()));
            ends = fileEnds(f);
            f.close();
        }
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
            throw rtl::Exception(createError(fileName, f.errorString()));
        // A last line left open is closed first: appending "b" to a file holding just "a" gives
        // "a", CR LF, "b", CR LF.
        const QString text =
            (ends.endsWithLineBreak ? QString() : QStringLiteral("\r\n")) + line + QStringLiteral("\r\n");
        const QByteArray bytes = encode(text, ends.encoding, false);
        // QFile buffers what it is given, so a full disk may show only at the flush; both results
        // are checked.
        if (f.write(bytes) != bytes.size() || !f.flush())
            throw rtl::Exception(createError(fileName, f.errorString()));
    } catch (const std::exception &e) {
        vxtrataerros::showError(QStringLiteral("Erro ao gravar log"), vxtrataerros::messageOf(e));
    }
}

void WriteFileAll(const QString &fileName, const QString &text)
{
    TraceExec(QStringLiteral("WriteFileAll"), QStringLiteral("TEXTFILE48"));
    // The split and join bring mixed line ends to CR LF and close the last line. The result is
    // Windows-1252 even when the file replaced had a mark.
    saveBytes(fileName, encode(joinLines(splitLines(text)), Encoding::Ansi));
}

QString ReadStrFile(const QString &fileName)
{
    TraceExec(QStringLiteral("ReadStrFile"), QStringLiteral("TEXTFILE62"));
    return joinLines(splitLines(decode(loadBytes(fileName))));
}

void WriteLogText(const QString &line, const QString &fileName, qint64 maxSize, bool noTimeStamp)
{
    TraceExec(QStringLiteral("WriteLogText"), QStringLiteral("TEXTFILE111"));
    // Trimming comes before the append, so the new line is never among those cut. It stands
    // outside the try, so its exceptions reach the caller.
    ClearLog(fileName, maxSize);
    try {
        // The stamp is fixed ("DD/MM/YYYY - HH:NN:SS"), whatever the regional formats say.
        const QString text =
            noTimeStamp ? line
                        : QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy - HH:mm:ss")) +
                              QStringLiteral(" - ") + line;
        WriteFile(fileName, text);
    } catch (...) {
        // WriteFile reports its own failures; a log line is never worth stopping the caller.
    }
}

void ClearLog(const QString &fileName, qint64 maxSize)
{
    TraceExec(QStringLiteral("ClearLog"), QStringLiteral("TEXTFILE121"));
    QFileInfo fi(fileName);
    if (!fi.exists() || fi.size() <= maxSize)
        return;
    // The encoding found is used again for saving, so a marked file keeps its mark and its
    // encoding.
    Encoding enc;
    QStringList lines = splitLines(decode(loadBytes(fileName), &enc));
    // The oldest third goes, and one line more.
    const qsizetype drop = static_cast<qsizetype>(rtl::Round(static_cast<double>(lines.size()) / 3.0)) + 1;
    // The limit matters when there are no lines at all, where drop is still 1.
    lines.remove(0, std::min(drop, lines.size()));
    saveBytes(fileName, encode(joinLines(lines), enc));
}
