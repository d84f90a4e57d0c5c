// The colouring of ordinary controls and forms with the theme's object
// colours; themed controls take their colours themselves when they paint.
#include "platform/ui/form.h"
#include "platform/ui/formhooks.h"
#include "vx_theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTagNoTheme = 9999;
constexpr int kTagNoDescend = 99;
const QString kPopupEdit = QStringLiteral("FRMPOPUPEDIT");
const QString kGridClass = QStringLiteral("TVXDBGRID");

struct Pair
{
    QColor back;
    QColor font;
};

// A panel is a plain frame: QFrame itself or a frame class of the program,
// not one of Qt's specialised frames (labels, scroll areas, splitters...).
bool isPanel(const QWidget *w)
{
    for (const QMetaObject *m = w->metaObject(); m; m = m->superClass()) {
        if (m == &QFrame::staticMetaObject)
            return true;
        if (m->className()[0] == 'Q')
            return false;
    }
    return false;
}

template <class T> bool is(const QWidget *w)
{
    return qobject_cast<const T *>(w) != nullptr;
}

bool named(const QWidget *w, const char *className)
{
    return w->inherits(className);
}

void setColors(QWidget *w, QPalette::ColorRole backRole, QPalette::ColorRole fontRole, const Pair &pair)
{
    QPalette p = w->palette();
    p.setColor(backRole, pair.back);
    p.setColor(fontRole, pair.font);
    w->setPalette(p);
}

void setFontColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    w->setPalette(p);
}

void setEditColors(QWidget *w, const Pair &pair)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, pair.back);
    p.setColor(QPalette::Text, pair.font);
    p.setColor(QPalette::Button, pair.back);
    p.setColor(QPalette::ButtonText, pair.font);
    w->setPalette(p);
}

// Relative luminance and contrast ratio of two colours (1 to 21).
double luminance(const QColor &c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The scheme's font colour where it reads on the ground, else black or white,
// whichever reads better: a list of many lines needs more contrast than one
// edit's text.
QColor readableOn(const QColor &ground, const QColor &font)
{
    if (contrast(ground, font) >= 4.5)
        return font;
    return contrast(ground, Qt::black) >= contrast(ground, Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
}

// A combo's drop-down list is a window of its own, drawn by the style with
// the window and button roles as well: every role it may use gets the pair,
// so the items that are not highlighted read as the combo does.
void setComboColors(QWidget *w, const Pair &pair)
{
    setEditColors(w, pair);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, pair.back);
    p.setColor(QPalette::WindowText, pair.font);
    p.setColor(QPalette::AlternateBase, pair.back);
    w->setPalette(p);
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        const QColor ink = readableOn(pair.back, pair.font);
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            p.setColor(role, ink);
        combo->view()->setPalette(p);
        if (QWidget *popup = combo->view()->window(); popup && popup != combo->window())
            popup->setPalette(p);
    }
}

void setFlat(QWidget *w)
{
    if (auto *frame = qobject_cast<QFrame *>(w))
        frame->setFrameShadow(QFrame::Plain);
}

void setBackColors(QWidget *w, const Pair &pair)
{
    setColors(w, QPalette::Window, QPalette::WindowText, pair);
    w->setAutoFillBackground(true);
}

// The rules in the order they are tried; see ThemeControl.
enum class Rule { Panel, Label, Check, Grid, Group, Edit, Combo, Lookup, ScrollBox, List, ToolBar };
constexpr Rule kRuleOrder[] = {Rule::Panel,     Rule::Label, Rule::Check,  Rule::Grid,
                               Rule::Group,     Rule::Edit,  Rule::Combo,  Rule::Lookup,
                               Rule::ScrollBox, Rule::List,  Rule::ToolBar};

// One class a rule applies to: the name the exclusion text may give, and how
// a control is recognised as one. Within a rule, the program's own classes
// come before the Qt classes they derive from.
struct RuleClass
{
    Rule rule;
    const char *name;
    bool (*matches)(const QWidget *);
};

