// The state-registration check through its outside library: a fake library of
// our own behind the loader, and the real loader on libraries that exist or not.
#include "vx_string.h"

#include <gtest/gtest.h>

namespace {

// Script and record of the fake library: loads, hasEntryPoint and answer decide how it behaves,
// the other fields keep what the code under test did with it.
struct FakeLibrary
{
    bool loads = true;
    bool hasEntryPoint = true;
    int answer = 0;
    int opens = 0;
    int closes = 0;
    QString openedName;
    // A QByteArray copies the characters, so the check after the call does not depend on the
    // caller's buffer still existing.
    QByteArray lastNumber;
    QByteArray lastUf;
};

// The entry point is a plain function without a context argument, so it can reach the running
// test's data only through a global. It is valid between SetUp and TearDown.
FakeLibrary *g_fake = nullptr;

int fakeConsiste(const char *inscricao, const char *uf)
{
    g_fake->lastNumber = inscricao;
    g_fake->lastUf = uf;
    return g_fake->answer;
}

class FakeLoader : public vxstring::TIELibraryLoader
{
  public:
    // The name is recorded even when loading fails, but opens counts successful loads only, so it
    // can be compared with closes. The returned pointer serves merely as a handle that is not
    // null.
    void *open(const QString &fileName) override
    {
        g_fake->openedName = fileName;
        if (!g_fake->loads)
            return nullptr;
        ++g_fake->opens;
        return g_fake;
    }
    // Any other name gets null, as from a library lacking the function, so the tests also prove
    // which name is looked up.
    vxstring::ConsisteInscricaoEstadualFn entryPoint(void *, const char *name) override
    {
        return g_fake->hasEntryPoint && QByteArray(name) == "ConsisteInscricaoEstadual" ? fakeConsiste
                                                                                        : nullptr;
    }
    void close(void *) override { ++g_fake->closes; }
};

class ValidaIETest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        g_fake = &m_fake;
        m_savedName = vxstring::ieLibraryName();
    }
    void TearDown() override
    {
        // The fake loader is replaced before g_fake is cleared, because its methods go through
        // that pointer. The library name goes back too: RealLoaderWithoutTheLibrary expects the
        // default one.
        vxstring::setIELibraryLoader(nullptr);
        vxstring::setIELibraryName(m_savedName);
        g_fake = nullptr;
    }
    void useFake() { vxstring::setIELibraryLoader(std::make_unique<FakeLoader>()); }

    FakeLibrary m_fake;
    QString m_savedName;
};

// The library's 0 and 1 pass through unchanged and any other answer, such as 2, -1 or 99, becomes
// 4. A missing entry point gives 3, a library that does not load gives 2.
TEST_F(ValidaIETest, AnswersOfTheLibrary)
{
    useFake();
    struct Case
    {
        bool loads;
        bool entry;
        int answer;
        int expected;
    };
    const Case cases[] = {
        {true, true, 0, 0},  {true, true, 1, 1},  {true, true, 2, 4},  {true, true, -1, 4},
        {true, true, 99, 4}, {true, false, 0, 3}, {false, true, 0, 2},
    };
    for (const Case &c : cases) {
        // Assigning in place resets the counters while g_fake keeps pointing at the same object.
        m_fake = FakeLibrary{};
        m_fake.loads = c.loads;
        m_fake.hasEntryPoint = c.entry;
        m_fake.answer = c.answer;
        EXPECT_EQ(ValidaIE(QStringLiteral("110.042.490.114"), QStringLiteral("SP")), c.expected)
            << c.loads << c.entry << c.answer;
        // whatever happened, a loaded library is unloaded again
        EXPECT_EQ(m_fake.opens, m_fake.closes);
    }
}

