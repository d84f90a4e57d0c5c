/*
 * Prints what the workshop needs of one sale: the production order and the production labels. Both
 * entry points first put the shared sale dataset on the sale through a local Posicionador, then
 * load the rows to print and leave quietly when there are none. The print question comes only
 * after that, and nothing is sent to a printer before it is answered. The order goes to a receipt
 * or a grouped sheet by the format the question leaves in FormatoImpressao. The labels take one of
 * two routes by the system name, and both of these build a text model first and then add one set
 * of NAME=value entries per label.
 */
#include "imprimirproducao.h"

#include "bibglobal.h"
#include "dm.h"
#include "dmquery.h"
#include "documentovenda.h"
#include "impressaoini.h"
#include "perfiscupom.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "roteamento.h"
#include "vx_database.h"
#include "vx_etiqueta.h"
#include "vx_rel_lista.h"
#include "vx_relcupom.h"
#include "vx_trataerros.h"

#include <QScopeGuard>

namespace {

using documentovenda::campo;
using documentovenda::texto;

const QString kArialPrd = QStringLiteral("Arial");

QString numeroPrd(vxdb::DataSet &ds, const char *nome)
{
    return rtl::FloatToStr(campo(ds, nome).AsFloat());
}

// ---- production order ----

void folhaPrd(TDM &dm, vxdb::Query &q, int venda, int formato)
{
    TraceExec("BibImpressao.ImprimirVendaProd", "IMPPRD02");
    // The 790 equals the sum of the column widths in the table below (300 + 100 + 40 + 100 + 100 +
    // 150), so widths and total have to be changed together.
    rellistagroup_start(&q, 790, true, QStringLiteral("ORDEM DE PRODUÇÃO"));
    // Only format 2 sets the last flag. The caller takes just format 3 away, so any other value
    // gets the same sheet as format 1.
    rellistagroup_setinfo(QString(), QString(), QString(), false, formato == 2);
    // The list adds ": " to the group's title.
    rellistagroup_setgroup(QStringLiteral("SETOR"), QStringLiteral("SETOR"), false, false, true, false,
                           false);
    const struct
    {
        int largura;
        const char *campo, *titulo;
        int alinha;
    } colunas[] = {{300, "PRODUTO", "PRODUTO", 0},
                   {100, "QTDE", "QTDE", 1},
                   {40, "UNIDADE", "", 0},
                   {100, "UNIDADES", "UNIDADES", 0},
                   {100, "FABRICA", "FABRICAÇÃO", 0},
                   {150, "ENTREGA", "DATA/HORA ENTREGA", 1}};
    // The last column is recognised by its address, which works only because the loop takes each
    // entry by reference; with a copy the test would never be true. Field names are plain ASCII
    // and go through Latin-1, while the captions have accents and need UTF-8.
    for (const auto &c : colunas)
        rellistagroup_createfield(c.largura, QLatin1String(c.campo), QString::fromUtf8(c.titulo), QString(),
                                  QString(), QString(), c.alinha, &c == &colunas[std::size(colunas) - 1],
                                  false, false);
    rellistagroup_createhorline(0, 96, 10, lbHeader, true);
    rellistagroup_createlabel(QStringLiteral("CLIENTE:"), 0, 100, 82, lbHeader, 0, QString(), kArialPrd, 9,
                              true, false);
    // The number is padded to six digits here, so sale 123 shows as 000123; the receipt pads it to
    // seven, 0000123.
    rellistagroup_createlabel(texto(dm.VEN, "CON_NOME") + QStringLiteral(" - Venda nº: ") +
                                  rtl::FormatFloat(QStringLiteral("000000"), venda),
                              84, 100, 400, lbHeader, 0, QString(), kArialPrd, 9, false, false);
    rellistagroup_createlabel(QStringLiteral("obs.:"), 10, 16, 40, lbDetail, 0, QStringLiteral("OBSERVA"),
                              kArialPrd, 9, true, false);
    // The FIELD: prefix asks for the row's own OBSERVA text, where the label before it is a fixed
    // caption.
    rellistagroup_createlabel(QStringLiteral("FIELD:OBSERVA"), 52, 16, 1000, lbDetail, 0,
                              QStringLiteral("OBSERVA"), kArialPrd, 9, false, false);
    rellistagroup_end(QString());
}

// Prints the order as a receipt. Unlike the sheet, which leaves the grouping to the list, this
// walks the query itself and writes a heading whenever the sector changes.
void cupomPrd(TDM &dm, vxdb::Query &q, int venda)
{
    TraceExec("BibImpressao.ImprimirVendaProd", "IMPPRD03");
    // 0, also the default, is the standard receipt printer; any other value sends the order to the
    // first kitchen printer.
    if (LerImpressao(QStringLiteral("GERAL"), QStringLiteral("ORDEMCUPOM"), 0) == 0)
        CupomStart();
    else
        CupomStartCoz(1);
    cupom_titulo(QStringLiteral("ORDEM DE PRODUÇÃO"), true);
    cupom_fontformatos(1);
    cupom_text(QStringLiteral("Data/Hora: ") +
                   rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy - hh:nn"), rtl::Now()),
               0);
    cupom_text(QStringLiteral("Cliente  : ") + texto(dm.VEN, "CON_NOME"), 0);
    cupom_text(QStringLiteral("Venda    : ") + rtl::FormatFloat(QStringLiteral("0000000"), venda), 0);
    const bool modeloTexto = CupomModeloTexto(CupomConfig().Modelo);
    const int largura = CupomConfig().Largura;
    // Text models measure columns in characters and the others in percent, which is what the
    // !modeloTexto flag of cupom_column tells it. With a width of 48 characters the quantities get
    // 18 + 30 and the dates 12 + 36; otherwise they get 60 + 40 and 40 + 60. The configured width
    // must therefore be above 18.
    const QList<int> qtdes = modeloTexto ? QList<int>{18, largura - 18} : QList<int>{60, 40};
    const QList<int> datas = modeloTexto ? QList<int>{12, largura - 12} : QList<int>{40, 60};
    const QList<int> direita{1, 1};
    cupom_fontformatos(3);
    cupom_linetrace();
    cupom_text(QStringLiteral("PRODUTO"), 0);
    // The captions use the same width lists as the rows below, which is what keeps them aligned.
    cupom_column({QStringLiteral("QTDE"), QStringLiteral("UNIDADES")}, qtdes, direita, !modeloTexto);
    cupom_column({QStringLiteral("FABRICAÇÃO"), QStringLiteral("ENTREGA")}, datas, direita, !modeloTexto);
    cupom_fontformatos(2);
    cupom_linetrace();
    // Holds the sector of the last heading. Rows with sectors A, A, B give two headings. It starts
    // empty, so leading rows without a sector print with no heading.
    QString setor;
    for (q.First(); !q.Eof(); q.Next()) {
        if (texto(q, "SETOR") != setor) {
            setor = texto(q, "SETOR");
            cupom_linejump(1);
            cupom_fontformatos(1);
            cupom_text(QStringLiteral("Setor: ") + setor, 0);
            cupom_fontformatos(2);
            cupom_linetrace();
        }
        cupom_text(texto(q, "PRODUTO"), 0);
        // Trimming removes the space left behind when the product has no unit: "2 KG", but just
        // "2".
        cupom_column({(numeroPrd(q, "QTDE") + QLatin1Char(' ') + texto(q, "UNIDADE")).trimmed(),
                      numeroPrd(q, "UNIDADES")},
                     qtdes, direita, !modeloTexto);
        // A row without a delivery time still passes an empty second column, so the manufacturing
        // date keeps its place.
        cupom_column({rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo(q, "FABRICA").AsDate()),
                      campo(q, "ENTREGA").IsNull() ? QString()
                                                   : rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy - hh:nn"),
                                                                         campo(q, "ENTREGA").AsDateTime())},
                     datas, direita, !modeloTexto);
        if (!texto(q, "OBSERVA").trimmed().isEmpty())
            cupom_text(texto(q, "OBSERVA"), 0);
    }
    documentovenda::FimCupom();
}

