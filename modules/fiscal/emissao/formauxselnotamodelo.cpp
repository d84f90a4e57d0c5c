/*
 * Lays out two groups of radio buttons above a confirm and a cancel button and lets the caller
 * preset and read the choice of each group by index. One helper builds both groups and gives a
 * button its list position as id, so the index methods work directly on the QButtonGroup. The
 * caller may preset the lines or drop the items group, runs the form modally and then reads the
 * indices; F2 and Esc click the same buttons as the mouse.
 */
#include "formauxselnotamodelo.h"

#include "vx_controls.h"
#include "vx_theme.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// botoes is handed back as a child of the group box, so it is destroyed with it. itens must hold
// at least one text, because button 0 is checked without a null test.
QGroupBox *selModeloGrupo(QWidget *pai, const QString &nome, const QString &titulo, const QStringList &itens,
                          QButtonGroup *&botoes)
{
    auto *grupo = new QGroupBox(titulo, pai);
    grupo->setObjectName(nome);
    botoes = new QButtonGroup(grupo);
    auto *layout = new QVBoxLayout(grupo);
    for (int i = 0; i < itens.size(); ++i) {
        auto *r = new QRadioButton(itens[i], grupo);
        r->setObjectName(nome + QString::number(i));
        botoes->addButton(r, i);
        layout->addWidget(r);
    }
    botoes->button(0)->setChecked(true);
    return grupo;
}

// button(i) is null for an id outside the group, so with three lines both -1 and 3 clear the
// choice, and checkedId() then answers -1.
void selModeloMarcar(QButtonGroup *grupo, int i)
{
    if (QAbstractButton *b = grupo->button(i)) {
        b->setChecked(true);
        return;
    }
    // None chosen: the group must let go of its exclusive choice for a moment.
    grupo->setExclusive(false);
    for (QAbstractButton *b : grupo->buttons())
        b->setChecked(false);
    grupo->setExclusive(true);
}

} // namespace

TFrmAuxSelNotaModelo::TFrmAuxSelNotaModelo(QWidget *owner) : TVXFormTitulada(owner)
{
    QVBoxLayout *layout =
        Moldura(QStringLiteral("FrmAuxSelNotaModelo"), QStringLiteral("Emissão de Nota Eletrônica"));

    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 4, 8, 4);
    RGModelo = selModeloGrupo(this, QStringLiteral("RGModelo"), QStringLiteral("Modelo de Nota"),
                              {QStringLiteral("NF-e modelo 55"), QStringLiteral("NFC-e modelo 65"),
                               QStringLiteral("NFC-e modelo 65 e trocar cliente para consumidor")},
                              RGModeloItens);
    RGItens = selModeloGrupo(this, QStringLiteral("RGItens"), QStringLiteral("Ordem de Serviço - Itens a Incluir na Nota"),
                             {QStringLiteral("Incluir todos os produtos e serviços"),
                              QStringLiteral("Incluir apenas produtos"), QStringLiteral("Incluir apenas serviços")},
                             RGItensItens);
    corpo->addWidget(RGModelo);
    corpo->addWidget(RGItens);
    layout->addLayout(corpo, 1);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(8, 0, 8, 0);
    BtnConfirmar = VXBotaoTema(this, Tema, QStringLiteral("BtnConfirmar"), QStringLiteral("Confirmar F2"));
    BtnConfirmar->setModalResult(ui::mrOk);
    BtnCancelar = VXBotaoTema(this, Tema, QStringLiteral("BtnCancelar"), QStringLiteral("Cancelar ESC"));
    BtnCancelar->setModalResult(ui::mrCancel);
    botoes->addStretch();
    botoes->addWidget(BtnConfirmar);
    botoes->addWidget(BtnCancelar);
    layout->addLayout(botoes);
    resize(420, sizeHint().height());
}

TFrmAuxSelNotaModelo::~TFrmAuxSelNotaModelo() = default;

int TFrmAuxSelNotaModelo::ModeloIndex() const
{
    return RGModeloItens->checkedId();
}

void TFrmAuxSelNotaModelo::setModeloIndex(int i)
{
    selModeloMarcar(RGModeloItens, i);
}

int TFrmAuxSelNotaModelo::ItensIndex() const
{
    return RGItensItens->checkedId();
}

void TFrmAuxSelNotaModelo::setItensIndex(int i)
{
    selModeloMarcar(RGItensItens, i);
}

void TFrmAuxSelNotaModelo::OcultarItens()
{
    // isHidden() tells an explicit hide from a window not shown yet, so this works before the form
    // opens and a second call does not shrink it again.
    if (RGItens->isHidden())
        return;
    const int altura = RGItens->sizeHint().height();
    RGItens->hide();
    resize(width(), height() - altura);
}

void TFrmAuxSelNotaModelo::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // Clearing key marks it as handled; the inherited handler still runs and then sees 0.
    if (key == Qt::Key_Escape) {
        key = 0;
        BtnCancelar->Click();
    } else if (key == Qt::Key_F2) {
        key = 0;
        BtnConfirmar->Click();
    }
    ui::Form::FormKeyDown(key, shift);
}
