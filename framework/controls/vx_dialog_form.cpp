#include "vx_dialog_form.h"

#include "platform/rtl/rtlmath.h"
#include "vx_comboradiobox.h"
#include "vx_controls.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>

namespace {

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
// A message too long for the designed form widens it up to this.
constexpr int kLongWidth = 760;
// Room kept around the form for the window manager's frame (title bar on top).
constexpr QMargins kFrameRoom(8, 32, 8, 8);

const QString kTraceDialogForm = QStringLiteral("DIALOGFORM");

QFont arial(int pointSize, bool bold)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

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
    if (icon == Icon::Error) {
        p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = box.center();
        p.drawLine(c + QPointF(-24, -24), c + QPointF(24, 24));
        p.drawLine(c + QPointF(-24, 24), c + QPointF(24, -24));
        return QPixmap::fromImage(img);
    }
    QFont f = arial(10, true);
    f.setPixelSize(72);
    p.setFont(f);
    p.setPen(Qt::white);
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
    shown.reserve(text.size());
    qsizetype inicio = 0;
    for (; retorno >= 0; retorno = text.indexOf(QLatin1Char('\r'), inicio)) {
        shown.append(QStringView(text).sliced(inicio, retorno - inicio));
        shown.append(QLatin1Char('\n'));
        inicio = retorno + 1;
        if (inicio < text.size() && text.at(inicio) == QLatin1Char('\n'))
            ++inicio;
    }
    shown.append(QStringView(text).sliced(inicio));
    return shown;
}

// Where the form may lie: the screen's available area less the room of the frame.
QRect freeArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QRect(0, 0, kLongWidth, 4 * kHeight);
    return screen->availableGeometry().marginsRemoved(kFrameRoom);
}

// The height the text takes in the box when the box is the given width.
int layoutHeight(const QPlainTextEdit &box, const QString &text, int width)
{
    QTextDocument doc;
    doc.setDefaultFont(box.font());
    doc.setDefaultTextOption(box.document()->defaultTextOption());
    doc.setDocumentMargin(box.document()->documentMargin());
    doc.setPlainText(text);
    const int frame = 2 * box.frameWidth();
    doc.setTextWidth(width - frame - box.verticalScrollBar()->sizeHint().width());
    return int(std::ceil(doc.size().height())) + frame + QFontMetrics(box.font()).lineSpacing() / 2;
}

// The same, or at least `enough` when it takes more: a text of thousands of
// lines is measured only as far as its first lines already pass that height.
int heightInBox(const QPlainTextEdit &box, const QString &text, int width, int enough)
{
    const qsizetype lines = enough / std::max(1, QFontMetrics(box.font()).lineSpacing()) + 2;
    qsizetype end = -1;
    for (qsizetype n = 0; n < lines; ++n) {
        end = text.indexOf(QLatin1Char('\n'), end + 1);
        if (end < 0)
            break;
    }
    if (end > 0) {
        const int head = layoutHeight(box, text.left(end), width);
        if (head >= enough)
            return head;
    }
    return layoutHeight(box, text, width);
}

// The message keeps its text as given (carriage returns, as the system's messages are written),
// and shows each carriage return as the line break it means.
class MessageLabel : public QLabel
{
  public:
    using QLabel::QLabel;

  protected:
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

    TxtMens = new QPlainTextEdit(Panel1);
    TxtMens->setObjectName(QStringLiteral("TxtMens"));
    TxtMens->setReadOnly(true);
    TxtMens->setFont(arial(11, true));
    TxtMens->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    TxtMens->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    TxtMens->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        QPalette p = TxtMens->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, Qt::black);
        TxtMens->setPalette(p);
    }
    TxtMens->setVisible(false);

    PnLista = new QFrame(Panel1);
    PnLista->setObjectName(QStringLiteral("PnLista"));
    PnLista->setFrameShape(QFrame::NoFrame);
    PnLista->setFont(arial(13, true));
    CbLista = new TVXComboRadioBox(PnLista);
    CbLista->setObjectName(QStringLiteral("CbLista"));
    CbLista->setDropDownList(true);

    PnBotoes = whitePanel(this);
    PnBotoes->setObjectName(QStringLiteral("PnBotoes"));
    posicionaPaineis(kWidth, kHeight);
    BtnOK = dialogButton(PnBotoes, Cores, QStringLiteral("BtnOK"), QStringLiteral("OK"));
    BtnCancelar = dialogButton(PnBotoes, Cores, QStringLiteral("BtnCancelar"), QStringLiteral("NÃO (ESC)"));
    BtnOK->OnClick = [this] { BtnOKClick(); };
    BtnCancelar->OnClick = [this] { BtnCancelarClick(); };

    for (QObject *o :
         {static_cast<QObject *>(this), static_cast<QObject *>(Panel1), static_cast<QObject *>(PnBotoes),
          static_cast<QObject *>(LblMens), static_cast<QObject *>(TxtMens), static_cast<QObject *>(CbLista)})
        ui::setTag(o, kTagNoTheme);
}

