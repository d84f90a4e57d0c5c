#include "radupixutil.h"

#include "platform/rtl/strutils.h"

QString ValidarTxId(const QString &txId, int maximo, int minimo)
{
    const QString id = rtl::Trim(txId);
    if (id.size() < minimo)
        return QStringLiteral("Chave TxId inferior a %1 Caracteres").arg(minimo);
    if (id.size() > maximo)
        return QStringLiteral("Chave TxId excede %1 Caracteres").arg(maximo);
    for (const QChar c : id) {
        const bool ascii = c.unicode() < 128;
        if (!ascii || !(c.isLetter() || c.isDigit()))
            return QStringLiteral("Caracteres inválidos no TxId");
    }
    return QString();
}

uint16_t CRC16CCITT(const QByteArray &bytes)
{
    uint16_t crc = 0xFFFF;
    for (const char b : bytes) {
        crc ^= static_cast<uint16_t>(static_cast<uint8_t>(b) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc =
                (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

QString CRC16(const QString &texto)
{
    return QStringLiteral("%1").arg(CRC16CCITT(texto.toUtf8()), 4, 16, QLatin1Char('0')).toUpper();
}

namespace {

// Characters that would decompose into something else than what is meant
// (the acute accent used as an apostrophe would become a blank) or that have
// no decomposition at all.
QString substituto(char16_t c)
{
    switch (c) {
    case u'\u00B4': // acute accent
    case u'\u2018':
    case u'\u2019':
    case u'\u201A':
    case u'\u201B':
    case u'\u2032':
        return QStringLiteral("'");
    case u'\u00AB':
    case u'\u00BB':
    case u'\u201C':
    case u'\u201D':
    case u'\u201E':
    case u'\u201F':
    case u'\u2033':
        return QStringLiteral("\"");
    case u'\u2010':
    case u'\u2012':
    case u'\u2013':
    case u'\u2014':
    case u'\u2015':
    case u'\u2212':
        return QStringLiteral("-");
    case u'\u00B0': // degree sign, often typed for the masculine ordinal
        return QStringLiteral("o");
    case u'\u00DF':
        return QStringLiteral("ss");
    case u'\u00C6':
        return QStringLiteral("AE");
    case u'\u00E6':
        return QStringLiteral("ae");
    case u'\u0152':
        return QStringLiteral("OE");
    case u'\u0153':
        return QStringLiteral("oe");
    case u'\u00D8':
        return QStringLiteral("O");
    case u'\u00F8':
        return QStringLiteral("o");
    case u'\u0110':
        return QStringLiteral("D");
    case u'\u0111':
        return QStringLiteral("d");
    case u'\u0141':
        return QStringLiteral("L");
    case u'\u0142':
        return QStringLiteral("l");
    default:
        return QString();
    }
}

} // namespace

QString ParaASCIIImprimivel(const QString &texto)
{
    QString trocado;
    trocado.reserve(texto.size());
    for (const QChar c : texto) {
        const QString s = substituto(c.unicode());
        if (!s.isEmpty())
            trocado += s;
        else
            trocado += c;
    }
    // Compatibility decomposition: accented letters split into letter and
    // mark, the ordinal signs into their letters, ligatures and wide forms
    // into plain ones.
    const QString decomposto = trocado.normalized(QString::NormalizationForm_KD);
    QString r;
    r.reserve(decomposto.size());
    for (const QChar c : decomposto) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u <= 0x7E)
            r += c;
        else if (c.isSpace())
            r += QLatin1Char(' ');
    }
    return r;
}
