/*
 * Asks the user and then prints the chosen document for the unpaid instalments of one CAI_ID.
 * ImprimirParcelamento opens those instalments first, so an id without them ends before any
 * question. escolhaParcelado then turns the explicit kind or the stored setting into a number, and
 * rotuloParcelado gives its wording for the question, where an empty label means nothing to print.
 * Booklets and promissory notes are built here by walking CAI, while boletos, invoice with bills
 * and extract are left to other routines.
 */
#include "imprimirparcelamento.h"

#include "dm.h"
#include "documentovenda.h"
#include "entrypoints.h"
#include "impressaoini.h"
#include "imprimirextrato.h"
#include "imprimirfatura.h"
#include "perfiscupom.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "relcredito.h"
#include "vx_dialog.h"
#include "vx_previewfr.h"
#include "vx_relcarne.h"
#include "vx_relcupom.h"
#include "vx_relpromissoria.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QScopeGuard>

namespace {

using documentovenda::campo;
using documentovenda::texto;

// The stored setting is compared with these values directly, so inserting or reordering names
// would change what existing settings print.
enum TDocumentoParcelado {
    dpNada = 1,
    dpCarneFolha,
    dpCarneCupom,
    dpBoletos,
    dpPromissorias,
    dpFatura,
    dpExtrato,
};

int escolhaParcelado(bool explicito, const QString &tipo)
{
    // An explicit "BOL" gives 4 whatever the setting says, while an explicit but unlisted kind
    // falls back to the setting. The invoice and the extract have no kind text and are reached
    // only through the setting.
    if (explicito) {
        const struct
        {
            const char *tipo;
            int escolha;
        } tipos[] = {
            {"CAR_A4", dpCarneFolha}, {"CAR_CUP", dpCarneCupom}, {"BOL", dpBoletos}, {"PRO", dpPromissorias}};
        for (const auto &t : tipos)
            if (tipo == QLatin1String(t.tipo))
                return t.escolha;
    }
    return LerImpressao(QStringLiteral("GERAL"), QStringLiteral("FORMAPARCELADO"), 1);
}

QString rotuloParcelado(int escolha)
{
    switch (escolha) {
    case dpCarneFolha:
    case dpCarneCupom:
        return QStringLiteral("carnês");
    case dpBoletos:
        return QStringLiteral("boletos");
    case dpPromissorias:
        return QStringLiteral("promissórias");
    case dpFatura:
        return QStringLiteral("fatura e duplicatas");
    case dpExtrato:
        return QStringLiteral("extrato de pagamentos");
    // dpNada and numbers outside the list both come here, and the empty label makes the caller
    // stop.
    default:
        return QString();
    }
}

// The customer's billing address when its street is filled, else his address.
QString enderecoParcelado(vxdb::DataSet &con)
{
    // As the street decides for the whole address, blank billing columns are not filled from the
    // main address.
    const bool cobranca = !texto(con, "CON_COBENDERECO").trimmed().isEmpty();
    if (cobranca)
        return EnderecoCompleto(texto(con, "CON_COBENDERECO"), texto(con, "CON_COBENDNUMERO"),
                                texto(con, "CON_COBCOMPLEMENTO"), texto(con, "CON_COBBAIRRO"),
                                texto(con, "CON_COBCIDADE"), texto(con, "CON_COBUF"),
                                texto(con, "CON_COBCEP"));
    return EnderecoCompleto(texto(con, "CON_ENDERECO"), texto(con, "CON_ENDNUMERO"),
                            texto(con, "CON_COMPLEMENTO"), texto(con, "CON_BAIRRO"), texto(con, "CON_CIDADE"),
                            texto(con, "CON_UF"), texto(con, "CON_CEP"));
}

// One instalment's block on the receipt, signed by assinatura.
void blocoCarneCupom(vxdb::DataSet &cai, vxdb::DataSet &con, const QString &assinatura)
{
    cupom_fontformatos(1);
    cupom_text(QStringLiteral("Cliente   : ") + texto(cai, "CON_NOME"), 0);
    cupom_text(QStringLiteral("CPF/CNPJ  : ") + texto(con, "CON_CPF"), 0);
    cupom_text(QStringLiteral("Vencimento: ") +
                   rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), campo(cai, "CAI_VENCIMENTO").AsDate()),
               0);
    cupom_text(QStringLiteral("Referente : ") + texto(cai, "CAI_HISTORICO"), 0);
    // The receipt booklet shows CSALDO, whereas the sheet booklet and the promissory notes show
    // CAI_CREDITO.
    const QString saldo = rtl::CurrencyText(campo(cai, "CSALDO").AsCurrency().toDouble());
    // A null document number leaves the line with the amount alone; otherwise both share one line.
    if (campo(cai, "CAI_DOCUMENTO").IsNull())
        cupom_text(QStringLiteral("Valor     : ") + saldo, 0);
    else
        cupom_text(QStringLiteral("Documento : ") + texto(cai, "CAI_DOCUMENTO") +
                       QStringLiteral(" - Valor: ") + saldo,
                   0);
    cupom_fontformatos(2);
    cupom_assina(assinatura, true);
    cupom_linejump(1);
    cupom_linetrace();
    cupom_linejump(1);
}

} // namespace

