/*
 * Builds each sheet piece by piece, one montarel call per caption, value or signature, between
 * montarel_start and montarel_end. Those calls take no report handle, so the sheet being built,
 * its font and its line spacing are shared state: one sheet must be ended before the next is
 * started, and a font has to be set before the elements it is for. The text comes from the current
 * records of the main data module's datasets, or from the temporary module's lines for the quote,
 * with the company's data from REG where a sheet needs it. The helpers fix columns and fonts; the
 * Imprimir functions decide the order of lines.
 */
#include "imprimirfichas.h"

#include "dm.h"
#include "dmtemp.h"
#include "documentovenda.h"
#include "folhaos.h"
#include "impressaoini.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "vx_lib.h"
#include "vx_relmontado.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QScopeGuard>

namespace {

using documentovenda::campo;
using documentovenda::texto;

const QString kArialFic = QStringLiteral("Arial");

// Opens the shared REG dataset on first use and leaves it open, so later sheets reuse it. The
// reference belongs to DM; callers only read the record REG stands on.
vxdb::DataSet &empresaFic()
{
    vxdb::DataSet &reg = DM->REG;
    if (!reg.Active())
        reg.Open();
    return reg;
}

// Only the value 2 gives true. The receipt and the quote follow this setting, while the RMA passes
// true to montarel_start and the agenda and customer sheets pass false.
bool meiaFolhaFic()
{
    return LerImpressao(QStringLiteral("GERAL"), QStringLiteral("FORMATO"), 1) == 2;
}

// The short date, empty for the empty date.
QString dataFic(vxdb::DataSet &ds, const char *nome)
{
    const vxdb::Field &f = campo(ds, nome);
    return f.IsNull() ? QString() : rtl::DateToStr(f.AsDate());
}

// Taken from the clock at printing time, so a sheet printed again on another day carries that
// day's date.
QString hojeLongoFic()
{
    return rtl::FormatDateTime(QStringLiteral("dddddd"), rtl::Date());
}

// The separators stay when a number is missing: without the second phone, the first and third
// stand four spaces apart, and with no phones at all the result is four spaces, not an empty
// string.
QString fonesFic(vxdb::DataSet &con)
{
    return texto(con, "CON_FONE1") + QStringLiteral("  ") + texto(con, "CON_FONE2") + QStringLiteral("  ") +
           texto(con, "CON_FONE3");
}

// ---- record sheets: caption right-aligned in its width, the value after it ----

struct TFontesFicha
{
    // One size serves both caption and value, which is why only the weight has two flags.
    int tamanho;
    bool rotuloNegrito, valorNegrito;
};
// The two sheets are opposites: the agenda stresses its captions, the customer card its values.
constexpr TFontesFicha kFonteAgenda{9, true, false};
constexpr TFontesFicha kFonteCliente{10, false, true};

// A spaced field sits 5 lower in its line; a text block wraps over lines.
void PrintField(const TFontesFicha &f, const QString &rotulo, const QString &valor, int x, int larguraValor,
                int larguraRotulo, bool novaLinha, bool espacado, bool bloco)
{
    const int top = espacado ? 5 : 0;
    // Both fonts are set on every call, so a field looks the same whether it follows a title or
    // another field.
    montarel_setfont(kArialFic, f.tamanho, f.rotuloNegrito, false);
    // Only the caption can open a line; the value below passes false and stays beside it. With
    // novaLinha false the pair joins the line opened by an earlier field.
    montarel_createlabel(rotulo, novaLinha, x, larguraRotulo, top, false, false, 1);
    montarel_setfont(kArialFic, f.tamanho, f.valorNegrito, false);
    // The value begins 5 after the caption's width. In the agenda, x 0 with a caption of 100 and a
    // value of 250 puts the value from 105 to 355, which leaves the second column free to start at
    // 360.
    const int xv = x + larguraRotulo + 5;
    if (bloco)
        montarel_creatememo(valor, false, true, xv, larguraValor, top, false, false, 0);
    else
        montarel_createlabel(valor, false, xv, larguraValor, top, false, false, 0);
}

// A line holding a single space comes first as the gap above the title. It is made before the
// title's font is set, so it still has the font of the preceding field. The title's bold 12 stays
// set on return, which does no harm to PrintField since it sets its own.
void PrintTitle(const QString &titulo)
{
    montarel_createlabel(QStringLiteral(" "), true, 0, 600, 0, false, false, 0);
    montarel_setfont(kArialFic, 12, true, false);
    montarel_createlabel(titulo, true, 0, 600, 0, true, false, 0);
}

// ---- express quote ----

// The arrow before each product line.
const QString kSetaOrc = QStringLiteral("→");
const QString kFonteSetaOrc = QStringLiteral("DejaVu Sans");

// One quote line in four columns: arrow from 40 to 60, quantity from 64 to 94, name from 100 to
// 580 and total from 590 to 710. Only the arrow opens a new line; the other three must follow it
// to land on the same one.
void AddProduto(const QString &produto, double qtde, rtl::Currency total)
{
    montarel_setfont(kFonteSetaOrc, 12, true, false);
    montarel_createlabel(kSetaOrc, true, 40, 20, 0, false, false, 0);
    // The arrow has its own font, so Arial must be set again before the quantity, name and total.
    montarel_setfont(kArialFic, 11, false, false);
    montarel_createlabel(rtl::FloatToStr(qtde), false, 64, 30, 0, false, false, 1);
    montarel_createlabel(produto, false, 100, 480, 0, false, false, 0);
    montarel_createlabel(rtl::CurrencyText(total.toDouble(), 2), false, 590, 120, 0, false, false, 1);
}

// Caption from 24 to 194 in bold, value from 200 in plain type. The border flag goes to both
// parts, so that the rule above the line covers caption and value alike.
void linhaOrc(const QString &rotulo, const QString &valor, bool bordaSuperior = false, bool bloco = false)
{
    montarel_setfont(kArialFic, 12, true, false);
    montarel_createlabel(rotulo, true, 24, 170, 0, false, bordaSuperior, 0);
    montarel_setfont(kArialFic, 12, false, false);
    if (bloco)
        montarel_creatememo(valor, false, true, 200, 0, 0, false, bordaSuperior, 0);
    else
        montarel_createlabel(valor, false, 200, 0, 0, false, bordaSuperior, 0);
}

} // namespace

