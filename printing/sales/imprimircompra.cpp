/*
 * Prints a purchase or a supplier quotation from the main data module's datasets. ImprimirCompra
 * puts COP on the purchase, asks for confirmation, and then makes sure the items, settings,
 * company and supplier are open before either layout runs. FormatoImpressao, read after the
 * question, selects folhaIC for 1 and 2 or cupomIC for 3; another value prints nothing. Both
 * layouts read the shared datasets without opening them, so they depend on that preparation. The
 * local Posicionador closes the datasets registered with it on each way out, including a refusal.
 */
#include "imprimircompra.h"

#include "dm.h"
#include "documentovenda.h"
#include "impressaoini.h"
#include "itensvendacupom.h"
#include "perfiscupom.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "roteamento.h"
#include "vx_dadosbase.h"
#include "vx_rel_lista.h"
#include "vx_relcupom.h"
#include "vx_trataerros.h"

namespace {

const QString kArialIC = QStringLiteral("Arial");

using documentovenda::campo;
using documentovenda::texto;

// Joins the separate date and time fields. In these masks mm is the month and nn the minutes, so
// the two can't be swapped.
QString dataHoraIC(vxdb::DataSet &cop)
{
    return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo(cop, "COP_DATA").AsDate()) +
           QStringLiteral(" - ") + rtl::FormatDateTime(QStringLiteral("hh:nn"), campo(cop, "COP_HORA").AsTime());
}

// Fixes the arguments the plain labels share: no linked field and the Arial face. The parameter
// texto hides the function of the same name inside this body, so callers pass text they have
// already read.
void rotuloIC(const QString &texto, int x, int y, int largura, int banda, int alinha = 0, int tamanho = 9,
              bool negrito = false)
{
    rellista_createlabel(texto, x, y, largura, banda, alinha, QString(), kArialIC, tamanho, negrito, false);
}

