/*
 * Writes an NF-e model as XML through TGerador, with an optional TXT form filled by the same
 * calls. GerarXml fixes the version settings, builds the access key and stores it in the model,
 * then opens the outer groups and calls the section writers in document order. Those writers read
 * the key and settings left there, so they depend on GerarXml having run first. Rule violations
 * are reported as alerts while writing goes on, and the result of GerarXml tells whether the alert
 * list stayed empty. Addresses share one template, fed by a rule that settles municipality and
 * state.
 */
#include "dfenfew.h"

#include "dfeauxiliar.h"
#include "dfedatahora.h"
#include "dfenfe.h"
#include "dfenfecomum.h"
#include "dfenfetxt.h"
#include "dfeutil.h"
#include "radudfeutil.h"
#include "strutils.h"

#include <QRegularExpression>

namespace {

using dfenfecomum::digitos;
using dfenfecomum::elemento;
using dfenfecomum::emBranco;
using dfenfecomum::kInvalido;
using dfenfecomum::kNenhumValor;
using dfenfecomum::moeda;
using dfenfecomum::textoXML;

// Ends in a space because AlertarOcorrencias appends the limit directly, giving for instance "...
// - Máximo 999".
const QString kMaximo = QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ");
const QString kNomeHomologacao = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
constexpr int kBrasil = 1058;
// Stands for a municipality abroad. AjustarMunicipioUF sets it and later tests for it, so that no
// name lookup is tried for it.
constexpr int kMunicipioExterior = 9999999;

// How the address groups differ: the letter of their field IDs and the
// number of the xLgr one, the least sizes of xBairro and xPais, whether the
// CEP is required, and whether the country is the one given (and checked) or
// always Brazil.
struct FormaEndereco
{
    // Letter and idLogradouro together give the field IDs, so they must match the group that the
    // caller opened. The ID of the last address field, fone, is ten above that of xLgr.
    QChar letra;
    int idLogradouro;
    int minBairro;
    int ocorrenciaCEP;
    bool paisInformado;
    int minXPais;
};

// The address elements from xLgr to fone, the municipality and the state as
// the municipality rule left them.
template <typename E>
void escreverEndereco(TGerador &g, const E &e, const FormaEndereco &f, int cMun, const QString &xMun,
                      const QString &UF)
{
    // Builds an ID as the letter plus a number padded to two digits. With 'C' and 6, id(0) is
    // "C06", id(4) is "C10" and id(10) is "C16"; with 'F' and 3, id(0) is "F03". The offsets
    // follow the order of the fields below, so a field added in between shifts the IDs of those
    // after it.
    const auto id = [&f](int n) {
        return QString(f.letra) + QString::number(f.idLogradouro + n).rightJustified(2, QLatin1Char('0'));
    };
    g.wCampo(tcStr, id(0), QStringLiteral("xLgr"), 2, 60, 1, e.xLgr, QStringLiteral("Logradouro"));
    g.wCampo(tcStr, id(1), QStringLiteral("nro"), 1, 60, 1, e.nro, QStringLiteral("Número do Logradouro"));
    g.wCampo(tcStr, id(2), QStringLiteral("xCpl"), 1, 60, 0, e.xCpl, QStringLiteral("Complemento"));
    g.wCampo(tcStr, id(3), QStringLiteral("xBairro"), f.minBairro, 60, 1, e.xBairro,
             QStringLiteral("Bairro"));
    g.wCampo(tcInt, id(4), QStringLiteral("cMun"), 1, 7, 1, cMun, QStringLiteral("Código IBGE do município"));
    // The check comes after the field is written: a bad code still goes into the XML and the alert
    // is raised beside it. The UF and country checks below work the same way.
    if (!ValidarMunicipio(cMun))
        g.wAlerta(id(4), QStringLiteral("cMun"), QStringLiteral("Código IBGE do município"), kInvalido);
    g.wCampo(tcStr, id(5), QStringLiteral("xMun"), 2, 60, 1, xMun, QStringLiteral("Nome do município"));
    g.wCampo(tcStr, id(6), QStringLiteral("UF"), 2, 2, 1, UF, QStringLiteral("Sigla da UF"));
    if (!ValidarUF(UF))
        g.wAlerta(id(6), QStringLiteral("UF"), QStringLiteral("Sigla da UF"), kInvalido);
    g.wCampo(tcInt, id(7), QStringLiteral("CEP"), 8, 8, f.ocorrenciaCEP, e.CEP, QStringLiteral("CEP"));
    // With a given country, a code of zero or less skips the check and only positive codes are
    // validated; a result other than 1 raises the alert. Without one, e.cPais is ignored and 1058
    // is written, while xPais still comes from the model.
    if (f.paisInformado) {
        g.wCampo(tcInt, id(8), QStringLiteral("cPais"), 2, 4, 0, e.cPais, QStringLiteral("Código do País"));
        if (e.cPais > 0 && ValidarCodigoPais(e.cPais) != 1)
            g.wAlerta(id(8), QStringLiteral("cPais"), QStringLiteral("Código do País"), kInvalido);
    } else {
        g.wCampo(tcInt, id(8), QStringLiteral("cPais"), 4, 4, 0, kBrasil, QStringLiteral("Código do País"));
    }
    g.wCampo(tcStr, id(9), QStringLiteral("xPais"), f.minXPais, 60, 0, e.xPais,
             QStringLiteral("Nome do País"));
    g.wCampo(tcStr, id(10), QStringLiteral("fone"), 6, 14, 0, digitos(e.fone), QStringLiteral("Telefone"));
}

} // namespace

TNFeW::TNFeW(TNFe &ANFe) : NFe(ANFe)
{
    // Entries are delimited by pipes, also at both ends. "NFe xmlns" and "infNFe versao" include
    // the start of the attributes because GerarXml passes those groups to wGrupo as tag and
    // attributes in one text.
    Gerador.IgnorarTagNivel = QStringLiteral("|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|");
    Gerador.Opcoes.QuebraLinha = QStringLiteral(";");
}

TNFeW::~TNFeW() = default;

// Turns the option into a yes or no for the current environment: with fgtSomenteProducao the
// answer is true only if tpAmb is taProducao. fgtNunca leaves the switch and reaches the final
// false, as would a value not listed there.
bool TNFeW::ForcarTag938() const
{
    switch (Opcoes.ForcarGerarTagRejeicao938) {
    case fgtSempre:
        return true;
    case fgtSomenteProducao:
        return NFe.Ide.tpAmb == taProducao;
    case fgtSomenteHomologacao:
        return NFe.Ide.tpAmb == taHomologacao;
    case fgtNunca:
        break;
    }
    return false;
}

