// The schema upgrade's progress window: its look, and what it shows while a
// real upgrade of two small databases runs.
#include "core/settings_fixture.h"
#include "framework/vx_comparedatabase_form.h"
#include "framework/vx_controls.h"
#include "framework/vx_theme.h"
#include "platform/db/vxdb.h"
#include "testutil.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Returns the first visible progress window among the application's top-level widgets, or null. A
// window that is created but hidden does not count, which lets the tests tell creation from
// showing.
TFrmCompareProgress *shownWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TFrmCompareProgress *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

} // namespace

TEST(CompareProgress, TheWindowAsTheUpgradeShowsIt)
{
    // Creating the object must not show anything yet; the window appears with Start.
    std::unique_ptr<TCompareProgress> progress = NewCompareProgressWindow();
    EXPECT_EQ(shownWindow(), nullptr);
    progress->Start(3);
    TFrmCompareProgress *f = shownWindow();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size(), QSize(400, 150));
    EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    // Compared with the whole screen, not the area left free by panels and task bars.
    EXPECT_EQ(f->geometry().center(), QGuiApplication::primaryScreen()->geometry().center());

    EXPECT_EQ(f->PnTitulo->Caption(), QStringLiteral("Alterando banco de dados, aguarde o processamento..."));
    EXPECT_EQ(f->PnTitulo->height(), 35);
    EXPECT_EQ(f->PnTitulo->Theme(), f->Tema);
    EXPECT_EQ(f->Tema->ThemeColors(), tcVermelho);
    EXPECT_TRUE(f->PnTitulo->font().bold());
    EXPECT_EQ(f->PnTitulo->font().pointSize(), 9);
    EXPECT_EQ(f->LblAviso->text(),
              QStringLiteral("Aguarde o término, não tente interrompe-lo de nenhuma forma para evitar danos aos dados."));
    EXPECT_TRUE(f->LblAviso->font().bold() && f->LblAviso->wordWrap());
    EXPECT_EQ(f->LblAcao->text(), QStringLiteral("aguardando ..."));
    EXPECT_EQ(f->Progresso->height(), 20);
    EXPECT_EQ(f->Progresso->minimum(), 0);
    // Three actions give a maximum of 2, because the bar holds the index of the current action,
    // counted from 0.
    EXPECT_EQ(f->Progresso->maximum(), 2);
    EXPECT_GT(f->Progresso->y(), f->LblAcao->y()); // at the bottom

    // The red theme's colours: hot selection end for texts and bar, normal
    // gradient start behind.
    TVXTheme red;
    // The expected colours come from a separate theme object, so the checks follow the theme if
    // its colours change.
    red.setThemeColors(tcVermelho);
    const QColor text = red.HotColors().SelColorEnd;
    const QColor back = red.NormalColors().GradientColorStart;
    EXPECT_EQ(f->LblAviso->palette().color(QPalette::WindowText), text);
    EXPECT_EQ(f->LblAcao->palette().color(QPalette::WindowText), text);
    EXPECT_EQ(f->Progresso->palette().color(QPalette::Highlight), text);
    EXPECT_EQ(f->palette().color(QPalette::Window), back);
    EXPECT_EQ(f->Panel->palette().color(QPalette::Window), back);
    EXPECT_EQ(f->LblAcao->palette().color(QPalette::Window), back);
    // A label does not paint its own background unless this is set, so the palette check alone
    // would not prove the colour is visible.
    EXPECT_TRUE(f->LblAcao->autoFillBackground());

    // Each action's description, and the bar moving on without passing its end.
    const char *steps[] = {"Excluir tabela VELHA", "Criar tabela NOVA", "Criar campo CLIENTES.CLI_FONE"};
    // Step changes the text and leaves the bar alone; Advance moves it. The bar reads 0, 1 and 2
    // at the three steps, and the third Advance leaves it at 2.
    for (int k = 0; k < 3; ++k) {
        progress->Step(QString::fromUtf8(steps[k]));
        EXPECT_EQ(f->LblAcao->text(), QString::fromUtf8(steps[k]));
        EXPECT_EQ(f->Progresso->value(), k);
        if (k == 1) {
            EXPECT_TRUE(f->grab().save(testutil::buildPath(QStringLiteral("compare_progress.png"))));
        }
        progress->Advance();
    }
    EXPECT_EQ(f->Progresso->value(), 2);

    // A QPointer turns null when its object is destroyed. No event loop runs between the reset and
    // the check, so the window has to be deleted at once, not later.
    QPointer<TFrmCompareProgress> gone(f);
    progress.reset();
    EXPECT_TRUE(gone.isNull());
}

