#include "vx_inidocument.h"

#include "exceptions.h"
#include "vx_textfile.h"

#include <QSet>

namespace {

bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char(';'));
}

bool isQuoted(const QString &value)
{
    return value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
           value.back() == value.front();
}

// Reading trims a value and takes one pair of quotes off it; a value that
// would lose blanks or quotes that way is stored inside quotes.
QString quotedIfNeeded(const QString &value)
{
    if (value != value.trimmed() || isQuoted(value))
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

// Name of a "[section]" line as written between the brackets (blanks kept:
// a message's title is its section's name), or nothing.
std::optional<QString> sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1);
}

// Key and value of a "key=value" line, or nothing.
bool splitPair(const QString &line, QString &key, QString &value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || isComment(t))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    if (isQuoted(value))
        value = value.mid(1, value.size() - 2);
    return !key.isEmpty();
}

// Names are read trimmed, so a name asked for with blanks around it still
// finds its section or key, as the Windows INI routines do.
bool sameName(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

} // namespace

TVXIniDocument TVXIniDocument::fromFile(const QString &fileName)
{
    TVXIniDocument doc;
    doc.setText(vxtextfile::decode(vxtextfile::loadBytes(fileName), &doc.m_encoding));
    return doc;
}

void TVXIniDocument::saveToFile(const QString &fileName) const
{
    vxtextfile::saveBytes(fileName, vxtextfile::encode(text(), m_encoding));
}

void TVXIniDocument::setText(const QString &text)
{
    m_lines = vxtextfile::splitLines(text);
}

QString TVXIniDocument::text() const
{
    return vxtextfile::joinLines(m_lines);
}

std::optional<TVXIniDocument::Range> TVXIniDocument::findSection(const QString &section) const
{
    Range r;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionName(m_lines.at(i));
        if (!name)
            continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (sameName(*name, section))
            r.header = i;
    }
    if (r.header < 0)
        return std::nullopt;
    r.end = m_lines.size();
    return r;
}

qsizetype TVXIniDocument::findKey(const Range &r, const QString &key) const
{
    QString k, v;
    for (qsizetype i = r.header + 1; i < r.end; ++i)
        if (splitPair(m_lines.at(i), k, v) && sameName(k, key))
            return i;
    return -1;
}

const QString *TVXIniDocument::keyLine(const QString &section, const QString &key) const
{
    const auto r = findSection(section);
    if (!r)
        return nullptr;
    const qsizetype i = findKey(*r, key);
    return i < 0 ? nullptr : &m_lines.at(i);
}

std::optional<QString> TVXIniDocument::readString(const QString &section, const QString &key) const
{
    const QString *line = keyLine(section, key);
    if (!line)
        return std::nullopt;
    QString k, v;
    splitPair(*line, k, v);
    return v;
}

std::optional<QString> TVXIniDocument::readStringAsWritten(const QString &section, const QString &key) const
{
    const QString *line = keyLine(section, key);
    if (!line)
        return std::nullopt;
    return line->mid(line->indexOf(QLatin1Char('=')) + 1);
}

void TVXIniDocument::writeString(const QString &section, const QString &key, const QString &value)
{
    // The empty name is a section too ("[]"): the receipt printer keeps its
    // setup there.
    if (section.contains(QLatin1Char(']')) || hasLineBreak(section))
        throw rtl::Exception(QStringLiteral("Invalid section name \"%1\"").arg(section));
    if (key.trimmed().isEmpty() || key.contains(QLatin1Char('=')) || hasLineBreak(key) ||
        key.trimmed().startsWith(QLatin1Char(';')) || key.trimmed().startsWith(QLatin1Char('[')))
        throw rtl::Exception(QStringLiteral("Invalid key name \"%1\"").arg(key));
    if (hasLineBreak(value))
        throw rtl::Exception(QStringLiteral("Invalid value for key \"%1\": line break").arg(key));

    const QString stored = quotedIfNeeded(value);
    const auto r = findSection(section);
    if (!r) {
        m_lines << QLatin1Char('[') + section + QLatin1Char(']') << key + QLatin1Char('=') + stored;
        return;
    }
    const qsizetype i = findKey(*r, key);
    if (i >= 0) {
        QString k, v;
        splitPair(m_lines.at(i), k, v);
        m_lines[i] = k + QLatin1Char('=') + stored; // the key keeps the spelling it has in the file
        return;
    }
    // After the section's last non-blank line, so blank lines between sections stay.
    qsizetype at = r->end;
    while (at - 1 > r->header && m_lines.at(at - 1).trimmed().isEmpty())
        --at;
    m_lines.insert(at, key + QLatin1Char('=') + stored);
}

void TVXIniDocument::eraseSection(const QString &section)
{
    while (const auto r = findSection(section))
        m_lines.remove(r->header, r->end - r->header);
}

void TVXIniDocument::deleteKey(const QString &section, const QString &key)
{
    const auto r = findSection(section);
    if (!r)
        return;
    const qsizetype i = findKey(*r, key);
    if (i >= 0)
        m_lines.remove(i);
}

QStringList TVXIniDocument::sections() const
{
    // A set of the names already listed, in the form sameName compares them,
    // keeps a file of many sections linear.
    QStringList out;
    QSet<QString> seen;
    for (const QString &line : m_lines) {
        const auto name = sectionName(line);
        if (!name)
            continue;
        const QString key = name->trimmed().toCaseFolded();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out << *name;
    }
    return out;
}

QStringList TVXIniDocument::sectionValues(const QString &section) const
{
    QStringList out;
    const auto r = findSection(section);
    if (!r)
        return out;
    QString k, v;
    for (qsizetype i = r->header + 1; i < r->end; ++i)
        if (splitPair(m_lines.at(i), k, v))
            out << k + QLatin1Char('=') + v;
    return out;
}
