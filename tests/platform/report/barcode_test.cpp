// Bar codes: every kind is printed through a report page and read back by an
// outside reader (zbarimg), so the tables are checked against a decoder we did not write.
#include "reporttest.h"
#include "testutil.h"

#include "platform/report/barcode.h"
#include "platform/report/output.h"
#include "platform/report/report.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace vxreport;

namespace {

// Prints one code on a small page and saves the page as a picture.
QString printCode(BarcodeKind kind, const QString &data, const QString &png)
{
    Report r;
    r.page.paper = PaperSize::Custom;
    r.page.customMm = QSizeF(130, 45);
    r.page.marginLeftMm = r.page.marginTopMm = 0;
    auto *band = r.addBand(BandType::Title, 150);
    auto *bc = band->add<Barcode>();
    bc->symbology = kind;
    bc->caption = data;
    bc->left = 20;
    bc->top = 10;
    bc->height = kind == BarcodeKind::QRCode ? 120 : 80;
    bc->width = bc->codeWidth(data);
    bc->moduleWidth = 1;
    const PreparedReport p = r.prepare();
    EXPECT_TRUE(pageImage(p.pages[0], 2).save(png));
    return png;
}

} // namespace

TEST(Barcodes, EveryKindDecodesBackToItsData)
{
    if (!reporttest::haveProgram("zbarimg"))
        GTEST_FAIL() << "zbarimg (zbar-tools) is not installed";
    struct Case
    {
        BarcodeKind kind;
        QString data;
        QStringList accepted; // what a reader may answer
    };
    const QString boleto = "23793381286000000000300000000400184340000012345";
    const Case cases[] = {
        {BarcodeKind::Code39, "PEDIDO-123 $/+%.", {"PEDIDO-123 $/+%."}},
        {BarcodeKind::Code39, "abc", {"ABC"}},
        {BarcodeKind::Code128A, "CODE128 A-01", {"CODE128 A-01"}},
        {BarcodeKind::Code128B, "Serie b/12 {x}", {"Serie b/12 {x}"}},
        {BarcodeKind::Code128C, "35260312345678000195", {"35260312345678000195"}},
        {BarcodeKind::EAN13, "789100031550", {"7891000315507"}},
        {BarcodeKind::EAN13, "7891000315507", {"7891000315507"}},
        {BarcodeKind::EAN8, "9638507", {"96385074"}},
        {BarcodeKind::UPCA, "03600029145", {"036000291452", "0036000291452"}},
        {BarcodeKind::Interleaved2of5, boleto.left(44), {boleto.left(44)}},
        {BarcodeKind::Interleaved2of5, "123456", {"123456"}},
        {BarcodeKind::QRCode, "https://exemplo.test/nfce?p=35260312345678000195|2|1|1|ABC", {}},
    };
    // One reader run over all pictures; it answers one line per code, in file order.
    auto dir = testutil::tempDir();
    QStringList files;
    for (const Case &c : cases)
        files << printCode(c.kind, c.data,
                           QString("%1/code%2.png").arg(dir->path()).arg(files.size(), 2, 10, QChar('0')));
    const QStringList got =
        reporttest::run("zbarimg", QStringList{"--quiet", "--raw"} + files).trimmed().split('\n');
    ASSERT_EQ(got.size(), files.size()) << got.join('|').toStdString();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        const QStringList accepted = c.accepted.isEmpty() ? QStringList{c.data} : c.accepted;
        EXPECT_TRUE(accepted.contains(got[static_cast<int>(i)]))
            << c.data.toStdString() << " read as " << got[static_cast<int>(i)].toStdString();
    }
}

