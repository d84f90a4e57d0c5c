/*
 * Builds the paper extracts of a SAT CF-e sale and of its cancellation, then sends them to a
 * preview, a printer, a PDF, an HTML file or a stream. The form's constructor sets the page and
 * creates named bands and controls, mostly without data. When a report is prepared, its own
 * handler fills the records, texts and visibility, and the band handlers then stack the visible
 * controls and set the band heights. Handlers find controls by the name given at build time, so
 * both sides must agree on names and suffixes. The sale report runs over rows made of a part
 * letter and an index, and its detail bands test that letter to know whether to print. Imprimir
 * drives all this and creates a new form for each print.
 */
#include "radusatextratofortesfr.h"

#include "dfecfe.h"
#include "dfecfecanc.h"
#include "dfeconversaopagamento.h"
#include "dfeutil.h"
#include "platform/report/output.h"
#include "radudfedanfereport.h"
#include "radudfeutil.h"
#include "radunfedanferl.h"
#include "radunfedanferlclass.h"
#include "radusat.h"

#include <QFileInfo>
#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

using vxreport::Alignment;
using vxreport::Band;
using vxreport::BandType;

const QString kSatExtFonte = QStringLiteral("Arial");
// The item lines and the contributor's observations keep their columns in a
// fixed-pitch face.
const QString kSatExtFonteFixa = QStringLiteral("Courier New");
constexpr double kSatExtCorpo = 6.75;  // 9 units high
constexpr double kSatExtFantasia = 12; // 16 units high
constexpr double kSatExtTitulo = 8;
// The floor passed to DiminuirFonteSeNecessario for the one-line labels that may be too long for a
// narrow roll.
constexpr int kSatExtFonteMinima = 6;
constexpr double kSatExtItemFixo = 5.5;    // the item lines: about 50 characters on an 80 mm roll
constexpr double kSatExtLarguraTotal = 42; // the item total at the right
constexpr double kSatExtLarguraSeq = 15;   // the item number at the left
constexpr double kSatExtAlturaBarras = 24;
// The side of the QR code in report units. Beside the panel it is reduced further when half the
// band is narrower than this.
constexpr double kSatExtQRCode = 124;

// Parts of the sale report's records: the header, one record per item, the
// totals, one per payment, the change, one per observation line.
const QString kSatExtCabecalho = QStringLiteral("C");
// These letters go in the "Parte" column of the rows and are compared with ParteAtual(), so each
// must stay distinct from the others.
const QString kSatExtItem = QStringLiteral("I");
const QString kSatExtTotais = QStringLiteral("T");
const QString kSatExtPagamento = QStringLiteral("P");
const QString kSatExtTroco = QStringLiteral("R");
const QString kSatExtObs = QStringLiteral("O");

// Stands in for the CPF/CNPJ in the consumer's lines of both reports, and for the name in the side
// panel.
const QString kSatExtNaoIdentificado = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");

// The sign of a discount or surcharge comes from the mask, not from the amount: callers pass a
// positive value with "-,0.00" or "+,0.00".
QString satextDinheiro(rtl::Currency v, const QString &mascara = QString())
{
    return dfeutil::FormatarCurrBR(v, mascara);
}

QString satextDataHora(const QDateTime &d)
{
    // An invalid date gives an empty text, so the line stays blank.
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy - HH:mm:ss")) : QString();
}

QString satextNumeroSAT(int n)
{
    return dfeutil::FormatarFloatBR(n, QStringLiteral("000,000,000"));
}

QString satextCPFCNPJ(const QString &doc)
{
    return TRADuDFeDANFeReport::DocumentoFormatado(doc.trimmed());
}

// The QR code as a picture of one pixel per module, black on white: byte
// mode over UTF-8 without a byte-order mark, level L, a quiet zone of one
// module. The image control scales it.
QImage satextQRCode(const QString &conteudo)
{
    vxreport::QrOptions opcoes;
    opcoes.level = vxreport::QrLevel::L;
    opcoes.quietZone = 1;
    opcoes.byteOrderMark = false;
    return vxreport::qrImage(vxreport::encodeQr(conteudo, opcoes), 1);
}

// Each "|" becomes a run of blanks so that the text fills the width; the
// spare blanks are spread evenly, the first separators taking one more when
// they do not divide.
QString satextJustificar(const QString &texto, int largura)
{
    // The cut comes before the split and counts the separators as characters. The floor of zero
    // matters because left() returns the whole string for a negative count.
    const QString cortado = texto.left(std::max(largura, 0));
    const QStringList partes = cortado.split(QLatin1Char('|'));
    const int separadores = int(partes.size()) - 1;
    // Without a separator there is nowhere to spread blanks, so the text is padded at its right up
    // to the width.
    if (separadores <= 0)
        return cortado.leftJustified(largura, QLatin1Char(' '));
    int conteudo = 0;
    for (const QString &p : partes)
        conteudo += int(p.size());
    // Since the cut text, separators included, is no longer than the width, the spare room is at
    // least one blank per separator, and neighbouring parts never touch.
    const int sobra = std::max(largura - conteudo, 0);
    QString r = partes.first();
    for (int i = 1; i <= separadores; ++i) {
        // With "A|B|C" and a width of 10 the contents take 3, leaving 7 blanks for 2 separators:
        // the first gets 3 + 1 and the second 3, and 1 + 4 + 1 + 3 + 1 is 10 again.
        const int brancos = sobra / separadores + (i <= sobra % separadores ? 1 : 0);
        r += QString(brancos, QLatin1Char(' ')) + partes[i];
    }
    return r;
}

// How many characters fit a line of the memo, measured with its own font.
int satextCaracteresPorLinha(const vxreport::TextControl &memo)
{
    // Adds asterisks until the text is no longer narrower than the memo, then takes the last one
    // back. With characters 4 units wide and a memo of 50, 12 of them measure 48 and the 13th
    // stops the loop, so the result is 12. One character stands for all of them, which holds for a
    // fixed-pitch face only. A memo narrower than one character gives 0.
    QString s = QStringLiteral("*");
    while (vxreport::textWidth(memo.font, s) < memo.width)
        s += QLatin1Char('*');
    return int(s.size()) - 1;
}

// The fiscal printouts' label in Arial, as high as its line.
vxreport::Label *satextRotulo(Band *b, const QString &nome, const QString &texto, double left, double top,
                              double width, double tamanho = kSatExtCorpo, bool negrito = false,
                              Alignment alinhamento = Alignment::Left)
{
    return danferl::Rotulo(b, nome, texto, left, top, width, tamanho, negrito, 0, alinhamento);
}

// A text that wraps within its width and grows with its lines.
vxreport::Memo *satextMemo(Band *b, const QString &nome, double left, double top, double width,
                           double tamanho = kSatExtCorpo, bool negrito = false,
                           Alignment alinhamento = Alignment::Left, const QString &familia = kSatExtFonte)
{
    const QFont fonte = vxreport::reportFont(familia, tamanho, negrito);
    // The memo starts one line high, plus one unit. MemoFixo is not given the family, so the font
    // is assigned afterwards; without that the fixed-pitch memos would not get their face.
    vxreport::Memo *m = danferl::MemoFixo(b, nome, left, top, width, vxreport::lineHeight(fonte) + 1, tamanho,
                                          negrito, 0, alinhamento);
    m->font = fonte;
    m->wordWrap = true;
    m->autoStretch = true;
    return m;
}

// A caption at the left and its value at the right of one line.
void satextLinhaValor(Band *b, const QString &legenda, const QString &nomeValor, double left, double width,
                      double tamanho = kSatExtCorpo, bool negrito = false,
                      const QString &nomeLegenda = QString())
{
    // The caption's box ends 60 units before the right edge while the value's box starts 80 before
    // it. They share 20 units, which gives long captions more room; the value is right aligned and
    // stays clear of them while it is short.
    satextRotulo(b, nomeLegenda, legenda, left, 0, width - left - 60, tamanho, negrito);
    satextRotulo(b, nomeValor, QString(), width - 80, 0, 80, tamanho, negrito, Alignment::Right);
    // Replaces the height the band was created with, so the line follows the size and weight of
    // its font.
    b->height = vxreport::lineHeight(vxreport::reportFont(kSatExtFonte, tamanho, negrito)) + 2;
}

// A dotted line across the band (the cut line and the frames of the
// consumer's data).
vxreport::Label *satextPontilhado(Band *b, const QString &nome, double width)
{
    const QFont fonte = vxreport::reportFont(kSatExtFonte, kSatExtCorpo);
    // The floor of 1 keeps the division below from failing or exploding if the font measures as
    // nothing.
    const double passo = std::max(vxreport::textWidth(fonte, QStringLiteral("- ")), 1.0);
    // Counts the whole "- " pairs that fit after leaving 2 units free, and draws at least one. A
    // width of 272 with a step of 5 gives 54 pairs. The last blank is trimmed so that it does not
    // push the centred text to the left.
    const int n = std::max(int((width - 2) / passo), 1);
    return satextRotulo(b, nome, QStringLiteral("- ").repeated(n).trimmed(), 0, 0, width, kSatExtCorpo, false,
                        Alignment::Center);
}

vxreport::Draw *satextLinha(Band *b, const QString &nome, double width)
{
    auto *d = b->add<vxreport::Draw>();
    d->name = nome;
    d->shape = vxreport::Draw::Line;
    d->width = width;
    d->height = 1;
    d->penWidth = 0.8;
    return d;
}

vxreport::Barcode *satextBarras(Band *b, const QString &nome)
{
    auto *c = b->add<vxreport::Barcode>();
    c->name = nome;
    // Code 128 set C packs two digits in each symbol, so the caption must hold an even number of
    // digits. The halves of 22 digits made by satextPreencherChaveEQR meet that.
    c->symbology = vxreport::BarcodeKind::Code128C;
    c->moduleWidth = 1;
    c->height = kSatExtAlturaBarras;
    return c;
}

vxreport::Image *satextImagemQR(Band *b, const QString &nome)
{
    auto *i = b->add<vxreport::Image>();
    i->name = nome;
    i->scaled = true;
    i->center = true;
    i->width = kSatExtQRCode;
    i->height = kSatExtQRCode;
    return i;
}

// Height a control takes on the current record.
double satextAltura(const vxreport::Control &c)
{
    // A control that grows with its text counts with its grown height, and a short text still
    // takes the height the control was given. The text and font must be set before this is asked.
    return std::max(c.height, c.printHeight(vxreport::PrintContext{}));
}

