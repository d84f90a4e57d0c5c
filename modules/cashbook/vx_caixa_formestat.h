#pragma once
// The cash book's totals for a period ("Resultado do Período"): credits,
// debits and balance grouped by account, category, payment form, day or
// contact, paid or still open, with a printed list of the grid.
#include "platform/db/query.h"
#include "platform/rtl/currency.h"
#include "vx_form_titulada.h"

#include <QDate>

class TFrmCaixaEstat : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmCaixaEstat(QWidget *owner = nullptr);
    ~TFrmCaixaEstat() override;

    // The grouped rows; the opener points it at the manager's connection.
    vxdb::Query QrEstat;

    QComboBox *CbTipo;
    TVXControlEdit *EdtDe;  // "Período de:"
    TVXControlEdit *EdtAte; // "Até:"
    QLabel *LblObs;
    TVXDbGrid *DBGEstat;
    QLabel *LblCreditos;
    QLabel *LblDebitos;
    QLabel *LblSaldo;
    TVXButton *BtnPesquisar;
    TVXButton *BtnRelatorio;
    TVXButton *BtnFechar;

    // The three totals under the grid: the sums of its rows that have a group.
    rtl::Currency TotalCreditos;
    rtl::Currency TotalDebitos;
    rtl::Currency TotalSaldo;

    // The kinds offered, in order (kinds 5 to 8 only with the contact names).
    static QStringList Tipos();
    // The statement of the kind chosen (1 to 8), with the bounds given as the
    // parameters DATAINI and DATAFIM.
    static QString Comando(int tipo, bool comInicio, bool comFim);
    // The report's subtitle for the period typed.
    static QString Subtitulo(const QDate &de, const QDate &ate);

    void Pesquisar();
    void Relatorio();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    int tipoEscolhido() const;
    bool m_mostrado = false;
};
