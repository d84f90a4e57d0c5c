/*
 * Reads a sale CF-e from XML into the caller's model and supplies the cfer helpers that the
 * cancellation reader shares. LerXml runs one method per group in a fixed order: LerInfCFe comes
 * first because the layout version it stores decides what the item, payment and observation
 * methods read. The methods share one Leitor, whose current group is moved by each rExtrai call
 * and searched by the field calls after it. LerItens replaces the reader's text for a while and
 * puts it back for the groups that follow.
 */
#include "dfecfer.h"

#include "dfecfe.h"
#include "dfeconversaopagamento.h"
#include "dfeconversaotributos.h"
#include "strutils.h"

namespace dfeCFeR {

using namespace dfeCFe;

namespace {

// A layout version from its attribute; the current value when the attribute
// is absent or no number.
rtl::Currency versaoCFeR(const QString &texto, rtl::Currency atual)
{
    // The text goes through a double and becomes a Currency, so that it compares exactly with the
    // thresholds built by versaoEmCentesimosCFeR.
    bool ok = false;
    const double valor = texto.trimmed().toDouble(&ok);
    return ok ? rtl::Currency(valor) : atual;
}

// Builds a version threshold without floating point. A Currency counts in ten-thousandths, so a
// hundredth is 100 raw units: 8 gives 800, which is 0.08.
rtl::Currency versaoEmCentesimosCFeR(int centesimos)
{
    return rtl::Currency::fromRaw(qint64(centesimos) * 100);
}

} // namespace

// The model is held by reference and must outlive this reader.
TCFeR::TCFeR(TCFe &ACFe) : CFe(ACFe) {}

bool TCFeR::LerXml()
{
    // The quote character is taken from the versao attribute and kept for LerItens and LerItem,
    // which look for nItem by plain text and need the exact character. Without versao=' in the
    // text, the double quote is assumed.
    m_aspas = Leitor.Arquivo.contains(QLatin1String("versao='")) ? QLatin1Char('\'') : QLatin1Char('"');
    // A text with a serial number element is read into an emptied model. Any other text is laid
    // over what the model already holds: absent groups keep their values, and items, payments and
    // observations are added after the existing ones.
    if (Leitor.Arquivo.contains(QLatin1String("<nserieSAT>")))
        CFe.Clear();

    LerInfCFe();
    LerIde();
    LerEmit();
    LerDest();
    LerEntrega();
    LerItens();
    LerTotal();
    LerPgto();
    LerInfAdic();
    LerObsFiscoDoCFe();
    LerAssinatura();
    return true;
}

// Fills the layout version used by the later methods. If infCFe is missing, the version already in
// the model stays in force for them.
void TCFeR::LerInfCFe()
{
    if (Leitor.rExtrai(1, QStringLiteral("infCFe")).isEmpty())
        return;
    TInfCFe &inf = CFe.infCFe;
    // The key is kept without its prefix in any case: "CFe3518" becomes "CFE3518" and then "3518".
    inf.ID = Leitor.rAtributo(QStringLiteral("Id")).toString().toUpper().remove(QLatin1String("CFE"));
    // With its equals sign the name searched is no longer the beginning of versaoSB or
    // versaoDadosEnt, which stand in the same tag.
    inf.versao = versaoCFeR(Leitor.rAtributo(QStringLiteral("versao=")).toString(), inf.versao);
    bool ok = false;
    const int sb = Leitor.rAtributo(QStringLiteral("versaoSB")).toString().trimmed().toInt(&ok);
    // A missing or non-numeric value keeps the one in the model, as versaoCFeR does for the two
    // versions around it.
    if (ok)
        inf.versaoSB = sb;
    inf.versaoDadosEnt =
        versaoCFeR(Leitor.rAtributo(QStringLiteral("versaoDadosEnt")).toString(), inf.versaoDadosEnt);
}

void TCFeR::LerIde()
{
    if (Leitor.rExtrai(1, QStringLiteral("ide")).isEmpty())
        return;
    Tide &ide = CFe.ide;
    ide.cUF = cfer::Inteiro(Leitor, "cUF");
    ide.cNF = cfer::Inteiro(Leitor, "cNF");
    // Read as text first, so that an absent or non-numeric mod leaves the model's value alone;
    // cfer::Inteiro could not tell absent from 0.
    const QString mod = cfer::Texto(Leitor, "mod").trimmed();
    if (!mod.isEmpty()) {
        bool ok = false;
        const int valor = mod.toInt(&ok);
        if (ok)
            ide.mod = valor;
    }
    ide.nserieSAT = cfer::Inteiro(Leitor, "nserieSAT");
    ide.nCFe = cfer::Inteiro(Leitor, "nCFe");
    ide.dhEmi = cfer::DataHora(Leitor);
    ide.cDV = cfer::Inteiro(Leitor, "cDV");
    bool ok = false;
    // The success flag is not looked at, so an unknown or absent code gives whatever StrToTpAmb
    // returns for it.
    ide.tpAmb = StrToTpAmb(ok, cfer::Texto(Leitor, "tpAmb"));
    ide.CNPJ = Leitor.rCampo(tcEsp, QStringLiteral("CNPJ")).toString();
    ide.signAC = cfer::Texto(Leitor, "signAC");
    ide.assinaturaQRCODE = cfer::Texto(Leitor, "assinaturaQRCODE");
    ide.numeroCaixa = cfer::Inteiro(Leitor, "numeroCaixa");
}

void TCFeR::LerEmit()
{
    if (Leitor.rExtrai(1, QStringLiteral("emit")).isEmpty())
        return;
    TEmit &e = CFe.Emit;
    // The issuer's texts are kept when the document leaves them blank: the
    // sale data carries only the CNPJ and the registrations.
    const auto seInformado = [](QString &campo, const QString &lido) {
        if (!lido.trimmed().isEmpty())
            campo = lido;
    };
    seInformado(e.CNPJ, Leitor.rCampoCNPJCPF());
    seInformado(e.xNome, cfer::Texto(Leitor, "xNome"));
    seInformado(e.xFant, cfer::Texto(Leitor, "xFant"));
    seInformado(e.IE, cfer::Texto(Leitor, "IE"));
    seInformado(e.IM, cfer::Texto(Leitor, "IM"));
    bool ok = false;
    // The three regime codes follow the same rule as the texts: an absent element leaves the
    // model's value. They must be read before enderEmit is extracted, which moves the reader away
    // from emit.
    if (const QString s = cfer::Texto(Leitor, "cRegTrib"); !s.isEmpty())
        e.cRegTrib = StrToRegTrib(ok, s);
    if (const QString s = cfer::Texto(Leitor, "cRegTribISSQN"); !s.isEmpty())
        e.cRegTribISSQN = StrToRegTribISSQN(ok, s);
    if (const QString s = cfer::Texto(Leitor, "indRatISSQN"); !s.isEmpty())
        e.indRatISSQN = StrToIndRatISSQN(ok, s);

    // Once enderEmit is present its fields are overwritten even by blanks, unlike the texts of
    // emit above.
    if (Leitor.rExtrai(2, QStringLiteral("enderEmit")).isEmpty())
        return;
    TenderEmit &end = e.enderEmit;
    end.xLgr = cfer::Texto(Leitor, "xLgr");
    end.nro = cfer::Texto(Leitor, "nro");
    end.xCpl = cfer::Texto(Leitor, "xCpl");
    end.xBairro = cfer::Texto(Leitor, "xBairro");
    end.xMun = cfer::Texto(Leitor, "xMun");
    end.CEP = cfer::Inteiro(Leitor, "CEP");
}

void TCFeR::LerDest()
{
    if (Leitor.rExtrai(1, QStringLiteral("dest")).isEmpty())
        return;
    // Both fields are replaced whenever the group is present, so an empty dest clears the consumer
    // held in the model.
    CFe.dest.CNPJCPF = Leitor.rCampoCNPJCPF();
    CFe.dest.xNome = cfer::Texto(Leitor, "xNome");
}

void TCFeR::LerEntrega()
{
    if (Leitor.rExtrai(1, QStringLiteral("entrega")).isEmpty())
        return;
    TEntrega &e = CFe.entrega;
    e.xLgr = cfer::Texto(Leitor, "xLgr");
    e.nro = cfer::Texto(Leitor, "nro");
    e.xCpl = cfer::Texto(Leitor, "xCpl");
    e.xBairro = cfer::Texto(Leitor, "xBairro");
    e.xMun = cfer::Texto(Leitor, "xMun");
    e.UF = cfer::Texto(Leitor, "UF");
}

// Cuts the items out of the document by text search and hands them over one at a time, with the
// reader's text set to that single item. Searches made by LerItem therefore cannot run into a
// neighbouring item.
void TCFeR::LerItens()
{
    // A copy of the whole document, needed to restore the reader at the end.
    const QString arquivo = Leitor.Arquivo;
    const QString abre = QStringLiteral("<det nItem=");
    const QString fecha = QStringLiteral("</det>");

    // The items lie between the first item and the totals; without either
    // the document has no items to read.
    QString bloco;
    const qsizetype inicio = arquivo.indexOf(abre);
    const qsizetype total = arquivo.indexOf(QLatin1String("<total"));
    if (inicio >= 0 && total >= 0)
        bloco = arquivo.mid(inicio, total - inicio);

    // Gives the first item left in the block, closing tag included, without removing it. An item
    // with no closing tag takes the rest of the block, and a null text says that none is left.
    const auto proximoItem = [&]() {
        const qsizetype i = bloco.indexOf(abre);
        if (i < 0)
            return QString();
        const qsizetype f = bloco.indexOf(fecha, i);
        return f < 0 ? bloco.mid(i) : bloco.mid(i, f + fecha.size() - i);
    };

    QString item = proximoItem();
    // The null text returned after the last item does not contain the opening mark, which ends the
    // loop.
    while (item.contains(abre)) {
        Leitor.Arquivo = QStringLiteral("Item ") + item;
        // For nItem="12" the mark is nItem=" and the number runs from just after it to the next
        // quote, giving 12. With no closing quote, the length of -1 takes the rest of the text.
        const QString marca = QStringLiteral("nItem=") + m_aspas;
        const qsizetype de = item.indexOf(marca) + marca.size();
        const qsizetype ate = item.indexOf(m_aspas, de);
        // A number that is none ends the reading, as the run time's
        // conversion does.
        const int nItem = rtl::StrToInt(item.mid(de, ate < 0 ? -1 : ate - de));

        // The item must leave the block before the next one is fetched, or proximoItem would
        // return the same item again.
        bloco.remove(bloco.indexOf(item), item.size());
        item = proximoItem();

        LerItem(nItem);
    }
    // The groups after the items are searched in the whole document, so LerTotal and the methods
    // after it depend on this.
    Leitor.Arquivo = arquivo;
}

// Adds one item to the model from the text LerItens placed in the reader. The levels follow the
// nesting: 1 is det, 2 is prod or imposto, and 3 is a group inside one of those.
void TCFeR::LerItem(int nItem)
{
    const QString numero = m_aspas + QString::number(nItem) + m_aspas;
    // The opening tag is searched with its number and quotes, while the closing tag is plain det,
    // hence the separate third argument.
    Leitor.rExtrai(1, QStringLiteral("det nItem=") + numero, QStringLiteral("det"));
    TDetCollectionItem &det = *CFe.det.New();
    det.nItem = nItem;
    // infAdProd is a child of det, so it is read before the reader moves to prod.
    det.infAdProd = cfer::Texto(Leitor, "infAdProd");

    // CEST is read from layout 0.08 on; in an older document the new item keeps its initial value.
    const bool desde008 = CFe.infCFe.versao >= versaoEmCentesimosCFeR(8);
    bool ok = false;
    if (!Leitor.rExtrai(2, QStringLiteral("prod")).isEmpty()) {
        TProd &p = det.prod;
        p.cProd = cfer::Texto(Leitor, "cProd");
        p.cEAN = cfer::Texto(Leitor, "cEAN");
        p.xProd = cfer::Texto(Leitor, "xProd");
        p.NCM = cfer::Texto(Leitor, "NCM");
        if (desde008)
            p.CEST = cfer::Texto(Leitor, "CEST");
        p.CFOP = Leitor.rCampo(tcEsp, QStringLiteral("CFOP")).toString();
        p.uCom = cfer::Texto(Leitor, "uCom");
        p.qCom = cfer::Moeda(Leitor, tcDe4, "qCom");
        // Taken as a double and not through cfer::Moeda, because a Currency has four decimals and
        // this field is read with ten.
        p.vUnCom = Leitor.rCampo(tcDe10, QStringLiteral("vUnCom")).toDouble();
        p.vProd = cfer::Moeda(Leitor, tcDe2, "vProd");
        p.indRegra = StrToIndRegra(ok, cfer::Texto(Leitor, "indRegra"));
        p.vDesc = cfer::Moeda(Leitor, tcDe2, "vDesc");
        p.vOutro = cfer::Moeda(Leitor, tcDe2, "vOutro");
        p.vItem = cfer::Moeda(Leitor, tcDe2, "vItem");
        p.vRatDesc = cfer::Moeda(Leitor, tcDe2, "vRatDesc");
        p.vRatAcr = cfer::Moeda(Leitor, tcDe2, "vRatAcr");
        // Derived from indRegra and not read from the document, so it has to follow that line.
        p.RegraTruncamento = p.indRegra == irgT;
        p.cANP = Leitor.rCampo(tcInt64, QStringLiteral("cANP")).toLongLong();
        // Asks for occurrence 1, 2 and so on until one is missing. This narrows the reader to
        // obsFiscoDet, so the product's own fields are read above.
        for (int n = 1; !Leitor.rExtrai(3, QStringLiteral("obsFiscoDet"), QString(), n).isEmpty(); ++n) {
            TobsFiscoDetCollectionItem &obs = *p.obsFiscoDet.New();
            obs.xCampoDet = Leitor.rAtributo(QStringLiteral("xCampoDet")).toString();
            obs.xTextoDet = cfer::Texto(Leitor, "xTextoDet");
        }
    }

    // An item without imposto is finished here and keeps the initial tax values of a new item.
    if (Leitor.rExtrai(2, QStringLiteral("imposto")).isEmpty())
        return;
    TImposto &imp = det.imposto;
    imp.vItem12741 = cfer::Moeda(Leitor, tcDe2, "vItem12741");

    // Whatever the subgroup (ICMS00, ICMSSN102, PISAliq ...), the elements
    // are searched inside the tax's own group.
    if (!Leitor.rExtrai(3, QStringLiteral("ICMS")).isEmpty()) {
        imp.ICMS.Orig = StrToOrig(ok, cfer::Texto(Leitor, "Orig"));
        imp.ICMS.CST = StrToCSTICMS(ok, cfer::Texto(Leitor, "CST"));
        // Passing through an integer turns an absent CSOSN into "0", while "102" arrives
        // unchanged.
        imp.ICMS.CSOSN = StrToCSOSN(ok, QString::number(cfer::Inteiro(Leitor, "CSOSN")));
        imp.ICMS.pICMS = cfer::Moeda(Leitor, tcDe2, "pICMS");
        imp.ICMS.vICMS = cfer::Moeda(Leitor, tcDe2, "vICMS");
    }
    // The PIS and COFINS groups and their substitution groups: base, rate,
    // quantity base, rate per unit and value.
    const auto contribuicao = [this](auto &g, auto percentual, const char *tagPercentual, auto valor,
                                     const char *tagValor) {
        g.vBC = cfer::Moeda(Leitor, tcDe2, "vBC");
        g.*percentual = cfer::Moeda(Leitor, tcDe4, tagPercentual);
        g.qBCProd = cfer::Moeda(Leitor, tcDe4, "qBCProd");
        g.vAliqProd = cfer::Moeda(Leitor, tcDe4, "vAliqProd");
        g.*valor = cfer::Moeda(Leitor, tcDe2, tagValor);
    };
    if (!Leitor.rExtrai(3, QStringLiteral("PIS")).isEmpty()) {
        imp.PIS.CST = StrToCSTPIS(ok, cfer::Texto(Leitor, "CST"));
        contribuicao(imp.PIS, &TPIS::pPIS, "pPIS", &TPIS::vPIS, "vPIS");
    }
    // The substitution groups have no CST to read. They are extracted under their own names
    // because their elements repeat those of PIS and COFINS.
    if (!Leitor.rExtrai(3, QStringLiteral("PISST")).isEmpty())
        contribuicao(imp.PISST, &TPISST::pPIS, "pPIS", &TPISST::vPIS, "vPIS");
    if (!Leitor.rExtrai(3, QStringLiteral("COFINS")).isEmpty()) {
        imp.COFINS.CST = StrToCSTCOFINS(ok, cfer::Texto(Leitor, "CST"));
        contribuicao(imp.COFINS, &TCOFINS::pCOFINS, "pCOFINS", &TCOFINS::vCOFINS, "vCOFINS");
    }
    if (!Leitor.rExtrai(3, QStringLiteral("COFINSST")).isEmpty())
        contribuicao(imp.COFINSST, &TCOFINSST::pCOFINS, "pCOFINS", &TCOFINSST::vCOFINS, "vCOFINS");
    if (!Leitor.rExtrai(3, QStringLiteral("ISSQN")).isEmpty()) {
        TISSQN &iss = imp.ISSQN;
        iss.vDeducISSQN = cfer::Moeda(Leitor, tcDe2, "vDeducISSQN");
        iss.vBC = cfer::Moeda(Leitor, tcDe2, "vBC");
        iss.vAliq = cfer::Moeda(Leitor, tcDe2, "vAliq");
        iss.vISSQN = cfer::Moeda(Leitor, tcDe2, "vISSQN");
        iss.cMunFG = cfer::Inteiro(Leitor, "cMunFG");
        iss.cListServ = cfer::Texto(Leitor, "cListServ");
        iss.cServTribMun = cfer::Texto(Leitor, "cServTribMun");
        iss.cNatOp = cfer::Inteiro(Leitor, "cNatOp");
        iss.indIncFisc = StrToIndIncentivo(ok, QString::number(cfer::Inteiro(Leitor, "indIncFisc")));
    }
}

void TCFeR::LerTotal()
{
    if (Leitor.rExtrai(1, QStringLiteral("total")).isEmpty())
        return;
    TTotal &t = CFe.total;
    // The two totals directly under total are read first, before the level 2 calls below narrow
    // the reader to a subgroup.
    t.vCFe = cfer::Moeda(Leitor, tcDe2, "vCFe");
    t.vCFeLei12741 = cfer::Moeda(Leitor, tcDe2, "vCFeLei12741");
    if (!Leitor.rExtrai(2, QStringLiteral("ICMSTot")).isEmpty()) {
        TICMSTot &i = t.ICMSTot;
        i.vICMS = cfer::Moeda(Leitor, tcDe2, "vICMS");
        i.vProd = cfer::Moeda(Leitor, tcDe2, "vProd");
        i.vDesc = cfer::Moeda(Leitor, tcDe2, "vDesc");
        i.vPIS = cfer::Moeda(Leitor, tcDe2, "vPIS");
        i.vCOFINS = cfer::Moeda(Leitor, tcDe2, "vCOFINS");
        i.vPISST = cfer::Moeda(Leitor, tcDe2, "vPISST");
        i.vCOFINSST = cfer::Moeda(Leitor, tcDe2, "vCOFINSST");
        i.vOutro = cfer::Moeda(Leitor, tcDe2, "vOutro");
    }
    // vPIS, vCOFINS, vPISST and vCOFINSST appear in ICMSTot as well, so these reads depend on the
    // reader standing in ISSQNtot.
    if (!Leitor.rExtrai(2, QStringLiteral("ISSQNtot")).isEmpty()) {
        TISSQNtot &i = t.ISSQNtot;
        i.vBC = cfer::Moeda(Leitor, tcDe2, "vBC");
        i.vISS = cfer::Moeda(Leitor, tcDe2, "vISS");
        i.vPIS = cfer::Moeda(Leitor, tcDe2, "vPIS");
        i.vCOFINS = cfer::Moeda(Leitor, tcDe2, "vCOFINS");
        i.vPISST = cfer::Moeda(Leitor, tcDe2, "vPISST");
        i.vCOFINSST = cfer::Moeda(Leitor, tcDe2, "vCOFINSST");
    }
    if (!Leitor.rExtrai(2, QStringLiteral("DescAcrEntr")).isEmpty()) {
        t.DescAcrEntr.vDescSubtot = cfer::Moeda(Leitor, tcDe2, "vDescSubtot");
        t.DescAcrEntr.vAcresSubtot = cfer::Moeda(Leitor, tcDe2, "vAcresSubtot");
    }
}

void TCFeR::LerPgto()
{
    if (Leitor.rExtrai(1, QStringLiteral("pgto")).isEmpty())
        return;
    // The change belongs to pgto itself and is read before the loop moves the reader into the
    // payments.
    CFe.pgto.vTroco = cfer::Moeda(Leitor, tcDe2, "vTroco");
    // The authorisation code is read from layout 0.09 on; a payment of an older layout keeps its
    // initial value.
    const bool desde009 = CFe.infCFe.versao >= versaoEmCentesimosCFeR(9);
    bool ok = false;
    for (int n = 1; !Leitor.rExtrai(2, QStringLiteral("MP"), QString(), n).isEmpty(); ++n) {
        TMPCollectionItem &mp = *CFe.pgto.New();
        mp.cMP = StrToCMP(ok, cfer::Texto(Leitor, "cMP"));
        mp.vMP = cfer::Moeda(Leitor, tcDe2, "vMP");
        mp.cAdmC = cfer::Inteiro(Leitor, "cAdmC");
        if (desde009)
            mp.cAut = cfer::Texto(Leitor, "cAut");
    }
}

void TCFeR::LerInfAdic()
{
    if (Leitor.rExtrai(1, QStringLiteral("infAdic")).isEmpty())
        return;
    CFe.infAdic.infCpl = cfer::Texto(Leitor, "infCpl");
    // Splits the work with LerObsFiscoDoCFe: version 0.07 is read here and 0.08 there. Their
    // conditions exclude each other, so no observation is added twice.
    if (CFe.infCFe.versao > versaoEmCentesimosCFeR(7))
        return;
    // Up to layout 0.07 the observations sit inside infAdic; they are also
    // the CF-e's own, which later layouts keep apart.
    for (int n = 1; !Leitor.rExtrai(2, QStringLiteral("obsFisco"), QString(), n).isEmpty(); ++n) {
        // Each observation is stored twice, in infAdic and in the CF-e's own list, so code using
        // the latter finds it there in old layouts too.
        TobsFiscoCollectionItem &obs = *CFe.infAdic.obsFisco.New();
        obs.xCampo = Leitor.rAtributo(QStringLiteral("xCampo")).toString();
        obs.xTexto = cfer::Texto(Leitor, "xTexto");
        *CFe.obsFisco.New() = obs;
    }
}

void TCFeR::LerObsFiscoDoCFe()
{
    if (CFe.infCFe.versao < versaoEmCentesimosCFeR(8))
        return;
    // Level 1 searches the document itself and not infAdic, as the observations stand on their own
    // in these layouts.
    for (int n = 1; !Leitor.rExtrai(1, QStringLiteral("obsFisco"), QString(), n).isEmpty(); ++n) {
        TobsFiscoCollectionItem &obs = *CFe.obsFisco.New();
        obs.xCampo = Leitor.rAtributo(QStringLiteral("xCampo")).toString();
        obs.xTexto = cfer::Texto(Leitor, "xTexto");
    }
}

void TCFeR::LerAssinatura()
{
    // Earlier calls left the reader inside some group, and the signature stands outside infCFe, so
    // the group is set back to the whole document. LerItens must have restored Arquivo by then.
    Leitor.Grupo = Leitor.Arquivo;
    CFe.signature.LerXML(Leitor);
}

} // namespace dfeCFeR