// Places the visible controls of a band one row under the other.
class SatExtPilha
{
  public:
    // The starting height is where the first row goes, before that row's own gap.
    explicit SatExtPilha(double topo = 0) : m_y(topo) {}
    // The visible controls side by side at the current height; the next row
    // goes under the highest of them.
    void Linha(std::initializer_list<vxreport::Control *> controles, double antes = 0)
    {
        // Null pointers and hidden controls are skipped, so callers can pass optional ones freely.
        // From a height of 10 with a gap of 3, controls 9 and 20 high both go to 13 and the next
        // row starts at 33. A row with nothing visible moves nothing, and its gap is dropped with
        // it.
        double fim = m_y;
        bool algum = false;
        for (vxreport::Control *c : controles)
            if (c && c->visible) {
                c->top = m_y + antes;
                fim = std::max(fim, c->top + satextAltura(*c));
                algum = true;
            }
        if (algum)
            m_y = fim;
    }
    // Adds blank room whether or not the next row has anything visible, unlike the gap given to
    // Linha.
    void Espaco(double h) { m_y += h; }
    double Y() const { return m_y; }
    // Lets a caller go on under something it placed by itself, such as the QR code with its panel.
    void SetY(double y) { m_y = y; }

  private:
    double m_y;
};

// The consumer beside the QR code: the name, else the unidentified
// consumer's text when asked and there is no CPF/CNPJ; the CPF/CNPJ first
// when there is one.
QString satextConsumidorLateral(const dfeCFe::TCFe &cfe, bool imprimeCPFNaoInformado)
{
    const QString doc = cfe.dest.CNPJCPF.trimmed();
    QString texto = cfe.dest.xNome.trimmed();
    if (texto.isEmpty() && imprimeCPFNaoInformado && doc.isEmpty())
        texto = kSatExtNaoIdentificado;
    if (!doc.isEmpty())
        texto = satextCPFCNPJ(doc) + (texto.isEmpty() ? QString() : QStringLiteral(" - ") + texto);
    return texto;
}

QString satextEndereco(const dfeCFe::TenderEmit &e)
{
    // The street, number and complement make the first line; the district, town and postal code
    // make the second. Optional parts bring their own separator, so a missing one leaves no stray
    // comma or dash on the first line.
    QString r = e.xLgr;
    if (!e.nro.isEmpty())
        r += QStringLiteral(", ") + e.nro;
    if (!e.xCpl.isEmpty())
        r += QStringLiteral(" - ") + e.xCpl;
    r += QLatin1Char('\n');
    if (!e.xBairro.isEmpty())
        r += e.xBairro;
    if (!e.xMun.isEmpty())
        r += QStringLiteral(" - ") + e.xMun;
    // Zero stands for no postal code.
    if (e.CEP != 0)
        r += QStringLiteral(" - ") + danferl::CEPFormatado(e.CEP);
    return r;
}

QString satextRegistros(const dfeCFe::TEmit &e)
{
    // State and city registrations are added only when filled, all on one line. That line cannot
    // wrap, so rlbDadosClicheBeforePrint shrinks its font when needed.
    QString r = QStringLiteral("CNPJ:") + e.CNPJ;
    if (!e.IE.isEmpty())
        r += QStringLiteral(" IE:") + e.IE;
    if (!e.IM.isEmpty())
        r += QStringLiteral(" IM:") + e.IM;
    return r;
}

QString satextEntrega(const dfeCFe::TEntrega &e)
{
    QString r = QStringLiteral("ENDEREÇO DE ENTREGA: ") + e.xLgr.trimmed();
    if (!e.nro.trimmed().isEmpty())
        r += QStringLiteral(", ") + e.nro.trimmed();
    if (!e.xCpl.trimmed().isEmpty())
        r += QLatin1Char(' ') + e.xCpl.trimmed();
    if (!e.xBairro.trimmed().isEmpty())
        r += QLatin1Char(' ') + e.xBairro.trimmed();
    // The state is joined to the town, as in "Town-UF", and is left out when there is no town.
    if (!e.xMun.trimmed().isEmpty())
        r += QLatin1Char(' ') + e.xMun.trimmed() + QLatin1Char('-') + e.UF.trimmed();
    return r;
}

bool satextTemEntrega(const dfeCFe::TEntrega &e)
{
    // The state alone does not count as an address, which matches satextEntrega: without a town it
    // would not print the state either.
    for (const QString *campo : {&e.xLgr, &e.nro, &e.xCpl, &e.xBairro, &e.xMun})
        if (!campo->trimmed().isEmpty())
            return true;
    return false;
}

// "CFe-" / "CFeCan-" and the key in groups joined by "_": only the key's
// digits reach the name.
QString satextTitulo(const QString &prefixo, const QString &chave)
{
    // Used as the report's title, from which Imprimir also takes the file name. Groups such as
    // "1234 5678" become "CFe-1234_5678", with no blanks in the name.
    return prefixo + QLatin1Char('-') +
           FormatarChaveAcesso(chave).replace(QLatin1Char(' '), QLatin1Char('_'));
}

} // namespace

// ---------------------------------------------------------------------------

TRADuSATExtratoFortesFr::TRADuSATExtratoFortesFr(TRADuSATExtratoFortes *AOwner) : m_extrato(AOwner)
{
    TRADuSATExtratoFortes &e = *m_extrato;
    // A logo only when asked for: from its file (or picture bytes), else the picture given.
    if (e.LogoVisible) {
        vxreport::Image carga;
        // The file is loaded into a scratch image and copied only on success, so a failed load
        // leaves the owner's current picture in use. A loaded logo is stored in the owner and
        // outlives this form.
        if (!e.Logo.isEmpty() && TDFeReportFortes::CarregarLogo(carga, e.Logo))
            e.PictureLogo = carga.picture;
        // A null picture measures 0 by 0, so it counts as no logo and the header leaves no room
        // for one.
        m_temLogo = e.PictureLogo.width() + e.PictureLogo.height() > 0;
    }

    // The paper and margins are set before the bands are built, because the builders read
    // bandWidth() to place and size their controls.
    for (vxreport::Report *r : {&rlVenda, &rlCancelamento}) {
        r->page.paper = vxreport::PaperSize::Custom;
        // The roll's width comes in report units and is rounded to whole millimetres: at 96 units
        // to the inch, 302 units are 79.9 mm and become 80.
        const double larguraMm = std::round(e.LarguraBobina * vxreport::kMmPerInch / vxreport::kUnitsPerInch);
        r->page.unlimitedHeight = e.FormularioContinuo;
        // Continuous paper has no height limit and only a nominal 500 mm. Otherwise the page is
        // 297 mm high, as an A4 sheet is.
        r->page.customMm = QSizeF(larguraMm, e.FormularioContinuo ? 500 : 297);
        TDFeReportFortes::AjustarMargem(*r, e);
        danferl::CreditosPDF(*r);
    }
    // The reports keep the addresses of these members. The rows are filled later by each report's
    // handler, which assigns new contents to the same objects so that the addresses remain valid.
    rlVenda.source = &m_registrosVenda;
    rlCancelamento.source = &m_registroCancelamento;
    ConstruirVenda();
    ConstruirCancelamento();
}

TRADuSATExtratoFortesFr::~TRADuSATExtratoFortesFr() = default;

QString TRADuSATExtratoFortesFr::ParteAtual() const
{
    // Reads the current row of the sale, so it has a meaning only while rlVenda walks through its
    // records.
    return m_registrosVenda.value(QStringLiteral("Parte")).toString();
}

int TRADuSATExtratoFortesFr::IndiceAtual() const
{
    // What the index points into depends on the part: the items, the payments or the observation
    // lines. Handlers therefore check the part before they use it.
    return m_registrosVenda.value(QStringLiteral("Indice")).toInt();
}

namespace {

// The logo and the issuer's data of both reports.
void satextCriarCliche(Band *b, const QString &suf, double w)
{
    // The controls are created at the origin; rlbDadosClicheBeforePrint sets their left, width and
    // top once the logo and the texts are known. The suffix lets that one method serve both
    // reports.
    auto *logo = b->add<vxreport::Image>();
    logo->name = QStringLiteral("imgLogo") + suf;
    for (auto [nome, tamanho, negrito] :
         {std::tuple{"lNomeFantasia", kSatExtFantasia, true}, std::tuple{"lRazaoSocial", kSatExtCorpo, false},
          std::tuple{"lEndereco", kSatExtCorpo, false}}) {
        auto *l =
            satextMemo(b, QString::fromLatin1(nome) + suf, 0, 0, w, tamanho, negrito, Alignment::Center);
        l->wordWrap = true;
    }
    satextRotulo(b, QStringLiteral("lEmitCNPJ_IE_IM") + suf, QString(), 0, 0, w, kSatExtCorpo, false,
                 Alignment::Center);
}

// The extract's number under a line, then "= T E S T E =" and its arrows in
// a band of their own.
void satextCriarTeste(Band *b, double w)
{
    // These labels have no name because no handler looks them up. The whole band is shown or
    // hidden instead.
    satextRotulo(b, QString(), QStringLiteral("= T E S T E ="), 0, 2, w, kSatExtTitulo, true,
                 Alignment::Center);
    // The rows of arrows start at 16, 26 and 36, which leaves the last one 12 units inside the
    // band's height of 48.
    for (int i = 0; i < 3; ++i)
        satextRotulo(b, QString(), QString(45, QLatin1Char('>')), 0, 16 + i * 10, w, kSatExtCorpo, false,
                     Alignment::Center);
    b->height = 48;
}

// "SAT N°: " + number (bold) at the middle less 16, the date under it.
void satextCriarSATSerieHora(Band *b, const QString &suf, double w)
{
    // The title is right aligned and ends where the left-aligned number begins, so both read as
    // one text.
    satextRotulo(b, QStringLiteral("lTitSAT") + suf, QStringLiteral("SAT N°: "), 0, 0, w / 2 - 16,
                 kSatExtCorpo, false, Alignment::Right);
    satextRotulo(b, QStringLiteral("lNumSAT") + suf, QString(), w / 2 - 16, 0, w / 2 + 16, kSatExtCorpo,
                 true);
    satextRotulo(b, QStringLiteral("lDataHora") + suf, QString(), 0, 0, w, kSatExtCorpo, false,
                 Alignment::Center);
}

// Key and its two bar codes.
void satextCriarChave(Band *b, const QString &nomeChave, const QString &nomeBarras1,
                      const QString &nomeBarras2, double w)
{
    satextRotulo(b, nomeChave, QString(), 0, 0, w, kSatExtCorpo, false, Alignment::Center);
    // Position and width are not known yet: satextPreencherChaveEQR sets them from the digits to
    // be drawn.
    satextBarras(b, nomeBarras1);
    satextBarras(b, nomeBarras2);
}

// The QR code with the panel beside it: consumer, SAT number and date, the
// app message and the asterisk note, each by name suffix.
void satextCriarPainelQR(Band *b, const QString &nomeImagem, const QString &suf, double w, bool comConsumidor,
                         bool comMensagem, bool comAsterisco)
{
    satextImagemQR(b, nomeImagem);
    // The panel takes the right half of the band, and satextEmpilharDocumento keeps the QR code
    // within the left half when the panel is in use.
    const double esq = w / 2;
    const double larg = w / 2;
    // A control that is not asked for is not created at all. Its lookup later yields null, which
    // the stacking code accepts.
    if (comConsumidor) {
        satextRotulo(b, QStringLiteral("lTitConsumidorLateral") + suf, QStringLiteral("Consumidor"), esq, 0,
                     larg, kSatExtCorpo, true);
        satextMemo(b, QStringLiteral("mConsumidorLateral") + suf, esq, 0, larg);
    }
    // The title and the number share the panel's width and meet in its middle, at three quarters
    // of the band.
    satextRotulo(b, QStringLiteral("lTitNumSATLateral") + suf, QStringLiteral("N° Série SAT "), esq, 0,
                 larg / 2, kSatExtCorpo, true, Alignment::Right);
    satextRotulo(b, QStringLiteral("lNumSATLateral") + suf, QString(), esq + larg / 2, 0, larg / 2,
                 kSatExtCorpo, true);
    satextRotulo(b, QStringLiteral("lDataHoraLateral") + suf, QString(), esq, 0, larg, kSatExtCorpo, false,
                 Alignment::Center);
    if (comMensagem)
        satextMemo(b, QStringLiteral("mMsgAppQRCodeLateral") + suf, esq, 0, larg);
    if (comAsterisco)
        satextMemo(b, QStringLiteral("lAsteriscoLateral") + suf, esq, 0, larg, kSatExtCorpo)->lines =
            QStringLiteral("* Valor Aproximado dos Tributos dos Itens");
}

} // namespace

