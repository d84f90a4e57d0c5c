#pragma once
// The CF-e XML reader: fills a TCFe from the signed CF-e the SAT device
// returns, from a CF-e loaded from a file or the archive, or from the sale
// data. Reading is tolerant: an absent group leaves the model's fields as
// they were, an absent element reads as the empty value of its type. A CF-e
// completed by the device (it has nserieSAT) clears the model first; any
// other text adds to it, its items, payment means and observations appended
// to the lists already there.
//
// The layout-version gates compare infCFe.versao (the CF-e's own layout),
// not versaoDadosEnt as the writer does.
#include "dfeleitor.h"

#include "currency.h"

#include <QDateTime>

namespace dfeCFe {
class TCFe;
}

namespace dfeCFeR {

class TCFeR
{
  public:
    explicit TCFeR(dfeCFe::TCFe &ACFe);
    TCFeR(const TCFeR &) = delete;
    TCFeR &operator=(const TCFeR &) = delete;

    TLeitor Leitor;    // Arquivo takes the text before LerXml
    dfeCFe::TCFe &CFe; // not owned

    // Always true. A non-numeric item number raises rtl::EConvertError; the
    // model then holds what was read before it.
    bool LerXml();

  private:
    QChar m_aspas = QLatin1Char('"');

    void LerInfCFe();
    void LerIde();
    void LerEmit();
    void LerDest();
    void LerEntrega();
    void LerItens();
    void LerItem(int nItem);
    void LerTotal();
    void LerPgto();
    void LerInfAdic();
    void LerObsFiscoDoCFe();
    void LerAssinatura();
};

} // namespace dfeCFeR

using TCFeR = dfeCFeR::TCFeR;

// Reading helpers the sale and the cancellation readers share; they read the
// reader's current block.
namespace cfer {
QString Texto(const TLeitor &l, const char *tag);
int Inteiro(const TLeitor &l, const char *tag);
// A decimal field (tcDe2, tcDe4) as money.
rtl::Currency Moeda(const TLeitor &l, TdfeTipoCampo tipo, const char *tag);
// The first dEmi and hEmi as one date-time; both absent is no date, a time
// alone stands on 30/12/1899.
QDateTime DataHora(const TLeitor &l);
} // namespace cfer
