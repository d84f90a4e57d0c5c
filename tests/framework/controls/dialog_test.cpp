/*
 * Opens the application's message and file dialogs through their own routines, with nobody at the
 * keyboard, and checks what they showed, returned and played. An answer is queued in
 * ui::ModalAnswers under a window title or class name before the routine is called; the queued
 * function then gets the open dialog and reads or operates it. What it sees is copied out at that
 * moment, into Seen, LongSeen or captured locals, and checked after the routine returns. Sounds go
 * to a FakeSound installed as the global device. The MsgLista... globals outlive a test, so tests
 * that show the choice list set them first.
 */
#include "framework/vx_controls.h"
#include "framework/vx_comboradiobox.h"
#include "framework/vx_dialog.h"
#include "framework/vx_dialog_form.h"
#include "framework/vx_theme.h"
#include "framework/vx_trataerros.h"
#include "platform/os/sound.h"
#include "platform/ui/modal.h"

#include "testutil.h"
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records what would have been played.
struct FakeSound : os::SoundDevice
{
    QStringList played;
    QList<os::BeepKind> beeps;
    bool playFile(const QString &path) override
    {
        // Keeps the bare file name, so expectations such as "erro.wav" hold wherever the test
        // program lies.
        played.append(QFileInfo(path).fileName());
        // Reports success without touching an audio device, so the caller sees every file as
        // played.
        return true;
    }
    void beep(os::BeepKind kind) override { beeps.append(kind); }
};

// Installs its own fake as the sound device for as long as it lives. The destructor takes it out
// again, since the global would otherwise point to a destroyed object. Scopes must not overlap:
// the end of one removes whatever device is set.
struct SoundScope
{
    FakeSound fake;
    SoundScope() { os::setSoundDevice(&fake); }
    ~SoundScope() { os::setSoundDevice(nullptr); }
};

// What the user saw in the dialog, read while it was shown.
struct Seen
{
    QString title, panelTitle, message, ok, cancel;
    bool cancelVisible = false;
    int okLeft = -1, cancelLeft = -1;
    QString icon;
    TVXThemeColors scheme = tcNoTheme;
    bool listVisible = false;
    // -2 because currentIndex() gives -1 for "nothing selected"; a dialog that was not looked at
    // thus differs from a list without a choice.
    int listIndex = -2;
};

// Copies plain values out of the open dialog, so that the checks do not need the form after the
// routine has returned.
Seen look(TFrmDialog &d)
{
    Seen s;
    s.title = d.windowTitle();
    s.panelTitle = d.PnTitulo->Caption();
    s.message = d.LblMens->text();
    s.ok = d.BtnOK->Caption();
    s.cancel = d.BtnCancelar->Caption();
    s.cancelVisible = d.BtnCancelar->isVisible();
    s.okLeft = d.BtnOK->x();
    s.cancelLeft = d.BtnCancelar->x();
    // Joins the names of the visible icons: two shown at once would give "ImInfoImError" and fail
    // a comparison with a single name, and none would give an empty string.
    for (QLabel *icon : {d.ImInfo, d.ImQuestion, d.ImWarning, d.ImError})
        if (icon->isVisible())
            s.icon += icon->objectName();
    s.scheme = d.Cores->ThemeColors();
    s.listVisible = d.PnLista->isVisible();
    s.listIndex = d.CbLista->currentIndex();
    return s;
}

// Answers the next dialog: notes what it showed, then presses the key in
// the control that has the focus (after moving it to "focus", when given).
ui::ModalAnswer observeAndPress(Seen &seen, int key, const char *focus = nullptr,
                                std::function<void(TFrmDialog &)> act = {})
{
    // seen is captured by reference and must outlive the modal call; focus is kept as a bare
    // pointer, for which the tests pass string literals.
    return [&seen, key, focus, act](QDialog &dialog) {
        // A cast to a reference throws std::bad_cast if some other dialog was opened, instead of
        // reading it as a TFrmDialog.
        auto &d = dynamic_cast<TFrmDialog &>(dialog);
        // Read before act and the key, so seen holds the dialog as it opened: the list index in it
        // is the preset one, not the one act picks.
        seen = look(d);
        if (act)
            act(d);
        // The name is the control's objectName and must exist in the form, because the pointer
        // found is used unchecked. This comes after act, so what act does cannot take the focus
        // away again.
        if (focus)
            d.findChild<QWidget *>(QString::fromLatin1(focus))->setFocus();
        // Sends the key where a real keyboard would, to the focused control, and to the form
        // itself when nothing has the focus.
        QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key(key));
        // A key that answers the dialog closes it, and its result is handed back. If the key left
        // the dialog open, -1 is given, which matches none of the results expected in these tests.
        return d.isVisible() ? -1 : d.result();
    };
}

