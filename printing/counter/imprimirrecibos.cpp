/*
 * Prints three kinds of receipt from the data module's current records and the caller's amounts.
 * The short one asks first and leaves the layout to recibo_imprimir, following the format in
 * FormatoImpressao. The cash-entry and salary receipts are composed here piece by piece between
 * montarel_start and montarel_end, where the font and line spacing set last apply to what follows,
 * so the order of the calls is the order on the page. All three open REG when it is closed, since
 * the store's name and city come from it.
 */
#include "imprimirrecibos.h"

#include "dm.h"
#include "documentovenda.h"
#include "folhaos.h"
#include "perfiscupom.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "recibo.h"
#include "roteamento.h"
#include "vx_database.h"
#include "vx_relmontado.h"
#include "vx_string.h"
#include "vx_trataerros.h"

namespace {

using documentovenda::campo;
using documentovenda::texto;

const QString kArialRec = QStringLiteral("Arial");

QString moedaRec(rtl::Currency v)
{
    return rtl::CurrencyText(v.toDouble(), 2);
}

QString cidadeEmpresa(vxdb::DataSet &reg)
{
    return texto(reg, "REG_CIDADE") + QLatin1Char('/') + texto(reg, "REG_UF");
}

// The customer's address on the receipt: the billing one when its street is filled.
QString enderecoRecibo(vxdb::DataSet &con)
{
    // The choice is made once for the whole address, by the street alone, and the parts are never
    // mixed: with a billing street filled and its city empty, the city stays empty and is not
    // taken from the main address. A street of blanks counts as empty.
    if (!texto(con, "CON_COBENDERECO").trimmed().isEmpty())
        return EnderecoCompleto(texto(con, "CON_COBENDERECO"), texto(con, "CON_COBENDNUMERO"),
                                texto(con, "CON_COBCOMPLEMENTO"), texto(con, "CON_COBBAIRRO"),
                                texto(con, "CON_COBCIDADE"), texto(con, "CON_COBUF"),
                                texto(con, "CON_COBCEP"));
    return EnderecoCompleto(texto(con, "CON_ENDERECO"), texto(con, "CON_ENDNUMERO"),
                            texto(con, "CON_COMPLEMENTO"), texto(con, "CON_BAIRRO"), texto(con, "CON_CIDADE"),
                            texto(con, "CON_UF"), texto(con, "CON_CEP"));
}

// One caption and value line of the cash receipt.
void PrintTextoCaixa(const QString &rotulo, const QString &valor)
{
    documentoos::PrintField(rotulo, valor, 20, 100, 1000, true, 0, false, false);
}

// One amount line of the salary receipt; the last one larger, with a rule under it.
void PrintTextoSalario(const QString &rotulo, rtl::Currency valor, bool ultima)
{
    const int tamanho = ultima ? 14 : 12;
    // A fixed-pitch font keeps the dotted captions the same length, so their colons line up; the
    // amount goes back to Arial. Both fonts are set on each call because the second one would
    // otherwise carry over to the next caption.
    montarel_setfont(QStringLiteral("Courier New"), tamanho, true, false);
    montarel_createlabel(rotulo, true, 5, 540, 0, ultima, false, 0);
    montarel_setfont(kArialRec, tamanho, true, false);
    montarel_createlabel(moedaRec(valor), false, 550, 0, 0, ultima, false, 1);
}

} // namespace

void ImprimirRecibo(const QString &pagador, const QString &referente, const QDate &data, rtl::Currency valor)
{
    TraceExec("BibImpressao.ImprimirRecibo", "IMPREC01");
    // The printer is prepared before the question, and FormatoImpressao is read only after it,
    // because the user may pick another page format there. A refusal returns before Configurar and
    // before REG is opened.
    IniciaImpressora(true);
    if (!ConfirmaImpressao(QStringLiteral("Deseja imprimir o recibo?"), false, QStringLiteral("REC")))
        return;
    Configurar(0);
    vxdb::DataSet &reg = DM->REG;
    if (!reg.Active())
        reg.Open();
    // Format 3 sets the receipt printer flag and format 2 sets the last flag; any other value
    // leaves both false. The two can't be true together.
    recibo_imprimir(texto(reg, "REG_NOME"), texto(reg, "REG_CPF"), cidadeEmpresa(reg), pagador, referente,
                    data, valor, FormatoImpressao == 3, 1, FormatoImpressao == 2);
}

