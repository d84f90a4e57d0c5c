/*
 * Draws the consumer's receipt of one electronic note, strip by strip, through the cupom_
 * functions. ImprimirDanfeNFCe fills a single shared state with the note, the store's settings and
 * the layout, and the Divisao functions read it as they draw from top to bottom. The order
 * matters: each layout choice by CalculaColunasNFCe changes where the texts after it land, and the
 * QR code's starting height is kept for the space reserved later. Text models take their own path,
 * with lines cut to the profile's columns and no pictures.
 */
#include "danfe_nfce.h"

#include "barcode.h"
#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "currency.h"
#include "dfeinscricao.h"
#include "dfenfe.h"
#include "dfeutil.h"
#include "dm.h"
#include "entrypoints.h"
#include "fiscal_install.h"
#include "formatting.h"
#include "impressaoini.h"
#include "perfiscupom.h"
#include "radudfedanfereport.h"
#include "radudfeutil.h"
#include "radunfe.h"
#include "radunfedanferl.h"
#include "radunfenotasfiscais.h"
#include "vx_radu_danfe.h"
#include "vx_relcupom.h"
#include "vx_trataerros.h"

#include <QColor>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVariantList>

#include <cmath>

namespace {

// The literals hold accented Portuguese in UTF-8, so they are decoded as such. Constants and
// labels go through here for the same reason.
QString nfceU(const char *s)
{
    return QString::fromUtf8(s);
}

constexpr int kNfceLarguraEstreita = 70; // millimetres: above it a picture has room beside the texts
constexpr int kNfceQRCode = 130;         // pixels of the QR code's side
constexpr int kNfceAlturaQRCode =
    135; // what follows the texts beside the QR code starts this far below its top
// Sides in pixels of the logo's square: the smaller one when the issuer's texts run beside it, the
// larger one when it stands alone above them.
constexpr int kNfceLogoAoLado = 60;
constexpr int kNfceLogoCentro = 90;

// The label of a means of payment on the consumer's DANFE; null (codes 90
// and 98) prints no line.
struct TFormaNFCe
{
    TdfeTPag tPag;
    const char *rotulo;
};
// The label is what the customer reads. A code missing from this table gives null as well, so a
// new means of payment prints no line until it gets a row here.
constexpr TFormaNFCe kNfceFormas[] = {
    {tpag01, "Dinheiro"},
    {tpag02, "Cheque"},
    {tpag03, "Cartão de Crédito"},
    {tpag04, "Cartão de Débito"},
    {tpag05, "Crédito Loja"},
    {tpag10, "Vale Alimentação"},
    {tpag11, "Vale Refeição"},
    {tpag12, "Vale Presente"},
    {tpag13, "Vale Combustível"},
    {tpag14, "Duplicata"},
    {tpag15, "Boleto"},
    {tpag16, "Depósito"},
    {tpag17, "PIX"},
    {tpag18, "Transf. Bancária"},
    {tpag19, "Prog. Fidelidade"},
    {tpag90, nullptr},
    {tpag98, nullptr},
    {tpag99, "Outro"},
};

const char *nfceRotuloForma(TdfeTPag tPag)
{
    for (const TFormaNFCe &f : kNfceFormas)
        if (f.tPag == tPag)
            return f.rotulo;
    return nullptr;
}

// The working state of one printout.
struct TDanfeNFCe
{
    // Both pointers are borrowed from the data module's component. They hold good while its list
    // of notes stays as it was when the printout began.
    TRADuNFe *componente = nullptr;
    const TNFe *nfe = nullptr;
    QString fonte = QStringLiteral("Times New Roman");
    // Counts from 1, which is the consumer's copy; a higher number is the establishment's.
    int via = 1;
    // The alignment and the offset (a percentage of the width) belong together: 2 with 0 is the
    // centred layout, 0 with an offset is the one beside a picture. CalculaColunasNFCe sets both
    // at once.
    int alinhamento = 2;
    int deslocamento = 0;
    // Height of the receipt where the QR code at the left begins. Divisao5 writes it and Divisao9
    // reads it, in the wide layout.
    int inicioQRCode = 0;
    QString buffer;

