/*
 * Builds the portrait DANFSe in code and fills it from one document while the report engine
 * prepares it. The constructor creates the bands, the Criar methods place controls under fixed
 * names, and the BeforePrint hooks find those controls by name and write their contents. Several
 * fields take the printer's own text when the document has none. A row source gives either one
 * record or one per item line and shares its position with the form through ItemAtual. NFSe and
 * DANFSe must be set before the report is prepared, since the band hooks use them directly.
 */
#include "radunfsedanfserlretrato.h"

#include "currency.h"
#include "dfeutil.h"
#include "formatting.h"
#include "nfseconversao.h"
#include "nfsedanfse.h"
#include "nfsenfse.h"
#include "platform/report/barcode.h"
#include "radunfsedanfserlclass.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using vxreport::Alignment;
using vxreport::Band;
using vxreport::BandType;
using vxreport::Draw;
using vxreport::Label;
using vxreport::Memo;

namespace {

// Width of every band of the layout.
constexpr double kDanfseLargura = 752;
// Where the remarks narrow to when the QR code stands beside them.
constexpr double kDanfseLarguraObsComQR = 643;
// The remarks start at 5, so this full width ends at 748, inside the band's 752; the narrow width
// ends at 648, exactly where the QR code begins.
constexpr double kDanfseLarguraObs = 743;

// One token for all forms of this layout. It has to be set before a report is prepared, because
// the item hooks read it at that moment and not when the form is made.
QString &danfseQuebradeLinha()
{
    static QString token;
    return token;
}

// Captions with accents are read as UTF-8; taken as Latin-1, each accented letter would come out
// as two characters.
QString danfseU(const char *s)
{
    return QString::fromUtf8(s);
}

// The layout's sizes are pixel heights of the font at 96 dpi; the engine
// takes points at 96 dpi.
QFont danfseFonte(double pixels, bool negrito)
{
    // A point is 96/72 of a pixel at 96 dpi, hence the factor 0.75: the 16 px of the note's number
    // become 12 points.
    return vxreport::reportFont(QStringLiteral("Times New Roman"), pixels * 0.75, negrito);
}

// A label; a width of 0 makes it as wide as its caption (a data label as wide
// as the rest of the band).
Label *danfseRotulo(Band *b, const QString &nome, const QString &texto, double left, double top, double width,
                    double pixels, bool negrito, Alignment al = Alignment::Left)
{
    auto *l = b->add<Label>();
    l->name = nome;
    l->caption = texto;
    l->left = left;
    l->top = top;
    l->font = danfseFonte(pixels, negrito);
    // The font is set before this because the width and the height are measured with it. An empty
    // caption leaves nothing to measure, so the label runs to 4 units from the band's edge: at
    // left 234 it gets 752 - 234 - 4 = 514.
    if (width <= 0)
        width = texto.isEmpty() ? kDanfseLargura - left - 4 : vxreport::textWidth(l->font, texto) + 2;
    l->width = width;
    l->height = vxreport::lineHeight(l->font) + 1;
    l->alignment = al;
    return l;
}

// Memos grow with their text unless the caller turns autoStretch off, as CriarISSQN does for the
// two that sit in fixed boxes.
Memo *danfseMemo(Band *b, const QString &nome, double left, double top, double width, double height,
                 double pixels, bool negrito, Alignment al = Alignment::Left)
{
    auto *m = b->add<Memo>();
    m->name = nome;
    m->left = left;
    m->top = top;
    m->width = width;
    m->height = height;
    m->font = danfseFonte(pixels, negrito);
    m->alignment = al;
    m->autoStretch = true;
    return m;
}

// A name is needed just for a line that a hook must find again, such as rlsLinhaH1, which is
// hidden together with the construction details.
Draw *danfseLinhaH(Band *b, double left, double top, double width, const QString &nome = QString())
{
    auto *d = b->add<Draw>();
    d->name = nome;
    d->shape = Draw::Line;
    d->left = left;
    d->top = top;
    d->width = width;
    d->height = 0;
    return d;
}

Draw *danfseLinhaV(Band *b, double left, double top, double height)
{
    auto *d = b->add<Draw>();
    d->shape = Draw::VerticalLine;
    d->left = left;
    d->top = top;
    d->width = 0;
    d->height = height;
    return d;
}

vxreport::Image *danfseImagem(Band *b, const QString &nome, double left, double top, double width,
                              double height)
{
    auto *i = b->add<vxreport::Image>();
    i->name = nome;
    i->left = left;
    i->top = top;
    i->width = width;
    i->height = height;
    i->center = true;
    i->scaled = true;
    return i;
}

// With topo false a band relies on the bottom border of the band above for its upper edge, so that
// adjoining bands do not draw the same line twice.
Band *danfseBanda(vxreport::Report &r, BandType tipo, double altura, const QString &nome, bool topo)
{
    Band *b = r.addBand(tipo, altura);
    b->name = nome;
    b->borderLeft = b->borderRight = b->borderBottom = true;
    b->borderTop = topo;
    return b;
}

// Money in the program's separators.
QString danfseValor(rtl::Currency v)
{
    return rtl::FormatCurr(QStringLiteral(",0.00"), v);
}

// Money of an item line: always "," for decimals and "." for thousands.
QString danfseValorItem(rtl::Currency v)
{
    return dfeutil::FormatarCurrBR(v);
}

// Nothing is trimmed, so a value made of blanks counts as present and keeps the alternative out.
QString danfseOu(const QString &valor, const QString &alternativa)
{
    return valor.isEmpty() ? alternativa : valor;
}

// The digits laid into a mask, one per '*'; the rest of the mask is dropped
// when the digits run out, and digits left over follow it.
QString danfseMascara(const QString &digitos, const QString &mascara)
{
    QString r;
    qsizetype i = 0;
    for (const QChar c : mascara) {
        // Tested before the mask character is used, so that no separator is left hanging at the
        // end: "1234" laid into "****-****" stays "1234", while "1234567" becomes "1234-567".
        if (i >= digitos.size())
            break;
        if (c == QLatin1Char('*'))
            r += digitos.at(i++);
        else
            r += c;
    }
    return r + digitos.mid(i);
}

// Text made of zeros alone comes out empty, which Telefone then takes as no number at all.
QString danfseSemZerosAEsquerda(const QString &s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char('0'))
        ++i;
    return s.mid(i);
}

// The text with every occurrence of the token, in any letter case, turned
// into a line break; an empty token changes nothing.
QString danfseQuebrar(const QString &texto, const QString &token)
{
    if (token.isEmpty())
        return texto;
    QString r = texto;
    r.replace(token, QStringLiteral("\n"), Qt::CaseInsensitive);
    return r;
}

// A caption and the value after it on one row of the provider's or taker's
// band; the value ends where the next caption of its row starts (0: at the
// band's edge).
struct TCampoDanfse
{
    const char *legenda, *textoLegenda, *valor;
    double xLegenda, xValor, y, fimValor;
};

// Rows stand 16 units apart, from 19 to 83. Each fimValor other than 0 repeats the xLegenda of the
// next caption on the same row, so moving a caption also means changing the entry to its left. The
// third text is the name by which rlbPrestadorBeforePrint finds the value's label.
constexpr TCampoDanfse kCamposPrestador[] = {
    {"RLLabel1", "Nome/Razão Social:", "rllPrestNome", 135, 234, 19, 0},
    {"RLLabel32", "CPF/CNPJ:", "rllPrestCNPJ", 135, 194, 35, 430},
    {"RLLabel30", "Inscrição Municipal:", "rllPrestInscMunicipal", 430, 534, 35, 0},
    {"RLLabel31", "Endereço:", "rllPrestEndereco", 135, 186, 51, 0},
    {"RLLabel22", "Complemento:", "rllPrestComplemento", 135, 214, 67, 430},
    {"RLLabel23", "Telefone:", "rllPrestTelefone", 430, 486, 67, 0},
    {"RLLabel29", "Município:", "rllPrestMunicipio", 135, 190, 83, 374},
    {"RLLabel9", "UF:", "rllPrestUF", 374, 398, 83, 462},
    {"RLLabel24", "e-mail:", "rllPrestEmail", 462, 502, 83, 0},
};

