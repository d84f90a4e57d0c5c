#include "vx_relmontado_form.h"

#include "vx_dadosbase.h"
#include "vx_lib.h"

#include <cmath>

using namespace vxreport;

namespace {

const QString kFonteMontado = QStringLiteral("Arial");

template <class T> T *colocaMontado(Band *b, double left, double top, double width, double height)
{
    T *c = b->add<T>();
    c->left = left;
    c->top = top;
    c->width = width;
    c->height = height;
    return c;
}

} // namespace

TFrmMontado::TFrmMontado() : Fonte(reportFont(kFonteMontado, 10))
{
    RlMontado.title = QStringLiteral("Relatório");
    RlMontado.BeforePrint = [this](Report &) { RlMontadoBeforePrint(); };

    // The company header, laid out as every hand-designed report's.
    Band *b = RMontadoBand1 = RlMontado.addBand(BandType::Title, 110);
    b->name = QStringLiteral("RMontadoBand1");
    b->borderBottom = true;
    RlFoto = colocaMontado<Image>(b, 1, 1, 137, 73);
    RlFoto->stretch = true;
    RlReg1 = colocaMontado<Label>(b, 144, 1, 400, 16);
    RlReg1->font = reportFont(kFonteMontado, 10, true);
    RlReg2 = colocaMontado<Label>(b, 145, 18, 400, 14);
    RlReg3 = colocaMontado<Label>(b, 145, 33, 400, 14);
    RlReg4 = colocaMontado<Label>(b, 145, 48, 400, 14);
    for (Label *l : {RlReg2, RlReg3, RlReg4})
        l->font = reportFont(kFonteMontado, 8);
    RlL1 = colocaMontado<Draw>(b, 143, 62, 170, 7);
    RlL1->shape = Draw::Line;
    RlTitulo = colocaMontado<Label>(b, 144, 68, 400, 19);
    RlTitulo->font = reportFont(kFonteMontado, 12, true, true);
    RlSubTitulo = colocaMontado<Label>(b, b->width() - 300, 68, 300, 19);
    RlSubTitulo->font = reportFont(kFonteMontado, 10, true);
    RlSubTitulo->alignment = Alignment::Right;
    QrlCond = colocaMontado<Label>(b, 144, 87, 560, 14);
    QrlCond->font = reportFont(kFonteMontado, 8, false, true);
    b->BeforePrint = [this](Band &, bool &) { RMontadoBand1BeforePrint(); };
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
    RlSubTitulo->left = RMontadoBand1->width() - RlSubTitulo->width;
    RlSubTitulo->top = RlTitulo->top;
    AdjustBandHeight(RMontadoBand1);
    RMontadoBand1->height += 1;
}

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
