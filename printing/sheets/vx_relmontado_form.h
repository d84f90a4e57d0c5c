#pragma once
// The sheet document assembled at run time (montarel_*, vx_relmontado.h): the
// standard company header in the first band, then bands of labels, texts,
// barcodes and signature lines placed at pixel positions. Positions and sizes
// are report units (pixels at 96 dpi; an A4 page is 794 x 1123).
#include "platform/report/report.h"

#include <QColor>
#include <QFont>
#include <QString>

class TFrmMontado
{
  public:
    TFrmMontado();
    TFrmMontado(const TFrmMontado &) = delete;
    TFrmMontado &operator=(const TFrmMontado &) = delete;

    vxreport::Report RlMontado;
    // The header band and its controls.
    vxreport::Band *RMontadoBand1 = nullptr;
    vxreport::Image *RlFoto = nullptr;
    vxreport::Label *RlReg1 = nullptr, *RlReg2 = nullptr, *RlReg3 = nullptr, *RlReg4 = nullptr;
    vxreport::Draw *RlL1 = nullptr;
    vxreport::Label *RlTitulo = nullptr, *RlSubTitulo = nullptr, *QrlCond = nullptr;

    // Font of the next labels and texts.
    QFont Fonte;
    QColor CorFonte = Qt::black;
    // Added to the top of every element placed afterwards (barcodes aside) and
    // to the height of every band created afterwards.
    int EspacoLinha = 0;
    // Paper of 210 x 140 mm instead of A4.
    bool MeiaFolha = false;

    vxreport::Band *BandaAtual() const { return m_banda; }
    int LarguraBanda() const { return RlMontado.bandWidth(); }
    // A band after the others that becomes the current one; before printing it
    // fits its lowest control, plus the line spacing of its creation, plus 1
    // when its bottom border is drawn.
    vxreport::Band *NovaBanda(double altura = 20);
    // Height of "AAA" in the current font.
    int AlturaFonte() const;
    // The report's before-print: a half sheet gets its paper. The document
    // calls it as it starts too, so elements are placed on the width they
    // print on.
    void RlMontadoBeforePrint();

  private:
    vxreport::Band *m_banda = nullptr;
    int m_bandas = 0;

    void RMontadoBand1BeforePrint();
};
