// The consultation messages: batch situation, batch, NFS-e by RPS, NFS-e
// and the view URL, one writer per provider family.
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfseg.h"
#include "nfsenfseg_blocos.h"

#include "dfeprocdocumento.h"
#include "dfeutil.h"

namespace nfseg_consultas {

using namespace nfseg;

// Passes aNameSpace as attribute text of the field and uses the writer's current prefix. Callers
// that write the provider group first therefore depend on the prefix that group leaves behind.
void campoProtocolo(TNFSeG &g)
{
    Campo(g, tcStr, QStringLiteral("Protocolo"), 1, 50, 1, g.Protocolo, g.aNameSpace());
}

// For providers that do have a row but no body. The row is needed: without it FamiliaDe would fall
// back to the default writer and produce a provider group.
void nada(TNFSeG &) {}

// The message is the protocol alone, escaped as the text it is.
void soProtocolo(TNFSeG &g)
{
    Texto(g, Escapar(g.Protocolo));
}

// The caller has prepared the complete query as XML, so it is written without escaping, unlike the
// protocol above.
void soNotas(TNFSeG &g)
{
    Texto(g, g.Notas);
}

// Serves both the situation and the batch query, which for this provider have the same body: the
// provider followed by the batch number. The protocol is not used.
void equiplanoLote(TNFSeG &g)
{
    GerarPrestadorEquiplano(g);
    Campo(g, tcStr, QStringLiteral("nrLoteRps"), 1, 14, 1, g.NumeroLote);
}

// Shared by the situation and batch tables. The prefix is cleared first, so neither field carries
// one.
void elProtocolo(TNFSeG &g)
{
    Prefixo(g, QString());
    Campo(g, tcStr, QStringLiteral("identificacaoPrestador"), 11, 14, 1, g.CNPJ());
    Campo(g, tcStr, QStringLiteral("numeroProtocolo"), 1, 50, 1, g.Protocolo);
}

// The CONAM protocol message: the root, the protocol as one raw element and the login.
void conamProtocolo(TNFSeG &g, const QString &raiz)
{
    Prefixo(g, QString());
    // The namespace is added for the opening only; the closing tag below uses the bare root name.
    // The two queries of this family differ just in that name, which is why it is a parameter.
    Grupo(g, raiz + QStringLiteral(" xmlns=\"NFe\""));
    GerarElementoTexto(g, QStringLiteral("Protocolo"), g.Protocolo);
    GerarLoginCONAM(g);
    Grupo(g, QLatin1Char('/') + raiz);
}

void assessorPublicoLote(TNFSeG &g)
{
    GerarExecuteAssessorPublico(g, QStringLiteral("3"), InternoAssessorPublico(g, false));
}

// Completes the header that AbrirCabecalhoSP leaves open and closes it. The situation query adds
// the registration after the batch number; the batch query does not, and that is the only
// difference between the two.
void spLote(TNFSeG &g, bool comInscricao)
{
    AbrirCabecalhoSP(g);
    Campo(g, tcStr, QStringLiteral("NumeroLote"), 1, 14, 1, g.NumeroLote);
    if (comInscricao)
        Campo(g, tcStr, QStringLiteral("InscricaoPrestador"), 1, 15, 1, g.IM);
    Grupo(g, QStringLiteral("/Cabecalho"));
}

// ---- Batch situation -------------------------------------------------------

void sitPublica(TNFSeG &g)
{
    // Without an identifier name the element has no attribute at all.
    QString prestador = QStringLiteral("Prestador");
    // With Identificador "Id" the tag becomes Prestador with an Id attribute whose value is
    // "Ass_", the provider number and the registration joined without separators. The value is
    // escaped for attributes, since IM is free text and a quote in it would end the attribute
    // early.
    if (!g.Identificador.isEmpty())
        prestador += QLatin1Char(' ') + g.Identificador + QStringLiteral("=\"") +
                     dfeproc::EscaparAtributo(QStringLiteral("Ass_") + g.CNPJ() + g.IM) + QLatin1Char('"');
    Prefixo(g, g.Prefixo3);
    Grupo(g, prestador);
    Prefixo(g, g.Prefixo4);
    // Number and registration take the inner prefix, while the group around them and the protocol
    // after it take the outer one. The switch back to Prefixo3 below therefore serves both the
    // closing tag and campoProtocolo.
    GerarGrupoCPFCNPJ(g, g.CNPJ(), AgruparPadrao(g), false);
    Campo(g, tcStr, QStringLiteral("InscricaoMunicipal"), 1, 15, 1, g.IM);
    Prefixo(g, g.Prefixo3);
    Grupo(g, QStringLiteral("/Prestador"));
    campoProtocolo(g);
}

void sitInfisc(TNFSeG &g)
{
    Prefixo(g, QString());
    Campo(g, tcStr, QStringLiteral("CNPJ"), 14, 14, 1, g.CNPJ());
    // The field named for the batch is filled from Protocolo; NumeroLote is not read by this
    // query.
    Campo(g, tcStr, QStringLiteral("cLote"), 1, 15, 1, g.Protocolo);
}

void sitCONAM(TNFSeG &g)
{
    conamProtocolo(g, QStringLiteral("Sdt_consultaprotocoloin"));
}

void sitSP(TNFSeG &g)
{
    spLote(g, true);
}

// Only proBetha may omit an empty registration here, whereas url and rpsPadrao allow it for
// proBethav2 as well. The provider group gets no extra fields, so it is closed right after it is
// opened.
void sitPadrao(TNFSeG &g)
{
    AbrirPrestador(g, AgruparPadrao(g), Em(g, kBetha));
    FecharPrestador(g);
    campoProtocolo(g);
}

// A provider without a row gets sitPadrao, unless kSemSitLote excludes it altogether.
constexpr LinhaFamilia kFamiliasSitLote[] = {
    {{proIssDSF, proSiat}, nada},
    {{proEquiplano}, equiplanoLote},
    {{proPublica}, sitPublica},
    {{proEL}, elProtocolo},
    {{proInfisc, proInfiscv11}, sitInfisc},
    {{proNFSeBrasil}, soProtocolo},
    {{proCONAM}, sitCONAM},
    {{proSP, proNotaBlu}, sitSP},
    {{proAssessorPublico}, assessorPublicoLote},
};

// Providers without a situation message; the view URL uses the same set, so a change here affects
// both calls. Exclusion comes before the family: a row in kFamiliasSitLote for a member would have
// no effect. proAgili is a member, proAgiliv2 is not.
constexpr ConjuntoProvedores kSemSitLote{
    profintelISS, proSaatri,    proGoiania,  proISSDigital, proISSe, pro4R,      proGovDigital, proFiorilli,
    proCoplan,    proProdata,   proAgili,    proVirtual,    proPVH,  proFreire,  proVitoria,    ProTecnos,
    proSisPMJP,   proSystemPro, proABRASFv1, proABRASFv2,   proSiam, proFriburgo};

// ---- View URL ----------------------------------------------------------------

void url(TNFSeG &g)
{
    // One writer serves every provider that has this message, so there is no family table for it.
    // The note number and the municipal tax code come after the closed provider group.
    AbrirPrestador(g, AgruparPadrao(g), Em(g, kBethas));
    FecharPrestador(g);
    Campo(g, tcStr, QStringLiteral("Numero"), 1, 15, 1, g.NumeroNFSe);
    Campo(g, tcStr, QStringLiteral("CodigoTributacaoMunicipio"), 1, 20, 0, g.CodigoTribMun);
}

// ---- Batch -------------------------------------------------------------------

void loteDSF(TNFSeG &g)
{
    AbrirCabecalhoDSF(g);
    Campo(g, tcStr, QStringLiteral("Versao"), 1, 5, 1, g.VersaoXML);
    // proCTA expects the protocol under this tag. With NumeroLote "15" and Protocolo "900" it
    // sends "900", while proIssDSF and proSiat send "15".
    Campo(g, tcStr, QStringLiteral("NumeroLote"), 1, 14, 1, Em(g, kCTA) ? g.Protocolo : g.NumeroLote);
    Grupo(g, QStringLiteral("/Cabecalho"));
}

// Only version 1 messages end with their layout version. The test is kept here so that the three
// Agili queries can call it as their last step without repeating it.
void versaoAgili(TNFSeG &g)
{
    if (g.VersaoNFSe == TVersaoNFSe::ve100)
        Campo(g, tcStr, QStringLiteral("Versao"), 4, 4, 1, QStringLiteral("1.00"));
}

void loteAgili(TNFSeG &g)
{
    // Passing true asks for the "IdentificacaoPrestador" group with the digital key, in both
    // layout versions; the cancellation does so only for version 1.
    GerarPrestadorAgili(g, true);
    campoProtocolo(g);
    versaoAgili(g);
}

void loteCONAM(TNFSeG &g)
{
    conamProtocolo(g, QStringLiteral("Sdt_consultanotasprotocoloin"));
}

void loteSP(TNFSeG &g)
{
    spLote(g, false);
}

void loteSMARAPD(TNFSeG &g)
{
    // The elements are joined by hand and written as raw text, so the protocol has to be escaped
    // here; an ampersand in it would otherwise break the XML.
    Texto(g, QStringLiteral("<recibo><codrecibo>") + Escapar(g.Protocolo) +
                 QStringLiteral("</codrecibo></recibo>"));
}

void loteIPM(TNFSeG &g)
{
    Grupo(g, QStringLiteral("nfse"));
    Grupo(g, QStringLiteral("pesquisa"));
    // The search is made by the protocol alone. The three fields after it are sent without a
    // value, and their minimum size of 0 is what makes an empty text acceptable.
    Campo(g, tcStr, QStringLiteral("codigo_autenticidade"), 1, 16, 0, g.Protocolo);
    Campo(g, tcStr, QStringLiteral("numero"), 0, 9, 1, QString());
    Campo(g, tcStr, QStringLiteral("serie"), 0, 1, 1, QString());
    Campo(g, tcStr, QStringLiteral("cadastro"), 0, 9, 1, QString());
    Grupo(g, QStringLiteral("/pesquisa"));
    Grupo(g, QStringLiteral("/nfse"));
}

// Searches by NumeroLote, not by protocol. The provider number is written both before and inside
// the "Consulta" group.
void loteGeisWeb(TNFSeG &g)
{
    Campo(g, tcStr, QStringLiteral("CnpjCpf"), 1, 15, 1, g.CNPJ());
    Grupo(g, QStringLiteral("Consulta"));
    Campo(g, tcStr, QStringLiteral("CnpjCpfPrestador"), 1, 15, 1, g.CNPJ());
    Campo(g, tcStr, QStringLiteral("NumeroLote"), 1, 15, 1, g.NumeroLote);
    Grupo(g, QStringLiteral("/Consulta"));
}

// Adds password and secret phrase for proISSDigital and does nothing for the others, so the shared
// writers call it without a test. It must run between AbrirPrestador and FecharPrestador, since
// the fields belong inside the provider group.
void senhaFraseISSDigital(TNFSeG &g)
{
    if (!Em(g, kISSDigital))
        return;
    Campo(g, tcStr, QStringLiteral("Senha"), 6, 10, 1, g.SenhaWeb);
    Campo(g, tcStr, QStringLiteral("FraseSecreta"), 6, 20, 1, g.FraseSecreta);
}

// Follows the same rule as senhaFraseISSDigital: called while the provider group is open, and
// without effect for providers other than proAdm.
void keyAuthAdm(TNFSeG &g)
{
    if (Em(g, kAdm))
        GerarCamposKeyAuth(g);
}

// The default batch query: the provider group with its provider-specific additions, then the
// protocol. The group stays open until the additions are written; moving FecharPrestador up would
// put them beside the group instead of inside it.
void lotePadrao(TNFSeG &g)
{
    // The last argument adds "RazaoSocial" for ProTecnos only; proBetha is the one that may leave
    // an empty registration out.
    AbrirPrestador(g, AgruparPadrao(g), Em(g, kBetha), Em(g, kProTecnos));
    senhaFraseISSDigital(g);
    keyAuthAdm(g);
    FecharPrestador(g);
    campoProtocolo(g);
}

// Sigep differs from the default only by the credentials in front, so changes to lotePadrao reach
// it as well. The RPS and NFS-e queries are built the same way.
void loteSigep(TNFSeG &g)
{
    GerarCredenciaisSigep(g);
    lotePadrao(g);
}

// The rows with nada send no body for this call although the provider has one for others, so a
// provider's rows have to be read table by table.
constexpr LinhaFamilia kFamiliasLote[] = {
    {{proIssDSF, proCTA, proSiat}, loteDSF},
    {{proEquiplano}, equiplanoLote},
    {{proAgili, proAgiliv2}, loteAgili},
    {{proEL}, elProtocolo},
    {{proInfisc, proInfiscv11}, nada},
    {{proNFSeBrasil}, soProtocolo},
    {{proCONAM}, loteCONAM},
    {{proSP, proNotaBlu}, loteSP},
    {{proSMARAPD}, loteSMARAPD},
    {{proIPM}, loteIPM},
    {{proAssessorPublico}, assessorPublicoLote},
    {{proGeisWeb}, loteGeisWeb},
    {{proSigep}, loteSigep},
};

// ---- NFS-e by RPS --------------------------------------------------------------

void rpsDSF(TNFSeG &g)
{
    // The header is left open by this call and takes two more fields before it is closed. The RPS
    // to look up are not written field by field; they arrive as XML in Notas and go inside "Lote".
    AbrirCabecalhoDSF(g);
    Campo(g, tcStr, QStringLiteral("transacao"), 1, 14, 1, Booleano(g.Transacao));
    Campo(g, tcStr, QStringLiteral("Versao"), 1, 5, 1, g.VersaoXML);
    Grupo(g, QStringLiteral("/Cabecalho"));
    Texto(g, QStringLiteral("<Lote") + g.aIdentificador() + QLatin1Char('>') + g.Notas +
                 QStringLiteral("</Lote>"));
}

// The RPS comes before the provider here, while the batch and NFS-e queries of this family start
// with the provider. The issuer number is always "1".
void rpsEquiplano(TNFSeG &g)
{
    Prefixo(g, QString());
    Grupo(g, QStringLiteral("rps"));
    Campo(g, tcStr, QStringLiteral("nrRps"), 1, 15, 1, g.NumeroRps);
    Campo(g, tcStr, QStringLiteral("nrEmissorRps"), 1, 1, 1, QStringLiteral("1"));
    Grupo(g, QStringLiteral("/rps"));
    GerarPrestadorEquiplano(g);
}

// The RPS type as Agili codes it: "-2", "-4", "-5", empty for the fourth type.
QString tipoRpsAgili(const QString &tipo)
{
    bool ok = false;
    // Works on the enumeration, not on the text, so the accepted spellings are decided by
    // StrToTipoRPS alone. There is no default branch, which lets the compiler warn when a new type
    // is added without a code; trNenhum leaves the switch and gives the empty text.
    switch (StrToTipoRPS(ok, tipo)) {
    case trRPS:
        return QStringLiteral("-2");
    case trNFConjugada:
        return QStringLiteral("-4");
    case trCupom:
        return QStringLiteral("-5");
    case trNenhum:
        break;
    }
    return QString();
}

// Writes the provider group itself instead of calling GerarPrestadorAgili, and changes the prefix
// several times: Prefixo3 for the groups, Prefixo4 for the fields inside them.
void rpsAgili(TNFSeG &g)
{
    // The city hall's CNPJ is sent only with the version 1 layout, and before any prefix is chosen
    // here, so it gets the one the writer already has.
    if (g.VersaoNFSe == TVersaoNFSe::ve100)
        Campo(g, tcStr, QStringLiteral("UnidadeGestora"), 14, 14, 1, g.CNPJPrefeitura());
    Prefixo(g, g.Prefixo3);
    Grupo(g, QStringLiteral("IdentificacaoRps") + g.aNameSpace());
    Prefixo(g, g.Prefixo4);
    Campo(g, tcStr, QStringLiteral("Numero"), 1, 15, 1, g.NumeroRps);
    Campo(g, tcStr, QStringLiteral("Serie"), 1, 5, 1, g.SerieRps);
    Campo(g, tcStr, QStringLiteral("Tipo"), 1, 1, 1, tipoRpsAgili(g.TipoRps));
    Prefixo(g, g.Prefixo3);
    Grupo(g, QStringLiteral("/IdentificacaoRps"));
    Grupo(g, QStringLiteral("IdentificacaoPrestador"));
    // Written before the switch to Prefixo4, so the digital key carries the outer prefix, unlike
    // the number and the registration after it.
    Campo(g, tcStr, QStringLiteral("ChaveDigital"), 1, 32, 1, g.ChaveAcessoPrefeitura);
    Prefixo(g, g.Prefixo4);
    GerarGrupoCPFCNPJ(g, g.CNPJ(), true, false);
    Campo(g, tcStr, QStringLiteral("InscricaoMunicipal"), 1, 15, 1, g.IM);
    Prefixo(g, g.Prefixo3);
    Grupo(g, QStringLiteral("/IdentificacaoPrestador"));
    versaoAgili(g);
}

// The RPS is identified by its number alone; series and type are not sent to this provider.
void rpsEL(TNFSeG &g)
{
    Prefixo(g, QString());
    Campo(g, tcStr, QStringLiteral("identificacaoPrestador"), 11, 14, 1, g.CNPJ());
    Campo(g, tcStr, QStringLiteral("identificacaoRps"), 1, 15, 1, g.NumeroRps);
}

// Prefixes are used in reverse: Prefixo4 on the groups and Prefixo3 on the fields. Each change of
// level therefore needs its own Prefixo call, also before a closing tag.
void rpsGoverna(TNFSeG &g)
{
    const bool v4 = g.CodMunicipio == kMunicipioGovernaV4;
    Prefixo(g, g.Prefixo4);
    Grupo(g, QStringLiteral("ConsultaRps"));
    Prefixo(g, g.Prefixo3);
    Campo(g, tcStr, QStringLiteral("CodCadBic"), 1, 10, 1, g.IM);
    // For municipality 3104007 the version is "4" with a maximum size of 1; for the others it is
    // "1" with a maximum of 10. The value sent has one character in both cases.
    Campo(g, tcStr, QStringLiteral("VrsArq"), 1, v4 ? 1 : 10, 1,
          v4 ? QStringLiteral("4") : QStringLiteral("1"));
    Campo(g, tcStr, QStringLiteral("ChvAcs"), 1, 30, 1, g.ChaveAcessoPrefeitura);
    Prefixo(g, g.Prefixo4);
    Grupo(g, QStringLiteral("InfConsultaRPS"));
    Prefixo(g, g.Prefixo3);
    Campo(g, tcStr, QStringLiteral("NumRPS"), 1, 10, 1, g.NumeroRps);
    Campo(g, tcStr, QStringLiteral("CodVer"), 1, 10, 1, g.CodVerificacaoRPS);
    Prefixo(g, g.Prefixo4);
    Grupo(g, QStringLiteral("/InfConsultaRPS"));
    Grupo(g, QStringLiteral("/ConsultaRps"));
}

void rpsSP(TNFSeG &g)
{
    AbrirCabecalhoSP(g);
    // Nothing is added to the header, but AbrirCabecalhoSP leaves it open, so it must be closed
    // before "Detalhe".
    Grupo(g, QStringLiteral("/Cabecalho"));
    Grupo(g, QStringLiteral("Detalhe xmlns=\"\""));
    Grupo(g, QStringLiteral("ChaveRPS"));
    Campo(g, tcStr, QStringLiteral("InscricaoPrestador"), 1, 11, 1, g.IM);
    Campo(g, tcStr, QStringLiteral("SerieRPS"), 1, 2, 1, g.SerieRps);
    Campo(g, tcStr, QStringLiteral("NumeroRPS"), 1, 12, 1, g.NumeroRps);
    Grupo(g, QStringLiteral("/ChaveRPS"));
    Grupo(g, QStringLiteral("/Detalhe"));
}

void rpsIPM(TNFSeG &g)
{
    Grupo(g, QStringLiteral("consulta_rps"));
    // Uses the SIAFI code given in CodMunicipioTOM directly, without deriving it from the IBGE
    // code. An unset code is sent as "0", which the size of 1 to 4 accepts.
    Campo(g, tcStr, QStringLiteral("cidade"), 1, 4, 1, QString::number(g.CodMunicipioTOM));
    Campo(g, tcStr, QStringLiteral("serie_rps"), 1, 2, 1, g.SerieRps);
    Campo(g, tcStr, QStringLiteral("numero_rps"), 1, 9, 1, g.NumeroRps);
    Grupo(g, QStringLiteral("/consulta_rps"));
}

// Looks the note up by registration and verification code; the RPS number, series and type are not
// read.
void rpsGiap(TNFSeG &g)
{
    Grupo(g, QStringLiteral("consulta"));
    Campo(g, tcStr, QStringLiteral("inscricaoMunicipal"), 1, 11, 1, g.IM);
    Campo(g, tcStr, QStringLiteral("codigoVerificacao"), 1, 2, 1, g.CodVerificacaoRPS);
    Grupo(g, QStringLiteral("/consulta"));
}

constexpr ConjuntoProvedores kSemSerieTipo{proMegaSoft};
// Providers whose number is grouped in this query even with a version 1 layout. pro4R is the
// addition to what AgruparPadrao gives, so the general function cannot replace the test that uses
// this set.
constexpr ConjuntoProvedores kAgruparRps{proISSNet, pro4R, proActcon};
constexpr ConjuntoProvedores kToken{proAsten};

// The default query by RPS: the identification of the RPS, then the provider group. The
// provider-specific fields go in before the group is closed, each written only for its own
// provider.
void rpsPadrao(TNFSeG &g)
{
    Prefixo(g, g.Prefixo3);
    // The namespace text is attached to the opening tag only. The fields inside switch to
    // Prefixo4, and the prefix is set back before the closing tag.
    Grupo(g, QStringLiteral("IdentificacaoRps") + g.aNameSpace());
    Prefixo(g, g.Prefixo4);
    Campo(g, tcStr, QStringLiteral("Numero"), 1, 15, 1, g.NumeroRps);
    // proMegaSoft identifies the RPS by number alone. For the others the type is sent as the
    // caller gave it, without the translation that tipoRpsAgili makes.
    if (!Em(g, kSemSerieTipo)) {
        Campo(g, tcStr, QStringLiteral("Serie"), 1, 5, 1, g.SerieRps);
        Campo(g, tcStr, QStringLiteral("Tipo"), 1, 1, 1, g.TipoRps);
    }
    Prefixo(g, g.Prefixo3);
    Grupo(g, QStringLiteral("/IdentificacaoRps"));
    // At ve100 pro4R gets the grouped number here, while in lotePadrao, which asks AgruparPadrao,
    // it does not. ProTecnos also gets its company name, and both Betha providers may omit an
    // empty registration.
    AbrirPrestador(g, g.VersaoNFSe != TVersaoNFSe::ve100 || Em(g, kAgruparRps), Em(g, kBethas),
                   Em(g, kProTecnos));
    if (Em(g, kToken))
        Campo(g, tcStr, QStringLiteral("Token"), 1, 30, 1, g.ChaveAcessoPrefeitura);
    senhaFraseISSDigital(g);
    keyAuthAdm(g);
    FecharPrestador(g);
}

void rpsSigep(TNFSeG &g)
{
    GerarCredenciaisSigep(g);
    rpsPadrao(g);
}

// proSigIss sends XML prepared by the caller, and the Infisc providers and proNFSeBrasil send no
// body. Providers without a row get rpsPadrao.
constexpr LinhaFamilia kFamiliasRps[] = {
    {{proIssDSF, proCTA, proSiat}, rpsDSF},
    {{proEquiplano}, rpsEquiplano},
    {{proAgili, proAgiliv2}, rpsAgili},
    {{proEL}, rpsEL},
    {{proInfisc, proInfiscv11, proNFSeBrasil}, nada},
    {{proGoverna}, rpsGoverna},
    {{proSP, proNotaBlu}, rpsSP},
    {{proIPM}, rpsIPM},
    {{proGiap}, rpsGiap},
    {{proSigIss}, soNotas},
    {{proSigep}, rpsSigep},
};

// ---- NFS-e -------------------------------------------------------------------

constexpr ConjuntoProvedores kNotaInicial{proIssDSF, proSiat};
constexpr ConjuntoProvedores kNumeroLote{proSiat};

// The three providers share the header and the period and differ by two fields: proIssDSF adds the
// first note number, proSiat adds that and the batch number, proCTA adds neither. The whole query
// lives in the header, so no batch follows it.
void nfseDSF(TNFSeG &g)
{
    AbrirCabecalhoDSF(g);
    Campo(g, tcStr, QStringLiteral("InscricaoMunicipalPrestador"), 1, 15, 1, g.IM);
    Campo(g, tcDat, QStringLiteral("dtInicio"), 10, 10, 1, Data(g.DataInicial));
    Campo(g, tcDat, QStringLiteral("dtFim"), 10, 10, 1, Data(g.DataFinal));
    if (Em(g, kNotaInicial))
        Campo(g, tcStr, QStringLiteral("NotaInicial"), 1, 15, 0, g.NumeroNFSe);
    if (Em(g, kNumeroLote))
        Campo(g, tcStr, QStringLiteral("NumeroLote"), 1, 12, 1, g.NumeroLote);
    Campo(g, tcStr, QStringLiteral("Versao"), 1, 5, 1, g.VersaoXML);
    Grupo(g, QStringLiteral("/Cabecalho"));
}

void nfseEquiplano(TNFSeG &g)
{
    GerarPrestadorEquiplano(g);
    // Number and period exclude each other, and the number wins: with NumeroNFSe filled the dates
    // are ignored. Without it the period is written even if the dates are not set; Data then
    // supplies the empty date.
    if (!g.NumeroNFSe.isEmpty()) {
        Campo(g, tcStr, QStringLiteral("nrNfse"), 1, 14, 1, g.NumeroNFSe);
    } else {
        Grupo(g, QStringLiteral("periodoEmissao"));
        Campo(g, tcDat, QStringLiteral("dtInicial"), 10, 10, 1, Data(g.DataInicial));
        Campo(g, tcDat, QStringLiteral("dtFinal"), 10, 10, 1, Data(g.DataFinal));
        Grupo(g, QStringLiteral("/periodoEmissao"));
    }
}

void nfseAgili(TNFSeG &g)
{
    Prefixo(g, QString());
    if (g.VersaoNFSe == TVersaoNFSe::ve100)
        Campo(g, tcStr, QStringLiteral("UnidadeGestora"), 14, 14, 1, g.CNPJPrefeitura());
    GerarPrestadorAgili(g, true);
    // The service searches a range, so a single note is asked for by giving its number as both
    // ends: "57" becomes 57 to 57.
    Campo(g, tcStr, QStringLiteral("NumeroNfseInicial"), 1, 15, 1, g.NumeroNFSe);
    Campo(g, tcStr, QStringLiteral("NumeroNfseFinal"), 1, 15, 1, g.NumeroNFSe);
    versaoAgili(g);
}

// A flat list with no groups, in which the number, the period, the taker and the intermediary are
// written without testing whether they are filled. The caller's choice of filter shows only in
// which values are empty.
void nfseEL(TNFSeG &g)
{
    Prefixo(g, QString());
    Campo(g, tcStr, QStringLiteral("identificacaoPrestador"), 11, 14, 1, g.CNPJ());
    Campo(g, tcStr, QStringLiteral("numeroNfse"), 1, 15, 1, g.NumeroNFSe);
    Campo(g, tcDat, QStringLiteral("dataInicial"), 10, 10, 1, Data(g.DataInicial));
    Campo(g, tcDat, QStringLiteral("dataFinal"), 10, 10, 1, Data(g.DataFinal));
    Campo(g, tcStr, QStringLiteral("identificacaoTomador"), 11, 14, 1, g.CNPJTomador());
    Campo(g, tcStr, QStringLiteral("identificacaoItermediarioServico"), 11, 14, 1, g.CNPJInter());
}

void nfseInfisc(TNFSeG &g)
{
    Campo(g, tcStr, QStringLiteral("CNPJ"), 14, 14, 1, g.CNPJ());
    // The same number is used for both ends of the range, so one note is requested. Period and
    // series follow with an occurrence of 0, where the number has 1.
    Campo(g, tcStr, QStringLiteral("notaInicial"), 1, 15, 1, g.NumeroNFSe);
    Campo(g, tcStr, QStringLiteral("notaFinal"), 1, 15, 1, g.NumeroNFSe);
    Campo(g, tcDat, QStringLiteral("emissaoInicial"), 10, 10, 0, Data(g.DataInicial));
    Campo(g, tcDat, QStringLiteral("emissaoFinal"), 10, 10, 0, Data(g.DataFinal));
    Campo(g, tcStr, QStringLiteral("serieNotaFiscal"), 1, 15, 0, g.SerieNFSe);
}

void nfseGoverna(TNFSeG &g)
{
    Prefixo(g, g.Prefixo3);
    Campo(g, tcStr, QStringLiteral("CodCadBic"), 1, 15, 1, g.IMTomador);
    Campo(g, tcStr, QStringLiteral("ChvAcs"), 1, 15, 1, g.SerieNFSe);
    Campo(g, tcStr, QStringLiteral("NumNot"), 1, 15, 1, g.NumeroNFSe);
    Campo(g, tcStr, QStringLiteral("CodVer"), 1, 15, 1, g.NomeInter);
}

void nfseSP(TNFSeG &g)
{
    AbrirCabecalhoSP(g);
    Grupo(g, QStringLiteral("/Cabecalho"));
    Grupo(g, QStringLiteral("Detalhe xmlns=\"\""));
    Grupo(g, QStringLiteral("ChaveNFe"));
    Campo(g, tcStr, QStringLiteral("InscricaoPrestador"), 1, 11, 1, g.IM);
    Campo(g, tcStr, QStringLiteral("Numero"), 1, 12, 1, g.NumeroNFSe);
    Grupo(g, QStringLiteral("/ChaveNFe"));
    Grupo(g, QStringLiteral("/Detalhe"));
}

void nfseSigIss(TNFSeG &g)
{
    Prefixo(g, g.Prefixo4);
    Grupo(g, QStringLiteral("ConsultarNotaPrestador"));
    Grupo(g, QStringLiteral("DadosPrestador"));
    // The municipal registration field is filled from the web user, not from IM.
    Campo(g, tcStr, QStringLiteral("ccm"), 1, 15, 0, g.UserWeb);
    Campo(g, tcStr, QStringLiteral("cnpj"), 11, 14, 1, g.CNPJ());
    Campo(g, tcStr, QStringLiteral("senha"), 1, 10, 1, g.SenhaWeb);
    Grupo(g, QStringLiteral("/DadosPrestador"));
    // Only the digits of the number are kept, so separators typed by the user are dropped:
    // "12-345" is sent as "12345". The size limit of 10 applies to what remains.
    Campo(g, tcStr, QStringLiteral("nota"), 1, 10, 1, dfeutil::SomenteDigitos(g.NumeroNFSe));
    Grupo(g, QStringLiteral("/ConsultarNotaPrestador"));
}

void nfseGeisWeb(TNFSeG &g)
{
    Campo(g, tcStr, QStringLiteral("CnpjCpf"), 1, 15, 1, g.CNPJ());
    Grupo(g, QStringLiteral("Consulta"));
    Campo(g, tcStr, QStringLiteral("CnpjCpfPrestador"), 1, 15, 1, g.CNPJ());
    // One number fills three fields: the note itself and both ends of the range. The dates and the
    // page are written as well, whether or not a number is given.
    Campo(g, tcStr, QStringLiteral("NumeroNfse"), 1, 15, 1, g.NumeroNFSe);
    Campo(g, tcDat, QStringLiteral("DtInicial"), 1, 10, 1, Data(g.DataInicial));
    Campo(g, tcDat, QStringLiteral("DtFinal"), 1, 10, 1, Data(g.DataFinal));
    Campo(g, tcStr, QStringLiteral("NumeroInicial"), 1, 15, 1, g.NumeroNFSe);
    Campo(g, tcStr, QStringLiteral("NumeroFinal"), 1, 15, 1, g.NumeroNFSe);
    Campo(g, tcInt, QStringLiteral("Pagina"), 1, 6, 1, g.Pagina);
    Grupo(g, QStringLiteral("/Consulta"));
}

// Providers that take the note number as a range instead of a single field.
constexpr ConjuntoProvedores kFaixa{proWebISSv2, proPublica,   proPVH, ProTecnos,
                                    proSisPMJP,  proSystemPro, proRLZ};
// Providers that never get the period, even with both dates set. Both are also in kFaixa and
// kPagina, so they search by number range and page.
constexpr ConjuntoProvedores kSemPeriodo{proWebISSv2, proPVH};
constexpr ConjuntoProvedores kPagina{proWebISSv2, profintelISS, proDigifred,  proFiorilli, proPVH,
                                     ProTecnos,   proSisPMJP,   proSystemPro, proPronimv2, proRLZ};

// The default NFS-e query. After the provider group the filters are independent blocks: number,
// period, taker, intermediary and page are each added when their own condition holds, so several
// can go together or none at all. Each block that changes the prefix sets it back to Prefixo3,
// which the next one relies on.
void nfsePadrao(TNFSeG &g)
{
    AbrirPrestador(g, AgruparPadrao(g), Em(g, kBetha));
    senhaFraseISSDigital(g);
    FecharPrestador(g);

    if (!g.NumeroNFSe.isEmpty()) {
        if (Em(g, kFaixa)) {
            // The range and its numbers keep the outer prefix.
            Grupo(g, QStringLiteral("Faixa"));
            // Both ends get the same number, so the range holds one note: "57" is sent as 57 to
            // 57.
            Campo(g, tcStr, QStringLiteral("NumeroNfseInicial"), 1, 15, 1, g.NumeroNFSe);
            Campo(g, tcStr, QStringLiteral("NumeroNfseFinal"), 1, 15, 1, g.NumeroNFSe);
            Grupo(g, QStringLiteral("/Faixa"));
        } else {
            // The single field carries the namespace text itself; in the range form neither the
            // group nor its numbers do.
            Campo(g, tcStr, QStringLiteral("NumeroNfse"), 1, 15, 1, g.NumeroNFSe, g.aNameSpace());
        }
    }

    // Both dates are required. With just one of them valid the whole period is left out, with no
    // alert from this function.
    if (g.DataInicial.isValid() && g.DataFinal.isValid() && !Em(g, kSemPeriodo)) {
        Prefixo(g, g.Prefixo3);
        Grupo(g, QStringLiteral("PeriodoEmissao") + g.aNameSpace());
        Prefixo(g, g.Prefixo4);
        Campo(g, tcDat, QStringLiteral("DataInicial"), 10, 10, 1, Data(g.DataInicial));
        Campo(g, tcDat, QStringLiteral("DataFinal"), 10, 10, 1, Data(g.DataFinal));
        Prefixo(g, g.Prefixo3);
        Grupo(g, QStringLiteral("/PeriodoEmissao"));
    }

    // Either the number or the registration is enough to add the taker. Once the group is opened
    // both are written, so the missing one is handed to the writer empty.
    if (!g.CNPJTomador().isEmpty() || !g.IMTomador.isEmpty()) {
        Prefixo(g, g.Prefixo3);
        Grupo(g, QStringLiteral("Tomador") + g.aNameSpace());
        Prefixo(g, g.Prefixo4);
        // The taker's number is grouped in every layout version; that of the intermediary below
        // follows AgruparPadrao.
        GerarGrupoCPFCNPJ(g, g.CNPJTomador(), true, false);
        Campo(g, tcStr, QStringLiteral("InscricaoMunicipal"), 1, 15, 1, g.IMTomador);
        Prefixo(g, g.Prefixo3);
        Grupo(g, QStringLiteral("/Tomador"));
    }

    // Stricter than the taker: name and number must both be present. A registration alone, or a
    // name without a number, adds nothing.
    if (!g.NomeInter.isEmpty() && !g.CNPJInter().isEmpty()) {
        Prefixo(g, g.Prefixo3);
        Grupo(g, QStringLiteral("IntermediarioServico") + g.aNameSpace());
        Prefixo(g, g.Prefixo4);
        Campo(g, tcStr, QStringLiteral("RazaoSocial"), 1, 115, 1, g.NomeInter);
        GerarGrupoCPFCNPJ(g, g.CNPJInter(), AgruparPadrao(g), false);
        Campo(g, tcStr, QStringLiteral("InscricaoMunicipal"), 1, 15, 1, g.IMInter);
        Prefixo(g, g.Prefixo3);
        Grupo(g, QStringLiteral("/IntermediarioServico"));
    }

    // Written last and without a test of the value, so a page the caller has not set goes out as
    // its initial 0.
    if (Em(g, kPagina))
        Campo(g, tcInt, QStringLiteral("Pagina"), 1, 6, 1, g.Pagina);
}

void nfseSigep(TNFSeG &g)
{
    GerarCredenciaisSigep(g);
    nfsePadrao(g);
}

// The web-fiscal row points straight at the shared block function, which has the signature of a
// family writer and already writes the whole query.
constexpr LinhaFamilia kFamiliasNFSe[] = {
    {{proIssDSF, proCTA, proSiat}, nfseDSF},
    {{proEquiplano}, nfseEquiplano},
    {{proAgili, proAgiliv2}, nfseAgili},
    {{proEL}, nfseEL},
    {{proInfisc, proInfiscv11}, nfseInfisc},
    {{proGoverna}, nfseGoverna},
    {{proSP, proNotaBlu}, nfseSP},
    {{proSigIss}, nfseSigIss},
    {{proWebFisco}, GerarCamposWebFisco},
    {{proGeisWeb}, nfseGeisWeb},
    {{proSigep}, nfseSigep},
};

} // namespace nfseg_consultas