void folhaIC(TDM &dm, int codigo, bool cotacao, int formato)
{
    TraceExec("BibImpressao.ImprimirCompra", "IMPCOM02");
    vxdb::DataSet &cop = dm.COP;
    vxdb::DataSet &con = dm.CON;
    const QString numero = rtl::FormatFloat(QStringLiteral("0000000"), codigo);
    const QString configurado = texto(dm.CFG, "CFG_TITULRELCOMPRA");
    QString titulo;
    // A quotation keeps its fixed title even when the settings hold one; the configured title
    // replaces just the purchase wording, and a blank one counts as not set. Code 57 gives "COMPRA
    // Nº 0000057".
    if (cotacao)
        titulo = QStringLiteral("COTAÇÃO Nº ") + numero;
    else if (!configurado.trimmed().isEmpty())
        titulo = configurado + QStringLiteral(" Nº ") + numero;
    else
        titulo = QStringLiteral("COMPRA Nº ") + numero;
    const QString obs = texto(cop, "COP_OBS");
    // Zero in CFG_COMPRA_IMPOBS means the notes are printed, so the setting works as a switch to
    // turn them off. The receipt applies the same test.
    const bool imprimeObs = campo(dm.CFG, "CFG_COMPRA_IMPOBS").AsInteger() == 0 && !obs.trimmed().isEmpty();

    // The column widths below add up to this width: 150 + 300 + 180 + 140 + 140 = 910. A column
    // that grows has to take its space from another one, or this number must change too.
    rellista_start(&dm.COI, 910, true, titulo);
    // Formats 1 and 2 share this whole layout; the last flag is the one place where they differ.
    rellista_setinfo(QString(), imprimeObs ? obs : QString(), QString(), formato == 2);
    rellista_createfield(150, QStringLiteral("CCODIGOCOMPRA"), QStringLiteral("CÓDIGO"), QString(), QString(),
                         QString(), 0, false, false);
    rellista_createfield(300, QStringLiteral("PRO_NOME"), QStringLiteral("PRODUTO"), QString(), QString(), QString(),
                         0, false, false);
    rellista_createfield(180, QStringLiteral("CQTDETEXT"), QStringLiteral("QTDE"), QString(), QString(), QString(), 1,
                         false, false);
    rellista_createfield(140, QStringLiteral("CUNITARIO"), QStringLiteral("UNITÁRIO"), QString(), QString(),
                         QString(), 1, false, false);
    rellista_createfield(140, QStringLiteral("CTOTALITEM"), QStringLiteral("TOTAL"), QString(), QString(),
                         QString(), 1, true, false);

    rotuloIC(QStringLiteral("data/hora: ") + dataHoraIC(cop), 500, 68, 400, lbHeader, 1, 12);
    rellista_createhorline(0, 90, 0, lbHeader, true);
    rotuloIC(QStringLiteral("FORNECEDOR:"), 0, 96, 82, lbHeader, 0, 9, true);
    rotuloIC(texto(con, "CON_NOME"), 84, 96, 420, lbHeader);
    // A purchase without a validity date gives an invalid QDate, and then both the caption and the
    // value are left out. They are the last items on row 96, so the rows below keep their places.
    const QDate validade = campo(cop, "COP_VALIDADEORCAM").AsDate();
    if (validade.isValid()) {
        rotuloIC(QStringLiteral("VALIDADE COTAÇÃO:"), 510, 96, 120, lbHeader, 0, 9, true);
        rotuloIC(rtl::DateToStr(validade), 635, 96, 100, lbHeader);
    }
    rotuloIC(QStringLiteral("ENDEREÇO:"), 0, 114, 82, lbHeader, 0, 9, true);
    rotuloIC(texto(con, "CENDERECO"), 84, 114, 620, lbHeader);
    rotuloIC(QStringLiteral("TELEFONE:"), 0, 132, 82, lbHeader, 0, 9, true);
    // The trim removes the separators left at the ends by blank numbers. With just the second
    // number filled the result is that number alone, while a blank second number between two
    // others leaves four spaces.
    rotuloIC((texto(con, "CON_FONE1") + QStringLiteral("  ") + texto(con, "CON_FONE2") + QStringLiteral("  ") +
              texto(con, "CON_FONE3"))
                 .trimmed(),
             84, 132, 350, lbHeader);
    rotuloIC(QStringLiteral("CPF/CNPJ:"), 440, 132, 80, lbHeader, 0, 9, true);
    rotuloIC(texto(con, "CON_CPF"), 525, 132, 200, lbHeader);

    rellista_createlabel(QStringLiteral("obs.:"), 10, 16, 38, lbDetail, 0, QStringLiteral("COI_OBS"), kArialIC, 9,
                         true, false);
    rellista_creatememo(QStringLiteral("FIELD:COI_OBS"), true, 52, 16, 1000, lbDetail, 0, QStringLiteral("COI_OBS"),
                        kArialIC, 8, false, false);

    rotuloIC(QStringLiteral("FUNCIONÁRIO: ") + texto(cop, "FUN_NOME"), 0, 0, 400, lbSummary, 0, 8, true);
    // One row per total, 18 units apart. The captions and field names pass through QLatin1String
    // below, so they have to stay plain ASCII; an accented caption would come out garbled.
    const struct
    {
        const char *rotulo, *campo;
        int y;
    } totais[] = {{"SUBTOTAL:", "COP_TOTAL", 0}, {"FRETE:", "COP_FRETE", 18}, {"TOTAL:", "CTOTAL", 36}};
    for (const auto &t : totais) {
        // Caption and value sit side by side: the caption ends at 500 + 100 = 600 and the value
        // starts at 601.
        rotuloIC(QLatin1String(t.rotulo), 500, t.y, 100, lbSummary, 1, 10, true);
        rotuloIC(rtl::CurrencyText(campo(cop, t.campo).AsFloat()), 601, t.y, 200, lbSummary, 1, 10, true);
    }
    rellista_createassina(texto(con, "CON_NOME"), 0, 50, 250, lbSummary, kArialIC, 8, 15);
    rellista_createassina(texto(dm.REG, "REG_NOME"), 0, 50, 250, lbSummary, kArialIC, 8, 275);
    rellista_end(texto(con, "CON_MAIL"));
}

