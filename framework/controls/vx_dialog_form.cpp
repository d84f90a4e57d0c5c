/*
 * Builds and runs the modal message box: a title band, a white panel with the message over a pale
 * icon, an optional choice list and one or two buttons. The constructor creates every widget once,
 * at a fixed size. Whoever shows the form must first set the texts, MostraLista and ValorPadrao
 * and call AlinhaOK or AlinhaAll, because showing it runs FormShow, which lays out the parts that
 * depend on those choices. Clicks and Enter end in the button handlers, which set the modal
 * result; Esc does so too when the refusing button is shown, and otherwise closes the form.
 */
#include "vx_dialog_form.h"

#include "platform/rtl/rtlmath.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

// The three bands fill the height: 30 for the title, 42 for the buttons and the remaining 300 for
// the message panel. A new width also needs new button positions in AlinhaAll, which are plain
// numbers.
constexpr int kWidth = 527;
constexpr int kHeight = 372;
constexpr int kTitleHeight = 30;
constexpr int kButtonsHeight = 42;
constexpr int kButtonWidth = 103;
constexpr int kButtonHeight = 33;
constexpr int kIconSize = 128;
constexpr int kTextMargin = 8;
constexpr int kListHeight = 29;
constexpr int kListBottom = 5;
constexpr int kTagNoTheme = 9999;

const QString kTraceDialogForm = QStringLiteral("DIALOGFORM");

QFont arial(int pointSize, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

// A child widget does not paint its palette's window colour unless it fills its own background, so
// the white needs both settings.
QFrame *whitePanel(QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::white);
    panel->setPalette(p);
    return panel;
}

// The four pictures, drawn in soft colours: they lie behind the message.
enum class Icon { Info, Question, Warning, Error };

// Draws on a transparent square, so that the white of the panel shows around the shape. The shape
// keeps 6 pixels from each edge, which leaves room for the outer half of its 4 pixel outline.
QPixmap iconPicture(Icon icon)
{
    QImage img(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(6, 6, kIconSize - 12, kIconSize - 12);
    QColor fill;
    QString sign;
    switch (icon) {
    case Icon::Info:
        fill = QColor(0x9C, 0xC3, 0xEE);
        sign = QStringLiteral("i");
        break;
    case Icon::Question:
        fill = QColor(0xA8, 0xDC, 0xA8);
        sign = QStringLiteral("?");
        break;
    case Icon::Warning:
        fill = QColor(0xF6, 0xDC, 0x8A);
        sign = QStringLiteral("!");
        break;
    case Icon::Error:
        fill = QColor(0xF2, 0xA0, 0xA0);
        break;
    }
    p.setPen(QPen(fill.darker(115), 4));
    p.setBrush(fill);
    if (icon == Icon::Warning) {
        QPainterPath triangle;
        triangle.moveTo(box.center().x(), box.top());
        triangle.lineTo(box.right(), box.bottom() - 8);
        triangle.lineTo(box.left(), box.bottom() - 8);
        triangle.closeSubpath();
        p.drawPath(triangle);
    } else {
        p.drawEllipse(box);
    }
    // The cross is two strokes through the centre, (40, 40) to (88, 88) and its mirror. This kind
    // has no sign, so it returns before any text is drawn.
    if (icon == Icon::Error) {
        p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = box.center();
        p.drawLine(c + QPointF(-24, -24), c + QPointF(24, 24));
        p.drawLine(c + QPointF(-24, 24), c + QPointF(24, -24));
        return QPixmap::fromImage(img);
    }
    // The pixel size replaces the 10 points asked for first, so the sign fits the fixed picture at
    // any screen resolution.
    QFont f = arial(10, true);
    f.setPixelSize(72);
    p.setFont(f);
    p.setPen(Qt::white);
    // A triangle has more room near its foot, so its sign sits lower: taking 14 pixels off the top
    // of the box moves the centre down by 7.
    p.drawText(box.adjusted(0, icon == Icon::Warning ? 14 : 0, 0, 0), Qt::AlignCenter, sign);
    return QPixmap::fromImage(img);
}

QLabel *iconLabel(QWidget *parent, Icon icon, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(iconPicture(icon));
    label->setFixedSize(kIconSize, kIconSize);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

// The left edge given here is provisional: AlinhaOK and AlinhaAll move the button sideways and
// keep its top at 4.
TVXButton *dialogButton(QWidget *parent, TVXTheme *theme, const QString &name, const QString &caption)
{
    auto *button = new TVXButton(parent);
    button->setObjectName(name);
    button->setTheme(theme);
    // 15 pixels high: at 15 points "SIM (ENTER)" is wider than the button.
    QFont font = arial(15, true);
    font.setPixelSize(15);
    button->setFont(font);
    button->setCaption(caption);
    button->setGeometry(0, 4, kButtonWidth, kButtonHeight);
    return button;
}

// The system's messages break their lines with carriage returns: each is the line break it means.
// One pass over the text, a stretch between returns at a time: a message
// of thousands of lines is copied once.
QString shownLines(const QString &text)
{
    qsizetype retorno = text.indexOf(QLatin1Char('\r'));
    if (retorno < 0)
        return text;
    QString shown;
    // A return becomes one character and a return with its line feed shrinks to one, so the result
    // never outgrows this reservation.
    shown.reserve(text.size());
    qsizetype inicio = 0;
    for (; retorno >= 0; retorno = text.indexOf(QLatin1Char('\r'), inicio)) {
        shown.append(QStringView(text).sliced(inicio, retorno - inicio));
        shown.append(QLatin1Char('\n'));
        inicio = retorno + 1;
        // A return and the line feed after it make a single break: "a\r\nb\rc" is shown as
        // "a\nb\nc". When the text ends in a return, inicio equals its size and the last piece
        // appended is empty.
        if (inicio < text.size() && text.at(inicio) == QLatin1Char('\n'))
            ++inicio;
    }
    shown.append(QStringView(text).sliced(inicio));
    return shown;
}

// The message keeps its text as given (carriage returns, as the system's messages are written),
// and shows each carriage return as the line break it means.
class MessageLabel : public QLabel
{
  public:
    using QLabel::QLabel;

  protected:
    // Takes the place of QLabel's own painting and converts at each paint, so text() still gives
    // back the message exactly as it was set. Font, colour and alignment come from the label, but
    // wrapping is applied whatever setWordWrap says.
    void paintEvent(QPaintEvent *) override
    {
        const QString shown = shownLines(text());
        QPainter p(this);
        p.setFont(font());
        p.setPen(palette().color(foregroundRole()));
        p.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextWordWrap, shown);
    }
};

} // namespace