void TRADuSATExtratoFortesFr::ConstruirVenda()
{
    vxreport::Report &r = rlVenda;
    const double w = r.bandWidth();
    // Creates a detail band that prints for one part of the records. The detail bands are gone
    // through for each row, so the order in which they are added is the order on paper within that
    // row.
    auto detalhe = [&r, this](const QString &nome, const QString &parte, double altura) {
        Band *b = r.addBand(BandType::Detail, altura);
        b->name = nome;
        // A handler assigned to the band later replaces this test, so it must check the part
        // itself, as those of the items and payments do.
        b->BeforePrint = [this, parte](Band &, bool &print) { print = ParteAtual() == parte; };
        return b;
    };
    // A band of the header, the items or the totals that the summarised
    // extract leaves out.
    auto seNaoResumido = [this](Band *b) {
        // The handler already on the band is copied and called first, so this must be applied
        // after detalhe has set one. Resumido is read while printing, not here, because Imprimir
        // sets it after the form has been built.
        b->BeforePrint = [this, antes = b->BeforePrint](Band &banda, bool &print) {
            antes(banda, print);
            print = print && !Resumido;
        };
    };

    // ---- Header (rlbsCabecalho) ----
    Band *cliche = detalhe(QStringLiteral("rlbDadosCliche"), kSatExtCabecalho, 60);
    satextCriarCliche(cliche, QString(), w);
    // Takes the place of the plain part test and lays the header out only for the header's row.
    cliche->BeforePrint = [this](Band &b, bool &print) {
        print = ParteAtual() == kSatExtCabecalho;
        if (print)
            rlbDadosClicheBeforePrint(b, false);
    };

    Band *numero = detalhe(QStringLiteral("rlbNumExtrato"), kSatExtCabecalho, 18);
    satextLinha(numero, QStringLiteral("lnNumExtrato"), w);
    // The marker in the caption is replaced by rlVendaBeforePrint. Once replaced it is gone, so a
    // form serves for one document.
    satextRotulo(numero, QStringLiteral("lNumeroExtrato"),
                 QStringLiteral("EXTRATO N° <NUMERO> do CUPOM FISCAL ELETRÔNICO - SAT"), 0, 4, w,
                 kSatExtTitulo, true, Alignment::Center);

    Band *teste = detalhe(QStringLiteral("rlbTeste"), kSatExtCabecalho, 48);
    satextCriarTeste(teste, w);

    // The rows overlap at the top for now; rlVendaBeforePrint stacks those that are visible and
    // sets the band's height.
    Band *consumidor = detalhe(QStringLiteral("rlbConsumidor"), kSatExtCabecalho, 40);
    satextPontilhado(consumidor, QStringLiteral("lPontilhadoConsumidor1"), w);
    satextMemo(consumidor, QStringLiteral("lCPF_CNPJ"), 0, 0, w)->lines =
        QStringLiteral("CPF/CNPJ Consumidor: <CPF_CNPJ>");
    satextMemo(consumidor, QStringLiteral("lRazaoSocialNome"), 0, 0, w)->lines =
        QStringLiteral("Razão Social/Nome: <xNome>");
    satextPontilhado(consumidor, QStringLiteral("lPontilhadoConsumidor2"), w);

    Band *legenda = detalhe(QStringLiteral("rlbLegenda"), kSatExtCabecalho, 22);
    // The bars are part of the printed legend here. They do not pass through satextJustificar.
    satextRotulo(legenda, QStringLiteral("lCabItem"),
                 QStringLiteral("#|COD|DESC|QTD|UN| VL UN R$|(VLTR R$)*| VL ITEM R$"), 0, 1, w);
    satextPontilhado(legenda, QStringLiteral("lPontilhadoLegenda"), w)->top = 11;
    seNaoResumido(legenda);

    // ---- Items (rlsbDetItem) ----
    Band *item = detalhe(QStringLiteral("rlbDetItem"), kSatExtItem, 11);
    // satextRotulo gives its label the Arial face, so the fixed-pitch font is set afterwards to
    // match the item's text beside it.
    satextRotulo(item, QStringLiteral("lSequencia"), QString(), 0, 0, kSatExtLarguraSeq)->font =
        vxreport::reportFont(kSatExtFonteFixa, kSatExtItemFixo);
    // The text takes what the number and the total leave, with 2 units free on either side. On a
    // band of 272 it starts at 17 and is 272 - 15 - 2 - 42 - 2 = 211 wide, and that width decides
    // how many characters fit a line.
    satextMemo(item, QStringLiteral("mLinhaItem"), kSatExtLarguraSeq + 2, 0,
               w - kSatExtLarguraSeq - 2 - kSatExtLarguraTotal - 2, kSatExtItemFixo, false, Alignment::Left,
               kSatExtFonteFixa);
    satextRotulo(item, QStringLiteral("lTotalItem"), QString(), w - kSatExtLarguraTotal, 0,
                 kSatExtLarguraTotal, kSatExtCorpo, false, Alignment::Right);
    item->BeforePrint = [this](Band &b, bool &print) { rlbDetItemBeforePrint(b, print); };

    // The item's discount and surcharge lines, each with its value and sign.
    struct SubLinha
    {
        const char *banda, *legenda, *valor, *mascara;
        // A pointer to the member that holds the amount, so that a single handler serves all the
        // lines of the table.
        rtl::Currency dfeCFe::TProd::*campo;
    };
    // The order here is the order on paper. Captions have accented letters and are read as UTF-8,
    // while the band and label names are plain ASCII.
    static constexpr SubLinha subLinhas[] = {
        {"rlbDescItem", "desconto sobre item", "lDescItem", "-,0.00", &dfeCFe::TProd::vDesc},
        {"rlbAcresItem", "acréscimo sobre item", "lAcresItem", "+,0.00", &dfeCFe::TProd::vOutro},
        {"rlbRatDescSubTot", "rateio de desconto sobre subtotal", "lRatDescSubTot", "-,0.00",
         &dfeCFe::TProd::vRatDesc},
        {"rlbRatAcresSubTot", "rateio de acréscimo sobre subtotal", "lRatAcresSubTot", "+,0.00",
         &dfeCFe::TProd::vRatAcr},
    };
    for (const SubLinha &s : subLinhas) {
        Band *b = detalhe(QString::fromLatin1(s.banda), kSatExtItem, 11);
        satextLinhaValor(b, QString::fromUtf8(s.legenda), QString::fromLatin1(s.valor), kSatExtLarguraSeq + 2,
                         w);
        auto *valor = r.find<vxreport::Label>(QString::fromLatin1(s.valor));
        // The table entry and the label are captured by value, since the handler runs long after
        // this loop has ended.
        b->BeforePrint = [this, s, valor](Band &, bool &print) {
            print = ParteAtual() == kSatExtItem && !Resumido && m_extrato->ImprimeDescAcrescItem;
            // Leaving here also protects the lookup below: on a payment or observation row the
            // index does not refer to an item.
            if (!print)
                return;
            const rtl::Currency v = m_extrato->CFe->det[IndiceAtual()]->prod.*s.campo;
            // Only a positive amount gets a line, so a zero discount or surcharge takes no paper.
            print = v > rtl::Currency();
            valor->caption = satextDinheiro(v, QString::fromLatin1(s.mascara));
        };
    }
    // Two rows in one band, at 0 and 11, so the deduction and the tax base print together or not
    // at all.
    Band *deducao = detalhe(QStringLiteral("rlbDeducISSQN"), kSatExtItem, 22);
    satextRotulo(deducao, QString(), QStringLiteral("Dedução para ISSQN"), kSatExtLarguraSeq + 2, 0, 150);
    satextRotulo(deducao, QStringLiteral("lDeducISSQN"), QString(), w - 80, 0, 80, kSatExtCorpo, false,
                 Alignment::Right);
    satextRotulo(deducao, QString(), QStringLiteral("Base de cálculo ISSQN"), kSatExtLarguraSeq + 2, 11, 150);
    satextRotulo(deducao, QStringLiteral("lBaseCalcISSQN"), QString(), w - 80, 11, 80, kSatExtCorpo, false,
                 Alignment::Right);
    deducao->BeforePrint = [this, &r](Band &, bool &print) {
        print = ParteAtual() == kSatExtItem && !Resumido;
        if (!print)
            return;
        const dfeCFe::TISSQN &iss = m_extrato->CFe->det[IndiceAtual()]->imposto.ISSQN;
        // The deduction decides for both rows: an item with a tax base but no deduction prints
        // neither.
        print = iss.vDeducISSQN > rtl::Currency();
        r.find<vxreport::Label>(QStringLiteral("lDeducISSQN"))->caption =
            satextDinheiro(iss.vDeducISSQN, QStringLiteral("-,0.00"));
        r.find<vxreport::Label>(QStringLiteral("lBaseCalcISSQN"))->caption = satextDinheiro(iss.vBC);
    };
    // The gap after an item with sub-lines, unless it is the last.
    detalhe(QStringLiteral("rlbGapDescAcres"), kSatExtItem, 6)->BeforePrint = [this](Band &, bool &print) {
        const dfeCFe::TCFe &cfe = *m_extrato->CFe;
        const int i = IndiceAtual();
        // With 3 items the gap is possible after indexes 0 and 1 only.
        print = ParteAtual() == kSatExtItem && !Resumido && i < cfe.det.Count() - 1;
        if (!print)
            return;
        const dfeCFe::TDetCollectionItem &d = *cfe.det[i];
        const rtl::Currency zero;
        // Repeats the conditions of the sub-line bands above. A new kind of sub-line has to be
        // added here too, or the item after it would follow without a gap.
        const bool descAcres =
            m_extrato->ImprimeDescAcrescItem &&
            (d.prod.vDesc > zero || d.prod.vOutro > zero || d.prod.vRatDesc > zero || d.prod.vRatAcr > zero);
        print = descAcres || d.imposto.ISSQN.vDeducISSQN > zero;
    };

    // ---- Totals (summary of the items) ----
    seNaoResumido(detalhe(QStringLiteral("rlbGapTotItens"), kSatExtTotais, 6));
    // The total lines also print on the summarised extract. Besides the part test,
    // rlVendaBeforePrint turns most of them on or off through their visible flag, according to the
    // amounts.
    satextLinhaValor(detalhe(QStringLiteral("rlbTotalBruto"), kSatExtTotais, 11),
                     QStringLiteral("Total Bruto de Itens"), QStringLiteral("lTotalBruto"), 0, w);
    satextLinhaValor(detalhe(QStringLiteral("rlbSubDescAcresItem"), kSatExtTotais, 11),
                     QStringLiteral("Total de descontos / acréscimos sobre item"),
                     QStringLiteral("lDescAcresItem"), 0, w);
    satextLinhaValor(detalhe(QStringLiteral("rlbDescontos"), kSatExtTotais, 11),
                     QStringLiteral("Desconto sobre subtotal"), QStringLiteral("lDescSubtot"), 0, w);
    satextLinhaValor(detalhe(QStringLiteral("rlbAcrescimos"), kSatExtTotais, 11),
                     QStringLiteral("Acréscimo sobre subtotal"), QStringLiteral("lAcresSubtot"), 0, w);
    satextLinhaValor(detalhe(QStringLiteral("rlbTotal"), kSatExtTotais, 14), QStringLiteral("TOTAL R$"),
                     QStringLiteral("lTotal"), 0, w, kSatExtTitulo, true);

    // ---- Payments (rlsbPagamentos) ----
    Band *gap1 = detalhe(QStringLiteral("rlbGap1"), kSatExtPagamento, 4);
    // One gap before the first payment, not one before each.
    gap1->BeforePrint = [this](Band &, bool &print) {
        print = ParteAtual() == kSatExtPagamento && IndiceAtual() == 0;
    };
    Band *pagamento = detalhe(QStringLiteral("rlbPagamento"), kSatExtPagamento, 11);
    satextLinhaValor(pagamento, QString(), QStringLiteral("lPagamento"), 0, w, kSatExtCorpo, false,
                     QStringLiteral("lMeioPagamento"));
    // The caption and the amount are rewritten for each payment row, since one pair of labels
    // serves them all.
    pagamento->BeforePrint = [this, &r](Band &, bool &print) {
        print = ParteAtual() == kSatExtPagamento;
        if (!print)
            return;
        const dfeCFe::TMPCollectionItem &mp = *m_extrato->CFe->pgto[IndiceAtual()];
        r.find<vxreport::Label>(QStringLiteral("lMeioPagamento"))->caption = CMPToDescricao(mp.cMP);
        r.find<vxreport::Label>(QStringLiteral("lPagamento"))->caption = satextDinheiro(mp.vMP);
    };
    // Needs no test of the amount: the row for this part is added only when there is change to
    // give.
    satextLinhaValor(detalhe(QStringLiteral("rlbTroco"), kSatExtTroco, 11), QStringLiteral("Troco R$"),
                     QStringLiteral("lTroco"), 0, w);

    // ---- Tax authority's observations (rlsbObsFisco) ----
    Band *obs = detalhe(QStringLiteral("rlbObsFisco"), kSatExtObs, 14);
    auto *mObsFisco = satextMemo(obs, QStringLiteral("mObsFisco"), 0, 4, w);
    obs->BeforePrint = [this, mObsFisco](Band &, bool &print) {
        print = ParteAtual() == kSatExtObs;
        // value() gives an empty text for an index out of range, where plain indexing would not be
        // allowed.
        if (print)
            mObsFisco->lines = m_obsFisco.value(IndiceAtual());
    };

    // ---- Summaries ----
    Band *entrega = r.addBand(BandType::Summary, 14);
    // Summary bands come after the last record and need no part test. They print in the order in
    // which they are added here.
    entrega->name = QStringLiteral("rlDadosEntrega");
    satextMemo(entrega, QStringLiteral("mEndEnt"), 0, 3, w);

    Band *contrib = r.addBand(BandType::Summary, 60);
    contrib->name = QStringLiteral("rlObsContrib");
    satextLinha(contrib, QStringLiteral("lnObsContrib"), w);
    satextRotulo(contrib, QStringLiteral("lTitObsContrib"), QStringLiteral("OBSERVAÇÕES DO CONTRIBUINTE"), 0,
                 0, w, kSatExtCorpo, true);
    satextMemo(contrib, QStringLiteral("mObsContrib"), 0, 0, w, kSatExtCorpo, true, Alignment::Left,
               kSatExtFonteFixa);
    satextRotulo(contrib, QStringLiteral("lTitLei12741"),
                 QStringLiteral("Valor aproximado dos Tributos deste Cupom"), 0, 0, w - 60);
    satextRotulo(contrib, QStringLiteral("lValLei12741"), QString(), w - 60, 0, 60, kSatExtCorpo, true,
                 Alignment::Right);
    satextRotulo(contrib, QStringLiteral("lTitLei12741b"), QStringLiteral("(Conforme Lei Fed. 12.741/2012)"),
                 0, 0, w - 60);
    satextRotulo(contrib, QStringLiteral("lAsterisco"),
                 QStringLiteral("* Valor Aproximado dos Tributos dos Itens"), 0, 0, w);

    // The height is provisional: rlbRodapeBeforePrint stacks the controls and sets the real one.
    Band *rodape = r.addBand(BandType::Summary, 300);
    rodape->name = QStringLiteral("rlbRodape");
    satextLinha(rodape, QStringLiteral("lnRodape"), w);
    satextCriarSATSerieHora(rodape, QString(), w);
    satextCriarChave(rodape, QStringLiteral("lChaveAcesso"), QStringLiteral("bcChaveAcesso1"),
                     QStringLiteral("bcChaveAcesso2"), w);
    satextCriarPainelQR(rodape, QStringLiteral("imgQRCode"), QString(), w, true, true, true);
    satextLinha(rodape, QStringLiteral("lnRodapeQR"), w);
    satextMemo(rodape, QStringLiteral("mMsgAppQRCode"), 0, 0, w, kSatExtCorpo, false, Alignment::Center);
    satextMemo(rodape, QStringLiteral("mSwHouseSite"), 0, 0, w, kSatExtCorpo, false, Alignment::Center);
    satextPontilhado(rodape, QStringLiteral("lCorte"), w);
    // This handler measures texts, so it relies on rlVendaBeforePrint having filled them and set
    // their visibility first.
    rodape->BeforePrint = [this](Band &b, bool &) { rlbRodapeBeforePrint(b); };

    // The report's handler runs before its records are read, which is why the rows can be created
    // there.
    r.BeforePrint = [this](vxreport::Report &) { rlVendaBeforePrint(); };
}

