/*
 * Prints a rental as a receipt or a sheet. ImprimirLoca brings LOC and LOI of the shared DM onto
 * the rental, collects titles, terms and model in a TContextoLoca, asks the user, and lets
 * FormatoImpressao choose between cupomLoca and folhaLoca. Each layout positions CON for itself,
 * and the Posicionador in ImprimirLoca closes it at the end, so that object must outlive the
 * layout. Both layouts take their totals from totaisLoca, and the sheet borrows its labels and
 * telephone text from the service-order pieces.
 */
#include "imprimirloca.h"

#include "dm.h"
#include "documentoos.h"
#include "documentovenda.h"
#include "folhaos.h"
#include "impressaoini.h"
#include "itensvendacupom.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "roteamento.h"
#include "vx_rel_lista.h"
#include "vx_relcupom.h"
#include "vx_trataerros.h"


namespace {

using documentoos::rotuloListaOS;
using documentovenda::campo;
using documentovenda::texto;

const QString kArialLoca = QStringLiteral("Arial");

// What the layouts read besides the datasets.
struct TContextoLoca
{
    // The sheet's title carries the rental number; the receipt's does not, because the number has
    // a line of its own there.
    QString titulo, tituloCupom;
    QString termos;
    int modeloVenda = 1;
};

// The label is a UTF-8 literal, converted when it is printed.
struct TTotalLoca
{
    const char *rotulo;
    rtl::Currency valor;
};

// Both forms read the same five fields in printing order and differ in the case of the labels.
// Zero amounts are listed too, and the total is read from CTOTAL, not added up here.
QList<TTotalLoca> totaisLoca(bool cupom)
{
    vxdb::DataSet &loc = DM->LOC;
    auto v = [&loc](const char *n) { return campo(loc, n).AsCurrency(); };
    if (cupom)
        return {{"VALOR:", v("LOC_VALOR")},
                {"DESCONTO:", v("LOC_DESCONTO")},
                {"ACRÉSCIMO:", v("LOC_ACRESCIMO")},
                {"TAXA ENTREGA:", v("LOC_TAXAENT")},
                {"TOTAL:", v("CTOTAL")}};
    return {{"Valor:", v("LOC_VALOR")},
            {"Desconto:", v("LOC_DESCONTO")},
            {"Acréscimo:", v("LOC_ACRESCIMO")},
            {"Taxa Entrega:", v("LOC_TAXAENT")},
            {"Total:", v("CTOTAL")}};
}

// The sheet's and the receipt's titles by LOC_PAGO: 0 a concluded rental
// (under the store's own title when it has one), 1 a quote, else none.
void titulosLoca(TDM &dm, TContextoLoca &c)
{
    const QString numero = texto(dm.LOC, "LOC_TEXTCODE");
    switch (campo(dm.LOC, "LOC_PAGO").AsInteger()) {
    case 0: {
        // A store title of CONTRATO with rental code 000123 gives "CONTRATO Nº 000123" on the
        // sheet and "CONTRATO" on the receipt. A title of blanks counts as none.
        const QString proprio = texto(dm.CFG, "CFG_TITULORELLOCA");
        if (!proprio.trimmed().isEmpty()) {
            c.titulo = proprio + QStringLiteral(" Nº ") + numero;
            c.tituloCupom = proprio;
        } else {
            c.titulo = QStringLiteral("LOCAÇÃO Nº ") + numero;
            c.tituloCupom = QStringLiteral("L O C A Ç Ã O");
        }
        break;
    }
    case 1:
        c.titulo = QStringLiteral("ORÇAMENTO Nº ") + numero;
        c.tituloCupom = QStringLiteral("O R Ç A M E N T O");
        break;
    // Both titles stay empty, and the document still prints.
    default:
        break;
    }
}

// The store's terms come first. The rental's observation replaces them when they are blank and
// CFG_LOCA_IMPOBS is 0; otherwise there is no terms text.
QString termosLoca(TDM &dm)
{
    const QString termos = texto(dm.CFG, "CFG_LOCA_TEXTREL");
    if (!termos.trimmed().isEmpty())
        return termos;
    const QString obs = texto(dm.LOC, "LOC_OBS");
    if (!obs.trimmed().isEmpty() && campo(dm.CFG, "CFG_LOCA_IMPOBS").AsInteger() == 0)
        return obs;
    return QString();
}

// Everything printed here lies between InicioCupomEmpresa and FimCupom. The cupom_fontformatos
// calls change the format for the lines that follow, so moving a line past one of them changes how
// it prints.
void cupomLoca(const TContextoLoca &c)
{
    TraceExec("BibImpressao.ImprimirLoca", "IMPLOC02");
    TDM &dm = *DM;
    vxdb::DataSet &loc = dm.LOC;
    vxdb::DataSet &loi = dm.LOI;
    documentovenda::InicioCupomEmpresa();
    cupom_titulo(c.tituloCupom, true);
    cupom_fontformatos(1);
    cupom_text(QStringLiteral("Número   : ") +
                   rtl::FormatFloat(QStringLiteral("000000"), campo(loc, "LOC_CODIGO").AsInteger()),
               0);
    cupom_text(QStringLiteral("Data     : ") +
                   rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo(loc, "LOC_DATA").AsDate()),
               0);
    cupom_fontformatos(2);
    ImprimirDadosNotaCupom(campo(loc, "NTF_CODIGO").AsInteger());
    cupom_fontformatos(1);
    // The name comes from LOC, so it prints even when CON is not opened below.
    cupom_text(QStringLiteral("Cliente  : ") + texto(loc, "CON_NOME"), 0);
    cupom_fontformatos(2);
    const int cliente = campo(loc, "CON_CODIGO").AsInteger();
    // The address block is for models 1 and 2 and skips the default consumer.
    if ((c.modeloVenda == 1 || c.modeloVenda == 2) &&
        cliente != campo(dm.CFG, "CON_CODIGO_CONSUMIDOR").AsInteger()) {
        // Replaces whatever CON held, without going through a Posicionador; ImprimirLoca has
        // already registered CON for closing.
        dm.DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"), 0,
                                   QVariantMap{{QStringLiteral("CODIGO"), cliente}});
        // Passes false because the name is already printed above.
        ImprimirDadosClienteCupom(false);
    }
    cupom_subtitulo(QStringLiteral("P R O D U T O S"), true);
    cupom_fontformatos(3);
    cupom_text(QStringLiteral("PRODUTO/DEVOLUÇÃO"), 0);
    // Uses the same 1, 60, 18 as the item lines below, so headings and figures share their
    // columns: 60 and 40 percent, or on a text model 48 characters wide, 18 and 30.
    vendacupom::colunas(QStringLiteral("QTDExUNIT."), QStringLiteral("TOTAL"), 1, 60, 18);
    cupom_fontformatos(2);
    cupom_linetrace();
    // Starts from the first item wherever LOI stood, and leaves it past the last one.
    for (loi.First(); !loi.Eof(); loi.Next()) {
        cupom_text(texto(loi, "PRO_CODBARRAS") + QStringLiteral(" - ") + texto(loi, "PRO_NOME"), 0);
        cupom_text(QStringLiteral("Prazo Devolução: ") +
                       rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo(loi, "LOI_PRAZO").AsDate()),
                   0);
        // The unit value shows two decimals and a third when it has one: 2.5 prints with 50 after
        // the separator, 2.345 with 345. The line total has two.
        vendacupom::colunas(rtl::FloatToStr(campo(loi, "LOI_QTDE").AsFloat()) + QStringLiteral(" x ") +
                                rtl::FormatFloat(QStringLiteral(",0.00#"), campo(loi, "LOI_VALOR").AsFloat()),
                            rtl::FormatCurr(QStringLiteral(",0.00"), campo(loi, "CTOTALITEM").AsCurrency()),
                            1, 60, 18);
        const QString obs = texto(loi, "LOI_OBS");
        if (!obs.trimmed().isEmpty())
            cupom_text(QStringLiteral("obs.: ") + obs, 0);
    }
    cupom_linetrace();
    cupom_fontformatos(3);
    for (const TTotalLoca &t : totaisLoca(true))
        vendacupom::colunas(QString::fromUtf8(t.rotulo), rtl::CurrencyText(t.valor.toDouble()), 0, 30, 10);
    cupom_fontformatos(2);
    cupom_linejump(1);
    // The blank line belongs to the terms, so a rental without them leaves no extra gap.
    if (!c.termos.trimmed().isEmpty()) {
        cupom_text(c.termos, 0);
        cupom_linejump(1);
    }
    cupom_text(QStringLiteral("Funcionário: ") + texto(loc, "FUN_NOME"), 0);
    // The receipt asks for the customer's signature alone, while the sheet adds the store's.
    if (c.modeloVenda == 1 || c.modeloVenda == 3)
        cupom_assina(QStringLiteral("ASSINATURA DO CLIENTE"), false);
    documentovenda::FimCupom();
}