const RuleClass kRuleClasses[] = {
    {Rule::Panel, "TPANEL", isPanel},
    {Rule::Label, "TLABEL", is<QLabel>},
    {Rule::Check, "TDBCHECKBOX", [](const QWidget *w) { return named(w, "TDBCheckBox"); }},
    {Rule::Check, "TCHECKBOX", is<QCheckBox>},
    {Rule::Check, "TRADIOBUTTON", is<QRadioButton>},
    {Rule::Check, "TSPEEDBUTTON", is<QToolButton>},
    {Rule::Grid, "TVXDBGRID", [](const QWidget *w) { return named(w, "TVXDbGrid"); }},
    {Rule::Group, "TRADIOGROUP", [](const QWidget *w) { return named(w, "TRadioGroup"); }},
    {Rule::Group, "TGROUPBOX", is<QGroupBox>},
    {Rule::Edit, "TVXEDIT", [](const QWidget *w) { return named(w, "TVXEdit"); }},
    {Rule::Edit, "TDBEDIT", [](const QWidget *w) { return named(w, "TDBEdit"); }},
    {Rule::Edit, "TEDIT", is<QLineEdit>},
    {Rule::Edit, "TDBMEMO", [](const QWidget *w) { return named(w, "TDBMemo"); }},
    {Rule::Edit, "TMEMO", is<QPlainTextEdit>},
    {Rule::Edit, "TRXRICHEDIT", is<QTextEdit>},
    {Rule::Combo, "TVXCOMBORADIOBOX", [](const QWidget *w) { return named(w, "TVXComboRadioBox"); }},
    {Rule::Combo, "TDBCOMBOBOX", [](const QWidget *w) { return named(w, "TDBComboBox"); }},
    {Rule::Combo, "TCOMBOBOX", [](const QWidget *w) { return is<QComboBox>(w) && !named(w, "TVXLookup"); }},
    {Rule::Lookup, "TVXLOOKUP", [](const QWidget *w) { return named(w, "TVXLookup"); }},
    {Rule::ScrollBox, "TSCROLLBOX", is<QScrollArea>},
    {Rule::List, "TCHECKLISTBOX", [](const QWidget *w) { return named(w, "TCheckListBox"); }},
    {Rule::List, "TLISTBOX", is<QListView>},
    {Rule::List, "TLISTVIEW", is<QTreeView>},
    {Rule::ToolBar, "TACTIONTOOLBAR", is<QToolBar>},
};

// The class of the rule that the control belongs to, or null.
const RuleClass *classIn(Rule rule, const QWidget *w)
{
    for (const RuleClass &c : kRuleClasses)
        if (c.rule == rule && c.matches(w))
            return &c;
    return nullptr;
}

// Controls whose inner widgets are parts of one control, not child controls.
bool isCompound(const QWidget *w)
{
    return is<QAbstractScrollArea>(w) || is<QComboBox>(w) || is<QAbstractSpinBox>(w) ||
           is<QAbstractButton>(w) || is<QLineEdit>(w);
}

QList<QWidget *> childControls(QWidget *w)
{
    if (auto *scroll = qobject_cast<QScrollArea *>(w))
        return scroll->widget() ? QList<QWidget *>{scroll->widget()} : QList<QWidget *>{};
    if (isCompound(w))
        return {};
    QList<QWidget *> list;
    for (QObject *o : w->children()) {
        if (o->isWidgetType() && !static_cast<QWidget *>(o)->isWindow())
            list.append(static_cast<QWidget *>(o));
    }
    return list;
}

// The combo whose open list w is or lies in, or null. The list is a window of
// its own, but a part of the combo: it is coloured with the combo, never as a
// list box of its own, or its ground and text could come from different pairs.
QComboBox *comboOfList(QWidget *w)
{
    QWidget *popup = w ? w->window() : nullptr;
    auto *combo = popup ? qobject_cast<QComboBox *>(popup->parentWidget()) : nullptr;
    return combo && combo->view()->window() == popup ? combo : nullptr;
}

