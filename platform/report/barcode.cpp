/*
 * Encodes text as bar code element widths or as a QR module matrix. encodeLinear picks the
 * symbology; the Code 39, Code 128 and 2 of 5 encoders append table patterns straight to the
 * widths, while the EAN ones first build a string of module bits that appendBits turns into runs.
 * UPC-A goes through the EAN-13 encoder with a leading zero. Text a symbology cannot hold ends in
 * invalid(), which throws, so the code after a check can index the tables without further tests.
 * QR codes come from libqrencode and can be painted into an image by qrImage.
 */
#include "barcode.h"

#include "reporttypes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <qrencode.h>

namespace vxreport {

namespace {

// Code 39: nine elements per character, 'w' wide and 'n' narrow.
constexpr char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
// Runs parallel to kCode39Chars: a character's position there is both its index here and its value
// in the check sum. Entry 43, one past the last character, is the start and stop pattern, so both
// tables must keep the same order.
constexpr std::array<const char *, 44> kCode39 = {
    "nnnwwnwnn", "wnnwnnnnw", "nnwwnnnnw", "wnwwnnnnn", "nnnwwnnnw", "wnnwwnnnn", "nnwwwnnnn", "nnnwnnwnw",
    "wnnwnnwnn", "nnwwnnwnn", "wnnnnwnnw", "nnwnnwnnw", "wnwnnwnnn", "nnnnwwnnw", "wnnnwwnnn", "nnwnwwnnn",
    "nnnnnwwnw", "wnnnnwwnn", "nnwnnwwnn", "nnnnwwwnn", "wnnnnnnww", "nnwnnnnww", "wnwnnnnwn", "nnnnwnnww",
    "wnnnwnnwn", "nnwnwnnwn", "nnnnnnwww", "wnnnnnwwn", "nnwnnnwwn", "nnnnwnwwn", "wwnnnnnnw", "nwwnnnnnw",
    "wwwnnnnnn", "nwnnwnnnw", "wwnnwnnnn", "nwwnwnnnn", "nwnnnnwnw", "wwnnnnwnn", "nwwnnnwnn", "nwnwnwnnn",
    "nwnwnnnwn", "nwnnnwnwn", "nnnwnwnwn",
    "nwnnwnwnn", // start and stop '*'
};

// Code 128 values 0 to 106 (106 is the stop, seven elements).
constexpr std::array<const char *, 107> kCode128 = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213",  "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122",  "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221",  "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313",  "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321",  "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121",  "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421",  "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114",  "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212",  "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311",  "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

// EAN: left-hand odd-parity patterns; even parity is the reversed right-hand code.
constexpr std::array<const char *, 10> kEanL = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                                "0110001", "0101111", "0111011", "0110111", "0001011"};
// Indexed by the first digit of an EAN-13, which has no bars of its own: it is told by which of
// the next six digits use the L or the G pattern. A first digit of 5 gives LGGLLG.
constexpr std::array<const char *, 10> kEanParity = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                                     "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

// Interleaved 2 of 5 digit patterns.
constexpr std::array<const char *, 10> kI25 = {"nnwwn", "wnnnw", "nwnnw", "wwnnn", "nnwnw",
                                               "wnwnn", "nwwnn", "nnnww", "wnnwn", "nwnwn"};

[[noreturn]] void invalid(const char *kind, const QString &text)
{
    throw EReportError(QStringLiteral("Código de barras %1 inválido: \"%2\"").arg(QLatin1String(kind), text));
}

// Accepts ASCII digits only, so that digitValue() is 0 to 9 for each character afterwards. Empty
// text counts as invalid.
bool allDigits(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

void appendNarrowWide(std::vector<int> &w, const char *pattern, int ratio)
{
    for (const char *p = pattern; *p; ++p)
        w.push_back(*p == 'w' ? ratio : 1);
}

void appendDigits(std::vector<int> &w, const char *pattern)
{
    for (const char *p = pattern; *p; ++p)
        w.push_back(*p - '0');
}

// Turns a run of module bits (1 = bar), starting with a bar, into widths.
void appendBits(std::vector<int> &w, const QString &bits)
{
    // Needs at least one bit. Equal bits merge across digit borders, as they must for a bar that
    // spans two digits: "11011" becomes 2, 1, 2.
    QChar last = bits[0];
    int run = 0;
    for (const QChar c : bits) {
        if (c == last) {
            ++run;
            continue;
        }
        w.push_back(run);
        last = c;
        run = 1;
    }
    // The loop stores a run only when the next one begins, so the last is stored here.
    w.push_back(run);
}

LinearCode code39(const QString &text, int ratio, bool check)
{
    LinearCode c;
    const QString up = text.toUpper();
    int sum = 0;
    QList<int> idx;
    for (const QChar ch : up) {
        // strchr also finds the terminating zero of the table, which would yield index 43, the
        // start and stop pattern; the test for character 0 below keeps it out. The limit of 128
        // comes before the narrowing to Latin-1.
        const char *pos = ch.unicode() < 128 ? std::strchr(kCode39Chars, ch.toLatin1()) : nullptr;
        if (!pos || ch.unicode() == 0)
            invalid("Code 39", text);
        idx << static_cast<int>(pos - kCode39Chars);
        sum += idx.last();
    }
    // The check character is the sum of the values modulo 43. "AB" is 10 + 11 = 21, which is 'L'.
    // It goes last into idx, where the printed text picks it up below.
    if (check)
        idx << sum % 43;
    appendNarrowWide(c.widths, kCode39[43], ratio);
    for (int i : idx) {
        c.widths.push_back(1); // gap between characters
        appendNarrowWide(c.widths, kCode39[static_cast<size_t>(i)], ratio);
    }
    // The stop pattern needs the same gap before it, which also makes it start on a bar.
    c.widths.push_back(1);
    appendNarrowWide(c.widths, kCode39[43], ratio);
    c.text = up;
    if (check)
        c.text += QLatin1Char(kCode39Chars[idx.last()]);
    return c;
}

// Collects symbol values in the order start, data, check, stop and only then turns them into
// widths. The start value (103, 104 or 105) tells the reader which code set follows; the set never
// changes within a code.
LinearCode code128(BarcodeKind kind, const QString &text)
{
    std::vector<int> values;
    // Set C packs two digits into one symbol, so "1234" becomes 12 and 34 and an odd count is
    // refused.
    if (kind == BarcodeKind::Code128C) {
        if (!allDigits(text) || text.size() % 2 != 0)
            invalid("Code 128", text);
        values.push_back(105);
        for (int i = 0; i < text.size(); i += 2)
            values.push_back(text.mid(i, 2).toInt());
    } else {
        values.push_back(kind == BarcodeKind::Code128A ? 103 : 104);
        for (const QChar ch : text) {
            const int u = ch.unicode();
            // Set A holds characters 32 to 95 as values 0 to 63 and the control characters after
            // them as 64 to 95: 'A' (65) gives 33, a tab (9) gives 73.
            if (kind == BarcodeKind::Code128A) {
                if (u >= 32 && u <= 95)
                    values.push_back(u - 32);
                else if (u < 32)
                    values.push_back(u + 64);
                else
                    invalid("Code 128", text);
            } else {
                if (u < 32 || u > 127)
                    invalid("Code 128", text);
                values.push_back(u - 32);
            }
        }
    }
    // Only the start value is present, so the text was empty.
    if (values.size() < 2)
        invalid("Code 128", text);
    // The start value counts once and each data value is multiplied by its position from 1. For
    // "1234" in set C: 105 + 1*12 + 2*34 = 185, and 185 % 103 = 82.
    int sum = values[0];
    for (size_t i = 1; i < values.size(); ++i)
        sum += static_cast<int>(i) * values[i];
    values.push_back(sum % 103);
    values.push_back(106);
    LinearCode c;
    for (int v : values)
        appendDigits(c.widths, kCode128[static_cast<size_t>(v)]);
    c.text = text;
    return c;
}

// The right-hand pattern is the left-hand one with bars and spaces swapped: for 0, 0001101 becomes
// 1110010.
QString eanR(int d)
{
    QString s = QLatin1String(kEanL[static_cast<size_t>(d)]);
    for (QChar &ch : s)
        ch = ch == '0' ? '1' : '0';
    return s;
}

// The right-hand pattern read backwards: for 0, 1110010 becomes 0100111.
QString eanG(int d)
{
    QString r = eanR(d);
    std::reverse(r.begin(), r.end());
    return r;
}

// Completes or checks the digits of an EAN-like code of n digits.
QString eanDigits(const char *kind, const QString &text, int n)
{
    // The text may come without its check digit (n - 1 digits) or with it (n). The result has n
    // digits in both cases, which the encoders rely on when they index it.
    if (!allDigits(text) || (text.size() != n - 1 && text.size() != n))
        invalid(kind, text);
    const int check = eanCheckDigit(text.left(n - 1));
    if (text.size() == n && text[n - 1].digitValue() != check)
        invalid(kind, text);
    return text.left(n - 1) + QString::number(check);
}

// Expects 13 checked digits. The bits are guard 101, six digits, centre 01010, six digits, guard
// 101: 3 + 42 + 5 + 42 + 3 = 95 modules. The printed text is passed apart because UPC-A shows only
// 12 digits.
LinearCode ean13(const QString &digits13, const QString &shown)
{
    const int first = digits13[0].digitValue();
    QString bits = QStringLiteral("101");
    for (int i = 1; i <= 6; ++i) {
        const int d = digits13[i].digitValue();
        bits += kEanParity[static_cast<size_t>(first)][i - 1] == 'L'
                    ? QString::fromLatin1(kEanL[static_cast<size_t>(d)])
                    : eanG(d);
    }
    bits += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        bits += eanR(digits13[i].digitValue());
    bits += QStringLiteral("101");
    LinearCode c;
    appendBits(c.widths, bits);
    c.text = shown;
    return c;
}

// Expects 8 checked digits. The left half uses L patterns throughout, as there is no leading digit
// to convey through parity; the code is 3 + 28 + 5 + 28 + 3 = 67 modules wide.
LinearCode ean8(const QString &digits8)
{
    QString bits = QStringLiteral("101");
    for (int i = 0; i < 4; ++i)
        bits += QString::fromLatin1(kEanL[static_cast<size_t>(digits8[i].digitValue())]);
    bits += QStringLiteral("01010");
    for (int i = 4; i < 8; ++i)
        bits += eanR(digits8[i].digitValue());
    bits += QStringLiteral("101");
    LinearCode c;
    appendBits(c.widths, bits);
    c.text = digits8;
    return c;
}

LinearCode interleaved(const QString &text, int ratio)
{
    // An odd number of digits is refused, not padded with a zero, because digits are written in
    // pairs.
    if (!allDigits(text) || text.size() % 2 != 0)
        invalid("2 de 5 intercalado", text);
    LinearCode c;
    appendNarrowWide(c.widths, "nnnn", ratio);
    for (int i = 0; i < text.size(); i += 2) {
        // The first digit of a pair sets the five bars, the second the five spaces between them.
        // "10" at ratio 3 gives 3,1, 1,1, 1,3, 1,3, 3,1. The start and each pair have an even
        // number of elements, so every pair and the stop begin on a bar.
        const char *bars = kI25[static_cast<size_t>(text[i].digitValue())];
        const char *spaces = kI25[static_cast<size_t>(text[i + 1].digitValue())];
        for (int k = 0; k < 5; ++k) {
            c.widths.push_back(bars[k] == 'w' ? ratio : 1);
            c.widths.push_back(spaces[k] == 'w' ? ratio : 1);
        }
    }
    appendNarrowWide(c.widths, "wnn", ratio);
    c.text = text;
    return c;
}

// Industrial 2 of 5: the digits in the bars only, each bar followed by a narrow space.
LinearCode industrial(const QString &text, int ratio)
{
    if (!allDigits(text))
        invalid("2 de 5 industrial", text);
    LinearCode c;
    const auto bars = [&](const char *pattern) {
        for (const char *p = pattern; *p; ++p) {
            c.widths.push_back(*p == 'w' ? ratio : 1);
            c.widths.push_back(1);
        }
    };
    bars("wwn");
    for (const QChar d : text)
        bars(kI25[static_cast<size_t>(d.digitValue())]);
    bars("wnw");
    c.widths.pop_back(); // no space after the last bar
    c.text = text;
    return c;
}

} // namespace

int LinearCode::modules() const
{
    int m = 0;
    for (int w : widths)
        m += w;
    return m;
}

int eanCheckDigit(const QString &digits)
{
    int sum = 0;
    int weight = 3;
    // Weights are counted from the right, so the same loop serves 7, 11 and 12 digits.
    for (int i = static_cast<int>(digits.size()) - 1; i >= 0; --i) {
        sum += digits[i].digitValue() * weight;
        weight = weight == 3 ? 1 : 3;
    }
    // The outer modulo turns 10 into 0. "1234567" sums to 60 and gives 0; "1234568" sums to 63 and
    // gives 7.
    return (10 - sum % 10) % 10;
}

LinearCode encodeLinear(BarcodeKind kind, const QString &text, int wideRatio, bool checkDigit)
{
    // Any ratio other than 2 becomes 3.
    const int ratio = wideRatio == 2 ? 2 : 3;
    switch (kind) {
    case BarcodeKind::Code39:
        // code39 itself would turn empty text into a bare start and stop.
        if (text.isEmpty())
            invalid("Code 39", text);
        return code39(text, ratio, checkDigit);
    case BarcodeKind::Code128A:
    case BarcodeKind::Code128B:
    case BarcodeKind::Code128C:
        return code128(kind, text);
    case BarcodeKind::EAN13: {
        const QString d = eanDigits("EAN-13", text, 13);
        return ean13(d, d);
    }
    case BarcodeKind::UPCA: {
        const QString d = eanDigits("UPC-A", text, 12);
        // With a leading 0 the parity row is LLLLLL, so the bars are those of a UPC-A.
        return ean13(QLatin1Char('0') + d, d);
    }
    case BarcodeKind::EAN8:
        return ean8(eanDigits("EAN-8", text, 8));
    case BarcodeKind::Interleaved2of5:
        return interleaved(text, ratio);
    case BarcodeKind::Industrial2of5:
        return industrial(text, ratio);
    case BarcodeKind::QRCode:
        break;
    }
    throw EReportError(QStringLiteral("O QR Code não é um código de barras linear"));
}

QrMatrix encodeQr(const QString &text, const QrOptions &options)
{
    // Indexed by the numeric value of QrLevel, so the order must match that enum.
    static constexpr QRecLevel kNiveisQr[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    QByteArray bytes = text.toUtf8();
    if (options.byteOrderMark)
        bytes.prepend("\xEF\xBB\xBF");
    // Version 0 lets the library choose the smallest symbol that fits. The length is passed
    // explicitly, so a zero byte in the text does not end it.
    QRcode *code = QRcode_encodeData(static_cast<int>(bytes.size()),
                                     reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                                     kNiveisQr[static_cast<int>(options.level)]);
    if (!code)
        throw EReportError(QStringLiteral("Não foi possível gerar o QR Code"));
    const int margem = std::max(0, options.quietZone);
    QrMatrix m;
    m.size = code->width + 2 * margem;
    // Everything starts light; only the symbol is copied in, shifted by the margin, which leaves
    // the quiet zone around it.
    m.dark.assign(static_cast<size_t>(m.size * m.size), false);
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            m.dark[static_cast<size_t>((y + margem) * m.size + x + margem)] = code->data[y * code->width + x] & 1;
    QRcode_free(code);
    return m;
}

QImage qrImage(const QrMatrix &matrix, int pixelsPerModule)
{
    const int lado = std::max(1, pixelsPerModule);
    QImage img(matrix.size * lado, matrix.size * lado, QImage::Format_Grayscale8);
    img.fill(255);
    for (int y = 0; y < img.height(); ++y) {
        uchar *linha = img.scanLine(y);
        // Integer division maps a pixel back to its module: at 4 pixels per module, pixel 9
        // belongs to module 2. The format has one byte per pixel, so x indexes the line directly.
        for (int x = 0; x < img.width(); ++x)
            if (matrix.at(x / lado, y / lado))
                linha[x] = 0;
    }
    return img;
}

} // namespace vxreport
