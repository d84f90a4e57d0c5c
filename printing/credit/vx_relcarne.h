#pragma once
// The payment booklet ("carnê"): one band of slips side by side per record of
// the in-memory dataset CAR, in the layout of one of six models (model 6
// prints on model 2's band; any other model prints no band), shown in the
// report preview. carne_start begins a booklet, carne_add appends a slip,
// carne_end previews and frees it. One booklet at a time.
#include "platform/db/memdataset.h"
#include "platform/report/datasetsource.h"
#include "platform/report/report.h"
#include "platform/rtl/currency.h"
#include "relcredito.h"

#include <QDate>
#include <QString>
#include <array>
#include <vector>

class TFrmRelCarne
{
  public:
    TFrmRelCarne();
    TFrmRelCarne(const TFrmRelCarne &) = delete;
    TFrmRelCarne &operator=(const TFrmRelCarne &) = delete;

    // CLIENTE, ENDERECO, VENCIMENTO, VALOR, HISTORICO, EMPRESA, TEXTOPROMO.
    vxdb::MemDataSet CAR;
    vxreport::Report RlCarne;
    // The bands of models 1 to 5.
    std::array<vxreport::Band *, 5> Bandas{};

    // Keeps only the model's band.
    void Modelo(int modelo);
    // The slip's place among all of them: "3 de 10" (worked out as the
    // booklet prints, when every slip is in).
    QString CPARCELA() const;

  private:
    vxreport::DataSetRowSource m_fonte{CAR};
    std::array<relcredito::TCampos, 5> m_campos;
    std::array<std::vector<vxreport::Label *>, 5> m_parcelas;
};

void carne_start(int modelo);
void carne_add(const QString &cliente, const QString &endereco, const QString &referente,
               const QString &empresa, const QDate &vencimento, rtl::Currency valor,
               const QString &textoPromo);
void carne_end();
