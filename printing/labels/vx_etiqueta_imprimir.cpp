/*
 * Draws every label cell from one layout text and the values of the current record. EtiquetaModelo
 * must set the layout and EtiquetaAddValor add one record per label before the report runs. Before
 * each cell prints, EtiquetaMontar hides the band's controls, then walks the layout lines and
 * hands each to CreateBarcode, CreateMemo or CreateLabel. These share m_top, the running height at
 * which the next line starts, and take their text from Limpar, which puts the record's values in.
 * The controls are made once and reused, so whatever one cell sets must be set or hidden again for
 * the next.
 */
#include "vx_etiqueta_imprimir.h"

#include "platform/report/barcode.h"
#include "platform/report/textlayout.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/rtlmath.h"
#include "vx_trataerros.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

using namespace vxreport;

namespace {

const QString kTraceEtiquetaImprimir = QStringLiteral("VXETIQIMP");
const QString kValores = QStringLiteral("VALORES");

bool temTag(const QString &linha, const char *tag)
{
    return linha.contains(QLatin1String(tag));
}

// The largest n from first to last with prefix + n + "]" in the line, or none.
int maiorNumeroTag(const QString &linha, const QString &prefixo, int primeiro, int ultimo, int nenhum)
{
    // The closing bracket in the searched text keeps "[LEFT1]" from matching inside "[LEFT12]".
    // With a range of 1 to 300, "[LEFT5][LEFT12]" gives 12 and "[LEFT301]" gives nenhum.
    int achado = nenhum;
    for (int i = primeiro; i <= ultimo; ++i)
        if (linha.contains(prefixo + QString::number(i) + QLatin1Char(']')))
            achado = i;
    return achado;
}

Alignment alinhamentoEtiqueta(const QString &linha)
{
    if (temTag(linha, "[E]"))
        return Alignment::Left;
    if (temTag(linha, "[D]"))
        return Alignment::Right;
    return Alignment::Center;
}

QString nomeControle(const char *prefixo, int n)
{
    return QLatin1String(prefixo) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Symbologies in the order their tags are tried; the last one present wins.
const struct
{
    const char *tag;
    BarcodeKind kind;
} kSimbologias[] = {{"[EAN13]", BarcodeKind::EAN13},       {"[CODE128A]", BarcodeKind::Code128A},
                    {"[CODE128B]", BarcodeKind::Code128B}, {"[CODE128C]", BarcodeKind::Code128C},
                    {"[EAN8]", BarcodeKind::EAN8},         {"[CODE25IND]", BarcodeKind::Industrial2of5},
                    {"[UPCA]", BarcodeKind::UPCA}};

} // namespace

TFrmEtiqueta::TFrmEtiqueta() : m_deti(ETI)
{
    TraceExec(QStringLiteral("TFrmEtiqueta.FormCreate"), kTraceEtiquetaImprimir + QStringLiteral("1"));
    ETI.AddFieldDef(kValores, vxdb::FieldType::Memo);
    ETI.CreateDataSet();
    RlEtiqueta.source = &m_deti;
    RlEtiqueta.page.paper = PaperSize::A4;
    RlEtiquetaBand1 = RlEtiqueta.addBand(BandType::Detail, 100);
    RlEtiquetaBand1->name = QStringLiteral("RlEtiquetaBand1");
    RlEtiquetaBand1->columns = 2;
    for (int n = 1; n <= kLinhas; ++n) {
        Label *l = RlEtiquetaBand1->add<Label>();
        l->name = nomeControle("RLR", n);
        l->font = reportFont(QStringLiteral("Arial"), 10);
        Memo *m = RlEtiquetaBand1->add<Memo>();
        m->name = nomeControle("RLM", n);
        m->font = l->font;
    }
    QRBAR = RlEtiquetaBand1->add<Barcode>();
    QRBAR->name = QStringLiteral("QRBAR");
    RlEtiquetaBand1->BeforePrint = [this](Band &, bool &) { RlEtiquetaBand1BeforePrint(); };
}

TFrmEtiqueta::~TFrmEtiqueta()
{
    ETI.Close();
}

void TFrmEtiqueta::EtiquetaModelo(const QString &Modelo)
{
    m_modelo = Modelo;
}

void TFrmEtiqueta::EtiquetaAddValor(const QString &Valores)
{
    ETI.Append();
    // Kept as the workstation's code page keeps it: a character it lacks
    // becomes '?'. The text is copied only when one does.
    QString v = Valores;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        const int codigo = rtl::cp1252Code(c);
        const QChar guardado = codigo < 0 ? QLatin1Char('?') : rtl::cp1252Char(static_cast<unsigned char>(codigo));
        if (guardado != c)
            v[i] = guardado;
    }
    ETI.FieldByName(kValores).setAsString(v);
    ETI.Post();
}

