/*
 * Fills the caller's cancellation model from the XML held in Leitor.Arquivo. Each rExtrai call
 * narrows the reader to one group, and the rCampo and cfer calls after it search that group, so a
 * group's own fields are read before its subgroup is extracted. The model is emptied first and an
 * absent group is skipped, which leaves its cleared values in place.
 */
#include "dfecfecancr.h"

#include "dfecfecanc.h"
#include "dfecfer.h"

namespace dfeCFeCancR {

using namespace dfeCFeCanc;

// The model is held by reference, so it must outlive the reader.
TCFeCancR::TCFeCancR(TCFeCanc &ACFeCanc) : CFeCanc(ACFeCanc) {}

bool TCFeCancR::LerXml()
{
    CFeCanc.Clear();

    if (!Leitor.rExtrai(1, QStringLiteral("infCFe")).isEmpty()) {
        TInfCFe &inf = CFeCanc.infCFe;
        // Drops the prefix whatever its case: "CFe3518" becomes "CFE3518" and then "3518". The
        // writer puts the prefix back; chCanc below is kept as written.
        inf.ID = Leitor.rAtributo(QStringLiteral("Id")).toString().toUpper().remove(QLatin1String("CFE"));
        bool ok = false;
        const double versao = Leitor.rAtributo(QStringLiteral("versao=")).toString().trimmed().toDouble(&ok);
        // Text that is no number gives 0, which the writer takes as a layout before 0.07.
        inf.versao = ok ? versao : 0;
        inf.chCanc = Leitor.rAtributo(QStringLiteral("chCanc")).toString();
        // The first date and time of infCFe are the cancellation's own: they
        // stand before ide, whose pair is the sale's.
        inf.dhEmi = cfer::DataHora(Leitor);
    }

    if (!Leitor.rExtrai(1, QStringLiteral("ide")).isEmpty()) {
        Tide &ide = CFeCanc.ide;
        ide.cUF = cfer::Inteiro(Leitor, "cUF");
        ide.cNF = cfer::Inteiro(Leitor, "cNF");
        ide.mod = cfer::Inteiro(Leitor, "mod");
        ide.nserieSAT = cfer::Inteiro(Leitor, "nserieSAT");
        ide.nCFe = cfer::Inteiro(Leitor, "nCFe");
        ide.dhEmi = cfer::DataHora(Leitor);
        ide.cDV = cfer::Inteiro(Leitor, "cDV");
        ide.CNPJ = Leitor.rCampo(tcEsp, QStringLiteral("CNPJ")).toString();
        ide.signAC = cfer::Texto(Leitor, "signAC");
        ide.assinaturaQRCODE = cfer::Texto(Leitor, "assinaturaQRCODE");
        ide.numeroCaixa = cfer::Inteiro(Leitor, "numeroCaixa");
    }

    if (!Leitor.rExtrai(1, QStringLiteral("emit")).isEmpty()) {
        TEmit &e = CFeCanc.Emit;
        e.CNPJ = Leitor.rCampoCNPJCPF();
        e.xNome = cfer::Texto(Leitor, "xNome");
        e.xFant = cfer::Texto(Leitor, "xFant");
        e.IE = cfer::Texto(Leitor, "IE");
        e.IM = cfer::Texto(Leitor, "IM");
        // Level 2 moves the reader on to enderEmit, so the elements of emit itself have to be read
        // above.
        if (!Leitor.rExtrai(2, QStringLiteral("enderEmit")).isEmpty()) {
            TenderEmit &end = e.enderEmit;
            end.xLgr = cfer::Texto(Leitor, "xLgr");
            end.nro = cfer::Texto(Leitor, "nro");
            end.xCpl = cfer::Texto(Leitor, "xCpl");
            end.xBairro = cfer::Texto(Leitor, "xBairro");
            end.xMun = cfer::Texto(Leitor, "xMun");
            end.CEP = cfer::Inteiro(Leitor, "CEP");
        }
    }

    if (!Leitor.rExtrai(1, QStringLiteral("dest")).isEmpty())
        CFeCanc.dest.CNPJCPF = Leitor.rCampoCNPJCPF();

    if (!Leitor.rExtrai(1, QStringLiteral("total")).isEmpty())
        CFeCanc.total.vCFe = cfer::Moeda(Leitor, tcDe2, "vCFe");

    if (!Leitor.rExtrai(1, QStringLiteral("infAdic")).isEmpty()) {
        // n is the occurrence asked for, counted from 1; the first one not found ends the loop.
        for (int n = 1; !Leitor.rExtrai(2, QStringLiteral("obsFisco"), QString(), n).isEmpty(); ++n) {
            TobsFiscoCollectionItem &obs = *CFeCanc.infAdic.obsFisco.New();
            obs.xCampo = Leitor.rAtributo(QStringLiteral("xCampo")).toString();
            obs.xTexto = cfer::Texto(Leitor, "xTexto");
        }
    }

    // The signature stands after infCFe, so the search goes back from the last group extracted to
    // the whole document.
    Leitor.Grupo = Leitor.Arquivo;
    CFeCanc.signature.LerXML(Leitor);
    return true;
}

} // namespace dfeCFeCancR
