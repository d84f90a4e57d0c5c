#include "framework/vx_controls.h"
#include "framework/vx_theme.h"
#include "platform/ui/modal.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Text without antialiasing, so that its pixels have the pen's colour.
QFont crisp(int pixelSize = 14)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixelSize);
    f.setBold(true);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

QImage picture(QWidget &w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Bounding box of the pixels of one colour.
QRect pixelsOf(const QImage &img, QColor color)
{
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == color)
                box |= QRect(x, y, 1, 1);
    return box;
}

// A pressed state without a real mouse: press the left button and keep it.
void press(QWidget &w)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), w.mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

void hover(QWidget &w, bool over)
{
    if (over) {
        QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w.mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(&w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(&w, &e);
    }
}

// The face a painter gives a control of this size in the state.
QImage face(TVXTheme &theme, QSize size, int state)
{
    QWidget sized;
    sized.resize(size);
    TVXArtistic painter(&sized);
    theme.AssignArtistic(painter);
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    painter.PaintState(p, state);
    return img;
}

} // namespace

TEST(Controls, NewControlsHaveTheirSizes)
{
    TVXButton button;
    TVXDetailButton detail;
    TVXPanel panel;
    EXPECT_EQ(button.size(), QSize(75, 25));
    EXPECT_EQ(detail.size(), QSize(75, 25));
    EXPECT_EQ(panel.size(), QSize(100, 40));
    EXPECT_FALSE(button.StaticLook());
    EXPECT_TRUE(panel.StaticLook());
    EXPECT_EQ(button.focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(panel.focusPolicy(), Qt::NoFocus);
}

TEST(Controls, WithoutThemeOrWithTheNoThemeSchemeAButtonIsFlat)
{
    TVXTheme plain;
    plain.setThemeColors(tcNoTheme);
    // Without a theme the caption has the button's font colour; under the
    // plain scheme a button's caption takes the scheme's font colour.
    for (auto [theme, text] :
         {std::pair{static_cast<TVXTheme *>(nullptr), QColor(Qt::black)}, {&plain, plain.ObjFontColor()}}) {
        TVXButton b;
        b.resize(80, 30);
        b.setColor(QColor(0x20, 0x80, 0x40));
        b.setTheme(theme);
        b.setFont(crisp());
        b.setCaption(QStringLiteral("WWW"));
        const QImage img = picture(b);
        EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));
        EXPECT_EQ(img.pixelColor(79, 29), QColor(Qt::black));
        EXPECT_EQ(img.pixelColor(3, 3), QColor(0x20, 0x80, 0x40));
        EXPECT_FALSE(pixelsOf(img.copy(1, 1, 78, 28), text).isEmpty());
    }
}

TEST(Controls, PressedCaptionMovesOnePixelDownAndRight)
{
    TVXButton b;
    b.resize(90, 30);
    b.setColor(Qt::white);
    b.setFont(crisp());
    b.setCaption(QStringLiteral("OK"));
    b.setFontColor(Qt::blue);
    const QRect rest = pixelsOf(picture(b), Qt::blue);
    press(b);
    ASSERT_EQ(b.State(), psPressed);
    const QRect pressed = pixelsOf(picture(b), Qt::blue);
    ASSERT_FALSE(rest.isEmpty());
    EXPECT_EQ(pressed, rest.translated(1, 1));
}

TEST(Controls, DisabledButtonKeepsItsRestingFaceWithGreyText)
{
    TVXTheme theme;
    theme.setThemeColors(tcAzul);
    TVXButton b;
    b.resize(90, 30);
    b.setTheme(&theme);
    b.setEnabled(false);
    b.setFont(crisp());
    EXPECT_EQ(picture(b), face(theme, b.size(), psNormal));
    b.setCaption(QStringLiteral("Salvar"));
    EXPECT_FALSE(pixelsOf(picture(b), QColor(0x80, 0x80, 0x80)).isEmpty());
}