// Works out the month and leaves the printing to ImprimirReciboCestaCompetencia.
void ImprimirReciboCesta(bool mesPassado)
{
    const QDate hoje = rtl::Date();
    // addMonths keeps the date valid by lowering the day: 31 March gives the last day of February,
    // not a day in March. In January it also steps back to December of the year before, so month
    // and year must both come from mes.
    const QDate mes = mesPassado ? hoje.addMonths(-1) : hoje;
    ImprimirReciboCestaCompetencia(mes.month(), mes.year());
}

// Prints for whichever employee FUN stands on; that name appears only under the signature, so the
// caller must have positioned FUN beforehand.
void ImprimirReciboCestaCompetencia(int mes, int ano)
{
    // Traced here and not in ImprimirReciboCesta, which passes through this function, so either
    // way in leaves one trace entry for the receipt.
    TraceExec("BibImpressao.ImprimirReciboCesta", "IMPFIC01");
    vxdb::DataSet &reg = empresaFic();
    // Padded with zeros to two and four digits: month 3 of 2024 becomes 03/2024.
    const QString competencia =
        QStringLiteral("%1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(ano, 4, 10, QLatin1Char('0'));
    montarel_start(QStringLiteral("RECIBO DE ENTREGA DE CESTA BÁSICA"), QString(), meiaFolhaFic(), QString(),
                   false);
    montarel_createlabel(QStringLiteral(" "), true, 0, 0, 0, false, false, 0);
    montarel_setlinespace(5);
    montarel_setfont(kArialFic, 10, true, false);
    const QString endereco = EnderecoCompleto(
        texto(reg, "REG_ENDERECO"), texto(reg, "REG_NUMERO"), texto(reg, "REG_COMPLEMENTO"),
        texto(reg, "REG_BAIRRO"), texto(reg, "REG_CIDADE"), texto(reg, "REG_UF"), texto(reg, "REG_CEP"));
    const std::pair<QString, QString> linhas[] = {{QStringLiteral("NOME:"), texto(reg, "REG_NOME")},
                                                  {QStringLiteral("CNPJ:"), texto(reg, "REG_CPF")},
                                                  {QStringLiteral("ENDEREÇO:"), endereco}};
    // Each caption opens a line at 20 and is 90 wide, so it ends at 110 and the value follows at
    // 115.
    for (const auto &[rotulo, valor] : linhas) {
        montarel_createlabel(rotulo, true, 20, 90, 0, false, false, 0);
        montarel_createlabel(valor, false, 115, 0, 0, false, false, 0);
    }
    montarel_creatememo(QStringLiteral("RECEBI DE ") + texto(reg, "REG_NOME") +
                            QStringLiteral(" A CESTA BÁSICA REFERENTE A COMPETÊNCIA DE ") + competencia +
                            QLatin1Char('.'),
                        true, true, 23, 0, 0, false, false, 0);
    montarel_createlabel(texto(reg, "REG_CIDADE") + QStringLiteral(", ") + hojeLongoFic(), true, 20, 0, 0,
                         false, false, 0);
    // The wider spacing and smaller font are set only now, for the signature; the lines above keep
    // the spacing of 5.
    montarel_setlinespace(10);
    montarel_setfont(kArialFic, 9, true, false);
    montarel_createassina(texto(DM->FUN, "FUN_NOME"), false, 0, 350, 55, true, false, false, QString());
    montarel_end(false, QString());
}

// Needs RMA on the record to print. Its customer is loaded into CON, replacing what that dataset
// held, so a caller that was using CON must open it again afterwards.
void ImprimirRMA()
{
    TraceExec("BibImpressao.ImprimirRMA", "IMPFIC02");
    TDM &dm = *DM;
    vxdb::DataSet &rma = dm.RMA;
    vxdb::DataSet &con = dm.CON;
    vxdb::DataSet &reg = empresaFic();
    documentovenda::Posicionador posicao;
    // Registered before CON is opened, and posicao lives until the function returns, so CON stays
    // on the customer while the lines and the signature below read it.
    posicao.fecharAoFim(con);
    dm.DataCase.OpenDataSetSQL(
        QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"), 0,
        QVariantMap{{QStringLiteral("CODIGO"), campo(rma, "CON_CODIGO_CLIENTE").AsInteger()}});
    // The number is padded to seven digits: RMA 42 is titled 0000042.
    montarel_start(QStringLiteral("RMA Nº ") +
                       rtl::FormatFloat(QStringLiteral("0000000"), campo(rma, "RMA_CODIGO").AsInteger()),
                   QStringLiteral("data: ") +
                       rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo(rma, "RMA_DATA").AsDate()),
                   true, QString(), false);
    using documentoos::PrintField;
    // From here PrintField means the one of documentoos: the using declaration hides this file's
    // helper inside the function. Its first argument is the caption, with no TFontesFicha before
    // it, so calls cannot be moved between the two as they are.
    PrintField(QStringLiteral("CLIENTE:"), texto(con, "CON_NOME"), 0, 90, 0, true, 0, false, false);
    PrintField(QStringLiteral("ENDEREÇO:"), texto(con, "CENDERECO"), 0, 90, 0, true, 0, false, false);
    PrintField(QStringLiteral("TELEFONE:"), fonesFic(con), 0, 90, 0, true, 0, true, false);
    PrintField(QStringLiteral("N.F. ENVIO:"), texto(rma, "RMA_NFENVIO"), 0, 90, 150, true, 0, false, false);
    PrintField(QStringLiteral("N.F. COMPRA:"), texto(rma, "RMA_NFCOMPRA"), 245, 90, 150, false, 0, false,
               false);
    // This date and the two further down may be null; dataFic then returns an empty text and the
    // caption is printed with nothing after it, ready to be filled in by hand.
    PrintField(QStringLiteral("ENVIO:"), dataFic(rma, "RMA_ENVIO"), 495, 90, 150, false, 0, false, false);
    PrintField(QStringLiteral("FORNECEDOR:"), texto(rma, "FORNECEDOR"), 0, 90, 490, true, 0, false, false);
    PrintField(QStringLiteral("PREVISÃO:"), dataFic(rma, "RMA_PREVISAO"), 495, 90, 150, false, 0, false,
               false);
    PrintField(QStringLiteral("ASSISTÊNCIA:"), texto(rma, "RMA_ASSISTENCIA"), 0, 90, 490, true, 0, true,
               false);
    PrintField(QStringLiteral("RETORNO:"), dataFic(rma, "RMA_RETORNO"), 495, 90, 150, false, 0, false, false);
    PrintField(QStringLiteral("PRODUTO:"), texto(rma, "PRO_NOME"), 0, 90, 490, true, 0, false, false);
    PrintField(QStringLiteral("QUANTIDADE:"), rtl::FloatToStr(campo(rma, "RMA_QTDE").AsFloat()), 495, 90, 150,
               false, 0, false, false);
    PrintField(QStringLiteral("DEFEITO:"), texto(rma, "RMA_DEFEITO"), 0, 90, 410, true, 0, true, true);
    PrintField(QStringLiteral("SERIAL:"), texto(rma, "RMA_SERIAL"), 415, 70, 250, false, 0, false, true);
    montarel_setfont(kArialFic, 8, false, true);
    // Three blocks of 214 with gaps of 10: 28 to 242, 252 to 466 and 476 to 690. Only the first
    // opens a line, so the supplier, the customer and the company sign side by side.
    montarel_createassina(texto(rma, "FORNECEDOR"), true, 28, 214, 50, false, false, false, QString());
    montarel_createassina(texto(con, "CON_NOME"), false, 252, 214, 50, false, false, false, QString());
    montarel_createassina(texto(reg, "REG_NOME"), false, 476, 214, 50, false, false, false, QString());
    montarel_end(false, QString());
}