TEST(Barcodes, QrOptionsLevelQuietZoneAndByteOrderMark)
{
    const QString texto = "https://exemplo.test/nfce?p=35260312345678000195650010000001231000001234|2|1|1|"
                          "A1B2C3D4E5F6 São Paulo";
    // No options is today's code: level M, no quiet zone, UTF-8 without a mark.
    const QrMatrix base = encodeQr(texto);
    const QrMatrix m = encodeQr(texto, {QrLevel::M, 0, false});
    EXPECT_EQ(base.size, m.size);
    EXPECT_EQ(base.dark, m.dark);
    EXPECT_LT(encodeQr(texto, {QrLevel::L, 0, false}).size, encodeQr(texto, {QrLevel::H, 0, false}).size);

    // The quiet zone surrounds the same symbol with light modules.
    const QrMatrix q = encodeQr(texto, {QrLevel::M, 4, false});
    ASSERT_EQ(q.size, base.size + 8);
    for (int y = 0; y < q.size; ++y)
        for (int x = 0; x < q.size; ++x) {
            const bool dentro = x >= 4 && y >= 4 && x < base.size + 4 && y < base.size + 4;
            ASSERT_EQ(q.at(x, y), dentro && base.at(x - 4, y - 4)) << x << "," << y;
        }

    // The bytes a reader gets back, with and without the mark.
    if (!reporttest::haveProgram("zbarimg"))
        GTEST_FAIL() << "zbarimg (zbar-tools) is not installed";
    auto dir = testutil::tempDir();
    for (const bool marca : {false, true}) {
        const QString png = dir->filePath(marca ? "bom.png" : "utf8.png");
        ASSERT_TRUE(qrImage(encodeQr(texto, {QrLevel::Q, 4, marca}), 4).save(png));
        QProcess zbar;
        zbar.start("zbarimg", {"--quiet", "--raw", "-Sbinary", png});
        ASSERT_TRUE(zbar.waitForFinished(30000));
        QByteArray lido = zbar.readAllStandardOutput();
        if (lido.endsWith('\n'))
            lido.chop(1);
        EXPECT_EQ(lido, (marca ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + texto.toUtf8()) << marca;
    }
}

TEST(Barcodes, DataOutsideTheSymbologyIsRefused)
{
    struct Case
    {
        BarcodeKind kind;
        QString data;
    };
    const Case cases[] = {
        {BarcodeKind::Code39, "ação"},           {BarcodeKind::Code39, ""},
        {BarcodeKind::Code128B, "nº 1"},         {BarcodeKind::Code128C, "123"},
        {BarcodeKind::Code128C, "12A4"},         {BarcodeKind::EAN13, "7891000315508"},
        {BarcodeKind::EAN13, "78910003155"},     {BarcodeKind::EAN8, "96385075"},
        {BarcodeKind::Interleaved2of5, "12345"}, {BarcodeKind::UPCA, "0360002914X"},
    };
    for (const Case &c : cases)
        EXPECT_THROW(encodeLinear(c.kind, c.data), EReportError) << c.data.toStdString();
}

TEST(Barcodes, WidthsAndCheckDigits)
{
    // Code 39: start, character and stop of six narrow and three wide elements, gaps between.
    EXPECT_EQ(encodeLinear(BarcodeKind::Code39, "A", 3).modules(), 3 * 15 + 2);
    EXPECT_EQ(encodeLinear(BarcodeKind::Code39, "A", 2).modules(), 3 * 12 + 2);
    EXPECT_EQ(encodeLinear(BarcodeKind::Code39, "ABC", 3, true).text, "ABCX"); // (10 + 11 + 12) mod 43 = 33
    // Code 128: 11 modules per symbol, 13 for the stop.
    EXPECT_EQ(encodeLinear(BarcodeKind::Code128C, "1234").modules(), 11 * 4 + 13);
    EXPECT_EQ(encodeLinear(BarcodeKind::EAN13, "789100031550").modules(), 95);
    EXPECT_EQ(encodeLinear(BarcodeKind::EAN8, "9638507").modules(), 67);
    EXPECT_EQ(eanCheckDigit("789100031550"), 7);
    EXPECT_EQ(eanCheckDigit("03600029145"), 2);
    EXPECT_EQ(encodeQr("teste").size, 21);
}

// No outside reader here knows industrial 2 of 5; the digit 1 (wide, narrow,
// narrow, narrow, wide bars) between start and stop, written out by hand.
TEST(Barcodes, Industrial2of5Pattern)
{
    const LinearCode c = encodeLinear(BarcodeKind::Industrial2of5, "1", 2);
    QString bits;
    for (size_t i = 0; i < c.widths.size(); ++i)
        bits += QString(i % 2 == 0 ? "1" : "0").repeated(c.widths[i]);
    EXPECT_EQ(bits, "11011010"
                    "110101010110"
                    "1101011");
    EXPECT_THROW(encodeLinear(BarcodeKind::Industrial2of5, "12a"), EReportError);
}
