#pragma once
// "Selecionar Certificado Digital": the certificates a facade found, one
// panel each (holder, CNPJ, expiry, serial number, issuer), the current one
// chosen with "Selecionar F2" or left with "Cancelar ESC".
#include "platform/db/vxdb.h"
#include "vx_form_titulada.h"

#include <QString>

class QListWidget;
class TListaCertificados;

class TFrmRaduCertificado : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmRaduCertificado(QWidget *owner = nullptr);
    ~TFrmRaduCertificado() override;

    // One row per certificate of the list, in list order; the first current.
    void Carregar(const TListaCertificados &lista);
    // The serial number of the current row; empty without rows.
    QString NumeroSerieSelecionado();

    // NUMEROSERIE, RAZAOSOCIAL, CNPJ, CERTIFICADORA (texts), VENCIMENTO (date).
    vxdb::MemDataSet CERT;
    QListWidget *DBC = nullptr;
    TVXButton *BtnSelecionar = nullptr;
    TVXButton *BtnCancelar = nullptr;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;
};
