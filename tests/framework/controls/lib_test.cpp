// The input boxes answered through the modal hook, the option list, the
// postal-code lookup against a fake service, and the small helpers.
#include "editors_db.h"
#include "tests/platform/net/fakehttp.h"
#include "framework/vx_controls.h"
#include "framework/vx_lib.h"
#include "platform/net/http.h"
#include "platform/report/report.h"
#include "platform/ui/modal.h"
#include "vx_inifile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Types the keys into the input box's control and presses the final key.
ui::ModalAnswer typeAnd(const QString &keys, int finalKey = Qt::Key_Return)
{
    // The keys are captured by value because the answer runs later, when the dialog opens and the
    // arguments of typeAnd may be gone.
    return [keys, finalKey](QDialog &d) {
        // A cast to a reference throws when some other dialog was opened, so the answer cannot go
        // on with the wrong type.
        auto &f = dynamic_cast<TFormValue &>(d);
        // An input made of several widgets hands its focus to an inner one. The keys must go to
        // that widget, as they would for a user.
        QWidget *w = f.Input->focusProxy() ? f.Input->focusProxy() : f.Input;
        w->setFocus();
        // Without a mask, the selection makes the typed text replace the default. With a mask,
        // typing starts at the first position so that the digits fill the mask from the left.
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (e->inputMask().isEmpty())
                e->selectAll();
            else
                e->setCursorPosition(0);
        }
        QTest::keyClicks(w, keys);
        QTest::keyClick(w, static_cast<Qt::Key>(finalKey));
        // The dialog's own result is passed on, so whether the box counts as confirmed depends on
        // what the final key did to it.
        return f.result();
    };
}

} // namespace

TEST(InputBox, EachKindReturnsItsValue)
{
    struct Case
    {
        int kind;
        QString keys;
        QVariant expected;
    };
    // Dates and times are typed as digits without separators: 25122026 is 25 December 2026,
    // returned as a date and time at midnight. Decimals are typed with a comma.
    const Case cases[] = {
        {0, QStringLiteral("abc"), QStringLiteral("abc")},
        {1, QStringLiteral("25122026"), QDateTime(QDate(2026, 12, 25), QTime(0, 0))},
        {2, QStringLiteral("0830"), QTime(8, 30)},
        {3, QStringLiteral("2,5"), 2.5},
        {4, QStringLiteral("10"), 10.0},
        {5, QStringLiteral("19,9"), 19.9},
        {6, QStringLiteral("7"), 7},
        {10, QStringLiteral("segredo"), QStringLiteral("segredo")},
    };
    for (const Case &c : cases) {
        ui::ModalAnswers answers;
        // The answer is found by the dialog's title and has to be in place before GetValueForm,
        // which returns once the box has closed.
        answers.add(QStringLiteral("Valor"), typeAnd(c.keys));
        QVariant result;
        EXPECT_TRUE(GetValueForm(c.kind, QStringLiteral("Valor"), QStringLiteral("Informe"), QVariant(), result))
            << c.kind;
        EXPECT_EQ(result, c.expected) << c.kind;
    }
}

TEST(InputBox, PasswordShowsAStarForEachCharacter)
{
    ui::ModalAnswers answers;
    QString shown;
    // Capturing by reference is fine here: the answer runs inside the GetValueForm call below,
    // while shown still exists.
    answers.add(QStringLiteral("Senha"), [&shown](QDialog &d) {
        auto &f = dynamic_cast<TFormValue &>(d);
        auto *e = qobject_cast<QLineEdit *>(f.Input);
        e->setFocus();
        QTest::keyClicks(e, QStringLiteral("abc1"));
        // displayText is what the user sees, the stars. The result checked at the end must still
        // hold the typed characters.
        shown = e->displayText();
        QTest::keyClick(e, Qt::Key_Return);
        return f.result();
    });
    QVariant result;
    ASSERT_TRUE(GetValueForm(10, QStringLiteral("Senha"), QStringLiteral("Informe"), QVariant(), result));
    EXPECT_EQ(shown, QStringLiteral("****"));
    EXPECT_EQ(result.toString(), QStringLiteral("abc1"));
}

