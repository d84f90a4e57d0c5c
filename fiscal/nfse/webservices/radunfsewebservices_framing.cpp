// The framing of the data messages: the opening and closing tags by
// operation and provider, the RPS list of a batch, the signature's placement
// and the request builder's set-up with its credential checks.
#include "dfeprocdocumento.h"
#include "dfeutil.h"
#include "nfsenfseg.h"
#include "radunfseconfiguracoes.h"
#include "radunfsewebservices.h"
#include "radunfsewebservices_dados.h"

#include <QRegularExpression>
#include <array>
#include <cstdint>
#include <initializer_list>

namespace {

using namespace radunfsewebservices;

// Builds a bit mask with one bit for each method, so one table row can cover several operations. A
// method whose enum value is 3 sets bit 3, which is 8. The mask has 16 bits, so a method numbered
// 16 or above would be cut off by the cast and its row would never match.
constexpr uint16_t Metodos(std::initializer_list<MetodoNFSe> ms)
{
    uint16_t r = 0;
    for (MetodoNFSe m : ms)
        r |= static_cast<uint16_t>(1u << m);
    return r;
}

// What one of the two tags is.
enum class TFormaTag : uint8_t {
    Padrao,  // "<" TagGrupo NameSpaceDad ">" / "</" TagGrupo ">"
    Simples, // "<" TagGrupo ">"
    Vazia,
};

// One rule of the tag table. A row applies when the running method's bit is in metodos and the
// provider is in provedores; inicio and fim then choose the form of the opening and the closing
// tag separately.
struct TLinhaTags
{
    uint16_t metodos;
    TConjuntoProvedores provedores;
    TFormaTag inicio;
    TFormaTag fim;
};

// One-letter names keep the table rows short. A closing tag carries no namespace, so for fim only
// V makes a difference: any other form gives the same full closing tag.
constexpr auto S = TFormaTag::Simples;
constexpr auto D = TFormaTag::Padrao;
constexpr auto V = TFormaTag::Vazia;

// The tags that need nothing but the group's name; the rows of one method
// never share a provider.
constexpr TLinhaTags kTags[] = {
    {Metodos({mnRecepcaoLote}), {proSimplISS, proFISSLex, proEL, proCONAM, proGiap, proDSFv2}, S, D},
    {Metodos({mnRecepcaoLote}),
     {proInfisc, proGoverna, proInfiscv11, proSMARAPD, proIPM, proAssessorPublico, proSigIss},
     V,
     V},
    {Metodos({mnConsultaLote}), {proSimplISS, proEL, proTinus, proGeisWeb, proDSFv2}, S, D},
    {Metodos({mnConsultaLote}), {proFISSLex, proSMARAPD, proIPM, proGiap, proAssessorPublico}, V, V},
    {Metodos({mnConsultaNfseRps}), {proSimplISS, proEL, proTinus, proDSFv2}, S, D},
    {Metodos({mnConsultaNfseRps}),
     {proFISSLex, proGoverna, proSMARAPD, proIPM, proGiap, proAssessorPublico, proSigIss},
     V,
     V},
    {Metodos({mnConsultaSitLoteRps}), {proSimplISS, proEL, proInfisc, proTinus, proInfiscv11}, S, D},
    {Metodos({mnConsultaSitLoteRps}), {proFISSLex, proSMARAPD, proIPM, proGiap, proAssessorPublico}, V, V},
    {Metodos({mnConsultaNfse}),
     {proSimplISS, proEL, proInfisc, proTinus, proSP, proInfiscv11, proNotaBlu, proGeisWeb, proDSFv2},
     S,
     D},
    {Metodos({mnConsultaNfse}),
     {proFISSLex, proSMARAPD, proIPM, proGiap, proAssessorPublico, proSigIss},
     V,
     V},
    {Metodos({mnCancelaNfse}),
     {proSimplISS, proEL, proInfisc, proTinus, proCONAM, proPronimv2, proInfiscv11, proGeisWeb, proDSFv2},
     S,
     D},
    {Metodos({mnCancelaNfse}),
     {proBetha, proGoverna, proSMARAPD, proIPM, proGiap, proAssessorPublico, proSigIss},
     V,
     V},
    {Metodos({mnGerar}), {proSimplISS, proEgoverneISS, proTinus, proDSFv2}, S, D},
    {Metodos({mnGerar}), {proSMARAPD, proGiap, proLencois}, V, D},
    {Metodos({mnGerar}), {proIPM, proAssessorPublico, proSigIss, proWebFisco}, V, V},
    {Metodos({mnRecepcaoLoteSincrono}), {proAssessorPublico}, V, V},
    {Metodos({mnRecepcaoLoteSincrono}), {proDSFv2}, S, D},
    {Metodos({mnSubstituiNfse}), {proAgiliv2}, D, D},
    {Metodos({mnSubstituiNfse}), {proSMARAPD, proIPM, proGiap, proAssessorPublico}, V, V},
};

// Schema of each request of the Equiplano family.
struct TEsquemaEquiplano
{
    MetodoNFSe metodo;
    QStringView esquema;
};
// The file name becomes the second half of the xsi:schemaLocation pair. A method without an entry
// here is not an error: the provider then goes on to the later, general tag rules.
constexpr TEsquemaEquiplano kEsquemasEquiplano[] = {
    {mnRecepcaoLote, u"esRecepcionarLoteRpsEnvio_v01.xsd"},
    {mnConsultaLote, u"esConsultarLoteRpsEnvio_v01.xsd"},
    {mnConsultaNfseRps, u"esConsultarNfsePorRpsEnvio_v01.xsd"},
    {mnConsultaSitLoteRps, u"esConsultarSituacaoLoteRpsEnvio_v01.xsd"},
    {mnCancelaNfse, u"esCancelarNfseEnvio_v01.xsd"},
};

// Public namespaces of the schemas named by role.
constexpr QStringView kNsSaoPaulo = u"http://www.prefeitura.sp.gov.br/nfe";
constexpr QStringView kNsNotaBlu = u"http://nfse.blumenau.sc.gov.br";
constexpr QStringView kNsCancISSNet =
    u"http://www.issnetonline.com.br/webserviceabrasf/vsd/servico_cancelar_nfse_envio.xsd";
constexpr QStringView kNsTcISSNet =
    u"http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_complexos.xsd";
constexpr QStringView kNsTsISSNet = u"http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_simples.xsd";
constexpr QStringView kNsCancGINFES = u"http://www.ginfes.com.br/servico_cancelar_nfse_envio";
constexpr QStringView kNsTiposGINFES = u"http://www.ginfes.com.br/tipos";

// Compared with the configured municipality code; for proAbaco it drops the namespace from the
// opening tag.
constexpr int kMunicipioAbacoSimples = 1302603;

const QString kDQEnq = QStringLiteral("\"");

// ---- RPS list forms ---------------------------------------------------------------

constexpr TConjuntoProvedores kRpsSoAssinado = {profintelISS, proSimplISSv2, proSmarAPDv23};
// For these the signed text replaces ListaRps instead of being appended, so the last call decides
// the whole list. The set is consulted only when the version is not ve200.
constexpr TConjuntoProvedores kListaSubstituida = {proSMARAPD, proIPM, proGiap};
// The same replacement for unsigned RPS, again only outside ve200.
constexpr TConjuntoProvedores kListaSubstituidaSemAssinatura = {proSMARAPD, proIPM, proLencois, proSigIss,
                                                                proWebFisco};
// Appended unchanged in ve200; kRpsComoVeio1 does the same for the other versions. The two sets
// are not interchangeable, because each is read in one version branch only.
constexpr TConjuntoProvedores kRpsComoVeio2 = {proCONAM, proGiap};
constexpr TConjuntoProvedores kRpsSemDeclaracao = {proIssDSF, proEquiplano, proAssessorPublico, proSiat};
constexpr TConjuntoProvedores kRpsComoVeio1 = {proEL, proGoverna, proGeisWeb};
constexpr TConjuntoProvedores kRpsInfisc = {proInfisc, proInfiscv11};
constexpr TConjuntoProvedores kRpsMaiusculo = {proSP, proNotaBlu, proCTA};

// ---- Credential checks ------------------------------------------------------------

constexpr TConjuntoProvedores kSemInscricao = {proBetha, proBethav2};
// Checked in InicializarGerador after the fallback to the general settings, so a password given in
// either place satisfies it.
constexpr TConjuntoProvedores kExigeSenhaGerador = {proISSDigital, proEL, proCONAM};
constexpr TConjuntoProvedores kExigeChaveGerador = {proAgili, proGoverna, proAgiliv2,    proCTA,
                                                    proAsten, proGiap,    proiiBrasilv2, proAEG};

// The signed part from the start marker to the end of its signature.
QString CaudaAssinada(const QString &xml, const QString &inicio)
{
    // The start marker is not part of the result, so callers write it themselves before the text.
    // The closing signature tag is the end marker and is put back here. It is matched without a
    // prefix.
    return dfeproc::Entre(xml, inicio, QStringLiteral("</Signature>")) + QStringLiteral("</Signature>");
}

// The text without any UTF-8 declaration, whatever the letter case.
QString SemDeclaracoesUTF8(const QString &texto)
{
    // Matches only version 1.0 with double quotes and single spaces; a declaration written in
    // another way stays in the text. Being static, the expression is built once and reused by
    // later calls.
    static const QRegularExpression declaracao(
        QStringLiteral("<\\?xml version=\"1\\.0\" encoding=\"UTF-8\"\\?>"),
        QRegularExpression::CaseInsensitiveOption);
    QString r = texto;
    r.remove(declaracao);
    return r;
}

} // namespace

