/*
 * Edits a look on a working theme and writes it to the settings when the user saves. The form
 * holds two themes: Tema takes the edits and feeds the preview panel, while TemaTela, loaded in
 * the constructor, keeps Salvar and Cancelar in the saved look. Values travel both ways between
 * Tema and the controls: GetColors fills the controls from it, SetColors writes them back, and
 * m_loading keeps bulk changes of the controls from setting off SetColors halfway. SelectTheme
 * belongs to the caller's theme; it shows the form modally and reloads the settings when the
 * result is mrOk.
 */
#include "vx_form_theme.h"

#include "vx_controls.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSlider>

namespace {

const QString kTraceFormTheme = QStringLiteral("FORMTHEME");

// The gradient kinds in their order, as the user reads them.
const char *const kGradientNames[kGradientTypeCount] = {
    "RADIAL CENTRALIZADO",
    "RADIAL SUPERIOR",
    "RADIAL INFERIOR",
    "RADIAL ESQUERDO",
    "RADIAL DIREITO",
    "RADIAL SUPERIOR ESQUERDO",
    "RADIAL SUPERIOR DIREITO",
    "RARIAL INFERIOR ESQUERDO",
    "RADIAL INFERIOR DIREITO",
    "LINEAR HORIZONTAL",
    "LINEAR VERTICAL",
    "REFLETIDO HORIZONTAL",
    "REFLETIDO VERTICAL",
    "DIAGONAL ESQUERDA PARA CIMA",
    "DIAGONAL ESQUERDA PARA BAIXO",
    "DIAGONAL DIREITA PARA CIMA",
    "DIAGONAL DIREITA PARA BAIXO",
    "SETA PARA ESQUERDA",
    "SETA PARA DIREITA",
    "SETA PARA CIMA",
    "SETA PARA BAIXO",
    "DIAMANTE",
    "BORBOLETA",
    "LUZ",
    "FLAT",
    "CHAMUSCADO",
    "XADREZ",
};

// Two columns in a form 456 wide: captions start at 12 and fields at 200. Fields end at 200 + 244
// = 444, the same right edge as the check boxes and the preview (12 + 432), which leaves a margin
// of 12 on both sides.
constexpr int kLeft = 12;
constexpr int kFieldLeft = 200;
constexpr int kFieldWidth = 244;

QLabel *caption(QWidget *parent, const QString &text, int top)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(kLeft, top, kFieldLeft - kLeft - 4, 24);
    return label;
}

QSlider *trackBar(QWidget *parent, const QString &name, int min, int max, int top)
{
    auto *bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(min, max);
    // Ticks come every 20 steps, so a short range gets none: the border's 0 to 4 stays plain,
    // while -100 to 100 spans 200 and shows them.
    if (max - min > 20) {
        bar->setTickInterval(20);
        bar->setTickPosition(QSlider::TicksBelow);
    }
    bar->setGeometry(kFieldLeft, top, kFieldWidth, 28);
    return bar;
}

QComboBox *dropDown(QWidget *parent, const QString &name, int top)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->setEditable(false);
    list->setGeometry(kFieldLeft, top, kFieldWidth, 24);
    return list;
}

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &text, int top)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setGeometry(kLeft, top, 432, 22);
    return box;
}

TVXButton *button(QWidget *parent, const QString &name, const QString &text, TVXTheme *theme, QRect geometry)
{
    auto *b = new TVXButton(parent);
    b->setObjectName(name);
    b->setCaption(text);
    b->setTheme(theme);
    b->setGeometry(geometry);
    return b;
}

} // namespace