// The product lines come from ORC, while the value is the one passed in and is not added up from
// those lines, so the two agree only if the caller keeps them so.
void ImprimirOrcExpresso(const QString &formas, const QString &garantia, rtl::Currency valor,
                         const QDate &validade)
{
    TraceExec("BibImpressao.ImprimirOrcExpresso", "IMPFIC03");
    vxdb::DataSet &reg = empresaFic();
    vxdb::MemDataSet &orc = DMTemp->ORC;
    montarel_start(QStringLiteral("ORÇAMENTO"), QString(), meiaFolhaFic(), QString(), false);
    montarel_setlinespace(4);
    montarel_setfont(kArialFic, 12, false, false);
    // With ORC closed the sheet still prints, just without product lines.
    if (orc.Active()) {
        // Keeps bound controls from following the loop. The guard ends with this block, after the
        // return to the first line, so the controls wake up there; the position the caller had is
        // not restored.
        const vxdb::ControlsDisabled quieto(orc);
        for (orc.First(); !orc.Eof(); orc.Next())
            AddProduto(texto(orc, "PRO_NOME"), campo(orc, "ORC_QTDE").AsFloat(),
                       campo(orc, "VALORTOTAL").AsCurrency());
        orc.First();
    }
    // The border on this line separates the products from the closing data.
    linhaOrc(QStringLiteral("Valor: "), rtl::CurrencyText(valor.toDouble(), 2), true);
    linhaOrc(QStringLiteral("Garantia: "), garantia);
    // An invalid date, such as a default QDate, prints the caption with an empty value.
    linhaOrc(QStringLiteral("Validade Orçamento: "),
             validade.isValid() ? rtl::DateToStr(validade) : QString());
    // The payment forms are the one value here printed as a block, since the text may run over
    // several lines.
    linhaOrc(QStringLiteral("Formas de Pagto.: "), formas, false, true);
    montarel_setfont(kArialFic, 12, true, false);
    montarel_createlabel(QStringLiteral("Para maior clareza, firmo o presente"), true, 24, 0, 0, false, false,
                         0);
    montarel_setfont(kArialFic, 12, true, true);
    montarel_createlabel(texto(reg, "REG_CIDADE") + QStringLiteral(", ") + hojeLongoFic(), true, 24, 0, 0,
                         false, false, 0);
    montarel_setfont(kArialFic, 8, true, true);
    montarel_createassina(texto(reg, "REG_NOME"), true, 0, 400, 40, true, false, false,
                          texto(reg, "REG_CPF"));
    montarel_end(false, QString());
}