    // The note's row and the store's settings, read once per printout.
    bool cancelada = false;
    bool denegada = false;
    rtl::Currency troco;
    // With 0 the items are listed; with 1 a note of normal emission leaves them out; from 2 on
    // nothing is printed.
    int modelo = 0;
    bool imprimeIE = false;
    bool imprimeFone = false;
    bool qrCodeEsquerda = true;
    bool duasViasContingencia = false;
    int desconto = 0;
};

// One state serves the whole process, so two printouts cannot overlap. It outlives the printout,
// which is why Alinhamento and Deslocamento can still be asked afterwards.
TDanfeNFCe &nfceAtual()
{
    static TDanfeNFCe d;
    return d;
}

bool nfceTexto()
{
    return CupomModeloTexto(CupomConfig().Modelo);
}

int nfceTamanho()
{
    return cupom_getfontsize();
}

// Divisions set their font before drawing and do not restore it, so a text added between two
// divisions takes the font of the one before. Without a name the printout's own font is used.
void nfceFonte(int tamanho, bool negrito, const QString &nome = QString())
{
    cupom_font(tamanho, nome.isEmpty() ? nfceAtual().fonte : nome, negrito ? fsNegrito : 0, QColor(0, 0, 0));
}

// A centred text at full width. A text model cuts a centred line at its
// width, so there the text goes in lines of the profile's columns.
void nfceCentro(const QString &texto)
{
    // Windows models get the text whole; the cutting below is for text models, where an empty text
    // gives no lines and so prints nothing.
    if (!nfceTexto()) {
        cupom_text(texto, 2);
        return;
    }
    for (const QString &l : danfenfce::QuebrarLinhas(texto, CupomConfig().Largura))
        cupom_text(l, 2);
}

// A text with the alignment and offset of the current layout.
void nfceAoLado(const QString &texto)
{
    const TDanfeNFCe &d = nfceAtual();
    // Beside a picture the text gets what the offset leaves: with an offset of 15 it is 85 percent
    // wide. The centred layout goes through nfceCentro so that text models still break their
    // lines.
    if (d.alinhamento == 2 && d.deslocamento == 0)
        nfceCentro(texto);
    else
        cupom_text(texto, d.alinhamento, d.deslocamento, 100 - d.deslocamento);
}

QString nfceValor(rtl::Currency v)
{
    return rtl::FormatCurr(nfceU(",0.00"), v);
}

bool nfceZero(rtl::Currency v)
{
    return v == rtl::Currency();
}

bool nfceAcimaDeZero(rtl::Currency v)
{
    return v > rtl::Currency();
}

bool nfceNormal(const TNFe &nfe)
{
    return nfe.Ide.tpEmis == teNormal;
}

bool nfceHomologacao(const TNFe &nfe)
{
    return nfe.Ide.tpAmb == taHomologacao;
}

QString nfceChave(const TNFe &nfe)
{
    // The note's Id carries the prefix "NFe" before the key; keeping the digits alone leaves the
    // key itself.
    return dfeutil::SomenteDigitos(nfe.InfNFe.Id);
}

QString nfceZeros(int numero, int digitos)
{
    // Pads on the left without cutting: 123 with 9 digits gives 000000123, while a number already
    // longer than that stays whole.
    return QStringLiteral("%1").arg(numero, digitos, 10, QLatin1Char('0'));
}

// Street, number, complement and district joined by ", " (blank parts left
// out), then " - " + town + "/" + state.
QString nfceEndereco(const TenderEmit &e)
{
    QStringList partes;
    // With a blank complement the result reads like "Rua A, 10, Centro - Recife/PE", with no
    // doubled comma.
    for (const QString *p : {&e.xLgr, &e.nro, &e.xCpl, &e.xBairro})
        if (!p->trimmed().isEmpty())
            partes << p->trimmed();
    return partes.join(nfceU(", ")) + nfceU(" - ") + e.xMun.trimmed() + nfceU("/") + e.UF.trimmed();
}

// A text printed centred at full width in lines that fit it: the engine's
// word wrap in the current font on the Windows models, the profile's columns
// on the text models.
void nfceCentralizadoQuebrado(const QString &texto)
{
    if (nfceTexto()) {
        nfceCentro(texto);
        return;
    }
    QString quebrado;
    cupom_wordwrap(texto, 100, quebrado);
    // The pair \r\n comes first in the pattern so that it counts as one break. Empty pieces are
    // dropped, so blank lines in the text do not reach the paper.
    for (const QString &l :
         quebrado.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts))
        cupom_text(l, 2);
}