// Uses the same environment rule as ForcarTag938, but behind a gate on indFinal: unless it is
// ifin1 the answer is false, even when the option says fgtSempre.
bool TNFeW::ForcarTag906() const
{
    if (NFe.Ide.indFinal != ifin1)
        return false;
    switch (Opcoes.ForcarGerarTagRejeicao906) {
    case fgtSempre:
        return true;
    case fgtSomenteProducao:
        return NFe.Ide.tpAmb == taProducao;
    case fgtSomenteHomologacao:
        return NFe.Ide.tpAmb == taHomologacao;
    case fgtNunca:
        break;
    }
    return false;
}

// Only reports the excess and cuts nothing. Callers write their whole list first and then compare
// the count: with 11 autXML items all 11 are in the XML, next to an alert that names 10 as the
// maximum.
void TNFeW::AlertarOcorrencias(const QString &ID, const QString &TAG, const QString &Descricao, int maximo)
{
    Gerador.wAlerta(ID, TAG, Descricao, kMaximo + QString::number(maximo));
}

// The offset is chosen by the state of Ide.cUF, not by the machine's time zone or an address in
// the model. Fields filled this way are declared as exactly 25 characters: 19 for date and time
// plus 6 for an offset such as "-03:00".
QString TNFeW::DataHoraUF(const QDateTime &dataHora) const
{
    return dfedatahora::DataHoraComFuso(dataHora, CUFtoUF(NFe.Ide.cUF));
}

// Returns true when no alert was raised. On false the XML has still been written in full, so the
// caller decides what to do with it. The call changes the model: Id, cDV and cNF are set here, and
// GerarDest may set indIEDest.
bool TNFeW::GerarXml()
{
    const double versao = NFe.InfNFe.GetVersao();

    // 1-2.
    Gerador.ListaDeAlertas.clear();
    // These settings hold for the whole run. Version 1.10 gets percentages of type tcDe2 and unit
    // values of type tcDe4; 2.00 gets tcDe2 and tcDe10; from 3.10 on they are tcDe4 and tcDe10.
    // m_versaoDecimais also decides the date form in GerarProtNFe.
    m_versaoDecimais = versao >= 3.10;
    m_tipoPercentual = m_versaoDecimais ? tcDe4 : tcDe2;
    m_tipoValorUnitario = versao >= 2 ? tcDe10 : tcDe4;
    // Cuts the bare number out of the attribute text: in versao="4.00" the value starts at index
    // 8, after the opening quote, and is four characters long. ObterLayoutTXT compares exactly, so
    // a shifted cut would give an empty layout.
    m_versaoTexto = NFe.InfNFe.GetVersaoStr().mid(8, 4);

    // 3. The key; the code and digit it used are stored back, so writing the
    // same model again gives the same key.
    const QString cnpjcpf = NFe.Avulsa.CNPJ.isEmpty() ? NFe.Emit.CNPJCPF : NFe.Avulsa.CNPJ;
    // A filled Avulsa.CNPJ takes the place of the emitter's document in the key. The emission type
    // goes in as a number, converted from its text code.
    m_chaveNFe = GerarChaveAcesso(NFe.Ide.cUF, cnpjcpf, NFe.Ide.serie, NFe.Ide.dEmi, NFe.Ide.nNF,
                                  TpEmisToStr(NFe.Ide.tpEmis).toInt(), NFe.Ide.cNF, NFe.Ide.mod);
    // Id must be set before the two extractions below, which read the digit and the code out of
    // it. GerarIde, the infNFe attribute and GerarAssinatura use it later as well, so it has to be
    // final before the first group opens.
    NFe.InfNFe.Id = QStringLiteral("NFe") + m_chaveNFe;
    NFe.Ide.cDV = ExtrairDigitoChaveAcesso(NFe.InfNFe.Id);
    NFe.Ide.cNF = ExtrairCodigoChaveAcesso(NFe.InfNFe.Id);

    // 4. The TXT rendering is filled alongside only when asked for; the
    // layout's empty lines (between its LF and CR) are never selected.
    Gerador.LayoutArquivoTXT.clear();
    if (Opcoes.GerarTXTSimultaneamente)
        Gerador.LayoutArquivoTXT =
            ObterLayoutTXT(m_versaoTexto)
                .split(QRegularExpression(QStringLiteral("[\\r\\n]")), Qt::SkipEmptyParts);
    // Both outputs are emptied so that a second call on the same writer does not append to the
    // earlier document.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ArquivoFormatoTXT.clear();

    const QString ns = QString::fromUtf16(dfenfew::kNamespaceNFe);
    // The protocol number alone decides whether the nfeProc wrapper is written. The same flag
    // governs its opening and its closing; if they were tested apart, the tags could come out
    // unbalanced.
    const bool processada = !NFe.ProcNFe.nProt.isEmpty();

    // 5-7.
    if (processada)
        Gerador.wGrupo(QStringLiteral("nfeProc ") + NFe.InfNFe.GetVersaoStr() + QLatin1Char(' ') + ns);
    Gerador.wGrupo(QStringLiteral("NFe ") + ns);
    Gerador.wGrupo(QStringLiteral("infNFe ") + NFe.InfNFe.GetVersaoStr() + QStringLiteral(" Id=\"") +
                   NFe.InfNFe.Id + QLatin1Char('"'));
    GerarInfNFe();
    Gerador.wGrupo(QStringLiteral("/infNFe"));

    // 8-10.
    GerarInfNFeSupl();
    // Runs after infNFe is closed and before NFe is, since the signature is a sibling of the
    // signed group and points to it by Id. The QR code group just before also lies outside infNFe
    // and so outside that reference.
    GerarAssinatura();
    Gerador.wGrupo(QStringLiteral("/NFe"));

    // 11.
    if (processada) {
        GerarProtNFe();
        Gerador.wGrupo(QStringLiteral("/nfeProc"));
    }

    // 12-13.
    Gerador.AjustarLayoutTXT(NFe.InfNFe.Id);
    return Gerador.ListaDeAlertas.isEmpty();
}

