#pragma once
// The report form of the printed boletos: the A4 slip (optional delivery
// receipt, payer's receipt and ficha de compensação, one page per title) and
// the carnê (one leaf per title: stub and ficha). A printer creates it for
// every print, takes the report of its layout, may add bands of its own, and
// prepares it.
#include "platform/report/report.h"

#include <QImage>

#include <memory>
#include <vector>

class TRADuBoleto;
class TRADuBoletoFCClass;
class TRADuTitulo;

class TRADuBoletoFCFortesFr
{
  public:
    // The printer gives the component, the layout, the margins, the scale and
    // the software-house text; it must outlive the form.
    explicit TRADuBoletoFCFortesFr(TRADuBoletoFCClass &impressora);
    ~TRADuBoletoFCFortesFr();
    TRADuBoletoFCFortesFr(const TRADuBoletoFCFortesFr &) = delete;
    TRADuBoletoFCFortesFr &operator=(const TRADuBoletoFCFortesFr &) = delete;

    vxreport::Report LayoutBoleto;
    vxreport::Report BoletoCarne;

    // BoletoCarne for the carnê layout, LayoutBoleto for every other.
    vxreport::Report &RelatorioDoLayout();
    vxreport::PreparedReport Preparar() { return RelatorioDoLayout().prepare(); }

    // Index of the title being printed (from 0) and that title.
    int Indice() const { return m_indice; }
    TRADuTitulo &TituloAtual() const;

    // The bands: delivery receipt, payer's receipt and ficha of LayoutBoleto;
    // the carnê leaf of BoletoCarne.
    vxreport::Band *RLBand4 = nullptr;
    vxreport::Band *RLBand1 = nullptr;
    vxreport::Band *RLBand2 = nullptr;
    vxreport::Band *RLBand3 = nullptr;
    vxreport::Label *txtLinhaDigitavel = nullptr;
    vxreport::Label *txtLinhaDigitavelCarne = nullptr;
    vxreport::Barcode *imgCodigoBarra = nullptr;
    vxreport::Barcode *imgBarrasCarne = nullptr;
    vxreport::Barcode *imgQrCodePixLayoutBoleto = nullptr;
    vxreport::Barcode *imgQRCodePixCarne = nullptr;
    vxreport::Label *txtSwHousePadrao = nullptr;
    vxreport::Label *txtSwHouseCarne = nullptr;
    // Frames, captions and texts of the CIP boxes (Bradesco's collection only).
    std::vector<vxreport::Control *> CamposCIP;

    struct TTextos;
    struct TLigacao;

  private:
    class TFonteTitulos;

    void MontarLayoutBoleto();
    void MontarBoletoCarne();
    void AntesDeImprimir(vxreport::Report &relatorio);
    void PreencherBanda(const std::vector<TLigacao> &ligacoes, bool codigoBarras);
    TTextos Textos(TRADuTitulo &titulo) const;
    void Escalar(double fator);

    TRADuBoletoFCClass &m_impressora;
    TRADuBoleto &m_boleto;
    int m_indice = 0;
    std::unique_ptr<TFonteTitulos> m_fonte;
    QImage m_logo;
    std::vector<vxreport::Image *> m_logos;
    vxreport::Image *m_logoEmpresa = nullptr;
    vxreport::Control *m_barraOrientacoes[3] = {};
    std::vector<TLigacao> m_ligacoes4, m_ligacoes1, m_ligacoes2, m_ligacoes3;
};
