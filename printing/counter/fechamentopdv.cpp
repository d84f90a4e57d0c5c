/*
 * Prints the closing of a cash desk session from the current record of DM->PDV in three forms: a
 * receipt, a sheet and a report list. The receipt and the sheet walk the same table of closing
 * lines, take each value and its text from valorFechamento, and drop the lines that are zero. The
 * list has a table of its own and hands the report engine column names instead of values, so zeros
 * are not dropped there. Nothing is kept between calls. Each printout is built strictly between
 * its start call and its end call, and the questions come before the start.
 */
#include "fechamentopdv.h"

#include "dm.h"
#include "documentovenda.h"
#include "impressaoini.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/ui/form.h"
#include "vx_dialog.h"
#include "vx_rel_lista.h"
#include "vx_relcupom.h"
#include "vx_relmontado.h"
#include "vx_trataerros.h"

#include <iterator>

namespace {

using documentovenda::campo;
using documentovenda::texto;

const QString kArialPDV = QStringLiteral("Arial");
// Stands in for the closing date and time on both the receipt and the sheet while PDV_DATAFECHA is
// null.
const QString kCaixaAberto = QStringLiteral("O CAIXA ESTÁ ABERTO");

// One line of the closing statement: the column, its captions on the receipt
// (":" added there) and on the sheet, the sheet's value style (bold, rule
// under the line), whether the value is a count, and whether the receipt
// leaves an empty line after it (printed even when the line is skipped).
struct TLinhaFechamento
{
    // Must name a field of the data set given to valorFechamento; it is looked up even when the
    // line then turns out to be zero and is not printed.
    const char *coluna;
    // Held as UTF-8, like the sheet's caption, and therefore converted with fromUtf8; a Latin-1
    // conversion would spoil the accents.
    const char *cupom;
    // Printed as it stands: the sheet shows a colon only where the caption itself has one.
    const char *folha;
    // Applies to the value alone; AddTotal sets the caption in bold whatever this says.
    bool negrito;
    // Given to both the caption and the value, so the rule runs under the two. It goes away with
    // the line when the value is zero.
    bool traco;
    // Chooses how the field is read and written: three cancelled items print as 3, not as an
    // amount with decimals.
    bool contagem;
    // Four lines set it, so the receipt gets four empty lines from the table whatever the amounts
    // are. The sheet ignores it and parts its groups with the rule.
    bool vazioApos;
};

// The order here is the printing order on both the receipt and the sheet, and a line added here
// appears on both. The totals list does not read this table: a new column has to go into
// kLinhasTotais as well to show there. The four flags follow the order of the fields above: bold,
// rule, count, empty line.
constexpr TLinhaFechamento kLinhasFechamento[] = {
    {"PDV_VALORABRE", "(+) VALOR DE ABERTURA", "(+) Valor de Abertura:", true, false, false, false},
    {"PDV_VENDASDINHEIRO", "(+) VENDAS DINHEIRO", "(+) Vendas em Dinheiro:", false, false, false, false},
    {"PDV_SERVDINHEIRO", "(+) SERVIÇOS DINHEIRO", "(+) Serviços em Dinheiro:", false, false, false, false},
    {"PDV_FIADORECEBIDO", "(+) FIADO DINHEIRO", "(+) Fiado em Dinheiro:", false, false, false, false},
    {"PDV_RECEBIMENTOS", "(+) RECEBIMENTOS", "(+) Recebimentos:", false, false, false, false},
    {"PDV_PAGAMENTOS", "(-) PAGAMENTOS", "(-) Pagamentos:", false, false, false, false},
    {"PDV_GAVETADINHEIRO", "(+) GAVETA DINHEIRO", "(+) Gaveta em Dinheiro:", false, false, false, false},
    {"PDV_VALORFECHA", "(=) FECHADO DINHEIRO", "(=) Valor Fechado:", true, true, false, true},
    {"PDV_VENDASCHEQUE", "(+) VENDAS CHEQUE", "(+) Vendas em Cheque:", false, false, false, false},
    {"PDV_GAVETACHEQUE", "(+) GAVETA CHEQUE", "(+) Gaveta em Cheque:", false, false, false, false},
    {"PDV_FIADORECEBIDOC", "(+) FIADO CHEQUE", "(+) Fiado em Cheque:", false, false, false, false},
    {"CCHEQUE", "(+) FECHADO CHEQUE", "(=) Fechado em Cheque:", true, true, false, true},
    {"PDV_VENDASTICKET", "(+) VENDAS TICKET", "(+) Vendas em Ticket:", false, false, false, false},
    {"PDV_GAVETATICKET", "(+) GAVETA TICKET", "(+) Gaveta em Ticket:", false, false, false, false},
    {"PDV_FIADORECEBIDOT", "(+) FIADO TICKET", "(+) Fiado em Ticket:", false, false, false, false},
    {"CTICKET", "(+) FECHADO TICKET", "(=) Fechado em Ticket:", true, true, false, true},
    {"PDV_VENDASCARTAO", "VENDAS C.CRÉDITO", "Vendas no Cartão de Crédito:", true, false, false, false},
    {"PDV_VENDASCARTAODEB", "VENDAS C.DÉBITO", "Vendas no Cartão de Débito:", true, false, false, false},
    {"PDV_VENDASPIX", "VENDAS PIX", "Vendas em PIX:", true, false, false, false},
    {"PDV_VENDASPARCELADO", "VENDAS PARCELADAS", "Vendas Parceladas:", true, false, false, false},
    {"PDV_VENDASFIADO", "VENDAS FIADO", "Vendas Fiado:", true, false, false, false},
    {"PDV_FIADORECEBIDOCRED", "FIADO C.CRÉDITO", "Fiado em Cartão de Crédito:", true, false, false, false},
    {"PDV_FIADORECEBIDODEB", "FIADO C.DÉBITO", "Fiado em Cartão de Débito:", true, false, false, false},
    {"PDV_FIADORECEBIDOPAR", "FIADO PARCELADO", "Fiado em Parcelado:", true, false, false, false},
    {"PDV_VENDATROCO", "TROCOS", "Trocos:", true, false, false, false},
    {"PDV_DESCONTOS", "DESCONTOS", "Descontos", true, false, false, false},
    {"PDV_ACRESCIMOS", "ACRÉSCIMOS", "Acréscimos", true, false, false, false},
    {"PDV_TROCASABATE", "TROCAS PRODUTOS", "Trocas de Produtos", true, false, false, false},
    {"PDV_CONSUMA", "CONSUMAÇÃO", "Consumação", true, false, false, false},
    {"PDV_TAXAENTREGA", "TAXA ENTREGA", "Taxa de Entrega", true, false, false, false},
    {"PDV_TAXASERVICO", "TAXA SERVIÇO", "Taxa de Serviço", true, true, false, false},
    {"PDV_CANCELAITENSQTDE", "ITENS CANCELADOS", "Itens Cancelados (Contagem)", true, false, true, false},
    {"PDV_CANCELAITENSVALOR", "ITENS CANCELADOS", "Itens Cancelados (Valor)", true, false, false, false},
    {"PDV_CANCELACOMANDASQTDE", "COMANDAS CANC.", "Comandas Canceladas (Contagem)", true, false, true, false},
    {"PDV_CANCELACOMANDASVALOR", "COMANDAS CANC.", "Comandas Canceladas (Valor)", true, true, false, false},
    {"PDV_NFCECANCELADASQTDE", "NFC-E CANCELADAS", "NFC-e Canceladas (Contagem)", true, false, true, false},
    {"PDV_NFCECANCELADASVALOR", "NFC-E CANCELADAS", "NFC-e Canceladas (Valor)", true, true, false, false},
    {"PDV_ABERTOCOMANDAS", "COMANDAS ABERTAS", "Comandas Abertas", true, false, false, false},
    {"PDV_ABERTOTAXASERVICO", "TAXAS DE SERVIÇO ABERTAS", "Taxas de Serviço Abertas", true, true, false,
     true},
    {"CTOTALVENDAS", "TOTAL DE VENDAS", "Total de Vendas", true, false, false, false},
};

// The value of a closing line, and its text: a count as a plain integer,
// money as currency with 2 decimals.
struct TValorFechamento
{
    // Tells the callers to leave the line out. The text is filled in for a zero too, so it cannot
    // serve as the test.
    bool zero = true;
    QString texto;
};

TValorFechamento valorFechamento(vxdb::DataSet &pdv, const TLinhaFechamento &l)
{
    vxdb::Field &f = campo(pdv, l.coluna);
    if (l.contagem) {
        const int n = f.AsInteger();
        return {n == 0, QString::number(n)};
    }
    // The test is made on the amount itself, before the conversion to double that only the text
    // needs. A negative amount is not zero and keeps its line.
    const rtl::Currency v = f.AsCurrency();
    return {v == rtl::Currency(), rtl::CurrencyText(v.toDouble(), 2)};
}

// A caption and its value on the receipt.
void Linha(const QString &rotulo, const QString &valor)
{
    // The two branches measure differently. On a text model the columns are 26 and the rest of the
    // paper, so a Largura of 48 gives 26 and 22; otherwise they are shares of 100. The longest
    // caption in the table, with its colon, has 25 characters and so still fits the 26.
    const TCupomConfig &c = CupomConfig();
    if (CupomModeloTexto(c.Modelo))
        cupom_column({rotulo + QLatin1Char(':'), valor}, {26, c.Largura - 26}, {0, 1}, false);
    else
        cupom_column({rotulo + QLatin1Char(':'), valor}, {60, 40}, {0, 1}, true);
}

// Date and time sit in separate columns and are joined here. In these Delphi-style formats "nn" is
// the minutes, as "mm" is the month; half past two in the afternoon gives 14:30, without seconds.
QString dataHoraCupom(vxdb::DataSet &pdv, const char *data, const char *hora)
{
    return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo(pdv, data).AsDate()) +
           QStringLiteral(" - ") + rtl::FormatDateTime(QStringLiteral("hh:nn"), campo(pdv, hora).AsTime());
}

