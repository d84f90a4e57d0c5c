/*
 * Shows the progress of a schema upgrade in a frameless window that stays on top. The upgrade
 * knows only the TCompareProgress interface; compare_installprogresswindow registers the factory,
 * and the object it makes opens the form at Start, then passes on each action text and each step.
 * The form repaints itself at every change, so it stays current even while the upgrade keeps the
 * event loop from running.
 */
#include "vx_comparedatabase_form.h"

#include "vx_controls.h"
#include "vx_theme.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QLabel *boldLabel(const QString &text, QWidget *parent, const QColor &color)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

class CompareProgressWindow : public TCompareProgress
{
  public:
    void Start(int total) override
    {
        // The form is built here and not with the object, because the bar needs the total. A
        // second Start replaces the earlier window.
        m_form = std::make_unique<TFrmCompareProgress>(total);
        m_form->show();
        // Draws at once, without waiting for the event loop.
        m_form->repaint();
    }
    void Step(const QString &descricao) override
    {
        // Before Start there is no form, and the call does nothing.
        if (m_form)
            m_form->ShowAction(descricao);
    }
    void Advance() override
    {
        if (m_form)
            m_form->StepBar();
    }

  private:
    // Owned here: destroying the progress object closes the window.
    std::unique_ptr<TFrmCompareProgress> m_form;
};

} // namespace

TFrmCompareProgress::TFrmCompareProgress(int total, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmCompareProgress"));
    setFixedSize(400, 150);
    // Without a primary screen the window stays at its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    Tema = new TVXTheme(this);
    Tema->setThemeColors(tcVermelho);
    // Read after setThemeColors, so that both colours come from the red scheme.
    const QColor textColor = Tema->HotColors().SelColorEnd;
    const QColor back = Tema->NormalColors().GradientColorStart;

    // The panel filling the window: lowered outside, raised inside.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel = new QFrame(this);
    Panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->addWidget(Panel);
    auto *panelLayout = new QVBoxLayout(Panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    auto *inner = new QFrame(Panel);
    inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panelLayout->addWidget(inner);
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    PnTitulo = new TVXPanel(inner);
    PnTitulo->setTheme(Tema);
    PnTitulo->setFixedHeight(35);
    QFont title = PnTitulo->font();
    title.setPointSize(9);
    title.setBold(true);
    PnTitulo->setFont(title);
    PnTitulo->setCaption(QStringLiteral("Alterando banco de dados, aguarde o processamento..."));
    layout->addWidget(PnTitulo);

    LblAviso = boldLabel(
        QStringLiteral("Aguarde o término, não tente interrompe-lo de nenhuma forma para evitar danos aos dados."),
        inner, textColor);
    layout->addWidget(LblAviso);

    LblAcao = boldLabel(QStringLiteral("aguardando ..."), inner, textColor);
    LblAcao->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(LblAcao, 1);

    Progresso = new QProgressBar(inner);
    Progresso->setFixedHeight(20);
    Progresso->setTextVisible(false);
    // With 5 actions the range is 0 to 4: four steps fill the bar and the fifth leaves it there.
    // std::max avoids an end of -1 when total is 0. For a total of 0 or 1 the range is 0 to 0,
    // which Qt shows as a busy bar.
    Progresso->setRange(0, std::max(0, total - 1));
    Progresso->setValue(0);
    layout->addWidget(Progresso);

    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(Panel), static_cast<QWidget *>(inner),
                       static_cast<QWidget *>(LblAcao)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, back);
        w->setPalette(p);
        // Without this a child widget does not paint its own Window colour.
        w->setAutoFillBackground(true);
    }
    QPalette bp = Progresso->palette();
    bp.setColor(QPalette::Highlight, textColor);
    Progresso->setPalette(bp);
}

void TFrmCompareProgress::ShowAction(const QString &descricao)
{
    LblAcao->setText(descricao);
    repaint();
}

void TFrmCompareProgress::StepBar()
{
    // The bar holds one step fewer than there are actions; the last step
    // leaves it full.
    Progresso->setValue(std::min(Progresso->value() + 1, Progresso->maximum()));
    repaint();
}

std::unique_ptr<TCompareProgress> NewCompareProgressWindow()
{
    return std::make_unique<CompareProgressWindow>();
}

void compare_installprogresswindow()
{
    // Stores the function, not a window: nothing is shown until an upgrade asks for one.
    setCompareProgressFactory(&NewCompareProgressWindow);
}
