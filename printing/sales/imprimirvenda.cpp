/*
 * Prints a sale or a quote as a list sheet, with or without photos, or as one or more receipts.
 * ImprimirVenda puts the shared datasets on the sale, its lines and its customer, and fills the
 * in-memory line table, which is then sorted by kit. The values both layouts need are read once
 * into TDadosVenda, and only then does the layout run. Two datasets share a name: dm.VEN is the
 * sale itself, DMTemp->VEN the prepared lines. The layouts rely on all of this being loaded and do
 * not check it again.
 */
#include "imprimirvenda.h"

#include "dm.h"
#include "dmtemp.h"
#include "documentovenda.h"
#include "impressaoini.h"
#include "itensvendacupom.h"
#include "perfiscupom.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "roteamento.h"
#include "vx_dadosbase.h"
#include "vx_rel_lista.h"
#include "vx_rel_listagroup_form.h"
#include "vx_relcupom.h"
#include "vx_trataerros.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace {

const QString kArialIV = QStringLiteral("Arial");

using documentovenda::campo;
using documentovenda::texto;

rtl::Currency moedaIV(vxdb::DataSet &d, const char *nome)
{
    return campo(d, nome).AsCurrency();
}

// What the sale's documents read once, before the sheet or the receipts.
struct TDadosVenda
{
    int codigo = 0;
    // Set when VEN_PAGO is not 0. It changes the titles and leaves the received and change rows
    // off the sheet.
    bool orcamento = false;
    QString titulo;        // the sheet's
    QString tituloCupom;   // the receipt's
    QString observacao;    // the sheet's memo, the receipt's text block
    // The sum of the quantities, not the number of lines: 2 of one product and 0.5 of another give
    // 2.5.
    double itens = 0;      // pieces sold
    QString caixaResp;     // the register's employee when not the sale's
    // 1 prints the customer's data and the signature, 2 the data only, 3 the signature only. The
    // data part concerns only the receipt; on the sheet 1 and 3 add the signatures and the
    // customer's data is always there.
    int modeloVenda = 1;   // GERAL/MODELOVENDA
    // The sale is on the customer that the settings name as the consumer, so the receipt leaves
    // out his data and points.
    bool consumidor = false;
};

// Returns null for any other code, and the caller then leaves the row out. The texts must stay
// plain ASCII because they are printed through QLatin1String.
const char *entregaFolhaIV(int entrega)
{
    switch (entrega) {
    case 1: return "VEM BUSCAR";
    case 2: return "DELIVERY";
    case 3: return "ROMANEIO";
    default: return nullptr;
    }
}

// The receipt's wording of the same codes, with the caption included; the null and ASCII rules are
// those of the sheet's version.
const char *entregaCupomIV(int entrega)
{
    switch (entrega) {
    case 1: return "ENTREGA: VEM BUSCAR";
    case 2: return "ENTREGA: DELIVERY (HOJE)";
    case 3: return "ENTREGA: ROMANEIO (DIAS SEGUINTES)";
    default: return nullptr;
    }
}

// Sums the stored lines directly, so the result does not depend on how the in-memory lines are
// prepared.
double somaItensIV(TDM &dm, int venda)
{
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(QStringLiteral("SELECT SUM(VEI_QTDE) AS TOTAL FROM VENDASITENS WHERE VEN_CODIGO = :VENDA"));
    q.ParamByName(QStringLiteral("VENDA")).setAsInteger(venda);
    q.Open();
    return q.Fields(0).AsFloat();
}

// Received (paid) or pending cash-book entries of the sale.
rtl::Currency caixaIV(TDM &dm, int venda, bool pago)
{
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    // Only the fixed words NULL or NOT NULL are joined into the text; the entry's key is bound as
    // a parameter. The key is "VEN" plus the unpadded code, so sale 123 is looked up as VEN123.
    q.setSQL(QStringLiteral("SELECT SUM(CAI_CREDITO-CAI_DEBITO) AS TOTAL FROM CAIXA WHERE CAI_PAGAMENTO IS ") +
             (pago ? QStringLiteral("NOT NULL") : QStringLiteral("NULL")) + QStringLiteral(" AND CAI_ID = :ID"));
    q.ParamByName(QStringLiteral("ID")).setAsString(QStringLiteral("VEN") + QString::number(venda));
    q.Open();
    return q.Fields(0).AsCurrency();
}