Label *TFrmEtiqueta::EtiquetaFindLabel(int n) const
{
    return RlEtiqueta.find<Label>(nomeControle("RLR", n));
}

Memo *TFrmEtiqueta::EtiquetaFindMemo(int n) const
{
    return RlEtiqueta.find<Memo>(nomeControle("RLM", n));
}

QStringList TFrmEtiqueta::Linhas(const QString &texto)
{
    // CR LF is tried first so that the pair counts as one break. A, an empty line and B stay three
    // lines; the empty one matters, as EtiquetaMontar turns it into space.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    QStringList l = texto.split(quebra);
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast(); // a final line break starts no line
    return l;
}

int TFrmEtiqueta::AlturaLinha(const QFont &font)
{
    return static_cast<int>(std::lround(lineHeight(font)));
}

int TFrmEtiqueta::GetBandWidth() const
{
    const PageSetup &p = RlEtiqueta.page;
    const double w = p.paperMm().width();
    const int c = std::max(1, RlEtiquetaBand1->columns);
    // There is one gap fewer than columns. With a 210 mm page, side margins of 3, spacing 5 and
    // two columns this is 210 - 3 - 3 - 5 = 199, or 99.5 mm a cell, which is then scaled from
    // millimetres to report units.
    const double util = (w - p.marginLeftMm - p.marginRightMm) - (c - 1) * RlEtiquetaBand1->columnSpacingMm;
    return static_cast<int>(rtl::Round(util / c * (p.pageWidth() / w)));
}

QString TFrmEtiqueta::valores() const
{
    return ETI.Active() && !ETI.IsEmpty() ? ETI.FieldByName(kValores).AsString() : QString();
}

QString TFrmEtiqueta::Limpar(const QString &linha) const
{
    QString s = linha;
    // Tags go before the values come in, so a value containing "[10]" keeps it. [BARRAS] and
    // [CODBARRAS] are not removed here: they double as names and are replaced below by the label's
    // value BARRAS or CODBARRAS.
    for (const char *t : {"[C]", "[D]", "[E]", "[NT]"})
        s.remove(QLatin1String(t));
    for (int i = 5; i <= 40; ++i)
        s.remove(QLatin1Char('[') + QString::number(i) + QLatin1Char(']'));
    for (int i = 1; i <= 300; ++i) {
        s.remove(QStringLiteral("[LEFT") + QString::number(i) + QLatin1Char(']'));
        s.remove(QStringLiteral("[WIDTH") + QString::number(i) + QLatin1Char(']'));
    }
    s.remove(QLatin1String("[N]"));
    s.remove(QLatin1String("[Q]"));
    s.replace(QLatin1String("[LINHA]"), QLatin1String("-"));
    for (const auto &b : kSimbologias)
        s.remove(QLatin1String(b.tag));
    const std::vector<std::pair<QString, QString>> lidos =
        m_montando ? std::vector<std::pair<QString, QString>>() : paresDeValores(valores(), LimiteValor());
    // Pairs apply in the record's order: of two lines with the same name the first wins, as no
    // placeholder is left for the second. A name without a line stays in the text as [NAME].
    for (const auto &[nome, valor] : m_montando ? m_pares : lidos)
        s.replace(nome, valor);
    return s.trimmed();
}