// ---- production labels ----

constexpr const char *kModeloEtiquetaPrd[] = {
    "[N][E][NT][WIDTH45]DATA:",          "[E][NT][LEFT47][WIDTH80][DATA]",
    "[N][E][NT][LEFT129][WIDTH45]HORA:", "[E][LEFT176][WIDTH70][HORA]",
    "[N][E][NT][WIDTH70]VENDA:",         "[E][LEFT73][VENDA]",
    "[N][E][NT][WIDTH70]CLIENTE:",       "[E][LEFT73][CLIENTE]",
    "[N][E][NT][WIDTH70]CÓDIGO:",        "[E][LEFT73][CODPRODUTO]",
    "[N][E][NT][WIDTH70]PRODUTO:",       "[E][LEFT73][PRODUTO]",
    "[N][E][NT][WIDTH70]QTDE:",          "[E][LEFT73][QTDE]",
    "[N][E][NT][WIDTH70]TOTAL:",         "[E][LEFT73][TOTAL]",
};

// Joins the model into the single text that etiqueta_imprimirstart takes, one entry to a line. A
// bracketed name in it, such as [CLIENTE], is filled by the "CLIENTE=" entry given for each label,
// so the two spellings must agree.
QString linhasModelo(const QStringList &linhas)
{
    return linhas.join(QStringLiteral("\r\n"));
}