// The sum of the discounts of the sale's lines.
rtl::Currency descontosIV()
{
    // The discount is held per unit: 0.50 on 3 units adds 1.50. The walk leaves the cursor of the
    // lines at the end, so this must not be called from inside another loop over them.
    vxdb::DataSet &lin = DMTemp->VEN;
    rtl::Currency total;
    for (lin.First(); !lin.Eof(); lin.Next())
        total += campo(lin, "DESCONTO").AsCurrency() * campo(lin, "QTDE").AsFloat();
    return total;
}

// Needs dm.VEN on the sale and dm.CFG open. It reads everything that does not depend on the
// layout, so several copies of the receipt do not repeat the queries.
TDadosVenda dadosVendaIV(TDM &dm, int codigo)
{
    vxdb::DataSet &ven = dm.VEN;
    vxdb::DataSet &cfg = dm.CFG;
    TDadosVenda d;
    d.codigo = codigo;
    d.orcamento = campo(ven, "VEN_PAGO").AsInteger() != 0;
    const QString numero = rtl::FormatFloat(QStringLiteral("0000000"), codigo);
    const QString configurado = texto(cfg, "CFG_TITULRELVENDA");
    // For sale 123 the sheet says "Nº 0000123" and the receipt "123". A configured title replaces
    // both and brings no number, but never on a quote.
    if (d.orcamento) {
        d.titulo = QStringLiteral("ORÇAMENTO Nº ") + numero;
        d.tituloCupom = QStringLiteral("ORÇAMENTO ") + QString::number(codigo);
    } else if (!configurado.trimmed().isEmpty()) {
        d.titulo = d.tituloCupom = configurado;
    } else {
        d.titulo = QStringLiteral("VENDA Nº ") + numero;
        d.tituloCupom = QStringLiteral("VENDA ") + QString::number(codigo);
    }
    const QString textoRel = texto(cfg, "CFG_VENDA_TEXTREL");
    const QString obs = texto(ven, "VEN_OBS");
    // The configured text wins over the sale's own notes, and the notes are used only while
    // CFG_VENDA_IMPOBS is 0. Text made of blanks alone counts as none, so the result can be empty.
    if (!textoRel.trimmed().isEmpty())
        d.observacao = textoRel;
    else if (campo(cfg, "CFG_VENDA_IMPOBS").AsInteger() == 0 && !obs.trimmed().isEmpty())
        d.observacao = obs;
    d.itens = somaItensIV(dm, codigo);
    d.caixaResp = documentovenda::CaixaResponsavel(campo(ven, "PDV_CODIGO").AsInteger(),
                                                   campo(ven, "FUN_CODIGO").AsInteger());
    d.modeloVenda = LerImpressao(QStringLiteral("GERAL"), QStringLiteral("MODELOVENDA"), 1);
    d.consumidor = campo(ven, "CON_CODIGO").AsInteger() == campo(cfg, "CON_CODIGO_CONSUMIDOR").AsInteger();
    return d;
}

// ---- sheet ----

void rotuloIV(const QString &texto, int x, int y, int largura, int banda, int alinha = 0, int tamanho = 9,
              bool negrito = false, bool italico = false)
{
    // Inside this function the parameter hides the helper also called texto.
    rellistagroup_createlabel(texto, x, y, largura, banda, alinha, QString(), kArialIV, tamanho, negrito,
                              italico);
}

