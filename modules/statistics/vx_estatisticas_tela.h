#pragma once
// What the two statistics screens share: their date edits, the hint panel
// over an empty result, the function keys and the last SQL text on F5.
#include <QDate>
#include <QString>

class QWidget;
class TVXButton;
class TVXControlEdit;
class TVXPanel;
class TVXTheme;

namespace vxestatisticas {

// The hint shown while the result table is empty.
extern const char *const kTextoInfo;

// A date edit shown and edited as "DD/MM/YYYY".
TVXControlEdit *editData(QWidget *parent, TVXTheme *theme, const QString &name);
// The hint panel; the screen centres it over itself (centrarInfo).
TVXPanel *painelInfo(QWidget *parent, TVXTheme *theme);
void centrarInfo(TVXPanel *info);
// The date of an edit; an invalid date when it holds none.
QDate dataDe(const TVXControlEdit *edit);

// The keys of both screens: Esc closes, F2/F3/F4 click their button when it
// is enabled, F5 shows the last SQL text. True when the key was taken.
struct Teclas
{
    TVXButton *pesquisar, *relatorio, *grafico, *fechar;
};
bool teclaEstatistica(int &key, const Teclas &botoes, const QString &lastSQL);

} // namespace vxestatisticas
