/*
 * Gives the cash book's entry dialogs their common frame, their finish and close buttons, and
 * their keys. A derived constructor adds its fields to the column and then calls AdicionarBotoes;
 * F2 and the finish button both lead to its Finalizar. FalhaAoGravar is the shared way back after
 * a failed write.
 */
#include "vx_caixa_formlancamento.h"

#include "vx_caixa.h"
#include "vx_caixa_controles.h"
#include "vx_controls.h"
#include "vx_dialog.h"
#include "vx_theme.h"
#include "vx_trataerros.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

TFrmCaixaLancamento::TFrmCaixaLancamento(QWidget *owner, const QString &nome, const QString &titulo,
                                         const QString &tituloBarra)
    : TVXFormTitulada(owner)
{
    setEnterAsTab(true);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(12);
    fonte.setBold(true);
    setFont(fonte);
    m_coluna = Moldura(nome, tituloBarra, 0, 0, vxcaixactl::estiloTitulo(8, 8));
    setWindowTitle(titulo);
}

void TFrmCaixaLancamento::AdicionarBotoes()
{
    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 0, 10, 0);
    BtnFinalizar =
        vxcaixactl::botao(this, Tema, QStringLiteral("BtnFinalizar"), QStringLiteral("Finalizar F2"));
    BtnFechar = vxcaixactl::botao(this, Tema, QStringLiteral("BtnFechar"), QStringLiteral("Fechar ESC"));
    botoes->addWidget(BtnFinalizar);
    botoes->addStretch();
    botoes->addWidget(BtnFechar);
    m_coluna->addLayout(botoes);
    BtnFinalizar->OnClick = [this] { Finalizar(); };
    BtnFechar->OnClick = [this] { done(ui::mrCancel); };
}

// Forgets the recorded codes, since the write failed, and reopens the dataset on an empty filter
// to drop its pending state. The message comes last, when the data is already reset.
void TFrmCaixaLancamento::FalhaAoGravar(const std::exception &e)
{
    vxcaixa::PrimeiroCodigo = vxcaixa::UltimoCodigo = 0;
    if (caixa_dataset()) {
        caixa_closedataset();
        caixa_opendataset(vxcaixa::filtroVazio());
    }
    MsgErro(QStringLiteral("Erro"), vxtrataerros::messageOf(e));
}

void TFrmCaixaLancamento::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        Tema->ThemeActiveForm(this);
        // Asked for here and not in the constructor, where a virtual call would not yet reach the
        // derived form.
        PrimeiroCampo()->setFocus();
    }
}

void TFrmCaixaLancamento::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    ui::Form::FormKeyDown(key, shift);
    VXTeclaAcao(key,
                {{Qt::Key_F2, [this] { Finalizar(); }}, {Qt::Key_Escape, [this] { done(ui::mrCancel); }}});
}