TEST(InputBox, MemoCheckBoxOptionsAndLookup)
{
    ui::ModalAnswers answers;
    // Enter in the memo makes a new line; F2 confirms.
    answers.add(QStringLiteral("Memo"), typeAnd(QStringLiteral("a\rb"), Qt::Key_F2));
    QVariant result;
    ASSERT_TRUE(GetValueForm(7, QStringLiteral("Memo"), QString(), QVariant(), result));
    // The Enter typed as a carriage return comes back as a line feed.
    EXPECT_EQ(result.toString(), QStringLiteral("a\nb"));

    answers.add(QStringLiteral("Marcar"), [](QDialog &d) {
        auto &f = dynamic_cast<TFormValue &>(d);
        // For this kind the prompt argument becomes the caption of the check box itself.
        EXPECT_EQ(qobject_cast<QCheckBox *>(f.Input)->text(), QStringLiteral("Ativo"));
        qobject_cast<QCheckBox *>(f.Input)->setChecked(true);
        QTest::keyClick(f.Input, Qt::Key_Return);
        return f.result();
    });
    ASSERT_TRUE(GetValueForm(8, QStringLiteral("Marcar"), QStringLiteral("Ativo"), QVariant(), result));
    EXPECT_EQ(result, QVariant(true));

    // A default not among the values selects nothing; the chosen item gives its value.
    answers.add(QStringLiteral("Opção"), [](QDialog &d) {
        auto &f = dynamic_cast<TFormValue &>(d);
        auto *c = qobject_cast<QComboBox *>(f.Input);
        EXPECT_EQ(c->currentIndex(), -1);
        c->setCurrentIndex(1);
        QTest::keyClick(c, Qt::Key_Return);
        return f.result();
    });
    // Two parallel lists with one entry per line, first the texts shown and then the values
    // returned: index 1 shows Inativo and returns I.
    ASSERT_TRUE(GetValueForm(9, QStringLiteral("Opção"), QString(), QStringLiteral("Z"), result,
                             QStringLiteral("Ativo\nInativo"), QStringLiteral("A\nI")));
    EXPECT_EQ(result.toString(), QStringLiteral("I"));

    answers.add(QStringLiteral("Grupo"), typeAnd(QString(), Qt::Key_Return));
    // For the lookup the two list arguments carry field names, the key and then the text to show.
    // The table, the condition and the database follow. Nothing is typed, so the default key 4
    // must come back.
    ASSERT_TRUE(GetValueForm(11, QStringLiteral("Grupo"), QString(), 4, result, QStringLiteral("GRU_CODIGO"),
                             QStringLiteral("GRU_NOME"), false, ccNormal, QStringLiteral("GRUPO"),
                             QStringLiteral("WHERE GRU_ATIVO = 'S'"), &editorsdb::instance().db));
    EXPECT_EQ(result.toInt(), 4);

    // Delete empties the lookup: no key is chosen.
    answers.add(QStringLiteral("Grupo"), [](QDialog &d) {
        auto &f = dynamic_cast<TFormValue &>(d);
        f.Input->setFocus();
        QTest::keyClick(f.Input, Qt::Key_Delete);
        EXPECT_EQ(qobject_cast<QComboBox *>(f.Input)->currentIndex(), -1);
        QTest::keyClick(f.Input, Qt::Key_Return);
        return f.result();
    });
    ASSERT_TRUE(GetValueForm(11, QStringLiteral("Grupo"), QString(), 4, result, QStringLiteral("GRU_CODIGO"),
                             QStringLiteral("GRU_NOME"), false, ccNormal, QStringLiteral("GRUPO"),
                             QStringLiteral("WHERE GRU_ATIVO = 'S'"), &editorsdb::instance().db));
    // Confirming an empty lookup still returns true; the caller can tell that nothing was chosen
    // only from the value, which reads as 0.
    EXPECT_EQ(result.toInt(), 0);
}

