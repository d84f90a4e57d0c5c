#pragma once
// Sheet reports of the store held by one form: the customer card (a loyalty
// card with the customer's code as a Code 39, in two sizes, one per contact
// of the contacts dataset as it stands) and the promotional coupons (raffle
// coupons numbered from a sale or a service order, one per configured amount
// of its total, two to a row). The caller makes the form, chooses the card's
// model or calls CalculaCupons, shows the report and frees the form.
#include "platform/report/datasetsource.h"
#include "platform/report/report.h"

#include <QString>

namespace vxdb {
class DataSet;
class MemDataSet;
} // namespace vxdb

class TFrmRelatorio
{
  public:
    // On the main data module's contacts and the temporary data module's
    // coupons.
    TFrmRelatorio();
    TFrmRelatorio(vxdb::DataSet &contatos, vxdb::MemDataSet &cupons);
    TFrmRelatorio(const TFrmRelatorio &) = delete;
    TFrmRelatorio &operator=(const TFrmRelatorio &) = delete;

    // 1 the smaller card, 2 the larger; set before the card report is shown.
    int ModeloCartao = 1;

    vxreport::Report RLCartaoCliente;
    vxreport::Band *RLCartaoClienteBand1 = nullptr;
    vxreport::Band *RLCartaoClienteBand2 = nullptr;
    vxreport::Report RlCupomPromo;
    vxreport::Band *RLDetailGrid1 = nullptr;

    // Fills CUP for the current sale ("V") or service order ("S"): the
    // document's total over CFG_CUPOMPROMO_VALOR coupons (one when the step
    // is 0 and the total is not); any other kind gives none.
    void CalculaCupons(const QString &tipo);

    // The reports in the preview.
    void MostrarCartao();
    void MostrarCupons();

    // The card's bar code text: the code in eight digits.
    static QString CodigoCartao(int codigo);

  private:
    void montaCartao(vxreport::Band *b, double largura, double altura, int modelo);
    void montaCupom();

    vxdb::DataSet &m_con;
    vxdb::MemDataSet &m_cup;
    vxreport::DataSetRowSource m_fonteCon;
    vxreport::DataSetRowSource m_fonteCup;
};
