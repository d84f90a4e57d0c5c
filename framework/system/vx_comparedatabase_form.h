#pragma once
// The window the schema upgrade shows while it applies its lists: a red
// title, a warning not to interrupt, the action being applied and a bar of
// the actions done. The upgrade itself has no windows; the program hands it
// this window at start-up (compare_installprogresswindow).
#include "vx_comparedatabase.h"

#include <QWidget>
#include <memory>

class QFrame;
class QLabel;
class QProgressBar;
class TVXPanel;
class TVXTheme;

class TFrmCompareProgress : public QWidget
{
    Q_OBJECT

  public:
    // A bar from 0 to total - 1, one step per action.
    explicit TFrmCompareProgress(int total, QWidget *owner = nullptr);

    // Shows the action about to be applied and repaints.
    void ShowAction(const QString &descricao);
    // One action done: the bar moves on (never past its end) and repaints.
    void StepBar();

    TVXTheme *Tema;
    QFrame *Panel;
    TVXPanel *PnTitulo;
    QLabel *LblAviso;
    QLabel *LblAcao;
    QProgressBar *Progresso;
};

// The upgrade's progress display shown in a TFrmCompareProgress, created at
// Start and closed and freed with the returned object.
std::unique_ptr<TCompareProgress> NewCompareProgressWindow();

// Makes every later upgrade show the window.
void compare_installprogresswindow();