// Follows the same rules as the provider's table; its names are the ones rlbTomadorBeforePrint
// looks up.
constexpr TCampoDanfse kCamposTomador[] = {
    {"RLLabel15", "Nome/Razão Social:", "rllTomaNome", 15, 114, 19, 0},
    {"RLLabel5", "CPF/CNPJ:", "rllTomaCNPJ", 15, 74, 35, 252},
    {"RLLabel61", "Inscrição Estadual:", "rllTomaInscEstadual", 252, 356, 35, 488},
    {"RLLabel11", "Inscrição Municipal:", "rllTomaInscMunicipal", 488, 592, 35, 0},
    {"RLLabel17", "Endereço:", "rllTomaEndereco", 15, 66, 51, 0},
    {"RLLabel25", "Complemento:", "rllTomaComplemento", 15, 94, 67, 430},
    {"RLLabel27", "Telefone:", "rllTomaTelefone", 430, 486, 67, 0},
    {"RLLabel19", "Município:", "rllTomaMunicipio", 15, 70, 83, 374},
    {"RLLabel21", "UF:", "rllTomaUF", 374, 398, 83, 470},
    {"RLLabel10", "e-mail:", "rllTomaEmail", 470, 510, 83, 0},
};

// Captions 11 px, values 11 px bold.
template <std::size_t N> void danfseCampos(Band *b, const TCampoDanfse (&campos)[N])
{
    for (const TCampoDanfse &c : campos) {
        danfseRotulo(b, danfseU(c.legenda), danfseU(c.textoLegenda), c.xLegenda, c.y, 0, 11, false);
        // The 4 units keep the value clear of the next caption: rllPrestCNPJ starts at 194 and the
        // next caption at 430, so it is 430 - 194 - 4 = 232 wide. A 0 makes danfseRotulo run the
        // label to the band's edge, as the value's caption is still empty.
        const double largura = c.fimValor > 0 ? c.fimValor - c.xValor - 4 : 0;
        danfseRotulo(b, danfseU(c.valor), QString(), c.xValor, c.y, largura, 11, true);
    }
}

// The form's records: the item lines, or the one record of the description.
class DanfseRegistros : public vxreport::RowSource
{
  public:
    // The count is a function asked again at each step, because the form's constructor makes this
    // object before the document and the printer are known. The row is also written through atual,
    // which is how the form's hooks learn which item line is being printed.
    DanfseRegistros(std::function<int()> total, int *atual) : m_total(std::move(total)), m_atual(atual) {}
    bool first() override
    {
        m_linha = 0;
        *m_atual = 0;
        // Both positions are back at 0 by now even when there is no record, in which case the
        // answer is false.
        return m_total() > 0;
    }
    bool next() override
    {
        // On the last row nothing moves, so m_linha and the shared position stay on a row that
        // exists: with 3 rows they go 0, 1, 2 and the third call returns false.
        if (m_linha + 1 >= m_total())
            return false;
        *m_atual = ++m_linha;
        return true;
    }
    bool prior() override
    {
        // The first row is the lower limit; as in next(), a refused move leaves both positions
        // unchanged.
        if (m_linha <= 0)
            return false;
        *m_atual = --m_linha;
        return true;
    }
    bool hasField(const QString &name) const override { return name == QLatin1String("Registro"); }
    QVariant value(const QString &name) const override
    {
        if (name != QLatin1String("Registro"))
            vxreport::throwUnknownField(name);
        // The field counts from 1 for the reader, while m_linha and the shared position count from
        // 0.
        return m_linha + 1;
    }

  private:
    std::function<int()> m_total;
    int *m_atual;
    int m_linha = 0;
};

} // namespace

// ---------------------------------------------------------------------------
// Number formats