void ImprimirReciboCaixa()
{
    TraceExec("BibImpressao.ImprimirReciboCaixa", "IMPREC02");
    TDM &dm = *DM;
    vxdb::DataSet &cai = dm.CAI;
    vxdb::DataSet &con = dm.CON;
    vxdb::DataSet &reg = dm.REG;
    if (!reg.Active())
        reg.Open();
    // CON is narrowed to the entry's customer and stays that way after printing, so a caller that
    // was on another customer has to reopen it. The code travels as a parameter and not inside the
    // SQL text.
    dm.DataCase.OpenDataSetSQL(QStringLiteral("CON"), QStringLiteral("WHERE CON_CODIGO = :CODIGO"), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), campo(cai, "CON_CODIGO").AsInteger()}});
    const rtl::Currency credito = campo(cai, "CAI_CREDITO").AsCurrency();
    // The mask pads the entry's code to seven digits: 123 becomes 0000123, and a longer code
    // prints in full.
    montarel_start(QStringLiteral("RECIBO Nº ") +
                       rtl::FormatFloat(QStringLiteral("0000000"), campo(cai, "CAI_CODIGO").AsInteger()),
                   QStringLiteral("valor: ") + moedaRec(credito), false, QString(), false);
    montarel_setlinespace(3);
    montarel_setfont(kArialRec, 8, true, false);
    montarel_createlabel(QStringLiteral("Dados do Cliente"), true, 0, 200, 0, false, false, 0);
    PrintTextoCaixa(QStringLiteral("NOME:"), texto(con, "CON_NOME"));
    PrintTextoCaixa(QStringLiteral("ENDEREÇO:"), enderecoRecibo(con));
    PrintTextoCaixa(QStringLiteral("TELEFONES:"), texto(con, "CON_FONE1") + QStringLiteral("  ") +
                                                      texto(con, "CON_FONE2") + QStringLiteral("  ") +
                                                      texto(con, "CON_FONE3"));
    PrintTextoCaixa(QStringLiteral("CPF/CNPJ:"), texto(con, "CON_CPF"));
    montarel_setfont(kArialRec, 8, true, false);
    montarel_createlabel(QStringLiteral("Informações do Pagamento"), true, 0, 200, 0, false, true, 0);
    // In these masks five d's stand for the short date and six d's, used for the place and date
    // line below, for the long one.
    PrintTextoCaixa(QStringLiteral("VENCIMENTO:"),
                    rtl::FormatDateTime(QStringLiteral("ddddd"), campo(cai, "CAI_VENCIMENTO").AsDate()));
    PrintTextoCaixa(QStringLiteral("REFERENTE:"), texto(cai, "CAI_HISTORICO"));
    PrintTextoCaixa(QStringLiteral("VALOR:"), moedaRec(credito));
    montarel_setlinespace(6);
    // The receipt is dated by the database server, so a wrong clock on the workstation doesn't
    // reach it. The salary receipt below uses the local date.
    const QDate servidor =
        VXDBManager()
            ->GetValueVariant(QStringLiteral("DATA"), QStringLiteral("SELECT DATA FROM SP_SERVERDATE"))
            .toDate();
    montarel_setfont(kArialRec, 9, false, false);
    montarel_createlabel(cidadeEmpresa(reg) + QStringLiteral(", ") +
                             rtl::FormatDateTime(QStringLiteral("dddddd"), servidor),
                         true, 0, 1000, 0, false, true, 2);
    montarel_setfont(kArialRec, 9, true, false);
    montarel_createassina(texto(reg, "REG_NOME"), true, 0, 400, 40, true, false, false,
                          texto(reg, "REG_CPF"));
    montarel_end(false, QString());
}

// The eight amounts share one type, so arguments in the wrong order still compile. The order here
// isn't the printed one: debitos comes before vales in the parameters and after it on the page.
void ImprimirReciboSalario(rtl::Currency salario, rtl::Currency extras, rtl::Currency comissoes,
                           rtl::Currency creditos, rtl::Currency descontos, rtl::Currency debitos,
                           rtl::Currency vales, rtl::Currency pagar, const QDate &inicio, const QDate &fim)
{
    TraceExec("BibImpressao.ImprimirReciboSalario", "IMPREC03");
    TDM &dm = *DM;
    vxdb::DataSet &reg = dm.REG;
    if (!reg.Active())
        reg.Open();
    montarel_start(QStringLiteral("RECIBO"), QString(), false, QString(), false);
    montarel_setlinespace(4);
    montarel_setfont(kArialRec, 12, false, false);
    // The credits before the deductions.
    const rtl::Currency recebido = salario + comissoes + extras + creditos;
    const QString mascaraData = QStringLiteral("dd/mm/yyyy");
    // The sentence states the sum of the credits, in figures and in words. With salary 2000,
    // commissions 150, extras 100 and credits 50 it reads 2300, whatever the deductions listed
    // below it.
    montarel_creatememo(
        QStringLiteral("Recebi de ") + texto(reg, "REG_NOME") + QStringLiteral(", a importância de ") +
            moedaRec(recebido) + QLatin1Char('(') + Extenso(recebido.toDouble(), true) +
            QStringLiteral("), referente ao período de ") + rtl::FormatDateTime(mascaraData, inicio) +
            QStringLiteral(" a ") + rtl::FormatDateTime(mascaraData, fim) +
            QStringLiteral(", conforme descrito abaixo: "),
        true, true, 15, 0, 0, false, false, 0);
    PrintTextoSalario(QStringLiteral("(+) SALÁRIO........................................:"), salario, false);
    PrintTextoSalario(QStringLiteral("(+) HORAS EXTRAS...................................:"), extras, false);
    PrintTextoSalario(QStringLiteral("(+) COMISSÕES......................................:"), comissoes,
                      false);
    PrintTextoSalario(QStringLiteral("(+) OUTROS CRÉDITOS................................:"), creditos,
                      false);
    PrintTextoSalario(QStringLiteral("(-) DESCONTOS......................................:"), descontos,
                      false);
    PrintTextoSalario(QStringLiteral("(-) VALES..........................................:"), vales, false);
    PrintTextoSalario(QStringLiteral("(-) OUTROS DÉBITOS.................................:"), debitos, false);
    // The net amount is printed as received and not worked out from the lines above; the caller
    // has to pass one that agrees with them. Continuing the example, deductions of 300 in all call
    // for 2000. The caption has fewer dots because this line is set in size 14 and not 12.
    PrintTextoSalario(QStringLiteral("(=) SALÁRIO A PAGAR............................:"), pagar, true);
    montarel_setfont(kArialRec, 12, false, false);
    montarel_createlabel(texto(reg, "REG_CIDADE") + QStringLiteral(", ") +
                             rtl::FormatDateTime(QStringLiteral("dddddd"), rtl::Date()),
                         true, 15, 0, 0, false, false, 0);
    // The employee signs here, while on the cash-entry receipt the signature is the store's.
    montarel_createassina(texto(dm.FUN, "FUN_NOME"), true, 0, 400, 40, true, false, false, QString());
    montarel_end(false, QString());
}
