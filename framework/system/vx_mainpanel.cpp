/*
 * Builds a two-column menu from the program's actions: category buttons on the left, and on the
 * right the actions of the chosen category or the user's favourites. MontarCategorias fills the
 * left side; a click there goes through CategoryClick to MontarItens, which clears the right side
 * and fills it through botaoAcao. Favourites come from the ACTIONS table for the user stored by
 * SetUsuario, and each row is matched to an action by object name. The object names of the buttons
 * ("Btn" plus a digit or letter) are what ReceiveKey searches, so names and keyboard shortcuts
 * must change together.
 */
#include "vx_mainpanel.h"

#include "platform/rtl/rtlmath.h"
#include "platform/ui/form.h"
#include "platform/ui/screencursors.h"
#include "vx_controls.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>
#include <exception>

namespace {

const QString kLetras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
constexpr int kAlturaCategoria = 40;
constexpr int kAlturaAcao = 57;
// Marks the favourites button, so that CategoryClick recognises it by tag and not by its caption.
constexpr int kTagFavoritos = 999;
const char *const kCategoria = "Category";

// Zero means that no height was set, and screenHeight() then asks the primary screen.
int g_screenHeight = 0;

// The drag-copy cursor "CAT_DRAG_COPY" of the program, screen cursor -23 from
// the start until the program ends.
constexpr int kCursorDragCopy = -23;

struct DragCopyCursor
{
    DragCopyCursor()
    {
        // A function is registered instead of a ready QCursor, because g_dragCopyCursor is built
        // during static initialization, when there is normally no QGuiApplication yet and a
        // QCursor cannot be made.
        ui::setScreenCursor(kCursorDragCopy, [] { return QCursor(Qt::DragCopyCursor); });
    }
    ~DragCopyCursor() { ui::removeScreenCursor(kCursorDragCopy); }
};
const DragCopyCursor g_dragCopyCursor;

QFont arial(int points, bool bold)
{
    QFont f(QStringLiteral("Arial"), points);
    f.setBold(bold);
    return f;
}

// Lowered outside, raised inside, on the parent's colour.
QFrame *painelInterno(QWidget *parent, const char *name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setMidLineWidth(0);
    auto *layout = new QVBoxLayout(panel);
    // Each button keeps 3 pixels to the sides and above, none below.
    layout->setContentsMargins(2 + 3, 2 + 3, 2 + 3, 2);
    layout->setSpacing(3);
    // The stretch must remain the last item: it packs the buttons at the top, and novoBotao
    // inserts just before it.
    layout->addStretch(1);
    return panel;
}

// The letter of the button at this position from the top (1-based); none past Z.
QChar letra(int posicao)
{
    // Position 1 gives A and 26 gives Z. From 27 on the result is a null QChar, and botaoAcao then
    // makes a button with no name and no prefix, which is reached by mouse only.
    return posicao >= 1 && posicao <= kLetras.size() ? kLetras[posicao - 1] : QChar();
}

} // namespace

TVXMainPanel::TVXMainPanel(QWidget *owner) : QFrame(owner)
{
    TraceExec(QStringLiteral("TVXMainPanel.Create"), QStringLiteral("MAIPAN60"));
    setObjectName(QStringLiteral("PnMain"));
    setFrameStyle(QFrame::NoFrame);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_categoryPanel = painelInterno(this, "PnCategorias");
    m_categoryPanel->setFixedWidth(222);
    m_itemPanel = painelInterno(this, "PnItens");
    // A hidden parent where limpar parks replaced buttons until their deferred deletion.
    m_descartados = new QWidget(this);
    m_descartados->hide();
    layout->addWidget(m_categoryPanel);
    layout->addWidget(m_itemPanel, 1);
}

TVXMainPanel::~TVXMainPanel()
{
    TraceExec(QStringLiteral("TVXMainPanel.Destroy"), QStringLiteral("MAIPAN75"));
    // The panels are deleted here, while the members of this object still exist; m_descartados,
    // with any button still waiting in it, goes later with the base class's children.
    delete m_itemPanel;
    delete m_categoryPanel;
}

void TVXMainPanel::SetUsuario(int codigo)
{
    TraceExec(QStringLiteral("TVXMainPanel.SetUsuario"), QStringLiteral("MAIPAN82"));
    // Only stores the code: favourites already on screen stay until MontarItens is called again
    // with an empty category.
    m_usuario = codigo;
}