// Googletest builds a new fixture for each test, so queued answers and recorded sounds do not pass
// from one test to the next. Members are destroyed in reverse order: the answers go first, then
// the fake sound device is taken out.
class Dialogs : public ::testing::Test
{
  protected:
    SoundScope sound;
    ui::ModalAnswers answers;
};

} // namespace

TEST_F(Dialogs, EachKindHasItsSchemeIconAndButtons)
{
    // One row per kind; two tells whether the cancel button is shown beside BtnOK, which also
    // decides where the buttons stand.
    struct Case
    {
        quint8 kind;
        TVXThemeColors scheme;
        const char *icon;
        const char *ok;
        bool two;
        os::BeepKind beep;
    };
    const Case cases[] = {
        {mdInfo, tcAzul, "ImInfo", "OK (ENTER)", false, os::BeepKind::Simple},
        {mdPergunta, tcVerde, "ImQuestion", "SIM (ENTER)", true, os::BeepKind::Information},
        {mdAviso, tcAmarelo, "ImWarning", "OK (ENTER)", false, os::BeepKind::Warning},
        {mdErro, tcVermelho, "ImError", "OK (ENTER)", false, os::BeepKind::Error},
        {mdPerguntaAviso, tcAmarelo, "ImQuestion", "SIM (ENTER)", true, os::BeepKind::Warning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.kind));
        // A new Seen in each round, so values left from the previous kind cannot satisfy the
        // checks.
        Seen seen;
        // Queued under the window title here, while most other tests use the class name
        // "TFrmDialog".
        answers.add(QStringLiteral("Título"), observeAndPress(seen, Qt::Key_Return));
        EXPECT_EQ(MsgDialog(QStringLiteral("Título"), QStringLiteral("Mensagem"), c.kind), ui::mrOk);
        EXPECT_EQ(seen.title, QStringLiteral("Título"));
        EXPECT_EQ(seen.panelTitle, QStringLiteral("Título"));
        EXPECT_EQ(seen.message, QStringLiteral("Mensagem"));
        EXPECT_EQ(seen.scheme, c.scheme);
        EXPECT_EQ(seen.icon, QString::fromLatin1(c.icon));
        EXPECT_EQ(seen.ok, QString::fromUtf8(c.ok));
        EXPECT_EQ(seen.cancelVisible, c.two);
        if (c.two) {
            // With two buttons the left edges are fixed at 152 and 288, whereas a lone BtnOK is
            // centred on the form.
            EXPECT_EQ(seen.okLeft, 152);
            EXPECT_EQ(seen.cancelLeft, 288);
            EXPECT_EQ(seen.cancel, QStringLiteral("NÃO (ESC)"));
        } else {
            EXPECT_EQ(seen.okLeft, 212); // (527 - 103) / 2
        }
        // No sound files beside the test program: the kind's beep.
        ASSERT_FALSE(sound.fake.beeps.isEmpty());
        // The fake is not cleared between rounds, so the list grows and the last entry is the one
        // of this kind. The assertion above guards last(), which needs a list that is not empty.
        EXPECT_EQ(sound.fake.beeps.last(), c.beep);
    }
}

TEST_F(Dialogs, TheNamedRoutinesShowTheirKind)
{
    using Routine = int (*)(const QString &, const QString &, bool);
    // A function pointer does not carry default arguments, so the call below passes the third one,
    // false for no list, although MsgInfo and MsgPergunta can be called with two.
    const std::pair<Routine, TVXThemeColors> routines[] = {{MsgInfo, tcAzul},
                                                           {MsgPergunta, tcVerde},
                                                           {MsgAviso, tcAmarelo},
                                                           {MsgErro, tcVermelho},
                                                           {MsgPerguntaAviso, tcAmarelo}};
    for (const auto &[routine, scheme] : routines) {
        Seen seen;
        answers.add(QStringLiteral("TFrmDialog"), observeAndPress(seen, Qt::Key_Escape));
        // Esc gives mrCancel for the routines with a single button too, where no cancel button is
        // visible.
        EXPECT_EQ(routine(QStringLiteral("Aviso"), QStringLiteral("Texto"), false), ui::mrCancel);
        EXPECT_EQ(seen.scheme, scheme);
    }
}

