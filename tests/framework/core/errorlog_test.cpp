/*
 * Drives the error handler end to end and reads back the log file it writes. TraceExec collects
 * lines in memory; TrataErro writes them to the log, followed by the framed error, empties the
 * trace and then shows a dialog, which the fixture records in dialogs. The handler, the trace and
 * the unhandled-error hook are global, so trataerros_start and trataerros_end must bracket each
 * test. Expected entries are compared after time stamps and execution times have been stripped or
 * masked.
 */
#include "settings_fixture.h"

#include "cp1252.h"
#include "exceptions.h"
#include "platform/ui/exceptionhook.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Frames the error part of an entry; trace lines stand before the first separator.
const QString kSeparator(62, QLatin1Char('='));

class ErrorLogTest : public ProgramFolderTest
{
  protected:
    // The base fixture is set up first and torn down last, so the handler starts and ends while
    // the fixture's program folder is in place.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        trataerros_start();
    }
    void TearDown() override
    {
        trataerros_end();
        ProgramFolderTest::TearDown();
    }

    QString log() const { return path(QStringLiteral("tervalo_logerros.txt")); }

    // The log's lines without their time stamps; every line must carry one.
    QStringList entries() const
    {
        static const QRegularExpression stamp(
            QStringLiteral("^\\d\\d/\\d\\d/\\d{4} - \\d\\d:\\d\\d:\\d\\d - "));
        QStringList out;
        // The log is stored in code page 1252; without decoding, accented messages would not
        // compare equal.
        for (const QString &line : vxtextfile::splitLines(rtl::fromCp1252(testutil::readFile(log())))) {
            const auto m = stamp.match(line);
            // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
            // value.
            EXPECT_TRUE(m.hasMatch()) << line.toStdString();
            out << line.mid(m.capturedLength());
        }
        return out;
    }

    // A trace line carries two times: the log's stamp, which entries() removes, and the moment of
    // execution, which masked() replaces with this same placeholder.
    static QString traceLine(const QString &name, const QString &code)
    {
        return QStringLiteral("EXECUÇÃO: HH:NN:SS / FUNÇÃO: ") + name + QStringLiteral(" / CODIGO: ") + code;
    }
    // Trace lines with their time masked.
    static QStringList masked(QStringList lines)
    {
        static const QRegularExpression time(QStringLiteral("^EXECUÇÃO: \\d\\d:\\d\\d:\\d\\d"));
        for (QString &l : lines)
            l.replace(time, QStringLiteral("EXECUÇÃO: HH:NN:SS"));
        return lines;
    }

    void fail(const QString &message, const QString &form = QString(), const QString &control = QString())
    {
        vxtrataerros::handler()->TrataErro(nullptr, rtl::Exception(message), form, control);
    }
};

TEST_F(ErrorLogTest, EntryWithTraceFormAndControl)
{
    TraceExec(QStringLiteral("TDM.ConcluirVenda"), QStringLiteral("DM6260"));
    TraceExec(QStringLiteral("TFrmCad.BtnSalvarClick"), QStringLiteral("CAD120"));
    fail(QStringLiteral("Cliente sem limite de crédito"), QStringLiteral("FrmCad"),
         QStringLiteral("BtnSalvar"));
    EXPECT_EQ(masked(entries()), QStringList({traceLine("TDM.ConcluirVenda", "DM6260"),
                                              traceLine("TFrmCad.BtnSalvarClick", "CAD120"), kSeparator,
                                              "FORM: FrmCad - CONTROL: BtnSalvar",
                                              "ERRO: Cliente sem limite de crédito", kSeparator}));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0],
              std::make_pair(QStringLiteral("Erro"), QStringLiteral("Cliente sem limite de crédito")));
    // The log writer's own trace calls left nothing behind.
    EXPECT_TRUE(vxtrace::lines().isEmpty());
    EXPECT_FALSE(vxtrace::isBusy());
}

// The dialog traces itself while it is shown; the next entry must not carry that.
TEST_F(ErrorLogTest, DialogOfTheHandlerLeavesNoTraceLines)
{
    // Replaces the dialog recorder of the fixture, so dialogs stays empty in this test.
    vxtrataerros::setErrorDialog([](const QString &, const QString &) {
        TraceExec(QStringLiteral("TFrmDialog.FormShow"), QStringLiteral("DIALOG57"));
    });
    fail(QStringLiteral("primeiro"));
    EXPECT_TRUE(vxtrace::lines().isEmpty());
    TraceExec(QStringLiteral("Depois"), QStringLiteral("D1"));
    // Tracing must work again after the dialog; a count of 1 rules out both a lost line and one
    // left by the dialog.
    EXPECT_EQ(vxtrace::lines().size(), 1);
}