QList<QAction *> TVXMainPanel::actionList() const
{
    return m_actions ? m_actions->actions() : QList<QAction *>();
}

// The comparison is exact, including case, and the first match wins. Null means no such action,
// which MontarItens treats as a row to skip.
QAction *TVXMainPanel::FindActionName(const QString &nome) const
{
    TraceExec(QStringLiteral("TVXMainPanel.FindActionName"), QStringLiteral("MAIPAN93"));
    for (QAction *action : actionList())
        if (action->objectName() == nome)
            return action;
    return nullptr;
}

void TVXMainPanel::limpar(QFrame *panel)
{
    // Released later: the button being clicked may be the one that asked for
    // the new list.
    for (TVXDetailButton *button : panel->findChildren<TVXDetailButton *>(Qt::FindDirectChildrenOnly)) {
        panel->layout()->removeWidget(button);
        button->hide();
        // Moving the button out of the panel matters as much as hiding it: ReceiveKey searches the
        // panel's direct children by name, and an old "BtnA" still there could be found instead of
        // the new one.
        button->setParent(m_descartados);
        button->deleteLater();
    }
}

TVXDetailButton *TVXMainPanel::novoBotao(QFrame *panel, const QString &nome, int altura)
{
    auto *button = new TVXDetailButton(panel);
    button->setObjectName(nome);
    button->setTheme(m_tema);
    button->setFixedHeight(altura);
    auto *layout = static_cast<QVBoxLayout *>(panel->layout());
    // The cast holds because painelInterno gives every panel a QVBoxLayout. With three buttons and
    // the stretch the count is 4, so the new button goes in at index 3 and the stretch moves to 4.
    layout->insertWidget(layout->count() - 1, button); // above the closing stretch
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    button->show();
    return button;
}

// For the letter B and an action "Clientes", the button is named "BtnB" and reads "B - Clientes",
// with the action's status tip as its second text.
TVXDetailButton *TVXMainPanel::botaoAcao(QAction *action, QChar l, int altura)
{
    TVXDetailButton *button =
        novoBotao(m_itemPanel, l.isNull() ? QString() : QStringLiteral("Btn") + l, altura);
    button->setFont(arial(11, true));
    button->setFont2(arial(9, false));
    // Linked to the action: its caption, image and state, and a click runs it;
    // then the caption gains the button's letter.
    button->setAction(action);
    button->setCaption(l.isNull() ? action->text() : QString(l) + QStringLiteral(" - ") + action->text());
    button->setCaption2(action->statusTip());
    return button;
}

void TVXMainPanel::MontarCategorias()
{
    TraceExec(QStringLiteral("TVXMainPanel.MontarCategorias"), QStringLiteral("MAIPAN153"));
    limpar(m_categoryPanel);

    QStringList categorias;
    for (const QAction *action : actionList()) {
        const QString c = vxmainpanel::category(action);
        if (!categorias.contains(c, Qt::CaseInsensitive))
            categorias << c;
    }
    vxstring::sortPortuguese(categorias);

    // CategoryClick passes the caption on as the category to look for, so the caption must stay
    // the exact category text, with no number or decoration added.
    const auto botao = [this](const QString &nome, const QString &caption) {
        TVXDetailButton *b = novoBotao(m_categoryPanel, nome, kAlturaCategoria);
        b->setFont(arial(12, true));
        b->setCaption(caption);
        b->OnClick = [this, b] { CategoryClick(b); };
        return b;
    };
    // Favourites stay outside the sorted list, always first and on key 0; the sorted categories
    // are numbered from Btn1.
    ui::setTag(botao(QStringLiteral("Btn0"), QStringLiteral("0 - FAVORITOS")), kTagFavoritos);
    for (int k = 0; k < categorias.size(); ++k)
        botao(QStringLiteral("Btn") + QString::number(k + 1), categorias[k]);
}

