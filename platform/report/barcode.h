#pragma once
// Bar code symbologies of the report engine. A linear code is a run of
// element widths in modules (bar, space, bar, ...; starts with a bar); a QR
// code is a square of dark and light modules (through libqrencode).
#include <QImage>
#include <QString>
#include <vector>

namespace vxreport {

enum class BarcodeKind {
    Code39,
    Code128A,
    Code128B,
    Code128C,
    EAN13,
    EAN8,
    UPCA,
    Interleaved2of5,
    Industrial2of5,
    QRCode
};

struct LinearCode
{
    std::vector<int> widths; // modules per element, bar first
    QString text;            // human-readable text (with computed check digits)
    int modules() const;
};

// Raises EReportError when the text cannot be written in that symbology
// (characters outside its set, wrong length, a wrong check digit).
// wideRatio applies to Code 39 and the 2 of 5 codes (2 or 3).
// checkDigit adds the optional modulo-43 character of Code 39.
LinearCode encodeLinear(BarcodeKind kind, const QString &text, int wideRatio = 3, bool checkDigit = false);

struct QrMatrix
{
    int size = 0;
    std::vector<bool> dark; // row by row
    bool at(int x, int y) const { return dark[static_cast<size_t>(y * size + x)]; }
};

// How a QR code is written. The text always goes in byte mode as UTF-8; some
// readers want the bytes to start with a byte-order mark.
enum class QrLevel { L, M, Q, H }; // error correction: 7, 15, 25 and 30 % of the codewords
struct QrOptions
{
    QrLevel level = QrLevel::M;
    int quietZone = 0;          // light modules added on each side
    bool byteOrderMark = false; // the bytes start with EF BB BF
};

// Raises EReportError when the text does not fit a QR code.
QrMatrix encodeQr(const QString &text, const QrOptions &options = {});

// The code as a black-and-white picture, each module a square of that many
// pixels (the picture the receipts place for the NFC-e and SAT QR codes).
QImage qrImage(const QrMatrix &matrix, int pixelsPerModule);

// Check digit of EAN-13, EAN-8 and UPC-A over the digits before it
// (weights 3 and 1 from the right).
int eanCheckDigit(const QString &digits);

} // namespace vxreport