TEST_F(Dialogs, EnterAndEscGiveOneAndTwo)
{
    struct Case
    {
        quint8 kind;
        int key;
        const char *focus;
        int result;
    };
    // The results are written as plain numbers, 1 for confirmed and 2 for cancelled, which pins
    // the values the routines return. Enter follows the focus: on BtnCancelar it gives 2. Esc does
    // not: it gives 2 even on BtnOK. Key_Return is the main key and Key_Enter the one on the
    // keypad.
    const Case cases[] = {
        {mdInfo, Qt::Key_Return, nullptr, 1},
        {mdInfo, Qt::Key_Escape, nullptr, 2},
        {mdAviso, Qt::Key_Escape, nullptr, 2},
        {mdErro, Qt::Key_Enter, nullptr, 1},
        {mdErro, Qt::Key_Escape, nullptr, 2},
        {mdPergunta, Qt::Key_Return, nullptr, 1},
        {mdPergunta, Qt::Key_Escape, nullptr, 2},
        {mdPergunta, Qt::Key_Return, "BtnCancelar", 2}, // Enter on "NÃO (ESC)"
        {mdPerguntaAviso, Qt::Key_Return, "BtnCancelar", 2},
        {mdPergunta, Qt::Key_Escape, "BtnOK", 2},
        {mdPergunta, Qt::Key_Return, "BtnOK", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.kind) << " key " << c.key << " on " << (c.focus ? c.focus : "-"));
        Seen seen;
        answers.add(QStringLiteral("TFrmDialog"), observeAndPress(seen, c.key, c.focus));
        EXPECT_EQ(MsgDialog(QStringLiteral("Confirmação"), QStringLiteral("Continuar?"), c.kind), c.result);
    }
}

TEST_F(Dialogs, ClickingTheButtons)
{
    // The first pair is spelled out so that the compiler can deduce the element type; the second
    // braces are then converted to it.
    for (const auto &[button, result] : {std::pair{"BtnOK", 1}, {"BtnCancelar", 2}}) {
        // button comes from a structured binding, which C++17 does not let a lambda capture by its
        // plain name; hence the copy in the capture list.
        answers.add(QStringLiteral("TFrmDialog"), [button = button](QDialog &d) {
            auto *b = d.findChild<TVXButton *>(QString::fromLatin1(button));
            // Without a position the click lands in the middle of the button.
            QTest::mouseClick(b, Qt::LeftButton);
            return d.result();
        });
        EXPECT_EQ(MsgPergunta(QStringLiteral("Exclusão"), QStringLiteral("Excluir?")), result);
    }
}

