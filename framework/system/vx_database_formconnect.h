#pragma once
// The connection dialog: where the database is (server and path), optionally
// port, user and password, with a connection test, a ping of the server and
// the tools program. The connect loop of the database manager shows it and
// saves what it holds; the dialog itself writes no settings. An empty server
// is this computer through the embedded engine.
#include "platform/ui/form.h"
#include "vx_database.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TVXButton;
class TVXPanel;
class TVXTheme;

class TFrmVXDBConnect : public ui::Form, public TVXDBConnectDialog
{
    Q_OBJECT

  public:
    explicit TFrmVXDBConnect(QWidget *owner = nullptr);

    // The connect loop's view: themed, shown modally, true on "Conectar".
    bool Execute() override;
    QString Server() const override;
    QString Path() const override;
    QString Port() const override;
    QString User() const override;
    QString Password() const override;
    bool UseConfig() const override;

    TVXPanel *PnTitulo;
    QComboBox *CbServidor;
    TVXButton *BtnAtualiza;
    QLineEdit *EdtLocal;
    TVXButton *SpeedButton1;
    QGroupBox *GbAvancado;
    QCheckBox *CkConfig;
    QLabel *LblUsuario;
    QLabel *LblSenha;
    QLabel *LblPorta;
    QLineEdit *EdtUsuario;
    QLineEdit *EdtSenha;
    QLineEdit *EdtPorta;
    QLabel *LblAV;
    TVXButton *BtnTestar;
    TVXButton *BtnConectar;
    TVXButton *BtnCancelar;
    TVXButton *BtnTools;
    TVXButton *BtnPing;
    TVXTheme *Tema;

    // The platform services behind "ATUALIZAR" and "Ping F5" (the network's
    // computers one per line; the echo time in ms or -1).
    std::function<QString()> ListComputers;
    std::function<int(const QString &host)> Ping;

    void FormShow();
    void BtnTestarClick();
    void BtnPingClick();
    void BtnToolsClick();
    void BtnAtualizaClick();
    void SpeedButton1Click();
    void CkConfigClick();
    // The connection string of the test, the one "Conectar" connects with:
    // "server:path" or "server/port:path", or the bare path (embedded engine)
    // when the server is blank.
    QString Caminho() const;
    void Avancado(bool Show);

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
};

namespace vxdbconnect {

// Makes this dialog the connection dialog of the program's database manager.
void install();

} // namespace vxdbconnect