// The QR code's text: the note's own, else built from its fields.
QString nfceTextoQRCode(TRADuNFe &componente, const TNFe &nfe)
{
    if (!nfe.infNFeSupl.qrCode.trimmed().isEmpty())
        return nfe.infNFeSupl.qrCode.trimmed();
    // A foreign identification takes precedence over the CPF or CNPJ. With neither, the consumer
    // is passed as an empty text.
    const QString consumidor = !nfe.Dest.idEstrangeiro.trimmed().isEmpty()
                                   ? nfe.Dest.idEstrangeiro.trimmed()
                                   : dfeutil::SomenteDigitos(nfe.Dest.CNPJCPF);
    return componente.GetURLQRCode(nfe.Ide.cUF, nfe.Ide.tpAmb, nfceChave(nfe), consumidor, nfe.Ide.dEmi,
                                   nfe.Total.ICMSTot.vNF, nfe.Total.ICMSTot.vICMS, nfe.Signature.DigestValue,
                                   nfe.InfNFe.GetVersao());
}

// ---- the divisions ------------------------------------------------------------

// I: issuer, title and the environment's or contingency's warning.
void Divisao1()
{
    TDanfeNFCe &d = nfceAtual();
    const TNFe &nfe = *d.nfe;
    const QString logo = NFEGetLogoDanfe();
    // The text models have no room for pictures.
    if (nfceTexto() || logo.trimmed().isEmpty() || !QFileInfo(logo).isFile()) {
        // Each of the three branches leaves the layout defined, this one directly and the others
        // through CalculaColunasNFCe. A second copy therefore does not inherit the layout that the
        // QR code set in the first.
        d.alinhamento = 2;
        d.deslocamento = 0;
    } else if (CalculaColunasNFCe(kNfceLogoAoLado, false)) {
        // Must come before the logo: it keeps the receipt's height where it is, so the issuer's
        // texts start level with the top of the picture instead of below it.
        cupom_dontincreasenextfield();
        cupom_logofile(logo, kNfceLogoAoLado, kNfceLogoAoLado, 0);
    } else {
        // The layout call in the condition has already set centred texts at full width, so they
        // follow below this logo.
        cupom_logofile(logo, kNfceLogoCentro, kNfceLogoCentro, 2);
    }

    nfceFonte(nfceTamanho() - 1, true);
    QString emitente = nfceU("CNPJ: ") + TRADuDFeDANFeReport::DocumentoFormatado(nfe.Emit.CNPJCPF);
    if (d.imprimeIE)
        emitente += nfceU(" / I.E: ") + dfeinscricao::FormatarIE(nfe.Emit.IE, nfe.Emit.enderEmit.UF);
    emitente += nfceU("  ") + nfe.Emit.xNome;
    nfceAoLado(emitente);
    nfceAoLado(nfceEndereco(nfe.Emit.enderEmit));
    if (d.imprimeFone)
        nfceAoLado(nfceU("FONE: ") + danferl::FoneFormatado(nfe.Emit.enderEmit.fone));
    nfceAoLado(nfceU("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA"));
    // Texts shorter than the logo would let the next full-width line run into it. A height of 48
    // is raised to 60; one of 72 stays. A zero offset means no logo stands beside the texts.
    if (d.deslocamento != 0 && cupom_getatualheight() < kNfceLogoAoLado)
        cupom_setatualheight(kNfceLogoAoLado);

    // The test environment wins: a contingency note issued there shows this warning and not the
    // contingency one. Divisao8 makes the same choice, and the two should change together.
    if (nfceHomologacao(nfe)) {
        nfceFonte(nfceTamanho(), true);
        nfceCentro(nfceU("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"));
    } else if (!nfceNormal(nfe)) {
        nfceFonte(nfceTamanho(), true);
        nfceCentro(nfceU("EMITIDA EM CONTINGÊNCIA"));
        nfceFonte(nfceTamanho() - 1, true);
        nfceCentro(nfceU("Pendente de autorização"));
    }
}

void nfceColunasItem(const QString &a, const QString &b, const QString &c)
{
    // The widths are percentages and add up to 100, so widening one column means narrowing
    // another.
    cupom_column({a, b, c}, {10, 72, 18}, {0, 0, 1}, true);
}

