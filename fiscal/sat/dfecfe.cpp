/*
 * Keeps a CF-e's fields and its XML bytes together. GerarXML goes from fields to bytes through the
 * writer, SetAsXMLString from bytes to fields through a reader, and both leave the bytes in
 * TextoXML, which AsXMLString and GravarArquivo then use. Changing a field does not touch
 * TextoXML, so GerarXML has to run again before the change shows in the text or the file. Clearing
 * works on two levels, everything or only the sale, and both empty TextoXML.
 */
#include "dfecfe.h"

#include "cp1252.h"
#include "dfecfer.h"
#include "dfecfew.h"
#include "dfecfewcomum.h"
#include "dfeutil.h"

#include <QFile>

namespace dfeCFe {

namespace {

const QByteArray kDeclaracaoUTF8CFe = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// One reader slot shared by all TCFe objects. Being a local static it is built on first use, so it
// can be filled even while other static objects are still being set up.
TLerXmlCFe &leitorCFe()
{
    static TLerXmlCFe leitor;
    return leitor;
}

// The date part of a date-time that may be none: 30/12/1899 stands for the
// empty date once a time has been set.
QDateTime comDataZeroCFe(const QDateTime &dh)
{
    return dh.isValid() ? dh : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
}

} // namespace

void RegistrarLeitorCFe(TLerXmlCFe Leitor)
{
    leitorCFe() = std::move(Leitor);
}

void TInfCFe::Clear()
{
    versao = rtl::Currency();
    versaoDadosEnt = rtl::Currency();
    versaoSB = 0;
    ID.clear();
}

QDate Tide::dEmi() const
{
    return dhEmi.date();
}

// An invalid QDateTime would return an invalid time; midnight is returned instead, so callers get
// a usable value.
QTime Tide::hEmi() const
{
    return dhEmi.isValid() ? dhEmi.time() : QTime(0, 0);
}

// With no earlier date-time the time becomes 00:00. After a time of 14:30 was set first, the value
// is 30/12/1899 14:30, and setting 10/05/2024 gives 10/05/2024 14:30, so date and time can be set
// in either order.
QDateTime TrocarDataCFe(const QDateTime &dh, const QDate &data)
{
    return QDateTime(data, comDataZeroCFe(dh).time());
}

QDateTime TrocarHoraCFe(const QDateTime &dh, const QTime &hora)
{
    return QDateTime(comDataZeroCFe(dh).date(), hora);
}

void Tide::SetdEmi(const QDate &AValue)
{
    dhEmi = TrocarDataCFe(dhEmi, AValue);
}

void Tide::SethEmi(const QTime &AValue)
{
    dhEmi = TrocarHoraCFe(dhEmi, AValue);
}

void Tide::Clear()
{
    cUF = 0;
    mod = 0;
    nserieSAT = 0;
    numeroCaixa = 0;
    CNPJ.clear();
    signAC.clear();
    tpAmb = taHomologacao;
    ClearVenda();
}

// A new per-sale field belongs here and not in Clear: Clear calls this method, while
// TCFe::ClearVenda reaches only this one.
void Tide::ClearVenda()
{
    cNF = 0;
    nCFe = 0;
    dhEmi = QDateTime();
    cDV = 0;
    assinaturaQRCODE.clear();
}

void TenderEmit::Clear()
{
    *this = TenderEmit();
}

void TEmit::Clear()
{
    CNPJ.clear();
    xNome.clear();
    xFant.clear();
    enderEmit.Clear();
    IE.clear();
    IM.clear();
    cRegTrib = RTSimplesNacional;
    cRegTribISSQN = RTISSNenhum;
    indRatISSQN = irSim;
}

void TDest::Clear()
{
    *this = TDest();
}

void TEntrega::Clear()
{
    *this = TEntrega();
}

void TProd::Clear()
{
    cProd.clear();
    cEAN.clear();
    RegraTruncamento = false;
    xProd.clear();
    NCM.clear();
    CEST.clear();
    CFOP.clear();
    uCom.clear();
    qCom = vProd = vDesc = vOutro = vItem = vRatDesc = vRatAcr = rtl::Currency();
    vUnCom = 0;
    indRegra = irgA;
    obsFiscoDet.Clear();
    cANP = 0;
}

void TICMS::Clear()
{
    *this = TICMS();
}

void TPIS::Clear()
{
    *this = TPIS();
}

void TPISST::Clear()
{
    *this = TPISST();
}

void TCOFINS::Clear()
{
    *this = TCOFINS();
}

void TCOFINSST::Clear()
{
    *this = TCOFINSST();
}

void TISSQN::Clear()
{
    *this = TISSQN();
}

void TImposto::Clear()
{
    vItem12741 = rtl::Currency();
    ICMS.Clear();
    PIS.Clear();
    PISST.Clear();
    COFINS.Clear();
    COFINSST.Clear();
    ISSQN.Clear();
}

void TICMSTot::Clear()
{
    *this = TICMSTot();
}

void TISSQNtot::Clear()
{
    *this = TISSQNtot();
}

void TDescAcrEntr::Clear()
{
    *this = TDescAcrEntr();
}

void TTotal::Clear()
{
    ICMSTot.Clear();
    vCFe = rtl::Currency();
    ISSQNtot.Clear();
    DescAcrEntr.Clear();
    vCFeLei12741 = rtl::Currency();
}

// Hides the Clear of the list, so that one is called by its qualified name; an unqualified call
// would recurse without end. vTroco lies outside the list and needs its own reset.
void TMPCollection::Clear()
{
    VUZEvEdidedUvuv<TMPCollectionItem>::Clear();
    vTroco = rtl::Currency();
}

void TInfAdic::Clear()
{
    infCpl.clear();
    obsFisco.Clear();
}

TCFe::TCFe()
{
    Clear();
}

// The output options, such as AjustarTagNro, RetirarAcentos and IdentarXML, are not reset here or
// in ClearVenda; they keep the caller's setting.
void TCFe::Clear()
{
    infCFe.Clear();
    ide.Clear();
    Emit.Clear();
    ClearVenda();
}

void TCFe::ClearVenda()
{
    TextoXML.clear();
    NomeArquivo.clear();
    ide.ClearVenda();
    dest.Clear();
    entrega.Clear();
    det.Clear();
    total.Clear();
    pgto.Clear();
    infAdic.Clear();
    obsFisco.Clear();
    signature.Clear();
}

QByteArray TCFe::GerarXML(bool SomenteDadosVenda)
{
    QString texto;
    {
        dfeCFeW::TCFeW escritor(*this);
        escritor.Opcoes.AjustarTagNro = AjustarTagNro;
        texto = cfew::TextoEscritoCFe(escritor, *this, SomenteDadosVenda);
    }
    // The declaration is added only when the writer left it out, since a second one would make the
    // XML malformed.
    TextoXML = dfeutil::DeclaraUTF8(texto) ? texto.toUtf8() : kDeclaracaoUTF8CFe + texto.toUtf8();
    return TextoXML;
}

QByteArray TCFe::AsXMLString()
{
    // Generates only when nothing is stored; otherwise the stored bytes come back as they are,
    // whichever call put them there.
    if (TextoXML.isEmpty())
        GerarXML(false);
    return TextoXML;
}

QString DecodificarXmlCFe(const QByteArray &AValue)
{
    // Latin-1 turns each byte into one character, so the declaration can be looked for before the
    // encoding is known, even if the cut at 50 bytes splits a UTF-8 character.
    if (dfeutil::DeclaraUTF8(QString::fromLatin1(AValue.left(50))))
        return dfeutil::SemDeclaracaoXml(QString::fromUtf8(AValue));
    return rtl::fromCp1252(AValue);
}

bool GravarArquivoCFe(const QString &NomeArquivoXML, const QByteArray &conteudo)
{
    QFile arquivo(NomeArquivoXML);
    // A short write counts as failure. The file is truncated on opening, so its earlier content is
    // gone even when the write then fails.
    return arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           arquivo.write(conteudo) == conteudo.size();
}

void TCFe::SetAsXMLString(const QByteArray &AValue)
{
    const QString texto = DecodificarXmlCFe(AValue);
    if (leitorCFe()) {
        leitorCFe()(*this, texto);
    } else {
        TCFeR leitor(*this);
        leitor.Leitor.Arquivo = texto;
        leitor.LerXml();
    }
    // Stored after the reading, so the assigned bytes stand whatever the reader did to TextoXML.
    TextoXML = AValue;
}

bool TCFe::GravarArquivo(const QString &NomeArquivoXML)
{
    if (!GravarArquivoCFe(NomeArquivoXML, AsXMLString()))
        return false;
    // Set only after a successful write, so a failure keeps the name of the last file written.
    NomeArquivo = NomeArquivoXML;
    return true;
}

} // namespace dfeCFe
