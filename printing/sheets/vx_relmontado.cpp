/*
 * Assembles a sheet document piece by piece through free functions and hands it to the report
 * preview. montarel_start builds a TFrmMontado and keeps it in the one static pointer behind
 * montado(); the setting and element calls fetch it through documentoMontado(), which raises when
 * nothing was started. An element call picks its band, adds the element at the current font and
 * spacing, and then marks the band's borders. montarel_end takes the document out of the pointer,
 * so further elements need a new start.
 */
#include "vx_relmontado.h"

#include "vx_previewfr.h"
#include "vx_trataerros.h"

#include "platform/rtl/rtlmath.h"

#include <algorithm>
#include <memory>

using namespace vxreport;

namespace {

const QString kTraceRelMontado = QStringLiteral("RELMONTADO");

// Returned by reference so that montarel_start can put a document in and montarel_end can move it
// out. The pointer is null before the first start and after each end.
std::unique_ptr<TFrmMontado> &montado()
{
    static std::unique_ptr<TFrmMontado> f;
    return f;
}

// The document, or an error for an element call outside start and end.
TFrmMontado &documentoMontado()
{
    if (!montado())
        throw rtl::Exception(QStringLiteral("Nenhum relatório foi iniciado"));
    return *montado();
}

// The height given here is only a starting value, since the hook set by NovaBanda refits the band
// before printing. With nova false the element joins the band of the previous one.
Band *bandaMontado(TFrmMontado &f, bool nova)
{
    return nova ? f.NovaBanda(20 + f.EspacoLinha) : f.BandaAtual();
}

// Borders are only switched on, never off: one element asking for a border is enough for the whole
// band, and later elements passing false leave it drawn.
void bordasMontado(Band *b, bool inferior, bool superior)
{
    if (inferior)
        b->borderBottom = true;
    if (superior)
        b->borderTop = true;
}

// The label and text steps: top plus the line spacing, one line of the
// current font high, the width clamped to the band.
void colocaTextoMontado(TFrmMontado &f, TextControl *t, int left, int width, int top, int alinhamento)
{
    t->font = f.Fonte;
    t->color = f.CorFonte;
    t->left = left;
    t->top = top + f.EspacoLinha;
    t->height = f.AlturaFonte();
    t->autoSize = false;
    t->alignment = alignmentFromCode(alinhamento);
    // In a band 750 wide, left 505 and width 250 leave 245, so the width becomes 245; left 600 and
    // width 0 give 150.
    const int resto = f.LarguraBanda() - left;
    t->width = std::min(width > 0 ? width : resto, resto);
}

Label *labelMontado(TFrmMontado &f, Band *b, const QString &texto, int left, int width, int top,
                    int alinhamento)
{
    auto *l = b->add<Label>();
    l->caption = texto;
    colocaTextoMontado(f, l, left, width, top, alinhamento);
    return l;
}

} // namespace

// The caller does not own the result: the pointer goes stale once montarel_end finishes or another
// montarel_start replaces the document.
TFrmMontado *MontadoAtual()
{
    return montado().get();
}

void montarel_start(const QString &titulo, const QString &subtitulo, bool meiaFolha, const QString &condicao,
                    bool paisagem)
{
    TraceExec(QStringLiteral("montarel_start"), kTraceRelMontado + QStringLiteral("1"));
    auto f = std::make_unique<TFrmMontado>();
    f->RlTitulo->caption = titulo;
    f->RlSubTitulo->caption = subtitulo;
    f->RlSubTitulo->visible = !subtitulo.trimmed().isEmpty();
    f->QrlCond->caption = condicao;
    f->QrlCond->visible = !condicao.trimmed().isEmpty();
    f->MeiaFolha = meiaFolha;
    f->RlMontado.page.orientation = paisagem ? Orientation::Landscape : Orientation::Portrait;
    // Reads MeiaFolha and the orientation, so both must be set above this call.
    f->RlMontadoBeforePrint();
    // Stored only once fully set up; a document started earlier and not ended is discarded here.
    montado() = std::move(f);
}

void montarel_setlinespace(int pixels)
{
    // Changing the spacing between two elements of one band shifts only the second one, while the
    // band still grows by the spacing it was created with.
    documentoMontado().EspacoLinha = pixels;
}