QString TNFSeG::GerarDadosConsSitLote()
{
    // The family is looked up before Gerar runs and depends on Provedor alone. For an excluded
    // provider the lookup still returns a writer, but Gerar does not use it.
    return nfseg::Gerar(
        *this, nfseg::FamiliaDe(nfseg_consultas::kFamiliasSitLote, nfseg_consultas::sitPadrao, Provedor),
        nfseg_consultas::kSemSitLote);
}

QString TNFSeG::GerarDadosConsURL()
{
    // Excludes the same providers as the situation query and passes the single writer directly,
    // without a table lookup.
    return nfseg::Gerar(*this, nfseg_consultas::url, nfseg_consultas::kSemSitLote);
}

QString TNFSeG::GerarDadosConsLote()
{
    // Only the two generic ABRASF providers are excluded here. proSiam is not, unlike in the two
    // queries below, so it gets the default batch message.
    return nfseg::Gerar(
        *this, nfseg::FamiliaDe(nfseg_consultas::kFamiliasLote, nfseg_consultas::lotePadrao, Provedor),
        nfseg_consultas::kSemMensagemConsultas);
}

QString TNFSeG::GerarDadosConsNFSeRps()
{
    return nfseg::Gerar(*this,
                        nfseg::FamiliaDe(nfseg_consultas::kFamiliasRps, nfseg_consultas::rpsPadrao, Provedor),
                        nfseg_consultas::kSemMensagemRps);
}

QString TNFSeG::GerarDadosConsNFSe()
{
    // Uses the same exclusions as the query by RPS and the cancellation, so adding a provider to
    // that set silences all three calls.
    return nfseg::Gerar(
        *this, nfseg::FamiliaDe(nfseg_consultas::kFamiliasNFSe, nfseg_consultas::nfsePadrao, Provedor),
        nfseg_consultas::kSemMensagemRps);
}