// Unlike the receipt's fixed pattern, "ddddd" and "tt" are the short date and long time of the
// regional settings, so the sheet's form changes with them.
QString dataHoraFolha(vxdb::DataSet &pdv, const char *data, const char *hora)
{
    return rtl::FormatDateTime(QStringLiteral("ddddd"), campo(pdv, data).AsDate()) + QStringLiteral(" - ") +
           rtl::FormatDateTime(QStringLiteral("tt"), campo(pdv, hora).AsTime());
}

// A header line of the sheet: caption at the left, value right-aligned beside it.
void cabecalhoFolha(const QString &rotulo, const QString &valor)
{
    // The font holds for the labels that follow, so it is set again before each one. The caption
    // is 200 wide and the value starts at 205, on the same line.
    montarel_setfont(kArialPDV, 9, true, false);
    montarel_createlabel(rotulo, true, 0, 200, 0, false, false, 0);
    montarel_setfont(kArialPDV, 9, false, false);
    montarel_createlabel(valor, false, 205, 0, 0, false, false, 1);
}

// One closing line of the sheet (AddTotal / AddTotalInt): nothing for a zero.
void AddTotal(const QString &rotulo, const TValorFechamento &v, bool negrito, bool traco)
{
    // Leaves before any label is made, so a zero takes up no space on the sheet and draws no rule.
    if (v.zero)
        return;
    montarel_setfont(kArialPDV, 9, true, false);
    montarel_createlabel(rotulo, true, 0, 300, 0, traco, false, 0);
    montarel_setfont(kArialPDV, 9, negrito, true);
    montarel_createlabel(v.texto, false, 305, 0, 0, traco, false, 1);
}

} // namespace

