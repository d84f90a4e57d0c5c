/*
 * Lays out bank slips as two banded reports, a full-page one and a booklet with a stub, and fills
 * them title by title. The constructor builds the bands through TDesenho, which also records per
 * band which control shows which TTextos field. While printing, the report walks TFonteTitulos,
 * which moves the shared m_indice; a slip band's BeforePrint then calls PreencherBanda(), which
 * composes the texts of TituloAtual() in Textos() and copies them through those records.
 * AntesDeImprimir() resets the index and refreshes margins and logo for the run. The printer
 * component must be linked to its boleto component before construction.
 */
#include "raduboletofcfortesfr.h"

#include "raduboleto.h"
#include "raduboleto_fc.h"
#include "raduutil.h"
#include "raduvalidador.h"

#include "framework/vx_string.h"
#include "platform/report/textlayout.h"
#include "platform/rtl/formatting.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

using namespace vxreport;

// Everything the bands print of one title, composed once per band.
struct TRADuBoletoFCFortesFr::TTextos
{
    QString NumeroBanco;
    QString LocalPagamento;
    QString Vencimento;
    QString Beneficiario;
    QString EnderecoBeneficiario;
    QString EnderecoBeneficiarioCarne;
    QString BeneficiarioCarne;
    QString CodigoBeneficiario;
    QString DataDocumento;
    QString NumeroDocumento;
    QString EspecieDoc;
    QString Aceite;
    QString DataProcessamento;
    QString NossoNumero;
    QString UsoBanco;
    QString Carteira;
    QString Especie;
    QString Valor;
    QString CIP;
    QString Pagador;
    QString PagadorCarne;
    QString EnderecoPagador;
    QString EnderecoPagadorCarne;
    QString DocumentoPagador;
    QString DocumentoPagadorCarne;
    QString Avalista;
    QString EnderecoAvalista;
    QString AvalistaCarne;
    QString Instrucoes;
    QString Orientacoes;
    QString Parcela;
    QString TotalParcelas;
    QString LinhaDigitavel;
    QString Pix;
};

// A text control that shows one of the title's texts.
struct TRADuBoletoFCFortesFr::TLigacao
{
    TextControl *Controle;
    // A pointer to member, not to a value: the record is made once while drawing, and `x.*Campo`
    // picks the field from the texts of whichever title is being printed.
    QString TTextos::*Campo;
};

// The rows of the reports: one per title, or only the selected one.
class TRADuBoletoFCFortesFr::TFonteTitulos : public RowSource
{
  public:
    explicit TFonteTitulos(TRADuBoletoFCFortesFr &fr) : m_fr(fr) {}
    bool first() override
    {
        // m_indice is shared with TituloAtual(), so moving the row also moves the title the bands
        // read. An empty list reports no first row.
        m_fr.m_indice = 0;
        return m_fr.m_boleto.ListadeBoletos().Count() > 0;
    }
    bool next() override
    {
        // One title only when the printer selects it.
        if (m_fr.m_impressora.IndiceImprimirIndividual >= 0 ||
            m_fr.m_indice + 1 >= m_fr.m_boleto.ListadeBoletos().Count())
            return false;
        // With three titles the index runs 0, 1, 2; at 2 the test 2 + 1 >= 3 ends the walk before
        // the increment, so the index stays on the last title.
        ++m_fr.m_indice;
        return true;
    }
    bool prior() override
    {
        if (m_fr.m_indice == 0)
            return false;
        --m_fr.m_indice;
        return true;
    }
    bool hasField(const QString &name) const override { return name == QLatin1String("INDICE"); }
    QVariant value(const QString &name) const override
    {
        if (!hasField(name))
            throwUnknownField(name);
        // The position in the walk. It stays 0 when the printer selects one title, wherever that
        // title is in the list.
        return m_fr.m_indice;
    }

  private:
    TRADuBoletoFCFortesFr &m_fr;
};

namespace {

using TTextos = TRADuBoletoFCFortesFr::TTextos;
using TLigacao = TRADuBoletoFCFortesFr::TLigacao;

// Used for drawing and for measuring in AjustarFonte(), so the width measured is that of the face
// printed.
const QString kFonte = QStringLiteral("Arial");
// The slips are drawn 190 mm wide, centred on the printable width.
constexpr double kLargura = 190;
// Space kept above the first slip of a page when the top margin is smaller.
constexpr double kTopoMinimo = 8;
// In millimetres; Barras() converts it, while the barcode's width there is given directly in
// report units.
constexpr double kAlturaBarras = 13;

double U(double mm)
{
    return mmToUnits(mm);
}

QString Data(const QDate &d)
{
    // A date that DataPositiva() rejects prints as a blank, not as a placeholder date.
    return DataPositiva(d) ? rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), d) : QString();
}

QString Dinheiro(rtl::Currency valor)
{
    // The comma in the mask asks for thousands grouping, and 0.00 for two decimals with a leading
    // zero on amounts below one.
    return rtl::FormatCurr(QStringLiteral(",0.00"), valor);
}

