/*
 * Draws a keyboard from tables of key caps and turns clicks on it into Qt key events for the
 * control that has the focus. A click passes the button's tag, a key code, to PressionaTecla, then
 * through the Tecla functions to keyEvent, which works out key, text and modifiers and sends the
 * event. Held modifiers, Caps Lock and a waiting accent live in one static state that outlasts the
 * window, while the form keeps its own flags for the colours of the keys. The two must change
 * together, so releaseModifiers has to run before the window goes away.
 */
#include "vx_teclado_form.h"

#include "vx_controls.h"
#include "vx_teclado.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

void traceTecladoForm(const char *name, const char *code)
{
    TraceExec(name, code);
}

// ---- the synthesised keyboard ----------------------------------------------------
// What the operating system keeps for a real keyboard: the modifiers held,
// Caps Lock and a pending accent.

struct KeyState
{
    Qt::KeyboardModifiers modifiers;
    bool caps = false;
    QChar dead; // the accent waiting for its letter
};

// One state for the whole process, made on first use; a modifier left held here would still apply
// to the next keyboard opened.
KeyState &state()
{
    static KeyState s;
    return s;
}

// Describes the keys whose result has to be looked up. Letters, function keys, modifiers and Caps
// Lock have no entry, because keyEvent handles them by their code.
struct KeyDef
{
    // The code that ties the tables together: a KeyCap carries the same number, and the button
    // made from it has it as its tag.
    int vk;
    int key;         // Qt key
    const char *plain;   // text without Shift (UTF-8)
    const char *shifted; // text with Shift
    bool letter;     // Caps Lock applies
    bool keypad;
};

// The keys of the Brazilian ABNT2 layout the keyboard sends.
constexpr KeyDef kKeys[] = {
    {8, Qt::Key_Backspace, "\b", "\b", false, false},
    {9, Qt::Key_Tab, "\t", "\t", false, false},
    {13, Qt::Key_Return, "\r", "\r", false, false},
    {27, Qt::Key_Escape, "\x1b", "\x1b", false, false},
    {32, Qt::Key_Space, " ", " ", false, false},
    {37, Qt::Key_Left, "", "", false, false},
    {38, Qt::Key_Up, "", "", false, false},
    {39, Qt::Key_Right, "", "", false, false},
    {40, Qt::Key_Down, "", "", false, false},
    {48, Qt::Key_0, "0", ")", false, false},
    {49, Qt::Key_1, "1", "!", false, false},
    {50, Qt::Key_2, "2", "@", false, false},
    {51, Qt::Key_3, "3", "#", false, false},
    {52, Qt::Key_4, "4", "$", false, false},
    {53, Qt::Key_5, "5", "%", false, false},
    {54, Qt::Key_6, "6", "\xc2\xa8", false, false}, // diaeresis: an accent
    {55, Qt::Key_7, "7", "&", false, false},
    {56, Qt::Key_8, "8", "*", false, false},
    {57, Qt::Key_9, "9", "(", false, false},
    {96, Qt::Key_0, "0", "0", false, true},
    {97, Qt::Key_1, "1", "1", false, true},
    {98, Qt::Key_2, "2", "2", false, true},
    {99, Qt::Key_3, "3", "3", false, true},
    {100, Qt::Key_4, "4", "4", false, true},
    {101, Qt::Key_5, "5", "5", false, true},
    {102, Qt::Key_6, "6", "6", false, true},
    {103, Qt::Key_7, "7", "7", false, true},
    {104, Qt::Key_8, "8", "8", false, true},
    {105, Qt::Key_9, "9", "9", false, true},
    {106, Qt::Key_Asterisk, "*", "*", false, true},
    {107, Qt::Key_Plus, "+", "+", false, true},
    {109, Qt::Key_Minus, "-", "-", false, true},
    {110, Qt::Key_Comma, ",", ",", false, true},
    {111, Qt::Key_Slash, "/", "/", false, true},
    {186, Qt::Key_Ccedilla, "\xc3\xa7", "\xc3\x87", true, false},
    {187, Qt::Key_Equal, "=", "+", false, false},
    {188, Qt::Key_Comma, ",", "<", false, false},
    {189, Qt::Key_Minus, "-", "_", false, false},
    {190, Qt::Key_Period, ".", ">", false, false},
    {191, Qt::Key_Semicolon, ";", ":", false, false},
    {192, Qt::Key_Apostrophe, "'", "\"", false, false},
    {193, Qt::Key_Slash, "/", "?", false, false},
    {219, Qt::Key_Dead_Acute, "\xc2\xb4", "`", false, false}, // accents
    {220, Qt::Key_BracketRight, "]", "}", false, false},
    {221, Qt::Key_BracketLeft, "[", "{", false, false},
    {222, Qt::Key_Dead_Tilde, "~", "^", false, false}, // accents
    {226, Qt::Key_Backslash, "\\", "|", false, false},
};

