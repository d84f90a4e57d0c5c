// The cancellation message (a family body inside the family's wrapping),
// which the substitution reuses, and the two session messages.
#include "nfseconversao.h"
#include "nfsenfseg.h"
#include "nfsenfseg_blocos.h"
#include "writers/nfsenfsew_abrasfv2.h"

#include "dateutils.h"
#include "formatting.h"

namespace nfseg_cancelamento {

using namespace nfseg;

// Writes the number of the note to cancel, taken from NumeroNFSe, with a size of 1 to 15. Only the
// tag changes between families, so a caller passes its own spelling ("nrNfse", "Numero", "numero")
// or takes the default. The tag gets whatever prefix the writer has at that moment, so the caller
// sets the prefix first.
void campoNumeroNfse(TNFSeG &g, const QString &tag = QStringLiteral("NumeroNfse"))
{
    Campo(g, tcStr, tag, 1, 15, 1, g.NumeroNFSe);
}

// Also uses the writer's current prefix, and writes the field without testing IM. A family that
// must leave an empty registration out has to test before calling, as cancPadrao does for the
// Betha providers.
void campoInscricao(TNFSeG &g)
{
    Campo(g, tcStr, QStringLiteral("InscricaoMunicipal"), 1, 15, 1, g.IM);
}

// The prefix is state of the writer and lasts until the next Prefixo call. Here the group tags and
// the note number go without one and only the two inner fields carry Prefixo4, so it is cleared
// again before the closing tag; otherwise that tag would not match its opening.
void cancGINFES(TNFSeG &g)
{
    Prefixo(g, QString());
    Grupo(g, QStringLiteral("Prestador"));
    Prefixo(g, g.Prefixo4);
    Campo(g, tcStr, QStringLiteral("Cnpj"), 14, 14, 1, g.CNPJ());
    campoInscricao(g);
    Prefixo(g, QString());
    Grupo(g, QStringLiteral("/Prestador"));
    campoNumeroNfse(g);
}

// AbrirCabecalhoDSF leaves "Cabecalho" open so that the two fields here still fall inside it; the
// group must be closed before the batch text starts.
void cancDSF(TNFSeG &g)
{
    AbrirCabecalhoDSF(g);
    Campo(g, tcStr, QStringLiteral("transacao"), 1, 5, 1, Booleano(g.Transacao));
    Campo(g, tcStr, QStringLiteral("Versao"), 1, 5, 1, g.VersaoXML);
    Grupo(g, QStringLiteral("/Cabecalho"));
    // The attribute text follows the tag name directly, so it has to bring its own leading space.
    // Notas is inserted unescaped because it is markup already; escaping it would turn the notes
    // into plain text.
    Texto(g, QStringLiteral("<Lote") + g.aIdentificador() + QLatin1Char('>') + g.Notas +
                 QStringLiteral("</Lote>"));
}

void cancEquiplano(TNFSeG &g)
{
    GerarPrestadorEquiplano(g);
    campoNumeroNfse(g, QStringLiteral("nrNfse"));
    Campo(g, tcStr, QStringLiteral("dsMotivoCancelamento"), 1, 255, 1, g.MotivoCanc);
}

// This family's row in kEnvoltorios opens only "Pedido", so "InfPedidoCancelamento" is opened and
// closed here. Moving the provider to the default wrapping without changing this body would write
// that element twice.
void cancIssCuritiba(TNFSeG &g)
{
    Prefixo(g, QString());
    Grupo(g, QStringLiteral("InfPedidoCancelamento"));
    Grupo(g, QStringLiteral("IdentificacaoNfse"));
    Campo(g, tcStr, QStringLiteral("Cnpj"), 14, 14, 1, g.CNPJ());
    campoInscricao(g);
    campoNumeroNfse(g, QStringLiteral("Numero"));
    Grupo(g, QStringLiteral("/IdentificacaoNfse"));
    Grupo(g, QStringLiteral("/InfPedidoCancelamento"));
}

// The two layouts differ in three places: version 1 identifies the provider together with the
// digital key, and adds the justification and the layout version at the end. Version 2 stops after
// the cancellation code, so MotivoCanc is not sent there.
void cancAgili(TNFSeG &g)
{
    const bool v1 = g.VersaoNFSe == TVersaoNFSe::ve100;
    Prefixo(g, g.Prefixo4);
    Grupo(g, QStringLiteral("IdentificacaoNfse"));
    campoNumeroNfse(g, QStringLiteral("Numero"));
    GerarPrestadorAgili(g, v1);
    Grupo(g, QStringLiteral("/IdentificacaoNfse"));
    Campo(g, tcStr, QStringLiteral("CodigoCancelamento"), 1, 1, 1, g.CodigoCanc);
    if (v1) {
        Campo(g, tcStr, QStringLiteral("JustificativaCancelamento"), 1, 255, 1, g.MotivoCanc);
        // The literal has four characters, which is what the fixed size of 4 to 4 asks for;
        // another version text must keep that length or the size has to change with it.
        Campo(g, tcStr, QStringLiteral("Versao"), 4, 4, 1, QStringLiteral("1.00"));
    }
}

// Sets no prefix of its own. The provider number may have 11 digits (CPF) or 14 (CNPJ), hence the
// range instead of a fixed size.
void cancEL(TNFSeG &g)
{
    Campo(g, tcStr, QStringLiteral("identificacaoPrestador"), 11, 14, 1, g.CNPJ());
    campoNumeroNfse(g, QStringLiteral("numeroNfse"));
}

void cancEgoverneISS(TNFSeG &g)
{
    Prefixo(g, QStringLiteral("rgm:"));
    Campo(g, tcStr, QStringLiteral("ChaveAutenticacao"), 1, 36, 1, g.ChaveAcessoPrefeitura);
    // The limits 4 and 5 are the lengths of the two texts Booleano can give, "true" and "false".
    Campo(g, tcStr, QStringLiteral("Homologacao"), 4, 5, 1, Booleano(g.Transacao));
    campoNumeroNfse(g, QStringLiteral("NumeroNota"));
}

// The CNPJ field comes first and the caller's XML follows it unchanged, so whatever else the
// cancellation needs has to be in Notas already.
void cancInfisc(TNFSeG &g)
{
    Prefixo(g, QString());
    Campo(g, tcStr, QStringLiteral("CNPJ"), 14, 14, 1, g.CNPJ());
    Texto(g, g.Notas);
}

// The message is the RPS number alone, escaped as the text it is.
void cancNFSeBrasil(TNFSeG &g)
{
    Texto(g, Escapar(g.NumeroRps));
}

// The shortest decimal text of the value, with a point and no thousands separator.
QString decimalCurto(rtl::Currency valor)
{
    // raw() counts ten-thousandths, so dividing by 10000 gives the whole part and the remainder
    // gives four decimals. For 10.05 raw is 100500: whole part 10, remainder 500.
    const int64_t raw = valor.raw();
    // The sign is removed in unsigned arithmetic because negating the smallest int64_t would
    // overflow, which is undefined behaviour for a signed type.
    const uint64_t absoluto = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    QString texto = QString::number(absoluto / 10000);
    // The remainder is padded to four digits before the zeros on the right are cut. Without the
    // padding 10.05 would give "500" and end as "10.5"; with it "0500" becomes "05" and the result
    // is "10.05".
    QString fracao = QString::number(absoluto % 10000).rightJustified(4, QLatin1Char('0'));
    while (fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    // A whole amount loses all four decimals in the loop, so the point is left out too: 12 gives
    // "12" and zero gives "0", while 12.50 gives "12.5".
    if (!fracao.isEmpty())
        texto += QLatin1Char('.') + fracao;
    // The sign is put back from raw, not from the whole part, so that -0.5, whose whole part is 0,
    // still comes out as "-0.5".
    return raw < 0 ? QLatin1Char('-') + texto : texto;
}

void cancCONAM(TNFSeG &g)
{
    Prefixo(g, QString());
    g.Gerador().Opcoes.DecimalChar = QLatin1Char('.');
    // The namespace travels inside the tag text, and the closing call repeats the name alone. As a
    // default namespace it also covers the unprefixed elements inside, which is why the prefix was
    // cleared first.
    Grupo(g, QStringLiteral("Sdt_cancelanfe xmlns=\"NFe\""));
    Grupo(g, QStringLiteral("Login"));
    Campo(g, tcStr, QStringLiteral("CodigoUsuario"), 1, 36, 1, g.UserWeb);
    Campo(g, tcStr, QStringLiteral("CodigoContribuinte"), 1, 36, 1, g.SenhaWeb);
    Grupo(g, QStringLiteral("/Login"));
    Grupo(g, QStringLiteral("Nota"));
    Campo(g, tcStr, QStringLiteral("SerieNota"), 1, 36, 1, g.SerieNFSe);
    Campo(g, tcStr, QStringLiteral("NumeroNota"), 1, 36, 1, g.NumeroNFSe);
    Campo(g, tcStr, QStringLiteral("SerieRPS"), 1, 36, 1, g.SerieRps);
    Campo(g, tcStr, QStringLiteral("NumeroRps"), 1, 36, 1, g.NumeroRps);
    // Passed as text already formatted by decimalCurto, so the amount goes without padding zeros:
    // 150.00 is sent as "150".
    Campo(g, tcStr, QStringLiteral("ValorNota"), 1, 36, 1, decimalCurto(g.ValorNota));
    Campo(g, tcStr, QStringLiteral("MotivoCancelamento"), 1, 36, 1, g.MotivoCanc);
    Campo(g, tcStr, QStringLiteral("PodeCancelarGuia"), 1, 1, 1, QStringLiteral("S"));
    Grupo(g, QStringLiteral("/Nota"));
    Grupo(g, QStringLiteral("/Sdt_cancelanfe"));
}

// Here Prefixo4 belongs to the group and Prefixo3 to the fields, the reverse of what most bodies
// in this namespace do. The prefix must return to Prefixo4 before the group is closed.
void cancGoverna(TNFSeG &g)
{
    Prefixo(g, g.Prefixo4);
    Grupo(g, QStringLiteral("LoteCancelamento"));
    Prefixo(g, g.Prefixo3);
    Campo(g, tcStr, QStringLiteral("CodCadBic"), 1, 15, 1, g.IM);
    // Only the municipality 3104007 gets file version "4"; any other code, including an unset 0,
    // gets "1". rpsGoverna makes the same choice, so the two must change together.
    Campo(g, tcStr, QStringLiteral("VrsArq"), 1, 1, 1,
          g.CodMunicipio == kMunicipioGovernaV4 ? QStringLiteral("4") : QStringLiteral("1"));
    Campo(g, tcStr, QStringLiteral("ChvAcs"), 30, 30, 1, g.ChaveAcessoPrefeitura);
    Texto(g, g.Notas);
    Prefixo(g, g.Prefixo4);
    Grupo(g, QStringLiteral("/LoteCancelamento"));
}

void cancSP(TNFSeG &g)
{
    AbrirCabecalhoSP(g);
    Campo(g, tcStr, QStringLiteral("transacao"), 1, 5, 0, Booleano(g.Transacao));
    Grupo(g, QStringLiteral("/Cabecalho"));
    // The empty xmlns takes the group and its unprefixed children out of any default namespace
    // declared further out. The closing tag must name "Detalhe" alone.
    Grupo(g, QStringLiteral("Detalhe xmlns=\"\""));
    Grupo(g, QStringLiteral("ChaveNFe"));
    Campo(g, tcStr, QStringLiteral("InscricaoPrestador"), 1, 11, 1, g.IM);
    Campo(g, tcStr, QStringLiteral("NumeroNFe"), 1, 12, 1, g.NumeroNFSe);
    Grupo(g, QStringLiteral("/ChaveNFe"));
    Campo(g, tcStr, QStringLiteral("AssinaturaCancelamento"), 1, 2000, 1, g.AssinaturaCan);
    Grupo(g, QStringLiteral("/Detalhe"));
}

// The fields are written as raw elements by GerarElementoTexto, which escapes the values but takes
// no sizes. Length limits are therefore not checked for them here.
void cancSMARAPD(TNFSeG &g)
{
    Grupo(g, QStringLiteral("nfd"));
    GerarElementoTexto(g, QStringLiteral("inscricaomunicipalemissor"), g.IM);
    GerarElementoTexto(g, QStringLiteral("numeronf"), g.NumeroNFSe);
    GerarElementoTexto(g, QStringLiteral("motivocancelamento"), g.MotivoCanc);
    // The date is that of the moment the message is built, day first, taken from Agora. Agora must
    // hold a function: calling an empty std::function throws.
    GerarElementoTexto(g, QStringLiteral("datacancelamento"),
                       rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), g.Agora()));
    Grupo(g, QStringLiteral("/nfd"));
}

