#include "cp1252.h"
#include "rtltest.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, DecodesAndEncodes)
{
    EXPECT_EQ(rtl::fromCp1252(QByteArray("\x80\x81 \xe7\xe3o \x9f", 8)), U("€\u0081 ção Ÿ"));
    EXPECT_EQ(rtl::toCp1252(U("€ção ✓")), QByteArray("\x80\xe7\xe3o ?", 6));
    EXPECT_EQ(rtl::cp1252Code(QChar(0x20AC)), 0x80);
    EXPECT_EQ(rtl::cp1252Code(QChar(0x2713)), -1);
    EXPECT_EQ(rtl::cp1252Code(QChar(0x0080)), -1); // the control character is not in the code page
    EXPECT_EQ(rtl::cp1252Char(0x8D), QChar(0x8D));

    QByteArray arquivo("ab");
    rtl::appendCp1252(arquivo, U("€ç✓"));
    EXPECT_EQ(arquivo, QByteArray("ab\x80\xe7?", 5));
}

// Long runs of ASCII are narrowed in blocks: a character outside ASCII at
// any place of a block, or in the tail after the last block, must still be
// converted one by one.
TEST(Cp1252, AccentsAtEveryPlaceOfALongText)
{
    for (int tamanho : {7, 8, 9, 16, 23, 40}) {
        for (int lugar = 0; lugar < tamanho; ++lugar) {
            for (const QChar especial : {QChar(0x00E7), QChar(0x20AC), QChar(0x2713), QChar(0x00A0)}) {
                QString texto(tamanho, QLatin1Char('a'));
                texto[lugar] = especial;
                QByteArray esperado(tamanho, 'a');
                const int codigo = rtl::cp1252Code(especial);
                esperado[lugar] = static_cast<char>(codigo < 0 ? '?' : codigo);
                QByteArray arquivo("x");
                rtl::appendCp1252(arquivo, texto);
                EXPECT_EQ(arquivo, "x" + esperado) << tamanho << " " << lugar;
            }
        }
    }
}

// The same for reading: ASCII is widened sixteen bytes at a time.
TEST(Cp1252, HighBytesAtEveryPlaceOfALongText)
{
    for (int tamanho : {15, 16, 17, 32, 33, 50}) {
        for (int lugar = 0; lugar < tamanho; ++lugar) {
            for (const unsigned char especial : {0x80, 0x9F, 0xE7, 0xFF}) {
                QByteArray bytes(tamanho, 'a');
                bytes[lugar] = static_cast<char>(especial);
                QString esperado(tamanho, QLatin1Char('a'));
                esperado[lugar] = rtl::cp1252Char(especial);
                EXPECT_EQ(rtl::fromCp1252(bytes), esperado) << tamanho << " " << lugar;
            }
        }
    }
    EXPECT_FALSE(rtl::fromCp1252(QByteArray()).isNull()); // an empty column reads as an empty text
}

TEST(Cp1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = rtl::fromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(rtl::toCp1252(text), all);
}

} // namespace