// Reads CON, so folhaLoca positions the customer before calling it.
void cabecalhoFolhaLoca(TDM &dm)
{
    vxdb::DataSet &loc = dm.LOC;
    vxdb::DataSet &con = dm.CON;
    rellista_createhorline(0, 94, 10, lbHeader, true);
    rotuloListaOS(QStringLiteral("data: ") +
                      rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo(loc, "LOC_DATA").AsDate()),
                  550, 68, 200, lbHeader, 1, 12);
    // The rows stand 18 apart from 100 to 154, and telephone and CPF/CNPJ share the one at 136.
    // The address gets a single line here, so unlike in the service-order header no row shifts.
    const struct
    {
        const char *rotulo;
        QString valor;
        int left, top, larguraRotulo, leftValor, larguraValor;
    } linhas[] = {
        {"CLIENTE:", texto(con, "CON_NOME"), 0, 100, 82, 84, 500},
        {"ENDEREÇO:", texto(con, "CENDERECO"), 0, 118, 82, 84, 500},
        {"TELEFONE:", documentoos::fonesOS(), 0, 136, 82, 84, 300},
        {"CPF/CNPJ:", texto(con, "CON_CPF"), 390, 136, 80, 475, 100},
        {"ENTREGA:", texto(loc, "LOC_ENDERECO"), 0, 154, 82, 84, 1000},
    };
    for (const auto &l : linhas) {
        rotuloListaOS(QString::fromUtf8(l.rotulo), l.left, l.top, l.larguraRotulo, lbHeader, 0, 9, true);
        rotuloListaOS(l.valor, l.leftValor, l.top, l.larguraValor, lbHeader);
    }
    // The bar code at 600 stays clear of the name and address values, which end at 84 + 500 = 584.
    const QString codigo = texto(loc, "LOC_TEXTCODE").trimmed();
    if (!codigo.isEmpty())
        rellista_createbarcode(codigo, 600, 110, QString(), 40, lbHeader, true);
}