void cancIPM(TNFSeG &g)
{
    Grupo(g, QStringLiteral("solicitacao_cancelamento"));
    Grupo(g, QStringLiteral("prestador"));
    Campo(g, tcStr, QStringLiteral("cpfcnpj"), 1, 15, 1, g.CNPJ());
    // The city code is looked up from the IBGE code in CodMunicipio; CodMunicipioTOM is not read
    // here, although the query by RPS of the same provider uses it.
    Campo(g, tcStr, QStringLiteral("cidade"), 1, 4, 1, SiafiPorIbge(g.CodMunicipio));
    Grupo(g, QStringLiteral("/prestador"));
    Grupo(g, QStringLiteral("documentos"));
    Grupo(g, QStringLiteral("nfse"));
    campoNumeroNfse(g, QStringLiteral("numero"));
    Campo(g, tcStr, QStringLiteral("serie"), 1, 1, 1, g.SerieNFSe);
    Campo(g, tcStr, QStringLiteral("observacao"), 1, 1, 1, g.MotivoCanc);
    Grupo(g, QStringLiteral("/nfse"));
    Grupo(g, QStringLiteral("/documentos"));
    Grupo(g, QStringLiteral("/solicitacao_cancelamento"));
}

void cancGiap(TNFSeG &g)
{
    Grupo(g, QStringLiteral("cancelaNota"));
    GerarElementoTexto(g, QStringLiteral("numeroNota"), g.NumeroNFSe);
    GerarElementoTexto(g, QStringLiteral("codigoMotivo"), g.CodigoCanc);
    Grupo(g, QStringLiteral("/cancelaNota"));
}

