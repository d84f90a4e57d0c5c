// The period result: the totals the statistics window computed, the card
// sales and the sales day by day, on the receipt printer or on an A4 sheet.
#include "dm.h"
#include "dmquery.h"
#include "impressaoini.h"
#include "imprimirestatisticas.h"
#include "perfiscupom.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "vx_dadosbase.h"
#include "vx_relcupom.h"
#include "vx_relmontado.h"
#include "vx_trataerros.h"

#include <QDate>

namespace {

const QString kTituloResultado = QStringLiteral("RESULTADO DO PERÍODO");

// The daily columns of QVENFOR after the date, with their sheet headings.
struct ColunaDia
{
    const char *campo, *titulo;
};
// The row index ties three things together: the field read, the caption in kRotulosDiaCupom and
// the sheet position 80 * (i + 1). Adding or moving a column here needs the same change in
// kRotulosDiaCupom, which is indexed up to this table's size.
constexpr ColunaDia kColunasDia[] = {{"DINHEIRO", "DINHEIRO"}, {"TICKET", "TICKET"},    {"CHEQUE", "CHEQUE"},
                                     {"CARTAO", "C.CRÉD."},    {"CARTAODEB", "C.DÉB."}, {"FIADO", "FIADO"},
                                     {"PARCELADO", "PARCEL."}, {"PIX", "PIX"}};

// The receipt's captions of the daily line, in the columns' order.
constexpr const char *kRotulosDiaCupom[] = {"DINHEIRO = ",  " / TICKET = ", " / CHEQUE = ", " / C.CRÉD. = ",
                                            " / C.DÉB. = ", " / FIADO = ",  " / PARC. = ",  " / PIX = "};

// Active() is tested first, so a query the window never opened is not asked for rows; its section
// is simply left out.
bool temLinhas(const vxdb::Query &q)
{
    return q.Active() && !q.IsEmpty();
}

QString moedaResultado(const vxdb::DataSet &q, const char *campo)
{
    return rtl::CurrencyText(q.FieldByName(QLatin1String(campo)).AsFloat(), 2);
}

// PERCENT is taken as already being a percentage and is not multiplied by 100, unlike the ratio in
// CrescimentoAnoAnterior. A value of 12.5 prints as 12.5 with the sign.
QString percentualResultado(const vxdb::DataSet &q)
{
    return rtl::FormatFloat(QStringLiteral(",0.##%"), q.FieldByName(QStringLiteral("PERCENT")).AsFloat());
}

// Reads the current record of REG as it stands, neither opening nor moving it.
QString regResultado(const char *campo)
{
    return DM->REG.FieldByName(QLatin1String(campo)).AsString();
}

// The printed values in the order of the receipt's lines and the sheet's.
struct TotaisResultado
{
    QString movimentos, ticketMedio, dinheiro, cheque, cartaoCredito, cartaoDebito, ticket, fiado, parcelado,
        pix, descontos;
};

// Prints the heading, the totals, the card sales and, when asked, the days, in that order. It
// changes font format between the sections and sets it back to 2 before the end.
void cupomResultado(const QString &periodo, const TotaisResultado &t, bool comDiaADia)
{
    CupomStart();
    cupom_cab(regResultado("REG_NOME"), regResultado("REG_LINHA1"), regResultado("REG_LINHA2"),
              regResultado("REG_LINHA3"), dados_logotipo,
              LerImpressao(QStringLiteral("GERAL"), QStringLiteral("CUPOMLOGO"), 0) == 1);
    cupom_titulo(kTituloResultado, true);
    cupom_text(periodo, 2);

    // Courier: the blanks inside the captions line the colons up.
    cupom_fontformatos(1);
    // Goes out without a caption of its own, while the sheet prints the same text beside "TOTAL".
    cupom_text(t.movimentos, 0);
    // Holds pointers to the strings in t rather than copies, so t must stay unchanged until the
    // loop below is done.
    const std::pair<const char *, const QString *> linhas[] = {
        {"Tic. Méd.: ", &t.ticketMedio}, {"Dinheiro : ", &t.dinheiro},      {"Ticket   : ", &t.ticket},
        {"Cheque   : ", &t.cheque},      {"C. Créd. : ", &t.cartaoCredito}, {"C. Déb.  : ", &t.cartaoDebito},
        {"Fiado    : ", &t.fiado},       {"Parcelado: ", &t.parcelado},     {"PIX      : ", &t.pix},
        {"Descontos: ", &t.descontos}};
    for (const auto &[rotulo, valor] : linhas)
        cupom_text(QString::fromUtf8(rotulo) + *valor, 0);
    cupom_fontformatos(2);

    vxdb::Query &cartoes = DMQuery->QVENCAR;
    if (temLinhas(cartoes)) {
        // A text model gets its widths in characters: with Largura 48 the columns are 18 and 30
        // and fill the line. Other models get 60 and 40, which add up to 100, and texto also
        // decides the last argument of cupom_column.
        const bool texto = CupomModeloTexto(CupomConfig().Modelo);
        const QList<int> larguras = texto ? QList<int>{18, CupomConfig().Largura - 18} : QList<int>{60, 40};
        const QList<int> direita{1, 1};
        cupom_subtitulo(QStringLiteral("VENDAS NO CARTÃO"), true);
        cupom_fontformatos(3);
        cupom_text(QStringLiteral("CARTÃO"), 0);
        cupom_column(
            {texto ? QStringLiteral("TOTAL") : QStringLiteral("TOTAL."), QStringLiteral("PERCENTUAL")},
            larguras, direita, !texto);
        cupom_linetrace();
        // Stays in force until the block closes, so it covers both the loop and the First() after
        // it.
        const vxdb::ControlsDisabled quieto(cartoes);
        for (cartoes.First(); !cartoes.Eof(); cartoes.Next()) {
            cupom_text(cartoes.FieldByName(QStringLiteral("CARTAO")).AsString(), 0);
            cupom_column({moedaResultado(cartoes, "TOTAL"), percentualResultado(cartoes)}, larguras, direita,
                         !texto);
        }
        // The loop walks the window's own query, not a copy, so the cursor is put back on the
        // first row instead of being left past the end. The row selected before printing is not
        // restored.
        cartoes.First();
    }

    vxdb::Query &dias = DMQuery->QVENFOR;
    // The receipt needs both the caller's request and rows in the query; the sheet looks at the
    // rows alone.
    if (comDiaADia && temLinhas(dias)) {
        cupom_subtitulo(QStringLiteral("VENDAS DIA A DIA"), true);
        cupom_fontformatos(3);
        const vxdb::ControlsDisabled quieto(dias);
        for (dias.First(); !dias.Eof(); dias.Next()) {
            cupom_text(rtl::DateToStr(dias.FieldByName(QStringLiteral("DATA")).AsDate()), 2);
            QString linha;
            // The captions from the second one on bring their own " / ", so plain joining gives
            // one text such as "DINHEIRO = 10,00 / TICKET = 0,00 / CHEQUE = 5,00".
            for (size_t i = 0; i < std::size(kColunasDia); ++i)
                linha += QString::fromUtf8(kRotulosDiaCupom[i]) + moedaResultado(dias, kColunasDia[i].campo);
            cupom_text(linha, 0);
            cupom_linetrace();
        }
        dias.First();
    }
    cupom_fontformatos(2);
    // The first argument is true only when PREVIEW is stored as 0; with no stored setting the
    // default 1 makes it false.
    cupom_end(LerImpressao(QStringLiteral("CUPOM_TODOS"), QStringLiteral("PREVIEW"), 1) == 0, false,
              QString());
}

// Writes the same totals through the montarel_* calls, one band per row, followed by the card and
// day tables when their queries hold rows.
void folhaResultado(const QString &periodo, const TotaisResultado &t)
{
    // The period goes into the header's condition line. The empty subtitle is hidden, and the two
    // false values choose a full sheet in portrait.
    montarel_start(kTituloResultado, QString(), false, periodo, false);
    montarel_setlinespace(6);
    montarel_setfont(QStringLiteral("Arial"), 12, true, false);
    const struct
    {
        const char *rotulo;
        const QString *valor;
        // Draws a rule under the row, which closes a group: one after the average ticket and one
        // after the discounts.
        bool regua;
    } linhas[] = {{"TOTAL", &t.movimentos, false},
                  {"TICKET MÉDIO", &t.ticketMedio, true},
                  {"DINHEIRO", &t.dinheiro, false},
                  {"CHEQUE", &t.cheque, false},
                  {"CARTÃO DE CRÉDITO", &t.cartaoCredito, false},
                  {"CARTÃO DE DÉBITO", &t.cartaoDebito, false},
                  {"TICKET", &t.ticket, false},
                  {"FIADO", &t.fiado, false},
                  {"PARCELADO", &t.parcelado, false},
                  {"PIX", &t.pix, false},
                  {"DESCONTOS", &t.descontos, true}};
    for (const auto &l : linhas) {
        // The caption opens the band and the value joins it, so their order matters. The caption
        // takes 0 to 200, and the value is right-aligned from 205 to 405.
        montarel_createlabel(QString::fromUtf8(l.rotulo), true, 0, 200, 0, l.regua, false, 0);
        montarel_createlabel(*l.valor, false, 205, 200, 0, l.regua, false, 1);
    }

    vxdb::Query &cartoes = DMQuery->QVENCAR;
    if (temLinhas(cartoes)) {
        montarel_setfont(QStringLiteral("Arial"), 12, true, true);
        montarel_createlabel(QStringLiteral("DETALHES DAS VENDAS NO CARTÃO"), true, 0, 500, 0, true, false,
                             0);
        // Tightens the table rows from 6 to 3; the section title above was already placed with 6.
        montarel_setlinespace(3);
        montarel_setfont(QStringLiteral("Arial"), 11, true, true);
        // The three columns start at 0, 305 and 505, and the rows below repeat these positions to
        // stay under their headings. Only the first label asks for the bottom border, as it
        // belongs to the whole band.
        montarel_createlabel(QStringLiteral("CARTÃO"), true, 0, 300, 0, true, false, 0);
        montarel_createlabel(QStringLiteral("TOTAL"), false, 305, 200, 0, false, false, 1);
        montarel_createlabel(QStringLiteral("PERCENTUAL"), false, 505, 250, 0, false, false, 1);
        montarel_setfont(QStringLiteral("Arial"), 10, true, false);
        const vxdb::ControlsDisabled quieto(cartoes);
        for (cartoes.First(); !cartoes.Eof(); cartoes.Next()) {
            montarel_createlabel(cartoes.FieldByName(QStringLiteral("CARTAO")).AsString(), true, 0, 300, 0,
                                 true, false, 0);
            montarel_createlabel(moedaResultado(cartoes, "TOTAL"), false, 305, 200, 0, false, false, 1);
            montarel_createlabel(percentualResultado(cartoes), false, 505, 250, 0, false, false, 1);
        }
        cartoes.First();
    }

    vxdb::Query &dias = DMQuery->QVENFOR;
    if (temLinhas(dias)) {
        montarel_setfont(QStringLiteral("Arial"), 12, true, true);
        montarel_createlabel(QStringLiteral("DETALHES DAS VENDAS DIA A DIA"), true, 0, 500, 0, true, false,
                             0);
        // Set again here because the card section, which also sets 3, may have been skipped.
        montarel_setlinespace(3);
        montarel_setfont(QStringLiteral("Arial"), 9, true, true);
        montarel_createlabel(QStringLiteral("DATA"), true, 0, 80, 0, true, false, 0);
        // The date takes 0 to 80 and the eight amounts follow in steps of 80: DINHEIRO starts at
        // 80 and PIX at 640, ending at 720.
        for (size_t i = 0; i < std::size(kColunasDia); ++i)
            montarel_createlabel(QString::fromUtf8(kColunasDia[i].titulo), false, int(80 * (i + 1)), 80, 0,
                                 false, false, 1);
        montarel_setfont(QStringLiteral("Arial"), 9, true, false);
        const vxdb::ControlsDisabled quieto(dias);
        for (dias.First(); !dias.Eof(); dias.Next()) {
            montarel_createlabel(rtl::DateToStr(dias.FieldByName(QStringLiteral("DATA")).AsDate()), true, 0,
                                 80, 0, true, false, 0);
            // Must use the same left and width as the headings, or the amounts drift away from
            // them.
            for (size_t i = 0; i < std::size(kColunasDia); ++i)
                montarel_createlabel(moedaResultado(dias, kColunasDia[i].campo), false, int(80 * (i + 1)), 80,
                                     0, false, false, 1);
        }
        dias.First();
    }
    montarel_end(false, QString());
}

} // namespace

