/*
 * Stacks a receipt's elements down one tall band and settles the paper size only when printing
 * begins. Typically a Print routine asks NeedNewReport for room, adds its element to m_banda at
 * m_posicao and hands the element's bottom to IncLastField, which sets the position for the next
 * one. Texts are measured as they are added, so font, paper width and QuebraPagina have to be set
 * before the first element. BeforePrint, hooked in by the constructor, then shortens the page to
 * the bands' height, or keeps A4 pages when NeedNewReport has split the receipt.
 */
#include "vx_relcupom_formrelfr.h"

#include "platform/os/printers.h"
#include "platform/rtl/rtlmath.h"

#include <QFile>

#include <algorithm>
#include <cmath>

using namespace vxreport;

namespace {

// The receipt splits into pages of this height.
constexpr double kAlturaA4Mm = 297;

// The report's own barcode numbering, as the engine's callers store it.
struct TipoCodigoCupom
{
    int tipo;
    BarcodeKind simbologia;
};
constexpr TipoCodigoCupom kTiposCodigoCupom[] = {
    {0, BarcodeKind::Interleaved2of5}, {1, BarcodeKind::Industrial2of5}, {3, BarcodeKind::Code39},
    {5, BarcodeKind::Code128A},        {6, BarcodeKind::Code128B},       {7, BarcodeKind::Code128C},
};

// The numbering has gaps: 2, 4 and numbers outside 0 to 7 find no entry and end in the exception.
BarcodeKind simbologiaCupom(int tipo)
{
    for (const TipoCodigoCupom &t : kTiposCodigoCupom)
        if (t.tipo == tipo)
            return t.simbologia;
    throw EReportError(QStringLiteral("Tipo de código de barras não suportado: %1").arg(tipo));
}

bool soDigitosCupom(const QString &s)
{
    // all_of is true for an empty range, so the explicit test keeps an empty text from counting as
    // digits and being given a check digit.
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

int arredondaCupom(double v)
{
    return static_cast<int>(rtl::Round(v));
}

} // namespace

TFormRelCupom::TFormRelCupom()
{
    PageSetup &p = RelCupom.page;
    p.paper = PaperSize::Custom;
    // The 2000 mm height is provisional, leaving room to stack the elements; BeforePrint replaces
    // it once the content is known.
    p.customMm = QSizeF(m_larguraPapelMm, 2000);
    p.marginLeftMm = 3;
    p.marginTopMm = 5;
    p.marginRightMm = 3;
    p.marginBottomMm = 0;
    RelCupom.title = QStringLiteral("Cupom");
    Bnd2 = RelCupom.addBand(BandType::Title, 1);
    Bnd2->name = QStringLiteral("Bnd2");
    m_banda = Bnd2;
    m_pixelsPorMm = p.pageHeight() / p.paperMm().height();
    RelCupom.BeforePrint = [this](Report &r) { BeforePrint(r); };
}

QFont TFormRelCupom::Fonte() const
{
    // The font is built anew from the current settings on each call, so a later SetFontDef changes
    // only the elements added after it.
    QFont f = reportFont(m_fonteNome, m_fonteTamanho, (m_fonteEstilo & fsNegrito) != 0,
                         (m_fonteEstilo & fsItalico) != 0);
    f.setUnderline((m_fonteEstilo & fsSublinhado) != 0);
    f.setStrikeOut((m_fonteEstilo & fsRiscado) != 0);
    return f;
}

void TFormRelCupom::SetFontDef(int size, const QString &name, int style, const QColor &color)
{
    m_fonteTamanho = size;
    m_fonteNome = name;
    m_fonteEstilo = style;
    m_fonteCor = color;
}

int TFormRelCupom::GetFontSize(int index)
{
    switch (index) {
    case 1:
        return 9;
    case 2:
        return 8;
    default:
        return 10;
    }
}

void TFormRelCupom::SetPrinter(int index)
{
    const QStringList nomes = os::printerSystem().printerNames();
    m_impressora = index >= 0 && index < nomes.size() ? nomes.at(index) : QString();
}

void TFormRelCupom::SetMargins(double espacoFinalMm, double larguraPapelMm)
{
    m_espacoFinalMm = espacoFinalMm;
    // A width never set (0) would leave no room at all: the form's 78 mm stay.
    if (larguraPapelMm > 0)
        m_larguraPapelMm = larguraPapelMm;
    PageSetup &p = RelCupom.page;
    m_pixelsPorMm = p.pageHeight() / p.paperMm().height();
    p.customMm.setWidth(m_larguraPapelMm);
    m_posicao = 0;
}

int TFormRelCupom::GetPercent(int percent) const
{
    // The fraction is cut, not rounded: on a band 285 pixels wide, 50 percent is 142.5, then 142,
    // less 5 gives 137.
    return static_cast<int>(std::trunc(static_cast<double>(BandWidth()) * percent / 100.0)) - 5;
}

int TFormRelCupom::TextHeight() const
{
    return static_cast<int>(std::lround(lineHeight(Fonte()))) - 2;
}

int TFormRelCupom::GetHeightAutoStretchText2(const QString &texto, int width) const
{
    // The 4 extra pixels are the ones IncLastField takes off again: a text 16 pixels high gets a
    // memo of 20, and the next element starts 16 below its top.
    return static_cast<int>(std::ceil(textHeight(Fonte(), texto, width, true))) + 4;
}

void TFormRelCupom::IncLastField(int y)
{
    // A hold lasts for one element: it leaves the position where it was and is used up here, so
    // the next call moves the position again.
    if (m_segura)
        m_segura = false;
    else
        m_posicao = y - 4;
}

void TFormRelCupom::NeedNewReport(int height)
{
    if (!QuebraPagina) {
        m_paginaUnica = true;
        return;
    }
    PageSetup &p = RelCupom.page;
    // The sum is in millimetres. With the constructor's margins of 5 and 0, an element fits while
    // its bottom lies at most 291 mm down the band (291 + 5 + 0 + 1 = 297).
    if ((height + m_posicao) / m_pixelsPorMm + p.marginTopMm + p.marginBottomMm + 1 <= kAlturaA4Mm)
        return;
    m_paginaUnica = false;
    ++m_bandas;
    p.marginBottomMm = 0;
    // Each band after the first starts a page of its own.
    m_banda = RelCupom.addBand(BandType::Summary, 1);
    m_banda->name = QStringLiteral("BndPagina%1").arg(m_bandas);
    m_banda->pageBreakBefore = true;
    // Positions count from the top of the current band, so a new band starts again at 0.
    m_posicao = 0;
}

void TFormRelCupom::PrintText(const QString &texto, int alinhamento, int left, int width, bool alturaFixa,
                              bool bordas)
{
    if (width == 0)
        width = BandWidth();
    // Only an element at the left edge may start a new page. Columns further right share the row
    // of the first one, and a break between them would tear the row apart.
    if (left == 0)
        NeedNewReport(GetHeightAutoStretchText2(texto, width));
    auto *m = m_banda->add<Memo>();
    m->alignment = alignmentFromCode(alinhamento == 3 ? 0 : alinhamento);
    m->font = Fonte();
    m->color = m_fonteCor;
    m->height = TextHeight();
    m->top = m_posicao;
    m->left = left;
    m->width = width;
    m->transparent = false;
    m->lines = texto;
    m->wordWrap = true;
    // With a fixed height the memo keeps the one-line TextHeight and the position stays put, so
    // the caller has to move it.
    if (!alturaFixa) {
        m->height = GetHeightAutoStretchText2(texto, width);
        IncLastField(static_cast<int>(m->top + m->height));
    }
    // PrintTextCols reads these two after each column to find the bottom of the tallest one.
    m_ultimaAltura = static_cast<int>(m->height);
    m_ultimoTopo = static_cast<int>(m->top);
    fechaBanda();
    m->borderLeft = m->borderTop = m->borderRight = m->borderBottom = bordas;
}

void TFormRelCupom::PrintTextCols(const QStringList &textos, const QList<int> &larguras,
                                  const QList<int> &alinhamentos)
{
    int esquerda = 0;
    int maior = 0;
    for (qsizetype i = 0; i < textos.size(); ++i) {
        // On a 280 pixel band, a first column of 50 percent is 135 wide and the next one starts at
        // 140, after the 5 pixel gap.
        const int largura = GetPercent(larguras.value(i, 0));
        if (i == textos.size() - 1) {
            PrintText(textos.at(i), alinhamentos.value(i, 0), esquerda, BandWidth() - esquerda);
        } else {
            // The hold keeps the position at the top of the row, so that the next column is
            // printed beside this one and not below it.
            m_segura = true;
            PrintText(textos.at(i), alinhamentos.value(i, 0), esquerda, largura);
        }
        maior = std::max(maior, m_ultimaAltura);
        esquerda += largura + 5;
    }
    // The last column has already moved the position by its own height; this sets it again from
    // the row's top and the tallest column.
    IncLastField(m_ultimoTopo + maior);
}

void TFormRelCupom::PrintLogo(const QString &arquivo, int width, int height, int alinhamento, bool stretch,
                              bool center, bool scaled)
{
    if (arquivo.isEmpty() || !QFile::exists(arquivo))
        return;
    PrintImage(QImage(arquivo), width, height, alinhamento, stretch, center, scaled);
}

void TFormRelCupom::PrintImage(const QImage &imagem, int width, int height, int alinhamento, bool stretch,
                               bool center, bool scaled)
{
    if (imagem.isNull())
        return;
    NeedNewReport(height);
    auto *img = m_banda->add<Image>();
    img->top = m_posicao;
    img->width = width;
    img->height = height;
    if (alinhamento == 1)
        img->left = BandWidth() - width;
    else if (alinhamento == 2)
        img->left = arredondaCupom((BandWidth() - width) / 2.0);
    img->stretch = stretch;
    img->center = center;
    img->scaled = scaled;
    img->picture = imagem;
    IncLastField(static_cast<int>(img->top) + height);
}

void TFormRelCupom::PrintBarcode(const QString &texto, int altura, int tipo, int checksum)
{
    NeedNewReport(45);
    auto *b = m_banda->add<Barcode>();
    b->symbology = simbologiaCupom(tipo);
    b->caption = texto;
    // The check digit joins the caption before the width is measured, because the bars have to
    // include it. Centring in turn needs the finished width.
    if (b->symbology == BarcodeKind::Code39 && checksum == 1 && soDigitosCupom(texto))
        b->caption += QString::number(eanCheckDigit(texto));
    b->top = m_posicao;
    b->width = b->codeWidth(b->caption); // raises on data the code cannot hold
    b->left = arredondaCupom((BandWidth() - b->width) / 2.0);
    b->height = altura;
    IncLastField(static_cast<int>(b->top) + altura);
}

void TFormRelCupom::PrintLine(int penWidth, bool metade, const QString &preenche)
{
    // IncLastField takes 4 off, so this space moves the position down by only 1 pixel, and the one
    // of 7 after a plain line by 3.
    PrintSpace(5);
    NeedNewReport(2 * penWidth + 1);
    auto *linha = m_banda->add<Draw>();
    linha->shape = Draw::Line;
    linha->penWidth = penWidth;
    linha->height = 2 * penWidth;
    linha->left = 0;
    linha->top = m_posicao;
    linha->width = BandWidth();
    // The left edge is taken from the width already halved: 280 becomes 140 wide at left 70, which
    // leaves 70 on the right as well.
    if (metade) {
        linha->width = arredondaCupom(linha->width / 2);
        linha->left = arredondaCupom(linha->width / 2);
    }
    if (preenche.isEmpty()) {
        IncLastField(static_cast<int>(linha->top + linha->height) + 3);
        fechaBanda();
        PrintSpace(7);
        return;
    }
    auto *rotulo = m_banda->add<Label>();
    rotulo->font = Fonte();
    rotulo->color = m_fonteCor;
    rotulo->autoSize = true;
    rotulo->left = linha->left;
    rotulo->top = linha->top;
    rotulo->height = TextHeight() + 2;
    // The caption grows until it reaches the line's width, and the character cut afterwards brings
    // a one-character fill back inside it.
    while (textWidth(rotulo->font, rotulo->caption) < linha->width)
        rotulo->caption += preenche;
    rotulo->caption.chop(1);
    rotulo->width = textWidth(rotulo->font, rotulo->caption);
    IncLastField(static_cast<int>(rotulo->top + rotulo->height));
    fechaBanda();
    // The line goes last because its position and width served as the measure for the label that
    // replaces it.
    m_banda->remove(linha);
}

void TFormRelCupom::PrintSpace(int pixels)
{
    NeedNewReport(pixels + 1);
    IncLastField(m_posicao + pixels);
    fechaBanda();
}

QString TFormRelCupom::PrintWordWrap(const QString &texto, int width) const
{
    const QFont f = Fonte();
    QString resultado;
    QString linha;
    for (const QChar c : texto) {
        // The break comes before the character that would overflow: where four characters fit,
        // "ABCDEF" becomes "ABCD", a carriage return and "EF". A character wider than the whole
        // width still gets a line, since an empty line is never broken.
        if (!linha.isEmpty() && textWidth(f, linha + c) > width) {
            resultado += linha + QLatin1Char('\r');
            linha.clear();
        }
        linha += c;
    }
    resultado += linha;
    return resultado.trimmed();
}

void TFormRelCupom::BeforePrint(Report &report)
{
    // The 5 pixels added to each band below must not pile up when the report is prepared again,
    // hence the flag.
    if (&report != &RelCupom || m_ajustado)
        return;
    m_ajustado = true;
    double soma = 0;
    for (const auto &b : RelCupom.bands()) {
        b->height += 5;
        soma += b->height;
    }
    PageSetup &p = RelCupom.page;
    p.paper = PaperSize::Custom;
    p.customMm = QSizeF(m_larguraPapelMm, kAlturaA4Mm);
    m_pixelsPorMm = p.pageHeight() / p.paperMm().height();
    // With bands of 600 pixels at 4 pixels per mm and margins of 5 and 0, the page becomes 150 + 5
    // + 0 + 1 = 156 mm high. A split receipt keeps the A4 height and gets the end space after its
    // last element.
    if (m_paginaUnica)
        p.customMm.setHeight(soma / m_pixelsPorMm + p.marginTopMm + p.marginBottomMm + 1);
    else
        PrintSpace(arredondaCupom(m_pixelsPorMm * m_espacoFinalMm));
}