// Takes the caller's posicao so that a CON reopened here stays open until the report has ended.
void folhaLoca(const TContextoLoca &c, documentovenda::Posicionador &posicao)
{
    TraceExec("BibImpressao.ImprimirLoca", "IMPLOC03");
    TDM &dm = *DM;
    vxdb::DataSet &loc = dm.LOC;
    // The customer is needed for every rental here, the default consumer included, since the
    // header and the closing e-mail read CON.
    posicao.posiciona(dm.CON, QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"),
                      campo(loc, "CON_CODIGO").AsInteger(), QStringLiteral("CON_CODIGO"));
    // The report runs over the rows of LOI, so the items must be loaded by now. Format 2 selects
    // the half sheet.
    rellista_startinfo(&dm.LOI, 830, true, c.titulo, QString(), c.termos, QString(), FormatoImpressao == 2);
    // No masks: each column shows its field's own display.
    const struct
    {
        const char *campo, *titulo;
        int largura, alinha;
        const char *mascara;
        bool memo;
    } colunas[] = {{"PRO_CODBARRAS", "CÓDIGO", 100, 0, "", false},
                   {"CPRODUTO", "PRODUTO", 250, 0, "", true},
                   {"LOI_PRAZO", "PRAZO", 100, 0, "", false},
                   {"LOI_QTDE", "QTDE", 80, 1, "", false},
                   {"LOI_VALORVENDA", "VLR. VENDA", 100, 1, "", false},
                   {"LOI_VALOR", "VALOR", 100, 1, "", false},
                   {"CTOTALITEM", "TOTAL", 100, 1, "", false}};
    // The seven widths add up to 830, the figure given to rellista_startinfo, so widening one
    // column means narrowing another. The last column is flagged by its position, and the product
    // is the one memo, which lets a long name wrap.
    for (std::size_t i = 0; i < std::size(colunas); ++i) {
        const auto &k = colunas[i];
        rellista_createfield(k.largura, QLatin1String(k.campo), QString::fromUtf8(k.titulo),
                             QLatin1String(k.mascara), QString(), QString(), k.alinha,
                             i + 1 == std::size(colunas), k.memo);
    }
    // The observation under its item only; the blank label gives the band
    // the observation's height.
    const QString obs = QStringLiteral("LOI_OBS");
    // The caption spans 10 to 48 and the observation starts at 52, both 16 down in the band, below
    // the item's line.
    rellista_createlabel(QStringLiteral("obs.:"), 10, 16, 38, lbDetail, 0, obs, kArialLoca, 9, true, false);
    rellista_creatememo(QStringLiteral("FIELD:LOI_OBS"), true, 52, 16, 1000, lbDetail, 0, obs, kArialLoca, 9,
                        false, false);
    rellista_createlabel(QStringLiteral(" "), 0, 20, 5, lbDetail, 0, obs, kArialLoca, 9, false, false);
    cabecalhoFolhaLoca(dm);
    // Sits at the same coordinates as the service-order summary, but the technician and the
    // customer come from LOC.
    rotuloListaOS(QStringLiteral("FUNCIONÁRIO: "), 0, 1, 82, lbSummary, 0, 8, true);
    rotuloListaOS(texto(loc, "FUN_NOME"), 84, 1, 400, lbSummary, 0, 8);
    if (c.modeloVenda == 1 || c.modeloVenda == 3) {
        rellista_createassina(texto(loc, "CON_NOME"), 0, 65, 240, lbSummary, kArialLoca, 8, 20);
        rellista_createassina(texto(dm.REG, "REG_NOME"), 0, 65, 240, lbSummary, kArialLoca, 8, 270);
    }
    // The five totals land at 1, 19, 37, 55 and 73.
    int top = 1;
    for (const TTotalLoca &t : totaisLoca(false)) {
        rotuloListaOS(QString::fromUtf8(t.rotulo), 520, top, 100, lbSummary, 1, 10, true);
        rotuloListaOS(rtl::CurrencyText(t.valor.toDouble()), 621, top, 200, lbSummary, 1, 10, true);
        top += 18;
    }
    rellista_end(texto(dm.CON, "CON_MAIL"));
}

} // namespace

