/*
 * Draws the extract of a sale or of its cancellation as a run of cupom_ calls that work down the
 * receipt at a current height and font. ImprimirExtratoSAT resets one shared TExtrato, points it
 * at the component's documents, opens the receipt and calls the Gerar steps in printing order;
 * ImprimirExtratoSATXml first loads a sale into the component. Alignment and offset are static
 * state: GerarCabecalho and PrintQRCode set them, and textoAoLado uses the last values set.
 * PrintQRCode also records where the code starts, so that espacoQRCode can later move the height
 * past it.
 */
#include "satradu_extrato.h"

#include "barcode.h"
#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "configitens.h"
#include "cp1252.h"
#include "currency.h"
#include "dm.h"
#include "formatting.h"
#include "impressaoini.h"
#include "perfiscupom.h"
#include "radudfedanfereport.h"
#include "radudfeutil.h"
#include "radusat.h"
#include "radusatextratoclass.h"
#include "roteamento.h"
#include "sat_install.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_relcupom.h"
#include "vx_trataerros.h"

#include <QColor>
#include <QFile>

#include <cmath>

namespace {

// Decodes the literals as UTF-8, which the accented Portuguese texts need; this source must
// therefore stay saved and compiled as UTF-8.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

constexpr int kTamanhoItens = 7;   // the items, remarks and keys
constexpr int kAlturaQRCode = 135; // what follows a QR code starts this far below its top
constexpr int kLarguraCodigoDuplo = 76;
// Paper wider than this has room for the logo beside the issuer's data and for items on one line;
// a width of exactly 70 gets the stacked header and two-line items.
constexpr int kLarguraEstreita = 70;
constexpr int kCode128C = 7;

// The working state of one extract.
struct TExtrato
{
    // Borrowed from the SAT component, not owned. The documents can be refilled by another
    // command, so the pointers serve the extract being printed and are set again for the next one.
    dfeCFe::TCFe *cfe = nullptr;
    dfeCFeCanc::TCFeCanc *canc = nullptr;
    bool cancelamento = false;
    QString qrVenda;
    QString qrCancelamento;
    // Receipt height at which the latest QR code began. A cancellation prints two codes, and the
    // second overwrites the first's value.
    int inicioQRCode = 0;
};

// Returns a reference so that callers assign through the call, as in alinhamentoAtual() = 0. The
// value outlives one extract, which is why the header sets it in both of its branches.
int &alinhamentoAtual()
{
    static int a = 2;
    return a;
}

int &deslocamentoAtual()
{
    static int p = 0;
    return p;
}

int largura()
{
    return CupomConfig().Largura;
}

int tamanho()
{
    return cupom_getfontsize();
}

void fonte(int size, bool negrito = false)
{
    cupom_font(size, u("Arial"), negrito ? fsNegrito : 0, QColor(0, 0, 0));
}

// A text with the alignment and offset set by the header or the QR code.
void textoAoLado(const QString &texto)
{
    // The offset is a percentage of the width, and the text gets what is left: an offset of 25
    // leaves 75. An offset of 0 gives the text the full width.
    const int p = deslocamentoAtual();
    cupom_text(texto, alinhamentoAtual(), p, 100 - p);
}

void colunas(const QString &esquerda, const QString &direita, int larguraEsquerda)
{
    // The widths are percentages adding up to 100, so a left column of 80 leaves 20 for the
    // amount.
    cupom_column({esquerda, direita}, {larguraEsquerda, 100 - larguraEsquerda}, {0, 1}, true);
}

QString valor(rtl::Currency v)
{
    return rtl::FormatCurr(u(",0.00"), v);
}

bool zero(rtl::Currency v)
{
    return v == rtl::Currency();
}

bool acimaDeZero(rtl::Currency v)
{
    // Strictly positive: zero and negative amounts both fail, unlike zero() above, which lets a
    // negative amount count as present.
    return v > rtl::Currency();
}

QString juntar(const QStringList &partes)
{
    // Blank parts vanish together with their separator: "Rua A", "10", "", "Centro" gives "Rua A,
    // 10, Centro".
    QStringList r;
    for (const QString &p : partes)
        if (!p.trimmed().isEmpty())
            r << p.trimmed();
    return r.join(u(", "));
}

QString dataHora(const QDateTime &dh)
{
    return rtl::FormatDateTime(u("dd/mm/yyyy hh:nn:ss"), dh);
}

bool chaveValida(const QString &chave)
{
    // The length is tested first, so an empty key fails here instead of passing a loop with
    // nothing to check. Besides the barcodes, textoImpostos relies on this before placing the key
    // in a statement.
    if (chave.size() != 44)
        return false;
    for (QChar c : chave)
        if (!c.isDigit())
            return false;
    return true;
}

// The key as Code 128 C: two codes of 22 digits on narrow paper, one of 44
// otherwise. A key that is not 44 digits prints no code.
void codigosDeBarras(const QString &chave)
{
    if (!chaveValida(chave))
        return;
    // Set C packs two digits into one symbol, so each part needs an even number of digits; cutting
    // at 22 leaves two such halves.
    if (largura() < kLarguraCodigoDuplo) {
        cupom_barcode(chave.left(22), 26, kCode128C, 0);
        cupom_barcode(chave.mid(22), 26, kCode128C, 0);
    } else {
        cupom_barcode(chave, 26, kCode128C, 0);
    }
}

void espacoQRCode(const TExtrato &e)
{
    // Adds only the height still missing. With the code starting at 200 and the text ending at
    // 260, 60 of the 135 are used and 75 are added. If the text already went further, nothing
    // happens, so calling this twice is harmless.
    const int altura = cupom_getatualheight() - e.inicioQRCode;
    if (altura < kAlturaQRCode)
        cupom_space(kAlturaQRCode - altura);
}

TExtrato &extratoAtual()
{
    // One instance for the whole program, because PrintQRCode takes no extract parameter yet must
    // record its start. Two extracts cannot be drawn at the same time.
    static TExtrato e;
    return e;
}

// Prints the issuer, the extract's number and title, and the test marks. The choice between a logo
// beside the text and one above it also fixes the alignment and offset for the issuer's lines, so
// it has to come before them.
void GerarCabecalho(const TExtrato &e)
{
    const dfeCFe::TCFe &cfe = *e.cfe;
    const QString logo = NFEGetLogoDanfe();
    const bool temLogo = !logo.isEmpty() && QFile::exists(logo);
    if (largura() > kLarguraEstreita && temLogo) {
        // Must come directly before the logo: it keeps that one field from moving the height down,
        // so that the issuer's text starts level with the picture.
        cupom_dontincreasenextfield();
        cupom_logofile(logo, 60, 60, 0);
        alinhamentoAtual() = 0;
        // The logo is 60 wide and the text starts at 70, turned here into a percentage of the
        // paper: on 280 pixels, 70 / 280 gives an offset of 25.
        deslocamentoAtual() = static_cast<int>(std::lround(70.0 / cupom_convertMMtoPixels(largura()) * 100));
    } else {
        if (temLogo)
            cupom_logofile(logo, 90, 90, 2);
        alinhamentoAtual() = 2;
        deslocamentoAtual() = 0;
    }

    const dfeCFe::TenderEmit &end = cfe.Emit.enderEmit;
    fonte(tamanho() - 1, true);
    textoAoLado(cfe.Emit.xFant);
    fonte(tamanho() - 2);
    textoAoLado(cfe.Emit.xNome);
    // The CEP is held as a number and loses its leading zeros, so it is padded back to 8 digits
    // before the hyphen goes in: 1234567 prints as 01234-567.
    const QString cep = QStringLiteral("%1").arg(end.CEP, 8, 10, QLatin1Char('0'));
    // The street, town and CEP come from the CF-e, but the state is read from the company record
    // REG.
    textoAoLado(juntar({end.xLgr, end.nro, end.xCpl, end.xBairro}) + u(" - ") + end.xMun.trimmed() + u("/") +
                BibFiscalTexto(BibFiscalDM().REG, "REG_UF") + u(" - CEP: ") + cep.left(5) + u("-") +
                cep.mid(5));
    QString documentos = u("CNPJ: ") + cfe.Emit.CNPJ;
    if (!cfe.Emit.IE.trimmed().isEmpty())
        documentos += u(" IE: ") + cfe.Emit.IE;
    if (!cfe.Emit.IM.trimmed().isEmpty())
        documentos += u(" IM: ") + cfe.Emit.IM;
    textoAoLado(documentos);
    // Fewer text lines than the logo is tall would leave the title printed over it, so a height of
    // 48 is raised to 60. With offset 0 the logo, if there is one, stands above the text and needs
    // no correction.
    if (deslocamentoAtual() != 0 && cupom_getatualheight() < 60)
        cupom_setatualheight(60);

    fonte(tamanho(), true);
    // A cancellation has a number of its own, which heads the extract. The environment tested
    // below is the sale's in both cases, and a test prints 000000 in place of either number.
    const int numero = e.cancelamento ? e.canc->ide.nCFe : cfe.ide.nCFe;
    if (cfe.ide.tpAmb == taHomologacao)
        cupom_text(u("Extrato 000000 do"), 2);
    else
        cupom_text(u("Extrato ") + QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0')) + u(" do"), 2);
    cupom_text(u("CUPOM FISCAL ELETRÔNICO - SAT"), 2);
    if (e.cancelamento)
        cupom_text(u("CANCELAMENTO"), 2);

    fonte(tamanho());
    if (cfe.ide.tpAmb == taHomologacao) {
        cupom_linejump(1);
        cupom_text(u("= TESTE ="), 2);
        cupom_linejump(1);
        for (int i = 0; i < 3; ++i)
            cupom_linetrace(false, u(">"));
        cupom_linejump(1);
    }
    if (e.cancelamento) {
        cupom_linetrace();
        fonte(tamanho() - 1, true);
        cupom_text(u("DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO"), 0);
        cupom_linejump(1);
        fonte(tamanho());
    }
}

// Lists the items under a legend whose layout follows the paper width, each followed by its
// adjustments. The legend and the two branches in the loop describe the same columns and have to
// change together.
void GerarItens(const TExtrato &e)
{
    const dfeCFe::TCFe &cfe = *e.cfe;
    const bool larga = largura() > kLarguraEstreita;
    fonte(kTamanhoItens);
    if (larga) {
        cupom_text(u("#|COD|DESC|QTD|UN|VL UN R$|(VL TR R$)*|VL ITEM R$"), 2);
    } else {
        cupom_text(u("#|COD|QTD|UN|VL UN R$|(VL TR R$)*"), 0);
        cupom_text(u("DESC|VL ITEM R$"), 0);
    }
    cupom_linetrace();

    for (int i = 0; i < cfe.det.Count(); ++i) {
        const dfeCFe::TDetCollectionItem &det = *cfe.det[i];
        const dfeCFe::TProd &p = det.prod;
        const QString numero = QStringLiteral("%1").arg(det.nItem, 3, 10, QLatin1Char('0'));
        const QString descricao = satextrato::TextoAnsi(p.xProd);
        // Up to three decimals, with trailing zeros dropped: a quantity of 2.000 prints as 2 and
        // 1.250 with two decimals.
        const QString quantidade = rtl::FormatCurr(u(",0.###"), p.qCom);
        const bool comTributo = acimaDeZero(det.imposto.vItem12741);
        const QString tributo = valor(det.imposto.vItem12741);
        // On wide paper everything except the item's total shares one cell of 90 per cent, for
        // example "001 15 CAFE 2 UN x 5,00 (1,20)" with 10,00 at the right. The bracketed tax is
        // left out when it is not above zero.
        if (larga) {
            QString linha = numero + u(" ") + p.cProd + u(" ") + descricao + u(" ") + quantidade + u(" ") +
                            p.uCom + u(" x ") + rtl::FormatFloat(u(",0.00#"), p.vUnCom);
            if (comTributo)
                linha += u(" (") + tributo + u(")");
            colunas(linha, valor(p.vProd), 90);
        } else {
            // Narrow paper takes two rows: code, quantity and price with the tax at the right,
            // then the description with the item's total. Without tax the right cell is given a
            // single space, so the row keeps its two columns.
            colunas(numero + u(" ") + p.cProd + u(" ") + quantidade + u(" ") + p.uCom + u(" x ") +
                        rtl::FormatFloat(u(",0.00"), p.vUnCom),
                    comTributo ? u("(") + tributo + u(")") : u(" "), 80);
            colunas(descricao, valor(p.vProd), 80);
        }

        struct TAjuste
        {
            const char *legenda;
            rtl::Currency valor;
            bool negativo;
        };
        // The amounts are stored without regard to direction, and the flag supplies the minus: a
        // discount of 1.50 prints as -1,50, a surcharge of 1.50 as 1,50. Zero amounts print no
        // row.
        const TAjuste ajustes[] = {
            {"desconto sobre item", p.vDesc, true},
            {"acréscimo sobre item", p.vOutro, false},
            {"rateio de desconto sobre subtotal", p.vRatDesc, true},
            {"rateio de acréscimo sobre subtotal", p.vRatAcr, false},
            {"dedução para ISSQN", det.imposto.ISSQN.vDeducISSQN, true},
            {"base de cálculo ISSQN", det.imposto.ISSQN.vBC, false},
        };
        for (const TAjuste &a : ajustes)
            if (!zero(a.valor))
                colunas(u(a.legenda), (a.negativo ? u("-") : QString()) + valor(a.valor), 80);
    }
}

void GerarTotais(const TExtrato &e, bool cancelamento)
{
    const dfeCFe::TTotal &t = e.cfe->total;
    if (!cancelamento) {
        cupom_linejump(1);
        fonte(tamanho());
        const rtl::Currency vOutro = t.ICMSTot.vOutro, vDesc = t.ICMSTot.vDesc;
        const rtl::Currency acres = t.DescAcrEntr.vAcresSubtot, desc = t.DescAcrEntr.vDescSubtot;
        // The gross total appears only when some discount or surcharge makes it differ in meaning
        // from the final total; a plain sale goes straight to TOTAL.
        if (!zero(vOutro) || !zero(vDesc) || !zero(acres) || !zero(desc))
            colunas(u("Total bruto de itens"), valor(t.ICMSTot.vProd), 70);
        if (!zero(vOutro) || !zero(vDesc)) {
            // Item surcharges and discounts are netted into one row. With 5.00 added and 2.00
            // taken off it prints +3,00; the other way round the amount is negative and carries
            // its own minus. Equal amounts still print a row, with zero.
            const rtl::Currency liquido = vOutro - vDesc;
            colunas(u("Total de desconto/acréscimos sobre item"),
                    (acimaDeZero(liquido) ? u("+") : QString()) + valor(liquido), 80);
        }
        if (!zero(acres))
            colunas(u("Acréscimo sobre subtotal"), valor(acres), 70);
        if (!zero(desc))
            colunas(u("Desconto sobre subtotal"), u("-") + valor(desc), 70);
    }
    // Both kinds of extract print the sale's total. A cancellation shows it as one line of text, a
    // sale as two columns under the breakdown.
    fonte(tamanho(), true);
    if (cancelamento)
        cupom_text(u("TOTAL R$ ") + valor(t.vCFe), 0);
    else
        colunas(u("TOTAL R$ "), valor(t.vCFe), 70);
    fonte(tamanho());
    cupom_linejump(1);
}

void GerarPagamentos(const TExtrato &e)
{
    const dfeCFe::TMPCollection &pgto = e.cfe->pgto;
    for (int i = 0; i < pgto.Count(); ++i)
        colunas(CMPToDescricao(pgto[i]->cMP), valor(pgto[i]->vMP), 70);
    if (!zero(pgto.vTroco))
        colunas(u("Troco R$"), valor(pgto.vTroco), 70);
}

void GerarObsFisco(const TExtrato &e)
{
    const dfeCFe::TCFe &cfe = *e.cfe;
    // Up to layout 0.07 the remarks sit in infAdic, from 0.08 in the CF-e.
    QStringList linhas;
    // Both places are read in turn and merged, so the layout version need not be known. A field
    // "A" with text "B" becomes "A-B".
    for (const dfeCFe::TobsFiscoCollection *lista : {&cfe.infAdic.obsFisco, &cfe.obsFisco})
        for (int i = 0; i < lista->Count(); ++i)
            linhas << (*lista)[i]->xCampo + u("-") + (*lista)[i]->xTexto;
    const bool simples = cfe.Emit.cRegTrib == RTSimplesNacional;
    // An issuer under Simples Nacional gets the block even without remarks, because the LC
    // 123/2006 sentence is printed for it.
    if (linhas.isEmpty() && !simples)
        return;
    cupom_linejump(1);
    fonte(kTamanhoItens);
    if (simples)
        cupom_text(u("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional"), 0);
    for (const QString &l : linhas)
        cupom_text(l, 0);
}

void GerarDadosEntrega(const TExtrato &e)
{
    const dfeCFe::TCFe &cfe = *e.cfe;
    const dfeCFe::TEntrega &en = cfe.entrega;
    // The address alone decides: a recipient's name or a state without street, number, complement,
    // district or town prints no delivery block.
    if (juntar({en.xLgr, en.nro, en.xCpl, en.xBairro, en.xMun}).isEmpty())
        return;
    cupom_linetrace();
    fonte(tamanho(), true);
    cupom_text(u("DADOS PARA ENTREGA"), 0);
    fonte(tamanho());
    cupom_text(u("Endereço: ") + juntar({en.xLgr, en.nro, en.xCpl, en.xBairro}) + u(" - ") +
                   en.xMun.trimmed() + u("/") + en.UF.trimmed(),
               0);
    cupom_text(u("Destinatário: ") + cfe.dest.xNome, 0);
}

// Prints the additional information and the approximate taxes, each independent of the other; the
// heading appears when at least one of them exists.
void GerarObsContribuinte(const TExtrato &e)
{
    const dfeCFe::TCFe &cfe = *e.cfe;
    const bool temInfCpl = !cfe.infAdic.infCpl.trimmed().isEmpty();
    const bool temTributos = acimaDeZero(cfe.total.vCFeLei12741);
    if (temInfCpl || temTributos) {
        cupom_linetrace();
        fonte(tamanho(), true);
        cupom_text(u("OBSERVAÇÕES DO CONTRIBUINTE"), 0);
    }
    fonte(kTamanhoItens);
    if (temInfCpl) {
        cupom_linejump(1);
        cupom_text(cfe.infAdic.infCpl, 0);
    }
    if (temTributos) {
        cupom_linejump(1);
        cupom_text(u("* valor aproximado dos tributos do item"), 0);
        colunas(u("Valor aproximado dos tributos deste cupom R$"), valor(cfe.total.vCFeLei12741), 80);
        cupom_text(u("(conforme Lei Fed. 12.741/2012)"), 0);
    }
}

// Prints the sale's key, barcode and QR code, with the consumer, serial number and date beside the
// code. A cancellation runs it too, for the sale being cancelled, and its own data follow in
// GerarDadosCancelamento.
void GerarRodape(TExtrato &e)
{
    const dfeCFe::TCFe &cfe = *e.cfe;
    if (!e.cancelamento)
        cupom_linetrace();
    fonte(tamanho());
    cupom_linejump(1);
    fonte(kTamanhoItens, true);
    cupom_text(FormatarChaveAcesso(cfe.infCFe.ID), 2);
    fonte(tamanho(), true);
    cupom_linejump(1);
    codigosDeBarras(cfe.infCFe.ID);

    // Has to precede the lines below: it sets the offset that moves them to the right of the code
    // and the start from which espacoQRCode measures.
    PrintQRCode(e.qrVenda);
    fonte(tamanho() - 1, true);
    const QString documento = cfe.dest.CNPJCPF.trimmed();
    if (!documento.isEmpty()) {
        QString consumidor = u("Consumidor: ") + TRADuDFeDANFeReport::DocumentoFormatado(documento);
        const QString nome = cfe.dest.xNome.trimmed();
        // The generic name "CONSUMIDOR" would only repeat the label, so the document number stands
        // alone then. Without a document the whole line is omitted, even if there is a name.
        if (!nome.isEmpty() && nome != u("CONSUMIDOR"))
            consumidor += u(" - ") + nome;
        textoAoLado(consumidor);
    }
    cupom_linejump(1);
    textoAoLado(u("No. Serie do SAT  ") + QString::number(cfe.ide.nserieSAT));
    fonte(tamanho());
    textoAoLado(dataHora(cfe.ide.dhEmi));
    cupom_linejump(1);

    if (BibFiscalTexto(BibFiscalDM().REG, "REG_UF").trimmed().toUpper() == u("SP")) {
        const QString app =
            u("Consulte o QR Code pelo aplicativo \"De olho na nota\", disponível na App Store "
              "(Apple) e na Play Store (Android)");
        // Narrow paper leaves too little room beside the code, so the height moves below it first
        // and the notice takes the full width. Wider paper prints it beside the code, and the
        // espacoQRCode call that follows then makes up the missing height.
        if (largura() < kLarguraEstreita) {
            espacoQRCode(e);
            cupom_linejump(1);
            cupom_text(app, 0);
        } else {
            cupom_linejump(1);
            textoAoLado(app);
        }
    }
    espacoQRCode(e);
    if (!e.cancelamento) {
        cupom_linejump(1);
        cupom_text(u("*valor aproximado dos tributos do item"), 0);
    }
}

// Follows the sale's footer with the same elements taken from the cancellation document: key,
// barcode, QR code, serial number and date. Its QR code restarts the height measurement, so the
// closing espacoQRCode refers to this second code.
void GerarDadosCancelamento(TExtrato &e)
{
    const dfeCFeCanc::TCFeCanc &canc = *e.canc;
    cupom_linejump(2);
    cupom_linetrace();
    fonte(tamanho() - 1, true);
    cupom_text(u("DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"), 0);
    fonte(tamanho());
    cupom_linejump(1);
    fonte(kTamanhoItens, true);
    cupom_text(FormatarChaveAcesso(canc.infCFe.ID), 2);
    cupom_linejump(1);
    codigosDeBarras(canc.infCFe.ID);

    PrintQRCode(e.qrCancelamento);
    fonte(kTamanhoItens, true);
    textoAoLado(u("No. Serie do SAT  ") + QString::number(canc.ide.nserieSAT));
    fonte(tamanho());
    textoAoLado(dataHora(canc.ide.dhEmi));
    cupom_linejump(1);
    espacoQRCode(e);
}

// The sale's approximate-tax text: the current row of the SAT list when it
// is this sale, else the sale row of the key (digits only reach the statement).
QString textoImpostos(const dfeCFe::TCFe &cfe)
{
    const QString chave = cfe.infCFe.ID;
    // Tried first because it needs no query: the list's current row is usually the sale being
    // printed, but an extract made from a loaded XML may belong to another one.
    if (BibFiscalTexto(BibFiscalDM().SAT, "SAT_INTER_CHAVE") == chave)
        return BibFiscalTexto(BibFiscalDM().SAT, "SAT_INTER_IMPOSTONOTA");
    if (!chaveValida(chave))
        return QString();
    return VXDBManager()
        ->GetValueVariant(u("SAT_INTER_IMPOSTONOTA"),
                          u("SELECT FIRST 1 SAT_INTER_IMPOSTONOTA FROM SAT WHERE SAT_INTER_CHAVE = '") +
                              chave + u("'"))
        .toString();
}

// Closes the extract with the tax text, when the TRIBUTOS setting is on and the sale has a tax
// amount, and then with the configured message CFG_TEXTOSAT. A cancellation may get the first but
// not the second.
void GerarMensagemFinal(const TExtrato &e)
{
    fonte(tamanho());
    bool impostos = false;
    if (vxconfig::LerConfiguracaoPrograma(u("SAT"), u("TRIBUTOS")).toBool() &&
        acimaDeZero(e.cfe->total.vCFeLei12741)) {
        cupom_linejump(1);
        cupom_linetrace();
        cupom_text(textoImpostos(*e.cfe), 0);
        impostos = true;
    }
    if (e.cancelamento)
        return;
    const QString texto = BibFiscalTexto(BibFiscalDM().CFG, "CFG_TEXTOSAT");
    if (texto.trimmed().isEmpty())
        return;
    cupom_linejump(1);
    // The rule is drawn once for both texts: if the tax text already drew it, the message follows
    // after a line break alone.
    if (!impostos)
        cupom_linetrace();
    cupom_text(texto, 0);
}

QString conteudoQRCode(const QString &chave, const QString &documento, const QDateTime &emissao,
                       rtl::Currency total, const QString &assinatura)
{
    // The argument order changes here: the signature moves ahead of the total and the date goes
    // last. The total is passed on as a double.
    return TRADuSATExtratoClass::CalcularConteudoQRCode(chave, documento, assinatura, total.toDouble(),
                                                        emissao);
}

// The receipt may open as a window or as plain text. Neither being open after CupomStartNFCe means
// there is nothing to draw on, and the caller stops.
bool receiptAberto()
{
    return CupomJanela() != nullptr || CupomTextoAberto();
}

} // namespace

namespace satextrato {

int Alinhamento()
{
    return alinhamentoAtual();
}

int Deslocamento()
{
    return deslocamentoAtual();
}

QString TextoAnsi(const QString &texto)
{
    // The round trip through code page 1252 limits a description to characters that page can
    // represent, after trimming it.
    return rtl::fromCp1252(rtl::toCp1252(texto.trimmed()));
}

} // namespace satextrato

// Computes the offset for text beside an image as a percentage of the printable width, with 15
// added as a gap. For an image of 130 on 290 pixels, 145 * 100 / 290 gives 50. A margin as wide as
// the paper leaves no pixels; the offset is then 0, which avoids the division. The result is true
// in either case.
bool CalculaColunasSAT(int larguraImagem)
{
    const TCupomConfig &c = CupomConfig();
    alinhamentoAtual() = 2;
    const int pixels = cupom_convertMMtoPixels(c.Largura - c.MgEsquerda);
    deslocamentoAtual() =
        pixels > 0 ? static_cast<int>(std::lround((larguraImagem + 15) * 100.0 / pixels)) : 0;
    return true;
}

void PrintQRCode(const QString &texto)
{
    // Error correction level L keeps the symbol as small as its long content permits; the image is
    // built at one pixel per module with a border of one module.
    vxreport::QrOptions opcoes;
    opcoes.level = vxreport::QrLevel::L;
    opcoes.quietZone = 1;
    const QImage imagem = vxreport::qrImage(vxreport::encodeQr(texto, opcoes), 1);
    cupom_linejump(1);
    CalculaColunasSAT(130);
    // Taken after the line break and before the code is drawn, so it marks the code's top edge.
    // Recorded any later, the space reserved by espacoQRCode would be wrong.
    extratoAtual().inicioQRCode = cupom_getatualheight();
    cupom_qrcode_sat(imagem, 0, true);
}

// Prints what the component currently holds, so the right documents must be loaded before the
// call. With forcar the check of whether the "SAT" report is to be printed is skipped, and the
// same flag is passed on to the confirmation. A sale is confirmed with the user through
// ConfirmaImpressao; a cancellation goes straight to the receipt.
void ImprimirExtratoSAT(bool cancelamento, bool forcar)
{
    TraceExec(u("ImprimirExtratoSAT"), u("SATEXT1"));
    if (!forcar && !RelatorioImprimir(u("SAT")))
        return;
    TRADuSAT *sat = dmsat::SAT();
    if (!sat)
        return;
    TExtrato &e = extratoAtual();
    // Starts from a blank state, so that no QR text or start height survives from the previous
    // extract.
    e = TExtrato();
    e.cfe = &sat->CFe();
    e.canc = &sat->CFeCanc();
    e.cancelamento = cancelamento;
    const dfeCFe::TCFe &cfe = *e.cfe;
    e.qrVenda = conteudoQRCode(cfe.infCFe.ID, cfe.dest.CNPJCPF, cfe.ide.dhEmi, cfe.total.vCFe,
                               cfe.ide.assinaturaQRCODE);
    const dfeCFeCanc::TCFeCanc &canc = *e.canc;
    // Worked out for a sale's extract too, although only GerarDadosCancelamento prints it.
    e.qrCancelamento = conteudoQRCode(canc.infCFe.ID, canc.dest.CNPJCPF, canc.ide.dhEmi, canc.total.vCFe,
                                      canc.ide.assinaturaQRCODE);

    try {
        if (cancelamento) {
            CupomStartNFCe();
            if (!receiptAberto())
                return;
            GerarCabecalho(e);
            GerarTotais(e, true);
            GerarRodape(e);
            GerarDadosCancelamento(e);
            GerarMensagemFinal(e);
        } else {
            IniciaImpressora(false);
            const QString pergunta = u("Deseja imprimir o extrato do SAT CF-e ") +
                                     QStringLiteral("%1").arg(cfe.ide.nCFe, 6, 10, QLatin1Char('0')) +
                                     u(" ?");
            // Asked before the receipt is opened, so a refusal leaves nothing open behind it.
            if (!ConfirmaImpressao(pergunta, forcar, u("SAT")))
                return;
            CupomStartNFCe();
            if (!receiptAberto())
                return;
            GerarCabecalho(e);
            GerarItens(e);
            GerarTotais(e, false);
            GerarPagamentos(e);
            GerarObsFisco(e);
            GerarDadosEntrega(e);
            GerarObsContribuinte(e);
            GerarRodape(e);
            GerarMensagemFinal(e);
        }
        // The first argument is true when the PREVIEW setting is 0; the setting counts as 1 when
        // it was never stored.
        cupom_end(LerImpressao(u("CUPOM_TODOS"), u("PREVIEW"), 1) == 0, false, QString());
    } catch (const std::exception &erro) {
        MsgErro(u("Erro"), u("Erro ao imprimir o extrato do SAT CF-e!\r") + QString::fromUtf8(erro.what()));
    }
}

// Replaces the sale held by the component with the one in the XML and leaves it there afterwards,
// so later commands see the loaded sale. A document that cannot be read is reported and nothing is
// printed.
void ImprimirExtratoSATXml(const QString &xml)
{
    TRADuSAT *sat = dmsat::SAT();
    if (!sat)
        return;
    try {
        sat->CFe().SetAsXMLString(xml.toUtf8());
    } catch (const std::exception &erro) {
        MsgErro(u("Erro"), u("Não foi possível ler o xml do SAT CF-e!\r") + QString::fromUtf8(erro.what()));
        return;
    }
    // Forced, because the caller asked for this particular document, and printed as a sale: the
    // XML is read into the CF-e, not into the cancellation.
    ImprimirExtratoSAT(false, true);
}