TEST_F(ErrorLogTest, FormAndControlLine)
{
    struct Case
    {
        const char *form;
        const char *control;
        const char *line; // nullptr: no line
    };
    // The control's separator is written even without a form, hence the leading " - " in the third
    // row.
    const Case cases[] = {
        {"FrmPrincipal", "EdtBusca", "FORM: FrmPrincipal - CONTROL: EdtBusca"},
        {"FrmPrincipal", "", "FORM: FrmPrincipal"},
        {"", "EdtBusca", " - CONTROL: EdtBusca"},
        {"", "", nullptr},
    };
    for (const Case &c : cases) {
        // The log grows with each call, so it is removed to leave just the entry of this case.
        QFile::remove(log());
        fail(QStringLiteral("x"), QString::fromLatin1(c.form), QString::fromLatin1(c.control));
        QStringList expected = {kSeparator, "ERRO: x", kSeparator};
        // Index 1 puts the line between the opening separator and the message.
        if (c.line)
            expected.insert(1, QString::fromLatin1(c.line));
        EXPECT_EQ(entries(), expected) << c.form << "/" << c.control;
    }
}

TEST_F(ErrorLogTest, SecondEntryHoldsOnlyWhatRanInBetween)
{
    TraceExec(QStringLiteral("A"), QStringLiteral("1"));
    fail(QStringLiteral("primeiro"));
    TraceExec(QStringLiteral("B"), QStringLiteral("2"));
    fail(QStringLiteral("segundo"));
    EXPECT_EQ(masked(entries()), QStringList({traceLine("A", "1"), kSeparator, "ERRO: primeiro", kSeparator,
                                              traceLine("B", "2"), kSeparator, "ERRO: segundo", kSeparator}));
}

TEST_F(ErrorLogTest, AbstractErrorIsLoggedButNotShown)
{
    struct Case
    {
        const char *message;
        bool shown;
    };
    // The message is compared as a whole, ignoring case and outer blanks: " abstract error " is
    // silent, but "Abstract error in X" is shown. The log keeps the text untrimmed.
    for (const Case c : {Case{" abstract error ", false}, Case{"Abstract Error", false},
                         Case{"Abstract error in X", true}, Case{"Erro comum", true}}) {
        dialogs.clear();
        fail(QString::fromLatin1(c.message));
        EXPECT_EQ(dialogs.size(), c.shown ? 1u : 0u) << c.message;
        EXPECT_TRUE(entries().contains(QStringLiteral("ERRO: ") + QString::fromLatin1(c.message)));
    }
}

TEST_F(ErrorLogTest, BigLogLosesItsOldestThirdFirst)
{
    // Lines of 72 bytes, just past 2 MiB.
    QByteArray big;
    const QByteArray line = QByteArray(70, 'a') + "\r\n";
    while (big.size() <= vxtrataerros::kLogMaxSize)
        big += line;
    const int count = big.size() / line.size();
    writeBytes(QStringLiteral("tervalo_logerros.txt"), big);
    fail(QStringLiteral("cheio"));
    // entries() won't do here, as the filler lines have no time stamp.
    const QStringList lines = vxtextfile::splitLines(rtl::fromCp1252(testutil::readFile(log())));
    // A third of the lines, rounded, plus one more is dropped: a log of 30 lines would lose 11 and
    // keep 19.
    const int kept = count - (qRound(count / 3.0) + 1);
    ASSERT_EQ(lines.size(), kept + 3); // separator, ERRO, separator
    // The last old line sits directly before the new entry, so the cut was made at the start of
    // the file.
    EXPECT_EQ(lines[kept - 1], QString::fromLatin1(line.trimmed()));
    EXPECT_TRUE(lines.last().endsWith(kSeparator));
    EXPECT_LT(QFileInfo(log()).size(), vxtrataerros::kLogMaxSize);
}

// A log that cannot be written costs its dialogs, never the program.
TEST_F(ErrorLogTest, UnwritableLogStillShowsTheError)
{
    // A folder with the log's name makes opening it as a file fail.
    ASSERT_TRUE(QDir().mkpath(log()));
    fail(QStringLiteral("sem log"));
    ASSERT_FALSE(dialogs.empty());
    // The failed write may raise dialogs of its own; the actual error must come last.
    EXPECT_EQ(dialogs.back(), std::make_pair(QStringLiteral("Erro"), QStringLiteral("sem log")));
    EXPECT_FALSE(vxtrace::isBusy());
}

TEST_F(ErrorLogTest, StartAndEndInstallTheHandler)
{
    EXPECT_NE(vxtrataerros::handler(), nullptr);
    EXPECT_TRUE(static_cast<bool>(ui::unhandledErrorHandler()));
    EXPECT_TRUE(vxtrace::isOn());
    trataerros_end();
    EXPECT_EQ(vxtrataerros::handler(), nullptr);
    EXPECT_FALSE(static_cast<bool>(ui::unhandledErrorHandler()));
    EXPECT_FALSE(vxtrace::isOn());
    // Started again for the hook check below, and so that TearDown ends a running handler.
    trataerros_start();
    // The hook reaches the handler with the names of the form and control.
    ui::unhandledErrorHandler()(nullptr, std::runtime_error("via gancho"), QStringLiteral("F"), QString());
    EXPECT_EQ(entries(), QStringList({kSeparator, "FORM: F", "ERRO: via gancho", kSeparator}));
}

} // namespace