// Operation "2" is the cancellation, and the inner text is asked for with its sequence part; the
// batch consultation uses "3" and asks for it without.
void cancAssessorPublico(TNFSeG &g)
{
    GerarExecuteAssessorPublico(g, QStringLiteral("2"), InternoAssessorPublico(g, true));
}

// The caller supplies the whole body as XML in Notas. The wrapping row of this family is empty, so
// nothing is put around it.
void soNotas(TNFSeG &g)
{
    Texto(g, g.Notas);
}

// The cancellation sends the same fields as the consultation and adds only the reason, so a change
// to GerarCamposWebFisco reaches both messages.
void cancWebFisco(TNFSeG &g)
{
    GerarCamposWebFisco(g);
    GerarCampoWebFisco(g, tcStr, QStringLiteral("obs"), 1, 100, g.MotivoCanc);
}

// The same number goes out twice, once for the message and once inside the "Cancela" group.
void cancGeisWeb(TNFSeG &g)
{
    Campo(g, tcStr, QStringLiteral("CnpjCpf"), 1, 15, 1, g.CNPJ());
    Grupo(g, QStringLiteral("Cancela"));
    Campo(g, tcStr, QStringLiteral("CnpjCpfPrestador"), 1, 15, 1, g.CNPJ());
    campoNumeroNfse(g);
    Grupo(g, QStringLiteral("/Cancela"));
}