TEST(InputBox, CancelKeepsTheDefault)
{
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("Nome"), typeAnd(QStringLiteral("xyz"), Qt::Key_Escape));
    // Starts as true, so that the cancelled box has to set it to false.
    bool confirmed = true;
    EXPECT_EQ(GetValueString(QStringLiteral("Nome"), QStringLiteral("padrão"), confirmed), QStringLiteral("padrão"));
    EXPECT_FALSE(confirmed);
    answers.add(QStringLiteral("Nome"), [](QDialog &d) {
        auto &f = dynamic_cast<TFormValue &>(d);
        qobject_cast<QLineEdit *>(f.Input)->clear();
        QTest::keyClick(f.Input, Qt::Key_Return);
        return f.result();
    });
    // An emptied field that is confirmed counts as an answer: the empty text is returned and not
    // the default. The flag tells this apart from a cancel.
    EXPECT_EQ(GetValueString(QStringLiteral("Nome"), QStringLiteral("padrão"), confirmed), QString());
    EXPECT_TRUE(confirmed);

    answers.add(QStringLiteral("Data"), typeAnd(QStringLiteral("02011900")));
    // A date comes back as a day number with 30 December 1899 as day 0, so 1 January 1900 is 2 and
    // 2 January 1900 is 3.
    EXPECT_DOUBLE_EQ(GetValue(QStringLiteral("D"), QStringLiteral("Data"), 0), 3.0);
    answers.add(QStringLiteral("Outro"), typeAnd(QStringLiteral("1,5")));
    EXPECT_DOUBLE_EQ(GetValue(QStringLiteral("X"), QStringLiteral("Outro"), 0), 1.5);
}

TEST(OptionList, ConditionFromTheCheckedItems)
{
    struct Case
    {
        std::vector<int> checked;
        bool all;
        int result;
        QString expected;
    };
    // Each checked item becomes a comparison in brackets, joined with OR, and a quote inside a
    // value is doubled. Choosing everything gives an empty condition, meaning no restriction.
    // Choosing nothing and cancelling both give N/D, which is not SQL, so a caller has to test for
    // it before building a query.
    const Case cases[] = {
        {{0, 2}, false, ui::mrOk, QStringLiteral("(TIPO='A') OR (TIPO='O''B')")},
        {{}, true, ui::mrOk, QString()},
        {{}, false, ui::mrOk, QStringLiteral("N/D")},
        {{0}, false, ui::mrCancel, QStringLiteral("N/D")},
    };
    for (const Case &c : cases) {
        ui::ModalAnswers answers;
        answers.add(QStringLiteral("Tipos"), [&c](QDialog &d) {
            auto &f = dynamic_cast<TFrmListaOpt &>(d);
            for (int i : c.checked)
                f.CKL->item(i)->setCheckState(Qt::Checked);
            f.CkTudo->setChecked(c.all);
            // Ticking the box for everything disables the list, so single items cannot be changed
            // while it is on.
            EXPECT_EQ(f.CKL->isEnabled(), !c.all);
            // The key preview sees what the user types, which reaches the
            // focused control.
            QWidget *focused = f.focusWidget() ? f.focusWidget() : &f;
            QTest::keyClick(focused, c.result == ui::mrOk ? Qt::Key_F2 : Qt::Key_Escape);
            return f.result();
        });
        EXPECT_EQ(GetSQLOptionList(QStringLiteral("A\nB\nO'B"), QStringLiteral("TIPO"), QStringLiteral("Tipos")),
                  c.expected);
    }
}