void TRADuSATExtratoFortesFr::ConstruirCancelamento()
{
    // The page header carries the issuer and the number, a single detail record the cancelled
    // sale, and the summary two documents one under the other: the sale and then its cancellation.
    vxreport::Report &r = rlCancelamento;
    const double w = r.bandWidth();

    Band *cab = r.addBand(BandType::PageHeader, 100);
    cab->name = QStringLiteral("rlbCabecalhoCan");
    satextCriarCliche(cab, QStringLiteral("Canc"), w);
    satextLinha(cab, QStringLiteral("lnNumExtratoCanc"), w);
    satextRotulo(cab, QStringLiteral("lNumeroExtratoCanc"),
                 QStringLiteral("EXTRATO N° <NUMERO> do CUPOM FISCAL ELETRÔNICO - SAT"), 0, 0, w,
                 kSatExtTitulo, true, Alignment::Center);
    satextRotulo(cab, QStringLiteral("lCancelamento"), QStringLiteral("CANCELAMENTO"), 0, 0, w, kSatExtTitulo,
                 true, Alignment::Center);
    // The true flag makes the shared method use the "Canc" names and stack the number and the
    // title in this band as well.
    cab->BeforePrint = [this](Band &b, bool &) { rlbDadosClicheBeforePrint(b, true); };

    Band *teste = r.addBand(BandType::PageHeader, 48);
    teste->name = QStringLiteral("rlbTesteCan");
    satextCriarTeste(teste, w);

    Band *dados = r.addBand(BandType::Detail, 40);
    dados->name = QStringLiteral("rlbDadosCupomCancelado");
    satextLinha(dados, QStringLiteral("lnDadosCancelado"), w);
    satextRotulo(dados, QStringLiteral("lTitCancelado"),
                 QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"), 0, 3, w, kSatExtCorpo, true,
                 Alignment::Center);
    // Its marker is filled by rlCancelamentoBeforePrint, which also hides the row when the side
    // panel shows the consumer.
    satextMemo(dados, QStringLiteral("lCPF_CNPJCanc"), 0, 16, w)->lines =
        QStringLiteral("CPF/CNPJ Consumidor: <CPF_CNPJ>");
    satextRotulo(dados, QStringLiteral("lTitTotalCan"), QStringLiteral("TOTAL R$   "), 0, 0, w / 2,
                 kSatExtTitulo, true, Alignment::Right);
    satextRotulo(dados, QStringLiteral("lTotalCan"), QString(), w / 2, 0, w / 2, kSatExtTitulo, true);

    Band *rodape = r.addBand(BandType::Summary, 500);
    rodape->name = QStringLiteral("rlbCanRodape");
    satextCriarSATSerieHora(rodape, QStringLiteral("Canc"), w);
    satextCriarChave(rodape, QStringLiteral("lChaveAcessoCan"), QStringLiteral("bcChaveAcessoCan1"),
                     QStringLiteral("bcChaveAcessoCan2"), w);
    // The sale's panel has the consumer and the app message but no asterisk note, since no items
    // are listed on this report.
    satextCriarPainelQR(rodape, QStringLiteral("imgQRCodeCan"), QStringLiteral("Canc"), w, true, true, false);
    satextLinha(rodape, QStringLiteral("lnCanRodape1"), w);
    satextRotulo(rodape, QStringLiteral("lTitCancelamento"),
                 QStringLiteral("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"), 0, 0, w, kSatExtCorpo,
                 true, Alignment::Center);
    // A second set of controls for the cancellation document, told apart from the sale's by the
    // suffix "Canc2".
    satextCriarSATSerieHora(rodape, QStringLiteral("Canc2"), w);
    satextCriarChave(rodape, QStringLiteral("lChaveAcessoCanc2"), QStringLiteral("bcChaveAcessoCanc21"),
                     QStringLiteral("bcChaveAcessoCanc22"), w);
    // The consumer and the message are in the sale's panel already, so this one has just the SAT
    // number and the date.
    satextCriarPainelQR(rodape, QStringLiteral("imgQRCodeCanc2"), QStringLiteral("Canc2"), w, false, false,
                        false);
    satextLinha(rodape, QStringLiteral("lnCanRodape2"), w);
    satextMemo(rodape, QStringLiteral("mMsgAppQRCodeCanc"), 0, 0, w, kSatExtCorpo, false, Alignment::Center);
    satextMemo(rodape, QStringLiteral("mSwHouseSiteCanc"), 0, 0, w, kSatExtCorpo, false, Alignment::Center);
    satextPontilhado(rodape, QStringLiteral("lCorteCan"), w);
    rodape->BeforePrint = [this](Band &b, bool &) { rlbCanRodapeBeforePrint(b); };

    r.BeforePrint = [this](vxreport::Report &) { rlCancelamentoBeforePrint(); };
}