// ---------------------------------------------------------------------------

void TNFSeWebService::InicializarTagITagF()
{
    const QString &TG = TagGrupo;
    const QString &NSD = NameSpaceDad;
    // Nothing is inserted between the name and NameSpaceDad, so the latter has to bring its own
    // leading space. With TagGrupo "Envio" and NameSpaceDad " xmlns=..." the tag reads Envio, a
    // space and the declaration.
    const QString padraoI = QLatin1Char('<') + TG + NSD + QLatin1Char('>');
    const QString padraoF = QStringLiteral("</") + TG + QLatin1Char('>');
    const QString simples = QLatin1Char('<') + TG + QLatin1Char('>');
    TGeralConfNFSe &geral = Configuracoes().Geral();
    const TnfseProvedor p = Provedor;
    const auto em = [this](std::initializer_list<MetodoNFSe> ms) {
        for (MetodoNFSe m : ms)
            if (Metodo == m)
                return true;
        return false;
    };

    // The full forms are set first, so each rule below assigns only what differs and may return at
    // once. A rule that sets TagI alone relies on this TagF.
    TagI = padraoI;
    TagF = padraoF;
    // Removes the value of an earlier cancellation. Rules that return without assigning it, such
    // as the table rows, leave it empty on purpose of this order.
    if (Metodo == mnCancelaNfse)
        NameSpaceCanc.clear();

    // The session operations send their content without a group element around it.
    if (Metodo == mnAbrirSessao || Metodo == mnFecharSessao) {
        TagI.clear();
        TagF.clear();
        return;
    }
    // Relies on the order of the enum: methods declared after mnFecharSessao keep the full forms.
    // Moving a method within the enum changes which rules it reaches.
    if (Metodo > mnFecharSessao)
        return;

    // This comparison also depends on the enum order, and it comes before the rules by provider
    // and the table, so it wins over them. The closing tag stays as set above.
    if (p == proAbaco && Metodo <= mnCancelaNfse && geral.CodigoMunicipio() == kMunicipioAbacoSimples) {
        TagI = simples;
        return;
    }
    // There is no return after the loop: an operation without a schema entry falls through to the
    // rules below.
    if (p == proEquiplano) {
        for (const TEsquemaEquiplano &e : kEsquemasEquiplano)
            if (e.metodo == Metodo) {
                // NameSpaceDad is not used here; the tag declares its own prefixes. The
                // schemaLocation value is a pair, the namespace and the schema file, and the space
                // between them is required.
                TagI = QLatin1Char('<') + TG + DeclaracaoNs(QStringLiteral("xmlns:es"), kNsEquiplano) +
                       DeclaracaoNs(QStringLiteral("xmlns:xsi"), kNsXsi) +
                       QStringLiteral(" xsi:schemaLocation=\"") + kNsEquiplano.toString() + QLatin1Char(' ') +
                       e.esquema.toString() + kDQEnq + QLatin1Char('>');
                return;
            }
    }
    // These batch rules run before the table search. The first two add declarations after
    // NameSpaceDad, while the proCTA one leaves NameSpaceDad out and declares all its namespaces
    // itself.
    if (Metodo == mnRecepcaoLote) {
        if (p == proSaatri) {
            TagI = QLatin1Char('<') + TG + NSD + DeclaracaoNs(QStringLiteral("xmlns:xsi"), kNsXsi) +
                   DeclaracaoNs(QStringLiteral("xmlns:xsd"), kNsXsd) + QLatin1Char('>');
            return;
        }
        if (p == proABase) {
            TagI = QLatin1Char('<') + TG + NSD + DeclaracaoNs(QStringLiteral("xmlns:xsi"), kNsXsi) +
                   QLatin1Char('>');
            return;
        }
        if (p == proCTA) {
            TagI = QLatin1Char('<') + TG + DeclaracaoNs(QStringLiteral("xmlns:ns1"), kNsDsfLote) +
                   DeclaracaoNs(QStringLiteral("xmlns:tipos"), kNsDsfTipos) +
                   DeclaracaoNs(QStringLiteral("xmlns:xsi"), kNsXsi) +
                   QStringLiteral(" xsi:schemaLocation=\"") + kNsDsfLote.toString() +
                   QStringLiteral(" ReqEnvioLoteRPS.xsd\">");
            return;
        }
    }
    if (p == proAgili && em({mnConsultaLote, mnCancelaNfse, mnSubstituiNfse})) {
        // The managing unit's element is glued to the opening tag so that it becomes the first
        // child of the group. TagF needs no change, because the element is already closed here.
        TagI = padraoI + QStringLiteral("<UnidadeGestora>") + dfeutil::SomenteDigitos(geral.CNPJPrefeitura) +
               QStringLiteral("</UnidadeGestora>");
        if (Metodo == mnCancelaNfse)
            NameSpaceCanc = NSD;
        return;
    }
    if (p == proSJP && em({mnConsultaLote, mnConsultaNfseRps, mnConsultaSitLoteRps, mnConsultaNfse})) {
        // The value "consultar" is the one DefinirSignatureNode puts into IdSignature for the
        // queries, so the two have to change together.
        TagI = QLatin1Char('<') + TG + NSD + QStringLiteral(" Id=\"consultar\">");
        return;
    }
    // mnConsultaNfse is left out because proSP has a table row for it, with the plain opening tag.
    if (p == proSP && em({mnConsultaLote, mnConsultaNfseRps, mnConsultaSitLoteRps, mnCancelaNfse})) {
        TagI = QLatin1Char('<') + TG + DeclaracaoNs(QStringLiteral("xmlns"), kNsSaoPaulo) + QLatin1Char('>');
        return;
    }
    if (p == proNotaBlu && em({mnConsultaLote, mnConsultaNfseRps, mnConsultaSitLoteRps})) {
        TagI = QLatin1Char('<') + TG + DeclaracaoNs(QStringLiteral("xmlns"), kNsNotaBlu) +
               DeclaracaoNs(QStringLiteral("xmlns:xsi"), kNsXsi) + QLatin1Char('>');
        return;
    }
    if (p == proDBSeller && Metodo == mnConsultaNfseRps) {
        // An outer element surrounds the group. The closing tags come in reverse order, the group
        // first, or the message would not be well formed.
        TagI = QStringLiteral("<ConsultarNfsePorRps>") + padraoI;
        TagF = padraoF + QStringLiteral("</ConsultarNfsePorRps>");
        return;
    }
    // Providers whose cancellation declares its own namespaces. The declarations are kept in
    // NameSpaceCanc as well as written into the tag, so the two cannot differ.
    if (Metodo == mnCancelaNfse) {
        if (p == proISSNet) {
            NameSpaceCanc = DeclaracaoNs(QStringLiteral("xmlns:p1"), kNsCancISSNet) +
                            DeclaracaoNs(QStringLiteral("xmlns:tc"), kNsTcISSNet) +
                            DeclaracaoNs(QStringLiteral("xmlns:ts"), kNsTsISSNet);
            // The p1 prefix is declared in NameSpaceCanc on this same element, and the closing tag
            // must repeat it.
            TagI = QStringLiteral("<p1:") + TG + NameSpaceCanc + QLatin1Char('>');
            TagF = QStringLiteral("</p1:") + TG + QLatin1Char('>');
            return;
        }
        if (p == proGINFES) {
            NameSpaceCanc = DeclaracaoNs(QStringLiteral("xmlns"), kNsCancGINFES) +
                            DeclaracaoNs(QStringLiteral("xmlns:ns4"), kNsTiposGINFES);
            TagI = QLatin1Char('<') + TG + NameSpaceCanc + QLatin1Char('>');
            return;
        }
        if (p == proDSFSJC) {
            NameSpaceCanc = DeclaracaoNs(QStringLiteral("xmlns"), kNsAbrasf2UmaBarra) +
                            DeclaracaoNs(QStringLiteral("xmlns:ns3"), kNsAbrasf2UmaBarra) +
                            DeclaracaoNs(QStringLiteral("xmlns:ns4"), kNsAbrasf2UmaBarra);
            TagI = QLatin1Char('<') + TG + NameSpaceCanc + QLatin1Char('>');
            return;
        }
    }

    // The first matching row ends the method. A provider without a row continues to the
    // cancellation and substitution defaults, or keeps the full forms for the other methods.
    for (const TLinhaTags &l : kTags) {
        if (!(l.metodos & (1u << Metodo)) || !EmConjunto(p, l.provedores))
            continue;
        // For proSimplISS sending a batch the row says S and D: the opening tag is the bare group
        // name and the closing tag is the full one.
        TagI = l.inicio == TFormaTag::Simples ? simples : l.inicio == TFormaTag::Vazia ? QString() : padraoI;
        TagF = l.fim == TFormaTag::Vazia ? QString() : padraoF;
        return;
    }

    // Default cancellation: the group's own namespace also serves as the cancellation namespace.
    // Only providers that matched no earlier rule and no table row arrive here.
    if (Metodo == mnCancelaNfse) {
        NameSpaceCanc = NSD;
        TagI = QLatin1Char('<') + TG + NameSpaceCanc + QLatin1Char('>');
        if (p == proDBSeller) {
            TagI = QStringLiteral("<CancelarNfse>") + TagI;
            TagF = padraoF + QStringLiteral("</CancelarNfse>");
        }
        return;
    }
    if (Metodo == mnSubstituiNfse) {
        // SubstituicaoNfse is nested in the group, so it is closed first. Prefixo3 must be the
        // same here as in the opening tag.
        const QString fimSubst =
            QStringLiteral("</") + Prefixo3 + QStringLiteral("SubstituicaoNfse>") + padraoF;
        if (p == proDSFv2) {
            TagI = simples;
            TagF = fimSubst;
        } else {
            // Opens the group and then the inner element, the mirror image of fimSubst. With
            // Prefixo3 "a:" the inner name is a:SubstituicaoNfse on both sides.
            TagI = padraoI + QLatin1Char('<') + Prefixo3 + QStringLiteral("SubstituicaoNfse>");
            TagF = fimSubst;
        }
    }
}