TEST_F(Dialogs, ChoiceList)
{
    // Items are the texts shown and values what the caller gets back, paired by position: "CUPOM"
    // at index 2 stands for "CP".
    const QStringList items{QStringLiteral("FOLHA A4"), QStringLiteral("MEIA FOLHA"),
                            QStringLiteral("CUPOM")};
    const QStringList values{QStringLiteral("A4"), QStringLiteral("MEIA"), QStringLiteral("CP")};
    struct Case
    {
        const char *name;
        QStringList items, values;
        // The value, not the text, that is selected when the dialog opens; "MEIA" is values[1], so
        // the list starts at index 1.
        QString preset;
        int choose; // index picked by the user, -1 none
        int key;
        bool listShown;
        int indexShown;
        int result;
        QString chosen;
    };
    // The choice counts only when the dialog is confirmed: preset "A4", index 1 picked, then Esc
    // gives 2 and "A4" again. A preset that is not among the values selects nothing (-1) but still
    // comes back. Index 2 with a single value has no partner, so the preset "A4" is returned there
    // as well. With empty lists the panel stays hidden.
    const Case cases[] = {
        {"preset selected, kept", items, values, "MEIA", -1, Qt::Key_Return, true, 1, 1, "MEIA"},
        {"another chosen", items, values, "MEIA", 2, Qt::Key_Return, true, 1, 1, "CP"},
        {"preset not among values", items, values, "XX", -1, Qt::Key_Return, true, -1, 1, "XX"},
        {"NÃO after choosing", items, values, "A4", 1, Qt::Key_Escape, true, 0, 2, "A4"},
        {"empty lists", {}, {}, "PADRAO", -1, Qt::Key_Return, false, -1, 1, "PADRAO"},
        {"no preset", items, values, "", -1, Qt::Key_Return, true, -1, 1, ""},
        {"item without a value", items, {QStringLiteral("A4")}, "A4", 2, Qt::Key_Return, true, 0, 1, "A4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MsgListaItens = c.items;
        MsgListaValores = c.values;
        MsgListaPadrao = c.preset;
        // A marker that no row expects, so a call that failed to write its result would be noticed
        // even where the preset is returned.
        MsgListaEscolhido = QStringLiteral("before");
        Seen seen;
        answers.add(QStringLiteral("TFrmDialog"),
                    observeAndPress(seen, c.key, nullptr, [choose = c.choose](TFrmDialog &d) {
                        // -1 must not reach setCurrentIndex(): it would clear the selection
                        // instead of leaving the preset in place.
                        if (choose >= 0)
                            d.CbLista->setCurrentIndex(choose);
                    }));
        EXPECT_EQ(MsgPergunta(QStringLiteral("Impressão"), QStringLiteral("Modelo"), true), c.result);
        EXPECT_EQ(seen.listVisible, c.listShown);
        EXPECT_EQ(seen.listIndex, c.indexShown);
        EXPECT_EQ(MsgListaEscolhido, c.chosen);
    }
    // Without the flag the four stay as they are.
    MsgListaEscolhido = QStringLiteral("kept");
    Seen seen;
    answers.add(QStringLiteral("TFrmDialog"), observeAndPress(seen, Qt::Key_Return));
    EXPECT_EQ(MsgInfo(QStringLiteral("Concluído"), QStringLiteral("Pronto")), 1);
    EXPECT_FALSE(seen.listVisible);
    EXPECT_EQ(MsgListaEscolhido, QStringLiteral("kept"));
    // The last row of the table also used items, so this is what the list must still hold after a
    // call without the flag.
    EXPECT_EQ(MsgListaItens, items);
}

TEST_F(Dialogs, EnterInTheListConfirms)
{
    // The preset "1" selects index 0, then index 1 is picked and the focus put on the list. Enter
    // pressed there has to close the dialog with 1 and return "2", the value of the new index.
    MsgListaItens = QStringList{QStringLiteral("UM"), QStringLiteral("DOIS")};
    MsgListaValores = QStringList{QStringLiteral("1"), QStringLiteral("2")};
    MsgListaPadrao = QStringLiteral("1");
    Seen seen;
    answers.add(QStringLiteral("TFrmDialog"),
                observeAndPress(seen, Qt::Key_Return, "CbLista",
                                [](TFrmDialog &d) { d.CbLista->setCurrentIndex(1); }));
    EXPECT_EQ(MsgPerguntaAviso(QStringLiteral("Escolha"), QStringLiteral("Qual?"), true), 1);
    EXPECT_EQ(MsgListaEscolhido, QStringLiteral("2"));
}

TEST(DialogSound, FilesBesideTheExecutable)
{
    // This test stands outside the fixture and needs a device of its own, since no dialog is
    // opened and so no answers are required.
    SoundScope sound;
    const QDir folder(QCoreApplication::applicationDirPath());
    // Checked before a file is written: the cases below create files in folder, which has an
    // effect only if the sounds are looked for there.
    ASSERT_EQ(vxdialog::soundFolder(), folder.path() + QLatin1Char('/'));
    const QStringList wavs{QStringLiteral("erro.wav"), QStringLiteral("exclama.wav"),
                           QStringLiteral("questao.wav"), QStringLiteral("info.wav")};
    // Whatever the case leaves beside the test program goes away afterwards.
    struct Cleanup
    {
        QDir dir;
        QStringList names;
        // A destructor runs even when an assertion leaves the test early. Files left behind would
        // break the tests that expect a beep because no sound files exist.
        ~Cleanup()
        {
            for (const QString &n : names)
                dir.remove(n);
        }
    } cleanup{folder, wavs + QStringList{QStringLiteral("nosound.dat")}};
    // Makes the folder hold just the named files of the set: the five known names are removed
    // first, then the wanted ones are created. They stay empty, because the fake reads no contents
    // and their presence is what counts.
    auto put = [&](const QStringList &names) {
        for (const QString &n : cleanup.names)
            folder.exists(n) && QDir(folder).remove(n);
        for (const QString &n : names) {
            QFile f(folder.filePath(n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    };

    struct Case
    {
        const char *name;
        QStringList files;
        quint8 kind;
        QStringList played;
        QList<os::BeepKind> beeps;
    };
    // The files are used only as a complete set. With the first three present just info.wav is
    // missing, yet mdAviso falls back to its beep. nosound.dat outranks both: nothing is played or
    // beeped, with or without the wav files.
    const Case cases[] = {
        {"all four: the kind's file", wavs, mdErro, {QStringLiteral("erro.wav")}, {}},
        {"question", wavs, mdPergunta, {QStringLiteral("questao.wav")}, {}},
        {"warning question", wavs, mdPerguntaAviso, {QStringLiteral("exclama.wav")}, {}},
        {"information", wavs, mdInfo, {QStringLiteral("info.wav")}, {}},
        {"three of four: the beep", wavs.mid(0, 3), mdAviso, {}, {os::BeepKind::Warning}},
        {"none: the beep", {}, mdInfo, {}, {os::BeepKind::Simple}},
        {"nosound.dat: silence", wavs + QStringList{QStringLiteral("nosound.dat")}, mdErro, {}, {}},
        {"nosound.dat alone", {QStringLiteral("nosound.dat")}, mdPergunta, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        put(c.files);
        // One fake serves the whole table and complete lists are compared, so both records are
        // emptied just before the sound is asked for.
        sound.fake.played.clear();
        sound.fake.beeps.clear();
        MsgSound(c.kind);
        EXPECT_EQ(sound.fake.played, c.played);
        // As vectors: two empty QLists of an enum compare through memcmp on
        // null data, which the undefined-behaviour sanitizer stops.
        EXPECT_EQ(std::vector<os::BeepKind>(sound.fake.beeps.begin(), sound.fake.beeps.end()),
                  std::vector<os::BeepKind>(c.beeps.begin(), c.beeps.end()));
    }
}

TEST(DialogFiles, Filters)
{
    struct Case
    {
        const char *ext, *desc;
        bool save;
        const char *filter, *defaultExt;
    };
    // The extension may come as ".txt", "xml" or "*.xml" and is reduced to "txt" or "xml". When
    // saving, "(.ext)" is added to the description unless the extension already occurs in it:
    // "Arquivo xml" contains "xml" and stays, while "Arquivos XML" becomes "Arquivos XML (.xml)".
    // For opening it is not added. A blank extension gives the filter for every file and no
    // default extension.
    const Case cases[] = {
        {".txt", "Arquivo de Texto", true, "Arquivo de Texto (.txt) (*.txt)|*.txt", "txt"},
        {"xml", "Arquivo xml", true, "Arquivo xml (*.xml)|*.xml", "xml"},
        {"*.xml", "Arquivos XML", true, "Arquivos XML (.xml) (*.xml)|*.xml", "xml"},
        {"ASC", "Arquivo de retorno", true, "Arquivo de retorno (.ASC) (*.ASC)|*.ASC", "ASC"},
        {"ASC", "Arquivo asc", true, "Arquivo asc (.ASC) (*.ASC)|*.ASC", "ASC"}, // case-sensitive
        {"  ", "Qualquer", true, "Todos os Arquivos (*.*)|*.*", ""},
        {"", "", false, "Todos os Arquivos (*.*)|*.*", ""},
        {".txt", "Arquivo de Texto", false, "Arquivo de Texto (*.txt)|*.txt", "txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ext);
        // Only the filter text is computed here, without a dialog, so this test queues no answers.
        const auto f = vxdialog::fileFilter(QString::fromUtf8(c.ext), QString::fromUtf8(c.desc), c.save);
        EXPECT_EQ(f.filter, QString::fromUtf8(c.filter));
        EXPECT_EQ(f.defaultExtension, QString::fromUtf8(c.defaultExt));
    }
}

TEST(DialogFiles, TheDialogsOfferTheFilterAndReturnTheChoice)
{
    const auto dir = testutil::tempDir();
    ui::ModalAnswers answers;
    QStringList filters;
    QString suffix;
    bool saving = false;
    // Notes how the file dialog was set up while it is open, then selects a path and accepts, in
    // place of a user. The locals are captured by reference and are declared before the calls that
    // use them.
    answers.add(QStringLiteral("QFileDialog"), [&](QDialog &d) {
        auto &fd = static_cast<QFileDialog &>(d);
        filters = fd.nameFilters();
        suffix = fd.defaultSuffix();
        saving = fd.acceptMode() == QFileDialog::AcceptSave;
        // The file is not created by the test; a dialog that saves may name one that does not
        // exist yet.
        fd.selectFile(dir->filePath(QStringLiteral("saida.txt")));
        return int(QDialog::Accepted);
    });
    answers.add(QStringLiteral("QFileDialog"), 0); // then cancelled

    EXPECT_EQ(DialogSaveFile(QStringLiteral(".txt"), QStringLiteral("Arquivo de Texto"),
                             QStringLiteral("saida.txt")),
              dir->filePath(QStringLiteral("saida.txt")));
    // The dialog receives the part before the bar: "Arquivo de Texto (.txt) (*.txt)|*.txt" loses
    // "|*.txt", since Qt reads the mask from the last parentheses.
    EXPECT_EQ(filters, QStringList{QStringLiteral("Arquivo de Texto (.txt) (*.txt)")});
    EXPECT_EQ(suffix, QStringLiteral("txt"));
    EXPECT_TRUE(saving);
    // Cancelling gives an empty name, which is how a caller can tell it from a choice.
    EXPECT_EQ(DialogSaveFile(QStringLiteral("xml"), QStringLiteral("Arquivo xml"), QString()), QString());
    EXPECT_EQ(DialogOpenFile(QStringLiteral("xml"), QStringLiteral("Arquivo xml"), dir->path(), QString()),
              QString());
}

TEST_F(Dialogs, PicturesOfEachKind)
{
    const char *names[] = {"info", "pergunta", "aviso", "erro", "pergunta_aviso"};
    // The loop index itself is passed as the kind, so names must follow the numeric order of the
    // md constants, or the pictures are saved under the wrong names.
    for (quint8 kind = 0; kind < 5; ++kind) {
        const QString file =
            testutil::buildPath(QStringLiteral("dialog_%1.png")).arg(QString::fromLatin1(names[kind]));
        QImage picture;
        answers.add(QStringLiteral("TFrmDialog"), [&](QDialog &d) {
            picture = d.grab().toImage();
            // The icon is centred in the message panel and the text lies over it.
            auto &f = dynamic_cast<TFrmDialog &>(d);
            // The position is checked for hidden icons as well, but being covered by the text only
            // for the visible one.
            for (QLabel *icon : {f.ImInfo, f.ImQuestion, f.ImWarning, f.ImError}) {
                EXPECT_EQ(icon->geometry().center().x(), f.Panel1->width() / 2) << int(kind);
                // One pixel of tolerance for whole-number halving: in a panel 300 high, an icon 48
                // high starts at 126 and QRect::center() gives 149, not 150.
                EXPECT_NEAR(icon->geometry().center().y(), f.Panel1->height() / 2, 1) << int(kind);
                if (icon->isVisible()) {
                    EXPECT_TRUE(f.LblMens->geometry().contains(icon->geometry())) << int(kind);
                }
            }
            EXPECT_GE(f.LblMens->width(), 500);
            // The result is given directly, without a key press; this test is about the looks of
            // the form, not its keys.
            return 1;
        });
        MsgDialog(
            QStringLiteral("Exclusão de registro"),
            QStringLiteral("Deseja realmente excluir o registro selecionado? Esta operação não pode ser "
                           "desfeita."),
            kind);
        // Must come before the pixel checks, which need a picture of this size. It also fails if
        // no dialog was opened, as picture is then null. The size is in device pixels, so the test
        // expects a scale factor of 1.
        ASSERT_EQ(picture.size(), QSize(527, 372));
        EXPECT_TRUE(picture.save(file));
        // The message panel is white around the icon, the title panel is not.
        EXPECT_EQ(picture.pixelColor(5, 40), QColor(Qt::white));
        EXPECT_NE(picture.pixelColor(5, 15), QColor(Qt::white));
    }

    MsgListaItens =
        QStringList{QStringLiteral("FOLHA A4"), QStringLiteral("MEIA FOLHA"), QStringLiteral("CUPOM")};
    // Texts and values may be the same list; the preset then names the text itself, here the third
    // entry.
    MsgListaValores = MsgListaItens;
    MsgListaPadrao = QStringLiteral("CUPOM");
    QImage picture;
    answers.add(QStringLiteral("TFrmDialog"), [&](QDialog &d) {
        picture = d.grab().toImage();
        return 1;
    });
    MsgPergunta(QStringLiteral("Impressão"), QStringLiteral("Escolha o modelo de impressão:"), true);
    EXPECT_TRUE(picture.save(testutil::buildPath(QStringLiteral("dialog_lista.png"))));
}

TEST_F(Dialogs, ErrorsOfTheUnitsWithoutWindowsShowTheErrorDialog)
{
    Seen seen;
    answers.add(QStringLiteral("Erro"), observeAndPress(seen, Qt::Key_Return));
    // The handler has to be connected before showError() is called, because that is what leads the
    // error to this form.
    vxdialog::connectErrorDialog(); // as at start-up; other tests replace it
    vxtrataerros::showError(QStringLiteral("Erro"), QStringLiteral("Erro ao ler arquivo teste.ini"));
    // An assertion that ends the test, since at(0) below needs an entry; a second dialog would
    // fail it too.
    ASSERT_EQ(answers.opened().size(), 1);
    EXPECT_EQ(answers.opened().at(0).className, QStringLiteral("TFrmDialog"));
    EXPECT_EQ(seen.message, QStringLiteral("Erro ao ler arquivo teste.ini"));
    EXPECT_EQ(seen.scheme, tcVermelho);
    EXPECT_EQ(seen.icon, QStringLiteral("ImError"));
}

namespace {

// Bands of rows holding text ("ink") where the widget lies on its parent: one per line shown
// (the message's label has no background of its own).
int textLines(QWidget &w)
{
    // The icon behind the text is not text: hidden for the count.
    QList<QWidget *> hidden;
    // The icons are siblings of the label on the same panel, so direct children are enough. Those
    // hidden here are remembered, so that icons which were already hidden stay so.
    for (QLabel *other : w.parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (other != &w && other->isVisible()) {
            other->hide();
            hidden << other;
        }
    // Grabs the parent in the area of the label, because the label is transparent and its
    // background is painted by the panel.
    const QImage img = w.parentWidget()->grab(w.geometry()).toImage();
    for (QWidget *other : hidden)
        other->show();
    // The top left pixel is taken as the background, so no text may touch that corner.
    const QRgb back = img.pixel(0, 0);
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < img.height(); ++y) {
        bool ink = false;
        // Ink is at least 61 grey levels darker than the background: on white (255) that is below
        // 195, which leaves out faint edges of smoothed letters. The row is left at the first such
        // pixel.
        for (int x = 0; x < img.width() && !ink; ++x)
            ink = qGray(img.pixel(x, y)) < qGray(back) - 60;
        // A band starts where ink follows a blank row: blank, ink, ink, blank, ink counts as two.
        // Lines of text therefore need a blank row between them, and empty lines add nothing.
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    return bands;
}

} // namespace

// The system's messages break their lines with carriage returns: each shows as a line of its own,
// and the text is kept as given.
TEST_F(Dialogs, CarriageReturnsBreakTheMessagesLines)
{
    const struct
    {
        const char *message;
        int lines;
    } cases[] = {{"Uma linha", 1}, {"Primeira\rSegunda", 2}, {"Primeira\r\nSegunda\rTerceira", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        int shown = 0;
        QString kept;
        answers.add(QStringLiteral("Aviso"), [&](QDialog &dialog) {
            auto &d = dynamic_cast<TFrmDialog &>(dialog);
            // Lets pending layout and paint events run, so that the grab shows the finished form.
            QApplication::processEvents();
            kept = d.LblMens->text();
            shown = textLines(*d.LblMens);
            return int(ui::mrOk);
        });
        MsgDialog(QStringLiteral("Aviso"), QString::fromUtf8(c.message), mdInfo);
        // text() must still hold the carriage returns: whatever is done to draw the breaks must
        // not show in the stored message.
        EXPECT_EQ(kept, QString::fromUtf8(c.message));
        EXPECT_EQ(shown, c.lines);
    }
}

namespace {

// The pre-issue validation listing one line per problem, as long as a note with many items gives.
QString longListing(int lines)
{
    QStringList all{QStringLiteral("Falha na validação dos dados da nota: 1234")};
    // Starts at 1 because the heading is the first line: longListing(200) is the heading and 199
    // problems. Both %1 marks are replaced by the same number.
    for (int i = 1; i < lines; ++i)
        all.append(QStringLiteral("%1 - PREENCHA O CÓDIGO NCM OU NBS DO PRODUTO/SERVIÇO PRODUTO %1").arg(i));
    return all.join(QLatin1Char('\r'));
}

// What the long message's dialog showed, read while it was open.
struct LongSeen
{
    bool labelShown = false;
    bool fitsScreen = false;
    bool buttonsInside = false;
    QString held;
    QRect label;
    QSize size;
    int okLeft = 0, cancelLeft = 0;
};

// Reads the form before it is answered. The pending events are processed first, because the
// geometry may change until the layout has settled.
LongSeen lookLong(TFrmDialog &d)
{
    QApplication::processEvents();
    LongSeen s;
    s.labelShown = d.LblMens->isVisible();
    // frameGeometry() includes the window's border and title bar, and availableGeometry() leaves
    // out task bars, so the whole window has to be reachable.
    s.fitsScreen = QGuiApplication::primaryScreen()->availableGeometry().contains(d.frameGeometry());
    // A geometry is relative to the parent: the button panel is compared with the form's
    // rectangle, and the button with that of its panel.
    s.buttonsInside =
        d.rect().contains(d.PnBotoes->geometry()) && d.PnBotoes->rect().contains(d.BtnOK->geometry());
    s.held = d.LblMens->text();
    s.label = d.LblMens->geometry();
    s.size = d.size();
    s.okLeft = d.BtnOK->x();
    s.cancelLeft = d.BtnCancelar->x();
    return s;
}

} // namespace

// A message longer than the form holds keeps the designed 527 x 372 form: the
// word-wrapped label over the icon holds the whole text, what does not fit is
// cut at its edges, and Enter and Esc answer it as any other.
TEST_F(Dialogs, LongMessagesKeepTheDesignedForm)
{
    // The 3000 letters offer no place to wrap, so this line runs past the edge however the label
    // breaks words.
    const QString unbroken =
        QStringLiteral("https://nfe.fazenda.exemplo.gov.br/ws/") + QString(3000, QLatin1Char('x'));
    const QString network =
        QStringLiteral("Erro Interno: 12007\rErro HTTP: 0\rO nome do servidor não pode ser resolvido. ") +
        QStringLiteral("Não foi possível conectar ao endereço do serviço da SEFAZ, verifique a conexão. ")
            .repeated(20);
    const struct
    {
        const char *name;
        QString message;
        quint8 kind;
    } cases[] = {
        {"200 linhas", longListing(200), mdErro},
        {"linha sem quebra", unbroken, mdErro},
        {"rede", network, mdAviso},
        {"pergunta longa", longListing(200), mdPergunta},
        {"linhas em branco e CR LF",
         longListing(200) + QStringLiteral("\r\rAntes\r\nDepois\r\n\r\nFim\n\rÚltima\r"), mdAviso},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LongSeen seen;
        answers.add(QStringLiteral("TFrmDialog"), [&](QDialog &dialog) {
            auto &d = dynamic_cast<TFrmDialog &>(dialog);
            // Has to precede the key press, which closes the form and would make the label count
            // as hidden.
            seen = lookLong(d);
            QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Return);
            return d.isVisible() ? -1 : d.result();
        });
        EXPECT_EQ(MsgDialog(QStringLiteral("Erro"), c.message, c.kind), ui::mrOk);
        EXPECT_EQ(seen.size, QSize(527, 372));
        EXPECT_TRUE(seen.labelShown);
        EXPECT_EQ(seen.held, c.message);
        // The same rectangle as for a short message, so the label has not grown: its width is the
        // form's 527 less 8 on either side, 511.
        EXPECT_EQ(seen.label, QRect(8, 8, 511, 284));
        EXPECT_TRUE(seen.fitsScreen);
        EXPECT_TRUE(seen.buttonsInside);
        // mdPergunta is the one kind in this table with two buttons.
        if (c.kind == mdPergunta) {
            EXPECT_EQ(seen.okLeft, 152);
            EXPECT_EQ(seen.cancelLeft, 288);
        } else {
            EXPECT_EQ(seen.okLeft, 212); // (527 - 103) / 2
        }
    }
}

// A message the label holds keeps the designed form: 527 x 372, the text over the icon.
TEST_F(Dialogs, ShortMessagesKeepTheDesignedForm)
{
    QStringList eight;
    for (int i = 1; i <= 8; ++i)
        eight.append(QStringLiteral("Item %1 gravado.").arg(i));
    const struct
    {
        const char *name;
        QString message;
        bool withList;
    } cases[] = {
        {"curta", QStringLiteral("Registro gravado."), false},
        {"oito linhas", eight.join(QLatin1Char('\r')), false},
        {"com lista", QStringLiteral("Escolha o modelo de impressão:"), true},
    };
    // Set for the whole loop, though only the last row passes the flag; the first two also show
    // that a filled list does not shrink the label by itself.
    MsgListaItens = QStringList{QStringLiteral("FOLHA A4"), QStringLiteral("CUPOM")};
    MsgListaValores = MsgListaItens;
    MsgListaPadrao = QStringLiteral("CUPOM");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QSize size;
        QRect label;
        bool labelShown = false;
        answers.add(QStringLiteral("TFrmDialog"), [&](QDialog &dialog) {
            auto &d = dynamic_cast<TFrmDialog &>(dialog);
            size = d.size();
            label = d.LblMens->geometry();
            labelShown = d.LblMens->isVisible();
            return 1;
        });
        MsgInfo(QStringLiteral("Concluído"), c.message, c.withList);
        EXPECT_EQ(size, QSize(527, 372));
        EXPECT_TRUE(labelShown);
        // The white panel inside its margins (above the list when there is one).
        EXPECT_EQ(label, QRect(8, 8, 511, c.withList ? 250 : 284));
    }
}

// The picture of the long validation message, to be looked at.
TEST_F(Dialogs, PictureOfALongValidationMessage)
{
    QImage picture;
    answers.add(QStringLiteral("TFrmDialog"), [&](QDialog &d) {
        QApplication::processEvents();
        picture = d.grab().toImage();
        return 1;
    });
    MsgErro(QStringLiteral("Erro"), longListing(200));
    // A null picture means that the dialog was not opened, and there would be nothing to save.
    ASSERT_FALSE(picture.isNull());
    // QImage::save() does not create folders, so the path is made first; mkpath() also succeeds
    // when it already exists.
    QDir().mkpath(testutil::buildPath(QStringLiteral("screens")));
    EXPECT_TRUE(picture.save(testutil::buildPath(QStringLiteral("screens/dialog_validacao_longa.png"))));
}
