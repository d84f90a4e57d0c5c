#include "exceptions.h"
#include "vx_cripto.h"

#include <gtest/gtest.h>

namespace {

TEST(Cripto, RoundTripsAndDiffersEachTime)
{
    const QString key = QStringLiteral("CHAVE-TESTE");
    const QStringList texts = {QStringLiteral("a"),
                               QStringLiteral("masterkey"),
                               QStringLiteral("SENHA"),
                               QStringLiteral("Ação, preço & café"),
                               QStringLiteral("€ŠŽ"),
                               QString(QChar(0xFF)) + QStringLiteral("fim"),
                               QStringLiteral("uma senha bem mais longa que a chave usada aqui")};
    for (const QString &t : texts) {
        QString a = Encripta(t, key), b;
        // Two scramblings differ (the start byte is drawn anew); allow a rare equal draw.
        for (int i = 0; i < 8 && (b.isEmpty() || a == b); ++i)
            b = Encripta(t, key);
        EXPECT_NE(a, b) << t.toStdString();
        EXPECT_EQ(a.size(), 4 + 4 * t.size());
        EXPECT_EQ(Decripta(a, key), t);
        EXPECT_EQ(Decripta(b, key), t);
    }
}

TEST(Cripto, EmptyTextsAndLengths)
{
    EXPECT_EQ(Encripta(QString(), QStringLiteral("K")), QString());
    EXPECT_EQ(Decripta(QString(), QStringLiteral("K")), QString());
    EXPECT_EQ(Encripta(QStringLiteral("abcde"), QStringLiteral("K")).size(), 24);
    EXPECT_EQ(Cripta(QStringLiteral("X"), QStringLiteral("abc"), QStringLiteral("K")), QString());
}

TEST(Cripto, KeyIsUsedCyclicallyFromItsStart)
{
    // A key longer than the text uses only its first characters: the hexadecimal
    // layer under "AB" and "ABXYZ" is the same for a two-character text.
    const QString h = Cripta(QStringLiteral("C"), QStringLiteral("zz"), QStringLiteral("ABXYZ"));
    EXPECT_EQ(Cripta(QStringLiteral("D"), h, QStringLiteral("AB")), QStringLiteral("zz"));
    // A key shorter than the text starts over from its first character.
    const QString h2 = Cripta(QStringLiteral("C"), QStringLiteral("abcdef"), QStringLiteral("K1"));
    EXPECT_EQ(Cripta(QStringLiteral("D"), h2, QStringLiteral("K1K1K1")), QStringLiteral("abcdef"));
}

TEST(Cripto, OtherKeyGivesOtherTextWithoutError)
{
    const QString s = Encripta(QString(QChar(0xFF)) + QStringLiteral("segredo"), QStringLiteral("CHAVE1"));
    QString other;
    EXPECT_NO_THROW(other = Decripta(s, QStringLiteral("OUTRA")));
    EXPECT_NE(other, QString(QChar(0xFF)) + QStringLiteral("segredo"));
}

TEST(Cripto, TextNotScrambledIsAConversionError)
{
    EXPECT_THROW(Decripta(QStringLiteral("masterkey"), QStringLiteral("K")), rtl::EConvertError);
}

} // namespace