// All tags go without prefix, as do those of aberturaAdm and fechamentoAdm around them. The key
// fields must be written before the identification group is closed, since they belong inside it.
void cancAdm(TNFSeG &g)
{
    Prefixo(g, QString());
    Grupo(g, QStringLiteral("IdentificacaoNfse"));
    campoNumeroNfse(g, QStringLiteral("Numero"));
    GerarGrupoCPFCNPJ(g, g.CNPJ(), true, false);
    campoInscricao(g);
    GerarCamposKeyAuth(g);
    Grupo(g, QStringLiteral("/IdentificacaoNfse"));
}

constexpr ConjuntoProvedores kIdCentiCanc{proCenti};
// Providers that group the number even with a version 1 layout. This set differs from the ones
// behind AgruparPadrao and rpsPadrao: proISSNet is in both of those but not here, so the three
// cannot simply be merged.
constexpr ConjuntoProvedores kAgruparCanc{pro4R, proActcon};
constexpr ConjuntoProvedores kSigep{proSigep};
constexpr ConjuntoProvedores kCodigoVerificacao{proSigep, proCenti};
constexpr ConjuntoProvedores kMotivoNfse{proISSNet};
constexpr ConjuntoProvedores kMotivo{proPublica, ProTecnos, proFriburgo, proModernizacaoPublica};

