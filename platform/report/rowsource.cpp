/*
 * Implements the row source kept in memory, with a cursor that first, next and prior move and
 * value reads. The cursor is -1 until first finds a row, and a failed next or prior leaves it
 * where it was.
 */
#include "rowsource.h"

#include "reporttypes.h"

namespace vxreport {

void throwUnknownField(const QString &name)
{
    throw EReportError(QStringLiteral("Campo \"%1\" não encontrado no relatório").arg(name));
}

void MemoryRowSource::setDisplayFormat(const QString &column, const QString &format)
{
    // Stored in upper case, because displayFormat looks it up that way.
    m_formats.insert(column.toUpper(), format);
}

bool MemoryRowSource::first()
{
    m_cur = m_rows.isEmpty() ? -1 : 0;
    return m_cur == 0;
}

bool MemoryRowSource::next()
{
    if (m_cur + 1 >= m_rows.size())
        return false;
    ++m_cur;
    return true;
}

bool MemoryRowSource::prior()
{
    if (m_cur <= 0)
        return false;
    --m_cur;
    return true;
}

int MemoryRowSource::columnIndex(const QString &name) const
{
    // Case and outer spaces in the name are ignored; of two equal columns the first is used.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool MemoryRowSource::hasField(const QString &name) const
{
    return columnIndex(name) >= 0;
}

QVariant MemoryRowSource::value(const QString &name) const
{
    // The name is checked before the row, so an unknown field raises even with no current row.
    const int c = columnIndex(name);
    if (c < 0)
        throwUnknownField(name);
    if (m_cur < 0 || m_cur >= m_rows.size())
        return QVariant();
    const QVariantList &row = m_rows[m_cur];
    // A row shorter than the column list reads as null in the columns it lacks.
    return c < row.size() ? row[c] : QVariant();
}

QString MemoryRowSource::displayFormat(const QString &name) const
{
    return m_formats.value(name.trimmed().toUpper());
}

} // namespace vxreport
