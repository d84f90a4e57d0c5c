// The batch messages: reception (also the test send and the synchronous
// batch) and NFS-e generation, one writer per provider family.
#include "dateutils.h"
#include "formatting.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfseg.h"
#include "nfsenfseg_blocos.h"

namespace nfseg_envio {

using namespace nfseg;

// Writers append attributes to kLoteRps in Grupo, but close with the bare name in kFechaLoteRps.
// Both tags take the prefix current at that moment, so the same prefix has to be set before each.
const QString kLoteRps = QStringLiteral("LoteRps");
const QString kFechaLoteRps = QStringLiteral("/LoteRps");

void campoNumeroLote(TNFSeG &g)
{
    Campo(g, tcStr, QStringLiteral("NumeroLote"), 1, 15, 1, g.NumeroLote);
}

void campoQuantidadeRps(TNFSeG &g)
{
    Campo(g, tcInt, QStringLiteral("QuantidadeRps"), 1, 2, 1, g.QtdeNotas);
}

// The occurrence argument is 1 for nearly all callers; lote12 reaches it through lotePrestador
// with 0.
void campoInscricao(TNFSeG &g, int ocorrencias = 1)
{
    Campo(g, tcStr, QStringLiteral("InscricaoMunicipal"), 1, 15, ocorrencias, g.IM);
}

// AbrirCabecalhoDSF leaves the Cabecalho group open, so the fields that follow land inside it
// until "/Cabecalho" is written here. The totals therefore have to stay between those two calls.
void loteDSF(TNFSeG &g)
{
    AbrirCabecalhoDSF(g);
    Campo(g, tcStr, QStringLiteral("RazaoSocialRemetente"), 1, 14, 1, g.RazaoSocial);
    Campo(g, tcStr, QStringLiteral("transacao"), 1, 14, 1, Booleano(g.Transacao));
    Campo(g, tcDat, QStringLiteral("dtInicio"), 1, 10, 1, Data(g.DataInicial));
    Campo(g, tcDat, QStringLiteral("dtFim"), 1, 10, 1, Data(g.DataFinal));
    Campo(g, tcInt, QStringLiteral("QtdRPS"), 1, 14, 1, g.QtdeNotas);
    Campo(g, tcDe2, QStringLiteral("ValorTotalServicos"), 1, 14, 1, Moeda(g.ValorTotalServicos));
    Campo(g, tcDe2, QStringLiteral("ValorTotalDeducoes"), 1, 14, 1, Moeda(g.ValorTotalDeducoes));
    Campo(g, tcStr, QStringLiteral("Versao"), 1, 5, 1, g.VersaoXML);
    Campo(g, tcStr, QStringLiteral("MetodoEnvio"), 1, 2, 1, QStringLiteral("WS"));
    Grupo(g, QStringLiteral("/Cabecalho"));
    // The Lote element is joined by hand because the notes are ready-made XML. Nothing separates
    // the tag name from aIdentificador(), so a non-empty identifier has to bring its own leading
    // space.
    Texto(g, QStringLiteral("<Lote") + g.aIdentificador() + QLatin1Char('>') + g.Notas +
                 QStringLiteral("</Lote>"));
}

void loteEquiplano(TNFSeG &g)
{
    // The prefix is cleared first so that the tags written through Grupo and Campo match the bare
    // listaRps tags, which are literal text and take no prefix.
    Prefixo(g, QString());
    Grupo(g, QStringLiteral("lote"));
    Campo(g, tcStr, QStringLiteral("nrLote"), 1, 15, 1, g.NumeroLote);
    Campo(g, tcInt, QStringLiteral("qtRps"), 1, 14, 1, g.QtdeNotas);
    Campo(g, tcStr, QStringLiteral("nrVersaoXml"), 1, 5, 1, g.VersaoXML);
    Grupo(g, QStringLiteral("prestador"));
    Campo(g, tcStr, QStringLiteral("nrCnpj"), 14, 14, 1, g.CNPJ());
    Campo(g, tcStr, QStringLiteral("nrInscricaoMunicipal"), 1, 15, 1, g.IM);
    Campo(g, tcStr, QStringLiteral("isOptanteSimplesNacional"), 1, 14, 1, SimNaoNFSeToStr(g.OptanteSimples));
    Campo(g, tcStr, QStringLiteral("idEntidade"), 1, 3, 1, TNFSeG::CodigoEntidade(g.CodMunicipio));
    Grupo(g, QStringLiteral("/prestador"));
    Texto(g, QStringLiteral("<listaRps>") + g.Notas + QStringLiteral("</listaRps>"));
    Grupo(g, QStringLiteral("/lote"));
}

void loteAgili(TNFSeG &g)
{
    // Version 1.00 differs in three places: UnidadeGestora before the batch, the flag handed to
    // GerarPrestadorAgili, and the Versao field after the batch is closed.
    const bool v1 = g.VersaoNFSe == TVersaoNFSe::ve100;
    if (v1)
        Campo(g, tcStr, QStringLiteral("UnidadeGestora"), 14, 14, 1, g.CNPJPrefeitura());
    // Prefixo3 belongs to the LoteRps tag itself and Prefixo4 to what it contains. The prefix is a
    // state of the generator, so it must go back to Prefixo3 before the closing tag, or the two
    // tags would differ.
    Prefixo(g, g.Prefixo3);
    Grupo(g, kLoteRps);
    Prefixo(g, g.Prefixo4);
    campoNumeroLote(g);
    GerarPrestadorAgili(g, v1);
    campoQuantidadeRps(g);
    GerarListaRps(g);
    Prefixo(g, g.Prefixo3);
    Grupo(g, kFechaLoteRps);
    if (v1)
        Campo(g, tcStr, QStringLiteral("Versao"), 4, 4, 1, QStringLiteral("1.00"));
}

void loteEL(TNFSeG &g)
{
    Prefixo(g, QString());
    Grupo(g, kLoteRps + g.aNameSpace());
    Campo(g, tcStr, QStringLiteral("Id"), 13, 32, 1, g.IdLote);
    Campo(g, tcStr, QStringLiteral("NumeroLote"), 1, 14, 1, g.NumeroLote);
    campoQuantidadeRps(g);
    Grupo(g, QStringLiteral("IdentificacaoPrestador"));
    Campo(g, tcStr, QStringLiteral("CpfCnpj"), 11, 14, 1, g.CNPJ());
    // The indicator is derived from length alone: 14 characters give "2", while 11, or any other
    // length including an empty number, gives "1".
    Campo(g, tcStr, QStringLiteral("IndicacaoCpfCnpj"), 1, 1, 1,
          g.CNPJ().size() == 14 ? QStringLiteral("2") : QStringLiteral("1"));
    campoInscricao(g);
    Grupo(g, QStringLiteral("/IdentificacaoPrestador"));
    Texto(g, QStringLiteral("<ListaRps>") + g.Notas + QStringLiteral("</ListaRps>"));
    Grupo(g, kFechaLoteRps);
}

void loteInfisc(TNFSeG &g)
{
    Prefixo(g, g.Prefixo3);
    // The version attribute travels inside the group name, so the closing call has to name the
    // element alone.
    Grupo(g, QStringLiteral("envioLote versao=\"1.0\""));
    Campo(g, tcStr, QStringLiteral("CNPJ"), 1, 14, 1, g.CNPJ());
    // In this format "nn" stands for minutes, since "mm" is the month. The result, such as
    // 2024-03-05 14:07:09, is exactly 19 characters and just fits the field's maximum.
    Campo(g, tcStr, QStringLiteral("dhTrans"), 1, 19, 1,
          rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), g.Agora()));
    Texto(g, g.Notas);
    Grupo(g, QStringLiteral("/envioLote"));
}

