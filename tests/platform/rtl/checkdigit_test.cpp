/*
 * Compares computed check digits and the verdict on whole numbers with a shared case table, then
 * tries wrong lengths and a few sums worked by hand.
 */
#include "platform/rtl/checkdigit.h"

#include "cnpjcpf_cases.h"

#include <QString>
#include <gtest/gtest.h>

TEST(CheckDigit, CnpjCpfTable)
{
    for (const cnpjcpf::Case &c : cnpjcpf::kCases) {
        const QString numero = QLatin1String(c.numero);
        const QString certo = QLatin1String(c.certo);
        // The last two digits are cut off first, so they are computed from the base number alone.
        EXPECT_EQ(rtl::DigitosCnpjCpf(numero.chopped(2)), certo.right(2)) << c.numero;
        EXPECT_EQ(rtl::ConfereCnpjCpf(numero), c.valido()) << c.numero;
    }
}

TEST(CheckDigit, OtherLengthsNeverConfer)
{
    for (const char *n : {"", "1", "1114447773", "111444777350", "1122233300018", "112223330001811"})
        EXPECT_FALSE(rtl::ConfereCnpjCpf(QString::fromLatin1(n))) << n;
}

TEST(CheckDigit, Modulo11Weights)
{
    // 2*9 + 3*8 + 4*7 = 70, remainder 4: digit 7.
    EXPECT_EQ(rtl::Modulo11(u"789", 2, 9), 7);
    // weights restart after pesoMax: 2,3,2 over 1,1,1 = 7, remainder 7: digit 4.
    EXPECT_EQ(rtl::Modulo11(u"111", 2, 3), 4);
    // Remainders 0 and 1 both give digit 0; from 2 on it is 11 less the remainder, so 24 gives 9.
    EXPECT_EQ(rtl::DigitoModulo11(22), 0);
    EXPECT_EQ(rtl::DigitoModulo11(23), 0);
    EXPECT_EQ(rtl::DigitoModulo11(24), 9);
    EXPECT_EQ(rtl::Modulo11(u"", 2, 9), 0);
}
