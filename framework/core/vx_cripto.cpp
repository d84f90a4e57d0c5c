/*
 * Scrambles texts in two layers and undoes them in reverse order. Cripta turns the cp1252 bytes
 * into chained hexadecimal pairs under the key, and Encripta replaces each hexadecimal digit by a
 * two-character group of the table. Decripta maps the groups back to digits and hands them to
 * Cripta. The chain starts from a random byte, so one text gives different results from call to
 * call: compare clear texts, not scrambled ones.
 */
#include "vx_cripto.h"

#include "cp1252.h"
#include "exceptions.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

namespace {

// Substitution table, indexed from 1. Fixed once for all installations:
// values scrambled under another table cannot be read back.
constexpr const char *kTable[260] = {
    "O5", "ON", "44", "ZR", "Q6", "FR", "2V", "TB", "56", "NT", "LO", "ZP", "K6", "Z8", "GL", "GM", "KK",
    "9K", "TO", "50", "RW", "Q5", "8O", "T1", "DA", "13", "R4", "7Q", "AE", "6I", "M2", "AC", "V4", "OE",
    "D8", "QO", "82", "IV", "LV", "7O", "NH", "M7", "39", "PY", "00", "NQ", "4B", "2Z", "MZ", "O4", "GC",
    "5W", "SA", "EQ", "JZ", "0K", "DS", "RX", "QC", "L6", "BP", "IW", "6X", "0B", "DI", "2P", "HM", "GX",
    "O2", "SL", "10", "VF", "V5", "15", "AW", "JI", "SG", "0P", "FW", "UP", "XW", "O9", "T4", "N7", "OW",
    "IQ", "2Y", "EC", "P3", "X1", "GJ", "0Y", "E4", "RJ", "IB", "UT", "DF", "8L", "WO", "5M", "2X", "TH",
    "PG", "19", "F6", "SX", "JW", "XT", "KM", "4I", "PU", "4P", "LB", "3H", "HX", "XA", "A4", "3E", "WM",
    "XI", "5I", "8F", "K0", "2N", "V7", "1X", "K7", "C1", "WD", "AV", "II", "TQ", "FX", "CE", "S2", "WW",
    "5A", "25", "KP", "T7", "G2", "C2", "GG", "DL", "HE", "MC", "ZF", "E5", "LH", "BN", "MR", "1H", "CW",
    "6K", "2H", "9F", "QJ", "UQ", "RM", "MJ", "KG", "YT", "66", "OL", "YG", "35", "HB", "H2", "DC", "ZM",
    "W4", "U6", "81", "NM", "1M", "UK", "SJ", "59", "EV", "77", "43", "3L", "6V", "R2", "WS", "FS", "ZS",
    "X7", "53", "TA", "VT", "1R", "SS", "2R", "11", "1K", "8I", "C8", "61", "7H", "U9", "FH", "EP", "UX",
    "2I", "DE", "E1", "LY", "T5", "9V", "FL", "R5", "2Q", "96", "XS", "OM", "R8", "7A", "SW", "7G", "EM",
    "4R", "L2", "M0", "3T", "AG", "T0", "I4", "GK", "LP", "Q3", "UA", "NZ", "2S", "NP", "2F", "L1", "KT",
    "MY", "BV", "IK", "FZ", "RZ", "97", "04", "YA", "3S", "JX", "YY", "HW", "UW", "OJ", "QG", "D5", "LZ",
    "7N", "V9", "87", "U2", "IT",
};

// Runs pending events only on the application's thread. Handlers can therefore run in the middle
// of a scramble, before its caller has the result.
void letUiBreathe()
{
    if (auto *app = QCoreApplication::instance(); app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
}

QString hex2(int v)
{
    return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
}

int hexPair(const QString &s, qsizetype pos)
{
    bool ok = false;
    const int v = s.mid(pos, 2).toInt(&ok, 16);
    // The size test is needed because toInt also accepts a single digit left at the end of the
    // text.
    if (!ok || s.mid(pos, 2).size() != 2)
        throw rtl::EConvertError(QStringLiteral("'$%1' is not a valid integer value").arg(s.mid(pos, 2)));
    return v;
}

// Key characters as 8-bit codes; the key is used cyclically from its start.
struct KeyCursor
{
    QByteArray key;
    qsizetype p = 0;
    int next()
    {
        // p is the 1-based position last used: a three-byte key gives 1, 2, 3, 1. The key must
        // hold at least one byte.
        p = (p < key.size()) ? p + 1 : 1;
        return static_cast<unsigned char>(key[p - 1]);
    }
};

} // namespace

QString Cripta(const QString &mode, const QString &text, const QString &key)
{
    if (text.isEmpty())
        return {};
    KeyCursor k{rtl::toCp1252(key)};
    if (k.key.isEmpty())
        k.key = QByteArray(1, '\0');
    if (mode == QLatin1String("C")) {
        const QByteArray clear = rtl::toCp1252(text);
        // The sums run modulo 255: a start byte of 255 would read a first 0xFF back as 0.
        int prev = static_cast<int>(QRandomGenerator::global()->bounded(255));
        QString out = hex2(prev);
        for (char ch : clear) {
            const int c = static_cast<unsigned char>(ch);
            // With prev 10, 'A' (65) and key byte 1, the sum 75 becomes 74, written "4A". That 74
            // is then added to the next character.
            const int v = ((prev + c) % 255) ^ k.next();
            out += hex2(v);
            prev = v;
            letUiBreathe();
        }
        return out;
    }
    if (mode == QLatin1String("D")) {
        int prev = hexPair(text, 0);
        QString out;
        for (qsizetype pos = 2; pos + 1 < text.size(); pos += 2) {
            const int b = hexPair(text, pos);
            const int c = b ^ k.next();
            // Undoes the modulo: prev 10 and c 75 give 65, while prev 250 and c 60 wrapped and
            // give 60 - 250 + 255 = 65. Equal values mean 255, hence the strict comparison.
            const int code = prev < c ? c - prev : c - prev + 255;
            out += rtl::cp1252Char(static_cast<unsigned char>(code & 0xFF));
            prev = b;
        }
        return out;
    }
    return {};
}

QString Encripta(const QString &text, const QString &key)
{
    const QString h = Cripta(QStringLiteral("C"), text, key);
    QString out;
    out.reserve(h.size() * 2);
    // The digits are 0-9 and A-F, codes 48 to 70, so the index stays inside the table: '0' takes
    // kTable[47].
    for (QChar c : h)
        out += QLatin1String(kTable[c.unicode() - 1]);
    return out;
}

QString Decripta(const QString &text, const QString &key)
{
    if (text.isEmpty())
        return {};
    QString mapped;
    for (qsizetype pos = 0; pos + 1 < text.size(); pos += 2) {
        const QString group = text.mid(pos, 2);
        // 261 lies past the table and is no hexadecimal digit, so an unknown group makes hexPair
        // throw when Cripta reads it.
        int index = 261;
        for (int i = 0; i < 260; ++i) {
            if (group == QLatin1String(kTable[i])) {
                index = i + 1;
                break;
            }
        }
        mapped += QChar(static_cast<char16_t>(index));
    }
    return Cripta(QStringLiteral("D"), mapped, key);
}