// II: the items, each with its discount and additions below it.
void Divisao2()
{
    const TDanfeNFCe &d = nfceAtual();
    const TNFe &nfe = *d.nfe;
    // The short model leaves the items out for normal emission; a contingency note lists them
    // under either model.
    if (d.modelo != 0 && nfceNormal(nfe))
        return;
    const QString arial = QStringLiteral("Arial");
    nfceFonte(nfceTamanho() - 2, false, arial);
    nfceColunasItem(nfceU("Código"), nfceU("Descrição  Qtde UN   Vl Unit"), nfceU("Vl Total"));
    cupom_linetrace();
    for (int i = 0; i < nfe.Det.Count(); ++i) {
        const TDetCollectionItem &det = *nfe.Det[i];
        const TProd &p = det.Prod;
        nfceColunasItem(p.cProd,
                        p.xProd + nfceU("  ") + rtl::FormatCurr(nfceU(",0.###"), p.qCom) + nfceU(" ") +
                            p.uCom + nfceU("   ") + rtl::FormatFloat(nfceU(",0.00#"), p.vUnCom),
                        nfceValor(p.vProd));
        // The discount is stored as a positive amount and negated for print: 3.50 goes out as
        // -3.50. A zero discount takes no line.
        if (!nfceZero(p.vDesc))
            nfceColunasItem(QString(), nfceU("Desconto"), nfceValor(-p.vDesc));
        // The order of this table is the order of the lines on the receipt; amounts of zero are
        // skipped.
        const struct
        {
            const char *rotulo;
            rtl::Currency valor;
        } acrescimos[] = {{"Frete", p.vFrete}, {"Seguro", p.vSeg}, {"Despesas", p.vOutro}};
        for (const auto &a : acrescimos)
            if (!nfceZero(a.valor))
                nfceColunasItem(QString(), nfceU(a.rotulo), nfceValor(a.valor));
        if (!det.infAdProd.trimmed().isEmpty())
            cupom_text(det.infAdProd, 0);
    }
    cupom_linetrace();
}

void nfceMeioAMeio(const QString &esquerda, const QString &direita)
{
    cupom_column({esquerda, direita}, {50, 50}, {0, 1}, true);
}

// III: totals, payments and the change.
void Divisao3()
{
    const TDanfeNFCe &d = nfceAtual();
    const TNFe &nfe = *d.nfe;
    const TICMSTot &t = nfe.Total.ICMSTot;
    const rtl::Currency vDescIncond = nfe.Total.ISSQNtot.vDescIncond;
    nfceFonte(nfceTamanho(), true);
    // Counts the item lines, not the units sold: one line with a quantity of 12 counts as 1.
    nfceMeioAMeio(nfceU("Qtde Total de Itens"), QString::number(nfe.Det.Count()));
    // Goods and services are totalled apart in the note, so both are needed for the gross amount.
    // The discounts below likewise join the one of the goods with the unconditional one of the
    // services.
    nfceMeioAMeio(nfceU("Valor Total"), nfceValor(t.vProd + nfe.Total.ISSQNtot.vServ));
    const bool descontos = nfceAcimaDeZero(t.vDesc) || nfceAcimaDeZero(vDescIncond);
    const bool acrescimos = nfceAcimaDeZero(t.vOutro) || nfceAcimaDeZero(t.vSeg) || nfceAcimaDeZero(t.vFrete);
    if (descontos || acrescimos) {
        if (descontos)
            nfceMeioAMeio(nfceU("Descontos R$"), nfceValor(-(t.vDesc + vDescIncond)));
        if (acrescimos)
            nfceMeioAMeio(nfceU("Acréscimos R$"), nfceValor(t.vOutro + t.vSeg + t.vFrete));
        // Taken from the note, not calculated here. It appears when a discount or an addition
        // separates it from the gross total: goods of 100, a discount of 10 and freight of 5 print
        // as 100, -10 and 5, followed by the note's own total.
        nfceMeioAMeio(nfceU("Valor a Pagar R$"), nfceValor(t.vNF));
    }

    nfceFonte(nfceTamanho(), false);
    cupom_column({nfceU("Forma de Pagamento"), nfceU("Valor Pago")}, {60, 40}, {0, 1}, true);
    // Cash is one line, where the first cash payment stands.
    rtl::Currency dinheiro;
    // A first pass adds up the cash, since the single line is printed before later cash payments
    // are reached. Cash 10, PIX 20 and cash 5 print as cash 15, then PIX 20.
    for (int i = 0; i < nfe.pag.Count(); ++i)
        if (nfe.pag[i]->tPag == tpag01)
            dinheiro += nfe.pag[i]->vPag;
    bool dinheiroImpresso = false;
    for (int i = 0; i < nfe.pag.Count(); ++i) {
        const TpagCollectionItem &pag = *nfe.pag[i];
        if (pag.tPag == tpag01) {
            if (!dinheiroImpresso)
                nfceMeioAMeio(nfceU("Dinheiro"), nfceValor(dinheiro));
            dinheiroImpresso = true;
        } else if (const char *rotulo = nfceRotuloForma(pag.tPag)) {
            // Means other than cash are not merged: two card payments give two lines.
            nfceMeioAMeio(nfceU(rotulo), nfceValor(pag.vPag));
        }
    }
    nfceMeioAMeio(nfceU("Troco"), nfceValor(d.troco));
    cupom_linetrace();
}