// Null means the code has no entry, which keyEvent takes as a key to ignore.
const KeyDef *keyDef(int vk)
{
    for (const KeyDef &k : kKeys)
        if (k.vk == vk)
            return &k;
    return nullptr;
}

bool isDeadChar(QChar c)
{
    return c == QChar(0x00B4) || c == QLatin1Char('`') || c == QLatin1Char('~') || c == QLatin1Char('^') ||
           c == QChar(0x00A8);
}

// Gives the combining mark for a spacing accent, the form that Unicode normalisation can join to a
// letter. The default case is the diaeresis, so the argument must be one that isDeadChar accepts.
QChar combining(QChar dead)
{
    switch (dead.unicode()) {
    case 0x00B4:
        return QChar(0x0301);
    case '`':
        return QChar(0x0300);
    case '~':
        return QChar(0x0303);
    case '^':
        return QChar(0x0302);
    default:
        return QChar(0x0308);
    }
}

// The text of a printable key after a pending accent: the accented letter
// when there is one, else the accent followed by the key's text.
QString compose(QChar dead, const QString &text)
{
    // An accent followed by a space types the accent itself.
    if (text == QLatin1String(" "))
        return QString(dead);
    // The mark goes after the letter, as Unicode orders them. A tilde and "a" normalise to the
    // single character "ã"; a tilde and "k" have no joined form, stay two characters long and give
    // "~k".
    const QString composed = (text + combining(dead)).normalized(QString::NormalizationForm_C);
    return composed.size() == 1 ? composed : QString(dead) + text;
}

// Expects 16, 17 or 18; whatever is not 16 or 17 counts as Alt, here and in modifierFlag.
int modifierKey(int vk)
{
    return vk == 16 ? Qt::Key_Shift : vk == 17 ? Qt::Key_Control : Qt::Key_Alt;
}

Qt::KeyboardModifier modifierFlag(int vk)
{
    return vk == 16 ? Qt::ShiftModifier : vk == 17 ? Qt::ControlModifier : Qt::AltModifier;
}

void send(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // The keyboard window does not take the focus, so this is still the control the user was
    // typing in. The focus object is the fallback when no widget has the focus.
    QPointer<QObject> target = QApplication::focusWidget();
    if (!target)
        target = QGuiApplication::focusObject();
    if (!target)
        return;
    // sendEvent delivers at once and returns after the control has handled the key, so the event
    // can live on the stack and a press is finished before its release is sent.
    QKeyEvent event(type, key, modifiers, text);
    QCoreApplication::sendEvent(target, &event);
}

