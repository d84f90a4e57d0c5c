#pragma once
// The A4 portrait DANFE: the stub, the issuer's header with the key bar code,
// the recipient, pickup and delivery, invoice, duplicates and payments, taxes
// and transport on the first page, the items over as many pages as they need
// (column captions by width, optional discount column, an information band per
// item), the ISSQN and additional-data boxes at the foot of the first page and
// the rest of a long additional-data text in a continuation band after the
// items. The preparation runs once when the report starts; the band hooks
// fill each item and each page.
#include "radunfedanferl.h"

#include <QStringList>
#include <memory>
#include <vector>

class TfrlDANFeRLRetrato : public TfrlDANFeRL
{
  public:
    TfrlDANFeRLRetrato();
    ~TfrlDANFeRLRetrato() override;

    // Registers the layout as the portrait DANFE of the NF-e printer.
    static void Registrar();

    // ---- Bands, top to bottom ------------------------------------------------
    vxreport::Band *rlbReciboHeader = nullptr;
    vxreport::Band *rlbReciboHeaderBarra = nullptr;
    vxreport::Band *rlbDivisaoRecibo = nullptr;
    vxreport::Band *rlbEmitente = nullptr;
    vxreport::Band *rlbDestinatario = nullptr;
    vxreport::Band *rlbRetirada = nullptr;
    vxreport::Band *rlbEntrega = nullptr;
    vxreport::Band *rlbFaturaReal = nullptr;
    vxreport::Band *rlbFatura = nullptr;
    vxreport::Band *rlbPagamentoReal = nullptr;
    vxreport::Band *rlbImposto = nullptr;
    vxreport::Band *rlbTransp = nullptr;
    vxreport::Band *rlbCanceladaDenegada = nullptr;
    vxreport::Band *rlbAvisoContingencia = nullptr;
    vxreport::Band *rlbCabecalhoItens = nullptr;
    vxreport::Band *rlbItens = nullptr;
    vxreport::Band *RLBandInfAd = nullptr;
    vxreport::Band *rlbRodapeItens = nullptr;
    vxreport::Band *rlbContinuacaoInformacoesComplementares = nullptr;
    vxreport::Band *rlbISSQN = nullptr;
    vxreport::Band *rlbDadosAdicionais = nullptr;

    // The control of that name (the form's controls by their names).
    template <class T = vxreport::Control> T *Controle(const QString &ANome) const
    {
        return RLNFe.Relatorio.find<T>(ANome);
    }

    // Index of the item being printed (0-based) and the note's item count.
    int ItemAtual() const { return m_item; }
    int QuantidadeItens() const { return m_quantItens; }
    // The text of the additional-data box and of its continuation, as split.
    QString TextoDadosAdicionais() const;
    QString TextoContinuacao() const;

  private:
    // A box of a data row: frame, caption above, value on the row's bottom.
    struct Celula
    {
        vxreport::Draw *quadro = nullptr;
        vxreport::Label *legenda = nullptr;
        vxreport::Label *valor = nullptr;
        int linha = 0;
    };
    // A column of the items: its captions (upper and lower line), its value
    // in the item line and the dividers after it in the header and the line.
    struct Coluna
    {
        vxreport::TextControl *cabecalho = nullptr;
        vxreport::Label *cabecalho2 = nullptr;
        vxreport::TextControl *valor = nullptr;
        vxreport::Draw *divisorCab = nullptr;
        vxreport::Draw *divisorItem = nullptr;
    };

    void CriarCanhoto();
    void CriarCanhotoBarra();
    void CriarEmitente();
    void CriarDestinatario();
    void CriarLocal(vxreport::Band *ABanda, const QString &ATitulo, const QString &APrefixo, bool AEntrega);
    void CriarFatura();
    void CriarImposto();
    void CriarTransporte();
    void CriarAvisos();
    void CriarItens();
    void CriarRodape();

    Celula &NovaCelula(std::vector<Celula> &ACaixa, vxreport::Band *ABanda, int ALinha,
                       const QString &ALegenda, const QString &ANomeValor, double ALeft, double AWidth,
                       vxreport::Alignment AAlinhamento = vxreport::Alignment::Left);
    static void DisporCaixa(std::vector<Celula> &ACaixa, double ATopo, double AAltura);
    void AjustarColuna(Coluna &AColuna, double ALeft, double AWidth);

    // Preparation and its steps.
    void RLNFeBeforePrint();
    void Status();
    void Cabecalho();
    void Emitente();
    void Destinatario();
    void Local(const QString &APrefixo, bool AEntrega, vxreport::Band *ABanda);
    void Impostos();
    void ISSQN();
    void Transporte();
    void Fatura();
    void Colunas();
    void Fontes();
    void Geometria();
    void DadosAdicionais();
    void DividirDadosAdicionais();
    void Canhoto();
    void PosicionarMarcaDagua();

    // Band hooks.
    void rlbEmitenteBeforePrint(bool &APrint);
    void rlbItensBeforePrint(bool &APrint);
    void RLBandInfAdBeforePrint(bool &APrint);
    void rlbContinuacaoInformacoesComplementaresBeforePrint();
    void rlbDadosAdicionaisBeforePrint();


    std::vector<Celula> m_emitente, m_destinatario, m_retirada, m_entrega, m_imposto, m_transporte, m_volumes,
        m_issqn;
    Coluna m_codigo, m_descricao, m_ncm, m_cst, m_cfop, m_unidade, m_quantidade, m_valorUnitario,
        m_valorTotal, m_desconto, m_baseICMS, m_valorICMS, m_valorIPI, m_aliqICMS, m_aliqIPI;
    std::vector<vxreport::Draw *> m_linhasFatura, m_linhasPagamento, m_quadroContinuacao;
    vxreport::Draw *m_quadroFatura = nullptr;
    vxreport::Draw *m_quadroDuplicatas = nullptr;
    vxreport::Draw *m_quadroPagamentos = nullptr;
    vxreport::Draw *m_quadroDadosAdicionais = nullptr;
    vxreport::Draw *m_quadroFisco = nullptr;
    vxreport::Draw *m_divisorTributos = nullptr;
    std::vector<vxreport::Draw *> m_divisoresImposto;
    std::vector<vxreport::Draw *> m_quadroCanhoto;
    QString m_modeloRecebemos;
    QStringList m_textosVolumes;
    int m_item = 0;
    int m_quantItens = 0;
    int m_volumesExtras = 0;
    double m_alturaRotuloVolume = 0;
    std::unique_ptr<vxreport::RowSource> m_fonteItens;
};