// Places the customer block at fixed positions in the page header. The rows under the address are
// shifted by the height it needs beyond one line, so a row added below it must include that shift
// too.
void cabecalhoFolhaIV(TDM &dm)
{
    vxdb::DataSet &ven = dm.VEN;
    vxdb::DataSet &con = dm.CON;
    rellistagroup_createhorline(0, 94, 0, lbHeader, true);
    rotuloIV(QStringLiteral("data: ") +
                 rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo(ven, "VEN_DATA").AsDate()),
             550, 68, 200, lbHeader, 1, 12);
    rotuloIV(QStringLiteral("CLIENTE:"), 0, 100, 82, lbHeader, 0, 9, true);
    rotuloIV(texto(con, "CON_NOME"), 84, 100, 480, lbHeader);
    rotuloIV(QStringLiteral("ENDEREÇO:"), 0, 118, 82, lbHeader, 0, 9, true);
    const QString endereco = texto(con, "CENDERECO");
    rellistagroup_creatememo(endereco, true, 84, 118, 480, lbHeader, 0, QString(), kArialIV, 9, false, false);
    // A two-line address pushes the rows below it down.
    const int d = LarguraTexto(endereco, 480, 20, 18, kArialIV, 9, false, false);
    // With a shift of 18, this row moves from 136 to 154 and the one after it from 154 to 172. The
    // barcode on the right does not move.
    rotuloIV(QStringLiteral("TELEFONE:"), 0, 136 + d, 82, lbHeader, 0, 9, true);
    rotuloIV((texto(con, "CON_FONE1") + QStringLiteral("  ") + texto(con, "CON_FONE2") +
              QStringLiteral("  ") + texto(con, "CON_FONE3"))
                 .trimmed(),
             84, 136 + d, 300, lbHeader);
    rotuloIV(QStringLiteral("CPF/CNPJ:"), 390, 136 + d, 80, lbHeader, 0, 9, true);
    rotuloIV(texto(con, "CON_CPF"), 475, 136 + d, 100, lbHeader);
    const QString codigoBarras = texto(ven, "VEN_TEXTCODE").trimmed();
    if (!codigoBarras.isEmpty())
        rellistagroup_createbarcode(codigoBarras, 600, 110, QString(), 40, lbHeader, true);
    // Depends on the date alone, not on the sale being a quote. Without a valid date the left part
    // of the row stays empty.
    const QDate validade = campo(ven, "VEN_DATAVALIDORCAM").AsDate();
    if (validade.isValid()) {
        rotuloIV(QStringLiteral("VAL. ORÇ.:"), 0, 154 + d, 82, lbHeader, 0, 9, true);
        rotuloIV(rtl::DateToStr(validade), 84, 154 + d, 200, lbHeader);
    }
    // Shares the row with the validity date, which ends at 284, so the points start at 300. Either
    // can be there without the other.
    const double pontos = campo(con, "CON_PONTOS").AsFloat();
    if (pontos != 0) {
        rotuloIV(QStringLiteral("PONTOS:"), 300, 154 + d, 82, lbHeader, 0, 9, true);
        rotuloIV(rtl::FormatFloat(QStringLiteral("0.##"), pontos), 384, 154 + d, 100, lbHeader);
    }
}