TFrmTheme::TFrmTheme(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("FrmTheme"));
    setWindowTitle(QStringLiteral("Selecionar Tema"));
    setFixedSize(456, 383);

    // The panel and the buttons are handed these pointers further down, so both themes have to
    // exist first.
    Tema = new TVXTheme(this);
    TemaTela = new TVXTheme(this);

    caption(this, QStringLiteral("Largura da Borda:"), 12);
    TBBorda = trackBar(this, QStringLiteral("TBBorda"), 0, 4, 10);
    caption(this, QStringLiteral("Centralização do Gradiente:"), 46);
    TBCentra = trackBar(this, QStringLiteral("TBCentra"), -100, 100, 44);
    caption(this, QStringLiteral("Rotação do Gradiente:"), 80);
    TBRota = trackBar(this, QStringLiteral("TBRota"), -100, 100, 78);
    caption(this, QStringLiteral("Estilo do Gradiente:"), 114);
    CBEstilo = dropDown(this, QStringLiteral("CBEstilo"), 114);
    // An item's position is its gradient type: SetColors casts the index straight to
    // TVXGradientType and GetColors selects by it. Sorting the list or skipping a name would make
    // the user pick one gradient and get another.
    for (const char *name : kGradientNames)
        CBEstilo->addItem(QString::fromUtf8(name));
    caption(this, QStringLiteral("Esquema de Cores:"), 146);
    CBCores = dropDown(this, QStringLiteral("CBCores"), 146);

    Panel = new TVXPanel(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setTheme(Tema);
    Panel->setCaption(QStringLiteral("Texto Texto"));
    QFont previewFont(QStringLiteral("Arial"));
    previewFont.setPointSize(16);
    previewFont.setBold(true);
    Panel->setFont(previewFont);
    Panel->setGeometry(kLeft, 180, 432, 60);

    CkContraste =
        checkBox(this, QStringLiteral("CkContraste"), QStringLiteral("Usar fonte em alto contraste"), 248);
    CkBotaoRedondo = checkBox(this, QStringLiteral("CkBotaoRedondo"),
                              QStringLiteral("Botões com cantos arredondados"), 272);
    CkIgnorarControles = checkBox(this, QStringLiteral("CkIgnorarControles"),
                                  QStringLiteral("Não personalizar tema e cor dos controles de edição"), 296);

    // Restaurar wears the theme being edited, so it previews the button settings next to the
    // panel; the other two buttons keep the saved look.
    BitBtn1 = button(this, QStringLiteral("BitBtn1"), QStringLiteral("Restaurar"), Tema,
                     QRect(kLeft, 338, 100, 33));
    BtnSalvar = button(this, QStringLiteral("BtnSalvar"), QStringLiteral("Salvar"), TemaTela,
                       QRect(236, 338, 100, 33));
    BtnSalvar->setDefault(true);
    BtnCancelar = button(this, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar"), TemaTela,
                         QRect(344, 338, 100, 33));
    BtnCancelar->setCancel(true);
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    BtnSalvar->OnClick = [this] { BtnSalvarClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };

    // The eight editing controls share one handler, since SetColors reads them all anyway. The
    // connections come after CBEstilo is filled, because adding the first item already changes its
    // current index.
    for (QSlider *bar : {TBBorda, TBCentra, TBRota})
        connect(bar, &QSlider::valueChanged, this, [this] { TBBordaChange(); });
    for (QComboBox *list : {CBEstilo, CBCores})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { TBBordaChange(); });
    for (QCheckBox *box : {CkContraste, CkBotaoRedondo, CkIgnorarControles})
        connect(box, &QCheckBox::toggled, this, [this] { TBBordaChange(); });

    FormCreate();
}

void TFrmTheme::FormCreate()
{
    TraceExec(QStringLiteral("TFrmTheme.FormCreate"), kTraceFormTheme);
    // Just the form's own look is loaded here; Tema waits for FormShow, which reads the settings
    // again at each show.
    TemaTela->LoadTheme();
}

void TFrmTheme::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    FormShow();
}

void TFrmTheme::FormShow()
{
    TraceExec(QStringLiteral("TFrmTheme.FormShow"), kTraceFormTheme);
    // Both centres are taken in pixels and subtracted to give the top left corner. The form's own
    // centre is (227, 191), so an available area centred at (959, 519) puts the form at (732,
    // 328).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_loading = true; // the list is filled without touching the theme
    // Clearing moves the current index to -1 and the first added item moves it to 0. Without the
    // flag that second step would run SetColors and write scheme 0 into Tema.
    CBCores->clear();
    CBCores->addItems(Tema->GetSchemeNames().split(QLatin1Char('\n')));
    m_loading = false;
    // The chooser always opens on the saved settings.
    Tema->LoadTheme();
    // Comes last because it needs both the loaded theme and the filled scheme list: an index can't
    // be selected in an empty combo box.
    GetColors();
}

void TFrmTheme::repaintPreview()
{
    // In the active window the panel is painted at once, so the preview keeps up with a slider
    // being dragged; otherwise a queued update is enough.
    if (isActiveWindow())
        Panel->repaint();
    else
        Panel->update();
}

