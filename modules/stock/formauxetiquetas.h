#pragma once
// "Impressão de Etiquetas": the product label list (the temporary module's
// ETI), filled one picked product at a time, printed with one of the fixed
// layouts or with the store's custom template (CFG_MODELOETIQ), which the
// second tab edits with buttons that insert the layout tags.
#include "platform/rtl/currency.h"
#include "vx_form_titulada.h"

#include <QList>
#include <QStringList>

class QAction;
class QMenu;
class QPlainTextEdit;
class TFieldMetric;

class TFrmAux_Etiquetas : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmAux_Etiquetas(QWidget *owner = nullptr);

    // The custom print takes the first model without the model dialog.
    bool ImprimirDireto = false;

    TVXButton *BtnProduto = nullptr;
    QLineEdit *EdtQtde = nullptr;
    QLineEdit *EdtPula = nullptr;
    QComboBox *CbTabela = nullptr;
    QCheckBox *CkTexto = nullptr;
    QTabWidget *PgEtiquetas = nullptr;
    TVXDbGrid *DBG = nullptr;
    QLabel *LblAjuda = nullptr;
    QPlainTextEdit *MemEtiqueta = nullptr;
    QList<TVXButton *> BotoesCampos;
    QList<TVXButton *> BotoesFormatacao;
    TVXButton *BtnExcluir = nullptr;
    TVXButton *BtnLimpar = nullptr;
    TVXButton *BtnEtiquetas = nullptr;
    TVXButton *BtnFechar = nullptr;
    QMenu *PopImprimir = nullptr;
    QMenu *POPCAMPO = nullptr;

    void BtnExcluirClick();
    void BtnLimparClick();
    void BtnFecharClick();
    void BtnProdutoClick();
    void Imprimiretiquetapersonalizada1Click();
    void EtiquetascomPreo1Click();
    void EtiquetascomPreoesquerda1Click();
    void EtiquetasSemPreo1Click();
    void Etiquetassemcdigosdebarras1Click();
    void Etiquetasdebalcotamanhofixomodelo21Click();
    void ClickMenuCampo(QAction *item);

    // Not empty and nothing but the digits 0-9.
    static bool CheckCode(const QString &texto);
    // The largest of 0 and the current product's five table prices.
    static rtl::Currency MaiorValor();
    // The product case's fields a template may name (edit kinds, writable,
    // shown on the record screen), in the case's order.
    static QList<const TFieldMetric *> CamposElegiveis();

    void UpdateMenuItemsCampo();
    QMenu *FindMenu(const QString &caption) const;
    // Puts the alignment, size, bold, memo and bar-code tags at the start of their lines.
    void AnaliseFormat();
    // The selection (or the caret) becomes the text.
    void InsereTexto(const QString &texto);
    // The selection becomes the tag followed by it; the template is normalised.
    void InsereFormato(const QString &tag);
    void TamanhoFonteClick();

    void done(int result) override;

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;

  private:
    int pular() const;
    void salvaModelo();
    // Prints every row with the fixed layout of that place in the print menu.
    void imprimeFixo(int layout);
};