// Defines what each line shows. Without photos the list lays out real columns; with photos each
// line is a block of placed labels with the picture at the left.
void detalheFolhaIV(bool fotos)
{
    if (!fotos) {
        rellistagroup_createfield(450, QStringLiteral("PRODUTO"), QStringLiteral("PRODUTO"), QString(), QString(),
                                  QString(), 0, false, false, true);
        rellistagroup_createfield(150, QStringLiteral("UNIDADES"), QStringLiteral("QTDE"), QString(), QString(),
                                  QString(), 1, false, false, false);
        rellistagroup_createfield(90, QStringLiteral("UNITARIO"), QStringLiteral("UNITÁRIO"), QString(), QString(),
                                  QString(), 1, false, false, false);
        rellistagroup_createfield(75, QStringLiteral("DESCONTO"), QStringLiteral("DESC."), QString(), QString(),
                                  QString(), 1, false, false, false);
        // The money columns in their fields' own display; the sum with cents.
        rellistagroup_createfield(130, QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), QString(),
                                  QStringLiteral("SUM(TOTAL)"), QStringLiteral(",0.00"), 1, true, false, false);
        rellistagroup_createlabel(QStringLiteral("obs.:"), 10, 16, 40, lbDetail, 0, QStringLiteral("OBS"),
                                  kArialIV, 9, true, false);
        rellistagroup_creatememo(QStringLiteral("FIELD:OBS"), true, 52, 16, 1000, lbDetail, 0,
                                 QStringLiteral("OBS"), kArialIV, 8, false, false);
    } else {
        // The picture takes 127 by 88 from position 2, so the texts beside it start at 135 or
        // further right.
        rellistagroup_createimage(QStringLiteral("FIELD:FOTO"), 2, 1, QStringLiteral("FOTO"), 127, 88, lbDetail,
                                  false, true, true);
        rellistagroup_createlabel(QStringLiteral("FIELD:PRODUTO"), 135, 1, 562, lbDetail, 0, QString(), kArialIV,
                                  11, true, false);
        rellistagroup_createlabel(QStringLiteral("obs"), 150, 25, 30, lbDetail, 0, QStringLiteral("OBS"), kArialIV,
                                  8, true, false);
        rellistagroup_createlabel(QStringLiteral("FIELD:OBS"), 184, 25, 513, lbDetail, 0, QStringLiteral("OBS"),
                                  kArialIV, 8, false, false);
        const struct
        {
            const char *rotulo, *campo;
            int x, largura;
        } colunas[] = {{"QTDE", "UNIDADES", 152, 170},
                       {"UNITÁRIO", "UNITARIO", 328, 106},
                       {"DESCONTO", "DESCONTO", 440, 106},
                       {"TOTAL", "TOTAL", 552, 145}};
        // Each figure is a caption at 51 with its value at 69, both with the same position and
        // width so that they line up. The captions have accents and go through UTF-8; the field
        // names are ASCII.
        for (const auto &c : colunas) {
            rotuloIV(QString::fromUtf8(c.rotulo), c.x, 51, c.largura, lbDetail, 1, 10, true);
            rotuloIV(QStringLiteral("FIELD:") + QLatin1String(c.campo), c.x, 69, c.largura, lbDetail, 1, 8);
        }
    }
    rotuloIV(QStringLiteral("Subtotal:"), 450, 2, 100, lbGroupFooter, 1, 9, true, true);
}