QString TresDigitos(int n)
{
    // 7 becomes "007". The width is a minimum, so 1234 is kept whole.
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

QString RotuloDocumento(TRADuPessoa pessoa)
{
    switch (pessoa) {
    case pFisica:
        return QStringLiteral("CPF: ");
    case pJuridica:
        return QStringLiteral("CNPJ: ");
    default:
        return QStringLiteral("DOC.: ");
    }
}

// A CPF or a CNPJ by the count of its digits.
QString Pontuado(const QString &documento)
{
    const QString digitos = ExtractNumbers(documento);
    // Returns before Formatar(), which would pad an empty number with zeros and print
    // 000.000.000-00.
    if (digitos.isEmpty())
        return QString();
    TRADuValidador v;
    // Decided by count because the result is not checked here: 11 digits or fewer are padded to a
    // CPF, 12 or more to a CNPJ.
    v.TipoDocto = digitos.size() > 11 ? docCNPJ : docCPF;
    v.Documento = digitos;
    return v.Formatar();
}

// Builds a band in millimetres from the slip's left edge.
class TDesenho
{
  public:
    // The list of links is held by reference and grows as fields are drawn. It has to outlive this
    // object, which is why the band's own member is passed: its BeforePrint reads the list long
    // after the drawing object is gone.
    TDesenho(Band *banda, double x0, std::vector<TLigacao> &ligacoes)
        : m_banda(banda), m_x0(x0), m_ligacoes(ligacoes)
    {
    }

    // Puts a label with fixed text on the band. It adds no link, so PreencherBanda() leaves the
    // caption as written here; that also suits captions set later by hand, such as the software
    // house line.
    Label *Texto(double x, double y, double w, double h, const QString &texto, double pt,
                 bool negrito = false, Alignment al = Alignment::Left)
    {
        auto *l = m_banda->add<Label>();
        Posicionar(*l, x, y, w, h);
        l->caption = texto;
        l->font = reportFont(kFonte, pt, negrito);
        l->alignment = al;
        return l;
    }

    Label *Campo(double x, double y, double w, double h, QString TTextos::*campo, double pt,
                 bool negrito = false, Alignment al = Alignment::Left)
    {
        Label *l = Texto(x, y, w, h, QString(), pt, negrito, al);
        // A null `campo` gives a blank label without a link, for boxes to be filled in by hand. It
        // must not enter the list, because PreencherBanda() applies the pointer to member without
        // testing it.
        if (campo)
            m_ligacoes.push_back({l, campo});
        return l;
    }

    Memo *Memorando(double x, double y, double w, double h, QString TTextos::*campo, double pt,
                    bool negrito = false)
    {
        auto *m = m_banda->add<Memo>();
        Posicionar(*m, x, y, w, h);
        m->font = reportFont(kFonte, pt, negrito);
        // The same rule as in Campo(). An unlinked memo can be given fixed lines through the
        // returned pointer, as the delivery receipt does.
        if (campo)
            m_ligacoes.push_back({m, campo});
        return m;
    }

    Draw *Quadro(double x, double y, double w, double h)
    {
        auto *d = m_banda->add<Draw>();
        Posicionar(*d, x, y, w, h);
        d->shape = Draw::Rectangle;
        d->penWidth = 0.8;
        return d;
    }

    Draw *Horizontal(double x, double y, double w, double pen = 0.8)
    {
        auto *d = m_banda->add<Draw>();
        // The control is 1 mm high and centred on the wanted position: a line at y = 9 occupies
        // 8.5 to 9.5. Vertical() does the same across x.
        Posicionar(*d, x, y - 0.5, w, 1);
        d->shape = Draw::Line;
        d->penWidth = pen;
        return d;
    }

    Draw *Vertical(double x, double y, double h, double pen = 0.8)
    {
        auto *d = m_banda->add<Draw>();
        Posicionar(*d, x - 0.5, y, 1, h);
        d->shape = Draw::VerticalLine;
        d->penWidth = pen;
        return d;
    }

    // A framed box with its caption at the top and its value below.
    Label *Caixa(double x, double y, double w, double h, const QString &rotulo, QString TTextos::*campo,
                 Alignment al = Alignment::Left, double pt = 8, bool negrito = false)
    {
        // Caption and value are placed from opposite edges, so boxes of different heights share
        // one method. An 8 mm box at y = 9 has its caption from 9.3 to 12.1 and its value from
        // 12.8 to 16.7, which leaves 0.3 mm above the lower edge at 17.
        Quadro(x, y, w, h);
        Texto(x + 0.8, y + 0.3, w - 1.6, 2.8, rotulo, 5.5);
        return Campo(x + 0.8, y + h - 4.2, w - 1.6, 3.9, campo, pt, negrito, al);
    }

    Image *Logo(double x, double y, double w, double h)
    {
        auto *img = m_banda->add<Image>();
        Posicionar(*img, x, y, w, h);
        img->scaled = true;
        img->center = true;
        return img;
    }

    // The bank's logo, its number between bars and the text at the right of the head row.
    void Cabecalho(double x, double largura, double larguraLogo, std::vector<Image *> &logos, Label **direita,
                   QString TTextos::*campoDireita, const QString &textoDireita, double ptNumero = 13)
    {
        // The image is collected, not loaded: AntesDeImprimir() hands the bank's picture to the
        // whole list when a print starts.
        logos.push_back(Logo(x, 0.6, larguraLogo - 1, 7.6));
        // The number's column follows its font size: 20 mm for the default 13 points, 16 mm for
        // the 11 points of the booklet.
        const double larguraNumero = ptNumero > 12 ? 20 : 16;
        Vertical(x + larguraLogo, 2.5, 6.5, 1.6);
        Campo(x + larguraLogo, 3.2, larguraNumero, 5.8, &TTextos::NumeroBanco, ptNumero, true,
              Alignment::Center);
        Vertical(x + larguraLogo + larguraNumero, 2.5, 6.5, 1.6);
        const double xd = x + larguraLogo + larguraNumero + 1;
        // What remains of the row after logo, number and a 1 mm gap. On the full slip it is 190 -
        // 40 - 20 - 1 = 129 mm, which is also the width AjustarFonte() has for the digitable line.
        const double wd = largura - larguraLogo - larguraNumero - 1;
        // A linked field takes precedence; textoDireita is used when campoDireita is null.
        Label *l = campoDireita ? Campo(xd, 4.2, wd, 4.8, campoDireita, 9, true, Alignment::Right)
                                : Texto(xd, 4.2, wd, 4.8, textoDireita, 9, true, Alignment::Right);
        // Hands the label back to callers that adjust it later, and is null for heads with a fixed
        // text.
        if (direita)
            *direita = l;
        Horizontal(x, 9, largura, 1.6);
    }

    // A dashed cut line across the slip.
    void Corte(double y)
    {
        // Dashes of 1.3 mm start every 2.5 mm, so the 190 mm width takes 76 separate controls.
        // std::min keeps a last dash inside the slip if the width is changed to one that would cut
        // it short.
        for (double x = 0; x < kLargura; x += 2.5)
            Horizontal(x, y, std::min(1.3, kLargura - x), 0.5);
        Texto(kLargura - 30, y - 3, 30, 2.6, QStringLiteral("Corte na linha pontilhada"), 5, false,
              Alignment::Right);
    }

    void DashVertical(double x, double y, double h)
    {
        // The vertical counterpart of Corte(): the last dash is shortened when less than 1.3 mm
        // remains before y + h.
        for (double v = y; v < y + h; v += 2.5)
            Vertical(x, v, std::min(1.3, y + h - v), 0.5);
    }

    Barcode *Barras(double x, double y)
    {
        auto *b = m_banda->add<Barcode>();
        // The ficha's barcode keeps a fixed width; the module width follows it.
        b->left = m_x0 + U(x) + 5;
        b->top = U(y);
        // In report units, not millimetres. PreencherBanda() divides this width by the number of
        // modules in the code, so the bars fill it whatever the code's length.
        b->width = 432;
        b->height = U(kAlturaBarras);
        b->symbology = BarcodeKind::Interleaved2of5;
        b->wideRatio = 3;
        // The number from the bank is encoded as it comes; an added digit would change what a
        // reader returns.
        b->checkDigit = false;
        b->showText = false;
        // Keeps the width set above, from which the module width is derived.
        b->autoSize = false;
        return b;
    }

    Barcode *QrCode(double x, double y, double lado)
    {
        auto *b = m_banda->add<Barcode>();
        Posicionar(*b, x, y, lado, lado);
        b->symbology = BarcodeKind::QRCode;
        // The symbol has to fit the square reserved for it, whatever the length of its text.
        b->autoSize = false;
        return b;
    }

    Band *banda() const { return m_banda; }

  private:
    void Posicionar(Control &c, double x, double y, double w, double h) const
    {
        // The slip's offset applies to x alone; y counts from the top of the band.
        c.left = m_x0 + U(x);
        c.top = U(y);
        c.width = U(w);
        c.height = U(h);
    }

    Band *m_banda;
    double m_x0;
    std::vector<TLigacao> &m_ligacoes;
};

// The largest size up to `pt` at which a digitable line fits the width.
void AjustarFonte(Label &l, double pt)
{
    // The sample has the shape of a bank slip's digitable line, 47 digits with their dots and
    // spaces. The size is thus settled while the layout is built, before a title's own line is
    // known.
    const QString amostra = QStringLiteral("00000.00000 00000.000000 00000.000000 0 00000000000000");
    // Goes down half a point at a time and stops at 6 even if the sample is still too wide. The
    // label must already have its final width, so this runs after Cabecalho().
    while (pt > 6 && textWidth(reportFont(kFonte, pt, true), amostra) > l.width)
        pt -= 0.5;
    l.font = reportFont(kFonte, pt, true);
}

// The boxes from the place of payment to the document's value, drawn alike on
// the payer's receipt and on the compensation slip; the CIP field's controls
// go to `cip`, which shows them only where the bank prints one.
void CaixasDoTitulo(TDesenho &d, std::vector<Control *> &cip)
{
    d.Caixa(0, 9, 150, 8, QStringLiteral("Local de pagamento"), &TTextos::LocalPagamento, Alignment::Left, 7);
    d.Caixa(150, 9, 40, 8, QStringLiteral("Vencimento"), &TTextos::Vencimento, Alignment::Right, 8, true);
    d.Quadro(0, 17, 150, 11);
    d.Texto(0.8, 17.3, 148, 2.8, QStringLiteral("Beneficiário"), 5.5);
    d.Campo(0.8, 20, 148, 3.6, &TTextos::Beneficiario, 7.5);
    d.Campo(0.8, 23.8, 148, 3.6, &TTextos::EnderecoBeneficiario, 6.5);
    d.Caixa(150, 17, 40, 11, QStringLiteral("Agência / Código do Beneficiário"), &TTextos::CodigoBeneficiario,
            Alignment::Right);
    // The widths of a row add up to the slip's 190 mm: 30 + 40 + 22 + 14 + 44 + 40 here, and 30 +
    // 25 + 20 + 35 + 40 + 40 in the row below. Widening a box means narrowing a neighbour and
    // moving those after it.
    d.Caixa(0, 28, 30, 8, QStringLiteral("Data do documento"), &TTextos::DataDocumento);
    d.Caixa(30, 28, 40, 8, QStringLiteral("Nº do documento"), &TTextos::NumeroDocumento);
    d.Caixa(70, 28, 22, 8, QStringLiteral("Espécie doc."), &TTextos::EspecieDoc);
    d.Caixa(92, 28, 14, 8, QStringLiteral("Aceite"), &TTextos::Aceite);
    d.Caixa(106, 28, 44, 8, QStringLiteral("Data processamento"), &TTextos::DataProcessamento);
    d.Caixa(150, 28, 40, 8, QStringLiteral("Nosso número"), &TTextos::NossoNumero, Alignment::Right);
    d.Caixa(0, 36, 30, 8, QStringLiteral("Uso do banco"), &TTextos::UsoBanco);
    // The divider, the caption and the value share the "Uso do banco" box from 18 mm on. Their
    // pointers are collected so the constructor can hide the three together, which leaves that box
    // its full 30 mm.
    cip.push_back(d.Vertical(18, 36, 8));
    cip.push_back(d.Texto(18.8, 36.3, 10, 2.8, QStringLiteral("CIP"), 5.5));
    cip.push_back(d.Campo(18.8, 39.8, 10, 3.9, &TTextos::CIP, 8));
    d.Caixa(30, 36, 25, 8, QStringLiteral("Carteira"), &TTextos::Carteira);
    d.Caixa(55, 36, 20, 8, QStringLiteral("Espécie"), &TTextos::Especie);
    // Quantity and unit value have a null field and print as empty boxes.
    d.Caixa(75, 36, 35, 8, QStringLiteral("Quantidade"), nullptr);
    d.Caixa(110, 36, 40, 8, QStringLiteral("Valor"), nullptr);
    d.Caixa(150, 36, 40, 8, QStringLiteral("(=) Valor do documento"), &TTextos::Valor, Alignment::Right, 8,
            true);
}

// The delivery receipt reads this table with a fixed bound of 9, three to a row, so a change in
// the number of reasons needs that loop changed too. The texts are UTF-8 and are converted there.
const char *const kMotivos[] = {
    "[   ] Mudou-se",
    "[   ] Recusado",
    "[   ] Desconhecido",
    "[   ] Ausente",
    "[   ] Não procurado",
    "[   ] Falecido",
    "[   ] Não existe nº. indicado",
    "[   ] Endereço insuficiente",
    "[   ] Outros (anotar no verso)",
};

} // namespace

