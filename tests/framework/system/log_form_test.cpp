// The log window on a working database: the search by dates, operation and
// details, the details of the clicked row, and the deletion of old entries.
#include "framework/vx_controls.h"
#include "framework/vx_dbgrid.h"
#include "framework/vx_log_form.h"
#include "userwin_fixture.h"

#include <QLabel>

namespace {

// Adds five log entries to the database prepared by the base fixture and gives the tests one way
// to open the log window, work in it and close it.
class LogWindowTest : public UserWindowTest
{
  protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below need its database.
        UserWindowTest::SetUp();
        // Dates are counted back from today, so the three-day opening range and the 30 and 60 day
        // limits select the same rows whenever the test runs.
        const QDate today = QDate::currentDate();
        struct Entry
        {
            int age;
            const char *time, *user, *oper, *details;
        };
        // The ages sit on either side of the limits: 2 falls within the opening range and 10
        // outside it, while 40 is past 30 days but not past 60. The two rows of today are inserted
        // latest first, so listing BRUNO at 09:00 before ANA at 10:00 proves the sort by time.
        const Entry entries[] = {
            {0, "10:00:00", "ANA", "Venda", "Venda 12 de R$ 10,00"},
            {0, "09:00:00", "BRUNO", "Cliente Alterado", "Cliente 7: limite"},
            {2, "18:30:00", "ANA", "Devolução", "Nota 55 de O'Brien"},
            {10, "08:00:00", "BRUNO", "Venda", "venda 3"},
            {40, "08:00:00", "CARLA", "Inutilização", "NF 100 a 110"},
        };
        for (const Entry &e : entries)
            exec(QStringLiteral("INSERT INTO LOG (LOG_CODIGO, LOG_DATA, LOG_HORA, LOG_USER, LOG_OPER, LOG_DETA) "
                                "VALUES (GEN_ID(GEN_LOG_ID, 1), :P1, :P2, :P3, :P4, :P5)"),
                 {today.addDays(-e.age).toString(QStringLiteral("dd/MM/yyyy")), QString::fromLatin1(e.time),
                  QString::fromLatin1(e.user), QString::fromUtf8(e.oper), QString::fromUtf8(e.details)});
    }

    // Date, user and operation of every row the window lists, in order.
    static QStringList listed(TFrmLog &f)
    {
        // The day count runs from today to the entry, so past dates are negative: an entry two
        // days old gives -2. Walking the rows leaves the cursor at the end, and a caller that
        // needs a row must move it again.
        QStringList out;
        vxdb::DataSet *ds = f.DataSet();
        for (ds->First(); !ds->Eof(); ds->Next())
            out << QStringLiteral("%1 %2 %3")
                       .arg(QDate::currentDate().daysTo(ds->FieldByName(QStringLiteral("LOG_DATA")).AsDate()))
                       .arg(ds->FieldByName(QStringLiteral("LOG_USER")).AsString(),
                            ds->FieldByName(QStringLiteral("LOG_OPER")).AsString());
        return out;
    }

    // The body also receives the answers, so it can add those for confirmation boxes opened while
    // the log window is up.
    void logWindow(const std::function<void(TFrmLog &, ui::ModalAnswers &)> &body)
    {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("LOG de Operações"), [&](QDialog &d) {
            // Casting to a reference throws if another kind of window turns up under this title.
            body(dynamic_cast<TFrmLog &>(d), answers);
            // A body may close the window itself; otherwise Escape ends it here so that LogShow
            // can return.
            if (d.isVisible())
                press(d, Qt::Key_Escape);
            return d.result();
        });
        LogShow();
        ASSERT_FALSE(answers.opened().isEmpty());
        // Catches a box that the body did not expect, which would otherwise go unnoticed.
        for (const ui::OpenedWindow &w : answers.opened())
            EXPECT_TRUE(w.answered) << w.title.toStdString();
    }
};

} // namespace

