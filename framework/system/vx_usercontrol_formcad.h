#pragma once
// The user administration ("Controle de Usuários"): the users of the system
// with their name, login, new password, linked employee, permission codes and
// blocked fields, on the user table the user control has opened. A stored
// password is never shown: the password field starts empty and a password
// typed there replaces the stored one.
#include "platform/ui/form.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TVXButton;
class TVXDbGrid;
class TVXEdit;
class TVXLookup;
class TVXPanel;
class TVXTheme;

class TFrmUsuCadastro : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmUsuCadastro(QWidget *owner = nullptr);
    ~TFrmUsuCadastro() override;

    TVXTheme *Tema;
    TVXPanel *PnTitulo;
    TVXDbGrid *DbgTabela;
    QLabel *LblNota;
    QTabWidget *PC;
    QWidget *TCAD;
    QWidget *TBLOQ;
    TVXEdit *DBEdit1;
    QLineEdit *EdtNome;
    QLineEdit *EdtSenha;
    QWidget *PnVinculo;
    QLabel *LblLookup;
    TVXLookup *HaLookup;
    QTreeWidget *LvPermissoes;
    QComboBox *CbModulo;
    QTreeWidget *LvBloqueios;
    TVXButton *BtnReseta;
    TVXButton *BtnAdicionar;
    TVXButton *BtnAlterar;
    TVXButton *BtnExcluir;
    TVXButton *BtnFechar;
    TVXButton *BtnSalvar;
    TVXButton *BtnCancelar;

    bool Editing() const { return m_editing; }

    void BtnAdicionarClick();
    void BtnAlterarClick();
    void BtnExcluirClick();
    void BtnSalvarClick();
    void BtnCancelarClick();
    void BtnResetaClick();
    void CbModuloChange();
    void LvBloqueiosClick();
    // Fills the permission list and the login of the current user.
    void ShowUser();
    // Fills the block list of the screen chosen in CbModulo.
    void ShowBlocks();

  protected:
    void showEvent(QShowEvent *event) override;
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;

  private:
    void FormCreate();
    void FormShow();
    void setEditMode(bool editing);
    QTreeWidgetItem *permissionItem(const QString &caption) const;
    int currentCode() const;

    bool m_editing = false;
    bool m_inserting = false;
    bool m_filling = false;
    int m_scrollObserver = 0;
    // The logged-in user's texts, given back when the window closes.
    QString m_ownPermissions;
    QString m_ownBlocks;
};