void keyEvent(int vk, bool down)
{
    KeyState &s = state();
    if (vk == 16 || vk == 17 || vk == 18) {
        // The state changes before the event goes out, so the press of Shift already carries the
        // Shift flag and its release no longer does.
        if (down)
            s.modifiers |= modifierFlag(vk);
        else
            s.modifiers &= ~modifierFlag(vk);
        send(down ? QEvent::KeyPress : QEvent::KeyRelease, modifierKey(vk), s.modifiers, QString());
        return;
    }
    if (vk == 20) {
        // The press alone flips the state; a press and release pair therefore toggles it once.
        if (down)
            s.caps = !s.caps;
        send(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_CapsLock, s.modifiers, QString());
        return;
    }
    int key = 0;
    QString text;
    Qt::KeyboardModifiers modifiers = s.modifiers;
    const bool shift = s.modifiers & Qt::ShiftModifier;
    if (vk >= 65 && vk <= 90) {
        key = vk; // Qt::Key_A .. Qt::Key_Z
        const QChar c(vk);
        // Shift and Caps Lock cancel each other: code 65 gives "A" with either one on, and "a"
        // with both or neither.
        text = shift != s.caps ? QString(c) : QString(c.toLower());
    } else if (vk >= 112 && vk <= 123) {
        // Codes 112 to 123 map to F1 to F12, relying on Qt numbering these keys in sequence; they
        // carry no text.
        key = Qt::Key_F1 + (vk - 112);
    } else if (const KeyDef *d = keyDef(vk)) {
        key = d->key;
        // Caps Lock counts for letter entries alone: with it on, code 186 gives the capital
        // cedilla while code 49 still gives "1".
        const bool upper = d->letter ? shift != s.caps : shift;
        text = QString::fromUtf8(upper ? d->shifted : d->plain);
        // Qt reports Shift+Tab as a key of its own, which controls use to move the focus
        // backwards.
        if (vk == 9 && shift)
            key = Qt::Key_Backtab;
        if (d->keypad)
            modifiers |= Qt::KeypadModifier;
    } else {
        return; // no such key on this keyboard
    }
    const bool command = s.modifiers & (Qt::ControlModifier | Qt::AltModifier);
    // With Ctrl or Alt held the key is a command, so Ctrl+C arrives as the key C without a letter
    // to insert. A waiting accent is left alone in that case.
    if (command)
        text.clear();
    if (down && !command) {
        // Code 54 passes this test with Shift alone, since its plain text "6" is no accent.
        if (text.size() == 1 && isDeadChar(text[0]) && (vk == 219 || vk == 222 || vk == 54)) {
            // An accent waits for the next key; two accents give the first one.
            const QChar pending = s.dead;
            // The new accent takes the waiting place and the earlier one goes out as the text of
            // this press: a tilde and then an acute send "~" and leave the acute waiting.
            s.dead = text[0];
            send(QEvent::KeyPress, vk == 222 ? (shift ? Qt::Key_Dead_Circumflex : Qt::Key_Dead_Tilde)
                                   : vk == 219 ? (shift ? Qt::Key_Dead_Grave : Qt::Key_Dead_Acute)
                                               : Qt::Key_Dead_Diaeresis,
                 modifiers, pending.isNull() ? QString() : QString(pending));
            return;
        }
        // The accent is used up by the next key whatever it is. Enter, an arrow or a function key
        // drops it without typing it. Shift, Ctrl, Alt and Caps Lock returned further up, so an
        // acute, Shift and "a" still give "Á".
        if (!s.dead.isNull()) {
            if (!text.isEmpty() && text[0].isPrint())
                text = compose(s.dead, text);
            s.dead = QChar();
        }
    }
    // A release carries the plain text of the key, not the accented letter, because the press has
    // already cleared the accent.
    send(down ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, text);
}

// ---- the layout -----------------------------------------------------------------

struct KeyCap
{
    const char *caption;  // shifted symbol (UTF-8)
    const char *caption2; // unshifted symbol
    int vk;
    // A negative width stretches the key to the end of its row. Rows of the number block use 52 as
    // their standard width instead.
    int width; // 0: the standard 46 px
};

// Both the distance between rows and the standard key width; the buttons are drawn 2 px smaller to
// leave a gap.
constexpr int kRow = 46;

constexpr KeyCap kMain1[] = {{"ESC", "", 27, 82},  {"F1", "", 112, 0},  {"F2", "", 113, 0},
                             {"F3", "", 114, 0},   {"F4", "", 115, 0},  {"F5", "", 116, 0},
                             {"F6", "", 117, 0},   {"F7", "", 118, 0},  {"F8", "", 119, 0},
                             {"F9", "", 120, 0},   {"F10", "", 121, 0}, {"F11", "", 122, 0},
                             {"F12", "", 123, 0}};
constexpr KeyCap kMain2[] = {{"\"", "'", 192, 0}, {"!", "1", 49, 0}, {"@", "2", 50, 0}, {"#", "3", 51, 0},
                             {"$", "4", 52, 0},   {"%", "5", 53, 0}, {"\xc2\xa8", "6", 54, 0},
                             {"&&", "7", 55, 0},  {"*", "8", 56, 0}, {"(", "9", 57, 0}, {")", "0", 48, 0},
                             {"_", "-", 189, 0},  {"+", "=", 187, 0}, {"BACK", "", 8, 108}};
constexpr KeyCap kMain3[] = {{"TAB", "", 9, 62}, {"Q", "", 81, 0},  {"W", "", 87, 0},    {"E", "", 69, 0},
                             {"R", "", 82, 0},   {"T", "", 84, 0},  {"Y", "", 89, 0},    {"U", "", 85, 0},
                             {"I", "", 73, 0},   {"O", "", 79, 0},  {"P", "", 80, 0},    {"`", "\xc2\xb4", 219, 0},
                             {"{", "[", 221, 0}, {"ENTER", "", 13, 86}};
