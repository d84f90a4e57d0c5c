/*
 * Prepares and prints the body of a sale's receipt. MontaItensVendaCupom turns the sale's items
 * into print rows in the temporary data module's VEN, with quantities converted to pieces, and
 * ImprimirItensVendaCupom later walks those rows and prints them with the totals. That table is
 * the state the two share, so the first must run before the second, and rows of one kit must be
 * adjacent by the time they are printed. The remaining functions print the customer's data and the
 * fiscal note with its key, reading the main data module.
 */
#include "itensvendacupom.h"

#include "dm.h"
#include "dmtemp.h"
#include "impressaoini.h"
#include "platform/rtl/formatting.h"
#include "vx_math.h"
#include "vx_relcupom.h"
#include "vx_trataerros.h"

#include <QScopeGuard>

namespace {

vxdb::Field &campoIVC(vxdb::DataSet &d, const char *nome)
{
    return d.FieldByName(QString::fromLatin1(nome));
}

// Shortest general form of a piece count ("3", "1,5").
QString pecasIVC(double p)
{
    return rtl::FormatFloat(QStringLiteral("0.######"), p);
}

// Switches to bold for the subtotal and back to regular, so the item rows that follow keep their
// weight; the totals block has to set bold again for itself.
void subtotalKitIVC(rtl::Currency subtotal)
{
    cupom_font(0, QStringLiteral("Arial"), fsNegrito, QColor(0, 0, 0));
    vendacupom::valor(QStringLiteral("SUBTOTAL:"), subtotal, 30, 10);
    cupom_font(0, QStringLiteral("Arial"), 0, QColor(0, 0, 0));
}

void totalIVC(const QString &rotulo, rtl::Currency valor)
{
    vendacupom::valor(rotulo, valor, 50, 20);
}

} // namespace

namespace vendacupom {

// The left width comes in two units because the printer models measure differently: text models
// take characters, the others a percentage. With a width of 48, chars 18 gives columns of 18 and
// 30; pct 60 gives 60 and 40. In text mode chars must stay below the configured width, or nothing
// is left for the right column.
void colunas(const QString &esquerda, const QString &direita, int alinhaEsquerda, int pct, int chars)
{
    const bool texto = CupomModeloTexto(CupomConfig().Modelo);
    const int w = CupomConfig().Largura;
    const QList<int> larguras = texto ? QList<int>{chars, w - chars} : QList<int>{pct, 100 - pct};
    cupom_column({esquerda, direita}, larguras, {alinhaEsquerda, 1}, !texto);
}

void valor(const QString &rotulo, rtl::Currency v, int pct, int chars)
{
    colunas(rotulo, rtl::FormatCurr(QStringLiteral(",0.00"), v), 0, pct, chars);
}

} // namespace vendacupom

// Names the current VEI record, with the barcode in front when the paper has room: above 49 for
// formats 2 to 4, above 29 for formats 1 and 5. Format 1 at width 29 prints the name alone, at 30
// both. The defaults, 76 and 3, include the barcode, and a format outside 1 to 5 gives the name
// alone.
QString GetProduto()
{
    vxdb::DataSet &vei = DM->VEI;
    const int largura = LerImpressao(QStringLiteral("CUPOM_PADRAO"), QStringLiteral("LARGURA"), 76);
    const int formato = LerImpressao(QStringLiteral("CUPOM_PADRAO"), QStringLiteral("FORMATO"), 3);
    const bool windows = formato >= 2 && formato <= 4;
    const bool texto = formato == 1 || formato == 5;
    const QString nome = campoIVC(vei, "PRO_NOME").AsString();
    if ((largura > 49 && windows) || (largura > 29 && texto))
        return campoIVC(vei, "PRO_CODBARRAS").AsString() + QStringLiteral(" - ") + nome;
    return nome;
}