// The default body, for providers without a row in kFamiliasCancelar. It fills the
// "InfPedidoCancelamento" that the wrapping has opened: first the identification of the note, then
// the code and, for some providers, the reason. Fields are added or left out by set membership,
// and their order in the message is the order of the statements.
void cancPadrao(TNFSeG &g)
{
    Prefixo(g, g.Prefixo4);
    Grupo(g, QStringLiteral("IdentificacaoNfse"));
    if (Em(g, kIdCentiCanc))
        Campo(g, tcStr, QStringLiteral("Id"), 1, 36, 1, g.IdCanc);
    campoNumeroNfse(g, QStringLiteral("Numero"));
    // Version 2 layouts get the grouped number whoever the provider is; with version 1 only the
    // members of kAgruparCanc do. So pro4R at ve100 is grouped and proISSNet at ve100 is not.
    GerarGrupoCPFCNPJ(g, g.CNPJ(), g.VersaoNFSe != TVersaoNFSe::ve100 || Em(g, kAgruparCanc), false);
    // The two Betha providers drop the field when IM is empty; the others still write it, so that
    // a missing registration can be noticed by the writer.
    if (!(Em(g, kBethas) && g.IM.isEmpty()))
        campoInscricao(g);
    if (!Em(g, kSigep))
        Campo(g, tcInt, QStringLiteral("CodigoMunicipio"), 1, 7, 1, g.CodMunicipio);
    if (Em(g, kCodigoVerificacao))
        Campo(g, tcStr, QStringLiteral("CodigoVerificacao"), 1, 9, 1, g.CodVerificacaoRPS);
    Grupo(g, QStringLiteral("/IdentificacaoNfse"));
    // The code has a fixed length, two characters for proSigep and one elsewhere; the same number
    // serves as minimum and maximum.
    const int tamanhoCodigo = Em(g, kSigep) ? 2 : 1;
    Campo(g, tcStr, QStringLiteral("CodigoCancelamento"), tamanhoCodigo, tamanhoCodigo, 1, g.CodigoCanc);
    // At most one reason field is written, and its tag depends on the provider. A provider in none
    // of the three sets sends no reason, even when MotivoCanc is filled. For proSigep the text
    // should have at least 15 characters, so "Erro" with its 4 is too short.
    if (Em(g, kMotivoNfse))
        Campo(g, tcStr, QStringLiteral("MotivoCancelamentoNfse"), 1, 255, 0, g.MotivoCanc);
    else if (Em(g, kMotivo))
        Campo(g, tcStr, QStringLiteral("MotivoCancelamento"), 1, 255, 1, g.MotivoCanc);
    else if (Em(g, kSigep))
        Campo(g, tcStr, QStringLiteral("DescricaoCancelamento"), 15, 200, 0, g.MotivoCanc);
}

