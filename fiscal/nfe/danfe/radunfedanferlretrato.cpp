/*
 * Lays out an electronic invoice as a portrait page: the constructor builds the bands and their
 * named controls once, and RLNFeBeforePrint then fills and resizes them for the note in
 * NFeImpressa using the options in DANFeComponente. Preparation has a fixed order, since status
 * and fonts come first, texts next, row geometry after them, and the split of the additional text
 * and the stub last. The methods share state through controls looked up by name with Controle, so
 * a name given at creation is a contract with the step that fills it. During printing the item
 * source moves m_item, and the band hooks read that index to write one product line at a time.
 * From the second page on the hooks switch off the blocks that belong to the first page, and the
 * next preparation switches them back on.
 */
#include "radunfedanferlretrato.h"

#include "dfeconversaonfe.h"
#include "dfeconversaopagamento.h"
#include "dfeconversaotributos.h"
#include "dfenfe.h"
#include "dfeutil.h"
#include "radudfeutil.h"
#include "radunfe.h"
#include "radunfedanferlclass.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

using vxreport::Alignment;
using vxreport::Band;
using vxreport::BandType;
using vxreport::Draw;
using vxreport::Label;
using vxreport::Memo;

namespace {

// Width of the portrait layout's boxes (an A4 page less the default margins).
constexpr double kRetratoLargura = 750;
// Issuer box height (name, logo and address; DANFE title; key and protocol).
constexpr double kRetratoAlturaEmitente = 120;
// Where the rows of a box start, under the section title.
constexpr double kRetratoTopoCaixa = 11;
// The caption frame starts at 11, so it is 33 - 11 = 22 high, and the column dividers of the
// caption band use the same difference. Changing this value moves the frame, the dividers and the
// short divider between the two rates together.
constexpr double kRetratoAlturaCabecalhoItens = 33;
// The labels for duplicates are created once, up to this number, and Fatura walks the same range.
// With four to a row this gives 15 rows; duplicates past the sixtieth have no label and are not
// printed.
constexpr int kRetratoMaxDuplicatas = 60;
// Works as the limit above does, for payments: 16 labels make four rows of four, and Fatura
// neither reads nor prints a payment beyond them.
constexpr int kRetratoMaxPagamentos = 16;

// Font classes of the controls (the font step treats each class alike).
constexpr int kRetratoDado = 703;
// Lines of this class keep their designed size, except under Courier New, where Fontes takes one
// point off.
constexpr int kRetratoPortal = 704;
constexpr int kRetratoValorItem = 705;
// Worn by the visible additional text, its measuring twin and the continuation. They must share
// the class so that Fontes gives them the same size; a text cut to fit one font would otherwise be
// printed in another.
constexpr int kRetratoInfCpl = 20;
// Captions change family with the configured font but keep the size they were created with. That
// is what lets CriarImposto set 5 and 4.5 points for long captions without Fontes undoing it.
constexpr int kRetratoLegenda = 10;
constexpr int kRetratoSecao = 30;
// A class of its own keeps the issuer's name out of the one-point cut that Courier New brings to
// class 0. Fontes gives the name its configured size after the general loop.
constexpr int kRetratoNomeEmitente = 4;
constexpr int kRetratoCanhoto = 1;
// The small texts lose one more point in Fontes when the family is not Courier New; under Courier
// New they keep their designed size.
constexpr int kRetratoMenor = 3;

const QColor kRetratoCinza(0xD8, 0xD8, 0xD8);

// The accented captions are UTF-8 literals, so they must be decoded as such. QString::fromLatin1
// is kept for plain ASCII names such as control names; an accented caption passed through it would
// come out garbled.
QString retratoU(const char *s)
{
    return QString::fromUtf8(s);
}

Label *retratoRotulo(Band *b, const QString &nome, const QString &texto, double left, double top,
                     double width, double tamanho, bool negrito, int tag, Alignment al = Alignment::Left)
{
    return danferl::Rotulo(b, nome, texto, left, top, width, tamanho, negrito, tag, al);
}

Draw *retratoLinhaH(Band *b, double left, double top, double width)
{
    return danferl::Desenho(b, Draw::Line, left, top, width, 0);
}

Draw *retratoLinhaV(Band *b, double left, double top, double height)
{
    return danferl::Desenho(b, Draw::VerticalLine, left, top, 0, height);
}

Draw *retratoQuadro(Band *b, double left, double top, double width, double height)
{
    return danferl::Desenho(b, Draw::Rectangle, left, top, width, height);
}

Memo *retratoMemo(Band *b, const QString &nome, double left, double top, double width, double height,
                  double tamanho, bool negrito, int tag, Alignment al = Alignment::Left)
{
    return danferl::MemoFixo(b, nome, left, top, width, height, tamanho, negrito, tag, al);
}

// Code 128 set C packs digits in pairs, so the caption given later has to be digits only. That is
// why Cabecalho passes the key through SomenteDigitos for the bar code and uses the spaced form
// only for the readable label.
vxreport::Barcode *retratoBarras(Band *b, const QString &nome, double left, double top, double height)
{
    auto *c = b->add<vxreport::Barcode>();
    c->name = nome;
    c->symbology = vxreport::BarcodeKind::Code128C;
    c->left = left;
    c->top = top;
    c->height = height;
    c->width = 300;
    c->moduleWidth = 1;
    return c;
}

QString retratoMoeda(const rtl::Currency &v)
{
    return dfeutil::FormatarFloatBR(v.toDouble());
}

// An invalid date, or one in 1899 or earlier, counts as not filled in and gives an empty text, so
// the box stays blank instead of showing a meaningless date.
QString retratoData(const QDateTime &d)
{
    if (!d.isValid() || d.date().year() <= 1899)
        return QString();
    return d.date().toString(QStringLiteral("dd/MM/yyyy"));
}

// Follows the same rule for unset values as retratoData. Cabecalho relies on the empty result as
// its test for whether a receipt or contingency time exists at all, so it must not return a
// placeholder.
QString retratoDataHora(const QDateTime &d)
{
    if (!d.isValid() || d.date().year() <= 1899)
        return QString();
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Street, number (left out when "0") and complement of an address line.
QString retratoEndereco(const QString &xLgr, const QString &nro, const QString &xCpl, const QString &sepCpl)
{
    // With the street "Rua A", number "10", complement "Sala 2" and separator " - " the result is
    // "Rua A, 10 - Sala 2". With number "0" the comma goes too, giving "Rua A - Sala 2".
    QString s = xLgr.trimmed();
    if (nro.trimmed() != QLatin1String("0"))
        s += QStringLiteral(", ") + nro.trimmed();
    if (!xCpl.trimmed().isEmpty())
        s += sepCpl + xCpl.trimmed();
    return s;
}

// The items of the note as the report's rows; the form reads the current index.
class RetratoFonteItens : public vxreport::RowSource
{
  public:
    // Takes addresses and not values because the source is made in the constructor, while the item
    // count is known only when RLNFeBeforePrint sets it. The form's band hooks read the same index
    // that this class moves, so both must outlive the source.
    RetratoFonteItens(const int *total, int *atual) : m_total(total), m_atual(atual) {}
    // Rewinds even when there are no items, and then returns false so that no detail line is
    // offered.
    bool first() override
    {
        *m_atual = 0;
        return *m_total > 0;
    }
    // Tests before it moves, so a failed call leaves the index on the last item. With three items
    // it goes 0, 1, 2 and then returns false with the index still 2, which is a valid position for
    // the hooks.
    bool next() override
    {
        if (*m_atual + 1 >= *m_total)
            return false;
        ++*m_atual;
        return true;
    }
    // Mirrors next(): at index 0 it returns false and stays there, so the index never turns
    // negative through this class.
    bool prior() override
    {
        if (*m_atual <= 0)
            return false;
        --*m_atual;
        return true;
    }
    bool hasField(const QString &name) const override { return name == QLatin1String("Item"); }
    // The only field is the item's position counted from 1, while the shared index counts from 0.
    // The product's data does not travel through the source; rlbItensBeforePrint takes it from the
    // note by index.
    QVariant value(const QString &name) const override
    {
        if (name != QLatin1String("Item"))
            vxreport::throwUnknownField(name);
        return *m_atual + 1;
    }

  private:
    const int *m_total;
    int *m_atual;
};

} // namespace

// ---------------------------------------------------------------------------
// The design of the form

TfrlDANFeRLRetrato::TfrlDANFeRLRetrato()
{
    // The heights given here are starting values, and Geometria, Fatura and Canhoto replace many
    // of them for each note. Keep the header, title and column header bands ahead of
    // rlbCabecalhoItens: PosicionarMarcaDagua adds up band heights and stops when it meets that
    // band.
    vxreport::Report &r = RLNFe.Relatorio;
    rlbReciboHeader = r.addBand(BandType::PageHeader, 50);
    rlbReciboHeader->name = QStringLiteral("rlbReciboHeader");
    rlbReciboHeaderBarra = r.addBand(BandType::PageHeader, 65);
    rlbReciboHeaderBarra->name = QStringLiteral("rlbReciboHeaderBarra");
    rlbDivisaoRecibo = r.addBand(BandType::PageHeader, 14);
    rlbDivisaoRecibo->name = QStringLiteral("rlbDivisaoRecibo");
    rlbEmitente = r.addBand(BandType::PageHeader, 185);
    rlbEmitente->name = QStringLiteral("rlbEmitente");
    rlbDestinatario = r.addBand(BandType::Title, 105);
    rlbDestinatario->name = QStringLiteral("rlbDestinatario");
    rlbRetirada = r.addBand(BandType::Title, 105);
    rlbRetirada->name = QStringLiteral("rlbRetirada");
    rlbEntrega = r.addBand(BandType::Title, 105);
    rlbEntrega->name = QStringLiteral("rlbEntrega");
    rlbFaturaReal = r.addBand(BandType::Title, 45);
    rlbFaturaReal->name = QStringLiteral("rlbFaturaReal");
    rlbFatura = r.addBand(BandType::Title, 44);
    rlbFatura->name = QStringLiteral("rlbFatura");
    rlbPagamentoReal = r.addBand(BandType::Title, 44);
    rlbPagamentoReal->name = QStringLiteral("rlbPagamentoReal");
    rlbImposto = r.addBand(BandType::Title, 75);
    rlbImposto->name = QStringLiteral("rlbImposto");
    rlbTransp = r.addBand(BandType::Title, 105);
    rlbTransp->name = QStringLiteral("rlbTransp");
    rlbCanceladaDenegada = r.addBand(BandType::ColumnHeader, 44);
    rlbCanceladaDenegada->name = QStringLiteral("rlbCanceladaDenegada");
    rlbAvisoContingencia = r.addBand(BandType::ColumnHeader, 26);
    rlbAvisoContingencia->name = QStringLiteral("rlbAvisoContingencia");
    rlbCabecalhoItens = r.addBand(BandType::ColumnHeader, kRetratoAlturaCabecalhoItens);
    rlbCabecalhoItens->name = QStringLiteral("rlbCabecalhoItens");
    rlbItens = r.addBand(BandType::Detail, 12);
    rlbItens->name = QStringLiteral("rlbItens");
    RLBandInfAd = r.addBand(BandType::Detail, 10);
    RLBandInfAd->name = QStringLiteral("RLBandInfAd");
    rlbRodapeItens = r.addBand(BandType::ColumnFooter, 1);
    rlbRodapeItens->name = QStringLiteral("rlbRodapeItens");
    rlbContinuacaoInformacoesComplementares = r.addBand(BandType::Summary, 40);
    rlbContinuacaoInformacoesComplementares->name = QStringLiteral("rlbContinuacaoInformacoesComplementares");
    rlbISSQN = r.addBand(BandType::PageFooter, 45);
    rlbISSQN->name = QStringLiteral("rlbISSQN");
    rlbDadosAdicionais = r.addBand(BandType::PageFooter, 150);
    rlbDadosAdicionais->name = QStringLiteral("rlbDadosAdicionais");

    // These calls only create controls. Cells made by NovaCelula stay at top 0, and item columns
    // stay 40 wide at left 0, until RLNFeBeforePrint runs, so a new box also needs its place in
    // Geometria or Colunas.
    CriarCanhoto();
    CriarCanhotoBarra();
    CriarEmitente();
    CriarDestinatario();
    // The prefix becomes part of the control names, and RLNFeBeforePrint passes the same words to
    // Local. The last argument picks the vector, m_entrega or m_retirada, in which the cells are
    // kept for Geometria.
    CriarLocal(rlbRetirada, retratoU("INFORMAÇÕES DO LOCAL DE RETIRADA"), QStringLiteral("Retirada"), false);
    CriarLocal(rlbEntrega, retratoU("INFORMAÇÕES DO LOCAL DE ENTREGA"), QStringLiteral("Entrega"), true);
    CriarFatura();
    CriarImposto();
    CriarTransporte();
    CriarAvisos();
    CriarItens();
    CriarRodape();

    // The source is bound to the two counters of this form, so setting m_quantItens and m_item
    // during preparation is enough to make it ready; it never has to be rebuilt for another note.
    m_fonteItens = std::make_unique<RetratoFonteItens>(&m_quantItens, &m_item);
    r.source = m_fonteItens.get();
    // The watermark: centred and scaled in its box, behind every band.
    r.background.name = QStringLiteral("rliMarcaDagua1");
    r.background.scaled = true;
    r.background.center = true;
    r.background.width = 500;
    r.background.height = 500;

    // The hooks capture this, so the form must stay at the same address and alive for as long as
    // the report may print.
    r.BeforePrint = [this](vxreport::Report &) { RLNFeBeforePrint(); };
    // The stub and the dashed divider are printed on page 1 and refused on the others. The test
    // sits on the bands themselves, so it still holds after Canhoto turns them into page footers.
    auto soNaPrimeira = [&r](Band &, bool &print) { print = r.context().pageNumber == 1; };
    rlbReciboHeader->BeforePrint = soNaPrimeira;
    rlbReciboHeaderBarra->BeforePrint = soNaPrimeira;
    rlbDivisaoRecibo->BeforePrint = soNaPrimeira;
    rlbEmitente->BeforePrint = [this](Band &, bool &print) { rlbEmitenteBeforePrint(print); };
    rlbItens->BeforePrint = [this](Band &, bool &print) { rlbItensBeforePrint(print); };
    RLBandInfAd->BeforePrint = [this](Band &, bool &print) { RLBandInfAdBeforePrint(print); };
    // This hook leaves the print flag alone: whether the continuation appears is settled by the
    // band's visible property in DividirDadosAdicionais, and the hook decides only about the page
    // break.
    rlbContinuacaoInformacoesComplementares->BeforePrint = [this](Band &, bool &) {
        rlbContinuacaoInformacoesComplementaresBeforePrint();
    };
    rlbDadosAdicionais->BeforePrint = [this](Band &, bool &) { rlbDadosAdicionaisBeforePrint(); };
}

TfrlDANFeRLRetrato::~TfrlDANFeRLRetrato()
{
    // The report keeps a bare pointer to the row source that this object owns. It is cleared
    // before the members are destroyed, so the report never holds a pointer to a source that is
    // gone.
    RLNFe.Relatorio.source = nullptr;
}

void TfrlDANFeRLRetrato::Registrar()
{
    // Hands over a factory and not an instance, so each request for the portrait layout gets a
    // fresh form whose geometry and fonts start from the design.
    TRADuNFeDANFeRL::RegistrarLayout(TLayoutDANFeRL::Retrato,
                                     [] { return std::make_unique<TfrlDANFeRLRetrato>(); });
}

// The layout registers itself; the linker keeps this unit through the symbol below.
extern "C" void vx_nfe_danfe_retrato_registrado() {}

namespace {
// Initialising this constant runs the registration when the program starts. The value is never
// read; what counts is the call made while computing it.
const bool retratoRegistrado = [] {
    TfrlDANFeRLRetrato::Registrar();
    return true;
}();
}

// Adds one box, made of frame, caption and value, to a row of the given vector, with texts set in
// by 3 on both sides. Tops are left at 0 because row height and fonts are not known yet;
// DisporCaixa sets them. The returned reference points into the vector, so use it before the next
// call: a further push_back may move the elements. Captions get no name here, so a caller that
// must find one later names it.
TfrlDANFeRLRetrato::Celula &TfrlDANFeRLRetrato::NovaCelula(std::vector<Celula> &ACaixa, Band *ABanda,
                                                           int ALinha, const QString &ALegenda,
                                                           const QString &ANomeValor, double ALeft,
                                                           double AWidth, Alignment AAlinhamento)
{
    Celula c;
    c.linha = ALinha;
    c.quadro = retratoQuadro(ABanda, ALeft, 0, AWidth, 31);
    c.legenda =
        retratoRotulo(ABanda, QString(), ALegenda, ALeft + 3, 0, AWidth - 6, 5.5, false, kRetratoLegenda);
    c.valor = retratoRotulo(ABanda, ANomeValor, QString(), ALeft + 3, 0, AWidth - 6, 8, false, kRetratoDado,
                            AAlinhamento);
    ACaixa.push_back(c);
    return ACaixa.back();
}

// Places the boxes of a section by row number. With a top of 11 and rows of 30, row 1 starts at 41
// and its frame is 31 high, so its lower line falls on the upper line of row 2 and no double rule
// shows. The value sits on the bottom of the row at the height of its font, which is why fonts
// must be set before this runs.
void TfrlDANFeRLRetrato::DisporCaixa(std::vector<Celula> &ACaixa, double ATopo, double AAltura)
{
    for (Celula &c : ACaixa) {
        const double topo = ATopo + c.linha * AAltura;
        c.quadro->top = topo;
        c.quadro->height = AAltura + 1;
        c.legenda->top = topo + 1;
        c.valor->height = vxreport::lineHeight(c.valor->font) + 1;
        c.valor->top = topo + AAltura - c.valor->height;
    }
}

// Builds the ordinary stub: a left part of 630 for the receipt text, date and signature, and a
// right part of 120 for number and series. The lines are gathered in m_quadroCanhoto so that
// continuous forms can hide them together, and the two lines that depend on the summary are also
// named for Canhoto to move.
void TfrlDANFeRLRetrato::CriarCanhoto()
{
    Band *b = rlbReciboHeader;
    const double direita = kRetratoLargura - 120;
    m_quadroCanhoto.push_back(retratoQuadro(b, 0, 0, kRetratoLargura, 48));
    m_quadroCanhoto.push_back(retratoLinhaV(b, direita, 0, 48));
    auto *divisor = retratoLinhaH(b, 0, 25, direita);
    divisor->name = QStringLiteral("rllCanhotoDivisor");
    m_quadroCanhoto.push_back(divisor);
    auto *vertical = retratoLinhaV(b, 160, 25, 23);
    vertical->name = QStringLiteral("rllCanhotoVertical");
    m_quadroCanhoto.push_back(vertical);
    // The caption is a template whose %s is replaced by the issuer's name in Emitente, which keeps
    // its own copy of the template for later notes.
    retratoRotulo(
        b, QStringLiteral("rllRecebemosDe"),
        retratoU("RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO"), 3, 2,
        direita - 6, 6, false, kRetratoCanhoto);
    retratoRotulo(b, QStringLiteral("rllResumo"), QString(), 3, 12, direita - 6, 6, false, kRetratoMenor);
    retratoRotulo(b, QStringLiteral("rllDataRecebimento"), QStringLiteral("DATA DE RECEBIMENTO"), 3, 28, 150,
                  5.5, false, kRetratoLegenda);
    retratoRotulo(b, QStringLiteral("rllIdentificacao"), retratoU("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"),
                  163, 28, 300, 5.5, false, kRetratoLegenda);
    retratoRotulo(b, QStringLiteral("rllNFe"), QStringLiteral("NF-e"), direita, 3, 120, 12, true, 0,
                  Alignment::Center);
    retratoRotulo(b, QStringLiteral("rllNumNF0"), QString(), direita, 21, 120, 8, true, 0, Alignment::Center);
    retratoRotulo(b, QStringLiteral("rllSERIE0"), QString(), direita, 33, 120, 8, true, 0, Alignment::Center);
    // Measures the additional-data text; never printed.
    auto *aux =
        retratoMemo(b, QStringLiteral("rlmDadosAdicionaisAuxiliar"), 0, 0, 100, 10, 8, false, kRetratoInfCpl);
    aux->visible = false;
}

// The stub variant with a bar code stays hidden until Canhoto selects it. Its texts are created
// empty because Canhoto copies caption and font from the ordinary stub, so those controls must
// exist and be filled even when that stub is not printed.
void TfrlDANFeRLRetrato::CriarCanhotoBarra()
{
    Band *b = rlbReciboHeaderBarra;
    b->visible = false;
    auto *q = retratoQuadro(b, 0, 0, kRetratoLargura, 65);
    q->name = QStringLiteral("RLBarraQuadro");
    auto *sep = retratoLinhaV(b, 447, 0, 65);
    sep->name = QStringLiteral("RLBarraSeparador");
    retratoRotulo(b, QStringLiteral("RLBarraRecebemosDe"), QString(), 3, 2, 440, 6, false, kRetratoCanhoto);
    retratoRotulo(b, QStringLiteral("RLBarraResumo"), QString(), 3, 17, 440, 6, false, kRetratoMenor);
    auto *linha = retratoLinhaH(b, 0, 37, 447);
    linha->name = QStringLiteral("RLBarraDivisor");
    auto *vert = retratoLinhaV(b, 147, 37, 28);
    vert->name = QStringLiteral("RLBarraVertical");
    retratoRotulo(b, QStringLiteral("rlBarraDataRecebimento"), QStringLiteral("DATA DE RECEBIMENTO"), 3, 38,
                  140, 5.5, false, kRetratoLegenda);
    retratoRotulo(b, QStringLiteral("rlBarraIdentificacao"),
                  retratoU("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), 150, 38, 290, 5.5, false,
                  kRetratoLegenda);
    retratoRotulo(b, QStringLiteral("rllBarraNFe"), QStringLiteral("NF-e"), 450, 3, 38, 9, true, 0);
    retratoRotulo(b, QStringLiteral("rllBarraNumNF"), QString(), 490, 3, 108, 9, true, 0);
    retratoRotulo(b, QStringLiteral("rllBarraSERIE"), QString(), 600, 3, 140, 9, false, 0);
    // Narrower modules leave the code its quiet zones inside the stub's right part.
    retratoBarras(b, QStringLiteral("RLBarraBarcode"), 474, 40, 22)->moduleWidth = 0.9;
}

// The header is split into issuer (0 to 300), title and number (300 to 420) and key (420 to 750).
// The right part is stacked from three frames of 44, 24 and 52, which add up to the 120 of the
// issuer box; changing one means adjusting its neighbours.
void TfrlDANFeRLRetrato::CriarEmitente()
{
    Band *b = rlbEmitente;
    const double h = kRetratoAlturaEmitente;
    auto *quadro = retratoQuadro(b, 0, 0, 300, h);
    quadro->name = QStringLiteral("rlsQuadroEmitente");
    retratoRotulo(b, QStringLiteral("rllEmitente"), QStringLiteral("IDENTIFICAÇAO DO EMITENTE"), 0, 2, 300,
                  5.5, false, kRetratoLegenda, Alignment::Center);
    auto *logo = b->add<vxreport::Image>();
    logo->name = QStringLiteral("rliLogo");
    logo->left = 4;
    logo->top = 14;
    logo->width = 90;
    logo->height = 90;
    logo->scaled = true;
    logo->center = true;
    auto *nome = retratoMemo(b, QStringLiteral("rlmEmitente"), 98, 14, 198, 28, 8, true, kRetratoNomeEmitente,
                             Alignment::Center);
    nome->wordWrap = true;
    auto *end =
        retratoMemo(b, QStringLiteral("rlmEndereco"), 98, 42, 198, 63, 7, false, 0, Alignment::Center);
    end->wordWrap = true;

    auto *qDanfe = retratoQuadro(b, 300, 0, 120, h);
    qDanfe->name = QStringLiteral("rlsQuadroDANFE");
    retratoRotulo(b, QStringLiteral("rllDANFE"), QStringLiteral("DANFE"), 300, 4, 120, 12, true, 0,
                  Alignment::Center);
    retratoRotulo(b, QStringLiteral("rllDocumento1"), QStringLiteral("DOCUMENTO AUXILIAR DA"), 300, 23, 120,
                  5.5, false, 0, Alignment::Center);
    retratoRotulo(b, QStringLiteral("rllDocumento2"), retratoU("NOTA FISCAL ELETRÔNICA"), 300, 32, 120, 5.5,
                  false, 0, Alignment::Center);
    retratoRotulo(b, QStringLiteral("rllTipoEntrada"), QStringLiteral("0 - ENTRADA"), 312, 46, 70, 6.5, false,
                  0);
    retratoRotulo(b, QStringLiteral("rllTipoSaida"), retratoU("1 - SAÍDA"), 312, 56, 70, 6.5, false, 0);
    auto *qes = retratoQuadro(b, 384, 46, 22, 20);
    qes->name = QStringLiteral("rlsQuadroEntradaSaida");
    retratoRotulo(b, QStringLiteral("rllEntradaSaida"), QString(), 384, 49, 22, 10, true, kRetratoDado,
                  Alignment::Center);
    retratoRotulo(b, QStringLiteral("rllNumNF1"), QString(), 300, 72, 120, 9, true, 0, Alignment::Center);
    retratoRotulo(b, QStringLiteral("rllSERIE1"), QString(), 300, 86, 120, 8, true, 0, Alignment::Center);
    // The page number is aligned right up to 360 and the page count starts at 360 with its slash,
    // so the two read as one text, such as "fl. 1/3", whatever the number of digits.
    auto *pagina = b->add<vxreport::SystemInfo>();
    pagina->name = QStringLiteral("rllPageNumber");
    pagina->info = vxreport::SystemInfo::PageNumber;
    pagina->prefix = QStringLiteral("fl. ");
    pagina->alignment = Alignment::Right;
    pagina->left = 300;
    pagina->top = 100;
    pagina->width = 60;
    pagina->font = vxreport::reportFont(QStringLiteral("Arial"), 8, true);
    pagina->height = vxreport::lineHeight(pagina->font) + 1;
    auto *ultima = b->add<vxreport::SystemInfo>();
    ultima->name = QStringLiteral("rllLastPage");
    ultima->info = vxreport::SystemInfo::PageCount;
    ultima->prefix = QStringLiteral("/");
    ultima->left = 360;
    ultima->top = 100;
    ultima->width = 60;
    ultima->font = pagina->font;
    ultima->height = pagina->height;

    auto *qBarras = retratoQuadro(b, 420, 0, kRetratoLargura - 420, 44);
    qBarras->name = QStringLiteral("rlsQuadroBarras");
    auto *qChave = retratoQuadro(b, 420, 44, kRetratoLargura - 420, 24);
    qChave->name = QStringLiteral("rlsQuadroChave");
    auto *qPortal = retratoQuadro(b, 420, 68, kRetratoLargura - 420, h - 68);
    qPortal->name = QStringLiteral("rlsQuadroPortal");
    retratoRotulo(b, QStringLiteral("rllChaveAcesso"), QStringLiteral("CHAVE DE ACESSO"), 423, 45, 200, 5.5,
                  false, kRetratoLegenda);
    retratoRotulo(b, QStringLiteral("rllChave"), QString(), 420, 54, kRetratoLargura - 420, 8, true, 0,
                  Alignment::Center);
    retratoRotulo(b, QStringLiteral("rllDadosVariaveis1a"),
                  QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"), 420, 74,
                  kRetratoLargura - 420, 7, false, kRetratoPortal, Alignment::Center);
    retratoRotulo(b, QStringLiteral("rllDadosVariaveis1b"), QStringLiteral("www.nfe.fazenda.gov.br/portal"),
                  420, 86, kRetratoLargura - 420, 7, true, kRetratoPortal, Alignment::Center);
    retratoRotulo(b, QStringLiteral("rllDadosVariaveis1c"),
                  QStringLiteral("ou no site da Sefaz Autorizadora"), 420, 98, kRetratoLargura - 420, 7,
                  false, kRetratoPortal, Alignment::Center);
    // This text overlaps the three portal lines and the contingency bar code on purpose: the same
    // box serves all of them. Cabecalho decides which one is seen, so none of them may be made
    // visible without hiding the others.
    retratoRotulo(b, QStringLiteral("rllXmotivo"), QString(), 420, 80, kRetratoLargura - 420, 10, true, 0,
                  Alignment::Center);
    // The left edge centres a code taken to be 233 wide in the 330 of the right part: 420 + (330 -
    // 233) / 2 = 468.5. The key's code below is centred in the same way, with a width of 277.
    retratoBarras(b, QStringLiteral("rlbCodigoBarrasFS"), 420 + (kRetratoLargura - 420 - 233) / 2, 74, 40);
    retratoBarras(b, QStringLiteral("rlbCodigoBarras"), 420 + (kRetratoLargura - 420 - 277) / 2, 4, 36);

    NovaCelula(m_emitente, b, 0, retratoU("NATUREZA DE OPERAÇÃO"), QStringLiteral("rllNatOperacao"), 0, 420);
    Celula &prot = NovaCelula(m_emitente, b, 0, QString(), QStringLiteral("rllDadosVariaveis3"), 420,
                              kRetratoLargura - 420, Alignment::Center);
    // The protocol's caption needs a name because Status hides it and Cabecalho rewrites it;
    // NovaCelula leaves captions unnamed.
    prot.legenda->name = QStringLiteral("rllDadosVariaveis3_Descricao");
    NovaCelula(m_emitente, b, 1, retratoU("INSCRIÇÃO ESTADUAL"), QStringLiteral("rllInscricaoEstadual"), 0,
               250);
    NovaCelula(m_emitente, b, 1, retratoU("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."),
               QStringLiteral("rllInscrEstSubst"), 250, 250);
    NovaCelula(m_emitente, b, 1, QStringLiteral("CNPJ / CPF"), QStringLiteral("rllCNPJ"), 500,
               kRetratoLargura - 500);
}

// Each row must fill the 750 of the page exactly, for instance 370 + 160 + 100 + 120 in the
// second. The last box of a row takes the width less its own left, so a change to an inner box
// must be balanced by its neighbours.
void TfrlDANFeRLRetrato::CriarDestinatario()
{
    Band *b = rlbDestinatario;
    retratoRotulo(b, QStringLiteral("rllDestinatario"), retratoU("DESTINATÁRIO / REMETENTE"), 0, 0, 300, 6.5,
                  true, kRetratoSecao);
    const double w = kRetratoLargura;
    NovaCelula(m_destinatario, b, 0, retratoU("NOME / RAZÃO SOCIAL"), QStringLiteral("rllDestNome"), 0, 470);
    NovaCelula(m_destinatario, b, 0, QStringLiteral("CNPJ / CPF"), QStringLiteral("rllDestCNPJ"), 470, 160,
               Alignment::Center);
    NovaCelula(m_destinatario, b, 0, retratoU("DATA DA EMISSÃO"), QStringLiteral("rllEmissao"), 630, w - 630,
               Alignment::Center);
    NovaCelula(m_destinatario, b, 1, retratoU("ENDEREÇO"), QStringLiteral("rllDestEndereco"), 0, 370);
    NovaCelula(m_destinatario, b, 1, QStringLiteral("BAIRRO / DISTRITO"), QStringLiteral("rllDestBairro"),
               370, 160);
    NovaCelula(m_destinatario, b, 1, QStringLiteral("CEP"), QStringLiteral("rllDestCEP"), 530, 100,
               Alignment::Center);
    NovaCelula(m_destinatario, b, 1, retratoU("DATA SAÍDA / ENTRADA"), QStringLiteral("rllSaida"), 630,
               w - 630, Alignment::Center);
    NovaCelula(m_destinatario, b, 2, retratoU("MUNICÍPIO"), QStringLiteral("rllDestCidade"), 0, 300);
    NovaCelula(m_destinatario, b, 2, QStringLiteral("FONE / FAX"), QStringLiteral("rllDestFone"), 300, 130,
               Alignment::Center);
    NovaCelula(m_destinatario, b, 2, QStringLiteral("UF"), QStringLiteral("rllDestUF"), 430, 40,
               Alignment::Center);
    NovaCelula(m_destinatario, b, 2, retratoU("INSCRIÇÃO ESTADUAL"), QStringLiteral("rllDestIE"), 470, 160,
               Alignment::Center);
    NovaCelula(m_destinatario, b, 2, retratoU("HORA DA SAÍDA"), QStringLiteral("rllHoraSaida"), 630, w - 630,
               Alignment::Center);
}

// One routine serves both the pickup and the delivery address. The value names are built from a
// shared stem and the prefix, and Local builds the same names again to fill them, so both must
// change together.
void TfrlDANFeRLRetrato::CriarLocal(Band *ABanda, const QString &ATitulo, const QString &APrefixo,
                                    bool AEntrega)
{
    std::vector<Celula> &caixa = AEntrega ? m_entrega : m_retirada;
    const QString p = QStringLiteral("RLLquadro") + APrefixo;
    retratoRotulo(ABanda, QString(), ATitulo, 0, 0, 400, 6.5, true, kRetratoSecao);
    const double w = kRetratoLargura;
    NovaCelula(caixa, ABanda, 0, retratoU("NOME / RAZÃO SOCIAL"), p + QStringLiteral("Nome"), 0, 470);
    NovaCelula(caixa, ABanda, 0, QStringLiteral("CNPJ / CPF"), p + QStringLiteral("Documento"), 470, 160,
               Alignment::Center);
    NovaCelula(caixa, ABanda, 0, retratoU("INSCRIÇÃO ESTADUAL"), p + QStringLiteral("IE"), 630, w - 630,
               Alignment::Center);
    NovaCelula(caixa, ABanda, 1, retratoU("ENDEREÇO"), p + QStringLiteral("Endereco"), 0, 370);
    NovaCelula(caixa, ABanda, 1, QStringLiteral("BAIRRO / DISTRITO"), p + QStringLiteral("Bairro"), 370, 160);
    // The postcode's control name differs in case between the two boxes, "Cep" for delivery and
    // "CEP" for pickup. Local makes the same distinction, since a lookup with the other spelling
    // would not match.
    NovaCelula(caixa, ABanda, 1, QStringLiteral("CEP"),
               p + (AEntrega ? QStringLiteral("Cep") : QStringLiteral("CEP")), 530, w - 530,
               Alignment::Center);
    NovaCelula(caixa, ABanda, 2, retratoU("MUNICÍPIO"), p + QStringLiteral("Municipio"), 0, 400);
    NovaCelula(caixa, ABanda, 2, QStringLiteral("UF"), p + QStringLiteral("UF"), 400, 50, Alignment::Center);
    NovaCelula(caixa, ABanda, 2, QStringLiteral("TELEFONE / FAX"), p + QStringLiteral("Telefone"), 450,
               w - 450, Alignment::Center);
}

void TfrlDANFeRLRetrato::CriarFatura()
{
    const double w = kRetratoLargura;
    // Invoice: captions in a grey strip over the data line.
    Band *b = rlbFaturaReal;
    retratoRotulo(b, QString(), QStringLiteral("FATURA"), 0, 0, 200, 6.5, true, kRetratoSecao);
    // The strip has to be opaque for its grey to show, and it is added before the captions that
    // stand on it. Its final height comes from Geometria, once the height of the data line is
    // known.
    auto *faixa =
        retratoRotulo(b, QStringLiteral("rllFaturaFaixa"), QString(), 0, kRetratoTopoCaixa, w, 5, false, 0);
    faixa->transparent = false;
    faixa->background = kRetratoCinza;
    m_quadroFatura = retratoQuadro(b, 0, kRetratoTopoCaixa, w, 31);
    const struct
    {
        const char *legenda;
        const char *nomeLegenda;
        const char *nomeValor;
        double left;
    } campos[] = {{"PAGAMENTO", "rllFaturaPagamento", "RlbDadoPagamento", 3},
                  {"NÚMERO", "rllFaturaNumero", "RlbDadoNumero", 264},
                  {"VALOR ORIGINAL", "rllFaturaValorOriginal", "RlbDadoValorOriginal", 439},
                  {"VALOR DESCONTO", "rllFaturaValorDesconto", "RlbDadoValorDesconto", 541},
                  {"VALOR LÍQUIDO", "rllFaturaValorLiquido", "RlbDadoValorLiquido", 652}};
    // The payment text at the left edge may take 250 because nothing stands before the number at
    // 264; the other fields get 95, which keeps each clear of the next one. The tops set here are
    // provisional for the data line, as Geometria moves it.
    for (const auto &c : campos) {
        retratoRotulo(b, QString::fromLatin1(c.nomeLegenda), retratoU(c.legenda), c.left,
                      kRetratoTopoCaixa + 1, 95, 5.5, false, kRetratoLegenda);
        retratoRotulo(b, QString::fromLatin1(c.nomeValor), QString(), c.left, kRetratoTopoCaixa + 14,
                      c.left < 10 ? 250 : 95, 8, false, kRetratoDado);
    }

    // Duplicates, four to a row.
    const double coluna = w / 4;
    b = rlbFatura;
    retratoRotulo(b, QString(), QStringLiteral("DUPLICATAS"), 0, 0, 200, 6.5, true, kRetratoSecao);
    auto *faixaDup = retratoRotulo(b, QString(), QString(), 0, kRetratoTopoCaixa, w, 5, false, 0);
    faixaDup->transparent = false;
    faixaDup->background = kRetratoCinza;
    faixaDup->height = 10;
    m_quadroDuplicatas = retratoQuadro(b, 0, kRetratoTopoCaixa, w, 27);
    // Captions repeat for each of the four groups, 187.5 apart. The dividing lines start at the
    // second group, since the frame already closes the left side, and are kept in a list because
    // they must grow with the number of rows.
    for (int k = 0; k < 4; ++k) {
        const double x = k * coluna;
        retratoRotulo(b, QString(), retratoU("Nº DUPLICATA"), x + 3, kRetratoTopoCaixa + 1, 70, 5.5, false,
                      kRetratoLegenda);
        retratoRotulo(b, QString(), QStringLiteral("VENC."), x + 62, kRetratoTopoCaixa + 1, 58, 5.5, false,
                      kRetratoLegenda);
        retratoRotulo(b, QString(), QStringLiteral("VALOR"), x + 122, kRetratoTopoCaixa + 1, coluna - 126,
                      5.5, false, kRetratoLegenda, Alignment::Right);
        if (k > 0)
            m_linhasFatura.push_back(retratoLinhaV(b, x, kRetratoTopoCaixa, 27));
    }
    // Names count from 1 while the position counts from 0. Duplicate 6 has i = 5, so it stands in
    // group 1 (x = 187.5) of row 1, at y = 11 + 12 + 13 = 36. The names are the link used by
    // Fatura, which also counts from 1.
    for (int n = 1; n <= kRetratoMaxDuplicatas; ++n) {
        const int i = n - 1;
        const double x = (i % 4) * coluna;
        const double y = kRetratoTopoCaixa + 12 + (i / 4) * 13;
        const QString s = QString::number(n);
        retratoRotulo(b, QStringLiteral("rllFatNum") + s, QString(), x + 3, y, 58, 7, false, 0);
        retratoRotulo(b, QStringLiteral("rllFatData") + s, QString(), x + 62, y, 58, 7, false, 0);
        retratoRotulo(b, QStringLiteral("rllFatValor") + s, QString(), x + 122, y, coluna - 126, 7, false, 0,
                      Alignment::Right);
    }

    // Payments, four to a row.
    b = rlbPagamentoReal;
    retratoRotulo(b, QString(), QStringLiteral("PAGAMENTO"), 0, 0, 200, 6.5, true, kRetratoSecao);
    auto *faixaPag = retratoRotulo(b, QString(), QString(), 0, kRetratoTopoCaixa, w, 5, false, 0);
    faixaPag->transparent = false;
    faixaPag->background = kRetratoCinza;
    faixaPag->height = 10;
    m_quadroPagamentos = retratoQuadro(b, 0, kRetratoTopoCaixa, w, 27);
    for (int k = 0; k < 4; ++k) {
        const double x = k * coluna;
        retratoRotulo(b, QString(), retratoU("DESCRIÇÃO"), x + 3, kRetratoTopoCaixa + 1, 110, 5.5, false,
                      kRetratoLegenda);
        retratoRotulo(b, QString(), QStringLiteral("VALOR"), x + 115, kRetratoTopoCaixa + 1, coluna - 119,
                      5.5, false, kRetratoLegenda, Alignment::Right);
        if (k > 0)
            m_linhasPagamento.push_back(retratoLinhaV(b, x, kRetratoTopoCaixa, 27));
    }
    // Unlike the duplicates, the payment labels are numbered from 0, and Fatura looks them up in
    // the same way. The grid is the same: four groups to a row, rows 13 apart.
    for (int i = 0; i < kRetratoMaxPagamentos; ++i) {
        const double x = (i % 4) * coluna;
        const double y = kRetratoTopoCaixa + 12 + (i / 4) * 13;
        const QString s = QString::number(i);
        retratoRotulo(b, QStringLiteral("RLPagDescricao") + s, QString(), x + 3, y, 110, 7, false, 0);
        retratoRotulo(b, QStringLiteral("RLPagValor") + s, QString(), x + 115, y, coluna - 119, 7, false, 0,
                      Alignment::Right);
    }
}

// Creates the twelve tax boxes. The order of the first six matters: Impostos takes the fifth as
// the approximate tax and the sixth as the products' total by position, not by name.
void TfrlDANFeRLRetrato::CriarImposto()
{
    Band *b = rlbImposto;
    retratoRotulo(b, QString(), retratoU("CÁLCULO DO IMPOSTO"), 0, 0, 300, 6.5, true, kRetratoSecao);
    const struct
    {
        const char *legenda;
        const char *nome;
        int linha;
    } campos[] = {{"BASE DE CÁLCULO DO ICMS", "rllBaseICMS", 0},
                  {"VALOR DO ICMS", "rllValorICMS", 0},
                  {"BASE CÁLC. ICMS SUBST.", "rllBaseICMSST", 0},
                  {"VALOR DO ICMS SUBST.", "rllValorICMSST", 0},
                  {"VALOR APROX. DOS TRIBUTOS", "rllTotalTributos", 0},
                  {"VALOR TOTAL DOS PRODUTOS", "rllTotalProdutos", 0},
                  {"VALOR DO FRETE", "rllValorFrete", 1},
                  {"VALOR DO SEGURO", "rllValorSeguro", 1},
                  {"DESCONTO", "rllDescontos", 1},
                  {"OUTRAS DESP. ACESS.", "rllAcessorias", 1},
                  {"VALOR DO IPI", "rllValorIPI", 1},
                  {"VALOR TOTAL DA NOTA", "rllTotalNF", 1}};
    // Second row: five boxes up to the note's total under the products' box.
    const double linha2[] = {0, 115, 230, 345, 460, 576};
    int k2 = 0;
    // Boxes of the first row get a placeholder of 0 and 100, because their widths depend on
    // whether the tax box is printed and Impostos works them out. The second row is fixed: the
    // fifth box runs from 460 to 576 and the last takes the rest, 750 - 576 = 174.
    for (const auto &c : campos) {
        double left = 0, width = 100;
        if (c.linha == 1) {
            left = linha2[k2];
            width = (k2 < 5 ? linha2[k2 + 1] : kRetratoLargura) - left;
            ++k2;
        }
        Celula &cel = NovaCelula(m_imposto, b, c.linha, retratoU(c.legenda), QString::fromLatin1(c.nome),
                                 left, width, Alignment::Right);
        // The narrow boxes of the first row take their long captions in a smaller face.
        cel.legenda->font.setPointSizeF(5);
        // The caption of this box is reduced further to fit the narrowest slot, 116 wide.
        if (QLatin1String(c.nome) == QLatin1String("rllTotalTributos")) {
            cel.legenda->name = QStringLiteral("rllTituloTotalTributos");
            cel.legenda->font.setPointSizeF(4.5);
        }
    }
}

// The first two rows go to m_transporte and the volume row to its own vector, because Geometria
// stretches only that row when the note has several volumes. The order of m_volumes must match the
// list of texts built in Transporte, which fills it by index.
void TfrlDANFeRLRetrato::CriarTransporte()
{
    Band *b = rlbTransp;
    retratoRotulo(b, QString(), QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"), 0, 0, 400, 6.5, true,
                  kRetratoSecao);
    const double w = kRetratoLargura;
    NovaCelula(m_transporte, b, 0, retratoU("RAZÃO SOCIAL"), QStringLiteral("rllTransNome"), 0, 270);
    NovaCelula(m_transporte, b, 0, QStringLiteral("FRETE POR CONTA"), QStringLiteral("rllTransModFrete"), 270,
               130, Alignment::Center);
    NovaCelula(m_transporte, b, 0, retratoU("CÓDIGO ANTT"), QStringLiteral("rllTransCodigoANTT"), 400, 90,
               Alignment::Center);
    NovaCelula(m_transporte, b, 0, retratoU("PLACA DO VEÍCULO"), QStringLiteral("rllTransPlaca"), 490, 90,
               Alignment::Center);
    NovaCelula(m_transporte, b, 0, QStringLiteral("UF"), QStringLiteral("rllTransUFPlaca"), 580, 30,
               Alignment::Center);
    NovaCelula(m_transporte, b, 0, QStringLiteral("CNPJ / CPF"), QStringLiteral("rllTransCNPJ"), 610, w - 610,
               Alignment::Center);
    NovaCelula(m_transporte, b, 1, retratoU("ENDEREÇO"), QStringLiteral("rllTransEndereco"), 0, 340);
    NovaCelula(m_transporte, b, 1, retratoU("MUNICÍPIO"), QStringLiteral("rllTransCidade"), 340, 240);
    NovaCelula(m_transporte, b, 1, QStringLiteral("UF"), QStringLiteral("rllTransUF"), 580, 30,
               Alignment::Center);
    NovaCelula(m_transporte, b, 1, retratoU("INSCRIÇÃO ESTADUAL"), QStringLiteral("rllTransIE"), 610, w - 610,
               Alignment::Center);
    NovaCelula(m_volumes, b, 2, QStringLiteral("QUANTIDADE"), QStringLiteral("rllTransQTDE"), 0, 90,
               Alignment::Right);
    NovaCelula(m_volumes, b, 2, retratoU("ESPÉCIE"), QStringLiteral("rllTransEspecie"), 90, 140);
    NovaCelula(m_volumes, b, 2, QStringLiteral("MARCA"), QStringLiteral("rllTransMarca"), 230, 140);
    NovaCelula(m_volumes, b, 2, retratoU("NUMERAÇÃO"), QStringLiteral("rllTransNumeracao"), 370, 130);
    NovaCelula(m_volumes, b, 2, QStringLiteral("PESO BRUTO"), QStringLiteral("rllTransPesoBruto"), 500, 125,
               Alignment::Right);
    NovaCelula(m_volumes, b, 2, retratoU("PESO LÍQUIDO"), QStringLiteral("rllTransPesoLiq"), 625, w - 625,
               Alignment::Right);
}

// Creates the large grey stamp and the contingency notice. The stamp's band is switched off at
// each preparation and on again by Status; the notice's band is governed by Cabecalho.
void TfrlDANFeRLRetrato::CriarAvisos()
{
    auto *carimbo = retratoRotulo(rlbCanceladaDenegada, QStringLiteral("RLLCanceladaDenegada"), QString(), 0,
                                  4, kRetratoLargura, 26, true, 0, Alignment::Center);
    carimbo->color = QColor(0xA0, 0xA0, 0xA0);
    retratoRotulo(rlbAvisoContingencia, QStringLiteral("rllAvisoContingencia"), QString(), 0, 2,
                  kRetratoLargura, 8, true, 0, Alignment::Center);
    retratoRotulo(rlbAvisoContingencia, QStringLiteral("rllContingencia"), QString(), 0, 13, kRetratoLargura,
                  6.5, false, kRetratoMenor, Alignment::Center);
}

void TfrlDANFeRLRetrato::CriarItens()
{
    Band *c = rlbCabecalhoItens;
    Band *it = rlbItens;
    retratoRotulo(c, QStringLiteral("rllDadosProdutos"), retratoU("DADOS DO PRODUTO / SERVIÇOS"), 0, 0, 400,
                  6.5, true, kRetratoSecao);
    auto *quadro = retratoQuadro(c, 0, kRetratoTopoCaixa, kRetratoLargura, kRetratoAlturaCabecalhoItens - 11);
    quadro->name = QStringLiteral("rlsQuadroItens");
    // The left side of the item line is drawn by the band's own border, the right side by a
    // separate line. That line does not stretch by itself, so rlbItensBeforePrint sets its height
    // for each product.
    it->borderLeft = true;
    retratoLinhaV(it, kRetratoLargura, 0, 12)->name = QStringLiteral("rllBordaItem");

    // The alternate-colour background lies under the item line.
    auto *fundo =
        retratoRotulo(it, QStringLiteral("FundoItem"), QString(), 0, 0, kRetratoLargura, 5, false, 0);
    fundo->transparent = false;
    fundo->visible = false;

    // Builds a whole item column: a caption memo, a second caption line, one divider in each band
    // and the value. All start at the left edge because Colunas positions them per note. The
    // description becomes a memo that stretches and the others become labels, and
    // rlbItensBeforePrint casts the values on that basis; changing a kind here means changing the
    // cast there.
    auto coluna = [&](Coluna &col, const QString &nomeCab, const QString &cab1, const QString &cab2,
                      const QString &nomeValor, Alignment al) {
        auto *m = retratoMemo(c, nomeCab, 0, 14, 40, 14, 5, false, kRetratoLegenda, Alignment::Center);
        m->lines = cab1;
        col.cabecalho = m;
        col.cabecalho2 = retratoRotulo(c, nomeCab + QStringLiteral("2"), cab2, 0, 21, 40, 5, false,
                                       kRetratoLegenda, Alignment::Center);
        col.divisorCab = retratoLinhaV(c, 0, kRetratoTopoCaixa, kRetratoAlturaCabecalhoItens - 11);
        col.divisorItem = retratoLinhaV(it, 0, 0, 12);
        if (nomeValor == QLatin1String("rlmDescricao")) {
            auto *d = retratoMemo(it, nomeValor, 0, 1, 40, 10, 6, false, kRetratoValorItem);
            d->autoStretch = true;
            col.valor = d;
        } else {
            col.valor = retratoRotulo(it, nomeValor, QString(), 0, 1, 40, 6, false, kRetratoValorItem, al);
        }
    };
    coluna(m_codigo, QStringLiteral("rlmCodProd"), QString(), QString(), QStringLiteral("txtCodigo"),
           Alignment::Left);
    coluna(m_descricao, QStringLiteral("rlmDescricaoProduto"), QString(), QString(),
           QStringLiteral("rlmDescricao"), Alignment::Left);
    coluna(m_ncm, QStringLiteral("rllCabNCM"), QStringLiteral("NCM / SH"), QString(),
           QStringLiteral("txtNCM"), Alignment::Center);
    coluna(m_cst, QStringLiteral("rllCabCST"), QStringLiteral("CST"), QString(), QStringLiteral("txtCST"),
           Alignment::Center);
    coluna(m_cfop, QStringLiteral("rllCabCFOP"), QStringLiteral("CFOP"), QString(), QStringLiteral("txtCFOP"),
           Alignment::Center);
    coluna(m_unidade, QStringLiteral("rllCabUnidade"), QStringLiteral("UNID."), QString(),
           QStringLiteral("txtUnidade"), Alignment::Center);
    coluna(m_quantidade, QStringLiteral("rllCabQuantidade"), QStringLiteral("QUANT."), QString(),
           QStringLiteral("txtQuantidade"), Alignment::Right);
    coluna(m_valorUnitario, QStringLiteral("rllCabValorUnitario"), QStringLiteral("VALOR"),
           retratoU("UNITÁRIO"), QStringLiteral("txtValorUnitario"), Alignment::Right);
    coluna(m_valorTotal, QStringLiteral("rllCabValorTotal"), QStringLiteral("VALOR"), QStringLiteral("TOTAL"),
           QStringLiteral("txtValorTotal"), Alignment::Right);
    coluna(m_desconto, QStringLiteral("rllCabDesconto"), QStringLiteral("DESCONTO"), QString(),
           QStringLiteral("txtValorDesconto"), Alignment::Right);
    coluna(m_baseICMS, QStringLiteral("rllCabBaseICMS"), QStringLiteral("BASE"), retratoU("CÁLC. ICMS"),
           QStringLiteral("txtBaseICMS"), Alignment::Right);
    coluna(m_valorICMS, QStringLiteral("rllCabValorICMS"), QStringLiteral("VALOR"),
           QStringLiteral("I.C.M.S."), QStringLiteral("txtValorICMS"), Alignment::Right);
    coluna(m_valorIPI, QStringLiteral("rllCabValorIPI"), QStringLiteral("VALOR"), QStringLiteral("I.P.I."),
           QStringLiteral("txtValorIPI"), Alignment::Right);
    coluna(m_aliqICMS, QStringLiteral("rllCabAliqICMS"), retratoU("ALÍQUOTAS"), QStringLiteral("ICMS"),
           QStringLiteral("txtAliqICMS"), Alignment::Right);
    coluna(m_aliqIPI, QStringLiteral("rllCabAliqIPI"), QString(), QStringLiteral("IPI"),
           QStringLiteral("txtAliqIPI"), Alignment::Right);
    // Two-line units and values (commercial over taxable) make the line taller.
    for (Coluna *col : {&m_unidade, &m_quantidade, &m_valorUnitario})
        col->valor->autoStretch = true;
    // The code column has no divider on its left: the frame is there.
    m_codigo.divisorCab->visible = false;
    m_codigo.divisorItem->visible = false;

    // The product's additional information has its own detail band under the item line, indented
    // by 60. It stretches with its text, and its hook refuses it when there is nothing to print.
    auto *infAd = retratoMemo(RLBandInfAd, QStringLiteral("RLMemoInfAd"), 60, 0, kRetratoLargura - 64, 9, 6,
                              false, kRetratoValorItem);
    infAd->autoStretch = true;
    RLBandInfAd->borderLeft = true;
    retratoLinhaV(RLBandInfAd, kRetratoLargura, 0, 10)->name = QStringLiteral("rllBordaInfAd");
    retratoLinhaH(rlbRodapeItens, 0, 0, kRetratoLargura);

    // Continuation of the additional data: title over the memo in a frame of four lines.
    Band *cont = rlbContinuacaoInformacoesComplementares;
    cont->visible = false;
    retratoRotulo(cont, QStringLiteral("rllContinuacao"),
                  retratoU("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), 0, 2, 500, 6.5, true,
                  kRetratoSecao);
    auto *m = retratoMemo(cont, QStringLiteral("rlmContinuacaoDadosAdicionais"), 5, 17, kRetratoLargura - 10,
                          10, 8, false, kRetratoInfCpl);
    m->autoStretch = true;
    // The order top, left, right, bottom is fixed: RLNFeBeforePrint stretches entries 1 and 2 and
    // moves entry 3 by index once the height of the text is known.
    m_quadroContinuacao.push_back(retratoLinhaH(cont, 0, 13, kRetratoLargura));
    m_quadroContinuacao.push_back(retratoLinhaV(cont, 0, 13, 16));
    m_quadroContinuacao.push_back(retratoLinhaV(cont, kRetratoLargura, 13, 16));
    m_quadroContinuacao.push_back(retratoLinhaH(cont, 0, 29, kRetratoLargura));
}

// Builds the service tax row and the additional data at the foot of the first page. The memo's
// height of 97 is the space that DividirDadosAdicionais tests the text against, so enlarging it,
// together with its frame and band, means less text goes to the continuation.
void TfrlDANFeRLRetrato::CriarRodape()
{
    Band *b = rlbISSQN;
    retratoRotulo(b, QString(), retratoU("CÁLCULO DO ISSQN"), 0, 0, 300, 6.5, true, kRetratoSecao);
    NovaCelula(m_issqn, b, 0, retratoU("INSCRIÇÃO MUNICIPAL"), QStringLiteral("rllISSQNInscricao"), 0, 185);
    NovaCelula(m_issqn, b, 0, retratoU("VALOR TOTAL DOS SERVIÇOS"), QStringLiteral("rllISSQNValorServicos"),
               185, 185, Alignment::Right);
    NovaCelula(m_issqn, b, 0, retratoU("BASE DE CÁLCULO DO ISSQN"), QStringLiteral("rllISSQNBaseCalculo"),
               370, 190, Alignment::Right);
    NovaCelula(m_issqn, b, 0, QStringLiteral("VALOR DO ISSQN"), QStringLiteral("rllISSQNValorISSQN"), 560,
               kRetratoLargura - 560, Alignment::Right);

    b = rlbDadosAdicionais;
    retratoRotulo(b, QString(), QStringLiteral("DADOS ADICIONAIS"), 0, 0, 300, 6.5, true, kRetratoSecao);
    m_quadroDadosAdicionais = retratoQuadro(b, 0, kRetratoTopoCaixa, 500, 110);
    m_quadroFisco = retratoQuadro(b, 500, kRetratoTopoCaixa, kRetratoLargura - 500, 110);
    retratoRotulo(b, QStringLiteral("rllInformacoesComplementares"), retratoU("INFORMAÇÕES COMPLEMENTARES"),
                  3, kRetratoTopoCaixa + 1, 300, 5.5, false, kRetratoLegenda);
    retratoRotulo(b, QStringLiteral("rllReservadoFisco"), QStringLiteral("RESERVADO AO FISCO"), 503,
                  kRetratoTopoCaixa + 1, 200, 5.5, false, kRetratoLegenda);
    retratoMemo(b, QStringLiteral("rlmDadosAdicionais"), 4, kRetratoTopoCaixa + 10, 492, 97, 8, false,
                kRetratoInfCpl);
    retratoMemo(b, QStringLiteral("rlmDadosFisco"), 504, kRetratoTopoCaixa + 10, kRetratoLargura - 508, 97, 7,
                false, kRetratoDado);
    // Created hidden. It carries either the test environment warning or the notice that the note
    // has no protocol, whichever step of the preparation wrote it last.
    retratoRotulo(b, QStringLiteral("rllHomologacao"), QString(), 0, 124, kRetratoLargura, 9, true, 0,
                  Alignment::Center)
        ->visible = false;
    retratoRotulo(b, QStringLiteral("rllUsuario"), QString(), 0, 138, 450, 6, false, kRetratoMenor);
    retratoRotulo(b, QStringLiteral("rllSistema"), QString(), 450, 138, kRetratoLargura - 450, 6, false,
                  kRetratoMenor, Alignment::Right);
}

// Moves the parts of a column as one. The divider stands 2 to the left of the text, so a column at
// 270 has its line at 268. Callers that need the line elsewhere must set it after this call, as
// Colunas does for the unit value and the total.
void TfrlDANFeRLRetrato::AjustarColuna(Coluna &AColuna, double ALeft, double AWidth)
{
    AColuna.cabecalho->left = ALeft;
    AColuna.cabecalho->width = AWidth;
    AColuna.cabecalho2->left = ALeft;
    AColuna.cabecalho2->width = AWidth;
    AColuna.valor->left = ALeft;
    AColuna.valor->width = AWidth;
    AColuna.divisorCab->left = ALeft - 2;
    AColuna.divisorItem->left = ALeft - 2;
}

// ---------------------------------------------------------------------------
// Preparation

QString TfrlDANFeRLRetrato::TextoDadosAdicionais() const
{
    // Gives only the part that stayed on the first page. After preparation this may be shorter
    // than the note's full text, with the rest in TextoContinuacao.
    auto *m = Controle<Memo>(QStringLiteral("rlmDadosAdicionais"));
    return m ? m->lines : QString();
}

// Tests the band and not just the memo, so a continuation that will not be printed reads as empty.
QString TfrlDANFeRLRetrato::TextoContinuacao() const
{
    auto *m = Controle<Memo>(QStringLiteral("rlmContinuacaoDadosAdicionais"));
    return m && rlbContinuacaoInformacoesComplementares->visible ? m->lines : QString();
}

// Prepares the whole document for one note. Fontes runs before the steps that measure text;
// Transporte, Impostos and Fatura run before Geometria, which needs their counts and widths;
// DividirDadosAdicionais and Canhoto read what earlier steps wrote. Moving a step without checking
// these dependencies gives wrong heights or stale texts.
void TfrlDANFeRLRetrato::RLNFeBeforePrint()
{
    vxreport::Report &r = RLNFe.Relatorio;
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TNFe &nfe = *NFeImpressa;

    // 1. Margins; the stamp hidden; the pages' switches back as designed.
    TDFeReportFortes::AjustarMargem(r, d);
    // Printing changes these switches: rlbEmitenteBeforePrint turns off the service tax and
    // additional data and rewrites the product title from page 2 on. They must be restored here or
    // a second run would start in the state of a last page. ISSQN and Status then decide again for
    // their own bands.
    rlbCanceladaDenegada->visible = false;
    rlbISSQN->visible = true;
    rlbDadosAdicionais->visible = true;
    rlbCabecalhoItens->visible = true;
    Controle<Label>(QStringLiteral("rllDadosProdutos"))->caption = retratoU("DADOS DO PRODUTO / SERVIÇOS");

    // 2. Item line height.
    rlbItens->height = d.EspacoEntreProdutos >= 13 ? d.EspacoEntreProdutos : 12;

    // 3. Logo; without one the address takes the name's place across.
    auto *logo = Controle<vxreport::Image>(QStringLiteral("rliLogo"));
    auto *nome = Controle<Memo>(QStringLiteral("rlmEmitente"));
    auto *endereco = Controle<Memo>(QStringLiteral("rlmEndereco"));
    // Without a picture, name and address both start at 4 and are 292 wide, which ends at 296 and
    // stays inside the issuer box of 300.
    if (!TDFeReportFortes::CarregarLogo(*logo, d.Logo)) {
        endereco->left = nome->left;
        endereco->width = nome->width;
        nome->left = 4;
        nome->width = 292;
        endereco->left = 4;
        endereco->width = 292;
    }

    // 4. Watermark.
    r.background.picture = QImage();
    if (!d.MarcadAgua.isEmpty() && QFileInfo::exists(d.MarcadAgua))
        r.background.load(d.MarcadAgua);

    // 5. Stub summary, credit and user lines.
    auto *sistema = Controle<Label>(QStringLiteral("rllSistema"));
    sistema->caption = d.Sistema;
    // Empty credit and user texts hide their labels. The user label is tested on the name alone,
    // because its caption always holds the print time and so is never empty.
    sistema->visible = !d.Sistema.isEmpty();
    auto *usuario = Controle<Label>(QStringLiteral("rllUsuario"));
    usuario->caption = retratoU("DATA / HORA DA IMPRESSÃO: ") + retratoDataHora(d.Agora()) +
                       QStringLiteral(" - ") + d.Usuario;
    usuario->visible = !d.Usuario.isEmpty();

    // 6. Homologation.
    auto *homologacao = Controle<Label>(QStringLiteral("rllHomologacao"));
    // Has to come before Status, which may show this same label with another text for a note that
    // has no protocol; in the other order that notice would be overwritten or hidden.
    homologacao->visible = nfe.Ide.tpAmb == taHomologacao;
    homologacao->caption = retratoU("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL");

    // 7. Status; 8. item columns.
    Status();
    Colunas();

    // 9. Continuous forms: the preprinted parts stay off.
    if (d.FormularioContinuo) {
        // On continuous forms the titles, the issuer's data and several frames are expected on the
        // paper already. The controls are hidden and not removed, because later steps still write
        // to them and Canhoto still copies from them.
        for (const char *n :
             {"rllRecebemosDe", "rllResumo", "rllDataRecebimento", "rllIdentificacao", "rllNFe", "rllDANFE",
              "rllDocumento1", "rllDocumento2", "rllTipoEntrada", "rllTipoSaida", "rlsQuadroEntradaSaida",
              "rllEmitente", "rliLogo", "rlmEmitente", "rlmEndereco", "rlsQuadroEmitente", "rllChaveAcesso",
              "rlsQuadroChave"})
            if (auto *c = Controle(QString::fromLatin1(n)))
                c->visible = false;
        for (Draw *l : m_quadroCanhoto)
            l->visible = false;
    }

    // 10. Expanded logo over the issuer box.
    if (d.ExpandeLogoMarca) {
        // The logo takes the room of name and address in the issuer box, so both are hidden. The
        // box of 268 by 101 is set before AjustarLogo, which receives the control already resized.
        nome->visible = false;
        endereco->visible = false;
        logo->left = 2;
        logo->top = 14;
        logo->width = 268;
        logo->height = 101;
        TDFeReportFortes::AjustarLogo(*logo, d.ExpandeLogoMarcaConfig());
    }

    // 11. Fonts, row geometry, texts of every box.
    Fontes();
    DadosAdicionais();
    Cabecalho();
    Emitente();
    Destinatario();
    Impostos();
    ISSQN();
    Transporte();
    Local(QStringLiteral("Entrega"), true, rlbEntrega);
    Local(QStringLiteral("Retirada"), false, rlbRetirada);
    Fatura();
    // Comes after Transporte, which sets the number of further volumes and their labels, and after
    // Fatura, which fills the texts of the boxes whose rows are placed here.
    Geometria();
    // CST caption by the issuer's regime.
    if (nfe.Emit.CRT == crt1) {
        static_cast<Memo *>(m_cst.cabecalho)->lines = QStringLiteral("CSOSN");
        m_cst.cabecalho2->caption = QStringLiteral("/ CST");
    } else {
        static_cast<Memo *>(m_cst.cabecalho)->lines = QStringLiteral("CST");
        m_cst.cabecalho2->caption = QString();
    }
    static_cast<Memo *>(m_desconto.cabecalho)->lines = QStringLiteral("DESCONTO");
    m_desconto.cabecalho2->caption = QString();
    // Needs the font and the full text already in the measuring memo, so it cannot move above
    // Fontes or DadosAdicionais. It also decides whether the continuation band exists, which the
    // next steps test.
    DividirDadosAdicionais();
    // Runs after Emitente and Cabecalho because the bar variant copies the receipt text, number,
    // series and key from the controls that those two fill.
    Canhoto();

    // 12. The continuation's frame follows its memo.
    if (rlbContinuacaoInformacoesComplementares->visible) {
        // The frame is rebuilt around the measured text. With the memo at 17 and a text 40 high,
        // the bottom line goes to 17 + 40 + 2 = 59, the sides become 59 - 13 = 46 long and the
        // band 61. An empty or tiny text still gets a height of 10.
        auto *m = Controle<Memo>(QStringLiteral("rlmContinuacaoDadosAdicionais"));
        m->height = std::max(10.0, vxreport::textHeight(m->font, m->lines, m->width, true));
        const double fundo = m->top + m->height + 2;
        m_quadroContinuacao[1]->height = fundo - m_quadroContinuacao[1]->top;
        m_quadroContinuacao[2]->height = fundo - m_quadroContinuacao[2]->top;
        m_quadroContinuacao[3]->top = fundo;
        rlbContinuacaoInformacoesComplementares->height = fundo + 2;
    }

    // 13. Items.
    m_quantItens = nfe.Det.Count();
    m_item = 0;

    // 14. The additional-data box grows with its text instead of continuing.
    if (d.ExpandirDadosAdicionaisAuto) {
        // The memo may only grow here. At its designed height of 97, with its top at 21, the
        // bottom comes to 21 + 97 + 10 = 128, the warning goes to 131 and the two small lines to
        // 145; a longer text pushes all of them down and the band with them.
        // DividirDadosAdicionais has already left the text whole in this mode.
        auto *m = Controle<Memo>(QStringLiteral("rlmDadosAdicionais"));
        m->height = std::max(m->height, vxreport::textHeight(m->font, m->lines, m->width, true));
        const double fundo = m->top + m->height + 10;
        m_quadroDadosAdicionais->height = fundo - m_quadroDadosAdicionais->top;
        m_quadroFisco->height = m_quadroDadosAdicionais->height;
        homologacao->top = fundo + 3;
        usuario->top = fundo + 17;
        sistema->top = fundo + 17;
        rlbDadosAdicionais->height = fundo + 17 + usuario->height + 2;
    }

    if (d.LogoemCima) {
        // Stacks logo, name and address inside the issuer box. It comes last so that it overrides
        // the positions chosen by the earlier logo steps and the address position computed in
        // Emitente.
        logo->left = 8;
        logo->top = 16;
        logo->width = 258;
        logo->height = 42;
        nome->left = 8;
        nome->top = 58;
        nome->width = 255;
        nome->height = 28;
        endereco->left = 8;
        endereco->top = 80;
        endereco->width = 255;
        endereco->height = 25;
    }
    // Adds up band heights and footers, so it has to wait until nothing else in the preparation
    // changes a height or a band's visibility.
    PosicionarMarcaDagua();
    r.title = dfeutil::SomenteDigitos(nfe.InfNFe.Id);
}

// Turns the note's state into what the reader sees: the text beside the key, the stamp and whether
// the protocol is shown. The explicit Cancelada option wins over any status code. The result is
// not final for the status text, since Cabecalho hides it when the contingency bar code needs the
// same place.
void TfrlDANFeRLRetrato::Status()
{
    const TNFe &nfe = *NFeImpressa;
    auto *xMotivo = Controle<Label>(QStringLiteral("rllXmotivo"));
    auto *carimbo = Controle<Label>(QStringLiteral("RLLCanceladaDenegada"));
    auto *protLegenda = Controle<Label>(QStringLiteral("rllDadosVariaveis3_Descricao"));
    auto *protValor = Controle<Label>(QStringLiteral("rllDadosVariaveis3"));
    auto *barras = Controle<vxreport::Barcode>(QStringLiteral("rlbCodigoBarras"));
    // Set back first because the branches below only switch things off; otherwise a protocol
    // hidden for one note would stay hidden for the next.
    protLegenda->visible = true;
    protValor->visible = true;
    xMotivo->visible = true;
    barras->visible = false;
    // Cancelled and denied notes carry the same words twice, small beside the key and large across
    // the items. Showing the stamp's band also takes its height from the item area.
    auto carimbar = [&](const QString &texto) {
        xMotivo->caption = texto;
        carimbo->caption = texto;
        rlbCanceladaDenegada->visible = true;
    };
    const int cStat = nfe.ProcNFe.cStat;
    if (DANFeComponente->Cancelada) {
        carimbar(QStringLiteral("NF-e CANCELADA"));
    } else if (cStat <= 0) {
        // A status of zero or below means no answer is recorded. Only for normal and SCAN emission
        // is the note called unsent; the other modes may be printed before transmission, so their
        // protocol box stays visible for Cabecalho to fill.
        if (nfe.Ide.tpEmis == teNormal || nfe.Ide.tpEmis == teSCAN) {
            xMotivo->caption = retratoU("NF-E NÃO ENVIADA PARA SEFAZ");
            protLegenda->visible = false;
            protValor->visible = false;
            auto *homologacao = Controle<Label>(QStringLiteral("rllHomologacao"));
            homologacao->visible = true;
            homologacao->caption = retratoU("NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL");
        }
    } else if (cStat == 100) {
        // The authorised case is the only one that hides the status text, which leaves the box
        // free for the portal lines.
        barras->visible = true;
        xMotivo->visible = false;
    } else if (cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155) {
        // Both the cancellation of the note and the registered cancellation events end here, so
        // the printed words do not depend on how the cancellation was recorded.
        carimbar(QStringLiteral("NF-e CANCELADA"));
    } else if (cStat == 110 || cStat == 205 || cStat == 301 || cStat == 302) {
        carimbar(QStringLiteral("NF-e DENEGADA"));
    } else {
        // For a status not handled above the service's own message is shown, and the protocol is
        // hidden so the page does not suggest an authorisation.
        xMotivo->caption = nfe.ProcNFe.xMotivo;
        protLegenda->visible = false;
        protValor->visible = false;
    }
}

// Fills the header and resolves which of several overlapping controls is shown on the right. The
// mode of emission sets the defaults, the switch refines them and the last lines settle conflicts,
// so a new mode has to be added before those closing tests.
void TfrlDANFeRLRetrato::Cabecalho()
{
    const TNFe &nfe = *NFeImpressa;
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const QString chave = dfeutil::SomenteDigitos(nfe.InfNFe.Id);

    // The key shrinks until it fits its frame.
    auto *rllChave = Controle<Label>(QStringLiteral("rllChave"));
    rllChave->caption = FormatarChaveAcesso(chave);
    const double larguraQuadro = kRetratoLargura - 420;
    // Takes off one point at a time until the key and a margin of 10 fit in 330. The second
    // condition ends the loop at 4 points even if the text is still too wide, so it cannot run on
    // for ever with an unusual font.
    while (vxreport::textWidth(rllChave->font, rllChave->caption) + 10 > larguraQuadro &&
           rllChave->font.pointSizeF() > 4)
        rllChave->font.setPointSizeF(rllChave->font.pointSizeF() - 1);

    auto *barras = Controle<vxreport::Barcode>(QStringLiteral("rlbCodigoBarras"));
    barras->visible = true;
    barras->caption = chave;

    const QString numero =
        QStringLiteral("Nº ") + FormatarNumeroDocumentoFiscal(QString::number(nfe.Ide.nNF));
    const QString serie =
        retratoU("SÉRIE ") + danferl::SerieFormatada(nfe.Ide.serie);
    Controle<Label>(QStringLiteral("rllNumNF0"))->caption = numero;
    Controle<Label>(QStringLiteral("rllNumNF1"))->caption = numero;
    Controle<Label>(QStringLiteral("rllSERIE0"))->caption = serie;
    Controle<Label>(QStringLiteral("rllSERIE1"))->caption = serie;
    Controle<Label>(QStringLiteral("rllEntradaSaida"))->caption =
        nfe.Ide.tpNF == tnEntrada ? QStringLiteral("0") : QStringLiteral("1");
    Controle<Label>(QStringLiteral("rllNatOperacao"))->caption = nfe.Ide.natOp;

    auto *protLegenda = Controle<Label>(QStringLiteral("rllDadosVariaveis3_Descricao"));
    auto *protValor = Controle<Label>(QStringLiteral("rllDadosVariaveis3"));
    protLegenda->caption = retratoU("PROTOCOLO DE AUTORIZAÇÃO DE USO");
    auto *barrasFS = Controle<vxreport::Barcode>(QStringLiteral("rlbCodigoBarrasFS"));
    const TdfeTipoEmissao tpEmis = nfe.Ide.tpEmis;
    // The second bar code belongs to the two security form modes only; the other modes have no
    // data for it.
    barrasFS->visible = tpEmis == teContingencia || tpEmis == teFSDA;
    // A default for anything but normal emission. The teDPEC case below overrides it, because
    // there the notice goes away once a protocol exists.
    rlbAvisoContingencia->visible = tpEmis != teNormal;
    auto *aviso = Controle<Label>(QStringLiteral("rllAvisoContingencia"));
    aviso->caption = retratoU("DANFE em Contingência - Impresso em decorrência de problemas técnicos");
    Label *portal[] = {Controle<Label>(QStringLiteral("rllDadosVariaveis1a")),
                       Controle<Label>(QStringLiteral("rllDadosVariaveis1b")),
                       Controle<Label>(QStringLiteral("rllDadosVariaveis1c"))};
    // All three start hidden so that each mode names the lines it needs; teDPEC, for example,
    // shows only the first two.
    for (Label *l : portal)
        l->visible = false;

    const TProcNFe &prot = nfe.ProcNFe;
    // The protocol number is followed by a space and the time of receipt. When no time is known
    // the space alone remains, so the number still prints.
    QString protocolo = prot.nProt;
    if (!retratoDataHora(prot.dhRecbto).isEmpty())
        protocolo += QLatin1Char(' ') + retratoDataHora(prot.dhRecbto);
    else
        protocolo += QLatin1Char(' ');
    switch (tpEmis) {
    case teContingencia:
    case teFSDA: {
        // Security form modes have no protocol at this point, so the box changes its title and
        // shows the contingency data in groups, matching the bar code above it.
        protLegenda->caption = QStringLiteral("DADOS DA NF-E");
        const QString fs = TRADuNFe::GerarChaveContingencia(nfe);
        barrasFS->caption = fs;
        protValor->caption = FormatarChaveAcesso(fs);
        break;
    }
    case teDPEC:
        portal[0]->visible = true;
        portal[1]->visible = true;
        // While there is no protocol the page presents the advance registration, with its own
        // title and notice. An empty Protocolo option leaves the value as it was. Once the note
        // has a protocol it prints as an ordinary one.
        rlbAvisoContingencia->visible = prot.nProt.isEmpty();
        if (rlbAvisoContingencia->visible) {
            protLegenda->caption = retratoU("NÚMERO DE REGISTRO DO EPEC");
            aviso->caption = retratoU(
                "DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil");
            if (!d.Protocolo.isEmpty())
                protValor->caption = d.Protocolo;
        } else {
            protValor->caption = protocolo;
        }
        break;
    case teNormal:
    case teSCAN:
    case teSVCAN:
    case teSVCRS:
    case teSVCSP:
        // The invitation to consult the portal makes sense only when the note has an answer
        // recorded, hence the test on the status.
        for (Label *l : portal)
            l->visible = prot.cStat > 0;
        // A protocol given through the component takes precedence over the one stored in the note.
        protValor->caption = d.Protocolo.isEmpty() ? protocolo : d.Protocolo;
        break;
    case teOffLine:
        break;
    }

    auto *contingencia = Controle<Label>(QStringLiteral("rllContingencia"));
    // Cleared first, then written only when both the time and the reason are present, since half
    // of the sentence would be misleading.
    contingencia->caption.clear();
    if (!retratoDataHora(nfe.Ide.dhCont).isEmpty() && !nfe.Ide.xJust.isEmpty())
        contingencia->caption = retratoU("Data / Hora da entrada em contingência: ") +
                                retratoDataHora(nfe.Ide.dhCont) + retratoU(" Motivo contingência: ") +
                                nfe.Ide.xJust;

    // The status text shares the portal lines' box: it takes it when it has something to say.
    auto *xMotivo = Controle<Label>(QStringLiteral("rllXmotivo"));
    // Decides between status text and portal lines. An authorised note had its status text hidden
    // in Status, so the portal stays; for the others a text that is not empty pushes the portal
    // lines out.
    if (xMotivo->visible && !xMotivo->caption.isEmpty())
        for (Label *l : portal)
            l->visible = false;
    // The bar code has the last word over the box, since both would be drawn on the same spot.
    if (barrasFS->visible)
        xMotivo->visible = false;
}

void TfrlDANFeRLRetrato::Emitente()
{
    const TNFe &nfe = *NFeImpressa;
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TEmit &e = nfe.Emit;
    // The caption still contains %s only the first time. Keeping the template lets a second note
    // replace it with its own issuer; searching the printed caption would find nothing to replace
    // and keep the old name.
    if (m_modeloRecebemos.isEmpty())
        m_modeloRecebemos = Controle<Label>(QStringLiteral("rllRecebemosDe"))->caption;
    Controle<Label>(QStringLiteral("rllRecebemosDe"))->caption =
        QString(m_modeloRecebemos).replace(QStringLiteral("%s"), e.xNome);
    Controle<Label>(QStringLiteral("rllInscricaoEstadual"))->caption = e.IE;
    Controle<Label>(QStringLiteral("rllInscrEstSubst"))->caption = e.IEST;
    Controle<Label>(QStringLiteral("rllCNPJ"))->caption = danferl::DocumentoFormatado(e.CNPJCPF);
    auto *nome = Controle<Memo>(QStringLiteral("rlmEmitente"));
    nome->lines = d.NomeImpresso(e.xNome, e.xFant);

    const TenderEmit &a = e.enderEmit;
    // Builds the address as one line for the memo to wrap, giving for example "Rua A, 10 Sala 2 -
    // Centro - CEP:" followed by postcode, city and state. As in the other boxes, a number of "0"
    // is left out.
    QString linha1 = a.xLgr.trimmed();
    if (a.nro.trimmed() != QLatin1String("0"))
        linha1 += QStringLiteral(", ") + a.nro;
    linha1 += QLatin1Char(' ') + (a.xCpl.trimmed().isEmpty() ? QString() : a.xCpl.trimmed());
    linha1 += QStringLiteral(" - ") + a.xBairro.trimmed() + QStringLiteral(" - CEP:") +
              danferl::CEPFormatado(a.CEP) + QStringLiteral(" - ") + a.xMun + QStringLiteral(" - ") + a.UF;
    QStringList linhas{linha1, QStringLiteral("TEL: ") + danferl::FoneFormatado(a.fone)};
    if (!d.Site.isEmpty())
        linhas << d.Site;
    if (!d.Email.isEmpty())
        linhas << d.Email;
    auto *endereco = Controle<Memo>(QStringLiteral("rlmEndereco"));
    endereco->lines = linhas.join(QLatin1Char('\n'));
    // The address follows the name's actual bottom edge and fills what remains above a margin of
    // 15: with the name at 14 and 28 high it starts at 42 and gets 120 - 42 - 15 = 63. A taller
    // name therefore takes room from the address and the box keeps its size.
    endereco->top = nome->top + nome->height;
    endereco->height = kRetratoAlturaEmitente - endereco->top - 15;
}

// Fills the recipient's box. A foreign identification, when present, replaces the formatted CNPJ
// or CPF.
void TfrlDANFeRLRetrato::Destinatario()
{
    const TNFe &nfe = *NFeImpressa;
    const TDest &dest = nfe.Dest;
    const TenderDest &a = dest.enderDest;
    auto set = [this](const char *nome, const QString &texto) {
        Controle<Label>(QString::fromLatin1(nome))->caption = texto;
    };
    set("rllDestNome", dest.xNome);
    set("rllDestCNPJ", dest.idEstrangeiro.isEmpty() ? danferl::DocumentoFormatado(dest.CNPJCPF) : dest.idEstrangeiro);
    set("rllEmissao", retratoData(nfe.Ide.dEmi));
    set("rllDestEndereco", retratoEndereco(a.xLgr, a.nro, a.xCpl, QStringLiteral(" ")));
    set("rllDestBairro", a.xBairro);
    set("rllDestCEP", danferl::CEPFormatado(a.CEP));
    set("rllSaida", retratoData(nfe.Ide.dSaiEnt));
    set("rllDestCidade", a.xMun);
    set("rllDestFone", danferl::FoneFormatado(a.fone));
    set("rllDestUF", a.UF);
    set("rllDestIE", dest.IE);
    // The departure time lives in a separate field before layout version 3 and inside the
    // departure date from version 3 on. Midnight is taken as no time given and prints blank,
    // because a date without a time carries exactly that value.
    QTime hora;
    if (nfe.InfNFe.GetVersao() < 3) {
        if (nfe.Ide.hSaiEnt.isValid())
            hora = nfe.Ide.hSaiEnt.time();
    } else if (nfe.Ide.dSaiEnt.isValid()) {
        hora = nfe.Ide.dSaiEnt.time();
    }
    set("rllHoraSaida",
        hora.isValid() && hora != QTime(0, 0) ? hora.toString(QStringLiteral("HH:mm:ss")) : QString());
}

void TfrlDANFeRLRetrato::Local(const QString &APrefixo, bool AEntrega, Band *ABanda)
{
    // Pickup and delivery are read through the same type, so one routine can fill either box.
    const TRetirada &l =
        AEntrega ? static_cast<const TRetirada &>(NFeImpressa->Entrega) : NFeImpressa->Retirada;
    // The street decides whether the box is printed. The texts are written in either case, so a
    // hidden box holds no data from an earlier note.
    ABanda->visible = !l.xLgr.trimmed().isEmpty();
    const QString p = QStringLiteral("RLLquadro") + APrefixo;
    auto set = [&](const QString &nome, const QString &texto) { Controle<Label>(p + nome)->caption = texto; };
    set(QStringLiteral("Nome"), l.xNome);
    set(QStringLiteral("Documento"), danferl::DocumentoFormatado(l.CNPJCPF));
    set(QStringLiteral("IE"), l.IE);
    set(QStringLiteral("Endereco"), retratoEndereco(l.xLgr, l.nro, l.xCpl, QStringLiteral(" - ")));
    set(QStringLiteral("Bairro"), l.xBairro);
    set(AEntrega ? QStringLiteral("Cep") : QStringLiteral("CEP"), danferl::CEPFormatado(l.CEP));
    set(QStringLiteral("Municipio"), l.xMun);
    set(QStringLiteral("UF"), l.UF);
    set(QStringLiteral("Telefone"), danferl::FoneFormatado(l.fone));
}

void TfrlDANFeRLRetrato::Impostos()
{
    const TICMSTot &t = NFeImpressa->Total.ICMSTot;
    auto set = [this](const char *nome, const rtl::Currency &v) {
        Controle<Label>(QString::fromLatin1(nome))->caption = retratoMoeda(v);
    };
    set("rllBaseICMS", t.vBC);
    set("rllValorICMS", t.vICMS);
    set("rllBaseICMSST", t.vBCST);
    set("rllValorICMSST", t.vST);
    set("rllTotalProdutos", t.vProd);
    set("rllValorFrete", t.vFrete);
    set("rllValorSeguro", t.vSeg);
    set("rllDescontos", t.vDesc);
    set("rllAcessorias", t.vOutro);
    set("rllValorIPI", t.vIPI);
    set("rllTotalNF", t.vNF);
    // The box needs both an amount above zero and the option for the plain printing of taxes. When
    // it is false the value is written as zero and the box hidden, and the remaining boxes take
    // over its room.
    const bool comTributos = t.vTotTrib > rtl::Currency() && DANFeComponente->ImprimeTributos == trbNormal;
    set("rllTotalTributos", comTributos ? t.vTotTrib : rtl::Currency());
    // First row: the approximate-tax box at 460, or four boxes 144 apart.
    const double produtos = 576;
    std::vector<Celula *> linha;
    // Collects the first row in creation order, so that index 4 is the tax box and index 5 the
    // products' total. The pointers stay valid because no cell is added to m_imposto after
    // construction.
    for (Celula &c : m_imposto)
        if (c.linha == 0)
            linha.push_back(&c);
    // Order: BC ICMS, ICMS, BC ST, ST, tributos, produtos.
    Celula *trib = linha[4];
    trib->quadro->visible = comTributos;
    trib->legenda->visible = comTributos;
    trib->valor->visible = comTributos;
    // The dividers are counted back from the box that follows the four: the
    // first box takes what is left at the start of the row.
    const double passo = comTributos ? 116 : 144;
    // With the tax box the four boxes end at 460 in steps of 116, giving dividers at 112, 228 and
    // 344, and the first box is 4 narrower than the rest. Without it they end at 576 in steps of
    // 144, at 144, 288 and 432. Counting back from the end keeps the last box touching its
    // neighbour.
    const double fim = comTributos ? 460 : produtos;
    for (int i = 0; i < 4; ++i) {
        const double left = i == 0 ? 0 : fim - (4 - i) * passo;
        const double proximo = fim - (3 - i) * passo;
        linha[size_t(i)]->quadro->left = left;
        linha[size_t(i)]->quadro->width = proximo - left;
    }
    trib->quadro->left = 460;
    trib->quadro->width = produtos - 460;
    linha[5]->quadro->left = produtos;
    linha[5]->quadro->width = kRetratoLargura - produtos;
    // The frames have just moved, so the texts are set again from them. Caption and value both end
    // 3 before the right border: a value starting 7 in and 10 narrower than its frame leaves 3 at
    // the right.
    for (Celula &c : m_imposto) {
        c.legenda->left = c.quadro->left + 3;
        c.legenda->width = c.quadro->width - 6;
        c.valor->left = c.quadro->left + 7;
        c.valor->width = c.quadro->width - 10;
    }
}

void TfrlDANFeRLRetrato::ISSQN()
{
    const TNFe &nfe = *NFeImpressa;
    const TISSQNtot &t = nfe.Total.ISSQNtot;
    Controle<Label>(QStringLiteral("rllISSQNInscricao"))->caption = nfe.Emit.IM;
    Controle<Label>(QStringLiteral("rllISSQNValorServicos"))->caption = retratoMoeda(t.vServ);
    Controle<Label>(QStringLiteral("rllISSQNBaseCalculo"))->caption = retratoMoeda(t.vBC);
    Controle<Label>(QStringLiteral("rllISSQNValorISSQN"))->caption = retratoMoeda(t.vISS);
    // The row prints when the option asks for it, or when there is a service amount and the issuer
    // has a municipal registration. It overrides the default of visible set at the start of the
    // preparation, and its height then counts in the watermark's position.
    rlbISSQN->visible = DANFeComponente->ExibeDadosISSQN ||
                        ((t.vServ + t.vBC + t.vISS) > rtl::Currency() && !nfe.Emit.IM.isEmpty());
}

void TfrlDANFeRLRetrato::Transporte()
{
    const TNFe &nfe = *NFeImpressa;
    const TTransp &t = nfe.Transp;
    auto set = [this](const QString &nome, const QString &texto) { Controle<Label>(nome)->caption = texto; };
    set(QStringLiteral("rllTransNome"), t.Transporta.xNome);
    bool ok = false;
    // The wording of the freight terms depends on the layout version. A version that cannot be
    // matched falls back to ve400.
    TdfeVersaoDF versao = DblToVersaoDF(ok, nfe.InfNFe.GetVersao());
    if (!ok)
        versao = ve400;
    set(QStringLiteral("rllTransModFrete"), ModFreteToDescStr(t.modFrete, versao));
    set(QStringLiteral("rllTransCodigoANTT"), t.veicTransp.RNTC);
    set(QStringLiteral("rllTransPlaca"), t.veicTransp.placa);
    set(QStringLiteral("rllTransUFPlaca"), t.veicTransp.UF);
    set(QStringLiteral("rllTransCNPJ"), danferl::DocumentoFormatado(t.Transporta.CNPJCPF));
    set(QStringLiteral("rllTransEndereco"), t.Transporta.xEnder);
    set(QStringLiteral("rllTransCidade"), t.Transporta.xMun);
    set(QStringLiteral("rllTransUF"), t.Transporta.UF);
    set(QStringLiteral("rllTransIE"), t.Transporta.IE);

    // Labels of further volumes made by an earlier run go first.
    for (const QString &n : m_textosVolumes)
        if (auto *c = Controle(n))
            rlbTransp->remove(c);
    // The list must be emptied together with the removal above, since Geometria looks up each name
    // in it and uses the result directly.
    m_textosVolumes.clear();

    // The six texts must keep the order in which CriarTransporte added the boxes. Quantities and
    // weights that are not above zero print blank, so an unfilled weight does not read as 0,000.
    auto textos = [](const TVolCollectionItem &v) {
        return QStringList{
            v.qVol > 0 ? QString::number(v.qVol) : QString(),
            v.esp,
            v.marca,
            v.nVol,
            v.pesoB > rtl::Currency() ? dfeutil::FormatarFloatBR(v.pesoB.toDouble(), QStringLiteral(",0.000"))
                                      : QString(),
            v.pesoL > rtl::Currency() ? dfeutil::FormatarFloatBR(v.pesoL.toDouble(), QStringLiteral(",0.000"))
                                      : QString()};
    };
    const int n = t.Vol.Count();
    // Only volumes after the first need extra room; with three volumes this is 2. The floor at
    // zero covers a note without volumes, where n - 1 would be negative and shrink the row.
    m_volumesExtras = std::max(0, n - 1);
    // Six blanks stand in when there is no volume, so the loop below can index the list in either
    // case and clears what an earlier note left.
    const QStringList primeiro = n > 0 ? textos(*t.Vol[0]) : QStringList{{}, {}, {}, {}, {}, {}};
    for (size_t k = 0; k < m_volumes.size(); ++k)
        m_volumes[k].valor->caption = primeiro[qsizetype(k)];
    // Further volumes get copies of the first row's labels, made after Fontes so that they take
    // the final font. Their names are kept for two uses: Geometria places them by the number in
    // the name, and the next run removes them.
    for (int i = 1; i < n; ++i) {
        const QStringList v = textos(*t.Vol[i]);
        for (size_t k = 0; k < m_volumes.size(); ++k) {
            const Label *fonte = m_volumes[k].valor;
            auto *l = danferl::CopiaRotulo(rlbTransp, *fonte, i);
            l->caption = v[qsizetype(k)];
            m_textosVolumes << l->name;
        }
    }
}

// Fills the invoice, duplicates and payments, and sizes the last two by their row count. The
// invoice box itself is sized in Geometria, because its strip depends on a font height.
void TfrlDANFeRLRetrato::Fatura()
{
    const TNFe &nfe = *NFeImpressa;
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TFat &fat = nfe.Cobr.Fat;
    auto lbl = [this](const char *n) { return Controle<Label>(QString::fromLatin1(n)); };
    rlbFaturaReal->visible = d.ExibeCampoFatura;
    // From version 4 on the payment condition is no longer printed: the box shows a fixed title
    // and needs an invoice number to appear. Older notes print the condition and may show the box
    // without a number.
    if (nfe.InfNFe.GetVersao() >= 4) {
        lbl("rllFaturaPagamento")->caption.clear();
        lbl("RlbDadoPagamento")->caption = QStringLiteral("DADOS DA FATURA");
        rlbFaturaReal->visible = !fat.nFat.isEmpty() && d.ExibeCampoFatura;
    } else {
        switch (nfe.Ide.indPag) {
        case ipg0:
            lbl("RlbDadoPagamento")->caption = QStringLiteral("PAGAMENTO A VISTA");
            break;
        case ipg1:
            lbl("RlbDadoPagamento")->caption = QStringLiteral("PAGAMENTO A PRAZO");
            break;
        // With neither cash nor term payment the condition says little, so here too the box is
        // kept only if there is an invoice number.
        default:
            lbl("RlbDadoPagamento")->caption = QStringLiteral("OUTROS");
            rlbFaturaReal->visible = !fat.nFat.isEmpty() && d.ExibeCampoFatura;
            break;
        }
    }
    const struct
    {
        const char *legenda, *nomeLegenda, *nomeValor;
        double left;
    } campos[] = {{"NÚMERO", "rllFaturaNumero", "RlbDadoNumero", 264},
                  {"VALOR ORIGINAL", "rllFaturaValorOriginal", "RlbDadoValorOriginal", 439},
                  {"VALOR DESCONTO", "rllFaturaValorDesconto", "RlbDadoValorDesconto", 541},
                  {"VALOR LÍQUIDO", "rllFaturaValorLiquido", "RlbDadoValorLiquido", 652}};
    const QString valores[] = {fat.nFat, retratoMoeda(fat.vOrig), retratoMoeda(fat.vDesc),
                               retratoMoeda(fat.vLiq)};
    // The captions are cleared when there is no invoice number and written back when there is one.
    // They have to come from this table, since the labels no longer hold their designed text after
    // a note without an invoice.
    for (int i = 0; i < 4; ++i) {
        Label *leg = lbl(campos[i].nomeLegenda);
        Label *val = lbl(campos[i].nomeValor);
        if (!fat.nFat.isEmpty()) {
            leg->caption = retratoU(campos[i].legenda);
            leg->left = campos[i].left;
            val->left = campos[i].left;
            val->caption = valores[i];
        } else {
            leg->caption.clear();
            val->caption.clear();
        }
    }

    // Duplicates.
    const int nDup = nfe.Cobr.Dup.Count();
    rlbFatura->visible = nDup > 0;
    // Runs over all the labels and not just the duplicates present, so that those used by a longer
    // list before are emptied. The order of the test also keeps the index inside the list.
    for (int n = 1; n <= kRetratoMaxDuplicatas; ++n) {
        const QString s = QString::number(n);
        auto *num = Controle<Label>(QStringLiteral("rllFatNum") + s);
        auto *data = Controle<Label>(QStringLiteral("rllFatData") + s);
        auto *valor = Controle<Label>(QStringLiteral("rllFatValor") + s);
        if (n <= nDup) {
            const TDupCollectionItem &dup = *nfe.Cobr.Dup[n - 1];
            num->caption = dup.nDup;
            data->caption = retratoData(dup.dVenc);
            valor->caption = retratoMoeda(dup.vDup);
        } else {
            num->caption.clear();
            data->caption.clear();
            valor->caption.clear();
        }
    }
    // Rounds up to whole rows of four: 5 duplicates give (5 + 3) / 4 = 2 rows, a frame of 27 + 13
    // = 40 and a band of 57. The minimum of 1 keeps the designed height when there are none, and
    // the cap matches the labels that exist.
    const int linhasDup = std::max(1, (std::min(nDup, kRetratoMaxDuplicatas) + 3) / 4);
    m_quadroDuplicatas->height = 27 + 13 * (linhasDup - 1);
    for (Draw *l : m_linhasFatura) {
        l->top = m_quadroDuplicatas->top;
        l->height = m_quadroDuplicatas->height;
    }
    rlbFatura->height = m_quadroDuplicatas->height + 17;

    // Payments.
    const int nPag = nfe.pag.Count();
    // Payments have their own box only when the option says so; the number of rows is computed
    // regardless, as it costs nothing while the band is hidden.
    rlbPagamentoReal->visible = d.ExibeCampoDePagamento == eipQuadro && nPag > 0;
    for (int i = 0; i < kRetratoMaxPagamentos; ++i) {
        const QString s = QString::number(i);
        auto *desc = Controle<Label>(QStringLiteral("RLPagDescricao") + s);
        auto *valor = Controle<Label>(QStringLiteral("RLPagValor") + s);
        if (i < nPag) {
            const TpagCollectionItem &p = *nfe.pag[i];
            desc->caption = TPagToDescricao(p.tPag, p.xPag);
            valor->caption = retratoMoeda(p.vPag);
        } else {
            desc->caption.clear();
            valor->caption.clear();
        }
    }
    // Uses the same rounding as the duplicates, so the full 16 payments give four rows, a frame of
    // 66 and a band of 83.
    const int linhasPag = std::max(1, (std::min(nPag, kRetratoMaxPagamentos) + 3) / 4);
    m_quadroPagamentos->height = 27 + 13 * (linhasPag - 1);
    for (Draw *l : m_linhasPagamento) {
        l->top = m_quadroPagamentos->top;
        l->height = m_quadroPagamentos->height;
    }
    rlbPagamentoReal->height = m_quadroPagamentos->height + 17;
}

// Sets the horizontal plan of the item table and chooses the captions that fit. Columns from 560
// on are fixed, the code and description share the space up to 220, and quantity, unit value and
// total share 357 to 556 with the optional discount. Since the values are positioned with their
// captions, widths must be changed here and not in CriarItens.
void TfrlDANFeRLRetrato::Colunas()
{
    TRADuNFeDANFeRL &d = *DANFeComponente;
    // Code and description.
    const double largCod = d.LarguraCodProd;
    AjustarColuna(m_codigo, 2, largCod);
    // What the configured code width takes is lost by the description. A code width of 60 puts the
    // divider at 64 and the description at 66, with a caption 220 - 3 - 66 = 151 wide. The floor
    // of 10 keeps the width positive when the code is very wide, although the columns then
    // overlap.
    const double divDescricao = 2 + largCod + 2;
    const double divNCM = 220;
    AjustarColuna(m_descricao, divDescricao + 2, std::max(10.0, divNCM - 3 - (divDescricao + 2)));
    // The text is kept narrower than its caption, 130 against 151 in the same example, so a
    // wrapped description ends well short of the NCM divider.
    m_descricao.valor->width = std::max(10.0, divNCM - (divDescricao + 2) - 24);
    // Picks the wording by one width limit and the number of lines by another. The code caption at
    // 60 is under 114, so it is short, and under 90, so it gets two lines; the description at 151
    // exceeds both of its limits and prints the long text on one line.
    auto legendaPorLargura = [](Coluna &c, const QString &curta, const QString &longa, double limiteTexto,
                                double limiteLinhas) {
        auto *m = static_cast<Memo *>(c.cabecalho);
        m->lines = c.cabecalho->width < limiteTexto ? curta : longa;
        // Two lines from 14 (a line of the engine's caption font is a little
        // taller than 7, so the box starts one higher and ends lower), else one at 18.
        if (c.cabecalho->width <= limiteLinhas) {
            m->top = 13;
            m->height = 17;
        } else {
            m->top = 18;
            m->height = 8;
        }
        c.cabecalho2->visible = false;
    };
    legendaPorLargura(m_codigo, retratoU("CÓDIGO DO PROD. / SERV."), retratoU("CÓDIGO DO PRODUTO / SERVIÇO"),
                      114, 90);
    legendaPorLargura(m_descricao, QStringLiteral("DESCR. PROD. / SERV."),
                      retratoU("DESCRIÇÃO DO PRODUTO / SERVIÇO"), 73, 128);

    // Fixed columns.
    AjustarColuna(m_ncm, divNCM + 2, 44);
    AjustarColuna(m_cst, 270, 23);
    AjustarColuna(m_cfop, 297, 24);
    AjustarColuna(m_unidade, 325, 28);
    AjustarColuna(m_baseICMS, 560, 48);
    AjustarColuna(m_valorICMS, 612, 43);
    AjustarColuna(m_valorIPI, 659, 38);
    AjustarColuna(m_aliqICMS, 701, 22);
    AjustarColuna(m_aliqIPI, 727, kRetratoLargura - 2 - 727);
    // These captions are single lines, so they are centred in height in the strip and their second
    // line is hidden.
    for (Coluna *c : {&m_ncm, &m_cfop, &m_unidade, &m_quantidade}) {
        c->cabecalho->top = 18;
        c->cabecalho->height = 7;
        c->cabecalho2->visible = false;
    }
    for (Coluna *c : {&m_cst, &m_baseICMS, &m_valorICMS, &m_valorIPI, &m_aliqICMS, &m_aliqIPI, &m_desconto}) {
        c->cabecalho->top = 14;
        c->cabecalho->height = 7;
    }
    // The rates share one caption over both columns.
    m_aliqICMS.cabecalho->width = kRetratoLargura - 2 - 701;
    m_aliqIPI.divisorCab->top = 22;
    m_aliqIPI.divisorCab->height = kRetratoAlturaCabecalhoItens - 22;
    m_aliqICMS.cabecalho2->top = 23;
    m_aliqIPI.cabecalho2->top = 23;
    // The rule is created on the first preparation and found by name afterwards. Without the
    // lookup each note would add another line to the band.
    auto *linhaAliq = Controle<Draw>(QStringLiteral("rllLinhaAliquotas"));
    if (!linhaAliq) {
        linhaAliq = retratoLinhaH(rlbCabecalhoItens, 699, 22, kRetratoLargura - 699);
        linhaAliq->name = QStringLiteral("rllLinhaAliquotas");
    }

    // Quantity, unit value and total, with or without the discount column.
    const double qtdLeft = 357;
    const double descontoRight = 556;
    // The discount column depends on the component's rule for the note's total discount, so it can
    // differ between notes. All five parts follow the one flag; a divider left visible would cut
    // through the wider columns.
    const bool comDesconto = d.ExibirDescontoItem(NFeImpressa->Total.ICMSTot.vDesc.toDouble());
    for (vxreport::Control *c : {static_cast<vxreport::Control *>(m_desconto.cabecalho),
                                 static_cast<vxreport::Control *>(m_desconto.cabecalho2),
                                 static_cast<vxreport::Control *>(m_desconto.valor),
                                 static_cast<vxreport::Control *>(m_desconto.divisorCab),
                                 static_cast<vxreport::Control *>(m_desconto.divisorItem)})
        c->visible = comDesconto;
    if (comDesconto) {
        AjustarColuna(m_quantidade, qtdLeft, 45);
        AjustarColuna(m_valorUnitario, 405, 50);
        m_valorUnitario.divisorCab->left = m_valorUnitario.divisorItem->left = 404;
        // The total starts on its divider.
        AjustarColuna(m_valorTotal, 455, 52);
        m_valorTotal.divisorCab->left = m_valorTotal.divisorItem->left = 455;
        AjustarColuna(m_desconto, 511, descontoRight - 511);
    } else {
        // Without the discount the three columns share the space: (556 - 357 - 12) / 3 is rounded
        // to 62, which puts the unit value at 423 and the total at 489. The total takes what is
        // left, 67, and so absorbs the rounding.
        const double largura = std::round((descontoRight - qtdLeft - 12) / 3);
        AjustarColuna(m_quantidade, qtdLeft, largura);
        const double unitLeft = qtdLeft + largura + 4;
        AjustarColuna(m_valorUnitario, unitLeft, largura);
        const double totalLeft = unitLeft + largura + 4;
        AjustarColuna(m_valorTotal, totalLeft, descontoRight - totalLeft);
    }
    auto *qtd = static_cast<Memo *>(m_quantidade.cabecalho);
    qtd->lines = m_quantidade.cabecalho->width < 48 ? QStringLiteral("QUANT.") : QStringLiteral("QUANTIDADE");
    // Chooses between a caption on two lines and one on a single line. In the narrow case memo and
    // second label each hold a word; in the wide case the memo is hidden and the label moves to
    // the middle with the whole text. Visibility is set in both branches because the next note may
    // need the other form.
    auto duasLinhas = [](Coluna &c, double limite, const QString &cima, const QString &baixo,
                         const QString &uma) {
        auto *m = static_cast<Memo *>(c.cabecalho);
        if (c.cabecalho->width < limite) {
            m->lines = cima;
            m->top = 14;
            m->height = 7;
            m->visible = true;
            c.cabecalho2->caption = baixo;
            c.cabecalho2->top = 21;
            c.cabecalho2->visible = true;
        } else {
            m->visible = false;
            c.cabecalho2->caption = uma;
            c.cabecalho2->top = 18;
            c.cabecalho2->visible = true;
        }
    };
    // The limits sit just above the narrow widths: with the discount column the widths are 50 and
    // 52, under 62 and 53, and without it 62 and 67, where one line is enough.
    duasLinhas(m_valorUnitario, 62, QStringLiteral("VALOR"), retratoU("UNITÁRIO"),
               retratoU("VALOR UNITÁRIO"));
    duasLinhas(m_valorTotal, 53, QStringLiteral("VALOR"), QStringLiteral("TOTAL"),
               QStringLiteral("VALOR TOTAL"));
}

// Applies the configured fonts by the class in each control's tag. The item line and its
// information band are left at their designed size, because their column widths were laid out for
// it. Positions are not corrected here, so Geometria must follow.
void TfrlDANFeRLRetrato::Fontes()
{
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TFonte &f = d.Fonte();
    const bool courier = f.Nome == nfCourierNew;
    const QString familia = TFonte::NomeDaFonte(f.Nome);
    for (const auto &banda : RLNFe.Relatorio.bands()) {
        if (banda.get() == rlbItens || banda.get() == RLBandInfAd)
            continue;
        for (const auto &c : banda->controls()) {
            if (!c->isTextControl())
                continue;
            auto *t = static_cast<vxreport::TextControl *>(c.get());
            double tamanho = t->font.pointSizeF();
            bool negrito = t->font.bold();
            const int classe = t->tag;
            // Data values take both size and weight from the settings, so the designed values
            // matter only for the other classes.
            if (classe == kRetratoDado) {
                negrito = f.Negrito;
                tamanho = f.TamanhoFonteDemaisCampos;
            } else if (classe == kRetratoInfCpl) {
                tamanho = f.TamanhoFonteInformacoesComplementares;
            }
            QString nomeFonte = t->font.family();
            // Courier New has wide, fixed-width characters, so the main classes lose a point to
            // fit the same boxes. Captions and section titles are not reduced in this branch.
            if (courier) {
                nomeFonte = familia;
                if (classe == 0 || classe == kRetratoDado || classe == kRetratoPortal ||
                    classe == kRetratoValorItem)
                    tamanho -= 1;
                if (classe == kRetratoValorItem)
                    t->height += 1;
            } else if (classe != kRetratoInfCpl) {
                nomeFonte = familia;
                if (classe == kRetratoMenor)
                    tamanho -= 1;
            }
            t->font = vxreport::reportFont(nomeFonte, tamanho, negrito, t->font.italic());
            // In a PDF a data value aligned left gives up some width at its right.
            if (classe == kRetratoDado && t->alignment == Alignment::Left)
                t->width -= AjusteLarguraPDF;
        }
    }
    // These two are set after the loop because they have size settings of their own, which the
    // class rules would otherwise override. An address size that is not positive falls back to 7.
    auto *nome = Controle<Memo>(QStringLiteral("rlmEmitente"));
    nome->font.setPointSizeF(f.TamanhoFonteRazaoSocial);
    auto *endereco = Controle<Memo>(QStringLiteral("rlmEndereco"));
    endereco->font.setPointSizeF(f.TamanhoFonteEndereco > 0 ? f.TamanhoFonteEndereco : 7);
    if (courier) {
        // The issuer's column for the number is only 120 wide, so the number is cut further in
        // Courier New and lowered by 1. The key starts smaller as well, before Cabecalho shrinks
        // it to fit.
        auto *num = Controle<Label>(QStringLiteral("rllNumNF1"));
        num->font.setPointSizeF(num->font.pointSizeF() - 3);
        num->top += 1;
        auto *chave = Controle<Label>(QStringLiteral("rllChave"));
        chave->font.setPointSizeF(chave->font.pointSizeF() - 1);
    }
    // Labels were created for their designed font; a larger one would be cut off at the bottom.
    // Heights are only raised here, and the item bands are left alone because their fonts were not
    // changed.
    for (vxreport::Control *c : RLNFe.Relatorio.allControls())
        if (c->isTextControl() && c->kind() == vxreport::Control::Kind::Label && c->band() != rlbItens &&
            c->band() != RLBandInfAd)
            c->height =
                std::max(c->height, vxreport::lineHeight(static_cast<vxreport::TextControl *>(c)->font) + 1);
}

// Turns the configured row height into positions for every box. Band heights follow from the row
// count, so they must be recomputed whenever the rows move; for h = 30 the recipient's band is 11
// + 3 * 30 + 1 + 2 = 104. The 1 is the closing line of the last row and the 2 the gap to the next
// band.
void TfrlDANFeRLRetrato::Geometria()
{
    const double h = DANFeComponente->AltLinhaComun;
    const double base = kRetratoAlturaEmitente + 2;
    DisporCaixa(m_emitente, base, h);
    rlbEmitente->height = 2 * h + 1 + kRetratoAlturaEmitente + 2;

    DisporCaixa(m_destinatario, kRetratoTopoCaixa, h);
    rlbDestinatario->height = kRetratoTopoCaixa + 3 * h + 1 + 2;
    DisporCaixa(m_retirada, kRetratoTopoCaixa, h);
    rlbRetirada->height = rlbDestinatario->height;
    DisporCaixa(m_entrega, kRetratoTopoCaixa, h);
    rlbEntrega->height = rlbDestinatario->height;

    // Invoice: one row, the grey strip above the data line.
    m_quadroFatura->top = kRetratoTopoCaixa;
    // The strip takes what the data line leaves, but at least 9 for the captions. With h = 30 and
    // a value 12 high it is 16 and the value starts at 29. With h = 20 the minimum applies, and
    // the value is pushed from 19 to 20 so as not to touch the grey.
    m_quadroFatura->height = h + 1;
    auto *faixa = Controle<Label>(QStringLiteral("rllFaturaFaixa"));
    const double alturaValor =
        vxreport::lineHeight(Controle<Label>(QStringLiteral("RlbDadoNumero"))->font) + 1;
    faixa->top = kRetratoTopoCaixa;
    faixa->height = std::max(9.0, h - alturaValor - 2);
    for (const char *n : {"RlbDadoPagamento", "RlbDadoNumero", "RlbDadoValorOriginal", "RlbDadoValorDesconto",
                          "RlbDadoValorLiquido"}) {
        auto *v = Controle<Label>(QString::fromLatin1(n));
        v->height = alturaValor;
        v->top = std::max(kRetratoTopoCaixa + h - alturaValor, faixa->top + faixa->height);
    }
    // Uses the larger of row and content, so a large data font with a low row still gets a band
    // that holds it.
    rlbFaturaReal->height = kRetratoTopoCaixa + std::max(h, faixa->height + alturaValor) + 1 + 2;

    DisporCaixa(m_imposto, kRetratoTopoCaixa, h);
    rlbImposto->height = kRetratoTopoCaixa + 2 * h + 1 + 2;

    // Transport: three rows, the volume row one label height taller per further volume.
    DisporCaixa(m_transporte, kRetratoTopoCaixa, h);
    // Resets the volume boxes to a plain row height before the extra is added below; without this
    // the boxes would grow again with each note.
    DisporCaixa(m_volumes, kRetratoTopoCaixa, h);
    // One label height is the step between volumes. It is read after DisporCaixa, which has just
    // computed it from the font.
    m_alturaRotuloVolume = m_volumes.front().valor->height;
    const double extra = m_volumesExtras * m_alturaRotuloVolume;
    // The first volume stays on the row's bottom line; the others follow below it.
    for (Celula &c : m_volumes)
        c.quadro->height += extra;
    // A further volume's label is named after its source with the volume's number.
    for (const QString &n : m_textosVolumes)
        for (const Celula &c : m_volumes) {
            bool ok = false;
            // The digits after the source's name give the volume's number, and the prefix test
            // makes sure they belong to this column. The label for volume index 2 goes two label
            // heights below the first, so the volumes stay in order without a separate table of
            // positions.
            const int i = n.mid(c.valor->name.size()).toInt(&ok);
            if (ok && n.startsWith(c.valor->name))
                Controle(n)->top = c.valor->top + i * m_alturaRotuloVolume;
        }
    // With two further volumes, labels 12 high and h = 30, the band is 11 + 90 + 1 + 24 + 2 = 128.
    // Forgetting the extra would let the next band print over the lower volumes.
    rlbTransp->height = kRetratoTopoCaixa + 3 * h + 1 + extra + 2;

    DisporCaixa(m_issqn, kRetratoTopoCaixa, h);
    rlbISSQN->height = kRetratoTopoCaixa + h + 1 + 2;
}

// The whole text goes to the hidden memo and not to the visible one, because
// DividirDadosAdicionais still has to decide how much fits. Width and font are copied so that
// lines wrap in the measurement as they will in print.
void TfrlDANFeRLRetrato::DadosAdicionais()
{
    auto *aux = Controle<Memo>(QStringLiteral("rlmDadosAdicionaisAuxiliar"));
    auto *visivel = Controle<Memo>(QStringLiteral("rlmDadosAdicionais"));
    aux->width = visivel->width;
    aux->font = visivel->font;
    aux->lines = DANFeComponente->TextoInformacoesComplementares(*NFeImpressa);
    auto *fisco = Controle<Memo>(QStringLiteral("rlmDadosFisco"));
    fisco->lines = NFeImpressa->ProcNFe.xMsg;
}

void TfrlDANFeRLRetrato::DividirDadosAdicionais()
{
    auto *aux = Controle<Memo>(QStringLiteral("rlmDadosAdicionaisAuxiliar"));
    auto *visivel = Controle<Memo>(QStringLiteral("rlmDadosAdicionais"));
    auto *cont = Controle<Memo>(QStringLiteral("rlmContinuacaoDadosAdicionais"));
    const QString texto = aux->lines;
    // Measures with the hidden memo's font and width, so the result holds for the visible memo
    // only while DadosAdicionais has made the two equal.
    auto altura = [&](const QString &t) { return vxreport::textHeight(aux->font, t, aux->width, true); };
    cont->lines.clear();
    // Nothing is split when the text fits or when the box will grow to fit it. The continuation is
    // emptied and hidden in both cases, which also clears what an earlier note left there.
    if (DANFeComponente->ExpandirDadosAdicionaisAuto || visivel->height >= altura(texto)) {
        rlbContinuacaoInformacoesComplementares->visible = false;
        visivel->lines = texto;
        return;
    }
    rlbContinuacaoInformacoesComplementares->visible = true;
    // The cut points: every blank, carriage return and line feed.
    std::vector<qsizetype> cortes;
    // Cutting only at these characters keeps words whole. Their positions come out in ascending
    // order, which the search below needs.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            cortes.push_back(i);
    }
    // The longest text up to a cut point that fits: cutting again and again
    // from the end lands there; a search on the cut points finds it faster.
    qsizetype lo = 0, hi = qsizetype(cortes.size()) - 1, achado = -1;
    // The search holds because a longer prefix never needs less height. With cut points 0 to 4 it
    // tries 2 first; if that fits it is remembered in achado and the search goes on to the right,
    // else to the left. It ends with the last point that fits, or -1 when none does.
    while (lo <= hi) {
        const qsizetype meio = (lo + hi) / 2;
        if (altura(texto.left(cortes[size_t(meio)])) <= visivel->height) {
            achado = meio;
            lo = meio + 1;
        } else {
            hi = meio - 1;
        }
    }
    if (achado < 0) {
        // Nothing fits (or nowhere to cut): all of it continues.
        aux->lines.clear();
        // The first piece is tried once more on its own and measured; if it is still too high, or
        // there is no cut point at all, the visible box stays empty and the whole text continues.
        // In no case is part of the text dropped apart from the separator.
        cont->lines = cortes.empty() ? texto : texto.mid(cortes.front() + 1);
        if (!cortes.empty())
            aux->lines = texto.left(cortes.front());
        if (altura(aux->lines) > visivel->height) {
            aux->lines.clear();
            cont->lines = texto;
        }
    } else {
        // The character at the cut is left out of both halves, as the box boundary replaces it:
        // "AB CD" cut at position 2 gives "AB" and "CD".
        const qsizetype corte = cortes[size_t(achado)];
        aux->lines = texto.left(corte);
        cont->lines = texto.mid(corte + 1);
    }
    visivel->lines = aux->lines;
}

// Sets up the stub: the summary, one of the two variants and its place at the top or foot. It
// copies texts and fonts from controls already prepared, so it must stay near the end of the
// preparation.
void TfrlDANFeRLRetrato::Canhoto()
{
    const TNFe &nfe = *NFeImpressa;
    TRADuNFeDANFeRL &d = *DANFeComponente;
    vxreport::Report &r = RLNFe.Relatorio;
    auto *resumo = Controle<Label>(QStringLiteral("rllResumo"));
    const bool comResumo = d.ExibeResumoCanhoto;
    resumo->visible = comResumo;
    // A text given in the settings replaces the automatic summary. Otherwise the summary is built
    // from issue date, recipient and total, enough to tell which delivery the signed slip belongs
    // to.
    if (comResumo)
        resumo->caption = !d.TextoResumoCanhoto.isEmpty()
                              ? d.TextoResumoCanhoto
                              : retratoU("EMISSÃO: ") + retratoData(nfe.Ide.dEmi) + QStringLiteral("  -  ") +
                                    QStringLiteral("DEST. / REM.: ") + nfe.Dest.xNome +
                                    QStringLiteral("  -  ") + QStringLiteral("VALOR TOTAL: R$ ") +
                                    retratoMoeda(nfe.Total.ICMSTot.vNF);
    // Without a summary the signature row moves up from 25 to 15 to use the empty line. The
    // vertical line is stretched to match, so that it still ends at the frame's lower edge of 48.
    const double linha = comResumo ? 25 : 15;
    auto *divisor = Controle<Draw>(QStringLiteral("rllCanhotoDivisor"));
    auto *vertical = Controle<Draw>(QStringLiteral("rllCanhotoVertical"));
    divisor->top = linha;
    vertical->top = linha;
    vertical->height = 48 - linha;
    Controle(QStringLiteral("rllDataRecebimento"))->top = linha + 3;
    Controle(QStringLiteral("rllIdentificacao"))->top = linha + 3;

    Band *canhoto = rlbReciboHeader;
    if (d.PosCanhotoLayout == prlBarra) {
        rlbReciboHeader->visible = false;
        rlbReciboHeaderBarra->visible = true;
        // From here on the pointer names the band in use, so the move to the foot below works for
        // either variant.
        canhoto = rlbReciboHeaderBarra;
        Band *b = rlbReciboHeaderBarra;
        b->height = comResumo ? 85 : 65;
        auto *q = Controle<Draw>(QStringLiteral("RLBarraQuadro"));
        q->height = b->height;
        auto *receb = Controle<Label>(QStringLiteral("RLBarraRecebemosDe"));
        const auto *original = Controle<Label>(QStringLiteral("rllRecebemosDe"));
        // The receipt text is read from the ordinary stub, with the issuer's name already
        // inserted. That is why the hidden stub must still be filled in when this variant is
        // chosen.
        receb->caption = original->caption;
        receb->font = original->font;
        auto *barraResumo = Controle<Label>(QStringLiteral("RLBarraResumo"));
        barraResumo->caption = resumo->caption;
        barraResumo->font = resumo->font;
        barraResumo->visible = comResumo;
        barraResumo->top = receb->top + 15;
        // With the receipt text at 2 the summary goes to 17 and the dividing line to 37, or to 27
        // without a summary. The lines and captions below take their place from this value, so it
        // is the only one to change when the upper part needs more room.
        const double l = comResumo ? barraResumo->top + 20 : barraResumo->top + 10;
        auto *bl = Controle<Draw>(QStringLiteral("RLBarraDivisor"));
        bl->top = l;
        auto *bv = Controle<Draw>(QStringLiteral("RLBarraVertical"));
        bv->top = l;
        bv->height = b->height - l;
        Controle(QStringLiteral("rlBarraDataRecebimento"))->top = l + 1;
        Controle(QStringLiteral("rlBarraIdentificacao"))->top = l + 1;
        auto *barras = Controle<vxreport::Barcode>(QStringLiteral("RLBarraBarcode"));
        const auto *chave = Controle<vxreport::Barcode>(QStringLiteral("rlbCodigoBarras"));
        barras->caption = chave->caption;
        barras->top = l + 3;
        barras->height = chave->height;
        // With a summary the number and series are centred in the taller upper part, at 37 / 2 - 5
        // = 13.5; without one they stay at 3 so as not to reach the bar code.
        const double topo = comResumo ? l / 2 - 5 : 3;
        auto *nfeRot = Controle<Label>(QStringLiteral("rllBarraNFe"));
        const QFont fonteNFe = nfeRot->font;
        const struct
        {
            const char *nome;
            double left;
            QString texto;
            bool negrito;
        } itens[] = {{"rllBarraNFe", 450, QStringLiteral("NF-e"), false},
                     {"rllBarraNumNF", 490, Controle<Label>(QStringLiteral("rllNumNF0"))->caption, true},
                     {"rllBarraSERIE", 600, Controle<Label>(QStringLiteral("rllSERIE0"))->caption, false}};
        // The three texts take the same font and top so that they read as one line, and bold is
        // set apart for the number alone.
        for (const auto &it : itens) {
            auto *lab = Controle<Label>(QString::fromLatin1(it.nome));
            lab->font = fonteNFe;
            lab->font.setBold(it.negrito);
            lab->alignment = Alignment::Left;
            lab->left = it.left;
            lab->top = topo;
            lab->caption = it.texto;
        }
        auto *sep = Controle<Draw>(QStringLiteral("RLBarraSeparador"));
        sep->left = 447;
        sep->height = b->height;
    } else {
        rlbReciboHeaderBarra->visible = false;
        rlbReciboHeader->visible = true;
    }
    // The test on the current type lets the change happen once; a later preparation finds the band
    // already at the foot and leaves it. The dashed divider moves along with the stub, since it
    // marks where the slip is torn off.
    if (d.PosCanhoto == prRodape && canhoto->type() == BandType::PageHeader) {
        r.changeBandType(rlbDivisaoRecibo, BandType::PageFooter);
        r.changeBandType(canhoto, BandType::PageFooter);
    }
    if (d.FormularioContinuo)
        for (const char *n : {"RLBarraRecebemosDe", "RLBarraResumo", "rlBarraDataRecebimento",
                              "rlBarraIdentificacao", "rllBarraNFe"})
            Controle(QString::fromLatin1(n))->visible = false;

    // The dividing line between stub and DANFE: short dashes.
    if (rlbDivisaoRecibo->controls().empty())
        for (double x = 0; x < kRetratoLargura; x += 8) {
            // Draws 94 dashes of 4 with gaps of 4, the last from 744 to 748. They are made only
            // while the band has no controls, so repeated preparations do not stack them.
            auto *t = retratoLinhaH(rlbDivisaoRecibo, x, 7, 4);
            t->penWidth = 0.6;
        }
}

// Centres the watermark in the item area of the first page, between the bands above the product
// captions and the additional data below. It relies on final heights and visibility, so a step
// that changes either has to run before it.
void TfrlDANFeRLRetrato::PosicionarMarcaDagua()
{
    vxreport::Report &r = RLNFe.Relatorio;
    double topo = r.page.marginTop();
    for (const auto &b : r.bands()) {
        if (!b->visible)
            continue;
        // The product caption band marks the start of the item area; bands after it must not count
        // as space above. Hidden bands are skipped earlier since they take no room on the page.
        if (b.get() == rlbCabecalhoItens)
            break;
        if (b->type() == BandType::PageHeader || b->type() == BandType::Title ||
            b->type() == BandType::ColumnHeader)
            topo += b->height;
    }
    double rodape = r.page.bottomLimit();
    for (const auto &b : r.bands())
        if (b->visible && b->type() == BandType::PageFooter)
            rodape -= b->height;
    // The loop subtracted every visible footer, including the service tax row. That row is added
    // back so that the centre is taken down to the additional data.
    const double dados = rodape + (rlbISSQN->visible ? rlbISSQN->height : 0);
    r.background.left = r.page.marginLeft() + (kRetratoLargura - r.background.width) / 2;
    // Half of the free height is added and half of the picture taken off: between 400 and 900 a
    // picture of 500 starts at 400 + 250 - 250 = 400. Both halves are cut to whole units.
    r.background.top = topo + int((dados - topo) / 2) - int(r.background.height / 2);
}

// ---------------------------------------------------------------------------
// Band hooks

void TfrlDANFeRLRetrato::rlbEmitenteBeforePrint(bool &)
{
    const int pagina = RLNFe.Relatorio.context().pageNumber;
    if (pagina < 2)
        return;
    rlbISSQN->visible = false;
    rlbDadosAdicionais->visible = false;
    // A stub at the foot belongs to the first page only.
    for (Band *b : {rlbReciboHeader, rlbReciboHeaderBarra, rlbDivisaoRecibo})
        if (b->type() == BandType::PageFooter)
            b->visible = false;
    // A second page without items exists only for other content such as the continuation, where
    // empty column captions would make no sense.
    if (m_quantItens == 0) {
        rlbCabecalhoItens->visible = false;
    } else {
        rlbCabecalhoItens->visible = true;
        Controle<Label>(QStringLiteral("rllDadosProdutos"))->caption =
            retratoU("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS");
    }
}

// Writes one product line from the item at m_item and then fits lines, borders and background to
// its height. It also loads the text of the information band, whose own hook runs after this one
// and relies on it. The casts match the kinds of control chosen in CriarItens.
void TfrlDANFeRLRetrato::rlbItensBeforePrint(bool &)
{
    const TNFe &nfe = *NFeImpressa;
    TRADuNFeDANFeRL &d = *DANFeComponente;
    // Covers a call without a current item, such as for an empty list, before the index is used.
    if (m_item < 0 || m_item >= nfe.Det.Count())
        return;
    const TDetCollectionItem &det = *nfe.Det[m_item];
    const TProd &p = det.Prod;
    const TICMS &icms = det.Imposto.ICMS;
    const TIPI &ipi = det.Imposto.IPI;
    static_cast<Label *>(m_codigo.valor)->caption = d.CodigoProdutoImpresso(p.cEAN, p.cProd);
    static_cast<Memo *>(m_descricao.valor)->lines = d.DescricaoProdutoImpressa(nfe, m_item);
    static_cast<Label *>(m_ncm.valor)->caption = p.NCM;
    // The tax code is printed as origin followed by the situation code of the issuer's regime. An
    // item with a service list code is a service, not subject to this tax, so its box stays blank.
    static_cast<Label *>(m_cst.valor)->caption =
        det.Imposto.ISSQN.cListServ.isEmpty()
            ? OrigToStr(icms.orig) + d.CodigoSituacaoTributaria(nfe.Emit.CRT, icms.CSOSN, icms.CST)
            : QString();
    static_cast<Label *>(m_cfop.valor)->caption = p.CFOP;
    QString unidade, quantidade, unitario;
    const bool tributavel = d.ImprimeValor == iuTributavel;
    // Both measures are printed only if the units differ. When they are equal the condition fails
    // and the commercial values are used, since the two lines would repeat the unit.
    if (d.ImprimeValor == iuComercialETributavel && p.uCom != p.uTrib) {
        unidade = d.UnidadesImpressas(p.uCom, p.uTrib);
        quantidade = d.QuantidadesImpressas(p.qCom.toDouble(), p.qTrib.toDouble());
        unitario = d.ValoresUnitariosImpressos(p.vUnCom, p.vUnTrib);
    } else if (tributavel) {
        unidade = p.uTrib;
        quantidade = d.FormatarQuantidade(p.qTrib.toDouble(), true);
        unitario = d.FormatarValorUnitario(p.vUnTrib);
    } else {
        unidade = p.uCom;
        quantidade = d.FormatarQuantidade(p.qCom.toDouble(), true);
        unitario = d.FormatarValorUnitario(p.vUnCom);
    }
    static_cast<Label *>(m_unidade.valor)->caption = unidade;
    static_cast<Label *>(m_quantidade.valor)->caption = quantidade;
    static_cast<Label *>(m_valorUnitario.valor)->caption = unitario;
    static_cast<Label *>(m_valorTotal.valor)->caption = retratoMoeda(p.vProd);
    static_cast<Label *>(m_desconto.valor)->caption = retratoMoeda(p.vDesc);
    static_cast<Label *>(m_baseICMS.valor)->caption = retratoMoeda(icms.vBC);
    static_cast<Label *>(m_valorICMS.valor)->caption = retratoMoeda(icms.vICMS);
    static_cast<Label *>(m_valorIPI.valor)->caption = retratoMoeda(ipi.vIPI);
    static_cast<Label *>(m_aliqICMS.valor)->caption = retratoMoeda(icms.pICMS);
    static_cast<Label *>(m_aliqIPI.valor)->caption = retratoMoeda(ipi.pIPI);

    // The dividers and the background follow the line's printed height.
    const vxreport::PrintContext &ctx = RLNFe.Relatorio.context();
    // Starts from the band's configured height and rises to the lowest edge of the visible texts,
    // so a description of several lines lengthens the dividers with it. It has to come after the
    // captions are written, because the printed height depends on them.
    double altura = rlbItens->height;
    for (const auto &c : rlbItens->controls())
        if (c->visible && c->isTextControl())
            altura = std::max(altura, c->top + c->printHeight(ctx));
    for (Coluna *c :
         {&m_descricao, &m_ncm, &m_cst, &m_cfop, &m_unidade, &m_quantidade, &m_valorUnitario, &m_valorTotal,
          &m_desconto, &m_baseICMS, &m_valorICMS, &m_valorIPI, &m_aliqICMS, &m_aliqIPI})
        c->divisorItem->height = altura;
    Controle(QStringLiteral("rllBordaItem"))->height = altura;
    auto *fundo = Controle<Label>(QStringLiteral("FundoItem"));
    // Counting from 0, odd indexes get the background, so the second, fourth and later even lines
    // are coloured. The height is set as well, since otherwise a tall line would be only partly
    // covered.
    fundo->visible = d.AlternaCoresProdutos && m_item % 2 == 1;
    fundo->background = CorFundoItem;
    fundo->height = altura;
    // The information band under the line.
    QString inf = det.infAdProd.trimmed();
    inf.replace(QLatin1Char(';'), QLatin1Char('\n'));
    Controle<Memo>(QStringLiteral("RLMemoInfAd"))->lines = inf;
}

// The band prints only with a text and only when the option asks for it separately, as the text
// may otherwise be part of the description. The right border takes the larger of band and memo
// height, because the memo stretches and the line does not.
void TfrlDANFeRLRetrato::RLBandInfAdBeforePrint(bool &APrint)
{
    const QString &texto = Controle<Memo>(QStringLiteral("RLMemoInfAd"))->lines;
    APrint = !texto.isEmpty() && DANFeComponente->ExibeInforAdicProduto == infSeparadamente;
    if (APrint) {
        const auto *memo = Controle<Memo>(QStringLiteral("RLMemoInfAd"));
        Controle(QStringLiteral("rllBordaInfAd"))->height =
            std::max(RLBandInfAd->height, memo->top + memo->printHeight(RLNFe.Relatorio.context()));
    }
}

// Decides at print time, since only then is the page known. The break is forced only while still
// on page 1 with the option off; if the items have already moved on to another page the
// continuation follows them directly and no page is wasted.
void TfrlDANFeRLRetrato::rlbContinuacaoInformacoesComplementaresBeforePrint()
{
    rlbContinuacaoInformacoesComplementares->pageBreakBefore =
        RLNFe.Relatorio.context().pageNumber == 1 &&
        !DANFeComponente->ImprimeContinuacaoDadosAdicionaisPrimeiraPagina;
}

// The first page keeps the position computed by PosicionarMarcaDagua. The change is made at its
// foot, and only when there are items, so that the following pages, which lack the first page's
// title bands, use the new position.
void TfrlDANFeRLRetrato::rlbDadosAdicionaisBeforePrint()
{
    // The first page's footer: the pages after it carry the watermark higher up.
    if (m_quantItens > 0 && RLNFe.Relatorio.context().pageNumber == 1)
        RLNFe.Relatorio.background.top = 300;
}