// The calls follow the element order of the layout, which the NF-e schema defines as a sequence;
// swapping two of them gives XML that fails validation. Optional groups are decided here, so
// writers such as GerarAvulsa and GerarRetirada do not test for presence themselves.
void TNFeW::GerarInfNFe()
{
    const double versao = NFe.InfNFe.GetVersao();
    GerarIde();
    GerarEmit();
    if (!emBranco(NFe.Avulsa.CNPJ))
        GerarAvulsa();
    // Only model 65 can go without a recipient, and only when it has neither document nor foreign
    // identification and its UF is not "EX". For other models the last condition is true by itself
    // and the group is written even if empty.
    if (!NFe.Dest.CNPJCPF.isEmpty() || !NFe.Dest.idEstrangeiro.isEmpty() ||
        NFe.Dest.enderDest.UF == QLatin1String("EX") || NFe.Ide.mod != 65)
        GerarDest();
    if (!emBranco(NFe.Retirada.xLgr))
        GerarRetirada();
    if (!emBranco(NFe.Entrega.xLgr))
        GerarEntrega();
    GerarautXML();
    GerarDet();
    GerarTotal();
    GerarTransp();
    GerarCobr();
    // Version 4.00 writes the payment group for each model, while 3.10 does so except for model
    // 55. Under 3.10, model 65 therefore gets the group and model 55 does not; 2.00 and 1.10 never
    // do.
    if (versao >= 4 || (versao >= 3 && NFe.Ide.mod != 55))
        GerarPag();
    if (versao >= 4)
        GerarinfIntermed();
    GerarInfAdic();
    GerarExporta();
    GerarCompra();
    GerarCana();
    if (versao >= 4)
        GerarInfRespTec();
}

// An empty QR code leaves out the whole group, even if urlChave is filled.
void TNFeW::GerarInfNFeSupl()
{
    const QString &qrCode = NFe.infNFeSupl.qrCode;
    if (qrCode.isEmpty())
        return;
    // A text in the "?p=" form has nothing to escape; the older form carries
    // "&" between its parameters and goes inside a CDATA section.
    const QString texto = qrCode.contains(QLatin1String("?p="))
                              ? qrCode
                              : QStringLiteral("<![CDATA[") + qrCode + QStringLiteral("]]>");
    Gerador.wGrupo(QStringLiteral("infNFeSupl"));
    // The CDATA marks are part of the value handed over, so they must reach the XML unchanged:
    // escaping their "<" would turn the section into plain text.
    Gerador.wCampo(tcStr, QStringLiteral("ZX02"), QStringLiteral("qrCode"), 100, 600, 1, texto,
                   QStringLiteral("Texto com o QR-Code impresso no DANFE NFC-e."), false);
    if (NFe.InfNFe.GetVersao() >= 4)
        Gerador.wCampo(
            tcStr, QStringLiteral("ZX03"), QStringLiteral("urlChave"), 21, 85, 1, NFe.infNFeSupl.urlChave,
            QStringLiteral("URL de consulta por chave de acesso a ser impressa no DANFE NFC-e"), false);
    Gerador.wGrupo(QStringLiteral("/infNFeSupl"));
}

// The reference must equal "#" plus the Id of infNFe, or the signature points to nothing. Id is
// "NFe" followed by the key, so the prefix is put back here in front of the digits.
void TNFeW::GerarAssinatura()
{
    GerarAssinaturaDoDocumento(Gerador, NFe.Signature, Opcoes.GerarTagAssinatura,
                               QStringLiteral("#NFe") + digitos(NFe.InfNFe.Id));
}

// Builds the protocol as one raw text and hands it to wTexto, so the size and occurrence arguments
// of wCampo play no part here. GerarXml calls it only when nProt is filled.
void TNFeW::GerarProtNFe()
{
    const TProcNFe &p = NFe.ProcNFe;
    // From 3.10 on the time carries the state's offset; earlier layouts take it without one. There
    // an invalid time is replaced by a fixed midnight, because QDateTime::toString gives an empty
    // text for an invalid value and the element would be left empty.
    const QString dhRecbto =
        m_versaoDecimais ? DataHoraUF(p.dhRecbto)
                         : (p.dhRecbto.isValid() ? p.dhRecbto : QDateTime(QDate(1899, 12, 30), QTime(0, 0)))
                               .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    QString t = QStringLiteral("<protNFe ") + NFe.InfNFe.GetVersaoStr() + QStringLiteral("><infProt>");
    t += elemento(QStringLiteral("tpAmb"), TpAmbToStr(p.tpAmb));
    // Free texts pass through textoXML because elemento's output goes into the XML as raw text;
    // the values without it come from numbers, enum codes or formatted times.
    t += elemento(QStringLiteral("verAplic"), textoXML(p.verAplic));
    t += elemento(QStringLiteral("chNFe"), textoXML(p.chNFe));
    t += elemento(QStringLiteral("dhRecbto"), dhRecbto);
    t += elemento(QStringLiteral("nProt"), textoXML(p.nProt));
    t += elemento(QStringLiteral("digVal"), textoXML(p.digVal));
    t += elemento(QStringLiteral("cStat"), QString::number(p.cStat));
    t += elemento(QStringLiteral("xMotivo"), textoXML(p.xMotivo));
    // The two elements go as a pair if either one is filled: an xMsg with code 0 is written
    // together with a cMsg of 0.
    if (p.cMsg > 0 || !p.xMsg.isEmpty()) {
        t += elemento(QStringLiteral("cMsg"), QString::number(p.cMsg));
        t += elemento(QStringLiteral("xMsg"), textoXML(p.xMsg));
    }
    t += QStringLiteral("</infProt></protNFe>");
    Gerador.wTexto(t);
}

// ---- ide ---------------------------------------------------------------------