// Prints one label per sale line of type 3, not one per piece: a line with quantity 5 gives a
// single label that shows 5. The lines are walked twice, first to learn whether there is anything
// to ask about, then to print.
void etiquetasProprias(TDM &dm, bool forcarPergunta)
{
    vxdb::DataSet &vei = dm.VEI;
    vxdb::DataSet &ven = dm.VEN;
    bool temPropria = false;
    // The assignment needs no "or", because the loop condition stops the walk right after the
    // first match, before another line can overwrite it. The cursor is then already past that
    // line, which is why the printing loop starts again with First.
    for (vei.First(); !vei.Eof() && !temPropria; vei.Next())
        temPropria = campo(vei, "VEI_TIPO").AsInteger() == 3;
    if (!temPropria)
        return;
    IniciaImpressora(false);
    if (!ConfirmaImpressao(QStringLiteral("Deseja imprimir as etiquetas de produção?"), forcarPergunta,
                           QStringLiteral("ETP")))
        return;
    QStringList modelo;
    // UTF-8 is needed for the accented captions, such as CÓDIGO.
    for (const char *l : kModeloEtiquetaPrd)
        modelo << QString::fromUtf8(l);
    etiqueta_imprimirstart(linhasModelo(modelo), 0, false);
    for (vei.First(); !vei.Eof(); vei.Next()) {
        if (campo(vei, "VEI_TIPO").AsInteger() != 3)
            continue;
        // Date, time, sale and customer come from the sale and are the same on every label; the
        // product, quantity and total come from the line the cursor is on.
        etiqueta_imprimiraddval({
            QStringLiteral("DATA=") + rtl::DateToStr(campo(ven, "VEN_DATA").AsDate()),
            QStringLiteral("HORA=") + rtl::TimeToStr(campo(ven, "VEN_HORA").AsTime()),
            QStringLiteral("VENDA=") + texto(ven, "VEN_TEXTCODE"),
            QStringLiteral("CLIENTE=") + texto(ven, "CON_NOME"),
            QStringLiteral("CODPRODUTO=") + texto(vei, "PRO_CODBARRAS"),
            QStringLiteral("PRODUTO=") + texto(vei, "PRO_NOME"),
            QStringLiteral("QTDE=") + rtl::FloatToStr(campo(vei, "VEI_QTDE").AsFloat()),
            QStringLiteral("TOTAL=") + rtl::CurrencyText(campo(vei, "CTOTALITEM").AsCurrency().toDouble()),
        });
    }
    etiqueta_imprimirend(false);
}