TRADuBoletoFCFortesFr::TRADuBoletoFCFortesFr(TRADuBoletoFCClass &impressora)
    : m_impressora(impressora), m_boleto([&]() -> TRADuBoleto & {
          // Tested inside the initializer because m_boleto is a reference: it has to be bound to
          // an existing component before the body runs. The same message is used when the printer
          // itself finds no component.
          if (!impressora.RADuBoleto())
              throw ERADuBoletoException(QStringLiteral("Componente não está associado a RADuBoleto"));
          return *impressora.RADuBoleto();
      }()),
      m_fonte(std::make_unique<TFonteTitulos>(*this))
{
    for (Report *r : {&LayoutBoleto, &BoletoCarne}) {
        // Both reports share one source, and with it m_indice, so they cannot be walked at the
        // same time. The source stores a reference to this object, whose members it reads when the
        // report asks for rows.
        r->source = m_fonte.get();
        r->title = QStringLiteral("boleto");
        // Set before the bands are built, because the Montar methods centre the slip on
        // page.bandWidth().
        r->page.marginTopMm = m_impressora.MargemSuperior;
        r->page.marginBottomMm = m_impressora.MargemInferior;
        r->page.marginLeftMm = m_impressora.MargemEsquerda;
        r->page.marginRightMm = m_impressora.MargemDireita;
        r->BeforePrint = [this](Report &rel) { AntesDeImprimir(rel); };
    }
    MontarLayoutBoleto();
    MontarBoletoCarne();

    // From here on the code relies on controls the two Montar methods have created. The delivery
    // receipt's visibility is settled here from LayOut, and AntesDeImprimir() later reads it to
    // place the page break.
    RLBand4->visible = m_impressora.LayOut == lPadraoEntrega;
    const TRADuTipoCobranca cobranca = m_boleto.Banco().TipoCobranca();
    const bool cip = cobranca == cobBradesco || cobranca == cobBradescoSICOOB;
    // CamposCIP holds the divider, caption and value from three bands: the payer's receipt, the
    // compensation slip and the booklet.
    for (Control *c : CamposCIP)
        c->visible = cip;
    if (m_impressora.AlterarEscalaPadrao) {
        const QScreen *tela = QGuiApplication::primaryScreen();
        // Without a screen the report's own units per inch stand in for the resolution. NovaEscala
        // 120 on a 96 dpi screen gives a factor of 1.25, while 96 gives 1 and leaves the layout as
        // built.
        const double dpi = tela ? tela->logicalDotsPerInch() : kUnitsPerInch;
        if (dpi > 0 && m_impressora.NovaEscala > 0)
            Escalar(m_impressora.NovaEscala / dpi);
    }
}