void TNFeW::GerarIde()
{
    const TIde &ide = NFe.Ide;
    const double versao = NFe.InfNFe.GetVersao();
    // Marks the change of date form and the fields added with layout 3.10. It also moves the
    // referenced documents: older layouts have them before tpImp, newer ones at the end of the
    // group.
    const bool v3 = versao >= 3;
    TGerador &g = Gerador;

    g.wGrupo(QStringLiteral("ide"), QStringLiteral("B01"));
    g.wCampo(tcInt, QStringLiteral("B02"), QStringLiteral("cUF"), 2, 2, 1, ide.cUF,
             QStringLiteral("Código IBGE da UF"));
    if (!ValidarCodigoUF(ide.cUF))
        g.wAlerta(QStringLiteral("B02"), QStringLiteral("cUF"), QStringLiteral("Código IBGE da UF"),
                  kInvalido);
    // Taken from the key in Id and not from the model, so the field cannot differ from the key.
    // Extraction gives a number, which loses leading zeros; padding restores them, so that 1234 is
    // written as "00001234".
    g.wCampo(tcStr, QStringLiteral("B03"), QStringLiteral("cNF"), 8, 8, 1,
             QString::number(ExtrairCodigoChaveAcesso(NFe.InfNFe.Id)).rightJustified(8, QLatin1Char('0')),
             QStringLiteral("Código do Documento Fiscal"));
    g.wCampo(tcStr, QStringLiteral("B04"), QStringLiteral("natOp"), 1, 60, 1, ide.natOp,
             QStringLiteral("Descrição da Natureza da Operação"));
    if (versao < 4)
        g.wCampo(tcStr, QStringLiteral("B05"), QStringLiteral("indPag"), 1, 1, 1, IndPagToStr(ide.indPag),
                 QStringLiteral("Indicador da forma de pagamento"));
    g.wCampo(tcInt, QStringLiteral("B06"), QStringLiteral("mod"), 2, 2, 1, ide.mod,
             QStringLiteral("Modelo do Documento Fiscal"));
    g.wCampo(tcInt, QStringLiteral("B07"), QStringLiteral("serie"), 1, 3, 1, ide.serie,
             QStringLiteral("Série do Documento Fiscal"));
    g.wCampo(tcInt, QStringLiteral("B08"), QStringLiteral("nNF"), 1, 9, 1, ide.nNF,
             QStringLiteral("Numero do Documento Fiscal"));
    const QString descSaiEnt = QStringLiteral("Data de saída ou entrada da mercadoria/produto");
    if (v3) {
        g.wCampo(tcStr, QStringLiteral("B09"), QStringLiteral("dhEmi"), 25, 25, 1, DataHoraUF(ide.dEmi),
                 QStringLiteral("Data de emissão"));
        // Unlike the older layouts below, the exit time is left out entirely for models other than
        // 55, even when the model has one.
        if (ide.mod == 55 && ide.dSaiEnt.isValid())
            g.wCampo(tcStr, QStringLiteral("B10"), QStringLiteral("dhSaiEnt"), 25, 25, 0,
                     DataHoraUF(ide.dSaiEnt), descSaiEnt);
    } else {
        g.wCampo(tcDat, QStringLiteral("B09"), QStringLiteral("dEmi"), 10, 10, 1, ide.dEmi,
                 QStringLiteral("Data de emissão"));
        g.wCampo(tcDat, QStringLiteral("B10"), QStringLiteral("dSaiEnt"), 10, 10, 0, ide.dSaiEnt, descSaiEnt);
        // The hour has a field of its own in these layouts and is meaningful only beside a date,
        // so an invalid dSaiEnt suppresses it.
        if (ide.dSaiEnt.isValid())
            g.wCampo(tcHor, QStringLiteral("B10a"), QStringLiteral("hSaiEnt"), 8, 8, 0, ide.hSaiEnt,
                     QStringLiteral("Hora de saída ou entrada da mercadoria/produto"));
    }
    g.wCampo(tcStr, QStringLiteral("B11"), QStringLiteral("tpNF"), 1, 1, 1, TpNFToStr(ide.tpNF),
             QStringLiteral("Tipo do Documento Fiscal"));
    if (v3)
        g.wCampo(tcStr, QStringLiteral("B11a"), QStringLiteral("idDest"), 1, 1, 1, IdDestToStr(ide.idDest),
                 QStringLiteral("Destino da Operação"));
    g.wCampo(tcInt, QStringLiteral("B12"), QStringLiteral("cMunFG"), 7, 7, 1, ide.cMunFG,
             QStringLiteral("Código do Município FG"));
    if (!ValidarMunicipio(ide.cMunFG))
        g.wAlerta(QStringLiteral("B12"), QStringLiteral("cMunFG"), QStringLiteral("Código do Município FG"),
                  kInvalido);
    if (!v3)
        GerarIdeNFref();
    // In the older layouts GerarIdeNFref has just opened groups with IDs of their own. Going back
    // to B01 makes the fields from tpImp on belong to the ide record again. Newer layouts write
    // the references last, with no ide field after them.
    g.IDNivel = QStringLiteral("B01");
    g.wCampo(tcStr, QStringLiteral("B21"), QStringLiteral("tpImp"), 1, 1, 1, TpImpToStr(ide.tpImp),
             QStringLiteral("Formato de Impressão do Documento Auxiliar"));
    g.wCampo(tcStr, QStringLiteral("B22"), QStringLiteral("tpEmis"), 1, 1, 1, TpEmisToStr(ide.tpEmis),
             QStringLiteral("Tipo de Emissão"));
    g.wCampo(tcInt, QStringLiteral("B23"), QStringLiteral("cDV"), 1, 1, 1, ide.cDV,
             QStringLiteral("Digito Verificador"));
    g.wCampo(tcStr, QStringLiteral("B24"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(ide.tpAmb),
             QStringLiteral("Identificação do Ambiente"));
    g.wCampo(tcStr, QStringLiteral("B25"), QStringLiteral("finNFe"), 1, 1, 1, FinNFeToStr(ide.finNFe),
             QStringLiteral("Finalidade de emissão da NFe"));
    if (v3) {
        g.wCampo(tcStr, QStringLiteral("B25a"), QStringLiteral("indFinal"), 1, 1, 1,
                 IndFinalToStr(ide.indFinal), QStringLiteral("Indicador de Operação com Consumidor Final"));
        g.wCampo(tcStr, QStringLiteral("B25b"), QStringLiteral("indPres"), 1, 1, 1, IndPresToStr(ide.indPres),
                 QStringLiteral("Indicador de Presença do Consumidor Final"));
    }
    if (versao >= 4)
        g.wCampo(tcStr, QStringLiteral("B25b"), QStringLiteral("indIntermed"), 1, 1, 0,
                 IndIntermedToStr(ide.indIntermed), QStringLiteral("Indicador de Intermediador/marketplace"));
    g.wCampo(tcStr, QStringLiteral("B26"), QStringLiteral("procEmi"), 1, 1, 1, ProcEmiToStr(ide.procEmi),
             QStringLiteral("Processo de emissão do DF-e"));
    g.wCampo(tcStr, QStringLiteral("B27"), QStringLiteral("verProc"), 1, 20, 1, ide.verProc,
             QStringLiteral("Versão do processo de emissão"));
    // Either value alone brings in both fields, and both are marked as required: a reason without
    // a time, or the reverse, is thus not dropped silently.
    if (ide.dhCont.isValid() || !ide.xJust.isEmpty()) {
        const QString desc = QStringLiteral("Data e Hora da entrada em contingência");
        if (v3) {
            g.wCampo(tcStr, QStringLiteral("B28"), QStringLiteral("dhCont"), 25, 25, 1,
                     DataHoraUF(ide.dhCont), desc);
        } else {
            // This form has no offset, hence 19 characters instead of 25. An invalid time gets a
            // fixed midnight so that the text keeps that length.
            const QDateTime dh =
                ide.dhCont.isValid() ? ide.dhCont : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
            g.wCampo(tcStr, QStringLiteral("B28"), QStringLiteral("dhCont"), 19, 19, 1,
                     dh.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), desc);
        }
        g.wCampo(tcStr, QStringLiteral("B29"), QStringLiteral("xJust"), 1, 256, 1, ide.xJust,
                 QStringLiteral("Justificativa da entrada em contingência"));
    }
    if (v3)
        GerarIdeNFref();
    g.wGrupo(QStringLiteral("/ide"));
}