void loteNFSeBrasil(TNFSeG &g)
{
    Prefixo(g, g.Prefixo3);
    // This opening tag is the only one here with the municipality code as an attribute; it goes
    // before the version and the identifier.
    Grupo(g, kLoteRps + QStringLiteral(" codMunicipio=\"") + QString::number(g.CodMunicipio) +
                 QLatin1Char('"') + g.aVersao() + g.aIdentificador());
    Prefixo(g, g.Prefixo4);
    campoNumeroLote(g);
    Campo(g, tcStr, QStringLiteral("Cnpj"), 14, 14, 1, g.CNPJ());
    campoInscricao(g);
    campoQuantidadeRps(g);
    GerarListaRps(g);
    Prefixo(g, g.Prefixo3);
    Grupo(g, kFechaLoteRps);
}

// TipoTrib of a provider outside the Simples Nacional; 0: none.
int tipoTributacaoCONAM(TnfseExigibilidadeISS e)
{
    switch (e) {
    case exiExigivel:
        return 1;
    case exiExportacao:
        return 5;
    case exiSuspensaDecisaoJudicial:
    case exiSuspensaProcessoAdministrativo:
        return 3;
    case exiNaoIncidencia:
    case exiIsencao:
    case exiImunidade:
        return 2;
    // Fixed ISS has no code, so it leaves the switch and returns 0, which makes loteCONAM omit
    // TipoTrib. The switch has no default, which lets a compiler warn when a new enumerator is not
    // handled.
    case exiISSFixo:
        break;
    }
    return 0;
}