// Fills the summary in two independent halves: y follows the rows on the left, which come and go
// with the data, and yt the totals on the right.
void resumoFolhaIV(TDM &dm, const TDadosVenda &d)
{
    vxdb::DataSet &ven = dm.VEN;
    rotuloIV(QStringLiteral("FUNCIONÁRIO: "), 0, 1, 82, lbSummary, 0, 8, true);
    rotuloIV(texto(ven, "FUN_NOME"), 84, 1, 330, lbSummary, 0, 8);
    rotuloIV(QStringLiteral("ITENS: "), 416, 1, 40, lbSummary, 1, 8, true);
    rotuloIV(rtl::FormatFloat(QStringLiteral("0.###"), d.itens), 458, 1, 42, lbSummary, 0, 8);
    // Always the last row used on the left. Each optional row first adds 18 and then prints, so a
    // missing one leaves no gap.
    int y = 1;
    if (!d.caixaResp.isEmpty()) {
        y = 19;
        rotuloIV(QStringLiteral("CAIXA RESP.: "), 0, y, 82, lbSummary, 0, 8, true);
        rotuloIV(d.caixaResp, 84, y, 330, lbSummary, 0, 8);
    }
    // The payment line only when the cash book accounts for the whole sale.
    const rtl::Currency recebido = caixaIV(dm, d.codigo, true);
    const rtl::Currency pendente = caixaIV(dm, d.codigo, false);
    // Differences under 5 cents are accepted as rounding. For a total of 100.00, 60.00 received
    // and 39.97 pending still print the line; 39.90 pending does not. A sale with no cash-book
    // entries normally fails the test and shows no payment line.
    if (std::abs((moedaIV(ven, "VEN_TOTAL") - (recebido + pendente)).toDouble()) < 0.05) {
        y += 18;
        rotuloIV(QStringLiteral("PAGAMENTO: "), 0, y, 82, lbSummary, 0, 8, true);
        rotuloIV(QStringLiteral("RECEBIDO = ") + rtl::CurrencyText(recebido.toDouble()) +
                     QStringLiteral(" / A RECEBER/PENDENTE = ") + rtl::CurrencyText(pendente.toDouble()),
                 84, y, 400, lbSummary, 0, 8);
    }
    if (const char *entrega = entregaFolhaIV(campo(ven, "VEN_ENTREGA").AsInteger())) {
        y += 18;
        rotuloIV(QStringLiteral("ENTREGA: "), 0, y, 82, lbSummary, 0, 8, true);
        rotuloIV(QLatin1String(entrega), 84, y, 330, lbSummary, 0, 8);
    }
    // The customer and the company sign side by side, 65 below whatever row came last on the left.
    if (d.modeloVenda == 1 || d.modeloVenda == 3) {
        rellistagroup_createassina(texto(dm.CON, "CON_NOME"), 0, y + 65, 240, lbSummary, kArialIV, 8, 20);
        rellistagroup_createassina(texto(dm.REG, "REG_NOME"), 0, y + 65, 240, lbSummary, kArialIV, 8, 270);
        rotuloIV(QString(), 0, y + 85, 10, lbSummary, 0, 8);
    }
    const rtl::Currency descontos = descontosIV();
    const rtl::Currency total = moedaIV(ven, "VEN_TOTAL");
    struct Linha
    {
        const char *rotulo;
        rtl::Currency valor;
    };
    // The subtotal is worked back from the stored total: 90.00 with 10.00 of discounts shows
    // 100.00, 10.00 and 90.00. The delivery fee is only shown; nothing is added for it here.
    QList<Linha> totais{{"Taxa Entrega:", moedaIV(ven, "VEN_FRETE")},
                        {"Subtotal:", total + descontos},
                        {"Desconto:", descontos},
                        {"Total:", total}};
    const rtl::Currency troco = moedaIV(ven, "VEN_TROCO");
    // Both rows appear only when a sale had change; with exact payment the total is the last row.
    if (!d.orcamento && troco != rtl::Currency()) {
        totais.append({"Recebido:", moedaIV(ven, "CRECEBIDO")});
        totais.append({"Troco:", troco});
    }
    // The four fixed rows fall at 1, 19, 37 and 55, and the two optional ones at 73 and 91.
    int yt = 1;
    for (const Linha &l : totais) {
        rotuloIV(QString::fromUtf8(l.rotulo), 520, yt, 100, lbSummary, 1, 10, true);
        rotuloIV(rtl::CurrencyText(l.valor.toDouble()), 621, yt, 200, lbSummary, 1, 10, true);
        yt += 18;
    }
}

// The calls follow the list's order: start, settings and group, then the bands, and the end last.
// The list reads the same in-memory lines that the summary sums up for the discounts.
void folhaIV(TDM &dm, const TDadosVenda &d, bool fotos, int formato)
{
    TraceExec("BibImpressao.ImprimirVenda", "IMPVEN02");
    rellistagroup_start(&DMTemp->VEN, 850, true, d.titulo);
    rellistagroup_setinfo(QString(), d.observacao, QString(), true, formato == 2);
    // Grouping by KIT counts on the lines of a kit being next to each other, which OrdenarPorKit
    // sees to beforehand.
    rellistagroup_setgroup(QStringLiteral("KIT"), QString(), false, false, false, true, true);
    detalheFolhaIV(fotos);
    cabecalhoFolhaIV(dm);
    resumoFolhaIV(dm, d);
    rellistagroup_end(texto(dm.CON, "CON_MAIL"));
}