void ImprimirFechamentoPDV()
{
    TraceExec("BibImpressao.ImprimirFechamentoPDV", "IMPPDV01");
    // Only format 3 goes to the receipt. A missing setting counts as 1 and, like any other number,
    // goes to the sheet, which is told to ask first because the receipt always asks by itself.
    if (LerImpressao(QStringLiteral("GERAL"), QStringLiteral("FORMATO"), 1) == 3)
        ImprimirFechamentoCupom();
    else
        ImprimirFechamentoA4(true);
}

void ImprimirFechamentoCupom()
{
    TraceExec("BibImpressao.ImprimirFechamentoCupom", "IMPPDV02");
    vxdb::DataSet &pdv = DM->PDV;
    // The order matters: the code is read only once the data set is known to be open. A code of 0
    // is taken as no session selected.
    if (!pdv.Active() || campo(pdv, "PDV_CODIGO").AsInteger() == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum PDV selecionado!"));
        return;
    }
    // Asked after the check, so the user is not questioned about something that cannot be printed.
    // Any answer but OK returns before a receipt has been started.
    if (MsgPergunta(QStringLiteral("Imprimir Comprovante"),
                    QStringLiteral("Deseja imprimir o comprovante de fechamento em cupom?")) != ui::mrOk)
        return;
    // Opened only if closed, and left open afterwards; one that is already open is used as it is,
    // without being read again.
    if (!DM->REG.Active())
        DM->REG.Open();
    // Pairs with FimCupom at the end; a return added between the two would leave the receipt
    // unfinished.
    documentovenda::InicioCupomEmpresa();
    cupom_titulo(QStringLiteral("FECHAMENTO DO PDV"), true);
    cupom_text(QStringLiteral("ABERTO EM: ") + dataHoraCupom(pdv, "PDV_DATAABRE", "PDV_HORAABRE"), 0);
    // The date alone decides whether the session is still open; the closing time is not looked at.
    cupom_text(campo(pdv, "PDV_DATAFECHA").IsNull()
                   ? QStringLiteral("FECHADO EM: ") + kCaixaAberto
                   : QStringLiteral("FECHADO EM: ") + dataHoraCupom(pdv, "PDV_DATAFECHA", "PDV_HORAFECHA"),
               0);
    cupom_text(QStringLiteral("FUNCIONÁRIO: ") + texto(pdv, "FUN_NOME"), 0);
    cupom_text(QStringLiteral("TABELA DE PREÇO: ") + texto(pdv, "PDV_NUMTABELA"), 0);
    cupom_text(QStringLiteral("NÚMERO DO CAIXA: ") + texto(pdv, "PDV_NUMEROCAIXA"), 0);
    cupom_subtitulo(QStringLiteral("FECHAMENTO"), true);
    for (const TLinhaFechamento &l : kLinhasFechamento) {
        const TValorFechamento v = valorFechamento(pdv, l);
        if (!v.zero)
            Linha(QString::fromUtf8(l.cupom), v.texto);
        // Outside the zero test on purpose: when all the cheque lines are zero, for instance,
        // their empty line still comes out.
        if (l.vazioApos)
            cupom_linejump(1);
    }
    cupom_assina(texto(pdv, "FUN_NOME"), false);
    documentovenda::FimCupom();
}

