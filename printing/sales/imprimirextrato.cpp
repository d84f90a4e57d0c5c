/*
 * Prints the cash-book entries of one document as a payment extract, on a sheet or a receipt.
 * ImprimirExtratoPagto loads the entries of the ID into CAI by due date, stops with a message when
 * there are none, takes the customer from the first entry and then asks, unless told not to. The
 * layouts read CAI, CON and REG as left by that preparation. The sheet leaves the total to the
 * report's SUM expression, whereas the receipt adds it up row by row.
 */
#include "imprimirextrato.h"

#include "dm.h"
#include "documentovenda.h"
#include "platform/rtl/formatting.h"
#include "roteamento.h"
#include "vx_dialog.h"
#include "vx_rel_lista.h"
#include "vx_relcupom.h"
#include "vx_trataerros.h"

namespace {

using documentovenda::campo;
using documentovenda::texto;

// The document's name in the titles, by the ID's case.
QString rotuloExtrato(const QString &id)
{
    // The case is the first three letters, in either letter case: "ose57" gives "O.S". An unknown
    // prefix gives an empty name, and the extract still prints with a gap in its title.
    const QString caso = id.left(3).toUpper();
    if (caso == QLatin1String("VEN"))
        return QStringLiteral("VENDA");
    if (caso == QLatin1String("OSE"))
        return QStringLiteral("O.S");
    if (caso == QLatin1String("LOC"))
        return QStringLiteral("LOCAÇÃO");
    return QString();
}

void folhaExtrato(const QString &rotulo, int codigo)
{
    TraceExec("BibImpressao.ImprimirExtratoPagto", "IMPEXT02");
    TDM &dm = *DM;
    rellista_startinfo(&dm.CAI, 650, true,
                       QStringLiteral("EXTRATO DE PAGAMENTO DA ") + rotulo + QStringLiteral(" nº ") +
                           rtl::FormatFloat(QStringLiteral("000000"), codigo),
                       QString(), QString(), QString(), FormatoImpressao == 2);
    // These four widths and the value column below fill the report's 650: 100 + 100 + 250 + 100 +
    // 100. The titles have accents and need fromUtf8; the field names are plain ASCII.
    const struct
    {
        const char *campo, *titulo;
        int largura;
    } colunas[] = {{"CAI_VENCIMENTO", "VENCIMENTO", 100},
                   {"CAI_PAGAMENTO", "PAGAMENTO", 100},
                   {"CAI_HISTORICO", "HISTÓRICO", 250},
                   {"CAI_FORMA", "FORMA", 100}};
    for (const auto &c : colunas)
        rellista_createfield(c.largura, QLatin1String(c.campo), QString::fromUtf8(c.titulo), QString(),
                             QString(), QString(), 0, false, false);
    rellista_createfield(100, QStringLiteral("CSALDO"), QStringLiteral("VALOR"), QString(),
                         QStringLiteral("SUM(CSALDO)"), QStringLiteral(",0.00"), 1, true, false);
    const QString arial = QStringLiteral("Arial");
    rellista_createlabel(QStringLiteral("Concordo com os valores e prazos acima mencionados."), 0, 1, 350,
                         lbSummary, 0, QString(), arial, 10, false, false);
    rellista_createlabel(QStringLiteral("Total:"), 430, 1, 100, lbSummary, 1, QString(), arial, 10, true,
                         false);
    rellista_createassina(texto(dm.CON, "CON_NOME"), 2, 60, 290, lbSummary, arial, 10, -1);
    rellista_end(texto(dm.CON, "CON_MAIL"));
}

// A row of the receipt: percentages on the Windows models, characters on the
// text models (the last column takes the rest of the line).
void linhaExtrato(const QStringList &textos, const QList<int> &pct, const QList<int> &chars,
                  const QList<int> &alinhamentos)
{
    const bool modeloTexto = CupomModeloTexto(CupomConfig().Modelo);
    // chars holds one width fewer than there are texts, because the last is computed. With a
    // Largura of 48, {10, 10} becomes {10, 10, 28}, and the total row's {10} becomes {10, 38}. The
    // percentages are complete and should add up to 100. The flag passed to cupom_column follows
    // the same choice, so widths and flag must change together.
    QList<int> larguras = pct;
    if (modeloTexto) {
        larguras = chars;
        int resto = CupomConfig().Largura;
        for (int c : chars)
            resto -= c;
        larguras << resto;
    }
    cupom_column(textos, larguras, alinhamentos, !modeloTexto);
}

void cupomExtrato(const QString &rotulo, int codigo)
{
    TraceExec("BibImpressao.ImprimirExtratoPagto", "IMPEXT03");
    TDM &dm = *DM;
    vxdb::DataSet &cai = dm.CAI;
    documentovenda::InicioCupomEmpresa();
    cupom_titulo(QStringLiteral("EXTRATO PAGTOS. ") + rotulo + QStringLiteral(" N. ") +
                     rtl::FormatFloat(QStringLiteral("000000"), codigo),
                 true);
    cupom_fontformatos(3);
    const QList<int> pct{33, 33, 34};
    const QList<int> chars{10, 10};
    const QList<int> alinhamentos{0, 0, 1};
    linhaExtrato({QStringLiteral("VENCIMENTO"), QStringLiteral("PAGAMENTO"), QStringLiteral("VALOR")}, pct,
                 chars, alinhamentos);
    cupom_fontformatos(2);
    cupom_linetrace();
    // Summed in fixed point: the total matches the rows to the cent.
    rtl::Currency total;
    const QString mascaraData = QStringLiteral("dd/mm/yyyy");
    for (cai.First(); !cai.Eof(); cai.Next()) {
        // An unpaid entry has no valid payment date and shows "PENDENTE", yet its value still
        // counts in the total.
        const QDate pagamento = campo(cai, "CAI_PAGAMENTO").AsDate();
        // Credits count as positive and debits as negative: a credit of 100 and a debit of 30 in
        // two rows give 100,00 and -30,00, total 70,00.
        const rtl::Currency valor =
            campo(cai, "CAI_CREDITO").AsCurrency() - campo(cai, "CAI_DEBITO").AsCurrency();
        total += valor;
        linhaExtrato(
            {rtl::FormatDateTime(mascaraData, campo(cai, "CAI_VENCIMENTO").AsDate()),
             pagamento.isValid() ? rtl::FormatDateTime(mascaraData, pagamento) : QStringLiteral("PENDENTE"),
             rtl::FormatCurr(QStringLiteral(",0.00"), valor)},
            pct, chars, alinhamentos);
    }
    cupom_linetrace();
    cupom_fontformatos(3);
    // Two columns instead of three, so the total gets the wider share of the line.
    linhaExtrato({QStringLiteral("TOTAL"), rtl::FormatCurr(QStringLiteral(",0.00"), total)}, {30, 70}, {10},
                 {0, 1});
    cupom_fontformatos(2);
    cupom_assina(texto(dm.CON, "CON_NOME"), false);
    documentovenda::FimCupom();
}

} // namespace