// Copies Tema into the controls. Each setter may emit a change signal, and with the flag down the
// first one would make SetColors write the controls not yet filled over the theme's values.
void TFrmTheme::GetColors()
{
    TraceExec(QStringLiteral("TFrmTheme.GetColors"), kTraceFormTheme);
    m_loading = true;
    CkContraste->setChecked(Tema->UseContrastFont());
    CkBotaoRedondo->setChecked(Tema->RoundedButtons());
    TBBorda->setValue(Tema->BorderWidth());
    TBCentra->setValue(Tema->GradientShift());
    TBRota->setValue(Tema->GradientRotation());
    CBEstilo->setCurrentIndex(Tema->GradientType());
    CBCores->setCurrentIndex(Tema->ThemeColors());
    m_loading = false;
    // The flag is already down here, so a change of this box does run SetColors; by then the other
    // controls have been filled from Tema.
    CkIgnorarControles->setChecked(Tema->IgnoreControls());
    repaintPreview();
}

// Copies all controls into Tema at once, whichever of them changed. Nothing reaches the settings
// until BtnSalvarClick.
void TFrmTheme::SetColors()
{
    TraceExec(QStringLiteral("TFrmTheme.SetColors"), kTraceFormTheme);
    Tema->setBorderWidth(TBBorda->value());
    Tema->setGradientRotation(TBRota->value());
    Tema->setGradientShift(TBCentra->value());
    // A combo box without a selection reports -1, which is no enum value; the theme then keeps the
    // type it has.
    if (CBEstilo->currentIndex() >= 0)
        Tema->setGradientType(TVXGradientType(CBEstilo->currentIndex()));
    if (CBCores->currentIndex() >= 0)
        Tema->setThemeColors(TVXThemeColors(CBCores->currentIndex()));
    Tema->setUseContrastFont(CkContraste->isChecked());
    Tema->setRoundedButtons(CkBotaoRedondo->isChecked());
    Tema->setIgnoreControls(CkIgnorarControles->isChecked());
    repaintPreview();
}

void TFrmTheme::TBBordaChange()
{
    TraceExec(QStringLiteral("TFrmTheme.TBBordaChange"), kTraceFormTheme);
    if (!m_loading)
        SetColors();
}

void TFrmTheme::BitBtn1Click()
{
    TraceExec(QStringLiteral("TFrmTheme.BitBtn1Click"), kTraceFormTheme);
    // The check boxes keep their state.
    m_loading = true;
    // The defaults go into the controls under the flag, so Tema takes them in one SetColors call
    // instead of once per control. They stay unsaved until the user presses Salvar.
    TBBorda->setValue(1);
    TBRota->setValue(0);
    TBCentra->setValue(0);
    CBEstilo->setCurrentIndex(gtLight);
    CBCores->setCurrentIndex(tcPreto);
    m_loading = false;
    SetColors();
    repaintPreview();
}

void TFrmTheme::BtnSalvarClick()
{
    TraceExec(QStringLiteral("TFrmTheme.BtnSalvarClick"), kTraceFormTheme);
    // The settings are written before the dialog ends, because SelectTheme reads them back as soon
    // as it sees mrOk.
    Tema->SaveTheme();
    setModalResult(ui::mrOk);
}

void TFrmTheme::BtnCancelarClick()
{
    TraceExec(QStringLiteral("TFrmTheme.BtnCancelarClick"), kTraceFormTheme);
    close();
}

void TVXTheme::SelectTheme(QWidget *form)
{
    TFrmTheme chooser;
    TVXTheme &t = *chooser.Tema;
    t.setBorderWidth(m_borderWidth);
    t.setGradientRotation(m_gradientRotation);
    t.setGradientShift(m_gradientShift);
    t.setGradientType(m_gradientType);
    t.setThemeColors(m_themeColors);
    t.setRoundedButtons(m_roundedButtons);
    t.setUseContrastFont(m_useContrastFont);
    if (chooser.ShowModal() != ui::mrOk)
        return;
    // The new look reaches this theme through the saved settings, not from the chooser's theme
    // object. Any result other than mrOk has returned above and leaves this theme as it was.
    LoadTheme();
    // The form is optional. Hiding and showing it sends it a new show event before the repaint, so
    // a form that loads its theme on show picks up the new look.
    if (form) {
        form->hide();
        form->show();
        form->repaint();
    }
}