// IV: where to consult the note, and its key.
void Divisao4()
{
    const TDanfeNFCe &d = nfceAtual();
    const TNFe &nfe = *d.nfe;
    nfceFonte(nfceTamanho(), true);
    nfceCentro(nfceU("Consulte pela chave de acesso em:"));
    // Set before the address is wrapped, because the wrap measures in the current font; a later
    // change of size would make the lines too long or too short.
    nfceFonte(6, false);
    nfceCentralizadoQuebrado(
        d.componente->GetURLConsultaNFCe(nfe.Ide.cUF, nfe.Ide.tpAmb, nfe.InfNFe.GetVersao()));
    nfceFonte(7, false);
    nfceCentro(FormatarChaveAcesso(nfceChave(nfe)));
    cupom_linejump(1);
}

// V: the QR code, at the left of the texts that follow in the wide layout,
// else centred. The text models print none.
void Divisao5(bool aEsquerda, const QString &textoQRCode)
{
    TDanfeNFCe &d = nfceAtual();
    if (nfceTexto())
        return;
    vxreport::QrOptions opcoes;
    // L is the lowest correction level of the QR standard, which keeps the symbol small for a long
    // address. A higher level would put more and finer modules into the same side.
    opcoes.level = vxreport::QrLevel::L;
    opcoes.quietZone = 1;
    const QImage imagem = vxreport::qrImage(vxreport::encodeQr(textoQRCode, opcoes), 1);
    if (aEsquerda) {
        // Read before the code is drawn, so that Divisao9 can measure from its top how far down
        // the texts have reached.
        d.inicioQRCode = cupom_getatualheight();
        cupom_qrcode_nfe(imagem, 0, true);
    } else {
        cupom_qrcode_nfe(imagem, 2, false);
    }
}

// VI: the consumer.
void Divisao6()
{
    const TNFe &nfe = *nfceAtual().nfe;
    const TDest &dest = nfe.Dest;
    const QString digitos = dfeutil::SomenteDigitos(dest.CNPJCPF);
    QString documento;
    if (!dest.CNPJCPF.trimmed().isEmpty())
        documento = TRADuDFeDANFeReport::DocumentoFormatado(dest.CNPJCPF);
    else if (!dest.idEstrangeiro.trimmed().isEmpty())
        documento = nfceU("ID Estrangeiro: ") + dest.idEstrangeiro.trimmed();
    else
        documento = nfceU("NÃO IDENTIFICADO");
    // The prefix depends on the number of digits in CNPJCPF: 11 is a CPF, 14 a CNPJ. Other cases,
    // a foreign identification and an unidentified consumer among them, get the bare word in
    // front.
    if (digitos.size() == 11)
        documento = nfceU("CONSUMIDOR CPF: ") + documento;
    else if (digitos.size() == 14)
        documento = nfceU("CONSUMIDOR CNPJ: ") + documento;
    else
        documento = nfceU("CONSUMIDOR ") + documento;

    nfceFonte(nfceTamanho() - 1, true);
    // The street decides: with one, the consumer's name and address are printed too; without it,
    // the document stands alone and the name is left out.
    if (!dest.enderDest.xLgr.trimmed().isEmpty()) {
        nfceAoLado(documento.trimmed() + nfceU("  ") + dest.xNome);
        nfceFonte(nfceTamanho() - 1, false);
        nfceAoLado(nfceEndereco(dest.enderDest));
    } else {
        nfceAoLado(documento);
    }
    cupom_linejump(1);
}