TRADuBoletoFCFortesFr::~TRADuBoletoFCFortesFr() = default;

Report &TRADuBoletoFCFortesFr::RelatorioDoLayout()
{
    // The booklet is chosen for lCarne alone; the other layout values fall back to the full-page
    // report, where lPadraoEntrega adds the delivery receipt.
    return m_impressora.LayOut == lCarne ? BoletoCarne : LayoutBoleto;
}

TRADuTitulo &TRADuBoletoFCFortesFr::TituloAtual() const
{
    // A selected title takes precedence over the walk, whose index stays at 0 in that case. The
    // list must not be empty when this is called.
    const int selecionado = m_impressora.IndiceImprimirIndividual;
    return m_boleto.ListadeBoletos()[selecionado >= 0 ? selecionado : m_indice];
}

void TRADuBoletoFCFortesFr::AntesDeImprimir(Report &relatorio)
{
    m_indice = 0;
    (&relatorio == &BoletoCarne ? txtSwHouseCarne : txtSwHousePadrao)->caption = m_impressora.SoftwareHouse;
    // Read again because the printer's margins may have changed since construction.
    relatorio.page.marginTopMm = m_impressora.MargemSuperior;
    relatorio.page.marginBottomMm = m_impressora.MargemInferior;
    relatorio.page.marginLeftMm = m_impressora.MargemEsquerda;
    relatorio.page.marginRightMm = m_impressora.MargemDireita;
    // Emptied first, so an OnObterLogo handler that does not touch the image leaves no logo from
    // an earlier run.
    m_logo = QImage();
    m_impressora.CarregarLogo(m_logo, m_boleto.Banco().Numero());
    // The list covers the heads of both reports, stub included, so one load serves the whole run.
    for (Image *img : m_logos)
        img->picture = m_logo;
    // Every title starts a page; the first band printed for it breaks.
    RLBand4->pageBreakBefore = RLBand4->visible;
    // The booklet's RLBand3 is given no break here, so its slips follow one another down the page.
    RLBand1->pageBreakBefore = !RLBand4->visible;
}

TRADuBoletoFCFortesFr::TTextos TRADuBoletoFCFortesFr::Textos(TRADuTitulo &t) const
{
    TRADuBanco &banco = m_boleto.Banco();
    const TRADuCedente &ced = m_boleto.Cedente();
    // Sacado, its Endereco and SacadoAvalista, and the title's Emissao are dereferenced below
    // without a test, so they must be set.
    const TRADuSacado &sac = *t.Sacado;
    TTextos x;
    const int digito = banco.Digito();
    // A check digit of 10 or more is written as X: bank 1 with digit 9 gives "001-9", and with
    // digit 10 "001-X".
    x.NumeroBanco = TresDigitos(banco.Numero()) + QLatin1Char('-') +
                    (digito > 9 ? QStringLiteral("X") : QString::number(digito));
    // A place of payment made of blanks counts as missing, and the bank's own text is used.
    x.LocalPagamento = t.LocalPagamento.trimmed().isEmpty() ? banco.LocalPagamento() : t.LocalPagamento;
    x.Vencimento = Data(t.Vencimento());
    const QString documentoCedente = RotuloDocumento(ced.TipoInscricao()) + ced.CNPJCPF();
    x.Beneficiario = ced.Nome + QStringLiteral(" - ") + documentoCedente;
    // The complement brings its own trailing space, so its absence leaves a single one: "Rua A,10
    // Sala 2 Centro" becomes "Rua A,10 Centro".
    x.EnderecoBeneficiario = ced.Logradouro + QLatin1Char(',') + ced.NumeroRes + QLatin1Char(' ') +
                             (ced.Complemento.isEmpty() ? QString() : ced.Complemento + QLatin1Char(' ')) +
                             ced.Bairro + QStringLiteral(", ") + ced.Cidade + QLatin1Char('/') + ced.UF +
                             QLatin1Char(' ') + ced.CEP + QStringLiteral(" Fone: ") + ced.Telefone;
    x.EnderecoBeneficiarioCarne =
        QStringList{ced.Logradouro, ced.NumeroRes, ced.Complemento, ced.Bairro, ced.Cidade, ced.UF, ced.CEP}
            .join(QLatin1Char(' '));
    x.BeneficiarioCarne = QStringLiteral("Beneficiário: ") + ced.Nome + QStringLiteral(" - ") +
                          x.EnderecoBeneficiarioCarne + QLatin1Char(' ') + documentoCedente;
    x.CodigoBeneficiario = banco.MontarCampoCodigoCedente(t);
    x.DataDocumento = Data(t.DataDocumento);
    x.NumeroDocumento = t.NumeroDocumento;
    x.EspecieDoc = t.EspecieDoc;
    x.Aceite = m_impressora.DefinirAceiteSN(t);
    // A title without a processing date shows the current date, whereas a missing document date
    // above stays blank.
    x.DataProcessamento = Data(DataPositiva(t.DataProcessamento) ? t.DataProcessamento : DataAtual());
    x.NossoNumero = banco.MontarCampoNossoNumero(t);
    x.UsoBanco = t.Emissao->UsoBanco;
    x.Carteira = banco.MontarCampoCarteira(t);
    x.Especie = t.Emissao->EspecieMod.trimmed().isEmpty() ? QStringLiteral("R$") : t.Emissao->EspecieMod;
    // Zero and negative amounts leave the box blank instead of printing 0,00.
    x.Valor = t.ValorDocumento() > rtl::Currency() ? Dinheiro(t.ValorDocumento()) : QString();
    x.CIP = banco.CIP;

    x.Pagador = sac.NomeSacado;
    x.PagadorCarne = QStringLiteral("Pagador: ") + sac.NomeSacado;
    x.EnderecoPagador = sac.Endereco->Logradouro + QLatin1Char(' ') + sac.Endereco->Numero + QLatin1Char(' ') + sac.Endereco->Complemento +
                        QStringLiteral(" - ") + sac.Endereco->Bairro + QStringLiteral(", ") + sac.Endereco->Cidade +
                        QStringLiteral(" / ") + sac.Endereco->UF + QStringLiteral(" - ") + sac.Endereco->CEP;
    x.EnderecoPagadorCarne = sac.Endereco->Logradouro + QLatin1Char(',') + sac.Endereco->Numero + QStringLiteral(", ") +
                             sac.Endereco->Complemento + QStringLiteral(", ") + sac.Endereco->Bairro + QStringLiteral(", ") +
                             sac.Endereco->Cidade + QStringLiteral("- ") + sac.Endereco->UF + QStringLiteral("- ") + sac.Endereco->CEP;
    x.DocumentoPagador = Pontuado(sac.CNPJCPF);
    x.DocumentoPagadorCarne = QStringLiteral("CPF/CNPJ: ") + x.DocumentoPagador;

    const TRADuSacadoAvalista &av = *sac.SacadoAvalista;
    // The name decides: without one the guarantor's fields stay empty, even if a document or an
    // address is recorded.
    if (!av.NomeAvalista.trimmed().isEmpty()) {
        x.Avalista =
            av.NomeAvalista + QStringLiteral(" - ") + RotuloDocumento(av.Pessoa) + Pontuado(av.CNPJCPF);
        x.EnderecoAvalista = av.Logradouro + QLatin1Char(' ') + av.Numero + QLatin1Char(' ') + av.Complemento +
                             QStringLiteral(" - ") + av.Bairro + QStringLiteral(", ") + av.Cidade +
                             QStringLiteral(" / ") + av.UF + QStringLiteral(" - ") + av.CEP;
        x.AvalistaCarne = x.Avalista + QStringLiteral(" - ") + x.EnderecoAvalista;
    }

    // A copy, because MontarInstrucoesPadrao() receives the list to write to and this method runs
    // once per band. Working on t.Mensagem itself could pile up the standard lines in the title.
    QStringList instrucoes = t.Mensagem;
    if (m_boleto.ImprimirMensagemPadrao)
        m_boleto.MontarInstrucoesPadrao(t, instrucoes);
    x.Instrucoes = instrucoes.join(QLatin1Char('\n'));
    x.Orientacoes = banco.OrientacoesBanco().join(QLatin1Char('\n'));
    // The slash belongs to this text because the stub prints the two numbers in adjacent labels:
    // "003 /" and "012".
    x.Parcela = TresDigitos(t.Parcela()) + QStringLiteral(" /");
    x.TotalParcelas = TresDigitos(t.TotalParcelas());
    // LinhaDigitavel is still empty at this point. It derives from the barcode number, which
    // PreencherBanda() asks for when a band prints it.
    x.Pix = t.QrCode().Emv;
    return x;
}

