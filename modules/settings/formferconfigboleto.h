#pragma once
// "Configurações de Boleto": one boleto account of CONFIGBOLETO (DM->CFB),
// in insert or edit while the dialog shows; Save posts it, Cancel cancels.
#include "platform/ui/form.h"

class QLabel;
class QTabWidget;
class TVXButton;
class TVXComboRadioBox;
class TDBEdit;

class TFrmFerConfigBoleto : public ui::Form
{
    Q_OBJECT

  public:
    explicit TFrmFerConfigBoleto(QWidget *owner = nullptr);

    // The 18 bank lines of CbBanco and the codes they store.
    static QStringList BancosLinhas();
    static QStringList BancosCodigos();
    // The header picture's file, "<program>_bolcab.jpg" beside the executable.
    static QString ArquivoCabecalho();

    QTabWidget *PC = nullptr;
    TDBEdit *DBEdit52 = nullptr;
    TVXComboRadioBox *CbBanco = nullptr;
    QLabel *BOLCAB = nullptr;
    TVXButton *BtnSalvar = nullptr;
    TVXButton *BtnCancelar = nullptr;

    void FormShow();
    void BtnSalvarClick();
    void BtnCancelarClick();
    // Reads the picture (JPEG by its extension, else a bitmap), writes it as
    // JPEG to the header file and into CFB_BANNER, and shows it.
    void CarregarCabecalho(const QString &arquivo);
    void SpeedButton7Click();
    void BOLCABDblClick();
    void VXButton6Click();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    void gravarControles();
};