// VII: number, series, date, copy, cancellation and the protocol.
void Divisao7()
{
    const TDanfeNFCe &d = nfceAtual();
    const TNFe &nfe = *d.nfe;
    nfceFonte(nfceTamanho() - 1, false);
    // Number 123 of series 1 comes out as 000000123 and 001. In this date mask mm is the month and
    // nn the minutes.
    nfceAoLado(nfceU("NFC-e nº ") + nfceZeros(nfe.Ide.nNF, 9) + nfceU("  Série ") +
               nfceZeros(nfe.Ide.serie, 3) + nfceU("  ") +
               rtl::FormatDateTime(nfceU("dd/mm/yyyy   hh:nn:ss"), nfe.Ide.dEmi));
    nfceAoLado(d.via == 1 ? nfceU("Via do Consumidor") : nfceU("Via do Estabelecimento"));
    if (d.cancelada)
        nfceAoLado(nfceU("NFC-E CANCELADA"));

    // Other emission types stop here, so they show neither a protocol nor an authorization date.
    if (nfe.Ide.tpEmis != teNormal && nfe.Ide.tpEmis != teSCAN)
        return;
    nfceFonte(nfceTamanho() - 1, true);
    const TProcNFe &prot = nfe.ProcNFe;
    const int c = prot.cStat;
    // The protocol's status is tested first, and the row's denied flag counts when none of the
    // statuses before it matched. A status outside these lists prints no protocol line, though the
    // date below may still appear.
    if (c == 100)
        nfceAoLado(nfceU("Protocolo de Autorização: ") + prot.nProt);
    else if (c == 101 || c == 151 || c == 155)
        nfceAoLado(nfceU("Protocolo de Homologação de Cancelamento: ") + prot.nProt);
    else if (c == 110 || c == 301 || c == 302 || c == 303 || d.denegada)
        nfceAoLado(nfceU("Protocolo de Denegação: ") + prot.nProt);
    if (prot.dhRecbto.isValid())
        nfceAoLado(nfceU("Data de Autorização: ") +
                   rtl::FormatDateTime(nfceU("dd/mm/yyyy - hh:nn:ss"), prot.dhRecbto));
}

// VIII: the environment's or contingency's warning and the authority's message.
void Divisao8()
{
    const TNFe &nfe = *nfceAtual().nfe;
    nfceFonte(nfceTamanho(), false);
    cupom_linejump(1);
    if (nfceHomologacao(nfe)) {
        nfceFonte(nfceTamanho(), true);
        // Unlike in Divisao1, the warnings follow the current layout, since in the wide one they
        // stand beside the QR code and a full-width line would cross it.
        nfceAoLado(nfceU("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"));
        cupom_linejump(1);
    } else if (!nfceNormal(nfe)) {
        nfceFonte(nfceTamanho(), true);
        nfceAoLado(nfceU("EMITIDA EM CONTINGÊNCIA"));
        nfceFonte(nfceTamanho() - 1, true);
        nfceAoLado(nfceU("Pendente de Autorização"));
        cupom_linejump(1);
    }
    if (!nfe.ProcNFe.xMsg.trimmed().isEmpty()) {
        nfceFonte(nfceTamanho() - 1, true);
        nfceAoLado(nfe.ProcNFe.xMsg);
    }
}

// IX: the additional information, below the QR code in the wide layout.
void Divisao9(bool aEsquerda)
{
    const TDanfeNFCe &d = nfceAtual();
    const TNFe &nfe = *d.nfe;
    if (aEsquerda) {
        // The texts beside the code may end above its foot, and what follows uses the full width.
        // With the code starting at 400 and the texts ending at 490, 90 is used and 45 more are
        // added, down to 535; texts ending at 560 add nothing.
        const int altura = cupom_getatualheight() - d.inicioQRCode;
        if (altura < kNfceAlturaQRCode)
            cupom_space(kNfceAlturaQRCode - altura);
    }
    nfceFonte(nfceTamanho() - 1, false);
    if (!nfe.InfAdic.infCpl.trimmed().isEmpty()) {
        cupom_linejump(1);
        cupom_text(nfe.InfAdic.infCpl, 0);
    }
    if (!nfe.InfAdic.infAdFisco.trimmed().isEmpty()) {
        cupom_linejump(1);
        nfceCentro(nfe.InfAdic.infAdFisco);
    }
}

// The discount of each item, unit and total.
void DivisaoDescontos()
{
    const TDanfeNFCe &d = nfceAtual();
    // The detail is printed for the value 1 alone.
    if (d.desconto != 1)
        return;
    const TNFe &nfe = *d.nfe;
    const QString arial = QStringLiteral("Arial");
    cupom_linejump(4);
    nfceFonte(nfceTamanho() + 2, true, arial);
    nfceCentro(nfceU("DESCONTOS NOS PRODUTOS"));
    nfceCentro(nfceU("NFC-e n. ") + nfceZeros(nfe.Ide.nNF, 9));
    cupom_linejump(1);
    nfceFonte(nfceTamanho(), true, arial);
    const QList<int> larguras{50, 25, 25};
    const QList<int> alinhamentos{0, 1, 1};
    cupom_column({nfceU("PRODUTO"), nfceU("DESC. UNITÁRIO"), nfceU("DESC. TOTAL")}, larguras, alinhamentos,
                 true);
    nfceFonte(nfceTamanho(), false, arial);
    cupom_linetrace();
    const QString mascara = nfceU(",0.00#");
    for (int i = 0; i < nfe.Det.Count(); ++i) {
        // Items without a discount are listed too, with zero. A discount of 10 on a quantity of 4
        // shows 2.5 per unit; on 3 it shows 3.333, as the mask keeps at most three decimals.
        const TProd &p = nfe.Det[i]->Prod;
        // A quantity of zero has no unit share: the whole discount is shown.
        const double unitario =
            nfceZero(p.qCom) ? p.vDesc.toDouble() : p.vDesc.toDouble() / p.qCom.toDouble();
        cupom_column(
            {p.xProd, rtl::FormatFloat(mascara, unitario), rtl::FormatFloat(mascara, p.vDesc.toDouble())},
            larguras, alinhamentos, true);
    }
    cupom_linetrace();
}