TEST_F(LogWindowTest, SearchesByDateOperationAndDetails)
{
    logWindow([&](TFrmLog &f, ui::ModalAnswers &) {
        EXPECT_TRUE(f.isMaximized());
        // Opened on the last three days, by date and time.
        EXPECT_EQ(listed(f), (QStringList{QStringLiteral("-2 ANA Devolução"), QStringLiteral("0 BRUNO Cliente Alterado"),
                                          QStringLiteral("0 ANA Venda")}));
        savePicture(f, QStringLiteral("userwin_log.png"));
        struct Search
        {
            int from, to; // days back; 99 leaves the field empty
            const char *oper, *details;
            QStringList expected;
        };
        // Both bounds count back from today, so from 12 to 5 keeps only the entry 10 days old, and
        // a bound left empty is open on that side. The operation is matched in any case, so VENDA
        // finds Venda. In the details, Venda finds sale 12 but not the lower-case "venda 3".
        // Quotes are searched for as plain text: O'Brien finds its row, and the last search finds
        // nothing.
        const Search searches[] = {
            {12, 5, "", "", {QStringLiteral("-10 BRUNO Venda")}},
            {99, 99, "", "", {QStringLiteral("-40 CARLA Inutilização"), QStringLiteral("-10 BRUNO Venda"),
                              QStringLiteral("-2 ANA Devolução"), QStringLiteral("0 BRUNO Cliente Alterado"),
                              QStringLiteral("0 ANA Venda")}},
            {99, 1, "", "", {QStringLiteral("-40 CARLA Inutilização"), QStringLiteral("-10 BRUNO Venda"),
                             QStringLiteral("-2 ANA Devolução")}},
            {99, 99, "VENDA", "", {QStringLiteral("-10 BRUNO Venda"), QStringLiteral("0 ANA Venda")}},
            {99, 99, "", "Venda", {QStringLiteral("0 ANA Venda")}}, // details: case matters
            {99, 99, "", "O'Brien", {QStringLiteral("-2 ANA Devolução")}},
            {99, 99, "x' OR 1=1 --", "", {}},
        };
        const QDate today = QDate::currentDate();
        for (const Search &s : searches) {
            SCOPED_TRACE(std::string(s.oper) + s.details + " " + std::to_string(s.from));
            // An invalid QVariant empties the date field, clearing what the previous search put
            // there.
            f.EdtIni->setValue(s.from == 99 ? QVariant() : QVariant(today.addDays(-s.from)));
            f.EdtFim->setValue(s.to == 99 ? QVariant() : QVariant(today.addDays(-s.to)));
            f.EdtOpera->setText(QString::fromUtf8(s.oper));
            f.EdtDetalhes->setText(QString::fromUtf8(s.details));
            f.EdtOpera->setFocus();
            press(f, Qt::Key_F2);
            EXPECT_EQ(listed(f), s.expected);
        }
        // A half-typed date adds no condition.
        f.EdtOpera->clear();
        f.EdtIni->setValue(QVariant());
        f.EdtFim->setText(QStringLiteral("12/"));
        press(f, Qt::Key_F2);
        EXPECT_EQ(listed(f).size(), 5);
        // A click shows the whole details of the row.
        f.DataSet()->First();
        f.DBGtabela->setCurrentIndex(f.DBGtabela->model()->index(0, 0));
        // Setting the current index does not emit clicked, so the signal is sent by hand.
        emit f.DBGtabela->clicked(f.DBGtabela->model()->index(0, 0));
        EXPECT_EQ(f.LblDetalhes->text(), QStringLiteral("NF 100 a 110"));
    });
}

TEST_F(LogWindowTest, DeletesEntriesOlderThanThirtyOrSixtyDays)
{
    const QString count = QStringLiteral("SELECT COUNT(*) FROM LOG");
    logWindow([&](TFrmLog &f, ui::ModalAnswers &answers) {
        // Result 2 declines the confirmation and result 1, used further down, accepts it.
        answers.add(QStringLiteral("Limpar Log"), ui::answerResult(2));
        press(f, Qt::Key_F4); // refused
        EXPECT_EQ(value(count), QStringLiteral("5"));
        answers.add(QStringLiteral("Limpar Log"), ui::answerResult(1));
        press(f, Qt::Key_F3); // more than 60 days: none
        EXPECT_EQ(value(count), QStringLiteral("5"));
        // Only the entry 40 days old passes this limit. The one of 10 days and the three newer
        // ones remain, so the count drops from 5 to 4.
        press(f, Qt::Key_F4); // more than 30 days
        EXPECT_EQ(value(count), QStringLiteral("4"));
    });
}