namespace danfseretrato {

QString NumeroOnzeDigitos(const QString &ANumero)
{
    bool ok = false;
    const qint64 numero = ANumero.toLongLong(&ok);
    // The width of 11 is a minimum: "123" becomes "00000000123", and a number of 15 digits is
    // printed whole. Text that is empty, not a number or too large for 64 bits counts as 0 and
    // prints eleven zeros.
    return QStringLiteral("%1").arg(ok ? numero : 0, 11, 10, QLatin1Char('0'));
}

QString Competencia(const QString &C)
{
    // Positions of the rule count from 1.
    auto copia = [&C](int inicio, int quantos) { return C.mid(inicio - 1, quantos); };
    const qsizetype n = C.size();
    // Six characters are taken as year and month run together: "202403" gives "03/2024".
    if (n == 6)
        return copia(5, 2) + QLatin1Char('/') + copia(1, 4);
    // Seven characters are taken as already in the printed form and returned unchanged.
    if (n == 7)
        return C;
    // A separator in the third position means that the day comes first: "15/03/2024" gives its
    // characters 4 to 10, "03/2024". The length is tested first, so that position exists when it
    // is read.
    if (n >= 10 && (C.at(2) == QLatin1Char('/') || C.at(2) == QLatin1Char('-')))
        return copia(4, 7);
    // What is left is read as a date with the year first: "2024-03-15" gives characters 6 and 7, a
    // slash and characters 1 to 4, "03/2024".
    return copia(6, 2) + QLatin1Char('/') + copia(1, 4);
}

QString Telefone(const QString &AFone)
{
    const QString todos = dfeutil::SomenteDigitos(AFone);
    QString d = danfseSemZerosAEsquerda(todos);
    const qsizetype n = d.size();
    if (n == 0)
        return QString();
    // Eight digits fill the mask, as in "3333-4444"; with fewer, the first four still go before
    // the dash and the rest after it.
    if (n <= 8)
        return danfseMascara(d, QStringLiteral("****-****"));
    if (n == 9)
        return danfseMascara(d, QStringLiteral("*****-****"));
    if (n == 10) {
        const bool comDDD = !todos.startsWith(QLatin1Char('0')) || d.mid(1, 2) == QLatin1String("00");
        return danfseMascara(d, comDDD ? QStringLiteral("(**)****-****") : QStringLiteral("****-***-****"));
    }
    // Two digits of area code and nine of the number: "11987654321" gives "(11)98765-4321".
    if (n == 11)
        return danfseMascara(d, QStringLiteral("(**)*****-****"));
    // Here a country code comes before the area code: "551133334444" gives "+55(11)3333-4444".
    if (n == 12)
        return danfseMascara(d, QStringLiteral("+**(**)****-****"));
    // With 13 digits or more the zeros after the first two digits are dropped, so that an area
    // code written with a zero still fits the mask: "55011987654321" becomes "5511987654321" and
    // prints as "+55(11)98765-4321".
    d = d.left(2) + danfseSemZerosAEsquerda(d.mid(2));
    return danfseMascara(d, QStringLiteral("+**(**)*****-****"));
}

QString CEP(const QString &ACEP)
{
    QString d = dfeutil::SomenteDigitos(ACEP);
    // Fewer than five digits are taken as the first part of the code without its leading zeros:
    // "1310" becomes "01310", and the next step completes it to "01310-000". Empty text ends as
    // "00000-000".
    if (d.size() < 5)
        d = d.rightJustified(5, QLatin1Char('0'));
    // Five digits are the first part alone and get "000" after them. Six or more are taken as the
    // whole code, so the zeros go in front: "1310100" becomes "01310-100".
    if (d.size() == 5)
        d += QStringLiteral("000");
    else
        d = d.rightJustified(8, QLatin1Char('0'));
    return d.left(5) + QLatin1Char('-') + d.mid(5);
}

QString CNPJ(const QString &ADocumento)
{
    // Zeros on the left restore those lost when the document was held as a number: "1234567000189"
    // prints as "01.234.567/0001-89". Digits beyond 14 are not cut; they follow the dash.
    const QString d = dfeutil::SomenteDigitos(ADocumento).rightJustified(14, QLatin1Char('0'));
    return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/') +
           d.mid(8, 4) + QLatin1Char('-') + d.mid(12);
}

QString CPF(const QString &ADocumento)
{
    // Filled on the left to 11 digits like the CNPJ to 14: "12345678909" prints as
    // "123.456.789-09". Empty text would print as zeros, which is why rlbPrestadorBeforePrint
    // tests for it before calling.
    const QString d = dfeutil::SomenteDigitos(ADocumento).rightJustified(11, QLatin1Char('0'));
    return d.left(3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') +
           d.mid(9);
}

} // namespace danfseretrato

// ---------------------------------------------------------------------------
// The design of the form

void TfrlDANFSeRLRetrato::SetQuebradeLinha(const QString &AValue)
{
    danfseQuebradeLinha() = AValue;
}

QString TfrlDANFSeRLRetrato::QuebradeLinha()
{
    return danfseQuebradeLinha();
}

// Bands come first because the Criar methods add controls to them, then the row source, then the
// hooks. NFSe and DANFSe are still null here, since TfrlDANFSeRL::Criar sets them after the form
// is made; whatever depends on them belongs in a hook.
TfrlDANFSeRLRetrato::TfrlDANFSeRLRetrato()
{
    vxreport::Report &r = RLNFSe.Relatorio;
    rlbCabecalho = danfseBanda(r, BandType::PageHeader, 178, QStringLiteral("rlbCabecalho"), true);
    rlbPrestador = danfseBanda(r, BandType::Title, 104, QStringLiteral("rlbPrestador"), false);
    rlbTomador = danfseBanda(r, BandType::Title, 102, QStringLiteral("rlbTomador"), false);
    rlbHeaderItens = danfseBanda(r, BandType::ColumnHeader, 23, QStringLiteral("rlbHeaderItens"), false);
    rlbHeaderItensDetalhado =
        danfseBanda(r, BandType::ColumnHeader, 16, QStringLiteral("rlbHeaderItensDetalhado"), false);
    rlbItens = danfseBanda(r, BandType::Detail, 24, QStringLiteral("rlbItens"), false);
    subItens = danfseBanda(r, BandType::Detail, 18, QStringLiteral("subItens"), false);
    rlbISSQN = danfseBanda(r, BandType::Summary, 317, QStringLiteral("rlbISSQN"), true);
    rbOutrasInformacoes =
        danfseBanda(r, BandType::Summary, 103, QStringLiteral("rbOutrasInformacoes"), false);
    // Made without danfseBanda because the stub has no borders of its own; CriarCanhoto draws a
    // rectangle inside it instead.
    rlbCanhoto = r.addBand(BandType::Summary, 73);
    rlbCanhoto->name = QStringLiteral("rlbCanhoto");

    CriarCabecalho();
    CriarPrestador();
    CriarTomador();
    CriarItens();
    CriarISSQN();
    CriarOutrasInformacoes();
    CriarCanhoto();

    // The source calls back into this form and writes to its ItemAtual, so it is tied to this one
    // object; the report gets a plain pointer and does not own it.
    m_registros = std::make_unique<DanfseRegistros>([this] { return Registros(); }, &ItemAtual);
    r.source = m_registros.get();

    r.BeforePrint = [this](vxreport::Report &) { RLNFSeBeforePrint(); };
    rlbCabecalho->BeforePrint = [this](Band &, bool &) { rlbCabecalhoBeforePrint(); };
    rlbPrestador->BeforePrint = [this](Band &, bool &) { rlbPrestadorBeforePrint(); };
    rlbTomador->BeforePrint = [this](Band &, bool &) { rlbTomadorBeforePrint(); };
    rlbItens->BeforePrint = [this](Band &, bool &) { rlbItensBeforePrint(); };
    subItens->BeforePrint = [this](Band &, bool &) { rlbItensServicoBeforePrint(); };
    rlbISSQN->BeforePrint = [this](Band &, bool &) { rlbISSQNBeforePrint(); };
    rbOutrasInformacoes->BeforePrint = [this](Band &, bool &) { rbOutrasInformacoesBeforePrint(); };
    // The stub's visibility is set by the remarks' hook, which runs again for it.
    rlbCanhoto->BeforePrint = [this](Band &, bool &print) {
        rbOutrasInformacoesBeforePrint();
        print = DANFSe && DANFSe->ImprimeCanhoto;
    };
}

TfrlDANFSeRLRetrato::~TfrlDANFSeRLRetrato()
{
    // m_registros is destroyed with this class, before the RLNFSe of the base class, so the report
    // must drop its pointer while both still exist.
    RLNFSe.Relatorio.source = nullptr;
}

int TfrlDANFSeRLRetrato::Registros() const
{
    // Asked while the report runs, so the setting in force at that time counts. With
    // DetalharServico on, a document without items gives 0 and the row source reports no record;
    // otherwise a single record carries the whole description.
    if (DANFSe && DANFSe->DetalharServico)
        return NFSe ? NFSe->Servico.ItemServico.Count() : 0;
    return 1;
}

void TfrlDANFSeRLRetrato::CriarCabecalho()
{
    Band *b = rlbCabecalho;
    // The logo ends at 9 + 120 = 129 and the city-hall heading runs from 134 to 592, short of the
    // right-hand box that starts at 598.
    danfseImagem(b, QStringLiteral("rliLogo"), 9, 9, 120, 112);
    danfseMemo(b, QStringLiteral("rlmPrefeitura"), 134, 4, 458, 92, 16, true, Alignment::Center);
    danfseRotulo(b, QStringLiteral("RLLabel60"), danfseU("Nota Fiscal de Serviço Eletrônica - NFS-e"), 194,
                 111, 0, 19, true);
    danfseRotulo(b, QStringLiteral("RLLabel13"), danfseU("Número da Nota"), 630, 4, 0, 13, true);
    danfseRotulo(b, QStringLiteral("rllNumNF0"), QString(), 605, 28, 140, 16, true, Alignment::Center);
    danfseRotulo(b, QStringLiteral("RLLabel12"), danfseU("Data e Hora de Emissão"), 610, 50, 0, 13, true);
    danfseRotulo(b, QStringLiteral("rllEmissao"), QString(), 605, 72, 140, 13, true, Alignment::Center);
    danfseRotulo(b, QStringLiteral("RLLabel20"), danfseU("Número NFSe substituída:"), 601, 96, 0, 13, true);
    danfseRotulo(b, QStringLiteral("rllNumNFSeSubstituida"), QString(), 605, 117, 137, 13, true);
    danfseRotulo(b, QStringLiteral("RLLabel7"), danfseU("Competência:"), 10, 139, 0, 13, true);
    danfseRotulo(b, QStringLiteral("rllCompetencia"), QString(), 10, 157, 94, 13, true, Alignment::Center);
    danfseRotulo(b, QStringLiteral("RLLabel18"), danfseU("Número do RPS:"), 113, 139, 0, 13, true);
    danfseRotulo(b, QStringLiteral("rllNumeroRps"), QString(), 113, 157, 94, 13, true, Alignment::Center);
    danfseRotulo(b, QStringLiteral("RLLabel64"), danfseU("Município de Prestação do Serviço:"), 219, 139, 0,
                 13, true);
    danfseRotulo(b, QStringLiteral("rllMunicipioPrestacaoServico"), QString(), 219, 157, 196, 13, true);
    danfseRotulo(b, QStringLiteral("RLLabel8"), danfseU("Código de Verificação"), 427, 139, 0, 13, true);
    danfseRotulo(b, QStringLiteral("rllCodVerificacao"), QString(), 425, 156, 249, 13, false,
                 Alignment::Center);
    danfseRotulo(b, QStringLiteral("RLLabel63"), danfseU("Página"), 690, 140, 0, 13, true);
    // Page number and page count differ only in position, kind and alignment. The number is
    // right-aligned up to 707, the slash stands at 709 and the count starts at 719, so the three
    // read as one text however many digits they have.
    auto pagina = [b](const QString &nome, double left, double width, vxreport::SystemInfo::Info info,
                      Alignment al) {
        auto *s = b->add<vxreport::SystemInfo>();
        s->name = nome;
        s->info = info;
        s->left = left;
        s->top = 156;
        s->width = width;
        s->font = danfseFonte(13, false);
        s->height = vxreport::lineHeight(s->font) + 1;
        s->alignment = al;
    };
    pagina(QStringLiteral("RLSystemInfo1"), 680, 27, vxreport::SystemInfo::PageNumber, Alignment::Right);
    danfseRotulo(b, QStringLiteral("RLLabel62"), QStringLiteral("/"), 709, 156, 0, 13, false);
    pagina(QStringLiteral("RLSystemInfo2"), 719, 27, vxreport::SystemInfo::PageCount, Alignment::Left);

    // The right-hand box of number, issue and substitution, and the bottom row.
    danfseLinhaV(b, 598, 0, 139);
    danfseLinhaH(b, 598, 48, kDanfseLargura - 598);
    danfseLinhaH(b, 598, 92, kDanfseLargura - 598);
    danfseLinhaH(b, 0, 138, kDanfseLargura);
    // These lines start at 138 and are 40 long, which reaches 178, the band's height given in the
    // constructor; a change to that height has to be followed here.
    for (double x : {106.0, 214.0, 420.0})
        danfseLinhaV(b, x, 138, 40);
}

void TfrlDANFSeRLRetrato::CriarPrestador()
{
    Band *b = rlbPrestador;
    danfseRotulo(b, QStringLiteral("RLLabel2"), danfseU("PRESTADOR DE SERVIÇOS"), 293, 2, 0, 13, true);
    // The picture ends at 9 + 95 = 104, and the captions of kCamposPrestador start at 135 to leave
    // it free. The taker's band has no picture, so its captions start at 15.
    danfseImagem(b, QStringLiteral("rliPrestLogo"), 9, 4, 95, 93);
    danfseCampos(b, kCamposPrestador);
}

void TfrlDANFSeRLRetrato::CriarTomador()
{
    danfseRotulo(rlbTomador, QStringLiteral("RLLabel4"), danfseU("TOMADOR DE SERVIÇOS"), 299, 3, 0, 13, true);
    danfseCampos(rlbTomador, kCamposTomador);
}

void TfrlDANFSeRLRetrato::CriarItens()
{
    danfseRotulo(rlbHeaderItens, QStringLiteral("RLLabel14"), danfseU("DISCRIMINAÇÃO DOS SERVIÇOS"), 274, 4,
                 0, 13, true);
    Band *h = rlbHeaderItensDetalhado;
    danfseRotulo(h, QStringLiteral("RLLabel26"), QStringLiteral("Qtde"), 5, 1, 0, 11, false);
    danfseRotulo(h, QStringLiteral("RLLabel28"), danfseU("Descrição"), 57, 1, 0, 11, false);
    danfseRotulo(h, QStringLiteral("RLLabel33"), QStringLiteral("Valor"), 640, 1, 0, 11, false);
    danfseRotulo(h, QStringLiteral("RLLabel57"), QStringLiteral("Total"), 710, 1, 0, 11, false);

    danfseMemo(rlbItens, QStringLiteral("rlmDescricao"), 10, 6, 737, 14, 11, false);

    // The columns run from 5 to 51, 57 to 606, 611 to 665 and 670 to 746. The description is the
    // one memo among them, so it is the control that can make a row taller when its text needs
    // several lines.
    Band *s = subItens;
    danfseRotulo(s, QStringLiteral("txtServicoQtde"), QString(), 5, 2, 46, 11, false, Alignment::Center);
    danfseMemo(s, QStringLiteral("rlmServicoDescricao"), 57, 2, 549, 14, 11, false);
    danfseRotulo(s, QStringLiteral("txtServicoUnitario"), QString(), 611, 2, 54, 11, false, Alignment::Right);
    danfseRotulo(s, QStringLiteral("txtServicoTotal"), QString(), 670, 2, 76, 11, false, Alignment::Right);
}

void TfrlDANFSeRLRetrato::CriarISSQN()
{
    Band *b = rlbISSQN;
    danfseRotulo(b, QStringLiteral("RLLabel16"), danfseU("Código do Serviço:"), 4, 4, 0, 11, false);
    auto *cod = danfseMemo(b, QStringLiteral("rlmCodServico"), 100, 4, 645, 16, 11, true);
    // The height as designed is kept because rlbISSQNBeforePrint may enlarge the memo and must
    // start from the same value each time.
    m_alturaCodServico = cod->height;
    danfseRotulo(b, QStringLiteral("rllCodTributacaoMunicipio"),
                 danfseU("Código de Tributação do Município:"), 4, 22, 0, 11, false);
    danfseMemo(b, QStringLiteral("rlmDescCodTributacaoMunicipio"), 178, 21, 565, 16, 11, true);

    danfseLinhaH(b, 0, 38, kDanfseLargura, QStringLiteral("rlsLinhaH1"));
    danfseRotulo(b, QStringLiteral("rllTituloConstCivil"),
                 danfseU("DETALHAMENTO ESPECIFICO DA CONSTRUÇÃO CIVIL"), 205, 40, 334, 13, true,
                 Alignment::Center);
    danfseRotulo(b, QStringLiteral("rllCodigoObra"), danfseU("Código da Obra:"), 12, 56, 0, 11, false);
    danfseRotulo(b, QStringLiteral("rllCodObra"), QString(), 92, 56, 300, 11, true);
    danfseRotulo(b, QStringLiteral("rllCodigoArt"), danfseU("Código ART:"), 404, 56, 0, 11, false);
    danfseRotulo(b, QStringLiteral("rllCodART"), QString(), 484, 56, 0, 11, true);

    // The notice lies over the space of the construction details and starts hidden. Its text and
    // visibility are set by rlbTomadorBeforePrint, which works because the taker's Title band
    // comes before this Summary band.
    auto *teste =
        danfseRotulo(b, QStringLiteral("rllMsgTeste"), danfseU("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"),
                     15, 57, 724, 27, true, Alignment::Center);
    teste->visible = false;

    danfseRotulo(b, QStringLiteral("RLLabel44"), QStringLiteral("TRIBUTOS FEDERAIS"), 311, 75, 0, 13, true);
    const struct
    {
        const char *legenda, *texto, *valor;
        double x;
    } federais[] = {
        {"RLLabel34", "PIS (R$)", "rllValorPIS", 7},     {"RLLabel36", "COFINS (R$)", "rllValorCOFINS", 152},
        {"RLLabel38", "IR (R$)", "rllValorIR", 300},     {"RLLabel40", "INSS (R$)", "rllValorINSS", 470},
        {"RLLabel42", "CSLL (R$)", "rllValorCSLL", 614},
    };
    // Each column is 130 wide and right-aligned, and it ends before the vertical line drawn to its
    // right further down: PIS ends at 137 before the line at 144, COFINS at 282 before 292, IR at
    // 430 before 436 and INSS at 600 before 608.
    for (const auto &f : federais) {
        danfseRotulo(b, danfseU(f.legenda), danfseU(f.texto), f.x, 98, 130, 11, false, Alignment::Right);
        danfseRotulo(b, danfseU(f.valor), QString(), f.x, 116, 130, 11, false, Alignment::Right);
    }

    danfseRotulo(b, QStringLiteral("RLLabel35"), danfseU("Detalhamento de Valores - Prestador dos Serviços"),
                 11, 139, 274, 13, true, Alignment::Center);
    danfseRotulo(b, QStringLiteral("RLLabel39"), danfseU("Outras Informações"), 297, 139, 176, 13, true,
                 Alignment::Center);
    danfseRotulo(b, QStringLiteral("RLLabel37"), danfseU("Cálculo do ISSQN devido no Município"), 488, 139,
                 258, 13, true, Alignment::Center);

    // Values on the left end at 159 + 129 = 288, before the line at 292, and those on the right at
    // 648 + 97 = 745, inside the band. Two amounts appear in both columns, so their labels end in
    // 1 and 2 and the hook has to fill each of them.
    const struct
    {
        const char *legenda, *texto, *valor;
        double xLegenda, yLegenda, xValor, yValor, largura;
    } valores[] = {
        {"RLLabel47", "Valor dos Serviços", "rllValorServicos1", 8, 162, 159, 162, 129},
        {"RLLabel48", "(-) Desconto Incondicionado", "rllDescIncondicionado1", 8, 178, 159, 178, 129},
        {"RLLabel49", "(-) Desconto Condicionado", "rllDescCondicionado", 8, 194, 159, 194, 129},
        {"RLLabel50", "(-) Retenções Federais", "rllRetencoesFederais", 8, 210, 159, 210, 129},
        {"RLLabel51", "(-) Outras Retenções", "rllOutrasRetencoes", 8, 226, 159, 226, 129},
        {"RLLabel52", "(-) ISS Retido", "rllValorIssRetido", 8, 242, 159, 242, 129},
        {"RLLabel41", "Valor dos Serviços", "rllValorServicos2", 488, 162, 648, 162, 97},
        {"RLLabel43", "(-) Deduções permitidas em Lei", "rllValorDeducoes", 488, 178, 648, 178, 97},
        {"RLLabel45", "(-) Desconto Incondicionado", "rllDescIncondicionado2", 488, 194, 648, 194, 97},
        {"RLLabel138", "(=) Base de Cálculo", "rllBaseCalc", 488, 210, 648, 210, 97},
        {"RLLabel3", "(x) Alíquota (%)", "rllAliquota", 488, 226, 648, 226, 97},
    };
    for (const auto &v : valores) {
        danfseRotulo(b, danfseU(v.legenda), danfseU(v.texto), v.xLegenda, v.yLegenda, 0, 11, false);
        danfseRotulo(b, danfseU(v.valor), QString(), v.xValor, v.yValor, v.largura, 11, false,
                     Alignment::Right);
    }
    danfseRotulo(b, QStringLiteral("RLLabel46"), danfseU("ISS a reter:"), 488, 242, 0, 11, false);
    danfseRotulo(b, QStringLiteral("rllISSReter"), QString(), 648, 242, 98, 11, false, Alignment::Center);
    danfseRotulo(b, QStringLiteral("RLLabel53"), danfseU("(=) Valor Líquido"), 8, 269, 0, 11, true);
    danfseRotulo(b, QStringLiteral("rllValorLiquido"), QString(), 160, 265, 121, 16, true, Alignment::Right);
    danfseRotulo(b, QStringLiteral("RLLabel139"), QStringLiteral("(=) Valor ISS"), 488, 269, 0, 11, true);
    danfseRotulo(b, QStringLiteral("rllValorISS"), QString(), 648, 269, 97, 11, true, Alignment::Right);

    danfseRotulo(b, QStringLiteral("RLLabel137"), danfseU("Natureza da Operação"), 297, 162, 176, 11, false,
                 Alignment::Center);
    auto *natureza =
        danfseMemo(b, QStringLiteral("rllNatOperacao"), 297, 178, 176, 30, 11, false, Alignment::Center);
    // The box ends at 178 + 30 = 208 and the next caption stands at 210, so a longer text must not
    // make the memo grow over it.
    natureza->autoStretch = false;
    danfseRotulo(b, QStringLiteral("RLLabel54"), danfseU("Regime Especial de Tributação"), 297, 210, 176, 11,
                 false, Alignment::Center);
    auto *regime =
        danfseMemo(b, QStringLiteral("rllRegimeEspecial"), 297, 226, 176, 30, 11, false, Alignment::Center);
    // Fixed for the same reason: it ends at 256, just above the horizontal line at 260.
    regime->autoStretch = false;
    danfseRotulo(b, QStringLiteral("RLLabel55"), danfseU("Opção Simples Nacional"), 297, 261, 0, 11, false);
    danfseRotulo(b, QStringLiteral("rllOpcaoSimples"), QString(), 424, 261, 49, 11, false, Alignment::Right);
    danfseRotulo(b, QStringLiteral("RLLabel56"), danfseU("Incentivador Cultural"), 297, 277, 0, 11, false);
    danfseRotulo(b, QStringLiteral("rllIncentivador"), QString(), 424, 277, 49, 11, false, Alignment::Right);

    // The hook puts the amount into this caption, so the label has to take its width from the text
    // and not from the 150 given here.
    danfseRotulo(b, QStringLiteral("rllValorTotal"), QString(), 300, 298, 150, 11, true, Alignment::Center)
        ->autoSize = true;

    // Titles of fixed width in a face that runs wider than the one they were
    // drawn for keep to their boxes.
    for (const char *titulo : {"rllTituloConstCivil", "RLLabel35", "RLLabel39", "RLLabel37"})
        TDFeReportFortes::DiminuirFonteSeNecessario(*Controle<Label>(QString::fromLatin1(titulo)), 8);

    // The lines at 94 and 135 enclose the tax columns, and those at 135 and 293 the three boxes
    // below. The verticals that follow are 42 and 158 long to span these gaps, so moving a
    // horizontal line means changing their tops and lengths as well.
    for (double y : {72.0, 94.0, 135.0, 260.0, 293.0})
        danfseLinhaH(b, 0, y, kDanfseLargura);
    for (double x : {144.0, 292.0, 436.0, 608.0})
        danfseLinhaV(b, x, 94, 42);
    for (double x : {292.0, 480.0})
        danfseLinhaV(b, x, 135, 158);
}

void TfrlDANFSeRLRetrato::CriarOutrasInformacoes()
{
    Band *b = rbOutrasInformacoes;
    danfseRotulo(b, QStringLiteral("RLLabel6"), danfseU("OUTRAS INFORMAÇÕES"), 299, 2, 0, 13, true);
    // Starts at the full width; the band's hook narrows it when there is a QR code. The picture
    // for that code is not made here but by the hook, the first time it is needed.
    danfseMemo(b, QStringLiteral("rlmDadosAdicionais"), 5, 21, kDanfseLarguraObs, 64, 11, false);
    danfseRotulo(b, QStringLiteral("rllDataHoraImpressao"), QString(), 2, 91, 350, 8, false);
    danfseRotulo(b, QStringLiteral("rllSistema"), QString(), 356, 91, 392, 8, false, Alignment::Right);
}

void TfrlDANFSeRLRetrato::CriarCanhoto()
{
    Band *b = rlbCanhoto;
    auto *quadro = b->add<Draw>();
    quadro->name = QStringLiteral("RLDraw7");
    quadro->shape = Draw::Rectangle;
    quadro->left = 1;
    quadro->top = 6;
    quadro->width = 751;
    quadro->height = 64;
    // Splits the frame, which spans 6 to 70, into the receipt text on the left and the note's
    // number on the right; top and height repeat those of the rectangle.
    danfseLinhaV(b, 603, 6, 64);
    danfseRotulo(b, QStringLiteral("RLLabel58"), QStringLiteral("Recebi(emos) de"), 5, 7, 0, 11, false);
    // The captions in angle brackets are placeholders. rlbPrestadorBeforePrint replaces this one
    // with the provider's name and the one further down with the issue date, the taker and the
    // total.
    danfseRotulo(b, QStringLiteral("rllPrestNomeEnt"), QStringLiteral("<Nome do Tomador>"), 88, 7, 505, 11,
                 true);
    danfseRotulo(b, QStringLiteral("RLLabel59"),
                 danfseU("os serviços constantes da Nota Fiscal Eletronica de Serviço  (NFSe) ao lado."), 6,
                 19, 0, 11, false);
    danfseRotulo(b, QStringLiteral("rllTomadorNomeEnt"), QStringLiteral("<Nome do Tomador>"), 6, 32, 591, 11,
                 true);
    danfseRotulo(b, QStringLiteral("RLLabel65"), QStringLiteral("DATA"), 12, 53, 0, 8, false);
    danfseRotulo(b, QStringLiteral("RLLabel66"), QStringLiteral("_______ / _______ / __________"), 54, 53, 0,
                 9, false);
    danfseRotulo(b, QStringLiteral("RLLabel67"), danfseU("Identificação e Assinatura do Recebedor"), 202, 53,
                 0, 8, false);
    danfseLinhaH(b, 345, 64, 248);
    danfseRotulo(b, QStringLiteral("RLLabel68"), danfseU("Número da Nota"), 633, 15, 0, 13, true);
    danfseRotulo(b, QStringLiteral("rllNumNF0Ent"), QString(), 607, 42, 140, 13, true, Alignment::Center);
}

// ---------------------------------------------------------------------------
// The hooks

void TfrlDANFSeRLRetrato::RLNFSeBeforePrint()
{
    // Without a document or a printer there is nothing to choose by, so title, margins and band
    // visibility stay as they were built.
    if (!NFSe || !DANFSe)
        return;
    vxreport::Report &r = RLNFSe.Relatorio;
    r.title = QStringLiteral("NFS-e: ") + NFSe->Numero;
    TDFeReportFortes::AjustarMargem(r, *DANFSe);
    // rlbItens and subItens are both Detail bands fed by the same rows, so exactly one of them is
    // shown: the free description, or the item columns with their heading. Registros() reads the
    // same setting, which keeps the number of rows in step with the band chosen.
    const bool detalhado = DANFSe->DetalharServico;
    rlbItens->visible = !detalhado;
    rlbHeaderItensDetalhado->visible = detalhado;
    subItens->visible = detalhado;
}

void TfrlDANFSeRLRetrato::rlbCabecalhoBeforePrint()
{
    const TNFSe &n = *NFSe;
    auto *logo = Controle<vxreport::Image>(QStringLiteral("rliLogo"));
    // A blank setting leaves the picture as the form was built.
    if (!DANFSe->Logo.trimmed().isEmpty())
        TDFeReportFortes::CarregarLogo(*logo, DANFSe->Logo);

    Controle<Memo>(QStringLiteral("rlmPrefeitura"))->lines =
        DANFSe->Prefeitura.split(QLatin1Char(';')).join(u'\n');
    Controle<Label>(QStringLiteral("rllNumNF0"))->caption = danfseretrato::NumeroOnzeDigitos(n.Numero);
    Controle<Label>(QStringLiteral("rllEmissao"))->caption =
        n.DataEmissao.isValid() ? n.DataEmissao.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
    Controle<Label>(QStringLiteral("rllCodVerificacao"))->caption = n.CodigoVerificacao;
    Controle<Label>(QStringLiteral("rllCompetencia"))->caption = danfseretrato::Competencia(n.Competencia);
    Controle<Label>(QStringLiteral("rllNumeroRps"))->caption = n.IdentificacaoRps.Numero;
    Controle<Label>(QStringLiteral("rllNumNFSeSubstituida"))->caption = n.NfseSubstituida;
    bool ok = false;
    // A municipality code that is not a number is looked up as 0.
    const int codigo = n.Servico.CodigoMunicipio.toInt(&ok);
    Controle<Label>(QStringLiteral("rllMunicipioPrestacaoServico"))->caption =
        NomeMunicipioPorIbge(ok ? codigo : 0);
}

void TfrlDANFSeRLRetrato::rlbPrestadorBeforePrint()
{
    const TNFSe &n = *NFSe;
    const TRADuNFSeDANFSeRL &d = *DANFSe;
    const TDadosPrestador &p = n.PrestadorServico;
    // The result is used without a test, so each name here must match one given in the Criar
    // methods; renaming a control means changing both places.
    auto rotulo = [this](const char *nome) { return Controle<Label>(QString::fromLatin1(nome)); };

    TDFeReportFortes::CarregarLogo(*Controle<vxreport::Image>(QStringLiteral("rliPrestLogo")), d.PrestLogo);

    // The registered name in the document comes first, then the printer's. The document's
    // NomeFantasia is reached only when both are empty, so a name set on the printer wins over the
    // trade name.
    QString nome = danfseOu(p.RazaoSocial, d.RazaoSocial);
    if (nome.isEmpty())
        nome = danfseOu(p.NomeFantasia, d.RazaoSocial);
    rotulo("rllPrestNome")->caption = nome;

    const QString documento =
        dfeutil::SomenteDigitos(danfseOu(p.IdentificacaoPrestador.Cnpj, d.CNPJ_Prestador));
    // The text is chosen first and reduced to digits afterwards. Fourteen digits print as CNPJ and
    // any other length as CPF; no digits at all print nothing, because the CPF format would turn
    // them into zeros.
    rotulo("rllPrestCNPJ")->caption = documento.isEmpty()      ? QString()
                                      : documento.size() == 14 ? danfseretrato::CNPJ(documento)
                                                               : danfseretrato::CPF(documento);
    rotulo("rllPrestInscMunicipal")->caption =
        danfseOu(p.IdentificacaoPrestador.InscricaoMunicipal, d.InscMunicipal);

    const TEndereco &e = p.Endereco;
    // The street decides for the whole line. When the document has one, number, district and CEP
    // come from the document too, even if some are empty; otherwise the printer's line is printed
    // as it stands, with no CEP added.
    rotulo("rllPrestEndereco")->caption =
        !e.Endereco.isEmpty()
            ? e.Endereco.trimmed() + QStringLiteral(", ") + e.Numero.trimmed() + QStringLiteral(" - ") +
                  e.Bairro.trimmed() + QStringLiteral(" - CEP: ") + danfseretrato::CEP(e.CEP)
            : d.Endereco.trimmed();
    rotulo("rllPrestComplemento")->caption = danfseOu(e.Complemento, d.Complemento);
    // The name of the municipality decides here: with it, the document's code and name are joined
    // by a dash; without it, the code is left out and the printer's text stands alone.
    rotulo("rllPrestMunicipio")->caption =
        !e.xMunicipio.isEmpty() ? e.CodigoMunicipio + QStringLiteral(" - ") + e.xMunicipio : d.Municipio;
    rotulo("rllPrestUF")->caption = danfseOu(e.UF, d.UF);
    rotulo("rllPrestTelefone")->caption =
        danfseretrato::Telefone(!p.Contato.Telefone.isEmpty() ? p.Contato.Telefone : d.Fone);
    rotulo("rllPrestEmail")->caption = danfseOu(p.Contato.Email, d.EMail_Prestador);

    // The receipt stub.
    rotulo("rllPrestNomeEnt")->caption = danfseOu(p.RazaoSocial, d.RazaoSocial);
    // The stub's texts are written here, ahead of its own band, since the hook of rlbCanhoto
    // decides whether the stub prints but fills none of its labels.
    rotulo("rllNumNF0Ent")->caption = danfseretrato::NumeroOnzeDigitos(n.Numero);
    // One line made of three parts, with a two-digit year: 15 March 2024 starts it as
    // "Emissão:15/03/24-Tomador:". An invalid date leaves its part empty. The amount is the net
    // value, ValorLiquidoNfse, whereas the total in rlbISSQN is ValorServicos.
    rotulo("rllTomadorNomeEnt")->caption =
        danfseU("Emissão:") +
        (n.DataEmissao.isValid() ? n.DataEmissao.toString(QStringLiteral("dd/MM/yy")) : QString()) +
        QStringLiteral("-Tomador:") + n.Tomador.RazaoSocial + QStringLiteral("-Total:") +
        danfseValor(n.Servico.Valores.ValorLiquidoNfse);
}

void TfrlDANFSeRLRetrato::rlbTomadorBeforePrint()
{
    const TNFSe &n = *NFSe;
    const TRADuNFSeDANFSeRL &d = *DANFSe;
    const TDadosTomador &t = n.Tomador;
    auto rotulo = [this](const char *nome) { return Controle<Label>(QString::fromLatin1(nome)); };

    rotulo("rllTomaNome")->caption = t.RazaoSocial;
    // By the length of the text as held: the issuing routine and the readers
    // hold the taker's document as digits.
    const QString documento = t.IdentificacaoTomador.CpfCnpj;
    // Up to 11 characters print as CPF and more as CNPJ, each filled with zeros on the left to its
    // full length.
    rotulo("rllTomaCNPJ")->caption = documento.size() > 11
                                         ? danfseretrato::CNPJ(documento)
                                         : danfseretrato::CPF(documento);
    rotulo("rllTomaInscMunicipal")->caption =
        danfseOu(t.IdentificacaoTomador.InscricaoMunicipal, d.T_InscMunicipal);
    rotulo("rllTomaInscEstadual")->caption =
        danfseOu(t.IdentificacaoTomador.InscricaoEstadual, d.T_InscEstadual);

    const TEndereco &e = t.Endereco;
    // Worked out ahead because the document's CEP closes the line in both cases, also when the
    // street is missing and T_Endereco takes its place.
    const QString cep = QStringLiteral(" - CEP: ") + danfseretrato::CEP(e.CEP);
    rotulo("rllTomaEndereco")->caption =
        !e.Endereco.isEmpty() ? e.Endereco.trimmed() + QStringLiteral(", ") + e.Numero.trimmed() +
                                    QStringLiteral(" - ") + e.Bairro.trimmed() + cep
                              : d.T_Endereco.trimmed() + cep;
    rotulo("rllTomaComplemento")->caption = danfseOu(e.Complemento, d.T_Complemento);
    // Municipality and state come from the document alone; the printer has no text of the taker's
    // to put in their place.
    rotulo("rllTomaMunicipio")->caption = e.CodigoMunicipio + QStringLiteral(" - ") + e.xMunicipio;
    rotulo("rllTomaUF")->caption = e.UF;
    rotulo("rllTomaTelefone")->caption =
        danfseretrato::Telefone(!t.Contato.Telefone.isEmpty() ? t.Contato.Telefone : d.T_Fone);
    rotulo("rllTomaEmail")->caption = danfseOu(t.Contato.Email, d.T_Email);

    // The test-environment notice; a cancelled document says so in its place.
    Label *aviso = Controle<Label>(QStringLiteral("rllMsgTeste"));
    aviso->caption = danfseU("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    aviso->visible = n.Producao == snNao;
    // Tested last so that it overrides both text and visibility: for a production document the
    // notice has just been hidden, and a cancellation must show it again. Either the date in the
    // document or the printer's Cancelada is enough.
    if (n.NfseCancelamento.DataHora.isValid() || d.Cancelada) {
        aviso->caption = QStringLiteral("NFS-e CANCELADA");
        aviso->visible = true;
    }
}

void TfrlDANFSeRLRetrato::rlbItensBeforePrint()
{
    // The token is the one the print operation stored through SetQuebradeLinha, so the same
    // description can break differently when printed and when written to PDF.
    Controle<Memo>(QStringLiteral("rlmDescricao"))->lines =
        danfseQuebrar(NFSe->Servico.Discriminacao, danfseQuebradeLinha());
}

void TfrlDANFSeRLRetrato::rlbItensServicoBeforePrint()
{
    // ItemAtual is moved by the row source and counts from 0. It fits this list because in the
    // detailed form the rows are counted from the same ItemServico.
    TItemServicoCollectionItem &item = *NFSe->Servico.ItemServico.GetItem(ItemAtual);
    Controle<Label>(QStringLiteral("txtServicoQtde"))->caption = danfseValorItem(item.Quantidade);
    Controle<Memo>(QStringLiteral("rlmServicoDescricao"))->lines =
        danfseQuebrar(item.Descricao, danfseQuebradeLinha());
    Controle<Label>(QStringLiteral("txtServicoUnitario"))->caption = danfseValorItem(item.ValorUnitario);
    // A line without its total takes quantity times unit value, kept in the document.
    if (item.ValorTotal == rtl::Currency())
        item.ValorTotal = item.Quantidade * item.ValorUnitario;
    // Read after the step above, so a line with quantity 2 at a unit value of 50.00 and no total
    // prints 100.00.
    Controle<Label>(QStringLiteral("txtServicoTotal"))->caption = danfseValorItem(item.ValorTotal);
}

void TfrlDANFSeRLRetrato::rlbISSQNBeforePrint()
{
    const TNFSe &n = *NFSe;
    const TRADuNFSeDANFSeRL &d = *DANFSe;
    const TValores &v = n.Servico.Valores;
    auto rotulo = [this](const char *nome) { return Controle<Label>(QString::fromLatin1(nome)); };
    // Looks controls up by their common base, because the list of construction details mixes a
    // drawn line with labels.
    auto controle = [this](const char *nome) {
        return Controle<vxreport::Control>(QString::fromLatin1(nome));
    };

    Label *legendaCodigo = rotulo("RLLabel16");
    // Whatever the branches below may show or reword is first put back to its starting state, so
    // that the outcome depends on the document and not on an earlier run of this hook. The width
    // is measured again each time because the caption changes between two texts of different
    // length.
    legendaCodigo->visible = false;
    legendaCodigo->caption = danfseU("Código do Serviço:");
    legendaCodigo->width = vxreport::textWidth(legendaCodigo->font, legendaCodigo->caption) + 2;
    rotulo("rllCodTributacaoMunicipio")->visible = false;
    auto *descTributacao = Controle<Memo>(QStringLiteral("rlmDescCodTributacaoMunicipio"));
    descTributacao->visible = false;
    descTributacao->lines.clear();

    const QString natureza = NaturezaOperacaoDescricao(n.NaturezaOperacao, d.Provedor);
    Controle<Memo>(QStringLiteral("rllNatOperacao"))->lines = natureza;
    // The caption above the nature goes away with its text; the caption of the special regime
    // stays even when its memo is empty.
    rotulo("RLLabel137")->visible = !natureza.isEmpty();
    Controle<Memo>(QStringLiteral("rllRegimeEspecial"))->lines =
        RegimeEspecialTributacaoDescricao(n.RegimeEspecialTributacao);
    rotulo("rllOpcaoSimples")->caption = SimNaoNFSeDescricao(n.OptanteSimplesNacional);
    rotulo("rllIncentivador")->caption = SimNaoNFSeDescricao(n.IncentivadorCultural);

    rotulo("rllCodObra")->caption = n.ConstrucaoCivil.CodigoObra;
    rotulo("rllCodART")->caption = n.ConstrucaoCivil.Art;
    // One of the two codes is enough to show the whole block, including the caption of the code
    // that is empty. Without either, the line and the title are hidden as well, leaving the space
    // to the test or cancellation notice.
    const bool obra = !n.ConstrucaoCivil.CodigoObra.isEmpty() || !n.ConstrucaoCivil.Art.isEmpty();
    for (const char *nome :
         {"rlsLinhaH1", "rllTituloConstCivil", "rllCodigoObra", "rllCodObra", "rllCodigoArt", "rllCodART"})
        controle(nome)->visible = obra;

    rotulo("rllValorTotal")->caption =
        QStringLiteral("VALOR TOTAL DA NOTA = R$ ") + danfseValor(v.ValorServicos);

    auto *codServico = Controle<Memo>(QStringLiteral("rlmCodServico"));
    codServico->height = m_alturaCodServico;
    QStringList linhas;
    // Three cases. With a service description the memo lists the activity, if any, and then the
    // item code and its description joined by a dash. With just an activity, the caption itself
    // changes to "Atividade:". With neither, the caption stays hidden and the memo is emptied.
    if (!n.Servico.xItemListaServico.isEmpty()) {
        legendaCodigo->visible = true;
        if (!d.Atividade.isEmpty())
            linhas << QStringLiteral("Atividade: ") + d.Atividade;
        linhas << n.Servico.ItemListaServico + QStringLiteral(" - ") + n.Servico.xItemListaServico;
        if (!n.Servico.xCodigoTributacaoMunicipio.isEmpty()) {
            rotulo("rllCodTributacaoMunicipio")->visible = true;
            descTributacao->visible = true;
            descTributacao->lines = n.Servico.xCodigoTributacaoMunicipio;
        } else {
            // Without a municipal tax text the row below is not used, so the memo may take it: 16
            // * 2.5 = 40 units. Counting from the stored height rather than the current one keeps
            // a second run from enlarging it again.
            codServico->height = std::trunc(m_alturaCodServico * 2.5);
        }
    } else if (!d.Atividade.isEmpty()) {
        legendaCodigo->visible = true;
        legendaCodigo->caption = QStringLiteral("Atividade:");
        legendaCodigo->width = vxreport::textWidth(legendaCodigo->font, legendaCodigo->caption) + 2;
        linhas << d.Atividade;
    }
    codServico->lines = linhas.join(u'\n');

    // Pairs each label with its amount so that all are formatted alike. The federal withholdings
    // are the sum of the five taxes listed first: a PIS of 6.50 and a COFINS of 30.00, with the
    // others at zero, give 36.50.
    const struct
    {
        const char *nome;
        rtl::Currency valor;
    } valores[] = {
        {"rllValorPIS", v.ValorPis},
        {"rllValorCOFINS", v.ValorCofins},
        {"rllValorIR", v.ValorIr},
        {"rllValorINSS", v.ValorInss},
        {"rllValorCSLL", v.ValorCsll},
        {"rllValorServicos1", v.ValorServicos},
        {"rllValorServicos2", v.ValorServicos},
        {"rllDescIncondicionado1", v.DescontoIncondicionado},
        {"rllDescIncondicionado2", v.DescontoIncondicionado},
        {"rllDescCondicionado", v.DescontoCondicionado},
        {"rllRetencoesFederais", v.ValorPis + v.ValorCofins + v.ValorInss + v.ValorIr + v.ValorCsll},
        {"rllOutrasRetencoes", v.OutrasRetencoes},
        {"rllValorIssRetido", v.ValorIssRetido},
        {"rllValorLiquido", v.ValorLiquidoNfse},
        {"rllValorDeducoes", v.ValorDeducoes},
        {"rllBaseCalc", v.BaseCalculo},
        {"rllValorISS", v.ValorIss},
    };
    for (const auto &c : valores)
        rotulo(c.nome)->caption = danfseValor(c.valor);
    // The rate is a plain number and not money, so it goes through FormatFloat, with the same two
    // decimals: 2.5 shows as 2 and 50 hundredths, in the program's separators.
    rotulo("rllAliquota")->caption = rtl::FormatFloat(QStringLiteral(",0.00"), v.Aliquota);
    rotulo("rllISSReter")->caption = IssRetidoDescricao(v.IssRetido);
}

void TfrlDANFSeRLRetrato::rbOutrasInformacoesBeforePrint()
{
    const TNFSe &n = *NFSe;
    const TRADuNFSeDANFSeRL &d = *DANFSe;

    auto *obs = Controle<Memo>(QStringLiteral("rlmDadosAdicionais"));
    // The document's remarks replace the printer's; the two are never joined. Each branch writes
    // the memo, the empty one included, because this hook runs a second time for the stub and must
    // not depend on what it left behind.
    if (!n.OutrasInformacoes.isEmpty())
        obs->lines = danfseQuebrar(n.OutrasInformacoes, QStringLiteral(";"));
    else if (!d.OutrasInformacaoesImp.isEmpty())
        obs->lines = danfseQuebrar(d.OutrasInformacaoesImp, QStringLiteral(";"));
    else
        obs->lines.clear();

    // The QR code of the public link, beside the remarks.
    const QString obsMinusculas = n.OutrasInformacoes.toLower();
    // The search runs on lower-case copies, but the text for the code is cut from the original at
    // the position found, since the path of a link may depend on letter case.
    const QString linkMinusculo = n.Link.toLower();
    if (obsMinusculas.contains(QStringLiteral("http://")) ||
        linkMinusculo.contains(QStringLiteral("http://")) ||
        linkMinusculo.contains(QStringLiteral("https://"))) {
        obs->width = kDanfseLarguraObsComQR;
        // The Link field comes before the remarks. Words in front of the scheme are dropped, and
        // everything from there to the end of the text, trimmed, goes into the code.
        QString texto;
        if (linkMinusculo.contains(QStringLiteral("http://")))
            texto = n.Link.mid(linkMinusculo.indexOf(QStringLiteral("http://"))).trimmed();
        else if (linkMinusculo.contains(QStringLiteral("https://")))
            texto = n.Link.mid(linkMinusculo.indexOf(QStringLiteral("https://"))).trimmed();
        else
            texto = n.OutrasInformacoes.mid(obsMinusculas.indexOf(QStringLiteral("http://"))).trimmed();

        auto *qr = Controle<vxreport::Image>(QStringLiteral("rliQRCode"));
        // Created on first need and found by name afterwards; without this test the second run for
        // the stub would put another picture on top of the first.
        if (!qr)
            qr = danfseImagem(rbOutrasInformacoes, QStringLiteral("rliQRCode"), 648, 3, 90, 90);
        // danfseImagem sets pictures to be scaled, as suits a logo; the QR code is stretched over
        // its box instead, which is 90 by 90 and so keeps it square.
        qr->stretch = true;
        qr->scaled = false;
        vxreport::QrOptions opcoes;
        // Level L is the lowest error correction of a QR code, which keeps the number of modules
        // down for a long link and so makes each one larger in the fixed box.
        opcoes.level = vxreport::QrLevel::L;
        opcoes.quietZone = 1;
        opcoes.byteOrderMark = true;
        qr->picture = vxreport::qrImage(vxreport::encodeQr(texto, opcoes), 1);
        qr->visible = true;
    } else {
        // Gives the remarks their full width back and hides a picture made earlier; when none was
        // made, the lookup returns null and there is nothing to hide.
        obs->width = kDanfseLarguraObs;
        if (auto *qr = Controle<vxreport::Image>(QStringLiteral("rliQRCode")))
            qr->visible = false;
    }

    // The time comes from the report's context and not straight from the system; Criar ties the
    // report's clock to the printer's Agora(), so a clock set on the printer also decides what is
    // printed here.
    QString impressao = danfseU("DATA E HORA DA IMPRESSÃO: %1")
                            .arg(RLNFSe.Relatorio.context().now.toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    // Both texts go into a single arg call, which replaces in one pass, so a percent sign in the
    // user's name is not taken for a place marker.
    if (!d.Usuario.isEmpty())
        impressao = danfseU("%1   USUÁRIO: %2").arg(impressao, d.Usuario);
    Controle<Label>(QStringLiteral("rllDataHoraImpressao"))->caption = impressao;
    Controle<Label>(QStringLiteral("rllSistema"))->caption =
        d.Sistema.isEmpty() ? QString() : QStringLiteral("Desenvolvido por %1").arg(d.Sistema);
}
