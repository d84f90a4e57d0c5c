#pragma once
// The program's main window: the title with the version, the main panel with
// one button per action category and the user's favourite actions, the alert
// panel on the right and the status bar. Every module of the program opens
// through one of its 64 actions, and every action passes one gate that counts
// its use per user and checks its permission code.
#include "platform/ui/form.h"

#include <QString>
#include <functional>

class QAction;
class QCloseEvent;
class QFrame;
class QLabel;
class QShortcut;
class QShowEvent;
class QToolBar;
class TVXMainPanel;
class TVXPanel;

class TFrmPrincipal : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmPrincipal(QWidget *owner = nullptr);
    ~TFrmPrincipal() override;

    TVXPanel *VXPanel1;
    QLabel *LblVersao;
    QToolBar *ActionToolBar1;
    TVXMainPanel *PnMain;
    QFrame *PnAlertas;
    QFrame *PnStatus;
    QLabel *PnCalc;
    QLabel *PnIP;
    QLabel *PnUsuario;
    QLabel *PnData;
    // The action manager: its actions are the 64 of the window.
    QWidget *ACTS;

    // The action of that component name, or null.
    QAction *Acao(const QString &nome) const;

    // The gate of every action: counts the use, checks the permission, then
    // runs the action's own handler. A refusal ends silently.
    void ACTSExecute(QAction *action);
    // Enabled only while a user is logged in and holds the action's code.
    void ACTSUpdate(QAction *action);
    // ACTSUpdate for every action.
    void AtualizarAcoes();

    void FormShow();
    // Asks "Deseja Sair do Sistema ?"; true to close.
    bool FormCloseQuery();
    void FormClose();
    // Closes the window without the question (a stop request, a restart).
    void EncerrarSemPerguntar();

    // The F11 calculator: whether it was set up, and the program it starts.
    bool CalculadoraRegistrada() const { return m_calculadora != nullptr; }
    void Hot_Key();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

  private:
    void FormCreate();
    void FormDestroy();
    void criarAcoes();
    void executarAcao(QAction *action);
    void contarUso(const QString &nome);
    void mostrarUsuario();
    void montarFavoritos();
    void ligarModuloDados();

    QString m_caption;
    QShortcut *m_calculadora = nullptr;
    bool m_semPergunta = false;
};

// The main window while it exists, else null.
extern TFrmPrincipal *FrmPrincipal;

namespace frmprincipal {

// The first desktop calculator found on the search path (gnome-calculator,
// kcalc, galculator, xcalc), or empty.
QString calculadora();

// The main window's names in the registry: RefreshAlertas and the cash-book
// statistics. Called from InstallAppEntryPoints.
void InstalarEntradas();

} // namespace frmprincipal