void loteCONAM(TNFSeG &g)
{
    // The decimal comma has to be set before the first amount is written. It is a generator
    // option, so it has no effect on g.Notas, which is already finished text.
    g.Gerador().Opcoes.DecimalChar = QLatin1Char(',');
    Prefixo(g, QString());
    Grupo(g, QStringLiteral("Sdt_processarpsin xmlns=\"NFe\""));
    GerarLoginCONAM(g);
    Grupo(g, QStringLiteral("SDTRPS"));
    const QDate inicio = g.DataInicial.date();
    // Year and month both come from the start date: 2024-03-15 gives Ano 2024 and Mes 3. An
    // invalid date gives 0 for both, and these fields are declared with a minimum occurrence of 0.
    Campo(g, tcInt, QStringLiteral("Ano"), 1, 4, 0, g.DataInicial.isValid() ? inicio.year() : 0);
    Campo(g, tcInt, QStringLiteral("Mes"), 1, 2, 0, g.DataInicial.isValid() ? inicio.month() : 0);
    Campo(g, tcStr, QStringLiteral("CPFCNPJ"), 1, 14, 0, g.CNPJ());
    Campo(g, tcDatVcto, QStringLiteral("DTIni"), 1, 10, 0, Data(g.DataInicial));
    Campo(g, tcDatVcto, QStringLiteral("DTFin"), 1, 10, 0, Data(g.DataFinal));
    // Only snNao uses the table of tipoTributacaoCONAM. Any other value is treated as Simples
    // Nacional: TipoTrib is fixed at 4, and the date of joining and the rate are added.
    if (g.OptanteSimples == snNao) {
        const int tipo = tipoTributacaoCONAM(g.ExigibilidadeISS);
        if (tipo != 0)
            Campo(g, tcInt, QStringLiteral("TipoTrib"), 1, 1, 1, tipo);
    } else {
        Campo(g, tcInt, QStringLiteral("TipoTrib"), 1, 1, 1, 4);
        Campo(g, tcDatVcto, QStringLiteral("DtAdeSN"), 1, 10, 1, Data(g.DataOptanteSimples));
        Campo(g, tcDe2, QStringLiteral("AlqIssSN_IP"), 1, 6, 1, Moeda(g.AliquotaSN));
    }
    Campo(g, tcStr, QStringLiteral("Versao"), 1, 4, 0, QStringLiteral("2.00"));
    Grupo(g, QStringLiteral("Reg20"));
    Texto(g, g.Notas);
    Grupo(g, QStringLiteral("/Reg20"));
    // Reg90 closes the batch with its totals. They are copied from the fields of g and not summed
    // from the notes, so the caller has to keep them in step with g.Notas.
    Grupo(g, QStringLiteral("Reg90"));
    Campo(g, tcInt, QStringLiteral("QtdRegNormal"), 1, 5, 1, g.QtdeNotas);
    Campo(g, tcDe2, QStringLiteral("ValorNFS"), 1, 16, 0, Moeda(g.ValorTotalServicos));
    Campo(g, tcDe2, QStringLiteral("ValorISS"), 1, 16, 0, Moeda(g.ValorIss));
    Campo(g, tcDe2, QStringLiteral("ValorDed"), 1, 16, 0, Moeda(g.ValorTotalDeducoes));
    Campo(g, tcDe2, QStringLiteral("ValorIssRetTom"), 1, 16, 0, Moeda(g.ValorIssRetido));
    Campo(g, tcDe2, QStringLiteral("ValorTributos"), 1, 16, 0, Moeda(g.ValorTotalTributos));
    Campo(g, tcInt, QStringLiteral("QtdReg30"), 1, 5, 1, g.QtdTributos);
    Grupo(g, QStringLiteral("/Reg90"));
    Grupo(g, QStringLiteral("/SDTRPS"));
    Grupo(g, QStringLiteral("/Sdt_processarpsin"));
}