// Uses this file's PrintField in two columns, at 0 and 360. Fields at 360 pass novaLinha false and
// depend on the field at 0 before them having opened the line.
void ImprimirAgendaEncomenda()
{
    TraceExec("BibImpressao.ImprimirAgendaEncomenda", "IMPFIC04");
    vxdb::DataSet &agp = DM->AGP;
    const TFontesFicha &f = kFonteAgenda;
    montarel_start(QStringLiteral("AGENDAMENTO/ENCOMENDA"), QString(), false, QString(), false);
    montarel_setlinespace(3);
    PrintField(f, QStringLiteral("Número:"), texto(agp, "AGP_CODIGO"), 0, 250, 100, true, true, false);
    // Without a visit date the whole field is left out, caption and hour included. As it only
    // shares the number's line, leaving it out moves nothing below.
    if (!campo(agp, "AGP_DATAVISITA").IsNull())
        PrintField(f, QStringLiteral("Visita:"),
                   rtl::DateToStr(campo(agp, "AGP_DATAVISITA").AsDate()) + QLatin1Char(' ') +
                       rtl::TimeToStr(campo(agp, "AGP_HORAVISITA").AsTime()),
                   360, 250, 100, false, true, false);
    // Entries go in pairs, left column then right. A new person must keep that alternation,
    // because x also decides where a line begins.
    const struct
    {
        const char *rotulo, *campo;
        int x;
    } pessoas[] = {{"Nome:", "AGP_NOME", 0},
                   {"Cerimonialista:", "AGP_NOMECERIMONIALISTA", 360},
                   {"Decorador:", "AGP_NOMEDECORADOR", 0},
                   {"Quem Agendou:", "CQUEMAGENDOU", 360},
                   {"Cliente:", "CON_NOME", 0},
                   {"Funcionário:", "FUN_NOME", 360}};
    // x 0 opens a line and 360 continues it, so the six entries take three lines. The literals are
    // UTF-8, hence fromUtf8 for captions such as Funcionário.
    for (const auto &p : pessoas)
        PrintField(f, QString::fromUtf8(p.rotulo), texto(agp, p.campo), p.x, 250, 100, p.x == 0, false,
                   false);
    PrintTitle(QStringLiteral("Informações da Festa"));
    PrintField(f, QStringLiteral("Tipo de Festa:"), texto(agp, "AGP_TIPOFESTA"), 0, 250, 100, true, true,
               false);
    // The party's hour is read as text and printed as it stands, while the visit's hour above goes
    // through AsTime and TimeToStr.
    if (!campo(agp, "AGP_DATAFESTA").IsNull())
        PrintField(f, QStringLiteral("Dia da Festa:"),
                   rtl::DateToStr(campo(agp, "AGP_DATAFESTA").AsDate()) + QLatin1Char(' ') +
                       texto(agp, "AGP_HORAFESTA"),
                   360, 250, 100, false, true, false);
    PrintField(f, QStringLiteral("Cor da Festa:"), texto(agp, "AGP_CORFESTA"), 0, 250, 100, true, false,
               false);
    PrintField(f, QStringLiteral("Tema da Festa:"), texto(agp, "AGP_TEMAFESTA"), 360, 250, 100, false, false,
               false);
    // A full-width value: 610 from 105 ends at 715, the same right edge as a value of 250 in the
    // second column, from 465.
    PrintField(f, QStringLiteral("Mídia:"), texto(agp, "AGP_MIDIA"), 0, 610, 100, true, false, false);
    PrintField(f, QStringLiteral("Endereço:"), texto(agp, "AGP_ENDERECOFESTA"), 0, 610, 100, true, false,
               false);
    PrintTitle(QStringLiteral("Detalhes dos Produtos"));
    PrintField(f, QStringLiteral("Produtos:"), texto(agp, "AGP_PRODUTOS"), 0, 610, 100, true, true, true);
    // Notes made only of blanks count as none and take the title away with them. The trim serves
    // the test alone; the text is printed untrimmed.
    if (!texto(agp, "AGP_OBS").trimmed().isEmpty()) {
        PrintTitle(QStringLiteral("Observações Adicionais"));
        PrintField(f, QStringLiteral("Observações:"), texto(agp, "AGP_OBS"), 0, 610, 100, true, true, true);
    }
    montarel_end(false, QString());
}