TFrmDialog::TFrmDialog(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("FrmDialog"));
    // CustomizeWindowHint drops the default title bar controls, and only the title and the
    // minimise and maximise buttons are asked for again, with no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setFixedSize(kWidth, kHeight);
    setFont(arial(9, false));
    setKeyPreview(true);

    Cores = new TVXTheme(this);
    Cores->setNoRead(true);
    Cores->setGradientType(gtRadialTL);
    Cores->setGradientRotation(0);
    Cores->setGradientShift(0);
    Cores->setBorderWidth(1);

    PnTitulo = new TVXPanel(this);
    PnTitulo->setObjectName(QStringLiteral("PnTitulo"));
    PnTitulo->setTheme(Cores);
    QFont titleFont = arial(12, true);
    titleFont.setPixelSize(19);
    PnTitulo->setFont(titleFont);

    Panel1 = whitePanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));

    // The icons first, so that the message lies over them.
    ImInfo = iconLabel(Panel1, Icon::Info, QStringLiteral("ImInfo"));
    ImQuestion = iconLabel(Panel1, Icon::Question, QStringLiteral("ImQuestion"));
    ImWarning = iconLabel(Panel1, Icon::Warning, QStringLiteral("ImWarning"));
    ImError = iconLabel(Panel1, Icon::Error, QStringLiteral("ImError"));

    LblMens = new MessageLabel(Panel1);
    LblMens->setObjectName(QStringLiteral("LblMens"));
    LblMens->setAlignment(Qt::AlignCenter);
    LblMens->setWordWrap(true);
    LblMens->setFont(arial(16, true));
    LblMens->setTextFormat(Qt::PlainText);

    PnLista = new QFrame(Panel1);
    PnLista->setObjectName(QStringLiteral("PnLista"));
    PnLista->setFrameShape(QFrame::NoFrame);
    PnLista->setFont(arial(13, true));
    CbLista = new TVXComboRadioBox(PnLista);
    CbLista->setObjectName(QStringLiteral("CbLista"));
    CbLista->setDropDownList(true);

    PnBotoes = whitePanel(this);
    PnBotoes->setObjectName(QStringLiteral("PnBotoes"));
    // Needs the panels and CbLista to exist already, so it comes after the last of them is
    // created.
    posicionaPaineis();
    BtnOK = dialogButton(PnBotoes, Cores, QStringLiteral("BtnOK"), QStringLiteral("OK"));
    BtnCancelar = dialogButton(PnBotoes, Cores, QStringLiteral("BtnCancelar"), QStringLiteral("NÃO (ESC)"));
    BtnOK->OnClick = [this] { BtnOKClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };

    for (QObject *o :
         {static_cast<QObject *>(this), static_cast<QObject *>(Panel1), static_cast<QObject *>(PnBotoes),
          static_cast<QObject *>(LblMens), static_cast<QObject *>(CbLista)})
        ui::setTag(o, kTagNoTheme);
}