// Runs from the BeforePrint of the slip bands and composes the texts anew, so a band does not
// depend on another having been printed first. `codigoBarras` is true for the compensation slip
// and the booklet, the two bands with a digitable line, a barcode and a QR code.
void TRADuBoletoFCFortesFr::PreencherBanda(const std::vector<TLigacao> &ligacoes, bool codigoBarras)
{
    TRADuTitulo &t = TituloAtual();
    TTextos x = Textos(t);
    QString codigo;
    if (codigoBarras) {
        // The number comes first because the digitable line is built from it. Bands without a
        // barcode skip both calls.
        codigo = m_boleto.Banco().MontarCodigoBarras(t);
        x.LinhaDigitavel = m_boleto.Banco().MontarLinhaDigitavel(codigo, t);
    }
    for (const TLigacao &l : ligacoes) {
        // The links are created in Campo(), which makes labels, and in Memorando(), which makes
        // memos, so testing for a memo is enough to choose the cast. A new kind of linked control
        // would need its own branch.
        if (l.Controle->kind() == Control::Kind::Memo)
            static_cast<Memo *>(l.Controle)->lines = x.*l.Campo;
        else
            static_cast<Label *>(l.Controle)->caption = x.*l.Campo;
    }
    // The rule separates the instructions from the bank's guidance and is hidden when there is no
    // guidance to set apart.
    const bool orientacoes = !x.Orientacoes.trimmed().isEmpty();
    for (Control *c : m_barraOrientacoes)
        if (c)
            c->visible = orientacoes;
    if (!codigoBarras)
        return;
    const bool pix = !x.Pix.trimmed().isEmpty();
    // Both reports' controls are set, so it does not matter which one is printing. The caption is
    // cleared along with the visibility, so a title without Pix does not carry the text of the one
    // before it.
    for (Barcode *b : {imgQrCodePixLayoutBoleto, imgQRCodePixCarne}) {
        b->caption = pix ? x.Pix : QString();
        b->visible = pix;
    }
    for (Barcode *b : {imgCodigoBarra, imgBarrasCarne}) {
        b->caption = codigo;
        // The module width makes the bars fill the fixed width. A 44-digit code at ratio 3 takes 9
        // modules a digit, plus 4 for the start and 5 for the stop: 405 without quiet zones, so a
        // module of the unscaled 432-unit width is about 1.07 units. Dividing b->width, not a
        // constant, lets the bars follow Escalar().
        b->moduleWidth =
            b->width / encodeLinear(BarcodeKind::Interleaved2of5, codigo, b->wideRatio).modules();
    }
}

