/*
 * Checks the string helpers: copying, searching, editing, trimming, letter case, replacing, and
 * integers to and from text. Positions count from 1 in UTF-16 units, and 0 means not found. Tables
 * push indexes and counts past both ends, where the functions differ in whether they clamp or do
 * nothing. Delete and Insert edit their argument in place; the other helpers are checked by the
 * value they return.
 */
#include "exceptions.h"
#include "rtltest.h"
#include "strutils.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// An index below 1 counts as 1 and the count is kept whole, so (-3, 2) gives "ab". A count past
// the end is cut to what is left.
TEST(StrUtils, CopyClampsLikeTheClassicRuntime)
{
    struct Case
    {
        // The largest count guards against overflow: index + count would not fit, so the end has
        // to be found from the remaining length.
        qsizetype index, count;
        const char *expected;
    } cases[] = {
        {2, 3, "bcd"}, {1, 6, "abcdef"},
        {0, 2, "ab"},  {-3, 2, "ab"},
        {5, 10, "ef"}, {6, 1, "f"},
        {7, 1, ""},    {2, 0, ""},
        {2, -1, ""},   {1, std::numeric_limits<qsizetype>::max(), "abcdef"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rtl::Copy(U("abcdef"), c.index, c.count), U(c.expected)) << c.index << "," << c.count;
    EXPECT_EQ(rtl::Copy(QString(), 1, 1), QString());
    // An accented letter is one position here, although it takes two bytes in the UTF-8 literal.
    EXPECT_EQ(rtl::Copy(U("Ação"), 2, 2), U("çã"));
}

// The result is counted from the start of the text and not from the offset: "a" in "banana" from 3
// is found at 4. An offset below 1 or an empty search text finds nothing.
TEST(StrUtils, PosAndPosExAreOneBased)
{
    struct Case
    {
        const char *sub, *s;
        qsizetype offset, expected;
    } cases[] = {
        {"cd", "abcdef", 1, 3}, {"x", "abcdef", 1, 0},  {"", "abc", 1, 0},     {"abc", "abc", 1, 1},
        {"abcd", "abc", 1, 0},  {"ç", "Ação", 1, 2},    {"a", "banana", 1, 2}, {"a", "banana", 3, 4},
        {"a", "banana", 6, 6},  {"a", "banana", 7, 0},  {"a", "banana", 0, 0}, {"a", "banana", -1, 0},
        {"na", "banana", 4, 5}, {"na", "banana", 6, 0}, {"x", "", 1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rtl::PosEx(U(c.sub), U(c.s), c.offset), c.expected)
            << c.sub << " in " << c.s << " from " << c.offset;
        // Pos takes no offset and must agree with PosEx started at 1.
        if (c.offset == 1) {
            EXPECT_EQ(rtl::Pos(U(c.sub), U(c.s)), c.expected) << c.sub << " in " << c.s;
        }
    }
}

// Delete does not clamp its index as Copy does: (0, 2) leaves the text whole, where Copy would
// take "ab". Insert does clamp, to the front for 0 or less and to the end for positions past it.
TEST(StrUtils, DeleteAndInsert)
{
    struct DelCase
    {
        qsizetype index, count;
        const char *expected;
    } dels[] = {
        {2, 3, "aef"},    {1, 1, "bcdef"},  {0, 2, "abcdef"},  {-1, 2, "abcdef"}, {6, 5, "abcde"},
        {7, 1, "abcdef"}, {1, 0, "abcdef"}, {3, -1, "abcdef"}, {1, 100, ""},
    };
    for (const DelCase &c : dels) {
        // Each row needs a fresh text, because Delete changes the string it is given.
        QString s = U("abcdef");
        rtl::Delete(s, c.index, c.count);
        EXPECT_EQ(s, U(c.expected)) << c.index << "," << c.count;
    }
    struct InsCase
    {
        qsizetype index;
        const char *expected;
    } inss[] = {{2, "aXYbc"}, {1, "XYabc"}, {0, "XYabc"}, {-5, "XYabc"}, {4, "abcXY"}, {10, "abcXY"}};
    for (const InsCase &c : inss) {
        QString s = U("abc");
        rtl::Insert(U("XY"), s, c.index);
        EXPECT_EQ(s, U(c.expected)) << c.index;
    }
}

TEST(StrUtils, TrimFamilyRemovesControlCharactersAndBlanks)
{
    // The \x01 is no white space, so it shows that control characters go as well. The blank
    // between a and b must stay.
    const QString s = U(" \t\r\n a b \x01\n");
    EXPECT_EQ(rtl::Trim(s), U("a b"));
    EXPECT_EQ(rtl::TrimLeft(s), U("a b \x01\n"));
    EXPECT_EQ(rtl::TrimRight(s), U(" \t\r\n a b"));
    EXPECT_EQ(rtl::Trim(U("   ")), QString());
    EXPECT_EQ(rtl::Trim(QString()), QString());
    // A non-breaking space is above ' ' and stays.
    EXPECT_EQ(rtl::Trim(U("\u00A0x\u00A0")), U("\u00A0x\u00A0"));
}

TEST(StrUtils, CaseConversions)
{
    // The plain pair changes a to z and A to Z and leaves accented letters alone; the Ansi pair
    // below changes those too.
    EXPECT_EQ(rtl::UpperCase(U("ação é ok")), U("AçãO é OK"));
    EXPECT_EQ(rtl::LowerCase(U("AÇÃO É OK")), U("aÇÃo É ok"));
    EXPECT_EQ(rtl::AnsiUpperCase(U("ação é ok")), U("AÇÃO É OK"));
    EXPECT_EQ(rtl::AnsiLowerCase(U("AÇÃO É OK")), U("ação é ok"));
    // The length never changes, so positions computed before stay valid.
    EXPECT_EQ(rtl::AnsiUpperCase(U("straße")).size(), 6);
}

// Plain ASCII is changed in blocks; accented letters at any place of a
// block or of the tail go through the case tables as before.
TEST(StrUtils, AnsiCaseOfLongMixedTexts)
{
    // Cutting the text at every third length moves the end of the last block and the size of the
    // tail. The closing {~|} lie just after 'z' in ASCII and would change if the letter range were
    // one too wide.
    const QString base = U("Rua das Flores, número 1234 - Conceição / São Paulo {~|}");
    for (int corte = 0; corte <= base.size(); corte += 3) {
        const QString texto = base.left(corte);
        QString maiusculo = texto;
        QString minusculo = texto;
        // The reference converts one character at a time, which keeps the length, as the functions
        // under test must.
        for (QChar &c : maiusculo)
            c = c.toUpper();
        for (QChar &c : minusculo)
            c = c.toLower();
        EXPECT_EQ(rtl::AnsiUpperCase(texto), maiusculo) << corte;
        EXPECT_EQ(rtl::AnsiLowerCase(texto), minusculo) << corte;
    }
}

TEST(StrUtils, StringOfCharReplaceAndQuote)
{
    EXPECT_EQ(rtl::StringOfChar(QLatin1Char('-'), 3), U("---"));
    EXPECT_EQ(rtl::StringOfChar(QLatin1Char('-'), 0), QString());
    EXPECT_EQ(rtl::StringOfChar(QLatin1Char('-'), -1), QString());
    EXPECT_EQ(rtl::StringReplace(U("a.b.c"), U("."), U(",")), U("a,b,c"));
    // The first flag, when false, stops after the first match; the second, true in the next call,
    // ignores case, for accented letters too.
    EXPECT_EQ(rtl::StringReplace(U("a.b.c"), U("."), U(","), false), U("a,b.c"));
    EXPECT_EQ(rtl::StringReplace(U("Ação ação"), U("AÇÃO"), U("x"), true, true), U("x x"));
    EXPECT_EQ(rtl::StringReplace(U("Abc"), U("abc"), U("x")), U("Abc"));
    // An empty search text leaves the string as it is; it does not match between the letters.
    EXPECT_EQ(rtl::StringReplace(U("abc"), QString(), U("x")), U("abc"));
    // A quote inside is doubled, and an empty text still gets its pair of quotes.
    EXPECT_EQ(rtl::QuotedStr(U("O'Brien")), U("'O''Brien'"));
    EXPECT_EQ(rtl::QuotedStr(QString()), U("''"));
}

TEST(StrUtils, IntegerTexts)
{
    EXPECT_EQ(rtl::IntToStr(0), U("0"));
    EXPECT_EQ(rtl::IntToStr(-123), U("-123"));
    EXPECT_EQ(rtl::IntToStr(std::numeric_limits<int64_t>::min()), U("-9223372036854775808"));
    // The digit count is a minimum: short values are padded, longer ones are not cut, and -1 shows
    // all 64 bits.
    EXPECT_EQ(rtl::IntToHex(255, 4), U("00FF"));
    EXPECT_EQ(rtl::IntToHex(0x12345, 2), U("12345"));
    EXPECT_EQ(rtl::IntToHex(-1, 2), U("FFFFFFFFFFFFFFFF"));

    // Leading blanks, a sign and the hexadecimal marks $ and 0x are accepted, but a trailing blank
    // is not. 2147483648 is one past the int range and is refused, not wrapped.
    struct Case
    {
        const char *text;
        bool valid;
        int value;
    } cases[] = {
        {"123", true, 123},
        {" 42", true, 42},
        {"+7", true, 7},
        {"-0", true, 0},
        {"-15", true, -15},
        {"$FF", true, 255},
        {"0x1A", true, 26},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0},
        {"42 ", false, 0},
        {"", false, 0},
        {"12a", false, 0},
        {"1,5", false, 0},
        {"1.5", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"$G", false, 0},
    };
    for (const Case &c : cases) {
        // -99 is no row's value, so getting it back proves the text was refused.
        EXPECT_EQ(rtl::StrToIntDef(U(c.text), -99), c.valid ? c.value : -99) << c.text;
        if (c.valid) {
            EXPECT_EQ(rtl::StrToInt(U(c.text)), c.value) << c.text;
        } else {
            EXPECT_THROW(rtl::StrToInt(U(c.text)), rtl::EConvertError) << c.text;
        }
    }
    EXPECT_EQ(rtl::StrToInt64(U("9223372036854775807")), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(rtl::StrToInt64(U("-9223372036854775808")), std::numeric_limits<int64_t>::min());
    // One past the int64 maximum gives the default, while 2147483648, too large for StrToInt, is
    // read normally here.
    EXPECT_EQ(rtl::StrToInt64Def(U("9223372036854775808"), 5), 5);
    EXPECT_EQ(rtl::StrToInt64Def(U("2147483648"), 5), 2147483648LL);
    EXPECT_EQ(convertErrorOf([] { rtl::StrToInt(U("abc")); }), U("'abc' is not a valid integer value"));
}

} // namespace