// ---- Before print -------------------------------------------------------------

namespace {

template <class T> T *satextAchar(const vxreport::Report &r, const QString &nome)
{
    // Callers use the result without checking it, so a name or type changed in a builder has to be
    // changed in the handlers too.
    return r.find<T>(nome);
}

// SAT number (bold, beside its title) and date-time of a document.
void satextPreencherSATSerieHora(const vxreport::Report &r, const QString &suf, int nserieSAT,
                                 const QDateTime &dhEmi)
{
    // Fills both the rows above the key and their copies in the side panel.
    // satextEmpilharDocumento then decides which of the two sets is seen.
    satextAchar<vxreport::Label>(r, QStringLiteral("lNumSAT") + suf)->caption = satextNumeroSAT(nserieSAT);
    satextAchar<vxreport::Label>(r, QStringLiteral("lDataHora") + suf)->caption = satextDataHora(dhEmi);
    satextAchar<vxreport::Label>(r, QStringLiteral("lNumSATLateral") + suf)->caption =
        satextNumeroSAT(nserieSAT);
    satextAchar<vxreport::Label>(r, QStringLiteral("lDataHoraLateral") + suf)->caption =
        satextDataHora(dhEmi);
}

// Key in groups, the bar codes of its first and last 22 digits, and the QR
// code of the document (none when it is not to print).
void satextPreencherChaveEQR(const vxreport::Report &r, const QString &nomeChave, const QString &nomeBarras1,
                             const QString &nomeBarras2, const QString &nomeQR, const QString &chave,
                             const QString &conteudoQR, bool imprimeQR)
{
    // The bar codes take digits alone, so anything else in the identifier is removed before it is
    // divided.
    const QString digitos = dfeutil::SomenteDigitos(chave);
    satextAchar<vxreport::Label>(r, nomeChave)->caption = FormatarChaveAcesso(chave);
    const double w = r.bandWidth();
    int parte = 0;
    for (const QString &nome : {nomeBarras1, nomeBarras2}) {
        auto *b = satextAchar<vxreport::Barcode>(r, nome);
        // A key of 44 digits gives positions 0 to 21 and 22 to 43. With a shorter key the second
        // half may be empty, and its bar code is then hidden.
        b->caption = digitos.mid(parte * 22, 22);
        b->visible = !b->caption.isEmpty();
        if (b->visible) {
            // The width depends on the caption, so it is computed before centring: a code 156
            // units wide on a band of 272 starts at 58. A code wider than the band starts at 0 and
            // not at a negative position.
            b->width = b->codeWidth(b->caption);
            b->left = std::max(0.0, (w - b->width) / 2);
        }
        ++parte;
    }
    auto *qr = satextAchar<vxreport::Image>(r, nomeQR);
    qr->visible = imprimeQR;
    // The code is encoded only when it is to print; otherwise an empty picture is left in the
    // hidden control.
    qr->picture = imprimeQR ? satextQRCode(conteudoQR) : QImage();
}

// SAT number rows, key, bar codes and the QR panel one under the other.
void satextEmpilharDocumento(const vxreport::Report &r, SatExtPilha &p, const QString &sufSAT,
                             const QString &nomeChave, const QString &nomeBarras1, const QString &nomeBarras2,
                             const QString &nomeQR, const QString &sufLateral, bool lateral)
{
    auto *titSAT = satextAchar<vxreport::Label>(r, QStringLiteral("lTitSAT") + sufSAT);
    auto *numSAT = satextAchar<vxreport::Label>(r, QStringLiteral("lNumSAT") + sufSAT);
    auto *dataHora = satextAchar<vxreport::Label>(r, QStringLiteral("lDataHora") + sufSAT);
    // With the side panel in use these rows would repeat what it shows. Once hidden, they take no
    // height in the stack.
    for (vxreport::Control *c :
         {static_cast<vxreport::Control *>(titSAT), static_cast<vxreport::Control *>(numSAT),
          static_cast<vxreport::Control *>(dataHora)})
        c->visible = !lateral;
    p.Linha({titSAT, numSAT}, 2);
    p.Linha({dataHora});
    p.Linha({satextAchar<vxreport::Label>(r, nomeChave)}, 3);
    p.Linha({satextAchar<vxreport::Barcode>(r, nomeBarras1)}, 2);
    p.Linha({satextAchar<vxreport::Barcode>(r, nomeBarras2)}, 4);

    const double w = r.bandWidth();
    // The QR code and the panel start at the same height, 4 units under the last bar code. They
    // are placed by hand because two columns of different heights do not fit one row of the stack.
    const double topo = p.Y() + 4;
    auto *qr = satextAchar<vxreport::Image>(r, nomeQR);
    // Beside the panel the code must stay within the left half with 4 units free. On a band of 272
    // the limit is 132 and the full 124 is used; on a band of 200 it shrinks to 96.
    const double lado = lateral ? std::min(w / 2 - 4, kSatExtQRCode) : kSatExtQRCode;
    qr->width = lado;
    qr->height = lado;
    qr->top = topo;
    qr->left = lateral ? 0 : (w - lado) / 2;
    // A hidden QR code adds no height, so the next row can move up.
    double fim = qr->visible ? qr->bottom() : topo;

    // The side panel, half the QR panel wide.
    const QStringList lateralNomes = {
        QStringLiteral("lTitConsumidorLateral"), QStringLiteral("mConsumidorLateral"),
        QStringLiteral("lTitNumSATLateral"),     QStringLiteral("lNumSATLateral"),
        QStringLiteral("lDataHoraLateral"),      QStringLiteral("mMsgAppQRCodeLateral"),
        QStringLiteral("lAsteriscoLateral")};
    QList<vxreport::Control *> lado_;
    for (const QString &n : lateralNomes) {
        vxreport::Control *c = r.findControl(n + sufLateral);
        // Hides the whole panel when it is not in use. When it is, the visibility set by the
        // report's handler stands, so an empty message or consumer stays hidden.
        if (c && !lateral)
            c->visible = false;
        // Null is added too. The rows below take the controls by position, and skipping a missing
        // one would shift all those after it.
        lado_ << c;
    }
    if (lateral) {
        // The panel has a stack of its own from the same top, which leaves the outer one untouched
        // until both columns are measured.
        SatExtPilha s(topo);
        s.Linha({lado_[0]});
        s.Linha({lado_[1]});
        s.Linha({lado_[2], lado_[3]}, 3);
        s.Linha({lado_[4]});
        s.Linha({lado_[5]}, 3);
        s.Linha({lado_[6]}, 3);
        // The taller column decides where the next row goes, whether that is the QR code or a
        // panel with a long message.
        fim = std::max(fim, s.Y());
    }
    p.SetY(fim);
}

} // namespace

void TRADuSATExtratoFortesFr::rlbDadosClicheBeforePrint(vxreport::Band &ABanda, bool ACancelamento)
{
    // Serves both reports, which show the same issuer, taken from the sale. The texts are set
    // first, then the logo takes its room, and the rows are stacked last because their heights
    // depend on the width that is left.
    TRADuSATExtratoFortes &e = *m_extrato;
    const vxreport::Report &r = ACancelamento ? rlCancelamento : rlVenda;
    const QString suf = ACancelamento ? QStringLiteral("Canc") : QString();
    const double w = r.bandWidth();
    const dfeCFe::TCFe &cfe = *e.CFe;

    auto *logo = satextAchar<vxreport::Image>(r, QStringLiteral("imgLogo") + suf);
    auto *fantasia = satextAchar<vxreport::Memo>(r, QStringLiteral("lNomeFantasia") + suf);
    auto *razao = satextAchar<vxreport::Memo>(r, QStringLiteral("lRazaoSocial") + suf);
    auto *endereco = satextAchar<vxreport::Memo>(r, QStringLiteral("lEndereco") + suf);
    auto *registros = satextAchar<vxreport::Label>(r, QStringLiteral("lEmitCNPJ_IE_IM") + suf);
    fantasia->lines = cfe.Emit.xFant;
    // The trade name is the only text here that can be hidden; its row then closes up and the
    // legal name moves to the top.
    fantasia->visible = !cfe.Emit.xFant.trimmed().isEmpty();
    razao->lines = cfe.Emit.xNome;
    endereco->lines = satextEndereco(cfe.Emit.enderEmit);
    registros->caption = satextRegistros(cfe.Emit);

    double esquerda = 0;
    double topo = 0;
    logo->visible = m_temLogo;
    if (m_temLogo) {
        logo->picture = e.PictureLogo;
        logo->width = e.LogoWidth;
        logo->height = e.LogoHeigth;
        logo->top = 0;
        logo->stretch = e.LogoStretch;
        // A picture smaller than its box keeps its size when the image sizes
        // itself; any other is fitted to the box.
        const bool cabe = e.PictureLogo.width() <= e.LogoWidth && e.PictureLogo.height() <= e.LogoHeigth;
        // Stretching excludes scaling. With LogoAutoSize, a 60 by 40 picture in a 100 by 80 box is
        // not scaled, while one of 300 by 40 is, since one side too large is enough.
        logo->scaled = !e.LogoStretch && !(e.LogoAutoSize && cabe);
        logo->center = e.LogoCenter;
        if (e.ImprimeLogoLateral) {
            logo->left = 0;
            // A logo at the side narrows the texts, which start 4 units to its right.
            esquerda = e.LogoWidth + 4;
        } else {
            logo->left = e.LogoCenter ? (w - e.LogoWidth) / 2 : 0;
            // A logo on top leaves the texts their full width and moves them to 2 units under it.
            topo = e.LogoHeigth + 2;
        }
    }
    for (vxreport::TextControl *t :
         {static_cast<vxreport::TextControl *>(fantasia), static_cast<vxreport::TextControl *>(razao),
          static_cast<vxreport::TextControl *>(endereco), static_cast<vxreport::TextControl *>(registros)}) {
        t->left = esquerda;
        // A very wide logo could leave no room or a negative width, so at least 10 units remain.
        t->width = std::max(w - esquerda, 10.0);
    }
    // Has to come after the caption and the width are set, as both decide whether the line fits.
    TDFeReportFortes::DiminuirFonteSeNecessario(*registros, kSatExtFonteMinima);

    SatExtPilha p(topo);
    p.Linha({fantasia});
    p.Linha({razao}, 1);
    p.Linha({endereco});
    p.Linha({registros});
    double fim = p.Y();
    // The band must hold a side logo taller than the texts. A logo on top needs no such test, as
    // the stack started under it.
    if (m_temLogo && e.ImprimeLogoLateral)
        fim = std::max(fim, double(e.LogoHeigth));

    if (ACancelamento) {
        // The cancellation's header goes on with the extract's number.
        p.SetY(fim + 3);
        p.Linha({satextAchar<vxreport::Draw>(r, QStringLiteral("lnNumExtratoCanc"))});
        p.Linha({satextAchar<vxreport::Label>(r, QStringLiteral("lNumeroExtratoCanc"))}, 3);
        p.Linha({satextAchar<vxreport::Label>(r, QStringLiteral("lCancelamento"))}, 2);
        fim = p.Y();
    }
    ABanda.height = fim + 3;
}