void TRADuBoletoFCFortesFr::MontarLayoutBoleto()
{
    Report &r = LayoutBoleto;
    const double largura = r.page.bandWidth();
    // On a page narrower than the slip the offset would be negative; it is held at 0 and the slip
    // starts at the left edge.
    const double x0 = std::max(0.0, (largura - U(kLargura)) / 2);

    // Keeps the slip off the paper's edge when the printer's top margin is small.
    Band *topo = r.addBand(BandType::PageHeader, 0);
    topo->name = QStringLiteral("rlbTopo");
    topo->BeforePrint = [this, topo](Band &, bool &) {
        // Worked out at print time, since the margin can change after the layout is built. A top
        // margin of 3 mm gives a 5 mm header, and one of 8 mm or more gives none.
        topo->height = std::max(0.0, U(kTopoMinimo - m_impressora.MargemSuperior));
    };

    // ---- delivery receipt
    RLBand4 = r.addBand(BandType::Detail, U(67.5));
    RLBand4->name = QStringLiteral("RLBand4");
    {
        // A band has its own list of links, so its BeforePrint updates that band's texts and no
        // others.
        TDesenho d(RLBand4, x0, m_ligacoes4);
        d.Cabecalho(0, kLargura, 40, m_logos, nullptr, nullptr, QStringLiteral("Comprovante de Entrega"));
        d.Caixa(0, 9, 150, 8, QStringLiteral("Local de pagamento"), &TTextos::LocalPagamento, Alignment::Left,
                7);
        d.Caixa(150, 9, 40, 8, QStringLiteral("Vencimento"), &TTextos::Vencimento, Alignment::Right, 8, true);
        d.Caixa(0, 17, 150, 8, QStringLiteral("Beneficiário"), &TTextos::Beneficiario, Alignment::Left, 7);
        d.Caixa(150, 17, 40, 8, QStringLiteral("Agência / Código do Beneficiário"),
                &TTextos::CodigoBeneficiario, Alignment::Right);
        d.Caixa(0, 25, 40, 8, QStringLiteral("Nº do documento"), &TTextos::NumeroDocumento);
        d.Caixa(40, 25, 35, 8, QStringLiteral("Data processamento"), &TTextos::DataProcessamento);
        d.Caixa(75, 25, 55, 8, QStringLiteral("Nosso número"), &TTextos::NossoNumero);
        d.Quadro(130, 25, 20, 8);
        d.Texto(130.8, 25.3, 18, 2.8, QStringLiteral("Espécie"), 5.5);
        d.Texto(130.8, 28.8, 18, 3.9, QStringLiteral("R$"), 8);
        d.Caixa(150, 25, 40, 8, QStringLiteral("(=) Valor do documento"), &TTextos::Valor, Alignment::Right,
                8, true);
        d.Caixa(0, 33, 190, 8, QStringLiteral("Pagador"), &TTextos::Pagador, Alignment::Left, 7);

        d.Quadro(0, 41, 190, 22);
        // The null field keeps this memo out of the links, so the fixed wording survives
        // PreencherBanda().
        d.Memorando(1, 41.8, 72, 9, nullptr, 6)->lines =
            QStringLiteral("Recebemos o Titulo bancário com as características acima");
        d.Quadro(1, 50, 24, 12);
        d.Texto(1.8, 50.3, 22, 2.8, QStringLiteral("Data"), 5.5);
        d.Quadro(25, 50, 49, 12);
        d.Texto(25.8, 50.3, 47, 2.8, QStringLiteral("Assinatura"), 5.5);
        d.Texto(76, 41.8, 96, 3, QStringLiteral("Motivo de nao entrega. (Para uso da empresa entregadora)"),
                6, true);
        constexpr double colunas[] = {76, 108, 139};
        // The remainder picks the column and the quotient the row: reason 4 goes to column 108 at
        // y = 46 + 5 = 51.
        for (int i = 0; i < 9; ++i)
            d.Texto(colunas[i % 3], 46 + (i / 3) * 5, 33, 3, QString::fromUtf8(kMotivos[i]), 5.5);
        // Kept apart from m_logos, because it shows the company's picture and is loaded per title,
        // not once per run.
        m_logoEmpresa = d.Logo(172, 42, 17, 20);
        m_logoEmpresa->name = QStringLiteral("imgLogoEmpresaBoleto");
        d.Corte(66.5);
    }
    RLBand4->BeforePrint = [this](Band &, bool &) {
        PreencherBanda(m_ligacoes4, false);
        QImage empresa;
        // A title without a company logo gets an empty image, which also removes the one shown for
        // the title before it.
        if (!TituloAtual().CarregarLogoEmp(empresa))
            empresa = QImage();
        m_logoEmpresa->picture = empresa;
    };

    // ---- payer's receipt
    RLBand1 = r.addBand(BandType::Detail, U(88));
    RLBand1->name = QStringLiteral("RLBand1");
    {
        TDesenho d(RLBand1, x0, m_ligacoes1);
        d.Cabecalho(0, kLargura, 40, m_logos, nullptr, nullptr, QStringLiteral("Recibo do Pagador"));
        CaixasDoTitulo(d, CamposCIP);
        d.Quadro(0, 44, 150, 20);
        d.Texto(0.8, 44.3, 148, 2.8, QStringLiteral("Instruções (texto de responsabilidade do beneficiário)"),
                5.5);
        // The bank's guidance takes up to three lines (Caixa's has three).
        d.Memorando(0.8, 47.2, 148, 8.8, &TTextos::Instrucoes, 6.5);
        // The box runs from 44 to 64: instructions end at 56, the rule is at 56.2 and the guidance
        // goes from 56.6 to 63.8. Moving one of them means moving the others.
        m_barraOrientacoes[0] = d.Horizontal(0.8, 56.2, 148, 0.5);
        m_barraOrientacoes[0]->name = QStringLiteral("rlBarraOrientbanco");
        d.Memorando(0.8, 56.6, 148, 7.2, &TTextos::Orientacoes, 5.5);
        // Three boxes of 6.67 mm fill the 20 mm beside the instructions, so both columns end at
        // 64.
        d.Caixa(150, 44, 40, 6.67, QStringLiteral("(-) Desconto / Abatimento"), nullptr);
        d.Caixa(150, 50.67, 40, 6.67, QStringLiteral("(+) Mora / Multa"), nullptr);
        d.Caixa(150, 57.33, 40, 6.67, QStringLiteral("(=) Valor cobrado"), nullptr);
        d.Quadro(0, 64, 190, 16);
        d.Texto(0.8, 64.3, 20, 2.8, QStringLiteral("Pagador"), 5.5);
        d.Campo(12, 64.6, 120, 3.6, &TTextos::Pagador, 7.5, true);
        d.Texto(133, 64.9, 16, 3.2, QStringLiteral("CPF/CNPJ:"), 6.5, false, Alignment::Right);
        d.Campo(150, 64.6, 39, 3.6, &TTextos::DocumentoPagador, 7.5, true);
        d.Campo(12, 68.3, 177, 3.4, &TTextos::EnderecoPagador, 6.5);
        d.Texto(0.8, 72.3, 24, 2.8, QStringLiteral("Sacador / Avalista"), 5.5);
        d.Campo(25, 72, 164, 3.4, &TTextos::Avalista, 6.5);
        d.Campo(25, 75.6, 164, 3.4, &TTextos::EnderecoAvalista, 6.5);
        d.Texto(110, 80.5, 80, 2.8, QStringLiteral("Autenticação mecânica"), 5.5, false, Alignment::Right);
        d.Corte(86);
    }
    RLBand1->BeforePrint = [this](Band &, bool &) { PreencherBanda(m_ligacoes1, false); };

    // ---- ficha de compensação
    RLBand2 = r.addBand(BandType::Detail, U(118));
    RLBand2->name = QStringLiteral("RLBand2");
    {
        TDesenho d(RLBand2, x0, m_ligacoes2);
        d.Cabecalho(0, kLargura, 40, m_logos, &txtLinhaDigitavel, &TTextos::LinhaDigitavel, QString());
        txtLinhaDigitavel->name = QStringLiteral("txtLinhaDigitavel");
        // Comes after Cabecalho(), which has stored the label in txtLinhaDigitavel and given it
        // its width.
        AjustarFonte(*txtLinhaDigitavel, 10.5);
        CaixasDoTitulo(d, CamposCIP);
        d.Quadro(0, 44, 150, 40);
        d.Texto(0.8, 44.3, 148, 2.8, QStringLiteral("Instruções (texto de responsabilidade do beneficiário)"),
                5.5);
        d.Memorando(0.8, 47.5, 114, 27, &TTextos::Instrucoes, 7);
        // The code covers 117 to 148 mm across and 47 to 78 down. The memos beside it stop at
        // 114.8 mm, so their text does not run under it.
        imgQrCodePixLayoutBoleto = d.QrCode(117, 47, 31);
        imgQrCodePixLayoutBoleto->name = QStringLiteral("imgQrCodePixLayoutBoleto");
        m_barraOrientacoes[1] = d.Horizontal(0.8, 76.2, 114, 0.5);
        d.Memorando(0.8, 76.6, 114, 7.2, &TTextos::Orientacoes, 5.5);
        const char *direita[] = {"(-) Desconto / Abatimento", "(-) Outras deduções", "(+) Mora / Multa",
                                 "(+) Outros acréscimos", "(=) Valor cobrado"};
        // Five boxes of 8 mm match the 40 mm height of the instructions frame, so both end at 84,
        // where the payer's box starts.
        for (int i = 0; i < 5; ++i)
            d.Caixa(150, 44 + i * 8, 40, 8, QString::fromUtf8(direita[i]), nullptr);
        d.Quadro(0, 84, 190, 16);
        d.Texto(0.8, 84.3, 20, 2.8, QStringLiteral("Pagador"), 5.5);
        d.Campo(12, 84.6, 120, 3.6, &TTextos::Pagador, 7.5, true);
        d.Texto(133, 84.9, 16, 3.2, QStringLiteral("CPF/CNPJ:"), 6.5, false, Alignment::Right);
        d.Campo(150, 84.6, 39, 3.6, &TTextos::DocumentoPagador, 7.5, true);
        d.Campo(12, 88.3, 177, 3.4, &TTextos::EnderecoPagador, 6.5);
        d.Texto(0.8, 92.3, 24, 2.8, QStringLiteral("Sacador / Avalista"), 5.5);
        d.Campo(25, 92, 164, 3.4, &TTextos::Avalista, 6.5);
        d.Campo(25, 95.6, 164, 3.4, &TTextos::EnderecoAvalista, 6.5);
        d.Texto(120, 100.5, 70, 2.8, QStringLiteral("Autenticação mecânica - Ficha de Compensação"), 5.5,
                true, Alignment::Right);
        // The bars run from 102 to 115 mm in a band of 118; a taller barcode needs a taller band.
        imgCodigoBarra = d.Barras(0, 102);
        imgCodigoBarra->name = QStringLiteral("imgCodigoBarra");
        // Created empty; AntesDeImprimir() writes the software house in it when a run starts.
        txtSwHousePadrao = d.Texto(130, 112, 60, 2.8, QString(), 5, false, Alignment::Right);
        txtSwHousePadrao->name = QStringLiteral("txtSwHousePadrao");
    }
    RLBand2->BeforePrint = [this](Band &, bool &) { PreencherBanda(m_ligacoes2, true); };
}