// ---- receipt ----

void pagamentoIV(const char *rotulo, rtl::Currency valor, int pctValor = 50)
{
    // A payment form that was not used prints no row. The caption gets what the value leaves: 50
    // and 50 as a rule, 40 and 60 for the ticket.
    if (valor != rtl::Currency())
        vendacupom::valor(QString::fromUtf8(rotulo), valor, 100 - pctValor, 15);
}

// Prints one copy; the caller repeats it for more. Nothing it reads from the sale is changed, so
// the copies come out alike.
void cupomIV(TDM &dm, const TDadosVenda &d, bool cozinha)
{
    TraceExec("BibImpressao.ImprimirVenda", "IMPVEN03");
    vxdb::DataSet &ven = dm.VEN;
    vxdb::DataSet &con = dm.CON;
    vxdb::DataSet &reg = dm.REG;
    const QColor preto(0, 0, 0);
    if (cozinha)
        CupomStartCoz(1);
    else
        CupomStart();
    const bool modeloTexto = CupomModeloTexto(CupomConfig().Modelo);
    cupom_cab(texto(reg, "REG_NOME"), texto(reg, "REG_LINHA1"), texto(reg, "REG_LINHA2"),
              texto(reg, "REG_LINHA3"), dados_logotipo,
              LerImpressao(QStringLiteral("GERAL"), QStringLiteral("CUPOMLOGO"), 0) == 1);
    cupom_titulo(d.tituloCupom, true);
    const QString numero = rtl::FormatFloat(QStringLiteral("0000000"), d.codigo);
    // Only the value 3 prints the barcode here. It carries the padded number, such as 0000123.
    if (LerImpressao(QStringLiteral("GERAL"), QStringLiteral("CUPOMBARCODE"), 0) == 3)
        cupom_barcode(numero, 45, 3, 1);
    cupom_fontformatos(1);
    cupom_text(QStringLiteral("Número   : ") + numero, 0);
    cupom_text(QStringLiteral("Data/Hora: ") +
                   rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo(ven, "VEN_DATA").AsDate()) +
                   QStringLiteral(" - ") +
                   rtl::FormatDateTime(QStringLiteral("hh:nn"), campo(ven, "VEN_HORA").AsTime()),
               0);
    ImprimirDadosNotaCupom(campo(ven, "NTF_CODIGO").AsInteger());
    // Set again so that the customer's row does not depend on the format the call above leaves
    // behind.
    cupom_fontformatos(1);
    const QString nome = texto(ven, "CON_NOME");
    const QString responsavel = texto(ven, "VEN_RESPONSAVEL");
    // The responsible person is added after a slash only when filled in and different from the
    // customer's name.
    cupom_text(QStringLiteral("Cliente  : ") + nome +
                   (!responsavel.trimmed().isEmpty() && responsavel != nome ? QStringLiteral(" / ") + responsavel
                                                                            : QString()),
               0);
    if ((d.modeloVenda == 1 || d.modeloVenda == 2) && !d.consumidor)
        ImprimirDadosClienteCupom(false);
    cupom_font(0, kArialIV, 0, preto);
    ImprimirItensVendaCupom(moedaIV(ven, "VEN_TOTAL"), moedaIV(ven, "VEN_FRETE"), rtl::Currency(), rtl::Currency());

    cupom_font(0, kArialIV, fsNegrito, preto);
    // The change is added back, so the row shows what was handed over: 45.00 kept with 5.00 of
    // change prints 50.00.
    pagamentoIV("DINHEIRO:", moedaIV(ven, "VEN_DINHEIRO") + moedaIV(ven, "VEN_TROCO"));
    pagamentoIV("CHEQUE:", moedaIV(ven, "VEN_CHEQUE"));
    // The ticket's value column is wider (60 %) than the other payments'.
    pagamentoIV("TICKET:", moedaIV(ven, "VEN_TICKET"), 60);
    pagamentoIV("CARTÃO CRÉDITO:", moedaIV(ven, "VEN_CARTAO"));
    pagamentoIV("CARTÃO DÉBITO:", moedaIV(ven, "VEN_CARTAODEB"));
    pagamentoIV("FIADO:", moedaIV(ven, "VEN_FIADO"));
    pagamentoIV("PARCELADO:", moedaIV(ven, "VEN_PARCELADO"));
    pagamentoIV("PIX:", moedaIV(ven, "VEN_PIX"));
    // Received and change are printed even when they are zero, unlike the payment forms above.
    vendacupom::valor(modeloTexto ? QStringLiteral("TOTAL RECEBIDO:") : QStringLiteral("RECEBIDO:"),
                      moedaIV(ven, "CRECEBIDO"), 30, 15);
    vendacupom::valor(QStringLiteral("TROCO:"), moedaIV(ven, "VEN_TROCO"), 30, 15);
    const double pontos = campo(con, "CON_PONTOS").AsFloat();
    if (pontos != 0 && !d.consumidor) {
        cupom_linejump(1);
        vendacupom::colunas(QStringLiteral("PONTOS:"), rtl::FormatFloat(QStringLiteral("0.##"), pontos), 0, 30, 10);
    }
    cupom_font(0, kArialIV, 0, preto);
    cupom_linejump(1);
    cupom_text(QStringLiteral("Funcionário: ") + texto(ven, "FUN_NOME"), 0);
    if (!d.caixaResp.isEmpty())
        cupom_text(QStringLiteral("Caixa Resp.: ") + d.caixaResp, 0);
    // The separating line belongs to the text, so both are left out together.
    if (!d.observacao.trimmed().isEmpty()) {
        cupom_linetrace();
        cupom_text(d.observacao, 0);
    }
    if (const char *entrega = entregaCupomIV(campo(ven, "VEN_ENTREGA").AsInteger()))
        cupom_text(QLatin1String(entrega), 0);
    if (d.modeloVenda == 1 || d.modeloVenda == 3)
        cupom_assina(QStringLiteral("ASSINATURA DO CLIENTE"), !d.observacao.trimmed().isEmpty());
    cupom_end(LerImpressao(QStringLiteral("CUPOM_TODOS"), QStringLiteral("PREVIEW"), 1) == 0, false, QString());
}

} // namespace