void montarel_setfont(const QString &nome, int tamanho, bool negrito, bool italico)
{
    TFrmMontado &f = documentoMontado();
    f.Fonte = reportFont(nome, tamanho, negrito, italico);
    f.CorFonte = Qt::black; // the window text colour
}

void montarel_createlabel(const QString &texto, bool novaBanda, int left, int width, int top, bool bordaInferior,
                          bool bordaSuperior, int alinhamento)
{
    TFrmMontado &f = documentoMontado();
    Band *b = bandaMontado(f, novaBanda);
    labelMontado(f, b, texto, left, width, top, alinhamento);
    bordasMontado(b, bordaInferior, bordaSuperior);
}

void montarel_creatememo(const QString &texto, bool novaBanda, bool autoSize, int left, int width, int top,
                         bool bordaInferior, bool bordaSuperior, int alinhamento)
{
    TFrmMontado &f = documentoMontado();
    Band *b = bandaMontado(f, novaBanda);
    auto *m = b->add<Memo>();
    m->lines = texto;
    colocaTextoMontado(f, m, left, width, top, alinhamento);
    if (autoSize) {
        // The text is measured at the width already clamped, so this has to follow
        // colocaTextoMontado. The height is rounded up, 47.2 to 48, and stays at least one line.
        m->height = std::max<double>(m->height, std::ceil(textHeight(m->font, texto, m->width, true)));
        m->autoStretch = true;
    }
    bordasMontado(b, bordaInferior, bordaSuperior);
}

void montarel_createbarcode(const QString &texto, bool novaBanda, int left, int top, int altura, bool mostraTexto)
{
    TFrmMontado &f = documentoMontado();
    Band *b = bandaMontado(f, novaBanda);
    auto *c = b->add<Barcode>();
    c->symbology = BarcodeKind::Code39;
    c->caption = texto;
    c->showText = mostraTexto;
    c->top = top;
    c->height = altura;
    c->width = c->codeWidth(texto); // raises on characters Code 39 cannot hold
    c->left = left;
    // Needs width and left set first. In a band 750 wide, a code of 200 at left 600 would end at
    // 800, so it moves to 550.
    if (c->right() > f.LarguraBanda())
        c->left = f.LarguraBanda() - c->width;
}

void montarel_createassina(const QString &nome, bool novaBanda, int left, int width, int top, bool centralizado,
                           bool bordaInferior, bool bordaSuperior, const QString &segundaLinha)
{
    TFrmMontado &f = documentoMontado();
    Band *b = bandaMontado(f, novaBanda);
    auto *linha = b->add<Draw>();
    linha->shape = Draw::Line;
    linha->height = 4;
    linha->left = left;
    linha->top = top + f.EspacoLinha;
    linha->width = width;
    if (centralizado)
        linha->left = static_cast<double>(rtl::Round((f.LarguraBanda() - width) / 2.0));
    const int baseLinha = static_cast<int>(linha->bottom());
    // Read after the centring, so the names sit under the line where it really is.
    const int esquerda = static_cast<int>(linha->left);
    // Through the label steps, so the line spacing is added once more.
    labelMontado(f, b, nome, esquerda, width, baseLinha, 2);
    // With top 0, spacing 6 and a font 18 high, the line ends at 10, the name runs from 16 to 34
    // and this second line starts at 35.
    if (!segundaLinha.isEmpty())
        labelMontado(f, b, segundaLinha, esquerda, width, f.AlturaFonte() + baseLinha + 1, 2);
    bordasMontado(b, bordaInferior, bordaSuperior);
}

void montarel_end(bool semRodape, const QString &emailDestino)
{
    TraceExec(QStringLiteral("montarel_end"), kTraceRelMontado + QStringLiteral("2"));
    Q_UNUSED(semRodape);
    // Moved out before the preview opens, so montado() is already empty while it shows; the
    // document itself lives until this function returns.
    std::unique_ptr<TFrmMontado> f = std::move(montado());
    if (!f)
        return;
    f->NovaBanda(2);
    preview_emaildestino = emailDestino;
    preview_visualizar(f->RlMontado);
}
