/*
 * Checks how vxformatos::aplicar sets the process-wide format settings of rtl. Without a file,
 * fixed Brazilian formats replace whatever the workstation had; keys found in the [REGIONAL]
 * section of an INI file then take their place one by one. The decimal and thousands separators
 * stay as they were in both cases. A test may first set US formats or write a file, then calls
 * aplicar, and checks both the settings and the texts rtl builds from them. Because those settings
 * are global, the fixture saves them before each test and restores them afterwards.
 */
#include "vx_formatos.h"

#include "platform/rtl/regional.h"
#include "platform/rtl/rtl.h"
#include "testutil.h"
#include "vx_inifile.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QDate kNatal(2026, 12, 25);
const QTime kTarde(14, 5, 9);

class FormatosTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A copy by value, taken before the test changes anything; TearDown assigns it back.
        // Without it, the US or odd separators of one test would decide the results of the next.
        m_saved = rtl::FormatSettings();
        m_savedList = rtl::ListSeparator();
        m_dir = testutil::tempDir();
        // Only the path is set here. A test that never calls writeIni therefore runs the case of
        // the absent file.
        m_file = m_dir->filePath(QStringLiteral("personalizado.ini"));
    }
    void TearDown() override
    {
        rtl::FormatSettings() = m_saved;
        rtl::ListSeparator() = m_savedList;
        vxtrace::stop();
    }

    // The file closes when f goes out of scope, so the bytes are on disk before aplicar reads
    // them. A failed ASSERT leaves only this helper, and the calling test goes on.
    void writeIni(const QByteArray &content)
    {
        QFile f(m_file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }

    // A workstation set to US English: point and comma, other formats too.
    static void usWorkstation()
    {
        // A reference to the global settings, so each assignment takes effect at once. Call this
        // before aplicar, which must then replace these values.
        rtl::TFormatSettings &fs = rtl::FormatSettings();
        fs.DecimalSeparator = QLatin1Char('.');
        fs.ThousandSeparator = QLatin1Char(',');
        fs.CurrencyString = QStringLiteral("$");
        fs.CurrencyFormat = 0;
        fs.NegCurrFormat = 0;
        fs.DateSeparator = QLatin1Char('/');
        fs.ShortDateFormat = QStringLiteral("M/d/yyyy");
        fs.ShortTimeFormat = QStringLiteral("h:mm AMPM");
        fs.TimeAMString = QStringLiteral("AM");
        fs.TimePMString = QStringLiteral("PM");
        rtl::ListSeparator() = QLatin1Char(',');
    }

    // Decimal and thousands separators are not among these checks, as they depend on the
    // workstation; tests that care check them separately.
    static void expectDefaults()
    {
        const rtl::TFormatSettings &fs = rtl::FormatSettings();
        EXPECT_EQ(fs.CurrencyString, QStringLiteral("R$"));
        // With format 2 the symbol goes first, followed by a space; with 9 a minus comes before
        // that. Under US separators 1234.5 gives "R$ 1,234.50" and -1234.5 gives "-R$ 1,234.50".
        EXPECT_EQ(fs.CurrencyFormat, 2);
        EXPECT_EQ(fs.NegCurrFormat, 9);
        EXPECT_EQ(fs.CurrencyDecimals, 2);
        EXPECT_EQ(rtl::ListSeparator(), QLatin1Char(';'));
        EXPECT_EQ(fs.DateSeparator, QLatin1Char('/'));
        EXPECT_EQ(fs.ShortDateFormat, QStringLiteral("dd/MM/yyyy"));
        // The quoted " de " is literal text, the rest are codes for weekday, day, month name and
        // year.
        EXPECT_EQ(fs.LongDateFormat, QStringLiteral("dddd, d' de 'MMMM' de 'yyyy"));
        EXPECT_EQ(fs.TimeSeparator, QLatin1Char(':'));
        EXPECT_EQ(fs.TimeAMString, QString());
        EXPECT_EQ(fs.TimePMString, QString());
        EXPECT_EQ(fs.ShortTimeFormat, QStringLiteral("hh:mm"));
        EXPECT_EQ(fs.LongTimeFormat, QStringLiteral("hh:mm:ss"));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;

  private:
    rtl::TFormatSettings m_saved;
    QChar m_savedList;
};

TEST_F(FormatosTest, WithoutTheFileOnAUSWorkstation)
{
    usWorkstation();
    vxformatos::aplicar(m_file);
    expectDefaults();
    // the decimal and thousands separators stay the workstation's
    EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(rtl::FormatSettings().ThousandSeparator, QLatin1Char(','));
    EXPECT_EQ(rtl::DateToStr(kNatal), QStringLiteral("25/12/2026"));
    // After hh the code mm means minutes, not the month, so 14:05:09 gives 14:05.
    EXPECT_EQ(rtl::FormatDateTime(rtl::FormatSettings().ShortTimeFormat, kTarde), QStringLiteral("14:05"));
    EXPECT_EQ(rtl::TimeToStr(kTarde), QStringLiteral("14:05:09"));
    EXPECT_EQ(rtl::FormatDateTime(rtl::FormatSettings().LongDateFormat, kNatal),
              QString::fromUtf8("sexta-feira, 25 de dezembro de 2026"));
    EXPECT_EQ(rtl::CurrencyText(1234.5), QStringLiteral("R$ 1,234.50"));
    EXPECT_EQ(rtl::CurrencyText(-1234.5), QStringLiteral("-R$ 1,234.50"));
    EXPECT_EQ(rtl::FormatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1,234.50"));
}

// Unlike the test above, this one sets no workstation formats: it relies on the test program
// starting with a decimal comma and a thousands point.
TEST_F(FormatosTest, WithoutTheFileOnABrazilianWorkstation)
{
    vxformatos::aplicar(m_file);
    expectDefaults();
    EXPECT_EQ(rtl::CurrencyText(1234.5), QStringLiteral("R$ 1.234,50"));
    // At two decimals -0.004 rounds to zero, and a zero amount must not carry the minus.
    EXPECT_EQ(rtl::CurrencyText(-0.004), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(DataExtenso(kNatal, 2), QString::fromUtf8("sexta-feira, 25 de dezembro de 2026"));
}

TEST_F(FormatosTest, AFileWithOtherSeparatorsAndFormats)
{
    writeIni("[REGIONAL]\r\n"
             "CurrencyString=US$\r\n"
             "CurrencyFormat=0\r\n"
             "NegCurrFormat=1\r\n"
             "CurrencyDecimals=3\r\n"
             "ListSeparator=|x\r\n"
             "DateSeparator=-\r\n"
             "ShortDateFormat=yyyy/mm/dd\r\n"
             "LongDateFormat=d 'de' mmmm\r\n"
             "TimeSeparator=.\r\n"
             "TimeAMString=am\r\n"
             "TimePMString=pm\r\n"
             "ShortTimeFormat=h:nn ampm\r\n"
             "LongTimeFormat=hh:nn:ss\r\n"
             "DecimalSeparator=;\r\n");
    vxformatos::aplicar(m_file);
    // Only the first character of "|x" is used.
    EXPECT_EQ(rtl::ListSeparator(), QLatin1Char('|'));
    // The slash in a format stands for DateSeparator, so yyyy/mm/dd with "-" gives 2026-12-25.
    EXPECT_EQ(rtl::DateToStr(kNatal), QStringLiteral("2026-12-25"));
    EXPECT_EQ(rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), kNatal), QStringLiteral("25-12-2026"));
    // The colon likewise becomes TimeSeparator, and ampm switches to the 12-hour clock: 14:05
    // turns into 2.05 with TimePMString behind it.
    EXPECT_EQ(rtl::FormatDateTime(rtl::FormatSettings().ShortTimeFormat, kTarde), QStringLiteral("2.05 pm"));
    EXPECT_EQ(rtl::TimeToStr(kTarde), QStringLiteral("14.05.09"));
    EXPECT_EQ(DataExtenso(kNatal, 2), QStringLiteral("25 de dezembro"));
    EXPECT_EQ(rtl::CurrencyText(1234.5), QStringLiteral("US$1.234,500"));
    EXPECT_EQ(rtl::CurrencyText(-1234.5), QStringLiteral("-US$1.234,500"));
    // numbers keep the workstation's separators: the file does not set them
    EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, QLatin1Char(','));
    EXPECT_EQ(rtl::FormatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1.234,50"));
}

TEST_F(FormatosTest, OnlyTheKeysPresentChange)
{
    writeIni("[REGIONAL]\r\nShortDateFormat=yyyy-MM-dd\r\n");
    usWorkstation();
    vxformatos::aplicar(m_file);
    EXPECT_EQ(rtl::FormatSettings().ShortDateFormat, QStringLiteral("yyyy-MM-dd"));
    // Puts the one changed setting back to its default, so that the shared check can prove the
    // absent keys kept theirs.
    rtl::FormatSettings().ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    expectDefaults();
    EXPECT_EQ(rtl::FormatSettings().DecimalSeparator, QLatin1Char('.'));
}

TEST_F(FormatosTest, AFileWithoutTheSectionKeepsTheDefaults)
{
    writeIni("[OUTRA]\r\nCurrencyString=US$\r\n");
    vxformatos::aplicar(m_file);
    expectDefaults();
}

TEST_F(FormatosTest, EmptyAndUnreadableValues)
{
    writeIni("[REGIONAL]\r\n"
             "CurrencyString=\r\n"
             "DateSeparator=\r\n"
             "TimeSeparator=\r\n"
             "ListSeparator=\r\n"
             "CurrencyDecimals=abc\r\n"
             "NegCurrFormat=\r\n");
    vxformatos::aplicar(m_file);
    const rtl::TFormatSettings &fs = rtl::FormatSettings();
    EXPECT_EQ(fs.CurrencyString, QString());       // an empty text setting is empty
    EXPECT_EQ(fs.DateSeparator, QLatin1Char('/')); // a separator without a character keeps its default
    EXPECT_EQ(fs.TimeSeparator, QLatin1Char(':'));
    EXPECT_EQ(rtl::ListSeparator(), QLatin1Char(';'));
    // "abc" and an empty text are not numbers, so the defaults 2 and 9 remain.
    EXPECT_EQ(fs.CurrencyDecimals, 2);
    EXPECT_EQ(fs.NegCurrFormat, 9);
    // Format 9 keeps its space even when the symbol is empty: minus, nothing, space, 5,00.
    EXPECT_EQ(rtl::CurrencyText(-5), QStringLiteral("- 5,00"));
}

TEST_F(FormatosTest, FormatosPadraoReadsTheFileBesideTheExecutable)
{
    // formatos_padrao takes no path, so a real file in that folder could change the values
    // expected below; the test is then skipped instead of failing.
    if (QFileInfo::exists(GetDirConfig(QStringLiteral("personalizado.ini"))))
        GTEST_SKIP() << "a personalizado.ini lies beside the test program";
    usWorkstation();
    // Tracing has to run before the call for its line to be recorded. TearDown stops it, even when
    // an ASSERT ends the test early.
    vxtrace::start();
    formatos_padrao();
    expectDefaults();
    const QStringList lines = vxtrace::lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.first().endsWith(QString::fromUtf8("FUNÇÃO: formatos_padrao / CODIGO: FORMATOS17")));
}

} // namespace