// An empty category asks for the favourites. The result counts favourite buttons only; the
// category branch returns 0 however many it made.
int TVXMainPanel::MontarItens(const QString &categoria)
{
    TraceExec(QStringLiteral("TVXMainPanel.MontarItens"), QStringLiteral("MAIPAN183"));
    limpar(m_itemPanel);

    if (!categoria.isEmpty()) {
        QList<QAction *> acoes;
        for (QAction *action : actionList())
            if (vxmainpanel::category(action) == categoria)
                acoes << action;
        const int n = static_cast<int>(acoes.size());
        int altura = kAlturaAcao;
        // From nine actions on, the panel height is shared out, less 4 pixels each to cover the
        // layout's spacing of 3. In a panel 600 high, 12 actions get 50 - 4 = 46; 9 actions would
        // get 67 - 4 = 63 and are held at 57.
        if (n >= 9)
            altura = std::min(kAlturaAcao, static_cast<int>(rtl::Round(double(m_itemPanel->height()) / n)) - 4);
        for (int i = 0; i < n; ++i) {
            try {
                botaoAcao(acoes[i], letra(i + 1), altura);
            } catch (const std::exception &) {
                // One button that cannot be made costs only its own place.
            }
        }
        return 0;
    }

    if (!m_dataSet)
        return 0;
    m_dataSet->Close();
    // The number of favourites follows the screen height by integer division: 1080 / 75 gives 14
    // rows, 768 / 75 gives 10. The descending order on ACT_CONTA makes the least used actions the
    // ones cut off.
    const int maximo = vxmainpanel::screenHeight() / 75;
    m_dataSet->setSelectSQL(QStringLiteral("SELECT FIRST ") + QString::number(maximo) +
                            QStringLiteral(" * FROM ACTIONS WHERE USU_CODIGO = ") + QString::number(m_usuario) +
                            QStringLiteral(" ORDER BY ACT_CONTA DESC"));
    m_dataSet->Open();
    QStringList nomes; // most used first
    for (m_dataSet->First(); !m_dataSet->Eof(); m_dataSet->Next())
        nomes << m_dataSet->FieldByName(QStringLiteral("ACT_NOME")).AsString();

    int feitos = 0;
    for (int p = 1; p <= nomes.size(); ++p) {
        // A row whose action is gone keeps its letter, so the rows below do not shift.
        QAction *action = FindActionName(nomes[p - 1]);
        if (!action)
            continue;
        try {
            botaoAcao(action, letra(p), kAlturaAcao);
            // Counted after the button is made, so a row that throws is not included.
            ++feitos;
        } catch (const std::exception &) {
        }
    }
    return feitos;
}

void TVXMainPanel::CategoryClick(TVXDetailButton *sender)
{
    TraceExec(QStringLiteral("TVXMainPanel.CategoryClick"), QStringLiteral("MAIPAN236"));
    if (ui::Tag(sender) == kTagFavoritos)
        MontarItens(QString());
    else
        MontarItens(sender->Caption());
}

void TVXMainPanel::ReceiveKey(QChar key)
{
    TraceExec(QStringLiteral("TVXMainPanel.ReceiveKey"), QStringLiteral("MAIPAN245"));
    QFrame *panel = nullptr;
    // Digits go to the categories and unaccented letters to the actions; any other key is ignored.
    if (key >= u'0' && key <= u'9')
        panel = m_categoryPanel;
    else if ((key >= u'A' && key <= u'Z') || (key >= u'a' && key <= u'z'))
        panel = m_itemPanel;
    if (!panel)
        return;
    // Both sides are upper-cased, so 'b' and 'B' both look for "BTNB" and find "BtnB".
    const QString nome = QStringLiteral("BTN") + key.toUpper();
    for (TVXDetailButton *button : panel->findChildren<TVXDetailButton *>(Qt::FindDirectChildrenOnly))
        if (button->objectName().toUpper() == nome) {
            // The search ends with the click, since the action run may rebuild the panel and
            // discard the buttons left in this list.
            button->Click();
            return;
        }
}

namespace vxmainpanel {

QString category(const QAction *action)
{
    // An action whose category was never set gives an empty string.
    return action->property(kCategoria).toString();
}

void setCategory(QAction *action, const QString &category)
{
    action->setProperty(kCategoria, category);
}

int screenHeight()
{
    if (g_screenHeight > 0)
        return g_screenHeight;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

void setScreenHeight(int pixels)
{
    // A positive value replaces the real screen height; zero or less returns to the primary
    // screen.
    g_screenHeight = pixels;
}

} // namespace vxmainpanel