// The name of the finishing item a piece is linked to.
QString acabamentoPrd(TDM &dm, int link)
{
    // Called once for each linked piece while the label job is open. It uses a query of its own,
    // so the walk over the pieces is not disturbed.
    vxdb::Query q(&dm.BaseDados, &dm.DBTrans);
    q.setSQL(QStringLiteral("SELECT PRO_NOME FROM VENDASITENS INNER JOIN PRODUTOS ON "
                            "(PRODUTOS.PRO_CODIGO = VENDASITENS.PRO_CODIGO AND VEI_CODIGO = :LINK)"));
    q.ParamByName(QStringLiteral("LINK")).setAsInteger(link);
    q.Open();
    // A link to a line that no longer exists gives an empty name, and the label is still printed.
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

// The glass shops' labels: one per measured piece of the sale, from the
// stored procedure that numbers them ("1 DE 3").
void etiquetasVidracaria(TDM &dm, int venda, bool forcarPergunta)
{
    vxdb::DataSet &vei = dm.VEI;
    bool temMedida = false;
    // A line counts as measured only with both measures filled and a type other than 4, so 1.20 by
    // 0 does not. This decides only whether to ask; the labels themselves come from the
    // procedure's rows.
    for (vei.First(); !vei.Eof() && !temMedida; vei.Next())
        temMedida = campo(vei, "VEI_MED1").AsFloat() != 0 && campo(vei, "VEI_MED2").AsFloat() != 0 &&
                    campo(vei, "VEI_TIPO").AsInteger() != 4;
    if (!temMedida)
        return;
    IniciaImpressora(false);
    if (!ConfirmaImpressao(QStringLiteral("Deseja imprimir as etiquetas de produção?"), forcarPergunta,
                           QStringLiteral("ETP")))
        return;
    vxdb::Query pecas(&dm.BaseDados, &dm.DBTrans);
    pecas.setSQL(QStringLiteral("SELECT * FROM SP_ETIQUETASPRODVELTRISA(:VENDA)"));
    pecas.ParamByName(QStringLiteral("VENDA")).setAsInteger(venda);
    pecas.Open();
    bool temObs = false, temLink = false;
    // One model serves all the labels, so the optional rows must be known before it is built. If
    // one piece of three has a note, the model gets the OBSERVA row for all three. The same goes
    // for the finishing row.
    for (pecas.First(); !pecas.Eof(); pecas.Next()) {
        temObs = temObs || !texto(pecas, "OBS").trimmed().isEmpty();
        temLink = temLink || campo(pecas, "LINK").AsInteger() != 0;
    }
    vxdb::DataSet &reg = dm.REG;
    // The company and settings datasets are opened when needed and left open, unlike the sale and
    // its lines.
    if (!reg.Active())
        reg.Open();
    vxdb::DataSet &cfg = dm.CFG;
    if (!cfg.Active())
        cfg.Open();
    const vxdb::Field &barras = campo(cfg, "CFG_VENDA_BARCODEETIQ");
    // An empty setting counts as 1, which prints no barcode. With 2 the barcode carries the sale's
    // code, and with any other value the product's.
    const int codigoBarras = barras.IsNull() ? 1 : barras.AsInteger();
    // The company's lines go into the model as fixed text because they are the same on each label;
    // empty ones take up no row.
    QStringList modelo{QStringLiteral("[8][N][C]") + texto(reg, "REG_NOME")};
    for (const char *linha : {"REG_LINHA1", "REG_LINHA2", "REG_LINHA3"})
        if (!texto(reg, linha).isEmpty())
            modelo << QStringLiteral("[7][N][C]") + texto(reg, linha);
    modelo << QStringLiteral("[8][N][E][NT][WIDTH55]CLIENTE") << QStringLiteral("[9][E][LEFT58][CLIENTE]")
           << QStringLiteral("[8][N][E][NT][WIDTH55]PRODUTO") << QStringLiteral("[9][E][LEFT58][PRODUTO]");
    if (temObs)
        modelo << QStringLiteral("[9][E][LEFT58][OBSERVA]");
    modelo << QStringLiteral("[9][E][LEFT58][MEDIDAS]");
    if (temLink)
        modelo << QStringLiteral("[8][N][E][NT][WIDTH55]ACABAM.") << QStringLiteral("[9][E][LEFT58][ACABA]");
    if (codigoBarras != 1)
        modelo << QStringLiteral("[C][CODBARRAS]");
    const bool tresCasas = campo(cfg, "CFG_3CASAS").AsInteger() != 0;
    auto medida = [tresCasas](double v) {
        return tresCasas ? rtl::FloatToStr(v) : rtl::FormatFloat(QStringLiteral(",0.000"), v);
    };
    etiqueta_imprimirstart(linhasModelo(modelo), 0, false);
    for (pecas.First(); !pecas.Eof(); pecas.Next()) {
        QStringList v;
        v << QStringLiteral("CODBARRAS=") + texto(pecas, codigoBarras == 2 ? "CODVENDA" : "CODPRODUTO");
        v << QStringLiteral("CLIENTE=") + texto(pecas, "CLIENTE");
        v << QStringLiteral("PRODUTO=") + texto(pecas, "PRODUTO");
        // A piece without a note passes no OBSERVA entry, even when the model has the row because
        // of another piece.
        if (!texto(pecas, "OBS").trimmed().isEmpty())
            v << QStringLiteral("OBSERVA=") + texto(pecas, "OBS");
        // Builds "first x second unit", followed by the piece's place in brackets when the
        // procedure gives one, as in "(1 DE 3)".
        QString medidas = medida(campo(pecas, "MEDIDA1").AsFloat()) + QStringLiteral(" x ") +
                          medida(campo(pecas, "MEDIDA2").AsFloat()) + QLatin1Char(' ') +
                          texto(pecas, "UNIDADE");
        if (!texto(pecas, "XDEY").isEmpty())
            medidas += QStringLiteral(" (") + texto(pecas, "XDEY") + QLatin1Char(')');
        v << QStringLiteral("MEDIDAS=") + medidas;
        const int link = campo(pecas, "LINK").AsInteger();
        // Link 0 means the piece has no finishing, so the name is not looked up.
        if (link != 0)
            v << QStringLiteral("ACABA=") + acabamentoPrd(dm, link);
        etiqueta_imprimiraddval(v);
    }
    etiqueta_imprimirend(false);
}

} // namespace