TEST(Cep, TwoServicesBehindTheirSettings)
{
    QStringList asked;
    QByteArray first = "<resultado>0</resultado>";
    QByteArray second = R"({"tipoDeLogradouro":"Rua","logradouro":"das Flores","bairro":"Centro",)"
                        R"("cidade":"Curitiba","estado":"PR"})";
    // The answers are captured by reference, so assigning to first or second later in the test
    // changes what the services return. The function must be removed again before these locals go
    // away.
    vxlib::setFetch([&](const QString &url) {
        asked << url;
        return url.startsWith(QStringLiteral("http://127.0.0.1:1")) ? first : second;
    });
    QTemporaryDir folder;
    // This is the path of the program file, not of its folder. The answer file is therefore
    // expected beside prog, directly in the temporary folder.
    vxinifile::setProgramPath(folder.filePath(QStringLiteral("prog")));
    const QString answerFile = folder.filePath(QStringLiteral("resultadocep.xml"));
    QString street = QStringLiteral("x"), district, city, state;
    // Off while the addresses are empty.
    vxlib::cepSettings() = {QString(), QString()};
    EXPECT_FALSE(GetCEP(1310100, street, district, city, state));
    // With empty addresses no request goes out at all, which is more than the lookup merely
    // failing.
    EXPECT_TRUE(asked.isEmpty());

    vxlib::cepSettings() = {QStringLiteral("http://127.0.0.1:1"), QStringLiteral("http://127.0.0.1:2")};
    ASSERT_TRUE(GetCEP(1310100, street, district, city, state));
    // The code is passed as a number and loses its leading zero; the request pads it to eight
    // digits, so 1310100 is asked as 01310100. The second service is asked after the first has
    // answered that it found nothing.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("http://127.0.0.1:1/web_cep.php?cep=01310100"),
                                  QStringLiteral("http://127.0.0.1:2/cep/01310100")}));
    // The kind of street and its name come as separate fields and are joined with a space.
    EXPECT_EQ(street, QStringLiteral("Rua das Flores"));
    EXPECT_EQ(district, QStringLiteral("Centro"));
    EXPECT_EQ(city, QStringLiteral("Curitiba"));
    EXPECT_EQ(state, QStringLiteral("PR"));
    // The last answer stays in the program's folder.
    QFile kept(answerFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The file holds the answer of the second service, so the later answer has replaced the first
    // one.
    EXPECT_EQ(kept.readAll(), second);
    kept.close();

    first = "<cidade>Recife</cidade><uf>PE</uf><bairro>Boa Vista</bairro>"
            "<tipo_logradouro>Avenida</tipo_logradouro><logradouro>Conde</logradouro>";
    // This answer has no resultado tag, and the lookup still succeeds with the city it holds.
    ASSERT_TRUE(GetCEP(50050000, street, district, city, state));
    EXPECT_EQ(street, QStringLiteral("Avenida Conde"));
    EXPECT_EQ(city, QStringLiteral("Recife"));

    // An answer of the second service without a city: not found, and what it
    // held is handed back all the same.
    first = "<resultado>0</resultado>";
    second = R"({"tipoDeLogradouro":"Rua","logradouro":"Sem Cidade","bairro":"Alto","cidade":"","estado":"PR"})";
    EXPECT_FALSE(GetCEP(80000000, street, district, city, state));
    EXPECT_EQ(street, QStringLiteral("Rua Sem Cidade"));
    EXPECT_EQ(city, QString());

    // An answer that cannot be read leaves the caller's variables alone, unlike the case before,
    // where a readable answer without a city still filled in the street.
    second = "<error>";
    street = QStringLiteral("mantido");
    EXPECT_FALSE(GetCEP(1, street, district, city, state));
    EXPECT_EQ(street, QStringLiteral("mantido"));
    // A folder that cannot be written: both services fail.
    first = "<cidade>Recife</cidade>";
    // The first service would give a city here, so the folder is what makes the lookup fail.
    vxinifile::setProgramPath(QStringLiteral("/proc/nao/existe/prog"));
    EXPECT_FALSE(GetCEP(50050000, street, district, city, state));
    EXPECT_EQ(street, QStringLiteral("mantido"));
    // Path, fetch function and settings are shared by the whole process. They are put back so that
    // later tests do not use this test's folder or call a lambda whose locals are gone.
    vxinifile::setProgramPath(QString());
    vxlib::setFetch({});
    vxlib::cepSettings() = {};
}