void ImprimirFechamentoA4(bool perguntar)
{
    TraceExec("BibImpressao.ImprimirFechamentoA4", "IMPPDV03");
    // Without perguntar the dialog is never shown and the sheet is printed at once.
    if (perguntar && MsgPergunta(QStringLiteral("Imprimir Comprovante"),
                                 QStringLiteral("Deseja imprimir o comprovante de fechamento?")) != ui::mrOk)
        return;
    vxdb::DataSet &pdv = DM->PDV;
    montarel_start(QStringLiteral("FECHAMENTO DO PDV - ") + texto(pdv, "FUN_NOME"), QString(), false,
                   QString(), false);
    montarel_setlinespace(2);
    cabecalhoFolha(QStringLiteral("Aberto em"), dataHoraFolha(pdv, "PDV_DATAABRE", "PDV_HORAABRE"));
    cabecalhoFolha(QStringLiteral("Fechado em"), campo(pdv, "PDV_DATAFECHA").IsNull()
                                                     ? kCaixaAberto
                                                     : dataHoraFolha(pdv, "PDV_DATAFECHA", "PDV_HORAFECHA"));
    cabecalhoFolha(QStringLiteral("Tabela Preço / Nº Caixa"),
                   texto(pdv, "PDV_NUMTABELA") + QStringLiteral(" / ") + texto(pdv, "PDV_NUMEROCAIXA"));
    for (const TLinhaFechamento &l : kLinhasFechamento)
        AddTotal(QString::fromUtf8(l.folha), valorFechamento(pdv, l), l.negrito, l.traco);
    // Puts the plain font back, since the last closing line leaves its value's font in force and
    // the signature would take it.
    montarel_setfont(kArialPDV, 9, false, false);
    montarel_createassina(texto(pdv, "FUN_NOME"), true, 0, 200, 50, true, false, false, QString());
    montarel_end(false, QString());
}