void MontaItensVendaCupom()
{
    TraceExec("BibImpressao.MontaItensVendaCupom", "ITVCUP01");
    TDM &dm = *DM;
    vxdb::DataSet &vei = dm.VEI;
    vxdb::DataSet &lin = DMTemp->VEN;
    const int venda = campoIVC(dm.VEN, "VEN_CODIGO").AsInteger();
    const int entregaVenda = campoIVC(dm.VEN, "VEN_ENTREGA").AsInteger();
    vei.DisableControls();
    // Turns the controls back on however the function is left, including by an exception while a
    // table is opened or a row is written.
    auto religa = qScopeGuard([&vei] { vei.EnableControls(); });
    vei.Close();
    // Ascending VEI_CODIGO matters to the joining below: a linked item can be added to another's
    // row only if that row has already been written.
    dm.DataCase.OpenDataSetSQL(QStringLiteral("VEI"),
                               QStringLiteral("WHERE VEN_CODIGO = :CODIGO ORDER BY VEI_CODIGO"), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), venda}});
    if (!dm.CFG.Active())
        dm.CFG.Open();
    const bool juntaComplemento = campoIVC(dm.CFG, "CFG_PDV_COMPLEMENTO").AsInteger() == 1;
    if (!lin.Active())
        lin.Open();
    vei.First();
    while (!vei.Eof()) {
        const double med1 = campoIVC(vei, "VEI_MED1").AsFloat();
        const double med2 = campoIVC(vei, "VEI_MED2").AsFloat();
        const double m1 = dm.RoundMetrics(false, med1), m2 = dm.RoundMetrics(false, med2);
        const double l1 = dm.RoundMetrics(true, med1), l2 = dm.RoundMetrics(true, med2);
        const double qtde = campoIVC(vei, "VEI_QTDE").AsFloat();
        const double subqtde = campoIVC(vei, "VEI_SUBQTDE").AsFloat();
        const int calculo = campoIVC(vei, "PRO_CALCULO").AsInteger();
        // Pieces default to the quantity sold. When PRO_CALCULO is above 1, a positive VEI_SUBQTDE
        // wins; otherwise mode 2 divides by the area and mode 3 by the perimeter. With measures
        // 1.5 and 2 left unchanged by the rounding, 6 in mode 2 gives 6 / 3 = 2 pieces, and 14 in
        // mode 3 gives 14 / 7 = 2. A zero measure skips the division and keeps the quantity.
        double p = qtde;
        if (calculo > 1) {
            if (subqtde > 0)
                p = subqtde;
            else if (calculo == 2 && m1 != 0 && m2 != 0)
                p = Arredondar(qtde / (m1 * m2), 2);
            else if (calculo == 3 && l1 != 0 && l2 != 0)
                p = Arredondar(qtde / ((l1 + l2) * 2), 2);
        }
        // A line of no pieces prints zeros instead of dividing by zero.
        const double porPeca = p != 0 ? qtde / p : 0;
        const QString obs = campoIVC(vei, "VEI_OBS").AsString();
        // For product type 6 the item's note serves as its name; the printing step compares the
        // two texts so that the note isn't printed twice.
        const QString t = campoIVC(vei, "PRO_TIPO").AsInteger() == 6 ? obs : GetProduto();
        const int codigo = campoIVC(vei, "VEI_CODIGO").AsInteger();
        const int link = campoIVC(vei, "VEI_CODIGO_LINK").AsInteger();
        const rtl::Currency unitario = campoIVC(vei, "CUNITARIOSUB").AsCurrency();
        const double desconto = campoIVC(vei, "VEI_DESCONTO").AsFloat();

        // With joining on, a linked item is added to the row it names instead of getting its own;
        // Locate also moves the table to that row. If items 10 and 11 name each other, 10 finds no
        // row and is appended, then 11 finds 10 and adds its price and discount to it.
        if (link != 0 && juntaComplemento && lin.Locate(QStringLiteral("CODIGO"), link)) {
            lin.Edit();
            campoIVC(lin, "VALOR")
                .setAsCurrency(campoIVC(lin, "VALOR").AsCurrency() +
                               rtl::Currency(Arredondar(unitario.toDouble() * porPeca, 2)));
            campoIVC(lin, "DESCONTO")
                .setAsCurrency(campoIVC(lin, "DESCONTO").AsCurrency() +
                               rtl::Currency(Arredondar(desconto * porPeca, 5)));
            if (codigo < link)
                campoIVC(lin, "PRODUTO").setAsString(t);
            // The note already on the row is kept; the joined item's note fills in only when that
            // one is blank.
            if (campoIVC(lin, "OBS").AsString().trimmed().isEmpty())
                campoIVC(lin, "OBS").setAsString(obs);
        } else {
            lin.Append();
            // An item that links to a lower code leaves PRODUTO unset here, since the name is
            // taken from the item with the lower code of the pair.
            if (link == 0 || !juntaComplemento || codigo < link)
                campoIVC(lin, "PRODUTO").setAsString(t);
            campoIVC(lin, "PRO_CODIGO").setAsInteger(campoIVC(vei, "PRO_CODIGO").AsInteger());
            QString o = obs;
            const QString serial = campoIVC(vei, "VER_SERIAL").AsString();
            // The trim drops the leading carriage return when the item has no note, so the serial
            // doesn't start on an empty line.
            if ((link == 0 || !juntaComplemento) && !serial.trimmed().isEmpty())
                o = (o + QLatin1Char('\r') + QStringLiteral("SERIAL: ") + serial).trimmed();
            campoIVC(lin, "OBS").setAsString(o);
            campoIVC(lin, "QTDE").setAsFloat(p);
            // Price and discount are stored per piece, to match the piece count in QTDE. At 10.00
            // per unit, 6 units in 2 pieces make 3 units a piece, so VALOR is 30.00.
            campoIVC(lin, "VALOR").setAsCurrency(rtl::Currency(unitario.toDouble() * porPeca));
            campoIVC(lin, "DESCONTO").setAsCurrency(rtl::Currency(desconto * porPeca));
            campoIVC(lin, "CODIGO").setAsInteger(codigo);
            campoIVC(lin, "LINK").setAsInteger(link);
            campoIVC(lin, "KIT").setAsString(campoIVC(vei, "VEI_KIT").AsString());
        }
        // VALOR is read back from the row so that appended and joined items share the steps below.
        // UNITARIO stays before the discount, while TOTAL takes it off: 30.00 less 1.50, times 2
        // pieces, is 57.00.
        const rtl::Currency valor = campoIVC(lin, "VALOR").AsCurrency();
        campoIVC(lin, "UNITARIO").setAsFloat(valor.toDouble());
        campoIVC(lin, "TOTAL").setAsCurrency((valor - campoIVC(lin, "DESCONTO").AsCurrency()) * p);
        const QString unidade = campoIVC(vei, "PRO_UNIDADE").AsString();
        // With both measures present the text shows them and the unit, then the pieces, ending in
        // " = 2 UN."; otherwise it is the piece count and the product's unit.
        if (med1 != 0 && med2 != 0)
            campoIVC(lin, "UNIDADES")
                .setAsString(dm.MedStr(med1) + QStringLiteral("x") + dm.MedStr(med2) + QLatin1Char(' ') +
                             unidade + QStringLiteral(" = ") + pecasIVC(p) + QStringLiteral(" UN."));
        else
            campoIVC(lin, "UNIDADES").setAsString(pecasIVC(p) + QLatin1Char(' ') + unidade);
        const QDate dataEntrega = campoIVC(vei, "VEI_DATAENTREGA").AsDate();
        // The delivery date and time go in front of the note and keep it after a comma. Both a
        // VEN_ENTREGA above zero and a valid date on the item are needed.
        if (entregaVenda > 0 && dataEntrega.isValid()) {
            const QString antes = campoIVC(lin, "OBS").AsString();
            QString o =
                QStringLiteral("entregar em ") +
                rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), dataEntrega) + QStringLiteral(" as ") +
                rtl::FormatDateTime(QStringLiteral("hh:nn"), campoIVC(vei, "VEI_HORAENTREGA").AsTime());
            if (!antes.trimmed().isEmpty())
                o += QStringLiteral(", ") + antes;
            campoIVC(lin, "OBS").setAsString(o);
        }
        lin.Post();
        vei.Next();
    }
}