// Chooses the body only; the elements around it come from kEnvoltorios. A provider added here
// needs a look at that table too, because without a row there its body is put inside the default
// "Pedido" and "InfPedidoCancelamento".
constexpr LinhaFamilia kFamiliasCancelar[] = {
    {{proGINFES}, cancGINFES},
    {{proIssDSF, proCTA, proSiat}, cancDSF},
    {{proEquiplano}, cancEquiplano},
    {{proIssCuritiba}, cancIssCuritiba},
    {{proAgili, proAgiliv2}, cancAgili},
    {{proEL}, cancEL},
    {{proEgoverneISS}, cancEgoverneISS},
    {{proInfisc, proInfiscv11}, cancInfisc},
    {{proNFSeBrasil}, cancNFSeBrasil},
    {{proCONAM}, cancCONAM},
    {{proGoverna}, cancGoverna},
    {{proSP, proNotaBlu}, cancSP},
    {{proSMARAPD}, cancSMARAPD},
    {{proIPM}, cancIPM},
    {{proGiap}, cancGiap},
    {{proAssessorPublico}, cancAssessorPublico},
    {{proSigIss}, soNotas},
    {{proWebFisco}, cancWebFisco},
    {{proGeisWeb}, cancGeisWeb},
    {{proAdm}, cancAdm},
};

// ---- Wrapping ------------------------------------------------------------------

QString aberturaInfPedido(const TNFSeG &g)
{
    // The identifying attribute is joined straight to the tag name, so its text must start with a
    // space when it is not empty.
    return QLatin1Char('<') + g.Prefixo4 + QStringLiteral("InfPedidoCancelamento") + g.aIdentificadorCanc() +
           QLatin1Char('>');
}

QString aberturaPadrao(const TNFSeG &g)
{
    return QLatin1Char('<') + g.Prefixo3 + QStringLiteral("Pedido>") + aberturaInfPedido(g);
}

QString fechamentoPadrao(const TNFSeG &g)
{
    // Closes in the reverse order of the opening, each name with the prefix it was opened with:
    // the inner element with Prefixo4, then "Pedido" with Prefixo3.
    return QStringLiteral("</") + g.Prefixo4 + QStringLiteral("InfPedidoCancelamento></") + g.Prefixo3 +
           QStringLiteral("Pedido>");
}

QString nenhum(const TNFSeG &)
{
    return QString();
}

QString aberturaPedidoNameSpace(const TNFSeG &g)
{
    // NameSpaceDad is appended as it stands, so it has to be complete attribute text with its
    // leading space. Only the outer tag differs from the default, which is why fechamentoPadrao
    // can close this one too.
    return QLatin1Char('<') + g.Prefixo3 + QStringLiteral("Pedido") + g.NameSpaceDad + QLatin1Char('>') +
           aberturaInfPedido(g);
}

QString aberturaPedido(const TNFSeG &g)
{
    return QLatin1Char('<') + g.Prefixo3 + QStringLiteral("Pedido>");
}

QString fechamentoPedido(const TNFSeG &g)
{
    return QStringLiteral("</") + g.Prefixo3 + QStringLiteral("Pedido>");
}

QString aberturaInfPedidoNameSpace(const TNFSeG &g)
{
    // Declares the namespace on the inner element instead of on "Pedido". A default namespace
    // applies to unprefixed names only, so it has an effect on these elements when Prefixo4 is
    // empty.
    return aberturaPedido(g) + QLatin1Char('<') + g.Prefixo4 + QStringLiteral("InfPedidoCancelamento") +
           g.aIdentificadorCanc() + QStringLiteral(" xmlns=\"") +
           nfsenfsew_abrasfv2::kNameSpaceABRASFv2.toString() + QStringLiteral("\">");
}

QString aberturaPedidoCancelamento(const TNFSeG &g)
{
    return QLatin1Char('<') + g.Prefixo3 + QStringLiteral("PedidoCancelamento>");
}

QString fechamentoPedidoCancelamento(const TNFSeG &g)
{
    return QStringLiteral("</") + g.Prefixo3 + QStringLiteral("PedidoCancelamento>");
}

QString aberturaSemPrefixoPedido(const TNFSeG &g)
{
    // Only "Pedido" loses its prefix; the inner element keeps Prefixo4. The default closing would
    // write Prefixo3 again and not match, hence the closing of its own.
    return QStringLiteral("<Pedido>") + aberturaInfPedido(g);
}