constexpr KeyCap kMain4[] = {{"CAPS", "", 20, 94}, {"A", "", 65, 0},  {"S", "", 83, 0},         {"D", "", 68, 0},
                             {"F", "", 70, 0},     {"G", "", 71, 0},  {"H", "", 72, 0},         {"J", "", 74, 0},
                             {"K", "", 75, 0},     {"L", "", 76, 0},  {"\xc3\x87", "", 186, 0}, {"^", "~", 222, 0},
                             {"}", "]", 220, 0},   {"ENTER", "", 13, 54}};
// The last SHIFT fills the row: the keys before it end at 2 + 74 + 12 x 46 = 628, which leaves 715
// - 628 - 2 = 85 px.
constexpr KeyCap kMain5[] = {{"SHIFT", "", 16, 74}, {"|", "\\", 226, 0}, {"Z", "", 90, 0},  {"X", "", 88, 0},
                             {"C", "", 67, 0},      {"V", "", 86, 0},    {"B", "", 66, 0},  {"N", "", 78, 0},
                             {"M", "", 77, 0},      {"<", ",", 188, 0},  {">", ".", 190, 0}, {":", ";", 191, 0},
                             {"?", "/", 193, 0},    {"SHIFT", "", 16, -1}};
constexpr KeyCap kMain6[] = {{"CTRL", "", 17, 0},           {"ALT", "", 18, 0},
                             {"", "", 32, 283},             {"CTRL", "", 17, 0},
                             {"\xe2\x86\x90", "", 37, 0},   {"\xe2\x86\x92", "", 39, 0},
                             {"\xe2\x86\x91", "", 38, 0},   {"\xe2\x86\x93", "", 40, 0}};
constexpr KeyCap kNum2[] = {{"7", "", 103, 0}, {"8", "", 104, 0}, {"9", "", 105, 0}, {"/", "", 111, 0}};
constexpr KeyCap kNum3[] = {{"4", "", 100, 0}, {"5", "", 101, 0}, {"6", "", 102, 0}, {"*", "", 106, 0}};
constexpr KeyCap kNum4[] = {{"1", "", 97, 0}, {"2", "", 98, 0}, {"3", "", 99, 0}, {"-", "", 109, 0}};
constexpr KeyCap kNum5[] = {{"0", "", 96, 0}, {",", "", 110, 0}, {"+", "", 107, 102}};
constexpr KeyCap kNum6[] = {{"ENTER", "", 13, 210}};

// The three block widths add up to 715 + 214 + 51 = 980, the width set in the constructor and in
// vxteclado::standardGeometry; a change to one has to be carried to the others.
constexpr int kMainWidth = 715;
constexpr int kNumWidth = 214;
constexpr int kShortcutWidth = 51;
constexpr int kNumKey = 52;

} // namespace

void TeclaPressiona(int vk)
{
    traceTecladoForm("TeclaPressiona", "TECFORM132");
    keyEvent(vk, true);
}

void TeclaSolta(int vk)
{
    traceTecladoForm("TeclaSolta", "TECFORM137");
    keyEvent(vk, false);
}

void TeclaPressionaESolta(int vk)
{
    traceTecladoForm("TeclaPressionaESolta", "TECFORM149");
    keyEvent(vk, true);
    keyEvent(vk, false);
}

// ---- the form -------------------------------------------------------------------

