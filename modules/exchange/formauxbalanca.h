#pragma once
// "Gerador de Arquivos de Importação": the text files that the scale makers'
// programs (Filizola, Toledo, Urano) import, from the products marked for the
// scale. It writes files into a folder; it never talks to a scale.
#include "platform/rtl/currency.h"
#include "vx_form_titulada.h"

#include <QString>
#include <QStringList>

class QToolButton;

namespace vxbalanca {

enum TMarcaBalanca { mbFilizola = 0, mbToledo = 1, mbUrano = 2 };

// One product as the files carry it.
struct TProdutoBalanca
{
    QString Codigo; // the bar code: the item's code on the scale
    QString Nome;
    QString Unidade; // "U" by unit, anything else by weight
    rtl::Currency Preco;
    int Validade = 0; // shelf life in days
    bool TemReceita = false;
    QString Receita;
};

// The maker's default folder, under the user's home, ending in "/".
QString PastaPadrao(int marca);
// The product file's name by maker and Toledo model (0 to 3).
QString ArquivoProdutos(int marca, int modeloToledo);
inline const char *ArquivoReceitas()
{
    return "REC_ASS.TXT";
}

QString LinhaFilizola(const TProdutoBalanca &p);
QString RegistroReceitaFilizola(const TProdutoBalanca &p);
QString LinhaToledo(const TProdutoBalanca &p, int modelo);
QString LinhaUrano(const TProdutoBalanca &p);

} // namespace vxbalanca

class TFrmAuxBalanca : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAuxBalanca(QWidget *owner = nullptr);

    QComboBox *CbBalanca = nullptr;
    QLineEdit *EdtLocal = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QCheckBox *CkProdutos = nullptr;
    QCheckBox *CkReceitas = nullptr;
    QComboBox *CbModelo = nullptr;
    QLabel *LblObs = nullptr;
    TVXButton *BtnGerar = nullptr;
    TVXButton *BtnFechar = nullptr;

    void FormShow();
    void LoadConfigs();
    void SaveConfigs();
    void CbBalancaChange();
    void EdtLocalExit();
    void SpeedButton1Click();
    void BtnGerarClick();
    void BtnFecharClick();

    void done(int result) override;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    void aplicarMarca();
};