namespace cfer {

// This helper and the ones below search the reader's current group, so the caller extracts the
// right group first.
QString Texto(const TLeitor &l, const char *tag)
{
    return l.rCampo(tcStr, QLatin1String(tag)).toString();
}

int Inteiro(const TLeitor &l, const char *tag)
{
    return l.rCampo(tcInt, QLatin1String(tag)).toInt();
}

// The caller gives the field type, tcDe2 or tcDe4 in this code, to match the element's decimals;
// the number passes through a double on its way to Currency.
rtl::Currency Moeda(const TLeitor &l, TdfeTipoCampo tipo, const char *tag)
{
    return rtl::Currency(l.rCampo(tipo, QLatin1String(tag)).toDouble());
}

// Joins dEmi and hEmi of the current group. A date alone gives midnight of that day, and with
// neither the result is invalid.
QDateTime DataHora(const TLeitor &l)
{
    const QDate data = l.rCampo(tcDatCFe, QStringLiteral("dEmi")).toDate();
    const QTime hora = l.rCampo(tcHorCFe, QStringLiteral("hEmi")).toTime();
    // Without a date, midnight counts as no time at all, so the result stays invalid instead of
    // becoming a bare base date.
    if (!data.isValid() && (!hora.isValid() || hora == QTime(0, 0)))
        return QDateTime();
    // A time without a date is placed on 30 December 1899, day zero of the Delphi date type:
    // 14:30:05 alone gives 1899-12-30 14:30:05, and hEmi() still returns the time.
    return QDateTime(data.isValid() ? data : QDate(1899, 12, 30), hora.isValid() ? hora : QTime(0, 0));
}

} // namespace cfer