void TNFSeWebService::IncluirRpsAssinado(const QString &aXML)
{
    const QString &P4 = Prefixo4;
    // Left without the closing bracket so that it can serve as a search marker that also matches
    // an element with attributes. Branches that do not copy the rest of the tag add the bracket
    // themselves.
    const QString rps = QLatin1Char('<') + P4 + QStringLiteral("Rps");
    const QString fimRps = QStringLiteral("</") + P4 + QStringLiteral("Rps>");
    const TnfseProvedor p = Provedor;

    if (VersaoNFSe == TVersaoNFSe::ve200) {
        if (EmConjunto(p, kRpsSoAssinado)) {
            // The cut starts inside the Rps opening tag, so attributes and the bracket come from
            // the source text; only the closing Rps tag has to be added after the signature.
            ListaRps += rps + CaudaAssinada(aXML, rps) + fimRps;
        } else if (p == ProTecnos) {
            // The signature ends inside the declaration here, so two elements remain to be closed:
            // the declaration and then the Rps.
            const QString decl = QLatin1Char('<') + P4 + QStringLiteral("tcDeclaracaoPrestacaoServico");
            ListaRps += rps + QLatin1Char('>') + decl + CaudaAssinada(aXML, decl) + QStringLiteral("</") +
                        P4 + QStringLiteral("tcDeclaracaoPrestacaoServico>") + fimRps;
        } else if (p == proFriburgo) {
            const QString inf = QLatin1Char('<') + P4 + QStringLiteral("InfDeclaracaoPrestacaoServico");
            // The Id is built from the RPS number and written before the rest of the source tag:
            // number 15 gives Id="15". The source tag supplies the bracket that ends the opening
            // tag.
            ListaRps += rps + QLatin1Char('>') + inf + QStringLiteral(" Id=") + kDQEnq +
                        dfeproc::Entre(aXML, QStringLiteral("<Numero>"), QStringLiteral("</Numero>")) +
                        kDQEnq + CaudaAssinada(aXML, inf) + fimRps;
        } else {
            // General ve200 form: a new Rps element around the declaration and the signature. Only
            // Rps is closed here, so the closing tag of the declaration has to be within the
            // copied text.
            const QString inf = QLatin1Char('<') + P4 + QStringLiteral("InfDeclaracaoPrestacaoServico");
            ListaRps += rps + QLatin1Char('>') + inf + CaudaAssinada(aXML, inf) + fimRps;
        }
        return;
    }

    if (p == proEgoverneISS) {
        const QString nota = QStringLiteral("<rgm:NotaFiscal");
        ListaRps += nota + CaudaAssinada(aXML, nota) + QStringLiteral("</rgm:NotaFiscal>");
    } else if (EmConjunto(p, kListaSubstituida)) {
        ListaRps = aXML;
    } else if (p == proGeisWeb) {
        ListaRps += rps + CaudaAssinada(aXML, rps) + fimRps;
    } else {
        // The counterpart of the general ve200 form for the other versions, with InfRps as the
        // signed element.
        const QString inf = QLatin1Char('<') + P4 + QStringLiteral("InfRps");
        ListaRps += rps + QLatin1Char('>') + inf + CaudaAssinada(aXML, inf) + fimRps;
    }
}

