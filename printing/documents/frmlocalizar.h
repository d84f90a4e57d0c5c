#pragma once
// "Localizar e substituir": finds a text in the editor from the caret on and
// replaces the found text, or every occurrence at once.
#include "platform/ui/form.h"

class QCheckBox;
class QLineEdit;
class QTextEdit;

class TFrmLocalizar : public ui::Form
{
    Q_OBJECT

  public:
    TFrmLocalizar(QTextEdit &editor, QWidget *owner = nullptr);

    QLineEdit *EdtLocalizar = nullptr;
    QLineEdit *EdtSubstituir = nullptr;
    QCheckBox *CkMaiusculas = nullptr;
    QCheckBox *CkPalavra = nullptr;

    // Selects the next occurrence, from the top again after the end; false
    // (and a notice) when there is none.
    bool Localizar();
    // Replaces the selected occurrence and finds the next one.
    void Substituir();
    // Replaces every occurrence; returns how many.
    int SubstituirTudo();

  private:
    bool achar(bool avisar);
    bool selecaoEhOProcurado() const;
    QTextEdit &m_editor;
};
