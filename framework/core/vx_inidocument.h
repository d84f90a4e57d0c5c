#pragma once
// A Windows INI document: "[section]" lines and "key=value" lines below them.
// Sections and keys are matched without case; lines the reader does not
// understand (comments, blank lines) are kept as they are when it is written
// back. Values are read trimmed, one pair of surrounding quotes removed.
#include "vx_textfile.h"

#include <QString>
#include <QStringList>
#include <optional>

class TVXIniDocument
{
  public:
    TVXIniDocument() = default;
    explicit TVXIniDocument(const QString &text) { setText(text); }

    // Loads a file (Windows-1252 unless it carries a byte-order mark); a file
    // that does not exist gives an empty document. Throws rtl::Exception when
    // the file exists but cannot be read.
    static TVXIniDocument fromFile(const QString &fileName);
    // Writes the document over the file in the encoding it was read in, all at
    // once. Throws rtl::Exception (a read-only file is refused).
    void saveToFile(const QString &fileName) const;

    void setText(const QString &text);
    // The lines, each ended by CR LF.
    QString text() const;

    std::optional<QString> readString(const QString &section, const QString &key) const;
    // The value exactly as the file has it after the key's "=": blanks and
    // quotes kept. Absent key or section: nothing; "key=": the empty text.
    std::optional<QString> readStringAsWritten(const QString &section, const QString &key) const;
    // Replaces the key's value, or adds the key at the end of its section, or
    // the section at the end of the document. Throws rtl::Exception for a name
    // that cannot be stored (a key with "=", a section with "]", line breaks);
    // the empty section name is stored as "[]".
    void writeString(const QString &section, const QString &key, const QString &value);
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

    // Section names in file order, each once, as the file writes them
    // between the brackets (a name seen again with other case or blanks
    // around it is the same section).
    QStringList sections() const;
    // The section's keys as "key=value", in file order.
    QStringList sectionValues(const QString &section) const;

  private:
    struct Range
    {
        qsizetype header = -1; // line of "[section]"
        qsizetype end = -1;    // first line after the section
    };
    std::optional<Range> findSection(const QString &section) const;
    qsizetype findKey(const Range &r, const QString &key) const;
    // The "key=value" line of the key, or null.
    const QString *keyLine(const QString &section, const QString &key) const;

    QStringList m_lines;
    vxtextfile::Encoding m_encoding = vxtextfile::Encoding::Ansi; // of the file it came from
};