// Writes one NFref group per item, picking its content by which fields are filled. Numbered
// documents count as present when nNF is above zero, the CT-e key and the ECF when their text is
// not empty. GerarIde calls this at one of two places depending on the version.
void TNFeW::GerarIdeNFref()
{
    TGerador &g = Gerador;
    const QString descUF = QStringLiteral("Código IBGE da UF");
    const QString descAAMM = QStringLiteral("Ano e Mês");
    const int n = NFe.Ide.NFref.Count();
    for (int i = 0; i < n; ++i) {
        const TNFrefCollectionItem &r = *NFe.Ide.NFref.Items(i);
        g.wGrupo(QStringLiteral("NFref"), QStringLiteral("B12a"));
        // The two NF-e keys exclude each other, with refNFe winning if both are filled. Only
        // refNFe is validated; the other kinds of reference below are tested independently of this
        // choice.
        if (!r.refNFe.isEmpty()) {
            g.wCampo(tcEsp, QStringLiteral("B13"), QStringLiteral("refNFe"), 44, 44, 1, digitos(r.refNFe),
                     QStringLiteral("Chave de acesso das NF-e referenciadas"));
            if (!ValidarChave(r.refNFe))
                g.wAlerta(QStringLiteral("B13"), QStringLiteral("refNFe"),
                          QStringLiteral("Chave de acesso das NF-e referenciadas"), kInvalido);
        } else if (!r.refNFeSig.isEmpty()) {
            g.wCampo(tcEsp, QStringLiteral("B13"), QStringLiteral("refNFeSig"), 44, 44, 1,
                     digitos(r.refNFeSig), QStringLiteral("Chave de acesso das NF-e referenciadas"));
        }
        if (r.RefNF.nNF > 0) {
            g.wGrupo(QStringLiteral("refNF"), QStringLiteral("B14"));
            g.wCampo(tcInt, QStringLiteral("B15"), QStringLiteral("cUF"), 2, 2, 1, r.RefNF.cUF, descUF);
            if (!ValidarCodigoUF(r.RefNF.cUF))
                g.wAlerta(QStringLiteral("B15"), QStringLiteral("cUF"), descUF, kInvalido);
            g.wCampo(tcEsp, QStringLiteral("B16"), QStringLiteral("AAMM"), 4, 4, 1, r.RefNF.AAMM, descAAMM);
            if (!ValidarAAMM(r.RefNF.AAMM))
                g.wAlerta(QStringLiteral("B16"), QStringLiteral("AAMM"), descAAMM,
                          QStringLiteral("Periodo inválido"));
            g.wCampoCNPJ(QStringLiteral("B17"), r.RefNF.CNPJ, kBrasil, true);
            g.wCampo(tcInt, QStringLiteral("B18"), QStringLiteral("mod"), 2, 2, 1, r.RefNF.mod,
                     QStringLiteral("Modelo do Documento Fiscal"));
            // The accepted models depend on the layout version, so the same reference may pass
            // under one version and raise an alert under another.
            if (!ValidarMod(r.RefNF.mod, NFe.InfNFe.GetVersao()))
                g.wAlerta(QStringLiteral("B18"), QStringLiteral("mod"),
                          QStringLiteral("Modelo do Documento Fiscal"),
                          QStringLiteral("Modelo de documento inválido"));
            g.wCampo(tcInt, QStringLiteral("B19"), QStringLiteral("serie"), 1, 3, 1, r.RefNF.serie,
                     QStringLiteral("Série do Documento Fiscal"));
            g.wCampo(tcInt, QStringLiteral("B20"), QStringLiteral("nNF"), 1, 9, 1, r.RefNF.nNF,
                     QStringLiteral("Numero do Documento Fiscal"));
            g.wGrupo(QStringLiteral("/refNF"));
        }
        if (r.RefNFP.nNF > 0) {
            g.wGrupo(QStringLiteral("refNFP"), QStringLiteral("B20a"));
            g.wCampo(tcInt, QStringLiteral("B20b"), QStringLiteral("cUF"), 2, 2, 1, r.RefNFP.cUF, descUF);
            if (!ValidarCodigoUF(r.RefNFP.cUF))
                g.wAlerta(QStringLiteral("B20b"), QStringLiteral("cUF"), descUF, kInvalido);
            g.wCampo(tcEsp, QStringLiteral("B20c"), QStringLiteral("AAMM"), 4, 4, 1, r.RefNFP.AAMM, descAAMM);
            if (!ValidarAAMM(r.RefNFP.AAMM))
                g.wAlerta(QStringLiteral("B20c"), QStringLiteral("AAMM"), descAAMM,
                          QStringLiteral("Periodo inválido"));
            g.wCampoCNPJCPF(QStringLiteral("B20d"), QStringLiteral("B20e"), r.RefNFP.CNPJCPF, true, true);
            g.wCampo(tcStr, QStringLiteral("B20f"), QStringLiteral("IE"), 1, 14, 1, r.RefNFP.IE,
                     QStringLiteral("Inscrição Estadual"));
            // The model is held as text here, unlike in refNF. A text that is not a number becomes
            // 0 through toInt.
            g.wCampo(tcInt, QStringLiteral("B20f"), QStringLiteral("mod"), 2, 2, 1, r.RefNFP.mod.toInt(),
                     QStringLiteral("Modelo do Documento Fiscal"));
            g.wCampo(tcInt, QStringLiteral("B20g"), QStringLiteral("serie"), 1, 3, 1, r.RefNFP.serie,
                     QStringLiteral("Série do Documento Fiscal"));
            g.wCampo(tcInt, QStringLiteral("B20h"), QStringLiteral("nNF"), 1, 9, 1, r.RefNFP.nNF,
                     QStringLiteral("Numero do Documento Fiscal"));
            g.wGrupo(QStringLiteral("/refNFP"));
        }
        if (!r.refCTe.isEmpty()) {
            g.wCampo(tcEsp, QStringLiteral("B20i"), QStringLiteral("refCTe"), 44, 44, 1, digitos(r.refCTe),
                     QStringLiteral("Chave de acesso do CT-e referenciado"));
            if (!ValidarChave(r.refCTe))
                g.wAlerta(QStringLiteral("B20i"), QStringLiteral("refCTe"),
                          QStringLiteral("Chave de acesso do CT-e referenciado"), kInvalido);
        }
        if (!r.RefECF.nCOO.isEmpty()) {
            g.wGrupo(QStringLiteral("refECF"), QStringLiteral("B20j"));
            g.wCampo(tcStr, QStringLiteral("B20k"), QStringLiteral("mod"), 2, 2, 1,
                     RefECFModToStr(r.RefECF.mod), QStringLiteral("Modelo do Documento Fiscal"));
            g.wCampo(tcInt, QStringLiteral("B20l"), QStringLiteral("nECF"), 3, 3, 1, r.RefECF.nECF,
                     QStringLiteral("Número de ordem seqüencial do ECF"));
            g.wCampo(tcInt, QStringLiteral("B20m"), QStringLiteral("nCOO"), 6, 6, 1, r.RefECF.nCOO,
                     QStringLiteral("Número do Contador de Ordem de Operação - COO"));
            g.wGrupo(QStringLiteral("/refECF"));
        }
        g.wGrupo(QStringLiteral("/NFref"));
    }
    // Checked once after the loop: 999 references give no alert, while 1000 give one and are all
    // still written.
    if (n > 999)
        AlertarOcorrencias(QStringLiteral("B12a"), QStringLiteral("NFref"),
                           QStringLiteral("Quantidade de Documento Fiscal"), 999);
}