QString versaoGoverna(const TNFSeG &g)
{
    return g.CodMunicipio == kMunicipioGovernaV4 ? QStringLiteral("4") : QStringLiteral("1");
}

void loteGoverna(TNFSeG &g)
{
    // The prefixes are the other way round from most batches here: Prefixo4 goes on LoteRps and
    // Prefixo3 on its contents. Swapping them to match the others would change the names of the
    // tags.
    Prefixo(g, g.Prefixo4);
    Grupo(g, kLoteRps);
    Prefixo(g, g.Prefixo3);
    Campo(g, tcStr, QStringLiteral("CodCadBic"), 1, 15, 1, g.IM);
    Campo(g, tcStr, QStringLiteral("VrsArq"), 1, 1, 1, versaoGoverna(g));
    Campo(g, tcStr, QStringLiteral("ChvAcs"), 30, 30, 1, g.ChaveAcessoPrefeitura);
    Texto(g, g.Notas);
    Prefixo(g, g.Prefixo4);
    Grupo(g, kFechaLoteRps);
}

void loteSP(TNFSeG &g)
{
    // This is a reference, so the option changes on the generator itself. It is needed only for
    // the two totals of this header and is set to false at the end, whatever it was before, so
    // that it does not reach later output.
    TGeradorOpcoes &o = g.Gerador().Opcoes;
    o.SuprimirDecimais = true;
    AbrirCabecalhoSP(g);
    Campo(g, tcStr, QStringLiteral("transacao"), 1, 5, 0, Booleano(g.Transacao));
    Campo(g, tcDat, QStringLiteral("dtInicio"), 1, 10, 1, Data(g.DataInicial));
    Campo(g, tcDat, QStringLiteral("dtFim"), 1, 10, 1, Data(g.DataFinal));
    Campo(g, tcInt, QStringLiteral("QtdRPS"), 1, 14, 1, g.QtdeNotas);
    Campo(g, tcDe2, QStringLiteral("ValorTotalServicos"), 1, 15, 1, Moeda(g.ValorTotalServicos));
    Campo(g, tcDe2, QStringLiteral("ValorTotalDeducoes"), 1, 15, 1, Moeda(g.ValorTotalDeducoes));
    Grupo(g, QStringLiteral("/Cabecalho"));
    Texto(g, g.Notas);
    o.SuprimirDecimais = false;
}

// Serves two roles: the batch writer of the providers that take the notes without an envelope, and
// the fallback writer for generation.
void soNotas(TNFSeG &g)
{
    Texto(g, g.Notas);
}

// The batch of families 11 and 12 (the ABRASF 2 batch with the provider's
// number inside "Prestador").
void lotePrestador(TNFSeG &g, const QString &abertura, int ocorrenciaInscricao)
{
    // The caller's opening text must begin with LoteRps, because the closing tag is fixed. Only
    // the attributes may vary between families.
    Prefixo(g, g.Prefixo3);
    Grupo(g, abertura);
    Prefixo(g, g.Prefixo4);
    campoNumeroLote(g);
    Grupo(g, QStringLiteral("Prestador"));
    GerarGrupoCPFCNPJ(g, g.CNPJ(), true, false);
    campoInscricao(g, ocorrenciaInscricao);
    Grupo(g, QStringLiteral("/Prestador"));
    campoQuantidadeRps(g);
    GerarListaRps(g);
    Prefixo(g, g.Prefixo3);
    Grupo(g, kFechaLoteRps);
}