// The total passed in must already include the delivery fee and have the discounts taken off, but
// not include the service charge, which is added here.
void ImprimirItensVendaCupom(rtl::Currency total, rtl::Currency entrega, rtl::Currency prePago,
                             rtl::Currency servico)
{
    TraceExec("BibImpressao.ImprimirItensVendaCupom", "ITVCUP02");
    vxdb::DataSet &lin = DMTemp->VEN;
    const QColor preto(0, 0, 0);
    cupom_subtitulo(QStringLiteral("P R O D U T O S"), true);
    cupom_font(0, QStringLiteral("Arial"), fsNegrito, preto);
    cupom_text(QStringLiteral("PRODUTO"), 0);
    vendacupom::colunas(QStringLiteral("QTDExUNIT."), QStringLiteral("TOTAL"), 1, 60, 18);
    cupom_font(0, QStringLiteral("Arial"), 0, preto);
    cupom_linetrace();

    rtl::Currency corrente, descontos, subtotalKit;
    QString kitAnterior;
    bool dentroKit = false;
    lin.First();
    while (!lin.Eof()) {
        const QString kit = campoIVC(lin, "KIT").AsString();
        // A group ends when the kit name differs from the previous row's, so a kit split across
        // the table would print its heading again. The previous name starts empty, so leading rows
        // without a kit cause no break.
        if (kit != kitAnterior) {
            // The running total doubles as the sign that something with a value was printed, which
            // keeps a subtotal or separator from appearing above the first group.
            if (corrente != rtl::Currency() && subtotalKit != rtl::Currency()) {
                subtotalKitIVC(subtotalKit);
                subtotalKit = rtl::Currency();
            }
            if (corrente != rtl::Currency()) {
                cupom_linejump(1);
                cupom_linetrace();
            }
            dentroKit = !kit.trimmed().isEmpty();
            if (dentroKit)
                cupom_text(kit, 0);
        }
        kitAnterior = kit;
        const rtl::Currency totalLinha = campoIVC(lin, "TOTAL").AsCurrency();
        // Rows without a kit stay out of the subtotal, so their group ends without one.
        if (dentroKit)
            subtotalKit += totalLinha;
        const QString produto = campoIVC(lin, "PRODUTO").AsString();
        // The printed number is the row's position in the table, so sorting the table renumbers
        // the items.
        cupom_text(rtl::FormatFloat(QStringLiteral("0000"), lin.RecNo()) + QStringLiteral("  ") + produto, 0);
        const rtl::Currency desconto = campoIVC(lin, "DESCONTO").AsCurrency();
        QString qtde = campoIVC(lin, "UNIDADES").AsString() + QStringLiteral(" x ") +
                       rtl::FormatFloat(QStringLiteral(",0.00#"), campoIVC(lin, "UNITARIO").AsFloat());
        // The discount follows the unit price, as in "2 UN x 30,00-1,50", and is also per piece;
        // that is why the sum further down multiplies it by QTDE.
        if (desconto != rtl::Currency())
            qtde += QStringLiteral("-") + rtl::FormatCurr(QStringLiteral(",0.00"), desconto);
        vendacupom::colunas(qtde, rtl::FormatCurr(QStringLiteral(",0.00"), totalLinha), 1, 60, 18);
        const QString obs = campoIVC(lin, "OBS").AsString();
        if (obs != produto && !obs.trimmed().isEmpty())
            cupom_text(QStringLiteral("obs.: ") + obs, 0);
        corrente += totalLinha;
        descontos += desconto * campoIVC(lin, "QTDE").AsFloat();
        lin.Next();
    }
    // The last kit has no following row to trigger its subtotal, so it is printed after the loop.
    if (!kitAnterior.isEmpty() && corrente != rtl::Currency() && subtotalKit != rtl::Currency())
        subtotalKitIVC(subtotalKit);

    cupom_linetrace();
    cupom_font(0, QStringLiteral("Arial"), fsNegrito, preto);
    // Works back from the final total. With total 100, delivery 10 and discounts 3, the items show
    // 100 - 10 + 3 = 93, less 3.
    if (descontos != rtl::Currency()) {
        totalIVC(QStringLiteral("(+) VL. ITENS:"), total - entrega + descontos);
        totalIVC(QStringLiteral("(-) DESCONTO:"), descontos);
    }
    // The subtotal appears when a fee follows it; without one it would repeat the total. In the
    // same example it is 90, then delivery 10 and a service charge of 5 lead to 105.
    if (entrega != rtl::Currency() || servico != rtl::Currency()) {
        totalIVC(QStringLiteral("(=) SUBTOTAL:"), total - entrega);
        if (entrega != rtl::Currency())
            totalIVC(QStringLiteral("(+) TX. ENTREGA:"), entrega);
        if (servico != rtl::Currency())
            totalIVC(QStringLiteral("(+) TX. SERVIÇO:"), servico);
    }
    totalIVC(QStringLiteral("(=) TOTAL:"), total + servico);
    // What is still owed counts the service charge too: 105 less 40 prepaid leaves 65.
    if (prePago != rtl::Currency()) {
        totalIVC(QStringLiteral("(-) PRÉ-PAGO:"), prePago);
        totalIVC(QStringLiteral("(=) FALTA:"), total + servico - prePago);
    }
}