// ---- emit and avulsa ------------------------------------------------------------

void TNFeW::GerarEmit()
{
    const TEmit &e = NFe.Emit;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("emit"), QStringLiteral("C01"));
    g.wCampoCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02a"), e.CNPJCPF, true, true);
    g.wCampo(tcStr, QStringLiteral("C03"), QStringLiteral("xNome"), 2, 60, 1, e.xNome,
             QStringLiteral("Razão social ou Nome"));
    g.wCampo(tcStr, QStringLiteral("C04"), QStringLiteral("xFant"), 1, 60, 0, e.xFant,
             QStringLiteral("Nome fantasia"));
    GerarEmitEnderEmit();
    // The address opened a group of its own; this returns to the emitter's record for the fields
    // that follow.
    g.IDNivel = QStringLiteral("C01");
    const QString descIE = QStringLiteral("Inscrição Estadual");
    // "ISENTO" is kept as it stands because reducing it to digits would leave nothing. The
    // comparison is exact, so another spelling goes through digitos.
    g.wCampo(tcStr, QStringLiteral("C17"), QStringLiteral("IE"), 0, 14, 1,
             e.IE == QLatin1String("ISENTO") ? e.IE : digitos(e.IE), descIE);
    // Runs only if the option is on and procEmi is not pem1. An empty registration gets its own
    // message instead of going to ValidarIE. The state used is that of Ide.cUF, not the one in the
    // emitter's address.
    if (Opcoes.ValidarInscricoes() && NFe.Ide.procEmi != pem1) {
        if (e.IE.isEmpty())
            g.wAlerta(QStringLiteral("C17"), QStringLiteral("IE"), descIE, kNenhumValor);
        else if (!ValidarIE(e.IE, CUFtoUF(NFe.Ide.cUF)))
            g.wAlerta(QStringLiteral("C17"), QStringLiteral("IE"), descIE, kInvalido);
    }
    g.wCampo(tcStr, QStringLiteral("C18"), QStringLiteral("IEST"), 2, 14, 0, e.IEST,
             QStringLiteral("Inscrição Estadual do Substituto tributário"));
    g.wCampo(tcStr, QStringLiteral("C19"), QStringLiteral("IM"), 1, 15, 0, e.IM,
             QStringLiteral("Inscrição Municipal"));
    // CNAE is tied to the municipal registration: without IM it is not written, even if filled.
    if (!e.IM.isEmpty())
        g.wCampo(tcStr, QStringLiteral("C20"), QStringLiteral("CNAE"), 7, 7, 0, e.CNAE,
                 QStringLiteral("Classificação Nacional de Atividades Econômicas"));
    if (NFe.InfNFe.GetVersao() >= 2)
        g.wCampo(tcStr, QStringLiteral("C21"), QStringLiteral("CRT"), 1, 1, 1, CRTToStr(e.CRT),
                 QStringLiteral("Código de Regime Tributário"));
    g.wGrupo(QStringLiteral("/emit"));
}

void TNFeW::GerarEmitEnderEmit()
{
    const TenderEmit &e = NFe.Emit.enderEmit;
    TGerador &g = Gerador;
    int cMun = 0;
    QString xMun, UF;
    // The fixed Brazilian code makes the rule keep the model's municipality and state, whatever
    // country the emitter's address holds. Name or code may still be completed when
    // NormatizarMunicipios is on.
    AjustarMunicipioUF(e.cMun, e.UF, e.xMun, kBrasil, cMun, xMun, UF);

    g.wGrupo(QStringLiteral("enderEmit"), QStringLiteral("C05"));
    // Gives IDs C06 to C16, directly before the C17 of the state registration. The CEP is required
    // here, and the country code is the fixed one.
    escreverEndereco(g, e, {QLatin1Char('C'), 6, 2, 1, false, 1}, cMun, xMun, UF);
    g.wGrupo(QStringLiteral("/enderEmit"));
}

