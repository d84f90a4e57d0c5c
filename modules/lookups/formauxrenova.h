#pragma once
// The rental renewal dialog ("Renovação"): the price table of the new period,
// the day the current period ends, the new due date and whether the renewal
// opens a new contract. It writes nothing; the renewal commands read it
// after it closed with OK (the current row of LOP, the two dates, the choice).
#include "vx_form_titulada.h"

class QButtonGroup;
class QGroupBox;

class TFrmAuxRenova : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAuxRenova(QWidget *owner = nullptr);
    ~TFrmAuxRenova() override;

    TVXDbGrid *VXDbGrid1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    TVXControlEdit *EdtDevol = nullptr;
    TVXControlEdit *EdtPrazo = nullptr;
    QGroupBox *RGTipo = nullptr;
    QButtonGroup *RGTipoItens = nullptr;
    TVXButton *BtnConfirmar = nullptr;
    TVXButton *BtnCancelar = nullptr;

    // 0 "Registrar um novo contrato", 1 "Lançar os itens locados no mesmo contrato".
    int TipoIndex() const;
    void setTipoIndex(int index);
    // The dates held by the two edits; invalid when empty.
    QDate Devolucao() const;
    QDate Prazo() const;

    void EdtDevolExit();
    void BtnConfirmarClick();
    void BtnCancelarClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
};
