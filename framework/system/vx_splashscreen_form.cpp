/*
 * Builds a fixed 400 x 280 frameless window from one picture label with three text labels and a
 * close button laid over it. The constructor starts with a picture painted in code, and
 * CarregarLogo can later replace it with one read from disk. The texts stay empty here and are
 * filled in through the public label members. A left click on the picture goes from the label's
 * callback to LogoClick, which opens a web address, while Escape and the close button both end in
 * close().
 */
#include "vx_splashscreen_form.h"

#include "platform/ui/guardedcall.h"
#include "vx_inifile.h"
#include "vx_splashscreen.h"
#include "vx_trataerros.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QToolButton>

namespace {

// The window, the built-in picture and the size limit for loaded pictures share these two values;
// the label and emblem coordinates below are plain numbers that assume them.
constexpr int kLargura = 400;
constexpr int kAltura = 280;

// The picture reports a click as a control of its own would.
class SplashLogo : public QLabel
{
  public:
    using QLabel::QLabel;
    // May be empty; the release handler tests it before the call.
    std::function<void()> OnClick;

  protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        // Qt delivers the release to the label where the button went down, even when the pointer
        // has left it, so the position test lets the user drag off the picture to cancel.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
            ui::callGuarded(this, OnClick);
    }
};

QLabel *rotulo(QWidget *parent, const char *name, const QRect &geometry, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(font);
    ui::setTag(label, 9999);
    return label;
}

QFont arial(int points, bool bold)
{
    QFont f(QStringLiteral("Arial"), points);
    f.setBold(bold);
    return f;
}

} // namespace

