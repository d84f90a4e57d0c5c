#pragma once
// The A4 landscape DANFE: the stub stands as a side panel on the first page
// with its texts turned, every box carries its title turned on its left side,
// the items take the extra columns (EAN, base and value of ICMS-ST) and the
// discount may print as a percentage or next to the net value. From the
// second page on the stub is gone and the header and items take its width.
#include "radunfedanferl.h"

#include <QList>
#include <QSet>
#include <vector>

namespace vxreport {
class Band;
class Control;
class Draw;
class Image;
class Label;
class Memo;
class MemoryRowSource;
class Barcode;
class SystemInfo;
} // namespace vxreport

class TfrlDANFeRLPaisagem : public TfrlDANFeRL
{
  public:
    TfrlDANFeRLPaisagem();
    ~TfrlDANFeRLPaisagem() override;

    static std::unique_ptr<TfrlDANFeRL> Criar() { return std::make_unique<TfrlDANFeRLPaisagem>(); }
    // Makes the printer use this layout for TipoDANFE tiPaisagem (done once
    // when the program starts; calling it again does no harm).
    static void Registrar();

    // Handlers of the report and its bands.
    void RLNFeBeforePrint();
    void rlbEmitenteBeforePrint(vxreport::Band &ABand);
    void rlbCabecalhoItensBeforePrint();
    void rlbItensBeforePrint(vxreport::Band &ABand);
    void rlbItensAfterPrint();
    void RLMemoInfAdAfterPrint();
    void rlbDadosAdicionaisBeforePrint();
    void rlbContinuacaoInformacoesComplementaresBeforePrint(vxreport::Band &ABand);

    // Width of the stub panel and of the divider beside it.
    static constexpr double kLarguraCanhoto = 40;
    static constexpr double kLarguraDivisao = 12;

  private:
    struct Coluna
    {
        vxreport::Label *Legenda1 = nullptr; // upper caption line
        vxreport::Label *Legenda2 = nullptr; // lower caption line
        vxreport::Draw *DivisorCabecalho = nullptr;
        vxreport::Draw *DivisorItem = nullptr;
        vxreport::Control *Valor = nullptr;
    };

    void CriarEmitente();
    void CriarCanhoto();
    void CriarDestinatario();
    void CriarLocal(bool ARetirada);
    void CriarFatura();
    void CriarDuplicatas();
    void CriarPagamentos();
    void CriarImposto();
    void CriarTransporte();
    void CriarAvisos();
    void CriarItens();
    void CriarContinuacao();
    void CriarISSQN();
    void CriarDadosAdicionais();

    void InitializeComponents();
    void Fonte();
    void Status();
    void Cabecalho();
    void StatusNoLugarDoPortal();
    void Emitente();
    void Destinatario();
    void Local(bool ARetirada);
    void Imposto();
    void ISSQN();
    void Transporte();
    void Fatura();
    void Duplicatas();
    void Pagamentos();
    void AjustarTitulosGirados();
    void Colunas();
    void DadosAdicionais();
    void PosicionarCanhoto();
    void ExpandirDadosAdicionais();
    void SemCanhoto();
    void PosicionarMarcaDagua();
    void Deslocar(double ADx);

    vxreport::Label *L(const QString &ANome) const;

    // Controls of the stub and divider panels: they keep their place on the page.
    QSet<vxreport::Control *> m_canhoto;
    std::unique_ptr<vxreport::MemoryRowSource> m_itens;
    int m_item = 0;
    int m_quantItens = 0;
    bool m_fundoVisivel = false;
    bool m_canhotoVisivel = true;
    double m_deslocamento = 0; // the bands' offset while the stub stands on their left
    bool m_restaurarTotalLiquido = false;
    QString m_textoRecebemos;

    vxreport::Band *rlbEmitente = nullptr;
    vxreport::Band *rlbDestinatario = nullptr;
    vxreport::Band *rlbQuandoRetirada = nullptr;
    vxreport::Band *rlbQuandoEntrega = nullptr;
    vxreport::Band *RLBFaturaReal = nullptr;
    vxreport::Band *rlbFatura = nullptr;
    vxreport::Band *rlbPagamentoReal = nullptr;
    vxreport::Band *rlbImposto = nullptr;
    vxreport::Band *rlbTransp = nullptr;
    vxreport::Band *rlbCanceladaDenegada = nullptr;
    vxreport::Band *rlbAvisoContingencia = nullptr;
    vxreport::Band *rlbCabecalhoItens = nullptr;
    vxreport::Band *rlbItens = nullptr;
    vxreport::Band *RLBandInfAd = nullptr;
    vxreport::Band *rlbContinuacaoInformacoesComplementares = nullptr;
    vxreport::Band *rlbISSQN = nullptr;
    vxreport::Band *rlbDadosAdicionais = nullptr;

    vxreport::Barcode *rlbCodigoBarras = nullptr;
    vxreport::Barcode *rlbCodigoBarrasFS = nullptr;
    vxreport::Image *rliLogo = nullptr;
    vxreport::Memo *rlmEmitente = nullptr;
    vxreport::Memo *rlmEndereco = nullptr;
    vxreport::Memo *rlmDescricao = nullptr;
    vxreport::Memo *RLMemoInfAd = nullptr;
    vxreport::Memo *rlmDadosAdicionais = nullptr;
    vxreport::Memo *rlmDadosFisco = nullptr;
    vxreport::Memo *rlmContinuacaoDadosAdicionais = nullptr;
    vxreport::Label *FundoItem = nullptr;
    vxreport::Label *FundoItem1 = nullptr;
    vxreport::Label *rllCinza = nullptr;
    vxreport::Draw *rllborda = nullptr;
    vxreport::Draw *quadroDestinatarioExterno = nullptr;
    vxreport::Draw *quadroFatura = nullptr;
    vxreport::Draw *quadroPagamento = nullptr;
    vxreport::Draw *quadroTransporte = nullptr;
    vxreport::Draw *quadroInfAd = nullptr;
    vxreport::Draw *linhaInfAdDireita = nullptr;
    vxreport::Label *rllFatura = nullptr;
    vxreport::Label *rllPagamento = nullptr;
    vxreport::Draw *linhaCanhotoVertical = nullptr;
    vxreport::Draw *linhaCanhotoData = nullptr;
    vxreport::Draw *quadroDadosAdicionais = nullptr;
    vxreport::Label *rllTituloDados1 = nullptr;
    vxreport::Label *rllTituloDados2 = nullptr;

    // The widening once the stub is gone: grow by its width, or move by it
    // (all of it or half of it).
    std::vector<vxreport::Control *> m_alargar, m_moverMetade, m_mover;
    // Item columns right of the description, in order.
    QList<Coluna> m_colunas;
    Coluna m_codigo, m_ean, m_descricao;
    std::vector<vxreport::Draw *> m_linhasItem; // the item line's vertical lines
    std::vector<std::vector<vxreport::Label *>> m_volumes;
};
