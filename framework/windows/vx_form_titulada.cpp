/*
 * Supplies the common frame of the tool windows: Moldura loads the theme and builds the title and
 * the outer column, and LinhaBotoes then adds rows of themed buttons to that column. Each button
 * is also recorded in m_botoes with its key, and FormKeyDown searches that list before it falls
 * back to the base form. Moldura has to run first, because the buttons take their theme from Tema,
 * which is null until then.
 */
#include "vx_form_titulada.h"

#include "vx_controls.h"
#include "vx_linha_botoes.h"
#include "vx_theme.h"

#include <QFont>
#include <QVBoxLayout>

TVXPanel *VXPainelTitulo(QWidget *pai, TVXTheme *tema, const QString &titulo, const TVXEstiloTitulo &estilo)
{
    auto *p = new TVXPanel(pai);
    p->setObjectName(QStringLiteral("PnTitulo"));
    p->setTheme(tema);
    p->setCaption(titulo);
    // An empty familia keeps the panel's own font and changes only its size. Pixels win over
    // points: when pixels is above 0, pontos is not used at all.
    QFont f = estilo.familia.isEmpty() ? p->font()
              : estilo.pixels > 0      ? QFont(estilo.familia)
                                       : QFont(estilo.familia, estilo.pontos);
    if (estilo.pixels > 0)
        f.setPixelSize(estilo.pixels);
    else if (estilo.familia.isEmpty())
        f.setPointSize(estilo.pontos);
    f.setBold(estilo.negrito);
    p->setFont(f);
    p->setFixedHeight(estilo.altura);
    return p;
}

TVXButton *VXBotaoTema(QWidget *pai, TVXTheme *tema, const QString &nome, const QString &texto, int largura)
{
    auto *b = new TVXButton(pai);
    b->setObjectName(nome);
    b->setTheme(tema);
    b->setCaption(texto);
    b->setFixedSize(largura, 33);
    return b;
}

bool VXTeclaAcao(int &key, std::initializer_list<std::pair<int, std::function<void()>>> acoes)
{
    for (const auto &[tecla, acao] : acoes)
        if (tecla == key) {
            // Cleared before the action runs, so the key counts as used even if the action throws.
            // The first matching entry wins.
            key = 0;
            acao();
            return true;
        }
    return false;
}

bool VXTeclaBotao(int &key, std::initializer_list<std::pair<int, TVXButton *>> botoes)
{
    for (const auto &[tecla, botao] : botoes)
        if (tecla == key && botao) {
            key = 0;
            botao->Click();
            return true;
        }
    return false;
}

TVXFormTitulada::TVXFormTitulada(QWidget *owner) : ui::Form(owner) {}

// Call it once per window: it creates the theme and the window's layout, and a widget can hold
// only one layout.
QVBoxLayout *TVXFormTitulada::Moldura(const QString &nome, const QString &titulo, int largura, int altura,
                                      const TVXEstiloTitulo &estilo)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    setKeyPreview(true);
    if (largura > 0 && altura > 0)
        resize(largura, altura);
    Tema = new TVXTheme(this);
    Tema->LoadTheme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, estilo.margemInferior);
    if (estilo.espacamento >= 0)
        layout->setSpacing(estilo.espacamento);
    PnTitulo = VXPainelTitulo(this, Tema, titulo, estilo);
    layout->addWidget(PnTitulo);
    return layout;
}

void TVXFormTitulada::LinhaBotoes(QBoxLayout *coluna, const QMargins &margens,
                                  std::initializer_list<TVXBotaoLinha> botoes, int largura)
{
    QList<TVXButton *> esquerda;
    QList<TVXButton *> direita;
    for (const TVXBotaoLinha &d : botoes) {
        TVXButton *b = VXBotaoTema(this, Tema, d.nome, d.texto, largura);
        if (!d.dica.isEmpty())
            b->setToolTip(d.dica);
        b->OnClick = d.acao;
        (d.esquerda ? esquerda : direita) << b;
        // Recorded in table order whichever side the button stands on, and later rows continue the
        // list. After a first row of three, Botao(3) is the first button of the second row.
        m_botoes.append({b, d.tecla, d.soHabilitado});
    }
    VXLinhaBotoes(coluna, margens, esquerda, direita);
}

TVXButton *TVXFormTitulada::Botao(int indice) const
{
    return indice >= 0 && indice < m_botoes.size() ? m_botoes[indice].botao : nullptr;
}

void TVXFormTitulada::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    for (const BotaoLinha &b : m_botoes)
        if (b.tecla != 0 && b.tecla == key && b.botao->isVisibleTo(this) &&
            (!b.soHabilitado || b.botao->isEnabled())) {
            key = 0;
            b.botao->Click();
            return;
        }
    ui::Form::FormKeyDown(key, shift);
}
