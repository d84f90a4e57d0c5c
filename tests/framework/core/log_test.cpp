// The operations log on a working database: entries written with the
// workstation's date and time, texts cut to their columns, and the purge by age.
#include "userdb_fixture.h"

#include <QDate>
#include <QTime>

class LogTest : public UserDbTest
{
};

TEST_F(LogTest, EntriesAreWrittenWithDateTimeUserAndTextsCutToTheirColumns)
{
    // Ten characters followed by 120 X make 130, beyond the 100 that the operation column keeps,
    // so the stored text must end after the 90th X.
    const QString longOperation = QStringLiteral("DEVOLUÇÃO ") + QString(120, QLatin1Char('X'));
    const QString longDetails =
        QStringLiteral("DATA: 05/03/2024, PRODUTO: 'CABO' ") + QString(5000, QChar(0xE9));
    // Taken before the first write, so that a run crossing midnight still finds the stored date
    // between this day and the day of the check.
    const QDate before = QDate::currentDate();
    // Lets the stored time lie up to a second behind the clock. In the first second after midnight
    // the subtraction wraps round to 23:59:59.
    const QTime start = QTime::currentTime().addMSecs(-1000);
    LogAdd(QStringLiteral("MARIA"), longOperation, longDetails);
    LogAdd(QStringLiteral("JOÃO"), QStringLiteral("EXCLUSÃO"), QString());

    const auto log =
        rows(QStringLiteral("SELECT LOG_CODIGO, LOG_DATA, LOG_HORA, LOG_USER, LOG_OPER, LOG_DETA "
                            "FROM LOG ORDER BY LOG_CODIGO"));
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0][0], QStringLiteral("1")); // numbered by the generator
    EXPECT_EQ(log[1][0], QStringLiteral("2"));
    auto q = VXDBManager()->OpenQuery(
        QStringLiteral("SELECT LOG_DATA, LOG_HORA FROM LOG WHERE LOG_CODIGO = 1"), true);
    EXPECT_GE(q->Fields(0).AsDate(), before);
    EXPECT_LE(q->Fields(0).AsDate(), QDate::currentDate());
    EXPECT_TRUE(q->Fields(1).AsTime().isValid());
    // Times compare only within one day. If the date has changed, or start wrapped to late evening
    // and lies after the current time, the comparison is left out.
    if (QDate::currentDate() == before && start.isValid() && start < QTime::currentTime()) {
        EXPECT_GE(q->Fields(1).AsTime(), start);
    }
    EXPECT_EQ(log[0][3], QStringLiteral("MARIA"));
    EXPECT_EQ(log[0][4], longOperation.left(100));
    EXPECT_EQ(log[0][5], longDetails); // a memo takes the whole text
    EXPECT_EQ(log[1][3], QStringLiteral("JOÃO"));
    EXPECT_EQ(log[1][4], QStringLiteral("EXCLUSÃO"));
    EXPECT_TRUE(log[1][5].isEmpty());
}

TEST_F(LogTest, NothingIsWrittenWhileTheLogIsOff)
{
    LogSettings.LogEnabled = false;
    LogAdd(QStringLiteral("MARIA"), QStringLiteral("OPERAÇÃO"), QStringLiteral("DETALHES"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM LOG")), QStringLiteral("0"));
}

TEST_F(LogTest, AFailedEntryReachesTheCallerAndWritesNothing)
{
    // One good entry comes first, so the count of 1 after the refusal shows both that B was not
    // written and that A was kept. C then shows that the log still accepts entries.
    LogAdd(QStringLiteral("MARIA"), QStringLiteral("A"), QString());
    // The user column holds 50 characters; the server refuses a longer name.
    EXPECT_THROW(LogAdd(QString(51, QLatin1Char('U')), QStringLiteral("B"), QString()), std::exception);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM LOG")), QStringLiteral("1"));
    LogAdd(QStringLiteral("MARIA"), QStringLiteral("C"), QString());
    EXPECT_EQ(rows(QStringLiteral("SELECT LOG_OPER FROM LOG ORDER BY LOG_CODIGO")),
              (QList<QStringList>{{QStringLiteral("A")}, {QStringLiteral("C")}}));
}

TEST_F(LogTest, PurgeDeletesTheEntriesOlderThanTheGivenDaysByTheServersDate)
{
    const int ages[] = {0, 1, 30, 31, 60, 61, 364, 365, 366, 400, 3000};
    for (int age : ages) {
        // The age doubles as the operation text: the UPDATE finds its row by it and kept() reports
        // the survivors by it. LogAdd stamps the workstation's date, which the UPDATE replaces
        // with one counted back from the server's.
        LogAdd(QStringLiteral("MARIA"), QString::number(age), QString());
        exec(QStringLiteral("UPDATE LOG SET LOG_DATA = CURRENT_DATE - %1 WHERE LOG_OPER = '%1'").arg(age));
    }
    auto kept = [this] {
        QStringList out;
        for (const QStringList &r : rows(QStringLiteral("SELECT LOG_OPER FROM LOG ORDER BY LOG_CODIGO")))
            out << r[0];
        return out;
    };
    // An entry exactly as old as the limit stays: 365 is kept, while 366, 400 and 3000 go.
    LogPurge(365);
    EXPECT_EQ(kept(), QStringLiteral("0 1 30 31 60 61 364 365").split(QLatin1Char(' ')));
    LogPurge(60);
    EXPECT_EQ(kept(), QStringLiteral("0 1 30 31 60").split(QLatin1Char(' ')));
    LogPurge(30);
    EXPECT_EQ(kept(), QStringLiteral("0 1 30").split(QLatin1Char(' ')));
    // Committed: another transaction sees the same.
    vxdb::Transaction other(&db);
    // A read-committed reader does not see another transaction's open deletes: with the last purge
    // uncommitted the count would be 5, not 3.
    other.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version");
    vxdb::Query q(&db, &other);
    q.setSQL(QStringLiteral("SELECT COUNT(*) FROM LOG"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 3);
}