TEST(Controls, GlyphOnTheLeftOfTheCaption)
{
    QImage glyph(16, 16, QImage::Format_RGB32);
    glyph.fill(Qt::green);
    glyph.setPixelColor(0, 0, Qt::magenta); // the transparent colour
    glyph.setPixelColor(15, 0, Qt::magenta);
    TVXButton b;
    b.resize(100, 30);
    b.setColor(Qt::white);
    b.setGlyph(glyph);
    b.setFontColor(Qt::blue);

    // Alone: centred.
    QRect g = pixelsOf(picture(b), Qt::green);
    EXPECT_EQ(g.left(), 50 - 8);
    EXPECT_EQ(g.top(), (30 - 16) / 2);
    EXPECT_TRUE(pixelsOf(picture(b), Qt::magenta).isEmpty());

    // With a caption and border width 1: one pixel further left than the
    // plain rule (bw div 2 = 0, bw mod 2 = 1), the caption not moved by bw.
    b.setCaption(QStringLiteral("Texto"));
    const int tw = QFontMetrics(b.font()).horizontalAdvance(QStringLiteral("Texto"));
    const int tx = (100 - tw) / 2;
    g = pixelsOf(picture(b), Qt::green);
    EXPECT_EQ(g.left(), tx - 8 - 1);
}

TEST(Controls, PanelIsHotAtRestAndNormalUnderTheMouse)
{
    TVXTheme theme;
    theme.setThemeColors(tcVerde);
    TVXPanel panel;
    panel.resize(60, 30);
    panel.setTheme(&theme);
    EXPECT_EQ(picture(panel), face(theme, panel.size(), psHotNoRing));
    hover(panel, true);
    EXPECT_EQ(picture(panel), face(theme, panel.size(), psNormal));
    hover(panel, false);
    EXPECT_EQ(picture(panel), face(theme, panel.size(), psHotNoRing));
}

TEST(Controls, StatesFollowFocusMouseAndButton)
{
    ui::Form form;
    TVXButton b(&form);
    form.show();
    QApplication::setActiveWindow(&form);
    b.clearFocus();
    EXPECT_EQ(b.State(), psNormal);
    b.setFocus();
    EXPECT_EQ(b.State(), psFocused);
    hover(b, true);
    EXPECT_EQ(b.State(), psHot);
    press(b);
    EXPECT_EQ(b.State(), psPressed);
    b.setEnabled(false);
    EXPECT_EQ(b.State(), psDisabled);
}

TEST(Controls, ButtonsAnswerClicksKeysAndTheFormsDialogKeys)
{
    ui::Form form;
    auto *edit = new QLineEdit(&form);
    auto *ok = new TVXButton(&form);
    auto *cancel = new TVXButton(&form);
    ok->setCaption(QStringLiteral("&Gravar"));
    int okClicks = 0, cancelClicks = 0;
    ok->OnClick = [&] { ++okClicks; };
    cancel->OnClick = [&] { ++cancelClicks; };
    form.show();
    QApplication::setActiveWindow(&form);

    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    QTest::keyClick(ok, Qt::Key_Space);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(okClicks, 3);

    // From an edit, Enter reaches the Default button and Esc the Cancel one.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(okClicks, 3);
    ok->setDefault(true);
    cancel->setCancel(true);
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(okClicks, 4);
    EXPECT_EQ(cancelClicks, 1);

    // The accelerator of the caption.
    QTest::keyClick(edit, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(okClicks, 5);
    EXPECT_TRUE(form.isVisible());

    // Esc with no Cancel button closes the form, which cancels.
    cancel->setCancel(false);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), ui::mrCancel);
}