// A recorder around the real window, so that the test sees what it showed.
class CompareProgressUpgrade : public ProgramFolderTest
{
  protected:
    // Also runs when an ASSERT ends the test early. The factory goes first because its lambda
    // holds this fixture, and the connections are closed before the base class cleans up. After a
    // full run this is the second close, so closing twice must be harmless.
    void TearDown() override
    {
        setCompareProgressFactory(nullptr);
        compare_closeconnection();
        ProgramFolderTest::TearDown();
    }

    // Creates a database file in the test's folder and returns its path. Each statement is
    // committed on its own so that the next can use the table it made, and the database is closed
    // so that the comparison can open the file.
    QString make(const QString &name, const QStringList &statements)
    {
        const QString file = path(name);
        vxdb::Database db;
        vxdb::Transaction tr;
        db.setDatabaseName(file);
        db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("lc_ctype=WIN1252");
        tr.setDefaultDatabase(&db);
        db.setDefaultTransaction(&tr);
        db.CreateDatabase();
        vxdb::Query q(&db);
        q.setParamCheck(false);
        for (const QString &s : statements) {
            q.setSQL(s);
            q.ExecSQL();
            tr.Commit();
        }
        db.Close();
        return file;
    }

  public:
    // One entry per Step call. The bar is -1 when no window was visible.
    struct Seen
    {
        QString action;
        int bar;
    };
    std::vector<Seen> seen;
    // Stays at -1 until Start is called, which tells a missing call from a total of zero.
    int started = -1;
};

TEST_F(CompareProgressUpgrade, ShowsEachActionOfARealUpgrade)
{
    // Passes each call to the real window first and reads the window afterwards; reading before
    // would record the previous action's text. The factory must set test before Start or Step
    // runs.
    struct Recorder : TCompareProgress
    {
        CompareProgressUpgrade *test;
        // Owned by the recorder, so the window goes away together with it.
        std::unique_ptr<TCompareProgress> real = NewCompareProgressWindow();
        void Start(int total) override
        {
            real->Start(total);
            test->started = total;
        }
        void Step(const QString &d) override
        {
            real->Step(d);
            TFrmCompareProgress *f = shownWindow();
            test->seen.push_back({f ? f->LblAcao->text() : QStringLiteral("<no window>"), f ? f->Progresso->value() : -1});
        }
        void Advance() override { real->Advance(); }
    };
    setCompareProgressFactory([this] {
        auto r = std::make_unique<Recorder>();
        r->test = this;
        return r;
    });

    // Both databases have this table, so it causes no action by itself. The differences are VELHA,
    // found only in the working database, and NOVA and CLI_FONE, found only in the reference:
    // three actions.
    const QString table = QStringLiteral("CREATE TABLE CLIENTES (CLI_CODIGO INTEGER NOT NULL, CLI_NOME VARCHAR(40), "
                                         "CONSTRAINT PK_CLIENTES PRIMARY KEY (CLI_CODIGO))");
    const QString ref = make(QStringLiteral("REF.FDB"),
                             {table, QStringLiteral("ALTER TABLE CLIENTES ADD CLI_FONE VARCHAR(20)"),
                              QStringLiteral("CREATE TABLE NOVA (N INTEGER)")});
    const QString work = make(QStringLiteral("WORK.FDB"),
                              {table, QStringLiteral("CREATE TABLE VELHA (V INTEGER)"),
                               QStringLiteral("INSERT INTO CLIENTES VALUES (1, 'ANA')")});
    ASSERT_TRUE(compare_openconnection(ref, work));
    compare_analisar();
    QStringList expected;
    // Drops come before changes, the order in which the upgrade is expected to run them. The
    // descriptions are copied here, before the upgrade runs and the connections close.
    for (const TDefItems *list : {&DropActions(), &ChangeActions()})
        for (int i = 0; i < list->Count(); ++i)
            expected << list->GetItem(i)->Descricao;
    ASSERT_EQ(expected.size(), 3) << expected.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(compare_corrigir(true)) << UpgradeErrors.toStdString();
    compare_closeconnection();

    EXPECT_EQ(started, 3);
    ASSERT_EQ(seen.size(), 3u);
    // By the time of action k the bar has advanced k times, so it must read k.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(seen[k].action, expected[k]);
        EXPECT_EQ(seen[k].bar, k);
    }
    EXPECT_EQ(shownWindow(), nullptr); // closed and freed with the pass
}
