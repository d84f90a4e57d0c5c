#pragma once
// Whole text files, line by line, and size-capped log files. Text files are
// written in Windows-1252 with CR LF line ends; reading also accepts a file
// that starts with a byte-order mark.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

// Appends one line to the file (creating it). A failed write is shown under
// "Erro ao gravar log" and the caller goes on.
void WriteFile(const QString &fileName, const QString &line);

// Replaces the file with the text. Throws rtl::Exception when it cannot be written.
void WriteFileAll(const QString &fileName, const QString &text);

// The whole text of the file, every line ended by CR LF; empty when the file
// does not exist. Throws rtl::Exception when it exists but cannot be read.
QString ReadStrFile(const QString &fileName);

// Appends a line to a log that is kept under maxSize bytes: the file first
// loses its oldest third when it is already larger (ClearLog), then the line is
// written, stamped "DD/MM/YYYY - HH:NN:SS - " unless noTimeStamp is set.
// Write failures are shown by WriteFile; a log that cannot be read throws.
void WriteLogText(const QString &line, const QString &fileName, qint64 maxSize, bool noTimeStamp = false);

// When the file is larger than maxSize bytes, deletes its first round(n / 3) + 1
// lines (n = its line count) and saves the rest over it. Throws rtl::Exception
// when the file cannot be read or saved.
void ClearLog(const QString &fileName, qint64 maxSize);

// The byte-level pieces the other text formats (INI files) share.
namespace vxtextfile {

enum class Encoding { Ansi, Utf8Bom, Utf16LE, Utf16BE };

// Text of a file's bytes: Windows-1252 unless a byte-order mark names another
// encoding; the mark itself is not part of the text.
QString decode(const QByteArray &bytes, Encoding *encoding = nullptr);
// withMark puts the byte-order mark of a marked encoding in front.
QByteArray encode(const QString &text, Encoding encoding, bool withMark = true);

// Lines of a text; CR LF, LF and CR all end a line, and a final line end does
// not start another line.
QStringList splitLines(const QString &text);
// Every line followed by CR LF.
QString joinLines(const QStringList &lines);

// Bytes of a file; empty when it does not exist. Throws rtl::Exception when it
// exists but cannot be read.
QByteArray loadBytes(const QString &fileName);

// Replaces the file's content all at once (a write that fails leaves the old
// file as it was). A file without any write permission counts as read-only and
// is refused. Throws rtl::Exception.
void saveBytes(const QString &fileName, const QByteArray &bytes);
// Throws rtl::Exception when the file exists and may not be written.
void refuseReadOnly(const QString &fileName);

// A text file read one line at a time, holding no more of it than a block
// and the line being read: the encoding as decode() takes it, the lines as
// splitLines() cuts them.
class LineReader
{
  public:
    explicit LineReader(const QString &fileName);
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    // False when the file could not be opened.
    bool isOpen() const { return m_file.isOpen(); }
    // The next line without its end; false past the last one. Throws
    // rtl::Exception when the file cannot be read.
    bool readLine(QString &line);
    // Bytes read so far and the file's size, for a progress bar.
    qint64 position() const { return m_file.pos(); }
    qint64 size() const { return m_size; }

  private:
    // Decodes the next block onto the buffer; false at the end of the file.
    bool fill();

    QFile m_file;
    qint64 m_size = 0;
    Encoding m_encoding = Encoding::Ansi;
    std::optional<QStringDecoder> m_decoder;
    QString m_buffer;
    qsizetype m_start = 0;   // where the next line starts in the buffer
    qsizetype m_scanned = 0; // how far the buffer was searched for a line end
    bool m_end = false;
};

} // namespace vxtextfile
