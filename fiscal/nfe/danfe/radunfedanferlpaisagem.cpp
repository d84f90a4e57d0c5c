/*
 * Builds and fills the landscape DANFE. The constructor creates bands and named controls at fixed
 * design positions; just before printing, InitializeComponents() applies the printer's settings,
 * writes the note's values into the controls found by name and rearranges rows and columns. While
 * printing, the item band reads one row index at a time and fills itself from the note. The
 * delivery stub stands beside the bands on the first page; once that page's footer is out,
 * SemCanhoto() hides it and the bands take over its width through the lists m_alargar, m_mover and
 * m_moverMetade.
 */
#include "radunfedanferlpaisagem.h"

#include "dfeconversaopagamento.h"
#include "dfeconversaotributos.h"
#include "dfenfe.h"
#include "dfeutil.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"
#include "radudfeutil.h"
#include "radunfe.h"
#include "radunfedanferlclass.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>

using vxreport::Alignment;
using vxreport::Band;
using vxreport::BandType;

// The layout registers itself; the linker keeps this unit through the symbol below.
extern "C" void vx_nfe_danfe_paisagem_registrado() {}

namespace {

// Design width of the bands' contents beside the stub: A4 landscape with the
// printer's usual margins (6 mm left, 5.1 mm right).
constexpr double paisagemLargura = 1029;
// Boxes start right of the column of their turned titles.
constexpr double paisagemX0 = 30;
// Width of the right header panel (NCM to the IPI rate).
constexpr double paisagemPainelDireito = 642;
// Works out as 1029 - 642 - 1 = 386, and the right panel starts one further, at 387. The item
// columns on the right give their positions relative to that 387, so a new panel width moves them
// together.
constexpr double paisagemPainelEsquerdo = paisagemLargura - paisagemPainelDireito - 1;

// Font classes of the controls.
enum : int {
    // These numbers are stored in the controls' tag. Fonte() chooses size, weight and family by
    // them, and the row geometry finds value labels through paisagemClasseValor. Class 0 is a
    // plain text, and the stub's turned labels use 1, so a new class needs a number different from
    // both.
    paisagemClasseLegenda = 10,
    paisagemClasseValor = 70,
    paisagemClasseMemoEndereco = 3,
    paisagemClasseTitulo = 40,
    paisagemClasseInfCpl = 20,
    paisagemClasseNome = 4,
};

// Runs during static initialisation and puts the factory into the printer's layout map before a
// print is asked for. The constructor mentions the constant so that it counts as used.
const bool paisagemRegistrado = [] {
    TfrlDANFeRLPaisagem::Registrar();
    return true;
}();

QString paisagemDinheiro(rtl::Currency v)
{
    return dfeutil::FormatarFloatBR(v.toDouble());
}

// A date up to the end of 1900 counts as not filled in: a field still holding 30/12/1899 prints as
// blank instead of as a date.
QString paisagemData(const QDateTime &d)
{
    return d.isValid() && d.date().year() > 1900 ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString paisagemDataHora(const QDateTime &d)
{
    return d.isValid() && d.date().year() > 1900 ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

QString paisagemDigitos(const QString &s)
{
    QString d;
    for (QChar c : s)
        if (c.isDigit())
            d += c;
    return d;
}

vxreport::Label *paisagemRotulo(Band *b, const QString &nome, const QString &texto, double x, double y, double w,
                                double tamanho, bool negrito, int classe, Alignment a = Alignment::Left)
{
    return danferl::Rotulo(b, nome, texto, x, y, w, tamanho, negrito, classe, a);
}

vxreport::Draw *paisagemQuadro(Band *b, double x, double y, double w, double h)
{
    auto *r = b->add<vxreport::Draw>();
    r->shape = vxreport::Draw::Rectangle;
    r->left = x;
    r->top = y;
    r->width = w;
    r->height = h;
    r->penWidth = 1;
    return r;
}

// The control is 2 wide and centred on x, so its left is x - 1: a line asked for at 387 occupies
// 386 to 388. Code that later sets left directly has to allow for that 1.
vxreport::Draw *paisagemLinhaV(Band *b, double x, double y, double h)
{
    auto *l = b->add<vxreport::Draw>();
    l->shape = vxreport::Draw::VerticalLine;
    l->left = x - 1;
    l->top = y;
    l->width = 2;
    l->height = h;
    return l;
}

// Centred on y in the same way: the control's top is y - 1 and it is 2 high.
vxreport::Draw *paisagemLinhaH(Band *b, double x, double y, double w)
{
    auto *l = b->add<vxreport::Draw>();
    l->shape = vxreport::Draw::Line;
    l->left = x;
    l->top = y - 1;
    l->width = w;
    l->height = 2;
    return l;
}

// A title turned to read upwards, in the column left of its box.
vxreport::Label *paisagemTituloGirado(Band *b, const QString &nome, const QString &texto, double x, double top,
                                      double altura)
{
    // The title starts 1 below the frame's top and is 3 shorter than the given height. For a block
    // of 90 it runs from 1 to 88. The height is set after the label is made because paisagemRotulo
    // takes none, and for turned text it is the length available to the words.
    auto *l = paisagemRotulo(b, nome, texto, x, top + 1, 12, 6, true, paisagemClasseTitulo, Alignment::Center);
    l->angle = 90;
    l->width = 12;
    l->height = altura - 3;
    l->layout = vxreport::VAlignment::Middle;
    return l;
}

// A turned title in its design size, lowered until it fits the length of its box.
void paisagemCaber(vxreport::Label &l)
{
    l.font.setPointSizeF(6);
    // The text runs along the label's height once turned, so its width is measured against height.
    // The size goes down from 6 in steps of 0.5 and stops at 3, even if the words are still too
    // long there.
    while (l.font.pointSizeF() > 3 && vxreport::textWidth(l.font, l.caption) > l.height)
        l.font.setPointSizeF(l.font.pointSizeF() - 0.5);
}

// The three controls that paisagemLinha makes for one box. The band owns them; the struct just
// gives callers a handle for renaming them or for entering them in the lists of controls to widen.
struct PaisagemCelula
{
    vxreport::Draw *Quadro = nullptr;
    vxreport::Label *Legenda = nullptr;
    vxreport::Label *Valor = nullptr;

};

// One box of a row as the design describes it. Nome becomes the name of the value label, and it is
// the key by which the filling methods find that label through L(), so the two places must agree.
struct PaisagemCampo
{
    QString Legenda;
    QString Nome;
    double Largura; // 0: what is left of the row
    Alignment Alinhamento = Alignment::Left;
};

// A row of framed boxes from x0 to x1: the caption 1 below the row's top, the
// value on the row's bottom line.
QList<PaisagemCelula> paisagemLinha(Band *b, double top, double h, double x0, double x1,
                                    const QList<PaisagemCampo> &campos)
{
    double fixo = 0;
    for (const PaisagemCampo &c : campos)
        fixo += c.Largura;
    // The rest of the row goes to the field of width 0, with at least 20. In the recipient's first
    // row that is 1029 - 30 - 160 - 110 = 729 for the name. Each zero-width field would get the
    // whole rest, so a row should hold one at most.
    const double resto = std::max(20.0, x1 - x0 - fixo);
    QList<PaisagemCelula> celulas;
    double x = x0;
    for (const PaisagemCampo &c : campos) {
        const double w = c.Largura > 0 ? c.Largura : resto;
        PaisagemCelula cel;
        // The frame is one higher than the row, which lets its bottom border fall on the top
        // border of the next row: with h = 30 the first frame covers 0 to 31 and the second starts
        // at 30.
        cel.Quadro = paisagemQuadro(b, x, top, w, h + 1);
        cel.Legenda = paisagemRotulo(b, QString(), c.Legenda, x + 3, top + 1, w - 6, 5, false, paisagemClasseLegenda);
        cel.Valor = paisagemRotulo(b, c.Nome, QString(), x + 7, 0, w - 10, 8, false, paisagemClasseValor,
                                   c.Alinhamento);
        // The label's height comes from its font, so the top is worked back from the row's bottom.
        // For a row at 30 that is 30 high, the value ends at 60 whatever its size.
        cel.Valor->top = top + h - cel.Valor->height;
        celulas << cel;
        x += w;
    }
    return celulas;
}

// Lets the printer's net-value setting be switched off while any landscape
// report of the component is alive, and gives it back when the last one ends.
struct PaisagemTotalLiquido
{
    int Formularios = 0;
    bool Original = false;
};

// Keyed by the printer because the setting belongs to the printer and not to a form. Colunas()
// adds an entry and the form's destructor takes it out.
QHash<TRADuNFeDANFeRL *, PaisagemTotalLiquido> &paisagemTotaisLiquidos()
{
    static QHash<TRADuNFeDANFeRL *, PaisagemTotalLiquido> h;
    return h;
}

} // namespace

// ---------------------------------------------------------------------------

void TfrlDANFeRLPaisagem::Registrar()
{
    TRADuNFeDANFeRL::RegistrarLayout(TLayoutDANFeRL::Paisagem, &TfrlDANFeRLPaisagem::Criar);
}

// Creates controls without note data; the values arrive in RLNFeBeforePrint(), when the printer
// and the note are known. The names given here are the contract with the filling methods.
TfrlDANFeRLPaisagem::TfrlDANFeRLPaisagem() : m_itens(std::make_unique<vxreport::MemoryRowSource>())
{
    (void)paisagemRegistrado;
    vxreport::Report &r = RLNFe.Relatorio;
    r.title = QStringLiteral("Danfe Paisagem");
    r.page.paper = vxreport::PaperSize::A4;
    r.page.orientation = vxreport::Orientation::Landscape;
    // The report keeps a plain pointer to the row source, which the form owns.
    // InitializeComponents() therefore assigns new contents to the same object instead of
    // replacing it.
    r.source = m_itens.get();
    m_itens->setColumns({QStringLiteral("ITEM")});

    // The watermark, centred and scaled.
    r.background.name = QStringLiteral("rliMarcaDagua1");
    r.background.center = true;
    r.background.scaled = true;
    r.background.width = 500;
    r.background.height = 400;

    // CriarEmitente() has to come before CriarCanhoto(), which puts the stub's controls on the
    // band made here. CriarItens() fills m_colunas, whose order Colunas() relies on.
    CriarEmitente();
    CriarCanhoto();
    CriarDestinatario();
    CriarLocal(true);
    CriarLocal(false);
    CriarFatura();
    CriarDuplicatas();
    CriarPagamentos();
    CriarImposto();
    CriarTransporte();
    CriarAvisos();
    CriarItens();
    CriarContinuacao();
    CriarISSQN();
    CriarDadosAdicionais();

    r.BeforePrint = [this](vxreport::Report &) { RLNFeBeforePrint(); };
}

TfrlDANFeRLPaisagem::~TfrlDANFeRLPaisagem()
{
    // m_restaurarTotalLiquido is set only in a form that switched the printer's net value off, so
    // other forms leave the setting alone. The printer must still exist when such a form is
    // destroyed, since it is written to here.
    if (!m_restaurarTotalLiquido || !DANFeComponente)
        return;
    auto &totais = paisagemTotaisLiquidos();
    const auto it = totais.find(DANFeComponente);
    if (it == totais.end())
        return;
    // The saved setting goes back to the printer, and the entry is dropped, when the count reaches
    // zero.
    if (--it->Formularios <= 0) {
        DANFeComponente->ImprimeTotalLiquido = it->Original;
        totais.erase(it);
    }
}

// Callers use the result at once without testing it, so a control renamed in a Criar method must
// be renamed in the filling methods as well.
vxreport::Label *TfrlDANFeRLPaisagem::L(const QString &ANome) const
{
    return RLNFe.Relatorio.find<vxreport::Label>(ANome);
}

// ---- Design ---------------------------------------------------------------------

void TfrlDANFeRLPaisagem::CriarEmitente()
{
    vxreport::Report &r = RLNFe.Relatorio;
    const double h = 30;
    // The height is 100 for the issuer frame, two rows of 30 and 4 spare, 164 in all.
    // InitializeComponents() computes it again with the row height in use.
    Band *b = rlbEmitente = r.addBand(BandType::PageHeader, 100 + 2 * h + 4);
    b->name = QStringLiteral("rlbEmitente");
    b->BeforePrint = [this](Band &band, bool &) { rlbEmitenteBeforePrint(band); };

    // Issuer.
    paisagemQuadro(b, 0, 0, 330, 100)->name = QStringLiteral("quadroEmitente");
    paisagemRotulo(b, QStringLiteral("rllEmitente"), QStringLiteral("IDENTIFICAÇÃO DO EMITENTE"), 4, 2, 320, 5, false,
                   paisagemClasseLegenda);
    rliLogo = b->add<vxreport::Image>();
    rliLogo->name = QStringLiteral("rliLogo");
    rliLogo->left = 4;
    rliLogo->top = 14;
    rliLogo->width = 90;
    rliLogo->height = 80;
    rliLogo->center = true;
    rliLogo->scaled = true;
    rlmEmitente = b->add<vxreport::Memo>();
    rlmEmitente->name = QStringLiteral("rlmEmitente");
    rlmEmitente->left = 98;
    rlmEmitente->top = 12;
    rlmEmitente->width = 228;
    rlmEmitente->height = 28;
    rlmEmitente->alignment = Alignment::Center;
    rlmEmitente->font = vxreport::reportFont(QStringLiteral("Arial"), 8, true);
    rlmEmitente->tag = paisagemClasseNome;
    rlmEndereco = b->add<vxreport::Memo>();
    rlmEndereco->name = QStringLiteral("rlmEndereco");
    rlmEndereco->left = 98;
    rlmEndereco->top = 40;
    rlmEndereco->width = 228;
    rlmEndereco->height = 55;
    rlmEndereco->alignment = Alignment::Center;
    rlmEndereco->font = vxreport::reportFont(QStringLiteral("Arial"), 7);
    rlmEndereco->tag = paisagemClasseMemoEndereco;

    // DANFE, entry or exit, number, series and sheet.
    paisagemQuadro(b, 332, 0, 150, 100);
    paisagemRotulo(b, QStringLiteral("rllDANFE"), QStringLiteral("DANFE"), 334, 3, 146, 12, true, paisagemClasseTitulo,
                   Alignment::Center);
    paisagemRotulo(b, QStringLiteral("rllDocumento1"), QStringLiteral("DOCUMENTO AUXILIAR DA"), 334, 21, 146, 6, false,
                   0, Alignment::Center);
    paisagemRotulo(b, QStringLiteral("rllDocumento2"), QStringLiteral("NOTA FISCAL ELETRÔNICA"), 334, 30, 146, 6,
                   false, 0, Alignment::Center);
    paisagemRotulo(b, QStringLiteral("rllTipoEntrada"), QStringLiteral("0 - ENTRADA"), 346, 42, 80, 6, false, 0);
    paisagemRotulo(b, QStringLiteral("rllTipoSaida"), QStringLiteral("1 - SAÍDA"), 346, 51, 80, 6, false, 0);
    paisagemQuadro(b, 440, 42, 20, 18)->name = QStringLiteral("quadroEntradaSaida");
    paisagemRotulo(b, QStringLiteral("rllEntradaSaida"), QString(), 440, 44, 20, 10, true, 0, Alignment::Center);
    paisagemRotulo(b, QStringLiteral("rllNumNF1"), QString(), 334, 63, 146, 9, true, paisagemClasseTitulo,
                   Alignment::Center);
    paisagemRotulo(b, QStringLiteral("rllSERIE1"), QString(), 334, 76, 146, 8, true, paisagemClasseTitulo,
                   Alignment::Center);
    auto *folha = b->add<vxreport::SystemInfo>();
    folha->name = QStringLiteral("rllPageNumber");
    folha->info = vxreport::SystemInfo::PageOfCount;
    folha->prefix = QStringLiteral("FL. ");
    folha->left = 334;
    folha->top = 88;
    folha->width = 146;
    folha->alignment = Alignment::Center;
    folha->font = vxreport::reportFont(QStringLiteral("Arial"), 6, true);
    folha->height = vxreport::lineHeight(folha->font);

    // Key, bar code and status.
    auto *quadroChave = paisagemQuadro(b, 484, 0, paisagemLargura - 484, 100);
    quadroChave->name = QStringLiteral("quadroChave");
    // Three lists say what happens when the stub disappears and its width is free: controls in
    // m_alargar grow by that width, those in m_mover move right by it, and centred ones in
    // m_moverMetade move by half of it. The wide box of the key grows, so its centred contents
    // must shift by half.
    m_alargar.push_back(quadroChave);
    auto *xmotivo = paisagemRotulo(b, QStringLiteral("rllXmotivo"), QString(), 488, 10, paisagemLargura - 492, 12,
                                   true, 0, Alignment::Center);
    m_moverMetade.push_back(xmotivo);
    rlbCodigoBarras = b->add<vxreport::Barcode>();
    rlbCodigoBarras->name = QStringLiteral("rlbCodigoBarras");
    // Code 128 set C packs two digits into one symbol, so the caption has to be digits alone and
    // of an even count. A 44-digit access key fits that.
    rlbCodigoBarras->symbology = vxreport::BarcodeKind::Code128C;
    rlbCodigoBarras->top = 4;
    rlbCodigoBarras->height = 40;
    // Centred in the key's box: 484 + (1029 - 484 - 277) / 2 = 618. The width of 277 is replaced
    // in Cabecalho() by the real width of the code.
    rlbCodigoBarras->left = 484 + (paisagemLargura - 484 - 277) / 2;
    rlbCodigoBarras->width = 277;
    m_moverMetade.push_back(rlbCodigoBarras);
    paisagemRotulo(b, QStringLiteral("rllChaveAcesso"), QStringLiteral("CHAVE DE ACESSO"), 488, 46, 200, 5, false,
                   paisagemClasseLegenda);
    auto *chave = paisagemRotulo(b, QStringLiteral("rllChave"), QString(), 488, 54, paisagemLargura - 492, 9, true,
                                 0, Alignment::Center);
    m_alargar.push_back(chave);
    auto *p1a = paisagemRotulo(b, QStringLiteral("rllDadosVariaveis1a"),
                               QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"), 488, 70,
                               paisagemLargura - 492, 7, false, 0, Alignment::Center);
    auto *p1b = paisagemRotulo(b, QStringLiteral("rllDadosVariaveis1b"),
                               QStringLiteral("www.nfe.fazenda.gov.br/portal ou no site da Sefaz Autorizadora"), 488,
                               81, paisagemLargura - 492, 7, false, 0, Alignment::Center);
    m_moverMetade.push_back(p1a);
    m_moverMetade.push_back(p1b);
    // Placed at 68 over the two portal lines at 70 and 81, so the two cannot be shown together. It
    // starts hidden; Cabecalho() shows it for the two emission types that carry a second bar code
    // and hides the portal lines there.
    rlbCodigoBarrasFS = b->add<vxreport::Barcode>();
    rlbCodigoBarrasFS->name = QStringLiteral("rlbCodigoBarrasFS");
    rlbCodigoBarrasFS->symbology = vxreport::BarcodeKind::Code128C;
    rlbCodigoBarrasFS->left = rlbCodigoBarras->left;
    rlbCodigoBarrasFS->top = 68;
    rlbCodigoBarrasFS->height = 28;
    rlbCodigoBarrasFS->visible = false;
    m_moverMetade.push_back(rlbCodigoBarrasFS);

    // Nature of the operation and protocol; registrations.
    const double y1 = 102;
    // The two rows start at 102 and 132. InitializeComponents() tells the rows apart by exactly
    // these tops, so a change here has to be repeated there.
    const auto l1 = paisagemLinha(b, y1, h, 0, paisagemLargura,
                                  {{QStringLiteral("NATUREZA DE OPERAÇÃO"), QStringLiteral("rllNatOperacao"), 600},
                                   {QString(), QStringLiteral("rllDadosVariaveis3"), 0, Alignment::Center}});
    // This caption needs a name because its text changes: Cabecalho() writes the protocol heading
    // or its contingency variant, and Status() hides it for a note without a valid status.
    l1[1].Legenda->name = QStringLiteral("rllDadosVariaveis3_Descricao");
    l1[1].Legenda->alignment = Alignment::Center;
    m_alargar.push_back(l1[1].Quadro);
    m_alargar.push_back(l1[1].Legenda);
    m_alargar.push_back(l1[1].Valor);
    const auto l2 = paisagemLinha(
        b, y1 + h, h, 0, paisagemLargura,
        {{QStringLiteral("INSCRIÇÃO ESTADUAL"), QStringLiteral("rllInscricaoEstadual"), 337},
         {QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."), QStringLiteral("rllInscrEstSubst"), 337},
         {QStringLiteral("CNPJ"), QStringLiteral("rllCNPJ"), 0}});
    l2[2].Legenda->name = QStringLiteral("RLLabel31");
    m_alargar.push_back(l2[2].Quadro);
}

void TfrlDANFeRLPaisagem::CriarCanhoto()
{
    // The stub sits on the page header band although it is far taller than the band. Its controls
    // overhang the bands below, and they are told apart from the header's own controls by
    // membership in m_canhoto.
    Band *b = rlbEmitente;
    const double w = kLarguraCanhoto;
    const double altura = 734;
    // Whatever belongs to the stub must pass through here. A control left out of m_canhoto would
    // be shifted with the bands by Deslocar() and would stay visible on the pages after the first.
    auto add = [this](vxreport::Control *c) {
        m_canhoto.insert(c);
        return c;
    };
    // Makes a label that reads upwards. Its tag of 1 belongs to none of the font classes, so
    // Fonte() changes its family but keeps its size.
    auto girado = [&](const QString &nome, const QString &texto, double x, double y, double largura, double alt,
                      double tamanho, bool negrito, Alignment a) {
        auto *l = paisagemRotulo(b, nome, texto, x, y, largura, tamanho, negrito, 1, a);
        l->angle = 90;
        l->width = largura;
        l->height = alt;
        l->layout = vxreport::VAlignment::Middle;
        add(l);
        return l;
    };
    auto *moldura = paisagemQuadro(b, 0, 0, w, altura);
    moldura->name = QStringLiteral("pnlCanhoto");
    add(moldura);
    add(paisagemLinhaH(b, 0, 120, w))->name = QStringLiteral("linhaCanhotoNumero");
    girado(QStringLiteral("rllNFe"), QStringLiteral("NF-e"), 2, 4, 11, 112, 9, true, Alignment::Center);
    girado(QStringLiteral("rllNumNF0"), QString(), 14, 4, 11, 112, 7, true, Alignment::Center);
    girado(QStringLiteral("rllSERIE0"), QString(), 26, 4, 11, 112, 7, true, Alignment::Center);
    // The %s stays in the caption until Emitente() puts the issuer's name in its place.
    girado(QStringLiteral("rllRecebemosDe"),
           QStringLiteral("RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO"), 1,
           122, 11, altura - 124, 5, false, Alignment::Left);
    girado(QStringLiteral("rllResumo"), QString(), 13, 122, 11, altura - 124, 5, false, Alignment::Left);
    linhaCanhotoVertical = paisagemLinhaV(b, 25, 120, altura - 120);
    linhaCanhotoVertical->name = QStringLiteral("linhaCanhotoVertical");
    add(linhaCanhotoVertical);
    // The date box takes the lowest 162 of the stub, so its line lies at 734 - 162 = 572.
    // PosicionarCanhoto() repeats the same distances with the real page height.
    linhaCanhotoData = paisagemLinhaH(b, 25, altura - 162, w - 25);
    linhaCanhotoData->name = QStringLiteral("linhaCanhotoData");
    add(linhaCanhotoData);
    girado(QStringLiteral("rllDataRecebimento"), QStringLiteral("DATA DE RECEBIMENTO"), 28, altura - 160, 11, 158, 5,
           false, Alignment::Left);
    // Runs from 122 for 734 - 286 = 448 and so ends at 570, just above the date line at 572.
    girado(QStringLiteral("rllIdentificacao"), QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), 28, 122, 11,
           altura - 286, 5, false, Alignment::Left);

    // The divider: a cut line.
    auto *divisao = paisagemLinhaV(b, w + kLarguraDivisao / 2, 0, altura);
    // The name matters: with the stub on the right, PosicionarCanhoto() recognises the divider by
    // it and gives it a place of its own, before the stub instead of after it.
    divisao->name = QStringLiteral("pnlDivisao");
    divisao->penColor = Qt::gray;
    add(divisao);
}

void TfrlDANFeRLPaisagem::CriarDestinatario()
{
    const double h = 30;
    Band *b = rlbDestinatario = RLNFe.Relatorio.addBand(BandType::Title, 3 * h + 4);
    b->name = QStringLiteral("rlbDestinatario");
    // One frame around the three rows, 91 high. The row geometry recognises row frames by a height
    // of 30 or 31, so this one is not rescaled there and is set separately.
    quadroDestinatarioExterno = paisagemQuadro(b, paisagemX0, 0, paisagemLargura - paisagemX0, 3 * h + 1);
    quadroDestinatarioExterno->name = QStringLiteral("quadroDestinatarioExterno");
    // The two words of the title stand side by side in columns at 2 and 15, each 12 wide, which
    // keeps them left of the boxes that start at 30.
    paisagemTituloGirado(b, QStringLiteral("rllTituloDestinatario1"), QStringLiteral("DESTINATÁRIO"), 2, 0, 3 * h);
    paisagemTituloGirado(b, QStringLiteral("rllTituloDestinatario2"), QStringLiteral("/ REMETENTE"), 15, 0, 3 * h);
    paisagemLinha(b, 0, h, paisagemX0, paisagemLargura,
                  {{QStringLiteral("NOME / RAZÃO SOCIAL"), QStringLiteral("rllDestNome"), 0},
                   {QStringLiteral("CNPJ / CPF"), QStringLiteral("rllDestCNPJ"), 160},
                   {QStringLiteral("DATA DA EMISSÃO"), QStringLiteral("rllEmissao"), 110}});
    paisagemLinha(b, h, h, paisagemX0, paisagemLargura,
                  {{QStringLiteral("ENDEREÇO"), QStringLiteral("rllDestEndereco"), 0},
                   {QStringLiteral("BAIRRO / DISTRITO"), QStringLiteral("rllDestBairro"), 200},
                   {QStringLiteral("CEP"), QStringLiteral("rllDestCEP"), 90},
                   {QStringLiteral("DATA SAÍDA / ENTRADA"), QStringLiteral("rllSaida"), 110}});
    paisagemLinha(b, 2 * h, h, paisagemX0, paisagemLargura,
                  {{QStringLiteral("MUNICÍPIO"), QStringLiteral("rllDestCidade"), 0},
                   {QStringLiteral("FONE / FAX"), QStringLiteral("rllDestFone"), 130},
                   {QStringLiteral("UF"), QStringLiteral("rllDestUF"), 40},
                   {QStringLiteral("INSCRIÇÃO ESTADUAL"), QStringLiteral("rllDestIE"), 150},
                   {QStringLiteral("HORA DA SAÍDA"), QStringLiteral("rllHoraSaida"), 110}});
}

// One builder serves the pickup and the delivery block, which differ in names and in the turned
// title. The band is stored in the member that Local() later fills with the same flag.
void TfrlDANFeRLPaisagem::CriarLocal(bool ARetirada)
{
    const double h = 30;
    Band *b = RLNFe.Relatorio.addBand(BandType::Title, 3 * h + 4);
    // The prefix makes the value labels of the two blocks distinct. The postal code's suffix is
    // CEP for pickup but Cep for delivery, and Local() must build the names with the same
    // difference.
    const QString p = ARetirada ? QStringLiteral("RLLquadroRetirada") : QStringLiteral("RLLquadroEntrega");
    b->name = ARetirada ? QStringLiteral("rlbQuandoRetirada") : QStringLiteral("rlbQuandoEntrega");
    (ARetirada ? rlbQuandoRetirada : rlbQuandoEntrega) = b;
    paisagemTituloGirado(b, QString(), QStringLiteral("INFORMAÇÕES"), 2, 0, 3 * h);
    paisagemTituloGirado(b, QString(), ARetirada ? QStringLiteral("DE RETIRADA") : QStringLiteral("DE ENTREGA"), 15,
                         0, 3 * h);
    paisagemLinha(b, 0, h, paisagemX0, paisagemLargura,
                  {{QStringLiteral("NOME / RAZÃO SOCIAL"), p + QStringLiteral("Nome"), 0},
                   {QStringLiteral("CNPJ / CPF"), p + QStringLiteral("Documento"), 160},
                   {QStringLiteral("INSCRIÇÃO ESTADUAL"), p + QStringLiteral("IE"), 150}});
    paisagemLinha(b, h, h, paisagemX0, paisagemLargura,
                  {{QStringLiteral("ENDEREÇO"), p + QStringLiteral("Endereco"), 0},
                   {QStringLiteral("BAIRRO / DISTRITO"), p + QStringLiteral("Bairro"), 200},
                   {QStringLiteral("CEP"), p + (ARetirada ? QStringLiteral("CEP") : QStringLiteral("Cep")), 110}});
    paisagemLinha(b, 2 * h, h, paisagemX0, paisagemLargura,
                  {{QStringLiteral("MUNICÍPIO"), p + QStringLiteral("Municipio"), 0},
                   {QStringLiteral("UF"), p + QStringLiteral("UF"), 40},
                   {QStringLiteral("TELEFONE / FAX"), p + QStringLiteral("Telefone"), 150}});
}

void TfrlDANFeRLPaisagem::CriarFatura()
{
    const double h = 30;
    Band *b = RLBFaturaReal = RLNFe.Relatorio.addBand(BandType::Title, h + 6);
    b->name = QStringLiteral("RLBFaturaReal");
    paisagemTituloGirado(b, QStringLiteral("rllTituloFatura"), QStringLiteral("FATURA"), 8, 0, h + 5);
    // The box is h + 4 high.
    const auto c = paisagemLinha(b, 0, h + 3, paisagemX0, paisagemLargura,
                                 {{QStringLiteral("PAGAMENTO"), QStringLiteral("RlbDadoPagamento"), 250},
                                  {QStringLiteral("NÚMERO"), QStringLiteral("RlbDadoNumero"), 200},
                                  {QStringLiteral("VALOR ORIGINAL"), QStringLiteral("RlbDadoValorOriginal"), 180},
                                  {QStringLiteral("VALOR DESCONTO"), QStringLiteral("RlbDadoValorDesconto"), 180},
                                  {QStringLiteral("VALOR LÍQUIDO"), QStringLiteral("RlbDadoValorLiquido"), 0}});
    // The captions are named in the order of the boxes because Fatura() blanks them when the note
    // has no invoice number.
    const QStringList nomes = {QStringLiteral("rllPagamentoLegenda"), QStringLiteral("rllNumeroLegenda"),
                               QStringLiteral("rllValorOriginalLegenda"), QStringLiteral("rllValorDescontoLegenda"),
                               QStringLiteral("rllValorLiquidoLegenda")};
    for (int i = 0; i < c.size(); ++i)
        c[i].Legenda->name = nomes[i];
}

namespace {

// The frame, the rotated title and the grey strip behind the headings of a
// band of five columns (duplicates, payments); the width of a column.
double paisagemCincoColunas(Band *b, vxreport::Draw *&quadro, const QString &nomeQuadro, vxreport::Label *&titulo,
                            const QString &nomeTitulo, const QString &textoTitulo)
{
    // The frame of 27 holds the heading strip and one line of values. Duplicatas() and
    // Pagamentos() add 12 for each further line. The frame and the title go back through reference
    // parameters so that those methods can resize them.
    quadro = paisagemQuadro(b, paisagemX0, 0, paisagemLargura - paisagemX0, 27);
    quadro->name = nomeQuadro;
    titulo = paisagemTituloGirado(b, nomeTitulo, textoTitulo, 8, 0, 28);
    auto *cinza = paisagemRotulo(b, QString(), QString(), paisagemX0 + 1, 1, paisagemLargura - paisagemX0 - 2, 5,
                                 false, 0);
    // An empty label with a background serves as the grey strip. It is added before the headings,
    // which the callers create afterwards, so that it lies behind them.
    cinza->transparent = false;
    cinza->background = QColor(0xE5, 0xE5, 0xE5);
    cinza->height = 10;
    // The step is (1029 - 30) / 5 = 199.8, and callers place column c at 30 + c * 199.8.
    return (paisagemLargura - paisagemX0) / 5;
}

} // namespace

void TfrlDANFeRLPaisagem::CriarDuplicatas()
{
    Band *b = rlbFatura = RLNFe.Relatorio.addBand(BandType::Title, 28);
    b->name = QStringLiteral("rlbFatura");
    const double passo = paisagemCincoColunas(b, quadroFatura, QStringLiteral("quadroFatura"), rllFatura,
                                              QStringLiteral("rllFatura"), QStringLiteral("DUPLICATA"));
    for (int c = 0; c < 5; ++c) {
        const double x = paisagemX0 + c * passo;
        paisagemRotulo(b, QString(), QStringLiteral("NÚMERO"), x + 3, 2, 70, 5, true, paisagemClasseLegenda);
        paisagemRotulo(b, QString(), QStringLiteral("VENC."), x + 75, 2, 62, 5, true, paisagemClasseLegenda);
        paisagemRotulo(b, QString(), QStringLiteral("VALOR"), x + 139, 2, passo - 144, 5, true, paisagemClasseLegenda,
                       Alignment::Right);
    }
    for (int i = 0; i < 15; ++i) {
        const double x = paisagemX0 + (i % 5) * passo;
        const double y = 13 + (i / 5) * 12;
        const QString n = QString::number(i + 1);
        paisagemRotulo(b, QStringLiteral("rllFatNum") + n, QString(), x + 3, y, 70, 7, false, 0);
        paisagemRotulo(b, QStringLiteral("rllFatData") + n, QString(), x + 75, y, 62, 7, false, 0);
        paisagemRotulo(b, QStringLiteral("rllFatValor") + n, QString(), x + 139, y, passo - 144, 7, false, 0,
                       Alignment::Right);
    }
}

void TfrlDANFeRLPaisagem::CriarPagamentos()
{
    Band *b = rlbPagamentoReal = RLNFe.Relatorio.addBand(BandType::Title, 28);
    b->name = QStringLiteral("rlbPagamentoReal");
    const double passo = paisagemCincoColunas(b, quadroPagamento, QStringLiteral("quadroPagamento"), rllPagamento,
                                              QStringLiteral("rllPagamento"), QStringLiteral("PAGAMENTO"));
    for (int c = 0; c < 5; ++c) {
        const double x = paisagemX0 + c * passo;
        paisagemRotulo(b, QString(), QStringLiteral("DESCRIÇÃO"), x + 3, 2, 120, 5, true, paisagemClasseLegenda);
        paisagemRotulo(b, QString(), QStringLiteral("VALOR"), x + 125, 2, passo - 130, 5, true, paisagemClasseLegenda,
                       Alignment::Right);
    }
    // The same grid as the duplicates, but the names count from 0 here, so the first payment is
    // RLPagDescricao0. Pagamentos() counts the same way.
    for (int i = 0; i < 15; ++i) {
        const double x = paisagemX0 + (i % 5) * passo;
        const double y = 13 + (i / 5) * 12;
        const QString n = QString::number(i);
        paisagemRotulo(b, QStringLiteral("RLPagDescricao") + n, QString(), x + 3, y, 120, 7, false, 0);
        paisagemRotulo(b, QStringLiteral("RLPagValor") + n, QString(), x + 125, y, passo - 130, 7, false, 0,
                       Alignment::Right);
    }
}

void TfrlDANFeRLPaisagem::CriarImposto()
{
    const double h = 30;
    Band *b = rlbImposto = RLNFe.Relatorio.addBand(BandType::Title, 2 * h + 2);
    b->name = QStringLiteral("rlbImposto");
    paisagemTituloGirado(b, QString(), QStringLiteral("CÁLCULO"), 2, 0, 2 * h + 2);
    paisagemTituloGirado(b, QString(), QStringLiteral("DO IMPOSTO"), 15, 0, 2 * h + 2);
    // Five boxes of 152 end at 790 and leave 239 for the products total. Imposto() moves the first
    // five when the approximate taxes are not printed, and uses the same edges.
    paisagemLinha(b, 0, h, paisagemX0, paisagemLargura,
                  {{QStringLiteral("BASE DE CÁLCULO DO ICMS"), QStringLiteral("rllBaseICMS"), 152, Alignment::Right},
                   {QStringLiteral("VALOR DO ICMS"), QStringLiteral("rllValorICMS"), 152, Alignment::Right},
                   {QStringLiteral("BASE CÁLC. ICMS SUBSTITUIÇÃO"), QStringLiteral("rllBaseICMSST"), 152,
                    Alignment::Right},
                   {QStringLiteral("VALOR DO ICMS SUBSTITUIÇÃO"), QStringLiteral("rllValorICMSST"), 152,
                    Alignment::Right},
                   {QStringLiteral("VALOR APROXIMADO DOS TRIBUTOS"), QStringLiteral("rllTotalTributos"), 152,
                    Alignment::Right},
                   {QStringLiteral("VALOR TOTAL DOS PRODUTOS"), QStringLiteral("rllTotalProdutos"), 0,
                    Alignment::Right}});
    L(QStringLiteral("rllTotalTributos"))->tag = paisagemClasseValor;
    paisagemLinha(b, h, h, paisagemX0, paisagemLargura,
                  {{QStringLiteral("VALOR DO FRETE"), QStringLiteral("rllValorFrete"), 152, Alignment::Right},
                   {QStringLiteral("VALOR DO SEGURO"), QStringLiteral("rllValorSeguro"), 152, Alignment::Right},
                   {QStringLiteral("DESCONTO"), QStringLiteral("rllDescontos"), 152, Alignment::Right},
                   {QStringLiteral("OUTRAS DESPESAS ACESSÓRIAS"), QStringLiteral("rllAcessorias"), 152,
                    Alignment::Right},
                   {QStringLiteral("VALOR DO IPI"), QStringLiteral("rllValorIPI"), 152, Alignment::Right},
                   {QStringLiteral("VALOR TOTAL DA NOTA"), QStringLiteral("rllTotalNF"), 0, Alignment::Right}});
}

void TfrlDANFeRLPaisagem::CriarTransporte()
{
    const double h = 30;
    Band *b = rlbTransp = RLNFe.Relatorio.addBand(BandType::Title, 3 * h + 4);
    b->name = QStringLiteral("rlbTransp");
    paisagemTituloGirado(b, QStringLiteral("rllTituloTransp1"), QStringLiteral("TRANSPORTADOR"), 2, 0, 3 * h + 2);
    paisagemTituloGirado(b, QStringLiteral("rllTituloTransp2"), QStringLiteral("VOL. TRANSP."), 15, 0, 3 * h + 2);
    paisagemLinha(b, 0, h, paisagemX0, paisagemLargura,
                  {{QStringLiteral("RAZÃO SOCIAL"), QStringLiteral("rllTransNome"), 0},
                   {QStringLiteral("FRETE POR CONTA"), QStringLiteral("rllTransModFrete"), 170},
                   {QStringLiteral("CÓDIGO ANTT"), QStringLiteral("rllTransCodigoANTT"), 90},
                   {QStringLiteral("PLACA DO VEÍCULO"), QStringLiteral("rllTransPlaca"), 90},
                   {QStringLiteral("UF"), QStringLiteral("rllTransUFPlaca"), 35},
                   {QStringLiteral("CNPJ / CPF"), QStringLiteral("rllTransCNPJ"), 130}});
    paisagemLinha(b, h, h, paisagemX0, paisagemLargura,
                  {{QStringLiteral("ENDEREÇO"), QStringLiteral("rllTransEndereco"), 0},
                   {QStringLiteral("MUNICÍPIO"), QStringLiteral("rllTransCidade"), 220},
                   {QStringLiteral("UF"), QStringLiteral("rllTransUF"), 35},
                   {QStringLiteral("INSCRIÇÃO ESTADUAL"), QStringLiteral("rllTransIE"), 130}});
    const auto vol =
        paisagemLinha(b, 2 * h, h, paisagemX0, paisagemLargura,
                      {{QStringLiteral("QUANTIDADE"), QStringLiteral("rllTransQTDE"), 110, Alignment::Right},
                       {QStringLiteral("ESPÉCIE"), QStringLiteral("rllTransEspecie"), 190},
                       {QStringLiteral("MARCA"), QStringLiteral("rllTransMarca"), 190},
                       {QStringLiteral("NUMERAÇÃO"), QStringLiteral("rllTransNumeracao"), 190},
                       {QStringLiteral("PESO BRUTO"), QStringLiteral("rllTransPesoBruto"), 150, Alignment::Right},
                       {QStringLiteral("PESO LÍQUIDO"), QStringLiteral("rllTransPesoLiq"), 0, Alignment::Right}});
    // The frames of the volume row share the name quadroVolume. Transporte() and
    // InitializeComponents() look for that name to stretch them, since this row is the one that
    // grows with the number of volumes.
    quadroTransporte = vol[0].Quadro;
    for (const PaisagemCelula &c : vol)
        c.Quadro->name = QStringLiteral("quadroVolume");
}

void TfrlDANFeRLPaisagem::CriarAvisos()
{
    // Both notices are column headers above the items. Status() decides whether the stamp for a
    // cancelled or denied note shows, and Cabecalho() decides on the contingency notice.
    vxreport::Report &r = RLNFe.Relatorio;
    rlbCanceladaDenegada = r.addBand(BandType::ColumnHeader, 40);
    rlbCanceladaDenegada->name = QStringLiteral("rlbCanceladaDenegada");
    auto *carimbo = paisagemRotulo(rlbCanceladaDenegada, QStringLiteral("RLLCanceladaDenegada"), QString(), 0, 4,
                                   paisagemLargura, 24, true, 0, Alignment::Center);
    carimbo->color = QColor(0x99, 0x99, 0x99);
    m_alargar.push_back(carimbo);

    rlbAvisoContingencia = r.addBand(BandType::ColumnHeader, 30);
    rlbAvisoContingencia->name = QStringLiteral("rlbAvisoContingencia");
    m_alargar.push_back(paisagemRotulo(rlbAvisoContingencia, QStringLiteral("rllAvisoContingencia"), QString(), 0, 2,
                                       paisagemLargura, 9, true, 0, Alignment::Center));
    m_alargar.push_back(paisagemRotulo(rlbAvisoContingencia, QStringLiteral("rllContingencia"), QString(), 0, 16,
                                       paisagemLargura, 7, false, 0, Alignment::Center));
}

void TfrlDANFeRLPaisagem::CriarItens()
{
    vxreport::Report &r = RLNFe.Relatorio;
    Band *c = rlbCabecalhoItens = r.addBand(BandType::ColumnHeader, 37);
    c->name = QStringLiteral("rlbCabecalhoItens");
    c->BeforePrint = [this](Band &, bool &) { rlbCabecalhoItensBeforePrint(); };
    paisagemRotulo(c, QStringLiteral("rllDadosProduto"), QStringLiteral("DADOS DO PRODUTO / SERVIÇOS"), 0, 0, 400, 6,
                   true, paisagemClasseTitulo);
    // The first 11 of the band hold the title and the box takes the other 26. That is why the tops
    // in this header are written as 11 plus an offset.
    rllborda = paisagemQuadro(c, 0, 11, paisagemLargura, 26);
    rllborda->name = QStringLiteral("rllborda");
    rllCinza = paisagemRotulo(c, QStringLiteral("rllCinza"), QString(), 1, 12, paisagemLargura - 2, 5, false, 0);
    rllCinza->transparent = false;
    rllCinza->background = QColor(0xE5, 0xE5, 0xE5);
    rllCinza->height = 24;
    m_alargar.push_back(rllborda);
    m_alargar.push_back(rllCinza);

    Band *it = rlbItens = r.addBand(BandType::Detail, 11);
    it->name = QStringLiteral("rlbItens");
    it->BeforePrint = [this](Band &band, bool &) { rlbItensBeforePrint(band); };
    it->AfterPrint = [this](Band &) { rlbItensAfterPrint(); };
    // The row's background is split in two at the panel border, since later pages treat the halves
    // differently. Both are added before the texts so that they lie behind them, and stay hidden
    // until rlbItensBeforePrint() needs them.
    FundoItem = paisagemRotulo(it, QStringLiteral("FundoItem"), QString(), 1, 0, paisagemPainelEsquerdo - 1, 5,
                               false, 0);
    FundoItem1 = paisagemRotulo(it, QStringLiteral("FundoItem1"), QString(), paisagemPainelEsquerdo + 1, 0,
                                paisagemPainelDireito - 1, 5, false, 0);
    for (vxreport::Label *f : {FundoItem, FundoItem1}) {
        f->transparent = false;
        f->visible = false;
    }
    // On pages without the stub the left panel takes the whole extra width, which benefits the
    // description, while the right panel keeps its width and moves.
    m_alargar.push_back(FundoItem);
    m_mover.push_back(FundoItem1);

    auto legenda = [c](const QString &nome, double x, double w) {
        auto *l = paisagemRotulo(c, nome, QString(), x, 14, w, 4.5, false, paisagemClasseLegenda, Alignment::Center);
        l->wordWrap = true;
        return l;
    };
    // Builds one grid column: two captions, the value label and a divider in both the header and
    // the item band. For a column of the right panel x is relative to 387, and its five controls
    // enter m_mover so that they move together when the stub goes. The item divider also enters
    // m_linhasItem, which makes it follow the height of the row.
    auto coluna = [&](const QString &nome, const QString &legenda1, const QString &legenda2, double x, double w,
                      Alignment a, bool direita) {
        Coluna col;
        const double base = direita ? paisagemPainelEsquerdo + 1 : 0;
        col.Legenda1 = legenda(nome + QStringLiteral("Legenda1"), base + x, w);
        col.Legenda1->caption = legenda1;
        col.Legenda2 = legenda(nome + QStringLiteral("Legenda2"), base + x, w);
        col.Legenda2->caption = legenda2;
        col.Legenda2->top = 11 + 10;
        col.Legenda1->top = 11 + 3;
        auto *v = paisagemRotulo(it, nome, QString(), base + x, 0, w, 7, false, 0, a);
        col.Valor = v;
        col.DivisorCabecalho = paisagemLinhaV(c, base + x + w + 1, 11, 26);
        col.DivisorItem = paisagemLinhaV(it, base + x + w + 1, 0, 11);
        m_linhasItem.push_back(col.DivisorItem);
        if (direita) {
            m_mover.push_back(col.Legenda1);
            m_mover.push_back(col.Legenda2);
            m_mover.push_back(v);
            m_mover.push_back(col.DivisorCabecalho);
            m_mover.push_back(col.DivisorItem);
        }
        return col;
    };
    // The left positions are those Colunas() computes for a code width of 54 with the EAN column
    // shown: code at 2, EAN at 60, description at 134. Colunas() sets them again from the
    // settings.
    m_codigo = coluna(QStringLiteral("txtCodigo"), QString(), QString(), 2, 54, Alignment::Left, false);
    m_codigo.Legenda1->name = QStringLiteral("rlmCodProd");
    m_ean = coluna(QStringLiteral("txtEAN"), QStringLiteral("EAN"), QString(), 60, 70, Alignment::Left, false);
    // The description: a memo that grows downwards with the band.
    m_descricao = coluna(QStringLiteral("rlmDescricao"), QString(), QString(), 134, 200, Alignment::Left, false);
    m_descricao.Legenda1->name = QStringLiteral("rlmDescricaoProduto");
    // The plain label is taken off the band and a memo of the same name takes its place, because a
    // description may need several lines. The label was not in m_mover, as that holds right-hand
    // columns, so no list still points to it.
    it->remove(m_descricao.Valor);
    rlmDescricao = it->add<vxreport::Memo>();
    rlmDescricao->name = QStringLiteral("rlmDescricao");
    rlmDescricao->font = vxreport::reportFont(QStringLiteral("Arial"), 7);
    rlmDescricao->autoStretch = true;
    rlmDescricao->height = 11;
    m_descricao.Valor = rlmDescricao;
    m_alargar.push_back(rlmDescricao);
    m_alargar.push_back(m_descricao.Legenda1);
    m_alargar.push_back(m_descricao.Legenda2);
    // The description's right divider is the right panel's left edge.
    it->remove(m_descricao.DivisorItem);
    c->remove(m_descricao.DivisorCabecalho);
    // The divider has left the band, so its pointer must leave this list too; otherwise
    // rlbItensBeforePrint() would set the height of a control that is gone. This has to happen
    // before the member is cleared, since the member is what is searched for.
    m_linhasItem.erase(std::remove(m_linhasItem.begin(), m_linhasItem.end(), m_descricao.DivisorItem),
                       m_linhasItem.end());
    // With null dividers the width helper in Colunas() skips that step for the description.
    m_descricao.DivisorItem = m_descricao.DivisorCabecalho = nullptr;
    auto *divPainel = paisagemLinhaV(c, paisagemPainelEsquerdo + 1, 11, 26);
    auto *divPainelItem = paisagemLinhaV(it, paisagemPainelEsquerdo + 1, 0, 11);
    m_linhasItem.push_back(divPainelItem);
    m_mover.push_back(divPainel);
    m_mover.push_back(divPainelItem);

    // A column of the right panel: label name, upper and lower caption, position and width within
    // the panel, and alignment.
    struct Def
    {
        const char *nome;
        const char *l1;
        const char *l2;
        double x, w;
        Alignment a;
    };
    // The order is part of the contract: InitializeComponents() takes index 1 as the CST column,
    // and Colunas() takes 4 to 7 as quantity, unit value, total and discount. Indexes 13 and 14
    // are the two rates treated below. A column inserted in the middle shifts them.
    const Def defs[] = {
        {"txtNCM", "NCM / SH", "", 2, 44, Alignment::Center},
        {"txtCST", "CST", "", 50, 22, Alignment::Center},
        {"txtCFOP", "CFOP", "", 76, 22, Alignment::Center},
        {"txtUnidade", "UNID.", "", 102, 23, Alignment::Center},
        {"txtQuantidade", "QUANT.", "", 129, 51, Alignment::Right},
        {"txtValorUnitario", "VALOR", "UNITÁRIO", 182, 62, Alignment::Right},
        {"txtValorTotal", "VALOR", "TOTAL", 247, 43, Alignment::Right},
        {"txtValorDesconto", "VALOR", "DESCONTO", 294, 46, Alignment::Right},
        {"txtBaseICMS", "BASE", "CÁLC. ICMS", 344, 50, Alignment::Right},
        {"txtValorICMS", "VALOR", "I.C.M.S.", 398, 42, Alignment::Right},
        {"txtBaseICMSST", "BASE CALC", "ICMS S.T.", 444, 46, Alignment::Right},
        {"txtValorICMSST", "VALOR", "ICMS S.T.", 494, 42, Alignment::Right},
        {"txtValorIPI", "VALOR", "I.P.I.", 540, 40, Alignment::Right},
        {"txtAliqICMS", "ALÍQ.", "ICMS", 584, 26, Alignment::Right},
        {"txtAliqIPI", "ALÍQ.", "IPI", 614, 25, Alignment::Right},
    };
    // The captions are read as UTF-8 because they contain accents; the names are plain ASCII.
    for (const Def &d : defs)
        m_colunas << coluna(QString::fromLatin1(d.nome), QString::fromUtf8(d.l1), QString::fromUtf8(d.l2), d.x, d.w,
                            d.a, true);
    // The rates share one upper caption.
    m_colunas[13].Legenda1->caption = QStringLiteral("ALÍQUOTAS");
    // Wide enough for both rate columns: from 584 to 639, which is 26 + 4 + 25 = 55. Wrapping is
    // off so that the caption stays on its one line.
    m_colunas[13].Legenda1->width = 55;
    m_colunas[13].Legenda1->wordWrap = false;
    m_colunas[14].Legenda1->caption.clear();
    // Their divider starts under the shared caption.
    m_colunas[13].DivisorCabecalho->top = 11 + 10;
    // From 21 the remaining 16 reach 37, the bottom of the header box.
    m_colunas[13].DivisorCabecalho->height = 16;
    // The last divider is the grid's right edge.
    Coluna &ultima = m_colunas.last();
    // Both dividers are taken out of the lists before the bands drop them. In the opposite order
    // the lists would hold pointers to removed controls, which SemCanhoto() and
    // rlbItensBeforePrint() write to.
    for (vxreport::Draw *div : {ultima.DivisorCabecalho, ultima.DivisorItem}) {
        std::erase(m_mover, static_cast<vxreport::Control *>(div));
        std::erase(m_linhasItem, div);
    }
    c->remove(ultima.DivisorCabecalho);
    it->remove(ultima.DivisorItem);
    ultima.DivisorCabecalho = ultima.DivisorItem = nullptr;
    // The grid's right edge follows the row height and moves right with the panel when the stub
    // goes.
    auto *bordaDireita = paisagemLinhaV(it, paisagemLargura, 0, 11);
    m_linhasItem.push_back(bordaDireita);
    m_mover.push_back(bordaDireita);
    // The left edge follows the row height too, but it is in none of the moving lists, because the
    // grid's left side keeps its place within the bands.
    m_linhasItem.push_back(paisagemLinhaV(it, 0, 0, 11));

    // The item's own information under its line.
    Band *inf = RLBandInfAd = r.addBand(BandType::Detail, 11);
    inf->name = QStringLiteral("RLBandInfAd");
    RLMemoInfAd = inf->add<vxreport::Memo>();
    RLMemoInfAd->name = QStringLiteral("RLMemoInfAd");
    RLMemoInfAd->left = 4;
    RLMemoInfAd->width = paisagemLargura - 8;
    RLMemoInfAd->height = 10;
    RLMemoInfAd->autoStretch = true;
    RLMemoInfAd->font = vxreport::reportFont(QStringLiteral("Arial"), 6);
    quadroInfAd = paisagemLinhaV(inf, 0, 0, 11);
    linhaInfAdDireita = paisagemLinhaV(inf, paisagemLargura, 0, 11);
    // The band is a detail band like the item's own. Whether it prints was decided by
    // rlbItensBeforePrint() for the same row, which set its visible flag and its text.
    inf->BeforePrint = [this](Band &, bool &print) {
        print = RLBandInfAd->visible;
        // The memo may grow over several lines, so the side lines take its measured height instead
        // of the design's 11.
        const double alt = RLMemoInfAd->printHeight(vxreport::PrintContext{});
        quadroInfAd->height = alt;
        linhaInfAdDireita->height = alt;
    };
    inf->AfterPrint = [this](Band &) { RLMemoInfAdAfterPrint(); };

    // The grid's bottom line on every page.
    Band *fecho = r.addBand(BandType::ColumnFooter, 2);
    fecho->name = QStringLiteral("rlbFechaItens");
    auto *linha = paisagemLinhaH(fecho, 0, 1, paisagemLargura);
    m_alargar.push_back(linha);
    // A note without items gets no bottom line, as there is no grid to close.
    fecho->BeforePrint = [this](Band &, bool &print) { print = m_quantItens > 0; };
}

void TfrlDANFeRLPaisagem::CriarContinuacao()
{
    Band *b = rlbContinuacaoInformacoesComplementares = RLNFe.Relatorio.addBand(BandType::Summary, 40);
    b->name = QStringLiteral("rlbContinuacaoInformacoesComplementares");
    b->BeforePrint = [this](Band &band, bool &) { rlbContinuacaoInformacoesComplementaresBeforePrint(band); };
    auto *topo = paisagemLinhaH(b, 0, 4, paisagemLargura);
    m_alargar.push_back(topo);
    auto *titulo = paisagemRotulo(b, QStringLiteral("rllContinuacao"),
                                  QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"), 0, 6, paisagemLargura,
                                  7, true, paisagemClasseTitulo, Alignment::Center);
    m_alargar.push_back(titulo);
    rlmContinuacaoDadosAdicionais = b->add<vxreport::Memo>();
    rlmContinuacaoDadosAdicionais->name = QStringLiteral("rlmContinuacaoDadosAdicionais");
    rlmContinuacaoDadosAdicionais->left = 4;
    rlmContinuacaoDadosAdicionais->top = 18;
    rlmContinuacaoDadosAdicionais->width = paisagemLargura - 8;
    rlmContinuacaoDadosAdicionais->height = 14;
    rlmContinuacaoDadosAdicionais->autoStretch = true;
    rlmContinuacaoDadosAdicionais->tag = paisagemClasseInfCpl;
    rlmContinuacaoDadosAdicionais->font = vxreport::reportFont(QStringLiteral("Arial"), 8);
    m_alargar.push_back(rlmContinuacaoDadosAdicionais);
    auto *esquerda = paisagemLinhaV(b, 0, 4, 32);
    auto *direita = paisagemLinhaV(b, paisagemLargura, 4, 32);
    auto *fundo = paisagemLinhaH(b, 0, 36, paisagemLargura);
    m_mover.push_back(direita);
    m_alargar.push_back(fundo);
    // The frame follows the memo.
    auto antes = b->BeforePrint;
    // The earlier handler is copied and called first, since assigning here replaces it. It decides
    // on the page break; what follows fits the frame to the text.
    b->BeforePrint = [this, antes, fundo, esquerda, direita](Band &band, bool &print) {
        antes(band, print);
        const double alt = rlmContinuacaoDadosAdicionais->printHeight(vxreport::PrintContext{});
        // With a memo of 14 the line's top is 18 + 14 + 2 - 1 = 33, so the line is centred on 34.
        // The side lines start at 4 and get 33 + 1 - 4 = 30, which makes them end at 34 as well.
        fundo->top = rlmContinuacaoDadosAdicionais->top + alt + 2 - 1;
        esquerda->height = direita->height = fundo->top + 1 - 4;
    };
}

void TfrlDANFeRLPaisagem::CriarISSQN()
{
    const double h = 30;
    Band *b = rlbISSQN = RLNFe.Relatorio.addBand(BandType::PageFooter, h + 3);
    b->name = QStringLiteral("rlbISSQN");
    paisagemTituloGirado(b, QString(), QStringLiteral("ISSQN"), 8, 0, h + 2);
    // A quarter of the width, 999 / 4 = 249.75. The last box has width 0 in the list and takes
    // what is left.
    const double q = (paisagemLargura - paisagemX0) / 4;
    paisagemLinha(b, 0, h, paisagemX0, paisagemLargura,
                  {{QStringLiteral("INSCRIÇÃO MUNICIPAL"), QStringLiteral("rllISSQNInscricao"), q},
                   {QStringLiteral("VALOR TOTAL DOS SERVIÇOS"), QStringLiteral("rllISSQNValorServicos"), q,
                    Alignment::Right},
                   {QStringLiteral("BASE DE CÁLCULO DO ISSQN"), QStringLiteral("rllISSQNBaseCalculo"), q,
                    Alignment::Right},
                   {QStringLiteral("VALOR DO ISSQN"), QStringLiteral("rllISSQNValorISSQN"), 0, Alignment::Right}});
}

void TfrlDANFeRLPaisagem::CriarDadosAdicionais()
{
    Band *b = rlbDadosAdicionais = RLNFe.Relatorio.addBand(BandType::PageFooter, 116);
    b->name = QStringLiteral("rlbDadosAdicionais");
    b->BeforePrint = [this](Band &, bool &) { rlbDadosAdicionaisBeforePrint(); };
    // Once the first page's footer is out, the pages that follow have no stub.
    b->AfterPrint = [this](Band &) { SemCanhoto(); };
    const double alt = 100;
    rllTituloDados1 = paisagemTituloGirado(b, QStringLiteral("rllTituloDados1"), QStringLiteral("DADOS"), 2, 2, alt);
    rllTituloDados2 =
        paisagemTituloGirado(b, QStringLiteral("rllTituloDados2"), QStringLiteral("ADICIONAIS"), 15, 2, alt);
    quadroDadosAdicionais = paisagemQuadro(b, paisagemX0, 2, paisagemLargura - paisagemX0, alt);
    quadroDadosAdicionais->name = QStringLiteral("quadroDadosAdicionais");
    // The box for the tax authority starts at 690. Complementary information gets 660 - 6 = 654 of
    // width to its left, and DadosAdicionais() breaks the text by that width.
    const double xFisco = paisagemX0 + 660;
    paisagemLinhaV(b, xFisco, 2, alt)->name = QStringLiteral("linhaDadosFisco");
    paisagemRotulo(b, QStringLiteral("rllInfComplementares"), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"),
                   paisagemX0 + 3, 3, 300, 5, false, paisagemClasseLegenda);
    rlmDadosAdicionais = b->add<vxreport::Memo>();
    rlmDadosAdicionais->name = QStringLiteral("rlmDadosAdicionais");
    rlmDadosAdicionais->left = paisagemX0 + 3;
    rlmDadosAdicionais->top = 12;
    rlmDadosAdicionais->width = xFisco - paisagemX0 - 6;
    // These 88 are the limit against which DadosAdicionais() measures the text. What does not fit
    // goes to the continuation band, unless the box is set to grow.
    rlmDadosAdicionais->height = alt - 12;
    rlmDadosAdicionais->tag = paisagemClasseInfCpl;
    rlmDadosAdicionais->font = vxreport::reportFont(QStringLiteral("Arial"), 8);
    paisagemRotulo(b, QStringLiteral("rllReservadoFisco"), QStringLiteral("RESERVADO AO FISCO"), xFisco + 3, 3, 200,
                   5, false, paisagemClasseLegenda);
    rlmDadosFisco = b->add<vxreport::Memo>();
    rlmDadosFisco->name = QStringLiteral("rlmDadosFisco");
    rlmDadosFisco->left = xFisco + 3;
    rlmDadosFisco->top = 12;
    rlmDadosFisco->width = paisagemLargura - xFisco - 6;
    rlmDadosFisco->height = 50;
    rlmDadosFisco->font = vxreport::reportFont(QStringLiteral("Arial"), 7);
    auto *homolog = paisagemRotulo(b, QStringLiteral("rllHomologacao"), QString(), xFisco + 3, 66,
                                   paisagemLargura - xFisco - 6, 7, true, 0, Alignment::Center);
    homolog->wordWrap = true;
    homolog->height = 30;
    homolog->visible = false;
    paisagemRotulo(b, QStringLiteral("rllUsuario"), QString(), paisagemX0, alt + 3, 500, 6, false, 0);
    paisagemRotulo(b, QStringLiteral("rllSistema"), QString(), paisagemLargura - 400, alt + 3, 400, 6, false, 0,
                   Alignment::Right);
}

// ---- Preparation --------------------------------------------------------------------

void TfrlDANFeRLPaisagem::RLNFeBeforePrint()
{
    // The title starts as a fixed text from the constructor and becomes the digits of the note's
    // key here.
    InitializeComponents();
    if (NFeImpressa)
        RLNFe.Relatorio.title = paisagemDigitos(NFeImpressa->InfNFe.Id);
}

// Prepares the form for one note. The steps change positions, widths and sizes from their current
// state, so they are meant to run once on a fresh form; a second run would add its shifts to the
// first. All coordinates up to PosicionarCanhoto() are those of the design, without the stub's
// offset.
void TfrlDANFeRLPaisagem::InitializeComponents()
{
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TNFe &n = *NFeImpressa;
    vxreport::Report &r = RLNFe.Relatorio;

    TDFeReportFortes::AjustarMargem(r, d);
    rlbCanceladaDenegada->visible = false;

    // Item line height.
    const double base = d.Fonte().Nome == nfCourierNew ? 10 : 11;
    // The spacing setting counts only when it exceeds the base height by more than 2. With Arial
    // the base is 11, so 13 still gives 11 and 14 gives 14; with Courier New the base is 10.
    const double linha = d.EspacoEntreProdutos > base + 2 ? d.EspacoEntreProdutos : base;
    rlbItens->height = linha;
    for (vxreport::Label *f : {FundoItem, FundoItem1})
        f->height = linha;

    // Logo and watermark.
    if (!TDFeReportFortes::CarregarLogo(*rliLogo, d.Logo)) {
        // Without a logo the issuer's name and address take the logo's place as well: 322 of the
        // 330 wide frame.
        rlmEndereco->left = rlmEmitente->left = 4;
        rlmEndereco->width = rlmEmitente->width = 322;
    }
    if (!d.MarcadAgua.isEmpty() && QFileInfo::exists(d.MarcadAgua))
        r.background.load(d.MarcadAgua);

    // Stub summary, system and user.
    auto *resumo = L(QStringLiteral("rllResumo"));
    // The summary needs a text column of its own in the stub. With it the vertical line stands at
    // 25, without it at 15, and the controls to its right follow.
    const double linhaCanhoto = d.ExibeResumoCanhoto ? 25 : 15;
    resumo->visible = d.ExibeResumoCanhoto;
    if (d.ExibeResumoCanhoto)
        resumo->caption = !d.TextoResumoCanhoto.isEmpty()
                              ? d.TextoResumoCanhoto
                              : QStringLiteral("EMISSÃO: ") + paisagemData(n.Ide.dEmi) + QStringLiteral("  -  ") +
                                    QStringLiteral("DEST. / REM.: ") + n.Dest.xNome + QStringLiteral("  -  ") +
                                    QStringLiteral("VALOR TOTAL: R$ ") + paisagemDinheiro(n.Total.ICMSTot.vNF);
    linhaCanhotoVertical->left = linhaCanhoto - 1;
    linhaCanhotoData->left = linhaCanhoto;
    linhaCanhotoData->width = kLarguraCanhoto - linhaCanhoto;
    for (const char *nome : {"rllDataRecebimento", "rllIdentificacao"}) {
        auto *l = L(QString::fromLatin1(nome));
        l->left = linhaCanhoto + 3;
        l->width = std::min(11.0, kLarguraCanhoto - linhaCanhoto - 4);
    }
    auto *usuario = L(QStringLiteral("rllUsuario"));
    // The date and time of printing share this label with the user's name, so they are not printed
    // either when no user is set.
    usuario->visible = !d.Usuario.isEmpty();
    usuario->caption = QStringLiteral("DATA / HORA DA IMPRESSÃO: ") + paisagemDataHora(d.Agora()) +
                       QStringLiteral(" - ") + d.Usuario;
    auto *sistema = L(QStringLiteral("rllSistema"));
    sistema->visible = !d.Sistema.isEmpty();
    sistema->caption = d.Sistema;

    auto *homolog = L(QStringLiteral("rllHomologacao"));
    homolog->visible = n.Ide.tpAmb == taHomologacao;
    homolog->caption = QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL");

    Status();
    Colunas();

    if (d.FormularioContinuo) {
        // For continuous forms the headings, the frames and the issuer's data are left out. The
        // stub's number and series labels are not in this list and go on printing.
        for (const char *nome : {"rllRecebemosDe", "rllResumo", "rllDataRecebimento", "rllIdentificacao", "rllNFe",
                                 "rllDANFE", "rllDocumento1", "rllDocumento2", "rllTipoEntrada", "rllTipoSaida",
                                 "rllEmitente", "rllChaveAcesso"})
            L(QString::fromLatin1(nome))->visible = false;
        // Hides the lines and frames of the stub alone. The other lines of the band are not in
        // m_canhoto and keep their state.
        for (vxreport::Control *c : m_canhoto)
            if (c->kind() == vxreport::Control::Kind::Draw)
                c->visible = false;
        for (const char *nome : {"quadroEmitente", "quadroEntradaSaida", "quadroChave"})
            r.findControl(QString::fromLatin1(nome))->visible = false;
        rliLogo->visible = rlmEmitente->visible = rlmEndereco->visible = false;
    }
    if (d.ExpandeLogoMarca) {
        // The logo replaces the issuer's name and address, and gets nearly the whole frame of 330
        // by 100 with a margin of 4 on each side.
        rlmEmitente->visible = rlmEndereco->visible = false;
        rliLogo->left = 4;
        rliLogo->top = 4;
        rliLogo->width = 322; // as wide as the issuer box holds
        rliLogo->height = 92;
        TDFeReportFortes::AjustarLogo(*rliLogo, d.ExpandeLogoMarcaConfig());
    }

    // Fonts come before the geometry: Fonte() gives value labels a new height, and the rows below
    // are laid out from that height. Text measurements made later, such as the one in
    // DadosAdicionais(), also depend on it.
    Fonte();
    // Row geometry follows AltLinhaComun.
    const double h = std::max(12, d.AltLinhaComun);
    // Moves a band's controls from rows of 30 to rows of h. The row number is the control's top
    // divided by 30, and the rest is its offset inside the row. With h = 24 a caption at 31 is row
    // 1 with offset 1 and goes to 25; the frame at 30 goes to 24 and becomes 25 high.
    auto reposicionar = [h](Band *b, int linhas, double extra) {
        const double h0 = 30;
        for (const auto &c : b->controls()) {
            const int row = int(c->top / h0);
            const double dentro = c->top - row * h0;
            if (row >= linhas)
                continue;
            // Picks the frames of single rows, which are 30 or 31 high. A frame around several
            // rows is taller, keeps its height here and is corrected by the caller.
            if (c->kind() == vxreport::Control::Kind::Draw && c->height >= h0 && c->height <= h0 + 1) {
                c->top = row * h;
                c->height = h + 1;
            } else if (c->tag == paisagemClasseValor) {
                // Values are tied to the row's bottom line and not to its top, so that a lower row
                // takes space from the gap between caption and value.
                c->top = row * h + h - c->height;
            } else if (c->kind() == vxreport::Control::Kind::Label &&
                       static_cast<vxreport::Label *>(c.get())->turned()) {
                c->height = linhas * h - 3;
            } else {
                c->top = row * h + dentro;
            }
        }
        b->height = linhas * h + extra;
    };
    // At 30 the design already fits, so nothing has to move.
    if (h != 30) {
        reposicionar(rlbDestinatario, 3, 4);
        reposicionar(rlbQuandoRetirada, 3, 4);
        reposicionar(rlbQuandoEntrega, 3, 4);
        reposicionar(rlbImposto, 2, 2);
        reposicionar(rlbTransp, 3, 4);
        reposicionar(rlbISSQN, 1, 3);
        // The outer frame of the recipient spans three rows and is passed over by the helper, so
        // it gets its height here, with the usual extra 1.
        quadroDestinatarioExterno->height = 3 * h + 1;
    }
    // The transport frame is 3h + 2 high: its volume row ends one lower.
    for (const auto &c : rlbTransp->controls())
        if (c->name == QLatin1String("quadroVolume"))
            c->height += 1;
    // Issuer's lower box: two rows under the issuer frame.
    for (const auto &c : rlbEmitente->controls()) {
        // The stub shares this band but has its own geometry, and controls above 102 belong to the
        // issuer frame, whose height is fixed.
        if (m_canhoto.contains(c.get()) || c->top < 102)
            continue;
        // The rows were designed at 102 and 132. With h = 24 a frame from the second row lands at
        // 102 + 24 = 126.
        const int row = c->top < 132 ? 0 : 1;
        const double y = 102 + row * h;
        if (c->kind() == vxreport::Control::Kind::Draw)
            c->top = y, c->height = h + 1;
        else if (c->tag == paisagemClasseValor || c->name == QLatin1String("rllDadosVariaveis3"))
            c->top = y + h - c->height;
        else
            c->top = y + 1;
    }
    rlbEmitente->height = 100 + 2 * h + 4;
    RLBFaturaReal->height = h + 6;
    // With h = 30 the frame is 34 high, the values end at 33 and the turned title is 32 long. This
    // band is treated apart because its box is taller than a normal row.
    for (const auto &c : RLBFaturaReal->controls()) {
        if (c->kind() == vxreport::Control::Kind::Draw)
            c->height = h + 4;
        else if (c->tag == paisagemClasseValor)
            c->top = h + 3 - c->height;
        else if (static_cast<vxreport::Label *>(c.get())->turned())
            c->height = h + 2;
    }

    // From here the note's data are written. The fonts must be final, because this step cuts the
    // text by measuring it, and Local() copies the font of the recipient's name.
    DadosAdicionais();
    Cabecalho();
    // Has to follow both Status() and Cabecalho(): the first sets the status text, the second
    // decides whether the portal lines and the contingency bar code show, and this step chooses
    // between them.
    StatusNoLugarDoPortal();
    Emitente();
    Destinatario();
    Local(true);
    Local(false);
    Imposto();
    ISSQN();
    Transporte();
    Fatura();
    Duplicatas();
    Pagamentos();
    // Comes after Transporte() and the invoice step, when the frames have their final heights.
    AjustarTitulosGirados();

    // CST caption by the issuer's regime.
    Coluna &cst = m_colunas[1];
    // Issuers under regime code 1 use CSOSN codes, so the column is headed CSOSN / CST. Both
    // captions are set at 4 points to fit a column 22 wide.
    if (n.Emit.CRT == crt1) {
        cst.Legenda1->caption = QStringLiteral("CSOSN");
        cst.Legenda2->caption = QStringLiteral("/ CST");
        cst.Legenda1->font.setPointSizeF(4);
        cst.Legenda2->font.setPointSizeF(4);
    } else {
        cst.Legenda1->caption = QStringLiteral("CST");
        cst.Legenda2->caption.clear();
        cst.Legenda1->font.setPointSizeF(5);
    }

    if (d.ExpandirDadosAdicionaisAuto)
        ExpandirDadosAdicionais();

    // Last of the geometry steps, as it may shift the bands to make room for the stub. Code that
    // compares or sets design positions has to run before it.
    PosicionarCanhoto();

    // The items.
    m_quantItens = n.Det.Count();
    *m_itens = vxreport::MemoryRowSource({QStringLiteral("ITEM")});
    // The source carries nothing but the item's index. rlbItensBeforePrint() uses it to look the
    // item up in the note.
    for (int i = 0; i < m_quantItens; ++i)
        m_itens->addRow({i});
    m_fundoVisivel = false;
    // The first page's background is drawn before its bands: placed now.
    PosicionarMarcaDagua();
}

// Chooses the status text, the stamp and whether the protocol box shows. A cancellation flag set
// on the printer wins over the status code stored in the note.
void TfrlDANFeRLPaisagem::Status()
{
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TNFe &n = *NFeImpressa;
    auto *xmotivo = L(QStringLiteral("rllXmotivo"));
    auto *protDesc = L(QStringLiteral("rllDadosVariaveis3_Descricao"));
    auto *prot = L(QStringLiteral("rllDadosVariaveis3"));
    auto *carimbo = L(QStringLiteral("RLLCanceladaDenegada"));
    protDesc->visible = true;
    prot->visible = true;
    xmotivo->visible = true;
    rlbCodigoBarras->visible = false;
    if (d.Cancelada) {
        rlbCanceladaDenegada->visible = true;
        xmotivo->caption = QStringLiteral("NF-e CANCELADA");
        carimbo->caption = QStringLiteral("NF-e CANCELADA");
        return;
    }
    const int cStat = n.ProcNFe.cStat;
    if (cStat <= 0) {
        // A note without a status is reported as not sent for normal and SCAN emission. For the
        // other emission types the text stays empty, since the contingency notice explains the
        // missing authorisation.
        if (n.Ide.tpEmis == teNormal || n.Ide.tpEmis == teSCAN) {
            xmotivo->caption = QStringLiteral("NF-E NÃO ENVIADA PARA SEFAZ");
            protDesc->visible = false;
            prot->visible = false;
        }
    } else if (cStat == 100) {
        rlbCodigoBarras->visible = true;
        xmotivo->visible = false;
    } else if (cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155) {
        // Here just the status text changes. The grey stamp across the page appears for the
        // printer's cancellation flag and for denied notes.
        xmotivo->caption = QStringLiteral("NF-e CANCELADA");
    } else if (cStat == 110 || cStat == 205 || cStat == 301 || cStat == 302) {
        xmotivo->caption = QStringLiteral("NF-e DENEGADA");
        carimbo->caption = QStringLiteral("NF-e DENEGADA");
        rlbCanceladaDenegada->visible = true;
    } else {
        // For a code outside the lists above, the reason that came with it is printed as it is,
        // and the protocol box is hidden.
        xmotivo->caption = n.ProcNFe.xMotivo;
        protDesc->visible = false;
        prot->visible = false;
    }
}

void TfrlDANFeRLPaisagem::Cabecalho()
{
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TNFe &n = *NFeImpressa;
    const QString chave = paisagemDigitos(n.InfNFe.Id);
    auto *rllChave = L(QStringLiteral("rllChave"));
    rllChave->caption = FormatarChaveAcesso(chave);
    auto *quadroChave = RLNFe.Relatorio.findControl(QStringLiteral("quadroChave"));
    // The formatted key has to fit its frame with 4 to spare on each side. The size goes down one
    // point at a time and is left alone once it is 5 or less.
    while (vxreport::textWidth(rllChave->font, rllChave->caption) > quadroChave->width - 8 &&
           rllChave->font.pointSizeF() > 5)
        rllChave->font.setPointSizeF(rllChave->font.pointSizeF() - 1);

    rlbCodigoBarras->visible = true;
    rlbCodigoBarras->caption = chave;
    // The width follows from the number of symbols, so the design's 277 is just a starting value.
    rlbCodigoBarras->width = rlbCodigoBarras->codeWidth(chave);
    const QString numero = QStringLiteral("Nº ") + FormatarNumeroDocumentoFiscal(QString::number(n.Ide.nNF));
    // This layout prints the series as it is, without leading zeros.
    const QString serie = QStringLiteral("SÉRIE ") + QString::number(n.Ide.serie);
    L(QStringLiteral("rllNumNF0"))->caption = numero;
    L(QStringLiteral("rllNumNF1"))->caption = numero;
    L(QStringLiteral("rllSERIE0"))->caption = serie;
    L(QStringLiteral("rllSERIE1"))->caption = serie;
    L(QStringLiteral("rllNatOperacao"))->caption = n.Ide.natOp;
    L(QStringLiteral("rllEntradaSaida"))->caption = n.Ide.tpNF == tnEntrada ? QStringLiteral("0") : QStringLiteral("1");

    auto *protDesc = L(QStringLiteral("rllDadosVariaveis3_Descricao"));
    auto *prot = L(QStringLiteral("rllDadosVariaveis3"));
    auto *p1a = L(QStringLiteral("rllDadosVariaveis1a"));
    auto *p1b = L(QStringLiteral("rllDadosVariaveis1b"));
    protDesc->caption = QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO");
    const TdfeTipoEmissao tp = n.Ide.tpEmis;
    rlbCodigoBarrasFS->visible = tp == teContingencia || tp == teFSDA;
    // The notice shows for emission types other than normal. The teDPEC case below hides it again
    // once the note has its own protocol.
    rlbAvisoContingencia->visible = tp != teNormal;
    L(QStringLiteral("rllAvisoContingencia"))->caption =
        QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos");
    p1a->visible = p1b->visible = false;
    // A protocol set on the printer takes precedence over the one stored in the note, which is
    // joined with the date and time of its receipt.
    const QString protNormal = !d.Protocolo.isEmpty()
                                   ? d.Protocolo
                                   : n.ProcNFe.nProt + QStringLiteral(" ") + paisagemDataHora(n.ProcNFe.dhRecbto);
    switch (tp) {
    case teContingencia:
    case teFSDA: {
        protDesc->caption = QStringLiteral("DADOS DA NF-E");
        // The contingency key appears twice: as the second bar code and, formatted in groups, in
        // the box that otherwise holds the protocol. The box is renamed to match.
        const QString cont = TRADuNFe::GerarChaveContingencia(n);
        rlbCodigoBarrasFS->caption = cont;
        rlbCodigoBarrasFS->width = rlbCodigoBarrasFS->codeWidth(cont);
        prot->caption = FormatarChaveAcesso(cont);
        break;
    }
    case teDPEC:
        p1a->visible = p1b->visible = true;
        // Without a protocol the note is still on its advance registration, so the box shows the
        // registration number given to the printer. With one, the note has been authorised since
        // and prints like a normal note, without the notice.
        if (n.ProcNFe.nProt.isEmpty()) {
            rlbAvisoContingencia->visible = true;
            L(QStringLiteral("rllAvisoContingencia"))->caption = QStringLiteral(
                "DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil");
            protDesc->caption = QStringLiteral("NÚMERO DE REGISTRO DO EPEC");
            if (!d.Protocolo.isEmpty())
                prot->caption = d.Protocolo;
        } else {
            rlbAvisoContingencia->visible = false;
            prot->caption = n.ProcNFe.nProt + QStringLiteral(" ") + paisagemDataHora(n.ProcNFe.dhRecbto);
        }
        break;
    case teOffLine:
        break;
    default:
        // The portal lines invite the reader to look the note up, so they need a status. For a
        // note that has none they stay hidden.
        if (n.ProcNFe.cStat > 0)
            p1a->visible = p1b->visible = true;
        prot->caption = protNormal;
        break;
    }
    // Date and reason are printed together or not at all; a date up to 1900 counts as not filled
    // in.
    if (n.Ide.dhCont.isValid() && n.Ide.dhCont.date().year() > 1900 && !n.Ide.xJust.isEmpty())
        L(QStringLiteral("rllContingencia"))->caption = QStringLiteral("Data / Hora da entrada em contingência: ") +
                                                        paisagemDataHora(n.Ide.dhCont) +
                                                        QStringLiteral(" Motivo contingência: ") + n.Ide.xJust;
}

void TfrlDANFeRLPaisagem::StatusNoLugarDoPortal()
{
    // Over the key's bars the status text could not be read (nor the bars):
    // it takes the portal lines' box, which give way, and stays out of the
    // way of the contingency bar code that sits there.
    auto *xmotivo = L(QStringLiteral("rllXmotivo"));
    if (!xmotivo->visible || xmotivo->caption.isEmpty())
        return;
    // The contingency bar code lies where the text would go, and the code has priority.
    if (rlbCodigoBarrasFS->visible) {
        xmotivo->visible = false;
        return;
    }
    auto *p1a = L(QStringLiteral("rllDadosVariaveis1a"));
    auto *p1b = L(QStringLiteral("rllDadosVariaveis1b"));
    xmotivo->top = p1a->top;
    // The status text gets the height of both portal lines, from the top of the first to the
    // bottom of the second. It is read from the labels because Fonte() may have changed them.
    xmotivo->height = p1b->top + p1b->height - p1a->top;
    p1a->visible = p1b->visible = false;
}

void TfrlDANFeRLPaisagem::Emitente()
{
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TNFe &n = *NFeImpressa;
    auto *recebemos = L(QStringLiteral("rllRecebemosDe"));
    // The template with its %s is kept the first time. Taken from the caption again, it would
    // already contain an issuer's name and leave nothing to replace.
    if (m_textoRecebemos.isEmpty())
        m_textoRecebemos = recebemos->caption;
    recebemos->caption = QString(m_textoRecebemos).replace(QStringLiteral("%s"), n.Emit.xNome);
    L(QStringLiteral("rllInscricaoEstadual"))->caption = n.Emit.IE;
    L(QStringLiteral("rllInscrEstSubst"))->caption = n.Emit.IEST;
    L(QStringLiteral("rllCNPJ"))->caption = danferl::DocumentoFormatado(n.Emit.CNPJCPF);
    rlmEmitente->lines = d.NomeImpresso(n.Emit.xNome, n.Emit.xFant);
    const TenderEmit &e = n.Emit.enderEmit;
    QString l1 = e.xLgr.trimmed();
    if (e.nro != QLatin1String("0"))
        l1 += QStringLiteral(", ") + e.nro;
    l1 += QStringLiteral(" ") + (e.xCpl.isEmpty() ? QString() : e.xCpl.trimmed()) + QStringLiteral(" - ") +
          e.xBairro.trimmed() + QStringLiteral(" CEP:") + danferl::CEPFormatado(e.CEP) + QStringLiteral(" - ") +
          e.xMun + QStringLiteral(" - ") + e.UF;
    QStringList linhas{l1, QStringLiteral("TEL: ") + danferl::FoneFormatado(e.fone)};
    if (!d.Site.isEmpty())
        linhas << d.Site;
    if (!d.Email.isEmpty())
        linhas << d.Email;
    rlmEndereco->lines = linhas.join(QLatin1Char('\n'));
    // The address starts where the name ends and stops 4 above the frame's bottom. With the name
    // at 12 and 28 high, it begins at 40 and gets 100 - 40 - 4 = 56.
    rlmEndereco->top = rlmEmitente->bottom();
    rlmEndereco->height = 100 - rlmEndereco->top - 4;
}

void TfrlDANFeRLPaisagem::Destinatario()
{
    const TNFe &n = *NFeImpressa;
    const TDest &dest = n.Dest;
    const TenderDest &e = dest.enderDest;
    L(QStringLiteral("rllDestNome"))->caption = dest.xNome;
    // A foreign recipient's identifier takes the place of the CNPJ or CPF and is printed without
    // formatting.
    L(QStringLiteral("rllDestCNPJ"))->caption =
        !dest.idEstrangeiro.isEmpty() ? dest.idEstrangeiro : danferl::DocumentoFormatado(dest.CNPJCPF);
    L(QStringLiteral("rllEmissao"))->caption = paisagemData(n.Ide.dEmi);
    QString end = e.xLgr;
    // A number of 0 stands for none and is left out, like an empty one: street Rua A with number
    // 10 and complement Sala 2 gives Rua A, 10 Sala 2.
    if (e.nro != QLatin1String("0") && !e.nro.isEmpty())
        end += QStringLiteral(", ") + e.nro;
    if (!e.xCpl.isEmpty())
        end += QStringLiteral(" ") + e.xCpl;
    L(QStringLiteral("rllDestEndereco"))->caption = end;
    L(QStringLiteral("rllDestBairro"))->caption = e.xBairro;
    L(QStringLiteral("rllDestCEP"))->caption = danferl::CEPFormatado(e.CEP);
    L(QStringLiteral("rllSaida"))->caption = paisagemData(n.Ide.dSaiEnt);
    L(QStringLiteral("rllDestCidade"))->caption = e.xMun;
    L(QStringLiteral("rllDestFone"))->caption = danferl::FoneFormatado(e.fone);
    L(QStringLiteral("rllDestUF"))->caption = e.UF;
    L(QStringLiteral("rllDestIE"))->caption = dest.IE;
    QTime hora;
    // Before version 3 of the layout the exit time has a field of its own; from version 3 on it is
    // the time part of the exit date.
    if (n.InfNFe.GetVersao() < 3) {
        if (n.Ide.hSaiEnt.isValid())
            hora = n.Ide.hSaiEnt.time();
    } else if (n.Ide.dSaiEnt.isValid()) {
        hora = n.Ide.dSaiEnt.time();
    }
    // Midnight cannot be told from a time that was not given, so 00:00:00 prints as blank.
    L(QStringLiteral("rllHoraSaida"))->caption =
        hora.isValid() && hora != QTime(0, 0) ? hora.toString(QStringLiteral("hh:mm:ss")) : QString();
}

void TfrlDANFeRLPaisagem::Local(bool ARetirada)
{
    const TNFe &n = *NFeImpressa;
    // The cast gives both branches the same type, so that the conditional yields a reference to
    // the note's own data and the code below serves both places.
    const TRetirada &l = ARetirada ? n.Retirada : static_cast<const TRetirada &>(n.Entrega);
    Band *b = ARetirada ? rlbQuandoRetirada : rlbQuandoEntrega;
    // The street decides: without it the block is not printed, even if other fields are filled.
    b->visible = !l.xLgr.isEmpty();
    const QString p = ARetirada ? QStringLiteral("RLLquadroRetirada") : QStringLiteral("RLLquadroEntrega");
    QString end = l.xLgr;
    if (l.nro != QLatin1String("0") && !l.nro.isEmpty())
        end += QStringLiteral(", ") + l.nro;
    if (!l.xCpl.isEmpty())
        end += QStringLiteral(" - ") + l.xCpl;
    L(p + QStringLiteral("Nome"))->caption = l.xNome;
    L(p + QStringLiteral("Documento"))->caption = danferl::DocumentoFormatado(l.CNPJCPF);
    L(p + QStringLiteral("IE"))->caption = l.IE;
    L(p + QStringLiteral("Endereco"))->caption = end;
    L(p + QStringLiteral("Bairro"))->caption = l.xBairro;
    L(p + (ARetirada ? QStringLiteral("CEP") : QStringLiteral("Cep")))->caption = danferl::CEPFormatado(l.CEP);
    L(p + QStringLiteral("Municipio"))->caption = l.xMun;
    L(p + QStringLiteral("UF"))->caption = l.UF;
    L(p + QStringLiteral("Telefone"))->caption = danferl::FoneFormatado(l.fone);
    // The pickup and delivery values take the recipient name's font.
    const QFont f = L(QStringLiteral("rllDestNome"))->font;
    for (const auto &c : b->controls())
        if (c->tag == paisagemClasseValor)
            static_cast<vxreport::Label *>(c.get())->font = f;
}

void TfrlDANFeRLPaisagem::Imposto()
{
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TICMSTot &t = NFeImpressa->Total.ICMSTot;
    L(QStringLiteral("rllBaseICMS"))->caption = paisagemDinheiro(t.vBC);
    L(QStringLiteral("rllValorICMS"))->caption = paisagemDinheiro(t.vICMS);
    L(QStringLiteral("rllBaseICMSST"))->caption = paisagemDinheiro(t.vBCST);
    L(QStringLiteral("rllValorICMSST"))->caption = paisagemDinheiro(t.vST);
    L(QStringLiteral("rllTotalProdutos"))->caption = paisagemDinheiro(t.vProd);
    L(QStringLiteral("rllValorFrete"))->caption = paisagemDinheiro(t.vFrete);
    L(QStringLiteral("rllValorSeguro"))->caption = paisagemDinheiro(t.vSeg);
    L(QStringLiteral("rllDescontos"))->caption = paisagemDinheiro(t.vDesc);
    L(QStringLiteral("rllAcessorias"))->caption = paisagemDinheiro(t.vOutro);
    L(QStringLiteral("rllValorIPI"))->caption = paisagemDinheiro(t.vIPI);
    L(QStringLiteral("rllTotalNF"))->caption = paisagemDinheiro(t.vNF);

    // The first row's boxes: with the approximate taxes, 152 wide up to 638;
    // without them, 190 apart counting back from the products box.
    const bool tributos = t.vTotTrib.toDouble() > 0 && d.ImprimeTributos == trbNormal;
    // Cells are found by their value labels; frames and captions share their left edge.
    const QStringList nomes = {QStringLiteral("rllBaseICMS"), QStringLiteral("rllValorICMS"),
                               QStringLiteral("rllBaseICMSST"), QStringLiteral("rllValorICMSST"),
                               QStringLiteral("rllTotalTributos")};
    // With the taxes the five boxes keep their design edges. Without them the first four become
    // 190 wide and end at 790, where the products total begins, and the fifth gets width 0, which
    // hides it.
    QList<double> lefts = tributos ? QList<double>{30, 182, 334, 486, 638} : QList<double>{30, 220, 410, 600, 790};
    QList<double> widths = tributos ? QList<double>{152, 152, 152, 152, 152} : QList<double>{190, 190, 190, 190, 0};
    for (int i = 0; i < nomes.size(); ++i) {
        auto *valor = L(nomes[i]);
        // A value label lies 7 right of its frame's edge, so this gives the frame's current left.
        const double velho = valor->left - 7;
        for (const auto &c : rlbImposto->controls()) {
            // Finds the frame and the caption of the same box. The frame lies on the old edge and
            // the caption 3 right of it, both within the tolerance of 4. Comparing the tops leaves
            // out the second row, whose boxes have the same edges.
            if (c->top > valor->top || std::abs(c->left - velho) > 4 || c.get() == valor)
                continue;
            if (c->kind() == vxreport::Control::Kind::Draw) {
                c->left = lefts[i];
                c->width = widths[i];
                c->visible = widths[i] > 0;
            } else {
                c->left = lefts[i] + 3;
                c->width = widths[i] - 6;
                c->visible = widths[i] > 0;
            }
        }
        valor->left = lefts[i] + 7;
        valor->width = widths[i] - 10;
        valor->visible = widths[i] > 0;
    }
    if (tributos)
        L(QStringLiteral("rllTotalTributos"))->caption = paisagemDinheiro(t.vTotTrib);
}

void TfrlDANFeRLPaisagem::ISSQN()
{
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TNFe &n = *NFeImpressa;
    const TISSQNtot &i = n.Total.ISSQNtot;
    L(QStringLiteral("rllISSQNInscricao"))->caption = n.Emit.IM;
    L(QStringLiteral("rllISSQNValorServicos"))->caption = paisagemDinheiro(i.vServ);
    L(QStringLiteral("rllISSQNBaseCalculo"))->caption = paisagemDinheiro(i.vBC);
    L(QStringLiteral("rllISSQNValorISSQN"))->caption = paisagemDinheiro(i.vISS);
    // The setting forces the block. Otherwise it needs a positive sum of service value, base and
    // tax as well as a municipal registration.
    rlbISSQN->visible = d.ExibeDadosISSQN ||
                        ((i.vServ + i.vBC + i.vISS).toDouble() > 0 && !n.Emit.IM.isEmpty());
}

void TfrlDANFeRLPaisagem::Transporte()
{
    const TNFe &n = *NFeImpressa;
    const TTransp &t = n.Transp;
    bool ok = false;
    const TdfeVersaoDF versao = DblToVersaoDF(ok, n.InfNFe.GetVersao());
    L(QStringLiteral("rllTransNome"))->caption = t.Transporta.xNome;
    // If the note's version is not recognised, the freight description is taken from the 4.00
    // table.
    L(QStringLiteral("rllTransModFrete"))->caption = ModFreteToDescStr(t.modFrete, ok ? versao : ve400);
    L(QStringLiteral("rllTransCodigoANTT"))->caption = t.veicTransp.RNTC;
    L(QStringLiteral("rllTransPlaca"))->caption = t.veicTransp.placa;
    L(QStringLiteral("rllTransUFPlaca"))->caption = t.veicTransp.UF;
    L(QStringLiteral("rllTransCNPJ"))->caption = danferl::DocumentoFormatado(t.Transporta.CNPJCPF);
    L(QStringLiteral("rllTransEndereco"))->caption = t.Transporta.xEnder;
    L(QStringLiteral("rllTransCidade"))->caption = t.Transporta.xMun;
    L(QStringLiteral("rllTransUF"))->caption = t.Transporta.UF;
    L(QStringLiteral("rllTransIE"))->caption = t.Transporta.IE;

    const QStringList nomes = {QStringLiteral("rllTransQTDE"),      QStringLiteral("rllTransEspecie"),
                               QStringLiteral("rllTransMarca"),     QStringLiteral("rllTransNumeracao"),
                               QStringLiteral("rllTransPesoBruto"), QStringLiteral("rllTransPesoLiq")};
    // Fills one line of volume data. A quantity or weight of zero prints as blank, so an unfilled
    // field is not read as a measured zero. Weights have three decimals.
    auto preencher = [](const QList<vxreport::Label *> &ls, const TVolCollectionItem &v) {
        ls[0]->caption = v.qVol != 0 ? QString::number(v.qVol) : QString();
        ls[1]->caption = v.esp;
        ls[2]->caption = v.marca;
        ls[3]->caption = v.nVol;
        ls[4]->caption = v.pesoB.toDouble() != 0
                             ? dfeutil::FormatarFloatBR(v.pesoB.toDouble(), QStringLiteral(",0.000"))
                             : QString();
        ls[5]->caption = v.pesoL.toDouble() != 0
                             ? dfeutil::FormatarFloatBR(v.pesoL.toDouble(), QStringLiteral(",0.000"))
                             : QString();
    };
    QList<vxreport::Label *> fontes;
    for (const QString &nome : nomes)
        fontes << L(nome);
    const int quant = t.Vol.Count();
    if (quant == 0) {
        // Without volumes the row stays in its design height with empty boxes.
        for (vxreport::Label *l : fontes)
            l->caption.clear();
        return;
    }
    preencher(fontes, *t.Vol[0]);
    // Each further volume gets copies of the first line's labels, one label height lower. The
    // first line must already have its final font and position, since the copies are placed
    // relative to it.
    const double alturaRotulo = fontes[0]->height;
    for (int i = 1; i < quant; ++i) {
        QList<vxreport::Label *> novos;
        for (vxreport::Label *f : fontes) {
            auto *l = danferl::CopiaRotulo(rlbTransp, *f, i);
            l->top = f->top + i * alturaRotulo;
            novos << l;
        }
        preencher(novos, *t.Vol[i]);
    }
    // The volumes' frames grow one label height per further volume.
    const double extra = (quant - 1) * alturaRotulo;
    // Three volumes with labels 14 high add 28 to the row's frames, and the turned titles and the
    // band get the same amount below. Without it the bottom volumes would run over the frame.
    for (const auto &c : rlbTransp->controls())
        if (c->name == QLatin1String("quadroVolume"))
            c->height += extra;
    for (const auto &c : rlbTransp->controls())
        if (c->kind() == vxreport::Control::Kind::Label && static_cast<vxreport::Label *>(c.get())->turned())
            c->height += extra;
    rlbTransp->height += extra;
}

void TfrlDANFeRLPaisagem::Fatura()
{
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TNFe &n = *NFeImpressa;
    const TFat &f = n.Cobr.Fat;
    auto *pag = L(QStringLiteral("RlbDadoPagamento"));
    RLBFaturaReal->visible = d.ExibeCampoFatura;
    // From version 4 on the box is headed as invoice data and appears only with an invoice number.
    // Earlier versions show the payment term instead, and cash or term payments show the box even
    // without a number.
    if (n.InfNFe.GetVersao() >= 4) {
        L(QStringLiteral("rllPagamentoLegenda"))->caption.clear();
        pag->caption = QStringLiteral("DADOS DA FATURA");
        RLBFaturaReal->visible = !f.nFat.isEmpty() && d.ExibeCampoFatura;
    } else {
        switch (n.Ide.indPag) {
        case ipg0:
            pag->caption = QStringLiteral("PAGAMENTO A VISTA");
            break;
        case ipg1:
            pag->caption = QStringLiteral("PAGAMENTO A PRAZO");
            break;
        default:
            pag->caption = QStringLiteral("OUTROS");
            RLBFaturaReal->visible = !f.nFat.isEmpty() && d.ExibeCampoFatura;
            break;
        }
    }
    const QStringList legendas = {QStringLiteral("rllNumeroLegenda"), QStringLiteral("rllValorOriginalLegenda"),
                                  QStringLiteral("rllValorDescontoLegenda"),
                                  QStringLiteral("rllValorLiquidoLegenda")};
    const QStringList textos = {QStringLiteral("NÚMERO"), QStringLiteral("VALOR ORIGINAL"),
                                QStringLiteral("VALOR DESCONTO"), QStringLiteral("VALOR LÍQUIDO")};
    const QStringList valores = {QStringLiteral("RlbDadoNumero"), QStringLiteral("RlbDadoValorOriginal"),
                                 QStringLiteral("RlbDadoValorDesconto"), QStringLiteral("RlbDadoValorLiquido")};
    // Without an invoice number the four captions and amounts are blanked together, so that the
    // box does not show zero amounts for an invoice that does not exist.
    const bool tem = !f.nFat.isEmpty();
    const QStringList conteudo = {f.nFat, paisagemDinheiro(f.vOrig), paisagemDinheiro(f.vDesc),
                                  paisagemDinheiro(f.vLiq)};
    for (int i = 0; i < 4; ++i) {
        L(legendas[i])->caption = tem ? textos[i] : QString();
        L(valores[i])->caption = tem ? conteudo[i] : QString();
    }
}

void TfrlDANFeRLPaisagem::Duplicatas()
{
    const TNFe &n = *NFeImpressa;
    const int total = n.Cobr.Dup.Count();
    rlbFatura->visible = total > 0;
    for (int i = 1; i <= 15; ++i)
        for (const char *p : {"rllFatNum", "rllFatData", "rllFatValor"})
            L(QString::fromLatin1(p) + QString::number(i))->caption.clear();
    // The grid has fifteen places, so duplicates from the sixteenth on are not printed here.
    const int quant = std::min(total, 15);
    for (int i = 0; i < quant; ++i) {
        const TDupCollectionItem &dup = *n.Cobr.Dup[i];
        const QString k = QString::number(i + 1);
        L(QStringLiteral("rllFatNum") + k)->caption = dup.nDup;
        L(QStringLiteral("rllFatData") + k)->caption = paisagemData(dup.dVenc);
        L(QStringLiteral("rllFatValor") + k)->caption = paisagemDinheiro(dup.vDup);
    }
    rllFatura->caption = quant < 6 ? QStringLiteral("DUPL") : QStringLiteral("DUPLICATA");
    // Rounds up to whole lines of five: 5 entries give (5 + 4) / 5 = 1, and 6 give 2. Two lines
    // make the frame 27 + 12 = 39 and the band 40. At least one line is kept for an empty list.
    const int linhas = std::max(1, (quant + 4) / 5);
    quadroFatura->height = 27 + 12 * (linhas - 1);
    rlbFatura->height = quadroFatura->height + 1;
    rllFatura->top = 1;
    rllFatura->height = rlbFatura->height - 3;
    paisagemCaber(*rllFatura);
}

void TfrlDANFeRLPaisagem::Pagamentos()
{
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TNFe &n = *NFeImpressa;
    const int total = n.pag.Count();
    // The box is one of several settings for showing payments; with another setting the labels are
    // still filled but the band stays hidden.
    rlbPagamentoReal->visible = d.ExibeCampoDePagamento == eipQuadro && total > 0;
    for (int i = 0; i < 15; ++i) {
        L(QStringLiteral("RLPagDescricao") + QString::number(i))->caption.clear();
        L(QStringLiteral("RLPagValor") + QString::number(i))->caption.clear();
    }
    const int quant = std::min(total, 15);
    for (int i = 0; i < quant; ++i) {
        const TpagCollectionItem &p = *n.pag[i];
        L(QStringLiteral("RLPagDescricao") + QString::number(i))->caption = TPagToDescricao(p.tPag, p.xPag);
        L(QStringLiteral("RLPagValor") + QString::number(i))->caption = paisagemDinheiro(p.vPag);
    }
    // Up to five payments use one line, and the low frame has room for the short title alone.
    rllPagamento->caption = quant < 6 ? QStringLiteral("PAGT") : QStringLiteral("PAGAMENTO");
    const int linhas = std::max(1, (quant + 4) / 5);
    quadroPagamento->height = 27 + 12 * (linhas - 1);
    rlbPagamentoReal->height = quadroPagamento->height + 1;
    rllPagamento->height = rlbPagamentoReal->height - 3;
    paisagemCaber(*rllPagamento);
}

// A box's turned titles start 1 below its frame's top and are 3 shorter than the frame.
void TfrlDANFeRLPaisagem::AjustarTitulosGirados()
{
    for (Band *b : {rlbDestinatario, rlbQuandoRetirada, rlbQuandoEntrega, RLBFaturaReal, rlbImposto, rlbTransp,
                    rlbISSQN}) {
        // Takes the highest top and the lowest bottom of the band's visible frames as one outline.
        // For the recipient this is 0 to 91, so its titles start at 1 and are 88 long.
        double topo = 0, fundo = 0;
        bool achou = false;
        for (const auto &c : b->controls())
            if (c->kind() == vxreport::Control::Kind::Draw && c->visible) {
                topo = achou ? std::min(topo, c->top) : c->top;
                fundo = achou ? std::max(fundo, c->bottom()) : c->bottom();
                achou = true;
            }
        // With no visible frame there is nothing to align to, and the titles stay where they are.
        if (!achou)
            continue;
        for (const auto &c : b->controls())
            if (c->kind() == vxreport::Control::Kind::Label && static_cast<vxreport::Label *>(c.get())->turned()) {
                auto *l = static_cast<vxreport::Label *>(c.get());
                l->top = topo + 1;
                l->height = fundo - topo - 3;
                if (!l->wordWrap)
                    paisagemCaber(*l);
            }
    }
}

void TfrlDANFeRLPaisagem::Colunas()
{
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TNFe &n = *NFeImpressa;

    // Code, EAN and description.
    const double larguraCodigo = std::max(10, d.LarguraCodProd);
    // Puts the captions and the value of a column at x with width w, and both dividers at x + w. A
    // caller that wants the dividers elsewhere has to move them afterwards, as is done for the
    // quantity columns.
    auto largura = [](Coluna &c, double x, double w) {
        for (vxreport::Control *ctl : {static_cast<vxreport::Control *>(c.Legenda1),
                                       static_cast<vxreport::Control *>(c.Legenda2), c.Valor}) {
            ctl->left = x;
            ctl->width = w;
        }
        if (c.DivisorCabecalho)
            c.DivisorCabecalho->left = x + w;
        if (c.DivisorItem)
            c.DivisorItem->left = x + w;
    };
    largura(m_codigo, 2, larguraCodigo);
    // x runs along the end of the columns placed so far. A code width of 54 gives 58; with the EAN
    // column, which starts at 60 and is 70 wide, it becomes 132. The description takes the rest up
    // to the right panel.
    double x = 2 + larguraCodigo + 2;
    const bool ean = d.ExibeEAN();
    for (vxreport::Control *c : {static_cast<vxreport::Control *>(m_ean.Legenda1),
                                 static_cast<vxreport::Control *>(m_ean.Legenda2), m_ean.Valor,
                                 static_cast<vxreport::Control *>(m_ean.DivisorCabecalho),
                                 static_cast<vxreport::Control *>(m_ean.DivisorItem)})
        c->visible = ean;
    if (ean) {
        largura(m_ean, x + 2, 70);
        x += 2 + 70 + 2;
    }
    const double xNCM = paisagemPainelEsquerdo + 1;
    largura(m_descricao, x + 2, xNCM - x - 2 - 3);
    // The memo keeps 24 away from the right panel. If that leaves less than 40, the distance
    // shrinks to 3: with a code width of 250 and the EAN shown, the memo starts at 330, where 387
    // - 24 - 330 = 33 is too little, so it gets 54.
    rlmDescricao->width = xNCM - 24 - rlmDescricao->left;
    if (rlmDescricao->width < 40)
        rlmDescricao->width = xNCM - rlmDescricao->left - 3;

    // Captions of the code and the description.
    auto legendaLarga = [](Coluna &c, const QString &curta, const QString &longa, double limiteLinhas,
                           double limiteTexto) {
        // Two separate limits apply to the width: up to limiteLinhas the caption gets height for
        // two lines, and below limiteTexto the short wording is used. A code column of 54 gets
        // both; a description 250 wide gets one line and the long text.
        const bool duas = c.Legenda1->width <= limiteLinhas;
        c.Legenda1->top = 11 + (duas ? 3 : 8);
        c.Legenda1->height = duas ? 16 : 8;
        c.Legenda1->caption = c.Legenda1->width < limiteTexto ? curta : longa;
        c.Legenda2->visible = false;
    };
    legendaLarga(m_codigo, QStringLiteral("CÓDIGO DO PROD. / SERV."), QStringLiteral("CÓDIGO DO PRODUTO / SERVIÇO"), 90,
                 114);
    legendaLarga(m_descricao, QStringLiteral("DESCR. PROD. / SERV."),
                 QStringLiteral("DESCRIÇÃO DO PRODUTO / SERVIÇO"), 128, 73);
    // The code's caption is kept at the upper position whatever its width, which overrides what
    // the helper chose.
    m_codigo.Legenda1->top = 11 + 3;
    m_descricao.Legenda1->top = 11 + (m_descricao.Legenda1->width <= 128 ? 3 : 8);

    // Quantity, unit value, total and discount.
    Coluna &qtd = m_colunas[4], &unit = m_colunas[5], &tot = m_colunas[6], &desc = m_colunas[7];
    const double base = paisagemPainelEsquerdo + 1;
    const bool comDesconto = d.ExibirDescontoItem(n.Total.ICMSTot.vDesc.toDouble());
    for (vxreport::Control *c : {static_cast<vxreport::Control *>(desc.Legenda1),
                                 static_cast<vxreport::Control *>(desc.Legenda2), desc.Valor})
        c->visible = comDesconto;
    if (comDesconto) {
        largura(qtd, base + 129, 51);
        largura(unit, base + 182, 62);
        unit.DivisorCabecalho->left = unit.DivisorItem->left = base + 244;
        largura(tot, base + 247, 43);
        tot.DivisorCabecalho->left = tot.DivisorItem->left = base + 292;
    } else {
        // Quantity, unit value and total share the discount's width.
        const double inicio = base + 129, fim = base + 340;
        // The three columns share 340 - 129 = 211, less 12 for the gaps: 199 / 3 rounds to 66.
        // Quantity starts at 129, unit value at 199 and total at 269. The total takes the
        // remaining 71, so the rounding does not leave a gap at the right.
        const double w = std::round((fim - inicio - 12) / 3);
        largura(qtd, inicio, w);
        qtd.DivisorCabecalho->left = qtd.DivisorItem->left = inicio + w + 2;
        largura(unit, inicio + w + 4, w);
        unit.DivisorCabecalho->left = unit.DivisorItem->left = inicio + 2 * w + 6;
        largura(tot, inicio + 2 * w + 8, fim - (inicio + 2 * w + 8));
        tot.DivisorCabecalho->left = tot.DivisorItem->left = fim + 2;
    }
    auto duasLinhas = [](Coluna &c, const QString &uma, const QString &cima, const QString &baixo, double limite) {
        // Below the limit the caption is split over two labels, otherwise it stands in one at mid
        // height. With the discount column, the unit value is 62 wide and keeps one line, as the
        // limit is 62, while the total is 43 and below 53, so it is split.
        if (c.Legenda1->width < limite) {
            c.Legenda1->caption = cima;
            c.Legenda2->caption = baixo;
            c.Legenda1->visible = c.Legenda2->visible = true;
            c.Legenda1->top = 11 + 3;
            c.Legenda2->top = 11 + 10;
        } else {
            c.Legenda1->caption = uma;
            c.Legenda1->top = 11 + 8;
            c.Legenda2->visible = false;
        }
    };
    qtd.Legenda1->caption = qtd.Legenda1->width < 48 ? QStringLiteral("QUANT.") : QStringLiteral("QUANTIDADE");
    qtd.Legenda1->top = 11 + 8;
    qtd.Legenda2->visible = false;
    duasLinhas(unit, QStringLiteral("VALOR UNITÁRIO"), QStringLiteral("VALOR"), QStringLiteral("UNITÁRIO"), 62);
    duasLinhas(tot, QStringLiteral("VALOR TOTAL"), QStringLiteral("VALOR"), QStringLiteral("TOTAL"), 53);

    // The discount as value or percentage; the percentage turns the net value off for the run.
    desc.Legenda1->top = 11 + 3;
    desc.Legenda2->top = 11 + 10;
    desc.Legenda2->caption = QStringLiteral("DESCONTO");
    if (d.ImprimeDescPorPercentual) {
        desc.Legenda1->caption = QStringLiteral("PERC.(%)");
        // The printer's own setting is changed because rlbItensBeforePrint() reads it for every
        // item. The old value is stored under the printer, and the flag tells this form's
        // destructor to deal with it.
        if (d.ImprimeTotalLiquido) {
            auto &t = paisagemTotaisLiquidos()[DANFeComponente];
            if (t.Formularios++ == 0)
                t.Original = d.ImprimeTotalLiquido;
            m_restaurarTotalLiquido = true;
            d.ImprimeTotalLiquido = false;
        }
    } else {
        desc.Legenda1->caption = QStringLiteral("VALOR");
    }
    if (d.ImprimeTotalLiquido) {
        // The net heading needs both caption lines, so a one-line heading is turned into two
        // first.
        if (!tot.Legenda2->visible) {
            tot.Legenda1->caption = QStringLiteral("VALOR");
            tot.Legenda1->top = 11 + 3;
            tot.Legenda2->visible = true;
        }
        // The two columns change roles: the total column shows the discount and the discount
        // column the net value. rlbItensBeforePrint() writes the amounts in the same exchanged
        // order.
        tot.Legenda2->caption = QStringLiteral("DESCONTO");
        desc.Legenda2->caption = QStringLiteral("LÍQUIDO");
    }
}

void TfrlDANFeRLPaisagem::DadosAdicionais()
{
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TNFe &n = *NFeImpressa;
    const QString texto = d.TextoInformacoesComplementares(n);
    const QFont fonte = rlmDadosAdicionais->font;
    const double largura = rlmDadosAdicionais->width;
    const double limite = rlmDadosAdicionais->height;
    // Whole lines only: the height of the text as the memo shows it.
    auto altura = [&](const QString &t) { return vxreport::textHeight(fonte, t, largura, true); };
    QString visivel = texto;
    bool continua = false;
    // With automatic expansion the whole text stays in the box, and ExpandirDadosAdicionais()
    // makes the box grow instead.
    if (!d.ExpandirDadosAdicionaisAuto && altura(texto) > limite) {
        continua = true;
        while (!visivel.isEmpty() && altura(visivel) > limite) {
            int corte = -1;
            for (QChar c : {QChar(' '), QChar('\r'), QChar('\n')})
                corte = std::max(corte, int(visivel.lastIndexOf(c)));
            // Cuts at the last blank or line break, and drops that character too, so each round
            // gets shorter and the loop ends. Of AB CD EF the first cut leaves AB CD. A text
            // without a break does not stay partly: it becomes empty and goes whole to the
            // continuation.
            visivel = corte < 0 ? QString() : visivel.left(corte);
        }
    }
    rlbContinuacaoInformacoesComplementares->visible = continua;
    // The visible part is a prefix of the text, so its length is where the rest begins. Trimming
    // removes the blank at which it was cut.
    rlmContinuacaoDadosAdicionais->lines = continua ? texto.mid(visivel.size()).trimmed() : QString();
    rlmDadosAdicionais->lines = visivel;
    rlmDadosFisco->lines = n.ProcNFe.xMsg;
}

void TfrlDANFeRLPaisagem::ExpandirDadosAdicionais()
{
    // The box grows with its text; the frame lines reach the memo's bottom + 2
    // and the turned titles keep to the frame.
    const double alt = std::max(rlmDadosAdicionais->height,
                                vxreport::textHeight(rlmDadosAdicionais->font, rlmDadosAdicionais->lines,
                                                     rlmDadosAdicionais->width, true));
    // The box does not become lower than designed, because alt is at least the memo's height. With
    // 88 the bottom is 12 + 88 + 2 = 102 and the band 116, as in the design; with 120 they are 134
    // and 148.
    rlmDadosAdicionais->height = alt;
    const double fundo = rlmDadosAdicionais->top + alt + 2;
    quadroDadosAdicionais->height = fundo - quadroDadosAdicionais->top;
    RLNFe.Relatorio.findControl(QStringLiteral("linhaDadosFisco"))->height = quadroDadosAdicionais->height;
    rllTituloDados1->caption = QStringLiteral("DADOS");
    rllTituloDados2->caption = QStringLiteral("ADIC.");
    // The titles are fitted to the new frame length, since AjustarTitulosGirados() does not cover
    // this band.
    for (vxreport::Label *t : {rllTituloDados1, rllTituloDados2}) {
        t->top = quadroDadosAdicionais->top + 2;
        t->height = quadroDadosAdicionais->height - 4;
        paisagemCaber(*t);
    }
    L(QStringLiteral("rllUsuario"))->top = fundo + 1;
    L(QStringLiteral("rllSistema"))->top = fundo + 1;
    rlbDadosAdicionais->height = fundo + 14;
}

void TfrlDANFeRLPaisagem::PosicionarCanhoto()
{
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const vxreport::PageSetup &p = RLNFe.Relatorio.page;
    const double altura = p.bottomLimit() - p.marginTop();
    // The stub spans the printable height.
    for (vxreport::Control *c : m_canhoto) {
        // Stub controls that end at 700 or below were designed to reach the foot of the page and
        // are stretched to the real printable height. Those that end higher, such as the number
        // block that ends at 116, keep their size.
        if (c->top + c->height >= 700)
            c->height = altura - c->top;
    }
    // The date box is measured from the foot of the page, so its line and its label have to move
    // with the height. The extra 1 centres the line, which is 2 high, on its position.
    linhaCanhotoData->top = altura - 162 - 1;
    L(QStringLiteral("rllDataRecebimento"))->top = altura - 160;
    L(QStringLiteral("rllIdentificacao"))->height = altura - 286;

    const double w = kLarguraCanhoto + kLarguraDivisao;
    if (d.PosCanhoto == prRodape) {
        // The divider at the right end and the stub after it; the bands keep their place.
        const double divisao = RLNFe.Relatorio.bandWidth() - w;
        // With the stub on the right the bands stay at the left edge and m_deslocamento stays 0.
        // The divider is set to the middle of its strip, and the other stub controls move behind
        // that strip.
        for (vxreport::Control *c : m_canhoto) {
            if (c->name == QLatin1String("pnlDivisao"))
                c->left = divisao + kLarguraDivisao / 2 - 1;
            else
                c->left += divisao + kLarguraDivisao;
        }
    } else {
        // With the stub on the left the bands move right by its width and the divider's.
        Deslocar(w);
    }
}

void TfrlDANFeRLPaisagem::Deslocar(double ADx)
{
    // The sum is kept for two uses: SemCanhoto() takes the shift back with it, and
    // PosicionarMarcaDagua() centres the watermark on the shifted bands. Moving the bands by
    // another way would break both.
    m_deslocamento += ADx;
    for (const auto &b : RLNFe.Relatorio.bands())
        for (const auto &c : b->controls())
            if (!m_canhoto.contains(c.get()))
                c->left += ADx;
}

void TfrlDANFeRLPaisagem::Fonte()
{
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TFonte &f = d.Fonte();
    const QString familia = TFonte::NomeDaFonte(f.Nome);
    rlmEmitente->font.setPointSizeF(f.TamanhoFonteRazaoSocial);
    // Passes over all text controls once and decides size, weight and family from the class in
    // tag. Sizes, tops and widths are changed relative to what the design gave, so the loop is
    // meant for a form not yet treated.
    for (vxreport::Control *c : RLNFe.Relatorio.allControls()) {
        if (!c->isTextControl())
            continue;
        auto *t = static_cast<vxreport::TextControl *>(c);
        double tamanho = t->font.pointSizeF();
        bool negrito = t->font.bold();
        const int classe = c->tag;
        // The duplicates' values have class 0 and are picked by their band. They are just brought
        // down when too large: with a setting of 5 the limit is 6, so their 7 becomes 6, while
        // with the default of 8 they stay at 7.
        const bool duplicata = c->band() == rlbFatura && tamanho > f.TamanhoFonteDemaisCampos + 1;
        if (classe == paisagemClasseMemoEndereco || classe == paisagemClasseValor || duplicata) {
            negrito = f.Negrito;
            // The setting is one point below the size used: the default of 8 prints values at 9.
            tamanho = f.TamanhoFonteDemaisCampos + 1;
        }
        // Complementary information has a size setting of its own, which replaces the design's
        // size for the box and its continuation.
        if (classe == paisagemClasseInfCpl)
            tamanho = f.TamanhoFonteInformacoesComplementares;
        QString nome = t->font.family(); // the family the control has
        switch (f.Nome) {
        case nfCourierNew:
            // Courier New is applied to all classes, and since its letters are wide, plain texts
            // and the address go down one point.
            nome = familia;
            if (classe == 0 || classe == paisagemClasseMemoEndereco)
                tamanho -= 1;
            if (classe == paisagemClasseTitulo)
                c->top -= 1;
            break;
        case nfTimesNewRoman:
        case nfArial:
            // With Times New Roman or Arial the complementary information keeps the family it was
            // designed with.
            if (classe != paisagemClasseInfCpl)
                nome = familia;
            if (classe == paisagemClasseMemoEndereco)
                tamanho -= 1;
            break;
        }
        // Settings and deductions together could go very low, so 3 points is the smallest size
        // used.
        t->font = vxreport::reportFont(nome, std::max(3.0, tamanho), negrito);
        // In a PDF a value aligned left gives up some width at its right.
        if ((classe == paisagemClasseMemoEndereco || classe == paisagemClasseValor) &&
            t->alignment == Alignment::Left)
            t->width -= AjusteLarguraPDF;
        // Values keep their bottom line and take their new font's height.
        if (classe == paisagemClasseValor && c->kind() == vxreport::Control::Kind::Label) {
            // The bottom is read before the height changes. A value that grows from 12 to 15
            // starts 3 higher and still stands on the line of its box.
            const double fundo = c->bottom();
            c->height = vxreport::lineHeight(t->font) + 1;
            c->top = fundo - c->height;
        }
    }
    if (f.Nome == nfCourierNew) {
        auto *num = L(QStringLiteral("rllNumNF1"));
        num->font.setPointSizeF(std::max(3.0, num->font.pointSizeF() - 2));
        num->top += 1;
    }
    // Turned texts keep to their boxes: half a point less while too long.
    for (vxreport::Control *c : RLNFe.Relatorio.allControls()) {
        if (c->kind() != vxreport::Control::Kind::Label)
            continue;
        auto *l = static_cast<vxreport::Label *>(c);
        // The stub's turned texts are left out: fitting starts from 6 points and would undo their
        // larger sizes, such as the 9 of the NF-e mark.
        if (l->turned() && !l->wordWrap && !m_canhoto.contains(l))
            paisagemCaber(*l);
    }
    // The address memo: its own size, 7 when unset.
    rlmEndereco->font.setPointSizeF(f.TamanhoFonteEndereco > 0 ? f.TamanhoFonteEndereco : 7);
    rlmEmitente->font.setPointSizeF(f.TamanhoFonteRazaoSocial);
}

// ---- Band handlers --------------------------------------------------------------------

void TfrlDANFeRLPaisagem::rlbEmitenteBeforePrint(Band &)
{
    // The bar code stands in front of the status text that lies under it.
    const int pagina = RLNFe.Relatorio.context().pageNumber;
    // The first page keeps what InitializeComponents() prepared. The switches below are made in
    // the page header's handler so that they hold for the bands that follow it.
    if (pagina <= 1)
        return;
    // The tax and additional data blocks belong to the first page. Hidden on the later ones, they
    // leave their height to the items.
    rlbISSQN->visible = false;
    rlbDadosAdicionais->visible = false;
    // A note without items can still reach a second page through the continuation text, and the
    // column headings would then stand over nothing.
    if (m_quantItens == 0) {
        rlbCabecalhoItens->visible = false;
        return;
    }
    rlbCabecalhoItens->visible = true;
    L(QStringLiteral("rllDadosProduto"))->caption = QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS");
    rlbCabecalhoItens->height = 35 + 2;
    // On later pages the recipient, tax and transport blocks are missing, so the position computed
    // between them and the footer does not apply and a fixed top is used.
    RLNFe.Relatorio.background.top = 300;
}

void TfrlDANFeRLPaisagem::rlbCabecalhoItensBeforePrint()
{
    // The right panel starts 1 after the left one: kept by the design's columns.
}

void TfrlDANFeRLPaisagem::rlbItensBeforePrint(Band &ABand)
{
    TRADuNFeDANFeRL &d = *DANFeComponente;
    const TNFe &n = *NFeImpressa;
    // The row holds the index that InitializeComponents() stored, counted from 0 like the note's
    // item list.
    m_item = m_itens->value(QStringLiteral("ITEM")).toInt();
    const TDetCollectionItem &det = *n.Det[m_item];
    const TProd &p = det.Prod;
    const TICMS &icms = det.Imposto.ICMS;
    auto txt = [this](const char *nome) { return L(QString::fromLatin1(nome)); };
    txt("txtCodigo")->caption = p.cProd;
    txt("txtEAN")->caption = p.cEAN;
    rlmDescricao->lines = d.DescricaoProdutoImpressa(n, m_item);
    txt("txtNCM")->caption = p.NCM;
    // The origin digit goes in front of the tax situation code: origin 0 with CST 60 prints as
    // 060.
    txt("txtCST")->caption = OrigToStr(icms.orig) + d.CodigoSituacaoTributaria(n.Emit.CRT, icms.CSOSN, icms.CST);
    txt("txtCFOP")->caption = p.CFOP;
    QString unidade, quantidade, unitario;
    switch (d.ImprimeValor) {
    case iuTributavel:
        unidade = p.uTrib;
        quantidade = d.FormatarQuantidade(p.qTrib.toDouble());
        unitario = d.FormatarValorUnitario(p.vUnTrib);
        break;
    case iuComercialETributavel:
        // Two units are printed only when they differ. With the same unit the case falls through
        // to the commercial one, so the line does not repeat itself.
        if (p.uCom != p.uTrib) {
            unidade = d.UnidadesImpressas(p.uCom, p.uTrib);
            quantidade = d.QuantidadesImpressas(p.qCom.toDouble(), p.qTrib.toDouble());
            unitario = d.ValoresUnitariosImpressos(p.vUnCom, p.vUnTrib);
            break;
        }
        [[fallthrough]];
    case iuComercial:
        unidade = p.uCom;
        quantidade = d.FormatarQuantidade(p.qCom.toDouble());
        unitario = d.FormatarValorUnitario(p.vUnCom);
        break;
    }
    txt("txtUnidade")->caption = unidade;
    txt("txtQuantidade")->caption = quantidade;
    txt("txtValorUnitario")->caption = unitario;
    const double desconto = d.ValorDescontoImpresso(p.qCom.toDouble(), p.vUnCom, p.vDesc.toDouble());
    // With the net value on, the columns exchange their contents to match the headings set in
    // Colunas(). For a product value of 100 and a discount of 10, the total column shows 10 and
    // the discount column 90.
    if (d.ImprimeTotalLiquido) {
        txt("txtValorTotal")->caption = dfeutil::FormatarFloatBR(desconto);
        txt("txtValorDesconto")->caption = dfeutil::FormatarFloatBR(p.vProd.toDouble() - desconto);
    } else {
        txt("txtValorTotal")->caption = paisagemDinheiro(p.vProd);
        txt("txtValorDesconto")->caption = dfeutil::FormatarFloatBR(desconto, QStringLiteral(",0.00"));
    }
    txt("txtBaseICMS")->caption = paisagemDinheiro(icms.vBC);
    txt("txtValorICMS")->caption = paisagemDinheiro(icms.vICMS);
    txt("txtBaseICMSST")->caption = paisagemDinheiro(icms.vBCST);
    txt("txtValorICMSST")->caption = paisagemDinheiro(icms.vICMSST);
    txt("txtValorIPI")->caption = paisagemDinheiro(det.Imposto.IPI.vIPI);
    txt("txtAliqICMS")->caption = paisagemDinheiro(icms.pICMS);
    txt("txtAliqIPI")->caption = paisagemDinheiro(det.Imposto.IPI.pIPI);

    // The item's information band.
    QString inf = det.infAdProd.trimmed();
    inf.replace(QLatin1Char(';'), QLatin1Char('\n'));
    RLMemoInfAd->lines = inf;
    // Decides for the next detail band, which belongs to the same item. It prints when there is
    // text and the setting asks for it to be printed separately.
    RLBandInfAd->visible = !inf.isEmpty() && d.ExibeInforAdicProduto == infSeparadamente;

    // The line is as tall as its description; the grid lines and backgrounds follow.
    const double alt = std::max(ABand.height, rlmDescricao->printHeight(vxreport::PrintContext{}));
    // The description can be taller than the row, so the grid lines and the background take the
    // larger height. The values themselves stay on the first line.
    for (vxreport::Draw *l : m_linhasItem)
        l->height = alt;
    FundoItem->height = FundoItem1->height = alt;
    FundoItem->background = FundoItem1->background = CorFundoItem;
    // The flag changes after each printed item and starts as false, so the second, fourth and
    // following even items are coloured.
    FundoItem->visible = FundoItem1->visible = d.AlternaCoresProdutos && m_fundoVisivel;
}

void TfrlDANFeRLPaisagem::rlbItensAfterPrint()
{
    // Alternate colours: hidden, shown, hidden ... from the first item on.
    if (DANFeComponente->AlternaCoresProdutos)
        m_fundoVisivel = !m_fundoVisivel;
}

void TfrlDANFeRLPaisagem::RLMemoInfAdAfterPrint()
{
    // The band's width follows the grid: SemCanhoto widens both together.
}

void TfrlDANFeRLPaisagem::rlbDadosAdicionaisBeforePrint()
{
    PosicionarMarcaDagua();
}

void TfrlDANFeRLPaisagem::PosicionarMarcaDagua()
{
    // The watermark halfway between the items header and the additional data.
    vxreport::Image &m = RLNFe.Relatorio.background;
    const vxreport::PageSetup &p = RLNFe.Relatorio.page;
    // Adds up the bands above the items that are visible, starting from the top margin. A new band
    // above the items has to be added to this list, or the watermark sits too high.
    double topoItens = p.marginTop();
    for (Band *b : {rlbEmitente, rlbDestinatario, rlbQuandoRetirada, rlbQuandoEntrega, RLBFaturaReal, rlbFatura,
                    rlbPagamentoReal, rlbImposto, rlbTransp, rlbCanceladaDenegada, rlbAvisoContingencia})
        if (b->visible)
            topoItens += b->height;
    const double topoDados = p.bottomLimit() - rlbDadosAdicionais->height - (rlbISSQN->visible ? rlbISSQN->height : 0);
    // With the items starting at 400 and the footer at 600, the middle is 500; a picture 400 high
    // then starts at 300.
    m.top = topoItens + int((topoDados - topoItens) / 2) - int(m.height / 2);
    // The shift is added so that the picture is centred on the bands and not on the page: (1029 -
    // 500) / 2 gives 264 from their left edge.
    m.left = p.marginLeft() + m_deslocamento + int((paisagemLargura - m.width) / 2);
}

void TfrlDANFeRLPaisagem::rlbContinuacaoInformacoesComplementaresBeforePrint(Band &ABand)
{
    // Coming right after the first page's items, the continuation starts on a new page unless the
    // setting allows it there. From the second page on it follows without a break.
    ABand.pageBreakBefore = RLNFe.Relatorio.context().pageNumber == 1 &&
                            !DANFeComponente->ImprimeContinuacaoDadosAdicionaisPrimeiraPagina;
}

void TfrlDANFeRLPaisagem::SemCanhoto()
{
    // The widths and positions below are increased by fixed amounts, so the change must happen
    // once. The flag stops a second call from widening the bands again.
    if (!m_canhotoVisivel)
        return;
    m_canhotoVisivel = false;
    const double w = kLarguraCanhoto + kLarguraDivisao;
    for (vxreport::Control *c : m_canhoto)
        c->visible = false;
    // The bands start where the stub stood and take its width.
    Deslocar(-m_deslocamento);
    // The three lists together keep the layout connected: frames and the description grow by the
    // full width, and what lies right of them moves by it. A control in two lists would be changed
    // twice.
    for (vxreport::Control *c : m_alargar)
        c->width += w;
    // Contents centred in a box that grew by w are centred again when they move by half of it.
    for (vxreport::Control *c : m_moverMetade)
        c->left += w / 2;
    for (vxreport::Control *c : m_mover)
        c->left += w;
    // The item information spans the whole grid, so its memo gets the extra width too. It is not
    // in m_alargar and is treated here by itself.
    RLMemoInfAd->width += w;
}