// Steps shared by both kinds of text: position, width, font, alignment,
// one line's height and the text (dashes for a rule).
QString TFrmEtiqueta::PosicionaTexto(TextControl &c, const QString &linha) const
{
    c.visible = true;
    c.left = maiorNumeroTag(linha, QStringLiteral("[LEFT"), 1, 300, 2);
    // Two units stay free at the right edge. In a cell 300 wide with no tags, left is 2 and resto
    // 296; [LEFT50] makes resto 248, and a [WIDTH300] is cut to that.
    const int resto = GetBandWidth() - static_cast<int>(c.left) - 2;
    c.width = std::min(maiorNumeroTag(linha, QStringLiteral("[WIDTH"), 1, 300, resto), resto);
    c.top = m_top;
    const bool tracejada = temTag(linha, "[LINHA]");
    if (tracejada)
        c.font = reportFont(QStringLiteral("Courier New"), 10);
    else
        c.font = reportFont(QStringLiteral("Arial"), maiorNumeroTag(linha, QStringLiteral("["), 5, 40, 10),
                            temTag(linha, "[N]"));
    c.alignment = alinhamentoEtiqueta(linha);
    c.height = AlturaLinha(c.font);
    if (tracejada)
        return QString(static_cast<int>(rtl::Round((c.width - 1) / 8.0)), QLatin1Char('-'));
    return Limpar(linha);
}

void TFrmEtiqueta::CreateLabel(int n, const QString &linha)
{
    Label *l = EtiquetaFindLabel(n);
    l->transparent = true;
    l->autoSize = false;
    l->caption = PosicionaTexto(*l, linha);
    if (!temTag(linha, "[NT]"))
        m_top += l->height + 1;
}

void TFrmEtiqueta::CreateMemo(int n, const QString &linha)
{
    Memo *m = EtiquetaFindMemo(n);
    m->autoStretch = false;
    // PosicionaTexto has to run before the measuring below: it sets the font, the width at which
    // the text wraps and the height of one line, which stays the minimum for an empty text.
    m->lines = PosicionaTexto(*m, linha);
    // The memo sizes itself to its wrapped lines.
    m->height = std::max<double>(m->height, std::lround(textHeight(m->font, m->lines, m->width, true)));
    if (!temTag(linha, "[NT]"))
        m_top += m->height + 1;
}

void TFrmEtiqueta::CreateBarcode(const QString &linha)
{
    QRBAR->visible = true;
    QRBAR->caption = Limpar(linha);
    QRBAR->symbology = BarcodeKind::Code39;
    for (const auto &b : kSimbologias)
        if (temTag(linha, b.tag))
            QRBAR->symbology = b.kind;
    const bool digitos = temTag(linha, "[CODBARRAS]");
    QRBAR->showText = digitos;
    QRBAR->height = digitos ? 45 : 35;
    QRBAR->top = m_top;
    // Moved on before the width is tried, so the lines below keep their place even when the code
    // fails. The band has a single bar code control: with several bar code lines each takes its
    // height, but only the last one prints.
    m_top += QRBAR->height + 1;
    // A code the symbology cannot write leaves this label without a bar code.
    try {
        // The width depends on the symbology and the text, and the alignment below depends on the
        // width: in a cell of 300, a code of 100 starts at 198 on the right or at 100 in the
        // centre.
        QRBAR->width = QRBAR->codeWidth(QRBAR->caption);
    } catch (const EReportError &) {
        QRBAR->caption.clear();
        QRBAR->width = 0;
    }
    const int largura = GetBandWidth();
    switch (alinhamentoEtiqueta(linha)) {
    case Alignment::Left:
        QRBAR->left = 2;
        break;
    case Alignment::Right:
        QRBAR->left = largura - QRBAR->width - 2;
        break;
    default:
        QRBAR->left = static_cast<double>(rtl::Round((largura - QRBAR->width) / 2));
        break;
    }
}

