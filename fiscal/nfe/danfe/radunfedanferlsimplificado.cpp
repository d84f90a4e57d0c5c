/*
 * Lays out and fills the simplified NF-e print on a 90 mm wide page of unlimited height, with a
 * label variant that leaves out the items and their totals. The constructor builds the bands and
 * controls in design units and attaches the hooks. When the report starts, RLNFeBeforePrint fits
 * the layout to the page, chooses the visible bands and loads one row per item into m_itens, the
 * report's row source. The band hooks then write their texts from NFeImpressa and DANFeComponente,
 * which must both be set by then. Hooks reach controls by name, so a name changed in the
 * constructor must change in the hooks too.
 */
#include "radunfedanferlsimplificado.h"

#include "dfeconversaotributos.h"
#include "dfenfe.h"
#include "dfeutil.h"
#include "radunfedanferlclass.h"

#include <algorithm>

namespace {

using vxreport::Alignment;

const QString kSimplFonte = QStringLiteral("Courier New");

// Keeps the digits and drops the rest. The Id of an NF-e carries the letters "NFe" before its 44
// digits, and Code 128 C can encode digits only, so the key goes through here before it reaches
// the bar code.
QString simplDigitos(const QString &s)
{
    QString d;
    for (QChar c : s)
        if (c.isDigit())
            d += c;
    return d;
}

// An invalid date gives an empty text, so a note without a receipt or issue time prints its
// caption with nothing after it.
QString simplDataHora(const QDateTime &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QString simplValor(rtl::Currency v)
{
    return dfeutil::FormatarFloatBR(v.toDouble());
}

// Street, number (left out when it is "0"), complement and district when
// present, then town/ UF.
QString simplEndereco(const TenderEmit &e)
{
    // Serves both the issuer and the recipient. For example, street "Rua A", number "0", no
    // complement, district "Centro", town "Campinas" and UF "SP" give "Rua A, Centro, Campinas/
    // SP". The tests use trimmed texts, but the parts are added as they came.
    QString endereco = e.xLgr;
    if (e.nro.trimmed() != QLatin1String("0"))
        endereco += QStringLiteral(", ") + e.nro;
    if (!e.xCpl.trimmed().isEmpty())
        endereco += QStringLiteral(", ") + e.xCpl;
    if (!e.xBairro.trimmed().isEmpty())
        endereco += QStringLiteral(", ") + e.xBairro;
    return endereco + QStringLiteral(", ") + e.xMun + QStringLiteral("/ ") + e.UF;
}

// "CNPJ: ..." (or the caption given) and " IE: ...".
QString simplDocumentos(const QString &rotulo, const QString &documento, const QString &IE)
{
    // The " IE: " caption stays even when the registration is empty, so the line keeps the same
    // form for every party.
    return rotulo + danferl::DocumentoFormatado(documento.trimmed()) + QStringLiteral(" IE: ") + IE;
}

// A party's memo: name, address and documents, one line each.
QString simplLinhas(const QStringList &linhas)
{
    return linhas.join(QLatin1Char('\n'));
}

// The emission-type label: only a note in contingency or FS-DA says so.
QString simplTipoEmissao(TdfeTipoEmissao tpEmis)
{
    return tpEmis == teContingencia || tpEmis == teFSDA ? QStringLiteral("CONTINGENCIA FS-DA")
                                                        : QStringLiteral("EMISSÃO NORMAL");
}

// The name is the key by which Rotulo finds the label later; captions that never change are given
// an empty one. The height comes from the font, so a larger size needs no height of its own.
vxreport::Label *simplRotulo(vxreport::Band *b, const QString &nome, const QString &texto, double left,
                             double top, double width, double tamanho = 6, bool negrito = false,
                             Alignment alinhamento = Alignment::Left)
{
    auto *l = b->add<vxreport::Label>();
    l->name = nome;
    l->caption = texto;
    l->left = left;
    l->top = top;
    l->width = width;
    l->font = vxreport::reportFont(kSimplFonte, tamanho, negrito);
    l->height = vxreport::lineHeight(l->font) + 1;
    l->alignment = alinhamento;
    return l;
}

// A memo that grows with its lines and makes its band grow.
vxreport::Memo *simplMemo(vxreport::Band *b, const QString &nome, double left, double top, double width,
                          double tamanho = 6, bool negrito = false, Alignment alinhamento = Alignment::Left)
{
    // Starts one line high; autoStretch lets it grow at print time. Long names, addresses and
    // descriptions rely on this, because the bands are created with room for few lines.
    auto *m = b->add<vxreport::Memo>();
    m->name = nome;
    m->left = left;
    m->top = top;
    m->width = width;
    m->font = vxreport::reportFont(kSimplFonte, tamanho, negrito);
    m->height = vxreport::lineHeight(m->font) + 1;
    m->alignment = alinhamento;
    m->autoStretch = true;
    return m;
}

vxreport::Band *simplBanda(vxreport::Report &r, vxreport::BandType tipo, const QString &nome, double altura,
                           bool linhaAcima = false)
{
    vxreport::Band *b = r.addBand(tipo, altura);
    b->name = nome;
    b->borderTop = linhaAcima;
    return b;
}

// Columns of the item lines, as drawn (the first line's code and description
// follow LarguraCodProd when the report starts).
struct SimplColuna
{
    const char *legenda;
    // Name of the memo in the second item band that shows this column's value;
    // rlb05b_Desc_ItensBeforePrint looks it up by this text.
    const char *valor;
    double left, width;
    Alignment alinhamento;
};
// One table places both the captions and the figures, so a column moved here moves in both bands.
// The last column ends at 254 + 79 = 333 design units. The texts are read as Latin-1, so an
// accented caption would need the reading changed to UTF-8 as well.
const SimplColuna kSimplColunasItem[] = {
    {"Cfop", "rlmProdutoCFOP", 0, 30, Alignment::Left},
    {"Cst", "rlmProdutoCST", 32, 46, Alignment::Left},
    {"Qtd", "rlmProdutoQTDE", 80, 60, Alignment::Right},
    {"Und", "rlmProdutoUnidade", 144, 30, Alignment::Left},
    {"V.Unit. (R$)", "rlmProdutoValor", 176, 76, Alignment::Right},
    {"V.Item (R$)", "rlmProdutoTotal", 254, 79, Alignment::Right},
};

// Runs while the program's static objects are initialized, before any report is asked for. The
// comma expression discards the result of the registration and yields true, which gives the call a
// constant to initialize.
[[maybe_unused]] const bool kSimplRegistrado =
    (TRADuNFeDANFeRL::RegistrarLayout(TLayoutDANFeRL::Simplificado, &TfrlDANFeRLSimplificado::Criar), true);

} // namespace

// Named by the library's link options (--undefined), so that every program
// linking the NF-e library takes this unit and the layout's registration.
extern "C" void vx_nfe_danfe_simplificado_registrado() {}

// Positions are in design units across the width w; AjustarLargura stretches them to the real band
// later. The hooks capture this, so the object must stay at its address for as long as the report
// can run.
TfrlDANFeRLSimplificado::TfrlDANFeRLSimplificado()
{
    using vxreport::BandType;
    vxreport::Report &r = RLNFe.Relatorio;
    const double w = kLarguraProjeto;
    r.page.paper = vxreport::PaperSize::Custom;
    r.page.customMm = QSizeF(90, 500);
    r.page.unlimitedHeight = true;
    r.page.marginLeftMm = 1;
    r.page.marginRightMm = 1;
    // The report keeps the address of the member, not its rows. RLNFeBeforePrint may therefore
    // replace the contents of m_itens, but the object itself must live as long as the report.
    r.source = &m_itens;
    m_itens.setColumns({QStringLiteral("Item")});

    // Key, protocol and bar code (first page only).
    vxreport::Band *chave = simplBanda(r, BandType::Title, QStringLiteral("rlb01_Chave"), 100);
    simplRotulo(chave, QStringLiteral("RLLabel17"), QStringLiteral("DANFE Simplificado da NF-e"), 0, 1, w, 8, true,
                Alignment::Center);
    auto *barras = chave->add<vxreport::Barcode>();
    barras->name = QStringLiteral("RLBarcode1");
    barras->symbology = vxreport::BarcodeKind::Code128C;
    barras->top = 17;
    // No left or width is given here: both depend on the length of the key and are worked out in
    // rlb01_ChaveBeforePrint.
    barras->height = 36;
    barras->moduleWidth = 1;
    simplRotulo(chave, QString(), QStringLiteral("CHAVE DE ACESSO"), 0, 57, w, 6, true, Alignment::Center);
    simplRotulo(chave, QStringLiteral("rllChave"), QString(), 0, 67, w, 6, false, Alignment::Center);
    simplRotulo(chave, QStringLiteral("rllDescricao"), QStringLiteral("Protocolo de Autorização:"), 0, 79, w, 6,
                true, Alignment::Center);
    simplRotulo(chave, QStringLiteral("rllProtocolo"), QString(), 0, 89, w, 6, false, Alignment::Center);
    chave->BeforePrint = [this](vxreport::Band &, bool &) { rlb01_ChaveBeforePrint(); };

    // Issuer: logo above its data.
    vxreport::Band *emitente = simplBanda(r, BandType::Title, QStringLiteral("rlb02_Emitente"), 96, true);
    auto *logo = emitente->add<vxreport::Image>();
    logo->name = QStringLiteral("rliLogo");
    logo->left = (w - 200) / 2;
    logo->top = 3;
    logo->width = 200;
    logo->height = 60;
    logo->center = true;
    logo->scaled = true;
    // The top of 66 leaves 3 units under the default logo (3 + 60 + 3). The band's hook moves the
    // memo when the logo is expanded or cannot be loaded.
    simplMemo(emitente, QStringLiteral("rlmEmitente"), 0, 66, w, 6, false, Alignment::Center);
    emitente->BeforePrint = [this](vxreport::Band &b, bool &) { rlb02_EmitenteBeforePrint(b); };

    // General data of the note.
    vxreport::Band *dados = simplBanda(r, BandType::ColumnHeader, QStringLiteral("rlb03_DadosGerais"), 42, true);
    simplRotulo(dados, QStringLiteral("rllTipoEmissao"), QStringLiteral("EMISSÃO NORMAL"), 0, 3, w, 7, true,
                Alignment::Center);
    simplRotulo(dados, QStringLiteral("lblNumero"), QString(), 0, 17, 190);
    simplRotulo(dados, QString(), QStringLiteral("0 - ENTRADA / 1 - SAÍDA"), w - 150, 17, 130, 6, false,
                Alignment::Right);
    // The boxed digit answers the legend to its left, which ends at w - 20, so the box at w - 16
    // clears it by 4 units.
    vxreport::Label *es = simplRotulo(dados, QStringLiteral("rllEntradaSaida"), QString(), w - 16, 15, 14, 7, true,
                                      Alignment::Center);
    es->height = 13;
    es->borderLeft = es->borderTop = es->borderRight = es->borderBottom = true;
    es->layout = vxreport::VAlignment::Middle;
    simplRotulo(dados, QStringLiteral("rllEmissao"), QString(), 0, 29, 190);
    dados->BeforePrint = [this](vxreport::Band &, bool &) { rlb03_DadosGeraisBeforePrint(); };

    // Recipient and the message of the note's state.
    vxreport::Band *dest = simplBanda(r, BandType::ColumnHeader, QStringLiteral("rlb04_Destinatario"), 40, true);
    simplRotulo(dest, QString(), QStringLiteral("DESTINATÁRIO"), 0, 3, w, 6, true, Alignment::Center);
    simplMemo(dest, QStringLiteral("rlmDestinatario"), 0, 13, w);
    vxreport::Label *msg =
        simplRotulo(dest, QStringLiteral("rllMsgTipoEmissao"), QString(), 0, 28, w, 7, true, Alignment::Center);
    msg->wordWrap = true;
    msg->autoStretch = true;
    dest->BeforePrint = [this](vxreport::Band &b, bool &) { rlb04_DestinatarioBeforePrint(b); };

    // Item captions.
    vxreport::Band *cab = simplBanda(r, BandType::ColumnHeader, QStringLiteral("rlb05a_Cab_Itens"), 23, true);
    cab->borderBottom = true;
    simplRotulo(cab, QString(), QStringLiteral("Item"), 0, 2, 20);
    simplRotulo(cab, QStringLiteral("RLLabelCodigo"), QStringLiteral("Codigo"), 24, 2, 54);
    simplRotulo(cab, QStringLiteral("RLLabelDescricao"), QStringLiteral("Descrição do Produto"), 80, 2, w - 80);
    // The "Cst" caption is the one column heading that gets a name, because RLNFeBeforePrint
    // rewrites it by the issuer's tax regime. The choice compares the caption text itself, so
    // changing that text in the table means changing it here too.
    for (const SimplColuna &c : kSimplColunasItem)
        simplRotulo(cab, QString::fromLatin1(c.legenda) == QLatin1String("Cst") ? QStringLiteral("rlCST") : QString(),
                    QString::fromLatin1(c.legenda), c.left, 12, c.width, 6, false, c.alinhamento);

    // Item lines: number, code and description, then the figures.
    vxreport::Band *item = simplBanda(r, BandType::Detail, QStringLiteral("rlb05b_Desc_Itens"), 11);
    simplMemo(item, QStringLiteral("rlmProdutoItem"), 0, 1, 20);
    simplMemo(item, QStringLiteral("rlmProdutoCodigo"), 24, 1, 54);
    simplMemo(item, QStringLiteral("rlmProdutoDescricao"), 80, 1, w - 80);
    item->BeforePrint = [this](vxreport::Band &, bool &) { rlb05b_Desc_ItensBeforePrint(); };
    // This second line of an item has no hook of its own: rlb05b_Desc_ItensBeforePrint, attached
    // to the band above, fills its memos as well. The two bands must stay in this order, or the
    // figures would belong to another item.
    vxreport::Band *itemCont = simplBanda(r, BandType::Detail, QStringLiteral("rlb05b_Desc_Itens_Cont"), 11);
    for (const SimplColuna &c : kSimplColunasItem)
        simplMemo(itemCont, QString::fromLatin1(c.valor), c.left, 0, c.width, 6, false, c.alinhamento);

    // The line closing the items; its width is the layout's.
    vxreport::Band *fim = simplBanda(r, BandType::ColumnFooter, QStringLiteral("rlb05c_Lin_Itens"), 3);
    auto *linha = fim->add<vxreport::Draw>();
    linha->name = QStringLiteral("rlsLinhaItens");
    linha->shape = vxreport::Draw::Line;
    linha->top = 1;
    // AjustarLargura reads this width as the width the controls are currently laid out for. The
    // line must span the whole design width, or every control would be scaled by a wrong factor.
    linha->width = w;
    linha->height = 1;

    // Totals.
    vxreport::Band *totais = simplBanda(r, BandType::Summary, QStringLiteral("rlb06a_Totais"), 32);
    simplMemo(totais, QStringLiteral("rlmPagDesc"), 0, 2, w / 2, 6, true);
    simplMemo(totais, QStringLiteral("rlmPagValor"), w / 2, 2, w / 2, 6, true, Alignment::Right);
    totais->BeforePrint = [this](vxreport::Band &, bool &) { rlb06a_TotaisBeforePrint(); };

    vxreport::Band *tributos = simplBanda(r, BandType::Summary, QStringLiteral("rlb06b_Tributos"), 13);
    simplMemo(tributos, QStringLiteral("rllTributos"), 0, 1, w);
    tributos->BeforePrint = [this](vxreport::Band &, bool &) { rlb06b_TributosBeforePrint(); };

    // Invoice.
    vxreport::Band *fatura = simplBanda(r, BandType::Summary, QStringLiteral("rlbFaturaReal"), 35, true);
    simplRotulo(fatura, QString(), QStringLiteral("FATURA"), 0, 2, w, 6, true, Alignment::Center);
    struct CampoFatura
    {
        const char *nome, *legenda, *valor;
        double left, width;
        Alignment alinhamento;
    };
    const CampoFatura camposFatura[] = {
        {"RLLabelPagamento", "PAGAMENTO", "RlbDadoPagamento", 0, 84, Alignment::Left},
        {"RLLabelNUmero", "NÚMERO", "RlbDadoNumero", 86, 56, Alignment::Left},
        {"RLLabelValor", "Valor", "RlbDadoValorOriginal", 142, 54, Alignment::Right},
        {"RLLabelDesconto", "Desconto", "RlbDadoValorDesconto", 198, 54, Alignment::Right},
        {"RLLabelLIQ", "Valor Liquido", "RlbDadoValorLiquido", 258, 75, Alignment::Right},
    };
    // The captions are read as UTF-8 because "NÚMERO" has an accent, while the control names are
    // plain ASCII. Each entry makes a caption and, 10 units below it, the value label that Fatura
    // fills.
    for (const CampoFatura &c : camposFatura) {
        simplRotulo(fatura, QString::fromLatin1(c.nome), QString::fromUtf8(c.legenda), c.left, 12, c.width, 6, true,
                    c.alinhamento);
        simplRotulo(fatura, QString::fromLatin1(c.valor), QString(), c.left, 22, c.width, 6, false, c.alinhamento);
    }

    // Duplicates: the captions, then one row per duplicate.
    vxreport::Band *dup = simplBanda(r, BandType::Summary, QStringLiteral("rlbFatura"),
                                     kAlturaLinhaDuplicata * kMaxDuplicatas, true);
    simplRotulo(dup, QString(), QStringLiteral("DUPLICATAS"), 0, 1, 72, 6, true);
    simplRotulo(dup, QString(), QStringLiteral("Nº DUPLICATA"), 76, 1, 110, 6, true);
    simplRotulo(dup, QString(), QStringLiteral("VENC."), 190, 1, 60, 6, true);
    simplRotulo(dup, QString(), QStringLiteral("VALOR"), 253, 1, 80, 6, true, Alignment::Right);
    for (int i = 1; i <= kMaxDuplicatas; ++i) {
        // The first row starts below the captions at 11 and each further one is a row height
        // lower, so row 3 is at 11 + 2 * kAlturaLinhaDuplicata. The rows are numbered from 1, and
        // Duplicatas builds the same names from its 0-based index plus 1.
        const double top = 11 + kAlturaLinhaDuplicata * (i - 1);
        simplRotulo(dup, QStringLiteral("rllFatNum%1").arg(i), QString(), 76, top, 110);
        simplRotulo(dup, QStringLiteral("rllFatData%1").arg(i), QString(), 190, top, 60);
        simplRotulo(dup, QStringLiteral("rllFatValor%1").arg(i), QString(), 253, top, 80, 6, false, Alignment::Right);
    }

    // The label's single total.
    vxreport::Band *totalEtiqueta =
        simplBanda(r, BandType::Summary, QStringLiteral("rlb06a_Totais_Etiqueta"), 14, true);
    simplRotulo(totalEtiqueta, QString(), QStringLiteral("VALOR TOTAL DA NOTA FISCAL:"), 0, 2, 200, 7, true);
    simplRotulo(totalEtiqueta, QStringLiteral("rllValorTotalNotaFiscal"), QString(), 200, 2, w - 200, 7, true,
                Alignment::Right);

    // Additional information.
    vxreport::Band *adicionais = simplBanda(r, BandType::Summary, QStringLiteral("RLBand1"), 14, true);
    simplMemo(adicionais, QStringLiteral("rlmDadosAdicionais"), 0, 2, w);

    r.BeforePrint = [this](vxreport::Report &) { RLNFeBeforePrint(); };
}

TfrlDANFeRLSimplificado::~TfrlDANFeRLSimplificado() = default;

// Searches the bands in order and returns the first of that name, or null when none has it. The
// callers use the result directly, so they must ask for names the constructor has set.
vxreport::Band *TfrlDANFeRLSimplificado::Banda(const QString &ANome) const
{
    for (const auto &b : RLNFe.Relatorio.bands())
        if (b->name == ANome)
            return b.get();
    return nullptr;
}

vxreport::Label *TfrlDANFeRLSimplificado::Rotulo(const QString &ANome) const
{
    return RLNFe.Relatorio.find<vxreport::Label>(ANome);
}

// The control must be a memo, whatever its name suggests: rllTributos, for one, is created as a
// memo and has to be looked up here, not through Rotulo.
vxreport::Memo *TfrlDANFeRLSimplificado::Memo(const QString &ANome) const
{
    return RLNFe.Relatorio.find<vxreport::Memo>(ANome);
}

// Scales left and width of every control by the ratio between the real band width and the closing
// line's width; tops, heights and fonts stay. With a factor of 1.1, the quantity column at 80, 60
// wide, goes to 88, 66 wide. The line is scaled with the rest and so ends up as wide as the band,
// which makes a second call with the same page leave everything alone.
void TfrlDANFeRLSimplificado::AjustarLargura()
{
    vxreport::Report &r = RLNFe.Relatorio;
    auto *linha = r.find<vxreport::Draw>(QStringLiteral("rlsLinhaItens"));
    if (!linha || linha->width <= 0)
        return;
    const double fator = r.bandWidth() / linha->width;
    if (qFuzzyCompare(fator, 1.0))
        return;
    for (vxreport::Control *c : r.allControls()) {
        c->left *= fator;
        c->width *= fator;
    }
}

// The order matters: the margins come first because they bear on the band width that
// AjustarLargura measures, and the code column is set after the scaling so that LarguraCodProd is
// taken as given and not stretched.
void TfrlDANFeRLSimplificado::RLNFeBeforePrint()
{
    vxreport::Report &r = RLNFe.Relatorio;
    const TNFe &nfe = *NFeImpressa;
    const TRADuNFeDANFeRL &danfe = *DANFeComponente;

    r.title = QStringLiteral("NF-e: ") + danferl::NumeroFormatado(nfe.Ide.nNF);
    TDFeReportFortes::AjustarMargem(r, danfe);
    AjustarLargura();

    // The code column takes the printer's width; the description follows it.
    auto *codigo = Memo(QStringLiteral("rlmProdutoCodigo"));
    auto *descricao = Memo(QStringLiteral("rlmProdutoDescricao"));
    codigo->width = danfe.LarguraCodProd;
    // With the code column at 24 and a width of 54, the description starts at 24 + 54 + 2 = 80, as
    // designed. The lower limit of 1 keeps the width positive when a wide code column leaves no
    // room on the band.
    descricao->left = codigo->left + codigo->width + 2;
    descricao->width = std::max(1.0, r.bandWidth() - descricao->left);
    auto *legendaCodigo = Rotulo(QStringLiteral("RLLabelCodigo"));
    auto *legendaDescricao = Rotulo(QStringLiteral("RLLabelDescricao"));
    legendaCodigo->left = codigo->left;
    legendaCodigo->width = codigo->width;
    legendaDescricao->left = descricao->left;
    legendaDescricao->width = descricao->width;

    // The tax column by the issuer's regime.
    Rotulo(QStringLiteral("rlCST"))->caption =
        nfe.Emit.CRT == crt1 ? QStringLiteral("Csosn/Cst") : QStringLiteral("Cst");

    MostrarBandas();
    Fatura();
    Duplicatas();

    // One row per item: the sub-detail of the items.
    m_itens = vxreport::MemoryRowSource();
    m_itens.setColumns({QStringLiteral("Item")});
    if (!danfe.Etiqueta)
        for (int i = 0; i < nfe.Det.Count(); ++i)
            m_itens.addRow({i + 1});

    Memo(QStringLiteral("rlmDadosAdicionais"))->lines =
        QStringLiteral("Informações Adicionais:") + QLatin1Char('\n') + nfe.InfAdic.infCpl;
    Rotulo(QStringLiteral("rllValorTotalNotaFiscal"))->caption = simplValor(nfe.Total.ICMSTot.vNF);
}

// Switches between the full print and the label: the label swaps the totals band for a single
// total and hides the items and the taxes. The invoice and duplicates bands are decided in Fatura
// and Duplicatas, which also test Etiqueta.
void TfrlDANFeRLSimplificado::MostrarBandas()
{
    const bool etiqueta = DANFeComponente->Etiqueta;
    Rotulo(QStringLiteral("RLLabel17"))->caption =
        etiqueta ? QStringLiteral("DANFE Simplificado - Etiqueta") : QStringLiteral("DANFE Simplificado da NF-e");
    Banda(QStringLiteral("rlb06a_Totais"))->visible = !etiqueta;
    Banda(QStringLiteral("rlb06a_Totais_Etiqueta"))->visible = etiqueta;
    for (const char *nome : {"rlb05a_Cab_Itens", "rlb05c_Lin_Itens", "rlb05b_Desc_Itens", "rlb05b_Desc_Itens_Cont"})
        Banda(QString::fromLatin1(nome))->visible = !etiqueta;
    Banda(QStringLiteral("rlb06b_Tributos"))->visible = !etiqueta;
}

void TfrlDANFeRLSimplificado::Fatura()
{
    const TNFe &nfe = *NFeImpressa;
    const TRADuNFeDANFeRL &danfe = *DANFeComponente;
    const TFat &fat = nfe.Cobr.Fat;
    const bool temFatura = !fat.nFat.trimmed().isEmpty();

    bool mostra = danfe.ExibeCampoFatura && !danfe.Etiqueta;
    QString pagamento;
    // From version 4.0 on, the band shows only when the note has an invoice number. In earlier
    // versions indPag chooses the text, and cash or term payment is shown even without a number;
    // other values need one. In all cases ExibeCampoFatura must be on and the print must not be a
    // label.
    if (nfe.InfNFe.GetVersao() >= 4.0) {
        pagamento = QStringLiteral("Fatura");
        mostra = mostra && temFatura;
    } else {
        switch (nfe.Ide.indPag) {
        case ipg0:
            pagamento = QStringLiteral("PAGAMENTO A VISTA");
            break;
        case ipg1:
            pagamento = QStringLiteral("PAGAMENTO A PRAZO");
            break;
        default:
            pagamento = QStringLiteral("OUTROS");
            mostra = mostra && temFatura;
            break;
        }
    }
    Banda(QStringLiteral("rlbFaturaReal"))->visible = mostra;
    Rotulo(QStringLiteral("RlbDadoPagamento"))->caption = pagamento;
    if (temFatura) {
        Rotulo(QStringLiteral("RlbDadoNumero"))->caption = fat.nFat;
        Rotulo(QStringLiteral("RlbDadoValorOriginal"))->caption = simplValor(fat.vOrig);
        Rotulo(QStringLiteral("RlbDadoValorDesconto"))->caption = simplValor(fat.vDesc);
        Rotulo(QStringLiteral("RlbDadoValorLiquido"))->caption = simplValor(fat.vLiq);
        return;
    }
    for (const char *nome : {"RLLabelNUmero", "RLLabelValor", "RLLabelLIQ", "RlbDadoNumero", "RlbDadoValorOriginal",
                             "RlbDadoValorDesconto", "RlbDadoValorLiquido"})
        Rotulo(QString::fromLatin1(nome))->caption.clear();
}

void TfrlDANFeRLSimplificado::Duplicatas()
{
    const TDupCollection &dups = NFeImpressa->Cobr.Dup;
    vxreport::Band *banda = Banda(QStringLiteral("rlbFatura"));
    banda->visible = dups.Count() > 0 && !DANFeComponente->Etiqueta;
    // All rows are cleared first, so that a note with fewer duplicates does not show those of a
    // note printed before it.
    for (int i = 1; i <= kMaxDuplicatas; ++i)
        for (const QString &prefixo :
             {QStringLiteral("rllFatNum"), QStringLiteral("rllFatData"), QStringLiteral("rllFatValor")})
            Rotulo(prefixo + QString::number(i))->caption.clear();
    Rotulo(QStringLiteral("rllFatNum1"))->autoSize = true;
    // Rows exist for kMaxDuplicatas entries only, so the loop stops there; later duplicates have
    // no labels to go to.
    const int linhas = std::min(dups.Count(), kMaxDuplicatas);
    for (int i = 0; i < linhas; ++i) {
        const TDupCollectionItem &d = *dups[i];
        const QString n = QString::number(i + 1);
        Rotulo(QStringLiteral("rllFatNum") + n)->caption = d.nDup;
        Rotulo(QStringLiteral("rllFatData") + n)->caption =
            d.dVenc.isValid() ? d.dVenc.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        Rotulo(QStringLiteral("rllFatValor") + n)->caption = simplValor(d.vDup);
    }
    banda->height = kAlturaLinhaDuplicata * linhas;
}

void TfrlDANFeRLSimplificado::rlb01_ChaveBeforePrint()
{
    const TNFe &nfe = *NFeImpressa;
    const TRADuNFeDANFeRL &danfe = *DANFeComponente;
    const QString chave = simplDigitos(nfe.InfNFe.Id);
    auto *barras = RLNFe.Relatorio.find<vxreport::Barcode>(QStringLiteral("RLBarcode1"));
    barras->caption = chave;
    // The width is measured from the key itself, replacing whatever AjustarLargura made of it, and
    // the code is then centred: a 301 wide code on a 333 wide band starts at 16. A code wider than
    // the band starts at 0 instead of at a negative position.
    barras->width = barras->codeWidth(chave);
    barras->left = std::max(0.0, (RLNFe.Relatorio.bandWidth() - barras->width) / 2);
    Rotulo(QStringLiteral("rllChave"))->caption = danferl::ChaveFormatada(chave);

    // The caption changes only for normal and SCAN emission: 100 is an authorized note, 101, 151
    // and 155 a cancelled one, 110 a denied one. Other emission types and status codes keep the
    // caption already on the label.
    if (nfe.Ide.tpEmis == teNormal || nfe.Ide.tpEmis == teSCAN) {
        vxreport::Label *descricao = Rotulo(QStringLiteral("rllDescricao"));
        switch (nfe.ProcNFe.cStat) {
        case 100:
            descricao->caption = QStringLiteral("Protocolo de Autorização");
            break;
        case 101:
        case 151:
        case 155:
            descricao->caption = QStringLiteral("Protocolo de Homologação de Cancelamento");
            break;
        case 110:
            descricao->caption = QStringLiteral("Protocolo de Denegação de Uso");
            break;
        default:
            break;
        }
    }
    // A protocol text set on the component wins over the note's own. Otherwise the number and the
    // receipt time are joined by a space.
    Rotulo(QStringLiteral("rllProtocolo"))->caption =
        !danfe.Protocolo.isEmpty()
            ? danfe.Protocolo
            : nfe.ProcNFe.nProt + QLatin1Char(' ') + simplDataHora(nfe.ProcNFe.dhRecbto);
}

void TfrlDANFeRLSimplificado::rlb02_EmitenteBeforePrint(vxreport::Band &ABanda)
{
    const TNFe &nfe = *NFeImpressa;
    TRADuNFeDANFeRL &danfe = *DANFeComponente;
    auto *logo = RLNFe.Relatorio.find<vxreport::Image>(QStringLiteral("rliLogo"));
    vxreport::Memo *memo = Memo(QStringLiteral("rlmEmitente"));
    // The expanded logo replaces the designed position with fixed values, applied after the width
    // scaling. AjustarLogo may still change them, so the memo's top is computed from the logo only
    // after that call.
    if (danfe.ExpandeLogoMarca) {
        logo->top = 13;
        logo->left = 2;
        logo->height = 108;
        logo->width = 284;
        TDFeReportFortes::AjustarLogo(*logo, danfe.ExpandeLogoMarcaConfig());
        ABanda.height = 188;
        memo->top = logo->top + logo->height + 3;
    }
    // Runs last because it overrides both layouts: without a logo the band shrinks to 80 and the
    // issuer's data moves up to where the logo would have started.
    if (!TDFeReportFortes::CarregarLogo(*logo, danfe.Logo)) {
        ABanda.height = 80;
        memo->top = logo->top;
    }
    const TEmit &e = nfe.Emit;
    memo->lines = simplLinhas({danfe.NomeImpresso(e.xNome, e.xFant), simplEndereco(e.enderEmit),
                               simplDocumentos(QStringLiteral("CNPJ: "), e.CNPJCPF, e.IE)});
}

void TfrlDANFeRLSimplificado::rlb03_DadosGeraisBeforePrint()
{
    const TIde &ide = NFeImpressa->Ide;
    Rotulo(QStringLiteral("rllTipoEmissao"))->caption = simplTipoEmissao(ide.tpEmis);
    Rotulo(QStringLiteral("rllEntradaSaida"))->caption = ide.tpNF == tnSaida ? QStringLiteral("1") : QStringLiteral("0");
    Rotulo(QStringLiteral("lblNumero"))->caption = QStringLiteral("Número: ") + danferl::NumeroFormatado(ide.nNF) +
                                                   QStringLiteral(" - Série: ") +
                                                   danferl::SerieFormatada(ide.serie);
    Rotulo(QStringLiteral("rllEmissao"))->caption = QStringLiteral("Emissão: ") + simplDataHora(ide.dEmi);
}

void TfrlDANFeRLSimplificado::rlb04_DestinatarioBeforePrint(vxreport::Band &ABanda)
{
    const TNFe &nfe = *NFeImpressa;
    const TDest &d = nfe.Dest;
    vxreport::Memo *memo = Memo(QStringLiteral("rlmDestinatario"));
    memo->lines = simplLinhas(
        {d.xNome, simplEndereco(d.enderDest), simplDocumentos(QStringLiteral("CPF/CNPJ: "), d.CNPJCPF, d.IE)});

    // The last message that applies is the one printed.
    vxreport::Label *msg = Rotulo(QStringLiteral("rllMsgTipoEmissao"));
    // Hidden at the start of each run, so a message from an earlier print does not remain when no
    // case applies.
    msg->visible = false;
    auto mensagem = [msg](const QString &texto) {
        msg->caption = texto;
        msg->visible = true;
    };
    const int cStat = nfe.ProcNFe.cStat;
    // Each case overwrites the one before, so the order of the tests is the priority. A
    // test-environment note with status 101 prints "NF-e CANCELADA", and the same note in
    // contingency prints the contingency text. A status outside the known five shows the reason in
    // xMotivo, even over the Cancelada option.
    if (nfe.Ide.tpAmb == taHomologacao)
        mensagem(QStringLiteral("HOMOLOGAÇÂO - SEM VALOR FISCAL"));
    if (cStat > 0) {
        if (DANFeComponente->Cancelada || cStat == 101 || cStat == 151 || cStat == 155)
            mensagem(QStringLiteral("NF-e CANCELADA"));
        if (cStat == 110)
            mensagem(QStringLiteral("NF-e DENEGADA"));
        if (cStat != 100 && cStat != 101 && cStat != 110 && cStat != 151 && cStat != 155)
            mensagem(nfe.ProcNFe.xMotivo);
    }
    if (nfe.Ide.tpEmis == teContingencia || nfe.Ide.tpEmis == teFSDA)
        mensagem(QStringLiteral("DANFE em Contingencia - impresso em decorrencia de problemas tecnicos"));

    // The message follows the recipient's lines.
    const double fim = memo->top + memo->printHeight(vxreport::PrintContext{});
    msg->top = fim + 2;
    ABanda.height = (msg->visible ? msg->top + msg->printHeight(vxreport::PrintContext{}) : fim) + 3;
}

// Fills the memos of both item bands from the source's current row, which is also the index into
// Det. An index with no item returns early and leaves the memos as they were.
void TfrlDANFeRLSimplificado::rlb05b_Desc_ItensBeforePrint()
{
    const TNFe &nfe = *NFeImpressa;
    TRADuNFeDANFeRL &danfe = *DANFeComponente;
    const int i = m_itens.currentRow();
    const TDetCollectionItem *det = nfe.Det[i];
    if (!det)
        return;
    const TProd &p = det->Prod;
    const TICMS &icms = det->Imposto.ICMS;
    // Uses the item's own number, or its position when that is not positive, padded to three
    // digits: 7 prints as "007", while 1000 keeps its four digits.
    Memo(QStringLiteral("rlmProdutoItem"))->lines =
        QStringLiteral("%1").arg(p.nItem > 0 ? p.nItem : i + 1, 3, 10, QLatin1Char('0'));
    Memo(QStringLiteral("rlmProdutoCodigo"))->lines = danfe.CodigoProdutoImpresso(p.cEAN, p.cProd);
    QString descricao = p.xProd;
    if (!det->infAdProd.isEmpty())
        descricao += QStringLiteral("\n\n InfAd: ") + det->infAdProd;
    Memo(QStringLiteral("rlmProdutoDescricao"))->lines = descricao;
    Memo(QStringLiteral("rlmProdutoQTDE"))->lines = danfe.FormatarQuantidade(p.qCom.toDouble());
    Memo(QStringLiteral("rlmProdutoCFOP"))->lines = p.CFOP;
    Memo(QStringLiteral("rlmProdutoValor"))->lines = danfe.FormatarValorUnitario(p.vUnCom);
    Memo(QStringLiteral("rlmProdutoUnidade"))->lines = p.uCom;
    Memo(QStringLiteral("rlmProdutoTotal"))->lines = simplValor(p.vProd);
    // The origin digit goes before the tax code: origin 0 with CST 20 prints "020", and origin 0
    // with CSOSN 102 prints "0102".
    Memo(QStringLiteral("rlmProdutoCST"))->lines =
        OrigToStr(icms.orig) + (nfe.Emit.CRT == crt1 ? CSOSNToStr(icms.CSOSN) : CSTICMSToStr(icms.CST));
}

void TfrlDANFeRLSimplificado::rlb06a_TotaisBeforePrint()
{
    const TICMSTot &tot = NFeImpressa->Total.ICMSTot;
    // The descriptions and the values are separate memos matched line by line, so a total added to
    // one needs its line at the same place in the other.
    Memo(QStringLiteral("rlmPagDesc"))->lines = QStringLiteral("Qtde Total de Itens\nDesconto\nValor Total");
    Memo(QStringLiteral("rlmPagValor"))->lines = QString::number(NFeImpressa->Det.Count()) + QLatin1Char('\n') +
                                                 simplValor(tot.vDesc) + QLatin1Char('\n') + simplValor(tot.vNF);
}

void TfrlDANFeRLSimplificado::rlb06b_TributosBeforePrint()
{
    const TICMSTot &tot = NFeImpressa->Total.ICMSTot;
    const double vNF = tot.vNF.toDouble();
    // A note with a total of zero gives 0 instead of a division by zero. For example, taxes of
    // 31.50 on a total of 210.00 give 15 percent.
    const double percentual = vNF > 0 ? tot.vTotTrib.toDouble() / vNF * 100 : 0;
    Memo(QStringLiteral("rllTributos"))->lines = QStringLiteral("Valor aprox. dos tributos: ") +
                                                 simplValor(tot.vTotTrib) + QLatin1Char('(') +
                                                 dfeutil::FormatarFloatBR(percentual) +
                                                 QStringLiteral("%)(Fonte: IBPT)");
}
