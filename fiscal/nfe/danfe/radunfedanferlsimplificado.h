#pragma once
// The simplified DANFE: one note on a roll of paper 90 mm wide whose single
// page is as long as its content (key and bar code, issuer, general data,
// recipient, items, totals, approximate taxes, invoice, duplicates and
// additional data). With the printer's Etiqueta it becomes a label: no items,
// no tax line, no invoice boxes and a single total.
#include "radunfedanferl.h"

class TfrlDANFeRLSimplificado : public TfrlDANFeRL
{
  public:
    TfrlDANFeRLSimplificado();
    ~TfrlDANFeRLSimplificado() override;

    // The factory the printer uses for TipoDANFE = tiSimplificado.
    static std::unique_ptr<TfrlDANFeRL> Criar() { return std::make_unique<TfrlDANFeRLSimplificado>(); }

    // Width of the layout as it is drawn; the report stretches or narrows it
    // to the paper less the printer's margins.
    static constexpr double kLarguraProjeto = 333;
    // Height of one row of the duplicates band.
    static constexpr double kAlturaLinhaDuplicata = 22;
    static constexpr int kMaxDuplicatas = 15;

  private:
    void RLNFeBeforePrint();
    void AjustarLargura();
    void MostrarBandas();
    void Fatura();
    void Duplicatas();
    void rlb01_ChaveBeforePrint();
    void rlb02_EmitenteBeforePrint(vxreport::Band &ABanda);
    void rlb03_DadosGeraisBeforePrint();
    void rlb04_DestinatarioBeforePrint(vxreport::Band &ABanda);
    void rlb05b_Desc_ItensBeforePrint();
    void rlb06a_TotaisBeforePrint();
    void rlb06b_TributosBeforePrint();

    vxreport::Band *Banda(const QString &ANome) const;
    vxreport::Label *Rotulo(const QString &ANome) const;
    vxreport::Memo *Memo(const QString &ANome) const;

    // The items of the note, one row each (the item sub-detail).
    vxreport::MemoryRowSource m_itens;
};