// Out of the box both services have an address, and the program's web client
// reaches them: here a loopback server stands in for the two.
TEST(Cep, DefaultsAndTheWebClientAgainstALoopbackServer)
{
    const vxlib::CepSettings defaults;
    EXPECT_TRUE(defaults.republicaAddress.startsWith(QStringLiteral("http")));
    EXPECT_TRUE(defaults.correioAddress.startsWith(QStringLiteral("http")));

    QTemporaryDir folder;
    vxinifile::setProgramPath(folder.filePath(QStringLiteral("prog")));
    net::setLoopbackOnly(true);
    // One server plays both services, told apart by the first part of the path. Replies are looked
    // up by path and query together.
    testutil::FakeHttpServer server(
        {{QStringLiteral("/republica/web_cep.php?cep=01310100"),
          {200, "<webservicecep><resultado>1</resultado><uf>SP</uf><cidade>S\xc3\xa3o Paulo</cidade>"
                "<bairro>Bela Vista</bairro><tipo_logradouro>Avenida</tipo_logradouro>"
                "<logradouro>Paulista</logradouro></webservicecep>",
           {},
           false}},
         {QStringLiteral("/republica/web_cep.php?cep=80010000"), {200, "<resultado>0</resultado>", {}, false}},
         {QStringLiteral("/correio/cep/80010000"),
          {200, R"({"tipoDeLogradouro":"Rua","logradouro":"XV de Novembro","bairro":"Centro",)"
                R"("cidade":"Curitiba","estado":"PR"})",
           {},
           false}}});
    // The server has to exist before this line, because the addresses of both services are built
    // from its own.
    vxlib::cepSettings() = {server.url(QStringLiteral("/republica")), server.url(QStringLiteral("/correio"))};
    // The program's own web client takes the place of a lambda, so the requests really pass
    // through the network code.
    vxlib::setFetch(net::fetch);
    QString street, district, city, state;
    ASSERT_TRUE(GetCEP(1310100, street, district, city, state));
    EXPECT_EQ(street, QStringLiteral("Avenida Paulista"));
    EXPECT_EQ(district, QStringLiteral("Bela Vista"));
    // The reply spells this letter as the two UTF-8 bytes C3 A3, so the check also covers the
    // decoding of the answer.
    EXPECT_EQ(city, QStringLiteral("São Paulo"));
    EXPECT_EQ(state, QStringLiteral("SP"));
    ASSERT_TRUE(GetCEP(80010000, street, district, city, state));
    EXPECT_EQ(street, QStringLiteral("Rua XV de Novembro"));
    EXPECT_EQ(city, QStringLiteral("Curitiba"));
    // A code neither service knows: both asked, nothing found.
    EXPECT_FALSE(GetCEP(99999999, street, district, city, state));
    // The first code is found at once and costs one request; the second and third codes ask both
    // services: 1 + 2 + 2 = 5. A hit at the first service therefore skips the second.
    EXPECT_EQ(server.requests().size(), 5);
    vxinifile::setProgramPath(QString());
    vxlib::setFetch({});
    vxlib::cepSettings() = {};
    net::setLoopbackOnly(false);
}

TEST(Lib, SmallHelpers)
{
    EXPECT_EQ(GetTextTag(QStringLiteral("<a><uf>SP</uf></a>"), QStringLiteral("uf")), QStringLiteral("SP"));
    // A tag that does not occur gives an empty text, the same as an empty tag would.
    EXPECT_EQ(GetTextTag(QStringLiteral("nada"), QStringLiteral("uf")), QString());

    QFont font(QStringLiteral("Arial"));
    // A size in pixels keeps the heights independent of the screen's resolution.
    font.setPixelSize(12);
    const int line = GetMemoAutoHeight(font, QString(), 100) - 2;
    EXPECT_GT(line, 0);
    EXPECT_EQ(GetMemoAutoHeight(font, QStringLiteral("a\nb"), 100), 2 * line + 2);
    // Without a line break, the height can grow only by wrapping at the width of 100.
    EXPECT_GT(GetMemoAutoHeight(font, QString(200, QLatin1Char('W')), 100), 3 * line);

    QWidget form;
    auto *a = new QLineEdit(&form);
    auto *b = new QLineEdit(&form);
    // Focus can move between the fields only in a shown and active window, so both steps come
    // before setFocus.
    form.show();
    QApplication::setActiveWindow(&form);
    a->setFocus();
    QChar key = QLatin1Char('\r');
    // Enter is used up: the key is cleared so that it is not handled again, and the focus goes to
    // the field created next.
    EnterTAB(&form, key);
    EXPECT_TRUE(key.isNull());
    EXPECT_TRUE(b->hasFocus());
    key = QLatin1Char('x');
    // Other keys pass through unchanged.
    EnterTAB(&form, key);
    EXPECT_EQ(key, QLatin1Char('x'));
}