void cupomIC(TDM &dm, int codigo, bool cotacao)
{
    TraceExec("BibImpressao.ImprimirCompra", "IMPCOM03");
    vxdb::DataSet &cop = dm.COP;
    vxdb::DataSet &coi = dm.COI;
    vxdb::DataSet &con = dm.CON;
    vxdb::DataSet &reg = dm.REG;
    const QColor preto(0, 0, 0);
    CupomStart();
    cupom_cab(texto(reg, "REG_NOME"), texto(reg, "REG_LINHA1"), texto(reg, "REG_LINHA2"),
              texto(reg, "REG_LINHA3"), dados_logotipo,
              LerImpressao(QStringLiteral("GERAL"), QStringLiteral("CUPOMLOGO"), 0) == 1);
    const QString configurado = texto(dm.CFG, "CFG_TITULRELCOMPRA");
    // Same order of choice as the sheet's title, but without the number, which gets its own line
    // below with six digits instead of seven.
    cupom_titulo(cotacao                               ? QStringLiteral("C O T A Ç Ã O")
                 : !configurado.trimmed().isEmpty() ? configurado
                                                      : QStringLiteral("C O M P R A"),
                 true);
    cupom_fontformatos(0);
    auto linha = [](const QString &t) { cupom_text(t, 0); };
    linha(QStringLiteral("Número    : ") + rtl::FormatFloat(QStringLiteral("000000"), codigo));
    linha(QStringLiteral("Data/Hora : ") + dataHoraIC(cop));
    linha(QStringLiteral("Fornecedor: ") + texto(cop, "CON_NOME"));
    linha(QStringLiteral("Endereço  : ") + texto(con, "CON_ENDERECO"));
    linha(QStringLiteral("Bairro    : ") + texto(con, "CON_BAIRRO"));
    linha(QStringLiteral("Cidade/UF : ") + texto(con, "CON_CIDADE") + QStringLiteral("/") + texto(con, "CON_UF"));
    linha(QStringLiteral("CEP       : ") + texto(con, "CON_CEP"));
    linha(QStringLiteral("Telefone  : ") + texto(con, "CON_FONE1"));
    linha(QStringLiteral("CPF/CNPJ  : ") + texto(con, "CON_CPF"));

    cupom_subtitulo(QStringLiteral("P R O D U T O S"), true);
    cupom_font(0, kArialIC, fsNegrito, preto);
    cupom_text(QStringLiteral("PRODUTO"), 0);
    vendacupom::colunas(QStringLiteral("QTDExUNIT."), QStringLiteral("TOTAL"), 1, 60, 18);
    cupom_font(0, kArialIC, 0, preto);
    cupom_linetrace();
    // Rewinds first because the item cursor may stand anywhere when COI was already open on this
    // purchase. The loop leaves it at the end.
    for (coi.First(); !coi.Eof(); coi.Next()) {
        linha(rtl::FormatFloat(QStringLiteral("0000"), coi.RecNo()) + QStringLiteral("  ") + texto(coi, "PRO_NOME"));
        // The quantity mask shows up to three decimals and drops trailing zeros, while the amounts
        // keep two: 2.5 units at 10 show one decimal for the quantity and two for the price.
        vendacupom::colunas(rtl::FormatFloat(QStringLiteral(",0.###"), campo(coi, "COI_QTDE").AsFloat()) +
                                QStringLiteral(" x ") +
                                rtl::FormatFloat(QStringLiteral(",0.00"), campo(coi, "CUNITARIO").AsFloat()),
                            rtl::FormatFloat(QStringLiteral(",0.00"), campo(coi, "CTOTALITEM").AsFloat()), 1, 60,
                            18);
        const QString obs = texto(coi, "COI_OBS");
        if (!obs.trimmed().isEmpty())
            linha(QStringLiteral("obs.: ") + obs);
    }
    cupom_linetrace();
    cupom_font(0, kArialIC, fsNegrito, preto);
    // The subtotal and freight are stored fields and the total is read from CTOTAL; nothing is
    // added up here, so the printed items don't influence these figures.
    vendacupom::valor(QStringLiteral("SUBTOTAL:"), campo(cop, "COP_TOTAL").AsCurrency(), 30, 10);
    vendacupom::valor(QStringLiteral("FRETE:"), campo(cop, "COP_FRETE").AsCurrency(), 30, 10);
    vendacupom::valor(QStringLiteral("TOTAL:"), campo(cop, "CTOTAL").AsCurrency(), 30, 10);
    cupom_font(0, kArialIC, 0, preto);
    const QString obs = texto(cop, "COP_OBS");
    if (campo(dm.CFG, "CFG_COMPRA_IMPOBS").AsInteger() == 0 && !obs.trimmed().isEmpty()) {
        cupom_linetrace();
        linha(obs);
    }
    cupom_linetrace();
    linha(QStringLiteral("Funcionário: ") + texto(cop, "FUN_NOME"));
    // This test is for exactly 1, narrower than the nonzero test that chose the quotation title.
    if (campo(cop, "COP_PAGO").AsInteger() == 1)
        cupom_assina(texto(reg, "REG_NOME"), true);
    // The first argument is true when PREVIEW is 0; a missing setting reads as 1 and gives false.
    cupom_end(LerImpressao(QStringLiteral("CUPOM_TODOS"), QStringLiteral("PREVIEW"), 1) == 0, false, QString());
}

} // namespace