// A button linked to an action shows the action's caption, image and state as
// they change, runs it on a click and on its shortcut, and keeps an OnClick of
// its own before the action.
TEST(Controls, AButtonFollowsItsAction)
{
    ui::Form form;
    auto *button = new TVXButton(&form);
    QAction action(QStringLiteral("Vendas"));
    QPixmap image(16, 16);
    image.fill(Qt::red);
    action.setIcon(QIcon(image));
    action.setShortcut(QKeySequence(Qt::Key_F7));
    int runs = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++runs; });
    button->setAction(&action);
    EXPECT_EQ(button->Caption(), QStringLiteral("Vendas"));
    EXPECT_FALSE(button->Glyph().isNull());
    EXPECT_EQ(button->Glyph().pixelColor(8, 8), QColor(Qt::red));
    form.show();
    QApplication::setActiveWindow(&form);

    action.setText(QStringLiteral("Vendas do dia"));
    action.setEnabled(false);
    EXPECT_EQ(button->Caption(), QStringLiteral("Vendas do dia"));
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 0);
    action.setEnabled(true);
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    QTest::keyClick(&form, Qt::Key_F7);
    EXPECT_EQ(runs, 2);
    action.setVisible(false);
    EXPECT_FALSE(button->isVisible());
    action.setVisible(true);
    EXPECT_TRUE(button->isVisible());

    int own = 0;
    button->OnClick = [&] { ++own; };
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(runs, 2);

    // Unlinked, the action's changes no longer reach the button.
    button->setAction(nullptr);
    action.setText(QStringLiteral("Outra"));
    EXPECT_EQ(button->Caption(), QStringLiteral("Vendas do dia"));
}

TEST(Controls, AClickGivesTheButtonsModalResultToTheForm)
{
    ui::ModalAnswers answers;
    answers.add(QStringLiteral("ui::Form"), [](QDialog &d) {
        auto *zero = d.findChild<TVXButton *>(QStringLiteral("zero"));
        auto *two = d.findChild<TVXButton *>(QStringLiteral("two"));
        QTest::mouseClick(zero, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()); // modal result 0 leaves it open
        QTest::mouseClick(two, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        return d.result();
    });
    ui::Form form;
    auto *zero = new TVXButton(&form);
    zero->setObjectName(QStringLiteral("zero"));
    auto *two = new TVXButton(&form);
    two->setObjectName(QStringLiteral("two"));
    two->setModalResult(ui::mrCancel);
    two->move(0, 40);
    EXPECT_EQ(form.ShowModal(), ui::mrCancel);
}

TEST(Controls, DetailButtonDrawsBothCaptionsAndSurvivesNoRoom)
{
    TVXDetailButton b;
    b.resize(200, 60);
    b.setColor(Qt::white);
    b.setFont(crisp(14));
    b.setFont2(crisp(11));
    b.setFontColor(Qt::blue);
    b.setUseFontColor(true);
    b.setFont2Color(Qt::red);
    b.setCaption(QStringLiteral("VENDAS"));
    b.setCaption2(QStringLiteral("3 vendas em aberto hoje, duas delas com entrega marcada"));
    const QImage img = picture(b);
    const QRect first = pixelsOf(img, Qt::blue);
    const QRect second = pixelsOf(img, Qt::red);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_LT(first.bottom(), second.top());                      // the second caption below the first
    EXPECT_GE(first.left(), 1 + 12);                              // left-aligned after bw + gw + 12
    EXPECT_GT(second.height(), QFontMetrics(b.Font2()).height()); // wrapped

    b.resize(15, 60); // no width left for text
    EXPECT_TRUE(pixelsOf(picture(b), Qt::red).isEmpty());
}

TEST(Controls, DetailButtonKeepsAWrappedDescriptionUnderItsTitle)
{
    // Three words each a little wider than half the text width: word wrap
    // puts each on a line of its own, one line more than the text's width
    // over the line's width gives.
    TVXDetailButton b;
    b.resize(300, 70);
    b.setColor(Qt::white);
    b.setFont(crisp(14));
    b.setFont2(crisp(14));
    b.setFontColor(Qt::blue);
    b.setUseFontColor(true);
    b.setFont2Color(Qt::red);
    b.setCaption(QStringLiteral("TOTAIS"));
    const int tw = 300 - 2 * 1 - 2 - (1 + 12);
    const QFontMetrics fm(b.Font2());
    QString palavra = QStringLiteral("M");
    while (fm.horizontalAdvance(palavra) * 2 <= tw)
        palavra += QLatin1Char('M');
    b.setCaption2(QStringList(3, palavra).join(QLatin1Char(' ')));
    const QImage img = picture(b);
    const QRect first = pixelsOf(img, Qt::blue);
    const QRect second = pixelsOf(img, Qt::red);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_LT(first.bottom(), second.top());
    EXPECT_GE(first.top(), 1); // inside the border
}
