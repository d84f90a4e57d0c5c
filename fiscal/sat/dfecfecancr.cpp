#include "dfecfecancr.h"

#include "dfecfecanc.h"

namespace dfeCFeCancR {

using namespace dfeCFeCanc;

namespace {

QString textoCFeCancR(const TLeitor &l, const char *tag)
{
    return l.rCampo(tcStr, QLatin1String(tag)).toString();
}

int inteiroCFeCancR(const TLeitor &l, const char *tag)
{
    return l.rCampo(tcInt, QLatin1String(tag)).toInt();
}

// The first dEmi and hEmi of the current group as one date-time; both
// absent is no date.
QDateTime dataHoraCFeCancR(const TLeitor &l)
{
    const QDate data = l.rCampo(tcDatCFe, QStringLiteral("dEmi")).toDate();
    const QTime hora = l.rCampo(tcHorCFe, QStringLiteral("hEmi")).toTime();
    if (!data.isValid() && (!hora.isValid() || hora == QTime(0, 0)))
        return QDateTime();
    return QDateTime(data.isValid() ? data : QDate(1899, 12, 30), hora.isValid() ? hora : QTime(0, 0));
}

} // namespace

TCFeCancR::TCFeCancR(TCFeCanc &ACFeCanc) : CFeCanc(ACFeCanc) {}

bool TCFeCancR::LerXml()
{
    CFeCanc.Clear();

    if (!Leitor.rExtrai(1, QStringLiteral("infCFe")).isEmpty()) {
        TInfCFe &inf = CFeCanc.infCFe;
        inf.ID = Leitor.rAtributo(QStringLiteral("Id")).toString().toUpper().remove(QLatin1String("CFE"));
        bool ok = false;
        const double versao = Leitor.rAtributo(QStringLiteral("versao=")).toString().trimmed().toDouble(&ok);
        inf.versao = ok ? versao : 0;
        inf.chCanc = Leitor.rAtributo(QStringLiteral("chCanc")).toString();
        // The first date and time of infCFe are the cancellation's own: they
        // stand before ide, whose pair is the sale's.
        inf.dhEmi = dataHoraCFeCancR(Leitor);
    }

    if (!Leitor.rExtrai(1, QStringLiteral("ide")).isEmpty()) {
        Tide &ide = CFeCanc.ide;
        ide.cUF = inteiroCFeCancR(Leitor, "cUF");
        ide.cNF = inteiroCFeCancR(Leitor, "cNF");
        ide.mod = inteiroCFeCancR(Leitor, "mod");
        ide.nserieSAT = inteiroCFeCancR(Leitor, "nserieSAT");
        ide.nCFe = inteiroCFeCancR(Leitor, "nCFe");
        ide.dhEmi = dataHoraCFeCancR(Leitor);
        ide.cDV = inteiroCFeCancR(Leitor, "cDV");
        ide.CNPJ = Leitor.rCampo(tcEsp, QStringLiteral("CNPJ")).toString();
        ide.signAC = textoCFeCancR(Leitor, "signAC");
        ide.assinaturaQRCODE = textoCFeCancR(Leitor, "assinaturaQRCODE");
        ide.numeroCaixa = inteiroCFeCancR(Leitor, "numeroCaixa");
    }

    if (!Leitor.rExtrai(1, QStringLiteral("emit")).isEmpty()) {
        TEmit &e = CFeCanc.Emit;
        e.CNPJ = Leitor.rCampoCNPJCPF();
        e.xNome = textoCFeCancR(Leitor, "xNome");
        e.xFant = textoCFeCancR(Leitor, "xFant");
        e.IE = textoCFeCancR(Leitor, "IE");
        e.IM = textoCFeCancR(Leitor, "IM");
        if (!Leitor.rExtrai(2, QStringLiteral("enderEmit")).isEmpty()) {
            TenderEmit &end = e.enderEmit;
            end.xLgr = textoCFeCancR(Leitor, "xLgr");
            end.nro = textoCFeCancR(Leitor, "nro");
            end.xCpl = textoCFeCancR(Leitor, "xCpl");
            end.xBairro = textoCFeCancR(Leitor, "xBairro");
            end.xMun = textoCFeCancR(Leitor, "xMun");
            end.CEP = inteiroCFeCancR(Leitor, "CEP");
        }
    }

    if (!Leitor.rExtrai(1, QStringLiteral("dest")).isEmpty())
        CFeCanc.dest.CNPJCPF = Leitor.rCampoCNPJCPF();

    if (!Leitor.rExtrai(1, QStringLiteral("total")).isEmpty())
        CFeCanc.total.vCFe = rtl::Currency(Leitor.rCampo(tcDe2, QStringLiteral("vCFe")).toDouble());

    if (!Leitor.rExtrai(1, QStringLiteral("infAdic")).isEmpty()) {
        for (int n = 1; !Leitor.rExtrai(2, QStringLiteral("obsFisco"), QString(), n).isEmpty(); ++n) {
            TobsFiscoCollectionItem &obs = *CFeCanc.infAdic.obsFisco.New();
            obs.xCampo = Leitor.rAtributo(QStringLiteral("xCampo")).toString();
            obs.xTexto = textoCFeCancR(Leitor, "xTexto");
        }
    }

    Leitor.Grupo = Leitor.Arquivo;
    CFeCanc.signature.LerXML(Leitor);
    return true;
}

} // namespace dfeCFeCancR