void ImprimirExtratoPagto(const QString &id, int codigo, bool semPergunta)
{
    TraceExec("BibImpressao.ImprimirExtratoPagto", "IMPEXT01");
    TDM &dm = *DM;
    vxdb::DataSet &cai = dm.CAI;
    documentovenda::Posicionador posicao;
    // Registered before the opening, so CAI is closed even if the query throws. CAI is reopened
    // without checking its current rows, since they may belong to another ID.
    posicao.fecharAoFim(cai);
    dm.DataCase.OpenDataSetSQL(QStringLiteral("CAI"),
                               QStringLiteral("WHERE CAI_ID = :ID ORDER BY CAI_VENCIMENTO"), 0,
                               QVariantMap{{QStringLiteral("ID"), id}});
    if (cai.IsEmpty() || campo(cai, "CAI_CODIGO").AsInteger() == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhum lançamento financeiro para imprimir!"));
        return;
    }
    // False means CON was already on this customer; the refresh then rereads the record, so the
    // name and address for mail are current.
    if (!posicao.posiciona(dm.CON, QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"),
                           campo(cai, "CON_CODIGO").AsInteger(), QStringLiteral("CON_CODIGO")))
        dm.CON.Refresh();
    IniciaImpressora(true);
    // Without the question it prints on the format chosen for the document
    // before it (nothing before the first choice).
    if (!semPergunta &&
        !ConfirmaImpressao(QStringLiteral("Deseja imprimir o detalhamento do pagamento?"), false, QString()))
        return;
    if (!dm.REG.Active())
        dm.REG.Open();
    const QString rotulo = rotuloExtrato(id);
    // Any format other than 1, 2 or 3 prints nothing.
    if (FormatoImpressao == 3)
        cupomExtrato(rotulo, codigo);
    else if (FormatoImpressao == 1 || FormatoImpressao == 2)
        folhaExtrato(rotulo, codigo);
}

void ImprimirVendaPagto(int venda)
{
    // Sale 901 becomes the ID "VEN901", and the question is asked.
    ImprimirExtratoPagto(QStringLiteral("VEN") + QString::number(venda), venda, false);
}