void lote11(TNFSeG &g)
{
    // Family 11 puts the identifier first, then the version and the namespace, and asks for the
    // municipal registration with a minimum occurrence of 1.
    lotePrestador(g, kLoteRps + g.aIdentificador() + g.aVersao() + g.aNameSpace(), 1);
}

// The opening tag takes Prefixo3 as the closing one does, so the message is
// well-formed whatever the prefix.
void lote12(TNFSeG &g)
{
    // Family 12 puts the version before the identifier, has no namespace, and passes 0 as the
    // minimum occurrence of the municipal registration.
    lotePrestador(g, kLoteRps + g.aVersao() + g.aIdentificador(), 0);
}

void loteAssessorPublico(TNFSeG &g)
{
    // The clock is read once, so month and year belong to the same instant. Two readings around
    // midnight on 31 December could pair month 12 with the following year.
    const QDateTime agora = g.Agora();
    // The inner document is joined as plain text, without Campo, so the registration and the
    // version must be escaped here. The notes are already XML and must not be, or their tags would
    // turn into text.
    const QString interno =
        QStringLiteral("<NFSE><IDENTIFICACAO><MESCOMP>") + rtl::FormatDateTime(QStringLiteral("mm"), agora) +
        QStringLiteral("</MESCOMP><ANOCOMP>") + rtl::FormatDateTime(QStringLiteral("yyyy"), agora) +
        QStringLiteral("</ANOCOMP><INSCRICAO>") + Escapar(g.IM) + QStringLiteral("</INSCRICAO><VERSAO>") +
        Escapar(g.VersaoXML) + QStringLiteral("</VERSAO></IDENTIFICACAO><NOTAS>") + g.Notas +
        QStringLiteral("</NOTAS></NFSE>");
    GerarExecuteAssessorPublico(g, QStringLiteral("1"), interno);
}

void loteGeisWeb(TNFSeG &g)
{
    Campo(g, tcStr, QStringLiteral("CnpjCpf"), 1, 15, 1, g.CNPJ());
    Campo(g, tcStr, QStringLiteral("NumeroLote"), 1, 15, 1, g.NumeroLote);
    Texto(g, g.Notas);
}

constexpr ConjuntoProvedores kElotech{proElotech};
// These providers take the version attribute ahead of the identifier, and no namespace, in the
// opening tag of lotePadrao.
constexpr ConjuntoProvedores kVersaoAntesDoId{proCoplan, proSIAPNet};
constexpr ConjuntoProvedores kGrupoCnpj{proSiapSistemas};

// Fallback for providers with no row in kFamiliasLote, and also the body of loteSigep. Provider
// differences are tested inline, so a change outside those tests affects all who arrive here.
void lotePadrao(TNFSeG &g)
{
    // Elotech's requester block stands before LoteRps, not inside it, and uses Prefixo4. Its
    // Homologa field is filled from g.Transacao.
    if (Em(g, kElotech)) {
        Prefixo(g, g.Prefixo4);
        Grupo(g, QStringLiteral("IdentificacaoRequerente"));
        GerarGrupoCPFCNPJ(g, g.CNPJ(), true, false);
        campoInscricao(g);
        Campo(g, tcStr, QStringLiteral("Senha"), 1, 5, 1, g.SenhaWeb);
        Campo(g, tcStr, QStringLiteral("Homologa"), 1, 1, 1, Booleano(g.Transacao));
        Grupo(g, QStringLiteral("/IdentificacaoRequerente"));
    }
    Prefixo(g, g.Prefixo3);
    Grupo(g, Em(g, kVersaoAntesDoId) ? kLoteRps + g.aVersao() + g.aIdentificador()
                                     : kLoteRps + g.aIdentificador() + g.aVersao() + g.aNameSpace());
    Prefixo(g, g.Prefixo4);
    campoNumeroLote(g);
    GerarGrupoCPFCNPJ(g, g.CNPJ(), AgruparPadrao(g), Em(g, kGrupoCnpj));
    // The registration is left out only for the kBetha group with an empty IM. Other providers
    // still get the field call when it is empty.
    if (!(Em(g, kBetha) && g.IM.isEmpty()))
        campoInscricao(g);
    // The quantity is written in both branches because the order matters: for the kAdm group the
    // key fields come before it and Resposta after it.
    if (Em(g, kAdm)) {
        GerarCamposKeyAuth(g);
        campoQuantidadeRps(g);
        Campo(g, tcInt, QStringLiteral("Resposta"), 1, 1, 1, g.Resposta);
    } else {
        campoQuantidadeRps(g);
    }
    GerarListaRps(g);
    Prefixo(g, g.Prefixo3);
    Grupo(g, kFechaLoteRps);
}