TFrmSplashScreen::TFrmSplashScreen(QWidget *owner) : ui::Form(owner)
{
    setObjectName(QStringLiteral("FrmSplashScreen"));
    setWindowTitle(QStringLiteral("Sobre"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kLargura, kAltura);
    setFont(arial(12, false));
    setKeyPreview(true);
    ui::setTag(this, 9999);

    auto *logo = new SplashLogo(this);
    logo->setObjectName(QStringLiteral("Logo"));
    logo->OnClick = [this] { LogoClick(); };
    Logo = logo;
    Logo->setPixmap(QPixmap::fromImage(ImagemPadrao()));
    Logo->setGeometry(0, 0, kLargura, kAltura);

    // The texts are made after Logo because later siblings are stacked above earlier ones; made
    // before it, they would be covered by the picture.
    LblStatus = rotulo(this, "LblStatus", QRect(21, 151, 360, 15), arial(9, true));
    LblStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblStatus->setWordWrap(true);
    LblSistema = rotulo(this, "LblSistema", QRect(27, 179, 346, 29), arial(18, true));
    LblDescricao = rotulo(this, "LblDescricao", QRect(27, 215, 346, 38), arial(13, true));
    LblDescricao->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LblDescricao->setWordWrap(true);

    BtnFechar = new QToolButton(this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    BtnFechar->setText(QStringLiteral("X"));
    BtnFechar->setFont(arial(20, true));
    BtnFechar->setAutoRaise(true);
    // Light, to read on the dark top of the built-in picture.
    QPalette claro = BtnFechar->palette();
    claro.setColor(QPalette::ButtonText, Qt::white);
    BtnFechar->setPalette(claro);
    BtnFechar->setFocusPolicy(Qt::NoFocus);
    BtnFechar->setGeometry(366, 6, 31, 26);
    // splash_sobre shows the button for the about box; the opening screen keeps it hidden.
    BtnFechar->hide();
    connect(BtnFechar, &QToolButton::clicked, this, ui::guarded(this, [this] { BtnFecharClick(); }));

    // rect() has its centre at (199, 139), so on a 1920 x 1080 screen at the origin, centre (959,
    // 539), the window goes to (760, 400).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    FormCreate();
}

void TFrmSplashScreen::FormCreate()
{
    TraceExec(QStringLiteral("TFrmSplashScreen.FormCreate"), QStringLiteral("SPLASHFORM40"));
    // No brush of the form's own: the picture fills it.
    setAutoFillBackground(false);
}

void TFrmSplashScreen::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    TraceExec(QStringLiteral("TFrmSplashScreen.FormKeyDown"), QStringLiteral("SPLASHFORM46"));
    if (key == Qt::Key_Escape) {
        // key is a reference, so the caller sees the zero too, and the return keeps Escape away
        // from the base class handler.
        key = 0;
        close();
        return;
    }
    ui::Form::FormKeyDown(key, shift);
}

void TFrmSplashScreen::BtnFecharClick()
{
    TraceExec(QStringLiteral("TFrmSplashScreen.BtnFecharClick"), QStringLiteral("SPLASHFORM53"));
    close();
}

void TFrmSplashScreen::LogoClick()
{
    TraceExec(QStringLiteral("TFrmSplashScreen.LogoClick"), QStringLiteral("SPLASHFORM59"));
    const QString site = RevendaSplashSite(vxsplash::siteFabricante());
    if (site.trimmed().isEmpty())
        return;
    const QUrl url = vxsplash::webAddress(site);
    if (url.isValid())
        vxsplash::openUrl(url);
}

bool TFrmSplashScreen::CarregarLogo(const QString &arquivo)
{
    QImageReader reader(arquivo);
    QImage image = reader.read();
    // Leaving before Logo is touched keeps the picture shown so far.
    if (image.isNull())
        return false;
    // Proportional: a bigger picture is scaled down to fit, a smaller one keeps its size.
    if (image.width() > kLargura || image.height() > kAltura)
        image = image.scaled(kLargura, kAltura, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    Logo->setPixmap(QPixmap::fromImage(image));
    // The label takes the picture's size: an 800 x 400 file becomes 400 x 200, and the 80 pixels
    // below it are no longer part of the clickable area.
    Logo->setGeometry(0, 0, image.width(), image.height());
    return true;
}

QImage TFrmSplashScreen::ImagemPadrao()
{
    // A new QImage holds undefined pixels; the two bands filled below, rows 0 to 141 and 142 to
    // 279, cover it completely.
    QImage img(kLargura, kAltura, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Upper band: deep blue with a soft light on the left.
    QLinearGradient ceu(0, 0, kLargura, 140);
    ceu.setColorAt(0, QColor(0x0E, 0x2A, 0x4F));
    ceu.setColorAt(1, QColor(0x1E, 0x6C, 0xB0));
    p.fillRect(0, 0, kLargura, 142, ceu);
    QRadialGradient brilho(90, 40, 160);
    brilho.setColorAt(0, QColor(255, 255, 255, 70));
    brilho.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(0, 0, kLargura, 142, brilho);

    // Lower part, where the texts go: light, so black letters read well.
    QLinearGradient papel(0, 142, 0, kAltura);
    papel.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    papel.setColorAt(1, QColor(0xDD, 0xE4, 0xEC));
    p.fillRect(0, 142, kLargura, kAltura - 142, papel);
    p.fillRect(0, 142, kLargura, 4, QColor(0xF2, 0x8C, 0x1E));

    // The emblem: a monitor over a stand, with a chip drawn on its screen.
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(150, 22, 100, 70), 8, 8);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    QPainterPath pe;
    pe.moveTo(188, 92);
    pe.lineTo(212, 92);
    pe.lineTo(218, 112);
    pe.lineTo(182, 112);
    pe.closeSubpath();
    p.drawPath(pe);
    p.drawRoundedRect(QRectF(168, 112, 64, 7), 3, 3);
    p.setBrush(QColor(0xF2, 0x8C, 0x1E));
    p.drawRoundedRect(QRectF(184, 41, 32, 32), 4, 4);
    p.setPen(QPen(QColor(0xF2, 0x8C, 0x1E), 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // Three pins on each side of the chip: rows 48, 57 and 66 to the left and right, columns
        // 191, 200 and 209 above and below.
        const int d = 48 + i * 9;
        p.drawLine(176, d, 184, d);
        p.drawLine(216, d, 224, d);
        p.drawLine(191 + i * 9, 33, 191 + i * 9, 41);
        p.drawLine(191 + i * 9, 73, 191 + i * 9, 81);
    }
    // Painting has to end before the image is handed out, while the painter is still attached to
    // it.
    p.end();
    return img;
}
