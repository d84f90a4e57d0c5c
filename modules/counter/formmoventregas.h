#pragma once
// "Entregas": builds a delivery manifest from the products still to deliver
// (kind 3), wholly or in part, on TDM's ENT (pending) and ENG (manifest rows).
#include "vx_form_titulada.h"

#include <QString>

class TFrmMovEntregas : public TVXFormTitulada
{
    Q_OBJECT

  public:
    TFrmMovEntregas(int romaneio, QWidget *owner = nullptr);
    ~TFrmMovEntregas() override;

    TVXControlEdit *EdtCliente;
    QComboBox *CbPeriodo;
    TVXDbGrid *DBGPendentes;
    TVXDbGrid *DBGEntregues;
    TVXButton *BtnPesquisar;
    TVXButton *BtnAdicionar;
    TVXButton *BtnAdicionarTodos;
    TVXButton *BtnRemover;
    TVXButton *BtnRemoverTodos;
    TVXButton *BtnFechar;

    void Pesquisar();
    void AdicionarItem();
    void AdicionarItens();
    void RemoverItem();
    void RemoverItens();

    // The period condition of an item of "Período:" (0 to 6).
    static QString CondicaoPeriodo(int item);

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

  private:
    void abrirPendentes(const QString &condicao);
    void abrirEntregues();
    void restaurar();
    void acrescentar(double quantidade);

    int m_romaneio;
    bool m_guardado = false;
    QString m_sqlENT, m_sqlENG;
    QString m_condicao; // of the pending list as last opened
};