// A refusal or an error leaves through the same Posicionador as a finished print, so CON is closed
// in each case and the caller must open it again before reading it.
void ImprimirLoca(int locacao)
{
    TraceExec("BibImpressao.ImprimirLoca", "IMPLOC01");
    TDM &dm = *DM;
    vxdb::DataSet &loc = dm.LOC;
    vxdb::DataSet &loi = dm.LOI;
    // The receipt may reopen CON without remembering it: CON is always closed.
    documentovenda::Posicionador posicao;
    posicao.fecharAoFim(dm.CON);
    // Rental 0 prints the one LOC already stands on.
    if (locacao != 0)
        posicao.posiciona(loc, QStringLiteral("LOC"), QStringLiteral("WHERE LOC_CODIGO = :CODIGO"), locacao,
                          QStringLiteral("LOC_CODIGO"));
    // CFG and REG stay open afterwards. CFG has to be open before the titles and terms are worked
    // out just below.
    if (!dm.CFG.Active())
        dm.CFG.Open();
    if (!dm.REG.Active())
        dm.REG.Open();
    TContextoLoca contexto;
    titulosLoca(dm, contexto);
    contexto.termos = termosLoca(dm);
    // Without a document kind the question is always asked.
    IniciaImpressora(true);
    if (!ConfirmaImpressao(QStringLiteral("Deseja imprimir a locação?"), false, QString()))
        return;
    // Taken from LOC, because locacao may be 0.
    const int codigo = campo(loc, "LOC_CODIGO").AsInteger();
    // An empty LOI reads as rental 0.
    const bool itensNaLocacao =
        loi.Active() && !loi.IsEmpty() ? campo(loi, "LOC_CODIGO").AsInteger() == codigo : codigo == 0;
    // An LOI already on this rental is reused and left open. One holding rental 7 while LOC stands
    // on 8 is reopened and closed at the end; a closed or empty one is reopened too, unless the
    // code is 0.
    if (!itensNaLocacao) {
        posicao.fecharAoFim(loi);
        dm.DataCase.OpenDataSetSQL(QStringLiteral("LOI"),
                                   QStringLiteral("WHERE LOC_CODIGO = :CODIGO"), 0,
                                   QVariantMap{{QStringLiteral("CODIGO"), codigo}});
    }
    contexto.modeloVenda = LerImpressao(QStringLiteral("GERAL"), QStringLiteral("MODELOVENDA"), 1);
    // Format 3 is the receipt, and any other value goes to the sheet.
    if (FormatoImpressao == 3)
        cupomLoca(contexto);
    else
        folhaLoca(contexto, posicao);
}