TFrmTeclado::TFrmTeclado(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    traceTecladoForm("TFrmTeclado.FormCreate", "TECFORM68");
    // Clicking a key must leave the focus, the caret and the active window
    // where they are, so the keys reach that control.
    traceTecladoForm("TFrmTeclado.CreateParams", "TECFORM63");
    // Covers the moment the window appears; the window flag above and the no-focus policy on the
    // form and its buttons cover the clicks.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("FrmTeclado"));
    resize(980, 279);

    Tema = new TVXTheme(this);
    Tema->LoadTheme();
    // The second theme marks keys that are held or switched on; PressionaTecla swaps a button
    // between the two.
    RED = new TVXTheme(this);
    RED->setThemeColors(tcVermelho);
    QPalette p = palette();
    p.setColor(QPalette::Window, Tema->ObjBackColor());
    setPalette(p);
    setAutoFillBackground(true);

    QFont keyFont(QStringLiteral("Arial"), 10);
    keyFont.setBold(true);
    auto makeKey = [&](QWidget *parent, const KeyCap &k, int x, int y, int width) {
        auto *b = new TVXDetailButton(parent);
        b->setFocusPolicy(Qt::NoFocus);
        b->setTheme(Tema);
        b->setFont(keyFont);
        b->setCaption(QString::fromUtf8(k.caption));
        b->setCaption2(QString::fromUtf8(k.caption2));
        b->setCenterCaption(true);
        // PressionaTecla, Key and the search at the end of this constructor all recognise a key by
        // this tag.
        ui::setTag(b, k.vk);
        b->setGeometry(x, y, width, kRow - 2);
        b->OnClick = [this, b] { PressionaTecla(b); };
        return b;
    };
    auto row = [&](QWidget *parent, auto &keys, int y, int standard, int blockWidth, bool alignRight) {
        int total = 0;
        for (const KeyCap &k : keys)
            total += k.width > 0 ? k.width : standard;
        int x = alignRight ? blockWidth - total - 2 : 2;
        for (const KeyCap &k : keys) {
            // The width is the step to the next key; makeKey gets 2 px less, which makes the gap
            // between neighbours.
            const int w = k.width > 0 ? k.width : k.width < 0 ? blockWidth - x - 2 : standard;
            makeKey(parent, k, x, y, w - 2);
            x += w;
        }
    };

    PnPrincipal = new QWidget(this);
    PnPrincipal->setGeometry(0, 0, kMainWidth, 279);
    // The six rows start at 2, 48, 94, 140, 186 and 232, and with keys 44 px high the last one
    // ends at 276 of the 279 px.
    int y = 2;
    row(PnPrincipal, kMain1, y, kRow, kMainWidth, false);
    row(PnPrincipal, kMain2, y += kRow, kRow, kMainWidth, false);
    row(PnPrincipal, kMain3, y += kRow, kRow, kMainWidth, false);
    row(PnPrincipal, kMain4, y += kRow, kRow, kMainWidth, false);
    row(PnPrincipal, kMain5, y += kRow, kRow, kMainWidth, false);
    row(PnPrincipal, kMain6, y += kRow, kRow, kMainWidth, false);

    PnNumerico = new QWidget(this);
    PnNumerico->setGeometry(kMainWidth, 0, kNumWidth, 279);
    BtnFechar = makeKey(PnNumerico, {" X", "", 0, 0}, kNumWidth - kRow - 2, 2, kRow - 2);
    // Replaces the handler makeKey installed, so this button closes the keyboard instead of
    // sending a key. Its tag 0 matches no key code.
    BtnFechar->OnClick = [] { tec_end(); };
    // The first row is placed after one step, at 48, which leaves the top row of this block to the
    // close button.
    y = 2;
    row(PnNumerico, kNum2, y += kRow, kNumKey, kNumWidth, false);
    row(PnNumerico, kNum3, y += kRow, kNumKey, kNumWidth, false);
    row(PnNumerico, kNum4, y += kRow, kNumKey, kNumWidth, false);
    row(PnNumerico, kNum5, y += kRow, kNumKey, kNumWidth, false);
    row(PnNumerico, kNum6, y += kRow, kNumKey, kNumWidth, false);

    PnAtalho = new TVXPanel(this);
    PnAtalho->setTheme(Tema);
    PnAtalho->setGeometry(kMainWidth + kNumWidth, 0, kShortcutWidth, 279);
    BtnMostraEsconde = new TVXDetailButton(PnAtalho);
    BtnMostraEsconde->setFocusPolicy(Qt::NoFocus);
    BtnMostraEsconde->setTheme(Tema);
    BtnMostraEsconde->setFont(keyFont);
    BtnMostraEsconde->setCaption(QString(QChar(0x2328))); // a keyboard sign
    BtnMostraEsconde->setCenterCaption(true);
    // The button starts at 233. In compact mode Tamanho moves the panel up by 231, which puts it 2
    // px below the top of the 48 px window.
    BtnMostraEsconde->setGeometry(2, 279 - 48 + 2, kShortcutWidth - 4, 44);
    BtnMostraEsconde->OnClick = [this] { BtnMostraEscondeClick(); };

    // Has to come after the rows are made. Children are listed in the order of creation, so for
    // SHIFT and CTRL the first match is the left key and the second the right one.
    const auto keys = findChildren<TVXDetailButton *>();
    auto named = [&](int vk, int nth) {
        int seen = 0;
        for (TVXDetailButton *b : keys)
            if (ui::Tag(b) == vk && b != BtnFechar && seen++ == nth)
                return b;
        return static_cast<TVXDetailButton *>(nullptr);
    };
    BtnCAPS = named(20, 0);
    BtnShift1 = named(16, 0);
    BtnShift2 = named(16, 1);
    BtnCTRL1 = named(17, 0);
    BtnCTRL2 = named(17, 1);
    BtnALT1 = named(18, 0);
}