// Leaves at the first condition that fails: sale code and routing, rows to make, then the user's
// answer. Forcing the question overrides the routing but not a sale code of 0.
void ImprimirVendaProd(int venda, bool forcarPergunta)
{
    TraceExec("BibImpressao.ImprimirVendaProd", "IMPPRD01");
    if (venda == 0 || (!RelatorioImprimir(QStringLiteral("PRD")) && !forcarPergunta))
        return;
    TDM &dm = *DM;
    // Kept as a local so that what it opens is released on each way out of the function.
    documentovenda::Posicionador posicao;
    posicao.posiciona(dm.VEN, QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"), venda,
                      QStringLiteral("VEN_CODIGO"));
    vxdb::Query &q = DMQuery->QPRDORD;
    q.Close();
    // QPRDORD is shared through DMQuery, so it is closed before its text is replaced and again on
    // each return. The guard stays alive until the printing below has finished reading the rows.
    auto fechar = qScopeGuard([&q] { q.Close(); });
    q.setSQL(QStringLiteral("SELECT * FROM VW_PRODUZIRORDEM WHERE VENDA = :VENDA"));
    q.ParamByName(QStringLiteral("VENDA")).setAsInteger(venda);
    q.Open();
    // Nothing to make: nothing to print.
    if (q.IsEmpty() || campo(q, "VENDA").AsInteger() != venda)
        return;
    IniciaImpressora(true);
    if (!ConfirmaImpressao(QStringLiteral("Deseja imprimir a ordem de produção?"), forcarPergunta,
                           QStringLiteral("PRD")))
        return;
    // Read only after the question, since the answer decides the format.
    if (FormatoImpressao == 3)
        cupomPrd(dm, q, venda);
    else
        folhaPrd(dm, q, venda, FormatoImpressao);
}

// Chooses between the two label routines once the sale's lines are loaded. Each of them checks for
// lines of its own kind before it asks.
void ImprimirVendaProdEtiq(int venda, bool forcarPergunta)
{
    TraceExec("BibImpressao.ImprimirVendaProdEtiq", "IMPPRD04");
    if (!forcarPergunta && !RelatorioImprimir(QStringLiteral("ETP")))
        return;
    TDM &dm = *DM;
    documentovenda::Posicionador posicao;
    posicao.posiciona(dm.VEN, QStringLiteral("VEN"), QStringLiteral("WHERE V.VEN_CODIGO = :CODIGO"), venda,
                      QStringLiteral("VEN_CODIGO"));
    // Registered before the dataset is opened, so the lines are closed even when the sale turns
    // out to have none.
    posicao.fecharAoFim(dm.VEI);
    dm.DataCase.OpenDataSetSQL(QStringLiteral("VEI"),
                               QStringLiteral("WHERE VEN_CODIGO = :CODIGO ORDER BY VEI_CODIGO"), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), venda}});
    vxdb::DataSet &vei = dm.VEI;
    // A sale without lines ends here, before any question is asked.
    if (vei.IsEmpty() || campo(vei, "VEN_CODIGO").AsInteger() != venda)
        return;
    // The system name alone decides; every other edition takes the route of the own-made items.
    if (IdentificaSistema() == QLatin1String("VELTRISA"))
        etiquetasVidracaria(dm, venda, forcarPergunta);
    else
        etiquetasProprias(dm, forcarPergunta);
}