// GerarInfNFe calls this only for a CNPJ that is not blank. The amount and the two dates are
// optional, so a document without a collection receipt can still be written.
void TNFeW::GerarAvulsa()
{
    const TAvulsa &a = NFe.Avulsa;
    TGerador &g = Gerador;
    g.wGrupo(QStringLiteral("avulsa"), QStringLiteral("D01"));
    g.wCampo(tcStr, QStringLiteral("D02"), QStringLiteral("CNPJ"), 14, 14, 1, a.CNPJ,
             QStringLiteral("CNPJ(MF)"));
    g.wCampo(tcStr, QStringLiteral("D03"), QStringLiteral("xOrgao"), 1, 60, 1, a.xOrgao,
             QStringLiteral("Orgão emitente"));
    g.wCampo(tcStr, QStringLiteral("D04"), QStringLiteral("matr"), 1, 60, 1, a.matr,
             QStringLiteral("Matrícula do agente"));
    g.wCampo(tcStr, QStringLiteral("D05"), QStringLiteral("xAgente"), 1, 60, 1, a.xAgente,
             QStringLiteral("Nome do agente"));
    g.wCampo(tcStr, QStringLiteral("D06"), QStringLiteral("fone"), 6, 14, 0, digitos(a.fone),
             QStringLiteral("Telefone"));
    g.wCampo(tcStr, QStringLiteral("D07"), QStringLiteral("UF"), 2, 2, 1, a.UF,
             QStringLiteral("Sigla da UF"));
    if (!ValidarUF(a.UF))
        g.wAlerta(QStringLiteral("D07"), QStringLiteral("UF"), QStringLiteral("Sigla da UF"), kInvalido);
    g.wCampo(tcStr, QStringLiteral("D08"), QStringLiteral("nDAR"), 1, 60, 0, a.nDAR,
             QStringLiteral("Número do Documento Arrecadação de Receita"));
    g.wCampo(tcDat, QStringLiteral("D09"), QStringLiteral("dEmi"), 10, 10, 0, a.dEmi,
             QStringLiteral("Data de emissão"));
    g.wCampo(tcDe2, QStringLiteral("D10"), QStringLiteral("vDAR"), 1, 15, 0, moeda(a.vDAR),
             QStringLiteral("Valor total constante no Documento de arrecadação de Receita"));
    g.wCampo(tcStr, QStringLiteral("D11"), QStringLiteral("repEmi"), 1, 60, 1, a.repEmi,
             QStringLiteral("Repartição Fiscal emitente"));
    g.wCampo(tcDat, QStringLiteral("D12"), QStringLiteral("dPag"), 10, 10, 0, a.dPag,
             QStringLiteral("Data de pagamento do Documento de Arrecadação"));
    g.wGrupo(QStringLiteral("/avulsa"));
}

// ---- dest ------------------------------------------------------------------------

void TNFeW::GerarDest()
{
    // Not const, because indIEDest is overwritten below for layouts before 3.10.
    TDest &d = NFe.Dest;
    TGerador &g = Gerador;
    const double versao = NFe.InfNFe.GetVersao();
    const bool nfe55 = NFe.Ide.mod == 55;

    g.wGrupo(QStringLiteral("dest"), QStringLiteral("E01"));
    // A foreign recipient is recognised by the identification or by a country that is neither 0
    // nor 1058. In the second case the identification may be empty: with least size 0 and
    // occurrence 1 it is still written, in place of CNPJ or CPF. Layouts before 3.10 use the
    // latter throughout.
    if (versao >= 3 &&
        (!d.idEstrangeiro.isEmpty() || (d.enderDest.cPais != 0 && d.enderDest.cPais != kBrasil)))
        g.wCampo(tcStr, QStringLiteral("E03a"), QStringLiteral("idEstrangeiro"), 0, 20, 1, d.idEstrangeiro,
                 QStringLiteral("Documento de Identificação do Estrangeiro"));
    else
        g.wCampoCNPJCPF(QStringLiteral("E02"), QStringLiteral("E03"), d.CNPJCPF, nfe55, true);
    // In the test environment the real name is replaced by the fixed notice, and the model keeps
    // its own. Only model 55 requires the name.
    g.wCampo(tcStr, QStringLiteral("E04"), QStringLiteral("xNome"), 2, 60, nfe55 ? 1 : 0,
             NFe.Ide.tpAmb == taHomologacao ? kNomeHomologacao : d.xNome,
             QStringLiteral("Razão social ou Nome"));
    // Keeps the state as settled by the municipality rule, for the registration check below. It
    // stays empty when the address is skipped, which happens for models other than 55 without a
    // street.
    QString ufDest;
    if (nfe55 || !d.enderDest.xLgr.isEmpty())
        ufDest = GerarDestEnderDest();
    g.IDNivel = QStringLiteral("E01");

    // Older layouts have no such field. Setting iie1 overrides an iie2 left in the model, which
    // would otherwise suppress IE below; the change remains in the model after writing.
    if (versao < 3.10)
        d.indIEDest = iie1;
    else
        g.wCampo(tcStr, QStringLiteral("E16a"), QStringLiteral("indIEDest"), 1, 1, 1,
                 IndIEDestToStr(d.indIEDest), QStringLiteral("Indicador da IE do Destinatário"));

    const QString descIE = QStringLiteral("Inscrição Estadual");
    // iie2 leaves the registration out altogether. Otherwise an empty one is written as an empty
    // element before 3.10 and omitted from then on. For model 65, a text made only of blanks is
    // not written either.
    if (d.indIEDest != iie2 && (!d.IE.isEmpty() || versao < 3)) {
        if (d.IE.isEmpty())
            g.wCampo(tcStr, QStringLiteral("E17"), QStringLiteral("IE"), 0, 14, 1, QString(), descIE);
        else if (d.IE == QLatin1String("ISENTO"))
            g.wCampo(tcStr, QStringLiteral("E17"), QStringLiteral("IE"), 0, 14, 1, d.IE, descIE);
        else if (!(NFe.Ide.mod == 65 && emBranco(d.IE)))
            g.wCampo(tcStr, QStringLiteral("E17"), QStringLiteral("IE"), 0, 14, 1, digitos(d.IE), descIE);
        // Checked against the recipient's own state from the address, in contrast to the
        // emitter's, which is checked against Ide.cUF.
        if (Opcoes.ValidarInscricoes() && !d.IE.isEmpty() && d.IE != QLatin1String("ISENTO") &&
            !ValidarIE(d.IE, ufDest))
            g.wAlerta(QStringLiteral("E17"), QStringLiteral("IE"), descIE, kInvalido);
    }
    const QString descISUF = QStringLiteral("Inscrição na SUFRAMA");
    g.wCampo(tcStr, QStringLiteral("E18"), QStringLiteral("ISUF"), 8, 9, 0, d.ISUF, descISUF);
    if (Opcoes.ValidarInscricoes() && !d.ISUF.isEmpty() && !ValidarISUF(d.ISUF))
        g.wAlerta(QStringLiteral("E18"), QStringLiteral("ISUF"), descISUF, kInvalido);
    g.wCampo(tcStr, QStringLiteral("E18a"), QStringLiteral("IM"), 1, 15, 0, d.IM,
             QStringLiteral("Inscrição Municipal"));
    g.wCampo(tcStr, QStringLiteral("E19"), QStringLiteral("email"), 1, 60, 0, d.email,
             QStringLiteral("Endereço de E-mail"));
    g.wGrupo(QStringLiteral("/dest"));
}