void loteSigep(TNFSeG &g)
{
    // The credentials must precede the batch, so they are written before lotePadrao sets any
    // prefix or opens LoteRps.
    GerarCredenciaisSigep(g);
    lotePadrao(g);
}

// Pairs each provider set with its batch writer. No provider appears in two rows, so the order of
// the rows carries no meaning; keep it so when adding one. The plain and the synchronous batch
// share this table.
constexpr LinhaFamilia kFamiliasLote[] = {
    {{proIssDSF, proCTA, proSiat}, loteDSF},
    {{proEquiplano}, loteEquiplano},
    {{proAgili, proAgiliv2}, loteAgili},
    {{proEL}, loteEL},
    {{proInfisc, proInfiscv11}, loteInfisc},
    {{proNFSeBrasil}, loteNFSeBrasil},
    {{proCONAM}, loteCONAM},
    {{proGoverna}, loteGoverna},
    {{proSP, proNotaBlu}, loteSP},
    {{proSMARAPD, proIPM, proGiap}, soNotas},
    {{proSmarAPDABRASF, proActconv204, proELv2, proGiss, proTcheInfov2}, lote11},
    {{proISSJoinville, proAbacov2}, lote12},
    {{proAssessorPublico}, loteAssessorPublico},
    {{proGeisWeb}, loteGeisWeb},
    {{proSigep}, loteSigep},
};

// Used only by GerarDadosEnviarSincrono. Some members, such as proEquiplano, proAgili and
// proNFSeBrasil, also have a row in kFamiliasLote, which they still need for the plain batch.
constexpr ConjuntoProvedores kSemLoteSincrono{
    proTiplan,    proISSNet,   proWebISS,   proGINFES,     proProdemge,    proAbaco,    proBetha,
    proEquiplano, proISSIntel, proGovBR,    proRecife,     proSimplISS,    proThema,    proRJ,
    proPublica,   proBetim,    proFISSLex,  proGoiania,    proIssCuritiba, proBHISS,    proNatal,
    proProdata,   proAgili,    proFreire,   proSpeedGov,   proPronim,      proSalvador, proDBSeller,
    proLexsom,    proABRASFv1, proABRASFv2, proNFSeBrasil, proTinus};

// Generation family 1: the batch with a plain "Cnpj". Its tag opens with
// Prefixo3 as it closes, as in family 12.
void gerarLoteWebISS(TNFSeG &g)
{
    Prefixo(g, g.Prefixo3);
    Grupo(g, kLoteRps + g.aIdentificador() + g.aVersao());
    Prefixo(g, g.Prefixo4);
    campoNumeroLote(g);
    // The number goes out as a bare 14-character Cnpj field, where lotePadrao would call
    // GerarGrupoCPFCNPJ. That is the main reason for a separate writer.
    Campo(g, tcStr, QStringLiteral("Cnpj"), 14, 14, 1, g.CNPJ());
    campoInscricao(g);
    campoQuantidadeRps(g);
    GerarListaRps(g);
    Prefixo(g, g.Prefixo3);
    Grupo(g, kFechaLoteRps);
}

// An empty writer is not the same as having no row: without one, the provider would fall back to
// soNotas and its notes would be written.
void gerarNada(TNFSeG &) {}