TFrmTeclado::~TFrmTeclado()
{
    // Clears the shared state if the window is destroyed without tec_end. After tec_end the flags
    // are already off and nothing more is sent.
    releaseModifiers(false);
}

// Where a code appears on several buttons the first one made wins: 13 gives the ENTER beside the
// letters, not the one in the number block. The close and show/hide buttons are left out because
// they send no key.
TVXDetailButton *TFrmTeclado::Key(int vk) const
{
    for (TVXDetailButton *b : findChildren<TVXDetailButton *>())
        if (ui::Tag(b) == vk && b != BtnFechar && b != BtnMostraEsconde)
            return b;
    return nullptr;
}

void TFrmTeclado::PressionaTecla(TVXDetailButton *key)
{
    traceTecladoForm("TFrmTeclado.PressionaTecla", "TECFORM63");
    traceTecladoForm("TeclaTag", "TECFORM130");
    const int vk = ui::Tag(key);
    if (vk != 16 && vk != 17 && vk != 18)
        TeclaPressionaESolta(vk);
    if (vk == 20) {
        // Follows the flip that the press just sent made in the shared state, so the colour and
        // the letters typed agree.
        m_caps = !m_caps;
        BtnCAPS->setTheme(m_caps ? RED : Tema);
        return;
    }
    // Shift, Ctrl and Alt are sticky: down on one click, up on the next.
    auto sticky = [&](bool &held, std::initializer_list<TVXDetailButton *> buttons) {
        // A click on SHIFT, then A, then SHIFT sends Shift down, a complete "A" and Shift up; the
        // modifier stays held for as many keys as are clicked in between. Both buttons of a pair
        // change colour, so either one can release it.
        if (!held)
            TeclaPressiona(vk);
        else
            TeclaSolta(vk);
        held = !held;
        for (TVXDetailButton *b : buttons)
            b->setTheme(held ? RED : Tema);
    };
    if (vk == 16)
        sticky(m_shift, {BtnShift1, BtnShift2});
    else if (vk == 17)
        sticky(m_ctrl, {BtnCTRL1, BtnCTRL2});
    else if (vk == 18)
        sticky(m_alt, {BtnALT1});
}

void TFrmTeclado::releaseModifiers(bool resetLook)
{
    const std::pair<bool *, int> held[] = {{&m_ctrl, 17}, {&m_alt, 18}, {&m_shift, 16}};
    for (auto [flag, vk] : held) {
        if (*flag) {
            *flag = false;
            // The flag is cleared first because the event runs the control's own code at once; if
            // that came back here, the key would not be released twice.
            TeclaSolta(vk);
        }
    }
    if (m_caps) {
        // Caps Lock is a toggle: pressing it again puts it off, so letters
        // are not left upper-case behind a key that shows it off.
        m_caps = false;
        TeclaPressionaESolta(20);
    }
    // Callers that are about to drop the window pass false and skip the recolouring.
    if (resetLook)
        for (TVXDetailButton *b : {BtnShift1, BtnShift2, BtnCTRL1, BtnCTRL2, BtnALT1, BtnCAPS})
            b->setTheme(Tema);
}

void TFrmTeclado::Tamanho(bool compact)
{
    traceTecladoForm("TFrmTeclado.Tamanho", "TECFORM136");
    m_compact = compact;
    if (compact) {
        const QRect g = geometry();
        // Keeps the lower right corner in place: a full window at (932, 793) becomes 51 x 48 at
        // (1861, 1024), and both end at 1072. The current geometry must be the full one, since
        // shrinking twice would move the window down by another 231.
        setGeometry(g.right() + 1 - kShortcutWidth, g.top() + 231, kShortcutWidth, 48);
        PnAtalho->move(0, -231);
    } else {
        // m_compact is already false here, so tec_setposition sets the full geometry and does not
        // call back into this method.
        PnAtalho->move(kMainWidth + kNumWidth, 0);
        tec_setposition();
    }
}

void TFrmTeclado::BtnMostraEscondeClick()
{
    traceTecladoForm("TFrmTeclado.BtnMostraEscondeClick", "TECFORM68");
    // A window wider than the shortcut panel is showing its keys and gets shrunk; at 51 px, the
    // panel's own width, it is opened again.
    Tamanho(width() > PnAtalho->width());
    // Whichever way the size changes, no modifier stays held behind keys the user may no longer
    // see.
    releaseModifiers(true);
}