TEST(FileDialogs, FiltersPairByPairAndTheChosenFile)
{
    const auto dir = testutil::tempDir();
    const QString chosen = dir->filePath(QStringLiteral("logo.png"));
    // Creates an empty file, so that the dialog has a real one to select.
    QFile(chosen).open(QIODevice::WriteOnly);
    const QStringList descriptions{QStringLiteral("Imagens"), QStringLiteral("Todos os arquivos")};
    const QStringList masks{QStringLiteral("*.jpg;*.png"), QStringLiteral("*.*")};

    ui::ModalAnswers answers;
    QStringList filters;
    QString suffix;
    // This answer is registered under the class name and not under a title, as the input boxes
    // are. The locals captured by reference are read after GetOpenDialog has returned.
    answers.add(QStringLiteral("QFileDialog"), [&](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        filters = fd.nameFilters();
        suffix = fd.defaultSuffix();
        EXPECT_EQ(fd.acceptMode(), QFileDialog::AcceptOpen);
        // The dialog only fills in its name field while that has no focus.
        if (QWidget *w = fd.focusWidget())
            w->clearFocus();
        fd.selectFile(chosen);
        return int(QDialog::Accepted);
    });
    // A second answer under the same name serves the second dialog, so the order of adding
    // matters.
    answers.add(QStringLiteral("QFileDialog"), 0); // then cancelled
    QString file = QStringLiteral("anterior");
    EXPECT_TRUE(GetOpenDialog(file, descriptions, masks, QStringLiteral(".png")));
    EXPECT_EQ(file, chosen);
    // Description and mask are paired by index, and the semicolons between masks become the spaces
    // that Qt expects.
    EXPECT_EQ(filters, QStringList({QStringLiteral("Imagens (*.jpg *.png)"), QStringLiteral("Todos os arquivos (*.*)")}));
    // The dot in front of the extension is dropped; the second call passes the extension without
    // one.
    EXPECT_EQ(suffix, QStringLiteral("png"));
    file = QStringLiteral("anterior");
    EXPECT_FALSE(GetOpenDialog(file, descriptions, masks, QStringLiteral("png")));
    // A cancelled dialog leaves the caller's file name as it was.
    EXPECT_EQ(file, QStringLiteral("anterior"));

    // The save dialog is only built: nothing opens until the caller runs it.
    const std::unique_ptr<QFileDialog> save =
        SaveDialog(QStringLiteral("csv"), {QStringLiteral("Texto separado")}, {QStringLiteral("*.csv")});
    // Still the two open dialogs from above, so building the save dialog opened nothing.
    EXPECT_EQ(answers.opened().size(), 2);
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save->nameFilters(), QStringList{QStringLiteral("Texto separado (*.csv)")});
    EXPECT_EQ(save->defaultSuffix(), QStringLiteral("csv"));
    EXPECT_FALSE(save->isVisible());
}

TEST(ReportHelpers, PictureFromFileAndBandFittedToItsControls)
{
    const auto dir = testutil::tempDir();
    const QString png = dir->filePath(QStringLiteral("foto.png"));
    QImage picture(12, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(png));

    vxreport::Report report;
    vxreport::Band *band = report.addBand(vxreport::BandType::Detail, 50);
    auto *image = band->add<vxreport::Image>();
    CarregaFotoFR(png, image);
    EXPECT_EQ(image->picture.size(), QSize(12, 8));
    CarregaFotoFR(dir->filePath(QStringLiteral("nada.png")), image); // a missing file empties it
    EXPECT_TRUE(image->picture.isNull());

    struct Placed
    {
        vxreport::Control *control;
        double top, height;
        bool visible;
    };
    auto *label = band->add<vxreport::Label>();
    auto *memo = band->add<vxreport::Memo>();
    auto *bar = band->add<vxreport::Barcode>();
    // The bottoms are 30 + 40 = 70, 10 + 16 = 26, 100 + 20 = 120 and 60 + 5 = 65. The memo reaches
    // lowest but is hidden, so 70 counts, and one unit is added below it.
    const Placed placed[] = {{image, 30, 40, true}, {label, 10, 16, true}, {memo, 100, 20, false}, {bar, 60, 5, true}};
    for (const Placed &p : placed) {
        p.control->top = p.top;
        p.control->height = p.height;
        p.control->visible = p.visible;
    }
    AdjustBandHeight(band);
    EXPECT_DOUBLE_EQ(band->height, 71); // the image's bottom, the hidden memo left out
    for (const Placed &p : placed)
        p.control->visible = false;
    AdjustBandHeight(band);
    // With no visible control the lowest bottom is 0, and the added unit remains. The band also
    // shrinks from 71 here, so its height is worked out anew and does not merely grow.
    EXPECT_DOUBLE_EQ(band->height, 1);
}