void TRADuBoletoFCFortesFr::MontarBoletoCarne()
{
    Report &r = BoletoCarne;
    const double largura = r.page.bandWidth();
    const double x0 = std::max(0.0, (largura - U(kLargura)) / 2);

    Band *topo = r.addBand(BandType::PageHeader, 0);
    topo->name = QStringLiteral("rlbTopoCarne");
    topo->BeforePrint = [this, topo](Band &, bool &) {
        topo->height = std::max(0.0, U(kTopoMinimo - m_impressora.MargemSuperior));
    };

    // One band carries the stub and the compensation slip side by side, so a single list of links
    // fills both from the same title. The stub takes 0 to 48 mm, the cut line is at 50 and the
    // slip goes from 52 to 190.
    RLBand3 = r.addBand(BandType::Detail, U(94));
    RLBand3->name = QStringLiteral("RLBand3");
    TDesenho d(RLBand3, x0, m_ligacoes3);

    // ---- stub (canhoto)
    constexpr double ws = 48;
    d.Cabecalho(0, ws, 26, m_logos, nullptr, nullptr, QString(), 11);
    double y = 9;
    // The common row height of stub and slip.
    const double h = 6.5;
    d.Quadro(0, y, 24, h);
    d.Texto(0.8, y + 0.3, 22, 2.8, QStringLiteral("Parcela"), 5.5);
    // Two labels share one frame: the first shows "003 /" and the second "012".
    d.Campo(0.8, y + h - 4.2, 11, 3.9, &TTextos::Parcela, 8, true)->name = QStringLiteral("txtParcela");
    d.Campo(11.8, y + h - 4.2, 11, 3.9, &TTextos::TotalParcelas, 8, true)->name = QStringLiteral("txtTotPar");
    d.Caixa(24, y, 24, h, QStringLiteral("Vencimento"), &TTextos::Vencimento, Alignment::Right, 8, true);
    const std::pair<const char *, QString TTextos::*> canhoto[] = {
        {"Agência / Código do Beneficiário", &TTextos::CodigoBeneficiario},
        {"Nosso número", &TTextos::NossoNumero},
        {"Nº do documento", &TTextos::NumeroDocumento},
        {"(=) Valor do documento", &TTextos::Valor},
        {"(-) Desconto / Abatimento", nullptr},
        {"(+) Mora / Multa", nullptr},
        {"(=) Valor cobrado", nullptr},
    };
    for (const auto &[rotulo, campo] : canhoto) {
        // Advanced before drawing, because the instalment row already occupies y = 9. The seven
        // boxes start at 15.5 and the last one ends at 61.
        y += h;
        // Comparing the pointer to member picks out the document's value, the one row printed in
        // bold.
        d.Caixa(0, y, ws, h, QString::fromUtf8(rotulo), campo, Alignment::Right, 7.5,
                campo == &TTextos::Valor);
    }
    // Steps past the last box to 61; the three memos below then end at 79, clear of the caption at
    // 84.
    y += h;
    d.Memorando(0.5, y + 0.5, ws - 1, 10, &TTextos::BeneficiarioCarne, 5.5);
    d.Memorando(0.5, y + 10.5, ws - 1, 4.5, &TTextos::PagadorCarne, 6);
    d.Memorando(0.5, y + 15, ws - 1, 3, &TTextos::DocumentoPagadorCarne, 5.5);
    d.Texto(0, 84, ws, 3.5, QStringLiteral("Recibo do Pagador"), 7, true);
    txtSwHouseCarne = d.Texto(0, 87.5, ws, 2.6, QString(), 5);
    txtSwHouseCarne->name = QStringLiteral("txtSwHouseCarne");
    d.DashVertical(50, 0, 92);

    // ---- ficha de compensação
    constexpr double xf = 52;
    constexpr double wf = kLargura - xf;
    // Leaves 138 - 40 = 98 mm for the left part, beside the 40 mm column of due date and amounts.
    constexpr double wd = wf - 40;
    d.Cabecalho(xf, wf, 24, m_logos, &txtLinhaDigitavelCarne, &TTextos::LinhaDigitavel, QString(), 11);
    txtLinhaDigitavelCarne->name = QStringLiteral("txtLinhaDigitavelCarne");
    AjustarFonte(*txtLinhaDigitavelCarne, 9);
    d.Caixa(xf, 9, wd, h, QStringLiteral("Local de pagamento"), &TTextos::LocalPagamento, Alignment::Left,
            6.5);
    d.Caixa(xf + wd, 9, 40, h, QStringLiteral("Vencimento"), &TTextos::Vencimento, Alignment::Right, 8, true);
    d.Quadro(xf, 15.5, wd, 9);
    d.Texto(xf + 0.8, 15.8, wd - 1.6, 2.8, QStringLiteral("Beneficiário"), 5.5);
    d.Campo(xf + 0.8, 18.3, wd - 1.6, 3.2, &TTextos::Beneficiario, 6.5);
    d.Campo(xf + 0.8, 21.3, wd - 1.6, 3.2, &TTextos::EnderecoBeneficiarioCarne, 5.5);
    d.Caixa(xf + wd, 15.5, 40, 9, QStringLiteral("Agência / Código do Beneficiário"),
            &TTextos::CodigoBeneficiario, Alignment::Right, 7.5);
    d.Caixa(xf, 24.5, 20, h, QStringLiteral("Data do documento"), &TTextos::DataDocumento, Alignment::Left,
            7);
    d.Caixa(xf + 20, 24.5, 26, h, QStringLiteral("Nº do documento"), &TTextos::NumeroDocumento,
            Alignment::Left, 7);
    d.Caixa(xf + 46, 24.5, 16, h, QStringLiteral("Espécie doc."), &TTextos::EspecieDoc, Alignment::Left, 7);
    d.Caixa(xf + 62, 24.5, 12, h, QStringLiteral("Aceite"), &TTextos::Aceite, Alignment::Left, 7);
    // Takes what is left of the 98 mm after 20 + 26 + 16 + 12, which is 24.
    d.Caixa(xf + 74, 24.5, wd - 74, h, QStringLiteral("Data processamento"), &TTextos::DataProcessamento,
            Alignment::Left, 7);
    d.Caixa(xf + wd, 24.5, 40, h, QStringLiteral("Nosso número"), &TTextos::NossoNumero, Alignment::Right,
            7.5);
    d.Caixa(xf, 31, 20, h, QStringLiteral("Uso do banco"), &TTextos::UsoBanco, Alignment::Left, 7);
    CamposCIP.push_back(d.Vertical(xf + 11, 31, h));
    CamposCIP.push_back(d.Texto(xf + 11.8, 31.3, 8, 2.8, QStringLiteral("CIP"), 5.5));
    CamposCIP.push_back(d.Campo(xf + 11.8, 31 + h - 4.2, 8, 3.9, &TTextos::CIP, 7));
    // back() is the value label pushed just above; another push in between would give the name to
    // the wrong control.
    CamposCIP.back()->name = QStringLiteral("txtCIP4");
    d.Caixa(xf + 20, 31, 18, h, QStringLiteral("Carteira"), &TTextos::Carteira, Alignment::Left, 7);
    d.Caixa(xf + 38, 31, 14, h, QStringLiteral("Espécie"), &TTextos::Especie, Alignment::Left, 7);
    d.Caixa(xf + 52, 31, 22, h, QStringLiteral("Quantidade"), nullptr);
    d.Caixa(xf + 74, 31, wd - 74, h, QStringLiteral("Valor"), nullptr);
    d.Caixa(xf + wd, 31, 40, h, QStringLiteral("(=) Valor do documento"), &TTextos::Valor, Alignment::Right,
            8, true);
    d.Quadro(xf, 37.5, wd, 24);
    d.Texto(xf + 0.8, 37.8, wd - 1.6, 2.8,
            QStringLiteral("Instruções (texto de responsabilidade do beneficiário)"), 5.5);
    d.Memorando(xf + 0.8, 40.6, wd - 25, 12.8, &TTextos::Instrucoes, 6.5);
    // The code starts 75 mm into the slip, after the memos that end at 73.8, and its 22.5 mm stop
    // at 97.5, just inside the 98 mm frame.
    imgQRCodePixCarne = d.QrCode(xf + wd - 23, 38.3, 22.5);
    imgQRCodePixCarne->name = QStringLiteral("imgQRCodePixCarne");
    m_barraOrientacoes[2] = d.Horizontal(xf + 0.8, 53.6, wd - 25, 0.5);
    d.Memorando(xf + 0.8, 53.9, wd - 25, 7.4, &TTextos::Orientacoes, 5);
    const char *direita[] = {"(-) Desconto / Abatimento", "(+) Mora / Multa", "(+) Outros acréscimos",
                             "(=) Valor cobrado"};
    // Four boxes of 6 mm equal the frame's 24 mm, so the column ends at 61.5 with it.
    for (int i = 0; i < 4; ++i)
        d.Caixa(xf + wd, 37.5 + i * 6, 40, 6, QString::fromUtf8(direita[i]), nullptr);
    d.Quadro(xf, 61.5, wf, 13);
    d.Texto(xf + 0.8, 61.8, 14, 2.8, QStringLiteral("Pagador"), 5.5);
    d.Campo(xf + 12, 62, wf - 52, 3.4, &TTextos::Pagador, 7, true);
    d.Campo(xf + wf - 40, 62, 39, 3.4, &TTextos::DocumentoPagador, 7, true, Alignment::Right);
    d.Campo(xf + 12, 65.4, wf - 13, 3.2, &TTextos::EnderecoPagadorCarne, 6);
    d.Texto(xf + 0.8, 68.9, 20, 2.8, QStringLiteral("Sacador / Avalista"), 5.5);
    d.Memorando(xf + 20, 68.6, wf - 21, 5.8, &TTextos::AvalistaCarne, 5.5);
    d.Texto(xf + wf - 70, 74.8, 70, 2.6, QStringLiteral("Autenticação mecânica - Ficha de Compensação"), 5,
            true, Alignment::Right);
    // The bars end at 90.5 mm, above the cut at 93.5 and the band's end at 94.
    imgBarrasCarne = d.Barras(xf, 77.5);
    imgBarrasCarne->name = QStringLiteral("imgBarrasCarne");
    d.Corte(93.5);

    RLBand3->BeforePrint = [this](Band &, bool &) { PreencherBanda(m_ligacoes3, true); };
}

// Multiplies the layout in place, so a second call would compound the first; the constructor calls
// it once, after both reports are built. Label widths and fonts grow by the same factor, which
// keeps the digitable line fitted. Pen widths are left as they are.
void TRADuBoletoFCFortesFr::Escalar(double fator)
{
    // A factor of 1 would change nothing, and the fuzzy comparison also catches one that differs
    // by rounding in the division.
    if (qFuzzyCompare(fator, 1.0))
        return;
    for (Report *r : {&LayoutBoleto, &BoletoCarne})
        for (const auto &b : r->bands()) {
            b->height *= fator;
            for (const auto &c : b->controls()) {
                c->left *= fator;
                c->top *= fator;
                c->width *= fator;
                c->height *= fator;
                // Lines, images and barcodes have no font; the test must precede the cast to
                // TextControl.
                if (c->isTextControl()) {
                    auto &t = static_cast<TextControl &>(*c);
                    t.font.setPointSizeF(t.font.pointSizeF() * fator);
                }
            }
        }
}
