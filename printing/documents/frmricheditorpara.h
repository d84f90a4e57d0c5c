#pragma once
// "Formatação de Parágrafo": indents, tab stops, numbering and line spacing
// of the selected paragraphs.
#include "platform/ui/form.h"

class QComboBox;
class QSpinBox;
class QTextEdit;

class TFrmRichEditorPara : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmRichEditorPara(QWidget *owner = nullptr);

    QSpinBox *EdtFirst = nullptr;
    QSpinBox *EdtLeft = nullptr;
    QSpinBox *EdtRight = nullptr;
    QSpinBox *EdtTabs = nullptr;
    QSpinBox *EdtTabSize = nullptr;
    QComboBox *CbNumera = nullptr;
    QComboBox *CbEspacamento = nullptr;
    QSpinBox *EdtEspacamento = nullptr;

    // The dialog filled from the paragraph at the caret.
    void Ler(const QTextEdit &editor);
    // The dialog's values applied to the selected paragraphs.
    void Aplicar(QTextEdit &editor) const;
};