QString fechamentoSemPrefixoPedido(const TNFSeG &g)
{
    return QStringLiteral("</") + g.Prefixo4 + QStringLiteral("InfPedidoCancelamento></Pedido>");
}

// "<P4tag>" value "</P4tag>", the value escaped.
QString elemento(const TNFSeG &g, const QString &tag, const QString &valor)
{
    return QLatin1Char('<') + g.Prefixo4 + tag + QLatin1Char('>') + Escapar(valor) + QStringLiteral("</") +
           g.Prefixo4 + tag + QLatin1Char('>');
}

QString grupo(const TNFSeG &g, const QString &tag, const QString &conteudo)
{
    // The content goes in unescaped because it is markup built by elemento or by another grupo
    // call. A plain value must pass through elemento first.
    return QLatin1Char('<') + g.Prefixo4 + tag + QLatin1Char('>') + conteudo + QStringLiteral("</") +
           g.Prefixo4 + tag + QLatin1Char('>');
}

QString aberturaSigep(const TNFSeG &g)
{
    // The credentials form a complete group placed before "Pedido", not inside it. Since that
    // group is already closed, the default closing is enough for this opening.
    return grupo(g, QStringLiteral("credenciais"),
                 elemento(g, QStringLiteral("usuario"), g.UserWeb) +
                     elemento(g, QStringLiteral("senha"), g.SenhaWeb) +
                     elemento(g, QStringLiteral("chavePrivada"), g.ChaveAcessoPrefeitura)) +
           aberturaPadrao(g);
}

QString aberturaElotech(const TNFSeG &g)
{
    // The requester's group is finished before "Pedido" starts, as with the Sigep credentials, so
    // fechamentoPadrao still fits. "Homologa" carries Transacao as "true" or "false".
    return grupo(g, QStringLiteral("IdentificacaoRequerente"),
                 grupo(g, QStringLiteral("CpfCnpj"), elemento(g, QStringLiteral("Cnpj"), g.CNPJ())) +
                     elemento(g, QStringLiteral("InscricaoMunicipal"), g.IM) +
                     elemento(g, QStringLiteral("Senha"), g.SenhaWeb) +
                     elemento(g, QStringLiteral("Homologa"), Booleano(g.Transacao))) +
           aberturaPadrao(g);
}

QString aberturaAdm(const TNFSeG &g)
{
    return QStringLiteral("<Pedido><InfPedidoCancelamento") + g.aIdentificadorCanc() + QLatin1Char('>');
}

QString fechamentoAdm(const TNFSeG &)
{
    return QStringLiteral("</InfPedidoCancelamento></Pedido>");
}

using Texto_ = QString (*)(const TNFSeG &);
// One row of the wrapping table. The two texts are functions because they depend on prefixes and
// attributes known only when a message is built, and they are kept as a pair so that the elements
// one opens are those the other closes.
struct Envoltorio
{
    ConjuntoProvedores provedores;
    Texto_ abertura;
    Texto_ fechamento;
};

// The first row holding the provider wins. In the row with nenhum the family body is the whole
// message; in the others the body goes inside the elements opened here. A provider in no row gets
// the default pair.
constexpr Envoltorio kEnvoltorios[] = {
    {{proWebISSv2, proRecife, proSimplISS, proRJ}, aberturaPedidoNameSpace, fechamentoPadrao},
    {{proGINFES,      proIssDSF,    proEquiplano, proEL,
      proEgoverneISS, proInfisc,    proCONAM,     proGoverna,
      proSP,          proInfiscv11, proCTA,       proNotaBlu,
      proSMARAPD,     proIPM,       proGiap,      proAssessorPublico,
      proSigIss,      proWebFisco,  proSiat,      proGeisWeb},
     nenhum,
     nenhum},
    {{proIssCuritiba}, aberturaPedido, fechamentoPedido},
    {{proFiorilli, ProTecnos, proDeISS}, aberturaInfPedidoNameSpace, fechamentoPadrao},
    {{proAgili, proAgiliv2}, aberturaPedidoCancelamento, fechamentoPedidoCancelamento},
    {{proSpeedGov}, aberturaSemPrefixoPedido, fechamentoSemPrefixoPedido},
    {{proSigep}, aberturaSigep, fechamentoPadrao},
    {{proElotech}, aberturaElotech, fechamentoPadrao},
    {{proAdm}, aberturaAdm, fechamentoAdm},
};