void TFrmDialog::posicionaPaineis(int largura, int altura)
{
    setFixedSize(largura, altura);
    PnTitulo->setGeometry(0, 0, largura, kTitleHeight);
    Panel1->setGeometry(0, kTitleHeight, largura, altura - kTitleHeight - kButtonsHeight);
    PnLista->setGeometry(10, Panel1->height() - kListBottom - kListHeight, largura - 20, kListHeight);
    CbLista->setGeometry(0, 0, PnLista->width(), PnLista->height());
    PnBotoes->setGeometry(0, altura - kButtonsHeight, largura, kButtonsHeight);
}

void TFrmDialog::AjustaTamanho()
{
    const QRect livre = freeArea();
    const QString texto = shownLines(LblMens->text());
    // Title, buttons, list and the margins around the text; the icon beside it.
    const int alturaFixa =
        kTitleHeight + kButtonsHeight + (MostraLista ? kListHeight + kListBottom : 0) + 2 * kTextMargin;
    const int larguraFixa = 2 * kTextMargin;
    int largura = std::min(kWidth, livre.width());
    int altura = std::min(kHeight, livre.height());

    const QSize rotulo(largura - larguraFixa, altura - alturaFixa);
    const QFontMetrics medida(LblMens->font());
    // Each line of the text takes at least one line of the label: twice the
    // lines the label holds are too long without laying them out.
    m_longa = (texto.count(QLatin1Char('\n')) + 1) * qint64(medida.height()) > 2 * qint64(rotulo.height());
    if (!m_longa) {
        const QRect ocupado = medida.boundingRect(QRect(0, 0, rotulo.width(), 1 << 20),
                                                  Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, texto);
        // A word longer than the label overflows it sideways: that is too long as well.
        m_longa = ocupado.width() > rotulo.width() || ocupado.height() > rotulo.height();
    }
    if (m_longa) {
        largura = std::max(largura, std::min(kLongWidth, livre.width()));
        TxtMens->setPlainText(texto);
        const int precisa =
            alturaFixa + heightInBox(*TxtMens, texto, largura - larguraFixa, livre.height() - alturaFixa);
        altura = std::max(altura, std::min(precisa, livre.height()));
    } else {
        TxtMens->clear();
    }
    LblMens->setVisible(!m_longa);
    TxtMens->setVisible(m_longa);
    posicionaPaineis(largura, altura);
}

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
    // Designed for the 527 wide form; a wider one keeps the pair centred.
    const int desvio = (width() - kWidth) / 2;
    BtnOK->move(152 + desvio, BtnOK->y());
    BtnCancelar->move(288 + desvio, BtnCancelar->y());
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
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Centred on the screen, and kept with its frame inside the available area.
        const QRect livre = freeArea();
        const QPoint centrado = screen->availableGeometry().center() - rect().center();
        move(std::clamp(centrado.x(), livre.left(), std::max(livre.left(), livre.right() + 1 - width())),
             std::clamp(centrado.y(), livre.top(), std::max(livre.top(), livre.bottom() + 1 - height())));
    }

    LblMens->setAttribute(Qt::WA_TranslucentBackground);
    LblMens->setAutoFillBackground(false);
    PnLista->setVisible(MostraLista);
    const int bottom = MostraLista ? PnLista->y() : Panel1->height();
    // The icons centred in the panel, behind the message as a watermark.
    const int left = int(rtl::Round((Panel1->width() - ImInfo->width()) / 2.0));
    const int top = int(rtl::Round((Panel1->height() - ImInfo->height()) / 2.0));
    for (QLabel *icon : {ImInfo, ImQuestion, ImWarning, ImError})
        icon->move(left, top);
    const QRect texto(kTextMargin, kTextMargin, Panel1->width() - 2 * kTextMargin, bottom - 2 * kTextMargin);
    LblMens->setGeometry(texto);
    TxtMens->setGeometry(texto);
    LblMens->raise();
    if (CbLista->count() > 0 && !ValorPadrao.isEmpty())
        CbLista->setCurrentIndex(static_cast<int>(CbLista->Values().indexOf(ValorPadrao)));

    raise();
    activateWindow();
    BtnOK->setCaption(BtnOK->Caption() + QStringLiteral(" (ENTER)"));
}
