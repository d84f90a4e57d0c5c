/*
 * Draws the portrait DAMDFE and fills it from one manifest. The constructor builds the bands and
 * their named controls once, in unscaled units; each preparation then runs RLMDFeBeforePrint,
 * which resets what shows and calls the fill methods, and these find the controls by name. The
 * document list becomes rows of a memory source that the detail band reads. While pages are laid
 * out, two band hooks write the page number and hide bands that belong to the first page. Preparar
 * runs all this twice, so the fill methods must give the same result when repeated.
 */
#include "radumdfedamdferlretrato.h"

#include "dfeutil.h"
#include "mdfeconversao.h"
#include "mdfemodelo.h"
#include "platform/report/barcode.h"
#include "platform/rtl/formatting.h"
#include "radudfeutil.h"
#include "radumdfe.h"
#include "radumdfedamdferlclass.h"
#include "radunfedanferl.h"

#include <QRegularExpression>
#include <algorithm>

using vxreport::Alignment;
using vxreport::Band;
using vxreport::BandType;
using vxreport::Draw;
using vxreport::Label;
using vxreport::Memo;

namespace mdfe {

namespace {

// Width of the layout's bands and frames.
constexpr double kDamdfeLargura = 742;
// The two halves of the totals and the road modal.
constexpr double kDamdfeMeio = 370;
// The heights of the modal bands are needed again at print time, where Rodoviario and Aquaviario
// multiply them by Escala() or set zero for a modal that does not apply. The road band's lowest
// memos end at 180 + 25 = 205, inside its frame of 206.
constexpr double kDamdfeAlturaRodo = 208;
constexpr double kDamdfeAlturaAquav = 121;
constexpr double kDamdfeAlturaAereo = 54;
constexpr double kDamdfeAlturaFerrov = 60;
// The QR code's box.
constexpr double kDamdfeQRLargura = 162;
// With its top at 4 the box ends at 140, clear of the row of captioned boxes that starts at 148.
constexpr double kDamdfeQRAltura = 136;

// These names join two places: the data fields of the text controls in CriarDocumentos and the
// columns of the row source in Documentos. Both must use the same constants or the list prints
// empty.
const QString kDamdfeColunaDocumentos = QStringLiteral("Documentos");
const QString kDamdfeColunaMunicipio = QStringLiteral("Municipio");

// Narrow literals reach this as UTF-8 bytes; converting them explicitly keeps accented captions
// such as "SÉRIE" whole.
QString damdfeU(const char *s)
{
    return QString::fromUtf8(s);
}

// The name is the key by which Controle finds the label when the manifest is filled in. Fixed
// captions pass an empty name because nothing looks them up later.
Label *damdfeRotulo(Band *b, const QString &nome, const QString &texto, double left, double top, double width,
                    double tamanho, bool negrito = false, Alignment al = Alignment::Left)
{
    return danferl::Rotulo(b, nome, texto, left, top, width, tamanho, negrito, danferl::kTagValor, al);
}

Memo *damdfeMemo(Band *b, const QString &nome, double left, double top, double width, double height,
                 double tamanho, bool negrito = false)
{
    return danferl::MemoFixo(b, nome, left, top, width, height, tamanho, negrito, danferl::kTagValor);
}

Draw *damdfeQuadro(Band *b, double left, double top, double width, double height)
{
    return danferl::Desenho(b, Draw::Rectangle, left, top, width, height);
}

Draw *damdfeLinhaH(Band *b, double top)
{
    return danferl::Desenho(b, Draw::Line, 0, top, kDamdfeLargura, 0);
}

// A framed box with its caption at the top and its value under it; the
// caption is returned through ALegenda when the layout changes it.
Label *damdfeCaixa(Band *b, const QString &nome, const QString &legenda, double left, double top,
                   double width, double height, Label **ALegenda = nullptr)
{
    // A box named "rllqNFe" gets a caption label "rllqNFeTitulo" and a value label "rllqNFe"; only
    // the second carries the plain name, so filling by name changes the value and leaves the
    // caption alone.
    damdfeQuadro(b, left, top, width, height);
    Label *l = damdfeRotulo(b, nome + QStringLiteral("Titulo"), legenda, left + 3, top + 2, width - 6, 6);
    if (ALegenda)
        *ALegenda = l;
    return damdfeRotulo(b, nome, QString(), left + 3, top + 15, width - 6, 9, true, Alignment::Center);
}

QString damdfeDataHora(const QDateTime &d)
{
    // A date in 1899 or earlier is treated as not filled in, like an invalid one, and leaves the
    // box blank.
    if (!d.isValid() || d.date().year() <= 1899)
        return QString();
    return d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// "ABC-1D23": the first three characters, a hyphen and the next four.
QString damdfePlaca(const QString &APlaca)
{
    const QString p = APlaca.trimmed().toUpper();
    // Expects a plate without a hyphen of its own. Up to three characters there is no second group
    // to part, so "ab" gives "AB"; past the seventh character the rest is cut, so "abc12345" gives
    // "ABC-1234".
    if (p.size() <= 3)
        return p;
    return p.left(3) + QLatin1Char('-') + p.mid(3, 4);
}

// A CNPJ when the number has more than eleven digits, else a CPF, its
// digits padded with zeros on the left.
QString damdfeDocumento(const QString &ADocumento)
{
    // A missing document stays blank instead of becoming a row of zeros. Otherwise the length
    // picks the width: 12 digits are padded to 14 and 9 digits to 11, which restores zeros lost
    // when the number was stored as an integer.
    const QString d = dfeutil::SomenteDigitos(ADocumento);
    if (d.isEmpty())
        return QString();
    return danferl::DocumentoFormatado(d.rightJustified(d.size() > 11 ? 14 : 11, QLatin1Char('0')));
}

QString damdfeChave(const QString &AChave)
{
    return FormatarChaveAcesso(dfeutil::SomenteDigitos(AChave));
}

// The CPF of a driver with its eleven digits, zeros on the left.
QString damdfeCPF(const QString &ACPF)
{
    // An absent CPF gives an empty string and not zeros; the caller still adds it as a line, so
    // each CPF stays level with its driver's name.
    const QString d = dfeutil::SomenteDigitos(ACPF);
    if (d.isEmpty())
        return QString();
    return danferl::DocumentoFormatado(d.rightJustified(11, QLatin1Char('0')));
}

QString damdfeDoisDigitos(int n)
{
    // Two is a minimum width: 3 gives "03" and 120 stays "120".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// ---------------------------------------------------------------------------
// The design of the form

TfrlDAMDFeRLRetrato::TfrlDAMDFeRLRetrato()
{
    vxreport::Report &r = RLMDFe.Relatorio;
    rlb_1_DadosManifesto = r.addBand(BandType::PageHeader, 187);
    rlb_1_DadosManifesto->name = QStringLiteral("rlb_1_DadosManifesto");
    // As a page header this band would come back on each page; rlb_1_DadosManifestoBeforePrint
    // hides it, and the road band, from the second page on.
    rlb_2 = r.addBand(BandType::PageHeader, 128);
    rlb_2->name = QStringLiteral("rlb_2");
    rlb_2_Rodo = r.addBand(BandType::PageHeader, kDamdfeAlturaRodo);
    rlb_2_Rodo->name = QStringLiteral("rlb_2_Rodo");
    // The air and rail bands are kept out of the layout.
    rlb_3_Aereo = r.addBand(BandType::PageHeader, 0);
    rlb_3_Aereo->name = QStringLiteral("rlb_3_Aereo");
    // Nothing in this layout turns the air band or the rail band visible again; Aquaviario changes
    // only their heights.
    rlb_3_Aereo->visible = false;
    rlb_4_Aquav = r.addBand(BandType::PageHeader, kDamdfeAlturaAquav);
    rlb_4_Aquav->name = QStringLiteral("rlb_4_Aquav");
    rlb_5_Ferrov = r.addBand(BandType::PageHeader, 0);
    rlb_5_Ferrov->name = QStringLiteral("rlb_5_Ferrov");
    rlb_5_Ferrov->visible = false;
    rlb_7_Documentos_Titulos = r.addBand(BandType::PageHeader, 46);
    rlb_7_Documentos_Titulos->name = QStringLiteral("rlb_7_Documentos_Titulos");
    // The list's lines are the report's rows: the engine never splits a
    // band across pages, so a long list flows line by line.
    rlbItens = r.addBand(BandType::Detail, 11);
    rlbItens->name = QStringLiteral("rlbItens");
    rlb_6_Observacao = r.addBand(BandType::PageHeader, 152);
    rlb_6_Observacao->name = QStringLiteral("rlb_6_Observacao");

    // The positions used in these methods are design units. Criar in the base scales the finished
    // form once, after this constructor, so a control placed later, at print time, must be
    // multiplied by Escala() by hand.
    CriarDadosManifesto();
    CriarTotais();
    CriarRodoviario();
    CriarAquaviario();
    CriarDocumentos();
    CriarObservacao();

    // The hooks hold this form's address, so the form must stay where it was built; its owners
    // keep it in a unique_ptr. The report hook fills the content, the first band's hook runs as a
    // page starts, and the list's hook runs after a row.
    r.BeforePrint = [this](vxreport::Report &) { RLMDFeBeforePrint(); };
    rlb_1_DadosManifesto->BeforePrint = [this](Band &, bool &) { rlb_1_DadosManifestoBeforePrint(); };
    rlbItens->AfterPrint = [this](Band &) { rlbItensAfterPrint(); };
}

TfrlDAMDFeRLRetrato::~TfrlDAMDFeRLRetrato()
{
    // The report holds only a bare pointer to the rows, which m_fonteLinhas owns. That member dies
    // before RLMDFe, a member of the base class, so the pointer is dropped first.
    RLMDFe.Relatorio.source = nullptr;
}

void TfrlDAMDFeRLRetrato::CriarDadosManifesto()
{
    Band *b = rlb_1_DadosManifesto;
    auto *logo = b->add<vxreport::Image>();
    logo->name = QStringLiteral("rliLogo");
    logo->left = 8;
    logo->top = 9;
    logo->width = 121;
    logo->height = 87;
    logo->scaled = true;
    logo->center = true;

    // This gives 742 - 162 - 8 - 134 = 438, so the issuer's text runs from 134 to 572 and stops
    // short of the QR code, which begins at 742 - 162 - 2 = 578.
    const double larguraEmitente = kDamdfeLargura - kDamdfeQRLargura - 8 - 134;
    // Font sizes in points: 13 and 8 pixels of the page's 96 per inch.
    damdfeMemo(b, QStringLiteral("rlmEmitente"), 134, 11, larguraEmitente, 22, 9.75, true);
    damdfeMemo(b, QStringLiteral("rlmDadosEmitente"), 134, 35, larguraEmitente, 88, 6);

    auto *qr = b->add<vxreport::Image>();
    qr->name = QStringLiteral("imgQRCode");
    qr->left = kDamdfeLargura - kDamdfeQRLargura - 2;
    qr->top = 4;
    qr->width = kDamdfeQRLargura;
    qr->height = kDamdfeQRAltura;
    qr->scaled = true;
    qr->center = true;

    damdfeRotulo(b, QStringLiteral("rllDAMDFE"), QStringLiteral("DAMDFE"), 4, 127, 78, 12, true);
    damdfeRotulo(b, QStringLiteral("rllTituloDAMDFE"),
                 damdfeU("Documento Auxiliar de Manifesto Eletrônico de Documentos Fiscais"), 83, 128, 480,
                 9);

    // The row of boxes at the band's foot.
    struct TCaixa
    {
        const char *nome;
        const char *legenda;
        double largura;
    };
    // The boxes are laid edge to edge, and their widths add up to 742, the full width of the
    // layout. Widening one means narrowing another, or the row runs past the frame.
    constexpr TCaixa caixas[] = {
        {"rllModelo", "MODELO", 60},
        {"rllSerie", "SÉRIE", 60},
        {"rllNumeroManifesto", "NÚMERO", 120},
        {"rllPageNumber", "FOLHA", 80},
        {"rllEmissao", "DATA E HORA DE EMISSÃO", 262},
        {"rllUFCarrega", "UF Carrega", 80},
        {"rllUFDescarrega", "UF Descar.", 80},
    };
    double left = 0;
    for (const TCaixa &c : caixas) {
        // The row ends at 148 + 37 = 185, inside the band's 187.
        damdfeCaixa(b, QString::fromLatin1(c.nome), damdfeU(c.legenda), left, 148, c.largura, 37);
        left += c.largura;
    }
}

void TfrlDAMDFeRLRetrato::CriarTotais()
{
    Band *b = rlb_2;
    // The left frame is 368 wide and the right one starts at 372, which leaves a gap of 4 between
    // the halves.
    damdfeQuadro(b, 0, 0, kDamdfeMeio - 2, 126);
    damdfeQuadro(b, kDamdfeMeio + 2, 0, kDamdfeLargura - kDamdfeMeio - 2, 126);

    damdfeRotulo(b, QStringLiteral("rllModal"), QString(), 0, 4, kDamdfeMeio - 2, 10, true,
                 Alignment::Center);
    damdfeCaixa(b, QStringLiteral("rllqCTe"), QStringLiteral("QTDE CT-e"), 4, 22, 110, 34);
    // The caption of this box and of the weight box is kept in a member because Totais rewrites it
    // for each manifest: NF-e or MDF-e here, Kg or Ton there.
    damdfeCaixa(b, QStringLiteral("rllqNFe"), QStringLiteral("QTDE NF-e"), 118, 22, 110, 34, &m_tituloQtdNFe);
    // The width is 370 - 238 = 132, so the box ends at 364, 4 short of the frame's edge, which
    // matches the margin on the left side.
    damdfeCaixa(b, QStringLiteral("rllPesoTotal"), QStringLiteral("PESO TOTAL (Kg)"), 232, 22,
                kDamdfeMeio - 238, 34, &m_tituloPeso);

    damdfeRotulo(b, QString(), damdfeU("Protocolo de autorização de uso"), 3, 61, kDamdfeMeio - 10, 6);
    // The black panel stays hidden unless Protocolo finds a contingency issue without a protocol.
    // It is 52 high from 72, so it ends at 124, within the frame of 126.
    m_painelContingencia = damdfeQuadro(b, 1, 72, kDamdfeMeio - 4, 52);
    m_painelContingencia->fill = Qt::black;
    m_painelContingencia->visible = false;
    Memo *protocolo = damdfeMemo(b, QStringLiteral("rllProtocolo"), 3, 75, kDamdfeMeio - 10, 46, 6, true);
    // Protocolo switches this memo between white and black backgrounds, and that shows only on a
    // memo that is not transparent.
    protocolo->transparent = false;

    const double direita = kDamdfeMeio + 2;
    const double largura = kDamdfeLargura - direita;
    damdfeRotulo(b, QString(), QStringLiteral("Controle do Fisco"), direita + 4, 2, largura - 8, 6);
    auto *barras = b->add<vxreport::Barcode>();
    barras->name = QStringLiteral("rlbCodigoBarras");
    barras->symbology = vxreport::BarcodeKind::Code128C;
    barras->left = direita + 4;
    barras->top = 14;
    barras->height = 40;
    barras->width = largura - 8;
    // The left edge, the width and the module width set here are starting values; Totais replaces
    // them once the key is known.
    barras->moduleWidth = 1;
    damdfeRotulo(b, QString(), QStringLiteral("Chave de acesso"), direita + 4, 58, largura - 8, 6);
    damdfeRotulo(b, QStringLiteral("rllChave"), QString(), direita + 4, 70, largura - 8, 8, true,
                 Alignment::Center);
    damdfeRotulo(b, QString(), QStringLiteral("Consulte em:"), direita + 4, 92, largura - 8, 6.5, false,
                 Alignment::Center);
    damdfeRotulo(b, QStringLiteral("rllURLConsulta"), QString(), direita + 4, 104, largura - 8, 6.5, false,
                 Alignment::Center);
}

void TfrlDAMDFeRLRetrato::CriarRodoviario()
{
    Band *b = rlb_2_Rodo;
    damdfeQuadro(b, 0, 0, kDamdfeLargura, kDamdfeAlturaRodo - 2);
    const double meio = kDamdfeMeio + 2;

    damdfeRotulo(b, QString(), damdfeU("Veículo"), 4, 2, 180, 8, true);
    damdfeRotulo(b, QString(), QStringLiteral("Condutor"), meio + 4, 2, 180, 8, true);
    damdfeRotulo(b, QString(), QStringLiteral("Placa"), 4, 16, 180, 6);
    damdfeRotulo(b, QString(), QStringLiteral("RNTRC"), 190, 16, 170, 6);
    damdfeRotulo(b, QString(), QStringLiteral("CPF"), meio + 4, 16, 100, 6);
    damdfeRotulo(b, QString(), QStringLiteral("Nome"), meio + 110, 16, 250, 6);
    // The memos at one height are read across as a table: line n of the plates and line n of the
    // RNTRC column are the same vehicle, and CPF and name pair up the same way. They need the same
    // top and font size to stay level.
    damdfeMemo(b, QStringLiteral("rlmPlaca"), 4, 27, 180, 64, 7);
    damdfeMemo(b, QStringLiteral("rlmRNTRC"), 190, 27, 170, 64, 7);
    damdfeMemo(b, QStringLiteral("rlmCPF"), meio + 4, 27, 104, 64, 7);
    damdfeMemo(b, QStringLiteral("rlmCondutor"), meio + 110, 27, kDamdfeLargura - meio - 114, 64, 7);

    damdfeLinhaH(b, 94);
    damdfeRotulo(b, QString(), damdfeU("Vale Pedágio"), 4, 96, 180, 8, true);
    damdfeRotulo(b, QString(), damdfeU("Responsável CNPJ"), 4, 110, 180, 6);
    damdfeRotulo(b, QString(), QStringLiteral("Fornecedor CNPJ"), 190, 110, 170, 6);
    damdfeRotulo(b, QString(), QStringLiteral("N. Comprovante"), meio + 4, 110, 250, 6);
    // These three end at 121 + 30 = 151, just above the rule at 153 that opens the insurance part.
    damdfeMemo(b, QStringLiteral("rlmRespCNPJ"), 4, 121, 180, 30, 7);
    damdfeMemo(b, QStringLiteral("rlmFornCNPJ"), 190, 121, 170, 30, 7);
    damdfeMemo(b, QStringLiteral("rlmNumCompra"), meio + 4, 121, kDamdfeLargura - meio - 8, 30, 7);

    damdfeLinhaH(b, 153);
    damdfeRotulo(b, QStringLiteral("rllResponsavelSeguro"), QString(), 4, 155, 500, 8, true);
    damdfeRotulo(b, QString(), QStringLiteral("Nome da Seguradora"), 4, 169, 300, 6);
    damdfeRotulo(b, QString(), damdfeU("Número da Apólice"), meio + 4, 169, 250, 6);
    damdfeMemo(b, QStringLiteral("rlmNomeSeguradora"), 4, 180, meio - 8, 25, 7);
    damdfeMemo(b, QStringLiteral("rlmNumeroApolice"), meio + 4, 180, kDamdfeLargura - meio - 8, 25, 7);
}

void TfrlDAMDFeRLRetrato::CriarAquaviario()
{
    Band *b = rlb_4_Aquav;
    damdfeQuadro(b, 0, 0, kDamdfeLargura, kDamdfeAlturaAquav - 2);
    const double meio = kDamdfeMeio + 2;
    damdfeRotulo(b, QString(), damdfeU("Código da Embarcação"), 4, 2, 180, 6);
    damdfeRotulo(b, QStringLiteral("rllCodEmbarcacao"), QString(), 4, 13, 180, 8, true);
    damdfeRotulo(b, QString(), damdfeU("Nome da Embarcação"), 190, 2, 400, 6);
    damdfeRotulo(b, QStringLiteral("rllNomeEmbarcacao"), QString(), 190, 13, 540, 8, true);
    damdfeLinhaH(b, 32);
    damdfeRotulo(b, QString(), damdfeU("Código"), 4, 35, 90, 6);
    damdfeRotulo(b, QString(), QStringLiteral("Nome do Terminal de Carregamento"), 100, 35, 260, 6);
    damdfeRotulo(b, QString(), damdfeU("Código"), meio + 4, 35, 90, 6);
    damdfeRotulo(b, QString(), QStringLiteral("Nome do Terminal de Descarregamento"), meio + 100, 35, 260, 6);
    // Codes and names pair up by line, as in the road band. The memos end at 47 + 70 = 117, inside
    // the frame of 119.
    damdfeMemo(b, QStringLiteral("rlmCodCarregamento"), 4, 47, 92, 70, 7);
    damdfeMemo(b, QStringLiteral("rlmNomeCarregamento"), 100, 47, 266, 70, 7);
    damdfeMemo(b, QStringLiteral("rlmCodDescarregamento"), meio + 4, 47, 92, 70, 7);
    damdfeMemo(b, QStringLiteral("rlmNomeDescarregamento"), meio + 100, 47, kDamdfeLargura - meio - 104, 70,
               7);
}

void TfrlDAMDFeRLRetrato::CriarDocumentos()
{
    Band *t = rlb_7_Documentos_Titulos;
    damdfeQuadro(t, 0, 0, kDamdfeLargura, 44);
    damdfeRotulo(t, QString(), damdfeU("Relação dos Documentos Fiscais Eletrônicos"), 0, 4, kDamdfeLargura, 9,
                 true, Alignment::Center);
    // The column titles stand over the columns of the fixed-pitch lines:
    // 14 characters of type, then the document; the right column starts
    // after the 68 characters of a key line and nine spaces.
    const QFont fonte = vxreport::reportFont(QStringLiteral("Courier New"), 6);
    // In a fixed-pitch font the width of one character gives the position of any column, so the
    // titles can be placed by counting characters. The rows below use this same font; changing it
    // in one place only would break the match.
    const double caractere = vxreport::textWidth(fonte, QStringLiteral("0"));
    // The 77 is 68 + 9. Of the 68, 14 are the document type, which leaves 54 for the formatted
    // key; 4 is the left margin that the row text also has.
    const double direita = 4 + 77 * caractere;
    for (double left : {4.0, direita}) {
        const bool esquerda = left < direita;
        damdfeRotulo(t, QString(), esquerda ? QStringLiteral("Tp. Doc.") : QStringLiteral("Tp Doc."), left,
                     28, 14 * caractere, 6.5, true);
        damdfeRotulo(t, QString(), QStringLiteral("CNPJ/CPF Emitente"), left + 14 * caractere, 28, 90, 6.5,
                     true);
        damdfeRotulo(t, QString(), damdfeU("Série/Nro. Documento"), left + 14 * caractere + 100, 28, 120, 6.5,
                     true);
    }

    Band *b = rlbItens;
    auto *municipio = b->add<vxreport::DBText>();
    municipio->name = QStringLiteral("rlbMunicipio");
    // This control and rlmChave1 lie on top of each other at the same place. A row fills only one
    // of the two columns, and hideWhenEmpty removes the other control, so a row shows either a
    // municipality heading or a line of documents.
    municipio->dataField = kDamdfeColunaMunicipio;
    municipio->hideWhenEmpty = true;
    municipio->left = 4;
    municipio->top = 0;
    municipio->width = kDamdfeLargura - 8;
    municipio->font = vxreport::reportFont(QStringLiteral("Arial"), 7, true);
    municipio->height = vxreport::lineHeight(municipio->font) + 1;

    auto *chave1 = b->add<vxreport::DBText>();
    chave1->name = QStringLiteral("rlmChave1");
    chave1->dataField = kDamdfeColunaDocumentos;
    chave1->hideWhenEmpty = true;
    chave1->left = 4;
    chave1->top = 0;
    chave1->width = kDamdfeLargura - 8;
    chave1->font = fonte;
    chave1->height = vxreport::lineHeight(fonte) + 1;

    auto *chave2 = b->add<vxreport::Memo>();
    chave2->name = QStringLiteral("rlmChave2");
    chave2->visible = false;
    // Both kinds of row share the band, so it takes the height of the taller line, whichever font
    // that is.
    b->height = std::max(municipio->height, chave1->height);
}

void TfrlDAMDFeRLRetrato::CriarObservacao()
{
    Band *b = rlb_6_Observacao;
    // The constructor added the band as a page header; from here on it is a footer, which is what
    // puts the observations and the print time at the bottom of the page.
    RLMDFe.Relatorio.changeBandType(b, BandType::PageFooter);
    damdfeQuadro(b, 0, 0, kDamdfeLargura, 134);
    damdfeRotulo(b, QString(), damdfeU("Observação"), 4, 2, 200, 7, true);
    Memo *obs = damdfeMemo(b, QStringLiteral("rlmObservacao"), 4, 14, kDamdfeLargura - 8, 50, 7);
    obs->wordWrap = true;
    // Character 6 of the name is its digit, so "rllMsg1" goes to 66 and "rllMsg2" to 98. At 20.25
    // points a line is set in 27 pixels, which takes them to 93 and 125 without touching each
    // other or the frame's end at 134.
    for (const char *nome : {"rllMsg1", "rllMsg2"}) {
        Label *l = damdfeRotulo(b, QString::fromLatin1(nome), QString(), 0, nome[6] == '1' ? 66 : 98,
                                kDamdfeLargura, 20.25, true, Alignment::Center);
        l->visible = false;
    }
    damdfeRotulo(b, QStringLiteral("rllDataHoraImpressao"), QString(), 0, 138, 420, 6.5);
    damdfeRotulo(b, QStringLiteral("rllSistema"), QString(), 420, 138, kDamdfeLargura - 420, 6.5, false,
                 Alignment::Right);
}

// ---------------------------------------------------------------------------
// Preparation

vxreport::PreparedReport TfrlDAMDFeRLRetrato::Preparar()
{
    // The total is unknown until the pages exist, so the first pass only counts them and the
    // second prints the count. A list of three pages shows "01/03" on its first page. Zeroing the
    // member first keeps a total from an earlier call out of the counting pass.
    m_totalPaginas = 0;
    m_totalPaginas = RLMDFe.Relatorio.prepare().pageCount();
    return RLMDFe.Relatorio.prepare();
}

void TfrlDAMDFeRLRetrato::RLMDFeBeforePrint()
{
    vxreport::Report &r = RLMDFe.Relatorio;
    r.title = damdfeU("Manifesto Eletrônico de Documentos Fiscais - MDF-e");
    // Margins are set here for each form, because ImprimirRelatorios sets up only the first form
    // of a job.
    if (fpDAMDFe)
        TDFeReportFortes::AjustarMargem(r, *fpDAMDFe);

    // Each preparation starts from the design: the page rules below change
    // what shows on later pages.
    const bool lista = fpDAMDFe && fpDAMDFe->ImprimeDadosExtras.count(deRelacaoDFe) > 0;
    rlb_2->visible = true;
    rlb_6_Observacao->visible = true;
    rlb_7_Documentos_Titulos->visible = lista;
    rlbItens->visible = lista;
    // The same setting decides in Documentos whether heading rows are added at all; the control
    // and the rows must follow it together.
    Controle<vxreport::DBText>(QStringLiteral("rlbMunicipio"))->visible =
        fpDAMDFe && fpDAMDFe->ExibirMunicipioDescarregamento;

    auto *qr = Controle<vxreport::Image>(QStringLiteral("imgQRCode"));
    // The old picture is dropped before anything can return, so a manifest without QR text does
    // not show a code left from an earlier preparation.
    qr->picture = QImage();
    // The fill methods below read fpMDFe without testing it. A form with no manifest therefore
    // stops here and prints its design with empty values.
    if (!fpMDFe)
        return;

    const QString textoQR = fpMDFe->infMDFeSupl.qrCodMDFe.trimmed();
    qr->visible = !textoQR.isEmpty();
    if (qr->visible) {
        vxreport::QrOptions opcoes;
        // The QR standard asks for a blank margin of four modules around the code, which readers
        // need to find its edges.
        opcoes.quietZone = 4;
        qr->picture = vxreport::qrImage(vxreport::encodeQr(textoQR, opcoes), 1);
    }

    // Rodoviario and Aquaviario also set the visibility of their own bands, which is why the reset
    // above leaves those two out. On a second preparation this brings back the road band that the
    // page hook had hidden.
    Emitente();
    Caixas();
    Totais();
    Protocolo();
    Rodoviario();
    Aquaviario();
    Documentos();
    Observacao();
    Mensagens();
}

void TfrlDAMDFeRLRetrato::Emitente()
{
    const Temit &e = fpMDFe->Emit;
    auto *logo = Controle<vxreport::Image>(QStringLiteral("rliLogo"));
    auto *nome = Controle<Memo>(QStringLiteral("rlmEmitente"));
    auto *dados = Controle<Memo>(QStringLiteral("rlmDadosEmitente"));
    const bool temLogo = fpDAMDFe && TDFeReportFortes::CarregarLogo(*logo, fpDAMDFe->Logo);
    logo->visible = temLogo;
    if (!temLogo) {
        dados->left = nome->left;
        dados->width = nome->width;
    }
    // The expanded logo takes the issuer's place, also when there is no logo.
    const bool expandir = fpDAMDFe && fpDAMDFe->ExpandeLogoMarca;
    // ExpandeLogoMarca alone decides this: the text is hidden even when no logo could be loaded,
    // and the space then stays empty.
    nome->visible = !expandir;
    dados->visible = !expandir;
    if (expandir) {
        // The form has already been scaled, so these design numbers are scaled here: with a factor
        // of 1.25 the width of 317 becomes 396.25.
        logo->left = 2 * Escala();
        logo->top = 3 * Escala();
        logo->width = 317 * Escala();
        logo->height = 163 * Escala();
        TDFeReportFortes::AjustarLogo(*logo, fpDAMDFe->ExpandeLogoMarcaConfig());
        return;
    }

    nome->lines = e.xNome;
    const TenderEmit &end = e.enderEmit;
    // The district comes before the number: street "Rua A", district "Centro" and number "100"
    // give "Rua A, Centro, 100". A number of "0" means none and is left out.
    QString linha = end.xLgr;
    if (!end.xBairro.isEmpty())
        linha += QStringLiteral(", ") + end.xBairro;
    if (end.nro != QLatin1String("0"))
        linha += QStringLiteral(", ") + end.nro;
    QStringList linhas{linha};
    if (!end.xCpl.isEmpty())
        linhas << end.xCpl;
    linhas << end.xMun + QStringLiteral(" - ") + end.UF + QStringLiteral("   CEP: ") +
                  danferl::CEPFormatado(end.CEP);
    // The length is tested on the digits before padding, with the same limit of eleven that
    // damdfeDocumento uses, so the word in front and the padded width agree.
    const QString doc = dfeutil::SomenteDigitos(e.CNPJCPF);
    linhas << (doc.size() > 11 ? QStringLiteral("CNPJ: ") : QStringLiteral("CPF: ")) + damdfeDocumento(doc) +
                  QStringLiteral("   IE: ") + e.IE;
    linhas << QStringLiteral("TEL.: ") + danferl::FoneFormatado(end.fone);
    linhas << (fpDAMDFe ? fpDAMDFe->Site + QStringLiteral("  ") + fpDAMDFe->Email : QString());
    dados->lines = linhas.join(QLatin1Char('\n'));
}

void TfrlDAMDFeRLRetrato::Caixas()
{
    // The sheet number is the one box of the row not filled here, because it changes from page to
    // page; the first band's hook writes it.
    const TIde &ide = fpMDFe->Ide;
    Controle<Label>(QStringLiteral("rllModelo"))->caption = ide.mod;
    Controle<Label>(QStringLiteral("rllSerie"))->caption = danferl::SerieFormatada(ide.serie);
    Controle<Label>(QStringLiteral("rllNumeroManifesto"))->caption = danferl::NumeroFormatado(ide.nMDF);
    Controle<Label>(QStringLiteral("rllEmissao"))->caption = damdfeDataHora(ide.dhEmi);
    Controle<Label>(QStringLiteral("rllUFCarrega"))->caption = ide.UFIni;
    Controle<Label>(QStringLiteral("rllUFDescarrega"))->caption = ide.UFFim;
}

void TfrlDAMDFeRLRetrato::Totais()
{
    const TMDFe &m = *fpMDFe;
    // Starts empty, so a modal outside the four cases prints no title instead of a wrong one.
    QString modal;
    switch (m.Ide.modal) {
    case moRodoviario:
        modal = damdfeU("MODAL RODOVIÁRIO DE CARGA");
        break;
    case moAereo:
        modal = damdfeU("MODAL AÉREO DE CARGA");
        break;
    case moAquaviario:
        modal = damdfeU("MODAL AQUAVIÁRIO DE CARGA");
        break;
    case moFerroviario:
        modal = damdfeU("MODAL FERROVIÁRIO DE CARGA");
        break;
    }
    Controle<Label>(QStringLiteral("rllModal"))->caption = modal;
    Controle<Label>(QStringLiteral("rllqCTe"))->caption = QString::number(m.tot.qCTe);
    // One box serves two counts. With 3 manifests and 5 NF-e it reads "QTDE MDF-e" and 3, and the
    // NF-e count is not printed; with no manifests it falls back to the NF-e count, even when that
    // is zero.
    const bool manifestos = m.tot.qMDFe > 0;
    m_tituloQtdNFe->caption = manifestos ? QStringLiteral("QTDE MDF-e") : QStringLiteral("QTDE NF-e");
    Controle<Label>(QStringLiteral("rllqNFe"))->caption =
        QString::number(manifestos ? m.tot.qMDFe : m.tot.qNFe);
    // Only the unit code "02" is shown as tons; any other code is captioned Kg. The quantity
    // itself is printed as it stands, without conversion.
    m_tituloPeso->caption = CUnidToStr(m.tot.cUnid) == QLatin1String("02")
                                ? QStringLiteral("PESO TOTAL (Ton)")
                                : QStringLiteral("PESO TOTAL (Kg)");
    Controle<Label>(QStringLiteral("rllPesoTotal"))->caption =
        dfeutil::FormatarFloatBR(m.tot.qCarga, QStringLiteral(",#0.0000"));

    const QString chave = dfeutil::SomenteDigitos(m.infMDFe.Id);
    auto *barras = Controle<vxreport::Barcode>(QStringLiteral("rlbCodigoBarras"));
    // Code 128 C takes pairs of digits: a manifest without its key prints no bar code.
    barras->visible = chave.size() == 44;
    barras->caption = barras->visible ? chave : QString();
    if (barras->visible) {
        // The room is 742 - 370 - 10 = 362 units. A code 280 wide is moved right by (362 - 280) /
        // 2 = 41 to stand in the middle; one wider than the room gives a negative difference,
        // which the max turns into zero so that it starts at the left margin.
        const double area = (kDamdfeLargura - kDamdfeMeio - 10) * Escala();
        barras->moduleWidth = Escala();
        barras->width = barras->codeWidth(chave);
        barras->left = (kDamdfeMeio + 6) * Escala() + std::max(0.0, (area - barras->width) / 2);
    }
    Controle<Label>(QStringLiteral("rllChave"))->caption = damdfeChave(chave);
    // The authority's consultation portal, the same for every manifest.
    Controle<Label>(QStringLiteral("rllURLConsulta"))->caption =
        QStringLiteral("https://dfe-portal.svrs.rs.gov.br/MDFe/consulta");
}

// Chooses between three texts. A contingency issue with a protocol prints that protocol; one
// without prints the warning in light grey on black; a normal issue prints the printer's own
// Protocolo when set, else the manifest's. The printer's text is thus not used for contingency
// issues.
void TfrlDAMDFeRLRetrato::Protocolo()
{
    const TMDFe &m = *fpMDFe;
    auto *memo = Controle<Memo>(QStringLiteral("rllProtocolo"));
    // The colours and the panel go back to normal first, since a contingency warning may have
    // changed them in an earlier preparation.
    memo->background = Qt::white;
    memo->color = Qt::black;
    m_painelContingencia->visible = false;

    // The receipt in the default date-time format (no time at midnight);
    // nothing after the spaces without one.
    const auto doProtocolo = [&m] {
        QString s = m.procMDFe.nProt + QStringLiteral("   ");
        const QDateTime &recebido = m.procMDFe.dhRecbto;
        if (recebido.isValid() && recebido.date().year() > 1899)
            s += rtl::DateTimeToStr(recebido);
        return s;
    };
    if (m.Ide.tpEmis != teNormal) {
        if (!m.procMDFe.nProt.isEmpty()) {
            memo->lines = doProtocolo();
            return;
        }
        // The panel fills the area around the memo and the memo paints its own background, so both
        // must turn black for one solid block.
        m_painelContingencia->visible = true;
        memo->background = Qt::black;
        memo->color = QColor(0xD3, 0xD3, 0xD3);
        memo->lines =
            damdfeU("EMISSÃO EM CONTINGÊNCIA. Obrigatória a autorização em 168 horas após esta Emissão (") +
            m.Ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QLatin1Char(')');
        return;
    }
    const QString protocolo = fpDAMDFe ? fpDAMDFe->Protocolo : QString();
    memo->lines = protocolo.isEmpty() ? doProtocolo() : protocolo;
}

void TfrlDAMDFeRLRetrato::Rodoviario()
{
    const TMDFe &m = *fpMDFe;
    const Trodo &rodo = m.rodo;
    const bool rodoviario = m.Ide.modal == moRodoviario;
    rlb_2_Rodo->visible = rodoviario;
    // A hidden band is also given no height, and a shown one gets the scaled height back, because
    // this line overwrites the height that the form's scaling had set.
    rlb_2_Rodo->height = rodoviario ? kDamdfeAlturaRodo * Escala() : 0;
    if (!rodoviario)
        return;

    // Each vehicle's RNTRC: its owner's, else the manifest's of its layout.
    const QString rntrcManifesto = m.infMDFe.versao >= 3.0 ? rodo.infANTT.RNTRC : rodo.RNTRC;
    // For example, a tractor whose owner has an RNTRC prints that one, while its trailer without
    // one prints the manifest's.
    const auto rntrc = [&](const Tprop &p) { return p.RNTRC.isEmpty() ? rntrcManifesto : p.RNTRC; };
    // The tractor is the first line and the trailers follow in order. Each vehicle adds exactly
    // one entry to both lists, even when its RNTRC is empty, and this keeps the two columns level.
    QStringList placas{damdfePlaca(rodo.veicTracao.placa) + QStringLiteral(" - ") + rodo.veicTracao.UF};
    QStringList rntrcs{rntrc(rodo.veicTracao.prop)};
    for (int i = 0; i < rodo.veicReboque.Count(); ++i) {
        const TveicReboqueCollectionItem &r = *rodo.veicReboque.Items(i);
        placas << damdfePlaca(r.placa) + QStringLiteral(" - ") + r.UF;
        rntrcs << rntrc(r.prop);
    }
    Controle<Memo>(QStringLiteral("rlmPlaca"))->lines = placas.join(QLatin1Char('\n'));
    Controle<Memo>(QStringLiteral("rlmRNTRC"))->lines = rntrcs.join(QLatin1Char('\n'));

    QStringList cpfs, nomes;
    for (int i = 0; i < rodo.veicTracao.condutor.Count(); ++i) {
        cpfs << damdfeCPF(rodo.veicTracao.condutor.Items(i)->CPF);
        nomes << rodo.veicTracao.condutor.Items(i)->xNome;
    }
    Controle<Memo>(QStringLiteral("rlmCPF"))->lines = cpfs.join(QLatin1Char('\n'));
    Controle<Memo>(QStringLiteral("rlmCondutor"))->lines = nomes.join(QLatin1Char('\n'));

    // The toll vouchers may sit directly under the road group or under its infANTT group. The
    // first place wins as soon as it has one entry; the two lists are not merged.
    const TdispCollection &disp =
        rodo.valePed.disp.Count() > 0 ? rodo.valePed.disp : rodo.infANTT.valePed.disp;
    QStringList responsaveis, fornecedores, comprovantes;
    for (int i = 0; i < disp.Count(); ++i) {
        // A voucher without one of its documents adds an empty line, so the numbers in the third
        // column stay beside the right payer and supplier.
        responsaveis << damdfeDocumento(disp.Items(i)->CNPJPg);
        fornecedores << damdfeDocumento(disp.Items(i)->CNPJForn);
        comprovantes << disp.Items(i)->nCompra;
    }
    Controle<Memo>(QStringLiteral("rlmRespCNPJ"))->lines = responsaveis.join(QLatin1Char('\n'));
    Controle<Memo>(QStringLiteral("rlmFornCNPJ"))->lines = fornecedores.join(QLatin1Char('\n'));
    Controle<Memo>(QStringLiteral("rlmNumCompra"))->lines = comprovantes.join(QLatin1Char('\n'));

    // The heading names the party of the first insurance entry only, while the names and policies
    // below list all entries. Without insurance the heading ends after its hyphen and the test
    // keeps Items(0) from being asked for.
    QString responsavel;
    QStringList seguradoras, apolices;
    if (m.seg.Count() > 0)
        responsavel = RspSeguroToStrText(m.seg.Items(0)->respSeg);
    for (int i = 0; i < m.seg.Count(); ++i) {
        seguradoras << m.seg.Items(i)->xSeg;
        apolices << m.seg.Items(i)->nApol;
    }
    Controle<Label>(QStringLiteral("rllResponsavelSeguro"))->caption =
        damdfeU("Responsável pelo Seguro - ") + responsavel;
    Controle<Memo>(QStringLiteral("rlmNomeSeguradora"))->lines = seguradoras.join(QLatin1Char('\n'));
    Controle<Memo>(QStringLiteral("rlmNumeroApolice"))->lines = apolices.join(QLatin1Char('\n'));
}

void TfrlDAMDFeRLRetrato::Aquaviario()
{
    const TMDFe &m = *fpMDFe;
    const bool aquaviario = m.Ide.modal == moAquaviario;
    rlb_4_Aquav->visible = aquaviario;
    rlb_4_Aquav->height = aquaviario ? kDamdfeAlturaAquav * Escala() : 0;
    rlb_3_Aereo->height = m.Ide.modal == moAereo ? kDamdfeAlturaAereo * Escala() : 0;
    rlb_5_Ferrov->height = m.Ide.modal == moFerroviario ? kDamdfeAlturaFerrov * Escala() : 0;
    if (!aquaviario)
        return;
    const Taquav &a = m.aquav;
    Controle<Label>(QStringLiteral("rllCodEmbarcacao"))->caption = a.cEmbar;
    Controle<Label>(QStringLiteral("rllNomeEmbarcacao"))->caption = a.xEmbar;
    QStringList codigos, nomes;
    for (int i = 0; i < a.infTermCarreg.Count(); ++i) {
        codigos << a.infTermCarreg.Items(i)->cTermCarreg;
        nomes << a.infTermCarreg.Items(i)->xTermCarreg;
    }
    Controle<Memo>(QStringLiteral("rlmCodCarregamento"))->lines = codigos.join(QLatin1Char('\n'));
    Controle<Memo>(QStringLiteral("rlmNomeCarregamento"))->lines = nomes.join(QLatin1Char('\n'));
    // The two lists are used again for the unloading terminals; without clearing them the loading
    // terminals would be printed in both halves.
    codigos.clear();
    nomes.clear();
    for (int i = 0; i < a.infTermDescarreg.Count(); ++i) {
        codigos << a.infTermDescarreg.Items(i)->cTermDescarreg;
        nomes << a.infTermDescarreg.Items(i)->xTermDescarreg;
    }
    Controle<Memo>(QStringLiteral("rlmCodDescarregamento"))->lines = codigos.join(QLatin1Char('\n'));
    Controle<Memo>(QStringLiteral("rlmNomeDescarregamento"))->lines = nomes.join(QLatin1Char('\n'));
}

void TfrlDAMDFeRLRetrato::Documentos()
{
    // Preparar lays the report out twice and comes through here each time; without the clear the
    // second pass would hold each line twice, and the page count from the first would be too low.
    m_linhas.clear();
    const bool comMunicipio = fpDAMDFe && fpDAMDFe->ExibirMunicipioDescarregamento;
    const QString emitente = damdfeDocumento(fpMDFe->Emit.CNPJCPF);
    const TinfMunDescargaCollection &municipios = fpMDFe->infDoc.infMunDescarga;
    for (int i = 0; i < municipios.Count(); ++i) {
        const TinfMunDescargaCollectionItem &mun = *municipios.Items(i);
        // The leading flag marks a heading and later decides which column of the row source
        // receives the text.
        if (comMunicipio)
            m_linhas.push_back(
                {true, damdfeU("Município de Descarregamento: ") + mun.xMunDescarga + QLatin1Char(' ')});
        // Numbered from 0 in this order; even numbers on the left, odd on the right.
        QStringList documentos;
        // The type names are padded with spaces to 14 characters, which puts the document under
        // the title placed at 14 characters in CriarDocumentos. A new type needs the same padding.
        for (int j = 0; j < mun.infCTe.Count(); ++j)
            documentos << QStringLiteral("CT-e          ") + damdfeChave(mun.infCTe.Items(j)->chCTe);
        for (int j = 0; j < mun.infCT.Count(); ++j) {
            const TinfCTCollectionItem &ct = *mun.infCT.Items(j);
            // The issuer shown is the manifest's own, with series and number after it, such as
            // "1-2345"; the NF lines below carry their own CNPJ instead.
            documentos << QStringLiteral("CT            ") + emitente + QStringLiteral(" - ") +
                              QString::number(ct.serie) + QLatin1Char('-') + ct.nCT;
        }
        for (int j = 0; j < mun.infNFe.Count(); ++j)
            documentos << QStringLiteral("NF-e          ") + damdfeChave(mun.infNFe.Items(j)->chNFe);
        for (int j = 0; j < mun.infNF.Count(); ++j) {
            const TinfNFCollectionItem &nf = *mun.infNF.Items(j);
            documentos << QStringLiteral("NF            ") + damdfeDocumento(nf.CNPJ) +
                              QStringLiteral(" - ") + QString::number(nf.serie) + QLatin1Char('-') +
                              QString::number(nf.nNF);
        }
        for (int j = 0; j < mun.infMDFeTransp.Count(); ++j)
            documentos << QStringLiteral("MDF-e         ") + damdfeChave(mun.infMDFeTransp.Items(j)->chMDFe);
        // Two documents share a line. Five give three lines, with 0 and 1, 2 and 3, then 4 alone
        // with an empty right side. The pairing starts again at each municipality, so no line
        // mixes two of them.
        for (int j = 0; j < documentos.size(); j += 2) {
            const QString direita = j + 1 < documentos.size() ? documentos[j + 1] : QString();
            m_linhas.push_back({false, documentos[j] + QString(9, QLatin1Char(' ')) + direita});
        }
        // A line holding one space parts a municipality from the next. It is added even when the
        // municipality lists no documents.
        m_linhas.push_back({false, QStringLiteral(" ")});
    }

    auto fonte = std::make_unique<vxreport::MemoryRowSource>(
        QStringList{kDamdfeColunaMunicipio, kDamdfeColunaDocumentos});
    // The column that does not apply gets a null value, which is what lets hideWhenEmpty take the
    // overlapping control away.
    for (const TLinhaDocumentos &l : m_linhas)
        fonte->addRow(
            {l.municipio ? QVariant(l.texto) : QVariant(), l.municipio ? QVariant() : QVariant(l.texto)});
    // The report is pointed at the new rows before the assignment below gives up the old ones, so
    // at no moment does it hold the address of a freed source.
    RLMDFe.Relatorio.source = fonte.get();
    m_fonteLinhas = std::move(fonte);
}

void TfrlDAMDFeRLRetrato::Observacao()
{
    static const QRegularExpression quebra(QStringLiteral("&lt;BR&gt;"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString obs = fpMDFe->infAdic.infCpl;
    // This must run before the semicolons are replaced: the escaped break mark contains semicolons
    // itself and would be torn apart, leaving its pieces in the text.
    obs.replace(quebra, QStringLiteral("\n"));
    obs.replace(QLatin1Char(';'), QLatin1Char('\n'));
    Controle<Memo>(QStringLiteral("rlmObservacao"))->lines = obs;

    // The printer's clock is used when there is a printer, so a program that sets its own clock
    // gets the same time on a repeated print.
    QString impressao = QStringLiteral("DATA / HORA DA IMPRESSÃO: ") +
                        (fpDAMDFe ? fpDAMDFe->Agora() : QDateTime::currentDateTime())
                            .toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (fpDAMDFe && !fpDAMDFe->Usuario.isEmpty())
        impressao += QStringLiteral(" - ") + fpDAMDFe->Usuario;
    Controle<Label>(QStringLiteral("rllDataHoraImpressao"))->caption = impressao;
    Controle<Label>(QStringLiteral("rllSistema"))->caption = fpDAMDFe ? fpDAMDFe->Sistema : QString();
}

void TfrlDAMDFeRLRetrato::Mensagens()
{
    const TMDFe &m = *fpMDFe;
    auto *msg1 = Controle<Label>(QStringLiteral("rllMsg1"));
    auto *msg2 = Controle<Label>(QStringLiteral("rllMsg2"));
    // Both messages are hidden first, because the branches below only ever show them and the form
    // may be prepared more than once.
    msg1->visible = false;
    msg2->visible = false;
    const int cStat = m.procMDFe.cStat;
    // A status below 1 means that no answer has been recorded. The early return then leaves out
    // every other mark, so such a manifest shows neither the test environment notice nor a
    // cancelled mark, even with Cancelada set.
    if (cStat < 1) {
        msg1->caption = damdfeU("MDF-E NÃO ENVIADO PARA SEFAZ");
        msg1->visible = true;
        return;
    }
    // This uses the first message line and the status marks use the second, so a cancelled
    // manifest of the test environment shows both.
    if (m.Ide.tpAmb == taHomologacao) {
        msg1->caption = damdfeU("AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
        msg1->visible = true;
    }
    // Each that applies replaces the one before.
    if (cStat == 101 || (fpDAMDFe && fpDAMDFe->Cancelada)) {
        msg2->caption = QStringLiteral("MDF-e CANCELADO");
        msg2->visible = true;
    }
    // With status 100 and both Cancelada and Encerrado set, the closed mark overwrites the
    // cancelled one, because this test comes later. Encerrado has no effect under any other
    // status.
    if (cStat == 100 && fpDAMDFe && fpDAMDFe->Encerrado) {
        msg2->caption = QStringLiteral("MDF-e ENCERRADO");
        msg2->visible = true;
    }
    if (cStat == 110) {
        msg2->caption = QStringLiteral("MDF-e DENEGADO");
        msg2->visible = true;
    }
    // For other statuses the recorded reason is printed, replacing even the mark set by Cancelada.
    // Status 100 with neither setting matches none of the tests and leaves the second line hidden.
    if (cStat != 100 && cStat != 101 && cStat != 110) {
        msg2->caption = m.procMDFe.xMotivo;
        msg2->visible = true;
    }
}

// ---------------------------------------------------------------------------
// Band hooks

void TfrlDAMDFeRLRetrato::rlb_1_DadosManifestoBeforePrint()
{
    const int pagina = RLMDFe.Relatorio.context().pageNumber;
    // The totals and the road modal belong to the first page.
    if (pagina > 1) {
        // This runs before the first band of the page is printed, early enough to keep the bands
        // after it off the same page. RLMDFeBeforePrint and Rodoviario turn them on again for the
        // next preparation.
        rlb_2->visible = false;
        rlb_2_Rodo->visible = false;
    }
    // In the counting pass the total is still 0 and the max stands in for it, so page 2 reads
    // "02/02"; in the final pass of a three-page report it reads "02/03".
    Controle<Label>(QStringLiteral("rllPageNumber"))->caption =
        damdfeDoisDigitos(pagina) + QLatin1Char('/') + damdfeDoisDigitos(std::max(m_totalPaginas, pagina));
}

// Runs after a row, so the page that row landed on decides about the footer. When the list is
// switched off no row is printed, and the footer stays as RLMDFeBeforePrint left it, visible.
void TfrlDAMDFeRLRetrato::rlbItensAfterPrint()
{
    // The observations close the first page only; later pages give their
    // room to the list.
    rlb_6_Observacao->visible = RLMDFe.Relatorio.context().pageNumber == 1;
}

} // namespace mdfe