// Prints from the current CON record, which the caller must have opened on the right customer.
// Labels are padded or cut to nine characters so that the colons line up in a fixed-pitch font.
void ImprimirDadosClienteCupom(bool comNome)
{
    TraceExec("BibImpressao.ImprimirDadosClienteCupom", "ITVCUP03");
    vxdb::DataSet &con = DM->CON;
    cupom_fontformatos(1);
    auto linha = [](const QString &texto) { cupom_text(texto, 0); };
    if (comNome)
        linha(QStringLiteral("Nome     : ") + campoIVC(con, "CON_NOME").AsString());
    // Default 0 here, unlike the documents that call it: with the key absent
    // the block prints the name line only.
    const int modelo = LerImpressao(QStringLiteral("GERAL"), QStringLiteral("MODELOVENDA"), 0);
    if (modelo == 1 || modelo == 2) {
        linha(QStringLiteral("Endereço : ") + campoIVC(con, "CON_ENDERECO").AsString() +
              QStringLiteral(", ") + campoIVC(con, "CON_ENDNUMERO").AsString() + QStringLiteral("."));
        const QString complemento = campoIVC(con, "CON_COMPLEMENTO").AsString();
        if (!complemento.trimmed().isEmpty())
            linha(QStringLiteral("Complemen: ") + complemento);
        linha(QStringLiteral("Bairro   : ") + campoIVC(con, "CON_BAIRRO").AsString());
        linha(QStringLiteral("Cidade/UF: ") + campoIVC(con, "CON_CIDADE").AsString() + QStringLiteral("/") +
              campoIVC(con, "CON_UF").AsString());
        linha(QStringLiteral("CEP      : ") + campoIVC(con, "CON_CEP").AsString());
        linha(QStringLiteral("Telefone : ") + campoIVC(con, "CON_FONE1").AsString());
        linha(QStringLiteral("CPF/CNPJ : ") + campoIVC(con, "CON_CPF").AsString());
    }
    cupom_font(0, QStringLiteral("Arial"), 0, QColor(0, 0, 0));
}