void TFrmDialog::posicionaPaineis()
{
    // Panel1 must be sized before PnLista, whose top is counted from the foot of Panel1: 300 - 5 -
    // 29 = 266.
    PnTitulo->setGeometry(0, 0, kWidth, kTitleHeight);
    Panel1->setGeometry(0, kTitleHeight, kWidth, kHeight - kTitleHeight - kButtonsHeight);
    PnLista->setGeometry(10, Panel1->height() - kListBottom - kListHeight, kWidth - 20, kListHeight);
    CbLista->setGeometry(0, 0, PnLista->width(), PnLista->height());
    PnBotoes->setGeometry(0, kHeight - kButtonsHeight, kWidth, kButtonsHeight);
}

// Centres the button in the panel: (527 - 103) / 2 = 212. The caption is set afresh because
// FormShow adds to whatever it finds there.
void TFrmDialog::AlinhaOK()
{
    TraceExec(QStringLiteral("TFrmDialog.AlinhaOK"), kTraceDialogForm);
    BtnOK->setCaption(QStringLiteral("OK"));
    BtnCancelar->setVisible(false);
    BtnOK->setVisible(true);
    BtnOK->move(int(rtl::Round((PnBotoes->width() - BtnOK->width()) / 2.0)), BtnOK->y());
}

void TFrmDialog::AlinhaAll()
{
    TraceExec(QStringLiteral("TFrmDialog.AlinhaAll"), kTraceDialogForm);
    BtnOK->setCaption(QStringLiteral("SIM"));
    BtnOK->setVisible(true);
    BtnCancelar->setVisible(true);
    // The buttons cover 152 to 255 and 288 to 391, which leaves 33 pixels between them.
    BtnOK->move(152, BtnOK->y());
    BtnCancelar->move(288, BtnCancelar->y());
}

void TFrmDialog::BtnOKClick()
{
    TraceExec(QStringLiteral("TFrmDialog.BtnOKClick"), kTraceDialogForm);
    setModalResult(ui::mrOk);
}

void TFrmDialog::BtnCancelarClick()
{
    TraceExec(QStringLiteral("TFrmDialog.BtnCancelarClick"), kTraceDialogForm);
    setModalResult(ui::mrCancel);
}

// Enter confirms wherever the focus is, even in the list, except on the refusing button, which it
// then presses. The key is zeroed before acting, so the caller no longer sees it.
void TFrmDialog::FormKeyDown(int &key, Qt::KeyboardModifiers)
{
    TraceExec(QStringLiteral("TFrmDialog.FormKeyDown"), kTraceDialogForm);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        key = 0;
        if (focusWidget() == BtnCancelar)
            BtnCancelar->Click();
        else
            BtnOK->Click();
    } else if (key == Qt::Key_Escape) {
        key = 0;
        // With "OK" alone there is no refusing button to press, so Esc closes the form without
        // going through BtnCancelarClick.
        if (BtnCancelar->isVisibleTo(this))
            BtnCancelar->Click();
        else
            close();
    }
}

void TFrmDialog::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    FormShow();
}

void TFrmDialog::FormShow()
{
    TraceExec(QStringLiteral("TFrmDialog.FormShow"), kTraceDialogForm);
    // Centred on the primary screen's free area, not over the owner.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    LblMens->setAttribute(Qt::WA_TranslucentBackground);
    LblMens->setAutoFillBackground(false);
    PnLista->setVisible(MostraLista);
    // The message ends where the list begins, so the two never overlap: its height is 266 - 16 =
    // 250 with the list and 300 - 16 = 284 without.
    const int bottom = MostraLista ? PnLista->y() : Panel1->height();
    // The icons centred in the panel, behind the message as a watermark.
    const int left = int(rtl::Round((Panel1->width() - ImInfo->width()) / 2.0));
    const int top = int(rtl::Round((Panel1->height() - ImInfo->height()) / 2.0));
    // All four icons go to the same spot and none is hidden here, so the choice of the visible one
    // must be made before showing.
    for (QLabel *icon : {ImInfo, ImQuestion, ImWarning, ImError})
        icon->move(left, top);
    const QRect texto(kTextMargin, kTextMargin, Panel1->width() - 2 * kTextMargin, bottom - 2 * kTextMargin);
    LblMens->setGeometry(texto);
    LblMens->raise();
    // The first item with that value is selected; a value that is not in the list gives index -1.
    if (CbLista->count() > 0 && !ValorPadrao.isEmpty())
        CbLista->setCurrentIndex(static_cast<int>(CbLista->Values().indexOf(ValorPadrao)));

    raise();
    activateWindow();
    // Added to the current caption, giving "OK (ENTER)" or "SIM (ENTER)", so AlinhaOK or AlinhaAll
    // must set the caption before each showing.
    BtnOK->setCaption(BtnOK->Caption() + QStringLiteral(" (ENTER)"));
}
