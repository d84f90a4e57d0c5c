/*
 * Holds the report that the montarel_* functions fill. The constructor lays out the company header
 * and makes it the current band; NovaBanda then appends bands and moves the current one along.
 * What depends on the final page or content, such as the header data, the half-sheet paper and the
 * band heights, is settled in before-print hooks.
 */
#include "vx_relmontado_form.h"

#include "vx_dadosbase.h"
#include "vx_lib.h"

#include <cmath>

using namespace vxreport;

namespace {

const QString kFonteMontado = QStringLiteral("Arial");

} // namespace

TFrmMontado::TFrmMontado() : Fonte(reportFont(kFonteMontado, 10))
{
    RlMontado.title = QStringLiteral("Relatório");
    // The hooks capture this, so the object must stay at its address for as long as the report is
    // used; copying is deleted for that reason too.
    RlMontado.BeforePrint = [this](Report &) { RlMontadoBeforePrint(); };

    // The company header, laid out as every hand-designed report's.
    Band *b = RMontadoBand1 = RlMontado.addBand(BandType::Title, 110);
    b->name = QStringLiteral("RMontadoBand1");
    b->borderBottom = true;
    const dadosbase::HeaderControls h = dadosbase::placeHeader(b);
    RlFoto = h.foto;
    RlReg1 = h.reg1;
    RlReg2 = h.reg2;
    RlReg3 = h.reg3;
    RlReg4 = h.reg4;
    RlL1 = h.separador;
    RlTitulo = h.titulo;
    QrlCond = h.cond;
    RlSubTitulo = b->add<Label>();
    RlSubTitulo->top = 68;
    RlSubTitulo->width = 300;
    RlSubTitulo->height = 19;
    RlSubTitulo->left = b->width() - RlSubTitulo->width;
    RlSubTitulo->font = reportFont(kFonteMontado, 10, true);
    RlSubTitulo->alignment = Alignment::Right;
    b->BeforePrint = [this](Band &, bool &) { RMontadoBand1BeforePrint(); };
    // Makes BandaAtual() non-null from the start, before any NovaBanda call.
    m_banda = b;
}

int TFrmMontado::AlturaFonte() const
{
    return static_cast<int>(std::lround(lineHeight(Fonte)));
}

Band *TFrmMontado::NovaBanda(double altura)
{
    Band *b = RlMontado.addBand(BandType::Summary, altura);
    b->name = QStringLiteral("BndMontado%1").arg(m_bandas++);
    b->visible = true;
    // Copied by value, so a later change of EspacoLinha leaves this band alone. With the lowest
    // control ending at 24, spacing 6 and a bottom border, the height becomes 24 + 6 + 1 = 31.
    const int espaco = EspacoLinha;
    b->BeforePrint = [espaco](Band &band, bool &) {
        AdjustBandHeight(&band);
        band.height += espaco;
        if (band.borderBottom)
            band.height += 1;
    };
    m_banda = b;
    return b;
}

void TFrmMontado::RMontadoBand1BeforePrint()
{
    dados_report_ajustacabrl(RlReg1, RlReg2, RlReg3, RlReg4, RlTitulo, QrlCond, RlFoto, RlL1, nullptr, nullptr,
                             {}, RMontadoBand1, nullptr, nullptr);
    // Placed again because the paper and orientation are chosen after the constructor ran, which
    // can change the band's width.
    RlSubTitulo->left = RMontadoBand1->width() - RlSubTitulo->width;
    RlSubTitulo->top = RlTitulo->top;
    AdjustBandHeight(RMontadoBand1);
    RMontadoBand1->height += 1;
}

// Runs at the document's start and again at printing; it only assigns fixed values, so the second
// run gives the same page.
void TFrmMontado::RlMontadoBeforePrint()
{
    if (!MeiaFolha)
        return;
    // The half sheet lies 210 mm wide and 140 mm high either way; the set-up
    // takes custom paper portrait and turns it for landscape.
    PageSetup &p = RlMontado.page;
    p.paper = PaperSize::Custom;
    p.customMm = p.orientation == Orientation::Landscape ? QSizeF(140, 210) : QSizeF(210, 140);
}