void TRADuSATExtratoFortesFr::rlVendaBeforePrint()
{
    TRADuSATExtratoFortes &e = *m_extrato;
    const dfeCFe::TCFe &cfe = *e.CFe;
    vxreport::Report &r = rlVenda;
    // Short lookups by name. Like satextAchar, they are used without checking the result.
    auto rotulo = [&r](const char *n) { return r.find<vxreport::Label>(QString::fromLatin1(n)); };
    auto memo = [&r](const char *n) { return r.find<vxreport::Memo>(QString::fromLatin1(n)); };
    auto banda = [&r](const char *n) -> Band * {
        // A walk over the bands by name; an unknown name gives null, which the callers below do
        // not expect.
        for (const auto &b : r.bands())
            if (b->name == QLatin1String(n))
                return b.get();
        return nullptr;
    };
    const bool lateral = e.ImprimeQRCodeLateral;
    const rtl::Currency zero;

    // The records: header, items, totals, payments, change, observation lines.
    m_obsFisco.clear();
    // The Simples Nacional notice goes first, so it prints above the document's own observations.
    if (cfe.Emit.cRegTrib == RTSimplesNacional)
        m_obsFisco << QStringLiteral("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional");
    for (int i = 0; i < cfe.obsFisco.Count(); ++i)
        m_obsFisco << cfe.obsFisco[i]->xCampo + QLatin1Char('-') + cfe.obsFisco[i]->xTexto;
    // Starting from an empty source keeps rows from piling up if the report is prepared again. The
    // assignment keeps the object's address, which the report holds.
    m_registrosVenda = vxreport::MemoryRowSource();
    m_registrosVenda.setColumns({QStringLiteral("Parte"), QStringLiteral("Indice")});
    // Rows are printed in the order added. A sale with two items, one payment, no change and no
    // observation gives C0, I0, I1, T0 and P0.
    m_registrosVenda.addRow({kSatExtCabecalho, 0});
    for (int i = 0; i < cfe.det.Count(); ++i)
        m_registrosVenda.addRow({kSatExtItem, i});
    m_registrosVenda.addRow({kSatExtTotais, 0});
    for (int i = 0; i < cfe.pgto.Count(); ++i)
        m_registrosVenda.addRow({kSatExtPagamento, i});
    // Without change there is no row, and so no line for it.
    if (cfe.pgto.vTroco > zero)
        m_registrosVenda.addRow({kSatExtTroco, 0});
    for (int i = 0; i < m_obsFisco.size(); ++i)
        m_registrosVenda.addRow({kSatExtObs, i});

    // Number of the extract.
    const QString numero = cfe.ide.tpAmb == taHomologacao
                               ? QStringLiteral("000000")
                               : QStringLiteral("%1").arg(cfe.ide.nCFe, 6, 10, QLatin1Char('0'));
    // The number has at least six digits, so 42 becomes 000042 and a longer one is not cut. In the
    // test environment it is six zeros, whatever the document says.
    vxreport::Label *lNumero = rotulo("lNumeroExtrato");
    const qsizetype marca = lNumero->caption.indexOf(QStringLiteral("<NUMERO>"));
    // 8 is the length of "<NUMERO>". The caption is left alone when the marker is not in it.
    if (marca >= 0)
        lNumero->caption.replace(marca, 8, numero);
    // Measured after the number is in place, because the marker and the number differ in length.
    TDFeReportFortes::DiminuirFonteSeNecessario(*lNumero, kSatExtFonteMinima);
    banda("rlbTeste")->visible = cfe.ide.tpAmb == taHomologacao;

    // Consumer.
    const QString doc = cfe.dest.CNPJCPF.trimmed();
    Band *consumidor = banda("rlbConsumidor");
    // With the side panel the consumer is shown there, so this band is dropped. Otherwise it
    // prints with a document, or without one when the owner asks for it.
    consumidor->visible = !lateral && (!doc.isEmpty() || e.ImprimeCPFNaoInformado);
    vxreport::Memo *cpf = memo("lCPF_CNPJ");
    cpf->lines.replace(QStringLiteral("<CPF_CNPJ>"),
                       doc.isEmpty() ? kSatExtNaoIdentificado : satextCPFCNPJ(doc));
    vxreport::Memo *nome = memo("lRazaoSocialNome");
    // The row of an empty name is hidden, and the stack below closes the space it would leave.
    nome->visible = !cfe.dest.xNome.trimmed().isEmpty();
    nome->lines.replace(QStringLiteral("<xNome>"), cfe.dest.xNome);
    {
        // Stacked here because the band has no layout handler, and after the texts are set because
        // long ones wrap and grow.
        SatExtPilha p(1);
        p.Linha({rotulo("lPontilhadoConsumidor1")});
        p.Linha({cpf});
        p.Linha({nome});
        p.Linha({rotulo("lPontilhadoConsumidor2")});
        consumidor->height = p.Y() + 1;
    }

    // Totals.
    const dfeCFe::TTotal &t = cfe.total;
    // The gross total is worth showing only when something separates it from the final total. Item
    // surcharges and discounts of equal value cancel out and do not count.
    banda("rlbTotalBruto")->visible = t.ICMSTot.vOutro != t.ICMSTot.vDesc ||
                                      t.DescAcrEntr.vDescSubtot != zero || t.DescAcrEntr.vAcresSubtot != zero;
    rotulo("lTotalBruto")->caption = satextDinheiro(t.ICMSTot.vProd);
    // Surcharges less discounts on the items: 2.00 and 5.00 give -3.00, which is negated below and
    // printed with the minus mask. A zero hides the line.
    const rtl::Currency d = t.ICMSTot.vOutro - t.ICMSTot.vDesc;
    banda("rlbSubDescAcresItem")->visible = d != zero;
    rotulo("lDescAcresItem")->caption =
        d > zero ? satextDinheiro(d, QStringLiteral("+,0.00")) : satextDinheiro(-d, QStringLiteral("-,0.00"));
    banda("rlbDescontos")->visible = t.DescAcrEntr.vDescSubtot > zero;
    rotulo("lDescSubtot")->caption = satextDinheiro(t.DescAcrEntr.vDescSubtot, QStringLiteral("-,0.00"));
    banda("rlbAcrescimos")->visible = t.DescAcrEntr.vAcresSubtot > zero;
    rotulo("lAcresSubtot")->caption = satextDinheiro(t.DescAcrEntr.vAcresSubtot, QStringLiteral("+,0.00"));
    rotulo("lTotal")->caption = satextDinheiro(t.vCFe);
    rotulo("lTroco")->caption = satextDinheiro(cfe.pgto.vTroco);

    // Delivery.
    banda("rlDadosEntrega")->visible = satextTemEntrega(cfe.entrega);
    // The text is set even when the band is hidden, which costs nothing as a hidden band does not
    // print.
    memo("mEndEnt")->lines = satextEntrega(cfe.entrega);

    // Contributor's observations and the approximate taxes.
    Band *contrib = banda("rlObsContrib");
    contrib->visible = !cfe.infAdic.infCpl.isEmpty() || (e.ImprimeMsgOlhoNoImposto && t.vCFeLei12741 > zero);
    vxreport::Memo *obsContrib = memo("mObsContrib");
    // Semicolons in the text stand for line breaks. The replacement works on a copy, so the
    // document keeps its original text.
    obsContrib->lines = QString(cfe.infAdic.infCpl).replace(QLatin1Char(';'), QLatin1Char('\n'));
    obsContrib->visible = !obsContrib->lines.isEmpty();
    const bool lei = t.vCFeLei12741 > zero;
    for (const char *n : {"lTitLei12741", "lValLei12741", "lTitLei12741b"})
        rotulo(n)->visible = lei;
    rotulo("lValLei12741")->caption = satextDinheiro(t.vCFeLei12741);
    // The note explains the amounts in parentheses on the item lines, which the summarised extract
    // leaves out.
    rotulo("lAsterisco")->visible = !Resumido;
    {
        // This band has no handler either, so its rows are stacked here, after the visibility of
        // each is settled.
        SatExtPilha p(0);
        p.Linha({r.find<vxreport::Draw>(QStringLiteral("lnObsContrib"))});
        p.Linha({rotulo("lTitObsContrib")}, 3);
        p.Linha({obsContrib}, 2);
        p.Linha({rotulo("lTitLei12741"), rotulo("lValLei12741")}, 3);
        p.Linha({rotulo("lTitLei12741b")});
        p.Linha({rotulo("lAsterisco")}, 3);
        contrib->height = p.Y() + 3;
    }

    // Key, bar codes, QR code and the side panel.
    satextPreencherSATSerieHora(r, QString(), cfe.ide.nserieSAT, cfe.ide.dhEmi);
    // The bar codes come from the key alone, while the QR content also takes the consumer's
    // document, the signature, the total and the issue time of the same sale.
    satextPreencherChaveEQR(r, QStringLiteral("lChaveAcesso"), QStringLiteral("bcChaveAcesso1"),
                            QStringLiteral("bcChaveAcesso2"), QStringLiteral("imgQRCode"), cfe.infCFe.ID,
                            TRADuSATExtratoClass::CalcularConteudoQRCode(
                                cfe.infCFe.ID, cfe.dest.CNPJCPF, cfe.ide.assinaturaQRCODE,
                                cfe.total.vCFe.toDouble(), cfe.ide.dhEmi),
                            e.ImprimeQRCode);
    const QString consumidorLateral = satextConsumidorLateral(cfe, e.ImprimeCPFNaoInformado);
    memo("mConsumidorLateral")->lines = consumidorLateral;
    memo("mConsumidorLateral")->visible = lateral && !consumidorLateral.isEmpty();
    rotulo("lTitConsumidorLateral")->visible = lateral && !consumidorLateral.isEmpty();
    // Depends on the text alone; satextEmpilharDocumento hides it when the side panel is not in
    // use. The wide copy of the message below is shown in the opposite case, so the message prints
    // once.
    memo("mMsgAppQRCodeLateral")->lines = e.MsgAppQRCode;
    memo("mMsgAppQRCodeLateral")->visible = !e.MsgAppQRCode.isEmpty();
    memo("lAsteriscoLateral")->visible = lateral && !Resumido;
    memo("mMsgAppQRCode")->lines = e.MsgAppQRCode;
    memo("mMsgAppQRCode")->visible = !lateral && !e.MsgAppQRCode.isEmpty();
    QStringList swHouse;
    // Empty entries are skipped, so one missing text leaves no blank line.
    for (const QString &s : {e.Sistema, e.Site})
        if (!s.isEmpty())
            swHouse << s;
    memo("mSwHouseSite")->lines = swHouse.join(QLatin1Char('\n'));
    memo("mSwHouseSite")->visible = !swHouse.isEmpty();
}