namespace {

// One cell pair of the totals list: caption and value of a column, at the
// column's place (1 to 3; any other at the left edge).
void PrintFieldColuna(const QString &rotulo, const char *coluna, int numero, int top)
{
    // Places are 220 apart. In the second, the caption covers 295 to 415 and the value 420 to 510,
    // which leaves 5 before the third caption at 515. The first starts at 75 to clear the row's
    // title, 70 wide from the left edge. Change a width below and these numbers must follow.
    static constexpr int kRotulo[] = {75, 295, 515};
    static constexpr int kValor[] = {200, 420, 640};
    // Checked before the number, less one, is used as an index into the two arrays.
    const bool valida = numero >= 1 && numero <= 3;
    rellista_createlabel(rotulo, valida ? kRotulo[numero - 1] : 0, top, 120, lbDetail, 1, QString(),
                         kArialPDV, 8, true, false);
    // What follows the "FIELD:" mark is a column name, not a value: nothing is read from the data
    // set here.
    rellista_createlabel(QStringLiteral("FIELD:") + QLatin1String(coluna), valida ? kValor[numero - 1] : 0,
                         top, 90, lbDetail, 0, QString(), kArialPDV, 8, false, false);
}

// A cell written as {} has null pointers in both members, and the printing loop skips it by its
// null column.
struct TCelulaTotais
{
    const char *rotulo;
    const char *coluna;
};

struct TLinhaTotais
{
    // Shared by the row's title, captions and values; two rows with the same top would print over
    // each other.
    int top;
    // Null on a row that carries on the group of the row above.
    const char *titulo;
    TCelulaTotais celulas[3];
};

// Holds the same columns as kLinhasFechamento except PDV_VALORFECHA, which the list shows as a
// field of its own. Rows step by 20, from 20 to 300, so a row put in the middle means moving those
// below it.
constexpr TLinhaTotais kLinhasTotais[] = {
    {20,
     "DINHEIRO:",
     {{"(+) ABERTURA = ", "PDV_VALORABRE"},
      {"(+) VENDAS = ", "PDV_VENDASDINHEIRO"},
      {"(+) SERVIÇOS = ", "PDV_SERVDINHEIRO"}}},
    {40,
     nullptr,
     {{"(+) FIADO DINHEIRO = ", "PDV_FIADORECEBIDO"},
      {"(+) RECEBIMENTOS = ", "PDV_RECEBIMENTOS"},
      {"(-) PAGAMENTOS = ", "PDV_PAGAMENTOS"}}},
    {60, nullptr, {{"(+) GAVETA = ", "PDV_GAVETADINHEIRO"}, {}, {}}},
    {80,
     "CHEQUE:",
     {{"(+) VENDAS = ", "PDV_VENDASCHEQUE"},
      {"(+) GAVETA = ", "PDV_GAVETACHEQUE"},
      {"(+) FIADO = ", "PDV_FIADORECEBIDOC"}}},
    {100, nullptr, {{"(=) FECHADO = ", "CCHEQUE"}, {}, {}}},
    {120,
     "TICKET:",
     {{"(+) VENDAS = ", "PDV_VENDASTICKET"},
      {"(+) GAVETA = ", "PDV_GAVETATICKET"},
      {"(+) FIADO = ", "PDV_FIADORECEBIDOT"}}},
    {140, nullptr, {{"(=) FECHADO = ", "CTICKET"}, {}, {}}},
    {160,
     "OUTROS:",
     {{"CARTÃO CRÉDITO = ", "PDV_VENDASCARTAO"},
      {"CARTÃO DÉBITO = ", "PDV_VENDASCARTAODEB"},
      {"PARCELADO = ", "PDV_VENDASPARCELADO"}}},
    {180,
     nullptr,
     {{"PIX = ", "PDV_VENDASPIX"}, {"FIADO = ", "PDV_VENDASFIADO"}, {"TROCOS = ", "PDV_VENDATROCO"}}},
    {200,
     nullptr,
     {{"FIADO C.CRÉDITO = ", "PDV_FIADORECEBIDOCRED"},
      {"FIADO C.DÉBITO = ", "PDV_FIADORECEBIDODEB"},
      {"FIADO PARCELADO = ", "PDV_FIADORECEBIDOPAR"}}},
    {220,
     nullptr,
     {{"DESCONTOS = ", "PDV_DESCONTOS"},
      {"ACRÉSCIMOS = ", "PDV_ACRESCIMOS"},
      {"CONSUMAÇÃO = ", "PDV_CONSUMA"}}},
    {240,
     nullptr,
     {{"TROCAS PRODUTOS = ", "PDV_TROCASABATE"},
      {"TAXA ENTREGA = ", "PDV_TAXAENTREGA"},
      {"TAXA SERVIÇO = ", "PDV_TAXASERVICO"}}},
    {260,
     nullptr,
     {{"ITENS CANCEL. = ", "PDV_CANCELAITENSQTDE"},
      {"ITENS CANCEL. = ", "PDV_CANCELAITENSVALOR"},
      {"COMANDAS CANC. = ", "PDV_CANCELACOMANDASQTDE"}}},
    {280,
     nullptr,
     {{"COMANDAS CANC. = ", "PDV_CANCELACOMANDASVALOR"},
      {"NFC-E CANC. = ", "PDV_NFCECANCELADASQTDE"},
      {"NFC-E CANC. = ", "PDV_NFCECANCELADASVALOR"}}},
    {300,
     nullptr,
     {{"COMAN. ABERTAS = ", "PDV_ABERTOCOMANDAS"},
      {"TX. SERV. ABERTAS = ", "PDV_ABERTOTAXASERVICO"},
      {"TOTAL DE VENDAS = ", "CTOTALVENDAS"}}},
};

} // namespace

