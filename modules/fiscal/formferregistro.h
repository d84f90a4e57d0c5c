#pragma once
// "Registro do Sistema": the company's one row of REGISTRO (name and report
// header lines, address, tax registrations and regimes, NFS-e credentials),
// shown read-only until "Alterar F3" (or until a character is typed, which
// starts the edit in the name) and written with "Salvar F2". The NFS-e
// password is typed into a box of its own that no field is bound to: the
// row only ever holds it scrambled.
#include "vx_form_titulada.h"

#include <QList>
#include <QString>

class TFrmFerRegistro : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmFerRegistro(QWidget *owner = nullptr);
    ~TFrmFerRegistro() override;

    QWidget *PnDados = nullptr;
    // The bound edit of a REGISTRO column ("REG_NOME"), or null.
    TDBEdit *Edit(const QString &coluna) const;
    QComboBox *CbRegime = nullptr;
    QComboBox *CbRegimeISS = nullptr;
    TDBCheckBox *CkRateio = nullptr;
    QLineEdit *EdtSenhaNFSe = nullptr;
    TVXButton *BtnAlterar = nullptr;
    TVXButton *BtnFechar = nullptr;
    TVXButton *BtnSalvar = nullptr;
    TVXButton *BtnCancelar = nullptr;

    void FormShow();
    // Edit mode: "Salvar F2" and "Cancelar ESC", the data enabled; view
    // mode: "Alterar F3" and "Fechar ESC", the data disabled.
    void Habilitar(bool edicao);
    bool Editando() const { return m_editando; }
    void BtnAlterarClick();
    void BtnCancelarClick();
    // A failed write passes on to the error handler and leaves the form in
    // edit mode with what was typed.
    void BtnSalvarClick();
    void BtnFecharClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    void mostrarLinha();
    void gravarListas();

    QList<TDBEdit *> m_edits;
    bool m_editando = false;
};

// Opens the registry form for a user who holds the permission "REG".
void AcessaRegistro();