// Prints the record CON stands on and leaves the dataset open and in place, unlike ImprimirRMA,
// which loads CON itself.
void ImprimirFichaCliente()
{
    TraceExec("BibImpressao.ImprimirFichaCliente", "IMPFIC05");
    vxdb::DataSet &con = DM->CON;
    vxdb::DataSet &reg = empresaFic();
    const TFontesFicha &f = kFonteCliente;
    montarel_start(QStringLiteral("FICHA DO CLIENTE"), QString(), false, QString(), false);
    montarel_setlinespace(2);
    // The value spans 85 to 555, so the code can start at 560 on the same line. Widening the name
    // means moving the code too.
    PrintField(f, QStringLiteral("NOME:"), texto(con, "CON_NOME"), 0, 470, 80, true, true, false);
    PrintField(f, QStringLiteral("CÓDIGO:"), texto(con, "CON_CODIGO"), 560, 100, 60, false, true, false);
    PrintField(f, QStringLiteral("RAZÃO"), texto(con, "CON_RAZAO"), 0, 0, 80, true, false, false);
    PrintTitle(QStringLiteral("Documentos"));
    PrintField(f, QStringLiteral("CPF/CNPJ:"), texto(con, "CON_CPF"), 0, 180, 80, true, true, false);
    PrintField(f, QStringLiteral("I.E:"), texto(con, "CON_RG"), 270, 180, 30, false, true, false);
    PrintField(f, QStringLiteral("RG:"), texto(con, "CON_RG2"), 490, 180, 30, false, true, false);
    PrintField(f, QStringLiteral("SUFRAMA:"), texto(con, "CON_SUFRAMA"), 0, 180, 80, true, false, false);
    PrintField(f, QStringLiteral("I.M:"), texto(con, "CON_IM"), 270, 180, 30, false, false, false);
    PrintField(f, QStringLiteral("Iden. Estrageiro:"), texto(con, "CON_IDESTRANGEIRO"), 490, 180, 100, false,
               false, false);
    // Gives the main and the billing address the same layout, title included; a change here shows
    // in both blocks.
    const auto endereco = [&f](const QString &titulo, const QString &rua, const QString &complemento,
                               const QString &bairro, const QString &cidade, const QString &cep) {
        PrintTitle(titulo);
        PrintField(f, QStringLiteral("ENDEREÇO:"), rua, 0, 410, 80, true, true, false);
        PrintField(f, QStringLiteral("COMPLEM.:"), complemento, 500, 200, 80, false, true, false);
        PrintField(f, QStringLiteral("BAIRRO:"), bairro, 0, 290, 80, true, false, false);
        PrintField(f, QStringLiteral("CIDADE:"), cidade, 380, 500, 80, false, false, false);
        PrintField(f, QStringLiteral("CEP:"), cep, 0, 290, 80, true, false, false);
    };
    endereco(QStringLiteral("Endereço"), texto(con, "CENDNUMERO"), texto(con, "CON_COMPLEMENTO"),
             texto(con, "CON_BAIRRO"), texto(con, "CON_CIDADE"), texto(con, "CON_CEP"));
    // The street alone decides whether the billing block appears: other billing fields filled in
    // without a street are not printed. Street and number are joined here, as in "Rua A, 10",
    // whereas CENDNUMERO above is passed as a single field.
    if (!texto(con, "CON_COBENDERECO").trimmed().isEmpty())
        endereco(QStringLiteral("Endereço de Cobrança"),
                 texto(con, "CON_COBENDERECO") + QStringLiteral(", ") + texto(con, "CON_COBENDNUMERO"),
                 texto(con, "CON_COBCOMPLEMENTO"), texto(con, "CON_COBBAIRRO"), texto(con, "CON_COBCIDADE"),
                 texto(con, "CON_COBCEP"));
    PrintTitle(QStringLiteral("Contato"));
    PrintField(f, QStringLiteral("E-MAIL:"), texto(con, "CON_MAIL"), 0, 250, 80, true, true, false);
    PrintField(f, QStringLiteral("CONTATO:"), texto(con, "CON_CONTATO"), 340, 260, 80, false, true, false);
    PrintField(f, QStringLiteral("TELEFONE:"), fonesFic(con), 0, 400, 80, true, false, false);
    PrintField(f, QStringLiteral("FAX:"), texto(con, "CON_FAX"), 490, 200, 80, false, false, false);
    PrintField(f, QStringLiteral("SITE:"), texto(con, "CON_SITE"), 0, 0, 80, true, false, false);
    PrintTitle(QStringLiteral("Outras Informações"));
    // A missing birth date is stated in words instead of leaving the caption without a value.
    if (!campo(con, "CON_NASCIMENTO").IsNull())
        PrintField(f, QStringLiteral("NASCIMENTO:"), rtl::DateToStr(campo(con, "CON_NASCIMENTO").AsDate()), 0,
                   0, 100, true, true, false);
    else
        PrintField(f, QStringLiteral("NASCIMENTO:"), QStringLiteral("não informado"), 0, 0, 110, true, true,
                   false);
    PrintField(f, QStringLiteral("OBSERVAÇÕES:"), texto(con, "CON_OBS"), 0, 0, 110, true, false, true);
    montarel_setfont(kArialFic, 9, true, false);
    // The customer signs from 20 to 315 and the company from 402 to 697, on one line because only
    // the first block opens it.
    montarel_createassina(QStringLiteral("ASSINATURA DO CLIENTE"), true, 20, 295, 50, false, false, true,
                          QString());
    montarel_createassina(texto(reg, "REG_NOME"), false, 402, 295, 50, false, false, true, QString());
    montarel_end(false, QString());
}
