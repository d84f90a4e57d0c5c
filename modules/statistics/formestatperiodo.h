#pragma once
// "Resultado do Período": the chosen year month by month against the yearly
// goal (revenue, purchases, result, goal attained, sales profit, ticket and
// the cash book's credits and debits), each row with its total and monthly
// average, in the temporary module's RES, printed with the growth against the
// previous year; and the year's sales per product month by month, in
// quantities or in values.
#include "platform/rtl/currency.h"
#include "vx_form_titulada.h"

#include <QDate>
#include <QString>

class TFrmEstatPeriodo : public TVXFormTitulada
{
    Q_OBJECT

  public:
    explicit TFrmEstatPeriodo(QWidget *owner = nullptr);
    ~TFrmEstatPeriodo() override;

    QComboBox *CbAno;        // "Ano:"
    TVXControlEdit *EdtMeta; // "Meta de Resultado:", the yearly goal
    QProgressBar *PB;
    TVXButton *BtnResultado;
    TVXButton *BtnVendasQtde;
    TVXButton *BtnVendasValor;
    TVXButton *BtnFechar;

    // The year's revenue minus purchases, month after month.
    rtl::Currency ResultadoAcumulado;
    // The previous year's revenue handed to the last printout.
    rtl::Currency TotalAnoAnterior;

    // The aggregate of the expression over the rows of the table whose date
    // column lies in the period, with the extra condition when given; 0 when
    // there are none.
    static rtl::Currency GetTotal(const QString &tabela, const QString &campoData, const QString &expressao,
                                  const QString &agregado, const QString &condicao, const QDate &inicio,
                                  const QDate &fim);
    // Writes the value into the month column (1 January .. 12 December, 13
    // total, 14 average, 0 none) of the row of that label, appended when
    // missing.
    static void AddTotal(const QString &rotulo, int coluna, rtl::Currency valor, int tipo);
    // Every row of one month of the chosen year.
    void GetStatistics(int mes);
    // The years listed by CbAno, the chosen one.
    int Ano() const;
    // Fills the year list from the cash book and the goal from the settings.
    void FormShow();

    void BtnResultadoClick();
    void BtnVendasQtdeClick();
    void BtnVendasValorClick();

  protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void showEvent(QShowEvent *event) override;

  private:
    void totaisDoAno();
    void vendasMes(int modo);
    bool m_mostrada = false;
};