void ImprimirCompra(int compra)
{
    TraceExec("BibImpressao.ImprimirCompra", "IMPCOM01");
    TDM &dm = *DM;
    vxdb::DataSet &cop = dm.COP;
    documentovenda::Posicionador posicao;
    // Code 0 keeps COP where the caller left it, and COP is then not registered for closing.
    if (compra != 0)
        posicao.posiciona(cop, QStringLiteral("COP"), QStringLiteral("WHERE COP_CODIGO = :CODIGO"), compra,
                          QStringLiteral("COP_CODIGO"));
    // The supplier's record is closed however the document ends.
    posicao.fecharAoFim(dm.CON);
    IniciaImpressora(true);
    if (!ConfirmaImpressao(QStringLiteral("Deseja imprimir a compra/pedido"), true, QString()))
        return;
    // Read back from COP rather than taken from the parameter, which may be 0. The item filter and
    // the printed number both rest on it.
    const int codigo = campo(cop, "COP_CODIGO").AsInteger();
    // Items already loaded for this purchase are reused, with their cursor and without a new
    // query. An empty COI can't show which purchase it belongs to, so it is opened again.
    const bool coiNaCompra = dm.COI.Active() && !dm.COI.IsEmpty() &&
                             campo(dm.COI, "COP_CODIGO").AsInteger() == codigo;
    if (!coiNaCompra) {
        posicao.fecharAoFim(dm.COI);
        dm.DataCase.OpenDataSetSQL(QStringLiteral("COI"), QStringLiteral("WHERE COP_CODIGO = :CODIGO"), 0,
                                   QVariantMap{{QStringLiteral("CODIGO"), codigo}});
    }
    // CFG and REG are opened on demand and stay open afterwards, since they are not registered
    // with posicao.
    if (!dm.CFG.Active())
        dm.CFG.Open();
    if (!dm.REG.Active())
        dm.REG.Open();
    // The supplier code comes from COP, so this has to follow the positioning of COP. CON was
    // registered above already; the second registration is ignored.
    posicao.posiciona(dm.CON, QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"),
                      campo(cop, "CON_CODIGO").AsInteger(), QStringLiteral("CON_CODIGO"));
    const bool cotacao = campo(cop, "COP_PAGO").AsInteger() != 0;
    if (FormatoImpressao == 1 || FormatoImpressao == 2)
        folhaIC(dm, codigo, cotacao, FormatoImpressao);
    else if (FormatoImpressao == 3)
        cupomIC(dm, codigo, cotacao);
}