TEST_F(ValidaIETest, PassesTheNumberCharactersAndTheUf)
{
    useFake();
    vxstring::setIELibraryName(QStringLiteral("libie-teste.so"));
    // Digits, minus and comma are kept, while letters, points, slashes and blanks are dropped:
    // "P-0.1234,5/67 x" arrives as "-01234,567". The state goes through as typed, without
    // upper-casing.
    ValidaIE(QStringLiteral("P-0.1234,5/67 x"), QStringLiteral("sp"));
    EXPECT_EQ(m_fake.openedName, QStringLiteral("libie-teste.so"));
    EXPECT_EQ(m_fake.lastNumber, QByteArray("-01234,567"));
    EXPECT_EQ(m_fake.lastUf, QByteArray("sp"));

    // Nothing in "ISENTO" is kept, yet the library is still called, with an empty number.
    ValidaIE(QStringLiteral("ISENTO"), QStringLiteral("MG"));
    EXPECT_EQ(m_fake.lastNumber, QByteArray());
}

TEST_F(ValidaIETest, RealLoaderWithoutTheLibrary)
{
    // Checks the default name before the next line replaces it.
    EXPECT_EQ(vxstring::ieLibraryName(), QStringLiteral("DllInscE32.so"));
    vxstring::setIELibraryName(QStringLiteral("/nonexistent/DllInscE32.so"));
    EXPECT_EQ(ValidaIE(QStringLiteral("110042490114"), QStringLiteral("SP")), 2);
}

TEST_F(ValidaIETest, RealLoaderWithoutTheEntryPoint)
{
    // The C library is always there and has no such function.
    vxstring::setIELibraryName(QStringLiteral("libc.so.6"));
    EXPECT_EQ(ValidaIE(QStringLiteral("110042490114"), QStringLiteral("SP")), 3);
}

// The library the build puts beside the programs: a registration given as an
// example in each state's published rules is valid (0), the same with its last
// digit changed is not (1).
TEST_F(ValidaIETest, TheShippedLibraryChecksEveryState)
{
    const struct
    {
        const char *uf, *ie;
    } casos[] = {
        {"AC", "01.004.823/001-12"}, {"AL", "24000004-8"},     {"AP", "03.012.345-9"},   {"AM", "04.201.111-6"},
        {"BA", "123456-63"},         {"CE", "06000001-5"},     {"DF", "07300001001-09"}, {"ES", "99999999-0"},
        {"GO", "10.987.654-7"},      {"MA", "12000038-5"},     {"MT", "0013000001-9"},   {"MS", "28.312.345-1"},
        {"MG", "062.307.904/0081"},  {"PA", "15-999999-5"},    {"PB", "06000001-5"},     {"PR", "123.45678-50"},
        {"PE", "0321418-40"},        {"PI", "01234567-9"},     {"RJ", "99.999.99-3"},    {"RN", "20.040.040-1"},
        {"RS", "224/3658792"},       {"RO", "101.62521-3"},    {"RR", "24006628-1"},     {"SC", "251.040.852"},
        {"SP", "110.042.490.114"},   {"SE", "27123456-3"},     {"TO", "29.01.022783-6"},
    };
    // One entry for each of the 26 states and the Federal District; dropping one stops the build.
    static_assert(std::size(casos) == 27);
    for (const auto &c : casos) {
        const QString ie = QString::fromLatin1(c.ie), uf = QString::fromLatin1(c.uf);
        EXPECT_EQ(ValidaIE(ie, uf), 0) << c.uf << " " << c.ie;
        QString errada = ie;
        // Raises the last digit by one, with 9 wrapping to 0: "03.012.345-9" becomes
        // "03.012.345-0". Each example must therefore end in a digit.
        errada[errada.size() - 1] = QChar('0' + (errada.back().unicode() - '0' + 1) % 10);
        EXPECT_EQ(ValidaIE(errada, uf), 1) << c.uf << " " << errada.toStdString();
    }
    // The state chooses the rule: the number valid for SP above fails under RJ.
    EXPECT_EQ(ValidaIE(QStringLiteral("110.042.490.114"), QStringLiteral("RJ")), 1);
}

} // namespace
