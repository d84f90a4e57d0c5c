/*
 * Tests where the reseller's captions, splash images and contact data come from: REVF.INI alone,
 * DBRDATA.DAT, or the caller's default when neither gives a value. A data file takes precedence:
 * it is unscrambled with a key and REVF.INI is rewritten from it. The tests work in the temporary
 * program folder of ProgramFolderTest, and the fixture also restores the application's display
 * name, which RevendaCaption changes for the whole process.
 */
#include "settings_fixture.h"

#include "cp1252.h"
#include "vx_cripto.h"
#include "vx_inifile.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The key in force while the program INI file has no CHAVE under REVENDA. It has to match the one
// the tested code falls back on, or DBRDATA.DAT will not unscramble.
const QString kChave = QStringLiteral("VX-REVENDA-DBRDATA-7341");

class RevendaTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        m_title = QCoreApplication::instance()->property("applicationDisplayName");
    }
    void TearDown() override
    {
        QCoreApplication::instance()->setProperty("applicationDisplayName", m_title);
        ProgramFolderTest::TearDown();
    }
    QString revf() const { return path(QStringLiteral("REVF.INI")); }
    QString title() const
    {
        return QCoreApplication::instance()->property("applicationDisplayName").toString();
    }

  private:
    QVariant m_title;
};

TEST_F(RevendaTest, WithoutFilesEverythingIsTheDefault)
{
    const QString before = title();
    EXPECT_FALSE(RevendaAtiva());
    EXPECT_EQ(RevendaCaption(QStringLiteral("TERVALO NX")), QStringLiteral("TERVALO NX"));
    EXPECT_EQ(RevendaCaptionPanel(QStringLiteral("Painel")), QStringLiteral("Painel"));
    EXPECT_EQ(RevendaSplash(), QString());
    EXPECT_EQ(RevendaSplashSoft(QStringLiteral("S1")), QStringLiteral("S1"));
    EXPECT_EQ(RevendaSplashSoft2(QStringLiteral("S2")), QStringLiteral("S2"));
    EXPECT_EQ(RevendaSplashSite(QStringLiteral("site")), QStringLiteral("site"));
    EXPECT_EQ(RevendaSoftHouse(QStringLiteral("123"), QStringLiteral("CNPJ")), QStringLiteral("123"));
    EXPECT_EQ(title(), before);
    EXPECT_EQ(RevendaFile(), revf());
    EXPECT_FALSE(QFileInfo::exists(revf()));
}

TEST_F(RevendaTest, PlainFileAloneIsUsedAsItIs)
{
    // FONE holds only blanks, which counts as no value, so the caller's default comes back for it
    // below.
    const QByteArray plain = "[REVENDA]\r\nCAPTION=Loja Parceira\r\nSPLASHLOGO=logo.png\r\n"
                             "[SOFTHOUSE]\r\nFONE=   \r\nNOME=Parceira Sistemas\r\n";
    writeBytes(QStringLiteral("REVF.INI"), plain);
    EXPECT_TRUE(RevendaAtiva());
    EXPECT_EQ(RevendaCaption(QStringLiteral("TERVALO NX")), QStringLiteral("Loja Parceira"));
    EXPECT_EQ(title(), QStringLiteral("Loja Parceira"));
    EXPECT_EQ(RevendaSplash(), QStringLiteral("logo.png"));
    EXPECT_EQ(RevendaSoftHouse(QStringLiteral("1133334444"), QStringLiteral("FONE")),
              QStringLiteral("1133334444"));
    // The key is found whatever its letter case: nome reads NOME.
    EXPECT_EQ(RevendaSoftHouse(QStringLiteral("X"), QStringLiteral("nome")),
              QStringLiteral("Parceira Sistemas"));
    EXPECT_EQ(testutil::readFile(revf()), plain);
}

// The data file is unscrambled into REVF.INI, but the CSRT stays in memory only.
TEST_F(RevendaTest, DataFileBecomesThePlainFileWithoutTheSecret)
{
    const QString clear =
        QStringLiteral("[REVENDA]\r\nCAPTIONPANEL=Parceira Informática\r\n"
                       "[SOFTHOUSE]\r\nIDCSRT=01\r\nCSRT=G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO\r\n");
    // The line break after the scrambled text is not part of it and must not spoil the reading.
    writeBytes(QStringLiteral("DBRDATA.DAT"), rtl::toCp1252(Encripta(clear, kChave)) + "\r\n");
    // A stale plain file, whose caption must lose to the data file's and be overwritten.
    writeBytes(QStringLiteral("REVF.INI"), "[REVENDA]\r\nCAPTIONPANEL=antigo\r\n");
    EXPECT_EQ(RevendaCaptionPanel(QStringLiteral("Painel")), QStringLiteral("Parceira Informática"));
    EXPECT_EQ(RevendaSoftHouse(QString(), QStringLiteral("IDCSRT")), QStringLiteral("01"));
    EXPECT_EQ(RevendaSoftHouse(QString(), QStringLiteral("CSRT")),
              QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"));
    const QString written = rtl::fromCp1252(testutil::readFile(revf()));
    EXPECT_TRUE(written.contains(QStringLiteral("CAPTIONPANEL=Parceira Informática")));
    EXPECT_TRUE(written.contains(QStringLiteral("IDCSRT=01")));
    EXPECT_FALSE(written.contains(QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO")));
    // The key is a setting of the program INI file.
    SaveConfig(QStringLiteral("REVENDA"), QStringLiteral("CHAVE"), QStringLiteral("outra chave"));
    writeBytes(QStringLiteral("DBRDATA.DAT"),
               rtl::toCp1252(Encripta(QStringLiteral("[REVENDA]\r\nCAPTIONPANEL=Nova\r\n"),
                                      QStringLiteral("outra chave"))));
    EXPECT_EQ(RevendaCaptionPanel(QStringLiteral("Painel")), QStringLiteral("Nova"));
    // The new data file has no SOFTHOUSE section, so the default comes back; the CSRT held in
    // memory from the earlier file must not survive.
    EXPECT_EQ(RevendaSoftHouse(QStringLiteral("vazio"), QStringLiteral("CSRT")), QStringLiteral("vazio"));
}

using RevendaDeathTest = RevendaTest;

TEST_F(RevendaDeathTest, DamagedDataFileEndsTheProgram)
{
    // In this style the child process starts the test program anew and runs this test up to the
    // statement, so the fixture and the data file are set up again there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const QByteArray &content : {QByteArray(" \r\n \r\n\t"), QByteArray("isto nao foi embaralhado")}) {
        writeBytes(QStringLiteral("DBRDATA.DAT"), content);
        // The fixture's dialog hook would keep the message to itself in the child. Without the
        // hook the text can reach stderr, which EXPECT_EXIT matches; the .* in the pattern skips
        // the accented letters.
        EXPECT_EXIT(
            {
                vxtrataerros::setErrorDialog(nullptr);
                RevendaCaption(QStringLiteral("TERVALO NX"));
            },
            ::testing::ExitedWithCode(EXIT_FAILURE),
            "Arquivo de configura.*es corrompido, interrompendo programa!");
    }
}

} // namespace
