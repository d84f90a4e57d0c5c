#pragma once
// The A4 portrait DAMDFE of one manifest: the issuer's header with the QR
// code and the row of boxes (model, series, number, sheet, issue, states) on
// every page; the modal, totals, protocol and key bar code, and the road
// modal's vehicles, drivers, toll vouchers and insurance on the first page;
// the waterway terminals; the documents carried, two to a line, grouped by
// unloading municipality over as many pages as they need; the observations
// and the status messages at the foot of the first page.
#include "radumdfedamdferl.h"

#include <QString>
#include <memory>
#include <vector>

namespace mdfe {

class TfrlDAMDFeRLRetrato : public TfrlDAMDFeRL
{
  public:
    TfrlDAMDFeRLRetrato();
    ~TfrlDAMDFeRLRetrato() override;

    QString Caption() const { return QStringLiteral("Manifesto - Retrato"); }

    // Twice: the first pass counts the pages the "FOLHA" box prints.
    vxreport::PreparedReport Preparar() override;

    // ---- Bands, top to bottom ------------------------------------------------
    vxreport::Band *rlb_1_DadosManifesto = nullptr;
    vxreport::Band *rlb_2 = nullptr;
    vxreport::Band *rlb_2_Rodo = nullptr;
    vxreport::Band *rlb_3_Aereo = nullptr;
    vxreport::Band *rlb_4_Aquav = nullptr;
    vxreport::Band *rlb_5_Ferrov = nullptr;
    vxreport::Band *rlb_7_Documentos_Titulos = nullptr;
    vxreport::Band *rlbItens = nullptr;
    vxreport::Band *rlb_6_Observacao = nullptr;

    // The control of that name (the form's controls by their names).
    template <class T = vxreport::Control> T *Controle(const QString &ANome) const
    {
        return RLMDFe.Relatorio.find<T>(ANome);
    }

    // One printed line of the documents list: a municipality's heading or a
    // line of two documents (the blank line closing a municipality is one
    // holding a space).
    struct TLinhaDocumentos
    {
        bool municipio = false;
        QString texto;
    };
    // The lines of the list, as the last preparation made them.
    const std::vector<TLinhaDocumentos> &LinhasDocumentos() const { return m_linhas; }

  private:
    void CriarDadosManifesto();
    void CriarTotais();
    void CriarRodoviario();
    void CriarAquaviario();
    void CriarDocumentos();
    void CriarObservacao();

    // Preparation and its steps.
    void RLMDFeBeforePrint();
    void Emitente();
    void Caixas();
    void Totais();
    void Protocolo();
    void Rodoviario();
    void Aquaviario();
    void Documentos();
    void Observacao();
    void Mensagens();

    // Band hooks.
    void rlb_1_DadosManifestoBeforePrint();
    void rlbItensAfterPrint();

    vxreport::Label *m_tituloQtdNFe = nullptr;
    vxreport::Label *m_tituloPeso = nullptr;
    vxreport::Draw *m_painelContingencia = nullptr;
    std::vector<TLinhaDocumentos> m_linhas;
    int m_totalPaginas = 0;
    std::unique_ptr<vxreport::RowSource> m_fonteLinhas;
};

} // namespace mdfe