void gerarAgili(TNFSeG &g)
{
    // Unlike loteAgili, this writes UnidadeGestora without testing the version, and adds no
    // LoteRps around the notes.
    Campo(g, tcStr, QStringLiteral("UnidadeGestora"), 14, 14, 1, g.CNPJPrefeitura());
    Texto(g, g.Notas);
}

void gerarSP(TNFSeG &g)
{
    // The header is opened and closed with no totals in between, so the SuprimirDecimais switch of
    // loteSP is not needed here.
    AbrirCabecalhoSP(g);
    Grupo(g, QStringLiteral("/Cabecalho"));
    Texto(g, g.Notas);
}

void gerarSigep(TNFSeG &g)
{
    GerarCredenciaisSigep(g);
    Texto(g, g.Notas);
}

void gerarSiapSistemas(TNFSeG &g)
{
    // Works on a copy, so g.Notas stays as it was for later messages.
    QString notas = g.Notas;
    // Renames only the outer element: <Rps><InfDeclaracao...> becomes <LoteRps><InfDeclaracao...>,
    // while an Rps nested deeper keeps its name. The match is literal, so a prefix or white space
    // between the two tags would prevent it. This line and the next must both match, or the
    // element would open and close under different names.
    notas.replace(QStringLiteral("<Rps><InfDeclaracao"), QStringLiteral("<LoteRps><InfDeclaracao"));
    notas.replace(QStringLiteral("Servico></Rps>"), QStringLiteral("Servico></LoteRps>"));
    Texto(g, notas);
}

// Providers without a row get soNotas, which sends the notes alone. proAgiliv2 is one of them,
// though it shares loteAgili with proAgili in the batch table.
constexpr LinhaFamilia kFamiliasGerar[] = {
    {{proWebISS, proBHISS}, gerarLoteWebISS},
    {{proIssDSF, proEquiplano, proEL, proInfisc, proInfiscv11, proSiat}, gerarNada},
    {{proAgili}, gerarAgili},
    {{proSP, proNotaBlu}, gerarSP},
    {{proSigep}, gerarSigep},
    {{proSiapSistemas}, gerarSiapSistemas},
};

// Belongs to GerarDadosGerarNFSe alone. Of the providers mapped to gerarNada, proEL is the only
// one not listed here.
constexpr ConjuntoProvedores kSemGerar{
    proTiplan,    proISSNet,      proGINFES, proIssDSF,   proProdemge, proAbaco,      proBetha,
    proEquiplano, proISSIntel,    proGovBR,  proSimplISS, proThema,    proRJ,         proBetim,
    proFISSLex,   proIssCuritiba, proNatal,  proSpeedGov, proPronim,   proActcon,     proInfisc,
    proSalvador,  proDBSeller,    proLexsom, proABRASFv1, proABRASFv2, proNFSeBrasil, proTinus,
    proSiam,      proInfiscv11,   proDSFSJC, proSiat};

} // namespace nfseg_envio

QString TNFSeG::GerarDadosEnviarLote()
{
    // Passes an empty set as the third argument, so no provider is singled out for the plain
    // batch; the synchronous variant differs only in that argument.
    return nfseg::Gerar(*this,
                        nfseg::FamiliaDe(nfseg_envio::kFamiliasLote, nfseg_envio::lotePadrao, Provedor),
                        nfseg::ConjuntoProvedores{});
}

QString TNFSeG::GerarDadosEnviarSincrono()
{
    return nfseg::Gerar(*this,
                        nfseg::FamiliaDe(nfseg_envio::kFamiliasLote, nfseg_envio::lotePadrao, Provedor),
                        nfseg_envio::kSemLoteSincrono);
}

QString TNFSeG::GerarDadosGerarNFSe()
{
    // Here the fallback is soNotas and not lotePadrao, so a provider needs a row in kFamiliasGerar
    // to get anything around its notes from a writer.
    return nfseg::Gerar(*this, nfseg::FamiliaDe(nfseg_envio::kFamiliasGerar, nfseg_envio::soNotas, Provedor),
                        nfseg_envio::kSemGerar);
}