const Envoltorio &envoltorioDe(TnfseProvedor provedor)
{
    // Static because the function returns a reference, which would dangle with a local object. Its
    // provider set is empty and is not tested; the row is reached only after the loop finds
    // nothing.
    static constexpr Envoltorio padrao{{}, aberturaPadrao, fechamentoPadrao};
    for (const Envoltorio &e : kEnvoltorios)
        if (e.provedores.contem(provedor))
            return e;
    return padrao;
}

// Two independent lookups by the same provider: one for the wrapping, one for the body. For
// proIssCuritiba the opening gives "Pedido", the body adds the whole "InfPedidoCancelamento" and
// the closing ends "Pedido".
void cancelar(TNFSeG &g)
{
    const Envoltorio &e = envoltorioDe(g.Provedor);
    Texto(g, e.abertura(g));
    FamiliaDe(kFamiliasCancelar, cancPadrao, g.Provedor)(g);
    // The closing reads Prefixo3 and Prefixo4 from the builder, not the writer's current prefix,
    // so it still matches the opening after the body has changed that prefix.
    Texto(g, e.fechamento(g));
}

// ---- Sessions ------------------------------------------------------------------

constexpr ConjuntoProvedores kComSessao{proEL};

void abrirSessao(TNFSeG &g)
{
    Prefixo(g, g.Prefixo3);
    Grupo(g, QStringLiteral("autenticarContribuinte"));
    Prefixo(g, g.Prefixo4);
    Campo(g, tcStr, QStringLiteral("identificacaoPrestador"), 14, 14, 1, g.CNPJ());
    Campo(g, tcStr, QStringLiteral("senha"), 1, 14, 1, g.SenhaWeb);
    // Back to the outer prefix before closing; the closing tag takes the current prefix and would
    // otherwise carry that of the inner fields.
    Prefixo(g, g.Prefixo3);
    Grupo(g, QStringLiteral("/autenticarContribuinte"));
}

// Same pattern as abrirSessao, but the session is identified only by HashIdent, which the caller
// must have filled; no provider number or password is sent.
void fecharSessao(TNFSeG &g)
{
    Prefixo(g, g.Prefixo3);
    Grupo(g, QStringLiteral("finalizarSessao"));
    Prefixo(g, g.Prefixo4);
    Campo(g, tcStr, QStringLiteral("hashIdentificador"), 1, 40, 1, g.HashIdent);
    Prefixo(g, g.Prefixo3);
    Grupo(g, QStringLiteral("/finalizarSessao"));
}

QString gerarSessao(TNFSeG &g, Familia familia)
{
    if (!kComSessao.contem(g.Provedor)) {
        // Nothing to write: the frame still runs so the attributes and the
        // alert flag are those of any other builder.
        return Gerar(
            g, [](TNFSeG &) {}, ConjuntoProvedores{g.Provedor});
    }
    // The empty set means that no further provider is excluded: the test above has already left
    // only those with sessions.
    return Gerar(g, familia, ConjuntoProvedores{});
}

} // namespace nfseg_cancelamento

QString TNFSeG::GerarDadosCancelar()
{
    // cancelar is passed instead of a family from the table, because the wrapping has to be
    // written around the body within the same run. Gerar computes the attributes before calling
    // it, so the opening texts can already use them.
    return nfseg::Gerar(*this, nfseg_cancelamento::cancelar, nfseg_cancelamento::kSemMensagemRps);
}

QString TNFSeG::GerarDadosSubstituir()
{
    // Any change to the cancellation message changes this one too.
    return GerarDadosCancelar();
}

QString TNFSeG::GerarDadosAbrirSessao()
{
    return nfseg_cancelamento::gerarSessao(*this, nfseg_cancelamento::abrirSessao);
}

QString TNFSeG::GerarDadosFecharSessao()
{
    return nfseg_cancelamento::gerarSessao(*this, nfseg_cancelamento::fecharSessao);
}
