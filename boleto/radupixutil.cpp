/*
 * Checks the transaction id of a PIX charge and computes the CRC-16 written as hexadecimal text.
 */
#include "radupixutil.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/strutils.h"

QString ValidarTxId(const QString &txId, int maximo, int minimo)
{
    // Lengths are judged on the trimmed copy; the caller's text keeps its surrounding blanks.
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
    // The CRC depends on the encoding: in CP1252 an accented letter is one byte. Padding keeps
    // four digits, so 0xA3 gives 00A3.
    return QStringLiteral("%1").arg(CRC16CCITT(rtl::toCp1252(texto)), 4, 16, QLatin1Char('0')).toUpper();
}