namespace imprimirvenda {

// Brings the lines of each kit together, in the order of the kit's text, with the lines outside
// any kit last. It copies all the rows out, sorts the copies and writes them back. DMTemp->VEN
// must be open and filled. No cursor position is promised afterwards, so a later walk has to start
// with First.
void OrdenarPorKit()
{
    vxdb::DataSet &lin = DMTemp->VEN;
    struct Linha
    {
        QString kit;
        int ordem;
        std::vector<QVariant> valores;
    };
    std::vector<Linha> linhas;
    const int campos = lin.FieldCount();
    const int kit = campo(lin, "KIT").Index();
    for (lin.First(); !lin.Eof(); lin.Next()) {
        // The trimmed text serves only for comparing; the row's values are copied as they are and
        // written back unchanged.
        Linha l{lin.Fields(kit).AsString().trimmed(), static_cast<int>(linhas.size()), {}};
        for (int i = 0; i < campos; ++i)
            l.valores.push_back(lin.Fields(i).Value());
        linhas.push_back(std::move(l));
    }
    auto antes = [](const Linha &a, const Linha &b) {
        // Kits in the order none, B, A, B come out as A, B, B, none. Two lines without a kit
        // compare as equal, as a sort needs.
        if (a.kit.isEmpty() != b.kit.isEmpty())
            return b.kit.isEmpty();
        return a.kit < b.kit;
    };
    // Rows that are already in order are left alone, which saves rewriting the whole table.
    if (std::is_sorted(linhas.begin(), linhas.end(), antes))
        return;
    // The sort must be stable: lines of the same kit keep the order in which they were prepared.
    std::stable_sort(linhas.begin(), linhas.end(), antes);
    // The table may be emptied only now that every value is held in linhas. The cast is there
    // because EmptyDataSet belongs to the in-memory dataset.
    static_cast<vxdb::MemDataSet &>(lin).EmptyDataSet();
    for (const Linha &l : linhas) {
        lin.Append();
        // Values go back by field index, the way they were read, so the set of fields must not
        // change in between.
        for (int i = 0; i < campos; ++i)
            lin.Fields(i).setValue(l.valores[static_cast<std::size_t>(i)]);
        lin.Post();
    }
    lin.First();
}

} // namespace imprimirvenda

