/*
 * Lets the user pick one account from a list in a fixed-size dialog. The constructor builds the
 * list and two buttons, and showing the window centres it and preselects the first row. Buttons
 * and keys (F2, Escape) lead to the same two click handlers, which end the dialog through its
 * modal result: mrOk only with a row selected, mrCancel without any check. The choice itself is
 * not copied anywhere; it remains the current row of LbConta.
 */
#include "vx_boletosel.h"

#include "platform/ui/guardedcall.h"
#include "vx_controls.h"
#include "vx_dialog.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>

namespace {

void traceBoletoSel(const char *rotina, int linha)
{
    // For example, ("FormShow", 90) is traced as "TFrmBoletoSel.FormShow" with "BOLSEL90".
    TraceExec(QStringLiteral("TFrmBoletoSel.") + QLatin1String(rotina),
              QStringLiteral("BOLSEL%1").arg(linha));
}

QFont fonteBoletoSel(int pixels, bool negrito)
{
    QFont f(QStringLiteral("Arial"));
    // Sized in pixels, not points, so the text keeps its proportion to the fixed pixel sizes of
    // the window and buttons.
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

} // namespace

TFrmBoletoSel::TFrmBoletoSel(QWidget *owner) : TVXFormTitulada(owner)
{
    traceBoletoSel("FormCreate", 20);
    // CustomizeWindowHint turns off the default decorations, so just the title and the close
    // button asked for here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setEnterAsTab(true);
    setFixedSize(420, 330);
    setFont(fonteBoletoSel(12, false));
    QVBoxLayout *layout = Moldura(QStringLiteral("FrmBoletoSel"), QStringLiteral("Selecione a Conta"), 0, 0,
                                  {.pixels = 18, .altura = 32, .margemInferior = 6, .espacamento = 6});

    LbConta = new QListWidget(this);
    LbConta->setObjectName(QStringLiteral("LbConta"));
    LbConta->setFont(fonteBoletoSel(14, false));
    auto *meio = new QHBoxLayout;
    meio->setContentsMargins(6, 0, 6, 0);
    meio->addWidget(LbConta);
    // The stretch of 1 gives the list the height left over by the button row.
    layout->addLayout(meio, 1);

    auto botao = [this](const QString &nome, const QString &texto) {
        auto *b = new TVXButton(this);
        b->setObjectName(nome);
        b->setTheme(Tema);
        b->setCaption(texto);
        b->setFont(fonteBoletoSel(13, true));
        b->setFixedSize(130, 34);
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    BtnSelecionar = botao(QStringLiteral("BtnSelecionar"), QStringLiteral("Selecionar F2"));
    BtnCancelar = botao(QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(6, 0, 6, 0);
    botoes->addStretch(1);
    botoes->addWidget(BtnSelecionar);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);

    BtnSelecionar->OnClick = [this] { ui::callGuarded(this, [this] { BtnSelecionarClick(); }); };
    BtnCancelar->OnClick = [this] { ui::callGuarded(this, [this] { BtnCancelarClick(); }); };
    Tema->ThemeActiveForm(this);
}

void TFrmBoletoSel::showEvent(QShowEvent *event)
{
    traceBoletoSel("FormShow", 90);
    ui::Form::showEvent(event);
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    // Rows must be in the list before the window is shown to get this preselection, which lets F2
    // confirm at once. An empty list is left with no current row.
    if (LbConta->count() > 0)
        LbConta->setCurrentRow(0);
    LbConta->setFocus(Qt::OtherFocusReason);
}

bool TFrmBoletoSel::event(QEvent *event)
{
    // Focus returns to the list whenever the window becomes active again, for instance after a
    // message box closes, so the arrow keys keep moving through the accounts.
    if (event->type() == QEvent::WindowActivate) {
        traceBoletoSel("FormActivate", 100);
        LbConta->setFocus(Qt::ActiveWindowFocusReason);
    }
    return ui::Form::event(event);
}

void TFrmBoletoSel::BtnSelecionarClick()
{
    traceBoletoSel("BtnSelecionarClick", 110);
    // Both tests are needed: the current item is null in an empty list, and a Ctrl+click can
    // deselect a row that stays current. In either case the dialog stays open.
    if (!LbConta->currentItem() || !LbConta->currentItem()->isSelected()) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Selecione um item para confirmar!"));
        return;
    }
    setModalResult(ui::mrOk);
}

void TFrmBoletoSel::BtnCancelarClick()
{
    traceBoletoSel("BtnCancelarClick", 120);
    setModalResult(ui::mrCancel);
}

void TFrmBoletoSel::FormKeyDown(int &key, Qt::KeyboardModifiers)
{
    traceBoletoSel("FormKeyDown", 130);
    void (TFrmBoletoSel::*acao)() = nullptr;
    if (key == Qt::Key_F2)
        acao = &TFrmBoletoSel::BtnSelecionarClick;
    else if (key == Qt::Key_Escape)
        acao = &TFrmBoletoSel::BtnCancelarClick;
    else
        return;
    // The key is a reference, so zeroing it tells the caller it was consumed; other keys returned
    // above unchanged.
    key = 0;
    ui::callGuarded(this, [this, acao] { (this->*acao)(); });
}