void TRADuSATExtratoFortesFr::rlbDetItemBeforePrint(vxreport::Band &ABanda, bool &APrint)
{
    APrint = ParteAtual() == kSatExtItem && !Resumido;
    // Returns before the item is looked up, because the index of another part's row may lie
    // outside the items.
    if (!APrint)
        return;
    TRADuSATExtratoFortes &e = *m_extrato;
    const vxreport::Report &r = rlVenda;
    const dfeCFe::TDetCollectionItem &det = *e.CFe->det[IndiceAtual()];
    const dfeCFe::TProd &p = det.prod;

    // Item 7 prints as 007, so the numbers keep one width up to 999.
    satextAchar<vxreport::Label>(r, QStringLiteral("lSequencia"))->caption =
        QStringLiteral("%1").arg(det.nItem, 3, 10, QLatin1Char('0'));
    auto *total = satextAchar<vxreport::Label>(r, QStringLiteral("lTotalItem"));
    total->caption = satextDinheiro(p.vProd);
    auto *linha = satextAchar<vxreport::Memo>(r, QStringLiteral("mLinhaItem"));
    // Taken from the memo's real font and width, so the columns follow the roll in use.
    const int porLinha = satextCaracteresPorLinha(*linha);

    // The bar code number is used when asked for and present; an item without one falls back to
    // its product code.
    const QString codigo =
        e.ImprimeCodigoEan && !p.cEAN.trimmed().isEmpty() ? p.cEAN.trimmed() : p.cProd.trimmed();
    QString mascaraUnitario = e.CasasDecimais().MaskvUnCom;
    if (mascaraUnitario.isEmpty())
        mascaraUnitario = QStringLiteral(",0.00");
    // Items under the truncation rule show the unit price with three decimals, whatever mask is
    // configured.
    const QString unitario =
        dfeutil::FormatarFloatBR(p.vUnCom, p.RegraTruncamento ? QStringLiteral(",0.000") : mascaraUnitario);
    const QString quantidade = e.FormatarQuantidade(p.qCom.toDouble(), false);
    // The blanks around the parentheses keep the amount apart from its neighbours. An item with no
    // tax amount adds nothing.
    const QString tributos =
        det.imposto.vItem12741 > rtl::Currency()
            ? QStringLiteral(" (") + satextDinheiro(det.imposto.vItem12741) + QStringLiteral(") ")
            : QString();

    if (e.ImprimeEmUmaLinha) {
        QString texto = codigo + QStringLiteral(" [DesProd] ") + quantidade + QLatin1Char(' ') +
                        p.uCom.trimmed() + QStringLiteral(" X ") + unitario + tributos;
        // The description gets what the rest of the line, counted with its marker, leaves: 50
        // characters less 30 give 20. A longer name is cut and a shorter one padded, so the
        // columns after it do not move with the name. With no room left the name is dropped.
        const int livre = porLinha - int(texto.size());
        const QString descricao =
            p.xProd.trimmed().left(std::max(livre, 0)).leftJustified(std::max(livre, 0));
        texto.replace(QStringLiteral("[DesProd]"), descricao);
        linha->lines = texto;
    } else {
        // The first part is free text that may wrap, with the item's additional information after
        // a dash and its semicolons as line breaks.
        QString linha1 = codigo + QLatin1Char(' ') + p.xProd.trimmed();
        if (!det.infAdProd.trimmed().isEmpty())
            linha1 += QLatin1Char('-') + QString(det.infAdProd).replace(QLatin1Char(';'), QLatin1Char('\n'));
        // There are four separators, two of them at the end, so part of the blanks stays at the
        // right of the tax amount. In 40 characters, "2|UN X 5,00|||" has 10 of content and 30
        // spare: the runs are 8, 8, 7 and 7, and the last three join after the price.
        const QString linha2 = (quantidade + QLatin1Char('|') + p.uCom.trimmed() + QStringLiteral(" X ") +
                                unitario + QLatin1Char('|') + tributos + QStringLiteral("||"))
                                   .trimmed();
        linha->lines = linha1 + QLatin1Char('\n') + satextJustificar(linha2, porLinha);
    }
    // The total goes on the item's last line.
    const double altura = std::max(satextAltura(*linha), total->height);
    // With a text 30 high and a total 10 high the total starts at 20, level with the end of the
    // text. If the text is the lower of the two, the total stays at the top.
    total->top = linha->top + altura - total->height;
    ABanda.height = altura + 2;
}

void TRADuSATExtratoFortesFr::rlbRodapeBeforePrint(vxreport::Band &ABanda)
{
    TRADuSATExtratoFortes &e = *m_extrato;
    const vxreport::Report &r = rlVenda;
    SatExtPilha p(0);
    // Everything goes through one stack, so a hidden bar code, QR code or message makes the footer
    // shorter.
    p.Linha({satextAchar<vxreport::Draw>(r, QStringLiteral("lnRodape"))});
    satextEmpilharDocumento(r, p, QString(), QStringLiteral("lChaveAcesso"), QStringLiteral("bcChaveAcesso1"),
                            QStringLiteral("bcChaveAcesso2"), QStringLiteral("imgQRCode"), QString(),
                            e.ImprimeQRCodeLateral);
    p.Linha({satextAchar<vxreport::Draw>(r, QStringLiteral("lnRodapeQR"))}, 4);
    p.Linha({satextAchar<vxreport::Memo>(r, QStringLiteral("mMsgAppQRCode"))}, 2);
    p.Linha({satextAchar<vxreport::Memo>(r, QStringLiteral("mSwHouseSite"))}, 2);
    // The owner's extra space goes before the cut line, so that the last text stays clear of the
    // cut.
    p.Espaco(e.EspacoFinal);
    p.Linha({satextAchar<vxreport::Label>(r, QStringLiteral("lCorte"))}, 2);
    ABanda.height = p.Y() + 1;
}

void TRADuSATExtratoFortesFr::rlCancelamentoBeforePrint()
{
    TRADuSATExtratoFortes &e = *m_extrato;
    const dfeCFe::TCFe &cfe = *e.CFe;
    const dfeCFeCanc::TCFeCanc &canc = *e.CFeCanc;
    vxreport::Report &r = rlCancelamento;
    const bool lateral = e.ImprimeQRCodeLateral;
    auto rotulo = [&r](const char *n) { return r.find<vxreport::Label>(QString::fromLatin1(n)); };
    auto memo = [&r](const char *n) { return r.find<vxreport::Memo>(QString::fromLatin1(n)); };

    // One row with a dummy value makes the detail band print exactly once; no handler reads the
    // value.
    m_registroCancelamento = vxreport::MemoryRowSource();
    m_registroCancelamento.setColumns({QStringLiteral("Registro")});
    m_registroCancelamento.addRow({1});

    // The cancellation's own number, without leading zeros.
    const QString numero =
        cfe.ide.tpAmb == taHomologacao ? QStringLiteral("000000") : QString::number(canc.ide.nCFe);
    vxreport::Label *lNumero = rotulo("lNumeroExtratoCanc");
    lNumero->caption.replace(QStringLiteral("<NUMERO>"), numero);
    TDFeReportFortes::DiminuirFonteSeNecessario(*lNumero, kSatExtFonteMinima);
    // The test banner shows only for documents issued in the test environment.
    for (const auto &b : r.bands())
        if (b->name == QLatin1String("rlbTesteCan"))
            b->visible = cfe.ide.tpAmb == taHomologacao;

    // The sold CF-e: consumer and total.
    const QString doc = cfe.dest.CNPJCPF.trimmed();
    vxreport::Memo *cpf = memo("lCPF_CNPJCanc");
    // The same rule as on the sale, applied to the row alone, since the band also carries the
    // total and has to print.
    cpf->visible = !lateral && (!doc.isEmpty() || e.ImprimeCPFNaoInformado);
    cpf->lines.replace(QStringLiteral("<CPF_CNPJ>"),
                       doc.isEmpty() ? kSatExtNaoIdentificado : satextCPFCNPJ(doc));
    rotulo("lTotalCan")->caption = satextDinheiro(cfe.total.vCFe);
    {
        SatExtPilha p(0);
        p.Linha({r.find<vxreport::Draw>(QStringLiteral("lnDadosCancelado"))});
        p.Linha({rotulo("lTitCancelado")}, 3);
        p.Linha({cpf}, 2);
        p.Linha({rotulo("lTitTotalCan"), rotulo("lTotalCan")}, 3);
        // The band's height follows the stack, which is shorter when the consumer's row is hidden.
        for (const auto &b : r.bands())
            if (b->name == QLatin1String("rlbDadosCupomCancelado"))
                b->height = p.Y() + 3;
    }

    // The first set shows the sale's SAT number, time, key and QR code, as they were on its own
    // extract.
    satextPreencherSATSerieHora(r, QStringLiteral("Canc"), cfe.ide.nserieSAT, cfe.ide.dhEmi);
    satextPreencherChaveEQR(
        r, QStringLiteral("lChaveAcessoCan"), QStringLiteral("bcChaveAcessoCan1"),
        QStringLiteral("bcChaveAcessoCan2"), QStringLiteral("imgQRCodeCan"), cfe.infCFe.ID,
        TRADuSATExtratoClass::CalcularConteudoQRCode(cfe.infCFe.ID, cfe.dest.CNPJCPF,
                                                     cfe.ide.assinaturaQRCODE, cfe.total.vCFe.toDouble(),
                                                     cfe.ide.dhEmi),
        e.ImprimeQRCode);
    // The second set takes all its data from the cancellation document, including the signature
    // and the total that go into its QR code.
    satextPreencherSATSerieHora(r, QStringLiteral("Canc2"), canc.ide.nserieSAT, canc.ide.dhEmi);
    satextPreencherChaveEQR(
        r, QStringLiteral("lChaveAcessoCanc2"), QStringLiteral("bcChaveAcessoCanc21"),
        QStringLiteral("bcChaveAcessoCanc22"), QStringLiteral("imgQRCodeCanc2"), canc.infCFe.ID,
        TRADuSATExtratoClass::CalcularConteudoQRCode(canc.infCFe.ID, canc.dest.CNPJCPF,
                                                     canc.ide.assinaturaQRCODE, canc.total.vCFe.toDouble(),
                                                     canc.ide.dhEmi),
        e.ImprimeQRCode);

    const QString consumidorLateral = satextConsumidorLateral(cfe, e.ImprimeCPFNaoInformado);
    memo("mConsumidorLateralCanc")->lines = consumidorLateral;
    // Only the "Canc" panel has consumer controls, so there is no "Canc2" counterpart to fill.
    memo("mConsumidorLateralCanc")->visible = lateral && !consumidorLateral.isEmpty();
    rotulo("lTitConsumidorLateralCanc")->visible = lateral && !consumidorLateral.isEmpty();
    memo("mMsgAppQRCodeLateralCanc")->lines = e.MsgAppQRCode;
    memo("mMsgAppQRCodeLateralCanc")->visible = !e.MsgAppQRCode.isEmpty();
    memo("mMsgAppQRCodeCanc")->lines = e.MsgAppQRCode;
    memo("mMsgAppQRCodeCanc")->visible = !lateral && !e.MsgAppQRCode.isEmpty();
    QStringList swHouse;
    for (const QString &s : {e.Sistema, e.Site})
        if (!s.isEmpty())
            swHouse << s;
    memo("mSwHouseSiteCanc")->lines = swHouse.join(QLatin1Char('\n'));
    memo("mSwHouseSiteCanc")->visible = !swHouse.isEmpty();
}

