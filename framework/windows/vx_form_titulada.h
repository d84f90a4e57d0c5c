#pragma once
// The tool window: its own theme, the title panel across the top and the
// column its parts stand in below it; and the title panel and themed button
// alone, for windows that lay themselves out otherwise.
#include "platform/ui/form.h"
#include "vx_controls_fwd.h"

#include <QList>
#include <QMargins>
#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

// How a family of windows draws its title panel and its outer column. The
// defaults are the printing windows' look (Arial 14 pt bold, 34 px high,
// bottom margin 8); each family passes its own where it differs.
struct TVXEstiloTitulo
{
    QString familia = QStringLiteral("Arial"); // empty: the panel's own font
    int pontos = 14;                           // point size, when pixels is 0
    int pixels = 0;                            // pixel size, when above 0
    bool negrito = true;
    int altura = 34;         // the panel's fixed height
    int margemInferior = 8;  // the column's bottom margin
    int espacamento = -1;    // the column's spacing; -1 leaves the style's
};

// The title panel ("PnTitulo") with the caption in the style's font.
TVXPanel *VXPainelTitulo(QWidget *pai, TVXTheme *tema, const QString &titulo, const TVXEstiloTitulo &estilo = {});
// A themed button of fixed size (width × 33).
TVXButton *VXBotaoTema(QWidget *pai, TVXTheme *tema, const QString &nome, const QString &texto, int largura = 130);

// A window's function keys. The action of the key runs, or the button of the
// key is clicked, and the key is swallowed (set to 0); false, with the key
// untouched, for any other key and for a key whose button is null.
bool VXTeclaAcao(int &key, std::initializer_list<std::pair<int, std::function<void()>>> acoes);
bool VXTeclaBotao(int &key, std::initializer_list<std::pair<int, TVXButton *>> botoes);

class QBoxLayout;

// One button of a window's row: its object name and caption, the function key
// that clicks it (0: none), what a click runs and its hint. The buttons marked
// esquerda stand before the row's stretch, the others after it; each side in
// the order of the table, which is also the order of the tab key. The key
// clicks a button that is not hidden; with soHabilitado, only while the
// button is enabled as well.
struct TVXBotaoLinha
{
    QString nome{};
    QString texto{};
    int tecla = 0;
    std::function<void()> acao{};
    QString dica{};
    bool esquerda = false;
    bool soHabilitado = false;
};

class TVXFormTitulada : public ui::Form
{
    Q_OBJECT

  public:
    explicit TVXFormTitulada(QWidget *owner = nullptr);

    TVXTheme *Tema = nullptr;
    TVXPanel *PnTitulo = nullptr;

    // The buttons of the window's rows, in the order of their tables (null
    // past the last).
    TVXButton *Botao(int indice) const;

  protected:
    // Names the window, sets its caption and key preview, resizes it when
    // largura and altura are above 0, loads the theme and puts the title panel
    // on a new vertical layout of the window; returns that layout.
    QVBoxLayout *Moldura(const QString &nome, const QString &titulo, int largura = 0, int altura = 0,
                         const TVXEstiloTitulo &estilo = {});
    // Makes the table's themed buttons, each largura wide, puts them in a row
    // of the column inside the margins and keeps them, with their keys.
    void LinhaBotoes(QBoxLayout *coluna, const QMargins &margens, std::initializer_list<TVXBotaoLinha> botoes,
                     int largura = 130);
    // The keys of the rows' buttons, then the window's own.
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;

  private:
    struct BotaoLinha
    {
        TVXButton *botao;
        int tecla;
        bool soHabilitado;
    };
    QList<BotaoLinha> m_botoes;
};