void ImprimirParcelamento(bool explicito, const QString &tipo, const QString &id, int codigo,
                          int tipoDocumento)
{
    TraceExec("BibImpressao.ImprimirParcelamento", "IMPPAR01");
    TDM &dm = *DM;
    vxdb::DataSet &cai = dm.CAI;
    cai.Close();
    // CAI is closed at the end, CON when it is opened here (reverse order).
    documentovenda::Posicionador posicao;
    // Registered before CAI is opened, so that the early returns below close it as well.
    posicao.fecharAoFim(cai);
    dm.DataCase.OpenDataSetSQL(
        QStringLiteral("CAI"),
        QStringLiteral("WHERE CAI_PAGAMENTO IS NULL AND CAI_ID = :ID ORDER BY CAI_VENCIMENTO"), 0,
        QVariantMap{{QStringLiteral("ID"), id}});
    if (cai.IsEmpty())
        return;
    vxdb::DataSet &con = dm.CON;
    // The customer of the first instalment stands for all of them, since they share one CAI_ID.
    posicao.posiciona(con, QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"),
                      campo(cai, "CON_CODIGO").AsInteger(), QStringLiteral("CON_CODIGO"));
    const int escolha = escolhaParcelado(explicito, tipo);
    const QString rotulo = rotuloParcelado(escolha);
    if (rotulo.isEmpty())
        return;
    // Only the answer 1 goes on; any other result prints nothing.
    if (MsgPergunta(QStringLiteral("Imprimir ") + rotulo,
                    QStringLiteral("Deseja imprimir ") + rotulo + QStringLiteral(" de parcelamento?")) != 1)
        return;
    // The company row supplies the issuer's name for the booklets and the promissory notes.
    if (!dm.REG.Active())
        dm.REG.Open();
    vxdb::DataSet &reg = dm.REG;
    const QString endereco = enderecoParcelado(con);
    switch (escolha) {
    case dpCarneFolha: {
        // The setting counts from 0 and carne_start is given one more, so 0 is passed as 1.
        carne_start(relcredito::configuracao("CFG_CARNE3VIAS").AsInteger() + 1);
        const QString promo = relcredito::configuracao("CFG_CARNETEXTOPROMO").AsString();
        {
            // Screens bound to CAI do not follow the cursor during the loop. The guard turns them
            // on again even if carne_add throws, and the inner block ends that before carne_end
            // runs.
            cai.DisableControls();
            auto reabilita = qScopeGuard([&cai] { cai.EnableControls(); });
            for (cai.First(); !cai.Eof(); cai.Next())
                carne_add(texto(cai, "CON_NOME"), endereco, texto(cai, "CAI_HISTORICO"),
                          texto(reg, "REG_NOME"), campo(cai, "CAI_VENCIMENTO").AsDate(),
                          campo(cai, "CAI_CREDITO").AsCurrency(), promo);
        }
        carne_end();
        break;
    }
    case dpCarneCupom: {
        // Only the value 5 asks for a second slip on the receipt printer.
        const bool duasVias = relcredito::configuracao("CFG_CARNE3VIAS").AsInteger() == 5;
        CupomStart();
        for (cai.First(); !cai.Eof(); cai.Next()) {
            blocoCarneCupom(cai, con, texto(reg, "REG_NOME"));
            // The second slip repeats the instalment but carries the customer's name under the
            // signature line instead of the company's.
            if (duasVias)
                blocoCarneCupom(cai, con, texto(cai, "CON_NOME"));
        }
        documentovenda::FimCupom();
        break;
    }
    case dpBoletos: {
        preview_emaildestino = texto(con, "CON_MAIL");
        // The address is shared with the preview, so it is cleared on every way out and cannot
        // reach a later document.
        auto limpa = qScopeGuard([] { preview_emaildestino.clear(); });
        QVariantMap v{{QStringLiteral("Modo"), QStringLiteral("TODOS")},
                      {QStringLiteral("EmailDestino"), texto(con, "CON_MAIL")}};
        entrypoints::RunCall(QStringLiteral("TDM.BoletoCentral"), v);
        break;
    }
    case dpPromissorias:
        preview_emaildestino = texto(con, "CON_MAIL");
        promissoria_start(texto(reg, "REG_NOME"), texto(reg, "REG_CPF"), texto(reg, "REG_CIDADE"),
                          texto(reg, "REG_UF"), texto(con, "CON_NOME"), texto(con, "CON_CPF"), endereco);
        // Notes are numbered by their row position, which follows the due date because the query
        // sorts by it.
        for (cai.First(); !cai.Eof(); cai.Next())
            promissoria_add(cai.RecNo(), campo(cai, "CAI_VENCIMENTO").AsDate(),
                            campo(cai, "CAI_CREDITO").AsCurrency());
        promissoria_end();
        break;
    case dpFatura:
        // The order matters: ImprimirDuplicata refuses a document without an invoice number, and
        // ImprimirFatura is what assigns it. Each of them opens CAI again with its own filter, so
        // the rows opened above are not reused.
        ImprimirFatura(codigo, tipoDocumento);
        ImprimirDuplicata(codigo, tipoDocumento);
        break;
    case dpExtrato:
        ImprimirExtratoPagto(id, codigo, true);
        break;
    default:
        break;
    }
}