// Runs the steps in an order they depend on: sale, question, lines, kit order, customer, shared
// values, layout. Refusing the question leaves the lines and the customer untouched.
void ImprimirVenda(int venda, bool forcarPergunta, bool comFotos, bool cozinha, int vias)
{
    TraceExec("BibImpressao.ImprimirVenda", "IMPVEN01");
    TDM &dm = *DM;
    vxdb::DataSet &ven = dm.VEN;
    documentovenda::Posicionador posicao;
    // Sale code 0 prints the sale the dataset is already on, which must then be open.
    if (venda != 0)
        posicao.posiciona(ven, QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"), venda,
                          QStringLiteral("VEN_CODIGO"));
    if (!RelatorioImprimir(QStringLiteral("VEN")) && !forcarPergunta)
        return;
    IniciaImpressora(!comFotos);
    const QString pergunta = QStringLiteral("Deseja imprimir a venda/orçamento nº ") + texto(ven, "VEN_TEXTCODE") +
                             (cozinha ? QStringLiteral(" na cozinha") : QString()) + QStringLiteral("?");
    if (!ConfirmaImpressao(pergunta, forcarPergunta, QStringLiteral("VEN")))
        return;
    // Photos exist only on the full sheet, so they override whatever format the question gave.
    const int formato = comFotos ? 1 : FormatoImpressao;
    // Taken from the dataset and not from the parameter, which may be 0.
    const int codigo = campo(ven, "VEN_CODIGO").AsInteger();
    dm.DataCase.OpenDataSetSQL(QStringLiteral("VEI"),
                               QStringLiteral("WHERE VEN_CODIGO = :CODIGO ORDER BY VEI_KIT NULLS LAST, VEI_CODIGO"),
                               0, QVariantMap{{QStringLiteral("CODIGO"), codigo}});
    if (!dm.CFG.Active())
        dm.CFG.Open();
    if (!dm.REG.Active())
        dm.REG.Open();
    vxdb::MemDataSet &linhas = DMTemp->VEN;
    if (!linhas.Active())
        linhas.Open();
    // Clears the lines of the document printed before; otherwise they would be mixed with this
    // sale's.
    linhas.EmptyDataSet();
    MontaItensVendaCupom();
    imprimirvenda::OrdenarPorKit();
    // The customer comes from the sale, so this has to follow its positioning. The same posicao
    // looks after both datasets until the function ends.
    posicao.posiciona(dm.CON, QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"),
                      campo(ven, "CON_CODIGO").AsInteger(), QStringLiteral("CON_CODIGO"));
    const TDadosVenda dados = dadosVendaIV(dm, codigo);
    if (formato == 1 || formato == 2) {
        folhaIV(dm, dados, comFotos, formato);
    } else if (formato == 3) {
        // The number of copies and the kitchen printer apply only to receipts; the sheet is
        // printed once. Zero copies or fewer print nothing.
        for (int i = 0; i < vias; ++i)
            cupomIV(dm, dados, cozinha);
    }
}

void ImprimirVendaCupomProdutos()
{
    TraceExec("BibImpressao.ImprimirVendaCupomProdutos", "IMPVEN04");
    // The consumption receipts per product belong to the point-of-sale
    // program (system code "PDV"); this one never asks nor prints them.
}