void TRADuSATExtratoFortesFr::rlbCanRodapeBeforePrint(vxreport::Band &ABanda)
{
    TRADuSATExtratoFortes &e = *m_extrato;
    const vxreport::Report &r = rlCancelamento;
    const bool lateral = e.ImprimeQRCodeLateral;
    SatExtPilha p(2);
    // Hides or shows the rows according to the side panel and leaves the stack under the taller of
    // the QR code and the panel, where the divider goes.
    satextEmpilharDocumento(r, p, QStringLiteral("Canc"), QStringLiteral("lChaveAcessoCan"),
                            QStringLiteral("bcChaveAcessoCan1"), QStringLiteral("bcChaveAcessoCan2"),
                            QStringLiteral("imgQRCodeCan"), QStringLiteral("Canc"), lateral);
    p.Linha({satextAchar<vxreport::Draw>(r, QStringLiteral("lnCanRodape1"))}, 4);
    p.Linha({satextAchar<vxreport::Label>(r, QStringLiteral("lTitCancelamento"))}, 3);
    // The cancellation goes on in the same stack. Its panel lacks the consumer and message
    // controls, and their null entries are skipped.
    satextEmpilharDocumento(r, p, QStringLiteral("Canc2"), QStringLiteral("lChaveAcessoCanc2"),
                            QStringLiteral("bcChaveAcessoCanc21"), QStringLiteral("bcChaveAcessoCanc22"),
                            QStringLiteral("imgQRCodeCanc2"), QStringLiteral("Canc2"), lateral);
    p.Linha({satextAchar<vxreport::Draw>(r, QStringLiteral("lnCanRodape2"))}, 4);
    p.Linha({satextAchar<vxreport::Memo>(r, QStringLiteral("mMsgAppQRCodeCanc"))}, 2);
    p.Linha({satextAchar<vxreport::Memo>(r, QStringLiteral("mSwHouseSiteCanc"))}, 2);
    p.Espaco(e.EspacoFinal);
    p.Linha({satextAchar<vxreport::Label>(r, QStringLiteral("lCorteCan"))}, 2);
    ABanda.height = p.Y() + 1;
}

// ---------------------------------------------------------------------------

TRADuSATExtratoFortes::TRADuSATExtratoFortes(QObject *AOwner) : TRADuSATExtratoReportClass(AOwner) {}

TRADuSATExtratoFortes::~TRADuSATExtratoFortes() = default;

void TRADuSATExtratoFortes::ImprimirExtrato(dfeCFe::TCFe *ACFe)
{
    // The base call comes first: Imprimir takes no arguments and reads the document and the kind
    // of extract from this object.
    TRADuSATExtratoReportClass::ImprimirExtrato(ACFe);
    Imprimir();
}

void TRADuSATExtratoFortes::ImprimirExtratoResumido(dfeCFe::TCFe *ACFe)
{
    TRADuSATExtratoReportClass::ImprimirExtratoResumido(ACFe);
    Imprimir();
}

void TRADuSATExtratoFortes::ImprimirExtratoCancelamento(dfeCFe::TCFe *ACFe, dfeCFeCanc::TCFeCanc *ACFeCanc)
{
    TRADuSATExtratoReportClass::ImprimirExtratoCancelamento(ACFe, ACFeCanc);
    Imprimir();
}

namespace {

// Filtro is fiPDF while a stream operation runs and gets its value back
// however the call ends.
class SatExtFiltroPDF
{
  public:
    // The former value is saved in the initialiser list, before the body overwrites it through the
    // reference.
    explicit SatExtFiltroPDF(TRADuSATExtratoFiltro &AFiltro) : m_filtro(AFiltro), m_anterior(AFiltro)
    {
        m_filtro = TRADuSATExtratoFiltro::fiPDF;
    }
    ~SatExtFiltroPDF() { m_filtro = m_anterior; }
    // A copy would put the value back a second time, possibly after it had been changed again, so
    // copying is disabled.
    SatExtFiltroPDF(const SatExtFiltroPDF &) = delete;
    SatExtFiltroPDF &operator=(const SatExtFiltroPDF &) = delete;

  private:
    // A reference to the owner's field, so this guard must not outlive the print object. As a
    // local of its methods it does not.
    TRADuSATExtratoFiltro &m_filtro;
    TRADuSATExtratoFiltro m_anterior;
};

} // namespace

void TRADuSATExtratoFortes::ImprimirExtratoStream(QIODevice *AStream, dfeCFe::TCFe *ACFe)
{
    // Must live until Imprimir returns. Imprimir looks at Filtro before it looks for a stream, and
    // with fiNenhum the extract would go to the preview or the printer instead.
    SatExtFiltroPDF filtro(Filtro);
    TRADuSATExtratoReportClass::ImprimirExtratoStream(AStream, ACFe);
    Imprimir();
}

void TRADuSATExtratoFortes::ImprimirExtratoResumidoStream(QIODevice *AStream, dfeCFe::TCFe *ACFe)
{
    SatExtFiltroPDF filtro(Filtro);
    TRADuSATExtratoReportClass::ImprimirExtratoResumidoStream(AStream, ACFe);
    Imprimir();
}

void TRADuSATExtratoFortes::ImprimirExtratoCancelamentoStream(QIODevice *AStream, dfeCFe::TCFe *ACFe,
                                                              dfeCFeCanc::TCFeCanc *ACFeCanc)
{
    SatExtFiltroPDF filtro(Filtro);
    TRADuSATExtratoReportClass::ImprimirExtratoCancelamentoStream(AStream, ACFe, ACFeCanc);
    Imprimir();
}

void TRADuSATExtratoFortes::Imprimir()
{
    // The form and the stream are let go however the print ends.
    struct Soltar
    {
        TRADuSATExtratoFortes *e;
        // Declared before the form, so on leaving the form is destroyed first and the stream is
        // released after it, also when an exception passes through.
        ~Soltar() { e->LimparStream(); }
    } soltar{this};
    // A new form for each print, because the handlers replace the markers in the captions for
    // good.
    auto form = std::make_unique<TRADuSATExtratoFortesFr>(this);

    vxreport::Report *relatorio = nullptr;
    if (TipoExtrato() == TTipoExtratoSAT::Cancelamento) {
        relatorio = &form->rlCancelamento;
        // The title is built from the cancellation's own key, not from the sale's, and names the
        // output file as well.
        relatorio->title = satextTitulo(QStringLiteral("CFeCan"), CFeCanc->infCFe.ID);
    } else {
        relatorio = &form->rlVenda;
        relatorio->title = satextTitulo(QStringLiteral("CFe"), CFe->infCFe.ID);
        // Set after the constructor and before prepare(). The band handlers read it while the
        // pages are laid out, so that is early enough.
        form->Resumido = TipoExtrato() == TTipoExtratoSAT::Resumido;
    }

    // Without a filter the job goes to the screen or the printer, and no file is written.
    if (Filtro == TRADuSATExtratoFiltro::fiNenhum) {
        const vxreport::PreparedReport job = relatorio->prepare();
        if (MostraPreview) {
            TRADuNFeDANFeRL::MostrarPreview(job, form->RLPDFFilter1);
            return;
        }
        // Only a job that goes to the printer asks the print system about
        // it (named printer, one side, copies).
        TDFeRelatorio impressao;
        TDFeReportFortes::AjustarReport(impressao, *this);
        vxreport::printReport(job, impressao.Impressora());
        return;
    }

    // Nothing is written when the extract cannot be laid out.
    const vxreport::PreparedReport paginas = relatorio->prepare();
    // A stream takes precedence over a file and always receives a PDF; the guards in the stream
    // methods have already set the filter to match.
    if (QIODevice *stream = StreamSaida()) {
        form->RLPDFFilter1.MostraProgresso = MostraStatus;
        // Old contents are removed first, since a shorter PDF written over a longer one could
        // leave its tail behind.
        danferl::EsvaziarStream(stream);
        // A stream the caller has already opened is used as it is, and it is not closed here in
        // either case.
        if (!stream->isOpen())
            stream->open(QIODevice::ReadWrite);
        vxreport::savePdf(paginas, stream);
        return;
    }

    const QString extensao =
        Filtro == TRADuSATExtratoFiltro::fiHTML ? QStringLiteral(".html") : QStringLiteral(".pdf");
    const QFileInfo nome(NomeArquivoPDF(relatorio->title));
    // The extension is replaced to suit the filter: "CFe-1234.pdf" becomes "CFe-1234.html" for
    // HTML. Only the last suffix goes, so other dots in the name are kept.
    const QString arquivo = nome.path() + QLatin1Char('/') + nome.completeBaseName() + extensao;
    TDFeReportFortes::AjustarFiltroPDF(form->RLPDFFilter1, *this, arquivo);
    // Both formats write to the name held by the filter, so AjustarFiltroPDF has to run first even
    // for HTML.
    if (Filtro == TRADuSATExtratoFiltro::fiHTML)
        vxreport::saveHtml(paginas, form->RLPDFFilter1.NomeArquivo);
    else
        form->RLPDFFilter1.Salvar(paginas);
    // Reached only after the file has been written, so a print that fails with an exception does
    // not report a new file.
    setArquivoPDF(form->RLPDFFilter1.NomeArquivo);
}