// Returns the state actually written, which is "EX" for an address abroad even if the model holds
// another, so that GerarDest validates IE against the same value.
QString TNFeW::GerarDestEnderDest()
{
    const TenderDest &e = NFe.Dest.enderDest;
    TGerador &g = Gerador;
    int cMun = 0;
    QString xMun, UF;
    AjustarMunicipioUF(e.cMun, e.UF, e.xMun, e.cPais, cMun, xMun, UF);

    g.wGrupo(QStringLiteral("enderDest"), QStringLiteral("E05"));
    // Here the CEP is optional, a district of one character is enough and the country is the one
    // in the model. The IDs run from E06 to E16.
    escreverEndereco(g, e, {QLatin1Char('E'), 6, 1, 0, true, 2}, cMun, xMun, UF);
    g.wGrupo(QStringLiteral("/enderDest"));
    return UF;
}

// ---- retirada, entrega, autXML --------------------------------------------------

void TNFeW::GerarRetirada()
{
    const TRetirada &r = NFe.Retirada;
    int cMun = 0;
    QString xMun, UF;
    // The pickup place is ruled by the emitter's country, not its own.
    AjustarMunicipioUF(r.cMun, r.UF, r.xMun, NFe.Emit.enderEmit.cPais, cMun, xMun, UF);
    GerarLocal(r, QStringLiteral("retirada"), QLatin1Char('F'), cMun, xMun, UF);
}

// Passes municipality and state as the model has them, without AjustarMunicipioUF. A delivery
// place is therefore neither turned into "EXTERIOR" nor completed from the municipality file,
// unlike the pickup place.
void TNFeW::GerarEntrega()
{
    const TEntrega &e = NFe.Entrega;
    GerarLocal(e, QStringLiteral("entrega"), QLatin1Char('G'), e.cMun, e.xMun, e.UF);
}

void TNFeW::GerarLocal(const TRetirada &l, const QString &tag, QChar letra, int cMun, const QString &xMun,
                       const QString &UF)
{
    TGerador &g = Gerador;
    // Gives both places the same numbering under their own letter: id("02a") is "F02a" for the
    // pickup and "G02a" for the delivery.
    const auto id = [letra](const char *n) { return QString(letra) + QLatin1String(n); };
    g.wGrupo(tag, id("01"));
    g.wCampoCNPJCPF(id("02"), id("02a"), l.CNPJCPF, true, false);
    g.wCampo(tcStr, id("02b"), QStringLiteral("xNome"), 2, 60, 0, l.xNome,
             QStringLiteral("Razão social ou Nome"));
    // Starting at 3, the address takes IDs 03 to 13, which is why the e-mail continues at 14. One
    // more field in escreverEndereco would collide with it.
    escreverEndereco(g, l, {letra, 3, 1, 0, true, 2}, cMun, xMun, UF);
    g.wCampo(tcStr, id("14"), QStringLiteral("email"), 1, 60, 0, l.email,
             QStringLiteral("Endereço de E-mail"));
    // "ISENTO" is written as required and unchanged; another value is reduced to digits and is
    // optional, so an empty registration needs no special case.
    if (l.IE == QLatin1String("ISENTO"))
        g.wCampo(tcStr, id("15"), QStringLiteral("IE"), 0, 14, 1, l.IE, QStringLiteral("Inscrição Estadual"));
    else
        g.wCampo(tcStr, id("15"), QStringLiteral("IE"), 2, 14, 0, digitos(l.IE),
                 QStringLiteral("Inscrição Estadual"));
    g.wGrupo(QLatin1Char('/') + tag);
}

void TNFeW::GerarautXML()
{
    const int n = NFe.autXML.Count();
    for (int i = 0; i < n; ++i) {
        Gerador.wGrupo(QStringLiteral("autXML"), QStringLiteral("G50"));
        Gerador.wCampoCNPJCPF(QStringLiteral("G51"), QStringLiteral("G52"), NFe.autXML.Items(i)->CNPJCPF,
                              true, true);
        Gerador.wGrupo(QStringLiteral("/autXML"));
    }
    // Counts after writing, so the items beyond the tenth stay in the XML.
    if (n > 10)
        AlertarOcorrencias(QStringLiteral("G50"), QStringLiteral("autXML"), QString(), 10);
}

// ---- municipality rule ----------------------------------------------------------

void TNFeW::AjustarMunicipioUF(int cMunIn, const QString &UFIn, const QString &xMunIn, int cPais, int &cMun,
                               QString &xMun, QString &UF)
{
    // A country other than 1058, zero included, takes the three fixed values for abroad, and the
    // given municipality, name and state are ignored. This comes first because the lookups below
    // work on the settled values.
    if (cPais == kBrasil) {
        cMun = cMunIn;
        xMun = xMunIn;
        UF = UFIn;
    } else {
        cMun = kMunicipioExterior;
        xMun = QStringLiteral("EXTERIOR");
        UF = QStringLiteral("EX");
    }
    // Without this option the municipality file is not consulted: a missing code or name stays
    // missing, and a code that fails validation shows up as an alert in escreverEndereco.
    if (!Opcoes.NormatizarMunicipios)
        return;
    // Fills a missing code from name and state: 0 with "Curitiba" and "PR" is looked up by these
    // two. The return leaves the given name untouched. The name "EXTERIOR" is excluded, as it is
    // not an entry to search for.
    if (cMun == 0 && xMun != QLatin1String("EXTERIOR")) {
        cMun = ObterCodigoMunicipio(xMun, UF, Opcoes.PathArquivoMunicipios);
        return;
    }
    // The reverse case: a code without a name gets the name from the file. Addresses abroad never
    // arrive here without one, since their name was fixed above; the test on the code covers a
    // Brazilian address that holds the number for abroad.
    if (xMun.isEmpty() && cMun != kMunicipioExterior)
        xMun = ObterNomeMunicipio(cMun, UF, Opcoes.PathArquivoMunicipios, true);
}