QString PeriodoResultado(const QDate &inicio, const QDate &fim)
{
    // In this format "mm" is the month, not the minutes, because it does not follow an hour.
    const QString formato = QStringLiteral("dd/mm/yyyy");
    QString texto;
    if (inicio.isValid())
        texto = QStringLiteral("a partir de ") + rtl::FormatDateTime(formato, inicio);
    // With only an end date texto is still empty, so the joined text begins with a blank;
    // trimmed() removes it and leaves "até" and the date.
    if (fim.isValid())
        texto = (texto + QStringLiteral(" até ") + rtl::FormatDateTime(formato, fim)).trimmed();
    return texto;
}

void ImprimirResultadoPeriodo(const QDate &inicio, const QDate &fim, const QString &movimentos,
                              const QString &ticketMedio, const QString &dinheiro, const QString &cheque,
                              const QString &cartaoCredito, const QString &cartaoDebito,
                              const QString &ticket, const QString &fiado, const QString &parcelado,
                              const QString &pix, const QString &descontos, bool emCupom, bool comDiaADia)
{
    TraceExec(QStringLiteral("ImprimirResultadoPeriodo"), QStringLiteral("IMPEST8"));
    // Filled by position, and every member is a QString, so two swapped values would still compile
    // and print under the wrong captions. The order here must match the members of
    // TotaisResultado.
    const TotaisResultado t{movimentos, ticketMedio, dinheiro,  cheque, cartaoCredito, cartaoDebito,
                            ticket,     fiado,       parcelado, pix,    descontos};
    const QString periodo = PeriodoResultado(inicio, fim);
    // comDiaADia reaches only the receipt; the sheet takes no such choice.
    if (emCupom)
        cupomResultado(periodo, t, comDiaADia);
    else
        folhaResultado(periodo, t);
}
