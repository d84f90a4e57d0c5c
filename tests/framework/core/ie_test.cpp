// The state-registration check through its outside library: a fake library of
// our own behind the loader, and the real loader on libraries that exist or not.
#include "vx_string.h"

#include <gtest/gtest.h>

namespace {

struct FakeLibrary
{
    bool loads = true;
    bool hasEntryPoint = true;
    int answer = 0;
    int opens = 0;
    int closes = 0;
    QString openedName;
    QByteArray lastNumber;
    QByteArray lastUf;
};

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
    void *open(const QString &fileName) override
    {
        g_fake->openedName = fileName;
        if (!g_fake->loads)
            return nullptr;
        ++g_fake->opens;
        return g_fake;
    }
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
        vxstring::setIELibraryLoader(nullptr);
        vxstring::setIELibraryName(m_savedName);
        g_fake = nullptr;
    }
    void useFake() { vxstring::setIELibraryLoader(std::make_unique<FakeLoader>()); }

    FakeLibrary m_fake;
    QString m_savedName;
};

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
    ValidaIE(QStringLiteral("P-0.1234,5/67 x"), QStringLiteral("sp"));
    EXPECT_EQ(m_fake.openedName, QStringLiteral("libie-teste.so"));
    EXPECT_EQ(m_fake.lastNumber, QByteArray("-01234,567"));
    EXPECT_EQ(m_fake.lastUf, QByteArray("sp"));

    ValidaIE(QStringLiteral("ISENTO"), QStringLiteral("MG"));
    EXPECT_EQ(m_fake.lastNumber, QByteArray());
}

TEST_F(ValidaIETest, RealLoaderWithoutTheLibrary)
{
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

} // namespace