// The note's row is read only when it is the row of the note printed: a note
// printed from the archive while the list stands on another note takes its
// change from its own XML and is neither cancelled nor denied here.
void nfceLerNota(TDanfeNFCe &d)
{
    TDM &dm = BibFiscalDM();
    vxdb::DataSet &ntf = BibFiscalLinha(dm.NTF);
    // Both keys are reduced to digits before they are compared, so prefixes and spacing do not
    // matter. An empty key matches no row; otherwise a note without a key would take the flags of
    // a row that has none either.
    const QString chave = nfceChave(*d.nfe);
    const bool mesmaNota =
        !chave.isEmpty() &&
        dfeutil::SomenteDigitos(ntf.FieldByName(QStringLiteral("NTF_CHAVE")).AsString()) == chave;
    if (mesmaNota) {
        d.cancelada =
            ntf.FieldByName(QStringLiteral("NTF_CANCELADA")).AsString().trimmed() == QLatin1String("S");
        d.denegada =
            ntf.FieldByName(QStringLiteral("NTF_DENEGADA")).AsString().trimmed() == QLatin1String("S");
        d.troco = ntf.FieldByName(QStringLiteral("NTF_FORMATROCO")).AsCurrency();
    } else {
        d.troco = d.nfe->pag.vTroco;
    }
    d.modelo = BibFiscalInteiro(dm.CFG, "CFG_DANFE_NFCE_MODELO");
    // For this setting, the telephone, the QR code's side and the second copy, 0 means yes; other
    // values turn them off.
    d.imprimeIE = BibFiscalInteiro(dm.CFG, "CFG_NFE_IMPIEDANFENFCE") == 0;
    d.imprimeFone = BibFiscalInteiro(dm.CFG, "CFG_NFE_IMPFONEDANFENFCE") == 0;
    d.qrCodeEsquerda = BibFiscalInteiro(dm.CFG, "CFG_PDV_QRCODEALIN") == 0;
    d.duasViasContingencia = BibFiscalInteiro(dm.CFG, "CFG_DANFE_NFCE_CONT") == 0;
    d.desconto = BibFiscalInteiro(dm.CFG, "CFG_NFE_IMPRIMEDESCONTO");
}

bool nfceReceiptAberto()
{
    // The receipt may be open in either of two forms, a window for the Windows models or a text
    // one, so both are asked.
    return CupomJanela() != nullptr || CupomTextoAberto();
}

} // namespace

namespace danfenfce {

int Alinhamento()
{
    return nfceAtual().alinhamento;
}

int Deslocamento()
{
    return nfceAtual().deslocamento;
}

QStringList QuebrarLinhas(const QString &texto, int colunas)
{
    QStringList linhas;
    // Without a usable width the text stays in one line. This also guards the cutting loop below,
    // which would never end with a width of 0, since it would take nothing off the word.
    if (colunas < 1) {
        if (!texto.trimmed().isEmpty())
            linhas << texto.trimmed();
        return linhas;
    }
    QString linha;
    // The word is a copy because the loop shortens it. Runs of spaces count as one; other
    // characters, line breaks included, stay inside the word.
    for (QString palavra : texto.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the joining space. With 10 columns, "CONSULTE PELA CHAVE" gives "CONSULTE", as
        // 8 + 1 + 4 is too long, and then "PELA CHAVE", which fits exactly.
        if (!linha.isEmpty() && linha.size() + 1 + palavra.size() <= colunas) {
            linha += QLatin1Char(' ') + palavra;
            continue;
        }
        if (!linha.isEmpty())
            linhas << linha;
        // A word of 25 characters in 10 columns gives two full lines and a rest of 5, which stays
        // open for the next word. The rest is not empty, as the loop stops at a full line or less.
        while (palavra.size() > colunas) {
            linhas << palavra.left(colunas);
            palavra = palavra.mid(colunas);
        }
        linha = palavra;
    }
    if (!linha.isEmpty())
        linhas << linha;
    return linhas;
}

} // namespace danfenfce