// Opens NTF on the note and leaves it open. A code of 0 or a note with a blank key prints nothing,
// not even the separator line.
void ImprimirDadosNotaCupom(int nota)
{
    TraceExec("BibImpressao.ImprimirDadosNotaCupom", "ITVCUP04");
    if (nota == 0)
        return;
    TDM &dm = *DM;
    dm.DataCase.OpenDataSetSQL(QStringLiteral("NTF"), QStringLiteral("WHERE N.NTF_CODIGO = :CODIGO"), 0,
                               QVariantMap{{QStringLiteral("CODIGO"), nota}});
    vxdb::DataSet &ntf = dm.NTF;
    const QString chave = campoIVC(ntf, "NTF_CHAVE").AsString();
    if (chave.trimmed().isEmpty())
        return;
    cupom_linetrace();
    cupom_font(0, QStringLiteral("Arial"), fsNegrito, QColor(0, 0, 0));
    // Models 55 and 65 get a numbered caption; with another model the key is still printed,
    // without a number above it.
    const QString modelo = campoIVC(ntf, "NTF_MODELO").AsString().trimmed();
    const QString numero = campoIVC(ntf, "NTF_NUMERO").AsString();
    if (modelo == QLatin1String("55"))
        cupom_text(QStringLiteral("NF-e n.: ") + numero, 2);
    else if (modelo == QLatin1String("65"))
        cupom_text(QStringLiteral("NFC-e n.: ") + numero, 2);
    cupom_font(0, QStringLiteral("Arial"), 0, QColor(0, 0, 0));
    ImprimirChaveCupom(chave);
    cupom_linetrace();
}

// Tries three layouts, from one line to several. A 44-digit key with its caption takes 51
// characters: at 48 columns the caption gets its own line and the key fits whole on the next; at
// 40 the key is split into groups.
void ImprimirChaveCupom(const QString &chave)
{
    const QString linha = QStringLiteral("CHAVE: ") + chave;
    const int colunas = CupomConfig().Largura;
    // The Windows report wraps its own lines; a text receipt would cut the
    // key at its last column, and the key is only worth its every digit.
    if (!CupomModeloTexto(CupomConfig().Modelo) || linha.size() <= colunas) {
        cupom_text(linha, 2);
        return;
    }
    cupom_text(QStringLiteral("CHAVE:"), 2);
    if (chave.size() <= colunas) {
        cupom_text(chave, 2);
        return;
    }
    // Narrower than the key: groups of four digits, as many to a line as fit.
    QString grupos;
    // A last group shorter than four is kept as it is, since mid stops at the end of the text.
    for (qsizetype i = 0; i < chave.size(); i += 4) {
        const QString grupo = chave.mid(i, 4);
        // The extra 1 is the space before the new group. At 40 columns eight groups take 39
        // characters, so a 44-digit key prints as eight groups and then three. The empty check
        // prevents a blank line when a single group is wider than the paper.
        if (!grupos.isEmpty() && grupos.size() + 1 + grupo.size() > colunas) {
            cupom_text(grupos, 2);
            grupos.clear();
        }
        grupos += (grupos.isEmpty() ? QString() : QStringLiteral(" ")) + grupo;
    }
    // The loop prints a line when the next group overflows it, so the last one is still pending
    // here.
    if (!grupos.isEmpty())
        cupom_text(grupos, 2);
}