void TNFSeWebService::IncluirRps(const QString &aXML)
{
    const QString &P4 = Prefixo4;
    const QString rps = QLatin1Char('<') + P4 + QStringLiteral("Rps");
    const QString fimRps = QStringLiteral("</") + P4 + QStringLiteral("Rps>");
    const QString inf2 = QLatin1Char('<') + P4 + QStringLiteral("InfDeclaracaoPrestacaoServico");
    const QString fimInf2 = QStringLiteral("</") + P4 + QStringLiteral("InfDeclaracaoPrestacaoServico>");
    const TnfseProvedor p = Provedor;
    // Renames the element: the content of InfDeclaracaoPrestacaoServico is put into
    // DeclaracaoPrestacaoServico, with no Rps around it. The marker lacks its bracket, so the
    // copied text starts with the source attributes or the bracket and completes the new opening
    // tag.
    const auto agili = [&] {
        return QLatin1Char('<') + P4 + QStringLiteral("DeclaracaoPrestacaoServico") +
               dfeproc::Entre(aXML, inf2, fimInf2) + QStringLiteral("</") + P4 +
               QStringLiteral("DeclaracaoPrestacaoServico>");
    };

    if (VersaoNFSe == TVersaoNFSe::ve200) {
        if (p == ProTecnos) {
            const QString decl = QLatin1Char('<') + P4 + QStringLiteral("tcDeclaracaoPrestacaoServico");
            const QString fimDecl =
                QStringLiteral("</") + P4 + QStringLiteral("tcDeclaracaoPrestacaoServico>");
            ListaRps +=
                rps + QLatin1Char('>') + decl + dfeproc::Entre(aXML, decl, fimDecl) + fimDecl + fimRps;
        } else if (EmConjunto(p, kRpsComoVeio2)) {
            ListaRps += aXML;
        } else if (p == proAgiliv2) {
            ListaRps += agili();
        } else if (p == proSigep) {
            // The cut starts at the credentials and ends with the declaration, so both are kept,
            // in that order, inside one Rps.
            const QString cred = QLatin1Char('<') + P4 + QStringLiteral("credenciais>");
            ListaRps +=
                rps + QLatin1Char('>') + cred + dfeproc::Entre(aXML, cred, fimInf2) + fimInf2 + fimRps;
        } else {
            ListaRps +=
                rps + QLatin1Char('>') + inf2 + dfeproc::Entre(aXML, inf2, fimInf2) + fimInf2 + fimRps;
        }
        return;
    }

    // Several RPS are joined in one list, and XML allows a declaration only at the very start of a
    // document, so each one's own declaration has to go.
    if (EmConjunto(p, kRpsSemDeclaracao)) {
        ListaRps += SemDeclaracoesUTF8(aXML);
    } else if (p == proAgili) {
        ListaRps += agili();
    } else if (EmConjunto(p, kRpsComoVeio1)) {
        ListaRps += aXML;
    } else if (p == proEgoverneISS) {
        ListaRps +=
            QStringLiteral("<rgm:NotaFiscal>") +
            dfeproc::Entre(aXML, QStringLiteral("<rgm:NotaFiscal>"), QStringLiteral("</rgm:NotaFiscal>")) +
            QStringLiteral("</rgm:NotaFiscal>");
    } else if (EmConjunto(p, kRpsInfisc)) {
        ListaRps += QStringLiteral("<NFS-e") +
                    dfeproc::Entre(aXML, QStringLiteral("<NFS-e"), QStringLiteral("</NFS-e>")) +
                    QStringLiteral("</NFS-e>");
    } else if (p == proNFSeBrasil) {
        QString x = aXML;
        x.remove(QStringLiteral("</Rps>"));
        x.remove(QStringLiteral("<Rps>"));
        x.remove(QStringLiteral("<InfRps>"));
        ListaRps += QStringLiteral("<Rps>") + x + QStringLiteral("</Rps>");
    } else if (EmConjunto(p, kRpsMaiusculo)) {
        // The empty xmlns takes the RPS out of any default namespace declared by the elements
        // around it; without it the RPS would inherit that namespace. The copied text supplies the
        // rest of the opening tag.
        ListaRps += QStringLiteral("<RPS xmlns=\"\"") +
                    dfeproc::Entre(aXML, QStringLiteral("<RPS"), QStringLiteral("</RPS>")) +
                    QStringLiteral("</RPS>");
    } else if (EmConjunto(p, kListaSubstituidaSemAssinatura)) {
        ListaRps = aXML;
    } else {
        // The end marker is the closing tag of the Rps, not that of InfRps, so the closing InfRps
        // tag travels inside the copied text.
        const QString inf = QLatin1Char('<') + P4 + QStringLiteral("InfRps");
        ListaRps +=
            rps + QLatin1Char('>') + inf + dfeproc::Entre(aXML, inf, QStringLiteral("</Rps>")) + fimRps;
    }
}