bool CalculaColunasNFCe(int larguraImagem, bool seguirQRCode)
{
    TDanfeNFCe &d = nfceAtual();
    const TCupomConfig &c = CupomConfig();
    // The width of a text model is in characters, and a text model draws no picture.
    const bool larga = !CupomModeloTexto(c.Modelo) && c.Largura > kNfceLarguraEstreita &&
                       (!seguirQRCode || d.qrCodeEsquerda);
    if (!larga) {
        // A narrow layout also clears the offset, so texts printed after a wide logo go back to
        // full width.
        d.alinhamento = 2;
        d.deslocamento = 0;
        return false;
    }
    const int pixels = cupom_convertMMtoPixels(c.Largura - c.MgEsquerda);
    d.alinhamento = 0;
    // With 500 pixels available, a logo of 60 gives (60 + 15) * 100 / 500 = 15 percent, and a QR
    // code of 130 gives 29. Dividing by 100.0 / pixels in floating point keeps the fraction for
    // the rounding; a width of zero or less gives no offset.
    d.deslocamento = pixels > 0 ? static_cast<int>(std::lround((larguraImagem + 15) * 100.0 / pixels)) : 0;
    return true;
}

void ImprimirDanfeNFCe(const QString &arquivoPdf)
{
    TraceExec("BibImpressao.ImprimirDanfeNFCe", "DANFENFCE01");
    TRADuNFe *componente = dmfiscal::NFe();
    if (!componente || componente->NotasFiscais().Count() == 0)
        return;
    TDanfeNFCe &d = nfceAtual();
    // Starts from the defaults, so that flags, change and layout of the previous printout do not
    // leak into this one; nfceLerNota leaves the two flags untouched when the row is another
    // note's.
    d = TDanfeNFCe();
    d.componente = componente;
    d.nfe = &componente->NotasFiscais().Items(0).NFe();
    nfceLerNota(d);
    if (d.modelo >= 2)
        return;
    const TNFe &nfe = *d.nfe;
    // Before the receipt starts: a note without the QR code's data stops here.
    const QString textoQRCode = nfceTextoQRCode(*componente, nfe);

    const bool pdf = !arquivoPdf.trimmed().isEmpty();
    CupomStartNFCe(pdf);
    // Starting the receipt reports no result, so the open receipt itself is checked before the
    // first division draws on it.
    if (!nfceReceiptAberto())
        return;
    // The second copy needs both an emission other than normal and the store's setting.
    const int vias = !nfceNormal(nfe) && d.duasViasContingencia ? 2 : 1;
    // The counter lives in the shared state because Divisao7 names the copy from it.
    for (d.via = 1; d.via <= vias; ++d.via) {
        if (d.via > 1)
            cupom_linejump(3);
        Divisao1();
        Divisao2();
        Divisao3();
        Divisao4();
        // Chosen anew here because Divisao1 left the layout of the logo. Divisions VI to VIII
        // follow this one, so the call must come before them.
        const bool aEsquerda = CalculaColunasNFCe(kNfceQRCode, true);
        // At the left the code is drawn before the texts that stand beside it; centred, it waits
        // until after them. Divisao9 gets the same answer, to know whether it must clear the
        // code's foot.
        if (aEsquerda)
            Divisao5(true, textoQRCode);
        Divisao6();
        Divisao7();
        Divisao8();
        if (!aEsquerda)
            Divisao5(false, textoQRCode);
        Divisao9(aEsquerda);
        DivisaoDescontos();
    }
    // Closes the receipt once for all copies. The file name is trimmed, as in the test that chose
    // the PDF, and is empty when there is none.
    cupom_end(LerImpressao(QStringLiteral("CUPOM_TODOS"), QStringLiteral("PREVIEW"), 1) == 0, pdf,
              pdf ? arquivoPdf.trimmed() : QString());
}

void InstallDanfeNFCe()
{
    // A missing second argument reads as an empty text, which prints instead of saving a PDF.
    // Without a component the call does nothing.
    entrypoints::RegisterPrint(QStringLiteral("ImprimirDanfeNFCe"), [](const QVariantList &a) {
        if (NFeParaImprimir(a.value(0).toString()))
            ImprimirDanfeNFCe(a.value(1).toString());
    });
}