void ImprimirTotaisPDV()
{
    TraceExec("BibImpressao.ImprimirTotaisPDV", "IMPPDV04");
    vxdb::DataSet &pdv = DM->PDV;
    // The engine receives the data set itself, and the calls below add only column names and
    // places.
    rellista_startinfo(&pdv, 800, true, QStringLiteral("FECHAMENTO DO PDV"), QString(), QString(), QString(),
                       false);
    // These widths come to 680 and the field added after the loop takes 120, which makes up the
    // 800 given at the start: widening one means narrowing another. The time columns have an empty
    // title, so the date's heading serves for both.
    const struct
    {
        int largura;
        const char *coluna, *titulo;
    } colunas[] = {{90, "PDV_DATAABRE", "ABERTURA"},    {70, "PDV_HORAABRE", ""},
                   {90, "PDV_DATAFECHA", "FECHAMENTO"}, {70, "PDV_HORAFECHA", ""},
                   {200, "FUN_NOME", "FUNCIONÁRIO"},    {80, "PDV_NUMTABELA", "T. PREÇO"},
                   {80, "PDV_NUMEROCAIXA", "Nº CAIXA"}};
    for (const auto &c : colunas)
        rellista_createfield(c.largura, QLatin1String(c.coluna), QString::fromUtf8(c.titulo), QString(),
                             QString(), QString(), 0, false, false);
    // Kept out of the table because it passes different flags from the other fields.
    rellista_createfield(120, QStringLiteral("PDV_VALORFECHA"), QStringLiteral("FECHADO DINHEIRO"), QString(),
                         QString(), QString(), 1, true, false);
    for (const TLinhaTotais &l : kLinhasTotais) {
        if (l.titulo)
            rellista_createlabel(QString::fromUtf8(l.titulo), 0, l.top, 70, lbDetail, 0, QString(), kArialPDV,
                                 8, true, false);
        // Cells count from 0 but places from 1, hence i + 1. The row at 60 has only its first
        // cell, so it prints one pair, at 75 and 200.
        for (int i = 0; i < 3; ++i)
            if (l.celulas[i].coluna)
                PrintFieldColuna(QString::fromUtf8(l.celulas[i].rotulo), l.celulas[i].coluna, i + 1, l.top);
    }
    // Comes last, once all fields and labels have been declared.
    rellista_end(QString());
}
