#pragma once
// "Estatística do Período": the closed sales, the paid service orders and the
// paid rentals of a period by payment form, with counts, average ticket,
// discounts and each form's share; a general tab over the three, the card
// sales per card (QVENCAR) and the payment forms day by day (QVENFOR); printed
// on A4 or on the receipt printer.
#include "platform/rtl/currency.h"
#include "vx_form_titulada.h"

#include <QDate>
#include <QString>

class QAction;
class QMenu;

class TFrmEstatData : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmEstatData(QWidget *owner = nullptr);
    ~TFrmEstatData() override;

    // The figures of one tab; pix and desconto are null where the tab has none.
    struct TFiguras
    {
        QLabel *total = nullptr, *media = nullptr, *dinheiro = nullptr, *cheque = nullptr, *cartao = nullptr,
               *cartaoDeb = nullptr, *ticket = nullptr, *fiado = nullptr, *pix = nullptr,
               *parcelado = nullptr, *desconto = nullptr;
    };

    TVXControlEdit *CbIni; // "Período de:"
    TVXControlEdit *CbFim; // "Até:"
    QTabWidget *PC;
    QWidget *TVEN, *TOSE, *TLOC, *TGER, *TCAR, *TDIA;
    TFiguras Vendas, Ordens, Locacoes, Geral;
    TVXDbGrid *GridCartoes;
    TVXDbGrid *GridDias;
    TVXButton *BtnPesquisar;
    TVXButton *BtnRelatorio;
    TVXButton *BtnFechar;
    QMenu *PopRel;
    QAction *MnuA4, *MnuCupomSemDia, *MnuCupomComDia, *MnuCancelar;

    // The aggregate of the column over the closed sales, paid service orders
    // or paid rentals of the period on the screen; 0 when null.
    rtl::Currency GetVendaSum(const QString &agregado, const QString &coluna) const;
    rtl::Currency GetOrdemSum(const QString &agregado, const QString &coluna) const;
    rtl::Currency GetLocaSum(const QString &agregado, const QString &coluna) const;
    // The line discounts of every sale (quotes too) and of every service order of the period.
    rtl::Currency GetDescontoVenda() const;
    rtl::Currency GetDescontoOS() const;

    // The dates of the last 30 days, the first tab and a search.
    void FormShow();
    void BtnPesquisarClick();
    // Prints the general tab's figures: on the receipt printer or on A4, with
    // the sales day by day or without.
    void Imprimir(bool emCupom, bool comDiaADia);

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    rtl::Currency somaPeriodo(const QString &sql, const QString &campoData) const;
    bool m_mostrada = false;
};
