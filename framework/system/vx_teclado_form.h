#pragma once
// The window of the on-screen keyboard and the synthesised key presses.
// Each key is a themed detail button whose Tag holds the virtual-key code it
// sends (the codes of the Brazilian ABNT2 keyboard); the keys go, as key
// events of the program, to the control that has the focus.
#include <QWidget>

class TVXDetailButton;
class TVXPanel;
class TVXTheme;

// Key-down, key-up, or both, of a virtual-key code, to the focused control.
// Shift, Ctrl and Alt stay down from their key-down to their key-up and
// combine with the keys in between; Caps Lock toggles on its key-down; the
// accent keys compose with the next letter.
void TeclaPressiona(int vk);
void TeclaSolta(int vk);
void TeclaPressionaESolta(int vk);

class TFrmTeclado : public QWidget
{
    Q_OBJECT

  public:
    explicit TFrmTeclado(QWidget *owner = nullptr);
    ~TFrmTeclado() override;

    // Full keyboard, or only the show/hide button (compact).
    void Tamanho(bool compact);
    void BtnMostraEscondeClick();
    // Clears every held modifier, sending its key-up (Caps Lock is pressed
    // off); with resetLook the modifier keys get the normal theme back.
    void releaseModifiers(bool resetLook);

    bool Caps() const { return m_caps; }
    bool Ctrl() const { return m_ctrl; }
    bool Shift() const { return m_shift; }
    bool Alt() const { return m_alt; }
    bool Compact() const { return m_compact; }

    // The key with that virtual-key code (the first one, for keys that come twice).
    TVXDetailButton *Key(int vk) const;

    TVXTheme *Tema;
    TVXTheme *RED;
    QWidget *PnPrincipal;
    QWidget *PnNumerico;
    TVXPanel *PnAtalho;
    TVXDetailButton *BtnMostraEsconde;
    TVXDetailButton *BtnFechar;
    TVXDetailButton *BtnCAPS;
    TVXDetailButton *BtnShift1;
    TVXDetailButton *BtnShift2;
    TVXDetailButton *BtnCTRL1;
    TVXDetailButton *BtnCTRL2;
    TVXDetailButton *BtnALT1;

  private:
    void PressionaTecla(TVXDetailButton *key);

    bool m_caps = false;
    bool m_ctrl = false;
    bool m_shift = false;
    bool m_alt = false;
    bool m_compact = false;
};
