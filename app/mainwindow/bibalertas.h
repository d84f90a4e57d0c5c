#pragma once
// The alert panel of the main window: one button per business situation that
// needs attention, captioned with its name and count ("FINANCEIRO (12)"), and
// one per message other users left for the current user. A click opens the
// list of exactly the counted rows; the panel is rebuilt when the main window
// shows and whenever an action or alert that may change a count returns.
#include "vx_controls.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// An alert button: Tag 1 to 22 names the alert, 80 a message (kept in the hint).
class TVXButtonAlert : public TVXDetailButton
{
    Q_OBJECT

  public:
    explicit TVXButtonAlert(QWidget *owner = nullptr);
    // The themed button's click, then what the tag opens.
    void Click();

  private:
    void executarAlerta();
};

// Rebuilds the panel of the main window (nothing without one).
void RefreshAlertas();
// Runs the count statement (column TOTAL) and makes the button when the
// rounded count is not 0. Errors go to the caller.
void MakeButton(const QString &SQL, const QString &Caption, int Tag);
void MakeButtonCount(int Count, const QString &Caption, int Tag);
void MakeMsgButton(const QString &Caption, const QString &Hint);

namespace bibalertas {

// The tag of a message button.
constexpr int kTagMensagem = 80;

// The panel the buttons are made in; the main window sets it (null: none).
void setPainel(QWidget *painel);
QWidget *painel();

// Whether Ctrl is held down now; tests put their own function in place (an
// empty one restores the keyboard's state).
void setCtrlPressionado(std::function<bool()> teste);
// Set while an alert button's click runs.
bool cliqueEmAndamento();

// The count statement and the list condition of an alert, for the tests that
// fill the rows each one counts; empty for an unknown tag.
QString sqlContagem(int tag);
QString condicaoGrade(int tag);

// Starts counting every alert on a connection and a thread of their own (the
// database and connection parameters of the program's connection), for the
// panel's next refresh to use instead of counting again: the start-up login
// starts it when its window is confirmed, so the counts run while the
// password is checked. A count that fails is made by the refresh as usual;
// counts still waiting from an earlier call are dropped.
void anteciparContagens(const QString &banco, const QStringList &parametros);
// Waits for counts started and drops them (a login that failed or ended).
void descartarContagens();

} // namespace bibalertas