void TNFSeWebService::DefinirSignatureNode(const QString &aTagGrupo)
{
    // Only the local name is wanted: "ns:Envio" gives "Envio", and a name without a colon is used
    // whole.
    const qsizetype dois = aTagGrupo.indexOf(QLatin1Char(':'));
    const QString elemento = dois >= 0 ? aTagGrupo.mid(dois + 1) : aTagGrupo;
    // Cleared before any return, so that values from an earlier operation cannot reach one that
    // sets none.
    SignatureNode.clear();
    SelectionNamespaces.clear();
    IdSignature.clear();

    TGeralConfNFSe &geral = Configuracoes().Geral();
    // A range over the enum: the methods from mnConsultaLote to mnConsultaNfse count as queries.
    // They get only an IdSignature; the signature node and the namespaces stay empty.
    if (Metodo >= mnConsultaLote && Metodo <= mnConsultaNfse) {
        IdSignature = QLatin1Char(' ') + geral.ConfigGeral().Identificador + QStringLiteral("=") + kDQEnq +
                      QStringLiteral("consultar");
        return;
    }
    if (Metodo != mnRecepcaoLote && Metodo != mnGerar && Metodo != mnRecepcaoLoteSincrono)
        return;
    // With both signing options off the three fields stay empty for the sending methods.
    if (!geral.ConfigAssinar().RPS && !geral.ConfigAssinar().RpsGerar)
        return;

    // The XPath needs a prefix even when the message uses a default namespace, because an
    // unprefixed XPath name means no namespace. "ds1:" stands in for the missing prefix.
    const QString prefixo = Prefixo3.isEmpty() ? QStringLiteral("ds1:") : Prefixo3;
    QString semDois = prefixo;
    semDois.remove(QLatin1Char(':'));
    // The text expected right after the element's name in the message, up to the opening quote: a
    // default declaration without Prefixo3, otherwise the declaration of that prefix.
    const QString cabeca = Prefixo3.isEmpty()
                               ? QStringLiteral(" xmlns=") + kDQEnq
                               : QStringLiteral(" xmlns:") + semDois + QLatin1Char('=') + kDQEnq;
    const bool infisc = Provedor == proInfisc || Provedor == proInfiscv11;

    // With no Prefixo3 and the element "Envio" this gives .//ds1:Envio/ds:Signature. The infisc
    // providers search for a signature at any depth instead.
    SignatureNode = infisc ? QStringLiteral(".//ds:Signature")
                           : QStringLiteral(".//") + prefixo + elemento + QStringLiteral("/ds:Signature");

    // These two take the namespace from NameSpace, so the content of DadosMsg does not matter to
    // them.
    if (Provedor == proIssDSF || Provedor == proSiat) {
        SelectionNamespaces =
            QStringLiteral("xmlns:") + semDois + QLatin1Char('=') + kDQEnq + NameSpace.trimmed() + kDQEnq;
    } else {
        // The namespace value as the message declares it, quotes included.
        QString valor;
        // Needs DadosMsg to be filled already, with the namespace declared directly after the
        // element's name. If the text is not found, valor stays empty.
        const qsizetype achou = DadosMsg.indexOf(elemento + cabeca);
        const qsizetype fim = DadosMsg.indexOf(QStringLiteral("\">"));
        if (achou >= 0) {
            // Points at the opening quote. With element "Envio" found at 1 and a header of 8
            // characters, ini is 1 + 5 + 8 - 1 = 13; a closing quote at 15 gives 3 characters, a
            // one-letter value with its quotes.
            qsizetype ini = achou + elemento.size() + cabeca.size() - 1;
            if (infisc)
                ++ini;
            // fim is the first match in the whole message, so it can be -1 or lie before the
            // declaration; the test avoids a negative length.
            if (fim >= ini)
                valor = DadosMsg.mid(ini, fim - ini + 1);
        }
        SelectionNamespaces = QStringLiteral("xmlns:") + semDois + QLatin1Char('=') + valor;
    }
    if (Provedor == proSigep)
        SelectionNamespaces = QStringLiteral("xmlns:ds=");
}

