#pragma once
// The RPS writer of the Equiplano layout: one rps element with the RPS's
// identification, the taker (when it has a document and a name), the list of
// services (one servico from the note's totals, or one per item when there
// are two or more) and the totals with the withholdings. Tags are lower camel
// case with type prefixes (nr, ds, nm, vl, tp, st, is).
#include "currency.h"
#include "nfsenfsew.h"

#include <QString>

namespace nfsenfsew_equiplano {

// The layout bounds every rate at two characters, which no rate written with
// its decimals fits ("0.00" included): each is written in full with its size
// alert.
constexpr int kTamanhoAliquota = 2;

struct TItemSubItem
{
    int item = 0;
    int subItem = 0;
};

// The item and sub-item of a service-list code: its digits read as a number
// n; below 1000 the item is n's first digit and the sub-item the next two,
// from 1000 the first two and the next two (14.01 gives 14 and 1, 7.01 gives
// 7 and 1). A code without digits, or whose number is below 10 (no sub-item),
// throws the invalid-content exception naming `tag` and the code.
TItemSubItem SepararItemSubItem(const QString &tag, const QString &codigo);

} // namespace nfsenfsew_equiplano

class TNFSeW_Equiplano : public TNFSeWClass
{
  public:
    using TNFSeWClass::TNFSeWClass;

    QString NomeClasse() const override;
    // The digits of InfID.ID followed by ".xml" (the series' letters dropped).
    QString ObterNomeArquivo() override;
    bool GerarXml() override;

  private:
    void GerarIdentificacaoRPS();
    void GerarTomador();
    void GerarListaServicos();
    // One servico group; the deduction is always the note's.
    void GerarServico(const QString &codigo, rtl::Currency valor, double aliquota, rtl::Currency base,
                      rtl::Currency iss, const QString &discriminacao);
    void GerarValores();
};