bool listNames(const QStringList &list, const QString &upperName)
{
    return !upperName.isEmpty() && list.join(QLatin1Char('\n')).toUpper().contains(upperName);
}

} // namespace

void TVXTheme::ThemeControl(QWidget *control, const QString &exclusion, bool focused)
{
    if (QComboBox *combo = comboOfList(control))
        control = combo;
    if (!control || ui::Tag(control) == kTagNoTheme)
        return;
    const QString excluded = exclusion.toUpper();
    const Pair edit =
        focused ? Pair{m_objSelColor, m_objSelFontColor} : Pair{m_objLineColor1, m_objLineFontColor1};
    const Pair back{m_objBackColor, m_objBackFontColor};

    for (const Rule rule : kRuleOrder) {
        if (m_ignoreControls && rule == Rule::Check)
            return; // panels and labels only
        const RuleClass *c = classIn(rule, control);
        if (!c || excluded.contains(QLatin1String(c->name)))
            continue;
        switch (rule) {
        case Rule::Panel:
            setBackColors(control, back);
            static_cast<QFrame *>(control)->setFrameShape(QFrame::NoFrame);
            break;
        case Rule::Label:
        case Rule::Check:
            setFontColor(control, back.font);
            break;
        case Rule::Grid: {
            QPalette p = control->palette();
            p.setColor(QPalette::Base, m_objBackColor);
            control->setPalette(p);
            break;
        }
        case Rule::Group:
            setFontColor(control, back.font);
            if (auto *group = qobject_cast<QGroupBox *>(control))
                group->setFlat(true);
            break;
        case Rule::Combo:
        case Rule::Lookup:
            setComboColors(control, edit);
            setFlat(control);
            break;
        case Rule::Edit:
        case Rule::List:
            setEditColors(control, edit);
            setFlat(control);
            break;
        case Rule::ScrollBox:
            setBackColors(control, back);
            setFlat(control);
            break;
        case Rule::ToolBar: {
            setBackColors(control, back);
            QPalette p = control->palette();
            p.setColor(QPalette::Button, edit.back);
            p.setColor(QPalette::Highlight, edit.back);
            control->setPalette(p);
            break;
        }
        }
        return;
    }
}

void TVXTheme::ThemeActiveForm(QWidget *form, const QStringList &skipColour, const QStringList &skipFit)
{
    if (!form)
        return;
    const QString name = form->objectName().toUpper();
    if (name == kPopupEdit || listNames(skipColour, name) || comboOfList(form))
        return;

    // Containers with tag 99 are coloured, their children are not.
    std::function<void(QWidget *)> walk = [&](QWidget *parent) {
        for (QWidget *child : childControls(parent)) {
            ThemeControl(child, QString(), false);
            if (ui::Tag(child) != kTagNoDescend)
                walk(child);
        }
    };
    walk(form);

    QPalette p = form->palette();
    p.setColor(QPalette::Window, m_objBackColor);
    form->setPalette(p);

    if (!listNames(skipFit, name) && form->isMaximized()) {
        if (const QScreen *screen = form->screen())
            form->setGeometry(screen->availableGeometry());
    }
}

void TVXTheme::ThemeActiveControl()
{
    // With its list open, the control in use is still the combo.
    QWidget *active = ui::activeControl();
    if (QComboBox *combo = comboOfList(active))
        active = combo;
    if (!active || m_ignoreControls)
        return;
    if (const QWidget *form = ui::activeForm(); form && form->objectName().toUpper() == kPopupEdit)
        return;
    try {
        ThemeControl(active, kGridClass, true);
    } catch (...) {
    }
    // Qt reports a window's deactivation as a move of the focus to nothing;
    // coming back, the control it left is the control it returns to, which
    // keeps its focused colours.
    if (m_lastFocused && m_lastFocused != active) {
        try {
            ThemeControl(m_lastFocused, kGridClass, false);
        } catch (...) {
        }
    }
    m_lastFocused = active;
}