void TNFSeWebService::InicializarGerador()
{
    // A builder that already exists is reused; its fields listed below are overwritten on each
    // call.
    if (!Gerador)
        Gerador = std::make_unique<TNFSeG>();
    TNFSeG &g = *Gerador;
    TGeralConfNFSe &geral = Configuracoes().Geral();
    const TEmitenteConfNFSe &emitente = geral.Emitente;

    g.Provedor = Provedor;
    g.VersaoNFSe = VersaoNFSe;
    g.Prefixo3 = Prefixo3;
    g.Prefixo4 = Prefixo4;
    g.NameSpaceDad = NameSpaceDad;
    g.VersaoXML = VersaoXML;
    g.CodMunicipio = geral.CodigoMunicipio();
    g.Identificador = geral.ConfigGeral().Identificador;
    g.VersaoDados = geral.ConfigXML().VersaoDados;
    // URI has to be set before this call, because the builder receives its value at this moment.
    g.IdCanc = URI;
    g.SetCNPJPrefeitura(dfeutil::SomenteDigitos(geral.CNPJPrefeitura));
    g.SetCNPJ(emitente.CNPJ);
    g.IM = emitente.InscMun;
    g.RazaoSocial = emitente.RazSocial;
    // The issuer's own login wins, and one made only of blanks counts as missing. The general
    // setting is then used. The password below follows the same rule, independently of the user
    // name.
    g.UserWeb = emitente.WebUser.trimmed().isEmpty() ? geral.UserWeb.trimmed() : emitente.WebUser.trimmed();
    g.SenhaWeb =
        emitente.WebSenha.trimmed().isEmpty() ? geral.SenhaWeb.trimmed() : emitente.WebSenha.trimmed();
    g.FraseSecreta = emitente.WebFraseSecr.trimmed();
    g.ChaveAcessoPrefeitura = emitente.WebChaveAcesso;
    g.Key = geral.Key;
    g.Auth = geral.Auth;
    g.RequestId = geral.RequestId;
    g.Resposta = geral.Resposta;
    // The clock is read each time the builder asks for the time, not once here. The function
    // captures this, so the builder must not be used after this object is gone.
    g.Agora = [this] { return Owner().Relogio.Agora(); };

    // The %1 is filled in by each check with the name of the missing property.
    const QString falta =
        QStringLiteral("O provedor ") + geral.xProvedor() +
        QStringLiteral(" necessita que a propriedade: Configuracoes.Geral.Emitente.%1 seja informada.");
    // The checks come after the assignments because they test the values the builder will really
    // use, fallbacks included. The first three apply to the issuer's identity, the others depend
    // on the provider.
    if (g.CNPJ().isEmpty())
        GerarException(QStringLiteral("O CNPJ não informado em: Configuracoes.Geral.Emitente.CNPJ"));
    if (g.IM.isEmpty() && !EmConjunto(Provedor, kSemInscricao))
        GerarException(QStringLiteral("A I.M. não informada em: Configuracoes.Geral.Emitente.InscMun"));
    if (g.RazaoSocial.isEmpty())
        GerarException(
            QStringLiteral("A Razão Social não informada em: Configuracoes.Geral.Emitente.RazSocial"));
    if (g.UserWeb.isEmpty() && Provedor == proCONAM)
        GerarException(falta.arg(QStringLiteral("WebUser")));
    if (g.SenhaWeb.isEmpty() && EmConjunto(Provedor, kExigeSenhaGerador))
        GerarException(falta.arg(QStringLiteral("WebSenha")));
    if (g.FraseSecreta.isEmpty() && Provedor == proISSDigital)
        GerarException(falta.arg(QStringLiteral("WebFraseSecr")));
    if (g.ChaveAcessoPrefeitura.isEmpty() && EmConjunto(Provedor, kExigeChaveGerador))
        GerarException(falta.arg(QStringLiteral("WebChaveAcesso")));
}

void TNFSeWebService::AjustarEncodingDados(bool Incluir)
{
    // Removing first and adding afterwards keeps an existing declaration from being doubled. With
    // Incluir false the message is left without one, as needed when it is embedded in another
    // document.
    DadosMsg = SemDeclaracoesUTF8(DadosMsg);
    if (Incluir)
        DadosMsg = kDeclaracaoUTF8.toString() + DadosMsg;
}