qsizetype TFrmEtiqueta::LimiteValor() const
{
    // The narrowest letter of the smallest size and its line's height, measured once.
    static const auto [estreita, linha] = [] {
        const QFont menor = reportFont(QStringLiteral("Arial"), 5);
        double minimo = textWidth(menor, QStringLiteral(" "));
        for (char16_t c = 0x21; c < 0x7F; ++c)
            minimo = std::min(minimo, textWidth(menor, QString(QChar(c))));
        return std::pair(std::max(minimo, 0.5), lineHeight(menor));
    }();
    const auto linhas = static_cast<qsizetype>(std::ceil(RlEtiqueta.page.pageHeight() / linha));
    const auto porLinha = static_cast<qsizetype>(std::ceil(std::max(1, GetBandWidth()) / estreita));
    // With a page of 125 lines and 150 letters a line the limit is 125 * 151 = 18875. It is never
    // below 2, so paresDeValores always has a last character to look at after a cut.
    return std::max<qsizetype>(linhas, 1) * (porLinha + 1);
}

std::vector<std::pair<QString, QString>> TFrmEtiqueta::paresDeValores(const QString &texto, qsizetype limite)
{
    // Read in place, line by line (breaks as Linhas cuts them): only the
    // names and the kept part of each value are copied.
    std::vector<std::pair<QString, QString>> pares;
    const QStringView t(texto);
    for (qsizetype inicio = 0; inicio < t.size();) {
        qsizetype fim = inicio;
        while (fim < t.size() && t[fim] != QLatin1Char('\r') && t[fim] != QLatin1Char('\n'))
            ++fim;
        const QStringView v = t.sliced(inicio, fim - inicio);
        // The split is at the first '=', so NOME=A=B gives "[NOME]" and "A=B"; a line without one
        // is skipped.
        const qsizetype igual = v.indexOf(QLatin1Char('='));
        if (igual >= 0) {
            QStringView valor = v.sliced(igual + 1);
            if (valor.size() > limite) {
                valor.truncate(limite);
                if (valor.back().isHighSurrogate())
                    valor.chop(1); // not half a character
            }
            pares.emplace_back(QLatin1Char('[') + v.left(igual).toString() + QLatin1Char(']'), valor.toString());
        }
        inicio = fim + (fim + 1 < t.size() && t[fim] == QLatin1Char('\r') && t[fim + 1] == QLatin1Char('\n') ? 2 : 1);
    }
    return pares;
}

void TFrmEtiqueta::EtiquetaMontar()
{
    // The label's values are read once for all its lines.
    m_pares = paresDeValores(valores(), LimiteValor());
    m_montando = true;
    // Runs on an exception too; otherwise a later call of Limpar would still use this label's
    // values.
    const auto fim = qScopeGuard([this] {
        m_montando = false;
        m_pares.clear();
    });
    for (int n = 1; n <= kLinhas; ++n) {
        EtiquetaFindLabel(n)->visible = false;
        EtiquetaFindMemo(n)->visible = false;
    }
    QRBAR->visible = false;
    m_top = 3;
    const QStringList linhas = Linhas(m_modelo);
    // The line number picks the control, so lines past the twentieth are not drawn.
    for (int n = 1; n <= std::min<int>(kLinhas, linhas.size()); ++n) {
        const QString &linha = linhas[n - 1];
        // A blank line adds 10 units and uses no control. The order of the tests decides for mixed
        // tags: a bar code tag wins over [Q].
        if (linha.trimmed().isEmpty())
            m_top += 10;
        else if (temTag(linha, "[BARRAS]") || temTag(linha, "[CODBARRAS]"))
            CreateBarcode(linha);
        else if (temTag(linha, "[Q]"))
            CreateMemo(n, linha);
        else
            CreateLabel(n, linha);
    }
}

void TFrmEtiqueta::RlEtiquetaBand1BeforePrint()
{
    EtiquetaMontar();
    // Blank when it has no letter at all (read in place: no copy of the values).
    const QString v = valores();
    // An empty text also counts, so a record added with no values gives an empty cell, without
    // even the layout's fixed text. "NOME=" is not blank, and there the fixed text still prints.
    // This has to follow EtiquetaMontar, which makes the controls visible.
    if (std::all_of(v.cbegin(), v.cend(), [](QChar c) { return c.isSpace(); }))
        for (const auto &c : RlEtiquetaBand1->controls())
            c->visible = false;
}
